#pragma once

// Stateless 2D geometry functions.

#include "core/math/vector2.h"
#include "core/templates/vector.h"

class Geometry2D {
public:
	// Shoelace formula: positive for counter-clockwise points in a y-up frame; 0 for no points.
	static real_t polygon_signed_area(const Vector<Vector2> &p_polygon);
};
