#include "core/input/shortcut.h"

#include "core/templates/local_vector.h"

// The events as plain input events. The array is shared, so a caller may slip a shortcut
// event in after set_events; such elements are skipped, since one carrying this shortcut would
// ask this shortcut again without end. The copy keeps a change made meanwhile from moving the
// elements under the walk.
static LocalVector<Ref<InputEvent>> _plain_events(const Array &p_events) {
	LocalVector<Ref<InputEvent>> plain;
	const Array copy = p_events.duplicate();
	for (int i = 0; i < copy.size(); i++) {
		Ref<InputEvent> event = Object::cast_to<InputEvent>(copy[i].get_validated_object());
		if (event.is_valid() && !Object::cast_to<InputEventShortcut>(event.ptr())) {
			plain.push_back(event);
		}
	}
	return plain;
}

void Shortcut::set_events(const Array &p_events) {
	for (int i = 0; i < p_events.size(); i++) {
		Ref<InputEventShortcut> ies = Object::cast_to<InputEventShortcut>(p_events[i].get_validated_object());
		ERR_FAIL_COND_MSG(ies.is_valid(), "Cannot set a shortcut event to an instance of InputEventShortcut.");
	}
	events = p_events;
	emit_changed();
}

bool Shortcut::has_valid_event() const {
	return !_plain_events(events).is_empty();
}

bool Shortcut::matches_event(const Ref<InputEvent> &p_event) const {
	const InputEventShortcut *ies = Object::cast_to<InputEventShortcut>(p_event.ptr());
	if (ies && const_cast<InputEventShortcut *>(ies)->get_shortcut().ptr() == this) {
		return true;
	}
	for (const Ref<InputEvent> &event : _plain_events(events)) {
		if (event->is_match(p_event, true)) {
			return true;
		}
	}
	return false;
}

String Shortcut::get_as_text() const {
	LocalVector<Ref<InputEvent>> plain = _plain_events(events);
	return plain.is_empty() ? String("None") : plain[0]->as_text();
}

void Shortcut::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_events", "events"), &Shortcut::set_events);
	ClassDB::bind_method(D_METHOD("get_events"), &Shortcut::get_events);
	ClassDB::bind_method(D_METHOD("has_valid_event"), &Shortcut::has_valid_event);
	ClassDB::bind_method(D_METHOD("matches_event", "event"), &Shortcut::matches_event);
	ClassDB::bind_method(D_METHOD("get_as_text"), &Shortcut::get_as_text);
	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::ARRAY, "events", PROPERTY_HINT_ARRAY_TYPE, vformat("%s/%s:%s", Variant::OBJECT, PROPERTY_HINT_RESOURCE_TYPE, "InputEvent")), "set_events", "get_events");
}
