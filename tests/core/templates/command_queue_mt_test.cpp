#include "core/templates/command_queue_mt.h"

#include "core/os/os.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// The server side: methods the queue calls on the consumer's thread.
struct Server {
	std::vector<std::string> log;
	std::atomic<bool> stop{ false };
	int calls = 0;

	void note(const std::string &p_text) { log.push_back(p_text); }
	void note2(int p_thread, int p_seq) { log.push_back(std::to_string(p_thread) + ":" + std::to_string(p_seq)); }
	int square(int p_v) {
		calls++;
		return p_v * p_v;
	}
	std::string join(const std::string &p_a, std::string p_b, int p_n) const { return p_a + p_b + std::to_string(p_n); }
	void halt() { stop = true; }
	void touch() { calls++; }
};

class CommandQueueMTTest : public testing::Test {
protected:
	OS os; // the slot wait sleeps through the OS layer
};

// Runs the queue's consumer loop on its own thread until Server::halt has run.
struct Consumer {
	std::thread thread;
	Consumer(CommandQueueMT &p_queue, Server &p_server)
		: thread([&p_queue, &p_server] {
			  while (!p_server.stop) {
				  p_queue.wait_and_flush();
			  }
		  }) {}
	void stop(CommandQueueMT &p_queue, Server &p_server) {
		p_queue.push(&p_server, &Server::halt);
		thread.join();
	}
};

} // namespace

TEST_F(CommandQueueMTTest, Hello) {
	CommandQueueMT queue;
	Server s;
	queue.push(&s, &Server::note, "hello");
	queue.push(&s, &Server::note2, 1, 2);
	EXPECT_TRUE(s.log.empty()); // nothing runs before the flush
	queue.flush_all();
	EXPECT_EQ(s.log, (std::vector<std::string>{ "hello", "1:2" }));
	queue.flush_all(); // an empty queue: nothing
	EXPECT_EQ(s.log.size(), 2u);

	CommandQueueMT synced(true);
	Consumer consumer(synced, s);
	int r = 0;
	synced.push_and_ret(&s, &Server::square, 7, &r);
	EXPECT_EQ(r, 49);
	std::string joined;
	synced.push_and_ret(&s, &Server::join, "a", std::string("b"), 3, &joined);
	EXPECT_EQ(joined, "ab3");
	synced.push_and_sync(&s, &Server::note, "synced");
	EXPECT_EQ(s.log.back(), "synced");
	consumer.stop(synced, s);
}

// Arguments are copied into the command at push time.
TEST_F(CommandQueueMTTest, ArgumentsAreStoredCopies) {
	CommandQueueMT queue;
	Server s;
	std::string text = "before";
	queue.push(&s, &Server::note, text);
	text = "after";
	queue.flush_all();
	EXPECT_EQ(s.log, (std::vector<std::string>{ "before" }));

	// Commands never flushed are destroyed with the queue, releasing what they hold.
	CommandQueueMT unflushed;
	unflushed.push(&s, &Server::note, std::string(100, 'x'));
}

TEST_F(CommandQueueMTTest, TwoPushersKeepTheirOwnOrder) {
	CommandQueueMT queue;
	Server s;
	auto pusher = [&](int p_thread) {
		for (int i = 0; i < 500; i++) {
			queue.push(&s, &Server::note2, p_thread, i);
			if (i % 50 == 0) {
				std::this_thread::yield();
			}
		}
	};
	std::thread a(pusher, 0), b(pusher, 1);
	std::thread flusher([&] {
		for (int i = 0; i < 200; i++) {
			queue.flush_all();
		}
	});
	a.join();
	b.join();
	flusher.join();
	queue.flush_all();

	ASSERT_EQ(s.log.size(), 1000u);
	int next[2] = { 0, 0 };
	for (const std::string &e : s.log) {
		int t = e[0] - '0';
		EXPECT_EQ(e, std::to_string(t) + ":" + std::to_string(next[t]));
		next[t]++;
	}
}

// Twelve callers wait for results at once, more than the 8 slots: the extra ones poll for a free
// slot and every result reaches its own caller.
TEST_F(CommandQueueMTTest, EveryResultReachesItsCaller) {
	CommandQueueMT queue(true);
	Server s;
	Consumer consumer(queue, s);
	std::atomic<int> wrong(0);
	std::vector<std::thread> callers;
	for (int t = 0; t < 12; t++) {
		callers.emplace_back([&, t] {
			for (int i = 0; i < 200; i++) {
				int v = t * 1000 + i;
				int r = -1;
				queue.push_and_ret(&s, &Server::square, v, &r);
				if (r != v * v) {
					wrong++;
				}
				if (i % 20 == 0) {
					queue.push_and_sync(&s, &Server::touch);
				}
			}
		});
	}
	for (std::thread &c : callers) {
		c.join();
	}
	consumer.stop(queue, s);
	EXPECT_EQ(wrong.load(), 0);
	EXPECT_EQ(s.calls, 12 * 200 + 12 * 10);
}

namespace {

// A server whose commands call back into their own queue while it is being flushed.
struct Reentrant {
	CommandQueueMT *queue = nullptr;
	std::vector<std::string> log;
	void note(const std::string &p_text) { log.push_back(p_text); }
	int twice(int p_v) { return 2 * p_v; }
	void reenter() {
		queue->push(this, &Reentrant::note, "queued from inside");
		queue->push_and_sync(this, &Reentrant::note, "synced from inside");
		int r = 0;
		queue->push_and_ret(this, &Reentrant::twice, 21, &r);
		log.push_back("ret " + std::to_string(r));
		queue->flush_all(); // a nested flush of the same queue does nothing
		log.push_back("end of command");
	}
};

} // namespace

TEST_F(CommandQueueMTTest, CommandsMayPushIntoTheirOwnQueue) {
	CommandQueueMT queue;
	Reentrant r;
	r.queue = &queue;
	queue.push(&r, &Reentrant::reenter);
	queue.push(&r, &Reentrant::note, "after");
	queue.flush_all();
	EXPECT_EQ(r.log, (std::vector<std::string>{ "synced from inside", "ret 42", "end of command", "after" }));
	queue.flush_all();
	EXPECT_EQ(r.log.back(), "queued from inside");
}

TEST_F(CommandQueueMTTest, WaitAndFlushNeedsTheWakeUpSemaphore) {
	ReportCapture cap;
	CommandQueueMT queue;
	Server s;
	queue.push(&s, &Server::touch);
	queue.wait_and_flush();
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].function, "wait_and_flush");
	EXPECT_EQ(cap.reports[0].file, "core/templates/command_queue_mt.cpp");
	EXPECT_EQ(cap.last_error(), "Condition \"!sync\" is true.");
	EXPECT_EQ(s.calls, 0); // nothing else happened
	queue.flush_all();
	EXPECT_EQ(s.calls, 1);
}
