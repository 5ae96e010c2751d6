#pragma once

// RBSet: unique keys in a red-black tree ordered by a strict less-than comparator.
//
// Invariant: the red-black rules of core/templates/rb_tree.h hold; keys are unique and increase
// along next_in_order; node_count counts the nodes. An empty set owns no memory: the root
// sentinel exists only while the set holds a node. A node keeps its address from insertion
// until it is erased.

#include "core/templates/rb_tree.h"

template <typename TKey>
struct RBSetNode : RBNodeBase {
	const TKey key;

	explicit RBSetNode(const TKey &p_key)
		: key(p_key) {}

	// Neighbours in key order; null past either end.
	_FORCE_INLINE_ RBSetNode *next() const { return static_cast<RBSetNode *>(next_in_order); }
	_FORCE_INLINE_ RBSetNode *prev() const { return static_cast<RBSetNode *>(prev_in_order); }
};

template <typename TKey, typename C = Comparator<TKey>>
class RBSet : public RBTree<RBSet<TKey, C>, TKey, RBSetNode<TKey>, C> {
	typedef RBTree<RBSet<TKey, C>, TKey, RBSetNode<TKey>, C> Tree;
	friend Tree;
	using Tree::_data;
	using Tree::BLACK;
	using Tree::RED;

public:
	typedef RBSetNode<TKey> Element;

private:
	void _set_color(RBNodeBase *p_node, int32_t p_color) {
		ERR_FAIL_COND(p_node == _data._nil && p_color == RED);
		p_node->color = p_color;
	}

	void _erase_fix_rb(RBNodeBase *p_node) {
		Tree::_erase_fix_rb_walk(p_node);
		ERR_FAIL_COND(_data._nil->color != BLACK);
	}

	void _erase(Element *p_node) {
		RBNodeBase *rp = Tree::_erase_cut(p_node);
		if (rp != p_node) {
			ERR_FAIL_COND(rp == _data._nil);
			Tree::_erase_replace(p_node, rp);
		}
		Tree::_unlink_in_order(p_node);
		Tree::_free_node(p_node);
		_data.node_count--;
		ERR_FAIL_COND(_data._nil->color == RED);
	}

	void _copy_from(const RBSet &p_other) {
		for (const Element *e = p_other.front(); e; e = e->next()) {
			insert(e->key);
		}
	}

public:
	// The node of p_key, new or already present. Null when memory runs out (reported); the set
	// is then unchanged.
	Element *insert(const TKey &p_key) {
		RBNodeBase *parent;
		bool as_left;
		Element *e = Tree::_descend(p_key, parent, as_left);
		if (e) {
			return e;
		}
		return parent ? Tree::_add_node(parent, as_left, p_key) : nullptr;
	}

	// Removing the last node also gives the root sentinel back.
	bool erase(const TKey &p_key) {
		Element *e = Tree::_find(p_key);
		if (!e) {
			return false;
		}
		_erase(e);
		if (_data.node_count == 0) {
			Tree::_free_root();
		}
		return true;
	}

	RBSet() = default;
	RBSet(const RBSet &p_other) { _copy_from(p_other); }
	RBSet &operator=(const RBSet &p_other) {
		if (this == &p_other) {
			return *this;
		}
		Tree::clear();
		_copy_from(p_other);
		return *this;
	}
	~RBSet() { Tree::clear(); }
};
