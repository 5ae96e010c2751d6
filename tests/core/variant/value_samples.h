#pragma once

// One sample value per type and a bit-for-bit comparison, for the tests that run every entry of
// the operator and constructor tables in their three forms.

#include "core/object/object.h"
#include "core/variant/variant_internal.h"

#include <cstring>

namespace value_samples {

// A value of the type's default, through its no-argument constructor.
inline Variant default_of(Variant::Type p_type) {
	Variant r;
	Callable::CallError error;
	Variant::construct(p_type, r, nullptr, 0, error);
	return r;
}

inline Object *sample_object() {
	static Object *object = memnew(Object);
	return object;
}

inline Variant sample(Variant::Type p_type) {
	switch (p_type) {
		case Variant::NIL:
			return Variant();
		case Variant::BOOL:
			return true;
		case Variant::INT:
			return 7;
		case Variant::FLOAT:
			return 2.5;
		case Variant::STRING:
			return "a%sb";
		case Variant::VECTOR2:
			return Vector2(1.5, -2);
		case Variant::VECTOR2I:
			return Vector2i(9, -4);
		case Variant::RECT2:
			return Rect2(1, 2, 3, 4);
		case Variant::RECT2I:
			return Rect2i(Vector2i(1, 2), Vector2i(3, 4));
		case Variant::VECTOR3:
			return Vector3(0, 0.6, 0.8);
		case Variant::VECTOR3I:
			return Vector3i(5, -6, 7);
		case Variant::TRANSFORM2D:
			return Transform2D(0.5, Vector2(1, 2));
		case Variant::PLANE:
			return Plane(Vector3(0, 1, 0), 2);
		case Variant::QUATERNION:
			return Quaternion(Vector3(0, 1, 0), 0.5);
		case Variant::AABB: {
			::AABB box;
			box.position = Vector3(1, 2, 3);
			box.size = Vector3(2, 2, 2);
			return box;
		}
		case Variant::BASIS:
			return Basis(Vector3(1, 0, 0), 0.25);
		case Variant::TRANSFORM3D:
			return Transform3D(Basis(Vector3(0, 0, 1), 0.75), Vector3(4, 5, 6));
		case Variant::COLOR:
			return Color(0.2, 0.4, 0.6, 0.8);
		case Variant::STRING_NAME:
			return StringName("ab");
		case Variant::NODE_PATH:
			return NodePath("a/b");
		case Variant::RID:
			return ::RID::from_uint64(12);
		case Variant::OBJECT:
			return sample_object();
		case Variant::CALLABLE:
			return Callable(sample_object(), "m");
		case Variant::SIGNAL:
			return Signal(sample_object(), "s");
		case Variant::DICTIONARY: {
			Dictionary d;
			d[1] = 2;
			return d;
		}
		case Variant::ARRAY: {
			Array a;
			a.push_back(1);
			a.push_back("x");
			return a;
		}
		case Variant::PACKED_BYTE_ARRAY:
			return PackedByteArray({ 1, 7 });
		case Variant::PACKED_INT32_ARRAY:
			return PackedInt32Array({ 7, -1 });
		case Variant::PACKED_INT64_ARRAY:
			return PackedInt64Array({ 7, 1 });
		case Variant::PACKED_FLOAT32_ARRAY:
			return PackedFloat32Array({ 2.5f });
		case Variant::PACKED_FLOAT64_ARRAY:
			return PackedFloat64Array({ 2.5, 7 });
		case Variant::PACKED_STRING_ARRAY:
			return PackedStringArray({ "a%sb" });
		case Variant::PACKED_VECTOR2_ARRAY:
			return PackedVector2Array({ Vector2(1.5, -2), Vector2(3, 4) });
		case Variant::PACKED_VECTOR3_ARRAY:
			return PackedVector3Array({ Vector3(1, -2, 3.5) });
		case Variant::PACKED_COLOR_ARRAY:
			return PackedColorArray({ Color(0.2, 0.4, 0.6, 0.8) });
		default:
			return Variant();
	}
}

// Bytes of the payload that a type really uses; 0 for types compared by content.
inline size_t payload_size(Variant::Type p_type) {
	switch (p_type) {
		case Variant::BOOL:
			return 1;
		case Variant::INT:
		case Variant::FLOAT:
		case Variant::VECTOR2:
		case Variant::VECTOR2I:
			return 8;
		case Variant::VECTOR3:
		case Variant::VECTOR3I:
			return 12;
		case Variant::RECT2:
		case Variant::RECT2I:
		case Variant::PLANE:
		case Variant::QUATERNION:
		case Variant::COLOR:
			return 16;
		case Variant::TRANSFORM2D:
		case Variant::AABB:
			return 24;
		case Variant::BASIS:
			return 36;
		case Variant::TRANSFORM3D:
			return 48;
		default:
			return 0;
	}
}

inline bool same_bits(const Variant &p_a, const Variant &p_b) {
	if (p_a.get_type() != p_b.get_type()) {
		return false;
	}
	const size_t size = payload_size(p_a.get_type());
	if (size == 0) {
		return p_a.hash_compare(p_b);
	}
	return memcmp(VariantInternal::get_opaque_pointer(&p_a), VariantInternal::get_opaque_pointer(&p_b), size) == 0;
}

} // namespace value_samples
