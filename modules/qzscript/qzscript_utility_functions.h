#pragma once

// The global functions only QZScript offers, called by bare name. The analyzer checks calls
// against each entry's signature and may evaluate a constant one at analysis time; the
// interpreter calls the function pointer directly. Filled once at start-up, then only read.

#include "core/object/property_info.h"
#include "core/templates/list.h"
#include "core/variant/callable.h"

class QZScriptUtilityFunctions {
public:
	typedef void (*FunctionPtr)(Variant *r_ret, const Variant **p_args, int p_arg_count, Callable::CallError &r_error);

	struct FunctionInfo {
		FunctionPtr function = nullptr;
		MethodInfo info;
		bool is_constant = false;
	};

	static void register_builtin_functions();
	static void _register_function(const String &p_name, const MethodInfo &p_info, FunctionPtr p_function, bool p_is_constant);

	static FunctionPtr get_function(const StringName &p_name);
	static bool has_function(const StringName &p_name);
	static MethodInfo get_function_info(const StringName &p_name);
	static bool is_function_constant(const StringName &p_name);
	static const List<StringName> &get_function_names();
};
