#include "core/io/config_file.h"

#include "core/io/file_access.h"
#include "core/io/file_access_encrypted.h"
#include "core/object/class_db.h"

namespace {

// A key as written before "=": unchanged when every character is printable ASCII other than
// the characters the reader treats specially, else quoted with backslashes and quotes escaped.
String quote_key(const String &p_key) {
	bool plain = true;
	for (int i = 0; i < p_key.length(); i++) {
		const char32_t c = p_key[i];
		if (c < 33 || c > 126 || c == '"' || c == ';' || c == '=' || c == '[' || c == ']') {
			plain = false;
			break;
		}
	}
	if (plain) {
		return p_key;
	}
	return "\"" + p_key.replace("\\", "\\\\").replace("\"", "\\\"") + "\"";
}

} // namespace

bool ConfigFile::is_valid_section_name(const String &p_section) {
	for (int i = 0; i < p_section.length(); i++) {
		const char32_t c = p_section[i];
		if (c == '\r' || c == '\n' || c == 0 || c == ']') {
			return false;
		}
	}
	return true;
}

PackedStringArray ConfigFile::_get_sections() const {
	List<String> s;
	get_sections(&s);
	PackedStringArray arr;
	for (const String &E : s) {
		arr.push_back(E);
	}
	return arr;
}

PackedStringArray ConfigFile::_get_section_keys(const String &p_section) const {
	List<String> s;
	get_section_keys(p_section, &s);
	PackedStringArray arr;
	for (const String &E : s) {
		arr.push_back(E);
	}
	return arr;
}

void ConfigFile::set_value(const String &p_section, const String &p_key, const Variant &p_value) {
	if (p_value.get_type() == Variant::NIL) {
		HashMap<String, Variant> *section = values.value_pointer(p_section);
		if (!section) {
			return;
		}
		section->erase(p_key);
		if (section->is_empty()) {
			values.erase(p_section);
		}
		return;
	}

	// A header is one line that ends at the first "]".
	ERR_FAIL_COND_MSG(!is_valid_section_name(p_section), "Section name can't contain a line break, a NUL character or \"]\".");

	if (!values.has(p_section)) {
		if (p_section.is_empty() && !values.is_empty()) {
			// The keys outside any section come first: rebuild the order with it at the front.
			HashMap<String, HashMap<String, Variant>> reordered;
			reordered.insert(p_section, HashMap<String, Variant>());
			for (const auto &E : values) {
				reordered.insert(E.key, E.value);
			}
			values = reordered;
		} else {
			values.insert(p_section, HashMap<String, Variant>());
		}
	}
	values[p_section][p_key] = p_value;
}

Variant ConfigFile::get_value(const String &p_section, const String &p_key, const Variant &p_default) const {
	const HashMap<String, Variant> *section = values.value_pointer(p_section);
	const Variant *value = section ? section->value_pointer(p_key) : nullptr;
	if (!value) {
		ERR_FAIL_COND_V_MSG(p_default.get_type() == Variant::NIL, Variant(), vformat("Couldn't find the given section \"%s\" and key \"%s\", and no default was given.", p_section, p_key));
		return p_default;
	}
	return *value;
}

bool ConfigFile::has_section(const String &p_section) const {
	return values.has(p_section);
}

bool ConfigFile::has_section_key(const String &p_section, const String &p_key) const {
	const HashMap<String, Variant> *section = values.value_pointer(p_section);
	return section && section->has(p_key);
}

void ConfigFile::get_sections(List<String> *r_sections) const {
	for (const auto &E : values) {
		r_sections->push_back(E.key);
	}
}

void ConfigFile::get_section_keys(const String &p_section, List<String> *r_keys) const {
	ERR_FAIL_COND_MSG(!values.has(p_section), vformat("Cannot get keys from nonexistent section \"%s\".", p_section));
	for (const auto &E : values[p_section]) {
		r_keys->push_back(E.key);
	}
}

void ConfigFile::erase_section(const String &p_section) {
	ERR_FAIL_COND_MSG(!values.has(p_section), vformat("Cannot erase nonexistent section \"%s\".", p_section));
	values.erase(p_section);
}

void ConfigFile::erase_section_key(const String &p_section, const String &p_key) {
	ERR_FAIL_COND_MSG(!values.has(p_section), vformat("Cannot erase key \"%s\" from nonexistent section \"%s\".", p_key, p_section));
	ERR_FAIL_COND_MSG(!values[p_section].has(p_key), vformat("Cannot erase nonexistent key \"%s\" from section \"%s\".", p_key, p_section));
	values[p_section].erase(p_key);
	if (values[p_section].is_empty()) {
		values.erase(p_section);
	}
}

Error ConfigFile::_store_text(Ref<FileAccess> p_file) {
	bool first = true;
	for (const auto &E : values) {
		if (first) {
			first = false;
		} else {
			p_file->store_string("\n");
		}
		if (!E.key.is_empty()) {
			p_file->store_string("[" + E.key + "]\n\n");
		}
		for (const auto &F : E.value) {
			String vstr;
			VariantWriter::write_variant_to_string(F.value, vstr);
			p_file->store_string(quote_key(F.key) + "=" + vstr + "\n");
		}
	}
	return OK;
}

Error ConfigFile::save(const String &p_path) {
	Error err;
	Ref<FileAccess> file = FileAccess::open_for_save(p_path, &err);
	if (err) {
		return err;
	}
	_store_text(file);
	return file->close() == OK ? OK : ERR_FILE_CANT_WRITE;
}

Error ConfigFile::_save_encrypted(const String &p_path, const Vector<uint8_t> *p_key, const String *p_password) {
	// Checked before the save starts: an abandoned save would still replace the old file.
	ERR_FAIL_COND_V(p_key && p_key->size() != 32, ERR_INVALID_PARAMETER);
	Error err;
	Ref<FileAccess> f = FileAccess::open_for_save(p_path, &err);
	if (err) {
		return err;
	}

	Ref<FileAccessEncrypted> fae;
	fae.instantiate();
	err = p_key ? fae->open_and_parse(f, *p_key, FileAccessEncrypted::MODE_ENCRYPT_AES256) : fae->open_and_parse_password(f, *p_password, FileAccessEncrypted::MODE_ENCRYPT_AES256);
	ERR_FAIL_COND_V(err != OK, err);
	_store_text(fae);
	if (fae->close() != OK) {
		return ERR_FILE_CANT_WRITE;
	}
	return f->close() == OK ? OK : ERR_FILE_CANT_WRITE;
}

Error ConfigFile::save_encrypted(const String &p_path, const Vector<uint8_t> &p_key) {
	return _save_encrypted(p_path, &p_key, nullptr);
}

Error ConfigFile::save_encrypted_pass(const String &p_path, const String &p_password) {
	return _save_encrypted(p_path, nullptr, &p_password);
}

Error ConfigFile::load(const String &p_path) {
	Error err;
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ, &err);
	if (f.is_null()) {
		return err;
	}
	return _parse_file(p_path, f);
}

Error ConfigFile::_load_encrypted(const String &p_path, const Vector<uint8_t> *p_key, const String *p_password) {
	Error err;
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ, &err);
	if (err) {
		return err;
	}

	Ref<FileAccessEncrypted> fae;
	fae.instantiate();
	err = p_key ? fae->open_and_parse(f, *p_key, FileAccessEncrypted::MODE_DECRYPT) : fae->open_and_parse_password(f, *p_password, FileAccessEncrypted::MODE_DECRYPT);
	if (err) {
		return err;
	}
	return _parse_file(p_path, fae);
}

Error ConfigFile::load_encrypted(const String &p_path, const Vector<uint8_t> &p_key) {
	return _load_encrypted(p_path, &p_key, nullptr);
}

Error ConfigFile::load_encrypted_pass(const String &p_path, const String &p_password) {
	return _load_encrypted(p_path, nullptr, &p_password);
}

Error ConfigFile::_parse_file(const String &p_path, Ref<FileAccess> p_file) {
	VariantParser::StreamFile stream;
	stream.file = p_file;
	return _parse(p_path, &stream);
}

Error ConfigFile::parse(const String &p_data) {
	VariantParser::StreamString stream;
	stream.text = p_data;
	return _parse("<string>", &stream);
}

Error ConfigFile::_parse(const String &p_path, VariantParser::Stream *p_stream) {
	String assign;
	Variant value;
	VariantParser::Tag next_tag;

	int lines = 0;
	String error_text;
	String section;

	while (true) {
		assign = String();
		next_tag.fields.clear();
		next_tag.name = String();

		// Objects stay out: a configuration file is outside text, and an object form would run
		// a constructor chosen by that text.
		const Error err = VariantParser::parse_tag_or_assign(p_stream, lines, error_text, next_tag, assign, value, nullptr, true, false);
		if (err == ERR_FILE_EOF) {
			return OK;
		} else if (err != OK) {
			ERR_PRINT(vformat("ConfigFile parse error at %s:%d: %s.", p_path, lines, error_text));
			return err;
		}

		if (!assign.is_empty()) {
			set_value(section, assign, value);
		} else if (!next_tag.name.is_empty()) {
			section = next_tag.name;
		}
	}
}

void ConfigFile::clear() {
	values.clear();
}

void ConfigFile::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_value", "section", "key", "value"), &ConfigFile::set_value);
	ClassDB::bind_method(D_METHOD("get_value", "section", "key", "default"), &ConfigFile::get_value, DEFVAL(Variant()));

	ClassDB::bind_method(D_METHOD("has_section", "section"), &ConfigFile::has_section);
	ClassDB::bind_method(D_METHOD("has_section_key", "section", "key"), &ConfigFile::has_section_key);

	ClassDB::bind_method(D_METHOD("get_sections"), &ConfigFile::_get_sections);
	ClassDB::bind_method(D_METHOD("get_section_keys", "section"), &ConfigFile::_get_section_keys);

	ClassDB::bind_method(D_METHOD("erase_section", "section"), &ConfigFile::erase_section);
	ClassDB::bind_method(D_METHOD("erase_section_key", "section", "key"), &ConfigFile::erase_section_key);

	ClassDB::bind_method(D_METHOD("load", "path"), &ConfigFile::load);
	ClassDB::bind_method(D_METHOD("parse", "data"), &ConfigFile::parse);
	ClassDB::bind_method(D_METHOD("save", "path"), &ConfigFile::save);

	ClassDB::set_method_error_return_values(get_class_static(), "load", Vector<Error>({ ERR_FILE_CANT_OPEN }));

	ClassDB::bind_method(D_METHOD("load_encrypted", "path", "key"), &ConfigFile::load_encrypted);
	ClassDB::bind_method(D_METHOD("load_encrypted_pass", "path", "password"), &ConfigFile::load_encrypted_pass);

	ClassDB::bind_method(D_METHOD("save_encrypted", "path", "key"), &ConfigFile::save_encrypted);
	ClassDB::bind_method(D_METHOD("save_encrypted_pass", "path", "password"), &ConfigFile::save_encrypted_pass);

	ClassDB::bind_method(D_METHOD("clear"), &ConfigFile::clear);
}
