#include "core/input/input.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/input/default_controller_mappings.h"
#include "core/input/input_map.h"
#include "core/object/message_queue.h"
#include "core/os/os.h"
#include "core/templates/local_vector.h"

#include <cmath>

Input *Input::singleton = nullptr;

void (*Input::set_mouse_mode_hook)(Input::MouseMode) = nullptr;
Input::MouseMode (*Input::get_mouse_mode_hook)() = nullptr;
void (*Input::warp_mouse_hook)(const Vector2 &p_position) = nullptr;
Input::CursorShape (*Input::get_current_cursor_shape_hook)() = nullptr;
void (*Input::set_custom_mouse_cursor_hook)(const Ref<Resource> &, Input::CursorShape, const Vector2 &) = nullptr;

static uint64_t _ticks_usec() {
	OS *os = OS::get_singleton();
	return os ? os->get_ticks_usec() : 0;
}

static uint64_t _physics_frames() {
	Engine *engine = Engine::get_singleton();
	return engine ? engine->get_physics_frames() : 0;
}

static uint64_t _process_frames() {
	Engine *engine = Engine::get_singleton();
	return engine ? engine->get_process_frames() : 0;
}

static bool _in_physics_frame() {
	Engine *engine = Engine::get_singleton();
	return engine && engine->is_in_physics_frame();
}

// VelocityEstimator

void Input::VelocityEstimator::update(const Vector2 &p_delta_p) {
	// The full 64-bit tick difference: a 32-bit one wraps after 71 minutes and would turn a
	// long pause into a short one.
	const uint64_t now = _ticks_usec();
	const float seconds = (float)((double)(now - last_tick) / 1000000.0);
	last_tick = now;

	if (seconds > max_ref_time) {
		velocity = Vector2();
		accumulated_motion = p_delta_p;
		accumulated_time = 0.0f;
		return;
	}
	accumulated_motion += p_delta_p;
	accumulated_time += seconds;
	if (accumulated_time < min_ref_time) {
		return;
	}
	velocity = accumulated_motion / accumulated_time;
	accumulated_motion = Vector2();
	accumulated_time = 0.0f;
}

void Input::VelocityEstimator::reset() {
	last_tick = _ticks_usec();
	velocity = Vector2();
	accumulated_motion = Vector2();
	accumulated_time = 0.0f;
}

// Construction

Input::Input() {
	singleton = this;
	for (int i = 0; DefaultControllerMappings::mappings[i]; i++) {
		parse_mapping(DefaultControllerMappings::mappings[i]);
	}
	OS *os = OS::get_singleton();
	const String env_mapping = os ? os->get_environment("SDL_GAMECONTROLLERCONFIG") : String();
	if (!env_mapping.is_empty()) {
		Vector<String> lines = env_mapping.split("\n");
		for (int i = 0; i < lines.size(); i++) {
			if (!lines[i].is_empty()) {
				parse_mapping(lines[i]);
			}
		}
	}
}

Input::~Input() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

// Entering and processing events

void Input::_queue_event(const Ref<InputEvent> &p_event) {
	if (use_accumulated_input && !buffered_events.is_empty() && buffered_events.back()->get()->accumulate(p_event)) {
		return;
	}
	buffered_events.push_back(p_event);
}

void Input::parse_input_event(const Ref<InputEvent> &p_event) {
	MutexLock lock(input_lock);
	ERR_FAIL_COND(p_event.is_null());

	// Another thread's event waits for the main thread's flush: processing it here would write
	// the state the main thread reads without the lock, and dispatch on the wrong thread.
	if (use_accumulated_input || use_input_buffering || !_on_main_thread()) {
		_queue_event(p_event);
	} else {
		_parse_input_event_impl(p_event, false);
	}
}

void Input::flush_buffered_events() {
	MutexLock lock(input_lock);
	while (!buffered_events.is_empty()) {
		// The event stays at the front while it is processed, so a receiver's event can still
		// be merged into it.
		const Ref<InputEvent> event = buffered_events.front()->get();
		_parse_input_event_impl(event, false);
		buffered_events.erase(buffered_events.front());
	}
}

void Input::_parse_input_event_impl(const Ref<InputEvent> &p_event, bool p_is_emulated) {
	if (const InputEventKey *k = Object::cast_to<InputEventKey>(p_event.ptr())) {
		if (!k->is_echo()) {
			if (k->get_keycode() != KEY_NONE) {
				if (k->is_pressed()) {
					pressed_keys.insert(k->get_keycode());
				} else {
					pressed_keys.erase(k->get_keycode());
				}
			}
			if (k->get_physical_keycode() != KEY_NONE) {
				if (k->is_pressed()) {
					pressed_physical_keys.insert(k->get_physical_keycode());
				} else {
					pressed_physical_keys.erase(k->get_physical_keycode());
				}
			}
		}
	}

	if (const InputEventMouseButton *mb = Object::cast_to<InputEventMouseButton>(p_event.ptr())) {
		const uint32_t bit = 1u << (((uint32_t)mb->get_button_index() - 1u) % 32u);
		if (mb->is_pressed()) {
			mouse_button_mask |= bit;
		} else {
			mouse_button_mask &= ~bit;
		}
		if (mb->get_global_position() != mouse_position) {
			mouse_position = mb->get_global_position();
		}
		if (event_dispatcher && emulate_touch_from_mouse && !p_is_emulated && mb->get_button_index() == MOUSE_BUTTON_LEFT) {
			Ref<InputEventScreenTouch> touch;
			touch.instantiate();
			touch->set_pressed(mb->is_pressed());
			touch->set_position(mb->get_position());
			event_dispatcher(touch);
		}
	}

	if (const InputEventMouseMotion *mm = Object::cast_to<InputEventMouseMotion>(p_event.ptr())) {
		if (mm->get_global_position() != mouse_position) {
			mouse_position = mm->get_global_position();
		}
		mouse_velocity.update(mm->get_relative());
		if (event_dispatcher && emulate_touch_from_mouse && !p_is_emulated && (mm->get_button_mask() & MOUSE_BUTTON_MASK_LEFT)) {
			Ref<InputEventScreenDrag> drag;
			drag.instantiate();
			drag->set_position(mm->get_global_position());
			drag->set_relative(mm->get_relative());
			drag->set_velocity(get_last_mouse_velocity());
			event_dispatcher(drag);
		}
	}

	if (const InputEventScreenTouch *st = Object::cast_to<InputEventScreenTouch>(p_event.ptr())) {
		if (st->is_pressed()) {
			touch_velocities[st->get_index()].reset();
		} else {
			touch_velocities.erase(st->get_index());
		}
		if (emulate_mouse_from_touch) {
			bool translate = false;
			if (st->is_pressed() && touch_mouse_index == -1) {
				touch_mouse_index = st->get_index();
				translate = true;
			} else if (!st->is_pressed() && st->get_index() == touch_mouse_index) {
				touch_mouse_index = -1;
				translate = true;
			}
			if (translate) {
				Ref<InputEventMouseButton> button;
				button.instantiate();
				button->set_device(MOUSE_FROM_TOUCH_DEVICE);
				button->set_position(st->get_position());
				button->set_global_position(st->get_position());
				button->set_pressed(st->is_pressed());
				button->set_button_index(MOUSE_BUTTON_LEFT);
				const uint32_t mask = st->is_pressed() ? (mouse_button_mask | MOUSE_BUTTON_MASK_LEFT) : (mouse_button_mask & ~(uint32_t)MOUSE_BUTTON_MASK_LEFT);
				button->set_button_mask((int32_t)mask);
				_parse_input_event_impl(button, true);
			}
		}
	}

	if (InputEventScreenDrag *sd = Object::cast_to<InputEventScreenDrag>(const_cast<InputEvent *>(p_event.ptr()))) {
		VelocityEstimator &estimator = touch_velocities[sd->get_index()];
		estimator.update(sd->get_relative());
		sd->set_velocity(estimator.velocity);
		if (emulate_mouse_from_touch && sd->get_index() == touch_mouse_index) {
			Ref<InputEventMouseMotion> motion;
			motion.instantiate();
			motion->set_device(MOUSE_FROM_TOUCH_DEVICE);
			motion->set_position(sd->get_position());
			motion->set_global_position(sd->get_position());
			motion->set_relative(sd->get_relative());
			motion->set_velocity(sd->get_velocity());
			motion->set_button_mask((int32_t)mouse_button_mask);
			_parse_input_event_impl(motion, true);
		}
	}

	if (const InputEventJoypadButton *jb = Object::cast_to<InputEventJoypadButton>(p_event.ptr())) {
		const uint32_t key = joy_key(jb->get_device(), (int)jb->get_button_index());
		if (jb->is_pressed()) {
			pressed_joy_buttons.insert(key);
		} else {
			pressed_joy_buttons.erase(key);
		}
	}

	if (const InputEventJoypadMotion *jm = Object::cast_to<InputEventJoypadMotion>(p_event.ptr())) {
		set_joy_axis(jm->get_device(), jm->get_axis(), jm->get_axis_value());
	}

	_update_action_states(p_event);

	if (event_dispatcher) {
		event_dispatcher(p_event);
	}
}

void Input::_update_action_states(const Ref<InputEvent> &p_event) {
	InputMap *map = InputMap::get_singleton();
	if (!map) {
		return;
	}
	for (const HashMapEntry<StringName, InputMap::ActionEntry> &E : map->get_action_records()) {
		const StringName &action = E.key;
		if (!map->event_is_action(p_event, action)) {
			continue;
		}
		const bool event_pressed = p_event->is_action_pressed(action);
		if (!p_event->is_echo() && is_action_pressed(action) != event_pressed) {
			ActionState state;
			state.physics_frame = _physics_frames();
			state.process_frame = _process_frames();
			state.pressed = event_pressed;
			state.exact = map->event_is_action(p_event, action, true);
			action_states[action] = state;
		}
		float raw_strength = 0.0f;
		if (!map->event_get_action_status(p_event, action, false, nullptr, nullptr, &raw_strength)) {
			raw_strength = 0.0f;
		}
		ActionState &state = action_states[action];
		state.strength = p_event->get_action_strength(action);
		state.raw_strength = raw_strength;
	}
}

void Input::release_pressed_state() {
	flush_buffered_events();
	MutexLock lock(input_lock);
	pressed_keys.clear();
	pressed_physical_keys.clear();
	pressed_joy_buttons.clear();
	joy_axis_values.clear();
	LocalVector<StringName> pressed;
	for (const HashMapEntry<StringName, ActionState> &E : action_states) {
		if (E.value.pressed) {
			pressed.push_back(E.key);
		}
	}
	for (const StringName &action : pressed) {
		action_release(action);
	}
}

void Input::raise_touch_mouse() {
	if (touch_mouse_index == -1) {
		return;
	}
	touch_mouse_index = -1;
	Ref<InputEventMouseButton> button;
	button.instantiate();
	button->set_device(MOUSE_FROM_TOUCH_DEVICE);
	button->set_position(mouse_position);
	button->set_global_position(mouse_position);
	button->set_pressed(false);
	button->set_button_index(MOUSE_BUTTON_LEFT);
	button->set_button_mask((int32_t)(mouse_button_mask & ~(uint32_t)MOUSE_BUTTON_MASK_LEFT));
	_parse_input_event_impl(button, true);
}

// Keys, buttons, axes and sensors

bool Input::is_anything_pressed() const {
	MutexLock lock(input_lock);
	for (const HashMapEntry<StringName, ActionState> &E : action_states) {
		if (E.value.pressed) {
			return true;
		}
	}
	return !pressed_keys.is_empty() || !pressed_joy_buttons.is_empty() || (int32_t)mouse_button_mask > 0;
}

bool Input::is_key_pressed(int32_t p_keycode) const {
	MutexLock lock(input_lock);
	return pressed_keys.has(p_keycode);
}

bool Input::is_physical_key_pressed(int32_t p_keycode) const {
	MutexLock lock(input_lock);
	return pressed_physical_keys.has(p_keycode);
}

bool Input::is_mouse_button_pressed(int32_t p_button) const {
	// The mask holds buttons 1 to 32; any other button is simply not pressed.
	if (p_button < 1 || p_button > 32) {
		return false;
	}
	MutexLock lock(input_lock);
	return mouse_button_mask & (1u << uint32_t(p_button - 1));
}

bool Input::is_joy_button_pressed(int p_device, JoyButton p_button) const {
	MutexLock lock(input_lock);
	return pressed_joy_buttons.has(joy_key(p_device, (int)p_button));
}

float Input::get_joy_axis(int p_device, JoyAxis p_axis) const {
	MutexLock lock(input_lock);
	const RBMap<uint32_t, float>::Element *E = joy_axis_values.find(joy_key(p_device, (int)p_axis));
	return E ? E->value : 0.0f;
}

void Input::set_joy_axis(int p_device, JoyAxis p_axis, float p_value) {
	MutexLock lock(input_lock);
	joy_axis_values[joy_key(p_device, (int)p_axis)] = p_value;
}

#define SENSOR_ACCESSORS(m_name)                       \
	Vector3 Input::get_##m_name() const {              \
		MutexLock lock(input_lock);                    \
		return m_name;                                 \
	}                                                  \
	void Input::set_##m_name(const Vector3 &p_value) { \
		MutexLock lock(input_lock);                    \
		m_name = p_value;                              \
	}

SENSOR_ACCESSORS(gravity)
SENSOR_ACCESSORS(accelerometer)
SENSOR_ACCESSORS(magnetometer)
SENSOR_ACCESSORS(gyroscope)

// Actions

bool Input::_check_action(const StringName &p_action) const {
	return InputMap::get_singleton() && InputMap::get_singleton()->has_action(p_action);
}

const Input::ActionState *Input::_action_state(const StringName &p_action, bool p_exact_match) const {
	HashMap<StringName, ActionState>::ConstIterator E = action_states.find(p_action);
	if (!E || (p_exact_match && !E->value.exact)) {
		return nullptr;
	}
	return &E->value;
}

#define ACTION_MISSING_MESSAGE (InputMap::get_singleton() ? InputMap::get_singleton()->missing_action_message(p_action) : String())

static bool _is_current_frame(const Input::ActionState &p_state) {
	return _in_physics_frame() ? p_state.physics_frame == _physics_frames() : p_state.process_frame == _process_frames();
}

bool Input::is_action_pressed(const StringName &p_action, bool p_exact_match) const {
	ERR_FAIL_COND_V_MSG(!InputMap::get_singleton()->has_action(p_action), false, ACTION_MISSING_MESSAGE);
	const ActionState *state = _action_state(p_action, p_exact_match);
	return state && state->pressed;
}

bool Input::is_action_just_pressed(const StringName &p_action, bool p_exact_match) const {
	ERR_FAIL_COND_V_MSG(!InputMap::get_singleton()->has_action(p_action), false, ACTION_MISSING_MESSAGE);
	const ActionState *state = _action_state(p_action, p_exact_match);
	return state && state->pressed && _is_current_frame(*state);
}

bool Input::is_action_just_released(const StringName &p_action, bool p_exact_match) const {
	ERR_FAIL_COND_V_MSG(!InputMap::get_singleton()->has_action(p_action), false, ACTION_MISSING_MESSAGE);
	const ActionState *state = _action_state(p_action, p_exact_match);
	return state && !state->pressed && _is_current_frame(*state);
}

float Input::get_action_strength(const StringName &p_action, bool p_exact_match) const {
	ERR_FAIL_COND_V_MSG(!InputMap::get_singleton()->has_action(p_action), 0.0, ACTION_MISSING_MESSAGE);
	const ActionState *state = _action_state(p_action, p_exact_match);
	return state ? state->strength : 0.0f;
}

float Input::get_action_raw_strength(const StringName &p_action, bool p_exact_match) const {
	ERR_FAIL_COND_V_MSG(!InputMap::get_singleton()->has_action(p_action), 0.0, ACTION_MISSING_MESSAGE);
	const ActionState *state = _action_state(p_action, p_exact_match);
	return state ? state->raw_strength : 0.0f;
}

float Input::get_axis(const StringName &p_negative_action, const StringName &p_positive_action) const {
	return get_action_strength(p_positive_action) - get_action_strength(p_negative_action);
}

Vector2 Input::get_vector(const StringName &p_negative_x, const StringName &p_positive_x, const StringName &p_negative_y, const StringName &p_positive_y, float p_deadzone) const {
	float y = get_action_raw_strength(p_positive_y);
	y -= get_action_raw_strength(p_negative_y);
	float x = get_action_raw_strength(p_positive_x);
	x -= get_action_raw_strength(p_negative_x);
	const Vector2 vector(x, y);

	float deadzone = p_deadzone;
	if (deadzone < 0.0f) {
		InputMap *map = InputMap::get_singleton();
		deadzone = 0.25f * (map->action_get_deadzone(p_positive_x) + map->action_get_deadzone(p_negative_x) + map->action_get_deadzone(p_positive_y) + map->action_get_deadzone(p_negative_y));
	}
	const float length = std::sqrt(x * x + y * y);
	if (length <= deadzone) {
		return Vector2();
	}
	if (length > 1.0f) {
		return Vector2(x / length, y / length);
	}
	const float scale = ((length - deadzone) / (1.0f - deadzone)) / length;
	return Vector2(x * scale, y * scale);
}

void Input::action_press(const StringName &p_action, float p_strength) {
	// A NaN strength would make every later comparison false; it counts as no strength.
	const float strength = std::isnan(p_strength) ? 0.0f : p_strength;
	ActionState state;
	state.physics_frame = _physics_frames();
	state.process_frame = _process_frames();
	state.pressed = true;
	state.exact = true;
	state.strength = strength;
	state.raw_strength = strength;
	action_states[p_action] = state;
}

void Input::action_release(const StringName &p_action) {
	ActionState state;
	state.physics_frame = _physics_frames();
	state.process_frame = _process_frames();
	state.pressed = false;
	state.exact = true;
	action_states[p_action] = state;
}

void Input::list_argument_options(const StringName &p_function, int p_idx, List<String> *r_options) const {
	static const char *const action_methods[] = { "is_action_pressed", "action_press", "action_release", "is_action_just_pressed", "is_action_just_released", "get_action_strength", "get_action_raw_strength", "get_axis", "get_vector" };
	ProjectSettings *settings = ProjectSettings::get_singleton();
	if (p_idx != 0 || !settings) {
		return;
	}
	bool is_action_method = false;
	for (const char *name : action_methods) {
		is_action_method = is_action_method || p_function == StringName(name);
	}
	if (!is_action_method) {
		return;
	}
	List<PropertyInfo> properties;
	settings->get_property_list(&properties);
	for (const List<PropertyInfo>::Element *E = properties.front(); E; E = E->next()) {
		const String name = E->get().name;
		if (name.begins_with("input/")) {
			r_options->push_back("\"" + name.substr(name.find("/") + 1) + "\"");
		}
	}
}

// Mouse and cursor

Vector2 Input::get_last_mouse_velocity() {
	mouse_velocity.update(Vector2());
	return mouse_velocity.velocity;
}

void Input::set_mouse_mode(MouseMode p_mode) {
	ERR_FAIL_INDEX((int)p_mode, 5);
	if (set_mouse_mode_hook) {
		set_mouse_mode_hook(p_mode);
	}
}

Input::MouseMode Input::get_mouse_mode() const {
	return get_mouse_mode_hook ? get_mouse_mode_hook() : MOUSE_MODE_VISIBLE;
}

void Input::warp_mouse(const Vector2 &p_position) {
	if (warp_mouse_hook) {
		warp_mouse_hook(p_position);
	}
}

void Input::set_default_cursor_shape(CursorShape p_shape) {
	if (default_cursor_shape == p_shape) {
		return;
	}
	default_cursor_shape = p_shape;
	Ref<InputEventMouseMotion> motion;
	motion.instantiate();
	motion->set_position(mouse_position);
	motion->set_global_position(mouse_position);
	parse_input_event(motion);
}

Input::CursorShape Input::get_current_cursor_shape() const {
	return get_current_cursor_shape_hook ? get_current_cursor_shape_hook() : CURSOR_ARROW;
}

void Input::set_custom_mouse_cursor(const Ref<Resource> &p_cursor, CursorShape p_shape, const Vector2 &p_hotspot) {
	ERR_FAIL_INDEX(p_shape, CursorShape::CURSOR_MAX);
	if (set_custom_mouse_cursor_hook) {
		set_custom_mouse_cursor_hook(p_cursor, p_shape, p_hotspot);
	}
}

void Input::vibrate_handheld(int p_duration_ms) {
	if (OS::get_singleton()) {
		OS::get_singleton()->vibrate_handheld(p_duration_ms);
	}
}

// Vibration requests

void Input::start_joy_vibration(int p_device, float p_weak_magnitude, float p_strong_magnitude, float p_duration) {
	// Written so that a NaN fails every test.
	if (!(p_weak_magnitude >= 0.0f && p_weak_magnitude <= 1.0f) || !(p_strong_magnitude >= 0.0f && p_strong_magnitude <= 1.0f)) {
		return;
	}
	ERR_FAIL_COND_MSG(!(p_duration >= 0.0f), "A vibration needs a duration of 0 or more seconds.");
	MutexLock lock(input_lock);
	VibrationInfo &info = joy_vibrations[p_device];
	info.weak_magnitude = p_weak_magnitude;
	info.strong_magnitude = p_strong_magnitude;
	info.duration = p_duration;
	info.timestamp = _ticks_usec();
}

void Input::stop_joy_vibration(int p_device) {
	MutexLock lock(input_lock);
	joy_vibrations[p_device] = VibrationInfo{ 0.0f, 0.0f, 0.0f, _ticks_usec() };
}

Vector2 Input::get_joy_vibration_strength(int p_device) {
	MutexLock lock(input_lock);
	HashMap<int, VibrationInfo>::ConstIterator E = joy_vibrations.find(p_device);
	return E ? Vector2(E->value.weak_magnitude, E->value.strong_magnitude) : Vector2();
}

float Input::get_joy_vibration_duration(int p_device) {
	MutexLock lock(input_lock);
	HashMap<int, VibrationInfo>::ConstIterator E = joy_vibrations.find(p_device);
	return E ? E->value.duration : 0.0f;
}

uint64_t Input::get_joy_vibration_timestamp(int p_device) {
	MutexLock lock(input_lock);
	HashMap<int, VibrationInfo>::ConstIterator E = joy_vibrations.find(p_device);
	return E ? E->value.timestamp : 0;
}

void Input::_bind_methods() {
	ClassDB::bind_method(D_METHOD("is_anything_pressed"), &Input::is_anything_pressed);
	ClassDB::bind_method(D_METHOD("is_key_pressed", "keycode"), &Input::is_key_pressed);
	ClassDB::bind_method(D_METHOD("is_physical_key_pressed", "keycode"), &Input::is_physical_key_pressed);
	ClassDB::bind_method(D_METHOD("is_mouse_button_pressed", "button"), &Input::is_mouse_button_pressed);
	ClassDB::bind_method(D_METHOD("is_joy_button_pressed", "device", "button"), &Input::is_joy_button_pressed);
	ClassDB::bind_method(D_METHOD("is_action_pressed", "action", "exact_match"), &Input::is_action_pressed, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("is_action_just_pressed", "action", "exact_match"), &Input::is_action_just_pressed, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("is_action_just_released", "action", "exact_match"), &Input::is_action_just_released, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_action_strength", "action", "exact_match"), &Input::get_action_strength, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_action_raw_strength", "action", "exact_match"), &Input::get_action_raw_strength, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_axis", "negative_action", "positive_action"), &Input::get_axis);
	ClassDB::bind_method(D_METHOD("get_vector", "negative_x", "positive_x", "negative_y", "positive_y", "deadzone"), &Input::get_vector, DEFVAL(-1.0f));
	ClassDB::bind_method(D_METHOD("add_joy_mapping", "mapping", "update_existing"), &Input::add_joy_mapping, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("remove_joy_mapping", "guid"), &Input::remove_joy_mapping);
	ClassDB::bind_method(D_METHOD("is_joy_known", "device"), &Input::is_joy_known);
	ClassDB::bind_method(D_METHOD("get_joy_axis", "device", "axis"), &Input::get_joy_axis);
	ClassDB::bind_method(D_METHOD("get_joy_name", "device"), &Input::get_joy_name);
	ClassDB::bind_method(D_METHOD("get_joy_guid", "device"), &Input::get_joy_guid);
	ClassDB::bind_method(D_METHOD("get_connected_joypads"), &Input::get_connected_joypads);
	ClassDB::bind_method(D_METHOD("get_joy_vibration_strength", "device"), &Input::get_joy_vibration_strength);
	ClassDB::bind_method(D_METHOD("get_joy_vibration_duration", "device"), &Input::get_joy_vibration_duration);
	ClassDB::bind_method(D_METHOD("start_joy_vibration", "device", "weak_magnitude", "strong_magnitude", "duration"), &Input::start_joy_vibration, DEFVAL(0));
	ClassDB::bind_method(D_METHOD("stop_joy_vibration", "device"), &Input::stop_joy_vibration);
	ClassDB::bind_method(D_METHOD("vibrate_handheld", "duration_ms"), &Input::vibrate_handheld, DEFVAL(500));
	ClassDB::bind_method(D_METHOD("get_gravity"), &Input::get_gravity);
	ClassDB::bind_method(D_METHOD("get_accelerometer"), &Input::get_accelerometer);
	ClassDB::bind_method(D_METHOD("get_magnetometer"), &Input::get_magnetometer);
	ClassDB::bind_method(D_METHOD("get_gyroscope"), &Input::get_gyroscope);
	ClassDB::bind_method(D_METHOD("set_gravity", "value"), &Input::set_gravity);
	ClassDB::bind_method(D_METHOD("set_accelerometer", "value"), &Input::set_accelerometer);
	ClassDB::bind_method(D_METHOD("set_magnetometer", "value"), &Input::set_magnetometer);
	ClassDB::bind_method(D_METHOD("set_gyroscope", "value"), &Input::set_gyroscope);
	ClassDB::bind_method(D_METHOD("get_last_mouse_velocity"), &Input::get_last_mouse_velocity);
	ClassDB::bind_method(D_METHOD("get_mouse_button_mask"), &Input::get_mouse_button_mask);
	ClassDB::bind_method(D_METHOD("set_mouse_mode", "mode"), &Input::set_mouse_mode);
	ClassDB::bind_method(D_METHOD("get_mouse_mode"), &Input::get_mouse_mode);
	ClassDB::bind_method(D_METHOD("warp_mouse", "position"), &Input::warp_mouse);
	ClassDB::bind_method(D_METHOD("action_press", "action", "strength"), &Input::action_press, DEFVAL(1.0f));
	ClassDB::bind_method(D_METHOD("action_release", "action"), &Input::action_release);
	ClassDB::bind_method(D_METHOD("set_default_cursor_shape", "shape"), &Input::set_default_cursor_shape, DEFVAL(CURSOR_ARROW));
	ClassDB::bind_method(D_METHOD("get_current_cursor_shape"), &Input::get_current_cursor_shape);
	ClassDB::bind_method(D_METHOD("set_custom_mouse_cursor", "image", "shape", "hotspot"), &Input::set_custom_mouse_cursor, DEFVAL(CURSOR_ARROW), DEFVAL(Vector2()));
	ClassDB::bind_method(D_METHOD("parse_input_event", "event"), &Input::parse_input_event);
	ClassDB::bind_method(D_METHOD("set_use_accumulated_input", "enable"), &Input::set_use_accumulated_input);
	ClassDB::bind_method(D_METHOD("is_using_accumulated_input"), &Input::is_using_accumulated_input);
	ClassDB::bind_method(D_METHOD("flush_buffered_events"), &Input::flush_buffered_events);

	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::INT, "mouse_mode"), "set_mouse_mode", "get_mouse_mode");
	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::BOOL, "use_accumulated_input"), "set_use_accumulated_input", "is_using_accumulated_input");

	static const char *const mouse_modes[] = { "MOUSE_MODE_VISIBLE", "MOUSE_MODE_HIDDEN", "MOUSE_MODE_CAPTURED", "MOUSE_MODE_CONFINED", "MOUSE_MODE_CONFINED_HIDDEN" };
	for (int i = 0; i < 5; i++) {
		ClassDB::bind_integer_constant(get_class_static(), "MouseMode", mouse_modes[i], i);
	}
	static const char *const cursor_shapes[] = { "CURSOR_ARROW", "CURSOR_IBEAM", "CURSOR_POINTING_HAND", "CURSOR_CROSS", "CURSOR_WAIT", "CURSOR_BUSY", "CURSOR_DRAG", "CURSOR_CAN_DROP", "CURSOR_FORBIDDEN", "CURSOR_VSIZE", "CURSOR_HSIZE", "CURSOR_BDIAGSIZE", "CURSOR_FDIAGSIZE", "CURSOR_MOVE", "CURSOR_VSPLIT", "CURSOR_HSPLIT", "CURSOR_HELP" };
	static_assert(sizeof(cursor_shapes) / sizeof(cursor_shapes[0]) == CURSOR_MAX, "one name per cursor shape");
	for (int i = 0; i < CURSOR_MAX; i++) {
		ClassDB::bind_integer_constant(get_class_static(), "CursorShape", cursor_shapes[i], i);
	}

	MethodInfo joy_changed("joy_connection_changed", PropertyInfo(Variant::INT, "device"), PropertyInfo(Variant::BOOL, "connected"));
	ClassDB::add_signal(get_class_static(), joy_changed);
}
