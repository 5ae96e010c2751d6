#pragma once

// The object form of a profiler. Bound under a name, the object becomes a profiler entry of the
// engine debugger whose toggle, add and tick reach the virtuals below; native subclasses override
// those, scripts and extensions "_toggle", "_add_frame" and "_tick". The debugger's entry holds no
// reference: the owner keeps the object alive while it is bound, and its death unbinds it.

#include "core/object/ref_counted.h"
#include "core/object/script_virtual.h"

class EngineProfiler : public RefCounted {
	QZCLASS(EngineProfiler, RefCounted);

	String bound_name;

protected:
	static void _bind_methods();

	QZVIRTUAL(_toggle, void(bool, Array));
	QZVIRTUAL(_add_frame, void(Array));
	QZVIRTUAL(_tick, void(double, double, double, double));

public:
	virtual void toggle(bool p_enable, const Array &p_opts);
	virtual void add_frame(const Array &p_data);
	virtual void tick(double p_frame_time, double p_process_time, double p_physics_time, double p_physics_frame_time);

	// ERR_ALREADY_IN_USE when already bound, or when another profiler holds the name (the
	// debugger reports that one); the object then stays unbound.
	Error bind(const String &p_name);
	Error unbind();
	bool is_bound() const { return !bound_name.is_empty(); }

	EngineProfiler() {}
	virtual ~EngineProfiler();
};
