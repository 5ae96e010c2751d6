// Built-in methods of Vector2, Vector2i, Rect2, Rect2i, Vector3, Vector3i, Plane, Quaternion and Color.

#include "core/variant/variant_call_internal.h"

void register_vector_methods() {
}
