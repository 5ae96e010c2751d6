#include "core/string/translation_server.h"
#include "core/io/resource_loader.h"

#include "core/config/project_settings.h"
#include "core/io/resource_loader.h"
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

// Locale and translation set.

void TranslationServer::set_locale(const String &p_locale) {
	locale = standardize_locale(p_locale);
	_translation_changed();
}

void TranslationServer::_translation_changed() {
	ResourceLoader::reload_remapped_resources();
}

void TranslationServer::add_translation(const Ref<Translation> &p_translation) {
	translations.insert(p_translation);
}

void TranslationServer::remove_translation(const Ref<Translation> &p_translation) {
	translations.erase(p_translation);
}

void TranslationServer::clear() {
	translations.clear();
}

Ref<Translation> TranslationServer::get_translation_object(const String &p_locale) {
	Ref<Translation> res;
	int best_score = 0;
	for (const Ref<Translation> &t : translations) {
		ERR_FAIL_COND_V(t.is_null(), nullptr);
		int score = compare_locales(p_locale, t->get_locale());
		if (score > 0 && score >= best_score) {
			res = t;
			best_score = score;
			if (score == 10) {
				break;
			}
		}
	}
	return res;
}

Array TranslationServer::get_loaded_locales() const {
	Array locales;
	for (const Ref<Translation> &t : translations) {
		ERR_FAIL_COND_V(t.is_null(), Array());
		locales.push_back(t->get_locale());
	}
	return locales;
}

// Lookups.

StringName TranslationServer::_get_message_from_translations(const StringName &p_message, const StringName &p_context, const String &p_locale, bool p_plural, const String &p_message_plural, int p_n) const {
	StringName res;
	int best_score = 0;
	for (const Ref<Translation> &t : translations) {
		ERR_FAIL_COND_V(t.is_null(), p_message);
		int score = compare_locales(p_locale, t->get_locale());
		if (score < 1 || score < best_score) {
			continue;
		}
		StringName r = p_plural ? t->get_plural_message(p_message, p_message_plural, p_n, p_context) : t->get_message(p_message, p_context);
		if (r == StringName()) {
			continue;
		}
		res = r;
		if (score == 10) {
			break;
		}
		best_score = score;
	}
	return res;
}

StringName TranslationServer::translate(const StringName &p_message, const StringName &p_context) const {
	StringName res = _get_message_from_translations(p_message, p_context, locale, false);
	if (res == StringName() && fallback.length() >= 2) {
		res = _get_message_from_translations(p_message, p_context, fallback, false);
	}
	if (res == StringName()) {
		res = p_message;
	}
	return pseudolocalization_enabled ? pseudolocalize(res) : res;
}

StringName TranslationServer::translate_plural(const StringName &p_message, const StringName &p_message_plural, int p_n, const StringName &p_context) const {
	StringName res = _get_message_from_translations(p_message, p_context, locale, true, p_message_plural, p_n);
	if (res == StringName() && fallback.length() >= 2) {
		res = _get_message_from_translations(p_message, p_context, fallback, true, p_message_plural, p_n);
	}
	if (res == StringName()) {
		return p_n == 1 ? p_message : p_message_plural;
	}
	return res;
}

String TranslationServer::translate_interface_text(const String &p_text, const String &p_context) {
	if (!singleton) {
		return p_text;
	}
	return singleton->translate(p_text, p_context);
}

// Pseudolocalization.

void TranslationServer::set_pseudolocalization_enabled(bool p_enabled) {
	pseudolocalization_enabled = p_enabled;
	_translation_changed();
}

void TranslationServer::reload_pseudolocalization() {
	ProjectSettings *settings = ProjectSettings::get_singleton();
	ERR_FAIL_NULL(settings);
	replace_with_accents = settings->get_setting("internationalization/pseudolocalization/replace_with_accents");
	double_vowels = settings->get_setting("internationalization/pseudolocalization/double_vowels");
	fake_bidi = settings->get_setting("internationalization/pseudolocalization/fake_bidi");
	override = settings->get_setting("internationalization/pseudolocalization/override");
	expansion_ratio = settings->get_setting("internationalization/pseudolocalization/expansion_ratio");
	prefix = settings->get_setting("internationalization/pseudolocalization/prefix");
	suffix = settings->get_setting("internationalization/pseudolocalization/suffix");
	skip_placeholders = settings->get_setting("internationalization/pseudolocalization/skip_placeholders");
	_translation_changed();
}

// A printf placeholder: "%" and a conversion letter, the "%" not being the last character.
// Bounds come first so that any position, even past the end, is a plain "no".
bool TranslationServer::is_format_placeholder_at(const String &p_message, int32_t p_position) {
	if (p_position < 0 || p_position + 1 >= p_message.length() || p_message[p_position] != '%') {
		return false;
	}
	switch (p_message[p_position + 1]) {
		case 'X':
		case 'c':
		case 'd':
		case 'f':
		case 'o':
		case 's':
		case 'x':
			return true;
		default:
			return false;
	}
}

StringName TranslationServer::pseudolocalize(const StringName &p_message) const {
	String message = p_message;
	int length = message.length();
	if (override) {
		message = _override(message);
	}
	if (double_vowels) {
		message = _double_vowels(message);
	}
	if (replace_with_accents) {
		message = _replace_with_accents(message);
	}
	if (fake_bidi) {
		message = _wrap_with_fakebidi_characters(message);
	}
	return _add_padding(message, length);
}

String TranslationServer::_override(const String &p_message) const {
	String res;
	for (int i = 0; i < p_message.length(); i++) {
		if (skip_placeholders && is_format_placeholder_at(p_message, i)) {
			res += p_message[i];
			res += p_message[i + 1];
			i++;
			continue;
		}
		res += '*';
	}
	return res;
}

String TranslationServer::_double_vowels(const String &p_message) const {
	String res;
	for (int i = 0; i < p_message.length(); i++) {
		if (skip_placeholders && is_format_placeholder_at(p_message, i)) {
			res += p_message[i];
			res += p_message[i + 1];
			i++;
			continue;
		}
		char32_t c = p_message[i];
		res += c;
		switch (c) {
			case 'A':
			case 'E':
			case 'I':
			case 'O':
			case 'U':
			case 'a':
			case 'e':
			case 'i':
			case 'o':
			case 'u':
				res += c;
				break;
			default:
				break;
		}
	}
	return res;
}

// Accented stand-ins for A-Z then a-z; a second code point is a combining accent (0 for none).
static const char32_t accented_letters[][2] = {
	{ 0x00C5, 0 },
	{ 0x00DF, 0 },
	{ 0x00C7, 0 },
	{ 0x00D0, 0 },
	{ 0x00C9, 0 },
	{ 'F', 0x0301 },
	{ 0x011C, 0 },
	{ 0x0124, 0 },
	{ 0x0128, 0 },
	{ 0x0134, 0 },
	{ 0x0138, 0 },
	{ 0x0141, 0 },
	{ 0x1E3E, 0 },
	{ 0x0439, 0 },
	{ 0x00D6, 0 },
	{ 0x1E54, 0 },
	{ 'Q', 0x0301 },
	{ 0x0158, 0 },
	{ 0x015C, 0 },
	{ 0x0166, 0 },
	{ 0x0168, 0 },
	{ 0x1E7C, 0 },
	{ 0x0174, 0 },
	{ 'X', 0x0301 },
	{ 0x0178, 0 },
	{ 0x017D, 0 },
	{ 0x00E1, 0 },
	{ 0x1E05, 0 },
	{ 0x0107, 0 },
	{ 'd', 0x0301 },
	{ 0x00E9, 0 },
	{ 'f', 0x0301 },
	{ 0x01F5, 0 },
	{ 'h', 0x0300 },
	{ 0x00ED, 0 },
	{ 0x01F0, 0 },
	{ 0x1E31, 0 },
	{ 0x0142, 0 },
	{ 'm', 0x0300 },
	{ 0x1F75, 0 },
	{ 0x00F4, 0 },
	{ 0x1E55, 0 },
	{ 'q', 0x0301 },
	{ 0x0155, 0 },
	{ 0x0161, 0 },
	{ 0x0167, 0 },
	{ 0x00FC, 0 },
	{ 0x1E7D, 0 },
	{ 0x0175, 0 },
	{ 'x', 0x0301 },
	{ 0x00FD, 0 },
	{ 0x017A, 0 },
};
static_assert(sizeof(accented_letters) / sizeof(accented_letters[0]) == 52, "one row per ASCII letter");

String TranslationServer::_replace_with_accents(const String &p_message) const {
	String res;
	for (int i = 0; i < p_message.length(); i++) {
		if (skip_placeholders && is_format_placeholder_at(p_message, i)) {
			res += p_message[i];
			res += p_message[i + 1];
			i++;
			continue;
		}
		char32_t c = p_message[i];
		int row = c >= 'A' && c <= 'Z' ? int(c - 'A') : (c >= 'a' && c <= 'z' ? 26 + int(c - 'a') : -1);
		if (row < 0) {
			res += c;
			continue;
		}
		res += accented_letters[row][0];
		if (accented_letters[row][1]) {
			res += accented_letters[row][1];
		}
	}
	return res;
}

String TranslationServer::_wrap_with_fakebidi_characters(const String &p_message) const {
	const char32_t rlo = 0x202E; // Right-to-left override.
	const char32_t pdf = 0x202C; // Pop directional formatting.
	String res;
	res += rlo;
	for (int i = 0; i < p_message.length(); i++) {
		if (p_message[i] == '\n') {
			res += pdf;
			res += '\n';
			res += rlo;
		} else if (skip_placeholders && is_format_placeholder_at(p_message, i)) {
			res += pdf;
			res += p_message[i];
			res += p_message[i + 1];
			res += rlo;
			i++;
		} else {
			res += p_message[i];
		}
	}
	res += pdf;
	return res;
}

String TranslationServer::_add_padding(const String &p_message, int p_length) const {
	// The count of i with i < length * ratio / 2, in 32-bit floats: 0 when the product is not
	// positive (or not a number).
	float product = float(p_length) * expansion_ratio * 0.5f;
	String underscores;
	for (int i = 0; float(i) < product; i++) {
		underscores += '_';
	}
	return prefix + underscores + p_message + underscores + suffix;
}

// Start-up.

// Paths that fail to load or hold something other than a translation are skipped quietly.
static void load_translation_list(TranslationServer *p_server, const String &p_key) {
	ProjectSettings *settings = ProjectSettings::get_singleton();
	if (!settings || !settings->has_setting(p_key)) {
		return;
	}
	const PackedStringArray paths = settings->get_setting(p_key);
	for (const String &path : paths) {
		Ref<Resource> res = ResourceLoader::load(path);
		Ref<Translation> translation(Object::cast_to<Translation>(res.ptr()));
		if (translation.is_valid()) {
			p_server->add_translation(translation);
		}
	}
}

void TranslationServer::load_translations() {
	const String loc = get_locale();
	load_translation_list(this, "internationalization/locale/translations");
	const String language = loc.substr(0, 2);
	load_translation_list(this, "internationalization/locale/translations_" + language);
	if (loc != language) {
		load_translation_list(this, "internationalization/locale/translations_" + loc);
	}
}

void TranslationServer::setup() {
	String test = global_def("internationalization/locale/test", "");
	test = test.strip_edges();
	// The system locale comes from the OS layer once it offers one; until then English.
	set_locale(test.is_empty() ? String("en") : test);
	fallback = global_def("internationalization/locale/fallback", "en");
	pseudolocalization_enabled = global_def("internationalization/pseudolocalization/use_pseudolocalization", false);
	replace_with_accents = global_def("internationalization/pseudolocalization/replace_with_accents", true);
	double_vowels = global_def("internationalization/pseudolocalization/double_vowels", false);
	fake_bidi = global_def("internationalization/pseudolocalization/fake_bidi", false);
	override = global_def("internationalization/pseudolocalization/override", false);
	expansion_ratio = global_def("internationalization/pseudolocalization/expansion_ratio", 0.0);
	prefix = global_def("internationalization/pseudolocalization/prefix", "[");
	suffix = global_def("internationalization/pseudolocalization/suffix", "]");
	skip_placeholders = global_def("internationalization/pseudolocalization/skip_placeholders", true);
}

void TranslationServer::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_locale", "locale"), &TranslationServer::set_locale);
	ClassDB::bind_method(D_METHOD("get_locale"), &TranslationServer::get_locale);
	ClassDB::bind_method(D_METHOD("get_tool_locale"), &TranslationServer::get_tool_locale);
	ClassDB::bind_method(D_METHOD("compare_locales", "locale_a", "locale_b"), &TranslationServer::compare_locales);
	ClassDB::bind_method(D_METHOD("standardize_locale", "locale"), &TranslationServer::standardize_locale);
	ClassDB::bind_method(D_METHOD("get_all_languages"), &TranslationServer::get_all_languages);
	ClassDB::bind_method(D_METHOD("get_language_name", "language"), &TranslationServer::get_language_name);
	ClassDB::bind_method(D_METHOD("get_all_scripts"), &TranslationServer::get_all_scripts);
	ClassDB::bind_method(D_METHOD("get_script_name", "script"), &TranslationServer::get_script_name);
	ClassDB::bind_method(D_METHOD("get_all_countries"), &TranslationServer::get_all_countries);
	ClassDB::bind_method(D_METHOD("get_country_name", "country"), &TranslationServer::get_country_name);
	ClassDB::bind_method(D_METHOD("get_locale_name", "locale"), &TranslationServer::get_locale_name);
	ClassDB::bind_method(D_METHOD("translate", "message", "context"), &TranslationServer::translate, DEFVAL(StringName("")));
	ClassDB::bind_method(D_METHOD("translate_plural", "message", "plural_message", "n", "context"), &TranslationServer::translate_plural, DEFVAL(StringName("")));
	ClassDB::bind_method(D_METHOD("add_translation", "translation"), &TranslationServer::add_translation);
	ClassDB::bind_method(D_METHOD("remove_translation", "translation"), &TranslationServer::remove_translation);
	ClassDB::bind_method(D_METHOD("get_translation_object", "locale"), &TranslationServer::get_translation_object);
	ClassDB::bind_method(D_METHOD("clear"), &TranslationServer::clear);
	ClassDB::bind_method(D_METHOD("get_loaded_locales"), &TranslationServer::get_loaded_locales);
	ClassDB::bind_method(D_METHOD("is_pseudolocalization_enabled"), &TranslationServer::is_pseudolocalization_enabled);
	ClassDB::bind_method(D_METHOD("set_pseudolocalization_enabled", "enabled"), &TranslationServer::set_pseudolocalization_enabled);
	ClassDB::bind_method(D_METHOD("reload_pseudolocalization"), &TranslationServer::reload_pseudolocalization);
	ClassDB::bind_method(D_METHOD("pseudolocalize", "message"), &TranslationServer::pseudolocalize);

	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::BOOL, "pseudolocalization_enabled"), "set_pseudolocalization_enabled", "is_pseudolocalization_enabled");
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
