#include "core/input/input.h"

#include "tests/core/input/input_fixture.h"

#include <vector>

namespace {

// Stands in for the display server: records what reaches the five hooks and answers the queries.
struct DisplayHooks {
	static std::vector<int> modes;
	static std::vector<Vector2> warps;
	struct Cursor {
		bool image;
		int shape;
		Vector2 hotspot;
	};
	static std::vector<Cursor> cursors;
	static Input::MouseMode mode_answer;
	static Input::CursorShape shape_answer;

	static void set_mode(Input::MouseMode p_mode) { modes.push_back(p_mode); }
	static Input::MouseMode get_mode() { return mode_answer; }
	static void warp(const Vector2 &p_position) { warps.push_back(p_position); }
	static Input::CursorShape get_shape() { return shape_answer; }
	static void set_cursor(const Ref<Resource> &p_image, Input::CursorShape p_shape, const Vector2 &p_hotspot) {
		cursors.push_back({ p_image.is_valid(), p_shape, p_hotspot });
	}
};

std::vector<int> DisplayHooks::modes;
std::vector<Vector2> DisplayHooks::warps;
std::vector<DisplayHooks::Cursor> DisplayHooks::cursors;
Input::MouseMode DisplayHooks::mode_answer = Input::MOUSE_MODE_VISIBLE;
Input::CursorShape DisplayHooks::shape_answer = Input::CURSOR_ARROW;

class InputAccessorTest : public InputTest {
protected:
	void SetUp() override {
		InputTest::SetUp();
		DisplayHooks::modes.clear();
		DisplayHooks::warps.clear();
		DisplayHooks::cursors.clear();
		Input::set_mouse_mode_hook = &DisplayHooks::set_mode;
		Input::get_mouse_mode_hook = &DisplayHooks::get_mode;
		Input::warp_mouse_hook = &DisplayHooks::warp;
		Input::get_current_cursor_shape_hook = &DisplayHooks::get_shape;
		Input::set_custom_mouse_cursor_hook = &DisplayHooks::set_cursor;
	}
	void TearDown() override {
		Input::set_mouse_mode_hook = nullptr;
		Input::get_mouse_mode_hook = nullptr;
		Input::warp_mouse_hook = nullptr;
		Input::get_current_cursor_shape_hook = nullptr;
		Input::set_custom_mouse_cursor_hook = nullptr;
		InputTest::TearDown();
	}

	void press_mouse(int p_button, bool p_pressed) {
		Ref<InputEventMouseButton> mb;
		mb.instantiate();
		mb->set_button_index(p_button);
		mb->set_pressed(p_pressed);
		input->parse_input_event(mb);
	}
};

TEST_F(InputAccessorTest, HelloMouseModeReachesTheDisplayServer) {
	input->call("set_mouse_mode", int(Input::MOUSE_MODE_CONFINED_HIDDEN));
	EXPECT_EQ(DisplayHooks::modes, (std::vector<int>{ 4 }));
	DisplayHooks::mode_answer = Input::MOUSE_MODE_CAPTURED;
	EXPECT_EQ(int(input->call("get_mouse_mode")), Input::MOUSE_MODE_CAPTURED);
	EXPECT_EQ(int(input->get("mouse_mode")), Input::MOUSE_MODE_CAPTURED);
	input->set("mouse_mode", int(Input::MOUSE_MODE_HIDDEN));
	EXPECT_EQ(DisplayHooks::modes, (std::vector<int>{ 4, 1 }));
}

TEST_F(InputAccessorTest, MouseModesOutsideTheEnumAreRefused) {
	ReportCapture capture;
	for (int mode : { 5, -1, 100 }) {
		input->call("set_mouse_mode", mode);
		EXPECT_EQ(capture.last_error(), "Index (int)p_mode = " + std::to_string(mode) + " is out of bounds (5 = 5).");
		EXPECT_EQ(capture.reports.back().function, "set_mouse_mode");
	}
	EXPECT_TRUE(DisplayHooks::modes.empty());
}

TEST_F(InputAccessorTest, CursorRequests) {
	input->call("set_custom_mouse_cursor", Variant());
	input->call("set_custom_mouse_cursor", Variant(), int(Input::CURSOR_HELP), Vector2(3, 4));
	ASSERT_EQ(DisplayHooks::cursors.size(), 2u);
	EXPECT_FALSE(DisplayHooks::cursors[0].image);
	EXPECT_EQ(DisplayHooks::cursors[0].shape, Input::CURSOR_ARROW);
	EXPECT_EQ(DisplayHooks::cursors[0].hotspot, Vector2());
	EXPECT_EQ(DisplayHooks::cursors[1].shape, 16);
	EXPECT_EQ(DisplayHooks::cursors[1].hotspot, Vector2(3, 4));

	ReportCapture capture;
	for (int shape : { 17, -1 }) {
		input->call("set_custom_mouse_cursor", Variant(), shape);
		EXPECT_EQ(capture.last_error(), "Index p_shape = " + std::to_string(shape) + " is out of bounds (CursorShape::CURSOR_MAX = 17).");
	}
	EXPECT_EQ(DisplayHooks::cursors.size(), 2u);

	DisplayHooks::shape_answer = Input::CURSOR_IBEAM;
	EXPECT_EQ(int(input->call("get_current_cursor_shape")), Input::CURSOR_IBEAM);
}

TEST_F(InputAccessorTest, WarpPassesThePositionUnchanged) {
	input->call("warp_mouse", Vector2(3.5f, -2.25f));
	ASSERT_EQ(DisplayHooks::warps.size(), 1u);
	EXPECT_EQ(DisplayHooks::warps[0], Vector2(3.5f, -2.25f));
}

TEST_F(InputAccessorTest, ButtonMaskHasABitPerHeldButton) {
	input->set_use_accumulated_input(false);
	press_mouse(MOUSE_BUTTON_LEFT, true);
	press_mouse(MOUSE_BUTTON_RIGHT, true);
	EXPECT_EQ(int(input->call("get_mouse_button_mask")), MOUSE_BUTTON_MASK_LEFT | MOUSE_BUTTON_MASK_RIGHT);
	press_mouse(MOUSE_BUTTON_LEFT, false);
	EXPECT_EQ(int(input->call("get_mouse_button_mask")), MOUSE_BUTTON_MASK_RIGHT);
}

TEST_F(InputAccessorTest, AccumulatedInputProperty) {
	EXPECT_TRUE(bool(input->get("use_accumulated_input")));
	input->set("use_accumulated_input", false);
	EXPECT_FALSE(bool(input->call("is_using_accumulated_input")));
	input->call("set_use_accumulated_input", true);
	EXPECT_TRUE(input->is_using_accumulated_input());
}

TEST_F(InputAccessorTest, JoypadGuids) {
	input->joy_connection_changed(0, true, "Pad", "030000005e0400008e02000010010000");
	EXPECT_EQ(String(input->call("get_joy_guid", 0)), "030000005e0400008e02000010010000");

	ReportCapture capture;
	EXPECT_EQ(String(input->call("get_joy_guid", 7)), "");
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"!joy_names.has(p_device)\" is true. Returning: \"\"");
	EXPECT_EQ(capture.reports.back().function, "get_joy_guid");
}

TEST_F(InputAccessorTest, VibrationRequestsByName) {
	os->now_usec = 2000;
	input->call("start_joy_vibration", 1, 0.25, 1.0);
	EXPECT_EQ(Vector2(input->call("get_joy_vibration_strength", 1)), Vector2(0.25f, 1.0f));
	EXPECT_EQ(float(input->call("get_joy_vibration_duration", 1)), 0.0f);
	EXPECT_EQ(input->get_joy_vibration_timestamp(1), 2000u);

	os->now_usec = 3000;
	input->call("start_joy_vibration", 1, 0.25, 1.0, 1.5);
	EXPECT_EQ(float(input->call("get_joy_vibration_duration", 1)), 1.5f);
	EXPECT_EQ(input->get_joy_vibration_timestamp(1), 3000u);

	// Out of range magnitudes leave the last request, timestamp included, without a report.
	ReportCapture capture;
	os->now_usec = 4000;
	input->call("start_joy_vibration", 1, 1.01, 0.0, 2.0);
	input->call("start_joy_vibration", 1, 0.0, -0.01, 2.0);
	EXPECT_EQ(capture.count(), 0u);
	EXPECT_EQ(input->get_joy_vibration_timestamp(1), 3000u);
	EXPECT_EQ(float(input->call("get_joy_vibration_duration", 1)), 1.5f);

	input->call("stop_joy_vibration", 1);
	EXPECT_EQ(Vector2(input->call("get_joy_vibration_strength", 1)), Vector2());
	EXPECT_EQ(float(input->call("get_joy_vibration_duration", 1)), 0.0f);
	EXPECT_EQ(input->get_joy_vibration_timestamp(1), 4000u);
}

TEST_F(InputAccessorTest, AskingAboutVibrationCreatesNoRecord) {
	EXPECT_EQ(Vector2(input->call("get_joy_vibration_strength", 5)), Vector2());
	EXPECT_EQ(float(input->call("get_joy_vibration_duration", 5)), 0.0f);
	EXPECT_EQ(input->get_joy_vibration_timestamp(5), 0u);

	os->now_usec = 9000;
	input->call("stop_joy_vibration", 5);
	EXPECT_EQ(input->get_joy_vibration_timestamp(5), 9000u);
	EXPECT_EQ(Vector2(input->call("get_joy_vibration_strength", 5)), Vector2());
}

} // namespace
