#pragma once

// A gettext-style translation: messages grouped by context, each with one translated form, or
// one form per plural form of the locale, chosen by the locale's plural rule.
//
// Invariant: every list in translation_map has at least one entry when it was filled through
// add_message or add_plural_message with texts; the plural cache, when its n is not -1, names a
// (context, source) pair whose list held the cached index when it was stored, and it is reset
// whenever messages change, so a cached index never reads past a list.

#include "core/string/plural_rules.h"
#include "core/string/translation.h"

class TranslationPO : public Translation {
	QZCLASS(TranslationPO, Translation);

	HashMap<StringName, HashMap<StringName, Vector<StringName>>> translation_map;
	int plural_forms = 0;
	String plural_rule;
	PluralRule rule;

	mutable StringName last_plural_key;
	mutable StringName last_plural_context;
	mutable int last_plural_n = -1;
	mutable int last_plural_index = 0;

	void _reset_plural_cache() { last_plural_n = -1; }
	int64_t _get_plural_index(int p_n) const;

protected:
	static void _bind_methods();

public:
	virtual Vector<String> get_message_list() const override;
	virtual Dictionary _get_messages() const override;
	// Replaces the whole message map of every context named in p_messages; others stay.
	virtual void _set_messages(const Dictionary &p_messages) override;
	virtual void add_message(const StringName &p_src_text, const StringName &p_xlated_text, const StringName &p_context = "") override;
	virtual void add_plural_message(const StringName &p_src_text, const Vector<String> &p_plural_xlated_texts, const StringName &p_context = "") override;
	virtual StringName get_message(const StringName &p_src_text, const StringName &p_context = "") const override;
	virtual StringName get_plural_message(const StringName &p_src_text, const StringName &p_plural_text, int p_n, const StringName &p_context = "") const override;
	virtual void erase_message(const StringName &p_src_text, const StringName &p_context = "") override;
	// Messages of the default context only.
	virtual void append_message_names(List<StringName> *r_messages) const override;
	// Messages of every context.
	virtual int get_message_count() const override;

	// Takes a "Plural-Forms" header line: "Plural-Forms: nplurals=2; plural=(n != 1);".
	void set_plural_rule(const String &p_plural_rule);
	int get_plural_forms() const { return plural_forms; }
	String get_plural_rule() const { return plural_rule; }

	TranslationPO() {}
};
