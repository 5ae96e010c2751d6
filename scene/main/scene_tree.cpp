#include "scene/main/scene_tree.h"

#include "core/config/project_settings.h"
#include "core/io/resource_loader.h"
#include "core/math/math_funcs.h"
#include "core/multiplayer/multiplayer_api.h"
#include "core/multiplayer/multiplayer_peer.h"
#include "core/object/message_queue.h"
#include "core/os/os.h"
#include "core/templates/local_vector.h"
#include "scene/main/node.h"
#include "scene/main/window.h"

SceneTree *SceneTree::singleton = nullptr;
SceneTree::IdleCallback SceneTree::idle_callbacks[SceneTree::MAX_IDLE_CALLBACKS];
int SceneTree::idle_callback_count = 0;

// ---- Construction and lifecycle ----

namespace {

// A callable bound to one of the tree's own no-argument methods, for the root window's signals;
// it is named after the method ("&SceneTree::_main_window_close"), not registered by name.
class TreeMethodCallable : public CallableCustom {
	typedef void (SceneTree::*Method)();
	ObjectID tree;
	Method method;
	const char *text;

	static bool _equal(const CallableCustom *p_a, const CallableCustom *p_b) {
		const TreeMethodCallable *a = static_cast<const TreeMethodCallable *>(p_a);
		const TreeMethodCallable *b = static_cast<const TreeMethodCallable *>(p_b);
		return a->tree == b->tree && a->method == b->method;
	}
	static bool _less(const CallableCustom *p_a, const CallableCustom *p_b) {
		const TreeMethodCallable *a = static_cast<const TreeMethodCallable *>(p_a);
		const TreeMethodCallable *b = static_cast<const TreeMethodCallable *>(p_b);
		if (a->tree != b->tree) {
			return uint64_t(a->tree) < uint64_t(b->tree);
		}
		return strcmp(a->text, b->text) < 0;
	}

public:
	TreeMethodCallable(SceneTree *p_tree, Method p_method, const char *p_text) :
			tree(p_tree->get_instance_id()), method(p_method), text(p_text) {}

	uint32_t hash() const override { return hash_one_uint64(uint64_t(tree)) ^ String(text).hash(); }
	String get_as_text() const override { return text; }
	CompareEqualFunc get_equal_function() const override { return _equal; }
	CompareLessFunc get_less_function() const override { return _less; }
	ObjectID get_object_id() const override { return tree; }
	void call(const Variant **, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		SceneTree *target = ObjectDB::get_instance<SceneTree>(tree);
		if (!target) {
			r_call_error.error = Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL;
			return;
		}
		if (p_argcount > 0) {
			r_call_error.error = Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS;
			r_call_error.argument = 0;
			return;
		}
		(target->*method)();
		r_return_value = Variant();
		r_call_error.error = Callable::CallError::CALL_OK;
	}
};

} // namespace

static Variant _define_setting(const char *p_name, const Variant &p_default, bool p_basic = false) {
	return global_def(p_name, p_default, false, false, p_basic);
}

static void _set_setting_hint(const char *p_name, Variant::Type p_type, PropertyHint p_hint, const char *p_hint_text) {
	ProjectSettings::get_singleton()->set_custom_property_info(p_name, PropertyInfo(p_type, p_name, p_hint, p_hint_text));
}

void SceneTree::_register_settings() {
	debug_collisions_color = _define_setting("debug/shapes/collision/shape_color", Color(0.0, 0.6, 0.7, 0.42));
	debug_collision_contact_color = _define_setting("debug/shapes/collision/contact_color", Color(1.0, 0.2, 0.1, 0.8));
	debug_paths_color = _define_setting("debug/shapes/paths/geometry_color", Color(0.1, 1.0, 0.7, 0.4));
	debug_paths_width = _define_setting("debug/shapes/paths/geometry_width", 2.0);
	debug_navigation_color = _define_setting("debug/shapes/navigation/geometry_color", Color(0.1, 1.0, 0.7, 0.4));
	debug_navigation_disabled_color = _define_setting("debug/shapes/navigation/disabled_geometry_color", Color(1.0, 0.7, 0.1, 0.4));
	debug_contacts_max = _define_setting("debug/shapes/collision/max_contacts_displayed", 10000);
	_set_setting_hint("debug/shapes/collision/max_contacts_displayed", Variant::INT, PROPERTY_HINT_RANGE, "0,20000,1");
	_define_setting("debug/shapes/collision/draw_2d_outlines", true);
}

// The rendering settings of the root viewport. They are defined here so that projects see them;
// handing them to the root waits for the viewport's rendering side.
static void _register_rendering_settings() {
	_define_setting("rendering/anti_aliasing/quality/msaa", 0, true);
	_set_setting_hint("rendering/anti_aliasing/quality/msaa", Variant::INT, PROPERTY_HINT_ENUM, String::from_utf8("Disabled (Fastest),2× (Average),4× (Slow),8× (Slowest)").utf8().get_data());
	_define_setting("rendering/anti_aliasing/quality/screen_space_aa", 0, true);
	_set_setting_hint("rendering/anti_aliasing/quality/screen_space_aa", Variant::INT, PROPERTY_HINT_ENUM, "Disabled (Fastest),FXAA (Fast)");
	_define_setting("rendering/anti_aliasing/quality/use_taa", false, true);
	_define_setting("rendering/anti_aliasing/quality/use_debanding", false);
	_define_setting("rendering/occlusion_culling/use_occlusion_culling", false);
	_define_setting("rendering/mesh_lod/lod_change/threshold_pixels", 1.0);
	_set_setting_hint("rendering/mesh_lod/lod_change/threshold_pixels", Variant::FLOAT, PROPERTY_HINT_RANGE, "0,1024,0.1");
	_define_setting("rendering/2d/snap/snap_2d_transforms_to_pixel", false);
	_define_setting("rendering/2d/snap/snap_2d_vertices_to_pixel", false);
	_define_setting("rendering/shadows/positional_shadow/atlas_size", 4096);
	_set_setting_hint("rendering/shadows/positional_shadow/atlas_size", Variant::INT, PROPERTY_HINT_RANGE, "256,16384");
	_define_setting("rendering/shadows/positional_shadow/atlas_size.mobile", 2048);
	_define_setting("rendering/shadows/positional_shadow/atlas_16_bits", true);
	const char *subdiv_hint = "Disabled,1 Shadow,4 Shadows,16 Shadows,64 Shadows,256 Shadows,1024 Shadows";
	const char *quadrants[] = {
		"rendering/shadows/positional_shadow/atlas_quadrant_0_subdiv",
		"rendering/shadows/positional_shadow/atlas_quadrant_1_subdiv",
		"rendering/shadows/positional_shadow/atlas_quadrant_2_subdiv",
		"rendering/shadows/positional_shadow/atlas_quadrant_3_subdiv",
	};
	const int quadrant_defaults[] = { 2, 2, 3, 4 };
	for (int i = 0; i < 4; i++) {
		_define_setting(quadrants[i], quadrant_defaults[i]);
		_set_setting_hint(quadrants[i], Variant::INT, PROPERTY_HINT_ENUM, subdiv_hint);
	}
	_define_setting("rendering/2d/sdf/oversize", 1);
	_define_setting("rendering/2d/sdf/scale", 1);
	_set_setting_hint("rendering/2d/sdf/oversize", Variant::INT, PROPERTY_HINT_ENUM, "100%,120%,150%,200%");
	_set_setting_hint("rendering/2d/sdf/scale", Variant::INT, PROPERTY_HINT_ENUM, "100%,50%,25%");

	List<String> extensions;
	ResourceLoader::get_recognized_extensions_for_type("Environment", &extensions);
	String hint;
	for (const String &extension : extensions) {
		hint += (hint.is_empty() ? "*." : ",*.") + extension;
	}
	_define_setting("rendering/environment/defaults/default_environment", "");
	ProjectSettings::get_singleton()->set_custom_property_info("rendering/environment/defaults/default_environment", PropertyInfo(Variant::STRING, "rendering/environment/defaults/default_environment", PROPERTY_HINT_FILE, hint));
}

SceneTree::SceneTree() {
	if (!singleton) {
		singleton = this;
	}
	_register_settings();
	Math::randomize();

	root = memnew(Window);
	if (root->is_inside_tree()) {
		root->set_process_mode(Node::PROCESS_MODE_PAUSABLE);
	} else {
		root->data.process_mode = Node::PROCESS_MODE_PAUSABLE;
	}
	root->set_name("root");
	root->set_title(ProjectSettings::get_singleton()->get_setting("application/config/name"));
	root->set_as_audio_listener_3d(true);
	set_multiplayer(Ref<MultiplayerAPI>(memnew(MultiplayerAPI)));
	root->set_as_audio_listener_2d(true);
	current_scene = nullptr;
	_register_rendering_settings();

	root->set_physics_object_picking(_define_setting("physics/common/enable_object_picking", true));

	root->connect("close_requested", Callable(memnew(TreeMethodCallable(this, &SceneTree::_main_window_close, "&SceneTree::_main_window_close"))));
	root->connect("go_back_requested", Callable(memnew(TreeMethodCallable(this, &SceneTree::_main_window_go_back, "&SceneTree::_main_window_go_back"))));
	root->connect("focus_entered", Callable(memnew(TreeMethodCallable(this, &SceneTree::_main_window_focus_in, "&SceneTree::_main_window_focus_in"))));
}

void SceneTree::_remove_root() {
	root->_change_tree(nullptr);
	root->_tree_after_exit_pass();
	memdelete(root);
	root = nullptr;
}

SceneTree::~SceneTree() {
	if (root) {
		_remove_root();
	}
	if (singleton == this) {
		singleton = nullptr;
	}
}

void SceneTree::initialize() {
	ERR_FAIL_COND(!root);
	root->_change_tree(this);
	MainLoop::initialize();
}

void SceneTree::finalize() {
	free_queued_objects();
	flush_unique_group_calls();
	MainLoop::finalize();
	release_timers();
	if (root) {
		_remove_root();
	}
	free_queued_objects();
}

void SceneTree::quit(int p_exit_code) {
	if (OS::get_singleton()) {
		OS::get_singleton()->set_exit_code(p_exit_code);
	}
	quit_requested = true;
}

void SceneTree::_main_window_close() {
	if (auto_accept_quit) {
		quit_requested = true;
	}
}

void SceneTree::_main_window_go_back() {
	if (quit_on_go_back) {
		quit_requested = true;
	}
}

// Ends a touch-driven emulated mouse press when the window regains focus; the input singleton
// does not expose its touch-to-mouse state yet, so there is nothing to end.
void SceneTree::_main_window_focus_in() {
}

void SceneTree::set_pause(bool p_enabled) {
	if (p_enabled == paused) {
		return;
	}
	paused = p_enabled;
	if (root) {
		root->_pause_change_pass(p_enabled);
	}
}

void SceneTree::_notification(int p_notification) {
	switch (p_notification) {
		case NOTIFICATION_OS_MEMORY_WARNING:
		case NOTIFICATION_TRANSLATION_CHANGED:
		case NOTIFICATION_WM_ABOUT:
		case NOTIFICATION_CRASH:
		case NOTIFICATION_OS_IME_UPDATE:
		case NOTIFICATION_APPLICATION_RESUMED:
		case NOTIFICATION_APPLICATION_PAUSED:
		case NOTIFICATION_APPLICATION_FOCUS_IN:
		case NOTIFICATION_APPLICATION_FOCUS_OUT: {
			if (root) {
				root->propagate_notification(p_notification);
			}
		} break;
	}
}

// ---- Hooks of the node tree ----

void SceneTree::tree_changed() {
	emit_signal(tree_changed_name);
}

void SceneTree::node_added(Node *p_node) {
	emit_signal(node_added_name, p_node);
}

void SceneTree::node_removed(Node *p_node) {
	if (current_scene == p_node) {
		current_scene = nullptr;
	}
	emit_signal(node_removed_name, p_node);
	if (group_call_depth > 0) {
		removed_during_group_call.insert(p_node);
	}
}

void SceneTree::node_renamed(Node *p_node) {
	emit_signal(node_renamed_name, p_node);
}

// ---- Frame iteration ----

// The canvas item's and the 3D node's transform-changed notification.
static constexpr int TRANSFORM_CHANGED_NOTIFICATION = 2000;

void SceneTree::add_transform_notification(SelfList<Node> *p_entry) {
	if (!p_entry->in_list()) {
		pending_transform_notifications.add(p_entry);
	}
}

// The pass first moves every queued entry, in order, onto a list of its own: a node freed by
// another's notification takes its entry out of that list and is never reached, and a node
// queued during the pass waits in the tree's list for the next one.
void SceneTree::send_transform_notifications() {
	if (pending_transform_notifications.is_empty()) {
		return;
	}
	LocalVector<SelfList<Node> *> queued;
	for (SelfList<Node> *entry = pending_transform_notifications.first(); entry; entry = entry->next()) {
		queued.push_back(entry);
	}
	SelfList<Node>::List pass;
	for (int64_t i = int64_t(queued.size()) - 1; i >= 0; i--) {
		pending_transform_notifications.remove(queued[i]);
		pass.add(queued[i]);
	}
	while (!pass.is_empty()) {
		SelfList<Node> *entry = pass.first();
		pass.remove(entry);
		entry->self()->notification(TRANSFORM_CHANGED_NOTIFICATION);
	}
}

bool SceneTree::physics_process(double p_time) {
	frame_count++;
	send_transform_notifications();
	MainLoop::physics_process(p_time);
	physics_process_time = p_time;
	emit_signal(SNAME("physics_frame"));

	notify_group_processing(SNAME("_physics_process_internal"), Node::NOTIFICATION_INTERNAL_PHYSICS_PROCESS);
	call_group_flagsp(GROUP_CALL_DEFAULT, SNAME("_picking_viewports"), SNAME("_process_picking"), nullptr, 0);
	notify_group_processing(SNAME("_physics_process"), Node::NOTIFICATION_PHYSICS_PROCESS);
	flush_unique_group_calls();
	if (MessageQueue::get_singleton()) {
		MessageQueue::get_singleton()->flush();
	}
	advance_tweens(float(p_time), true);
	send_transform_notifications();
	free_queued_objects();
	_call_idle_callbacks();
	return quit_requested;
}

bool SceneTree::process(double p_time) {
	MainLoop::process(p_time);
	process_time = p_time;
	if (multiplayer_poll) {
		poll_multiplayers();
	}
	emit_signal(SNAME("process_frame"));
	if (MessageQueue::get_singleton()) {
		MessageQueue::get_singleton()->flush();
	}
	send_transform_notifications();

	notify_group_processing(SNAME("_process_internal"), Node::NOTIFICATION_INTERNAL_PROCESS);
	notify_group_processing(SNAME("_process"), Node::NOTIFICATION_PROCESS);
	flush_unique_group_calls();
	if (MessageQueue::get_singleton()) {
		MessageQueue::get_singleton()->flush();
	}
	send_transform_notifications();
	free_queued_objects();
	advance_timers(p_time);
	advance_tweens(float(p_time), false);
	send_transform_notifications();
	_call_idle_callbacks();
	return quit_requested;
}

void SceneTree::_call_idle_callbacks() {
	for (int i = 0; i < idle_callback_count; i++) {
		idle_callbacks[i]();
	}
}

void SceneTree::add_idle_callback(IdleCallback p_callback) {
	ERR_FAIL_COND(idle_callback_count >= MAX_IDLE_CALLBACKS);
	idle_callbacks[idle_callback_count++] = p_callback;
}

// ---- Deletion queue and scene changes ----

// The object's queued-for-deletion flag, which the object model leaves to its own classes; a
// pointer to the protected member taken through a derived class reaches it on any object.
namespace {
struct QueuedFlag : Object {
	static bool Object::*get() { return &QueuedFlag::queued_for_deletion; }
};
} // namespace

static bool Object::*_queued_flag() {
	return QueuedFlag::get();
}

// Reference-counted objects die with their last reference; deleting one here would leave its
// holders with a dangling pointer.
void SceneTree::queue_delete(Object *p_object) {
	MutexLock lock(delete_queue_mutex);
	ERR_FAIL_NULL(p_object);
	ERR_FAIL_COND_MSG(p_object->is_ref_counted(), "Can't queue a reference-counted object for deletion; drop its references instead.");
	p_object->*_queued_flag() = true;
	delete_queue.push_back(p_object->get_instance_id());
}

void SceneTree::free_queued_objects() {
	MutexLock lock(delete_queue_mutex);
	while (!delete_queue.is_empty()) {
		Object *object = ObjectDB::get_instance(delete_queue.front()->get());
		if (object) {
			memdelete(object);
		}
		delete_queue.erase(delete_queue.front());
	}
}

void SceneTree::set_current_scene(Node *p_scene) {
	ERR_FAIL_COND(p_scene && p_scene->get_parent() != root);
	current_scene = p_scene;
}

void SceneTree::_change_scene(Node *p_to) {
	if (current_scene) {
		memdelete(current_scene);
		current_scene = nullptr;
	}
	if (quit_requested) {
		if (p_to) {
			memdelete(p_to);
		}
		return;
	}
	if (p_to) {
		current_scene = p_to;
		root->add_child(p_to);
	}
}

// ---- Multiplayer ----

void SceneTree::set_multiplayer(Ref<MultiplayerAPI> p_multiplayer, const NodePath &p_root_path) {
	if (p_root_path.is_empty()) {
		ERR_FAIL_COND(!p_multiplayer.is_valid());
		if (multiplayer.is_valid()) {
			multiplayer->set_root_path(NodePath());
		}
		multiplayer = p_multiplayer;
		multiplayer->set_root_path("/" + String(root->get_name()));
		return;
	}
	if (p_multiplayer.is_valid()) {
		custom_multiplayers[p_root_path] = p_multiplayer;
		p_multiplayer->set_root_path(p_root_path);
		return;
	}
	Ref<MultiplayerAPI> *existing = custom_multiplayers.value_pointer(p_root_path);
	if (existing) {
		(*existing)->set_root_path(NodePath());
		custom_multiplayers.erase(p_root_path);
	}
}

Ref<MultiplayerAPI> SceneTree::get_multiplayer(const NodePath &p_for_path) const {
	for (const auto &E : custom_multiplayers) {
		const NodePath &branch = E.key;
		if (branch.get_name_count() > p_for_path.get_name_count()) {
			continue;
		}
		bool matches = true;
		for (int i = 0; i < branch.get_name_count() && matches; i++) {
			matches = branch.get_name(i) == p_for_path.get_name(i);
		}
		if (matches) {
			return E.value;
		}
	}
	return multiplayer;
}

static void _poll_multiplayer(Ref<MultiplayerAPI> p_api) {
	if (p_api.is_valid() && p_api->has_multiplayer_peer() && p_api->get_multiplayer_peer()->get_connection_status() != MultiplayerPeer::CONNECTION_DISCONNECTED) {
		p_api->poll();
	}
}

void SceneTree::poll_multiplayers() {
	_poll_multiplayer(multiplayer);
	for (const auto &E : custom_multiplayers) {
		_poll_multiplayer(E.value);
	}
}

// ---- Script interface ----

void SceneTree::_bind_methods() {
	ClassDB::bind_method(D_METHOD("get_root"), &SceneTree::get_root);
	ClassDB::bind_method(D_METHOD("has_group", "name"), &SceneTree::has_group);
	ClassDB::bind_method(D_METHOD("is_auto_accept_quit"), &SceneTree::is_auto_accept_quit);
	ClassDB::bind_method(D_METHOD("set_auto_accept_quit", "enabled"), &SceneTree::set_auto_accept_quit);
	ClassDB::bind_method(D_METHOD("is_quit_on_go_back"), &SceneTree::is_quit_on_go_back);
	ClassDB::bind_method(D_METHOD("set_quit_on_go_back", "enabled"), &SceneTree::set_quit_on_go_back);
	ClassDB::bind_method(D_METHOD("set_debug_collisions_hint", "enable"), &SceneTree::set_debug_collisions_hint);
	ClassDB::bind_method(D_METHOD("is_debugging_collisions_hint"), &SceneTree::is_debugging_collisions_hint);
	ClassDB::bind_method(D_METHOD("set_debug_paths_hint", "enable"), &SceneTree::set_debug_paths_hint);
	ClassDB::bind_method(D_METHOD("is_debugging_paths_hint"), &SceneTree::is_debugging_paths_hint);
	ClassDB::bind_method(D_METHOD("set_debug_navigation_hint", "enable"), &SceneTree::set_debug_navigation_hint);
	ClassDB::bind_method(D_METHOD("is_debugging_navigation_hint"), &SceneTree::is_debugging_navigation_hint);
	ClassDB::bind_method(D_METHOD("set_edited_scene_root", "scene"), &SceneTree::set_edited_scene_root);
	ClassDB::bind_method(D_METHOD("get_edited_scene_root"), &SceneTree::get_edited_scene_root);
	ClassDB::bind_method(D_METHOD("set_pause", "enable"), &SceneTree::set_pause);
	ClassDB::bind_method(D_METHOD("is_paused"), &SceneTree::is_paused);
	ClassDB::bind_method(D_METHOD("get_node_count"), &SceneTree::get_node_count);
	ClassDB::bind_method(D_METHOD("get_frame"), &SceneTree::get_frame);
	ClassDB::bind_method(D_METHOD("quit", "exit_code"), &SceneTree::quit, DEFVAL(0));
	ClassDB::bind_method(D_METHOD("queue_delete", "obj"), &SceneTree::queue_delete);

	MethodInfo call_group_flags_info("call_group_flags", PropertyInfo(Variant::INT, "flags"), PropertyInfo(Variant::STRING_NAME, "group"), PropertyInfo(Variant::STRING_NAME, "method"));
	ClassDB::bind_vararg_method(METHOD_FLAGS_DEFAULT, "call_group_flags", &SceneTree::_call_group_flags, call_group_flags_info, Vector<Variant>(), false);
	ClassDB::bind_method(D_METHOD("notify_group_flags", "call_flags", "group", "notification"), &SceneTree::notify_group_flags);
	ClassDB::bind_method(D_METHOD("set_group_flags", "call_flags", "group", "property", "value"), &SceneTree::set_group_flags);
	MethodInfo call_group_info("call_group", PropertyInfo(Variant::STRING_NAME, "group"), PropertyInfo(Variant::STRING_NAME, "method"));
	ClassDB::bind_vararg_method(METHOD_FLAGS_DEFAULT, "call_group", &SceneTree::_call_group, call_group_info, Vector<Variant>(), false);
	ClassDB::bind_method(D_METHOD("notify_group", "group", "notification"), &SceneTree::notify_group);
	ClassDB::bind_method(D_METHOD("set_group", "group", "property", "value"), &SceneTree::set_group);
	ClassDB::bind_method(D_METHOD("get_nodes_in_group", "group"), static_cast<Array (SceneTree::*)(const StringName &)>(&SceneTree::get_nodes_in_group));
	ClassDB::bind_method(D_METHOD("get_first_node_in_group", "group"), &SceneTree::get_first_node_in_group);
	ClassDB::bind_method(D_METHOD("create_timer", "time_sec", "process_always"), &SceneTree::create_timer, DEFVAL(true));
	ClassDB::bind_method(D_METHOD("create_tween"), &SceneTree::create_tween);
	ClassDB::bind_method(D_METHOD("get_processed_tweens"), &SceneTree::get_processed_tweens);
	ClassDB::bind_method(D_METHOD("set_current_scene", "child_node"), &SceneTree::set_current_scene);
	ClassDB::bind_method(D_METHOD("get_current_scene"), &SceneTree::get_current_scene);
	ClassDB::bind_method(D_METHOD("_change_scene"), &SceneTree::_change_scene);
	ClassDB::bind_method(D_METHOD("set_multiplayer", "multiplayer", "root_path"), &SceneTree::set_multiplayer, DEFVAL(NodePath()));
	ClassDB::bind_method(D_METHOD("get_multiplayer", "for_path"), &SceneTree::get_multiplayer, DEFVAL(NodePath()));
	ClassDB::bind_method(D_METHOD("set_multiplayer_poll_enabled", "enabled"), &SceneTree::set_multiplayer_poll_enabled);
	ClassDB::bind_method(D_METHOD("is_multiplayer_poll_enabled"), &SceneTree::is_multiplayer_poll_enabled);

	const StringName cls = get_class_static();
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "auto_accept_quit"), "set_auto_accept_quit", "is_auto_accept_quit");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "quit_on_go_back"), "set_quit_on_go_back", "is_quit_on_go_back");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "debug_collisions_hint"), "set_debug_collisions_hint", "is_debugging_collisions_hint");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "debug_paths_hint"), "set_debug_paths_hint", "is_debugging_paths_hint");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "debug_navigation_hint"), "set_debug_navigation_hint", "is_debugging_navigation_hint");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "paused"), "set_pause", "is_paused");
	ClassDB::add_property(cls, PropertyInfo(Variant::OBJECT, "edited_scene_root", PROPERTY_HINT_RESOURCE_TYPE, "Node", PROPERTY_USAGE_NONE), "set_edited_scene_root", "get_edited_scene_root");
	ClassDB::add_property(cls, PropertyInfo(Variant::OBJECT, "current_scene", PROPERTY_HINT_RESOURCE_TYPE, "Node", PROPERTY_USAGE_NONE), "set_current_scene", "get_current_scene");
	ClassDB::add_property(cls, PropertyInfo(Variant::OBJECT, "root", PROPERTY_HINT_RESOURCE_TYPE, "Node", PROPERTY_USAGE_NONE), "", "get_root");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "multiplayer_poll"), "set_multiplayer_poll_enabled", "is_multiplayer_poll_enabled");

	const PropertyInfo node_arg(Variant::OBJECT, "node", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT, "Node");
	ClassDB::add_signal(cls, MethodInfo("tree_changed"));
	ClassDB::add_signal(cls, MethodInfo("tree_process_mode_changed"));
	ClassDB::add_signal(cls, MethodInfo("node_added", node_arg));
	ClassDB::add_signal(cls, MethodInfo("node_removed", node_arg));
	ClassDB::add_signal(cls, MethodInfo("node_renamed", node_arg));
	ClassDB::add_signal(cls, MethodInfo("node_configuration_warning_changed", node_arg));
	ClassDB::add_signal(cls, MethodInfo("process_frame"));
	ClassDB::add_signal(cls, MethodInfo("physics_frame"));

	ClassDB::bind_integer_constant(cls, "GroupCallFlags", "GROUP_CALL_DEFAULT", GROUP_CALL_DEFAULT);
	ClassDB::bind_integer_constant(cls, "GroupCallFlags", "GROUP_CALL_REVERSE", GROUP_CALL_REVERSE);
	ClassDB::bind_integer_constant(cls, "GroupCallFlags", "GROUP_CALL_DEFERRED", GROUP_CALL_DEFERRED);
	ClassDB::bind_integer_constant(cls, "GroupCallFlags", "GROUP_CALL_UNIQUE", GROUP_CALL_UNIQUE);
}
