#include "core/templates/hash_set.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <unordered_set>
#include <vector>

namespace {

struct IdentityHasher {
	static uint32_t hash(uint32_t p_key) { return p_key; }
};

// Owns heap memory, so a lost or doubly destroyed key shows as a leak or a sanitizer report.
struct Boxed {
	int *v = nullptr;
	Boxed(int p_v = 0)
		: v(new int(p_v)) {}
	Boxed(const Boxed &p_o)
		: v(new int(*p_o.v)) {}
	Boxed(Boxed &&p_o)
		: v(p_o.v) { p_o.v = nullptr; }
	Boxed &operator=(const Boxed &) = delete;
	~Boxed() { delete v; }
	bool operator==(const Boxed &p_o) const { return *v == *p_o.v; }
	uint32_t hash() const { return hash_fmix32(uint32_t(*v)); }
};

template <typename K, typename H>
std::vector<K> keys_in_order(const HashSet<K, H> &p_set) {
	std::vector<K> out;
	for (const K &k : p_set) {
		out.push_back(k);
	}
	return out;
}

} // namespace

TEST(HashSet, Hello) {
	HashSet<int> set;
	EXPECT_TRUE(set.is_empty());
	auto it = set.insert(5);
	EXPECT_EQ(*it, 5);
	set.insert(7);
	EXPECT_EQ(set.insert(5).get_index(), 0); // Already present: same key.
	EXPECT_EQ(set.size(), 2u);
	EXPECT_TRUE(set.has(7));
	EXPECT_FALSE(set.has(6));
	EXPECT_TRUE(set.erase(5));
	EXPECT_FALSE(set.erase(5));
	EXPECT_EQ(keys_in_order(set), (std::vector<int>{ 7 }));
	EXPECT_TRUE(set.validate());
}

TEST(HashSet, NothingAllocatedUntilFirstInsertion) {
	const uint64_t before = Memory::get_static_usage();
	HashSet<int> set;
	EXPECT_FALSE(set.has(1));
	EXPECT_FALSE(set.erase(1));
	set.clear();
	EXPECT_EQ(set.begin(), set.end());
	EXPECT_EQ(Memory::get_static_usage(), before);
	EXPECT_TRUE(set.validate());
}

TEST(HashSet, GrowsPastThreeQuarters) {
	HashSet<int> set;
	const struct {
		uint32_t capacity;
		uint32_t limit;
	} steps[] = { { 23, 17 }, { 47, 35 }, { 97, 72 }, { 193, 144 }, { 389, 291 }, { 769, 576 } };
	int next_key = 0;
	for (const auto &step : steps) {
		while (set.size() < step.limit) {
			ASSERT_TRUE(set.insert(next_key++));
		}
		EXPECT_EQ(set.get_capacity(), step.capacity);
		set.insert(next_key++);
		EXPECT_GT(set.get_capacity(), step.capacity);
		EXPECT_TRUE(set.validate());
	}
	// Growth keeps the keys at their indexes.
	std::vector<int> expected;
	for (int i = 0; i < next_key; i++) {
		expected.push_back(i);
	}
	EXPECT_EQ(keys_in_order(set), expected);
}

TEST(HashSet, EraseMovesLastKeyIntoTheHole) {
	HashSet<int> set;
	for (int k : { 1, 2, 3, 4 }) {
		set.insert(k);
	}
	set.erase(2);
	EXPECT_EQ(keys_in_order(set), (std::vector<int>{ 1, 4, 3 }));
	set.erase(3); // The last key: nothing moves.
	EXPECT_EQ(keys_in_order(set), (std::vector<int>{ 1, 4 }));
	EXPECT_TRUE(set.validate());
}

TEST(HashSet, ZeroHashAndWrappingRuns) {
	HashSet<uint32_t, IdentityHasher> set;
	// 0 is stored as 1; 22, 45 and 68 want slot 22 and wrap to 0 and 1.
	const uint32_t keys[] = { 0, 1, 22, 45, 68, 24 };
	for (uint32_t k : keys) {
		set.insert(k);
		ASSERT_TRUE(set.validate());
	}
	for (uint32_t k : keys) {
		EXPECT_TRUE(set.has(k)) << k;
	}
	const uint32_t erase_order[] = { 22, 0, 45, 1 };
	for (uint32_t k : erase_order) {
		EXPECT_TRUE(set.erase(k));
		ASSERT_TRUE(set.validate());
	}
	EXPECT_TRUE(set.has(68));
	EXPECT_TRUE(set.has(24));
	EXPECT_EQ(set.size(), 2u);
}

TEST(HashSet, OwningKeysSurviveGrowthEraseAndCopy) {
	HashSet<Boxed> set;
	for (int i = 0; i < 100; i++) {
		set.insert(Boxed(i));
	}
	for (int i = 0; i < 100; i += 3) {
		set.erase(Boxed(i));
	}
	EXPECT_TRUE(set.validate());
	HashSet<Boxed> copy(set);
	EXPECT_EQ(copy.size(), set.size());
	EXPECT_EQ(copy.get_capacity(), set.get_capacity());
	HashSet<Boxed> assigned;
	assigned.insert(Boxed(-1));
	assigned = copy;
	const HashSet<Boxed> &self = assigned;
	assigned = self;
	std::vector<int> a, b;
	for (const Boxed &k : set) {
		a.push_back(*k.v);
	}
	for (const Boxed &k : assigned) {
		b.push_back(*k.v);
	}
	EXPECT_EQ(a, b);
	EXPECT_TRUE(assigned.validate());
	EXPECT_FALSE(assigned.has(Boxed(-1)));
	set.clear();
	EXPECT_TRUE(set.is_empty());
	EXPECT_EQ(set.get_capacity(), 193u);
}

// Random operations against std::unordered_set for the contents and an array that follows the
// erase rule (last key into the hole) for the order.
TEST(HashSet, AgreesWithStdOnRandomOperations) {
	const uint32_t seeds[] = { 11, 12, 13 };
	for (uint32_t seed : seeds) {
		std::mt19937 rng(seed);
		HashSet<uint32_t> set;
		std::unordered_set<uint32_t> model;
		std::vector<uint32_t> order;
		const uint32_t key_range = seed == 13 ? 50 : 700;
		for (int op = 0; op < 4000; op++) {
			const uint32_t key = rng() % key_range;
			switch (rng() % 3) {
				case 0: {
					if (model.insert(key).second) {
						order.push_back(key);
					}
					ASSERT_EQ(*set.insert(key), key);
				} break;
				case 1: {
					const bool present = model.erase(key) > 0;
					if (present) {
						auto it = std::find(order.begin(), order.end(), key);
						*it = order.back();
						order.pop_back();
					}
					ASSERT_EQ(set.erase(key), present);
				} break;
				case 2:
					ASSERT_EQ(set.has(key), model.count(key) > 0);
					break;
			}
			ASSERT_EQ(set.size(), model.size());
			if (op % 16 == 0) {
				ASSERT_TRUE(set.validate());
			}
		}
		ASSERT_TRUE(set.validate());
		ASSERT_EQ(keys_in_order(set), order);
	}
}
