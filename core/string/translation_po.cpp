#include "core/string/translation_po.h"

#include "core/variant/array.h"

Vector<String> TranslationPO::get_message_list() const {
	List<StringName> names;
	append_message_names(&names);
	Vector<String> list;
	for (const StringName &name : names) {
		list.push_back(name);
	}
	return list;
}

Dictionary TranslationPO::_get_messages() const {
	Dictionary messages;
	for (const auto &context : translation_map) {
		Dictionary inner;
		for (const auto &E : context.value) {
			PackedStringArray forms;
			for (const StringName &form : E.value) {
				forms.push_back(form);
			}
			inner[E.key] = forms;
		}
		messages[context.key] = inner;
	}
	return messages;
}

void TranslationPO::_set_messages(const Dictionary &p_messages) {
	_reset_plural_cache();
	Array contexts = p_messages.keys();
	for (int i = 0; i < contexts.size(); i++) {
		const Variant &value = p_messages[contexts[i]];
		Dictionary inner = value.get_type() == Variant::DICTIONARY ? Dictionary(value) : Dictionary();
		HashMap<StringName, Vector<StringName>> messages;
		Array sources = inner.keys();
		for (int j = 0; j < sources.size(); j++) {
			StringName source = translation_variant_to_name(sources[j]);
			PackedStringArray texts = inner[source];
			Vector<StringName> forms;
			for (const String &text : texts) {
				forms.push_back(text);
			}
			messages[source] = forms;
		}
		translation_map[translation_variant_to_name(contexts[i])] = messages;
	}
}

void TranslationPO::add_message(const StringName &p_src_text, const StringName &p_xlated_text, const StringName &p_context) {
	_reset_plural_cache();
	HashMap<StringName, Vector<StringName>> &messages = translation_map[p_context];
	Vector<StringName> *forms = messages.value_pointer(p_src_text);
	if (forms) {
		WARN_PRINT("Double translations for \"" + String(p_src_text) + "\" under the same context \"" + String(p_context) + "\" for locale \"" + get_locale() + "\".\nThere should only be one unique translation for a given string under the same context.");
		if (forms->is_empty()) {
			forms->push_back(p_xlated_text);
		} else {
			forms->set(0, p_xlated_text);
		}
	} else {
		Vector<StringName> single;
		single.push_back(p_xlated_text);
		messages.insert(p_src_text, single);
	}
}

void TranslationPO::add_plural_message(const StringName &p_src_text, const Vector<String> &p_plural_xlated_texts, const StringName &p_context) {
	ERR_FAIL_COND_MSG(p_plural_xlated_texts.size() != plural_forms, "Trying to add plural texts that don't match the required number of plural forms for locale \"" + get_locale() + "\"");
	_reset_plural_cache();
	HashMap<StringName, Vector<StringName>> &messages = translation_map[p_context];
	if (messages.has(p_src_text)) {
		WARN_PRINT("Double translations for \"" + String(p_src_text) + "\" under the same context \"" + String(p_context) + "\" for locale " + get_locale() + ".\nThere should only be one unique translation for a given string under the same context.");
		messages[p_src_text].clear();
	}
	Vector<StringName> &forms = messages[p_src_text];
	for (const String &text : p_plural_xlated_texts) {
		forms.push_back(text);
	}
}

StringName TranslationPO::get_message(const StringName &p_src_text, const StringName &p_context) const {
	if (!translation_map.has(p_context) || !translation_map[p_context].has(p_src_text)) {
		return StringName();
	}
	ERR_FAIL_COND_V_MSG(translation_map[p_context][p_src_text].is_empty(), StringName(), "Source text \"" + String(p_src_text) + "\" is registered but doesn't have a translation. Please report this bug.");
	return translation_map[p_context][p_src_text][0];
}

int64_t TranslationPO::_get_plural_index(int p_n) const {
	// A rule that gives a form past int64 is as wrong as one past the form count: the caller
	// refuses both.
	uint64_t index = rule.evaluate(uint64_t(p_n));
	return index > uint64_t(INT32_MAX) ? -1 : int64_t(index);
}

StringName TranslationPO::get_plural_message(const StringName &p_src_text, const StringName &, int p_n, const StringName &p_context) const {
	ERR_FAIL_COND_V_MSG(p_n < 0, StringName(), "N passed into translation to get a plural message should not be negative. For negative numbers, use singular translation please. Search \"gettext PO Plural Forms\" online for the documentation on translating negative numbers.");

	if (!translation_map.has(p_context) || !translation_map[p_context].has(p_src_text)) {
		return StringName();
	}
	const Vector<StringName> &forms = translation_map[p_context][p_src_text];
	// The cache is reset whenever messages change; the bound check keeps it honest anyway.
	if (p_n == last_plural_n && p_context == last_plural_context && p_src_text == last_plural_key && last_plural_index < forms.size()) {
		return forms[last_plural_index];
	}
	ERR_FAIL_COND_V_MSG(translation_map[p_context][p_src_text].is_empty(), StringName(), "Source text \"" + String(p_src_text) + "\" is registered but doesn't have a translation. Please report this bug.");

	if (forms.size() == 1) {
		WARN_PRINT("Source string \"" + String(p_src_text) + "\" doesn't have plural translations. Use singular translation API for such as tr(), TTR() to translate \"" + String(p_src_text) + "\"");
		return forms[0];
	}

	int64_t plural_index = _get_plural_index(p_n);
	ERR_FAIL_COND_V_MSG(plural_index < 0 || translation_map[p_context][p_src_text].size() < plural_index + 1, StringName(), "Plural index returned or number of plural translations is not valid. Please report this bug.");

	last_plural_key = p_src_text;
	last_plural_context = p_context;
	last_plural_n = p_n;
	last_plural_index = int(plural_index);
	return forms[plural_index];
}

void TranslationPO::erase_message(const StringName &p_src_text, const StringName &p_context) {
	_reset_plural_cache();
	HashMap<StringName, Vector<StringName>> *messages = translation_map.value_pointer(p_context);
	if (messages) {
		messages->erase(p_src_text);
	}
}

void TranslationPO::append_message_names(List<StringName> *r_messages) const {
	const HashMap<StringName, Vector<StringName>> *messages = translation_map.value_pointer(StringName());
	if (!messages) {
		return;
	}
	for (const auto &E : *messages) {
		r_messages->push_back(E.key);
	}
}

int TranslationPO::get_message_count() const {
	int count = 0;
	for (const auto &E : translation_map) {
		count += E.value.size();
	}
	return count;
}

void TranslationPO::set_plural_rule(const String &p_plural_rule) {
	// "Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n==2 ? 1 : 2);": the count sits between
	// the first "=" and the first ";", the rule between the next "=" and the last ";".
	int first_semicolon = p_plural_rule.find(";");
	int equals = p_plural_rule.find("=");
	ERR_FAIL_COND_MSG(equals < 0 || first_semicolon < equals, "Invalid plural forms header \"" + p_plural_rule + "\".");
	int rule_equals = p_plural_rule.find("=", first_semicolon);
	int last_semicolon = p_plural_rule.rfind(";");
	ERR_FAIL_COND_MSG(rule_equals < 0 || last_semicolon <= rule_equals, "Invalid plural forms header \"" + p_plural_rule + "\".");

	int64_t forms = p_plural_rule.substr(equals + 1, first_semicolon - equals - 1).strip_edges().to_int();
	ERR_FAIL_COND_MSG(forms < 1 || forms > INT32_MAX, "Invalid plural forms header \"" + p_plural_rule + "\".");

	_reset_plural_cache();
	plural_forms = int(forms);
	plural_rule = p_plural_rule.substr(rule_equals + 1, last_semicolon - rule_equals - 1).strip_edges();
	rule.parse(plural_rule);
}

void TranslationPO::_bind_methods() {
	ClassDB::bind_method(D_METHOD("get_plural_forms"), &TranslationPO::get_plural_forms);
	ClassDB::bind_method(D_METHOD("get_plural_rule"), &TranslationPO::get_plural_rule);
}
