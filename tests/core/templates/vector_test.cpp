#include "core/templates/vector.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

struct Tracked {
	static int live;
	int v = 42;
	Tracked() { live++; }
	Tracked(int p_v) : v(p_v) { live++; }
	Tracked(const Tracked &p_o) : v(p_o.v) { live++; }
	Tracked &operator=(const Tracked &) = default;
	~Tracked() { live--; }
	bool operator==(const Tracked &p_o) const { return v == p_o.v; }
};
int Tracked::live = 0;

// Element space of a block, read back from the allocator header.
template <typename T>
uint64_t block_bytes(const Vector<T> &p_v) {
	return Memory::block_size(p_v.ptr());
}

} // namespace

TEST(Vector, Hello) {
	Vector<int> v = { 1, 2, 3 };
	EXPECT_FALSE(v.push_back(4));
	ASSERT_EQ(v.size(), 4);
	EXPECT_EQ(v[3], 4);
	v.write[0] = 10;
	EXPECT_EQ(v.get(0), 10);
	EXPECT_EQ(v.find(3), 2);
}

TEST(Vector, CopiesShareUntilWrite) {
	Vector<int> a = { 1, 2, 3 };
	Vector<int> b = a;
	EXPECT_EQ(a.ptr(), b.ptr());
	b.write[1] = 20;
	EXPECT_NE(a.ptr(), b.ptr());
	EXPECT_EQ(a[1], 2);
	EXPECT_EQ(b[1], 20);

	// Resizing to the current size keeps the block shared; to zero leaves the other owner alone.
	Vector<int> c = a;
	EXPECT_EQ(c.resize(3), OK);
	EXPECT_EQ(c.ptr(), a.ptr());
	EXPECT_EQ(c.resize(0), OK);
	EXPECT_TRUE(c.is_empty());
	EXPECT_EQ(a.size(), 3);
}

TEST(Vector, GrowthByPowerOfTwoBytes) {
	Vector<int32_t> v;
	v.resize(3);
	EXPECT_EQ(block_bytes(v), 16u);
	const int32_t *before = v.ptr();
	v.resize(4);
	EXPECT_EQ(block_bytes(v), 16u); // 12 and 16 bytes both round to 16: no reallocation.
	EXPECT_EQ(v.ptr(), before);
	v.resize(5);
	EXPECT_EQ(block_bytes(v), 32u);
	v.resize(2);
	EXPECT_EQ(block_bytes(v), 8u); // Shrinking gives memory back.
}

TEST(Vector, NonTrivialElementsLiveAndDie) {
	Tracked::live = 0;
	{
		Vector<Tracked> v;
		v.resize(5);
		EXPECT_EQ(Tracked::live, 5);
		EXPECT_EQ(v[4].v, 42);
		Vector<Tracked> w = v;
		w.write[0] = Tracked(7); // Private copy: five more.
		EXPECT_EQ(Tracked::live, 10);
		w.resize(2);
		EXPECT_EQ(Tracked::live, 7);
		v.remove_at(0);
		EXPECT_EQ(Tracked::live, 6);
	}
	EXPECT_EQ(Tracked::live, 0);

	Vector<Vector<int>> nested;
	nested.resize(2);
	EXPECT_TRUE(nested[1].is_empty());
}

TEST(Vector, InsertRemoveFindSlice) {
	Vector<int> v = { 1, 2, 3, 4, 5 };
	EXPECT_EQ(v.insert(5, 6), OK); // At size: appends.
	EXPECT_EQ(v[5], 6);
	v.remove_at(5);

	// Inserting an element of the vector itself survives the growth.
	Vector<Vector<int>> s = { { 1 }, { 2 }, { 3 }, { 4 } };
	EXPECT_EQ(s.insert(0, s[3]), OK);
	EXPECT_EQ(s, (Vector<Vector<int>>{ { 4 }, { 1 }, { 2 }, { 3 }, { 4 } }));

	EXPECT_EQ(v.find(3, -1), -1);
	EXPECT_EQ(Vector<int>().find(3), -1);
	EXPECT_EQ(v.find(3, 5), -1);

	EXPECT_EQ(v.slice(-2, 5), (Vector<int>{ 4, 5 }));
	EXPECT_EQ(v.slice(0, 100), v);

	Vector<int> a = { 1, 2 };
	a.append_array(a);
	EXPECT_EQ(a, (Vector<int>{ 1, 2, 1, 2 }));
}

TEST(Vector, SearchCountFillReverse) {
	const Vector<int> v = { 5, 1, 5, 2 };
	EXPECT_EQ(v.rfind(5), 2);
	EXPECT_EQ(v.rfind(5, 1), 0);
	EXPECT_EQ(v.rfind(5, -3), 0); // -3 counts from the end: index 1.
	EXPECT_EQ(v.rfind(2, 100), 3); // Outside the array: the whole array.
	EXPECT_EQ(v.rfind(2, -100), 3);
	EXPECT_EQ(Vector<int>().rfind(0), -1);
	EXPECT_EQ(v.count(5), 2);
	EXPECT_EQ(Vector<int>().count(0), 0);

	struct Case {
		Vector<int> in;
		Vector<int> reversed;
	};
	const Case cases[] = { { {}, {} }, { { 1 }, { 1 } }, { { 1, 2 }, { 2, 1 } }, { { 1, 2, 3 }, { 3, 2, 1 } } };
	for (const Case &c : cases) {
		Vector<int> r = c.in;
		r.reverse();
		EXPECT_EQ(r, c.reversed);
	}

	// Writers leave the other owner of the block alone; a duplicate is an owner like any copy.
	Vector<int> shared = v.duplicate();
	EXPECT_EQ(shared.ptr(), v.ptr());
	shared.fill(shared[3]);
	EXPECT_EQ(shared, (Vector<int>{ 2, 2, 2, 2 }));
	EXPECT_EQ(v, (Vector<int>{ 5, 1, 5, 2 }));
}

TEST(Vector, BinarySearchSidesOfEqualRuns) {
	const Vector<int> v = { 1, 2, 2, 2, 3 };
	struct Case {
		int value;
		bool before;
		int index;
	};
	const Case cases[] = { { 2, true, 1 }, { 2, false, 4 }, { 0, true, 0 }, { 0, false, 0 }, { 4, true, 5 }, { 3, false, 5 } };
	for (const Case &c : cases) {
		EXPECT_EQ(v.bsearch(c.value, c.before), c.index) << c.value << " " << c.before;
	}
	EXPECT_EQ(Vector<int>().bsearch(1, true), 0);
	// Reading does not unshare.
	Vector<int> copy = v;
	copy.bsearch(2, true);
	EXPECT_EQ(copy.ptr(), v.ptr());
}

TEST(Vector, ByteFormIsLittleEndianElementBytes) {
	const uint8_t ints[] = { 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF };
	Vector<uint8_t> bytes = Vector<int32_t>{ 1, -1 }.to_byte_array();
	ASSERT_EQ(bytes.size(), 8);
	EXPECT_EQ(memcmp(bytes.ptr(), ints, 8), 0);
	bytes = Vector<float>{ 1.0f }.to_byte_array();
	ASSERT_EQ(bytes.size(), 4);
	EXPECT_EQ(bytes[3], 0x3F);
	EXPECT_EQ(bytes[2], 0x80);
	EXPECT_TRUE(Vector<double>().to_byte_array().is_empty());
}

TEST(Vector, ReportsNameTheirFunctionAndFile) {
	ReportCapture cap;
	Vector<int> v = { 1, 2, 3 };

	v.set(5, 9);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last_error(), "Index p_index = 5 is out of bounds (size() = 3).");
	EXPECT_EQ(cap.reports[0].function, "set");
	EXPECT_EQ(cap.reports[0].file, "./core/templates/cowdata.h");

	EXPECT_EQ(v.resize(-1), ERR_INVALID_PARAMETER);
	EXPECT_EQ(cap.last_error(), "Condition \"p_size < 0\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(v.size(), 3);

	EXPECT_EQ(v.insert(5, 0), ERR_INVALID_PARAMETER);
	EXPECT_EQ(cap.last_error(), "Index p_pos = 5 is out of bounds (size() + 1 = 4).");
	EXPECT_EQ(cap.reports.back().function, "insert");

	v.remove_at(3);
	EXPECT_EQ(cap.last_error(), "Index p_index = 3 is out of bounds (size() = 3).");

	EXPECT_TRUE(v.slice(2, 1).is_empty());
	EXPECT_EQ(cap.last_error(), "Condition \"begin > end\" is true. Returning: result");
	EXPECT_EQ(cap.reports.back().file, "./core/templates/vector.h");

	Vector<uint64_t> huge;
	EXPECT_EQ(huge.resize(1 << 29), ERR_OUT_OF_MEMORY);
	EXPECT_EQ(cap.last_error(), "Condition \"!_get_alloc_size_checked(p_size, &alloc_size)\" is true. Returning: ERR_OUT_OF_MEMORY");
}

TEST(VectorDeathTest, BadReadsAreFatal) {
	Vector<int> v = { 1, 2, 3 };
	EXPECT_EXIT(v.get(3), testing::KilledBySignal(SIGILL), "Index p_index = 3 is out of bounds \\(size\\(\\) = 3\\)");
	EXPECT_EXIT(v.write[3] = 1, testing::KilledBySignal(SIGILL), "at: operator\\[\\]");
}
