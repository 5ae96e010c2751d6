#pragma once

// Helpers for the tests of built-in methods: the registry built around each test, calls by name
// on a value, and one-line signatures read back from a type's method list.

#include "core/object/property_info.h"
#include "core/templates/list.h"
#include "core/variant/variant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class BuiltinMethodTest : public testing::Test {
protected:
	void SetUp() override {
		Variant::register_variant_operators();
		Variant::register_variant_methods();
	}
	void TearDown() override { Variant::unregister_variant_methods(); }
};

// Calls p_method on p_base, which the call may change. p_const uses the constant call form.
inline Variant call_on(Variant &p_base, const char *p_method, const std::vector<Variant> &p_args, Callable::CallError *r_error = nullptr, bool p_const = false) {
	std::vector<const Variant *> ptrs;
	for (const Variant &v : p_args) {
		ptrs.push_back(&v);
	}
	Variant ret;
	Callable::CallError error;
	if (p_const) {
		p_base.call_const(StringName(p_method), ptrs.data(), int(ptrs.size()), ret, error);
	} else {
		p_base.callp(StringName(p_method), ptrs.data(), int(ptrs.size()), ret, error);
	}
	if (r_error) {
		*r_error = error;
	} else {
		EXPECT_EQ(error.error, Callable::CallError::CALL_OK) << p_method;
	}
	return ret;
}

// A call on a copy of p_base, for methods that do not change it.
inline Variant call_on_copy(const Variant &p_base, const char *p_method, const std::vector<Variant> &p_args = {}) {
	Variant base = p_base;
	return call_on(base, p_method, p_args);
}

inline std::string std_text(const String &p_text) {
	return p_text.utf8().get_data();
}

// "name(arg: type = default, ...) -> result" with " const" or " static" appended, for the type
// of p_sample; "any" stands for a value of any type and "void" for no result. A default whose
// type differs from its argument's is shown with its type name.
inline std::vector<std::string> method_signatures(const Variant &p_sample) {
	List<MethodInfo> methods;
	p_sample.get_method_list(&methods);
	std::vector<std::string> out;
	for (const MethodInfo &mi : methods) {
		std::string s = std_text(mi.name) + "(";
		const int first_default = mi.arguments.size() - mi.default_arguments.size();
		int i = 0;
		for (const PropertyInfo &arg : mi.arguments) {
			if (i > 0) {
				s += ", ";
			}
			s += std_text(arg.name) + ": " + (arg.type == Variant::NIL ? std::string("any") : std_text(Variant::get_type_name(arg.type)));
			if (i >= first_default) {
				const Variant &def = mi.default_arguments[i - first_default];
				const std::string text = std_text(def.stringify());
				s += " = " + (def.get_type() == arg.type ? text : std_text(Variant::get_type_name(def.get_type())) + "(" + text + ")");
			}
			i++;
		}
		s += ") -> ";
		if (mi.return_val.type != Variant::NIL) {
			s += std_text(Variant::get_type_name(mi.return_val.type));
		} else {
			s += (mi.return_val.usage & PROPERTY_USAGE_NIL_IS_VARIANT) ? "any" : "void";
		}
		if (mi.flags & METHOD_FLAG_CONST) {
			s += " const";
		}
		if (mi.flags & METHOD_FLAG_STATIC) {
			s += " static";
		}
		out.push_back(s);
	}
	return out;
}
