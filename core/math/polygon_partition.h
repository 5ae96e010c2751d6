#pragma once

// Convex partition of simple polygons: ear-clipping triangulation, then Hertel-Mehlhorn merging
// of the triangles across diagonals whose two end points stay convex. Outer outlines only; the
// partition has no holes to join.

#include "core/math/vector2.h"
#include "core/templates/vector.h"

struct PartitionPolygon {
	enum Orientation {
		ORIENTATION_CW = -1,
		ORIENTATION_NONE = 0,
		ORIENTATION_CCW = 1,
	};

	Vector<Vector2> points;
	bool hole = false;

	// The sign of the shoelace sum (y-up): CCW when positive, CW when negative, NONE when zero or
	// without points.
	Orientation polygon_orientation() const;
	// Reverses the points when the orientation is the opposite one; a zero-area polygon stays.
	void set_orientation(Orientation p_orientation);
};

class PolygonPartition {
public:
	// Appends the convex pieces of every input polygon (each counter-clockwise) to r_parts;
	// repeated consecutive points count once. 1 on success; 0 when a polygon has fewer than
	// three distinct points, is a hole, or has no ear left to cut (a self-intersecting outline).
	// r_parts may then hold pieces of earlier polygons.
	static int convex_partition(const Vector<PartitionPolygon> &p_polys, Vector<PartitionPolygon> &r_parts);

	// Ear-clipping triangulation of one counter-clockwise polygon into index triples (each
	// counter-clockwise). False when no ear can be found.
	static bool triangulate(const Vector<Vector2> &p_points, Vector<int> &r_triangles);
};
