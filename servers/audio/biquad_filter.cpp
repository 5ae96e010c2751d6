#include "servers/audio/biquad_filter.h"

#include <cmath>

namespace {

struct RawSection {
	double b0, b1, b2, a1, a2, a0;
};

bool design_band_limit(const BiquadFilter &p_filter, RawSection &r_raw) {
	double fs = p_filter.sampling_rate;
	float centre = 0.5f * (p_filter.cutoff + p_filter.resonance);
	if (!(centre > 0) || !(p_filter.resonance > 0) || !(fs > 0)) {
		return false;
	}
	double w = 2.0 * M_PI * centre / fs;
	double sw = sin(w);
	if (sw == 0.0) {
		return false;
	}
	double octaves = (log(double(centre)) - log(double(p_filter.resonance))) / log(2.0);
	double alpha = sw * sinh((log(2.0) / 2.0) * octaves * w / sw);
	r_raw = { alpha, 0, -alpha, -2.0 * cos(w), 1.0 - alpha, 1.0 + alpha };
	return true;
}

bool design_section(const BiquadFilter &p_filter, RawSection &r_raw) {
	if (p_filter.mode == BiquadFilter::BANDLIMIT) {
		return design_band_limit(p_filter, r_raw);
	}
	float fs32 = p_filter.sampling_rate;
	if (!(fs32 > 0) || !std::isfinite(fs32)) {
		return false;
	}
	double fs = fs32;
	// Half the rate plus a margin, so a cutoff at Nyquist still designs.
	int limit = int(0.5f * fs32 + 512.0f);
	double f = p_filter.cutoff < limit ? double(p_filter.cutoff) : double(limit);
	if (!(f >= 1)) {
		f = 1;
	}
	double w = 2.0 * M_PI * f / fs;
	double s = sin(w);
	double c = cos(w);
	double q = p_filter.resonance > 0 ? double(p_filter.resonance) : 0.0001;
	if (p_filter.mode == BiquadFilter::BANDPASS) {
		q *= 2;
	} else if (p_filter.mode == BiquadFilter::PEAK) {
		q *= 3;
	}
	double g = p_filter.gain > 0.001f ? double(p_filter.gain) : 0.001;
	if (!std::isfinite(q) || !std::isfinite(g)) {
		return false;
	}
	if (p_filter.stages > 1) {
		if (q > 1) {
			q = pow(q, 1.0 / p_filter.stages);
		}
		g = pow(g, 1.0 / (p_filter.stages + 1));
	}
	double alpha = s / (2 * q);
	double beta = sqrt(g) / sqrt(q);
	switch (p_filter.mode) {
		case BiquadFilter::BANDPASS:
			r_raw = { alpha * sqrt(q + 1), 0, -alpha * sqrt(q + 1), -2 * c, 1 - alpha, 1 + alpha };
			break;
		case BiquadFilter::HIGHPASS:
			r_raw = { (1 + c) / 2, -(1 + c), (1 + c) / 2, -2 * c, 1 - alpha, 1 + alpha };
			break;
		case BiquadFilter::LOWPASS:
			r_raw = { (1 - c) / 2, 1 - c, (1 - c) / 2, -2 * c, 1 - alpha, 1 + alpha };
			break;
		case BiquadFilter::NOTCH:
			r_raw = { 1, -2 * c, 1, -2 * c, 1 - alpha, 1 + alpha };
			break;
		case BiquadFilter::PEAK:
			r_raw = { 1 + alpha * g, -2 * c, 1 - alpha * g, -2 * c, 1 - alpha / g, 1 + alpha };
			break;
		case BiquadFilter::LOWSHELF:
			r_raw = { g * ((g + 1) - (g - 1) * c + beta * s), 2 * g * ((g - 1) - (g + 1) * c), g * ((g + 1) - (g - 1) * c - beta * s),
				-2 * ((g - 1) + (g + 1) * c), (g + 1) + (g - 1) * c - beta * s, (g + 1) + (g - 1) * c + beta * s };
			break;
		case BiquadFilter::HIGHSHELF:
			r_raw = { g * ((g + 1) + (g - 1) * c + beta * s), -2 * g * ((g - 1) + (g + 1) * c), g * ((g + 1) + (g - 1) * c - beta * s),
				2 * ((g - 1) - (g + 1) * c), (g + 1) - (g - 1) * c - beta * s, (g + 1) - (g - 1) * c + beta * s };
			break;
		default:
			return false;
	}
	return true;
}

} // namespace

void BiquadFilter::compute_coefficients(BiquadCoefficients *r_out) const {
	RawSection raw;
	bool ok = design_section(*this, raw);
	float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0, a0 = 0;
	if (ok) {
		b0 = float(raw.b0), b1 = float(raw.b1), b2 = float(raw.b2), a1 = float(raw.a1), a2 = float(raw.a2), a0 = float(raw.a0);
	}
	BiquadCoefficients out;
	if (ok && a0 != 0) {
		out.b0 = float(double(b0) / a0);
		out.b1 = float(double(b1) / a0);
		out.b2 = float(double(b2) / a0);
		out.a1 = float(double(a1) / (0.0 - a0));
		out.a2 = float(double(a2) / (0.0 - a0));
	}
	if (!ok || a0 == 0 || !std::isfinite(out.b0) || !std::isfinite(out.b1) || !std::isfinite(out.b2) || !std::isfinite(out.a1) || !std::isfinite(out.a2)) {
		// Degenerate edges or NaN parameters: pass the signal through rather than blow up the mix.
		out = BiquadCoefficients();
		out.b0 = 1;
	}
	*r_out = out;
}

void BiquadChannel::refresh_coefficients(int p_interp_frames) {
	if (!filter) {
		return;
	}
	if (p_interp_frames <= 0) {
		filter->compute_coefficients(&coefficients);
		return;
	}
	BiquadCoefficients old = coefficients;
	BiquadCoefficients fresh;
	filter->compute_coefficients(&fresh);
	float n = float(p_interp_frames);
	increments.a1 = (fresh.a1 - old.a1) / n;
	increments.a2 = (fresh.a2 - old.a2) / n;
	increments.b0 = (fresh.b0 - old.b0) / n;
	increments.b1 = (fresh.b1 - old.b1) / n;
	increments.b2 = (fresh.b2 - old.b2) / n;
}
