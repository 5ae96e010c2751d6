#include "core/input/input_event.h"

#include "tests/core/input/input_fixture.h"

#include <vector>

namespace {

template <typename T>
Ref<T> make() {
	Ref<T> ev;
	ev.instantiate();
	return ev;
}

TEST_F(InputTest, AccessorHelloKeyWithModifiers) {
	Ref<InputEventKey> key = make<InputEventKey>();
	key->call("set_keycode", int(KEY_A));
	key->set("shift_pressed", true);
	key->set("ctrl_pressed", true);
	EXPECT_EQ(int64_t(key->call("get_keycode")), KEY_A);
	EXPECT_EQ(int64_t(key->call("get_keycode_with_modifiers")), int64_t(KEY_A) | (1 << 25) | (1 << 28));
}

// Each held modifier adds its own bit; the command mask is the ctrl bit on this platform and
// is never added twice.
TEST_F(InputTest, AccessorModifierBits) {
	struct Case {
		bool shift, alt, ctrl, meta;
		uint32_t bits;
	};
	const Case cases[] = {
		{ false, false, false, false, 0 },
		{ true, false, false, false, 1u << 25 },
		{ false, true, false, false, 1u << 26 },
		{ false, false, true, false, 1u << 28 },
		{ false, false, false, true, 1u << 27 },
		{ true, true, true, true, (1u << 25) | (1u << 26) | (1u << 27) | (1u << 28) },
	};
	static_assert(KEY_MASK_CMD == KEY_MASK_CTRL, "command is ctrl on this platform");
	for (const Case &c : cases) {
		Ref<InputEventKey> key = make<InputEventKey>();
		key->set_keycode(KEY_F1);
		key->set_physical_keycode(KEY_Q);
		key->set_shift_pressed(c.shift);
		key->set_alt_pressed(c.alt);
		key->set_ctrl_pressed(c.ctrl);
		key->set_meta_pressed(c.meta);
		EXPECT_EQ(uint32_t(int64_t(key->call("get_keycode_with_modifiers"))), uint32_t(KEY_F1) | c.bits);
		EXPECT_EQ(uint32_t(int64_t(key->call("get_physical_keycode_with_modifiers"))), uint32_t(KEY_Q) | c.bits);
		EXPECT_EQ(int64_t(key->call("get_physical_keycode")), KEY_Q);
		EXPECT_EQ(bool(key->call("is_command_pressed")), c.ctrl);
		EXPECT_EQ(bool(key->call("is_meta_pressed")), c.meta);
	}
}

TEST_F(InputTest, AccessorCommandIsCtrl) {
	Ref<InputEventMouseButton> mb = make<InputEventMouseButton>();
	mb->call("set_command_pressed", true);
	EXPECT_TRUE(bool(mb->call("is_ctrl_pressed")));
	mb->call("set_ctrl_pressed", false);
	EXPECT_FALSE(bool(mb->call("is_command_pressed")));
	mb->set("store_command", false);
	EXPECT_FALSE(bool(mb->call("is_storing_command")));
	EXPECT_FALSE(bool(mb->call("is_command_pressed")));
}

// Every setter stores its argument unchanged and the getter of the same field reads it back.
TEST_F(InputTest, AccessorRoundTrips) {
	struct Case {
		Ref<InputEvent> event;
		const char *setter;
		const char *getter;
		Variant value;
	};
	Case cases[] = {
		{ make<InputEventKey>(), "set_device", "get_device", -3 },
		{ make<InputEventKey>(), "set_unicode", "get_unicode", 0x1F600 },
		{ make<InputEventScreenTouch>(), "set_window_id", "get_window_id", int64_t(1) << 40 },
		{ make<InputEventMouseButton>(), "set_button_mask", "get_button_mask", MOUSE_BUTTON_MASK_LEFT | MOUSE_BUTTON_MASK_MIDDLE },
		{ make<InputEventMouseButton>(), "set_position", "get_position", Vector2(1.5f, -2) },
		{ make<InputEventMouseButton>(), "set_global_position", "get_global_position", Vector2(7, 8) },
		{ make<InputEventMouseButton>(), "set_factor", "get_factor", 0.5 },
		{ make<InputEventMouseButton>(), "set_button_index", "get_button_index", int(MOUSE_BUTTON_WHEEL_UP) },
		{ make<InputEventMouseButton>(), "set_double_click", "is_double_click", true },
		{ make<InputEventMouseMotion>(), "set_tilt", "get_tilt", Vector2(-0.5f, 0.25f) },
		{ make<InputEventMouseMotion>(), "set_pressure", "get_pressure", 0.75 },
		{ make<InputEventMouseMotion>(), "set_pen_inverted", "get_pen_inverted", true },
		{ make<InputEventMouseMotion>(), "set_relative", "get_relative", Vector2(3, -4) },
		{ make<InputEventMouseMotion>(), "set_velocity", "get_velocity", Vector2(100, 0) },
		{ make<InputEventJoypadMotion>(), "set_axis", "get_axis", int(JoyAxis::TRIGGER_LEFT) },
		{ make<InputEventJoypadMotion>(), "set_axis_value", "get_axis_value", -0.25 },
		{ make<InputEventJoypadButton>(), "set_button_index", "get_button_index", int(JoyButton::START) },
		{ make<InputEventJoypadButton>(), "set_pressure", "get_pressure", 0.5 },
		{ make<InputEventScreenTouch>(), "set_index", "get_index", 3 },
		{ make<InputEventScreenTouch>(), "set_position", "get_position", Vector2(4, 5) },
		{ make<InputEventScreenDrag>(), "set_index", "get_index", 2 },
		{ make<InputEventScreenDrag>(), "set_position", "get_position", Vector2(6, 7) },
		{ make<InputEventScreenDrag>(), "set_relative", "get_relative", Vector2(-1, 1) },
		{ make<InputEventScreenDrag>(), "set_velocity", "get_velocity", Vector2(0, 9) },
		{ make<InputEventAction>(), "set_action", "get_action", StringName("jump") },
		{ make<InputEventAction>(), "set_strength", "get_strength", 0.5 },
	};
	for (Case &c : cases) {
		c.event->call(c.setter, c.value);
		EXPECT_EQ(c.event->call(c.getter), c.value) << c.event->get_class().utf8().get_data() << "." << c.getter;
	}
}

TEST_F(InputTest, AccessorPressedFlags) {
	Ref<InputEvent> pressable[] = { make<InputEventKey>(), make<InputEventMouseButton>(), make<InputEventJoypadButton>(), make<InputEventScreenTouch>(), make<InputEventAction>() };
	for (Ref<InputEvent> &ev : pressable) {
		EXPECT_FALSE(bool(ev->call("is_pressed")));
		ev->call("set_pressed", true);
		EXPECT_TRUE(bool(ev->call("is_pressed"))) << ev->get_class().utf8().get_data();
	}

	Ref<InputEventKey> key = make<InputEventKey>();
	key->set_echo(true);
	EXPECT_TRUE(bool(key->call("is_echo")));
	EXPECT_FALSE(bool(make<InputEventMouseButton>()->call("is_echo")));
}

TEST_F(InputTest, AccessorJoypadMotionIsPressedFromHalfWay) {
	const std::pair<float, bool> cases[] = { { -0.5f, true }, { -0.49f, false }, { 0.5f, true }, { 0.49f, false }, { 1.0f, true }, { 0.0f, false } };
	for (const auto &c : cases) {
		Ref<InputEventJoypadMotion> jm = make<InputEventJoypadMotion>();
		jm->set_axis_value(c.first);
		EXPECT_EQ(bool(jm->call("is_pressed")), c.second) << c.first;
	}
}

TEST_F(InputTest, AccessorActionStrengthIsClamped) {
	const std::pair<float, float> cases[] = { { 1.5f, 1.0f }, { -0.2f, 0.0f }, { 0.3f, 0.3f }, { 0.0f, 0.0f }, { 1.0f, 1.0f } };
	for (const auto &c : cases) {
		Ref<InputEventAction> action = make<InputEventAction>();
		action->call("set_strength", c.first);
		EXPECT_EQ(float(action->call("get_strength")), c.second) << c.first;
	}
	Ref<InputEventAction> action = make<InputEventAction>();
	action->set_action("jump");
	EXPECT_TRUE(action->is_action_name("jump"));
	EXPECT_FALSE(action->is_action_name("jum"));
}

// Events that carry no binding of their own never match an action's event nor another event.
TEST_F(InputTest, AccessorEventsThatNeverMatch) {
	Ref<InputEvent> events[] = { make<InputEventMouseMotion>(), make<InputEventScreenTouch>(), make<InputEventScreenDrag>(), make<InputEventMIDI>(), make<InputEventMagnifyGesture>(), make<InputEventPanGesture>() };
	for (Ref<InputEvent> &ev : events) {
		bool pressed = true;
		float strength = -1.0f;
		EXPECT_FALSE(ev->match_action_event(ev, false, 0.5f, &pressed, &strength, nullptr)) << ev->get_class().utf8().get_data();
		EXPECT_TRUE(pressed);
		EXPECT_EQ(strength, -1.0f);
		EXPECT_FALSE(bool(ev->call("is_match", ev.ptr()))) << ev->get_class().utf8().get_data();
		EXPECT_FALSE(bool(ev->call("is_match", ev.ptr(), false)));
	}
}

// The intermediate mouse and gesture classes print what their text form says.
TEST_F(InputTest, AccessorWithModifiersPrintsItsText) {
	Ref<InputEventWithModifiers> events[] = { make<InputEventMouse>(), make<InputEventGesture>() };
	for (Ref<InputEventWithModifiers> &ev : events) {
		ev->set_alt_pressed(true);
		ev->set_shift_pressed(true);
		EXPECT_EQ(to_std(ev->to_string()), to_std(ev->as_text()));
		EXPECT_EQ(to_std(ev->to_string()), "Shift+Alt");
	}
}

} // namespace
