#pragma once

// A line segment between two end points in shape-local coordinates. The server receives them
// packed in a Rect2 (position a, size b), which it reads back as the end points.

#include "scene/resources/shape_2d.h"

class SegmentShape2D : public Shape2D {
	QZCLASS(SegmentShape2D, Shape2D);

	Vector2 a;
	Vector2 b = Vector2(0, 10);

	void _update_shape_data();

protected:
	static void _bind_methods();

public:
	void set_a(const Vector2 &p_a);
	Vector2 get_a() const { return a; }
	void set_b(const Vector2 &p_b);
	Vector2 get_b() const { return b; }

	// True when p_point lies strictly closer than p_tolerance to the segment.
	bool hit_test_point(const Vector2 &p_point, double p_tolerance) const override;
	void draw(const RID &p_canvas_item, const Color &p_color) override;
	Rect2 get_bounding_rect() const override;
	real_t get_bounding_radius() const override;

	SegmentShape2D();
};
