#pragma once

// A method bind: the run-time record through which the class database describes and calls one
// native method. It knows the method's name and class, the value type of every argument and of
// the result, the argument names, the defaults of the trailing arguments and the method flags,
// and it is called generically (Variant arguments, checked and converted) or by pointer (raw
// native values, nothing checked).
//
// Invariant: once built, argument_types holds argument_count + 1 entries (entry 0 the result
// type, nil for none) and never changes; the defaults belong to the last arguments, so default k
// of d is that of argument argument_count - d + k. After the class database has bound it, a bind
// is only read and called.

#include "core/object/property_info.h"
#include "core/variant/binder_common.h"
#include "core/variant/callable.h"

#include <utility>

class Object;

class MethodBind {
	int method_id;
	uint32_t hint_flags = METHOD_FLAGS_DEFAULT;
	StringName name;
	StringName instance_class;
	Vector<Variant> default_arguments;
	int default_argument_count = 0;
	int argument_count = 0;

	bool _static = false;
	bool _const = false;
	bool _returns = false;

protected:
	Variant::Type *argument_types = nullptr;
	Vector<StringName> argument_names;

	void _set_static(bool p_static) { _static = p_static; }
	void _set_const(bool p_const) { _const = p_const; }
	void _set_returns(bool p_returns) { _returns = p_returns; }

	// -1 is the result, 0 to argument_count - 1 the arguments; asked once per index when built.
	virtual Variant::Type compute_argument_type(int p_argument) const = 0;
	// Stores p_count and fills argument_types from compute_argument_type.
	void build_argument_types(int p_count);

	// The checks every generic call makes before converting anything: the instance, the count,
	// the defaults that fill missing trailing arguments and each argument's type. Fills
	// r_arguments with argument_count pointers and gives true, or fills r_error and gives false.
	bool _prepare_call(Object *p_object, const Variant **p_arguments, int p_count, const Variant **r_arguments, Callable::CallError &r_error) const;

public:
	// Description of argument p_argument (0 to count - 1), or of the result for any other index.
	virtual PropertyInfo compute_argument_info(int p_argument) const = 0;
	virtual TypeMetadata get_argument_metadata(int p_argument) const = 0;

	// A refused call writes r_error, returns nil and does not run the method.
	virtual Variant call(Object *p_object, const Variant **p_arguments, int p_count, Callable::CallError &r_error) const = 0;
	// Reads exactly argument_count raw arguments; see method_ptrcall.h for their encoding.
	virtual void ptrcall(Object *p_object, const void **p_arguments, void *r_result) const = 0;
	virtual bool is_vararg() const { return false; }

	// -1 gives the result type; out of range is reported and gives nil.
	Variant::Type get_argument_type(int p_argument) const;
	// The description with its name: from the definition, else "arg" and the index.
	PropertyInfo get_argument_info(int p_argument) const;
	PropertyInfo describe_return() const { return compute_argument_info(-1); }

	bool has_default_for(int p_argument) const;
	Variant default_for(int p_argument) const;

	// Hint flags plus the const, vararg and static bits.
	uint32_t get_method_flags() const;

	void set_name(const StringName &p_name) { name = p_name; }
	void set_instance_class(const StringName &p_class) { instance_class = p_class; }
	void set_argument_names(const Vector<StringName> &p_names) { argument_names = p_names; }
	void set_default_arguments(const Vector<Variant> &p_defaults);
	void set_hint_flags(uint32_t p_flags) { hint_flags = p_flags; }

	_FORCE_INLINE_ const StringName &get_name() const { return name; }
	_FORCE_INLINE_ const StringName &get_instance_class() const { return instance_class; }
	_FORCE_INLINE_ int get_method_id() const { return method_id; }
	_FORCE_INLINE_ int get_argument_count() const { return argument_count; }
	_FORCE_INLINE_ const Vector<Variant> &get_default_arguments() const { return default_arguments; }
	_FORCE_INLINE_ int get_default_argument_count() const { return default_argument_count; }
	_FORCE_INLINE_ uint32_t get_hint_flags() const { return hint_flags; }
	_FORCE_INLINE_ bool is_const() const { return _const; }
	_FORCE_INLINE_ bool is_static() const { return _static; }
	_FORCE_INLINE_ bool returns_value() const { return _returns; }
	_FORCE_INLINE_ const Vector<StringName> &get_argument_names() const { return argument_names; }

	MethodBind();
	virtual ~MethodBind();
	MethodBind(const MethodBind &) = delete;
	MethodBind &operator=(const MethodBind &) = delete;
};

// The name and argument names of a method being bound.
struct MethodDefinition {
	StringName name;
	Vector<StringName> arguments;

	MethodDefinition() {}
	MethodDefinition(const char *p_name)
		: name(p_name) {}
	MethodDefinition(const StringName &p_name)
		: name(p_name) {}
};

MethodDefinition make_method_arg_names(const char *p_name, const char *const *p_args, int p_count);

// D_METHOD("name", "arg0", "arg1", ...): the definition with its argument names interned.
inline MethodDefinition D_METHOD(const char *p_name) {
	return MethodDefinition(p_name);
}
template <typename... Names>
MethodDefinition D_METHOD(const char *p_name, const Names &...p_args) {
	const char *const args[] = { p_args... };
	return make_method_arg_names(p_name, args, int(sizeof...(Names)));
}

// What every bind of one signature shares, whatever its class: the types and descriptions of
// its result R (void for none) and parameters P.
template <typename R, typename... P>
class MethodBindSignature : public MethodBind {
protected:
	Variant::Type compute_argument_type(int p_argument) const override {
		static constexpr Variant::Type types[] = { _result_type(), GetTypeInfo<type_info_base_t<P>>::VARIANT_TYPE... };
		return p_argument >= -1 && p_argument < int(sizeof...(P)) ? types[p_argument + 1] : Variant::NIL;
	}

	static constexpr Variant::Type _result_type() {
		if constexpr (std::is_void<R>::value) {
			return Variant::NIL;
		} else {
			return GetTypeInfo<type_info_base_t<R>>::VARIANT_TYPE;
		}
	}
	static constexpr TypeMetadata _result_metadata() {
		if constexpr (std::is_void<R>::value) {
			return METADATA_NONE;
		} else {
			return GetTypeInfo<type_info_base_t<R>>::METADATA;
		}
	}

public:
	PropertyInfo compute_argument_info(int p_argument) const override {
		if (p_argument >= 0 && p_argument < int(sizeof...(P))) {
			PropertyInfo info;
			int index = 0;
			(call_get_argument_type_info_helper<P>(p_argument, index, info), ...);
			(void)index;
			return info;
		}
		if constexpr (std::is_void<R>::value) {
			return PropertyInfo();
		} else {
			return GetTypeInfo<type_info_base_t<R>>::get_class_info();
		}
	}

	TypeMetadata get_argument_metadata(int p_argument) const override {
		static constexpr TypeMetadata metadata[] = { _result_metadata(), GetTypeInfo<type_info_base_t<P>>::METADATA... };
		return p_argument >= -1 && p_argument < int(sizeof...(P)) ? metadata[p_argument + 1] : METADATA_NONE;
	}

	MethodBindSignature() {
		_set_returns(!std::is_void<R>::value);
		build_argument_types(int(sizeof...(P)));
	}
};

// The function a bind calls, by kind: a member function (const or not) or a free function.
template <typename T, typename R, typename... P>
struct MethodBindMember {
	typedef R (T::*Method)(P...);
	static constexpr bool IS_CONST = false;
	static constexpr bool IS_STATIC = false;
};
template <typename T, typename R, typename... P>
struct MethodBindConstMember {
	typedef R (T::*Method)(P...) const;
	static constexpr bool IS_CONST = true;
	static constexpr bool IS_STATIC = false;
};
template <typename R, typename... P>
struct MethodBindFree {
	typedef R (*Method)(P...);
	static constexpr bool IS_CONST = false;
	static constexpr bool IS_STATIC = true;
};

template <typename T, typename Kind, typename R, typename... P>
class MethodBindCall : public MethodBindSignature<R, P...> {
	typename Kind::Method method;

	template <typename... A>
	_FORCE_INLINE_ R _invoke(Object *p_object, A &&...p_args) const {
		if constexpr (Kind::IS_STATIC) {
			return method(std::forward<A>(p_args)...);
		} else {
			return (static_cast<T *>(p_object)->*method)(std::forward<A>(p_args)...);
		}
	}

	template <size_t... Is>
	Variant _call(Object *p_object, const Variant **p_arguments, std::index_sequence<Is...>) const {
		if constexpr (std::is_void<R>::value) {
			_invoke(p_object, VariantCaster<type_info_base_t<P>>::cast(*p_arguments[Is])...);
			return Variant();
		} else {
			return VariantWrapper<type_info_base_t<R>>::wrap(_invoke(p_object, VariantCaster<type_info_base_t<P>>::cast(*p_arguments[Is])...));
		}
	}

	template <size_t... Is>
	void _ptrcall(Object *p_object, const void **p_arguments, void *r_result, std::index_sequence<Is...>) const {
		if constexpr (std::is_void<R>::value) {
			_invoke(p_object, PtrToArg<type_info_base_t<P>>::convert(p_arguments[Is])...);
		} else {
			PtrToArg<type_info_base_t<R>>::encode(_invoke(p_object, PtrToArg<type_info_base_t<P>>::convert(p_arguments[Is])...), r_result);
		}
	}

public:
	Variant call(Object *p_object, const Variant **p_arguments, int p_count, Callable::CallError &r_error) const override {
		// One spare slot so that a bind without parameters still has an array.
		const Variant *arguments[sizeof...(P) + 1];
		if (!this->_prepare_call(p_object, p_arguments, p_count, arguments, r_error)) {
			return Variant();
		}
		return _call(p_object, arguments, std::index_sequence_for<P...>{});
	}

	void ptrcall(Object *p_object, const void **p_arguments, void *r_result) const override {
		_ptrcall(p_object, p_arguments, r_result, std::index_sequence_for<P...>{});
	}

	MethodBindCall(typename Kind::Method p_method)
		: method(p_method) {
		this->_set_const(Kind::IS_CONST);
		this->_set_static(Kind::IS_STATIC);
	}
};

// The kinds by what they call.
template <typename T, typename... P>
using MethodBindT = MethodBindCall<T, MethodBindMember<T, void, P...>, void, P...>;
template <typename T, typename... P>
using MethodBindTC = MethodBindCall<T, MethodBindConstMember<T, void, P...>, void, P...>;
template <typename T, typename R, typename... P>
using MethodBindTR = MethodBindCall<T, MethodBindMember<T, R, P...>, R, P...>;
template <typename T, typename R, typename... P>
using MethodBindTRC = MethodBindCall<T, MethodBindConstMember<T, R, P...>, R, P...>;
template <typename... P>
using MethodBindTS = MethodBindCall<Object, MethodBindFree<void, P...>, void, P...>;
template <typename R, typename... P>
using MethodBindTRS = MethodBindCall<Object, MethodBindFree<R, P...>, R, P...>;

// create_method_bind: a new bind for a member or free function, its class already set.
template <typename T, typename R, typename... P>
MethodBind *create_method_bind(R (T::*p_method)(P...)) {
	using Bind = MethodBindTR<T, R, P...>;
	MethodBind *bind = memnew(Bind(p_method));
	bind->set_instance_class(T::get_class_static());
	return bind;
}

template <typename T, typename R, typename... P>
MethodBind *create_method_bind(R (T::*p_method)(P...) const) {
	using Bind = MethodBindTRC<T, R, P...>;
	MethodBind *bind = memnew(Bind(p_method));
	bind->set_instance_class(T::get_class_static());
	return bind;
}

template <typename R, typename... P>
MethodBind *create_static_method_bind(R (*p_method)(P...)) {
	using Bind = MethodBindTRS<R, P...>;
	return memnew(Bind(p_method));
}

// Methods that take the raw argument array: every count is accepted and the method checks its
// own arguments. Described by the MethodInfo given at binding. No pointer call.
class MethodBindVarArgBase : public MethodBind {
protected:
	MethodInfo method_info;

	Variant::Type compute_argument_type(int p_argument) const override;

public:
	PropertyInfo compute_argument_info(int p_argument) const override;
	TypeMetadata get_argument_metadata(int p_argument) const override { return METADATA_NONE; }
	void ptrcall(Object *p_object, const void **p_arguments, void *r_result) const override;
	bool is_vararg() const override { return true; }

	// p_return_nil_is_variant marks a nil result description as "any type".
	MethodBindVarArgBase(const MethodInfo &p_info, bool p_returns, bool p_return_nil_is_variant);
};

template <typename T, typename R>
class MethodBindVarArgTR : public MethodBindVarArgBase {
public:
	typedef R (T::*Method)(const Variant **, int, Callable::CallError &);

private:
	Method method;

public:
	Variant call(Object *p_object, const Variant **p_arguments, int p_count, Callable::CallError &r_error) const override {
		r_error.error = Callable::CallError::CALL_OK;
		if (unlikely(!p_object)) {
			r_error.error = Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL;
			return Variant();
		}
		if (unlikely(p_count < 0)) {
			r_error.error = Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS;
			return Variant();
		}
		return VariantWrapper<R>::wrap((static_cast<T *>(p_object)->*method)(p_arguments, p_count, r_error));
	}

	// A Variant result keeps the description's return, "any type" when asked; any other result
	// type is described by its type information.
	MethodBindVarArgTR(Method p_method, const MethodInfo &p_info, bool p_return_nil_is_variant)
		: MethodBindVarArgBase(_described(p_info), true, std::is_same<R, Variant>::value && p_return_nil_is_variant), method(p_method) {}

private:
	static MethodInfo _described(const MethodInfo &p_info) {
		MethodInfo info = p_info;
		if constexpr (!std::is_same<R, Variant>::value) {
			info.return_val = GetTypeInfo<R>::get_class_info();
		}
		return info;
	}
};

template <typename T>
class MethodBindVarArgT : public MethodBindVarArgBase {
public:
	typedef void (T::*Method)(const Variant **, int, Callable::CallError &);

private:
	Method method;

public:
	Variant call(Object *p_object, const Variant **p_arguments, int p_count, Callable::CallError &r_error) const override {
		r_error.error = Callable::CallError::CALL_OK;
		if (unlikely(!p_object)) {
			r_error.error = Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL;
			return Variant();
		}
		if (unlikely(p_count < 0)) {
			r_error.error = Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS;
			return Variant();
		}
		(static_cast<T *>(p_object)->*method)(p_arguments, p_count, r_error);
		return Variant();
	}

	MethodBindVarArgT(Method p_method, const MethodInfo &p_info)
		: MethodBindVarArgBase(p_info, false, false), method(p_method) {}
};
