#pragma once

// A one-shot countdown made by SceneTree::create_timer. The tree holds a reference until the
// timer fires, so a script may drop its own and still get "timeout".

#include "core/object/ref_counted.h"

class SceneTreeTimer : public RefCounted {
	QZCLASS(SceneTreeTimer, RefCounted);

	double time_left = 0.0;
	bool process_always = true;
	bool counts_unscaled_time = false;

protected:
	static void _bind_methods();

public:
	// May be set at any time, also below zero: a listed timer then fires at its next count.
	void set_time_left(double p_time) { time_left = p_time; }
	double get_time_left() const { return time_left; }
	void set_process_always(bool p_process_always) { process_always = p_process_always; }
	bool is_process_always() const { return process_always; }
	// Counts the engine's unscaled process step instead of the tree's delta (tooltips).
	void set_counts_unscaled_time(bool p_unscaled) { counts_unscaled_time = p_unscaled; }
	bool is_counting_unscaled_time() const { return counts_unscaled_time; }

	void disconnect_all_signals();
};
