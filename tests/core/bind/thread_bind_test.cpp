#include "core/core_bind.h"

#include "core/object/class_db.h"
#include "tests/core/bind/bind_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using core_bind::Mutex;
using core_bind::Semaphore;
using core_bind::Thread;

// A script-like object whose methods the threads run.
class Worker : public Object {
	QZCLASS(Worker, Object);

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("answer"), &Worker::answer);
		ClassDB::bind_method(D_METHOD("gate"), &Worker::gate);
		ClassDB::bind_method(D_METHOD("needs_one", "value"), &Worker::needs_one);
	}

public:
	Ref<Semaphore> release;

	int answer() { return 42; }
	int gate() {
		release->wait();
		return 7;
	}
	int needs_one(int p_value) { return p_value; }
};

class ThreadBindTest : public testing::Test {
protected:
	ReportCapture reports;
	Worker *worker = nullptr;
	Ref<Thread> thread;

	void SetUp() override {
		worker = memnew(Worker);
		worker->release.instantiate();
		thread.instantiate();
	}
	void TearDown() override { memdelete(worker); }
};

TEST_F(ThreadBindTest, HelloStartAndWait) {
	EXPECT_FALSE(thread->is_started());
	ASSERT_EQ(int(thread->call("start", Callable(worker, "answer"))), int(OK));
	EXPECT_TRUE(thread->is_started());
	EXPECT_EQ(thread->call("wait_to_finish"), Variant(42));
	EXPECT_FALSE(thread->is_started());
	EXPECT_TRUE(reports.reports.empty());
}

TEST_F(ThreadBindTest, LifecycleStates) {
	ASSERT_EQ(thread->start(Callable(worker, "gate")), OK);
	EXPECT_TRUE(thread->is_alive());
	EXPECT_NE(thread->get_id(), itos(0));

	EXPECT_EQ(thread->start(Callable(worker, "answer")), ERR_ALREADY_IN_USE);
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.last_error(), "Condition \"is_started()\" is true. Returning: ERR_ALREADY_IN_USE");
	EXPECT_EQ(reports.reports[0].message, "Thread already started.");

	worker->release->post();
	while (thread->is_alive()) {
		std::this_thread::yield();
	}
	// The callable returned, but the thread waits to be joined.
	EXPECT_TRUE(thread->is_started());
	EXPECT_EQ(thread->wait_to_finish(), Variant(7));

	// Restartable; a new start clears the last result.
	ASSERT_EQ(thread->start(Callable(worker, "answer")), OK);
	EXPECT_EQ(thread->wait_to_finish(), Variant(42));
}

TEST_F(ThreadBindTest, StartRefusals) {
	struct Case {
		Callable callable;
		int priority;
		const char *error;
	} cases[] = {
		{ Callable(), 1, "Condition \"!p_callable.is_valid()\" is true. Returning: ERR_INVALID_PARAMETER" },
		{ Callable(worker, "no_such_method"), 1, "Condition \"!p_callable.is_valid()\" is true. Returning: ERR_INVALID_PARAMETER" },
		{ Callable(worker, "answer"), 3, "Index p_priority = 3 is out of bounds (PRIORITY_MAX = 3)." },
		{ Callable(worker, "answer"), -1, "Index p_priority = -1 is out of bounds (PRIORITY_MAX = 3)." },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.error);
		reports.clear();
		EXPECT_EQ(thread->start(c.callable, Thread::Priority(c.priority)), ERR_INVALID_PARAMETER);
		ASSERT_EQ(reports.count(), 1u);
		EXPECT_EQ(reports.last_error(), c.error);
		EXPECT_FALSE(thread->is_started());
	}

	reports.clear();
	EXPECT_EQ(thread->wait_to_finish(), Variant());
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.last_error(), "Condition \"!is_started()\" is true. Returning: Variant()");
	EXPECT_EQ(reports.reports[0].message, "Thread must have been started to wait for its completion.");
	EXPECT_EQ(reports.reports[0].function, "wait_to_finish");
}

TEST_F(ThreadBindTest, CallErrorsAreReportedFromTheThread) {
	ASSERT_EQ(thread->start(Callable(worker, "needs_one")), OK);
	const String id = thread->get_id();
	EXPECT_EQ(thread->wait_to_finish(), Variant());
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.reports[0].function, "_start_func");
	EXPECT_EQ(reports.reports[0].error, "Method/function failed.");
	EXPECT_EQ(reports.reports[0].message, to_std("Could not call function 'needs_one' to start thread " + id + ": " + Variant::get_callable_error_text(Callable(worker, "needs_one"), nullptr, 0, [] {
		Callable::CallError ce;
		ce.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS;
		ce.argument = 1;
		return ce;
	}()) + "."));
}

TEST_F(ThreadBindTest, DroppedWhileRunningIsDestroyedByTheWorker) {
	ASSERT_EQ(thread->start(Callable(worker, "gate")), OK);
	const uint32_t live = ObjectDB::get_object_count();
	thread.unref(); // The running thread holds the last reference now.
	worker->release->post();
	// The worker destroys the object when the callable returns, warning that nobody waited;
	// the object leaves the database last.
	while (ObjectDB::get_object_count() == live) {
		std::this_thread::yield();
	}
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.reports[0].type, ERR_REPORT_WARNING);
	EXPECT_EQ(reports.reports[0].error, "A Thread object has been destroyed without wait_to_finish() having been called on it. Please do so to ensure correct cleanup of the thread.");
}

TEST(MutexBind, RecursiveAndBusyForOthers) {
	Ref<Mutex> mutex;
	mutex.instantiate();
	EXPECT_EQ(int(mutex->call("try_lock")), int(OK));
	mutex->lock(); // The owner may lock again.
	Error other = OK;
	std::thread([&] { other = mutex->try_lock(); }).join();
	EXPECT_EQ(other, ERR_BUSY);
	mutex->unlock();
	mutex->unlock();
	std::thread([&] {
		other = mutex->try_lock();
		mutex->unlock();
	}).join();
	EXPECT_EQ(other, OK);
}

TEST(MutexBind, UnlockByAnotherThreadIsReported) {
	ReportCapture reports;
	Ref<Mutex> mutex;
	mutex.instantiate();
	const char *message = "The mutex can only be unlocked by the thread that locked it.";
	// Never locked, and locked by this thread but unlocked by another.
	mutex->unlock();
	mutex->lock();
	std::thread([&] { mutex->call("unlock"); }).join();
	ASSERT_EQ(reports.count(), 2u);
	for (const auto &r : reports.reports) {
		EXPECT_EQ(r.error, "Condition \"owner.load() != std::this_thread::get_id()\" is true.");
		EXPECT_EQ(r.message, message);
	}
	// The holder's lock is untouched: still busy for others, free after its own unlock.
	Error other = OK;
	std::thread([&] { other = mutex->try_lock(); }).join();
	EXPECT_EQ(other, ERR_BUSY);
	mutex->unlock();
	std::thread([&] {
		other = mutex->try_lock();
		mutex->unlock();
	}).join();
	EXPECT_EQ(other, OK);
	EXPECT_EQ(reports.count(), 2u);
}

TEST(SemaphoreBind, CountsPosts) {
	Ref<Semaphore> semaphore;
	semaphore.instantiate();
	EXPECT_EQ(int(semaphore->call("try_wait")), int(ERR_BUSY));
	semaphore->call("post");
	EXPECT_EQ(semaphore->try_wait(), OK);
	EXPECT_EQ(semaphore->try_wait(), ERR_BUSY);

	std::thread poster([&] { semaphore->post(); });
	semaphore->wait();
	poster.join();
	EXPECT_EQ(semaphore->try_wait(), ERR_BUSY);
}

} // namespace
