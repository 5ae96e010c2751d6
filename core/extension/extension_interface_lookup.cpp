// Lookups that hand out direct functions on typed storage, and the two value entries that sit
// among them (construction from values, constants). Built-in methods and utility functions are
// handed out only when the signature hash the library was built against matches the engine's.

#include "core/extension/extension_interface_setup.h"

#include "core/error_reporting/error_macros.h"
#include "core/string/ustring.h"
#include "core/variant/variant_internal.h"
#include "core/variant/variant_setget.h"
#include "core/variant/variant_utility.h"

#include <new>
#include <array>
#include <utility>

namespace {

// The hash argument is 64-bit; a value with any upper bit set never matches a 32-bit hash.
_FORCE_INLINE_ bool hash_matches(uint32_t p_hash, QZNativeInt p_expected) {
	return uint64_t(p_hash) == uint64_t(p_expected);
}

QZNativePtrOperatorEvaluator qznative_variant_get_ptr_operator_evaluator(QZNativeVariantOperator p_operator, QZNativeVariantType p_type_a, QZNativeVariantType p_type_b) {
	return Variant::get_ptr_operator_evaluator(Variant::Operator(p_operator), Variant::Type(p_type_a), Variant::Type(p_type_b));
}

// A mismatch is reported once per process: a library built for another engine would otherwise
// flood the log with one report per method.
bool builtin_method_mismatch_unreported = true;

QZNativePtrBuiltInMethod qznative_variant_get_ptr_builtin_method(QZNativeVariantType p_type, const char *p_method, QZNativeInt p_hash) {
	const StringName method(p_method);
	const uint32_t hash = Variant::get_builtin_method_hash(Variant::Type(p_type), method);
	if (!hash_matches(hash, p_hash)) {
		if (builtin_method_mismatch_unreported) {
			ERR_PRINT("Error getting method " + String(method) + ", hash mismatch.");
			builtin_method_mismatch_unreported = false;
		}
		return nullptr;
	}
	return Variant::get_ptr_builtin_method(Variant::Type(p_type), method);
}

QZNativePtrConstructor qznative_variant_get_ptr_constructor(QZNativeVariantType p_type, int32_t p_constructor) {
	return Variant::get_ptr_constructor(Variant::Type(p_type), p_constructor);
}

// Destructors of raw values: types whose storage owns a reference or a buffer release it; the
// plain-data types that a Variant keeps boxed get one that does nothing, so a library may call
// a destructor for every value it holds of them; the remaining types have none.
template <typename T>
void destroy_value(QZNativeTypePtr p_base) {
	static_cast<T *>(p_base)->~T();
}
void destroy_nothing(QZNativeTypePtr) {}

const QZNativePtrDestructor ptr_destructors[Variant::VARIANT_MAX] = {
	nullptr, // NIL
	nullptr, // BOOL
	nullptr, // INT
	nullptr, // FLOAT
	destroy_value<String>,
	nullptr, // VECTOR2
	nullptr, // VECTOR2I
	nullptr, // RECT2
	nullptr, // RECT2I
	nullptr, // VECTOR3
	nullptr, // VECTOR3I
	destroy_nothing, // TRANSFORM2D
	nullptr, // PLANE
	nullptr, // QUATERNION
	destroy_nothing, // AABB
	destroy_nothing, // BASIS
	destroy_nothing, // TRANSFORM3D
	nullptr, // COLOR
	destroy_value<StringName>,
	destroy_value<NodePath>,
	destroy_nothing, // RID
	nullptr, // OBJECT
	destroy_value<Callable>,
	destroy_value<Signal>,
	destroy_value<Dictionary>,
	destroy_value<Array>,
	destroy_value<PackedByteArray>,
	destroy_value<PackedInt32Array>,
	destroy_value<PackedInt64Array>,
	destroy_value<PackedFloat32Array>,
	destroy_value<PackedFloat64Array>,
	destroy_value<PackedStringArray>,
	destroy_value<PackedVector2Array>,
	destroy_value<PackedVector3Array>,
	destroy_value<PackedColorArray>,
};
static_assert(sizeof(ptr_destructors) / sizeof(ptr_destructors[0]) == Variant::VARIANT_MAX, "one destructor slot per type");

QZNativePtrDestructor get_ptr_destructor(Variant::Type p_type) {
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	return ptr_destructors[p_type];
}

QZNativePtrDestructor qznative_variant_get_ptr_destructor(QZNativeVariantType p_type) {
	return get_ptr_destructor(Variant::Type(p_type));
}

void qznative_variant_construct(QZNativeVariantType p_type, QZNativeVariantPtr p_base, const QZNativeVariantPtr *p_args, QZNativeInt p_argument_count, QZNativeCallError *r_error) {
	Variant *base = new (p_base) Variant();
	Callable::CallError error;
	Variant::construct(Variant::Type(p_type), *base, const_cast<const Variant **>(reinterpret_cast<const Variant *const *>(p_args)), int32_t(p_argument_count), error);
	if (r_error) {
		r_error->error = error.error;
		r_error->argument = error.argument;
		r_error->expected = error.expected;
	}
}

QZNativePtrSetter qznative_variant_get_ptr_setter(QZNativeVariantType p_type, const char *p_member) {
	return VariantSetGet::get_member_ptr_setter(Variant::Type(p_type), StringName(p_member));
}

QZNativePtrGetter qznative_variant_get_ptr_getter(QZNativeVariantType p_type, const char *p_member) {
	return VariantSetGet::get_member_ptr_getter(Variant::Type(p_type), StringName(p_member));
}

QZNativePtrIndexedSetter qznative_variant_get_ptr_indexed_setter(QZNativeVariantType p_type) {
	return VariantSetGet::get_member_ptr_indexed_setter(Variant::Type(p_type));
}

QZNativePtrIndexedGetter qznative_variant_get_ptr_indexed_getter(QZNativeVariantType p_type) {
	return VariantSetGet::get_member_ptr_indexed_getter(Variant::Type(p_type));
}

QZNativePtrKeyedSetter qznative_variant_get_ptr_keyed_setter(QZNativeVariantType p_type) {
	return VariantSetGet::get_member_ptr_keyed_setter(Variant::Type(p_type));
}

QZNativePtrKeyedGetter qznative_variant_get_ptr_keyed_getter(QZNativeVariantType p_type) {
	return VariantSetGet::get_member_ptr_keyed_getter(Variant::Type(p_type));
}

// The engine's checkers answer a C++ bool, the table's a 32-bit number: one adapter per type.
template <int T>
uint32_t keyed_checker_adapter(QZNativeConstTypePtr p_base, QZNativeConstTypePtr p_key) {
	return VariantSetGet::get_member_ptr_keyed_checker(Variant::Type(T))(p_base, p_key) ? 1 : 0;
}

template <size_t... Is>
constexpr auto make_keyed_checker_adapters(std::index_sequence<Is...>) {
	return std::array<QZNativePtrKeyedChecker, sizeof...(Is)>{ { keyed_checker_adapter<int(Is)>... } };
}

const auto keyed_checker_adapters = make_keyed_checker_adapters(std::make_index_sequence<Variant::VARIANT_MAX>());

QZNativePtrKeyedChecker qznative_variant_get_ptr_keyed_checker(QZNativeVariantType p_type) {
	if (!VariantSetGet::get_member_ptr_keyed_checker(Variant::Type(p_type))) {
		return nullptr;
	}
	return keyed_checker_adapters[p_type];
}

void qznative_variant_get_constant_value(QZNativeVariantType p_type, const char *p_constant, QZNativeVariantPtr r_ret) {
	new (r_ret) Variant(Variant::get_constant_value(Variant::Type(p_type), StringName(p_constant)));
}

bool utility_function_mismatch_unreported = true;

QZNativePtrUtilityFunction qznative_variant_get_ptr_utility_function(const char *p_function, QZNativeInt p_hash) {
	const StringName function(p_function);
	const uint32_t hash = VariantUtility::get_utility_function_hash(function);
	if (!hash_matches(hash, p_hash)) {
		if (utility_function_mismatch_unreported) {
			ERR_PRINT("Error getting utility function " + String(function) + ", hash mismatch.");
			utility_function_mismatch_unreported = false;
		}
		return nullptr;
	}
	return VariantUtility::get_ptr_utility_function(function);
}

} // namespace

void qznative_fill_lookup_entries(QZNativeInterface &r_interface) {
	r_interface.variant_get_ptr_operator_evaluator = qznative_variant_get_ptr_operator_evaluator;
	r_interface.variant_get_ptr_builtin_method = qznative_variant_get_ptr_builtin_method;
	r_interface.variant_get_ptr_constructor = qznative_variant_get_ptr_constructor;
	r_interface.variant_get_ptr_destructor = qznative_variant_get_ptr_destructor;
	r_interface.variant_construct = qznative_variant_construct;
	r_interface.variant_get_ptr_setter = qznative_variant_get_ptr_setter;
	r_interface.variant_get_ptr_getter = qznative_variant_get_ptr_getter;
	r_interface.variant_get_ptr_indexed_setter = qznative_variant_get_ptr_indexed_setter;
	r_interface.variant_get_ptr_indexed_getter = qznative_variant_get_ptr_indexed_getter;
	r_interface.variant_get_ptr_keyed_setter = qznative_variant_get_ptr_keyed_setter;
	r_interface.variant_get_ptr_keyed_getter = qznative_variant_get_ptr_keyed_getter;
	r_interface.variant_get_ptr_keyed_checker = qznative_variant_get_ptr_keyed_checker;
	r_interface.variant_get_constant_value = qznative_variant_get_constant_value;
	r_interface.variant_get_ptr_utility_function = qznative_variant_get_ptr_utility_function;
}
