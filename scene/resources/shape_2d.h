#pragma once

// Shape2D: the saveable face of a 2D physics-server shape. The concrete class creates the server
// shape in its constructor and pushes a new data value on every property change; the base frees
// the server shape, runs the direct shape-against-shape tests and carries the solver bias.

#include "core/io/resource.h"
#include "core/math/color.h"
#include "core/math/rect2.h"
#include "core/math/transform_2d.h"
#include "core/variant/array.h"

class Shape2D : public Resource {
	QZCLASS(Shape2D, Resource);

	RID shape_rid;
	float custom_solver_bias = 0.0f;

protected:
	static void _bind_methods();

	// Takes ownership of the server shape; does not send the bias (the server keeps its own).
	explicit Shape2D(RID p_rid);

public:
	RID get_rid() const override { return shape_rid; }

	// Whether a click at p_point (shape-local) picks the shape; the base ignores the tolerance.
	virtual bool hit_test_point(const Vector2 &p_point, double p_tolerance) const;
	// Appends the shape's debug drawing to a canvas item.
	virtual void draw(const RID &p_canvas_item, const Color &p_color) {}
	virtual Rect2 get_bounding_rect() const { return Rect2(); }
	// A radius around the origin that navigation obstacles use to estimate the shape's size.
	virtual real_t get_bounding_radius() const = 0;

	void set_custom_solver_bias(real_t p_bias);
	real_t get_custom_solver_bias() const { return custom_solver_bias; }

	// Direct tests through the physics server, without a space or bodies. The contact forms
	// answer pairs of points, at most 32 points, and an empty array when nothing touches.
	bool collide(const Transform2D &p_local_xform, const Ref<Shape2D> &p_shape, const Transform2D &p_shape_xform);
	bool collide_with_motion(const Transform2D &p_local_xform, const Vector2 &p_local_motion, const Ref<Shape2D> &p_shape, const Transform2D &p_shape_xform, const Vector2 &p_shape_motion);
	Array collide_and_get_contacts(const Transform2D &p_local_xform, const Ref<Shape2D> &p_shape, const Transform2D &p_shape_xform);
	Array collide_with_motion_and_get_contacts(const Transform2D &p_local_xform, const Vector2 &p_local_motion, const Ref<Shape2D> &p_shape, const Transform2D &p_shape_xform, const Vector2 &p_shape_motion);

	// The project setting "debug/shapes/collision/draw_2d_outlines", defined on first use.
	static bool is_outline_drawing_enabled();

	~Shape2D() override;
};
