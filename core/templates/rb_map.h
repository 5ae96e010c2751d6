#pragma once

// RBMap: keys mapped to values in a red-black tree ordered by a strict less-than comparator.
//
// Invariant: the red-black rules of core/templates/rb_tree.h hold; keys are unique and increase
// along next_in_order; node_count counts the nodes. An empty map owns no memory: the root
// sentinel exists only while the map holds a node (or after the mutable operator[] made one).
// A node keeps its address from insertion until it is erased.

#include "core/templates/rb_tree.h"

template <typename TKey, typename TValue>
struct RBMapNode : RBNodeBase {
	const TKey key;
	TValue value;

	RBMapNode(const TKey &p_key, const TValue &p_value)
		: key(p_key), value(p_value) {}

	// Neighbours in key order; null past either end.
	_FORCE_INLINE_ RBMapNode *next() const { return static_cast<RBMapNode *>(next_in_order); }
	_FORCE_INLINE_ RBMapNode *prev() const { return static_cast<RBMapNode *>(prev_in_order); }
};

template <typename TKey, typename TValue, typename C = Comparator<TKey>>
class RBMap : public RBTree<RBMap<TKey, TValue, C>, TKey, RBMapNode<TKey, TValue>, C> {
	typedef RBTree<RBMap<TKey, TValue, C>, TKey, RBMapNode<TKey, TValue>, C> Tree;
	friend Tree;
	using Tree::_data;
	using Tree::BLACK;
	using Tree::RED;

public:
	typedef RBMapNode<TKey, TValue> Element;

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

	void _copy_from(const RBMap &p_other) {
		for (const Element *e = p_other.front(); e; e = e->next()) {
			insert(e->key, e->value);
		}
	}

public:
	// Fatal when the key is absent: use find() or has() where it may be.
	const TValue &operator[](const TKey &p_key) const {
		CRASH_COND(!_data._root);
		const Element *e = Tree::find(p_key);
		CRASH_COND(!e);
		return e->value;
	}

	// Inserts a default value when the key is absent. Fatal only when memory runs out.
	TValue &operator[](const TKey &p_key) {
		RBNodeBase *parent;
		bool as_left;
		Element *e = Tree::_descend(p_key, parent, as_left);
		if (!e) {
			CRASH_COND(!parent);
			e = Tree::_add_node(parent, as_left, p_key, TValue());
			CRASH_COND(!e);
		}
		return e->value;
	}

	// The node of p_key, whose value becomes a copy of p_value whether the key was present or
	// not. Null when memory runs out (reported); the map is then unchanged.
	Element *insert(const TKey &p_key, const TValue &p_value) {
		RBNodeBase *parent;
		bool as_left;
		Element *e = Tree::_descend(p_key, parent, as_left);
		if (e) {
			e->value = p_value;
			return e;
		}
		return parent ? Tree::_add_node(parent, as_left, p_key, p_value) : nullptr;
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

	RBMap() = default;
	RBMap(const RBMap &p_other) { _copy_from(p_other); }
	RBMap &operator=(const RBMap &p_other) {
		if (this == &p_other) {
			return *this;
		}
		Tree::clear();
		_copy_from(p_other);
		return *this;
	}
	~RBMap() { Tree::clear(); }
};
