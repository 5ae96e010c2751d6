#include "core/config/project_settings.h"

#include "core/input/input_event.h"
#include "core/input/input_map.h"
#include "core/variant/array.h"

#include "core/config/engine.h"
#include "core/io/compression.h"
#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/io/file_access_network.h"
#include "core/os/os.h"
#include "core/variant/dictionary.h"

ProjectSettings *ProjectSettings::singleton = nullptr;
ProjectSettings::PackLoader ProjectSettings::pack_loader = nullptr;

// ---------------------------------------------------------------------------------------------
// Assignment and reading.

bool ProjectSettings::_is_feature_current(const String &p_feature) const {
	OS *os = OS::get_singleton();
	return (os && os->has_feature(p_feature)) || custom_feature_set.has(p_feature);
}

bool ProjectSettings::_set(const StringName &p_name, const Variant &p_value) {
	MutexLock lock(settings_mutex);
	const String name = p_name;

	if (p_value.get_type() == Variant::NIL) {
		props.erase(p_name);
		if (name.begins_with("autoload/")) {
			const StringName autoload_name = name.get_slice("/", 1);
			if (autoloads.has(autoload_name)) {
				remove_autoload(autoload_name);
			}
		}
		return true;
	}

	if (name == "_custom_features") {
		const Vector<String> features = String(p_value).split(",");
		for (const String &feature : features) {
			custom_feature_set.insert(feature);
		}
		return true;
	}

	if (name.contains(".")) {
		const Vector<String> parts = name.split(".");
		for (int i = 1; i < parts.size(); i++) {
			if (_is_feature_current(parts[i].strip_edges())) {
				feature_override_names[parts[0]] = p_name;
				break;
			}
		}
	}

	RBMap<StringName, SettingRecord>::Element *E = props.find(p_name);
	if (E) {
		E->value.value = p_value;
	} else {
		SettingRecord record;
		record.order = next_order++;
		record.value = p_value;
		props.insert(p_name, record);
	}

	if (name.begins_with("autoload/")) {
		AutoloadInfo autoload;
		autoload.name = name.get_slice("/", 1);
		String path = p_value;
		if (path.begins_with("*")) {
			autoload.is_singleton = true;
			path = path.substr(1);
		}
		autoload.path = path;
		add_autoload(autoload);
	}
	return true;
}

bool ProjectSettings::_get(const StringName &p_name, Variant &r_ret) const {
	MutexLock lock(settings_mutex);
	StringName name = p_name;
	HashMap<StringName, StringName>::ConstIterator O = feature_override_names.find(name);
	if (O) {
		name = O->value;
	}
	const RBMap<StringName, SettingRecord>::Element *E = props.find(name);
	if (!E) {
		WARN_PRINT("Property not found: " + String(name));
		return false;
	}
	r_ret = E->value.value;
	return true;
}

// Settings that are stored but never edited by hand.
static bool _is_storage_only_name(const String &p_name) {
	static const char *const prefixes[] = { "input/", "importer_defaults/", "import/", "autoload/", "editor_plugins/", "shader_globals/" };
	for (const char *prefix : prefixes) {
		if (p_name.begins_with(prefix)) {
			return true;
		}
	}
	return false;
}

void ProjectSettings::_get_property_list(List<PropertyInfo> *p_list) const {
	MutexLock lock(settings_mutex);

	RBSet<SettingSortKey> sorted;
	for (const RBMap<StringName, SettingRecord>::Element *E = props.front(); E; E = E->next()) {
		const SettingRecord &record = E->value;
		SettingSortKey key;
		key.name = E->key;
		key.type = record.value.get_type();
		key.order = record.order;
		key.usage = (record.internal || _is_storage_only_name(key.name)) ? PROPERTY_USAGE_STORAGE : PROPERTY_USAGE_DEFAULT;
		if (record.basic) {
			key.usage |= PROPERTY_USAGE_EDITOR_BASIC_SETTING;
		}
		if (record.restart_if_changed) {
			key.usage |= PROPERTY_USAGE_RESTART_IF_CHANGED;
		}
		sorted.insert(key);
	}

	for (const RBSet<SettingSortKey>::Element *E = sorted.front(); E; E = E->next()) {
		const SettingSortKey &key = E->key;
		// An override takes the editing hint of its base setting unless it has its own.
		String info_name = key.name;
		if (info_name.contains(".") && !custom_property_info.has(info_name)) {
			info_name = info_name.get_slice(".", 0);
		}
		HashMap<StringName, PropertyInfo>::ConstIterator I = custom_property_info.find(info_name);
		if (I) {
			PropertyInfo info = I->value;
			info.name = key.name;
			info.usage = key.usage;
			p_list->push_back(info);
		} else {
			p_list->push_back(PropertyInfo(key.type, key.name, PROPERTY_HINT_NONE, String(), key.usage));
		}
	}
}

// The store's own paths are taken directly rather than through Object::set and Object::get,
// whose pseudo-properties ("script", "metadata/...") would otherwise capture settings of those
// names.
bool ProjectSettings::has_setting(const String &p_name) const {
	MutexLock lock(settings_mutex);
	return props.has(p_name);
}

void ProjectSettings::set_setting(const String &p_name, const Variant &p_value) {
	_set(p_name, p_value);
}

Variant ProjectSettings::get_setting(const String &p_name) const {
	Variant ret;
	_get(p_name, ret);
	return ret;
}

void ProjectSettings::clear(const String &p_name) {
	ERR_FAIL_COND_MSG(!props.has(p_name), "Request for nonexistent project setting: " + p_name + ".");
	props.erase(p_name);
}

// ---------------------------------------------------------------------------------------------
// Per-setting data.

void ProjectSettings::set_order(const String &p_name, int p_order) {
	ERR_FAIL_COND_MSG(!props.has(p_name), "Request for nonexistent project setting: " + p_name + ".");
	props[p_name].order = p_order;
}

int ProjectSettings::get_order(const String &p_name) const {
	ERR_FAIL_COND_V_MSG(!props.has(p_name), -1, "Request for nonexistent project setting: " + p_name + ".");
	return props[p_name].order;
}

void ProjectSettings::set_initial_value(const String &p_name, const Variant &p_value) {
	ERR_FAIL_COND_MSG(!props.has(p_name), "Request for nonexistent project setting: " + p_name + ".");
	props[p_name].initial = p_value;
}

void ProjectSettings::set_builtin_order(const String &p_name) {
	ERR_FAIL_COND_MSG(!props.has(p_name), "Request for nonexistent project setting: " + p_name + ".");
	SettingRecord &record = props[p_name];
	if (record.order >= PROJECT_ORDER_BASE) {
		record.order = next_builtin_order++;
	}
}

void ProjectSettings::set_as_basic(const String &p_name, bool p_basic) {
	ERR_FAIL_COND_MSG(!props.has(p_name), "Request for nonexistent project setting: " + p_name + ".");
	props[p_name].basic = p_basic;
}

void ProjectSettings::set_as_internal(const String &p_name, bool p_internal) {
	ERR_FAIL_COND_MSG(!props.has(p_name), "Request for nonexistent project setting: " + p_name + ".");
	props[p_name].internal = p_internal;
}

void ProjectSettings::set_restart_if_changed(const String &p_name, bool p_restart) {
	ERR_FAIL_COND_MSG(!props.has(p_name), "Request for nonexistent project setting: " + p_name + ".");
	props[p_name].restart_if_changed = p_restart;
}

void ProjectSettings::set_ignore_value_in_docs(const String &p_name, bool p_ignore) {
	ERR_FAIL_COND_MSG(!props.has(p_name), "Request for nonexistent project setting: " + p_name + ".");
	props[p_name].ignore_value_in_docs = p_ignore;
}

bool ProjectSettings::property_can_revert(const String &p_name) {
	const RBMap<StringName, SettingRecord>::Element *E = props.find(p_name);
	if (!E) {
		return false;
	}
	return E->value.initial != E->value.value;
}

Variant ProjectSettings::property_get_revert(const String &p_name) {
	const RBMap<StringName, SettingRecord>::Element *E = props.find(p_name);
	if (!E) {
		return Variant();
	}
	return E->value.initial;
}

void ProjectSettings::set_custom_property_info(const String &p_prop, const PropertyInfo &p_info) {
	ERR_FAIL_COND(!props.has(p_prop));
	custom_property_info[p_prop] = p_info;
	custom_property_info[p_prop].name = p_prop;
}

void ProjectSettings::_add_property_info_bind(const Dictionary &p_info) {
	ERR_FAIL_COND(!p_info.has("name"));
	ERR_FAIL_COND(!p_info.has("type"));

	// The type is checked as the integer it was given as, before it becomes a type number.
	struct {
		String name;
		int64_t type = 0;
	} pinfo;
	pinfo.name = p_info["name"];
	ERR_FAIL_COND(!props.has(pinfo.name));
	pinfo.type = int64_t(p_info["type"]);
	ERR_FAIL_INDEX(pinfo.type, Variant::VARIANT_MAX);

	PropertyInfo info;
	info.type = Variant::Type(pinfo.type);
	info.name = pinfo.name;
	info.usage = PROPERTY_USAGE_DEFAULT;
	if (p_info.has("hint")) {
		info.hint = PropertyHint(int(p_info["hint"]));
	}
	if (p_info.has("hint_string")) {
		info.hint_string = p_info["hint_string"];
	}
	set_custom_property_info(pinfo.name, info);
}

Variant global_def(const String &p_var, const Variant &p_default, bool p_restart_if_changed, bool p_ignore_value_in_docs, bool p_basic, bool p_internal) {
	ProjectSettings *settings = ProjectSettings::get_singleton();
	ERR_FAIL_NULL_V(settings, p_default);
	if (!settings->has_setting(p_var)) {
		settings->set_setting(p_var, p_default);
	}
	Variant ret = settings->get_setting(p_var);
	settings->set_initial_value(p_var, p_default);
	settings->set_builtin_order(p_var);
	settings->set_as_basic(p_var, p_basic);
	settings->set_restart_if_changed(p_var, p_restart_if_changed);
	settings->set_ignore_value_in_docs(p_var, p_ignore_value_in_docs);
	settings->set_as_internal(p_var, p_internal);
	return ret;
}

// ---------------------------------------------------------------------------------------------
// Autoloads.

void ProjectSettings::add_autoload(const AutoloadInfo &p_autoload) {
	ERR_FAIL_COND_MSG(p_autoload.name == StringName(), "Trying to add autoload with no name.");
	autoloads[p_autoload.name] = p_autoload;
}

void ProjectSettings::remove_autoload(const StringName &p_autoload) {
	ERR_FAIL_COND_MSG(!autoloads.has(p_autoload), "Trying to remove non-existent autoload.");
	autoloads.erase(p_autoload);
}

ProjectSettings::AutoloadInfo ProjectSettings::get_autoload(const StringName &p_name) const {
	ERR_FAIL_COND_V_MSG(!autoloads.has(p_name), AutoloadInfo(), "Trying to get non-existent autoload.");
	return autoloads[p_name];
}

// ---------------------------------------------------------------------------------------------
// Paths and packs.

void ProjectSettings::set_resource_path(const String &p_path) {
	String path = p_path.replace("\\", "/");
	if (path.length() > 1 && path.ends_with("/")) {
		path = path.substr(0, path.length() - 1);
	}
	resource_path = path;
}

String ProjectSettings::globalize_path(const String &p_path) const {
	// Only the scheme at the start is replaced: the same text further on is part of a name.
	if (p_path.begins_with("res://")) {
		if (!resource_path.is_empty()) {
			return resource_path + p_path.substr(5);
		}
		return p_path.substr(6);
	}
	if (p_path.begins_with("user://")) {
		const String data_dir = FileAccess::get_user_root();
		if (!data_dir.is_empty()) {
			return data_dir + p_path.substr(6);
		}
		return p_path.substr(7);
	}
	return p_path;
}

String ProjectSettings::localize_path(const String &p_path) const {
	if (resource_path.is_empty() || p_path.begins_with("res://") || p_path.begins_with("user://") ||
			(p_path.is_absolute_path() && !p_path.begins_with(resource_path))) {
		return p_path.simplify_path();
	}

	Ref<DirAccess> dir = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
	const String path = p_path.replace("\\", "/").simplify_path();

	if (dir.is_valid() && dir->change_dir(path) == OK) {
		String cwd = dir->get_current_dir().replace("\\", "/");
		// Both end in "/" so that "/project" does not claim "/project2".
		const String res_path = resource_path.plus_file("");
		cwd = cwd.plus_file("");
		if (!cwd.begins_with(res_path)) {
			return p_path;
		}
		return cwd.replace_first(res_path, "res://");
	}

	const int sep = path.rfind("/");
	if (sep == -1) {
		return "res://" + path;
	}
	const String parent = localize_path(path.substr(0, sep));
	if (parent.is_empty()) {
		return "";
	}
	const int from = parent.ends_with("/") ? sep + 1 : sep;
	return parent + path.substr(from);
}

String ProjectSettings::get_project_name_as_file_name() const {
	const String name = OS::make_safe_dir_name(get_setting("application/config/name"));
	return name.is_empty() ? String("UnnamedProject") : name;
}

bool ProjectSettings::load_resource_pack(const String &p_pack, bool p_replace_files, uint64_t p_offset) {
	if (!pack_loader || !pack_loader(p_pack, p_replace_files, p_offset)) {
		return false;
	}
	using_pack = true;
	return true;
}

// ---------------------------------------------------------------------------------------------
// The project search of start-up.

// The settings in p_dir (binary first), then its "override.cfg"; the override may be absent.
static Error _load_project_in(ProjectSettings *p_settings, const String &p_dir, const String &p_override_dir) {
	const Error err = p_settings->_load_settings_text_or_binary(p_dir.plus_file("project.ozmar"), p_dir.plus_file("project.binary"));
	if (err == OK) {
		p_settings->_load_settings_text(p_override_dir.plus_file("override.cfg"));
	}
	return err;
}

Error ProjectSettings::_setup(const String &p_path, const String &p_main_pack, bool p_upwards) {
	if (RemoteFsClient::get_singleton()) {
		return _load_project_in(this, "res://", "res://");
	}

	if (!p_main_pack.is_empty()) {
		const bool ok = load_resource_pack(p_main_pack);
		ERR_FAIL_COND_V_MSG(!ok, ERR_CANT_OPEN, "Cannot open resource pack '" + p_main_pack + "'.");
		return _load_project_in(this, "res://", p_main_pack.get_base_dir());
	}

	const String exec_path = OS::get_singleton()->get_executable_path();
	if (!exec_path.is_empty()) {
		const String exec_dir = exec_path.get_base_dir();
		const String exec_file = exec_path.get_file();
		const String candidates[] = {
			exec_path,
			exec_dir.plus_file(exec_file.get_basename() + ".pck"),
			exec_dir.plus_file(exec_file + ".pck"),
			exec_file.get_basename() + ".pck",
			exec_file + ".pck",
		};
		for (const String &candidate : candidates) {
			if (load_resource_pack(candidate)) {
				return _load_project_in(this, "res://", exec_dir);
			}
		}
	}

	Ref<DirAccess> d = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
	ERR_FAIL_COND_V_MSG(d.is_null(), ERR_CANT_CREATE, "Cannot create DirAccess for path '" + p_path + "'.");
	if (d->change_dir(p_path) != OK) {
		return ERR_FILE_BAD_PATH;
	}
	String current = d->get_current_dir();
	Error err = ERR_FILE_NOT_FOUND;
	while (true) {
		resource_path = current.replace("\\", "/");
		err = _load_project_in(this, current, current);
		if (err == OK) {
			if (resource_path.length() > 1 && resource_path.ends_with("/")) {
				resource_path = resource_path.substr(0, resource_path.length() - 1);
			}
			return OK;
		}
		if (!p_upwards) {
			break;
		}
		d->change_dir("..");
		if (d->get_current_dir() == current) {
			break;
		}
		current = d->get_current_dir();
	}
	return err;
}

Error ProjectSettings::setup(const String &p_path, const String &p_main_pack, bool p_upwards) {
	const Error err = _setup(p_path, p_main_pack, p_upwards);
	if (err == OK) {
		const String custom_settings = global_def("application/config/project_settings_override", "");
		if (!custom_settings.is_empty()) {
			_load_settings_text(custom_settings);
		}
	}
	return err;
}

PackedStringArray ProjectSettings::get_required_project_features() {
	PackedStringArray features;
	features.push_back("4.0");
	return features;
}

PackedStringArray ProjectSettings::get_supported_project_features() {
	PackedStringArray features = get_required_project_features();
	static const char *const extra[] = { "4.0.0", "4.0.zuzir12", "4.0.zuzir12.official", "Vulkan Clustered", "Vulkan Mobile" };
	for (const char *feature : extra) {
		features.push_back(feature);
	}
	return features;
}

// ---------------------------------------------------------------------------------------------
// Class registration, construction and destruction.

Error ProjectSettings::_save_custom_bind(const String &p_file) {
	return save_custom(p_file);
}

void ProjectSettings::_bind_methods() {
	ClassDB::bind_method(D_METHOD("has_setting", "name"), &ProjectSettings::has_setting);
	ClassDB::bind_method(D_METHOD("set_setting", "name", "value"), &ProjectSettings::set_setting);
	ClassDB::bind_method(D_METHOD("get_setting", "name"), &ProjectSettings::get_setting);
	ClassDB::bind_method(D_METHOD("set_order", "name", "position"), &ProjectSettings::set_order);
	ClassDB::bind_method(D_METHOD("get_order", "name"), &ProjectSettings::get_order);
	ClassDB::bind_method(D_METHOD("set_initial_value", "name", "value"), &ProjectSettings::set_initial_value);
	ClassDB::bind_method(D_METHOD("add_property_info", "hint"), &ProjectSettings::_add_property_info_bind);
	ClassDB::bind_method(D_METHOD("clear", "name"), &ProjectSettings::clear);
	ClassDB::bind_method(D_METHOD("localize_path", "path"), &ProjectSettings::localize_path);
	ClassDB::bind_method(D_METHOD("globalize_path", "path"), &ProjectSettings::globalize_path);
	ClassDB::bind_method(D_METHOD("save"), &ProjectSettings::save);
	ClassDB::bind_method(D_METHOD("load_resource_pack", "pack", "replace_files", "offset"), &ProjectSettings::load_resource_pack, DEFVAL(true), DEFVAL(0));
	ClassDB::bind_method(D_METHOD("property_can_revert", "name"), &ProjectSettings::property_can_revert);
	ClassDB::bind_method(D_METHOD("property_get_revert", "name"), &ProjectSettings::property_get_revert);
	ClassDB::bind_method(D_METHOD("save_custom", "file"), &ProjectSettings::_save_custom_bind);
}

void ProjectSettings::_set_editor_hint(const String &p_name, Variant::Type p_type, PropertyHint p_hint, const String &p_hint_string) {
	custom_property_info[p_name] = PropertyInfo(p_type, p_name, p_hint, p_hint_string, PROPERTY_USAGE_DEFAULT);
}

void ProjectSettings::_define_core_settings() {
	global_def("application/config/name", "", false, false, true);
	global_def("application/config/name_localized", Dictionary(), false, false, true);
	_set_editor_hint("application/config/name_localized", Variant::DICTIONARY, PROPERTY_HINT_LOCALIZABLE_STRING, "");
	global_def("application/config/description", "", false, false, true);
	_set_editor_hint("application/config/description", Variant::STRING, PROPERTY_HINT_MULTILINE_TEXT, "");
	global_def("application/run/main_scene", "", false, false, true);
	_set_editor_hint("application/run/main_scene", Variant::STRING, PROPERTY_HINT_FILE, "*.tscn,*.scn,*.res");
	global_def("application/run/disable_stdout", false);
	global_def("application/run/disable_stderr", false);
	global_def("application/config/use_hidden_project_data_directory", true, true);
	global_def("application/config/use_custom_user_dir", false);
	global_def("application/config/custom_user_dir_name", "");
	global_def("application/config/project_settings_override", "");

	global_def("display/window/size/viewport_width", 1024, false, false, true);
	_set_editor_hint("display/window/size/viewport_width", Variant::INT, PROPERTY_HINT_RANGE, "0,7680,1,or_greater");
	global_def("display/window/size/viewport_height", 600, false, false, true);
	_set_editor_hint("display/window/size/viewport_height", Variant::INT, PROPERTY_HINT_RANGE, "0,4320,1,or_greater");
	global_def("display/window/size/resizable", true, false, false, true);
	global_def("display/window/size/borderless", false, false, false, true);
	global_def("display/window/size/fullscreen", false, false, false, true);
	global_def("display/window/size/always_on_top", false);
	global_def("display/window/size/window_width_override", 0);
	_set_editor_hint("display/window/size/window_width_override", Variant::INT, PROPERTY_HINT_RANGE, "0,7680,1,or_greater");
	global_def("display/window/size/window_height_override", 0);
	_set_editor_hint("display/window/size/window_height_override", Variant::INT, PROPERTY_HINT_RANGE, "0,4320,1,or_greater");

	global_def("audio/buses/default_bus_layout", "res://default_bus_layout.tres", false, false, true);
	_set_editor_hint("audio/buses/default_bus_layout", Variant::STRING, PROPERTY_HINT_FILE, "*.tres");
	global_def("audio/general/2d_panning_strength", 1.0, true);
	_set_editor_hint("audio/general/2d_panning_strength", Variant::FLOAT, PROPERTY_HINT_RANGE, "0,4,0.01");
	global_def("audio/general/3d_panning_strength", 1.0, true);
	_set_editor_hint("audio/general/3d_panning_strength", Variant::FLOAT, PROPERTY_HINT_RANGE, "0,4,0.01");

	PackedStringArray extensions;
	extensions.push_back("qz");
	if (Engine::get_singleton() && Engine::get_singleton()->has_singleton("OzmarSharp")) {
		extensions.push_back("cs");
	}
	extensions.push_back("qzshader");
	global_def("editor/run/main_run_args", "");
	global_def("editor/script/search_in_file_extensions", extensions);
	_set_editor_hint("editor/script/search_in_file_extensions", Variant::PACKED_STRING_ARRAY, PROPERTY_HINT_NONE, "");
	global_def("editor/script/templates_search_path", "res://script_templates");
	_set_editor_hint("editor/script/templates_search_path", Variant::STRING, PROPERTY_HINT_DIR, "");

	// One internal setting per built-in input action, when the action map exists.
	if (InputMap::get_singleton()) {
		for (const auto &action : InputMap::get_singleton()->builtin_action_table()) {
			Array events;
			for (const Ref<InputEvent> &event : action.value) {
				events.push_back(Variant(event.ptr()));
			}
			Dictionary entry;
			entry["deadzone"] = 0.5;
			entry["events"] = events;
			const String key = "input/" + action.key;
			global_def(key, entry, false, false, false, true);
			input_action_keys.push_back(key);
		}
	}

	// Hints of settings that start-up defines later.
	_set_editor_hint("display/window/handheld/orientation", Variant::INT, PROPERTY_HINT_ENUM, "Landscape,Portrait,Reverse Landscape,Reverse Portrait,Sensor Landscape,Sensor Portrait,Sensor");
	_set_editor_hint("display/window/vsync/vsync_mode", Variant::INT, PROPERTY_HINT_ENUM, "Disabled,Enabled,Adaptive,Mailbox");
	_set_editor_hint("rendering/driver/threads/thread_model", Variant::INT, PROPERTY_HINT_ENUM, "Single-Unsafe,Single-Safe,Multi-Threaded");

	global_def("physics/2d/run_on_separate_thread", false);
	global_def("physics/3d/run_on_separate_thread", false);
	global_def("debug/settings/profiler/max_functions", 16384);
	_set_editor_hint("debug/settings/profiler/max_functions", Variant::INT, PROPERTY_HINT_RANGE, "128,65535,1");

	global_def("compression/formats/zstd/long_distance_matching", Compression::zstd_long_distance_matching);
	_set_editor_hint("compression/formats/zstd/long_distance_matching", Variant::BOOL, PROPERTY_HINT_NONE, "");
	global_def("compression/formats/zstd/compression_level", Compression::zstd_level);
	_set_editor_hint("compression/formats/zstd/compression_level", Variant::INT, PROPERTY_HINT_RANGE, "1,22,1");
	global_def("compression/formats/zstd/window_log_size", Compression::zstd_window_log_size);
	_set_editor_hint("compression/formats/zstd/window_log_size", Variant::INT, PROPERTY_HINT_RANGE, "10,30,1");
	global_def("compression/formats/zlib/compression_level", Compression::zlib_level);
	_set_editor_hint("compression/formats/zlib/compression_level", Variant::INT, PROPERTY_HINT_RANGE, "-1,9,1");
	global_def("compression/formats/gzip/compression_level", Compression::gzip_level);
	_set_editor_hint("compression/formats/gzip/compression_level", Variant::INT, PROPERTY_HINT_RANGE, "-1,9,1");

	global_def("application/config/features", PackedStringArray(), false, false, false, true);
	global_def("internationalization/locale/translation_remaps", PackedStringArray(), false, false, false, true);
	global_def("internationalization/locale/translations", PackedStringArray(), false, false, false, true);
}

ProjectSettings::ProjectSettings() {
	singleton = this;
	_define_core_settings();
}

ProjectSettings::~ProjectSettings() {
	if (singleton == this) {
		singleton = nullptr;
	}
}
