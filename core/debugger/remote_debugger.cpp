#include "core/debugger/remote_debugger.h"

void RemoteDebugger::MultiplayerProfiler::_reset_ring(Vector<BandwidthFrame> &r_ring) {
	// A failed resize is reported by the vector and leaves the ring as it was.
	if (r_ring.resize(RING_FRAMES) != OK) {
		return;
	}
	BandwidthFrame *frames = r_ring.ptrw();
	for (int i = 0; i < RING_FRAMES; i++) {
		frames[i].packet_size = -1;
	}
}

void RemoteDebugger::MultiplayerProfiler::toggle(bool p_enable, const Array &p_opts) {
	if (!p_enable) {
		bandwidth_in.clear();
		bandwidth_out.clear();
		return;
	}
	bandwidth_in_ptr = 0;
	_reset_ring(bandwidth_in);
	bandwidth_out_ptr = 0;
	_reset_ring(bandwidth_out);
}
