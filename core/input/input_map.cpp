#include "core/input/input_map.h"

#include "core/config/project_settings.h"
#include "core/input/input.h"
#include "core/os/os.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

InputMap *InputMap::singleton = nullptr;

// Every action ever added gets the next number; the counter is never reset.
static int last_action_id = 0;

InputMap::InputMap() {
	ERR_FAIL_COND_MSG(singleton, "Singleton in InputMap already exist.");
	singleton = this;
}

InputMap::~InputMap() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

String InputMap::missing_action_message(const StringName &p_action) const {
	const String asked = p_action;
	float best = 0.0f;
	StringName suggestion;
	for (const HashMapEntry<StringName, ActionEntry> &E : input_map) {
		const float similarity = String(E.key).similarity(asked);
		if (similarity > best) {
			best = similarity;
			suggestion = E.key;
		}
	}
	String message = vformat("The InputMap action \"%s\" doesn't exist.", asked);
	if ((double)best >= 0.4) {
		message += vformat(" Did you mean \"%s\"?", String(suggestion));
	}
	return message;
}

bool InputMap::has_action(const StringName &p_action) const {
	return input_map.has(p_action);
}

List<StringName> InputMap::get_actions() const {
	List<StringName> actions;
	for (const HashMapEntry<StringName, ActionEntry> &E : input_map) {
		actions.push_back(E.key);
	}
	return actions;
}

Array InputMap::_get_actions() {
	Array actions;
	for (const HashMapEntry<StringName, ActionEntry> &E : input_map) {
		actions.push_back(E.key);
	}
	return actions;
}

void InputMap::add_action(const StringName &p_action, float p_deadzone) {
	ERR_FAIL_COND_MSG(input_map.has(p_action), "InputMap already has action \"" + String(p_action) + "\".");
	ActionEntry entry;
	entry.id = ++last_action_id;
	entry.deadzone = p_deadzone;
	input_map.insert(p_action, entry);
}

void InputMap::erase_action(const StringName &p_action) {
	ERR_FAIL_COND_MSG(!input_map.has(p_action), missing_action_message(p_action));
	input_map.erase(p_action);
}

float InputMap::action_get_deadzone(const StringName &p_action) {
	ERR_FAIL_COND_V_MSG(!input_map.has(p_action), 0.0f, missing_action_message(p_action));
	return input_map[p_action].deadzone;
}

void InputMap::action_set_deadzone(const StringName &p_action, float p_deadzone) {
	ERR_FAIL_COND_MSG(!input_map.has(p_action), missing_action_message(p_action));
	input_map[p_action].deadzone = p_deadzone;
}

List<Ref<InputEvent>>::Element *InputMap::_find_event(ActionEntry &p_action, const Ref<InputEvent> &p_event, bool p_exact_match, bool *r_pressed, float *r_strength, float *r_raw_strength) const {
	ERR_FAIL_COND_V(!p_event.is_valid(), nullptr);
	const int device = p_event->get_device();
	for (List<Ref<InputEvent>>::Element *E = p_action.events.front(); E; E = E->next()) {
		const Ref<InputEvent> &stored = E->get();
		if (stored->get_device() != ANY_DEVICE && stored->get_device() != device) {
			continue;
		}
		if (stored->match_action_event(p_event, p_exact_match, p_action.deadzone, r_pressed, r_strength, r_raw_strength)) {
			return E;
		}
	}
	return nullptr;
}

void InputMap::action_add_event(const StringName &p_action, const Ref<InputEvent> &p_event) {
	ERR_FAIL_COND_MSG(p_event.is_null(), "It's not a reference to a valid InputEvent object.");
	ERR_FAIL_COND_MSG(!input_map.has(p_action), missing_action_message(p_action));
	ActionEntry &entry = input_map[p_action];
	if (_find_event(entry, p_event, true)) {
		return;
	}
	entry.events.push_back(p_event);
}

bool InputMap::action_has_event(const StringName &p_action, const Ref<InputEvent> &p_event) {
	ERR_FAIL_COND_V_MSG(!input_map.has(p_action), false, missing_action_message(p_action));
	return _find_event(input_map[p_action], p_event, true) != nullptr;
}

void InputMap::action_erase_event(const StringName &p_action, const Ref<InputEvent> &p_event) {
	ERR_FAIL_COND_MSG(!input_map.has(p_action), missing_action_message(p_action));
	ActionEntry &entry = input_map[p_action];
	List<Ref<InputEvent>>::Element *E = _find_event(entry, p_event, true);
	if (!E) {
		return;
	}
	entry.events.erase(E);
	Input *input = Input::get_singleton();
	if (input && input->is_action_pressed(p_action)) {
		input->action_release(p_action);
	}
}

void InputMap::action_erase_events(const StringName &p_action) {
	ERR_FAIL_COND_MSG(!input_map.has(p_action), missing_action_message(p_action));
	input_map[p_action].events.clear();
}

const List<Ref<InputEvent>> *InputMap::action_get_events(const StringName &p_action) {
	HashMap<StringName, ActionEntry>::Iterator E = input_map.find(p_action);
	return E ? &E->value.events : nullptr;
}

Array InputMap::_action_get_events(const StringName &p_action) {
	Array events;
	const List<Ref<InputEvent>> *list = action_get_events(p_action);
	if (list) {
		for (const List<Ref<InputEvent>>::Element *E = list->front(); E; E = E->next()) {
			events.push_back(Variant(E->get().ptr()));
		}
	}
	return events;
}

bool InputMap::event_is_action(const Ref<InputEvent> &p_event, const StringName &p_action, bool p_exact_match) const {
	return event_get_action_status(p_event, p_action, p_exact_match);
}

bool InputMap::event_get_action_status(const Ref<InputEvent> &p_event, const StringName &p_action, bool p_exact_match, bool *r_pressed, float *r_strength, float *r_raw_strength) const {
	HashMap<StringName, ActionEntry>::Iterator E = const_cast<InputMap *>(this)->input_map.find(p_action);
	ERR_FAIL_COND_V_MSG(!E, false, missing_action_message(p_action));

	const InputEventAction *action = Object::cast_to<InputEventAction>(p_event.ptr());
	if (action) {
		const bool pressed = action->is_pressed();
		const float strength = pressed ? action->get_strength() : 0.0f;
		if (r_pressed) {
			*r_pressed = pressed;
		}
		if (r_strength) {
			*r_strength = strength;
		}
		if (r_raw_strength) {
			*r_raw_strength = strength;
		}
		return action->get_action() == p_action;
	}
	return _find_event(E->value, p_event, p_exact_match, r_pressed, r_strength, r_raw_strength) != nullptr;
}

void InputMap::load_from_project_settings() {
	input_map.clear();

	List<PropertyInfo> properties;
	ProjectSettings::get_singleton()->get_property_list(&properties);
	for (const List<PropertyInfo>::Element *E = properties.front(); E; E = E->next()) {
		const String name = E->get().name;
		if (!name.begins_with("input/")) {
			continue;
		}
		const String action = name.substr(name.find("/") + 1);
		const Variant value = ProjectSettings::get_singleton()->get_setting(name);
		const Dictionary settings = value.get_type() == Variant::DICTIONARY ? Dictionary(value) : Dictionary();
		const float deadzone = settings.has("deadzone") ? (float)settings["deadzone"] : DEFAULT_DEADZONE;
		const Array events = settings.has("events") ? Array(settings["events"]) : Array();

		add_action(action, deadzone);
		for (int i = 0; i < events.size(); i++) {
			Ref<InputEvent> event = Object::cast_to<InputEvent>(events[i].get_validated_object());
			if (event.is_valid()) {
				action_add_event(action, event);
			}
		}
	}
}

void InputMap::_bind_methods() {
	ClassDB::bind_method(D_METHOD("has_action", "action"), &InputMap::has_action);
	ClassDB::bind_method(D_METHOD("get_actions"), &InputMap::_get_actions);
	ClassDB::bind_method(D_METHOD("add_action", "action", "deadzone"), &InputMap::add_action, DEFVAL(DEFAULT_DEADZONE));
	ClassDB::bind_method(D_METHOD("erase_action", "action"), &InputMap::erase_action);
	ClassDB::bind_method(D_METHOD("action_set_deadzone", "action", "deadzone"), &InputMap::action_set_deadzone);
	ClassDB::bind_method(D_METHOD("action_get_deadzone", "action"), &InputMap::action_get_deadzone);
	ClassDB::bind_method(D_METHOD("action_add_event", "action", "event"), &InputMap::action_add_event);
	ClassDB::bind_method(D_METHOD("action_has_event", "action", "event"), &InputMap::action_has_event);
	ClassDB::bind_method(D_METHOD("action_erase_event", "action", "event"), &InputMap::action_erase_event);
	ClassDB::bind_method(D_METHOD("action_erase_events", "action"), &InputMap::action_erase_events);
	ClassDB::bind_method(D_METHOD("action_get_events", "action"), &InputMap::_action_get_events);
	ClassDB::bind_method(D_METHOD("event_is_action", "event", "action", "exact_match"), &InputMap::event_is_action, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("load_from_project_settings"), &InputMap::load_from_project_settings);
}
