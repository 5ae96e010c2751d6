#include "core/os/main_loop.h"

#include "tests/core/object/fake_script_instance.h"
#include "tests/core/os/os_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

namespace {

// A script resource for set_startup_script; the main loop only attaches it.
class StartupScript : public Script {
	QZCLASS(StartupScript, Script);

public:
	ScriptLanguage *get_language() const override { return nullptr; }
	void get_script_signal_list(List<MethodInfo> *) const override {}
	bool get_property_default_value(const StringName &, Variant &) const override { return false; }
	void get_script_method_list(List<MethodInfo> *) const override {}
	void get_script_property_list(List<PropertyInfo> *) const override {}
	void get_constants(HashMap<StringName, Variant> *) override {}
};

// A script instance reports the script it runs, as real ones do.
class LoopScriptInstance : public FakeScriptInstance {
public:
	Ref<StartupScript> script = Ref<StartupScript>(memnew(StartupScript));
	Variant get_script() const override { return Variant(script.ptr()); }
};

struct LoopHolder {
	MainLoop *loop = memnew(MainLoop);
	std::vector<std::string> calls;
	~LoopHolder() { memdelete(loop); }

	// A script instance answering the named methods with fixed values; each call is logged.
	FakeScriptInstance *script(std::initializer_list<std::pair<const char *, Variant>> p_methods) {
		FakeScriptInstance *script = memnew(LoopScriptInstance);
		for (const auto &method : p_methods) {
			std::string name = method.first;
			Variant answer = method.second;
			script->methods[name] = [this, name, answer](const Variant **p_args, int p_count) {
				calls.push_back(p_count ? name + "(" + String(*p_args[0]).utf8().get_data() + ")" : name);
				return answer;
			};
		}
		loop->replace_script_instance(script);
		return script;
	}
};

TEST(MainLoop, Hello) {
	ReportCapture capture;
	LoopHolder holder;
	holder.loop->initialize();
	EXPECT_FALSE(holder.loop->physics_process(1.0 / 60));
	EXPECT_FALSE(holder.loop->process(1.0 / 60));
	holder.loop->finalize();
	EXPECT_EQ(capture.count(), 0u);
}

TEST(MainLoop, HooksReachTheScript) {
	LoopHolder holder;
	holder.script({ { "_initialize", Variant() }, { "_physics_process", Variant(0) }, { "_process", Variant(true) }, { "_finalize", Variant(1) } });
	holder.loop->initialize();
	EXPECT_FALSE(holder.loop->physics_process(0.5));
	EXPECT_TRUE(holder.loop->process(0.25));
	holder.loop->finalize();
	const std::vector<std::string> expected = { "_initialize", "_physics_process(0.5)", "_process(0.25)", "_finalize" };
	EXPECT_EQ(holder.calls, expected);
}

TEST(MainLoop, ProcessAnswersAreTruthValues) {
	struct Case {
		Variant answer;
		bool quit;
	};
	const Case cases[] = { { Variant(3), true }, { Variant("stop"), true }, { Variant(0), false }, { Variant(""), false }, { Variant(), false } };
	for (const Case &c : cases) {
		LoopHolder holder;
		holder.script({ { "_process", c.answer } });
		EXPECT_EQ(holder.loop->process(0.1), c.quit);
		// A script without "_physics_process" leaves that hook at its default.
		EXPECT_FALSE(holder.loop->physics_process(0.1));
	}
}

TEST(MainLoop, QuitsOnTheFrameWhoseProcessAnswersTrue) {
	LoopHolder holder;
	FakeScriptInstance *script = holder.script({});
	int frame = 0;
	script->methods["_process"] = [&frame](const Variant **, int) { return Variant(++frame == 3); };
	holder.loop->initialize();
	int frames = 0;
	bool quit = false;
	while (!quit && frames < 10) {
		frames++;
		quit = holder.loop->process(1.0 / 60);
	}
	holder.loop->finalize();
	EXPECT_TRUE(quit);
	EXPECT_EQ(frames, 3);
}

TEST(MainLoop, StartupScriptIsAttachedByInitialize) {
	LoopHolder holder;
	Ref<StartupScript> script(memnew(StartupScript));
	holder.loop->set_startup_script(script);
	EXPECT_TRUE(holder.loop->get_script().get_type() == Variant::NIL);
	holder.loop->initialize();
	EXPECT_EQ(holder.loop->get_script().get_validated_object(), script.ptr());
}

TEST(MainLoop, FinalizeDetachesTheScriptOnce) {
	LoopHolder holder;
	holder.script({ { "_finalize", Variant() } });
	holder.loop->finalize();
	EXPECT_EQ(holder.loop->get_script_instance(), nullptr);
	holder.loop->finalize();
	EXPECT_EQ(holder.calls, std::vector<std::string>{ "_finalize" });
}

TEST(MainLoop, DeclaredToTheClassDatabase) {
	MainLoop::initialize_class();
	struct Constant {
		const char *name;
		int64_t value;
	};
	const Constant constants[] = { { "NOTIFICATION_OS_MEMORY_WARNING", 2009 }, { "NOTIFICATION_CRASH", 2012 }, { "NOTIFICATION_APPLICATION_FOCUS_OUT", 2017 }, { "NOTIFICATION_TEXT_SERVER_CHANGED", 2018 } };
	for (const Constant &constant : constants) {
		bool found = false;
		EXPECT_EQ(ClassDB::get_integer_constant("MainLoop", constant.name, &found), constant.value);
		EXPECT_TRUE(found) << constant.name;
	}
	List<String> names;
	ClassDB::get_integer_constant_list("MainLoop", &names, true);
	EXPECT_EQ(names.size(), 10);

	MethodInfo signal;
	ASSERT_TRUE(ClassDB::get_signal("MainLoop", "on_request_permissions_result", &signal));
	ASSERT_EQ(signal.arguments.size(), 2);
	EXPECT_EQ(signal.arguments.front()->get().name, "permission");
	EXPECT_EQ(signal.arguments.back()->get().type, Variant::BOOL);

	List<MethodInfo> methods;
	ClassDB::get_method_list("MainLoop", &methods, true);
	std::vector<std::string> virtuals;
	for (const MethodInfo &method : methods) {
		EXPECT_EQ(method.flags, uint32_t(METHOD_FLAG_VIRTUAL)) << method.name.utf8().get_data();
		virtuals.push_back(method.name.utf8().get_data());
	}
	const std::vector<std::string> expected = { "_initialize", "_physics_process", "_process", "_finalize" };
	EXPECT_EQ(virtuals, expected);
	MethodInfo process;
	ASSERT_TRUE(ClassDB::get_method_info("MainLoop", "_process", &process));
	EXPECT_EQ(process.return_val.type, Variant::BOOL);
	ASSERT_EQ(process.arguments.size(), 1);
	EXPECT_EQ(process.arguments.front()->get().name, "delta");
	EXPECT_EQ(process.arguments.front()->get().type, Variant::FLOAT);
}

} // namespace
