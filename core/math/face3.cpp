#include "core/math/face3.h"

namespace {

_FORCE_INLINE_ real_t clamp01(real_t p_x) {
	return p_x < 0 ? 0 : (p_x > 1 ? 1 : p_x);
}

} // namespace

// Minimizes the squared distance over the parameters (s, t) of vertex[0] + e1·s + e2·t, then
// clamps to the region of the triangle the unconstrained minimum falls in.
Vector3 Face3::closest_point(const Vector3 &p_point) const {
	const Vector3 edge0 = vertex[1] - vertex[0];
	const Vector3 edge1 = vertex[2] - vertex[0];
	const Vector3 v0 = vertex[0] - p_point;

	const real_t a = edge0.dot(edge0);
	const real_t b = edge0.dot(edge1);
	const real_t c = edge1.dot(edge1);
	const real_t d = edge0.dot(v0);
	const real_t e = edge1.dot(v0);

	const real_t det = a * c - b * b;
	real_t s = b * e - c * d;
	real_t t = b * d - a * e;

	if (s + t < det) {
		if (s < 0) {
			if (t < 0 && d < 0) {
				s = clamp01(-d / a);
				t = 0;
			} else {
				s = 0;
				t = clamp01(-e / c);
			}
		} else if (t < 0) {
			s = clamp01(-d / a);
			t = 0;
		} else {
			s /= det;
			t /= det;
		}
	} else {
		const real_t denom = a - 2 * b + c;
		const real_t numer = c + e - b - d;
		if (s < 0) {
			if (c + e > b + d) {
				s = clamp01(numer / denom);
				t = 1 - s;
			} else {
				s = 0;
				t = clamp01(-e / c);
			}
		} else if (t < 0) {
			if (a + d > b + e) {
				s = clamp01(numer / denom);
				t = 1 - s;
			} else {
				s = clamp01(-d / a);
				t = 0;
			}
		} else {
			s = clamp01(numer / denom);
			t = 1 - s;
		}
	}
	return vertex[0] + edge0 * s + edge1 * t;
}
