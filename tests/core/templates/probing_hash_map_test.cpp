// ProbingHashMap: open addressing with linear probing and Robin Hood placement.

#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/templates/probing_hash_map.h"

#include <gtest/gtest.h>

namespace {

// Keys whose hash is chosen by the test: the key divided by 100, so keys of one hundred collide.
struct ChosenHash {
	static uint32_t hash(int p_key) { return uint32_t(p_key / 100); }
};

TEST(ProbingHashMap, Hello) {
	StringName::setup();
	{
		ProbingHashMap<StringName, String> map;
		EXPECT_EQ(map.get_capacity(), 64u);
		map.insert(StringName("length"), String("a"));
		EXPECT_TRUE(map.has(StringName("length")));
		EXPECT_EQ(*map.lookup_ptr(StringName("length")), "a");
		EXPECT_EQ(map.lookup_ptr(StringName("substr")), nullptr);
		// The empty name hashes as 1 and is found like any other.
		map.insert(StringName(), String("empty"));
		EXPECT_EQ(*map.lookup_ptr(StringName()), "empty");
		EXPECT_EQ(map.size(), 2u);
	}
	StringName::cleanup();
}

TEST(ProbingHashMap, GrowsBeforeNineTenthsFull) {
	ProbingHashMap<int, int> map;
	for (int i = 0; i < 57; i++) {
		map.insert(i, i * 2);
	}
	EXPECT_EQ(map.get_capacity(), 64u);
	map.insert(57, 114);
	EXPECT_EQ(map.get_capacity(), 128u);
	for (int i = 0; i < 58; i++) {
		ASSERT_NE(map.lookup_ptr(i), nullptr);
		EXPECT_EQ(*map.lookup_ptr(i), i * 2);
	}
	EXPECT_TRUE(map.validate());

	// From no slots at all: 1, 2, 4, 8 ...
	ProbingHashMap<int, int> empty(0);
	EXPECT_FALSE(empty.has(1));
	const uint32_t capacities[] = { 1, 2, 4, 8, 8, 8, 8, 16 };
	for (int i = 0; i < 8; i++) {
		empty.insert(i, i);
		EXPECT_EQ(empty.get_capacity(), capacities[i]) << i;
		EXPECT_TRUE(empty.validate());
	}
}

TEST(ProbingHashMap, RobinHoodKeepsCollidingKeysReachable) {
	ProbingHashMap<int, int, ChosenHash> map(16);
	// Three runs of colliding keys interleaved, including a key hashing to 0 (stored as 1).
	const int keys[] = { 105, 5, 106, 301, 107, 302, 6, 303, 108, 7 };
	for (int key : keys) {
		map.insert(key, key);
		EXPECT_TRUE(map.validate());
	}
	for (int key : keys) {
		ASSERT_NE(map.lookup_ptr(key), nullptr) << key;
		EXPECT_EQ(*map.lookup_ptr(key), key);
	}
	// Absent keys with occupied home slots stop early and miss.
	for (int key : { 8, 109, 304, 1500 }) {
		EXPECT_FALSE(map.has(key)) << key;
	}
}

TEST(ProbingHashMap, ClearKeepsTheSlots) {
	ProbingHashMap<int, String> map(4);
	for (int i = 0; i < 10; i++) {
		map.insert(i, itos(i));
	}
	const uint32_t capacity = map.get_capacity();
	map.clear();
	EXPECT_EQ(map.size(), 0u);
	EXPECT_EQ(map.get_capacity(), capacity);
	EXPECT_FALSE(map.has(3));
	map.insert(3, "three");
	EXPECT_EQ(*map.lookup_ptr(3), "three");
}

} // namespace
