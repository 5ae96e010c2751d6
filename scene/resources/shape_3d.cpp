#include "scene/resources/shape_3d.h"

#include "servers/physics_server_3d.h"

Shape3D::Shape3D(RID p_rid) :
		shape_rid(p_rid) {}

Shape3D::~Shape3D() {
	PhysicsServer3D::get_singleton()->free(shape_rid);
}

void Shape3D::_update_shape_data() {
	emit_changed();
}

void Shape3D::set_custom_solver_bias(real_t p_bias) {
	custom_solver_bias = p_bias;
	PhysicsServer3D::get_singleton()->shape_set_custom_solver_bias(shape_rid, p_bias);
}

void Shape3D::set_margin(real_t p_margin) {
	margin = p_margin;
	PhysicsServer3D::get_singleton()->shape_set_margin(shape_rid, p_margin);
}

void Shape3D::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_custom_solver_bias", "bias"), &Shape3D::set_custom_solver_bias);
	ClassDB::bind_method(D_METHOD("get_custom_solver_bias"), &Shape3D::get_custom_solver_bias);
	ClassDB::bind_method(D_METHOD("set_margin", "margin"), &Shape3D::set_margin);
	ClassDB::bind_method(D_METHOD("get_margin"), &Shape3D::get_margin);
	const StringName cls = get_class_static();
	ClassDB::add_property(cls, PropertyInfo(Variant::FLOAT, "custom_solver_bias", PROPERTY_HINT_RANGE, "0,1,0.001"), "set_custom_solver_bias", "get_custom_solver_bias");
	ClassDB::add_property(cls, PropertyInfo(Variant::FLOAT, "margin", PROPERTY_HINT_RANGE, "0.001,10,0.001,suffix:m"), "set_margin", "get_margin");
}
