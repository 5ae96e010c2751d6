// The built-in method registry: per value type a table from method name to its record, and the
// list of names in registration order. Filled once at start-up, read-only afterwards, so
// lookups and calls from any thread take no lock.

#include "core/variant/variant_call_internal.h"

#include "core/object/object.h"
#include "core/templates/hashfuncs.h"
#include "core/templates/list.h"

BuiltinMethodTable *builtin_method_info = nullptr;

namespace {

List<StringName> *builtin_method_order = nullptr;

// Method tables start with 64 slots: most types have fewer methods, String grows once.
constexpr uint32_t METHOD_TABLE_SLOTS = 64;

// Before registration (or after clean-up) no type has methods.
_FORCE_INLINE_ const BuiltinMethodRecord *find_method(Variant::Type p_type, const StringName &p_method) {
	return likely(builtin_method_info) ? builtin_method_info[p_type].lookup_ptr(p_method) : nullptr;
}

} // namespace

void register_builtin_method(Variant::Type p_type, const StringName &p_name, const Vector<String> &p_argnames, const Vector<Variant> &p_def_args, const BuiltinMethodDescriptor &p_descriptor) {
	BuiltinMethodRecord imi;
	imi.call = p_descriptor.call;
	imi.validated_call = p_descriptor.validated_call;
	imi.ptrcall = p_descriptor.ptrcall;
	imi.default_arguments = p_def_args;
	imi.argument_names = p_argnames;
	imi.is_const = p_descriptor.is_const;
	imi.is_static = p_descriptor.is_static;
	imi.has_return_type = p_descriptor.has_return_type;
	imi.is_vararg = p_descriptor.is_vararg;
	imi.return_type = p_descriptor.return_type;
	imi.argument_count = p_descriptor.argument_count;
	imi.get_argument_type = p_descriptor.get_argument_type;
	ERR_FAIL_COND(!imi.is_vararg && imi.argument_count != imi.argument_names.size());
	builtin_method_info[p_type].insert(p_name, imi);
	builtin_method_order[p_type].push_back(p_name);
}

bool builtin_method_prepare_args(const Variant **p_args, int p_argcount, const Vector<Variant> &p_defvals, int p_param_count, Variant::Type (*p_get_argument_type)(int), const Variant **r_args, Callable::CallError &r_error) {
	// Unsigned, so a negative count is refused as too many rather than read as none.
	if (uint32_t(p_argcount) > uint32_t(p_param_count)) {
		r_error.error = Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS;
		r_error.argument = p_param_count;
		return false;
	}
	const int defaults = p_defvals.size();
	if (p_param_count - p_argcount > defaults) {
		r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS;
		r_error.argument = p_param_count;
		return false;
	}
	// The defaults stand for the last parameters, whatever the number supplied.
	const Variant *defs = p_defvals.ptr();
	for (int i = 0; i < p_param_count; i++) {
		r_args[i] = i < p_argcount ? p_args[i] : &defs[defaults - p_param_count + i];
	}
	r_error.error = Callable::CallError::CALL_OK;
	for (int i = p_param_count - 1; i >= 0; i--) {
		const Variant::Type expected = p_get_argument_type(i);
		const Variant::Type given = r_args[i]->get_type();
		if (given != expected && expected != Variant::NIL && !Variant::can_convert_strict(given, expected)) {
			r_error.error = Callable::CallError::CALL_ERROR_INVALID_ARGUMENT;
			r_error.argument = i;
			r_error.expected = expected;
		}
	}
	return r_error.error == Callable::CallError::CALL_OK;
}

void Variant::register_variant_methods() {
	create_builtin_constant_tables();
	builtin_method_info = memnew_arr(BuiltinMethodTable, VARIANT_MAX);
	builtin_method_order = memnew_arr(List<StringName>, VARIANT_MAX);

	// Type order: String and StringName, the vectors to Color, RID to Signal, the transforms,
	// Dictionary and Array, the packed arrays.
	register_string_methods();
	register_vector_methods();
	register_misc_methods();
	register_transform_methods();
	register_container_methods();
	register_packed_methods();

	register_builtin_constants();
}

void Variant::unregister_variant_methods() {
	memdelete_arr(builtin_method_order);
	builtin_method_order = nullptr;
	memdelete_arr(builtin_method_info);
	builtin_method_info = nullptr;
	free_builtin_constant_tables();
}

// Calling by name.

void Variant::callp(const StringName &p_method, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error) {
	if (type == OBJECT) {
		// Only the id is trusted for an object the value does not keep alive.
		Object *object = get_validated_object();
		if (!object) {
			r_error.error = Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL;
			return;
		}
		r_ret = object->callp(p_method, p_args, p_argcount, r_error);
		return;
	}
	r_error.error = Callable::CallError::CALL_OK;
	const BuiltinMethodRecord *method = find_method(type, p_method);
	if (!method) {
		r_error.error = Callable::CallError::CALL_ERROR_INVALID_METHOD;
		return;
	}
	method->call(this, p_args, p_argcount, r_ret, method->default_arguments, r_error);
}

void Variant::call_const(const StringName &p_method, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error) {
	if (type == OBJECT) {
		Object *object = get_validated_object();
		if (!object) {
			r_error.error = Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL;
			return;
		}
		r_ret = object->callp_const(p_method, p_args, p_argcount, r_error);
		return;
	}
	r_error.error = Callable::CallError::CALL_OK;
	const BuiltinMethodRecord *method = find_method(type, p_method);
	if (!method) {
		r_error.error = Callable::CallError::CALL_ERROR_INVALID_METHOD;
		return;
	}
	if (!method->is_const) {
		r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_CONST;
		return;
	}
	method->call(this, p_args, p_argcount, r_ret, method->default_arguments, r_error);
}

void Variant::call_static(Type p_type, const StringName &p_method, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error) {
	// A type from outside the table names no method; it must not index past the table.
	r_error.error = Callable::CallError::CALL_ERROR_INVALID_METHOD;
	ERR_FAIL_INDEX(p_type, Variant::VARIANT_MAX);
	r_error.error = Callable::CallError::CALL_OK;
	const BuiltinMethodRecord *method = find_method(p_type, p_method);
	if (!method) {
		r_error.error = Callable::CallError::CALL_ERROR_INVALID_METHOD;
		return;
	}
	if (!method->is_static) {
		r_error.error = Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL;
		return;
	}
	method->call(nullptr, p_args, p_argcount, r_ret, method->default_arguments, r_error);
}

bool Variant::has_method(const StringName &p_method) const {
	if (type == OBJECT) {
		Object *object = get_validated_object();
		return object && object->has_method(p_method);
	}
	return find_method(type, p_method) != nullptr;
}

void Variant::get_method_list(List<MethodInfo> *p_list) const {
	if (type == OBJECT) {
		Object *object = get_validated_object();
		if (object) {
			object->get_method_list(p_list);
		}
		return;
	}
	if (!builtin_method_order) {
		return;
	}
	for (const StringName &name : builtin_method_order[type]) {
		const BuiltinMethodRecord *method = find_method(type, name);
		ERR_CONTINUE(!method);

		MethodInfo mi;
		mi.name = name;
		mi.flags = METHOD_FLAG_NORMAL;
		if (method->is_const) {
			mi.flags |= METHOD_FLAG_CONST;
		}
		if (method->is_vararg) {
			mi.flags |= METHOD_FLAG_VARARG;
		}
		if (method->is_static) {
			mi.flags |= METHOD_FLAG_STATIC;
		}
		mi.return_val.usage = PROPERTY_USAGE_DEFAULT;
		if (method->has_return_type) {
			mi.return_val.type = method->return_type;
			if (method->return_type == NIL) {
				mi.return_val.usage |= PROPERTY_USAGE_NIL_IS_VARIANT;
			}
		}
		for (int i = 0; i < method->argument_count; i++) {
			PropertyInfo arg;
			arg.name = i < method->argument_names.size() ? method->argument_names[i] : String();
			arg.type = method->get_argument_type(i);
			arg.usage = PROPERTY_USAGE_DEFAULT;
			if (arg.type == NIL) {
				arg.usage |= PROPERTY_USAGE_NIL_IS_VARIANT;
			}
			mi.arguments.push_back(arg);
		}
		mi.default_arguments = method->default_arguments;
		p_list->push_back(mi);
	}
}

// Signature queries.

Variant::ValidatedBuiltInMethod Variant::get_validated_builtin_method(Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	const BuiltinMethodRecord *method = find_method(p_type, p_method);
	ERR_FAIL_COND_V(!method, nullptr);
	return method->validated_call;
}

Variant::PTRBuiltInMethod Variant::get_ptr_builtin_method(Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	const BuiltinMethodRecord *method = find_method(p_type, p_method);
	ERR_FAIL_COND_V(!method, nullptr);
	return method->ptrcall;
}

int Variant::get_builtin_method_argument_count(Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, 0);
	const BuiltinMethodRecord *method = find_method(p_type, p_method);
	ERR_FAIL_COND_V(!method, 0);
	return method->argument_count;
}

Variant::Type Variant::get_builtin_method_argument_type(Type p_type, const StringName &p_method, int p_argument) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, Variant::NIL);
	const BuiltinMethodRecord *method = find_method(p_type, p_method);
	ERR_FAIL_COND_V(!method, Variant::NIL);
	ERR_FAIL_INDEX_V(p_argument, method->argument_count, Variant::NIL);
	return method->get_argument_type(p_argument);
}

String Variant::get_builtin_method_argument_name(Type p_type, const StringName &p_method, int p_argument) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, String());
	const BuiltinMethodRecord *method = find_method(p_type, p_method);
	ERR_FAIL_COND_V(!method, String());
	ERR_FAIL_INDEX_V(p_argument, method->argument_count, String());
	// A vararg method's names are not checked at registration: a missing one reads as empty.
	return p_argument < method->argument_names.size() ? method->argument_names[p_argument] : String();
}

Vector<Variant> Variant::get_builtin_method_default_arguments(Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, Vector<Variant>());
	const BuiltinMethodRecord *method = find_method(p_type, p_method);
	ERR_FAIL_COND_V(!method, Vector<Variant>());
	return method->default_arguments;
}

bool Variant::has_builtin_method_return_value(Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	const BuiltinMethodRecord *method = find_method(p_type, p_method);
	ERR_FAIL_COND_V(!method, false);
	return method->has_return_type;
}

Variant::Type Variant::get_builtin_method_return_type(Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, Variant::NIL);
	const BuiltinMethodRecord *method = find_method(p_type, p_method);
	ERR_FAIL_COND_V(!method, Variant::NIL);
	return method->return_type;
}

bool Variant::is_builtin_method_const(Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	const BuiltinMethodRecord *method = find_method(p_type, p_method);
	ERR_FAIL_COND_V(!method, false);
	return method->is_const;
}

bool Variant::is_builtin_method_static(Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	const BuiltinMethodRecord *method = find_method(p_type, p_method);
	ERR_FAIL_COND_V(!method, false);
	return method->is_static;
}

bool Variant::is_builtin_method_vararg(Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, false);
	const BuiltinMethodRecord *method = find_method(p_type, p_method);
	ERR_FAIL_COND_V(!method, false);
	return method->is_vararg;
}

uint32_t Variant::get_builtin_method_hash(Type p_type, const StringName &p_method) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, 0);
	const BuiltinMethodRecord *method = find_method(p_type, p_method);
	ERR_FAIL_COND_V(!method, 0);
	// The flags enter as const, static, vararg, result: the order native extensions hash them in.
	uint32_t hash = hash_murmur3_one_32(method->is_const);
	hash = hash_murmur3_one_32(method->is_static, hash);
	hash = hash_murmur3_one_32(method->is_vararg, hash);
	hash = hash_murmur3_one_32(method->has_return_type, hash);
	if (method->has_return_type) {
		hash = hash_murmur3_one_32(method->return_type, hash);
	}
	hash = hash_murmur3_one_32(method->argument_count, hash);
	for (int i = 0; i < method->argument_count; i++) {
		hash = hash_murmur3_one_32(method->get_argument_type(i), hash);
	}
	return hash_fmix32(hash);
}
