// Posting deferred calls and flushing them, a batch at a time, beside the usual hand-made queue:
// a std::deque of std::function under a std::mutex, drained by swapping it out. The engine
// records each call's Variant arguments in its one buffer and calls the target by name.

#include "core/object/class_db.h"
#include "core/object/message_queue.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <functional>
#include <mutex>

namespace {

constexpr int BATCH = 64;

class BenchCounter : public Object {
	QZCLASS(BenchCounter, Object);

public:
	int64_t total = 0;
	void add(int64_t p_amount) { total += p_amount; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("add", "amount"), &BenchCounter::add);
	}
};

void BM_MessageQueue_PushFlush(benchmark::State &state) {
	static bool registered = (ClassDB::register_class<BenchCounter>(), true);
	(void)registered;
	MessageQueue *queue = new MessageQueue;
	BenchCounter *counter = memnew(BenchCounter);
	const Callable callable(counter, "add");
	const Variant amount = int64_t(1);
	const Variant *args[] = { &amount };
	for (auto _ : state) {
		for (int i = 0; i < BATCH; i++) {
			queue->push_callablep(callable, args, 1);
		}
		queue->flush();
	}
	benchmark::DoNotOptimize(counter->total);
	state.SetItemsProcessed(state.iterations() * BATCH);
	memdelete(counter);
	delete queue;
}
BENCHMARK(BM_MessageQueue_PushFlush);

struct PlainCounter {
	int64_t total = 0;
	void add(int64_t p_amount) { total += p_amount; }
};

void BM_StdDequeFunction_PushFlush(benchmark::State &state) {
	std::mutex mutex;
	std::deque<std::function<void()>> queue;
	PlainCounter counter;
	int64_t amount = 1;
	for (auto _ : state) {
		for (int i = 0; i < BATCH; i++) {
			std::lock_guard<std::mutex> lock(mutex);
			queue.emplace_back([&counter, amount] { counter.add(amount); });
		}
		std::deque<std::function<void()>> pending;
		{
			std::lock_guard<std::mutex> lock(mutex);
			pending.swap(queue);
		}
		for (std::function<void()> &call : pending) {
			call();
		}
	}
	benchmark::DoNotOptimize(counter.total);
	state.SetItemsProcessed(state.iterations() * BATCH);
}
BENCHMARK(BM_StdDequeFunction_PushFlush);

} // namespace
