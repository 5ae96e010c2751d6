#include "servers/audio/audio_stream.h"

#include "core/error_reporting/error_macros.h"

void AudioStreamPlayback::start(double p_from_pos) {
	ERR_FAIL_MSG("AudioStreamPlayback::start unimplemented!");
}

void AudioStreamPlayback::stop() {
	ERR_FAIL_MSG("AudioStreamPlayback::stop unimplemented!");
}

bool AudioStreamPlayback::is_playing() const {
	ERR_FAIL_V_MSG(false, "AudioStreamPlayback::is_playing unimplemented!");
}

double AudioStreamPlayback::get_playback_position() const {
	ERR_FAIL_V_MSG(0, "AudioStreamPlayback::get_playback_position unimplemented!");
}

int AudioStreamPlayback::mix(AudioFrame *p_buffer, float p_rate_scale, int p_frames) {
	static bool report = true;
	if (report) {
		report = false;
		print_error_report_string("_qzvirtual__mix_call", __FILE__, __LINE__, "Required virtual method " + String(get_class()) + "::_mix must be overridden before calling.");
	}
	return 0;
}

Ref<AudioStreamPlayback> AudioStream::instance_playback() {
	ERR_FAIL_V_MSG(Ref<AudioStreamPlayback>(), "Method must be implemented!");
}
