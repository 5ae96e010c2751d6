#pragma once

// Stateless 3D geometry functions.

#include "core/math/plane.h"
#include "core/templates/vector.h"

class Geometry3D {
public:
	// Corners of the convex volume bounded by the planes: every point where three planes meet and
	// no other plane excludes. A corner shared by more than three planes is listed once per triple.
	static Vector<Vector3> convex_points_from_planes(const Plane *p_planes, int p_plane_count);
};
