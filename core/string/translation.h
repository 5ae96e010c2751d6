#pragma once

// A translation: one locale's translated messages, keyed by source message. The plain class
// keeps one message per source, with no contexts and no plural forms; TranslationPO and
// OptimizedTranslation answer the same virtual operations in their own ways. A script may take
// over the plain class's lookups through "_get_message" and "_get_plural_message".
//
// The empty name stands both for the default context and for a missing translation.

#include "core/io/resource.h"
#include "core/templates/list.h"
#include "core/variant/dictionary.h"

class Translation : public Resource {
	QZCLASS(Translation, Resource);

	String locale = "en";
	HashMap<StringName, StringName> translation_map;

	Vector<String> _get_message_list() const { return get_message_list(); }
	void _add_plural_message(const StringName &p_src_text, const Vector<String> &p_plural_xlated_texts, const StringName &p_context) {
		add_plural_message(p_src_text, p_plural_xlated_texts, p_context);
	}

protected:
	static void _bind_methods();

	// The script's answer to p_method when it has one: r_result is set and true returned.
	bool _script_message(const StringName &p_method, const Variant **p_args, int p_argcount, StringName &r_result) const;

public:
	virtual String get_class_for_save() const override { return "Translation"; }
	virtual String get_base_extension() const override { return "translation"; }

	void set_locale(const String &p_locale);
	String get_locale() const { return locale; }

	virtual Vector<String> get_message_list() const;
	virtual Dictionary _get_messages() const;
	// Adds or replaces the entries of p_messages; other messages stay.
	virtual void _set_messages(const Dictionary &p_messages);
	virtual void add_message(const StringName &p_src_text, const StringName &p_xlated_text, const StringName &p_context = "");
	virtual void add_plural_message(const StringName &p_src_text, const Vector<String> &p_plural_xlated_texts, const StringName &p_context = "");
	// The empty name when there is no translation.
	virtual StringName get_message(const StringName &p_src_text, const StringName &p_context = "") const;
	virtual StringName get_plural_message(const StringName &p_src_text, const StringName &p_plural_text, int p_n, const StringName &p_context = "") const;
	virtual void erase_message(const StringName &p_src_text, const StringName &p_context = "");
	virtual void append_message_names(List<StringName> *r_messages) const;
	virtual int get_message_count() const;

	Translation() {}
};

// Any value to a name: names stay, strings are interned, anything else is the empty name.
StringName translation_variant_to_name(const Variant &p_value);
