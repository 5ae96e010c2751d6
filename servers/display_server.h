#pragma once

// The window-system boundary: windows and their callbacks, screens, mouse and cursor, clipboard,
// input methods, native dialogs, global menus, keyboard layouts, tablet drivers, text to speech
// and the per-frame event pump. One implementation is active at a time (the singleton); the
// implementations are chosen by name from a registry of create functions that starts with
// "headless" and keeps it last.
//
// Operations an implementation does not support warn, or report an error when they must return
// something, under their own name, and answer a harmless default. Callers of optional facilities
// ask has_feature first.

#include "core/io/resource.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/object/class_db.h"
#include "core/os/keyboard.h"
#include "core/variant/callable.h"

class Image;
enum MouseButton : int32_t;

class DisplayServer : public Object {
	QZCLASS(DisplayServer, Object);

	static DisplayServer *singleton;

public:
	typedef int32_t WindowID;

	enum : WindowID {
		MAIN_WINDOW_ID = 0,
		INVALID_WINDOW_ID = -1,
	};
	enum {
		SCREEN_OF_MAIN_WINDOW = -1,
	};

	// Every enumeration has a fixed type: a script may pass any integer, and the checks must see
	// it before it is anything but a valid value of the type.
	enum Feature : int {
		FEATURE_GLOBAL_MENU,
		FEATURE_SUBWINDOWS,
		FEATURE_TOUCHSCREEN,
		FEATURE_MOUSE,
		FEATURE_MOUSE_WARP,
		FEATURE_CLIPBOARD,
		FEATURE_VIRTUAL_KEYBOARD,
		FEATURE_CURSOR_SHAPE,
		FEATURE_CUSTOM_CURSOR_SHAPE,
		FEATURE_NATIVE_DIALOG,
		FEATURE_IME,
		FEATURE_WINDOW_TRANSPARENCY,
		FEATURE_HIDPI,
		FEATURE_ICON,
		FEATURE_NATIVE_ICON,
		FEATURE_ORIENTATION,
		FEATURE_SWAP_BUFFERS,
		// 17 is a retired feature; the values after it keep their numbers.
		FEATURE_CLIPBOARD_PRIMARY = 18,
		FEATURE_TEXT_TO_SPEECH,
	};

	enum MouseMode : int {
		MOUSE_MODE_VISIBLE,
		MOUSE_MODE_HIDDEN,
		MOUSE_MODE_CAPTURED,
		MOUSE_MODE_CONFINED,
		MOUSE_MODE_CONFINED_HIDDEN,
	};

	enum ScreenOrientation : int {
		SCREEN_LANDSCAPE,
		SCREEN_PORTRAIT,
		SCREEN_REVERSE_LANDSCAPE,
		SCREEN_REVERSE_PORTRAIT,
		SCREEN_SENSOR_LANDSCAPE,
		SCREEN_SENSOR_PORTRAIT,
		SCREEN_SENSOR,
	};

	enum CursorShape : int {
		CURSOR_ARROW,
		CURSOR_IBEAM,
		CURSOR_POINTING_HAND,
		CURSOR_CROSS,
		CURSOR_WAIT,
		CURSOR_BUSY,
		CURSOR_DRAG,
		CURSOR_CAN_DROP,
		CURSOR_FORBIDDEN,
		CURSOR_VSIZE,
		CURSOR_HSIZE,
		CURSOR_BDIAGSIZE,
		CURSOR_FDIAGSIZE,
		CURSOR_MOVE,
		CURSOR_VSPLIT,
		CURSOR_HSPLIT,
		CURSOR_HELP,
		CURSOR_MAX,
	};

	enum WindowMode : int {
		WINDOW_MODE_WINDOWED,
		WINDOW_MODE_MINIMIZED,
		WINDOW_MODE_MAXIMIZED,
		WINDOW_MODE_FULLSCREEN,
		WINDOW_MODE_EXCLUSIVE_FULLSCREEN,
	};

	// Flag n travels as bit n of the 32-bit flag sets given to create functions and sub-windows.
	enum WindowFlags : int {
		WINDOW_FLAG_RESIZE_DISABLED,
		WINDOW_FLAG_BORDERLESS,
		WINDOW_FLAG_ALWAYS_ON_TOP,
		WINDOW_FLAG_TRANSPARENT,
		WINDOW_FLAG_NO_FOCUS,
		WINDOW_FLAG_POPUP,
		WINDOW_FLAG_MAX,
	};

	enum WindowEvent : int {
		WINDOW_EVENT_MOUSE_ENTER,
		WINDOW_EVENT_MOUSE_EXIT,
		WINDOW_EVENT_FOCUS_IN,
		WINDOW_EVENT_FOCUS_OUT,
		WINDOW_EVENT_CLOSE_REQUEST,
		WINDOW_EVENT_GO_BACK_REQUEST,
		WINDOW_EVENT_DPI_CHANGE,
	};

	enum VSyncMode : int {
		VSYNC_DISABLED,
		VSYNC_ENABLED,
		VSYNC_ADAPTIVE,
		VSYNC_MAILBOX,
	};

	enum HandleType : int {
		DISPLAY_HANDLE,
		WINDOW_HANDLE,
		WINDOW_VIEW,
	};

	enum TTSUtteranceEvent : int {
		TTS_UTTERANCE_STARTED,
		TTS_UTTERANCE_ENDED,
		TTS_UTTERANCE_CANCELED,
		TTS_UTTERANCE_BOUNDARY,
		TTS_UTTERANCE_MAX,
	};

	// The registry of implementations. A create function returns a new server owned by the
	// caller, or null, and says why through r_error.
	typedef DisplayServer *(*CreateFunction)(const String &p_rendering_driver, WindowMode p_mode, VSyncMode p_vsync_mode, uint32_t p_flags, const Vector2i &p_resolution, Error &r_error);
	typedef Vector<String> (*GetRenderingDriversFunction)();

	struct DisplayServerCreate {
		const char *name = nullptr; // Static text; the registry does not copy it.
		CreateFunction create_function = nullptr;
		GetRenderingDriversFunction get_rendering_drivers_function = nullptr;
	};

	static constexpr int MAX_SERVERS = 64;
	// Read directly; written only by register_create_function.
	static DisplayServerCreate server_create_functions[MAX_SERVERS];
	static int server_create_count;

private:
	Callable utterance_callbacks[TTS_UTTERANCE_MAX];

protected:
	const float refresh_rate_fallback = -1.0f;

	static void _bind_methods();

public:
	_FORCE_INLINE_ static DisplayServer *get_singleton() { return singleton; }

	// Features and identity.
	virtual bool has_feature(Feature p_feature) const = 0;
	virtual String get_name() const = 0;

	// Global menus: every default warns and answers nothing.
	virtual void global_menu_add_item(const String &p_menu_root, const String &p_label, const Callable &p_callback = Callable(), const Variant &p_tag = Variant(), Key p_accel = KEY_NONE, int p_index = -1);
	virtual void global_menu_add_check_item(const String &p_menu_root, const String &p_label, const Callable &p_callback = Callable(), const Variant &p_tag = Variant(), Key p_accel = KEY_NONE, int p_index = -1);
	// Icons are textures; this layer sees them as resources (textures belong to the scene layer).
	virtual void global_menu_add_icon_item(const String &p_menu_root, const Ref<Resource> &p_icon, const String &p_label, const Callable &p_callback = Callable(), const Variant &p_tag = Variant(), Key p_accel = KEY_NONE, int p_index = -1);
	virtual void global_menu_add_icon_check_item(const String &p_menu_root, const Ref<Resource> &p_icon, const String &p_label, const Callable &p_callback = Callable(), const Variant &p_tag = Variant(), Key p_accel = KEY_NONE, int p_index = -1);
	virtual void global_menu_add_radio_check_item(const String &p_menu_root, const String &p_label, const Callable &p_callback = Callable(), const Variant &p_tag = Variant(), Key p_accel = KEY_NONE, int p_index = -1);
	virtual void global_menu_add_icon_radio_check_item(const String &p_menu_root, const Ref<Resource> &p_icon, const String &p_label, const Callable &p_callback = Callable(), const Variant &p_tag = Variant(), Key p_accel = KEY_NONE, int p_index = -1);
	virtual void global_menu_add_multistate_item(const String &p_menu_root, const String &p_label, int p_max_states, int p_default_state, const Callable &p_callback = Callable(), const Variant &p_tag = Variant(), Key p_accel = KEY_NONE, int p_index = -1);
	virtual void global_menu_add_submenu_item(const String &p_menu_root, const String &p_label, const String &p_submenu, int p_index = -1);
	virtual void global_menu_add_separator(const String &p_menu_root, int p_index = -1);

	virtual int global_menu_get_item_index_from_text(const String &p_menu_root, const String &p_text) const;
	virtual int global_menu_get_item_index_from_tag(const String &p_menu_root, const Variant &p_tag) const;
	virtual bool global_menu_is_item_checked(const String &p_menu_root, int p_idx) const;
	virtual bool global_menu_is_item_checkable(const String &p_menu_root, int p_idx) const;
	virtual bool global_menu_is_item_radio_checkable(const String &p_menu_root, int p_idx) const;
	virtual Callable global_menu_get_item_callback(const String &p_menu_root, int p_idx) const;
	virtual Variant global_menu_get_item_tag(const String &p_menu_root, int p_idx) const;
	virtual String global_menu_get_item_text(const String &p_menu_root, int p_idx) const;
	virtual String global_menu_get_item_submenu(const String &p_menu_root, int p_idx) const;
	virtual Key global_menu_get_item_accelerator(const String &p_menu_root, int p_idx) const;
	virtual bool global_menu_is_item_disabled(const String &p_menu_root, int p_idx) const;
	virtual String global_menu_get_item_tooltip(const String &p_menu_root, int p_idx) const;
	virtual int global_menu_get_item_state(const String &p_menu_root, int p_idx) const;
	virtual int global_menu_get_item_max_states(const String &p_menu_root, int p_idx) const;
	virtual Ref<Resource> global_menu_get_item_icon(const String &p_menu_root, int p_idx) const;

	virtual void global_menu_set_item_checked(const String &p_menu_root, int p_idx, bool p_checked);
	virtual void global_menu_set_item_checkable(const String &p_menu_root, int p_idx, bool p_checkable);
	virtual void global_menu_set_item_radio_checkable(const String &p_menu_root, int p_idx, bool p_checkable);
	virtual void global_menu_set_item_callback(const String &p_menu_root, int p_idx, const Callable &p_callback);
	virtual void global_menu_set_item_tag(const String &p_menu_root, int p_idx, const Variant &p_tag);
	virtual void global_menu_set_item_text(const String &p_menu_root, int p_idx, const String &p_text);
	virtual void global_menu_set_item_submenu(const String &p_menu_root, int p_idx, const String &p_submenu);
	virtual void global_menu_set_item_accelerator(const String &p_menu_root, int p_idx, Key p_keycode);
	virtual void global_menu_set_item_disabled(const String &p_menu_root, int p_idx, bool p_disabled);
	virtual void global_menu_set_item_tooltip(const String &p_menu_root, int p_idx, const String &p_tooltip);
	virtual void global_menu_set_item_state(const String &p_menu_root, int p_idx, int p_state);
	virtual void global_menu_set_item_max_states(const String &p_menu_root, int p_idx, int p_max_states);
	virtual void global_menu_set_item_icon(const String &p_menu_root, int p_idx, const Ref<Resource> &p_icon);

	virtual int global_menu_get_item_count(const String &p_menu_root) const;
	virtual void global_menu_remove_item(const String &p_menu_root, int p_idx);
	virtual void global_menu_clear(const String &p_menu_root);

	// Text to speech.
	virtual bool tts_is_speaking() const;
	virtual bool tts_is_paused() const;
	virtual Array tts_get_voices() const;
	// Ids of the voices whose language begins with p_language, from tts_get_voices.
	virtual PackedStringArray tts_get_voices_for_language(const String &p_language) const;
	virtual void tts_speak(const String &p_text, const String &p_voice, int p_volume = 50, float p_pitch = 1.0f, float p_rate = 1.0f, int p_utterance_id = 0, bool p_interrupt = false);
	virtual void tts_pause();
	virtual void tts_resume();
	virtual void tts_stop();
	virtual void tts_set_utterance_callback(TTSUtteranceEvent p_event, const Callable &p_callable);
	// Queues the event's callback on the deferred-call queue; never calls it here.
	virtual void tts_post_utterance_event(TTSUtteranceEvent p_event, int p_id, int p_pos);

	// Mouse.
	virtual void mouse_set_mode(MouseMode p_mode);
	virtual MouseMode mouse_get_mode() const;
	virtual void warp_mouse(const Vector2i &p_position);
	virtual Vector2i mouse_get_position() const;
	virtual MouseButton mouse_get_button_state() const;

	// Clipboard.
	virtual void clipboard_set(const String &p_text);
	virtual String clipboard_get() const;
	virtual bool clipboard_has() const;
	virtual void clipboard_set_primary(const String &p_text);
	virtual String clipboard_get_primary() const;

	// Screens.
	virtual Array get_display_cutouts() const;
	virtual Rect2i get_display_safe_area() const;
	virtual int get_screen_count() const = 0;
	virtual Vector2i screen_get_position(int p_screen = SCREEN_OF_MAIN_WINDOW) const = 0;
	virtual Vector2i screen_get_size(int p_screen = SCREEN_OF_MAIN_WINDOW) const = 0;
	virtual Rect2i screen_get_usable_rect(int p_screen = SCREEN_OF_MAIN_WINDOW) const = 0;
	virtual int screen_get_dpi(int p_screen = SCREEN_OF_MAIN_WINDOW) const = 0;
	virtual float screen_get_scale(int p_screen = SCREEN_OF_MAIN_WINDOW) const;
	virtual float screen_get_max_scale() const;
	virtual float screen_get_refresh_rate(int p_screen = SCREEN_OF_MAIN_WINDOW) const = 0;
	virtual bool screen_is_touchscreen(int p_screen = SCREEN_OF_MAIN_WINDOW) const;
	virtual void screen_set_orientation(ScreenOrientation p_orientation, int p_screen = SCREEN_OF_MAIN_WINDOW);
	virtual ScreenOrientation screen_get_orientation(int p_screen = SCREEN_OF_MAIN_WINDOW) const;
	virtual void screen_set_keep_on(bool p_enable);
	virtual bool screen_is_kept_on() const;

	// Windows.
	virtual Vector<WindowID> get_window_list() const = 0;
	virtual WindowID create_sub_window(WindowMode p_mode, VSyncMode p_vsync_mode, uint32_t p_flags, const Rect2i &p_rect = Rect2i());
	virtual void show_window(WindowID p_id);
	virtual void delete_sub_window(WindowID p_id);
	virtual WindowID window_get_active_popup() const;
	virtual void window_set_popup_safe_rect(WindowID p_window, const Rect2i &p_rect);
	virtual Rect2i window_get_popup_safe_rect(WindowID p_window) const;
	virtual int64_t window_get_native_handle(HandleType p_handle_type, WindowID p_window = MAIN_WINDOW_ID) const;
	virtual WindowID get_window_at_screen_position(const Vector2i &p_position) const = 0;
	virtual void window_attach_instance_id(ObjectID p_instance, WindowID p_window = MAIN_WINDOW_ID) = 0;
	virtual ObjectID window_get_attached_instance_id(WindowID p_window = MAIN_WINDOW_ID) const = 0;
	virtual void window_set_rect_changed_callback(const Callable &p_callable, WindowID p_window = MAIN_WINDOW_ID) = 0;
	// The callback receives a WindowEvent value.
	virtual void window_set_window_event_callback(const Callable &p_callable, WindowID p_window = MAIN_WINDOW_ID) = 0;
	virtual void window_set_input_event_callback(const Callable &p_callable, WindowID p_window = MAIN_WINDOW_ID) = 0;
	virtual void window_set_input_text_callback(const Callable &p_callable, WindowID p_window = MAIN_WINDOW_ID) = 0;
	virtual void window_set_drop_files_callback(const Callable &p_callable, WindowID p_window = MAIN_WINDOW_ID) = 0;
	virtual void window_set_title(const String &p_title, WindowID p_window = MAIN_WINDOW_ID) = 0;
	virtual void window_set_mouse_passthrough(const PackedVector2Array &p_region, WindowID p_window = MAIN_WINDOW_ID);
	virtual int window_get_current_screen(WindowID p_window = MAIN_WINDOW_ID) const = 0;
	virtual void window_set_current_screen(int p_screen, WindowID p_window = MAIN_WINDOW_ID) = 0;
	virtual Vector2i window_get_position(WindowID p_window = MAIN_WINDOW_ID) const = 0;
	virtual void window_set_position(const Vector2i &p_position, WindowID p_window = MAIN_WINDOW_ID) = 0;
	virtual void window_set_transient(WindowID p_window, WindowID p_parent) = 0;
	virtual void window_set_exclusive(WindowID p_window, bool p_exclusive);
	virtual void window_set_max_size(const Vector2i &p_size, WindowID p_window = MAIN_WINDOW_ID) = 0;
	virtual Vector2i window_get_max_size(WindowID p_window = MAIN_WINDOW_ID) const = 0;
	virtual void window_set_min_size(const Vector2i &p_size, WindowID p_window = MAIN_WINDOW_ID) = 0;
	virtual Vector2i window_get_min_size(WindowID p_window = MAIN_WINDOW_ID) const = 0;
	virtual void window_set_size(const Vector2i &p_size, WindowID p_window = MAIN_WINDOW_ID) = 0;
	virtual Vector2i window_get_size(WindowID p_window = MAIN_WINDOW_ID) const = 0;
	virtual Vector2i window_get_real_size(WindowID p_window = MAIN_WINDOW_ID) const = 0;
	virtual void window_set_mode(WindowMode p_mode, WindowID p_window = MAIN_WINDOW_ID) = 0;
	virtual WindowMode window_get_mode(WindowID p_window = MAIN_WINDOW_ID) const = 0;
	virtual void window_set_vsync_mode(VSyncMode p_vsync_mode, WindowID p_window = MAIN_WINDOW_ID);
	virtual VSyncMode window_get_vsync_mode(WindowID p_window = MAIN_WINDOW_ID) const;
	virtual bool window_can_maximize(WindowID p_window = MAIN_WINDOW_ID) const = 0;
	virtual void window_set_flag(WindowFlags p_flag, bool p_enabled, WindowID p_window = MAIN_WINDOW_ID) = 0;
	virtual bool window_get_flag(WindowFlags p_flag, WindowID p_window = MAIN_WINDOW_ID) const = 0;
	virtual void window_request_attention(WindowID p_window = MAIN_WINDOW_ID) = 0;
	virtual void window_move_to_foreground(WindowID p_window = MAIN_WINDOW_ID) = 0;
	virtual bool window_can_draw(WindowID p_window = MAIN_WINDOW_ID) const = 0;
	// The main loop draws a frame only when this is true.
	virtual bool any_window_can_draw() const = 0;
	virtual void window_set_ime_active(const bool p_active, WindowID p_window = MAIN_WINDOW_ID);
	virtual void window_set_ime_position(const Vector2i &p_pos, WindowID p_window = MAIN_WINDOW_ID);
	// Called on the thread that renders.
	virtual void window_make_gl_current(WindowID p_window_id);

	// Input method and virtual keyboard.
	virtual Vector2i ime_get_selection() const;
	virtual String ime_get_text() const;
	virtual void virtual_keyboard_show(const String &p_existing_text, const Rect2 &p_screen_rect = Rect2(), bool p_multiline = false, int p_max_length = -1, int p_cursor_start = -1, int p_cursor_end = -1);
	virtual void virtual_keyboard_hide();
	virtual int virtual_keyboard_get_height() const;

	// Cursor.
	virtual void cursor_set_shape(CursorShape p_shape);
	virtual CursorShape cursor_get_shape() const;
	virtual void cursor_set_custom_image(const Ref<Resource> &p_cursor, CursorShape p_shape = CURSOR_ARROW, const Vector2 &p_hotspot = Vector2());

	// Miscellaneous and dialogs. Without native dialogs both dialogs warn and return
	// ERR_UNAVAILABLE: no dialog was shown and its callback will never run.
	virtual bool get_swap_cancel_ok();
	virtual void enable_for_stealing_focus(int64_t p_pid);
	virtual Error dialog_show(const String &p_title, const String &p_description, const Vector<String> &p_buttons, const Callable &p_callback);
	virtual Error dialog_input_text(const String &p_title, const String &p_description, const String &p_partial, const Callable &p_callback);

	// Keyboard layouts.
	virtual int keyboard_get_layout_count() const;
	virtual int keyboard_get_current_layout() const;
	virtual void keyboard_set_current_layout(int p_index);
	virtual String keyboard_get_layout_language(int p_index) const;
	virtual String keyboard_get_layout_name(int p_index) const;
	virtual Key keyboard_get_keycode_from_physical(Key p_keycode) const;

	// Tablet drivers.
	virtual int tablet_get_driver_count() const;
	virtual String tablet_get_driver_name(int p_driver) const;
	virtual String tablet_get_current_driver() const;
	virtual void tablet_set_current_driver(const String &p_driver);

	// Events, rendering thread and icons.
	virtual void process_events() = 0;
	virtual void force_process_and_drop_events();
	virtual void release_rendering_thread();
	// Called first thing on the render thread.
	virtual void make_rendering_thread();
	// Called on the thread that renders.
	virtual void swap_buffers();
	virtual void set_native_icon(const String &p_filename);
	virtual void set_icon(const Ref<Image> &p_icon);
	// 0 editor, 1 project list, 2 running project.
	virtual void set_application_context(int p_context);

	// Registry. A full table refuses the entry; the last entry ("headless") stays last.
	static void register_create_function(const char *p_name, CreateFunction p_function, GetRenderingDriversFunction p_get_drivers);
	// Null for an index outside the table (reported).
	static const char *get_create_function_name(int p_index);
	static Vector<String> get_create_function_rendering_drivers(int p_index);
	// Runs entry p_index's create function; null for an index outside the table (reported,
	// r_error untouched). The caller owns the result.
	static DisplayServer *create(int p_index, const String &p_rendering_driver, WindowMode p_mode, VSyncMode p_vsync_mode, uint32_t p_flags, const Vector2i &p_resolution, Error &r_error);

	// Makes this the singleton and routes the input singleton's mouse and cursor requests here.
	DisplayServer();
	// Clears the singleton; the input hooks stay installed and answer defaults from then on.
	~DisplayServer();
};

VARIANT_ENUM_CAST(DisplayServer::Feature)
VARIANT_ENUM_CAST(DisplayServer::MouseMode)
VARIANT_ENUM_CAST(DisplayServer::ScreenOrientation)
VARIANT_ENUM_CAST(DisplayServer::CursorShape)
VARIANT_ENUM_CAST(DisplayServer::WindowMode)
VARIANT_ENUM_CAST(DisplayServer::WindowFlags)
VARIANT_ENUM_CAST(DisplayServer::WindowEvent)
VARIANT_ENUM_CAST(DisplayServer::VSyncMode)
VARIANT_ENUM_CAST(DisplayServer::HandleType)
VARIANT_ENUM_CAST(DisplayServer::TTSUtteranceEvent)
