#include "core/math/geometry_2d.h"

#include "core/math/polygon_partition.h"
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
