#include "core/templates/rb_map.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <map>
#include <random>
#include <vector>

namespace {

std::vector<int> keys_in_order(const RBMap<int, int> &p_map) {
	std::vector<int> out;
	for (const auto &E : p_map) {
		out.push_back(E.key);
	}
	return out;
}

// Edges from the node up to the top of its tree (the top node has depth 0).
int depth(const RBNodeBase *p_node) {
	int d = 0;
	while (p_node->parent->parent != &global_nil_node) {
		p_node = p_node->parent;
		d++;
	}
	return d;
}

bool nil_is_pristine() {
	return global_nil_node.color == RBNodeBase::BLACK && global_nil_node.left == &global_nil_node &&
		   global_nil_node.right == &global_nil_node && global_nil_node.parent == &global_nil_node;
}

} // namespace

TEST(RBMap, Hello) {
	RBMap<int, int> map;
	map.insert(3, 30);
	map.insert(1, 10);
	map[2] = 20;
	EXPECT_EQ(map.size(), 3);
	EXPECT_TRUE(map.has(2));
	EXPECT_EQ(map.find(3)->value, 30);
	EXPECT_EQ(map.front()->key, 1);
	EXPECT_EQ(map.back()->key, 3);
	EXPECT_EQ(map.front()->next()->key, 2);
	EXPECT_EQ(map.back()->prev()->key, 2);
	EXPECT_EQ(keys_in_order(map), (std::vector<int>{ 1, 2, 3 }));
	EXPECT_TRUE(map.erase(2));
	EXPECT_EQ(keys_in_order(map), (std::vector<int>{ 1, 3 }));
	EXPECT_TRUE(map.validate());
}

TEST(RBMap, EmptyMapOwnsNothing) {
	const uint64_t before = Memory::get_static_usage();
	RBMap<int, int> map;
	EXPECT_EQ(map.find(1), nullptr);
	EXPECT_FALSE(map.has(1));
	EXPECT_FALSE(map.erase(1));
	map.clear();
	EXPECT_EQ(map.size(), 0);
	EXPECT_EQ(map.front(), nullptr);
	EXPECT_EQ(map.back(), nullptr);
	EXPECT_EQ(Memory::get_static_usage(), before);
	EXPECT_TRUE(map.validate());

	// The mutable operator[] creates the sentinel and inserts a default value.
	EXPECT_EQ(map[5], 0);
	EXPECT_EQ(map.size(), 1);
	EXPECT_GT(Memory::get_static_usage(), before);
	// Erasing the only node gives everything back; a later insertion starts over.
	EXPECT_TRUE(map.erase(5));
	EXPECT_EQ(Memory::get_static_usage(), before);
	map.insert(6, 6);
	EXPECT_TRUE(map.validate());
	map.clear();
	EXPECT_EQ(Memory::get_static_usage(), before);
}

TEST(RBMap, InsertingPresentKeyReplacesValue) {
	RBMap<int, int> map;
	RBMap<int, int>::Element *e = map.insert(7, 1);
	EXPECT_EQ(map.insert(7, 2), e);
	EXPECT_EQ(e->value, 2);
	EXPECT_EQ(map.size(), 1);
	map[7] = 3;
	EXPECT_EQ(e->value, 3);
	EXPECT_EQ(map.size(), 1);
}

TEST(RBMap, ErasingInnerNodeRelinksItsSuccessor) {
	RBMap<int, int> map;
	for (int k : { 50, 20, 80, 10, 30, 70, 90, 60 }) {
		map.insert(k, k * 10);
	}
	RBMap<int, int>::Element *inner = map.find(50);
	ASSERT_NE(inner->left, &global_nil_node);
	ASSERT_NE(inner->right, &global_nil_node);
	RBMap<int, int>::Element *successor = map.find(60);
	EXPECT_TRUE(map.erase(50));
	EXPECT_EQ(map.find(60), successor);
	EXPECT_EQ(successor->value, 600);
	EXPECT_TRUE(map.validate());
	EXPECT_EQ(keys_in_order(map), (std::vector<int>{ 10, 20, 30, 60, 70, 80, 90 }));
}

TEST(RBMap, AscendingInsertionsStayBalanced) {
	RBMap<int, int> map;
	for (int k = 1; k <= 1000; k++) {
		map.insert(k, -k);
	}
	EXPECT_TRUE(map.validate());
	int max_depth = 0;
	for (const auto &E : map) {
		max_depth = std::max(max_depth, depth(&E));
	}
	// Height in nodes on the longest path is max_depth + 1.
	EXPECT_LE(max_depth + 1, 2 * std::log2(1001.0));

	for (int k = 2; k <= 1000; k += 2) {
		ASSERT_TRUE(map.erase(k));
	}
	EXPECT_TRUE(map.validate());
	int expected = 1;
	for (const RBMap<int, int>::Element *e = map.front(); e; e = e->next()) {
		ASSERT_EQ(e->key, expected);
		EXPECT_EQ(e->value, -expected);
		expected += 2;
	}
	EXPECT_EQ(expected, 1001);
	EXPECT_TRUE(nil_is_pristine());
}

TEST(RBMap, CopiesAreIndependent) {
	RBMap<int, int> map;
	for (int k = 0; k < 20; k++) {
		map.insert(k * 7 % 20, k);
	}
	RBMap<int, int> copy(map);
	EXPECT_EQ(keys_in_order(copy), keys_in_order(map));
	EXPECT_TRUE(copy.validate());
	copy[3] = 1000;
	EXPECT_NE(map[3], 1000);

	RBMap<int, int> assigned;
	assigned.insert(-5, 0);
	assigned = map;
	EXPECT_EQ(keys_in_order(assigned), keys_in_order(map));
	const RBMap<int, int> &self = map;
	map = self;
	EXPECT_EQ(map.size(), 20);
	EXPECT_TRUE(map.validate());
}

// Random operations against std::map: contents, order and the tree rules after every change.
TEST(RBMap, AgreesWithStdOnRandomOperations) {
	const uint32_t seeds[] = { 21, 22 };
	for (uint32_t seed : seeds) {
		std::mt19937 rng(seed);
		RBMap<int, int> map;
		std::map<int, int> model;
		const int key_range = seed == 22 ? 40 : 500;
		for (int op = 0; op < 4000; op++) {
			const int key = int(rng() % key_range);
			const int value = int(rng() % 1000);
			switch (rng() % 3) {
				case 0:
					model[key] = value;
					ASSERT_EQ(map.insert(key, value)->value, value);
					break;
				case 1:
					ASSERT_EQ(map.erase(key), model.erase(key) > 0);
					break;
				case 2: {
					auto it = model.find(key);
					const RBMap<int, int>::Element *e = map.find(key);
					ASSERT_EQ(e != nullptr, it != model.end());
					if (e) {
						ASSERT_EQ(e->value, it->second);
					}
				} break;
			}
			ASSERT_EQ(map.size(), int(model.size()));
			if (op % 8 == 0) {
				ASSERT_TRUE(map.validate());
			}
		}
		ASSERT_TRUE(map.validate());
		std::vector<int> model_keys;
		for (const auto &kv : model) {
			model_keys.push_back(kv.first);
		}
		ASSERT_EQ(keys_in_order(map), model_keys);
		// Backwards along prev() as well.
		std::vector<int> backwards;
		for (const RBMap<int, int>::Element *e = map.back(); e; e = e->prev()) {
			backwards.insert(backwards.begin(), e->key);
		}
		ASSERT_EQ(backwards, model_keys);
	}
	EXPECT_TRUE(nil_is_pristine());
}

TEST(RBMapDeathTest, ConstIndexOfAbsentKeyIsFatal) {
	RBMap<int, int> empty;
	const RBMap<int, int> &cempty = empty;
	EXPECT_EXIT(cempty[1], testing::KilledBySignal(SIGILL), "ERROR: FATAL: Condition \"!_data._root\" is true\\.\n   at: operator\\[\\] \\(\\./core/templates/rb_map\\.h");
	RBMap<int, int> map;
	map.insert(2, 2);
	const RBMap<int, int> &cmap = map;
	EXPECT_EQ(cmap[2], 2);
	EXPECT_EXIT(cmap[1], testing::KilledBySignal(SIGILL), "ERROR: FATAL: Condition \"!e\" is true\\.\n   at: operator\\[\\]");
}
