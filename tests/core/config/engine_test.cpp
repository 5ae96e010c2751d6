#include "core/config/engine.h"

#include "core/object/ref_counted.h"
#include "core/variant/array.h"
#include "tests/core/config/config_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

TEST(Engine, Hello) {
	Engine engine;
	EXPECT_EQ(Engine::get_singleton(), &engine);
	EXPECT_EQ(engine.get_physics_ticks_per_second(), 60);
	engine.set_physics_ticks_per_second(30);
	EXPECT_EQ(engine.get_physics_ticks_per_second(), 30);
}

TEST(Engine, InitialValues) {
	Engine engine;
	EXPECT_EQ(engine.get_physics_jitter_fix(), 0.5);
	EXPECT_EQ(engine.get_frames_per_second(), 1.0);
	EXPECT_EQ(engine.get_target_fps(), 0);
	EXPECT_EQ(engine.get_time_scale(), 1.0);
	EXPECT_EQ(engine.get_frames_drawn(), 0u);
	EXPECT_EQ(engine.get_physics_frames(), 0u);
	EXPECT_EQ(engine.get_process_frames(), 0u);
	EXPECT_EQ(engine.get_physics_interpolation_fraction(), 0.0);
	EXPECT_FALSE(engine.is_in_physics_frame());
	EXPECT_FALSE(engine.is_abort_on_gpu_errors_enabled());
	EXPECT_FALSE(engine.is_validation_layers_enabled());
	EXPECT_EQ(engine.get_gpu_index(), -1);
	EXPECT_TRUE(engine.get_shader_cache_path().is_empty());
	EXPECT_FALSE(engine.is_editor_hint());
}

TEST(Engine, SettersClampWhereTheyShould) {
	Engine engine;
	engine.set_target_fps(-5);
	EXPECT_EQ(engine.get_target_fps(), 0);
	engine.set_target_fps(144);
	EXPECT_EQ(engine.get_target_fps(), 144);
	engine.set_physics_jitter_fix(-1.0);
	EXPECT_EQ(engine.get_physics_jitter_fix(), 0.0);
	engine.set_physics_jitter_fix(2.5);
	EXPECT_EQ(engine.get_physics_jitter_fix(), 2.5);
	// The time scale is not clamped: a negative scale is the caller's choice.
	engine.set_time_scale(-1.0);
	EXPECT_EQ(engine.get_time_scale(), -1.0);
}

TEST(Engine, RegistryKeepsRegistrationOrder) {
	Engine engine;
	Object a, b, c;
	engine.add_singleton(Engine::Singleton("B", &b));
	engine.add_singleton(Engine::Singleton("A", &a, "Object"));
	engine.add_singleton(Engine::Singleton("C", &c));
	EXPECT_TRUE(engine.has_singleton("A"));
	EXPECT_EQ(engine.get_singleton_object("A"), &a);

	engine.remove_singleton("A");
	EXPECT_FALSE(engine.has_singleton("A"));
	engine.add_singleton(Engine::Singleton("A", &c));
	EXPECT_EQ(engine.get_singleton_object("A"), &c);

	List<Engine::Singleton> list;
	engine.get_singletons(&list);
	const char *expected[] = { "B", "C", "A" };
	ASSERT_EQ(list.size(), 3);
	int i = 0;
	for (const Engine::Singleton &s : list) {
		EXPECT_EQ(String(s.name), String(expected[i++]));
	}
}

TEST(Engine, UserCreatedSingletons) {
	Engine engine;
	Object a, b;
	Engine::Singleton user("User", &a);
	user.user_created = true;
	engine.add_singleton(user);
	engine.add_singleton(Engine::Singleton("Core", &b));
	EXPECT_TRUE(engine.is_singleton_user_created("User"));
	EXPECT_FALSE(engine.is_singleton_user_created("Core"));
}

TEST(Engine, InfoArraysDecodeUtf8InOrder) {
	Engine engine;
	static const char *const names[] = { "Ada", "J\xc3\xbcrgen", nullptr };
	Array arr = engine.array_from_info(names);
	ASSERT_EQ(arr.size(), 2);
	EXPECT_EQ(String(arr[1]), String::from_utf8("J\xc3\xbcrgen"));
	Array counted = engine.array_from_info_count(names, 1);
	ASSERT_EQ(counted.size(), 1);
	EXPECT_EQ(String(counted[0]), String("Ada"));
}

TEST(EngineErrors, PhysicsTicksMustBePositive) {
	Engine engine;
	ReportCapture capture;
	for (int bad : { 0, -1 }) {
		engine.set_physics_ticks_per_second(bad);
	}
	EXPECT_EQ(engine.get_physics_ticks_per_second(), 60);
	ASSERT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.reports[0].function, "set_physics_ticks_per_second");
	EXPECT_EQ(capture.reports[0].file, "core/config/engine.cpp");
	EXPECT_EQ(capture.reports[0].error, "Condition \"p_ips <= 0\" is true.");
	EXPECT_EQ(capture.reports[0].message, "Engine iterations per second must be greater than 0.");
	engine.set_physics_ticks_per_second(1);
	EXPECT_EQ(engine.get_physics_ticks_per_second(), 1);
}

TEST(EngineErrors, RegistryReports) {
	Engine engine;
	Object first, second;
	engine.add_singleton(Engine::Singleton("Twice", &first));

	ReportCapture capture;
	engine.add_singleton(Engine::Singleton("Twice", &second));
	EXPECT_EQ(engine.get_singleton_object("Twice"), &first);
	EXPECT_EQ(engine.get_singleton_object("Missing"), nullptr);
	EXPECT_FALSE(engine.has_singleton("Missing"));
	EXPECT_FALSE(engine.is_singleton_user_created("Missing"));
	engine.remove_singleton("Missing");

	struct Expected {
		const char *function;
		const char *error;
		const char *message;
	};
	const Expected expected[] = {
		{ "add_singleton", "Condition \"singleton_ptrs.has(p_singleton.name)\" is true.", "Can't register singleton that already exists: Twice" },
		{ "get_singleton_object", "Condition \"!E\" is true. Returning: nullptr", "Failed to retrieve non-existent singleton 'Missing'." },
		{ "is_singleton_user_created", "Condition \"!singleton_ptrs.has(p_name)\" is true. Returning: false", "" },
		{ "remove_singleton", "Condition \"!singleton_ptrs.has(p_name)\" is true.", "" },
	};
	ASSERT_EQ(capture.count(), std::size(expected));
	for (size_t i = 0; i < std::size(expected); i++) {
		SCOPED_TRACE(i);
		EXPECT_EQ(capture.reports[i].function, expected[i].function);
		EXPECT_EQ(capture.reports[i].error, expected[i].error);
		EXPECT_EQ(capture.reports[i].message, expected[i].message);
		EXPECT_EQ(capture.reports[i].type, ERR_REPORT_ERROR);
	}
}

TEST(EngineErrors, UnreferencedRefCountedWarnsButRegisters) {
	Engine engine;
	Ref<RefCounted> held = memnew(RefCounted);
	RefCounted *floating = memnew(RefCounted);

	ReportCapture capture;
	engine.add_singleton(Engine::Singleton("Held", held.ptr()));
	EXPECT_EQ(capture.count(), 0u);
	engine.add_singleton(Engine::Singleton("Floating", floating));
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "You must use Ref<> to ensure the lifetime of a RefCounted object intended to be used as a singleton.");
	EXPECT_EQ(capture.reports[0].type, ERR_REPORT_WARNING);
	EXPECT_EQ(engine.get_singleton_object("Floating"), floating);
	memdelete(floating);
}
