#include "tests/servers/display_server_fixture.h"

#include "core/input/input.h"
#include "core/input/input_event.h"
#include "core/io/image.h"
#include "servers/display_server_headless.h"
#include "servers/rendering/dummy/rasterizer_dummy.h"

namespace {

std::string name_at(int p_index) {
	const char *name = DisplayServer::get_create_function_name(p_index);
	return name ? name : "<none>";
}

DisplayServer *never_created(const String &, DisplayServer::WindowMode, DisplayServer::VSyncMode, uint32_t, const Vector2i &, Error &r_error) {
	r_error = ERR_UNAVAILABLE;
	return nullptr;
}

Vector<String> no_drivers() {
	return Vector<String>();
}

} // namespace

// Hello: the process starts with the headless entry alone, and creating it gives the singleton.
TEST_F(DisplayServerTest, HeadlessIsTheInitialEntryAndCreatesTheSingleton) {
	EXPECT_EQ(DisplayServer::server_create_count, 1);
	EXPECT_EQ(name_at(0), "headless");
	Vector<String> drivers = DisplayServer::get_create_function_rendering_drivers(0);
	ASSERT_EQ(drivers.size(), 1);
	EXPECT_EQ(to_std(drivers[0]), "dummy");

	// The requested rendering driver does not matter: headless always pairs with "dummy".
	Error error = ERR_BUG;
	DisplayServer *ds = create_headless(error, "vulkan");
	ASSERT_NE(ds, nullptr);
	EXPECT_EQ(error, OK);
	EXPECT_EQ(DisplayServer::get_singleton(), ds);
	EXPECT_EQ(to_std(ds->get_name()), "headless");
	EXPECT_EQ(to_std(ds->get_class()), "DisplayServer");
	memdelete(ds);
	EXPECT_EQ(DisplayServer::get_singleton(), nullptr);
	EXPECT_EQ(reports.count(), 0u);
}

TEST_F(DisplayServerTest, HeadlessCreationMakesTheDrawingFreeRendererCurrent) {
	RendererCompositor::create_func = nullptr;
	Error error = ERR_BUG;
	DisplayServer *ds = create_headless(error);
	EXPECT_NE(ds, nullptr);
	// The rendering server built after it creates the dummy renderer.
	RendererCompositor *compositor = RendererCompositor::create();
	EXPECT_NE(dynamic_cast<RasterizerDummy *>(compositor), nullptr);
	memdelete(compositor);
	memdelete(ds);
}

TEST_F(DisplayServerTest, RegisteredServersComeBeforeHeadless) {
	DisplayServer::register_create_function("x11", never_created, no_drivers);
	EXPECT_EQ(DisplayServer::server_create_count, 2);
	EXPECT_EQ(name_at(0), "x11");
	EXPECT_EQ(name_at(1), "headless");

	Error error = OK;
	EXPECT_EQ(DisplayServer::create(0, "vulkan", DisplayServer::WINDOW_MODE_WINDOWED, DisplayServer::VSYNC_ENABLED, 0, Vector2i(), error), nullptr);
	EXPECT_EQ(error, ERR_UNAVAILABLE);
	EXPECT_EQ(to_std(DisplayServer::get_create_function_rendering_drivers(1)[0]), "dummy");
}

TEST_F(DisplayServerTest, AFullRegistryRefusesTheEntryAndKeepsHeadlessLast) {
	static const char *const names[] = { "a", "b", "c", "d", "e", "f", "g", "h" };
	for (int i = 1; i < DisplayServer::MAX_SERVERS; i++) {
		DisplayServer::register_create_function(names[i % 8], never_created, no_drivers);
	}
	EXPECT_EQ(DisplayServer::server_create_count, DisplayServer::MAX_SERVERS);
	EXPECT_EQ(reports.count(), 0u);

	DisplayServer::register_create_function("one too many", never_created, no_drivers);
	EXPECT_EQ(DisplayServer::server_create_count, DisplayServer::MAX_SERVERS);
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.last_error(), "Condition \"server_create_count == MAX_SERVERS\" is true.");
	EXPECT_EQ(name_at(DisplayServer::MAX_SERVERS - 1), "headless");
	EXPECT_EQ(name_at(0), "b");
}

// Every registry lookup refuses an index outside the table with the same report.
class RegistryIndexTest : public DisplayServerTest, public testing::WithParamInterface<int> {};

TEST_P(RegistryIndexTest, OutsideTheTableReportsAndAnswersNothing) {
	int index = GetParam() < 0 ? GetParam() : DisplayServer::server_create_count;
	std::string expected = "Index p_index = " + std::to_string(index) + " is out of bounds (server_create_count = 1).";

	EXPECT_EQ(DisplayServer::get_create_function_name(index), nullptr);
	EXPECT_TRUE(DisplayServer::get_create_function_rendering_drivers(index).is_empty());
	Error error = ERR_BUG;
	EXPECT_EQ(DisplayServer::create(index, "dummy", DisplayServer::WINDOW_MODE_WINDOWED, DisplayServer::VSYNC_ENABLED, 0, Vector2i(), error), nullptr);
	EXPECT_EQ(error, ERR_BUG) << "the error is left as it was";

	ASSERT_EQ(reports.count(), 3u);
	const char *functions[] = { "get_create_function_name", "get_create_function_rendering_drivers", "create" };
	for (int i = 0; i < 3; i++) {
		EXPECT_EQ(reports.reports[i].error, expected);
		EXPECT_EQ(reports.reports[i].function, functions[i]);
		EXPECT_EQ(reports.reports[i].file, "servers/display_server.cpp");
	}
}

INSTANTIATE_TEST_SUITE_P(BelowAndAtTheCount, RegistryIndexTest, testing::Values(-1, 1));

// The defaults of the base class, each with its report under the operation's own name.
struct DefaultCase {
	const char *function;
	ErrorReportType type;
	const char *error;
	const char *message;
	Variant (*call)(DisplayServer *);
	Variant expected;
};

class BaseDefaultTest : public DisplayServerTest, public testing::WithParamInterface<DefaultCase> {};

TEST_P(BaseDefaultTest, ReportsAndAnswersTheDefault) {
	const DefaultCase &c = GetParam();
	Error error;
	DisplayServer *ds = create_headless(error);
	Variant result = c.call(ds);
	EXPECT_EQ(result, c.expected) << to_std(String(result));
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.reports[0].function, c.function);
	EXPECT_EQ(reports.reports[0].type, c.type);
	EXPECT_EQ(reports.reports[0].error, c.error);
	EXPECT_EQ(reports.reports[0].message, c.message);
}

const char *const CLIPBOARD = "Clipboard is not supported by this display server.";
const char *const MOUSE = "Mouse is not supported by this display server.";
const char *const DIALOGS = "Native dialogs not supported by this display server.";

// Operations that headless overrides are called on the base class by qualified name.
const DefaultCase base_defaults[] = {
	{ "clipboard_get", ERR_REPORT_ERROR, "Method/function failed. Returning: String()", CLIPBOARD, [](DisplayServer *ds) { return Variant(ds->clipboard_get()); }, String() },
	{ "clipboard_get", ERR_REPORT_ERROR, "Method/function failed. Returning: String()", CLIPBOARD, [](DisplayServer *ds) { return Variant(ds->clipboard_has()); }, false },
	{ "clipboard_get_primary", ERR_REPORT_ERROR, "Method/function failed. Returning: String()", "Primary clipboard is not supported by this display server.", [](DisplayServer *ds) { return Variant(ds->clipboard_get_primary()); }, String() },
	{ "clipboard_set", ERR_REPORT_WARNING, CLIPBOARD, "", [](DisplayServer *ds) { ds->clipboard_set("x"); return Variant(); }, Variant() },
	{ "mouse_get_position", ERR_REPORT_ERROR, "Method/function failed. Returning: Point2i()", MOUSE, [](DisplayServer *ds) { return Variant(ds->mouse_get_position()); }, Vector2i() },
	{ "mouse_get_button_state", ERR_REPORT_ERROR, "Method/function failed. Returning: MouseButton::NONE", MOUSE, [](DisplayServer *ds) { return Variant(int(ds->mouse_get_button_state())); }, 0 },
	{ "warp_mouse", ERR_REPORT_WARNING, "Mouse warping is not supported by this display server.", "", [](DisplayServer *ds) { ds->warp_mouse(Vector2i(1, 1)); return Variant(); }, Variant() },
	{ "window_get_vsync_mode", ERR_REPORT_WARNING, "Changing the VSync mode is not supported by this display server.", "", [](DisplayServer *ds) { return Variant(int(ds->DisplayServer::window_get_vsync_mode())); }, int(DisplayServer::VSYNC_ENABLED) },
	{ "create_sub_window", ERR_REPORT_ERROR, "Method/function failed. Returning: INVALID_WINDOW_ID", "Sub-windows not supported by this display server.", [](DisplayServer *ds) { return Variant(ds->DisplayServer::create_sub_window(DisplayServer::WINDOW_MODE_WINDOWED, DisplayServer::VSYNC_ENABLED, 0)); }, int(DisplayServer::INVALID_WINDOW_ID) },
	{ "delete_sub_window", ERR_REPORT_ERROR, "Method/function failed.", "Sub-windows not supported by this display server.", [](DisplayServer *ds) { ds->DisplayServer::delete_sub_window(1); return Variant(); }, Variant() },
	{ "window_set_mouse_passthrough", ERR_REPORT_ERROR, "Method/function failed.", "Mouse passthrough not supported by this display server.", [](DisplayServer *ds) { ds->DisplayServer::window_set_mouse_passthrough(PackedVector2Array()); return Variant(); }, Variant() },
	{ "ime_get_selection", ERR_REPORT_ERROR, "Method/function failed. Returning: Point2i()", "IME or NOTIFICATION_WM_IME_UPDATE not supported by this display server", [](DisplayServer *ds) { return Variant(ds->ime_get_selection()); }, Vector2i() },
	{ "ime_get_text", ERR_REPORT_ERROR, "Method/function failed. Returning: String()", "IME or NOTIFICATION_WM_IME_UPDATEnot supported by this display server.", [](DisplayServer *ds) { return Variant(ds->ime_get_text()); }, String() },
	{ "virtual_keyboard_get_height", ERR_REPORT_ERROR, "Method/function failed. Returning: 0", "Virtual keyboard not supported by this display server.", [](DisplayServer *ds) { return Variant(ds->virtual_keyboard_get_height()); }, 0 },
	{ "keyboard_get_keycode_from_physical", ERR_REPORT_ERROR, "Method/function failed. Returning: p_keycode", "Not supported by this display server.", [](DisplayServer *ds) { return Variant(int(ds->keyboard_get_keycode_from_physical(KEY_A))); }, int(KEY_A) },
	// A dialog that was never shown is no success: its callback will not run.
	{ "dialog_show", ERR_REPORT_WARNING, DIALOGS, "", [](DisplayServer *ds) { return Variant(int(ds->dialog_show("t", "d", Vector<String>(), Callable()))); }, int(ERR_UNAVAILABLE) },
	{ "dialog_input_text", ERR_REPORT_WARNING, DIALOGS, "", [](DisplayServer *ds) { return Variant(int(ds->dialog_input_text("t", "d", "", Callable()))); }, int(ERR_UNAVAILABLE) },
	{ "global_menu_get_item_index_from_text", ERR_REPORT_WARNING, "Global menus not supported by this display server.", "", [](DisplayServer *ds) { return Variant(ds->global_menu_get_item_index_from_text("_main", "x")); }, -1 },
	{ "tts_is_speaking", ERR_REPORT_WARNING, "TTS is not supported by this display server.", "", [](DisplayServer *ds) { return Variant(ds->tts_is_speaking()); }, false },
	{ "screen_set_orientation", ERR_REPORT_WARNING, "Orientation not supported by this display server.", "", [](DisplayServer *ds) { ds->screen_set_orientation(DisplayServer::SCREEN_PORTRAIT); return Variant(); }, Variant() },
	{ "cursor_set_shape", ERR_REPORT_WARNING, "Cursor shape not supported by this display server.", "", [](DisplayServer *ds) { ds->cursor_set_shape(DisplayServer::CURSOR_IBEAM); return Variant(); }, Variant() },
	{ "swap_buffers", ERR_REPORT_WARNING, "Swap buffers not supported by this display server.", "", [](DisplayServer *ds) { ds->swap_buffers(); return Variant(); }, Variant() },
	{ "set_icon", ERR_REPORT_WARNING, "Icon not supported by this display server.", "", [](DisplayServer *ds) { ds->DisplayServer::set_icon(Ref<Image>()); return Variant(); }, Variant() },
	{ "window_get_native_handle", ERR_REPORT_WARNING, "Native handle not supported by this display server.", "", [](DisplayServer *ds) { return Variant(ds->window_get_native_handle(DisplayServer::WINDOW_HANDLE)); }, 0 },
};

INSTANTIATE_TEST_SUITE_P(Base, BaseDefaultTest, testing::ValuesIn(base_defaults));

TEST_F(DisplayServerTest, QuietDefaultsAnswerWithoutReports) {
	Error error;
	DisplayServer *ds = create_headless(error);
	EXPECT_EQ(ds->mouse_get_mode(), DisplayServer::MOUSE_MODE_VISIBLE);
	EXPECT_EQ(ds->cursor_get_shape(), DisplayServer::CURSOR_ARROW);
	EXPECT_EQ(ds->window_get_active_popup(), DisplayServer::INVALID_WINDOW_ID);
	EXPECT_EQ(ds->get_display_safe_area(), Rect2i());
	EXPECT_EQ(ds->screen_get_orientation(), DisplayServer::SCREEN_LANDSCAPE);
	EXPECT_EQ(to_std(ds->keyboard_get_layout_name(3)), "Not supported");
	EXPECT_EQ(ds->keyboard_get_current_layout(), -1);
	EXPECT_EQ(ds->tablet_get_driver_count(), 1);
	EXPECT_EQ(to_std(ds->tablet_get_driver_name(5)), "default");
	EXPECT_EQ(to_std(ds->tablet_get_current_driver()), "default");
	EXPECT_FALSE(ds->get_swap_cancel_ok());
	EXPECT_EQ(reports.count(), 0u);
}

TEST_F(DisplayServerTest, TouchscreenFollowsTheInputSingletonsTouchEmulation) {
	Error error;
	DisplayServer *ds = create_headless(error);
	EXPECT_FALSE(ds->screen_is_touchscreen());
	Input::get_singleton()->set_emulate_touch_from_mouse(true);
	EXPECT_TRUE(ds->screen_is_touchscreen());
	Input::get_singleton()->set_emulate_touch_from_mouse(false);
}

TEST_F(DisplayServerTest, MaxScaleIsTheLargestScreenScaleButAtLeastOne) {
	RecordingDisplayServer *ds = memnew(RecordingDisplayServer);
	ds->screen_scales = { 0.5f, 2.0f };
	EXPECT_EQ(ds->DisplayServer::screen_get_max_scale(), 2.0f);
	ds->screen_scales = { 0.5f, 0.5f };
	EXPECT_EQ(ds->DisplayServer::screen_get_max_scale(), 1.0f);
	ds->screen_scales.clear();
	EXPECT_EQ(ds->DisplayServer::screen_get_max_scale(), 1.0f);
}

TEST_F(DisplayServerTest, VoicesForALanguageMatchByPrefixAndSkipIncompleteEntries) {
	RecordingDisplayServer *ds = memnew(RecordingDisplayServer);
	Dictionary en_us, fr, no_language, no_id, en;
	en_us["id"] = "a";
	en_us["language"] = "en_US";
	fr["id"] = "b";
	fr["language"] = "fr";
	no_language["id"] = "c";
	no_id["language"] = "en";
	en["language"] = "en";
	en["id"] = "d";
	ds->voices = make_array(en_us, fr, no_language, no_id, 5, en);

	EXPECT_EQ(ds->tts_get_voices_for_language("en"), PackedStringArray({ "a", "d" }));
	EXPECT_EQ(ds->tts_get_voices_for_language(""), PackedStringArray({ "a", "b", "d" }));
	EXPECT_TRUE(ds->tts_get_voices_for_language("de").is_empty());
	EXPECT_EQ(reports.count(), 0u);
}

TEST_F(DisplayServerTest, VoicesOfAServerWithoutSpeechWarnOnce) {
	Error error;
	DisplayServer *ds = create_headless(error);
	EXPECT_TRUE(ds->tts_get_voices_for_language("").is_empty());
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.reports[0].function, "tts_get_voices");
	EXPECT_EQ(reports.reports[0].error, "TTS is not supported by this display server.");
}

// Receives the deferred utterance callbacks.
class UtteranceListener : public Object {
	QZCLASS(UtteranceListener, Object);

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("on_event", "id"), &UtteranceListener::on_event);
		ClassDB::bind_method(D_METHOD("on_boundary", "char_pos", "id"), &UtteranceListener::on_boundary);
	}

public:
	Array heard;
	void on_event(int p_id) { heard.push_back(make_array(p_id)); }
	void on_boundary(int p_pos, int p_id) { heard.push_back(make_array(p_pos, p_id)); }
};

TEST_F(DisplayServerTest, UtteranceEventsReachTheirCallbacksThroughTheDeferredQueue) {
	ClassDB::register_class<UtteranceListener>();
	UtteranceListener *listener = memnew(UtteranceListener);
	Error error;
	DisplayServer *ds = create_headless(error);
	ds->tts_set_utterance_callback(DisplayServer::TTS_UTTERANCE_ENDED, Callable(listener, "on_event"));
	ds->tts_set_utterance_callback(DisplayServer::TTS_UTTERANCE_BOUNDARY, Callable(listener, "on_boundary"));

	ds->tts_post_utterance_event(DisplayServer::TTS_UTTERANCE_BOUNDARY, 7, 12);
	ds->tts_post_utterance_event(DisplayServer::TTS_UTTERANCE_ENDED, 7, 0);
	ds->tts_post_utterance_event(DisplayServer::TTS_UTTERANCE_STARTED, 8, 0); // No callback set.
	EXPECT_TRUE(listener->heard.is_empty()) << "never called directly";

	MessageQueue::get_singleton()->flush();
	EXPECT_EQ(Variant(listener->heard), Variant(make_array(make_array(12, 7), make_array(7))));
	EXPECT_EQ(reports.count(), 0u);

	// A callback whose object is gone is not queued.
	memdelete(listener);
	uint32_t used = MessageQueue::get_singleton()->get_used_bytes();
	ds->tts_post_utterance_event(DisplayServer::TTS_UTTERANCE_ENDED, 9, 0);
	EXPECT_EQ(MessageQueue::get_singleton()->get_used_bytes(), used);
}

TEST_F(DisplayServerTest, UtteranceEventsOutsideTheEnumerationAreRefused) {
	Error error;
	DisplayServer *ds = create_headless(error);
	ds->tts_set_utterance_callback(DisplayServer::TTSUtteranceEvent(4), Callable());
	ds->tts_post_utterance_event(DisplayServer::TTSUtteranceEvent(4), 7, 12);
	ds->tts_post_utterance_event(DisplayServer::TTSUtteranceEvent(-1), 7, 12);
	ASSERT_EQ(reports.count(), 3u);
	EXPECT_EQ(reports.reports[0].error, "Index p_event = 4 is out of bounds (DisplayServer::TTS_UTTERANCE_MAX = 4).");
	EXPECT_EQ(reports.reports[1].function, "tts_post_utterance_event");
	EXPECT_EQ(reports.reports[2].error, "Index p_event = -1 is out of bounds (DisplayServer::TTS_UTTERANCE_MAX = 4).");
}

TEST_F(DisplayServerTest, InputMouseRequestsReachTheActiveServer) {
	RecordingDisplayServer *ds = memnew(RecordingDisplayServer);
	Input *input = Input::get_singleton();
	input->set_mouse_mode(Input::MOUSE_MODE_CAPTURED);
	EXPECT_EQ(ds->mode, DisplayServer::MOUSE_MODE_CAPTURED);
	EXPECT_EQ(input->get_mouse_mode(), Input::MOUSE_MODE_CAPTURED);

	input->warp_mouse(Vector2(10.9f, -3.7f));
	EXPECT_EQ(ds->warped_to, Vector2i(10, -3)) << "truncated toward zero";
	input->warp_mouse(Vector2(NAN, 1e20f));
	EXPECT_EQ(ds->warped_to, Vector2i(0, INT32_MAX));
	EXPECT_EQ(reports.count(), 0u);
}

TEST_F(DisplayServerTest, HeadlessWarnsWhenInputAsksForAMouseMode) {
	Error error;
	create_headless(error);
	Input::get_singleton()->set_mouse_mode(Input::MouseMode(2));
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.reports[0].function, "mouse_set_mode");
	EXPECT_EQ(reports.reports[0].type, ERR_REPORT_WARNING);
	EXPECT_EQ(reports.reports[0].error, "Mouse is not supported by this display server.");
}

// The input singleton outlives the display server in clean-up; its hooks stay installed.
TEST_F(DisplayServerTest, InputHooksAnswerDefaultsAfterTheServerIsGone) {
	RecordingDisplayServer *ds = memnew(RecordingDisplayServer);
	ds->mode = DisplayServer::MOUSE_MODE_HIDDEN;
	memdelete(ds);

	Input *input = Input::get_singleton();
	input->set_mouse_mode(Input::MOUSE_MODE_CAPTURED);
	input->warp_mouse(Vector2(1, 1));
	input->set_custom_mouse_cursor(Ref<Resource>(), Input::CURSOR_IBEAM, Vector2());
	EXPECT_EQ(input->get_mouse_mode(), Input::MOUSE_MODE_VISIBLE);
	EXPECT_EQ(input->get_current_cursor_shape(), Input::CURSOR_ARROW);
	EXPECT_EQ(reports.count(), 0u);
}
