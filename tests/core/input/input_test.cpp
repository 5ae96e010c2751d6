#include "core/input/input.h"

#include "core/config/project_settings.h"
#include "core/os/thread.h"
#include "core/variant/dictionary.h"
#include "tests/core/input/input_fixture.h"

#include <cmath>
#include <vector>

static std::vector<std::string> dispatched;
static void record_dispatch(const Ref<InputEvent> &p_event) {
	dispatched.push_back(p_event->get_class().utf8().get_data());
}

class ActionTest : public InputTest {
protected:
	void SetUp() override {
		InputTest::SetUp();
		dispatched.clear();
		map->add_action("jump");
		map->action_add_event("jump", make_key(KEY_SPACE));
		map->action_add_event("jump", make_key(KEY_W));
	}

	// One pass of the run loop after the window events: physics steps, then the process step.
	void physics_step() { Main::begin_physics_step(); }
	void end_physics_step() { Main::end_physics_step(); }
	void end_iteration() { Main::end_process_step(); }
};

TEST_F(ActionTest, Hello) {
	input->parse_input_event(make_key(KEY_SPACE));
	input->flush_buffered_events();
	EXPECT_TRUE(input->is_key_pressed(KEY_SPACE));
	EXPECT_TRUE(input->is_action_pressed("jump"));
	EXPECT_EQ(input->get_action_strength("jump"), 1.0f);
}

TEST_F(ActionTest, JustPressedLastsOneProcessStepAndOnePhysicsStep) {
	input->parse_input_event(make_key(KEY_SPACE));
	input->flush_buffered_events();

	physics_step();
	EXPECT_TRUE(input->is_action_just_pressed("jump"));
	end_physics_step();
	physics_step();
	EXPECT_FALSE(input->is_action_just_pressed("jump"));
	end_physics_step();
	EXPECT_TRUE(input->is_action_just_pressed("jump"));
	EXPECT_TRUE(input->is_action_just_pressed("jump"));
	end_iteration();
	EXPECT_FALSE(input->is_action_just_pressed("jump"));
	EXPECT_TRUE(input->is_action_pressed("jump"));
}

TEST_F(ActionTest, PressAndReleaseInOneBatchIsOnlyARelease) {
	input->parse_input_event(make_key(KEY_SPACE));
	input->parse_input_event(make_key(KEY_SPACE, false));
	input->flush_buffered_events();
	EXPECT_FALSE(input->is_action_just_pressed("jump"));
	EXPECT_TRUE(input->is_action_just_released("jump"));
}

TEST_F(ActionTest, SecondKeyAndEchoesChangeOnlyTheStrength) {
	input->set_use_accumulated_input(false);
	input->parse_input_event(make_key(KEY_SPACE));
	end_iteration();
	input->parse_input_event(make_key(KEY_W));
	EXPECT_FALSE(input->is_action_just_pressed("jump"));
	Ref<InputEventKey> echo = make_key(KEY_W);
	echo->set_echo(true);
	input->parse_input_event(echo);
	EXPECT_FALSE(input->is_action_just_pressed("jump"));

	input->parse_input_event(make_key(KEY_SPACE, false));
	EXPECT_FALSE(input->is_action_pressed("jump"));
	EXPECT_TRUE(input->is_key_pressed(KEY_W));

	input->parse_input_event(make_key(KEY_SPACE | KEY_MASK_SHIFT));
	EXPECT_TRUE(input->is_action_pressed("jump"));
	EXPECT_FALSE(input->is_action_pressed("jump", true));
	EXPECT_EQ(input->get_action_strength("jump", true), 0.0f);
}

TEST_F(ActionTest, VectorsApplyTheDeadzoneToTheirLength) {
	for (const char *name : { "left", "right", "up", "down" }) {
		map->add_action(name, 0.5f);
	}
	const struct {
		float right;
		float down;
		float deadzone;
		Vector2 expected;
	} cases[] = {
		{ 1.0f, 0.0f, -1.0f, Vector2(1, 0) },
		{ 0.75f, 0.0f, -1.0f, Vector2(0.5f, 0) },
		{ 1.0f, 1.0f, -1.0f, Vector2(0.70710678f, 0.70710678f) },
		{ 0.4f, 0.0f, -1.0f, Vector2() },
		{ 0.3f, 0.4f, 0.0f, Vector2(0.3f, 0.4f) },
		{ 0.9f, 0.0f, 1.0f, Vector2() },
	};
	for (const auto &c : cases) {
		input->action_press("right", c.right);
		input->action_press("down", c.down);
		const Vector2 v = input->get_vector("left", "right", "up", "down", c.deadzone);
		EXPECT_NEAR(v.x, c.expected.x, 1e-5) << c.right << " " << c.down;
		EXPECT_NEAR(v.y, c.expected.y, 1e-5) << c.right << " " << c.down;
	}
	input->action_press("left");
	input->action_press("right");
	EXPECT_EQ(input->get_axis("left", "right"), 0.0f);
	input->action_release("right");
	EXPECT_EQ(input->get_axis("left", "right"), -1.0f);
}

TEST_F(ActionTest, StateOfKeysButtonsAndJoypads) {
	input->set_use_accumulated_input(false);
	Ref<InputEventMouseButton> none;
	none.instantiate();
	none->set_pressed(true);
	input->parse_input_event(none);
	EXPECT_EQ(input->get_mouse_button_mask(), 1u << 31);
	EXPECT_FALSE(input->is_anything_pressed());

	Ref<InputEventKey> physical;
	physical.instantiate();
	physical->set_physical_keycode(KEY_Q);
	physical->set_pressed(true);
	input->parse_input_event(physical);
	EXPECT_TRUE(input->is_physical_key_pressed(KEY_Q));
	EXPECT_FALSE(input->is_key_pressed(KEY_Q));

	Ref<InputEventJoypadButton> button = InputEventJoypadButton::create_for_button(JoyButton::B);
	button->set_device(-1);
	button->set_pressed(true);
	input->parse_input_event(button);
	EXPECT_TRUE(input->is_joy_button_pressed(-1, JoyButton::B));
	EXPECT_FALSE(input->is_joy_button_pressed(0, JoyButton::B));
	EXPECT_TRUE(input->is_anything_pressed());

	input->action_press("jump");
	input->release_pressed_state();
	EXPECT_FALSE(input->is_joy_button_pressed(-1, JoyButton::B));
	EXPECT_FALSE(input->is_action_pressed("jump"));
	EXPECT_EQ(input->get_mouse_button_mask(), 1u << 31);
}

TEST_F(ActionTest, QueuedMotionsMergeUntilAnotherEventComes) {
	input->set_event_dispatch_function(record_dispatch);
	Ref<InputEventMouseMotion> a, b, c;
	a.instantiate();
	b.instantiate();
	c.instantiate();
	a->set_relative(Vector2(1, 0));
	b->set_relative(Vector2(2, 0));
	c->set_relative(Vector2(4, 0));
	input->parse_input_event(a);
	input->parse_input_event(b);
	input->parse_input_event(make_key(KEY_SPACE));
	input->parse_input_event(c);
	input->flush_buffered_events();
	EXPECT_EQ(dispatched, (std::vector<std::string>{ "InputEventMouseMotion", "InputEventKey", "InputEventMouseMotion" }));
	EXPECT_EQ(a->get_relative(), Vector2(3, 0));
	input->set_event_dispatch_function(nullptr);
}

// Without accumulation an event is processed at once, but only on the main thread: another
// thread's event waits for the next flush.
TEST_F(ActionTest, EventsFromOtherThreadsWaitForTheFlush) {
	input->set_use_accumulated_input(false);
	Thread worker;
	worker.start([](void *p_input) { static_cast<Input *>(p_input)->parse_input_event(make_key(KEY_SPACE)); }, input);
	worker.wait_to_finish();
	EXPECT_FALSE(input->is_action_pressed("jump"));
	input->flush_buffered_events();
	EXPECT_TRUE(input->is_action_pressed("jump"));
}

TEST_F(ActionTest, NanStrengthCountsAsNone) {
	input->action_press("jump", NAN);
	EXPECT_TRUE(input->is_action_pressed("jump"));
	EXPECT_EQ(input->get_action_strength("jump"), 0.0f);
	EXPECT_EQ(input->get_action_raw_strength("jump"), 0.0f);
}

TEST_F(ActionTest, MouseVelocityKeepsLongPausesLong) {
	os->now_usec = 1000000;
	Input::VelocityEstimator estimator;
	os->now_usec += 50000;
	estimator.update(Vector2(10, 0));
	EXPECT_EQ(estimator.velocity, Vector2());
	os->now_usec += 50000;
	estimator.update(Vector2(10, 0));
	EXPECT_NEAR(estimator.velocity.x, 200.0f, 1e-3);

	// 2^32 microseconds and a little: a 32-bit difference would see 0.05 s.
	os->now_usec += (uint64_t(1) << 32) + 50000;
	estimator.update(Vector2(10, 0));
	EXPECT_EQ(estimator.velocity, Vector2());
}

TEST_F(ActionTest, NoDisplayServerMeansDefaults) {
	EXPECT_EQ(input->get_mouse_mode(), Input::MOUSE_MODE_VISIBLE);
	EXPECT_EQ(input->get_current_cursor_shape(), Input::CURSOR_ARROW);
	input->set_mouse_mode(Input::MOUSE_MODE_CAPTURED);
	input->warp_mouse(Vector2(1, 2));
	input->set_custom_mouse_cursor(Ref<Resource>(), Input::CURSOR_IBEAM);
}

TEST_F(ActionTest, VibrationRequests) {
	EXPECT_EQ(input->get_joy_vibration_strength(0), Vector2());
	input->start_joy_vibration(0, 1.0f, 0.0f);
	EXPECT_EQ(input->get_joy_vibration_strength(0), Vector2(1, 0));
	EXPECT_EQ(input->get_joy_vibration_duration(0), 0.0f);

	const float refused[][3] = { { 1.01f, 0.0f, 1.0f }, { 0.0f, -0.01f, 1.0f }, { NAN, 0.5f, 1.0f }, { 0.5f, NAN, 1.0f } };
	for (const auto &r : refused) {
		input->start_joy_vibration(0, r[0], r[1], r[2]);
		EXPECT_EQ(input->get_joy_vibration_strength(0), Vector2(1, 0));
	}

	ReportCapture capture;
	input->start_joy_vibration(0, 0.5f, 0.5f, -1.0f);
	input->start_joy_vibration(0, 0.5f, 0.5f, NAN);
	EXPECT_EQ(capture.count(), 2u);
	EXPECT_EQ(input->get_joy_vibration_strength(0), Vector2(1, 0));

	os->now_usec = 5000000;
	input->stop_joy_vibration(3);
	EXPECT_EQ(input->get_joy_vibration_timestamp(3), 5000000u);
}

TEST_F(ActionTest, Errors) {
	ReportCapture capture;
	EXPECT_FALSE(input->is_action_pressed("jmp"));
	EXPECT_EQ(capture.last_error(), "Condition \"!InputMap::get_singleton()->has_action(p_action)\" is true. Returning: false");
	EXPECT_EQ(capture.reports.back().message, "The InputMap action \"jmp\" doesn't exist. Did you mean \"jump\"?");

	map->add_action("ui_accept");
	EXPECT_FALSE(input->is_action_pressed("ui_acept"));
	EXPECT_EQ(capture.reports.back().message, "The InputMap action \"ui_acept\" doesn't exist. Did you mean \"ui_accept\"?");

	EXPECT_EQ(input->get_action_strength("nothing"), 0.0f);
	EXPECT_EQ(capture.last_error(), "Condition \"!InputMap::get_singleton()->has_action(p_action)\" is true. Returning: 0.0");

	input->parse_input_event(Ref<InputEvent>());
	EXPECT_EQ(capture.last_error(), "Condition \"p_event.is_null()\" is true.");

	input->set_mouse_mode(Input::MouseMode(5));
	EXPECT_EQ(capture.last_error(), "Index (int)p_mode = 5 is out of bounds (5 = 5).");
}

// Touches drive the mouse: the first finger presses the left button, a second one is ignored,
// and the mouse events are processed before the touch that made them.
TEST_F(ActionTest, MouseFromTouch) {
	input->set_use_accumulated_input(false);
	input->set_emulate_mouse_from_touch(true);
	input->set_event_dispatch_function(record_dispatch);
	auto touch = [&](int p_index, bool p_pressed) {
		Ref<InputEventScreenTouch> t;
		t.instantiate();
		t->set_index(p_index);
		t->set_pressed(p_pressed);
		t->set_position(Vector2(5, 6));
		input->parse_input_event(t);
	};
	touch(0, true);
	touch(1, true);
	touch(1, false);
	EXPECT_EQ(dispatched, (std::vector<std::string>{ "InputEventMouseButton", "InputEventScreenTouch", "InputEventScreenTouch", "InputEventScreenTouch" }));
	EXPECT_TRUE(input->is_mouse_button_pressed(MOUSE_BUTTON_LEFT));
	EXPECT_EQ(input->get_mouse_position(), Vector2(5, 6));
	touch(0, false);
	EXPECT_FALSE(input->is_mouse_button_pressed(MOUSE_BUTTON_LEFT));
	input->set_event_dispatch_function(nullptr);
}

// The mask holds buttons 1 to 32; a button outside never aliases one inside.
TEST_F(ActionTest, MouseButtonsOutsideTheMaskAreNotPressed) {
	input->set_use_accumulated_input(false);
	for (int button : { 1, 32 }) {
		Ref<InputEventMouseButton> press;
		press.instantiate();
		press->set_button_index(MouseButton(button));
		press->set_pressed(true);
		input->parse_input_event(press);
	}
	EXPECT_TRUE(input->is_mouse_button_pressed(1));
	EXPECT_TRUE(input->is_mouse_button_pressed(32));
	for (int32_t button : { 0, -1, 33, 64, 65, INT32_MIN, INT32_MAX }) {
		EXPECT_FALSE(input->is_mouse_button_pressed(button)) << button;
	}
}

TEST_F(ActionTest, TouchFromMouseIsOnlyDispatched) {
	input->set_use_accumulated_input(false);
	input->set_emulate_touch_from_mouse(true);
	input->set_event_dispatch_function(record_dispatch);
	Ref<InputEventMouseButton> left;
	left.instantiate();
	left->set_button_index(MOUSE_BUTTON_LEFT);
	left->set_pressed(true);
	input->parse_input_event(left);
	Ref<InputEventMouseButton> right;
	right.instantiate();
	right->set_button_index(MOUSE_BUTTON_RIGHT);
	right->set_pressed(true);
	input->parse_input_event(right);
	EXPECT_EQ(dispatched, (std::vector<std::string>{ "InputEventScreenTouch", "InputEventMouseButton", "InputEventMouseButton" }));
	input->set_event_dispatch_function(nullptr);
}

TEST_F(ActionTest, ActionNamesAreOfferedForActionArguments) {
	ProjectSettings *settings = memnew(ProjectSettings);
	settings->set_setting("input/jump", Dictionary());
	List<String> options;
	input->list_argument_options("get_axis", 0, &options);
	ASSERT_EQ(options.size(), 70); // The 69 built-in actions and the project's own.
	bool offered = false;
	for (const String &option : options) {
		offered = offered || to_std(option) == "\"jump\"";
	}
	EXPECT_TRUE(offered);
	options.clear();
	input->list_argument_options("get_axis", 1, &options);
	input->list_argument_options("is_key_pressed", 0, &options);
	EXPECT_EQ(options.size(), 0);
	memdelete(settings);
}
