#include "main/main_timer_sync.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Feeds the timer frames of the given lengths (microseconds) at 60 ticks per second and returns
// what each advance answered.
std::vector<FrameAdvance> run_frames(FrameTimer &p_timer, const std::vector<uint64_t> &p_frame_usec, int p_fixed_fps = -1) {
	const double physics_step = 1.0 / 60;
	std::vector<FrameAdvance> out;
	uint64_t ticks = 1000;
	p_timer.init(ticks);
	for (uint64_t usec : p_frame_usec) {
		ticks += usec;
		p_timer.set_cpu_ticks(ticks);
		p_timer.set_fixed_fps(p_fixed_fps);
		out.push_back(p_timer.advance(physics_step, 60));
	}
	return out;
}

// Frames of 1/p_rate s, with the microseconds spread so that the total stays exact.
std::vector<uint64_t> steady_frames(int p_rate, int p_count) {
	std::vector<uint64_t> usec;
	for (int i = 0; i < p_count; i++) {
		usec.push_back(uint64_t(1000000LL * (i + 1) / p_rate - 1000000LL * i / p_rate));
	}
	return usec;
}

int total_steps(const std::vector<FrameAdvance> &p_advances, size_t p_from, size_t p_count) {
	int steps = 0;
	for (size_t i = p_from; i < p_from + p_count; i++) {
		steps += p_advances[i].physics_steps;
	}
	return steps;
}

TEST(FrameTimer, FixedRateGivesOneStepOfItsLengthWhateverTheClockSays) {
	FrameTimer timer;
	const std::vector<FrameAdvance> advances = run_frames(timer, { 0, 5000, 250000, 16666, 1 }, 60);
	for (const FrameAdvance &a : advances) {
		EXPECT_DOUBLE_EQ(a.process_step, 1.0 / 60);
		EXPECT_EQ(a.physics_steps, 1);
	}
}

TEST(FrameTimer, FramesAt144HzRun60StepsPer144FramesAsSingleSteps) {
	FrameTimer timer;
	const std::vector<FrameAdvance> advances = run_frames(timer, steady_frames(144, 144 * 4));
	for (size_t start = 144; start + 144 <= advances.size(); start += 37) {
		EXPECT_EQ(total_steps(advances, start, 144), 60) << "window from frame " << start;
	}
	for (const FrameAdvance &a : advances) {
		EXPECT_LE(a.physics_steps, 1);
	}
}

TEST(FrameTimer, OneSecondHitchIsDueSixtyStepsOfWhichEightRun) {
	FrameTimer timer;
	std::vector<uint64_t> usec = steady_frames(60, 120);
	usec.push_back(1000000);
	const std::vector<FrameAdvance> advances = run_frames(timer, usec);

	// The steady frames' microsecond rounding carries over as a deficit of under 1 us.
	FrameAdvance hitch = advances.back();
	EXPECT_EQ(hitch.physics_steps, 60);
	EXPECT_NEAR(hitch.process_step, 1.0, 1e-6);

	const double full_step = hitch.process_step;
	FrameTimer::limit_physics_steps(hitch, 1.0 / 60, 8);
	EXPECT_EQ(hitch.physics_steps, 8);
	EXPECT_DOUBLE_EQ(hitch.process_step, full_step - 52.0 / 60);
}

TEST(FrameTimer, ZeroLengthFramesStillGetTheMinimumStep) {
	FrameTimer timer;
	const std::vector<FrameAdvance> advances = run_frames(timer, std::vector<uint64_t>(40, 0));
	for (const FrameAdvance &a : advances) {
		EXPECT_GE(a.process_step, double(9.99999997e-7f));
	}
	// Once the history says frames take no time, nothing lifts the step above the floor.
	EXPECT_EQ(advances.back().process_step, double(9.99999997e-7f));
	EXPECT_EQ(advances.back().physics_steps, 0);
}

TEST(FrameTimer, JitteryFramesSettleToOneStepPerFrame) {
	FrameTimer timer;
	std::vector<uint64_t> usec;
	for (int i = 0; i < 200; i++) {
		usec.push_back(i % 2 ? 17300 : 16000);
	}
	const std::vector<FrameAdvance> advances = run_frames(timer, usec);
	for (size_t i = 20; i < advances.size(); i++) {
		EXPECT_EQ(advances[i].physics_steps, 1) << "frame " << i;
	}
}

TEST(FrameTimer, AccumulatorStaysWithinOneStepAndFractionFollowsIt) {
	FrameTimer timer;
	std::vector<uint64_t> usec = { 3000, 70000, 1, 33333, 500000, 8000, 16667, 0, 120000 };
	const std::vector<FrameAdvance> advances = run_frames(timer, usec);
	EXPECT_GE(timer.get_time_accum(), 0.0);
	EXPECT_LE(timer.get_time_accum(), 1.0 / 60 + 1e-7);
	EXPECT_DOUBLE_EQ(advances.back().interpolation_fraction, timer.get_time_accum() * 60);
}

TEST(FrameTimer, StepLimitLeavesFewerStepsAlone) {
	FrameAdvance a;
	a.physics_steps = 8;
	a.process_step = 0.125;
	FrameTimer::limit_physics_steps(a, 1.0 / 60, 8);
	EXPECT_EQ(a.physics_steps, 8);
	EXPECT_EQ(a.process_step, 0.125);
}

} // namespace
