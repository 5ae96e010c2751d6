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
#include "core/templates/hashfuncs.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include <cmath>

// Float keys hash from their bits with every zero folded to 0 and every NaN to one quiet NaN,
// so values that key equality calls equal hash alike. Nil, bool, int and float values are
// hashed and compared inline (core/variant/variant.h).
namespace {

uint32_t mix_float(uint32_t p_hash, float p_value) {
	return hash_murmur3_one_float(p_value, p_hash);
}

uint32_t mix_double(uint32_t p_hash, double p_value) {
	uint64_t bits = hash_double_bits(p_value);
	p_hash = hash_murmur3_one_32(uint32_t(bits), p_hash);
	return hash_murmur3_one_32(uint32_t(bits >> 32), p_hash);
}

// MurmurHash3 (x86, 32-bit) of a byte run: whole little-endian blocks, then the tail mixed
// without the block step's rotate-and-add, then the length and the finaliser.
uint32_t hash_murmur3_buffer(const void *p_bytes, int p_length) {
	const uint8_t *bytes = static_cast<const uint8_t *>(p_bytes);
	uint32_t h = HASH_MURMUR3_SEED;
	int blocks = p_length / 4;
	for (int i = 0; i < blocks; i++) {
		const uint8_t *b = bytes + i * 4;
		h = hash_murmur3_one_32(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24, h);
	}
	const uint8_t *tail = bytes + blocks * 4;
	uint32_t k = 0;
	switch (p_length & 3) {
		case 3:
			k ^= uint32_t(tail[2]) << 16;
			[[fallthrough]];
		case 2:
			k ^= uint32_t(tail[1]) << 8;
			[[fallthrough]];
		case 1:
			k ^= tail[0];
			k *= 0xCC9E2D51;
			k = hash_rotl32(k, 15);
			k *= 0x1B873593;
			h ^= k;
			break;
		default:
			break;
	}
	h ^= uint32_t(p_length);
	return hash_fmix32(h);
}

// Hashes n floats laid out one after another (the math types are plain arrays of real_t).
uint32_t hash_floats(const real_t *p_values, int p_count) {
	uint32_t h = HASH_MURMUR3_SEED;
	for (int i = 0; i < p_count; i++) {
		h = mix_float(h, p_values[i]);
	}
	return hash_fmix32(h);
}

template <typename T>
uint32_t hash_float_struct(const T &p_value) {
	static_assert(sizeof(T) % sizeof(real_t) == 0, "a struct of reals");
	real_t values[sizeof(T) / sizeof(real_t)];
	memcpy(values, &p_value, sizeof(T));
	return hash_floats(values, int(sizeof(T) / sizeof(real_t)));
}

template <typename T>
uint32_t hash_int_struct(const T &p_value) {
	static_assert(sizeof(T) % sizeof(int32_t) == 0, "a struct of 32-bit integers");
	int32_t values[sizeof(T) / sizeof(int32_t)];
	memcpy(values, &p_value, sizeof(T));
	uint32_t h = HASH_MURMUR3_SEED;
	for (int32_t v : values) {
		h = hash_murmur3_one_32(uint32_t(v), h);
	}
	return hash_fmix32(h);
}

template <typename T>
uint32_t hash_packed_floats(const Vector<T> &p_array, int p_components) {
	if (p_array.is_empty()) {
		return HASH_MURMUR3_SEED;
	}
	uint32_t h = HASH_MURMUR3_SEED;
	for (int i = 0; i < p_array.size(); i++) {
		real_t values[4];
		memcpy(values, &p_array[i], sizeof(real_t) * p_components);
		for (int c = 0; c < p_components; c++) {
			h = mix_float(h, values[c]);
		}
	}
	return hash_fmix32(h);
}

// An empty array hashes as two zero words mixed into the seed.
template <typename T>
uint32_t hash_packed_bytes(const Vector<T> &p_array) {
	if (p_array.is_empty()) {
		return hash_murmur3_one_32(0, hash_murmur3_one_32(0, HASH_MURMUR3_SEED));
	}
	return hash_murmur3_buffer(p_array.ptr(), p_array.size() * int(sizeof(T)));
}

bool float_key_equal(double p_a, double p_b) {
	return p_a == p_b || (std::isnan(p_a) && std::isnan(p_b));
}

template <typename T>
bool float_struct_key_equal(const T &p_a, const T &p_b) {
	constexpr int count = int(sizeof(T) / sizeof(real_t));
	real_t a[count];
	real_t b[count];
	memcpy(a, &p_a, sizeof(T));
	memcpy(b, &p_b, sizeof(T));
	for (int i = 0; i < count; i++) {
		if (!float_key_equal(a[i], b[i])) {
			return false;
		}
	}
	return true;
}

template <>
bool float_struct_key_equal<double>(const double &p_a, const double &p_b) {
	return float_key_equal(p_a, p_b);
}

template <typename T>
bool packed_float_key_equal(const Vector<T> &p_a, const Vector<T> &p_b) {
	if (p_a.size() != p_b.size()) {
		return false;
	}
	for (int i = 0; i < p_a.size(); i++) {
		if (!float_struct_key_equal(p_a[i], p_b[i])) {
			return false;
		}
	}
	return true;
}

} // namespace

uint32_t Variant::_recursive_hash_slow(int p_recursion_count) const {
	switch (type) {
		case STRING:
			return _as<String>()->hash();
		case VECTOR2:
			return hash_float_struct(*_as<Vector2>());
		case VECTOR2I:
			return hash_int_struct(*_as<Vector2i>());
		case RECT2:
			return hash_float_struct(*_as<Rect2>());
		case RECT2I:
			return hash_int_struct(*_as<Rect2i>());
		case VECTOR3:
			return hash_float_struct(*_as<Vector3>());
		case VECTOR3I:
			return hash_int_struct(*_as<Vector3i>());
		case TRANSFORM2D:
			return hash_float_struct(*_data._transform2d);
		case PLANE:
			return hash_float_struct(*_as<Plane>());
		case QUATERNION:
			return hash_float_struct(*_as<Quaternion>());
		case AABB:
			return hash_float_struct(*_data._aabb);
		case BASIS:
			return hash_float_struct(*_data._basis);
		case TRANSFORM3D:
			return hash_float_struct(*_data._transform3d);
		case COLOR:
			return hash_float_struct(*_as<Color>());
		case STRING_NAME:
			return _as<StringName>()->hash();
		case NODE_PATH:
			return _as<NodePath>()->hash();
		case RID:
			return hash_one_uint64(_as<::RID>()->get_id());
		case OBJECT:
			return hash_one_uint64(uint64_t(uintptr_t(_get_obj().obj)));
		case CALLABLE:
			return _as<Callable>()->hash();
		case SIGNAL: {
			const Signal &signal = *_as<Signal>();
			uint32_t h = signal.get_name().hash();
			uint64_t id = signal.get_object_id_raw();
			h = hash_murmur3_one_32(uint32_t(id), h);
			return hash_murmur3_one_32(uint32_t(id >> 32), h);
		}
		case DICTIONARY:
			return _as<Dictionary>()->recursive_hash(p_recursion_count);
		case ARRAY:
			return _as<Array>()->recursive_hash(p_recursion_count);
		case PACKED_BYTE_ARRAY:
			return hash_packed_bytes(PackedArrayRef<uint8_t>::get_array(_data.packed_array));
		case PACKED_INT32_ARRAY:
			return hash_packed_bytes(PackedArrayRef<int32_t>::get_array(_data.packed_array));
		case PACKED_INT64_ARRAY:
			return hash_packed_bytes(PackedArrayRef<int64_t>::get_array(_data.packed_array));
		case PACKED_FLOAT32_ARRAY: {
			const Vector<float> &array = PackedArrayRef<float>::get_array(_data.packed_array);
			uint32_t h = HASH_MURMUR3_SEED;
			for (int i = 0; i < array.size(); i++) {
				h = mix_float(h, array[i]);
			}
			return array.is_empty() ? mix_float(HASH_MURMUR3_SEED, 0.0f) : hash_fmix32(h);
		}
		case PACKED_FLOAT64_ARRAY: {
			const Vector<double> &array = PackedArrayRef<double>::get_array(_data.packed_array);
			uint32_t h = HASH_MURMUR3_SEED;
			for (int i = 0; i < array.size(); i++) {
				h = mix_double(h, array[i]);
			}
			return array.is_empty() ? mix_float(HASH_MURMUR3_SEED, 0.0f) : hash_fmix32(h);
		}
		case PACKED_STRING_ARRAY: {
			const Vector<String> &array = PackedArrayRef<String>::get_array(_data.packed_array);
			if (array.is_empty()) {
				return HASH_MURMUR3_SEED;
			}
			uint32_t h = HASH_MURMUR3_SEED;
			for (int i = 0; i < array.size(); i++) {
				h = hash_murmur3_one_32(array[i].hash(), h);
			}
			return hash_fmix32(h);
		}
		case PACKED_VECTOR2_ARRAY:
			return hash_packed_floats(PackedArrayRef<Vector2>::get_array(_data.packed_array), 2);
		case PACKED_VECTOR3_ARRAY:
			return hash_packed_floats(PackedArrayRef<Vector3>::get_array(_data.packed_array), 3);
		case PACKED_COLOR_ARRAY:
			return hash_packed_floats(PackedArrayRef<Color>::get_array(_data.packed_array), 4);
		default:
			return 0;
	}
}

// Called only for two values of the same type.
bool Variant::_hash_compare_slow(const Variant &p_other, int p_recursion_count) const {
	switch (type) {
		case STRING:
			return *_as<String>() == *p_other._as<String>();
		case STRING_NAME:
			return *_as<StringName>() == *p_other._as<StringName>();
		case VECTOR2:
			return float_struct_key_equal(*_as<Vector2>(), *p_other._as<Vector2>());
		case RECT2:
			return float_struct_key_equal(*_as<Rect2>(), *p_other._as<Rect2>());
		case VECTOR3:
			return float_struct_key_equal(*_as<Vector3>(), *p_other._as<Vector3>());
		case PLANE:
			return float_struct_key_equal(*_as<Plane>(), *p_other._as<Plane>());
		case QUATERNION:
			return float_struct_key_equal(*_as<Quaternion>(), *p_other._as<Quaternion>());
		case COLOR:
			return float_struct_key_equal(*_as<Color>(), *p_other._as<Color>());
		case TRANSFORM2D:
			return float_struct_key_equal(*_data._transform2d, *p_other._data._transform2d);
		case AABB:
			return float_struct_key_equal(*_data._aabb, *p_other._data._aabb);
		case BASIS:
			return float_struct_key_equal(*_data._basis, *p_other._data._basis);
		case TRANSFORM3D:
			return float_struct_key_equal(*_data._transform3d, *p_other._data._transform3d);
		case VECTOR2I:
			return *_as<Vector2i>() == *p_other._as<Vector2i>();
		case RECT2I:
			return *_as<Rect2i>() == *p_other._as<Rect2i>();
		case VECTOR3I:
			return *_as<Vector3i>() == *p_other._as<Vector3i>();
		case ARRAY:
			return _as<Array>()->recursive_equal(*p_other._as<Array>(), p_recursion_count);
		case DICTIONARY:
			return _as<Dictionary>()->recursive_equal(*p_other._as<Dictionary>(), p_recursion_count);
		case PACKED_FLOAT32_ARRAY:
			return packed_float_key_equal(PackedArrayRef<float>::get_array(_data.packed_array), PackedArrayRef<float>::get_array(p_other._data.packed_array));
		case PACKED_FLOAT64_ARRAY:
			return packed_float_key_equal(PackedArrayRef<double>::get_array(_data.packed_array), PackedArrayRef<double>::get_array(p_other._data.packed_array));
		case PACKED_VECTOR2_ARRAY:
			return packed_float_key_equal(PackedArrayRef<Vector2>::get_array(_data.packed_array), PackedArrayRef<Vector2>::get_array(p_other._data.packed_array));
		case PACKED_VECTOR3_ARRAY:
			return packed_float_key_equal(PackedArrayRef<Vector3>::get_array(_data.packed_array), PackedArrayRef<Vector3>::get_array(p_other._data.packed_array));
		case PACKED_COLOR_ARRAY:
			return packed_float_key_equal(PackedArrayRef<Color>::get_array(_data.packed_array), PackedArrayRef<Color>::get_array(p_other._data.packed_array));
		default:
			// Paths, RIDs, objects, callables, signals and the packed integer and string arrays:
			// key equality is plain equality.
			return _equal_same_type(p_other);
	}
}
