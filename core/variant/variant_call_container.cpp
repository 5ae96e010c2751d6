// Built-in methods of Dictionary and Array.

#include "core/variant/variant_call_internal.h"

void register_container_methods() {
}
