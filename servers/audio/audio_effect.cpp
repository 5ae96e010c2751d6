#include "servers/audio/audio_effect.h"

#include "core/error_reporting/error_macros.h"

#include <cstring>

void AudioEffectInstance::process(const AudioFrame *p_src_frames, AudioFrame *p_dst_frames, int p_frame_count) {
	// The server swaps the destination in as the channel's buffer: stale scratch must never be heard.
	if (p_frame_count > 0 && p_src_frames != p_dst_frames) {
		memcpy(p_dst_frames, p_src_frames, sizeof(AudioFrame) * p_frame_count);
	}
}

Ref<AudioEffectInstance> AudioEffect::instantiate() {
	ERR_FAIL_V_MSG(Ref<AudioEffectInstance>(), "Method must be implemented!");
}
