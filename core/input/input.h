#pragma once

// The input singleton: the live state of keys, mouse, touches, joypads, sensors and actions.
// Every event enters through parse_input_event; with accumulation on it is queued (merged into
// the newest queued event when that one accepts it) and processed by flush_buffered_events.
// Events that another thread hands in are always queued, so the state that the main thread
// reads without the lock is only ever written on the thread that flushes.

#include "core/input/input_event.h"
#include "core/math/vector3.h"
#include "core/os/mutex.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"
#include "core/templates/rb_map.h"
#include "core/templates/rb_set.h"
#include "core/variant/array.h"

#include <thread>

class Input : public Object {
	QZCLASS(Input, Object);

	static Input *singleton;

public:
	// Both enumerations carry a fixed type: a script may pass any integer, and the range checks
	// must see it before it is anything but a valid value of the type.
	enum MouseMode : int {
		MOUSE_MODE_VISIBLE,
		MOUSE_MODE_HIDDEN,
		MOUSE_MODE_CAPTURED,
		MOUSE_MODE_CONFINED,
		MOUSE_MODE_CONFINED_HIDDEN,
	};

	enum CursorShape : int {
		CURSOR_ARROW,
		CURSOR_IBEAM,
		CURSOR_POINTING_HAND,
		CURSOR_CROSS,
		CURSOR_WAIT,
		CURSOR_BUSY,
		CURSOR_DRAG,
		CURSOR_CAN_DROP,
		CURSOR_FORBIDDEN,
		CURSOR_VSIZE,
		CURSOR_HSIZE,
		CURSOR_BDIAGSIZE,
		CURSOR_FDIAGSIZE,
		CURSOR_MOVE,
		CURSOR_VSPLIT,
		CURSOR_HSPLIT,
		CURSOR_HELP,
		CURSOR_MAX
	};

	enum JoyType {
		TYPE_BUTTON,
		TYPE_AXIS,
		TYPE_HAT,
		TYPE_MAX,
	};

	enum JoyAxisRange {
		NEGATIVE_HALF_AXIS = -1,
		FULL_AXIS = 0,
		POSITIVE_HALF_AXIS = 1
	};

	enum HatMask {
		HAT_MASK_CENTER = 0,
		HAT_MASK_UP = 1,
		HAT_MASK_RIGHT = 2,
		HAT_MASK_DOWN = 4,
		HAT_MASK_LEFT = 8,
	};

	enum HatDir {
		HAT_UP,
		HAT_RIGHT,
		HAT_DOWN,
		HAT_LEFT,
		HAT_MAX,
	};

	struct ActionState {
		uint64_t physics_frame = 0;
		uint64_t process_frame = 0;
		bool pressed = false;
		bool exact = true;
		float strength = 0.0f;
		float raw_strength = 0.0f;
	};

	// The speed of one pointer, from motion gathered over at least min_ref_time seconds.
	struct VelocityEstimator {
		uint64_t last_tick = 0;
		Vector2 velocity;
		Vector2 accumulated_motion;
		float accumulated_time = 0.0f;
		float min_ref_time = 0.1f;
		float max_ref_time = 3.0f;

		void update(const Vector2 &p_delta_p);
		void reset();
		VelocityEstimator() { reset(); }
	};

	struct JoyBinding {
		JoyType inputType = TYPE_MAX;
		union {
			int button;
			struct {
				int axis;
				JoyAxisRange range;
				bool invert;
			} axis;
			struct {
				int hat;
				HatMask hat_mask;
			} hat;
		} input;
		JoyType outputType = TYPE_MAX;
		union {
			JoyButton button;
			struct {
				JoyAxis axis;
				JoyAxisRange range;
			} axis;
		} output;
		JoyBinding() {
			input.axis = { 0, FULL_AXIS, false };
			output.axis = { JoyAxis::LEFT_X, FULL_AXIS };
		}
	};

	struct JoyDeviceMapping {
		String uid;
		String name;
		Vector<JoyBinding> bindings;
	};

	struct Joypad {
		StringName name;
		StringName uid;
		bool connected = false;
		bool last_buttons[(size_t)JoyButton::MAX] = {};
		float last_axis[(size_t)JoyAxis::MAX] = {};
		int mapping = -1;
		int hat_current = 0;
		// Per raw axis, the binding of `mapping` that the last value went through, or -1: when the
		// value leaves that binding's half, its output goes back to rest instead of staying held.
		int axis_binding[(size_t)JoyAxis::MAX] = { -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 };
	};
	static_assert((size_t)JoyAxis::MAX == 10, "one initial binding per raw axis");

	struct JoyEvent {
		int type = TYPE_MAX;
		int index = -1;
		float value = 0.0f;
	};

	struct VibrationInfo {
		float weak_magnitude = 0.0f;
		float strong_magnitude = 0.0f;
		float duration = 0.0f;
		uint64_t timestamp = 0;
	};

	// Hooks the display server installs; before it does (and after it is gone) the queries
	// answer the defaults and the requests do nothing.
	static void (*set_mouse_mode_hook)(MouseMode);
	static MouseMode (*get_mouse_mode_hook)();
	static void (*warp_mouse_hook)(const Vector2 &p_position);
	static CursorShape (*get_current_cursor_shape_hook)();
	static void (*set_custom_mouse_cursor_hook)(const Ref<Resource> &, CursorShape, const Vector2 &);

	typedef void (*EventDispatchFunc)(const Ref<InputEvent> &p_event);

	// (device << 20) | button or axis, in unsigned arithmetic: a negative device must not shift
	// into undefined behaviour.
	static _FORCE_INLINE_ uint32_t joy_key(int p_device, int p_code) {
		return ((uint32_t)p_device << 20) | (uint32_t)p_code;
	}

private:
	mutable Mutex input_lock;

	uint32_t mouse_button_mask = 0;
	RBSet<int32_t> pressed_physical_keys;
	RBSet<int32_t> pressed_keys;
	RBSet<uint32_t> pressed_joy_buttons;
	RBMap<uint32_t, float> joy_axis_values;
	Vector3 gravity;
	Vector3 accelerometer;
	Vector3 magnetometer;
	Vector3 gyroscope;
	Vector2 mouse_position;
	HashMap<StringName, ActionState> action_states;
	bool emulate_touch_from_mouse = false;
	bool emulate_mouse_from_touch = false;
	bool use_input_buffering = false;
	bool use_accumulated_input = true;
	int touch_mouse_index = -1;
	VelocityEstimator mouse_velocity;
	HashMap<int, VelocityEstimator> touch_velocities;
	HashMap<int, Joypad> joy_names;
	int fallback_mapping = -1;
	CursorShape default_cursor_shape = CURSOR_ARROW;
	Vector<JoyDeviceMapping> mapping_database;
	List<Ref<InputEvent>> buffered_events;
	EventDispatchFunc event_dispatcher = nullptr;
	HashMap<int, VibrationInfo> joy_vibrations;
	// The thread that made the singleton: the one that processes events and talks to scripts.
	std::thread::id main_thread = std::this_thread::get_id();

	void _parse_input_event_impl(const Ref<InputEvent> &p_event, bool p_is_emulated);
	void _update_action_states(const Ref<InputEvent> &p_event);
	void _queue_event(const Ref<InputEvent> &p_event);

	void _feed_joy_button_event(int p_device, JoyButton p_index, bool p_pressed);
	void _feed_joy_axis_event(int p_device, JoyAxis p_axis, float p_value);
	JoyEvent _get_mapped_button_event(const JoyDeviceMapping &p_mapping, JoyButton p_button);
	JoyEvent _get_mapped_axis_event(const JoyDeviceMapping &p_mapping, JoyAxis p_axis, float p_value, int *r_binding = nullptr);
	void _release_axis_binding(int p_device, const JoyBinding &p_binding);
	void _get_mapped_hat_events(const JoyDeviceMapping &p_mapping, int p_hat, JoyEvent r_events[HAT_MAX]);
	JoyButton _get_output_button(const String &p_output);
	JoyAxis _get_output_axis(const String &p_output);
	void _update_joy_record(int p_idx, bool p_connected, const String &p_name, const String &p_guid);
	void _emit_joy_connection_changed(int p_device, bool p_connected);
	bool _on_main_thread() const { return std::this_thread::get_id() == main_thread; }

	bool _check_action(const StringName &p_action) const;
	const ActionState *_action_state(const StringName &p_action, bool p_exact_match) const;

protected:
	static void _bind_methods();

public:
	static Input *get_singleton() { return singleton; }

	// Entering and processing events.
	void parse_input_event(const Ref<InputEvent> &p_event);
	void flush_buffered_events();
	void parse_input_event_impl(const Ref<InputEvent> &p_event, bool p_is_emulated) { _parse_input_event_impl(p_event, p_is_emulated); }
	void set_event_dispatch_function(EventDispatchFunc p_function) { event_dispatcher = p_function; }
	void set_use_accumulated_input(bool p_enable) { use_accumulated_input = p_enable; }
	bool is_using_accumulated_input() const { return use_accumulated_input; }
	void set_use_input_buffering(bool p_enable) { use_input_buffering = p_enable; }
	bool is_using_input_buffering() const { return use_input_buffering; }
	void set_emulate_touch_from_mouse(bool p_emulate) { emulate_touch_from_mouse = p_emulate; }
	bool is_emulating_touch_from_mouse() const { return emulate_touch_from_mouse; }
	void set_emulate_mouse_from_touch(bool p_emulate) { emulate_mouse_from_touch = p_emulate; }
	bool is_emulating_mouse_from_touch() const { return emulate_mouse_from_touch; }
	void release_pressed_state();
	void raise_touch_mouse();

	// Keys, buttons, axes and sensors.
	bool is_anything_pressed() const;
	bool is_key_pressed(int32_t p_keycode) const;
	bool is_physical_key_pressed(int32_t p_keycode) const;
	bool is_mouse_button_pressed(int32_t p_button) const;
	bool is_joy_button_pressed(int p_device, JoyButton p_button) const;
	float get_joy_axis(int p_device, JoyAxis p_axis) const;
	void set_joy_axis(int p_device, JoyAxis p_axis, float p_value);
	Vector3 get_gravity() const;
	Vector3 get_accelerometer() const;
	Vector3 get_magnetometer() const;
	Vector3 get_gyroscope() const;
	void set_gravity(const Vector3 &p_gravity);
	void set_accelerometer(const Vector3 &p_accel);
	void set_magnetometer(const Vector3 &p_magnetometer);
	void set_gyroscope(const Vector3 &p_gyroscope);

	// Actions.
	bool is_action_pressed(const StringName &p_action, bool p_exact_match = false) const;
	bool is_action_just_pressed(const StringName &p_action, bool p_exact_match = false) const;
	bool is_action_just_released(const StringName &p_action, bool p_exact_match = false) const;
	float get_action_strength(const StringName &p_action, bool p_exact_match = false) const;
	float get_action_raw_strength(const StringName &p_action, bool p_exact_match = false) const;
	float get_axis(const StringName &p_negative_action, const StringName &p_positive_action) const;
	Vector2 get_vector(const StringName &p_negative_x, const StringName &p_positive_x, const StringName &p_negative_y, const StringName &p_positive_y, float p_deadzone = -1.0f) const;
	void action_press(const StringName &p_action, float p_strength = 1.0f);
	void action_release(const StringName &p_action);

	// Mouse and cursor, through the display server's hooks.
	uint32_t get_mouse_button_mask() const { return mouse_button_mask; }
	Vector2 get_mouse_position() const { return mouse_position; }
	void set_mouse_position(const Vector2 &p_position) { mouse_position = p_position; }
	Vector2 get_last_mouse_velocity();
	void set_mouse_mode(MouseMode p_mode);
	MouseMode get_mouse_mode() const;
	void warp_mouse(const Vector2 &p_position);
	CursorShape get_default_cursor_shape() const { return default_cursor_shape; }
	void set_default_cursor_shape(CursorShape p_shape);
	CursorShape get_current_cursor_shape() const;
	void set_custom_mouse_cursor(const Ref<Resource> &p_cursor, CursorShape p_shape = CURSOR_ARROW, const Vector2 &p_hotspot = Vector2());
	void vibrate_handheld(int p_duration_ms = 500);

	// Joypads and their mapping database.
	void parse_mapping(const String &p_mapping);
	void add_joy_mapping(const String &p_mapping, bool p_update_existing = false);
	void remove_joy_mapping(const String &p_guid);
	void joy_connection_changed(int p_idx, bool p_connected, const String &p_name, const String &p_guid = "");
	void joy_button(int p_device, JoyButton p_button, bool p_pressed);
	void joy_axis(int p_device, JoyAxis p_axis, float p_value);
	void joy_hat(int p_device, int p_hat_mask);
	bool is_joy_known(int p_device);
	String get_joy_guid(int p_device) const;
	String get_joy_name(int p_device);
	// An array typed to int.
	Array get_connected_joypads();
	int get_mapping_count() const { return mapping_database.size(); }
	int get_joy_mapping_index(int p_device) const;

	// Vibration requests, read by the joypad driver.
	void start_joy_vibration(int p_device, float p_weak_magnitude, float p_strong_magnitude, float p_duration = 0);
	void stop_joy_vibration(int p_device);
	Vector2 get_joy_vibration_strength(int p_device);
	float get_joy_vibration_duration(int p_device);
	uint64_t get_joy_vibration_timestamp(int p_device);

	// Offers the project's action names, quoted, for the action argument of the action methods.
	virtual void list_argument_options(const StringName &p_function, int p_idx, List<String> *r_options) const override;

	Input();
	~Input();
};

VARIANT_ENUM_CAST(Input::MouseMode)
VARIANT_ENUM_CAST(Input::CursorShape)
