// Built-in methods of Transform2D, Basis, AABB and Transform3D.

#include "core/variant/variant_call_internal.h"

void register_transform_methods() {
}
