#pragma once

// Exact 3D convex hull. The points are quantized onto a lattice of 10216 steps along each axis of
// their bounding box and the hull is built by divide and conquer in integer arithmetic (32-bit
// coordinates, 64-bit products, 128-bit ratio comparisons), so no decision depends on rounding.
// A hull vertex may therefore sit up to one lattice step from its input point, toward the box's
// low corner.

#include "core/error_reporting/error_list.h"
#include "core/math/geometry_3d.h"

class ConvexHullComputer {
public:
	// Overwrites r_mesh. FAILED for no points; ERR_INVALID_PARAMETER (with a report) for points
	// that are not finite or a box too large to measure. Faces are listed with their vertices in
	// order around the outward normal of their plane.
	static Error convex_hull(const Vector<Vector3> &p_points, Geometry3D::MeshData &r_mesh);
	static Error convex_hull(const Vector3 *p_points, int p_point_count, Geometry3D::MeshData &r_mesh);
};
