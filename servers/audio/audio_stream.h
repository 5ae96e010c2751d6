#pragma once

// Something that can be heard (a stream resource) and one playing instance of it. The server
// asks each playing instance for one block per mix step, on the mixing thread. Every operation
// may be supplied by a derived engine class, by a script, or by a native extension class.

#include "core/io/resource.h"
#include "core/object/script_virtual.h"
#include "servers/audio/audio_frame.h"

class AudioStreamPlayback : public RefCounted {
	QZCLASS(AudioStreamPlayback, RefCounted);

protected:
	static void _bind_methods();

	QZVIRTUAL(_start, void(double));
	QZVIRTUAL(_stop, void());
	QZVIRTUAL(_is_playing, bool());
	QZVIRTUAL(_get_loop_count, int());
	QZVIRTUAL(_get_playback_position, double());
	QZVIRTUAL(_seek, void(double));
	QZVIRTUAL_REQUIRED(_mix, int(AudioFrame *, float, int));

public:
	virtual void start(double p_from_pos = 0.0);
	virtual void stop();
	virtual bool is_playing() const;
	virtual int get_loop_count() const;
	virtual double get_playback_position() const;
	virtual void seek(double p_time);
	// Writes the next frames into the buffer; a count below p_frames means the stream ended.
	virtual int mix(AudioFrame *p_buffer, float p_rate_scale, int p_frames);
};

// A playback whose source runs at its own rate, turned into the mix rate by cubic interpolation.
class AudioStreamPlaybackResampled : public AudioStreamPlayback {
	QZCLASS(AudioStreamPlaybackResampled, AudioStreamPlayback);

public:
	static constexpr int FP_BITS = 16;
	static constexpr int64_t FP_LEN = int64_t(1) << FP_BITS;
	static constexpr int INTERNAL_BUFFER_LEN = 256;
	static constexpr int CUBIC_INTERP_HISTORY = 4;
	// One refill per output frame at most, so no pitch can stall the mixing thread.
	static constexpr uint64_t MAX_STEP = uint64_t(INTERNAL_BUFFER_LEN) * FP_LEN;

private:
	AudioFrame resample_buffer[INTERNAL_BUFFER_LEN + CUBIC_INTERP_HISTORY];
	int refill_count = -1;
	uint64_t read_position = 0;

protected:
	static void _bind_methods();

	QZVIRTUAL_REQUIRED(_mix_resampled, int(AudioFrame *, int));
	QZVIRTUAL_REQUIRED(_get_stream_sampling_rate, float());

	void begin_resample();
	virtual int _mix_internal(AudioFrame *p_buffer, int p_frames);
	virtual float get_stream_sampling_rate();

public:
	// The fixed-point advance per output frame: finite, never negative, at most MAX_STEP.
	static uint64_t compute_step(float p_source_rate, float p_rate_scale, float p_speed, float p_target_rate);

	int mix(AudioFrame *p_buffer, float p_rate_scale, int p_frames) override;
};

class AudioStream : public Resource {
	QZCLASS(AudioStream, Resource);

protected:
	static void _bind_methods();

	QZVIRTUAL(_instance_playback, Ref<AudioStreamPlayback>());
	QZVIRTUAL(_get_stream_name, String());
	QZVIRTUAL(_get_length, double());
	QZVIRTUAL(_is_monophonic, bool());

public:
	virtual Ref<AudioStreamPlayback> instance_playback();
	virtual String get_stream_name() const;
	virtual double get_length() const;
	virtual bool is_monophonic() const;
};
