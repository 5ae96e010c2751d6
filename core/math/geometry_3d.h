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

	// The point of segment p1-p2 (r_ps) and of segment q1-q2 (r_qt) closest to each other; a
	// segment shorter than 0.00001 counts as its start point. Returns their distance.
	static real_t get_closest_points_between_segments(const Vector3 &p_p1, const Vector3 &p_p2, const Vector3 &p_q1, const Vector3 &p_q2, Vector3 &r_ps, Vector3 &r_qt);
	// Clamped to the segment; a degenerate segment gives p_s1.
	static Vector3 get_closest_point_to_segment(const Vector3 &p_point, const Vector3 &p_s1, const Vector3 &p_s2);
	// On the infinite line through the segment.
	static Vector3 get_closest_point_to_segment_uncapped(const Vector3 &p_point, const Vector3 &p_s1, const Vector3 &p_s2);

	// Hits count from both faces of the triangle. A ray hit lies more than 0.00001 along p_dir; a
	// segment hit lies on the segment past its start.
	static bool ray_intersects_triangle(const Vector3 &p_from, const Vector3 &p_dir, const Vector3 &p_v0, const Vector3 &p_v1, const Vector3 &p_v2, Vector3 *r_res = nullptr);
	static bool segment_intersects_triangle(const Vector3 &p_from, const Vector3 &p_to, const Vector3 &p_v0, const Vector3 &p_v1, const Vector3 &p_v2, Vector3 *r_res = nullptr);
	// Where the segment enters the sphere, with the surface normal there. No hit when it starts
	// inside.
	static bool segment_intersects_sphere(const Vector3 &p_from, const Vector3 &p_to, const Vector3 &p_sphere_pos, real_t p_sphere_radius, Vector3 *r_res = nullptr, Vector3 *r_norm = nullptr);
	// The same for the capped cylinder centred at the origin along p_axis (0..2), p_height long.
	static bool segment_intersects_cylinder(const Vector3 &p_from, const Vector3 &p_to, real_t p_height, real_t p_radius, Vector3 *r_res = nullptr, Vector3 *r_norm = nullptr, int p_axis = Vector3::AXIS_Z);

	// The part of a planar polygon behind the plane (opposite its normal). Vertices within
	// 0.00001 of the plane count as on it and never make a crossing point. A polygon with no
	// vertex in front comes back unchanged; one with no vertex behind, empty.
	static Vector<Vector3> clip_polygon(const Vector<Vector3> &p_polygon, const Plane &p_plane);
};
