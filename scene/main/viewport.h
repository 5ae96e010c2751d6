#pragma once

// A node that owns one render target drawing a 2D canvas and a 3D scenario, and routes input to
// the nodes below it. What stands so far: the per-viewport input group names, the "_viewports"
// group membership, the audio-listener and picking switches, and the input entry that offers an
// event to the nodes' input callbacks. The rendering-server side, coordinate conversion, embedded
// sub-windows, GUI dispatch and picking come with the rendering interface and the controls.

#include "scene/main/node.h"

class Viewport : public Node {
	QZCLASS(Viewport, Node);

	StringName input_group;
	StringName gui_input_group;
	StringName shortcut_input_group;
	StringName unhandled_input_group;
	StringName unhandled_key_input_group;
	bool physics_object_picking = false;
	bool audio_listener_2d = false;
	bool audio_listener_3d = false;
	bool handle_input_locally = true;
	bool input_handled = false;
	bool gui_disable_input = false;
	uint64_t input_event_count = 0;

	// The handled state of an event lives here unless handle_input_locally is off; then it lives
	// in the nearest window going up (this viewport when it is one).
	Viewport *_nearest_window() const;

protected:
	static void _bind_methods();
	void _notification(int p_notification);

	// Whether the viewport takes input at this moment.
	virtual bool _accepts_input_events() const { return true; }

public:
	// "_vp_input" and its kin followed by this viewport's object id in decimal.
	const StringName &get_input_group() const { return input_group; }
	const StringName &get_gui_input_group() const { return gui_input_group; }
	const StringName &get_shortcut_input_group() const { return shortcut_input_group; }
	const StringName &get_unhandled_input_group() const { return unhandled_input_group; }
	const StringName &get_unhandled_key_input_group() const { return unhandled_key_input_group; }

	// Input entry: the callbacks of "_input" (and later the GUI) first; the window offers the
	// event to the unhandled stages only when it is still unhandled afterwards.
	void push_input(const Ref<InputEvent> &p_event, bool p_local_coords = false);
	void push_unhandled_input(const Ref<InputEvent> &p_event, bool p_local_coords = false);
	void set_input_as_handled();
	bool is_input_handled() const;
	void set_handle_input_locally(bool p_enable) { handle_input_locally = p_enable; }
	bool is_handling_input_locally() const { return handle_input_locally; }
	void set_disable_input(bool p_disable) { gui_disable_input = p_disable; }
	bool is_input_disabled() const { return gui_disable_input; }
	uint64_t get_input_event_count() const { return input_event_count; }

	void set_physics_object_picking(bool p_enable) { physics_object_picking = p_enable; }
	bool get_physics_object_picking() const { return physics_object_picking; }
	void set_as_audio_listener_2d(bool p_enable) { audio_listener_2d = p_enable; }
	bool is_audio_listener_2d() const { return audio_listener_2d; }
	void set_as_audio_listener_3d(bool p_enable) { audio_listener_3d = p_enable; }
	bool is_audio_listener_3d() const { return audio_listener_3d; }

	Viewport();
};
