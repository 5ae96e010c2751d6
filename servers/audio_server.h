#pragma once

// The mix: buses with their effects, the list of playing streams, and the block the active driver
// pulls. The driver's thread runs the mix step with the driver lock held (the server lock);
// structural bus changes take that lock, single per-bus values and playback state are atomics.

#include "core/object/class_db.h"
#include "core/object/ref_counted.h"
#include "core/templates/hash_map.h"
#include "core/templates/safe_list.h"
#include "core/templates/vector.h"
#include "core/variant/array.h"
#include "servers/audio/audio_effect.h"
#include "servers/audio/audio_frame.h"
#include "servers/audio/audio_stream.h"
#include "servers/audio/biquad_filter.h"

#include <atomic>


class AudioBusLayout;

class AudioServer : public Object {
	QZCLASS(AudioServer, Object);

public:
	enum SpeakerMode {
		SPEAKER_MODE_STEREO,
		SPEAKER_SURROUND_31,
		SPEAKER_SURROUND_51,
		SPEAKER_SURROUND_71,
	};

	enum {
		AUDIO_DATA_INVALID_ID = -1,
		MAX_CHANNELS_PER_BUS = 4,
		MAX_BUSES_PER_PLAYBACK = 6,
		LOOKAHEAD_BUFFER_SIZE = 64,
	};

	static constexpr int TAIL_FRAMES = 64;
	static constexpr int MAX_BUSES = 256;

	typedef void (*AudioCallback)(void *p_userdata);

	struct CallbackItem {
		AudioCallback callback = nullptr;
		void *userdata = nullptr;
		bool operator==(const CallbackItem &p_o) const { return callback == p_o.callback && userdata == p_o.userdata; }
	};

	struct AudioStreamPlaybackBusDetails {
		bool bus_enabled[MAX_BUSES_PER_PLAYBACK] = {};
		StringName bus_names[MAX_BUSES_PER_PLAYBACK];
		AudioFrame volumes[MAX_BUSES_PER_PLAYBACK][MAX_CHANNELS_PER_BUS];
	};

	enum PlaybackState {
		STATE_PAUSED,
		STATE_PLAYING,
		STATE_FADING_TO_PAUSE,
		STATE_FADING_TO_STOP,
		STATE_ENDED,
	};

	struct AudioStreamPlaybackListNode {
		std::atomic<float> pitch_scale{ 0 };
		std::atomic<float> highshelf_gain{ 0 };
		std::atomic<float> highshelf_cutoff_hz{ 0 };
		BiquadChannel filter_states[MAX_CHANNELS_PER_BUS * 2];
		Ref<AudioStreamPlayback> playback;
		std::atomic<int> state{ STATE_ENDED };
		std::atomic<AudioStreamPlaybackBusDetails *> details{ nullptr };
		AudioStreamPlaybackBusDetails *mixed_details = nullptr;
		AudioFrame tail_frames[TAIL_FRAMES];
	};

	struct Bus {
		StringName name;
		std::atomic<bool> solo{ false };
		std::atomic<bool> mute{ false };
		std::atomic<bool> bypass_fx{ false };
		bool solo_chain = false; // recomputed every block

		struct Channel {
			bool written = false;
			bool awake = false;
			AudioFrame peak = AudioFrame(-200, -200);
			Vector<AudioFrame> mix_buffer;
			Vector<Ref<AudioEffectInstance>> instances;
			uint64_t last_audible_mix = 0;
		};
		Vector<Channel> channels;

		struct Effect {
			Ref<AudioEffect> effect;
			std::atomic<bool> enabled{ false };
			std::atomic<uint64_t> time_spent{ 0 };
			Effect() = default;
			Effect(const Effect &p_o) :
					effect(p_o.effect), enabled(p_o.enabled.load()), time_spent(p_o.time_spent.load()) {}
			Effect &operator=(const Effect &p_o) {
				effect = p_o.effect;
				enabled = p_o.enabled.load();
				time_spent = p_o.time_spent.load();
				return *this;
			}
		};
		Vector<Effect> effects;
		std::atomic<float> volume_db{ 0 };
		StringName send;
		int cached_index = 0;
	};

private:
	static AudioServer *singleton;

	uint32_t block_frames = 0;
	std::atomic<uint64_t> process_count{ 0 };
	std::atomic<uint64_t> mixed_frames_total{ 0 };
	std::atomic<uint64_t> server_time_usec{ 0 };
	std::atomic<uint64_t> mix_count{ 0 }; // mix steps run
	float channel_disable_threshold_db = 0;
	uint32_t channel_disable_frames = 0;
	int channel_count = 0;
	int frames_left_in_block = 0;
	std::atomic<float> playback_speed_scale{ 1.0f };

	SafeList<AudioStreamPlaybackListNode *> playbacks;
	SafeList<AudioStreamPlaybackBusDetails *> retiring_details;
	SafeList<AudioStreamPlaybackBusDetails *> retired_details;

	Vector<Vector<AudioFrame>> effect_scratch;
	Vector<AudioFrame> stream_buffer;
	Vector<Bus *> buses;
	HashMap<StringName, Bus *> bus_by_name;

	SafeList<CallbackItem *> update_callbacks;
	SafeList<CallbackItem *> mix_callbacks;
	SafeList<CallbackItem *> listener_changed_callbacks;

	void _mix_step();
	void mix_into_channel(AudioFrame *p_out_buf, AudioFrame *p_source_buf, AudioFrame p_vol_start, AudioFrame p_vol_final, float p_attenuation_filter_cutoff_hz, float p_highshelf_gain, BiquadChannel *p_left, BiquadChannel *p_right);
	void _mix_playback(AudioStreamPlaybackListNode *p_node, bool &r_removed);
	void _process_bus(int p_bus, bool p_solo_mode);
	Bus *_make_bus(const StringName &p_name) const;
	static void _delete_bus(Bus *p_bus);
	String _unique_bus_name(const String &p_base, int p_scope, bool p_first_plain) const;
	void _add_callback(SafeList<CallbackItem *> &p_list, AudioCallback p_callback, void *p_userdata);
	void _remove_callback(SafeList<CallbackItem *> &p_list, AudioCallback p_callback, void *p_userdata);
	AudioStreamPlaybackListNode *find_playback_node(const Ref<AudioStreamPlayback> &p_playback);
	static void _delete_playback_node(AudioStreamPlaybackListNode *p_node);
	static void _delete_bus_details(AudioStreamPlaybackBusDetails *p_details);
	bool _bus_volumes_usable(const HashMap<StringName, Vector<AudioFrame>> &p_bus_volumes) const;
	// Builds a routing record from the map; null (with a report) when a gain array is unusable.
	AudioStreamPlaybackBusDetails *_make_bus_details(const HashMap<StringName, Vector<AudioFrame>> &p_bus_volumes) const;

protected:
	static void _bind_methods();

public:
	static AudioServer *get_singleton() { return singleton; }

	// Lifecycle, in the order start-up calls them.
	virtual void init();
	virtual void finish();
	virtual void update();
	virtual void apply_default_bus_layout();

	// Forwarders to the active driver.
	virtual void lock();
	virtual void unlock();
	virtual SpeakerMode get_speaker_mode() const;
	virtual float get_mix_rate() const;
	virtual float read_output_peak_db() const { return 0; }
	virtual double get_output_latency() const;
	virtual double get_time_to_next_mix() const;
	virtual double get_time_since_last_mix() const;

	int get_channel_count() const;
	void init_channels_and_buffers();
	// Audio thread: the writable frames of a bus channel; the first call in a block clears them.
	AudioFrame *thread_get_channel_mix_buffer(int p_bus, int p_buffer);
	int thread_bus_index_by_name(const StringName &p_name) const;
		int get_buffer_frames() const { return block_frames; }
	uint64_t get_mix_count() const { return mix_count.load(std::memory_order_relaxed); }
	uint64_t get_process_count() const { return process_count.load(std::memory_order_relaxed); }
	uint64_t get_mixed_frames() const { return mixed_frames_total.load(std::memory_order_relaxed); }

	// Called by the driver's thread with its lock held: fills p_frames frames of 32-bit output.
	void _driver_process(int p_frames, int32_t *p_buffer);

	// Buses.
	void set_bus_count(int p_count);
	int get_bus_count() const { return buses.size(); }
	void remove_bus(int p_index);
	void add_bus(int p_at_pos = -1);
	void move_bus(int p_bus, int p_to_pos);
	void set_bus_name(int p_bus, const String &p_name);
	String get_bus_name(int p_bus) const;
	int get_bus_index(const StringName &p_bus_name) const;
	int get_bus_channels(int p_bus) const;
	void set_bus_volume_db(int p_bus, float p_volume_db);
	float get_bus_volume_db(int p_bus) const;
	void set_bus_send(int p_bus, const StringName &p_send);
	StringName get_bus_send(int p_bus) const;
	void set_bus_solo(int p_bus, bool p_enable);
	bool is_bus_solo(int p_bus) const;
	void set_bus_mute(int p_bus, bool p_enable);
	bool is_bus_mute(int p_bus) const;
	void set_bus_bypass_effects(int p_bus, bool p_enable);
	bool is_bus_bypassing_effects(int p_bus) const;
	float get_bus_peak_volume_left_db(int p_bus, int p_channel) const;
	float get_bus_peak_volume_right_db(int p_bus, int p_channel) const;
	bool is_bus_channel_active(int p_bus, int p_channel) const;

	// Layouts: applying one replaces every bus (no signal); generating one captures them.
	void set_bus_layout(const Ref<AudioBusLayout> &p_bus_layout);
	Ref<AudioBusLayout> generate_bus_layout() const;

	// Bus effects: adding, removing and swapping remake every instance of the bus under the lock.
	void add_bus_effect(int p_bus, const Ref<AudioEffect> &p_effect, int p_at_pos = -1);
	void remove_bus_effect(int p_bus, int p_effect);
	void swap_bus_effects(int p_bus, int p_effect, int p_by_effect);
	int get_bus_effect_count(int p_bus);
	Ref<AudioEffect> get_bus_effect(int p_bus, int p_effect);
	Ref<AudioEffectInstance> get_bus_effect_instance(int p_bus, int p_effect, int p_channel = 0);
	void set_bus_effect_enabled(int p_bus, int p_effect, bool p_enabled);
	bool is_bus_effect_enabled(int p_bus, int p_effect) const;
	void rebuild_effect_instances(int p_bus);

	// Playback control (main thread; takes no lock).
	void start_playback_stream(const Ref<AudioStreamPlayback> &p_playback, const StringName &p_bus, Vector<AudioFrame> p_volume_db_vector, float p_start_time = 0, float p_pitch_scale = 1);
	void start_playback_stream(const Ref<AudioStreamPlayback> &p_playback, const HashMap<StringName, Vector<AudioFrame>> &p_bus_volumes, float p_start_time = 0, float p_pitch_scale = 1, float p_highshelf_gain = 0, float p_attenuation_cutoff_hz = 0);
	void stop_playback_stream(const Ref<AudioStreamPlayback> &p_playback);
	void set_playback_bus_exclusive(const Ref<AudioStreamPlayback> &p_playback, const StringName &p_bus, Vector<AudioFrame> p_volumes);
	void set_playback_bus_volumes_linear(const Ref<AudioStreamPlayback> &p_playback, const HashMap<StringName, Vector<AudioFrame>> &p_bus_volumes);
	void set_playback_all_bus_volumes_linear(const Ref<AudioStreamPlayback> &p_playback, Vector<AudioFrame> p_volumes);
	void set_playback_pitch_scale(const Ref<AudioStreamPlayback> &p_playback, float p_pitch_scale);
	void set_playback_paused(const Ref<AudioStreamPlayback> &p_playback, bool p_paused);
	void set_playback_highshelf_params(const Ref<AudioStreamPlayback> &p_playback, float p_gain, float p_attenuation_cutoff_hz);
	bool is_playback_active(const Ref<AudioStreamPlayback> &p_playback);
	float get_playback_position(const Ref<AudioStreamPlayback> &p_playback);
	bool is_playback_paused(const Ref<AudioStreamPlayback> &p_playback);

	void set_playback_speed_scale(float p_scale);
	float get_playback_speed_scale() const { return playback_speed_scale.load(std::memory_order_relaxed); }

	// Callbacks: update ones run in update(), mix ones at the start of each mix step.
	void add_update_callback(AudioCallback p_callback, void *p_userdata);
	void remove_update_callback(AudioCallback p_callback, void *p_userdata);
	void add_mix_callback(AudioCallback p_callback, void *p_userdata);
	void remove_mix_callback(AudioCallback p_callback, void *p_userdata);
	void add_listener_changed_callback(AudioCallback p_callback, void *p_userdata);
	void remove_listener_changed_callback(AudioCallback p_callback, void *p_userdata);
	void announce_listener_changed();

	// Devices, forwarded to the active driver.
	Array get_device_list();
	String get_device();
	void set_device(String p_device);
	Array capture_get_device_list();
	String capture_get_device();
	void capture_set_device(const String &p_name);
	Error capture_begin();
	Error capture_end();

	float get_channel_disable_threshold_db() const { return channel_disable_threshold_db; }
	uint32_t get_channel_disable_frames() const { return channel_disable_frames; }

	AudioServer();
	~AudioServer() override;
};

VARIANT_ENUM_CAST(AudioServer::SpeakerMode)

// A whole arrangement of buses, stored as "bus/<n>/..." keys. Bus numbers past 255 and negative
// bus or effect numbers are refused; effect numbers are bounded the same way.
class AudioBusLayout : public Resource {
	QZCLASS(AudioBusLayout, Resource);
	friend class AudioServer;

public:
	struct LayoutEffect {
		Ref<AudioEffect> effect;
		bool enabled = false;
	};
	struct LayoutBus {
		StringName name;
		bool solo = false;
		bool mute = false;
		bool bypass_fx = false;
		Vector<LayoutEffect> effects;
		float volume_db = 0;
		StringName send;
	};

	static constexpr int MAX_LAYOUT_EFFECTS = 256;

private:
	Vector<LayoutBus> buses;

protected:
	bool _set(const StringName &p_name, const Variant &p_value);
	bool _get(const StringName &p_name, Variant &r_ret) const;
	void _get_property_list(List<PropertyInfo> *p_list) const;

public:
	int get_bus_count() const { return buses.size(); }
	AudioBusLayout();
};
