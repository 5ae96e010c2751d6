// Replacing, skipping and duplicating nodes.

#include "core/io/resource.h"
#include "core/object/script_language.h"
#include "scene/main/node.h"

void Node::_collect_owned_by(const Node *p_owner, List<Node *> *r_owned) {
	if (data.owner == p_owner) {
		r_owned->push_back(this);
	}
	for (int i = 0; i < data.children.size(); i++) {
		data.children[i]->_collect_owned_by(p_owner, r_owned);
	}
}

void Node::_replace_connections_target(Node *p_new_target) {
	List<ConnectionRecord> connections;
	get_incoming_connections(&connections);
	for (const ConnectionRecord &c : connections) {
		if (!(c.flags & CONNECT_PERSIST)) {
			continue;
		}
		Object *emitter = c.signal.get_object();
		const StringName method = c.callable.get_method();
		emitter->disconnect(c.signal.get_name(), Callable(this, method));

		ScriptInstance *script = p_new_target->get_script_instance();
		const bool valid = p_new_target->has_method(method) || !script || script->has_method(method);
		ERR_CONTINUE_MSG(!valid, vformat("Attempt to connect signal '%s.%s' to nonexistent method '%s.%s'.", emitter->get_class(), c.signal.get_name(), get_class(), method));
		emitter->connect(c.signal.get_name(), Callable(p_new_target, method), c.binds, c.flags);
	}
}

void Node::replace_by(Node *p_node, bool p_keep_groups) {
	ERR_FAIL_NULL(p_node);
	ERR_FAIL_COND(p_node->data.parent);

	List<Node *> owned_by_this;
	for (Node *owned : data.owned_nodes) {
		owned_by_this.push_back(owned);
	}
	Node *owner = data.owner == this ? p_node : data.owner;

	if (p_keep_groups) {
		List<GroupListEntry> groups;
		get_groups(&groups);
		for (const GroupListEntry &E : groups) {
			p_node->add_to_group(E.name, E.persistent);
		}
	}
	_replace_connections_target(p_node);

	List<Node *> owned_below;
	if (data.owner) {
		for (int i = 0; i < data.children.size(); i++) {
			data.children[i]->_collect_owned_by(data.owner, &owned_below);
		}
	}

	if (data.parent) {
		Node *parent = data.parent;
		const int index = data.index_in_parent;
		parent->remove_child(this);
		parent->add_child(p_node);
		parent->move_child(p_node, index);
	}

	while (data.children.size()) {
		Node *child = data.children[0];
		remove_child(child);
		if (!child->data.added_during_construction) {
			p_node->add_child(child);
		}
	}

	p_node->set_owner(owner);
	for (Node *owned : owned_by_this) {
		owned->set_owner(p_node);
	}
	for (Node *below : owned_below) {
		below->set_owner(owner);
	}
	p_node->set_scene_file_path(get_scene_file_path());
}

void Node::remove_and_skip() {
	ERR_FAIL_COND(!data.parent);

	Node *new_owner = data.owner;
	List<Node *> moved;
	for (;;) {
		Node *owned_child = nullptr;
		for (int i = 0; i < data.children.size(); i++) {
			if (data.children[i]->data.owner) {
				owned_child = data.children[i];
				break;
			}
		}
		if (!owned_child) {
			break;
		}
		remove_child(owned_child);
		owned_child->replace_owner_in_branch(this, nullptr);
		moved.push_back(owned_child);
	}

	for (Node *child : moved) {
		data.parent->add_child(child);
		child->replace_owner_in_branch(nullptr, new_owner);
	}
	data.parent->remove_child(this);
}

Node *Node::duplicate(int p_flags) const {
	Node *copy = _duplicate(p_flags);
	if (copy && (p_flags & DUPLICATE_SIGNALS)) {
		_copy_persistent_connections(this, copy);
	}
	return copy;
}

// Scenes cannot be instanced again yet, so every copy is built from its class.
Node *Node::_duplicate(int p_flags) const {
	Object *obj = ClassDB::instantiate(get_class());
	ERR_FAIL_NULL_V(obj, nullptr);
	Node *node = Object::cast_to<Node>(obj);
	if (!node) {
		memdelete(obj);
		ERR_FAIL_V(nullptr);
	}

	if (!get_scene_file_path().is_empty()) {
		node->set_scene_file_path(get_scene_file_path());
		node->data.editable_instance = data.editable_instance;
	}

	if (p_flags & DUPLICATE_SCRIPTS) {
		bool valid = false;
		const Variant script = get("script", &valid);
		if (valid) {
			node->set("script", script);
		}
	}
	List<PropertyInfo> properties;
	get_property_list(&properties);
	for (const PropertyInfo &E : properties) {
		if (!(E.usage & PROPERTY_USAGE_STORAGE) || E.name == "script") {
			continue;
		}
		const Variant value = get(E.name).duplicate(true);
		if (E.usage & PROPERTY_USAGE_DO_NOT_SHARE_ON_DUPLICATE) {
			Resource *resource = value.get_type() == Variant::OBJECT ? Object::cast_to<Resource>(value.operator Object *()) : nullptr;
			if (resource) {
				node->set(E.name, Variant(resource->duplicate().ptr()));
			}
		} else {
			node->set(E.name, value);
		}
	}

	if (!get_name().is_empty()) {
		node->set_name(get_name());
	}
	if (p_flags & DUPLICATE_GROUPS) {
		List<GroupListEntry> groups;
		get_groups(&groups);
		for (const GroupListEntry &E : groups) {
			node->add_to_group(E.name, E.persistent);
		}
	}

	for (int i = 0; i < data.children.size(); i++) {
		const Node *child = data.children[i];
		if (child->data.added_during_construction) {
			continue;
		}
		Node *child_copy = child->_duplicate(p_flags);
		if (!child_copy) {
			memdelete(node);
			return nullptr;
		}
		node->add_child(child_copy);
		if (i < node->get_child_count(true) - 1) {
			node->move_child(child_copy, i);
		}
	}
	return node;
}

void Node::_copy_persistent_connections(const Node *p_source, Node *p_copy) const {
	if (this != p_source && !p_source->is_ancestor_of(this)) {
		return;
	}
	List<const Node *> queue;
	queue.push_back(this);
	while (!queue.is_empty()) {
		const Node *n = queue.front()->get();
		queue.erase(queue.front());
		for (int i = 0; i < n->data.children.size(); i++) {
			queue.push_back(n->data.children[i]);
		}

		List<ConnectionRecord> connections;
		n->get_all_signal_connections(&connections);
		for (const ConnectionRecord &c : connections) {
			if (!(c.flags & CONNECT_PERSIST)) {
				continue;
			}
			Node *emitter = p_copy->get_node(p_source->get_path_to(n));
			Node *target = Object::cast_to<Node>(c.callable.get_object());
			if (!emitter || !target) {
				continue;
			}
			const NodePath target_path = p_source->get_path_to(target);
			Node *copy_target = p_copy->has_node(target_path) ? p_copy->get_node(target_path) : target;
			const Callable callable(copy_target, c.callable.get_method());
			if (!emitter->is_connected(c.signal.get_name(), callable)) {
				emitter->connect(c.signal.get_name(), callable, c.binds, c.flags);
			}
		}
	}
}
