#include "core/templates/hash_map.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

// Hashes a key to itself, so a test decides which slot every key wants.
struct IdentityHasher {
	static uint32_t hash(uint32_t p_key) { return p_key; }
};

struct Tracked {
	static int live;
	int v = 0;
	Tracked() { live++; }
	Tracked(int p_v)
		: v(p_v) { live++; }
	Tracked(const Tracked &p_o)
		: v(p_o.v) { live++; }
	Tracked &operator=(const Tracked &) = default;
	~Tracked() { live--; }
};
int Tracked::live = 0;

// A class key hashed through its own hash() member, as strings and names are.
struct Name {
	int id = 0;
	uint32_t hash() const { return uint32_t(id) * 7u; }
	bool operator==(const Name &p_o) const { return id == p_o.id; }
};

template <typename K, typename V, typename H, typename C>
std::vector<K> keys_in_order(const HashMap<K, V, H, C> &p_map) {
	std::vector<K> out;
	for (const auto &E : p_map) {
		out.push_back(E.key);
	}
	return out;
}

} // namespace

TEST(HashMap, Hello) {
	HashMap<int, int> map;
	EXPECT_TRUE(map.is_empty());
	map.insert(3, 30);
	map.insert(1, 10);
	map[2] = 20;
	EXPECT_EQ(map.size(), 3u);
	EXPECT_TRUE(map.has(1));
	EXPECT_FALSE(map.has(4));
	EXPECT_EQ(map.get(3), 30);
	EXPECT_EQ(map[2], 20);
	EXPECT_EQ(keys_in_order(map), (std::vector<int>{ 3, 1, 2 }));
	EXPECT_TRUE(map.erase(3));
	EXPECT_FALSE(map.erase(3));
	EXPECT_EQ(keys_in_order(map), (std::vector<int>{ 1, 2 }));
	EXPECT_TRUE(map.validate());
}

TEST(HashMap, NothingAllocatedUntilFirstInsertion) {
	const uint64_t before = Memory::get_static_usage();
	HashMap<int, int> map;
	EXPECT_FALSE(map.has(1));
	EXPECT_FALSE(map.find(1));
	EXPECT_EQ(map.value_pointer(1), nullptr);
	EXPECT_FALSE(map.erase(1));
	map.clear();
	map.reserve(100);
	EXPECT_EQ(Memory::get_static_usage(), before);
	EXPECT_EQ(map.get_capacity(), 193u);
	EXPECT_TRUE(map.validate());

	map.insert(1, 1);
	EXPECT_EQ(Memory::get_static_usage(), before + 193 * (sizeof(uint32_t) + sizeof(void *)) + sizeof(HashMapEntry<int, int>));
}

TEST(HashMap, GrowsPastThreeQuarters) {
	HashMap<int, int> map;
	EXPECT_EQ(map.get_capacity(), 23u);
	// Largest count each capacity holds: the largest n with n <= capacity * 0.75 in floats.
	const struct {
		uint32_t capacity;
		uint32_t limit;
	} steps[] = { { 23, 17 }, { 47, 35 }, { 97, 72 }, { 193, 144 }, { 389, 291 }, { 769, 576 } };
	int next_key = 0;
	for (const auto &step : steps) {
		while (map.size() < step.limit) {
			ASSERT_TRUE(map.insert(next_key, next_key));
			next_key++;
		}
		EXPECT_EQ(map.get_capacity(), step.capacity) << "holding " << step.limit;
		map.insert(next_key, next_key);
		next_key++;
		EXPECT_GT(map.get_capacity(), step.capacity) << "after " << step.limit + 1;
		EXPECT_TRUE(map.validate());
	}
	EXPECT_EQ(map.get_capacity(), 1543u);
}

TEST(HashMap, Reserve) {
	const struct {
		uint32_t request;
		uint32_t capacity;
	} cases[] = { { 0, 23 }, { 23, 23 }, { 24, 47 }, { 97, 97 }, { 98, 193 }, { 100, 193 }, { 1610612741, 1610612741 } };
	for (const auto &c : cases) {
		HashMap<int, int> map;
		map.reserve(c.request);
		EXPECT_EQ(map.get_capacity(), c.capacity) << c.request;
	}

	// An allocated map rehashes; never shrinks.
	HashMap<int, int> map;
	for (int i = 0; i < 10; i++) {
		map.insert(i, i * i);
	}
	map.reserve(300);
	EXPECT_EQ(map.get_capacity(), 389u);
	map.reserve(50);
	EXPECT_EQ(map.get_capacity(), 389u);
	EXPECT_EQ(keys_in_order(map), (std::vector<int>{ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
	EXPECT_EQ(map.get(7), 49);
	EXPECT_TRUE(map.validate());
}

TEST(HashMap, EntriesNeverMove) {
	HashMap<int, int> map;
	map.insert(1, 100);
	int *value = map.value_pointer(1);
	HashMapEntry<int, int> *entry = &*map.find(1);
	for (int i = 2; i < 1000; i++) {
		map.insert(i, i);
	}
	for (int i = 2; i < 1000; i += 2) {
		map.erase(i);
	}
	EXPECT_EQ(map.value_pointer(1), value);
	EXPECT_EQ(&*map.find(1), entry);
	EXPECT_EQ(*value, 100);
}

TEST(HashMap, OverwriteKeepsPlace) {
	HashMap<int, int> map;
	for (int i = 0; i < 5; i++) {
		map.insert(i, i);
	}
	auto it = map.insert(1, 111);
	EXPECT_EQ(it->value, 111);
	EXPECT_EQ(&*it, &*map.find(1));
	EXPECT_EQ(map.size(), 5u);
	EXPECT_EQ(keys_in_order(map), (std::vector<int>{ 0, 1, 2, 3, 4 }));

	// The mutable operator[] appends a default value only for an absent key.
	map[3] = 33;
	EXPECT_EQ(map.size(), 5u);
	EXPECT_EQ(map[9], 0);
	EXPECT_EQ(map.size(), 6u);
	EXPECT_EQ(keys_in_order(map), (std::vector<int>{ 0, 1, 2, 3, 4, 9 }));
}

TEST(HashMap, EraseEnds) {
	HashMap<int, int> map;
	map.insert(1, 1);
	EXPECT_TRUE(map.erase(1));
	EXPECT_EQ(map.begin(), map.end());
	HashMap<int, int>::ConstIterator end = map.end();
	EXPECT_FALSE(end);
	EXPECT_TRUE(map.validate());

	for (int i = 0; i < 4; i++) {
		map.insert(i, i);
	}
	map.erase(0);
	map.erase(3);
	EXPECT_EQ(map.begin()->key, 1);
	EXPECT_EQ(keys_in_order(map), (std::vector<int>{ 1, 2 }));
	EXPECT_FALSE(map.erase(7));
	EXPECT_TRUE(map.validate());
}

TEST(HashMap, ZeroHashIsStoredAsOne) {
	HashMap<uint32_t, int, IdentityHasher> map;
	map.insert(0, 100);
	map.insert(1, 101);
	map.insert(24, 124); // Also wants slot 1.
	EXPECT_EQ(map.get(0), 100);
	EXPECT_EQ(map.get(1), 101);
	EXPECT_EQ(map.get(24), 124);
	EXPECT_TRUE(map.validate());
	EXPECT_TRUE(map.erase(0));
	EXPECT_EQ(map.get(1), 101);
	EXPECT_EQ(map.get(24), 124);
	EXPECT_TRUE(map.validate());
}

TEST(HashMap, RunsWrapAroundTheEnd) {
	// With 23 slots, 22, 45 and 68 all want slot 22: they take 22, 0 and 1.
	HashMap<uint32_t, int, IdentityHasher> map;
	const uint32_t keys[] = { 22, 45, 68, 23, 21 };
	for (uint32_t k : keys) {
		map.insert(k, int(k));
		EXPECT_TRUE(map.validate());
	}
	for (uint32_t k : keys) {
		EXPECT_EQ(map.get(k), int(k));
	}
	// Erasing the run's head shifts the rest back across the wrap.
	EXPECT_TRUE(map.erase(22));
	EXPECT_TRUE(map.validate());
	EXPECT_TRUE(map.erase(45));
	EXPECT_TRUE(map.validate());
	EXPECT_EQ(map.get(68), 68);
	EXPECT_EQ(map.get(23), 23);
	EXPECT_EQ(map.get(21), 21);
	EXPECT_FALSE(map.has(22));
}

TEST(HashMap, ClearKeepsCapacity) {
	HashMap<int, Tracked> map;
	for (int i = 0; i < 50; i++) {
		map.insert(i, Tracked(i));
	}
	EXPECT_EQ(map.get_capacity(), 97u);
	map.clear();
	EXPECT_EQ(Tracked::live, 0);
	EXPECT_TRUE(map.is_empty());
	EXPECT_EQ(map.get_capacity(), 97u);
	EXPECT_TRUE(map.validate());
	const uint64_t before = Memory::get_static_usage();
	map.insert(1, Tracked(1));
	EXPECT_EQ(Memory::get_static_usage(), before + sizeof(HashMapEntry<int, Tracked>));
}

TEST(HashMap, CopiesKeepOrderAndCapacity) {
	HashMap<int, Tracked> map;
	for (int i = 40; i > 0; i--) {
		map.insert(i * 3, Tracked(i));
	}
	map.erase(60);
	{
		HashMap<int, Tracked> copy(map);
		EXPECT_EQ(keys_in_order(copy), keys_in_order(map));
		EXPECT_EQ(copy.get_capacity(), map.get_capacity());
		EXPECT_TRUE(copy.validate());

		HashMap<int, Tracked> assigned;
		assigned.insert(-1, Tracked(-1));
		assigned = map;
		EXPECT_EQ(keys_in_order(assigned), keys_in_order(map));
		EXPECT_EQ(assigned.get_capacity(), map.get_capacity());
		EXPECT_EQ(assigned.get(9).v, 3);

		const HashMap<int, Tracked> &self = map;
		map = self;
		EXPECT_EQ(map.size(), 39u);

		HashMap<int, Tracked> empty;
		HashMap<int, Tracked> empty_copy(empty);
		EXPECT_EQ(empty_copy.get_capacity(), 23u);
	}
	map = HashMap<int, Tracked>();
	EXPECT_EQ(Tracked::live, 0);
}

TEST(HashMap, KeyTypes) {
	HashMap<Name, int> names;
	names.insert(Name{ 4 }, 4);
	EXPECT_EQ(names.get(Name{ 4 }), 4);

	int a = 0, b = 0;
	HashMap<int *, char> pointers;
	pointers.insert(&a, 'a');
	pointers.insert(&b, 'b');
	EXPECT_EQ(pointers.get(&b), 'b');

	// -0.0 finds 0.0 and a NaN finds a NaN, so every float key can be found again.
	HashMap<float, int> floats;
	floats.insert(0.0f, 1);
	floats.insert(NAN, 2);
	EXPECT_EQ(floats.get(-0.0f), 1);
	EXPECT_EQ(floats.get(-NAN), 2);
	HashMap<double, int> doubles;
	doubles.insert(-0.0, 1);
	EXPECT_EQ(doubles.get(0.0), 1);

	enum Small : uint8_t { ONE = 1 };
	HashMap<Small, int> enums;
	enums.insert(ONE, 1);
	EXPECT_TRUE(enums.has(ONE));
}

TEST(HashMap, HashFunctions) {
	EXPECT_EQ(HashMapHasherDefault::hash(int32_t(1)), 0x514E28B7u);
	EXPECT_EQ(HashMapHasherDefault::hash(int32_t(-1)), 0x81F16F39u);
	EXPECT_EQ(HashMapHasherDefault::hash(uint64_t(1)), 0x15515FBCu);
	EXPECT_EQ(HashMapHasherDefault::hash(uint64_t(0x123456789ABCDEF0)), 0x025E6125u);
	// The integer-pair hash: both components mixed from the seed, then finalised.
	EXPECT_EQ(hash_fmix32(hash_murmur3_one_32(2, hash_murmur3_one_32(1))), 0x425C9796u);
	EXPECT_EQ(hash_murmur3_one_float(-0.0f), hash_murmur3_one_float(0.0f));
	EXPECT_EQ(hash_murmur3_one_float(std::nanf("1")), hash_murmur3_one_float(NAN));
}

// Random operations against std::unordered_map for the contents and a list for the order.
TEST(HashMap, AgreesWithStdOnRandomOperations) {
	const uint32_t seeds[] = { 1, 2, 3 };
	for (uint32_t seed : seeds) {
		std::mt19937 rng(seed);
		HashMap<uint32_t, uint32_t> map;
		std::unordered_map<uint32_t, uint32_t> model;
		std::vector<uint32_t> order;
		const uint32_t key_range = seed == 3 ? 60 : 600;
		for (int op = 0; op < 4000; op++) {
			const uint32_t key = rng() % key_range;
			const uint32_t value = rng();
			switch (rng() % 4) {
				case 0:
				case 1: {
					if (model.find(key) == model.end()) {
						order.push_back(key);
					}
					model[key] = value;
					ASSERT_TRUE(map.insert(key, value));
				} break;
				case 2: {
					const bool present = model.erase(key) > 0;
					if (present) {
						order.erase(std::find(order.begin(), order.end(), key));
					}
					ASSERT_EQ(map.erase(key), present);
				} break;
				case 3: {
					auto it = model.find(key);
					const uint32_t *v = map.value_pointer(key);
					ASSERT_EQ(v != nullptr, it != model.end());
					if (v) {
						ASSERT_EQ(*v, it->second);
					}
				} break;
			}
			ASSERT_EQ(map.size(), model.size());
			if (op % 16 == 0) {
				ASSERT_TRUE(map.validate());
			}
		}
		ASSERT_TRUE(map.validate());
		ASSERT_EQ(keys_in_order(map), order);
		for (const auto &kv : model) {
			ASSERT_EQ(map.get(kv.first), kv.second);
		}
	}
}

TEST(HashMap, ReserveBeyondLargestCapacityReports) {
	HashMap<int, int> map;
	map.insert(1, 1);
	ReportCapture cap;
	map.reserve(2000000000);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].function, "reserve");
	EXPECT_EQ(cap.reports[0].file, "./core/templates/hash_map.h");
	EXPECT_EQ(cap.last_error(), "Condition \"new_index + 1 == (uint32_t)HASH_TABLE_SIZE_MAX\" is true.");
	EXPECT_EQ(cap.reports[0].message, "");
	EXPECT_EQ(map.get_capacity(), 23u);
	EXPECT_EQ(map.get(1), 1);
}

TEST(HashMapDeathTest, AbsentKeyIsFatal) {
	HashMap<int, int> map;
	map.insert(1, 1);
	const HashMap<int, int> &cmap = map;
	EXPECT_EXIT(map.get(2), testing::KilledBySignal(SIGILL), "ERROR: HashMap key not found\\.\n   at: get \\(\\./core/templates/hash_map\\.h");
	EXPECT_EXIT(cmap.get(2), testing::KilledBySignal(SIGILL), "ERROR: HashMap key not found\\.\n   at: get");
	EXPECT_EXIT(cmap[2], testing::KilledBySignal(SIGILL), "ERROR: FATAL: Condition \"!exists\" is true\\.\n   at: operator\\[\\]");
	HashMap<int, int> empty;
	const HashMap<int, int> &cempty = empty;
	EXPECT_EXIT(cempty[2], testing::KilledBySignal(SIGILL), "FATAL: Condition \"!exists\" is true");
}
