#pragma once

// The process-wide translation server: the current and fallback locales, the loaded
// translations and the lookup of a message among them, pseudolocalization for layout tests,
// and locale codes (their standard form, how well two match, their English names from the
// built-in locale rows of core/string/locales.h).
//
// Lookups take no lock: callers keep lookups, locale changes and changes of the translation set
// on one thread at a time.

#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/string/translation.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/vector.h"
#include "core/variant/array.h"

class TranslationServer : public Object {
	QZCLASS(TranslationServer, Object);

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

	// Members are told apart by identity, not by content.
	struct TranslationHasher {
		static _FORCE_INLINE_ uint32_t hash(const Ref<Translation> &p_ref) { return HashMapHasherDefault::hash(p_ref.ptr()); }
	};

	String locale = "en";
	String fallback;
	HashSet<Ref<Translation>, TranslationHasher> translations;

	bool pseudolocalization_enabled = false;
	bool replace_with_accents = false;
	bool double_vowels = false;
	bool fake_bidi = false;
	bool override = false;
	bool skip_placeholders = false;
	float expansion_ratio = 0.0;
	String prefix;
	String suffix;

	StringName _get_message_from_translations(const StringName &p_message, const StringName &p_context, const String &p_locale, bool p_plural, const String &p_message_plural = "", int p_n = 0) const;

	// Pseudolocalization steps, each one pass over its input.
	String _replace_with_accents(const String &p_message) const;
	String _double_vowels(const String &p_message) const;
	String _wrap_with_fakebidi_characters(const String &p_message) const;
	String _add_padding(const String &p_message, int p_length) const;
	String _override(const String &p_message) const;
	// Called after a locale or pseudolocalization change: translated texts must be redone.
	void _translation_changed();

protected:
	static void _bind_methods();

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

	// The current locale, always standardized.
	void set_locale(const String &p_locale);
	String get_locale() const { return locale; }
	String get_tool_locale() const { return locale; }

	// The set of loaded translations, in insertion order (a removal moves the last member into
	// the gap).
	void add_translation(const Ref<Translation> &p_translation);
	void remove_translation(const Ref<Translation> &p_translation);
	// The best match for p_locale; among equal scores the later member. Null when none matches.
	Ref<Translation> get_translation_object(const String &p_locale);
	void clear();
	Array get_loaded_locales() const;

	// The translation for the current locale, then for the fallback; the message itself when
	// neither answers.
	StringName translate(const StringName &p_message, const StringName &p_context = "") const;
	// Never pseudolocalized. Without a translation: p_message for n == 1, else p_message_plural.
	StringName translate_plural(const StringName &p_message, const StringName &p_message_plural, int p_n, const StringName &p_context = "") const;
	// For controls: works also when no server exists.
	static String translate_interface_text(const String &p_text, const String &p_context = "");

	// Pseudolocalization.
	void set_pseudolocalization_enabled(bool p_enabled);
	bool is_pseudolocalization_enabled() const { return pseudolocalization_enabled; }
	// Reads the options from the project settings.
	void reload_pseudolocalization();
	// Applies the options whatever the enabled flag says.
	StringName pseudolocalize(const StringName &p_message) const;
	// Whether a printf placeholder such as %s starts at p_position; false at or past the end.
	static bool is_format_placeholder_at(const String &p_message, int32_t p_position);

	// Start-up: the locale, fallback and pseudolocalization from the project settings.
	void setup();
	// Loads the translations the project settings list: the general list, then the lists for the
	// locale's language and for the whole locale ("internationalization/locale/translations_<x>").
	void load_translations();

	TranslationServer();
	~TranslationServer();
};
