#include "core/string/translation.h"

#include "core/object/script_language.h"
#include "core/string/translation_server.h"
#include "core/variant/array.h"

StringName translation_variant_to_name(const Variant &p_value) {
	switch (p_value.get_type()) {
		case Variant::STRING_NAME:
			return p_value;
		case Variant::STRING:
			return StringName(String(p_value));
		default:
			return StringName();
	}
}

void Translation::set_locale(const String &p_locale) {
	// Without a server there are no locale tables to standardize with.
	TranslationServer *server = TranslationServer::get_singleton();
	locale = server ? server->standardize_locale(p_locale) : p_locale;
}

bool Translation::_script_message(const StringName &p_method, const Variant **p_args, int p_argcount, StringName &r_result) const {
	ScriptInstance *instance = get_script_instance();
	if (!instance) {
		return false;
	}
	Callable::CallError error;
	Variant ret = instance->callp(p_method, p_args, p_argcount, error);
	if (error.error != Callable::CallError::CALL_OK) {
		return false;
	}
	r_result = translation_variant_to_name(ret);
	return true;
}

Vector<String> Translation::get_message_list() const {
	Vector<String> list;
	list.resize(translation_map.size());
	int i = 0;
	for (const auto &E : translation_map) {
		list.set(i++, E.key);
	}
	return list;
}

Dictionary Translation::_get_messages() const {
	Dictionary messages;
	for (const auto &E : translation_map) {
		messages[E.key] = E.value;
	}
	return messages;
}

void Translation::_set_messages(const Dictionary &p_messages) {
	Array keys = p_messages.keys();
	for (int i = 0; i < keys.size(); i++) {
		StringName value = translation_variant_to_name(p_messages[keys[i]]);
		translation_map[translation_variant_to_name(keys[i])] = value;
	}
}

void Translation::add_message(const StringName &p_src_text, const StringName &p_xlated_text, const StringName &) {
	translation_map[p_src_text] = p_xlated_text;
}

void Translation::add_plural_message(const StringName &p_src_text, const Vector<String> &p_plural_xlated_texts, const StringName &) {
	WARN_PRINT("Translation class doesn't handle plural messages. Calling add_plural_message() on a Translation instance is probably a mistake. \nUse a derived Translation class that handles plurals, such as TranslationPO class");
	ERR_FAIL_COND_MSG(p_plural_xlated_texts.is_empty(), "Parameter vector p_plural_xlated_texts passed in is empty.");
	translation_map[p_src_text] = p_plural_xlated_texts[0];
}

StringName Translation::get_message(const StringName &p_src_text, const StringName &p_context) const {
	static const StringName method("_get_message");
	Variant src = p_src_text;
	Variant context = p_context;
	const Variant *args[2] = { &src, &context };
	StringName ret;
	if (_script_message(method, args, 2, ret)) {
		return ret;
	}

	if (p_context != StringName()) {
		WARN_PRINT("Translation class doesn't handle context. Using context in get_message() on a Translation instance is probably a mistake. \nUse a derived Translation class that handles context, such as TranslationPO class");
	}
	const StringName *found = translation_map.value_pointer(p_src_text);
	return found ? *found : StringName();
}

StringName Translation::get_plural_message(const StringName &p_src_text, const StringName &p_plural_text, int p_n, const StringName &p_context) const {
	static const StringName method("_get_plural_message");
	Variant src = p_src_text;
	Variant plural = p_plural_text;
	Variant n = p_n;
	Variant context = p_context;
	const Variant *args[4] = { &src, &plural, &n, &context };
	StringName ret;
	if (_script_message(method, args, 4, ret)) {
		return ret;
	}

	WARN_PRINT("Translation class doesn't handle plural messages. Calling get_plural_message() on a Translation instance is probably a mistake. \nUse a derived Translation class that handles plurals, such as TranslationPO class");
	return get_message(p_src_text);
}

void Translation::erase_message(const StringName &p_src_text, const StringName &p_context) {
	if (p_context != StringName()) {
		WARN_PRINT("Translation class doesn't handle context. Using context in erase_message() on a Translation instance is probably a mistake. \nUse a derived Translation class that handles context, such as TranslationPO class");
	}
	translation_map.erase(p_src_text);
}

void Translation::append_message_names(List<StringName> *r_messages) const {
	for (const auto &E : translation_map) {
		r_messages->push_back(E.key);
	}
}

int Translation::get_message_count() const {
	return translation_map.size();
}

void Translation::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_locale", "locale"), &Translation::set_locale);
	ClassDB::bind_method(D_METHOD("get_locale"), &Translation::get_locale);
	ClassDB::bind_method(D_METHOD("add_message", "src_message", "xlated_message", "context"), &Translation::add_message, DEFVAL(StringName("")));
	ClassDB::bind_method(D_METHOD("add_plural_message", "src_message", "xlated_messages", "context"), &Translation::_add_plural_message, DEFVAL(StringName("")));
	ClassDB::bind_method(D_METHOD("get_message", "src_message", "context"), &Translation::get_message, DEFVAL(StringName("")));
	ClassDB::bind_method(D_METHOD("get_plural_message", "src_message", "src_plural_message", "n", "context"), &Translation::get_plural_message, DEFVAL(StringName("")));
	ClassDB::bind_method(D_METHOD("erase_message", "src_message", "context"), &Translation::erase_message, DEFVAL(StringName("")));
	ClassDB::bind_method(D_METHOD("get_message_list"), &Translation::_get_message_list);
	ClassDB::bind_method(D_METHOD("get_message_count"), &Translation::get_message_count);
	ClassDB::bind_method(D_METHOD("_set_messages", "messages"), &Translation::_set_messages);
	ClassDB::bind_method(D_METHOD("_get_messages"), &Translation::_get_messages);

	MethodInfo get_message_info("_get_message", PropertyInfo(Variant::STRING_NAME, "src_message"), PropertyInfo(Variant::STRING_NAME, "context"));
	get_message_info.return_val = PropertyInfo(Variant::STRING_NAME, "");
	get_message_info.flags = METHOD_FLAG_VIRTUAL | METHOD_FLAG_CONST;
	ClassDB::add_virtual_method(get_class_static(), get_message_info, true, Vector<String>{ "src_message", "context" });
	MethodInfo get_plural_info("_get_plural_message", PropertyInfo(Variant::STRING_NAME, "src_message"), PropertyInfo(Variant::STRING_NAME, "src_plural_message"), PropertyInfo(Variant::INT, "n"), PropertyInfo(Variant::STRING_NAME, "context"));
	get_plural_info.return_val = PropertyInfo(Variant::STRING_NAME, "");
	get_plural_info.flags = METHOD_FLAG_VIRTUAL | METHOD_FLAG_CONST;
	ClassDB::add_virtual_method(get_class_static(), get_plural_info, true, Vector<String>{ "src_message", "src_plural_message", "n", "context" });

	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::DICTIONARY, "messages", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_INTERNAL), "_set_messages", "_get_messages");
	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::STRING, "locale"), "set_locale", "get_locale");
}
