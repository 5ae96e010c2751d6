// Built-in methods of RID, NodePath, Callable and Signal. The vararg methods hand the caller's
// argument list on unchanged to a call, a deferred call, a remote call, a binding or an emission.

#include "core/variant/variant_call_internal.h"

#include "core/object/message_queue.h"
#include "core/object/object.h"

namespace {

int64_t callable_get_object_id(const Callable *p_self) {
	return int64_t(uint64_t(p_self->get_object_id()));
}

Callable callable_unbind(const Callable *p_self, int64_t p_argcount) {
	// A count beyond 32 bits cannot be a real argument count: refused like a negative one.
	return p_self->unbind(p_argcount > INT32_MAX ? -1 : int(p_argcount));
}

Variant callable_call(const Callable *p_self, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	Variant ret;
	p_self->callp(p_args, p_argcount, ret, r_error);
	return ret;
}

// A failure when the queue is flushed is not reported: the caller chose a fire-and-forget call.
void callable_call_deferred(const Callable *p_self, const Variant **p_args, int p_argcount, Callable::CallError &) {
	MessageQueue *queue = MessageQueue::get_singleton();
	if (queue) {
		queue->push_callablep(*p_self, p_args, p_argcount, false);
	}
}

void callable_rpc(const Callable *p_self, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	p_self->rpcp(0, p_args, p_argcount, r_error);
}

void callable_rpc_id(const Callable *p_self, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	p_self->rpc_id(p_args, p_argcount, r_error);
}

Callable callable_bind(const Callable *p_self, const Variant **p_args, int p_argcount, Callable::CallError &) {
	return p_self->bindp(p_args, p_argcount);
}

int64_t signal_get_object_id(const Signal *p_self) {
	return int64_t(p_self->get_object_id_raw());
}

void signal_emit(const Signal *p_self, const Variant **p_args, int p_argcount, Callable::CallError &) {
	p_self->emit(p_args, p_argcount);
}

void register_rid_methods() {
	bind_method<::RID, &::RID::is_valid>("is_valid");
	bind_method<::RID, &::RID::get_id>("get_id");
}

void register_node_path_methods() {
	bind_method<NodePath, &NodePath::is_absolute>("is_absolute");
	bind_method<NodePath, &NodePath::get_name_count>("get_name_count");
	bind_method<NodePath, &NodePath::get_name>("get_name", sarray("idx"));
	bind_method<NodePath, &NodePath::get_subname_count>("get_subname_count");
	bind_method<NodePath, &NodePath::hash>("hash");
	bind_method<NodePath, &NodePath::get_subname>("get_subname", sarray("idx"));
	bind_method<NodePath, &NodePath::get_concatenated_names>("get_concatenated_names");
	bind_method<NodePath, &NodePath::get_concatenated_subnames>("get_concatenated_subnames");
	bind_method<NodePath, &NodePath::get_as_property_path>("get_as_property_path");
	bind_method<NodePath, &NodePath::is_empty>("is_empty");
}

void register_callable_methods() {
	bind_method<Callable, &Callable::is_null>("is_null");
	bind_method<Callable, &Callable::is_custom>("is_custom");
	bind_method<Callable, &Callable::is_standard>("is_standard");
	bind_method<Callable, &Callable::is_valid>("is_valid");
	bind_method<Callable, &Callable::get_object>("get_object");
	bind_function<Callable, callable_get_object_id>("get_object_id");
	bind_method<Callable, &Callable::get_method>("get_method");
	bind_method<Callable, &Callable::hash>("hash");
	bind_function<Callable, callable_unbind>("unbind", sarray("argcount"));
	bind_vararg<Callable, callable_call>("call");
	bind_vararg<Callable, callable_call_deferred>("call_deferred");
	bind_vararg<Callable, callable_rpc>("rpc");
	bind_vararg<Callable, callable_rpc_id, Variant::INT>("rpc_id", sarray("peer_id"));
	bind_vararg<Callable, callable_bind>("bind");
}

void register_signal_methods() {
	bind_method<Signal, &Signal::is_null>("is_null");
	bind_method<Signal, &Signal::get_object>("get_object");
	bind_function<Signal, signal_get_object_id>("get_object_id");
	bind_method<Signal, &Signal::get_name>("get_name");
	bind_method<Signal, &Signal::connect>("connect", sarray("callable", "flags"), varray(0));
	bind_method<Signal, &Signal::disconnect>("disconnect", sarray("callable"));
	bind_method<Signal, &Signal::is_connected>("is_connected", sarray("callable"));
	bind_method<Signal, &Signal::get_connections>("get_connections");
	bind_vararg<Signal, signal_emit>("emit");
}

} // namespace

void register_misc_methods() {
	register_rid_methods();
	register_node_path_methods();
	register_callable_methods();
	register_signal_methods();
}
