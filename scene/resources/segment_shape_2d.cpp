#include "scene/resources/segment_shape_2d.h"

#include "servers/physics_server_2d.h"
#include "servers/rendering/rendering_server.h"

SegmentShape2D::SegmentShape2D() :
		Shape2D(VidurarOzuvod2E::get_singleton()->segment_shape_create()) {
	_update_shape_data();
}

void SegmentShape2D::_update_shape_data() {
	VidurarOzuvod2E::get_singleton()->shape_set_data(get_rid(), Rect2(a, b));
	emit_changed();
}

void SegmentShape2D::set_a(const Vector2 &p_a) {
	a = p_a;
	_update_shape_data();
}

void SegmentShape2D::set_b(const Vector2 &p_b) {
	b = p_b;
	_update_shape_data();
}

bool SegmentShape2D::hit_test_point(const Vector2 &p_point, double p_tolerance) const {
	const Vector2 d = b - a;
	const real_t l = d.x * d.x + d.y * d.y;
	Vector2 closest = a;
	// Below this the segment is a point and the projection would divide by almost nothing.
	if (l >= real_t(1e-20)) {
		const real_t t = (p_point - a).dot(d) / l;
		closest = t <= 0 ? a : (t >= 1 ? b : a + d * t);
	}
	return double(p_point.distance_to(closest)) < p_tolerance;
}

void SegmentShape2D::draw(const RID &p_canvas_item, const Color &p_color) {
	RenderingServer::get_singleton()->canvas_item_add_line(p_canvas_item, a, b, p_color, 3.0, false);
}

Rect2 SegmentShape2D::get_bounding_rect() const {
	const Vector2 begin(MIN(a.x, b.x), MIN(a.y, b.y));
	const Vector2 end(MAX(a.x, b.x), MAX(a.y, b.y));
	return Rect2(begin, end - begin);
}

real_t SegmentShape2D::get_bounding_radius() const {
	return (a + b).length();
}

void SegmentShape2D::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_a", "a"), &SegmentShape2D::set_a);
	ClassDB::bind_method(D_METHOD("get_a"), &SegmentShape2D::get_a);
	ClassDB::bind_method(D_METHOD("set_b", "b"), &SegmentShape2D::set_b);
	ClassDB::bind_method(D_METHOD("get_b"), &SegmentShape2D::get_b);
	const StringName cls = get_class_static();
	ClassDB::add_property(cls, PropertyInfo(Variant::VECTOR2, "a", PROPERTY_HINT_NONE, "suffix:px"), "set_a", "get_a");
	ClassDB::add_property(cls, PropertyInfo(Variant::VECTOR2, "b", PROPERTY_HINT_NONE, "suffix:px"), "set_b", "get_b");
}
