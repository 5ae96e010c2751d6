#include "tests/servers/display_server_fixture.h"

#include "core/config/engine.h"

#include <vector>

namespace {

// Every method scripts see, in registration order.
const char *const registered_methods[] = {
	"has_feature", "get_name", "global_menu_add_item", "global_menu_add_check_item",
	"global_menu_add_icon_item", "global_menu_add_icon_check_item", "global_menu_add_radio_check_item",
	"global_menu_add_icon_radio_check_item", "global_menu_add_multistate_item", "global_menu_add_submenu_item",
	"global_menu_add_separator", "global_menu_get_item_index_from_text", "global_menu_get_item_index_from_tag",
	"global_menu_is_item_checked", "global_menu_is_item_checkable", "global_menu_is_item_radio_checkable",
	"global_menu_get_item_callback", "global_menu_get_item_tag", "global_menu_get_item_text",
	"global_menu_get_item_submenu", "global_menu_get_item_accelerator", "global_menu_is_item_disabled",
	"global_menu_get_item_tooltip", "global_menu_get_item_state", "global_menu_get_item_max_states",
	"global_menu_get_item_icon", "global_menu_set_item_checked", "global_menu_set_item_checkable",
	"global_menu_set_item_radio_checkable", "global_menu_set_item_callback", "global_menu_set_item_tag",
	"global_menu_set_item_text", "global_menu_set_item_submenu", "global_menu_set_item_accelerator",
	"global_menu_set_item_disabled", "global_menu_set_item_tooltip", "global_menu_set_item_state",
	"global_menu_set_item_max_states", "global_menu_set_item_icon", "global_menu_remove_item",
	"global_menu_clear", "tts_is_speaking", "tts_is_paused", "tts_get_voices", "tts_get_voices_for_language",
	"tts_speak", "tts_pause", "tts_resume", "tts_stop", "tts_set_utterance_callback",
	"_tts_post_utterance_event", "mouse_set_mode", "mouse_get_mode", "warp_mouse", "mouse_get_position",
	"mouse_get_button_state", "clipboard_set", "clipboard_get", "clipboard_has", "clipboard_set_primary",
	"clipboard_get_primary", "get_display_cutouts", "get_display_safe_area", "get_screen_count",
	"screen_get_position", "screen_get_size", "screen_get_usable_rect", "screen_get_dpi", "screen_get_scale",
	"screen_is_touchscreen", "screen_get_max_scale", "screen_get_refresh_rate", "screen_set_orientation",
	"screen_get_orientation", "screen_set_keep_on", "screen_is_kept_on", "get_window_list",
	"get_window_at_screen_position", "create_sub_window", "delete_sub_window", "window_get_native_handle",
	"window_get_active_popup", "window_set_popup_safe_rect", "window_get_popup_safe_rect", "window_set_title",
	"window_set_mouse_passthrough", "window_get_current_screen", "window_set_current_screen",
	"window_get_position", "window_set_position", "window_get_size", "window_set_size",
	"window_set_rect_changed_callback", "window_set_window_event_callback", "window_set_input_event_callback",
	"window_set_input_text_callback", "window_set_drop_files_callback", "window_attach_instance_id",
	"window_get_attached_instance_id", "window_get_max_size", "window_set_max_size", "window_get_min_size",
	"window_set_min_size", "window_get_real_size", "window_get_mode", "window_set_mode", "window_set_flag",
	"window_get_flag", "window_request_attention", "window_move_to_foreground", "window_can_draw",
	"window_set_transient", "window_set_exclusive", "window_set_ime_active", "window_set_ime_position",
	"window_set_vsync_mode", "window_get_vsync_mode", "ime_get_selection", "ime_get_text",
	"virtual_keyboard_show", "virtual_keyboard_hide", "virtual_keyboard_get_height", "cursor_set_shape",
	"cursor_get_shape", "cursor_set_custom_image", "get_swap_cancel_ok", "enable_for_stealing_focus",
	"dialog_show", "dialog_input_text", "keyboard_get_layout_count", "keyboard_get_current_layout",
	"keyboard_set_current_layout", "keyboard_get_layout_language", "keyboard_get_layout_name",
	"keyboard_get_keycode_from_physical", "process_events", "force_process_and_drop_events", "set_native_icon",
	"set_icon", "tablet_get_driver_count", "tablet_get_driver_name", "tablet_get_current_driver",
	"tablet_set_current_driver",
};

std::vector<std::string> own_methods() {
	List<MethodInfo> methods;
	ClassDB::get_method_list("DisplayServer", &methods, true);
	std::vector<std::string> names;
	for (const MethodInfo &method : methods) {
		names.push_back(to_std(method.name));
	}
	return names;
}

std::vector<std::string> argument_names(const char *p_method) {
	MethodBind *bind = ClassDB::get_method("DisplayServer", p_method);
	std::vector<std::string> names;
	if (bind) {
		for (const StringName &name : bind->get_argument_names()) {
			names.push_back(to_std(name));
		}
	}
	return names;
}

} // namespace

TEST(DisplayServerBindings, MethodsAreRegisteredInOrder) {
	std::vector<std::string> expected(std::begin(registered_methods), std::end(registered_methods));
	EXPECT_EQ(expected.size(), 143u);
	EXPECT_EQ(own_methods(), expected);
}

TEST(DisplayServerBindings, EngineOnlyOperationsStayUnregistered) {
	for (const char *name : { "show_window", "swap_buffers", "any_window_can_draw", "window_can_maximize", "global_menu_get_item_count",
				 "window_make_gl_current", "release_rendering_thread", "make_rendering_thread", "set_application_context",
				 "register_create_function", "create", "tts_post_utterance_event" }) {
		EXPECT_FALSE(ClassDB::has_method("DisplayServer", name)) << name;
	}
}

TEST(DisplayServerBindings, ScriptsCannotCreateOne) {
	EXPECT_TRUE(ClassDB::class_exists("DisplayServer"));
	EXPECT_EQ(to_std(ClassDB::get_parent_class("DisplayServer")), "Object");
	EXPECT_FALSE(ClassDB::can_instantiate("DisplayServer"));
}

struct ArgumentCase {
	const char *method;
	std::vector<std::string> names;
	int defaults;
};

class DisplayServerArguments : public testing::TestWithParam<ArgumentCase> {};

TEST_P(DisplayServerArguments, NamesAndDefaultCounts) {
	const ArgumentCase &c = GetParam();
	EXPECT_EQ(argument_names(c.method), c.names);
	MethodBind *bind = ClassDB::get_method("DisplayServer", c.method);
	ASSERT_NE(bind, nullptr);
	EXPECT_EQ(bind->get_default_argument_count(), c.defaults);
}

INSTANTIATE_TEST_SUITE_P(Table, DisplayServerArguments,
		testing::Values(
				ArgumentCase{ "global_menu_add_multistate_item", { "menu_root", "labe", "max_states", "default_state", "callback", "tag", "accelerator", "index" }, 4 },
				ArgumentCase{ "global_menu_add_icon_item", { "menu_root", "icon", "label", "callback", "tag", "accelerator", "index" }, 4 },
				ArgumentCase{ "global_menu_add_separator", { "menu_root", "index" }, 1 },
				ArgumentCase{ "_tts_post_utterance_event", { "event", "id", "char_pos" }, 0 },
				ArgumentCase{ "tts_speak", { "text", "voice", "volume", "pitch", "rate", "utterance_id", "interrupt" }, 5 },
				ArgumentCase{ "screen_set_orientation", { "orientation", "screen" }, 1 },
				ArgumentCase{ "create_sub_window", { "mode", "vsync_mode", "flags", "rect" }, 1 },
				ArgumentCase{ "window_get_native_handle", { "handle_type", "window_id" }, 1 },
				ArgumentCase{ "window_set_flag", { "flag", "enabled", "window_id" }, 1 },
				ArgumentCase{ "window_set_transient", { "window_id", "parent_window_id" }, 0 },
				ArgumentCase{ "window_set_popup_safe_rect", { "window", "rect" }, 0 },
				ArgumentCase{ "delete_sub_window", { "window_id" }, 0 },
				ArgumentCase{ "virtual_keyboard_show", { "existing_text", "position", "multiline", "max_length", "cursor_start", "cursor_end" }, 5 },
				ArgumentCase{ "cursor_set_custom_image", { "cursor", "shape", "hotspot" }, 2 },
				ArgumentCase{ "dialog_input_text", { "title", "description", "existing_text", "callback" }, 0 },
				ArgumentCase{ "enable_for_stealing_focus", { "process_id" }, 0 },
				ArgumentCase{ "tablet_get_driver_name", { "idx" }, 0 }));

TEST(DisplayServerBindings, ConstantsAreGroupedByEnumeration) {
	List<String> constants;
	ClassDB::get_integer_constant_list("DisplayServer", &constants, true);
	EXPECT_EQ(constants.size(), 82);

	List<StringName> enums;
	ClassDB::get_enum_list("DisplayServer", &enums, true);
	std::vector<std::string> enum_names;
	for (const StringName &name : enums) {
		enum_names.push_back(to_std(name));
	}
	EXPECT_EQ(enum_names, (std::vector<std::string>{ "Feature", "MouseMode", "ScreenOrientation", "CursorShape", "WindowMode", "WindowFlags", "WindowEvent", "VSyncMode", "HandleType", "TTSUtteranceEvent" }));

	List<StringName> features;
	ClassDB::get_enum_constants("DisplayServer", "Feature", &features, true);
	EXPECT_EQ(features.size(), 19);
	for (const StringName &feature : features) {
		EXPECT_NE(ClassDB::get_integer_constant("DisplayServer", feature), 17) << to_std(feature);
	}
	EXPECT_EQ(ClassDB::get_integer_constant("DisplayServer", "FEATURE_CLIPBOARD_PRIMARY"), 18);
	EXPECT_EQ(ClassDB::get_integer_constant("DisplayServer", "FEATURE_TEXT_TO_SPEECH"), 19);
	EXPECT_EQ(ClassDB::get_integer_constant("DisplayServer", "CURSOR_MAX"), 17);
	EXPECT_EQ(to_std(ClassDB::get_integer_constant_enum("DisplayServer", "WINDOW_FLAG_MAX")), "WindowFlags");
	EXPECT_EQ(ClassDB::get_integer_constant("DisplayServer", "SCREEN_OF_MAIN_WINDOW"), -1);
	EXPECT_EQ(ClassDB::get_integer_constant("DisplayServer", "INVALID_WINDOW_ID"), -1);
	EXPECT_EQ(to_std(ClassDB::get_integer_constant_enum("DisplayServer", "MAIN_WINDOW_ID")), "");

	bool found = true;
	ClassDB::get_integer_constant("DisplayServer", "TTS_UTTERANCE_MAX", &found);
	EXPECT_FALSE(found);
}

TEST(DisplayServerBindings, EnumerationArgumentsNameTheirEnumeration) {
	MethodBind *bind = ClassDB::get_method("DisplayServer", "window_set_mode");
	ASSERT_NE(bind, nullptr);
	EXPECT_EQ(to_std(bind->get_argument_info(0).class_name), "DisplayServer.WindowMode");
	EXPECT_EQ(bind->get_argument_info(0).type, Variant::INT);
	EXPECT_EQ(ClassDB::get_method("DisplayServer", "get_window_list")->describe_return().type, Variant::PACKED_INT32_ARRAY);
	EXPECT_EQ(ClassDB::get_method("DisplayServer", "tts_get_voices_for_language")->describe_return().type, Variant::PACKED_STRING_ARRAY);
	EXPECT_EQ(ClassDB::get_method("DisplayServer", "window_set_mouse_passthrough")->get_argument_info(0).type, Variant::PACKED_VECTOR2_ARRAY);
}

// Scripts reach the active server through the engine singleton and fill in the defaults.
class DisplayServerScriptCalls : public DisplayServerTest {
protected:
	RecordingDisplayServer *ds = nullptr;

	void SetUp() override {
		DisplayServerTest::SetUp();
		ds = memnew(RecordingDisplayServer);
		Engine::get_singleton()->add_singleton(Engine::Singleton("DisplayServer", ds, "DisplayServer"));
	}
	void TearDown() override {
		Engine::get_singleton()->remove_singleton("DisplayServer");
		DisplayServerTest::TearDown();
	}

	Object *script_view() { return Engine::get_singleton()->get_singleton_object("DisplayServer"); }
};

TEST_F(DisplayServerScriptCalls, DefaultsFillTheMissingArguments) {
	Object *server = script_view();
	ASSERT_EQ(server, ds);
	EXPECT_EQ(server->call("window_get_mode"), Variant(int(DisplayServer::WINDOW_MODE_MINIMIZED)));
	EXPECT_EQ(to_std(server->call("get_name")), "headless");

	server->call("screen_get_size");
	EXPECT_EQ(Variant(ds->last_call), Variant(make_array("screen_get_size", -1)));

	server->call("tts_speak", "hello", "voice");
	EXPECT_EQ(Variant(ds->last_call), Variant(make_array("hello", "voice", 50, 1.0, 1.0, 0, false)));
	EXPECT_EQ(server->call("has_feature", DisplayServer::FEATURE_CLIPBOARD_PRIMARY), Variant(false));
	EXPECT_EQ(reports.count(), 0u);
}
