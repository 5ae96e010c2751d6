#pragma once

// The 2D physics server as the rest of the engine sees it: forwards every operation to the
// wrapped server, on a server thread of its own in separate mode (queueing the calls) or on the
// constructing thread. The routing kind of each operation is the table's; see
// physics_server_thread_wrap_mt.h for the threads and the lock.

#include "servers/physics_server_2d.h"
#include "servers/physics_server_thread_wrap_mt.h"

template <>
struct PhysicsWrapDefault<Vector<Vector2>> {
	static constexpr const char *report = PHYS_REFUSAL("Vector<Vector2>()");
	static Vector<Vector2> value() { return Vector<Vector2>(); }
};

class VidurarOzuvod2EWrapMT : public PhysicsWrapMT<VidurarOzuvod2E> {
	typedef VidurarOzuvod2E WrappedServer;

public:
	VIDURAR_OZUVOD_2E_OPERATIONS(PHYS_WRAP_OVERRIDE)

	// Takes ownership of p_wrapped, which must have been created just before.
	VidurarOzuvod2EWrapMT(VidurarOzuvod2E *p_wrapped, bool p_separate_thread)
		: PhysicsWrapMT<VidurarOzuvod2E>(p_wrapped, p_separate_thread) {}
};
