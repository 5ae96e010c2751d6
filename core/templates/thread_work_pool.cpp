#include "core/templates/thread_work_pool.h"

#include "core/os/os.h"

// A worker waits for its start post, then either leaves (exit set) or runs its share of the
// batch and answers with its completed post. The exit flag is read only after a post, which
// orders it.
void ThreadWorkPool::worker_loop(void *p_worker) {
	Worker *w = static_cast<Worker *>(p_worker);
	while (true) {
		w->start.wait();
		if (w->exit.load()) {
			return;
		}
		w->work->work();
		w->completed.post();
	}
}

// Also run by the destructor, so an owner that forgets it still stops its threads.
void ThreadWorkPool::finish() {
	if (!threads) {
		return;
	}
	// Stopping workers in the middle of a batch would leave its items half run and the work leaked.
	if (current_work) {
		end_work();
	}
	// Each worker sees exit set when it wakes: the flag is written before the post.
	for (uint32_t i = 0; i < thread_count; i++) {
		threads[i].exit.exchange(true);
		threads[i].start.post();
	}
	// A worker whose thread could not start has nothing to wait for.
	for (uint32_t i = 0; i < thread_count; i++) {
		if (threads[i].thread.is_started()) {
			threads[i].thread.wait_to_finish();
		}
	}
	// Destroys each record's semaphores and thread object, index 0 upwards.
	memdelete_arr(threads);
	threads = nullptr;
	thread_count = 0;
}

// Worker records start with their semaphores at 0 and no thread running.
void ThreadWorkPool::init() {
	ERR_FAIL_COND(threads != nullptr);
	OS *os = OS::get_singleton();
	ERR_FAIL_NULL(os);

	int count = os->get_thread_pool_size();
	thread_count = count > 0 ? uint32_t(count) : 0;
	if (thread_count == 0) {
		return;
	}
	threads = memnew_arr(Worker, thread_count);
	if (!threads) {
		thread_count = 0;
		return;
	}
	Thread::Settings settings;
	settings.priority = Thread::PRIORITY_NORMAL;
	for (uint32_t i = 0; i < thread_count; i++) {
		threads[i].exit.store(false);
		threads[i].thread.start(&ThreadWorkPool::worker_loop, &threads[i], settings);
		if (!threads[i].thread.is_started()) {
			// A worker that never runs would never answer its start post, and end_work would wait
			// for it forever: give the pool up (the refusal has been reported).
			finish();
			return;
		}
	}
}
