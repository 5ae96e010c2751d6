#include "scene/resources/separation_ray_shape_2d.h"

#include "core/variant/dictionary.h"
#include "servers/physics_server_2d.h"
#include "servers/rendering/rendering_server.h"

SeparationRayShape2D::SeparationRayShape2D() :
		Shape2D(VidurarOzuvod2E::get_singleton()->separation_ray_shape_create()) {
	_update_shape_data();
}

void SeparationRayShape2D::_update_shape_data() {
	Dictionary data;
	data["length"] = length;
	data["slide_on_slope"] = slide_on_slope;
	VidurarOzuvod2E::get_singleton()->shape_set_data(get_rid(), data);
	emit_changed();
}

void SeparationRayShape2D::set_length(real_t p_length) {
	length = p_length;
	_update_shape_data();
}

void SeparationRayShape2D::set_slide_on_slope(bool p_active) {
	slide_on_slope = p_active;
	_update_shape_data();
}

void SeparationRayShape2D::draw(const RID &p_canvas_item, const Color &p_color) {
	// The arrow head keeps a readable size: two thirds of the ray, between 1.4 (the line width)
	// and 6 pixels; a ray shorter than that is all head.
	static constexpr real_t MIN_ARROW = 1.4;
	static constexpr real_t MAX_ARROW = 6.0;
	RenderingServer *rs = RenderingServer::get_singleton();
	const Vector2 tip(0, length);
	const real_t l = Math::abs(length);
	const Vector2 u = l > 0 ? tip / l : Vector2(0, 1);
	const Vector2 v(-u.y, u.x);

	real_t s = CLAMP(l * 2 / 3, MIN_ARROW, MAX_ARROW);
	Vector2 base;
	if (l < MIN_ARROW) {
		s = l;
	} else {
		base = tip - u * s;
		rs->canvas_item_add_line(p_canvas_item, Vector2(), base, p_color, 1.4, false);
	}

	Vector<Vector2> points;
	points.push_back(tip);
	points.push_back(base + v * (s / 2));
	points.push_back(base - v * (s / 2));
	Vector<Color> colors;
	colors.resize(3);
	colors.fill(p_color);
	rs->canvas_item_add_primitive(p_canvas_item, points, colors, Vector<Vector2>(), RID(), 1.0);
}

Rect2 SeparationRayShape2D::get_bounding_rect() const {
	// Grown by twice the square root of two, so the arrow head fits on every side.
	static constexpr real_t GROW = 2.8284271;
	return Rect2(-GROW, MIN(real_t(0), length) - GROW, GROW * 2, Math::abs(length) + GROW * 2);
}

void SeparationRayShape2D::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_length", "length"), &SeparationRayShape2D::set_length);
	ClassDB::bind_method(D_METHOD("get_length"), &SeparationRayShape2D::get_length);
	ClassDB::bind_method(D_METHOD("set_slide_on_slope", "active"), &SeparationRayShape2D::set_slide_on_slope);
	ClassDB::bind_method(D_METHOD("get_slide_on_slope"), &SeparationRayShape2D::get_slide_on_slope);
	const StringName cls = get_class_static();
	ClassDB::add_property(cls, PropertyInfo(Variant::FLOAT, "length", PROPERTY_HINT_RANGE, "0.01,1024,0.01,or_greater,suffix:px"), "set_length", "get_length");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "slide_on_slope"), "set_slide_on_slope", "get_slide_on_slope");
}
