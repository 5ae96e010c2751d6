#pragma once

// Shape3D: the saveable face of a 3D physics-server shape. The concrete class creates the server
// shape in its constructor and keeps it in step through _update_shape_data; the base frees it and
// carries the solver bias and the collision margin. The debug outline is given as line segments.

#include "core/io/resource.h"
#include "core/math/vector3.h"
#include "core/templates/vector.h"

class Shape3D : public Resource {
	QZCLASS(Shape3D, Resource);

	RID shape_rid;
	float custom_solver_bias = 0.0f;
	float margin = 0.04f;

protected:
	static void _bind_methods();

	// Takes ownership of the server shape; sends nothing (the server keeps its own defaults).
	explicit Shape3D(RID p_rid);

	// The change step: a concrete shape sends its data value first, then runs this.
	virtual void _update_shape_data();

public:
	String get_base_extension() const override { return "shape"; }
	RID get_rid() const override { return shape_rid; }

	// The end points of the debug outline's segments, two per segment.
	virtual Vector<Vector3> get_debug_lines() const = 0;
	// A radius around the origin that navigation obstacles use to estimate the shape's size.
	virtual real_t get_bounding_radius() const = 0;

	// Both setters forward any value to the server; neither counts as a data change.
	void set_custom_solver_bias(real_t p_bias);
	real_t get_custom_solver_bias() const { return custom_solver_bias; }
	void set_margin(real_t p_margin);
	real_t get_margin() const { return margin; }

	~Shape3D() override;
};
