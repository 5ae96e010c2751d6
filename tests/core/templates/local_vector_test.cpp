#include "core/templates/local_vector.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace {

struct Tracked {
	static int live;
	int v = -1;
	Tracked() { live++; }
	Tracked(int p_v)
		: v(p_v) { live++; }
	Tracked(const Tracked &p_o)
		: v(p_o.v) { live++; }
	Tracked &operator=(const Tracked &) = default;
	~Tracked() { live--; }
};
int Tracked::live = 0;

// In a death test's child, echoes each report's error text to stderr so the fatal text itself
// can be matched (the early form prints only the message).
struct EchoErrors {
	ErrorHandlerNode node;
	static void echo(void *, const char *, const char *, int, const char *p_error, const char *, bool, ErrorReportType) {
		fprintf(stderr, "error text: %s\n", p_error);
	}
	EchoErrors() {
		node.errfunc = echo;
		register_error_handler(&node);
	}
	~EchoErrors() { unregister_error_handler(&node); }
};

LocalVector<int> make(std::initializer_list<int> p_values) {
	LocalVector<int> v;
	for (int x : p_values) {
		v.push_back(x);
	}
	return v;
}

template <typename T>
std::vector<int> values(const LocalVector<T> &p_v) {
	std::vector<int> out;
	for (const T &e : p_v) {
		out.push_back(int(e));
	}
	return out;
}

} // namespace

TEST(LocalVector, Hello) {
	LocalVector<int> v;
	v.push_back(1);
	v.push_back(2);
	v.insert(0, 0);
	ASSERT_EQ(v.size(), 3u);
	EXPECT_EQ(v[0], 0);
	v[2] = 20;
	v.remove_at(1);
	EXPECT_EQ(values(v), (std::vector<int>{ 0, 20 }));
}

TEST(LocalVector, CapacityDoublesAndNeverShrinks) {
	LocalVector<int> v;
	EXPECT_EQ(v.ptr(), nullptr);
	const uint32_t expected[] = { 1, 2, 4, 4, 8 };
	for (uint32_t cap : expected) {
		v.push_back(0);
		EXPECT_EQ(v.get_capacity(), cap) << v.size();
	}

	struct Case {
		uint32_t reserve_first, resize_to, capacity;
	};
	const Case cases[] = {
		{ 0, 5, 8 }, // growth rule from 0
		{ 0, 1, 1 },
		{ 11, 0, 16 }, // reserve rounds up to a power of two
		{ 11, 17, 32 },
		{ 4, 3, 4 },
	};
	for (const Case &c : cases) {
		LocalVector<int> w;
		w.reserve(c.reserve_first);
		w.resize(c.resize_to);
		EXPECT_EQ(w.size(), c.resize_to);
		EXPECT_EQ(w.get_capacity(), c.capacity) << c.reserve_first << " " << c.resize_to;
	}

	LocalVector<int> r;
	r.reserve(11);
	r.reserve(4); // smaller request: nothing happens
	EXPECT_EQ(r.get_capacity(), 16u);
	EXPECT_EQ(r.size(), 0u);
	r.resize(5);
	r.clear(); // the block stays for reuse
	EXPECT_EQ(r.get_capacity(), 16u);
	EXPECT_NE(r.ptr(), nullptr);
}

TEST(LocalVector, ElementsAreConstructedAndDestroyedOnce) {
	{
		LocalVector<Tracked> v;
		v.resize(5);
		EXPECT_EQ(Tracked::live, 5);
		EXPECT_EQ(v[4].v, -1);
		v.resize(2); // three destroyed, capacity kept
		EXPECT_EQ(Tracked::live, 2);
		EXPECT_EQ(v.get_capacity(), 8u);
		v.push_back(Tracked(7));
		v.insert(0, Tracked(9));
		v.remove_at(1);
		EXPECT_EQ(Tracked::live, 3);

		LocalVector<Tracked> copy = v; // deep copy
		EXPECT_EQ(Tracked::live, 6);
		copy[0].v = 100;
		EXPECT_EQ(v[0].v, 9);
		LocalVector<Tracked> moved = std::move(copy);
		EXPECT_EQ(Tracked::live, 6);
		EXPECT_EQ(copy.size(), 0u);
		EXPECT_EQ(moved[0].v, 100);
	}
	EXPECT_EQ(Tracked::live, 0);
}

// Pushing an element of the vector itself survives the growth that moves the block.
TEST(LocalVector, PushOwnElementAcrossGrowth) {
	LocalVector<std::string> v;
	v.push_back(std::string(40, 'x'));
	for (int i = 0; i < 10; i++) {
		v.push_back(v[0]);
		v.insert(0, v[v.size() - 1]);
	}
	for (const std::string &s : v) {
		EXPECT_EQ(s, std::string(40, 'x'));
	}
}

TEST(LocalVector, InsertAndRemoveTable) {
	struct Case {
		uint32_t pos;
		bool insert; // else remove
		std::vector<int> result;
	};
	const Case cases[] = {
		{ 0, false, { 2, 3 } },
		{ 2, false, { 1, 2 } },
		{ 1, false, { 1, 3 } },
		{ 0, true, { 9, 1, 2, 3 } },
		{ 3, true, { 1, 2, 3, 9 } }, // at count: appends
		{ 1, true, { 1, 9, 2, 3 } },
	};
	for (const Case &c : cases) {
		LocalVector<int> v = make({ 1, 2, 3 });
		if (c.insert) {
			v.insert(c.pos, 9);
		} else {
			v.remove_at(c.pos);
		}
		EXPECT_EQ(values(v), c.result) << c.pos << " " << c.insert;
	}
}

TEST(LocalVector, BadIndexesAreReported) {
	ReportCapture cap;
	LocalVector<int> v = make({ 1, 2, 3 });
	v.remove_at(3);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].function, "remove_at");
	EXPECT_EQ(cap.reports[0].file, "./core/templates/local_vector.h");
	EXPECT_EQ(cap.last_error(), "Index p_index = 3 is out of bounds (count = 3).");

	v.insert(4, 9);
	ASSERT_EQ(cap.count(), 2u);
	EXPECT_EQ(cap.reports[1].function, "insert");
	EXPECT_EQ(cap.last_error(), "Index p_pos = 4 is out of bounds (count + 1 = 4).");
	EXPECT_EQ(values(v), (std::vector<int>{ 1, 2, 3 }));
}

TEST(LocalVectorDeathTest, BadReadIsFatal) {
	LocalVector<int> v = make({ 1, 2, 3 });
	const LocalVector<int> &c = v;
	EXPECT_EXIT(v[3] = 1, testing::KilledBySignal(SIGILL), "Index p_index = 3 is out of bounds \\(count = 3\\)\\.");
	EXPECT_EXIT((void)c[3], testing::KilledBySignal(SIGILL), "at: operator\\[\\]");
}

// A count that the doubling rule can't reach in 32 bits is out of memory, never a short block.
TEST(LocalVectorDeathTest, OutOfMemoryIsFatal) {
	EchoErrors echo;
	LocalVector<uint8_t> v;
	EXPECT_EXIT(v.push_back(1); v.resize(0x80000001u), testing::KilledBySignal(SIGILL), "error text: FATAL: Condition \"!data\" is true\\.");
	EXPECT_EXIT(v.resize(0x80000001u), testing::KilledBySignal(SIGILL), "ERROR: Out of memory\n   at: resize \\(\\./core/templates/local_vector\\.h:");
	EXPECT_EXIT(v.reserve(0xFFFFFFFFu), testing::KilledBySignal(SIGILL), "Out of memory\n   at: reserve ");
}
