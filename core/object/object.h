#pragma once

// The root of the class tree and the object database.
//
// An object is created in two steps (constructor, which enters it into ObjectDB; postinitialize,
// which caches the class name, registers the class once and sends NOTIFICATION_POSTINITIALIZE)
// and deleted in three (predelete, which sends NOTIFICATION_PREDELETE most-derived class first
// and may be vetoed by a handler that clears the pre-delete state; the destructor; the free).
// memnew and memdelete run these steps through postinitialize_handler and predelete_handler.
//
// Invariants: an object is in ObjectDB under its instance id from the end of its constructor
// until its destructor removes it; metadata_paths has exactly one entry per metadata entry and
// each points at the value stored in metadata.

#include "core/object/object_id.h"
#include "core/object/property_info.h"
#include "core/os/memory.h"
#include "core/os/mutex.h"
#include "core/string/string_name.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"
#include "core/templates/vector.h"
#include "core/variant/variant.h"

#include <atomic>

class ClassDB;
class ScriptInstance;
struct ExtensionClassRecord;

// Declares an engine class: its name and parent, its one-time registration with the class
// database (parent first, then the class, then its own _bind_methods when it has one) and the
// chaining of its own _set, _get, _get_property_list, _notification and _validate_property
// handlers with its parent's. A class that does not declare a handler only forwards to its parent,
// so no handler runs twice. Files that use it include core/object/class_db.h.
#define QZCLASS(m_class, m_inherits)                                                                        \
private:                                                                                                    \
	void operator=(const m_class &) {}                                                                      \
	mutable StringName _class_name_cache;                                                                   \
	friend class ::ClassDB;                                                                                 \
                                                                                                            \
public:                                                                                                     \
	typedef m_class self_type;                                                                              \
	typedef m_inherits super_type;                                                                          \
	static _FORCE_INLINE_ void *get_class_ptr_static() {                                                    \
		static int ptr;                                                                                     \
		return &ptr;                                                                                        \
	}                                                                                                       \
	static _FORCE_INLINE_ String get_class_static() {                                                       \
		return String(#m_class);                                                                            \
	}                                                                                                       \
	static _FORCE_INLINE_ String get_parent_class_static() {                                                \
		return m_inherits::get_class_static();                                                              \
	}                                                                                                       \
	virtual String get_class() const override {                                                             \
		return String(#m_class);                                                                            \
	}                                                                                                       \
	virtual bool is_class(const String &p_class) const override {                                           \
		return (p_class == (#m_class)) ? true : m_inherits::is_class(p_class);                              \
	}                                                                                                       \
	virtual bool is_class_id_ptr(void *p_ptr) const override {                                              \
		return (p_ptr == get_class_ptr_static()) ? true : m_inherits::is_class_id_ptr(p_ptr);               \
	}                                                                                                       \
	static void initialize_class() {                                                                        \
		static bool initialized = false;                                                                    \
		if (initialized) {                                                                                  \
			return;                                                                                         \
		}                                                                                                   \
		m_inherits::initialize_class();                                                                     \
		::ClassDB::add_class<m_class>();                                                                    \
		if (m_class::_get_bind_methods() != m_inherits::_get_bind_methods()) {                              \
			_bind_methods();                                                                                \
		}                                                                                                   \
		initialized = true;                                                                                 \
	}                                                                                                       \
                                                                                                            \
protected:                                                                                                  \
	virtual void run_class_initialization() override {                                                      \
		initialize_class();                                                                                 \
	}                                                                                                       \
	virtual const StringName *_get_class_name_ptr() const override {                                        \
		if (_class_name_cache.is_empty()) {                                                                 \
			_class_name_cache = get_class_static();                                                         \
		}                                                                                                   \
		return &_class_name_cache;                                                                          \
	}                                                                                                       \
	static _FORCE_INLINE_ void (*_get_bind_methods())() {                                                   \
		return &m_class::_bind_methods;                                                                     \
	}                                                                                                       \
	static _FORCE_INLINE_ bool (Object::*_get_get())(const StringName &p_name, Variant &) const {           \
		return (bool(Object::*)(const StringName &, Variant &) const) & m_class::_get;                      \
	}                                                                                                       \
	virtual bool _get_class_property(const StringName &p_name, Variant &r_ret) const override {             \
		if (m_class::_get_get() != m_inherits::_get_get()) {                                                \
			if (_get(p_name, r_ret)) {                                                                      \
				return true;                                                                                \
			}                                                                                               \
		}                                                                                                   \
		return m_inherits::_get_class_property(p_name, r_ret);                                              \
	}                                                                                                       \
	static _FORCE_INLINE_ bool (Object::*_get_set())(const StringName &p_name, const Variant &p_property) { \
		return (bool(Object::*)(const StringName &, const Variant &)) & m_class::_set;                      \
	}                                                                                                       \
	virtual bool _set_class_property(const StringName &p_name, const Variant &p_property) override {        \
		if (m_inherits::_set_class_property(p_name, p_property)) {                                          \
			return true;                                                                                    \
		}                                                                                                   \
		if (m_class::_get_set() != m_inherits::_get_set()) {                                                \
			return _set(p_name, p_property);                                                                \
		}                                                                                                   \
		return false;                                                                                       \
	}                                                                                                       \
	static _FORCE_INLINE_ void (Object::*_get_get_property_list())(List<PropertyInfo> * p_list) const {     \
		return (void(Object::*)(List<PropertyInfo> *) const) & m_class::_get_property_list;                 \
	}                                                                                                       \
	virtual void _get_class_property_list(List<PropertyInfo> *p_list, bool p_reversed) const override {     \
		if (!p_reversed) {                                                                                  \
			m_inherits::_get_class_property_list(p_list, p_reversed);                                       \
		}                                                                                                   \
		p_list->push_back(PropertyInfo(Variant::NIL, get_class_static(), PROPERTY_HINT_NONE, String(),      \
				PROPERTY_USAGE_CATEGORY));                                                                  \
		::ClassDB::get_property_list(#m_class, p_list, true, this);                                         \
		if (m_class::_get_get_property_list() != m_inherits::_get_get_property_list()) {                    \
			_get_property_list(p_list);                                                                     \
		}                                                                                                   \
		if (p_reversed) {                                                                                   \
			m_inherits::_get_class_property_list(p_list, p_reversed);                                       \
		}                                                                                                   \
	}                                                                                                       \
	static _FORCE_INLINE_ void (Object::*_get_validate_property())(PropertyInfo & p_property) const {       \
		return (void(Object::*)(PropertyInfo &) const) & m_class::_validate_property;                       \
	}                                                                                                       \
	virtual void _validate_class_property(PropertyInfo &p_property) const override {                        \
		m_inherits::_validate_class_property(p_property);                                                   \
		if (m_class::_get_validate_property() != m_inherits::_get_validate_property()) {                    \
			_validate_property(p_property);                                                                 \
		}                                                                                                   \
	}                                                                                                       \
	static _FORCE_INLINE_ void (Object::*_get_notification())(int) {                                        \
		return (void(Object::*)(int)) & m_class::_notification;                                             \
	}                                                                                                       \
	virtual void _class_notification(int p_notification, bool p_reversed) override {                        \
		if (!p_reversed) {                                                                                  \
			m_inherits::_class_notification(p_notification, p_reversed);                                    \
		}                                                                                                   \
		if (m_class::_get_notification() != m_inherits::_get_notification()) {                              \
			_notification(p_notification);                                                                  \
		}                                                                                                   \
		if (p_reversed) {                                                                                   \
			m_inherits::_class_notification(p_notification, p_reversed);                                    \
		}                                                                                                   \
	}                                                                                                       \
                                                                                                            \
private:

class Object {
public:
	enum ConnectFlags {
		CONNECT_DEFERRED = 1,
		CONNECT_PERSIST = 2,
		CONNECT_ONESHOT = 4,
		CONNECT_REFERENCE_COUNTED = 8,
	};

	enum {
		NOTIFICATION_POSTINITIALIZE = 0,
		NOTIFICATION_PREDELETE = 1,
	};

	// A companion object that a script language or an extension attaches to this object.
	struct InstanceBinding {
		typedef void (*FreeCallback)(void *p_token, Object *p_object, void *p_binding);
		// p_reference is true when a reference was taken, false when one was dropped; a false
		// answer at the last reference keeps the object alive.
		typedef bool (*ReferenceCallback)(void *p_token, void *p_binding, bool p_reference);

		void *binding = nullptr;
		void *token = nullptr;
		FreeCallback free_callback = nullptr;
		ReferenceCallback reference_callback = nullptr;
	};

	// One connection as the system reports it.
	struct ConnectionRecord {
		::Signal signal;
		Callable callable; // As given to connect, bound arguments included.
		uint32_t flags = 0;
		Vector<Variant> binds; // Appended after the emitted arguments on every call.

		// The Dictionary form scripts see: "signal", "callable", "flags", "binds" (an Array).
		operator Variant() const;
	};

private:
	// One connected callable of one signal. incoming_link is the record's copy in the target's
	// incoming_connections, so that it can be removed without a search.
	struct ConnectionSlot {
		int32_t reference_count = 0;
		ConnectionRecord record;
		List<ConnectionRecord>::Element *incoming_link = nullptr;
	};

	// A slot under its key, the base comparator of the connected callable.
	struct SlotEntry {
		Callable key;
		ConnectionSlot slot;
	};

	// slot_map is kept sorted by key so that lookups are binary searches and emission runs in
	// callable order. User signals carry their description; entries made by connect a default one.
	struct SignalEntry {
		MethodInfo user_signal;
		Vector<SlotEntry> slot_map;

		int find_slot(const Callable &p_key) const;
		bool has_slot(const Callable &p_key) const { return find_slot(p_key) >= 0; }
	};

	friend class RefCounted;
	friend class ObjectDB;
	friend class ClassDB;
	friend bool predelete_handler(Object *);
	friend void postinitialize_handler(Object *);

	ExtensionClassRecord *extension_class = nullptr;
	void *extension_instance = nullptr;
	std::atomic<uint32_t> call_lock_count{ 0 };
	bool signals_blocked = false;
	int32_t predelete_state = 0;
	ObjectID instance_id;
	bool can_translate = true;
	bool emitting = false;
	ScriptInstance *script_instance = nullptr;
	Variant script;
	HashMap<StringName, SignalEntry> signal_map;
	List<ConnectionRecord> incoming_connections;
	HashMap<StringName, Variant> metadata;
	HashMap<StringName, Variant *> metadata_paths;
	mutable StringName cached_class_name;
	const StringName *class_name_ptr = nullptr;
	bool type_is_ref_counted = false;
	BinaryMutex instance_binding_lock;
	InstanceBinding *_instance_bindings = nullptr;
	uint32_t instance_binding_count = 0;

	void _construct_object(bool p_ref_counted);
	void postinitialize();
	bool predelete();

	// Conditional increment: only while the count is non-zero. Only a successful lock is undone,
	// so the count never wraps.
	bool _call_lock();
	void _call_unlock() { call_lock_count.fetch_sub(1, std::memory_order_acq_rel); }

	bool _signal_is_valid(const StringName &p_signal) const;
	void _disconnect(const StringName &p_signal, const Callable &p_callable, bool p_force);

protected:
	bool queued_for_deletion = false;

	// Called by a pre-delete handler to keep the object alive.
	void cancel_free() { predelete_state = 0; }

	// The class chain's hooks, overridden by QZCLASS; the root's do nothing.
	virtual void run_class_initialization() { initialize_class(); }
	virtual bool _set_class_property(const StringName &, const Variant &) { return false; }
	virtual bool _get_class_property(const StringName &, Variant &) const { return false; }
	virtual void _get_class_property_list(List<PropertyInfo> *, bool = false) const {}
	virtual void _class_notification(int, bool = false) {}
	virtual const StringName *_get_class_name_ptr() const;
	virtual void _validate_class_property(PropertyInfo &) const {}

	// A class's own handlers; QZCLASS chains them when the class declares them.
	static void _bind_methods();
	bool _set(const StringName &, const Variant &) { return false; }
	bool _get(const StringName &, Variant &) const { return false; }
	void _get_property_list(List<PropertyInfo> *) const {}
	void _validate_property(PropertyInfo &) const {}
	void _notification(int) {}

	static _FORCE_INLINE_ void (*_get_bind_methods())() { return &Object::_bind_methods; }
	static _FORCE_INLINE_ bool (Object::*_get_get())(const StringName &p_name, Variant &r_ret) const { return &Object::_get; }
	static _FORCE_INLINE_ bool (Object::*_get_set())(const StringName &p_name, const Variant &p_property) { return &Object::_set; }
	static _FORCE_INLINE_ void (Object::*_get_get_property_list())(List<PropertyInfo> *p_list) const { return &Object::_get_property_list; }
	static _FORCE_INLINE_ void (Object::*_get_validate_property())(PropertyInfo &p_property) const { return &Object::_validate_property; }
	static _FORCE_INLINE_ void (Object::*_get_notification())(int) { return &Object::_notification; }

	// Constructs the object part of a reference-counted object: its id carries the top bit.
	explicit Object(bool p_ref_counted);

public:
	typedef Object self_type;

	// Class identity.
	static void *get_class_ptr_static() {
		static int ptr;
		return &ptr;
	}
	static String get_class_static() { return String("Object"); }
	static String get_parent_class_static() { return String(); }
	static void initialize_class();
	static void register_custom_data_to_otdb() {}

	virtual String get_class() const { return String("Object"); }
	virtual String get_class_for_save() const { return get_class(); }
	virtual bool is_class(const String &p_class) const { return p_class == "Object"; }
	virtual bool is_class_id_ptr(void *p_ptr) const { return get_class_ptr_static() == p_ptr; }

	// The class name used by calls by name and class-database lookups; cached after
	// post-initialisation so that it costs no virtual call.
	_FORCE_INLINE_ const StringName &get_class_name() const {
		if (unlikely(extension_class)) {
			return _get_extension_class_name();
		}
		if (class_name_ptr) {
			return *class_name_ptr;
		}
		return *_get_class_name_ptr();
	}

	// A checked downcast; null for a null object or an object of another class.
	template <typename T>
	static T *cast_to(Object *p_object) {
		return p_object ? dynamic_cast<T *>(p_object) : nullptr;
	}
	template <typename T>
	static const T *cast_to(const Object *p_object) {
		return p_object ? dynamic_cast<const T *>(p_object) : nullptr;
	}

	// "[" + class + ":" + id as a signed number + "]" unless a script supplies its own text.
	virtual String to_string();

	// Identity and plain flags.
	_FORCE_INLINE_ ObjectID get_instance_id() const { return instance_id; }
	_FORCE_INLINE_ bool is_ref_counted() const { return type_is_ref_counted; }
	bool is_queued_for_deletion() const { return queued_for_deletion; }
	void set_block_signals(bool p_block) { signals_blocked = p_block; }
	bool is_blocking_signals() const { return signals_blocked; }
	void set_message_translation(bool p_enable) { can_translate = p_enable; }
	bool can_translate_messages() const { return can_translate; }

	// Extension data; both null for classes that no native extension registered.
	ExtensionClassRecord *get_extension_class() const { return extension_class; }
	void *get_extension_instance() const { return extension_instance; }
	const StringName &_get_extension_class_name() const;
	// Set by the class database for objects that a library's creation callback builds.
	void _set_extension(ExtensionClassRecord *p_class, void *p_instance) {
		extension_class = p_class;
		extension_instance = p_instance;
	}

	// Metadata: named values attached to this object, kept in insertion order.
	void set_meta(const StringName &p_name, const Variant &p_value);
	void remove_meta(const StringName &p_name);
	Variant get_meta(const StringName &p_name, const Variant &p_default = Variant()) const;
	bool has_meta(const StringName &p_name) const;
	Vector<StringName> get_meta_list() const;

	// Notifications run the class chain (root first, or most derived first when reversed), then
	// the script instance.
	void notification(int p_notification, bool p_reversed = false);

	// Dynamic access. Each layer is asked in turn: the script instance, the class database,
	// the "script" and "metadata/" pseudo-properties, then the class chain's own hooks. r_valid
	// may be null.
	void set(const StringName &p_name, const Variant &p_value, bool *r_valid = nullptr);
	Variant get(const StringName &p_name, bool *r_valid = nullptr) const;
	virtual void set_by_key(const Variant &p_key, const Variant &p_value, bool *r_valid = nullptr);
	virtual Variant get_by_key(const Variant &p_key, bool *r_valid = nullptr) const;
	void set_indexed(const Vector<StringName> &p_names, const Variant &p_value, bool *r_valid = nullptr);
	Variant get_indexed(const Vector<StringName> &p_names, bool *r_valid = nullptr) const;
	void get_property_list(List<PropertyInfo> *p_list, bool p_reversed = false) const;
	virtual void list_translatable_strings(List<String> *p_strings) const;
	virtual void list_argument_options(const StringName &, int, List<String> *) const {}

	// Calls by name. "free" deletes a plain object unless it is inside one of its own calls.
	virtual Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	virtual Variant callp_const(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) const;
	Variant callv(const StringName &p_method, const Array &p_args);
	template <typename... VarArgs>
	Variant call(const StringName &p_method, VarArgs... p_args) {
		Variant args[sizeof...(p_args) + 1] = { p_args..., Variant() }; // +1 keeps the array non-empty.
		const Variant *argptrs[sizeof...(p_args) + 1];
		for (uint32_t i = 0; i < sizeof...(p_args); i++) {
			argptrs[i] = &args[i];
		}
		Callable::CallError error;
		return callp(p_method, sizeof...(p_args) == 0 ? nullptr : argptrs, sizeof...(p_args), error);
	}
	bool has_method(const StringName &p_method) const;
	void get_method_list(List<MethodInfo> *p_list) const;

	// Message translation; without a translation server the messages come back as given.
	String tr(const StringName &p_message, const StringName &p_context = "") const;
	String tr_n(const StringName &p_message, const StringName &p_message_plural, int p_n, const StringName &p_context = "") const;

	// Signals. Connections are kept at both ends; destroying either end dissolves them.
	Error connect(const StringName &p_signal, const Callable &p_callable, const Vector<Variant> &p_binds = Vector<Variant>(), uint32_t p_flags = 0);
	void disconnect(const StringName &p_signal, const Callable &p_callable) { _disconnect(p_signal, p_callable, false); }
	bool is_connected(const StringName &p_signal, const Callable &p_callable) const;
	// Emitted from a thread other than the main thread, every connection is queued in the
	// deferred-call queue so that targets run on the main thread.
	Error emit_signalp(const StringName &p_name, const Variant **p_args, int p_argcount);
	template <typename... VarArgs>
	Error emit_signal(const StringName &p_name, VarArgs... p_args) {
		Variant args[sizeof...(p_args) + 1] = { p_args..., Variant() }; // +1 keeps the array non-empty.
		const Variant *argptrs[sizeof...(p_args) + 1];
		for (uint32_t i = 0; i < sizeof...(p_args); i++) {
			argptrs[i] = &args[i];
		}
		return emit_signalp(p_name, sizeof...(p_args) == 0 ? nullptr : argptrs, sizeof...(p_args));
	}
	// The script-facing variadic emit: the signal name comes first.
	Error _emit_signal(const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	void add_user_signal(const MethodInfo &p_signal);
	// Script-facing form: each argument is a Dictionary with optional "name" and "type" entries.
	void _add_user_signal(const String &p_name, const Array &p_args);
	bool has_user_signal(const StringName &p_name) const;
	void get_signal_list(List<MethodInfo> *p_signals) const;
	void get_signal_connection_list(const StringName &p_signal, List<ConnectionRecord> *p_connections) const;
	void get_all_signal_connections(List<ConnectionRecord> *p_connections) const;
	void get_incoming_connections(List<ConnectionRecord> *p_connections) const;
	void notify_property_list_changed();

	// Script slot.
	ScriptInstance *get_script_instance() const { return script_instance; }
	Variant get_script() const { return script; }
	void set_script(const Variant &p_script);
	// Takes ownership of p_instance; the script value follows it.
	void replace_script_instance(ScriptInstance *p_instance);

	// Instance bindings; reported when bindings already exist.
	void set_instance_binding(void *p_token, void *p_binding, InstanceBinding::FreeCallback p_free, InstanceBinding::ReferenceCallback p_reference);
	// The binding under p_token, made by p_create (under the binding lock, which it must not
	// take again) when there is none yet; a null answer of p_create is retried next time.
	void *get_instance_binding(void *p_token, void *(*p_create)(void *p_token, Object *p_object), InstanceBinding::FreeCallback p_free, InstanceBinding::ReferenceCallback p_reference);

	Object();
	virtual ~Object();
};

bool predelete_handler(Object *p_object);
void postinitialize_handler(Object *p_object);

// The process-wide table from ObjectID to live object. Slots are recycled through a stack of free
// slot indices kept in the slots past the live count, most recently freed first. Every id handed
// out for a slot carries a validator larger than any the slot had before, so the id of a freed
// object never resolves again, even after the 39-bit validator counter wraps; a slot whose
// validators are used up is retired. One byte-sized spin lock guards the table; it is held only
// for the few loads and stores of one operation.
class ObjectDB {
	friend class Object;
	friend struct ObjectDBInspector;

	struct ObjectSlot {
		uint64_t validator : ObjectID::VALIDATOR_BITS; // The last one handed out; 0 for a slot never used.
		uint64_t free_slot : ObjectID::SLOT_BITS;
		uint64_t is_ref_counted : 1;
		Object *object; // Null while the slot is empty.
	};
	static_assert(ObjectID::VALIDATOR_BITS + ObjectID::SLOT_BITS + 1 == 64, "a slot's bookkeeping fills one word");

	static std::atomic<uint8_t> db_spin_lock;
	static ObjectSlot *object_slots;
	static uint32_t slot_count;
	// Read without the lock by lookups; it only grows.
	static std::atomic<uint32_t> slot_max;
	// Slots taken out of use for good: the free stack spans positions slot_count .. slot_max -
	// retired_slots - 1.
	static uint32_t retired_slots;
	static uint64_t last_validator;

	static _FORCE_INLINE_ void _lock() {
		while (db_spin_lock.exchange(1, std::memory_order_acquire)) {
		}
	}
	static _FORCE_INLINE_ void _unlock() { db_spin_lock.store(0, std::memory_order_release); }
	static void _grow_slots();

	static ObjectID add_instance(Object *p_object);
	static void remove_instance(Object *p_object);

public:
	// Null when the id no longer resolves (reported when its slot lies beyond the table). Safe
	// from any thread.
	static _FORCE_INLINE_ Object *get_instance(ObjectID p_instance_id) {
		uint32_t slot = p_instance_id.get_slot();
		ERR_FAIL_COND_V(slot >= slot_max, nullptr);
		_lock();
		// An empty slot keeps its last validator but holds no object.
		Object *object = object_slots[slot].validator == p_instance_id.get_validator() ? object_slots[slot].object : nullptr;
		_unlock();
		return object;
	}
	template <typename T>
	static T *get_instance(ObjectID p_instance_id) {
		return Object::cast_to<T>(get_instance(p_instance_id));
	}

	static uint32_t get_object_count();
	// The live objects, in slot order; a snapshot, so the caller may call into them.
	static Vector<Object *> get_live_objects();
	// The identifiers of the live objects, in slot order: a listing that may run code which creates
	// or frees objects resolves them one by one after the table's lock is released.
	static Vector<ObjectID> get_live_object_ids();
	// Walks the table's invariants; false (reported) when one is broken.
	static bool validate();
};
