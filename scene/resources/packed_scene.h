#pragma once

// Packed scenes: a tree of nodes kept as index-based tables (SceneState) and the resource that
// owns one and turns it into live nodes (PackedScene).
//
// Invariant of a SceneState: every index that a record holds lies inside the table it indexes;
// `nodes` lists every parent before its children and only record 0 has no parent; a record at
// position 0 without a class of its own needs a base scene. Builder operations that take
// indices check them; a bundle dictionary is checked whole before it replaces anything, and
// instantiation checks again, so a state that breaks the invariant never reaches outside its
// tables.

#include "core/io/resource.h"
#include "core/templates/hash_map.h"
#include "core/string/node_path.h"
#include "core/templates/list.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

class Node;
class PackedScene;

class SceneState : public RefCounted {
	QZCLASS(SceneState, RefCounted);

public:
	enum {
		FLAG_NODE_PATH_ID = 1 << 30, // A node id that indexes node_paths.
		FLAG_INSTANCE_PLACEHOLDER = 1 << 30, // An instance value that is a scene path.
		FLAG_DEFERRED_NODE = 1 << 30, // A property resolved to a node after the whole tree exists.
		FLAG_MASK = (1 << 24) - 1,
		PROPERTY_NAME_MASK = (1 << 30) - 1,
		TYPE_INSTANCED = 0x7fffffff, // The record names no class of its own.
		PARENT_NOT_RECORDED = 0x7fffffff,
		BUNDLE_FORMAT_VERSION = 2,
	};

	// How a scene is to be instantiated; only the disabled state exists outside editors.
	enum GenEditState {
		GEN_EDIT_STATE_DISABLED,
		GEN_EDIT_STATE_INSTANCE,
		GEN_EDIT_STATE_MAIN,
		GEN_EDIT_STATE_MAIN_INHERITED,
	};

	struct PropertyRecord {
		int32_t name = 0; // Index in names, with FLAG_DEFERRED_NODE.
		int32_t value = 0; // Index in variants.
	};

	struct NodeRecord {
		int32_t parent = -1; // Node id; -1 only for the root.
		int32_t owner = -1; // Node id or -1.
		int32_t type = TYPE_INSTANCED; // Index in names or TYPE_INSTANCED.
		int32_t name = 0; // Index in names.
		int32_t instance = -1; // Index in variants, with FLAG_INSTANCE_PLACEHOLDER; -1 for none.
		int32_t index = -1; // Position among the parent's children; -1 when not recorded.
		Vector<PropertyRecord> properties;
		Vector<int32_t> groups; // Indices in names.
	};

	struct ConnectionRecord {
		int32_t from = 0; // Node ids.
		int32_t to = 0;
		int32_t signal = 0; // Indices in names.
		int32_t method = 0;
		int32_t flags = 0;
		int32_t unbinds = 0; // Trailing call arguments dropped.
		Vector<int32_t> binds; // Indices in variants.
	};

private:
	Vector<StringName> names;
	Vector<Variant> variants;
	Vector<NodePath> node_paths;
	Vector<NodePath> editable_instances;
	int32_t base_scene_idx = -1;
	Vector<NodeRecord> nodes;
	Vector<ConnectionRecord> connections;
	String path;

	struct PackMaps;
	struct InstantiateWork;

	// Packing, packed_scene_pack.cpp.
	Error _parse_nodes(Node *p_owner, Node *p_node, int32_t p_parent_idx, PackMaps &r_maps);
	Error _parse_connections(Node *p_owner, Node *p_node, PackMaps &r_maps);
	void _collect_properties(Node *p_node, NodeRecord &r_record, PackMaps &r_maps);

	// Instantiation, packed_scene_instantiate.cpp.
	Node *_instantiate(InstantiateWork &r_work) const;
	enum RecordNode {
		RECORD_CREATED, // Made for this record; it is placed under its parent.
		RECORD_FOUND, // An existing node inside an instance, only modified.
		RECORD_MISSING, // An existing node that is not there; the record is skipped.
		RECORD_FAILED, // Reported; instantiation fails.
	};
	RecordNode _create_record_node(InstantiateWork &r_work, int p_index, Node *p_parent, Node *&r_node) const;
	bool _set_record_properties(InstantiateWork &r_work, int p_index, Node *p_node) const;
	bool _connect_records(InstantiateWork &r_work) const;

	// Checks every index of the tables against their sizes; the first fault is reported.
	bool _check_tables(const char *p_function) const;
	NodePath _path_of_id(int32_t p_id) const;
	static StringName _name_at(const Vector<StringName> &p_names, int32_t p_index);

	PackedStringArray _get_node_groups_bind(int p_idx) const;

protected:
	static void _bind_methods();

public:
	// Builders (the text loader's); each appends and never looks for an equal entry.
	int32_t add_name(const StringName &p_name);
	int32_t add_value(const Variant &p_value);
	int32_t add_node_path(const NodePath &p_path); // Returns a node id: index | FLAG_NODE_PATH_ID.
	int32_t add_node(int32_t p_parent, int32_t p_owner, int32_t p_type, int32_t p_name, int32_t p_instance, int32_t p_index);
	void add_node_property(int32_t p_node, int32_t p_name, int32_t p_value, bool p_deferred_node = false);
	void add_node_group(int32_t p_node, int32_t p_group);
	void add_connection(int32_t p_from, int32_t p_to, int32_t p_signal, int32_t p_method, int32_t p_flags, int32_t p_unbinds, const Vector<int32_t> &p_binds);
	void add_editable_instance(const NodePath &p_path);
	void set_base_scene(int32_t p_idx);
	int32_t get_base_scene_idx() const { return base_scene_idx; }

	void set_path(const String &p_path) { path = p_path; }
	String get_path() const { return path; }
	// Empties every table; the path stays.
	void clear();

	// The "_bundled" dictionary. A refused dictionary is reported and changes nothing.
	void set_bundled_scene(const Dictionary &p_dictionary);
	Dictionary get_bundled_scene() const;

	// Fills the tables from the tree below p_scene; on failure they are left empty.
	Error pack(Node *p_scene);
	// The live tree, or null after a report; the caller owns the result.
	Node *instantiate(GenEditState p_edit_state) const;

	// Queries: a bad index is reported and answers the query's empty value.
	int get_node_count() const { return nodes.size(); }
	StringName get_node_type(int p_idx) const;
	StringName get_node_name(int p_idx) const;
	NodePath get_node_path(int p_idx, bool p_for_parent = false) const;
	NodePath get_node_owner_path(int p_idx) const;
	bool is_node_instance_placeholder(int p_idx) const;
	String get_node_instance_placeholder(int p_idx) const;
	Ref<PackedScene> get_node_instance(int p_idx) const;
	Vector<StringName> get_node_groups(int p_idx) const;
	int get_node_index(int p_idx) const;
	int get_node_property_count(int p_idx) const;
	StringName get_node_property_name(int p_idx, int p_prop) const;
	Variant get_node_property_value(int p_idx, int p_prop) const;
	Vector<String> get_node_deferred_nodepath_properties(int p_idx) const;

	int get_connection_count() const { return connections.size(); }
	NodePath get_connection_source(int p_idx) const;
	StringName get_connection_signal(int p_idx) const;
	NodePath get_connection_target(int p_idx) const;
	StringName get_connection_method(int p_idx) const;
	int get_connection_flags(int p_idx) const;
	Array get_connection_binds(int p_idx) const;
	int get_connection_unbinds(int p_idx) const;

	const Vector<NodePath> &get_editable_instances() const { return editable_instances; }
};

VARIANT_ENUM_CAST(SceneState::GenEditState);

class PackedScene : public Resource {
	QZCLASS(PackedScene, Resource);

	Ref<SceneState> state;

	void _set_bundled_scene(const Dictionary &p_dictionary) { state->set_bundled_scene(p_dictionary); }
	Dictionary _get_bundled_scene() const { return state->get_bundled_scene(); }

protected:
	static void _bind_methods();

public:
	enum GenEditState {
		GEN_EDIT_STATE_DISABLED,
		GEN_EDIT_STATE_INSTANCE,
		GEN_EDIT_STATE_MAIN,
		GEN_EDIT_STATE_MAIN_INHERITED,
	};

	Error pack(Node *p_scene);
	// The root of a new tree, or null; the caller owns it.
	Node *instantiate(GenEditState p_edit_state = GEN_EDIT_STATE_DISABLED) const;
	bool can_instantiate() const { return state->get_node_count() > 0; }
	Ref<SceneState> get_state() const { return state; }

	String get_base_extension() const override { return "scn"; }
	void set_path(const String &p_path, bool p_take_over = false) override;
	void clear_state() override { state->clear(); }

	PackedScene();
};

VARIANT_ENUM_CAST(PackedScene::GenEditState);

// What a property holds when nothing set it, and whether a value differs from it enough to be
// stored.
namespace PropertyDefaults {
// The script's default, else the class default; nil otherwise, valid only for a numbered list
// entry ("items/3").
Variant get_property_default(const Object *p_object, const StringName &p_property, bool &r_valid);
bool values_differ(const Variant &p_value, const Variant &p_default);
} // namespace PropertyDefaults
