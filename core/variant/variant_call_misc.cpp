// Built-in methods of RID, NodePath, Callable and Signal.

#include "core/variant/variant_call_internal.h"

void register_misc_methods() {
	bind_method<::RID, &::RID::is_valid>("is_valid");
	bind_method<::RID, &::RID::get_id>("get_id");
}
