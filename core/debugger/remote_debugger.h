#pragma once

// The debugger that talks to a debugging tool through a RemoteDebuggerPeer, and the profilers it
// binds. The multiplayer profiler keeps two rings of packet records, one per direction, only
// while it is on: 16384 frames each, a packet size of -1 marking a slot not written since.

#include "core/debugger/engine_debugger.h"
#include "core/debugger/engine_profiler.h"
#include "core/templates/vector.h"

class RemoteDebugger : public EngineDebugger {
public:
	// Sends the performance monitors; switching it has no state to prepare.
	class PerformanceProfiler : public EngineProfiler {
		QZCLASS(PerformanceProfiler, EngineProfiler);

	public:
		virtual void toggle(bool p_enable, const Array &p_opts) override {}

		PerformanceProfiler() {}
	};

	class MultiplayerProfiler : public EngineProfiler {
		QZCLASS(MultiplayerProfiler, EngineProfiler);

	public:
		struct BandwidthFrame {
			uint32_t timestamp = 0; // Milliseconds.
			int32_t packet_size = -1; // -1: no packet recorded in this slot.
		};
		static_assert(sizeof(BandwidthFrame) == 8, "two words per packet record");

		enum {
			RING_FRAMES = 16384,
		};

	private:
		int bandwidth_in_ptr = 0;
		Vector<BandwidthFrame> bandwidth_in;
		int bandwidth_out_ptr = 0;
		Vector<BandwidthFrame> bandwidth_out;

		static void _reset_ring(Vector<BandwidthFrame> &r_ring);

	public:
		// The options are not used.
		virtual void toggle(bool p_enable, const Array &p_opts) override;

		const Vector<BandwidthFrame> &get_incoming_ring() const { return bandwidth_in; }
		const Vector<BandwidthFrame> &get_outgoing_ring() const { return bandwidth_out; }
		int get_incoming_position() const { return bandwidth_in_ptr; }
		int get_outgoing_position() const { return bandwidth_out_ptr; }

		MultiplayerProfiler() {}
	};
};
