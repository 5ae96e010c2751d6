#include "core/variant/callable_bind.h"

#include "core/variant/array.h"

#include <alloca.h>

// Binding.

bool CallableCustomBind::compare_equal(const CallableCustom *p_a, const CallableCustom *p_b) {
	const CallableCustomBind *a = static_cast<const CallableCustomBind *>(p_a);
	const CallableCustomBind *b = static_cast<const CallableCustomBind *>(p_b);
	return a->callable == b->callable && a->binds.size() == b->binds.size();
}

bool CallableCustomBind::compare_less(const CallableCustom *p_a, const CallableCustom *p_b) {
	const CallableCustomBind *a = static_cast<const CallableCustomBind *>(p_a);
	const CallableCustomBind *b = static_cast<const CallableCustomBind *>(p_b);
	if (a->callable < b->callable) {
		return true;
	}
	if (b->callable < a->callable) {
		return false;
	}
	return a->binds.size() < b->binds.size();
}

uint32_t CallableCustomBind::hash() const {
	return callable.hash();
}

String CallableCustomBind::get_as_text() const {
	return callable;
}

StringName CallableCustomBind::get_method() const {
	return callable.get_method();
}

ObjectID CallableCustomBind::get_object_id() const {
	return callable.get_object_id();
}

void CallableCustomBind::call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const {
	// The combined list lives on the stack; bound values are passed by address, not copied.
	int total = p_argcount + binds.size();
	const Variant **args = static_cast<const Variant **>(alloca(sizeof(const Variant *) * MAX(total, 1)));
	for (int i = 0; i < p_argcount; i++) {
		args[i] = p_arguments[i];
	}
	for (int i = 0; i < binds.size(); i++) {
		args[p_argcount + i] = &binds[i];
	}
	callable.callp(args, total, r_return_value, r_call_error);
}

CallableCustomBind::CallableCustomBind(const Callable &p_callable, const Vector<Variant> &p_binds)
	: callable(p_callable), binds(p_binds) {}

// Unbinding.

bool CallableCustomUnbind::compare_equal(const CallableCustom *p_a, const CallableCustom *p_b) {
	const CallableCustomUnbind *a = static_cast<const CallableCustomUnbind *>(p_a);
	const CallableCustomUnbind *b = static_cast<const CallableCustomUnbind *>(p_b);
	return a->callable == b->callable && a->argcount == b->argcount;
}

bool CallableCustomUnbind::compare_less(const CallableCustom *p_a, const CallableCustom *p_b) {
	const CallableCustomUnbind *a = static_cast<const CallableCustomUnbind *>(p_a);
	const CallableCustomUnbind *b = static_cast<const CallableCustomUnbind *>(p_b);
	if (a->callable < b->callable) {
		return true;
	}
	if (b->callable < a->callable) {
		return false;
	}
	return a->argcount < b->argcount;
}

uint32_t CallableCustomUnbind::hash() const {
	return callable.hash();
}

String CallableCustomUnbind::get_as_text() const {
	return callable;
}

StringName CallableCustomUnbind::get_method() const {
	return callable.get_method();
}

ObjectID CallableCustomUnbind::get_object_id() const {
	return callable.get_object_id();
}

void CallableCustomUnbind::call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const {
	if (argcount > p_argcount) {
		r_call_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS;
		r_call_error.argument = argcount;
		r_call_error.expected = argcount;
		return;
	}
	callable.callp(p_arguments, p_argcount - argcount, r_return_value, r_call_error);
}

CallableCustomUnbind::CallableCustomUnbind(const Callable &p_callable, int p_argcount)
	: callable(p_callable), argcount(p_argcount) {}

// The Callable side.

Callable Callable::bindp(const Variant **p_arguments, int p_argcount) const {
	Vector<Variant> binds;
	binds.resize(p_argcount);
	for (int i = 0; i < p_argcount; i++) {
		binds.write[i] = *p_arguments[i];
	}
	return Callable(memnew(CallableCustomBind(*this, binds)));
}

// A negative count would make a call read past the caller's arguments: it is refused.
Callable Callable::unbind(int p_argcount) const {
	ERR_FAIL_COND_V_MSG(p_argcount < 0, Callable(), "Unbind argument count must be 0 or more.");
	return Callable(memnew(CallableCustomUnbind(*this, p_argcount)));
}
