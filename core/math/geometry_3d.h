#pragma once

// Stateless 3D geometry functions.

#include "core/math/plane.h"
#include "core/templates/vector.h"

class Geometry3D {
public:
	// A convex polyhedron: faces with their planes and vertex indices, edges as index pairs with
	// a < b, and the vertices.
	struct MeshData {
		struct Face {
			Plane plane;
			Vector<int> indices;
		};
		struct Edge {
			int a = 0;
			int b = 0;
		};

		Vector<Face> faces;
		Vector<Edge> edges;
		Vector<Vector3> vertices;
	};

	// Corners of the convex volume bounded by the planes: every point where three planes meet and
	// no other plane excludes. A corner shared by more than three planes is listed once per triple.
	static Vector<Vector3> convex_points_from_planes(const Plane *p_planes, int p_plane_count);

	// Bounding planes of a prism around p_axis (0..2) with p_sides side planes at p_radius, then
	// the caps at ±p_height / 2 (positive first). p_sides <= 0 gives the caps alone.
	static Vector<Plane> build_cylinder_planes(real_t p_radius, real_t p_height, int p_sides, int p_axis = Vector3::AXIS_Z);
	// Per side: the side plane, then p_lats pairs of planes bending towards the tips (positive
	// half, then its mirror). The tip planes repeat once per side.
	static Vector<Plane> build_capsule_planes(real_t p_radius, real_t p_height, int p_sides, int p_lats, int p_axis = Vector3::AXIS_Z);

	// Where the segment enters the convex volume bounded by the planes. No hit when it starts
	// inside, never reaches it, or is shorter than 0.00001.
	static bool segment_intersects_convex(const Vector3 &p_from, const Vector3 &p_to, const Plane *p_planes, int p_plane_count, Vector3 *r_res, Vector3 *r_norm);
};
