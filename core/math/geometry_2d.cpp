#include "core/math/geometry_2d.h"

real_t Geometry2D::polygon_signed_area(const Vector<Vector2> &p_polygon) {
	const int n = p_polygon.size();
	if (n == 0) {
		return 0;
	}
	real_t sum = 0;
	Vector2 prev = p_polygon[n - 1];
	for (const Vector2 &p : p_polygon) {
		sum += prev.x * p.y - prev.y * p.x;
		prev = p;
	}
	return 0.5f * sum;
}
