#include "servers/audio/audio_driver.h"

#include "core/config/project_settings.h"
#include "core/error_reporting/error_macros.h"
#include "core/os/os.h"
#include "servers/audio/audio_driver_dummy.h"

AudioDriver *AudioDriver::singleton = nullptr;

static uint64_t ticks_usec() {
	return OS::get_singleton() ? OS::get_singleton()->get_ticks_usec() : 0;
}

void AudioDriver::mix_from_server(int p_frames, int32_t *p_buffer) {
	last_mix_frames.store(p_frames, std::memory_order_relaxed);
	if (OS::get_singleton()) {
		last_mix_time_usec.store(OS::get_singleton()->get_ticks_usec(), std::memory_order_relaxed);
	}
	if (AudioServer::get_singleton()) {
		AudioServer::get_singleton()->_driver_process(p_frames, p_buffer);
	}
}

void AudioDriver::input_buffer_write(int32_t p_sample) {
	if (input_position < (unsigned int)input_buffer.size()) {
		input_buffer.write[input_position++] = p_sample;
		if (input_position >= (unsigned int)input_buffer.size()) {
			input_position = 0;
		}
		if (input_size < (unsigned int)input_buffer.size()) {
			input_size++;
		}
	} else {
		WARN_PRINT("input_buffer_write: Invalid input_position=" + itos(input_position) + " input_buffer.size()=" + itos(input_buffer.size()));
	}
}

Array AudioDriver::get_device_list() {
	Array list;
	list.push_back("Default");
	return list;
}

String AudioDriver::get_device() {
	return "Default";
}

Array AudioDriver::capture_get_device_list() {
	Array list;
	list.push_back("Default");
	return list;
}

double AudioDriver::get_time_to_next_mix() {
	lock();
	uint64_t last_time = last_mix_time_usec.load(std::memory_order_relaxed);
	uint64_t frames = last_mix_frames.load(std::memory_order_relaxed);
	unlock();
	double elapsed = (ticks_usec() - last_time) / 1000000.0;
	int rate = get_mix_rate();
	// A rate of 0 has no period to wait for.
	double period = rate > 0 ? double(frames) / double(rate) : 0.0;
	return period - elapsed;
}

double AudioDriver::get_time_since_last_mix() {
	lock();
	uint64_t last_time = last_mix_time_usec.load(std::memory_order_relaxed);
	unlock();
	return (ticks_usec() - last_time) / 1000000.0;
}

AudioDriver *AudioDriverManager::drivers[MAX_DRIVERS] = { &AudioDriverDummy::builtin };
int AudioDriverManager::driver_count = 1;

void AudioDriverManager::add_driver(AudioDriver *p_driver) {
	ERR_FAIL_COND(driver_count >= MAX_DRIVERS);
	drivers[driver_count - 1] = p_driver;
	drivers[driver_count++] = &AudioDriverDummy::builtin;
}

void AudioDriverManager::initialize(int p_driver) {
	global_def("audio/driver/enable_input", false, true);
	global_def("audio/driver/mix_rate", 44100, true);
	global_def("audio/driver/mix_rate.web", 0, true);
	global_def("audio/driver/output_latency", 15, true);
	global_def("audio/driver/output_latency.web", 50, true);

	int failed = -1;
	if (p_driver >= 0 && p_driver < driver_count) {
		if (drivers[p_driver]->init() == OK) {
			AudioDriver::singleton = drivers[p_driver];
			return;
		}
		failed = p_driver;
	}
	for (int i = 0; i < driver_count; i++) {
		if (i == failed) {
			continue;
		}
		if (drivers[i]->init() == OK) {
			AudioDriver::singleton = drivers[i];
			break;
		}
	}
	if (driver_count > 1 && String(AudioDriver::singleton->get_name()) == "Dummy") {
		WARN_PRINT("All audio drivers failed, falling back to the dummy driver.");
	}
}

AudioDriver *AudioDriverManager::get_driver(int p_driver) {
	ERR_FAIL_INDEX_V(p_driver, driver_count, nullptr);
	return drivers[p_driver];
}
