#include "core/variant/variant_op.h"

// String % value: printf-style formatting. An Array on the right is the whole list of values;
// any other right operand is one value. A formatting error is not a failed operation: its
// message is the result and the generic form still reports the evaluation as valid.

namespace {

_FORCE_INLINE_ Variant as_value(NilOperand) {
	return Variant();
}
// A reference-counted object gains a reference through the object constructor.
_FORCE_INLINE_ Variant as_value(Object *p_object) {
	return Variant(static_cast<const Object *>(p_object));
}
template <typename T>
_FORCE_INLINE_ Variant as_value(const T &p_value) {
	return Variant(p_value);
}

struct Format : OperatorNeverFails {
	// The right array is borrowed, never copied or changed.
	static String calc(const String &a, const Array &b) {
		bool error = false;
		return a.sprintf(b, &error);
	}
	template <typename T>
	static String calc(const String &a, const T &b) {
		Array values;
		values.push_back(as_value(b));
		bool error = false;
		return a.sprintf(values, &error);
	}
};

template <typename... Ts>
void register_format(Variant::Operator p_op) {
	(register_op<Format, String, Ts>(p_op), ...);
}

} // namespace

void register_format_operators() {
	// Every right type except RID (34).
	register_format<NilOperand, bool, int64_t, double, String, Vector2, Vector2i, Rect2, Rect2i, Vector3, Vector3i, Transform2D, Plane, Quaternion, ::AABB,
			Basis, Transform3D, Color, StringName, NodePath, Object *, Callable, Signal, Dictionary, Array, PackedByteArray, PackedInt32Array, PackedInt64Array,
			PackedFloat32Array, PackedFloat64Array, PackedStringArray, PackedVector2Array, PackedVector3Array, PackedColorArray>(Variant::OP_MODULE);
}
