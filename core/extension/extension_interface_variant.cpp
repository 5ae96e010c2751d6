// Value entries: thin adapters over the operations of Variant that add the table's discipline
// (which outputs are constructed, which assigned; flags and call errors copied out) and guard
// the engine against type and operator codes from outside.

#include "core/extension/extension_interface_setup.h"

#include "core/error_reporting/error_macros.h"
#include "core/object/object.h"
#include "core/variant/variant_setget.h"

#include <new>

namespace {

_FORCE_INLINE_ Variant *as_variant(QZNativeVariantPtr p_ptr) {
	return static_cast<Variant *>(p_ptr);
}
_FORCE_INLINE_ const Variant *as_variant(const void *p_ptr) {
	return static_cast<const Variant *>(p_ptr);
}
_FORCE_INLINE_ const StringName &as_string_name(const void *p_ptr) {
	return *static_cast<const StringName *>(p_ptr);
}

void copy_call_error(const Callable::CallError &p_error, QZNativeCallError *r_error) {
	if (r_error) {
		r_error->error = p_error.error;
		r_error->argument = p_error.argument;
		r_error->expected = p_error.expected;
	}
}

void qznative_variant_new_copy(QZNativeVariantPtr r_dest, const QZNativeVariantPtr p_src) {
	new (r_dest) Variant(*as_variant(p_src));
}

void qznative_variant_new_nil(QZNativeVariantPtr r_dest) {
	new (r_dest) Variant();
}

void qznative_variant_destroy(QZNativeVariantPtr p_self) {
	as_variant(p_self)->~Variant();
}

void qznative_variant_call(QZNativeVariantPtr p_self, const QZNativeStringNamePtr p_method, const QZNativeVariantPtr *p_args, QZNativeInt p_argument_count, QZNativeVariantPtr r_return, QZNativeCallError *r_error) {
	Variant ret;
	Callable::CallError error;
	as_variant(p_self)->callp(as_string_name(p_method), const_cast<const Variant **>(reinterpret_cast<const Variant *const *>(p_args)), int32_t(p_argument_count), ret, error);
	new (r_return) Variant(ret);
	copy_call_error(error, r_error);
}

void qznative_variant_call_static(QZNativeVariantType p_type, const QZNativeStringNamePtr p_method, const QZNativeVariantPtr *p_args, QZNativeInt p_argument_count, QZNativeVariantPtr r_return, QZNativeCallError *r_error) {
	new (r_return) Variant();
	// The static-call lookup indexes per-type tables; a code from outside is checked first.
	const Variant::Type type = Variant::Type(p_type);
	ERR_FAIL_UNSIGNED_INDEX(type, Variant::VARIANT_MAX);
	Variant ret;
	Callable::CallError error;
	Variant::call_static(type, as_string_name(p_method), const_cast<const Variant **>(reinterpret_cast<const Variant *const *>(p_args)), int32_t(p_argument_count), ret, error);
	*as_variant(r_return) = ret;
	copy_call_error(error, r_error);
}

void qznative_variant_evaluate(QZNativeVariantOperator p_op, const QZNativeVariantPtr p_a, const QZNativeVariantPtr p_b, QZNativeVariantPtr r_return, QZNativeBool *r_valid) {
	// Variant::evaluate reports an operator code out of range and leaves r_return alone.
	bool valid = false;
	Variant::evaluate(Variant::Operator(p_op), *as_variant(p_a), *as_variant(p_b), *as_variant(r_return), valid);
	*r_valid = valid;
}

void qznative_variant_set(QZNativeVariantPtr p_self, const QZNativeVariantPtr p_key, const QZNativeVariantPtr p_value, QZNativeBool *r_valid) {
	bool valid = false;
	VariantSetGet::set(*as_variant(p_self), *as_variant(p_key), *as_variant(p_value), valid);
	*r_valid = valid;
}

void qznative_variant_set_named(QZNativeVariantPtr p_self, const QZNativeStringNamePtr p_key, const QZNativeVariantPtr p_value, QZNativeBool *r_valid) {
	bool valid = false;
	VariantSetGet::set_named(*as_variant(p_self), as_string_name(p_key), *as_variant(p_value), valid);
	*r_valid = valid;
}

void qznative_variant_set_keyed(QZNativeVariantPtr p_self, const QZNativeVariantPtr p_key, const QZNativeVariantPtr p_value, QZNativeBool *r_valid) {
	bool valid = false;
	if (VariantSetGet::is_keyed(as_variant(p_self)->get_type())) {
		VariantSetGet::set_keyed(*as_variant(p_self), *as_variant(p_key), *as_variant(p_value), valid);
	}
	*r_valid = valid;
}

void qznative_variant_set_indexed(QZNativeVariantPtr p_self, QZNativeInt p_index, const QZNativeVariantPtr p_value, QZNativeBool *r_valid, QZNativeBool *r_oob) {
	bool valid = false;
	bool oob = false;
	if (VariantSetGet::has_indexing(as_variant(p_self)->get_type())) {
		VariantSetGet::set_indexed(*as_variant(p_self), p_index, *as_variant(p_value), valid, oob);
	}
	*r_valid = valid;
	*r_oob = oob;
}

void qznative_variant_get(const QZNativeVariantPtr p_self, const QZNativeVariantPtr p_key, QZNativeVariantPtr r_ret, QZNativeBool *r_valid) {
	bool valid = false;
	new (r_ret) Variant(VariantSetGet::get(*as_variant(p_self), *as_variant(p_key), valid));
	*r_valid = valid;
}

void qznative_variant_get_named(const QZNativeVariantPtr p_self, const QZNativeStringNamePtr p_key, QZNativeVariantPtr r_ret, QZNativeBool *r_valid) {
	bool valid = false;
	new (r_ret) Variant(VariantSetGet::get_named(*as_variant(p_self), as_string_name(p_key), valid));
	*r_valid = valid;
}

void qznative_variant_get_keyed(const QZNativeVariantPtr p_self, const QZNativeVariantPtr p_key, QZNativeVariantPtr r_ret, QZNativeBool *r_valid) {
	bool valid = false;
	if (VariantSetGet::is_keyed(as_variant(p_self)->get_type())) {
		new (r_ret) Variant(VariantSetGet::get_keyed(*as_variant(p_self), *as_variant(p_key), valid));
	} else {
		new (r_ret) Variant();
	}
	*r_valid = valid;
}

void qznative_variant_get_indexed(const QZNativeVariantPtr p_self, QZNativeInt p_index, QZNativeVariantPtr r_ret, QZNativeBool *r_valid, QZNativeBool *r_oob) {
	bool valid = false;
	bool oob = false;
	if (VariantSetGet::has_indexing(as_variant(p_self)->get_type())) {
		new (r_ret) Variant(VariantSetGet::get_indexed(*as_variant(p_self), p_index, valid, oob));
		valid = !oob;
	} else {
		new (r_ret) Variant();
	}
	*r_valid = valid;
	*r_oob = oob;
}

QZNativeInt qznative_variant_hash(const QZNativeVariantPtr p_self) {
	return QZNativeInt(as_variant(p_self)->hash());
}

QZNativeInt qznative_variant_recursive_hash(const QZNativeVariantPtr p_self, QZNativeInt p_recursion_count) {
	return QZNativeInt(as_variant(p_self)->recursive_hash(int32_t(p_recursion_count)));
}

QZNativeBool qznative_variant_hash_compare(const QZNativeVariantPtr p_self, const QZNativeVariantPtr p_other) {
	return as_variant(p_self)->hash_compare(*as_variant(p_other));
}

QZNativeBool qznative_variant_booleanize(const QZNativeVariantPtr p_self) {
	return as_variant(p_self)->booleanize();
}

void qznative_variant_duplicate(const QZNativeVariantPtr p_self, QZNativeVariantPtr r_ret, QZNativeBool p_deep) {
	new (r_ret) Variant(as_variant(p_self)->duplicate(p_deep != 0));
}

void qznative_variant_stringify(const QZNativeVariantPtr p_self, QZNativeStringPtr r_ret) {
	new (r_ret) String(as_variant(p_self)->stringify());
}

QZNativeVariantType qznative_variant_get_type(const QZNativeVariantPtr p_self) {
	return QZNativeVariantType(as_variant(p_self)->get_type());
}

QZNativeBool qznative_variant_has_method(const QZNativeVariantPtr p_self, const QZNativeStringNamePtr p_method) {
	const Variant *self = as_variant(p_self);
	if (self->get_type() == Variant::OBJECT) {
		// A freed object has no methods; its stale pointer is never followed.
		Object *object = self->get_validated_object();
		return object != nullptr && object->has_method(as_string_name(p_method));
	}
	return self->has_method(as_string_name(p_method));
}

QZNativeBool qznative_variant_has_member(QZNativeVariantType p_type, const QZNativeStringNamePtr p_member) {
	return VariantSetGet::has_member(Variant::Type(p_type), as_string_name(p_member));
}

QZNativeBool qznative_variant_has_key(const QZNativeVariantPtr p_self, const QZNativeVariantPtr p_key, QZNativeBool *r_valid) {
	bool valid = false;
	bool has = false;
	if (VariantSetGet::is_keyed(as_variant(p_self)->get_type())) {
		has = VariantSetGet::has_key(*as_variant(p_self), *as_variant(p_key), valid);
	}
	*r_valid = valid;
	return has;
}

void qznative_variant_get_type_name(QZNativeVariantType p_type, QZNativeStringPtr r_name) {
	new (r_name) String(Variant::get_type_name(Variant::Type(p_type)));
}

QZNativeBool qznative_variant_can_convert(QZNativeVariantType p_from, QZNativeVariantType p_to) {
	return Variant::can_convert(Variant::Type(p_from), Variant::Type(p_to));
}

QZNativeBool qznative_variant_can_convert_strict(QZNativeVariantType p_from, QZNativeVariantType p_to) {
	return Variant::can_convert_strict(Variant::Type(p_from), Variant::Type(p_to));
}

} // namespace

void qznative_fill_variant_entries(QZNativeInterface &r_interface) {
	r_interface.variant_new_copy = qznative_variant_new_copy;
	r_interface.variant_new_nil = qznative_variant_new_nil;
	r_interface.variant_destroy = qznative_variant_destroy;
	r_interface.variant_call = qznative_variant_call;
	r_interface.variant_call_static = qznative_variant_call_static;
	r_interface.variant_evaluate = qznative_variant_evaluate;
	r_interface.variant_set = qznative_variant_set;
	r_interface.variant_set_named = qznative_variant_set_named;
	r_interface.variant_set_keyed = qznative_variant_set_keyed;
	r_interface.variant_set_indexed = qznative_variant_set_indexed;
	r_interface.variant_get = qznative_variant_get;
	r_interface.variant_get_named = qznative_variant_get_named;
	r_interface.variant_get_keyed = qznative_variant_get_keyed;
	r_interface.variant_get_indexed = qznative_variant_get_indexed;
	r_interface.variant_hash = qznative_variant_hash;
	r_interface.variant_recursive_hash = qznative_variant_recursive_hash;
	r_interface.variant_hash_compare = qznative_variant_hash_compare;
	r_interface.variant_booleanize = qznative_variant_booleanize;
	r_interface.variant_duplicate = qznative_variant_duplicate;
	r_interface.variant_stringify = qznative_variant_stringify;
	r_interface.variant_get_type = qznative_variant_get_type;
	r_interface.variant_has_method = qznative_variant_has_method;
	r_interface.variant_has_member = qznative_variant_has_member;
	r_interface.variant_has_key = qznative_variant_has_key;
	r_interface.variant_get_type_name = qznative_variant_get_type_name;
	r_interface.variant_can_convert = qznative_variant_can_convert;
	r_interface.variant_can_convert_strict = qznative_variant_can_convert_strict;
}
