// Pointer destructors: the release matching the pointer constructors, for values held in their
// native form in storage someone else owns (native extensions hand values around this way).
// Each releases what the native value owns and leaves the storage itself alone.
//
// The table is constant: one entry per type in type order, null for types whose native form owns
// nothing. Object has none because a native object pointer is not owned by the storage. The
// boxed math types' native forms are plain values (they own a heap block only inside a
// Variant), so their entries, like RID's, do nothing.

#include "core/variant/variant.h"

#include "core/variant/variant_internal.h"

namespace {

template <typename T>
void destruct(void *p_base) {
	static_cast<T *>(p_base)->~T();
}

void destruct_plain(void *) {}

const Variant::PTRDestructor ptr_destructors[] = {
	nullptr, // NIL
	nullptr, // BOOL
	nullptr, // INT
	nullptr, // FLOAT
	destruct<String>,
	nullptr,		// VECTOR2
	nullptr,		// VECTOR2I
	nullptr,		// RECT2
	nullptr,		// RECT2I
	nullptr,		// VECTOR3
	nullptr,		// VECTOR3I
	destruct_plain, // TRANSFORM2D
	nullptr,		// PLANE
	nullptr,		// QUATERNION
	destruct_plain, // AABB
	destruct_plain, // BASIS
	destruct_plain, // TRANSFORM3D
	nullptr,		// COLOR
	destruct<StringName>,
	destruct<NodePath>,
	destruct_plain, // RID
	nullptr,		// OBJECT
	destruct<Callable>,
	destruct<Signal>,
	destruct<Dictionary>,
	destruct<Array>,
	destruct<PackedByteArray>,
	destruct<PackedInt32Array>,
	destruct<PackedInt64Array>,
	destruct<PackedFloat32Array>,
	destruct<PackedFloat64Array>,
	destruct<PackedStringArray>,
	destruct<PackedVector2Array>,
	destruct<PackedVector3Array>,
	destruct<PackedColorArray>,
};
static_assert(sizeof(ptr_destructors) / sizeof(ptr_destructors[0]) == Variant::VARIANT_MAX, "one pointer destructor entry per type");

} // namespace

Variant::PTRDestructor Variant::get_ptr_destructor(Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	return ptr_destructors[p_type];
}
