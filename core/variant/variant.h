#pragma once

// The dynamic value: a 32-bit type tag followed by two 64-bit payload words. Small values live in
// the payload; a STRING keeps its String (one shared buffer pointer) constructed in place there.
// Only the types the string formatter reads are built so far: nil, bool, int, float and String.

#include "core/string/ustring.h"

class Variant {
public:
	// Scripts see these numbers as TYPE_NIL upwards; the order is fixed.
	enum Type : uint32_t {
		NIL,
		BOOL,
		INT,
		FLOAT,
		STRING,
		VECTOR2,
		VECTOR2I,
		RECT2,
		RECT2I,
		VECTOR3,
		VECTOR3I,
		TRANSFORM2D,
		PLANE,
		QUATERNION,
		AABB,
		BASIS,
		TRANSFORM3D,
		COLOR,
		STRING_NAME,
		NODE_PATH,
		RID,
		OBJECT,
		CALLABLE,
		SIGNAL,
		DICTIONARY,
		ARRAY,
		PACKED_BYTE_ARRAY,
		PACKED_INT32_ARRAY,
		PACKED_INT64_ARRAY,
		PACKED_FLOAT32_ARRAY,
		PACKED_FLOAT64_ARRAY,
		PACKED_STRING_ARRAY,
		PACKED_VECTOR2_ARRAY,
		PACKED_VECTOR3_ARRAY,
		PACKED_COLOR_ARRAY,
		VARIANT_MAX
	};
	static_assert(VARIANT_MAX == 35, "the type numbers are part of the script interface");

private:
	Type type = NIL;
	union {
		bool _bool;
		int64_t _int;
		double _float;
		alignas(8) uint8_t _mem[16];
	} _data;
	static_assert(sizeof(String) <= sizeof(_data), "a String lives in the payload");

	String *_string() { return reinterpret_cast<String *>(_data._mem); }
	const String *_string() const { return reinterpret_cast<const String *>(_data._mem); }

	void _zero() { memset(static_cast<void *>(&_data), 0, sizeof(_data)); }
	void clear_internal();

public:
	_FORCE_INLINE_ Type get_type() const { return type; }
	static String get_type_name(Type p_type);

	void copy_from(const Variant &p_other);
	void clear();

	String stringify(int p_recursion_count = 0) const;

	operator bool() const;
	operator int64_t() const;
	operator int32_t() const { return int32_t(operator int64_t()); }
	operator double() const;
	operator String() const { return stringify(0); }

	Variant &operator=(const Variant &p_other);

	Variant() { _zero(); }
	Variant(const Variant &p_other) {
		_zero();
		copy_from(p_other);
	}
	Variant(bool p_bool);
	Variant(int32_t p_int)
		: Variant(int64_t(p_int)) {}
	Variant(uint32_t p_int)
		: Variant(int64_t(p_int)) {}
	Variant(int64_t p_int);
	Variant(uint64_t p_int)
		: Variant(int64_t(p_int)) {}
	Variant(float p_float)
		: Variant(double(p_float)) {}
	Variant(double p_float);
	Variant(const String &p_string);
	Variant(const char *p_string);
	~Variant() {
		if (type == STRING) {
			clear_internal();
		}
	}
};
