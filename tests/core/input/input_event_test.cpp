#include "core/input/input_event.h"

#include "tests/core/input/input_fixture.h"

#include <cmath>

TEST_F(InputTest, EventHello) {
	Ref<InputEventKey> key = make_key(KEY_A | KEY_MASK_CTRL);
	EXPECT_TRUE(key->is_pressed());
	EXPECT_EQ(to_std(key->as_text()), "Ctrl+A");
	EXPECT_EQ(to_std(key->to_string()), "InputEventKey: keycode=65 (A), mods=Ctrl, physical=false, pressed=true, echo=false");
}

TEST_F(InputTest, EventTexts) {
	Ref<InputEventKey> ctrl_shift_a = make_key(KEY_A | KEY_MASK_CTRL | KEY_MASK_SHIFT);
	EXPECT_EQ(to_std(ctrl_shift_a->as_text()), "Ctrl+Shift+A");
	EXPECT_EQ(to_std(keycode_get_string(ctrl_shift_a->get_keycode_with_modifiers())), "Shift+Ctrl+A");

	Ref<InputEventKey> physical;
	physical.instantiate();
	physical->set_physical_keycode(KEY_Q);
	EXPECT_EQ(to_std(physical->as_text()), "Q (Physical)");
	EXPECT_EQ(to_std(physical->to_string()), "InputEventKey: keycode=81 (Q), mods=none, physical=true, pressed=false, echo=false");

	Ref<InputEventMouseButton> mb;
	mb.instantiate();
	mb->set_ctrl_pressed(true);
	mb->set_button_index(MOUSE_BUTTON_LEFT);
	mb->set_double_click(true);
	EXPECT_EQ(to_std(mb->as_text()), "Ctrl+Left Mouse Button (Double Click)");
	const int32_t others[] = { 0, 10, 12, -3 };
	mb->set_ctrl_pressed(false);
	mb->set_double_click(false);
	for (int32_t index : others) {
		mb->set_button_index(index);
		EXPECT_EQ(to_std(mb->as_text()), "Button #" + std::to_string(index));
	}

	mb->set_button_index(MOUSE_BUTTON_LEFT);
	mb->set_pressed(true);
	mb->set_position(Vector2(10, 20));
	mb->set_button_mask(1);
	EXPECT_EQ(to_std(mb->to_string()), "InputEventMouseButton: button_index=1 (Left Mouse Button), mods=none, pressed=true, position=((10, 20)), button_mask=1, double_click=false");

	Ref<InputEventMouseMotion> mm;
	mm.instantiate();
	mm->set_position(Vector2(10, 20));
	mm->set_relative(Vector2(1, 0));
	EXPECT_EQ(to_std(mm->to_string()), "InputEventMouseMotion: button_mask=0, position=((10, 20)), relative=((1, 0)), velocity=((0, 0)), pressure=0.00, tilt=((0, 0)), pen_inverted=(0)");
	EXPECT_EQ(to_std(mm->as_text()), "Mouse motion at position ((10, 20)) with velocity ((0, 0))");

	Ref<InputEventJoypadButton> jb = InputEventJoypadButton::create_for_button(JoyButton::A);
	EXPECT_EQ(to_std(jb->as_text()), "Joypad Button 0 (Bottom Action, Sony Cross, Xbox A, Nintendo B)");
	jb->set_button_index(JoyButton(21));
	EXPECT_EQ(to_std(jb->as_text()), "Joypad Button 21");

	Ref<InputEventJoypadMotion> jm = InputEventJoypadMotion::create_for_axis(JoyAxis::MAX, 0.5f);
	EXPECT_EQ(to_std(jm->as_text()), "Joypad Motion on Axis 10 (Unknown Joypad Axis) with Value 0.50");
	EXPECT_EQ(to_std(jm->to_string()), "InputEventJoypadMotion: axis=10, axis_value=0.50");

	Ref<InputEventWithModifiers> all = make_key(KEY_A | KEY_MASK_CTRL | KEY_MASK_SHIFT | KEY_MASK_ALT | KEY_MASK_META);
	EXPECT_EQ(to_std(all->InputEventWithModifiers::as_text()), "Ctrl+Shift+Alt+Meta");
}

// Key and mouse button matching share one rule: every modifier of the stored event must be held
// on a press, more are allowed, and exact matching wants the same set.
TEST_F(InputTest, KeyMatchingRules) {
	Ref<InputEventKey> stored = make_key(KEY_A | KEY_MASK_CTRL);
	const struct {
		int32_t incoming;
		bool pressed;
		bool exact;
		bool match;
	} cases[] = {
		{ KEY_A | KEY_MASK_CTRL, true, false, true },
		{ KEY_A | KEY_MASK_CTRL | KEY_MASK_SHIFT, true, false, true },
		{ KEY_A | KEY_MASK_CTRL | KEY_MASK_SHIFT, true, true, false },
		{ KEY_A, true, false, false },
		{ KEY_A, false, false, true },
		{ KEY_A, false, true, false },
		{ KEY_B | KEY_MASK_CTRL, true, false, false },
	};
	for (const auto &c : cases) {
		bool pressed = !c.pressed;
		float strength = -1.0f;
		const bool match = stored->match_action_event(make_key(c.incoming, c.pressed), c.exact, 0.5f, &pressed, &strength, nullptr);
		EXPECT_EQ(match, c.match) << c.incoming << " " << c.pressed << " " << c.exact;
		if (match) {
			EXPECT_EQ(pressed, c.pressed);
			EXPECT_EQ(strength, c.pressed ? 1.0f : 0.0f);
		}
	}

	Ref<InputEventKey> by_position;
	by_position.instantiate();
	by_position->set_physical_keycode(KEY_Q);
	Ref<InputEventKey> incoming = make_key(KEY_A);
	incoming->set_physical_keycode(KEY_Q);
	EXPECT_TRUE(by_position->is_match(incoming));
	EXPECT_FALSE(make_key(KEY_Q)->is_match(incoming));

	Ref<InputEventMouseButton> left;
	left.instantiate();
	left->set_button_index(MOUSE_BUTTON_LEFT);
	EXPECT_FALSE(stored->is_match(left));
	EXPECT_FALSE(left->is_match(stored));
}

TEST_F(InputTest, JoypadMotionMatchingUsesTheDeadzone) {
	Ref<InputEventJoypadMotion> stored = InputEventJoypadMotion::create_for_axis(JoyAxis::LEFT_X, 1.0f);
	const struct {
		float value;
		float deadzone;
		bool pressed;
		float strength;
		float raw;
	} cases[] = {
		{ 1.0f, 0.5f, true, 1.0f, 1.0f },
		{ 0.75f, 0.5f, true, 0.5f, 0.75f },
		{ 0.25f, 0.5f, false, 0.0f, 0.25f },
		{ -1.0f, 0.5f, false, 0.0f, 0.0f },
		{ 0.0f, 0.5f, false, 0.0f, 0.0f },
		{ 1.0f, 1.0f, true, 1.0f, 1.0f },
		{ NAN, 0.5f, false, 0.0f, NAN },
	};
	for (const auto &c : cases) {
		bool pressed;
		float strength, raw;
		ASSERT_TRUE(stored->match_action_event(InputEventJoypadMotion::create_for_axis(JoyAxis::LEFT_X, c.value), false, c.deadzone, &pressed, &strength, &raw));
		EXPECT_EQ(pressed, c.pressed) << c.value;
		EXPECT_FLOAT_EQ(strength, c.strength) << c.value;
		if (std::isnan(c.raw)) {
			EXPECT_TRUE(std::isnan(raw));
		} else {
			EXPECT_FLOAT_EQ(raw, c.raw) << c.value;
		}
	}
	EXPECT_FALSE(stored->is_match(InputEventJoypadMotion::create_for_axis(JoyAxis::LEFT_X, -1.0f), true));
	EXPECT_FALSE(stored->match_action_event(InputEventJoypadMotion::create_for_axis(JoyAxis::LEFT_Y, 1.0f), false, 0.5f, nullptr, nullptr, nullptr));
}

TEST_F(InputTest, MotionsMergeAndTransform) {
	Ref<InputEventMouseMotion> older;
	older.instantiate();
	older->set_relative(Vector2(2, 3));
	older->set_pressure(0.5f);
	Ref<InputEventMouseMotion> newer;
	newer.instantiate();
	newer->set_relative(Vector2(1, 0));
	newer->set_position(Vector2(7, 8));
	EXPECT_TRUE(older->accumulate(newer));
	EXPECT_EQ(older->get_relative(), Vector2(3, 3));
	EXPECT_EQ(older->get_position(), Vector2(7, 8));
	EXPECT_EQ(older->get_pressure(), 0.5f);

	newer->set_shift_pressed(true);
	EXPECT_FALSE(older->accumulate(newer));
	EXPECT_EQ(older->get_relative(), Vector2(3, 3));

	Transform2D scale(0, Vector2(2, 2), 0, Vector2(100, 50));
	Ref<InputEventMouseMotion> local = older->xformed_by(scale);
	EXPECT_EQ(local->get_position(), Vector2(114, 66));
	EXPECT_EQ(local->get_relative(), Vector2(6, 6));
	EXPECT_EQ(local->get_global_position(), older->get_global_position());

	Ref<InputEventKey> key = make_key(KEY_A);
	EXPECT_EQ(key->xformed_by(scale).ptr(), key.ptr());
}

TEST_F(InputTest, ActionEventsAndStrengths) {
	Ref<InputEventAction> action;
	action.instantiate();
	action->set_strength(NAN);
	EXPECT_TRUE(std::isnan(action->get_strength()));
	action->set_strength(2.0f);
	EXPECT_EQ(action->get_strength(), 1.0f);
	action->set_strength(-1.0f);
	EXPECT_EQ(action->get_strength(), 0.0f);
	action->set_action("jump");
	action->set_pressed(true);
	EXPECT_EQ(to_std(action->to_string()), "InputEventAction: action=\"jump\", pressed=true");
	EXPECT_EQ(to_std(action->as_text()), "Input Action jump was pressed");
}

TEST_F(InputTest, EventErrors) {
	ReportCapture capture;
	Ref<InputEventJoypadMotion> jm;
	jm.instantiate();
	jm->set_axis(JoyAxis(11));
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"p_axis < JoyAxis::LEFT_X || p_axis > JoyAxis::MAX\" is true.");
	EXPECT_EQ(jm->get_axis(), JoyAxis::LEFT_X);

	Ref<InputEventShortcut> empty;
	empty.instantiate();
	EXPECT_EQ(to_std(empty->as_text()), "None");
	EXPECT_EQ(capture.last_error(), "Condition \"shortcut.is_null()\" is true. Returning: \"None\"");
}

TEST_F(InputTest, GesturesAndMidi) {
	Ref<InputEventMagnifyGesture> magnify;
	magnify.instantiate();
	EXPECT_EQ(to_std(magnify->as_text()), "Magnify Gesture at ((0, 0)) with factor 1");
	EXPECT_EQ(to_std(magnify->to_string()), "InputEventMagnifyGesture: factor=1.00, position=((0, 0))");

	Ref<InputEventPanGesture> pan;
	pan.instantiate();
	pan->set_delta(Vector2(3, 4));
	pan->set_position(Vector2(1, 0));
	Ref<InputEventPanGesture> turned = pan->xformed_by(Transform2D(Math_PI / 2, Vector2()));
	EXPECT_EQ(turned->get_delta(), Vector2(3, 4));
	EXPECT_NEAR(turned->get_position().x, 0.0f, 1e-6);
	EXPECT_NEAR(turned->get_position().y, 1.0f, 1e-6);

	Ref<InputEventMIDI> midi;
	midi.instantiate();
	midi->set_channel(2);
	midi->set_message(MIDIMessage::NOTE_ON);
	midi->set_pitch(60);
	EXPECT_EQ(to_std(midi->as_text()), "MIDI Input on Channel=2 Message=9");
	EXPECT_EQ(to_std(midi->to_string()), "InputEventMIDI: channel=2, message=9, pitch=60, velocity=0, pressure=0");
}

// Ctrl is saved under one of its two names: "command_pressed" while the event stores the
// command key, "ctrl_pressed" otherwise.
TEST_F(InputTest, TheCtrlStateIsStoredUnderOneName) {
	Ref<InputEventKey> key = make_key(KEY_A | KEY_MASK_CTRL);
	auto stored = [&](const char *p_name) {
		List<PropertyInfo> properties;
		key->get_property_list(&properties);
		for (const List<PropertyInfo>::Element *E = properties.front(); E; E = E->next()) {
			if (E->get().name == StringName(p_name)) {
				return bool(E->get().usage & PROPERTY_USAGE_STORAGE);
			}
		}
		return false;
	};
	EXPECT_TRUE(stored("command_pressed"));
	EXPECT_FALSE(stored("ctrl_pressed"));
	key->set_store_command(false);
	EXPECT_FALSE(stored("command_pressed"));
	EXPECT_TRUE(stored("ctrl_pressed"));
	EXPECT_TRUE(stored("keycode"));
}
