#include "core/variant/callable.h"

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

Callable &Callable::operator=(const Callable &p_callable) {
	if (is_custom()) {
		if (p_callable.is_custom() && p_callable.word == word) {
			return *this;
		}
		_unref_custom(_custom());
		word = 0;
	}
	if (p_callable.is_custom()) {
		method = StringName();
		word = _ref_custom(p_callable._custom()) ? p_callable.word : 0;
	} else {
		method = p_callable.method;
		word = p_callable.word;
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
