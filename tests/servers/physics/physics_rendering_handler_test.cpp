// The soft-body rendering handler: what scripts see of it and how each operation reaches a script
// override or reports the missing one once per process.

#include "core/object/fake_script_instance.h"
#include "core/object/object_test_env.h"
#include "servers/physics/recording_physics_server.h"
#include "test_utils.h"

#include <gtest/gtest.h>

namespace {

TEST(PhysicsRenderingHandler, ThreeVirtualScriptMethods) {
	register_physics_classes();
	List<MethodInfo> methods;
	ClassDB::get_method_list("PhysicsServer3DRenderingServerHandler", &methods, true);
	ASSERT_EQ(methods.size(), 3);
	struct Case {
		const char *name;
		std::vector<const char *> arguments;
	};
	const Case cases[] = { { "_set_vertex", { "vertex_id", "vertices" } }, { "_set_normal", { "vertex_id", "normals" } }, { "_set_aabb", { "aabb" } } };
	int i = 0;
	for (const MethodInfo &method : methods) {
		const Case &c = cases[i++];
		EXPECT_EQ(String(method.name), String(c.name));
		EXPECT_EQ(method.flags, uint32_t(METHOD_FLAG_VIRTUAL));
		EXPECT_EQ(method.return_val.type, Variant::NIL);
		ASSERT_EQ(method.arguments.size(), int(c.arguments.size()));
		for (int a = 0; a < method.arguments.size(); a++) {
			EXPECT_EQ(String(method.arguments[a].name), String(c.arguments[a]));
		}
		if (c.arguments.size() == 2) {
			EXPECT_EQ(method.arguments[1].type, Variant::INT);
			EXPECT_EQ(method.arguments[1].hint, PROPERTY_HINT_INT_IS_POINTER);
			EXPECT_EQ(method.arguments[1].hint_string, String("const void"));
		} else {
			EXPECT_EQ(method.arguments[0].type, Variant::AABB);
		}
	}
	Object *created = ClassDB::instantiate("PhysicsServer3DRenderingServerHandler");
	ASSERT_NE(created, nullptr);
	memdelete(created);
}

TEST(PhysicsRenderingHandler, ScriptOverridesAndMissingOnesReportedOnce) {
	register_physics_classes();
	PhysicsServer3DRenderingServerHandler *handler = memnew(PhysicsServer3DRenderingServerHandler);
	FakeScriptInstance *script = memnew(FakeScriptInstance);
	AABB received;
	script->methods["_set_aabb"] = [&](const Variant **p_args, int p_count) {
		received = *p_args[0];
		return Variant();
	};
	handler->replace_script_instance(script);

	const AABB box(Vector3(1, 2, 3), Vector3(4, 5, 6));
	const Vector3 position(7, 8, 9);
	ReportCapture capture;
	for (int vertex = 0; vertex < 3; vertex++) {
		handler->set_vertex(vertex, &position);
		handler->set_normal(vertex, &position);
	}
	handler->set_aabb(box);
	EXPECT_EQ(received, box);
	ASSERT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.reports[0].error, "Required virtual method PhysicsServer3DRenderingServerHandler::_set_vertex must be overridden before calling.");
	EXPECT_EQ(capture.reports[0].function, "_qzvirtual__set_vertex_call");
	EXPECT_EQ(capture.reports[1].error, "Required virtual method PhysicsServer3DRenderingServerHandler::_set_normal must be overridden before calling.");

	// Once per process: another handler without overrides stays silent.
	PhysicsServer3DRenderingServerHandler *bare = memnew(PhysicsServer3DRenderingServerHandler);
	bare->set_vertex(0, &position);
	EXPECT_EQ(capture.count(), 2u);
	memdelete(bare);

	// A script override of _set_vertex receives the index and the address as an int.
	int64_t seen_index = -1;
	int64_t seen_address = 0;
	script->methods["_set_vertex"] = [&](const Variant **p_args, int p_count) {
		seen_index = *p_args[0];
		seen_address = *p_args[1];
		return Variant();
	};
	handler->set_vertex(2, &position);
	EXPECT_EQ(seen_index, 2);
	EXPECT_EQ(seen_address, int64_t(uintptr_t(&position)));
	memdelete(handler);
}

} // namespace
