#include "core/math/triangle_mesh.h"

#include "core/object/class_db.h"
#include "tests/core/object/object_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

typedef TriangleMesh::HierarchyNode Node;

Vector<Vector3> corners(std::initializer_list<Vector3> p_list) {
	Vector<Vector3> v;
	for (const Vector3 &c : p_list) {
		v.push_back(c);
	}
	return v;
}

// Boxes keep position and size, so an end is rebuilt as position + size and may land one
// rounding step inside the extreme point it was grown to: allow for that.
bool within(real_t p_value, real_t p_low, real_t p_high) {
	const real_t slack = 1e-6f * (1 + std::abs(p_low) + std::abs(p_high));
	return p_value >= p_low - slack && p_value <= p_high + slack;
}

bool box_contains(const AABB &p_outer, const AABB &p_inner) {
	for (int a = 0; a < 3; a++) {
		const real_t low = p_outer.position[a], high = p_outer.get_end()[a];
		if (!within(p_inner.position[a], low, high) || !within(p_inner.get_end()[a], low, high)) {
			return false;
		}
	}
	return true;
}

// Walks the subtree at p_index, checking every node against the mesh's invariants, and appends
// its leaves to r_leaves. r_seen counts how often each leaf was reached.
void check_subtree(const TriangleMesh &p_mesh, int p_index, int p_level, int &r_max_level, std::vector<int> &r_seen, std::vector<int> &r_leaves) {
	const Vector<Node> &nodes = p_mesh.get_nodes();
	const int face_count = p_mesh.get_face_records().size();
	const Node &node = nodes[p_index];
	EXPECT_EQ(node.center, node.box.position + node.box.size * 0.5f) << p_index;
	r_max_level = std::max(r_max_level, p_level);
	if (p_index < face_count) {
		EXPECT_EQ(node.face_index, p_index);
		EXPECT_EQ(node.left, -1);
		EXPECT_EQ(node.right, -1);
		const TriangleMesh::FaceRecord &face = p_mesh.get_face_records()[p_index];
		for (int j = 0; j < 3; j++) {
			EXPECT_TRUE(box_contains(node.box, AABB(p_mesh.get_vertex_positions()[face.indices[j]], Vector3()))) << p_index;
		}
		r_seen[p_index]++;
		r_leaves.push_back(p_index);
		return;
	}
	EXPECT_EQ(node.face_index, -1);
	// Children are finished before their parent, so they always have lower indices.
	const bool children_below = node.left >= 0 && node.left < p_index && node.right >= 0 && node.right < p_index;
	ASSERT_TRUE(children_below) << p_index;
	EXPECT_TRUE(box_contains(node.box, nodes[node.left].box)) << p_index;
	EXPECT_TRUE(box_contains(node.box, nodes[node.right].box)) << p_index;
	std::vector<int> left, right;
	check_subtree(p_mesh, node.left, p_level + 1, r_max_level, r_seen, left);
	check_subtree(p_mesh, node.right, p_level + 1, r_max_level, r_seen, right);
	EXPECT_EQ(left.size(), (left.size() + right.size()) / 2) << p_index;
	// Split on the longest axis: no center on the left lies beyond one on the right.
	const int axis = node.box.get_longest_axis_index();
	for (int l : left) {
		for (int r : right) {
			EXPECT_LE(nodes[l].center[axis], nodes[r].center[axis]) << p_index;
		}
	}
	r_leaves.insert(r_leaves.end(), left.begin(), left.end());
	r_leaves.insert(r_leaves.end(), right.begin(), right.end());
}

void check_hierarchy(const TriangleMesh &p_mesh) {
	const int face_count = p_mesh.get_face_records().size();
	ASSERT_EQ(p_mesh.get_nodes().size(), 2 * face_count - 1);
	std::vector<int> seen(face_count, 0);
	int max_level = 0;
	std::vector<int> leaves;
	check_subtree(p_mesh, p_mesh.get_nodes().size() - 1, 1, max_level, seen, leaves);
	EXPECT_EQ(int(leaves.size()), face_count);
	for (int i = 0; i < face_count; i++) {
		EXPECT_EQ(seen[i], 1) << "face " << i;
	}
	EXPECT_EQ(p_mesh.get_depth(), max_level);
	EXPECT_EQ(p_mesh.get_depth(), 1 + int(std::ceil(std::log2(double(face_count)))));
}

const float NaN = std::numeric_limits<float>::quiet_NaN();

} // namespace

// Two triangles sharing an edge become four vertices; the shared corners keep the numbers they
// got when first seen.
TEST(TriangleMesh, Hello) {
	Ref<TriangleMesh> mesh;
	mesh.instantiate();
	EXPECT_FALSE(mesh->is_built());
	EXPECT_TRUE(mesh->get_vertex_positions().is_empty());
	EXPECT_TRUE(mesh->get_face_records().is_empty());
	EXPECT_TRUE(mesh->get_nodes().is_empty());
	EXPECT_EQ(mesh->get_depth(), 0);

	Vector<int32_t> surfaces;
	surfaces.push_back(7);
	surfaces.push_back(9);
	mesh->create(corners({ Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0),
						 Vector3(1.00004f, 0, 0), Vector3(1, 1, 0), Vector3(0, 0.99996f, 0) }),
			surfaces);
	ASSERT_TRUE(mesh->is_built());
	EXPECT_EQ(mesh->get_vertex_positions(), corners({ Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0), Vector3(1, 1, 0) }));
	const Vector<TriangleMesh::FaceRecord> &faces = mesh->get_face_records();
	ASSERT_EQ(faces.size(), 2);
	const int32_t expected_indices[2][3] = { { 0, 1, 2 }, { 1, 3, 2 } };
	for (int i = 0; i < 2; i++) {
		EXPECT_EQ(faces[i].indices[0], expected_indices[i][0]);
		EXPECT_EQ(faces[i].indices[1], expected_indices[i][1]);
		EXPECT_EQ(faces[i].indices[2], expected_indices[i][2]);
	}
	// Counter-clockwise seen from +z: the normal of the clockwise plane points down.
	EXPECT_TRUE(faces[0].normal.is_equal_approx(Vector3(0, 0, -1)));
	EXPECT_TRUE(faces[1].normal.is_equal_approx(Vector3(0, 0, -1)));
	EXPECT_EQ(faces[0].surface_index, 7);
	EXPECT_EQ(faces[1].surface_index, 9);
	check_hierarchy(**mesh);
}

TEST(TriangleMesh, RegisteredWithoutBindingsOfItsOwn) {
	ClassDB::register_class<TriangleMesh>();
	EXPECT_EQ(ClassDB::get_parent_class("TriangleMesh"), StringName("RefCounted"));
	ClassDB::ClassRecord *record = ClassDB::find_class_record("TriangleMesh");
	ASSERT_NE(record, nullptr);
	EXPECT_TRUE(record->method_map.is_empty());
	EXPECT_TRUE(record->property_list.is_empty());
	EXPECT_TRUE(record->signal_map.is_empty());
	Object *object = ClassDB::instantiate("TriangleMesh");
	ASSERT_NE(object, nullptr);
	EXPECT_EQ(object->get_class(), "TriangleMesh");
	EXPECT_FALSE(Object::cast_to<TriangleMesh>(object)->is_built());
	memdelete(object);
}

// Each component goes to the nearest multiple of 0.0001, halves upward; what lands on the same
// point welds into one vertex holding the snapped position.
TEST(TriangleMesh, SnappingAndWelding) {
	struct Case {
		float given;
		float snapped;
	};
	const Case cases[] = {
		{ 0.00004f, 0.0f },
		{ -0.00004f, 0.0f },
		{ 0.00005f, 0.0001f },
		{ -0.00005f, 0.0f },
		{ 0.00006f, 0.0001f },
		{ -0.00006f, -0.0001f },
		{ 2.50004f, 2.5f },
		// The step is the float nearest 0.0001, a little below it, and the product is rounded once.
		{ -7.12345f, float(-71234 * double(0.0001f)) },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.given);
		Ref<TriangleMesh> mesh;
		mesh.instantiate();
		mesh->create(corners({ Vector3(c.given, 5, 5), Vector3(c.snapped, 5, 5), Vector3(9, 9, 9) }), Vector<int32_t>());
		ASSERT_TRUE(mesh->is_built());
		EXPECT_EQ(mesh->get_vertex_positions(), corners({ Vector3(c.snapped, 5, 5), Vector3(9, 9, 9) }));
		EXPECT_EQ(mesh->get_face_records()[0].indices[1], 0);
		EXPECT_EQ(mesh->get_face_records()[0].surface_index, 0);
		EXPECT_EQ(mesh->get_nodes()[0].box, AABB(Vector3(c.snapped, 5, 5), Vector3(9 - c.snapped, 4, 4)));
	}

	// NaN components weld when they lie on the same axes and the rest is equal.
	Ref<TriangleMesh> mesh;
	mesh.instantiate();
	mesh->create(corners({ Vector3(NaN, 1, 2), Vector3(0, NaN, 2), Vector3(NaN, 1, 2),
						 Vector3(0, NaN, 2.00001f), Vector3(NaN, 1, 2), Vector3(NaN, 1, 3) }),
			Vector<int32_t>());
	ASSERT_TRUE(mesh->is_built());
	EXPECT_EQ(mesh->get_vertex_positions().size(), 3);
	const int32_t expected_indices[2][3] = { { 0, 1, 0 }, { 1, 0, 2 } };
	for (int i = 0; i < 2; i++) {
		for (int j = 0; j < 3; j++) {
			EXPECT_EQ(mesh->get_face_records()[i].indices[j], expected_indices[i][j]) << i << " " << j;
		}
	}
}

// Normals come from the given corners, boxes from the snapped ones; a face whose cross product
// is exactly zero keeps a zero normal and still gets its leaf.
TEST(TriangleMesh, NormalsAndLeafBoxes) {
	struct Case {
		Vector3 corners[3];
		Vector3 normal;
		AABB box;
	};
	const Case cases[] = {
		{ { Vector3(0, 0, 0), Vector3(0, 0, 2), Vector3(2, 0, 0) }, Vector3(0, -1, 0), AABB(Vector3(0, 0, 0), Vector3(2, 0, 2)) },
		{ { Vector3(0, 0, 0), Vector3(0.00003f, 0, 0), Vector3(0, 0.00003f, 0) }, Vector3(0, 0, -1), AABB() },
		{ { Vector3(1, 2, 3), Vector3(1, 2, 3), Vector3(4, 5, 6) }, Vector3(), AABB(Vector3(1, 2, 3), Vector3(3, 3, 3)) },
		{ { Vector3(0, 0, 0), Vector3(1, 1, 1), Vector3(2, 2, 2) }, Vector3(), AABB(Vector3(0, 0, 0), Vector3(2, 2, 2)) },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(&c - cases);
		Ref<TriangleMesh> mesh;
		mesh.instantiate();
		mesh->create(corners({ c.corners[0], c.corners[1], c.corners[2] }), Vector<int32_t>());
		ASSERT_TRUE(mesh->is_built());
		EXPECT_TRUE(mesh->get_face_records()[0].normal.is_equal_approx(c.normal));
		ASSERT_EQ(mesh->get_nodes().size(), 1);
		EXPECT_EQ(mesh->get_nodes()[0].box, c.box);
		EXPECT_EQ(mesh->get_nodes()[0].face_index, 0);
		EXPECT_EQ(mesh->get_depth(), 1);
	}
}

// The smallest trees, node by node: a lone leaf is the root; with two faces the one whose center
// is smaller on the longest axis goes left (face 0 on a tie); with three the root's left child is
// a leaf and its right child the inner node over the other two.
TEST(TriangleMesh, SmallTrees) {
	struct Case {
		std::vector<Vector3> origins; // One face of size 1 x 0.5 at each.
		int root_left;
		int root_right;
		int depth;
	};
	const Case cases[] = {
		{ { Vector3(0, 0, 0) }, -1, -1, 1 },
		{ { Vector3(0, 0, 0), Vector3(5, 0, 0) }, 0, 1, 2 },
		{ { Vector3(0, 5, 0), Vector3(0, 0, 0) }, 1, 0, 2 },
		{ { Vector3(0, 0, 0), Vector3(0, 0, 0) }, 0, 1, 2 },
		{ { Vector3(4, 0, 0), Vector3(0, 0, 0), Vector3(8, 0, 0) }, 1, 3, 3 },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(&c - cases);
		Vector<Vector3> faces;
		for (const Vector3 &origin : c.origins) {
			faces.push_back(origin);
			faces.push_back(origin + Vector3(1, 0, 0));
			faces.push_back(origin + Vector3(0, 0.5f, 0));
		}
		Ref<TriangleMesh> mesh;
		mesh.instantiate();
		mesh->create(faces, Vector<int32_t>());
		ASSERT_TRUE(mesh->is_built());
		const Node &root = mesh->get_nodes()[mesh->get_nodes().size() - 1];
		EXPECT_EQ(root.left, c.root_left);
		EXPECT_EQ(root.right, c.root_right);
		EXPECT_EQ(mesh->get_depth(), c.depth);
		check_hierarchy(**mesh);
	}
}

// Larger meshes of every size up to a few hundred faces, scattered, stacked on one spot, and
// with NaN corners: every face is reached exactly once from the root and every box holds what
// is below it.
TEST(TriangleMesh, HierarchyInvariants) {
	ReportCapture reports;
	std::mt19937 rng(99);
	std::uniform_real_distribution<float> coordinate(-50, 50);
	const int sizes[] = { 1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 31, 100, 257 };
	for (int shape = 0; shape < 3; shape++) {
		for (int face_count : sizes) {
			SCOPED_TRACE(testing::Message() << "shape " << shape << " faces " << face_count);
			Vector<Vector3> faces;
			for (int i = 0; i < face_count * 3; i++) {
				switch (shape) {
					case 0:
						faces.push_back(Vector3(coordinate(rng), coordinate(rng), coordinate(rng)));
						break;
					case 1:
						faces.push_back(Vector3(float(i % 3), 1, 2));
						break;
					case 2:
						faces.push_back(Vector3(i % 5 ? coordinate(rng) : NaN, coordinate(rng), coordinate(rng)));
						break;
				}
			}
			Ref<TriangleMesh> mesh;
			mesh.instantiate();
			mesh->create(faces, Vector<int32_t>());
			ASSERT_TRUE(mesh->is_built());
			if (shape != 2) {
				check_hierarchy(**mesh);
				continue;
			}
			// Boxes holding NaN contain nothing; reachability and the counts still hold.
			std::vector<int> seen(face_count, 0);
			std::vector<int> stack = { mesh->get_nodes().size() - 1 };
			while (!stack.empty()) {
				const Node &node = mesh->get_nodes()[stack.back()];
				stack.pop_back();
				if (node.face_index >= 0) {
					seen[node.face_index]++;
				} else {
					stack.push_back(node.left);
					stack.push_back(node.right);
				}
			}
			for (int i = 0; i < face_count; i++) {
				EXPECT_EQ(seen[i], 1) << "face " << i;
			}
		}
	}
	EXPECT_EQ(reports.count(), 0u);
}

// The surface count is checked first, so a bad corner count with it is reported only once. A
// rejected call leaves the mesh not built and its arrays as they were.
TEST(TriangleMesh, RejectedInput) {
	const Vector<Vector3> two_faces = corners({ Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0),
			Vector3(1, 0, 0), Vector3(1, 1, 0), Vector3(0, 1, 0) });
	const char *surface_error = "Condition \"p_surface_indices.size() && p_surface_indices.size() != p_faces.size() / 3\" is true.";
	const char *corner_error = "Condition \"!fc || ((fc % 3) != 0)\" is true.";
	struct Case {
		Vector<Vector3> faces;
		int surface_count;
		const char *error;
	};
	const Case cases[] = {
		{ two_faces, 1, surface_error },
		{ two_faces, 3, surface_error },
		{ two_faces, 6, surface_error },
		{ Vector<Vector3>(), 0, corner_error },
		{ corners({ Vector3(), Vector3(), Vector3(), Vector3() }), 0, corner_error },
		{ corners({ Vector3(), Vector3(), Vector3(), Vector3() }), 2, surface_error },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(testing::Message() << c.faces.size() << " corners, " << c.surface_count << " surfaces");
		Ref<TriangleMesh> mesh;
		mesh.instantiate();
		mesh->create(two_faces, Vector<int32_t>());
		ASSERT_TRUE(mesh->is_built());
		const Vector<Vector3> vertices = mesh->get_vertex_positions();

		Vector<int32_t> surfaces;
		surfaces.resize(c.surface_count);
		ReportCapture reports;
		mesh->create(c.faces, surfaces);
		ASSERT_EQ(reports.count(), 1u);
		EXPECT_EQ(reports.reports[0].error, c.error);
		EXPECT_EQ(reports.reports[0].message, "");
		EXPECT_EQ(reports.reports[0].function, "create");
		EXPECT_EQ(reports.reports[0].file, "core/math/triangle_mesh.cpp");
		EXPECT_FALSE(mesh->is_built());
		EXPECT_EQ(mesh->get_vertex_positions(), vertices);
		EXPECT_EQ(mesh->get_nodes().size(), 3);
	}
}
