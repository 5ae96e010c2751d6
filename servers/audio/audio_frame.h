#pragma once

// One stereo frame, left then right; every mix buffer is a contiguous array of these, full scale 1.0.

struct AudioFrame {
	float left = 0.0f;
	float right = 0.0f;

	AudioFrame() = default;
	AudioFrame(float p_left, float p_right) :
			left(p_left), right(p_right) {}

	AudioFrame operator+(const AudioFrame &p_o) const { return AudioFrame(left + p_o.left, right + p_o.right); }
	AudioFrame operator-(const AudioFrame &p_o) const { return AudioFrame(left - p_o.left, right - p_o.right); }
	AudioFrame operator*(const AudioFrame &p_o) const { return AudioFrame(left * p_o.left, right * p_o.right); }
	AudioFrame operator*(float p_scale) const { return AudioFrame(left * p_scale, right * p_scale); }
	AudioFrame &operator+=(const AudioFrame &p_o) {
		left += p_o.left;
		right += p_o.right;
		return *this;
	}
	AudioFrame &operator*=(float p_scale) {
		left *= p_scale;
		right *= p_scale;
		return *this;
	}
	bool operator==(const AudioFrame &p_o) const { return left == p_o.left && right == p_o.right; }
};

static_assert(sizeof(AudioFrame) == 8, "the native struct registered for scripts is 8 bytes");

// Scriptable operations hand frame buffers out as addresses described by this name.
template <typename T>
struct VirtualPointee;
template <>
struct VirtualPointee<AudioFrame> {
	static const char *name() { return "AudioFrame"; }
};
