#include "scene/main/window.h"

#include "scene/scene_string_names.h"

void Window::set_visible(bool p_visible) {
	if (visible == p_visible) {
		return;
	}
	visible = p_visible;
	emit_signal(SceneStringNames::get_singleton()->visibility_changed);
}

void Window::_event_callback(WindowEvent p_event) {
	switch (p_event) {
		case WINDOW_EVENT_MOUSE_ENTER: {
			emit_signal(SceneStringNames::get_singleton()->mouse_entered);
		} break;
		case WINDOW_EVENT_MOUSE_EXIT: {
			emit_signal(SceneStringNames::get_singleton()->mouse_exited);
		} break;
		case WINDOW_EVENT_FOCUS_IN: {
			focused = true;
			propagate_notification(NOTIFICATION_WM_WINDOW_FOCUS_IN);
			emit_signal(SceneStringNames::get_singleton()->focus_entered);
		} break;
		case WINDOW_EVENT_FOCUS_OUT: {
			focused = false;
			propagate_notification(NOTIFICATION_WM_WINDOW_FOCUS_OUT);
			emit_signal(SceneStringNames::get_singleton()->focus_exited);
		} break;
		case WINDOW_EVENT_CLOSE_REQUEST: {
			propagate_notification(NOTIFICATION_WM_CLOSE_REQUEST);
			emit_signal(SNAME("close_requested"));
		} break;
		case WINDOW_EVENT_GO_BACK_REQUEST: {
			emit_signal(SNAME("go_back_requested"));
		} break;
	}
}

void Window::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_title", "title"), &Window::set_title);
	ClassDB::bind_method(D_METHOD("get_title"), &Window::get_title);
	ClassDB::bind_method(D_METHOD("set_visible", "visible"), &Window::set_visible);
	ClassDB::bind_method(D_METHOD("is_visible"), &Window::is_visible);
	ClassDB::bind_method(D_METHOD("has_focus"), &Window::has_focus);

	const StringName cls = get_class_static();
	ClassDB::add_property(cls, PropertyInfo(Variant::STRING, "title"), "set_title", "get_title");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "visible"), "set_visible", "is_visible");

	ClassDB::add_signal(cls, MethodInfo("window_input", PropertyInfo(Variant::OBJECT, "event", PROPERTY_HINT_RESOURCE_TYPE, "InputEvent")));
	ClassDB::add_signal(cls, MethodInfo("mouse_entered"));
	ClassDB::add_signal(cls, MethodInfo("mouse_exited"));
	ClassDB::add_signal(cls, MethodInfo("focus_entered"));
	ClassDB::add_signal(cls, MethodInfo("focus_exited"));
	ClassDB::add_signal(cls, MethodInfo("close_requested"));
	ClassDB::add_signal(cls, MethodInfo("go_back_requested"));
	ClassDB::add_signal(cls, MethodInfo("visibility_changed"));
}
