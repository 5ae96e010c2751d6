// The script objects around the physics queries: parameter and result objects, the space state
// wrappers with their clamping of engine answers, and the body state's own two operations.

#include "core/object/object_test_env.h"
#include "servers/physics/recording_physics_server.h"
#include "test_utils.h"

#include <gtest/gtest.h>

namespace {

testing::Environment *const physics_classes = testing::AddGlobalTestEnvironment(new PhysicsClassesEnvironment);

RID rid(uint64_t p_id) {
	return RID::from_uint64(p_id);
}

Array array_of(std::initializer_list<Variant> p_values) {
	Array array;
	for (const Variant &value : p_values) {
		array.push_back(value);
	}
	return array;
}

TEST(PhysicsQueryObjects, NewObjectsHoldTheDefaults) {
	Ref<PhysicsRayQueryParameters3D> ray;
	ray.instantiate();
	EXPECT_EQ(ray->call("get_collision_mask"), Variant(int64_t(4294967295)));
	EXPECT_EQ(ray->call("is_hit_back_faces_enabled"), Variant(true));
	EXPECT_EQ(ray->call("is_collide_with_bodies_enabled"), Variant(true));
	EXPECT_EQ(ray->call("is_collide_with_areas_enabled"), Variant(false));
	EXPECT_EQ(ray->call("is_hit_from_inside_enabled"), Variant(false));
	EXPECT_FALSE(ray->get_arguments().pickable_only);
	EXPECT_EQ(Array(ray->call("get_exclude")).size(), 0);

	Ref<PhysicsRayQueryParameters2D> ray_2d;
	ray_2d.instantiate();
	EXPECT_EQ(ray_2d->call("get_collision_mask"), Variant(int64_t(4294967295)));
	EXPECT_FALSE(ClassDB::has_method("PhysicsRayQueryParameters2D", "set_hit_back_faces"));

	Ref<PhysicsTestMotionParameters2D> motion_2d;
	motion_2d.instantiate();
	EXPECT_EQ(motion_2d->get_margin(), 0.08f);
	EXPECT_EQ(motion_2d->get_from(), Transform2D());
	Ref<PhysicsTestMotionParameters3D> motion;
	motion.instantiate();
	EXPECT_EQ(motion->get_margin(), 0.001f);
	EXPECT_EQ(motion->call("get_max_collisions"), Variant(1));

	Ref<PhysicsShapeQueryParameters3D> shape;
	shape.instantiate();
	EXPECT_EQ(shape->get_transform(), Transform3D());
	EXPECT_EQ(shape->get_margin(), 0.0f);
	EXPECT_TRUE(shape->get_shape().is_null());
}

struct ExcludeCase {
	const char *name;
	std::vector<Array> calls;
	Array expected;
};

TEST(PhysicsQueryObjects, ExclusionListsAreReplacedAndKeepFirstOccurrences) {
	const Array empty;
	const ExcludeCase cases[] = {
		{ "duplicates collapse", { array_of({ rid(1), rid(2), rid(1) }) }, array_of({ rid(1), rid(2) }) },
		{ "a second list replaces the first", { array_of({ rid(1) }), array_of({ rid(2) }) }, array_of({ rid(2) }) },
		{ "an empty list empties", { array_of({ rid(1) }), empty }, empty },
		{ "other values enter as the null RID", { array_of({ 5, "text", Variant() }) }, array_of({ RID() }) },
	};
	for (const char *klass : { "PhysicsRayQueryParameters3D", "PhysicsShapeQueryParameters2D" }) {
		for (const ExcludeCase &c : cases) {
			SCOPED_TRACE(std::string(klass) + ": " + c.name);
			Ref<RefCounted> query = Object::cast_to<RefCounted>(ClassDB::instantiate(klass));
			for (const Array &list : c.calls) {
				query->call("set_exclude", list);
			}
			EXPECT_EQ(query->call("get_exclude"), Variant(c.expected));
		}
	}
	for (const char *klass : { "PhysicsTestMotionParameters3D", "PhysicsTestMotionParameters2D" }) {
		Ref<RefCounted> motion = Object::cast_to<RefCounted>(ClassDB::instantiate(klass));
		motion->call("set_exclude_bodies", array_of({ rid(1) }));
		motion->call("set_exclude_bodies", array_of({ rid(2), rid(2) }));
		EXPECT_EQ(motion->call("get_exclude_bodies"), Variant(array_of({ rid(2) }))) << klass;
		Array current = motion->call("get_exclude_bodies");
		current.push_back(rid(3));
		motion->call("set_exclude_bodies", current);
		EXPECT_EQ(motion->call("get_exclude_bodies"), Variant(array_of({ rid(2), rid(3) }))) << klass;
	}
}

TEST(PhysicsQueryObjects, ExcludedObjectsSkipNullIdentifiers) {
	Object *node = memnew(Object);
	Ref<PhysicsTestMotionParameters3D> motion;
	motion.instantiate();
	ReportCapture capture;
	motion->call("set_exclude_objects", array_of({ 7, "text", 0, node }));
	ASSERT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"object_id.is_null()\" is true. Continuing.");
	EXPECT_EQ(capture.reports[0].function, "set_exclude_objects");
	EXPECT_EQ(capture.reports[0].file, "servers/physics_server_3d.cpp");
	EXPECT_EQ(motion->call("get_exclude_objects"), Variant(array_of({ 7, int64_t(uint64_t(node->get_instance_id())) })));
	motion->call("set_exclude_objects", array_of({ 9 }));
	EXPECT_EQ(motion->call("get_exclude_objects"), Variant(array_of({ 9 })));
	memdelete(node);
}

// A resource whose RID is fixed at creation.
class FixedRidResource : public Resource {
	QZCLASS(FixedRidResource, Resource);

public:
	RID fixed;
	RID get_rid() const override { return fixed; }
};

TEST(PhysicsQueryObjects, ShapeResourceAndShapeRidStayConsistent) {
	Ref<PhysicsShapeQueryParameters3D> query;
	query.instantiate();
	Ref<FixedRidResource> shape;
	shape.instantiate();
	shape->fixed = rid(40);
	{
		ReportCapture capture;
		query->set_shape(Ref<Resource>());
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.reports[0].error, "Condition \"p_shape_ref.is_null()\" is true.");
	}
	query->set_shape(shape);
	EXPECT_EQ(query->get_shape_rid(), rid(40));
	query->set_shape_rid(rid(40));
	EXPECT_EQ(query->get_shape(), Ref<Resource>(shape));
	query->set_shape_rid(RID());
	EXPECT_TRUE(query->get_shape().is_null());
	EXPECT_EQ(query->get_shape_rid(), RID());
}

// A space state that answers from fields the test sets.
class ScriptedSpaceState : public PhysicsDirectSpaceState3D {
public:
	bool hit = false;
	int reported = 0;
	int last_room = -1;
	RayResult ray;

	bool intersect_ray(const RayQueryArguments3D &p_arguments, RayResult &r_result) override {
		r_result = ray;
		return hit;
	}
	int intersect_point(const PointQueryArguments3D &p_arguments, ShapeResult *r_results, int p_result_max) override {
		last_room = p_result_max;
		for (int i = 0; i < MIN(reported, p_result_max); i++) {
			r_results[i].shape = i;
		}
		return reported;
	}
	int intersect_shape(const ShapeQueryArguments3D &p_arguments, ShapeResult *r_results, int p_result_max) override {
		return intersect_point(PointQueryArguments3D(), r_results, p_result_max);
	}
	bool cast_motion(const ShapeQueryArguments3D &p_arguments, float &p_closest_safe, float &p_closest_unsafe, ShapeRestInfo *r_info) override {
		return hit;
	}
	bool collide_shape(const ShapeQueryArguments3D &p_arguments, Vector3 *r_results, int p_result_max, int &r_result_count) override {
		last_room = p_result_max;
		for (int i = 0; i < MIN(reported, p_result_max) * 2; i++) {
			r_results[i] = Vector3(float(i), 0, 0);
		}
		r_result_count = reported;
		return hit;
	}
	bool rest_info(const ShapeQueryArguments3D &p_arguments, ShapeRestInfo *r_info) override { return hit; }
	Vector3 get_closest_point_to_object_volume(RID p_object, const Vector3 p_point) const override { return Vector3(); }
};

TEST(PhysicsSpaceStateQueries, RayHitGivesSixKeysInOrder) {
	ScriptedSpaceState *space = memnew(ScriptedSpaceState);
	Ref<PhysicsRayQueryParameters3D> ray;
	ray.instantiate();
	EXPECT_EQ(Dictionary(space->call("intersect_ray", Variant(ray.ptr()))).size(), 0);
	space->hit = true;
	space->ray.position = Vector3(1, 2, 3);
	space->ray.rid = rid(8);
	space->ray.collider_id = ObjectID(uint64_t(77));
	const Dictionary hit = space->call("intersect_ray", Variant(ray.ptr()));
	EXPECT_EQ(Variant(hit.keys()), Variant(array_of({ "position", "normal", "collider_id", "collider", "shape", "rid" })));
	EXPECT_EQ(hit["position"], Variant(Vector3(1, 2, 3)));
	EXPECT_EQ(hit["collider_id"], Variant(int64_t(77)));
	EXPECT_EQ(hit["collider"].get_type(), Variant::OBJECT);
	EXPECT_EQ(hit["rid"], Variant(rid(8)));
	memdelete(space);
}

struct CountCase {
	const char *name;
	int max_results;
	int reported;
	int expected;
	int reports;
};

TEST(PhysicsSpaceStateQueries, EngineCountsAreClampedToTheRoomGiven) {
	const CountCase cases[] = {
		{ "within room", 4, 3, 3, 0 },
		{ "more than room", 2, 5, 2, 1 },
		{ "negative count", 4, -3, 0, 1 },
		{ "no room", 0, 0, 0, 0 },
	};
	ScriptedSpaceState *space = memnew(ScriptedSpaceState);
	Ref<PhysicsPointQueryParameters3D> point;
	point.instantiate();
	Ref<PhysicsShapeQueryParameters3D> shape;
	shape.instantiate();
	space->hit = true;
	for (const CountCase &c : cases) {
		SCOPED_TRACE(c.name);
		space->reported = c.reported;
		ReportCapture capture;
		EXPECT_EQ(Array(space->call("intersect_point", Variant(point.ptr()), c.max_results)).size(), c.expected);
		EXPECT_EQ(Array(space->call("intersect_shape", Variant(shape.ptr()), c.max_results)).size(), c.expected);
		const Array points = space->call("collide_shape", Variant(shape.ptr()), c.max_results);
		EXPECT_EQ(points.size(), c.expected * 2);
		EXPECT_EQ(int(capture.count()), c.reports * 3);
	}
	{
		ReportCapture capture;
		EXPECT_EQ(Array(space->call("intersect_point", Variant(point.ptr()), 65537)).size(), 0);
		EXPECT_EQ(Array(space->call("collide_shape", Variant(shape.ptr()), 2000000000)).size(), 0);
		EXPECT_EQ(capture.count(), 2u);
	}
	memdelete(space);
}

struct NullQueryCase {
	const char *method;
	const char *error;
};

TEST(PhysicsSpaceStateQueries, NullParametersAreReported) {
	const NullQueryCase cases[] = {
		{ "intersect_ray", "Condition \"!p_ray_query.is_valid()\" is true. Returning: Dictionary()" },
		{ "intersect_point", "Condition \"p_point_query.is_null()\" is true. Returning: Array()" },
		{ "intersect_shape", "Condition \"!p_shape_query.is_valid()\" is true. Returning: Array()" },
		{ "cast_motion", "Condition \"!p_shape_query.is_valid()\" is true. Returning: Array()" },
		{ "collide_shape", "Condition \"!p_shape_query.is_valid()\" is true. Returning: Array()" },
		{ "get_rest_info", "Condition \"!p_shape_query.is_valid()\" is true. Returning: Dictionary()" },
	};
	ScriptedSpaceState *space = memnew(ScriptedSpaceState);
	for (const NullQueryCase &c : cases) {
		ReportCapture capture;
		const Variant answer = space->call(c.method, Variant());
		ASSERT_EQ(capture.count(), 1u) << c.method;
		EXPECT_EQ(capture.reports[0].error, c.error);
		EXPECT_EQ(capture.reports[0].function, std::string("_") + c.method);
		EXPECT_TRUE(answer.get_type() == Variant::ARRAY || answer.get_type() == Variant::DICTIONARY);
	}
	memdelete(space);
}

TEST(PhysicsMotionResults, IndexedGettersCheckTheCount) {
	Ref<PhysicsTestMotionResult3D> result;
	result.instantiate();
	{
		ReportCapture capture;
		EXPECT_EQ(result->call("get_collision_point"), Variant(Vector3()));
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.reports[0].error, "Index p_collision_index = 0 is out of bounds (result.collision_count = 0).");
		EXPECT_EQ(capture.reports[0].function, "get_collision_point");
	}
	PhysicsServer3D::MotionResult *record = result->get_result_ptr();
	record->collision_count = 3;
	for (int i = 0; i < 3; i++) {
		record->collisions[i].depth = float(i) + 0.5f;
	}
	EXPECT_EQ(result->call("get_collision_depth", 2), Variant(2.5f));
	ReportCapture capture;
	EXPECT_EQ(result->call("get_collision_depth", 3), Variant(0.0f));
	EXPECT_EQ(result->call("get_collider_rid", -1), Variant(RID()));
	EXPECT_EQ(capture.count(), 2u);
}

// Writes a chosen collision count into every result record it is given.
class CountWritingServer : public RecordingPhysicsServer3D {
public:
	int motion_collision_count = 0;

	bool body_test_motion(RID p_body, const MotionParameters &p_parameters, MotionResult *r_result) override {
		if (r_result) {
			r_result->collision_count = motion_collision_count;
		}
		return true;
	}
};

TEST(PhysicsMotionResults, ServerCollisionCountsAreClamped) {
	struct Case {
		int written;
		int kept;
	};
	CountWritingServer *server = memnew(CountWritingServer);
	Ref<PhysicsTestMotionParameters3D> parameters;
	parameters.instantiate();
	for (const Case &c : { Case{ 3, 3 }, Case{ 40, 32 }, Case{ -2, 0 } }) {
		Ref<PhysicsTestMotionResult3D> result;
		result.instantiate();
		server->motion_collision_count = c.written;
		ReportCapture capture;
		server->call("body_test_motion", rid(1), Variant(parameters.ptr()), Variant(result.ptr()));
		EXPECT_EQ(result->call("get_collision_count"), Variant(c.kept));
		EXPECT_EQ(result->get_result_ptr()->collision_count, c.kept);
		EXPECT_EQ(capture.count(), c.written == c.kept ? 0u : 1u);
	}
	memdelete(server);
}

TEST(PhysicsBodyStates, IntegrateForcesAddsGravityThenDamps) {
	RecordingBodyState2D *state = memnew(RecordingBodyState2D);
	state->answers = { { "get_step", 0.5 }, { "get_total_gravity", Vector2(0, 10) }, { "get_total_linear_damp", 0.5 }, { "get_total_angular_damp", 4.0 }, { "get_linear_velocity", Vector2(2, 0) }, { "get_angular_velocity", 3.0 } };
	state->call("integrate_forces");
	const std::vector<std::string> expected = {
		"get_step()", "get_linear_velocity()", "get_total_gravity()", "get_angular_velocity()", "get_total_linear_damp()", "get_total_angular_damp()",
		"set_linear_velocity(" + physics_fake::text(Vector2(1.5f, 3.75f)) + ")", "set_angular_velocity(0)"
	};
	EXPECT_EQ(state->log, expected);
	memdelete(state);

	RecordingBodyState3D *state_3d = memnew(RecordingBodyState3D);
	state_3d->answers = { { "get_step", 0.5 }, { "get_total_linear_damp", 3.0 }, { "get_linear_velocity", Vector3(1, 2, 3) }, { "get_angular_velocity", Vector3(1, 1, 1) } };
	state_3d->integrate_forces();
	ASSERT_EQ(state_3d->log.size(), 8u);
	EXPECT_EQ(state_3d->log[6], "set_linear_velocity(" + physics_fake::text(Vector3()) + ")");
	EXPECT_EQ(state_3d->log[7], "set_angular_velocity(" + physics_fake::text(Vector3(1, 1, 1)) + ")");
	memdelete(state_3d);
}

TEST(PhysicsBodyStates, ContactColliderObjectIsLookedUpLive) {
	RecordingBodyState3D *state = memnew(RecordingBodyState3D);
	Object *collider = memnew(Object);
	state->answers["get_contact_collider_id"] = collider->get_instance_id();
	EXPECT_EQ(state->get_contact_collider_object(0), collider);
	memdelete(collider);
	EXPECT_EQ(state->get_contact_collider_object(0), nullptr);
	memdelete(state);
}

TEST(PhysicsBodyStates, RegistrationCountsAndReadOnlyProperties) {
	struct Case {
		const char *klass;
		int methods;
		int properties;
	};
	for (const Case &c : { Case{ "PhysicsDirectBodyState2D", 42, 12 }, Case{ "PhysicsDirectBodyState3D", 44, 13 } }) {
		List<MethodInfo> methods;
		ClassDB::get_method_list(c.klass, &methods, true);
		EXPECT_EQ(methods.size(), c.methods) << c.klass;
		int properties = 0;
		List<PropertyInfo> list;
		ClassDB::get_property_list(c.klass, &list, true);
		for (const PropertyInfo &property : list) {
			properties += property.usage == PROPERTY_USAGE_DEFAULT ? 1 : 0;
		}
		EXPECT_EQ(properties, c.properties) << c.klass;
	}
	EXPECT_FALSE(ClassDB::has_method("PhysicsDirectBodyState3D", "get_inverse_inertia_tensor"));
	MethodBind *bind = ClassDB::get_method("PhysicsDirectBodyState3D", "apply_central_impulse");
	ASSERT_NE(bind, nullptr);
	EXPECT_EQ(bind->get_default_arguments()[0], Variant(Vector3()));
	RecordingBodyState2D *state = memnew(RecordingBodyState2D);
	state->set("step", 9.0);
	EXPECT_TRUE(state->log.empty());
	state->set("linear_velocity", Vector2(4, 4));
	ASSERT_EQ(state->log.size(), 1u);
	EXPECT_EQ(state->log[0], "set_linear_velocity(" + physics_fake::text(Vector2(4, 4)) + ")");
	memdelete(state);
}

} // namespace

namespace {

TEST(PhysicsQueryObjects2D, PointQueryCanvasIdentifierAndResultDefaults) {
	Ref<PhysicsPointQueryParameters2D> point;
	point.instantiate();
	EXPECT_EQ(point->call("get_canvas_instance_id"), Variant(0));
	EXPECT_FALSE(point->get_arguments().pickable_only);
	point->call("set_canvas_instance_id", 12);
	EXPECT_EQ(point->get_arguments().canvas_instance_id, ObjectID(uint64_t(12)));

	Ref<PhysicsTestMotionResult2D> result;
	result.instantiate();
	for (const char *getter : { "get_travel", "get_remainder", "get_collision_point", "get_collision_normal", "get_collider_velocity" }) {
		EXPECT_EQ(result->call(getter), Variant(Vector2())) << getter;
	}
	EXPECT_EQ(result->call("get_collider_id"), Variant(0));
	EXPECT_EQ(result->call("get_collider_rid"), Variant(RID()));
	EXPECT_EQ(result->call("get_collider").get_validated_object(), nullptr);
	EXPECT_EQ(result->call("get_collision_depth"), Variant(0.0f));
}

TEST(PhysicsQueryObjects2D, PropertiesFollowTheirRegistrationOrder) {
	struct Case {
		const char *klass;
		std::vector<std::string> properties;
	};
	const Case cases[] = {
		{ "PhysicsShapeQueryParameters2D", { "collision_mask", "exclude", "margin", "motion", "shape", "shape_rid", "transform", "collide_with_bodies", "collide_with_areas" } },
		{ "PhysicsPointQueryParameters2D", { "position", "canvas_instance_id", "collision_mask", "exclude", "collide_with_bodies", "collide_with_areas" } },
		{ "PhysicsTestMotionParameters3D", { "from", "motion", "margin", "max_collisions", "collide_separation_ray", "exclude_bodies", "exclude_objects", "recovery_as_collision" } },
	};
	for (const Case &c : cases) {
		List<PropertyInfo> list;
		ClassDB::get_property_list(c.klass, &list, true);
		std::vector<std::string> names;
		for (const PropertyInfo &property : list) {
			if (property.usage == PROPERTY_USAGE_DEFAULT) {
				names.push_back(String(property.name).utf8().get_data());
			}
		}
		EXPECT_EQ(names, c.properties) << c.klass;
	}
	bool valid = false;
	List<PropertyInfo> list;
	ClassDB::get_property_list("PhysicsShapeQueryParameters3D", &list, true);
	for (const PropertyInfo &property : list) {
		if (property.name == StringName("motion")) {
			valid = property.type == Variant::VECTOR3;
		}
	}
	EXPECT_TRUE(valid);
}

} // namespace

namespace {

// A 2D space state that hits with fixed records and reports a chosen count.
class ScriptedSpaceState2D : public PhysicsDirectSpaceState2D {
public:
	int reported = 0;

	bool intersect_ray(const RayQueryArguments2D &p_arguments, RayResult &r_result) override {
		r_result.position = p_arguments.to;
		r_result.shape = 3;
		return true;
	}
	int intersect_point(const PointQueryArguments2D &p_arguments, ShapeResult *r_results, int p_result_max) override { return reported; }
	int intersect_shape(const ShapeQueryArguments2D &p_arguments, ShapeResult *r_results, int p_result_max) override { return reported; }
	bool cast_motion(const ShapeQueryArguments2D &p_arguments, float &p_closest_safe, float &p_closest_unsafe) override {
		p_closest_safe = 0.25f;
		p_closest_unsafe = 0.5f;
		return true;
	}
	bool collide_shape(const ShapeQueryArguments2D &p_arguments, Vector2 *r_results, int p_result_max, int &r_result_count) override {
		r_result_count = reported;
		return true;
	}
	bool rest_info(const ShapeQueryArguments2D &p_arguments, ShapeRestInfo *r_info) override {
		r_info->linear_velocity = Vector2(1, 1);
		return true;
	}
};

TEST(PhysicsSpaceStateQueries2D, AnswersBecomeScriptValues) {
	ScriptedSpaceState2D *space = memnew(ScriptedSpaceState2D);
	Ref<PhysicsRayQueryParameters2D> ray;
	ray.instantiate();
	ray->set_to(Vector2(4, 5));
	const Dictionary hit = space->call("intersect_ray", Variant(ray.ptr()));
	EXPECT_EQ(Variant(hit.keys()), Variant(array_of({ "position", "normal", "collider_id", "collider", "shape", "rid" })));
	EXPECT_EQ(hit["position"], Variant(Vector2(4, 5)));
	EXPECT_EQ(hit["shape"], Variant(3));

	Ref<PhysicsShapeQueryParameters2D> shape;
	shape.instantiate();
	EXPECT_EQ(space->call("cast_motion", Variant(shape.ptr())), Variant(array_of({ 0.25f, 0.5f })));
	const Dictionary rest = space->call("get_rest_info", Variant(shape.ptr()));
	EXPECT_EQ(Variant(rest.keys()), Variant(array_of({ "point", "normal", "rid", "collider_id", "shape", "linear_velocity" })));

	space->reported = 40;
	ReportCapture capture;
	EXPECT_EQ(Array(space->call("intersect_shape", Variant(shape.ptr()), 3)).size(), 3);
	EXPECT_EQ(Array(space->call("collide_shape", Variant(shape.ptr()), 3)).size(), 6);
	Ref<PhysicsPointQueryParameters2D> point;
	point.instantiate();
	EXPECT_EQ(Array(space->call("intersect_point", Variant(point.ptr()))).size(), 32);
	EXPECT_EQ(capture.count(), 3u);
	memdelete(space);
}

} // namespace
