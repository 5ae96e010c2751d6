#pragma once

// The 3D physics server as the rest of the engine sees it: forwards every operation to the
// wrapped server, on a server thread of its own in separate mode (queueing the calls) or on the
// constructing thread. The routing kind of each operation is the table's; see
// physics_server_thread_wrap_mt.h for the threads and the lock.

#include "servers/physics_server_3d.h"
#include "servers/physics_server_thread_wrap_mt.h"

template <>
struct PhysicsWrapDefault<Vector<Vector3>> {
	static constexpr const char *report = PHYS_REFUSAL("Vector<Vector3>()");
	static Vector<Vector3> value() { return Vector<Vector3>(); }
};

class PhysicsServer3DWrapMT : public PhysicsWrapMT<PhysicsServer3D> {
	typedef PhysicsServer3D WrappedServer;

public:
	PHYSICS_SERVER_3D_OPERATIONS(PHYS_WRAP_OVERRIDE)

	// Takes ownership of p_wrapped, which must have been created just before.
	PhysicsServer3DWrapMT(PhysicsServer3D *p_wrapped, bool p_separate_thread)
		: PhysicsWrapMT<PhysicsServer3D>(p_wrapped, p_separate_thread) {}
};
