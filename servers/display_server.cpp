#include "servers/display_server.h"

#include "core/input/input.h"
#include "core/io/image.h"
#include "core/object/message_queue.h"
#include "servers/display_server_headless.h"

DisplayServer *DisplayServer::singleton = nullptr;

DisplayServer::DisplayServerCreate DisplayServer::server_create_functions[DisplayServer::MAX_SERVERS] = {
	{ "headless", &DisplayServerHeadless::create_func, &DisplayServerHeadless::get_rendering_drivers_func },
};
int DisplayServer::server_create_count = 1;

// The base class's refusals that must return a value whose source text is not an expression of
// this code base ("Point2i()", "MouseButton::NONE"): the fixed failure line with that text.
#define FAIL_RETURNING(m_retval_text, m_retval, m_msg)                                                                   \
	if (true) {                                                                                                          \
		print_error_report_message(FUNCTION_STR, __FILE__, __LINE__, "Method/function failed. Returning: " m_retval_text, m_msg); \
		return m_retval;                                                                                                 \
	} else                                                                                                               \
		((void)0)

static const char *const GLOBAL_MENU_UNSUPPORTED = "Global menus not supported by this display server.";
static const char *const TTS_UNSUPPORTED = "TTS is not supported by this display server.";
static const char *const MOUSE_UNSUPPORTED = "Mouse is not supported by this display server.";
static const char *const CLIPBOARD_UNSUPPORTED = "Clipboard is not supported by this display server.";
static const char *const PRIMARY_CLIPBOARD_UNSUPPORTED = "Primary clipboard is not supported by this display server.";
static const char *const SUBWINDOWS_UNSUPPORTED = "Sub-windows not supported by this display server.";
static const char *const IME_UNSUPPORTED = "IME not supported by this display server.";
static const char *const VIRTUAL_KEYBOARD_UNSUPPORTED = "Virtual keyboard not supported by this display server.";
static const char *const DIALOGS_UNSUPPORTED = "Native dialogs not supported by this display server.";
static const char *const RENDERING_THREAD_UNSUPPORTED = "Rendering thread not supported by this display server.";
static const char *const VSYNC_UNSUPPORTED = "Changing the VSync mode is not supported by this display server.";

// Global menus.

void DisplayServer::global_menu_add_item(const String &p_menu_root, const String &p_label, const Callable &p_callback, const Variant &p_tag, Key p_accel, int p_index) {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
}

void DisplayServer::global_menu_add_check_item(const String &p_menu_root, const String &p_label, const Callable &p_callback, const Variant &p_tag, Key p_accel, int p_index) {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
}

void DisplayServer::global_menu_add_icon_item(const String &p_menu_root, const Ref<Resource> &p_icon, const String &p_label, const Callable &p_callback, const Variant &p_tag, Key p_accel, int p_index) {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
}

void DisplayServer::global_menu_add_icon_check_item(const String &p_menu_root, const Ref<Resource> &p_icon, const String &p_label, const Callable &p_callback, const Variant &p_tag, Key p_accel, int p_index) {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
}

void DisplayServer::global_menu_add_radio_check_item(const String &p_menu_root, const String &p_label, const Callable &p_callback, const Variant &p_tag, Key p_accel, int p_index) {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
}

void DisplayServer::global_menu_add_icon_radio_check_item(const String &p_menu_root, const Ref<Resource> &p_icon, const String &p_label, const Callable &p_callback, const Variant &p_tag, Key p_accel, int p_index) {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
}

void DisplayServer::global_menu_add_multistate_item(const String &p_menu_root, const String &p_label, int p_max_states, int p_default_state, const Callable &p_callback, const Variant &p_tag, Key p_accel, int p_index) {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
}

void DisplayServer::global_menu_add_submenu_item(const String &p_menu_root, const String &p_label, const String &p_submenu, int p_index) {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
}

void DisplayServer::global_menu_add_separator(const String &p_menu_root, int p_index) {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
}

int DisplayServer::global_menu_get_item_index_from_text(const String &p_menu_root, const String &p_text) const {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
	return -1;
}

int DisplayServer::global_menu_get_item_index_from_tag(const String &p_menu_root, const Variant &p_tag) const {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
	return -1;
}

bool DisplayServer::global_menu_is_item_checked(const String &p_menu_root, int p_idx) const {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
	return false;
}

bool DisplayServer::global_menu_is_item_checkable(const String &p_menu_root, int p_idx) const {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
	return false;
}

bool DisplayServer::global_menu_is_item_radio_checkable(const String &p_menu_root, int p_idx) const {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
	return false;
}

Callable DisplayServer::global_menu_get_item_callback(const String &p_menu_root, int p_idx) const {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
	return Callable();
}

Variant DisplayServer::global_menu_get_item_tag(const String &p_menu_root, int p_idx) const {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
	return Variant();
}

String DisplayServer::global_menu_get_item_text(const String &p_menu_root, int p_idx) const {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
	return String();
}

String DisplayServer::global_menu_get_item_submenu(const String &p_menu_root, int p_idx) const {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
	return String();
}

Key DisplayServer::global_menu_get_item_accelerator(const String &p_menu_root, int p_idx) const {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
	return KEY_NONE;
}

bool DisplayServer::global_menu_is_item_disabled(const String &p_menu_root, int p_idx) const {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
	return false;
}

String DisplayServer::global_menu_get_item_tooltip(const String &p_menu_root, int p_idx) const {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
	return String();
}

int DisplayServer::global_menu_get_item_state(const String &p_menu_root, int p_idx) const {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
	return -1;
}

int DisplayServer::global_menu_get_item_max_states(const String &p_menu_root, int p_idx) const {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
	return -1;
}

Ref<Resource> DisplayServer::global_menu_get_item_icon(const String &p_menu_root, int p_idx) const {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
	return Ref<Resource>();
}

void DisplayServer::global_menu_set_item_checked(const String &p_menu_root, int p_idx, bool p_checked) {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
}

void DisplayServer::global_menu_set_item_checkable(const String &p_menu_root, int p_idx, bool p_checkable) {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
}

void DisplayServer::global_menu_set_item_radio_checkable(const String &p_menu_root, int p_idx, bool p_checkable) {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
}

void DisplayServer::global_menu_set_item_callback(const String &p_menu_root, int p_idx, const Callable &p_callback) {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
}

void DisplayServer::global_menu_set_item_tag(const String &p_menu_root, int p_idx, const Variant &p_tag) {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
}

void DisplayServer::global_menu_set_item_text(const String &p_menu_root, int p_idx, const String &p_text) {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
}

void DisplayServer::global_menu_set_item_submenu(const String &p_menu_root, int p_idx, const String &p_submenu) {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
}

void DisplayServer::global_menu_set_item_accelerator(const String &p_menu_root, int p_idx, Key p_keycode) {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
}

void DisplayServer::global_menu_set_item_disabled(const String &p_menu_root, int p_idx, bool p_disabled) {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
}

void DisplayServer::global_menu_set_item_tooltip(const String &p_menu_root, int p_idx, const String &p_tooltip) {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
}

void DisplayServer::global_menu_set_item_state(const String &p_menu_root, int p_idx, int p_state) {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
}

void DisplayServer::global_menu_set_item_max_states(const String &p_menu_root, int p_idx, int p_max_states) {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
}

void DisplayServer::global_menu_set_item_icon(const String &p_menu_root, int p_idx, const Ref<Resource> &p_icon) {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
}

int DisplayServer::global_menu_get_item_count(const String &p_menu_root) const {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
	return 0;
}

void DisplayServer::global_menu_remove_item(const String &p_menu_root, int p_idx) {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
}

void DisplayServer::global_menu_clear(const String &p_menu_root) {
	WARN_PRINT(GLOBAL_MENU_UNSUPPORTED);
}

// Text to speech.

bool DisplayServer::tts_is_speaking() const {
	WARN_PRINT(TTS_UNSUPPORTED);
	return false;
}

bool DisplayServer::tts_is_paused() const {
	WARN_PRINT(TTS_UNSUPPORTED);
	return false;
}

Array DisplayServer::tts_get_voices() const {
	WARN_PRINT(TTS_UNSUPPORTED);
	return Array();
}

PackedStringArray DisplayServer::tts_get_voices_for_language(const String &p_language) const {
	PackedStringArray ids;
	Array voices = tts_get_voices();
	for (int i = 0; i < voices.size(); i++) {
		// Anything but a dictionary reads as an empty one, which lacks both keys.
		const Variant &element = voices[i];
		if (element.get_type() != Variant::DICTIONARY) {
			continue;
		}
		Dictionary voice = element;
		if (voice.has("id") && voice.has("language") && String(voice["language"]).begins_with(p_language)) {
			ids.push_back(String(voice["id"]));
		}
	}
	return ids;
}

void DisplayServer::tts_speak(const String &p_text, const String &p_voice, int p_volume, float p_pitch, float p_rate, int p_utterance_id, bool p_interrupt) {
	WARN_PRINT(TTS_UNSUPPORTED);
}

void DisplayServer::tts_pause() {
	WARN_PRINT(TTS_UNSUPPORTED);
}

void DisplayServer::tts_resume() {
	WARN_PRINT(TTS_UNSUPPORTED);
}

void DisplayServer::tts_stop() {
	WARN_PRINT(TTS_UNSUPPORTED);
}

void DisplayServer::tts_set_utterance_callback(TTSUtteranceEvent p_event, const Callable &p_callable) {
	ERR_FAIL_INDEX(p_event, DisplayServer::TTS_UTTERANCE_MAX);
	utterance_callbacks[p_event] = p_callable;
}

void DisplayServer::tts_post_utterance_event(TTSUtteranceEvent p_event, int p_id, int p_pos) {
	ERR_FAIL_INDEX(p_event, DisplayServer::TTS_UTTERANCE_MAX);
	const Callable &callback = utterance_callbacks[p_event];
	if (!callback.is_valid()) {
		return;
	}
	Variant id = p_id;
	Variant pos = p_pos;
	if (p_event == TTS_UTTERANCE_BOUNDARY) {
		const Variant *args[2] = { &pos, &id };
		MessageQueue::get_singleton()->push_callablep(callback, args, 2);
	} else {
		const Variant *args[1] = { &id };
		MessageQueue::get_singleton()->push_callablep(callback, args, 1);
	}
}

// Mouse.

void DisplayServer::mouse_set_mode(MouseMode p_mode) {
	WARN_PRINT(MOUSE_UNSUPPORTED);
}

DisplayServer::MouseMode DisplayServer::mouse_get_mode() const {
	return MOUSE_MODE_VISIBLE;
}

void DisplayServer::warp_mouse(const Vector2i &p_position) {
	WARN_PRINT("Mouse warping is not supported by this display server.");
}

Vector2i DisplayServer::mouse_get_position() const {
	FAIL_RETURNING("Point2i()", Vector2i(), MOUSE_UNSUPPORTED);
}

MouseButton DisplayServer::mouse_get_button_state() const {
	FAIL_RETURNING("MouseButton::NONE", MOUSE_BUTTON_NONE, MOUSE_UNSUPPORTED);
}

// Clipboard.

void DisplayServer::clipboard_set(const String &p_text) {
	WARN_PRINT(CLIPBOARD_UNSUPPORTED);
}

String DisplayServer::clipboard_get() const {
	ERR_FAIL_V_MSG(String(), CLIPBOARD_UNSUPPORTED);
}

bool DisplayServer::clipboard_has() const {
	return !clipboard_get().is_empty();
}

void DisplayServer::clipboard_set_primary(const String &p_text) {
	WARN_PRINT(PRIMARY_CLIPBOARD_UNSUPPORTED);
}

String DisplayServer::clipboard_get_primary() const {
	ERR_FAIL_V_MSG(String(), PRIMARY_CLIPBOARD_UNSUPPORTED);
}

// Screens.

Array DisplayServer::get_display_cutouts() const {
	return Array();
}

Rect2i DisplayServer::get_display_safe_area() const {
	return screen_get_usable_rect(SCREEN_OF_MAIN_WINDOW);
}

float DisplayServer::screen_get_scale(int p_screen) const {
	return 1.0f;
}

float DisplayServer::screen_get_max_scale() const {
	float scale = 1.0f;
	int screen_count = get_screen_count();
	for (int i = 0; i < screen_count; i++) {
		scale = MAX(scale, screen_get_scale(i));
	}
	return scale;
}

bool DisplayServer::screen_is_touchscreen(int p_screen) const {
	return Input::get_singleton() && Input::get_singleton()->is_emulating_touch_from_mouse();
}

void DisplayServer::screen_set_orientation(ScreenOrientation p_orientation, int p_screen) {
	WARN_PRINT("Orientation not supported by this display server.");
}

DisplayServer::ScreenOrientation DisplayServer::screen_get_orientation(int p_screen) const {
	return SCREEN_LANDSCAPE;
}

void DisplayServer::screen_set_keep_on(bool p_enable) {
	WARN_PRINT("Keeping screen on not supported by this display server.");
}

bool DisplayServer::screen_is_kept_on() const {
	return false;
}

// Windows.

DisplayServer::WindowID DisplayServer::create_sub_window(WindowMode p_mode, VSyncMode p_vsync_mode, uint32_t p_flags, const Rect2i &p_rect) {
	ERR_FAIL_V_MSG(INVALID_WINDOW_ID, SUBWINDOWS_UNSUPPORTED);
}

void DisplayServer::show_window(WindowID p_id) {
	ERR_FAIL_MSG(SUBWINDOWS_UNSUPPORTED);
}

void DisplayServer::delete_sub_window(WindowID p_id) {
	ERR_FAIL_MSG(SUBWINDOWS_UNSUPPORTED);
}

DisplayServer::WindowID DisplayServer::window_get_active_popup() const {
	return INVALID_WINDOW_ID;
}

void DisplayServer::window_set_popup_safe_rect(WindowID p_window, const Rect2i &p_rect) {
}

Rect2i DisplayServer::window_get_popup_safe_rect(WindowID p_window) const {
	return Rect2i();
}

int64_t DisplayServer::window_get_native_handle(HandleType p_handle_type, WindowID p_window) const {
	WARN_PRINT("Native handle not supported by this display server.");
	return 0;
}

void DisplayServer::window_set_mouse_passthrough(const PackedVector2Array &p_region, WindowID p_window) {
	ERR_FAIL_MSG("Mouse passthrough not supported by this display server.");
}

void DisplayServer::window_set_exclusive(WindowID p_window, bool p_exclusive) {
}

void DisplayServer::window_set_vsync_mode(VSyncMode p_vsync_mode, WindowID p_window) {
	WARN_PRINT(VSYNC_UNSUPPORTED);
}

DisplayServer::VSyncMode DisplayServer::window_get_vsync_mode(WindowID p_window) const {
	WARN_PRINT(VSYNC_UNSUPPORTED);
	return VSYNC_ENABLED;
}

void DisplayServer::window_set_ime_active(const bool p_active, WindowID p_window) {
	WARN_PRINT(IME_UNSUPPORTED);
}

void DisplayServer::window_set_ime_position(const Vector2i &p_pos, WindowID p_window) {
	WARN_PRINT(IME_UNSUPPORTED);
}

void DisplayServer::window_make_gl_current(WindowID p_window_id) {
}

// Input method and virtual keyboard.

Vector2i DisplayServer::ime_get_selection() const {
	FAIL_RETURNING("Point2i()", Vector2i(), "IME or NOTIFICATION_WM_IME_UPDATE not supported by this display server");
}

String DisplayServer::ime_get_text() const {
	ERR_FAIL_V_MSG(String(), "IME or NOTIFICATION_WM_IME_UPDATEnot supported by this display server.");
}

void DisplayServer::virtual_keyboard_show(const String &p_existing_text, const Rect2 &p_screen_rect, bool p_multiline, int p_max_length, int p_cursor_start, int p_cursor_end) {
	WARN_PRINT(VIRTUAL_KEYBOARD_UNSUPPORTED);
}

void DisplayServer::virtual_keyboard_hide() {
	WARN_PRINT(VIRTUAL_KEYBOARD_UNSUPPORTED);
}

int DisplayServer::virtual_keyboard_get_height() const {
	ERR_FAIL_V_MSG(0, VIRTUAL_KEYBOARD_UNSUPPORTED);
}

// Cursor.

void DisplayServer::cursor_set_shape(CursorShape p_shape) {
	WARN_PRINT("Cursor shape not supported by this display server.");
}

DisplayServer::CursorShape DisplayServer::cursor_get_shape() const {
	return CURSOR_ARROW;
}

void DisplayServer::cursor_set_custom_image(const Ref<Resource> &p_cursor, CursorShape p_shape, const Vector2 &p_hotspot) {
	WARN_PRINT("Custom cursor shape not supported by this display server.");
}

// Miscellaneous and dialogs.

bool DisplayServer::get_swap_cancel_ok() {
	return false;
}

void DisplayServer::enable_for_stealing_focus(int64_t p_pid) {
}

Error DisplayServer::dialog_show(const String &p_title, const String &p_description, const Vector<String> &p_buttons, const Callable &p_callback) {
	WARN_PRINT(DIALOGS_UNSUPPORTED);
	return ERR_UNAVAILABLE;
}

Error DisplayServer::dialog_input_text(const String &p_title, const String &p_description, const String &p_partial, const Callable &p_callback) {
	WARN_PRINT(DIALOGS_UNSUPPORTED);
	return ERR_UNAVAILABLE;
}

// Keyboard layouts.

int DisplayServer::keyboard_get_layout_count() const {
	return 0;
}

int DisplayServer::keyboard_get_current_layout() const {
	return -1;
}

void DisplayServer::keyboard_set_current_layout(int p_index) {
}

String DisplayServer::keyboard_get_layout_language(int p_index) const {
	return String();
}

String DisplayServer::keyboard_get_layout_name(int p_index) const {
	return "Not supported";
}

Key DisplayServer::keyboard_get_keycode_from_physical(Key p_keycode) const {
	ERR_FAIL_V_MSG(p_keycode, "Not supported by this display server.");
}

// Tablet drivers.

int DisplayServer::tablet_get_driver_count() const {
	return 1;
}

String DisplayServer::tablet_get_driver_name(int p_driver) const {
	return "default";
}

String DisplayServer::tablet_get_current_driver() const {
	return "default";
}

void DisplayServer::tablet_set_current_driver(const String &p_driver) {
}

// Events, rendering thread and icons.

void DisplayServer::force_process_and_drop_events() {
}

void DisplayServer::release_rendering_thread() {
	WARN_PRINT(RENDERING_THREAD_UNSUPPORTED);
}

void DisplayServer::make_rendering_thread() {
	WARN_PRINT(RENDERING_THREAD_UNSUPPORTED);
}

void DisplayServer::swap_buffers() {
	WARN_PRINT("Swap buffers not supported by this display server.");
}

void DisplayServer::set_native_icon(const String &p_filename) {
	WARN_PRINT("Native icon not supported by this display server.");
}

void DisplayServer::set_icon(const Ref<Image> &p_icon) {
	WARN_PRINT("Icon not supported by this display server.");
}

void DisplayServer::set_application_context(int p_context) {
}

// Registry.

void DisplayServer::register_create_function(const char *p_name, CreateFunction p_function, GetRenderingDriversFunction p_get_drivers) {
	ERR_FAIL_COND(server_create_count == MAX_SERVERS);
	// The last entry moves up one place so that it stays last.
	server_create_functions[server_create_count] = server_create_functions[server_create_count - 1];
	server_create_functions[server_create_count - 1] = { p_name, p_function, p_get_drivers };
	server_create_count++;
}

const char *DisplayServer::get_create_function_name(int p_index) {
	ERR_FAIL_INDEX_V(p_index, server_create_count, nullptr);
	return server_create_functions[p_index].name;
}

Vector<String> DisplayServer::get_create_function_rendering_drivers(int p_index) {
	ERR_FAIL_INDEX_V(p_index, server_create_count, Vector<String>());
	return server_create_functions[p_index].get_rendering_drivers_function();
}

DisplayServer *DisplayServer::create(int p_index, const String &p_rendering_driver, WindowMode p_mode, VSyncMode p_vsync_mode, uint32_t p_flags, const Vector2i &p_resolution, Error &r_error) {
	ERR_FAIL_INDEX_V(p_index, server_create_count, nullptr);
	return server_create_functions[p_index].create_function(p_rendering_driver, p_mode, p_vsync_mode, p_flags, p_resolution, r_error);
}

// Input hooks. They outlive the server (the input singleton goes later in clean-up), so each
// asks for the active server and answers the input singleton's own defaults without one.

static void _input_set_mouse_mode(Input::MouseMode p_mode) {
	if (DisplayServer *ds = DisplayServer::get_singleton()) {
		ds->mouse_set_mode(DisplayServer::MouseMode(p_mode));
	}
}

static Input::MouseMode _input_get_mouse_mode() {
	DisplayServer *ds = DisplayServer::get_singleton();
	return ds ? Input::MouseMode(ds->mouse_get_mode()) : Input::MOUSE_MODE_VISIBLE;
}

static void _input_warp(const Vector2 &p_position) {
	if (DisplayServer *ds = DisplayServer::get_singleton()) {
		ds->warp_mouse(Vector2i(p_position)); // Truncates toward zero; NaN gives 0.
	}
}

static Input::CursorShape _input_get_current_cursor_shape() {
	DisplayServer *ds = DisplayServer::get_singleton();
	return ds ? Input::CursorShape(ds->cursor_get_shape()) : Input::CURSOR_ARROW;
}

static void _input_set_custom_mouse_cursor(const Ref<Resource> &p_cursor, Input::CursorShape p_shape, const Vector2 &p_hotspot) {
	if (DisplayServer *ds = DisplayServer::get_singleton()) {
		ds->cursor_set_custom_image(p_cursor, DisplayServer::CursorShape(p_shape), p_hotspot);
	}
}

DisplayServer::DisplayServer() {
	singleton = this;
	Input::set_mouse_mode_hook = _input_set_mouse_mode;
	Input::get_mouse_mode_hook = _input_get_mouse_mode;
	Input::warp_mouse_hook = _input_warp;
	Input::get_current_cursor_shape_hook = _input_get_current_cursor_shape;
	Input::set_custom_mouse_cursor_hook = _input_set_custom_mouse_cursor;
}

DisplayServer::~DisplayServer() {
	singleton = nullptr;
}
