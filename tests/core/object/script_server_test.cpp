#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/debugger/engine_debugger.h"
#include "core/debugger/script_debugger.h"
#include "core/object/script_language.h"
#include "core/os/thread.h"
#include "core/object/script_language_extension.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include "tests/core/object/object_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string text(const String &p_string) {
	return p_string.utf8().get_data();
}

// What the languages were told, in order: "<language>:<operation>".
std::vector<std::string> told;

class FakeLanguage : public ScriptLanguage {
	QZCLASS(FakeLanguage, ScriptLanguage);

public:
	std::string name = "Fake";

	void tell(const char *p_what) const { told.push_back(name + ":" + p_what); }

	String get_name() const override { return String::from_utf8(name.c_str()); }
	void init() override { tell("init"); }
	void finish() override { tell("finish"); }
	void thread_enter() override { tell("thread_enter"); }
	void thread_exit() override { tell("thread_exit"); }
	void profiling_start() override { tell("profiling_start"); }
	void profiling_stop() override { tell("profiling_stop"); }
	void frame() override { tell("frame"); }
};

// The server is process-wide: each test starts and ends with an empty table and no classes.
class ScriptServerTest : public testing::Test {
protected:
	std::vector<FakeLanguage *> languages;

	FakeLanguage *make_language(const std::string &p_name) {
		FakeLanguage *language = memnew(FakeLanguage);
		language->name = p_name;
		languages.push_back(language);
		return language;
	}

	void SetUp() override { told.clear(); }
	void TearDown() override {
		while (ScriptServer::get_language_count() > 0) {
			ScriptServer::unregister_language(ScriptServer::get_language(0));
		}
		ScriptServer::global_classes_clear();
		for (FakeLanguage *language : languages) {
			memdelete(language);
		}
	}

	std::vector<std::string> table() const {
		std::vector<std::string> names;
		for (int i = 0; i < ScriptServer::get_language_count(); i++) {
			names.push_back(text(ScriptServer::get_language(i)->get_name()));
		}
		return names;
	}
};

using Names = std::vector<std::string>;

TEST_F(ScriptServerTest, Hello) {
	ScriptServer::register_language(make_language("Fake"));
	EXPECT_EQ(ScriptServer::get_language_count(), 1);
	EXPECT_EQ(ScriptServer::get_language(0), languages[0]);

	ScriptServer::add_global_class("Player", "Node", "Fake", "res://player.fake");
	EXPECT_TRUE(ScriptServer::is_global_class("Player"));
	EXPECT_EQ(text(ScriptServer::get_global_class_path("Player")), "res://player.fake");
	EXPECT_EQ(ScriptServer::get_global_class_native_base("Player"), StringName("Node"));

	ScriptServer::init_languages();
	ScriptServer::finish_languages();
	EXPECT_EQ(told, (Names{ "Fake:init", "Fake:finish" }));
	EXPECT_FALSE(ScriptServer::is_global_class("Player"));
}

TEST_F(ScriptServerTest, LanguagesAreWalkedInTableOrder) {
	for (const char *name : { "A", "B", "C" }) {
		ScriptServer::register_language(make_language(name));
	}
	ScriptServer::init_languages();
	ScriptServer::thread_enter();
	ScriptServer::thread_exit();
	ScriptServer::finish_languages();
	EXPECT_EQ(told, (Names{ "A:init", "B:init", "C:init", "A:thread_enter", "B:thread_enter", "C:thread_enter", "A:thread_exit", "B:thread_exit", "C:thread_exit", "A:finish", "B:finish", "C:finish" }));
}

TEST_F(ScriptServerTest, EngineThreadsEnterAndExitEveryLanguage) {
	ScriptServer::register_language(make_language("A"));
	Thread thread;
	thread.start([](void *) { told.push_back("work"); }, nullptr);
	thread.wait_to_finish();
	EXPECT_EQ(told, (Names{ "A:thread_enter", "work", "A:thread_exit" }));
}

TEST_F(ScriptServerTest, UnregisteringMovesTheLastLanguageIntoTheGap) {
	for (const char *name : { "A", "B", "C" }) {
		ScriptServer::register_language(make_language(name));
	}
	ScriptServer::unregister_language(languages[0]);
	EXPECT_EQ(table(), (Names{ "C", "B" }));

	FakeLanguage stranger;
	ScriptServer::unregister_language(&stranger);
	ScriptServer::unregister_language(languages[1]);
	EXPECT_EQ(table(), (Names{ "C" }));
}

TEST_F(ScriptServerTest, TheSameLanguageMayBeRegisteredTwice) {
	FakeLanguage *language = make_language("Twice");
	ScriptServer::register_language(language);
	ScriptServer::register_language(language);
	EXPECT_EQ(table(), (Names{ "Twice", "Twice" }));
	ScriptServer::unregister_language(language);
	EXPECT_EQ(table(), (Names{ "Twice" }));
}

TEST_F(ScriptServerTest, TheTableHoldsSixteenLanguages) {
	for (int i = 0; i < ScriptServer::MAX_LANGUAGES; i++) {
		ScriptServer::register_language(make_language("L" + std::to_string(i)));
	}
	ReportCapture capture;
	ScriptServer::register_language(make_language("Seventeenth"));
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].function, "register_language");
	EXPECT_EQ(capture.reports[0].file, "core/object/script_language.cpp");
	EXPECT_EQ(capture.last_error(), "Condition \"_language_count >= MAX_LANGUAGES\" is true.");
	EXPECT_EQ(ScriptServer::get_language_count(), 16);
	EXPECT_EQ(text(ScriptServer::get_language(15)->get_name()), "L15");
}

TEST_F(ScriptServerTest, LanguageIndexOutOfRange) {
	ScriptServer::register_language(make_language("Only"));
	for (int index : { -1, 1 }) {
		ReportCapture capture;
		EXPECT_EQ(ScriptServer::get_language(index), nullptr);
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.reports[0].function, "get_language");
		EXPECT_EQ(capture.last_error(), "Index p_idx = " + std::to_string(index) + " is out of bounds (_language_count = 1).");
	}
}

TEST_F(ScriptServerTest, NativeBaseFollowsTheChainOfGlobalClasses) {
	ScriptServer::add_global_class("Alpha", "Beta", "Fake", "res://alpha.fake");
	ScriptServer::add_global_class("Beta", "Gamma", "Fake", "res://beta.fake");
	EXPECT_EQ(ScriptServer::get_global_class_native_base("Alpha"), StringName("Gamma"));
	EXPECT_EQ(ScriptServer::get_global_class_native_base("Beta"), StringName("Gamma"));
	EXPECT_FALSE(ScriptServer::is_global_class("Gamma"));

	// A later record under the same name replaces the earlier one.
	ScriptServer::add_global_class("Beta", "Node2D", "Fake", "res://beta2.fake");
	EXPECT_EQ(ScriptServer::get_global_class_native_base("Alpha"), StringName("Node2D"));
	EXPECT_EQ(text(ScriptServer::get_global_class_path("Beta")), "res://beta2.fake");
}

TEST_F(ScriptServerTest, CyclicGlobalClassesAreRefused) {
	ScriptServer::add_global_class("Alpha", "Beta", "Fake", "res://alpha.fake");
	const char *const cycle_error = "Condition \"p_class == p_base || (global_classes.has(p_base) && get_global_class_native_base(p_base) == p_class)\" is true.";
	struct Case {
		const char *name;
		const char *base;
	};
	for (const Case &c : { Case{ "Self", "Self" }, Case{ "Beta", "Alpha" } }) {
		SCOPED_TRACE(c.name);
		ReportCapture capture;
		ScriptServer::add_global_class(c.name, c.base, "Fake", "res://cycle.fake");
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.reports[0].function, "add_global_class");
		EXPECT_EQ(capture.reports[0].error, cycle_error);
		EXPECT_EQ(capture.reports[0].message, "Cyclic inheritance in script class.");
		EXPECT_FALSE(ScriptServer::is_global_class(c.name));
	}
}

// Re-registering a class can close a loop the check cannot see; the walk still ends.
TEST_F(ScriptServerTest, NativeBaseWalkEndsOnALoop) {
	ScriptServer::add_global_class("Alpha", "Beta", "Fake", "res://alpha.fake");
	ScriptServer::add_global_class("Beta", "Object", "Fake", "res://beta.fake");
	ScriptServer::add_global_class("Beta", "Alpha", "Fake", "res://beta.fake");
	ReportCapture capture;
	EXPECT_EQ(ScriptServer::get_global_class_native_base("Alpha"), StringName());
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Cyclic inheritance in script class.");
}

TEST_F(ScriptServerTest, UnknownGlobalClassNames) {
	ReportCapture capture;
	EXPECT_EQ(text(ScriptServer::get_global_class_path("Nobody")), "");
	EXPECT_EQ(ScriptServer::get_global_class_native_base("Nobody"), StringName());
	ASSERT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.reports[0].function, "get_global_class_path");
	EXPECT_EQ(capture.reports[1].function, "get_global_class_native_base");
	for (const CapturedReport &report : capture.reports) {
		EXPECT_EQ(report.error, "Condition \"!global_classes.has(p_class)\" is true. Returning: String()");
	}
}

Dictionary script_class(const Variant &p_class, const char *p_base, bool p_with_base = true) {
	Dictionary entry;
	entry["class"] = p_class;
	entry["language"] = "Fake";
	entry["path"] = "res://" + String(p_class) + ".fake";
	if (p_with_base) {
		entry["base"] = p_base;
	}
	return entry;
}

TEST_F(ScriptServerTest, InitialisingReadsTheProjectsGlobalClasses) {
	Engine *engine = memnew(Engine);
	ProjectSettings *settings = memnew(ProjectSettings);
	Array classes;
	classes.push_back(script_class("Player", "Node"));
	classes.push_back(script_class("NoBase", "Node", false));
	classes.push_back("not a dictionary");
	classes.push_back(script_class(StringName("Enemy"), "Player"));
	classes.push_back(script_class("Loop", "Loop"));
	classes.push_back(script_class(42, "Node"));
	settings->set_setting("_global_script_classes", classes);

	ScriptServer::add_global_class("Stale", "Node", "Fake", "res://stale.fake");
	ScriptServer::register_language(make_language("Fake"));
	ReportCapture capture;
	ScriptServer::init_languages();

	EXPECT_TRUE(ScriptServer::is_global_class("Player"));
	EXPECT_TRUE(ScriptServer::is_global_class("Enemy"));
	EXPECT_EQ(ScriptServer::get_global_class_native_base("Enemy"), StringName("Node"));
	EXPECT_EQ(text(ScriptServer::get_global_class_path("Enemy")), "res://Enemy.fake");
	EXPECT_FALSE(ScriptServer::is_global_class("NoBase"));
	EXPECT_FALSE(ScriptServer::is_global_class("Loop"));
	EXPECT_FALSE(ScriptServer::is_global_class("Stale"));
	// A class name that is not text is read as the empty name.
	EXPECT_TRUE(ScriptServer::is_global_class(StringName()));
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Cyclic inheritance in script class.");
	EXPECT_EQ(told, (Names{ "Fake:init" }));

	memdelete(settings);
	memdelete(engine);
}

// A script whose listings and queries the tests fill in.
class FakeScript : public Script {
	QZCLASS(FakeScript, Script);

public:
	static inline ScriptLanguage *language = nullptr;
	List<PropertyInfo> properties;
	List<MethodInfo> methods;
	List<MethodInfo> signals;
	HashMap<StringName, Variant> defaults;
	HashMap<StringName, Variant> constants;

	ScriptLanguage *get_language() const override { return language; }
	void get_script_signal_list(List<MethodInfo> *r_signals) const override {
		for (const MethodInfo &signal : signals) {
			r_signals->push_back(signal);
		}
	}
	bool get_property_default_value(const StringName &p_property, Variant &r_value) const override {
		if (!defaults.has(p_property)) {
			return false;
		}
		r_value = defaults[p_property];
		return true;
	}
	void get_script_method_list(List<MethodInfo> *p_list) const override {
		for (const MethodInfo &method : methods) {
			p_list->push_back(method);
		}
	}
	void get_script_property_list(List<PropertyInfo> *p_list) const override {
		for (const PropertyInfo &property : properties) {
			p_list->push_back(property);
		}
	}
	void get_constants(HashMap<StringName, Variant> *p_constants) override {
		for (const HashMapEntry<StringName, Variant> &constant : constants) {
			(*p_constants)[constant.key] = constant.value;
		}
	}
};

TEST(ScriptListingTest, ListingsBecomeArraysOfDictionaries) {
	Ref<FakeScript> script = memnew(FakeScript);
	script->properties.push_back(PropertyInfo(Variant::INT, "speed"));
	script->properties.push_back(PropertyInfo(Variant::STRING, "title"));
	script->properties.push_back(PropertyInfo(Variant::BOOL, "alive"));
	script->methods.push_back(MethodInfo("jump", PropertyInfo(Variant::FLOAT, "height")));
	script->signals.push_back(MethodInfo("landed"));

	Array properties = script->call("get_script_property_list");
	ASSERT_EQ(properties.size(), 3);
	const char *const names[] = { "speed", "title", "alive" };
	for (int i = 0; i < 3; i++) {
		Dictionary property = properties[i];
		EXPECT_EQ(text(property["name"]), names[i]);
	}
	EXPECT_TRUE(Dictionary(properties[0]).recursive_equal(PropertyInfo(Variant::INT, "speed"), 0));

	Array methods = script->call("get_script_method_list");
	ASSERT_EQ(methods.size(), 1);
	EXPECT_TRUE(Dictionary(methods[0]).recursive_equal(script->methods.front()->get(), 0));

	Array signals = script->call("get_script_signal_list");
	ASSERT_EQ(signals.size(), 1);
	EXPECT_EQ(text(Dictionary(signals[0])["name"]), "landed");

	script->methods.clear();
	EXPECT_EQ(Array(script->call("get_script_method_list")).size(), 0);
}

TEST(ScriptListingTest, DefaultValuesAndConstants) {
	Ref<FakeScript> script = memnew(FakeScript);
	script->defaults["speed"] = 10;
	EXPECT_EQ(script->call("get_property_default_value", "speed"), Variant(10));
	EXPECT_EQ(script->call("get_property_default_value", StringName("title")).get_type(), Variant::NIL);

	script->constants["B"] = 2;
	script->constants["A"] = 1;
	Dictionary constants = script->call("get_script_constant_map");
	Array keys = constants.keys();
	ASSERT_EQ(keys.size(), 2);
	EXPECT_EQ(text(keys[0]), "B");
	EXPECT_EQ(text(keys[1]), "A");
	EXPECT_EQ(constants["A"], Variant(1));
}

class FakeDebugger : public EngineDebugger {
public:
	explicit FakeDebugger(ScriptDebugger *p_script_debugger) {
		singleton = this;
		script_debugger = p_script_debugger;
	}
	~FakeDebugger() override {
		singleton = nullptr;
		script_debugger = nullptr;
	}
};

TEST(ScriptListingTest, NewScriptsPointTheScriptDebuggerAtTheirLanguage) {
	FakeLanguage language;
	FakeScript::language = &language;

	// No debugger: nothing to point.
	Ref<FakeScript> quiet = memnew(FakeScript);

	ScriptDebugger script_debugger;
	{
		FakeDebugger debugger(nullptr);
		Ref<FakeScript> without_script_debugger = memnew(FakeScript);
	}
	EXPECT_EQ(script_debugger.get_break_language(), nullptr);
	{
		FakeDebugger debugger(&script_debugger);
		Ref<FakeScript> script = memnew(FakeScript);
	}
	EXPECT_EQ(script_debugger.get_break_language(), &language);
	FakeScript::language = nullptr;
}

// A script instance with a storage property, an editor-only property and a storage property it
// cannot read; it relies on the default bodies for everything else.
class PlainInstance : public ScriptInstance {
public:
	std::vector<std::string> calls;

	bool set(const StringName &, const Variant &) override { return false; }
	bool get(const StringName &p_name, Variant &r_ret) const override {
		if (p_name == StringName("unreadable")) {
			return false;
		}
		r_ret = String(p_name) + "!";
		return true;
	}
	void get_property_list(List<PropertyInfo> *p_properties) const override {
		p_properties->push_back(PropertyInfo(Variant::STRING, "stored"));
		p_properties->push_back(PropertyInfo(Variant::STRING, "shown", PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_EDITOR));
		p_properties->push_back(PropertyInfo(Variant::STRING, "unreadable", PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_STORAGE));
	}
	void get_method_list(List<MethodInfo> *) const override {}
	bool has_method(const StringName &) const override { return true; }
	Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) override {
		calls.push_back(text(p_method) + "/" + std::to_string(p_argcount));
		r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS;
		return p_argcount ? *p_args[0] : Variant();
	}
	void notification(int) override {}
	Variant get_script() const override { return Variant(); }
};

TEST(ScriptInstanceDefaultsTest, PropertyStateHoldsReadableStoredProperties) {
	PlainInstance instance;
	List<ScriptInstance::PropertyValue> state;
	state.push_back({ StringName("earlier"), 1 });
	instance.get_property_state(state);
	ASSERT_EQ(state.size(), 2);
	EXPECT_EQ(state.front()->get().name, StringName("earlier"));
	EXPECT_EQ(state.back()->get().name, StringName("stored"));
	EXPECT_EQ(state.back()->get().value, Variant("stored!"));
}

TEST(ScriptInstanceDefaultsTest, ConstCallsAndFallbacks) {
	PlainInstance instance;
	Variant argument = 5;
	const Variant *args[] = { &argument };
	Callable::CallError error;
	EXPECT_EQ(instance.call_const("f", args, 1, error), Variant(5));
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(instance.calls, (std::vector<std::string>{ "f/1" }));

	bool valid = true;
	instance.try_set_property("x", 1, &valid);
	EXPECT_FALSE(valid);
	valid = true;
	EXPECT_EQ(instance.try_get_property("x", &valid).get_type(), Variant::NIL);
	EXPECT_FALSE(valid);
	instance.try_set_property("x", 1);
	EXPECT_EQ(instance.try_get_property("x").get_type(), Variant::NIL);
}

// The declared virtual methods of a class: name, flags, argument names.
std::vector<std::string> declared(const char *p_class) {
	List<MethodInfo> methods;
	ClassDB::get_method_list(p_class, &methods, true);
	std::vector<std::string> lines;
	for (const MethodInfo &method : methods) {
		std::string line = text(method.name) + " " + std::to_string(method.flags) + " (";
		for (const PropertyInfo &argument : method.arguments) {
			line += text(argument.name) + ",";
		}
		lines.push_back(line + ")");
	}
	return lines;
}

MethodInfo virtual_method(const char *p_class, const char *p_method) {
	MethodInfo info;
	EXPECT_TRUE(ClassDB::get_method_info(p_class, p_method, &info)) << p_method;
	return info;
}

TEST(ScriptExtensionBindingsTest, ScriptExtensionDeclaresItsVirtualMethods) {
	ClassDB::register_abstract_class<ScriptExtension>();
	const std::vector<std::string> expected = {
		"_editor_can_reload_from_file 8 ()",
		"_placeholder_erased 8 (placeholder,)",
		"_can_instantiate 12 ()",
		"_get_base_script 12 ()",
		"_inherits_script 12 (script,)",
		"_get_instance_base_type 12 ()",
		"_instance_create 12 (for_object,)",
		"_placeholder_instance_create 12 (for_object,)",
		"_instance_has 12 (object,)",
		"_has_source_code 12 ()",
		"_get_source_code 12 ()",
		"_set_source_code 8 (code,)",
		"_reload 8 (keep_state,)",
		"_get_documentation 12 ()",
		"_has_method 12 (method,)",
		"_get_method_info 12 (method,)",
		"_is_tool 12 ()",
		"_is_valid 12 ()",
		"_get_language 12 ()",
		"_has_script_signal 12 (signal,)",
		"_get_script_signal_list 12 ()",
		"_has_property_default_value 12 (property,)",
		"_get_property_default_value 12 (property,)",
		"_update_exports 8 ()",
		"_get_script_method_list 12 ()",
		"_get_script_property_list 12 ()",
		"_get_member_line 12 (member,)",
		"_get_constants 12 ()",
		"_get_members 12 ()",
		"_is_placeholder_fallback_enabled 12 ()",
		"_get_rpc_methods 12 ()",
	};
	EXPECT_EQ(declared("ScriptExtension"), expected);
}

// Type descriptors as (type, hint, hint string, usage, class name).
struct Descriptor {
	const char *method;
	int argument; // -1 for the result.
	Variant::Type type;
	PropertyHint hint;
	const char *hint_string;
	uint32_t usage;
	const char *class_name;
};

void check_descriptors(const char *p_class, std::initializer_list<Descriptor> p_descriptors) {
	for (const Descriptor &d : p_descriptors) {
		SCOPED_TRACE(std::string(d.method) + " argument " + std::to_string(d.argument));
		MethodInfo info = virtual_method(p_class, d.method);
		PropertyInfo property = info.return_val;
		if (d.argument >= 0) {
			ASSERT_LT(d.argument, info.arguments.size());
			property = info.arguments[d.argument];
		}
		EXPECT_EQ(property.type, d.type);
		EXPECT_EQ(property.hint, d.hint);
		EXPECT_EQ(text(property.hint_string), d.hint_string);
		EXPECT_EQ(property.usage, d.usage);
		EXPECT_EQ(text(property.class_name), d.class_name);
		EXPECT_EQ(info.default_arguments.size(), 0);
	}
}

TEST(ScriptExtensionBindingsTest, ScriptExtensionTypeDescriptors) {
	ClassDB::register_abstract_class<ScriptExtension>();
	check_descriptors("ScriptExtension", {
												 { "_reload", -1, Variant::INT, PROPERTY_HINT_NONE, "", 0x20006, "Error" },
												 { "_reload", 0, Variant::BOOL, PROPERTY_HINT_NONE, "", 6, "" },
												 { "_get_members", -1, Variant::ARRAY, PROPERTY_HINT_ARRAY_TYPE, "StringName", 6, "" },
												 { "_get_documentation", -1, Variant::ARRAY, PROPERTY_HINT_ARRAY_TYPE, "Dictionary", 6, "" },
												 { "_get_property_default_value", -1, Variant::NIL, PROPERTY_HINT_NONE, "", 0x40006, "" },
												 { "_placeholder_erased", 0, Variant::INT, PROPERTY_HINT_INT_IS_POINTER, "void", 6, "" },
												 { "_get_base_script", -1, Variant::OBJECT, PROPERTY_HINT_RESOURCE_TYPE, "Script", 6, "Script" },
												 { "_inherits_script", 0, Variant::OBJECT, PROPERTY_HINT_RESOURCE_TYPE, "Script", 6, "Script" },
												 { "_instance_create", 0, Variant::OBJECT, PROPERTY_HINT_NONE, "", 6, "Object" },
												 { "_get_language", -1, Variant::OBJECT, PROPERTY_HINT_NONE, "", 6, "ScriptLanguage" },
												 { "_get_instance_base_type", -1, Variant::STRING_NAME, PROPERTY_HINT_NONE, "", 6, "" },
												 { "_get_member_line", -1, Variant::INT, PROPERTY_HINT_NONE, "", 6, "" },
												 { "_set_source_code", -1, Variant::NIL, PROPERTY_HINT_NONE, "", 6, "" },
										 });
}

TEST(ScriptExtensionBindingsTest, LanguageExtensionDeclaresItsVirtualMethods) {
	ClassDB::register_abstract_class<ScriptLanguageExtension>();
	std::vector<std::string> lines = declared("ScriptLanguageExtension");
	ASSERT_EQ(lines.size(), 60u);
	EXPECT_EQ(lines[0], "_get_name 12 ()");
	EXPECT_EQ(lines[1], "_init 8 ()");
	EXPECT_EQ(lines[13], "_validate 12 (script,path,validate_functions,validate_errors,validate_warnings,validate_safe_lines,)");
	EXPECT_EQ(lines[36], "_debug_get_stack_level_source 12 (level,)");
	EXPECT_EQ(lines[59], "_get_global_class_name 12 (path,)");

	check_descriptors("ScriptLanguageExtension", {
														 { "_execute_file", -1, Variant::INT, PROPERTY_HINT_NONE, "", 131078, "Error" },
														 { "_open_in_external_editor", -1, Variant::INT, PROPERTY_HINT_NONE, "", 131078, "Error" },
														 { "_add_global_constant", 1, Variant::NIL, PROPERTY_HINT_NONE, "", 262150, "" },
														 { "_get_built_in_templates", 0, Variant::STRING_NAME, PROPERTY_HINT_NONE, "", 6, "" },
														 { "_get_reserved_words", -1, Variant::PACKED_STRING_ARRAY, PROPERTY_HINT_NONE, "", 6, "" },
														 { "_profiling_get_accumulated_data", 0, Variant::INT, PROPERTY_HINT_INT_IS_POINTER, "ScriptLanguageExtensionProfilingInfo", 6, "" },
														 { "_profiling_get_frame_data", 0, Variant::INT, PROPERTY_HINT_INT_IS_POINTER, "ScriptLanguageExtensionProfilingInfo", 6, "" },
														 { "_debug_get_stack_level_instance", -1, Variant::INT, PROPERTY_HINT_INT_IS_POINTER, "void", 6, "" },
														 { "_alloc_instance_binding_data", -1, Variant::INT, PROPERTY_HINT_INT_IS_POINTER, "void", 6, "" },
														 { "_free_instance_binding_data", 0, Variant::INT, PROPERTY_HINT_INT_IS_POINTER, "void", 6, "" },
														 { "_make_template", -1, Variant::OBJECT, PROPERTY_HINT_RESOURCE_TYPE, "Script", 6, "Script" },
														 { "_create_script", -1, Variant::OBJECT, PROPERTY_HINT_NONE, "", 6, "Object" },
												 });
}

TEST(ScriptExtensionBindingsTest, LanguageExtensionEnums) {
	ClassDB::register_abstract_class<ScriptLanguageExtension>();
	struct Case {
		const char *enum_name;
		std::vector<std::pair<const char *, int64_t>> constants;
	};
	const Case cases[] = {
		{ "LookupResultType", { { "LOOKUP_RESULT_SCRIPT_LOCATION", 0 }, { "LOOKUP_RESULT_CLASS_ANNOTATION", 8 }, { "LOOKUP_RESULT_MAX", 9 } } },
		{ "CodeCompletionLocation", { { "LOCATION_LOCAL", 0 }, { "LOCATION_PARENT_MASK", 256 }, { "LOCATION_OTHER_USER_CODE", 512 }, { "LOCATION_OTHER", 1024 } } },
		{ "CodeCompletionKind", { { "CODE_COMPLETION_KIND_CLASS", 0 }, { "CODE_COMPLETION_KIND_PLAIN_TEXT", 9 }, { "CODE_COMPLETION_KIND_MAX", 10 } } },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.enum_name);
		EXPECT_TRUE(ClassDB::has_enum("ScriptLanguageExtension", c.enum_name, true));
		for (const auto &constant : c.constants) {
			bool found = false;
			EXPECT_EQ(ClassDB::get_integer_constant("ScriptLanguageExtension", constant.first, &found), constant.second);
			EXPECT_TRUE(found);
		}
	}
	EXPECT_FALSE(ClassDB::has_enum("ScriptLanguageExtension", "ScriptLanguageExtension.LookupResultType", true));
	ClassDB::ClassRecord *record = ClassDB::find_class_record("ScriptLanguageExtension");
	ASSERT_NE(record, nullptr);
	EXPECT_FALSE(record->enum_map["CodeCompletionLocation"].is_bitfield);
	EXPECT_EQ(record->enum_map["LookupResultType"].constants.size(), 10);
	EXPECT_EQ(record->enum_map["CodeCompletionKind"].constants.size(), 11);

	PropertyInfo lookup = GetTypeInfo<ScriptLanguageExtension::LookupResultType>::get_class_info();
	EXPECT_EQ(lookup.type, Variant::INT);
	EXPECT_EQ(lookup.usage, uint32_t(PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_CLASS_IS_ENUM));
	EXPECT_EQ(text(lookup.class_name), "ScriptLanguageExtension.LookupResultType");
	EXPECT_EQ(text(GetTypeInfo<ScriptLanguageExtension::CodeCompletionKind>::get_class_info().class_name), "ScriptLanguageExtension.CodeCompletionKind");
}

} // namespace
