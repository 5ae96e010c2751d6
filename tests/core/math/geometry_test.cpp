#include "core/math/face3.h"
#include "core/math/geometry_2d.h"
#include "core/math/geometry_3d.h"

#include "math_test_utils.h"

TEST(Geometry2D, PolygonSignedArea) {
	const Vector<Vector2> square = { Vector2(0, 0), Vector2(1, 0), Vector2(1, 1), Vector2(0, 1) };
	EXPECT_EQ(Geometry2D::polygon_signed_area(square), 1);
	const Vector<Vector2> reversed = { Vector2(0, 1), Vector2(1, 1), Vector2(1, 0), Vector2(0, 0) };
	EXPECT_EQ(Geometry2D::polygon_signed_area(reversed), -1);
	const Vector<Vector2> triangle = { Vector2(2, 2), Vector2(6, 2), Vector2(2, 5) };
	EXPECT_EQ(Geometry2D::polygon_signed_area(triangle), 6);
	EXPECT_EQ(Geometry2D::polygon_signed_area(Vector<Vector2>()), 0);
}

TEST(Geometry3D, ConvexPointsFromPlanes) {
	const Plane cube[6] = {
		Plane(1, 0, 0, 1), Plane(-1, 0, 0, 1), Plane(0, 1, 0, 1),
		Plane(0, -1, 0, 1), Plane(0, 0, 1, 1), Plane(0, 0, -1, 1)
	};
	const Vector<Vector3> corners = Geometry3D::convex_points_from_planes(cube, 6);
	ASSERT_EQ(corners.size(), 8);
	for (const Vector3 &c : corners) {
		EXPECT_EQ(c.abs(), Vector3(1, 1, 1));
	}
	for (int i = 0; i < 8; i++) {
		for (int j = i + 1; j < 8; j++) {
			EXPECT_NE(corners[i], corners[j]);
		}
	}

	// A square pyramid: the apex comes once per triple of side faces.
	const float h = 0.70710677f;
	const Plane pyramid[5] = {
		Plane(0, -1, 0, 0), Plane(h, h, 0, h), Plane(-h, h, 0, h), Plane(0, h, h, h), Plane(0, h, -h, h)
	};
	const Vector<Vector3> points = Geometry3D::convex_points_from_planes(pyramid, 5);
	ASSERT_EQ(points.size(), 8);
	int apex = 0;
	for (const Vector3 &p : points) {
		if (p.is_equal_approx(Vector3(0, 1, 0))) {
			apex++;
		} else {
			EXPECT_NEAR(p.y, 0, 1e-6);
			EXPECT_V3_NEAR(p.abs(), Vector3(1, 0, 1), 1e-6);
		}
	}
	EXPECT_EQ(apex, 4);
}

TEST(Face3, ClosestPoint) {
	const Face3 f(Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0));
	const struct {
		Vector3 point, expected;
	} cases[] = {
		{ Vector3(0.25f, 0.25f, 5), Vector3(0.25f, 0.25f, 0) },
		{ Vector3(-1, 3, 0), Vector3(0, 1, 0) },
		{ Vector3(-1, -1, 0), Vector3(0, 0, 0) },
		{ Vector3(3, -1, 0), Vector3(1, 0, 0) },
		{ Vector3(0.5f, -2, 1), Vector3(0.5f, 0, 0) },
		{ Vector3(-2, 0.5f, 1), Vector3(0, 0.5f, 0) },
		{ Vector3(1, 1, 0), Vector3(0.5f, 0.5f, 0) },
	};
	for (const auto &c : cases) {
		EXPECT_V3_NEAR(f.closest_point(c.point), c.expected, 1e-6);
	}
	EXPECT_EQ(f.closest_point(Vector3(-1, 3, 0)), Vector3(0, 1, 0));
}
