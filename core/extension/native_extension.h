#pragma once

// The engine's records of classes that native extension libraries register. Only what the
// scriptable virtual callers read is here so far.

#include "core/string/string_name.h"

// An extension's implementation of one scriptable virtual: the object's extension instance, one
// pointer per argument in declaration order (null when there are none), the result slot (null
// when the virtual returns nothing).
typedef void (*ExtensionVirtualCall)(void *p_instance, const void **p_args, void *r_ret);

// Answers the implementation of the named virtual (NUL-terminated, leading underscore
// included), or null.
typedef ExtensionVirtualCall (*ExtensionGetVirtual)(void *p_class_userdata, const char *p_name);

struct ExtensionClassRecord {
	StringName class_name;
	void *class_userdata = nullptr;
	ExtensionGetVirtual get_virtual = nullptr;
};
