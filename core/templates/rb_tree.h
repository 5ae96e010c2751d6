#pragma once

// The red-black tree under RBMap and RBSet: node links, the shared nil sentinel, search,
// linking, rebalancing and the validator.
//
// Invariant: a tree hangs from the left link of a per-container root sentinel (BLACK, never
// compared) and ends in the program-wide nil sentinel, which stands for every absent child of
// every tree, stays BLACK and is never written. Every path from a node down to the nil sentinel
// passes the same number of BLACK nodes, a RED node has no RED child and the top real node is
// BLACK, so the height stays within 2 * log2(n + 1). next_in_order/prev_in_order chain every
// real node in ascending key order (null past either end), and node_count counts the real nodes.

#include "core/error_reporting/error_macros.h"
#include "core/os/memory.h"

#include <new>

// Strict less-than ordering of the ordered containers.
template <typename T>
struct Comparator {
	_FORCE_INLINE_ bool operator()(const T &p_a, const T &p_b) const { return p_a < p_b; }
};

struct RBNodeBase {
	enum Color : int32_t {
		RED = 0,
		BLACK = 1,
	};

	int32_t color;
	RBNodeBase *right;
	RBNodeBase *left;
	RBNodeBase *parent;
	RBNodeBase *next_in_order;
	RBNodeBase *prev_in_order;
};

// Constant-initialised, so it is ready before any dynamic initialiser can build a tree.
inline RBNodeBase global_nil_node = { RBNodeBase::BLACK, &global_nil_node, &global_nil_node, &global_nil_node, nullptr, nullptr };

// Search, linking and rebalancing shared by RBMap and RBSet over their node type Element (an
// RBNodeBase with a `key` of type TKey and next()/prev()). Derived provides _set_color (the only
// way a node is painted RED) and _erase_fix_rb, which report from their own files.
template <typename Derived, typename TKey, typename Element, typename C>
class RBTree {
public:
	// Iteration in key order.
	template <typename E>
	class IteratorT {
		E *node = nullptr;

	public:
		explicit IteratorT(E *p_node)
			: node(p_node) {}
		_FORCE_INLINE_ E &operator*() const { return *node; }
		_FORCE_INLINE_ E *operator->() const { return node; }
		_FORCE_INLINE_ IteratorT &operator++() {
			node = node->next();
			return *this;
		}
		_FORCE_INLINE_ bool operator==(const IteratorT &p_it) const { return node == p_it.node; }
		_FORCE_INLINE_ bool operator!=(const IteratorT &p_it) const { return node != p_it.node; }
	};
	typedef IteratorT<Element> Iterator;
	typedef IteratorT<const Element> ConstIterator;

	_FORCE_INLINE_ int size() const { return _data.node_count; }
	_FORCE_INLINE_ bool is_empty() const { return _data.node_count == 0; }

	Element *find(const TKey &p_key) { return _find(p_key); }
	const Element *find(const TKey &p_key) const { return _find(p_key); }
	bool has(const TKey &p_key) const { return _find(p_key) != nullptr; }

	// Ends of the key order; null when empty. Walk on with next() and prev().
	Element *front() { return static_cast<Element *>(_front()); }
	const Element *front() const { return static_cast<const Element *>(_front()); }
	Element *back() { return static_cast<Element *>(_back()); }
	const Element *back() const { return static_cast<const Element *>(_back()); }

	Iterator begin() { return Iterator(front()); }
	Iterator end() { return Iterator(nullptr); }
	ConstIterator begin() const { return ConstIterator(front()); }
	ConstIterator end() const { return ConstIterator(nullptr); }

	void clear() {
		if (!_data._root) {
			return;
		}
		_free_subtree(_data._root->left);
		_data._root->left = _data._nil;
		_data.node_count = 0;
		_free_root();
	}

	// Walks the red-black rules, the in-order list and the key order; reports the first broken
	// one and returns false.
	bool validate() const {
		if (!_validate_structure()) {
			return false;
		}
		for (const Element *e = front(); e && e->next(); e = e->next()) {
			ERR_FAIL_COND_V(!C()(e->key, e->next()->key), false);
		}
		return true;
	}

protected:
	static constexpr int32_t RED = RBNodeBase::RED;
	static constexpr int32_t BLACK = RBNodeBase::BLACK;

	struct Data {
		RBNodeBase *_root = nullptr;
		RBNodeBase *_nil = &global_nil_node;
		int node_count = 0;
	};
	Data _data;

	_FORCE_INLINE_ void _paint(RBNodeBase *p_node, int32_t p_color) { static_cast<Derived *>(this)->_set_color(p_node, p_color); }

	void _rotate_left(RBNodeBase *p_node) {
		RBNodeBase *r = p_node->right;
		p_node->right = r->left;
		if (r->left != _data._nil) {
			r->left->parent = p_node;
		}
		r->parent = p_node->parent;
		if (p_node == p_node->parent->left) {
			p_node->parent->left = r;
		} else {
			p_node->parent->right = r;
		}
		r->left = p_node;
		p_node->parent = r;
	}

	void _rotate_right(RBNodeBase *p_node) {
		RBNodeBase *l = p_node->left;
		p_node->left = l->right;
		if (l->right != _data._nil) {
			l->right->parent = p_node;
		}
		l->parent = p_node->parent;
		if (p_node == p_node->parent->right) {
			p_node->parent->right = l;
		} else {
			p_node->parent->left = l;
		}
		l->right = p_node;
		p_node->parent = l;
	}

	Element *_find(const TKey &p_key) const {
		if (!_data._root) {
			return nullptr;
		}
		RBNodeBase *node = _data._root->left;
		while (node != _data._nil) {
			Element *e = static_cast<Element *>(node);
			if (C()(p_key, e->key)) {
				node = node->left;
			} else if (C()(e->key, p_key)) {
				node = node->right;
			} else {
				return e;
			}
		}
		return nullptr;
	}

	// The node holding p_key, or null with the place where a new node for it goes. Creates the
	// root sentinel when needed; r_parent is null when that fails (reported by the allocator).
	Element *_descend(const TKey &p_key, RBNodeBase *&r_parent, bool &r_as_left) {
		r_parent = nullptr;
		r_as_left = true;
		if (!_data._root && !_create_root()) {
			return nullptr;
		}
		r_parent = _data._root;
		RBNodeBase *node = _data._root->left;
		while (node != _data._nil) {
			Element *e = static_cast<Element *>(node);
			r_parent = node;
			if (C()(p_key, e->key)) {
				node = node->left;
				r_as_left = true;
			} else if (C()(e->key, p_key)) {
				node = node->right;
				r_as_left = false;
			} else {
				return e;
			}
		}
		return nullptr;
	}

	// Allocates a node built from p_args and hangs it at the place _descend found. Null when
	// memory runs out; an empty tree then gives its sentinel back.
	template <typename... Args>
	Element *_add_node(RBNodeBase *p_parent, bool p_as_left, const Args &...p_args) {
		void *mem = Memory::alloc_static(sizeof(Element));
		if (unlikely(mem == nullptr)) {
			if (_data.node_count == 0) {
				_free_root();
			}
			return nullptr;
		}
		Element *node = new (mem) Element(p_args...);
		_attach(node, p_parent, p_as_left);
		return node;
	}

	void _free_node(Element *p_node) {
		p_node->~Element();
		Memory::free_static(p_node);
	}

	void _free_subtree(RBNodeBase *p_node) {
		if (p_node == _data._nil) {
			return;
		}
		_free_subtree(p_node->left);
		_free_subtree(p_node->right);
		_free_node(static_cast<Element *>(p_node));
	}

	// False when the sentinel can't be allocated (reported by the allocator).
	bool _create_root() {
		RBNodeBase *root = static_cast<RBNodeBase *>(Memory::alloc_static(sizeof(RBNodeBase)));
		if (unlikely(root == nullptr)) {
			return false;
		}
		*root = { BLACK, _data._nil, _data._nil, _data._nil, nullptr, nullptr };
		_data._root = root;
		return true;
	}

	void _free_root() {
		Memory::free_static(_data._root);
		_data._root = nullptr;
	}

	// Hangs a new RED leaf under p_parent (the root sentinel for an empty tree), threads it into
	// the in-order list, counts it and rebalances.
	void _attach(RBNodeBase *p_node, RBNodeBase *p_parent, bool p_as_left) {
		p_node->color = RED;
		p_node->left = _data._nil;
		p_node->right = _data._nil;
		p_node->parent = p_parent;
		// A new leaf sits right before its parent when it is a left child, right after it
		// otherwise, so its neighbours come from the parent without walking the tree.
		if (p_parent == _data._root) {
			p_parent->left = p_node;
			p_node->prev_in_order = nullptr;
			p_node->next_in_order = nullptr;
		} else if (p_as_left) {
			p_parent->left = p_node;
			p_node->next_in_order = p_parent;
			p_node->prev_in_order = p_parent->prev_in_order;
		} else {
			p_parent->right = p_node;
			p_node->prev_in_order = p_parent;
			p_node->next_in_order = p_parent->next_in_order;
		}
		if (p_node->next_in_order) {
			p_node->next_in_order->prev_in_order = p_node;
		}
		if (p_node->prev_in_order) {
			p_node->prev_in_order->next_in_order = p_node;
		}
		_data.node_count++;
		_insert_rb_fix(p_node);
	}

	void _insert_rb_fix(RBNodeBase *p_node) {
		RBNodeBase *node = p_node;
		while (node->parent->color == RED) {
			RBNodeBase *parent = node->parent;
			RBNodeBase *grandparent = parent->parent;
			if (parent == grandparent->left) {
				RBNodeBase *uncle = grandparent->right;
				if (uncle->color == RED) {
					_paint(parent, BLACK);
					_paint(uncle, BLACK);
					_paint(grandparent, RED);
					node = grandparent;
					continue;
				}
				if (node == parent->right) {
					_rotate_left(parent);
					SWAP(node, parent);
				}
				_paint(parent, BLACK);
				_paint(grandparent, RED);
				_rotate_right(grandparent);
			} else {
				RBNodeBase *uncle = grandparent->left;
				if (uncle->color == RED) {
					_paint(parent, BLACK);
					_paint(uncle, BLACK);
					_paint(grandparent, RED);
					node = grandparent;
					continue;
				}
				if (node == parent->left) {
					_rotate_right(parent);
					SWAP(node, parent);
				}
				_paint(parent, BLACK);
				_paint(grandparent, RED);
				_rotate_left(grandparent);
			}
		}
		_paint(_data._root->left, BLACK);
	}

	// Restores the black heights after a BLACK leaf was cut next to p_sibling.
	void _erase_fix_rb_walk(RBNodeBase *p_sibling) {
		// Rotations below only happen in iterations that end the loop, so the top node read here
		// is still the top whenever the walk climbs.
		RBNodeBase *top = _data._root->left;
		RBNodeBase *node = _data._nil;
		RBNodeBase *sibling = p_sibling;
		RBNodeBase *parent = sibling->parent;
		while (node != top) {
			if (sibling->color == RED) {
				_paint(sibling, BLACK);
				_paint(parent, RED);
				if (sibling == parent->right) {
					sibling = sibling->left;
					_rotate_left(parent);
				} else {
					sibling = sibling->right;
					_rotate_right(parent);
				}
			}
			if (sibling->left->color == BLACK && sibling->right->color == BLACK) {
				_paint(sibling, RED);
				if (parent->color == RED) {
					_paint(parent, BLACK);
					break;
				}
				node = parent;
				parent = node->parent;
				sibling = node == parent->left ? parent->right : parent->left;
			} else if (sibling == parent->right) {
				if (sibling->right->color == BLACK) {
					_paint(sibling->left, BLACK);
					_paint(sibling, RED);
					_rotate_right(sibling);
					sibling = sibling->parent;
				}
				_paint(sibling, parent->color);
				_paint(parent, BLACK);
				_paint(sibling->right, BLACK);
				_rotate_left(parent);
				break;
			} else {
				if (sibling->left->color == BLACK) {
					_paint(sibling->right, BLACK);
					_paint(sibling, RED);
					_rotate_left(sibling);
					sibling = sibling->parent;
				}
				_paint(sibling, parent->color);
				_paint(parent, BLACK);
				_paint(sibling->left, BLACK);
				_rotate_right(parent);
				break;
			}
		}
	}

	// First half of a removal: cuts out the node that physically leaves the tree (p_node itself
	// when it has at most one child, else its in-order successor) and rebalances. Returns it.
	RBNodeBase *_erase_cut(RBNodeBase *p_node) {
		RBNodeBase *rp = (p_node->left == _data._nil || p_node->right == _data._nil) ? p_node : p_node->next_in_order;
		RBNodeBase *child = rp->left != _data._nil ? rp->left : rp->right;
		RBNodeBase *sibling;
		if (rp == rp->parent->left) {
			rp->parent->left = child;
			sibling = rp->parent->right;
		} else {
			rp->parent->right = child;
			sibling = rp->parent->left;
		}
		if (child->color == RED) {
			child->parent = rp->parent;
			_paint(child, BLACK);
		} else if (rp->color == BLACK && rp->parent != _data._root) {
			static_cast<Derived *>(this)->_erase_fix_rb(sibling);
		}
		return rp;
	}

	// Second half when the successor rp was cut: rp takes p_node's place, links and colour, so
	// no key or value is copied and every other node keeps its address.
	void _erase_replace(RBNodeBase *p_node, RBNodeBase *rp) {
		rp->left = p_node->left;
		rp->right = p_node->right;
		rp->parent = p_node->parent;
		rp->color = p_node->color;
		if (p_node->left != _data._nil) {
			p_node->left->parent = rp;
		}
		if (p_node->right != _data._nil) {
			p_node->right->parent = rp;
		}
		if (p_node == p_node->parent->left) {
			p_node->parent->left = rp;
		} else {
			p_node->parent->right = rp;
		}
	}

	static void _unlink_in_order(RBNodeBase *p_node) {
		if (p_node->next_in_order) {
			p_node->next_in_order->prev_in_order = p_node->prev_in_order;
		}
		if (p_node->prev_in_order) {
			p_node->prev_in_order->next_in_order = p_node->next_in_order;
		}
	}

	RBNodeBase *_front() const {
		if (!_data._root || _data._root->left == _data._nil) {
			return nullptr;
		}
		RBNodeBase *e = _data._root->left;
		while (e->left != _data._nil) {
			e = e->left;
		}
		return e;
	}

	RBNodeBase *_back() const {
		if (!_data._root || _data._root->left == _data._nil) {
			return nullptr;
		}
		RBNodeBase *e = _data._root->left;
		while (e->right != _data._nil) {
			e = e->right;
		}
		return e;
	}

	// Black height of the subtree at p_node, or -1 when a rule is broken below it.
	int _validate_subtree(const RBNodeBase *p_node, int &r_count) const {
		if (p_node == _data._nil) {
			return 1;
		}
		r_count++;
		ERR_FAIL_COND_V(p_node->left != _data._nil && p_node->left->parent != p_node, -1);
		ERR_FAIL_COND_V(p_node->right != _data._nil && p_node->right->parent != p_node, -1);
		ERR_FAIL_COND_V(p_node->color != RED && p_node->color != BLACK, -1);
		ERR_FAIL_COND_V(p_node->color == RED && (p_node->left->color == RED || p_node->right->color == RED), -1);
		const int left_height = _validate_subtree(p_node->left, r_count);
		const int right_height = _validate_subtree(p_node->right, r_count);
		if (left_height < 0 || right_height < 0) {
			return -1; // Already reported where it broke.
		}
		ERR_FAIL_COND_V(left_height != right_height, -1);
		return left_height + (p_node->color == BLACK ? 1 : 0);
	}

	// The structural rules; the key order along the in-order list is checked by the container.
	bool _validate_structure() const {
		const RBNodeBase *nil = _data._nil;
		ERR_FAIL_COND_V(nil != &global_nil_node, false);
		ERR_FAIL_COND_V(nil->color != BLACK || nil->left != nil || nil->right != nil || nil->parent != nil, false);
		if (!_data._root) {
			ERR_FAIL_COND_V(_data.node_count != 0, false);
			return true;
		}
		const RBNodeBase *root = _data._root;
		ERR_FAIL_COND_V(root->color != BLACK || root->right != nil || root->parent != nil, false);
		ERR_FAIL_COND_V(root->left != nil && (root->left->color != BLACK || root->left->parent != root), false);
		int count = 0;
		if (_validate_subtree(root->left, count) < 0) {
			return false;
		}
		ERR_FAIL_COND_V(count != _data.node_count, false);

		// The in-order list visits exactly the tree's nodes, in tree order.
		const RBNodeBase *expected = _front();
		int listed = 0;
		const RBNodeBase *prev = nullptr;
		for (const RBNodeBase *e = expected; e; e = e->next_in_order) {
			ERR_FAIL_COND_V(e->prev_in_order != prev, false);
			ERR_FAIL_COND_V(++listed > count, false);
			// Tree successor: leftmost of the right subtree, else the first ancestor we are left of.
			const RBNodeBase *succ;
			if (e->right != nil) {
				succ = e->right;
				while (succ->left != nil) {
					succ = succ->left;
				}
			} else {
				const RBNodeBase *c = e;
				succ = e->parent;
				while (succ != root && c == succ->right) {
					c = succ;
					succ = succ->parent;
				}
				if (succ == root) {
					succ = nullptr;
				}
			}
			ERR_FAIL_COND_V(e->next_in_order != succ, false);
			prev = e;
		}
		ERR_FAIL_COND_V(listed != count, false);
		ERR_FAIL_COND_V(prev != _back(), false);
		return true;
	}
};
