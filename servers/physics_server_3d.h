#pragma once

// The 3D physics server interface. Shapes, spaces, areas, bodies, soft bodies and joints live in
// the active implementation and are addressed by RID; everything else reaches them through the
// operations below. The table PHYSICS_SERVER_3D_OPERATIONS is the only list of them (see
// physics_server_table.h for its columns): the declarations here, the script bindings, the
// thread wrapper and the tests' fake are expanded from it.

#include "core/object/class_db.h"
#include "core/object/ref_counted.h"
#include "core/templates/hash_set.h"
#include "core/templates/list.h"
#include "core/templates/rid.h"
#include "core/math/aabb.h"
#include "core/math/transform_3d.h"
#include "core/io/resource.h"
#include "core/variant/array.h"
#include "core/variant/callable.h"
#include "core/variant/dictionary.h"
#include "core/object/script_virtual.h"
#include "servers/physics_server_table.h"

class PhysicsDirectBodyState3D;
class PhysicsDirectSpaceState3D;
class PhysicsServer3DRenderingServerHandler;
class PhysicsTestMotionParameters3D;
class PhysicsTestMotionResult3D;
class PhysicsPointQueryParameters3D;
class PhysicsRayQueryParameters3D;
class PhysicsShapeQueryParameters3D;

class PhysicsServer3D : public Object {
	QZCLASS(PhysicsServer3D, Object);

	static PhysicsServer3D *singleton;

protected:
	static void _bind_methods();

public:
	static PhysicsServer3D *get_singleton() { return singleton; }

	enum ShapeType {
		SHAPE_WORLD_BOUNDARY,
		SHAPE_SEPARATION_RAY,
		SHAPE_SPHERE,
		SHAPE_BOX,
		SHAPE_CAPSULE,
		SHAPE_CYLINDER,
		SHAPE_CONVEX_POLYGON,
		SHAPE_CONCAVE_POLYGON,
		SHAPE_HEIGHTMAP,
		SHAPE_SOFT_BODY,
		SHAPE_CUSTOM,
	};

	enum SpaceParameter {
		SPACE_PARAM_CONTACT_RECYCLE_RADIUS,
		SPACE_PARAM_CONTACT_MAX_SEPARATION,
		SPACE_PARAM_CONTACT_MAX_ALLOWED_PENETRATION,
		SPACE_PARAM_CONTACT_DEFAULT_BIAS,
		SPACE_PARAM_BODY_LINEAR_VELOCITY_SLEEP_THRESHOLD,
		SPACE_PARAM_BODY_ANGULAR_VELOCITY_SLEEP_THRESHOLD,
		SPACE_PARAM_BODY_TIME_TO_SLEEP,
		SPACE_PARAM_SOLVER_ITERATIONS,
	};

	enum AreaParameter {
		AREA_PARAM_GRAVITY_OVERRIDE_MODE,
		AREA_PARAM_GRAVITY,
		AREA_PARAM_GRAVITY_VECTOR,
		AREA_PARAM_GRAVITY_IS_POINT,
		AREA_PARAM_GRAVITY_DISTANCE_SCALE,
		AREA_PARAM_GRAVITY_POINT_ATTENUATION,
		AREA_PARAM_LINEAR_DAMP_OVERRIDE_MODE,
		AREA_PARAM_LINEAR_DAMP,
		AREA_PARAM_ANGULAR_DAMP_OVERRIDE_MODE,
		AREA_PARAM_ANGULAR_DAMP,
		AREA_PARAM_PRIORITY,
		AREA_PARAM_WIND_FORCE_MAGNITUDE,
		AREA_PARAM_WIND_SOURCE,
		AREA_PARAM_WIND_DIRECTION,
		AREA_PARAM_WIND_ATTENUATION_FACTOR,
	};

	enum AreaSpaceOverrideMode {
		AREA_SPACE_OVERRIDE_DISABLED,
		AREA_SPACE_OVERRIDE_COMBINE,
		AREA_SPACE_OVERRIDE_COMBINE_REPLACE,
		AREA_SPACE_OVERRIDE_REPLACE,
		AREA_SPACE_OVERRIDE_REPLACE_COMBINE,
	};

	enum BodyMode {
		BODY_MODE_STATIC,
		BODY_MODE_KINEMATIC,
		BODY_MODE_DYNAMIC,
		BODY_MODE_DYNAMIC_LINEAR,
	};

	enum BodyParameter {
		BODY_PARAM_BOUNCE,
		BODY_PARAM_FRICTION,
		BODY_PARAM_MASS,
		BODY_PARAM_INERTIA,
		BODY_PARAM_CENTER_OF_MASS,
		BODY_PARAM_GRAVITY_SCALE,
		BODY_PARAM_LINEAR_DAMP_MODE,
		BODY_PARAM_ANGULAR_DAMP_MODE,
		BODY_PARAM_LINEAR_DAMP,
		BODY_PARAM_ANGULAR_DAMP,
		BODY_PARAM_MAX,
	};

	enum BodyDampMode {
		BODY_DAMP_MODE_COMBINE,
		BODY_DAMP_MODE_REPLACE,
	};

	enum BodyState {
		BODY_STATE_TRANSFORM,
		BODY_STATE_LINEAR_VELOCITY,
		BODY_STATE_ANGULAR_VELOCITY,
		BODY_STATE_SLEEPING,
		BODY_STATE_CAN_SLEEP,
	};

	enum AreaBodyStatus {
		AREA_BODY_ADDED,
		AREA_BODY_REMOVED,
	};

	enum ProcessInfo {
		INFO_ACTIVE_OBJECTS,
		INFO_COLLISION_PAIRS,
		INFO_ISLAND_COUNT,
	};

	// Single bits, so that a set of locked axes fits one integer.
	enum BodyAxis {
		BODY_AXIS_LINEAR_X = 1 << 0,
		BODY_AXIS_LINEAR_Y = 1 << 1,
		BODY_AXIS_LINEAR_Z = 1 << 2,
		BODY_AXIS_ANGULAR_X = 1 << 3,
		BODY_AXIS_ANGULAR_Y = 1 << 4,
		BODY_AXIS_ANGULAR_Z = 1 << 5,
	};

	enum JointType {
		JOINT_TYPE_PIN,
		JOINT_TYPE_HINGE,
		JOINT_TYPE_SLIDER,
		JOINT_TYPE_CONE_TWIST,
		JOINT_TYPE_6DOF,
		JOINT_TYPE_MAX,
	};

	enum PinJointParam {
		PIN_JOINT_BIAS,
		PIN_JOINT_DAMPING,
		PIN_JOINT_IMPULSE_CLAMP,
	};

	enum HingeJointParam {
		HINGE_JOINT_BIAS,
		HINGE_JOINT_LIMIT_UPPER,
		HINGE_JOINT_LIMIT_LOWER,
		HINGE_JOINT_LIMIT_BIAS,
		HINGE_JOINT_LIMIT_SOFTNESS,
		HINGE_JOINT_LIMIT_RELAXATION,
		HINGE_JOINT_MOTOR_TARGET_VELOCITY,
		HINGE_JOINT_MOTOR_MAX_IMPULSE,
	};

	enum HingeJointFlag {
		HINGE_JOINT_FLAG_USE_LIMIT,
		HINGE_JOINT_FLAG_ENABLE_MOTOR,
	};

	enum SliderJointParam {
		SLIDER_JOINT_LINEAR_LIMIT_UPPER,
		SLIDER_JOINT_LINEAR_LIMIT_LOWER,
		SLIDER_JOINT_LINEAR_LIMIT_SOFTNESS,
		SLIDER_JOINT_LINEAR_LIMIT_RESTITUTION,
		SLIDER_JOINT_LINEAR_LIMIT_DAMPING,
		SLIDER_JOINT_LINEAR_MOTION_SOFTNESS,
		SLIDER_JOINT_LINEAR_MOTION_RESTITUTION,
		SLIDER_JOINT_LINEAR_MOTION_DAMPING,
		SLIDER_JOINT_LINEAR_ORTHOGONAL_SOFTNESS,
		SLIDER_JOINT_LINEAR_ORTHOGONAL_RESTITUTION,
		SLIDER_JOINT_LINEAR_ORTHOGONAL_DAMPING,
		SLIDER_JOINT_ANGULAR_LIMIT_UPPER,
		SLIDER_JOINT_ANGULAR_LIMIT_LOWER,
		SLIDER_JOINT_ANGULAR_LIMIT_SOFTNESS,
		SLIDER_JOINT_ANGULAR_LIMIT_RESTITUTION,
		SLIDER_JOINT_ANGULAR_LIMIT_DAMPING,
		SLIDER_JOINT_ANGULAR_MOTION_SOFTNESS,
		SLIDER_JOINT_ANGULAR_MOTION_RESTITUTION,
		SLIDER_JOINT_ANGULAR_MOTION_DAMPING,
		SLIDER_JOINT_ANGULAR_ORTHOGONAL_SOFTNESS,
		SLIDER_JOINT_ANGULAR_ORTHOGONAL_RESTITUTION,
		SLIDER_JOINT_ANGULAR_ORTHOGONAL_DAMPING,
		SLIDER_JOINT_MAX,
	};

	enum ConeTwistJointParam {
		CONE_TWIST_JOINT_SWING_SPAN,
		CONE_TWIST_JOINT_TWIST_SPAN,
		CONE_TWIST_JOINT_BIAS,
		CONE_TWIST_JOINT_SOFTNESS,
		CONE_TWIST_JOINT_RELAXATION,
	};

	// The 6DOF joint node passes every value from 0 to 21 per axis; the spring values (7 to 9,
	// 19 to 21) are not offered to scripts.
	enum G6DOFJointAxisParam {
		G6DOF_JOINT_LINEAR_LOWER_LIMIT,
		G6DOF_JOINT_LINEAR_UPPER_LIMIT,
		G6DOF_JOINT_LINEAR_LIMIT_SOFTNESS,
		G6DOF_JOINT_LINEAR_RESTITUTION,
		G6DOF_JOINT_LINEAR_DAMPING,
		G6DOF_JOINT_LINEAR_MOTOR_TARGET_VELOCITY,
		G6DOF_JOINT_LINEAR_MOTOR_FORCE_LIMIT,
		G6DOF_JOINT_LINEAR_SPRING_STIFFNESS,
		G6DOF_JOINT_LINEAR_SPRING_DAMPING,
		G6DOF_JOINT_LINEAR_SPRING_EQUILIBRIUM_POINT,
		G6DOF_JOINT_ANGULAR_LOWER_LIMIT,
		G6DOF_JOINT_ANGULAR_UPPER_LIMIT,
		G6DOF_JOINT_ANGULAR_LIMIT_SOFTNESS,
		G6DOF_JOINT_ANGULAR_DAMPING,
		G6DOF_JOINT_ANGULAR_RESTITUTION,
		G6DOF_JOINT_ANGULAR_FORCE_LIMIT,
		G6DOF_JOINT_ANGULAR_ERP,
		G6DOF_JOINT_ANGULAR_MOTOR_TARGET_VELOCITY,
		G6DOF_JOINT_ANGULAR_MOTOR_FORCE_LIMIT,
		G6DOF_JOINT_ANGULAR_SPRING_STIFFNESS,
		G6DOF_JOINT_ANGULAR_SPRING_DAMPING,
		G6DOF_JOINT_ANGULAR_SPRING_EQUILIBRIUM_POINT,
		G6DOF_JOINT_MAX,
	};

	enum G6DOFJointAxisFlag {
		G6DOF_JOINT_FLAG_ENABLE_LINEAR_LIMIT,
		G6DOF_JOINT_FLAG_ENABLE_ANGULAR_LIMIT,
		G6DOF_JOINT_FLAG_ENABLE_ANGULAR_SPRING,
		G6DOF_JOINT_FLAG_ENABLE_LINEAR_SPRING,
		G6DOF_JOINT_FLAG_ENABLE_MOTOR,
		G6DOF_JOINT_FLAG_ENABLE_LINEAR_MOTOR,
		G6DOF_JOINT_FLAG_MAX,
	};

	// Called with its user pointer whenever the server has moved the body.
	typedef void (*BodyStateCallback)(void *p_instance, PhysicsDirectBodyState3D *p_state);

	// Input of a motion test; a PhysicsTestMotionParameters3D holds one.
	struct MotionParameters {
		Transform3D from;
		Vector3 motion;
		float margin = 0.001f;
		int max_collisions = 1;
		bool collide_separation_ray = false;
		HashSet<RID, PhysicsIdHasher> exclude_bodies;
		HashSet<ObjectID, PhysicsIdHasher> exclude_objects;
		bool recovery_as_collision = false;
	};

	struct MotionCollision {
		Vector3 position;
		Vector3 normal;
		Vector3 collider_velocity;
		float depth = 0.0f;
		int local_shape = 0;
		ObjectID collider_id;
		RID collider;
		int collider_shape = 0;
	};

	// Output of a motion test; a PhysicsTestMotionResult3D holds one. Only the first
	// collision_count entries of collisions are valid.
	struct MotionResult {
		static constexpr int MAX_COLLISIONS = 32;

		Vector3 travel;
		Vector3 remainder;
		float collision_safe_fraction = 0.0f;
		float collision_unsafe_fraction = 0.0f;
		MotionCollision collisions[MAX_COLLISIONS];
		int collision_count = 0;
	};

	PhysicsServer3D();
	~PhysicsServer3D() override;

#define PHYSICS_SERVER_3D_OPERATIONS(OP)                                                                                                                                                                          \
	OP(BASE, bool, _body_test_motion, , YES, 95, "body_test_motion", (, Variant()), (3, (RID, body), (const Ref<PhysicsTestMotionParameters3D> &, parameters), (const Ref<PhysicsTestMotionResult3D> &, result))) \
	/* Shapes. */                                                                                                                                                                                                 \
	OP(DIRECT, RID, world_boundary_shape_create, , YES, 1, "", (), (0))                                                                                                                                          \
	OP(DIRECT, RID, separation_ray_shape_create, , YES, 2, "", (), (0))                                                                                                                                          \
	OP(DIRECT, RID, sphere_shape_create, , YES, 3, "", (), (0))                                                                                                                                                  \
	OP(DIRECT, RID, box_shape_create, , YES, 4, "", (), (0))                                                                                                                                                     \
	OP(DIRECT, RID, capsule_shape_create, , YES, 5, "", (), (0))                                                                                                                                                 \
	OP(DIRECT, RID, cylinder_shape_create, , YES, 6, "", (), (0))                                                                                                                                                \
	OP(DIRECT, RID, convex_polygon_shape_create, , YES, 7, "", (), (0))                                                                                                                                          \
	OP(DIRECT, RID, concave_polygon_shape_create, , YES, 8, "", (), (0))                                                                                                                                         \
	OP(DIRECT, RID, heightmap_shape_create, , YES, 9, "", (), (0))                                                                                                                                               \
	OP(DIRECT, RID, custom_shape_create, , YES, 10, "", (), (0))                                                                                                                                                 \
	OP(QUEUE, void, shape_set_data, , YES, 11, "", (), (2, (RID, shape), (const Variant &, data)))                                                                                                              \
	OP(QUEUE, void, shape_set_custom_solver_bias, , NO, 0, "", (), (2, (RID, shape), (float, bias)))                                                                                                            \
	OP(RESULT, ShapeType, shape_get_type, const, YES, 12, "", (), (1, (RID, shape)))                                                                                                                            \
	OP(RESULT, Variant, shape_get_data, const, YES, 13, "", (), (1, (RID, shape)))                                                                                                                              \
	OP(QUEUE, void, shape_set_margin, , NO, 0, "", (), (2, (RID, shape), (float, margin)))                                                                                                                      \
	OP(RESULT, float, shape_get_margin, const, NO, 0, "", (), (1, (RID, shape)))                                                                                                                                \
	OP(RESULT, float, shape_get_custom_solver_bias, const, NO, 0, "", (), (1, (RID, shape)))                                                                                                                    \
	/* Spaces. */                                                                                                                                                                                                 \
	OP(DIRECT, RID, space_create, , YES, 14, "", (), (0))                                                                                                                                                        \
	OP(QUEUE, void, space_set_active, , YES, 15, "", (), (2, (RID, space), (bool, active)))                                                                                                                     \
	OP(RESULT, bool, space_is_active, const, YES, 16, "", (), (1, (RID, space)))                                                                                                                                \
	OP(QUEUE, void, space_set_param, , YES, 17, "", (), (3, (RID, space), (SpaceParameter, param), (float, value)))                                                                                             \
	OP(RESULT, float, space_get_param, const, YES, 18, "", (), (2, (RID, space), (SpaceParameter, param)))                                                                                                      \
	OP(MAIN, PhysicsDirectSpaceState3D *, space_get_direct_state, , YES, 19, "", (), (1, (RID, space)))                                                                                                         \
	OP(QUEUE, void, space_set_debug_contacts, , NO, 0, "", (), (2, (RID, space), (int, max_contacts)))                                                                                                          \
	OP(MAIN, Vector<Vector3>, space_get_contacts, const, NO, 0, "", (), (1, (RID, space)))                                                                                                                      \
	OP(MAIN, int, space_get_contact_count, const, NO, 0, "", (), (1, (RID, space)))                                                                                                                             \
	/* Areas. */                                                                                                                                                                                                  \
	OP(DIRECT, RID, area_create, , YES, 20, "", (), (0))                                                                                                                                                         \
	OP(QUEUE, void, area_set_space, , YES, 21, "", (), (2, (RID, area), (RID, space)))                                                                                                                          \
	OP(RESULT, RID, area_get_space, const, YES, 22, "", (), (1, (RID, area)))                                                                                                                                   \
	OP(QUEUE, void, area_add_shape, , YES, 23, "", (, Transform3D(), false), (4, (RID, area), (RID, shape), (const Transform3D &, transform), (bool, disabled)))                                                \
	OP(QUEUE, void, area_set_shape, , YES, 24, "", (), (3, (RID, area), (int, shape_idx), (RID, shape)))                                                                                                        \
	OP(QUEUE, void, area_set_shape_transform, , YES, 25, "", (), (3, (RID, area), (int, shape_idx), (const Transform3D &, transform)))                                                                          \
	OP(RESULT, int, area_get_shape_count, const, YES, 26, "", (), (1, (RID, area)))                                                                                                                             \
	OP(RESULT, RID, area_get_shape, const, YES, 27, "", (), (2, (RID, area), (int, shape_idx)))                                                                                                                 \
	OP(RESULT, Transform3D, area_get_shape_transform, const, YES, 28, "", (), (2, (RID, area), (int, shape_idx)))                                                                                               \
	OP(QUEUE, void, area_remove_shape, , YES, 29, "", (), (2, (RID, area), (int, shape_idx)))                                                                                                                   \
	OP(QUEUE, void, area_clear_shapes, , YES, 30, "", (), (1, (RID, area)))                                                                                                                                     \
	OP(QUEUE, void, area_set_shape_disabled, , YES, 31, "", (), (3, (RID, area), (int, shape_idx), (bool, disabled)))                                                                                           \
	OP(QUEUE, void, area_attach_object_instance_id, , YES, 32, "", (), (2, (RID, area), (ObjectID, id)))                                                                                                        \
	OP(RESULT, ObjectID, area_get_object_instance_id, const, YES, 33, "", (), (1, (RID, area)))                                                                                                                 \
	OP(QUEUE, void, area_set_param, , YES, 34, "", (), (3, (RID, area), (AreaParameter, param), (const Variant &, value)))                                                                                      \
	OP(QUEUE, void, area_set_transform, , YES, 35, "", (), (2, (RID, area), (const Transform3D &, transform)))                                                                                                  \
	OP(RESULT, Variant, area_get_param, const, YES, 36, "", (), (2, (RID, area), (AreaParameter, param)))                                                                                                       \
	OP(RESULT, Transform3D, area_get_transform, const, YES, 37, "", (), (1, (RID, area)))                                                                                                                       \
	OP(QUEUE, void, area_set_collision_mask, , YES, 38, "", (), (2, (RID, area), (uint32_t, mask)))                                                                                                             \
	OP(QUEUE, void, area_set_collision_layer, , YES, 39, "", (), (2, (RID, area), (uint32_t, layer)))                                                                                                           \
	OP(QUEUE, void, area_set_monitorable, , YES, 40, "", (), (2, (RID, area), (bool, monitorable)))                                                                                                             \
	OP(QUEUE, void, area_set_monitor_callback, , YES, 41, "", (), (2, (RID, area), (const Callable &, callback)))                                                                                               \
	OP(QUEUE, void, area_set_area_monitor_callback, , YES, 42, "", (), (2, (RID, area), (const Callable &, callback)))                                                                                          \
	OP(QUEUE, void, area_set_ray_pickable, , YES, 43, "", (), (2, (RID, area), (bool, enable)))                                                                                                                 \
	/* Bodies. */                                                                                                                                                                                                 \
	OP(DIRECT, RID, body_create, , YES, 44, "", (), (0))                                                                                                                                                         \
	OP(QUEUE, void, body_set_space, , YES, 45, "", (), (2, (RID, body), (RID, space)))                                                                                                                          \
	OP(RESULT, RID, body_get_space, const, YES, 46, "", (), (1, (RID, body)))                                                                                                                                   \
	OP(QUEUE, void, body_set_mode, , YES, 47, "", (), (2, (RID, body), (BodyMode, mode)))                                                                                                                       \
	OP(RESULT, BodyMode, body_get_mode, const, YES, 48, "", (), (1, (RID, body)))                                                                                                                               \
	OP(QUEUE, void, body_add_shape, , YES, 49, "", (, Transform3D(), false), (4, (RID, body), (RID, shape), (const Transform3D &, transform), (bool, disabled)))                                                \
	OP(QUEUE, void, body_set_shape, , YES, 50, "", (), (3, (RID, body), (int, shape_idx), (RID, shape)))                                                                                                        \
	OP(QUEUE, void, body_set_shape_transform, , YES, 51, "", (), (3, (RID, body), (int, shape_idx), (const Transform3D &, transform)))                                                                          \
	OP(RESULT, int, body_get_shape_count, const, YES, 52, "", (), (1, (RID, body)))                                                                                                                             \
	OP(RESULT, RID, body_get_shape, const, YES, 53, "", (), (2, (RID, body), (int, shape_idx)))                                                                                                                 \
	OP(RESULT, Transform3D, body_get_shape_transform, const, YES, 54, "", (), (2, (RID, body), (int, shape_idx)))                                                                                               \
	OP(QUEUE, void, body_remove_shape, , YES, 55, "", (), (2, (RID, body), (int, shape_idx)))                                                                                                                   \
	OP(QUEUE, void, body_clear_shapes, , YES, 56, "", (), (1, (RID, body)))                                                                                                                                     \
	OP(QUEUE, void, body_set_shape_disabled, , YES, 57, "", (), (3, (RID, body), (int, shape_idx), (bool, disabled)))                                                                                           \
	OP(QUEUE, void, body_attach_object_instance_id, , YES, 58, "", (), (2, (RID, body), (ObjectID, id)))                                                                                                        \
	OP(RESULT, ObjectID, body_get_object_instance_id, const, YES, 59, "", (), (1, (RID, body)))                                                                                                                 \
	OP(QUEUE, void, body_set_enable_continuous_collision_detection, , YES, 60, "", (), (2, (RID, body), (bool, enable)))                                                                                        \
	OP(RESULT, bool, body_is_continuous_collision_detection_enabled, const, YES, 61, "", (), (1, (RID, body)))                                                                                                  \
	OP(QUEUE, void, body_set_collision_layer, , YES, 62, "", (), (2, (RID, body), (uint32_t, layer)))                                                                                                           \
	OP(RESULT, uint32_t, body_get_collision_layer, const, YES, 63, "", (), (1, (RID, body)))                                                                                                                    \
	OP(QUEUE, void, body_set_collision_mask, , YES, 64, "", (), (2, (RID, body), (uint32_t, mask)))                                                                                                             \
	OP(RESULT, uint32_t, body_get_collision_mask, const, YES, 65, "", (), (1, (RID, body)))                                                                                                                     \
	OP(QUEUE, void, body_set_user_flags, , NO, 0, "", (), (2, (RID, body), (uint32_t, flags)))                                                                                                                  \
	OP(RESULT, uint32_t, body_get_user_flags, const, NO, 0, "", (), (1, (RID, body)))                                                                                                                           \
	OP(QUEUE, void, body_set_param, , YES, 66, "", (), (3, (RID, body), (BodyParameter, param), (const Variant &, value)))                                                                                      \
	OP(RESULT, Variant, body_get_param, const, YES, 67, "", (), (2, (RID, body), (BodyParameter, param)))                                                                                                       \
	OP(QUEUE, void, body_reset_mass_properties, , YES, 68, "", (), (1, (RID, body)))                                                                                                                            \
	OP(QUEUE, void, body_set_state, , YES, 69, "", (), (3, (RID, body), (BodyState, state), (const Variant &, value)))                                                                                          \
	OP(RESULT, Variant, body_get_state, const, YES, 70, "", (), (2, (RID, body), (BodyState, state)))                                                                                                           \
	OP(QUEUE, void, body_apply_central_impulse, , YES, 71, "", (), (2, (RID, body), (const Vector3 &, impulse)))                                                                                                \
	OP(QUEUE, void, body_apply_impulse, , YES, 72, "", (, Vector3()), (3, (RID, body), (const Vector3 &, impulse), (const Vector3 &, position)))                                                                \
	OP(QUEUE, void, body_apply_torque_impulse, , YES, 73, "", (), (2, (RID, body), (const Vector3 &, impulse)))                                                                                                 \
	OP(QUEUE, void, body_apply_central_force, , YES, 74, "", (), (2, (RID, body), (const Vector3 &, force)))                                                                                                    \
	OP(QUEUE, void, body_apply_force, , YES, 75, "", (, Vector3()), (3, (RID, body), (const Vector3 &, force), (const Vector3 &, position)))                                                                    \
	OP(QUEUE, void, body_apply_torque, , YES, 76, "", (), (2, (RID, body), (const Vector3 &, torque)))                                                                                                          \
	OP(QUEUE, void, body_add_constant_central_force, , YES, 77, "", (), (2, (RID, body), (const Vector3 &, force)))                                                                                             \
	OP(QUEUE, void, body_add_constant_force, , YES, 78, "", (, Vector3()), (3, (RID, body), (const Vector3 &, force), (const Vector3 &, position)))                                                             \
	OP(QUEUE, void, body_add_constant_torque, , YES, 79, "", (), (2, (RID, body), (const Vector3 &, torque)))                                                                                                   \
	OP(QUEUE, void, body_set_constant_force, , YES, 80, "", (), (2, (RID, body), (const Vector3 &, force)))                                                                                                     \
	OP(RESULT, Vector3, body_get_constant_force, const, YES, 81, "", (), (1, (RID, body)))                                                                                                                      \
	OP(QUEUE, void, body_set_constant_torque, , YES, 82, "", (), (2, (RID, body), (const Vector3 &, torque)))                                                                                                   \
	OP(RESULT, Vector3, body_get_constant_torque, const, YES, 83, "", (), (1, (RID, body)))                                                                                                                     \
	OP(QUEUE, void, body_set_axis_velocity, , YES, 84, "", (), (2, (RID, body), (const Vector3 &, axis_velocity)))                                                                                              \
	OP(QUEUE, void, body_set_axis_lock, , YES, 85, "", (), (3, (RID, body), (BodyAxis, axis), (bool, lock)))                                                                                                    \
	OP(RESULT, bool, body_is_axis_locked, const, YES, 86, "", (), (2, (RID, body), (BodyAxis, axis)))                                                                                                           \
	OP(QUEUE, void, body_add_collision_exception, , YES, 87, "", (), (2, (RID, body), (RID, excepted_body)))                                                                                                    \
	OP(QUEUE, void, body_remove_collision_exception, , YES, 88, "", (), (2, (RID, body), (RID, excepted_body)))                                                                                                 \
	OP(SYNC, void, body_get_collision_exceptions, , NO, 0, "", (), (2, (RID, body), (List<RID> *, exceptions)))                                                                                                 \
	OP(QUEUE, void, body_set_max_contacts_reported, , YES, 89, "", (), (2, (RID, body), (int, amount)))                                                                                                         \
	OP(RESULT, int, body_get_max_contacts_reported, const, YES, 90, "", (), (1, (RID, body)))                                                                                                                   \
	OP(QUEUE, void, body_set_contacts_reported_depth_threshold, , NO, 0, "", (), (2, (RID, body), (float, threshold)))                                                                                          \
	OP(RESULT, float, body_get_contacts_reported_depth_threshold, const, NO, 0, "", (), (1, (RID, body)))                                                                                                       \
	OP(QUEUE, void, body_set_omit_force_integration, , YES, 91, "", (), (2, (RID, body), (bool, enable)))                                                                                                       \
	OP(RESULT, bool, body_is_omitting_force_integration, const, YES, 92, "", (), (1, (RID, body)))                                                                                                              \
	OP(QUEUE, void, body_set_state_sync_callback, , NO, 0, "", (), (3, (RID, body), (void *, instance), (BodyStateCallback, callback)))                                                                         \
	OP(QUEUE, void, body_set_force_integration_callback, , YES, 93, "", (, Variant()), (3, (RID, body), (const Callable &, callable), (const Variant &, userdata)))                                             \
	OP(QUEUE, void, body_set_ray_pickable, , YES, 94, "", (), (2, (RID, body), (bool, enable)))                                                                                                                 \
	OP(MAIN, PhysicsDirectBodyState3D *, body_get_direct_state, , YES, 96, "", (), (1, (RID, body)))                                                                                                            \
	OP(MAIN, bool, body_test_motion, , NO, 0, "", (), (3, (RID, body), (const MotionParameters &, parameters), (MotionResult *, result)))                                                                  \
	/* Soft bodies. */                                                                                                                                                                                            \
	OP(DIRECT, RID, soft_body_create, , NO, 0, "", (), (0))                                                                                                                                                      \
	OP(SYNC, void, soft_body_update_rendering_server, , NO, 0, "", (), (2, (RID, body), (PhysicsServer3DRenderingServerHandler *, handler)))                                                                    \
	OP(QUEUE, void, soft_body_set_space, , NO, 0, "", (), (2, (RID, body), (RID, space)))                                                                                                                       \
	OP(RESULT, RID, soft_body_get_space, const, NO, 0, "", (), (1, (RID, body)))                                                                                                                                \
	OP(QUEUE, void, soft_body_set_mesh, , NO, 0, "", (), (2, (RID, body), (RID, mesh)))                                                                                                                         \
	OP(RESULT, AABB, soft_body_get_bounds, const, YES, 97, "", (), (1, (RID, body)))                                                                                                                            \
	OP(QUEUE, void, soft_body_set_collision_layer, , NO, 0, "", (), (2, (RID, body), (uint32_t, layer)))                                                                                                        \
	OP(RESULT, uint32_t, soft_body_get_collision_layer, const, NO, 0, "", (), (1, (RID, body)))                                                                                                                 \
	OP(QUEUE, void, soft_body_set_collision_mask, , NO, 0, "", (), (2, (RID, body), (uint32_t, mask)))                                                                                                          \
	OP(RESULT, uint32_t, soft_body_get_collision_mask, const, NO, 0, "", (), (1, (RID, body)))                                                                                                                  \
	OP(QUEUE, void, soft_body_add_collision_exception, , NO, 0, "", (), (2, (RID, body), (RID, body_b)))                                                                                                        \
	OP(QUEUE, void, soft_body_remove_collision_exception, , NO, 0, "", (), (2, (RID, body), (RID, body_b)))                                                                                                     \
	OP(SYNC, void, soft_body_get_collision_exceptions, , NO, 0, "", (), (2, (RID, body), (List<RID> *, exceptions)))                                                                                            \
	OP(QUEUE, void, soft_body_set_state, , NO, 0, "", (), (3, (RID, body), (BodyState, state), (const Variant &, value)))                                                                                       \
	OP(RESULT, Variant, soft_body_get_state, const, NO, 0, "", (), (2, (RID, body), (BodyState, state)))                                                                                                        \
	OP(QUEUE, void, soft_body_set_transform, , NO, 0, "", (), (2, (RID, body), (const Transform3D &, transform)))                                                                                               \
	OP(QUEUE, void, soft_body_set_ray_pickable, , NO, 0, "", (), (2, (RID, body), (bool, enable)))                                                                                                              \
	OP(QUEUE, void, soft_body_set_simulation_precision, , NO, 0, "", (), (2, (RID, body), (int, simulation_precision)))                                                                                         \
	OP(RESULT, int, soft_body_get_simulation_precision, const, NO, 0, "", (), (1, (RID, body)))                                                                                                                 \
	OP(QUEUE, void, soft_body_set_total_mass, , NO, 0, "", (), (2, (RID, body), (float, total_mass)))                                                                                                           \
	OP(RESULT, float, soft_body_get_total_mass, const, NO, 0, "", (), (1, (RID, body)))                                                                                                                         \
	OP(QUEUE, void, soft_body_set_linear_stiffness, , NO, 0, "", (), (2, (RID, body), (float, stiffness)))                                                                                                      \
	OP(RESULT, float, soft_body_get_linear_stiffness, const, NO, 0, "", (), (1, (RID, body)))                                                                                                                   \
	OP(QUEUE, void, soft_body_set_pressure_coefficient, , NO, 0, "", (), (2, (RID, body), (float, pressure_coefficient)))                                                                                       \
	OP(RESULT, float, soft_body_get_pressure_coefficient, const, NO, 0, "", (), (1, (RID, body)))                                                                                                               \
	OP(QUEUE, void, soft_body_set_damping_coefficient, , NO, 0, "", (), (2, (RID, body), (float, damping_coefficient)))                                                                                         \
	OP(RESULT, float, soft_body_get_damping_coefficient, const, NO, 0, "", (), (1, (RID, body)))                                                                                                                \
	OP(QUEUE, void, soft_body_set_drag_coefficient, , NO, 0, "", (), (2, (RID, body), (float, drag_coefficient)))                                                                                               \
	OP(RESULT, float, soft_body_get_drag_coefficient, const, NO, 0, "", (), (1, (RID, body)))                                                                                                                   \
	OP(QUEUE, void, soft_body_move_point, , NO, 0, "", (), (3, (RID, body), (int, point_index), (const Vector3 &, global_position)))                                                                            \
	OP(RESULT, Vector3, soft_body_get_point_global_position, const, NO, 0, "", (), (2, (RID, body), (int, point_index)))                                                                                        \
	OP(QUEUE, void, soft_body_remove_all_pinned_points, , NO, 0, "", (), (1, (RID, body)))                                                                                                                      \
	OP(QUEUE, void, soft_body_pin_point, , NO, 0, "", (), (3, (RID, body), (int, point_index), (bool, pin)))                                                                                                    \
	OP(RESULT, bool, soft_body_is_point_pinned, const, NO, 0, "", (), (2, (RID, body), (int, point_index)))                                                                                                     \
	/* Joints. */                                                                                                                                                                                                 \
	OP(DIRECT, RID, joint_create, , YES, 98, "", (), (0))                                                                                                                                                        \
	OP(QUEUE, void, joint_clear, , YES, 99, "", (), (1, (RID, joint)))                                                                                                                                          \
	OP(RESULT, JointType, joint_get_type, const, YES, 100, "", (), (1, (RID, joint)))                                                                                                                           \
	OP(QUEUE, void, joint_set_solver_priority, , YES, 101, "", (), (2, (RID, joint), (int, priority)))                                                                                                          \
	OP(RESULT, int, joint_get_solver_priority, const, YES, 102, "", (), (1, (RID, joint)))                                                                                                                      \
	OP(QUEUE, void, joint_disable_collisions_between_bodies, , NO, 0, "", (), (2, (RID, joint), (bool, disable)))                                                                                               \
	OP(RESULT, bool, joint_is_disabled_collisions_between_bodies, const, NO, 0, "", (), (1, (RID, joint)))                                                                                                      \
	OP(QUEUE, void, joint_make_pin, , YES, 103, "", (), (5, (RID, joint), (RID, body_A), (const Vector3 &, local_A), (RID, body_B), (const Vector3 &, local_B)))                                                \
	OP(QUEUE, void, pin_joint_set_param, , YES, 104, "", (), (3, (RID, joint), (PinJointParam, param), (float, value)))                                                                                         \
	OP(RESULT, float, pin_joint_get_param, const, YES, 105, "", (), (2, (RID, joint), (PinJointParam, param)))                                                                                                  \
	OP(QUEUE, void, pin_joint_set_local_a, , YES, 106, "", (), (2, (RID, joint), (const Vector3 &, local_A)))                                                                                                   \
	OP(RESULT, Vector3, pin_joint_get_local_a, const, YES, 107, "", (), (1, (RID, joint)))                                                                                                                      \
	OP(QUEUE, void, pin_joint_set_local_b, , YES, 108, "", (), (2, (RID, joint), (const Vector3 &, local_B)))                                                                                                   \
	OP(RESULT, Vector3, pin_joint_get_local_b, const, YES, 109, "", (), (1, (RID, joint)))                                                                                                                      \
	OP(QUEUE, void, joint_make_hinge, , YES, 110, "", (), (5, (RID, joint), (RID, body_A), (const Transform3D &, hinge_A), (RID, body_B), (const Transform3D &, hinge_B)))                                      \
	OP(QUEUE, void, joint_make_hinge_simple, , NO, 0, "", (), (7, (RID, joint), (RID, body_A), (const Vector3 &, pivot_A), (const Vector3 &, axis_A), (RID, body_B), (const Vector3 &, pivot_B), (const Vector3 &, axis_B))) \
	OP(QUEUE, void, hinge_joint_set_param, , YES, 111, "", (), (3, (RID, joint), (HingeJointParam, param), (float, value)))                                                                                     \
	OP(RESULT, float, hinge_joint_get_param, const, YES, 112, "", (), (2, (RID, joint), (HingeJointParam, param)))                                                                                              \
	OP(QUEUE, void, hinge_joint_set_flag, , YES, 113, "", (), (3, (RID, joint), (HingeJointFlag, flag), (bool, enabled)))                                                                                       \
	OP(RESULT, bool, hinge_joint_get_flag, const, YES, 114, "", (), (2, (RID, joint), (HingeJointFlag, flag)))                                                                                                  \
	OP(QUEUE, void, joint_make_slider, , YES, 115, "", (), (5, (RID, joint), (RID, body_A), (const Transform3D &, local_ref_A), (RID, body_B), (const Transform3D &, local_ref_B)))                             \
	OP(QUEUE, void, slider_joint_set_param, , YES, 116, "", (), (3, (RID, joint), (SliderJointParam, param), (float, value)))                                                                                   \
	OP(RESULT, float, slider_joint_get_param, const, YES, 117, "", (), (2, (RID, joint), (SliderJointParam, param)))                                                                                            \
	OP(QUEUE, void, joint_make_cone_twist, , YES, 118, "", (), (5, (RID, joint), (RID, body_A), (const Transform3D &, local_ref_A), (RID, body_B), (const Transform3D &, local_ref_B)))                         \
	OP(QUEUE, void, cone_twist_joint_set_param, , YES, 119, "", (), (3, (RID, joint), (ConeTwistJointParam, param), (float, value)))                                                                            \
	OP(RESULT, float, cone_twist_joint_get_param, const, YES, 120, "", (), (2, (RID, joint), (ConeTwistJointParam, param)))                                                                                     \
	OP(QUEUE, void, joint_make_generic_6dof, , YES, 121, "", (), (5, (RID, joint), (RID, body_A), (const Transform3D &, local_ref_A), (RID, body_B), (const Transform3D &, local_ref_B)))                       \
	OP(QUEUE, void, generic_6dof_joint_set_param, , YES, 122, "", (), (4, (RID, joint), (Vector3::Axis, axis), (G6DOFJointAxisParam, param), (float, value)))                                                   \
	OP(RESULT, float, generic_6dof_joint_get_param, const, YES, 123, "", (), (3, (RID, joint), (Vector3::Axis, axis), (G6DOFJointAxisParam, param)))                                                            \
	OP(QUEUE, void, generic_6dof_joint_set_flag, , YES, 124, "", (), (4, (RID, joint), (Vector3::Axis, axis), (G6DOFJointAxisFlag, flag), (bool, enable)))                                                      \
	OP(RESULT, bool, generic_6dof_joint_get_flag, const, YES, 125, "", (), (3, (RID, joint), (Vector3::Axis, axis), (G6DOFJointAxisFlag, flag)))                                                                \
	/* Server control. */                                                                                                                                                                                         \
	OP(QUEUE, void, free, , YES, 126, "free_rid", (), (1, (RID, rid)))                                                                                                                                          \
	OP(QUEUE, void, set_active, , YES, 127, "", (), (1, (bool, active)))                                                                                                                                        \
	OP(LIFE, void, init, , NO, 0, "", (), (0))                                                                                                                                                                   \
	OP(LIFE, void, step, , NO, 0, "", (), (1, (float, step)))                                                                                                                                                   \
	OP(LIFE, void, sync, , NO, 0, "", (), (0))                                                                                                                                                                   \
	OP(DIRECT, void, flush_queries, , NO, 0, "", (), (0))                                                                                                                                                        \
	OP(DIRECT, void, end_sync, , NO, 0, "", (), (0))                                                                                                                                                             \
	OP(LIFE, void, finish, , NO, 0, "", (), (0))                                                                                                                                                                 \
	OP(DIRECT, bool, is_flushing_queries, const, NO, 0, "", (), (0))                                                                                                                                            \
	OP(DIRECT, int, get_process_info, , YES, 128, "", (), (1, (ProcessInfo, process_info)))

	PHYSICS_SERVER_3D_OPERATIONS(PHYS_DECLARE)
};

// Arguments of the space queries, held by the query parameter objects and read in place.
struct RayQueryArguments3D {
	Vector3 from;
	Vector3 to;
	HashSet<RID, PhysicsIdHasher> exclude;
	uint32_t collision_mask = UINT32_MAX;
	bool collide_with_bodies = true;
	bool collide_with_areas = false;
	bool hit_from_inside = false;
	bool hit_back_faces = true;
	bool pickable_only = false;
};

struct PointQueryArguments3D {
	Vector3 position;
	HashSet<RID, PhysicsIdHasher> exclude;
	uint32_t collision_mask = UINT32_MAX;
	bool collide_with_bodies = true;
	bool collide_with_areas = false;
};

struct ShapeQueryArguments3D {
	RID shape_rid;
	Transform3D transform;
	Vector3 motion;
	float margin = 0.0f;
	HashSet<RID, PhysicsIdHasher> exclude;
	uint32_t collision_mask = UINT32_MAX;
	bool collide_with_bodies = true;
	bool collide_with_areas = false;
};

// The query interface of one space; the running engine implements the pure operations, which
// never report more results than the room they were given (the script wrappers still clamp).
class PhysicsDirectSpaceState3D : public Object {
	QZCLASS(PhysicsDirectSpaceState3D, Object);

	Dictionary _intersect_ray(const Ref<PhysicsRayQueryParameters3D> &p_ray_query);
	Array _intersect_point(const Ref<PhysicsPointQueryParameters3D> &p_point_query, int p_max_results = 32);
	Array _intersect_shape(const Ref<PhysicsShapeQueryParameters3D> &p_shape_query, int p_max_results = 32);
	Array _cast_motion(const Ref<PhysicsShapeQueryParameters3D> &p_shape_query);
	Array _collide_shape(const Ref<PhysicsShapeQueryParameters3D> &p_shape_query, int p_max_results = 32);
	Dictionary _get_rest_info(const Ref<PhysicsShapeQueryParameters3D> &p_shape_query);

protected:
	static void _bind_methods();

public:
	struct RayResult {
		Vector3 position;
		Vector3 normal;
		RID rid;
		ObjectID collider_id;
		Object *collider = nullptr;
		int shape = 0;
	};

	struct ShapeResult {
		RID rid;
		ObjectID collider_id;
		Object *collider = nullptr;
		int shape = 0;
	};

	struct ShapeRestInfo {
		Vector3 point;
		Vector3 normal;
		RID rid;
		ObjectID collider_id;
		int shape = 0;
		Vector3 linear_velocity;
	};

	virtual bool intersect_ray(const RayQueryArguments3D &p_arguments, RayResult &r_result) = 0;
	virtual int intersect_point(const PointQueryArguments3D &p_arguments, ShapeResult *r_results, int p_result_max) = 0;
	virtual int intersect_shape(const ShapeQueryArguments3D &p_arguments, ShapeResult *r_results, int p_result_max) = 0;
	virtual bool cast_motion(const ShapeQueryArguments3D &p_arguments, float &p_closest_safe, float &p_closest_unsafe, ShapeRestInfo *r_info = nullptr) = 0;
	virtual bool collide_shape(const ShapeQueryArguments3D &p_arguments, Vector3 *r_results, int p_result_max, int &r_result_count) = 0;
	virtual bool rest_info(const ShapeQueryArguments3D &p_arguments, ShapeRestInfo *r_info) = 0;
	virtual Vector3 get_closest_point_to_object_volume(RID p_object, const Vector3 p_point) const = 0;
};

// The view of one body during its simulation; the running engine implements the pure operations.
class PhysicsDirectBodyState3D : public Object {
	QZCLASS(PhysicsDirectBodyState3D, Object);

protected:
	static void _bind_methods();

public:
#define PHYSICS_DIRECT_BODY_STATE_3D_OPERATIONS(OP)                                                                                    \
	OP(DIRECT, Vector3, get_total_gravity, const, YES, 1, "", (), (0))                                                                 \
	OP(DIRECT, float, get_total_angular_damp, const, YES, 3, "", (), (0))                                                              \
	OP(DIRECT, float, get_total_linear_damp, const, YES, 2, "", (), (0))                                                               \
	OP(DIRECT, Vector3, get_center_of_mass, const, YES, 4, "", (), (0))                                                                \
	OP(DIRECT, Vector3, get_center_of_mass_local, const, YES, 5, "", (), (0))                                                          \
	OP(DIRECT, Basis, get_principal_inertia_axes, const, YES, 6, "", (), (0))                                                          \
	OP(DIRECT, float, get_inverse_mass, const, YES, 7, "", (), (0))                                                                    \
	OP(DIRECT, Vector3, get_inverse_inertia, const, YES, 8, "", (), (0))                                                               \
	OP(DIRECT, Basis, get_inverse_inertia_tensor, const, NO, 0, "", (), (0))                                                           \
	OP(DIRECT, void, set_linear_velocity, , YES, 9, "", (), (1, (const Vector3 &, velocity)))                                          \
	OP(DIRECT, Vector3, get_linear_velocity, const, YES, 10, "", (), (0))                                                              \
	OP(DIRECT, void, set_angular_velocity, , YES, 11, "", (), (1, (const Vector3 &, velocity)))                                        \
	OP(DIRECT, Vector3, get_angular_velocity, const, YES, 12, "", (), (0))                                                             \
	OP(DIRECT, void, set_transform, , YES, 13, "", (), (1, (const Transform3D &, transform)))                                          \
	OP(DIRECT, Transform3D, get_transform, const, YES, 14, "", (), (0))                                                                \
	OP(DIRECT, Vector3, get_velocity_at_local_position, const, YES, 15, "", (), (1, (const Vector3 &, local_position)))                \
	OP(DIRECT, void, apply_central_impulse, , YES, 16, "", (, Vector3()), (1, (const Vector3 &, impulse)))                             \
	OP(DIRECT, void, apply_impulse, , YES, 17, "", (, Vector3()), (2, (const Vector3 &, impulse), (const Vector3 &, position)))        \
	OP(DIRECT, void, apply_torque_impulse, , YES, 18, "", (), (1, (const Vector3 &, impulse)))                                         \
	OP(DIRECT, void, apply_central_force, , YES, 19, "", (, Vector3()), (1, (const Vector3 &, force)))                                 \
	OP(DIRECT, void, apply_force, , YES, 20, "", (, Vector3()), (2, (const Vector3 &, force), (const Vector3 &, position)))            \
	OP(DIRECT, void, apply_torque, , YES, 21, "", (), (1, (const Vector3 &, torque)))                                                  \
	OP(DIRECT, void, add_constant_central_force, , YES, 22, "", (, Vector3()), (1, (const Vector3 &, force)))                          \
	OP(DIRECT, void, add_constant_force, , YES, 23, "", (, Vector3()), (2, (const Vector3 &, force), (const Vector3 &, position)))     \
	OP(DIRECT, void, add_constant_torque, , YES, 24, "", (), (1, (const Vector3 &, torque)))                                           \
	OP(DIRECT, void, set_constant_force, , YES, 25, "", (), (1, (const Vector3 &, force)))                                             \
	OP(DIRECT, Vector3, get_constant_force, const, YES, 26, "", (), (0))                                                               \
	OP(DIRECT, void, set_constant_torque, , YES, 27, "", (), (1, (const Vector3 &, torque)))                                           \
	OP(DIRECT, Vector3, get_constant_torque, const, YES, 28, "", (), (0))                                                              \
	OP(DIRECT, void, set_sleep_state, , YES, 29, "", (), (1, (bool, enabled)))                                                         \
	OP(DIRECT, bool, is_sleeping, const, YES, 30, "", (), (0))                                                                         \
	OP(DIRECT, int, get_contact_count, const, YES, 31, "", (), (0))                                                                    \
	OP(DIRECT, Vector3, get_contact_local_position, const, YES, 32, "", (), (1, (int, contact_idx)))                                   \
	OP(DIRECT, Vector3, get_contact_local_normal, const, YES, 33, "", (), (1, (int, contact_idx)))                                     \
	OP(DIRECT, float, get_contact_impulse, const, YES, 34, "", (), (1, (int, contact_idx)))                                            \
	OP(DIRECT, int, get_contact_local_shape, const, YES, 35, "", (), (1, (int, contact_idx)))                                          \
	OP(DIRECT, RID, get_contact_collider, const, YES, 36, "", (), (1, (int, contact_idx)))                                             \
	OP(DIRECT, Vector3, get_contact_collider_position, const, YES, 37, "", (), (1, (int, contact_idx)))                                \
	OP(DIRECT, ObjectID, get_contact_collider_id, const, YES, 38, "", (), (1, (int, contact_idx)))                                     \
	OP(BASE, Object *, get_contact_collider_object, const, YES, 39, "", (), (1, (int, contact_idx)))                                   \
	OP(DIRECT, int, get_contact_collider_shape, const, YES, 40, "", (), (1, (int, contact_idx)))                                       \
	OP(DIRECT, Vector3, get_contact_collider_velocity_at_position, const, YES, 41, "", (), (1, (int, contact_idx)))                    \
	OP(DIRECT, float, get_step, const, YES, 42, "", (), (0))                                                                           \
	OP(BASE, void, integrate_forces, , YES, 43, "", (), (0))                                                                           \
	OP(DIRECT, PhysicsDirectSpaceState3D *, get_space_state, , YES, 44, "", (), (0))

	PHYSICS_DIRECT_BODY_STATE_3D_OPERATIONS(PHYS_DECLARE)
};

// Script form of a ray query: one RayQueryArguments3D.
class PhysicsRayQueryParameters3D : public RefCounted {
	QZCLASS(PhysicsRayQueryParameters3D, RefCounted);

	RayQueryArguments3D arguments;

protected:
	static void _bind_methods();

public:
	const RayQueryArguments3D &get_arguments() const { return arguments; }

	void set_from(const Vector3 &p_from) { arguments.from = p_from; }
	Vector3 get_from() const { return arguments.from; }
	void set_to(const Vector3 &p_to) { arguments.to = p_to; }
	Vector3 get_to() const { return arguments.to; }
	void set_collision_mask(uint32_t p_mask) { arguments.collision_mask = p_mask; }
	uint32_t get_collision_mask() const { return arguments.collision_mask; }
	void set_exclude(const Array &p_exclude) { physics_replace_exclude(arguments.exclude, p_exclude); }
	Array get_exclude() const { return physics_list_exclude(arguments.exclude); }
	void set_collide_with_bodies(bool p_enable) { arguments.collide_with_bodies = p_enable; }
	bool is_collide_with_bodies_enabled() const { return arguments.collide_with_bodies; }
	void set_collide_with_areas(bool p_enable) { arguments.collide_with_areas = p_enable; }
	bool is_collide_with_areas_enabled() const { return arguments.collide_with_areas; }
	void set_hit_from_inside(bool p_enable) { arguments.hit_from_inside = p_enable; }
	bool is_hit_from_inside_enabled() const { return arguments.hit_from_inside; }
	void set_hit_back_faces(bool p_enable) { arguments.hit_back_faces = p_enable; }
	bool is_hit_back_faces_enabled() const { return arguments.hit_back_faces; }
};

// Script form of a point query: one PointQueryArguments3D.
class PhysicsPointQueryParameters3D : public RefCounted {
	QZCLASS(PhysicsPointQueryParameters3D, RefCounted);

	PointQueryArguments3D arguments;

protected:
	static void _bind_methods();

public:
	const PointQueryArguments3D &get_arguments() const { return arguments; }

	void set_position(const Vector3 &p_position) { arguments.position = p_position; }
	Vector3 get_position() const { return arguments.position; }
	void set_collision_mask(uint32_t p_mask) { arguments.collision_mask = p_mask; }
	uint32_t get_collision_mask() const { return arguments.collision_mask; }
	void set_exclude(const Array &p_exclude) { physics_replace_exclude(arguments.exclude, p_exclude); }
	Array get_exclude() const { return physics_list_exclude(arguments.exclude); }
	void set_collide_with_bodies(bool p_enable) { arguments.collide_with_bodies = p_enable; }
	bool is_collide_with_bodies_enabled() const { return arguments.collide_with_bodies; }
	void set_collide_with_areas(bool p_enable) { arguments.collide_with_areas = p_enable; }
	bool is_collide_with_areas_enabled() const { return arguments.collide_with_areas; }
};

// Script form of a shape query: one ShapeQueryArguments3D, and the shape resource whose RID the
// record holds (kept alive while it is held).
class PhysicsShapeQueryParameters3D : public RefCounted {
	QZCLASS(PhysicsShapeQueryParameters3D, RefCounted);

	ShapeQueryArguments3D arguments;
	Ref<Resource> shape;

protected:
	static void _bind_methods();

public:
	const ShapeQueryArguments3D &get_arguments() const { return arguments; }

	void set_shape(const Ref<Resource> &p_shape_ref);
	Ref<Resource> get_shape() const { return shape; }
	void set_shape_rid(const RID &p_shape);
	RID get_shape_rid() const { return arguments.shape_rid; }
	void set_transform(const Transform3D &p_transform) { arguments.transform = p_transform; }
	Transform3D get_transform() const { return arguments.transform; }
	void set_motion(const Vector3 &p_motion) { arguments.motion = p_motion; }
	Vector3 get_motion() const { return arguments.motion; }
	void set_margin(float p_margin) { arguments.margin = p_margin; }
	float get_margin() const { return arguments.margin; }
	void set_collision_mask(uint32_t p_mask) { arguments.collision_mask = p_mask; }
	uint32_t get_collision_mask() const { return arguments.collision_mask; }
	void set_exclude(const Array &p_exclude) { physics_replace_exclude(arguments.exclude, p_exclude); }
	Array get_exclude() const { return physics_list_exclude(arguments.exclude); }
	void set_collide_with_bodies(bool p_enable) { arguments.collide_with_bodies = p_enable; }
	bool is_collide_with_bodies_enabled() const { return arguments.collide_with_bodies; }
	void set_collide_with_areas(bool p_enable) { arguments.collide_with_areas = p_enable; }
	bool is_collide_with_areas_enabled() const { return arguments.collide_with_areas; }
};

// The script form of a motion test's input: one MotionParameters record.
class PhysicsTestMotionParameters3D : public RefCounted {
	QZCLASS(PhysicsTestMotionParameters3D, RefCounted);

	PhysicsServer3D::MotionParameters parameters;

protected:
	static void _bind_methods();

public:
	const PhysicsServer3D::MotionParameters &get_parameters() const { return parameters; }

	Transform3D get_from() const { return parameters.from; }
	void set_from(const Transform3D &p_from) { parameters.from = p_from; }
	Vector3 get_motion() const { return parameters.motion; }
	void set_motion(const Vector3 &p_motion) { parameters.motion = p_motion; }
	float get_margin() const { return parameters.margin; }
	void set_margin(float p_margin) { parameters.margin = p_margin; }
	int get_max_collisions() const { return parameters.max_collisions; }
	void set_max_collisions(int p_max_collisions) { parameters.max_collisions = p_max_collisions; }
	bool is_collide_separation_ray_enabled() const { return parameters.collide_separation_ray; }
	void set_collide_separation_ray_enabled(bool p_enabled) { parameters.collide_separation_ray = p_enabled; }
	// Both exclusion setters replace their set, like the queries' set_exclude.
	Array get_exclude_bodies() const { return physics_list_exclude(parameters.exclude_bodies); }
	void set_exclude_bodies(const Array &p_exclude_list) { physics_replace_exclude(parameters.exclude_bodies, p_exclude_list); }
	Array get_exclude_objects() const;
	void set_exclude_objects(const Array &p_exclude_list);
	bool is_recovery_as_collision_enabled() const { return parameters.recovery_as_collision; }
	void set_recovery_as_collision_enabled(bool p_enabled) { parameters.recovery_as_collision = p_enabled; }
};

// The script form of a motion test's output: one MotionResult record, written in place.
class PhysicsTestMotionResult3D : public RefCounted {
	QZCLASS(PhysicsTestMotionResult3D, RefCounted);

	PhysicsServer3D::MotionResult result;

protected:
	static void _bind_methods();

public:
	// The server writes the outcome here; the object only exposes it.
	PhysicsServer3D::MotionResult *get_result_ptr() const { return const_cast<PhysicsServer3D::MotionResult *>(&result); }

	Vector3 get_travel() const { return result.travel; }
	Vector3 get_remainder() const { return result.remainder; }
	float get_collision_safe_fraction() const { return result.collision_safe_fraction; }
	float get_collision_unsafe_fraction() const { return result.collision_unsafe_fraction; }
	// Never outside [0, MAX_COLLISIONS], whatever the server wrote.
	int get_collision_count() const { return CLAMP(result.collision_count, 0, PhysicsServer3D::MotionResult::MAX_COLLISIONS); }
	Vector3 get_collision_point(int p_collision_index = 0) const;
	Vector3 get_collision_normal(int p_collision_index = 0) const;
	Vector3 get_collider_velocity(int p_collision_index = 0) const;
	ObjectID get_collider_id(int p_collision_index = 0) const;
	RID get_collider_rid(int p_collision_index = 0) const;
	Object *get_collider(int p_collision_index = 0) const;
	int get_collider_shape(int p_collision_index = 0) const;
	int get_collision_local_shape(int p_collision_index = 0) const;
	float get_collision_depth(int p_collision_index = 0) const;
};

// Receives a soft body's simulated geometry from soft_body_update_rendering_server: for each render
// vertex in order its position and normal (each a pointer to three floats, valid during the call),
// then the bounds once. The engine's soft-body node overrides the three operations; otherwise a
// script or extension supplies "_set_vertex", "_set_normal" and "_set_aabb".
class PhysicsServer3DRenderingServerHandler : public Object {
	QZCLASS(PhysicsServer3DRenderingServerHandler, Object);

protected:
	QZVIRTUAL_REQUIRED(_set_vertex, void(int, const void *));
	QZVIRTUAL_REQUIRED(_set_normal, void(int, const void *));
	QZVIRTUAL_REQUIRED(_set_aabb, void(const AABB &));

	static void _bind_methods();

public:
	virtual void set_vertex(int p_vertex_id, const void *p_vector) { _qzvirtual__set_vertex_call(p_vertex_id, p_vector); }
	virtual void set_normal(int p_vertex_id, const void *p_vector) { _qzvirtual__set_normal_call(p_vertex_id, p_vector); }
	virtual void set_aabb(const AABB &p_aabb) { _qzvirtual__set_aabb_call(p_aabb); }
};

// The callback record an extension server receives with body_set_state_sync_callback.
struct PhysicsServer3DStateCallback {
	void *instance = nullptr;
	PhysicsServer3D::BodyStateCallback callback = nullptr;
};

// A record that native extensions fill by address: its name, its field list as they read it, and
// its size. Start-up registers them with the server classes.
struct PhysicsNativeStruct {
	const char *name;
	const char *code;
	uint64_t size;
};
extern const PhysicsNativeStruct physics_server_3d_native_structs[6];

VARIANT_ENUM_CAST(PhysicsServer3D::ShapeType)
VARIANT_ENUM_CAST(PhysicsServer3D::SpaceParameter)
VARIANT_ENUM_CAST(PhysicsServer3D::AreaParameter)
VARIANT_ENUM_CAST(PhysicsServer3D::AreaSpaceOverrideMode)
VARIANT_ENUM_CAST(PhysicsServer3D::BodyMode)
VARIANT_ENUM_CAST(PhysicsServer3D::BodyParameter)
VARIANT_ENUM_CAST(PhysicsServer3D::BodyDampMode)
VARIANT_ENUM_CAST(PhysicsServer3D::BodyState)
VARIANT_ENUM_CAST(PhysicsServer3D::AreaBodyStatus)
VARIANT_ENUM_CAST(PhysicsServer3D::ProcessInfo)
VARIANT_ENUM_CAST(PhysicsServer3D::BodyAxis)
VARIANT_ENUM_CAST(PhysicsServer3D::JointType)
VARIANT_ENUM_CAST(PhysicsServer3D::PinJointParam)
VARIANT_ENUM_CAST(PhysicsServer3D::HingeJointParam)
VARIANT_ENUM_CAST(PhysicsServer3D::HingeJointFlag)
VARIANT_ENUM_CAST(PhysicsServer3D::SliderJointParam)
VARIANT_ENUM_CAST(PhysicsServer3D::ConeTwistJointParam)
VARIANT_ENUM_CAST(PhysicsServer3D::G6DOFJointAxisParam)
VARIANT_ENUM_CAST(PhysicsServer3D::G6DOFJointAxisFlag)
VARIANT_ENUM_CAST(Vector3::Axis)
