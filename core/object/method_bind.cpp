#include "core/object/method_bind.h"

// Plain counter: binds are made during class registration on the main thread.
static int last_method_id = 0;

MethodBind::MethodBind() {
	method_id = last_method_id++;
}

MethodBind::~MethodBind() {
	if (argument_types) {
		memdelete_arr(argument_types);
	}
}

void MethodBind::build_argument_types(int p_count) {
	if (argument_types) {
		memdelete_arr(argument_types);
	}
	argument_count = p_count;
	argument_types = memnew_arr(Variant::Type, p_count + 1);
	argument_types[0] = compute_argument_type(-1);
	for (int i = 0; i < p_count; i++) {
		argument_types[i + 1] = compute_argument_type(i);
	}
}

Variant::Type MethodBind::get_argument_type(int p_argument) const {
	ERR_FAIL_COND_V(p_argument < -1 || p_argument >= argument_count, Variant::NIL);
	return argument_types[p_argument + 1];
}

PropertyInfo MethodBind::get_argument_info(int p_argument) const {
	ERR_FAIL_INDEX_V(p_argument, get_argument_count(), PropertyInfo());
	PropertyInfo info = compute_argument_info(p_argument);
	if (p_argument < argument_names.size()) {
		info.name = argument_names[p_argument];
	} else {
		info.name = "arg" + itos(p_argument);
	}
	return info;
}

bool MethodBind::has_default_for(int p_argument) const {
	int k = p_argument - (argument_count - default_arguments.size());
	return k >= 0 && k < default_arguments.size();
}

Variant MethodBind::default_for(int p_argument) const {
	int k = p_argument - (argument_count - default_arguments.size());
	if (k < 0 || k >= default_arguments.size()) {
		return Variant();
	}
	return default_arguments[k];
}

uint32_t MethodBind::get_method_flags() const {
	uint32_t flags = hint_flags;
	if (_const) {
		flags |= METHOD_FLAG_CONST;
	}
	if (is_vararg()) {
		flags |= METHOD_FLAG_VARARG;
	}
	if (_static) {
		flags |= METHOD_FLAG_STATIC;
	}
	return flags;
}

void MethodBind::set_default_arguments(const Vector<Variant> &p_defaults) {
	default_arguments = p_defaults;
	default_argument_count = default_arguments.size();
}

// An argument is accepted when its type is the parameter's, or converts strictly to it. A nil
// value stands for "no object" and so is accepted for object parameters only.
static _FORCE_INLINE_ bool _argument_accepted(Variant::Type p_from, Variant::Type p_to) {
	if (p_from == p_to || p_to == Variant::NIL) {
		return true;
	}
	if (p_from == Variant::NIL) {
		return p_to == Variant::OBJECT;
	}
	return Variant::can_convert_strict(p_from, p_to);
}

bool MethodBind::_prepare_call(Object *p_object, const Variant **p_arguments, int p_count, const Variant **r_arguments, Callable::CallError &r_error) const {
	if (unlikely(!_static && !p_object)) {
		r_error.error = Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL;
		return false;
	}
	// A negative count is as wrong as a large one: compared unsigned, both are too many.
	if (unlikely(uint32_t(p_count) > uint32_t(argument_count))) {
		r_error.error = Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS;
		r_error.argument = argument_count;
		return false;
	}
	int defaults = default_arguments.size();
	if (unlikely(argument_count - p_count > defaults)) {
		r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS;
		r_error.argument = argument_count;
		return false;
	}
	const Variant *default_values = default_arguments.ptr();
	for (int i = 0; i < argument_count; i++) {
		r_arguments[i] = i < p_count ? p_arguments[i] : &default_values[i - argument_count + defaults];
	}
	r_error.error = Callable::CallError::CALL_OK;
	for (int i = 0; i < argument_count; i++) {
		Variant::Type expected = argument_types[i + 1];
		if (unlikely(!_argument_accepted(r_arguments[i]->get_type(), expected))) {
			r_error.error = Callable::CallError::CALL_ERROR_INVALID_ARGUMENT;
			r_error.argument = i;
			r_error.expected = expected;
			return false;
		}
	}
	return true;
}

MethodDefinition make_method_arg_names(const char *p_name, const char *const *p_args, int p_count) {
	MethodDefinition definition(p_name);
	for (int i = 0; i < p_count; i++) {
		definition.arguments.push_back(StringName(p_args[i]));
	}
	return definition;
}

MethodBindVarArgBase::MethodBindVarArgBase(const MethodInfo &p_info, bool p_returns, bool p_return_nil_is_variant)
	: method_info(p_info) {
	_set_returns(p_returns);
	if (p_return_nil_is_variant) {
		method_info.return_val.usage |= PROPERTY_USAGE_NIL_IS_VARIANT;
	}
	Vector<StringName> names;
	for (const PropertyInfo &argument : method_info.arguments) {
		names.push_back(StringName(argument.name));
	}
	argument_names = names;
	build_argument_types(method_info.arguments.size());
}

Variant::Type MethodBindVarArgBase::compute_argument_type(int p_argument) const {
	if (p_argument < 0 || p_argument >= method_info.arguments.size()) {
		return method_info.return_val.type;
	}
	int i = 0;
	for (const PropertyInfo &argument : method_info.arguments) {
		if (i++ == p_argument) {
			return argument.type;
		}
	}
	return Variant::NIL;
}

PropertyInfo MethodBindVarArgBase::compute_argument_info(int p_argument) const {
	if (p_argument < 0 || p_argument >= method_info.arguments.size()) {
		return method_info.return_val;
	}
	int i = 0;
	for (const PropertyInfo &argument : method_info.arguments) {
		if (i++ == p_argument) {
			return argument;
		}
	}
	return PropertyInfo();
}

void MethodBindVarArgBase::ptrcall(Object *p_object, const void **p_arguments, void *r_result) const {
	ERR_FAIL();
}
