#pragma once

// Scalar helpers of the math value types: single-precision library calls under one name, the
// shared approximate-equality test and conversions that never hit undefined behaviour.

#include "core/math/math_defs.h"

#include <cmath>

class Math {
public:
	static _FORCE_INLINE_ float sin(float p_x) { return ::sinf(p_x); }
	static _FORCE_INLINE_ double sin(double p_x) { return ::sin(p_x); }
	static _FORCE_INLINE_ float cos(float p_x) { return ::cosf(p_x); }
	static _FORCE_INLINE_ double cos(double p_x) { return ::cos(p_x); }
	static _FORCE_INLINE_ float tan(float p_x) { return ::tanf(p_x); }
	static _FORCE_INLINE_ double tan(double p_x) { return ::tan(p_x); }
	static _FORCE_INLINE_ float asin(float p_x) { return ::asinf(p_x); }
	static _FORCE_INLINE_ float acos(float p_x) { return ::acosf(p_x); }
	static _FORCE_INLINE_ double acos(double p_x) { return ::acos(p_x); }
	static _FORCE_INLINE_ float atan(float p_x) { return ::atanf(p_x); }
	static _FORCE_INLINE_ double atan(double p_x) { return ::atan(p_x); }
	static _FORCE_INLINE_ float atan2(float p_y, float p_x) { return ::atan2f(p_y, p_x); }
	static _FORCE_INLINE_ float sqrt(float p_x) { return ::sqrtf(p_x); }
	static _FORCE_INLINE_ double sqrt(double p_x) { return ::sqrt(p_x); }
	static _FORCE_INLINE_ float pow(float p_x, float p_y) { return ::powf(p_x, p_y); }
	static _FORCE_INLINE_ double pow(double p_x, double p_y) { return ::pow(p_x, p_y); }
	static _FORCE_INLINE_ float fmod(float p_x, float p_y) { return ::fmodf(p_x, p_y); }
	static _FORCE_INLINE_ double fmod(double p_x, double p_y) { return ::fmod(p_x, p_y); }
	static _FORCE_INLINE_ float floor(float p_x) { return ::floorf(p_x); }
	static _FORCE_INLINE_ double floor(double p_x) { return ::floor(p_x); }
	static _FORCE_INLINE_ float ceil(float p_x) { return ::ceilf(p_x); }
	static _FORCE_INLINE_ float round(float p_x) { return ::roundf(p_x); }
	static _FORCE_INLINE_ float abs(float p_x) { return ::fabsf(p_x); }
	static _FORCE_INLINE_ double abs(double p_x) { return ::fabs(p_x); }
	static _FORCE_INLINE_ bool is_nan(float p_x) { return std::isnan(p_x); }
	static _FORCE_INLINE_ bool is_nan(double p_x) { return std::isnan(p_x); }
	static _FORCE_INLINE_ bool is_inf(float p_x) { return std::isinf(p_x); }

	// -1, +1, or 0 for exactly zero (NaN gives +1).
	static _FORCE_INLINE_ float sign(float p_x) { return p_x == 0.0f ? 0.0f : (p_x < 0.0f ? -1.0f : 1.0f); }
	static _FORCE_INLINE_ int32_t sign(int32_t p_x) { return p_x == 0 ? 0 : (p_x < 0 ? -1 : 1); }

	static _FORCE_INLINE_ float lerp(float p_from, float p_to, float p_weight) { return p_from + (p_to - p_from) * p_weight; }
	// Catmull-Rom segment from p_from to p_to, with p_pre and p_post as the outer points.
	static _FORCE_INLINE_ float cubic_interpolate(float p_from, float p_to, float p_pre, float p_post, float p_weight) {
		const float t = p_weight;
		return 0.5f * ((p_from * 2.0f) + (p_to - p_pre) * t + (2.0f * p_pre - 5.0f * p_from + 4.0f * p_to - p_post) * (t * t) + (3.0f * p_from - p_pre - 3.0f * p_to + p_post) * (t * t * t));
	}
	// Point at p_t of the cubic Bézier curve from p_start to p_end.
	static _FORCE_INLINE_ float bezier_interpolate(float p_start, float p_control_1, float p_control_2, float p_end, float p_t) {
		const float u = 1.0f - p_t;
		return p_start * (u * u * u) + p_control_1 * (u * u) * p_t * 3.0f + p_control_2 * u * (p_t * p_t) * 3.0f + p_end * (p_t * p_t * p_t);
	}
	// Nearest multiple of p_step, halves rounded up, in double precision; a zero step keeps p_x.
	static _FORCE_INLINE_ double snapped(double p_x, double p_step) {
		if (p_step != 0) {
			return ::floor(p_x / p_step + 0.5) * p_step;
		}
		return p_x;
	}

	// Remainder with the divisor's sign; adding 0 turns a negative zero into a positive one.
	static _FORCE_INLINE_ float fposmod(float p_x, float p_y) {
		float value = Math::fmod(p_x, p_y);
		if ((value < 0 && p_y > 0) || (value > 0 && p_y < 0)) {
			value += p_y;
		}
		value += 0.0f;
		return value;
	}

	// The tolerance scales with the receiver p_a, not p_b; NaN never compares equal.
	static _FORCE_INLINE_ bool is_equal_approx(float p_a, float p_b) {
		if (p_a == p_b) {
			return true;
		}
		float tolerance = APPROX_EPSILON * abs(p_a);
		if (tolerance < APPROX_EPSILON) {
			tolerance = APPROX_EPSILON;
		}
		return abs(p_a - p_b) < tolerance;
	}
	static _FORCE_INLINE_ bool is_zero_approx(float p_x) { return abs(p_x) < APPROX_EPSILON; }

	// Truncation toward zero without undefined behaviour: NaN gives 0, out-of-range values saturate.
	static _FORCE_INLINE_ int32_t real_to_int32(float p_x) {
		if (p_x != p_x) {
			return 0;
		}
		if (p_x >= 2147483648.0f) {
			return INT32_MAX;
		}
		if (p_x <= -2147483648.0f) {
			return INT32_MIN;
		}
		return (int32_t)p_x;
	}

	// Two's-complement wrapping arithmetic on 32-bit integers, done unsigned.
	static _FORCE_INLINE_ int32_t wrap_add(int32_t p_a, int32_t p_b) { return (int32_t)((uint32_t)p_a + (uint32_t)p_b); }
	static _FORCE_INLINE_ int32_t wrap_sub(int32_t p_a, int32_t p_b) { return (int32_t)((uint32_t)p_a - (uint32_t)p_b); }
	static _FORCE_INLINE_ int32_t wrap_mul(int32_t p_a, int32_t p_b) { return (int32_t)((uint32_t)p_a * (uint32_t)p_b); }
	static _FORCE_INLINE_ int32_t wrap_neg(int32_t p_a) { return (int32_t)(0u - (uint32_t)p_a); }
	// Truncating division and remainder for a non-zero divisor; INT32_MIN / -1 wraps to INT32_MIN
	// (remainder 0) instead of trapping.
	static _FORCE_INLINE_ int32_t wrap_div(int32_t p_a, int32_t p_b) { return p_b == -1 ? wrap_neg(p_a) : p_a / p_b; }
	static _FORCE_INLINE_ int32_t wrap_mod(int32_t p_a, int32_t p_b) { return p_b == -1 ? 0 : p_a % p_b; }

	// Easing curve on [0, 1]: curve > 1 eases in, 0 < curve < 1 eases out, curve < 0 eases in
	// and out symmetrically; 0 (and NaN) gives 0.
	static double ease(double p_x, double p_curve);

	// The process-wide generator behind the scripts' random functions.
	static void randomize();
	static double random(double p_from, double p_to);
	// Normal distribution (Box–Muller) around p_mean.
	static double randfn(double p_mean, double p_deviation);
	// The next 32-bit output of the global generator.
	static uint32_t rand();
	// Reseeds the global generator; its stream stays.
	static void seed(uint64_t p_seed);
	// One draw scaled into [0, 1] in single precision (1.0 when it rounds up).
	static float randf();
	// Uniform in [p_from, p_to] (either order) without modulo bias; equal bounds draw nothing.
	static int32_t random(int32_t p_from, int32_t p_to);
};
