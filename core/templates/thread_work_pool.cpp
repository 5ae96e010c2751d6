#include "core/templates/thread_work_pool.h"

#include "core/os/os.h"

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

void ThreadWorkPool::finish() {
	if (!threads) {
		return;
	}
	// Stopping workers in the middle of a batch would leave its items half run and the work leaked.
	if (current_work) {
		end_work();
	}
	for (uint32_t i = 0; i < thread_count; i++) {
		threads[i].exit.exchange(true);
		threads[i].start.post();
	}
	for (uint32_t i = 0; i < thread_count; i++) {
		if (threads[i].thread.is_started()) {
			threads[i].thread.wait_to_finish();
		}
	}
	memdelete_arr(threads);
	threads = nullptr;
	thread_count = 0;
}
