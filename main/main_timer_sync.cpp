#include "main/main_timer_sync.h"

#include "core/config/engine.h"
#include "core/error_reporting/error_macros.h"

#include <cmath>

static int _floor_to_int(double p_value) {
	return int(std::floor(p_value));
}

static double _clamp(double p_value, double p_min, double p_max) {
	// The lower bound wins when the bounds cross.
	return p_value < p_min ? p_min : (p_value > p_max ? p_max : p_value);
}

static double _jitter_fix() {
	return Engine::get_singleton() ? Engine::get_singleton()->get_physics_jitter_fix() : 0.5;
}

FrameTimer::FrameTimer() {
	for (int i = 0; i < CONTROL_STEPS; i++) {
		typical_steps[i] = i;
		accumulated_steps[i] = i;
	}
}

void FrameTimer::init(uint64_t p_cpu_ticks) {
	last_cpu_ticks = p_cpu_ticks;
	current_cpu_ticks = p_cpu_ticks;
}

double FrameTimer::_get_cpu_process_step() {
	const uint64_t elapsed = current_cpu_ticks - last_cpu_ticks;
	last_cpu_ticks = current_cpu_ticks;
	return elapsed / 1000000.0;
}

void FrameTimer::limit_physics_steps(FrameAdvance &r_advance, double p_physics_step, int p_max_steps) {
	if (r_advance.physics_steps > p_max_steps) {
		r_advance.process_step -= (r_advance.physics_steps - p_max_steps) * p_physics_step;
		r_advance.physics_steps = p_max_steps;
	}
}

FrameAdvance FrameTimer::advance(double p_physics_step, int p_ticks_per_second) {
	const double cpu_step = _get_cpu_process_step();
	return _advance_checked(p_physics_step, p_ticks_per_second, cpu_step);
}

FrameAdvance FrameTimer::_advance_core(double p_physics_step, int p_ticks_per_second, double p_process_step) {
	FrameAdvance ret;
	ret.process_step = p_process_step;

	time_accum += p_process_step;
	ret.physics_steps = _floor_to_int(time_accum * p_ticks_per_second);

	int min_typical = typical_steps[0];
	int max_typical = min_typical + 1;
	bool update_typical = false;

	// The steps this frame must take for each longer window to stay typical.
	for (int i = 0; i < CONTROL_STEPS - 1; i++) {
		const int steps_left = typical_steps[i + 1] - accumulated_steps[i];
		if (steps_left > max_typical || steps_left + 1 < min_typical) {
			update_typical = true;
			break;
		}
		min_typical = MAX(min_typical, steps_left);
		max_typical = MIN(max_typical, steps_left + 1);
	}

	if (max_typical < 0) {
		WARN_PRINT_ONCE("`max_typical_steps` is negative. This could hint at an engine bug or system timer misconfiguration.");
	}

	const double jitter = _jitter_fix();
	if (ret.physics_steps < min_typical) {
		const int max_possible = _floor_to_int(time_accum * p_ticks_per_second + jitter);
		if (max_possible < min_typical) {
			ret.physics_steps = max_possible;
			update_typical = true;
		} else {
			ret.physics_steps = min_typical;
		}
	} else if (ret.physics_steps > max_typical) {
		const int min_possible = _floor_to_int(time_accum * p_ticks_per_second - jitter);
		if (min_possible > max_typical) {
			ret.physics_steps = min_possible;
			update_typical = true;
		} else {
			ret.physics_steps = max_typical;
		}
	}

	ret.physics_steps = MAX(ret.physics_steps, 0);
	time_accum -= ret.physics_steps * p_physics_step;

	for (int i = CONTROL_STEPS - 2; i >= 0; --i) {
		accumulated_steps[i + 1] = accumulated_steps[i] + ret.physics_steps;
	}
	accumulated_steps[0] = ret.physics_steps;

	if (update_typical) {
		for (int i = CONTROL_STEPS - 1; i >= 0; --i) {
			if (typical_steps[i] > accumulated_steps[i]) {
				typical_steps[i] = accumulated_steps[i];
			} else if (typical_steps[i] < accumulated_steps[i] - 1) {
				typical_steps[i] = accumulated_steps[i] - 1;
			}
		}
	}
	return ret;
}

FrameAdvance FrameTimer::_advance_checked(double p_physics_step, int p_ticks_per_second, double p_process_step) {
	if (fixed_fps != -1) {
		p_process_step = 1.0 / fixed_fps;
	}

	// Never hand out a zero step: scripts divide by it. The bound is kept in single precision.
	float min_output_step = float(p_process_step / 8);
	if (!(min_output_step > 1e-6)) {
		min_output_step = 1e-6f;
	}

	p_process_step += step_deficit;

	FrameAdvance ret = _advance_core(p_physics_step, p_ticks_per_second, p_process_step);
	const double process_minus_accum = ret.process_step - time_accum;

	// Smooth the idle step toward the typical step counts when they agree over several windows.
	double min_average = typical_steps[0];
	double max_average = min_average + 1;
	int consistent_steps = CONTROL_STEPS;
	for (int i = 1; i < CONTROL_STEPS; i++) {
		const double typical_lower = double(typical_steps[i]) / (i + 1);
		if (typical_lower > max_average) {
			consistent_steps = i;
			break;
		}
		min_average = MAX(min_average, typical_lower);
		const double typical_upper = double(typical_steps[i] + 1) / (i + 1);
		if (typical_upper < min_average) {
			consistent_steps = i;
			break;
		}
		max_average = MIN(max_average, typical_upper);
	}
	if (consistent_steps > 3) {
		ret.process_step = _clamp(ret.process_step, min_average * p_physics_step, max_average * p_physics_step);
	}

	const double max_deviation = _jitter_fix() * p_physics_step;
	ret.process_step = _clamp(ret.process_step, p_process_step - max_deviation, p_process_step + max_deviation);
	ret.process_step = _clamp(ret.process_step, process_minus_accum, process_minus_accum + p_physics_step);
	if (ret.process_step < double(min_output_step)) {
		ret.process_step = double(min_output_step);
	}

	time_accum = ret.process_step - process_minus_accum;
	if (time_accum < -1e-7) {
		WARN_PRINT_ONCE("Intermediate value of `time_accum` is negative. This could hint at an engine bug or system timer misconfiguration.");
	}
	if (time_accum > p_physics_step) {
		const int extra_physics_steps = _floor_to_int(time_accum * p_ticks_per_second);
		time_accum -= extra_physics_steps * p_physics_step;
		ret.physics_steps += extra_physics_steps;
	}
	if (time_accum < -1e-7) {
		WARN_PRINT_ONCE("Final value of `time_accum` is negative. It should always be between 0 and `p_physics_step`. This hints at an engine bug.");
	}
	if (time_accum > p_physics_step + 1e-7) {
		WARN_PRINT_ONCE("Final value of `time_accum` is larger than `p_physics_step`. It should always be between 0 and `p_physics_step`. This hints at an engine bug.");
	}

	step_deficit = p_process_step - ret.process_step;
	ret.interpolation_fraction = time_accum / p_physics_step;
	return ret;
}
