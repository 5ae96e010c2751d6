#pragma once

// A two-level table of named values (sections of keys) kept as text: "[section]" headers and
// key=value lines with values in the text value syntax, optionally inside an encrypted file.
//
// Invariants: no stored value is null (setting null erases the key) and no section is empty (a
// section comes with its first key and goes with its last). Sections keep insertion order, except
// that the empty-named section (keys outside any section) always comes first. Section names hold
// no CR, LF, NUL or "]", so every header reads back as written.

#include "core/object/ref_counted.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"
#include "core/variant/variant.h"
#include "core/variant/variant_parser.h"

class FileAccess;

class ConfigFile : public RefCounted {
	QZCLASS(ConfigFile, RefCounted);

	HashMap<String, HashMap<String, Variant>> values;

	PackedStringArray _get_sections() const;
	PackedStringArray _get_section_keys(const String &p_section) const;
	Error _save_encrypted(const String &p_path, const Vector<uint8_t> *p_key, const String *p_password);
	Error _load_encrypted(const String &p_path, const Vector<uint8_t> *p_key, const String *p_password);

protected:
	static void _bind_methods();

public:
	// Whether p_section can be written as a header that reads back as the same name.
	static bool is_valid_section_name(const String &p_section);

	void set_value(const String &p_section, const String &p_key, const Variant &p_value);
	Variant get_value(const String &p_section, const String &p_key, const Variant &p_default = Variant()) const;

	bool has_section(const String &p_section) const;
	bool has_section_key(const String &p_section, const String &p_key) const;

	void get_sections(List<String> *r_sections) const;
	void get_section_keys(const String &p_section, List<String> *r_keys) const;

	void erase_section(const String &p_section);
	void erase_section_key(const String &p_section, const String &p_key);

	Error save(const String &p_path);
	Error load(const String &p_path);
	Error parse(const String &p_data);

	Error load_encrypted(const String &p_path, const Vector<uint8_t> &p_key);
	Error load_encrypted_pass(const String &p_path, const String &p_password);
	Error save_encrypted(const String &p_path, const Vector<uint8_t> &p_key);
	Error save_encrypted_pass(const String &p_path, const String &p_password);

	void clear();

	// Reads entries from p_stream into the table; p_path only names the text in messages.
	Error _parse(const String &p_path, VariantParser::Stream *p_stream);
	Error _parse_file(const String &p_path, Ref<FileAccess> p_file);
	// Writes the table as text into an open file.
	Error _store_text(Ref<FileAccess> p_file);
};
