#include "tests/servers/display_server_fixture.h"

#include "core/io/image.h"

class HeadlessTest : public DisplayServerTest {
protected:
	DisplayServer *ds = nullptr;

	void SetUp() override {
		DisplayServerTest::SetUp();
		Error error = ERR_BUG;
		ds = create_headless(error);
		ASSERT_EQ(error, OK);
	}
};

TEST_F(HeadlessTest, ScreensAreFixedAndHarmless) {
	EXPECT_EQ(ds->get_screen_count(), 0);
	EXPECT_EQ(ds->screen_get_position(), Vector2i());
	EXPECT_EQ(ds->screen_get_size(3), Vector2i());
	EXPECT_EQ(ds->screen_get_usable_rect(), Rect2i());
	EXPECT_EQ(ds->screen_get_dpi(), 96);
	EXPECT_EQ(ds->screen_get_scale(), 1.0f);
	EXPECT_EQ(ds->screen_get_max_scale(), 1.0f);
	EXPECT_EQ(ds->screen_get_refresh_rate(), -1.0f);
	EXPECT_EQ(reports.count(), 0u);
}

TEST_F(HeadlessTest, NoFeatureIsSupported) {
	for (int feature = DisplayServer::FEATURE_GLOBAL_MENU; feature <= DisplayServer::FEATURE_TEXT_TO_SPEECH; feature++) {
		EXPECT_FALSE(ds->has_feature(DisplayServer::Feature(feature))) << feature;
	}
}

// Every window id names the one window that is never shown.
class HeadlessWindowTest : public HeadlessTest, public testing::WithParamInterface<DisplayServer::WindowID> {};

TEST_P(HeadlessWindowTest, AnyWindowIsMinimizedEmptyAndNeverDrawn) {
	DisplayServer::WindowID id = GetParam();
	EXPECT_EQ(ds->window_get_mode(id), DisplayServer::WINDOW_MODE_MINIMIZED);
	EXPECT_EQ(ds->window_get_size(id), Vector2i());
	EXPECT_EQ(ds->window_get_real_size(id), Vector2i());
	EXPECT_EQ(ds->window_get_position(id), Vector2i());
	EXPECT_EQ(ds->window_get_min_size(id), Vector2i());
	EXPECT_EQ(ds->window_get_max_size(id), Vector2i());
	EXPECT_EQ(ds->window_get_current_screen(id), -1);
	EXPECT_EQ(ds->window_get_vsync_mode(id), DisplayServer::VSYNC_ENABLED);
	EXPECT_EQ(ds->window_get_attached_instance_id(id), ObjectID());
	EXPECT_FALSE(ds->window_get_flag(DisplayServer::WINDOW_FLAG_BORDERLESS, id));
	EXPECT_FALSE(ds->window_can_draw(id));
	EXPECT_FALSE(ds->window_can_maximize(id));
	EXPECT_EQ(reports.count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ids, HeadlessWindowTest, testing::Values(DisplayServer::MAIN_WINDOW_ID, 5, DisplayServer::INVALID_WINDOW_ID));

TEST_F(HeadlessTest, SubWindowsAreTheMainWindowAndNeverListed) {
	EXPECT_EQ(ds->create_sub_window(DisplayServer::WINDOW_MODE_WINDOWED, DisplayServer::VSYNC_ENABLED, 0, Rect2i(0, 0, 10, 10)), DisplayServer::MAIN_WINDOW_ID);
	EXPECT_TRUE(ds->get_window_list().is_empty());
	ds->show_window(0);
	ds->delete_sub_window(0);
	EXPECT_EQ(ds->get_window_at_screen_position(Vector2i(5, 5)), DisplayServer::MAIN_WINDOW_ID);
	EXPECT_FALSE(ds->any_window_can_draw());
	EXPECT_EQ(reports.count(), 0u);
}

TEST_F(HeadlessTest, WindowChangesAreAcceptedSilently) {
	ds->window_set_title("title");
	ds->window_set_mouse_passthrough(PackedVector2Array());
	ds->window_set_position(Vector2i(1, 2));
	ds->window_set_current_screen(1);
	ds->window_set_transient(1, 0);
	ds->window_set_max_size(Vector2i(9, 9));
	ds->window_set_min_size(Vector2i(1, 1));
	ds->window_set_size(Vector2i(640, 480));
	ds->window_set_mode(DisplayServer::WINDOW_MODE_FULLSCREEN);
	ds->window_set_vsync_mode(DisplayServer::VSYNC_DISABLED);
	ds->window_set_flag(DisplayServer::WINDOW_FLAG_BORDERLESS, true);
	ds->window_request_attention();
	ds->window_move_to_foreground();
	ds->window_set_ime_active(true);
	ds->window_set_ime_position(Vector2i(3, 3));
	ds->window_set_input_event_callback(Callable());
	ds->window_attach_instance_id(ObjectID(uint64_t(42)));
	ds->set_icon(Ref<Image>());
	ds->process_events();
	EXPECT_EQ(reports.count(), 0u);
	// Nothing was remembered.
	EXPECT_EQ(ds->window_get_size(), Vector2i());
	EXPECT_EQ(ds->window_get_mode(), DisplayServer::WINDOW_MODE_MINIMIZED);
	EXPECT_EQ(ds->window_get_attached_instance_id(), ObjectID());
}

TEST_F(HeadlessTest, TheClipboardReportsItIsUnsupported) {
	EXPECT_EQ(to_std(ds->clipboard_get()), "");
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.reports[0].function, "clipboard_get");
	EXPECT_EQ(reports.reports[0].error, "Method/function failed. Returning: String()");
	EXPECT_EQ(reports.reports[0].message, "Clipboard is not supported by this display server.");
}
