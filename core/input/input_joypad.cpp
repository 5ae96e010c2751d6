#include "core/input/input.h"

#include "core/object/message_queue.h"

// Joypads: the mapping database and the translation of raw buttons, axes and hats into the
// engine's standard buttons and axes.

static const char *const _joy_buttons[(size_t)JoyButton::SDL_MAX] = {
	"a",
	"b",
	"x",
	"y",
	"back",
	"guide",
	"start",
	"leftstick",
	"rightstick",
	"leftshoulder",
	"rightshoulder",
	"dpup",
	"dpdown",
	"dpleft",
	"dpright",
	"misc1",
	"paddle1",
	"paddle2",
	"paddle3",
	"paddle4",
	"touchpad",
};

static const char *const _joy_axes[(size_t)JoyAxis::SDL_MAX] = {
	"leftx",
	"lefty",
	"rightx",
	"righty",
	"lefttrigger",
	"righttrigger",
};

JoyButton Input::_get_output_button(const String &p_output) {
	for (int i = 0; i < (int)JoyButton::SDL_MAX; i++) {
		if (p_output == _joy_buttons[i]) {
			return JoyButton(i);
		}
	}
	return JoyButton::INVALID;
}

JoyAxis Input::_get_output_axis(const String &p_output) {
	for (int i = 0; i < (int)JoyAxis::SDL_MAX; i++) {
		if (p_output == _joy_axes[i]) {
			return JoyAxis(i);
		}
	}
	return JoyAxis::INVALID;
}

void Input::parse_mapping(const String &p_mapping) {
	MutexLock lock(input_lock);
	const Vector<String> entry = p_mapping.split(",");
	if (entry.size() < 2) {
		return;
	}

	JoyDeviceMapping mapping;
	mapping.uid = entry[0];
	mapping.name = entry[1];

	for (int idx = 2; idx < entry.size(); idx++) {
		if (entry[idx].is_empty()) {
			continue;
		}
		String output = entry[idx].get_slice(":", 0).replace(" ", "");
		String input = entry[idx].get_slice(":", 1).replace(" ", "");
		if (!entry[idx].contains(":")) {
			input = output;
		}
		ERR_CONTINUE_MSG(output.length() < 1 || input.length() < 2,
				vformat("Invalid device mapping entry \"%s\" in mapping:\n%s", entry[idx], p_mapping));

		if (output == "platform" || output == "hint") {
			continue;
		}

		JoyAxisRange output_range = FULL_AXIS;
		if (output[0] == '+' || output[0] == '-') {
			ERR_CONTINUE_MSG(output.length() < 2,
					vformat("Invalid output entry \"%s\" in mapping:\n%s", entry[idx], p_mapping));
			output_range = output[0] == '+' ? POSITIVE_HALF_AXIS : NEGATIVE_HALF_AXIS;
			output = output.substr(1);
		}

		JoyAxisRange input_range = FULL_AXIS;
		if (input[0] == '+') {
			input_range = POSITIVE_HALF_AXIS;
			input = input.substr(1);
		} else if (input[0] == '-') {
			input_range = NEGATIVE_HALF_AXIS;
			input = input.substr(1);
		}
		bool invert_axis = false;
		if (input[input.length() - 1] == '~') {
			invert_axis = true;
			input = input.left(input.length() - 1);
		}

		const JoyButton output_button = _get_output_button(output);
		const JoyAxis output_axis = _get_output_axis(output);
		ERR_CONTINUE_MSG(output_button == JoyButton::INVALID && output_axis == JoyAxis::INVALID,
				vformat("Unrecognised output string \"%s\" in mapping:\n%s", output, p_mapping));
		ERR_CONTINUE_MSG(output_button != JoyButton::INVALID && output_axis != JoyAxis::INVALID,
				vformat("Output string \"%s\" matched both button and axis in mapping:\n%s", output, p_mapping));

		JoyBinding binding;
		if (output_button != JoyButton::INVALID) {
			binding.outputType = TYPE_BUTTON;
			binding.output.button = output_button;
		} else {
			binding.outputType = TYPE_AXIS;
			binding.output.axis.axis = output_axis;
			binding.output.axis.range = output_range;
		}

		// A "+" or "-" alone leaves an empty input.
		const char32_t kind = input.is_empty() ? 0 : input[0];
		switch (kind) {
			case 'b':
				binding.inputType = TYPE_BUTTON;
				binding.input.button = input.substr(1).to_int();
				break;
			case 'a':
				binding.inputType = TYPE_AXIS;
				binding.input.axis.axis = input.substr(1).to_int();
				binding.input.axis.range = input_range;
				binding.input.axis.invert = invert_axis;
				break;
			case 'h':
				ERR_CONTINUE_MSG(input.length() != 4 || input[2] != '.',
						vformat("Invalid had input \"%s\" in mapping:\n%s", input, p_mapping));
				binding.inputType = TYPE_HAT;
				binding.input.hat.hat = input.substr(1, 1).to_int();
				binding.input.hat.hat_mask = static_cast<HatMask>(input.substr(3).to_int());
				break;
			default:
				ERR_CONTINUE_MSG(true, vformat("Unrecognized input string \"%s\" in mapping:\n%s", input, p_mapping));
		}
		mapping.bindings.push_back(binding);
	}
	mapping_database.push_back(mapping);
}

void Input::add_joy_mapping(const String &p_mapping, bool p_update_existing) {
	MutexLock lock(input_lock);
	const int count_before = mapping_database.size();
	parse_mapping(p_mapping);
	// Only a record that was appended may be pointed at: otherwise the joypads would be moved to
	// whatever record happens to be last.
	if (!p_update_existing || mapping_database.size() == count_before) {
		return;
	}
	const String uid = p_mapping.get_slice(",", 0);
	for (HashMapEntry<int, Joypad> &E : joy_names) {
		if (String(E.value.uid) == uid) {
			E.value.mapping = mapping_database.size() - 1;
			for (int &binding : E.value.axis_binding) {
				binding = -1;
			}
		}
	}
}

void Input::remove_joy_mapping(const String &p_guid) {
	MutexLock lock(input_lock);
	for (int i = mapping_database.size() - 1; i >= 0; i--) {
		if (mapping_database[i].uid != p_guid) {
			continue;
		}
		mapping_database.remove_at(i);
		for (HashMapEntry<int, Joypad> &E : joy_names) {
			if (E.value.mapping > i) {
				E.value.mapping--;
			}
		}
	}
	for (HashMapEntry<int, Joypad> &E : joy_names) {
		if (String(E.value.uid) == p_guid) {
			E.value.mapping = -1;
		}
	}
}

static String _hex_str(uint8_t p_byte) {
	static const char *dict = "0123456789abcdef";
	char32_t text[3] = { (char32_t)dict[p_byte >> 4], (char32_t)dict[p_byte & 0xF], 0 };
	return String(text);
}

// Emits "joy_connection_changed" from the deferred-call queue, for reports made on another thread.
class JoyConnectionEmitter : public CallableCustom {
	ObjectID input_id;

	static bool _compare(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a < p_b; }

public:
	virtual uint32_t hash() const override { return hash_one_uint64((uint64_t)input_id); }
	virtual String get_as_text() const override { return "Input::joy_connection_changed"; }
	virtual CompareEqualFunc get_equal_function() const override { return _compare; }
	virtual CompareLessFunc get_less_function() const override { return _compare; }
	virtual ObjectID get_object_id() const override { return input_id; }
	virtual void call(const Variant **p_arguments, int p_argcount, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		r_call_error.error = Callable::CallError::CALL_OK;
		Object *input = ObjectDB::get_instance(input_id);
		if (input && p_argcount == 2) {
			input->emit_signal(SNAME("joy_connection_changed"), *p_arguments[0], *p_arguments[1]);
		}
	}

	explicit JoyConnectionEmitter(ObjectID p_input_id)
		: input_id(p_input_id) {}
};

void Input::_emit_joy_connection_changed(int p_device, bool p_connected) {
	// The device monitor reports from its own thread; scripts hear of it on the main thread.
	if (!_on_main_thread() && MessageQueue::get_singleton()) {
		const Variant args[2] = { p_device, p_connected };
		const Variant *argptrs[2] = { &args[0], &args[1] };
		MessageQueue::get_singleton()->push_callablep(Callable(memnew(JoyConnectionEmitter(get_instance_id()))), argptrs, 2);
		return;
	}
	emit_signal(SNAME("joy_connection_changed"), p_device, p_connected);
}

void Input::joy_connection_changed(int p_idx, bool p_connected, const String &p_name, const String &p_guid) {
	_update_joy_record(p_idx, p_connected, p_name, p_guid);
	// Outside the lock: a receiver may ask the singleton anything, and another thread waiting for
	// the lock must not wait on a script.
	_emit_joy_connection_changed(p_idx, p_connected);
}

void Input::_update_joy_record(int p_idx, bool p_connected, const String &p_name, const String &p_guid) {
	MutexLock lock(input_lock);
	Joypad js;
	js.name = p_connected ? p_name : String();
	js.uid = p_connected ? p_guid : String();

	if (p_connected) {
		String uidname = p_guid;
		if (p_guid.is_empty()) {
			const int count = MIN(p_name.length(), 16);
			for (int i = 0; i < count; i++) {
				uidname = uidname + _hex_str((uint8_t)(p_name[i] & 0xFF));
			}
		}
		js.uid = uidname;
		js.connected = true;
		int mapping = fallback_mapping;
		for (int i = 0; i < mapping_database.size(); i++) {
			if (js.uid == StringName(mapping_database[i].uid)) {
				mapping = i;
				js.name = mapping_database[i].name;
			}
		}
		js.mapping = mapping;
	} else {
		for (int i = 0; i < (int)JoyButton::MAX; i++) {
			pressed_joy_buttons.erase(joy_key(p_idx, i));
		}
		for (int i = 0; i < (int)JoyAxis::MAX; i++) {
			set_joy_axis(p_idx, (JoyAxis)i, 0.0f);
		}
	}
	joy_names[p_idx] = js;
}

void Input::_feed_joy_button_event(int p_device, JoyButton p_index, bool p_pressed) {
	Ref<InputEventJoypadButton> ievent;
	ievent.instantiate();
	ievent->set_device(p_device);
	ievent->set_button_index(p_index);
	ievent->set_pressed(p_pressed);
	parse_input_event(ievent);
}

void Input::_feed_joy_axis_event(int p_device, JoyAxis p_axis, float p_value) {
	Ref<InputEventJoypadMotion> ievent;
	ievent.instantiate();
	ievent->set_device(p_device);
	ievent->set_axis(p_axis);
	ievent->set_axis_value(p_value);
	parse_input_event(ievent);
}

void Input::joy_button(int p_device, JoyButton p_button, bool p_pressed) {
	MutexLock lock(input_lock);
	Joypad &joy = joy_names[p_device];
	ERR_FAIL_INDEX((int)p_button, (int)JoyButton::MAX);
	if (joy.last_buttons[(size_t)p_button] == p_pressed) {
		return;
	}
	joy.last_buttons[(size_t)p_button] = p_pressed;
	if (joy.mapping == -1) {
		_feed_joy_button_event(p_device, p_button, p_pressed);
		return;
	}
	const JoyEvent map = _get_mapped_button_event(mapping_database[joy.mapping], p_button);
	if (map.type == TYPE_BUTTON) {
		_feed_joy_button_event(p_device, (JoyButton)map.index, p_pressed);
	} else if (map.type == TYPE_AXIS) {
		_feed_joy_axis_event(p_device, (JoyAxis)map.index, p_pressed ? map.value : 0.0f);
	}
}

static JoyButton _opposite_dpad(JoyButton p_button) {
	switch (p_button) {
		case JoyButton::DPAD_UP:
			return JoyButton::DPAD_DOWN;
		case JoyButton::DPAD_DOWN:
			return JoyButton::DPAD_UP;
		case JoyButton::DPAD_LEFT:
			return JoyButton::DPAD_RIGHT;
		case JoyButton::DPAD_RIGHT:
			return JoyButton::DPAD_LEFT;
		default:
			return JoyButton::INVALID;
	}
}

void Input::joy_axis(int p_device, JoyAxis p_axis, float p_value) {
	MutexLock lock(input_lock);
	ERR_FAIL_INDEX((int)p_axis, (int)JoyAxis::MAX);
	Joypad &joy = joy_names[p_device];
	if (joy.last_axis[(size_t)p_axis] == p_value) {
		return;
	}
	joy.last_axis[(size_t)p_axis] = p_value;
	if (joy.mapping == -1) {
		_feed_joy_axis_event(p_device, p_axis, p_value);
		return;
	}
	const JoyDeviceMapping &mapping = mapping_database[joy.mapping];
	int binding = -1;
	const JoyEvent map = _get_mapped_axis_event(mapping, p_axis, p_value, &binding);
	const int previous = joy.axis_binding[(size_t)p_axis];
	joy.axis_binding[(size_t)p_axis] = binding;
	if (map.type == TYPE_BUTTON) {
		const JoyButton button = (JoyButton)map.index;
		const bool pressed = map.value > 0.5f;
		if (pressed != pressed_joy_buttons.has(joy_key(p_device, map.index))) {
			_feed_joy_button_event(p_device, button, pressed);
			const JoyButton opposite = _opposite_dpad(button);
			if (opposite != JoyButton::INVALID && pressed_joy_buttons.has(joy_key(p_device, (int)opposite))) {
				_feed_joy_button_event(p_device, opposite, false);
			}
		}
	} else if (map.type == TYPE_AXIS) {
		_feed_joy_axis_event(p_device, (JoyAxis)map.index, map.value);
	}
	if (previous != -1 && previous != binding && previous < mapping.bindings.size()) {
		const JoyBinding &left = mapping.bindings[previous];
		const int left_index = left.outputType == TYPE_BUTTON ? (int)left.output.button : (int)left.output.axis.axis;
		// Both halves of one output (a stick read from two half axes): the new value already set it.
		if (left.outputType != map.type || left_index != map.index) {
			_release_axis_binding(p_device, left);
		}
	}
}

void Input::joy_hat(int p_device, int p_hat_mask) {
	MutexLock lock(input_lock);
	Joypad &joy = joy_names[p_device];
	JoyEvent map[HAT_MAX];
	const JoyButton dpad[HAT_MAX] = { JoyButton::DPAD_UP, JoyButton::DPAD_RIGHT, JoyButton::DPAD_DOWN, JoyButton::DPAD_LEFT };
	for (int d = 0; d < HAT_MAX; d++) {
		map[d].type = TYPE_BUTTON;
		map[d].index = (int)dpad[d];
		map[d].value = 0.0f;
	}
	if (joy.mapping != -1) {
		_get_mapped_hat_events(mapping_database[joy.mapping], 0, map);
	}
	for (int d = 0; d < HAT_MAX; d++) {
		const int bit = 1 << d;
		if ((p_hat_mask & bit) == (joy.hat_current & bit)) {
			continue;
		}
		const bool held = p_hat_mask & bit;
		if (map[d].type == TYPE_BUTTON) {
			_feed_joy_button_event(p_device, (JoyButton)map[d].index, held);
		} else if (map[d].type == TYPE_AXIS) {
			_feed_joy_axis_event(p_device, (JoyAxis)map[d].index, held ? map[d].value : 0.0f);
		}
	}
	joy.hat_current = p_hat_mask;
}

Input::JoyEvent Input::_get_mapped_button_event(const JoyDeviceMapping &p_mapping, JoyButton p_button) {
	JoyEvent event;
	for (int i = 0; i < p_mapping.bindings.size(); i++) {
		const JoyBinding binding = p_mapping.bindings[i];
		if (binding.inputType != TYPE_BUTTON || binding.input.button != (int)p_button) {
			continue;
		}
		event.type = binding.outputType;
		switch (binding.outputType) {
			case TYPE_BUTTON:
				event.index = (int)binding.output.button;
				return event;
			case TYPE_AXIS:
				event.index = (int)binding.output.axis.axis;
				event.value = binding.output.axis.range == NEGATIVE_HALF_AXIS ? -1.0f : 1.0f;
				return event;
			default:
				ERR_PRINT_ONCE("Joypad button mapping error.");
		}
	}
	return event;
}

// A raw axis read in halves (a d-pad or two triggers on one axis) moves from one binding to
// another or to none; the output of the binding it left returns to rest.
void Input::_release_axis_binding(int p_device, const JoyBinding &p_binding) {
	if (p_binding.outputType == TYPE_BUTTON) {
		if (pressed_joy_buttons.has(joy_key(p_device, (int)p_binding.output.button))) {
			_feed_joy_button_event(p_device, p_binding.output.button, false);
		}
	} else if (p_binding.outputType == TYPE_AXIS) {
		_feed_joy_axis_event(p_device, p_binding.output.axis.axis, 0.0f);
	}
}

Input::JoyEvent Input::_get_mapped_axis_event(const JoyDeviceMapping &p_mapping, JoyAxis p_axis, float p_value, int *r_binding) {
	JoyEvent event;
	for (int i = 0; i < p_mapping.bindings.size(); i++) {
		const JoyBinding binding = p_mapping.bindings[i];
		if (binding.inputType != TYPE_AXIS || binding.input.axis.axis != (int)p_axis) {
			continue;
		}
		float value = p_value;
		if (binding.input.axis.invert) {
			value = -value;
		}
		const JoyAxisRange in_range = binding.input.axis.range;
		if (!(in_range == FULL_AXIS || (in_range == POSITIVE_HALF_AXIS && value > 0) || (in_range == NEGATIVE_HALF_AXIS && value < 0))) {
			continue;
		}
		// How far along its range the input is, 0 to 1: a half axis counts from the centre
		// outwards, so a trigger on a negative half is at rest at 0 and fully pressed at -1.
		float extent = (1.0f + value) * 0.5f;
		if (in_range == POSITIVE_HALF_AXIS) {
			extent = value;
		} else if (in_range == NEGATIVE_HALF_AXIS) {
			extent = -value;
		}
		switch (binding.outputType) {
			case TYPE_BUTTON: {
				event.type = TYPE_BUTTON;
				event.index = (int)binding.output.button;
				event.value = in_range == FULL_AXIS ? 2.0f * extent - 1.0f : extent;
				if (r_binding) {
					*r_binding = i;
				}
				return event;
			}
			case TYPE_AXIS: {
				const JoyAxisRange out_range = binding.output.axis.range;
				float out = value;
				if (out_range != in_range) {
					out = out_range == FULL_AXIS ? 2.0f * extent - 1.0f : (out_range == POSITIVE_HALF_AXIS ? extent : -extent);
				}
				const JoyAxis axis = binding.output.axis.axis;
				if (axis == JoyAxis::TRIGGER_LEFT || axis == JoyAxis::TRIGGER_RIGHT) {
					out = out * 0.5f + 0.5f;
				}
				event.type = TYPE_AXIS;
				event.index = (int)axis;
				event.value = out;
				if (r_binding) {
					*r_binding = i;
				}
				return event;
			}
			default:
				ERR_PRINT_ONCE("Joypad axis mapping error.");
		}
	}
	return event;
}

void Input::_get_mapped_hat_events(const JoyDeviceMapping &p_mapping, int p_hat, JoyEvent r_events[HAT_MAX]) {
	for (int i = 0; i < p_mapping.bindings.size(); i++) {
		const JoyBinding binding = p_mapping.bindings[i];
		if (binding.inputType != TYPE_HAT || binding.input.hat.hat != p_hat) {
			continue;
		}
		int dir;
		switch (binding.input.hat.hat_mask) {
			case HAT_MASK_UP:
				dir = HAT_UP;
				break;
			case HAT_MASK_RIGHT:
				dir = HAT_RIGHT;
				break;
			case HAT_MASK_DOWN:
				dir = HAT_DOWN;
				break;
			case HAT_MASK_LEFT:
				dir = HAT_LEFT;
				break;
			default:
				ERR_PRINT_ONCE("Joypad button mapping error.");
				continue;
		}
		r_events[dir].type = binding.outputType;
		switch (binding.outputType) {
			case TYPE_BUTTON:
				r_events[dir].index = (int)binding.output.button;
				break;
			case TYPE_AXIS:
				r_events[dir].index = (int)binding.output.axis.axis;
				r_events[dir].value = binding.output.axis.range == NEGATIVE_HALF_AXIS ? -1.0f : 1.0f;
				break;
			default:
				ERR_PRINT_ONCE("Joypad button mapping error.");
		}
	}
}

bool Input::is_joy_known(int p_device) {
	MutexLock lock(input_lock);
	HashMap<int, Joypad>::ConstIterator E = joy_names.find(p_device);
	return E && E->value.mapping != -1 && E->value.mapping != fallback_mapping;
}

// Under the lock: the joypad monitor thread adds and removes records.
String Input::get_joy_guid(int p_device) const {
	MutexLock lock(input_lock);
	ERR_FAIL_COND_V(!joy_names.has(p_device), "");
	return joy_names[p_device].uid;
}

String Input::get_joy_name(int p_device) {
	MutexLock lock(input_lock);
	return joy_names[p_device].name;
}

int Input::get_joy_mapping_index(int p_device) const {
	MutexLock lock(input_lock);
	HashMap<int, Joypad>::ConstIterator E = joy_names.find(p_device);
	return E ? E->value.mapping : -1;
}

Array Input::get_connected_joypads() {
	MutexLock lock(input_lock);
	Array ret;
	ret.set_typed(Variant::INT, StringName(), Variant());
	for (const HashMapEntry<int, Joypad> &E : joy_names) {
		if (E.value.connected) {
			ret.push_back(E.key);
		}
	}
	return ret;
}
