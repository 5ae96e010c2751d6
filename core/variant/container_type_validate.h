#pragma once

// The typing of a typed container: the element type, and for objects the class they must be or
// inherit. Type NIL means untyped and accepts everything. `where` names the container in messages.
// Scripts cannot be required of elements yet: the engine has no script class to check them against.

#include "core/string/string_name.h"
#include "core/variant/variant.h"

struct ContainerTypeValidate {
	Variant::Type type = Variant::NIL;
	StringName class_name;
	const char *where = "container";

	// True when p_variant may be stored; false after one report naming p_operation. Never
	// converts: a float container refuses an int. Allocates nothing when it accepts.
	bool validate(const Variant &p_variant, const char *p_operation = "use") const;

	// Whether an object container typed as p_source may be taken as one typed as this: its
	// elements are all acceptable here.
	bool is_compatible_source(const ContainerTypeValidate &p_source) const;
};
