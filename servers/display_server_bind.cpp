// The script vocabulary of DisplayServer: its methods in registration order with their argument
// names and defaults, then its constants grouped by enumeration. Engine-only operations (window
// showing, rendering thread, buffer swaps, the registry) are deliberately absent.

#include "servers/display_server.h"

#include "core/core_bind.h"
#include "core/input/input_event.h"
#include "core/io/image.h"

VARIANT_ENUM_CAST(MouseButton)

namespace {

struct NamedConstant {
	const char *name;
	int64_t value;
};

template <size_t N>
void bind_enum(const char *p_enum, const NamedConstant (&p_constants)[N]) {
	for (const NamedConstant &constant : p_constants) {
		ClassDB::bind_integer_constant(DisplayServer::get_class_static(), p_enum, constant.name, constant.value);
	}
}

#define NAMED(m_constant) { #m_constant, DisplayServer::m_constant }

const NamedConstant features[] = {
	NAMED(FEATURE_GLOBAL_MENU), NAMED(FEATURE_SUBWINDOWS), NAMED(FEATURE_TOUCHSCREEN), NAMED(FEATURE_MOUSE),
	NAMED(FEATURE_MOUSE_WARP), NAMED(FEATURE_CLIPBOARD), NAMED(FEATURE_VIRTUAL_KEYBOARD), NAMED(FEATURE_CURSOR_SHAPE),
	NAMED(FEATURE_CUSTOM_CURSOR_SHAPE), NAMED(FEATURE_NATIVE_DIALOG), NAMED(FEATURE_IME), NAMED(FEATURE_WINDOW_TRANSPARENCY),
	NAMED(FEATURE_HIDPI), NAMED(FEATURE_ICON), NAMED(FEATURE_NATIVE_ICON), NAMED(FEATURE_ORIENTATION),
	NAMED(FEATURE_SWAP_BUFFERS), NAMED(FEATURE_CLIPBOARD_PRIMARY), NAMED(FEATURE_TEXT_TO_SPEECH),
};
static_assert(sizeof(features) / sizeof(features[0]) == DisplayServer::FEATURE_TEXT_TO_SPEECH, "every feature but the retired 17");

const NamedConstant mouse_modes[] = {
	NAMED(MOUSE_MODE_VISIBLE), NAMED(MOUSE_MODE_HIDDEN), NAMED(MOUSE_MODE_CAPTURED), NAMED(MOUSE_MODE_CONFINED),
	NAMED(MOUSE_MODE_CONFINED_HIDDEN),
};
static_assert(sizeof(mouse_modes) / sizeof(mouse_modes[0]) == DisplayServer::MOUSE_MODE_CONFINED_HIDDEN + 1, "every mouse mode");

const NamedConstant screen_orientations[] = {
	NAMED(SCREEN_LANDSCAPE), NAMED(SCREEN_PORTRAIT), NAMED(SCREEN_REVERSE_LANDSCAPE), NAMED(SCREEN_REVERSE_PORTRAIT),
	NAMED(SCREEN_SENSOR_LANDSCAPE), NAMED(SCREEN_SENSOR_PORTRAIT), NAMED(SCREEN_SENSOR),
};
static_assert(sizeof(screen_orientations) / sizeof(screen_orientations[0]) == DisplayServer::SCREEN_SENSOR + 1, "every orientation");

const NamedConstant cursor_shapes[] = {
	NAMED(CURSOR_ARROW), NAMED(CURSOR_IBEAM), NAMED(CURSOR_POINTING_HAND), NAMED(CURSOR_CROSS), NAMED(CURSOR_WAIT),
	NAMED(CURSOR_BUSY), NAMED(CURSOR_DRAG), NAMED(CURSOR_CAN_DROP), NAMED(CURSOR_FORBIDDEN), NAMED(CURSOR_VSIZE),
	NAMED(CURSOR_HSIZE), NAMED(CURSOR_BDIAGSIZE), NAMED(CURSOR_FDIAGSIZE), NAMED(CURSOR_MOVE), NAMED(CURSOR_VSPLIT),
	NAMED(CURSOR_HSPLIT), NAMED(CURSOR_HELP), NAMED(CURSOR_MAX),
};
static_assert(sizeof(cursor_shapes) / sizeof(cursor_shapes[0]) == DisplayServer::CURSOR_MAX + 1, "every shape and the bound");

const NamedConstant window_modes[] = {
	NAMED(WINDOW_MODE_WINDOWED), NAMED(WINDOW_MODE_MINIMIZED), NAMED(WINDOW_MODE_MAXIMIZED), NAMED(WINDOW_MODE_FULLSCREEN),
	NAMED(WINDOW_MODE_EXCLUSIVE_FULLSCREEN),
};
static_assert(sizeof(window_modes) / sizeof(window_modes[0]) == DisplayServer::WINDOW_MODE_EXCLUSIVE_FULLSCREEN + 1, "every window mode");

const NamedConstant window_flags[] = {
	NAMED(WINDOW_FLAG_RESIZE_DISABLED), NAMED(WINDOW_FLAG_BORDERLESS), NAMED(WINDOW_FLAG_ALWAYS_ON_TOP),
	NAMED(WINDOW_FLAG_TRANSPARENT), NAMED(WINDOW_FLAG_NO_FOCUS), NAMED(WINDOW_FLAG_POPUP), NAMED(WINDOW_FLAG_MAX),
};
static_assert(sizeof(window_flags) / sizeof(window_flags[0]) == DisplayServer::WINDOW_FLAG_MAX + 1, "every flag and the bound");

const NamedConstant window_events[] = {
	NAMED(WINDOW_EVENT_MOUSE_ENTER), NAMED(WINDOW_EVENT_MOUSE_EXIT), NAMED(WINDOW_EVENT_FOCUS_IN), NAMED(WINDOW_EVENT_FOCUS_OUT),
	NAMED(WINDOW_EVENT_CLOSE_REQUEST), NAMED(WINDOW_EVENT_GO_BACK_REQUEST), NAMED(WINDOW_EVENT_DPI_CHANGE),
};
static_assert(sizeof(window_events) / sizeof(window_events[0]) == DisplayServer::WINDOW_EVENT_DPI_CHANGE + 1, "every window event");

const NamedConstant vsync_modes[] = {
	NAMED(VSYNC_DISABLED), NAMED(VSYNC_ENABLED), NAMED(VSYNC_ADAPTIVE), NAMED(VSYNC_MAILBOX),
};
static_assert(sizeof(vsync_modes) / sizeof(vsync_modes[0]) == DisplayServer::VSYNC_MAILBOX + 1, "every V-Sync mode");

const NamedConstant handle_types[] = {
	NAMED(DISPLAY_HANDLE), NAMED(WINDOW_HANDLE), NAMED(WINDOW_VIEW),
};
static_assert(sizeof(handle_types) / sizeof(handle_types[0]) == DisplayServer::WINDOW_VIEW + 1, "every handle type");

// The bound TTS_UTTERANCE_MAX stays unregistered: it is no event a script could receive.
const NamedConstant tts_utterance_events[] = {
	NAMED(TTS_UTTERANCE_STARTED), NAMED(TTS_UTTERANCE_ENDED), NAMED(TTS_UTTERANCE_CANCELED), NAMED(TTS_UTTERANCE_BOUNDARY),
};
static_assert(sizeof(tts_utterance_events) / sizeof(tts_utterance_events[0]) == DisplayServer::TTS_UTTERANCE_MAX, "every utterance event");

#undef NAMED

void bind_global_menu_methods() {
	typedef DisplayServer DS;
	const Callable no_callback;
	const Variant no_tag;
	ClassDB::bind_method(D_METHOD("global_menu_add_item", "menu_root", "label", "callback", "tag", "accelerator", "index"), &DS::global_menu_add_item, DEFVAL(no_callback), DEFVAL(no_tag), DEFVAL(KEY_NONE), DEFVAL(-1));
	ClassDB::bind_method(D_METHOD("global_menu_add_check_item", "menu_root", "label", "callback", "tag", "accelerator", "index"), &DS::global_menu_add_check_item, DEFVAL(no_callback), DEFVAL(no_tag), DEFVAL(KEY_NONE), DEFVAL(-1));
	ClassDB::bind_method(D_METHOD("global_menu_add_icon_item", "menu_root", "icon", "label", "callback", "tag", "accelerator", "index"), &DS::global_menu_add_icon_item, DEFVAL(no_callback), DEFVAL(no_tag), DEFVAL(KEY_NONE), DEFVAL(-1));
	ClassDB::bind_method(D_METHOD("global_menu_add_icon_check_item", "menu_root", "icon", "label", "callback", "tag", "accelerator", "index"), &DS::global_menu_add_icon_check_item, DEFVAL(no_callback), DEFVAL(no_tag), DEFVAL(KEY_NONE), DEFVAL(-1));
	ClassDB::bind_method(D_METHOD("global_menu_add_radio_check_item", "menu_root", "label", "callback", "tag", "accelerator", "index"), &DS::global_menu_add_radio_check_item, DEFVAL(no_callback), DEFVAL(no_tag), DEFVAL(KEY_NONE), DEFVAL(-1));
	ClassDB::bind_method(D_METHOD("global_menu_add_icon_radio_check_item", "menu_root", "icon", "label", "callback", "tag", "accelerator", "index"), &DS::global_menu_add_icon_radio_check_item, DEFVAL(no_callback), DEFVAL(no_tag), DEFVAL(KEY_NONE), DEFVAL(-1));
	// "labe" is the registered spelling of the label argument; scripts that name it depend on it.
	ClassDB::bind_method(D_METHOD("global_menu_add_multistate_item", "menu_root", "labe", "max_states", "default_state", "callback", "tag", "accelerator", "index"), &DS::global_menu_add_multistate_item, DEFVAL(no_callback), DEFVAL(no_tag), DEFVAL(KEY_NONE), DEFVAL(-1));
	ClassDB::bind_method(D_METHOD("global_menu_add_submenu_item", "menu_root", "label", "submenu", "index"), &DS::global_menu_add_submenu_item, DEFVAL(-1));
	ClassDB::bind_method(D_METHOD("global_menu_add_separator", "menu_root", "index"), &DS::global_menu_add_separator, DEFVAL(-1));

	ClassDB::bind_method(D_METHOD("global_menu_get_item_index_from_text", "menu_root", "text"), &DS::global_menu_get_item_index_from_text);
	ClassDB::bind_method(D_METHOD("global_menu_get_item_index_from_tag", "menu_root", "tag"), &DS::global_menu_get_item_index_from_tag);
	ClassDB::bind_method(D_METHOD("global_menu_is_item_checked", "menu_root", "idx"), &DS::global_menu_is_item_checked);
	ClassDB::bind_method(D_METHOD("global_menu_is_item_checkable", "menu_root", "idx"), &DS::global_menu_is_item_checkable);
	ClassDB::bind_method(D_METHOD("global_menu_is_item_radio_checkable", "menu_root", "idx"), &DS::global_menu_is_item_radio_checkable);
	ClassDB::bind_method(D_METHOD("global_menu_get_item_callback", "menu_root", "idx"), &DS::global_menu_get_item_callback);
	ClassDB::bind_method(D_METHOD("global_menu_get_item_tag", "menu_root", "idx"), &DS::global_menu_get_item_tag);
	ClassDB::bind_method(D_METHOD("global_menu_get_item_text", "menu_root", "idx"), &DS::global_menu_get_item_text);
	ClassDB::bind_method(D_METHOD("global_menu_get_item_submenu", "menu_root", "idx"), &DS::global_menu_get_item_submenu);
	ClassDB::bind_method(D_METHOD("global_menu_get_item_accelerator", "menu_root", "idx"), &DS::global_menu_get_item_accelerator);
	ClassDB::bind_method(D_METHOD("global_menu_is_item_disabled", "menu_root", "idx"), &DS::global_menu_is_item_disabled);
	ClassDB::bind_method(D_METHOD("global_menu_get_item_tooltip", "menu_root", "idx"), &DS::global_menu_get_item_tooltip);
	ClassDB::bind_method(D_METHOD("global_menu_get_item_state", "menu_root", "idx"), &DS::global_menu_get_item_state);
	ClassDB::bind_method(D_METHOD("global_menu_get_item_max_states", "menu_root", "idx"), &DS::global_menu_get_item_max_states);
	ClassDB::bind_method(D_METHOD("global_menu_get_item_icon", "menu_root", "idx"), &DS::global_menu_get_item_icon);

	ClassDB::bind_method(D_METHOD("global_menu_set_item_checked", "menu_root", "idx", "checked"), &DS::global_menu_set_item_checked);
	ClassDB::bind_method(D_METHOD("global_menu_set_item_checkable", "menu_root", "idx", "checkable"), &DS::global_menu_set_item_checkable);
	ClassDB::bind_method(D_METHOD("global_menu_set_item_radio_checkable", "menu_root", "idx", "checkable"), &DS::global_menu_set_item_radio_checkable);
	ClassDB::bind_method(D_METHOD("global_menu_set_item_callback", "menu_root", "idx", "callback"), &DS::global_menu_set_item_callback);
	ClassDB::bind_method(D_METHOD("global_menu_set_item_tag", "menu_root", "idx", "tag"), &DS::global_menu_set_item_tag);
	ClassDB::bind_method(D_METHOD("global_menu_set_item_text", "menu_root", "idx", "text"), &DS::global_menu_set_item_text);
	ClassDB::bind_method(D_METHOD("global_menu_set_item_submenu", "menu_root", "idx", "submenu"), &DS::global_menu_set_item_submenu);
	ClassDB::bind_method(D_METHOD("global_menu_set_item_accelerator", "menu_root", "idx", "keycode"), &DS::global_menu_set_item_accelerator);
	ClassDB::bind_method(D_METHOD("global_menu_set_item_disabled", "menu_root", "idx", "disabled"), &DS::global_menu_set_item_disabled);
	ClassDB::bind_method(D_METHOD("global_menu_set_item_tooltip", "menu_root", "idx", "tooltip"), &DS::global_menu_set_item_tooltip);
	ClassDB::bind_method(D_METHOD("global_menu_set_item_state", "menu_root", "idx", "state"), &DS::global_menu_set_item_state);
	ClassDB::bind_method(D_METHOD("global_menu_set_item_max_states", "menu_root", "idx", "max_states"), &DS::global_menu_set_item_max_states);
	ClassDB::bind_method(D_METHOD("global_menu_set_item_icon", "menu_root", "idx", "icon"), &DS::global_menu_set_item_icon);

	ClassDB::bind_method(D_METHOD("global_menu_remove_item", "menu_root", "idx"), &DS::global_menu_remove_item);
	ClassDB::bind_method(D_METHOD("global_menu_clear", "menu_root"), &DS::global_menu_clear);
}

void bind_tts_mouse_clipboard_methods() {
	typedef DisplayServer DS;
	ClassDB::bind_method(D_METHOD("tts_is_speaking"), &DS::tts_is_speaking);
	ClassDB::bind_method(D_METHOD("tts_is_paused"), &DS::tts_is_paused);
	ClassDB::bind_method(D_METHOD("tts_get_voices"), &DS::tts_get_voices);
	ClassDB::bind_method(D_METHOD("tts_get_voices_for_language", "language"), &DS::tts_get_voices_for_language);
	ClassDB::bind_method(D_METHOD("tts_speak", "text", "voice", "volume", "pitch", "rate", "utterance_id", "interrupt"), &DS::tts_speak, DEFVAL(50), DEFVAL(1.0), DEFVAL(1.0), DEFVAL(0), DEFVAL(false));
	ClassDB::bind_method(D_METHOD("tts_pause"), &DS::tts_pause);
	ClassDB::bind_method(D_METHOD("tts_resume"), &DS::tts_resume);
	ClassDB::bind_method(D_METHOD("tts_stop"), &DS::tts_stop);
	ClassDB::bind_method(D_METHOD("tts_set_utterance_callback", "event", "callable"), &DS::tts_set_utterance_callback);
	ClassDB::bind_method(D_METHOD("_tts_post_utterance_event", "event", "id", "char_pos"), &DS::tts_post_utterance_event);

	ClassDB::bind_method(D_METHOD("mouse_set_mode", "mouse_mode"), &DS::mouse_set_mode);
	ClassDB::bind_method(D_METHOD("mouse_get_mode"), &DS::mouse_get_mode);
	ClassDB::bind_method(D_METHOD("warp_mouse", "position"), &DS::warp_mouse);
	ClassDB::bind_method(D_METHOD("mouse_get_position"), &DS::mouse_get_position);
	ClassDB::bind_method(D_METHOD("mouse_get_button_state"), &DS::mouse_get_button_state);

	ClassDB::bind_method(D_METHOD("clipboard_set", "clipboard"), &DS::clipboard_set);
	ClassDB::bind_method(D_METHOD("clipboard_get"), &DS::clipboard_get);
	ClassDB::bind_method(D_METHOD("clipboard_has"), &DS::clipboard_has);
	ClassDB::bind_method(D_METHOD("clipboard_set_primary", "clipboard_primary"), &DS::clipboard_set_primary);
	ClassDB::bind_method(D_METHOD("clipboard_get_primary"), &DS::clipboard_get_primary);
}

void bind_screen_methods() {
	typedef DisplayServer DS;
	const int main_screen = DS::SCREEN_OF_MAIN_WINDOW;
	ClassDB::bind_method(D_METHOD("get_display_cutouts"), &DS::get_display_cutouts);
	ClassDB::bind_method(D_METHOD("get_display_safe_area"), &DS::get_display_safe_area);
	ClassDB::bind_method(D_METHOD("get_screen_count"), &DS::get_screen_count);
	ClassDB::bind_method(D_METHOD("screen_get_position", "screen"), &DS::screen_get_position, DEFVAL(main_screen));
	ClassDB::bind_method(D_METHOD("screen_get_size", "screen"), &DS::screen_get_size, DEFVAL(main_screen));
	ClassDB::bind_method(D_METHOD("screen_get_usable_rect", "screen"), &DS::screen_get_usable_rect, DEFVAL(main_screen));
	ClassDB::bind_method(D_METHOD("screen_get_dpi", "screen"), &DS::screen_get_dpi, DEFVAL(main_screen));
	ClassDB::bind_method(D_METHOD("screen_get_scale", "screen"), &DS::screen_get_scale, DEFVAL(main_screen));
	ClassDB::bind_method(D_METHOD("screen_is_touchscreen", "screen"), &DS::screen_is_touchscreen, DEFVAL(main_screen));
	ClassDB::bind_method(D_METHOD("screen_get_max_scale"), &DS::screen_get_max_scale);
	ClassDB::bind_method(D_METHOD("screen_get_refresh_rate", "screen"), &DS::screen_get_refresh_rate, DEFVAL(main_screen));
	ClassDB::bind_method(D_METHOD("screen_set_orientation", "orientation", "screen"), &DS::screen_set_orientation, DEFVAL(main_screen));
	ClassDB::bind_method(D_METHOD("screen_get_orientation", "screen"), &DS::screen_get_orientation, DEFVAL(main_screen));
	ClassDB::bind_method(D_METHOD("screen_set_keep_on", "enable"), &DS::screen_set_keep_on);
	ClassDB::bind_method(D_METHOD("screen_is_kept_on"), &DS::screen_is_kept_on);
}

void bind_window_methods() {
	typedef DisplayServer DS;
	const int main_window = DS::MAIN_WINDOW_ID;
	ClassDB::bind_method(D_METHOD("get_window_list"), &DS::get_window_list);
	ClassDB::bind_method(D_METHOD("get_window_at_screen_position", "position"), &DS::get_window_at_screen_position);
	ClassDB::bind_method(D_METHOD("create_sub_window", "mode", "vsync_mode", "flags", "rect"), &DS::create_sub_window, DEFVAL(Rect2i()));
	ClassDB::bind_method(D_METHOD("delete_sub_window", "window_id"), &DS::delete_sub_window);
	ClassDB::bind_method(D_METHOD("window_get_native_handle", "handle_type", "window_id"), &DS::window_get_native_handle, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_get_active_popup"), &DS::window_get_active_popup);
	ClassDB::bind_method(D_METHOD("window_set_popup_safe_rect", "window", "rect"), &DS::window_set_popup_safe_rect);
	ClassDB::bind_method(D_METHOD("window_get_popup_safe_rect", "window"), &DS::window_get_popup_safe_rect);
	ClassDB::bind_method(D_METHOD("window_set_title", "title", "window_id"), &DS::window_set_title, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_set_mouse_passthrough", "region", "window_id"), &DS::window_set_mouse_passthrough, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_get_current_screen", "window_id"), &DS::window_get_current_screen, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_set_current_screen", "screen", "window_id"), &DS::window_set_current_screen, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_get_position", "window_id"), &DS::window_get_position, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_set_position", "position", "window_id"), &DS::window_set_position, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_get_size", "window_id"), &DS::window_get_size, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_set_size", "size", "window_id"), &DS::window_set_size, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_set_rect_changed_callback", "callback", "window_id"), &DS::window_set_rect_changed_callback, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_set_window_event_callback", "callback", "window_id"), &DS::window_set_window_event_callback, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_set_input_event_callback", "callback", "window_id"), &DS::window_set_input_event_callback, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_set_input_text_callback", "callback", "window_id"), &DS::window_set_input_text_callback, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_set_drop_files_callback", "callback", "window_id"), &DS::window_set_drop_files_callback, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_attach_instance_id", "instance_id", "window_id"), &DS::window_attach_instance_id, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_get_attached_instance_id", "window_id"), &DS::window_get_attached_instance_id, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_get_max_size", "window_id"), &DS::window_get_max_size, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_set_max_size", "max_size", "window_id"), &DS::window_set_max_size, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_get_min_size", "window_id"), &DS::window_get_min_size, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_set_min_size", "min_size", "window_id"), &DS::window_set_min_size, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_get_real_size", "window_id"), &DS::window_get_real_size, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_get_mode", "window_id"), &DS::window_get_mode, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_set_mode", "mode", "window_id"), &DS::window_set_mode, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_set_flag", "flag", "enabled", "window_id"), &DS::window_set_flag, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_get_flag", "flag", "window_id"), &DS::window_get_flag, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_request_attention", "window_id"), &DS::window_request_attention, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_move_to_foreground", "window_id"), &DS::window_move_to_foreground, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_can_draw", "window_id"), &DS::window_can_draw, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_set_transient", "window_id", "parent_window_id"), &DS::window_set_transient);
	ClassDB::bind_method(D_METHOD("window_set_exclusive", "window_id", "exclusive"), &DS::window_set_exclusive);
	ClassDB::bind_method(D_METHOD("window_set_ime_active", "active", "window_id"), &DS::window_set_ime_active, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_set_ime_position", "position", "window_id"), &DS::window_set_ime_position, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_set_vsync_mode", "vsync_mode", "window_id"), &DS::window_set_vsync_mode, DEFVAL(main_window));
	ClassDB::bind_method(D_METHOD("window_get_vsync_mode", "window_id"), &DS::window_get_vsync_mode, DEFVAL(main_window));
}

void bind_other_methods() {
	typedef DisplayServer DS;
	ClassDB::bind_method(D_METHOD("ime_get_selection"), &DS::ime_get_selection);
	ClassDB::bind_method(D_METHOD("ime_get_text"), &DS::ime_get_text);
	ClassDB::bind_method(D_METHOD("virtual_keyboard_show", "existing_text", "position", "multiline", "max_length", "cursor_start", "cursor_end"), &DS::virtual_keyboard_show, DEFVAL(Rect2()), DEFVAL(false), DEFVAL(-1), DEFVAL(-1), DEFVAL(-1));
	ClassDB::bind_method(D_METHOD("virtual_keyboard_hide"), &DS::virtual_keyboard_hide);
	ClassDB::bind_method(D_METHOD("virtual_keyboard_get_height"), &DS::virtual_keyboard_get_height);

	ClassDB::bind_method(D_METHOD("cursor_set_shape", "shape"), &DS::cursor_set_shape);
	ClassDB::bind_method(D_METHOD("cursor_get_shape"), &DS::cursor_get_shape);
	ClassDB::bind_method(D_METHOD("cursor_set_custom_image", "cursor", "shape", "hotspot"), &DS::cursor_set_custom_image, DEFVAL(DS::CURSOR_ARROW), DEFVAL(Vector2()));

	ClassDB::bind_method(D_METHOD("get_swap_cancel_ok"), &DS::get_swap_cancel_ok);
	ClassDB::bind_method(D_METHOD("enable_for_stealing_focus", "process_id"), &DS::enable_for_stealing_focus);
	ClassDB::bind_method(D_METHOD("dialog_show", "title", "description", "buttons", "callback"), &DS::dialog_show);
	ClassDB::bind_method(D_METHOD("dialog_input_text", "title", "description", "existing_text", "callback"), &DS::dialog_input_text);

	ClassDB::bind_method(D_METHOD("keyboard_get_layout_count"), &DS::keyboard_get_layout_count);
	ClassDB::bind_method(D_METHOD("keyboard_get_current_layout"), &DS::keyboard_get_current_layout);
	ClassDB::bind_method(D_METHOD("keyboard_set_current_layout", "index"), &DS::keyboard_set_current_layout);
	ClassDB::bind_method(D_METHOD("keyboard_get_layout_language", "index"), &DS::keyboard_get_layout_language);
	ClassDB::bind_method(D_METHOD("keyboard_get_layout_name", "index"), &DS::keyboard_get_layout_name);
	ClassDB::bind_method(D_METHOD("keyboard_get_keycode_from_physical", "keycode"), &DS::keyboard_get_keycode_from_physical);

	ClassDB::bind_method(D_METHOD("process_events"), &DS::process_events);
	ClassDB::bind_method(D_METHOD("force_process_and_drop_events"), &DS::force_process_and_drop_events);
	ClassDB::bind_method(D_METHOD("set_native_icon", "filename"), &DS::set_native_icon);
	ClassDB::bind_method(D_METHOD("set_icon", "image"), &DS::set_icon);

	ClassDB::bind_method(D_METHOD("tablet_get_driver_count"), &DS::tablet_get_driver_count);
	ClassDB::bind_method(D_METHOD("tablet_get_driver_name", "idx"), &DS::tablet_get_driver_name);
	ClassDB::bind_method(D_METHOD("tablet_get_current_driver"), &DS::tablet_get_current_driver);
	ClassDB::bind_method(D_METHOD("tablet_set_current_driver", "name"), &DS::tablet_set_current_driver);
}

} // namespace

void DisplayServer::_bind_methods() {
	ClassDB::bind_method(D_METHOD("has_feature", "feature"), &DisplayServer::has_feature);
	ClassDB::bind_method(D_METHOD("get_name"), &DisplayServer::get_name);
	bind_global_menu_methods();
	bind_tts_mouse_clipboard_methods();
	bind_screen_methods();
	bind_window_methods();
	bind_other_methods();

	bind_enum("Feature", features);
	bind_enum("MouseMode", mouse_modes);
	ClassDB::bind_integer_constant(get_class_static(), StringName(), "SCREEN_OF_MAIN_WINDOW", SCREEN_OF_MAIN_WINDOW);
	ClassDB::bind_integer_constant(get_class_static(), StringName(), "MAIN_WINDOW_ID", MAIN_WINDOW_ID);
	ClassDB::bind_integer_constant(get_class_static(), StringName(), "INVALID_WINDOW_ID", INVALID_WINDOW_ID);
	bind_enum("ScreenOrientation", screen_orientations);
	bind_enum("CursorShape", cursor_shapes);
	bind_enum("WindowMode", window_modes);
	bind_enum("WindowFlags", window_flags);
	bind_enum("WindowEvent", window_events);
	bind_enum("VSyncMode", vsync_modes);
	bind_enum("HandleType", handle_types);
	bind_enum("TTSUtteranceEvent", tts_utterance_events);
}
