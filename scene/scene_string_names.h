#pragma once

// The interned names (and one node path) that the scene classes share, created once before the
// first scene class is registered and destroyed after the last one is unregistered. Between the
// two every field is set and never changes, so any thread may read it.

#include "core/string/node_path.h"
#include "core/string/string_name.h"

class SceneStringNames {
	static SceneStringNames *singleton;

	SceneStringNames();

public:
	static SceneStringNames *get_singleton() { return singleton; }
	static void create();
	static void free();

	StringName _estimate_cost;
	StringName _compute_cost;
	StringName resized;
	StringName dot;
	StringName dot_dot;
	StringName draw;
	StringName hidden;
	StringName visibility_changed;
	StringName input_event;
	StringName _input_event;
	StringName gui_input;
	StringName _gui_input;
	StringName item_rect_changed;
	StringName shader;
	StringName shader_unshaded;
	StringName shader_shading_mode;
	StringName tree_entered;
	StringName tree_exiting;
	StringName tree_exited;
	StringName ready;
	StringName size_flags_changed;
	StringName minimum_size_changed;
	StringName sleeping_state_changed;
	StringName idle;
	StringName iteration;
	StringName update;
	StringName updated;
	StringName line_separation;
	StringName mouse_entered;
	StringName mouse_exited;
	StringName mouse_shape_entered;
	StringName mouse_shape_exited;
	StringName focus_entered;
	StringName focus_exited;
	StringName pre_sort_children;
	StringName sort_children;
	StringName finished;
	StringName emission_finished;
	StringName animation_finished;
	StringName animation_changed;
	StringName animation_started;
	StringName RESET;
	StringName pose_updated;
	StringName bone_pose_changed;
	StringName bone_enabled_changed;
	StringName show_rest_only_changed;
	StringName body_shape_entered;
	StringName body_entered;
	StringName body_shape_exited;
	StringName body_exited;
	StringName area_shape_entered;
	StringName area_shape_exited;
	StringName _body_inout;
	StringName _area_inout;
	StringName _physics_process;
	StringName _process;
	StringName _enter_world;
	StringName _exit_world;
	StringName _enter_tree;
	StringName _exit_tree;
	StringName _draw;
	StringName _input;
	StringName _ready;
	StringName _unhandled_input;
	StringName _unhandled_key_input;
	StringName _pressed;
	StringName _toggled;
	StringName _update_scroll;
	StringName _update_xform;
	StringName _structured_text_parser;
	StringName _proxgroup_add;
	StringName _proxgroup_remove;
	StringName grouped;
	StringName ungrouped;
	StringName _has_point;
	StringName _get_drag_data;
	StringName _can_drop_data;
	StringName _drop_data;
	StringName screen_entered;
	StringName screen_exited;
	StringName viewport_entered;
	StringName viewport_exited;
	StringName camera_entered;
	StringName camera_exited;
	StringName changed;
	StringName _shader_changed;
	StringName _spatial_editor_group;
	StringName _request_gizmo;
	StringName _set_subgizmo_selection;
	StringName _clear_subgizmo_selection;
	StringName offset;
	StringName unit_offset;
	StringName rotation_mode;
	StringName rotate;
	StringName v_offset;
	StringName h_offset;
	StringName position;
	StringName rotation;
	StringName scale;
	StringName _update_remote;
	StringName _update_pairs;
	StringName area_entered;
	StringName area_exited;
	StringName _get_minimum_size;
	StringName _im_update;
	StringName baked_light_changed;
	StringName _baked_light_changed;
	StringName _mouse_enter;
	StringName _mouse_exit;
	StringName _mouse_shape_enter;
	StringName _mouse_shape_exit;
	StringName frame_changed;
	StringName texture_changed;
	StringName playback_speed;
	StringName playback_active;
	StringName autoplay;
	StringName blend_times;
	StringName speed;
	NodePath parent_path;
	StringName default_; // "default": the text is a keyword.
	StringName node_configuration_warning_changed;
	StringName output;
	StringName parameters_prefix;
	StringName tracks_changed;
	StringName _window_group;
	StringName _window_input;
	StringName _window_unhandled_input;
	StringName window_input;
	StringName theme_changed;
	StringName _shader_overrides_group_;
	StringName _shader_overrides_group_active_;
	StringName use_in_baked_light;
	StringName use_dynamic_gi;
};
