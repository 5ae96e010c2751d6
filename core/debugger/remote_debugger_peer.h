#pragma once

// The channel between the remote debugger and a debugging tool: whole messages, each an Array,
// queued in both directions. The TCP peer's I/O thread fills the incoming queue and drains the
// outgoing one; the main thread only touches the queues, under the peer's mutex.

#include "core/object/ref_counted.h"
#include "core/os/mutex.h"
#include "core/templates/list.h"
#include "core/variant/array.h"

#include <atomic>

class RemoteDebuggerPeer : public RefCounted {
	QZCLASS(RemoteDebuggerPeer, RefCounted);

protected:
	int max_queued_messages = 4096;

public:
	virtual bool is_peer_connected() = 0;
	virtual bool has_message() = 0;
	virtual Error put_message(const Array &p_arr) = 0;
	virtual Array get_message() = 0;
	virtual void close() = 0;
	virtual void poll() = 0;
	virtual int get_max_message_size() const = 0;
	// False forbids the remote debugger's blocking break loop on the main thread.
	virtual bool can_block() const { return true; }

	RemoteDebuggerPeer() {}
};

class RemoteDebuggerPeerTCP : public RemoteDebuggerPeer {
	QZCLASS(RemoteDebuggerPeerTCP, RemoteDebuggerPeer);

public:
	enum {
		MAX_MESSAGE_SIZE = 8 << 20, // 8 MiB
	};

protected:
	Mutex mutex;
	List<Array> in_queue;
	List<Array> out_queue;
	// Kept beside in_queue so has_message needs no lock while the I/O thread appends.
	std::atomic<int> in_count{ 0 };
	std::atomic<bool> connected{ false };

	// For the I/O thread: queues one complete incoming message.
	void _queue_incoming(const Array &p_message);

public:
	virtual bool is_peer_connected() override { return connected.load(); }
	virtual bool has_message() override { return in_count.load() > 0; }
	// ERR_OUT_OF_MEMORY, queueing nothing, when the outgoing queue is full.
	virtual Error put_message(const Array &p_arr) override;
	// The oldest incoming message; an empty Array, reported, when there is none.
	virtual Array get_message() override;
	virtual void close() override {}
	// The I/O thread does the socket work.
	virtual void poll() override {}
	virtual int get_max_message_size() const override { return MAX_MESSAGE_SIZE; }

	RemoteDebuggerPeerTCP() {}
};
