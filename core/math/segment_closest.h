#pragma once

// Closest points on segments, one solver for 2D and 3D: Geometry2D and Geometry3D share it.

#include "core/math/math_defs.h"
#include "core/math/math_funcs.h"

// Minimises |p_from_a + s*p_dir_a - (p_from_b + t*p_dir_b)| over s, t in [0, 1]: the unclamped s
// of the two lines, clamped, then the t it gives, clamped, then s again for that t.
template <typename V>
void closest_segment_parameters(const V &p_from_a, const V &p_dir_a, const V &p_from_b, const V &p_dir_b, real_t &r_s, real_t &r_t) {
	const V r = p_from_a - p_from_b;
	const real_t a = p_dir_a.dot(p_dir_a);
	const real_t e = p_dir_b.dot(p_dir_b);
	const real_t f = p_dir_b.dot(r);
	real_t s = 0;
	real_t t = 0;
	if (a <= (real_t)CMP_EPSILON && e <= (real_t)CMP_EPSILON) {
		s = t = 0;
	} else if (a <= (real_t)CMP_EPSILON) {
		t = CLAMP(f / e, (real_t)0, (real_t)1);
	} else {
		const real_t c = p_dir_a.dot(r);
		if (e <= (real_t)CMP_EPSILON) {
			s = CLAMP(-c / a, (real_t)0, (real_t)1);
		} else {
			const real_t b = p_dir_a.dot(p_dir_b);
			const real_t denom = a * e - b * b;
			s = denom != 0 ? CLAMP((b * f - c * e) / denom, (real_t)0, (real_t)1) : 0;
			t = (b * s + f) / e;
			if (t < 0) {
				t = 0;
				s = CLAMP(-c / a, (real_t)0, (real_t)1);
			} else if (t > 1) {
				t = 1;
				s = CLAMP((b - c) / a, (real_t)0, (real_t)1);
			}
		}
	}
	r_s = s;
	r_t = t;
}

// The point of the segment p_s1..p_s2 closest to p_point; p_capped false extends the segment to
// its line. A segment shorter than 1e-10 stands for its first end.
template <typename V>
V closest_point_to_segment(const V &p_point, const V &p_s1, const V &p_s2, bool p_capped) {
	const V p = p_s2 - p_s1;
	const real_t l = p.length_squared();
	if (l < (real_t)1e-20) {
		return p_s1;
	}
	const real_t t = (p_point - p_s1).dot(p) / l;
	if (p_capped) {
		if (t <= 0) {
			return p_s1;
		}
		if (t >= 1) {
			return p_s2;
		}
	}
	return p_s1 + p * t;
}
