#include "core/object/script_language.h"

#include "core/config/project_settings.h"
#include "core/debugger/engine_debugger.h"
#include "core/debugger/script_debugger.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

ScriptLanguage *ScriptServer::_languages[MAX_LANGUAGES];
int ScriptServer::_language_count = 0;
HashMap<StringName, ScriptServer::GlobalScriptClass> ScriptServer::global_classes;

void ScriptServer::register_language(ScriptLanguage *p_language) {
	ERR_FAIL_COND(_language_count >= MAX_LANGUAGES);
	_languages[_language_count++] = p_language;
}

void ScriptServer::unregister_language(const ScriptLanguage *p_language) {
	for (int i = 0; i < _language_count; i++) {
		if (_languages[i] == p_language) {
			_language_count--;
			if (i < _language_count) {
				_languages[i] = _languages[_language_count];
			}
			return;
		}
	}
}

ScriptLanguage *ScriptServer::get_language(int p_idx) {
	ERR_FAIL_INDEX_V(p_idx, _language_count, nullptr);
	return _languages[p_idx];
}

void ScriptServer::init_languages() {
	global_classes_clear();

	ProjectSettings *settings = ProjectSettings::get_singleton();
	if (settings && settings->has_setting("_global_script_classes")) {
		Array script_classes = settings->get_setting("_global_script_classes");
		for (int i = 0; i < script_classes.size(); i++) {
			const Variant &entry = script_classes[i];
			Dictionary c = entry.get_type() == Variant::DICTIONARY ? Dictionary(entry) : Dictionary();
			if (!c.has("class") || !c.has("language") || !c.has("path") || !c.has("base")) {
				continue;
			}
			const Variant &class_value = c["class"];
			StringName class_name;
			if (class_value.get_type() == Variant::STRING_NAME || class_value.get_type() == Variant::STRING) {
				class_name = class_value;
			}
			add_global_class(class_name, c["base"], c["language"], c["path"]);
		}
	}

	for (int i = 0; i < _language_count; i++) {
		_languages[i]->init();
	}
}

void ScriptServer::finish_languages() {
	for (int i = 0; i < _language_count; i++) {
		_languages[i]->finish();
	}
	global_classes_clear();
}

void ScriptServer::thread_enter() {
	for (int i = 0; i < _language_count; i++) {
		_languages[i]->thread_enter();
	}
}

void ScriptServer::thread_exit() {
	for (int i = 0; i < _language_count; i++) {
		_languages[i]->thread_exit();
	}
}

void ScriptServer::add_global_class(const StringName &p_class, const StringName &p_base, const StringName &p_language, const String &p_path) {
	ERR_FAIL_COND_MSG(p_class == p_base || (global_classes.has(p_base) && get_global_class_native_base(p_base) == p_class), "Cyclic inheritance in script class.");
	GlobalScriptClass record;
	record.language = p_language;
	record.path = p_path;
	record.base = p_base;
	global_classes[p_class] = record;
}

bool ScriptServer::is_global_class(const StringName &p_class) {
	return global_classes.has(p_class);
}

String ScriptServer::get_global_class_path(const String &p_class) {
	ERR_FAIL_COND_V(!global_classes.has(p_class), String());
	return global_classes[p_class].path;
}

StringName ScriptServer::get_global_class_native_base(const String &p_class) {
	ERR_FAIL_COND_V(!global_classes.has(p_class), String());
	String base = global_classes[p_class].base;
	// A chain longer than the number of global classes has visited one of them twice.
	uint32_t steps = 0;
	while (global_classes.has(base)) {
		ERR_FAIL_COND_V_MSG(steps++ >= global_classes.size(), StringName(), "Cyclic inheritance in script class.");
		base = global_classes[base].base;
	}
	return base;
}

void ScriptServer::global_classes_clear() {
	global_classes.clear();
}

void Script::_notification(int p_what) {
	if (p_what == NOTIFICATION_POSTINITIALIZE && EngineDebugger::get_singleton() && EngineDebugger::get_script_debugger()) {
		EngineDebugger::get_script_debugger()->set_break_language(get_language());
	}
}

Array Script::_get_script_property_list() {
	List<PropertyInfo> list;
	get_script_property_list(&list);
	return property_list_to_array(list);
}

Array Script::_get_script_method_list() {
	Array ret;
	List<MethodInfo> list;
	get_script_method_list(&list);
	for (const MethodInfo &method : list) {
		ret.push_back(Dictionary(method));
	}
	return ret;
}

Array Script::_get_script_signal_list() {
	Array ret;
	List<MethodInfo> list;
	get_script_signal_list(&list);
	for (const MethodInfo &signal : list) {
		ret.push_back(Dictionary(signal));
	}
	return ret;
}

Variant Script::_get_property_default_value(const StringName &p_property) {
	Variant ret;
	get_property_default_value(p_property, ret);
	return ret;
}

Dictionary Script::_get_script_constant_map() {
	Dictionary ret;
	HashMap<StringName, Variant> constants;
	get_constants(&constants);
	for (const HashMapEntry<StringName, Variant> &constant : constants) {
		ret[constant.key] = constant.value;
	}
	return ret;
}

Ref<Script> Script::get_base_script() const {
	return Ref<Script>();
}

bool Script::inherits_script(const Ref<Script> &) const {
	return false;
}

void Script::_bind_methods() {
	ClassDB::bind_method(D_METHOD("can_instantiate"), &Script::can_instantiate);
	ClassDB::bind_method(D_METHOD("instance_has", "base_object"), &Script::instance_has);
	ClassDB::bind_method(D_METHOD("has_source_code"), &Script::has_source_code);
	ClassDB::bind_method(D_METHOD("get_source_code"), &Script::get_source_code);
	ClassDB::bind_method(D_METHOD("set_source_code", "source"), &Script::set_source_code);
	ClassDB::bind_method(D_METHOD("reload", "keep_state"), &Script::reload, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_base_script"), &Script::get_base_script);
	ClassDB::bind_method(D_METHOD("get_instance_base_type"), &Script::get_instance_base_type);
	ClassDB::bind_method(D_METHOD("has_script_signal", "signal_name"), &Script::has_script_signal);
	ClassDB::bind_method(D_METHOD("get_script_property_list"), &Script::_get_script_property_list);
	ClassDB::bind_method(D_METHOD("get_script_method_list"), &Script::_get_script_method_list);
	ClassDB::bind_method(D_METHOD("get_script_signal_list"), &Script::_get_script_signal_list);
	ClassDB::bind_method(D_METHOD("get_script_constant_map"), &Script::_get_script_constant_map);
	ClassDB::bind_method(D_METHOD("get_property_default_value", "property"), &Script::_get_property_default_value);
	ClassDB::bind_method(D_METHOD("is_tool"), &Script::is_tool);

	// Reached by name only: never stored, never shown.
	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::STRING, "source_code", PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_NONE), "set_source_code", "get_source_code");
}

Ref<Script> ScriptLanguage::make_template(const String &, const String &, const String &) const {
	return Ref<Script>();
}

Vector<ScriptLanguage::ScriptTemplate> ScriptLanguage::get_built_in_templates(const StringName &) {
	return Vector<ScriptTemplate>();
}

bool ScriptLanguage::validate(const String &, const String &, List<String> *, List<ScriptError> *, List<ScriptWarning> *, HashSet<int> *) const {
	return false;
}

int ScriptLanguage::find_function(const String &, const String &) const {
	return 0;
}

String ScriptLanguage::make_function(const String &, const String &, const PackedStringArray &) const {
	return String();
}

Error ScriptLanguage::open_in_external_editor(const Ref<Script> &, int, int) {
	return OK;
}

Error ScriptLanguage::complete_code(const String &, const String &, Object *, List<CodeCompletionOption> *, bool &, String &) {
	return ERR_UNAVAILABLE;
}

Error ScriptLanguage::lookup_code(const String &, const String &, const String &, Object *, LookupResult &) {
	return ERR_UNAVAILABLE;
}

void ScriptLanguage::auto_indent_code(String &, int, int) const {}

void ScriptLanguage::add_global_constant(const StringName &, const Variant &) {}

void ScriptLanguage::add_named_global_constant(const StringName &, const Variant &) {}

void ScriptLanguage::debug_get_stack_level_locals(int, List<String> *, List<Variant> *, int, int) {}

void ScriptLanguage::debug_get_stack_level_members(int, List<String> *, List<Variant> *, int, int) {}

void ScriptLanguage::debug_get_globals(List<String> *, List<Variant> *, int, int) {}

String ScriptLanguage::debug_parse_stack_level_expression(int, const String &, int, int) {
	return String();
}

void ScriptLanguage::reload_tool_script(const Ref<Script> &, bool) {}

int ScriptLanguage::profiling_get_accumulated_data(ProfilingInfo *, int) {
	return 0;
}

int ScriptLanguage::profiling_get_frame_data(ProfilingInfo *, int) {
	return 0;
}

String ScriptLanguage::get_global_class_name(const String &, String *, String *) const {
	return String();
}

Variant ScriptInstance::call_const(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	return callp(p_method, p_args, p_argcount, r_error);
}

void ScriptInstance::get_property_state(List<PropertyValue> &r_state) {
	List<PropertyInfo> properties;
	get_property_list(&properties);
	for (const PropertyInfo &property : properties) {
		if (property.usage & PROPERTY_USAGE_STORAGE) {
			PropertyValue state;
			state.name = property.name;
			if (get(state.name, state.value)) {
				r_state.push_back(state);
			}
		}
	}
}

void ScriptInstance::try_set_property(const StringName &, const Variant &, bool *r_valid) {
	if (r_valid) {
		*r_valid = false;
	}
}

Variant ScriptInstance::try_get_property(const StringName &, bool *r_valid) {
	if (r_valid) {
		*r_valid = false;
	}
	return Variant();
}
