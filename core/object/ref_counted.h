#pragma once

// Objects whose lifetime is shared by several holders. Holders never delete a RefCounted
// directly: they drop their reference with unreference(), and the one whose call answers true
// deletes the object. A new object starts with one floating reference that belongs to nobody
// until the first init_ref() hands it to its first holder.
//
// The script instance hears of the count crossing between one and two holders and of its fall to
// zero, when it may refuse the deletion; instance bindings hear of the rise to two and are asked
// for consent at zero. Moves above two tell nobody. Counting is lock-free; the binding lock is
// taken only when the object has bindings and the count crosses those thresholds.

#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/templates/ref.h"

#include <atomic>

class RefCounted : public Object {
	QZCLASS(RefCounted, Object);

	std::atomic<uint32_t> refcount{ 1 };
	std::atomic<uint32_t> init_refcount{ 1 };

	void notify_referenced();
	// The count fell to 1 or 0: tells the script instance and asks the bindings.
	bool _unreference_slow(uint32_t p_remaining);

protected:
	static void _bind_methods();

public:
	_FORCE_INLINE_ bool is_referenced() const { return init_refcount.load(std::memory_order_acquire) != 1; }
	// Takes a reference on behalf of a first holder; false when the object is already dying.
	bool init_ref();
	// Takes one more reference; false (nothing changes) when the count is already 0.
	_FORCE_INLINE_ bool reference() {
		uint32_t count = refcount.load(std::memory_order_acquire);
		do {
			if (unlikely(count == 0)) {
				return false;
			}
		} while (!refcount.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel));
		if (unlikely(count == 1)) {
			notify_referenced();
		}
		return true;
	}
	// Drops one reference; true means the caller must now delete the object.
	_FORCE_INLINE_ bool unreference() {
		uint32_t remaining = refcount.fetch_sub(1, std::memory_order_acq_rel) - 1;
		if (likely(remaining > 1)) {
			return false;
		}
		return _unreference_slow(remaining);
	}
	int get_reference_count() const { return int(refcount.load(std::memory_order_acquire)); }

	RefCounted();
	~RefCounted() {}
};

// Remembers an object by id without keeping it alive.
class WeakRef : public RefCounted {
	QZCLASS(WeakRef, RefCounted);

	ObjectID ref;

protected:
	static void _bind_methods();

public:
	// The referenced object, or nil when there is none or it is gone.
	Variant get_ref() const;
	void set_obj(Object *p_object);
	void set_ref(const Ref<RefCounted> &p_ref);

	WeakRef() {}
};

// The global weakref utility: a new WeakRef to the object a value holds (one that records nothing
// for nil); any other value is an invalid argument (expected Object) and gives nil.
Variant weakref(const Variant &p_value, Callable::CallError &r_error);
