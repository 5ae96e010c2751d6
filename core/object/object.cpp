#include "core/object/object.h"

#include "core/extension/native_extension.h"
#include "core/string/translation_server.h"

#include "core/object/class_db.h"
#include "core/object/message_queue.h"
#include "core/object/script_language.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include <thread>

// Object database.
//
// Invariant: slot_count live objects occupy slots of object_slots, each with a non-zero
// validator; every other slot holds no object and keeps the last validator it handed out (0 if
// none). retired_slots empty slots have used up their validators; the free_slot fields of the
// entries at positions slot_count .. slot_max - retired_slots - 1 name exactly the other empty
// slots, each once; the entry at position slot_count names the slot the next object gets.

std::atomic<uint8_t> ObjectDB::db_spin_lock{ 0 };
ObjectDB::ObjectSlot *ObjectDB::object_slots = nullptr;
uint32_t ObjectDB::slot_count = 0;
uint32_t ObjectDB::retired_slots = 0;
std::atomic<uint32_t> ObjectDB::slot_max{ 0 };
uint64_t ObjectDB::last_validator = 0;

// Doubles the table when every slot is live or retired, so the free stack is empty; the new,
// never used slots become the stack. Fatal when the table cannot be allocated: no id could be
// handed out.
void ObjectDB::_grow_slots() {
	uint32_t old_max = slot_max.load(std::memory_order_relaxed);
	uint32_t new_max = old_max ? old_max * 2 : 1;
	void *mem = Memory::realloc_static(object_slots, sizeof(ObjectSlot) * new_max);
	CRASH_COND_MSG(mem == nullptr, "Out of memory growing the object database.");
	object_slots = static_cast<ObjectSlot *>(mem);
	for (uint32_t i = old_max; i < new_max; i++) {
		object_slots[i].object = nullptr;
		object_slots[i].is_ref_counted = 0;
		object_slots[i].validator = 0;
	}
	for (uint32_t i = old_max; i < new_max; i++) {
		object_slots[slot_count + (i - old_max)].free_slot = i;
	}
	slot_max.store(new_max, std::memory_order_release);
}

ObjectID ObjectDB::add_instance(Object *p_object) {
	_lock();
	if (unlikely(slot_count + retired_slots == slot_max)) {
		if (unlikely(slot_max == (1 << 24))) {
			_unlock();
			CRASH_COND(slot_count == (1 << 24));
			CRASH_NOW_MSG("Every slot of the object database is in use or retired.");
		}
		_grow_slots();
	}
	uint32_t slot = object_slots[slot_count].free_slot;
	if (object_slots[slot].object != nullptr) {
		_unlock();
		ERR_FAIL_COND_V(object_slots[slot].object != nullptr, ObjectID());
	}
	last_validator = (last_validator + 1) & ObjectID::VALIDATOR_MASK;
	if (unlikely(last_validator == 0)) {
		last_validator = 1;
	}
	// Only after the counter has wrapped can it fall to or below what this slot already handed
	// out; then the slot's own sequence goes on, so that its old ids stay dead.
	uint64_t validator = last_validator;
	if (unlikely(validator <= object_slots[slot].validator)) {
		validator = object_slots[slot].validator + 1;
	}
	object_slots[slot].object = p_object;
	object_slots[slot].is_ref_counted = p_object->type_is_ref_counted;
	object_slots[slot].validator = validator;
	uint64_t id = uint64_t(slot) | (validator << ObjectID::SLOT_BITS);
	if (p_object->type_is_ref_counted) {
		id |= ObjectID::REF_COUNTED_BIT;
	}
	slot_count++;
	_unlock();
	return ObjectID(id);
}

void ObjectDB::remove_instance(Object *p_object) {
	uint32_t slot = p_object->instance_id.get_slot();
	uint64_t validator = p_object->instance_id.get_validator();
	_lock();
	if (slot >= slot_max) {
		_unlock();
		ERR_FAIL_COND(slot >= slot_max);
	}
	if (object_slots[slot].object != p_object) {
		_unlock();
		ERR_FAIL_COND(object_slots[slot].object != p_object);
	}
	if (object_slots[slot].validator != validator) {
		_unlock();
		ERR_FAIL_COND(object_slots[slot].validator != validator);
	}
	slot_count--;
	if (unlikely(validator == ObjectID::VALIDATOR_MASK)) {
		// No larger validator is left for this slot: it leaves the free stack for good, whose top
		// entry fills the position that opened at its bottom.
		uint32_t top = slot_max - retired_slots - 1;
		object_slots[slot_count].free_slot = object_slots[top].free_slot;
		retired_slots++;
	} else {
		object_slots[slot_count].free_slot = slot;
	}
	object_slots[slot].is_ref_counted = 0;
	object_slots[slot].object = nullptr;
	_unlock();
}

uint32_t ObjectDB::get_object_count() {
	_lock();
	uint32_t count = slot_count;
	_unlock();
	return count;
}

Vector<Object *> ObjectDB::get_live_objects() {
	Vector<Object *> objects;
	_lock();
	const uint32_t count = slot_max.load();
	for (uint32_t i = 0; i < count; i++) {
		if (object_slots[i].object) {
			objects.push_back(object_slots[i].object);
		}
	}
	_unlock();
	return objects;
}

Vector<ObjectID> ObjectDB::get_live_object_ids() {
	Vector<ObjectID> ids;
	_lock();
	const uint32_t count = slot_max.load();
	for (uint32_t i = 0; i < count; i++) {
		// Built from the slot, not read from the object, which may still be storing its own.
		if (object_slots[i].object) {
			uint64_t id = uint64_t(i) | (uint64_t(object_slots[i].validator) << ObjectID::SLOT_BITS);
			if (object_slots[i].is_ref_counted) {
				id |= ObjectID::REF_COUNTED_BIT;
			}
			ids.push_back(ObjectID(id));
		}
	}
	_unlock();
	return ids;
}

bool ObjectDB::validate() {
	_lock();
	const uint32_t max = slot_max;
	bool ok = slot_count + retired_slots <= max;
	uint32_t live = 0;
	uint32_t retired = 0;
	for (uint32_t i = 0; ok && i < max; i++) {
		bool occupied = object_slots[i].object != nullptr;
		ok = !occupied || object_slots[i].validator != 0;
		live += occupied;
		retired += !occupied && object_slots[i].validator == ObjectID::VALIDATOR_MASK;
	}
	ok = ok && live == slot_count && retired == retired_slots;
	for (uint32_t i = slot_count; ok && i < max - retired_slots; i++) {
		uint32_t free_slot = object_slots[i].free_slot;
		ok = free_slot < max && object_slots[free_slot].object == nullptr && object_slots[free_slot].validator != ObjectID::VALIDATOR_MASK;
		for (uint32_t j = slot_count; ok && j < i; j++) {
			ok = object_slots[j].free_slot != free_slot;
		}
	}
	_unlock();
	ERR_FAIL_COND_V_MSG(!ok, false, "The object database's slots and free-slot stack disagree.");
	return true;
}

// Lifecycle.

void Object::_construct_object(bool p_ref_counted) {
	type_is_ref_counted = p_ref_counted;
	instance_id = ObjectDB::add_instance(this);
	call_lock_count.store(1, std::memory_order_release);
}

Object::Object() {
	_construct_object(false);
}

Object::Object(bool p_ref_counted) {
	_construct_object(p_ref_counted);
}

void Object::postinitialize() {
	class_name_ptr = _get_class_name_ptr();
	run_class_initialization();
	notification(NOTIFICATION_POSTINITIALIZE);
}

bool Object::predelete() {
	predelete_state = 1;
	notification(NOTIFICATION_PREDELETE, true);
	if (predelete_state) {
		// The destructors of derived parts run next; the name must come from the table in force.
		class_name_ptr = nullptr;
	}
	return predelete_state;
}

Object::~Object() {
	if (script_instance) {
		memdelete(script_instance);
		script_instance = nullptr;
	}

	if (extension_class) {
		if (extension_class->free_instance) {
			extension_class->free_instance(extension_class->class_userdata, extension_instance);
		}
		if (extension_class->live_objects) {
			extension_class->live_objects->fetch_sub(1, std::memory_order_release);
		}
		extension_class = nullptr;
		extension_instance = nullptr;
	}

	if (emitting) {
		ERR_PRINT("Object " + to_string() + " was freed or unreferenced while a signal is being emitted from it. Try connecting to the signal using 'CONNECT_DEFERRED' flag, or use queue_free() to free the object (if this object is a Node) to avoid this error and potential crashes.");
	}

	// Outgoing connections: unlink each record's copy at its target, then drop the signal.
	while (!signal_map.is_empty()) {
		auto first = signal_map.begin();
		const Vector<SlotEntry> &slots = first->value.slot_map;
		for (int i = 0; i < slots.size(); i++) {
			Object *target = slots[i].slot.record.callable.get_object();
			if (target) {
				target->incoming_connections.erase(slots[i].slot.incoming_link);
			}
		}
		const StringName name = first->key;
		signal_map.erase(name);
	}

	// Incoming connections: each source drops its connection to this object, which removes the
	// record here. A record whose source is gone is dropped directly, so the loop always ends.
	while (!incoming_connections.is_empty()) {
		List<ConnectionRecord>::Element *front = incoming_connections.front();
		ConnectionRecord c = front->get();
		Object *source = c.signal.get_object();
		if (source) {
			source->_disconnect(c.signal.get_name(), c.callable, true);
		}
		if (incoming_connections.front() == front) {
			incoming_connections.erase(front);
		}
	}

	if (instance_id.is_valid()) {
		ObjectDB::remove_instance(this);
		instance_id = ObjectID();
	}
	predelete_state = 2;

	if (_instance_bindings) {
		for (uint32_t i = 0; i < instance_binding_count; i++) {
			if (_instance_bindings[i].free_callback) {
				_instance_bindings[i].free_callback(_instance_bindings[i].token, this, _instance_bindings[i].binding);
			}
		}
		Memory::free_static(_instance_bindings);
		_instance_bindings = nullptr;
	}
}

bool predelete_handler(Object *p_object) {
	return p_object->predelete();
}

void postinitialize_handler(Object *p_object) {
	p_object->postinitialize();
}

bool Object::_call_lock() {
	uint32_t count = call_lock_count.load(std::memory_order_acquire);
	while (count != 0) {
		if (call_lock_count.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel)) {
			return true;
		}
	}
	return false;
}

void Object::initialize_class() {
	static bool initialized = false;
	if (initialized) {
		return;
	}
	ClassDB::add_class<Object>();
	_bind_methods();
	initialized = true;
}

void Object::_bind_methods() {
	ClassDB::bind_method(D_METHOD("get_instance_id"), &Object::get_instance_id);
	ClassDB::bind_method(D_METHOD("set_message_translation", "enable"), &Object::set_message_translation);
	ClassDB::bind_method(D_METHOD("can_translate_messages"), &Object::can_translate_messages);
	ClassDB::bind_method(D_METHOD("set_block_signals", "enable"), &Object::set_block_signals);
	ClassDB::bind_method(D_METHOD("is_blocking_signals"), &Object::is_blocking_signals);
	ClassDB::bind_method(D_METHOD("is_queued_for_deletion"), &Object::is_queued_for_deletion);
	ClassDB::bind_method(D_METHOD("has_meta", "name"), &Object::has_meta);
	ClassDB::bind_method(D_METHOD("has_user_signal", "signal"), &Object::has_user_signal);
	ClassDB::bind_method(D_METHOD("get_script"), &Object::get_script);
	ClassDB::add_signal("Object", MethodInfo("script_changed"));
	ClassDB::add_signal("Object", MethodInfo("property_list_changed"));
}

const StringName *Object::_get_class_name_ptr() const {
	if (cached_class_name.is_empty()) {
		cached_class_name = "Object";
	}
	return &cached_class_name;
}

const StringName &Object::_get_extension_class_name() const {
	return extension_class->class_name;
}

String Object::to_string() {
	if (script_instance) {
		bool valid = false;
		String text = script_instance->to_string(&valid);
		if (valid) {
			return text;
		}
	}
	if (extension_class && extension_class->to_string) {
		String text;
		extension_class->to_string(extension_instance, &text);
		return text;
	}
	return "[" + get_class() + ":" + itos(int64_t(instance_id)) + "]";
}

// Notifications.

void Object::notification(int p_notification, bool p_reversed) {
	_class_notification(p_notification, p_reversed);
	if (script_instance) {
		script_instance->notification(p_notification);
	}
	if (extension_class && extension_class->notification) {
		extension_class->notification(extension_instance, p_notification);
	}
}

// Metadata.

void Object::set_meta(const StringName &p_name, const Variant &p_value) {
	if (p_value.get_type() == Variant::NIL) {
		if (metadata.has(p_name)) {
			metadata.erase(p_name);
			metadata_paths.erase("metadata/" + p_name.operator String());
			notify_property_list_changed();
		}
		return;
	}

	Variant *existing = metadata.value_pointer(p_name);
	if (existing) {
		*existing = p_value;
		return;
	}
	ERR_FAIL_COND(!p_name.operator String().is_valid_identifier());
	Variant *stored = &metadata.insert(p_name, p_value)->value;
	metadata_paths.insert("metadata/" + p_name.operator String(), stored);
	notify_property_list_changed();
}

void Object::remove_meta(const StringName &p_name) {
	set_meta(p_name, Variant());
}

Variant Object::get_meta(const StringName &p_name, const Variant &p_default) const {
	const Variant *value = metadata.value_pointer(p_name);
	if (value) {
		return *value;
	}
	if (p_default.get_type() != Variant::NIL) {
		return p_default;
	}
	ERR_FAIL_V_MSG(Variant(), "The object does not have any 'meta' values with the key '" + p_name + "'.");
}

bool Object::has_meta(const StringName &p_name) const {
	return metadata.has(p_name);
}

Vector<StringName> Object::get_meta_list() const {
	Vector<StringName> names;
	for (const auto &entry : metadata) {
		names.push_back(entry.key);
	}
	return names;
}

// Script slot.

void Object::replace_script_instance(ScriptInstance *p_instance) {
	if (script_instance == p_instance) {
		return;
	}
	if (script_instance) {
		memdelete(script_instance);
	}
	script_instance = p_instance;
	script = p_instance ? p_instance->get_script() : Variant();
}

// Instance bindings.

void Object::set_instance_binding(void *p_token, void *p_binding, InstanceBinding::FreeCallback p_free, InstanceBinding::ReferenceCallback p_reference) {
	MutexLock lock(instance_binding_lock);
	ERR_FAIL_COND(_instance_bindings != nullptr);
	_instance_bindings = static_cast<InstanceBinding *>(Memory::alloc_static(sizeof(InstanceBinding)));
	ERR_FAIL_NULL(_instance_bindings);
	_instance_bindings[0] = { p_binding, p_token, p_free, p_reference };
	instance_binding_count = 1;
}

// Capacities grow through the powers of two: 1, 2, 4, ...
static uint32_t binding_capacity(uint32_t p_count) {
	uint32_t capacity = p_count ? 1 : 0;
	while (capacity < p_count) {
		capacity <<= 1;
	}
	return capacity;
}

void *Object::get_instance_binding(void *p_token, void *(*p_create)(void *p_token, Object *p_object), InstanceBinding::FreeCallback p_free, InstanceBinding::ReferenceCallback p_reference) {
	MutexLock lock(instance_binding_lock);
	for (uint32_t i = 0; i < instance_binding_count; i++) {
		if (_instance_bindings[i].token == p_token) {
			if (_instance_bindings[i].binding) {
				return _instance_bindings[i].binding;
			}
			break;
		}
	}
	const uint32_t count = instance_binding_count;
	const uint32_t new_capacity = binding_capacity(count + 1);
	if (count == 0 || new_capacity > binding_capacity(count)) {
		InstanceBinding *grown = static_cast<InstanceBinding *>(Memory::realloc_static(_instance_bindings, sizeof(InstanceBinding) * new_capacity));
		ERR_FAIL_NULL_V(grown, nullptr);
		_instance_bindings = grown;
	}
	_instance_bindings[count] = { nullptr, p_token, p_free, p_reference };
	_instance_bindings[count].binding = p_create ? p_create(p_token, this) : nullptr;
	instance_binding_count = count + 1;
	return _instance_bindings[count].binding;
}

// Dynamic properties.

namespace {

const char *const METADATA_PREFIX = "metadata/";

_FORCE_INLINE_ void set_valid(bool *r_valid, bool p_valid) {
	if (r_valid) {
		*r_valid = p_valid;
	}
}

} // namespace

void Object::set(const StringName &p_name, const Variant &p_value, bool *r_valid) {
	if (script_instance && script_instance->set(p_name, p_value)) {
		set_valid(r_valid, true);
		return;
	}
	if (extension_class && extension_class->set && extension_class->set(extension_instance, const_cast<StringName *>(&p_name), const_cast<Variant *>(&p_value))) {
		set_valid(r_valid, true);
		return;
	}
	if (ClassDB::set_property(this, p_name, p_value, r_valid)) {
		return;
	}
	if (p_name == "script") {
		set_script(p_value);
		set_valid(r_valid, true);
		return;
	}
	Variant *const *path_value = metadata_paths.value_pointer(p_name);
	if (path_value) {
		**path_value = p_value;
		set_valid(r_valid, true);
		return;
	}
	String name = p_name;
	if (name.begins_with(METADATA_PREFIX)) {
		set_meta(name.replace_first(METADATA_PREFIX, ""), p_value);
		set_valid(r_valid, true);
		return;
	}
	set_valid(r_valid, _set_class_property(p_name, p_value));
}

Variant Object::get(const StringName &p_name, bool *r_valid) const {
	Variant ret;
	if (script_instance && script_instance->get(p_name, ret)) {
		set_valid(r_valid, true);
		return ret;
	}
	if (extension_class && extension_class->get && extension_class->get(extension_instance, const_cast<StringName *>(&p_name), &ret)) {
		set_valid(r_valid, true);
		return ret;
	}
	if (ClassDB::get_property(const_cast<Object *>(this), p_name, ret)) {
		set_valid(r_valid, true);
		return ret;
	}
	if (p_name == "script") {
		set_valid(r_valid, true);
		return script;
	}
	Variant *const *path_value = metadata_paths.value_pointer(p_name);
	if (path_value) {
		set_valid(r_valid, true);
		return **path_value;
	}
	bool found = _get_class_property(p_name, ret);
	set_valid(r_valid, found);
	return found ? ret : Variant();
}

void Object::set_by_key(const Variant &p_key, const Variant &p_value, bool *r_valid) {
	set_valid(r_valid, false);
	if (p_key.get_type() == Variant::STRING_NAME || p_key.get_type() == Variant::STRING) {
		set(p_key.operator StringName(), p_value, r_valid);
	}
}

Variant Object::get_by_key(const Variant &p_key, bool *r_valid) const {
	set_valid(r_valid, false);
	if (p_key.get_type() == Variant::STRING_NAME || p_key.get_type() == Variant::STRING) {
		return get(p_key.operator StringName(), r_valid);
	}
	return Variant();
}

// Paths longer than one name go through the named members of built-in values, which are not
// built yet: such a path is invalid and changes nothing.
void Object::set_indexed(const Vector<StringName> &p_names, const Variant &p_value, bool *r_valid) {
	if (p_names.size() != 1) {
		set_valid(r_valid, false);
		return;
	}
	set(p_names[0], p_value, r_valid);
}

Variant Object::get_indexed(const Vector<StringName> &p_names, bool *r_valid) const {
	if (p_names.size() != 1) {
		set_valid(r_valid, false);
		return Variant();
	}
	return get(p_names[0], r_valid);
}

void Object::get_property_list(List<PropertyInfo> *p_list, bool p_reversed) const {
	if (script_instance && p_reversed) {
		p_list->push_back(PropertyInfo(Variant::NIL, "Script Variables", PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_CATEGORY));
		script_instance->get_property_list(p_list);
	}
	if (extension_class) {
		for (const ExtensionClassRecord *record = extension_class; record; record = record->parent) {
			p_list->push_back(PropertyInfo(Variant::NIL, record->class_name, PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_CATEGORY));
			ClassDB::get_property_list(record->class_name, p_list, true, this);
		}
		if (extension_class->get_property_list) {
			uint32_t count = 0;
			const QZNativePropertyInfo *list = extension_class->get_property_list(extension_instance, &count);
			for (uint32_t i = 0; i < count; i++) {
				p_list->push_back(property_info_from_native(list[i]));
			}
			if (extension_class->free_property_list) {
				extension_class->free_property_list(extension_instance, list);
			}
		}
	}
	_get_class_property_list(p_list, p_reversed);
	if (!is_class("Script")) {
		p_list->push_back(PropertyInfo(Variant::OBJECT, "script", PROPERTY_HINT_RESOURCE_TYPE, "Script", PROPERTY_USAGE_DEFAULT));
	}
	if (script_instance && !p_reversed) {
		p_list->push_back(PropertyInfo(Variant::NIL, "Script Variables", PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_CATEGORY));
		script_instance->get_property_list(p_list);
	}
	for (const auto &entry : metadata) {
		PropertyInfo info(entry.value.get_type(), METADATA_PREFIX + entry.key.operator String(), PROPERTY_HINT_NONE, String(), PROPERTY_USAGE_DEFAULT);
		if (entry.value.get_type() == Variant::OBJECT) {
			info.hint = PROPERTY_HINT_RESOURCE_TYPE;
			info.hint_string = "Resource";
		}
		p_list->push_back(info);
	}
}

void Object::list_translatable_strings(List<String> *p_strings) const {
	List<PropertyInfo> properties;
	get_property_list(&properties);
	for (const PropertyInfo &info : properties) {
		if (!(info.usage & PROPERTY_USAGE_INTERNATIONALIZED)) {
			continue;
		}
		String text = get(info.name);
		if (!text.is_empty()) {
			p_strings->push_back(text);
		}
	}
}

// Calls by name.

Variant Object::callp(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_OK;

	// Interned names compare by pointer; a text comparison here would tax every call.
	if (p_method == SNAME("free")) {
		if (p_argcount != 0) {
			r_error.error = Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS;
			r_error.argument = 0;
			return Variant();
		}
		if (is_ref_counted()) {
			r_error.error = Callable::CallError::CALL_ERROR_INVALID_METHOD;
			r_error.argument = 0;
			ERR_FAIL_V_MSG(Variant(), "Can't 'free' a reference.");
		}
		if (call_lock_count.load(std::memory_order_acquire) > 1) {
			r_error.error = Callable::CallError::CALL_ERROR_INVALID_METHOD;
			r_error.argument = 0;
			ERR_FAIL_V_MSG(Variant(), "Object is locked and can't be freed.");
		}
		memdelete(this);
		r_error.error = Callable::CallError::CALL_OK;
		return Variant();
	}

	const bool locked = _call_lock();
	Variant ret;
	bool answered = false;
	if (script_instance) {
		ret = script_instance->callp(p_method, p_args, p_argcount, r_error);
		answered = r_error.error != Callable::CallError::CALL_ERROR_INVALID_METHOD && r_error.error != Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL;
	}
	if (!answered) {
		MethodBind *method = ClassDB::get_method(get_class_name(), p_method);
		if (method) {
			ret = method->call(this, p_args, p_argcount, r_error);
		} else {
			r_error.error = Callable::CallError::CALL_ERROR_INVALID_METHOD;
		}
	}
	if (locked) {
		_call_unlock();
	}
	return ret;
}

Variant Object::callp_const(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) const {
	r_error.error = Callable::CallError::CALL_OK;
	if (p_method == "free") {
		r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_CONST;
		r_error.argument = 0;
		return Variant();
	}

	Object *self = const_cast<Object *>(this);
	const bool locked = self->_call_lock();
	Variant ret;
	bool answered = false;
	if (script_instance) {
		ret = script_instance->call_const(p_method, p_args, p_argcount, r_error);
		switch (r_error.error) {
			case Callable::CallError::CALL_OK:
			case Callable::CallError::CALL_ERROR_INVALID_ARGUMENT:
			case Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS:
			case Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS:
				answered = true;
				break;
			default:
				break;
		}
	}
	if (!answered) {
		MethodBind *method = ClassDB::get_method(get_class_name(), p_method);
		if (!method) {
			r_error.error = Callable::CallError::CALL_ERROR_INVALID_METHOD;
		} else if (!method->is_const()) {
			r_error.error = Callable::CallError::CALL_ERROR_METHOD_NOT_CONST;
		} else {
			ret = method->call(self, p_args, p_argcount, r_error);
		}
	}
	if (locked) {
		self->_call_unlock();
	}
	return ret;
}

Variant Object::callv(const StringName &p_method, const Array &p_args) {
	const int count = p_args.size();
	Vector<const Variant *> argptrs;
	argptrs.resize(count);
	for (int i = 0; i < count; i++) {
		argptrs.write[i] = &p_args[i];
	}
	Callable::CallError r_error;
	Variant ret = callp(p_method, count ? argptrs.ptrw() : nullptr, count, r_error);
	if (r_error.error != Callable::CallError::CALL_OK) {
		ERR_FAIL_V_MSG(Variant(), "Error calling method from 'callv': " + Variant::get_call_error_text(this, p_method, count ? argptrs.ptrw() : nullptr, count, r_error) + ".");
	}
	return ret;
}

bool Object::has_method(const StringName &p_method) const {
	if (p_method == "free") {
		return true;
	}
	if (script_instance && script_instance->has_method(p_method)) {
		return true;
	}
	return ClassDB::get_method(get_class_name(), p_method) != nullptr;
}

void Object::get_method_list(List<MethodInfo> *p_list) const {
	ClassDB::get_method_list(get_class_name(), p_list);
	if (script_instance) {
		script_instance->get_method_list(p_list);
	}
}

String Object::tr(const StringName &p_message, const StringName &p_context) const {
	TranslationServer *ts = TranslationServer::get_singleton();
	if (!can_translate || !ts) {
		return p_message;
	}
	return ts->translate(p_message, p_context);
}

String Object::tr_n(const StringName &p_message, const StringName &p_message_plural, int p_n, const StringName &p_context) const {
	TranslationServer *ts = TranslationServer::get_singleton();
	if (!can_translate || !ts) {
		return p_n == 1 ? String(p_message) : String(p_message_plural);
	}
	return ts->translate_plural(p_message, p_message_plural, p_n, p_context);
}

void Object::set_script(const Variant &p_script) {
	if (script.hash_compare(p_script)) {
		return;
	}
	if (script_instance) {
		memdelete(script_instance);
		script_instance = nullptr;
	}
	script = p_script;
	emit_signal("property_list_changed");
	emit_signal("script_changed");
}

// Signals.

namespace {

// Static initialisation runs on the main thread.
const std::thread::id main_thread = std::this_thread::get_id();

// The callable that stands for p_callable as a connection key: a custom callable that wraps
// another (a bound callable) is keyed by the wrapped one, so that callables differing only in
// bound arguments count as one connection.
const Callable &base_comparator(const Callable &p_callable) {
	if (p_callable.is_custom()) {
		const Callable *base = p_callable.get_custom()->get_base_callable();
		if (base) {
			return *base;
		}
	}
	return p_callable;
}

} // namespace

Object::ConnectionRecord::operator Variant() const {
	Dictionary d;
	d["signal"] = signal;
	d["callable"] = callable;
	d["flags"] = int64_t(flags);
	Array bound;
	for (int i = 0; i < binds.size(); i++) {
		bound.push_back(binds[i]);
	}
	d["binds"] = bound;
	return d;
}

int Object::SignalEntry::find_slot(const Callable &p_key) const {
	int low = 0;
	int high = slot_map.size() - 1;
	while (low <= high) {
		int middle = low + (high - low) / 2;
		const Callable &key = slot_map[middle].key;
		if (key < p_key) {
			low = middle + 1;
		} else if (p_key < key) {
			high = middle - 1;
		} else {
			return middle;
		}
	}
	return -1;
}

bool Object::_signal_is_valid(const StringName &p_signal) const {
	return ClassDB::has_signal(get_class_name(), p_signal);
}

Error Object::connect(const StringName &p_signal, const Callable &p_callable, const Vector<Variant> &p_binds, uint32_t p_flags) {
	ERR_FAIL_COND_V_MSG(p_callable.is_null(), ERR_INVALID_PARAMETER, "Cannot connect to '" + p_signal + "': the provided callable is null.");

	Object *target_object = p_callable.get_object();
	ERR_FAIL_COND_V_MSG(!target_object, ERR_INVALID_PARAMETER, "Cannot connect to '" + p_signal + "' to callable '" + p_callable + "': the callable object is null.");

	SignalEntry *s = signal_map.value_pointer(p_signal);
	if (!s) {
		bool signal_is_valid = _signal_is_valid(p_signal);
		ERR_FAIL_COND_V_MSG(!signal_is_valid, ERR_INVALID_PARAMETER, "In Object of type '" + get_class() + "': Attempt to connect nonexistent signal '" + p_signal + "' to callable '" + p_callable + "'.");
		s = &signal_map.insert(p_signal, SignalEntry())->value;
	}

	const Callable &key = base_comparator(p_callable);
	int existing = s->find_slot(key);
	if (existing >= 0) {
		if (p_flags & CONNECT_REFERENCE_COUNTED) {
			s->slot_map.write[existing].slot.reference_count++;
			return OK;
		}
		ERR_FAIL_V_MSG(ERR_INVALID_PARAMETER, "Signal '" + p_signal + "' is already connected to given callable '" + p_callable + "' in that object.");
	}

	SlotEntry entry;
	entry.key = key;
	entry.slot.reference_count = (p_flags & CONNECT_REFERENCE_COUNTED) ? 1 : 0;
	entry.slot.record.signal = ::Signal(this, p_signal);
	entry.slot.record.callable = p_callable;
	entry.slot.record.flags = p_flags;
	entry.slot.record.binds = p_binds;
	entry.slot.incoming_link = target_object->incoming_connections.push_back(entry.slot.record);
	ERR_FAIL_NULL_V(entry.slot.incoming_link, ERR_OUT_OF_MEMORY);

	int position = 0;
	while (position < s->slot_map.size() && s->slot_map[position].key < key) {
		position++;
	}
	if (s->slot_map.insert(position, entry) != OK) {
		target_object->incoming_connections.erase(entry.slot.incoming_link);
		ERR_FAIL_V(ERR_OUT_OF_MEMORY);
	}
	return OK;
}

void Object::_disconnect(const StringName &p_signal, const Callable &p_callable, bool p_force) {
	ERR_FAIL_COND_MSG(p_callable.is_null(), "Cannot disconnect from '" + p_signal + "': the provided callable is null.");

	Object *target_object = p_callable.get_object();
	ERR_FAIL_COND_MSG(!target_object, "Cannot disconnect '" + p_signal + "' from callable '" + p_callable + "': the callable object is null.");

	SignalEntry *s = signal_map.value_pointer(p_signal);
	if (!s) {
		bool signal_is_valid = _signal_is_valid(p_signal);
		ERR_FAIL_COND_MSG(signal_is_valid, "Attempt to disconnect a nonexistent connection from '" + to_string() + "'. Signal: '" + p_signal + "', callable: '" + p_callable + "'.");
	}
	ERR_FAIL_COND_MSG(!s, vformat("Disconnecting nonexistent signal '%s' in %s.", p_signal, to_string()));

	int index = s->find_slot(base_comparator(p_callable));
	ERR_FAIL_COND_MSG(index < 0, "Disconnecting nonexistent signal '" + p_signal + "', callable: " + p_callable + ".");

	ConnectionSlot &slot = s->slot_map.write[index].slot;
	if (!p_force) {
		slot.reference_count--;
		if (slot.reference_count > 0) {
			return;
		}
	}

	target_object->incoming_connections.erase(slot.incoming_link);
	s->slot_map.remove_at(index);

	if (s->slot_map.is_empty() && ClassDB::has_signal(get_class_name(), p_signal)) {
		signal_map.erase(p_signal);
	}
}

bool Object::is_connected(const StringName &p_signal, const Callable &p_callable) const {
	ERR_FAIL_COND_V_MSG(p_callable.is_null(), false, "Cannot determine if connected to '" + p_signal + "': the provided callable is null.");
	const SignalEntry *s = signal_map.value_pointer(p_signal);
	if (s) {
		return s->has_slot(base_comparator(p_callable));
	}
	if (_signal_is_valid(p_signal)) {
		return false;
	}
	ERR_FAIL_V_MSG(false, "Nonexistent signal: " + p_signal + ".");
}

Error Object::emit_signalp(const StringName &p_name, const Variant **p_args, int p_argcount) {
	if (signals_blocked) {
		return ERR_CANT_ACQUIRE_RESOURCE;
	}

	const SignalEntry *s = signal_map.value_pointer(p_name);
	if (!s) {
		return ERR_UNAVAILABLE;
	}

	// Callbacks may connect and disconnect; this emission runs the table as it was.
	const Vector<SlotEntry> slot_map = s->slot_map;
	const ObjectID self_id = get_instance_id();
	const bool off_main_thread = std::this_thread::get_id() != main_thread;

	const bool locked = _call_lock();

	Error err = OK;
	Vector<const Variant *> bound_args;
	List<Callable> one_shots;

	for (int i = 0; i < slot_map.size(); i++) {
		const ConnectionRecord &c = slot_map[i].slot.record;
		if (!c.callable.get_object()) {
			continue;
		}

		const Variant **args = p_args;
		int argc = p_argcount;
		if (!c.binds.is_empty()) {
			bound_args.resize(p_argcount + c.binds.size());
			for (int j = 0; j < p_argcount; j++) {
				bound_args.write[j] = p_args[j];
			}
			for (int j = 0; j < c.binds.size(); j++) {
				bound_args.write[p_argcount + j] = &c.binds[j];
			}
			args = bound_args.ptrw();
			argc = bound_args.size();
		}

		if ((c.flags & CONNECT_DEFERRED) || off_main_thread) {
			ERR_CONTINUE(MessageQueue::get_singleton() == nullptr);
			MessageQueue::get_singleton()->push_callablep(c.callable, args, argc, true);
		} else {
			Callable::CallError ce;
			Variant ret;
			emitting = true;
			c.callable.callp(args, argc, ret, ce);
			if (ObjectDB::get_instance(self_id) != this) {
				// A callback freed this object: nothing of it may be touched any more.
				return err;
			}
			emitting = false;
			if (ce.error != Callable::CallError::CALL_OK) {
				Object *target = c.callable.get_object();
				if (ce.error == Callable::CallError::CALL_ERROR_INVALID_METHOD && target && !ClassDB::class_exists(target->get_class_name())) {
					// The target's class is not registered (yet): nothing to report.
				} else {
					ERR_PRINT("Error calling from signal '" + String(p_name) + "' to callable: " + Variant::get_callable_error_text(c.callable, args, argc, ce) + ".");
					err = ERR_METHOD_NOT_FOUND;
				}
			}
		}

		if (c.flags & CONNECT_ONESHOT) {
			one_shots.push_back(c.callable);
		}
	}

	for (const Callable &callable : one_shots) {
		_disconnect(p_name, callable, false);
	}

	if (locked) {
		_call_unlock();
	}
	return err;
}

Error Object::_emit_signal(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS;
	ERR_FAIL_COND_V(p_argcount < 1, Error::ERR_INVALID_PARAMETER);
	if (p_args[0]->get_type() != Variant::STRING_NAME && p_args[0]->get_type() != Variant::STRING) {
		r_error.error = Callable::CallError::CALL_ERROR_INVALID_ARGUMENT;
		r_error.argument = 0;
		r_error.expected = Variant::STRING_NAME;
		ERR_FAIL_COND_V(p_args[0]->get_type() != Variant::STRING_NAME && p_args[0]->get_type() != Variant::STRING, Error::ERR_INVALID_PARAMETER);
	}
	r_error.error = Callable::CallError::CALL_OK;
	const StringName signal = *p_args[0];
	return emit_signalp(signal, p_argcount > 1 ? &p_args[1] : nullptr, p_argcount - 1);
}

void Object::_add_user_signal(const String &p_name, const Array &p_args) {
	MethodInfo signal;
	signal.name = p_name;
	for (int i = 0; i < p_args.size(); i++) {
		Dictionary description = p_args[i].get_type() == Variant::DICTIONARY ? Dictionary(p_args[i]) : Dictionary();
		PropertyInfo argument;
		if (description.has("name")) {
			argument.name = description["name"].operator String();
		}
		if (description.has("type")) {
			const int64_t type = description["type"];
			ERR_FAIL_COND_MSG(type < 0 || type >= Variant::VARIANT_MAX, "Invalid type for argument " + itos(i) + " of user signal '" + p_name + "'.");
			argument.type = Variant::Type(type);
		}
		signal.arguments.push_back(argument);
	}
	add_user_signal(signal);
}

void Object::add_user_signal(const MethodInfo &p_signal) {
	ERR_FAIL_COND_MSG(p_signal.name.is_empty(), "Signal name cannot be empty.");
	ERR_FAIL_COND_MSG(ClassDB::has_signal(get_class_name(), p_signal.name), "User signal's name conflicts with a built-in signal of '" + get_class_name() + "'.");
	ERR_FAIL_COND_MSG(signal_map.has(p_signal.name), "Trying to add already existing signal '" + p_signal.name + "'.");
	SignalEntry entry;
	entry.user_signal = p_signal;
	signal_map.insert(p_signal.name, entry);
}

bool Object::has_user_signal(const StringName &p_name) const {
	const SignalEntry *s = signal_map.value_pointer(p_name);
	return s && !s->user_signal.name.is_empty();
}

void Object::get_signal_list(List<MethodInfo> *p_signals) const {
	ClassDB::get_signal_list(get_class_name(), p_signals);
	for (const auto &entry : signal_map) {
		if (!entry.value.user_signal.name.is_empty()) {
			p_signals->push_back(entry.value.user_signal);
		}
	}
}

void Object::get_signal_connection_list(const StringName &p_signal, List<ConnectionRecord> *p_connections) const {
	const SignalEntry *s = signal_map.value_pointer(p_signal);
	if (!s) {
		return;
	}
	for (int i = 0; i < s->slot_map.size(); i++) {
		p_connections->push_back(s->slot_map[i].slot.record);
	}
}

void Object::get_all_signal_connections(List<ConnectionRecord> *p_connections) const {
	for (const auto &entry : signal_map) {
		for (int i = 0; i < entry.value.slot_map.size(); i++) {
			p_connections->push_back(entry.value.slot_map[i].slot.record);
		}
	}
}

void Object::get_incoming_connections(List<ConnectionRecord> *p_connections) const {
	for (const ConnectionRecord &c : incoming_connections) {
		p_connections->push_back(c);
	}
}

void Object::notify_property_list_changed() {
	emit_signal("property_list_changed");
}
