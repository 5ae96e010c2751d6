#include "core/variant/variant_op.h"

// Equality and ordering evaluators. None fails; "!=" is always the negation of "==" for the
// same pair. Nil equals only nil and an object value without a live object.

namespace {

template <typename E>
bool packed_equal(const Vector<E> &p_a, const Vector<E> &p_b) {
	const int n = p_a.size();
	if (n != p_b.size()) {
		return false;
	}
	// No shortcut for shared storage: a NaN element makes an array unequal even to itself.
	const E *a = p_a.ptr();
	const E *b = p_b.ptr();
	for (int i = 0; i < n; i++) {
		if (!(a[i] == b[i])) {
			return false;
		}
	}
	return true;
}

struct Equal : OperatorNeverFails {
	static bool calc(NilOperand, NilOperand) { return true; }
	static bool calc(NilOperand, Object *b) { return b == nullptr; }
	static bool calc(Object *a, NilOperand) { return a == nullptr; }
	static bool calc(Object *a, Object *b) { return a == b; }
	static bool calc(int64_t a, double b) { return double(a) == b; }
	static bool calc(double a, int64_t b) { return a == double(b); }
	static bool calc(const String &a, const StringName &b) { return b == a; }
	static bool calc(const StringName &a, const String &b) { return a == b; }
	static bool calc(const Array &a, const Array &b) { return a.recursive_equal(b, 0); }
	static bool calc(const Dictionary &a, const Dictionary &b) { return a.recursive_equal(b, 0); }
	template <typename E>
	static bool calc(const Vector<E> &a, const Vector<E> &b) { return packed_equal(a, b); }
	template <typename T>
	static bool calc(const T &a, const T &b) { return a == b; }
};

struct NotEqual : OperatorNeverFails {
	template <typename X, typename Y>
	static bool calc(const X &a, const Y &b) { return !Equal::calc(a, b); }
};

enum OrderKind {
	ORDER_LESS,
	ORDER_LESS_EQUAL,
	ORDER_GREATER,
	ORDER_GREATER_EQUAL,
};

// Lexicographic array order: elements by the value ordering, a proper prefix first. The value
// ordering owns the walk, with its depth bound for arrays that hold themselves.
bool array_less(const Array &p_a, const Array &p_b) {
	return Variant(p_a) < Variant(p_b);
}

template <OrderKind K>
struct Order : OperatorNeverFails {
	template <typename X, typename Y>
	static bool scalar(const X &a, const Y &b) {
		switch (K) {
			case ORDER_LESS:
				return a < b;
			case ORDER_LESS_EQUAL:
				return a <= b;
			case ORDER_GREATER:
				return a > b;
			default:
				return a >= b;
		}
	}
	// Types with only "<": the other three derive from it.
	template <typename T>
	static bool from_less(const T &a, const T &b) {
		switch (K) {
			case ORDER_LESS:
				return a < b;
			case ORDER_LESS_EQUAL:
				return !(b < a);
			case ORDER_GREATER:
				return b < a;
			default:
				return !(a < b);
		}
	}
	// Components before the last decide by the strict comparison when they differ (or are NaN);
	// the last one by the operator itself.
	template <typename V>
	static bool vector(const V &a, const V &b, int p_count) {
		for (int i = 0; i < p_count - 1; i++) {
			if (!(a[i] == b[i])) {
				return (K == ORDER_LESS || K == ORDER_LESS_EQUAL) ? a[i] < b[i] : a[i] > b[i];
			}
		}
		return scalar(a[p_count - 1], b[p_count - 1]);
	}

	static bool calc(bool a, bool b) { return scalar(int(a), int(b)); }
	static bool calc(int64_t a, int64_t b) { return scalar(a, b); }
	static bool calc(int64_t a, double b) { return scalar(double(a), b); }
	static bool calc(double a, int64_t b) { return scalar(a, double(b)); }
	static bool calc(double a, double b) { return scalar(a, b); }
	static bool calc(const String &a, const String &b) { return from_less(a, b); }
	static bool calc(const Vector2 &a, const Vector2 &b) { return vector(a, b, 2); }
	static bool calc(const Vector2i &a, const Vector2i &b) { return vector(a, b, 2); }
	static bool calc(const Vector3 &a, const Vector3 &b) { return vector(a, b, 3); }
	static bool calc(const Vector3i &a, const Vector3i &b) { return vector(a, b, 3); }
	// Interned entries by identity: a fixed order while the names exist, not alphabetical.
	static bool calc(const StringName &a, const StringName &b) { return from_less(a, b); }
	static bool calc(const ::RID &a, const ::RID &b) { return from_less(a, b); }
	static bool calc(const Array &a, const Array &b) {
		switch (K) {
			case ORDER_LESS:
				return array_less(a, b);
			case ORDER_LESS_EQUAL:
				return !array_less(b, a);
			case ORDER_GREATER:
				return array_less(b, a);
			default:
				return !array_less(a, b);
		}
	}
};

// Nil against any type but nil and Object is a constant that reads neither operand, so one set
// of evaluators serves all those pairs.
template <bool RESULT>
struct NilConstant : OperatorNeverFails {
	static bool calc(NilOperand, NilOperand) { return RESULT; }
};

template <typename Calc, bool NIL_RESULT, typename T>
void register_with_nil(Variant::Operator p_op) {
	typedef OperatorForms<NilConstant<NIL_RESULT>, NilOperand, NilOperand> Constant;
	register_operator_entry(p_op, Variant::NIL, Operand<T>::TYPE, Variant::BOOL, &Constant::generic, &Constant::validated, &Constant::ptr);
	register_operator_entry(p_op, Operand<T>::TYPE, Variant::NIL, Variant::BOOL, &Constant::generic, &Constant::validated, &Constant::ptr);
	register_op<Calc, T, T>(p_op);
}

template <typename Calc, bool NIL_RESULT, typename... Ts>
void register_equality(Variant::Operator p_op) {
	register_op<Calc, NilOperand, NilOperand>(p_op);
	(register_with_nil<Calc, NIL_RESULT, Ts>(p_op), ...);
	register_op<Calc, NilOperand, Object *>(p_op);
	register_op<Calc, Object *, NilOperand>(p_op);
	register_op<Calc, Object *, Object *>(p_op);
	register_op<Calc, int64_t, double>(p_op);
	register_op<Calc, double, int64_t>(p_op);
	register_op<Calc, String, StringName>(p_op);
	register_op<Calc, StringName, String>(p_op);
}

template <typename Calc, bool NIL_RESULT>
void register_equality_all(Variant::Operator p_op) {
	register_equality<Calc, NIL_RESULT, bool, int64_t, double, String, Vector2, Vector2i, Rect2, Rect2i, Vector3, Vector3i, Transform2D, Plane, Quaternion, ::AABB, Basis,
			Transform3D, Color, StringName, NodePath, ::RID, Callable, Signal, Dictionary, Array, PackedByteArray, PackedInt32Array, PackedInt64Array,
			PackedFloat32Array, PackedFloat64Array, PackedStringArray, PackedVector2Array, PackedVector3Array, PackedColorArray>(p_op);
}

template <OrderKind K>
void register_order(Variant::Operator p_op) {
	typedef Order<K> Calc;
	if (K == ORDER_LESS || K == ORDER_GREATER) {
		register_op<Calc, bool, bool>(p_op);
	}
	register_op<Calc, int64_t, int64_t>(p_op);
	register_op<Calc, int64_t, double>(p_op);
	register_op<Calc, double, int64_t>(p_op);
	register_op<Calc, double, double>(p_op);
	register_op<Calc, String, String>(p_op);
	register_op<Calc, Vector2, Vector2>(p_op);
	register_op<Calc, Vector2i, Vector2i>(p_op);
	register_op<Calc, Vector3, Vector3>(p_op);
	register_op<Calc, Vector3i, Vector3i>(p_op);
	register_op<Calc, StringName, StringName>(p_op);
	register_op<Calc, ::RID, ::RID>(p_op);
	register_op<Calc, Array, Array>(p_op);
}

} // namespace

void register_comparison_operators() {
	register_equality_all<Equal, false>(Variant::OP_EQUAL);
	register_equality_all<NotEqual, true>(Variant::OP_NOT_EQUAL);
	register_order<ORDER_LESS>(Variant::OP_LESS);
	register_order<ORDER_LESS_EQUAL>(Variant::OP_LESS_EQUAL);
	register_order<ORDER_GREATER>(Variant::OP_GREATER);
	register_order<ORDER_GREATER_EQUAL>(Variant::OP_GREATER_EQUAL);
}
