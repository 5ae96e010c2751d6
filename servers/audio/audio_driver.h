#pragma once

// The sound output a driver thread feeds, and the fixed list of compiled-in drivers.
//
// Registry invariant: the last used entry of the list is always the dummy driver; platform
// drivers stand before it in registration order.

#include "core/error_reporting/error_list.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"
#include "core/variant/array.h"
#include "servers/audio_server.h"

#include <atomic>
#include <cstdint>

class AudioDriver {
	static AudioDriver *singleton;
	friend class AudioDriverManager;

	std::atomic<uint64_t> last_mix_time_usec{ 0 };
	std::atomic<uint64_t> last_mix_frames{ 0 };

protected:
	uint64_t profile_start_usec = 0;
	std::atomic<uint64_t> profile_time_usec{ 0 };

	Vector<int32_t> input_buffer;
	unsigned int input_position = 0;
	unsigned int input_size = 0;

	// Driver thread, lock held: hands the frames to the audio server's mix.
	void mix_from_server(int p_frames, int32_t *p_buffer);
	// Driver thread, lock held: appends one captured sample, overwriting the oldest when full.
	void input_buffer_write(int32_t p_sample);

public:
	static AudioDriver *get_singleton() { return singleton; }

	virtual const char *get_name() const = 0;
	virtual Error init() = 0;
	virtual void start() = 0;
	virtual int get_mix_rate() const = 0;
	virtual AudioServer::SpeakerMode get_speaker_mode() const = 0;
	virtual Array get_device_list();
	virtual String get_device();
	virtual void set_device(const String &p_device) {}
	virtual void lock() = 0;
	virtual void unlock() = 0;
	virtual void finish() = 0;
	virtual Error capture_begin() { return FAILED; }
	virtual Error capture_end() { return FAILED; }
	virtual void capture_set_device(const String &p_name) {}
	virtual String capture_get_device() { return "Default"; }
	virtual Array capture_get_device_list();
	virtual float get_latency() { return 0; }
	virtual ~AudioDriver() {}

	// Reader side of the capture ring; call with the driver lock held.
	Vector<int32_t> get_input_buffer() { return input_buffer; }
	unsigned int get_input_position() { return input_position; }
	unsigned int get_input_size() { return input_size; }

	// Estimated seconds until the next request; negative when the driver is late.
	double get_time_to_next_mix();
	double get_time_since_last_mix();

	uint64_t get_profile_time_usec() const { return profile_time_usec.load(std::memory_order_relaxed); }
	void reset_profile_time() { profile_time_usec.store(0, std::memory_order_relaxed); }
};

class AudioDriverManager {
	static const int MAX_DRIVERS = 10;
	static AudioDriver *drivers[MAX_DRIVERS];

public:
	static int driver_count;

	static void add_driver(AudioDriver *p_driver);
	// Registers the driver settings and makes the driver at the index active, else the first that starts.
	static void initialize(int p_driver);
	static AudioDriver *get_driver(int p_driver);
	static int get_driver_count() { return driver_count; }
};
