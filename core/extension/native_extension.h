#pragma once

// Native extension libraries: shared libraries, built outside the engine, that add classes to the
// class database at run time. A NativeExtension owns one opened library and steps it through the
// initialization levels; the library calls back through the class-registration entries below,
// passing the NativeExtension's address as its handle.
//
// Invariant: every ExtensionClassRecord lives in its own allocation inside `extension_classes`
// and never moves while it is there; a record's `parent` is the record of its parent class when
// that class belongs to the same library, and every record lists exactly the records that name
// it as `parent` in its `children`. The class database and the objects of a class point at the
// record, so a class is unregistered (children first) before its record goes away.

#include "core/extension/extension_interface_types.h"
#include "core/io/resource.h"
#include "core/io/resource_loader.h"
#include "core/object/method_bind.h"
#include "core/string/string_name.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"

#include <atomic>

// An extension's implementation of one scriptable virtual, and the lookup that answers it.
typedef QZNativeExtensionClassCallVirtual ExtensionVirtualCall;
typedef QZNativeExtensionClassGetVirtual ExtensionGetVirtual;

// A library's property description as the engine's: texts copied, the class name interned.
PropertyInfo property_info_from_native(const QZNativePropertyInfo &p_info);

// The engine's record of one extension class, through which objects of the class reach the
// library's callbacks. A fresh record has null callbacks, no relations and empty names.
struct ExtensionClassRecord {
	ExtensionClassRecord *parent = nullptr;
	List<ExtensionClassRecord *> children;
	StringName parent_class_name;
	StringName class_name;
	bool editor_class = false;
	QZNativeExtensionClassSet set = nullptr;
	QZNativeExtensionClassGet get = nullptr;
	QZNativeExtensionClassGetPropertyList get_property_list = nullptr;
	QZNativeExtensionClassFreePropertyList free_property_list = nullptr;
	QZNativeExtensionClassNotification notification = nullptr;
	QZNativeExtensionClassToString to_string = nullptr;
	QZNativeExtensionClassReference reference = nullptr;
	QZNativeExtensionClassUnreference unreference = nullptr;
	QZNativeExtensionClassGetRID get_rid = nullptr;
	void *class_userdata = nullptr;
	QZNativeExtensionClassCreateInstance create_instance = nullptr;
	QZNativeExtensionClassFreeInstance free_instance = nullptr;
	ExtensionGetVirtual get_virtual = nullptr;
	// The library's count of live objects of its classes, kept by the object model: raised when
	// an object takes an extension instance of this class, lowered when that object goes.
	std::atomic<uint32_t> *live_objects = nullptr;

	// True for this class or any ancestor reached through `parent`.
	bool is_class(const StringName &p_class) const;
};

// The method bind of one method that an extension registered: every operation forwards to the
// library's callbacks with the method's user data. The bind checks no arguments; the library
// reports through the call-error record.
class NativeExtensionMethodBind : public MethodBind {
	QZNativeExtensionClassMethodCall call_func = nullptr;
	QZNativeExtensionClassMethodPtrCall ptrcall_func = nullptr;
	QZNativeExtensionClassMethodGetArgumentType get_argument_type_func = nullptr;
	QZNativeExtensionClassMethodGetArgumentInfo get_argument_info_func = nullptr;
	QZNativeExtensionClassMethodGetArgumentMetadata get_argument_metadata_func = nullptr;
	void *method_userdata = nullptr;
	bool vararg = false;

protected:
	Variant::Type compute_argument_type(int p_argument) const override;

public:
	PropertyInfo compute_argument_info(int p_argument) const override;
	TypeMetadata get_argument_metadata(int p_argument) const override;
	Variant call(Object *p_object, const Variant **p_arguments, int p_count, Callable::CallError &r_error) const override;
	// Refused, with a report, for a method with a variable argument list.
	void ptrcall(Object *p_object, const void **p_arguments, void *r_result) const override;

	explicit NativeExtensionMethodBind(const QZNativeExtensionClassMethodInfo *p_method_info);
};

class NativeExtension : public Resource {
	QZCLASS(NativeExtension, Resource);

public:
	enum InitializationLevel : int32_t {
		INITIALIZATION_LEVEL_CORE = QZNATIVE_INITIALIZATION_CORE,
		INITIALIZATION_LEVEL_SERVERS = QZNATIVE_INITIALIZATION_SERVERS,
		INITIALIZATION_LEVEL_SCENE = QZNATIVE_INITIALIZATION_SCENE,
		INITIALIZATION_LEVEL_EDITOR = QZNATIVE_INITIALIZATION_EDITOR,
	};

	// The table handed to every library's entry function; set once by whoever fills it, before
	// the first library is opened. Null until then (libraries then receive null).
	static const void *native_interface;

private:
	struct Extension {
		ExtensionClassRecord native_extension;
	};

	void *library = nullptr;
	String library_path;
	HashMap<StringName, Extension> extension_classes;
	QZNativeInitialization initialization = {};
	int32_t level_initialized = -1;
	std::atomic<uint32_t> live_objects{ 0 };

protected:
	static void _bind_methods();

public:
	// The class-registration entries of the interface table, in table order. p_library is the
	// address of the NativeExtension that the library's entry function received.
	static void _register_extension_class(const QZNativeLibraryPtr p_library, const char *p_class_name, const char *p_parent_class_name, const QZNativeExtensionClassCreationInfo *p_extension_funcs);
	static void _register_extension_class_method(const QZNativeLibraryPtr p_library, const char *p_class_name, const QZNativeExtensionClassMethodInfo *p_method_info);
	static void _register_extension_class_integer_constant(const QZNativeLibraryPtr p_library, const char *p_class_name, const char *p_enum_name, const char *p_constant_name, QZNativeInt p_constant_value);
	static void _register_extension_class_property(const QZNativeLibraryPtr p_library, const char *p_class_name, const QZNativePropertyInfo *p_info, const char *p_setter, const char *p_getter);
	static void _register_extension_class_property_group(const QZNativeLibraryPtr p_library, const char *p_class_name, const char *p_group_name, const char *p_prefix);
	static void _register_extension_class_property_subgroup(const QZNativeLibraryPtr p_library, const char *p_class_name, const char *p_subgroup_name, const char *p_prefix);
	static void _register_extension_class_signal(const QZNativeLibraryPtr p_library, const char *p_class_name, const char *p_signal_name, const QZNativePropertyInfo *p_argument_info, QZNativeInt p_argument_count);
	static void _unregister_extension_class(const QZNativeLibraryPtr p_library, const char *p_class_name);
	static void _get_library_path(const QZNativeLibraryPtr p_library, QZNativeStringPtr r_path);

	// Opens the library and runs its entry function. On a false answer the classes it registered
	// are unregistered, the library is closed and the initialization record cleared.
	Error open_library(const String &p_path, const String &p_entry_symbol);
	// Unregisters what classes remain, then closes. Refused while objects of its classes live,
	// since they would call into unmapped code.
	void close_library();
	bool is_library_open() const;

	InitializationLevel get_minimum_library_initialization_level() const;
	// Raises to p_level, which must be above the current level; levels may be skipped.
	void initialize_library(InitializationLevel p_level);
	// Lowers from p_level, which must not be above the current level.
	void deinitialize_library(InitializationLevel p_level);

	// Objects of this library's classes that are still alive.
	uint32_t get_live_object_count() const { return live_objects.load(std::memory_order_acquire); }
	// The first class outside this library that inherits one of its classes, or an empty name.
	StringName find_foreign_subclass() const;
	// Unregisters every class this library still has, subclasses before their parents, so no
	// class-database entry outlives its record.
	void unregister_classes();

	NativeExtension();
	~NativeExtension();
};

VARIANT_ENUM_CAST(NativeExtension::InitializationLevel)

// Reads a "qzextension" description file and opens the library it names for this build.
class NativeExtensionResourceLoader : public ResourceFormatLoader {
	QZCLASS(NativeExtensionResourceLoader, ResourceFormatLoader);

public:
	Ref<Resource> load(const String &p_path, const String &p_original_path = "", Error *r_error = nullptr, bool p_use_sub_threads = false, float *r_progress = nullptr, CacheMode p_cache_mode = CACHE_MODE_REUSE) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;
	bool handles_type(const String &p_type) const override;
	String get_resource_type(const String &p_path) const override;
};
