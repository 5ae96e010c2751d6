#pragma once

// The engine's dynamic array: copy-on-write storage shared between copies until one writes.
// Element access through `write[i]` or `ptrw()` makes this owner's block private first.

#include "core/templates/cowdata.h"
#include "core/templates/sort_array.h"

#include <initializer_list>

template <typename T>
class VectorWriteProxy {
public:
	_FORCE_INLINE_ T &operator[](int p_index) {
		CRASH_BAD_INDEX(p_index, ((Vector<T> *)(this))->_cowdata.size());
		return ((Vector<T> *)(this))->_cowdata.ptrw()[p_index];
	}
};

template <typename T>
class Vector {
	friend class VectorWriteProxy<T>;

public:
	// First member: its address is the Vector's, which the proxy relies on.
	VectorWriteProxy<T> write;

private:
	CowData<T> _cowdata;

public:
	bool push_back(T p_elem);
	_FORCE_INLINE_ bool append(const T &p_elem) { return push_back(p_elem); }
	void append_array(const Vector<T> &p_other);

	_FORCE_INLINE_ void remove_at(int p_index) { _cowdata.remove_at(p_index); }
	_FORCE_INLINE_ Error insert(int p_pos, const T &p_val) { return _cowdata.insert(p_pos, p_val); }
	_FORCE_INLINE_ void set(int p_index, const T &p_elem) { _cowdata.set(p_index, p_elem); }
	_FORCE_INLINE_ const T &get(int p_index) const { return _cowdata.get(p_index); }
	_FORCE_INLINE_ const T &operator[](int p_index) const { return _cowdata.get(p_index); }

	_FORCE_INLINE_ T *ptrw() { return _cowdata.ptrw(); }
	_FORCE_INLINE_ const T *ptr() const { return _cowdata.ptr(); }
	_FORCE_INLINE_ int size() const { return _cowdata.size(); }
	_FORCE_INLINE_ bool is_empty() const { return _cowdata.is_empty(); }
	_FORCE_INLINE_ void clear() { _cowdata.resize(0); }
	_FORCE_INLINE_ Error resize(int p_size) { return _cowdata.resize(p_size); }

	// Searches compare with the element's ==. find never counts p_from from the end and answers
	// -1 for a negative one; rfind counts a negative p_from from the end and searches the whole
	// array when p_from lies outside it.
	int find(const T &p_val, int p_from = 0) const;
	int rfind(const T &p_val, int p_from = -1) const;
	int count(const T &p_val) const;
	_FORCE_INLINE_ bool has(const T &p_val) const { return find(p_val) != -1; }
	Vector<T> slice(int p_begin, int p_end = INT32_MAX) const;

	void fill(const T &p_val);
	void reverse();
	// A copy sharing the storage until either side writes.
	_FORCE_INLINE_ Vector<T> duplicate() const { return *this; }
	// The elements' bytes as stored; only for plain element types, whose bytes are their value.
	Vector<uint8_t> to_byte_array() const;

	// Insertion index of p_value in an array sorted by Comparator, without checking the order:
	// before all equal elements when p_before, after them otherwise. Reads only.
	template <typename Comparator = _DefaultComparator<T>>
	int bsearch(const T &p_value, bool p_before) const {
		Comparator less;
		const T *p = ptr();
		int lo = 0;
		int hi = size();
		while (lo < hi) {
			const int mid = lo + (hi - lo) / 2;
			const bool go_right = p_before ? less(p[mid], p_value) : !less(p_value, p[mid]);
			if (go_right) {
				lo = mid + 1;
			} else {
				hi = mid;
			}
		}
		return lo;
	}

	// Sorting makes the storage private first; other owners keep their order.
	template <typename Comparator>
	void sort_custom() {
		int len = _cowdata.size();
		if (len == 0) {
			return;
		}
		SortArray<T, Comparator> sorter;
		sorter.sort(ptrw(), len);
	}
	void sort() { sort_custom<_DefaultComparator<T>>(); }

	bool operator==(const Vector<T> &p_other) const;
	_FORCE_INLINE_ bool operator!=(const Vector<T> &p_other) const { return !(*this == p_other); }

	// Read-only iteration; never copies.
	_FORCE_INLINE_ const T *begin() const { return _cowdata.ptr(); }
	_FORCE_INLINE_ const T *end() const { return _cowdata.ptr() + size(); }

	_FORCE_INLINE_ Vector() {}
	Vector(std::initializer_list<T> p_init);
	_FORCE_INLINE_ Vector(const Vector &p_from) : _cowdata(p_from._cowdata) {}
	_FORCE_INLINE_ Vector &operator=(const Vector &p_from) {
		_cowdata._ref(p_from._cowdata);
		return *this;
	}
};

template <typename T>
bool Vector<T>::push_back(T p_elem) {
	if (likely(_cowdata._append_in_place(p_elem))) {
		return false;
	}
	Error err = _cowdata.resize(_cowdata.size() + 1);
	ERR_FAIL_COND_V(err, true);
	_cowdata.set(_cowdata.size() - 1, p_elem);
	return false;
}

template <typename T>
void Vector<T>::append_array(const Vector<T> &p_other) {
	int other_size = p_other.size();
	if (other_size == 0) {
		return;
	}
	// p_other may share this vector's block: keep it alive and unchanged while growing.
	Vector<T> other = p_other;
	int bs = size();
	if (resize(bs + other_size) != OK) {
		return;
	}
	T *w = ptrw();
	for (int i = 0; i < other_size; i++) {
		w[bs + i] = other[i];
	}
}

template <typename T>
int Vector<T>::find(const T &p_val, int p_from) const {
	if (p_from < 0) {
		return -1;
	}
	const T *p = ptr();
	for (int i = p_from; i < size(); i++) {
		if (p[i] == p_val) {
			return i;
		}
	}
	return -1;
}

template <typename T>
int Vector<T>::rfind(const T &p_val, int p_from) const {
	const int s = size();
	int from = p_from < 0 ? p_from + s : p_from;
	if (from < 0 || from >= s) {
		from = s - 1;
	}
	const T *p = ptr();
	for (int i = from; i >= 0; i--) {
		if (p[i] == p_val) {
			return i;
		}
	}
	return -1;
}

template <typename T>
int Vector<T>::count(const T &p_val) const {
	const T *p = ptr();
	const int s = size();
	int amount = 0;
	for (int i = 0; i < s; i++) {
		if (p[i] == p_val) {
			amount++;
		}
	}
	return amount;
}

template <typename T>
void Vector<T>::fill(const T &p_val) {
	const int s = size();
	if (s == 0) {
		return;
	}
	// p_val may be an element of this array: copy it before the storage is made private.
	const T val = p_val;
	T *w = ptrw();
	for (int i = 0; i < s; i++) {
		w[i] = val;
	}
}

template <typename T>
void Vector<T>::reverse() {
	const int s = size();
	if (s < 2) {
		return;
	}
	T *w = ptrw();
	for (int i = 0; i < s / 2; i++) {
		SWAP(w[i], w[s - 1 - i]);
	}
}

template <typename T>
Vector<uint8_t> Vector<T>::to_byte_array() const {
	static_assert(std::is_trivially_copyable<T>::value, "only plain elements have a byte form");
	Vector<uint8_t> bytes;
	const int s = size();
	if (s == 0) {
		return bytes;
	}
	// size() * sizeof(T) fits: the source block itself was at most 2^31 bytes.
	if (bytes.resize(int(uint64_t(s) * sizeof(T))) != OK) {
		return bytes;
	}
	memcpy(bytes.ptrw(), ptr(), size_t(s) * sizeof(T));
	return bytes;
}

template <typename T>
Vector<T> Vector<T>::slice(int p_begin, int p_end) const {
	Vector<T> result;
	const int s = size();
	int begin = CLAMP(p_begin, -s, s);
	if (begin < 0) {
		begin += s;
	}
	int end = CLAMP(p_end, -s, s);
	if (end < 0) {
		end += s;
	}
	ERR_FAIL_COND_V(begin > end, result);
	int result_size = end - begin;
	if (result.resize(result_size) != OK) {
		return result;
	}
	const T *r = ptr();
	T *w = result.ptrw();
	for (int i = 0; i < result_size; ++i) {
		w[i] = r[begin + i];
	}
	return result;
}

template <typename T>
bool Vector<T>::operator==(const Vector<T> &p_other) const {
	int s = size();
	if (s != p_other.size()) {
		return false;
	}
	const T *a = ptr();
	const T *b = p_other.ptr();
	if (a == b) {
		return true;
	}
	for (int i = 0; i < s; i++) {
		if (!(a[i] == b[i])) {
			return false;
		}
	}
	return true;
}

template <typename T>
Vector<T>::Vector(std::initializer_list<T> p_init) {
	Error err = _cowdata.resize(int(p_init.size()));
	ERR_FAIL_COND(err);
	int i = 0;
	for (const T &element : p_init) {
		_cowdata.set(i++, element);
	}
}
