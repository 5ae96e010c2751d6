#include "core/object/script_language_extension.h"

#include "core/math/vector2i.h"

#include "tests/core/object/fake_script_instance.h"
#include "tests/core/object/object_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

namespace {

std::string text(const String &p_string) {
	return p_string.utf8().get_data();
}

void register_extension_classes() {
	static bool done = false;
	if (!done) {
		ClassDB::register_class<ScriptExtension>(true);
		ClassDB::register_class<ScriptLanguageExtension>(true);
		done = true;
	}
}

// An implementation as a script gives it: each script-side method answers with a fixed value and
// logs the arguments it was called with. Scripts are counted references; languages are not.
template <typename T>
struct Implemented {
	T *object = nullptr;
	Ref<RefCounted> held;
	FakeScriptInstance *script = memnew(FakeScriptInstance);
	std::map<std::string, std::vector<Variant>> calls;

	Implemented() {
		register_extension_classes();
		object = memnew(T);
		if constexpr (std::is_base_of<RefCounted, T>::value) {
			held = Ref<RefCounted>(object);
		}
		object->replace_script_instance(script);
	}
	~Implemented() {
		if constexpr (!std::is_base_of<RefCounted, T>::value) {
			memdelete(object);
		}
	}

	void answer(const char *p_name, const Variant &p_answer) {
		std::string name = p_name;
		script->methods[name] = [this, name, p_answer](const Variant **p_args, int p_count) {
			std::vector<Variant> &args = calls[name];
			args.clear();
			for (int i = 0; i < p_count; i++) {
				args.push_back(*p_args[i]);
			}
			return p_answer;
		};
	}
};

typedef Implemented<ScriptLanguageExtension> Language;

// A new resource that is no script; the value holds its only reference.
Variant resource_value() {
	Ref<Resource> resource = memnew(Resource);
	return Variant(static_cast<const Object *>(resource.ptr()));
}

Dictionary dict(std::initializer_list<std::pair<const char *, Variant>> p_entries) {
	Dictionary d;
	for (const auto &entry : p_entries) {
		d[entry.first] = entry.second;
	}
	return d;
}

Array array(std::initializer_list<Variant> p_items) {
	Array a;
	for (const Variant &item : p_items) {
		a.push_back(item);
	}
	return a;
}

std::vector<std::string> errors_of(const ReportCapture &p_capture) {
	std::vector<std::string> errors;
	for (const CapturedReport &report : p_capture.reports) {
		errors.push_back(report.function + ": " + report.error);
	}
	return errors;
}

TEST(ScriptLanguageExtension, Hello) {
	Language language;
	language.answer("_get_name", "Toy");
	EXPECT_EQ(text(language.object->get_name()), "Toy");
}

TEST(ScriptLanguageExtension, ArgumentsReachTheScriptInOrder) {
	Language language;
	ReportCapture capture;

	language.answer("_find_function", 12);
	EXPECT_EQ(language.object->find_function("jump", "code"), 12);
	ASSERT_EQ(language.calls["_find_function"].size(), 2u);
	EXPECT_EQ(text(language.calls["_find_function"][0]), "jump");
	EXPECT_EQ(text(language.calls["_find_function"][1]), "code");

	language.answer("_find_function", "12");
	EXPECT_EQ(language.object->find_function("jump", "code"), 12);

	// The level travels as a 64-bit integer; a 32-bit answer keeps the low bits.
	language.answer("_debug_get_stack_level_line", (int64_t(1) << 32) + 5);
	EXPECT_EQ(language.object->debug_get_stack_level_line(-3), 5);
	EXPECT_EQ(language.calls["_debug_get_stack_level_line"][0], Variant(int64_t(-3)));

	language.answer("_validate", Dictionary());
	List<String> functions;
	HashSet<int> safe_lines;
	language.object->validate("src", "res://a.toy", &functions, nullptr, nullptr, &safe_lines);
	const std::vector<Variant> &validate_args = language.calls["_validate"];
	ASSERT_EQ(validate_args.size(), 6u);
	EXPECT_EQ(validate_args[2], Variant(true));
	EXPECT_EQ(validate_args[3], Variant(false));
	EXPECT_EQ(validate_args[4], Variant(false));
	EXPECT_EQ(validate_args[5], Variant(true));

	// A null owner still reaches the script, as an object value holding nothing.
	language.answer("_complete_code", Dictionary());
	bool force = false;
	String hint;
	EXPECT_EQ(language.object->complete_code("c", "p", nullptr, nullptr, force, hint), ERR_UNAVAILABLE);
	ASSERT_EQ(language.calls["_complete_code"].size(), 3u);
	EXPECT_EQ(language.calls["_complete_code"][2].get_type(), Variant::OBJECT);
	EXPECT_EQ(language.calls["_complete_code"][2].get_validated_object(), nullptr);

	language.answer("_add_named_global_constant", Variant());
	language.object->add_named_global_constant("LIMIT", Vector2i(1, 2));
	EXPECT_EQ(language.calls["_add_named_global_constant"][0].get_type(), Variant::STRING_NAME);
	EXPECT_EQ(language.calls["_add_named_global_constant"][1], Variant(Vector2i(1, 2)));

	EXPECT_EQ(capture.count(), 0u);
}

TEST(ScriptLanguageExtension, StringListsAppendAfterTheCallersEntries) {
	Language language;
	List<String> words;
	words.push_back("first");
	language.answer("_get_reserved_words", PackedStringArray());
	language.object->get_reserved_words(&words);
	EXPECT_EQ(words.size(), 1);

	language.answer("_get_reserved_words", array({ "if", "else", "while" }));
	language.object->get_reserved_words(&words);
	ASSERT_EQ(words.size(), 4);
	EXPECT_EQ(text(words.back()->get()), "while");
	EXPECT_EQ(text(words.front()->next()->get()), "if");
}

TEST(ScriptLanguageExtension, CreatedScriptsStayAliveAndOthersAreNull) {
	Language language;
	// The answer holds the only reference to the new script.
	language.script->methods["_create_script"] = [](const Variant **, int) {
		Ref<ScriptExtension> made = memnew(ScriptExtension);
		return Variant(static_cast<const Object *>(made.ptr()));
	};
	Script *script = language.object->create_script();
	ASSERT_NE(script, nullptr);
	Ref<Script> held = script;
	EXPECT_EQ(text(held->get_class()), "ScriptExtension");

	language.script->methods["_create_script"] = [](const Variant **, int) { return resource_value(); };
	EXPECT_EQ(language.object->create_script(), nullptr);
	language.answer("_make_template", resource_value());
	EXPECT_TRUE(language.object->make_template("t", "C", "Node").is_null());
}

TEST(ScriptLanguageExtension, AutoIndentReplacesTheText) {
	Language language;
	language.answer("_auto_indent_code", "\tpass");
	String code = "pass";
	language.object->auto_indent_code(code, 0, 1);
	EXPECT_EQ(text(code), "\tpass");
	EXPECT_EQ(language.calls["_auto_indent_code"][2], Variant(int64_t(1)));
}

TEST(ScriptLanguageExtension, BuiltInTemplates) {
	Language language;
	ReportCapture capture;
	Dictionary complete = dict({ { "inherit", "Node" }, { "name", "Empty" }, { "description", "d" }, { "content", "extends Node" }, { "id", 4 }, { "origin", 1 } });
	Dictionary no_id = complete.duplicate();
	no_id.erase("id");

	language.answer("_get_built_in_templates", array({ no_id, complete }));
	Vector<ScriptLanguage::ScriptTemplate> templates = language.object->get_built_in_templates("Node");
	ASSERT_EQ(templates.size(), 1);
	EXPECT_EQ(text(templates[0].inherit), "Node");
	EXPECT_EQ(text(templates[0].content), "extends Node");
	EXPECT_EQ(templates[0].id, 4);
	EXPECT_EQ(templates[0].origin, 1);
	EXPECT_EQ(errors_of(capture), std::vector<std::string>{ "get_built_in_templates: Condition \"!d.has(\"id\")\" is true. Continuing." });
	EXPECT_EQ(language.calls["_get_built_in_templates"][0].get_type(), Variant::STRING_NAME);

	// One element that is no dictionary empties the whole answer.
	capture.clear();
	language.answer("_get_built_in_templates", array({ complete, 7 }));
	EXPECT_EQ(language.object->get_built_in_templates("Node").size(), 0);
	EXPECT_EQ(capture.count(), 1u);
}

TEST(ScriptLanguageExtension, Validation) {
	Language language;
	ReportCapture capture;
	List<String> functions;
	List<ScriptLanguage::ScriptError> errors;
	List<ScriptLanguage::ScriptWarning> warnings;
	HashSet<int> safe_lines;
	functions.push_back("kept");

	language.answer("_validate", Dictionary());
	EXPECT_FALSE(language.object->validate("s", "p", &functions, &errors, &warnings, &safe_lines));
	EXPECT_EQ(functions.size(), 1);

	Dictionary warning = dict({ { "start_line", 1 }, { "end_line", 2 }, { "leftmost_column", 3 }, { "rightmost_column", 4 }, { "code", 5 }, { "string_code", "UNUSED" }, { "message", "m" } });
	Dictionary bad_warning = warning.duplicate();
	bad_warning.erase("string_code");
	language.answer("_validate", dict({ { "valid", true }, { "functions", array({ "f", "g" }) }, { "errors", array({ dict({ { "line", 3 }, { "column", 7 }, { "message", "bad" } }), dict({ { "line", 1 } }), 5 }) }, { "warnings", array({ bad_warning, warning }) }, { "safe_lines", array({ 4, "9" }) } }));
	EXPECT_TRUE(language.object->validate("s", "p", &functions, &errors, &warnings, &safe_lines));
	ASSERT_EQ(functions.size(), 3);
	EXPECT_EQ(text(functions.back()->get()), "g");
	ASSERT_EQ(errors.size(), 1);
	EXPECT_EQ(errors.front()->get().line, 3);
	EXPECT_EQ(errors.front()->get().column, 7);
	ASSERT_EQ(warnings.size(), 1);
	EXPECT_EQ(text(warnings.front()->get().string_code), "UNUSED");
	EXPECT_EQ(warnings.front()->get().rightmost_column, 4);
	EXPECT_TRUE(safe_lines.has(4));
	EXPECT_TRUE(safe_lines.has(9));
	EXPECT_EQ(errors_of(capture), (std::vector<std::string>{
										  "validate: Condition \"!err.has(\"column\")\" is true. Continuing.",
										  "validate: Condition \"!err.has(\"line\")\" is true. Continuing.",
										  "validate: Condition \"!warn.has(\"string_code\")\" is true. Continuing.",
								  }));
}

Dictionary option(std::initializer_list<std::pair<const char *, Variant>> p_extra = {}) {
	Dictionary op = dict({ { "kind", ScriptLanguage::CODE_COMPLETION_KIND_FUNCTION }, { "display", "jump" }, { "insert_text", "jump(" }, { "font_color", "red" }, { "icon", Variant() }, { "default_value", 3 }, { "location", ScriptLanguage::LOCATION_LOCAL } });
	for (const auto &entry : p_extra) {
		op[entry.first] = entry.second;
	}
	return op;
}

TEST(ScriptLanguageExtension, CodeCompletion) {
	Language language;
	ReportCapture capture;
	Dictionary no_location = option();
	no_location.erase("location");
	Array options = array({ option({ { "matches", array({ 0, 2, 5, 1 }) } }), option({ { "matches", PackedInt32Array({ 1, 2, 3 }) } }), no_location, option() });
	language.answer("_complete_code", dict({ { "result", OK }, { "options", options }, { "force", true }, { "call_hint", "jump(height)" } }));

	List<ScriptLanguage::CodeCompletionOption> list;
	bool force = false;
	String hint;
	EXPECT_EQ(language.object->complete_code("c", "p", nullptr, &list, force, hint), OK);
	ASSERT_EQ(list.size(), 2);
	const ScriptLanguage::CodeCompletionOption &first = list.front()->get();
	EXPECT_EQ(first.kind, ScriptLanguage::CODE_COMPLETION_KIND_FUNCTION);
	EXPECT_EQ(text(first.insert_text), "jump(");
	EXPECT_EQ(first.font_color, Color(1, 0, 0));
	EXPECT_EQ(first.default_value, Variant(3));
	EXPECT_EQ(first.location, ScriptLanguage::LOCATION_LOCAL);
	ASSERT_EQ(first.matches.size(), 2);
	EXPECT_EQ(first.matches[1].start, 5);
	EXPECT_EQ(first.matches[1].length, 1);
	EXPECT_EQ(list.back()->get().matches.size(), 0);
	EXPECT_TRUE(force);
	EXPECT_EQ(text(hint), "jump(height)");
	EXPECT_EQ(errors_of(capture), (std::vector<std::string>{
										  "complete_code: Condition \"matches.size() & 1\" is true. Continuing.",
										  "complete_code: Condition \"!op.has(\"location\")\" is true. Continuing.",
								  }));

	// Without "force" the options are kept and the flags left alone.
	capture.clear();
	list.clear();
	force = false;
	language.answer("_complete_code", dict({ { "result", OK }, { "options", array({ option() }) } }));
	EXPECT_EQ(language.object->complete_code("c", "p", nullptr, &list, force, hint), ERR_UNAVAILABLE);
	EXPECT_EQ(list.size(), 1);
	EXPECT_FALSE(force);
	EXPECT_EQ(errors_of(capture), std::vector<std::string>{ "complete_code: Condition \"!ret.has(\"force\")\" is true. Returning: ERR_UNAVAILABLE" });
}

TEST(ScriptLanguageExtension, SymbolLookup) {
	Language language;
	ReportCapture capture;
	Ref<ScriptExtension> script = memnew(ScriptExtension);
	language.answer("_lookup_code", dict({ { "result", OK }, { "type", ScriptLanguage::LOOKUP_RESULT_CLASS_METHOD }, { "script", Variant(static_cast<const Object *>(script.ptr())) }, { "class_name", "Node" } }));

	ScriptLanguage::LookupResult result;
	result.class_member = "mine";
	EXPECT_EQ(language.object->lookup_code("c", "s", "p", nullptr, result), ERR_UNAVAILABLE);
	EXPECT_EQ(result.type, ScriptLanguage::LOOKUP_RESULT_CLASS_METHOD);
	EXPECT_EQ(result.script, script);
	EXPECT_EQ(text(result.class_name), "Node");
	EXPECT_EQ(text(result.class_member), "mine");
	EXPECT_EQ(errors_of(capture), std::vector<std::string>{ "lookup_code: Condition \"!ret.has(\"class_path\")\" is true. Returning: ERR_UNAVAILABLE" });

	capture.clear();
	language.answer("_lookup_code", dict({ { "result", ERR_CANT_RESOLVE }, { "type", 1 }, { "script", 5 }, { "class_name", "A" }, { "class_path", "res://a" }, { "location", 9 } }));
	EXPECT_EQ(language.object->lookup_code("c", "s", "p", nullptr, result), ERR_CANT_RESOLVE);
	EXPECT_TRUE(result.script.is_null());
	EXPECT_EQ(result.location, 9);
	EXPECT_EQ(capture.count(), 0u);
}

TEST(ScriptLanguageExtension, DebuggerVariables) {
	Language language;
	List<String> names;
	List<Variant> values;
	values.push_back("kept");

	language.answer("_debug_get_stack_level_locals", Dictionary());
	language.object->debug_get_stack_level_locals(0, &names, &values);
	EXPECT_EQ(names.size(), 0);
	EXPECT_EQ(values.size(), 1);
	EXPECT_EQ(language.calls["_debug_get_stack_level_locals"][1], Variant(int64_t(-1)));

	// The two lists fill independently; their counts are not reconciled.
	language.answer("_debug_get_stack_level_locals", dict({ { "locals", array({ "a", "b" }) }, { "values", array({ 1, 2, 3 }) } }));
	language.object->debug_get_stack_level_locals(0, &names, &values);
	EXPECT_EQ(names.size(), 2);
	EXPECT_EQ(values.size(), 4);
	language.object->debug_get_stack_level_locals(0, &names, nullptr);
	EXPECT_EQ(names.size(), 4);

	language.answer("_debug_get_globals", dict({ { "globals", PackedStringArray({ "G" }) }, { "values", PackedInt32Array({ 7 }) } }));
	language.object->debug_get_globals(&names, &values);
	EXPECT_EQ(text(names.back()->get()), "G");
	EXPECT_EQ(values.back()->get(), Variant(7));

	language.answer("_debug_get_stack_level_members", dict({ { "locals", array({ "wrong key" }) } }));
	language.object->debug_get_stack_level_members(1, &names, &values);
	EXPECT_EQ(names.size(), 5);
}

TEST(ScriptLanguageExtension, StackAndReflection) {
	Language language;
	ReportCapture capture;
	language.answer("_debug_get_current_stack_info", array({ dict({ { "file", "res://a" }, { "func", "f" }, { "line", "12" } }), dict({ { "file", "res://b" }, { "line", 1 } }) }));
	Vector<ScriptLanguage::StackInfo> stack = language.object->debug_get_current_stack_info();
	ASSERT_EQ(stack.size(), 1);
	EXPECT_EQ(text(stack[0].func), "f");
	EXPECT_EQ(stack[0].line, 12);

	language.answer("_get_public_functions", array({ dict({ { "name", "len" } }) }));
	List<MethodInfo> functions;
	language.object->get_public_functions(&functions);
	ASSERT_EQ(functions.size(), 1);
	EXPECT_EQ(text(functions.front()->get().name), "len");
	EXPECT_EQ(functions.front()->get().flags, uint32_t(METHOD_FLAGS_DEFAULT));
	EXPECT_EQ(functions.front()->get().arguments.size(), 0);

	Dictionary constants;
	constants[0] = dict({ { "name", "A" }, { "value", 1 } });
	constants[1] = dict({ { "name", "B" } });
	language.answer("_get_public_constants", constants);
	List<ScriptLanguage::PublicConstant> pairs;
	language.object->get_public_constants(&pairs);
	ASSERT_EQ(pairs.size(), 1);
	EXPECT_EQ(text(pairs.front()->get().name), "A");
	EXPECT_EQ(pairs.front()->get().value, Variant(1));

	// Entries are looked up by position only; a text key is never found, nor added.
	Dictionary by_name = dict({ { "first", dict({ { "name", "A" }, { "value", 1 } }) } });
	language.answer("_get_public_constants", by_name);
	language.object->get_public_constants(&pairs);
	EXPECT_EQ(pairs.size(), 1);
	EXPECT_EQ(by_name.size(), 1);

	EXPECT_EQ(errors_of(capture), (std::vector<std::string>{
										  "debug_get_current_stack_info: Condition \"!d.has(\"func\")\" is true. Continuing.",
										  "get_public_constants: Condition \"!d.has(\"value\")\" is true. Continuing.",
										  "get_public_constants: Condition \"!d.has(\"name\")\" is true. Continuing.",
								  }));
}

// The count a language gives back is how far the caller reads its own array.
TEST(ScriptLanguageExtension, ProfilingCountsStayInsideTheCallersArray) {
	Language language;
	ScriptLanguage::ProfilingInfo infos[4];
	const struct {
		int answer;
		int count;
		const char *error;
	} cases[] = {
		{ 3, 3, nullptr },
		{ 4, 4, nullptr },
		{ 99, 4, "Condition \"p_count > p_info_max\" is true. Returning: MAX(p_info_max, 0)" },
		{ -5, 0, "Condition \"p_count < 0\" is true. Returning: 0" },
	};
	for (const auto &c : cases) {
		ReportCapture capture;
		language.answer("_profiling_get_accumulated_data", c.answer);
		language.answer("_profiling_get_frame_data", c.answer);
		EXPECT_EQ(language.object->profiling_get_accumulated_data(infos, 4), c.count) << c.answer;
		EXPECT_EQ(language.object->profiling_get_frame_data(infos, 4), c.count) << c.answer;
		EXPECT_EQ(language.calls["_profiling_get_frame_data"][1], Variant(4));
		if (c.error) {
			ASSERT_EQ(capture.count(), 2u);
			EXPECT_EQ(capture.reports[1].error, c.error);
		} else {
			EXPECT_EQ(capture.count(), 0u);
		}
	}
}

TEST(ScriptLanguageExtension, GlobalClassNames) {
	Language language;
	String base = "unchanged";
	String icon = "unchanged";
	language.answer("_get_global_class_name", dict({ { "base_type", "Node" } }));
	EXPECT_EQ(text(language.object->get_global_class_name("res://a", &base, &icon)), "");
	EXPECT_EQ(text(base), "unchanged");

	language.answer("_get_global_class_name", dict({ { "name", "Player" }, { "icon_path", "res://i.svg" } }));
	EXPECT_EQ(text(language.object->get_global_class_name("res://a", &base)), "Player");
	EXPECT_EQ(text(base), "unchanged");
	EXPECT_EQ(text(language.object->get_global_class_name("res://a", nullptr, &icon)), "Player");
	EXPECT_EQ(text(icon), "res://i.svg");
}

// The only test that leaves operations unimplemented: each one reports once per process. The
// language's script implements only the name.
TEST(ScriptLanguageExtension, MissingImplementationsReportOnceAndGiveDefaults) {
	Language implemented;
	implemented.answer("_get_name", "Toy");
	ScriptLanguageExtension *language = implemented.object;
	ReportCapture capture;
	EXPECT_EQ(text(language->get_name()), "Toy");
	EXPECT_EQ(text(language->get_type()), "");
	EXPECT_EQ(text(language->get_type()), "");
	EXPECT_EQ(language->execute_file("res://a"), OK);
	EXPECT_FALSE(language->refcount_decremented_instance_binding(language));
	EXPECT_EQ(language->create_script(), nullptr);
	String code = "kept?";
	language->auto_indent_code(code, 0, 0);
	EXPECT_EQ(text(code), "");
	bool force = true;
	String hint = "h";
	EXPECT_EQ(language->complete_code("", "", nullptr, nullptr, force, hint), ERR_UNAVAILABLE);
	EXPECT_TRUE(force);
	ASSERT_EQ(capture.count(), 6u);
	EXPECT_EQ(capture.reports[0].error, "Required virtual method ScriptLanguageExtension::_get_type must be overridden before calling.");
	EXPECT_EQ(capture.reports[0].function, "_qzvirtual__get_type_call");
	EXPECT_EQ(capture.reports[0].file, "./core/object/script_language_extension.h");
	EXPECT_EQ(capture.reports[5].error, "Required virtual method ScriptLanguageExtension::_complete_code must be overridden before calling.");

	Ref<ScriptExtension> script = memnew(ScriptExtension);
	capture.clear();
	Variant value = "untouched";
	EXPECT_FALSE(script->get_property_default_value("speed", value));
	EXPECT_EQ(value, Variant("untouched"));
	EXPECT_EQ(script->reload(), OK);
	EXPECT_EQ(script->reload(), OK);
	EXPECT_EQ(script->get_member_line("speed"), 0);
	EXPECT_EQ(script->get_method_info("f").flags, uint32_t(METHOD_FLAGS_DEFAULT));
	script->placeholder_erased(nullptr);
	EXPECT_EQ(errors_of(capture), (std::vector<std::string>{
										  "_qzvirtual__has_property_default_value_call: Required virtual method ScriptExtension::_has_property_default_value must be overridden before calling.",
										  "_qzvirtual__reload_call: Required virtual method ScriptExtension::_reload must be overridden before calling.",
										  "_qzvirtual__get_member_line_call: Required virtual method ScriptExtension::_get_member_line must be overridden before calling.",
										  "_qzvirtual__get_method_info_call: Required virtual method ScriptExtension::_get_method_info must be overridden before calling.",
								  }));
}

typedef Implemented<ScriptExtension> ExtScript;

TEST(ScriptExtension, MethodAndPropertyLists) {
	ExtScript script;
	script.answer("_get_script_method_list", array({ dict({ { "name", "f" }, { "args", array({ dict({ { "name", "x" }, { "type", 2 } }), 4 }) }, { "flags", 9 } }), Dictionary() }));
	List<MethodInfo> methods;
	script.object->get_script_method_list(&methods);
	ASSERT_EQ(methods.size(), 2);
	const MethodInfo &f = methods.front()->get();
	EXPECT_EQ(text(f.name), "f");
	EXPECT_EQ(f.flags, 9u);
	ASSERT_EQ(f.arguments.size(), 2);
	EXPECT_EQ(f.arguments.front()->get().type, Variant::INT);
	EXPECT_EQ(f.arguments.front()->get().usage, uint32_t(PROPERTY_USAGE_DEFAULT));
	EXPECT_EQ(f.arguments.back()->get().type, Variant::NIL);
	EXPECT_EQ(methods.back()->get().flags, uint32_t(METHOD_FLAGS_DEFAULT));

	script.answer("_get_script_property_list", array({ dict({ { "name", "speed" }, { "class_name", 5 } }), dict({ { "name", "body" }, { "class_name", "Node" } }) }));
	List<PropertyInfo> properties;
	script.object->get_script_property_list(&properties);
	ASSERT_EQ(properties.size(), 2);
	EXPECT_EQ(text(properties.front()->get().class_name), "");
	EXPECT_EQ(text(properties.back()->get().class_name), "Node");

	ReportCapture capture;
	script.answer("_get_script_signal_list", array({ dict({ { "name", "hit" } }), Variant() }));
	List<MethodInfo> signals;
	script.object->get_script_signal_list(&signals);
	EXPECT_EQ(signals.size(), 0);
	EXPECT_EQ(capture.count(), 1u);
}

TEST(ScriptExtension, PropertyTypesOutsideTheValueTypesAreRefused) {
	ExtScript script;
	ReportCapture capture;
	script.answer("_get_script_property_list", array({ dict({ { "name", "a" }, { "type", Variant::VARIANT_MAX } }), dict({ { "name", "b" }, { "type", -1 } }), dict({ { "name", "c" }, { "type", Variant::COLOR } }) }));
	List<PropertyInfo> properties;
	script.object->get_script_property_list(&properties);
	ASSERT_EQ(properties.size(), 3);
	EXPECT_EQ(properties.front()->get().type, Variant::NIL);
	EXPECT_EQ(text(properties.front()->get().name), "");
	EXPECT_EQ(properties.back()->get().type, Variant::COLOR);
	ASSERT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"type_index < 0 || type_index >= Variant::VARIANT_MAX\" is true. Returning: PropertyInfo()");
}

TEST(ScriptExtension, MembersConstantsAndDefaults) {
	ExtScript script;
	HashSet<StringName> members;
	script.answer("_get_members", array({ "speed" }));
	script.object->get_members(&members);
	EXPECT_TRUE(members.has("speed"));
	{
		ReportCapture capture;
		script.answer("_get_members", array({ StringName("a"), 3 }));
		script.object->get_members(&members);
		EXPECT_EQ(members.size(), 1u);
		EXPECT_EQ(capture.count(), 1u);
	}

	Dictionary constants;
	constants[7] = "numeric key";
	constants["A"] = 1;
	script.answer("_get_constants", constants);
	HashMap<StringName, Variant> map;
	map["A"] = 0;
	script.object->get_constants(&map);
	EXPECT_EQ(map[StringName()], Variant("numeric key"));
	EXPECT_EQ(map["A"], Variant(1));

	Variant value = "untouched";
	script.answer("_has_property_default_value", false);
	script.answer("_get_property_default_value", 0);
	EXPECT_FALSE(script.object->get_property_default_value("speed", value));
	EXPECT_EQ(value, Variant("untouched"));
	script.answer("_has_property_default_value", true);
	EXPECT_TRUE(script.object->get_property_default_value("speed", value));
	EXPECT_EQ(value, Variant(0));
	EXPECT_EQ(script.calls["_get_property_default_value"][0].get_type(), Variant::STRING_NAME);
}

TEST(ScriptExtension, RemoteCallSettings) {
	ExtScript script;
	ReportCapture capture;
	Dictionary full = dict({ { "name", "sync" }, { "rpc_mode", 1 }, { "call_local", "false" }, { "transfer_mode", 0 }, { "channel", 3 } });
	Dictionary no_channel = full.duplicate();
	no_channel.erase("channel");
	Dictionary no_name = full.duplicate();
	no_name.erase("name");
	script.answer("_get_rpc_methods", array({ full, no_channel, no_name }));

	Vector<RpcMethodConfig> configs = script.object->get_rpc_methods();
	ASSERT_EQ(configs.size(), 1);
	EXPECT_EQ(text(configs[0].name), "sync");
	EXPECT_EQ(configs[0].rpc_mode, 1);
	EXPECT_TRUE(configs[0].call_local); // A non-empty text counts as true.
	EXPECT_EQ(configs[0].transfer_mode, 0);
	EXPECT_EQ(configs[0].channel, 3);
	EXPECT_EQ(errors_of(capture), (std::vector<std::string>{
										  "get_rpc_methods: Condition \"!d.has(\"channel\")\" is true. Continuing.",
										  "get_rpc_methods: Condition \"!d.has(\"name\")\" is true. Continuing.",
								  }));
}

TEST(ScriptExtension, PlaceholderErasedPassesTheAddress) {
	ExtScript script;
	script.answer("_placeholder_erased", Variant());
	FakeScriptInstance placeholder;
	script.object->placeholder_erased(&placeholder);
	EXPECT_EQ(script.calls["_placeholder_erased"][0], Variant(int64_t(uintptr_t(&placeholder))));
}

// An integer from a script becomes a native address only when the engine gave the script that
// address before.
TEST(ScriptExtension, AddressesFromScriptsMustHaveBeenHandedOut) {
	ExtScript script;
	// Addresses no other test can have handed out before.
	static FakeScriptInstance instances[2];
	FakeScriptInstance &placeholder = instances[0];
	FakeScriptInstance &never_shown = instances[1];
	script.answer("_instance_create", int64_t(uintptr_t(&placeholder)));
	ReportCapture capture;
	EXPECT_EQ(script.object->instance_create(nullptr), nullptr);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].message, "A script gave back an address the engine never handed out.");
	EXPECT_EQ(capture.reports[0].function, "script_virtual_take_address");

	script.answer("_placeholder_erased", Variant());
	script.object->placeholder_erased(&placeholder);
	EXPECT_EQ(script.object->instance_create(nullptr), &placeholder);

	const Variant forged[] = { int64_t(uintptr_t(&never_shown)), int64_t(12345), int64_t(-1) };
	for (const Variant &address : forged) {
		capture.clear();
		script.answer("_instance_create", address);
		EXPECT_EQ(script.object->instance_create(nullptr), nullptr) << address.stringify().utf8().get_data();
		EXPECT_EQ(capture.count(), 1u);
	}
	capture.clear();
	script.answer("_instance_create", 0);
	EXPECT_EQ(script.object->instance_create(nullptr), nullptr);
	EXPECT_EQ(capture.count(), 0u);
}

TEST(ScriptExtension, ScriptMethodsAreCalledByName) {
	ExtScript script;
	script.answer("_get_source_code", "extends Node");
	script.answer("_set_source_code", Variant());
	script.answer("_reload", ERR_PARSE_ERROR);
	script.answer("_get_constants", dict({ { "A", 1 } }));
	script.answer("_get_script_property_list", Array());
	script.answer("_has_property_default_value", false);
	script.answer("_instance_has", true);

	EXPECT_EQ(script.object->call("get_source_code"), Variant("extends Node"));
	EXPECT_EQ(script.object->call("reload"), Variant(int64_t(ERR_PARSE_ERROR)));
	EXPECT_EQ(script.calls["_reload"][0], Variant(false));
	script.object->call("reload", true);
	EXPECT_EQ(script.calls["_reload"][0], Variant(true));
	EXPECT_EQ(script.object->call("instance_has", script.object), Variant(true));

	Dictionary constants = script.object->call("get_script_constant_map");
	EXPECT_EQ(constants.size(), 1);
	EXPECT_EQ(constants["A"], Variant(1));
	EXPECT_EQ(Array(script.object->call("get_script_property_list")).size(), 0);
	EXPECT_EQ(script.object->call("get_property_default_value", StringName("speed")).get_type(), Variant::NIL);

	// The property is reached by name but never listed for storage or the editor.
	script.object->set("source_code", "extends Object");
	EXPECT_EQ(script.calls["_set_source_code"][0], Variant("extends Object"));
	EXPECT_EQ(script.object->get("source_code"), Variant("extends Node"));
	List<PropertyInfo> properties;
	ClassDB::get_property_list("Script", &properties, true);
	bool found = false;
	for (const PropertyInfo &property : properties) {
		if (property.name == "source_code") {
			found = true;
			EXPECT_EQ(property.usage, uint32_t(PROPERTY_USAGE_NONE));
		}
	}
	EXPECT_TRUE(found);

	List<MethodInfo> bound;
	ClassDB::get_method_list("Script", &bound, true);
	std::vector<std::string> names;
	for (const MethodInfo &method : bound) {
		if (!(method.flags & METHOD_FLAG_VIRTUAL)) {
			names.push_back(text(method.name));
		}
	}
	EXPECT_EQ(names, (std::vector<std::string>{ "can_instantiate", "instance_has", "has_source_code", "get_source_code", "set_source_code", "reload", "get_base_script", "get_instance_base_type", "has_script_signal", "get_script_property_list", "get_script_method_list", "get_script_signal_list", "get_script_constant_map", "get_property_default_value", "is_tool" }));
}

} // namespace
