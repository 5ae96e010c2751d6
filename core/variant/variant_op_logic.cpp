#include "core/variant/variant_op.h"

// "and", "or", "xor" and "not" over nil, bool, int, float and objects. Both operands are always
// read (no short circuit): an object operand is resolved even when the other side decides.

namespace {

_FORCE_INLINE_ bool truth(NilOperand) {
	return false;
}
_FORCE_INLINE_ bool truth(bool p_v) {
	return p_v;
}
// All 64 bits count: 2^32 is true.
_FORCE_INLINE_ bool truth(int64_t p_v) {
	return p_v != 0;
}
// -0.0 is false, NaN is true.
_FORCE_INLINE_ bool truth(double p_v) {
	return p_v != 0.0;
}
// Already resolved by the operand reader: null for no object and for a freed one.
_FORCE_INLINE_ bool truth(Object *p_v) {
	return p_v != nullptr;
}

struct And : OperatorNeverFails {
	template <typename X, typename Y>
	static bool calc(const X &a, const Y &b) {
		const bool ta = truth(a);
		const bool tb = truth(b);
		return ta && tb;
	}
};

struct Or : OperatorNeverFails {
	template <typename X, typename Y>
	static bool calc(const X &a, const Y &b) {
		const bool ta = truth(a);
		const bool tb = truth(b);
		return ta || tb;
	}
};

struct Xor : OperatorNeverFails {
	template <typename X, typename Y>
	static bool calc(const X &a, const Y &b) { return truth(a) != truth(b); }
};

struct Not : OperatorNeverFails {
	template <typename X>
	static bool calc(const X &a, NilOperand) { return !truth(a); }
};

template <typename Calc, typename A>
void register_left(Variant::Operator p_op, bool p_with_nil) {
	if (p_with_nil) {
		register_op<Calc, A, NilOperand>(p_op);
	}
	register_op<Calc, A, bool>(p_op);
	register_op<Calc, A, int64_t>(p_op);
	register_op<Calc, A, double>(p_op);
	register_op<Calc, A, Object *>(p_op);
}

// Every pair of the five types; (nil, nil) only when asked.
template <typename Calc>
void register_binary(Variant::Operator p_op, bool p_nil_nil) {
	register_left<Calc, NilOperand>(p_op, p_nil_nil);
	register_left<Calc, bool>(p_op, true);
	register_left<Calc, int64_t>(p_op, true);
	register_left<Calc, double>(p_op, true);
	register_left<Calc, Object *>(p_op, true);
}

} // namespace

void register_logical_operators() {
	register_binary<And>(Variant::OP_AND, false);
	register_binary<Or>(Variant::OP_OR, true);
	register_binary<Xor>(Variant::OP_XOR, false);
	register_op<Not, NilOperand, NilOperand>(Variant::OP_NOT);
	register_op<Not, bool, NilOperand>(Variant::OP_NOT);
	register_op<Not, int64_t, NilOperand>(Variant::OP_NOT);
	register_op<Not, double, NilOperand>(Variant::OP_NOT);
	register_op<Not, Object *, NilOperand>(Variant::OP_NOT);
}
