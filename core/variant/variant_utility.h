#pragma once

// The global utility functions (sin, lerp, randi, str, print, instance_from_id, ...) and the
// registry that finds them by name.
//
// Invariant of the registry: every registered name maps to exactly one record, and the records
// appear in registration order; a fixed-argument record has exactly `argcount` argument names, a
// variable-argument record none. The registry is filled once at start-up and only read
// afterwards, so it takes no lock.

#include "core/variant/variant.h"

enum UtilityFunctionCategory : int32_t {
	UTILITY_CATEGORY_MATH,
	UTILITY_CATEGORY_RANDOM,
	UTILITY_CATEGORY_GENERAL,
};

// The three calling forms. The generic form checks argument types and answers through the call
// error; the validated form takes values already of the declared types; the pointer form takes
// raw values (a double, an int64_t, a one-byte bool, a Variant for an argument of any type).
typedef void (*UtilityFunction)(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
typedef void (*ValidatedUtilityFunction)(Variant *r_ret, const Variant **p_args, int p_argcount);
typedef void (*PtrUtilityFunction)(void *r_ret, const void **p_args, int p_argcount);

struct UtilityFunctionRecord {
	UtilityFunction call = nullptr;
	ValidatedUtilityFunction validated_call = nullptr;
	PtrUtilityFunction ptrcall = nullptr;
	Vector<String> argnames;
	bool is_vararg = false;
	bool has_return_type = false;
	int32_t argcount = 0;
	// NIL means any value; indices outside the arguments give NIL.
	Variant::Type (*get_argument_type)(int p_arg) = nullptr;
	Variant::Type return_type = Variant::NIL;
	UtilityFunctionCategory category = UTILITY_CATEGORY_MATH;
};

// Lookups by name. An unregistered name gives the neutral answer (false, null, 0, NIL, empty);
// only get_utility_function_hash reports it.
struct VariantUtility {
	static void register_variant_utility_functions();
	static void unregister_variant_utility_functions();

	static bool has_utility_function(const StringName &p_name);
	// Checks the argument count of a fixed-argument function before it runs; a wrong count leaves
	// r_ret untouched.
	static void call_utility_function(const StringName &p_name, Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	static ValidatedUtilityFunction get_validated_utility_function(const StringName &p_name);
	static PtrUtilityFunction get_ptr_utility_function(const StringName &p_name);
	static UtilityFunctionCategory get_utility_function_category(const StringName &p_name);
	static int get_utility_function_argument_count(const StringName &p_name);
	static Variant::Type get_utility_function_argument_type(const StringName &p_name, int p_arg);
	static String get_utility_function_argument_name(const StringName &p_name, int p_arg);
	static bool has_utility_function_return_value(const StringName &p_name);
	static Variant::Type get_utility_function_return_type(const StringName &p_name);
	static bool is_utility_function_vararg(const StringName &p_name);
	// A hash of the signature (flags, return and argument types), not of the name.
	static uint32_t get_utility_function_hash(const StringName &p_name);
	// The registered names in registration order.
	static Vector<StringName> get_utility_function_list();
	static int get_utility_function_count();

	// Adds one record; a duplicate name or a name list that does not match a fixed argument
	// count is reported and adds nothing. A leading "_" is dropped from the name.
	static void register_utility_function(const String &p_name, const UtilityFunctionRecord &p_record);
};
