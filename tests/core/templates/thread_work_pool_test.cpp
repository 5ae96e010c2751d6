#include "core/templates/thread_work_pool.h"

#include "core/os/os.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// An OS whose pool size the test chooses.
class PoolOS : public OS {
public:
	int pool_size = 2;
	int get_thread_pool_size() const override { return pool_size; }
};

struct Counter {
	std::unique_ptr<std::atomic<int>[]> runs;
	std::atomic<int> total{ 0 };
	explicit Counter(int p_n)
		: runs(new std::atomic<int>[p_n]) {
		for (int i = 0; i < p_n; i++) {
			runs[i] = 0;
		}
	}
	void item(uint32_t p_index, int p_delay_us) {
		if (p_delay_us) {
			std::this_thread::sleep_for(std::chrono::microseconds(p_delay_us));
		}
		runs[p_index].fetch_add(1);
		total.fetch_add(1);
	}
};

class ThreadWorkPoolTest : public testing::Test {
protected:
	PoolOS os;
};

} // namespace

TEST_F(ThreadWorkPoolTest, Hello) {
	ThreadWorkPool pool;
	pool.init();
	Counter c(1000);
	pool.begin_work(1000, &c, &Counter::item, 0);
	pool.end_work();
	for (int i = 0; i < 1000; i++) {
		ASSERT_EQ(c.runs[i].load(), 1) << i;
	}
	pool.finish();
}

// Every item runs exactly once whatever the balance of workers and items, and end_work returns
// only after the last item has finished.
TEST_F(ThreadWorkPoolTest, EachItemOnceForAnyWorkerCount) {
	struct Case {
		int workers;
		uint32_t items;
		int delay_us;
	};
	const Case cases[] = { { 2, 1000, 0 }, { 2, 40, 500 }, { 8, 3, 1000 }, { 1, 5, 0 }, { 4, 0, 0 }, { 3, 1, 0 } };
	for (const Case &k : cases) {
		os.pool_size = k.workers;
		ThreadWorkPool pool;
		pool.init();
		Counter c(int(k.items) + 1);
		pool.begin_work(k.items, &c, &Counter::item, k.delay_us);
		pool.end_work();
		EXPECT_EQ(c.total.load(), int(k.items)) << k.workers << " workers";
		for (uint32_t i = 0; i < k.items; i++) {
			EXPECT_EQ(c.runs[i].load(), 1) << i;
		}
		// Batches repeat on the same workers.
		pool.begin_work(k.items, &c, &Counter::item, 0);
		pool.end_work();
		EXPECT_EQ(c.total.load(), 2 * int(k.items));
	}
}

TEST_F(ThreadWorkPoolTest, RestartAfterFinish) {
	ThreadWorkPool pool;
	pool.finish(); // never started: nothing
	pool.init();
	pool.finish();
	pool.init();
	Counter c(10);
	pool.begin_work(10, &c, &Counter::item, 0);
	pool.end_work();
	EXPECT_EQ(c.total.load(), 10);
}

// Finishing (or destroying) a pool in the middle of a batch completes the batch first.
TEST_F(ThreadWorkPoolTest, FinishCompletesRunningBatch) {
	Counter c(50);
	{
		ThreadWorkPool pool;
		pool.init();
		pool.begin_work(50, &c, &Counter::item, 200);
	}
	EXPECT_EQ(c.total.load(), 50);
}

TEST_F(ThreadWorkPoolTest, MisuseIsReported) {
	ReportCapture cap;
	Counter c(10);
	ThreadWorkPool pool;
	pool.begin_work(10, &c, &Counter::item, 0);
	pool.init();
	pool.init();
	pool.begin_work(10, &c, &Counter::item, 1000);
	pool.begin_work(10, &c, &Counter::item, 0);
	pool.end_work();
	pool.end_work();
	EXPECT_EQ(c.total.load(), 10); // the refused second batch ran nothing

	struct Expected {
		const char *function, *file;
		int line;
		const char *error;
	};
	const Expected expected[] = {
		{ "begin_work", "./core/templates/thread_work_pool.h", 84, "Condition \"!threads\" is true." },
		{ "init", "core/templates/thread_work_pool.cpp", 48, "Condition \"threads != nullptr\" is true." },
		{ "begin_work", "./core/templates/thread_work_pool.h", 85, "Condition \"current_work != nullptr\" is true." },
		{ "end_work", "./core/templates/thread_work_pool.h", 122, "Condition \"current_work == nullptr\" is true." },
	};
	ASSERT_EQ(cap.count(), 4u);
	for (int i = 0; i < 4; i++) {
		EXPECT_EQ(cap.reports[i].function, expected[i].function);
		EXPECT_EQ(cap.reports[i].file, expected[i].file);
		EXPECT_EQ(cap.reports[i].line, expected[i].line);
		EXPECT_EQ(cap.reports[i].error, expected[i].error);
	}
}

// An OS that reports no processors gives a pool without workers, which refuses batches.
TEST_F(ThreadWorkPoolTest, NoWorkers) {
	ReportCapture cap;
	os.pool_size = 0;
	ThreadWorkPool pool;
	pool.init();
	Counter c(1);
	pool.begin_work(1, &c, &Counter::item, 0);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.last_error(), "Condition \"!threads\" is true.");
	EXPECT_EQ(c.total.load(), 0);
}
