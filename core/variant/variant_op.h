#pragma once

// The operator table: for each (operator, left type, right type) one result type and three
// evaluators computing the same thing.
//
// Invariant: an entry is either set in all four tables or in none, and a set entry never has a
// nil result type, so a nil result type means "not registered". The tables are filled once at
// start-up (`Variant::register_variant_operators`) and only read afterwards.
//
// The three forms of one entry:
// - generic: reads operands of exactly the registered types, computes the whole result, then
//   assigns it (so the result may be an operand) and sets r_valid; a refusal (zero divisor, bad
//   shift, no object for "in") assigns its message as a String and sets r_valid false;
// - validated: no checks; writes into the payload of a result that already holds the result
//   type;
// - pointer: operands and result are raw values (bool one byte, int int64_t, float double, an
//   object the object's address itself), the result a constructed value that is assigned.
// A zero divisor in the unchecked forms is reported and gives zero: nothing ever traps.
//
// Each family file builds its evaluators from a calculation struct with OperatorForms below and
// registers them from its register_* function; the calculation's overloads decide the result
// type, so one template instance serves each registered pair.

#include "core/variant/variant_internal.h"

#include <utility>

// The nil operand: nothing to read.
struct NilOperand {};

// How an operand of C++ type T is read in each form.
template <typename T>
struct Operand {
	typedef const T &Value;
	static constexpr Variant::Type TYPE = VariantAccess<T>::TYPE;
	static _FORCE_INLINE_ Value of(const Variant &p_v) { return variant_payload<T>(p_v); }
	static _FORCE_INLINE_ Value of_ptr(const void *p_ptr) { return *static_cast<const T *>(p_ptr); }
};

template <>
struct Operand<bool> {
	typedef bool Value;
	static constexpr Variant::Type TYPE = Variant::BOOL;
	static _FORCE_INLINE_ Value of(const Variant &p_v) { return variant_payload<bool>(p_v); }
	static _FORCE_INLINE_ Value of_ptr(const void *p_ptr) { return *static_cast<const uint8_t *>(p_ptr) != 0; }
};

// Generic and validated forms resolve the object by id (a freed object reads as null); the
// pointer form's operand is the address itself.
template <>
struct Operand<Object *> {
	typedef Object *Value;
	static constexpr Variant::Type TYPE = Variant::OBJECT;
	static _FORCE_INLINE_ Value of(const Variant &p_v) { return p_v.get_validated_object(); }
	static _FORCE_INLINE_ Value of_ptr(const void *p_ptr) { return static_cast<Object *>(const_cast<void *>(p_ptr)); }
};

template <>
struct Operand<NilOperand> {
	typedef NilOperand Value;
	static constexpr Variant::Type TYPE = Variant::NIL;
	static _FORCE_INLINE_ Value of(const Variant &) { return NilOperand(); }
	static _FORCE_INLINE_ Value of_ptr(const void *) { return NilOperand(); }
};

// How a result of C++ type R is delivered in each form.
template <typename R>
struct OperatorResult {
	static constexpr Variant::Type TYPE = VariantAccess<R>::TYPE;
	static _FORCE_INLINE_ void generic(Variant &r_ret, const R &p_value) { r_ret = Variant(p_value); }
	static _FORCE_INLINE_ void validated(Variant *r_ret, const R &p_value) { *VariantAccess<R>::get(r_ret) = p_value; }
	static _FORCE_INLINE_ void ptr(void *r_ret, const R &p_value) { *static_cast<R *>(r_ret) = p_value; }
};

template <>
struct OperatorResult<bool> {
	static constexpr Variant::Type TYPE = Variant::BOOL;
	static _FORCE_INLINE_ void generic(Variant &r_ret, bool p_value) { r_ret = Variant(p_value); }
	static _FORCE_INLINE_ void validated(Variant *r_ret, bool p_value) { *VariantAccess<bool>::get(r_ret) = p_value; }
	static _FORCE_INLINE_ void ptr(void *r_ret, bool p_value) { *static_cast<uint8_t *>(r_ret) = p_value ? 1 : 0; }
};

// Integer vector results are also written into a result of another type (it is retyped first):
// compiled code may reuse one result slot for the quotients of integer vectors.
template <typename V>
struct OperatorResultRetyped {
	static constexpr Variant::Type TYPE = VariantAccess<V>::TYPE;
	static _FORCE_INLINE_ void generic(Variant &r_ret, const V &p_value) { r_ret = Variant(p_value); }
	static _FORCE_INLINE_ void validated(Variant *r_ret, const V &p_value) {
		if (r_ret->get_type() != TYPE) {
			*r_ret = Variant(p_value);
			return;
		}
		*VariantAccess<V>::get(r_ret) = p_value;
	}
	static _FORCE_INLINE_ void ptr(void *r_ret, const V &p_value) { *static_cast<V *>(r_ret) = p_value; }
};
template <>
struct OperatorResult<Vector2i> : OperatorResultRetyped<Vector2i> {};
template <>
struct OperatorResult<Vector3i> : OperatorResultRetyped<Vector3i> {};

// Calculations that never refuse their operands inherit this; the others add check overloads
// that return the refusal message (and pull this one in with `using`).
struct OperatorNeverFails {
	template <typename X, typename Y>
	static _FORCE_INLINE_ const char *check(const X &, const Y &) { return nullptr; }
};

template <typename Calc, typename A, typename B>
struct OperatorForms {
	typedef std::decay_t<decltype(Calc::calc(std::declval<typename Operand<A>::Value>(), std::declval<typename Operand<B>::Value>()))> R;

	// The one computation the three forms share. Inlined into each, the optimizer may order or
	// vectorize the arithmetic differently per form, and a NaN produced from infinite operands
	// would then differ in sign or payload between forms; one out-of-line body gives one result.
	static _NO_INLINE_ R compute(typename Operand<A>::Value p_a, typename Operand<B>::Value p_b) {
		return Calc::calc(p_a, p_b);
	}

	static void generic(const Variant &p_left, const Variant &p_right, Variant &r_ret, bool &r_valid) {
		typename Operand<A>::Value a = Operand<A>::of(p_left);
		typename Operand<B>::Value b = Operand<B>::of(p_right);
		const char *refusal = Calc::check(a, b);
		if (refusal) {
			r_ret = Variant(refusal);
			r_valid = false;
			return;
		}
		const R result = compute(a, b);
		OperatorResult<R>::generic(r_ret, result);
		r_valid = true;
	}
	static void validated(const Variant *p_left, const Variant *p_right, Variant *r_ret) {
		const R result = compute(Operand<A>::of(*p_left), Operand<B>::of(*p_right));
		OperatorResult<R>::validated(r_ret, result);
	}
	static void ptr(const void *p_left, const void *p_right, void *r_ret) {
		const R result = compute(Operand<A>::of_ptr(p_left), Operand<B>::of_ptr(p_right));
		OperatorResult<R>::ptr(r_ret, result);
	}
};

// Stores one entry; a second registration of the same triple is a programming error (reported,
// the first kept).
void register_operator_entry(Variant::Operator p_op, Variant::Type p_type_a, Variant::Type p_type_b, Variant::Type p_return_type,
		Variant::OperatorEvaluatorFn p_generic, Variant::ValidatedOperatorEvaluatorFn p_validated, Variant::PtrOperatorEvaluatorFn p_ptr);

template <typename Calc, typename A, typename B>
void register_op(Variant::Operator p_op) {
	typedef OperatorForms<Calc, A, B> F;
	register_operator_entry(p_op, Operand<A>::TYPE, Operand<B>::TYPE, OperatorResult<typename F::R>::TYPE, &F::generic, &F::validated, &F::ptr);
}

// The number of registered entries: 610 once registration has run.
int get_registered_operator_count();

// Family registrations, each in its own file.
void register_arithmetic_operators();  // variant_op_arith.cpp
void register_comparison_operators();  // variant_op_compare.cpp
void register_logical_operators();	   // variant_op_logic.cpp
void register_containment_operators(); // variant_op_in.cpp
void register_format_operators();	   // variant_op_format.cpp
