#include "core/math/triangle_mesh.h"

#include "core/templates/hash_map.h"
#include "core/templates/sort_array.h"

namespace {

// Welding keys: components are equal when both are NaN, and the hash folds every NaN and both
// zeros together so that it agrees with that equality.
struct WeldHasher {
	static _FORCE_INLINE_ uint32_t hash(const Vector3 &p_v) {
		uint32_t h = hash_murmur3_one_float(p_v.x);
		h = hash_murmur3_one_float(p_v.y, h);
		h = hash_murmur3_one_float(p_v.z, h);
		return hash_fmix32(h);
	}
};

struct WeldEqual {
	static _FORCE_INLINE_ bool compare(const Vector3 &p_a, const Vector3 &p_b) {
		return HashMapComparatorDefault<real_t>::compare(p_a.x, p_b.x) && HashMapComparatorDefault<real_t>::compare(p_a.y, p_b.y) && HashMapComparatorDefault<real_t>::compare(p_a.z, p_b.z);
	}
};

// Orders leaves by their center on one axis. A NaN coordinate compares false both ways; the
// selection still only moves pointers within the range, and the split is made by count.
struct CenterLess {
	int axis = 0;

	_FORCE_INLINE_ bool operator()(const TriangleMesh::HierarchyNode *p_a, const TriangleMesh::HierarchyNode *p_b) const {
		return p_a->center[axis] < p_b->center[axis];
	}
};

const Vector3 SNAP_STEP(0.0001f, 0.0001f, 0.0001f);

} // namespace

int32_t TriangleMesh::_build_hierarchy(HierarchyNode *p_nodes, HierarchyNode **p_leaf_refs, int32_t p_from, int32_t p_count, int32_t p_level, int32_t &r_max_level, int32_t &r_next_index) {
	if (r_max_level < p_level) {
		r_max_level = p_level;
	}
	if (p_count == 1) {
		return int32_t(p_leaf_refs[p_from] - p_nodes);
	}
	if (p_count == 0) {
		return -1;
	}

	AABB box = p_leaf_refs[p_from]->box;
	for (int32_t i = 1; i < p_count; i++) {
		box.merge_with(p_leaf_refs[p_from + i]->box);
	}

	SortArray<HierarchyNode *, CenterLess> selector;
	selector.compare.axis = box.get_longest_axis_index();
	const int32_t half = p_count / 2;
	selector.nth_element(p_from, p_from + p_count, p_from + half, p_leaf_refs);

	const int32_t left = _build_hierarchy(p_nodes, p_leaf_refs, p_from, half, p_level + 1, r_max_level, r_next_index);
	const int32_t right = _build_hierarchy(p_nodes, p_leaf_refs, p_from + half, p_count - half, p_level + 1, r_max_level, r_next_index);

	const int32_t index = r_next_index++;
	HierarchyNode &node = p_nodes[index];
	node.box = box;
	node.center = box.position + box.size * 0.5f;
	node.left = left;
	node.right = right;
	node.face_index = -1;
	return index;
}

void TriangleMesh::create(const Vector<Vector3> &p_faces, const Vector<int32_t> &p_surface_indices) {
	built = false;

	// One surface number per face, not per corner.
	ERR_FAIL_COND(p_surface_indices.size() && p_surface_indices.size() != p_faces.size() / 3);
	const int fc = p_faces.size();
	ERR_FAIL_COND(!fc || ((fc % 3) != 0));

	// Everything is built aside and taken over at the end, so a failure (only an allocation or
	// the vertex map refusing to grow, both reported where they happen) leaves the mesh as it was.
	const int32_t face_count = fc / 3;
	Vector<FaceRecord> new_faces;
	Vector<HierarchyNode> new_nodes;
	if (new_faces.resize(face_count) != OK || new_nodes.resize(2 * face_count - 1) != OK) {
		return;
	}
	FaceRecord *faces = new_faces.ptrw();
	HierarchyNode *tree = new_nodes.ptrw();
	const Vector3 *corners = p_faces.ptr();
	const int32_t *surfaces = p_surface_indices.ptr();

	HashMap<Vector3, int32_t, WeldHasher, WeldEqual> welded;
	for (int32_t i = 0; i < face_count; i++) {
		HierarchyNode &leaf = tree[i];
		for (int j = 0; j < 3; j++) {
			const Vector3 snapped = corners[i * 3 + j].snapped(SNAP_STEP);
			int32_t vertex;
			if (const int32_t *found = welded.value_pointer(snapped)) {
				vertex = *found;
			} else {
				vertex = int32_t(welded.size());
				if (!welded.insert(snapped, vertex)) {
					return;
				}
			}
			faces[i].indices[j] = vertex;
			if (j == 0) {
				leaf.box = AABB(snapped, Vector3());
			} else {
				leaf.box.expand_to(snapped);
			}
		}
		// The given corners, not the snapped ones: welding must not tilt the face.
		const Vector3 &p0 = corners[i * 3 + 0];
		const Vector3 &p1 = corners[i * 3 + 1];
		const Vector3 &p2 = corners[i * 3 + 2];
		faces[i].normal = (p0 - p2).cross(p0 - p1).normalized();
		faces[i].surface_index = surfaces ? surfaces[i] : 0;
		leaf.left = -1;
		leaf.right = -1;
		leaf.face_index = i;
		leaf.center = leaf.box.position + leaf.box.size * 0.5f;
	}

	Vector<Vector3> new_vertices;
	if (new_vertices.resize(int(welded.size())) != OK) {
		return;
	}
	Vector3 *vertices = new_vertices.ptrw();
	for (const auto &entry : welded) {
		vertices[entry.value] = entry.key;
	}

	Vector<HierarchyNode *> leaf_refs;
	if (leaf_refs.resize(face_count) != OK) {
		return;
	}
	HierarchyNode **refs = leaf_refs.ptrw();
	for (int32_t i = 0; i < face_count; i++) {
		refs[i] = &tree[i];
	}
	int32_t max_level = 0;
	int32_t next_index = face_count;
	_build_hierarchy(tree, refs, 0, face_count, 1, max_level, next_index);

	face_records = new_faces;
	vertex_positions = new_vertices;
	nodes = new_nodes;
	depth = max_level;
	built = true;
}
