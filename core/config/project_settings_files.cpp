// The settings files: the text form read with the text value syntax, the binary form of
// length-prefixed entries, and the save operation that writes either.

#include "core/config/project_settings.h"

#include "core/io/file_access.h"
#include "core/io/marshalls.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_parser.h"

#include <climits>

// ---------------------------------------------------------------------------------------------
// Reading.

// Input actions keep their events as "Object(InputEvent...)" values; no other class may be
// created by a settings file.
static bool _is_input_event_class(const String &p_class) {
	return ClassDB::is_parent_class(p_class, "InputEvent");
}

Error ProjectSettings::_load_settings_text(const String &p_path) {
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	if (f.is_null()) {
		return ERR_FILE_NOT_FOUND;
	}
	VariantParser::StreamFile stream;
	stream.file = f;

	String section;
	int config_version = 0;
	int lines = 0;
	String error_text;
	while (true) {
		String assign;
		Variant value;
		VariantParser::Tag next_tag;
		Error err = VariantParser::parse_tag_or_assign(&stream, lines, error_text, next_tag, assign, value, nullptr, true, VariantParser::ObjectForms(_is_input_event_class, "input event classes"));
		if (err == ERR_FILE_EOF) {
			break;
		}
		ERR_FAIL_COND_V_MSG(err != OK, err, "Error parsing " + p_path + " at line " + itos(lines) + ": " + error_text + " File might be corrupted.");

		if (!assign.is_empty()) {
			if (section.is_empty() && assign == "config_version") {
				config_version = value;
				ERR_FAIL_COND_V_MSG(config_version > CONFIG_VERSION, ERR_FILE_CANT_OPEN, vformat("Can't open project at '%s', its `config_version` (%d) is from a more recent and incompatible version of the engine. Expected config version: %d.", p_path, config_version, CONFIG_VERSION));
			} else {
				_set(section.is_empty() ? assign : section + "/" + assign, value);
			}
		} else if (!next_tag.name.is_empty()) {
			section = next_tag.name;
		}
	}

	// Before version 4 an input action was the bare array of its events.
	if (config_version < 4) {
		for (RBMap<StringName, SettingRecord>::Element *E = props.front(); E; E = E->next()) {
			if (String(E->key).begins_with("input/") && E->value.value.get_type() == Variant::ARRAY) {
				Dictionary action;
				action["deadzone"] = 0.5;
				action["events"] = E->value.value;
				E->value.value = action;
			}
		}
	}
	return OK;
}

static uint64_t _bytes_left(const FileAccess *p_file) {
	const uint64_t length = p_file->get_length();
	return length - MIN(p_file->get_position(), length);
}

// Reads a length field and checks that what it measures lies within the file, so that a
// corrupted file can neither make the reader allocate beyond it nor read past its end.
static bool _read_length(FileAccess *p_file, uint32_t &r_length) {
	if (_bytes_left(p_file) < 4) {
		return false;
	}
	r_length = p_file->get_32();
	return r_length <= _bytes_left(p_file) && r_length < uint32_t(INT_MAX);
}

Error ProjectSettings::_load_settings_binary(const String &p_path) {
	Error err;
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ, &err);
	if (err != OK) {
		return err;
	}
	ERR_FAIL_COND_V(f.is_null(), ERR_FILE_CANT_OPEN);

	uint8_t hdr[4] = { 0, 0, 0, 0 };
	f->get_buffer(hdr, 4);
	ERR_FAIL_COND_V_MSG((hdr[0] != 'E' || hdr[1] != 'C' || hdr[2] != 'F' || hdr[3] != 'G'), ERR_FILE_CORRUPT, "Corrupted header in binary project.binary (not ECFG).");

	ERR_FAIL_COND_V_MSG(_bytes_left(f.ptr()) < 4, ERR_FILE_CORRUPT, "Corrupted entry count in binary project settings '" + p_path + "'.");
	const uint32_t count = f->get_32();
	// Each entry holds at least its two length fields.
	ERR_FAIL_COND_V_MSG(count > _bytes_left(f.ptr()) / 8, ERR_FILE_CORRUPT, "Corrupted entry count in binary project settings '" + p_path + "'.");

	for (uint32_t i = 0; i < count; i++) {
		uint32_t key_len = 0;
		ERR_FAIL_COND_V_MSG(!_read_length(f.ptr(), key_len), ERR_FILE_CORRUPT, "Corrupted key length in binary project settings '" + p_path + "'.");
		CharString key_bytes;
		key_bytes.resize(int(key_len) + 1);
		f->get_buffer(reinterpret_cast<uint8_t *>(key_bytes.ptrw()), key_len);
		key_bytes.ptrw()[key_len] = 0;
		String key;
		key.parse_utf8(key_bytes.get_data(), int(key_len));

		uint32_t value_len = 0;
		ERR_FAIL_COND_V_MSG(!_read_length(f.ptr(), value_len), ERR_FILE_CORRUPT, "Corrupted value length of '" + key + "' in binary project settings '" + p_path + "'.");
		Vector<uint8_t> data;
		data.resize(int(value_len));
		f->get_buffer(data.ptrw(), value_len);

		Variant value;
		err = decode_variant(value, data.ptr(), data.size(), nullptr, true);
		ERR_CONTINUE_MSG(err != OK, "Error decoding property: " + key + ".");
		_set(key, value);
	}
	return OK;
}

Error ProjectSettings::_load_settings_text_or_binary(const String &p_text_path, const String &p_bin_path) {
	Error err = _load_settings_binary(p_bin_path);
	if (err == OK) {
		return OK;
	}
	if (err != ERR_FILE_NOT_FOUND) {
		ERR_PRINT("Couldn't load file '" + p_bin_path + "', error code " + itos(err) + ".");
	}

	err = _load_settings_text(p_text_path);
	if (err == OK) {
		return OK;
	}
	if (err != ERR_FILE_NOT_FOUND) {
		ERR_PRINT("Couldn't load file '" + p_text_path + "', error code " + itos(err) + ".");
	}
	return err;
}

// ---------------------------------------------------------------------------------------------
// Writing.

// A file holds each setting's own value: were an active override read in place of its base, the
// base would be saved with the override's value and its own would be lost.
void ProjectSettings::_get_stored_value(const StringName &p_name, Variant &r_value) const {
	MutexLock lock(settings_mutex);
	const RBMap<StringName, SettingRecord>::Element *E = props.find(p_name);
	r_value = E ? E->value.value : Variant();
}

// The old file stays until the new one is complete: a failed write, close or rename leaves it
// as it was and removes the temporary.
static Error _store_file_safely(const String &p_path, const uint8_t *p_data, uint64_t p_length) {
	Error err = OK;
	Ref<FileAccess> file = FileAccess::open_for_save(p_path, &err);
	if (file.is_null()) {
		return err != OK ? err : ERR_FILE_CANT_OPEN;
	}
	file->store_buffer(p_data, p_length);
	return file->close();
}

// A key the reader would split, drop characters of or mistake for a comment or a section goes
// between double quotes.
static String _encode_key(const String &p_key) {
	bool quote = false;
	for (int i = 0; i < p_key.length(); i++) {
		const char32_t c = p_key[i];
		if (c <= 32 || c > 126 || c == '"' || c == ';' || c == '=' || c == '[' || c == ']') {
			quote = true;
			break;
		}
	}
	if (!quote) {
		return p_key;
	}
	return "\"" + p_key.replace("\\", "\\\\").replace("\"", "\\\"") + "\"";
}

Error ProjectSettings::_save_settings_text(const String &p_file, const RBMap<String, List<String>> &p_props, const CustomMap &p_custom, const String &p_custom_features) {
	String text = "; Engine configuration file.\n"
				  "; It's best edited using the editor UI and not directly,\n"
				  "; since the parameters that go here are not all obvious.\n"
				  ";\n"
				  "; Format:\n"
				  ";   [section] ; section goes between []\n"
				  ";   param=value ; assign values to parameters\n"
				  "\n";
	text += "config_version=" + itos(CONFIG_VERSION) + "\n";
	if (!p_custom_features.is_empty()) {
		// Written as a string value so that a backslash in a feature name reads back as itself.
		String features_text;
		VariantWriter::write_variant_to_string(p_custom_features, features_text);
		text += "custom_features=" + features_text + "\n";
	}
	text += "\n";

	for (const RBMap<String, List<String>>::Element *E = p_props.front(); E; E = E->next()) {
		if (E != p_props.front()) {
			text += "\n";
		}
		if (!E->key.is_empty()) {
			text += "[" + E->key + "]\n\n";
		}
		for (const String &key : E->value) {
			const String name = E->key.is_empty() ? key : E->key + "/" + key;
			Variant value;
			HashMap<String, Variant>::ConstIterator C = p_custom.find(name);
			if (C) {
				value = C->value;
			} else {
				_get_stored_value(name, value);
			}
			String value_text;
			VariantWriter::write_variant_to_string(value, value_text);
			text += _encode_key(key) + "=" + value_text + "\n";
		}
	}

	const CharString utf8 = text.utf8();
	const Error err = _store_file_safely(p_file, reinterpret_cast<const uint8_t *>(utf8.get_data()), uint64_t(utf8.length()));
	ERR_FAIL_COND_V_MSG(err != OK, ERR_FILE_CANT_WRITE, "Couldn't save project.ozmar - " + p_file + ".");
	return OK;
}

namespace {

// The binary file as it is built in memory. Growth beyond what one Vector holds fails, and the
// failure sticks: the next value appended reports it.
class BinaryBuilder {
	Vector<uint8_t> data;
	bool failed = false;

	uint8_t *grow(int64_t p_length) {
		const int64_t at = data.size();
		if (failed || p_length > INT_MAX - at || data.resize(int(at + p_length)) != OK) {
			failed = true;
			return nullptr;
		}
		return data.ptrw() + at;
	}

public:
	void put_bytes(const uint8_t *p_bytes, int64_t p_length) {
		uint8_t *w = p_length > 0 ? grow(p_length) : nullptr;
		if (w) {
			memcpy(w, p_bytes, size_t(p_length));
		}
	}
	void put_u32(uint32_t p_value) {
		const uint8_t bytes[4] = { uint8_t(p_value), uint8_t(p_value >> 8), uint8_t(p_value >> 16), uint8_t(p_value >> 24) };
		put_bytes(bytes, 4);
	}
	void put_pascal_string(const String &p_string) {
		const CharString utf8 = p_string.utf8();
		put_u32(uint32_t(utf8.length()));
		put_bytes(reinterpret_cast<const uint8_t *>(utf8.get_data()), utf8.length());
	}
	// The value's length, then its encoding.
	Error put_value(const Variant &p_value, bool p_full_objects) {
		int len = 0;
		Error err = encode_variant(p_value, nullptr, len, p_full_objects);
		if (err != OK) {
			return err;
		}
		put_u32(uint32_t(len));
		uint8_t *w = len > 0 ? grow(len) : nullptr;
		if (failed) {
			return ERR_OUT_OF_MEMORY;
		}
		return w ? encode_variant(p_value, w, len, p_full_objects) : OK;
	}
	const Vector<uint8_t> &get_data() const { return data; }
};

} // namespace

Error ProjectSettings::_save_settings_binary(const String &p_file, const RBMap<String, List<String>> &p_props, const CustomMap &p_custom, const String &p_custom_features) {
	// The whole file is built first: an encoding failure then leaves the old file untouched.
	BinaryBuilder builder;
	static const uint8_t magic[4] = { 'E', 'C', 'F', 'G' };
	builder.put_bytes(magic, 4);

	uint32_t count = 0;
	for (const RBMap<String, List<String>>::Element *E = p_props.front(); E; E = E->next()) {
		count += uint32_t(E->value.size());
	}

	Error err = OK;
	if (!p_custom_features.is_empty()) {
		builder.put_u32(count + 1);
		builder.put_pascal_string("_custom_features");
		err = builder.put_value(p_custom_features, false);
		ERR_FAIL_COND_V(err != OK, err);
	} else {
		builder.put_u32(count);
	}

	for (const RBMap<String, List<String>>::Element *E = p_props.front(); E; E = E->next()) {
		for (const String &key : E->value) {
			const String name = E->key.is_empty() ? key : E->key + "/" + key;
			Variant value;
			HashMap<String, Variant>::ConstIterator C = p_custom.find(name);
			if (C) {
				value = C->value;
			} else {
				_get_stored_value(name, value);
			}
			builder.put_pascal_string(name);
			err = builder.put_value(value, true);
			ERR_FAIL_COND_V_MSG(err != OK, ERR_INVALID_DATA, "Error when trying to encode Variant.");
		}
	}

	const Vector<uint8_t> &data = builder.get_data();
	err = _store_file_safely(p_file, data.ptr(), uint64_t(data.size()));
	ERR_FAIL_COND_V_MSG(err != OK, ERR_FILE_CANT_WRITE, "Couldn't save project.binary at " + p_file + ".");
	return OK;
}

// A section the reader could not find again (empty with a "/" name, "]" inside, blanks at its
// edges) is not written as a header: its settings go to the unnamed section under their full
// names instead.
static bool _is_writable_section(const String &p_section) {
	return !p_section.is_empty() && !p_section.contains("]") && p_section.strip_edges() == p_section;
}

Error ProjectSettings::save_custom(const String &p_path, const CustomMap &p_custom, const Vector<String> &p_custom_features) {
	ERR_FAIL_COND_V_MSG(p_path.is_empty(), ERR_INVALID_PARAMETER, "Project settings save path cannot be empty.");

	PackedStringArray project_features = get_setting("application/config/features");
	if (project_features.is_empty()) {
		project_features = get_required_project_features();
	}
	if (has_setting("rendering/quality/driver/driver_name")) {
		const String driver = get_setting("rendering/quality/driver/driver_name");
		if (!driver.is_empty() && !project_features.has(driver)) {
			project_features.push_back(driver);
		}
	}
	const int csharp = project_features.find("C#");
	if (FileAccess::exists(resource_path.plus_file(get_project_name_as_file_name() + ".csproj"))) {
		if (csharp == -1) {
			project_features.push_back("C#");
		}
	} else if (csharp != -1) {
		project_features.remove_at(csharp);
	}
	const PackedStringArray supported = get_supported_project_features();
	PackedStringArray features;
	for (const String &feature : project_features) {
		if (supported.has(feature)) {
			features.push_back(feature);
		}
	}
	for (const String &feature : get_required_project_features()) {
		if (!features.has(feature)) {
			features.push_back(feature);
		}
	}
	features.sort();
	set_setting("application/config/features", features);

	RBSet<SettingSortKey> save_list;
	for (const RBMap<StringName, SettingRecord>::Element *E = props.front(); E; E = E->next()) {
		const String name = E->key;
		if (p_custom.has(name) || E->value.value.hash_compare(E->value.initial)) {
			continue;
		}
		SettingSortKey entry;
		entry.name = name;
		entry.order = E->value.order;
		save_list.insert(entry);
	}
	for (const auto &C : p_custom) {
		SettingSortKey entry;
		entry.name = C.key;
		const RBMap<StringName, SettingRecord>::Element *E = props.find(C.key);
		entry.order = E ? E->value.order : CUSTOM_VALUE_ORDER;
		save_list.insert(entry);
	}

	RBMap<String, List<String>> sections;
	for (const RBSet<SettingSortKey>::Element *E = save_list.front(); E; E = E->next()) {
		const String &name = E->key.name;
		const int slash = name.find("/");
		String section;
		String key = name;
		if (slash != -1 && _is_writable_section(name.substr(0, slash))) {
			section = name.substr(0, slash);
			key = name.substr(slash + 1);
		}
		sections[section].push_back(key);
	}

	String custom_features;
	for (int i = 0; i < p_custom_features.size(); i++) {
		if (i > 0) {
			custom_features += ",";
		}
		custom_features += p_custom_features[i].strip_edges().replace("\"", "");
	}

	if (p_path.ends_with(".ozmar") || p_path.ends_with("override.cfg")) {
		return _save_settings_text(p_path, sections, p_custom, custom_features);
	}
	if (!p_path.ends_with(".binary")) {
		ERR_FAIL_V_MSG(ERR_FILE_UNRECOGNIZED, "Unknown config file format: " + p_path + ".");
	}
	return _save_settings_binary(p_path, sections, p_custom, custom_features);
}

Error ProjectSettings::save() {
	const String path = resource_path.plus_file("project.ozmar");
	const Error err = save_custom(path);
	if (err == OK) {
		saved_file_time = FileAccess::get_modified_time(path);
	}
	return err;
}
