#pragma once

// The named integer constants every script sees as plain global names (sides, alignments, key
// codes, mouse and joypad buttons, MIDI messages, error codes, property hints and usage flags,
// method flags, multiplayer modes, value types and operators).
//
// Readers remember constants by index, so the registration order is fixed: a constant's index is
// its position in the table, which holds exactly get_count() records between
// register_global_constants and unregister_global_constants and none outside them.

#include "core/string/string_name.h"
#include "core/typedefs.h"

struct GlobalConstant {
	StringName enum_name;			   // As the class database names the enum type ("Variant.Type").
	bool ignore_value_in_docs = false; // True for a value chosen per platform.
	const char *name = nullptr;		   // Static text, never copied.
	int64_t value = 0;
};

class GlobalConstants {
public:
	// Number of records; 0 before registration and after teardown.
	static int get_count();

	// Readers by index: an index outside 0 .. get_count() - 1 is reported and answers the
	// empty record's field.
	static const char *get_name(int p_index);
	static int64_t get_value(int p_index);
	static StringName get_enum_name(int p_index);
	static bool get_ignore_value_in_docs(int p_index);

	// Index of the constant of that name, or -1; compares the whole table.
	static int find(const String &p_name);
};

// Fills the table; called once by the core class registration.
void register_global_constants();
// Empties the table and drops its storage; called by the core teardown.
void unregister_global_constants();
