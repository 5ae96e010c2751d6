#include "core/templates/rb_set.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

template <typename K, typename C>
std::vector<K> keys_in_order(const RBSet<K, C> &p_set) {
	std::vector<K> out;
	for (const auto &E : p_set) {
		out.push_back(E.key);
	}
	return out;
}

struct Greater {
	bool operator()(int p_a, int p_b) const { return p_a > p_b; }
};

} // namespace

TEST(RBSet, Hello) {
	RBSet<int> set;
	RBSet<int>::Element *e = set.insert(4);
	set.insert(2);
	EXPECT_EQ(set.insert(4), e); // Present: same node, nothing changes.
	EXPECT_EQ(set.size(), 2);
	EXPECT_TRUE(set.has(2));
	EXPECT_EQ(set.front()->key, 2);
	EXPECT_EQ(set.back()->key, 4);
	EXPECT_TRUE(set.erase(2));
	EXPECT_FALSE(set.erase(2));
	EXPECT_EQ(keys_in_order(set), (std::vector<int>{ 4 }));
	EXPECT_TRUE(set.validate());
}

TEST(RBSet, EmptySetOwnsNothing) {
	const uint64_t before = Memory::get_static_usage();
	RBSet<std::string> set;
	EXPECT_EQ(set.find("a"), nullptr);
	EXPECT_FALSE(set.erase("a"));
	EXPECT_EQ(set.front(), nullptr);
	set.insert("a");
	set.insert("b");
	set.erase("a");
	set.erase("b");
	EXPECT_EQ(Memory::get_static_usage(), before);
	set.insert("c");
	set.clear();
	EXPECT_EQ(Memory::get_static_usage(), before);
	EXPECT_TRUE(set.validate());
}

TEST(RBSet, ComparatorDecidesOrder) {
	RBSet<int, Greater> set;
	for (int k : { 3, 9, 1, 7 }) {
		set.insert(k);
	}
	EXPECT_EQ(keys_in_order(set), (std::vector<int>{ 9, 7, 3, 1 }));
	EXPECT_TRUE(set.validate());
	RBSet<int, Greater> copy = set;
	copy.erase(9);
	EXPECT_EQ(keys_in_order(copy), (std::vector<int>{ 7, 3, 1 }));
	EXPECT_EQ(set.size(), 4);
}

TEST(RBSet, AgreesWithStdOnRandomOperations) {
	const uint32_t seeds[] = { 31, 32 };
	for (uint32_t seed : seeds) {
		std::mt19937 rng(seed);
		RBSet<int> set;
		std::set<int> model;
		const int key_range = seed == 32 ? 30 : 800;
		for (int op = 0; op < 4000; op++) {
			const int key = int(rng() % key_range);
			switch (rng() % 3) {
				case 0:
					model.insert(key);
					ASSERT_EQ(set.insert(key)->key, key);
					break;
				case 1:
					ASSERT_EQ(set.erase(key), model.erase(key) > 0);
					break;
				case 2:
					ASSERT_EQ(set.has(key), model.count(key) > 0);
					break;
			}
			ASSERT_EQ(set.size(), int(model.size()));
			if (op % 8 == 0) {
				ASSERT_TRUE(set.validate());
			}
		}
		ASSERT_TRUE(set.validate());
		ASSERT_EQ(keys_in_order(set), std::vector<int>(model.begin(), model.end()));
	}
}
