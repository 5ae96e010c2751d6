// The dynamic BVH beside Bullet's btDbvt, the same kind of tree: building it leaf by leaf, moving
// every leaf a little, and box queries over a built tree. Both get the same boxes in the same order.

#include "core/math/aabb.h"
#include "core/math/dynamic_bvh.h"

#include <benchmark/benchmark.h>
#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int LEAVES = 10000;
constexpr int QUERIES = 1000;

struct Box {
	float min[3];
	float max[3];
};

// Small boxes spread over a 100-unit cube, from a fixed linear congruential sequence.
std::vector<Box> make_boxes(int p_count, float p_extent, uint32_t p_seed) {
	std::vector<Box> boxes;
	uint32_t s = p_seed;
	auto next = [&s]() {
		s = s * 1664525u + 1013904223u;
		return float(s >> 8) / float(1u << 24);
	};
	for (int i = 0; i < p_count; i++) {
		Box b;
		for (int a = 0; a < 3; a++) {
			b.min[a] = next() * 100.0f;
			b.max[a] = b.min[a] + p_extent * (0.5f + next());
		}
		boxes.push_back(b);
	}
	return boxes;
}

AABB to_aabb(const Box &p_box, float p_shift = 0.0f) {
	const Vector3 min(p_box.min[0] + p_shift, p_box.min[1], p_box.min[2]);
	return AABB(min, Vector3(p_box.max[0] - p_box.min[0], p_box.max[1] - p_box.min[1], p_box.max[2] - p_box.min[2]));
}

btDbvtVolume to_volume(const Box &p_box, float p_shift = 0.0f) {
	return btDbvtVolume::FromMM(btVector3(p_box.min[0] + p_shift, p_box.min[1], p_box.min[2]), btVector3(p_box.max[0] + p_shift, p_box.max[1], p_box.max[2]));
}

const std::vector<Box> &leaf_boxes() {
	static const std::vector<Box> boxes = make_boxes(LEAVES, 1.0f, 12345);
	return boxes;
}

const std::vector<Box> &query_boxes() {
	static const std::vector<Box> boxes = make_boxes(QUERIES, 5.0f, 777);
	return boxes;
}

struct CountHits : btDbvt::ICollide {
	int hits = 0;
	void Process(const btDbvtNode *) override { hits++; }
};

void BM_DynamicBVH_Insert(benchmark::State &state) {
	const std::vector<Box> &boxes = leaf_boxes();
	for (auto _ : state) {
		DynamicBVH tree;
		for (int i = 0; i < LEAVES; i++) {
			tree.insert(to_aabb(boxes[i]), nullptr);
		}
		benchmark::DoNotOptimize(tree.get_leaf_count());
	}
	state.SetItemsProcessed(state.iterations() * LEAVES);
}
BENCHMARK(BM_DynamicBVH_Insert);

void BM_BtDbvt_Insert(benchmark::State &state) {
	const std::vector<Box> &boxes = leaf_boxes();
	for (auto _ : state) {
		btDbvt tree;
		for (int i = 0; i < LEAVES; i++) {
			tree.insert(to_volume(boxes[i]), nullptr);
		}
		benchmark::DoNotOptimize(tree.m_leaves);
	}
	state.SetItemsProcessed(state.iterations() * LEAVES);
}
BENCHMARK(BM_BtDbvt_Insert);

// Every leaf moves by 0.5 and back, one leaf at a time.
void BM_DynamicBVH_Update(benchmark::State &state) {
	const std::vector<Box> &boxes = leaf_boxes();
	DynamicBVH tree;
	std::vector<DynamicBVH::LeafId> ids;
	for (int i = 0; i < LEAVES; i++) {
		ids.push_back(tree.insert(to_aabb(boxes[i]), nullptr));
	}
	float shift = 0.0f;
	for (auto _ : state) {
		shift = shift == 0.0f ? 0.5f : 0.0f;
		for (int i = 0; i < LEAVES; i++) {
			tree.update(ids[i], to_aabb(boxes[i], shift));
		}
	}
	state.SetItemsProcessed(state.iterations() * LEAVES);
}
BENCHMARK(BM_DynamicBVH_Update);

void BM_BtDbvt_Update(benchmark::State &state) {
	const std::vector<Box> &boxes = leaf_boxes();
	btDbvt tree;
	std::vector<btDbvtNode *> leaves;
	for (int i = 0; i < LEAVES; i++) {
		leaves.push_back(tree.insert(to_volume(boxes[i]), nullptr));
	}
	float shift = 0.0f;
	for (auto _ : state) {
		shift = shift == 0.0f ? 0.5f : 0.0f;
		for (int i = 0; i < LEAVES; i++) {
			btDbvtVolume volume = to_volume(boxes[i], shift);
			tree.update(leaves[i], volume);
		}
	}
	state.SetItemsProcessed(state.iterations() * LEAVES);
}
BENCHMARK(BM_BtDbvt_Update);

void BM_DynamicBVH_Query(benchmark::State &state) {
	const std::vector<Box> &boxes = leaf_boxes();
	const std::vector<Box> &queries = query_boxes();
	DynamicBVH tree;
	for (int i = 0; i < LEAVES; i++) {
		tree.insert(to_aabb(boxes[i]), nullptr);
	}
	std::vector<AABB> query_aabbs;
	for (const Box &q : queries) {
		query_aabbs.push_back(to_aabb(q));
	}
	int64_t hits = 0;
	for (auto _ : state) {
		for (const AABB &q : query_aabbs) {
			tree.aabb_query(q, [&hits](void *) {
				hits++;
				return false;
			});
		}
	}
	benchmark::DoNotOptimize(hits);
	state.counters["hits"] = double(hits) / double(state.iterations());
	state.SetItemsProcessed(state.iterations() * QUERIES);
}
BENCHMARK(BM_DynamicBVH_Query);

void BM_BtDbvt_Query(benchmark::State &state) {
	const std::vector<Box> &boxes = leaf_boxes();
	const std::vector<Box> &queries = query_boxes();
	btDbvt tree;
	for (int i = 0; i < LEAVES; i++) {
		tree.insert(to_volume(boxes[i]), nullptr);
	}
	std::vector<btDbvtVolume> volumes;
	for (const Box &q : queries) {
		volumes.push_back(to_volume(q));
	}
	CountHits counter;
	for (auto _ : state) {
		for (const btDbvtVolume &v : volumes) {
			tree.collideTV(tree.m_root, v, counter);
		}
	}
	benchmark::DoNotOptimize(counter.hits);
	state.counters["hits"] = double(counter.hits) / double(state.iterations());
	state.SetItemsProcessed(state.iterations() * QUERIES);
}
BENCHMARK(BM_BtDbvt_Query);

} // namespace
