#include "core/math/convex_hull.h"
#include "core/math/random_pcg.h"

#include "math_test_utils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using MeshData = Geometry3D::MeshData;

// The mesh is a closed convex polyhedron around every input point: faces face outwards, each
// edge appears once with a < b and borders two faces, and V - E + F = 2.
static void expect_hull_of(const Vector<Vector3> &p_points, const MeshData &p_mesh, float p_tolerance) {
	const int v = p_mesh.vertices.size();
	const int e = p_mesh.edges.size();
	const int f = p_mesh.faces.size();
	ASSERT_GE(f, 4);
	EXPECT_EQ(v - e + f, 2);
	for (const MeshData::Edge &edge : p_mesh.edges) {
		EXPECT_LT(edge.a, edge.b);
		EXPECT_GE(edge.a, 0);
		EXPECT_LT(edge.b, v);
	}
	Vector3 centre;
	for (const Vector3 &p : p_mesh.vertices) {
		centre += p / (real_t)v;
	}
	int face_edges = 0;
	for (const MeshData::Face &face : p_mesh.faces) {
		ASSERT_GE(face.indices.size(), 3);
		face_edges += face.indices.size();
		EXPECT_NEAR(face.plane.normal.length(), 1, 1e-5);
		EXPECT_LT(face.plane.distance_to(centre), 0);
		for (int index : face.indices) {
			EXPECT_NEAR(face.plane.distance_to(p_mesh.vertices[index]), 0, p_tolerance);
		}
		for (const Vector3 &p : p_points) {
			EXPECT_LE(face.plane.distance_to(p), p_tolerance);
		}
	}
	EXPECT_EQ(face_edges, 2 * e);
}

TEST(ConvexHull, Hello) {
	Vector<Vector3> points;
	for (int i = 0; i < 8; i++) {
		points.push_back(Vector3(i & 1, (i >> 1) & 1, (i >> 2) & 1) * 4);
	}
	points.push_back(Vector3(2, 2, 2));
	points.push_back(Vector3(1, 3, 2));
	MeshData mesh;
	ASSERT_EQ(ConvexHullComputer::convex_hull(points, mesh), OK);
	EXPECT_EQ(mesh.vertices.size(), 8);
	EXPECT_EQ(mesh.edges.size(), 12);
	ASSERT_EQ(mesh.faces.size(), 6);
	for (const MeshData::Face &face : mesh.faces) {
		EXPECT_EQ(face.indices.size(), 4);
	}
	expect_hull_of(points, mesh, 1e-4f);
}

TEST(ConvexHull, AgreesWithQhull) {
	// Random clouds with their hull vertices (indices into the cloud) and triangle count from qhull
	// (through scipy.spatial.ConvexHull); in general position every face is a triangle.
	const struct {
		std::vector<std::array<float, 3>> cloud;
		std::vector<int> hull;
		int faces;
	} cases[] = {
		{ { { 3.52, -5.71, -3.81 }, { 5.99, 9.92, -7.16 }, { -8.43, -6.38, -2.81 }, { -6.61, 1.78, 2.34 }, { -7.89, 1.31, -9.91 }, { -0.7, 9.51, 5.99 }, { 1.94, -3.49, -5.87 }, { -1.15, -4.44, 7.5 }, { -5.74, -4.52, 6.14 }, { -4.63, -4.64, -8.58 }, { -0.66, -4.72, 7.78 }, { -4.27, 5.48, -0.26 } },
			{ 0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11 }, 18 },
		{ { { -0.64, 9.3, 7.96 }, { -8.42, -5.1, -6.3 }, { 8.11, 1.08, -2.57 }, { 6.68, -3.02, 3.63 }, { -5.43, -9.52, 3.92 }, { -3.26, -3.16, -4.48 }, { -4.97, 1.4, -3.32 }, { -1.49, -5.96, 0.1 }, { 1.71, -1.59, -1.93 }, { 8.88, -9.04, -3.48 }, { 0.38, 1.97, -9.15 }, { -5.17, -8.91, -9.85 }, { -3.56, -1.86, 7.18 }, { -9.73, 4.32, -0.86 }, { 1.78, -7.07, 6.04 }, { -2.41, -1.8, 1.32 }, { -4.79, -1.27, -7.3 }, { 4.06, -7.99, -4.41 }, { -5.63, -7.37, 0.98 }, { -6.06, 5.02, -4.4 }, { 9.36, 1.3, -8.24 }, { 2.4, -5.82, -2.45 }, { -5.85, -4.32, 2.26 }, { 0.11, -9.61, 8.33 }, { -5.06, -0.28, -7.43 }, { -2.33, 5.65, -5.22 }, { 6.89, 2.28, 2.68 }, { 8.1, 0.19, -7.22 }, { 2.81, 2.69, 6 }, { -7.47, -5.64, 8.65 } },
			{ 0, 1, 3, 4, 9, 10, 11, 13, 19, 20, 23, 24, 25, 26, 28, 29 }, 28 },
		{ { { 1.26, -5.92, -1.52 }, { -2.17, -7.39, 1.84 }, { -8.96, -8.8, -4.82 }, { -2.6, 1.26, 8.13 }, { -5.39, -7.01, -7.32 }, { -8.53, -6.9, -5.6 }, { 8.96, 7.47, -7.18 }, { 5.6, -9.87, 3.28 }, { -3.75, -2.84, -5.49 }, { 1.24, 8.61, 6.58 }, { 6.31, 0.22, 9.48 }, { 6.79, 2.54, 7.78 }, { -8.25, -5.65, 8.15 }, { -6.4, -8.33, -2.2 }, { 4.35, 1.91, 0.65 }, { 4.85, 6.67, -9.58 }, { 7.94, 2.04, 7.53 }, { -0.2, -3.34, -7.33 }, { 4.75, -7.6, 6.68 }, { -6.44, -8.59, 3.49 }, { 0.32, -6.38, -9.23 }, { -4.32, 7.32, -2.51 }, { 5.42, 9.75, 6.25 }, { 9.74, -0.28, 9.03 }, { -6.09, -6.18, 3.89 }, { 9.33, 2.84, 1.45 }, { 7.29, -4.5, 7.62 }, { -8.81, -5.71, 6.24 }, { 1.19, 6.74, -2.39 }, { -9.32, 1.64, 2.96 }, { -7.58, 2.25, 4.94 }, { 9.25, 3.25, 1.52 }, { 3, -2.13, 0.83 }, { -1.12, 1.07, 2.87 }, { 3.09, 6.9, -6.64 }, { -5.47, -3.54, 8.68 }, { 2.94, -7.46, -3.82 }, { 4.03, -5.99, 5 }, { 8.75, 8.59, -0.23 }, { -3.17, -6.45, -7.09 }, { -8.78, 6.51, -3.21 }, { -5.05, 7.57, -7.23 }, { -7.28, -4.75, 6.66 }, { -7.54, -5.98, 8.53 }, { 7.5, 3.86, -7.18 }, { 4.25, 9.88, 3.81 }, { 0.8, 4.51, 7.97 }, { -1.61, 4.12, 2.4 }, { 2.18, -0.61, -2.41 }, { -9.84, 6.29, 0.41 }, { 2.61, -4.53, 0.59 }, { -9.31, -0.31, 0.46 }, { -4.14, -4.56, 2.41 }, { -8, -7.49, -6.27 }, { -3.13, 9.38, 7.03 }, { -1.25, 3.8, -1.82 }, { 5.52, 3.98, -9.78 }, { 1.94, -4.81, 8.47 }, { 2.45, 8.04, 6.28 }, { -1.71, 7.9, 9.67 } },
			{ 2, 4, 5, 6, 7, 10, 12, 15, 18, 19, 20, 22, 23, 25, 26, 27, 36, 38, 40, 41, 43, 44, 45, 49, 53, 54, 56, 57, 59 }, 54 },
	};
	for (const auto &c : cases) {
		Vector<Vector3> points;
		for (const auto &p : c.cloud) {
			points.push_back(Vector3(p[0], p[1], p[2]));
		}
		MeshData mesh;
		ASSERT_EQ(ConvexHullComputer::convex_hull(points, mesh), OK);
		std::vector<int> hull;
		for (const Vector3 &v : mesh.vertices) {
			// Hull vertices come back through the fixed-point grid (a few thousandths off here): match
			// the nearest input point.
			int index = 0;
			for (int i = 1; i < points.size(); i++) {
				if (v.distance_to(points[i]) < v.distance_to(points[index])) {
					index = i;
				}
			}
			EXPECT_LT(v.distance_to(points[index]), 5e-3f);
			hull.push_back(index);
		}
		std::sort(hull.begin(), hull.end());
		EXPECT_EQ(hull, c.hull) << c.cloud.size();
		EXPECT_EQ(mesh.faces.size(), c.faces) << c.cloud.size();
		expect_hull_of(points, mesh, 5e-3f);
	}
}

TEST(ConvexHull, SmallInputs) {
	MeshData mesh;
	mesh.vertices.push_back(Vector3(9, 9, 9));
	EXPECT_EQ(ConvexHullComputer::convex_hull(Vector<Vector3>(), mesh), FAILED);
	EXPECT_TRUE(mesh.vertices.is_empty());

	// Copies of one point are one vertex.
	ASSERT_EQ(ConvexHullComputer::convex_hull({ Vector3(1, 2, 3), Vector3(1, 2, 3), Vector3(1, 2, 3) }, mesh), OK);
	EXPECT_EQ(mesh.vertices, Vector<Vector3>({ Vector3(1, 2, 3) }));
	EXPECT_TRUE(mesh.edges.is_empty());
	EXPECT_TRUE(mesh.faces.is_empty());

	// Two points: one edge and a two-index face, reported.
	ReportCapture cap;
	ASSERT_EQ(ConvexHullComputer::convex_hull({ Vector3(0, 0, 0), Vector3(0, 0, 5) }, mesh), OK);
	EXPECT_EQ(mesh.vertices.size(), 2);
	ASSERT_EQ(mesh.edges.size(), 1);
	EXPECT_EQ(mesh.edges[0].a, 0);
	EXPECT_EQ(mesh.edges[0].b, 1);
	ASSERT_EQ(mesh.faces.size(), 1);
	EXPECT_EQ(mesh.faces[0].indices.size(), 2);
	EXPECT_EQ(mesh.faces[0].plane, Plane());
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].error, "Too few vertices per face.");
	EXPECT_EQ(cap.reports[0].function, "convex_hull");
	EXPECT_EQ(cap.reports[0].type, ERR_REPORT_WARNING);
}

TEST(ConvexHull, FlatInput) {
	// A flat square: the box has no thickness on z, and the hull is two faces back to back.
	const Vector<Vector3> square = { Vector3(0, 0, 1), Vector3(3, 0, 1), Vector3(3, 3, 1), Vector3(0, 3, 1), Vector3(1, 1, 1) };
	MeshData mesh;
	ASSERT_EQ(ConvexHullComputer::convex_hull(square, mesh), OK);
	EXPECT_EQ(mesh.vertices.size(), 4);
	EXPECT_EQ(mesh.edges.size(), 4);
	ASSERT_EQ(mesh.faces.size(), 2);
	EXPECT_NEAR(Math::abs(mesh.faces[0].plane.normal.z), 1, 1e-6);
	EXPECT_EQ(mesh.faces[0].plane.normal, -mesh.faces[1].plane.normal);
}

TEST(ConvexHull, TinyBoxes) {
	// Boxes so thin that the inverse of a lattice step overflows; the conversion stays defined.
	const float tiny = 1e-40f;
	const Vector<Vector3> points = { Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(0, 0, tiny), Vector3(1, 1, tiny) };
	MeshData mesh;
	ASSERT_EQ(ConvexHullComputer::convex_hull(points, mesh), OK);
	for (const Vector3 &v : mesh.vertices) {
		EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
	}
	ASSERT_EQ(ConvexHullComputer::convex_hull({ Vector3(tiny, 0, 0), Vector3(0, 0, 0) }, mesh), OK);
	EXPECT_EQ(mesh.vertices.size(), 2);
}

TEST(ConvexHull, VerticesSitOnTheLattice) {
	// One lattice step is a 10216th of the box; vertices land within a step of their point.
	const Vector<Vector3> points = { Vector3(0.1f, 0.2f, 0.3f), Vector3(10.7f, 0, 0), Vector3(0, 7.3f, 0), Vector3(0, 0, 5.1f), Vector3(3, 3, 3) };
	MeshData mesh;
	ASSERT_EQ(ConvexHullComputer::convex_hull(points, mesh), OK);
	for (const Vector3 &v : mesh.vertices) {
		float best = 1e30f;
		for (const Vector3 &p : points) {
			best = MIN(best, v.distance_to(p));
		}
		EXPECT_LT(best, 10.7f / 10216 * 2);
	}
	expect_hull_of(points, mesh, 10.7f / 10216 * 2);
}

TEST(ConvexHull, RandomClouds) {
	// Clouds in cubes, on grids (many coplanar points) and on sphere shells (many points on the
	// hull), with duplicates. Quantization moves a point by up to a lattice step (2/10216 of the
	// size) and tilts small faces a little: 1e-3 of the size is a few steps, far below the miss of
	// a real fault.
	RandomPCG rng(2024);
	for (int round = 0; round < 40; round++) {
		const int n = 4 + rng.rand() % 300;
		const float size = (float)std::pow(10.0, (double)(rng.rand() % 7) - 3);
		Vector<Vector3> points;
		for (int i = 0; i < n; i++) {
			Vector3 p((float)rng.random_range(-1, 1), (float)rng.random_range(-1, 1), (float)rng.random_range(-1, 1));
			switch (round % 4) {
				case 0:
					p = p.normalized();
					break;
				case 1:
					p = Vector3(Math::round(p.x * 3), Math::round(p.y * 3), Math::round(p.z * 3));
					break;
				default:
					break;
			}
			points.push_back(p * size);
			if (i % 17 == 0) {
				points.push_back(p * size);
			}
		}
		SCOPED_TRACE(round);
		ReportCapture cap;
		MeshData mesh;
		ASSERT_EQ(ConvexHullComputer::convex_hull(points, mesh), OK);
		EXPECT_EQ(cap.count(), 0u);
		expect_hull_of(points, mesh, size * 1e-3f);
	}
}

TEST(ConvexHull, Errors) {
	const struct {
		Vector<Vector3> points;
		const char *message;
	} cases[] = {
		{ { Vector3(0, 0, 0), Vector3(NAN, 1, 1), Vector3(1, 0, 0) }, "Convex hull points must be finite." },
		{ { Vector3(0, 0, 0), Vector3(INFINITY, 1, 1) }, "Convex hull points must be finite." },
		{ { Vector3(-3e38f, 0, 0), Vector3(3e38f, 1, 1), Vector3(0, 1, 0) }, "Convex hull points span more than the float range." },
	};
	for (const auto &c : cases) {
		ReportCapture cap;
		MeshData mesh;
		EXPECT_EQ(ConvexHullComputer::convex_hull(c.points, mesh), ERR_INVALID_PARAMETER);
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.reports[0].function, "convex_hull");
		EXPECT_EQ(cap.reports[0].file, "core/math/convex_hull.cpp");
		EXPECT_EQ(cap.reports[0].message, c.message);
		EXPECT_TRUE(mesh.vertices.is_empty());
	}
}
