#include "core/math/geometry_3d.h"

#include "math_test_utils.h"

TEST(Geometry3DPlanes, Hello) {
	const Vector<Plane> planes = Geometry3D::build_cylinder_planes(1, 2, 4, Vector3::AXIS_Z);
	ASSERT_EQ(planes.size(), 6);
	const Vector3 normals[6] = { Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(-1, 0, 0), Vector3(0, -1, 0), Vector3(0, 0, 1), Vector3(0, 0, -1) };
	for (int i = 0; i < 6; i++) {
		EXPECT_V3_NEAR(planes[i].normal, normals[i], 1e-6);
		EXPECT_EQ(planes[i].d, 1);
	}
}

TEST(Geometry3DPlanes, CylinderAxesAndSides) {
	// The cosine goes to the axis after p_axis, the sine to the one after that.
	const struct {
		int axis;
		Vector3 first;
		Vector3 quarter;
	} cases[] = {
		{ 0, Vector3(0, 1, 0), Vector3(0, 0, 1) },
		{ 1, Vector3(0, 0, 1), Vector3(1, 0, 0) },
		{ 2, Vector3(1, 0, 0), Vector3(0, 1, 0) },
	};
	for (const auto &c : cases) {
		const Vector<Plane> planes = Geometry3D::build_cylinder_planes(3, 4, 4, c.axis);
		ASSERT_EQ(planes.size(), 6);
		EXPECT_V3_NEAR(planes[0].normal, c.first, 1e-6);
		EXPECT_V3_NEAR(planes[1].normal, c.quarter, 1e-6);
		Vector3 axis;
		axis[c.axis] = 1;
		EXPECT_EQ(planes[4], Plane(axis, 2));
		EXPECT_EQ(planes[5], Plane(-axis, 2));
	}
	for (int sides : { 0, -5 }) {
		const Vector<Plane> caps = Geometry3D::build_cylinder_planes(1, 2, sides);
		ASSERT_EQ(caps.size(), 2);
		EXPECT_EQ(caps[0], Plane(Vector3(0, 0, 1), 1));
	}
}

TEST(Geometry3DPlanes, Capsule) {
	const float radius = 0.5f, height = 3;
	const Vector<Plane> planes = Geometry3D::build_capsule_planes(radius, height, 8, 2, Vector3::AXIS_Z);
	ASSERT_EQ(planes.size(), 40);
	for (int side = 0; side < 8; side++) {
		const Plane *g = &planes[side * 5];
		EXPECT_EQ(g[0].d, radius);
		EXPECT_NEAR(g[0].normal.z, 0, 1e-6);
		// The middle latitude leans halfway to the tip, its mirror the other way.
		EXPECT_GT(g[1].normal.z, 0);
		EXPECT_V3_NEAR(g[2].normal, g[1].normal * Vector3(1, 1, -1), 1e-6);
		EXPECT_NEAR(g[2].d, g[1].d, 1e-5);
		EXPECT_EQ(g[3], Plane(Vector3(0, 0, 1), height / 2 + radius));
		EXPECT_EQ(g[4], Plane(Vector3(0, 0, -1), height / 2 + radius));
	}
	EXPECT_TRUE(Geometry3D::build_capsule_planes(1, 2, 0, 3).is_empty());
	EXPECT_EQ(Geometry3D::build_capsule_planes(1, 2, 6, 0).size(), 6);
}

TEST(Geometry3DPlanes, SegmentIntersectsConvex) {
	const Vector<Plane> box = { Plane(1, 0, 0, 1), Plane(-1, 0, 0, 1), Plane(0, 1, 0, 1), Plane(0, -1, 0, 1), Plane(0, 0, 1, 1), Plane(0, 0, -1, 1) };
	Vector3 hit, normal;
	ASSERT_TRUE(Geometry3D::segment_intersects_convex(Vector3(-5, 0.5f, 0), Vector3(5, 0.5f, 0), box.ptr(), box.size(), &hit, &normal));
	EXPECT_V3_NEAR(hit, Vector3(-1, 0.5f, 0), 1e-6);
	EXPECT_EQ(normal, Vector3(-1, 0, 0));

	const struct {
		Vector3 from, to;
	} misses[] = {
		{ Vector3(0, 0, 0), Vector3(5, 0, 0) },			  // starts inside
		{ Vector3(-5, 3, 0), Vector3(5, 3, 0) },		  // passes beside
		{ Vector3(-5, 0, 0), Vector3(-2, 0, 0) },		  // stops short
		{ Vector3(-5, 0, 0), Vector3(-5, 0, 0.000001f) }, // too short
	};
	for (const auto &m : misses) {
		EXPECT_FALSE(Geometry3D::segment_intersects_convex(m.from, m.to, box.ptr(), box.size(), &hit, &normal));
	}
	EXPECT_FALSE(Geometry3D::segment_intersects_convex(Vector3(-5, 0, 0), Vector3(5, 0, 0), nullptr, 0, &hit, &normal));
}

TEST(Geometry3DPlanes, Errors) {
	for (int axis : { 3, -1 }) {
		ReportCapture cap;
		EXPECT_TRUE(Geometry3D::build_cylinder_planes(1, 2, 4, axis).is_empty());
		EXPECT_TRUE(Geometry3D::build_capsule_planes(1, 2, 4, 2, axis).is_empty());
		ASSERT_EQ(cap.count(), 2u);
		const std::string text = "Index p_axis = " + std::to_string(axis) + " is out of bounds (3 = 3).";
		EXPECT_EQ(cap.reports[0].function, "build_cylinder_planes");
		EXPECT_EQ(cap.reports[0].file, "core/math/geometry_3d.cpp");
		EXPECT_EQ(cap.reports[0].error, text);
		EXPECT_EQ(cap.reports[1].function, "build_capsule_planes");
		EXPECT_EQ(cap.reports[1].error, text);
	}
	// A side count from a script is checked before anything is allocated.
	ReportCapture cap;
	EXPECT_TRUE(Geometry3D::build_cylinder_planes(1, 2, INT32_MAX).is_empty());
	EXPECT_TRUE(Geometry3D::build_capsule_planes(1, 2, 100000, 100000).is_empty());
	ASSERT_EQ(cap.count(), 2u);
	EXPECT_EQ(cap.reports[0].error, "Condition \"(int64_t)sides + 2 > MAX_BUILT_PLANES\" is true. Returning: Vector<Plane>()");
	EXPECT_EQ(cap.reports[1].error, "Condition \"(int64_t)sides * (1 + 2 * (int64_t)lats) > MAX_BUILT_PLANES\" is true. Returning: Vector<Plane>()");
}
