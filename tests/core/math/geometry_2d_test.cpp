#include "core/math/geometry_2d.h"
#include "core/math/random_pcg.h"

#include "math_test_utils.h"

#include <cmath>

using Polygons = Vector<Vector<Vector2>>;

static Vector<Vector2> square(float p_x, float p_y, float p_size) {
	return { Vector2(p_x, p_y), Vector2(p_x + p_size, p_y), Vector2(p_x + p_size, p_y + p_size), Vector2(p_x, p_y + p_size) };
}

static float total_area(const Polygons &p_polygons) {
	float sum = 0;
	for (const Vector<Vector2> &p : p_polygons) {
		sum += Geometry2D::polygon_signed_area(p);
	}
	return sum;
}

TEST(Geometry2DAtlas, Hello) {
	Vector<Vector2i> positions;
	Vector2i size;
	Geometry2D::make_atlas({ Vector2i(10, 20) }, positions, size);
	ASSERT_EQ(positions.size(), 1);
	EXPECT_EQ(positions[0], Vector2i(0, 0));
	EXPECT_EQ(size, Vector2i(10, 20));
}

TEST(Geometry2DAtlas, Layouts) {
	const struct {
		Vector<Vector2i> rects;
		Vector<Vector2i> positions;
		Vector2i size;
	} cases[] = {
		// Width 4 stacks all three; width 8 puts the pair beside the first. Both have aspect 2:
		// the narrower trial wins the tie.
		{ { Vector2i(4, 4), Vector2i(4, 2), Vector2i(4, 2) }, { Vector2i(0, 0), Vector2i(0, 4), Vector2i(0, 6) }, Vector2i(4, 8) },
		// Sorted by width first; positions come back in input order.
		{ { Vector2i(2, 2), Vector2i(8, 8) }, { Vector2i(0, 8), Vector2i(0, 0) }, Vector2i(8, 10) },
		{ { Vector2i(1, 1), Vector2i(1, 1), Vector2i(1, 1), Vector2i(1, 1) }, { Vector2i(0, 0), Vector2i(1, 0), Vector2i(1, 1), Vector2i(0, 1) }, Vector2i(2, 2) },
	};
	for (const auto &c : cases) {
		Vector<Vector2i> positions;
		Vector2i size;
		Geometry2D::make_atlas(c.rects, positions, size);
		EXPECT_EQ(positions, c.positions);
		EXPECT_EQ(size, c.size);
	}
}

TEST(Geometry2DAtlas, RandomLayoutsDoNotOverlap) {
	RandomPCG rng(7);
	for (int round = 0; round < 30; round++) {
		Vector<Vector2i> rects;
		const int n = 1 + rng.rand() % 40;
		for (int i = 0; i < n; i++) {
			rects.push_back(Vector2i(1 + rng.rand() % 50, 1 + rng.rand() % 50));
		}
		Vector<Vector2i> pos;
		Vector2i size;
		Geometry2D::make_atlas(rects, pos, size);
		ASSERT_EQ(pos.size(), n);
		for (int i = 0; i < n; i++) {
			EXPECT_GE(pos[i].x, 0);
			EXPECT_GE(pos[i].y, 0);
			EXPECT_LE(pos[i].x + rects[i].x, size.x);
			EXPECT_LE(pos[i].y + rects[i].y, size.y);
			for (int j = i + 1; j < n; j++) {
				const bool apart = pos[i].x + rects[i].x <= pos[j].x || pos[j].x + rects[j].x <= pos[i].x || pos[i].y + rects[i].y <= pos[j].y || pos[j].y + rects[j].y <= pos[i].y;
				EXPECT_TRUE(apart) << "round " << round << ": " << i << " and " << j;
			}
		}
	}
}

TEST(Geometry2DAtlas, Errors) {
	const struct {
		Vector<Vector2i> rects;
		const char *error;
	} cases[] = {
		{ {}, "Condition \"p_rects.size() == 0\" is true." },
		{ { Vector2i(1, 1), Vector2i(0, 5) }, "Condition \"p_rects[i].width <= 0\" is true." },
		{ { Vector2i(1, 1), Vector2i(3, -1) }, "Condition \"p_rects[i].height <= 0\" is true." },
		{ { Vector2i(5000, 1) }, "Condition \"widest > ATLAS_MAX_WIDTH\" is true." },
		// Two columns of 2^30 + 2^30 would pass the int32 range at every trial width.
		{ { Vector2i(1, 1 << 30), Vector2i(1, 1 << 30), Vector2i(4096, 1 << 30) }, "Condition \"results.is_empty()\" is true." },
	};
	for (const auto &c : cases) {
		ReportCapture cap;
		Vector<Vector2i> positions = { Vector2i(7, 7) };
		Vector2i size(3, 3);
		Geometry2D::make_atlas(c.rects, positions, size);
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.reports[0].function, "make_atlas");
		EXPECT_EQ(cap.reports[0].file, "core/math/geometry_2d.cpp");
		EXPECT_EQ(cap.reports[0].error, c.error);
		EXPECT_EQ(positions, Vector<Vector2i>({ Vector2i(7, 7) }));
		EXPECT_EQ(size, Vector2i(3, 3));
	}
}

TEST(Geometry2DClipper, Hello) {
	const Polygons merged = Geometry2D::merge_polygons(square(0, 0, 2), square(1, 1, 2));
	ASSERT_EQ(merged.size(), 1);
	EXPECT_EQ(merged[0].size(), 8);
	EXPECT_NEAR(total_area(merged), 7, 1e-4);
}

TEST(Geometry2DClipper, Booleans) {
	const struct {
		Geometry2D::PolyBooleanOperation op;
		Vector<Vector2> a, b;
		int count;
		float area;
	} cases[] = {
		{ Geometry2D::OPERATION_UNION, square(0, 0, 1), square(5, 5, 1), 2, 2 },
		{ Geometry2D::OPERATION_INTERSECTION, square(0, 0, 2), square(1, 1, 2), 1, 1 },
		{ Geometry2D::OPERATION_INTERSECTION, square(0, 0, 1), square(5, 5, 1), 0, 0 },
		{ Geometry2D::OPERATION_XOR, square(0, 0, 2), square(1, 1, 2), 2, 6 },
		// The hole comes as a second polygon of opposite winding.
		{ Geometry2D::OPERATION_DIFFERENCE, square(0, 0, 10), square(4, 4, 2), 2, 96 },
	};
	for (const auto &c : cases) {
		Polygons r;
		switch (c.op) {
			case Geometry2D::OPERATION_UNION:
				r = Geometry2D::merge_polygons(c.a, c.b);
				break;
			case Geometry2D::OPERATION_DIFFERENCE:
				r = Geometry2D::clip_polygons(c.a, c.b);
				break;
			case Geometry2D::OPERATION_INTERSECTION:
				r = Geometry2D::intersect_polygons(c.a, c.b);
				break;
			case Geometry2D::OPERATION_XOR:
				r = Geometry2D::exclude_polygons(c.a, c.b);
				break;
		}
		EXPECT_EQ(r.size(), c.count) << c.op;
		EXPECT_NEAR(Math::abs(total_area(r)), c.area, 1e-3) << c.op;
	}
	const Polygons holed = Geometry2D::clip_polygons(square(0, 0, 10), square(4, 4, 2));
	ASSERT_EQ(holed.size(), 2);
	EXPECT_LT(Geometry2D::polygon_signed_area(holed[0]) * Geometry2D::polygon_signed_area(holed[1]), 0);
}

TEST(Geometry2DClipper, BooleansAgreeWithShapely) {
	// A five-pointed star and a hexagon overlapping it; the areas are shapely's.
	const Vector<Vector2> star = { Vector2(0, 10), Vector2(-2.351f, 3.236f), Vector2(-9.511f, 3.09f), Vector2(-3.804f, -1.236f), Vector2(-5.878f, -8.09f),
		Vector2(0, -4), Vector2(5.878f, -8.09f), Vector2(3.804f, -1.236f), Vector2(9.511f, 3.09f), Vector2(2.351f, 3.236f) };
	const Vector<Vector2> hexagon = { Vector2(10, 1), Vector2(6.5f, 7.062f), Vector2(-0.5f, 7.062f), Vector2(-4, 1), Vector2(-0.5f, -5.062f), Vector2(6.5f, -5.062f) };
	const struct {
		Polygons result;
		double area;
	} cases[] = {
		{ Geometry2D::merge_polygons(star, hexagon), 166.47181532468394 },
		{ Geometry2D::clip_polygons(star, hexagon), 39.16981532468393 },
		{ Geometry2D::intersect_polygons(star, hexagon), 78.38429867531605 },
		{ Geometry2D::exclude_polygons(star, hexagon), 88.08751664936788 },
	};
	for (const auto &c : cases) {
		EXPECT_NEAR(Math::abs(total_area(c.result)), c.area, 1e-3) << c.area;
	}
}

TEST(Geometry2DClipper, Polylines) {
	const Vector<Vector2> line = { Vector2(-5, 1), Vector2(5, 1) };
	const Polygons outside = Geometry2D::clip_polyline_with_polygon(line, square(0, 0, 2));
	ASSERT_EQ(outside.size(), 2);
	const Polygons inside = Geometry2D::intersect_polyline_with_polygon(line, square(0, 0, 2));
	ASSERT_EQ(inside.size(), 1);
	ASSERT_EQ(inside[0].size(), 2);
	EXPECT_EQ(inside[0][0].distance_to(inside[0][1]), 2);
	float outside_length = 0;
	for (const Vector<Vector2> &piece : outside) {
		ASSERT_EQ(piece.size(), 2);
		outside_length += piece[0].distance_to(piece[1]);
	}
	EXPECT_NEAR(outside_length, 8, 1e-4);
}

TEST(Geometry2DClipper, FixedPoint) {
	// Truncation toward zero on the way in, at 0.00001 steps.
	const Vector<Vector2> tri = { Vector2(0.123456f, -0.123456f), Vector2(10, 0), Vector2(0, 10) };
	const Polygons r = Geometry2D::merge_polygons(tri, Vector<Vector2>());
	ASSERT_EQ(r.size(), 1);
	bool found = false;
	for (const Vector2 &p : r[0]) {
		if (p.x < 1 && p.y < 1) {
			EXPECT_EQ(p, Vector2(12345.0f / 100000.0f, -12345.0f / 100000.0f));
			found = true;
		}
	}
	EXPECT_TRUE(found);
}

TEST(Geometry2DClipper, Offsets) {
	const struct {
		Geometry2D::PolyJoinType join;
		float area_min, area_max;
	} joins[] = {
		// A 10×10 square grown by 10: 30×30 with the corners cut, kept sharp or rounded.
		{ Geometry2D::JOIN_SQUARE, 780, 899 },
		{ Geometry2D::JOIN_MITER, 899.9f, 900.1f },
		{ Geometry2D::JOIN_ROUND, 100 + 400 + (float)Math_PI * 9.75f * 9.75f, 100 + 400 + (float)Math_PI * 100 + 0.01f },
	};
	for (const auto &j : joins) {
		const Polygons r = Geometry2D::offset_polygon(square(0, 0, 10), 10, j.join);
		ASSERT_EQ(r.size(), 1);
		EXPECT_GE(total_area(r), j.area_min) << j.join;
		EXPECT_LE(total_area(r), j.area_max) << j.join;
	}
	EXPECT_TRUE(Geometry2D::offset_polygon(square(0, 0, 10), -6, Geometry2D::JOIN_SQUARE).is_empty());
	// An unknown join behaves as square.
	EXPECT_EQ(Geometry2D::offset_polygon(square(0, 0, 10), 3, (Geometry2D::PolyJoinType)9), Geometry2D::offset_polygon(square(0, 0, 10), 3, Geometry2D::JOIN_SQUARE));

	// A stadium 10 wide around a segment of length 10.
	const Polygons stadium = Geometry2D::offset_polyline({ Vector2(0, 0), Vector2(10, 0) }, 5, Geometry2D::JOIN_ROUND, Geometry2D::END_ROUND);
	ASSERT_EQ(stadium.size(), 1);
	// Arcs are flattened to chords straying at most 0.25 from the circle.
	EXPECT_GT(total_area(stadium), 100 + (float)Math_PI * (4.75f * 4.75f));
	EXPECT_LT(total_area(stadium), 100 + (float)Math_PI * 25);
	// A huge round offset stays a bounded number of points.
	const Polygons huge = Geometry2D::offset_polygon(square(0, 0, 10), 1e12f, Geometry2D::JOIN_ROUND);
	ASSERT_EQ(huge.size(), 1);
	EXPECT_LT(huge[0].size(), 40000);
	EXPECT_GT(huge[0].size(), 1000);

	const Polygons butt = Geometry2D::offset_polyline({ Vector2(0, 0), Vector2(10, 0) }, 5, Geometry2D::JOIN_SQUARE, Geometry2D::END_BUTT);
	ASSERT_EQ(butt.size(), 1);
	EXPECT_NEAR(total_area(butt), 100, 1e-3);
}

TEST(Geometry2DClipper, Errors) {
	ReportCapture cap;
	EXPECT_TRUE(Geometry2D::offset_polyline({ Vector2(0, 0), Vector2(10, 0) }, 5, Geometry2D::JOIN_ROUND, Geometry2D::END_POLYGON).is_empty());
	expect_one_report(cap, "offset_polyline", "core/math/geometry_2d.cpp", "Condition \"p_end_type == END_POLYGON\" is true. Returning: Vector<Vector<Point2>>()", "Attempt to offset a polyline like a polygon (use offset_polygon instead).");

	// Coordinates Clipper cannot hold are refused before it sees them.
	const Vector<Vector2> bad[] = {
		{ Vector2(0, 0), Vector2(1e14f, 0), Vector2(0, 1) },
		{ Vector2(0, 0), Vector2(NAN, 0), Vector2(0, 1) },
		{ Vector2(0, 0), Vector2(INFINITY, 0), Vector2(0, 1) },
	};
	for (const Vector<Vector2> &b : bad) {
		cap.clear();
		EXPECT_TRUE(Geometry2D::merge_polygons(square(0, 0, 1), b).is_empty());
		EXPECT_TRUE(Geometry2D::offset_polygon(b, 1, Geometry2D::JOIN_SQUARE).is_empty());
		ASSERT_EQ(cap.count(), 2u);
		EXPECT_EQ(cap.reports[0].function, "boolean_paths");
		EXPECT_EQ(cap.reports[0].message, "Polygon coordinates must be finite and within ±1.1e13.");
		EXPECT_EQ(cap.reports[1].function, "offset_path");
	}
	cap.clear();
	EXPECT_TRUE(Geometry2D::offset_polygon(square(0, 0, 1), INFINITY, Geometry2D::JOIN_ROUND).is_empty());
	// Clipper would throw on the grown outline of this one; it is refused instead.
	EXPECT_TRUE(Geometry2D::offset_polygon(square(1e13f, 1e13f, 1), 2e13f, Geometry2D::JOIN_MITER).is_empty());
	EXPECT_EQ(cap.count(), 2u);
	// Within the limits, the largest offsets run.
	EXPECT_EQ(Geometry2D::offset_polygon(square(0, 0, 1.1e13f), 1.1e13f, Geometry2D::JOIN_MITER).size(), 1);
	EXPECT_EQ(cap.count(), 2u);
}

// Every piece is convex and counter-clockwise, made of the polygon's points, and the pieces'
// areas add up to the polygon's.
static void expect_decomposition(const Vector<Vector2> &p_polygon, const Polygons &p_pieces) {
	ASSERT_FALSE(p_pieces.is_empty());
	const float area = Math::abs(Geometry2D::polygon_signed_area(p_polygon));
	EXPECT_NEAR(total_area(p_pieces), area, area * 1e-4f);
	for (const Vector<Vector2> &piece : p_pieces) {
		const int n = piece.size();
		ASSERT_GE(n, 3);
		for (int i = 0; i < n; i++) {
			const Vector2 a = piece[i], b = piece[(i + 1) % n], c = piece[(i + 2) % n];
			EXPECT_GE((b - a).cross(c - b), 0);
			EXPECT_NE(p_polygon.find(a), -1);
		}
	}
}

TEST(Geometry2DDecompose, Shapes) {
	// A convex polygon comes back whole, turned counter-clockwise.
	const Vector<Vector2> cw = { Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0) };
	const Polygons one = Geometry2D::decompose_polygon_in_convex(cw);
	ASSERT_EQ(one.size(), 1);
	EXPECT_EQ(one[0], Vector<Vector2>({ Vector2(1, 0), Vector2(1, 1), Vector2(0, 1), Vector2(0, 0) }));

	const Vector<Vector2> l_shape = { Vector2(0, 0), Vector2(2, 0), Vector2(2, 1), Vector2(1, 1), Vector2(1, 2), Vector2(0, 2) };
	const Polygons l_pieces = Geometry2D::decompose_polygon_in_convex(l_shape);
	EXPECT_EQ(l_pieces.size(), 2);
	expect_decomposition(l_shape, l_pieces);

	// A repeated point, even at the reflex corner or closing the outline, changes nothing.
	for (int at : { 1, 3, 6 }) {
		Vector<Vector2> repeated = l_shape;
		repeated.insert(at, l_shape[at % l_shape.size()]);
		const Polygons pieces = Geometry2D::decompose_polygon_in_convex(repeated);
		EXPECT_EQ(pieces.size(), 2) << at;
		expect_decomposition(l_shape, pieces);
	}

	Vector<Vector2> star;
	for (int i = 0; i < 10; i++) {
		const float r = (i % 2) ? 1 : 3;
		star.push_back(Vector2(r * std::cos(i * (float)Math_TAU / 10), r * std::sin(i * (float)Math_TAU / 10)));
	}
	expect_decomposition(star, Geometry2D::decompose_polygon_in_convex(star));
}

TEST(Geometry2DDecompose, RandomStarShapes) {
	// Points at random radii around the centre, in angle order: simple, mostly non-convex.
	RandomPCG rng(11);
	for (int round = 0; round < 100; round++) {
		const int n = 3 + rng.rand() % 30;
		Vector<Vector2> poly;
		for (int i = 0; i < n; i++) {
			const float angle = (i + 0.8f * (float)rng.randd()) * (float)Math_TAU / n;
			const float r = 1 + 9 * (float)rng.randd();
			poly.push_back(Vector2(r * std::cos(angle), r * std::sin(angle)));
		}
		if (round % 2) {
			Vector<Vector2> reversed;
			for (int i = n - 1; i >= 0; i--) {
				reversed.push_back(poly[i]);
			}
			poly = reversed;
		}
		SCOPED_TRACE(round);
		expect_decomposition(poly, Geometry2D::decompose_polygon_in_convex(poly));
	}
}

TEST(Geometry2DDecompose, Errors) {
	const Vector<Vector2> bad[] = {
		{ Vector2(0, 0), Vector2(1, 0) },
		{ Vector2(0, 0), Vector2(1, 0), Vector2(1, 0), Vector2(0, 0) },
		// An outline crossing itself where every corner's triangle holds another point.
		{ Vector2(1, 4), Vector2(3, 3), Vector2(0, 0), Vector2(4, 2), Vector2(1, 3) },
	};
	for (const Vector<Vector2> &b : bad) {
		ReportCapture cap;
		EXPECT_TRUE(Geometry2D::decompose_polygon_in_convex(b).is_empty());
		expect_one_report(cap, "decompose_polygon_in_convex", "core/math/geometry_2d.cpp", "Convex decomposing failed!", "");
	}
}
