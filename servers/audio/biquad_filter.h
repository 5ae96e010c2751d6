#pragma once

// Second-order recursive sections: the design of the five coefficients of eight filter types, and
// the per-channel running state that glides from one design to the next across a block.
// The feedback terms are stored negated: y = b0·x + b1·x1 + b2·x2 + a1·y1 + a2·y2.

struct BiquadCoefficients {
	float a1 = 0, a2 = 0, b0 = 0, b1 = 0, b2 = 0;
};

struct BiquadFilter {
	enum Mode {
		BANDPASS,
		HIGHPASS,
		LOWPASS,
		NOTCH,
		PEAK,
		BANDLIMIT,
		LOWSHELF,
		HIGHSHELF,
	};

	float cutoff = 5000;
	float resonance = 0.5; // Q; for BANDLIMIT the band's second edge in hertz
	float gain = 1;
	float sampling_rate = 44100;
	int stages = 1;
	Mode mode = LOWPASS;

	// Always finite: a description that cannot be designed gives a pass-through section.
	void compute_coefficients(BiquadCoefficients *r_out) const;
};

struct BiquadChannel {
	const BiquadFilter *filter = nullptr; // not owned
	BiquadCoefficients coefficients;
	float y1 = 0, y2 = 0, x1 = 0, x2 = 0;
	BiquadCoefficients increments;

	// Brings the channel to its filter's design, at once (0) or as a ramp over that many samples.
	void refresh_coefficients(int p_interp_frames);
	void clear_history() { y1 = y2 = x1 = x2 = 0; }

	float process(float p_x) {
		float y = coefficients.b0 * p_x + coefficients.b1 * x1 + coefficients.b2 * x2 + coefficients.a1 * y1 + coefficients.a2 * y2;
		x2 = x1;
		x1 = p_x;
		y2 = y1;
		y1 = y;
		return y;
	}
	void step_interpolation() {
		coefficients.a1 += increments.a1;
		coefficients.a2 += increments.a2;
		coefficients.b0 += increments.b0;
		coefficients.b1 += increments.b1;
		coefficients.b2 += increments.b2;
	}
};
