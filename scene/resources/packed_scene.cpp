#include "scene/resources/packed_scene.h"

#include "core/object/script_language.h"
#include "scene/main/node.h"

#include <cmath>

// ---- Builders ----

int32_t SceneState::add_name(const StringName &p_name) {
	names.push_back(p_name);
	return names.size() - 1;
}

int32_t SceneState::add_value(const Variant &p_value) {
	variants.push_back(p_value);
	return variants.size() - 1;
}

int32_t SceneState::add_node_path(const NodePath &p_path) {
	node_paths.push_back(p_path);
	return (node_paths.size() - 1) | FLAG_NODE_PATH_ID;
}

int32_t SceneState::add_node(int32_t p_parent, int32_t p_owner, int32_t p_type, int32_t p_name, int32_t p_instance, int32_t p_index) {
	NodeRecord record;
	record.parent = p_parent;
	record.owner = p_owner;
	record.type = p_type;
	record.name = p_name;
	record.instance = p_instance;
	record.index = p_index;
	nodes.push_back(record);
	return nodes.size() - 1;
}

void SceneState::add_node_property(int32_t p_node, int32_t p_name, int32_t p_value, bool p_deferred_node) {
	ERR_FAIL_INDEX(p_node, nodes.size());
	ERR_FAIL_INDEX(p_name, names.size());
	ERR_FAIL_INDEX(p_value, variants.size());
	PropertyRecord prop;
	prop.name = p_name | (p_deferred_node ? int32_t(FLAG_DEFERRED_NODE) : 0);
	prop.value = p_value;
	nodes.write[p_node].properties.push_back(prop);
}

void SceneState::add_node_group(int32_t p_node, int32_t p_group) {
	ERR_FAIL_INDEX(p_node, nodes.size());
	ERR_FAIL_INDEX(p_group, names.size());
	nodes.write[p_node].groups.push_back(p_group);
}

void SceneState::add_connection(int32_t p_from, int32_t p_to, int32_t p_signal, int32_t p_method, int32_t p_flags, int32_t p_unbinds, const Vector<int32_t> &p_binds) {
	ERR_FAIL_INDEX(p_signal, names.size());
	ERR_FAIL_INDEX(p_method, names.size());
	for (int i = 0; i < p_binds.size(); i++) {
		ERR_FAIL_INDEX(p_binds[i], variants.size());
	}
	ConnectionRecord c;
	c.from = p_from;
	c.to = p_to;
	c.signal = p_signal;
	c.method = p_method;
	c.flags = p_flags;
	c.unbinds = p_unbinds;
	c.binds = p_binds;
	connections.push_back(c);
}

void SceneState::add_editable_instance(const NodePath &p_path) {
	editable_instances.push_back(p_path);
}

void SceneState::set_base_scene(int32_t p_idx) {
	ERR_FAIL_INDEX(p_idx, variants.size());
	base_scene_idx = p_idx;
}

void SceneState::clear() {
	names.clear();
	variants.clear();
	nodes.clear();
	connections.clear();
	node_paths.clear();
	editable_instances.clear();
	base_scene_idx = -1;
}

// ---- Table checks ----

namespace {

bool node_id_valid(int32_t p_id, int p_node_count, int p_path_count) {
	if (p_id == -1) {
		return true;
	}
	if (p_id < 0) {
		return false;
	}
	if (p_id & SceneState::FLAG_NODE_PATH_ID) {
		return (p_id & ~int32_t(SceneState::FLAG_NODE_PATH_ID)) < p_path_count;
	}
	return p_id < p_node_count;
}

} // namespace

bool SceneState::_check_tables(const char *p_function) const {
	const int nc = nodes.size();
	const int pc = node_paths.size();
	const String where = String(p_function) + ": ";
	ERR_FAIL_COND_V_MSG(base_scene_idx < -1 || base_scene_idx >= variants.size(), false, where + "Scene data refers to a base scene outside its values.");
	for (int i = 0; i < nc; i++) {
		const NodeRecord &n = nodes[i];
		const String node = where + "Scene data node " + itos(i) + " ";
		ERR_FAIL_COND_V_MSG(!node_id_valid(n.parent, nc, pc) || !node_id_valid(n.owner, nc, pc), false, node + "refers to a node that does not exist.");
		ERR_FAIL_COND_V_MSG(n.type != TYPE_INSTANCED && (n.type < 0 || n.type >= names.size()), false, node + "has a class outside the names.");
		ERR_FAIL_COND_V_MSG(n.name < 0 || n.name >= names.size(), false, node + "has a name outside the names.");
		if (n.instance != -1) {
			const bool bits_ok = n.instance >= 0 && (n.instance & ~int32_t(FLAG_MASK | FLAG_INSTANCE_PLACEHOLDER)) == 0;
			ERR_FAIL_COND_V_MSG(!bits_ok || (n.instance & FLAG_MASK) >= variants.size(), false, node + "instances a value outside the values.");
		}
		for (const PropertyRecord &p : n.properties) {
			ERR_FAIL_COND_V_MSG(p.name < 0 || (p.name & PROPERTY_NAME_MASK) >= names.size() || p.value < 0 || p.value >= variants.size(), false, node + "has a property outside the tables.");
		}
		for (int32_t g : n.groups) {
			ERR_FAIL_COND_V_MSG(g < 0 || g >= names.size(), false, node + "has a group outside the names.");
		}
	}
	for (int i = 0; i < connections.size(); i++) {
		const ConnectionRecord &c = connections[i];
		const String conn = where + "Scene data connection " + itos(i) + " ";
		ERR_FAIL_COND_V_MSG(!node_id_valid(c.from, nc, pc) || !node_id_valid(c.to, nc, pc) || c.from == -1 || c.to == -1, false, conn + "refers to a node that does not exist.");
		ERR_FAIL_COND_V_MSG(c.signal < 0 || c.signal >= names.size() || c.method < 0 || c.method >= names.size(), false, conn + "has a name outside the names.");
		ERR_FAIL_COND_V_MSG(c.unbinds < 0, false, conn + "has a negative unbind count.");
		for (int32_t b : c.binds) {
			ERR_FAIL_COND_V_MSG(b < 0 || b >= variants.size(), false, conn + "binds a value outside the values.");
		}
	}
	return true;
}

// ---- The bundle dictionary ----

namespace {

// Bits 0-17 of the packed name word hold the name index, bits 18-31 the child index plus one.
constexpr int NAME_INDEX_BITS = 18;
constexpr int32_t NAME_INDEX_MASK = (1 << NAME_INDEX_BITS) - 1;
constexpr int32_t MAX_STORED_CHILD_INDEX = 16382; // Plus one must fit the 14 bits above the name.

// Reads a run of 32-bit words with one position, refusing to pass the end.
struct WordReader {
	const int32_t *words;
	int size;
	int pos = 0;

	bool has(int64_t p_count) const { return p_count >= 0 && int64_t(pos) + p_count <= size; }
	int32_t next() { return words[pos++]; }
};

bool read_node_records(WordReader &r, int p_count, Vector<SceneState::NodeRecord> &r_nodes) {
	r_nodes.resize(p_count);
	for (int i = 0; i < p_count; i++) {
		SceneState::NodeRecord &n = r_nodes.write[i];
		if (!r.has(6)) {
			return false;
		}
		n.parent = r.next();
		n.owner = r.next();
		n.type = r.next();
		const uint32_t word = uint32_t(r.next());
		n.name = int32_t(word & NAME_INDEX_MASK);
		n.index = int32_t(word >> NAME_INDEX_BITS) - 1;
		n.instance = r.next();
		const int32_t prop_count = r.next();
		if (!r.has(int64_t(prop_count) * 2)) {
			return false;
		}
		n.properties.resize(prop_count);
		for (int j = 0; j < prop_count; j++) {
			n.properties.write[j].name = r.next();
			n.properties.write[j].value = r.next();
		}
		if (!r.has(1)) {
			return false;
		}
		const int32_t group_count = r.next();
		if (!r.has(group_count)) {
			return false;
		}
		n.groups.resize(group_count);
		for (int j = 0; j < group_count; j++) {
			n.groups.write[j] = r.next();
		}
	}
	return true;
}

bool read_connection_records(WordReader &r, int p_count, Vector<SceneState::ConnectionRecord> &r_connections) {
	r_connections.resize(p_count);
	for (int i = 0; i < p_count; i++) {
		SceneState::ConnectionRecord &c = r_connections.write[i];
		if (!r.has(6)) {
			return false;
		}
		c.from = r.next();
		c.to = r.next();
		c.signal = r.next();
		c.method = r.next();
		c.flags = r.next();
		const int32_t bind_count = r.next();
		if (!r.has(bind_count)) {
			return false;
		}
		c.binds.resize(bind_count);
		for (int j = 0; j < bind_count; j++) {
			c.binds.write[j] = r.next();
		}
	}
	return true;
}

Vector<NodePath> node_path_list(const Dictionary &p_dictionary, const char *p_key) {
	Vector<NodePath> list;
	if (!p_dictionary.has(p_key)) {
		return list;
	}
	const Array a = p_dictionary[p_key];
	list.resize(a.size());
	for (int i = 0; i < a.size(); i++) {
		list.write[i] = a[i];
	}
	return list;
}

} // namespace

void SceneState::set_bundled_scene(const Dictionary &p_dictionary) {
	ERR_FAIL_COND(!p_dictionary.has("names"));
	ERR_FAIL_COND(!p_dictionary.has("variants"));
	ERR_FAIL_COND(!p_dictionary.has("node_count"));
	ERR_FAIL_COND(!p_dictionary.has("nodes"));
	ERR_FAIL_COND(!p_dictionary.has("conn_count"));
	ERR_FAIL_COND(!p_dictionary.has("conns"));

	if (p_dictionary.has("version")) {
		const int64_t version = p_dictionary["version"];
		ERR_FAIL_COND_MSG(version > BUNDLE_FORMAT_VERSION, "Save format version too new.");
	}

	const int64_t node_count = p_dictionary["node_count"];
	const PackedInt32Array snodes = p_dictionary["nodes"];
	ERR_FAIL_COND(node_count < 0);
	ERR_FAIL_COND(snodes.size() < node_count);
	const int64_t conn_count = p_dictionary["conn_count"];
	const PackedInt32Array sconns = p_dictionary["conns"];
	ERR_FAIL_COND(conn_count < 0);
	ERR_FAIL_COND(sconns.size() < conn_count);

	// Everything is read into a fresh state and checked whole, so a refused dictionary leaves
	// this one as it was.
	Ref<SceneState> fresh;
	fresh.instantiate();
	const PackedStringArray snames = p_dictionary["names"];
	fresh->names.resize(snames.size());
	for (int i = 0; i < snames.size(); i++) {
		fresh->names.write[i] = snames[i];
	}
	const Array svariants = p_dictionary["variants"];
	fresh->variants.resize(svariants.size());
	for (int i = 0; i < svariants.size(); i++) {
		fresh->variants.write[i] = svariants[i];
	}

	WordReader node_words{ snodes.ptr(), snodes.size() };
	ERR_FAIL_COND_MSG(!read_node_records(node_words, int(node_count), fresh->nodes), "Scene data node records run past the end of their array.");
	WordReader conn_words{ sconns.ptr(), sconns.size() };
	ERR_FAIL_COND_MSG(!read_connection_records(conn_words, int(conn_count), fresh->connections), "Scene data connection records run past the end of their array.");
	if (p_dictionary.has("conn_unbinds")) {
		const PackedInt32Array unbinds = p_dictionary["conn_unbinds"];
		ERR_FAIL_COND(unbinds.size() != conn_count);
		for (int i = 0; i < unbinds.size(); i++) {
			fresh->connections.write[i].unbinds = unbinds[i];
		}
	}

	fresh->node_paths = node_path_list(p_dictionary, "node_paths");
	fresh->editable_instances = node_path_list(p_dictionary, "editable_instances");
	fresh->base_scene_idx = p_dictionary.has("base_scene") ? int32_t(int64_t(p_dictionary["base_scene"])) : base_scene_idx;
	if (fresh->base_scene_idx >= fresh->variants.size()) {
		ERR_FAIL_MSG("Scene data refers to a base scene outside its values.");
	}
	if (!fresh->_check_tables("set_bundled_scene")) {
		return;
	}

	names = fresh->names;
	variants = fresh->variants;
	nodes = fresh->nodes;
	connections = fresh->connections;
	node_paths = fresh->node_paths;
	editable_instances = fresh->editable_instances;
	base_scene_idx = fresh->base_scene_idx;
}

Dictionary SceneState::get_bundled_scene() const {
	Dictionary d;
	// A name index above the packed word's 18 bits would read back as another name.
	ERR_FAIL_COND_V_MSG(names.size() > NAME_INDEX_MASK + 1, d, "Scene has too many names to be stored: " + itos(names.size()) + ".");

	PackedStringArray rnames;
	rnames.resize(names.size());
	for (int i = 0; i < names.size(); i++) {
		rnames.write[i] = names[i];
	}
	d["names"] = rnames;

	Array rvariants;
	rvariants.resize(variants.size());
	for (int i = 0; i < variants.size(); i++) {
		rvariants[i] = variants[i];
	}
	d["variants"] = rvariants;

	Vector<int32_t> rnodes;
	d["node_count"] = nodes.size();
	for (const NodeRecord &n : nodes) {
		rnodes.push_back(n.parent);
		rnodes.push_back(n.owner);
		rnodes.push_back(n.type);
		uint32_t word = uint32_t(n.name);
		if (n.index < MAX_STORED_CHILD_INDEX + 1) {
			word |= uint32_t(n.index + 1) << NAME_INDEX_BITS;
		}
		rnodes.push_back(int32_t(word));
		rnodes.push_back(n.instance);
		rnodes.push_back(n.properties.size());
		for (const PropertyRecord &p : n.properties) {
			rnodes.push_back(p.name);
			rnodes.push_back(p.value);
		}
		rnodes.push_back(n.groups.size());
		for (int32_t g : n.groups) {
			rnodes.push_back(g);
		}
	}
	d["nodes"] = rnodes;

	Vector<int32_t> rconns;
	bool any_unbinds = false;
	d["conn_count"] = connections.size();
	for (const ConnectionRecord &c : connections) {
		rconns.push_back(c.from);
		rconns.push_back(c.to);
		rconns.push_back(c.signal);
		rconns.push_back(c.method);
		rconns.push_back(c.flags);
		rconns.push_back(c.binds.size());
		for (int32_t b : c.binds) {
			rconns.push_back(b);
		}
		any_unbinds = any_unbinds || c.unbinds != 0;
	}
	d["conns"] = rconns;

	Array rnode_paths;
	for (const NodePath &p : node_paths) {
		rnode_paths.push_back(p);
	}
	d["node_paths"] = rnode_paths;
	Array reditable;
	for (const NodePath &p : editable_instances) {
		reditable.push_back(p);
	}
	d["editable_instances"] = reditable;
	if (base_scene_idx >= 0) {
		d["base_scene"] = base_scene_idx;
	}
	// The connection words carry no unbind count; it rides beside them, only when one is set,
	// so that a dictionary without unbinds is exactly the plain layout.
	if (any_unbinds) {
		Vector<int32_t> unbinds;
		for (const ConnectionRecord &c : connections) {
			unbinds.push_back(c.unbinds);
		}
		d["conn_unbinds"] = unbinds;
	}
	d["version"] = BUNDLE_FORMAT_VERSION;
	return d;
}

// ---- Queries ----

StringName SceneState::_name_at(const Vector<StringName> &p_names, int32_t p_index) {
	return p_index >= 0 && p_index < p_names.size() ? p_names[p_index] : StringName();
}

StringName SceneState::get_node_type(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, nodes.size(), StringName());
	if (nodes[p_idx].type == TYPE_INSTANCED) {
		return StringName();
	}
	return _name_at(names, nodes[p_idx].type);
}

StringName SceneState::get_node_name(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, nodes.size(), StringName());
	return _name_at(names, nodes[p_idx].name);
}

NodePath SceneState::get_node_path(int p_idx, bool p_for_parent) const {
	ERR_FAIL_INDEX_V(p_idx, nodes.size(), NodePath());
	if (nodes[p_idx].parent < 0 || nodes[p_idx].parent == TYPE_INSTANCED) {
		return p_for_parent ? NodePath() : NodePath(".");
	}

	// Names are gathered from the node up; the walk is bounded by the record count, so a
	// malformed chain of parents cannot loop.
	Vector<StringName> sub;
	NodePath base;
	int n = p_idx;
	for (int steps = 0; steps <= nodes.size(); steps++) {
		const NodeRecord &record = nodes[n];
		if (record.parent < 0 || record.parent == TYPE_INSTANCED) {
			sub.insert(0, ".");
			break;
		}
		if (!p_for_parent || n != p_idx) {
			sub.insert(0, _name_at(names, record.name));
		}
		if (record.parent & FLAG_NODE_PATH_ID) {
			const int path_idx = record.parent & FLAG_MASK;
			if (path_idx < node_paths.size()) {
				base = node_paths[path_idx];
			}
			break;
		}
		n = record.parent & FLAG_MASK;
		if (n >= nodes.size()) {
			return NodePath();
		}
	}

	Vector<StringName> full;
	for (int i = 0; i < base.get_name_count(); i++) {
		full.push_back(base.get_name(i));
	}
	full.append_array(sub);
	if (full.is_empty()) {
		return NodePath(".");
	}
	return NodePath(full, false);
}

NodePath SceneState::_path_of_id(int32_t p_id) const {
	if (p_id & FLAG_NODE_PATH_ID) {
		const int idx = p_id & FLAG_MASK;
		return idx < node_paths.size() ? node_paths[idx] : NodePath();
	}
	const int idx = p_id & FLAG_MASK;
	return idx < nodes.size() ? get_node_path(idx) : NodePath();
}

NodePath SceneState::get_node_owner_path(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, nodes.size(), NodePath());
	const int32_t owner = nodes[p_idx].owner;
	if (owner < 0 || owner == TYPE_INSTANCED) {
		return NodePath();
	}
	return _path_of_id(owner);
}

bool SceneState::is_node_instance_placeholder(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, nodes.size(), false);
	return nodes[p_idx].instance >= 0 && (nodes[p_idx].instance & FLAG_INSTANCE_PLACEHOLDER);
}

String SceneState::get_node_instance_placeholder(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, nodes.size(), String());
	const int32_t instance = nodes[p_idx].instance;
	if (instance < 0 || !(instance & FLAG_INSTANCE_PLACEHOLDER) || (instance & FLAG_MASK) >= variants.size()) {
		return String();
	}
	return variants[instance & FLAG_MASK];
}

Ref<PackedScene> SceneState::get_node_instance(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, nodes.size(), Ref<PackedScene>());
	const int32_t instance = nodes[p_idx].instance;
	if (instance >= 0) {
		if ((instance & FLAG_INSTANCE_PLACEHOLDER) || (instance & FLAG_MASK) >= variants.size()) {
			return Ref<PackedScene>();
		}
		return Ref<PackedScene>(Object::cast_to<PackedScene>(variants[instance & FLAG_MASK].get_validated_object()));
	}
	if (p_idx == 0 && base_scene_idx >= 0 && base_scene_idx < variants.size()) {
		return Ref<PackedScene>(Object::cast_to<PackedScene>(variants[base_scene_idx].get_validated_object()));
	}
	return Ref<PackedScene>();
}

Vector<StringName> SceneState::get_node_groups(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, nodes.size(), Vector<StringName>());
	Vector<StringName> groups;
	for (int32_t g : nodes[p_idx].groups) {
		groups.push_back(_name_at(names, g));
	}
	return groups;
}

PackedStringArray SceneState::_get_node_groups_bind(int p_idx) const {
	PackedStringArray result;
	for (const StringName &g : get_node_groups(p_idx)) {
		result.push_back(g);
	}
	return result;
}

int SceneState::get_node_index(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, nodes.size(), -1);
	return nodes[p_idx].index;
}

int SceneState::get_node_property_count(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, nodes.size(), -1);
	return nodes[p_idx].properties.size();
}

StringName SceneState::get_node_property_name(int p_idx, int p_prop) const {
	ERR_FAIL_INDEX_V(p_idx, nodes.size(), StringName());
	ERR_FAIL_INDEX_V(p_prop, nodes[p_idx].properties.size(), StringName());
	return _name_at(names, nodes[p_idx].properties[p_prop].name & PROPERTY_NAME_MASK);
}

Variant SceneState::get_node_property_value(int p_idx, int p_prop) const {
	ERR_FAIL_INDEX_V(p_idx, nodes.size(), Variant());
	ERR_FAIL_INDEX_V(p_prop, nodes[p_idx].properties.size(), Variant());
	const int32_t value = nodes[p_idx].properties[p_prop].value;
	return value >= 0 && value < variants.size() ? variants[value] : Variant();
}

Vector<String> SceneState::get_node_deferred_nodepath_properties(int p_idx) const {
	Vector<String> result;
	ERR_FAIL_INDEX_V(p_idx, nodes.size(), result);
	for (const PropertyRecord &p : nodes[p_idx].properties) {
		if (p.name & FLAG_DEFERRED_NODE) {
			result.push_back(_name_at(names, p.name & PROPERTY_NAME_MASK));
		}
	}
	return result;
}

NodePath SceneState::get_connection_source(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, connections.size(), NodePath());
	return _path_of_id(connections[p_idx].from);
}

StringName SceneState::get_connection_signal(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, connections.size(), StringName());
	return _name_at(names, connections[p_idx].signal);
}

NodePath SceneState::get_connection_target(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, connections.size(), NodePath());
	return _path_of_id(connections[p_idx].to);
}

StringName SceneState::get_connection_method(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, connections.size(), StringName());
	return _name_at(names, connections[p_idx].method);
}

int SceneState::get_connection_flags(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, connections.size(), -1);
	return connections[p_idx].flags;
}

Array SceneState::get_connection_binds(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, connections.size(), Array());
	Array binds;
	for (int32_t b : connections[p_idx].binds) {
		binds.push_back(b >= 0 && b < variants.size() ? variants[b] : Variant());
	}
	return binds;
}

int SceneState::get_connection_unbinds(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, connections.size(), -1);
	return connections[p_idx].unbinds;
}

void SceneState::_bind_methods() {
	ClassDB::bind_method(D_METHOD("get_node_count"), &SceneState::get_node_count);
	ClassDB::bind_method(D_METHOD("get_node_type", "idx"), &SceneState::get_node_type);
	ClassDB::bind_method(D_METHOD("get_node_name", "idx"), &SceneState::get_node_name);
	ClassDB::bind_method(D_METHOD("get_node_path", "idx", "for_parent"), &SceneState::get_node_path, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_node_owner_path", "idx"), &SceneState::get_node_owner_path);
	ClassDB::bind_method(D_METHOD("is_node_instance_placeholder", "idx"), &SceneState::is_node_instance_placeholder);
	ClassDB::bind_method(D_METHOD("get_node_instance_placeholder", "idx"), &SceneState::get_node_instance_placeholder);
	ClassDB::bind_method(D_METHOD("get_node_instance", "idx"), &SceneState::get_node_instance);
	ClassDB::bind_method(D_METHOD("get_node_groups", "idx"), &SceneState::_get_node_groups_bind);
	ClassDB::bind_method(D_METHOD("get_node_index", "idx"), &SceneState::get_node_index);
	ClassDB::bind_method(D_METHOD("get_node_property_count", "idx"), &SceneState::get_node_property_count);
	ClassDB::bind_method(D_METHOD("get_node_property_name", "idx", "prop_idx"), &SceneState::get_node_property_name);
	ClassDB::bind_method(D_METHOD("get_node_property_value", "idx", "prop_idx"), &SceneState::get_node_property_value);
	ClassDB::bind_method(D_METHOD("get_connection_count"), &SceneState::get_connection_count);
	ClassDB::bind_method(D_METHOD("get_connection_source", "idx"), &SceneState::get_connection_source);
	ClassDB::bind_method(D_METHOD("get_connection_signal", "idx"), &SceneState::get_connection_signal);
	ClassDB::bind_method(D_METHOD("get_connection_target", "idx"), &SceneState::get_connection_target);
	ClassDB::bind_method(D_METHOD("get_connection_method", "idx"), &SceneState::get_connection_method);
	ClassDB::bind_method(D_METHOD("get_connection_flags", "idx"), &SceneState::get_connection_flags);
	ClassDB::bind_method(D_METHOD("get_connection_binds", "idx"), &SceneState::get_connection_binds);
	ClassDB::bind_method(D_METHOD("get_connection_unbinds", "idx"), &SceneState::get_connection_unbinds);

	const StringName cls = get_class_static();
	ClassDB::bind_integer_constant(cls, "GenEditState", "GEN_EDIT_STATE_DISABLED", GEN_EDIT_STATE_DISABLED);
	ClassDB::bind_integer_constant(cls, "GenEditState", "GEN_EDIT_STATE_INSTANCE", GEN_EDIT_STATE_INSTANCE);
	ClassDB::bind_integer_constant(cls, "GenEditState", "GEN_EDIT_STATE_MAIN", GEN_EDIT_STATE_MAIN);
	ClassDB::bind_integer_constant(cls, "GenEditState", "GEN_EDIT_STATE_MAIN_INHERITED", GEN_EDIT_STATE_MAIN_INHERITED);
}

// ---- PackedScene ----

PackedScene::PackedScene() {
	state.instantiate();
}

Error PackedScene::pack(Node *p_scene) {
	return state->pack(p_scene);
}

Node *PackedScene::instantiate(GenEditState p_edit_state) const {
	ERR_FAIL_COND_V_MSG(p_edit_state != GEN_EDIT_STATE_DISABLED, nullptr, "Edit state is only for editors, does not work without tools compiled.");
	Node *root = state->instantiate(SceneState::GEN_EDIT_STATE_DISABLED);
	if (!root) {
		return nullptr;
	}
	const String own_path = get_path();
	if (!own_path.is_empty() && own_path.find("::") == -1 && !own_path.begins_with("local://")) {
		root->set_scene_file_path(own_path);
	}
	root->notification(Node::NOTIFICATION_INSTANCED);
	return root;
}

void PackedScene::set_path(const String &p_path, bool p_take_over) {
	state->set_path(p_path);
	Resource::set_path(p_path, p_take_over);
}

void PackedScene::_bind_methods() {
	ClassDB::bind_method(D_METHOD("pack", "path"), &PackedScene::pack);
	ClassDB::bind_method(D_METHOD("instantiate", "edit_state"), &PackedScene::instantiate, DEFVAL(GEN_EDIT_STATE_DISABLED));
	ClassDB::bind_method(D_METHOD("can_instantiate"), &PackedScene::can_instantiate);
	ClassDB::bind_method(D_METHOD("_set_bundled_scene"), &PackedScene::_set_bundled_scene);
	ClassDB::bind_method(D_METHOD("_get_bundled_scene"), &PackedScene::_get_bundled_scene);
	ClassDB::bind_method(D_METHOD("get_state"), &PackedScene::get_state);

	const StringName cls = get_class_static();
	ClassDB::add_property(cls, PropertyInfo(Variant::DICTIONARY, "_bundled"), "_set_bundled_scene", "_get_bundled_scene");
	ClassDB::bind_integer_constant(cls, "GenEditState", "GEN_EDIT_STATE_DISABLED", GEN_EDIT_STATE_DISABLED);
	ClassDB::bind_integer_constant(cls, "GenEditState", "GEN_EDIT_STATE_INSTANCE", GEN_EDIT_STATE_INSTANCE);
	ClassDB::bind_integer_constant(cls, "GenEditState", "GEN_EDIT_STATE_MAIN", GEN_EDIT_STATE_MAIN);
	ClassDB::bind_integer_constant(cls, "GenEditState", "GEN_EDIT_STATE_MAIN_INHERITED", GEN_EDIT_STATE_MAIN_INHERITED);
}

// ---- Property defaults ----

Variant PropertyDefaults::get_property_default(const Object *p_object, const StringName &p_property, bool &r_valid) {
	r_valid = false;
	const Ref<Script> script(Object::cast_to<Script>(p_object->get_script().get_validated_object()));
	if (script.is_valid()) {
		Variant value;
		if (script->get_property_default_value(p_property, value)) {
			r_valid = true;
			return value;
		}
	}
	bool found = false;
	const Variant value = ClassDB::class_get_default_property_value(p_object->get_class_name(), p_property, &found);
	if (found) {
		r_valid = true;
		return value;
	}
	// A numbered entry of a list-like property ("items/3") defaults to nil.
	const String name = p_property;
	const int slash = name.rfind("/");
	if (slash >= 0 && slash < name.length() - 1) {
		const String tail = name.substr(slash + 1);
		bool digits = true;
		for (int i = 0; i < tail.length(); i++) {
			digits = digits && tail[i] >= '0' && tail[i] <= '9';
		}
		r_valid = digits;
	}
	return Variant();
}

bool PropertyDefaults::values_differ(const Variant &p_value, const Variant &p_default) {
	if (p_value.get_type() == Variant::FLOAT && p_default.get_type() == Variant::FLOAT) {
		const float a = float(double(p_value));
		const float b = float(double(p_default));
		if (a == b) {
			return false;
		}
		const float tolerance = MAX(0.00001f, 0.00001f * std::fabs(a));
		return !(std::fabs(a - b) < tolerance);
	}
	const auto as_nil = [](const Variant &v) {
		return v.get_type() == Variant::OBJECT && v.get_validated_object() == nullptr ? Variant() : v;
	};
	const Variant a = as_nil(p_value);
	const Variant b = as_nil(p_default);
	return a.get_type() != b.get_type() || a != b;
}
