#pragma once

// A triangle: three vertices in order.

#include "core/math/vector3.h"

struct Face3 {
	Vector3 vertex[3];

	// The point of the triangle (edges and inside included) nearest to p_point.
	Vector3 closest_point(const Vector3 &p_point) const;

	Face3() {}
	Face3(const Vector3 &p_v1, const Vector3 &p_v2, const Vector3 &p_v3) {
		vertex[0] = p_v1;
		vertex[1] = p_v2;
		vertex[2] = p_v3;
	}
};
