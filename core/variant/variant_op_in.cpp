#include "core/variant/variant_op.h"

#include "core/object/object.h"

// The containment operator "in": left is the value sought, right the container. Arrays and
// dictionaries compare by key equality (same type, NaN equals NaN); numeric packed arrays take
// the value converted to their element type; text looks for a substring; an object answers
// whether a property read of that name succeeds.

namespace {

// The value a pointer-form left operand stands for.
template <typename A>
struct LeftValue {
	static Variant of_ptr(const void *p_ptr) { return Variant(*static_cast<const A *>(p_ptr)); }
};
template <>
struct LeftValue<bool> {
	static Variant of_ptr(const void *p_ptr) { return Variant(*static_cast<const uint8_t *>(p_ptr) != 0); }
};
// Through the object constructor: a reference-counted object gains a reference.
template <>
struct LeftValue<Object *> {
	static Variant of_ptr(const void *p_ptr) { return Variant(static_cast<const Object *>(p_ptr)); }
};
template <>
struct LeftValue<NilOperand> {
	static Variant of_ptr(const void *) { return Variant(); }
};

_FORCE_INLINE_ bool contains(const Variant &p_value, const Dictionary &p_dictionary) {
	return p_dictionary.has(p_value);
}
_FORCE_INLINE_ bool contains(const Variant &p_value, const Array &p_array) {
	return p_array.find(p_value, 0) != -1;
}

// The generic and validated forms seek the left value itself, an object value unresolved, so
// they serve every left type; only the pointer form depends on it.
template <typename C>
struct InContainer {
	static void generic(const Variant &p_left, const Variant &p_right, Variant &r_ret, bool &r_valid) {
		const bool found = contains(p_left, variant_payload<C>(p_right));
		r_ret = Variant(found);
		r_valid = true;
	}
	static void validated(const Variant *p_left, const Variant *p_right, Variant *r_ret) {
		*VariantAccess<bool>::get(r_ret) = contains(*p_left, variant_payload<C>(*p_right));
	}
	template <typename A>
	static void ptr(const void *p_left, const void *p_right, void *r_ret) {
		*static_cast<uint8_t *>(r_ret) = contains(LeftValue<A>::of_ptr(p_left), *static_cast<const C *>(p_right)) ? 1 : 0;
	}
	template <typename A>
	static void reg() {
		register_operator_entry(Variant::OP_IN, Operand<A>::TYPE, VariantAccess<C>::TYPE, Variant::BOOL, &generic, &validated, &ptr<A>);
	}
};

_FORCE_INLINE_ String text_of(const String &p_s) {
	return p_s;
}
_FORCE_INLINE_ String text_of(const StringName &p_s) {
	return String(p_s);
}

struct InText : OperatorNeverFails {
	template <typename X, typename Y>
	static bool calc(const X &a, const Y &b) { return text_of(b).find(text_of(a), 0) != -1; }
};

StringName name_of(const String &p_s) {
	return StringName(p_s);
}
const StringName &name_of(const StringName &p_s) {
	return p_s;
}

// Reads the property and keeps only whether the read succeeded: the getter runs.
template <typename A>
bool object_has(Object *p_object, const A &p_name) {
	bool valid = false;
	p_object->get(name_of(p_name), &valid);
	return valid;
}

template <typename A>
struct InObject {
	static void generic(const Variant &p_left, const Variant &p_right, Variant &r_ret, bool &r_valid) {
		Object *object = p_right.get_validated_object();
		if (!object) {
			r_ret = Variant("Invalid base object for 'in'");
			r_valid = false;
			return;
		}
		const bool found = object_has(object, variant_payload<A>(p_left));
		r_ret = Variant(found);
		r_valid = true;
	}
	static void validated_evaluate(const Variant *p_left, const Variant *p_right, Variant *r_ret) {
		Object *l = p_right->get_validated_object();
		ERR_FAIL_COND(l == nullptr);
		*VariantAccess<bool>::get(r_ret) = object_has(l, variant_payload<A>(*p_left));
	}
	// Callers pass live objects; a null one answers false rather than crashing.
	static void ptr(const void *p_left, const void *p_right, void *r_ret) {
		Object *object = static_cast<Object *>(const_cast<void *>(p_right));
		*static_cast<uint8_t *>(r_ret) = (object && object_has(object, *static_cast<const A *>(p_left))) ? 1 : 0;
	}
	static void reg() {
		register_operator_entry(Variant::OP_IN, VariantAccess<A>::TYPE, Variant::OBJECT, Variant::BOOL, &generic, &validated_evaluate, &ptr);
	}
};

// Numbers are converted to the element type first: ints keep their low bits, floats are
// truncated toward zero (saturating) to a 32-bit integer (64-bit for PackedInt64Array).
struct InPacked : OperatorNeverFails {
	static bool calc(int64_t a, const PackedByteArray &b) { return b.has(uint8_t(uint64_t(a))); }
	static bool calc(double a, const PackedByteArray &b) { return b.has(uint8_t(uint32_t(double_to_int32_saturated(a)))); }
	static bool calc(int64_t a, const PackedInt32Array &b) { return b.has(int32_t(uint32_t(uint64_t(a)))); }
	static bool calc(double a, const PackedInt32Array &b) { return b.has(double_to_int32_saturated(a)); }
	static bool calc(int64_t a, const PackedInt64Array &b) { return b.has(a); }
	static bool calc(double a, const PackedInt64Array &b) { return b.has(double_to_int64_saturated(a)); }
	static bool calc(int64_t a, const PackedFloat32Array &b) { return b.has(float(a)); }
	static bool calc(double a, const PackedFloat32Array &b) { return b.has(float(a)); }
	static bool calc(int64_t a, const PackedFloat64Array &b) { return b.has(double(a)); }
	static bool calc(double a, const PackedFloat64Array &b) { return b.has(a); }
	static bool calc(const String &a, const PackedStringArray &b) { return b.has(a); }
	static bool calc(const Vector2 &a, const PackedVector2Array &b) { return b.has(a); }
	static bool calc(const Vector3 &a, const PackedVector3Array &b) { return b.has(a); }
	static bool calc(const Color &a, const PackedColorArray &b) { return b.has(a); }
};

template <typename... Ts>
void register_in_containers() {
	(InContainer<Dictionary>::reg<Ts>(), ...);
	(InContainer<Array>::reg<Ts>(), ...);
}

template <typename C>
void register_numbers_in() {
	register_op<InPacked, int64_t, C>(Variant::OP_IN);
	register_op<InPacked, double, C>(Variant::OP_IN);
}

} // namespace

void register_containment_operators() {
	// Every type but RID, in a dictionary and in an array (68).
	register_in_containers<NilOperand, bool, int64_t, double, String, Vector2, Vector2i, Rect2, Rect2i, Vector3, Vector3i, Transform2D, Plane, Quaternion,
			::AABB, Basis, Transform3D, Color, StringName, NodePath, Object *, Callable, Signal, Dictionary, Array, PackedByteArray, PackedInt32Array,
			PackedInt64Array, PackedFloat32Array, PackedFloat64Array, PackedStringArray, PackedVector2Array, PackedVector3Array, PackedColorArray>();

	// Numbers in numeric packed arrays (10).
	register_numbers_in<PackedByteArray>();
	register_numbers_in<PackedInt32Array>();
	register_numbers_in<PackedInt64Array>();
	register_numbers_in<PackedFloat32Array>();
	register_numbers_in<PackedFloat64Array>();

	// Text, objects and the other packed arrays (10).
	register_op<InText, String, String>(Variant::OP_IN);
	register_op<InText, String, StringName>(Variant::OP_IN);
	register_op<InText, StringName, String>(Variant::OP_IN);
	register_op<InText, StringName, StringName>(Variant::OP_IN);
	InObject<String>::reg();
	InObject<StringName>::reg();
	register_op<InPacked, String, PackedStringArray>(Variant::OP_IN);
	register_op<InPacked, Vector2, PackedVector2Array>(Variant::OP_IN);
	register_op<InPacked, Vector3, PackedVector3Array>(Variant::OP_IN);
	register_op<InPacked, Color, PackedColorArray>(Variant::OP_IN);
}
