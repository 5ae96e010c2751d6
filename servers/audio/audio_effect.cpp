#include "servers/audio/audio_effect.h"

#include <cstring>

void AudioEffectInstance::process(const AudioFrame *p_src_frames, AudioFrame *p_dst_frames, int p_frame_count) {
	if (_qzvirtual__process_call(static_cast<const void *>(p_src_frames), p_dst_frames, p_frame_count)) {
		return;
	}
	if (p_frame_count > 0 && p_src_frames != p_dst_frames) {
		memcpy((void *)p_dst_frames, p_src_frames, sizeof(AudioFrame) * p_frame_count);
	}
}

bool AudioEffectInstance::process_silence() const {
	bool ret = false;
	_qzvirtual__process_silence_call(ret);
	return ret;
}

void AudioEffectInstance::_bind_methods() {
	QZVIRTUAL_BIND(_process, false, "src_buffer", "dst_buffer", "frame_count");
	QZVIRTUAL_BIND(_process_silence, true);
}

Ref<AudioEffectInstance> AudioEffect::instantiate() {
	Ref<AudioEffectInstance> ret;
	_qzvirtual__instantiate_call(ret);
	return ret;
}

void AudioEffect::_bind_methods() {
	QZVIRTUAL_BIND(_instantiate, false);
}
