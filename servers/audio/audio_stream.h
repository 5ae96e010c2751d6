#pragma once

// Something that can be heard (a stream resource) and one playing instance of it. The server
// asks each playing instance for one block per mix step, on the mixing thread.

#include "core/io/resource.h"
#include "servers/audio/audio_frame.h"

class AudioStreamPlayback : public RefCounted {
	QZCLASS(AudioStreamPlayback, RefCounted);

public:
	virtual void start(double p_from_pos = 0.0);
	virtual void stop();
	virtual bool is_playing() const;
	virtual int get_loop_count() const { return 0; }
	virtual double get_playback_position() const;
	virtual void seek(double p_time) {}
	// Writes the next frames into the buffer; a count below p_frames means the stream ended.
	virtual int mix(AudioFrame *p_buffer, float p_rate_scale, int p_frames);
};

class AudioStream : public Resource {
	QZCLASS(AudioStream, Resource);

public:
	virtual Ref<AudioStreamPlayback> instance_playback();
	virtual String get_stream_name() const { return String(); }
	virtual double get_length() const { return 0; }
	virtual bool is_monophonic() const { return true; }
};
