#include "core/variant/variant_utility.h"

#include "core/object/object.h"
#include "core/templates/hash_map.h"
#include "core/templates/hashfuncs.h"
#include "core/variant/variant_utility_functions.h"

#include <utility>

namespace {

// How a parameter or result of a bound function travels in each calling form.
template <typename T>
struct UtilityArg;

#define UTILITY_ARG(m_type, m_variant_type)                                                      \
	template <>                                                                                  \
	struct UtilityArg<m_type> {                                                                  \
		static constexpr Variant::Type TYPE = m_variant_type;                                    \
		static m_type from_variant(const Variant &p_value) { return p_value.operator m_type(); } \
	};

typedef ::RID RIDType;
UTILITY_ARG(bool, Variant::BOOL)
UTILITY_ARG(int64_t, Variant::INT)
UTILITY_ARG(double, Variant::FLOAT)
UTILITY_ARG(String, Variant::STRING)
UTILITY_ARG(PackedByteArray, Variant::PACKED_BYTE_ARRAY)
UTILITY_ARG(PackedInt64Array, Variant::PACKED_INT64_ARRAY)
UTILITY_ARG(RIDType, Variant::RID)

#undef UTILITY_ARG

template <>
struct UtilityArg<Variant> {
	static constexpr Variant::Type TYPE = Variant::NIL;
	static const Variant &from_variant(const Variant &p_value) { return p_value; }
};

template <>
struct UtilityArg<Object *> {
	static constexpr Variant::Type TYPE = Variant::OBJECT;
};

template <typename T>
using Bare = std::remove_const_t<std::remove_reference_t<T>>;

// Wraps a function of typed parameters. The generic form checks the arguments from the last to
// the first, so the record names the lowest refused one. A refused call does not run: a function
// with effects (seed, printing) must not act on a value the caller never meant, and the result is
// left as it was.
template <auto F>
struct UtilityBind;

template <typename R, typename... P, R (*F)(P...)>
struct UtilityBind<F> {
	static constexpr int ARGC = sizeof...(P);

	static Variant::Type get_argument_type(int p_arg) {
		static const Variant::Type types[] = { UtilityArg<Bare<P>>::TYPE..., Variant::NIL };
		return p_arg >= 0 && p_arg < ARGC ? types[p_arg] : Variant::NIL;
	}
	static Variant::Type get_return_type() {
		if constexpr (std::is_void_v<R>) {
			return Variant::NIL;
		} else {
			return UtilityArg<R>::TYPE;
		}
	}

	template <size_t... I>
	static R invoke(const Variant **p_args, std::index_sequence<I...>) {
		(void)p_args;
		return F(UtilityArg<Bare<P>>::from_variant(*p_args[I])...);
	}
	template <size_t... I>
	static R invoke_ptr(const void **p_args, std::index_sequence<I...>) {
		(void)p_args;
		return F(*static_cast<const Bare<P> *>(p_args[I])...);
	}

	static void validated_call(Variant *r_ret, const Variant **p_args, int) {
		if constexpr (std::is_void_v<R>) {
			invoke(p_args, std::index_sequence_for<P...>());
			*r_ret = Variant();
		} else {
			*r_ret = Variant(invoke(p_args, std::index_sequence_for<P...>()));
		}
	}
	static void call(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
		r_error.error = Callable::CallError::CALL_OK;
		for (int i = ARGC - 1; i >= 0; i--) {
			const Variant::Type expected = get_argument_type(i);
			if (!Variant::can_convert_strict(p_args[i]->get_type(), expected)) {
				r_error.error = Callable::CallError::CALL_ERROR_INVALID_ARGUMENT;
				r_error.argument = i;
				r_error.expected = expected;
			}
		}
		if (r_error.error == Callable::CallError::CALL_OK) {
			validated_call(r_ret, p_args, p_argcount);
		}
	}
	static void ptrcall(void *r_ret, const void **p_args, int) {
		if constexpr (std::is_void_v<R>) {
			invoke_ptr(p_args, std::index_sequence_for<P...>());
		} else {
			*static_cast<R *>(r_ret) = invoke_ptr(p_args, std::index_sequence_for<P...>());
		}
	}

	static UtilityFunctionRecord make(UtilityFunctionCategory p_category) {
		UtilityFunctionRecord record;
		record.call = call;
		record.validated_call = validated_call;
		record.ptrcall = ptrcall;
		record.argcount = ARGC;
		record.get_argument_type = get_argument_type;
		record.has_return_type = !std::is_void_v<R>;
		record.return_type = get_return_type();
		record.category = p_category;
		return record;
	}
};

Variant::Type any_argument(int) {
	return Variant::NIL;
}

// Wraps a function that takes its arguments as values of any type and may refuse them itself.
template <Variant (*F)(const Variant **, Callable::CallError &), int ARGC>
struct UtilityBindChecked {
	static void call(Variant *r_ret, const Variant **p_args, int, Callable::CallError &r_error) {
		*r_ret = F(p_args, r_error);
	}
	static void validated_call(Variant *r_ret, const Variant **p_args, int p_argcount) {
		Callable::CallError error;
		call(r_ret, p_args, p_argcount, error);
	}
	static void ptrcall(void *r_ret, const void **p_args, int p_argcount) {
		Callable::CallError error;
		call(static_cast<Variant *>(r_ret), reinterpret_cast<const Variant **>(p_args), p_argcount, error);
	}
	static UtilityFunctionRecord make(UtilityFunctionCategory p_category) {
		UtilityFunctionRecord record;
		record.call = call;
		record.validated_call = validated_call;
		record.ptrcall = ptrcall;
		record.argcount = ARGC;
		record.get_argument_type = any_argument;
		record.has_return_type = true;
		record.return_type = Variant::NIL;
		record.category = p_category;
		return record;
	}
};

// Wraps a function of a variable number of values. P_RETURN is the result type (NIL for any
// value) when P_HAS_RETURN; the pointer form writes the result as that raw type.
template <void (*F)(Variant *, const Variant **, int, Callable::CallError &), int ARGC, bool P_HAS_RETURN, Variant::Type P_RETURN>
struct UtilityBindVararg {
	static void validated_call(Variant *r_ret, const Variant **p_args, int p_argcount) {
		Callable::CallError error;
		F(r_ret, p_args, p_argcount, error);
	}
	static void ptrcall(void *r_ret, const void **p_args, int p_argcount) {
		// Each argument pointer of this form points at a Variant.
		Variant ret;
		validated_call(&ret, reinterpret_cast<const Variant **>(p_args), p_argcount);
		if constexpr (P_HAS_RETURN && P_RETURN == Variant::STRING) {
			*static_cast<String *>(r_ret) = ret.operator String();
		} else if constexpr (P_HAS_RETURN) {
			*static_cast<Variant *>(r_ret) = ret;
		}
	}
	static UtilityFunctionRecord make(UtilityFunctionCategory p_category) {
		UtilityFunctionRecord record;
		record.call = F;
		record.validated_call = validated_call;
		record.ptrcall = ptrcall;
		record.is_vararg = true;
		record.argcount = ARGC;
		record.get_argument_type = any_argument;
		record.has_return_type = P_HAS_RETURN;
		record.return_type = P_RETURN;
		record.category = p_category;
		return record;
	}
};

struct UtilityRegistry {
	HashMap<StringName, UtilityFunctionRecord> table;
	Vector<StringName> names;
};

UtilityRegistry &registry() {
	static UtilityRegistry instance;
	return instance;
}

const UtilityFunctionRecord *find(const StringName &p_name) {
	return registry().table.value_pointer(p_name);
}

Vector<String> name_list(std::initializer_list<const char *> p_names) {
	Vector<String> names;
	for (const char *name : p_names) {
		names.push_back(name);
	}
	return names;
}

} // namespace

void VariantUtility::register_utility_function(const String &p_name, const UtilityFunctionRecord &p_record) {
	const String name = p_name.begins_with("_") ? p_name.substr(1) : p_name;
	const StringName sname = name;
	HashMap<StringName, UtilityFunctionRecord> &utility_function_table = registry().table;
	ERR_FAIL_COND(utility_function_table.has(sname));
	const UtilityFunctionRecord &bfi = p_record;
	const Vector<String> &argnames = p_record.argnames;
	if (!bfi.is_vararg) {
		ERR_FAIL_COND_MSG(argnames.size() != bfi.argcount, "wrong number of arguments binding utility function: " + name);
	}
	utility_function_table.insert(sname, p_record);
	registry().names.push_back(sname);
}

#define FUNC(m_name, m_category, ...)                                                                   \
	{                                                                                                   \
		UtilityFunctionRecord record = UtilityBind<&VariantUtilityFunctions::m_name>::make(m_category); \
		record.argnames = name_list({ __VA_ARGS__ });                                                   \
		register_utility_function(#m_name, record);                                                     \
	}
#define FUNC_CHECKED(m_name, m_category, m_argc, ...)                                                                  \
	{                                                                                                                  \
		UtilityFunctionRecord record = UtilityBindChecked<&VariantUtilityFunctions::m_name, m_argc>::make(m_category); \
		record.argnames = name_list({ __VA_ARGS__ });                                                                  \
		register_utility_function(#m_name, record);                                                                    \
	}
#define FUNC_VARARG(m_name, m_category, m_argc, m_has_return, m_return) \
	register_utility_function(#m_name, UtilityBindVararg<&VariantUtilityFunctions::m_name, m_argc, m_has_return, m_return>::make(m_category));

void VariantUtility::register_variant_utility_functions() {
	const UtilityFunctionCategory MATH = UTILITY_CATEGORY_MATH;
	const UtilityFunctionCategory RANDOM = UTILITY_CATEGORY_RANDOM;
	const UtilityFunctionCategory GENERAL = UTILITY_CATEGORY_GENERAL;

	FUNC(sin, MATH, "angle_rad");
	FUNC(cos, MATH, "angle_rad");
	FUNC(tan, MATH, "angle_rad");
	FUNC(sinh, MATH, "x");
	FUNC(cosh, MATH, "x");
	FUNC(tanh, MATH, "x");
	FUNC(asin, MATH, "x");
	FUNC(acos, MATH, "x");
	FUNC(atan, MATH, "x");
	FUNC(atan2, MATH, "y", "x");
	FUNC(sqrt, MATH, "x");
	FUNC(fmod, MATH, "x", "y");
	FUNC(fposmod, MATH, "x", "y");
	FUNC(posmod, MATH, "x", "y");
	FUNC(floor, MATH, "x");
	FUNC(ceil, MATH, "x");
	FUNC(round, MATH, "x");
	FUNC_CHECKED(abs, MATH, 1, "x");
	FUNC(absf, MATH, "x");
	FUNC(absi, MATH, "x");
	FUNC_CHECKED(sign, MATH, 1, "x");
	FUNC(signf, MATH, "x");
	FUNC(signi, MATH, "x");
	FUNC(pow, MATH, "base", "exp");
	FUNC(log, MATH, "x");
	FUNC(exp, MATH, "x");
	FUNC(is_nan, MATH, "x");
	FUNC(is_inf, MATH, "x");
	FUNC(is_equal_approx, MATH, "a", "b");
	FUNC(is_zero_approx, MATH, "x");
	FUNC(ease, MATH, "x", "curve");
	FUNC(step_decimals, MATH, "x");
	FUNC(snapped, MATH, "x", "step");
	FUNC(lerp, MATH, "from", "to", "weight");
	FUNC(cubic_interpolate, MATH, "from", "to", "pre", "post", "weight");
	FUNC(bezier_interpolate, MATH, "start", "control_1", "control_2", "end", "t");
	FUNC(lerp_angle, MATH, "from", "to", "weight");
	FUNC(inverse_lerp, MATH, "from", "to", "weight");
	FUNC(range_lerp, MATH, "value", "istart", "istop", "ostart", "ostop");
	FUNC(smoothstep, MATH, "from", "to", "x");
	FUNC(move_toward, MATH, "from", "to", "delta");
	FUNC(deg2rad, MATH, "deg");
	FUNC(rad2deg, MATH, "rad");
	FUNC(linear2db, MATH, "lin");
	FUNC(db2linear, MATH, "db");
	FUNC_CHECKED(wrap, MATH, 3, "value", "min", "max");
	FUNC(wrapi, MATH, "value", "min", "max");
	FUNC(wrapf, MATH, "value", "min", "max");
	FUNC_VARARG(max, MATH, 2, true, Variant::NIL);
	FUNC(maxi, MATH, "a", "b");
	FUNC(maxf, MATH, "a", "b");
	FUNC_VARARG(min, MATH, 2, true, Variant::NIL);
	FUNC(mini, MATH, "a", "b");
	FUNC(minf, MATH, "a", "b");
	FUNC_CHECKED(clamp, MATH, 3, "value", "min", "max");
	FUNC(clampi, MATH, "value", "min", "max");
	FUNC(clampf, MATH, "value", "min", "max");
	FUNC(nearest_po2, MATH, "value");
	FUNC(pingpong, MATH, "value", "length");

	FUNC(randomize, RANDOM);
	FUNC(randi, RANDOM);
	FUNC(randf, RANDOM);
	FUNC(randi_range, RANDOM, "from", "to");
	FUNC(randf_range, RANDOM, "from", "to");
	FUNC(randfn, RANDOM, "mean", "deviation");
	FUNC(seed, RANDOM, "base");
	FUNC(rand_from_seed, RANDOM, "seed");

	FUNC_CHECKED(weakref, GENERAL, 1, "obj");
	FUNC(_typeof, GENERAL, "variable");
	FUNC_VARARG(str, GENERAL, 1, true, Variant::STRING);
	FUNC(error_string, GENERAL, "error");
	FUNC_VARARG(print, GENERAL, 1, false, Variant::NIL);
	FUNC_VARARG(print_rich, GENERAL, 1, false, Variant::NIL);
	FUNC_VARARG(printerr, GENERAL, 1, false, Variant::NIL);
	FUNC_VARARG(printt, GENERAL, 1, false, Variant::NIL);
	FUNC_VARARG(prints, GENERAL, 1, false, Variant::NIL);
	FUNC_VARARG(printraw, GENERAL, 1, false, Variant::NIL);
	FUNC_VARARG(print_verbose, GENERAL, 1, false, Variant::NIL);
	FUNC_VARARG(push_error, GENERAL, 1, false, Variant::NIL);
	FUNC_VARARG(push_warning, GENERAL, 1, false, Variant::NIL);
	FUNC(var2str, GENERAL, "variable");
	FUNC(str2var, GENERAL, "string");
	FUNC(var2bytes, GENERAL, "variable");
	FUNC(bytes2var, GENERAL, "bytes");
	FUNC(var2bytes_with_objects, GENERAL, "variable");
	FUNC(bytes2var_with_objects, GENERAL, "bytes");
	FUNC(hash, GENERAL, "variable");
	FUNC(instance_from_id, GENERAL, "instance_id");
	FUNC(is_instance_id_valid, GENERAL, "id");
	FUNC(is_instance_valid, GENERAL, "instance");
	FUNC(rid_allocate_id, GENERAL);
	FUNC(rid_from_int64, GENERAL, "base");
}

#undef FUNC
#undef FUNC_CHECKED
#undef FUNC_VARARG

void VariantUtility::unregister_variant_utility_functions() {
	registry().table.clear();
	registry().names.clear();
}

bool VariantUtility::has_utility_function(const StringName &p_name) {
	return find(p_name) != nullptr;
}

void VariantUtility::call_utility_function(const StringName &p_name, Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	const UtilityFunctionRecord *bfi = find(p_name);
	if (!bfi) {
		r_error.error = Callable::CallError::CALL_ERROR_INVALID_METHOD;
		r_error.argument = 0;
		r_error.expected = 0;
		return;
	}
	if (!bfi->is_vararg && p_argcount != bfi->argcount) {
		r_error.error = p_argcount < bfi->argcount ? Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS : Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS;
		r_error.argument = 0;
		r_error.expected = bfi->argcount;
		return;
	}
	bfi->call(r_ret, p_args, p_argcount, r_error);
}

ValidatedUtilityFunction VariantUtility::get_validated_utility_function(const StringName &p_name) {
	const UtilityFunctionRecord *bfi = find(p_name);
	return bfi ? bfi->validated_call : nullptr;
}

PtrUtilityFunction VariantUtility::get_ptr_utility_function(const StringName &p_name) {
	const UtilityFunctionRecord *bfi = find(p_name);
	return bfi ? bfi->ptrcall : nullptr;
}

UtilityFunctionCategory VariantUtility::get_utility_function_category(const StringName &p_name) {
	const UtilityFunctionRecord *bfi = find(p_name);
	return bfi ? bfi->category : UTILITY_CATEGORY_MATH;
}

int VariantUtility::get_utility_function_argument_count(const StringName &p_name) {
	const UtilityFunctionRecord *bfi = find(p_name);
	return bfi ? bfi->argcount : 0;
}

Variant::Type VariantUtility::get_utility_function_argument_type(const StringName &p_name, int p_arg) {
	const UtilityFunctionRecord *bfi = find(p_name);
	return bfi ? bfi->get_argument_type(p_arg) : Variant::NIL;
}

String VariantUtility::get_utility_function_argument_name(const StringName &p_name, int p_arg) {
	const UtilityFunctionRecord *bfi = find(p_name);
	if (!bfi) {
		return String();
	}
	ERR_FAIL_INDEX_V(p_arg, bfi->argnames.size(), String());
	ERR_FAIL_COND_V(bfi->is_vararg, String());
	return bfi->argnames[p_arg];
}

bool VariantUtility::has_utility_function_return_value(const StringName &p_name) {
	const UtilityFunctionRecord *bfi = find(p_name);
	return bfi ? bfi->has_return_type : false;
}

Variant::Type VariantUtility::get_utility_function_return_type(const StringName &p_name) {
	const UtilityFunctionRecord *bfi = find(p_name);
	return bfi ? bfi->return_type : Variant::NIL;
}

bool VariantUtility::is_utility_function_vararg(const StringName &p_name) {
	const UtilityFunctionRecord *bfi = find(p_name);
	return bfi ? bfi->is_vararg : false;
}

uint32_t VariantUtility::get_utility_function_hash(const StringName &p_name) {
	const UtilityFunctionRecord *bfi = find(p_name);
	ERR_FAIL_COND_V(!bfi, 0);
	uint32_t hash = hash_murmur3_one_32(bfi->is_vararg, 0x7F07C65);
	hash = hash_murmur3_one_32(bfi->has_return_type, hash);
	if (bfi->has_return_type) {
		hash = hash_murmur3_one_32(bfi->return_type, hash);
	}
	hash = hash_murmur3_one_32(bfi->argcount, hash);
	for (int i = 0; i < bfi->argcount; i++) {
		hash = hash_murmur3_one_32(bfi->get_argument_type(i), hash);
	}
	return hash_fmix32(hash);
}

Vector<StringName> VariantUtility::get_utility_function_list() {
	return registry().names;
}

int VariantUtility::get_utility_function_count() {
	return registry().names.size();
}
