#include "core/input/input_event.h"

#include "core/input/input_map.h"
#include "core/input/shortcut.h"
#include "core/string/translation_server.h"

static String _tr(const String &p_text) {
	return TranslationServer::translate_interface_text(p_text);
}

static const char *_bool_text(bool p_value) {
	return p_value ? "true" : "false";
}

#define PROP(m_type, m_name, m_setter, m_getter) \
	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::m_type, m_name), m_setter, m_getter)
#define PROP_SUFFIX(m_type, m_name, m_setter, m_getter, m_suffix) \
	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::m_type, m_name, PROPERTY_HINT_NONE, m_suffix), m_setter, m_getter)

// InputEvent

void InputEvent::set_device(int p_device) {
	device = p_device;
	emit_changed();
}

bool InputEvent::is_action(const StringName &p_action, bool p_exact_match) const {
	return InputMap::get_singleton()->event_is_action(Ref<InputEvent>(const_cast<InputEvent *>(this)), p_action, p_exact_match);
}

bool InputEvent::is_action_pressed(const StringName &p_action, bool p_allow_echo, bool p_exact_match) const {
	bool pressed = false;
	bool valid = InputMap::get_singleton()->event_get_action_status(Ref<InputEvent>(const_cast<InputEvent *>(this)), p_action, p_exact_match, &pressed, nullptr, nullptr);
	return valid && pressed && (p_allow_echo || !is_echo());
}

bool InputEvent::is_action_released(const StringName &p_action, bool p_exact_match) const {
	bool pressed = false;
	bool valid = InputMap::get_singleton()->event_get_action_status(Ref<InputEvent>(const_cast<InputEvent *>(this)), p_action, p_exact_match, &pressed, nullptr, nullptr);
	return valid && !pressed;
}

float InputEvent::get_action_strength(const StringName &p_action, bool p_exact_match) const {
	float strength = 0.0f;
	bool valid = InputMap::get_singleton()->event_get_action_status(Ref<InputEvent>(const_cast<InputEvent *>(this)), p_action, p_exact_match, nullptr, &strength, nullptr);
	return valid ? strength : 0.0f;
}

Ref<InputEvent> InputEvent::xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs) const {
	return Ref<InputEvent>(const_cast<InputEvent *>(this));
}

void InputEvent::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_device", "device"), &InputEvent::set_device);
	ClassDB::bind_method(D_METHOD("get_device"), &InputEvent::get_device);
	ClassDB::bind_method(D_METHOD("is_action", "action", "exact_match"), &InputEvent::is_action, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("is_action_pressed", "action", "allow_echo", "exact_match"), &InputEvent::is_action_pressed, DEFVAL(false), DEFVAL(false));
	ClassDB::bind_method(D_METHOD("is_action_released", "action", "exact_match"), &InputEvent::is_action_released, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_action_strength", "action", "exact_match"), &InputEvent::get_action_strength, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("is_pressed"), &InputEvent::is_pressed);
	ClassDB::bind_method(D_METHOD("is_echo"), &InputEvent::is_echo);
	ClassDB::bind_method(D_METHOD("as_text"), &InputEvent::as_text);
	ClassDB::bind_method(D_METHOD("is_match", "event", "exact_match"), &InputEvent::is_match, DEFVAL(true));
	ClassDB::bind_method(D_METHOD("is_action_type"), &InputEvent::is_action_type);
	ClassDB::bind_method(D_METHOD("accumulate", "with_event"), &InputEvent::accumulate);
	ClassDB::bind_method(D_METHOD("xformed_by", "xform", "local_ofs"), &InputEvent::xformed_by, DEFVAL(Vector2()));
	PROP(INT, "device", "set_device", "get_device");
}

// InputEventFromWindow

void InputEventFromWindow::set_window_id(int64_t p_id) {
	window_id = p_id;
	emit_changed();
}

void InputEventFromWindow::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_window_id", "id"), &InputEventFromWindow::set_window_id);
	ClassDB::bind_method(D_METHOD("get_window_id"), &InputEventFromWindow::get_window_id);
	PROP(INT, "window_id", "set_window_id", "get_window_id");
}

// InputEventWithModifiers

void InputEventWithModifiers::set_store_command(bool p_enabled) {
	store_command = p_enabled;
	emit_changed();
}

void InputEventWithModifiers::set_shift_pressed(bool p_pressed) {
	shift_pressed = p_pressed;
	emit_changed();
}

void InputEventWithModifiers::set_alt_pressed(bool p_pressed) {
	alt_pressed = p_pressed;
	emit_changed();
}

void InputEventWithModifiers::set_ctrl_pressed(bool p_pressed) {
	ctrl_pressed = p_pressed;
	emit_changed();
}

void InputEventWithModifiers::set_meta_pressed(bool p_pressed) {
	meta_pressed = p_pressed;
	emit_changed();
}

void InputEventWithModifiers::set_command_pressed(bool p_pressed) {
	ctrl_pressed = p_pressed;
	emit_changed();
}

void InputEventWithModifiers::copy_modifiers_from(const InputEventWithModifiers *p_other) {
	set_alt_pressed(p_other->alt_pressed);
	set_shift_pressed(p_other->shift_pressed);
	set_ctrl_pressed(p_other->ctrl_pressed);
	set_meta_pressed(p_other->meta_pressed);
}

uint32_t InputEventWithModifiers::modifier_mask() const {
	uint32_t mask = 0;
	if (ctrl_pressed) {
		mask |= (uint32_t)KEY_MASK_CTRL;
	}
	if (shift_pressed) {
		mask |= (uint32_t)KEY_MASK_SHIFT;
	}
	if (alt_pressed) {
		mask |= (uint32_t)KEY_MASK_ALT;
	}
	if (meta_pressed) {
		mask |= (uint32_t)KEY_MASK_META;
	}
	return mask;
}

String InputEventWithModifiers::as_text() const {
	String text;
	const struct {
		bool held;
		Key key;
	} mods[] = { { ctrl_pressed, KEY_CTRL }, { shift_pressed, KEY_SHIFT }, { alt_pressed, KEY_ALT }, { meta_pressed, KEY_META } };
	for (const auto &m : mods) {
		if (m.held) {
			if (!text.is_empty()) {
				text += "+";
			}
			text += keycode_find_name(m.key);
		}
	}
	return text;
}

String InputEventWithModifiers::to_string() {
	return as_text();
}

void InputEventWithModifiers::_validate_property(PropertyInfo &p_property) const {
	const char *hidden = store_command ? "ctrl_pressed" : "command_pressed";
	if (p_property.name == StringName(hidden)) {
		p_property.usage ^= PROPERTY_USAGE_STORAGE;
	}
}

void InputEventWithModifiers::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_store_command", "enable"), &InputEventWithModifiers::set_store_command);
	ClassDB::bind_method(D_METHOD("is_storing_command"), &InputEventWithModifiers::is_storing_command);
	ClassDB::bind_method(D_METHOD("set_alt_pressed", "pressed"), &InputEventWithModifiers::set_alt_pressed);
	ClassDB::bind_method(D_METHOD("is_alt_pressed"), &InputEventWithModifiers::is_alt_pressed);
	ClassDB::bind_method(D_METHOD("set_shift_pressed", "pressed"), &InputEventWithModifiers::set_shift_pressed);
	ClassDB::bind_method(D_METHOD("is_shift_pressed"), &InputEventWithModifiers::is_shift_pressed);
	ClassDB::bind_method(D_METHOD("set_ctrl_pressed", "pressed"), &InputEventWithModifiers::set_ctrl_pressed);
	ClassDB::bind_method(D_METHOD("is_ctrl_pressed"), &InputEventWithModifiers::is_ctrl_pressed);
	ClassDB::bind_method(D_METHOD("set_meta_pressed", "pressed"), &InputEventWithModifiers::set_meta_pressed);
	ClassDB::bind_method(D_METHOD("is_meta_pressed"), &InputEventWithModifiers::is_meta_pressed);
	ClassDB::bind_method(D_METHOD("set_command_pressed", "pressed"), &InputEventWithModifiers::set_command_pressed);
	ClassDB::bind_method(D_METHOD("is_command_pressed"), &InputEventWithModifiers::is_command_pressed);
	PROP(BOOL, "store_command", "set_store_command", "is_storing_command");
	PROP(BOOL, "alt_pressed", "set_alt_pressed", "is_alt_pressed");
	PROP(BOOL, "shift_pressed", "set_shift_pressed", "is_shift_pressed");
	PROP(BOOL, "ctrl_pressed", "set_ctrl_pressed", "is_ctrl_pressed");
	PROP(BOOL, "meta_pressed", "set_meta_pressed", "is_meta_pressed");
	PROP(BOOL, "command_pressed", "set_command_pressed", "is_command_pressed");
}

// Matching of a key or mouse button stored in an action: every modifier of the action must be
// held on a press (more are allowed), exact matching wants the same modifiers either way.
static bool _match_with_modifiers(bool p_same_input, uint32_t p_action_mask, uint32_t p_event_mask, bool p_event_pressed, bool p_exact_match, bool *r_pressed, float *r_strength, float *r_raw_strength) {
	bool match = p_same_input;
	if (p_event_pressed) {
		match = match && (p_action_mask & p_event_mask) == p_action_mask;
	}
	if (p_exact_match) {
		match = match && p_action_mask == p_event_mask;
	}
	if (match) {
		const float strength = p_event_pressed ? 1.0f : 0.0f;
		if (r_pressed) {
			*r_pressed = p_event_pressed;
		}
		if (r_strength) {
			*r_strength = strength;
		}
		if (r_raw_strength) {
			*r_raw_strength = strength;
		}
	}
	return match;
}

static void _write_button_status(bool p_pressed, bool *r_pressed, float *r_strength, float *r_raw_strength) {
	_match_with_modifiers(true, 0, 0, p_pressed, false, r_pressed, r_strength, r_raw_strength);
}

// InputEventKey

void InputEventKey::set_pressed(bool p_pressed) {
	pressed = p_pressed;
	emit_changed();
}

void InputEventKey::set_keycode(int32_t p_keycode) {
	keycode = p_keycode;
	emit_changed();
}

void InputEventKey::set_physical_keycode(int32_t p_keycode) {
	physical_keycode = p_keycode;
	emit_changed();
}

void InputEventKey::set_unicode(uint32_t p_unicode) {
	unicode = p_unicode;
	emit_changed();
}

void InputEventKey::set_echo(bool p_echo) {
	echo = p_echo;
	emit_changed();
}

String InputEventKey::as_text() const {
	String key;
	if (keycode != KEY_NONE) {
		key = keycode_get_string((uint32_t)keycode);
	} else {
		key = keycode_get_string((uint32_t)physical_keycode) + " (" + _tr("Physical") + ")";
	}
	if (key.is_empty()) {
		return key;
	}
	String mods = InputEventWithModifiers::as_text();
	return mods.is_empty() ? key : mods + "+" + key;
}

String InputEventKey::to_string() {
	const int32_t code = keycode != KEY_NONE ? keycode : physical_keycode;
	String key = String::num_int64(code) + " (" + keycode_get_string((uint32_t)code) + ")";
	String mods = InputEventWithModifiers::as_text();
	if (mods.is_empty()) {
		mods = "none";
	}
	return vformat("InputEventKey: keycode=%s, mods=%s, physical=%s, pressed=%s, echo=%s", key, mods,
			_bool_text(keycode == KEY_NONE), _bool_text(is_pressed()), _bool_text(is_echo()));
}

bool InputEventKey::match_action_event(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed, float *r_strength, float *r_raw_strength) const {
	const InputEventKey *key = Object::cast_to<InputEventKey>(p_event.ptr());
	if (!key) {
		return false;
	}
	const bool same = keycode != KEY_NONE ? keycode == key->keycode : physical_keycode == key->physical_keycode;
	return _match_with_modifiers(same, modifier_mask(), key->modifier_mask(), key->is_pressed(), p_exact_match, r_pressed, r_strength, r_raw_strength);
}

bool InputEventKey::is_match(const Ref<InputEvent> &p_event, bool p_exact_match) const {
	const InputEventKey *key = Object::cast_to<InputEventKey>(p_event.ptr());
	if (!key) {
		return false;
	}
	const bool same = keycode != KEY_NONE ? keycode == key->keycode : physical_keycode == key->physical_keycode;
	return same && (!p_exact_match || modifier_mask() == key->modifier_mask());
}

Ref<InputEventKey> InputEventKey::create_for_keycode(int32_t p_keycode_with_modifiers) {
	Ref<InputEventKey> ie;
	ie.instantiate();
	const uint32_t code = (uint32_t)p_keycode_with_modifiers;
	ie->set_keycode((int32_t)(code & (uint32_t)KEY_CODE_MASK));
	ie->set_unicode(code & (uint32_t)KEY_CODE_MASK);
	ie->set_shift_pressed(code & (uint32_t)KEY_MASK_SHIFT);
	ie->set_alt_pressed(code & (uint32_t)KEY_MASK_ALT);
	ie->set_ctrl_pressed(code & (uint32_t)KEY_MASK_CTRL);
	return ie;
}

void InputEventKey::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_pressed", "pressed"), &InputEventKey::set_pressed);
	ClassDB::bind_method(D_METHOD("set_keycode", "keycode"), &InputEventKey::set_keycode);
	ClassDB::bind_method(D_METHOD("get_keycode"), &InputEventKey::get_keycode);
	ClassDB::bind_method(D_METHOD("set_physical_keycode", "physical_keycode"), &InputEventKey::set_physical_keycode);
	ClassDB::bind_method(D_METHOD("get_physical_keycode"), &InputEventKey::get_physical_keycode);
	ClassDB::bind_method(D_METHOD("set_unicode", "unicode"), &InputEventKey::set_unicode);
	ClassDB::bind_method(D_METHOD("get_unicode"), &InputEventKey::get_unicode);
	ClassDB::bind_method(D_METHOD("set_echo", "echo"), &InputEventKey::set_echo);
	ClassDB::bind_method(D_METHOD("get_keycode_with_modifiers"), &InputEventKey::get_keycode_with_modifiers);
	ClassDB::bind_method(D_METHOD("get_physical_keycode_with_modifiers"), &InputEventKey::get_physical_keycode_with_modifiers);
	PROP(BOOL, "pressed", "set_pressed", "is_pressed");
	PROP(INT, "keycode", "set_keycode", "get_keycode");
	PROP(INT, "physical_keycode", "set_physical_keycode", "get_physical_keycode");
	PROP(INT, "unicode", "set_unicode", "get_unicode");
	PROP(BOOL, "echo", "set_echo", "is_echo");
}

// InputEventMouse

void InputEventMouse::set_button_mask(int32_t p_mask) {
	button_mask = p_mask;
	emit_changed();
}

void InputEventMouse::_xform_base_into(InputEventMouse *p_to, const Transform2D &p_xform, const Vector2 &p_local_ofs) const {
	p_to->set_device(get_device());
	p_to->set_window_id(get_window_id());
	p_to->copy_modifiers_from(this);
	p_to->set_position(p_xform.xform(position + p_local_ofs));
	p_to->set_global_position(global_position);
	p_to->set_button_mask(button_mask);
}

void InputEventMouse::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_button_mask", "button_mask"), &InputEventMouse::set_button_mask);
	ClassDB::bind_method(D_METHOD("get_button_mask"), &InputEventMouse::get_button_mask);
	ClassDB::bind_method(D_METHOD("set_position", "position"), &InputEventMouse::set_position);
	ClassDB::bind_method(D_METHOD("get_position"), &InputEventMouse::get_position);
	ClassDB::bind_method(D_METHOD("set_global_position", "global_position"), &InputEventMouse::set_global_position);
	ClassDB::bind_method(D_METHOD("get_global_position"), &InputEventMouse::get_global_position);
	PROP(INT, "button_mask", "set_button_mask", "get_button_mask");
	PROP_SUFFIX(VECTOR2, "position", "set_position", "get_position", "suffix:px");
	PROP_SUFFIX(VECTOR2, "global_position", "set_global_position", "get_global_position", "suffix:px");
}

// InputEventMouseButton

static const char *const mouse_button_names[] = {
	"Left Mouse Button",
	"Right Mouse Button",
	"Middle Mouse Button",
	"Mouse Wheel Up",
	"Mouse Wheel Down",
	"Mouse Wheel Left",
	"Mouse Wheel Right",
	"Mouse Thumb Button 1",
	"Mouse Thumb Button 2",
};
static_assert(sizeof(mouse_button_names) / sizeof(mouse_button_names[0]) == MOUSE_BUTTON_XBUTTON2, "one name per button from left to the second thumb button");

void InputEventMouseButton::set_button_index(int32_t p_index) {
	button_index = p_index;
	emit_changed();
}

String InputEventMouseButton::as_text() const {
	String text = InputEventWithModifiers::as_text();
	if (!text.is_empty()) {
		text += "+";
	}
	if (button_index >= MOUSE_BUTTON_LEFT && button_index <= MOUSE_BUTTON_XBUTTON2) {
		text += _tr(mouse_button_names[button_index - 1]);
	} else {
		text += _tr("Button") + " #" + String::num_int64(button_index);
	}
	if (double_click) {
		text += " (" + _tr("Double Click") + ")";
	}
	return text;
}

String InputEventMouseButton::to_string() {
	String button = String::num_int64(button_index);
	if (button_index >= MOUSE_BUTTON_LEFT && button_index <= MOUSE_BUTTON_XBUTTON2) {
		button += vformat(" (%s)", mouse_button_names[button_index - 1]);
	}
	String mods = InputEventWithModifiers::as_text();
	if (mods.is_empty()) {
		mods = "none";
	}
	String first = vformat("button_index=%s, mods=%s", button, mods);
	return vformat("InputEventMouseButton: %s, pressed=%s, position=(%s), button_mask=%d, double_click=%s", first,
			_bool_text(is_pressed()), String(get_position()), get_button_mask(), _bool_text(double_click));
}

Ref<InputEvent> InputEventMouseButton::xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs) const {
	Ref<InputEventMouseButton> mb;
	mb.instantiate();
	_xform_base_into(mb.ptr(), p_xform, p_local_ofs);
	mb->set_pressed(pressed);
	mb->set_double_click(double_click);
	mb->set_factor(factor);
	mb->set_button_index(button_index);
	return mb;
}

bool InputEventMouseButton::match_action_event(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed, float *r_strength, float *r_raw_strength) const {
	const InputEventMouseButton *mb = Object::cast_to<InputEventMouseButton>(p_event.ptr());
	if (!mb) {
		return false;
	}
	return _match_with_modifiers(button_index == mb->button_index, modifier_mask(), mb->modifier_mask(), mb->is_pressed(), p_exact_match, r_pressed, r_strength, r_raw_strength);
}

bool InputEventMouseButton::is_match(const Ref<InputEvent> &p_event, bool p_exact_match) const {
	const InputEventMouseButton *mb = Object::cast_to<InputEventMouseButton>(p_event.ptr());
	if (!mb) {
		return false;
	}
	return button_index == mb->button_index && (!p_exact_match || modifier_mask() == mb->modifier_mask());
}

void InputEventMouseButton::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_factor", "factor"), &InputEventMouseButton::set_factor);
	ClassDB::bind_method(D_METHOD("get_factor"), &InputEventMouseButton::get_factor);
	ClassDB::bind_method(D_METHOD("set_button_index", "button_index"), &InputEventMouseButton::set_button_index);
	ClassDB::bind_method(D_METHOD("get_button_index"), &InputEventMouseButton::get_button_index);
	ClassDB::bind_method(D_METHOD("set_pressed", "pressed"), &InputEventMouseButton::set_pressed);
	ClassDB::bind_method(D_METHOD("set_double_click", "double_click"), &InputEventMouseButton::set_double_click);
	ClassDB::bind_method(D_METHOD("is_double_click"), &InputEventMouseButton::is_double_click);
	PROP(FLOAT, "factor", "set_factor", "get_factor");
	PROP(INT, "button_index", "set_button_index", "get_button_index");
	PROP(BOOL, "pressed", "set_pressed", "is_pressed");
	PROP(BOOL, "double_click", "set_double_click", "is_double_click");
}

// InputEventMouseMotion

String InputEventMouseMotion::as_text() const {
	return vformat(_tr("Mouse motion at position (%s) with velocity (%s)"), String(get_position()), String(velocity));
}

String InputEventMouseMotion::to_string() {
	const int32_t mask = get_button_mask();
	String mask_text = String::num_int64(mask);
	int named = 0;
	switch (mask) {
		case MOUSE_BUTTON_MASK_LEFT:
			named = MOUSE_BUTTON_LEFT;
			break;
		case MOUSE_BUTTON_MASK_RIGHT:
			named = MOUSE_BUTTON_RIGHT;
			break;
		case MOUSE_BUTTON_MASK_MIDDLE:
			named = MOUSE_BUTTON_MIDDLE;
			break;
		case MOUSE_BUTTON_MASK_XBUTTON1:
			named = MOUSE_BUTTON_XBUTTON1;
			break;
		case MOUSE_BUTTON_MASK_XBUTTON2:
			named = MOUSE_BUTTON_XBUTTON2;
			break;
		default:
			break;
	}
	if (named) {
		mask_text += vformat(" (%s)", mouse_button_names[named - 1]);
	}
	String first = vformat("button_mask=%s, position=(%s), relative=(%s)", mask_text, String(get_position()), String(relative));
	return vformat("InputEventMouseMotion: %s, velocity=(%s), pressure=%.2f, tilt=(%s), pen_inverted=(%d)", first,
			String(velocity), pressure, String(tilt), pen_inverted ? 1 : 0);
}

Ref<InputEvent> InputEventMouseMotion::xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs) const {
	Ref<InputEventMouseMotion> mm;
	mm.instantiate();
	_xform_base_into(mm.ptr(), p_xform, p_local_ofs);
	mm->set_pressure(pressure);
	mm->set_pen_inverted(pen_inverted);
	mm->set_tilt(tilt);
	mm->set_relative(p_xform.basis_xform(relative));
	mm->set_velocity(p_xform.basis_xform(velocity));
	return mm;
}

bool InputEventMouseMotion::accumulate(const Ref<InputEvent> &p_event) {
	const InputEventMouseMotion *motion = Object::cast_to<InputEventMouseMotion>(p_event.ptr());
	if (!motion) {
		return false;
	}
	if (get_window_id() != motion->get_window_id() || is_pressed() != motion->is_pressed() ||
			get_button_mask() != motion->get_button_mask() || modifier_mask() != motion->modifier_mask()) {
		return false;
	}
	set_position(motion->get_position());
	set_global_position(motion->get_global_position());
	velocity = motion->velocity;
	relative += motion->relative;
	return true;
}

void InputEventMouseMotion::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_tilt", "tilt"), &InputEventMouseMotion::set_tilt);
	ClassDB::bind_method(D_METHOD("get_tilt"), &InputEventMouseMotion::get_tilt);
	ClassDB::bind_method(D_METHOD("set_pressure", "pressure"), &InputEventMouseMotion::set_pressure);
	ClassDB::bind_method(D_METHOD("get_pressure"), &InputEventMouseMotion::get_pressure);
	ClassDB::bind_method(D_METHOD("set_pen_inverted", "pen_inverted"), &InputEventMouseMotion::set_pen_inverted);
	ClassDB::bind_method(D_METHOD("get_pen_inverted"), &InputEventMouseMotion::get_pen_inverted);
	ClassDB::bind_method(D_METHOD("set_relative", "relative"), &InputEventMouseMotion::set_relative);
	ClassDB::bind_method(D_METHOD("get_relative"), &InputEventMouseMotion::get_relative);
	ClassDB::bind_method(D_METHOD("set_velocity", "velocity"), &InputEventMouseMotion::set_velocity);
	ClassDB::bind_method(D_METHOD("get_velocity"), &InputEventMouseMotion::get_velocity);
	PROP(VECTOR2, "tilt", "set_tilt", "get_tilt");
	PROP(FLOAT, "pressure", "set_pressure", "get_pressure");
	PROP(BOOL, "pen_inverted", "set_pen_inverted", "get_pen_inverted");
	PROP_SUFFIX(VECTOR2, "relative", "set_relative", "get_relative", "suffix:px");
	PROP_SUFFIX(VECTOR2, "velocity", "set_velocity", "get_velocity", "suffix:px/s");
}

// InputEventJoypadButton

static const char *const joy_button_names[] = {
	"Bottom Action, Sony Cross, Xbox A, Nintendo B",
	"Right Action, Sony Circle, Xbox B, Nintendo A",
	"Left Action, Sony Square, Xbox X, Nintendo Y",
	"Top Action, Sony Triangle, Xbox Y, Nintendo X",
	"Back, Sony Select, Xbox Back, Nintendo -",
	"Guide, Sony PS, Xbox Home",
	"Start, Nintendo +",
	"Left Stick, Sony L3, Xbox L/LS",
	"Right Stick, Sony R3, Xbox R/RS",
	"Left Shoulder, Sony L1, Xbox LB",
	"Right Shoulder, Sony R1, Xbox RB",
	"D-pad Up",
	"D-pad Down",
	"D-pad Left",
	"D-pad Right",
	"Xbox Share, PS5 Microphone, Nintendo Capture",
	"Xbox Paddle 1",
	"Xbox Paddle 2",
	"Xbox Paddle 3",
	"Xbox Paddle 4",
	"PS4/5 Touchpad",
};
static_assert(sizeof(joy_button_names) / sizeof(joy_button_names[0]) == (size_t)JoyButton::SDL_MAX, "one name per standard joypad button");

void InputEventJoypadButton::set_button_index(JoyButton p_index) {
	button_index = p_index;
	emit_changed();
}

void InputEventJoypadButton::set_pressed(bool p_pressed) {
	pressed = p_pressed;
}

String InputEventJoypadButton::as_text() const {
	const int index = (int)button_index;
	String text = "Joypad Button " + String::num_int64(index);
	if (index >= 0 && index < (int)JoyButton::SDL_MAX) {
		text += vformat(" (%s)", joy_button_names[index]);
	}
	if (pressure != 0.0f || pressure != pressure) {
		text += ", Pressure:" + String::num(pressure);
	}
	return text;
}

String InputEventJoypadButton::to_string() {
	return vformat("InputEventJoypadButton: button_index=%d, pressed=%s, pressure=%.2f", (int)button_index, _bool_text(pressed), pressure);
}

bool InputEventJoypadButton::match_action_event(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed, float *r_strength, float *r_raw_strength) const {
	const InputEventJoypadButton *jb = Object::cast_to<InputEventJoypadButton>(p_event.ptr());
	if (!jb || jb->button_index != button_index) {
		return false;
	}
	_write_button_status(jb->is_pressed(), r_pressed, r_strength, r_raw_strength);
	return true;
}

bool InputEventJoypadButton::is_match(const Ref<InputEvent> &p_event, bool p_exact_match) const {
	const InputEventJoypadButton *jb = Object::cast_to<InputEventJoypadButton>(p_event.ptr());
	return jb && jb->button_index == button_index;
}

Ref<InputEventJoypadButton> InputEventJoypadButton::create_for_button(JoyButton p_button) {
	Ref<InputEventJoypadButton> ie;
	ie.instantiate();
	ie->set_button_index(p_button);
	return ie;
}

void InputEventJoypadButton::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_button_index", "button_index"), &InputEventJoypadButton::set_button_index);
	ClassDB::bind_method(D_METHOD("get_button_index"), &InputEventJoypadButton::get_button_index);
	ClassDB::bind_method(D_METHOD("set_pressure", "pressure"), &InputEventJoypadButton::set_pressure);
	ClassDB::bind_method(D_METHOD("get_pressure"), &InputEventJoypadButton::get_pressure);
	ClassDB::bind_method(D_METHOD("set_pressed", "pressed"), &InputEventJoypadButton::set_pressed);
	PROP(INT, "button_index", "set_button_index", "get_button_index");
	PROP(FLOAT, "pressure", "set_pressure", "get_pressure");
	PROP(BOOL, "pressed", "set_pressed", "is_pressed");
}

// InputEventJoypadMotion

static const char *const joy_axis_names[] = {
	"Left Stick X-Axis, Joystick 0 X-Axis",
	"Left Stick Y-Axis, Joystick 0 Y-Axis",
	"Right Stick X-Axis, Joystick 1 X-Axis",
	"Right Stick Y-Axis, Joystick 1 Y-Axis",
	"Joystick 2 X-Axis, Left Trigger, Sony L2, Xbox LT",
	"Joystick 2 Y-Axis, Right Trigger, Sony R2, Xbox RT",
	"Joystick 3 X-Axis",
	"Joystick 3 Y-Axis",
	"Joystick 4 X-Axis",
	"Joystick 4 Y-Axis",
};
static_assert(sizeof(joy_axis_names) / sizeof(joy_axis_names[0]) == (size_t)JoyAxis::MAX, "one name per joypad axis");

void InputEventJoypadMotion::set_axis(JoyAxis p_axis) {
	ERR_FAIL_COND(p_axis < JoyAxis::LEFT_X || p_axis > JoyAxis::MAX);
	axis = p_axis;
	emit_changed();
}

void InputEventJoypadMotion::set_axis_value(float p_value) {
	axis_value = p_value;
	emit_changed();
}

bool InputEventJoypadMotion::is_pressed() const {
	return Math::abs(axis_value) >= 0.5f;
}

String InputEventJoypadMotion::as_text() const {
	const int index = (int)axis;
	String name = index >= 0 && index < (int)JoyAxis::MAX ? String(joy_axis_names[index]) : _tr("Unknown Joypad Axis");
	return vformat(_tr("Joypad Motion on Axis %d (%s) with Value %.2f"), index, name, axis_value);
}

String InputEventJoypadMotion::to_string() {
	return vformat("InputEventJoypadMotion: axis=%d, axis_value=%.2f", (int)axis, axis_value);
}

bool InputEventJoypadMotion::match_action_event(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed, float *r_strength, float *r_raw_strength) const {
	const InputEventJoypadMotion *jm = Object::cast_to<InputEventJoypadMotion>(p_event.ptr());
	if (!is_match(p_event, p_exact_match)) {
		return false;
	}
	const float v = jm->axis_value;
	const bool same_way = (v < 0.0f) == (axis_value < 0.0f) || v == 0.0f;
	bool pressed = false;
	float strength = 0.0f;
	float raw = 0.0f;
	if (same_way) {
		raw = Math::abs(v);
		pressed = raw >= p_deadzone;
		if (pressed) {
			strength = p_deadzone == 1.0f ? 1.0f : CLAMP((raw - p_deadzone) / (1.0f - p_deadzone), 0.0f, 1.0f);
		}
	}
	if (r_pressed) {
		*r_pressed = pressed;
	}
	if (r_strength) {
		*r_strength = strength;
	}
	if (r_raw_strength) {
		*r_raw_strength = raw;
	}
	return true;
}

bool InputEventJoypadMotion::is_match(const Ref<InputEvent> &p_event, bool p_exact_match) const {
	const InputEventJoypadMotion *jm = Object::cast_to<InputEventJoypadMotion>(p_event.ptr());
	if (!jm || jm->axis != axis) {
		return false;
	}
	return !p_exact_match || (axis_value < 0.0f) == (jm->axis_value < 0.0f);
}

Ref<InputEventJoypadMotion> InputEventJoypadMotion::create_for_axis(JoyAxis p_axis, float p_value) {
	Ref<InputEventJoypadMotion> ie;
	ie.instantiate();
	ie->set_axis(p_axis);
	ie->set_axis_value(p_value);
	return ie;
}

void InputEventJoypadMotion::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_axis", "axis"), &InputEventJoypadMotion::set_axis);
	ClassDB::bind_method(D_METHOD("get_axis"), &InputEventJoypadMotion::get_axis);
	ClassDB::bind_method(D_METHOD("set_axis_value", "axis_value"), &InputEventJoypadMotion::set_axis_value);
	ClassDB::bind_method(D_METHOD("get_axis_value"), &InputEventJoypadMotion::get_axis_value);
	PROP(INT, "axis", "set_axis", "get_axis");
	PROP(FLOAT, "axis_value", "set_axis_value", "get_axis_value");
}

// InputEventScreenTouch

String InputEventScreenTouch::as_text() const {
	return vformat(_tr("Screen %s at (%s) with %s touch points"), pressed ? _tr("touched") : _tr("released"), String(position), String::num_int64(index));
}

String InputEventScreenTouch::to_string() {
	return vformat("InputEventScreenTouch: index=%d, pressed=%s, position=(%s)", index, _bool_text(pressed), String(position));
}

Ref<InputEvent> InputEventScreenTouch::xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs) const {
	Ref<InputEventScreenTouch> st;
	st.instantiate();
	st->set_device(get_device());
	st->set_window_id(get_window_id());
	st->set_index(index);
	st->set_pressed(pressed);
	st->set_position(p_xform.xform(position + p_local_ofs));
	return st;
}

void InputEventScreenTouch::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_index", "index"), &InputEventScreenTouch::set_index);
	ClassDB::bind_method(D_METHOD("get_index"), &InputEventScreenTouch::get_index);
	ClassDB::bind_method(D_METHOD("set_position", "position"), &InputEventScreenTouch::set_position);
	ClassDB::bind_method(D_METHOD("get_position"), &InputEventScreenTouch::get_position);
	ClassDB::bind_method(D_METHOD("set_pressed", "pressed"), &InputEventScreenTouch::set_pressed);
	PROP(INT, "index", "set_index", "get_index");
	PROP_SUFFIX(VECTOR2, "position", "set_position", "get_position", "suffix:px");
	PROP(BOOL, "pressed", "set_pressed", "is_pressed");
}

// InputEventScreenDrag

String InputEventScreenDrag::as_text() const {
	return vformat(_tr("Screen dragged with %s touch points at position (%s) with velocity of (%s)"), String::num_int64(index), String(position), String(velocity));
}

String InputEventScreenDrag::to_string() {
	return vformat("InputEventScreenDrag: index=%d, position=(%s), relative=(%s), velocity=(%s)", index, String(position), String(relative), String(velocity));
}

Ref<InputEvent> InputEventScreenDrag::xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs) const {
	Ref<InputEventScreenDrag> sd;
	sd.instantiate();
	sd->set_device(get_device());
	sd->set_window_id(get_window_id());
	sd->set_index(index);
	sd->set_position(p_xform.xform(position + p_local_ofs));
	sd->set_relative(p_xform.basis_xform(relative));
	sd->set_velocity(p_xform.basis_xform(velocity));
	return sd;
}

bool InputEventScreenDrag::accumulate(const Ref<InputEvent> &p_event) {
	const InputEventScreenDrag *drag = Object::cast_to<InputEventScreenDrag>(p_event.ptr());
	if (!drag || drag->index != index) {
		return false;
	}
	position = drag->position;
	velocity = drag->velocity;
	relative += drag->relative;
	return true;
}

void InputEventScreenDrag::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_index", "index"), &InputEventScreenDrag::set_index);
	ClassDB::bind_method(D_METHOD("get_index"), &InputEventScreenDrag::get_index);
	ClassDB::bind_method(D_METHOD("set_position", "position"), &InputEventScreenDrag::set_position);
	ClassDB::bind_method(D_METHOD("get_position"), &InputEventScreenDrag::get_position);
	ClassDB::bind_method(D_METHOD("set_relative", "relative"), &InputEventScreenDrag::set_relative);
	ClassDB::bind_method(D_METHOD("get_relative"), &InputEventScreenDrag::get_relative);
	ClassDB::bind_method(D_METHOD("set_velocity", "velocity"), &InputEventScreenDrag::set_velocity);
	ClassDB::bind_method(D_METHOD("get_velocity"), &InputEventScreenDrag::get_velocity);
	PROP(INT, "index", "set_index", "get_index");
	PROP_SUFFIX(VECTOR2, "position", "set_position", "get_position", "suffix:px");
	PROP_SUFFIX(VECTOR2, "relative", "set_relative", "get_relative", "suffix:px");
	PROP_SUFFIX(VECTOR2, "velocity", "set_velocity", "get_velocity", "suffix:px/s");
}

// Gestures

void InputEventGesture::_xform_base_into(InputEventGesture *p_to, const Transform2D &p_xform, const Vector2 &p_local_ofs) const {
	p_to->set_device(get_device());
	p_to->set_window_id(get_window_id());
	p_to->copy_modifiers_from(this);
	p_to->set_position(p_xform.xform(position + p_local_ofs));
}

void InputEventGesture::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_position", "position"), &InputEventGesture::set_position);
	ClassDB::bind_method(D_METHOD("get_position"), &InputEventGesture::get_position);
	PROP_SUFFIX(VECTOR2, "position", "set_position", "get_position", "suffix:px");
}

String InputEventMagnifyGesture::as_text() const {
	return vformat(_tr("Magnify Gesture at (%s) with factor %s"), String(get_position()), String::num(factor));
}

String InputEventMagnifyGesture::to_string() {
	return vformat("InputEventMagnifyGesture: factor=%.2f, position=(%s)", factor, String(get_position()));
}

Ref<InputEvent> InputEventMagnifyGesture::xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs) const {
	Ref<InputEventMagnifyGesture> ev;
	ev.instantiate();
	_xform_base_into(ev.ptr(), p_xform, p_local_ofs);
	ev->set_factor(factor);
	return ev;
}

void InputEventMagnifyGesture::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_factor", "factor"), &InputEventMagnifyGesture::set_factor);
	ClassDB::bind_method(D_METHOD("get_factor"), &InputEventMagnifyGesture::get_factor);
	PROP(FLOAT, "factor", "set_factor", "get_factor");
}

String InputEventPanGesture::as_text() const {
	return vformat(_tr("Pan Gesture at (%s) with delta (%s)"), String(get_position()), String(delta));
}

String InputEventPanGesture::to_string() {
	return vformat("InputEventPanGesture: delta=(%s), position=(%s)", String(delta), String(get_position()));
}

Ref<InputEvent> InputEventPanGesture::xformed_by(const Transform2D &p_xform, const Vector2 &p_local_ofs) const {
	Ref<InputEventPanGesture> ev;
	ev.instantiate();
	_xform_base_into(ev.ptr(), p_xform, p_local_ofs);
	ev->set_delta(delta);
	return ev;
}

void InputEventPanGesture::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_delta", "delta"), &InputEventPanGesture::set_delta);
	ClassDB::bind_method(D_METHOD("get_delta"), &InputEventPanGesture::get_delta);
	PROP(VECTOR2, "delta", "set_delta", "get_delta");
}

// InputEventMIDI

String InputEventMIDI::as_text() const {
	return vformat(_tr("MIDI Input on Channel=%s Message=%s"), String::num_int64(channel), String::num_int64((int)message));
}

String InputEventMIDI::to_string() {
	return vformat("InputEventMIDI: channel=%d, message=%d, pitch=%d, velocity=%d, pressure=%d", channel, (int)message, pitch, velocity, pressure);
}

void InputEventMIDI::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_channel", "channel"), &InputEventMIDI::set_channel);
	ClassDB::bind_method(D_METHOD("get_channel"), &InputEventMIDI::get_channel);
	ClassDB::bind_method(D_METHOD("set_message", "message"), &InputEventMIDI::set_message);
	ClassDB::bind_method(D_METHOD("get_message"), &InputEventMIDI::get_message);
	ClassDB::bind_method(D_METHOD("set_pitch", "pitch"), &InputEventMIDI::set_pitch);
	ClassDB::bind_method(D_METHOD("get_pitch"), &InputEventMIDI::get_pitch);
	ClassDB::bind_method(D_METHOD("set_velocity", "velocity"), &InputEventMIDI::set_velocity);
	ClassDB::bind_method(D_METHOD("get_velocity"), &InputEventMIDI::get_velocity);
	ClassDB::bind_method(D_METHOD("set_instrument", "instrument"), &InputEventMIDI::set_instrument);
	ClassDB::bind_method(D_METHOD("get_instrument"), &InputEventMIDI::get_instrument);
	ClassDB::bind_method(D_METHOD("set_pressure", "pressure"), &InputEventMIDI::set_pressure);
	ClassDB::bind_method(D_METHOD("get_pressure"), &InputEventMIDI::get_pressure);
	ClassDB::bind_method(D_METHOD("set_controller_number", "controller_number"), &InputEventMIDI::set_controller_number);
	ClassDB::bind_method(D_METHOD("get_controller_number"), &InputEventMIDI::get_controller_number);
	ClassDB::bind_method(D_METHOD("set_controller_value", "controller_value"), &InputEventMIDI::set_controller_value);
	ClassDB::bind_method(D_METHOD("get_controller_value"), &InputEventMIDI::get_controller_value);
	PROP(INT, "channel", "set_channel", "get_channel");
	PROP(INT, "message", "set_message", "get_message");
	PROP(INT, "pitch", "set_pitch", "get_pitch");
	PROP(INT, "velocity", "set_velocity", "get_velocity");
	PROP(INT, "instrument", "set_instrument", "get_instrument");
	PROP(INT, "pressure", "set_pressure", "get_pressure");
	PROP(INT, "controller_number", "set_controller_number", "get_controller_number");
	PROP(INT, "controller_value", "set_controller_value", "get_controller_value");
}

// InputEventAction

void InputEventAction::set_strength(float p_strength) {
	strength = p_strength != p_strength ? p_strength : CLAMP(p_strength, 0.0f, 1.0f);
}

String InputEventAction::as_text() const {
	return vformat(_tr("Input Action %s was %s"), String(action), pressed ? "pressed" : "released");
}

String InputEventAction::to_string() {
	return vformat("InputEventAction: action=\"%s\", pressed=%s", String(action), _bool_text(pressed));
}

bool InputEventAction::match_action_event(const Ref<InputEvent> &p_event, bool p_exact_match, float p_deadzone, bool *r_pressed, float *r_strength, float *r_raw_strength) const {
	const InputEventAction *act = Object::cast_to<InputEventAction>(p_event.ptr());
	if (!act || act->action != action) {
		return false;
	}
	_write_button_status(act->pressed, r_pressed, r_strength, r_raw_strength);
	return true;
}

bool InputEventAction::is_match(const Ref<InputEvent> &p_event, bool p_exact_match) const {
	if (p_event.is_null()) {
		return false;
	}
	return p_event->is_action(action);
}

void InputEventAction::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_action", "action"), &InputEventAction::set_action);
	ClassDB::bind_method(D_METHOD("get_action"), &InputEventAction::get_action);
	ClassDB::bind_method(D_METHOD("set_pressed", "pressed"), &InputEventAction::set_pressed);
	ClassDB::bind_method(D_METHOD("set_strength", "strength"), &InputEventAction::set_strength);
	ClassDB::bind_method(D_METHOD("get_strength"), &InputEventAction::get_strength);
	PROP(STRING_NAME, "action", "set_action", "get_action");
	PROP(BOOL, "pressed", "set_pressed", "is_pressed");
	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::FLOAT, "strength", PROPERTY_HINT_RANGE, "0,1,0.01"), "set_strength", "get_strength");
}

// InputEventShortcut

InputEventShortcut::InputEventShortcut() {}
InputEventShortcut::~InputEventShortcut() {}

void InputEventShortcut::set_shortcut(const Ref<Shortcut> &p_shortcut) {
	shortcut = p_shortcut;
	emit_changed();
}

Ref<Shortcut> InputEventShortcut::get_shortcut() {
	return shortcut;
}

String InputEventShortcut::as_text() const {
	ERR_FAIL_COND_V(shortcut.is_null(), "None");
	return vformat(_tr("Input Event with Shortcut=%s"), shortcut->get_as_text());
}

String InputEventShortcut::to_string() {
	ERR_FAIL_COND_V(shortcut.is_null(), "None");
	return vformat("InputEventShortcut: shortcut=%s", shortcut->get_as_text());
}

void InputEventShortcut::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_shortcut", "shortcut"), &InputEventShortcut::set_shortcut);
	ClassDB::bind_method(D_METHOD("get_shortcut"), &InputEventShortcut::get_shortcut);
	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::OBJECT, "shortcut", PROPERTY_HINT_RESOURCE_TYPE, "Shortcut"), "set_shortcut", "get_shortcut");
}
