#include "core/string/translation_server.h"

#include "core/string/locales.h"

TranslationServer *TranslationServer::singleton = nullptr;

HashMap<String, String> TranslationServer::language_name_table;
Vector<TranslationServer::LocaleScriptEntry> TranslationServer::script_info_table;
HashMap<String, String> TranslationServer::script_name_table;
HashMap<String, String> TranslationServer::variant_table;
HashMap<String, String> TranslationServer::locale_rename_table;
HashMap<String, String> TranslationServer::country_name_table;
HashMap<String, String> TranslationServer::country_rename_table;

// Locale tables.

template <typename TRow, size_t N>
static void _fill_name_table(HashMap<String, String> &r_table, const TRow (&p_rows)[N], const char *TRow::*p_code, const char *TRow::*p_name) {
	r_table.clear();
	for (const TRow &row : p_rows) {
		r_table.insert(String(row.*p_code), String::from_utf8(row.*p_name));
	}
}

template <size_t N>
static void _fill_pair_table(HashMap<String, String> &r_table, const LocaleCodePair (&p_rows)[N]) {
	r_table.clear();
	for (const LocaleCodePair &row : p_rows) {
		if (row.to[0] != '\0') {
			r_table.insert(String(row.from), String(row.to));
		}
	}
}

void TranslationServer::init_locale_info() {
	_fill_name_table(language_name_table, locale_language_rows, &LocaleCodeName::code, &LocaleCodeName::name);

	script_info_table.clear();
	for (const LocaleScriptRow &row : locale_script_rows) {
		LocaleScriptEntry entry;
		entry.language = row.language;
		entry.script = row.script;
		entry.preferred_country = row.preferred_country;
		for (const String &country : String(row.countries).split(",", false)) {
			entry.countries.insert(country);
		}
		script_info_table.push_back(entry);
	}

	_fill_name_table(script_name_table, locale_script_name_rows, &LocaleNameCode::code, &LocaleNameCode::name);
	_fill_pair_table(variant_table, locale_variant_rows);
	_fill_pair_table(locale_rename_table, locale_language_rename_rows);
	_fill_name_table(country_name_table, locale_country_rows, &LocaleCodeName::code, &LocaleCodeName::name);
	_fill_pair_table(country_rename_table, locale_country_rename_rows);
}

// Locale codes.

static bool _is_upper(char32_t p_char) {
	return p_char >= 'A' && p_char <= 'Z';
}

static bool _is_lower(char32_t p_char) {
	return p_char >= 'a' && p_char <= 'z';
}

// "Latn": four letters, the first upper-case.
static bool _has_script_shape(const String &p_part) {
	return p_part.length() == 4 && _is_upper(p_part[0]) && _is_lower(p_part[1]) && _is_lower(p_part[2]) && _is_lower(p_part[3]);
}

// "US": two upper-case letters.
static bool _has_country_shape(const String &p_part) {
	return p_part.length() == 2 && _is_upper(p_part[0]) && _is_upper(p_part[1]);
}

// The piece after the language is a script or a country, the one after it may be a country;
// other pieces are left to the caller.
static void _read_script_and_country(const Vector<String> &p_parts, String &r_script, String &r_country) {
	if (p_parts.size() >= 2) {
		if (_has_script_shape(p_parts[1])) {
			r_script = p_parts[1];
		} else if (_has_country_shape(p_parts[1])) {
			r_country = p_parts[1];
		}
	}
	if (p_parts.size() >= 3 && _has_country_shape(p_parts[2])) {
		r_country = p_parts[2];
	}
}

String TranslationServer::standardize_locale(const String &p_locale) const {
	const String univ = p_locale.replace("-", "_");
	const int at = univ.find_char('@');

	const Vector<String> parts = (at == -1 ? univ : univ.left(at)).split("_");
	String lang = parts.is_empty() ? String() : parts[0];
	String script;
	String country;
	String variant;

	// Tests a variant tag; variants belong to one language.
	auto variant_of_lang = [&lang](const String &p_tag) {
		const String *owner = variant_table.value_pointer(p_tag);
		return owner && *owner == lang;
	};

	_read_script_and_country(parts, script, country);
	if (parts.size() >= 3 && !_has_country_shape(parts[2])) {
		const String tag = parts[2].to_lower();
		if (variant_of_lang(tag)) {
			variant = tag;
		}
	}
	if (parts.size() >= 4) {
		const String tag = parts[3].to_lower();
		if (variant_of_lang(tag)) {
			variant = tag;
		}
	}

	// POSIX modifiers after "@": a script name or a variant tag.
	if (at != -1) {
		for (const String &extra : univ.substr(at + 1).split(";")) {
			const String tag = extra.to_lower();
			if (tag == "cyrillic") {
				script = "Cyrl";
				break;
			} else if (tag == "latin") {
				script = "Latn";
				break;
			} else if (tag == "devanagari") {
				script = "Deva";
				break;
			} else if (variant_of_lang(tag)) {
				variant = tag;
			}
		}
	}

	if (const String *renamed = locale_rename_table.value_pointer(lang)) {
		lang = *renamed;
	}
	if (const String *renamed = country_rename_table.value_pointer(country)) {
		country = *renamed;
	}
	if (!script_name_table.has(script)) {
		script = String();
	}

	// Languages written in several scripts: the country picks the script, or the script the
	// country.
	if (script.is_empty()) {
		for (const LocaleScriptEntry &entry : script_info_table) {
			if (entry.language == lang && (country.is_empty() || entry.countries.has(country))) {
				script = entry.script;
				break;
			}
		}
	}
	if (!script.is_empty() && country.is_empty()) {
		for (const LocaleScriptEntry &entry : script_info_table) {
			if (entry.language == lang && entry.script == script) {
				country = entry.preferred_country;
				break;
			}
		}
	}

	String result = lang;
	if (!script.is_empty()) {
		result += "_" + script;
	}
	if (!country.is_empty()) {
		result += "_" + country;
	}
	if (!variant.is_empty()) {
		result += "_" + variant;
	}
	return result;
}

int TranslationServer::compare_locales(const String &p_locale_a, const String &p_locale_b) const {
	const String locale_a = standardize_locale(p_locale_a);
	const String locale_b = standardize_locale(p_locale_b);
	if (locale_a == locale_b) {
		return 10;
	}

	const Vector<String> parts_a = locale_a.split("_");
	const Vector<String> parts_b = locale_b.split("_");
	if (parts_a.is_empty() || parts_b.is_empty() || parts_a[0] != parts_b[0]) {
		return 0;
	}
	int score = 1;
	for (int i = 1; i < parts_a.size(); i++) {
		for (int j = 1; j < parts_b.size(); j++) {
			if (parts_a[i] == parts_b[j]) {
				score++;
			}
		}
	}
	return score;
}

// Names and lists.

static Vector<String> _table_codes(const HashMap<String, String> &p_table) {
	Vector<String> codes;
	for (const HashMap<String, String>::Entry &entry : p_table) {
		codes.push_back(entry.key);
	}
	return codes;
}

static String _table_name(const HashMap<String, String> &p_table, const String &p_code) {
	const String *name = p_table.value_pointer(p_code);
	return name ? *name : String();
}

Vector<String> TranslationServer::get_all_languages() const {
	return _table_codes(language_name_table);
}

String TranslationServer::get_language_name(const String &p_language) const {
	return _table_name(language_name_table, p_language);
}

Vector<String> TranslationServer::get_all_scripts() const {
	return _table_codes(script_name_table);
}

String TranslationServer::get_script_name(const String &p_script) const {
	return _table_name(script_name_table, p_script);
}

Vector<String> TranslationServer::get_all_countries() const {
	return _table_codes(country_name_table);
}

String TranslationServer::get_country_name(const String &p_country) const {
	return _table_name(country_name_table, p_country);
}

String TranslationServer::get_locale_name(const String &p_locale) const {
	const Vector<String> parts = standardize_locale(p_locale).split("_");
	if (parts.is_empty()) {
		return String();
	}
	String script;
	String country;
	_read_script_and_country(parts, script, country);

	String name = get_language_name(parts[0]);
	if (!script.is_empty()) {
		name += " (" + get_script_name(script) + ")";
	}
	if (!country.is_empty()) {
		name += ", " + get_country_name(country);
	}
	return name;
}

// Lifetime.

TranslationServer::TranslationServer() {
	singleton = this;
	init_locale_info();
}

// A stale pointer would outlive the server; only the published instance clears it.
TranslationServer::~TranslationServer() {
	if (singleton == this) {
		singleton = nullptr;
	}
}
