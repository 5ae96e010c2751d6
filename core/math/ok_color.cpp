#include "core/math/ok_color.h"

#include <cfloat>
#include <cmath>

namespace {

struct LC {
	float L;
	float C;
};

// Saturation (C / L) at which one sRGB channel of hue (a, b) leaves [0, 1]: a polynomial fit per
// limiting channel, refined by one Halley step.
float compute_max_saturation(float a, float b) {
	float k0, k1, k2, k3, k4, wl, wm, ws;
	if (-1.88170328f * a - 0.80936493f * b > 1) {
		// Red reaches zero first.
		k0 = +1.19086277f;
		k1 = +1.76576728f;
		k2 = +0.59662641f;
		k3 = +0.75515197f;
		k4 = +0.56771245f;
		wl = +4.0767416621f;
		wm = -3.3077115913f;
		ws = +0.2309699292f;
	} else if (1.81444104f * a - 1.19445276f * b > 1) {
		// Green.
		k0 = +0.73956515f;
		k1 = -0.45954404f;
		k2 = +0.08285427f;
		k3 = +0.12541070f;
		k4 = +0.14503204f;
		wl = -1.2684380046f;
		wm = +2.6097574011f;
		ws = -0.3413193965f;
	} else {
		// Blue.
		k0 = +1.35733652f;
		k1 = -0.00915799f;
		k2 = -1.15130210f;
		k3 = -0.50559606f;
		k4 = +0.00692167f;
		wl = -0.0041960863f;
		wm = -0.7034186147f;
		ws = +1.7076147010f;
	}

	float S = k0 + k1 * a + k2 * b + k3 * a * a + k4 * a * b;

	const float k_l = +0.3963377774f * a + 0.2158037573f * b;
	const float k_m = -0.1055613458f * a - 0.0638541728f * b;
	const float k_s = -0.0894841775f * a - 1.2914855480f * b;

	const float l_ = 1.f + S * k_l;
	const float m_ = 1.f + S * k_m;
	const float s_ = 1.f + S * k_s;

	const float l = l_ * l_ * l_;
	const float m = m_ * m_ * m_;
	const float s = s_ * s_ * s_;

	const float l_dS = 3.f * k_l * l_ * l_;
	const float m_dS = 3.f * k_m * m_ * m_;
	const float s_dS = 3.f * k_s * s_ * s_;

	const float l_dS2 = 6.f * k_l * k_l * l_;
	const float m_dS2 = 6.f * k_m * k_m * m_;
	const float s_dS2 = 6.f * k_s * k_s * s_;

	const float f = wl * l + wm * m + ws * s;
	const float f1 = wl * l_dS + wm * m_dS + ws * s_dS;
	const float f2 = wl * l_dS2 + wm * m_dS2 + ws * s_dS2;

	S = S - f * f1 / (f1 * f1 - 0.5f * f * f2);
	return S;
}

// The lightness and chroma of the most saturated colour of hue (a, b) inside sRGB.
LC find_cusp(float a, float b) {
	const float S_cusp = compute_max_saturation(a, b);
	const OkLinearRGB rgb_at_max = oklab_to_linear_srgb(1, S_cusp * a, S_cusp * b);
	const float L_cusp = cbrtf(1.f / fmaxf(fmaxf(rgb_at_max.r, rgb_at_max.g), rgb_at_max.b));
	const float C_cusp = L_cusp * S_cusp;
	return { L_cusp, C_cusp };
}

// Where the line from (L0, 0) towards (L1, C1) leaves the sRGB gamut, as its parameter t.
float find_gamut_intersection(float a, float b, float L1, float C1, float L0, LC cusp) {
	float t;
	if (((L1 - L0) * cusp.C - (cusp.L - L0) * C1) <= 0.f) {
		// Below the cusp: the gamut boundary is a straight line to black.
		t = cusp.C * L0 / (C1 * cusp.L + cusp.C * (L0 - L1));
	} else {
		// Above the cusp: start from the triangle's upper edge, then one Halley step per channel.
		t = cusp.C * (L0 - 1.f) / (C1 * (cusp.L - 1.f) + cusp.C * (L0 - L1));

		const float dL = L1 - L0;
		const float dC = C1;

		const float k_l = +0.3963377774f * a + 0.2158037573f * b;
		const float k_m = -0.1055613458f * a - 0.0638541728f * b;
		const float k_s = -0.0894841775f * a - 1.2914855480f * b;

		const float l_dt = dL + dC * k_l;
		const float m_dt = dL + dC * k_m;
		const float s_dt = dL + dC * k_s;

		const float L = L0 * (1.f - t) + t * L1;
		const float C = t * C1;

		const float l_ = L + C * k_l;
		const float m_ = L + C * k_m;
		const float s_ = L + C * k_s;

		const float l = l_ * l_ * l_;
		const float m = m_ * m_ * m_;
		const float s = s_ * s_ * s_;

		const float ldt = 3 * l_dt * l_ * l_;
		const float mdt = 3 * m_dt * m_ * m_;
		const float sdt = 3 * s_dt * s_ * s_;

		const float ldt2 = 6 * l_dt * l_dt * l_;
		const float mdt2 = 6 * m_dt * m_dt * m_;
		const float sdt2 = 6 * s_dt * s_dt * s_;

		const float r = 4.0767416621f * l - 3.3077115913f * m + 0.2309699292f * s - 1;
		const float r1 = 4.0767416621f * ldt - 3.3077115913f * mdt + 0.2309699292f * sdt;
		const float r2 = 4.0767416621f * ldt2 - 3.3077115913f * mdt2 + 0.2309699292f * sdt2;
		const float u_r = r1 / (r1 * r1 - 0.5f * r * r2);
		float t_r = -r * u_r;

		const float g = -1.2684380046f * l + 2.6097574011f * m - 0.3413193965f * s - 1;
		const float g1 = -1.2684380046f * ldt + 2.6097574011f * mdt - 0.3413193965f * sdt;
		const float g2 = -1.2684380046f * ldt2 + 2.6097574011f * mdt2 - 0.3413193965f * sdt2;
		const float u_g = g1 / (g1 * g1 - 0.5f * g * g2);
		float t_g = -g * u_g;

		const float bb = -0.0041960863f * l - 0.7034186147f * m + 1.7076147010f * s - 1;
		const float b1 = -0.0041960863f * ldt - 0.7034186147f * mdt + 1.7076147010f * sdt;
		const float b2 = -0.0041960863f * ldt2 - 0.7034186147f * mdt2 + 1.7076147010f * sdt2;
		const float u_b = b1 / (b1 * b1 - 0.5f * bb * b2);
		float t_b = -bb * u_b;

		t_r = u_r >= 0.f ? t_r : FLT_MAX;
		t_g = u_g >= 0.f ? t_g : FLT_MAX;
		t_b = u_b >= 0.f ? t_b : FLT_MAX;

		t += fminf(t_r, fminf(t_g, t_b));
	}
	return t;
}

} // namespace

OkLinearRGB oklab_to_linear_srgb(float p_L, float p_a, float p_b) {
	const float l_ = p_L + 0.39633778f * p_a + 0.21580376f * p_b;
	const float m_ = p_L - 0.105561346f * p_a - 0.06385417f * p_b;
	const float s_ = p_L - 0.08948418f * p_a - 1.2914855f * p_b;

	const float l = l_ * l_ * l_;
	const float m = m_ * m_ * m_;
	const float s = s_ * s_ * s_;

	return {
		4.0767417f * l - 3.3077116f * m + 0.23096994f * s,
		-1.268438f * l + 2.6097574f * m - 0.34131938f * s,
		-0.0041960864f * l - 0.7034186f * m + 1.7076147f * s,
	};
}

OkChromaBounds get_okhsl_chroma_bounds(float p_L, float p_a, float p_b) {
	const LC cusp = find_cusp(p_a, p_b);
	const float C_max = find_gamut_intersection(p_a, p_b, p_L, 1, p_L, cusp);

	// Saturation and "toe" slopes of the gamut triangle at the cusp.
	const float S_max = cusp.C / cusp.L;
	const float T_max = cusp.C / (1 - cusp.L);
	const float k = C_max / fminf(p_L * S_max, (1 - p_L) * T_max);

	// Fitted mid-saturation slopes, smoother than the exact gamut shape.
	const float S_mid = 0.11516993f + 1.f / (+7.44778970f + 4.15901240f * p_b + p_a * (-2.19557347f + 1.75198401f * p_b + p_a * (-2.13704948f - 10.02301043f * p_b + p_a * (-4.24894561f + 5.38770819f * p_b + 4.69891013f * p_a))));
	const float T_mid = 0.11239642f + 1.f / (+1.61320320f - 0.68124379f * p_b + p_a * (+0.40370612f + 0.90148123f * p_b + p_a * (-0.27087943f + 0.61223990f * p_b + p_a * (+0.00299215f - 0.45399568f * p_b - 0.14661872f * p_a))));

	OkChromaBounds bounds;
	{
		const float C_a = p_L * S_mid;
		const float C_b = (1.f - p_L) * T_mid;
		bounds.Cmid = 0.9f * k * sqrtf(sqrtf(1.f / (1.f / (C_a * C_a * C_a * C_a) + 1.f / (C_b * C_b * C_b * C_b))));
	}
	{
		const float C_a = p_L * 0.4f;
		const float C_b = (1.f - p_L) * 0.8f;
		bounds.C0 = sqrtf(1.f / (1.f / (C_a * C_a) + 1.f / (C_b * C_b)));
	}
	bounds.Cmax = C_max;
	return bounds;
}
