#include "core/variant/variant.h"

#include <cmath>
#include <new>

namespace {

const char *const type_names[] = {
	"Nil",
	"bool",
	"int",
	"float",
	"String",
	"Vector2",
	"Vector2i",
	"Rect2",
	"Rect2i",
	"Vector3",
	"Vector3i",
	"Transform2D",
	"Plane",
	"Quaternion",
	"AABB",
	"Basis",
	"Transform3D",
	"Color",
	"StringName",
	"NodePath",
	"RID",
	"Object",
	"Callable",
	"Signal",
	"Dictionary",
	"Array",
	"PackedByteArray",
	"PackedInt32Array",
	"PackedInt64Array",
	"PackedFloat32Array",
	"PackedFloat64Array",
	"PackedStringArray",
	"PackedVector2Array",
	"PackedVector3Array",
	"PackedColorArray",
};
static_assert(sizeof(type_names) / sizeof(type_names[0]) == Variant::VARIANT_MAX, "one name per type");

// NaN gives 0 and values outside the 64-bit range saturate: the bare cast would be undefined.
int64_t double_to_int64(double p_value) {
	if (std::isnan(p_value)) {
		return 0;
	}
	if (p_value >= 9223372036854775808.0) {
		return INT64_MAX;
	}
	if (p_value < -9223372036854775808.0) {
		return INT64_MIN;
	}
	return int64_t(p_value);
}

} // namespace

String Variant::get_type_name(Type p_type) {
	if (uint32_t(p_type) >= VARIANT_MAX) {
		return String();
	}
	return String(type_names[p_type]);
}

void Variant::clear_internal() {
	if (type == STRING) {
		_string()->~String();
	}
}

void Variant::clear() {
	clear_internal();
	type = NIL;
	_zero();
}

void Variant::copy_from(const Variant &p_other) {
	if (this == &p_other) {
		return;
	}
	clear();
	type = p_other.type;
	if (type == STRING) {
		new (_data._mem) String(*p_other._string());
	} else {
		memcpy(static_cast<void *>(&_data), static_cast<const void *>(&p_other._data), sizeof(_data));
	}
}

Variant &Variant::operator=(const Variant &p_other) {
	if (type == STRING && p_other.type == STRING) {
		*_string() = *p_other._string();
	} else {
		copy_from(p_other);
	}
	return *this;
}

Variant::Variant(bool p_bool) {
	_zero();
	type = BOOL;
	_data._bool = p_bool;
}

Variant::Variant(int64_t p_int) {
	_zero();
	type = INT;
	_data._int = p_int;
}

Variant::Variant(double p_float) {
	_zero();
	type = FLOAT;
	_data._float = p_float;
}

Variant::Variant(const String &p_string) {
	_zero();
	type = STRING;
	new (_data._mem) String(p_string);
}

Variant::Variant(const char *p_string)
	: Variant(String(p_string)) {}

Variant::operator bool() const {
	switch (type) {
		case BOOL:
			return _data._bool;
		case INT:
			return _data._int != 0;
		case FLOAT:
			return _data._float != 0.0;
		case STRING:
			return !_string()->is_empty();
		default:
			return false;
	}
}

Variant::operator int64_t() const {
	switch (type) {
		case BOOL:
			return _data._bool ? 1 : 0;
		case INT:
			return _data._int;
		case FLOAT:
			return double_to_int64(_data._float);
		case STRING:
			return _string()->to_int();
		default:
			return 0;
	}
}

Variant::operator double() const {
	switch (type) {
		case BOOL:
			return _data._bool ? 1.0 : 0.0;
		case INT:
			return double(_data._int);
		case FLOAT:
			return _data._float;
		case STRING:
			return _string()->to_float();
		default:
			return 0.0;
	}
}

String Variant::stringify(int p_recursion_count) const {
	switch (type) {
		case NIL:
			return "null";
		case BOOL:
			return _data._bool ? "true" : "false";
		case INT:
			return String::num_int64(_data._int, 10, false);
		case FLOAT:
			return String::num(_data._float, -1);
		case STRING:
			return *_string();
		default:
			return String();
	}
}
