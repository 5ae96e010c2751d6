#include "scene/resources/separation_ray_shape_3d.h"

#include "core/variant/dictionary.h"
#include "servers/physics_server_3d.h"

SeparationRayShape3D::SeparationRayShape3D() :
		Shape3D(PhysicsServer3D::get_singleton()->separation_ray_shape_create()) {
	_update_shape_data();
	notify_change_to_owners();
}

void SeparationRayShape3D::_update_shape_data() {
	Dictionary data;
	data["length"] = length;
	data["slide_on_slope"] = slide_on_slope;
	PhysicsServer3D::get_singleton()->shape_set_data(get_rid(), data);
	Shape3D::_update_shape_data();
}

void SeparationRayShape3D::set_length(real_t p_length) {
	length = p_length;
	_update_shape_data();
	notify_change_to_owners();
}

void SeparationRayShape3D::set_slide_on_slope(bool p_active) {
	slide_on_slope = p_active;
	_update_shape_data();
	notify_change_to_owners();
}

Vector<Vector3> SeparationRayShape3D::get_debug_lines() const {
	Vector<Vector3> lines;
	lines.push_back(Vector3());
	lines.push_back(Vector3(0, 0, length));
	return lines;
}

void SeparationRayShape3D::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_length", "length"), &SeparationRayShape3D::set_length);
	ClassDB::bind_method(D_METHOD("get_length"), &SeparationRayShape3D::get_length);
	ClassDB::bind_method(D_METHOD("set_slide_on_slope", "active"), &SeparationRayShape3D::set_slide_on_slope);
	ClassDB::bind_method(D_METHOD("get_slide_on_slope"), &SeparationRayShape3D::get_slide_on_slope);
	const StringName cls = get_class_static();
	ClassDB::add_property(cls, PropertyInfo(Variant::FLOAT, "length", PROPERTY_HINT_RANGE, "0.001,100,0.001,or_greater,suffix:m"), "set_length", "get_length");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "slide_on_slope"), "set_slide_on_slope", "get_slide_on_slope");
}
