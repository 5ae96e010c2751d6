#include "core/object/message_queue.h"

#include "core/object/object.h"
#include "core/string/print_string.h"

#include <new>

MessageQueue *MessageQueue::singleton = nullptr;

MessageQueue::MessageQueue(int p_max_size_kb) {
	ERR_FAIL_COND_MSG(singleton != nullptr, "A MessageQueue singleton already exists.");
	singleton = this;
	// The buffer's offsets are 32-bit: a larger setting would wrap them.
	ERR_FAIL_COND_MSG(p_max_size_kb < 0 || uint64_t(p_max_size_kb) * 1024 > UINT32_MAX, "Invalid message queue size: " + itos(p_max_size_kb) + " KiB.");
	if (p_max_size_kb == 0) {
		return;
	}
	buffer = static_cast<uint8_t *>(Memory::alloc_static(uint64_t(p_max_size_kb) * 1024));
	ERR_FAIL_NULL(buffer);
	capacity_bytes = uint32_t(p_max_size_kb) * 1024;
}

MessageQueue::~MessageQueue() {
	uint32_t read_pos = 0;
	while (read_pos < used_bytes) {
		QueuedMessage *message = reinterpret_cast<QueuedMessage *>(&buffer[read_pos]);
		read_pos += _record_size(message);
		_destroy(message);
	}
	if (singleton == this) {
		singleton = nullptr;
	}
	if (buffer) {
		Memory::free_static(buffer);
	}
}

Variant *MessageQueue::_values(QueuedMessage *p_message) {
	return reinterpret_cast<Variant *>(reinterpret_cast<uint8_t *>(p_message) + HEADER_SIZE);
}

uint32_t MessageQueue::_record_size(const QueuedMessage *p_message) {
	if ((p_message->kind_word & KIND_MASK) == KIND_NOTIFICATION) {
		return HEADER_SIZE;
	}
	return HEADER_SIZE + uint32_t(p_message->count_word) * VALUE_SIZE;
}

void MessageQueue::_destroy(QueuedMessage *p_message) {
	if ((p_message->kind_word & KIND_MASK) != KIND_NOTIFICATION) {
		Variant *values = _values(p_message);
		for (int i = 0; i < p_message->count_word; i++) {
			values[i].~Variant();
		}
	}
	p_message->~QueuedMessage();
}

bool MessageQueue::_fits(uint32_t p_values) const {
	// Equality counts as full.
	return uint64_t(used_bytes) + HEADER_SIZE + uint64_t(p_values) * VALUE_SIZE < capacity_bytes;
}

MessageQueue::QueuedMessage *MessageQueue::_append(const Callable &p_callable, int p_kind, int p_count, const Variant **p_args, int p_argcount) {
	QueuedMessage *message = new (&buffer[used_bytes]) QueuedMessage{ p_callable, int16_t(p_kind), int16_t(p_count) };
	used_bytes += HEADER_SIZE;
	for (int i = 0; i < p_argcount; i++) {
		new (&buffer[used_bytes]) Variant(*p_args[i]);
		used_bytes += VALUE_SIZE;
	}
	return message;
}

Error MessageQueue::push_callablep(const Callable &p_callable, const Variant **p_args, int p_argcount, bool p_show_error) {
	ERR_FAIL_COND_V(p_argcount < 0 || p_argcount > MAX_ARGUMENTS, ERR_INVALID_PARAMETER);
	MutexLock lock(mutex);
	if (!_fits(uint32_t(p_argcount))) {
		print_line("Failed method: " + String(p_callable));
		statistics();
		ERR_FAIL_V_MSG(ERR_OUT_OF_MEMORY, "Message queue out of memory. Try increasing 'memory/limits/message_queue/max_size_kb' in project settings.");
	}
	_append(p_callable, KIND_CALL | (p_show_error ? SHOW_ERROR_BIT : 0), p_argcount, p_args, p_argcount);
	return OK;
}

Error MessageQueue::push_notification(ObjectID p_id, int p_notification) {
	ERR_FAIL_COND_V(p_notification < 0, ERR_INVALID_PARAMETER);
	// The code is kept in a 16-bit word.
	ERR_FAIL_COND_V(p_notification > MAX_ARGUMENTS, ERR_INVALID_PARAMETER);
	MutexLock lock(mutex);
	if (!_fits(0)) {
		print_line("Failed notification: " + itos(p_notification) + " target ID: " + itos(int64_t(p_id)));
		statistics();
		ERR_FAIL_V_MSG(ERR_OUT_OF_MEMORY, "Message queue out of memory. Try increasing 'memory/limits/message_queue/max_size_kb' in project settings.");
	}
	_append(Callable(p_id, SNAME("notification")), KIND_NOTIFICATION, p_notification, nullptr, 0);
	return OK;
}

Error MessageQueue::push_set(ObjectID p_id, const StringName &p_property, const Variant &p_value) {
	MutexLock lock(mutex);
	if (!_fits(1)) {
		Object *object = ObjectDB::get_instance(p_id);
		String type = object ? object->get_class() : String();
		print_line("Failed set: " + type + ":" + p_property + " target ID: " + itos(int64_t(p_id)));
		statistics();
		ERR_FAIL_V_MSG(ERR_OUT_OF_MEMORY, "Message queue out of memory. Try increasing 'memory/limits/message_queue/max_size_kb' in project settings.");
	}
	const Variant *args[1] = { &p_value };
	_append(Callable(p_id, p_property), KIND_SET, 1, args, 1);
	return OK;
}

void MessageQueue::_call_function(Object *p_target, const Callable &p_callable, const Variant *p_args, int p_argcount, bool p_show_error) {
	// Deferred calls rarely take many arguments; only long lists leave the stack.
	const int STACK_ARGUMENTS = 16;
	const Variant *stack_argptrs[STACK_ARGUMENTS];
	const Variant **argptrs = nullptr;
	if (p_argcount > STACK_ARGUMENTS) {
		argptrs = static_cast<const Variant **>(Memory::alloc_static(sizeof(Variant *) * size_t(p_argcount)));
		ERR_FAIL_NULL(argptrs);
	} else if (p_argcount > 0) {
		argptrs = stack_argptrs;
	}
	for (int i = 0; i < p_argcount; i++) {
		argptrs[i] = &p_args[i];
	}

	Callable::CallError ce;
	if (p_callable.is_standard()) {
		// The target was just looked up: calling it by name directly spares the callable a second lookup.
		p_target->callp(p_callable.get_method(), argptrs, p_argcount, ce);
	} else {
		Variant ret;
		p_callable.callp(argptrs, p_argcount, ret, ce);
	}
	if (p_show_error && ce.error != Callable::CallError::CALL_OK) {
		ERR_PRINT("Error calling deferred method: " + Variant::get_callable_error_text(p_callable, argptrs, p_argcount, ce) + ".");
	}
	if (argptrs && argptrs != stack_argptrs) {
		Memory::free_static(argptrs);
	}
}

void MessageQueue::_run(QueuedMessage *p_message) {
	Object *target = p_message->callable.get_object();
	if (!target) {
		return;
	}
	Variant *args = _values(p_message);
	switch (p_message->kind_word & KIND_MASK) {
		case KIND_CALL:
			_call_function(target, p_message->callable, args, p_message->count_word, p_message->kind_word & SHOW_ERROR_BIT);
			break;
		case KIND_NOTIFICATION:
			target->notification(p_message->count_word);
			break;
		case KIND_SET:
			target->set(p_message->callable.get_method(), args[0]);
			break;
	}
}

namespace {
// The queue this thread is flushing, if any: its statistics may look past the batch being run.
thread_local const MessageQueue *flushed_by_this_thread = nullptr;
} // namespace

void MessageQueue::flush() {
	mutex.lock();
	if (used_bytes > max_used_bytes) {
		max_used_bytes = used_bytes;
	}
	if (flushing) {
		mutex.unlock();
		ERR_FAIL_COND(flushing);
	}
	flushing = true;
	const MessageQueue *outer = flushed_by_this_thread;
	flushed_by_this_thread = this;
	read_pos = 0;

	// Records are run a batch at a time, the lock taken only between batches: records queued
	// meanwhile land behind the batch and form the next one.
	while (read_pos < used_bytes) {
		const uint32_t end = used_bytes;
		batch_end = end;
		mutex.unlock();
		while (read_pos < end) {
			QueuedMessage *message = reinterpret_cast<QueuedMessage *>(&buffer[read_pos]);
			read_pos += _record_size(message);
			_run(message);
			_destroy(message);
		}
		mutex.lock();
	}

	used_bytes = 0;
	read_pos = 0;
	batch_end = 0;
	flushed_by_this_thread = outer;
	flushing = false;
	mutex.unlock();
}

void MessageQueue::statistics() {
	MutexLock lock(mutex);

	struct Count {
		Variant key;
		int count = 0;
	};
	// Listing order is the order in which keys are first met; the walk is rare, so lists do.
	Vector<Count> sets;
	Vector<Count> calls;
	Vector<Count> notifications;
	auto count_key = [](Vector<Count> &r_counts, const Variant &p_key) {
		for (int i = 0; i < r_counts.size(); i++) {
			if (r_counts[i].key.hash_compare(p_key)) {
				r_counts.write[i].count++;
				return;
			}
		}
		r_counts.push_back({ p_key, 1 });
	};

	int null_count = 0;
	// Records before the start are being run or are gone. Another thread stops short of the batch
	// being flushed, which runs unlocked; the flushing thread itself knows how far it has got.
	uint32_t pos = flushed_by_this_thread == this ? read_pos : batch_end;
	while (pos < used_bytes) {
		QueuedMessage *message = reinterpret_cast<QueuedMessage *>(&buffer[pos]);
		pos += _record_size(message);
		if (!message->callable.get_object()) {
			print_line("Object was deleted while awaiting a callback");
			null_count++;
			continue;
		}
		switch (message->kind_word & KIND_MASK) {
			case KIND_CALL:
				count_key(calls, message->callable);
				break;
			case KIND_NOTIFICATION:
				count_key(notifications, message->count_word);
				break;
			case KIND_SET:
				count_key(sets, message->callable.get_method());
				break;
		}
	}

	print_line("TOTAL BYTES: " + itos(used_bytes));
	print_line("NULL count: " + itos(null_count));
	for (const Count &c : sets) {
		print_line("SET " + String(c.key) + ": " + itos(c.count));
	}
	for (const Count &c : calls) {
		print_line("CALL " + String(c.key) + ": " + itos(c.count));
	}
	for (const Count &c : notifications) {
		print_line("NOTIFY " + String(c.key) + ": " + itos(c.count));
	}
}
