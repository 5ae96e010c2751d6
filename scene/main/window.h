#pragma once

// A viewport shown as a window of the display server, or embedded in its parent viewport. Only
// the part the scene tree needs stands so far: title, visibility and the window events that the
// tree listens to; the display-server side comes with its interface.

#include "scene/main/viewport.h"

class Window : public Viewport {
	QZCLASS(Window, Viewport);

	String title;
	bool visible = true;
	bool focused = false;

protected:
	static void _bind_methods();

public:
	// The display server's window events, by number.
	enum WindowEvent {
		WINDOW_EVENT_MOUSE_ENTER,
		WINDOW_EVENT_MOUSE_EXIT,
		WINDOW_EVENT_FOCUS_IN,
		WINDOW_EVENT_FOCUS_OUT,
		WINDOW_EVENT_CLOSE_REQUEST,
		WINDOW_EVENT_GO_BACK_REQUEST,
	};

	void set_title(const String &p_title) { title = p_title; }
	String get_title() const { return title; }
	void set_visible(bool p_visible);
	bool is_visible() const { return visible; }
	bool has_focus() const { return focused; }

	// The window's entry for the display server's events.
	void _event_callback(WindowEvent p_event);
};
