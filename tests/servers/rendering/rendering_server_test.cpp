#include "servers/rendering/rendering_server.h"

#include "servers/rendering/rendering_server_globals.h"
#include "tests/servers/rendering/recording_rendering_server.h"
#include "tests/servers/rendering/rendering_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

namespace {

const char *const RS_CLASS = "RenderingServer";

template <typename... T>
Array varray(const T &...p_values) {
	Array array;
	(array.push_back(Variant(p_values)), ...);
	return array;
}

std::string to_std(const String &p_string) {
	return std::string(p_string.utf8().get_data());
}

class RenderingServerTest : public testing::Test {
protected:
	ReportCapture reports;
	RecordingRenderingServer server;

	Variant call(const char *p_method, const Array &p_args) {
		return server.callv(p_method, p_args);
	}
};

// Scripts see the whole interface by name once the class is registered.
TEST_F(RenderingServerTest, RegistrationHoldsTheWholeScriptInterface) {
	List<MethodInfo> methods;
	ClassDB::get_method_list(RS_CLASS, &methods, true);
	EXPECT_EQ(methods.size(), 444);
	int const_methods = 0;
	int with_defaults = 0;
	for (const MethodInfo &method : methods) {
		const_methods += (method.flags & METHOD_FLAG_CONST) ? 1 : 0;
		with_defaults += method.default_arguments.is_empty() ? 0 : 1;
	}
	EXPECT_EQ(const_methods, 65);
	EXPECT_EQ(with_defaults, 28);

	List<String> constants;
	ClassDB::get_integer_constant_list(RS_CLASS, &constants, true);
	EXPECT_EQ(constants.size(), 423);
	List<StringName> enums;
	ClassDB::get_enum_list(RS_CLASS, &enums, true);
	EXPECT_EQ(enums.size(), 72);

	List<MethodInfo> signals;
	ClassDB::get_signal_list(RS_CLASS, &signals, true);
	ASSERT_EQ(signals.size(), 2);
	EXPECT_EQ(to_std(signals.front()->get().name), "frame_pre_draw");
	EXPECT_EQ(to_std(signals.back()->get().name), "frame_post_draw");

	List<PropertyInfo> properties;
	ClassDB::get_property_list(RS_CLASS, &properties, true);
	ASSERT_EQ(properties.size(), 1);
	EXPECT_EQ(to_std(properties.front()->get().name), "render_loop_enabled");
	EXPECT_EQ(to_std(ClassDB::get_parent_class(RS_CLASS)), "Object");
	EXPECT_FALSE(ClassDB::can_instantiate(RS_CLASS));
}

TEST_F(RenderingServerTest, RegisteringAgainChangesNothing) {
	RenderingServer::initialize_class();
	List<MethodInfo> methods;
	ClassDB::get_method_list(RS_CLASS, &methods, true);
	EXPECT_EQ(methods.size(), 444);
	EXPECT_EQ(reports.count(), 0u);
}

struct ConstantCase {
	const char *name;
	int64_t value;
	const char *enumeration;
};

class RenderingServerConstants : public RenderingServerTest, public testing::WithParamInterface<ConstantCase> {};

TEST_P(RenderingServerConstants, KeepValueAndEnumeration) {
	const ConstantCase &c = GetParam();
	bool found = false;
	EXPECT_EQ(ClassDB::get_integer_constant(RS_CLASS, c.name, &found), c.value);
	EXPECT_TRUE(found);
	EXPECT_EQ(to_std(ClassDB::get_integer_constant_enum(RS_CLASS, c.name, true)), c.enumeration);
}

INSTANTIATE_TEST_SUITE_P(Table, RenderingServerConstants,
		testing::Values(
				ConstantCase{ "NO_INDEX_ARRAY", -1, "" },
				ConstantCase{ "CANVAS_ITEM_Z_MIN", -4096, "" },
				ConstantCase{ "MAX_GLOW_LEVELS", 7, "" },
				ConstantCase{ "MATERIAL_RENDER_PRIORITY_MIN", -128, "" },
				ConstantCase{ "PARTICLES_EMIT_FLAG_CUSTOM", 16, "" },
				ConstantCase{ "ARRAY_FLAG_USE_8_BONE_WEIGHTS", 134217728, "ArrayFormat" },
				ConstantCase{ "ARRAY_FORMAT_CUSTOM3_SHIFT", 22, "ArrayFormat" },
				ConstantCase{ "CANVAS_LIGHT_MODE_DIRECTIONAL", 1, "CanvasLightMode" },
				ConstantCase{ "INSTANCE_GEOMETRY_MASK", 14, "InstanceType" },
				ConstantCase{ "VIEWPORT_DEBUG_DRAW_MOTION_VECTORS", 25, "ViewportDebugDraw" },
				ConstantCase{ "GLOBAL_VAR_TYPE_MAX", 28, "GlobalVariableType" },
				ConstantCase{ "FEATURE_MULTITHREADED", 1, "Features" }));

struct MethodCase {
	const char *name;
	std::vector<const char *> arguments;
	int defaults;
	bool is_const;
};

class RenderingServerMethods : public RenderingServerTest, public testing::WithParamInterface<MethodCase> {};

// Argument names are spelled as scripts know them, odd ones included.
TEST_P(RenderingServerMethods, HaveTheirArgumentNamesAndDefaults) {
	const MethodCase &c = GetParam();
	MethodBind *bind = ClassDB::get_method(RS_CLASS, c.name);
	ASSERT_NE(bind, nullptr) << c.name;
	ASSERT_EQ(bind->get_argument_count(), int(c.arguments.size()));
	for (size_t i = 0; i < c.arguments.size(); i++) {
		EXPECT_EQ(to_std(bind->get_argument_names()[i]), c.arguments[i]);
	}
	EXPECT_EQ(bind->get_default_argument_count(), c.defaults);
	EXPECT_EQ(bind->is_const(), c.is_const);
}

INSTANTIATE_TEST_SUITE_P(Table, RenderingServerMethods,
		testing::Values(
				MethodCase{ "texture_2d_layered_create", { "layers", "layered_type" }, 0, false },
				MethodCase{ "particles_collision_set_attractor_strength", { "particles_collision", "setrngth" }, 0, false },
				MethodCase{ "environment_bake_panorama", { "environment", "bake_irradiance", "size" }, 0, false },
				MethodCase{ "material_set_shader", { "shader_material", "shader" }, 0, false },
				MethodCase{ "instances_cull_convex", { "convex", "scenario" }, 1, true },
				MethodCase{ "mesh_get_surface", { "mesh", "surface" }, 0, false },
				MethodCase{ "mesh_surface_get_arrays", { "mesh", "surface" }, 0, true },
				MethodCase{ "viewport_get_texture", { "viewport" }, 0, true },
				MethodCase{ "canvas_item_add_nine_patch", { "item", "rect", "source", "texture", "topleft", "bottomright", "x_axis_mode", "y_axis_mode", "draw_center", "modulate" }, 4, false },
				MethodCase{ "environment_set_ambient_light", { "env", "color", "ambient", "energy", "sky_contibution", "reflection_source" }, 4, false },
				MethodCase{ "force_draw", { "swap_buffers", "frame_step" }, 2, false },
				MethodCase{ "get_rendering_device", {}, 0, true }));

TEST_F(RenderingServerTest, DefaultsAreStoredAsScriptValues) {
	MethodBind *bind = ClassDB::get_method(RS_CLASS, "environment_set_ambient_light");
	ASSERT_NE(bind, nullptr);
	const Vector<Variant> &defaults = bind->get_default_arguments();
	ASSERT_EQ(defaults.size(), 4);
	EXPECT_EQ(defaults[0].get_type(), Variant::INT);
	EXPECT_EQ(defaults[1].get_type(), Variant::FLOAT);
	EXPECT_EQ(double(defaults[1]), 1.0);
	EXPECT_EQ(defaults[3].get_type(), Variant::INT);
	EXPECT_EQ(to_std(ClassDB::get_method(RS_CLASS, "canvas_item_add_texture_rect")->get_default_arguments()[1].operator String()), "(1, 1, 1, 1)");
}

TEST_F(RenderingServerTest, ScriptCallsReachTheServer) {
	call("canvas_item_set_z_index", varray(RID::from_uint64(7), 12));
	ASSERT_EQ(server.calls.size(), 1u);
	EXPECT_EQ(server.calls[0].name, "canvas_item_set_z_index");
	EXPECT_EQ(RID(server.calls[0].arguments[0]).get_id(), 7u);
	EXPECT_EQ(int(server.calls[0].arguments[1]), 12);

	server.calls.clear();
	call("force_draw", Array());
	ASSERT_EQ(server.calls.size(), 1u);
	EXPECT_EQ(bool(server.calls[0].arguments[0]), true);
	EXPECT_EQ(double(server.calls[0].arguments[1]), 0.0);

	Callable::CallError error;
	server.callp("canvas_item_set_z_index", nullptr, 0, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS);
}

TEST_F(RenderingServerTest, ImageArraysKeepTheirPositions) {
	Ref<Image> image = Image::create_empty(2, 2, false, Image::FORMAT_RGB8);
	call("texture_2d_layered_create", varray(varray(Variant(static_cast<Object *>(image.ptr())), 5, Variant()), RenderingServer::TEXTURE_LAYERED_2D_ARRAY));
	ASSERT_EQ(server.calls.size(), 1u);
	Array layers = server.calls[0].arguments[0];
	ASSERT_EQ(layers.size(), 3);
	EXPECT_EQ(layers[0].get_validated_object(), image.ptr());
	EXPECT_EQ(layers[1].get_validated_object(), nullptr);
	EXPECT_EQ(layers[2].get_validated_object(), nullptr);

	server.results["texture_3d_get"] = varray(Variant(static_cast<Object *>(image.ptr())));
	Array slices = call("texture_3d_get", varray(RID()));
	EXPECT_TRUE(slices.is_typed());
	ASSERT_EQ(slices.size(), 1);
	EXPECT_EQ(slices[0].get_validated_object(), image.ptr());
}

TEST_F(RenderingServerTest, CullingWrappersReturnIdsAndRefuseNonPlanes) {
	server.results["instances_cull_aabb"] = varray(int64_t(42), int64_t(7));
	Array ids = call("instances_cull_aabb", varray(AABB()));
	ASSERT_EQ(ids.size(), 2);
	EXPECT_EQ(int64_t(ids[0]), 42);
	EXPECT_EQ(RID(server.calls[0].arguments[1]), RID());

	server.calls.clear();
	Array none = call("instances_cull_convex", varray(varray(Plane(), 3)));
	EXPECT_TRUE(none.is_empty());
	EXPECT_TRUE(server.calls.empty());
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.reports[0].error, "Condition \"v.get_type() != Variant::PLANE\" is true. Returning: Array()");
	EXPECT_EQ(reports.reports[0].function, "_instances_cull_convex_bind");
}

TEST_F(RenderingServerTest, ThreadedServerWarnsOncePerCullingWrapper) {
	RenderingServerGlobals::threaded = true;
	call("instances_cull_ray", varray(Vector3(), Vector3(0, 0, 1)));
	call("instances_cull_ray", varray(Vector3(), Vector3(0, 0, 1)));
	RenderingServerGlobals::threaded = false;
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.reports[0].error, "Using this function with a threaded renderer hurts performance, as it causes a server stall.");
	EXPECT_EQ(reports.reports[0].type, ERR_REPORT_WARNING);
}

TEST_F(RenderingServerTest, RenderLoopPropertyAndInstanceCreate2) {
	EXPECT_TRUE(bool(server.get("render_loop_enabled")));
	server.set("render_loop_enabled", false);
	EXPECT_FALSE(server.is_render_loop_enabled());

	RID instance = call("instance_create2", varray(RID::from_uint64(100), RID::from_uint64(200)));
	ASSERT_EQ(server.calls.size(), 3u);
	EXPECT_EQ(server.calls[0].name, "instance_create");
	EXPECT_EQ(server.calls[1].name, "instance_set_base");
	EXPECT_EQ(server.calls[2].name, "instance_set_scenario");
	EXPECT_EQ(RID(server.calls[2].arguments[0]), instance);
	EXPECT_EQ(RID(server.calls[2].arguments[1]).get_id(), 200u);
	EXPECT_EQ(call("get_rendering_device", Array()).get_validated_object(), nullptr);
}

} // namespace
