#ifndef EXTENSION_INTERFACE_TYPES_H
#define EXTENSION_INTERFACE_TYPES_H

/* The plain records and callback types that cross the boundary between the engine and a native
 * extension library. C-compatible on purpose: libraries are built outside the engine, in any
 * language that can call and be called through the platform's plain C convention. Every record
 * has the platform's natural alignment; texts are NUL-terminated 8-bit strings; handles are
 * untyped pointers whose meaning the comment beside them gives. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Handle kinds. */
typedef uint8_t QZNativeBool;            /* 0 false, 1 true */
typedef int64_t QZNativeInt;
typedef int32_t QZNativeVariantType;     /* a value type code, 0 (nil) to 34 */
typedef void *QZNativeVariantPtr;        /* storage of one Variant */
typedef const void *QZNativeConstVariantPtr;
typedef void *QZNativeStringPtr;         /* storage of one String */
typedef void *QZNativeStringNamePtr;     /* storage of one StringName */
typedef void *QZNativeObjectPtr;         /* an engine object */
typedef void *QZNativeTypePtr;           /* a value in the engine's pointer-call encoding */
typedef const void *QZNativeConstTypePtr;
typedef void *QZNativeLibraryPtr;        /* the NativeExtension that opened the library */
typedef void *QZNativeExtensionClassInstancePtr; /* a library's own data of one object */

/* What a generic call reports; error 0 is success. */
typedef struct {
	int32_t error;
	int32_t argument;
	int32_t expected;
} QZNativeCallError;

/* Initialization levels through which a library is raised, lowest first. */
typedef enum {
	QZNATIVE_INITIALIZATION_CORE = 0,
	QZNATIVE_INITIALIZATION_SERVERS = 1,
	QZNATIVE_INITIALIZATION_SCENE = 2,
	QZNATIVE_INITIALIZATION_EDITOR = 3,
} QZNativeInitializationLevel;

/* Filled by the library's entry function, read by the engine. */
typedef struct {
	int32_t minimum_initialization_level;
	void *userdata;
	void (*initialize)(void *userdata, int32_t p_level);
	void (*deinitialize)(void *userdata, int32_t p_level);
} QZNativeInitialization;

/* The function every library exports under its description file's entry symbol: the interface
 * table, the library handle to pass back to the class-registration entries, and the record to
 * fill. Non-zero for success. */
typedef QZNativeBool (*QZNativeInitializationFunction)(const void *p_interface, QZNativeLibraryPtr p_library, QZNativeInitialization *r_initialization);

/* A property description: of a property, of a signal or method argument, or of a list entry. */
typedef struct {
	uint32_t type;
	const char *name;
	const char *class_name;
	uint32_t hint;
	const char *hint_string;
	uint32_t usage;
} QZNativePropertyInfo;

/* Callbacks of an extension class, called by the engine for objects of that class. */
typedef QZNativeBool (*QZNativeExtensionClassSet)(QZNativeExtensionClassInstancePtr p_instance, const QZNativeStringNamePtr p_name, const QZNativeVariantPtr p_value);
typedef QZNativeBool (*QZNativeExtensionClassGet)(QZNativeExtensionClassInstancePtr p_instance, const QZNativeStringNamePtr p_name, QZNativeVariantPtr r_ret);
typedef const QZNativePropertyInfo *(*QZNativeExtensionClassGetPropertyList)(QZNativeExtensionClassInstancePtr p_instance, uint32_t *r_count);
typedef void (*QZNativeExtensionClassFreePropertyList)(QZNativeExtensionClassInstancePtr p_instance, const QZNativePropertyInfo *p_list);
typedef void (*QZNativeExtensionClassNotification)(QZNativeExtensionClassInstancePtr p_instance, int32_t p_what);
typedef void (*QZNativeExtensionClassToString)(QZNativeExtensionClassInstancePtr p_instance, QZNativeStringPtr r_out);
typedef void (*QZNativeExtensionClassReference)(QZNativeExtensionClassInstancePtr p_instance);
typedef void (*QZNativeExtensionClassUnreference)(QZNativeExtensionClassInstancePtr p_instance);
typedef QZNativeObjectPtr (*QZNativeExtensionClassCreateInstance)(void *p_class_userdata);
typedef void (*QZNativeExtensionClassFreeInstance)(void *p_class_userdata, QZNativeExtensionClassInstancePtr p_instance);
/* A library's implementation of one scriptable virtual: one pointer per argument (null when
 * there are none) and the result slot (null when the virtual returns nothing). */
typedef void (*QZNativeExtensionClassCallVirtual)(QZNativeExtensionClassInstancePtr p_instance, QZNativeConstTypePtr *p_args, QZNativeTypePtr r_ret);
typedef QZNativeExtensionClassCallVirtual (*QZNativeExtensionClassGetVirtual)(void *p_class_userdata, const char *p_name);
typedef uint64_t (*QZNativeExtensionClassGetRID)(QZNativeExtensionClassInstancePtr p_instance);

/* Passed to register a class; every callback may be null. */
typedef struct {
	QZNativeExtensionClassSet set_func;
	QZNativeExtensionClassGet get_func;
	QZNativeExtensionClassGetPropertyList get_property_list_func;
	QZNativeExtensionClassFreePropertyList free_property_list_func;
	QZNativeExtensionClassNotification notification_func;
	QZNativeExtensionClassToString to_string_func;
	QZNativeExtensionClassReference reference_func;
	QZNativeExtensionClassUnreference unreference_func;
	QZNativeExtensionClassCreateInstance create_instance_func;
	QZNativeExtensionClassFreeInstance free_instance_func;
	QZNativeExtensionClassGetVirtual get_virtual_func;
	QZNativeExtensionClassGetRID get_rid_func;
	void *class_userdata;
} QZNativeExtensionClassCreationInfo;

/* Method flags read from a method description. */
enum {
	QZNATIVE_EXTENSION_METHOD_FLAG_CONST = 4,
	QZNATIVE_EXTENSION_METHOD_FLAG_VARARG = 16,
	QZNATIVE_EXTENSION_METHOD_FLAG_STATIC = 32,
};

/* Callbacks of one extension method. The instance is null for a static method. Argument index
 * -1 stands for the return value. */
typedef void (*QZNativeExtensionClassMethodCall)(void *p_method_userdata, QZNativeExtensionClassInstancePtr p_instance, const QZNativeConstVariantPtr *p_args, QZNativeInt p_argument_count, QZNativeVariantPtr r_return, QZNativeCallError *r_error);
typedef void (*QZNativeExtensionClassMethodPtrCall)(void *p_method_userdata, QZNativeExtensionClassInstancePtr p_instance, const QZNativeConstTypePtr *p_args, QZNativeTypePtr r_ret);
typedef QZNativeVariantType (*QZNativeExtensionClassMethodGetArgumentType)(void *p_method_userdata, int32_t p_argument);
typedef void (*QZNativeExtensionClassMethodGetArgumentInfo)(void *p_method_userdata, int32_t p_argument, QZNativePropertyInfo *r_info);
typedef int32_t (*QZNativeExtensionClassMethodGetArgumentMetadata)(void *p_method_userdata, int32_t p_argument);

/* Passed to register a method. The defaults belong to the last arguments, in argument order. */
typedef struct {
	const char *name;
	void *method_userdata;
	QZNativeExtensionClassMethodCall call_func;
	QZNativeExtensionClassMethodPtrCall ptrcall_func;
	uint32_t method_flags;
	uint32_t argument_count;
	QZNativeBool has_return_value;
	QZNativeExtensionClassMethodGetArgumentType get_argument_type_func;
	QZNativeExtensionClassMethodGetArgumentInfo get_argument_info_func;
	QZNativeExtensionClassMethodGetArgumentMetadata get_argument_metadata_func;
	uint32_t default_argument_count;
	QZNativeVariantPtr *default_arguments;
} QZNativeExtensionClassMethodInfo;

/* The nine class-registration entries of the interface table, in table order. */
typedef void (*QZNativeRegisterExtensionClass)(const QZNativeLibraryPtr p_library, const char *p_class_name, const char *p_parent_class_name, const QZNativeExtensionClassCreationInfo *p_extension_funcs);
typedef void (*QZNativeRegisterExtensionClassMethod)(const QZNativeLibraryPtr p_library, const char *p_class_name, const QZNativeExtensionClassMethodInfo *p_method_info);
typedef void (*QZNativeRegisterExtensionClassIntegerConstant)(const QZNativeLibraryPtr p_library, const char *p_class_name, const char *p_enum_name, const char *p_constant_name, QZNativeInt p_constant_value);
typedef void (*QZNativeRegisterExtensionClassProperty)(const QZNativeLibraryPtr p_library, const char *p_class_name, const QZNativePropertyInfo *p_info, const char *p_setter, const char *p_getter);
typedef void (*QZNativeRegisterExtensionClassPropertyGroup)(const QZNativeLibraryPtr p_library, const char *p_class_name, const char *p_group_name, const char *p_prefix);
typedef void (*QZNativeRegisterExtensionClassPropertySubgroup)(const QZNativeLibraryPtr p_library, const char *p_class_name, const char *p_subgroup_name, const char *p_prefix);
typedef void (*QZNativeRegisterExtensionClassSignal)(const QZNativeLibraryPtr p_library, const char *p_class_name, const char *p_signal_name, const QZNativePropertyInfo *p_argument_info, QZNativeInt p_argument_count);
typedef void (*QZNativeUnregisterExtensionClass)(const QZNativeLibraryPtr p_library, const char *p_class_name);
typedef void (*QZNativeGetLibraryPath)(const QZNativeLibraryPtr p_library, QZNativeStringPtr r_path);

#ifdef __cplusplus
}
#endif

#endif
