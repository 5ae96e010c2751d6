#pragma once

// Doubly linked list whose elements keep one address for their whole life, so callers may hold
// element pointers and erase or move them later.
//
// Invariant: _data is null exactly while the list is empty; otherwise it points at the list's
// record, where first and last are both set, size_cache is the number of elements reachable from
// first, and every such element's data points back at that record. The back pointer is how an
// operation handed an element checks that it belongs to this list: erasing or moving a foreign
// element is reported and refused, inserting next to one is fatal. Sorting relinks elements and
// never moves or copies values.

#include "core/error_reporting/error_macros.h"
#include "core/os/memory.h"
#include "core/templates/sort_array.h"

#include <new>
#include <utility>

template <typename T, typename A = DefaultAllocator>
class List {
	struct _Data;

public:
	class Element {
		friend class List<T, A>;

		T value;
		Element *next_ptr = nullptr;
		Element *prev_ptr = nullptr;
		_Data *data = nullptr;

		Element(const T &p_value)
			: value(p_value) {}

	public:
		_FORCE_INLINE_ const Element *next() const { return next_ptr; }
		_FORCE_INLINE_ Element *next() { return next_ptr; }
		_FORCE_INLINE_ const Element *prev() const { return prev_ptr; }
		_FORCE_INLINE_ Element *prev() { return prev_ptr; }
		_FORCE_INLINE_ const T &get() const { return value; }
		_FORCE_INLINE_ T &get() { return value; }
		_FORCE_INLINE_ const T &operator*() const { return value; }
		_FORCE_INLINE_ T &operator*() { return value; }
		_FORCE_INLINE_ const T *operator->() const { return &value; }
		_FORCE_INLINE_ T *operator->() { return &value; }
		_FORCE_INLINE_ void set(const T &p_value) { value = p_value; }
	};

	template <typename E, typename V>
	class IteratorBase {
		E *e;

	public:
		_FORCE_INLINE_ V &operator*() const { return e->get(); }
		_FORCE_INLINE_ V *operator->() const { return &e->get(); }
		_FORCE_INLINE_ IteratorBase &operator++() {
			e = e->next();
			return *this;
		}
		_FORCE_INLINE_ bool operator==(const IteratorBase &p_it) const { return e == p_it.e; }
		_FORCE_INLINE_ bool operator!=(const IteratorBase &p_it) const { return e != p_it.e; }
		_FORCE_INLINE_ explicit IteratorBase(E *p_e)
			: e(p_e) {}
	};
	typedef IteratorBase<Element, T> Iterator;
	typedef IteratorBase<const Element, const T> ConstIterator;

private:
	struct _Data {
		Element *first = nullptr;
		Element *last = nullptr;
		int size_cache = 0;

		// Unlinks and frees p_I; false (reported) when it belongs to another record.
		bool erase(Element *p_I) {
			ERR_FAIL_COND_V(p_I->data != this, false);
			if (first == p_I) {
				first = p_I->next_ptr;
			}
			if (last == p_I) {
				last = p_I->prev_ptr;
			}
			if (p_I->prev_ptr) {
				p_I->prev_ptr->next_ptr = p_I->next_ptr;
			}
			if (p_I->next_ptr) {
				p_I->next_ptr->prev_ptr = p_I->prev_ptr;
			}
			p_I->~Element();
			A::free(p_I);
			size_cache--;
			return true;
		}
	};

	_Data *_data = nullptr;

	// Creates the record when missing; false when it can't be allocated (already reported).
	bool _ensure_data() {
		if (likely(_data)) {
			return true;
		}
		void *mem = A::alloc(sizeof(_Data));
		if (!mem) {
			return false;
		}
		_data = new (mem) _Data;
		return true;
	}

	// A new unlinked element owned by this list's record, or null (already reported).
	Element *_new_element(const T &p_value) {
		if (!_ensure_data()) {
			return nullptr;
		}
		void *mem = A::alloc(sizeof(Element));
		if (!mem) {
			_free_data_if_empty();
			return nullptr;
		}
		Element *n = new (mem) Element(p_value);
		n->data = _data;
		return n;
	}

	void _free_data_if_empty() {
		if (_data && _data->size_cache == 0 && !_data->first) {
			_data->~_Data();
			A::free(_data);
			_data = nullptr;
		}
	}

	template <typename C>
	struct AuxiliaryComparator {
		C compare;
		_FORCE_INLINE_ bool operator()(const Element *a, const Element *b) const { return compare(a->value, b->value); }
	};

public:
	_FORCE_INLINE_ int size() const { return _data ? _data->size_cache : 0; }
	_FORCE_INLINE_ bool is_empty() const { return !_data || !_data->size_cache; }

	// Null when empty.
	_FORCE_INLINE_ const Element *front() const { return _data ? _data->first : nullptr; }
	_FORCE_INLINE_ Element *front() { return _data ? _data->first : nullptr; }
	_FORCE_INLINE_ const Element *back() const { return _data ? _data->last : nullptr; }
	_FORCE_INLINE_ Element *back() { return _data ? _data->last : nullptr; }

	// Return the new element, or null when it could not be allocated (reported).
	Element *push_back(const T &p_value) {
		Element *n = _new_element(p_value);
		if (!n) {
			return nullptr;
		}
		n->prev_ptr = _data->last;
		if (_data->last) {
			_data->last->next_ptr = n;
		}
		_data->last = n;
		if (!_data->first) {
			_data->first = n;
		}
		_data->size_cache++;
		return n;
	}

	Element *push_front(const T &p_value) {
		Element *n = _new_element(p_value);
		if (!n) {
			return nullptr;
		}
		n->next_ptr = _data->first;
		if (_data->first) {
			_data->first->prev_ptr = n;
		}
		_data->first = n;
		if (!_data->last) {
			_data->last = n;
		}
		_data->size_cache++;
		return n;
	}

	// A null p_element appends. An element of another list is fatal.
	Element *insert_before(Element *p_element, const T &p_value) {
		CRASH_COND(p_element && (!_data || p_element->data != _data));
		if (!p_element) {
			return push_back(p_value);
		}
		Element *n = _new_element(p_value);
		if (!n) {
			return nullptr;
		}
		n->next_ptr = p_element;
		n->prev_ptr = p_element->prev_ptr;
		if (p_element->prev_ptr) {
			p_element->prev_ptr->next_ptr = n;
		} else {
			_data->first = n;
		}
		p_element->prev_ptr = n;
		_data->size_cache++;
		return n;
	}

	// A null p_element appends. An element of another list is fatal.
	Element *insert_after(Element *p_element, const T &p_value) {
		CRASH_COND(p_element && (!_data || p_element->data != _data));
		if (!p_element) {
			return push_back(p_value);
		}
		Element *n = _new_element(p_value);
		if (!n) {
			return nullptr;
		}
		n->prev_ptr = p_element;
		n->next_ptr = p_element->next_ptr;
		if (p_element->next_ptr) {
			p_element->next_ptr->prev_ptr = n;
		} else {
			_data->last = n;
		}
		p_element->next_ptr = n;
		_data->size_cache++;
		return n;
	}

	// False (reported) when p_I belongs to another list; the record goes with the last element.
	bool erase(Element *p_I) {
		ERR_FAIL_NULL_V(p_I, false);
		if (unlikely(!_data)) {
			// No record owns no element: let an empty record refuse it in the usual words.
			_Data none;
			return none.erase(p_I);
		}
		bool ret = _data->erase(p_I);
		if (_data->size_cache == 0) {
			_data->~_Data();
			A::free(_data);
			_data = nullptr;
		}
		return ret;
	}

	// The first element, counted from the front, whose value equals p_val; null when none does.
	template <typename V>
	Element *find(const V &p_val) {
		for (Element *it = front(); it; it = it->next()) {
			if (it->value == p_val) {
				return it;
			}
		}
		return nullptr;
	}
	template <typename V>
	const Element *find(const V &p_val) const {
		return const_cast<List *>(this)->find(p_val);
	}

	// Erases the first element equal to p_value; nothing when none is.
	bool erase(const T &p_value) {
		Element *I = find(p_value);
		return I ? erase(I) : false;
	}

	void clear() {
		while (front()) {
			erase(front());
		}
	}

	// Linear walk; fatal when the index is out of range.
	T &operator[](int p_index) {
		CRASH_BAD_INDEX(p_index, size());
		Element *I = front();
		for (int c = 0; c < p_index; c++) {
			I = I->next_ptr;
		}
		return I->value;
	}
	const T &operator[](int p_index) const {
		return const_cast<List *>(this)->operator[](p_index);
	}

	void move_to_back(Element *p_I) {
		ERR_FAIL_COND(p_I->data != _data);
		if (!p_I->next_ptr) {
			return;
		}
		if (_data->first == p_I) {
			_data->first = p_I->next_ptr;
		}
		if (p_I->prev_ptr) {
			p_I->prev_ptr->next_ptr = p_I->next_ptr;
		}
		p_I->next_ptr->prev_ptr = p_I->prev_ptr;
		_data->last->next_ptr = p_I;
		p_I->prev_ptr = _data->last;
		p_I->next_ptr = nullptr;
		_data->last = p_I;
	}

	void move_to_front(Element *p_I) {
		ERR_FAIL_COND(p_I->data != _data);
		if (!p_I->prev_ptr) {
			return;
		}
		if (_data->last == p_I) {
			_data->last = p_I->prev_ptr;
		}
		p_I->prev_ptr->next_ptr = p_I->next_ptr;
		if (p_I->next_ptr) {
			p_I->next_ptr->prev_ptr = p_I->prev_ptr;
		}
		_data->first->prev_ptr = p_I;
		p_I->next_ptr = _data->first;
		p_I->prev_ptr = nullptr;
		_data->first = p_I;
	}

	// Sorts by relinking: every element keeps its address.
	template <typename C>
	void sort_custom() {
		int s = size();
		if (s < 2) {
			return;
		}
		Element **aux = memnew_arr(Element *, s);
		if (!aux) {
			return;
		}
		int idx = 0;
		for (Element *E = _data->first; E; E = E->next_ptr) {
			aux[idx++] = E;
		}
		SortArray<Element *, AuxiliaryComparator<C>> sorter;
		sorter.sort(aux, s);

		_data->first = aux[0];
		aux[0]->prev_ptr = nullptr;
		aux[0]->next_ptr = aux[1];
		for (int i = 1; i < s - 1; i++) {
			aux[i]->prev_ptr = aux[i - 1];
			aux[i]->next_ptr = aux[i + 1];
		}
		aux[s - 1]->prev_ptr = aux[s - 2];
		aux[s - 1]->next_ptr = nullptr;
		_data->last = aux[s - 1];
		memdelete_arr(aux);
	}
	void sort() { sort_custom<_DefaultComparator<T>>(); }

	_FORCE_INLINE_ Iterator begin() { return Iterator(front()); }
	_FORCE_INLINE_ Iterator end() { return Iterator(nullptr); }
	_FORCE_INLINE_ ConstIterator begin() const { return ConstIterator(front()); }
	_FORCE_INLINE_ ConstIterator end() const { return ConstIterator(nullptr); }

	List() {}
	List(const List &p_list) {
		for (const Element *it = p_list.front(); it; it = it->next()) {
			push_back(it->value);
		}
	}
	List &operator=(const List &p_list) {
		if (this == &p_list) {
			return *this;
		}
		clear();
		for (const Element *it = p_list.front(); it; it = it->next()) {
			push_back(it->value);
		}
		return *this;
	}
	~List() {
		clear();
		if (_data) {
			ERR_FAIL_COND(_data->size_cache);
		}
	}
};
