// Processing switches, process modes and pausing, group membership, multiplayer authority.

#include "core/multiplayer/multiplayer_api.h"
#include "scene/main/node.h"
#include "scene/main/scene_tree.h"
#include "scene/main/viewport.h"

// ---- Groups ----

void Node::add_to_group(const StringName &p_identifier, bool p_persistent) {
	ERR_FAIL_COND(!p_identifier.operator String().length());
	if (data.grouped.has(p_identifier)) {
		return;
	}
	GroupMembership membership;
	membership.persistent = p_persistent;
	membership.tree_group = data.tree ? data.tree->add_to_group(p_identifier, this) : nullptr;
	data.grouped.insert(p_identifier, membership);
}

void Node::remove_from_group(const StringName &p_identifier) {
	ERR_FAIL_COND(!data.grouped.has(p_identifier));
	if (data.tree) {
		data.tree->remove_from_group(p_identifier, this);
	}
	data.grouped.erase(p_identifier);
}

void Node::get_groups(List<GroupListEntry> *p_groups) const {
	for (const auto &E : data.grouped) {
		GroupListEntry entry;
		entry.name = E.key;
		entry.persistent = E.value.persistent;
		p_groups->push_back(entry);
	}
}

Array Node::_get_groups_bind() const {
	Array groups;
	for (const auto &E : data.grouped) {
		groups.push_back(E.key);
	}
	return groups;
}

// ---- Processing switches ----

void Node::_switch_processing_group(bool &r_flag, bool p_enable, const StringName &p_group) {
	if (r_flag == p_enable) {
		return;
	}
	r_flag = p_enable;
	if (p_enable) {
		add_to_group(p_group);
	} else {
		remove_from_group(p_group);
	}
}

void Node::set_process(bool p_enable) {
	_switch_processing_group(data.processing, p_enable, SNAME("_process"));
}

void Node::set_physics_process(bool p_enable) {
	_switch_processing_group(data.physics_processing, p_enable, SNAME("_physics_process"));
}

void Node::set_process_internal(bool p_enable) {
	_switch_processing_group(data.processing_internal, p_enable, SNAME("_process_internal"));
}

void Node::set_physics_process_internal(bool p_enable) {
	_switch_processing_group(data.physics_processing_internal, p_enable, SNAME("_physics_process_internal"));
}

void Node::_switch_input_group(bool &r_flag, bool p_enable, InputGroupGetter p_group) {
	if (r_flag == p_enable) {
		return;
	}
	r_flag = p_enable;
	if (!data.inside_tree || !data.viewport) {
		return;
	}
	if (p_enable) {
		add_to_group((data.viewport->*p_group)());
	} else {
		remove_from_group((data.viewport->*p_group)());
	}
}

void Node::set_process_input(bool p_enable) {
	_switch_input_group(data.input_enabled, p_enable, &Viewport::get_input_group);
}

void Node::set_process_shortcut_input(bool p_enable) {
	_switch_input_group(data.shortcut_input_enabled, p_enable, &Viewport::get_shortcut_input_group);
}

void Node::set_process_unhandled_input(bool p_enable) {
	_switch_input_group(data.unhandled_input_enabled, p_enable, &Viewport::get_unhandled_input_group);
}

void Node::set_process_unhandled_key_input(bool p_enable) {
	_switch_input_group(data.unhandled_key_input_enabled, p_enable, &Viewport::get_unhandled_key_input_group);
}

void Node::set_process_priority(int p_priority) {
	data.process_priority = p_priority;
	if (!data.tree) {
		return;
	}
	if (data.processing) {
		data.tree->mark_group_changed(SNAME("_process"));
	}
	if (data.processing_internal) {
		data.tree->mark_group_changed(SNAME("_process_internal"));
	}
	if (data.physics_processing) {
		data.tree->mark_group_changed(SNAME("_physics_process"));
	}
	if (data.physics_processing_internal) {
		data.tree->mark_group_changed(SNAME("_physics_process_internal"));
	}
}

double Node::get_process_delta_time() const {
	return data.tree ? data.tree->get_process_time() : 0.0;
}

double Node::get_physics_process_delta_time() const {
	return data.tree ? data.tree->get_physics_process_time() : 0.0;
}

// ---- Process modes and pausing ----

Node::ProcessMode Node::_effective_process_mode() const {
	if (data.process_mode != PROCESS_MODE_INHERIT) {
		return data.process_mode;
	}
	return data.process_source ? data.process_source->data.process_mode : PROCESS_MODE_PAUSABLE;
}

bool Node::_can_process(bool p_paused) const {
	const ProcessMode process_mode = _effective_process_mode();
	ERR_FAIL_COND_V(process_mode == PROCESS_MODE_INHERIT, false);
	if (process_mode == PROCESS_MODE_DISABLED) {
		return false;
	}
	if (process_mode == PROCESS_MODE_ALWAYS) {
		return true;
	}
	return p_paused ? process_mode == PROCESS_MODE_WHEN_PAUSED : process_mode == PROCESS_MODE_PAUSABLE;
}

bool Node::can_process() const {
	ERR_FAIL_COND_V(!is_inside_tree(), false);
	return _can_process(data.tree->is_paused());
}

bool Node::is_enabled() const {
	ERR_FAIL_COND_V(!is_inside_tree(), false);
	return _effective_process_mode() != PROCESS_MODE_DISABLED;
}

void Node::set_process_mode(ProcessMode p_mode) {
	if (data.process_mode == p_mode) {
		return;
	}
	if (!is_inside_tree()) {
		data.process_mode = p_mode;
		return;
	}

	const bool could_process = can_process();
	const bool was_enabled = is_enabled();

	if (p_mode == PROCESS_MODE_INHERIT) {
		if (!data.parent) {
			ERR_FAIL_MSG("The root node can't be set to Inherit process mode.");
		}
		data.process_source = data.parent->data.process_source;
	} else {
		data.process_source = this;
	}
	data.process_mode = p_mode;

	const bool can_process_now = can_process();
	const bool enabled_now = is_enabled();

	int pause_notification = -1;
	if (could_process && !can_process_now) {
		pause_notification = NOTIFICATION_PAUSED;
	} else if (!could_process && can_process_now) {
		pause_notification = NOTIFICATION_UNPAUSED;
	}
	int enabled_notification = -1;
	if (was_enabled && !enabled_now) {
		enabled_notification = NOTIFICATION_DISABLED;
	} else if (!was_enabled && enabled_now) {
		enabled_notification = NOTIFICATION_ENABLED;
	}
	_assign_process_source(data.process_source, pause_notification, enabled_notification);
}

void Node::_assign_process_source(Node *p_source, int p_pause_notification, int p_enabled_notification) {
	data.process_source = p_source;
	if (p_pause_notification != -1) {
		notification(p_pause_notification);
	}
	if (p_enabled_notification != -1) {
		notification(p_enabled_notification);
	}
	for (int i = 0; i < data.children.size(); i++) {
		Node *child = data.children[i];
		if (child->data.process_mode == PROCESS_MODE_INHERIT) {
			child->_assign_process_source(p_source, p_pause_notification, p_enabled_notification);
		}
	}
}

void Node::_pause_change_pass(bool p_paused) {
	if (data.process_mode != PROCESS_MODE_ALWAYS && data.process_mode != PROCESS_MODE_DISABLED) {
		const ProcessMode effective = _effective_process_mode();
		if (effective != PROCESS_MODE_INHERIT) {
			const bool before = _can_process(!p_paused);
			const bool after = _can_process(p_paused);
			if (before && !after) {
				notification(NOTIFICATION_PAUSED);
			} else if (!before && after) {
				notification(NOTIFICATION_UNPAUSED);
			}
		}
	}
	for (int i = 0; i < data.children.size(); i++) {
		data.children[i]->_pause_change_pass(p_paused);
	}
}

// ---- Multiplayer ----

void Node::set_multiplayer_authority(int p_peer_id, bool p_recursive) {
	data.authority_peer = p_peer_id;
	if (!p_recursive) {
		return;
	}
	for (int i = 0; i < data.children.size(); i++) {
		data.children[i]->set_multiplayer_authority(p_peer_id, true);
	}
}

Ref<MultiplayerAPI> Node::get_multiplayer() const {
	if (!is_inside_tree()) {
		return Ref<MultiplayerAPI>();
	}
	return data.tree->get_multiplayer(get_path());
}

bool Node::is_multiplayer_authority() const {
	ERR_FAIL_COND_V(!is_inside_tree(), false);
	Ref<MultiplayerAPI> api = get_multiplayer();
	return api.is_valid() && api->get_unique_id() == data.authority_peer;
}

// Identifiers carry the table position in 15 bits with bit 15 set; a position that does not
// fit is refused rather than wrapped onto an earlier method's identifier.
uint16_t Node::rpc_config(const StringName &p_method, Multiplayer::RPCMode p_rpc_mode, bool p_call_local, Multiplayer::TransferMode p_transfer_mode, int p_channel) {
	for (int i = 0; i < data.rpc_table.size(); i++) {
		if (data.rpc_table[i].name == p_method) {
			RpcConfigRecord &record = data.rpc_table.write[i];
			record.rpc_mode = p_rpc_mode;
			record.call_local = p_call_local;
			record.transfer_mode = p_transfer_mode;
			record.channel = p_channel;
			return uint16_t(i | 0x8000);
		}
	}
	ERR_FAIL_COND_V_MSG(data.rpc_table.size() >= 0x8000, UINT16_MAX, "Too many remote-callable methods on one node (at most 32768).");
	RpcConfigRecord record;
	record.name = p_method;
	record.rpc_mode = p_rpc_mode;
	record.call_local = p_call_local;
	record.transfer_mode = p_transfer_mode;
	record.channel = p_channel;
	data.rpc_table.push_back(record);
	return uint16_t((data.rpc_table.size() - 1) | 0x8000);
}

void Node::rpcp(int p_peer_id, const StringName &p_method, const Variant **p_arg, int p_argcount) {
	ERR_FAIL_COND(!is_inside_tree());
	Ref<MultiplayerAPI> api = get_multiplayer();
	if (api.is_valid() && api->get_rpc_interface().is_valid()) {
		api->get_rpc_interface()->rpcp(this, p_peer_id, p_method, p_arg, p_argcount);
	}
}
