#pragma once

// The frame timer: turns measured frame times into an idle step and a count of fixed physics
// steps per frame, so that physics runs at its tick rate on average while the per-frame step
// counts stay steady (no 1-2-1-0 patterns from clock jitter).
//
// Invariant after every advance: 0 <= time_accum <= one physics step, and accumulated_steps[k]
// holds the steps taken over the last k+1 frames. The step counts are steered so that
// accumulated_steps[k] stays within [typical_steps[k], typical_steps[k] + 1].

#include <cstdint>

struct FrameAdvance {
	double process_step = 0.0;	 // Seconds of the idle step.
	int physics_steps = 0;		 // Physics steps to run this frame.
	double interpolation_fraction = 0.0; // time_accum over the physics step, after the advance.
};

class FrameTimer {
	static constexpr int CONTROL_STEPS = 12;

	uint64_t last_cpu_ticks = 0;
	uint64_t current_cpu_ticks = 0;
	double time_accum = 0.0;	// Game time not yet used by physics steps.
	double step_deficit = 0.0; // What last frame's idle step missed of the measured one.
	int typical_steps[CONTROL_STEPS];
	int accumulated_steps[CONTROL_STEPS];
	int fixed_fps = -1;

	double _get_cpu_process_step();
	FrameAdvance _advance_core(double p_physics_step, int p_ticks_per_second, double p_process_step);
	FrameAdvance _advance_checked(double p_physics_step, int p_ticks_per_second, double p_process_step);

public:
	void init(uint64_t p_cpu_ticks);
	void set_cpu_ticks(uint64_t p_cpu_ticks) { current_cpu_ticks = p_cpu_ticks; }
	// -1: frames follow the clock; otherwise each frame lasts exactly 1 / p_fixed_fps.
	void set_fixed_fps(int p_fixed_fps) { fixed_fps = p_fixed_fps; }
	// Uses the ticks since the previous advance (or init).
	FrameAdvance advance(double p_physics_step, int p_ticks_per_second);

	// Runs at most p_max_steps of the due steps and shortens the idle step by the dropped ones,
	// so that a long stall does not make the next frames longer still.
	static void limit_physics_steps(FrameAdvance &r_advance, double p_physics_step, int p_max_steps);

	double get_time_accum() const { return time_accum; }

	FrameTimer();
};
