#pragma once

// The callable a script instance hands out for one of its functions that has a remote-call
// configuration. It holds its object by id and resolves it at each call, so a freed object is a
// failed call and never a dangling pointer; equality compares object and method.

#include "core/object/object_id.h"
#include "core/variant/callable.h"

class QZScriptRPCCallable : public CallableCustom {
	ObjectID object_id;
	StringName method;
	uint32_t cached_hash = 0;

	static bool compare_equal(const CallableCustom *p_a, const CallableCustom *p_b);
	static bool compare_less(const CallableCustom *p_a, const CallableCustom *p_b);

public:
	uint32_t hash() const override { return cached_hash; }
	String get_as_text() const override;
	CompareEqualFunc get_equal_function() const override { return compare_equal; }
	CompareLessFunc get_less_function() const override { return compare_less; }
	ObjectID get_object_id() const override { return object_id; }
	void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override;
	void rpc(int p_peer_id, const Variant **p_arguments, int p_argcount, Callable::CallError &r_call_error) const override;

	QZScriptRPCCallable(Object *p_object, const StringName &p_method);
};
