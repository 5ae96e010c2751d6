#pragma once

// The action map: named actions, each a dead zone and a list of input events, kept in the order
// the actions were added. An incoming event triggers an action when one of its stored events
// matches it; the map is the one place where that test is made.
//
// Invariant: no action's event list holds two events that match each other exactly
// (action_add_event refuses the second). The map has no lock: its users keep to one thread.

#include "core/input/input_event.h"
#include "core/object/object.h"
#include "core/templates/hash_map.h"
#include "core/templates/list.h"

class InputMap : public Object {
	QZCLASS(InputMap, Object);

public:
	// A stored event of this device matches incoming events of every device.
	static constexpr int ANY_DEVICE = -1;
	static constexpr float DEFAULT_DEADZONE = 0.5f;

	struct ActionEntry {
		int id = 0;
		float deadzone = DEFAULT_DEADZONE;
		List<Ref<InputEvent>> events;
	};

private:
	static InputMap *singleton;

	HashMap<StringName, ActionEntry> input_map;
	HashMap<String, List<Ref<InputEvent>>> default_builtin_cache;
	HashMap<String, List<Ref<InputEvent>>> default_builtin_with_overrides_cache;

	List<Ref<InputEvent>>::Element *_find_event(ActionEntry &p_action, const Ref<InputEvent> &p_event, bool p_exact_match = false, bool *r_pressed = nullptr, float *r_strength = nullptr, float *r_raw_strength = nullptr) const;

	Array _action_get_events(const StringName &p_action);
	Array _get_actions();

protected:
	static void _bind_methods();

public:
	static InputMap *get_singleton() { return singleton; }

	bool has_action(const StringName &p_action) const;
	List<StringName> get_actions() const;
	void add_action(const StringName &p_action, float p_deadzone = DEFAULT_DEADZONE);
	void erase_action(const StringName &p_action);

	float action_get_deadzone(const StringName &p_action);
	void action_set_deadzone(const StringName &p_action, float p_deadzone);
	void action_add_event(const StringName &p_action, const Ref<InputEvent> &p_event);
	bool action_has_event(const StringName &p_action, const Ref<InputEvent> &p_event);
	void action_erase_event(const StringName &p_action, const Ref<InputEvent> &p_event);
	void action_erase_events(const StringName &p_action);

	// The action's events, or null for a missing action (no report).
	const List<Ref<InputEvent>> *action_get_events(const StringName &p_action);
	bool event_is_action(const Ref<InputEvent> &p_event, const StringName &p_action, bool p_exact_match = false) const;
	// Whether the event triggers the action; each out-value may be null.
	bool event_get_action_status(const Ref<InputEvent> &p_event, const StringName &p_action, bool p_exact_match = false, bool *r_pressed = nullptr, float *r_strength = nullptr, float *r_raw_strength = nullptr) const;

	const HashMap<StringName, ActionEntry> &get_action_records() const { return input_map; }
	// "The InputMap action ... doesn't exist.", with a suggestion when a name is similar enough.
	String missing_action_message(const StringName &p_action) const;

	void load_from_project_settings();

	// The built-in "ui_" actions, feature variants included, built once.
	const HashMap<String, List<Ref<InputEvent>>> &builtin_action_table();
	// The built-in actions with the variants of the present features in place of their bases.
	const HashMap<String, List<Ref<InputEvent>>> &resolved_builtin_action_table();
	void load_builtin_actions();

	InputMap();
	~InputMap();
};
