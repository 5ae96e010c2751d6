#pragma once

// Runs one batch of independent items at a time on a fixed set of worker threads.
//
// States: not started (threads null) -> idle (threads set, current_work null) -> working
// (current_work set) -> idle ... -> not started after finish. Every item index of a batch is
// handed out exactly once, from one shared atomic counter, to whichever worker asks first; the
// owner's thread does not run items, it waits in end_work. The work pointer reaches a worker
// before its start post, and the owner reads results only after each worker's completed post, so
// the semaphores order everything else. Misuse of the call order is reported and changes nothing.

#include "core/error_reporting/error_macros.h"
#include "core/os/memory.h"
#include "core/os/semaphore.h"
#include "core/os/thread.h"

#include <atomic>

class ThreadWorkPool {
	// 64 bits, so that the one extra fetch each worker makes past the last item can never wrap
	// around to item 0, whatever the item count.
	std::atomic<uint64_t> index;

	// One batch: runs items until none is left. Created by begin_work, deleted by end_work.
	struct BaseWork {
		std::atomic<uint64_t> *index = nullptr;
		uint32_t max_elements = 0;
		virtual void work() = 0;
		virtual ~BaseWork() {}
	};

	template <typename C, typename M, typename U>
	struct Work : public BaseWork {
		C *instance;
		M method;
		U userdata;
		Work(std::atomic<uint64_t> *p_index, uint32_t p_elements, C *p_instance, M p_method, const U &p_userdata)
			: instance(p_instance), method(p_method), userdata(p_userdata) {
			index = p_index;
			max_elements = p_elements;
		}
		virtual void work() override {
			while (true) {
				uint64_t work_index = index->fetch_add(1, std::memory_order_relaxed);
				if (work_index >= max_elements) {
					break;
				}
				(instance->*method)(uint32_t(work_index), userdata);
			}
		}
	};

	// One per worker thread. start is posted once per batch and once more to make the worker
	// leave; completed is posted by the worker when its share of a batch is done. exit is always
	// set before the post that wakes the worker for it.
	struct Worker {
		Thread thread;
		Semaphore start;
		Semaphore completed;
		std::atomic<bool> exit;
		BaseWork *work = nullptr;
		Worker()
			: exit(false) {}
	};

	Worker *threads = nullptr;
	uint32_t thread_count = 0;
	uint32_t threads_working = 0;
	BaseWork *current_work = nullptr;

	// The body of each worker thread.
	static void worker_loop(void *p_worker);

public:
	// Calling order for an owner: init once; any number of begin_work / end_work pairs, each
	// end_work after its begin_work and before the next begin_work; finish once (the destructor
	// calls it). The items of one batch run concurrently on up to min(workers, items) threads, so
	// the item method must tolerate that; each call gets a distinct index. Results written by the
	// items may be read once end_work has returned.

	// Hands out items 0 to p_elements - 1: each runs as (p_instance->*p_method)(index, p_userdata).
	template <typename C, typename M, typename U>
	void begin_work(uint32_t p_elements, C *p_instance, M p_method, U p_userdata) {
		ERR_FAIL_COND(!threads);
		ERR_FAIL_COND(current_work != nullptr);

		// Relaxed: the start posts below publish it to the workers.
		index.store(0, std::memory_order_relaxed);

		typedef Work<C, M, U> W;
		W *w = memnew(W(&index, p_elements, p_instance, p_method, p_userdata));
		if (!w) {
			return;
		}

		// No more workers than items are woken.
		threads_working = MIN(p_elements, thread_count);
		current_work = w;
		for (uint32_t i = 0; i < threads_working; i++) {
			threads[i].work = w;
			threads[i].start.post();
		}
	}

	// Starts OS::get_thread_pool_size() workers (none when that is 0), at normal priority. A
	// worker sleeps on its start semaphore between batches and costs nothing while idle. Refused
	// (reported) while started.
	void init();

	// Ends a batch still running, then stops and frees the workers; nothing on a pool that was
	// never started. The pool may be started again.
	void finish();

	// A new pool is not started: init comes before the first batch.
	ThreadWorkPool()
		: index(0) {}
	~ThreadWorkPool() { finish(); }

	// Waits until every item of the batch has finished, then discards the batch. Refused
	// (reported) while no batch runs.
	void end_work() {
		ERR_FAIL_COND(current_work == nullptr);
		for (uint32_t i = 0; i < threads_working; i++) {
			threads[i].completed.wait();
			threads[i].work = nullptr;
		}
		threads_working = 0;
		memdelete(current_work);
		current_work = nullptr;
	}

	// Workers started by init; 0 before it and after finish.
	uint32_t get_thread_count() const { return thread_count; }
};
