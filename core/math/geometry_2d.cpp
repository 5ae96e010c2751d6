#include "core/math/geometry_2d.h"

#include "core/math/polygon_partition.h"
#include "core/math/segment_closest.h"
#include "core/templates/local_vector.h"
#include "core/templates/sort_array.h"

#include <polyclipping/clipper.hpp>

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

// Polygon booleans and offsets.

static constexpr float SCALE_FACTOR = 100000.0f;
// Clipper throws on coordinates beyond 2^62, also inside an offset, where it re-reads its own
// output. A miter reaches at most twice the offset out, so coordinates and offsets within 2^60
// keep every point below 3 * 2^60.
static constexpr float CLIPPER_COORD_LIMIT = 1152921504606846976.0f; // 2^60

// False when a scaled coordinate is not finite or beyond the limit; the truncating conversion
// is then always defined.
static bool _to_clipper_path(const Vector<Vector2> &p_path, ClipperLib::Path &r_path) {
	r_path.resize(p_path.size());
	for (int i = 0; i < p_path.size(); i++) {
		const float x = p_path[i].x * SCALE_FACTOR;
		const float y = p_path[i].y * SCALE_FACTOR;
		if (!(Math::abs(x) <= CLIPPER_COORD_LIMIT) || !(Math::abs(y) <= CLIPPER_COORD_LIMIT)) {
			return false;
		}
		r_path[i] = ClipperLib::IntPoint((ClipperLib::cInt)x, (ClipperLib::cInt)y);
	}
	return true;
}

static Vector<Vector<Vector2>> _from_clipper_paths(const ClipperLib::Paths &p_paths) {
	Vector<Vector<Vector2>> polypaths;
	for (const ClipperLib::Path &path : p_paths) {
		Vector<Vector2> polypath;
		polypath.resize((int)path.size());
		Vector2 *w = polypath.ptrw();
		for (size_t i = 0; i < path.size(); i++) {
			w[i] = Vector2((float)path[i].X / SCALE_FACTOR, (float)path[i].Y / SCALE_FACTOR);
		}
		polypaths.push_back(polypath);
	}
	return polypaths;
}

Vector<Vector<Vector2>> Geometry2D::boolean_paths(PolyBooleanOperation p_op, const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b, bool p_is_a_open) {
	ClipperLib::ClipType type;
	switch (p_op) {
		case OPERATION_DIFFERENCE:
			type = ClipperLib::ctDifference;
			break;
		case OPERATION_INTERSECTION:
			type = ClipperLib::ctIntersection;
			break;
		case OPERATION_XOR:
			type = ClipperLib::ctXor;
			break;
		default:
			type = ClipperLib::ctUnion;
			break;
	}

	ClipperLib::Path path_a, path_b;
	ERR_FAIL_COND_V_MSG(!_to_clipper_path(p_polygon_a, path_a) || !_to_clipper_path(p_polygon_b, path_b), Vector<Vector<Vector2>>(), "Polygon coordinates must be finite and within ±1.1e13.");

	ClipperLib::Clipper clp;
	clp.AddPath(path_a, ClipperLib::ptSubject, !p_is_a_open);
	clp.AddPath(path_b, ClipperLib::ptClip, true);

	ClipperLib::Paths paths;
	if (p_is_a_open) {
		ClipperLib::PolyTree tree;
		clp.Execute(type, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
		ClipperLib::OpenPathsFromPolyTree(tree, paths);
	} else {
		clp.Execute(type, paths, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
	}
	return _from_clipper_paths(paths);
}

Vector<Vector<Vector2>> Geometry2D::offset_polyline(const Vector<Vector2> &p_polyline, real_t p_delta, PolyJoinType p_join_type, PolyEndType p_end_type) {
	ERR_FAIL_COND_V_MSG(p_end_type == END_POLYGON, Vector<Vector<Point2>>(), "Attempt to offset a polyline like a polygon (use offset_polygon instead).");
	return offset_path(p_polyline, p_delta, p_join_type, p_end_type);
}

Vector<Vector<Vector2>> Geometry2D::offset_path(const Vector<Vector2> &p_polypath, real_t p_delta, PolyJoinType p_join_type, PolyEndType p_end_type) {
	ClipperLib::JoinType join;
	switch (p_join_type) {
		case JOIN_ROUND:
			join = ClipperLib::jtRound;
			break;
		case JOIN_MITER:
			join = ClipperLib::jtMiter;
			break;
		default:
			join = ClipperLib::jtSquare;
			break;
	}
	ClipperLib::EndType end;
	switch (p_end_type) {
		case END_JOINED:
			end = ClipperLib::etClosedLine;
			break;
		case END_BUTT:
			end = ClipperLib::etOpenButt;
			break;
		case END_SQUARE:
			end = ClipperLib::etOpenSquare;
			break;
		case END_ROUND:
			end = ClipperLib::etOpenRound;
			break;
		default:
			end = ClipperLib::etClosedPolygon;
			break;
	}

	const float delta = p_delta * SCALE_FACTOR;
	ClipperLib::Path path;
	ERR_FAIL_COND_V_MSG(!_to_clipper_path(p_polypath, path) || !(Math::abs(delta) <= CLIPPER_COORD_LIMIT), Vector<Vector<Vector2>>(), "Polygon coordinates and offset must be finite and within ±1.1e13.");

	// Arc tolerance 25000 is 0.25 engine units at the scale factor. A round join takes about
	// pi * sqrt(delta / (2 * tolerance)) points per full turn, so for offsets beyond 67 million
	// units the tolerance grows with the offset and a turn stays below 40000 points.
	const double arc_tolerance = MAX(25000.0, Math::abs((double)delta) / (double)(1 << 28));
	ClipperLib::ClipperOffset co(2.0, arc_tolerance);
	co.AddPath(path, join, end);
	ClipperLib::Paths paths;
	co.Execute(paths, (double)delta);
	return _from_clipper_paths(paths);
}

// Convex decomposition.

Vector<Vector<Vector2>> Geometry2D::decompose_polygon_in_convex(Vector<Vector2> p_polygon) {
	Vector<PartitionPolygon> in_polys;
	PartitionPolygon inp;
	inp.points = p_polygon;
	inp.set_orientation(PartitionPolygon::ORIENTATION_CCW);
	in_polys.push_back(inp);

	Vector<PartitionPolygon> out_polys;
	if (PolygonPartition::convex_partition(in_polys, out_polys) == 0) {
		ERR_PRINT("Convex decomposing failed!");
		return Vector<Vector<Vector2>>();
	}

	Vector<Vector<Vector2>> decomp;
	for (const PartitionPolygon &poly : out_polys) {
		decomp.push_back(poly.points);
	}
	return decomp;
}

// Atlas packing.

namespace {

struct PackItem {
	Vector2i size;
	Vector2i position;
	int index = 0;
};

struct PackTrial {
	Vector<PackItem> rects;
	int extent_w = 0;
	int extent_h = 0;
};

struct WiderThan {
	_FORCE_INLINE_ bool operator()(const PackItem &p_a, const PackItem &p_b) const { return p_a.size.x > p_b.size.x; }
};

// The input sizes read with width and height names, so the checks read as the reports show them.
struct AtlasSize {
	int32_t width;
	int32_t height;
};
struct AtlasSizes {
	const Vector<Vector2i> &sizes;
	int size() const { return sizes.size(); }
	AtlasSize operator[](int p_index) const { return { sizes[p_index].x, sizes[p_index].y }; }
};

// Largest trial width: 2^12.
constexpr int ATLAS_MAX_WIDTH = 4096;

// Places the sorted records in columns of width p_width. False when a column would grow past
// the int32 range, so that trial has no layout.
bool _pack_trial(Vector<PackItem> &p_items, int p_width, PackTrial &r_trial) {
	Vector<int64_t> column_top;
	column_top.resize(p_width);
	int64_t *tops = column_top.ptrw();
	memset(tops, 0, sizeof(int64_t) * p_width);

	PackItem *items = p_items.ptrw();
	int x = 0;
	int64_t row_limit = 0;
	int64_t extent_w = 0;
	int64_t extent_h = 0;
	for (int i = 0; i < p_items.size(); i++) {
		PackItem &item = items[i];
		const int w = item.size.x;
		if (x + w > p_width) {
			x = 0;
		}
		int64_t y = 0;
		for (int c = x; c < x + w; c++) {
			y = MAX(y, tops[c]);
		}
		const int64_t bottom = y + item.size.y;
		if (bottom > INT32_MAX) {
			return false;
		}
		item.position = Vector2i(x, (int32_t)y);
		if (x == 0) {
			row_limit = bottom;
		}
		for (int c = x; c < x + w; c++) {
			tops[c] = bottom;
		}
		extent_h = MAX(extent_h, bottom);
		extent_w = MAX(extent_w, (int64_t)x + w);
		if (x == 0 || bottom > row_limit) {
			x += w;
		}
	}
	r_trial.rects = p_items;
	r_trial.extent_w = (int)extent_w;
	r_trial.extent_h = (int)extent_h;
	return true;
}

} // namespace

void Geometry2D::make_atlas(const Vector<Vector2i> &p_rect_sizes, Vector<Vector2i> &r_result, Vector2i &r_size) {
	const AtlasSizes p_rects{ p_rect_sizes };
	ERR_FAIL_COND(p_rects.size() == 0);
	for (int i = 0; i < p_rects.size(); i++) {
		ERR_FAIL_COND(p_rects[i].width <= 0);
		ERR_FAIL_COND(p_rects[i].height <= 0);
	}

	Vector<PackItem> items;
	items.resize(p_rects.size());
	PackItem *w = items.ptrw();
	for (int i = 0; i < p_rects.size(); i++) {
		w[i].size = p_rect_sizes[i];
		w[i].index = i;
	}
	SortArray<PackItem, WiderThan> sorter;
	sorter.sort(w, items.size());

	const int widest = items[0].size.x;
	ERR_FAIL_COND_MSG(widest > ATLAS_MAX_WIDTH, "Atlas rectangles must be at most 4096 wide.");

	Vector<PackTrial> results;
	for (int width = 1; width <= ATLAS_MAX_WIDTH; width <<= 1) {
		if (width < widest) {
			continue;
		}
		PackTrial trial;
		if (_pack_trial(items, width, trial)) {
			results.push_back(trial);
		}
	}
	ERR_FAIL_COND_MSG(results.is_empty(), "Atlas rectangles stack beyond the 32-bit range.");

	int best = -1;
	float best_aspect = 1e20f;
	for (int i = 0; i < results.size(); i++) {
		const float h = (float)next_power_of_2((uint32_t)results[i].extent_h);
		const float w = (float)next_power_of_2((uint32_t)results[i].extent_w);
		const float aspect = h > w ? h / w : w / h;
		if (aspect < best_aspect) {
			best = i;
			best_aspect = aspect;
		}
	}

	r_result.resize(p_rects.size());
	Vector2i *out = r_result.ptrw();
	for (const PackItem &item : results[best].rects) {
		out[item.index] = item.position;
	}
	r_size = Vector2i(results[best].extent_w, results[best].extent_h);
}

bool Geometry2D::is_point_in_circle(const Vector2 &p_point, const Vector2 &p_circle_pos, real_t p_circle_radius) {
	return (p_point - p_circle_pos).length_squared() <= p_circle_radius * p_circle_radius;
}

bool Geometry2D::segment_intersects_segment(const Vector2 &p_from_a, const Vector2 &p_to_a, const Vector2 &p_from_b, const Vector2 &p_to_b, Vector2 *r_result) {
	// Segment b in the frame of segment a: x along a (0 at from_a, 1 at to_a), y across it.
	const Vector2 u = p_to_a - p_from_a;
	const real_t l = u.dot(u);
	if (l <= 0) {
		return false;
	}
	const Vector2 n = u / l;
	const Vector2 c = p_from_b - p_from_a;
	const Vector2 d = p_to_b - p_from_a;
	const real_t cx = c.dot(n);
	const real_t cy = c.y * n.x - c.x * n.y;
	const real_t dx = d.dot(n);
	const real_t dy = d.y * n.x - d.x * n.y;
	if ((cy < -(real_t)CMP_EPSILON && dy < -(real_t)CMP_EPSILON) || (cy > (real_t)CMP_EPSILON && dy > (real_t)CMP_EPSILON)) {
		return false;
	}
	if (Math::is_equal_approx(cy, dy)) {
		return false;
	}
	const real_t t = dx + (cx - dx) * dy / (dy - cy);
	if (t < 0 || t > 1) {
		return false;
	}
	if (r_result) {
		*r_result = p_from_a + u * t;
	}
	return true;
}

bool Geometry2D::line_intersects_line(const Vector2 &p_from_a, const Vector2 &p_dir_a, const Vector2 &p_from_b, const Vector2 &p_dir_b, Vector2 &r_result) {
	const real_t denom = p_dir_a.cross(p_dir_b);
	if (Math::abs(denom) < (real_t)CMP_EPSILON) {
		return false;
	}
	const real_t t = (p_dir_b.x * (p_from_a.y - p_from_b.y) - p_dir_b.y * (p_from_a.x - p_from_b.x)) / denom;
	r_result = p_from_a + p_dir_a * t;
	return true;
}

real_t Geometry2D::get_closest_points_between_segments(const Vector2 &p_p1, const Vector2 &p_q1, const Vector2 &p_p2, const Vector2 &p_q2, Vector2 &r_c1, Vector2 &r_c2) {
	const Vector2 d1 = p_q1 - p_p1;
	const Vector2 d2 = p_q2 - p_p2;
	real_t s = 0;
	real_t t = 0;
	closest_segment_parameters(p_p1, d1, p_p2, d2, s, t);
	r_c1 = p_p1 + d1 * s;
	r_c2 = p_p2 + d2 * t;
	return Math::sqrt((r_c1 - r_c2).dot(r_c1 - r_c2));
}

Vector2 Geometry2D::get_closest_point_to_segment(const Vector2 &p_point, const Vector2 &p_s1, const Vector2 &p_s2) {
	return closest_point_to_segment(p_point, p_s1, p_s2, true);
}

Vector2 Geometry2D::get_closest_point_to_segment_uncapped(const Vector2 &p_point, const Vector2 &p_s1, const Vector2 &p_s2) {
	return closest_point_to_segment(p_point, p_s1, p_s2, false);
}

bool Geometry2D::is_point_in_triangle(const Vector2 &p_point, const Vector2 &p_a, const Vector2 &p_b, const Vector2 &p_c) {
	const Vector2 an = p_a - p_point;
	const Vector2 bn = p_b - p_point;
	const Vector2 cn = p_c - p_point;
	const bool orientation = an.cross(bn) > 0;
	if ((bn.cross(cn) > 0) != orientation) {
		return false;
	}
	return (cn.cross(an) > 0) == orientation;
}

bool Geometry2D::is_polygon_clockwise(const Vector<Vector2> &p_polygon) {
	const int c = p_polygon.size();
	if (c < 3) {
		return false;
	}
	const Vector2 *p = p_polygon.ptr();
	real_t sum = 0;
	for (int i = 0; i < c; i++) {
		const Vector2 &v1 = p[i];
		const Vector2 &v2 = p[(i + 1) % c];
		sum += (v2.x - v1.x) * (v2.y + v1.y);
	}
	return sum > 0.0f;
}

bool Geometry2D::is_point_in_polygon(const Vector2 &p_point, const Vector<Vector2> &p_polygon) {
	const int c = p_polygon.size();
	if (c < 3) {
		return false;
	}
	const Vector2 *p = p_polygon.ptr();
	Vector2 further_away(-1e20f, -1e20f);
	Vector2 further_away_opposite(1e20f, 1e20f);
	for (int i = 0; i < c; i++) {
		further_away.x = MAX(p[i].x, further_away.x);
		further_away.y = MAX(p[i].y, further_away.y);
		further_away_opposite.x = MIN(p[i].x, further_away_opposite.x);
		further_away_opposite.y = MIN(p[i].y, further_away_opposite.y);
	}
	// An odd offset beyond the box makes the test ray unlikely to pass through a vertex.
	further_away += (further_away - further_away_opposite) * Vector2(1.221313f, 1.512312f) + Vector2(1, 1);

	int intersections = 0;
	for (int i = 0; i < c; i++) {
		const Vector2 &v1 = p[i];
		const Vector2 &v2 = p[(i + 1) % c];
		Vector2 res;
		if (segment_intersects_segment(v1, v2, p_point, further_away, &res)) {
			intersections++;
			if (res.is_equal_approx(p_point)) {
				return true;
			}
		}
	}
	return (intersections & 1) != 0;
}

Vector<int> Geometry2D::triangulate_polygon(const Vector<Vector2> &p_polygon) {
	const int n = p_polygon.size();
	if (n < 3) {
		return Vector<int>();
	}
	// The ear clipper wants counter-clockwise (y-up) input: a clockwise outline is cut reversed and
	// its indices mapped back.
	const bool reversed = polygon_signed_area(p_polygon) < 0;
	Vector<Vector2> points = p_polygon;
	if (reversed) {
		Vector2 *w = points.ptrw();
		for (int i = 0; i < n / 2; i++) {
			SWAP(w[i], w[n - 1 - i]);
		}
	}
	Vector<int> triangles;
	if (!PolygonPartition::triangulate(points, triangles)) {
		return Vector<int>();
	}
	if (reversed) {
		int *w = triangles.ptrw();
		for (int i = 0; i < triangles.size(); i++) {
			w[i] = n - 1 - w[i];
		}
	}
	return triangles;
}

namespace {

struct DelaunayTriangle {
	int points[3];
	bool bad = false;
};

bool delaunay_circum_circle_contains(const Vector<Vector2> &p_vertices, const DelaunayTriangle &p_triangle, int p_vertex) {
	const Vector2 p1 = p_vertices[p_triangle.points[0]];
	const Vector2 p2 = p_vertices[p_triangle.points[1]];
	const Vector2 p3 = p_vertices[p_triangle.points[2]];
	const real_t ab = p1.x * p1.x + p1.y * p1.y;
	const real_t cd = p2.x * p2.x + p2.y * p2.y;
	const real_t ef = p3.x * p3.x + p3.y * p3.y;
	// Corners on one line divide by zero: 0/0 gives a NaN centre, which holds no point, while an
	// infinite centre takes part in the comparison as it is.
	Vector2 circum;
	circum.x = ((ab * (p3.y - p2.y) + cd * (p1.y - p3.y)) + ef * (p2.y - p1.y)) / ((p1.x * (p3.y - p2.y) + p2.x * (p1.y - p3.y)) + p3.x * (p2.y - p1.y));
	circum.y = ((ab * (p3.x - p2.x) + cd * (p1.x - p3.x)) + ef * (p2.x - p1.x)) / ((p1.y * (p3.x - p2.x) + p2.y * (p1.x - p3.x)) + p3.y * (p2.x - p1.x));
	circum *= 0.5f;
	const real_t radius_sq = (p1 - circum).length_squared();
	const real_t dist_sq = (p_vertices[p_vertex] - circum).length_squared();
	return dist_sq <= radius_sq;
}

bool delaunay_edge_compare(const Vector<Vector2> &p_vertices, int p_a0, int p_a1, int p_b0, int p_b1) {
	const Vector2 &a0 = p_vertices[p_a0];
	const Vector2 &a1 = p_vertices[p_a1];
	const Vector2 &b0 = p_vertices[p_b0];
	const Vector2 &b1 = p_vertices[p_b1];
	return (a0.is_equal_approx(b0) && a1.is_equal_approx(b1)) || (a0.is_equal_approx(b1) && a1.is_equal_approx(b0));
}

} // namespace

Vector<int> Geometry2D::triangulate_delaunay(const Vector<Vector2> &p_points) {
	// Bowyer-Watson: start from one triangle enclosing every point, insert the points one by one,
	// re-triangulating the hole left by the triangles whose circumcircle holds the new point.
	const int n = p_points.size();
	if (n < 3) {
		return Vector<int>();
	}
	Vector2 min = p_points[0];
	Vector2 max = min;
	for (int i = 1; i < n; i++) {
		min.x = MIN(min.x, p_points[i].x);
		min.y = MIN(min.y, p_points[i].y);
		max.x = MAX(max.x, p_points[i].x);
		max.y = MAX(max.y, p_points[i].y);
	}
	const real_t delta_max = MAX(max.x - min.x, max.y - min.y);
	const Vector2 center = (min + max) * 0.5f;

	Vector<Vector2> vertices = p_points;
	vertices.push_back(Vector2(center.x - 20 * delta_max, center.y - delta_max));
	vertices.push_back(Vector2(center.x, center.y + 20 * delta_max));
	vertices.push_back(Vector2(center.x + 20 * delta_max, center.y - delta_max));

	LocalVector<DelaunayTriangle> triangles;
	triangles.push_back(DelaunayTriangle{ { n, n + 1, n + 2 } });

	for (int i = 0; i < n; i++) {
		LocalVector<int> polygon;
		for (DelaunayTriangle &t : triangles) {
			if (delaunay_circum_circle_contains(vertices, t, i)) {
				t.bad = true;
				for (int e = 0; e < 3; e++) {
					polygon.push_back(t.points[e]);
					polygon.push_back(t.points[(e + 1) % 3]);
				}
			}
		}
		for (uint32_t j = 0; j < triangles.size();) {
			if (triangles[j].bad) {
				triangles[j] = triangles[triangles.size() - 1];
				triangles.resize(triangles.size() - 1);
			} else {
				j++;
			}
		}

		// Edges shared by two removed triangles are inside the hole; the rest bound it.
		const uint32_t edge_count = polygon.size() / 2;
		LocalVector<bool> shared;
		shared.resize(edge_count);
		for (uint32_t j = 0; j < edge_count; j++) {
			shared[j] = false;
		}
		for (uint32_t j = 0; j < edge_count; j++) {
			for (uint32_t k = j + 1; k < edge_count; k++) {
				if (delaunay_edge_compare(vertices, polygon[j * 2], polygon[j * 2 + 1], polygon[k * 2], polygon[k * 2 + 1])) {
					shared[j] = true;
					shared[k] = true;
				}
			}
		}
		for (uint32_t j = 0; j < edge_count; j++) {
			if (!shared[j]) {
				triangles.push_back(DelaunayTriangle{ { polygon[j * 2], polygon[j * 2 + 1], i } });
			}
		}
	}

	Vector<int> result;
	for (const DelaunayTriangle &t : triangles) {
		if (t.points[0] < n && t.points[1] < n && t.points[2] < n) {
			result.push_back(t.points[0]);
			result.push_back(t.points[1]);
			result.push_back(t.points[2]);
		}
	}
	return result;
}

namespace {

struct XThenY {
	bool operator()(const Vector2 &p_a, const Vector2 &p_b) const {
		return p_a.x == p_b.x ? p_a.y < p_b.y : p_a.x < p_b.x;
	}
};

} // namespace

Vector<Vector2> Geometry2D::convex_hull(const Vector<Vector2> &p_points) {
	// Andrew's monotone chain over the points sorted by x, then y.
	Vector<Vector2> points = p_points;
	const int n = points.size();
	if (n < 3) {
		return points;
	}
	points.sort_custom<XThenY>();
	const Vector2 *p = points.ptr();
	Vector<Vector2> hull;
	hull.resize(2 * n);
	Vector2 *h = hull.ptrw();
	int k = 0;
	auto turn = [](const Vector2 &o, const Vector2 &a, const Vector2 &b) { return (a - o).cross(b - o); };
	for (int i = 0; i < n; i++) {
		while (k >= 2 && turn(h[k - 2], h[k - 1], p[i]) <= 0) {
			k--;
		}
		h[k++] = p[i];
	}
	for (int i = n - 2, lower = k + 1; i >= 0; i--) {
		while (k >= lower && turn(h[k - 2], h[k - 1], p[i]) <= 0) {
			k--;
		}
		h[k++] = p[i];
	}
	hull.resize(k);
	return hull;
}
