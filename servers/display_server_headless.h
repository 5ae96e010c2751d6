#pragma once

// The display server with no window system behind it: fixed, harmless answers to window and
// screen questions, window changes accepted silently, and never a frame to draw. Everything
// else keeps the base class's defaults with their reports. It has no class record of its own;
// scripts see it as "DisplayServer".

#include "servers/display_server.h"

class DisplayServerHeadless : public DisplayServer {
public:
	// The registry entry "headless": ignores every argument, makes the drawing-free rendering
	// back end current, sets r_error to OK and never fails.
	static DisplayServer *create_func(const String &p_rendering_driver, WindowMode p_mode, VSyncMode p_vsync_mode, uint32_t p_flags, const Vector2i &p_resolution, Error &r_error);
	// "dummy", the only rendering driver it pairs with.
	static Vector<String> get_rendering_drivers_func();

	bool has_feature(Feature p_feature) const override { return false; }
	String get_name() const override { return "headless"; }

	int get_screen_count() const override { return 0; }
	Vector2i screen_get_position(int p_screen = SCREEN_OF_MAIN_WINDOW) const override { return Vector2i(); }
	Vector2i screen_get_size(int p_screen = SCREEN_OF_MAIN_WINDOW) const override { return Vector2i(); }
	Rect2i screen_get_usable_rect(int p_screen = SCREEN_OF_MAIN_WINDOW) const override { return Rect2i(); }
	int screen_get_dpi(int p_screen = SCREEN_OF_MAIN_WINDOW) const override { return 96; }
	float screen_get_scale(int p_screen = SCREEN_OF_MAIN_WINDOW) const override { return 1.0f; }
	float screen_get_max_scale() const override { return 1.0f; }
	float screen_get_refresh_rate(int p_screen = SCREEN_OF_MAIN_WINDOW) const override { return refresh_rate_fallback; }

	// Every window id names the one window that is never shown: minimized, sized (0, 0).
	Vector<WindowID> get_window_list() const override { return Vector<WindowID>(); }
	WindowID create_sub_window(WindowMode p_mode, VSyncMode p_vsync_mode, uint32_t p_flags, const Rect2i &p_rect = Rect2i()) override { return MAIN_WINDOW_ID; }
	void show_window(WindowID p_id) override {}
	void delete_sub_window(WindowID p_id) override {}
	WindowID get_window_at_screen_position(const Vector2i &p_position) const override { return MAIN_WINDOW_ID; }
	void window_attach_instance_id(ObjectID p_instance, WindowID p_window = MAIN_WINDOW_ID) override {}
	ObjectID window_get_attached_instance_id(WindowID p_window = MAIN_WINDOW_ID) const override { return ObjectID(); }

	void window_set_rect_changed_callback(const Callable &p_callable, WindowID p_window = MAIN_WINDOW_ID) override {}
	void window_set_window_event_callback(const Callable &p_callable, WindowID p_window = MAIN_WINDOW_ID) override {}
	void window_set_input_event_callback(const Callable &p_callable, WindowID p_window = MAIN_WINDOW_ID) override {}
	void window_set_input_text_callback(const Callable &p_callable, WindowID p_window = MAIN_WINDOW_ID) override {}
	void window_set_drop_files_callback(const Callable &p_callable, WindowID p_window = MAIN_WINDOW_ID) override {}

	void window_set_title(const String &p_title, WindowID p_window = MAIN_WINDOW_ID) override {}
	void window_set_mouse_passthrough(const PackedVector2Array &p_region, WindowID p_window = MAIN_WINDOW_ID) override {}
	int window_get_current_screen(WindowID p_window = MAIN_WINDOW_ID) const override { return -1; }
	void window_set_current_screen(int p_screen, WindowID p_window = MAIN_WINDOW_ID) override {}
	Vector2i window_get_position(WindowID p_window = MAIN_WINDOW_ID) const override { return Vector2i(); }
	void window_set_position(const Vector2i &p_position, WindowID p_window = MAIN_WINDOW_ID) override {}
	void window_set_transient(WindowID p_window, WindowID p_parent) override {}
	void window_set_max_size(const Vector2i &p_size, WindowID p_window = MAIN_WINDOW_ID) override {}
	Vector2i window_get_max_size(WindowID p_window = MAIN_WINDOW_ID) const override { return Vector2i(); }
	void window_set_min_size(const Vector2i &p_size, WindowID p_window = MAIN_WINDOW_ID) override {}
	Vector2i window_get_min_size(WindowID p_window = MAIN_WINDOW_ID) const override { return Vector2i(); }
	void window_set_size(const Vector2i &p_size, WindowID p_window = MAIN_WINDOW_ID) override {}
	Vector2i window_get_size(WindowID p_window = MAIN_WINDOW_ID) const override { return Vector2i(); }
	Vector2i window_get_real_size(WindowID p_window = MAIN_WINDOW_ID) const override { return Vector2i(); }
	void window_set_mode(WindowMode p_mode, WindowID p_window = MAIN_WINDOW_ID) override {}
	WindowMode window_get_mode(WindowID p_window = MAIN_WINDOW_ID) const override { return WINDOW_MODE_MINIMIZED; }
	void window_set_vsync_mode(VSyncMode p_vsync_mode, WindowID p_window = MAIN_WINDOW_ID) override {}
	VSyncMode window_get_vsync_mode(WindowID p_window = MAIN_WINDOW_ID) const override { return VSYNC_ENABLED; }
	bool window_can_maximize(WindowID p_window = MAIN_WINDOW_ID) const override { return false; }
	void window_set_flag(WindowFlags p_flag, bool p_enabled, WindowID p_window = MAIN_WINDOW_ID) override {}
	bool window_get_flag(WindowFlags p_flag, WindowID p_window = MAIN_WINDOW_ID) const override { return false; }
	void window_request_attention(WindowID p_window = MAIN_WINDOW_ID) override {}
	void window_move_to_foreground(WindowID p_window = MAIN_WINDOW_ID) override {}
	bool window_can_draw(WindowID p_window = MAIN_WINDOW_ID) const override { return false; }
	bool any_window_can_draw() const override { return false; }
	void window_set_ime_active(const bool p_active, WindowID p_window = MAIN_WINDOW_ID) override {}
	void window_set_ime_position(const Vector2i &p_pos, WindowID p_window = MAIN_WINDOW_ID) override {}

	void process_events() override {}
	void set_icon(const Ref<Image> &p_icon) override {}
};
