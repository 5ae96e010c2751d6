#include "servers/audio_server.h"

#include "core/config/project_settings.h"
#include "core/error_reporting/error_macros.h"
#include "core/os/os.h"
#include "servers/audio/audio_driver.h"
#include "servers/audio/audio_effect.h"
#include "servers/audio/audio_stream.h"

#include <cmath>
#include <cstring>

AudioServer *AudioServer::singleton = nullptr;

AudioServer::AudioServer() {
	singleton = this;
}

AudioServer::~AudioServer() {
	singleton = nullptr;
	// Playbacks still listed hold references and records; hand them to the clean-up like removals.
	for (AudioStreamPlaybackListNode *node : playbacks) {
		playbacks.erase(node, _delete_playback_node);
	}
	for (AudioStreamPlaybackBusDetails *details : retiring_details) {
		retiring_details.erase(details, _delete_bus_details);
	}
	for (AudioStreamPlaybackBusDetails *details : retired_details) {
		retired_details.erase(details, _delete_bus_details);
	}
	SafeList<CallbackItem *> *lists[3] = { &update_callbacks, &mix_callbacks, &listener_changed_callbacks };
	for (SafeList<CallbackItem *> *list : lists) {
		for (CallbackItem *item : *list) {
			list->erase(item, [](CallbackItem *p_item) { memdelete(p_item); });
		}
	}
}

// --- Driver forwarding ---

void AudioServer::lock() {
	if (AudioDriver::get_singleton()) {
		AudioDriver::get_singleton()->lock();
	}
}

void AudioServer::unlock() {
	if (AudioDriver::get_singleton()) {
		AudioDriver::get_singleton()->unlock();
	}
}

AudioServer::SpeakerMode AudioServer::get_speaker_mode() const {
	return AudioDriver::get_singleton() ? AudioDriver::get_singleton()->get_speaker_mode() : SPEAKER_MODE_STEREO;
}

float AudioServer::get_mix_rate() const {
	return AudioDriver::get_singleton() ? float(AudioDriver::get_singleton()->get_mix_rate()) : 0.0f;
}

double AudioServer::get_output_latency() const {
	return AudioDriver::get_singleton() ? double(AudioDriver::get_singleton()->get_latency()) : 0.0;
}

double AudioServer::get_time_to_next_mix() const {
	return AudioDriver::get_singleton() ? AudioDriver::get_singleton()->get_time_to_next_mix() : 0.0;
}

double AudioServer::get_time_since_last_mix() const {
	return AudioDriver::get_singleton() ? AudioDriver::get_singleton()->get_time_since_last_mix() : 0.0;
}

int AudioServer::get_channel_count() const {
	int mode = get_speaker_mode();
	ERR_FAIL_COND_V(mode < SPEAKER_MODE_STEREO || mode > SPEAKER_SURROUND_71, 1);
	return mode + 1;
}

// --- Lifecycle ---

void AudioServer::init() {
	channel_disable_threshold_db = float(global_def("audio/buses/channel_disable_threshold_db", -60.0, true));
	float disable_time = float(global_def("audio/buses/channel_disable_time", 2.0, true));
	if (ProjectSettings::get_singleton()) {
		ProjectSettings::get_singleton()->set_custom_property_info("audio/buses/channel_disable_time", PropertyInfo(Variant::FLOAT, "audio/buses/channel_disable_time", PROPERTY_HINT_RANGE, "0,5,0.01,or_greater"));
	}
	float frames = disable_time * get_mix_rate();
	// A non-finite or negative product would be undefined to convert; it disables nothing instead.
	channel_disable_frames = (frames >= 0 && frames < 4294967040.0f) ? uint32_t(frames) : 0;
	block_frames = 512;
	init_channels_and_buffers();
	process_count = 0;
	set_bus_count(1);
	set_bus_name(0, "Master");
	if (AudioDriver::get_singleton()) {
		AudioDriver::get_singleton()->start();
	}
	global_def("audio/video/video_delay_compensation_ms", 0, true);
}

void AudioServer::init_channels_and_buffers() {
	channel_count = get_channel_count();
	effect_scratch.resize(channel_count);
	stream_buffer.resize(block_frames + TAIL_FRAMES);
	for (int i = 0; i < effect_scratch.size(); i++) {
		effect_scratch.write[i].resize(block_frames);
	}
	for (int i = 0; i < buses.size(); i++) {
		buses[i]->channels.resize(channel_count);
		for (int j = 0; j < channel_count; j++) {
			buses[i]->channels.write[j].mix_buffer.resize(block_frames);
		}
		rebuild_effect_instances(i);
	}
}

void AudioServer::finish() {
	for (int i = 0; i < AudioDriverManager::get_driver_count(); i++) {
		AudioDriverManager::get_driver(i)->finish();
	}
	for (int i = 0; i < buses.size(); i++) {
		_delete_bus(buses[i]);
	}
	buses.clear();
	// The map would otherwise point at freed records.
	bus_by_name.clear();
}

void AudioServer::update() {
	for (int i = buses.size() - 1; i >= 0; i--) {
		if (buses[i]->bypass_fx) {
			continue;
		}
		for (int j = 0; j < buses[i]->effects.size(); j++) {
			if (buses[i]->effects[j].enabled) {
				buses[i]->effects.write[j].time_spent.store(0, std::memory_order_relaxed);
			}
		}
	}
	if (AudioDriver::get_singleton()) {
		AudioDriver::get_singleton()->reset_profile_time();
	}
	server_time_usec.store(0, std::memory_order_relaxed);

	for (CallbackItem *item : update_callbacks) {
		item->callback(item->userdata);
	}
	mix_callbacks.maybe_cleanup();
	update_callbacks.maybe_cleanup();
	listener_changed_callbacks.maybe_cleanup();
	playbacks.maybe_cleanup();

	for (AudioStreamPlaybackBusDetails *details : retired_details) {
		retired_details.erase(details, _delete_bus_details);
	}
	for (AudioStreamPlaybackBusDetails *details : retiring_details) {
		retired_details.insert(details);
		retiring_details.erase(details);
	}
	retiring_details.maybe_cleanup();
	retired_details.maybe_cleanup();
}

AudioFrame *AudioServer::thread_get_channel_mix_buffer(int p_bus, int p_buffer) {
	ERR_FAIL_INDEX_V(p_bus, buses.size(), nullptr);
	ERR_FAIL_INDEX_V(p_buffer, buses[p_bus]->channels.size(), nullptr);
	Bus::Channel &channel = buses[p_bus]->channels.write[p_buffer];
	AudioFrame *data = channel.mix_buffer.ptrw();
	if (!channel.written) {
		channel.written = true;
		channel.awake = true;
		channel.last_audible_mix = mixed_frames_total.load(std::memory_order_relaxed);
		memset((void *)data, 0, sizeof(AudioFrame) * block_frames);
	}
	return data;
}

int AudioServer::thread_bus_index_by_name(const StringName &p_name) const {
	Bus *const *found = const_cast<HashMap<StringName, Bus *> &>(bus_by_name).value_pointer(p_name);
	return found ? (*found)->cached_index : 0;
}

// --- Callbacks ---

void AudioServer::_add_callback(SafeList<CallbackItem *> &p_list, AudioCallback p_callback, void *p_userdata) {
	CallbackItem *item = memnew(CallbackItem);
	item->callback = p_callback;
	item->userdata = p_userdata;
	p_list.insert(item);
}

void AudioServer::_remove_callback(SafeList<CallbackItem *> &p_list, AudioCallback p_callback, void *p_userdata) {
	for (CallbackItem *item : p_list) {
		if (item->callback == p_callback && item->userdata == p_userdata) {
			p_list.erase(item, [](CallbackItem *p_item) { memdelete(p_item); });
		}
	}
}

void AudioServer::add_update_callback(AudioCallback p_callback, void *p_userdata) { _add_callback(update_callbacks, p_callback, p_userdata); }
void AudioServer::remove_update_callback(AudioCallback p_callback, void *p_userdata) { _remove_callback(update_callbacks, p_callback, p_userdata); }
void AudioServer::add_mix_callback(AudioCallback p_callback, void *p_userdata) { _add_callback(mix_callbacks, p_callback, p_userdata); }
void AudioServer::remove_mix_callback(AudioCallback p_callback, void *p_userdata) { _remove_callback(mix_callbacks, p_callback, p_userdata); }
void AudioServer::add_listener_changed_callback(AudioCallback p_callback, void *p_userdata) { _add_callback(listener_changed_callbacks, p_callback, p_userdata); }
void AudioServer::remove_listener_changed_callback(AudioCallback p_callback, void *p_userdata) { _remove_callback(listener_changed_callbacks, p_callback, p_userdata); }

void AudioServer::announce_listener_changed() {
	for (CallbackItem *item : listener_changed_callbacks) {
		item->callback(item->userdata);
	}
}

// --- Devices ---

Array AudioServer::get_device_list() { return AudioDriver::get_singleton() ? AudioDriver::get_singleton()->get_device_list() : Array(); }
String AudioServer::get_device() { return AudioDriver::get_singleton() ? AudioDriver::get_singleton()->get_device() : String(); }
void AudioServer::set_device(String p_device) {
	if (AudioDriver::get_singleton()) {
		AudioDriver::get_singleton()->set_device(p_device);
	}
}
Array AudioServer::capture_get_device_list() { return AudioDriver::get_singleton() ? AudioDriver::get_singleton()->capture_get_device_list() : Array(); }
String AudioServer::capture_get_device() { return AudioDriver::get_singleton() ? AudioDriver::get_singleton()->capture_get_device() : String(); }
void AudioServer::capture_set_device(const String &p_name) {
	if (AudioDriver::get_singleton()) {
		AudioDriver::get_singleton()->capture_set_device(p_name);
	}
}
Error AudioServer::capture_begin() { return AudioDriver::get_singleton() ? AudioDriver::get_singleton()->capture_begin() : FAILED; }
Error AudioServer::capture_end() { return AudioDriver::get_singleton() ? AudioDriver::get_singleton()->capture_end() : FAILED; }

void AudioServer::set_playback_speed_scale(float p_scale) {
	ERR_FAIL_COND(p_scale <= 0);
	playback_speed_scale.store(p_scale, std::memory_order_relaxed);
}


// --- Buses ---

AudioServer::Bus *AudioServer::_make_bus(const StringName &p_name) const {
	Bus *bus = memnew(Bus);
	bus->channels.resize(channel_count);
	for (int j = 0; j < channel_count; j++) {
		bus->channels.write[j].mix_buffer.resize(block_frames);
	}
	bus->name = p_name;
	bus->volume_db = 0.0f;
	return bus;
}

void AudioServer::_delete_bus(Bus *p_bus) {
	memdelete(p_bus);
}

// The first of base, "base 2", "base 3"... that no bus below p_scope carries.
String AudioServer::_unique_bus_name(const String &p_base, int p_scope, bool p_first_plain) const {
	String candidate = p_base;
	int counter = 2;
	bool taken = true;
	while (taken) {
		taken = false;
		for (int i = 0; i < p_scope; i++) {
			if (String(buses[i]->name) == candidate) {
				candidate = p_base + " " + itos(counter++);
				taken = true;
				break;
			}
		}
	}
	return candidate;
}

void AudioServer::set_bus_count(int p_count) {
	ERR_FAIL_COND(p_count < 1);
	ERR_FAIL_INDEX(p_count, 256);
	lock();
	int old = buses.size();
	for (int i = p_count; i < old; i++) {
		bus_by_name.erase(buses[i]->name);
		_delete_bus(buses[i]);
	}
	buses.resize(p_count);
	for (int i = old; i < p_count; i++) {
		Bus *bus = _make_bus(StringName(_unique_bus_name("New Bus", i, true)));
		if (i > 0) {
			bus->send = "Master";
		}
		buses.write[i] = bus;
		bus_by_name.insert(bus->name, bus);
	}
	unlock();
	emit_signal("bus_layout_changed");
}

void AudioServer::add_bus(int p_at_pos) {
	// Refused before anything is made: a position below -1 has no place in the list.
	ERR_FAIL_COND(p_at_pos < -1);
	if (p_at_pos >= buses.size()) {
		p_at_pos = -1;
	} else if (p_at_pos == 0) {
		p_at_pos = buses.size() > 1 ? 1 : -1;
	}
	Bus *bus = _make_bus(StringName(_unique_bus_name("New Bus", buses.size(), true)));
	lock();
	bus_by_name.insert(bus->name, bus);
	if (p_at_pos == -1) {
		buses.push_back(bus);
	} else {
		buses.insert(p_at_pos, bus);
	}
	unlock();
	emit_signal("bus_layout_changed");
}

void AudioServer::remove_bus(int p_index) {
	ERR_FAIL_INDEX(p_index, buses.size());
	ERR_FAIL_COND(p_index == 0);
	lock();
	bus_by_name.erase(buses[p_index]->name);
	_delete_bus(buses[p_index]);
	buses.remove_at(p_index);
	unlock();
	emit_signal("bus_layout_changed");
}

void AudioServer::move_bus(int p_bus, int p_to_pos) {
	ERR_FAIL_COND(p_bus < 1 || p_bus >= buses.size());
	ERR_FAIL_COND(p_to_pos != -1 && (p_to_pos < 1 || p_to_pos > buses.size()));
	if (p_bus == p_to_pos) {
		return;
	}
	lock();
	Bus *bus = buses[p_bus];
	buses.remove_at(p_bus);
	if (p_to_pos == -1) {
		buses.push_back(bus);
	} else if (p_to_pos < p_bus) {
		buses.insert(p_to_pos, bus);
	} else {
		buses.insert(p_to_pos - 1, bus);
	}
	unlock();
	emit_signal("bus_layout_changed");
}

void AudioServer::set_bus_name(int p_bus, const String &p_name) {
	ERR_FAIL_INDEX(p_bus, buses.size());
	if (p_bus == 0 && p_name != "Master") {
		return;
	}
	lock();
	if (String(buses[p_bus]->name) == p_name) {
		unlock();
		return;
	}
	String chosen = _unique_bus_name(p_name, buses.size(), true);
	bus_by_name.erase(buses[p_bus]->name);
	buses[p_bus]->name = StringName(chosen);
	bus_by_name.insert(buses[p_bus]->name, buses[p_bus]);
	unlock();
	emit_signal("bus_layout_changed");
}

String AudioServer::get_bus_name(int p_bus) const {
	ERR_FAIL_INDEX_V(p_bus, buses.size(), String());
	return String(buses[p_bus]->name);
}

int AudioServer::get_bus_index(const StringName &p_bus_name) const {
	for (int i = 0; i < buses.size(); i++) {
		if (buses[i]->name == p_bus_name) {
			return i;
		}
	}
	return -1;
}

int AudioServer::get_bus_channels(int p_bus) const {
	ERR_FAIL_INDEX_V(p_bus, buses.size(), 0);
	return buses[p_bus]->channels.size();
}

void AudioServer::set_bus_volume_db(int p_bus, float p_volume_db) {
	ERR_FAIL_INDEX(p_bus, buses.size());
	buses[p_bus]->volume_db.store(p_volume_db, std::memory_order_relaxed);
}

float AudioServer::get_bus_volume_db(int p_bus) const {
	ERR_FAIL_INDEX_V(p_bus, buses.size(), 0);
	return buses[p_bus]->volume_db.load(std::memory_order_relaxed);
}

void AudioServer::set_bus_send(int p_bus, const StringName &p_send) {
	ERR_FAIL_INDEX(p_bus, buses.size());
	lock();
	buses[p_bus]->send = p_send;
	unlock();
}

StringName AudioServer::get_bus_send(int p_bus) const {
	ERR_FAIL_INDEX_V(p_bus, buses.size(), StringName());
	return buses[p_bus]->send;
}

void AudioServer::set_bus_solo(int p_bus, bool p_enable) {
	ERR_FAIL_INDEX(p_bus, buses.size());
	buses[p_bus]->solo.store(p_enable, std::memory_order_relaxed);
}

bool AudioServer::is_bus_solo(int p_bus) const {
	ERR_FAIL_INDEX_V(p_bus, buses.size(), false);
	return buses[p_bus]->solo.load(std::memory_order_relaxed);
}

void AudioServer::set_bus_mute(int p_bus, bool p_enable) {
	ERR_FAIL_INDEX(p_bus, buses.size());
	buses[p_bus]->mute.store(p_enable, std::memory_order_relaxed);
}

bool AudioServer::is_bus_mute(int p_bus) const {
	ERR_FAIL_INDEX_V(p_bus, buses.size(), false);
	return buses[p_bus]->mute.load(std::memory_order_relaxed);
}

void AudioServer::set_bus_bypass_effects(int p_bus, bool p_enable) {
	ERR_FAIL_INDEX(p_bus, buses.size());
	buses[p_bus]->bypass_fx.store(p_enable, std::memory_order_relaxed);
}

bool AudioServer::is_bus_bypassing_effects(int p_bus) const {
	ERR_FAIL_INDEX_V(p_bus, buses.size(), false);
	return buses[p_bus]->bypass_fx.load(std::memory_order_relaxed);
}

float AudioServer::get_bus_peak_volume_left_db(int p_bus, int p_channel) const {
	ERR_FAIL_INDEX_V(p_bus, buses.size(), 0);
	ERR_FAIL_INDEX_V(p_channel, buses[p_bus]->channels.size(), 0);
	return buses[p_bus]->channels[p_channel].peak.left;
}

float AudioServer::get_bus_peak_volume_right_db(int p_bus, int p_channel) const {
	ERR_FAIL_INDEX_V(p_bus, buses.size(), 0);
	ERR_FAIL_INDEX_V(p_channel, buses[p_bus]->channels.size(), 0);
	return buses[p_bus]->channels[p_channel].peak.right;
}

bool AudioServer::is_bus_channel_active(int p_bus, int p_channel) const {
	ERR_FAIL_INDEX_V(p_bus, buses.size(), false);
	ERR_FAIL_INDEX_V(p_channel, buses[p_bus]->channels.size(), false);
	return buses[p_bus]->channels[p_channel].awake;
}

// --- Bus effects ---

void AudioServer::rebuild_effect_instances(int p_bus) {
	Bus *bus = buses[p_bus];
	for (int c = 0; c < bus->channels.size(); c++) {
		Bus::Channel &channel = bus->channels.write[c];
		channel.instances.resize(bus->effects.size());
		for (int j = 0; j < bus->effects.size(); j++) {
			channel.instances.write[j] = bus->effects.write[j].effect->instantiate();
		}
	}
}

void AudioServer::add_bus_effect(int p_bus, const Ref<AudioEffect> &p_effect, int p_at_pos) {
	ERR_FAIL_COND(p_effect.is_null());
	ERR_FAIL_INDEX(p_bus, buses.size());
	lock();
	Bus::Effect slot;
	slot.effect = p_effect;
	slot.enabled = true;
	Bus *bus = buses[p_bus];
	if (p_at_pos >= 0 && p_at_pos < bus->effects.size()) {
		bus->effects.insert(p_at_pos, slot);
	} else {
		bus->effects.push_back(slot);
	}
	rebuild_effect_instances(p_bus);
	unlock();
}

void AudioServer::remove_bus_effect(int p_bus, int p_effect) {
	ERR_FAIL_INDEX(p_bus, buses.size());
	lock();
	buses[p_bus]->effects.remove_at(p_effect);
	rebuild_effect_instances(p_bus);
	unlock();
}

void AudioServer::swap_bus_effects(int p_bus, int p_effect, int p_by_effect) {
	ERR_FAIL_INDEX(p_bus, buses.size());
	ERR_FAIL_INDEX(p_effect, buses[p_bus]->effects.size());
	ERR_FAIL_INDEX(p_by_effect, buses[p_bus]->effects.size());
	lock();
	Bus::Effect held = buses[p_bus]->effects[p_effect];
	buses[p_bus]->effects.write[p_effect] = buses[p_bus]->effects[p_by_effect];
	buses[p_bus]->effects.write[p_by_effect] = held;
	rebuild_effect_instances(p_bus);
	unlock();
}

int AudioServer::get_bus_effect_count(int p_bus) {
	ERR_FAIL_INDEX_V(p_bus, buses.size(), 0);
	return buses[p_bus]->effects.size();
}

Ref<AudioEffect> AudioServer::get_bus_effect(int p_bus, int p_effect) {
	ERR_FAIL_INDEX_V(p_bus, buses.size(), Ref<AudioEffect>());
	ERR_FAIL_INDEX_V(p_effect, buses[p_bus]->effects.size(), Ref<AudioEffect>());
	return buses[p_bus]->effects[p_effect].effect;
}

Ref<AudioEffectInstance> AudioServer::get_bus_effect_instance(int p_bus, int p_effect, int p_channel) {
	ERR_FAIL_INDEX_V(p_bus, buses.size(), Ref<AudioEffectInstance>());
	ERR_FAIL_INDEX_V(p_effect, buses[p_bus]->effects.size(), Ref<AudioEffectInstance>());
	ERR_FAIL_INDEX_V(p_channel, buses[p_bus]->channels.size(), Ref<AudioEffectInstance>());
	return buses[p_bus]->channels[p_channel].instances[p_effect];
}

void AudioServer::set_bus_effect_enabled(int p_bus, int p_effect, bool p_enabled) {
	ERR_FAIL_INDEX(p_bus, buses.size());
	ERR_FAIL_INDEX(p_effect, buses[p_bus]->effects.size());
	buses[p_bus]->effects.write[p_effect].enabled.store(p_enabled, std::memory_order_relaxed);
}

bool AudioServer::is_bus_effect_enabled(int p_bus, int p_effect) const {
	ERR_FAIL_INDEX_V(p_bus, buses.size(), false);
	ERR_FAIL_INDEX_V(p_effect, buses[p_bus]->effects.size(), false);
	return buses[p_bus]->effects[p_effect].enabled.load(std::memory_order_relaxed);
}

// --- Playback control ---

void AudioServer::_delete_bus_details(AudioStreamPlaybackBusDetails *p_details) {
	memdelete(p_details);
}

void AudioServer::_delete_playback_node(AudioStreamPlaybackListNode *p_node) {
	memdelete(p_node->mixed_details);
	memdelete(p_node->details.load());
	memdelete(p_node);
}

AudioServer::AudioStreamPlaybackListNode *AudioServer::find_playback_node(const Ref<AudioStreamPlayback> &p_playback) {
	for (AudioStreamPlaybackListNode *node : playbacks) {
		if (node->playback == p_playback) {
			return node;
		}
	}
	return nullptr;
}

bool AudioServer::_bus_volumes_usable(const HashMap<StringName, Vector<AudioFrame>> &p_bus_volumes) const {
	if (p_bus_volumes.size() > MAX_BUSES_PER_PLAYBACK) {
		return false;
	}
	for (const auto &pair : p_bus_volumes) {
		if (pair.value.size() < channel_count || pair.value.size() != MAX_CHANNELS_PER_BUS) {
			return false;
		}
	}
	return true;
}

AudioServer::AudioStreamPlaybackBusDetails *AudioServer::_make_bus_details(const HashMap<StringName, Vector<AudioFrame>> &p_bus_volumes) const {
	for (const auto &pair : p_bus_volumes) {
		ERR_FAIL_COND_V(pair.value.size() < channel_count, nullptr);
		ERR_FAIL_COND_V(pair.value.size() != MAX_CHANNELS_PER_BUS, nullptr);
	}
	AudioStreamPlaybackBusDetails *details = memnew(AudioStreamPlaybackBusDetails);
	int slot = 0;
	for (const auto &pair : p_bus_volumes) {
		details->bus_enabled[slot] = true;
		details->bus_names[slot] = pair.key;
		for (int c = 0; c < MAX_CHANNELS_PER_BUS; c++) {
			details->volumes[slot][c] = pair.value[c];
		}
		slot++;
	}
	return details;
}

void AudioServer::start_playback_stream(const Ref<AudioStreamPlayback> &p_playback, const StringName &p_bus, Vector<AudioFrame> p_volume_db_vector, float p_start_time, float p_pitch_scale) {
	ERR_FAIL_COND(p_playback.is_null());
	HashMap<StringName, Vector<AudioFrame>> map;
	map.insert(p_bus, p_volume_db_vector);
	start_playback_stream(p_playback, map, p_start_time, p_pitch_scale);
}

void AudioServer::start_playback_stream(const Ref<AudioStreamPlayback> &p_playback, const HashMap<StringName, Vector<AudioFrame>> &p_bus_volumes, float p_start_time, float p_pitch_scale, float p_highshelf_gain, float p_attenuation_cutoff_hz) {
	ERR_FAIL_COND(p_playback.is_null());
	// Checked before the playback starts, so a refused start leaves it untouched; more routes than
	// slots would silently drop buses, so they are refused too.
	if (!_bus_volumes_usable(p_bus_volumes)) {
		ERR_FAIL();
	}
	AudioStreamPlaybackBusDetails *details = _make_bus_details(p_bus_volumes);
	AudioStreamPlaybackListNode *node = memnew(AudioStreamPlaybackListNode);
	node->playback = p_playback;
	node->playback->start(p_start_time);
	node->details.store(details);
	node->mixed_details = memnew(AudioStreamPlaybackBusDetails);
	node->pitch_scale.store(p_pitch_scale);
	node->highshelf_gain.store(p_highshelf_gain);
	node->highshelf_cutoff_hz.store(p_attenuation_cutoff_hz);
	node->state.store(STATE_PLAYING);
	playbacks.insert(node);
}

void AudioServer::stop_playback_stream(const Ref<AudioStreamPlayback> &p_playback) {
	ERR_FAIL_COND(p_playback.is_null());
	AudioStreamPlaybackListNode *node = find_playback_node(p_playback);
	if (!node) {
		return;
	}
	int state = node->state.load();
	while (state != STATE_ENDED && !node->state.compare_exchange_weak(state, STATE_FADING_TO_STOP)) {
	}
}

void AudioServer::set_playback_bus_exclusive(const Ref<AudioStreamPlayback> &p_playback, const StringName &p_bus, Vector<AudioFrame> p_volumes) {
	ERR_FAIL_COND(p_volumes.size() != MAX_CHANNELS_PER_BUS);
	HashMap<StringName, Vector<AudioFrame>> map;
	map.insert(p_bus, p_volumes);
	set_playback_bus_volumes_linear(p_playback, map);
}

void AudioServer::set_playback_bus_volumes_linear(const Ref<AudioStreamPlayback> &p_playback, const HashMap<StringName, Vector<AudioFrame>> &p_bus_volumes) {
	ERR_FAIL_COND(p_bus_volumes.size() > MAX_BUSES_PER_PLAYBACK);
	AudioStreamPlaybackListNode *node = find_playback_node(p_playback);
	if (!node) {
		return;
	}
	AudioStreamPlaybackBusDetails *details = _make_bus_details(p_bus_volumes);
	if (!details) {
		return;
	}
	AudioStreamPlaybackBusDetails *old = node->details.exchange(details);
	retiring_details.insert(old);
}

void AudioServer::set_playback_all_bus_volumes_linear(const Ref<AudioStreamPlayback> &p_playback, Vector<AudioFrame> p_volumes) {
	ERR_FAIL_COND(p_playback.is_null());
	ERR_FAIL_COND(p_volumes.size() != MAX_CHANNELS_PER_BUS);
	AudioStreamPlaybackListNode *node = find_playback_node(p_playback);
	if (!node) {
		return;
	}
	HashMap<StringName, Vector<AudioFrame>> map;
	const AudioStreamPlaybackBusDetails *current = node->details.load();
	for (int s = 0; s < MAX_BUSES_PER_PLAYBACK; s++) {
		if (current->bus_enabled[s]) {
			map.insert(current->bus_names[s], p_volumes);
		}
	}
	set_playback_bus_volumes_linear(p_playback, map);
}

void AudioServer::set_playback_pitch_scale(const Ref<AudioStreamPlayback> &p_playback, float p_pitch_scale) {
	ERR_FAIL_COND(p_playback.is_null());
	AudioStreamPlaybackListNode *node = find_playback_node(p_playback);
	if (node) {
		node->pitch_scale.store(p_pitch_scale, std::memory_order_relaxed);
	}
}

void AudioServer::set_playback_paused(const Ref<AudioStreamPlayback> &p_playback, bool p_paused) {
	ERR_FAIL_COND(p_playback.is_null());
	AudioStreamPlaybackListNode *node = find_playback_node(p_playback);
	if (!node) {
		return;
	}
	int state = node->state.load();
	if (p_paused) {
		while (state != STATE_PAUSED && state != STATE_FADING_TO_PAUSE && !node->state.compare_exchange_weak(state, STATE_FADING_TO_PAUSE)) {
		}
	} else {
		while (state != STATE_PLAYING && !node->state.compare_exchange_weak(state, STATE_PLAYING)) {
		}
	}
}

void AudioServer::set_playback_highshelf_params(const Ref<AudioStreamPlayback> &p_playback, float p_gain, float p_attenuation_cutoff_hz) {
	ERR_FAIL_COND(p_playback.is_null());
	AudioStreamPlaybackListNode *node = find_playback_node(p_playback);
	if (node) {
		node->highshelf_gain.store(p_gain, std::memory_order_relaxed);
		node->highshelf_cutoff_hz.store(p_attenuation_cutoff_hz, std::memory_order_relaxed);
	}
}

bool AudioServer::is_playback_active(const Ref<AudioStreamPlayback> &p_playback) {
	ERR_FAIL_COND_V(p_playback.is_null(), false);
	AudioStreamPlaybackListNode *node = find_playback_node(p_playback);
	return node && node->state.load() == STATE_PLAYING;
}

float AudioServer::get_playback_position(const Ref<AudioStreamPlayback> &p_playback) {
	ERR_FAIL_COND_V(p_playback.is_null(), 0);
	AudioStreamPlaybackListNode *node = find_playback_node(p_playback);
	return node ? float(node->playback->get_playback_position()) : 0.0f;
}

bool AudioServer::is_playback_paused(const Ref<AudioStreamPlayback> &p_playback) {
	ERR_FAIL_COND_V(p_playback.is_null(), false);
	AudioStreamPlaybackListNode *node = find_playback_node(p_playback);
	if (!node) {
		return false;
	}
	int state = node->state.load();
	return state == STATE_PAUSED || state == STATE_FADING_TO_PAUSE;
}
