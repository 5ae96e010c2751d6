#include "core/templates/sort_array.h"

#include "core/templates/local_vector.h"
#include "core/templates/vector.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

struct Greater {
	bool operator()(int a, int b) const { return a > b; }
};

struct AlwaysTrue {
	bool operator()(int, int) const { return true; }
};

// Input shapes that stress the pivot choice, the equal-element handling and the insertion pass.
std::vector<int> make_input(int p_shape, int p_n) {
	std::mt19937 rng(1234 + p_n);
	std::vector<int> v(p_n);
	for (int i = 0; i < p_n; i++) {
		switch (p_shape) {
			case 0:
				v[i] = int(rng() % 1000);
				break; // random with repeats
			case 1:
				v[i] = i;
				break; // sorted
			case 2:
				v[i] = p_n - i;
				break; // reversed
			case 3:
				v[i] = 7;
				break; // all equal
			case 4:
				v[i] = i % 5;
				break; // few distinct values
			case 5:
				v[i] = (i % 2) ? i : p_n - i;
				break; // interleaved ends (organ pipe)
		}
	}
	return v;
}

} // namespace

TEST(SortArray, Hello) {
	int a[] = { 5, 3, 9, 1 };
	SortArray<int> sorter;
	sorter.sort(a, 4);
	EXPECT_EQ(std::vector<int>(a, a + 4), (std::vector<int>{ 1, 3, 5, 9 }));
}

// Every shape at every size around the insertion-sort threshold and well past the depth limit
// sorts like std::sort and is never reported.
TEST(SortArray, MatchesStdSortOnAllShapes) {
	ReportCapture cap;
	const int sizes[] = { 0, 1, 2, 3, 15, 16, 17, 33, 100, 1000, 5000 };
	for (int shape = 0; shape < 6; shape++) {
		for (int n : sizes) {
			std::vector<int> v = make_input(shape, n);
			std::vector<int> expected = v;
			std::sort(expected.begin(), expected.end());
			SortArray<int>().sort(v.data(), n);
			EXPECT_EQ(v, expected) << "shape " << shape << " n " << n;
		}
	}
	EXPECT_EQ(cap.count(), 0u);
}

// The depth fallback alone: a depth limit of 0 sends the whole range to heap sort.
TEST(SortArray, HeapSortFallback) {
	for (int n : { 17, 18, 100, 1001 }) {
		std::vector<int> v = make_input(0, n);
		std::vector<int> expected = v;
		std::sort(expected.begin(), expected.end());
		SortArray<int> sorter;
		sorter.introsort(0, n, v.data(), 0);
		EXPECT_EQ(v, expected) << n;
	}
}

TEST(SortArray, CustomComparatorAndNonTrivialElements) {
	std::vector<std::string> v = { "pear", "apple", "fig", "kiwi", "banana" };
	SortArray<std::string>().sort(v.data(), int64_t(v.size()));
	EXPECT_EQ(v, (std::vector<std::string>{ "apple", "banana", "fig", "kiwi", "pear" }));

	std::vector<int> w = make_input(0, 300);
	SortArray<int, Greater>().sort(w.data(), 300);
	EXPECT_TRUE(std::is_sorted(w.begin(), w.end(), std::greater<int>()));
}

TEST(SortArray, VectorSortLeavesSharingOwnerUnchanged) {
	Vector<int> a = { 5, 3, 9, 1 };
	Vector<int> b = a;
	a.sort();
	EXPECT_EQ(a, (Vector<int>{ 1, 3, 5, 9 }));
	EXPECT_EQ(b, (Vector<int>{ 5, 3, 9, 1 }));
	a.sort_custom<Greater>();
	EXPECT_EQ(a, (Vector<int>{ 9, 5, 3, 1 }));

	Vector<int> empty;
	empty.sort();
	EXPECT_TRUE(empty.is_empty());

	LocalVector<int> l;
	for (int x : { 4, 2, 8 }) {
		l.push_back(x);
	}
	l.sort();
	EXPECT_EQ(l[0], 2);
	EXPECT_EQ(l[2], 8);
}

// A comparator that is not a strict weak order is reported, and the sort still finishes with
// every element present exactly once.
TEST(SortArray, BadComparatorIsReportedAndLosesNothing) {
	ReportCapture cap;
	std::vector<int> v = make_input(0, 200);
	std::vector<int> before = v;
	SortArray<int, AlwaysTrue>().sort(v.data(), 200);

	ASSERT_GT(cap.count(), 0u);
	for (const CapturedReport &r : cap.reports) {
		EXPECT_EQ(r.error, "bad comparison function; sorting will be broken");
		EXPECT_EQ(r.message, "");
		EXPECT_EQ(r.file, "./core/templates/sort_array.h");
		EXPECT_TRUE(r.function == "partitioner" || r.function == "unguarded_linear_insert") << r.function;
	}
	std::sort(v.begin(), v.end());
	std::sort(before.begin(), before.end());
	EXPECT_EQ(v, before);
}

// The insertion scan's own bound check, reached with a first block that holds its minimum but a
// later element that claims to be less than everything.
TEST(SortArray, BadComparatorInInsertionScan) {
	ReportCapture cap;
	struct LessExceptMinusOne {
		bool operator()(int a, int b) const { return a == -1 || a < b; }
	};
	std::vector<int> v;
	for (int i = 0; i < 20; i++) {
		v.push_back(i);
	}
	v.push_back(-1);
	SortArray<int, LessExceptMinusOne> sorter;
	sorter.final_insertion_sort(0, int64_t(v.size()), v.data());
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].function, "unguarded_linear_insert");
	std::vector<int> sorted = v;
	std::sort(sorted.begin(), sorted.end());
	EXPECT_EQ(sorted.front(), -1);
	EXPECT_EQ(sorted.size(), 21u);
}

// Selection at every position of every shape, on whole arrays and inner ranges: the chosen
// position holds its sorted value, the sides hold the right elements, and nothing outside the
// range moves.
TEST(SortArray, NthElementSplitsAroundTheSortedValue) {
	ReportCapture cap;
	for (int shape = 0; shape < 6; shape++) {
		for (int n : { 1, 2, 3, 4, 5, 17, 64, 301 }) {
			const std::vector<int> input = make_input(shape, n);
			const int64_t ranges[][2] = { { 0, n }, { n / 4, n - n / 4 } };
			for (const auto &range : ranges) {
				const int64_t first = range[0], last = range[1];
				for (int64_t nth = first; nth < last; nth += std::max<int64_t>(1, (last - first) / 7)) {
					std::vector<int> v = input;
					SortArray<int>().nth_element(first, last, nth, v.data());
					std::vector<int> expected = input;
					std::sort(expected.begin() + first, expected.begin() + last);
					SCOPED_TRACE(testing::Message() << "shape " << shape << " n " << n << " range " << first << ".." << last << " nth " << nth);
					ASSERT_EQ(v[nth], expected[nth]);
					for (int64_t i = first; i < last; i++) {
						EXPECT_TRUE(i < nth ? v[i] <= v[nth] : v[i] >= v[nth]) << i;
					}
					for (int64_t i = 0; i < n; i++) {
						if (i < first || i >= last) {
							EXPECT_EQ(v[i], input[i]) << i;
						}
					}
					std::sort(v.begin() + first, v.begin() + last);
					EXPECT_EQ(v, expected);
				}
			}
		}
	}
	EXPECT_EQ(cap.count(), 0u);

	// An empty range, or nth at the end, leaves the array as it was.
	int a[] = { 3, 1, 2 };
	SortArray<int>().nth_element(1, 1, 1, a);
	SortArray<int>().nth_element(0, 3, 3, a);
	EXPECT_EQ(std::vector<int>(a, a + 3), (std::vector<int>{ 3, 1, 2 }));
}
