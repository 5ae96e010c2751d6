#include "servers/audio/audio_driver_dummy.h"

#include "core/config/project_settings.h"
#include "core/error_reporting/error_macros.h"
#include "core/os/memory.h"
#include "core/os/os.h"

#include <cstring>

AudioDriverDummy AudioDriverDummy::builtin;

int AudioDriverDummy::get_channels() const {
	int mode = speaker_mode.load(std::memory_order_relaxed);
	if (mode < AudioServer::SPEAKER_MODE_STEREO || mode > AudioServer::SPEAKER_SURROUND_71) {
		return 2;
	}
	return (mode + 1) * 2;
}

Error AudioDriverDummy::init() {
	active = false;
	thread_exited = false;
	exit_thread = false;
	if (mix_rate == -1) {
		ProjectSettings *settings = ProjectSettings::get_singleton();
		mix_rate = settings && settings->has_setting("audio/driver/mix_rate") ? int(settings->get_setting("audio/driver/mix_rate")) : 44100;
	}
	channels = get_channels();
	if (sample_buffer) {
		Memory::free_static(sample_buffer);
	}
	sample_buffer = (int32_t *)Memory::alloc_static(sizeof(int32_t) * period_frames * channels);
	if (use_threads && !thread) {
		thread = memnew(Thread);
		thread->start(AudioDriverDummy::thread_func, this);
	}
	return OK;
}

void AudioDriverDummy::start() {
	active = true;
}

void AudioDriverDummy::_mix_chunk(unsigned int p_frames) {
	// A recording may raise the speaker mode after init; the server writes the mode it reads now.
	int wanted = get_channels();
	if (wanted != channels || !sample_buffer) {
		if (sample_buffer) {
			Memory::free_static(sample_buffer);
		}
		channels = wanted;
		sample_buffer = (int32_t *)Memory::alloc_static(sizeof(int32_t) * period_frames * channels);
	}
	mix_from_server(p_frames, sample_buffer);
}

void AudioDriverDummy::thread_func(void *p_udata) {
	AudioDriverDummy *ad = static_cast<AudioDriverDummy *>(p_udata);
	int rate = ad->mix_rate.load();
	// A rate of 0 or less has no pace; a second between periods keeps the thread harmless.
	uint64_t delay = rate > 0 ? uint64_t(float(ad->period_frames) / float(rate) * 1000000.0f) : 1000000;
	while (!ad->exit_thread.load(std::memory_order_relaxed)) {
		if (ad->active.load(std::memory_order_relaxed)) {
			ad->lock();
			ad->_mix_chunk(ad->period_frames);
			ad->unlock();
		}
		if (OS::get_singleton()) {
			OS::get_singleton()->delay_usec(delay);
		}
	}
	ad->thread_exited = true;
}

void AudioDriverDummy::mix_audio(int p_frames, int32_t *p_buffer) {
	ERR_FAIL_COND(!active);
	ERR_FAIL_COND(use_threads == true);
	lock();
	unsigned int todo = p_frames > 0 ? unsigned(p_frames) : 0;
	while (todo) {
		unsigned int chunk = MIN(todo, period_frames);
		_mix_chunk(chunk);
		memcpy(p_buffer, sample_buffer, sizeof(int32_t) * chunk * channels);
		p_buffer += chunk * channels;
		todo -= chunk;
	}
	unlock();
}

void AudioDriverDummy::finish() {
	if (use_threads) {
		exit_thread = true;
		if (thread) {
			thread->wait_to_finish();
			memdelete(thread);
			thread = nullptr;
		}
	}
	active = false;
	if (sample_buffer) {
		Memory::free_static(sample_buffer);
		sample_buffer = nullptr;
	}
}

AudioDriverDummy::~AudioDriverDummy() {
	if (sample_buffer) {
		Memory::free_static(sample_buffer);
	}
}
