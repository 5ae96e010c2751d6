#pragma once

// Dynamic bounding-volume tree: a binary tree of axis-aligned boxes whose leaves carry a user
// pointer.
//
// Invariant: every internal node has exactly two children whose parent is that node, and its box
// is the union of their boxes; a leaf has no children; the root has no parent; leaf_count is the
// number of leaves. validate() walks all of it. Leaves are placed by proximity, moved by removal
// and reinsertion, and the tree improves through short incremental passes that also pull parents
// ahead of their children in memory. Nodes come from a paged pool. Every walk uses an explicit
// stack, so a badly balanced tree cannot exhaust the call stack.

#include "core/math/aabb.h"
#include "core/templates/local_vector.h"
#include "core/templates/paged_allocator.h"

class DynamicBVH {
	struct BVHBox {
		Vector3 min;
		Vector3 max;

		BVHBox() {}
		explicit BVHBox(const AABB &p_aabb)
			: min(p_aabb.position), max(p_aabb.position + p_aabb.size) {}

		// The sum over the axes of the distance between the doubled centres.
		_FORCE_INLINE_ real_t proximity_to(const BVHBox &p_b) const {
			const Vector3 d = (min + max) - (p_b.min + p_b.max);
			return Math::abs(d.x) + Math::abs(d.y) + Math::abs(d.z);
		}
		_FORCE_INLINE_ bool contains(const BVHBox &p_b) const {
			return min.x <= p_b.min.x && min.y <= p_b.min.y && min.z <= p_b.min.z && max.x >= p_b.max.x && max.y >= p_b.max.y && max.z >= p_b.max.z;
		}
		_FORCE_INLINE_ bool intersects(const BVHBox &p_b) const {
			return min.x <= p_b.max.x && max.x >= p_b.min.x && min.y <= p_b.max.y && max.y >= p_b.min.y && min.z <= p_b.max.z && max.z >= p_b.min.z;
		}
		_FORCE_INLINE_ BVHBox merge(const BVHBox &p_b) const {
			BVHBox r;
			r.min = min.min(p_b.min);
			r.max = max.max(p_b.max);
			return r;
		}
		_FORCE_INLINE_ bool operator!=(const BVHBox &p_b) const { return min != p_b.min || max != p_b.max; }
	};

	struct BVHNode {
		BVHBox box;
		BVHNode *parent = nullptr;
		BVHNode *childs[2] = { nullptr, nullptr };
		// Kept beside the children rather than in their place, so no pointer is ever read as the
		// other kind.
		void *data = nullptr;

		_FORCE_INLINE_ bool is_leaf() const { return childs[1] == nullptr; }
		_FORCE_INLINE_ bool is_internal() const { return childs[1] != nullptr; }
		// 1 when this is its parent's second child, else 0.
		int get_index_in_parent() const;
	};

public:
	struct LeafId {
		friend class DynamicBVH;
		_FORCE_INLINE_ bool is_valid() const { return node != nullptr; }
		_FORCE_INLINE_ void *get_userdata() const { return node ? node->data : nullptr; }
		_FORCE_INLINE_ bool operator==(const LeafId &p_id) const { return node == p_id.node; }

	private:
		BVHNode *node = nullptr;
	};

private:
	PagedAllocator<BVHNode> node_pool;
	BVHNode *bvh_root = nullptr;
	int reinsert_climb = -1;
	int leaf_count = 0;
	uint32_t optimize_path = 0;
	uint32_t index = 0;

	BVHNode *_create_node(BVHNode *p_parent, void *p_data);
	void _delete_node(BVHNode *p_node);
	void _insert_leaf(BVHNode *p_root, BVHNode *p_leaf);
	BVHNode *_remove_leaf(BVHNode *p_leaf);
	BVHNode *_node_sort(BVHNode *n, BVHNode *&r_root);
	void _delete_subtree(BVHNode *p_node);

public:
	// The leaf's id stays valid until the leaf is removed or the tree cleared.
	LeafId insert(const AABB &p_box, void *p_userdata);
	// False when the box is unchanged within the approximate tolerance or the id is invalid.
	bool update(const LeafId &p_id, const AABB &p_box);
	void remove(const LeafId &p_id);
	// Runs p_passes incremental passes, one per leaf when negative.
	void optimize_incremental(int p_passes);
	void clear();

	bool is_empty() const { return bvh_root == nullptr; }
	int get_leaf_count() const { return leaf_count; }
	// How many levels above a removal the reinsertion of an updated leaf starts; -1 for the root.
	void set_reinsert_climb(int p_climb) { reinsert_climb = p_climb; }
	// An owner's tag; set only while the tree is empty.
	void set_index(uint32_t p_index);
	uint32_t get_index() const { return index; }

	// Calls p_callback(void *userdata) for every leaf whose box touches p_box; the callback may
	// return true to stop the walk.
	template <typename F>
	void aabb_query(const AABB &p_box, F &&p_callback) const;

	// Walks every invariant; false (with a report) at the first broken one.
	bool validate() const;

	DynamicBVH() {}
	DynamicBVH(const DynamicBVH &) = delete;
	DynamicBVH &operator=(const DynamicBVH &) = delete;
	~DynamicBVH();
};

template <typename F>
void DynamicBVH::aabb_query(const AABB &p_box, F &&p_callback) const {
	if (!bvh_root) {
		return;
	}
	const BVHBox box(p_box);
	LocalVector<const BVHNode *> stack;
	stack.push_back(bvh_root);
	while (!stack.is_empty()) {
		const BVHNode *n = stack[stack.size() - 1];
		stack.resize(stack.size() - 1);
		if (!n->box.intersects(box)) {
			continue;
		}
		if (n->is_internal()) {
			stack.push_back(n->childs[0]);
			stack.push_back(n->childs[1]);
		} else if (p_callback(n->data)) {
			return;
		}
	}
}
