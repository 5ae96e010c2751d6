#pragma once

// The process-wide translation server: locale codes, their standard form, how well two match,
// and their English names from the built-in locale rows (core/string/locales.h).

#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/vector.h"

class TranslationServer {
public:
	// A language written in more than one script: where it uses this one.
	struct LocaleScriptEntry {
		String language;
		String script;
		String preferred_country; // Empty when the script alone gives no country.
		HashSet<String> countries;
	};

private:
	static TranslationServer *singleton;

	// Shared by every instance; filled from the built-in rows by the constructor, read-only after.
	static HashMap<String, String> language_name_table;
	static Vector<LocaleScriptEntry> script_info_table;
	static HashMap<String, String> script_name_table;
	static HashMap<String, String> variant_table;
	static HashMap<String, String> locale_rename_table;
	static HashMap<String, String> country_name_table;
	static HashMap<String, String> country_rename_table;

	static void init_locale_info();

public:
	_FORCE_INLINE_ static TranslationServer *get_singleton() { return singleton; }

	// Locale codes. The standard form is language[_Script][_COUNTRY][_variant]; malformed
	// text is standardized as far as it goes and never refused.
	String standardize_locale(const String &p_locale) const;
	// 10 for the same standard form, 0 for different languages, otherwise 1 plus the number of
	// matching later parts.
	int compare_locales(const String &p_locale_a, const String &p_locale_b) const;

	// Names and lists, in table order. A code missing from its table gets an empty name and is
	// not added.
	Vector<String> get_all_languages() const;
	String get_language_name(const String &p_language) const;
	Vector<String> get_all_scripts() const;
	String get_script_name(const String &p_script) const;
	Vector<String> get_all_countries() const;
	String get_country_name(const String &p_country) const;
	// "Language (Script), Country" for the standard form of the locale.
	String get_locale_name(const String &p_locale) const;

	TranslationServer();
	~TranslationServer();
};
