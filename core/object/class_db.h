#pragma once

// The class database: the process-wide registry through which every engine class is described,
// found and created by name. A class enters with its parent (parent first, once), then its
// binding routine enters its methods, constants, enums, signals, virtual methods and properties.
// The database owns every method bind handed to it.
//
// Invariants: a record lives in its own allocation inside `classes` and never moves while it is
// there, so `parent_record` pointers stay valid; a record's `parent_record` is the record of its
// `inherits`, or null when that is empty or was not registered when the class entered. Every name
// in `method_order` is a key of `method_map`; `property_map` and `property_setget` hold the same
// names, the properties of `property_list` (which also holds group, subgroup and array markers).
//
// Locking: `classes` is guarded by one read-write lock, shared for lookups and exclusive for
// registrations, not recursive: no locking operation calls another while holding it (the
// `_unlocked` and underscore operations serve callers that hold it). The registration templates
// also hold the process-wide global lock.

#include "core/object/method_bind.h"
#include "core/object/object.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/list.h"

#include <initializer_list>

// Marks a default argument in bind_method: ClassDB::bind_method(D_METHOD("f", "a"), &C::f, DEFVAL(1)).
#define DEFVAL(m_defval) (m_defval)

class ClassDB {
public:
	enum APIType : uint32_t {
		API_CORE,
		API_EDITOR,
		API_EXTENSION,
		API_EDITOR_EXTENSION,
		API_NONE,
	};

	// How a property is written and read. A non-negative index is passed to setter and getter
	// as their first argument.
	struct PropertySetGet {
		int index = -1;
		StringName setter;
		StringName getter;
		MethodBind *setter_bind = nullptr;
		MethodBind *getter_bind = nullptr;
		Variant::Type type = Variant::NIL;
	};

	struct EnumRecord {
		List<StringName> constants;
		bool is_bitfield = false;
	};

	struct ClassRecord {
		APIType api_type = API_NONE;
		ClassRecord *parent_record = nullptr;
		void *class_ptr = nullptr;
		ExtensionClassRecord *native_extension = nullptr;
		HashMap<StringName, MethodBind *> method_map;
		HashMap<StringName, int64_t> constant_map;
		HashMap<StringName, EnumRecord> enum_map;
		HashMap<StringName, MethodInfo> signal_map;
		List<PropertyInfo> property_list;
		HashMap<StringName, PropertyInfo> property_map;
		List<StringName> constant_order;
		List<StringName> method_order;
		HashSet<StringName> property_accessors;
		List<MethodInfo> virtual_methods;
		HashMap<StringName, MethodInfo> virtual_method_map;
		HashMap<StringName, Vector<Error>> method_error_returns;
		HashMap<StringName, PropertySetGet> property_setget;
		StringName inherits;
		StringName name;
		bool disabled = false;
		bool exposed = false;
		bool is_virtual = false;
		Object *(*creation_func)() = nullptr;
	};

	struct NativeStructRecord {
		String code;
		uint64_t size = 0;
	};

	static HashMap<StringName, ClassRecord> classes;
	static HashMap<StringName, StringName> compatibility_classes;
	static HashMap<StringName, StringName> resource_base_extensions;
	static HashMap<StringName, NativeStructRecord> native_structs;
	static HashMap<StringName, HashMap<StringName, Variant>> property_defaults;
	static HashSet<StringName> defaulted_classes;

private:
	static APIType current_api_type;

	// Bodies of the registration templates: the record updates after the class is initialised.
	// Named after their templates, whose names the reports carry. r_stored is false (reported) when
	// the class has no record.
	static void register_class(const StringName &p_class, Object *(*p_creator)(), void *p_class_ptr, bool p_virtual, bool &r_stored);
	static void register_abstract_class(const StringName &p_class, void *p_class_ptr);
	static void register_custom_instance_class(const StringName &p_class, Object *(*p_creator)(), void *p_class_ptr, bool &r_stored);

	static MethodBind *bind_vararg_method(MethodBind *p_bind, const StringName &p_name, const Vector<Variant> &p_default_args, uint32_t p_flags);

	// Under the class table's lock: the record that creating p_class uses, its own or its
	// compatibility fallback's.
	static ClassRecord *_instantiable_record_unlocked(const StringName &p_class);
	// Takes the lock: a copy of that record's creation fields in r_view, or null without one.
	struct InstantiableView;
	static const InstantiableView *_instantiable_view(const StringName &p_class, InstantiableView &r_view);

	// Held by the registration templates around initialisation and the record stores.
	struct GlobalLockGuard {
		GlobalLockGuard() { global_lock(); }
		~GlobalLockGuard() { global_unlock(); }
	};

public:
	// Creation functions stored in class records.
	template <typename T>
	static Object *creator() {
		return memnew(T);
	}
	template <typename T>
	static Object *_create_ptr_func() {
		return T::create();
	}

	// Class records and registration.
	static void _add_class2(const StringName &p_class, const StringName &p_inherits);
	template <typename T>
	static void add_class() {
		StringName parent = T::get_parent_class_static();
		_add_class2(T::get_class_static(), parent);
	}

	template <typename T>
	static void register_class(bool p_virtual = false) {
		GlobalLockGuard guard;
		T::initialize_class();
		bool stored = false;
		register_class(T::get_class_static(), &creator<T>, T::get_class_ptr_static(), p_virtual, stored);
		if (stored) {
			T::register_custom_data_to_otdb();
		}
	}
	template <typename T>
	static void register_abstract_class() {
		GlobalLockGuard guard;
		T::initialize_class();
		register_abstract_class(T::get_class_static(), T::get_class_ptr_static());
	}
	// The class's own create() picks the concrete implementation.
	template <typename T>
	static void register_custom_instance_class() {
		GlobalLockGuard guard;
		T::initialize_class();
		bool stored = false;
		register_custom_instance_class(T::get_class_static(), &_create_ptr_func<T>, T::get_class_ptr_static(), stored);
		if (stored) {
			T::register_custom_data_to_otdb();
		}
	}

	// Native extension classes. register_extension_class enters the class below its parent with
	// the parent's creation function; bind_method_custom takes ownership of the bind (a refused
	// one is destroyed); unregister_extension_class removes the record and the binds it owns.
	static void register_extension_class(ExtensionClassRecord *p_extension);
	static void bind_method_custom(const StringName &p_class, MethodBind *p_method);
	static void unregister_extension_class(const StringName &p_class);

	// Null when the class is not registered. The record stays valid while the class is.
	static ClassRecord *find_class_record(const StringName &p_class);

	static bool class_exists(const StringName &p_class);
	// Every registered class name, in name identity order.
	static void get_class_list(List<StringName> *p_classes);
	static StringName _get_parent_class(const StringName &p_class);
	// Reported and empty for an unregistered class; empty for the root.
	static StringName get_parent_class(const StringName &p_class);
	// Every class deriving from p_class, directly or not, in table order.
	static void get_inheriters_from_class(const StringName &p_class, List<StringName> *p_classes);
	// Follows the alias of a missing or non-instantiable class; reported and false when no record.
	static bool is_class_enabled(const StringName &p_class);
	// Under the table's lock, silent: a parent that the chain names but the table lacks is given in
	// r_missing, for the caller to report after releasing the lock.
	static bool is_parent_class_unlocked(const StringName &p_class, const StringName &p_inherits, StringName *r_missing = nullptr);
	static bool is_parent_class(const StringName &p_class, const StringName &p_inherits);
	static APIType get_api_type(const StringName &p_class);
	static bool is_class_exposed(const StringName &p_class);
	static void set_class_enabled(const StringName &p_class, bool p_enable);

	static void set_current_api(APIType p_api);
	static APIType get_current_api();

	static void add_compatibility_class(const StringName &p_class, const StringName &p_fallback);
	// A registered name as it is, else its compatibility replacement, else unchanged.
	static StringName resolve_compatibility_class(const StringName &p_class);
	static void add_resource_base_extension(const StringName &p_extension, const StringName &p_class);
	static void register_native_struct(const StringName &p_name, const String &p_code, uint64_t p_current_size);
	static uint64_t get_native_struct_size(const StringName &p_name);

	// Methods. The bind is owned by the database from here on; on refusal it is destroyed and
	// null returned.
	static MethodBind *bind_methodfi(uint32_t p_flags, MethodBind *p_bind, const MethodDefinition &method_name, const Variant **p_defs, int p_defcount);

	template <typename M, typename... VarArgs>
	static MethodBind *bind_method(const MethodDefinition &p_definition, M p_method, const VarArgs &...p_defaults) {
		Variant defaults[sizeof...(VarArgs) + 1] = { Variant(p_defaults)... };
		const Variant *default_ptrs[sizeof...(VarArgs) + 1];
		for (size_t i = 0; i < sizeof...(VarArgs); i++) {
			default_ptrs[i] = &defaults[i];
		}
		return bind_methodfi(METHOD_FLAGS_DEFAULT, create_method_bind(p_method), p_definition, default_ptrs, int(sizeof...(VarArgs)));
	}

	template <typename M, typename... VarArgs>
	static MethodBind *bind_static_method(const StringName &p_class, const MethodDefinition &p_definition, M p_method, const VarArgs &...p_defaults) {
		Variant defaults[sizeof...(VarArgs) + 1] = { Variant(p_defaults)... };
		const Variant *default_ptrs[sizeof...(VarArgs) + 1];
		for (size_t i = 0; i < sizeof...(VarArgs); i++) {
			default_ptrs[i] = &defaults[i];
		}
		MethodBind *bind = create_static_method_bind(p_method);
		bind->set_instance_class(p_class);
		return bind_methodfi(METHOD_FLAGS_DEFAULT, bind, p_definition, default_ptrs, int(sizeof...(VarArgs)));
	}

	// A method taking the raw argument array: R (T::*)(const Variant **, int, Callable::CallError &),
	// R being Variant or Error. Described by p_info; p_return_nil_is_variant marks a Variant result
	// as "any type".
	template <typename T, typename R>
	static MethodBind *bind_vararg_method(uint32_t p_flags, const StringName &p_name, R (T::*p_method)(const Variant **, int, Callable::CallError &), const MethodInfo &p_info = MethodInfo(), const Vector<Variant> &p_default_args = Vector<Variant>(), bool p_return_nil_is_variant = true) {
		GlobalLockGuard guard;
		using Bind = MethodBindVarArgTR<T, R>;
		MethodBind *bind = memnew(Bind(p_method, p_info, p_return_nil_is_variant));
		bind->set_instance_class(T::get_class_static());
		return bind_vararg_method(bind, p_name, p_default_args, p_flags);
	}

	static MethodBind *get_method(const StringName &p_class, const StringName &p_name);
	static bool has_method(const StringName &p_class, const StringName &p_method, bool p_no_inheritance = false);
	static void set_method_flags(const StringName &p_class, const StringName &p_method, int p_flags);
	// Per class, own first: its virtual methods, then its bound methods in binding order.
	// Disabled classes add nothing.
	static void get_method_list(const StringName &p_class, List<MethodInfo> *p_methods, bool p_no_inheritance = false);
	// The description of a bound method of the class or an ancestor, else of a virtual one.
	static bool get_method_info(const StringName &p_class, const StringName &p_method, MethodInfo *r_info, bool p_no_inheritance = false);
	// The errors a method may return, for scripts' documentation; a later call replaces them.
	static void set_method_error_return_values(const StringName &p_class, const StringName &p_method, const Vector<Error> &p_values);

	// Constants and enums. An enum name "Class.Enum" is stored as "Enum".
	static void bind_integer_constant(const StringName &p_class, const StringName &p_enum, const StringName &p_name, int64_t p_constant, bool p_is_bitfield = false);
	static int64_t get_integer_constant(const StringName &p_class, const StringName &p_name, bool *p_success = nullptr);
	static bool has_enum(const StringName &p_class, const StringName &p_name, bool p_no_inheritance = false);
	// Constant names in binding order, own first.
	static void get_integer_constant_list(const StringName &p_class, List<String> *p_constants, bool p_no_inheritance = false);
	// The constants of enum p_enum in the class, then in each ancestor that has an enum of that name.
	static void get_enum_constants(const StringName &p_class, const StringName &p_enum, List<StringName> *p_constants, bool p_no_inheritance = false);
	// Enum names of the class, then of each ancestor, each in declaration order.
	static void get_enum_list(const StringName &p_class, List<StringName> *p_enums, bool p_no_inheritance = false);
	// The first enum, own first, that lists the constant; empty when none does.
	static StringName get_integer_constant_enum(const StringName &p_class, const StringName &p_name, bool p_no_inheritance = false);

	// Signals; a signal may not be declared again below the class that declares it.
	static void add_signal(const StringName &p_class, const MethodInfo &p_signal);
	static bool has_signal(const StringName &p_class, const StringName &p_signal, bool p_no_inheritance = false);
	static bool get_signal(const StringName &p_class, const StringName &p_signal, MethodInfo *r_signal);
	static void get_signal_list(const StringName &p_class, List<MethodInfo> *p_signals, bool p_no_inheritance = false);

	// Script-overridable methods.
	static void add_virtual_method(const StringName &p_class, const MethodInfo &p_method, bool p_virtual = true, const Vector<String> &p_arg_names = Vector<String>(), bool p_object_core = false);

	// Properties and their layout markers.
	static void add_property_group(const StringName &p_class, const String &p_name, const String &p_prefix = String());
	static void add_property_subgroup(const StringName &p_class, const String &p_name, const String &p_prefix = String(), int p_indent_depth = 0);
	static void add_property_array(const StringName &p_class, const StringName &p_path, const String &p_array_element_prefix);
	static void add_property(const StringName &p_class, const PropertyInfo &p_pinfo, const StringName &p_setter, const StringName &p_getter, int p_index = -1);
	// Own properties first, then each ancestor's; p_validator may adjust each listed copy.
	static void get_property_list(const StringName &p_class, List<PropertyInfo> *p_list, bool p_no_inheritance = false, const Object *p_validator = nullptr);
	static bool has_property(const StringName &p_class, const StringName &p_property, bool p_no_inheritance = false);
	// Both answer whether the class chain handled the name.
	static bool set_property(Object *p_object, const StringName &p_property, const Variant &p_value, bool *r_valid = nullptr);
	static bool get_property(Object *p_object, const StringName &p_property, Variant &r_value);

	// Default values of stored properties: registered ones, else found once by probing an instance.
	static void set_property_default_value(const StringName &p_class, const StringName &p_name, const Variant &p_default);
	static Variant class_get_default_property_value(const StringName &p_class, const StringName &p_property, bool *r_valid = nullptr);

	// Instantiation.
	static Object *instantiate(const StringName &p_class);
	// Makes p_object an instance of the extension class p_class (or of its compatibility
	// replacement) carrying the library's p_instance; refused with a report otherwise.
	static void set_object_extension_instance(Object *p_object, const StringName &p_class, void *p_instance);
	static bool can_instantiate(const StringName &p_class);
	static bool is_virtual(const StringName &p_class);

	// A 32-bit fingerprint (zero-extended) of everything API kind p_api exposes to scripts.
	static uint64_t get_api_hash(APIType p_api);

	// Destroys every bind and empties every table; classes cannot be registered again afterwards
	// in the same process, since their one-time flags stay set.
	static void cleanup();
	static void cleanup_defaults();
};
