#include "servers/audio/audio_stream.h"

#include "core/error_reporting/error_macros.h"
#include "servers/audio_server.h"

#include <cmath>
#include <cstring>

// --- AudioStreamPlayback ---

void AudioStreamPlayback::start(double p_from_pos) {
	if (_qzvirtual__start_call(p_from_pos)) {
		return;
	}
	ERR_FAIL_MSG("AudioStreamPlayback::start unimplemented!");
}

void AudioStreamPlayback::stop() {
	if (_qzvirtual__stop_call()) {
		return;
	}
	ERR_FAIL_MSG("AudioStreamPlayback::stop unimplemented!");
}

bool AudioStreamPlayback::is_playing() const {
	bool ret = false;
	if (_qzvirtual__is_playing_call(ret)) {
		return ret;
	}
	ERR_FAIL_V_MSG(false, "AudioStreamPlayback::is_playing unimplemented!");
}

int AudioStreamPlayback::get_loop_count() const {
	int ret = 0;
	_qzvirtual__get_loop_count_call(ret);
	return ret;
}

double AudioStreamPlayback::get_playback_position() const {
	double ret = 0;
	if (_qzvirtual__get_playback_position_call(ret)) {
		return ret;
	}
	ERR_FAIL_V_MSG(0, "AudioStreamPlayback::get_playback_position unimplemented!");
}

void AudioStreamPlayback::seek(double p_time) {
	_qzvirtual__seek_call(p_time);
}

int AudioStreamPlayback::mix(AudioFrame *p_buffer, float p_rate_scale, int p_frames) {
	int ret = 0;
	_qzvirtual__mix_call(p_buffer, p_rate_scale, p_frames, ret);
	return ret;
}

void AudioStreamPlayback::_bind_methods() {
	QZVIRTUAL_BIND(_start, false, "from_pos");
	QZVIRTUAL_BIND(_stop, false);
	QZVIRTUAL_BIND(_is_playing, true);
	QZVIRTUAL_BIND(_get_loop_count, true);
	QZVIRTUAL_BIND(_get_playback_position, true);
	QZVIRTUAL_BIND(_seek, false, "position");
	QZVIRTUAL_BIND(_mix, false, "buffer", "rate_scale", "frames");
}

// --- AudioStreamPlaybackResampled ---

void AudioStreamPlaybackResampled::begin_resample() {
	for (int i = 0; i < CUBIC_INTERP_HISTORY; i++) {
		resample_buffer[i] = AudioFrame();
	}
	_mix_internal(resample_buffer + CUBIC_INTERP_HISTORY, INTERNAL_BUFFER_LEN);
	read_position = 0;
}

int AudioStreamPlaybackResampled::_mix_internal(AudioFrame *p_buffer, int p_frames) {
	int ret = 0;
	_qzvirtual__mix_resampled_call(p_buffer, p_frames, ret);
	return ret;
}

float AudioStreamPlaybackResampled::get_stream_sampling_rate() {
	float ret = 0;
	_qzvirtual__get_stream_sampling_rate_call(ret);
	return ret;
}

uint64_t AudioStreamPlaybackResampled::compute_step(float p_source_rate, float p_rate_scale, float p_speed, float p_target_rate) {
	float product = p_source_rate * p_rate_scale * p_speed;
	if (!(p_target_rate > 0) || !(product > 0)) {
		return 0; // no rate, NaN, or a negative pitch: hold still
	}
	double step = double(product) / double(p_target_rate) * 65536.0;
	if (!(step < double(MAX_STEP))) {
		return MAX_STEP;
	}
	return uint64_t(step);
}

int AudioStreamPlaybackResampled::mix(AudioFrame *p_buffer, float p_rate_scale, int p_frames) {
	if (p_frames < 0) {
		return -1;
	}
	AudioServer *server = AudioServer::get_singleton();
	float target = server ? server->get_mix_rate() : 0.0f;
	float speed = server ? server->get_playback_speed_scale() : 1.0f;
	uint64_t step = compute_step(get_stream_sampling_rate(), p_rate_scale, speed, target);

	int end = -1;
	for (int i = 0; i < p_frames; i++) {
		uint32_t p = uint32_t(read_position >> FP_BITS);
		float mu = float(read_position & (FP_LEN - 1)) * (1.0f / float(FP_LEN));
		const AudioFrame &y0 = resample_buffer[p + 1];
		const AudioFrame &y1 = resample_buffer[p + 2];
		const AudioFrame &y2 = resample_buffer[p + 3];
		const AudioFrame &y3 = resample_buffer[p + 4];
		if (end == -1 && unsigned(refill_count) <= p + 4) {
			end = i;
		}
		float mu2 = mu * mu;
		AudioFrame a0 = y1 * 3.0f - y2 * 3.0f + y3 - y0;
		AudioFrame a1 = y0 * 2.0f - y1 * 5.0f + y2 * 4.0f - y3;
		AudioFrame a2 = y2 - y0;
		AudioFrame a3 = y1 * 2.0f;
		p_buffer[i] = (a0 * (mu * mu2) + a1 * mu2 + a2 * mu + a3) * 0.5f;

		read_position += step;
		while (read_position >= uint64_t(INTERNAL_BUFFER_LEN) * FP_LEN) {
			memcpy((void *)resample_buffer, resample_buffer + INTERNAL_BUFFER_LEN, sizeof(AudioFrame) * CUBIC_INTERP_HISTORY);
			int mixed = _mix_internal(resample_buffer + CUBIC_INTERP_HISTORY, INTERNAL_BUFFER_LEN);
			refill_count = mixed == INTERNAL_BUFFER_LEN ? -1 : mixed;
			read_position -= uint64_t(INTERNAL_BUFFER_LEN) * FP_LEN;
		}
	}
	return end != -1 ? end : p_frames;
}

void AudioStreamPlaybackResampled::_bind_methods() {
	ClassDB::bind_method(D_METHOD("begin_resample"), &AudioStreamPlaybackResampled::begin_resample);
	QZVIRTUAL_BIND(_mix_resampled, false, "dst_buffer", "frame_count");
	QZVIRTUAL_BIND(_get_stream_sampling_rate, true);
}

// --- AudioStream ---

Ref<AudioStreamPlayback> AudioStream::instance_playback() {
	Ref<AudioStreamPlayback> ret;
	if (_qzvirtual__instance_playback_call(ret)) {
		return ret;
	}
	ERR_FAIL_V_MSG(Ref<AudioStreamPlayback>(), "Method must be implemented!");
}

String AudioStream::get_stream_name() const {
	String ret;
	_qzvirtual__get_stream_name_call(ret);
	return ret;
}

double AudioStream::get_length() const {
	double ret = 0;
	_qzvirtual__get_length_call(ret);
	return ret;
}

bool AudioStream::is_monophonic() const {
	bool ret = true;
	_qzvirtual__is_monophonic_call(ret);
	return ret;
}

void AudioStream::_bind_methods() {
	QZVIRTUAL_BIND(_instance_playback, true);
	QZVIRTUAL_BIND(_get_stream_name, true);
	QZVIRTUAL_BIND(_get_length, true);
	QZVIRTUAL_BIND(_is_monophonic, true);
}
