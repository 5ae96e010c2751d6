#include "core/variant/variant.h"

#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/string/node_path.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include <cmath>

// Float to integer never reaches the undefined cast: NaN gives 0 and values outside the
// intermediate integer's range saturate.
namespace {

int64_t float_to_int64(double p_value) {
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

int32_t float_to_int32(double p_value) {
	if (std::isnan(p_value)) {
		return 0;
	}
	if (p_value >= 2147483648.0) {
		return INT32_MAX;
	}
	if (p_value <= -2147483649.0) {
		return INT32_MIN;
	}
	return int32_t(p_value);
}

// Every float up to 2^64 converts exactly: from 2^63 up the top bit is set by hand.
uint64_t float_to_uint64(double p_value) {
	if (std::isnan(p_value)) {
		return 0;
	}
	if (p_value >= 18446744073709551616.0) {
		return UINT64_MAX;
	}
	if (p_value >= 9223372036854775808.0) {
		return uint64_t(int64_t(p_value - 9223372036854775808.0)) | (uint64_t(1) << 63);
	}
	return uint64_t(float_to_int64(p_value));
}

} // namespace

// Numbers.

Variant::operator signed int() const {
	switch (type) {
		case BOOL:
			return _data._bool ? 1 : 0;
		case INT:
			return int32_t(uint32_t(uint64_t(_data._int)));
		case FLOAT:
			return float_to_int32(_data._float);
		case STRING:
			return int32_t(uint32_t(uint64_t(_as<String>()->to_int())));
		default:
			return 0;
	}
}

Variant::operator unsigned int() const {
	switch (type) {
		case BOOL:
			return _data._bool ? 1 : 0;
		case INT:
			return uint32_t(uint64_t(_data._int));
		case FLOAT:
			return uint32_t(uint64_t(float_to_int64(_data._float)));
		case STRING:
			return uint32_t(uint64_t(_as<String>()->to_int()));
		default:
			return 0;
	}
}

Variant::operator signed long() const {
	switch (type) {
		case BOOL:
			return _data._bool ? 1 : 0;
		case INT:
			return _data._int;
		case FLOAT:
			return float_to_int64(_data._float);
		case STRING:
			return _as<String>()->to_int();
		default:
			return 0;
	}
}

Variant::operator unsigned long() const {
	switch (type) {
		case BOOL:
			return _data._bool ? 1 : 0;
		case INT:
			return uint64_t(_data._int);
		case FLOAT:
			return float_to_uint64(_data._float);
		case STRING:
			return uint64_t(_as<String>()->to_int());
		default:
			return 0;
	}
}

Variant::operator unsigned short() const {
	switch (type) {
		case BOOL:
			return _data._bool ? 1 : 0;
		case INT:
			return uint16_t(uint64_t(_data._int));
		case FLOAT:
			return uint16_t(uint32_t(float_to_int32(_data._float)));
		case STRING:
			return uint16_t(uint64_t(_as<String>()->to_int()));
		default:
			return 0;
	}
}

Variant::operator unsigned char() const {
	switch (type) {
		case BOOL:
			return _data._bool ? 1 : 0;
		case INT:
			return uint8_t(uint64_t(_data._int));
		case FLOAT:
			return uint8_t(uint32_t(float_to_int32(_data._float)));
		case STRING:
			return uint8_t(uint64_t(_as<String>()->to_int()));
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
		case STRING: {
			const String &s = *_as<String>();
			return s.is_empty() ? 0.0 : String::built_in_strtod(s.get_data());
		}
		default:
			return 0.0;
	}
}

Variant::operator float() const {
	return float(operator double());
}

// Names and paths.

Variant::operator StringName() const {
	switch (type) {
		case STRING_NAME:
			return *_as<StringName>();
		case STRING:
			return StringName(*_as<String>());
		default:
			return StringName();
	}
}

Variant::operator NodePath() const {
	switch (type) {
		case NODE_PATH:
			return *_as<NodePath>();
		case STRING:
			return NodePath(*_as<String>());
		default:
			return NodePath();
	}
}

// Math types.

Variant::operator Vector2() const {
	switch (type) {
		case VECTOR2:
			return *_as<Vector2>();
		case VECTOR2I:
			return Vector2(_as<Vector2i>()->x, _as<Vector2i>()->y);
		case VECTOR3:
			return Vector2(_as<Vector3>()->x, _as<Vector3>()->y);
		case VECTOR3I:
			return Vector2(_as<Vector3i>()->x, _as<Vector3i>()->y);
		default:
			return Vector2();
	}
}

Variant::operator Vector2i() const {
	switch (type) {
		case VECTOR2I:
			return *_as<Vector2i>();
		case VECTOR2:
			return Vector2i(float_to_int32(_as<Vector2>()->x), float_to_int32(_as<Vector2>()->y));
		case VECTOR3:
			return Vector2i(float_to_int32(_as<Vector3>()->x), float_to_int32(_as<Vector3>()->y));
		case VECTOR3I:
			return Vector2i(_as<Vector3i>()->x, _as<Vector3i>()->y);
		default:
			return Vector2i();
	}
}

Variant::operator Rect2() const {
	switch (type) {
		case RECT2:
			return *_as<Rect2>();
		case RECT2I: {
			const Rect2i &r = *_as<Rect2i>();
			return Rect2(r.position.x, r.position.y, r.size.x, r.size.y);
		}
		default:
			return Rect2();
	}
}

Variant::operator Rect2i() const {
	switch (type) {
		case RECT2I:
			return *_as<Rect2i>();
		case RECT2: {
			const Rect2 &r = *_as<Rect2>();
			return Rect2i(float_to_int32(r.position.x), float_to_int32(r.position.y), float_to_int32(r.size.x), float_to_int32(r.size.y));
		}
		default:
			return Rect2i();
	}
}

Variant::operator Vector3() const {
	switch (type) {
		case VECTOR3:
			return *_as<Vector3>();
		case VECTOR3I:
			return Vector3(_as<Vector3i>()->x, _as<Vector3i>()->y, _as<Vector3i>()->z);
		case VECTOR2:
			return Vector3(_as<Vector2>()->x, _as<Vector2>()->y, 0);
		case VECTOR2I:
			return Vector3(_as<Vector2i>()->x, _as<Vector2i>()->y, 0);
		default:
			return Vector3();
	}
}

Variant::operator Vector3i() const {
	switch (type) {
		case VECTOR3I:
			return *_as<Vector3i>();
		case VECTOR3: {
			const Vector3 &v = *_as<Vector3>();
			return Vector3i(float_to_int32(v.x), float_to_int32(v.y), float_to_int32(v.z));
		}
		case VECTOR2:
			return Vector3i(float_to_int32(_as<Vector2>()->x), float_to_int32(_as<Vector2>()->y), 0);
		case VECTOR2I:
			return Vector3i(_as<Vector2i>()->x, _as<Vector2i>()->y, 0);
		default:
			return Vector3i();
	}
}

Variant::operator Transform2D() const {
	switch (type) {
		case TRANSFORM2D:
			return *_data._transform2d;
		case TRANSFORM3D: {
			const Transform3D &t = *_data._transform3d;
			Transform2D m;
			m.columns[0] = Vector2(t.basis.rows[0][0], t.basis.rows[1][0]);
			m.columns[1] = Vector2(t.basis.rows[0][1], t.basis.rows[1][1]);
			m.columns[2] = Vector2(t.origin.x, t.origin.y);
			return m;
		}
		default:
			return Transform2D();
	}
}

Variant::operator Plane() const {
	return type == PLANE ? *_as<Plane>() : Plane();
}

Variant::operator Quaternion() const {
	switch (type) {
		case QUATERNION:
			return *_as<Quaternion>();
		case BASIS:
			return _data._basis->get_quaternion();
		case TRANSFORM3D:
			return _data._transform3d->basis.get_quaternion();
		default:
			return Quaternion();
	}
}

Variant::operator ::AABB() const {
	return type == AABB ? *_data._aabb : ::AABB();
}

Variant::operator Basis() const {
	switch (type) {
		case BASIS:
			return *_data._basis;
		case TRANSFORM3D:
			return _data._transform3d->basis;
		case QUATERNION:
			return Basis(*_as<Quaternion>());
		default:
			return Basis();
	}
}

Variant::operator Transform3D() const {
	switch (type) {
		case TRANSFORM3D:
			return *_data._transform3d;
		case BASIS:
			return Transform3D(*_data._basis, Vector3());
		case QUATERNION:
			return Transform3D(Basis(*_as<Quaternion>()), Vector3());
		case TRANSFORM2D: {
			const Transform2D &t = *_data._transform2d;
			Transform3D m;
			m.basis.rows[0] = Vector3(t.columns[0].x, t.columns[1].x, 0);
			m.basis.rows[1] = Vector3(t.columns[0].y, t.columns[1].y, 0);
			m.basis.rows[2] = Vector3(0, 0, 1);
			m.origin = Vector3(t.columns[2].x, t.columns[2].y, 0);
			return m;
		}
		default:
			return Transform3D();
	}
}

Variant::operator Color() const {
	switch (type) {
		case COLOR:
			return *_as<Color>();
		case STRING: {
			const String &s = *_as<String>();
			return Color::html_is_valid(s) ? Color::html(s) : Color::named(s);
		}
		case INT:
			return Color::hex(operator unsigned int());
		default:
			return Color();
	}
}

Variant::operator ::RID() const {
	if (type == RID) {
		return *_as<::RID>();
	}
	if (type == OBJECT) {
		return _object_get_rid();
	}
	return ::RID();
}

// Shared handles.

Variant::operator Callable() const {
	return type == CALLABLE ? *_as<Callable>() : Callable();
}

Variant::operator Signal() const {
	return type == SIGNAL ? *_as<Signal>() : Signal();
}

// Containers.

Variant::operator Dictionary() const {
	return type == DICTIONARY ? *_as<Dictionary>() : Dictionary();
}

Variant::operator Array() const {
	return type == ARRAY ? *_as<Array>() : convert_to_array();
}

namespace {

// Item i of any packed array, wrapped as a value of its element type.
Variant packed_item(Variant::Type p_type, const Variant::PackedArrayRefBase *p_holder, int p_index) {
	switch (p_type) {
		case Variant::PACKED_BYTE_ARRAY:
			return Variant::PackedArrayRef<uint8_t>::get_array(p_holder)[p_index];
		case Variant::PACKED_INT32_ARRAY:
			return Variant::PackedArrayRef<int32_t>::get_array(p_holder)[p_index];
		case Variant::PACKED_INT64_ARRAY:
			return Variant::PackedArrayRef<int64_t>::get_array(p_holder)[p_index];
		case Variant::PACKED_FLOAT32_ARRAY:
			return Variant::PackedArrayRef<float>::get_array(p_holder)[p_index];
		case Variant::PACKED_FLOAT64_ARRAY:
			return Variant::PackedArrayRef<double>::get_array(p_holder)[p_index];
		case Variant::PACKED_STRING_ARRAY:
			return Variant::PackedArrayRef<String>::get_array(p_holder)[p_index];
		case Variant::PACKED_VECTOR2_ARRAY:
			return Variant::PackedArrayRef<Vector2>::get_array(p_holder)[p_index];
		case Variant::PACKED_VECTOR3_ARRAY:
			return Variant::PackedArrayRef<Vector3>::get_array(p_holder)[p_index];
		default:
			return Variant::PackedArrayRef<Color>::get_array(p_holder)[p_index];
	}
}

int packed_size(Variant::Type p_type, const Variant::PackedArrayRefBase *p_holder) {
	switch (p_type) {
		case Variant::PACKED_BYTE_ARRAY:
			return Variant::PackedArrayRef<uint8_t>::get_array(p_holder).size();
		case Variant::PACKED_INT32_ARRAY:
			return Variant::PackedArrayRef<int32_t>::get_array(p_holder).size();
		case Variant::PACKED_INT64_ARRAY:
			return Variant::PackedArrayRef<int64_t>::get_array(p_holder).size();
		case Variant::PACKED_FLOAT32_ARRAY:
			return Variant::PackedArrayRef<float>::get_array(p_holder).size();
		case Variant::PACKED_FLOAT64_ARRAY:
			return Variant::PackedArrayRef<double>::get_array(p_holder).size();
		case Variant::PACKED_STRING_ARRAY:
			return Variant::PackedArrayRef<String>::get_array(p_holder).size();
		case Variant::PACKED_VECTOR2_ARRAY:
			return Variant::PackedArrayRef<Vector2>::get_array(p_holder).size();
		case Variant::PACKED_VECTOR3_ARRAY:
			return Variant::PackedArrayRef<Vector3>::get_array(p_holder).size();
		default:
			return Variant::PackedArrayRef<Color>::get_array(p_holder).size();
	}
}

bool is_packed(Variant::Type p_type) {
	return p_type >= Variant::PACKED_BYTE_ARRAY && p_type <= Variant::PACKED_COLOR_ARRAY;
}

} // namespace

Array Variant::convert_to_array() const {
	Array result;
	if (type == ARRAY) {
		const Array &source = *_as<Array>();
		for (int i = 0; i < source.size(); i++) {
			result.push_back(source[i]);
		}
	} else if (is_packed(type)) {
		int size = packed_size(type, _data.packed_array);
		for (int i = 0; i < size; i++) {
			result.push_back(packed_item(type, _data.packed_array, i));
		}
	}
	return result;
}

// One algorithm for every packed target: each source element, as a value, goes through the
// target element's conversion.
template <typename T, typename F>
Vector<T> Variant::_convert_to_packed(F p_element) const {
	Vector<T> result;
	if (type == ARRAY) {
		const Array &source = *_as<Array>();
		result.resize(source.size());
		T *w = result.ptrw();
		for (int i = 0; i < result.size(); i++) {
			Variant element = source[i];
			w[i] = p_element(element);
		}
	} else if (is_packed(type)) {
		result.resize(packed_size(type, _data.packed_array));
		T *w = result.ptrw();
		for (int i = 0; i < result.size(); i++) {
			w[i] = p_element(packed_item(type, _data.packed_array, i));
		}
	}
	return result;
}

PackedByteArray Variant::convert_to_packed_byte_array() const {
	return _convert_to_packed<uint8_t>([](const Variant &v) { return uint8_t(v); });
}

PackedInt32Array Variant::convert_to_packed_int32_array() const {
	return _convert_to_packed<int32_t>([](const Variant &v) { return int32_t(v); });
}

PackedInt64Array Variant::convert_to_packed_int64_array() const {
	return _convert_to_packed<int64_t>([](const Variant &v) { return int64_t(v); });
}

PackedFloat32Array Variant::convert_to_packed_float32_array() const {
	return _convert_to_packed<float>([](const Variant &v) { return float(v); });
}

PackedFloat64Array Variant::convert_to_packed_float64_array() const {
	return _convert_to_packed<double>([](const Variant &v) { return double(v); });
}

PackedStringArray Variant::convert_to_packed_string_array() const {
	return _convert_to_packed<String>([](const Variant &v) { return v.stringify(0); });
}

PackedVector2Array Variant::convert_to_packed_vector2_array() const {
	return _convert_to_packed<Vector2>([](const Variant &v) { return Vector2(v); });
}

PackedVector3Array Variant::convert_to_packed_vector3_array() const {
	return _convert_to_packed<Vector3>([](const Variant &v) { return Vector3(v); });
}

PackedColorArray Variant::convert_to_packed_color_array() const {
	return _convert_to_packed<Color>([](const Variant &v) { return Color(v); });
}

#define VARIANT_PACKED_CONVERSION(m_array, m_type, m_elem, m_convert)     \
	Variant::operator m_array() const {                                   \
		if (type == m_type) {                                             \
			return PackedArrayRef<m_elem>::get_array(_data.packed_array); \
		}                                                                 \
		return m_convert();                                               \
	}

VARIANT_PACKED_CONVERSION(PackedByteArray, PACKED_BYTE_ARRAY, uint8_t, convert_to_packed_byte_array)
VARIANT_PACKED_CONVERSION(PackedInt32Array, PACKED_INT32_ARRAY, int32_t, convert_to_packed_int32_array)
VARIANT_PACKED_CONVERSION(PackedInt64Array, PACKED_INT64_ARRAY, int64_t, convert_to_packed_int64_array)
VARIANT_PACKED_CONVERSION(PackedFloat32Array, PACKED_FLOAT32_ARRAY, float, convert_to_packed_float32_array)
VARIANT_PACKED_CONVERSION(PackedFloat64Array, PACKED_FLOAT64_ARRAY, double, convert_to_packed_float64_array)
VARIANT_PACKED_CONVERSION(PackedStringArray, PACKED_STRING_ARRAY, String, convert_to_packed_string_array)
VARIANT_PACKED_CONVERSION(PackedVector2Array, PACKED_VECTOR2_ARRAY, Vector2, convert_to_packed_vector2_array)
VARIANT_PACKED_CONVERSION(PackedVector3Array, PACKED_VECTOR3_ARRAY, Vector3, convert_to_packed_vector3_array)
VARIANT_PACKED_CONVERSION(PackedColorArray, PACKED_COLOR_ARRAY, Color, convert_to_packed_color_array)

#undef VARIANT_PACKED_CONVERSION

Variant::operator Vector<::RID>() const {
	Array array = operator Array();
	Vector<::RID> result;
	result.resize(array.size());
	for (int i = 0; i < result.size(); i++) {
		result.write[i] = ::RID(array[i]);
	}
	return result;
}

Variant::operator Vector<Plane>() const {
	Array array = operator Array();
	Vector<Plane> result;
	result.resize(array.size());
	for (int i = 0; i < result.size(); i++) {
		const Variant &element = array[i];
		result.write[i] = element.type == PLANE ? *element._as<Plane>() : Plane();
	}
	return result;
}

Variant::operator Vector<Variant>() const {
	Array array = operator Array();
	Vector<Variant> result;
	result.resize(array.size());
	for (int i = 0; i < result.size(); i++) {
		result.write[i] = array[i];
	}
	return result;
}

// Strict convertibility: per target, the other source types accepted (0-terminated).

namespace {

const Variant::Type sources_for_bool[] = { Variant::INT, Variant::FLOAT, Variant::NIL };
const Variant::Type sources_for_int[] = { Variant::BOOL, Variant::FLOAT, Variant::NIL };
const Variant::Type sources_for_float[] = { Variant::BOOL, Variant::INT, Variant::NIL };
const Variant::Type sources_for_string[] = { Variant::NODE_PATH, Variant::STRING_NAME, Variant::NIL };
const Variant::Type sources_for_vector2[] = { Variant::VECTOR2I, Variant::NIL };
const Variant::Type sources_for_vector2i[] = { Variant::VECTOR2, Variant::NIL };
const Variant::Type sources_for_rect2[] = { Variant::RECT2I, Variant::NIL };
const Variant::Type sources_for_rect2i[] = { Variant::RECT2, Variant::NIL };
const Variant::Type sources_for_vector3[] = { Variant::VECTOR3I, Variant::NIL };
const Variant::Type sources_for_vector3i[] = { Variant::VECTOR3, Variant::NIL };
const Variant::Type sources_for_transform2d[] = { Variant::TRANSFORM3D, Variant::NIL };
const Variant::Type sources_for_quaternion[] = { Variant::BASIS, Variant::NIL };
const Variant::Type sources_for_basis[] = { Variant::QUATERNION, Variant::NIL };
const Variant::Type sources_for_transform3d[] = { Variant::TRANSFORM2D, Variant::QUATERNION, Variant::BASIS, Variant::NIL };
const Variant::Type sources_for_color[] = { Variant::STRING, Variant::INT, Variant::NIL };
const Variant::Type sources_for_string_name[] = { Variant::STRING, Variant::NIL };
const Variant::Type sources_for_node_path[] = { Variant::STRING, Variant::NIL };
const Variant::Type sources_for_rid[] = { Variant::OBJECT, Variant::NIL };
const Variant::Type sources_for_array[] = { Variant::PACKED_BYTE_ARRAY, Variant::PACKED_INT32_ARRAY, Variant::PACKED_INT64_ARRAY, Variant::PACKED_FLOAT32_ARRAY, Variant::PACKED_FLOAT64_ARRAY, Variant::PACKED_STRING_ARRAY, Variant::PACKED_COLOR_ARRAY, Variant::PACKED_VECTOR2_ARRAY, Variant::PACKED_VECTOR3_ARRAY, Variant::NIL };
const Variant::Type sources_for_packed[] = { Variant::ARRAY, Variant::NIL };

const Variant::Type *const strict_sources[] = {
	nullptr,				 // NIL
	sources_for_bool,		 // BOOL
	sources_for_int,		 // INT
	sources_for_float,		 // FLOAT
	sources_for_string,		 // STRING
	sources_for_vector2,	 // VECTOR2
	sources_for_vector2i,	 // VECTOR2I
	sources_for_rect2,		 // RECT2
	sources_for_rect2i,		 // RECT2I
	sources_for_vector3,	 // VECTOR3
	sources_for_vector3i,	 // VECTOR3I
	sources_for_transform2d, // TRANSFORM2D
	nullptr,				 // PLANE
	sources_for_quaternion,	 // QUATERNION
	nullptr,				 // AABB
	sources_for_basis,		 // BASIS
	sources_for_transform3d, // TRANSFORM3D
	sources_for_color,		 // COLOR
	sources_for_string_name, // STRING_NAME
	sources_for_node_path,	 // NODE_PATH
	sources_for_rid,		 // RID
	nullptr,				 // OBJECT
	nullptr,				 // CALLABLE
	nullptr,				 // SIGNAL
	nullptr,				 // DICTIONARY
	sources_for_array,		 // ARRAY
	sources_for_packed,		 // PACKED_BYTE_ARRAY
	sources_for_packed,		 // PACKED_INT32_ARRAY
	sources_for_packed,		 // PACKED_INT64_ARRAY
	sources_for_packed,		 // PACKED_FLOAT32_ARRAY
	sources_for_packed,		 // PACKED_FLOAT64_ARRAY
	sources_for_packed,		 // PACKED_STRING_ARRAY
	sources_for_packed,		 // PACKED_VECTOR2_ARRAY
	sources_for_packed,		 // PACKED_VECTOR3_ARRAY
	sources_for_packed,		 // PACKED_COLOR_ARRAY
};
static_assert(sizeof(strict_sources) / sizeof(strict_sources[0]) == Variant::VARIANT_MAX, "one list per target");

} // namespace

bool Variant::can_convert_strict(Type p_from, Type p_to) {
	if (p_from == p_to || p_to == NIL || (p_from == NIL && p_to == OBJECT)) {
		return true;
	}
	if (uint32_t(p_to) >= VARIANT_MAX || strict_sources[p_to] == nullptr) {
		return false;
	}
	for (const Type *t = strict_sources[p_to]; *t != NIL; t++) {
		if (*t == p_from) {
			return true;
		}
	}
	return false;
}

bool Variant::can_convert(Type p_from, Type p_to) {
	if (p_from == p_to || p_to == NIL || (p_from == NIL && p_to == OBJECT)) {
		return true;
	}
	if (p_from == NIL || uint32_t(p_from) >= VARIANT_MAX || uint32_t(p_to) >= VARIANT_MAX) {
		return false;
	}
	if (p_to == STRING) {
		return p_from != OBJECT;
	}
	if ((p_to == BOOL || p_to == INT || p_to == FLOAT) && p_from == STRING) {
		return true;
	}
	// Beyond these, the loose lists are the strict ones.
	return can_convert_strict(p_from, p_to);
}
