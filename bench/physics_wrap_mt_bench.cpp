#include "servers/physics_server_3d_wrap_mt.h"

#include <benchmark/benchmark.h>
#include <concurrentqueue/concurrentqueue.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

// What the 3D thread wrapper costs: a routed call the caller owns (empty queue) against a direct
// virtual call; a queued setter with its share of a flush against moodycamel's ConcurrentQueue
// carrying the same record; a waited getter answered by the server thread against a
// std::promise/std::future round trip to a worker thread.
//
// The name table is set up by string_name_bench.cpp's lifetime object.

// A server whose operations do next to nothing, out of line so that each call is a real call.
class IdleServer3D : public PhysicsServer3D {
public:
	mutable int64_t touched = 0;

#define IDLE_OVERRIDE(kind, R, name, qual, reg, pos, script, defs, args) PHYS_CAT(IDLE_OVERRIDE_, kind)(R, name, qual, args)
#define IDLE_OVERRIDE_BASE(R, name, qual, args)
#define IDLE_OVERRIDE_ANY(R, name, qual, args)                             \
	__attribute__((noinline)) R name(PHYS_PARAMS(args)) qual override {    \
		touched++;                                                         \
		return idle_answer<std::decay_t<R>>();                             \
	}
#define IDLE_OVERRIDE_DIRECT IDLE_OVERRIDE_ANY
#define IDLE_OVERRIDE_QUEUE IDLE_OVERRIDE_ANY
#define IDLE_OVERRIDE_RESULT IDLE_OVERRIDE_ANY
#define IDLE_OVERRIDE_SYNC IDLE_OVERRIDE_ANY
#define IDLE_OVERRIDE_MAIN IDLE_OVERRIDE_ANY
#define IDLE_OVERRIDE_LIFE IDLE_OVERRIDE_ANY

	template <typename R>
	static R idle_answer() {
		if constexpr (!std::is_void<R>::value) {
			return R();
		}
	}

	PHYSICS_SERVER_3D_OPERATIONS(IDLE_OVERRIDE)
};

namespace {

template <typename T>
T *opaque(T *p_pointer) {
	asm volatile(""
				 : "+r"(p_pointer)
				 :
				 : "memory");
	return p_pointer;
}

const RID body = RID::from_uint64(7);

void BM_PhysicsDirectVirtualCall(benchmark::State &state) {
	IdleServer3D *server = memnew(IdleServer3D);
	PhysicsServer3D *target = server;
	for (auto _ : state) {
		opaque(target)->body_set_mode(body, PhysicsServer3D::BODY_MODE_KINEMATIC);
	}
	memdelete(server);
}
BENCHMARK(BM_PhysicsDirectVirtualCall);

void BM_PhysicsRoutedCallEmptyQueue(benchmark::State &state) {
	PhysicsServer3DWrapMT *wrapper = memnew(PhysicsServer3DWrapMT(memnew(IdleServer3D), false));
	PhysicsServer3D *target = wrapper;
	for (auto _ : state) {
		opaque(target)->body_set_mode(body, PhysicsServer3D::BODY_MODE_KINEMATIC);
	}
	memdelete(wrapper);
}
BENCHMARK(BM_PhysicsRoutedCallEmptyQueue);

constexpr int FLUSH_EVERY = 64;

// The wrapper is built on another thread, so that the benchmark's calls are queued for it.
PhysicsServer3DWrapMT *wrapper_owned_elsewhere(bool p_separate) {
	PhysicsServer3DWrapMT *wrapper = nullptr;
	std::thread builder([&] {
		Thread identity;
		wrapper = memnew(PhysicsServer3DWrapMT(memnew(IdleServer3D), p_separate));
	});
	builder.join();
	return wrapper;
}

void BM_PhysicsQueuedSetterAndFlush(benchmark::State &state) {
	Thread identity;
	PhysicsServer3DWrapMT *wrapper = wrapper_owned_elsewhere(false);
	int pushed = 0;
	for (auto _ : state) {
		wrapper->body_set_mode(body, PhysicsServer3D::BODY_MODE_KINEMATIC);
		if (++pushed == FLUSH_EVERY) {
			pushed = 0;
			wrapper->step(0.0f); // Flushes on the calling thread in same-thread mode.
		}
	}
	wrapper->step(0.0f);
	memdelete(wrapper);
}
BENCHMARK(BM_PhysicsQueuedSetterAndFlush);

struct SetterRecord {
	PhysicsServer3D *server;
	void (PhysicsServer3D::*method)(RID, PhysicsServer3D::BodyMode);
	RID body;
	PhysicsServer3D::BodyMode mode;
};

void BM_PhysicsQueuedSetterPeerConcurrentQueue(benchmark::State &state) {
	IdleServer3D *server = memnew(IdleServer3D);
	moodycamel::ConcurrentQueue<SetterRecord> queue;
	SetterRecord batch[FLUSH_EVERY];
	int pushed = 0;
	for (auto _ : state) {
		queue.enqueue({ server, &PhysicsServer3D::body_set_mode, body, PhysicsServer3D::BODY_MODE_KINEMATIC });
		if (++pushed == FLUSH_EVERY) {
			pushed = 0;
			size_t count = queue.try_dequeue_bulk(batch, FLUSH_EVERY);
			for (size_t i = 0; i < count; i++) {
				(batch[i].server->*batch[i].method)(batch[i].body, batch[i].mode);
			}
		}
	}
	memdelete(server);
}
BENCHMARK(BM_PhysicsQueuedSetterPeerConcurrentQueue);

void BM_PhysicsWaitedGetterSeparateMode(benchmark::State &state) {
	PhysicsServer3DWrapMT *wrapper = memnew(PhysicsServer3DWrapMT(memnew(IdleServer3D), true));
	wrapper->init();
	for (auto _ : state) {
		benchmark::DoNotOptimize(wrapper->body_get_mode(body));
	}
	wrapper->finish();
	memdelete(wrapper);
}
BENCHMARK(BM_PhysicsWaitedGetterSeparateMode)->UseRealTime();

// A worker thread running posted tasks, each answering through a std::promise.
class PromiseWorker {
	std::mutex mutex;
	std::condition_variable wake;
	std::deque<std::function<void()>> tasks;
	bool exit = false;
	std::thread thread;

public:
	void post(std::function<void()> p_task) {
		{
			std::lock_guard<std::mutex> lock(mutex);
			tasks.push_back(std::move(p_task));
		}
		wake.notify_one();
	}
	PromiseWorker()
		: thread([this] {
			  std::unique_lock<std::mutex> lock(mutex);
			  while (true) {
				  wake.wait(lock, [this] { return exit || !tasks.empty(); });
				  if (tasks.empty()) {
					  return;
				  }
				  std::function<void()> task = std::move(tasks.front());
				  tasks.pop_front();
				  lock.unlock();
				  task();
				  lock.lock();
			  }
		  }) {}
	~PromiseWorker() {
		{
			std::lock_guard<std::mutex> lock(mutex);
			exit = true;
		}
		wake.notify_one();
		thread.join();
	}
};

void BM_PhysicsWaitedGetterPeerPromise(benchmark::State &state) {
	IdleServer3D *server = memnew(IdleServer3D);
	PromiseWorker worker;
	for (auto _ : state) {
		std::promise<PhysicsServer3D::BodyMode> promise;
		std::future<PhysicsServer3D::BodyMode> answer = promise.get_future();
		worker.post([&] { promise.set_value(server->body_get_mode(body)); });
		benchmark::DoNotOptimize(answer.get());
	}
	memdelete(server);
}
BENCHMARK(BM_PhysicsWaitedGetterPeerPromise)->UseRealTime();

} // namespace
