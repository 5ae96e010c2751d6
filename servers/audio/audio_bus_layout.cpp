// The bus layout resource, applying it to the server and capturing the server into one.

#include "servers/audio_server.h"

#include "core/config/project_settings.h"
#include "core/error_reporting/error_macros.h"
#include "core/io/resource_loader.h"

namespace {

StringName name_of(const Variant &p_value) {
	if (p_value.get_type() == Variant::STRING || p_value.get_type() == Variant::STRING_NAME) {
		return StringName(String(p_value));
	}
	return StringName();
}

// A key's number segment, or -1 when it is not a plain decimal number below the bound.
int index_segment(const String &p_key, int p_slice, int p_bound) {
	String text = p_key.get_slicec('/', p_slice);
	if (text.is_empty()) {
		return 0;
	}
	for (int i = 0; i < text.length(); i++) {
		if (text[i] < '0' || text[i] > '9' || i > 9) {
			return -1;
		}
	}
	int64_t value = text.to_int();
	return value < p_bound ? int(value) : -1;
}

} // namespace

AudioBusLayout::AudioBusLayout() {
	buses.resize(1);
	buses.write[0].name = "Master";
}

bool AudioBusLayout::_set(const StringName &p_name, const Variant &p_value) {
	String key = p_name;
	if (!key.begins_with("bus/")) {
		return false;
	}
	int index = index_segment(key, 1, AudioServer::MAX_BUSES - 1);
	if (index < 0) {
		return false;
	}
	if (index >= buses.size()) {
		buses.resize(index + 1);
	}
	LayoutBus &bus = buses.write[index];
	String what = key.get_slicec('/', 2);
	if (what == "name") {
		bus.name = name_of(p_value);
	} else if (what == "solo") {
		bus.solo = p_value;
	} else if (what == "mute") {
		bus.mute = p_value;
	} else if (what == "bypass_fx") {
		bus.bypass_fx = p_value;
	} else if (what == "volume_db") {
		bus.volume_db = p_value;
	} else if (what == "send") {
		bus.send = name_of(p_value);
	} else if (what == "effect") {
		int which = index_segment(key, 3, MAX_LAYOUT_EFFECTS);
		if (which < 0) {
			return false;
		}
		if (which >= bus.effects.size()) {
			bus.effects.resize(which + 1);
		}
		LayoutEffect &fx = bus.effects.write[which];
		String field = key.get_slicec('/', 4);
		if (field == "effect") {
			fx.effect = Ref<AudioEffect>(Object::cast_to<AudioEffect>(p_value.get_validated_object()));
		} else if (field == "enabled") {
			fx.enabled = p_value;
		} else {
			return false;
		}
	} else {
		return false;
	}
	return true;
}

bool AudioBusLayout::_get(const StringName &p_name, Variant &r_ret) const {
	String key = p_name;
	if (!key.begins_with("bus/")) {
		return false;
	}
	int index = index_segment(key, 1, buses.size());
	if (index < 0) {
		return false;
	}
	const LayoutBus &bus = buses[index];
	String what = key.get_slicec('/', 2);
	if (what == "name") {
		r_ret = bus.name;
	} else if (what == "solo") {
		r_ret = bus.solo;
	} else if (what == "mute") {
		r_ret = bus.mute;
	} else if (what == "bypass_fx") {
		r_ret = bus.bypass_fx;
	} else if (what == "volume_db") {
		r_ret = bus.volume_db;
	} else if (what == "send") {
		r_ret = bus.send;
	} else if (what == "effect") {
		int which = index_segment(key, 3, bus.effects.size());
		if (which < 0) {
			return false;
		}
		String field = key.get_slicec('/', 4);
		if (field == "effect") {
			r_ret = Variant(bus.effects[which].effect.ptr());
		} else if (field == "enabled") {
			r_ret = bus.effects[which].enabled;
		} else {
			return false;
		}
	} else {
		return false;
	}
	return true;
}

void AudioBusLayout::_get_property_list(List<PropertyInfo> *p_list) const {
	const uint32_t usage = PROPERTY_USAGE_NO_EDITOR | PROPERTY_USAGE_INTERNAL;
	for (int i = 0; i < buses.size(); i++) {
		String prefix = "bus/" + itos(i) + "/";
		p_list->push_back(PropertyInfo(Variant::STRING, prefix + "name", PROPERTY_HINT_NONE, "", usage));
		p_list->push_back(PropertyInfo(Variant::BOOL, prefix + "solo", PROPERTY_HINT_NONE, "", usage));
		p_list->push_back(PropertyInfo(Variant::BOOL, prefix + "mute", PROPERTY_HINT_NONE, "", usage));
		p_list->push_back(PropertyInfo(Variant::BOOL, prefix + "bypass_fx", PROPERTY_HINT_NONE, "", usage));
		p_list->push_back(PropertyInfo(Variant::FLOAT, prefix + "volume_db", PROPERTY_HINT_NONE, "", usage));
		p_list->push_back(PropertyInfo(Variant::STRING, prefix + "send", PROPERTY_HINT_NONE, "", usage));
		for (int j = 0; j < buses[i].effects.size(); j++) {
			String effect = prefix + "effect/" + itos(j) + "/";
			p_list->push_back(PropertyInfo(Variant::OBJECT, effect + "effect", PROPERTY_HINT_NONE, "", usage));
			p_list->push_back(PropertyInfo(Variant::BOOL, effect + "enabled", PROPERTY_HINT_NONE, "", usage));
		}
	}
}

void AudioServer::set_bus_layout(const Ref<AudioBusLayout> &p_bus_layout) {
	ERR_FAIL_COND(p_bus_layout.is_null() || p_bus_layout->buses.size() == 0);
	lock();
	for (int i = 0; i < buses.size(); i++) {
		_delete_bus(buses[i]);
	}
	buses.resize(p_bus_layout->buses.size());
	bus_by_name.clear();
	for (int i = 0; i < p_bus_layout->buses.size(); i++) {
		const AudioBusLayout::LayoutBus &source = p_bus_layout->buses[i];
		Bus *bus = _make_bus(i == 0 ? StringName("Master") : source.name);
		if (i > 0) {
			bus->send = source.send;
		}
		bus->solo = source.solo;
		bus->mute = source.mute;
		bus->bypass_fx = source.bypass_fx;
		bus->volume_db = source.volume_db;
		for (int j = 0; j < source.effects.size(); j++) {
			if (source.effects[j].effect.is_valid()) {
				Bus::Effect slot;
				slot.effect = source.effects[j].effect;
				slot.enabled = source.effects[j].enabled;
				bus->effects.push_back(slot);
			}
		}
		bus_by_name.insert(bus->name, bus);
		buses.write[i] = bus;
		rebuild_effect_instances(i);
	}
	unlock();
}

Ref<AudioBusLayout> AudioServer::generate_bus_layout() const {
	Ref<AudioBusLayout> layout;
	layout.instantiate();
	layout->buses.resize(buses.size());
	for (int i = 0; i < buses.size(); i++) {
		AudioBusLayout::LayoutBus &target = layout->buses.write[i];
		const Bus *bus = buses[i];
		target.name = bus->name;
		target.send = bus->send;
		target.mute = bus->mute;
		target.solo = bus->solo;
		target.bypass_fx = bus->bypass_fx;
		target.volume_db = bus->volume_db;
		for (int j = 0; j < bus->effects.size(); j++) {
			AudioBusLayout::LayoutEffect fx;
			fx.effect = bus->effects[j].effect;
			fx.enabled = bus->effects[j].enabled;
			target.effects.push_back(fx);
		}
	}
	return layout;
}

void AudioServer::apply_default_bus_layout() {
	String path = global_def("audio/buses/default_bus_layout", "res://default_bus_layout.tres");
	if (ProjectSettings::get_singleton()) {
		ProjectSettings::get_singleton()->set_custom_property_info("audio/buses/default_bus_layout", PropertyInfo(Variant::STRING, "audio/buses/default_bus_layout", PROPERTY_HINT_FILE, "*.tres"));
	}
	if (!ResourceLoader::exists(path)) {
		return;
	}
	Ref<AudioBusLayout> layout = ResourceLoader::load(path);
	if (layout.is_valid()) {
		set_bus_layout(layout);
	}
}
