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

#include <new>

// Inline types must fit the two payload words; the shared handles are constructed in place.
static_assert(sizeof(Vector2) <= 16 && sizeof(Vector2i) <= 16 && sizeof(Rect2) <= 16 && sizeof(Rect2i) <= 16, "inline payload");
static_assert(sizeof(Vector3) <= 16 && sizeof(Vector3i) <= 16 && sizeof(Plane) <= 16 && sizeof(Quaternion) <= 16, "inline payload");
static_assert(sizeof(Color) <= 16 && sizeof(::RID) <= 16 && sizeof(String) <= 16 && sizeof(StringName) <= 16, "inline payload");
static_assert(sizeof(NodePath) <= 16 && sizeof(Callable) <= 16 && sizeof(Signal) <= 16, "inline payload");
static_assert(sizeof(Array) <= 16 && sizeof(Dictionary) <= 16, "inline payload");
static_assert(sizeof(Transform2D) > 16 && sizeof(AABB) > 16 && sizeof(Basis) > 16 && sizeof(Transform3D) > 16, "boxed payload");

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

template <typename T>
T *box_new(const T &p_value) {
	void *mem = Memory::alloc_static(sizeof(T));
	CRASH_COND(mem == nullptr);
	return new (mem) T(p_value);
}

template <typename T>
void box_free(T *p_box) {
	p_box->~T();
	Memory::free_static(p_box);
}

} // namespace

const bool Variant::needs_deinit[Variant::VARIANT_MAX] = {
	false, // NIL
	false, // BOOL
	false, // INT
	false, // FLOAT
	true,  // STRING
	false, // VECTOR2
	false, // VECTOR2I
	false, // RECT2
	false, // RECT2I
	false, // VECTOR3
	false, // VECTOR3I
	true,  // TRANSFORM2D
	false, // PLANE
	false, // QUATERNION
	true,  // AABB
	true,  // BASIS
	true,  // TRANSFORM3D
	false, // COLOR
	true,  // STRING_NAME
	true,  // NODE_PATH
	false, // RID
	true,  // OBJECT
	true,  // CALLABLE
	true,  // SIGNAL
	true,  // DICTIONARY
	true,  // ARRAY
	true,  // PACKED_BYTE_ARRAY
	true,  // PACKED_INT32_ARRAY
	true,  // PACKED_INT64_ARRAY
	true,  // PACKED_FLOAT32_ARRAY
	true,  // PACKED_FLOAT64_ARRAY
	true,  // PACKED_STRING_ARRAY
	true,  // PACKED_VECTOR2_ARRAY
	true,  // PACKED_VECTOR3_ARRAY
	true,  // PACKED_COLOR_ARRAY
};

String Variant::get_type_name(Type p_type) {
	if (uint32_t(p_type) >= VARIANT_MAX) {
		return String();
	}
	return String(type_names[p_type]);
}

// Packed-array holders.

bool Variant::PackedArrayRefBase::reference() {
	uint32_t count = refcount.load(std::memory_order_acquire);
	while (count != 0 && count != UINT32_MAX) {
		if (refcount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
			return true;
		}
	}
	return false;
}

void Variant::PackedArrayRefBase::unreference() {
	if (refcount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
		this->~PackedArrayRefBase();
		Memory::free_static(this);
	}
}

template <typename T>
Variant::PackedArrayRefBase *Variant::PackedArrayRef<T>::create(const Vector<T> &p_from) {
	void *mem = Memory::alloc_static(sizeof(PackedArrayRef<T>));
	CRASH_COND(mem == nullptr);
	PackedArrayRef<T> *holder = new (mem) PackedArrayRef<T>;
	holder->array = p_from;
	return holder;
}

template <typename T>
void Variant::_packed_init(const Vector<T> &p_array) {
	_data.packed_array = PackedArrayRef<T>::create(p_array);
}

namespace {

Variant::PackedArrayRefBase *new_empty_holder(Variant::Type p_type) {
	switch (p_type) {
		case Variant::PACKED_BYTE_ARRAY:
			return Variant::PackedArrayRef<uint8_t>::create();
		case Variant::PACKED_INT32_ARRAY:
			return Variant::PackedArrayRef<int32_t>::create();
		case Variant::PACKED_INT64_ARRAY:
			return Variant::PackedArrayRef<int64_t>::create();
		case Variant::PACKED_FLOAT32_ARRAY:
			return Variant::PackedArrayRef<float>::create();
		case Variant::PACKED_FLOAT64_ARRAY:
			return Variant::PackedArrayRef<double>::create();
		case Variant::PACKED_STRING_ARRAY:
			return Variant::PackedArrayRef<String>::create();
		case Variant::PACKED_VECTOR2_ARRAY:
			return Variant::PackedArrayRef<Vector2>::create();
		case Variant::PACKED_VECTOR3_ARRAY:
			return Variant::PackedArrayRef<Vector3>::create();
		default:
			return Variant::PackedArrayRef<Color>::create();
	}
}

} // namespace

void Variant::_packed_copy(const Variant &p_other) {
	PackedArrayRefBase *other = p_other._data.packed_array;
	_data.packed_array = other->reference() ? other : new_empty_holder(p_other.type);
}

void Variant::_packed_assign(const Variant &p_other) {
	PackedArrayRefBase *other = p_other._data.packed_array;
	if (other == _data.packed_array || !other->reference()) {
		return;
	}
	_data.packed_array->unreference();
	_data.packed_array = other;
}

namespace {

template <typename T>
struct PackedTypeOf;
template <>
struct PackedTypeOf<uint8_t> {
	static constexpr Variant::Type type = Variant::PACKED_BYTE_ARRAY;
};
template <>
struct PackedTypeOf<int32_t> {
	static constexpr Variant::Type type = Variant::PACKED_INT32_ARRAY;
};
template <>
struct PackedTypeOf<int64_t> {
	static constexpr Variant::Type type = Variant::PACKED_INT64_ARRAY;
};
template <>
struct PackedTypeOf<float> {
	static constexpr Variant::Type type = Variant::PACKED_FLOAT32_ARRAY;
};
template <>
struct PackedTypeOf<double> {
	static constexpr Variant::Type type = Variant::PACKED_FLOAT64_ARRAY;
};
template <>
struct PackedTypeOf<String> {
	static constexpr Variant::Type type = Variant::PACKED_STRING_ARRAY;
};
template <>
struct PackedTypeOf<Vector2> {
	static constexpr Variant::Type type = Variant::PACKED_VECTOR2_ARRAY;
};
template <>
struct PackedTypeOf<Vector3> {
	static constexpr Variant::Type type = Variant::PACKED_VECTOR3_ARRAY;
};
template <>
struct PackedTypeOf<Color> {
	static constexpr Variant::Type type = Variant::PACKED_COLOR_ARRAY;
};

} // namespace

template <typename T>
Vector<T> *Variant::get_packed_array_ptr() {
	return type == PackedTypeOf<T>::type ? PackedArrayRef<T>::get_array_ptr(_data.packed_array) : nullptr;
}

template Vector<uint8_t> *Variant::get_packed_array_ptr<uint8_t>();
template Vector<int32_t> *Variant::get_packed_array_ptr<int32_t>();
template Vector<int64_t> *Variant::get_packed_array_ptr<int64_t>();
template Vector<float> *Variant::get_packed_array_ptr<float>();
template Vector<double> *Variant::get_packed_array_ptr<double>();
template Vector<String> *Variant::get_packed_array_ptr<String>();
template Vector<Vector2> *Variant::get_packed_array_ptr<Vector2>();
template Vector<Vector3> *Variant::get_packed_array_ptr<Vector3>();
template Vector<Color> *Variant::get_packed_array_ptr<Color>();

// Life cycle.

void Variant::clear_internal() {
	switch (type) {
		case STRING:
			_as<String>()->~String();
			break;
		case TRANSFORM2D:
			box_free(_data._transform2d);
			break;
		case AABB:
			box_free(_data._aabb);
			break;
		case BASIS:
			box_free(_data._basis);
			break;
		case TRANSFORM3D:
			box_free(_data._transform3d);
			break;
		case STRING_NAME:
			_as<StringName>()->~StringName();
			break;
		case NODE_PATH:
			_as<NodePath>()->~NodePath();
			break;
		case OBJECT:
			_object_release();
			break;
		case CALLABLE:
			_as<Callable>()->~Callable();
			break;
		case SIGNAL:
			_as<Signal>()->~Signal();
			break;
		case DICTIONARY:
			_as<Dictionary>()->~Dictionary();
			break;
		case ARRAY:
			_as<Array>()->~Array();
			break;
		case PACKED_BYTE_ARRAY:
		case PACKED_INT32_ARRAY:
		case PACKED_INT64_ARRAY:
		case PACKED_FLOAT32_ARRAY:
		case PACKED_FLOAT64_ARRAY:
		case PACKED_STRING_ARRAY:
		case PACKED_VECTOR2_ARRAY:
		case PACKED_VECTOR3_ARRAY:
		case PACKED_COLOR_ARRAY:
			_data.packed_array->unreference();
			break;
		default:
			break;
	}
}

// Containers, objects and custom callables can own the value being copied in: releasing this
// payload first would free it mid-copy. Such a source is copied out before anything is released.
static _FORCE_INLINE_ bool may_own_values(Variant::Type p_type) {
	return p_type == Variant::ARRAY || p_type == Variant::DICTIONARY || p_type == Variant::OBJECT || p_type == Variant::CALLABLE;
}

void Variant::_copy_from_owned(const Variant &p_other) {
	Variant source(p_other);
	clear_internal();
	type = NIL;
	_zero();
	copy_from(source);
}

void Variant::copy_from(const Variant &p_other) {
	if (this == &p_other) {
		return;
	}
	if (may_own_values(type)) {
		_copy_from_owned(p_other);
		return;
	}
	if (type > FLOAT && needs_deinit[type]) {
		clear_internal();
	}
	type = NIL;
	_zero();
	switch (p_other.type) {
		case STRING:
			new (_data._mem) String(*p_other._as<String>());
			break;
		case TRANSFORM2D:
			_data._transform2d = box_new(*p_other._data._transform2d);
			break;
		case AABB:
			_data._aabb = box_new(*p_other._data._aabb);
			break;
		case BASIS:
			_data._basis = box_new(*p_other._data._basis);
			break;
		case TRANSFORM3D:
			_data._transform3d = box_new(*p_other._data._transform3d);
			break;
		case STRING_NAME:
			new (_data._mem) StringName(*p_other._as<StringName>());
			break;
		case NODE_PATH:
			new (_data._mem) NodePath(*p_other._as<NodePath>());
			break;
		case OBJECT:
			_object_copy(p_other);
			break;
		case CALLABLE:
			new (_data._mem) Callable(*p_other._as<Callable>());
			break;
		case SIGNAL:
			new (_data._mem) Signal(*p_other._as<Signal>());
			break;
		case DICTIONARY:
			new (_data._mem) Dictionary(*p_other._as<Dictionary>());
			break;
		case ARRAY:
			new (_data._mem) Array(*p_other._as<Array>());
			break;
		case PACKED_BYTE_ARRAY:
		case PACKED_INT32_ARRAY:
		case PACKED_INT64_ARRAY:
		case PACKED_FLOAT32_ARRAY:
		case PACKED_FLOAT64_ARRAY:
		case PACKED_STRING_ARRAY:
		case PACKED_VECTOR2_ARRAY:
		case PACKED_VECTOR3_ARRAY:
		case PACKED_COLOR_ARRAY:
			_packed_copy(p_other);
			break;
		default:
			// Inline types: plain bits.
			memcpy(static_cast<void *>(&_data), static_cast<const void *>(&p_other._data), sizeof(_data));
			break;
	}
	type = p_other.type;
}

Variant &Variant::_assign_slow(const Variant &p_other) {
	if (this == &p_other) {
		return *this;
	}
	if (type != p_other.type) {
		copy_from(p_other);
		return *this;
	}
	if (may_own_values(type)) {
		_copy_from_owned(p_other);
		return *this;
	}
	switch (type) {
		case STRING:
			*_as<String>() = *p_other._as<String>();
			break;
		case TRANSFORM2D:
			*_data._transform2d = *p_other._data._transform2d;
			break;
		case AABB:
			*_data._aabb = *p_other._data._aabb;
			break;
		case BASIS:
			*_data._basis = *p_other._data._basis;
			break;
		case TRANSFORM3D:
			*_data._transform3d = *p_other._data._transform3d;
			break;
		case STRING_NAME:
			*_as<StringName>() = *p_other._as<StringName>();
			break;
		case NODE_PATH:
			*_as<NodePath>() = *p_other._as<NodePath>();
			break;
		case OBJECT:
			_object_release();
			_object_copy(p_other);
			break;
		case CALLABLE:
			*_as<Callable>() = *p_other._as<Callable>();
			break;
		case SIGNAL:
			*_as<Signal>() = *p_other._as<Signal>();
			break;
		case DICTIONARY:
			*_as<Dictionary>() = *p_other._as<Dictionary>();
			break;
		case ARRAY:
			*_as<Array>() = *p_other._as<Array>();
			break;
		case PACKED_BYTE_ARRAY:
		case PACKED_INT32_ARRAY:
		case PACKED_INT64_ARRAY:
		case PACKED_FLOAT32_ARRAY:
		case PACKED_FLOAT64_ARRAY:
		case PACKED_STRING_ARRAY:
		case PACKED_VECTOR2_ARRAY:
		case PACKED_VECTOR3_ARRAY:
		case PACKED_COLOR_ARRAY:
			_packed_assign(p_other);
			break;
		default:
			memcpy(static_cast<void *>(&_data), static_cast<const void *>(&p_other._data), sizeof(_data));
			break;
	}
	return *this;
}

// Construction.

#define VARIANT_INLINE_CONSTRUCTOR(m_source, m_type, m_store) \
	Variant::Variant(m_source p_value) {                      \
		_zero();                                              \
		type = m_type;                                        \
		m_store;                                              \
	}

VARIANT_INLINE_CONSTRUCTOR(bool, BOOL, _data._bool = p_value)
VARIANT_INLINE_CONSTRUCTOR(signed int, INT, _data._int = p_value)
VARIANT_INLINE_CONSTRUCTOR(unsigned int, INT, _data._int = p_value)
VARIANT_INLINE_CONSTRUCTOR(signed long, INT, _data._int = p_value)
VARIANT_INLINE_CONSTRUCTOR(unsigned long, INT, _data._int = int64_t(p_value))
VARIANT_INLINE_CONSTRUCTOR(signed long long, INT, _data._int = p_value)
VARIANT_INLINE_CONSTRUCTOR(unsigned long long, INT, _data._int = int64_t(p_value))
VARIANT_INLINE_CONSTRUCTOR(signed short, INT, _data._int = p_value)
VARIANT_INLINE_CONSTRUCTOR(unsigned short, INT, _data._int = p_value)
VARIANT_INLINE_CONSTRUCTOR(signed char, INT, _data._int = p_value)
VARIANT_INLINE_CONSTRUCTOR(unsigned char, INT, _data._int = p_value)
VARIANT_INLINE_CONSTRUCTOR(float, FLOAT, _data._float = p_value)
VARIANT_INLINE_CONSTRUCTOR(double, FLOAT, _data._float = p_value)
VARIANT_INLINE_CONSTRUCTOR(const String &, STRING, new (_data._mem) String(p_value))
VARIANT_INLINE_CONSTRUCTOR(const char *, STRING, new (_data._mem) String(p_value))
VARIANT_INLINE_CONSTRUCTOR(const char32_t *, STRING, new (_data._mem) String(p_value))
VARIANT_INLINE_CONSTRUCTOR(const StringName &, STRING_NAME, new (_data._mem) StringName(p_value))
VARIANT_INLINE_CONSTRUCTOR(const NodePath &, NODE_PATH, new (_data._mem) NodePath(p_value))
VARIANT_INLINE_CONSTRUCTOR(const Vector2 &, VECTOR2, new (_data._mem) Vector2(p_value))
VARIANT_INLINE_CONSTRUCTOR(const Vector2i &, VECTOR2I, new (_data._mem) Vector2i(p_value))
VARIANT_INLINE_CONSTRUCTOR(const Rect2 &, RECT2, new (_data._mem) Rect2(p_value))
VARIANT_INLINE_CONSTRUCTOR(const Rect2i &, RECT2I, new (_data._mem) Rect2i(p_value))
VARIANT_INLINE_CONSTRUCTOR(const Vector3 &, VECTOR3, new (_data._mem) Vector3(p_value))
VARIANT_INLINE_CONSTRUCTOR(const Vector3i &, VECTOR3I, new (_data._mem) Vector3i(p_value))
VARIANT_INLINE_CONSTRUCTOR(const Transform2D &, TRANSFORM2D, _data._transform2d = box_new(p_value))
VARIANT_INLINE_CONSTRUCTOR(const Plane &, PLANE, new (_data._mem) Plane(p_value))
VARIANT_INLINE_CONSTRUCTOR(const Quaternion &, QUATERNION, new (_data._mem) Quaternion(p_value))
VARIANT_INLINE_CONSTRUCTOR(const ::AABB &, AABB, _data._aabb = box_new(p_value))
VARIANT_INLINE_CONSTRUCTOR(const Basis &, BASIS, _data._basis = box_new(p_value))
VARIANT_INLINE_CONSTRUCTOR(const Transform3D &, TRANSFORM3D, _data._transform3d = box_new(p_value))
VARIANT_INLINE_CONSTRUCTOR(const Color &, COLOR, new (_data._mem) Color(p_value))
VARIANT_INLINE_CONSTRUCTOR(const ::RID &, RID, new (_data._mem)::RID(p_value))
VARIANT_INLINE_CONSTRUCTOR(const Callable &, CALLABLE, new (_data._mem) Callable(p_value))
VARIANT_INLINE_CONSTRUCTOR(const Signal &, SIGNAL, new (_data._mem) Signal(p_value))
VARIANT_INLINE_CONSTRUCTOR(const Dictionary &, DICTIONARY, new (_data._mem) Dictionary(p_value))
VARIANT_INLINE_CONSTRUCTOR(const Array &, ARRAY, new (_data._mem) Array(p_value))
VARIANT_INLINE_CONSTRUCTOR(const PackedByteArray &, PACKED_BYTE_ARRAY, _packed_init(p_value))
VARIANT_INLINE_CONSTRUCTOR(const PackedInt32Array &, PACKED_INT32_ARRAY, _packed_init(p_value))
VARIANT_INLINE_CONSTRUCTOR(const PackedInt64Array &, PACKED_INT64_ARRAY, _packed_init(p_value))
VARIANT_INLINE_CONSTRUCTOR(const PackedFloat32Array &, PACKED_FLOAT32_ARRAY, _packed_init(p_value))
VARIANT_INLINE_CONSTRUCTOR(const PackedFloat64Array &, PACKED_FLOAT64_ARRAY, _packed_init(p_value))
VARIANT_INLINE_CONSTRUCTOR(const PackedStringArray &, PACKED_STRING_ARRAY, _packed_init(p_value))
VARIANT_INLINE_CONSTRUCTOR(const PackedVector2Array &, PACKED_VECTOR2_ARRAY, _packed_init(p_value))
VARIANT_INLINE_CONSTRUCTOR(const PackedVector3Array &, PACKED_VECTOR3_ARRAY, _packed_init(p_value))
VARIANT_INLINE_CONSTRUCTOR(const PackedColorArray &, PACKED_COLOR_ARRAY, _packed_init(p_value))

#undef VARIANT_INLINE_CONSTRUCTOR

Variant::Variant(const Object *p_object) {
	_zero();
	type = OBJECT;
	_object_init(const_cast<Object *>(p_object));
}

Variant::Variant(const Vector<Plane> &p_array) {
	_zero();
	Array array;
	for (int i = 0; i < p_array.size(); i++) {
		array.push_back(Variant(p_array[i]));
	}
	*this = Variant(array);
}

Variant::Variant(const Vector<::RID> &p_array) {
	_zero();
	Array array;
	for (int i = 0; i < p_array.size(); i++) {
		array.push_back(Variant(p_array[i]));
	}
	*this = Variant(array);
}

Variant::Variant(const Vector<Variant> &p_array) {
	_zero();
	Array array;
	for (int i = 0; i < p_array.size(); i++) {
		array.push_back(p_array[i]);
	}
	*this = Variant(array);
}

Variant::Variant(const Vector<StringName> &p_array) {
	_zero();
	PackedStringArray strings;
	strings.resize(p_array.size());
	String *w = strings.ptrw();
	for (int i = 0; i < p_array.size(); i++) {
		w[i] = p_array[i];
	}
	type = PACKED_STRING_ARRAY;
	_packed_init(strings);
}

// The zero test.

bool Variant::is_zero() const {
	switch (type) {
		case NIL:
			return true;
		case BOOL:
			return !_data._bool;
		case INT:
			return _data._int == 0;
		case FLOAT:
			return _data._float == 0.0;
		case STRING:
			return _as<String>()->is_empty();
		case VECTOR2:
			return *_as<Vector2>() == Vector2();
		case VECTOR2I:
			return *_as<Vector2i>() == Vector2i();
		case RECT2:
			return *_as<Rect2>() == Rect2();
		case RECT2I:
			return *_as<Rect2i>() == Rect2i();
		case VECTOR3:
			return *_as<Vector3>() == Vector3();
		case VECTOR3I:
			return *_as<Vector3i>() == Vector3i();
		case TRANSFORM2D:
			return *_data._transform2d == Transform2D();
		case PLANE:
			return *_as<Plane>() == Plane();
		case QUATERNION:
			return *_as<Quaternion>() == Quaternion();
		case AABB:
			return *_data._aabb == ::AABB();
		case BASIS:
			return *_data._basis == Basis();
		case TRANSFORM3D:
			return *_data._transform3d == Transform3D();
		case COLOR:
			return *_as<Color>() == Color();
		case STRING_NAME:
			return _as<StringName>()->is_empty();
		case NODE_PATH:
			return _as<NodePath>()->is_empty();
		case RID:
			return !_as<::RID>()->is_valid();
		case OBJECT:
			return _get_obj().obj == nullptr;
		case CALLABLE:
			return _as<Callable>()->is_null();
		case SIGNAL:
			return _as<Signal>()->is_null();
		case DICTIONARY:
			return _as<Dictionary>()->is_empty();
		case ARRAY:
			return _as<Array>()->is_empty();
		case PACKED_BYTE_ARRAY:
			return PackedArrayRef<uint8_t>::get_array(_data.packed_array).is_empty();
		case PACKED_INT32_ARRAY:
			return PackedArrayRef<int32_t>::get_array(_data.packed_array).is_empty();
		case PACKED_INT64_ARRAY:
			return PackedArrayRef<int64_t>::get_array(_data.packed_array).is_empty();
		case PACKED_FLOAT32_ARRAY:
			return PackedArrayRef<float>::get_array(_data.packed_array).is_empty();
		case PACKED_FLOAT64_ARRAY:
			return PackedArrayRef<double>::get_array(_data.packed_array).is_empty();
		case PACKED_STRING_ARRAY:
			return PackedArrayRef<String>::get_array(_data.packed_array).is_empty();
		case PACKED_VECTOR2_ARRAY:
			return PackedArrayRef<Vector2>::get_array(_data.packed_array).is_empty();
		case PACKED_VECTOR3_ARRAY:
			return PackedArrayRef<Vector3>::get_array(_data.packed_array).is_empty();
		case PACKED_COLOR_ARRAY:
			return PackedArrayRef<Color>::get_array(_data.packed_array).is_empty();
		default:
			return false;
	}
}

// Comparison. The operator table is not consulted: the same-type "==" and "<" rules live here.

bool Variant::operator==(const Variant &p_other) const {
	return type == p_other.type && _equal_same_type(p_other);
}

bool Variant::operator!=(const Variant &p_other) const {
	return !(*this == p_other);
}

bool Variant::operator<(const Variant &p_other) const {
	if (type != p_other.type) {
		return type < p_other.type;
	}
	return _less_same_type(p_other);
}

namespace {

template <typename T>
bool packed_equal(const Variant::PackedArrayRefBase *p_a, const Variant::PackedArrayRefBase *p_b) {
	const Vector<T> &a = Variant::PackedArrayRef<T>::get_array(p_a);
	const Vector<T> &b = Variant::PackedArrayRef<T>::get_array(p_b);
	if (a.size() != b.size()) {
		return false;
	}
	for (int i = 0; i < a.size(); i++) {
		if (!(a[i] == b[i])) {
			return false;
		}
	}
	return true;
}

// Lexicographic, x first; the last component decides with the operator itself.
template <typename V>
bool vector_less(const V &p_a, const V &p_b, int p_components) {
	for (int i = 0; i < p_components - 1; i++) {
		if (!(p_a[i] == p_b[i])) {
			return p_a[i] < p_b[i];
		}
	}
	return p_a[p_components - 1] < p_b[p_components - 1];
}

} // namespace

bool Variant::_equal_same_type(const Variant &p_other) const {
	switch (type) {
		case NIL:
			return true;
		case BOOL:
			return _data._bool == p_other._data._bool;
		case INT:
			return _data._int == p_other._data._int;
		case FLOAT:
			return _data._float == p_other._data._float;
		case STRING:
			return *_as<String>() == *p_other._as<String>();
		case VECTOR2:
			return *_as<Vector2>() == *p_other._as<Vector2>();
		case VECTOR2I:
			return *_as<Vector2i>() == *p_other._as<Vector2i>();
		case RECT2:
			return *_as<Rect2>() == *p_other._as<Rect2>();
		case RECT2I:
			return *_as<Rect2i>() == *p_other._as<Rect2i>();
		case VECTOR3:
			return *_as<Vector3>() == *p_other._as<Vector3>();
		case VECTOR3I:
			return *_as<Vector3i>() == *p_other._as<Vector3i>();
		case TRANSFORM2D:
			return *_data._transform2d == *p_other._data._transform2d;
		case PLANE:
			return *_as<Plane>() == *p_other._as<Plane>();
		case QUATERNION:
			return *_as<Quaternion>() == *p_other._as<Quaternion>();
		case AABB:
			return *_data._aabb == *p_other._data._aabb;
		case BASIS:
			return *_data._basis == *p_other._data._basis;
		case TRANSFORM3D:
			return *_data._transform3d == *p_other._data._transform3d;
		case COLOR:
			return *_as<Color>() == *p_other._as<Color>();
		case STRING_NAME:
			return *_as<StringName>() == *p_other._as<StringName>();
		case NODE_PATH:
			return *_as<NodePath>() == *p_other._as<NodePath>();
		case RID:
			return *_as<::RID>() == *p_other._as<::RID>();
		case OBJECT:
			// Freed and absent objects both count as no object.
			return get_validated_object() == p_other.get_validated_object();
		case CALLABLE:
			return *_as<Callable>() == *p_other._as<Callable>();
		case SIGNAL:
			return *_as<Signal>() == *p_other._as<Signal>();
		case DICTIONARY:
			return _as<Dictionary>()->recursive_equal(*p_other._as<Dictionary>(), 0);
		case ARRAY:
			return _as<Array>()->recursive_equal(*p_other._as<Array>(), 0);
		case PACKED_BYTE_ARRAY:
			return packed_equal<uint8_t>(_data.packed_array, p_other._data.packed_array);
		case PACKED_INT32_ARRAY:
			return packed_equal<int32_t>(_data.packed_array, p_other._data.packed_array);
		case PACKED_INT64_ARRAY:
			return packed_equal<int64_t>(_data.packed_array, p_other._data.packed_array);
		case PACKED_FLOAT32_ARRAY:
			return packed_equal<float>(_data.packed_array, p_other._data.packed_array);
		case PACKED_FLOAT64_ARRAY:
			return packed_equal<double>(_data.packed_array, p_other._data.packed_array);
		case PACKED_STRING_ARRAY:
			return packed_equal<String>(_data.packed_array, p_other._data.packed_array);
		case PACKED_VECTOR2_ARRAY:
			return packed_equal<Vector2>(_data.packed_array, p_other._data.packed_array);
		case PACKED_VECTOR3_ARRAY:
			return packed_equal<Vector3>(_data.packed_array, p_other._data.packed_array);
		case PACKED_COLOR_ARRAY:
			return packed_equal<Color>(_data.packed_array, p_other._data.packed_array);
		default:
			return false;
	}
}

bool Variant::_less_same_type(const Variant &p_other) const {
	switch (type) {
		case BOOL:
			return !_data._bool && p_other._data._bool;
		case INT:
			return _data._int < p_other._data._int;
		case FLOAT:
			return _data._float < p_other._data._float;
		case STRING:
			return *_as<String>() < *p_other._as<String>();
		case VECTOR2:
			return vector_less(*_as<Vector2>(), *p_other._as<Vector2>(), 2);
		case VECTOR2I:
			return vector_less(*_as<Vector2i>(), *p_other._as<Vector2i>(), 2);
		case VECTOR3:
			return vector_less(*_as<Vector3>(), *p_other._as<Vector3>(), 3);
		case VECTOR3I:
			return vector_less(*_as<Vector3i>(), *p_other._as<Vector3i>(), 3);
		case STRING_NAME:
			return *_as<StringName>() < *p_other._as<StringName>();
		case RID:
			return *_as<::RID>() < *p_other._as<::RID>();
		case ARRAY: {
			// Element by element; a prefix orders first. Arrays that hold themselves would recurse
			// without end (and branch twice per level): past the depth limit that equality keeps
			// too, the whole walk gives up, each pending level answering false at once.
			static constexpr int MAX_ORDER_DEPTH = 100;
			static thread_local int depth = 0;
			static thread_local bool abandoned = false;
			if (depth > MAX_ORDER_DEPTH) {
				if (!abandoned) {
					abandoned = true;
					ERR_PRINT("Max recursion reached");
				}
				return false;
			}
			const Array &a = *_as<Array>();
			const Array &b = *p_other._as<Array>();
			const int n = MIN(a.size(), b.size());
			bool result = a.size() < b.size();
			depth++;
			for (int i = 0; i < n && !abandoned; i++) {
				if (a[i] < b[i]) {
					result = true;
					break;
				}
				if (!abandoned && b[i] < a[i]) {
					result = false;
					break;
				}
			}
			depth--;
			if (abandoned) {
				result = false;
				if (depth == 0) {
					abandoned = false;
				}
			}
			return result;
		}
		default:
			return false;
	}
}

// Duplication.

Variant Variant::duplicate(bool p_deep) const {
	return recursive_duplicate(p_deep, 0);
}

namespace {

template <typename T>
Variant packed_duplicate(const Variant::PackedArrayRefBase *p_holder) {
	const Vector<T> &source = Variant::PackedArrayRef<T>::get_array(p_holder);
	Vector<T> copy;
	copy.resize(source.size());
	for (int i = 0; i < source.size(); i++) {
		copy.write[i] = source[i];
	}
	return copy;
}

} // namespace

Variant Variant::recursive_duplicate(bool p_deep, int p_recursion_count) const {
	switch (type) {
		case DICTIONARY:
			return _as<Dictionary>()->recursive_duplicate(p_deep, p_recursion_count);
		case ARRAY:
			return _as<Array>()->recursive_duplicate(p_deep, p_recursion_count);
		case PACKED_BYTE_ARRAY:
			return packed_duplicate<uint8_t>(_data.packed_array);
		case PACKED_INT32_ARRAY:
			return packed_duplicate<int32_t>(_data.packed_array);
		case PACKED_INT64_ARRAY:
			return packed_duplicate<int64_t>(_data.packed_array);
		case PACKED_FLOAT32_ARRAY:
			return packed_duplicate<float>(_data.packed_array);
		case PACKED_FLOAT64_ARRAY:
			return packed_duplicate<double>(_data.packed_array);
		case PACKED_STRING_ARRAY:
			return packed_duplicate<String>(_data.packed_array);
		case PACKED_VECTOR2_ARRAY:
			return packed_duplicate<Vector2>(_data.packed_array);
		case PACKED_VECTOR3_ARRAY:
			return packed_duplicate<Vector3>(_data.packed_array);
		case PACKED_COLOR_ARRAY:
			return packed_duplicate<Color>(_data.packed_array);
		default:
			return *this;
	}
}
