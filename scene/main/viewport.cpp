#include "scene/main/viewport.h"

#include "scene/main/window.h"

Viewport::Viewport() {
	const String id = String::num_uint64(uint64_t(get_instance_id()));
	input_group = "_vp_input" + id;
	gui_input_group = "_vp_gui_input" + id;
	shortcut_input_group = "_vp_shortcut_input" + id;
	unhandled_input_group = "_vp_unhandled_input" + id;
	unhandled_key_input_group = "_vp_unhandled_key_input" + id;
}

void Viewport::_notification(int p_notification) {
	switch (p_notification) {
		case NOTIFICATION_ENTER_TREE: {
			add_to_group(SNAME("_viewports"));
		} break;
		case NOTIFICATION_EXIT_TREE: {
			remove_from_group(SNAME("_viewports"));
		} break;
	}
}

// ---- Input entry ----

Viewport *Viewport::_nearest_window() const {
	Viewport *found = const_cast<Viewport *>(this);
	while (!Object::cast_to<Window>(found) && found->get_parent() && found->get_parent()->get_viewport()) {
		found = found->get_parent()->get_viewport();
	}
	return found;
}

bool Viewport::is_input_handled() const {
	if (handle_input_locally) {
		return input_handled;
	}
	ERR_FAIL_COND_V(!is_inside_tree(), false);
	const Viewport *window = _nearest_window();
	return window == this ? input_handled : window->is_input_handled();
}

void Viewport::set_input_as_handled() {
	if (handle_input_locally) {
		input_handled = true;
		return;
	}
	ERR_FAIL_COND(!is_inside_tree());
	Viewport *window = _nearest_window();
	if (window == this) {
		input_handled = true;
	} else {
		window->set_input_as_handled();
	}
}

// Events are offered in canvas coordinates; while the viewport has no canvas transform of its
// own, those are its pixels, and the copy keeps the caller's event untouched.
static Ref<InputEvent> _localize(const Ref<InputEvent> &p_event, bool p_local_coords) {
	if (p_local_coords || p_event.is_null()) {
		return p_event;
	}
	return p_event->xformed_by(Transform2D());
}

void Viewport::push_input(const Ref<InputEvent> &p_event, bool p_local_coords) {
	ERR_FAIL_COND(!is_inside_tree());
	if (gui_disable_input) {
		return;
	}
	input_handled = false;
	// A null event reaches no node.
	ERR_FAIL_COND(p_event.is_null());
	const Ref<InputEvent> event = _localize(p_event, p_local_coords);
	if (!_accepts_input_events()) {
		return;
	}
	if (!is_input_handled()) {
		get_tree()->propagate_input_to_group(input_group, SceneTree::INPUT_CALL_INPUT, event, this);
	}
	input_event_count++;
}

void Viewport::push_unhandled_input(const Ref<InputEvent> &p_event, bool p_local_coords) {
	ERR_FAIL_COND(p_event.is_null());
	ERR_FAIL_COND(!is_inside_tree());
	input_handled = false;
	if (gui_disable_input || !_accepts_input_events()) {
		return;
	}
	const Ref<InputEvent> event = _localize(p_event, p_local_coords);
	SceneTree *tree = get_tree();
	const bool is_key = Object::cast_to<InputEventKey>(event.ptr()) != nullptr;
	if (is_key || Object::cast_to<InputEventShortcut>(event.ptr())) {
		tree->propagate_input_to_group(shortcut_input_group, SceneTree::INPUT_CALL_SHORTCUT_INPUT, event, this);
	}
	if (!is_input_handled()) {
		tree->propagate_input_to_group(unhandled_input_group, SceneTree::INPUT_CALL_UNHANDLED_INPUT, event, this);
	}
	if (!is_input_handled() && is_key) {
		tree->propagate_input_to_group(unhandled_key_input_group, SceneTree::INPUT_CALL_UNHANDLED_KEY_INPUT, event, this);
	}
}

void Viewport::_bind_methods() {
	ClassDB::bind_method(D_METHOD("push_input", "event", "in_local_coords"), &Viewport::push_input, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("push_unhandled_input", "event", "in_local_coords"), &Viewport::push_unhandled_input, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("set_input_as_handled"), &Viewport::set_input_as_handled);
	ClassDB::bind_method(D_METHOD("is_input_handled"), &Viewport::is_input_handled);
	ClassDB::bind_method(D_METHOD("set_handle_input_locally", "enable"), &Viewport::set_handle_input_locally);
	ClassDB::bind_method(D_METHOD("is_handling_input_locally"), &Viewport::is_handling_input_locally);
	ClassDB::bind_method(D_METHOD("set_disable_input", "disable"), &Viewport::set_disable_input);
	ClassDB::bind_method(D_METHOD("is_input_disabled"), &Viewport::is_input_disabled);
	ClassDB::bind_method(D_METHOD("set_physics_object_picking", "enable"), &Viewport::set_physics_object_picking);
	ClassDB::bind_method(D_METHOD("get_physics_object_picking"), &Viewport::get_physics_object_picking);
	ClassDB::bind_method(D_METHOD("set_as_audio_listener_2d", "enable"), &Viewport::set_as_audio_listener_2d);
	ClassDB::bind_method(D_METHOD("is_audio_listener_2d"), &Viewport::is_audio_listener_2d);
	ClassDB::bind_method(D_METHOD("set_as_audio_listener_3d", "enable"), &Viewport::set_as_audio_listener_3d);
	ClassDB::bind_method(D_METHOD("is_audio_listener_3d"), &Viewport::is_audio_listener_3d);

	const StringName cls = get_class_static();
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "handle_input_locally"), "set_handle_input_locally", "is_handling_input_locally");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "gui_disable_input"), "set_disable_input", "is_input_disabled");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "physics_object_picking"), "set_physics_object_picking", "get_physics_object_picking");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "audio_listener_enable_2d"), "set_as_audio_listener_2d", "is_audio_listener_2d");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "audio_listener_enable_3d"), "set_as_audio_listener_3d", "is_audio_listener_3d");
}
