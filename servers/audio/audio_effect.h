#pragma once

// An effect's shared settings (the resource) and its per-channel running state (the instance).
// Instances read the settings at the start of each block; setters never touch instances. Scripts
// and native extensions may supply the three operations.

#include "core/io/resource.h"
#include "core/object/script_virtual.h"
#include "servers/audio/audio_frame.h"

class AudioEffectInstance : public RefCounted {
	QZCLASS(AudioEffectInstance, RefCounted);

protected:
	static void _bind_methods();

	QZVIRTUAL_REQUIRED(_process, void(const void *, AudioFrame *, int));
	QZVIRTUAL(_process_silence, bool());

public:
	// Reads the source block and writes the destination; without an implementation the block
	// passes through, since the server swaps the destination in as the channel's audio.
	virtual void process(const AudioFrame *p_src_frames, AudioFrame *p_dst_frames, int p_frame_count);
	// Whether the instance runs on a channel that is asleep (its output may outlast its input).
	virtual bool process_silence() const;
};

class AudioEffect : public Resource {
	QZCLASS(AudioEffect, Resource);

protected:
	static void _bind_methods();

	QZVIRTUAL_REQUIRED(_instantiate, Ref<AudioEffectInstance>());

public:
	// May be null; the server skips a slot without an instance.
	virtual Ref<AudioEffectInstance> instantiate();
};
