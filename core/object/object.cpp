#include "core/object/object.h"

#include "core/object/class_db.h"
#include "core/object/script_language.h"

// Object database.
//
// Invariant: slot_count live objects occupy slots of object_slots, each with a non-zero
// validator; every other slot has validator 0 and no object. The free_slot fields of the entries
// at positions slot_count .. slot_max-1 name exactly the empty slots, each once; the entry at
// position slot_count names the slot the next object gets.

std::atomic<uint8_t> ObjectDB::db_spin_lock{ 0 };
ObjectDB::ObjectSlot *ObjectDB::object_slots = nullptr;
uint32_t ObjectDB::slot_count = 0;
std::atomic<uint32_t> ObjectDB::slot_max{ 0 };
uint64_t ObjectDB::last_validator = 0;

// Doubles the table; the new slots are empty and each names itself on the free stack. Fatal when
// the table cannot be allocated: no id could be handed out.
void ObjectDB::_grow_slots() {
	uint32_t old_max = slot_max.load(std::memory_order_relaxed);
	uint32_t new_max = old_max ? old_max * 2 : 1;
	void *mem = Memory::realloc_static(object_slots, sizeof(ObjectSlot) * new_max);
	CRASH_COND_MSG(mem == nullptr, "Out of memory growing the object database.");
	object_slots = static_cast<ObjectSlot *>(mem);
	for (uint32_t i = old_max; i < new_max; i++) {
		object_slots[i].object = nullptr;
		object_slots[i].is_ref_counted = 0;
		object_slots[i].free_slot = i;
		object_slots[i].validator = 0;
	}
	slot_max.store(new_max, std::memory_order_release);
}

ObjectID ObjectDB::add_instance(Object *p_object) {
	_lock();
	if (unlikely(slot_count == slot_max)) {
		if (unlikely(slot_count == (1 << 24))) {
			_unlock();
			CRASH_COND(slot_count == (1 << 24));
		}
		_grow_slots();
	}
	uint32_t slot = object_slots[slot_count].free_slot;
	if (object_slots[slot].object != nullptr) {
		_unlock();
		ERR_FAIL_COND_V(object_slots[slot].object != nullptr, ObjectID());
	}
	object_slots[slot].object = p_object;
	object_slots[slot].is_ref_counted = p_object->type_is_ref_counted;
	last_validator = (last_validator + 1) & ObjectID::VALIDATOR_MASK;
	if (unlikely(last_validator == 0)) {
		last_validator = 1;
	}
	object_slots[slot].validator = last_validator;
	uint64_t id = uint64_t(slot) | (last_validator << ObjectID::SLOT_BITS);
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
	object_slots[slot_count].free_slot = slot;
	object_slots[slot].validator = 0;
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

bool ObjectDB::validate() {
	_lock();
	bool ok = slot_count <= slot_max;
	uint32_t live = 0;
	for (uint32_t i = 0; ok && i < slot_max; i++) {
		bool occupied = object_slots[i].object != nullptr;
		ok = occupied == (object_slots[i].validator != 0);
		live += occupied;
	}
	ok = ok && live == slot_count;
	for (uint32_t i = slot_count; ok && i < slot_max; i++) {
		uint32_t free_slot = object_slots[i].free_slot;
		ok = free_slot < slot_max && object_slots[free_slot].object == nullptr;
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

	if (emitting) {
		ERR_PRINT("Object " + to_string() + " was freed or unreferenced while a signal is being emitted from it. Try connecting to the signal using 'CONNECT_DEFERRED' flag, or use queue_free() to free the object (if this object is a Node) to avoid this error and potential crashes.");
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
}

const StringName *Object::_get_class_name_ptr() const {
	if (cached_class_name.is_empty()) {
		cached_class_name = "Object";
	}
	return &cached_class_name;
}

String Object::to_string() {
	if (script_instance) {
		bool valid = false;
		String text = script_instance->to_string(&valid);
		if (valid) {
			return text;
		}
	}
	return "[" + get_class() + ":" + itos(int64_t(instance_id)) + "]";
}

// Notifications.

void Object::notification(int p_notification, bool p_reversed) {
	_class_notification(p_notification, p_reversed);
	if (script_instance) {
		script_instance->notification(p_notification);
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

void Object::notify_property_list_changed() {
}
