#ifndef EXTENSION_INTERFACE_H
#define EXTENSION_INTERFACE_H

/* The one table through which a native extension library reaches the engine. The engine fills
 * it once at start-up and hands its address to every library's entry function; it never changes
 * afterwards.
 *
 * Layout (fixed, checked by the engine at compile time): three 32-bit version numbers, a 4-byte
 * gap, the address of the engine's version text, then 118 entry points in slot order; 968 bytes,
 * 8-byte aligned.
 *
 * Conventions shared by every entry:
 * - Output values are either constructed (the storage may hold garbage; it is neither read nor
 *   released) or assigned (it must hold a valid value, which is released first). Each entry's
 *   comment says which; "r_" arguments without a note are constructed.
 * - Arguments other than the entry's target and its outputs are only read.
 * - Values constructed by an entry belong to the caller (release with variant_destroy, or the
 *   type's pointer destructor).
 * - Names given as `const char *` become interned names byte for byte (Latin-1).
 * - Argument counts and text lengths are 64-bit; the engine uses their low 32 bits, signed.
 * - A call-error pointer may be null; validity flags must not be. */

#include "core/extension/extension_interface_types.h"

#ifndef __cplusplus
#include <uchar.h>
#include <wchar.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t QZNativeVariantOperator; /* 0 to 24; 25 is the count */
typedef void *QZNativeMethodBindPtr;     /* a method bind of the class database */
typedef void *QZNativeScriptInstancePtr; /* an engine ScriptInstance */
typedef void *QZNativeScriptInstanceDataPtr; /* the library's own data of one script instance */
typedef void *QZNativeScriptLanguagePtr; /* an engine ScriptLanguage */

/* Functions handed out by the lookup entries; they work on raw typed storage. */
typedef void (*QZNativeVariantFromTypeConstructorFunc)(QZNativeVariantPtr r_dest, QZNativeTypePtr p_src);
typedef void (*QZNativeTypeFromVariantConstructorFunc)(QZNativeTypePtr r_dest, QZNativeVariantPtr p_src);
typedef void (*QZNativePtrOperatorEvaluator)(QZNativeConstTypePtr p_left, QZNativeConstTypePtr p_right, QZNativeTypePtr r_result);
typedef void (*QZNativePtrBuiltInMethod)(QZNativeTypePtr p_base, QZNativeConstTypePtr *p_args, QZNativeTypePtr r_return, int32_t p_argument_count);
typedef void (*QZNativePtrConstructor)(QZNativeTypePtr r_base, QZNativeConstTypePtr *p_args);
typedef void (*QZNativePtrDestructor)(QZNativeTypePtr p_base);
typedef void (*QZNativePtrSetter)(QZNativeTypePtr p_base, QZNativeConstTypePtr p_value);
typedef void (*QZNativePtrGetter)(QZNativeConstTypePtr p_base, QZNativeTypePtr r_value);
typedef void (*QZNativePtrIndexedSetter)(QZNativeTypePtr p_base, QZNativeInt p_index, QZNativeConstTypePtr p_value);
typedef void (*QZNativePtrIndexedGetter)(QZNativeConstTypePtr p_base, QZNativeInt p_index, QZNativeTypePtr r_value);
typedef void (*QZNativePtrKeyedSetter)(QZNativeTypePtr p_base, QZNativeConstTypePtr p_key, QZNativeConstTypePtr p_value);
typedef void (*QZNativePtrKeyedGetter)(QZNativeConstTypePtr p_base, QZNativeConstTypePtr p_key, QZNativeTypePtr r_value);
typedef uint32_t (*QZNativePtrKeyedChecker)(QZNativeConstTypePtr p_base, QZNativeConstTypePtr p_key);
typedef void (*QZNativePtrUtilityFunction)(QZNativeTypePtr r_return, QZNativeConstTypePtr *p_args, int32_t p_argument_count);

/* Instance bindings: one object of the library's making attached to an engine object under the
 * library's token. The engine keeps copies of the free and reference callbacks; the record
 * itself need not outlive the call that passes it. */
typedef void *(*QZNativeInstanceBindingCreateCallback)(void *p_token, void *p_instance);
typedef void (*QZNativeInstanceBindingFreeCallback)(void *p_token, void *p_instance, void *p_binding);
/* p_reference is 1 when a reference was taken, 0 when one was dropped; answering 0 on the drop
 * of the last reference keeps the object alive. */
typedef QZNativeBool (*QZNativeInstanceBindingReferenceCallback)(void *p_token, void *p_binding, QZNativeBool p_reference);

typedef struct {
	QZNativeInstanceBindingCreateCallback create_callback;
	QZNativeInstanceBindingFreeCallback free_callback;
	QZNativeInstanceBindingReferenceCallback reference_callback;
} QZNativeInstanceBindingCallbacks;

/* A method description (96 bytes). */
typedef struct {
	const char *name;
	QZNativePropertyInfo return_value;
	uint32_t flags;
	int32_t id;
	QZNativePropertyInfo *arguments;
	uint32_t argument_count;
	QZNativeVariantPtr default_arguments; /* an array of default_argument_count Variant storages */
	uint32_t default_argument_count;
} QZNativeMethodInfo;

/* Script instances made by a library: every operation of the engine's ScriptInstance forwards to
 * one of these callbacks, with the library's instance data first. Any callback may be null; the
 * operation then answers its neutral value. The table is not copied: it must stay valid and
 * unchanged for the life of every instance made with it. */
typedef QZNativeBool (*QZNativeScriptInstanceSet)(QZNativeScriptInstanceDataPtr p_instance, const QZNativeStringNamePtr p_name, const QZNativeVariantPtr p_value);
/* r_ret holds a valid value, which the callback assigns. */
typedef QZNativeBool (*QZNativeScriptInstanceGet)(QZNativeScriptInstanceDataPtr p_instance, const QZNativeStringNamePtr p_name, QZNativeVariantPtr r_ret);
typedef const QZNativePropertyInfo *(*QZNativeScriptInstanceGetPropertyList)(QZNativeScriptInstanceDataPtr p_instance, uint32_t *r_count);
typedef void (*QZNativeScriptInstanceFreePropertyList)(QZNativeScriptInstanceDataPtr p_instance, const QZNativePropertyInfo *p_list);
typedef QZNativeVariantType (*QZNativeScriptInstanceGetPropertyType)(QZNativeScriptInstanceDataPtr p_instance, const QZNativeStringNamePtr p_name, QZNativeBool *r_is_valid);
typedef QZNativeObjectPtr (*QZNativeScriptInstanceGetOwner)(QZNativeScriptInstanceDataPtr p_instance);
typedef void (*QZNativeScriptInstancePropertyStateAdd)(const QZNativeStringNamePtr p_name, const QZNativeVariantPtr p_value, void *p_userdata);
typedef void (*QZNativeScriptInstanceGetPropertyState)(QZNativeScriptInstanceDataPtr p_instance, QZNativeScriptInstancePropertyStateAdd p_add_func, void *p_userdata);
typedef const QZNativeMethodInfo *(*QZNativeScriptInstanceGetMethodList)(QZNativeScriptInstanceDataPtr p_instance, uint32_t *r_count);
typedef void (*QZNativeScriptInstanceFreeMethodList)(QZNativeScriptInstanceDataPtr p_instance, const QZNativeMethodInfo *p_list);
typedef QZNativeBool (*QZNativeScriptInstanceHasMethod)(QZNativeScriptInstanceDataPtr p_instance, const QZNativeStringNamePtr p_name);
/* r_return holds nil, which the callback assigns; r_error starts as (0, 0, 0). */
typedef void (*QZNativeScriptInstanceCall)(QZNativeScriptInstanceDataPtr p_self, const QZNativeStringNamePtr p_method, const QZNativeVariantPtr *p_args, QZNativeInt p_argument_count, QZNativeVariantPtr r_return, QZNativeCallError *r_error);
typedef void (*QZNativeScriptInstanceNotification)(QZNativeScriptInstanceDataPtr p_instance, int32_t p_what);
/* Latin-1 text that stays the library's. */
typedef const char *(*QZNativeScriptInstanceToString)(QZNativeScriptInstanceDataPtr p_instance, QZNativeBool *r_is_valid);
typedef void (*QZNativeScriptInstanceRefCountIncremented)(QZNativeScriptInstanceDataPtr p_instance);
typedef QZNativeBool (*QZNativeScriptInstanceRefCountDecremented)(QZNativeScriptInstanceDataPtr p_instance);
typedef QZNativeObjectPtr (*QZNativeScriptInstanceGetScript)(QZNativeScriptInstanceDataPtr p_instance);
typedef QZNativeBool (*QZNativeScriptInstanceIsPlaceholder)(QZNativeScriptInstanceDataPtr p_instance);
typedef QZNativeBool (*QZNativeScriptInstanceSetFallback)(QZNativeScriptInstanceDataPtr p_instance, const QZNativeStringNamePtr p_name, const QZNativeVariantPtr p_value);
/* r_ret holds nil. */
typedef QZNativeBool (*QZNativeScriptInstanceGetFallback)(QZNativeScriptInstanceDataPtr p_instance, const QZNativeStringNamePtr p_name, QZNativeVariantPtr r_ret);
typedef QZNativeScriptLanguagePtr (*QZNativeScriptInstanceGetLanguage)(QZNativeScriptInstanceDataPtr p_instance);
typedef void (*QZNativeScriptInstanceFree)(QZNativeScriptInstanceDataPtr p_instance);

typedef struct {
	QZNativeScriptInstanceSet set_func;
	QZNativeScriptInstanceGet get_func;
	QZNativeScriptInstanceGetPropertyList get_property_list_func;
	QZNativeScriptInstanceFreePropertyList free_property_list_func;
	QZNativeScriptInstanceGetPropertyType get_property_type_func;
	QZNativeScriptInstanceGetOwner get_owner_func;
	QZNativeScriptInstanceGetPropertyState get_property_state_func;
	QZNativeScriptInstanceGetMethodList get_method_list_func;
	QZNativeScriptInstanceFreeMethodList free_method_list_func;
	QZNativeScriptInstanceHasMethod has_method_func;
	QZNativeScriptInstanceCall call_func;
	QZNativeScriptInstanceNotification notification_func;
	QZNativeScriptInstanceToString to_string_func;
	QZNativeScriptInstanceRefCountIncremented refcount_incremented_func;
	QZNativeScriptInstanceRefCountDecremented refcount_decremented_func;
	QZNativeScriptInstanceGetScript get_script_func;
	QZNativeScriptInstanceIsPlaceholder is_placeholder_func;
	QZNativeScriptInstanceSetFallback set_fallback_func;
	QZNativeScriptInstanceGetFallback get_fallback_func;
	QZNativeScriptInstanceGetLanguage get_language_func;
	QZNativeScriptInstanceFree free_func;
} QZNativeScriptInstanceInfo;

typedef struct {
	uint32_t version_major;
	uint32_t version_minor;
	uint32_t version_patch;
	const char *version_string;

	/* Memory: blocks of the engine allocator, given back only through mem_realloc or mem_free. */
	void *(*mem_alloc)(size_t p_bytes);
	void *(*mem_realloc)(void *p_ptr, size_t p_bytes);
	void (*mem_free)(void *p_ptr);

	/* Reports; note that the description comes first. */
	void (*print_error)(const char *p_description, const char *p_function, const char *p_file, int32_t p_line);
	void (*print_warning)(const char *p_description, const char *p_function, const char *p_file, int32_t p_line);
	void (*print_script_error)(const char *p_description, const char *p_function, const char *p_file, int32_t p_line);

	uint64_t (*get_native_struct_size)(const char *p_name);

	/* Values. new_copy, new_nil construct r_dest; destroy leaves the storage empty. */
	void (*variant_new_copy)(QZNativeVariantPtr r_dest, const QZNativeVariantPtr p_src);
	void (*variant_new_nil)(QZNativeVariantPtr r_dest);
	void (*variant_destroy)(QZNativeVariantPtr p_self);

	void (*variant_call)(QZNativeVariantPtr p_self, const QZNativeStringNamePtr p_method, const QZNativeVariantPtr *p_args, QZNativeInt p_argument_count, QZNativeVariantPtr r_return, QZNativeCallError *r_error);
	void (*variant_call_static)(QZNativeVariantType p_type, const QZNativeStringNamePtr p_method, const QZNativeVariantPtr *p_args, QZNativeInt p_argument_count, QZNativeVariantPtr r_return, QZNativeCallError *r_error);
	/* r_return is assigned. */
	void (*variant_evaluate)(QZNativeVariantOperator p_op, const QZNativeVariantPtr p_a, const QZNativeVariantPtr p_b, QZNativeVariantPtr r_return, QZNativeBool *r_valid);
	void (*variant_set)(QZNativeVariantPtr p_self, const QZNativeVariantPtr p_key, const QZNativeVariantPtr p_value, QZNativeBool *r_valid);
	void (*variant_set_named)(QZNativeVariantPtr p_self, const QZNativeStringNamePtr p_key, const QZNativeVariantPtr p_value, QZNativeBool *r_valid);
	void (*variant_set_keyed)(QZNativeVariantPtr p_self, const QZNativeVariantPtr p_key, const QZNativeVariantPtr p_value, QZNativeBool *r_valid);
	void (*variant_set_indexed)(QZNativeVariantPtr p_self, QZNativeInt p_index, const QZNativeVariantPtr p_value, QZNativeBool *r_valid, QZNativeBool *r_oob);
	void (*variant_get)(const QZNativeVariantPtr p_self, const QZNativeVariantPtr p_key, QZNativeVariantPtr r_ret, QZNativeBool *r_valid);
	void (*variant_get_named)(const QZNativeVariantPtr p_self, const QZNativeStringNamePtr p_key, QZNativeVariantPtr r_ret, QZNativeBool *r_valid);
	void (*variant_get_keyed)(const QZNativeVariantPtr p_self, const QZNativeVariantPtr p_key, QZNativeVariantPtr r_ret, QZNativeBool *r_valid);
	void (*variant_get_indexed)(const QZNativeVariantPtr p_self, QZNativeInt p_index, QZNativeVariantPtr r_ret, QZNativeBool *r_valid, QZNativeBool *r_oob);
	/* r_iter is assigned and updated in place. */
	QZNativeBool (*variant_iter_init)(const QZNativeVariantPtr p_self, QZNativeVariantPtr r_iter, QZNativeBool *r_valid);
	QZNativeBool (*variant_iter_next)(const QZNativeVariantPtr p_self, QZNativeVariantPtr r_iter, QZNativeBool *r_valid);
	void (*variant_iter_get)(const QZNativeVariantPtr p_self, QZNativeVariantPtr r_iter, QZNativeVariantPtr r_ret, QZNativeBool *r_valid);
	QZNativeInt (*variant_hash)(const QZNativeVariantPtr p_self);
	QZNativeInt (*variant_recursive_hash)(const QZNativeVariantPtr p_self, QZNativeInt p_recursion_count);
	QZNativeBool (*variant_hash_compare)(const QZNativeVariantPtr p_self, const QZNativeVariantPtr p_other);
	QZNativeBool (*variant_booleanize)(const QZNativeVariantPtr p_self);
	void (*variant_sub)(const QZNativeVariantPtr p_a, const QZNativeVariantPtr p_b, QZNativeVariantPtr r_dst);
	void (*variant_blend)(const QZNativeVariantPtr p_a, const QZNativeVariantPtr p_b, float p_c, QZNativeVariantPtr r_dst);
	void (*variant_interpolate)(const QZNativeVariantPtr p_a, const QZNativeVariantPtr p_b, float p_c, QZNativeVariantPtr r_dst);
	void (*variant_duplicate)(const QZNativeVariantPtr p_self, QZNativeVariantPtr r_ret, QZNativeBool p_deep);
	void (*variant_stringify)(const QZNativeVariantPtr p_self, QZNativeStringPtr r_ret);

	QZNativeVariantType (*variant_get_type)(const QZNativeVariantPtr p_self);
	QZNativeBool (*variant_has_method)(const QZNativeVariantPtr p_self, const QZNativeStringNamePtr p_method);
	QZNativeBool (*variant_has_member)(QZNativeVariantType p_type, const QZNativeStringNamePtr p_member);
	QZNativeBool (*variant_has_key)(const QZNativeVariantPtr p_self, const QZNativeVariantPtr p_key, QZNativeBool *r_valid);
	void (*variant_get_type_name)(QZNativeVariantType p_type, QZNativeStringPtr r_name);
	QZNativeBool (*variant_can_convert)(QZNativeVariantType p_from, QZNativeVariantType p_to);
	QZNativeBool (*variant_can_convert_strict)(QZNativeVariantType p_from, QZNativeVariantType p_to);

	/* Boxing and unboxing per type (codes 1 to 34). */
	QZNativeVariantFromTypeConstructorFunc (*get_variant_from_type_constructor)(QZNativeVariantType p_type);
	QZNativeTypeFromVariantConstructorFunc (*get_type_from_variant_constructor)(QZNativeVariantType p_type);

	/* Direct functions on typed storage, looked up once. */
	QZNativePtrOperatorEvaluator (*variant_get_ptr_operator_evaluator)(QZNativeVariantOperator p_operator, QZNativeVariantType p_type_a, QZNativeVariantType p_type_b);
	QZNativePtrBuiltInMethod (*variant_get_ptr_builtin_method)(QZNativeVariantType p_type, const char *p_method, QZNativeInt p_hash);
	QZNativePtrConstructor (*variant_get_ptr_constructor)(QZNativeVariantType p_type, int32_t p_constructor);
	QZNativePtrDestructor (*variant_get_ptr_destructor)(QZNativeVariantType p_type);
	void (*variant_construct)(QZNativeVariantType p_type, QZNativeVariantPtr p_base, const QZNativeVariantPtr *p_args, QZNativeInt p_argument_count, QZNativeCallError *r_error);
	QZNativePtrSetter (*variant_get_ptr_setter)(QZNativeVariantType p_type, const char *p_member);
	QZNativePtrGetter (*variant_get_ptr_getter)(QZNativeVariantType p_type, const char *p_member);
	QZNativePtrIndexedSetter (*variant_get_ptr_indexed_setter)(QZNativeVariantType p_type);
	QZNativePtrIndexedGetter (*variant_get_ptr_indexed_getter)(QZNativeVariantType p_type);
	QZNativePtrKeyedSetter (*variant_get_ptr_keyed_setter)(QZNativeVariantType p_type);
	QZNativePtrKeyedGetter (*variant_get_ptr_keyed_getter)(QZNativeVariantType p_type);
	QZNativePtrKeyedChecker (*variant_get_ptr_keyed_checker)(QZNativeVariantType p_type);
	void (*variant_get_constant_value)(QZNativeVariantType p_type, const char *p_constant, QZNativeVariantPtr r_ret);
	QZNativePtrUtilityFunction (*variant_get_ptr_utility_function)(const char *p_function, QZNativeInt p_hash);

	/* Strings. The makers construct r_dest. */
	void (*string_new_with_latin1_chars)(QZNativeStringPtr r_dest, const char *p_contents);
	void (*string_new_with_utf8_chars)(QZNativeStringPtr r_dest, const char *p_contents);
	void (*string_new_with_utf16_chars)(QZNativeStringPtr r_dest, const char16_t *p_contents);
	void (*string_new_with_utf32_chars)(QZNativeStringPtr r_dest, const char32_t *p_contents);
	void (*string_new_with_wide_chars)(QZNativeStringPtr r_dest, const wchar_t *p_contents);
	void (*string_new_with_latin1_chars_and_len)(QZNativeStringPtr r_dest, const char *p_contents, QZNativeInt p_size);
	void (*string_new_with_utf8_chars_and_len)(QZNativeStringPtr r_dest, const char *p_contents, QZNativeInt p_size);
	void (*string_new_with_utf16_chars_and_len)(QZNativeStringPtr r_dest, const char16_t *p_contents, QZNativeInt p_size);
	void (*string_new_with_utf32_chars_and_len)(QZNativeStringPtr r_dest, const char32_t *p_contents, QZNativeInt p_size);
	void (*string_new_with_wide_chars_and_len)(QZNativeStringPtr r_dest, const wchar_t *p_contents, QZNativeInt p_size);
	/* Copy out at most p_max_write_length units (no terminator); the answer is the full encoded
	 * length, so a null r_text asks for the length alone. */
	QZNativeInt (*string_to_latin1_chars)(const QZNativeStringPtr p_self, char *r_text, QZNativeInt p_max_write_length);
	QZNativeInt (*string_to_utf8_chars)(const QZNativeStringPtr p_self, char *r_text, QZNativeInt p_max_write_length);
	QZNativeInt (*string_to_utf16_chars)(const QZNativeStringPtr p_self, char16_t *r_text, QZNativeInt p_max_write_length);
	QZNativeInt (*string_to_utf32_chars)(const QZNativeStringPtr p_self, char32_t *r_text, QZNativeInt p_max_write_length);
	QZNativeInt (*string_to_wide_chars)(const QZNativeStringPtr p_self, wchar_t *r_text, QZNativeInt p_max_write_length);

	/* Element access in place: null (reported) for an index out of range. The writable forms
	 * make the container's storage private first; their answer is valid until the container
	 * is resized, reassigned or destroyed. */
	char32_t *(*string_operator_index)(QZNativeStringPtr p_self, QZNativeInt p_index);
	const char32_t *(*string_operator_index_const)(const QZNativeStringPtr p_self, QZNativeInt p_index);
	uint8_t *(*packed_byte_array_operator_index)(QZNativeTypePtr p_self, QZNativeInt p_index);
	const uint8_t *(*packed_byte_array_operator_index_const)(const QZNativeTypePtr p_self, QZNativeInt p_index);
	QZNativeTypePtr (*packed_color_array_operator_index)(QZNativeTypePtr p_self, QZNativeInt p_index);
	QZNativeTypePtr (*packed_color_array_operator_index_const)(const QZNativeTypePtr p_self, QZNativeInt p_index);
	float *(*packed_float32_array_operator_index)(QZNativeTypePtr p_self, QZNativeInt p_index);
	const float *(*packed_float32_array_operator_index_const)(const QZNativeTypePtr p_self, QZNativeInt p_index);
	double *(*packed_float64_array_operator_index)(QZNativeTypePtr p_self, QZNativeInt p_index);
	const double *(*packed_float64_array_operator_index_const)(const QZNativeTypePtr p_self, QZNativeInt p_index);
	int32_t *(*packed_int32_array_operator_index)(QZNativeTypePtr p_self, QZNativeInt p_index);
	const int32_t *(*packed_int32_array_operator_index_const)(const QZNativeTypePtr p_self, QZNativeInt p_index);
	int64_t *(*packed_int64_array_operator_index)(QZNativeTypePtr p_self, QZNativeInt p_index);
	const int64_t *(*packed_int64_array_operator_index_const)(const QZNativeTypePtr p_self, QZNativeInt p_index);
	QZNativeStringPtr (*packed_string_array_operator_index)(QZNativeTypePtr p_self, QZNativeInt p_index);
	QZNativeStringPtr (*packed_string_array_operator_index_const)(const QZNativeTypePtr p_self, QZNativeInt p_index);
	QZNativeTypePtr (*packed_vector2_array_operator_index)(QZNativeTypePtr p_self, QZNativeInt p_index);
	QZNativeTypePtr (*packed_vector2_array_operator_index_const)(const QZNativeTypePtr p_self, QZNativeInt p_index);
	QZNativeTypePtr (*packed_vector3_array_operator_index)(QZNativeTypePtr p_self, QZNativeInt p_index);
	QZNativeTypePtr (*packed_vector3_array_operator_index_const)(const QZNativeTypePtr p_self, QZNativeInt p_index);
	QZNativeVariantPtr (*array_operator_index)(QZNativeTypePtr p_self, QZNativeInt p_index);
	QZNativeVariantPtr (*array_operator_index_const)(const QZNativeTypePtr p_self, QZNativeInt p_index);
	/* The writable form inserts nil under a missing key. */
	QZNativeVariantPtr (*dictionary_operator_index)(QZNativeTypePtr p_self, const QZNativeVariantPtr p_key);
	QZNativeVariantPtr (*dictionary_operator_index_const)(const QZNativeTypePtr p_self, const QZNativeVariantPtr p_key);

	/* Objects. */
	void (*object_method_bind_call)(const QZNativeMethodBindPtr p_method_bind, QZNativeObjectPtr p_instance, const QZNativeVariantPtr *p_args, QZNativeInt p_argument_count, QZNativeVariantPtr r_ret, QZNativeCallError *r_error);
	void (*object_method_bind_ptrcall)(const QZNativeMethodBindPtr p_method_bind, QZNativeObjectPtr p_instance, QZNativeConstTypePtr *p_args, QZNativeTypePtr r_ret);
	void (*object_destroy)(QZNativeObjectPtr p_object);
	QZNativeObjectPtr (*global_get_singleton)(const char *p_name);
	void *(*object_get_instance_binding)(QZNativeObjectPtr p_object, void *p_token, const QZNativeInstanceBindingCallbacks *p_callbacks);
	void (*object_set_instance_binding)(QZNativeObjectPtr p_object, void *p_token, void *p_binding, const QZNativeInstanceBindingCallbacks *p_callbacks);
	void (*object_set_instance)(QZNativeObjectPtr p_object, const char *p_classname, QZNativeExtensionClassInstancePtr p_instance);
	QZNativeObjectPtr (*object_cast_to)(const QZNativeObjectPtr p_object, void *p_class_tag);
	QZNativeObjectPtr (*object_get_instance_from_id)(uint64_t p_instance_id);
	uint64_t (*object_get_instance_id)(const QZNativeObjectPtr p_object);

	QZNativeScriptInstancePtr (*script_instance_create)(const QZNativeScriptInstanceInfo *p_info, QZNativeScriptInstanceDataPtr p_instance_data);

	/* The class database. */
	QZNativeObjectPtr (*classdb_construct_object)(const char *p_classname);
	QZNativeMethodBindPtr (*classdb_get_method_bind)(const char *p_classname, const char *p_methodname, QZNativeInt p_hash);
	void *(*classdb_get_class_tag)(const char *p_classname);

	QZNativeRegisterExtensionClass classdb_register_extension_class;
	QZNativeRegisterExtensionClassMethod classdb_register_extension_class_method;
	QZNativeRegisterExtensionClassIntegerConstant classdb_register_extension_class_integer_constant;
	QZNativeRegisterExtensionClassProperty classdb_register_extension_class_property;
	QZNativeRegisterExtensionClassPropertyGroup classdb_register_extension_class_property_group;
	QZNativeRegisterExtensionClassPropertySubgroup classdb_register_extension_class_property_subgroup;
	QZNativeRegisterExtensionClassSignal classdb_register_extension_class_signal;
	QZNativeUnregisterExtensionClass classdb_unregister_extension_class;

	QZNativeGetLibraryPath get_library_path;
} QZNativeInterface;

#ifdef __cplusplus
}
#endif

#endif
