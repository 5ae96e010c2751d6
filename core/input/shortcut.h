#pragma once

// A shortcut: a saveable list of input events that all trigger one command. It matches events
// directly, not through the action map.

#include "core/input/input_event.h"
#include "core/variant/array.h"

class Shortcut : public Resource {
	QZCLASS(Shortcut, Resource);

	// Shared with the caller; elements that are not input events are ignored.
	Array events;

protected:
	static void _bind_methods();

public:
	// Refuses an array holding an InputEventShortcut and keeps the old events.
	void set_events(const Array &p_events);
	Array get_events() const { return events; }

	bool has_valid_event() const;
	bool matches_event(const Ref<InputEvent> &p_event) const;
	// The text of the first input event, or "None".
	String get_as_text() const;
};
