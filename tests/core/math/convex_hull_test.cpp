#include "core/math/convex_hull.h"
#include "core/math/random_pcg.h"

#include "math_test_utils.h"

#include <cmath>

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
