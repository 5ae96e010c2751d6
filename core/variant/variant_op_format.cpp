#include "core/variant/variant_op.h"

// String % value: printf-style formatting. An Array on the right is the whole list of values;
// any other right operand is one value. A formatting error is not a failed operation: its
// message is the result and the generic form still reports the evaluation as valid.

namespace {

String format(const String &p_format, const Array &p_values) {
	bool error = false;
	return p_format.sprintf(p_values, &error);
}

// The list of values a right operand gives: an array is the list itself (borrowed, never
// changed); any other value is a one-element list of it, an object resolved by id (a freed one
// is the null object).
String format_with(const String &p_format, const Variant &p_right) {
	if (p_right.get_type() == Variant::ARRAY) {
		return format(p_format, variant_payload<Array>(p_right));
	}
	Array values;
	if (p_right.get_type() == Variant::OBJECT) {
		values.push_back(Variant(static_cast<const Object *>(p_right.get_validated_object())));
	} else {
		values.push_back(p_right);
	}
	return format(p_format, values);
}

// The generic and validated forms read the right operand as a value, so they serve every type.
void format_generic(const Variant &p_left, const Variant &p_right, Variant &r_ret, bool &r_valid) {
	const String result = format_with(variant_payload<String>(p_left), p_right);
	r_ret = Variant(result);
	r_valid = true;
}

void format_validated(const Variant *p_left, const Variant *p_right, Variant *r_ret) {
	const String result = format_with(variant_payload<String>(*p_left), *p_right);
	*VariantAccess<String>::get(r_ret) = result;
}

template <typename T>
Variant right_value(const void *p_right) {
	return Variant(*static_cast<const T *>(p_right));
}
template <>
Variant right_value<NilOperand>(const void *) {
	return Variant();
}
template <>
Variant right_value<bool>(const void *p_right) {
	return Variant(*static_cast<const uint8_t *>(p_right) != 0);
}
// The object's address itself; a reference-counted object gains a reference.
template <>
Variant right_value<Object *>(const void *p_right) {
	return Variant(static_cast<const Object *>(p_right));
}

template <typename T>
void format_ptr(const void *p_left, const void *p_right, void *r_ret) {
	const String result = format_with(*static_cast<const String *>(p_left), right_value<T>(p_right));
	*static_cast<String *>(r_ret) = result;
}

template <>
void format_ptr<Array>(const void *p_left, const void *p_right, void *r_ret) {
	const String result = format(*static_cast<const String *>(p_left), *static_cast<const Array *>(p_right));
	*static_cast<String *>(r_ret) = result;
}

template <typename... Ts>
void register_format(Variant::Operator p_op) {
	(register_operator_entry(p_op, Variant::STRING, Operand<Ts>::TYPE, Variant::STRING, &format_generic, &format_validated, &format_ptr<Ts>), ...);
}

} // namespace

void register_format_operators() {
	// Every right type except RID (34).
	register_format<NilOperand, bool, int64_t, double, String, Vector2, Vector2i, Rect2, Rect2i, Vector3, Vector3i, Transform2D, Plane, Quaternion, ::AABB,
			Basis, Transform3D, Color, StringName, NodePath, Object *, Callable, Signal, Dictionary, Array, PackedByteArray, PackedInt32Array, PackedInt64Array,
			PackedFloat32Array, PackedFloat64Array, PackedStringArray, PackedVector2Array, PackedVector3Array, PackedColorArray>(Variant::OP_MODULE);
}
