#pragma once

// A list that one thread may walk while others insert and remove, without a lock on the walk.
//
// Invariants: every node reachable from `head` is live or removed-but-unlinked-while-walked;
// removal unlinks a node at once (so no walk that starts later can reach it) and queues it on the
// graveyard; a queued node is freed, running the deleter given to its removal, only by a clean-up
// that took the graveyard before it saw no active walk. Unlinked nodes keep their `next`, so a walk
// standing on one goes on into the list. Insertion pushes at the head with a compare-and-swap, so a
// walk meets the newest entries first. Removals are serialised by a small lock of their own (two
// removers could otherwise unlink neighbours and lose one); walks and insertions never take it.

#include "core/error_reporting/error_macros.h"
#include "core/os/memory.h"
#include "core/os/mutex.h"

#include <atomic>

template <typename T>
class SafeList {
public:
	typedef void (*Deleter)(T);

private:
	struct Node {
		T value;
		std::atomic<Node *> next{ nullptr };
		Node *graveyard_next = nullptr;
		Deleter deleter = nullptr;
	};

	std::atomic<Node *> head{ nullptr };
	std::atomic<Node *> graveyard{ nullptr };
	std::atomic<int> active_iterators{ 0 };
	BinaryMutex remove_mutex;

	void _unlink(Node *p_node) {
		Node *expected = p_node;
		if (head.compare_exchange_strong(expected, p_node->next.load())) {
			return;
		}
		// Insertions only ever touch the head, so once the node is not first its predecessor is stable.
		for (Node *n = head.load(); n; n = n->next.load()) {
			if (n->next.load() == p_node) {
				n->next.store(p_node->next.load());
				return;
			}
		}
	}

	void _bury(Node *p_node) {
		Node *top = graveyard.load();
		do {
			p_node->graveyard_next = top;
		} while (!graveyard.compare_exchange_weak(top, p_node));
	}

	static void _free_chain(Node *p_node) {
		while (p_node) {
			Node *following = p_node->graveyard_next;
			if (p_node->deleter) {
				p_node->deleter(p_node->value);
			}
			memdelete(p_node);
			p_node = following;
		}
	}

public:
	// Walks the list; counts as an active iteration for its whole life.
	class Iterator {
		friend class SafeList;
		SafeList *list = nullptr;
		Node *cursor = nullptr;

	public:
		explicit Iterator(SafeList *p_list, Node *p_start) :
				list(p_list), cursor(p_start) {}
		Iterator(const Iterator &p_other) :
				list(p_other.list), cursor(p_other.cursor) {
			if (list) {
				list->active_iterators.fetch_add(1);
			}
		}
		Iterator &operator=(const Iterator &) = delete;
		~Iterator() {
			if (list) {
				list->active_iterators.fetch_sub(1);
			}
		}
		T &operator*() const { return cursor->value; }
		Iterator &operator++() {
			cursor = cursor->next.load();
			return *this;
		}
		bool operator!=(const Iterator &p_other) const { return cursor != p_other.cursor; }
	};

	// The count is taken before the head is read, so clean-up never frees what this walk can reach.
	Iterator begin() {
		active_iterators.fetch_add(1);
		return Iterator(this, head.load());
	}
	Iterator end() { return Iterator(nullptr, nullptr); }

	void insert(const T &p_value) {
		Node *node = memnew(Node);
		node->value = p_value;
		Node *top = head.load();
		do {
			node->next.store(top);
		} while (!head.compare_exchange_weak(top, node));
	}

	// Unlinks the first entry equal to the value; the deleter runs when the node is freed.
	bool erase(const T &p_value, Deleter p_deleter = nullptr) {
		MutexLock<BinaryMutex> guard(remove_mutex);
		active_iterators.fetch_add(1);
		Node *found = nullptr;
		for (Node *n = head.load(); n; n = n->next.load()) {
			if (n->value == p_value) {
				found = n;
				break;
			}
		}
		if (found) {
			found->deleter = p_deleter;
			_unlink(found);
			_bury(found);
		}
		active_iterators.fetch_sub(1);
		return found != nullptr;
	}

	// Frees the removed nodes when nobody walks the list; otherwise keeps them for a later call.
	void maybe_cleanup() {
		Node *dead = graveyard.exchange(nullptr);
		if (!dead) {
			return;
		}
		if (active_iterators.load() != 0) {
			Node *last = dead;
			while (last->graveyard_next) {
				last = last->graveyard_next;
			}
			Node *top = graveyard.load();
			do {
				last->graveyard_next = top;
			} while (!graveyard.compare_exchange_weak(top, dead));
			return;
		}
		_free_chain(dead);
	}

	~SafeList() {
		if (active_iterators.load() != 0) {
			ERR_PRINT("There are still iterators around when destructing a SafeList. Memory will be leaked. This is a bug.");
			return;
		}
		_free_chain(graveyard.exchange(nullptr));
		Node *n = head.load();
		while (n) {
			Node *following = n->next.load();
			memdelete(n);
			n = following;
		}
	}
};
