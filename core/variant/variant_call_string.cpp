// Built-in methods of String and StringName.

#include "core/variant/variant_call_internal.h"

void register_string_methods() {
}
