#include "core/variant/callable.h"

#include "core/templates/hashfuncs.h"
#include "core/variant/variant.h"

bool Callable::_ref_custom(CallableCustom *p_custom) {
	uint32_t count = p_custom->refcount.load(std::memory_order_acquire);
	while (count != 0 && count != UINT32_MAX) {
		if (p_custom->refcount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel, std::memory_order_acquire)) {
			return true;
		}
	}
	return false;
}

void Callable::_unref_custom(CallableCustom *p_custom) {
	if (p_custom->refcount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
		memdelete(p_custom);
	}
}

// The new target is taken before the old custom is released: p_callable may live inside it.
Callable &Callable::operator=(const Callable &p_callable) {
	if (this == &p_callable || (is_custom() && p_callable.is_custom() && p_callable.word == word)) {
		return *this;
	}
	CallableCustom *old_custom = is_custom() ? _custom() : nullptr;
	if (p_callable.is_custom()) {
		method = StringName();
		word = _ref_custom(p_callable._custom()) ? p_callable.word : 0;
	} else {
		method = p_callable.method;
		word = p_callable.word;
	}
	if (old_custom) {
		_unref_custom(old_custom);
	}
	return *this;
}

Callable::Callable(const Callable &p_callable) {
	if (p_callable.is_custom()) {
		if (_ref_custom(p_callable._custom())) {
			word = p_callable.word;
		}
	} else {
		method = p_callable.method;
		word = p_callable.word;
	}
}

Callable::~Callable() {
	if (is_custom()) {
		_unref_custom(_custom());
	}
}

Callable::Callable(ObjectID p_object, const StringName &p_method) {
	if (p_method.is_empty()) {
		ERR_FAIL_MSG("Method argument to Callable constructor must be a non-empty string");
	}
	method = p_method;
	word = uint64_t(p_object);
}

Callable::Callable(CallableCustom *p_custom) {
	if (p_custom->referenced) {
		ERR_FAIL_MSG("Callable custom is already referenced");
	}
	p_custom->referenced = true;
	word = uint64_t(uintptr_t(p_custom));
}

void Callable::callp(const Variant **p_arguments, int p_argcount, Variant &r_return_value, CallError &r_call_error) const {
	if (is_custom()) {
		_custom()->call(p_arguments, p_argcount, r_return_value, r_call_error);
	} else if (is_standard()) {
		_call_method(p_arguments, p_argcount, r_return_value, r_call_error);
	} else {
		r_call_error.error = CallError::CALL_ERROR_INSTANCE_IS_NULL;
		r_call_error.argument = 0;
		r_call_error.expected = 0;
		r_return_value = Variant();
	}
}

void Callable::rpcp(int p_id, const Variant **p_arguments, int p_argcount, CallError &r_call_error) const {
	if (is_custom()) {
		_custom()->rpc(p_id, p_arguments, p_argcount, r_call_error);
		return;
	}
	r_call_error.error = is_null() ? CallError::CALL_ERROR_INSTANCE_IS_NULL : CallError::CALL_ERROR_INVALID_METHOD;
	r_call_error.argument = 0;
	r_call_error.expected = 0;
}

void Callable::rpc_id(const Variant **p_arguments, int p_argcount, CallError &r_call_error) const {
	if (p_argcount == 0) {
		r_call_error.error = CallError::CALL_ERROR_TOO_FEW_ARGUMENTS;
		r_call_error.argument = 1;
		r_call_error.expected = 1;
		return;
	}
	if (p_arguments[0]->get_type() != Variant::INT) {
		r_call_error.error = CallError::CALL_ERROR_INVALID_ARGUMENT;
		r_call_error.argument = 0;
		r_call_error.expected = Variant::INT;
		return;
	}
	rpcp(*p_arguments[0], &p_arguments[1], p_argcount - 1, r_call_error);
}

uint64_t Callable::get_object_id_raw() const {
	if (is_custom()) {
		return uint64_t(_custom()->get_object_id());
	}
	return word;
}

StringName Callable::get_method() const {
	return is_custom() ? _custom()->get_method() : method;
}

CallableCustom *Callable::get_custom() const {
	ERR_FAIL_COND_V_MSG(!is_custom(), nullptr, vformat("Can't get custom on non-CallableCustom \"%s\".", operator String()));
	return _custom();
}

uint32_t Callable::hash() const {
	if (is_custom()) {
		return _custom()->hash();
	}
	uint32_t h = method.hash();
	h = hash_murmur3_one_32(uint32_t(word), h);
	h = hash_murmur3_one_32(uint32_t(word >> 32), h);
	return hash_fmix32(h);
}

bool Callable::operator==(const Callable &p_callable) const {
	bool custom_a = is_custom();
	bool custom_b = p_callable.is_custom();
	if (custom_a != custom_b) {
		return false;
	}
	if (!custom_a) {
		return word == p_callable.word && method == p_callable.method;
	}
	if (word == p_callable.word) {
		return true;
	}
	CallableCustom::CompareEqualFunc equal = _custom()->get_equal_function();
	if (equal != p_callable._custom()->get_equal_function()) {
		return false;
	}
	return equal(_custom(), p_callable._custom());
}

bool Callable::operator<(const Callable &p_callable) const {
	bool custom_a = is_custom();
	bool custom_b = p_callable.is_custom();
	if (custom_a != custom_b) {
		return custom_b;
	}
	if (!custom_a) {
		if (word != p_callable.word) {
			return word < p_callable.word;
		}
		return method < p_callable.method;
	}
	if (word == p_callable.word) {
		return false;
	}
	CallableCustom::CompareLessFunc less_a = _custom()->get_less_function();
	CallableCustom::CompareLessFunc less_b = p_callable._custom()->get_less_function();
	if (less_a != less_b) {
		// Different concrete types: order by the functions' addresses, stable within a run.
		return uintptr_t(reinterpret_cast<void *>(less_a)) < uintptr_t(reinterpret_cast<void *>(less_b));
	}
	return less_a(_custom(), p_callable._custom());
}

Callable::operator String() const {
	if (is_custom()) {
		return _custom()->get_as_text();
	}
	if (is_null()) {
		return "null::null";
	}
	Object *object = get_object();
	String base = object ? Variant::get_object_display_class(object) : String("null");
	return base + "::" + String(method);
}

// Custom callables: the defaults of the optional operations.

StringName CallableCustom::get_method() const {
	ERR_FAIL_V_MSG(StringName(), vformat("Can't get method on CallableCustom \"%s\".", get_as_text()));
}

void CallableCustom::rpc(int, const Variant **, int, Callable::CallError &r_call_error) const {
	r_call_error.error = Callable::CallError::CALL_ERROR_INVALID_METHOD;
	r_call_error.argument = 0;
	r_call_error.expected = 0;
}

const Callable *CallableCustom::get_base_callable() const {
	return nullptr;
}

// Signals.

Signal::Signal(ObjectID p_object, const StringName &p_name) {
	object_id = uint64_t(p_object);
	name = p_name;
}

bool Signal::operator<(const Signal &p_signal) const {
	if (object_id != p_signal.object_id) {
		return object_id < p_signal.object_id;
	}
	return name < p_signal.name;
}

Signal::operator String() const {
	Object *target = get_object();
	String base = target ? Variant::get_object_display_class(target) : String("null");
	return base + "::[signal]" + String(name);
}
