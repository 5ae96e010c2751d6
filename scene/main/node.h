#pragma once

// The scene element: a named node with an ordered list of children, an optional owner, groups,
// processing switches and the passes that take a branch into and out of a scene tree.
//
// Invariants: every child at position i of `children` has this node as `parent` and i as
// `index_in_parent`; 0 <= internal_children_front, 0 <= internal_children_back and their sum
// never exceeds the child count; front internal children come first, back internal children
// last. A child's name is unique among its siblings once validated. An owner is an ancestor
// when set through set_owner and lists the node in its `owned_nodes`, `owner_list_entry` being
// the node's own element there. While a node is inside a tree every group membership holds the
// tree's record of that group and the record lists the node once; outside a tree no membership
// holds a record. `blocked` is above zero exactly while a walk over the children is running.

#include "core/input/input_event.h"
#include "core/multiplayer/multiplayer.h"
#include "core/object/script_virtual.h"
#include "core/string/node_path.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"
#include "scene/main/scene_tree.h"

#include <atomic>

class Viewport;
class MultiplayerAPI;
class Resource;
class Tween;

class Node : public Object {
	QZCLASS(Node, Object);

public:
	enum ProcessMode {
		PROCESS_MODE_INHERIT,
		PROCESS_MODE_PAUSABLE,
		PROCESS_MODE_WHEN_PAUSED,
		PROCESS_MODE_ALWAYS,
		PROCESS_MODE_DISABLED,
	};

	enum DuplicateFlags {
		DUPLICATE_SIGNALS = 1,
		DUPLICATE_GROUPS = 2,
		DUPLICATE_SCRIPTS = 4,
		DUPLICATE_USE_INSTANCING = 8,
	};

	enum InternalMode {
		INTERNAL_MODE_DISABLED,
		INTERNAL_MODE_FRONT,
		INTERNAL_MODE_BACK,
	};

	enum {
		NOTIFICATION_ENTER_TREE = 10,
		NOTIFICATION_EXIT_TREE = 11,
		NOTIFICATION_MOVED_IN_PARENT = 12,
		NOTIFICATION_READY = 13,
		NOTIFICATION_PAUSED = 14,
		NOTIFICATION_UNPAUSED = 15,
		NOTIFICATION_PHYSICS_PROCESS = 16,
		NOTIFICATION_PROCESS = 17,
		NOTIFICATION_PARENTED = 18,
		NOTIFICATION_UNPARENTED = 19,
		NOTIFICATION_INSTANCED = 20,
		NOTIFICATION_DRAG_BEGIN = 21,
		NOTIFICATION_DRAG_END = 22,
		NOTIFICATION_PATH_RENAMED = 23,
		NOTIFICATION_INTERNAL_PROCESS = 25,
		NOTIFICATION_INTERNAL_PHYSICS_PROCESS = 26,
		NOTIFICATION_POST_ENTER_TREE = 27,
		NOTIFICATION_DISABLED = 28,
		NOTIFICATION_ENABLED = 29,
		NOTIFICATION_EDITOR_PRE_SAVE = 9001,
		NOTIFICATION_EDITOR_POST_SAVE = 9002,
		NOTIFICATION_WM_MOUSE_ENTER = 1002,
		NOTIFICATION_WM_MOUSE_EXIT = 1003,
		NOTIFICATION_WM_WINDOW_FOCUS_IN = 1004,
		NOTIFICATION_WM_WINDOW_FOCUS_OUT = 1005,
		NOTIFICATION_WM_CLOSE_REQUEST = 1006,
		NOTIFICATION_WM_GO_BACK_REQUEST = 1007,
		NOTIFICATION_WM_SIZE_CHANGED = 1008,
		NOTIFICATION_WM_DPI_CHANGE = 1009,
		NOTIFICATION_VP_MOUSE_ENTER = 1010,
		NOTIFICATION_VP_MOUSE_EXIT = 1011,
		NOTIFICATION_OS_MEMORY_WARNING = 2009,
		NOTIFICATION_TRANSLATION_CHANGED = 2010,
		NOTIFICATION_WM_ABOUT = 2011,
		NOTIFICATION_CRASH = 2012,
		NOTIFICATION_OS_IME_UPDATE = 2013,
		NOTIFICATION_APPLICATION_RESUMED = 2014,
		NOTIFICATION_APPLICATION_PAUSED = 2015,
		NOTIFICATION_APPLICATION_FOCUS_IN = 2016,
		NOTIFICATION_APPLICATION_FOCUS_OUT = 2017,
		NOTIFICATION_TEXT_SERVER_CHANGED = 2018,
	};

	// One membership as the engine-side group listing gives it.
	struct GroupListEntry {
		StringName name;
		bool persistent = false;
	};

	// One configured remote-callable method.
	struct RpcConfigRecord {
		StringName name;
		Multiplayer::RPCMode rpc_mode = Multiplayer::RPC_MODE_DISABLED;
		bool call_local = false;
		Multiplayer::TransferMode transfer_mode = Multiplayer::TRANSFER_MODE_RELIABLE;
		int channel = 0;
	};

	// Nodes in existence outside any tree; the orphan-node performance monitor reads it.
	static int32_t get_orphan_node_count() { return orphan_node_count; }
	// The process-wide counter behind automatic names ("@@2"); scene registration sets it to 1,
	// and 0 stops it.
	static void set_automatic_name_counter(uint32_t p_value) { node_hrcr_count.store(p_value); }
	static uint32_t get_automatic_name_counter() { return node_hrcr_count.load(); }

private:
	struct GroupMembership {
		bool persistent = false;
		SceneTree::Group *tree_group = nullptr;
	};

	struct Data {
		String scene_file_path;
		Node *parent = nullptr;
		Node *owner = nullptr;
		Vector<Node *> children;
		HashMap<StringName, Node *> unique_name_table;
		bool unique_name_in_owner = false;
		int32_t internal_children_front = 0;
		int32_t internal_children_back = 0;
		int32_t index_in_parent = -1;
		int32_t depth = -1;
		int32_t blocked = 0;
		StringName name;
		SceneTree *tree = nullptr;
		bool inside_tree = false;
		bool ready_propagated = false;
		bool ready_pending = true;
		String editor_description;
		Viewport *viewport = nullptr;
		HashMap<StringName, GroupMembership> grouped;
		List<Node *>::Element *owner_list_entry = nullptr;
		List<Node *> owned_nodes;
		ProcessMode process_mode = PROCESS_MODE_INHERIT;
		Node *process_source = nullptr;
		int32_t authority_peer = 1;
		Vector<RpcConfigRecord> rpc_table;
		bool physics_processing = false;
		bool processing = false;
		int32_t process_priority = 0;
		bool physics_processing_internal = false;
		bool processing_internal = false;
		bool input_enabled = false;
		bool shortcut_input_enabled = false;
		bool unhandled_input_enabled = false;
		bool unhandled_key_input_enabled = false;
		bool added_during_construction = false;
		bool constructing = true;
		bool load_placeholder = false;
		bool display_folded = false;
		bool editable_instance = false;
		mutable NodePath *cached_path = nullptr;
	} data;

	static int32_t orphan_node_count;
	static std::atomic<uint32_t> node_hrcr_count;

	// Child list (node.cpp).
	bool _is_internal_front() const;
	bool _is_internal_back() const;
	void _remove_child_unchecked(Node *p_child, int p_index);
	int _find_child_index(const Node *p_child) const;
	void _predelete_cleanup();

	// Tree passes (node.cpp).
	void _tree_enter_pass();
	void _tree_ready_pass();
	void _tree_exit_pass();
	void _tree_after_exit_pass();
	void _drop_owner_outside_branch();
	void _join_input_groups(bool p_join);
	// One of the viewport's input group names ("_vp_input" and its kin with the viewport's id).
	typedef const StringName &(Viewport::*InputGroupGetter)() const;

	// Processing (node_process.cpp).
	ProcessMode _effective_process_mode() const;
	void _switch_processing_group(bool &r_flag, bool p_enable, const StringName &p_group);
	void _switch_input_group(bool &r_flag, bool p_enable, InputGroupGetter p_group);

	// Names (node_names.cpp).
	void _validate_child_name(Node *p_child, bool p_readable);
	bool _name_taken(const StringName &p_name, const Node *p_except) const;
	String _readable_unique_name(const Node *p_child, const String &p_base) const;
	void _release_unique_name_in_owner();
	void _acquire_unique_name_in_owner();
	String _path_for_warning(const Node *p_node) const;

	// Lookup and printing (node_lookup.cpp).
	void _print_tree_branch(const String &p_prefix, bool p_last) const;
	void _print_tree_paths(const Node *p_from) const;
	Node *_find_child(const String &p_pattern, bool p_recursive, bool p_owned) const;
	void _find_children(const String &p_pattern, const String &p_type, bool p_recursive, bool p_owned, Array &r_result) const;

	// Rebuilding (node_edit.cpp).
	Node *_duplicate(int p_flags) const;
	void _replace_connections_target(Node *p_new_target);
	void _copy_persistent_connections(const Node *p_source, Node *p_copy) const;
	void _collect_owned_by(const Node *p_owner, List<Node *> *r_owned);

	// Script entry points with variable arguments (node_bind.cpp).
	Variant _rpc_bind(const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	Variant _rpc_id_bind(const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	Array _get_node_and_resource_bind(const NodePath &p_path);
	Array _get_groups_bind() const;
	void _set_import_path(const NodePath &) {}
	NodePath _get_import_path() const { return NodePath(); }

	friend class SceneTree;

	// Checks this branch's child links, zones, tree state and group records.
	bool _validate_branch(const SceneTree *p_tree, int p_depth) const;

protected:
	static void _bind_methods();
	void _notification(int p_notification);

	// Hooks of derived classes; empty here.
	virtual void on_child_added(Node *p_child) {}
	virtual void on_child_removed(Node *p_child) {}
	virtual void on_child_moved(Node *p_child) {}
	virtual void on_owner_changed() {}

	// The engine classes' own input handling, run after a script's override of the same kind.
	virtual void handle_input(const Ref<InputEvent> &p_event) {}
	virtual void handle_shortcut_input(const Ref<InputEvent> &p_event) {}
	virtual void handle_unhandled_input(const Ref<InputEvent> &p_event) {}
	virtual void handle_unhandled_key_input(const Ref<InputEvent> &p_event) {}

	QZVIRTUAL(_process, void(double));
	QZVIRTUAL(_physics_process, void(double));
	QZVIRTUAL(_enter_tree, void());
	QZVIRTUAL(_exit_tree, void());
	QZVIRTUAL(_ready, void());
	QZVIRTUAL(_get_configuration_warnings, PackedStringArray());
	QZVIRTUAL(_input, void(const Ref<InputEvent> &));
	QZVIRTUAL(_shortcut_input, void(const Ref<InputEvent> &));
	QZVIRTUAL(_unhandled_input, void(const Ref<InputEvent> &));
	QZVIRTUAL(_unhandled_key_input, void(const Ref<InputEvent> &));

public:
	// Children and order.
	void add_child(Node *p_child, bool p_legible_unique_name = false, InternalMode p_internal = INTERNAL_MODE_DISABLED);
	void add_sibling(Node *p_sibling, bool p_legible_unique_name = false);
	void remove_child(Node *p_child);
	// Null, with an index report, for a bad index; a negative index counts from the end.
	Node *get_child(int p_index, bool p_include_internal = false) const;
	int get_child_count(bool p_include_internal = false) const;
	Array get_children(bool p_include_internal = false) const;
	int get_index(bool p_include_internal = false) const;
	Node *get_parent() const { return data.parent; }
	void move_child(Node *p_child, int p_position);
	void raise();
	bool is_ancestor_of(const Node *p_node) const;
	// Whether this node comes after p_node in tree order.
	bool is_greater_than(const Node *p_node) const;
	void queue_free();
	void remove_and_skip();
	void replace_by(Node *p_node, bool p_keep_groups = false);
	// The caller owns the copy; null when a copy cannot be made.
	Node *duplicate(int p_flags = DUPLICATE_GROUPS | DUPLICATE_SIGNALS | DUPLICATE_SCRIPTS | DUPLICATE_USE_INSTANCING) const;

	// The unchecked steps that adding and scene instancing rest on.
	void _attach_child(Node *p_child, const StringName &p_name);
	void _move_child(Node *p_child, int p_position, bool p_ignore_end = false);
	void _set_owner_nocheck(Node *p_owner);
	void _mark_groups_changed();

	// Names and paths.
	void set_name(const String &p_name);
	StringName get_name() const { return data.name; }
	NodePath get_path() const;
	NodePath get_path_to(const Node *p_node) const;
	Node *get_node(const NodePath &p_path) const;
	Node *get_node_or_null(const NodePath &p_path) const;
	bool has_node(const NodePath &p_path) const;
	Node *get_node_and_resource(const NodePath &p_path, Ref<Resource> &r_res, Vector<StringName> &r_leftover_subpath, bool p_last_is_property = true) const;
	bool has_node_and_resource(const NodePath &p_path) const;
	Node *find_child(const String &p_pattern, bool p_recursive = true, bool p_owned = true) const;
	Array find_children(const String &p_pattern, const String &p_type = "", bool p_recursive = true, bool p_owned = true) const;
	Node *find_parent(const String &p_pattern) const;
	void print_tree();
	void print_tree_pretty();
	static void print_orphan_nodes();
	String to_string() override;
	// Completion for "get_node" and "has_node": quoted paths of this node and its owned branch.
	void list_argument_options(const StringName &p_method, int p_index, List<String> *r_options) const override;
	// The snake_case form of a PascalCase class name ("XRCamera3D" gives "xr_camera_3d").
	static String camel_words_to_snake(const String &p_name);

	// Tree.
	bool is_inside_tree() const { return data.inside_tree; }
	// Null, with a report, outside a tree.
	SceneTree *get_tree() const;
	Viewport *get_viewport() const { return data.viewport; }
	// A tween bound to this node and run by the tree; null, with a report, outside a tree.
	Ref<Tween> create_tween();
	void propagate_notification(int p_notification);
	void propagate_call(const StringName &p_method, const Array &p_args = Array(), bool p_parent_first = false);
	void request_ready() { data.ready_pending = true; }
	void _change_tree(SceneTree *p_tree);

	// Groups.
	void add_to_group(const StringName &p_identifier, bool p_persistent = false);
	void remove_from_group(const StringName &p_identifier);
	bool is_in_group(const StringName &p_identifier) const { return data.grouped.has(p_identifier); }
	void get_groups(List<GroupListEntry> *p_groups) const;

	// Owner and unique names.
	void set_owner(Node *p_owner);
	Node *get_owner() const { return data.owner; }
	void replace_owner_in_branch(Node *p_old_owner, Node *p_new_owner);
	void set_unique_name_in_owner(bool p_enable);
	bool is_unique_name_in_owner() const { return data.unique_name_in_owner; }
	void set_editable_instance(Node *p_node, bool p_editable);
	bool is_editable_instance(const Node *p_node) const;
	void set_display_folded(bool p_folded) { data.display_folded = p_folded; }
	bool is_displayed_folded() const { return data.display_folded; }

	// Scene data.
	void set_scene_file_path(const String &p_path) { data.scene_file_path = p_path; }
	String get_scene_file_path() const { return data.scene_file_path; }
	void set_scene_instance_load_placeholder(bool p_enable) { data.load_placeholder = p_enable; }
	bool get_scene_instance_load_placeholder() const { return data.load_placeholder; }
	void set_editor_description(const String &p_text) { data.editor_description = p_text; }
	String get_editor_description() const { return data.editor_description; }
	void update_configuration_warnings() {}
	virtual PackedStringArray get_configuration_warnings() const;

	// Processing, pausing and input.
	void set_process(bool p_enable);
	bool is_processing() const { return data.processing; }
	void set_physics_process(bool p_enable);
	bool is_physics_processing() const { return data.physics_processing; }
	void set_process_internal(bool p_enable);
	bool is_processing_internal() const { return data.processing_internal; }
	void set_physics_process_internal(bool p_enable);
	bool is_physics_processing_internal() const { return data.physics_processing_internal; }
	void set_process_input(bool p_enable);
	bool is_processing_input() const { return data.input_enabled; }
	void set_process_shortcut_input(bool p_enable);
	bool is_processing_shortcut_input() const { return data.shortcut_input_enabled; }
	void set_process_unhandled_input(bool p_enable);
	bool is_processing_unhandled_input() const { return data.unhandled_input_enabled; }
	void set_process_unhandled_key_input(bool p_enable);
	bool is_processing_unhandled_key_input() const { return data.unhandled_key_input_enabled; }
	void set_process_priority(int p_priority);
	int get_process_priority() const { return data.process_priority; }
	void set_process_mode(ProcessMode p_mode);
	ProcessMode get_process_mode() const { return data.process_mode; }
	bool can_process() const;
	bool _can_process(bool p_paused) const;
	bool is_enabled() const;
	void _pause_change_pass(bool p_paused);
	void _assign_process_source(Node *p_source, int p_pause_notification, int p_enabled_notification);
	double get_process_delta_time() const;
	double get_physics_process_delta_time() const;

	// Multiplayer.
	virtual void set_multiplayer_authority(int p_peer_id, bool p_recursive = true);
	int get_multiplayer_authority() const { return data.authority_peer; }
	bool is_multiplayer_authority() const;
	Ref<MultiplayerAPI> get_multiplayer() const;
	uint16_t rpc_config(const StringName &p_method, Multiplayer::RPCMode p_rpc_mode, bool p_call_local = false, Multiplayer::TransferMode p_transfer_mode = Multiplayer::TRANSFER_MODE_RELIABLE, int p_channel = 0);
	const Vector<RpcConfigRecord> &get_rpc_table() const { return data.rpc_table; }
	void rpcp(int p_peer_id, const StringName &p_method, const Variant **p_arg, int p_argcount);

	Node();
	~Node() override;
};

VARIANT_ENUM_CAST(Node::ProcessMode);
VARIANT_ENUM_CAST(Node::InternalMode);
VARIANT_ENUM_CAST(Node::DuplicateFlags);
