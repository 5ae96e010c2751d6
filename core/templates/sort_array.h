#pragma once

// The engine's one sort: introsort over a plain array with a comparator type.
//
// Invariant kept by every step: the array always holds exactly the elements it started with
// (moves only, never duplicates or drops), and no scan leaves [0, n). Quicksort partitions ranges
// above 16 elements with a median-of-three pivot; when the depth limit (2 * floor(log2 n)) runs
// out the range is heap-sorted instead, so the worst case stays O(n log n). Ranges of 16 or fewer
// are left for one insertion pass over the whole array. The scans are "unguarded" (they rely on
// the comparator to stop them), but each also checks the array bound: a comparator that is not a
// strict weak order is reported instead of running off the array, and the sort still finishes.
// Not stable. No allocation.

#include "core/error_reporting/error_macros.h"

#include <type_traits>
#include <utility>

// Reported, not fatal; may repeat many times in one sort.
#define ERR_BAD_COMPARE(m_cond)                                       \
	if (unlikely(m_cond)) {                                           \
		ERR_PRINT("bad comparison function; sorting will be broken"); \
		break;                                                        \
	} else                                                            \
		((void)0)

template <typename T>
struct _DefaultComparator {
	_FORCE_INLINE_ bool operator()(const T &a, const T &b) const { return (a < b); }
};

template <typename T, typename Comparator = _DefaultComparator<T>>
class SortArray {
	enum {
		INTROSORT_THRESHOLD = 16
	};

public:
	Comparator compare;

	_FORCE_INLINE_ const T &median_of_3(const T &a, const T &b, const T &c) const {
		if (compare(a, b)) {
			if (compare(b, c)) {
				return b;
			} else if (compare(a, c)) {
				return c;
			} else {
				return a;
			}
		} else if (compare(a, c)) {
			return a;
		} else if (compare(b, c)) {
			return c;
		} else {
			return b;
		}
	}

	// floor(log2(n)), 0 for n <= 1.
	static _FORCE_INLINE_ int64_t bitlog(int64_t n) {
		int64_t k;
		for (k = 0; n != 1 && n > 0; n >>= 1) {
			++k;
		}
		return k;
	}

	// Heap sort, the depth fallback. Max-heap under the comparator, indexes relative to p_first.
	void push_heap(int64_t p_first, int64_t p_hole_idx, int64_t p_top_index, T p_value, T *p_array) const {
		int64_t parent = (p_hole_idx - 1) / 2;
		while (p_hole_idx > p_top_index && compare(p_array[p_first + parent], p_value)) {
			p_array[p_first + p_hole_idx] = std::move(p_array[p_first + parent]);
			p_hole_idx = parent;
			parent = (p_hole_idx - 1) / 2;
		}
		p_array[p_first + p_hole_idx] = std::move(p_value);
	}

	void adjust_heap(int64_t p_first, int64_t p_hole_idx, int64_t p_len, T p_value, T *p_array) const {
		const int64_t top_index = p_hole_idx;
		int64_t second_child = 2 * p_hole_idx + 2;
		while (second_child < p_len) {
			if (compare(p_array[p_first + second_child], p_array[p_first + (second_child - 1)])) {
				second_child--;
			}
			p_array[p_first + p_hole_idx] = std::move(p_array[p_first + second_child]);
			p_hole_idx = second_child;
			second_child = 2 * (second_child + 1);
		}
		if (second_child == p_len) {
			p_array[p_first + p_hole_idx] = std::move(p_array[p_first + (second_child - 1)]);
			p_hole_idx = second_child - 1;
		}
		push_heap(p_first, p_hole_idx, top_index, std::move(p_value), p_array);
	}

	void make_heap(int64_t p_first, int64_t p_last, T *p_array) const {
		const int64_t len = p_last - p_first;
		if (len < 2) {
			return;
		}
		for (int64_t parent = (len - 2) / 2;; parent--) {
			T value = std::move(p_array[p_first + parent]);
			adjust_heap(p_first, parent, len, std::move(value), p_array);
			if (parent == 0) {
				return;
			}
		}
	}

	void sort_heap(int64_t p_first, int64_t p_last, T *p_array) const {
		while (p_last - p_first > 1) {
			p_last--;
			T value = std::move(p_array[p_last]);
			p_array[p_last] = std::move(p_array[p_first]);
			adjust_heap(p_first, 0, p_last - p_first, std::move(value), p_array);
		}
	}

	// Quicksort step. The bound checks only fire for inconsistent comparators.
	_FORCE_INLINE_ int64_t partitioner(int64_t p_first, int64_t p_last, const T &p_pivot, T *p_array) const {
		const int64_t unmodified_first = p_first;
		const int64_t unmodified_last = p_last;
		while (true) {
			while (compare(p_array[p_first], p_pivot)) {
				ERR_BAD_COMPARE(p_first == unmodified_last - 1);
				p_first++;
			}
			p_last--;
			while (compare(p_pivot, p_array[p_last])) {
				ERR_BAD_COMPARE(p_last == unmodified_first);
				p_last--;
			}
			if (!(p_first < p_last)) {
				return p_first;
			}
			std::swap(p_array[p_first], p_array[p_last]);
			p_first++;
		}
	}

	// Recurses on the right part only; the left part is handled by the loop.
	void introsort(int64_t p_first, int64_t p_last, T *p_array, int64_t p_max_depth) const {
		while (p_last - p_first > INTROSORT_THRESHOLD) {
			if (p_max_depth == 0) {
				make_heap(p_first, p_last, p_array);
				sort_heap(p_first, p_last, p_array);
				return;
			}
			p_max_depth--;
			const T pivot = median_of_3(p_array[p_first], p_array[p_first + (p_last - p_first) / 2], p_array[p_last - 1]);
			int64_t cut = partitioner(p_first, p_last, pivot, p_array);
			introsort(cut, p_last, p_array, p_max_depth);
			p_last = cut;
		}
	}

	// Shifts until p_value is not less than its left neighbour; the bound check only fires for
	// inconsistent comparators, since a consistent one meets a not-greater element first.
	void unguarded_linear_insert(int64_t p_last, T p_value, T *p_array) const {
		T *last = p_array + p_last;
		T *next = last - 1;
		while (compare(p_value, *next)) {
			ERR_BAD_COMPARE(next == p_array);
			*last = std::move(*next);
			last = next;
			next--;
		}
		*last = std::move(p_value);
	}

	void linear_insert(int64_t p_first, int64_t p_last, T *p_array) const {
		T val = std::move(p_array[p_last]);
		if (compare(val, p_array[p_first])) {
			if constexpr (std::is_trivially_copyable<T>::value) {
				memmove(static_cast<void *>(&p_array[p_first + 1]), &p_array[p_first], size_t(p_last - p_first) * sizeof(T));
			} else {
				for (int64_t i = p_last; i > p_first; i--) {
					p_array[i] = std::move(p_array[i - 1]);
				}
			}
			p_array[p_first] = std::move(val);
		} else {
			unguarded_linear_insert(p_last, std::move(val), p_array);
		}
	}

	void insertion_sort(int64_t p_first, int64_t p_last, T *p_array) const {
		if (p_first == p_last) {
			return;
		}
		for (int64_t i = p_first + 1; i != p_last; i++) {
			linear_insert(p_first, i, p_array);
		}
	}

	void unguarded_insertion_sort(int64_t p_first, int64_t p_last, T *p_array) const {
		for (int64_t i = p_first; i != p_last; i++) {
			unguarded_linear_insert(i, std::move(p_array[i]), p_array);
		}
	}

	void final_insertion_sort(int64_t p_first, int64_t p_last, T *p_array) const {
		if (p_last - p_first > INTROSORT_THRESHOLD) {
			insertion_sort(p_first, p_first + INTROSORT_THRESHOLD, p_array);
			unguarded_insertion_sort(p_first + INTROSORT_THRESHOLD, p_last, p_array);
		} else {
			insertion_sort(p_first, p_last, p_array);
		}
	}

	// Sorts p_array[0, p_len) in place in ascending comparator order.
	void sort(T *p_array, int64_t p_len) const {
		if (p_len <= 0) {
			return;
		}
		introsort(0, p_len, p_array, bitlog(p_len) * 2);
		final_insertion_sort(0, p_len, p_array);
	}

	// Selection: afterwards p_array[p_nth] holds what a full sort of [p_first, p_last) would put
	// there, nothing before it compares greater and nothing after it compares smaller. Only the
	// side holding p_nth is partitioned again; the same depth limit as the sort sends a range
	// that keeps splitting badly to heap sort, so the worst case stays O(n log n).
	void nth_element(int64_t p_first, int64_t p_last, int64_t p_nth, T *p_array) const {
		if (p_first == p_last || p_nth == p_last) {
			return;
		}
		int64_t max_depth = bitlog(p_last - p_first) * 2;
		while (p_last - p_first > 3) {
			if (max_depth == 0) {
				make_heap(p_first, p_last, p_array);
				sort_heap(p_first, p_last, p_array);
				return;
			}
			max_depth--;
			const T pivot = median_of_3(p_array[p_first], p_array[p_first + (p_last - p_first) / 2], p_array[p_last - 1]);
			const int64_t cut = partitioner(p_first, p_last, pivot, p_array);
			if (cut <= p_nth) {
				p_first = cut;
			} else {
				p_last = cut;
			}
		}
		insertion_sort(p_first, p_last, p_array);
	}
};
