#pragma once

// The project settings: every setting by slash-path name ("application/config/name") with its
// current value, the default that code defined for it, its place in listings and saved files and
// a few flags; feature overrides, the project's custom features, editing hints and autoloads.
//
// Invariants: built-in settings (defined by code through global_def) hold orders below
// PROJECT_ORDER_BASE, each given once in definition order; every other setting holds an order at
// or above it, given in the order of first assignment. Listings and saved files sort by order,
// then by name. `feature_override_names` maps a base name to the full name of the setting that
// overrides it; the mapping is made when the overriding setting is assigned while one of its
// feature tags is current, and stays until the process ends, even when that setting is erased.
//
// Files: the text form "project.ozmar" (also "override.cfg") and the binary form
// "project.binary", read by the _load_settings_* operations and written by save_custom. Every
// entry a reader accepts goes through the same assignment as a script's, so a file records
// overrides, custom features and autoloads too. Saving writes a temporary file beside the
// target and renames it over the target only when everything was written.

#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/os/mutex.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/list.h"
#include "core/templates/rb_map.h"
#include "core/templates/rb_set.h"

class ProjectSettings : public Object {
	QZCLASS(ProjectSettings, Object);

public:
	typedef HashMap<String, Variant> CustomMap;

	// Version written into every text file; readers refuse files of a later version.
	static constexpr int CONFIG_VERSION = 5;
	// First order number of settings that no code defined.
	static constexpr int PROJECT_ORDER_BASE = 65536;
	// Order of a custom value saved under a name that is not a setting: after all others.
	static constexpr int CUSTOM_VALUE_ORDER = 0x0FFFFFFF;

	struct AutoloadInfo {
		StringName name;
		String path;
		bool is_singleton = false; // The declaring value started with "*".
	};

	// Mounts a resource pack; installed by the pack registry (see load_resource_pack).
	typedef bool (*PackLoader)(const String &p_pack, bool p_replace_files, uint64_t p_offset);

protected:
	// Start-up sets the project data directory name once the project is read.
	friend class Main;

	struct SettingRecord {
		int order = 0;
		bool basic = false;
		bool internal = false;
		Variant value;
		Variant initial; // Nil for a setting that no code defined.
		bool restart_if_changed = false;
		bool ignore_value_in_docs = false;
	};

	// Sorts by order, then by name in code-point order.
	struct SettingSortKey {
		String name;
		Variant::Type type = Variant::NIL;
		int order = 0;
		uint32_t usage = 0;

		bool operator<(const SettingSortKey &p_other) const {
			return order == p_other.order ? name < p_other.name : order < p_other.order;
		}
	};

	Mutex settings_mutex;
	int next_order = PROJECT_ORDER_BASE;
	int next_builtin_order = 0;
	uint64_t saved_file_time = 0; // Modification time of the project file at the last save.
	RBMap<StringName, SettingRecord> props;
	String resource_path;
	HashMap<StringName, PropertyInfo> custom_property_info;
	bool using_pack = false;
	HashSet<String> custom_feature_set;
	HashMap<StringName, StringName> feature_override_names;
	HashMap<StringName, AutoloadInfo> autoloads;
	String project_data_dir_name;
	Vector<String> input_action_keys; // The built-in actions' settings, in definition order.

	static ProjectSettings *singleton;
	static PackLoader pack_loader;

	// Property hooks of the object model: assignment (nil erases), reading (overrides apply) and
	// the listing sorted by order.
	bool _set(const StringName &p_name, const Variant &p_value);
	bool _get(const StringName &p_name, Variant &r_ret) const;
	void _get_property_list(List<PropertyInfo> *p_list) const;

	// The setting's own value, without following an override; nil when absent.
	void _get_stored_value(const StringName &p_name, Variant &r_value) const;
	bool _is_feature_current(const String &p_feature) const;
	void _add_property_info_bind(const Dictionary &p_info);
	Error _save_custom_bind(const String &p_file);
	void _define_core_settings();
	void _set_editor_hint(const String &p_name, Variant::Type p_type, PropertyHint p_hint, const String &p_hint_string);

	static void _bind_methods();

public:
	static ProjectSettings *get_singleton() { return singleton; }
	const Vector<String> &get_input_action_keys() const { return input_action_keys; }

	// Settings by name. set_setting and get_setting take the same paths as a script's
	// assignment and reading; get_setting of an absent name warns and gives nil.
	bool has_setting(const String &p_name) const;
	void set_setting(const String &p_name, const Variant &p_value);
	Variant get_setting(const String &p_name) const;
	// Erases the setting; its overrides, autoload and editing hint stay.
	void clear(const String &p_name);

	// Per-setting data. For an absent name each reports and changes nothing (get_order gives -1).
	void set_order(const String &p_name, int p_order);
	int get_order(const String &p_name) const;
	void set_initial_value(const String &p_name, const Variant &p_value);
	void set_builtin_order(const String &p_name);
	void set_as_basic(const String &p_name, bool p_basic);
	void set_as_internal(const String &p_name, bool p_internal);
	void set_restart_if_changed(const String &p_name, bool p_restart);
	void set_ignore_value_in_docs(const String &p_name, bool p_ignore);
	bool property_can_revert(const String &p_name);
	Variant property_get_revert(const String &p_name);
	void set_custom_property_info(const String &p_prop, const PropertyInfo &p_info);

	// Autoloads, in insertion order.
	void add_autoload(const AutoloadInfo &p_autoload);
	void remove_autoload(const StringName &p_autoload);
	AutoloadInfo get_autoload(const StringName &p_name) const;
	const HashMap<StringName, AutoloadInfo> &get_autoload_list() const { return autoloads; }

	// Paths.
	String get_resource_path() const { return resource_path; }
	// Backslashes become slashes and a trailing slash is dropped.
	void set_resource_path(const String &p_path);
	// "res://" and "user://" at the start of a path become the project and user data
	// directories; other paths come back unchanged.
	String globalize_path(const String &p_path) const;
	// A file-system path inside the project becomes a "res://" path.
	String localize_path(const String &p_path) const;
	String get_project_data_dir_path() const { return "res://" + project_data_dir_name; }
	String get_project_name_as_file_name() const;

	// Packs. False while no pack registry has installed its loader.
	static void set_pack_loader(PackLoader p_loader) { pack_loader = p_loader; }
	bool load_resource_pack(const String &p_pack, bool p_replace_files = true, uint64_t p_offset = 0);
	bool is_using_pack() const { return using_pack; }

	// Start-up's project search: a remote file system, else p_main_pack, else a pack inside or
	// beside the executable, else the directory p_path (and, with p_upwards, its parents). A
	// directory that cannot be entered is an error, never the working directory's project.
	Error setup(const String &p_path, const String &p_main_pack, bool p_upwards = false);

	// Project features kept in "application/config/features".
	static PackedStringArray get_required_project_features();
	static PackedStringArray get_supported_project_features();

	// Files. Readers return ERR_FILE_NOT_FOUND for an absent file without a report.
	Error _load_settings_text(const String &p_path);
	Error _load_settings_binary(const String &p_path);
	Error _load_settings_text_or_binary(const String &p_text_path, const String &p_bin_path);
	Error _setup(const String &p_path, const String &p_main_pack, bool p_upwards);
	// Writes the settings that differ from their defaults, plus p_custom (replacing settings of
	// the same name), to a ".ozmar", "override.cfg" or ".binary" file.
	Error save_custom(const String &p_path, const CustomMap &p_custom = CustomMap(), const Vector<String> &p_custom_features = Vector<String>());
	// save_custom of "project.ozmar" in the project directory.
	Error save();
	Error _save_settings_text(const String &p_file, const RBMap<String, List<String>> &p_props, const CustomMap &p_custom = CustomMap(), const String &p_custom_features = String());
	Error _save_settings_binary(const String &p_file, const RBMap<String, List<String>> &p_props, const CustomMap &p_custom = CustomMap(), const String &p_custom_features = String());

	// Defines every core setting with its default.
	ProjectSettings();
	~ProjectSettings();
};

// Defines a setting: stores p_default when the setting is absent, records it as the default and
// gives the setting its built-in order. Returns the current value (an active override's, or a
// value loaded from a project file).
Variant global_def(const String &p_var, const Variant &p_default, bool p_restart_if_changed = false, bool p_ignore_value_in_docs = false, bool p_basic = false, bool p_internal = false);
