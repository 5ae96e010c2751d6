#include "servers/physics_server_table.h"

#include "core/object/class_db.h"
#include "core/templates/hash_set.h"
#include "core/templates/local_vector.h"
#include "core/variant/array.h"
#include "core/variant/type_info.h"

void physics_bind_table(const PhysicsBinding *p_bindings, int p_binding_count, const PhysicsConstant *p_constants, int p_constant_count, const char *p_class) {
	LocalVector<void (*)()> ordered;
	ordered.resize(uint32_t(p_binding_count) + 1);
	for (uint32_t i = 0; i < ordered.size(); i++) {
		ordered[i] = nullptr;
	}
	for (int i = 0; i < p_binding_count; i++) {
		const int position = p_bindings[i].position;
		CRASH_COND_MSG(position < 1 || position > p_binding_count || ordered[position], "A physics operation table gives a registration position twice or out of range.");
		ordered[position] = p_bindings[i].bind;
	}
	const StringName class_name = p_class;
	int constant = 0;
	for (int position = 0; position <= p_binding_count; position++) {
		if (ordered[position]) {
			ordered[position]();
		}
		for (; constant < p_constant_count && p_constants[constant].after == position; constant++) {
			ClassDB::bind_integer_constant(class_name, enum_name_for_class_info(p_constants[constant].qualified_enum), p_constants[constant].name, p_constants[constant].value);
		}
	}
}

void physics_replace_exclude(PhysicsRIDSet &r_set, const Array &p_list) {
	r_set.clear();
	for (int i = 0; i < p_list.size(); i++) {
		const Variant &element = p_list[i];
		RID rid;
		if (element.get_type() == Variant::RID) {
			rid = element;
		} else if (Object *object = element.get_validated_object()) {
			Callable::CallError error;
			const Variant answer = object->callp("get_rid", nullptr, 0, error);
			if (error.error == Callable::CallError::CALL_OK && answer.get_type() == Variant::RID) {
				rid = answer;
			}
		}
		r_set.insert(rid);
	}
}

Array physics_list_exclude(const PhysicsRIDSet &p_set) {
	Array list;
	for (const RID &rid : p_set) {
		list.push_back(rid);
	}
	return list;
}

int physics_clamp_result_count(int p_count, int p_room) {
	if (p_count < 0 || p_count > p_room) {
		ERR_PRINT(vformat("The space query reported %d results for room of %d; clamped.", p_count, p_room));
		return CLAMP(p_count, 0, p_room);
	}
	return p_count;
}
