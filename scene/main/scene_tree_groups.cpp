// Groups, group calls and the per-frame processing notifications.
//
// Every walk over a group works on its own copy of the member array and counts itself in
// `group_call_depth`; a member that leaves the tree while any walk runs is skipped by every walk
// still running, since it may have been freed.

#include "core/object/message_queue.h"
#include "core/templates/sort_array.h"
#include "scene/main/node.h"
#include "scene/main/scene_tree.h"

namespace {

struct TreeOrder {
	bool operator()(const Node *p_a, const Node *p_b) const { return p_b->is_greater_than(p_a); }
};

struct ProcessOrder {
	bool operator()(const Node *p_a, const Node *p_b) const {
		const int a = p_a->get_process_priority();
		const int b = p_b->get_process_priority();
		return a == b ? p_b->is_greater_than(p_a) : a < b;
	}
};

} // namespace

SceneTree::Group *SceneTree::add_to_group(const StringName &p_group, Node *p_node) {
	HashMap<StringName, Group>::Iterator E = group_map.find(p_group);
	if (!E) {
		E = group_map.insert(p_group, Group());
	}
	ERR_FAIL_COND_V_MSG(E->value.nodes.has(p_node), &E->value, "Already in group: " + String(p_group) + ".");
	E->value.nodes.push_back(p_node);
	E->value.changed = true;
	return &E->value;
}

void SceneTree::remove_from_group(const StringName &p_group, Node *p_node) {
	HashMap<StringName, Group>::Iterator E = group_map.find(p_group);
	ERR_FAIL_COND(!E);
	const int index = E->value.nodes.find(p_node);
	if (index >= 0) {
		E->value.nodes.remove_at(index);
	}
	if (E->value.nodes.is_empty()) {
		group_map.erase(p_group);
	}
}

void SceneTree::mark_group_changed(const StringName &p_group) {
	Group *group = group_map.value_pointer(p_group);
	if (group) {
		group->changed = true;
	}
}

SceneTree::Group *SceneTree::_find_group(const StringName &p_group) {
	Group *group = group_map.value_pointer(p_group);
	return group && !group->nodes.is_empty() ? group : nullptr;
}

void SceneTree::_sort_group(Group &p_group) {
	if (!p_group.changed) {
		return;
	}
	SortArray<Node *, TreeOrder> sorter;
	sorter.sort(p_group.nodes.ptrw(), p_group.nodes.size());
	p_group.changed = false;
}

void SceneTree::_sort_group_by_process(Group &p_group) {
	if (!p_group.changed) {
		return;
	}
	SortArray<Node *, ProcessOrder> sorter;
	sorter.sort(p_group.nodes.ptrw(), p_group.nodes.size());
	p_group.changed = false;
}

void SceneTree::_end_group_walk() {
	group_call_depth--;
	if (group_call_depth == 0) {
		removed_during_group_call.clear();
	}
}

// A copy, so that calls which add or remove members do not disturb the walk.
Vector<Node *> SceneTree::_group_walk_order(Group &p_group, uint32_t p_call_flags) {
	_sort_group(p_group);
	Vector<Node *> nodes = p_group.nodes.duplicate();
	if (p_call_flags & GROUP_CALL_REVERSE) {
		nodes.reverse();
	}
	return nodes;
}

bool SceneTree::_skipped_in_walk(Node *p_node) const {
	return group_call_depth > 0 && removed_during_group_call.has(p_node);
}

void SceneTree::call_group_flagsp(uint32_t p_call_flags, const StringName &p_group, const StringName &p_method, const Variant **p_args, int p_argcount) {
	Group *group = _find_group(p_group);
	if (!group) {
		return;
	}

	if ((p_call_flags & GROUP_CALL_UNIQUE) && (p_call_flags & GROUP_CALL_DEFERRED)) {
		ERR_FAIL_COND(ugc_locked);
		UniqueGroupCall key;
		key.group = p_group;
		key.method = p_method;
		if (pending_unique_calls.has(key)) {
			return;
		}
		Vector<Variant> args;
		for (int i = 0; i < p_argcount; i++) {
			args.push_back(*p_args[i]);
		}
		pending_unique_calls.insert(key, args);
		return;
	}

	const Vector<Node *> nodes = _group_walk_order(*group, p_call_flags);
	_begin_group_walk();
	for (Node *node : nodes) {
		if (_skipped_in_walk(node)) {
			continue;
		}
		if (p_call_flags & GROUP_CALL_DEFERRED) {
			MessageQueue::get_singleton()->push_callablep(Callable(node, p_method), p_args, p_argcount);
		} else {
			Callable::CallError error;
			node->callp(p_method, p_args, p_argcount, error);
		}
	}
	_end_group_walk();
}

void SceneTree::notify_group_flags(uint32_t p_call_flags, const StringName &p_group, int p_notification) {
	Group *group = _find_group(p_group);
	if (!group) {
		return;
	}
	const Vector<Node *> nodes = _group_walk_order(*group, p_call_flags);
	_begin_group_walk();
	for (Node *node : nodes) {
		if (_skipped_in_walk(node)) {
			continue;
		}
		if (p_call_flags & GROUP_CALL_DEFERRED) {
			MessageQueue::get_singleton()->push_notification(node->get_instance_id(), p_notification);
		} else {
			node->notification(p_notification);
		}
	}
	_end_group_walk();
}

void SceneTree::set_group_flags(uint32_t p_call_flags, const StringName &p_group, const String &p_name, const Variant &p_value) {
	Group *group = _find_group(p_group);
	if (!group) {
		return;
	}
	const Vector<Node *> nodes = _group_walk_order(*group, p_call_flags);
	_begin_group_walk();
	for (Node *node : nodes) {
		if (_skipped_in_walk(node)) {
			continue;
		}
		if (p_call_flags & GROUP_CALL_DEFERRED) {
			MessageQueue::get_singleton()->push_set(node->get_instance_id(), p_name, p_value);
		} else {
			node->set(p_name, p_value);
		}
	}
	_end_group_walk();
}

void SceneTree::notify_group_processing(const StringName &p_group, int p_notification) {
	Group *group = _find_group(p_group);
	if (!group) {
		return;
	}
	const bool processing = p_notification == Node::NOTIFICATION_PROCESS || p_notification == Node::NOTIFICATION_PHYSICS_PROCESS ||
			p_notification == Node::NOTIFICATION_INTERNAL_PROCESS || p_notification == Node::NOTIFICATION_INTERNAL_PHYSICS_PROCESS;
	if (processing) {
		_sort_group_by_process(*group);
	} else {
		_sort_group(*group);
	}
	const Vector<Node *> nodes = group->nodes.duplicate();
	_begin_group_walk();
	for (int j = 0; j < nodes.size(); j++) {
		Node *node = nodes[j];
		if (_skipped_in_walk(node) || !node->can_process()) {
			continue;
		}
		bool flag = true;
		switch (p_notification) {
			case Node::NOTIFICATION_INTERNAL_PROCESS:
				flag = node->is_processing_internal();
				break;
			case Node::NOTIFICATION_INTERNAL_PHYSICS_PROCESS:
				flag = node->is_physics_processing_internal();
				break;
			case Node::NOTIFICATION_PHYSICS_PROCESS:
				flag = node->is_physics_processing();
				break;
			case Node::NOTIFICATION_PROCESS:
				flag = node->is_processing();
				break;
		}
		if (flag) {
			node->notification(p_notification);
		}
	}
	_end_group_walk();
}

void SceneTree::flush_unique_group_calls() {
	ugc_locked = true;
	while (!pending_unique_calls.is_empty()) {
		auto first = pending_unique_calls.begin();
		const UniqueGroupCall key = (*first).key;
		const Vector<Variant> args = (*first).value;
		Vector<const Variant *> argptrs;
		for (int i = 0; i < args.size(); i++) {
			argptrs.push_back(&args[i]);
		}
		call_group_flagsp(GROUP_CALL_DEFAULT, key.group, key.method, const_cast<const Variant **>(argptrs.ptr()), argptrs.size());
		pending_unique_calls.erase(key);
	}
	ugc_locked = false;
}

Array SceneTree::get_nodes_in_group(const StringName &p_group) {
	Array result;
	Group *group = group_map.value_pointer(p_group);
	if (!group) {
		return result;
	}
	_sort_group(*group);
	for (int i = 0; i < group->nodes.size(); i++) {
		result.push_back(group->nodes[i]);
	}
	return result;
}

void SceneTree::get_nodes_in_group(const StringName &p_group, List<Node *> *p_list) {
	Group *group = group_map.value_pointer(p_group);
	if (!group) {
		return;
	}
	_sort_group(*group);
	for (int i = 0; i < group->nodes.size(); i++) {
		p_list->push_back(group->nodes[i]);
	}
}

Node *SceneTree::get_first_node_in_group(const StringName &p_group) {
	Group *group = _find_group(p_group);
	if (!group) {
		return nullptr;
	}
	_sort_group(*group);
	return group->nodes[0];
}

static bool _is_name(const Variant *p_value) {
	return p_value->get_type() == Variant::STRING_NAME || p_value->get_type() == Variant::STRING;
}

// A refused call is reported and also set in the call error, so that the calling script sees the
// failure instead of a silent success. p_fixed counts the leading arguments: the flags (when
// three), the group and the method.
static void _check_group_call(const Variant **p_args, int p_argcount, int p_fixed, Callable::CallError &r_error) {
	r_error.error = Callable::CallError::CALL_OK;
	if (p_argcount < p_fixed) {
		r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS;
		r_error.argument = p_fixed;
		return;
	}
	for (int i = 0; i < p_fixed; i++) {
		const bool is_flags = p_fixed == 3 && i == 0;
		const bool valid = is_flags ? (p_args[i]->get_type() == Variant::INT || p_args[i]->get_type() == Variant::FLOAT) : _is_name(p_args[i]);
		if (!valid) {
			r_error.error = Callable::CallError::CALL_ERROR_INVALID_ARGUMENT;
			r_error.argument = i;
			r_error.expected = is_flags ? Variant::INT : Variant::STRING_NAME;
			return;
		}
	}
}

Variant SceneTree::_call_group_flags(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	_check_group_call(p_args, p_argcount, 3, r_error);
	ERR_FAIL_COND_V(p_argcount < 3, Variant());
	ERR_FAIL_COND_V(p_args[0]->get_type() != Variant::INT && p_args[0]->get_type() != Variant::FLOAT, Variant());
	ERR_FAIL_COND_V(p_args[1]->get_type() != Variant::STRING_NAME && p_args[1]->get_type() != Variant::STRING, Variant());
	ERR_FAIL_COND_V(p_args[2]->get_type() != Variant::STRING_NAME && p_args[2]->get_type() != Variant::STRING, Variant());
	call_group_flagsp(uint32_t(int64_t(*p_args[0])), *p_args[1], *p_args[2], p_args + 3, p_argcount - 3);
	return Variant();
}

Variant SceneTree::_call_group(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	_check_group_call(p_args, p_argcount, 2, r_error);
	ERR_FAIL_COND_V(p_argcount < 2, Variant());
	ERR_FAIL_COND_V(p_args[0]->get_type() != Variant::STRING_NAME && p_args[0]->get_type() != Variant::STRING, Variant());
	ERR_FAIL_COND_V(p_args[1]->get_type() != Variant::STRING_NAME && p_args[1]->get_type() != Variant::STRING, Variant());
	call_group_flagsp(GROUP_CALL_DEFAULT, *p_args[0], *p_args[1], p_args + 2, p_argcount - 2);
	return Variant();
}
