// Filling a scene state from a live tree: the root and the nodes it owns become records, with
// only the properties that differ from what the node would get anyway, their persistent groups
// and their persistent connections; everything else they refer to goes in by path.

#include "scene/resources/packed_scene.h"

#include "core/io/resource_loader.h"
#include "core/variant/callable_bind.h"
#include "scene/main/node.h"

namespace {

struct VariantHashCompare {
	static bool compare(const Variant &p_lhs, const Variant &p_rhs) { return p_lhs.hash_compare(p_rhs); }
};

const char *const PINNED_META = "_edit_pinned_properties_";
const char *const MISSING_RESOURCES_META = "_missing_resources";
const char *const EDITOR_PROP_PTR = "metadata/_editor_prop_ptr_";

// The pinned names that still name a stored property; the metadata is cleaned in place and
// goes when nothing is left. The walk runs over a copy, so a read-only array cannot stall it.
Array clean_pinned_properties(Node *p_node) {
	if (!p_node->has_meta(PINNED_META)) {
		return Array();
	}
	const Array pinned = p_node->get_meta(PINNED_META);
	if (pinned.is_empty()) {
		return Array();
	}
	HashSet<StringName> storable;
	List<PropertyInfo> props;
	p_node->get_property_list(&props);
	for (const PropertyInfo &p : props) {
		if (p.usage & PROPERTY_USAGE_STORAGE) {
			storable.insert(p.name);
		}
	}
	Array kept;
	for (int i = 0; i < pinned.size(); i++) {
		const Variant &v = pinned[i];
		const bool is_name = v.get_type() == Variant::STRING || v.get_type() == Variant::STRING_NAME;
		if (is_name && storable.has(StringName(v))) {
			kept.push_back(v);
		}
	}
	if (kept.size() != pinned.size()) {
		if (kept.is_empty()) {
			p_node->remove_meta(PINNED_META);
		} else {
			p_node->set_meta(PINNED_META, kept);
		}
	}
	return kept;
}

struct SignalOrder {
	bool operator()(const MethodInfo &a, const MethodInfo &b) const {
		return a.id != b.id ? a.id < b.id : a.name < b.name;
	}
};

// All records of one list share their signal, so the callables decide.
struct ConnectionOrder {
	bool operator()(const Object::ConnectionRecord &a, const Object::ConnectionRecord &b) const { return a.callable < b.callable; }
};

bool owner_lies_below(const Node *p_root, const Node *p_owner) {
	for (const Node *n = p_owner ? p_owner->get_parent() : nullptr; n; n = n->get_parent()) {
		if (n == p_root) {
			return true;
		}
	}
	return false;
}

} // namespace

struct SceneState::PackMaps {
	HashMap<StringName, int32_t> name_map;
	HashMap<Variant, int32_t, HashMapHasherDefault, VariantHashCompare> variant_map;
	HashMap<Node *, int32_t> node_map;
	HashMap<Node *, int32_t> nodepath_map;

	int32_t intern_name(const StringName &p_name) {
		const int32_t *found = name_map.value_pointer(p_name);
		if (found) {
			return *found;
		}
		const int32_t idx = name_map.size();
		name_map.insert(p_name, idx);
		return idx;
	}
	int32_t intern_value(const Variant &p_value) {
		const int32_t *found = variant_map.value_pointer(p_value);
		if (found) {
			return *found;
		}
		const int32_t idx = variant_map.size();
		variant_map.insert(p_value, idx);
		return idx;
	}
	int32_t path_id(Node *p_node) {
		const int32_t *found = nodepath_map.value_pointer(p_node);
		if (found) {
			return *found | FLAG_NODE_PATH_ID;
		}
		const int32_t idx = nodepath_map.size();
		nodepath_map.insert(p_node, idx);
		return idx | FLAG_NODE_PATH_ID;
	}
	int32_t node_id(Node *p_node) {
		const int32_t *found = node_map.value_pointer(p_node);
		return found ? *found : path_id(p_node);
	}
};

Error SceneState::pack(Node *p_scene) {
	ERR_FAIL_NULL_V(p_scene, ERR_INVALID_PARAMETER);
	clear();
	PackMaps maps;

	Error err = _parse_nodes(p_scene, p_scene, -1, maps);
	if (err == OK) {
		err = _parse_connections(p_scene, p_scene, maps);
	}
	if (err != OK) {
		clear();
		ERR_FAIL_V(err);
	}

	names.resize(maps.name_map.size());
	for (const HashMap<StringName, int32_t>::Entry &E : maps.name_map) {
		names.write[E.value] = E.key;
	}
	variants.resize(maps.variant_map.size());
	for (const decltype(maps.variant_map)::Entry &E : maps.variant_map) {
		variants.write[E.value] = E.key;
	}
	node_paths.resize(maps.nodepath_map.size());
	for (const HashMap<Node *, int32_t>::Entry &E : maps.nodepath_map) {
		node_paths.write[E.value] = p_scene->get_path_to(E.key);
	}
	return OK;
}

Error SceneState::_parse_nodes(Node *p_owner, Node *p_node, int32_t p_parent_idx, PackMaps &r_maps) {
	Node *owner = p_node->get_owner();
	if (p_node != p_owner && owner != p_owner && (!owner || !p_owner->is_editable_instance(owner))) {
		return OK;
	}

	NodeRecord nd;
	bool in_editable_instance = false;
	if (p_node != p_owner && !p_node->get_scene_file_path().is_empty() && p_owner->is_editable_instance(p_node)) {
		editable_instances.push_back(p_owner->get_path_to(p_node));
		in_editable_instance = true;
	} else if (owner && owner_lies_below(p_owner, owner) && p_owner->is_editable_instance(owner)) {
		in_editable_instance = true;
	}

	nd.name = r_maps.intern_name(p_node->get_name());
	nd.index = -1;
	if (p_node != p_owner) {
		Node *parent = p_node->get_parent();
		const bool plain = owner == p_owner && (parent == p_owner || parent->get_owner() == p_owner);
		if (!plain) {
			nd.index = p_node->get_index(true);
		}
	}

	nd.instance = -1;
	if (!p_node->get_scene_file_path().is_empty() && owner == p_owner) {
		if (p_node->get_scene_instance_load_placeholder()) {
			nd.instance = r_maps.intern_value(p_node->get_scene_file_path()) | FLAG_INSTANCE_PLACEHOLDER;
		} else {
			Ref<PackedScene> instance = ResourceLoader::load(p_node->get_scene_file_path());
			if (instance.is_null()) {
				return ERR_CANT_OPEN;
			}
			nd.instance = r_maps.intern_value(Variant(instance.ptr()));
		}
	}

	_collect_properties(p_node, nd, r_maps);

	List<Node::GroupListEntry> groups;
	p_node->get_groups(&groups);
	for (const Node::GroupListEntry &g : groups) {
		if (g.persistent) {
			nd.groups.push_back(r_maps.intern_name(g.name));
		}
	}

	nd.owner = owner == p_owner && p_node != p_owner ? 0 : -1;
	if (in_editable_instance) {
		nd.type = TYPE_INSTANCED;
	} else {
		nd.type = r_maps.intern_name(p_node->get_class_name());
	}

	int32_t child_parent_idx = PARENT_NOT_RECORDED;
	if (p_node == p_owner || owner == p_owner || !nd.properties.is_empty() || !nd.groups.is_empty()) {
		const int32_t idx = nodes.size();
		r_maps.node_map.insert(p_node, idx);
		if (p_parent_idx == PARENT_NOT_RECORDED) {
			nd.parent = r_maps.path_id(p_node->get_parent());
		} else {
			nd.parent = p_parent_idx;
		}
		nodes.push_back(nd);
		child_parent_idx = idx;
	}

	for (int i = 0; i < p_node->get_child_count(true); i++) {
		const Error err = _parse_nodes(p_owner, p_node->get_child(i, true), child_parent_idx, r_maps);
		if (err != OK) {
			return err;
		}
	}
	return OK;
}

void SceneState::_collect_properties(Node *p_node, NodeRecord &r_record, PackMaps &r_maps) {
	List<PropertyInfo> props;
	p_node->get_property_list(&props);
	const Array pinned = clean_pinned_properties(p_node);
	Dictionary missing;
	{
		const Variant meta = p_node->get_meta(MISSING_RESOURCES_META, Dictionary());
		if (meta.get_type() == Variant::DICTIONARY) {
			missing = meta;
		}
	}

	for (const PropertyInfo &p : props) {
		if (!(p.usage & PROPERTY_USAGE_STORAGE)) {
			continue;
		}
		const String name = p.name;
		if (name == "metadata/_missing_resources" || name.begins_with(EDITOR_PROP_PTR)) {
			continue;
		}
		Variant value = p_node->get(p.name);
		bool deferred = false;
		if (p.type == Variant::OBJECT) {
			if (p.hint == PROPERTY_HINT_NODE_TYPE) {
				value = p_node->get(String(EDITOR_PROP_PTR) + name);
				if (value.get_type() != Variant::NODE_PATH) {
					continue;
				}
				deferred = true;
			} else if (missing.has(name) && !Object::cast_to<Resource>(value.get_validated_object())) {
				value = missing[name];
			}
		}
		if (!pinned.has(name) && !pinned.has(StringName(name))) {
			bool valid = false;
			const Variant default_value = PropertyDefaults::get_property_default(p_node, p.name, valid);
			if (valid && !PropertyDefaults::values_differ(value, default_value)) {
				continue;
			}
		}
		PropertyRecord record;
		record.name = r_maps.intern_name(p.name) | (deferred ? int32_t(FLAG_DEFERRED_NODE) : 0);
		record.value = r_maps.intern_value(value);
		r_record.properties.push_back(record);
	}
}

Error SceneState::_parse_connections(Node *p_owner, Node *p_node, PackMaps &r_maps) {
	Node *owner = p_node->get_owner();
	if (p_node != p_owner && owner && owner != p_owner && !p_owner->is_editable_instance(owner)) {
		return OK;
	}

	List<MethodInfo> signals;
	p_node->get_signal_list(&signals);
	signals.sort_custom<SignalOrder>();

	for (const MethodInfo &s : signals) {
		List<Object::ConnectionRecord> conns;
		p_node->get_signal_connection_list(s.name, &conns);
		conns.sort_custom<ConnectionOrder>();

		for (const Object::ConnectionRecord &c : conns) {
			if (!(c.flags & Object::CONNECT_PERSIST)) {
				continue;
			}
			Node *target = Object::cast_to<Node>(c.callable.get_object());
			if (!target) {
				continue;
			}

			Callable base = c.callable;
			int32_t unbinds = 0;
			Vector<Variant> extra_binds;
			if (base.is_custom()) {
				const CallableCustom *custom = base.get_custom();
				const CallableCustomBind *bound = dynamic_cast<const CallableCustomBind *>(custom);
				const CallableCustomUnbind *unbound = dynamic_cast<const CallableCustomUnbind *>(custom);
				if (bound) {
					extra_binds = bound->get_binds();
					base = bound->get_callable();
				} else if (unbound) {
					unbinds = unbound->get_unbinds();
					base = unbound->get_callable();
				} else {
					base = Callable();
				}
			}

			// Both ends must share an ancestor: a connection into another tree cannot be stored.
			HashSet<const Node *> target_chain;
			for (const Node *n = target; n; n = n->get_parent()) {
				target_chain.insert(n);
			}
			bool common_parent = false;
			for (const Node *n = p_node; n && !common_parent; n = n->get_parent()) {
				common_parent = target_chain.has(n);
			}
			ERR_CONTINUE(!common_parent);

			ConnectionRecord cd;
			cd.from = r_maps.node_id(p_node);
			cd.to = r_maps.node_id(target);
			cd.signal = r_maps.intern_name(s.name);
			cd.method = r_maps.intern_name(base.is_null() ? StringName() : base.get_method());
			cd.flags = int32_t(c.flags);
			cd.unbinds = unbinds;
			for (const Variant &b : c.binds) {
				cd.binds.push_back(r_maps.intern_value(b));
			}
			for (const Variant &b : extra_binds) {
				cd.binds.push_back(r_maps.intern_value(b));
			}
			connections.push_back(cd);
		}
	}

	for (int i = 0; i < p_node->get_child_count(true); i++) {
		const Error err = _parse_connections(p_owner, p_node->get_child(i, true), r_maps);
		if (err != OK) {
			return err;
		}
	}
	return OK;
}
