#include "scene/main/node.h"

#include "scene/main/scene_tree.h"
#include "scene/main/viewport.h"
#include "scene/scene_string_names.h"

int32_t Node::orphan_node_count = 0;
std::atomic<uint32_t> Node::node_hrcr_count{ 0 };

// Child walks re-read the list at every step: a handler may change it under the walk (a
// destroyed child always unlinks itself), so a snapshot could hold a freed node.

Node::Node() {
	orphan_node_count++;
}

Node::~Node() {
	data.grouped.clear();
	data.owned_nodes.clear();
	data.unique_name_table.clear();
	data.children.clear();
	if (data.cached_path) {
		memdelete(data.cached_path);
		data.cached_path = nullptr;
	}
	ERR_FAIL_COND(data.parent);
	orphan_node_count--;
}

// ---- Zones and positions ----

bool Node::_is_internal_front() const {
	return data.parent && data.index_in_parent < data.parent->data.internal_children_front;
}

bool Node::_is_internal_back() const {
	return data.parent && data.index_in_parent >= data.parent->data.children.size() - data.parent->data.internal_children_back;
}

Node *Node::get_child(int p_index, bool p_include_internal) const {
	if (p_include_internal) {
		if (p_index < 0) {
			p_index += data.children.size();
		}
		ERR_FAIL_INDEX_V(p_index, data.children.size(), nullptr);
		return data.children[p_index];
	}
	if (p_index < 0) {
		p_index += data.children.size() - data.internal_children_front - data.internal_children_back;
	}
	ERR_FAIL_INDEX_V(p_index, data.children.size() - data.internal_children_front - data.internal_children_back, nullptr);
	return data.children[p_index + data.internal_children_front];
}

int Node::get_child_count(bool p_include_internal) const {
	if (p_include_internal) {
		return data.children.size();
	}
	return data.children.size() - data.internal_children_front - data.internal_children_back;
}

Array Node::get_children(bool p_include_internal) const {
	Array result;
	result.set_typed(Variant::OBJECT, get_class_static(), Variant());
	const int count = get_child_count(p_include_internal);
	for (int i = 0; i < count; i++) {
		result.push_back(get_child(i, p_include_internal));
	}
	return result;
}

int Node::get_index(bool p_include_internal) const {
	if (!p_include_internal && data.parent) {
		ERR_FAIL_COND_V_MSG(!p_include_internal && (_is_internal_front() || _is_internal_back()), -1, "Node is internal. Can't get index with 'include_internal' being false.");
		return data.index_in_parent - data.parent->data.internal_children_front;
	}
	return data.index_in_parent;
}

// ---- Attaching, moving, removing ----

void Node::_attach_child(Node *p_child, const StringName &p_name) {
	p_child->data.name = p_name;
	p_child->data.index_in_parent = data.children.size();
	data.children.push_back(p_child);
	p_child->data.parent = this;
	if (data.internal_children_back > 0) {
		_move_child(p_child, data.children.size() - data.internal_children_back - 1);
	}
	p_child->notification(NOTIFICATION_PARENTED);
	if (data.tree) {
		p_child->_change_tree(data.tree);
	}
	p_child->data.added_during_construction = data.constructing;
	on_child_added(p_child);
}

void Node::_move_child(Node *p_child, int p_position, bool p_ignore_end) {
	ERR_FAIL_COND_MSG(data.blocked > 0, "Parent node is busy setting up children, move_child() failed. Consider using call_deferred(\"move_child\") instead (or \"popup\" if this is from a popup).");

	const int index = p_child->data.index_in_parent;
	if (!p_ignore_end) {
		int end = data.children.size() - data.internal_children_back;
		if (p_child->_is_internal_front()) {
			end = data.internal_children_front;
		} else if (p_child->_is_internal_back()) {
			end = data.children.size();
		}
		if (p_position == end) {
			if (p_position == index + 1) {
				return;
			}
			p_position--;
		}
	}
	if (p_position == index) {
		return;
	}

	data.children.remove_at(index);
	data.children.insert(p_position, p_child);
	if (data.tree) {
		data.tree->tree_changed();
	}

	data.blocked++;
	const int from = MIN(index, p_position);
	const int to = MAX(index, p_position);
	for (int i = from; i <= to; i++) {
		data.children[i]->data.index_in_parent = i;
	}
	on_child_moved(p_child);
	for (int i = from; i <= to && i < data.children.size(); i++) {
		data.children[i]->notification(NOTIFICATION_MOVED_IN_PARENT);
	}
	p_child->_mark_groups_changed();
	data.blocked--;
}

void Node::move_child(Node *p_child, int p_pos) {
	ERR_FAIL_NULL(p_child);
	ERR_FAIL_COND_MSG(p_child->data.parent != this, "Child is not a child of this node.");

	if (p_child->_is_internal_front()) {
		ERR_FAIL_INDEX_MSG(p_pos, data.internal_children_front, vformat("Invalid new child position: %d. Child is internal.", p_pos).utf8().get_data());
		_move_child(p_child, p_pos);
	} else if (p_child->_is_internal_back()) {
		ERR_FAIL_INDEX_MSG(p_pos, data.internal_children_back, vformat("Invalid new child position: %d. Child is internal.", p_pos).utf8().get_data());
		_move_child(p_child, p_pos + data.children.size() - data.internal_children_back);
	} else {
		ERR_FAIL_INDEX_MSG(p_pos, data.children.size() + 1 - data.internal_children_front - data.internal_children_back, vformat("Invalid new child position: %d.", p_pos).utf8().get_data());
		_move_child(p_child, p_pos + data.internal_children_front);
	}
}

void Node::raise() {
	if (!data.parent) {
		return;
	}
	const Data &p = data.parent->data;
	if (_is_internal_front()) {
		data.parent->move_child(this, p.internal_children_front - 1);
	} else if (_is_internal_back()) {
		data.parent->move_child(this, p.internal_children_back - 1);
	} else {
		data.parent->move_child(this, p.children.size() - p.internal_children_front - p.internal_children_back - 1);
	}
}

int Node::_find_child_index(const Node *p_child) const {
	const int stored = p_child->data.index_in_parent;
	if (stored >= 0 && stored < data.children.size() && data.children[stored] == p_child) {
		return stored;
	}
	for (int i = 0; i < data.children.size(); i++) {
		if (data.children[i] == p_child) {
			return i;
		}
	}
	return -1;
}

void Node::remove_child(Node *p_child) {
	ERR_FAIL_NULL(p_child);
	ERR_FAIL_COND_MSG(data.blocked > 0, "Parent node is busy setting up children, remove_node() failed. Consider using call_deferred(\"remove_child\", child) instead.");
	const int idx = _find_child_index(p_child);
	ERR_FAIL_COND_MSG(idx == -1, vformat("Cannot remove child node '%s' as it is not a child of this node.", p_child->get_name()));
	_remove_child_unchecked(p_child, idx);
}

void Node::_remove_child_unchecked(Node *p_child, int p_index) {
	if (p_child->_is_internal_front()) {
		data.internal_children_front--;
	} else if (p_child->_is_internal_back()) {
		data.internal_children_back--;
	}

	p_child->_change_tree(nullptr);
	on_child_removed(p_child);
	p_child->notification(NOTIFICATION_UNPARENTED);

	// The exit handlers may have changed the list; the child is looked up again.
	if (p_index >= data.children.size() || data.children[p_index] != p_child) {
		p_index = _find_child_index(p_child);
	}
	if (p_index >= 0) {
		data.children.remove_at(p_index);
		for (int i = p_index; i < data.children.size(); i++) {
			data.children[i]->data.index_in_parent = i;
			data.children[i]->notification(NOTIFICATION_MOVED_IN_PARENT);
		}
	}
	p_child->data.parent = nullptr;
	p_child->data.index_in_parent = -1;

	if (data.inside_tree) {
		p_child->_tree_after_exit_pass();
	}
}

// ---- Ancestry and tree order ----

bool Node::is_ancestor_of(const Node *p_node) const {
	ERR_FAIL_NULL_V(p_node, false);
	for (const Node *p = p_node->data.parent; p; p = p->data.parent) {
		if (p == this) {
			return true;
		}
	}
	return false;
}

bool Node::is_greater_than(const Node *p_node) const {
	ERR_FAIL_NULL_V(p_node, false);
	ERR_FAIL_COND_V(!data.inside_tree, false);
	ERR_FAIL_COND_V(!p_node->data.inside_tree, false);
	ERR_FAIL_COND_V(data.depth < 0, false);
	ERR_FAIL_COND_V(p_node->data.depth < 0, false);

	int *this_stack = (int *)alloca(sizeof(int) * data.depth);
	int *that_stack = (int *)alloca(sizeof(int) * p_node->data.depth);

	int idx = data.depth - 1;
	for (const Node *n = this; n; n = n->data.parent) {
		ERR_FAIL_INDEX_V(idx, data.depth, false);
		this_stack[idx--] = n->data.index_in_parent;
	}
	ERR_FAIL_COND_V(idx != -1, false);

	idx = p_node->data.depth - 1;
	for (const Node *n = p_node; n; n = n->data.parent) {
		ERR_FAIL_INDEX_V(idx, p_node->data.depth, false);
		that_stack[idx--] = n->data.index_in_parent;
	}
	ERR_FAIL_COND_V(idx != -1, false);

	for (int i = 0;; i++) {
		const int this_idx = i >= data.depth ? -2 : this_stack[i];
		const int that_idx = i >= p_node->data.depth ? -2 : that_stack[i];
		if (this_idx > that_idx) {
			return true;
		}
		if (this_idx < that_idx) {
			return false;
		}
		if (this_idx == -2) {
			return false;
		}
	}
}

void Node::_mark_groups_changed() {
	for (auto &E : data.grouped) {
		if (E.value.tree_group) {
			E.value.tree_group->changed = true;
		}
	}
	for (int i = 0; i < data.children.size(); i++) {
		data.children[i]->_mark_groups_changed();
	}
}

void Node::queue_free() {
	if (data.tree) {
		data.tree->queue_delete(this);
		return;
	}
	SceneTree *tree = SceneTree::get_singleton();
	ERR_FAIL_NULL_MSG(tree, "Can't queue a node for deletion without a scene tree; free it directly instead.");
	tree->queue_delete(this);
}

// ---- Entering and leaving the tree ----

SceneTree *Node::get_tree() const {
	ERR_FAIL_COND_V(!data.tree, nullptr);
	return data.tree;
}

void Node::_change_tree(SceneTree *p_tree) {
	if (data.tree) {
		_tree_exit_pass();
	}
	data.tree = p_tree;
	if (data.tree) {
		_tree_enter_pass();
		if (!data.parent || data.parent->data.ready_propagated) {
			_tree_ready_pass();
		}
		data.tree->tree_changed();
	}
}

void Node::_tree_enter_pass() {
	if (data.parent) {
		data.tree = data.parent->data.tree;
		data.depth = data.parent->data.depth + 1;
	} else {
		data.depth = 1;
	}
	Viewport *own_viewport = Object::cast_to<Viewport>(this);
	data.viewport = own_viewport ? own_viewport : (data.parent ? data.parent->data.viewport : nullptr);
	data.inside_tree = true;

	for (auto &E : data.grouped) {
		E.value.tree_group = data.tree->add_to_group(E.key, this);
	}

	notification(NOTIFICATION_ENTER_TREE);
	_qzvirtual__enter_tree_call();
	emit_signal(SceneStringNames::get_singleton()->tree_entered);
	data.tree->node_added(this);
	if (data.parent) {
		data.parent->emit_signal(SNAME("child_entered_tree"), this);
	}

	data.blocked++;
	for (int i = 0; i < data.children.size(); i++) {
		if (!data.children[i]->data.inside_tree) {
			data.children[i]->_tree_enter_pass();
		}
	}
	data.blocked--;
}

void Node::_tree_ready_pass() {
	data.ready_propagated = true;
	data.blocked++;
	for (int i = 0; i < data.children.size(); i++) {
		data.children[i]->_tree_ready_pass();
	}
	data.blocked--;

	notification(NOTIFICATION_POST_ENTER_TREE);
	if (data.ready_pending) {
		data.ready_pending = false;
		notification(NOTIFICATION_READY);
		emit_signal(SceneStringNames::get_singleton()->ready);
	}
}

void Node::_tree_exit_pass() {
	data.blocked++;
	for (int i = data.children.size() - 1; i >= 0; i--) {
		if (i < data.children.size()) {
			data.children[i]->_tree_exit_pass();
		}
	}
	data.blocked--;

	_qzvirtual__exit_tree_call();
	emit_signal(SceneStringNames::get_singleton()->tree_exiting);
	notification(NOTIFICATION_EXIT_TREE, true);
	if (data.tree) {
		data.tree->node_removed(this);
	}
	if (data.parent) {
		data.parent->emit_signal(SNAME("child_exiting_tree"), this);
	}

	for (auto &E : data.grouped) {
		if (data.tree && E.value.tree_group) {
			data.tree->remove_from_group(E.key, this);
		}
		E.value.tree_group = nullptr;
	}

	data.viewport = nullptr;
	if (data.tree) {
		data.tree->tree_changed();
	}
	data.tree = nullptr;
	data.inside_tree = false;
	data.ready_propagated = false;
	data.depth = -1;
}

void Node::_drop_owner_outside_branch() {
	if (!data.owner) {
		return;
	}
	for (const Node *p = data.parent; p; p = p->data.parent) {
		if (p == data.owner) {
			return;
		}
	}
	if (data.unique_name_in_owner) {
		_release_unique_name_in_owner();
	}
	data.owner->data.owned_nodes.erase(data.owner_list_entry);
	data.owner_list_entry = nullptr;
	data.owner = nullptr;
}

void Node::_tree_after_exit_pass() {
	_drop_owner_outside_branch();
	data.blocked++;
	for (int i = data.children.size() - 1; i >= 0; i--) {
		if (i < data.children.size()) {
			data.children[i]->_tree_after_exit_pass();
		}
	}
	data.blocked--;
	emit_signal(SceneStringNames::get_singleton()->tree_exited);
}

void Node::propagate_notification(int p_notification) {
	data.blocked++;
	notification(p_notification);
	for (int i = 0; i < data.children.size(); i++) {
		data.children[i]->propagate_notification(p_notification);
	}
	data.blocked--;
}

void Node::propagate_call(const StringName &p_method, const Array &p_args, bool p_parent_first) {
	data.blocked++;
	if (p_parent_first && has_method(p_method)) {
		callv(p_method, p_args);
	}
	for (int i = 0; i < data.children.size(); i++) {
		data.children[i]->propagate_call(p_method, p_args, p_parent_first);
	}
	if (!p_parent_first && has_method(p_method)) {
		callv(p_method, p_args);
	}
	data.blocked--;
}

void Node::_join_input_groups(bool p_join) {
	const struct {
		bool enabled;
		InputGroupGetter group;
	} flags[] = {
		{ data.input_enabled, &Viewport::get_input_group },
		{ data.shortcut_input_enabled, &Viewport::get_shortcut_input_group },
		{ data.unhandled_input_enabled, &Viewport::get_unhandled_input_group },
		{ data.unhandled_key_input_enabled, &Viewport::get_unhandled_key_input_group },
	};
	for (const auto &flag : flags) {
		if (!flag.enabled) {
			continue;
		}
		if (p_join) {
			add_to_group((data.viewport->*flag.group)());
		} else {
			remove_from_group((data.viewport->*flag.group)());
		}
	}
}

void Node::_notification(int p_notification) {
	switch (p_notification) {
		case NOTIFICATION_POSTINITIALIZE: {
			data.constructing = false;
		} break;
		case NOTIFICATION_PREDELETE: {
			_predelete_cleanup();
		} break;
		case NOTIFICATION_ENTER_TREE: {
			ERR_FAIL_COND(!get_viewport());
			ERR_FAIL_COND(!get_tree());
			if (data.process_mode != PROCESS_MODE_INHERIT) {
				data.process_source = this;
			} else if (data.parent) {
				data.process_source = data.parent->data.process_source;
			} else {
				ERR_PRINT("The root node can't be set to Inherit process mode, reverting to Pausable instead.");
				data.process_mode = PROCESS_MODE_PAUSABLE;
				data.process_source = this;
			}
			_join_input_groups(true);
			data.tree->node_count++;
			orphan_node_count--;
		} break;
		case NOTIFICATION_EXIT_TREE: {
			ERR_FAIL_COND(!get_viewport());
			ERR_FAIL_COND(!get_tree());
			data.tree->node_count--;
			orphan_node_count++;
			_join_input_groups(false);
			data.process_source = nullptr;
			if (data.cached_path) {
				memdelete(data.cached_path);
				data.cached_path = nullptr;
			}
		} break;
		case NOTIFICATION_READY: {
			if (_qzvirtual__input_overridden()) {
				set_process_input(true);
			}
			if (_qzvirtual__shortcut_input_overridden()) {
				set_process_shortcut_input(true);
			}
			if (_qzvirtual__unhandled_input_overridden()) {
				set_process_unhandled_input(true);
			}
			if (_qzvirtual__unhandled_key_input_overridden()) {
				set_process_unhandled_key_input(true);
			}
			if (_qzvirtual__process_overridden()) {
				set_process(true);
			}
			if (_qzvirtual__physics_process_overridden()) {
				set_physics_process(true);
			}
			_qzvirtual__ready_call();
		} break;
		case NOTIFICATION_PHYSICS_PROCESS: {
			_qzvirtual__physics_process_call(get_physics_process_delta_time());
		} break;
		case NOTIFICATION_PROCESS: {
			_qzvirtual__process_call(get_process_delta_time());
		} break;
		case NOTIFICATION_PATH_RENAMED: {
			if (data.cached_path) {
				memdelete(data.cached_path);
				data.cached_path = nullptr;
			}
		} break;
	}
}

// A node being deleted leaves its owner and frees every node it owns of its ownership first, so
// that no owner pointer outlives its node; then it leaves its parent, even a busy one (a list
// entry must never outlive its node), and deletes its children, last first.
void Node::_predelete_cleanup() {
	if (data.owner) {
		if (data.unique_name_in_owner) {
			_release_unique_name_in_owner();
		}
		data.owner->data.owned_nodes.erase(data.owner_list_entry);
		data.owner_list_entry = nullptr;
		data.owner = nullptr;
	}
	for (Node *owned : data.owned_nodes) {
		owned->data.owner = nullptr;
		owned->data.owner_list_entry = nullptr;
	}
	data.owned_nodes.clear();
	data.unique_name_table.clear();

	if (data.parent) {
		Node *parent = data.parent;
		const int idx = parent->_find_child_index(this);
		if (idx >= 0) {
			parent->_remove_child_unchecked(this, idx);
		} else {
			data.parent = nullptr;
			data.index_in_parent = -1;
		}
	}
	while (data.children.size()) {
		Node *child = data.children[data.children.size() - 1];
		memdelete(child);
	}
}

PackedStringArray Node::get_configuration_warnings() const {
	PackedStringArray warnings;
	_qzvirtual__get_configuration_warnings_call(warnings);
	return warnings;
}

Ref<Tween> Node::create_tween() {
	ERR_FAIL_COND_V_MSG(!data.tree, nullptr, "Can't create Tween when not inside scene tree.");
	Ref<Tween> tween = data.tree->create_tween();
	tween->bind_node(this);
	return tween;
}
