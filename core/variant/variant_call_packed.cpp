// Built-in methods of the packed arrays.

#include "core/variant/variant_call_internal.h"

void register_packed_methods() {
}
