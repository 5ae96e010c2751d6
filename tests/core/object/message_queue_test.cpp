#include "core/object/message_queue.h"

#include "tests/core/object/object_test_env.h"
#include "tests/core/object/probe.h"
#include "tests/core/string/line_capture.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

std::string text(const String &p_string) {
	return p_string.utf8().get_data();
}

// Records notifications other than creation and deletion.
class Listener : public Probe {
	QZCLASS(Listener, Probe);

public:
	std::vector<int> notifications;

protected:
	void _notification(int p_what) {
		if (p_what > NOTIFICATION_PREDELETE) {
			notifications.push_back(p_what);
		}
	}
};

class DeferredCalls : public testing::Test {
protected:
	MessageQueue *queue = nullptr;
	Listener *target = nullptr;

	void SetUp() override {
		queue = new MessageQueue;
		target = memnew(Listener);
	}
	void TearDown() override {
		delete queue;
		memdelete_notnull(target);
	}
};

TEST_F(DeferredCalls, Hello) {
	EXPECT_EQ(MessageQueue::get_singleton(), queue);
	EXPECT_EQ(queue->push_method_call(target->get_instance_id(), "on_hit_with", 5), OK);
	EXPECT_TRUE(target->received.empty());
	queue->flush();
	ASSERT_EQ(target->received.size(), 1u);
	EXPECT_EQ(int64_t(target->received[0][0]), 5);
	EXPECT_EQ(queue->get_used_bytes(), 0u);
}

TEST_F(DeferredCalls, KindsRunInOrder) {
	queue->push_set(target->get_instance_id(), "value", 9);
	queue->push_notification(target->get_instance_id(), 77);
	queue->push_method_call(target->get_instance_id(), "on_hit");
	uint32_t expected = 3 * MessageQueue::HEADER_SIZE + MessageQueue::VALUE_SIZE;
	EXPECT_EQ(queue->get_used_bytes(), expected);
	queue->flush();
	EXPECT_EQ(target->value, 9);
	EXPECT_EQ(target->notifications, std::vector<int>{ 77 });
	EXPECT_EQ(target->received.size(), 1u);
	EXPECT_EQ(queue->get_max_used_bytes(), expected);
}

TEST_F(DeferredCalls, PushesFromManyThreadsRunOnTheFlushingThread) {
	int runs = 0;
	const std::thread::id flushing_thread = std::this_thread::get_id();
	bool all_on_flushing_thread = true;
	target->action = [&] {
		runs++;
		all_on_flushing_thread = all_on_flushing_thread && std::this_thread::get_id() == flushing_thread;
	};
	std::vector<std::thread> threads;
	for (int t = 0; t < 4; t++) {
		threads.emplace_back([this]() {
			for (int i = 0; i < 250; i++) {
				queue->push_method_call(target->get_instance_id(), "act");
			}
		});
	}
	for (std::thread &thread : threads) {
		thread.join();
	}
	queue->flush();
	EXPECT_EQ(runs, 1000);
	EXPECT_TRUE(all_on_flushing_thread);
}

TEST_F(DeferredCalls, RecordsOfFreedObjectsAreSkipped) {
	Probe *gone = memnew(Probe);
	queue->push_method_call(gone->get_instance_id(), "on_hit_with", "payload that must still be freed");
	queue->push_notification(gone->get_instance_id(), 5);
	memdelete(gone);
	ReportCapture capture;
	queue->flush();
	EXPECT_EQ(capture.count(), 0u);
}

TEST_F(DeferredCalls, CallsQueuedDuringAFlushRunInIt) {
	int runs = 0;
	target->action = [&] {
		if (++runs < 3) {
			queue->push_method_call(target->get_instance_id(), "act");
		}
	};
	queue->push_method_call(target->get_instance_id(), "act");
	queue->flush();
	EXPECT_EQ(runs, 3);
	EXPECT_EQ(queue->get_used_bytes(), 0u);
}

TEST_F(DeferredCalls, ARecordFreeingTheTargetOfALaterOneInTheSameFlush) {
	Probe *later = memnew(Probe);
	const ObjectID later_id = later->get_instance_id();
	target->action = [later] { memdelete(later); };
	queue->push_method_call(target->get_instance_id(), "act");
	queue->push_method_call(later_id, "on_hit_with", "payload that must still be freed");
	queue->push_set(later_id, "value", 4);
	queue->push_notification(later_id, 50);
	ReportCapture capture;
	queue->flush();
	EXPECT_EQ(capture.count(), 0u);
	EXPECT_EQ(ObjectDB::get_instance(later_id), nullptr);
}

TEST_F(DeferredCalls, StatisticsDuringAFlushListWhatIsStillPending) {
	std::vector<std::string> seen;
	target->action = [&] {
		LineCapture lines;
		queue->statistics();
		seen = lines.texts();
	};
	queue->push_method_call(target->get_instance_id(), "act");
	queue->push_method_call(target->get_instance_id(), "on_hit");
	queue->push_notification(target->get_instance_id(), 50);
	const std::string used = std::to_string(queue->get_used_bytes());
	queue->flush();
	EXPECT_EQ(seen, (std::vector<std::string>{
							"TOTAL BYTES: " + used,
							"NULL count: 0",
							"CALL " + text(Callable(target, "on_hit")) + ": 1",
							"NOTIFY 50: 1",
					}));

	// Another thread waits for the lock and sees only what no flush has taken yet.
	target->action = [&] {
		std::thread other([&] {
			LineCapture lines;
			queue->statistics();
			seen = lines.texts();
		});
		other.join();
	};
	queue->push_method_call(target->get_instance_id(), "act");
	queue->push_method_call(target->get_instance_id(), "on_hit");
	const std::string other_used = std::to_string(queue->get_used_bytes());
	queue->flush();
	EXPECT_EQ(seen, (std::vector<std::string>{ "TOTAL BYTES: " + other_used, "NULL count: 0" }));
}

TEST_F(DeferredCalls, DestroyingTheQueueRunsNothing) {
	{
		ReportCapture capture;
		MessageQueue second(16);
		EXPECT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.last_error(), "Condition \"singleton != nullptr\" is true.");
		EXPECT_EQ(capture.reports[0].message, "A MessageQueue singleton already exists.");
	}
	// The first queue is still the singleton.
	EXPECT_EQ(MessageQueue::get_singleton(), queue);

	queue->push_method_call(target->get_instance_id(), "on_hit_with", "dropped");
	delete queue;
	queue = nullptr;
	EXPECT_EQ(MessageQueue::get_singleton(), nullptr);
	EXPECT_TRUE(target->received.empty());
}

TEST_F(DeferredCalls, NestedFlushIsRefused) {
	ReportCapture capture;
	target->action = [this] { queue->flush(); };
	queue->push_method_call(target->get_instance_id(), "act");
	queue->push_method_call(target->get_instance_id(), "on_hit");
	queue->flush();
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"flushing\" is true.");
	EXPECT_EQ(capture.reports[0].function, "flush");
	EXPECT_EQ(capture.reports[0].file, "core/object/message_queue.cpp");
	EXPECT_EQ(target->received.size(), 1u);
}

TEST_F(DeferredCalls, FailedCallsReportOnlyWhenAsked) {
	ReportCapture capture;
	Variant extra = 1;
	const Variant *args[] = { &extra };
	queue->push_callablep(Callable(target, "on_hit"), args, 1, false);
	queue->flush();
	EXPECT_EQ(capture.count(), 0u);

	queue->push_callablep(Callable(target, "missing"), nullptr, 0, true);
	queue->flush();
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Error calling deferred method: 'Listener::missing': Method not found..");
	EXPECT_EQ(capture.reports[0].function, "_call_function");
}

TEST_F(DeferredCalls, BadPushesQueueNothing) {
	ReportCapture capture;
	queue->push_notification(target->get_instance_id(), -1);
	queue->push_notification(target->get_instance_id(), 0x8000);
	EXPECT_EQ(queue->push_callablep(Callable(target, "on_hit"), nullptr, -1), ERR_INVALID_PARAMETER);
	EXPECT_EQ(queue->push_callablep(Callable(target, "on_hit"), nullptr, 0x8000), ERR_INVALID_PARAMETER);
	ASSERT_EQ(capture.count(), 4u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"p_notification < 0\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(capture.reports[1].error, "Condition \"p_notification > MAX_ARGUMENTS\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(capture.reports[2].error, "Condition \"p_argcount < 0 || p_argcount > MAX_ARGUMENTS\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(queue->get_used_bytes(), 0u);
}

class FullQueue : public testing::Test {
protected:
	MessageQueue *queue = nullptr;
	Listener *target = nullptr;

	void SetUp() override {
		// 3 KiB is a whole number of records, so the buffer can be filled exactly.
		queue = new MessageQueue(3);
		target = memnew(Listener);
	}
	void TearDown() override {
		delete queue;
		memdelete(target);
	}
	// Fills the buffer with calls until exactly p_left bytes remain.
	void fill_leaving(uint32_t p_left) {
		const uint32_t record = MessageQueue::HEADER_SIZE + MessageQueue::VALUE_SIZE;
		while (queue->get_capacity_bytes() - queue->get_used_bytes() - p_left >= record) {
			ASSERT_EQ(queue->push_method_call(target->get_instance_id(), "on_hit_with", 1), OK);
		}
		while (queue->get_capacity_bytes() - queue->get_used_bytes() > p_left) {
			ASSERT_EQ(queue->push_method_call(target->get_instance_id(), "on_hit"), OK);
		}
		ASSERT_EQ(queue->get_capacity_bytes() - queue->get_used_bytes(), p_left);
	}
};

TEST_F(FullQueue, ARecordEndingExactlyAtTheEndIsRefused) {
	EXPECT_EQ(queue->get_capacity_bytes(), 3072u);
	static_assert(3072 % MessageQueue::HEADER_SIZE == 0, "the buffer fills exactly");
	fill_leaving(MessageQueue::HEADER_SIZE);
	LineCapture lines;
	ReportCapture capture;
	uint32_t used = queue->get_used_bytes();
	EXPECT_EQ(queue->push_method_call(target->get_instance_id(), "on_hit"), ERR_OUT_OF_MEMORY);
	EXPECT_EQ(queue->get_used_bytes(), used);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Method/function failed. Returning: ERR_OUT_OF_MEMORY");
	EXPECT_EQ(capture.reports[0].message, "Message queue out of memory. Try increasing 'memory/limits/message_queue/max_size_kb' in project settings.");
	ASSERT_FALSE(lines.lines.empty());
	EXPECT_EQ(lines.lines[0].text, "Failed method: " + text(Callable(target, "on_hit")));
	queue->flush();
	EXPECT_GT(target->received.size(), 10u);
}

TEST_F(FullQueue, StatisticsListTheQueueByKind) {
	Probe *gone = memnew(Probe);
	queue->push_method_call(gone->get_instance_id(), "on_hit");
	memdelete(gone);
	queue->push_set(target->get_instance_id(), "value", 1);
	queue->push_set(target->get_instance_id(), "value", 2);
	queue->push_notification(target->get_instance_id(), 50);
	queue->push_method_call(target->get_instance_id(), "on_hit");
	uint32_t used = queue->get_used_bytes();

	LineCapture lines;
	queue->statistics();
	const std::string id = std::to_string(int64_t(target->get_instance_id()));
	EXPECT_EQ(lines.texts(), (std::vector<std::string>{
									 "Object was deleted while awaiting a callback",
									 "TOTAL BYTES: " + std::to_string(used),
									 "NULL count: 1",
									 "SET value: 2",
									 "CALL " + text(Callable(target, "on_hit")) + ": 1",
									 "NOTIFY 50: 1",
							 }));
}

TEST_F(FullQueue, FailedNotificationAndSetLines) {
	fill_leaving(MessageQueue::HEADER_SIZE);
	const std::string id = std::to_string(int64_t(target->get_instance_id()));
	{
		LineCapture lines;
		ReportCapture capture;
		queue->push_notification(target->get_instance_id(), 12);
		ASSERT_FALSE(lines.lines.empty());
		EXPECT_EQ(lines.lines[0].text, "Failed notification: 12 target ID: " + id);
		EXPECT_EQ(capture.count(), 1u);
	}
	{
		LineCapture lines;
		ReportCapture capture;
		queue->push_set(target->get_instance_id(), "value", 3);
		ASSERT_FALSE(lines.lines.empty());
		EXPECT_EQ(lines.lines[0].text, "Failed set: Listener:value target ID: " + id);
		EXPECT_EQ(capture.count(), 1u);
	}
}

} // namespace
