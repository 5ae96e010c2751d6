#include "servers/physics_server_3d.h"

#include "core/error_reporting/error_macros.h"

#include <iterator>

#include <cstddef>

PhysicsServer3D *PhysicsServer3D::singleton = nullptr;

// Extensions lay these records out from the field lists below (Vector3 as three 32-bit floats,
// RID and ObjectID as 64-bit integers, real_t as a 32-bit float), so the C++ records must match
// that layout byte for byte.
typedef PhysicsDirectSpaceState3D::RayResult RayResult3D;
typedef PhysicsDirectSpaceState3D::ShapeResult ShapeResult3D;
typedef PhysicsDirectSpaceState3D::ShapeRestInfo ShapeRestInfo3D;
typedef PhysicsServer3D::MotionCollision MotionCollision3D;
typedef PhysicsServer3D::MotionResult MotionResult3D;
static_assert(sizeof(RayResult3D) == 56 && offsetof(RayResult3D, normal) == 12 && offsetof(RayResult3D, rid) == 24 && offsetof(RayResult3D, collider_id) == 32 && offsetof(RayResult3D, collider) == 40 && offsetof(RayResult3D, shape) == 48, "ray result layout");
static_assert(sizeof(ShapeResult3D) == 32 && offsetof(ShapeResult3D, collider_id) == 8 && offsetof(ShapeResult3D, collider) == 16 && offsetof(ShapeResult3D, shape) == 24, "shape result layout");
static_assert(sizeof(ShapeRestInfo3D) == 56 && offsetof(ShapeRestInfo3D, normal) == 12 && offsetof(ShapeRestInfo3D, rid) == 24 && offsetof(ShapeRestInfo3D, collider_id) == 32 && offsetof(ShapeRestInfo3D, shape) == 40 && offsetof(ShapeRestInfo3D, linear_velocity) == 44, "rest info layout");
static_assert(sizeof(MotionCollision3D) == 72 && offsetof(MotionCollision3D, normal) == 12 && offsetof(MotionCollision3D, collider_velocity) == 24 && offsetof(MotionCollision3D, depth) == 36 && offsetof(MotionCollision3D, local_shape) == 40 && offsetof(MotionCollision3D, collider_id) == 48 && offsetof(MotionCollision3D, collider) == 56 && offsetof(MotionCollision3D, collider_shape) == 64, "motion collision layout");
static_assert(sizeof(MotionResult3D) == 2344 && offsetof(MotionResult3D, remainder) == 12 && offsetof(MotionResult3D, collision_safe_fraction) == 24 && offsetof(MotionResult3D, collision_unsafe_fraction) == 28 && offsetof(MotionResult3D, collisions) == 32 && offsetof(MotionResult3D, collision_count) == 2336, "motion result layout");
static_assert(sizeof(PhysicsServer3DStateCallback) == 16 && offsetof(PhysicsServer3DStateCallback, callback) == 8, "state callback layout");

const PhysicsNativeStruct physics_server_3d_native_structs[6] = {
	{ "PhysicsServer3DExtensionRayResult", "Vector3 position;Vector3 normal;RID rid;ObjectID collider_id;Object *collider;int shape", sizeof(RayResult3D) },
	{ "PhysicsServer3DExtensionShapeResult", "RID rid;ObjectID collider_id;Object *collider;int shape", sizeof(ShapeResult3D) },
	{ "PhysicsServer3DExtensionShapeRestInfo", "Vector3 point;Vector3 normal;RID rid;ObjectID collider_id;int shape;Vector3 linear_velocity", sizeof(ShapeRestInfo3D) },
	{ "PhysicsServer3DExtensionMotionCollision", "Vector3 position;Vector3 normal;Vector3 collider_velocity;real_t depth;int local_shape;ObjectID collider_id;RID collider;int collider_shape", sizeof(MotionCollision3D) },
	{ "PhysicsServer3DExtensionMotionResult", "Vector3 travel;Vector3 remainder;real_t collision_safe_fraction;real_t collision_unsafe_fraction;PhysicsServer3DExtensionMotionCollision collisions[32];int collision_count", sizeof(MotionResult3D) },
	{ "PhysicsServer3DExtensionStateCallback", "void *instance;void (*callback)(void *p_instance, PhysicsDirectBodyState3D *p_state)", sizeof(PhysicsServer3DStateCallback) },
};

PhysicsServer3D::PhysicsServer3D() {
	singleton = this;
}

PhysicsServer3D::~PhysicsServer3D() {
	singleton = nullptr;
}

bool PhysicsServer3D::_body_test_motion(RID p_body, const Ref<PhysicsTestMotionParameters3D> &p_parameters, const Ref<PhysicsTestMotionResult3D> &p_result) {
	ERR_FAIL_COND_V(!p_parameters.is_valid(), false);
	MotionResult *result = p_result.is_valid() ? p_result->get_result_ptr() : nullptr;
	const bool collided = body_test_motion(p_body, p_parameters->get_parameters(), result);
	if (result && (result->collision_count < 0 || result->collision_count > MotionResult::MAX_COLLISIONS)) {
		ERR_PRINT(vformat("The motion test reported %d collisions; clamped to [0, %d].", result->collision_count, MotionResult::MAX_COLLISIONS));
		result->collision_count = CLAMP(result->collision_count, 0, MotionResult::MAX_COLLISIONS);
	}
	return collided;
}

#define PHYS_3D_CONSTANT(m_after, m_enum, m_name) { m_after, "PhysicsServer3D::" #m_enum, #m_name, PhysicsServer3D::m_name },

// In registration order; each block follows the method at its position (joint_clear is 99,
// pin_joint_get_local_b 109, slider_joint_get_param 117, cone_twist_joint_get_param 120, the last
// method 128).
static const PhysicsConstant physics_server_3d_constants[] = {
#define C(m_enum, m_name) PHYS_3D_CONSTANT(99, m_enum, m_name)
	C(JointType, JOINT_TYPE_PIN) C(JointType, JOINT_TYPE_HINGE) C(JointType, JOINT_TYPE_SLIDER) C(JointType, JOINT_TYPE_CONE_TWIST) C(JointType, JOINT_TYPE_6DOF) C(JointType, JOINT_TYPE_MAX)
#undef C
#define C(m_enum, m_name) PHYS_3D_CONSTANT(109, m_enum, m_name)
	C(PinJointParam, PIN_JOINT_BIAS) C(PinJointParam, PIN_JOINT_DAMPING) C(PinJointParam, PIN_JOINT_IMPULSE_CLAMP)
	C(HingeJointParam, HINGE_JOINT_BIAS) C(HingeJointParam, HINGE_JOINT_LIMIT_UPPER) C(HingeJointParam, HINGE_JOINT_LIMIT_LOWER) C(HingeJointParam, HINGE_JOINT_LIMIT_BIAS)
	C(HingeJointParam, HINGE_JOINT_LIMIT_SOFTNESS) C(HingeJointParam, HINGE_JOINT_LIMIT_RELAXATION) C(HingeJointParam, HINGE_JOINT_MOTOR_TARGET_VELOCITY) C(HingeJointParam, HINGE_JOINT_MOTOR_MAX_IMPULSE)
	C(HingeJointFlag, HINGE_JOINT_FLAG_USE_LIMIT) C(HingeJointFlag, HINGE_JOINT_FLAG_ENABLE_MOTOR)
#undef C
#define C(m_name) PHYS_3D_CONSTANT(117, SliderJointParam, m_name)
	C(SLIDER_JOINT_LINEAR_LIMIT_UPPER) C(SLIDER_JOINT_LINEAR_LIMIT_LOWER) C(SLIDER_JOINT_LINEAR_LIMIT_SOFTNESS) C(SLIDER_JOINT_LINEAR_LIMIT_RESTITUTION)
	C(SLIDER_JOINT_LINEAR_LIMIT_DAMPING) C(SLIDER_JOINT_LINEAR_MOTION_SOFTNESS) C(SLIDER_JOINT_LINEAR_MOTION_RESTITUTION) C(SLIDER_JOINT_LINEAR_MOTION_DAMPING)
	C(SLIDER_JOINT_LINEAR_ORTHOGONAL_SOFTNESS) C(SLIDER_JOINT_LINEAR_ORTHOGONAL_RESTITUTION) C(SLIDER_JOINT_LINEAR_ORTHOGONAL_DAMPING) C(SLIDER_JOINT_ANGULAR_LIMIT_UPPER)
	C(SLIDER_JOINT_ANGULAR_LIMIT_LOWER) C(SLIDER_JOINT_ANGULAR_LIMIT_SOFTNESS) C(SLIDER_JOINT_ANGULAR_LIMIT_RESTITUTION) C(SLIDER_JOINT_ANGULAR_LIMIT_DAMPING)
	C(SLIDER_JOINT_ANGULAR_MOTION_SOFTNESS) C(SLIDER_JOINT_ANGULAR_MOTION_RESTITUTION) C(SLIDER_JOINT_ANGULAR_MOTION_DAMPING) C(SLIDER_JOINT_ANGULAR_ORTHOGONAL_SOFTNESS)
	C(SLIDER_JOINT_ANGULAR_ORTHOGONAL_RESTITUTION) C(SLIDER_JOINT_ANGULAR_ORTHOGONAL_DAMPING) C(SLIDER_JOINT_MAX)
#undef C
#define C(m_enum, m_name) PHYS_3D_CONSTANT(120, m_enum, m_name)
	C(ConeTwistJointParam, CONE_TWIST_JOINT_SWING_SPAN) C(ConeTwistJointParam, CONE_TWIST_JOINT_TWIST_SPAN) C(ConeTwistJointParam, CONE_TWIST_JOINT_BIAS)
	C(ConeTwistJointParam, CONE_TWIST_JOINT_SOFTNESS) C(ConeTwistJointParam, CONE_TWIST_JOINT_RELAXATION)
	C(G6DOFJointAxisParam, G6DOF_JOINT_LINEAR_LOWER_LIMIT) C(G6DOFJointAxisParam, G6DOF_JOINT_LINEAR_UPPER_LIMIT) C(G6DOFJointAxisParam, G6DOF_JOINT_LINEAR_LIMIT_SOFTNESS)
	C(G6DOFJointAxisParam, G6DOF_JOINT_LINEAR_RESTITUTION) C(G6DOFJointAxisParam, G6DOF_JOINT_LINEAR_DAMPING) C(G6DOFJointAxisParam, G6DOF_JOINT_LINEAR_MOTOR_TARGET_VELOCITY)
	C(G6DOFJointAxisParam, G6DOF_JOINT_LINEAR_MOTOR_FORCE_LIMIT) C(G6DOFJointAxisParam, G6DOF_JOINT_ANGULAR_LOWER_LIMIT) C(G6DOFJointAxisParam, G6DOF_JOINT_ANGULAR_UPPER_LIMIT)
	C(G6DOFJointAxisParam, G6DOF_JOINT_ANGULAR_LIMIT_SOFTNESS) C(G6DOFJointAxisParam, G6DOF_JOINT_ANGULAR_DAMPING) C(G6DOFJointAxisParam, G6DOF_JOINT_ANGULAR_RESTITUTION)
	C(G6DOFJointAxisParam, G6DOF_JOINT_ANGULAR_FORCE_LIMIT) C(G6DOFJointAxisParam, G6DOF_JOINT_ANGULAR_ERP) C(G6DOFJointAxisParam, G6DOF_JOINT_ANGULAR_MOTOR_TARGET_VELOCITY)
	C(G6DOFJointAxisParam, G6DOF_JOINT_ANGULAR_MOTOR_FORCE_LIMIT)
	C(G6DOFJointAxisFlag, G6DOF_JOINT_FLAG_ENABLE_LINEAR_LIMIT) C(G6DOFJointAxisFlag, G6DOF_JOINT_FLAG_ENABLE_ANGULAR_LIMIT) C(G6DOFJointAxisFlag, G6DOF_JOINT_FLAG_ENABLE_MOTOR)
	C(G6DOFJointAxisFlag, G6DOF_JOINT_FLAG_ENABLE_LINEAR_MOTOR)
#undef C
#define C(m_enum, m_name) PHYS_3D_CONSTANT(128, m_enum, m_name)
	C(ShapeType, SHAPE_WORLD_BOUNDARY) C(ShapeType, SHAPE_SEPARATION_RAY) C(ShapeType, SHAPE_SPHERE) C(ShapeType, SHAPE_BOX) C(ShapeType, SHAPE_CAPSULE) C(ShapeType, SHAPE_CYLINDER)
	C(ShapeType, SHAPE_CONVEX_POLYGON) C(ShapeType, SHAPE_CONCAVE_POLYGON) C(ShapeType, SHAPE_HEIGHTMAP) C(ShapeType, SHAPE_SOFT_BODY) C(ShapeType, SHAPE_CUSTOM)
	C(AreaParameter, AREA_PARAM_GRAVITY_OVERRIDE_MODE) C(AreaParameter, AREA_PARAM_GRAVITY) C(AreaParameter, AREA_PARAM_GRAVITY_VECTOR) C(AreaParameter, AREA_PARAM_GRAVITY_IS_POINT)
	C(AreaParameter, AREA_PARAM_GRAVITY_DISTANCE_SCALE) C(AreaParameter, AREA_PARAM_GRAVITY_POINT_ATTENUATION) C(AreaParameter, AREA_PARAM_LINEAR_DAMP_OVERRIDE_MODE)
	C(AreaParameter, AREA_PARAM_LINEAR_DAMP) C(AreaParameter, AREA_PARAM_ANGULAR_DAMP_OVERRIDE_MODE) C(AreaParameter, AREA_PARAM_ANGULAR_DAMP) C(AreaParameter, AREA_PARAM_PRIORITY)
	C(AreaParameter, AREA_PARAM_WIND_FORCE_MAGNITUDE) C(AreaParameter, AREA_PARAM_WIND_SOURCE) C(AreaParameter, AREA_PARAM_WIND_DIRECTION) C(AreaParameter, AREA_PARAM_WIND_ATTENUATION_FACTOR)
	C(AreaSpaceOverrideMode, AREA_SPACE_OVERRIDE_DISABLED) C(AreaSpaceOverrideMode, AREA_SPACE_OVERRIDE_COMBINE) C(AreaSpaceOverrideMode, AREA_SPACE_OVERRIDE_COMBINE_REPLACE)
	C(AreaSpaceOverrideMode, AREA_SPACE_OVERRIDE_REPLACE) C(AreaSpaceOverrideMode, AREA_SPACE_OVERRIDE_REPLACE_COMBINE)
	C(BodyMode, BODY_MODE_STATIC) C(BodyMode, BODY_MODE_KINEMATIC) C(BodyMode, BODY_MODE_DYNAMIC) C(BodyMode, BODY_MODE_DYNAMIC_LINEAR)
	C(BodyParameter, BODY_PARAM_BOUNCE) C(BodyParameter, BODY_PARAM_FRICTION) C(BodyParameter, BODY_PARAM_MASS) C(BodyParameter, BODY_PARAM_INERTIA) C(BodyParameter, BODY_PARAM_CENTER_OF_MASS)
	C(BodyParameter, BODY_PARAM_GRAVITY_SCALE) C(BodyParameter, BODY_PARAM_LINEAR_DAMP_MODE) C(BodyParameter, BODY_PARAM_ANGULAR_DAMP_MODE) C(BodyParameter, BODY_PARAM_LINEAR_DAMP)
	C(BodyParameter, BODY_PARAM_ANGULAR_DAMP) C(BodyParameter, BODY_PARAM_MAX)
	C(BodyDampMode, BODY_DAMP_MODE_COMBINE) C(BodyDampMode, BODY_DAMP_MODE_REPLACE)
	C(BodyState, BODY_STATE_TRANSFORM) C(BodyState, BODY_STATE_LINEAR_VELOCITY) C(BodyState, BODY_STATE_ANGULAR_VELOCITY) C(BodyState, BODY_STATE_SLEEPING) C(BodyState, BODY_STATE_CAN_SLEEP)
	C(AreaBodyStatus, AREA_BODY_ADDED) C(AreaBodyStatus, AREA_BODY_REMOVED)
	C(ProcessInfo, INFO_ACTIVE_OBJECTS) C(ProcessInfo, INFO_COLLISION_PAIRS) C(ProcessInfo, INFO_ISLAND_COUNT)
	C(SpaceParameter, SPACE_PARAM_CONTACT_RECYCLE_RADIUS) C(SpaceParameter, SPACE_PARAM_CONTACT_MAX_SEPARATION) C(SpaceParameter, SPACE_PARAM_CONTACT_MAX_ALLOWED_PENETRATION)
	C(SpaceParameter, SPACE_PARAM_CONTACT_DEFAULT_BIAS) C(SpaceParameter, SPACE_PARAM_BODY_LINEAR_VELOCITY_SLEEP_THRESHOLD) C(SpaceParameter, SPACE_PARAM_BODY_ANGULAR_VELOCITY_SLEEP_THRESHOLD)
	C(SpaceParameter, SPACE_PARAM_BODY_TIME_TO_SLEEP) C(SpaceParameter, SPACE_PARAM_SOLVER_ITERATIONS)
	C(BodyAxis, BODY_AXIS_LINEAR_X) C(BodyAxis, BODY_AXIS_LINEAR_Y) C(BodyAxis, BODY_AXIS_LINEAR_Z) C(BodyAxis, BODY_AXIS_ANGULAR_X) C(BodyAxis, BODY_AXIS_ANGULAR_Y) C(BodyAxis, BODY_AXIS_ANGULAR_Z)
#undef C
};

#define PHYS_3D_BINDING(...) PHYS_BINDING(PhysicsServer3D, __VA_ARGS__)

void PhysicsServer3D::_bind_methods() {
	static const PhysicsBinding bindings[] = { PHYSICS_SERVER_3D_OPERATIONS(PHYS_3D_BINDING) };
	physics_bind_table(bindings, int(std::size(bindings)), physics_server_3d_constants, int(std::size(physics_server_3d_constants)), "PhysicsServer3D");
}


static Dictionary shape_result_dictionary(const PhysicsDirectSpaceState3D::ShapeResult &p_result) {
	Dictionary entry;
	entry["rid"] = p_result.rid;
	entry["collider_id"] = p_result.collider_id;
	entry["collider"] = p_result.collider;
	entry["shape"] = p_result.shape;
	return entry;
}

Dictionary PhysicsDirectSpaceState3D::_intersect_ray(const Ref<PhysicsRayQueryParameters3D> &p_ray_query) {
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

Array PhysicsDirectSpaceState3D::_intersect_point(const Ref<PhysicsPointQueryParameters3D> &p_point_query, int p_max_results) {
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

Array PhysicsDirectSpaceState3D::_intersect_shape(const Ref<PhysicsShapeQueryParameters3D> &p_shape_query, int p_max_results) {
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

Array PhysicsDirectSpaceState3D::_cast_motion(const Ref<PhysicsShapeQueryParameters3D> &p_shape_query) {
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

Array PhysicsDirectSpaceState3D::_collide_shape(const Ref<PhysicsShapeQueryParameters3D> &p_shape_query, int p_max_results) {
	ERR_FAIL_COND_V(!p_shape_query.is_valid(), Array());
	ERR_FAIL_COND_V_MSG(p_max_results > PHYSICS_MAX_QUERY_RESULTS, Array(), vformat("At most %d results can be asked for.", PHYSICS_MAX_QUERY_RESULTS));
	// Two points per contact; the size is worked out in 64 bits so that no count wraps.
	Vector<Vector3> points;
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

Dictionary PhysicsDirectSpaceState3D::_get_rest_info(const Ref<PhysicsShapeQueryParameters3D> &p_shape_query) {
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

void PhysicsDirectSpaceState3D::_bind_methods() {
	ClassDB::bind_method(D_METHOD("intersect_point", "parameters", "max_results"), &PhysicsDirectSpaceState3D::_intersect_point, DEFVAL(32));
	ClassDB::bind_method(D_METHOD("intersect_ray", "parameters"), &PhysicsDirectSpaceState3D::_intersect_ray);
	ClassDB::bind_method(D_METHOD("intersect_shape", "parameters", "max_results"), &PhysicsDirectSpaceState3D::_intersect_shape, DEFVAL(32));
	ClassDB::bind_method(D_METHOD("cast_motion", "parameters"), &PhysicsDirectSpaceState3D::_cast_motion);
	ClassDB::bind_method(D_METHOD("collide_shape", "parameters", "max_results"), &PhysicsDirectSpaceState3D::_collide_shape, DEFVAL(32));
	ClassDB::bind_method(D_METHOD("get_rest_info", "parameters"), &PhysicsDirectSpaceState3D::_get_rest_info);
}

Object *PhysicsDirectBodyState3D::get_contact_collider_object(int p_contact_idx) const {
	return ObjectDB::get_instance(get_contact_collider_id(p_contact_idx));
}

void PhysicsDirectBodyState3D::integrate_forces() {
	const float step = get_step();
	Vector3 linear_velocity = get_linear_velocity();
	linear_velocity += get_total_gravity() * step;
	Vector3 angular_velocity = get_angular_velocity();
	const float linear_damp = MAX(1.0f - step * get_total_linear_damp(), 0.0f);
	linear_velocity *= linear_damp;
	const float angular_damp = MAX(1.0f - step * get_total_angular_damp(), 0.0f);
	angular_velocity *= angular_damp;
	set_linear_velocity(linear_velocity);
	set_angular_velocity(angular_velocity);
}

#define BODY_STATE_3D_BINDING(...) PHYS_BINDING(PhysicsDirectBodyState3D, __VA_ARGS__)

void PhysicsDirectBodyState3D::_bind_methods() {
	static const PhysicsBinding bindings[] = { PHYSICS_DIRECT_BODY_STATE_3D_OPERATIONS(BODY_STATE_3D_BINDING) };
	physics_bind_table(bindings, int(std::size(bindings)), nullptr, 0, "PhysicsDirectBodyState3D");
	const StringName klass = get_class_static();
	ClassDB::add_property(klass, PropertyInfo(Variant::FLOAT, "step"), "", "get_step");
	ClassDB::add_property(klass, PropertyInfo(Variant::FLOAT, "inverse_mass"), "", "get_inverse_mass");
	ClassDB::add_property(klass, PropertyInfo(Variant::FLOAT, "total_angular_damp"), "", "get_total_angular_damp");
	ClassDB::add_property(klass, PropertyInfo(Variant::FLOAT, "total_linear_damp"), "", "get_total_linear_damp");
	ClassDB::add_property(klass, PropertyInfo(Variant::VECTOR3, "inverse_inertia"), "", "get_inverse_inertia");
	ClassDB::add_property(klass, PropertyInfo(Variant::VECTOR3, "total_gravity"), "", "get_total_gravity");
	ClassDB::add_property(klass, PropertyInfo(Variant::VECTOR3, "center_of_mass"), "", "get_center_of_mass");
	ClassDB::add_property(klass, PropertyInfo(Variant::VECTOR3, "center_of_mass_local"), "", "get_center_of_mass_local");
	ClassDB::add_property(klass, PropertyInfo(Variant::BASIS, "principal_inertia_axes"), "", "get_principal_inertia_axes");
	ClassDB::add_property(klass, PropertyInfo(Variant::VECTOR3, "angular_velocity"), "set_angular_velocity", "get_angular_velocity");
	ClassDB::add_property(klass, PropertyInfo(Variant::VECTOR3, "linear_velocity"), "set_linear_velocity", "get_linear_velocity");
	ClassDB::add_property(klass, PropertyInfo(Variant::BOOL, "sleeping"), "set_sleep_state", "is_sleeping");
	ClassDB::add_property(klass, PropertyInfo(Variant::TRANSFORM3D, "transform"), "set_transform", "get_transform");
}

void PhysicsRayQueryParameters3D::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_from", "from"), &PhysicsRayQueryParameters3D::set_from);
	ClassDB::bind_method(D_METHOD("get_from"), &PhysicsRayQueryParameters3D::get_from);
	ClassDB::bind_method(D_METHOD("set_to", "to"), &PhysicsRayQueryParameters3D::set_to);
	ClassDB::bind_method(D_METHOD("get_to"), &PhysicsRayQueryParameters3D::get_to);
	ClassDB::bind_method(D_METHOD("set_collision_mask", "collision_mask"), &PhysicsRayQueryParameters3D::set_collision_mask);
	ClassDB::bind_method(D_METHOD("get_collision_mask"), &PhysicsRayQueryParameters3D::get_collision_mask);
	ClassDB::bind_method(D_METHOD("set_exclude", "exclude"), &PhysicsRayQueryParameters3D::set_exclude);
	ClassDB::bind_method(D_METHOD("get_exclude"), &PhysicsRayQueryParameters3D::get_exclude);
	ClassDB::bind_method(D_METHOD("set_collide_with_bodies", "enable"), &PhysicsRayQueryParameters3D::set_collide_with_bodies);
	ClassDB::bind_method(D_METHOD("is_collide_with_bodies_enabled"), &PhysicsRayQueryParameters3D::is_collide_with_bodies_enabled);
	ClassDB::bind_method(D_METHOD("set_collide_with_areas", "enable"), &PhysicsRayQueryParameters3D::set_collide_with_areas);
	ClassDB::bind_method(D_METHOD("is_collide_with_areas_enabled"), &PhysicsRayQueryParameters3D::is_collide_with_areas_enabled);
	ClassDB::bind_method(D_METHOD("set_hit_from_inside", "enable"), &PhysicsRayQueryParameters3D::set_hit_from_inside);
	ClassDB::bind_method(D_METHOD("is_hit_from_inside_enabled"), &PhysicsRayQueryParameters3D::is_hit_from_inside_enabled);
	ClassDB::bind_method(D_METHOD("set_hit_back_faces", "enable"), &PhysicsRayQueryParameters3D::set_hit_back_faces);
	ClassDB::bind_method(D_METHOD("is_hit_back_faces_enabled"), &PhysicsRayQueryParameters3D::is_hit_back_faces_enabled);
	const StringName klass = get_class_static();
	ClassDB::add_property(klass, PropertyInfo(Variant::VECTOR3, "from"), "set_from", "get_from");
	ClassDB::add_property(klass, PropertyInfo(Variant::VECTOR3, "to"), "set_to", "get_to");
	ClassDB::add_property(klass, PropertyInfo(Variant::INT, "collision_mask", PROPERTY_HINT_LAYERS_3D_PHYSICS), "set_collision_mask", "get_collision_mask");
	ClassDB::add_property(klass, PropertyInfo(Variant::ARRAY, "exclude", PROPERTY_HINT_ARRAY_TYPE, "RID"), "set_exclude", "get_exclude");
	ClassDB::add_property(klass, PropertyInfo(Variant::BOOL, "collide_with_bodies"), "set_collide_with_bodies", "is_collide_with_bodies_enabled");
	ClassDB::add_property(klass, PropertyInfo(Variant::BOOL, "collide_with_areas"), "set_collide_with_areas", "is_collide_with_areas_enabled");
	ClassDB::add_property(klass, PropertyInfo(Variant::BOOL, "hit_from_inside"), "set_hit_from_inside", "is_hit_from_inside_enabled");
	ClassDB::add_property(klass, PropertyInfo(Variant::BOOL, "hit_back_faces"), "set_hit_back_faces", "is_hit_back_faces_enabled");
}

void PhysicsPointQueryParameters3D::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_position", "position"), &PhysicsPointQueryParameters3D::set_position);
	ClassDB::bind_method(D_METHOD("get_position"), &PhysicsPointQueryParameters3D::get_position);
	ClassDB::bind_method(D_METHOD("set_collision_mask", "collision_mask"), &PhysicsPointQueryParameters3D::set_collision_mask);
	ClassDB::bind_method(D_METHOD("get_collision_mask"), &PhysicsPointQueryParameters3D::get_collision_mask);
	ClassDB::bind_method(D_METHOD("set_exclude", "exclude"), &PhysicsPointQueryParameters3D::set_exclude);
	ClassDB::bind_method(D_METHOD("get_exclude"), &PhysicsPointQueryParameters3D::get_exclude);
	ClassDB::bind_method(D_METHOD("set_collide_with_bodies", "enable"), &PhysicsPointQueryParameters3D::set_collide_with_bodies);
	ClassDB::bind_method(D_METHOD("is_collide_with_bodies_enabled"), &PhysicsPointQueryParameters3D::is_collide_with_bodies_enabled);
	ClassDB::bind_method(D_METHOD("set_collide_with_areas", "enable"), &PhysicsPointQueryParameters3D::set_collide_with_areas);
	ClassDB::bind_method(D_METHOD("is_collide_with_areas_enabled"), &PhysicsPointQueryParameters3D::is_collide_with_areas_enabled);
	const StringName klass = get_class_static();
	ClassDB::add_property(klass, PropertyInfo(Variant::VECTOR3, "position"), "set_position", "get_position");
	ClassDB::add_property(klass, PropertyInfo(Variant::INT, "collision_mask", PROPERTY_HINT_LAYERS_3D_PHYSICS), "set_collision_mask", "get_collision_mask");
	ClassDB::add_property(klass, PropertyInfo(Variant::ARRAY, "exclude", PROPERTY_HINT_ARRAY_TYPE, "RID"), "set_exclude", "get_exclude");
	ClassDB::add_property(klass, PropertyInfo(Variant::BOOL, "collide_with_bodies"), "set_collide_with_bodies", "is_collide_with_bodies_enabled");
	ClassDB::add_property(klass, PropertyInfo(Variant::BOOL, "collide_with_areas"), "set_collide_with_areas", "is_collide_with_areas_enabled");
}

void PhysicsShapeQueryParameters3D::set_shape(const Ref<Resource> &p_shape_ref) {
	ERR_FAIL_COND(p_shape_ref.is_null());
	if (shape != p_shape_ref) {
		shape = p_shape_ref;
	}
	arguments.shape_rid = p_shape_ref->get_rid();
}

void PhysicsShapeQueryParameters3D::set_shape_rid(const RID &p_shape) {
	if (arguments.shape_rid == p_shape) {
		return;
	}
	shape = Ref<Resource>();
	arguments.shape_rid = p_shape;
}

void PhysicsShapeQueryParameters3D::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_shape", "shape"), &PhysicsShapeQueryParameters3D::set_shape);
	ClassDB::bind_method(D_METHOD("get_shape"), &PhysicsShapeQueryParameters3D::get_shape);
	ClassDB::bind_method(D_METHOD("set_shape_rid", "shape"), &PhysicsShapeQueryParameters3D::set_shape_rid);
	ClassDB::bind_method(D_METHOD("get_shape_rid"), &PhysicsShapeQueryParameters3D::get_shape_rid);
	ClassDB::bind_method(D_METHOD("set_transform", "transform"), &PhysicsShapeQueryParameters3D::set_transform);
	ClassDB::bind_method(D_METHOD("get_transform"), &PhysicsShapeQueryParameters3D::get_transform);
	ClassDB::bind_method(D_METHOD("set_motion", "motion"), &PhysicsShapeQueryParameters3D::set_motion);
	ClassDB::bind_method(D_METHOD("get_motion"), &PhysicsShapeQueryParameters3D::get_motion);
	ClassDB::bind_method(D_METHOD("set_margin", "margin"), &PhysicsShapeQueryParameters3D::set_margin);
	ClassDB::bind_method(D_METHOD("get_margin"), &PhysicsShapeQueryParameters3D::get_margin);
	ClassDB::bind_method(D_METHOD("set_collision_mask", "collision_mask"), &PhysicsShapeQueryParameters3D::set_collision_mask);
	ClassDB::bind_method(D_METHOD("get_collision_mask"), &PhysicsShapeQueryParameters3D::get_collision_mask);
	ClassDB::bind_method(D_METHOD("set_exclude", "exclude"), &PhysicsShapeQueryParameters3D::set_exclude);
	ClassDB::bind_method(D_METHOD("get_exclude"), &PhysicsShapeQueryParameters3D::get_exclude);
	ClassDB::bind_method(D_METHOD("set_collide_with_bodies", "enable"), &PhysicsShapeQueryParameters3D::set_collide_with_bodies);
	ClassDB::bind_method(D_METHOD("is_collide_with_bodies_enabled"), &PhysicsShapeQueryParameters3D::is_collide_with_bodies_enabled);
	ClassDB::bind_method(D_METHOD("set_collide_with_areas", "enable"), &PhysicsShapeQueryParameters3D::set_collide_with_areas);
	ClassDB::bind_method(D_METHOD("is_collide_with_areas_enabled"), &PhysicsShapeQueryParameters3D::is_collide_with_areas_enabled);
	const StringName klass = get_class_static();
	ClassDB::add_property(klass, PropertyInfo(Variant::INT, "collision_mask", PROPERTY_HINT_LAYERS_3D_PHYSICS), "set_collision_mask", "get_collision_mask");
	ClassDB::add_property(klass, PropertyInfo(Variant::ARRAY, "exclude", PROPERTY_HINT_ARRAY_TYPE, "RID"), "set_exclude", "get_exclude");
	ClassDB::add_property(klass, PropertyInfo(Variant::FLOAT, "margin", PROPERTY_HINT_RANGE, "0,100,0.01"), "set_margin", "get_margin");
	ClassDB::add_property(klass, PropertyInfo(Variant::VECTOR3, "motion"), "set_motion", "get_motion");
	ClassDB::add_property(klass, PropertyInfo(Variant::OBJECT, "shape", PROPERTY_HINT_RESOURCE_TYPE, "Shape3D"), "set_shape", "get_shape");
	ClassDB::add_property(klass, PropertyInfo(Variant::RID, "shape_rid"), "set_shape_rid", "get_shape_rid");
	ClassDB::add_property(klass, PropertyInfo(Variant::TRANSFORM3D, "transform"), "set_transform", "get_transform");
	ClassDB::add_property(klass, PropertyInfo(Variant::BOOL, "collide_with_bodies"), "set_collide_with_bodies", "is_collide_with_bodies_enabled");
	ClassDB::add_property(klass, PropertyInfo(Variant::BOOL, "collide_with_areas"), "set_collide_with_areas", "is_collide_with_areas_enabled");
}

Array PhysicsTestMotionParameters3D::get_exclude_objects() const {
	Array list;
	for (const ObjectID &id : parameters.exclude_objects) {
		list.push_back(int64_t(uint64_t(id)));
	}
	return list;
}

void PhysicsTestMotionParameters3D::set_exclude_objects(const Array &p_exclude_list) {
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

void PhysicsTestMotionParameters3D::_bind_methods() {
	ClassDB::bind_method(D_METHOD("get_from"), &PhysicsTestMotionParameters3D::get_from);
	ClassDB::bind_method(D_METHOD("set_from", "from"), &PhysicsTestMotionParameters3D::set_from);
	ClassDB::bind_method(D_METHOD("get_motion"), &PhysicsTestMotionParameters3D::get_motion);
	ClassDB::bind_method(D_METHOD("set_motion", "motion"), &PhysicsTestMotionParameters3D::set_motion);
	ClassDB::bind_method(D_METHOD("get_margin"), &PhysicsTestMotionParameters3D::get_margin);
	ClassDB::bind_method(D_METHOD("set_margin", "margin"), &PhysicsTestMotionParameters3D::set_margin);
	ClassDB::bind_method(D_METHOD("get_max_collisions"), &PhysicsTestMotionParameters3D::get_max_collisions);
	ClassDB::bind_method(D_METHOD("set_max_collisions", "max_collisions"), &PhysicsTestMotionParameters3D::set_max_collisions);
	ClassDB::bind_method(D_METHOD("is_collide_separation_ray_enabled"), &PhysicsTestMotionParameters3D::is_collide_separation_ray_enabled);
	ClassDB::bind_method(D_METHOD("set_collide_separation_ray_enabled", "enabled"), &PhysicsTestMotionParameters3D::set_collide_separation_ray_enabled);
	ClassDB::bind_method(D_METHOD("get_exclude_bodies"), &PhysicsTestMotionParameters3D::get_exclude_bodies);
	ClassDB::bind_method(D_METHOD("set_exclude_bodies", "exclude_list"), &PhysicsTestMotionParameters3D::set_exclude_bodies);
	ClassDB::bind_method(D_METHOD("get_exclude_objects"), &PhysicsTestMotionParameters3D::get_exclude_objects);
	ClassDB::bind_method(D_METHOD("set_exclude_objects", "exclude_list"), &PhysicsTestMotionParameters3D::set_exclude_objects);
	ClassDB::bind_method(D_METHOD("is_recovery_as_collision_enabled"), &PhysicsTestMotionParameters3D::is_recovery_as_collision_enabled);
	ClassDB::bind_method(D_METHOD("set_recovery_as_collision_enabled", "enabled"), &PhysicsTestMotionParameters3D::set_recovery_as_collision_enabled);
	const StringName klass = get_class_static();
	ClassDB::add_property(klass, PropertyInfo(Variant::TRANSFORM3D, "from"), "set_from", "get_from");
	ClassDB::add_property(klass, PropertyInfo(Variant::VECTOR3, "motion"), "set_motion", "get_motion");
	ClassDB::add_property(klass, PropertyInfo(Variant::FLOAT, "margin"), "set_margin", "get_margin");
	ClassDB::add_property(klass, PropertyInfo(Variant::INT, "max_collisions"), "set_max_collisions", "get_max_collisions");
	ClassDB::add_property(klass, PropertyInfo(Variant::BOOL, "collide_separation_ray"), "set_collide_separation_ray_enabled", "is_collide_separation_ray_enabled");
	ClassDB::add_property(klass, PropertyInfo(Variant::ARRAY, "exclude_bodies", PROPERTY_HINT_ARRAY_TYPE, "RID"), "set_exclude_bodies", "get_exclude_bodies");
	ClassDB::add_property(klass, PropertyInfo(Variant::ARRAY, "exclude_objects"), "set_exclude_objects", "get_exclude_objects");
	ClassDB::add_property(klass, PropertyInfo(Variant::BOOL, "recovery_as_collision"), "set_recovery_as_collision_enabled", "is_recovery_as_collision_enabled");
}

#define MOTION_COLLISION_GETTER(m_type, m_getter, m_field, m_bad)                       \
	m_type PhysicsTestMotionResult3D::m_getter(int p_collision_index) const {            \
		ERR_FAIL_INDEX_V(p_collision_index, result.collision_count, m_bad);              \
		return result.collisions[p_collision_index].m_field;                             \
	}
MOTION_COLLISION_GETTER(Vector3, get_collision_point, position, Vector3())
MOTION_COLLISION_GETTER(Vector3, get_collision_normal, normal, Vector3())
MOTION_COLLISION_GETTER(Vector3, get_collider_velocity, collider_velocity, Vector3())
MOTION_COLLISION_GETTER(ObjectID, get_collider_id, collider_id, ObjectID())
MOTION_COLLISION_GETTER(RID, get_collider_rid, collider, RID())
MOTION_COLLISION_GETTER(int, get_collider_shape, collider_shape, 0)
MOTION_COLLISION_GETTER(int, get_collision_local_shape, local_shape, 0)
MOTION_COLLISION_GETTER(float, get_collision_depth, depth, 0.0f)
#undef MOTION_COLLISION_GETTER

Object *PhysicsTestMotionResult3D::get_collider(int p_collision_index) const {
	ERR_FAIL_INDEX_V(p_collision_index, result.collision_count, nullptr);
	return ObjectDB::get_instance(result.collisions[p_collision_index].collider_id);
}

void PhysicsTestMotionResult3D::_bind_methods() {
	ClassDB::bind_method(D_METHOD("get_travel"), &PhysicsTestMotionResult3D::get_travel);
	ClassDB::bind_method(D_METHOD("get_remainder"), &PhysicsTestMotionResult3D::get_remainder);
	ClassDB::bind_method(D_METHOD("get_collision_safe_fraction"), &PhysicsTestMotionResult3D::get_collision_safe_fraction);
	ClassDB::bind_method(D_METHOD("get_collision_unsafe_fraction"), &PhysicsTestMotionResult3D::get_collision_unsafe_fraction);
	ClassDB::bind_method(D_METHOD("get_collision_count"), &PhysicsTestMotionResult3D::get_collision_count);
	ClassDB::bind_method(D_METHOD("get_collision_point", "collision_index"), &PhysicsTestMotionResult3D::get_collision_point, DEFVAL(0));
	ClassDB::bind_method(D_METHOD("get_collision_normal", "collision_index"), &PhysicsTestMotionResult3D::get_collision_normal, DEFVAL(0));
	ClassDB::bind_method(D_METHOD("get_collider_velocity", "collision_index"), &PhysicsTestMotionResult3D::get_collider_velocity, DEFVAL(0));
	ClassDB::bind_method(D_METHOD("get_collider_id", "collision_index"), &PhysicsTestMotionResult3D::get_collider_id, DEFVAL(0));
	ClassDB::bind_method(D_METHOD("get_collider_rid", "collision_index"), &PhysicsTestMotionResult3D::get_collider_rid, DEFVAL(0));
	ClassDB::bind_method(D_METHOD("get_collider", "collision_index"), &PhysicsTestMotionResult3D::get_collider, DEFVAL(0));
	ClassDB::bind_method(D_METHOD("get_collider_shape", "collision_index"), &PhysicsTestMotionResult3D::get_collider_shape, DEFVAL(0));
	ClassDB::bind_method(D_METHOD("get_collision_local_shape", "collision_index"), &PhysicsTestMotionResult3D::get_collision_local_shape, DEFVAL(0));
	ClassDB::bind_method(D_METHOD("get_collision_depth", "collision_index"), &PhysicsTestMotionResult3D::get_collision_depth, DEFVAL(0));
}

void PhysicsServer3DRenderingServerHandler::_bind_methods() {
	QZVIRTUAL_BIND(_set_vertex, false, "vertex_id", "vertices");
	QZVIRTUAL_BIND(_set_normal, false, "vertex_id", "normals");
	QZVIRTUAL_BIND(_set_aabb, false, "aabb");
}
