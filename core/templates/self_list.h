#pragma once

// An intrusive list: each listed object embeds a SelfList entry, so linking costs no allocation.
//
// Invariant: an entry is in at most one list; its _root is that list, or null when it is in none,
// and then its _next and _prev are null too. A list's _first and _last are both null or both set,
// and walking _next from _first visits exactly the entries whose _root is the list, ending at
// _last. An entry destroyed while listed removes itself; a list destroyed while holding entries
// reports it and leaves them alone, so their owners must remove them first.

#include "core/error_reporting/error_macros.h"

template <typename T>
class SelfList {
public:
	class List {
		SelfList<T> *_first = nullptr;
		SelfList<T> *_last = nullptr;

	public:
		// Links an entry that is in no list at the front of this one.
		void add(SelfList<T> *p_elem) {
			ERR_FAIL_COND(p_elem->_root);
			p_elem->_root = this;
			p_elem->_next = _first;
			p_elem->_prev = nullptr;
			if (_first) {
				_first->_prev = p_elem;
			} else {
				_last = p_elem;
			}
			_first = p_elem;
		}

		void remove(SelfList<T> *p_elem) {
			ERR_FAIL_COND(p_elem->_root != this);
			if (p_elem->_next) {
				p_elem->_next->_prev = p_elem->_prev;
			}
			if (p_elem->_prev) {
				p_elem->_prev->_next = p_elem->_next;
			}
			if (_first == p_elem) {
				_first = p_elem->_next;
			}
			if (_last == p_elem) {
				_last = p_elem->_prev;
			}
			p_elem->_next = nullptr;
			p_elem->_prev = nullptr;
			p_elem->_root = nullptr;
		}

		_FORCE_INLINE_ SelfList<T> *first() { return _first; }
		_FORCE_INLINE_ const SelfList<T> *first() const { return _first; }
		_FORCE_INLINE_ bool is_empty() const { return _first == nullptr; }

		List() {}
		List(const List &) = delete;
		List &operator=(const List &) = delete;
		~List() {
			// Entries still listed when the list dies would keep pointing at it: after the report,
			// the guard cuts them loose so an entry's own destruction later touches nothing freed.
			struct DetachGuard {
				List *list;
				~DetachGuard() {
					while (list->_first) {
						list->remove(list->_first);
					}
				}
			} guard{ this };
			ERR_FAIL_COND(_first != nullptr);
		}
	};

private:
	List *_root = nullptr;
	T *_self;
	SelfList<T> *_next = nullptr;
	SelfList<T> *_prev = nullptr;

public:
	_FORCE_INLINE_ bool in_list() const { return _root; }
	_FORCE_INLINE_ SelfList<T> *next() { return _next; }
	_FORCE_INLINE_ SelfList<T> *prev() { return _prev; }
	_FORCE_INLINE_ const SelfList<T> *next() const { return _next; }
	_FORCE_INLINE_ const SelfList<T> *prev() const { return _prev; }
	_FORCE_INLINE_ T *self() const { return _self; }

	_FORCE_INLINE_ SelfList(T *p_self)
		: _self(p_self) {}
	SelfList(const SelfList &) = delete;
	SelfList &operator=(const SelfList &) = delete;
	_FORCE_INLINE_ ~SelfList() {
		if (_root) {
			_root->remove(this);
		}
	}
};
