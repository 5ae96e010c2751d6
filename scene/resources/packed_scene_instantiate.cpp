// Turning a scene state into live nodes. Every index a record holds is checked before use; a
// failure frees whatever was built so far, and a scene that instantiates itself through its
// sub-scenes is refused instead of recursing without end.

#include "scene/resources/packed_scene.h"

#include "core/io/resource_copy.h"
#include "core/object/script_language.h"
#include "core/variant/callable_bind.h"
#include "scene/main/node.h"

struct SceneState::InstantiateWork {
	struct DeferredPath {
		Node *base = nullptr;
		StringName property;
		NodePath path;
	};

	Vector<Node *> slots;
	Node *root = nullptr;
	// Created for the current record and not yet placed under a parent or on the stray list.
	Node *pending = nullptr;
	Vector<DeferredPath> deferred;
	ResourceRemapCache local_resources;
	Vector<Node *> strays;
	String old_parent_path;

	// Frees every node that nothing else will: the root with everything under it, the strays
	// and a node that was made but not placed.
	void discard() {
		if (pending && pending != root) {
			memdelete(pending);
		}
		for (Node *stray : strays) {
			memdelete(stray);
		}
		if (root) {
			memdelete(root);
		}
		pending = nullptr;
		strays.clear();
		root = nullptr;
	}
};

namespace {

// The scene states being instantiated on this thread, innermost last.
thread_local Vector<const SceneState *> instantiating;

struct InstantiatingEntry {
	explicit InstantiatingEntry(const SceneState *p_state) { instantiating.push_back(p_state); }
	~InstantiatingEntry() { instantiating.resize(instantiating.size() - 1); }
};

// An object made by class name that is not a node is released the way its class wants.
void release_object(Object *p_object) {
	if (!p_object) {
		return;
	}
	RefCounted *counted = Object::cast_to<RefCounted>(p_object);
	if (counted) {
		Ref<RefCounted> holder(counted); // Frees it when the holder goes.
		return;
	}
	memdelete(p_object);
}

// The stand-in for a node whose class cannot be made: the nearest of the common bases that its
// parent has, so that the scene below it keeps working.
Node *make_placeholder_for(const Node *p_parent) {
	static const char *const bases[] = { "Control", "Node2D", "Node3D" };
	if (p_parent) {
		for (const char *base : bases) {
			if (p_parent->is_class(base) && ClassDB::can_instantiate(base)) {
				Node *node = Object::cast_to<Node>(ClassDB::instantiate(base));
				if (node) {
					return node;
				}
			}
		}
	}
	return memnew(Node);
}

Node *make_instance_placeholder(const String &p_path) {
	Object *obj = ClassDB::can_instantiate("InstancePlaceholder") ? ClassDB::instantiate("InstancePlaceholder") : nullptr;
	Node *node = Object::cast_to<Node>(obj);
	if (!node) {
		release_object(obj);
		node = memnew(Node);
	} else {
		node->call("set_instance_path", p_path);
	}
	node->set_scene_instance_load_placeholder(true);
	return node;
}

} // namespace

Node *SceneState::instantiate(GenEditState p_edit_state) const {
	const int nc = nodes.size();
	ERR_FAIL_COND_V(nc == 0, nullptr);
	ERR_FAIL_COND_V_MSG(instantiating.find(this) != -1, nullptr, "Scene '" + path + "' instantiates itself through its sub-scenes.");
	InstantiatingEntry entry(this);

	InstantiateWork work;
	Node *root = _instantiate(work);
	if (!root) {
		work.discard();
	}
	return root;
}

Node *SceneState::_instantiate(InstantiateWork &r_work) const {
	const int nc = nodes.size();
	const int sname_count = names.size();
	r_work.slots.resize(nc);

	for (int i = 0; i < nc; i++) {
		const NodeRecord &n = nodes[i];
		ERR_FAIL_INDEX_V(n.name, sname_count, nullptr);
		const StringName node_name = names[n.name];

		Node *parent = nullptr;
		if (i > 0) {
			ERR_FAIL_COND_V_MSG(n.parent == -1, nullptr, vformat("Invalid scene: node %s does not specify its parent node.", node_name));
			if (n.parent & FLAG_NODE_PATH_ID) {
				const int path_idx = n.parent & FLAG_MASK;
				ERR_FAIL_INDEX_V(path_idx, node_paths.size(), nullptr);
				parent = r_work.root->get_node_or_null(node_paths[path_idx]);
				if (!parent) {
					const String lost = node_paths[path_idx];
					WARN_PRINT("Parent path '" + lost + "' for node '" + String(node_name) + "' has vanished when instancing: '" + path + "'.");
					r_work.old_parent_path = lost.trim_prefix("./").replace("/", "@");
					parent = r_work.root;
				}
			} else {
				const int parent_idx = n.parent & FLAG_MASK;
				ERR_FAIL_INDEX_V(parent_idx, nc, nullptr);
				parent = parent_idx < i ? r_work.slots[parent_idx] : nullptr;
			}
		} else {
			ERR_FAIL_COND_V_MSG(n.parent != -1, nullptr, vformat("Invalid scene: root node %s cannot specify a parent node.", node_name));
			ERR_FAIL_COND_V_MSG(n.type == TYPE_INSTANCED && base_scene_idx < 0, nullptr, vformat("Invalid scene: root node %s in an instance, but there's no base scene.", node_name));
		}

		Node *node = nullptr;
		const RecordNode made = _create_record_node(r_work, i, parent, node);
		if (made == RECORD_FAILED) {
			return nullptr;
		}
		if (made == RECORD_MISSING) {
			r_work.slots.write[i] = nullptr;
			r_work.old_parent_path = String();
			continue;
		}
		const bool placed_here = made == RECORD_CREATED;
		if (i == 0) {
			r_work.root = node;
		} else if (placed_here) {
			r_work.pending = node;
		}

		if (!_set_record_properties(r_work, i, node)) {
			return nullptr;
		}

		if (placed_here) {
			if (i == 0) {
				node->set_name(node_name);
			} else if (parent) {
				String name = node_name;
				if (!r_work.old_parent_path.is_empty()) {
					name = r_work.old_parent_path + "@" + name;
				}
				parent->_attach_child(node, name);
				if (n.index >= 0 && n.index < parent->get_child_count(true) - 1) {
					parent->_move_child(node, n.index);
				}
			} else {
				r_work.strays.push_back(node);
			}
			r_work.pending = nullptr;
		}

		if (n.owner >= 0) {
			Node *owner = nullptr;
			if (n.owner & FLAG_NODE_PATH_ID) {
				const int path_idx = n.owner & FLAG_MASK;
				ERR_FAIL_INDEX_V(path_idx, node_paths.size(), nullptr);
				owner = r_work.root->get_node_or_null(node_paths[path_idx]);
			} else {
				const int owner_idx = n.owner & FLAG_MASK;
				ERR_FAIL_INDEX_V(owner_idx, nc, nullptr);
				owner = owner_idx < i ? r_work.slots[owner_idx] : nullptr;
			}
			// Only an ancestor may own a node; anything else would outlive or dangle.
			if (owner && owner->is_ancestor_of(node) && !node->get_owner()) {
				node->_set_owner_nocheck(owner);
				if (node->is_unique_name_in_owner()) {
					node->set_unique_name_in_owner(false);
					node->set_unique_name_in_owner(true);
				}
			}
		}
		if (node->has_meta("_edit_pinned_properties_")) {
			node->remove_meta("_edit_pinned_properties_");
		}
		r_work.slots.write[i] = node;
		r_work.old_parent_path = String();
	}

	for (const InstantiateWork::DeferredPath &d : r_work.deferred) {
		d.base->set(d.property, Variant(d.base->get_node_or_null(d.path)));
	}
	for (const ResourceRemapCache::Entry &E : r_work.local_resources) {
		Ref<Resource> copy = E.value;
		copy->setup_local_to_scene();
	}
	if (!_connect_records(r_work)) {
		return nullptr;
	}
	for (Node *stray : r_work.strays) {
		memdelete(stray);
	}
	r_work.strays.clear();
	for (const NodePath &editable : editable_instances) {
		Node *target = r_work.root->get_node_or_null(editable);
		if (target && target != r_work.root) {
			r_work.root->set_editable_instance(target, true);
		}
	}
	Node *root = r_work.root;
	r_work.root = nullptr;
	return root;
}

// Makes the node of record p_index, or finds the existing one that it modifies.
SceneState::RecordNode SceneState::_create_record_node(InstantiateWork &r_work, int p_index, Node *p_parent, Node *&r_node) const {
	const NodeRecord &n = nodes[p_index];
	const StringName node_name = names[n.name];
	r_node = nullptr;

	if (p_index == 0 && base_scene_idx >= 0) {
		ERR_FAIL_INDEX_V(base_scene_idx, variants.size(), RECORD_FAILED);
		Ref<PackedScene> sdata(Object::cast_to<PackedScene>(variants[base_scene_idx].get_validated_object()));
		ERR_FAIL_COND_V(!sdata.is_valid(), RECORD_FAILED);
		Node *node = sdata->instantiate();
		ERR_FAIL_COND_V(!node, RECORD_FAILED);
		r_node = node;
		return RECORD_CREATED;
	}
	if (n.instance >= 0) {
		const int value_idx = n.instance & FLAG_MASK;
		ERR_FAIL_INDEX_V(value_idx, variants.size(), RECORD_FAILED);
		if (n.instance & FLAG_INSTANCE_PLACEHOLDER) {
			r_node = make_instance_placeholder(variants[value_idx]);
			return RECORD_CREATED;
		}
		Ref<PackedScene> sdata(Object::cast_to<PackedScene>(variants[value_idx].get_validated_object()));
		ERR_FAIL_COND_V(!sdata.is_valid(), RECORD_FAILED);
		Node *node = sdata->instantiate();
		ERR_FAIL_COND_V(!node, RECORD_FAILED);
		r_node = node;
		return RECORD_CREATED;
	}
	if (n.type == TYPE_INSTANCED) {
		if (!p_parent) {
			return RECORD_MISSING;
		}
		for (int j = 0; j < p_parent->get_child_count(true); j++) {
			Node *child = p_parent->get_child(j, true);
			if (child->get_name() == node_name) {
				r_node = child;
				return RECORD_FOUND;
			}
		}
		WARN_PRINT("Node '" + String(r_work.root->get_path_to(p_parent)) + "/" + String(node_name) + "' was modified from inside an instance, but it has vanished.");
		return RECORD_MISSING;
	}

	ERR_FAIL_INDEX_V(n.type, names.size(), RECORD_FAILED);
	const StringName type = names[n.type];
	Object *obj = ClassDB::instantiate(type);
	Node *node = Object::cast_to<Node>(obj);
	if (!node) {
		release_object(obj);
		WARN_PRINT(vformat("Node %s of type %s cannot be created. A placeholder will be created instead.", node_name, type));
		const Node *typed_parent = nullptr;
		if (n.parent >= 0 && n.parent < p_index) {
			typed_parent = r_work.slots[n.parent];
		}
		node = make_placeholder_for(typed_parent);
	}
	r_node = node;
	return RECORD_CREATED;
}

bool SceneState::_set_record_properties(InstantiateWork &r_work, int p_index, Node *p_node) const {
	const NodeRecord &n = nodes[p_index];
	const int prop_count = variants.size();
	const int sname_count = names.size();
	Node *scene_root = p_index == 0 ? p_node : r_work.root;

	for (int j = 0; j < n.properties.size(); j++) {
		const PropertyRecord &p = n.properties[j];
		ERR_FAIL_INDEX_V(p.value, prop_count, false);
		const int name_idx = p.name & PROPERTY_NAME_MASK;
		ERR_FAIL_INDEX_V(name_idx, sname_count, false);
		const StringName &name = names[name_idx];
		if (p.name & FLAG_DEFERRED_NODE) {
			r_work.deferred.push_back({ p_node, name, NodePath(variants[p.value]) });
			continue;
		}
		if (name == "script") {
			// Script variables keep their values across the change of script.
			List<ScriptInstance::PropertyValue> state;
			if (p_node->get_script_instance()) {
				p_node->get_script_instance()->get_property_state(state);
			}
			p_node->set(name, variants[p.value]);
			for (const ScriptInstance::PropertyValue &v : state) {
				p_node->set(v.name, v.value);
			}
			continue;
		}
		Variant value = variants[p.value];
		Ref<Resource> res(Object::cast_to<Resource>(value.get_validated_object()));
		if (res.is_valid() && res->is_local_to_scene()) {
			Ref<Resource> *known = r_work.local_resources.value_pointer(res);
			if (known) {
				value = Variant(known->ptr());
			} else {
				Ref<Resource> copy = ResourceCopy::duplicate_for_local_scene(res.ptr(), scene_root, r_work.local_resources);
				if (copy.is_valid()) {
					r_work.local_resources[res] = copy;
					value = Variant(copy.ptr());
				}
			}
		}
		p_node->set(name, value);
	}

	for (int j = 0; j < n.groups.size(); j++) {
		ERR_FAIL_INDEX_V(n.groups[j], sname_count, false);
		p_node->add_to_group(names[n.groups[j]], true);
	}
	return true;
}

bool SceneState::_connect_records(InstantiateWork &r_work) const {
	const int nc = nodes.size();
	const auto resolve = [&](int32_t p_id, Node *&r_node) -> bool {
		const int idx = p_id & FLAG_MASK;
		if (p_id & FLAG_NODE_PATH_ID) {
			ERR_FAIL_INDEX_V(idx, node_paths.size(), false);
			r_node = r_work.root->get_node_or_null(node_paths[idx]);
			return true;
		}
		ERR_FAIL_INDEX_V(idx, nc, false);
		r_node = r_work.slots[idx];
		return true;
	};

	for (const ConnectionRecord &c : connections) {
		Node *cfrom = nullptr;
		Node *cto = nullptr;
		if (!resolve(c.from, cfrom) || !resolve(c.to, cto)) {
			return false;
		}
		if (!cfrom || !cto) {
			continue;
		}
		ERR_FAIL_INDEX_V(c.signal, names.size(), false);
		ERR_FAIL_INDEX_V(c.method, names.size(), false);
		Callable callable(cto, names[c.method]);
		if (c.unbinds > 0) {
			callable = callable.unbind(c.unbinds);
		} else if (!c.binds.is_empty()) {
			Vector<Variant> binds;
			Vector<const Variant *> argptrs;
			for (int32_t b : c.binds) {
				ERR_FAIL_INDEX_V(b, variants.size(), false);
				binds.push_back(variants[b]);
			}
			for (int k = 0; k < binds.size(); k++) {
				argptrs.push_back(&binds.ptr()[k]);
			}
			callable = callable.bindp(argptrs.ptrw(), argptrs.size());
		}
		cfrom->connect(names[c.signal], callable, Vector<Variant>(), uint32_t(c.flags) | Object::CONNECT_PERSIST);
	}
	return true;
}
