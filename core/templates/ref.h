#pragma once

// A handle holding one reference to a RefCounted object, or nothing. Copies share the object;
// the last release deletes it. A single handle is changed by one thread at a time; handles on
// one object may live on different threads, since the count is atomic.
//
// Invariant: a non-null reference accounts for exactly one reference in the object's count.
// A handle given an object that is already dying (count 0) stays empty, whether it adopts a new
// object or shares another handle's: it never holds a pointer it has no reference for.

#include "core/os/memory.h"

template <typename T>
class Ref {
	T *reference = nullptr;

	void ref(const Ref &p_from) {
		if (p_from.reference == reference) {
			return;
		}
		unref();
		if (p_from.reference && p_from.reference->reference()) {
			reference = p_from.reference;
		}
	}

	// Takes a freshly made object: keeps it only when init_ref succeeds.
	void adopt(T *p_ptr) {
		if (p_ptr && p_ptr->init_ref()) {
			reference = p_ptr;
		}
	}

public:
	_FORCE_INLINE_ bool operator==(const T *p_ptr) const { return reference == p_ptr; }
	_FORCE_INLINE_ bool operator!=(const T *p_ptr) const { return reference != p_ptr; }
	_FORCE_INLINE_ bool operator==(const Ref<T> &p_r) const { return reference == p_r.reference; }
	_FORCE_INLINE_ bool operator!=(const Ref<T> &p_r) const { return reference != p_r.reference; }
	_FORCE_INLINE_ bool operator<(const Ref<T> &p_r) const { return reference < p_r.reference; }

	_FORCE_INLINE_ T *operator->() { return reference; }
	_FORCE_INLINE_ T *operator*() { return reference; }
	_FORCE_INLINE_ const T *operator->() const { return reference; }
	_FORCE_INLINE_ const T *ptr() const { return reference; }
	_FORCE_INLINE_ T *ptr() { return reference; }
	_FORCE_INLINE_ const T *operator*() const { return reference; }

	_FORCE_INLINE_ bool is_valid() const { return reference != nullptr; }
	_FORCE_INLINE_ bool is_null() const { return reference == nullptr; }

	void operator=(const Ref &p_from) { ref(p_from); }

	// Casts between handle types; a failed cast gives an empty handle.
	template <typename T_Other>
	void operator=(const Ref<T_Other> &p_from) {
		Ref r;
		r.reference = dynamic_cast<T *>(const_cast<T_Other *>(p_from.ptr()));
		ref(r);
		r.reference = nullptr;
	}

	// Releases the reference, deleting the object when it was the last; always empties the handle.
	void unref() {
		if (reference && reference->unreference()) {
			memdelete(reference);
		}
		reference = nullptr;
	}

	// Creates a new T and holds it, releasing the previous object after the new one exists.
	void instantiate() {
		Ref fresh(memnew(T));
		ref(fresh);
	}

	Ref(const Ref &p_from) { ref(p_from); }
	template <typename T_Other>
	Ref(const Ref<T_Other> &p_from) { *this = p_from; }
	Ref(T *p_reference) { adopt(p_reference); }
	Ref() {}
	~Ref() { unref(); }
};
