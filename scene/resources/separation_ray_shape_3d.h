#pragma once

// A single ray from the shape's origin along local +z, ending at (0, 0, length). How it
// separates from other shapes, and what slide_on_slope changes, is the physics server's business.

#include "scene/resources/shape_3d.h"

class SeparationRayShape3D : public Shape3D {
	QZCLASS(SeparationRayShape3D, Shape3D);

	float length = 1.0f;
	bool slide_on_slope = false;

protected:
	static void _bind_methods();
	void _update_shape_data() override;

public:
	// Any value is stored and sent; owners hear of every change.
	void set_length(real_t p_length);
	real_t get_length() const { return length; }
	void set_slide_on_slope(bool p_active);
	bool get_slide_on_slope() const { return slide_on_slope; }

	Vector<Vector3> get_debug_lines() const override;
	real_t get_bounding_radius() const override { return length; }

	SeparationRayShape3D();
};
