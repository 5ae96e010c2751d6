#pragma once

// The main loop of the scene system: it owns the root window and through it every node, runs one
// physics step and one idle step per frame over the node tree, keeps the groups, the deletion
// queue, the pending unique group calls and its timers and tweens, and propagates input through
// the viewports' input groups.
//
// Invariants: a group record exists exactly while at least one node inside the tree is in the
// group, and lists each member once; `removed_during_group_call` is empty whenever
// `group_call_depth` is zero; `ugc_locked` is set only while the pending unique calls run.

#include "core/os/main_loop.h"
#include "core/os/mutex.h"
#include "core/string/node_path.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/list.h"
#include "core/templates/self_list.h"
#include "core/variant/array.h"
#include "scene/animation/tween.h"
#include "scene/main/scene_tree_timer.h"

class Node;
class Window;
class Viewport;
class MultiplayerAPI;
class InputEvent;

class SceneTree : public MainLoop {
	QZCLASS(SceneTree, MainLoop);

public:
	typedef void (*IdleCallback)();

	enum GroupCallFlags {
		GROUP_CALL_DEFAULT = 0,
		GROUP_CALL_REVERSE = 1,
		GROUP_CALL_DEFERRED = 2,
		GROUP_CALL_UNIQUE = 4,
	};

	// Which input callbacks a propagation calls.
	enum InputCallKind : int32_t {
		INPUT_CALL_INPUT,
		INPUT_CALL_SHORTCUT_INPUT,
		INPUT_CALL_UNHANDLED_INPUT,
		INPUT_CALL_UNHANDLED_KEY_INPUT,
	};

	// The tree's record of one group. Records are allocated one by one, so nodes keep pointers to
	// them while other groups come and go.
	struct Group {
		Vector<Node *> nodes;
		bool changed = false;
	};

	static constexpr int MAX_IDLE_CALLBACKS = 256;

private:
	struct UniqueGroupCall {
		StringName group;
		StringName method;
	};
	struct UniqueGroupCallHasher {
		static uint32_t hash(const UniqueGroupCall &p_call) { return p_call.group.hash() ^ p_call.method.hash(); }
	};
	struct UniqueGroupCallComparator {
		static bool compare(const UniqueGroupCall &p_a, const UniqueGroupCall &p_b) { return p_a.group == p_b.group && p_a.method == p_b.method; }
	};

	static SceneTree *singleton;
	static IdleCallback idle_callbacks[MAX_IDLE_CALLBACKS];
	static int idle_callback_count;

	Mutex delete_queue_mutex; // Recursive: a destructor run by the queue may queue more.
	Window *root = nullptr;
	double physics_process_time = 1.0;
	double process_time = 1.0;
	bool auto_accept_quit = true;
	bool quit_on_go_back = true;
	bool debug_collisions_hint = false;
	bool debug_paths_hint = false;
	bool debug_navigation_hint = false;
	bool paused = false;
	HashMap<StringName, Group> group_map;
	bool quit_requested = false;
	StringName tree_changed_name = "tree_changed";
	StringName node_added_name = "node_added";
	StringName node_removed_name = "node_removed";
	StringName node_renamed_name = "node_renamed";
	int64_t frame_count = 0;
	int32_t node_count = 0;
	int32_t group_call_depth = 0;
	HashSet<Node *> removed_during_group_call;
	List<ObjectID> delete_queue;
	HashMap<UniqueGroupCall, Vector<Variant>, UniqueGroupCallHasher, UniqueGroupCallComparator> pending_unique_calls;
	bool ugc_locked = false;
	Node *current_scene = nullptr;
	Color debug_collisions_color = Color(0, 0, 0, 1);
	Color debug_collision_contact_color = Color(0, 0, 0, 1);
	Color debug_paths_color = Color(0, 0, 0, 1);
	float debug_paths_width = 1.0;
	Color debug_navigation_color = Color(0, 0, 0, 1);
	Color debug_navigation_disabled_color = Color(0, 0, 0, 1);
	int32_t debug_contacts_max = 0;
	Ref<MultiplayerAPI> multiplayer;
	HashMap<NodePath, Ref<MultiplayerAPI>> custom_multiplayers;
	bool multiplayer_poll = true;
	// Nodes waiting for their transform-changed notification, the most recently queued first.
	SelfList<Node>::List pending_transform_notifications;
	List<Ref<SceneTreeTimer>> timers;
	List<Ref<Tween>> tweens;

	void _register_settings();
	void _main_window_close();
	void _main_window_go_back();
	void _main_window_focus_in();
	void _remove_root();
	void _call_idle_callbacks();

	// Group walks (scene_tree_groups.cpp).
	Group *_find_group(const StringName &p_group);
	void _sort_group(Group &p_group);
	void _sort_group_by_process(Group &p_group);
	void _begin_group_walk() { group_call_depth++; }
	void _end_group_walk();
	Vector<Node *> _group_walk_order(Group &p_group, uint32_t p_call_flags);
	bool _skipped_in_walk(Node *p_node) const;
	Variant _call_group_flags(const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	Variant _call_group(const Variant **p_args, int p_argcount, Callable::CallError &r_error);

	// Timers and tweens (scene_tree_timers.cpp).
	bool _tween_may_run(const Tween *p_tween) const;
	// Input (scene_tree_input.cpp).
	void _offer_input(Node *p_node, InputCallKind p_kind, const Ref<InputEvent> &p_event);

	friend class Node;

protected:
	static void _bind_methods();
	void _notification(int p_notification);

public:
	static SceneTree *get_singleton() { return singleton; }

	// Main loop.
	void initialize() override;
	bool physics_process(double p_time) override;
	bool process(double p_time) override;
	void finalize() override;

	Window *get_root() const { return root; }
	void quit(int p_exit_code = 0);
	bool is_quit_requested() const { return quit_requested; }
	void set_pause(bool p_enabled);
	bool is_paused() const { return paused; }
	int64_t get_frame() const { return frame_count; }
	int get_node_count() const { return node_count; }
	double get_process_time() const { return process_time; }
	double get_physics_process_time() const { return physics_process_time; }

	// Hooks the node tree calls.
	void tree_changed();
	void node_added(Node *p_node);
	void node_removed(Node *p_node);
	void node_renamed(Node *p_node);

	// Groups.
	Group *add_to_group(const StringName &p_group, Node *p_node);
	void remove_from_group(const StringName &p_group, Node *p_node);
	void mark_group_changed(const StringName &p_group);
	void call_group_flagsp(uint32_t p_call_flags, const StringName &p_group, const StringName &p_method, const Variant **p_args, int p_argcount);
	template <typename... VarArgs>
	void call_group_flags(uint32_t p_flags, const StringName &p_group, const StringName &p_method, VarArgs... p_args) {
		Variant args[sizeof...(p_args) + 1] = { p_args..., Variant() }; // +1 keeps the array non-empty.
		const Variant *argptrs[sizeof...(p_args) + 1];
		for (uint32_t i = 0; i < sizeof...(p_args); i++) {
			argptrs[i] = &args[i];
		}
		call_group_flagsp(p_flags, p_group, p_method, sizeof...(p_args) == 0 ? nullptr : argptrs, sizeof...(p_args));
	}
	void notify_group_flags(uint32_t p_call_flags, const StringName &p_group, int p_notification);
	void set_group_flags(uint32_t p_call_flags, const StringName &p_group, const String &p_name, const Variant &p_value);
	void notify_group(const StringName &p_group, int p_notification) { notify_group_flags(GROUP_CALL_DEFAULT, p_group, p_notification); }
	void set_group(const StringName &p_group, const String &p_name, const Variant &p_value) { set_group_flags(GROUP_CALL_DEFAULT, p_group, p_name, p_value); }
	void notify_group_processing(const StringName &p_group, int p_notification);
	void flush_unique_group_calls();
	Array get_nodes_in_group(const StringName &p_group);
	void get_nodes_in_group(const StringName &p_group, List<Node *> *p_list);
	Node *get_first_node_in_group(const StringName &p_group);
	bool has_group(const StringName &p_identifier) const { return group_map.has(p_identifier); }

	// Transform notifications. An entry is queued once; its node leaving the tree or being freed
	// takes it out of the list.
	void add_transform_notification(SelfList<Node> *p_entry);
	void send_transform_notifications();

	// Deletion queue, scene changes and idle callbacks.
	void queue_delete(Object *p_object);
	void free_queued_objects();
	void set_current_scene(Node *p_scene);
	Node *get_current_scene() const { return current_scene; }
	void _change_scene(Node *p_to);
	static void add_idle_callback(IdleCallback p_callback);

	// Timers and tweens. The tree keeps one reference to each until the timer fires or the tween
	// finishes; a timer counts in process steps only.
	Ref<SceneTreeTimer> create_timer(double p_time, bool p_process_always = true);
	Ref<Tween> create_tween();
	Array get_processed_tweens();
	void advance_timers(double p_delta);
	void advance_tweens(float p_delta, bool p_physics);
	// Disconnects every timer before dropping it, so none fires after the tree ends.
	void release_timers();

	// Input: offers the event to each member of a viewport's input group, the last in tree order
	// first, until the viewport reports it handled.
	void propagate_input_to_group(const StringName &p_group, InputCallKind p_kind, const Ref<InputEvent> &p_event, Viewport *p_viewport);

	// Multiplayer.
	void set_multiplayer(Ref<MultiplayerAPI> p_multiplayer, const NodePath &p_root_path = NodePath());
	Ref<MultiplayerAPI> get_multiplayer(const NodePath &p_for_path = NodePath()) const;
	void set_multiplayer_poll_enabled(bool p_enabled) { multiplayer_poll = p_enabled; }
	bool is_multiplayer_poll_enabled() const { return multiplayer_poll; }
	void poll_multiplayers();

	// Plain settings.
	void set_auto_accept_quit(bool p_enable) { auto_accept_quit = p_enable; }
	bool is_auto_accept_quit() const { return auto_accept_quit; }
	void set_quit_on_go_back(bool p_enable) { quit_on_go_back = p_enable; }
	bool is_quit_on_go_back() const { return quit_on_go_back; }
	void set_debug_collisions_hint(bool p_enabled) { debug_collisions_hint = p_enabled; }
	bool is_debugging_collisions_hint() const { return debug_collisions_hint; }
	void set_debug_paths_hint(bool p_enabled) { debug_paths_hint = p_enabled; }
	bool is_debugging_paths_hint() const { return debug_paths_hint; }
	void set_debug_navigation_hint(bool p_enabled) { debug_navigation_hint = p_enabled; }
	bool is_debugging_navigation_hint() const { return debug_navigation_hint; }
	void set_edited_scene_root(Node *) {}
	Node *get_edited_scene_root() const { return nullptr; }
	Color get_debug_collisions_color() const { return debug_collisions_color; }
	Color get_debug_collision_contact_color() const { return debug_collision_contact_color; }
	Color get_debug_paths_color() const { return debug_paths_color; }
	float get_debug_paths_width() const { return debug_paths_width; }
	Color get_debug_navigation_color() const { return debug_navigation_color; }
	Color get_debug_navigation_disabled_color() const { return debug_navigation_disabled_color; }
	int get_collision_debug_contact_count() const { return debug_contacts_max; }

	// Walks the invariants of the node tree and of the group records; false, with a report, when
	// one is broken. For tests and debugging: it visits every node.
	bool validate() const;

	SceneTree();
	~SceneTree() override;
};

VARIANT_ENUM_CAST(SceneTree::GroupCallFlags);
