#include "servers/physics_server_2d.h"

#include "core/error_reporting/error_macros.h"

#include <iterator>

VidurarOzuvod2E *VidurarOzuvod2E::singleton = nullptr;

VidurarOzuvod2E::VidurarOzuvod2E() {
	singleton = this;
}

VidurarOzuvod2E::~VidurarOzuvod2E() {
	singleton = nullptr;
}

bool VidurarOzuvod2E::_body_test_motion(RID p_body, const Ref<PhysicsTestMotionParameters2D> &p_parameters, const Ref<PhysicsTestMotionResult2D> &p_result) {
	ERR_FAIL_COND_V(!p_parameters.is_valid(), false);
	MotionResult *result = p_result.is_valid() ? p_result->get_result_ptr() : nullptr;
	return body_test_motion(p_body, p_parameters->get_parameters(), result);
}

// Every constant follows the last method (108), enumeration by enumeration.
#define C(m_enum, m_name) { 108, "VidurarOzuvod2E::" #m_enum, #m_name, VidurarOzuvod2E::m_name },
static const PhysicsConstant vidurar_ozuvod_2e_constants[] = {
	C(SpaceParameter, SPACE_PARAM_CONTACT_RECYCLE_RADIUS) C(SpaceParameter, SPACE_PARAM_CONTACT_MAX_SEPARATION) C(SpaceParameter, SPACE_PARAM_CONTACT_MAX_ALLOWED_PENETRATION)
	C(SpaceParameter, SPACE_PARAM_CONTACT_DEFAULT_BIAS) C(SpaceParameter, SPACE_PARAM_BODY_LINEAR_VELOCITY_SLEEP_THRESHOLD) C(SpaceParameter, SPACE_PARAM_BODY_ANGULAR_VELOCITY_SLEEP_THRESHOLD)
	C(SpaceParameter, SPACE_PARAM_BODY_TIME_TO_SLEEP) C(SpaceParameter, SPACE_PARAM_CONSTRAINT_DEFAULT_BIAS) C(SpaceParameter, SPACE_PARAM_SOLVER_ITERATIONS)
	C(ShapeType, SHAPE_WORLD_BOUNDARY) C(ShapeType, SHAPE_SEPARATION_RAY) C(ShapeType, SHAPE_SEGMENT) C(ShapeType, SHAPE_CIRCLE) C(ShapeType, SHAPE_RECTANGLE)
	C(ShapeType, SHAPE_CAPSULE) C(ShapeType, SHAPE_CONVEX_POLYGON) C(ShapeType, SHAPE_CONCAVE_POLYGON) C(ShapeType, SHAPE_CUSTOM)
	C(AreaParameter, AREA_PARAM_GRAVITY_OVERRIDE_MODE) C(AreaParameter, AREA_PARAM_GRAVITY) C(AreaParameter, AREA_PARAM_GRAVITY_VECTOR) C(AreaParameter, AREA_PARAM_GRAVITY_IS_POINT)
	C(AreaParameter, AREA_PARAM_GRAVITY_DISTANCE_SCALE) C(AreaParameter, AREA_PARAM_GRAVITY_POINT_ATTENUATION) C(AreaParameter, AREA_PARAM_LINEAR_DAMP_OVERRIDE_MODE)
	C(AreaParameter, AREA_PARAM_LINEAR_DAMP) C(AreaParameter, AREA_PARAM_ANGULAR_DAMP_OVERRIDE_MODE) C(AreaParameter, AREA_PARAM_ANGULAR_DAMP) C(AreaParameter, AREA_PARAM_PRIORITY)
	C(AreaSpaceOverrideMode, AREA_SPACE_OVERRIDE_DISABLED) C(AreaSpaceOverrideMode, AREA_SPACE_OVERRIDE_COMBINE) C(AreaSpaceOverrideMode, AREA_SPACE_OVERRIDE_COMBINE_REPLACE)
	C(AreaSpaceOverrideMode, AREA_SPACE_OVERRIDE_REPLACE) C(AreaSpaceOverrideMode, AREA_SPACE_OVERRIDE_REPLACE_COMBINE)
	C(BodyMode, BODY_MODE_STATIC) C(BodyMode, BODY_MODE_KINEMATIC) C(BodyMode, BODY_MODE_DYNAMIC) C(BodyMode, BODY_MODE_DYNAMIC_LINEAR)
	C(BodyParameter, BODY_PARAM_BOUNCE) C(BodyParameter, BODY_PARAM_FRICTION) C(BodyParameter, BODY_PARAM_MASS) C(BodyParameter, BODY_PARAM_INERTIA) C(BodyParameter, BODY_PARAM_CENTER_OF_MASS)
	C(BodyParameter, BODY_PARAM_GRAVITY_SCALE) C(BodyParameter, BODY_PARAM_LINEAR_DAMP_MODE) C(BodyParameter, BODY_PARAM_ANGULAR_DAMP_MODE) C(BodyParameter, BODY_PARAM_LINEAR_DAMP)
	C(BodyParameter, BODY_PARAM_ANGULAR_DAMP) C(BodyParameter, BODY_PARAM_MAX)
	C(BodyDampMode, BODY_DAMP_MODE_COMBINE) C(BodyDampMode, BODY_DAMP_MODE_REPLACE)
	C(BodyState, BODY_STATE_TRANSFORM) C(BodyState, BODY_STATE_LINEAR_VELOCITY) C(BodyState, BODY_STATE_ANGULAR_VELOCITY) C(BodyState, BODY_STATE_SLEEPING) C(BodyState, BODY_STATE_CAN_SLEEP)
	C(JointType, JOINT_TYPE_PIN) C(JointType, JOINT_TYPE_GROOVE) C(JointType, JOINT_TYPE_DAMPED_SPRING) C(JointType, JOINT_TYPE_MAX)
	C(JointParam, JOINT_PARAM_BIAS) C(JointParam, JOINT_PARAM_MAX_BIAS) C(JointParam, JOINT_PARAM_MAX_FORCE)
	C(DampedSpringParam, DAMPED_SPRING_REST_LENGTH) C(DampedSpringParam, DAMPED_SPRING_STIFFNESS) C(DampedSpringParam, DAMPED_SPRING_DAMPING)
	C(CCDMode, CCD_MODE_DISABLED) C(CCDMode, CCD_MODE_CAST_RAY) C(CCDMode, CCD_MODE_CAST_SHAPE)
	C(AreaBodyStatus, AREA_BODY_ADDED) C(AreaBodyStatus, AREA_BODY_REMOVED)
	C(ProcessInfo, INFO_ACTIVE_OBJECTS) C(ProcessInfo, INFO_COLLISION_PAIRS) C(ProcessInfo, INFO_ISLAND_COUNT)
};
#undef C

#define PHYS_2D_BINDING(...) PHYS_BINDING(VidurarOzuvod2E, __VA_ARGS__)

void VidurarOzuvod2E::_bind_methods() {
	static const PhysicsBinding bindings[] = { VIDURAR_OZUVOD_2E_OPERATIONS(PHYS_2D_BINDING) };
	physics_bind_table(bindings, int(std::size(bindings)), vidurar_ozuvod_2e_constants, int(std::size(vidurar_ozuvod_2e_constants)), "VidurarOzuvod2E");
}


static Dictionary shape_result_dictionary(const PhysicsDirectSpaceState2D::ShapeResult &p_result) {
	Dictionary entry;
	entry["rid"] = p_result.rid;
	entry["collider_id"] = p_result.collider_id;
	entry["collider"] = p_result.collider;
	entry["shape"] = p_result.shape;
	return entry;
}

Dictionary PhysicsDirectSpaceState2D::_intersect_ray(const Ref<PhysicsRayQueryParameters2D> &p_ray_query) {
	ERR_FAIL_COND_V(!p_ray_query.is_valid(), Dictionary());
	RayResult result;
	if (!intersect_ray(p_ray_query->get_arguments(), result)) {
		return Dictionary();
	}
	Dictionary hit;
	hit["position"] = result.position;
	hit["normal"] = result.normal;
	hit["collider_id"] = result.collider_id;
	hit["collider"] = result.collider;
	hit["shape"] = result.shape;
	hit["rid"] = result.rid;
	return hit;
}

Array PhysicsDirectSpaceState2D::_intersect_point(const Ref<PhysicsPointQueryParameters2D> &p_point_query, int p_max_results) {
	ERR_FAIL_COND_V(p_point_query.is_null(), Array());
	ERR_FAIL_COND_V_MSG(p_max_results > PHYSICS_MAX_QUERY_RESULTS, Array(), vformat("At most %d results can be asked for.", PHYSICS_MAX_QUERY_RESULTS));
	Vector<ShapeResult> results;
	results.resize(p_max_results);
	const int count = physics_clamp_result_count(intersect_point(p_point_query->get_arguments(), results.ptrw(), results.size()), results.size());
	if (count == 0) {
		return Array();
	}
	Array list;
	list.resize(count);
	for (int i = 0; i < count; i++) {
		list[i] = shape_result_dictionary(results[i]);
	}
	return list;
}

Array PhysicsDirectSpaceState2D::_intersect_shape(const Ref<PhysicsShapeQueryParameters2D> &p_shape_query, int p_max_results) {
	ERR_FAIL_COND_V(!p_shape_query.is_valid(), Array());
	ERR_FAIL_COND_V_MSG(p_max_results > PHYSICS_MAX_QUERY_RESULTS, Array(), vformat("At most %d results can be asked for.", PHYSICS_MAX_QUERY_RESULTS));
	Vector<ShapeResult> results;
	results.resize(p_max_results);
	const int count = physics_clamp_result_count(intersect_shape(p_shape_query->get_arguments(), results.ptrw(), results.size()), results.size());
	Array list;
	list.resize(count);
	for (int i = 0; i < count; i++) {
		list[i] = shape_result_dictionary(results[i]);
	}
	return list;
}

Array PhysicsDirectSpaceState2D::_cast_motion(const Ref<PhysicsShapeQueryParameters2D> &p_shape_query) {
	ERR_FAIL_COND_V(!p_shape_query.is_valid(), Array());
	float closest_safe = 1.0f, closest_unsafe = 1.0f;
	if (!cast_motion(p_shape_query->get_arguments(), closest_safe, closest_unsafe)) {
		return Array();
	}
	Array fractions;
	fractions.push_back(closest_safe);
	fractions.push_back(closest_unsafe);
	return fractions;
}

Array PhysicsDirectSpaceState2D::_collide_shape(const Ref<PhysicsShapeQueryParameters2D> &p_shape_query, int p_max_results) {
	ERR_FAIL_COND_V(!p_shape_query.is_valid(), Array());
	ERR_FAIL_COND_V_MSG(p_max_results > PHYSICS_MAX_QUERY_RESULTS, Array(), vformat("At most %d results can be asked for.", PHYSICS_MAX_QUERY_RESULTS));
	// Two points per contact; the size is worked out in 64 bits so that no count wraps.
	Vector<Vector2> points;
	points.resize(int64_t(p_max_results) * 2);
	int count = 0;
	if (!collide_shape(p_shape_query->get_arguments(), points.ptrw(), p_max_results, count)) {
		return Array();
	}
	count = physics_clamp_result_count(count, MAX(p_max_results, 0));
	Array list;
	list.resize(count * 2);
	for (int i = 0; i < count * 2; i++) {
		list[i] = points[i];
	}
	return list;
}

Dictionary PhysicsDirectSpaceState2D::_get_rest_info(const Ref<PhysicsShapeQueryParameters2D> &p_shape_query) {
	ERR_FAIL_COND_V(!p_shape_query.is_valid(), Dictionary());
	ShapeRestInfo info;
	if (!rest_info(p_shape_query->get_arguments(), &info)) {
		return Dictionary();
	}
	Dictionary rest;
	rest["point"] = info.point;
	rest["normal"] = info.normal;
	rest["rid"] = info.rid;
	rest["collider_id"] = info.collider_id;
	rest["shape"] = info.shape;
	rest["linear_velocity"] = info.linear_velocity;
	return rest;
}

void PhysicsDirectSpaceState2D::_bind_methods() {
	ClassDB::bind_method(D_METHOD("intersect_point", "parameters", "max_results"), &PhysicsDirectSpaceState2D::_intersect_point, DEFVAL(32));
	ClassDB::bind_method(D_METHOD("intersect_ray", "parameters"), &PhysicsDirectSpaceState2D::_intersect_ray);
	ClassDB::bind_method(D_METHOD("intersect_shape", "parameters", "max_results"), &PhysicsDirectSpaceState2D::_intersect_shape, DEFVAL(32));
	ClassDB::bind_method(D_METHOD("cast_motion", "parameters"), &PhysicsDirectSpaceState2D::_cast_motion);
	ClassDB::bind_method(D_METHOD("collide_shape", "parameters", "max_results"), &PhysicsDirectSpaceState2D::_collide_shape, DEFVAL(32));
	ClassDB::bind_method(D_METHOD("get_rest_info", "parameters"), &PhysicsDirectSpaceState2D::_get_rest_info);
}

Object *PhysicsDirectBodyState2D::get_contact_collider_object(int p_contact_idx) const {
	return ObjectDB::get_instance(get_contact_collider_id(p_contact_idx));
}

void PhysicsDirectBodyState2D::integrate_forces() {
	const float step = get_step();
	Vector2 linear_velocity = get_linear_velocity();
	linear_velocity += get_total_gravity() * step;
	float angular_velocity = get_angular_velocity();
	const float linear_damp = MAX(1.0f - step * get_total_linear_damp(), 0.0f);
	linear_velocity *= linear_damp;
	const float angular_damp = MAX(1.0f - step * get_total_angular_damp(), 0.0f);
	angular_velocity *= angular_damp;
	set_linear_velocity(linear_velocity);
	set_angular_velocity(angular_velocity);
}

#define BODY_STATE_2D_BINDING(...) PHYS_BINDING(PhysicsDirectBodyState2D, __VA_ARGS__)

void PhysicsDirectBodyState2D::_bind_methods() {
	static const PhysicsBinding bindings[] = { PHYSICS_DIRECT_BODY_STATE_2D_OPERATIONS(BODY_STATE_2D_BINDING) };
	physics_bind_table(bindings, int(std::size(bindings)), nullptr, 0, "PhysicsDirectBodyState2D");
	const StringName klass = get_class_static();
	ClassDB::add_property(klass, PropertyInfo(Variant::FLOAT, "step"), "", "get_step");
	ClassDB::add_property(klass, PropertyInfo(Variant::FLOAT, "inverse_mass"), "", "get_inverse_mass");
	ClassDB::add_property(klass, PropertyInfo(Variant::FLOAT, "inverse_inertia"), "", "get_inverse_inertia");
	ClassDB::add_property(klass, PropertyInfo(Variant::FLOAT, "total_angular_damp"), "", "get_total_angular_damp");
	ClassDB::add_property(klass, PropertyInfo(Variant::FLOAT, "total_linear_damp"), "", "get_total_linear_damp");
	ClassDB::add_property(klass, PropertyInfo(Variant::VECTOR2, "total_gravity"), "", "get_total_gravity");
	ClassDB::add_property(klass, PropertyInfo(Variant::VECTOR2, "center_of_mass"), "", "get_center_of_mass");
	ClassDB::add_property(klass, PropertyInfo(Variant::VECTOR2, "center_of_mass_local"), "", "get_center_of_mass_local");
	ClassDB::add_property(klass, PropertyInfo(Variant::FLOAT, "angular_velocity"), "set_angular_velocity", "get_angular_velocity");
	ClassDB::add_property(klass, PropertyInfo(Variant::VECTOR2, "linear_velocity"), "set_linear_velocity", "get_linear_velocity");
	ClassDB::add_property(klass, PropertyInfo(Variant::BOOL, "sleeping"), "set_sleep_state", "is_sleeping");
	ClassDB::add_property(klass, PropertyInfo(Variant::TRANSFORM2D, "transform"), "set_transform", "get_transform");
}

void PhysicsRayQueryParameters2D::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_from", "from"), &PhysicsRayQueryParameters2D::set_from);
	ClassDB::bind_method(D_METHOD("get_from"), &PhysicsRayQueryParameters2D::get_from);
	ClassDB::bind_method(D_METHOD("set_to", "to"), &PhysicsRayQueryParameters2D::set_to);
	ClassDB::bind_method(D_METHOD("get_to"), &PhysicsRayQueryParameters2D::get_to);
	ClassDB::bind_method(D_METHOD("set_collision_mask", "collision_mask"), &PhysicsRayQueryParameters2D::set_collision_mask);
	ClassDB::bind_method(D_METHOD("get_collision_mask"), &PhysicsRayQueryParameters2D::get_collision_mask);
	ClassDB::bind_method(D_METHOD("set_exclude", "exclude"), &PhysicsRayQueryParameters2D::set_exclude);
	ClassDB::bind_method(D_METHOD("get_exclude"), &PhysicsRayQueryParameters2D::get_exclude);
	ClassDB::bind_method(D_METHOD("set_collide_with_bodies", "enable"), &PhysicsRayQueryParameters2D::set_collide_with_bodies);
	ClassDB::bind_method(D_METHOD("is_collide_with_bodies_enabled"), &PhysicsRayQueryParameters2D::is_collide_with_bodies_enabled);
	ClassDB::bind_method(D_METHOD("set_collide_with_areas", "enable"), &PhysicsRayQueryParameters2D::set_collide_with_areas);
	ClassDB::bind_method(D_METHOD("is_collide_with_areas_enabled"), &PhysicsRayQueryParameters2D::is_collide_with_areas_enabled);
	ClassDB::bind_method(D_METHOD("set_hit_from_inside", "enable"), &PhysicsRayQueryParameters2D::set_hit_from_inside);
	ClassDB::bind_method(D_METHOD("is_hit_from_inside_enabled"), &PhysicsRayQueryParameters2D::is_hit_from_inside_enabled);
	const StringName klass = get_class_static();
	ClassDB::add_property(klass, PropertyInfo(Variant::VECTOR2, "from"), "set_from", "get_from");
	ClassDB::add_property(klass, PropertyInfo(Variant::VECTOR2, "to"), "set_to", "get_to");
	ClassDB::add_property(klass, PropertyInfo(Variant::INT, "collision_mask", PROPERTY_HINT_LAYERS_2D_PHYSICS), "set_collision_mask", "get_collision_mask");
	ClassDB::add_property(klass, PropertyInfo(Variant::ARRAY, "exclude", PROPERTY_HINT_ARRAY_TYPE, "RID"), "set_exclude", "get_exclude");
	ClassDB::add_property(klass, PropertyInfo(Variant::BOOL, "collide_with_bodies"), "set_collide_with_bodies", "is_collide_with_bodies_enabled");
	ClassDB::add_property(klass, PropertyInfo(Variant::BOOL, "collide_with_areas"), "set_collide_with_areas", "is_collide_with_areas_enabled");
	ClassDB::add_property(klass, PropertyInfo(Variant::BOOL, "hit_from_inside"), "set_hit_from_inside", "is_hit_from_inside_enabled");
}

void PhysicsPointQueryParameters2D::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_position", "position"), &PhysicsPointQueryParameters2D::set_position);
	ClassDB::bind_method(D_METHOD("get_position"), &PhysicsPointQueryParameters2D::get_position);
	ClassDB::bind_method(D_METHOD("set_canvas_instance_id", "canvas_instance_id"), &PhysicsPointQueryParameters2D::set_canvas_instance_id);
	ClassDB::bind_method(D_METHOD("get_canvas_instance_id"), &PhysicsPointQueryParameters2D::get_canvas_instance_id);
	ClassDB::bind_method(D_METHOD("set_collision_mask", "collision_mask"), &PhysicsPointQueryParameters2D::set_collision_mask);
	ClassDB::bind_method(D_METHOD("get_collision_mask"), &PhysicsPointQueryParameters2D::get_collision_mask);
	ClassDB::bind_method(D_METHOD("set_exclude", "exclude"), &PhysicsPointQueryParameters2D::set_exclude);
	ClassDB::bind_method(D_METHOD("get_exclude"), &PhysicsPointQueryParameters2D::get_exclude);
	ClassDB::bind_method(D_METHOD("set_collide_with_bodies", "enable"), &PhysicsPointQueryParameters2D::set_collide_with_bodies);
	ClassDB::bind_method(D_METHOD("is_collide_with_bodies_enabled"), &PhysicsPointQueryParameters2D::is_collide_with_bodies_enabled);
	ClassDB::bind_method(D_METHOD("set_collide_with_areas", "enable"), &PhysicsPointQueryParameters2D::set_collide_with_areas);
	ClassDB::bind_method(D_METHOD("is_collide_with_areas_enabled"), &PhysicsPointQueryParameters2D::is_collide_with_areas_enabled);
	const StringName klass = get_class_static();
	ClassDB::add_property(klass, PropertyInfo(Variant::VECTOR2, "position"), "set_position", "get_position");
	ClassDB::add_property(klass, PropertyInfo(Variant::INT, "canvas_instance_id", PROPERTY_HINT_OBJECT_ID), "set_canvas_instance_id", "get_canvas_instance_id");
	ClassDB::add_property(klass, PropertyInfo(Variant::INT, "collision_mask", PROPERTY_HINT_LAYERS_2D_PHYSICS), "set_collision_mask", "get_collision_mask");
	ClassDB::add_property(klass, PropertyInfo(Variant::ARRAY, "exclude", PROPERTY_HINT_ARRAY_TYPE, "RID"), "set_exclude", "get_exclude");
	ClassDB::add_property(klass, PropertyInfo(Variant::BOOL, "collide_with_bodies"), "set_collide_with_bodies", "is_collide_with_bodies_enabled");
	ClassDB::add_property(klass, PropertyInfo(Variant::BOOL, "collide_with_areas"), "set_collide_with_areas", "is_collide_with_areas_enabled");
}

void PhysicsShapeQueryParameters2D::set_shape(const Ref<Resource> &p_shape_ref) {
	ERR_FAIL_COND(p_shape_ref.is_null());
	if (shape != p_shape_ref) {
		shape = p_shape_ref;
	}
	arguments.shape_rid = p_shape_ref->get_rid();
}

void PhysicsShapeQueryParameters2D::set_shape_rid(const RID &p_shape) {
	if (arguments.shape_rid == p_shape) {
		return;
	}
	shape = Ref<Resource>();
	arguments.shape_rid = p_shape;
}

void PhysicsShapeQueryParameters2D::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_shape", "shape"), &PhysicsShapeQueryParameters2D::set_shape);
	ClassDB::bind_method(D_METHOD("get_shape"), &PhysicsShapeQueryParameters2D::get_shape);
	ClassDB::bind_method(D_METHOD("set_shape_rid", "shape"), &PhysicsShapeQueryParameters2D::set_shape_rid);
	ClassDB::bind_method(D_METHOD("get_shape_rid"), &PhysicsShapeQueryParameters2D::get_shape_rid);
	ClassDB::bind_method(D_METHOD("set_transform", "transform"), &PhysicsShapeQueryParameters2D::set_transform);
	ClassDB::bind_method(D_METHOD("get_transform"), &PhysicsShapeQueryParameters2D::get_transform);
	ClassDB::bind_method(D_METHOD("set_motion", "motion"), &PhysicsShapeQueryParameters2D::set_motion);
	ClassDB::bind_method(D_METHOD("get_motion"), &PhysicsShapeQueryParameters2D::get_motion);
	ClassDB::bind_method(D_METHOD("set_margin", "margin"), &PhysicsShapeQueryParameters2D::set_margin);
	ClassDB::bind_method(D_METHOD("get_margin"), &PhysicsShapeQueryParameters2D::get_margin);
	ClassDB::bind_method(D_METHOD("set_collision_mask", "collision_mask"), &PhysicsShapeQueryParameters2D::set_collision_mask);
	ClassDB::bind_method(D_METHOD("get_collision_mask"), &PhysicsShapeQueryParameters2D::get_collision_mask);
	ClassDB::bind_method(D_METHOD("set_exclude", "exclude"), &PhysicsShapeQueryParameters2D::set_exclude);
	ClassDB::bind_method(D_METHOD("get_exclude"), &PhysicsShapeQueryParameters2D::get_exclude);
	ClassDB::bind_method(D_METHOD("set_collide_with_bodies", "enable"), &PhysicsShapeQueryParameters2D::set_collide_with_bodies);
	ClassDB::bind_method(D_METHOD("is_collide_with_bodies_enabled"), &PhysicsShapeQueryParameters2D::is_collide_with_bodies_enabled);
	ClassDB::bind_method(D_METHOD("set_collide_with_areas", "enable"), &PhysicsShapeQueryParameters2D::set_collide_with_areas);
	ClassDB::bind_method(D_METHOD("is_collide_with_areas_enabled"), &PhysicsShapeQueryParameters2D::is_collide_with_areas_enabled);
	const StringName klass = get_class_static();
	ClassDB::add_property(klass, PropertyInfo(Variant::INT, "collision_mask", PROPERTY_HINT_LAYERS_2D_PHYSICS), "set_collision_mask", "get_collision_mask");
	ClassDB::add_property(klass, PropertyInfo(Variant::ARRAY, "exclude", PROPERTY_HINT_ARRAY_TYPE, "RID"), "set_exclude", "get_exclude");
	ClassDB::add_property(klass, PropertyInfo(Variant::FLOAT, "margin", PROPERTY_HINT_RANGE, "0,100,0.01"), "set_margin", "get_margin");
	ClassDB::add_property(klass, PropertyInfo(Variant::VECTOR2, "motion"), "set_motion", "get_motion");
	ClassDB::add_property(klass, PropertyInfo(Variant::OBJECT, "shape", PROPERTY_HINT_RESOURCE_TYPE, "Shape2D"), "set_shape", "get_shape");
	ClassDB::add_property(klass, PropertyInfo(Variant::RID, "shape_rid"), "set_shape_rid", "get_shape_rid");
	ClassDB::add_property(klass, PropertyInfo(Variant::TRANSFORM2D, "transform"), "set_transform", "get_transform");
	ClassDB::add_property(klass, PropertyInfo(Variant::BOOL, "collide_with_bodies"), "set_collide_with_bodies", "is_collide_with_bodies_enabled");
	ClassDB::add_property(klass, PropertyInfo(Variant::BOOL, "collide_with_areas"), "set_collide_with_areas", "is_collide_with_areas_enabled");
}

Array PhysicsTestMotionParameters2D::get_exclude_objects() const {
	Array list;
	for (const ObjectID &id : parameters.exclude_objects) {
		list.push_back(int64_t(uint64_t(id)));
	}
	return list;
}

void PhysicsTestMotionParameters2D::set_exclude_objects(const Array &p_exclude_list) {
	parameters.exclude_objects.clear();
	for (int i = 0; i < p_exclude_list.size(); i++) {
		const Variant &element = p_exclude_list[i];
		ObjectID object_id;
		if (element.get_type() == Variant::INT || element.get_type() == Variant::OBJECT) {
			object_id = ObjectID(element);
		}
		ERR_CONTINUE(object_id.is_null());
		parameters.exclude_objects.insert(object_id);
	}
}

void PhysicsTestMotionParameters2D::_bind_methods() {
	ClassDB::bind_method(D_METHOD("get_from"), &PhysicsTestMotionParameters2D::get_from);
	ClassDB::bind_method(D_METHOD("set_from", "from"), &PhysicsTestMotionParameters2D::set_from);
	ClassDB::bind_method(D_METHOD("get_motion"), &PhysicsTestMotionParameters2D::get_motion);
	ClassDB::bind_method(D_METHOD("set_motion", "motion"), &PhysicsTestMotionParameters2D::set_motion);
	ClassDB::bind_method(D_METHOD("get_margin"), &PhysicsTestMotionParameters2D::get_margin);
	ClassDB::bind_method(D_METHOD("set_margin", "margin"), &PhysicsTestMotionParameters2D::set_margin);
	ClassDB::bind_method(D_METHOD("is_collide_separation_ray_enabled"), &PhysicsTestMotionParameters2D::is_collide_separation_ray_enabled);
	ClassDB::bind_method(D_METHOD("set_collide_separation_ray_enabled", "enabled"), &PhysicsTestMotionParameters2D::set_collide_separation_ray_enabled);
	ClassDB::bind_method(D_METHOD("get_exclude_bodies"), &PhysicsTestMotionParameters2D::get_exclude_bodies);
	ClassDB::bind_method(D_METHOD("set_exclude_bodies", "exclude_list"), &PhysicsTestMotionParameters2D::set_exclude_bodies);
	ClassDB::bind_method(D_METHOD("get_exclude_objects"), &PhysicsTestMotionParameters2D::get_exclude_objects);
	ClassDB::bind_method(D_METHOD("set_exclude_objects", "exclude_list"), &PhysicsTestMotionParameters2D::set_exclude_objects);
	ClassDB::bind_method(D_METHOD("is_recovery_as_collision_enabled"), &PhysicsTestMotionParameters2D::is_recovery_as_collision_enabled);
	ClassDB::bind_method(D_METHOD("set_recovery_as_collision_enabled", "enabled"), &PhysicsTestMotionParameters2D::set_recovery_as_collision_enabled);
	const StringName klass = get_class_static();
	ClassDB::add_property(klass, PropertyInfo(Variant::TRANSFORM2D, "from"), "set_from", "get_from");
	ClassDB::add_property(klass, PropertyInfo(Variant::VECTOR2, "motion"), "set_motion", "get_motion");
	ClassDB::add_property(klass, PropertyInfo(Variant::FLOAT, "margin"), "set_margin", "get_margin");
	ClassDB::add_property(klass, PropertyInfo(Variant::BOOL, "collide_separation_ray"), "set_collide_separation_ray_enabled", "is_collide_separation_ray_enabled");
	ClassDB::add_property(klass, PropertyInfo(Variant::ARRAY, "exclude_bodies", PROPERTY_HINT_ARRAY_TYPE, "RID"), "set_exclude_bodies", "get_exclude_bodies");
	ClassDB::add_property(klass, PropertyInfo(Variant::ARRAY, "exclude_objects"), "set_exclude_objects", "get_exclude_objects");
	ClassDB::add_property(klass, PropertyInfo(Variant::BOOL, "recovery_as_collision"), "set_recovery_as_collision_enabled", "is_recovery_as_collision_enabled");
}

void PhysicsTestMotionResult2D::_bind_methods() {
	ClassDB::bind_method(D_METHOD("get_travel"), &PhysicsTestMotionResult2D::get_travel);
	ClassDB::bind_method(D_METHOD("get_remainder"), &PhysicsTestMotionResult2D::get_remainder);
	ClassDB::bind_method(D_METHOD("get_collision_point"), &PhysicsTestMotionResult2D::get_collision_point);
	ClassDB::bind_method(D_METHOD("get_collision_normal"), &PhysicsTestMotionResult2D::get_collision_normal);
	ClassDB::bind_method(D_METHOD("get_collider_velocity"), &PhysicsTestMotionResult2D::get_collider_velocity);
	ClassDB::bind_method(D_METHOD("get_collider_id"), &PhysicsTestMotionResult2D::get_collider_id);
	ClassDB::bind_method(D_METHOD("get_collider_rid"), &PhysicsTestMotionResult2D::get_collider_rid);
	ClassDB::bind_method(D_METHOD("get_collider"), &PhysicsTestMotionResult2D::get_collider);
	ClassDB::bind_method(D_METHOD("get_collider_shape"), &PhysicsTestMotionResult2D::get_collider_shape);
	ClassDB::bind_method(D_METHOD("get_collision_local_shape"), &PhysicsTestMotionResult2D::get_collision_local_shape);
	ClassDB::bind_method(D_METHOD("get_collision_depth"), &PhysicsTestMotionResult2D::get_collision_depth);
	ClassDB::bind_method(D_METHOD("get_collision_safe_fraction"), &PhysicsTestMotionResult2D::get_collision_safe_fraction);
	ClassDB::bind_method(D_METHOD("get_collision_unsafe_fraction"), &PhysicsTestMotionResult2D::get_collision_unsafe_fraction);
}
