#pragma once

// The driver without a device: a thread that asks for a period at the pace of real hardware, or,
// with the thread off, mixing on demand for the movie writer. It always starts.

#include "core/os/mutex.h"
#include "core/os/thread.h"
#include "servers/audio/audio_driver.h"

#include <atomic>

class AudioDriverDummy : public AudioDriver {
	// Made when the thread starts: this driver is a static, constructed before the thread statics.
	Thread *thread = nullptr;
	Mutex mutex;

	int32_t *sample_buffer = nullptr;
	unsigned int period_frames = 4096;
	std::atomic<int> mix_rate{ -1 };
	std::atomic<int> speaker_mode{ AudioServer::SPEAKER_MODE_STEREO };
	int channels = 0;

	std::atomic<bool> active{ false };
	std::atomic<bool> thread_exited{ false };
	std::atomic<bool> exit_thread{ false };
	std::atomic<bool> use_threads{ true };

	static void thread_func(void *p_udata);
	// Lock held: brings the buffer to the current speaker mode, then mixes one chunk into it.
	void _mix_chunk(unsigned int p_frames);

public:
	// The registry's last entry, for the whole process; start-up and the movie writer reach it here.
	static AudioDriverDummy builtin;
	static AudioDriverDummy *get_dummy_singleton() { return &builtin; }

	const char *get_name() const override { return "Dummy"; }
	Error init() override;
	void start() override;
	int get_mix_rate() const override { return mix_rate.load(std::memory_order_relaxed); }
	AudioServer::SpeakerMode get_speaker_mode() const override { return AudioServer::SpeakerMode(speaker_mode.load(std::memory_order_relaxed)); }
	void lock() override { mutex.lock(); }
	void unlock() override { mutex.unlock(); }
	void finish() override;

	void set_use_threads(bool p_use_threads) { use_threads = p_use_threads; }
	void set_mix_rate(int p_rate) { mix_rate = p_rate; }
	void set_speaker_mode(AudioServer::SpeakerMode p_mode) { speaker_mode = p_mode; }
	// Samples per frame: two per channel pair of the speaker mode.
	int get_channels() const;
	unsigned int get_period_frames() const { return period_frames; }
	bool is_thread_running() const { return thread && !thread_exited; }

	// Mixes the frames on the calling thread into the buffer (get_channels() samples per frame).
	void mix_audio(int p_frames, int32_t *p_buffer);

	~AudioDriverDummy() override;
};
