#pragma once

// Stateless 2D geometry functions. The polygon booleans and offsets run on Clipper's 64-bit
// integer points: a coordinate is multiplied by 100000 and truncated toward zero, so detail
// finer than 0.00001 is lost.

#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/templates/vector.h"

class Geometry2D {
public:
	enum PolyBooleanOperation {
		OPERATION_UNION,
		OPERATION_DIFFERENCE,
		OPERATION_INTERSECTION,
		OPERATION_XOR,
	};
	enum PolyJoinType {
		JOIN_SQUARE,
		JOIN_ROUND,
		JOIN_MITER,
	};
	enum PolyEndType {
		END_POLYGON,
		END_JOINED,
		END_BUTT,
		END_SQUARE,
		END_ROUND,
	};

	// Shoelace formula: positive for counter-clockwise points in a y-up frame; 0 for no points.
	static real_t polygon_signed_area(const Vector<Vector2> &p_polygon);

	// Closed results list outer boundaries and holes alike; holes wind the other way (negative
	// signed area). Paths Clipper cannot use (fewer than 3 points, or 2 for an open one) take no
	// part; coordinates that are not finite or beyond ±1.1e13 (and offsets beyond that) are refused with a report.
	static Vector<Vector<Vector2>> merge_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b) {
		return boolean_paths(OPERATION_UNION, p_polygon_a, p_polygon_b);
	}
	// p_polygon_a minus p_polygon_b.
	static Vector<Vector<Vector2>> clip_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b) {
		return boolean_paths(OPERATION_DIFFERENCE, p_polygon_a, p_polygon_b);
	}
	static Vector<Vector<Vector2>> intersect_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b) {
		return boolean_paths(OPERATION_INTERSECTION, p_polygon_a, p_polygon_b);
	}
	static Vector<Vector<Vector2>> exclude_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b) {
		return boolean_paths(OPERATION_XOR, p_polygon_a, p_polygon_b);
	}
	// The pieces of the open polyline outside (clip) or inside (intersect) the polygon.
	static Vector<Vector<Vector2>> clip_polyline_with_polygon(const Vector<Vector2> &p_polyline, const Vector<Vector2> &p_polygon) {
		return boolean_paths(OPERATION_DIFFERENCE, p_polyline, p_polygon, true);
	}
	static Vector<Vector<Vector2>> intersect_polyline_with_polygon(const Vector<Vector2> &p_polyline, const Vector<Vector2> &p_polygon) {
		return boolean_paths(OPERATION_INTERSECTION, p_polyline, p_polygon, true);
	}
	// Grows (positive p_delta) or shrinks the polygon. Miter joins are cut at twice the offset;
	// arcs stray at most 0.25 units from the true curve.
	static Vector<Vector<Vector2>> offset_polygon(const Vector<Vector2> &p_polygon, real_t p_delta, PolyJoinType p_join_type) {
		return offset_path(p_polygon, p_delta, p_join_type, END_POLYGON);
	}
	// A band of half-width p_delta around the polyline; END_POLYGON is refused.
	static Vector<Vector<Vector2>> offset_polyline(const Vector<Vector2> &p_polyline, real_t p_delta, PolyJoinType p_join_type, PolyEndType p_end_type);

	// Splits a simple polygon into convex pieces, each counter-clockwise. Fewer than three points
	// or an outline without an ear to cut (self-intersecting) is reported and gives no pieces.
	static Vector<Vector<Vector2>> decompose_polygon_in_convex(Vector<Vector2> p_polygon);

	// Packs rectangles (all sides >= 1) into one atlas, choosing the layout whose power-of-two
	// bounds are closest to square. r_result gets one position per input, in input order; r_size
	// the extent covered. On failure both are left as they were.
	static void make_atlas(const Vector<Vector2i> &p_rect_sizes, Vector<Vector2i> &r_result, Vector2i &r_size);

	// Point and segment queries. The tolerance is 0.00001 unless stated.
	// The rim counts as inside.
	static bool is_point_in_circle(const Vector2 &p_point, const Vector2 &p_circle_pos, real_t p_circle_radius);
	// Where segments a and b cross; no crossing for a zero-length segment a, for points of b on
	// one side of a, or for parallel and collinear segments.
	static bool segment_intersects_segment(const Vector2 &p_from_a, const Vector2 &p_to_a, const Vector2 &p_from_b, const Vector2 &p_to_b, Vector2 *r_result);
	// Where the infinite lines cross; none when they are parallel.
	static bool line_intersects_line(const Vector2 &p_from_a, const Vector2 &p_dir_a, const Vector2 &p_from_b, const Vector2 &p_dir_b, Vector2 &r_result);
	// The point of segment p1-q1 (r_c1) and of segment p2-q2 (r_c2) closest to each other; a
	// segment whose squared length is at most 0.00001 counts as its start point. Returns their
	// distance.
	static real_t get_closest_points_between_segments(const Vector2 &p_p1, const Vector2 &p_q1, const Vector2 &p_p2, const Vector2 &p_q2, Vector2 &r_c1, Vector2 &r_c2);
	// Clamped to the segment; a degenerate segment gives p_s1.
	static Vector2 get_closest_point_to_segment(const Vector2 &p_point, const Vector2 &p_s1, const Vector2 &p_s2);
	static Vector2 get_closest_point_to_segment_uncapped(const Vector2 &p_point, const Vector2 &p_s1, const Vector2 &p_s2);
	// By strict cross-product signs: an edge point counts as the signs fall.
	static bool is_point_in_triangle(const Vector2 &p_point, const Vector2 &p_a, const Vector2 &p_b, const Vector2 &p_c);
	// Clockwise in a y-up frame (the sum of (x1 - x0) * (y1 + y0) over the edges is positive);
	// false for fewer than three points.
	static bool is_polygon_clockwise(const Vector<Vector2> &p_polygon);
	// Even-odd rule; a point on an edge counts as inside.
	static bool is_point_in_polygon(const Vector2 &p_point, const Vector<Vector2> &p_polygon);

	// Ear clipping in either winding: three indices into p_polygon per triangle; empty when the
	// outline cannot be cut (fewer than three points, self-intersecting).
	static Vector<int> triangulate_polygon(const Vector<Vector2> &p_polygon);
	// Delaunay triangles of the points, three indices each; empty for fewer than three points
	// or points all on one line.
	static Vector<int> triangulate_delaunay(const Vector<Vector2> &p_points);
	// The hull outline, counter-clockwise in a y-up frame from the lowest-x point, closed by
	// repeating that point; collinear points on an edge are left out.
	static Vector<Vector2> convex_hull(const Vector<Vector2> &p_points);

private:
	static Vector<Vector<Vector2>> boolean_paths(PolyBooleanOperation p_op, const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b, bool p_is_a_open = false);
	static Vector<Vector<Vector2>> offset_path(const Vector<Vector2> &p_polygon, real_t p_delta, PolyJoinType p_join_type, PolyEndType p_end_type);
};
