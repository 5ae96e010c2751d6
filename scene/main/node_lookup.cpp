// Paths, lookup, pattern searches and printing.

#include "core/io/resource.h"
#include "core/object/script_language.h"
#include "core/string/print_string.h"
#include "core/templates/hash_set.h"
#include "scene/main/node.h"
#include "scene/scene_string_names.h"

// ---- Paths ----

NodePath Node::get_path() const {
	ERR_FAIL_COND_V_MSG(!is_inside_tree(), NodePath(), "Cannot get path of node as it is not in a scene tree.");
	if (data.cached_path) {
		return *data.cached_path;
	}
	Vector<StringName> path;
	for (const Node *n = this; n; n = n->data.parent) {
		path.push_back(n->get_name());
	}
	path.reverse();
	data.cached_path = memnew(NodePath(path, true));
	return *data.cached_path;
}

NodePath Node::get_path_to(const Node *p_node) const {
	ERR_FAIL_NULL_V(p_node, NodePath());
	if (this == p_node) {
		return NodePath(".");
	}

	HashSet<const Node *> visited;
	for (const Node *n = this; n; n = n->data.parent) {
		visited.insert(n);
	}
	const Node *common_parent = p_node;
	while (common_parent && !visited.has(common_parent)) {
		common_parent = common_parent->data.parent;
	}
	ERR_FAIL_COND_V(!common_parent, NodePath());

	Vector<StringName> path;
	for (const Node *n = this; n != common_parent; n = n->data.parent) {
		path.push_back(SceneStringNames::get_singleton()->dot_dot);
	}
	Vector<StringName> down;
	for (const Node *n = p_node; n != common_parent; n = n->data.parent) {
		down.push_back(n->get_name());
	}
	for (int i = down.size() - 1; i >= 0; i--) {
		path.push_back(down[i]);
	}
	return NodePath(path, false);
}

// ---- Lookup ----

Node *Node::get_node_or_null(const NodePath &p_path) const {
	if (p_path.is_empty()) {
		return nullptr;
	}
	ERR_FAIL_COND_V_MSG(!data.inside_tree && p_path.is_absolute(), nullptr, "Can't use get_node() with absolute paths from outside the active scene tree.");

	const SceneStringNames *names = SceneStringNames::get_singleton();
	const Node *current = p_path.is_absolute() ? nullptr : this;
	const Node *root = nullptr;
	if (!current) {
		root = this;
		while (root->data.parent) {
			root = root->data.parent;
		}
	}

	for (int i = 0; i < p_path.get_name_count(); i++) {
		const StringName name = p_path.get_name(i);
		const Node *next = nullptr;
		if (name == names->dot) {
			next = current;
			if (!current) {
				continue;
			}
		} else if (name == names->dot_dot) {
			next = current ? current->data.parent : nullptr;
		} else if (!current) {
			next = name == root->get_name() ? root : nullptr;
		} else if (String(name).begins_with("%")) {
			const HashMap<StringName, Node *> *table = nullptr;
			if (current->data.unique_name_table.size()) {
				table = &current->data.unique_name_table;
			} else if (current->data.owner) {
				table = &current->data.owner->data.unique_name_table;
			}
			Node *const *found = table ? table->value_pointer(name) : nullptr;
			next = found ? *found : nullptr;
		} else {
			for (int j = 0; j < current->data.children.size(); j++) {
				if (current->data.children[j]->data.name == name) {
					next = current->data.children[j];
					break;
				}
			}
		}
		if (!next) {
			return nullptr;
		}
		current = next;
	}
	return const_cast<Node *>(current);
}

Node *Node::get_node(const NodePath &p_path) const {
	Node *node = get_node_or_null(p_path);
	if (unlikely(!node)) {
		const String desc = get_path();
		if (p_path.is_absolute()) {
			ERR_FAIL_V_MSG(nullptr, vformat("Node not found: \"%s\" (absolute path attempted from \"%s\").", String(p_path), desc));
		} else {
			ERR_FAIL_V_MSG(nullptr, vformat("Node not found: \"%s\" (relative to \"%s\").", String(p_path), desc));
		}
	}
	return node;
}

bool Node::has_node(const NodePath &p_path) const {
	return get_node_or_null(p_path) != nullptr;
}

Node *Node::get_node_and_resource(const NodePath &p_path, Ref<Resource> &r_res, Vector<StringName> &r_leftover_subpath, bool p_last_is_property) const {
	Node *node = get_node(p_path);
	r_res = Ref<Resource>();
	r_leftover_subpath = Vector<StringName>();
	if (!node) {
		return nullptr;
	}

	const int count = p_path.get_subname_count() - (p_last_is_property ? 1 : 0);
	int j = 0;
	for (; j < count; j++) {
		bool valid = false;
		const Variant value = j == 0 ? node->get(p_path.get_subname(j), &valid) : r_res->get(p_path.get_subname(j), &valid);
		if (!valid) {
			return nullptr;
		}
		Ref<Resource> resource = Ref<Resource>(Object::cast_to<Resource>(value.operator Object *()));
		if (resource.is_null()) {
			break;
		}
		r_res = resource;
	}
	for (; j < p_path.get_subname_count(); j++) {
		r_leftover_subpath.push_back(p_path.get_subname(j));
	}
	return node;
}

bool Node::has_node_and_resource(const NodePath &p_path) const {
	if (!has_node(p_path)) {
		return false;
	}
	Ref<Resource> res;
	Vector<StringName> leftover;
	return get_node_and_resource(p_path, res, leftover, false) != nullptr;
}

Array Node::_get_node_and_resource_bind(const NodePath &p_path) {
	Ref<Resource> res;
	Vector<StringName> leftover;
	Node *node = get_node_and_resource(p_path, res, leftover, false);
	Array result;
	result.push_back(node ? Variant(node) : Variant());
	result.push_back(res.is_valid() ? Variant(res.ptr()) : Variant());
	result.push_back(NodePath(Vector<StringName>(), leftover, false));
	return result;
}

// ---- Pattern searches ----

Node *Node::_find_child(const String &p_pattern, bool p_recursive, bool p_owned) const {
	for (int i = 0; i < data.children.size(); i++) {
		const Node *child = data.children[i];
		if (p_owned && !child->data.owner) {
			continue;
		}
		if (String(child->data.name).match(p_pattern)) {
			return const_cast<Node *>(child);
		}
		if (p_recursive) {
			Node *found = child->_find_child(p_pattern, true, p_owned);
			if (found) {
				return found;
			}
		}
	}
	return nullptr;
}

Node *Node::find_child(const String &p_pattern, bool p_recursive, bool p_owned) const {
	ERR_FAIL_COND_V(p_pattern.is_empty(), nullptr);
	return _find_child(p_pattern, p_recursive, p_owned);
}

static bool _script_matches_type(const Node *p_node, const String &p_type) {
	ScriptInstance *instance = p_node->get_script_instance();
	if (!instance) {
		return false;
	}
	const String global_path = ScriptServer::get_global_class_path(p_type);
	for (Ref<Script> script = Ref<Script>(Object::cast_to<Script>(instance->get_script().operator Object *())); script.is_valid(); script = script->get_base_script()) {
		const String path = script->get_path();
		if ((!global_path.is_empty() && path == global_path) || path == p_type) {
			return true;
		}
	}
	return false;
}

void Node::_find_children(const String &p_pattern, const String &p_type, bool p_recursive, bool p_owned, Array &r_result) const {
	for (int i = 0; i < data.children.size(); i++) {
		Node *child = data.children[i];
		if (p_owned && !child->data.owner) {
			continue;
		}
		if (!p_pattern.is_empty()) {
			if (!String(child->data.name).match(p_pattern)) {
				continue;
			}
			if (p_type.is_empty()) {
				r_result.push_back(child);
			}
		}
		if (!p_type.is_empty() && (child->is_class(p_type) || _script_matches_type(child, p_type))) {
			r_result.push_back(child);
		}
		if (p_recursive) {
			child->_find_children(p_pattern, p_type, true, p_owned, r_result);
		}
	}
}

Array Node::find_children(const String &p_pattern, const String &p_type, bool p_recursive, bool p_owned) const {
	Array ret;
	ret.set_typed(Variant::OBJECT, get_class_static(), Variant());
	ERR_FAIL_COND_V(p_pattern.is_empty() && p_type.is_empty(), ret);
	_find_children(p_pattern, p_type, p_recursive, p_owned, ret);
	return ret;
}

Node *Node::find_parent(const String &p_pattern) const {
	for (Node *p = data.parent; p; p = p->data.parent) {
		if (String(p->data.name).match(p_pattern)) {
			return p;
		}
	}
	return nullptr;
}

// ---- Printing ----

void Node::print_tree_pretty() {
	_print_tree_branch("", true);
}

void Node::_print_tree_branch(const String &p_prefix, bool p_last) const {
	print_line(p_prefix + (p_last ? String::from_utf8(" ┖╴") : String::from_utf8(" ┠╴")) + String(get_name()));
	const String child_prefix = p_prefix + (p_last ? String("   ") : String::from_utf8(" ┃ "));
	for (int i = 0; i < data.children.size(); i++) {
		data.children[i]->_print_tree_branch(child_prefix, i == data.children.size() - 1);
	}
}

void Node::print_tree() {
	_print_tree_paths(this);
}

void Node::_print_tree_paths(const Node *p_from) const {
	print_line(String(p_from->get_path_to(this)));
	for (int i = 0; i < data.children.size(); i++) {
		data.children[i]->_print_tree_paths(p_from);
	}
}

// Resolved one by one: printing may run code, so no lock of the object table is held meanwhile.
void Node::print_orphan_nodes() {
	const Vector<ObjectID> ids = ObjectDB::get_live_object_ids();
	for (const ObjectID &id : ids) {
		Node *node = ObjectDB::get_instance<Node>(id);
		if (!node || node->is_inside_tree()) {
			continue;
		}
		const Node *root = node;
		while (root->data.parent) {
			root = root->data.parent;
		}
		String path = root->get_name();
		if (root != node) {
			path += "/" + String(root->get_path_to(node));
		}
		print_line(String::num_uint64(uint64_t(id)) + " - Stray Node: " + path + " (Type: " + node->get_class() + ")");
	}
}

String Node::to_string() {
	ScriptInstance *instance = get_script_instance();
	if (instance) {
		bool valid = false;
		const String text = instance->to_string(&valid);
		if (valid) {
			return text;
		}
	}
	return (get_name().is_empty() ? String() : String(get_name()) + ":") + Object::to_string();
}

void Node::list_argument_options(const StringName &p_method, int p_index, List<String> *r_options) const {
	if (p_index != 0 || (String(p_method) != "has_node" && String(p_method) != "get_node")) {
		return;
	}
	List<const Node *> stack;
	stack.push_back(this);
	while (!stack.is_empty()) {
		const Node *node = stack.front()->get();
		stack.erase(stack.front());
		if (node != this && !node->data.owner) {
			continue;
		}
		r_options->push_back("\"" + String(get_path_to(node)) + "\"");
		for (int i = node->data.children.size() - 1; i >= 0; i--) {
			stack.push_front(node->data.children[i]);
		}
	}
}
