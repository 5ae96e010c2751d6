#pragma once

// Custom callables that adapt another callable's argument list. CallableCustomBind appends its
// bound values to every call (values bound later come before values bound earlier when wrappers
// nest); CallableCustomUnbind drops a fixed number of trailing arguments. Both are immutable
// and stand for the callable they wrap when signal connections are compared.

#include "core/variant/variant.h"

class CallableCustomBind : public CallableCustom {
	Callable callable;
	Vector<Variant> binds;

public:
	// Equal when the wrapped callables are equal and the counts of bound values match; the
	// values themselves are not compared. Ordered by wrapped callable, then by count.
	static bool compare_equal(const CallableCustom *p_a, const CallableCustom *p_b);
	static bool compare_less(const CallableCustom *p_a, const CallableCustom *p_b);

	uint32_t hash() const override;
	String get_as_text() const override;
	CompareEqualFunc get_equal_function() const override { return compare_equal; }
	CompareLessFunc get_less_function() const override { return compare_less; }
	StringName get_method() const override;
	ObjectID get_object_id() const override;
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override;
	const Callable *get_base_callable() const override { return &callable; }

	const Callable &get_callable() const { return callable; }
	const Vector<Variant> &get_binds() const { return binds; }

	CallableCustomBind(const Callable &p_callable, const Vector<Variant> &p_binds);
};

class CallableCustomUnbind : public CallableCustom {
	Callable callable;
	int argcount = 0;

public:
	// Equal when the wrapped callables and the counts to drop are equal.
	static bool compare_equal(const CallableCustom *p_a, const CallableCustom *p_b);
	static bool compare_less(const CallableCustom *p_a, const CallableCustom *p_b);

	uint32_t hash() const override;
	String get_as_text() const override;
	CompareEqualFunc get_equal_function() const override { return compare_equal; }
	CompareLessFunc get_less_function() const override { return compare_less; }
	StringName get_method() const override;
	ObjectID get_object_id() const override;
	// Fewer arguments than the count to drop fail with CALL_ERROR_TOO_FEW_ARGUMENTS.
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override;
	const Callable *get_base_callable() const override { return &callable; }

	const Callable &get_callable() const { return callable; }
	int get_unbinds() const { return argcount; }

	// A negative count is refused at Callable::unbind; here it is never below 0.
	CallableCustomUnbind(const Callable &p_callable, int p_argcount);
};
