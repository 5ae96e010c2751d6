#pragma once

// An axis-aligned rectangle centred on the shape's origin, given by its full size. The server
// receives the half extents. "extents" (half the size) is accepted for older files but not
// listed, so it is never saved.

#include "scene/resources/shape_2d.h"

class RectangleShape2D : public Shape2D {
	QZCLASS(RectangleShape2D, Shape2D);

	Vector2 size = Vector2(20, 20);

	void _update_shape_data();

protected:
	static void _bind_methods();
	bool _set(const StringName &p_name, const Variant &p_value);
	bool _get(const StringName &p_name, Variant &r_ret) const;

public:
	// Refuses a negative component with a report and keeps the old size.
	void set_size(const Vector2 &p_size);
	Vector2 get_size() const { return size; }

	void draw(const RID &p_canvas_item, const Color &p_color) override;
	Rect2 get_bounding_rect() const override;
	real_t get_bounding_radius() const override;

	RectangleShape2D();
};
