#include "core/math/plane.h"

#include "math_test_utils.h"

TEST(Plane, Hello) {
	const Plane p(Vector3(0, 2, 0), 4);
	EXPECT_EQ(p.normalized(), Plane(0, 1, 0, 2));
	EXPECT_TRUE(p.normalized().is_point_over(Vector3(0, 3, 0)));
	EXPECT_EQ(p.normalized().distance_to(Vector3(7, 3, 1)), 1);
}

TEST(Plane, NormalizeZero) {
	EXPECT_EQ(Plane(0, 0, 0, 5).normalized(), Plane(0, 0, 0, 0));
}

TEST(Plane, IntersectThree) {
	Vector3 r(9, 9, 9);
	EXPECT_TRUE(Plane(1, 0, 0, 1).intersect_3(Plane(0, 1, 0, 2), Plane(0, 0, 1, 3), r));
	EXPECT_V3_NEAR(r, Vector3(1, 2, 3), 1e-6);
	r = Vector3(9, 9, 9);
	EXPECT_FALSE(Plane(1, 0, 0, 1).intersect_3(Plane(1, 0, 0, 2), Plane(1, 0, 0, 3), r));
	EXPECT_EQ(r, Vector3(9, 9, 9));
}

TEST(Plane, IntersectsSegment) {
	const Plane floor(0, 1, 0, 0);
	const struct {
		Vector3 begin, end;
		bool hit;
		Vector3 point;
	} cases[] = {
		{ Vector3(0, 1, 0), Vector3(0, -1, 0), true, Vector3(0, 0, 0) },
		{ Vector3(1, -2, 0), Vector3(1, 2, 4), true, Vector3(1, 0, 2) },
		// Ending exactly on the plane still counts.
		{ Vector3(0, 1, 0), Vector3(0, 0, 0), true, Vector3(0, 0, 0) },
		{ Vector3(0, 2, 0), Vector3(0, 1, 0), false, Vector3() },
		// Parallel to the plane.
		{ Vector3(0, 1, 0), Vector3(5, 1, 0), false, Vector3() },
		{ Vector3(0, 0, 0), Vector3(5, 0, 0), false, Vector3() },
	};
	for (const auto &c : cases) {
		Vector3 r;
		ASSERT_EQ(floor.intersects_segment(c.begin, c.end, r), c.hit) << c.begin.y << " to " << c.end.y;
		if (c.hit) {
			EXPECT_V3_NEAR(r, c.point, 1e-6);
		}
	}
}

TEST(Plane, PointQueries) {
	const Plane p(0, 1, 0, 2);
	EXPECT_EQ(p.center(), Vector3(0, 2, 0));
	EXPECT_EQ(p.project(Vector3(5, 7, 1)), Vector3(5, 2, 1));
	EXPECT_TRUE(p.has_point(Vector3(5, 2.000005f, 1)));
	EXPECT_FALSE(p.has_point(Vector3(5, 2.1f, 1)));
	EXPECT_TRUE(p.has_point(Vector3(5, 2.1f, 1), 0.2f));
}

TEST(Plane, IntersectsRay) {
	const Plane p(0, 1, 0, 2);
	Vector3 r(9, 9, 9);
	EXPECT_TRUE(p.intersects_ray(Vector3(0, 5, 0), Vector3(0, -1, 0), r));
	EXPECT_EQ(r, Vector3(0, 2, 0));
	r = Vector3(9, 9, 9);
	// Pointing away, or running parallel: no point, and the result is left alone.
	EXPECT_FALSE(p.intersects_ray(Vector3(0, 5, 0), Vector3(0, 1, 0), r));
	EXPECT_FALSE(p.intersects_ray(Vector3(0, 5, 0), Vector3(1, 0, 0), r));
	EXPECT_EQ(r, Vector3(9, 9, 9));
	EXPECT_TRUE(p.intersects_ray(Vector3(1, 1, 0), Vector3(1, 1, 0), r));
	EXPECT_EQ(r, Vector3(2, 2, 0));
}
