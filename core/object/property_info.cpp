#include "core/object/property_info.h"

#include "core/object/method_bind.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

PropertyInfo::PropertyInfo(Variant::Type p_type, const String &p_name, PropertyHint p_hint, const String &p_hint_string, uint32_t p_usage, const StringName &p_class_name)
	: type(p_type), name(p_name), hint(p_hint), hint_string(p_hint_string), usage(p_usage) {
	if (hint == PROPERTY_HINT_RESOURCE_TYPE) {
		class_name = StringName(hint_string);
	} else {
		class_name = p_class_name;
	}
}

void MethodInfo::_append_arguments(std::initializer_list<PropertyInfo> p_arguments) {
	for (const PropertyInfo &argument : p_arguments) {
		arguments.push_back(argument);
	}
}

MethodInfo::MethodInfo(const MethodInfo &p_other)
	: name(p_other.name), return_val(p_other.return_val), flags(p_other.flags), id(p_other.id), default_arguments(p_other.default_arguments) {
	for (const PropertyInfo &argument : p_other.arguments) {
		arguments.push_back(argument);
	}
}

MethodInfo &MethodInfo::operator=(const MethodInfo &p_other) {
	if (this == &p_other) {
		return *this;
	}
	name = p_other.name;
	return_val = p_other.return_val;
	flags = p_other.flags;
	id = p_other.id;
	arguments.clear();
	for (const PropertyInfo &argument : p_other.arguments) {
		arguments.push_back(argument);
	}
	default_arguments = p_other.default_arguments;
	return *this;
}

MethodInfo::~MethodInfo() {}

PropertyInfo::operator Dictionary() const {
	Dictionary d;
	d["name"] = name;
	d["class_name"] = class_name;
	d["type"] = int64_t(type);
	d["hint"] = int64_t(hint);
	d["hint_string"] = hint_string;
	d["usage"] = int64_t(usage);
	return d;
}

PropertyInfo PropertyInfo::from_dictionary(const Dictionary &p_dict) {
	PropertyInfo pi;
	if (const Variant *type = p_dict.lookup_value("type")) {
		// Scripts and extensions describe their own properties: a type outside the value types
		// would index the type tables out of range later.
		const int64_t type_index = *type;
		ERR_FAIL_COND_V(type_index < 0 || type_index >= Variant::VARIANT_MAX, PropertyInfo());
		pi.type = Variant::Type(type_index);
	}
	if (const Variant *name = p_dict.lookup_value("name")) {
		pi.name = name->stringify();
	}
	if (const Variant *class_name = p_dict.lookup_value("class_name")) {
		if (class_name->get_type() == Variant::STRING_NAME) {
			pi.class_name = *class_name;
		} else if (class_name->get_type() == Variant::STRING) {
			pi.class_name = StringName(String(*class_name));
		}
	}
	if (const Variant *hint = p_dict.lookup_value("hint")) {
		pi.hint = PropertyHint(int32_t(*hint));
	}
	if (const Variant *hint_string = p_dict.lookup_value("hint_string")) {
		pi.hint_string = hint_string->stringify();
	}
	if (const Variant *usage = p_dict.lookup_value("usage")) {
		pi.usage = uint32_t(*usage);
	}
	return pi;
}

Array property_list_to_array(const List<PropertyInfo> &p_list) {
	Array va;
	for (const PropertyInfo &E : p_list) {
		va.push_back(Dictionary(E));
	}
	return va;
}

MethodInfo::operator Dictionary() const {
	Dictionary d;
	d["name"] = name;
	d["args"] = property_list_to_array(arguments);
	Array da;
	for (int i = 0; i < default_arguments.size(); i++) {
		da.push_back(default_arguments[i]);
	}
	d["default_args"] = da;
	d["flags"] = int64_t(flags);
	d["id"] = int64_t(id);
	d["return"] = Dictionary(return_val);
	return d;
}

MethodInfo MethodInfo::from_dictionary(const Dictionary &p_dict) {
	MethodInfo mi;
	if (const Variant *name = p_dict.lookup_value("name")) {
		mi.name = name->stringify();
	}
	if (const Variant *args_value = p_dict.lookup_value("args")) {
		Array args = *args_value;
		for (int i = 0; i < args.size(); i++) {
			const Variant &arg = args[i];
			mi.arguments.push_back(arg.get_type() == Variant::DICTIONARY ? PropertyInfo::from_dictionary(arg) : PropertyInfo());
		}
	}
	if (const Variant *defaults_value = p_dict.lookup_value("default_args")) {
		Array defaults = *defaults_value;
		for (int i = 0; i < defaults.size(); i++) {
			mi.default_arguments.push_back(defaults[i]);
		}
	}
	if (const Variant *ret = p_dict.lookup_value("return")) {
		mi.return_val = ret->get_type() == Variant::DICTIONARY ? PropertyInfo::from_dictionary(*ret) : PropertyInfo();
	}
	if (const Variant *flags = p_dict.lookup_value("flags")) {
		mi.flags = uint32_t(*flags);
	}
	return mi;
}

MethodInfo method_info_from_bind(const MethodBind *p_bind) {
	MethodInfo mi;
	mi.name = p_bind->get_name();
	mi.id = p_bind->get_method_id();
	for (int i = 0; i < p_bind->get_argument_count(); i++) {
		mi.arguments.push_back(p_bind->get_argument_info(i));
	}
	mi.return_val = p_bind->describe_return();
	mi.flags = p_bind->get_method_flags();
	for (int i = 0; i < p_bind->get_argument_count(); i++) {
		if (p_bind->has_default_for(i)) {
			mi.default_arguments.push_back(p_bind->default_for(i));
		}
	}
	return mi;
}
