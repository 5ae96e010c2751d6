// What scripts see of the two physics server interfaces: their methods in registration order,
// argument names and defaults, constants, and the script motion test.

#include "core/object/object_test_env.h"
#include "servers/physics/recording_physics_server.h"
#include "test_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> own_methods(const char *p_class) {
	List<MethodInfo> methods;
	ClassDB::get_method_list(p_class, &methods, true);
	std::vector<std::string> names;
	for (const MethodInfo &method : methods) {
		names.push_back(String(method.name).utf8().get_data());
	}
	return names;
}

const std::vector<std::string> methods_3d = {
	"world_boundary_shape_create", "separation_ray_shape_create", "sphere_shape_create", "box_shape_create",
	"capsule_shape_create", "cylinder_shape_create", "convex_polygon_shape_create", "concave_polygon_shape_create",
	"heightmap_shape_create", "custom_shape_create", "shape_set_data", "shape_get_type", "shape_get_data",
	"space_create", "space_set_active", "space_is_active", "space_set_param", "space_get_param", "space_get_direct_state",
	"area_create", "area_set_space", "area_get_space", "area_add_shape", "area_set_shape", "area_set_shape_transform",
	"area_get_shape_count", "area_get_shape", "area_get_shape_transform", "area_remove_shape", "area_clear_shapes",
	"area_set_shape_disabled", "area_attach_object_instance_id", "area_get_object_instance_id", "area_set_param",
	"area_set_transform", "area_get_param", "area_get_transform", "area_set_collision_mask", "area_set_collision_layer",
	"area_set_monitorable", "area_set_monitor_callback", "area_set_area_monitor_callback", "area_set_ray_pickable",
	"body_create", "body_set_space", "body_get_space", "body_set_mode", "body_get_mode", "body_add_shape", "body_set_shape",
	"body_set_shape_transform", "body_get_shape_count", "body_get_shape", "body_get_shape_transform", "body_remove_shape",
	"body_clear_shapes", "body_set_shape_disabled", "body_attach_object_instance_id", "body_get_object_instance_id",
	"body_set_enable_continuous_collision_detection", "body_is_continuous_collision_detection_enabled",
	"body_set_collision_layer", "body_get_collision_layer", "body_set_collision_mask", "body_get_collision_mask",
	"body_set_param", "body_get_param", "body_reset_mass_properties", "body_set_state", "body_get_state",
	"body_apply_central_impulse", "body_apply_impulse", "body_apply_torque_impulse", "body_apply_central_force",
	"body_apply_force", "body_apply_torque", "body_add_constant_central_force", "body_add_constant_force",
	"body_add_constant_torque", "body_set_constant_force", "body_get_constant_force", "body_set_constant_torque",
	"body_get_constant_torque", "body_set_axis_velocity", "body_set_axis_lock", "body_is_axis_locked",
	"body_add_collision_exception", "body_remove_collision_exception", "body_set_max_contacts_reported",
	"body_get_max_contacts_reported", "body_set_omit_force_integration", "body_is_omitting_force_integration",
	"body_set_force_integration_callback", "body_set_ray_pickable", "body_test_motion", "body_get_direct_state",
	"soft_body_get_bounds", "joint_create", "joint_clear", "joint_get_type", "joint_set_solver_priority",
	"joint_get_solver_priority", "joint_make_pin", "pin_joint_set_param", "pin_joint_get_param", "pin_joint_set_local_a",
	"pin_joint_get_local_a", "pin_joint_set_local_b", "pin_joint_get_local_b", "joint_make_hinge", "hinge_joint_set_param",
	"hinge_joint_get_param", "hinge_joint_set_flag", "hinge_joint_get_flag", "joint_make_slider", "slider_joint_set_param",
	"slider_joint_get_param", "joint_make_cone_twist", "cone_twist_joint_set_param", "cone_twist_joint_get_param",
	"joint_make_generic_6dof", "generic_6dof_joint_set_param", "generic_6dof_joint_get_param", "generic_6dof_joint_set_flag",
	"generic_6dof_joint_get_flag", "free_rid", "set_active", "get_process_info"
};

const std::vector<std::string> methods_2d = {
	"world_boundary_shape_create", "separation_ray_shape_create", "segment_shape_create", "circle_shape_create",
	"rectangle_shape_create", "capsule_shape_create", "convex_polygon_shape_create", "concave_polygon_shape_create",
	"shape_set_data", "shape_get_type", "shape_get_data", "space_create", "space_set_active", "space_is_active",
	"space_set_param", "space_get_param", "space_get_direct_state", "area_create", "area_set_space", "area_get_space",
	"area_add_shape", "area_set_shape", "area_set_shape_transform", "area_set_shape_disabled", "area_get_shape_count",
	"area_get_shape", "area_get_shape_transform", "area_remove_shape", "area_clear_shapes", "area_set_collision_layer",
	"area_set_collision_mask", "area_set_param", "area_set_transform", "area_get_param", "area_get_transform",
	"area_attach_object_instance_id", "area_get_object_instance_id", "area_attach_canvas_instance_id",
	"area_get_canvas_instance_id", "area_set_monitor_callback", "area_set_area_monitor_callback", "area_set_monitorable",
	"body_create", "body_set_space", "body_get_space", "body_set_mode", "body_get_mode", "body_add_shape", "body_set_shape",
	"body_set_shape_transform", "body_get_shape_count", "body_get_shape", "body_get_shape_transform", "body_remove_shape",
	"body_clear_shapes", "body_set_shape_disabled", "body_set_shape_as_one_way_collision", "body_attach_object_instance_id",
	"body_get_object_instance_id", "body_attach_canvas_instance_id", "body_get_canvas_instance_id",
	"body_set_continuous_collision_detection_mode", "body_get_continuous_collision_detection_mode",
	"body_set_collision_layer", "body_get_collision_layer", "body_set_collision_mask", "body_get_collision_mask",
	"body_set_param", "body_get_param", "body_reset_mass_properties", "body_set_state", "body_get_state",
	"body_apply_central_impulse", "body_apply_torque_impulse", "body_apply_impulse", "body_apply_central_force",
	"body_apply_force", "body_apply_torque", "body_add_constant_central_force", "body_add_constant_force",
	"body_add_constant_torque", "body_set_constant_force", "body_get_constant_force", "body_set_constant_torque",
	"body_get_constant_torque", "body_set_axis_velocity", "body_add_collision_exception", "body_remove_collision_exception",
	"body_set_max_contacts_reported", "body_get_max_contacts_reported", "body_set_omit_force_integration",
	"body_is_omitting_force_integration", "body_set_force_integration_callback", "body_test_motion", "body_get_direct_state",
	"joint_create", "joint_clear", "joint_set_param", "joint_get_param", "joint_make_pin", "joint_make_groove",
	"joint_make_damped_spring", "damped_spring_joint_set_param", "damped_spring_joint_get_param", "joint_get_type",
	"free_rid", "set_active", "get_process_info"
};

class PhysicsServerRegistration : public testing::Test {
protected:
	static void SetUpTestSuite() { register_physics_classes(); }
};

TEST_F(PhysicsServerRegistration, MethodsReachTheClassDatabaseInRegistrationOrder) {
	EXPECT_EQ(own_methods("PhysicsServer3D"), methods_3d);
	EXPECT_EQ(own_methods("VidurarOzuvod2E"), methods_2d);
	for (const char *name : { "PhysicsServer3D", "VidurarOzuvod2E" }) {
		List<MethodInfo> signals;
		ClassDB::get_signal_list(name, &signals, true);
		EXPECT_TRUE(signals.is_empty()) << name;
	}
}

TEST_F(PhysicsServerRegistration, EngineOnlyOperationsAreNotScriptMethods) {
	for (const char *name : { "shape_set_margin", "soft_body_create", "step", "init", "_body_test_motion", "free", "body_get_collision_exceptions", "joint_make_hinge_simple", "is_flushing_queries" }) {
		EXPECT_FALSE(ClassDB::has_method("PhysicsServer3D", name, true)) << name;
	}
	for (const char *name : { "shape_collide", "body_collide_shape", "pin_joint_set_param", "area_set_pickable", "body_set_pickable", "shape_get_custom_solver_bias", "_body_test_motion", "free", "finish" }) {
		EXPECT_FALSE(ClassDB::has_method("VidurarOzuvod2E", name, true)) << name;
	}
}

struct ConstantCase {
	const char *klass;
	const char *name;
	int64_t value;
	const char *enumeration;
};

TEST_F(PhysicsServerRegistration, ConstantsAreGroupedUnderTheirEnumerations) {
	const ConstantCase cases[] = {
		{ "PhysicsServer3D", "BODY_AXIS_ANGULAR_Z", 32, "BodyAxis" },
		{ "PhysicsServer3D", "G6DOF_JOINT_ANGULAR_LOWER_LIMIT", 10, "G6DOFJointAxisParam" },
		{ "PhysicsServer3D", "G6DOF_JOINT_FLAG_ENABLE_MOTOR", 4, "G6DOFJointAxisFlag" },
		{ "PhysicsServer3D", "SLIDER_JOINT_MAX", 22, "SliderJointParam" },
		{ "PhysicsServer3D", "SHAPE_SOFT_BODY", 9, "ShapeType" },
		{ "PhysicsServer3D", "AREA_PARAM_WIND_ATTENUATION_FACTOR", 14, "AreaParameter" },
		{ "VidurarOzuvod2E", "SPACE_PARAM_SOLVER_ITERATIONS", 8, "SpaceParameter" },
		{ "VidurarOzuvod2E", "JOINT_TYPE_MAX", 3, "JointType" },
		{ "VidurarOzuvod2E", "SHAPE_CUSTOM", 8, "ShapeType" },
		{ "VidurarOzuvod2E", "CCD_MODE_CAST_SHAPE", 2, "CCDMode" },
		{ "VidurarOzuvod2E", "AREA_SPACE_OVERRIDE_REPLACE_COMBINE", 4, "AreaSpaceOverrideMode" },
	};
	for (const ConstantCase &c : cases) {
		bool found = false;
		EXPECT_EQ(ClassDB::get_integer_constant(c.klass, c.name, &found), c.value) << c.name;
		EXPECT_TRUE(found) << c.name;
		EXPECT_EQ(String(ClassDB::get_integer_constant_enum(c.klass, c.name, true)), String(c.enumeration)) << c.name;
	}
	for (const char *hidden : { "PIN_JOINT_SOFTNESS", "G6DOF_JOINT_LINEAR_SPRING_STIFFNESS" }) {
		bool found = true;
		ClassDB::get_integer_constant(strcmp(hidden, "PIN_JOINT_SOFTNESS") == 0 ? "VidurarOzuvod2E" : "PhysicsServer3D", hidden, &found);
		EXPECT_FALSE(found) << hidden;
	}
}

TEST_F(PhysicsServerRegistration, ConstantCountsAndEnumerationCounts) {
	struct Case {
		const char *klass;
		int constants;
		int enumerations;
		const char *first;
		const char *last;
	};
	for (const Case &c : { Case{ "PhysicsServer3D", 139, 19, "JOINT_TYPE_PIN", "BODY_AXIS_ANGULAR_Z" }, Case{ "VidurarOzuvod2E", 74, 14, "SPACE_PARAM_CONTACT_RECYCLE_RADIUS", "INFO_ISLAND_COUNT" } }) {
		List<String> constants;
		ClassDB::get_integer_constant_list(c.klass, &constants, true);
		List<StringName> enums;
		ClassDB::get_enum_list(c.klass, &enums, true);
		EXPECT_EQ(constants.size(), c.constants) << c.klass;
		EXPECT_EQ(enums.size(), c.enumerations) << c.klass;
		EXPECT_EQ(constants.front()->get(), String(c.first));
		EXPECT_EQ(constants.back()->get(), String(c.last));
		const ClassDB::ClassRecord *record = ClassDB::find_class_record(c.klass);
		for (const auto &e : record->enum_map) {
			EXPECT_FALSE(e.value.is_bitfield);
		}
	}
}

struct SignatureCase {
	const char *klass;
	const char *method;
	std::vector<const char *> arguments;
	std::vector<Variant> defaults;
	bool is_const;
	bool returns;
};

TEST_F(PhysicsServerRegistration, ArgumentNamesDefaultsAndConstness) {
	const SignatureCase cases[] = {
		{ "PhysicsServer3D", "area_add_shape", { "area", "shape", "transform", "disabled" }, { Transform3D(), false }, false, false },
		{ "PhysicsServer3D", "body_apply_impulse", { "body", "impulse", "position" }, { Vector3() }, false, false },
		{ "PhysicsServer3D", "body_set_force_integration_callback", { "body", "callable", "userdata" }, { Variant() }, false, false },
		{ "PhysicsServer3D", "body_test_motion", { "body", "parameters", "result" }, { Variant() }, false, true },
		{ "PhysicsServer3D", "joint_make_hinge", { "joint", "body_A", "hinge_A", "body_B", "hinge_B" }, {}, false, false },
		{ "PhysicsServer3D", "generic_6dof_joint_get_flag", { "joint", "axis", "flag" }, {}, true, true },
		{ "PhysicsServer3D", "free_rid", { "rid" }, {}, false, false },
		{ "PhysicsServer3D", "get_process_info", { "process_info" }, {}, false, true },
		{ "VidurarOzuvod2E", "joint_make_groove", { "joint", "groove1_a", "groove2_a", "anchor_b", "body_a", "body_b" }, { RID(), RID() }, false, false },
		{ "VidurarOzuvod2E", "joint_make_pin", { "joint", "anchor", "body_a", "body_b" }, { RID() }, false, false },
		{ "VidurarOzuvod2E", "body_add_shape", { "body", "shape", "transform", "disabled" }, { Transform2D(), false }, false, false },
		{ "VidurarOzuvod2E", "body_add_constant_force", { "body", "force", "position" }, { Vector2() }, false, false },
		{ "VidurarOzuvod2E", "body_set_shape_as_one_way_collision", { "body", "shape_idx", "enable", "margin" }, {}, false, false },
		{ "VidurarOzuvod2E", "area_get_canvas_instance_id", { "area" }, {}, true, true },
	};
	for (const SignatureCase &c : cases) {
		SCOPED_TRACE(c.method);
		MethodBind *bind = ClassDB::get_method(c.klass, c.method);
		ASSERT_NE(bind, nullptr);
		ASSERT_EQ(bind->get_argument_count(), int(c.arguments.size()));
		for (size_t i = 0; i < c.arguments.size(); i++) {
			EXPECT_EQ(String(bind->get_argument_names()[i]), String(c.arguments[i]));
		}
		ASSERT_EQ(bind->get_default_argument_count(), int(c.defaults.size()));
		for (size_t i = 0; i < c.defaults.size(); i++) {
			EXPECT_EQ(bind->get_default_arguments()[i], c.defaults[i]);
		}
		EXPECT_EQ(bind->is_const(), c.is_const);
		EXPECT_EQ(bind->returns_value(), c.returns);
		EXPECT_EQ(String(bind->get_instance_class()), String(c.klass));
	}
}

TEST_F(PhysicsServerRegistration, EnumerationArgumentsCarryTheirDottedNames) {
	MethodBind *bind = ClassDB::get_method("VidurarOzuvod2E", "space_set_param");
	EXPECT_EQ(String(bind->get_argument_info(1).class_name), String("VidurarOzuvod2E.SpaceParameter"));
	bind = ClassDB::get_method("PhysicsServer3D", "generic_6dof_joint_set_param");
	EXPECT_EQ(String(bind->get_argument_info(1).class_name), String("Vector3.Axis"));
	EXPECT_EQ(String(bind->get_argument_info(2).class_name), String("PhysicsServer3D.G6DOFJointAxisParam"));
}

TEST(PhysicsServerScriptCalls, DefaultsReachTheActiveImplementation) {
	RecordingPhysicsServer3D *server = memnew(RecordingPhysicsServer3D);
	const RID area = RID::from_uint64(5), shape = RID::from_uint64(6);
	server->call("area_add_shape", area, shape);
	server->call("body_apply_force", area, Vector3(1, 2, 3));
	server->call("free_rid", shape);
	const std::vector<std::string> expected = {
		"area_add_shape(RID(5), RID(6), " + physics_fake::text(Transform3D()) + ", false)",
		"body_apply_force(RID(5), " + physics_fake::text(Vector3(1, 2, 3)) + ", " + physics_fake::text(Vector3()) + ")",
		"free(RID(6))",
	};
	EXPECT_EQ(server->log, expected);
	memdelete(server);

	RecordingVidurarOzuvod2E *server_2d = memnew(RecordingVidurarOzuvod2E);
	server_2d->call("joint_make_groove", area, Vector2(1, 0), Vector2(2, 0), Vector2(3, 0));
	ASSERT_EQ(server_2d->log.size(), 1u);
	EXPECT_EQ(server_2d->log[0], "joint_make_groove(RID(5), " + physics_fake::text(Vector2(1, 0)) + ", " + physics_fake::text(Vector2(2, 0)) + ", " + physics_fake::text(Vector2(3, 0)) + ", RID(0), RID(0))");
	memdelete(server_2d);
}

TEST(PhysicsServerScriptCalls, MotionTestWithoutParametersIsRefused) {
	RecordingPhysicsServer3D *server = memnew(RecordingPhysicsServer3D);
	RecordingVidurarOzuvod2E *server_2d = memnew(RecordingVidurarOzuvod2E);
	struct Case {
		Object *server;
		const std::vector<std::string> *log;
		const char *file;
	};
	for (const Case &c : { Case{ server, &server->log, "servers/physics_server_3d.cpp" }, Case{ server_2d, &server_2d->log, "servers/physics_server_2d.cpp" } }) {
		ReportCapture capture;
		EXPECT_EQ(c.server->call("body_test_motion", RID::from_uint64(1), Variant()), Variant(false));
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.reports[0].function, "_body_test_motion");
		EXPECT_EQ(capture.reports[0].file, c.file);
		EXPECT_EQ(capture.reports[0].error, "Condition \"!p_parameters.is_valid()\" is true. Returning: false");
		EXPECT_TRUE(c.log->empty());
	}
	memdelete(server_2d);
	memdelete(server);
}

TEST(PhysicsServerScriptCalls, MotionTestForwardsTheRecords) {
	RecordingPhysicsServer3D *server = memnew(RecordingPhysicsServer3D);
	server->answers["body_test_motion"] = true;
	Ref<PhysicsTestMotionParameters3D> parameters;
	parameters.instantiate();
	EXPECT_EQ(server->call("body_test_motion", RID::from_uint64(3), Variant(parameters.ptr())), Variant(true));
	Ref<PhysicsTestMotionResult3D> result;
	result.instantiate();
	server->call("body_test_motion", RID::from_uint64(3), Variant(parameters.ptr()), Variant(result.ptr()));
	const std::vector<std::string> expected = { "body_test_motion(RID(3), record, null)", "body_test_motion(RID(3), record, ptr)" };
	EXPECT_EQ(server->log, expected);
	memdelete(server);
}

TEST(PhysicsServerSingletons, ConstructorSetsAndDestructorClears) {
	EXPECT_EQ(PhysicsServer3D::get_singleton(), nullptr);
	RecordingPhysicsServer3D *first = memnew(RecordingPhysicsServer3D);
	RecordingPhysicsServer3D *second = memnew(RecordingPhysicsServer3D);
	EXPECT_EQ(PhysicsServer3D::get_singleton(), second);
	memdelete(first);
	EXPECT_EQ(PhysicsServer3D::get_singleton(), nullptr);
	memdelete(second);

	RecordingVidurarOzuvod2E *server_2d = memnew(RecordingVidurarOzuvod2E);
	EXPECT_EQ(VidurarOzuvod2E::get_singleton(), server_2d);
	memdelete(server_2d);
	EXPECT_EQ(VidurarOzuvod2E::get_singleton(), nullptr);
}

} // namespace
