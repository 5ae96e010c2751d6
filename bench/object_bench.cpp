#include "core/object/ref_counted.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

// The object database's id lookup beside a mutex-guarded std::unordered_map from id to object,
// the usual thread-safe registry; and copying a Ref beside copying a std::shared_ptr. Both are
// on the hot path of every call through a value or a signal.
//
// The interned-name table that objects need is set up by the name benchmarks' static object,
// which runs before any benchmark does.

namespace {

constexpr int OBJECT_COUNT = 1024;

static void BM_ObjectDB_GetInstance(benchmark::State &state) {
	std::vector<Object *> objects;
	std::vector<ObjectID> ids;
	for (int i = 0; i < OBJECT_COUNT; i++) {
		objects.push_back(memnew(Object));
		ids.push_back(objects.back()->get_instance_id());
	}
	size_t i = 0;
	for (auto _ : state) {
		benchmark::DoNotOptimize(ObjectDB::get_instance(ids[i]));
		i = (i + 1) % OBJECT_COUNT;
	}
	for (Object *object : objects) {
		memdelete(object);
	}
}
BENCHMARK(BM_ObjectDB_GetInstance);

static void BM_StdUnorderedMap_GetInstance(benchmark::State &state) {
	std::vector<Object *> objects;
	std::vector<uint64_t> ids;
	std::unordered_map<uint64_t, Object *> registry;
	std::mutex mutex;
	for (int i = 0; i < OBJECT_COUNT; i++) {
		objects.push_back(memnew(Object));
		ids.push_back(uint64_t(objects.back()->get_instance_id()));
		registry[ids.back()] = objects.back();
	}
	size_t i = 0;
	for (auto _ : state) {
		std::lock_guard<std::mutex> lock(mutex);
		auto it = registry.find(ids[i]);
		benchmark::DoNotOptimize(it == registry.end() ? nullptr : it->second);
		i = (i + 1) % OBJECT_COUNT;
	}
	for (Object *object : objects) {
		memdelete(object);
	}
}
BENCHMARK(BM_StdUnorderedMap_GetInstance);

// The same registry read under a reader lock, as a registry read far more than written would be.
static void BM_StdUnorderedMapSharedMutex_GetInstance(benchmark::State &state) {
	std::vector<Object *> objects;
	std::vector<uint64_t> ids;
	std::unordered_map<uint64_t, Object *> registry;
	std::shared_mutex mutex;
	for (int i = 0; i < OBJECT_COUNT; i++) {
		objects.push_back(memnew(Object));
		ids.push_back(uint64_t(objects.back()->get_instance_id()));
		registry[ids.back()] = objects.back();
	}
	size_t i = 0;
	for (auto _ : state) {
		std::shared_lock<std::shared_mutex> lock(mutex);
		auto it = registry.find(ids[i]);
		benchmark::DoNotOptimize(it == registry.end() ? nullptr : it->second);
		i = (i + 1) % OBJECT_COUNT;
	}
	for (Object *object : objects) {
		memdelete(object);
	}
}
BENCHMARK(BM_StdUnorderedMapSharedMutex_GetInstance);

static void BM_Ref_Copy(benchmark::State &state) {
	Ref<RefCounted> ref;
	ref.instantiate();
	for (auto _ : state) {
		Ref<RefCounted> copy = ref;
		benchmark::DoNotOptimize(copy.ptr());
	}
}
BENCHMARK(BM_Ref_Copy);

struct Shared {
	int payload = 0;
};

static void BM_SharedPtr_Copy(benchmark::State &state) {
	std::shared_ptr<Shared> ptr = std::make_shared<Shared>();
	for (auto _ : state) {
		std::shared_ptr<Shared> copy = ptr;
		benchmark::DoNotOptimize(copy.get());
	}
}
BENCHMARK(BM_SharedPtr_Copy);

} // namespace
