#pragma once

// Input events: one resource per key, button, motion, touch, joypad change or action. Every
// class answers the eight operations of the family (pressed, echo, text, transform, action
// matching, event matching, action type, merging); the input map asks the events stored in an
// action whether an incoming event matches them.

#include "core/io/resource.h"
#include "core/math/transform_2d.h"
#include "core/os/keyboard.h"

class Shortcut;

// Devices reserved by the engine: mouse events made from touches, and events the scene layer
// makes itself. In an event stored in an action, -1 also means "every device".
constexpr int MOUSE_FROM_TOUCH_DEVICE = -1;
constexpr int ENGINE_SYNTHETIC_DEVICE = -2;

enum MouseButton : int32_t {
	MOUSE_BUTTON_NONE = 0,
	MOUSE_BUTTON_LEFT = 1,
	MOUSE_BUTTON_RIGHT = 2,
	MOUSE_BUTTON_MIDDLE = 3,
	MOUSE_BUTTON_WHEEL_UP = 4,
	MOUSE_BUTTON_WHEEL_DOWN = 5,
	MOUSE_BUTTON_WHEEL_LEFT = 6,
	MOUSE_BUTTON_WHEEL_RIGHT = 7,
	MOUSE_BUTTON_XBUTTON1 = 8,
	MOUSE_BUTTON_XBUTTON2 = 9,
};

enum MouseButtonMask : int32_t {
	MOUSE_BUTTON_MASK_LEFT = 1 << (MOUSE_BUTTON_LEFT - 1),
	MOUSE_BUTTON_MASK_RIGHT = 1 << (MOUSE_BUTTON_RIGHT - 1),
	MOUSE_BUTTON_MASK_MIDDLE = 1 << (MOUSE_BUTTON_MIDDLE - 1),
	MOUSE_BUTTON_MASK_XBUTTON1 = 1 << (MOUSE_BUTTON_XBUTTON1 - 1),
	MOUSE_BUTTON_MASK_XBUTTON2 = 1 << (MOUSE_BUTTON_XBUTTON2 - 1),
};

enum class JoyButton : int32_t {
	INVALID = -1,
	A = 0,
	B = 1,
	X = 2,
	Y = 3,
	BACK = 4,
	GUIDE = 5,
	START = 6,
	LEFT_STICK = 7,
	RIGHT_STICK = 8,
	LEFT_SHOULDER = 9,
	RIGHT_SHOULDER = 10,
	DPAD_UP = 11,
	DPAD_DOWN = 12,
	DPAD_LEFT = 13,
	DPAD_RIGHT = 14,
	MISC1 = 15,
	PADDLE1 = 16,
	PADDLE2 = 17,
	PADDLE3 = 18,
	PADDLE4 = 19,
	TOUCHPAD = 20,
	SDL_MAX = 21,
	MAX = 128,
};

enum class JoyAxis : int32_t {
	INVALID = -1,
	LEFT_X = 0,
	LEFT_Y = 1,
	RIGHT_X = 2,
	RIGHT_Y = 3,
	TRIGGER_LEFT = 4,
	TRIGGER_RIGHT = 5,
	SDL_MAX = 6,
	MAX = 10,
};

enum class MIDIMessage : int32_t {
	NONE = 0,
	NOTE_OFF = 0x8,
	NOTE_ON = 0x9,
	AFTERTOUCH = 0xA,
	CONTROL_CHANGE = 0xB,
	PROGRAM_CHANGE = 0xC,
	CHANNEL_PRESSURE = 0xD,
	PITCH_BEND = 0xE,
	SYSTEM_EXCLUSIVE = 0xF0,
	QUARTER_FRAME = 0xF1,
	SONG_POSITION_POINTER = 0xF2,
	SONG_SELECT = 0xF3,
	TUNE_REQUEST = 0xF6,
	TIMING_CLOCK = 0xF8,
	START = 0xFA,
	CONTINUE = 0xFB,
	STOP = 0xFC,
	ACTIVE_SENSING = 0xFE,
	SYSTEM_RESET = 0xFF,
};

VARIANT_ENUM_CAST(JoyButton)
VARIANT_ENUM_CAST(JoyAxis)
VARIANT_ENUM_CAST(MIDIMessage)

class InputEvent : public Resource {
	QZCLASS(InputEvent, Resource);

	int device = 0;

protected:
	static void _bind_methods();

public:
	static constexpr int DEVICE_ID_TOUCH_MOUSE = MOUSE_FROM_TOUCH_DEVICE;

	void set_device(int p_device);
	int get_device() const { return device; }

	// Action queries, through the input map; a missing action is reported there.
	bool is_action(const StringName &p_action, bool p_exact_match = false) const;
	bool is_action_pressed(const StringName &p_action, bool p_allow_echo = false, bool p_exact_match = false) const;
	bool is_action_released(const StringName &p_action, bool p_exact_match = false) const;
	float get_action_strength(const StringName &p_action, bool p_exact_match = false) const;

	// The eight operations of the family, in this order.
	virtual bool is_pressed() const { return false; }
	virtual bool is_echo() const { return false; }
	virtual String as_text() const = 0;
	virtual Ref<InputEvent> xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs = Vector2()) const;
	// Called on an event stored in an action with the incoming event; the out-values may each
	// be null and are written only on a match.
	virtual bool match_action_event(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed, float *r_strength, float *r_raw_strength) const { return false; }
	virtual bool is_match(const Ref<InputEvent> &p_event, bool p_exact_match = true) const { return false; }
	virtual bool is_action_type() const { return false; }
	virtual bool accumulate(const Ref<InputEvent> &p_event) { return false; }
};

class InputEventFromWindow : public InputEvent {
	QZCLASS(InputEventFromWindow, InputEvent);

	int64_t window_id = 0;

protected:
	static void _bind_methods();

public:
	void set_window_id(int64_t p_id);
	int64_t get_window_id() const { return window_id; }
};

class InputEventWithModifiers : public InputEventFromWindow {
	QZCLASS(InputEventWithModifiers, InputEventFromWindow);

	bool store_command = true;
	bool shift_pressed = false;
	bool alt_pressed = false;
	bool ctrl_pressed = false;
	bool meta_pressed = false;

protected:
	static void _bind_methods();
	void _validate_property(PropertyInfo &p_property) const;

public:
	void set_store_command(bool p_enabled);
	bool is_storing_command() const { return store_command; }
	void set_shift_pressed(bool p_pressed);
	bool is_shift_pressed() const { return shift_pressed; }
	void set_alt_pressed(bool p_pressed);
	bool is_alt_pressed() const { return alt_pressed; }
	void set_ctrl_pressed(bool p_pressed);
	bool is_ctrl_pressed() const { return ctrl_pressed; }
	void set_meta_pressed(bool p_pressed);
	bool is_meta_pressed() const { return meta_pressed; }
	// The command key is Ctrl on this platform.
	void set_command_pressed(bool p_pressed);
	bool is_command_pressed() const { return ctrl_pressed; }

	void copy_modifiers_from(const InputEventWithModifiers *p_other);
	// KEY_MASK_* bits of the held modifiers.
	uint32_t modifier_mask() const;

	virtual String as_text() const override;
	virtual String to_string() override;
};

class InputEventKey : public InputEventWithModifiers {
	QZCLASS(InputEventKey, InputEventWithModifiers);

	bool pressed = false;
	int32_t keycode = KEY_NONE;
	int32_t physical_keycode = KEY_NONE;
	uint32_t unicode = 0;
	bool echo = false;

protected:
	static void _bind_methods();

public:
	void set_pressed(bool p_pressed);
	void set_keycode(int32_t p_keycode);
	int32_t get_keycode() const { return keycode; }
	void set_physical_keycode(int32_t p_keycode);
	int32_t get_physical_keycode() const { return physical_keycode; }
	void set_unicode(uint32_t p_unicode);
	uint32_t get_unicode() const { return unicode; }
	void set_echo(bool p_echo);
	uint32_t get_keycode_with_modifiers() const { return (uint32_t)keycode | modifier_mask(); }
	uint32_t get_physical_keycode_with_modifiers() const { return (uint32_t)physical_keycode | modifier_mask(); }

	virtual bool is_pressed() const override { return pressed; }
	virtual bool is_echo() const override { return echo; }
	virtual String as_text() const override;
	virtual bool match_action_event(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed, float *r_strength, float *r_raw_strength) const override;
	virtual bool is_match(const Ref<InputEvent> &p_event, bool p_exact_match = true) const override;
	virtual bool is_action_type() const override { return true; }
	virtual String to_string() override;

	// A key event from a code with modifier bits: keycode and unicode get the code, and the
	// Shift, Alt and Ctrl bits set their flags (Meta is not looked at).
	static Ref<InputEventKey> create_for_keycode(int32_t p_keycode_with_modifiers);
};

class InputEventMouse : public InputEventWithModifiers {
	QZCLASS(InputEventMouse, InputEventWithModifiers);

	int32_t button_mask = 0;
	Vector2 position;
	Vector2 global_position;

protected:
	static void _bind_methods();
	// Fills device, window, modifiers, positions and mask of p_to as xformed_by makes them.
	void _xform_base_into(InputEventMouse *p_to, const Transform2D &p_xform, const Vector2 &p_local_ofs) const;

public:
	void set_button_mask(int32_t p_mask);
	int32_t get_button_mask() const { return button_mask; }
	void set_position(const Vector2 &p_pos) { position = p_pos; }
	Vector2 get_position() const { return position; }
	void set_global_position(const Vector2 &p_pos) { global_position = p_pos; }
	Vector2 get_global_position() const { return global_position; }
};

class InputEventMouseButton : public InputEventMouse {
	QZCLASS(InputEventMouseButton, InputEventMouse);

	float factor = 1.0f;
	int32_t button_index = MOUSE_BUTTON_NONE;
	bool pressed = false;
	bool double_click = false;

protected:
	static void _bind_methods();

public:
	void set_factor(float p_factor) { factor = p_factor; }
	float get_factor() const { return factor; }
	void set_button_index(int32_t p_index);
	int32_t get_button_index() const { return button_index; }
	void set_pressed(bool p_pressed) { pressed = p_pressed; }
	void set_double_click(bool p_double_click) { double_click = p_double_click; }
	bool is_double_click() const { return double_click; }

	virtual bool is_pressed() const override { return pressed; }
	virtual String as_text() const override;
	virtual Ref<InputEvent> xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs = Vector2()) const override;
	virtual bool match_action_event(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed, float *r_strength, float *r_raw_strength) const override;
	virtual bool is_match(const Ref<InputEvent> &p_event, bool p_exact_match = true) const override;
	virtual bool is_action_type() const override { return true; }
	virtual String to_string() override;
};

class InputEventMouseMotion : public InputEventMouse {
	QZCLASS(InputEventMouseMotion, InputEventMouse);

	Vector2 tilt;
	float pressure = 0.0f;
	Vector2 relative;
	Vector2 velocity;
	bool pen_inverted = false;

protected:
	static void _bind_methods();

public:
	void set_tilt(const Vector2 &p_tilt) { tilt = p_tilt; }
	Vector2 get_tilt() const { return tilt; }
	void set_pressure(float p_pressure) { pressure = p_pressure; }
	float get_pressure() const { return pressure; }
	void set_pen_inverted(bool p_inverted) { pen_inverted = p_inverted; }
	bool get_pen_inverted() const { return pen_inverted; }
	void set_relative(const Vector2 &p_relative) { relative = p_relative; }
	Vector2 get_relative() const { return relative; }
	void set_velocity(const Vector2 &p_velocity) { velocity = p_velocity; }
	Vector2 get_velocity() const { return velocity; }

	virtual String as_text() const override;
	virtual Ref<InputEvent> xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs = Vector2()) const override;
	virtual bool accumulate(const Ref<InputEvent> &p_event) override;
	virtual String to_string() override;
};

class InputEventJoypadButton : public InputEvent {
	QZCLASS(InputEventJoypadButton, InputEvent);

	JoyButton button_index = JoyButton::A;
	bool pressed = false;
	float pressure = 0.0f;

protected:
	static void _bind_methods();

public:
	void set_button_index(JoyButton p_index);
	JoyButton get_button_index() const { return button_index; }
	void set_pressed(bool p_pressed);
	void set_pressure(float p_pressure) { pressure = p_pressure; }
	float get_pressure() const { return pressure; }

	virtual bool is_pressed() const override { return pressed; }
	virtual String as_text() const override;
	virtual bool match_action_event(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed, float *r_strength, float *r_raw_strength) const override;
	virtual bool is_match(const Ref<InputEvent> &p_event, bool p_exact_match = true) const override;
	virtual bool is_action_type() const override { return true; }
	virtual String to_string() override;

	static Ref<InputEventJoypadButton> create_for_button(JoyButton p_button);
};

class InputEventJoypadMotion : public InputEvent {
	QZCLASS(InputEventJoypadMotion, InputEvent);

	JoyAxis axis = JoyAxis::LEFT_X;
	float axis_value = 0.0f;

protected:
	static void _bind_methods();

public:
	void set_axis(JoyAxis p_axis);
	JoyAxis get_axis() const { return axis; }
	void set_axis_value(float p_value);
	float get_axis_value() const { return axis_value; }

	virtual bool is_pressed() const override;
	virtual String as_text() const override;
	virtual bool match_action_event(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed, float *r_strength, float *r_raw_strength) const override;
	virtual bool is_match(const Ref<InputEvent> &p_event, bool p_exact_match = true) const override;
	virtual bool is_action_type() const override { return true; }
	virtual String to_string() override;

	static Ref<InputEventJoypadMotion> create_for_axis(JoyAxis p_axis, float p_value);
};

class InputEventScreenTouch : public InputEventFromWindow {
	QZCLASS(InputEventScreenTouch, InputEventFromWindow);

	int index = 0;
	Vector2 position;
	bool pressed = false;

protected:
	static void _bind_methods();

public:
	void set_index(int p_index) { index = p_index; }
	int get_index() const { return index; }
	void set_position(const Vector2 &p_pos) { position = p_pos; }
	Vector2 get_position() const { return position; }
	void set_pressed(bool p_pressed) { pressed = p_pressed; }

	virtual bool is_pressed() const override { return pressed; }
	virtual String as_text() const override;
	virtual Ref<InputEvent> xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs = Vector2()) const override;
	virtual String to_string() override;
};

class InputEventScreenDrag : public InputEventFromWindow {
	QZCLASS(InputEventScreenDrag, InputEventFromWindow);

	int index = 0;
	Vector2 position;
	Vector2 relative;
	Vector2 velocity;

protected:
	static void _bind_methods();

public:
	void set_index(int p_index) { index = p_index; }
	int get_index() const { return index; }
	void set_position(const Vector2 &p_pos) { position = p_pos; }
	Vector2 get_position() const { return position; }
	void set_relative(const Vector2 &p_relative) { relative = p_relative; }
	Vector2 get_relative() const { return relative; }
	void set_velocity(const Vector2 &p_velocity) { velocity = p_velocity; }
	Vector2 get_velocity() const { return velocity; }

	virtual String as_text() const override;
	virtual Ref<InputEvent> xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs = Vector2()) const override;
	virtual bool accumulate(const Ref<InputEvent> &p_event) override;
	virtual String to_string() override;
};

class InputEventGesture : public InputEventWithModifiers {
	QZCLASS(InputEventGesture, InputEventWithModifiers);

	Vector2 position;

protected:
	static void _bind_methods();
	// Fills device, window, modifiers and position of p_to as xformed_by makes them.
	void _xform_base_into(InputEventGesture *p_to, const Transform2D &p_xform, const Vector2 &p_local_ofs) const;

public:
	void set_position(const Vector2 &p_pos) { position = p_pos; }
	Vector2 get_position() const { return position; }
};

class InputEventMagnifyGesture : public InputEventGesture {
	QZCLASS(InputEventMagnifyGesture, InputEventGesture);

	float factor = 1.0f;

protected:
	static void _bind_methods();

public:
	void set_factor(float p_factor) { factor = p_factor; }
	float get_factor() const { return factor; }

	virtual String as_text() const override;
	virtual Ref<InputEvent> xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs = Vector2()) const override;
	virtual String to_string() override;
};

class InputEventPanGesture : public InputEventGesture {
	QZCLASS(InputEventPanGesture, InputEventGesture);

	Vector2 delta;

protected:
	static void _bind_methods();

public:
	void set_delta(const Vector2 &p_delta) { delta = p_delta; }
	Vector2 get_delta() const { return delta; }

	virtual String as_text() const override;
	// The delta is kept as it is: a pan is a displacement on the touch pad, not in the scene.
	virtual Ref<InputEvent> xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs = Vector2()) const override;
	virtual String to_string() override;
};

class InputEventMIDI : public InputEvent {
	QZCLASS(InputEventMIDI, InputEvent);

	int channel = 0;
	MIDIMessage message = MIDIMessage::NONE;
	int pitch = 0;
	int velocity = 0;
	int instrument = 0;
	int pressure = 0;
	int controller_number = 0;
	int controller_value = 0;

protected:
	static void _bind_methods();

public:
	void set_channel(int p_channel) { channel = p_channel; }
	int get_channel() const { return channel; }
	void set_message(MIDIMessage p_message) { message = p_message; }
	MIDIMessage get_message() const { return message; }
	void set_pitch(int p_pitch) { pitch = p_pitch; }
	int get_pitch() const { return pitch; }
	void set_velocity(int p_velocity) { velocity = p_velocity; }
	int get_velocity() const { return velocity; }
	void set_instrument(int p_instrument) { instrument = p_instrument; }
	int get_instrument() const { return instrument; }
	void set_pressure(int p_pressure) { pressure = p_pressure; }
	int get_pressure() const { return pressure; }
	void set_controller_number(int p_number) { controller_number = p_number; }
	int get_controller_number() const { return controller_number; }
	void set_controller_value(int p_value) { controller_value = p_value; }
	int get_controller_value() const { return controller_value; }

	virtual String as_text() const override;
	virtual String to_string() override;
};

class InputEventAction : public InputEvent {
	QZCLASS(InputEventAction, InputEvent);

	StringName action;
	bool pressed = false;
	float strength = 1.0f;

protected:
	static void _bind_methods();

public:
	void set_action(const StringName &p_action) { action = p_action; }
	StringName get_action() const { return action; }
	void set_pressed(bool p_pressed) { pressed = p_pressed; }
	// Clamped to 0..1; a NaN is kept as given.
	void set_strength(float p_strength);
	float get_strength() const { return strength; }

	virtual bool is_pressed() const override { return pressed; }
	virtual String as_text() const override;
	virtual bool match_action_event(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed, float *r_strength, float *r_raw_strength) const override;
	virtual bool is_match(const Ref<InputEvent> &p_event, bool p_exact_match = true) const override;
	virtual bool is_action_type() const override { return true; }
	virtual bool is_action_name(const StringName &p_action) const { return action == p_action; }
	virtual String to_string() override;
};

class InputEventShortcut : public InputEvent {
	QZCLASS(InputEventShortcut, InputEvent);

	Ref<Shortcut> shortcut;

protected:
	static void _bind_methods();

public:
	void set_shortcut(const Ref<Shortcut> &p_shortcut);
	Ref<Shortcut> get_shortcut();

	virtual bool is_pressed() const override { return true; }
	virtual String as_text() const override;
	virtual String to_string() override;

	InputEventShortcut();
	~InputEventShortcut();
};
