#include "modules/qzscript/qzscript_rpc_callable.h"

#include "core/io/resource.h"
#include "core/object/object.h"
#include "core/object/script_language.h"
#include "core/templates/hashfuncs.h"
#include "scene/main/node.h"

bool QZScriptRPCCallable::compare_equal(const CallableCustom *p_a, const CallableCustom *p_b) {
	const QZScriptRPCCallable *a = static_cast<const QZScriptRPCCallable *>(p_a);
	const QZScriptRPCCallable *b = static_cast<const QZScriptRPCCallable *>(p_b);
	return a->object_id == b->object_id && a->method == b->method;
}

// Hash first for a cheap order; object and method settle ties so that unequal callables never
// compare as equivalent.
bool QZScriptRPCCallable::compare_less(const CallableCustom *p_a, const CallableCustom *p_b) {
	const QZScriptRPCCallable *a = static_cast<const QZScriptRPCCallable *>(p_a);
	const QZScriptRPCCallable *b = static_cast<const QZScriptRPCCallable *>(p_b);
	if (a->cached_hash != b->cached_hash) {
		return a->cached_hash < b->cached_hash;
	}
	if (a->object_id != b->object_id) {
		return uint64_t(a->object_id) < uint64_t(b->object_id);
	}
	return a->method < b->method;
}

String QZScriptRPCCallable::get_as_text() const {
	Object *object = ObjectDB::get_instance(object_id);
	if (!object) {
		return "<freed object>::" + String(method) + " (rpc)";
	}
	String script_file;
	const Resource *script = Object::cast_to<Resource>(object->get_script().operator Object *());
	if (script) {
		script_file = script->get_path().get_file();
	}
	return object->get_class() + "(" + script_file + ")::" + String(method) + " (rpc)";
}

void QZScriptRPCCallable::call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const {
	Object *object = ObjectDB::get_instance(object_id);
	if (!object) {
		r_call_error.error = Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL;
		return;
	}
	r_return_value = object->callp(method, p_arguments, p_argcount, r_call_error);
}

void QZScriptRPCCallable::rpc(int p_peer_id, const Variant **p_arguments, int p_argcount, Callable::CallError &r_call_error) const {
	Node *node = ObjectDB::get_instance<Node>(object_id);
	if (!node) {
		r_call_error.error = Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL;
		return;
	}
	r_call_error.error = Callable::CallError::CALL_OK;
	node->rpcp(p_peer_id, method, p_arguments, p_argcount);
}

QZScriptRPCCallable::QZScriptRPCCallable(Object *p_object, const StringName &p_method)
	: method(p_method) {
	ERR_FAIL_NULL(p_object);
	object_id = p_object->get_instance_id();
	cached_hash = method.hash();
	const uint64_t id = uint64_t(object_id);
	cached_hash = hash_murmur3_one_32(uint32_t(id), cached_hash);
	cached_hash = hash_murmur3_one_32(uint32_t(id >> 32), cached_hash);
	ERR_FAIL_COND_MSG(!Object::cast_to<Node>(p_object), "RPC can only be defined on class that extends Node.");
}
