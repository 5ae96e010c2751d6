#pragma once

// Byte helpers for the crypto tests: hex text and plain text to PackedByteArray and back.

#include "core/object/class_db.h"
#include "core/object/method_bind.h"
#include "core/variant/variant.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline PackedByteArray hex_bytes(const std::string &p_hex) {
	PackedByteArray out;
	for (size_t i = 0; i + 1 < p_hex.size(); i += 2) {
		out.push_back(uint8_t(std::stoi(p_hex.substr(i, 2), nullptr, 16)));
	}
	return out;
}

inline std::string to_hex(const PackedByteArray &p_bytes) {
	static const char digits[] = "0123456789abcdef";
	std::string out;
	for (int i = 0; i < p_bytes.size(); i++) {
		out += digits[p_bytes[i] >> 4];
		out += digits[p_bytes[i] & 15];
	}
	return out;
}

inline PackedByteArray text_bytes(const std::string &p_text) {
	PackedByteArray out;
	for (char c : p_text) {
		out.push_back(uint8_t(c));
	}
	return out;
}

// The shape a binding routine gave a method: argument names, trailing defaults, constness.
struct MethodShape {
	const char *name;
	std::vector<const char *> arguments;
	int defaults = 0;
	bool is_const = false;
};

inline void expect_methods(const char *p_class, const std::vector<MethodShape> &p_methods) {
	for (const MethodShape &m : p_methods) {
		SCOPED_TRACE(std::string(p_class) + "::" + m.name);
		MethodBind *bind = ClassDB::get_method(p_class, m.name);
		ASSERT_NE(bind, nullptr);
		ASSERT_EQ(bind->get_argument_count(), int(m.arguments.size()));
		const Vector<StringName> &names = bind->get_argument_names();
		for (size_t i = 0; i < m.arguments.size(); i++) {
			EXPECT_EQ(String(names[int(i)]), String(m.arguments[i]));
		}
		EXPECT_EQ(bind->get_default_argument_count(), m.defaults);
		EXPECT_EQ(bind->is_const(), m.is_const);
	}
}

inline void expect_constants(const char *p_class, const char *p_enum, const std::vector<const char *> &p_names) {
	List<StringName> listed;
	ClassDB::get_enum_constants(p_class, p_enum, &listed);
	ASSERT_EQ(listed.size(), int(p_names.size())) << p_class << "." << p_enum;
	for (size_t i = 0; i < p_names.size(); i++) {
		bool valid = false;
		EXPECT_EQ(ClassDB::get_integer_constant(p_class, p_names[i], &valid), int64_t(i)) << p_names[i];
		EXPECT_TRUE(valid) << p_names[i];
	}
}
