#pragma once

// An indexed triangle mesh with a static bounding-volume hierarchy over its faces, filled once by
// create() and only read afterwards.
//
// Invariant once built, for F faces: face_records holds F records in input order whose indices
// point into vertex_positions, which holds each distinct snapped position once, in order of first
// appearance. nodes holds 2F - 1 nodes: leaves 0 .. F - 1 belong to faces 0 .. F - 1, then the
// inner nodes in the order their building finished, so every node comes after its subtrees and
// the root is the last node. Every inner node has two children: of its n leaves the left child
// holds floor(n / 2). A leaf's box holds its face's snapped corners, an inner node's box is the
// union of its leaves' boxes, and every center is box position + half the box size. depth counts
// the nodes on the longest root-to-leaf path. When built is false nothing of this is promised.

#include "core/math/aabb.h"
#include "core/object/ref_counted.h"
#include "core/templates/vector.h"

class TriangleMesh : public RefCounted {
	QZCLASS(TriangleMesh, RefCounted);

public:
	struct FaceRecord {
		Vector3 normal; // Unit normal of the given corners, zero for a degenerate face.
		int32_t indices[3] = {};
		int32_t surface_index = 0;
	};

	struct HierarchyNode {
		AABB box;
		Vector3 center;
		int32_t left = -1; // -1 for a leaf.
		int32_t right = -1;
		int32_t face_index = -1; // -1 for an inner node.
	};

private:
	Vector<FaceRecord> face_records;
	Vector<Vector3> vertex_positions;
	Vector<HierarchyNode> nodes;
	int32_t depth = 0;
	bool built = false;

	// Builds the subtree over p_leaf_refs[p_from, p_from + p_count), reordering those pointers,
	// and returns its root's index in p_nodes (-1 for an empty range). Inner nodes are written at
	// r_next_index, which advances; r_max_level keeps the deepest level seen.
	static int32_t _build_hierarchy(HierarchyNode *p_nodes, HierarchyNode **p_leaf_refs, int32_t p_from, int32_t p_count, int32_t p_level, int32_t &r_max_level, int32_t &r_next_index);

public:
	// Three corners per face in p_faces; p_surface_indices is empty or holds one number per face.
	// Corners are snapped to multiples of 0.0001 and equal snapped corners share one vertex. A
	// rejected input is reported and leaves the mesh not built, its previous arrays untouched.
	void create(const Vector<Vector3> &p_faces, const Vector<int32_t> &p_surface_indices);

	bool is_built() const { return built; }
	const Vector<Vector3> &get_vertex_positions() const { return vertex_positions; }
	const Vector<FaceRecord> &get_face_records() const { return face_records; }
	const Vector<HierarchyNode> &get_nodes() const { return nodes; }
	int32_t get_depth() const { return depth; }
};
