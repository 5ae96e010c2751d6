#include "core/os/mutex.h"
#include "core/os/semaphore.h"
#include "core/os/thread.h"
#include "core/string/ustring.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

TEST(Thread, Hello) {
	std::atomic<int> runs(0);
	Thread t;
	EXPECT_FALSE(t.is_started());
	t.start([](void *p_runs) { static_cast<std::atomic<int> *>(p_runs)->fetch_add(1); }, &runs);
	EXPECT_TRUE(t.is_started());
	t.wait_to_finish();
	EXPECT_FALSE(t.is_started());
	EXPECT_EQ(runs.load(), 1);
}

TEST(Thread, Identities) {
	struct Seen {
		Thread::ID caller = 0;
	} seen;
	Thread t; // constructing a Thread sets this thread's caller ID
	EXPECT_EQ(Thread::get_caller_id(), Thread::get_main_id());
	t.start([](void *p_seen) { static_cast<Seen *>(p_seen)->caller = Thread::get_caller_id(); }, &seen);
	Thread::ID id = t.get_id();
	t.wait_to_finish();
	EXPECT_EQ(seen.caller, id);
	EXPECT_NE(id, Thread::get_main_id());
	EXPECT_NE(t.get_id(), id); // back to the empty ID

	// A thread that neither constructed a Thread nor was started by one has no caller ID.
	Thread::ID plain = 1;
	std::thread([&plain] { plain = Thread::get_caller_id(); }).join();
	EXPECT_EQ(plain, 0u);
}

namespace {

struct Gate {
	Semaphore go;
	Semaphore done;
	Thread *self = nullptr;
	std::atomic<int> finished{ 0 };
};

void wait_on_gate(void *p_gate) {
	Gate *g = static_cast<Gate *>(p_gate);
	g->go.wait();
	if (g->self) {
		g->self->wait_to_finish(); // refused: it would wait for itself
	}
	g->finished.fetch_add(1);
	g->done.post();
}

} // namespace

TEST(Thread, WaitingForItselfIsRefused) {
	ReportCapture cap;
	Gate g;
	Thread t;
	g.self = &t;
	t.start(wait_on_gate, &g);
	g.go.post(); // only now is the object's ID set, so the check sees it
	g.done.wait();
	EXPECT_TRUE(t.is_started());
	t.wait_to_finish();
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].function, "wait_to_finish");
	EXPECT_EQ(cap.reports[0].file, "core/os/thread.cpp");
	EXPECT_EQ(cap.reports[0].error, "Condition \"id == get_caller_id()\" is true.");
	EXPECT_EQ(cap.reports[0].message, "A Thread can't wait for itself to finish.");
}

TEST(Thread, RestartAndDestroyWithoutWaitWarnAndDetach) {
	ReportCapture cap;
	Gate first, second, third;
	{
		Thread t;
		t.start(wait_on_gate, &first);
		t.start(wait_on_gate, &second); // the first thread is detached and keeps running
		second.go.post();
		t.wait_to_finish(); // waits for the second only
		EXPECT_EQ(second.finished.load(), 1);
		EXPECT_EQ(first.finished.load(), 0);
		t.start(wait_on_gate, &third);
	} // destroyed while started: detached
	first.go.post();
	third.go.post();
	first.done.wait();
	third.done.wait();

	ASSERT_EQ(cap.count(), 2u);
	EXPECT_EQ(cap.reports[0].function, "start");
	EXPECT_EQ(cap.reports[0].type, ERR_REPORT_WARNING);
	EXPECT_EQ(cap.reports[0].error, "A Thread object has been re-started without wait_to_finish() having been called on it. Please do so to ensure correct cleanup of the thread.");
	EXPECT_EQ(cap.reports[1].function, "~Thread");
	EXPECT_EQ(cap.reports[1].type, ERR_REPORT_WARNING);
	EXPECT_EQ(cap.reports[1].error, "A Thread object has been destroyed without wait_to_finish() having been called on it. Please do so to ensure correct cleanup of the thread.");
}

namespace {

std::vector<std::string> *hook_log = nullptr;
Mutex hook_mutex;

void log_hook(const std::string &p_what) {
	MutexLock<Mutex> lock(hook_mutex);
	hook_log->push_back(p_what);
}

void run_with_hooks() {
	std::vector<std::string> log;
	hook_log = &log;
	Thread::_set_platform_funcs(
			nullptr,
			[](Thread::Priority p_priority) { log_hook("priority " + std::to_string(int(p_priority))); },
			[] { log_hook("init"); },
			[] { log_hook("term"); });
	Thread t;
	Thread::Settings settings;
	settings.priority = Thread::PRIORITY_HIGH;
	t.start([](void *) { log_hook("callback"); }, nullptr, settings);
	t.wait_to_finish();
	for (const std::string &l : log) {
		fprintf(stderr, "[%s]", l.c_str());
	}
	exit(0);
}

} // namespace

// The platform hooks run on the new thread, around the callback. Hooks are installed before any
// thread exists, so this runs in a fresh process.
TEST(ThreadDeathTest, PlatformHooksWrapTheCallback) {
	EXPECT_EXIT(run_with_hooks(), testing::ExitedWithCode(0), "^\\[priority 2\\]\\[init\\]\\[callback\\]\\[term\\]$");
}

// Naming goes to the platform's hook; without one it is unavailable.
TEST(ThreadDeathTest, SetNameUsesThePlatformHook) {
	EXPECT_EQ(Thread::set_name("worker"), ERR_UNAVAILABLE);
	EXPECT_EXIT(
			{
				Thread::_set_platform_funcs([](const String &p_name) { return p_name == "worker" ? OK : FAILED; }, nullptr);
				exit(Thread::set_name("worker") == OK && Thread::set_name("other") == FAILED ? 0 : 1);
			},
			testing::ExitedWithCode(0), "");
}

TEST(Mutex, RecursiveAndBinaryForms) {
	Mutex recursive;
	recursive.lock();
	EXPECT_TRUE(recursive.try_lock()); // the holder may take it again
	recursive.unlock();
	recursive.unlock();

	BinaryMutex binary;
	MutexLock<BinaryMutex> held(binary);
	bool other_got_it = true;
	std::thread([&] { other_got_it = binary.try_lock(); }).join();
	EXPECT_FALSE(other_got_it);
}

TEST(Semaphore, CountsPostsAndBlocksAtZero) {
	Semaphore s;
	s.post();
	s.post();
	s.wait();
	s.wait(); // two posts, two waits: neither blocks

	std::atomic<bool> passed(false);
	std::thread waiter([&] {
		s.wait();
		passed = true;
	});
	std::this_thread::sleep_for(std::chrono::milliseconds(20));
	EXPECT_FALSE(passed.load());
	s.post();
	waiter.join();
	EXPECT_TRUE(passed.load());
}
