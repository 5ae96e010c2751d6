// Node's registration with the class database and its variadic script entries.

#include "core/config/project_settings.h"
#include "core/multiplayer/multiplayer_api.h"
#include "scene/main/node.h"
#include "scene/main/viewport.h"

Variant Node::_rpc_bind(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	if (p_argcount < 1) {
		r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS;
		r_error.argument = 1;
		return Variant();
	}
	if (p_args[0]->get_type() != Variant::STRING_NAME && p_args[0]->get_type() != Variant::STRING) {
		r_error.error = Callable::CallError::CALL_ERROR_INVALID_ARGUMENT;
		r_error.argument = 0;
		r_error.expected = Variant::STRING_NAME;
		return Variant();
	}
	rpcp(0, *p_args[0], &p_args[1], p_argcount - 1);
	r_error.error = Callable::CallError::CALL_OK;
	return Variant();
}

Variant Node::_rpc_id_bind(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	if (p_argcount < 2) {
		r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS;
		r_error.argument = 2;
		return Variant();
	}
	if (p_args[0]->get_type() != Variant::INT) {
		r_error.error = Callable::CallError::CALL_ERROR_INVALID_ARGUMENT;
		r_error.argument = 0;
		r_error.expected = Variant::INT;
		return Variant();
	}
	if (p_args[1]->get_type() != Variant::STRING_NAME && p_args[1]->get_type() != Variant::STRING) {
		r_error.error = Callable::CallError::CALL_ERROR_INVALID_ARGUMENT;
		r_error.argument = 1;
		r_error.expected = Variant::STRING_NAME;
		return Variant();
	}
	rpcp(*p_args[0], *p_args[1], &p_args[2], p_argcount - 2);
	r_error.error = Callable::CallError::CALL_OK;
	return Variant();
}

static void _define_naming_setting(const char *p_name, const char *p_hint) {
	global_def(p_name, 0);
	ProjectSettings::get_singleton()->set_custom_property_info(p_name, PropertyInfo(Variant::INT, p_name, PROPERTY_HINT_ENUM, p_hint));
}

void Node::_bind_methods() {
	_define_naming_setting("editor/node_naming/name_num_separator", "None,Space,Underscore,Dash");
	_define_naming_setting("editor/node_naming/name_casing", "PascalCase,camelCase,snake_case");

	ClassDB::bind_method(D_METHOD("add_sibling", "sibling", "legible_unique_name"), &Node::add_sibling, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("set_name", "name"), &Node::set_name);
	ClassDB::bind_method(D_METHOD("get_name"), &Node::get_name);
	ClassDB::bind_method(D_METHOD("add_child", "node", "legible_unique_name", "internal"), &Node::add_child, DEFVAL(false), DEFVAL(INTERNAL_MODE_DISABLED));
	ClassDB::bind_method(D_METHOD("remove_child", "node"), &Node::remove_child);
	ClassDB::bind_method(D_METHOD("get_child_count", "include_internal"), &Node::get_child_count, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_children", "include_internal"), &Node::get_children, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_child", "idx", "include_internal"), &Node::get_child, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("has_node", "path"), &Node::has_node);
	ClassDB::bind_method(D_METHOD("get_node", "path"), &Node::get_node);
	ClassDB::bind_method(D_METHOD("get_node_or_null", "path"), &Node::get_node_or_null);
	ClassDB::bind_method(D_METHOD("get_parent"), &Node::get_parent);
	ClassDB::bind_method(D_METHOD("find_child", "pattern", "recursive", "owned"), &Node::find_child, DEFVAL(true), DEFVAL(true));
	ClassDB::bind_method(D_METHOD("find_children", "pattern", "type", "recursive", "owned"), &Node::find_children, DEFVAL(""), DEFVAL(true), DEFVAL(true));
	ClassDB::bind_method(D_METHOD("find_parent", "pattern"), &Node::find_parent);
	ClassDB::bind_method(D_METHOD("has_node_and_resource", "path"), &Node::has_node_and_resource);
	ClassDB::bind_method(D_METHOD("get_node_and_resource", "path"), &Node::_get_node_and_resource_bind);
	ClassDB::bind_method(D_METHOD("is_inside_tree"), &Node::is_inside_tree);
	ClassDB::bind_method(D_METHOD("is_ancestor_of", "node"), &Node::is_ancestor_of);
	ClassDB::bind_method(D_METHOD("is_greater_than", "node"), &Node::is_greater_than);
	ClassDB::bind_method(D_METHOD("get_path"), &Node::get_path);
	ClassDB::bind_method(D_METHOD("get_path_to", "node"), &Node::get_path_to);
	ClassDB::bind_method(D_METHOD("add_to_group", "group", "persistent"), &Node::add_to_group, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("remove_from_group", "group"), &Node::remove_from_group);
	ClassDB::bind_method(D_METHOD("is_in_group", "group"), &Node::is_in_group);
	ClassDB::bind_method(D_METHOD("move_child", "child_node", "to_position"), &Node::move_child);
	ClassDB::bind_method(D_METHOD("get_groups"), &Node::_get_groups_bind);
	ClassDB::bind_method(D_METHOD("raise"), &Node::raise);
	ClassDB::bind_method(D_METHOD("set_owner", "owner"), &Node::set_owner);
	ClassDB::bind_method(D_METHOD("get_owner"), &Node::get_owner);
	ClassDB::bind_method(D_METHOD("remove_and_skip"), &Node::remove_and_skip);
	ClassDB::bind_method(D_METHOD("get_index", "include_internal"), &Node::get_index, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("print_tree"), &Node::print_tree);
	ClassDB::bind_method(D_METHOD("print_tree_pretty"), &Node::print_tree_pretty);
	ClassDB::bind_method(D_METHOD("set_scene_file_path", "scene_file_path"), &Node::set_scene_file_path);
	ClassDB::bind_method(D_METHOD("get_scene_file_path"), &Node::get_scene_file_path);
	ClassDB::bind_method(D_METHOD("propagate_notification", "what"), &Node::propagate_notification);
	ClassDB::bind_method(D_METHOD("propagate_call", "method", "args", "parent_first"), &Node::propagate_call, DEFVAL(Array()), DEFVAL(false));
	ClassDB::bind_method(D_METHOD("set_physics_process", "enable"), &Node::set_physics_process);
	ClassDB::bind_method(D_METHOD("get_physics_process_delta_time"), &Node::get_physics_process_delta_time);
	ClassDB::bind_method(D_METHOD("is_physics_processing"), &Node::is_physics_processing);
	ClassDB::bind_method(D_METHOD("get_process_delta_time"), &Node::get_process_delta_time);
	ClassDB::bind_method(D_METHOD("set_process", "enable"), &Node::set_process);
	ClassDB::bind_method(D_METHOD("set_process_priority", "priority"), &Node::set_process_priority);
	ClassDB::bind_method(D_METHOD("get_process_priority"), &Node::get_process_priority);
	ClassDB::bind_method(D_METHOD("is_processing"), &Node::is_processing);
	ClassDB::bind_method(D_METHOD("set_process_input", "enable"), &Node::set_process_input);
	ClassDB::bind_method(D_METHOD("is_processing_input"), &Node::is_processing_input);
	ClassDB::bind_method(D_METHOD("set_process_shortcut_input", "enable"), &Node::set_process_shortcut_input);
	ClassDB::bind_method(D_METHOD("is_processing_shortcut_input"), &Node::is_processing_shortcut_input);
	ClassDB::bind_method(D_METHOD("set_process_unhandled_input", "enable"), &Node::set_process_unhandled_input);
	ClassDB::bind_method(D_METHOD("is_processing_unhandled_input"), &Node::is_processing_unhandled_input);
	ClassDB::bind_method(D_METHOD("set_process_unhandled_key_input", "enable"), &Node::set_process_unhandled_key_input);
	ClassDB::bind_method(D_METHOD("is_processing_unhandled_key_input"), &Node::is_processing_unhandled_key_input);
	ClassDB::bind_method(D_METHOD("set_process_mode", "mode"), &Node::set_process_mode);
	ClassDB::bind_method(D_METHOD("get_process_mode"), &Node::get_process_mode);
	ClassDB::bind_method(D_METHOD("can_process"), &Node::can_process);
	ClassDB::bind_static_method(get_class_static(), D_METHOD("print_orphan_nodes"), &Node::print_orphan_nodes);
	ClassDB::bind_method(D_METHOD("set_display_folded", "fold"), &Node::set_display_folded);
	ClassDB::bind_method(D_METHOD("is_displayed_folded"), &Node::is_displayed_folded);
	ClassDB::bind_method(D_METHOD("set_process_internal", "enable"), &Node::set_process_internal);
	ClassDB::bind_method(D_METHOD("is_processing_internal"), &Node::is_processing_internal);
	ClassDB::bind_method(D_METHOD("set_physics_process_internal", "enable"), &Node::set_physics_process_internal);
	ClassDB::bind_method(D_METHOD("is_physics_processing_internal"), &Node::is_physics_processing_internal);
	ClassDB::bind_method(D_METHOD("get_tree"), &Node::get_tree);
	ClassDB::bind_method(D_METHOD("create_tween"), &Node::create_tween);
	ClassDB::bind_method(D_METHOD("duplicate", "flags"), &Node::duplicate, DEFVAL(DUPLICATE_USE_INSTANCING | DUPLICATE_SIGNALS | DUPLICATE_GROUPS | DUPLICATE_SCRIPTS));
	ClassDB::bind_method(D_METHOD("replace_by", "node", "keep_groups"), &Node::replace_by, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("set_scene_instance_load_placeholder", "load_placeholder"), &Node::set_scene_instance_load_placeholder);
	ClassDB::bind_method(D_METHOD("get_scene_instance_load_placeholder"), &Node::get_scene_instance_load_placeholder);
	ClassDB::bind_method(D_METHOD("set_editable_instance", "node", "is_editable"), &Node::set_editable_instance);
	ClassDB::bind_method(D_METHOD("is_editable_instance", "node"), &Node::is_editable_instance);
	ClassDB::bind_method(D_METHOD("get_viewport"), &Node::get_viewport);
	ClassDB::bind_method(D_METHOD("queue_free"), &Node::queue_free);
	ClassDB::bind_method(D_METHOD("request_ready"), &Node::request_ready);
	ClassDB::bind_method(D_METHOD("set_multiplayer_authority", "id", "recursive"), &Node::set_multiplayer_authority, DEFVAL(true));
	ClassDB::bind_method(D_METHOD("get_multiplayer_authority"), &Node::get_multiplayer_authority);
	ClassDB::bind_method(D_METHOD("is_multiplayer_authority"), &Node::is_multiplayer_authority);
	ClassDB::bind_method(D_METHOD("get_multiplayer"), &Node::get_multiplayer);
	ClassDB::bind_method(D_METHOD("rpc_config", "method", "rpc_mode", "call_local", "transfer_mode", "channel"), &Node::rpc_config, DEFVAL(false), DEFVAL(Multiplayer::TRANSFER_MODE_RELIABLE), DEFVAL(0));
	ClassDB::bind_method(D_METHOD("set_editor_description", "editor_description"), &Node::set_editor_description);
	ClassDB::bind_method(D_METHOD("get_editor_description"), &Node::get_editor_description);
	ClassDB::bind_method(D_METHOD("_set_import_path", "import_path"), &Node::_set_import_path);
	ClassDB::bind_method(D_METHOD("_get_import_path"), &Node::_get_import_path);
	ClassDB::bind_method(D_METHOD("set_unique_name_in_owner", "enable"), &Node::set_unique_name_in_owner);
	ClassDB::bind_method(D_METHOD("is_unique_name_in_owner"), &Node::is_unique_name_in_owner);

	const StringName cls = get_class_static();
	ClassDB::add_property(cls, PropertyInfo(Variant::NODE_PATH, "_import_path", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_INTERNAL), "_set_import_path", "_get_import_path");

	MethodInfo rpc_info("rpc", PropertyInfo(Variant::STRING_NAME, "method"));
	ClassDB::bind_vararg_method(METHOD_FLAGS_DEFAULT, "rpc", &Node::_rpc_bind, rpc_info, Vector<Variant>(), false);
	MethodInfo rpc_id_info = rpc_info;
	rpc_id_info.name = "rpc_id";
	rpc_id_info.arguments.push_front(PropertyInfo(Variant::INT, "peer_id"));
	ClassDB::bind_vararg_method(METHOD_FLAGS_DEFAULT, "rpc_id", &Node::_rpc_id_bind, rpc_id_info, Vector<Variant>(), false);

	ClassDB::bind_method(D_METHOD("update_configuration_warnings"), &Node::update_configuration_warnings);

	static const struct {
		const char *name;
		int value;
	} notifications[] = {
		{ "NOTIFICATION_ENTER_TREE", NOTIFICATION_ENTER_TREE },
		{ "NOTIFICATION_EXIT_TREE", NOTIFICATION_EXIT_TREE },
		{ "NOTIFICATION_MOVED_IN_PARENT", NOTIFICATION_MOVED_IN_PARENT },
		{ "NOTIFICATION_READY", NOTIFICATION_READY },
		{ "NOTIFICATION_PAUSED", NOTIFICATION_PAUSED },
		{ "NOTIFICATION_UNPAUSED", NOTIFICATION_UNPAUSED },
		{ "NOTIFICATION_PHYSICS_PROCESS", NOTIFICATION_PHYSICS_PROCESS },
		{ "NOTIFICATION_PROCESS", NOTIFICATION_PROCESS },
		{ "NOTIFICATION_PARENTED", NOTIFICATION_PARENTED },
		{ "NOTIFICATION_UNPARENTED", NOTIFICATION_UNPARENTED },
		{ "NOTIFICATION_INSTANCED", NOTIFICATION_INSTANCED },
		{ "NOTIFICATION_DRAG_BEGIN", NOTIFICATION_DRAG_BEGIN },
		{ "NOTIFICATION_DRAG_END", NOTIFICATION_DRAG_END },
		{ "NOTIFICATION_PATH_RENAMED", NOTIFICATION_PATH_RENAMED },
		{ "NOTIFICATION_INTERNAL_PROCESS", NOTIFICATION_INTERNAL_PROCESS },
		{ "NOTIFICATION_INTERNAL_PHYSICS_PROCESS", NOTIFICATION_INTERNAL_PHYSICS_PROCESS },
		{ "NOTIFICATION_POST_ENTER_TREE", NOTIFICATION_POST_ENTER_TREE },
		{ "NOTIFICATION_DISABLED", NOTIFICATION_DISABLED },
		{ "NOTIFICATION_ENABLED", NOTIFICATION_ENABLED },
		{ "NOTIFICATION_EDITOR_PRE_SAVE", NOTIFICATION_EDITOR_PRE_SAVE },
		{ "NOTIFICATION_EDITOR_POST_SAVE", NOTIFICATION_EDITOR_POST_SAVE },
		{ "NOTIFICATION_WM_MOUSE_ENTER", NOTIFICATION_WM_MOUSE_ENTER },
		{ "NOTIFICATION_WM_MOUSE_EXIT", NOTIFICATION_WM_MOUSE_EXIT },
		{ "NOTIFICATION_WM_WINDOW_FOCUS_IN", NOTIFICATION_WM_WINDOW_FOCUS_IN },
		{ "NOTIFICATION_WM_WINDOW_FOCUS_OUT", NOTIFICATION_WM_WINDOW_FOCUS_OUT },
		{ "NOTIFICATION_WM_CLOSE_REQUEST", NOTIFICATION_WM_CLOSE_REQUEST },
		{ "NOTIFICATION_WM_GO_BACK_REQUEST", NOTIFICATION_WM_GO_BACK_REQUEST },
		{ "NOTIFICATION_WM_SIZE_CHANGED", NOTIFICATION_WM_SIZE_CHANGED },
		{ "NOTIFICATION_WM_DPI_CHANGE", NOTIFICATION_WM_DPI_CHANGE },
		{ "NOTIFICATION_VP_MOUSE_ENTER", NOTIFICATION_VP_MOUSE_ENTER },
		{ "NOTIFICATION_VP_MOUSE_EXIT", NOTIFICATION_VP_MOUSE_EXIT },
		{ "NOTIFICATION_OS_MEMORY_WARNING", NOTIFICATION_OS_MEMORY_WARNING },
		{ "NOTIFICATION_TRANSLATION_CHANGED", NOTIFICATION_TRANSLATION_CHANGED },
		{ "NOTIFICATION_WM_ABOUT", NOTIFICATION_WM_ABOUT },
		{ "NOTIFICATION_CRASH", NOTIFICATION_CRASH },
		{ "NOTIFICATION_OS_IME_UPDATE", NOTIFICATION_OS_IME_UPDATE },
		{ "NOTIFICATION_APPLICATION_RESUMED", NOTIFICATION_APPLICATION_RESUMED },
		{ "NOTIFICATION_APPLICATION_PAUSED", NOTIFICATION_APPLICATION_PAUSED },
		{ "NOTIFICATION_APPLICATION_FOCUS_IN", NOTIFICATION_APPLICATION_FOCUS_IN },
		{ "NOTIFICATION_APPLICATION_FOCUS_OUT", NOTIFICATION_APPLICATION_FOCUS_OUT },
		{ "NOTIFICATION_TEXT_SERVER_CHANGED", NOTIFICATION_TEXT_SERVER_CHANGED },
	};
	for (const auto &n : notifications) {
		ClassDB::bind_integer_constant(cls, StringName(), n.name, n.value);
	}

	static const struct {
		const char *enum_name;
		const char *name;
		int value;
	} enums[] = {
		{ "ProcessMode", "PROCESS_MODE_INHERIT", PROCESS_MODE_INHERIT },
		{ "ProcessMode", "PROCESS_MODE_PAUSABLE", PROCESS_MODE_PAUSABLE },
		{ "ProcessMode", "PROCESS_MODE_WHEN_PAUSED", PROCESS_MODE_WHEN_PAUSED },
		{ "ProcessMode", "PROCESS_MODE_ALWAYS", PROCESS_MODE_ALWAYS },
		{ "ProcessMode", "PROCESS_MODE_DISABLED", PROCESS_MODE_DISABLED },
		{ "DuplicateFlags", "DUPLICATE_SIGNALS", DUPLICATE_SIGNALS },
		{ "DuplicateFlags", "DUPLICATE_GROUPS", DUPLICATE_GROUPS },
		{ "DuplicateFlags", "DUPLICATE_SCRIPTS", DUPLICATE_SCRIPTS },
		{ "DuplicateFlags", "DUPLICATE_USE_INSTANCING", DUPLICATE_USE_INSTANCING },
		{ "InternalMode", "INTERNAL_MODE_DISABLED", INTERNAL_MODE_DISABLED },
		{ "InternalMode", "INTERNAL_MODE_FRONT", INTERNAL_MODE_FRONT },
		{ "InternalMode", "INTERNAL_MODE_BACK", INTERNAL_MODE_BACK },
	};
	for (const auto &e : enums) {
		ClassDB::bind_integer_constant(cls, e.enum_name, e.name, e.value);
	}

	ClassDB::add_signal(cls, MethodInfo("ready"));
	ClassDB::add_signal(cls, MethodInfo("renamed"));
	ClassDB::add_signal(cls, MethodInfo("tree_entered"));
	ClassDB::add_signal(cls, MethodInfo("tree_exiting"));
	ClassDB::add_signal(cls, MethodInfo("tree_exited"));
	ClassDB::add_signal(cls, MethodInfo("child_entered_tree", PropertyInfo(Variant::OBJECT, "node", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT, "Node")));
	ClassDB::add_signal(cls, MethodInfo("child_exiting_tree", PropertyInfo(Variant::OBJECT, "node", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT, "Node")));

	ClassDB::add_property(cls, PropertyInfo(Variant::STRING_NAME, "name", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_NONE), "set_name", "get_name");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "unique_name_in_owner", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_STORAGE), "set_unique_name_in_owner", "is_unique_name_in_owner");
	ClassDB::add_property(cls, PropertyInfo(Variant::STRING, "scene_file_path", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_NONE), "set_scene_file_path", "get_scene_file_path");
	ClassDB::add_property(cls, PropertyInfo(Variant::OBJECT, "owner", PROPERTY_HINT_RESOURCE_TYPE, "Node", PROPERTY_USAGE_NONE), "set_owner", "get_owner");
	ClassDB::add_property(cls, PropertyInfo(Variant::OBJECT, "multiplayer", PROPERTY_HINT_RESOURCE_TYPE, "MultiplayerAPI", PROPERTY_USAGE_NONE), "", "get_multiplayer");
	ClassDB::add_property_group(cls, "Process", "process_");
	ClassDB::add_property(cls, PropertyInfo(Variant::INT, "process_mode", PROPERTY_HINT_ENUM, "Inherit,Pausable,When Paused,Always,Disabled"), "set_process_mode", "get_process_mode");
	ClassDB::add_property(cls, PropertyInfo(Variant::INT, "process_priority"), "set_process_priority", "get_process_priority");
	ClassDB::add_property_group(cls, "Editor Description", "editor_");
	ClassDB::add_property(cls, PropertyInfo(Variant::STRING, "editor_description", PROPERTY_HINT_MULTILINE_TEXT), "set_editor_description", "get_editor_description");

	QZVIRTUAL_BIND(_process, false, "delta");
	QZVIRTUAL_BIND(_physics_process, false, "delta");
	QZVIRTUAL_BIND(_enter_tree, false);
	QZVIRTUAL_BIND(_exit_tree, false);
	QZVIRTUAL_BIND(_ready, false);
	QZVIRTUAL_BIND(_get_configuration_warnings, true);
	QZVIRTUAL_BIND(_input, false, "event");
	QZVIRTUAL_BIND(_shortcut_input, false, "event");
	QZVIRTUAL_BIND(_unhandled_input, false, "event");
	QZVIRTUAL_BIND(_unhandled_key_input, false, "event");
}
