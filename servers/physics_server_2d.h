#pragma once

// The 2D physics server interface. Shapes, spaces, areas, bodies and joints live in the active
// implementation and are addressed by RID. The table VIDURAR_OZUVOD_2E_OPERATIONS is the only list
// of the operations (columns in physics_server_table.h); declarations, script bindings, the thread
// wrapper and the tests' fake are expanded from it.

#include "core/object/class_db.h"
#include "core/object/ref_counted.h"
#include "core/templates/hash_set.h"
#include "core/templates/list.h"
#include "core/templates/rid.h"
#include "core/math/transform_2d.h"
#include "core/io/resource.h"
#include "core/variant/array.h"
#include "core/variant/callable.h"
#include "core/variant/dictionary.h"
#include "servers/physics_server_table.h"

class PhysicsDirectBodyState2D;
class PhysicsDirectSpaceState2D;
class PhysicsTestMotionParameters2D;
class PhysicsTestMotionResult2D;
class PhysicsPointQueryParameters2D;
class PhysicsRayQueryParameters2D;
class PhysicsShapeQueryParameters2D;

class VidurarOzuvod2E : public Object {
	QZCLASS(VidurarOzuvod2E, Object);

	static VidurarOzuvod2E *singleton;

protected:
	static void _bind_methods();

public:
	static VidurarOzuvod2E *get_singleton() { return singleton; }

	enum SpaceParameter {
		SPACE_PARAM_CONTACT_RECYCLE_RADIUS,
		SPACE_PARAM_CONTACT_MAX_SEPARATION,
		SPACE_PARAM_CONTACT_MAX_ALLOWED_PENETRATION,
		SPACE_PARAM_CONTACT_DEFAULT_BIAS,
		SPACE_PARAM_BODY_LINEAR_VELOCITY_SLEEP_THRESHOLD,
		SPACE_PARAM_BODY_ANGULAR_VELOCITY_SLEEP_THRESHOLD,
		SPACE_PARAM_BODY_TIME_TO_SLEEP,
		SPACE_PARAM_CONSTRAINT_DEFAULT_BIAS,
		SPACE_PARAM_SOLVER_ITERATIONS,
	};

	// In the order of the shape creators.
	enum ShapeType {
		SHAPE_WORLD_BOUNDARY,
		SHAPE_SEPARATION_RAY,
		SHAPE_SEGMENT,
		SHAPE_CIRCLE,
		SHAPE_RECTANGLE,
		SHAPE_CAPSULE,
		SHAPE_CONVEX_POLYGON,
		SHAPE_CONCAVE_POLYGON,
		SHAPE_CUSTOM,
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

	enum JointType {
		JOINT_TYPE_PIN,
		JOINT_TYPE_GROOVE,
		JOINT_TYPE_DAMPED_SPRING,
		JOINT_TYPE_MAX,
	};

	enum JointParam {
		JOINT_PARAM_BIAS,
		JOINT_PARAM_MAX_BIAS,
		JOINT_PARAM_MAX_FORCE,
	};

	// Engine code only: the 2D pin joint node passes its softness through it.
	enum PinJointParam {
		PIN_JOINT_SOFTNESS,
	};

	enum DampedSpringParam {
		DAMPED_SPRING_REST_LENGTH,
		DAMPED_SPRING_STIFFNESS,
		DAMPED_SPRING_DAMPING,
	};

	enum CCDMode {
		CCD_MODE_DISABLED,
		CCD_MODE_CAST_RAY,
		CCD_MODE_CAST_SHAPE,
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

	// Called with its user pointer whenever the server has moved the body.
	typedef void (*BodyStateCallback)(void *p_instance, PhysicsDirectBodyState2D *p_state);

	// Input of a motion test; a PhysicsTestMotionParameters2D holds one.
	struct MotionParameters {
		Transform2D from;
		Vector2 motion;
		float margin = 0.08f;
		bool collide_separation_ray = false;
		HashSet<RID, PhysicsIdHasher> exclude_bodies;
		HashSet<ObjectID, PhysicsIdHasher> exclude_objects;
		bool recovery_as_collision = false;
	};

	// Output of a motion test (at most one collision); a PhysicsTestMotionResult2D holds one.
	struct MotionResult {
		Vector2 travel;
		Vector2 remainder;
		Vector2 collision_point;
		Vector2 collision_normal;
		Vector2 collider_velocity;
		float collision_depth = 0.0f;
		float collision_safe_fraction = 0.0f;
		float collision_unsafe_fraction = 0.0f;
		int collision_local_shape = 0;
		ObjectID collider_id;
		RID collider;
		int collider_shape = 0;
	};

	VidurarOzuvod2E();
	~VidurarOzuvod2E() override;

#define VIDURAR_OZUVOD_2E_OPERATIONS(OP)                                                                                                                                                                         \
	OP(BASE, bool, _body_test_motion, , YES, 94, "body_test_motion", (, Variant()), (3, (RID, body), (const Ref<PhysicsTestMotionParameters2D> &, parameters), (const Ref<PhysicsTestMotionResult2D> &, result))) \
	/* Shapes. */                                                                                                                                                                                               \
	OP(DIRECT, RID, world_boundary_shape_create, , YES, 1, "", (), (0))                                                                                                                                        \
	OP(DIRECT, RID, separation_ray_shape_create, , YES, 2, "", (), (0))                                                                                                                                        \
	OP(DIRECT, RID, segment_shape_create, , YES, 3, "", (), (0))                                                                                                                                               \
	OP(DIRECT, RID, circle_shape_create, , YES, 4, "", (), (0))                                                                                                                                                \
	OP(DIRECT, RID, rectangle_shape_create, , YES, 5, "", (), (0))                                                                                                                                             \
	OP(DIRECT, RID, capsule_shape_create, , YES, 6, "", (), (0))                                                                                                                                               \
	OP(DIRECT, RID, convex_polygon_shape_create, , YES, 7, "", (), (0))                                                                                                                                        \
	OP(DIRECT, RID, concave_polygon_shape_create, , YES, 8, "", (), (0))                                                                                                                                       \
	OP(QUEUE, void, shape_set_data, , YES, 9, "", (), (2, (RID, shape), (const Variant &, data)))                                                                                                             \
	OP(QUEUE, void, shape_set_custom_solver_bias, , NO, 0, "", (), (2, (RID, shape), (float, bias)))                                                                                                          \
	OP(RESULT, ShapeType, shape_get_type, const, YES, 10, "", (), (1, (RID, shape)))                                                                                                                          \
	OP(RESULT, Variant, shape_get_data, const, YES, 11, "", (), (1, (RID, shape)))                                                                                                                            \
	OP(RESULT, float, shape_get_custom_solver_bias, const, NO, 0, "", (), (1, (RID, shape)))                                                                                                                  \
	OP(MAIN, bool, shape_collide, , NO, 0, "", (), (9, (RID, shape_A), (const Transform2D &, xform_A), (const Vector2 &, motion_A), (RID, shape_B), (const Transform2D &, xform_B), (const Vector2 &, motion_B), (Vector2 *, results), (int, result_max), (int &, result_count))) \
	/* Spaces. */                                                                                                                                                                                               \
	OP(DIRECT, RID, space_create, , YES, 12, "", (), (0))                                                                                                                                                      \
	OP(QUEUE, void, space_set_active, , YES, 13, "", (), (2, (RID, space), (bool, active)))                                                                                                                   \
	OP(RESULT, bool, space_is_active, const, YES, 14, "", (), (1, (RID, space)))                                                                                                                              \
	OP(QUEUE, void, space_set_param, , YES, 15, "", (), (3, (RID, space), (SpaceParameter, param), (float, value)))                                                                                           \
	OP(RESULT, float, space_get_param, const, YES, 16, "", (), (2, (RID, space), (SpaceParameter, param)))                                                                                                    \
	OP(MAIN, PhysicsDirectSpaceState2D *, space_get_direct_state, , YES, 17, "", (), (1, (RID, space)))                                                                                                       \
	OP(QUEUE, void, space_set_debug_contacts, , NO, 0, "", (), (2, (RID, space), (int, max_contacts)))                                                                                                        \
	OP(MAIN, Vector<Vector2>, space_get_contacts, const, NO, 0, "", (), (1, (RID, space)))                                                                                                                    \
	OP(MAIN, int, space_get_contact_count, const, NO, 0, "", (), (1, (RID, space)))                                                                                                                           \
	/* Areas. */                                                                                                                                                                                                \
	OP(DIRECT, RID, area_create, , YES, 18, "", (), (0))                                                                                                                                                       \
	OP(QUEUE, void, area_set_space, , YES, 19, "", (), (2, (RID, area), (RID, space)))                                                                                                                        \
	OP(RESULT, RID, area_get_space, const, YES, 20, "", (), (1, (RID, area)))                                                                                                                                 \
	OP(QUEUE, void, area_add_shape, , YES, 21, "", (, Transform2D(), false), (4, (RID, area), (RID, shape), (const Transform2D &, transform), (bool, disabled)))                                              \
	OP(QUEUE, void, area_set_shape, , YES, 22, "", (), (3, (RID, area), (int, shape_idx), (RID, shape)))                                                                                                      \
	OP(QUEUE, void, area_set_shape_transform, , YES, 23, "", (), (3, (RID, area), (int, shape_idx), (const Transform2D &, transform)))                                                                        \
	OP(RESULT, int, area_get_shape_count, const, YES, 25, "", (), (1, (RID, area)))                                                                                                                           \
	OP(RESULT, RID, area_get_shape, const, YES, 26, "", (), (2, (RID, area), (int, shape_idx)))                                                                                                               \
	OP(RESULT, Transform2D, area_get_shape_transform, const, YES, 27, "", (), (2, (RID, area), (int, shape_idx)))                                                                                             \
	OP(QUEUE, void, area_remove_shape, , YES, 28, "", (), (2, (RID, area), (int, shape_idx)))                                                                                                                 \
	OP(QUEUE, void, area_clear_shapes, , YES, 29, "", (), (1, (RID, area)))                                                                                                                                   \
	OP(QUEUE, void, area_set_shape_disabled, , YES, 24, "", (), (3, (RID, area), (int, shape_idx), (bool, disabled)))                                                                                         \
	OP(QUEUE, void, area_attach_object_instance_id, , YES, 36, "", (), (2, (RID, area), (ObjectID, id)))                                                                                                      \
	OP(RESULT, ObjectID, area_get_object_instance_id, const, YES, 37, "", (), (1, (RID, area)))                                                                                                               \
	OP(QUEUE, void, area_attach_canvas_instance_id, , YES, 38, "", (), (2, (RID, area), (ObjectID, id)))                                                                                                      \
	OP(RESULT, ObjectID, area_get_canvas_instance_id, const, YES, 39, "", (), (1, (RID, area)))                                                                                                               \
	OP(QUEUE, void, area_set_param, , YES, 32, "", (), (3, (RID, area), (AreaParameter, param), (const Variant &, value)))                                                                                    \
	OP(QUEUE, void, area_set_transform, , YES, 33, "", (), (2, (RID, area), (const Transform2D &, transform)))                                                                                                \
	OP(RESULT, Variant, area_get_param, const, YES, 34, "", (), (2, (RID, area), (AreaParameter, param)))                                                                                                     \
	OP(RESULT, Transform2D, area_get_transform, const, YES, 35, "", (), (1, (RID, area)))                                                                                                                     \
	OP(QUEUE, void, area_set_collision_mask, , YES, 31, "", (), (2, (RID, area), (uint32_t, mask)))                                                                                                           \
	OP(QUEUE, void, area_set_collision_layer, , YES, 30, "", (), (2, (RID, area), (uint32_t, layer)))                                                                                                         \
	OP(QUEUE, void, area_set_monitorable, , YES, 42, "", (), (2, (RID, area), (bool, monitorable)))                                                                                                           \
	OP(QUEUE, void, area_set_pickable, , NO, 0, "", (), (2, (RID, area), (bool, pickable)))                                                                                                                   \
	OP(QUEUE, void, area_set_monitor_callback, , YES, 40, "", (), (2, (RID, area), (const Callable &, callback)))                                                                                             \
	OP(QUEUE, void, area_set_area_monitor_callback, , YES, 41, "", (), (2, (RID, area), (const Callable &, callback)))                                                                                        \
	/* Bodies. */                                                                                                                                                                                               \
	OP(DIRECT, RID, body_create, , YES, 43, "", (), (0))                                                                                                                                                       \
	OP(QUEUE, void, body_set_space, , YES, 44, "", (), (2, (RID, body), (RID, space)))                                                                                                                        \
	OP(RESULT, RID, body_get_space, const, YES, 45, "", (), (1, (RID, body)))                                                                                                                                 \
	OP(QUEUE, void, body_set_mode, , YES, 46, "", (), (2, (RID, body), (BodyMode, mode)))                                                                                                                     \
	OP(RESULT, BodyMode, body_get_mode, const, YES, 47, "", (), (1, (RID, body)))                                                                                                                             \
	OP(QUEUE, void, body_add_shape, , YES, 48, "", (, Transform2D(), false), (4, (RID, body), (RID, shape), (const Transform2D &, transform), (bool, disabled)))                                              \
	OP(QUEUE, void, body_set_shape, , YES, 49, "", (), (3, (RID, body), (int, shape_idx), (RID, shape)))                                                                                                      \
	OP(QUEUE, void, body_set_shape_transform, , YES, 50, "", (), (3, (RID, body), (int, shape_idx), (const Transform2D &, transform)))                                                                        \
	OP(RESULT, int, body_get_shape_count, const, YES, 51, "", (), (1, (RID, body)))                                                                                                                           \
	OP(RESULT, RID, body_get_shape, const, YES, 52, "", (), (2, (RID, body), (int, shape_idx)))                                                                                                               \
	OP(RESULT, Transform2D, body_get_shape_transform, const, YES, 53, "", (), (2, (RID, body), (int, shape_idx)))                                                                                             \
	OP(QUEUE, void, body_set_shape_disabled, , YES, 56, "", (), (3, (RID, body), (int, shape_idx), (bool, disabled)))                                                                                         \
	OP(QUEUE, void, body_set_shape_as_one_way_collision, , YES, 57, "", (), (4, (RID, body), (int, shape_idx), (bool, enable), (float, margin)))                                                              \
	OP(QUEUE, void, body_remove_shape, , YES, 54, "", (), (2, (RID, body), (int, shape_idx)))                                                                                                                 \
	OP(QUEUE, void, body_clear_shapes, , YES, 55, "", (), (1, (RID, body)))                                                                                                                                   \
	OP(QUEUE, void, body_attach_object_instance_id, , YES, 58, "", (), (2, (RID, body), (ObjectID, id)))                                                                                                      \
	OP(RESULT, ObjectID, body_get_object_instance_id, const, YES, 59, "", (), (1, (RID, body)))                                                                                                               \
	OP(QUEUE, void, body_attach_canvas_instance_id, , YES, 60, "", (), (2, (RID, body), (ObjectID, id)))                                                                                                      \
	OP(RESULT, ObjectID, body_get_canvas_instance_id, const, YES, 61, "", (), (1, (RID, body)))                                                                                                               \
	OP(QUEUE, void, body_set_continuous_collision_detection_mode, , YES, 62, "", (), (2, (RID, body), (CCDMode, mode)))                                                                                       \
	OP(RESULT, CCDMode, body_get_continuous_collision_detection_mode, const, YES, 63, "", (), (1, (RID, body)))                                                                                               \
	OP(QUEUE, void, body_set_collision_layer, , YES, 64, "", (), (2, (RID, body), (uint32_t, layer)))                                                                                                         \
	OP(RESULT, uint32_t, body_get_collision_layer, const, YES, 65, "", (), (1, (RID, body)))                                                                                                                  \
	OP(QUEUE, void, body_set_collision_mask, , YES, 66, "", (), (2, (RID, body), (uint32_t, mask)))                                                                                                           \
	OP(RESULT, uint32_t, body_get_collision_mask, const, YES, 67, "", (), (1, (RID, body)))                                                                                                                   \
	OP(QUEUE, void, body_set_param, , YES, 68, "", (), (3, (RID, body), (BodyParameter, param), (const Variant &, value)))                                                                                    \
	OP(RESULT, Variant, body_get_param, const, YES, 69, "", (), (2, (RID, body), (BodyParameter, param)))                                                                                                     \
	OP(QUEUE, void, body_reset_mass_properties, , YES, 70, "", (), (1, (RID, body)))                                                                                                                          \
	OP(QUEUE, void, body_set_state, , YES, 71, "", (), (3, (RID, body), (BodyState, state), (const Variant &, value)))                                                                                        \
	OP(RESULT, Variant, body_get_state, const, YES, 72, "", (), (2, (RID, body), (BodyState, state)))                                                                                                         \
	OP(QUEUE, void, body_apply_central_impulse, , YES, 73, "", (), (2, (RID, body), (const Vector2 &, impulse)))                                                                                              \
	OP(QUEUE, void, body_apply_torque_impulse, , YES, 74, "", (), (2, (RID, body), (float, impulse)))                                                                                                         \
	OP(QUEUE, void, body_apply_impulse, , YES, 75, "", (, Vector2()), (3, (RID, body), (const Vector2 &, impulse), (const Vector2 &, position)))                                                              \
	OP(QUEUE, void, body_apply_central_force, , YES, 76, "", (), (2, (RID, body), (const Vector2 &, force)))                                                                                                  \
	OP(QUEUE, void, body_apply_force, , YES, 77, "", (, Vector2()), (3, (RID, body), (const Vector2 &, force), (const Vector2 &, position)))                                                                  \
	OP(QUEUE, void, body_apply_torque, , YES, 78, "", (), (2, (RID, body), (float, torque)))                                                                                                                  \
	OP(QUEUE, void, body_add_constant_central_force, , YES, 79, "", (), (2, (RID, body), (const Vector2 &, force)))                                                                                           \
	OP(QUEUE, void, body_add_constant_force, , YES, 80, "", (, Vector2()), (3, (RID, body), (const Vector2 &, force), (const Vector2 &, position)))                                                           \
	OP(QUEUE, void, body_add_constant_torque, , YES, 81, "", (), (2, (RID, body), (float, torque)))                                                                                                           \
	OP(QUEUE, void, body_set_constant_force, , YES, 82, "", (), (2, (RID, body), (const Vector2 &, force)))                                                                                                   \
	OP(RESULT, Vector2, body_get_constant_force, const, YES, 83, "", (), (1, (RID, body)))                                                                                                                    \
	OP(QUEUE, void, body_set_constant_torque, , YES, 84, "", (), (2, (RID, body), (float, torque)))                                                                                                           \
	OP(RESULT, float, body_get_constant_torque, const, YES, 85, "", (), (1, (RID, body)))                                                                                                                     \
	OP(QUEUE, void, body_set_axis_velocity, , YES, 86, "", (), (2, (RID, body), (const Vector2 &, axis_velocity)))                                                                                            \
	OP(QUEUE, void, body_add_collision_exception, , YES, 87, "", (), (2, (RID, body), (RID, excepted_body)))                                                                                                  \
	OP(QUEUE, void, body_remove_collision_exception, , YES, 88, "", (), (2, (RID, body), (RID, excepted_body)))                                                                                               \
	OP(SYNC, void, body_get_collision_exceptions, , NO, 0, "", (), (2, (RID, body), (List<RID> *, exceptions)))                                                                                               \
	OP(QUEUE, void, body_set_max_contacts_reported, , YES, 89, "", (), (2, (RID, body), (int, amount)))                                                                                                       \
	OP(RESULT, int, body_get_max_contacts_reported, const, YES, 90, "", (), (1, (RID, body)))                                                                                                                 \
	OP(QUEUE, void, body_set_contacts_reported_depth_threshold, , NO, 0, "", (), (2, (RID, body), (float, threshold)))                                                                                        \
	OP(RESULT, float, body_get_contacts_reported_depth_threshold, const, NO, 0, "", (), (1, (RID, body)))                                                                                                     \
	OP(QUEUE, void, body_set_omit_force_integration, , YES, 91, "", (), (2, (RID, body), (bool, enable)))                                                                                                     \
	OP(RESULT, bool, body_is_omitting_force_integration, const, YES, 92, "", (), (1, (RID, body)))                                                                                                            \
	OP(QUEUE, void, body_set_state_sync_callback, , NO, 0, "", (), (3, (RID, body), (void *, instance), (BodyStateCallback, callback)))                                                                       \
	OP(QUEUE, void, body_set_force_integration_callback, , YES, 93, "", (, Variant()), (3, (RID, body), (const Callable &, callable), (const Variant &, userdata)))                                           \
	OP(DIRECT, bool, body_collide_shape, , NO, 0, "", (), (8, (RID, body), (int, body_shape), (RID, shape), (const Transform2D &, shape_xform), (const Vector2 &, motion), (Vector2 *, results), (int, result_max), (int &, result_count))) \
	OP(QUEUE, void, body_set_pickable, , NO, 0, "", (), (2, (RID, body), (bool, pickable)))                                                                                                                   \
	OP(MAIN, PhysicsDirectBodyState2D *, body_get_direct_state, , YES, 95, "", (), (1, (RID, body)))                                                                                                          \
	OP(MAIN, bool, body_test_motion, , NO, 0, "", (), (3, (RID, body), (const MotionParameters &, parameters), (MotionResult *, result)))                                                                    \
	/* Joints. */                                                                                                                                                                                               \
	OP(DIRECT, RID, joint_create, , YES, 96, "", (), (0))                                                                                                                                                      \
	OP(QUEUE, void, joint_clear, , YES, 97, "", (), (1, (RID, joint)))                                                                                                                                        \
	OP(QUEUE, void, joint_set_param, , YES, 98, "", (), (3, (RID, joint), (JointParam, param), (float, value)))                                                                                               \
	OP(RESULT, float, joint_get_param, const, YES, 99, "", (), (2, (RID, joint), (JointParam, param)))                                                                                                        \
	OP(QUEUE, void, joint_disable_collisions_between_bodies, , NO, 0, "", (), (2, (RID, joint), (bool, disable)))                                                                                             \
	OP(RESULT, bool, joint_is_disabled_collisions_between_bodies, const, NO, 0, "", (), (1, (RID, joint)))                                                                                                    \
	OP(QUEUE, void, joint_make_pin, , YES, 100, "", (, RID()), (4, (RID, joint), (const Vector2 &, anchor), (RID, body_a), (RID, body_b)))                                                                    \
	OP(QUEUE, void, joint_make_groove, , YES, 101, "", (, RID(), RID()), (6, (RID, joint), (const Vector2 &, groove1_a), (const Vector2 &, groove2_a), (const Vector2 &, anchor_b), (RID, body_a), (RID, body_b))) \
	OP(QUEUE, void, joint_make_damped_spring, , YES, 102, "", (, RID()), (5, (RID, joint), (const Vector2 &, anchor_a), (const Vector2 &, anchor_b), (RID, body_a), (RID, body_b)))                           \
	OP(QUEUE, void, pin_joint_set_param, , NO, 0, "", (), (3, (RID, joint), (PinJointParam, param), (float, value)))                                                                                          \
	OP(RESULT, float, pin_joint_get_param, const, NO, 0, "", (), (2, (RID, joint), (PinJointParam, param)))                                                                                                   \
	OP(QUEUE, void, damped_spring_joint_set_param, , YES, 103, "", (), (3, (RID, joint), (DampedSpringParam, param), (float, value)))                                                                         \
	OP(RESULT, float, damped_spring_joint_get_param, const, YES, 104, "", (), (2, (RID, joint), (DampedSpringParam, param)))                                                                                  \
	OP(RESULT, JointType, joint_get_type, const, YES, 105, "", (), (1, (RID, joint)))                                                                                                                         \
	/* General. */                                                                                                                                                                                              \
	OP(QUEUE, void, free, , YES, 106, "free_rid", (), (1, (RID, rid)))                                                                                                                                        \
	OP(QUEUE, void, set_active, , YES, 107, "", (), (1, (bool, active)))                                                                                                                                      \
	OP(LIFE, void, init, , NO, 0, "", (), (0))                                                                                                                                                                 \
	OP(LIFE, void, step, , NO, 0, "", (), (1, (float, step)))                                                                                                                                                 \
	OP(LIFE, void, sync, , NO, 0, "", (), (0))                                                                                                                                                                 \
	OP(DIRECT, void, flush_queries, , NO, 0, "", (), (0))                                                                                                                                                      \
	OP(DIRECT, void, end_sync, , NO, 0, "", (), (0))                                                                                                                                                           \
	OP(LIFE, void, finish, , NO, 0, "", (), (0))                                                                                                                                                               \
	OP(DIRECT, bool, is_flushing_queries, const, NO, 0, "", (), (0))                                                                                                                                          \
	OP(DIRECT, int, get_process_info, , YES, 108, "", (), (1, (ProcessInfo, process_info)))

	VIDURAR_OZUVOD_2E_OPERATIONS(PHYS_DECLARE)
};

// Arguments of the space queries, held by the query parameter objects and read in place.
struct RayQueryArguments2D {
	Vector2 from;
	Vector2 to;
	HashSet<RID, PhysicsIdHasher> exclude;
	uint32_t collision_mask = UINT32_MAX;
	bool collide_with_bodies = true;
	bool collide_with_areas = false;
	bool hit_from_inside = false;
};

struct PointQueryArguments2D {
	Vector2 position;
	ObjectID canvas_instance_id;
	HashSet<RID, PhysicsIdHasher> exclude;
	uint32_t collision_mask = UINT32_MAX;
	bool collide_with_bodies = true;
	bool collide_with_areas = false;
	bool pickable_only = false;
};

struct ShapeQueryArguments2D {
	RID shape_rid;
	Transform2D transform;
	Vector2 motion;
	float margin = 0.0f;
	HashSet<RID, PhysicsIdHasher> exclude;
	uint32_t collision_mask = UINT32_MAX;
	bool collide_with_bodies = true;
	bool collide_with_areas = false;
};

// The query interface of one space; the running engine implements the pure operations, which
// never report more results than the room they were given (the script wrappers still clamp).
class PhysicsDirectSpaceState2D : public Object {
	QZCLASS(PhysicsDirectSpaceState2D, Object);

	Dictionary _intersect_ray(const Ref<PhysicsRayQueryParameters2D> &p_ray_query);
	Array _intersect_point(const Ref<PhysicsPointQueryParameters2D> &p_point_query, int p_max_results = 32);
	Array _intersect_shape(const Ref<PhysicsShapeQueryParameters2D> &p_shape_query, int p_max_results = 32);
	Array _cast_motion(const Ref<PhysicsShapeQueryParameters2D> &p_shape_query);
	Array _collide_shape(const Ref<PhysicsShapeQueryParameters2D> &p_shape_query, int p_max_results = 32);
	Dictionary _get_rest_info(const Ref<PhysicsShapeQueryParameters2D> &p_shape_query);

protected:
	static void _bind_methods();

public:
	struct RayResult {
		Vector2 position;
		Vector2 normal;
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
		Vector2 point;
		Vector2 normal;
		RID rid;
		ObjectID collider_id;
		int shape = 0;
		Vector2 linear_velocity;
	};

	virtual bool intersect_ray(const RayQueryArguments2D &p_arguments, RayResult &r_result) = 0;
	virtual int intersect_point(const PointQueryArguments2D &p_arguments, ShapeResult *r_results, int p_result_max) = 0;
	virtual int intersect_shape(const ShapeQueryArguments2D &p_arguments, ShapeResult *r_results, int p_result_max) = 0;
	virtual bool cast_motion(const ShapeQueryArguments2D &p_arguments, float &p_closest_safe, float &p_closest_unsafe) = 0;
	virtual bool collide_shape(const ShapeQueryArguments2D &p_arguments, Vector2 *r_results, int p_result_max, int &r_result_count) = 0;
	virtual bool rest_info(const ShapeQueryArguments2D &p_arguments, ShapeRestInfo *r_info) = 0;
};

// The view of one body during its simulation; the running engine implements the pure operations.
class PhysicsDirectBodyState2D : public Object {
	QZCLASS(PhysicsDirectBodyState2D, Object);

protected:
	static void _bind_methods();

public:
#define PHYSICS_DIRECT_BODY_STATE_2D_OPERATIONS(OP)                                                                                    \
	OP(DIRECT, Vector2, get_total_gravity, const, YES, 1, "", (), (0))                                                                 \
	OP(DIRECT, float, get_total_linear_damp, const, YES, 2, "", (), (0))                                                               \
	OP(DIRECT, float, get_total_angular_damp, const, YES, 3, "", (), (0))                                                              \
	OP(DIRECT, Vector2, get_center_of_mass, const, YES, 4, "", (), (0))                                                                \
	OP(DIRECT, Vector2, get_center_of_mass_local, const, YES, 5, "", (), (0))                                                          \
	OP(DIRECT, float, get_inverse_mass, const, YES, 6, "", (), (0))                                                                    \
	OP(DIRECT, float, get_inverse_inertia, const, YES, 7, "", (), (0))                                                                 \
	OP(DIRECT, void, set_linear_velocity, , YES, 8, "", (), (1, (const Vector2 &, velocity)))                                          \
	OP(DIRECT, Vector2, get_linear_velocity, const, YES, 9, "", (), (0))                                                               \
	OP(DIRECT, void, set_angular_velocity, , YES, 10, "", (), (1, (float, velocity)))                                                  \
	OP(DIRECT, float, get_angular_velocity, const, YES, 11, "", (), (0))                                                               \
	OP(DIRECT, void, set_transform, , YES, 12, "", (), (1, (const Transform2D &, transform)))                                          \
	OP(DIRECT, Transform2D, get_transform, const, YES, 13, "", (), (0))                                                                \
	OP(DIRECT, Vector2, get_velocity_at_local_position, const, YES, 14, "", (), (1, (const Vector2 &, local_position)))                \
	OP(DIRECT, void, apply_central_impulse, , YES, 15, "", (), (1, (const Vector2 &, impulse)))                                        \
	OP(DIRECT, void, apply_torque_impulse, , YES, 16, "", (), (1, (float, impulse)))                                                   \
	OP(DIRECT, void, apply_impulse, , YES, 17, "", (, Vector2()), (2, (const Vector2 &, impulse), (const Vector2 &, position)))        \
	OP(DIRECT, void, apply_central_force, , YES, 18, "", (, Vector2()), (1, (const Vector2 &, force)))                                 \
	OP(DIRECT, void, apply_force, , YES, 19, "", (, Vector2()), (2, (const Vector2 &, force), (const Vector2 &, position)))            \
	OP(DIRECT, void, apply_torque, , YES, 20, "", (), (1, (float, torque)))                                                            \
	OP(DIRECT, void, add_constant_central_force, , YES, 21, "", (, Vector2()), (1, (const Vector2 &, force)))                          \
	OP(DIRECT, void, add_constant_force, , YES, 22, "", (, Vector2()), (2, (const Vector2 &, force), (const Vector2 &, position)))     \
	OP(DIRECT, void, add_constant_torque, , YES, 23, "", (), (1, (float, torque)))                                                     \
	OP(DIRECT, void, set_constant_force, , YES, 24, "", (), (1, (const Vector2 &, force)))                                             \
	OP(DIRECT, Vector2, get_constant_force, const, YES, 25, "", (), (0))                                                               \
	OP(DIRECT, void, set_constant_torque, , YES, 26, "", (), (1, (float, torque)))                                                     \
	OP(DIRECT, float, get_constant_torque, const, YES, 27, "", (), (0))                                                                \
	OP(DIRECT, void, set_sleep_state, , YES, 28, "", (), (1, (bool, enabled)))                                                         \
	OP(DIRECT, bool, is_sleeping, const, YES, 29, "", (), (0))                                                                         \
	OP(DIRECT, int, get_contact_count, const, YES, 30, "", (), (0))                                                                    \
	OP(DIRECT, Vector2, get_contact_local_position, const, YES, 31, "", (), (1, (int, contact_idx)))                                   \
	OP(DIRECT, Vector2, get_contact_local_normal, const, YES, 32, "", (), (1, (int, contact_idx)))                                     \
	OP(DIRECT, int, get_contact_local_shape, const, YES, 33, "", (), (1, (int, contact_idx)))                                          \
	OP(DIRECT, RID, get_contact_collider, const, YES, 34, "", (), (1, (int, contact_idx)))                                             \
	OP(DIRECT, Vector2, get_contact_collider_position, const, YES, 35, "", (), (1, (int, contact_idx)))                                \
	OP(DIRECT, ObjectID, get_contact_collider_id, const, YES, 36, "", (), (1, (int, contact_idx)))                                     \
	OP(BASE, Object *, get_contact_collider_object, const, YES, 37, "", (), (1, (int, contact_idx)))                                   \
	OP(DIRECT, int, get_contact_collider_shape, const, YES, 38, "", (), (1, (int, contact_idx)))                                       \
	OP(DIRECT, Vector2, get_contact_collider_velocity_at_position, const, YES, 39, "", (), (1, (int, contact_idx)))                    \
	OP(DIRECT, float, get_step, const, YES, 40, "", (), (0))                                                                           \
	OP(BASE, void, integrate_forces, , YES, 41, "", (), (0))                                                                           \
	OP(DIRECT, PhysicsDirectSpaceState2D *, get_space_state, , YES, 42, "", (), (0))
	PHYSICS_DIRECT_BODY_STATE_2D_OPERATIONS(PHYS_DECLARE)
};

// Script form of a ray query: one RayQueryArguments2D.
class PhysicsRayQueryParameters2D : public RefCounted {
	QZCLASS(PhysicsRayQueryParameters2D, RefCounted);

	RayQueryArguments2D arguments;

protected:
	static void _bind_methods();

public:
	const RayQueryArguments2D &get_arguments() const { return arguments; }

	void set_from(const Vector2 &p_from) { arguments.from = p_from; }
	Vector2 get_from() const { return arguments.from; }
	void set_to(const Vector2 &p_to) { arguments.to = p_to; }
	Vector2 get_to() const { return arguments.to; }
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
};

// Script form of a point query: one PointQueryArguments2D.
class PhysicsPointQueryParameters2D : public RefCounted {
	QZCLASS(PhysicsPointQueryParameters2D, RefCounted);

	PointQueryArguments2D arguments;

protected:
	static void _bind_methods();

public:
	const PointQueryArguments2D &get_arguments() const { return arguments; }

	void set_position(const Vector2 &p_position) { arguments.position = p_position; }
	Vector2 get_position() const { return arguments.position; }
	void set_canvas_instance_id(ObjectID p_id) { arguments.canvas_instance_id = p_id; }
	ObjectID get_canvas_instance_id() const { return arguments.canvas_instance_id; }
	void set_collision_mask(uint32_t p_mask) { arguments.collision_mask = p_mask; }
	uint32_t get_collision_mask() const { return arguments.collision_mask; }
	void set_exclude(const Array &p_exclude) { physics_replace_exclude(arguments.exclude, p_exclude); }
	Array get_exclude() const { return physics_list_exclude(arguments.exclude); }
	void set_collide_with_bodies(bool p_enable) { arguments.collide_with_bodies = p_enable; }
	bool is_collide_with_bodies_enabled() const { return arguments.collide_with_bodies; }
	void set_collide_with_areas(bool p_enable) { arguments.collide_with_areas = p_enable; }
	bool is_collide_with_areas_enabled() const { return arguments.collide_with_areas; }
};

// Script form of a shape query: one ShapeQueryArguments2D, and the shape resource whose RID the
// record holds (kept alive while it is held).
class PhysicsShapeQueryParameters2D : public RefCounted {
	QZCLASS(PhysicsShapeQueryParameters2D, RefCounted);

	ShapeQueryArguments2D arguments;
	Ref<Resource> shape;

protected:
	static void _bind_methods();

public:
	const ShapeQueryArguments2D &get_arguments() const { return arguments; }

	void set_shape(const Ref<Resource> &p_shape_ref);
	Ref<Resource> get_shape() const { return shape; }
	void set_shape_rid(const RID &p_shape);
	RID get_shape_rid() const { return arguments.shape_rid; }
	void set_transform(const Transform2D &p_transform) { arguments.transform = p_transform; }
	Transform2D get_transform() const { return arguments.transform; }
	void set_motion(const Vector2 &p_motion) { arguments.motion = p_motion; }
	Vector2 get_motion() const { return arguments.motion; }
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
class PhysicsTestMotionParameters2D : public RefCounted {
	QZCLASS(PhysicsTestMotionParameters2D, RefCounted);

	VidurarOzuvod2E::MotionParameters parameters;

protected:
	static void _bind_methods();

public:
	const VidurarOzuvod2E::MotionParameters &get_parameters() const { return parameters; }

	Transform2D get_from() const { return parameters.from; }
	void set_from(const Transform2D &p_from) { parameters.from = p_from; }
	Vector2 get_motion() const { return parameters.motion; }
	void set_motion(const Vector2 &p_motion) { parameters.motion = p_motion; }
	float get_margin() const { return parameters.margin; }
	void set_margin(float p_margin) { parameters.margin = p_margin; }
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
class PhysicsTestMotionResult2D : public RefCounted {
	QZCLASS(PhysicsTestMotionResult2D, RefCounted);

	VidurarOzuvod2E::MotionResult result;

protected:
	static void _bind_methods();

public:
	// The server writes the outcome here; the object only exposes it.
	VidurarOzuvod2E::MotionResult *get_result_ptr() const { return const_cast<VidurarOzuvod2E::MotionResult *>(&result); }

	Vector2 get_travel() const { return result.travel; }
	Vector2 get_remainder() const { return result.remainder; }
	Vector2 get_collision_point() const { return result.collision_point; }
	Vector2 get_collision_normal() const { return result.collision_normal; }
	Vector2 get_collider_velocity() const { return result.collider_velocity; }
	ObjectID get_collider_id() const { return result.collider_id; }
	RID get_collider_rid() const { return result.collider; }
	Object *get_collider() const { return ObjectDB::get_instance(result.collider_id); }
	int get_collider_shape() const { return result.collider_shape; }
	int get_collision_local_shape() const { return result.collision_local_shape; }
	float get_collision_depth() const { return result.collision_depth; }
	float get_collision_safe_fraction() const { return result.collision_safe_fraction; }
	float get_collision_unsafe_fraction() const { return result.collision_unsafe_fraction; }
};

VARIANT_ENUM_CAST(VidurarOzuvod2E::SpaceParameter)
VARIANT_ENUM_CAST(VidurarOzuvod2E::ShapeType)
VARIANT_ENUM_CAST(VidurarOzuvod2E::AreaParameter)
VARIANT_ENUM_CAST(VidurarOzuvod2E::AreaSpaceOverrideMode)
VARIANT_ENUM_CAST(VidurarOzuvod2E::BodyMode)
VARIANT_ENUM_CAST(VidurarOzuvod2E::BodyParameter)
VARIANT_ENUM_CAST(VidurarOzuvod2E::BodyDampMode)
VARIANT_ENUM_CAST(VidurarOzuvod2E::BodyState)
VARIANT_ENUM_CAST(VidurarOzuvod2E::JointType)
VARIANT_ENUM_CAST(VidurarOzuvod2E::JointParam)
VARIANT_ENUM_CAST(VidurarOzuvod2E::PinJointParam)
VARIANT_ENUM_CAST(VidurarOzuvod2E::DampedSpringParam)
VARIANT_ENUM_CAST(VidurarOzuvod2E::CCDMode)
VARIANT_ENUM_CAST(VidurarOzuvod2E::AreaBodyStatus)
VARIANT_ENUM_CAST(VidurarOzuvod2E::ProcessInfo)
