#pragma once

// The process-wide queue of deferred work: method calls, notifications and property sets that
// any thread may post and that flush() runs later, in order, on the flushing thread.
//
// Records lie packed in one byte buffer allocated once: a header (the callable and two 16-bit
// words) followed, except for notifications, by its argument values. Invariant: records occupy
// [0, used_bytes) back to back, each header and value aligned for its type; used_bytes never
// exceeds capacity_bytes, so a full buffer refuses a push instead of growing or overrunning. The
// buffer never moves, which lets flush run records unlocked while others append behind them.

#include "core/object/object_id.h"
#include "core/os/mutex.h"
#include "core/variant/variant.h"

#include <atomic>

class MessageQueue {
	enum {
		KIND_CALL,
		KIND_NOTIFICATION,
		KIND_SET,
		KIND_MASK = 0x3FFF,
		SHOW_ERROR_BIT = 1 << 14,
	};

	struct QueuedMessage {
		Callable callable;
		int16_t kind_word;
		int16_t count_word;
	};

	static MessageQueue *singleton;

	Mutex mutex;
	uint8_t *buffer = nullptr;
	uint32_t used_bytes = 0;
	uint32_t max_used_bytes = 0;
	uint32_t capacity_bytes = 0;
	std::atomic<bool> flushing{ false };
	// While flushing: the end of the record being run, known only to the flushing thread;
	// everything after it is still pending.
	uint32_t read_pos = 0;
	// While flushing: the end of the batch being run unlocked. Guarded by the mutex.
	uint32_t batch_end = 0;

	// Whether a record with p_values values fits. The caller holds the mutex.
	bool _fits(uint32_t p_values) const;
	// Writes a record at used_bytes. The caller holds the mutex and has checked the room.
	QueuedMessage *_append(const Callable &p_callable, int p_kind, int p_count, const Variant **p_args, int p_argcount);
	static Variant *_values(QueuedMessage *p_message);
	static uint32_t _record_size(const QueuedMessage *p_message);
	static void _destroy(QueuedMessage *p_message);
	static void _run(QueuedMessage *p_message);
	static void _call_function(Object *p_target, const Callable &p_callable, const Variant *p_args, int p_argcount, bool p_show_error);

public:
	// The size of a record's header and of one value slot, as laid out in the buffer.
	static constexpr uint32_t HEADER_SIZE = uint32_t((sizeof(QueuedMessage) + alignof(Variant) - 1) / alignof(Variant) * alignof(Variant));
	static constexpr uint32_t VALUE_SIZE = uint32_t(sizeof(Variant));
	static constexpr int MAX_ARGUMENTS = 0x7FFF;
	static constexpr int DEFAULT_MAX_SIZE_KB = 4096;
	static_assert(HEADER_SIZE % alignof(Variant) == 0 && VALUE_SIZE % alignof(Variant) == 0, "records keep their values aligned");
	static_assert(alignof(QueuedMessage) <= alignof(Variant), "headers follow values without padding");

	_FORCE_INLINE_ static MessageQueue *get_singleton() { return singleton; }

	// Queues a call; ERR_OUT_OF_MEMORY when the queue is full, ERR_INVALID_PARAMETER for a count
	// outside 0 .. MAX_ARGUMENTS.
	Error push_callablep(const Callable &p_callable, const Variant **p_args, int p_argcount, bool p_show_error = false);
	template <typename... VarArgs>
	Error push_method_call(ObjectID p_id, const StringName &p_method, VarArgs... p_args) {
		Variant args[sizeof...(p_args) + 1] = { p_args..., Variant() }; // +1 keeps the array non-empty.
		const Variant *argptrs[sizeof...(p_args) + 1];
		for (uint32_t i = 0; i < sizeof...(p_args); i++) {
			argptrs[i] = &args[i];
		}
		return push_callablep(Callable(p_id, p_method), sizeof...(p_args) == 0 ? nullptr : argptrs, sizeof...(p_args));
	}
	Error push_notification(ObjectID p_id, int p_notification);
	Error push_set(ObjectID p_id, const StringName &p_property, const Variant &p_value);

	// Runs every queued record, including those queued while it runs; refused inside itself.
	void flush();
	// Prints the queue's contents by kind.
	void statistics();

	uint32_t get_used_bytes() const { return used_bytes; }
	uint32_t get_max_used_bytes() const { return max_used_bytes; }
	uint32_t get_capacity_bytes() const { return capacity_bytes; }

	// The capacity comes from the setting "memory/limits/message_queue/max_size_kb".
	explicit MessageQueue(int p_max_size_kb = DEFAULT_MAX_SIZE_KB);
	~MessageQueue();
};
