#pragma once

// Binding helpers for the built-in methods of the value types. A method file registers its
// type's methods as a table of binds, each naming the value type, the C++ function, the method
// name, the parameter names and the default values of the last parameters:
//
//   // A const member function: flags, parameter and result types come from its signature.
//   bind_method<String, &String::length>("length");
//   // A non-const member function (not const for scripts either), with a default.
//   bind_method<Signal, &Signal::connect>("connect", sarray("callable", "flags"), varray(0));
//   // An overloaded member is picked by casting the member pointer.
//   bind_method<String, static_cast<int (String::*)(const String &, int) const>(&String::find)>(
//           "find", sarray("what", "from"), varray(0));
//   // A free function taking the value first: `const T *` makes a const method, `T *` a
//   // non-const one; the remaining parameters are the script's.
//   static String string_substr(const String *p_self, int64_t p_from, int64_t p_len) { ... }
//   bind_function<String, string_substr>("substr", sarray("from", "len"), varray(-1));
//   // A static function of the type (no value; registered as static and not const).
//   bind_static<String, String::num>("num", sarray("number", "decimals"), varray(-1));
//   // A vararg method: (self, arguments, count, call error) -> result; `void` for no result,
//   // `Variant` for any value. Declared leading parameters are listed as types after the
//   // function, with one name each; the function checks them itself.
//   static Variant callable_call(const Callable *p_self, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
//   bind_vararg<Callable, callable_call>("call");
//   bind_vararg<Callable, callable_rpc_id, Variant::INT>("rpc_id", sarray("peer_id"));
//
// A parameter declared `const Variant &` accepts any value (type NIL). Integer parameters of any
// width and enumerations declared with VARIANT_ENUM_CAST are ints, float and double are floats.
// The generic call checks count and types and does not run a method whose arguments fail; the
// validated and pointer calls check nothing.

#include "core/templates/probing_hash_map.h"
#include "core/variant/binder_common.h"
#include "core/variant/variant_internal.h"

#include <utility>

typedef void (*BuiltinMethodCall)(Variant *p_base, const Variant **p_args, int p_argcount, Variant &r_ret, const Vector<Variant> &p_defvals, Callable::CallError &r_error);

// What a bind knows about its method; register_builtin_method copies it into the record.
struct BuiltinMethodDescriptor {
	BuiltinMethodCall call = nullptr;
	Variant::ValidatedBuiltInMethod validated_call = nullptr;
	Variant::PTRBuiltInMethod ptrcall = nullptr;
	bool is_const = false;
	bool is_static = false;
	bool has_return_type = false;
	bool is_vararg = false;
	Variant::Type return_type = Variant::NIL;
	int argument_count = 0;
	Variant::Type (*get_argument_type)(int p_arg) = nullptr;
};

struct BuiltinMethodRecord {
	BuiltinMethodCall call = nullptr;
	Variant::ValidatedBuiltInMethod validated_call = nullptr;
	Variant::PTRBuiltInMethod ptrcall = nullptr;
	Vector<Variant> default_arguments;
	Vector<String> argument_names;
	bool is_const = false;
	bool is_static = false;
	bool has_return_type = false;
	bool is_vararg = false;
	Variant::Type return_type = Variant::NIL;
	int argument_count = 0;
	Variant::Type (*get_argument_type)(int p_arg) = nullptr;
};

typedef ProbingHashMap<StringName, BuiltinMethodRecord> BuiltinMethodTable;

// One table per value type, created by Variant::register_variant_methods.
extern BuiltinMethodTable *builtin_method_info;

// The steps of registration after the duplicate check: fills the record, refuses a non-vararg
// method whose names do not match its parameter count, inserts it and appends it to the order.
void register_builtin_method(Variant::Type p_type, const StringName &p_name, const Vector<String> &p_argnames, const Vector<Variant> &p_def_args, const BuiltinMethodDescriptor &p_descriptor);

// Registers bind T (one of the binds below) under p_name; a second method of the same name for
// the type is reported and dropped.
template <typename T>
void register_builtin_method(const char *p_name, const Vector<String> &p_argnames, const Vector<Variant> &p_def_args) {
	StringName name = StringName(p_name);
	ERR_FAIL_COND(builtin_method_info[T::get_base_type()].has(name));
	register_builtin_method(T::get_base_type(), name, p_argnames, p_def_args, T::descriptor());
}

// Argument lists for the binds.
template <typename... A>
Vector<String> sarray(A... p_names) {
	return Vector<String>{ String(p_names)... };
}
template <typename... A>
Vector<Variant> varray(const A &...p_values) {
	return Vector<Variant>{ Variant(p_values)... };
}

// Picks the arguments of a generic call: the supplied ones, then the defaults for the missing
// last ones. Sets the call error and returns false when the call must not run (count out of
// range or an argument that does not convert strictly to its parameter's type).
bool builtin_method_prepare_args(const Variant **p_args, int p_argcount, const Vector<Variant> &p_defvals, int p_param_count, Variant::Type (*p_get_argument_type)(int), const Variant **r_args, Callable::CallError &r_error);

namespace BuiltinBind {

template <typename T>
using Bare = std::remove_cv_t<std::remove_reference_t<T>>;

template <typename T>
constexpr bool is_int_like = (std::is_integral<T>::value && !std::is_same<T, bool>::value) || std::is_enum<T>::value;

template <typename T>
constexpr Variant::Type type_of() {
	return GetTypeInfo<Bare<T>>::VARIANT_TYPE;
}

// A parameter read straight from the payload of a value known to hold its type.
template <typename T>
_FORCE_INLINE_ decltype(auto) validated_arg(const Variant *p_arg) {
	if constexpr (std::is_same<T, Variant>::value) {
		return *p_arg;
	} else if constexpr (std::is_same<T, bool>::value) {
		return variant_payload<bool>(*p_arg);
	} else if constexpr (is_int_like<T>) {
		return T(variant_payload<int64_t>(*p_arg));
	} else if constexpr (std::is_floating_point<T>::value) {
		return T(variant_payload<double>(*p_arg));
	} else if constexpr (std::is_pointer<T>::value) {
		return VariantCaster<T>::cast(*p_arg);
	} else {
		return variant_payload<T>(*p_arg);
	}
}

// A native result as a value.
template <typename R>
_FORCE_INLINE_ Variant wrap(const R &p_value) {
	if constexpr (std::is_same<R, bool>::value) {
		return Variant(p_value);
	} else if constexpr (is_int_like<R>) {
		return Variant(int64_t(p_value));
	} else if constexpr (std::is_floating_point<R>::value) {
		return Variant(double(p_value));
	} else {
		return VariantWrapper<R>::wrap(p_value);
	}
}

// Writes a result into a value that should already hold the result type: in place when it does
// (the script compiler prepares it so), by assignment otherwise. Packed arrays and objects are
// always assigned, since their payloads may be shared with other values.
template <typename R>
_FORCE_INLINE_ void validated_ret(Variant *r_ret, const R &p_value) {
	constexpr Variant::Type type = type_of<R>();
	if constexpr (std::is_same<R, Variant>::value) {
		*r_ret = p_value;
	} else if constexpr (type == Variant::OBJECT || type >= Variant::PACKED_BYTE_ARRAY) {
		*r_ret = wrap(p_value);
	} else {
		typedef std::conditional_t<std::is_same<R, bool>::value, bool, std::conditional_t<is_int_like<R>, int64_t, std::conditional_t<std::is_floating_point<R>::value, double, R>>> Stored;
		if (r_ret->get_type() == type) {
			*VariantAccess<Stored>::get(r_ret) = Stored(p_value);
		} else {
			*r_ret = wrap(p_value);
		}
	}
}

template <typename R>
_FORCE_INLINE_ void ptr_ret(void *r_ret, const R &p_value) {
	PtrToArg<R>::encode(p_value, r_ret);
}

// The part every bind shares: parameter types and the descriptor.
template <typename B, typename R, bool CONST, bool STATIC, typename... P>
struct Signature {
	static constexpr int ARGC = sizeof...(P);
	typedef Bare<R> Ret;

	static Variant::Type get_argument_type(int p_arg) {
		static constexpr Variant::Type types[] = { type_of<P>()..., Variant::NIL };
		return p_arg >= 0 && p_arg < ARGC ? types[p_arg] : Variant::NIL;
	}

	static BuiltinMethodDescriptor make(BuiltinMethodCall p_call, Variant::ValidatedBuiltInMethod p_validated, Variant::PTRBuiltInMethod p_ptr) {
		BuiltinMethodDescriptor d;
		d.call = p_call;
		d.validated_call = p_validated;
		d.ptrcall = p_ptr;
		d.is_const = CONST;
		d.is_static = STATIC;
		d.has_return_type = !std::is_void<R>::value;
		if constexpr (!std::is_void<R>::value) {
			d.return_type = type_of<R>();
		}
		d.argument_count = ARGC;
		d.get_argument_type = get_argument_type;
		return d;
	}

	// Runs p_invoke with the arguments picked by the generic call; nothing runs on a failed check.
	template <typename F>
	static _FORCE_INLINE_ void generic(const Variant **p_args, int p_argcount, Variant &r_ret, const Vector<Variant> &p_defvals, Callable::CallError &r_error, F p_invoke) {
		const Variant *args[ARGC + 1];
		if (!builtin_method_prepare_args(p_args, p_argcount, p_defvals, ARGC, get_argument_type, args, r_error)) {
			return;
		}
		if constexpr (std::is_void<R>::value) {
			p_invoke(static_cast<const Variant **>(args));
		} else {
			r_ret = wrap<Ret>(p_invoke(static_cast<const Variant **>(args)));
		}
	}

	template <typename F>
	static _FORCE_INLINE_ void validated(const Variant **p_args, Variant *r_ret, F p_invoke) {
		if constexpr (std::is_void<R>::value) {
			p_invoke(p_args);
		} else {
			validated_ret<Ret>(r_ret, p_invoke(p_args));
		}
	}

	template <typename F>
	static _FORCE_INLINE_ void ptr(const void **p_args, void *r_ret, F p_invoke) {
		if constexpr (std::is_void<R>::value) {
			p_invoke(p_args);
		} else {
			ptr_ret<Ret>(r_ret, p_invoke(p_args));
		}
	}
};

template <typename B, auto M, typename Sig>
struct Member;

// Member functions, const or not. B is the value type, which may derive from the class of M.
template <typename B, auto M, typename R, typename C, typename... P>
struct Member<B, M, R (C::*)(P...) const> {
	typedef Signature<B, R, true, false, P...> S;
	template <size_t... I>
	static R invoke(const B *p_self, const Variant **p_args, std::index_sequence<I...>) {
		(void)p_args;
		return (p_self->*M)(VariantCaster<Bare<P>>::cast(*p_args[I])...);
	}
	template <size_t... I>
	static R invoke_validated(const B *p_self, const Variant **p_args, std::index_sequence<I...>) {
		(void)p_args;
		return (p_self->*M)(validated_arg<Bare<P>>(p_args[I])...);
	}
	template <size_t... I>
	static R invoke_ptr(const B *p_self, const void **p_args, std::index_sequence<I...>) {
		(void)p_args;
		return (p_self->*M)(PtrToArg<Bare<P>>::convert(p_args[I])...);
	}
	static B *self(Variant *p_base) { return VariantAccess<B>::get(p_base); }
	static void call(Variant *p_base, const Variant **p_args, int p_argcount, Variant &r_ret, const Vector<Variant> &p_defvals, Callable::CallError &r_error) {
		S::generic(p_args, p_argcount, r_ret, p_defvals, r_error, [p_base](const Variant **a) { return invoke(self(p_base), a, std::index_sequence_for<P...>()); });
	}
	static void validated_call(Variant *p_base, const Variant **p_args, int, Variant *r_ret) {
		S::validated(p_args, r_ret, [p_base](const Variant **a) { return invoke_validated(self(p_base), a, std::index_sequence_for<P...>()); });
	}
	static void ptrcall(void *p_base, const void **p_args, void *r_ret, int) {
		S::ptr(p_args, r_ret, [p_base](const void **a) { return invoke_ptr(static_cast<const B *>(p_base), a, std::index_sequence_for<P...>()); });
	}
};

template <typename B, auto M, typename R, typename C, typename... P>
struct Member<B, M, R (C::*)(P...)> {
	typedef Signature<B, R, false, false, P...> S;
	template <size_t... I>
	static R invoke(B *p_self, const Variant **p_args, std::index_sequence<I...>) {
		(void)p_args;
		return (p_self->*M)(VariantCaster<Bare<P>>::cast(*p_args[I])...);
	}
	template <size_t... I>
	static R invoke_validated(B *p_self, const Variant **p_args, std::index_sequence<I...>) {
		(void)p_args;
		return (p_self->*M)(validated_arg<Bare<P>>(p_args[I])...);
	}
	template <size_t... I>
	static R invoke_ptr(B *p_self, const void **p_args, std::index_sequence<I...>) {
		(void)p_args;
		return (p_self->*M)(PtrToArg<Bare<P>>::convert(p_args[I])...);
	}
	static B *self(Variant *p_base) { return VariantAccess<B>::get(p_base); }
	static void call(Variant *p_base, const Variant **p_args, int p_argcount, Variant &r_ret, const Vector<Variant> &p_defvals, Callable::CallError &r_error) {
		S::generic(p_args, p_argcount, r_ret, p_defvals, r_error, [p_base](const Variant **a) { return invoke(self(p_base), a, std::index_sequence_for<P...>()); });
	}
	static void validated_call(Variant *p_base, const Variant **p_args, int, Variant *r_ret) {
		S::validated(p_args, r_ret, [p_base](const Variant **a) { return invoke_validated(self(p_base), a, std::index_sequence_for<P...>()); });
	}
	static void ptrcall(void *p_base, const void **p_args, void *r_ret, int) {
		S::ptr(p_args, r_ret, [p_base](const void **a) { return invoke_ptr(static_cast<B *>(p_base), a, std::index_sequence_for<P...>()); });
	}
};

// Free functions taking the value first (`const B *` for a const method, `B *` otherwise), and
// static functions of the type (no value at all).
template <typename B, auto F, typename Sig>
struct Function;

template <typename B, auto F, typename R, typename Self, typename... P>
struct Function<B, F, R (*)(Self *, P...)> {
	static_assert(std::is_same<std::remove_const_t<Self>, B>::value, "the first parameter is the value the method is called on");
	typedef Signature<B, R, std::is_const<Self>::value, false, P...> S;
	template <size_t... I>
	static R invoke(Self *p_self, const Variant **p_args, std::index_sequence<I...>) {
		(void)p_args;
		return F(p_self, VariantCaster<Bare<P>>::cast(*p_args[I])...);
	}
	template <size_t... I>
	static R invoke_validated(Self *p_self, const Variant **p_args, std::index_sequence<I...>) {
		(void)p_args;
		return F(p_self, validated_arg<Bare<P>>(p_args[I])...);
	}
	template <size_t... I>
	static R invoke_ptr(Self *p_self, const void **p_args, std::index_sequence<I...>) {
		(void)p_args;
		return F(p_self, PtrToArg<Bare<P>>::convert(p_args[I])...);
	}
	static B *self(Variant *p_base) { return VariantAccess<B>::get(p_base); }
	static void call(Variant *p_base, const Variant **p_args, int p_argcount, Variant &r_ret, const Vector<Variant> &p_defvals, Callable::CallError &r_error) {
		S::generic(p_args, p_argcount, r_ret, p_defvals, r_error, [p_base](const Variant **a) { return invoke(self(p_base), a, std::index_sequence_for<P...>()); });
	}
	static void validated_call(Variant *p_base, const Variant **p_args, int, Variant *r_ret) {
		S::validated(p_args, r_ret, [p_base](const Variant **a) { return invoke_validated(self(p_base), a, std::index_sequence_for<P...>()); });
	}
	static void ptrcall(void *p_base, const void **p_args, void *r_ret, int) {
		S::ptr(p_args, r_ret, [p_base](const void **a) { return invoke_ptr(static_cast<B *>(p_base), a, std::index_sequence_for<P...>()); });
	}
};

template <typename B, auto F, typename Sig>
struct Static;

template <typename B, auto F, typename R, typename... P>
struct Static<B, F, R (*)(P...)> {
	typedef Signature<B, R, false, true, P...> S;
	template <size_t... I>
	static R invoke(const Variant **p_args, std::index_sequence<I...>) {
		(void)p_args;
		return F(VariantCaster<Bare<P>>::cast(*p_args[I])...);
	}
	template <size_t... I>
	static R invoke_validated(const Variant **p_args, std::index_sequence<I...>) {
		(void)p_args;
		return F(validated_arg<Bare<P>>(p_args[I])...);
	}
	template <size_t... I>
	static R invoke_ptr(const void **p_args, std::index_sequence<I...>) {
		(void)p_args;
		return F(PtrToArg<Bare<P>>::convert(p_args[I])...);
	}
	static void call(Variant *, const Variant **p_args, int p_argcount, Variant &r_ret, const Vector<Variant> &p_defvals, Callable::CallError &r_error) {
		S::generic(p_args, p_argcount, r_ret, p_defvals, r_error, [](const Variant **a) { return invoke(a, std::index_sequence_for<P...>()); });
	}
	static void validated_call(Variant *, const Variant **p_args, int, Variant *r_ret) {
		S::validated(p_args, r_ret, [](const Variant **a) { return invoke_validated(a, std::index_sequence_for<P...>()); });
	}
	static void ptrcall(void *, const void **p_args, void *r_ret, int) {
		S::ptr(p_args, r_ret, [](const void **a) { return invoke_ptr(a, std::index_sequence_for<P...>()); });
	}
};

// Vararg functions: (self, arguments, count, call error) -> result. The generic form hands the
// caller's arguments on unchecked; the validated form drops the call error.
template <typename B, auto F, typename Sig, Variant::Type... LEADING>
struct Vararg;

template <typename B, auto F, typename R, typename Self, Variant::Type... LEADING>
struct Vararg<B, F, R (*)(Self *, const Variant **, int, Callable::CallError &), LEADING...> {
	static_assert(std::is_same<std::remove_const_t<Self>, B>::value, "the first parameter is the value the method is called on");
	typedef Bare<R> Ret;

	static Variant::Type get_argument_type(int p_arg) {
		static constexpr Variant::Type types[] = { LEADING..., Variant::NIL };
		return p_arg >= 0 && p_arg < int(sizeof...(LEADING)) ? types[p_arg] : Variant::NIL;
	}
	static void call(Variant *p_base, const Variant **p_args, int p_argcount, Variant &r_ret, const Vector<Variant> &, Callable::CallError &r_error) {
		if constexpr (std::is_void<R>::value) {
			F(VariantAccess<B>::get(p_base), p_args, p_argcount, r_error);
		} else {
			r_ret = wrap<Ret>(F(VariantAccess<B>::get(p_base), p_args, p_argcount, r_error));
		}
	}
	static void validated_call(Variant *p_base, const Variant **p_args, int p_argcount, Variant *r_ret) {
		Callable::CallError ignored;
		if constexpr (std::is_void<R>::value) {
			F(VariantAccess<B>::get(p_base), p_args, p_argcount, ignored);
		} else {
			validated_ret<Ret>(r_ret, F(VariantAccess<B>::get(p_base), p_args, p_argcount, ignored));
		}
	}
	static BuiltinMethodDescriptor make() {
		BuiltinMethodDescriptor d;
		d.call = call;
		d.validated_call = validated_call;
		d.is_const = std::is_const<Self>::value;
		d.has_return_type = !std::is_void<R>::value;
		if constexpr (!std::is_void<R>::value) {
			d.return_type = type_of<R>();
		}
		d.is_vararg = true;
		d.argument_count = int(sizeof...(LEADING));
		d.get_argument_type = get_argument_type;
		return d;
	}
};

// The shape register_builtin_method<T> reads: the base type and the descriptor.
template <typename B, typename Impl>
struct Bind {
	static constexpr Variant::Type get_base_type() { return VariantAccess<B>::TYPE; }
	static BuiltinMethodDescriptor descriptor() { return Impl::S::make(Impl::call, Impl::validated_call, Impl::ptrcall); }
};

template <typename B, typename Impl>
struct VarargBindShape {
	static constexpr Variant::Type get_base_type() { return VariantAccess<B>::TYPE; }
	static BuiltinMethodDescriptor descriptor() { return Impl::make(); }
};

} // namespace BuiltinBind

template <typename B, auto M>
void bind_method(const char *p_name, const Vector<String> &p_argnames = Vector<String>(), const Vector<Variant> &p_def_args = Vector<Variant>()) {
	register_builtin_method<BuiltinBind::Bind<B, BuiltinBind::Member<B, M, decltype(M)>>>(p_name, p_argnames, p_def_args);
}

template <typename B, auto F>
void bind_function(const char *p_name, const Vector<String> &p_argnames = Vector<String>(), const Vector<Variant> &p_def_args = Vector<Variant>()) {
	register_builtin_method<BuiltinBind::Bind<B, BuiltinBind::Function<B, F, decltype(F)>>>(p_name, p_argnames, p_def_args);
}

template <typename B, auto F>
void bind_static(const char *p_name, const Vector<String> &p_argnames = Vector<String>(), const Vector<Variant> &p_def_args = Vector<Variant>()) {
	register_builtin_method<BuiltinBind::Bind<B, BuiltinBind::Static<B, F, decltype(F)>>>(p_name, p_argnames, p_def_args);
}

// A static method of a type whose methods are all declared const (the math types): the flag
// enters the signature hash, so it must match what those types publish.
template <typename B, auto F>
void bind_static_const(const char *p_name, const Vector<String> &p_argnames = Vector<String>(), const Vector<Variant> &p_def_args = Vector<Variant>()) {
	using T = BuiltinBind::Bind<B, BuiltinBind::Static<B, F, decltype(F)>>;
	StringName name = StringName(p_name);
	ERR_FAIL_COND(builtin_method_info[T::get_base_type()].has(name));
	BuiltinMethodDescriptor descriptor = T::descriptor();
	descriptor.is_const = true;
	register_builtin_method(T::get_base_type(), name, p_argnames, p_def_args, descriptor);
}

template <typename B, auto F, Variant::Type... LEADING>
void bind_vararg(const char *p_name, const Vector<String> &p_argnames = Vector<String>()) {
	register_builtin_method<BuiltinBind::VarargBindShape<B, BuiltinBind::Vararg<B, F, decltype(F), LEADING...>>>(p_name, p_argnames, Vector<Variant>());
}

// The registration function of each method family, called in type order by
// Variant::register_variant_methods.
void register_string_methods();
void register_vector_methods();
void register_misc_methods();
void register_transform_methods();
void register_container_methods();
void register_packed_methods();

// The constant and enum tables of the value types (core/variant/variant_call_constants.cpp),
// created and freed with the method tables and filled after every method.
void create_builtin_constant_tables();
void free_builtin_constant_tables();
void register_builtin_constants();
