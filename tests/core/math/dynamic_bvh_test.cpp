#include "core/math/dynamic_bvh.h"
#include "core/math/random_pcg.h"

#include "math_test_utils.h"

#include <set>
#include <vector>

static std::set<void *> query(const DynamicBVH &p_bvh, const AABB &p_box) {
	std::set<void *> hits;
	p_bvh.aabb_query(p_box, [&](void *p_data) {
		hits.insert(p_data);
		return false;
	});
	return hits;
}

static bool touches(const AABB &p_a, const AABB &p_b) {
	const Vector3 a_end = p_a.get_end(), b_end = p_b.get_end();
	return p_a.position.x <= b_end.x && a_end.x >= p_b.position.x && p_a.position.y <= b_end.y && a_end.y >= p_b.position.y && p_a.position.z <= b_end.z && a_end.z >= p_b.position.z;
}

TEST(DynamicBVH, Hello) {
	DynamicBVH bvh;
	int a = 1, b = 2;
	const DynamicBVH::LeafId la = bvh.insert(AABB(Vector3(0, 0, 0), Vector3(1, 1, 1)), &a);
	bvh.insert(AABB(Vector3(5, 0, 0), Vector3(1, 1, 1)), &b);
	EXPECT_EQ(bvh.get_leaf_count(), 2);
	EXPECT_EQ(query(bvh, AABB(Vector3(0.5f, 0.5f, 0.5f), Vector3())), std::set<void *>({ &a }));
	EXPECT_EQ(query(bvh, AABB(Vector3(-1, -1, -1), Vector3(10, 3, 3))), std::set<void *>({ &a, &b }));
	EXPECT_TRUE(bvh.update(la, AABB(Vector3(5, 0, 0), Vector3(1, 1, 1))));
	EXPECT_EQ(query(bvh, AABB(Vector3(5.5f, 0.5f, 0.5f), Vector3())), std::set<void *>({ &a, &b }));
	EXPECT_TRUE(bvh.validate());
}

TEST(DynamicBVH, UpdateRules) {
	DynamicBVH bvh;
	int a = 1;
	const DynamicBVH::LeafId id = bvh.insert(AABB(Vector3(100, 100, 100), Vector3(1, 1, 1)), &a);
	// Within the relative tolerance of the current box: nothing moves.
	EXPECT_FALSE(bvh.update(id, AABB(Vector3(100.0005f, 100, 100), Vector3(1, 1, 1))));
	EXPECT_TRUE(bvh.update(id, AABB(Vector3(100.01f, 100, 100), Vector3(1, 1, 1))));
	// The only leaf stays the root with its new box.
	EXPECT_EQ(query(bvh, AABB(Vector3(101.005f, 100.5f, 100.5f), Vector3())), std::set<void *>({ &a }));
	EXPECT_TRUE(bvh.validate());
	// Passes on a one-leaf tree keep it.
	bvh.optimize_incremental(3);
	EXPECT_EQ(bvh.get_leaf_count(), 1);
	EXPECT_TRUE(bvh.validate());

	DynamicBVH empty;
	empty.optimize_incremental(5);
	EXPECT_TRUE(empty.is_empty());
}

TEST(DynamicBVH, RandomAgainstBruteForce) {
	// Inserts, moves, removals and optimization passes; after each round every internal box is
	// the union of its children and queries find exactly the boxes that touch.
	RandomPCG rng(42);
	auto random_box = [&]() {
		const Vector3 p((float)rng.random_range(-50, 50), (float)rng.random_range(-50, 50), (float)rng.random_range(-50, 50));
		const Vector3 s((float)rng.random_range(0, 8), (float)rng.random_range(0, 8), (float)rng.random_range(0, 8));
		return AABB(p, s);
	};
	// Reinsertion from the root, from the removal point, and two levels above it.
	for (int climb : { -1, 0, 2 }) {
		SCOPED_TRACE(climb);
		DynamicBVH bvh;
		bvh.set_reinsert_climb(climb);
		std::vector<int> tags(300);
		std::vector<DynamicBVH::LeafId> ids(tags.size());
		std::vector<AABB> boxes(tags.size());
		std::vector<bool> live(tags.size(), false);
		for (int round = 0; round < 60; round++) {
			for (int k = 0; k < 40; k++) {
				const size_t i = rng.rand() % tags.size();
				const uint32_t action = rng.rand() % 3;
				if (!live[i]) {
					boxes[i] = random_box();
					ids[i] = bvh.insert(boxes[i], &tags[i]);
					live[i] = true;
				} else if (action == 0) {
					bvh.remove(ids[i]);
					live[i] = false;
				} else {
					boxes[i] = random_box();
					bvh.update(ids[i], boxes[i]);
				}
			}
			bvh.optimize_incremental(round % 4);
			ASSERT_TRUE(bvh.validate()) << "round " << round;
			for (int q = 0; q < 10; q++) {
				const AABB box = random_box();
				std::set<void *> expected;
				for (size_t i = 0; i < tags.size(); i++) {
					if (live[i] && touches(box, boxes[i])) {
						expected.insert(&tags[i]);
					}
				}
				ASSERT_EQ(query(bvh, box), expected) << "round " << round;
			}
		}
		bvh.optimize_incremental(-1);
		EXPECT_TRUE(bvh.validate());
	}
}

// Destroying a tree that holds leaves returns every node, so the pool makes no report.
TEST(DynamicBVH, DestroyWithLeavesIsQuiet) {
	ReportCapture cap;
	{
		// More nodes than one page of the pool holds.
		RandomPCG rng(5);
		DynamicBVH bvh;
		for (int i = 0; i < 5000; i++) {
			bvh.insert(AABB(Vector3((float)rng.randd(), (float)rng.randd(), (float)rng.randd()) * 100, Vector3(1, 1, 1)), nullptr);
		}
		EXPECT_TRUE(bvh.validate());
	}
	EXPECT_EQ(cap.count(), 0u);
}

TEST(DynamicBVH, Errors) {
	DynamicBVH bvh;
	ReportCapture cap;
	EXPECT_FALSE(bvh.update(DynamicBVH::LeafId(), AABB()));
	expect_one_report(cap, "update", "core/math/dynamic_bvh.cpp", "Condition \"!p_id.is_valid()\" is true. Returning: false", "");

	cap.clear();
	bvh.insert(AABB(), nullptr);
	bvh.set_index(3);
	expect_one_report(cap, "set_index", "core/math/dynamic_bvh.cpp", "Condition \"bvh_root != nullptr\" is true.", "");
}
