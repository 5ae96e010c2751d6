#include "core/math/dynamic_bvh.h"

int DynamicBVH::BVHNode::get_index_in_parent() const {
	ERR_FAIL_COND_V(!parent, 0);
	return (parent->childs[1] == this) ? 1 : 0;
}

DynamicBVH::BVHNode *DynamicBVH::_create_node(BVHNode *p_parent, void *p_data) {
	BVHNode *node = node_pool.alloc();
	node->parent = p_parent;
	node->data = p_data;
	return node;
}

void DynamicBVH::_delete_node(BVHNode *p_node) {
	node_pool.free(p_node);
}

void DynamicBVH::_insert_leaf(BVHNode *p_root, BVHNode *p_leaf) {
	if (!bvh_root) {
		bvh_root = p_leaf;
		p_leaf->parent = nullptr;
		return;
	}
	while (p_root->is_internal()) {
		const BVHNode *const *c = p_root->childs;
		p_root = p_leaf->box.proximity_to(c[0]->box) < p_leaf->box.proximity_to(c[1]->box) ? p_root->childs[0] : p_root->childs[1];
	}
	BVHNode *prev = p_root->parent;
	BVHNode *node = _create_node(prev, nullptr);
	node->box = p_leaf->box.merge(p_root->box);
	if (prev) {
		prev->childs[p_root->get_index_in_parent()] = node;
		node->childs[0] = p_root;
		p_root->parent = node;
		node->childs[1] = p_leaf;
		p_leaf->parent = node;
		do {
			if (prev->box.contains(node->box)) {
				break;
			}
			prev->box = prev->childs[0]->box.merge(prev->childs[1]->box);
			node = prev;
		} while ((prev = node->parent) != nullptr);
	} else {
		node->childs[0] = p_root;
		p_root->parent = node;
		node->childs[1] = p_leaf;
		p_leaf->parent = node;
		bvh_root = node;
	}
}

DynamicBVH::BVHNode *DynamicBVH::_remove_leaf(BVHNode *p_leaf) {
	if (p_leaf == bvh_root) {
		bvh_root = nullptr;
		return nullptr;
	}
	BVHNode *parent = p_leaf->parent;
	BVHNode *prev = parent->parent;
	BVHNode *sibling = parent->childs[1 - p_leaf->get_index_in_parent()];
	if (!prev) {
		bvh_root = sibling;
		sibling->parent = nullptr;
		_delete_node(parent);
		return bvh_root;
	}
	prev->childs[parent->get_index_in_parent()] = sibling;
	sibling->parent = prev;
	_delete_node(parent);
	while (prev) {
		const BVHBox old = prev->box;
		prev->box = prev->childs[0]->box.merge(prev->childs[1]->box);
		if (old != prev->box) {
			prev = prev->parent;
		} else {
			break;
		}
	}
	return prev ? prev : bvh_root;
}

DynamicBVH::LeafId DynamicBVH::insert(const AABB &p_box, void *p_userdata) {
	BVHNode *leaf = _create_node(nullptr, p_userdata);
	leaf->box = BVHBox(p_box);
	_insert_leaf(bvh_root, leaf);
	leaf_count++;
	LeafId id;
	id.node = leaf;
	return id;
}

bool DynamicBVH::update(const LeafId &p_id, const AABB &p_box) {
	ERR_FAIL_COND_V(!p_id.is_valid(), false);
	BVHNode *leaf = p_id.node;
	const BVHBox box(p_box);
	if (leaf->box.min.is_equal_approx(box.min) && leaf->box.max.is_equal_approx(box.max)) {
		return false;
	}
	BVHNode *base = _remove_leaf(leaf);
	if (base) {
		if (reinsert_climb >= 0) {
			for (int i = 0; i < reinsert_climb && base->parent; i++) {
				base = base->parent;
			}
		} else {
			base = bvh_root;
		}
	}
	leaf->box = box;
	_insert_leaf(base, leaf);
	return true;
}

void DynamicBVH::remove(const LeafId &p_id) {
	ERR_FAIL_COND(!p_id.is_valid());
	_remove_leaf(p_id.node);
	_delete_node(p_id.node);
	leaf_count--;
}

DynamicBVH::BVHNode *DynamicBVH::_node_sort(BVHNode *n, BVHNode *&r_root) {
	BVHNode *p = n->parent;
	// Only a parent stored after its child moves down; the addresses order memory, not values.
	if (!p || (uintptr_t)p <= (uintptr_t)n) {
		return n;
	}
	const int i = n->get_index_in_parent();
	const int j = 1 - i;
	BVHNode *s = p->childs[j];
	BVHNode *q = p->parent;
	ERR_FAIL_COND_V(n != p->childs[i], nullptr);
	if (q) {
		q->childs[p->get_index_in_parent()] = n;
	} else {
		r_root = n;
	}
	s->parent = n;
	p->parent = n;
	n->parent = q;
	p->childs[0] = n->childs[0];
	p->childs[1] = n->childs[1];
	n->childs[0]->parent = p;
	n->childs[1]->parent = p;
	n->childs[i] = p;
	n->childs[j] = s;
	SWAP(p->box, n->box);
	return p;
}

void DynamicBVH::optimize_incremental(int p_passes) {
	if (p_passes < 0) {
		p_passes = leaf_count;
	}
	for (int pass = 0; pass < p_passes && bvh_root; pass++) {
		BVHNode *node = bvh_root;
		unsigned bit = 0;
		while (node->is_internal()) {
			BVHNode *sorted = _node_sort(node, bvh_root);
			// A failed consistency check leaves the tree as it was; this pass stops there.
			if (!sorted) {
				return;
			}
			node = sorted->childs[(optimize_path >> bit) & 1];
			bit = (bit + 1) & 31;
		}
		_remove_leaf(node);
		_insert_leaf(bvh_root, node);
		optimize_path++;
	}
}

void DynamicBVH::_delete_subtree(BVHNode *p_node) {
	LocalVector<BVHNode *> stack;
	stack.push_back(p_node);
	while (!stack.is_empty()) {
		BVHNode *n = stack[stack.size() - 1];
		stack.resize(stack.size() - 1);
		if (n->is_internal()) {
			stack.push_back(n->childs[1]);
			stack.push_back(n->childs[0]);
		}
		if (n == bvh_root) {
			bvh_root = nullptr;
		}
		_delete_node(n);
	}
}

void DynamicBVH::clear() {
	if (bvh_root) {
		_delete_subtree(bvh_root);
	}
	leaf_count = 0;
	reinsert_climb = -1;
	optimize_path = 0;
}

void DynamicBVH::set_index(uint32_t p_index) {
	ERR_FAIL_COND(bvh_root != nullptr);
	index = p_index;
}

bool DynamicBVH::validate() const {
	if (!bvh_root) {
		ERR_FAIL_COND_V(leaf_count != 0, false);
		return true;
	}
	ERR_FAIL_COND_V(bvh_root->parent != nullptr, false);
	int leaves = 0;
	LocalVector<const BVHNode *> stack;
	stack.push_back(bvh_root);
	while (!stack.is_empty()) {
		const BVHNode *n = stack[stack.size() - 1];
		stack.resize(stack.size() - 1);
		if (n->is_leaf()) {
			ERR_FAIL_COND_V(n->childs[0] != nullptr, false);
			leaves++;
			continue;
		}
		const BVHNode *a = n->childs[0];
		const BVHNode *b = n->childs[1];
		ERR_FAIL_COND_V(a == nullptr || a->parent != n || b->parent != n, false);
		ERR_FAIL_COND_V(n->box != a->box.merge(b->box), false);
		stack.push_back(a);
		stack.push_back(b);
	}
	ERR_FAIL_COND_V(leaves != leaf_count, false);
	return true;
}

DynamicBVH::~DynamicBVH() {
	clear();
}
