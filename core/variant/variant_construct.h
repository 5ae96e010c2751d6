#pragma once

// The constructor table: per value type, its constructors in registration order, each with its
// argument names and declared types and three forms computing the same value.
//
// Invariant: a stored record's name list has exactly `argument_count` names; a record's index
// never changes once stored. The table is filled once at start-up
// (`Variant::register_variant_constructors`) and only read afterwards.
//
// The three forms of one constructor:
// - construct: any values; each argument is checked against its declared type (a mismatch is
//   recorded as CALL_ERROR_INVALID_ARGUMENT naming the lowest failing argument) and converted;
//   the template families build from the converted values even after a mismatch, the custom
//   ones (containers from packed arrays and back, Callable and Signal from object and name)
//   return at once and leave the result untouched;
// - validated_construct: arguments hold exactly their declared types; nothing is checked;
// - ptr_construct: raw values (bool one byte, int int64_t, float double, an object the object's
//   address itself) into uninitialised storage, where the value is built in place.

#include "core/templates/local_vector.h"
#include "core/variant/variant_internal.h"

#include <new>
#include <utility>

struct ConstructorRecord {
	void (*construct)(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) = nullptr;
	Variant::ValidatedConstructor validated_construct = nullptr;
	Variant::PtrConstructor ptr_construct = nullptr;
	Variant::Type (*get_argument_type)(int p_arg) = nullptr;
	int32_t argument_count = 0;
	Vector<String> arg_names;
};

// How an argument of declared C++ type T is read in each form.
template <typename T>
struct ConstructArg {
	static constexpr Variant::Type TYPE = VariantAccess<T>::TYPE;
	static T convert(const Variant &p_v) { return p_v.operator T(); }
	static const T &payload(const Variant &p_v) { return variant_payload<T>(p_v); }
	static const T &raw(const void *p_ptr) { return *static_cast<const T *>(p_ptr); }
};

template <>
struct ConstructArg<bool> {
	static constexpr Variant::Type TYPE = Variant::BOOL;
	static bool convert(const Variant &p_v) { return p_v.booleanize(); }
	static bool payload(const Variant &p_v) { return variant_payload<bool>(p_v); }
	static bool raw(const void *p_ptr) { return *static_cast<const uint8_t *>(p_ptr) != 0; }
};

template <>
struct ConstructArg<int64_t> {
	static constexpr Variant::Type TYPE = Variant::INT;
	static int64_t convert(const Variant &p_v) { return int64_t(p_v); }
	static int64_t payload(const Variant &p_v) { return variant_payload<int64_t>(p_v); }
	static int64_t raw(const void *p_ptr) { return *static_cast<const int64_t *>(p_ptr); }
};

template <>
struct ConstructArg<double> {
	static constexpr Variant::Type TYPE = Variant::FLOAT;
	static double convert(const Variant &p_v) { return double(p_v); }
	static double payload(const Variant &p_v) { return variant_payload<double>(p_v); }
	static double raw(const void *p_ptr) { return *static_cast<const double *>(p_ptr); }
};

// Any value has a text.
template <>
struct ConstructArg<String> {
	static constexpr Variant::Type TYPE = Variant::STRING;
	static String convert(const Variant &p_v) { return p_v.stringify(0); }
	static const String &payload(const Variant &p_v) { return variant_payload<String>(p_v); }
	static const String &raw(const void *p_ptr) { return *static_cast<const String *>(p_ptr); }
};

// Whether an argument of type p_given may stand for a parameter of type p_declared in the
// general form: the same type or a strict conversion; nil only where nil is declared.
bool construct_argument_accepted(Variant::Type p_given, Variant::Type p_declared);

// Sets r_error to CALL_OK, then checks the arguments from the last to the first, each failure
// overwriting the record: it ends naming the lowest failing argument.
void check_construct_arguments(const Variant **p_args, const Variant::Type *p_declared, int p_count, Callable::CallError &r_error);

// How a result of C++ type T is stored.
template <typename T>
struct ConstructResult {
	static constexpr Variant::Type TYPE = VariantAccess<T>::TYPE;
	// A value already of type T keeps its payload (and heap block) and is overwritten.
	static void store(Variant &r_base, const T &p_value) {
		if (r_base.get_type() == TYPE) {
			*VariantAccess<T>::get(&r_base) = p_value;
		} else {
			r_base = Variant(p_value);
		}
	}
	static void store_raw(void *r_base, const T &p_value) { new (r_base) T(p_value); }
};

// Packed arrays always get a new holder, so no other value sharing the old one sees a change.
template <typename E>
struct ConstructResult<Vector<E>> {
	static constexpr Variant::Type TYPE = VariantAccess<Vector<E>>::TYPE;
	static void store(Variant &r_base, const Vector<E> &p_value) { r_base = Variant(p_value); }
	static void store_raw(void *r_base, const Vector<E> &p_value) { new (r_base) Vector<E>(p_value); }
};

// A template-family constructor: Build::build(Args...) gives the value. The arguments are all
// read and converted before the result is touched, so the result may be one of them.
template <typename T, typename Build, typename... Args>
struct TemplateConstructor {
	static constexpr int ARG_COUNT = sizeof...(Args);

	template <size_t... Is>
	static T build_generic(const Variant **p_args, std::index_sequence<Is...>) {
		return Build::build(ConstructArg<Args>::convert(*p_args[Is])...);
	}
	template <size_t... Is>
	static T build_validated(const Variant **p_args, std::index_sequence<Is...>) {
		return Build::build(ConstructArg<Args>::payload(*p_args[Is])...);
	}
	template <size_t... Is>
	static T build_raw(const void **p_args, std::index_sequence<Is...>) {
		return Build::build(ConstructArg<Args>::raw(p_args[Is])...);
	}

	static constexpr Variant::Type declared[ARG_COUNT + 1] = { ConstructArg<Args>::TYPE..., Variant::NIL };

	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		check_construct_arguments(p_args, declared, ARG_COUNT, r_error);
		const T value = build_generic(p_args, std::index_sequence_for<Args...>());
		ConstructResult<T>::store(r_base, value);
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) {
		const T value = build_validated(p_args, std::index_sequence_for<Args...>());
		ConstructResult<T>::store(*r_base, value);
	}
	static void ptr_construct(void *r_base, const void **p_args) {
		ConstructResult<T>::store_raw(r_base, build_raw(p_args, std::index_sequence_for<Args...>()));
	}
	static Variant::Type get_argument_type(int p_arg) { return (p_arg >= 0 && p_arg < ARG_COUNT) ? declared[p_arg] : Variant::NIL; }
	static int get_argument_count() { return ARG_COUNT; }
	static Variant::Type get_base_type() { return ConstructResult<T>::TYPE; }
};

// Runs the general form of one constructor chosen by index (the caller has matched the count).
void construct_by_index(Variant::Type p_type, int p_constructor, Variant &r_base, const Variant **p_args, Callable::CallError &r_error);

// Adds the constructors of bool to Color, each type's in its registration order.
void register_math_constructors();

// Appends a record to its type's list. Called only by the registration list.
void add_constructor_record(Variant::Type p_type, const ConstructorRecord &p_record);

template <typename T>
void add_constructor(const Vector<String> &arg_names) {
	ERR_FAIL_COND_MSG(arg_names.size() != T::get_argument_count(), "Argument names size mismatch for " + Variant::get_type_name(T::get_base_type()) + ".");
	ConstructorRecord record;
	record.construct = &T::construct;
	record.validated_construct = &T::validated_construct;
	record.ptr_construct = &T::ptr_construct;
	record.get_argument_type = &T::get_argument_type;
	record.argument_count = T::get_argument_count();
	record.arg_names = arg_names;
	add_constructor_record(T::get_base_type(), record);
}

template <typename T>
struct ConstructDefault {
	static T build() { return T(); }
};

template <typename T>
struct ConstructCopy {
	static T build(const T &p_from) { return p_from; }
};

// A type's no-argument constructor and its copy from a value of the same type.
template <typename T>
void add_default_constructor() {
	add_constructor<TemplateConstructor<T, ConstructDefault<T>>>(Vector<String>());
}

template <typename T>
void add_copy_constructor() {
	add_constructor<TemplateConstructor<T, ConstructCopy<T>, T>>({ "from" });
}
