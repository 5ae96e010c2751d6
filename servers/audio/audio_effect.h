#pragma once

// An effect's shared settings (the resource) and its per-channel running state (the instance).
// Instances read the settings at the start of each block; setters never touch instances.

#include "core/io/resource.h"
#include "servers/audio/audio_frame.h"

class AudioEffectInstance : public RefCounted {
	QZCLASS(AudioEffectInstance, RefCounted);

public:
	// Without an override the block passes through unchanged.
	virtual void process(const AudioFrame *p_src_frames, AudioFrame *p_dst_frames, int p_frame_count);
	// Whether the instance runs on a channel that is asleep (its output may outlast its input).
	virtual bool process_silence() const { return false; }
};

class AudioEffect : public Resource {
	QZCLASS(AudioEffect, Resource);

public:
	virtual Ref<AudioEffectInstance> instantiate();
};
