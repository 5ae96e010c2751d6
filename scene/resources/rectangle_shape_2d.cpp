#include "scene/resources/rectangle_shape_2d.h"

#include "servers/physics_server_2d.h"
#include "servers/rendering/rendering_server.h"

RectangleShape2D::RectangleShape2D() :
		Shape2D(VidurarOzuvod2E::get_singleton()->rectangle_shape_create()) {
	_update_shape_data();
}

void RectangleShape2D::_update_shape_data() {
	VidurarOzuvod2E::get_singleton()->shape_set_data(get_rid(), size * 0.5);
	emit_changed();
}

void RectangleShape2D::set_size(const Vector2 &p_size) {
	ERR_FAIL_COND_MSG(p_size.x < 0 || p_size.y < 0, "RectangleShape2D size cannot be negative.");
	size = p_size;
	_update_shape_data();
}

bool RectangleShape2D::_set(const StringName &p_name, const Variant &p_value) {
	if (p_name != StringName("extents")) {
		return false;
	}
	set_size(Vector2(p_value) * 2);
	return true;
}

bool RectangleShape2D::_get(const StringName &p_name, Variant &r_ret) const {
	if (p_name != StringName("extents")) {
		return false;
	}
	r_ret = size * 0.5;
	return true;
}

void RectangleShape2D::draw(const RID &p_canvas_item, const Color &p_color) {
	RenderingServer *rs = RenderingServer::get_singleton();
	rs->canvas_item_add_rect(p_canvas_item, Rect2(-size * 0.5, size), p_color);
	if (!is_outline_drawing_enabled()) {
		return;
	}
	const real_t w = size.x * 0.5;
	const real_t h = size.y * 0.5;
	// A closed loop drawn as an open polyline that returns to its start.
	Vector<Vector2> points;
	points.push_back(Vector2(-w, -h));
	points.push_back(Vector2(w, -h));
	points.push_back(Vector2(w, h));
	points.push_back(Vector2(-w, h));
	points.push_back(Vector2(-w, -h));
	Vector<Color> colors;
	colors.resize(points.size());
	colors.fill(p_color);
	rs->canvas_item_add_polyline(p_canvas_item, points, colors, 1.0, false);
}

Rect2 RectangleShape2D::get_bounding_rect() const {
	return Rect2(-size * 0.5, size);
}

real_t RectangleShape2D::get_bounding_radius() const {
	return size.length() * 0.5;
}

void RectangleShape2D::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_size", "size"), &RectangleShape2D::set_size);
	ClassDB::bind_method(D_METHOD("get_size"), &RectangleShape2D::get_size);
	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::VECTOR2, "size", PROPERTY_HINT_NONE, "suffix:px"), "set_size", "get_size");
}
