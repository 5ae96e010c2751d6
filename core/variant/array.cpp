#include "core/variant/array.h"

#include "core/os/memory.h"

struct ArrayShared {
	uint32_t refcount = 1;
	Vector<Variant> array;
};

void Array::_ref(const Array &p_from) const {
	ArrayShared *p = p_from._p;
	ERR_FAIL_NULL(p);
	if (p == _p) {
		return;
	}
	__atomic_add_fetch(&p->refcount, 1, __ATOMIC_ACQ_REL);
	_unref();
	const_cast<Array *>(this)->_p = p;
}

void Array::_unref() const {
	if (!_p) {
		return;
	}
	if (__atomic_sub_fetch(&_p->refcount, 1, __ATOMIC_ACQ_REL) == 0) {
		memdelete(_p);
	}
	const_cast<Array *>(this)->_p = nullptr;
}

int Array::size() const {
	return _p->array.size();
}

void Array::clear() {
	_p->array.clear();
}

void Array::push_back(const Variant &p_value) {
	_p->array.push_back(p_value);
}

Variant &Array::operator[](int p_index) {
	return _p->array.write[p_index];
}

const Variant &Array::operator[](int p_index) const {
	return _p->array[p_index];
}

Array &Array::operator=(const Array &p_from) {
	_ref(p_from);
	return *this;
}

Array::Array() {
	_p = memnew(ArrayShared);
}

Array::Array(const Array &p_from) {
	_ref(p_from);
}

Array::~Array() {
	_unref();
}
