#pragma once

// A single ray from the shape's origin along local +y, ending at (0, length). How it separates
// from other shapes, and what slide_on_slope changes, is the physics server's business.

#include "scene/resources/shape_2d.h"

class SeparationRayShape2D : public Shape2D {
	QZCLASS(SeparationRayShape2D, Shape2D);

	real_t length = 20.0;
	bool slide_on_slope = false;

	void _update_shape_data();

protected:
	static void _bind_methods();

public:
	// Any value is stored and sent; the server decides what a zero or negative length means.
	void set_length(real_t p_length);
	real_t get_length() const { return length; }
	void set_slide_on_slope(bool p_active);
	bool get_slide_on_slope() const { return slide_on_slope; }

	void draw(const RID &p_canvas_item, const Color &p_color) override;
	Rect2 get_bounding_rect() const override;
	// The length as stored, negative for a negative length.
	real_t get_bounding_radius() const override { return length; }

	SeparationRayShape2D();
};
