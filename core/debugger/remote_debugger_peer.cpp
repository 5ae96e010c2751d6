#include "core/debugger/remote_debugger_peer.h"

void RemoteDebuggerPeerTCP::_queue_incoming(const Array &p_message) {
	MutexLock lock(mutex);
	in_queue.push_back(p_message);
	in_count.store(in_queue.size());
}

Error RemoteDebuggerPeerTCP::put_message(const Array &p_arr) {
	MutexLock lock(mutex);
	if (out_queue.size() >= max_queued_messages) {
		return ERR_OUT_OF_MEMORY;
	}
	out_queue.push_back(p_arr);
	return OK;
}

Array RemoteDebuggerPeerTCP::get_message() {
	MutexLock lock(mutex);
	ERR_FAIL_COND_V(!has_message(), Array());
	Array out = in_queue.front()->get();
	in_queue.erase(in_queue.front());
	in_count.store(in_queue.size());
	return out;
}
