#pragma once

// A node that owns one render target drawing a 2D canvas and a 3D scenario, and routes input to
// the nodes below it. Only the part the scene tree needs stands so far: the per-viewport input
// group names, the "_viewports" group membership and the audio-listener and picking switches;
// the rendering-server side, input entry and GUI dispatch come with the rendering interface.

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

protected:
	static void _bind_methods();
	void _notification(int p_notification);

public:
	// "_vp_input" and its kin followed by this viewport's object id in decimal.
	const StringName &get_input_group() const { return input_group; }
	const StringName &get_gui_input_group() const { return gui_input_group; }
	const StringName &get_shortcut_input_group() const { return shortcut_input_group; }
	const StringName &get_unhandled_input_group() const { return unhandled_input_group; }
	const StringName &get_unhandled_key_input_group() const { return unhandled_key_input_group; }

	void set_physics_object_picking(bool p_enable) { physics_object_picking = p_enable; }
	bool get_physics_object_picking() const { return physics_object_picking; }
	void set_as_audio_listener_2d(bool p_enable) { audio_listener_2d = p_enable; }
	bool is_audio_listener_2d() const { return audio_listener_2d; }
	void set_as_audio_listener_3d(bool p_enable) { audio_listener_3d = p_enable; }
	bool is_audio_listener_3d() const { return audio_listener_3d; }

	Viewport();
};
