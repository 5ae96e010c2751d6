#include "core/config/engine.h"
#include "core/os/memory.h"
#include "drivers/unix/os_unix.h"
#include "main/main_timer_sync.h"
#include "main/performance.h"

#include <benchmark/benchmark.h>

// The frame loop's own costs: one advance of the frame timer (steady 144 Hz frames at 60 ticks
// per second, the case that exercises the step smoothing) and reading a monitor, the call a
// debugger's performance panel makes for every figure of every frame. Neither has a peer
// outside the engine. The interned-name table that objects need is set up by the name
// benchmarks' static object.

namespace {

void BM_FrameTimer_Advance144Hz(benchmark::State &state) {
	FrameTimer timer;
	uint64_t ticks = 0;
	timer.init(ticks);
	timer.set_fixed_fps(-1);
	int frame = 0;
	for (auto _ : state) {
		// 1/144 s in whole microseconds, the remainder spread over the frames.
		ticks += (frame % 9 == 0) ? 6945 : 6944;
		frame++;
		timer.set_cpu_ticks(ticks);
		FrameAdvance advance = timer.advance(1.0 / 60, 60);
		benchmark::DoNotOptimize(advance);
	}
}
BENCHMARK(BM_FrameTimer_Advance144Hz);

void BM_Performance_GetMonitor(benchmark::State &state) {
	OS_Unix os;
	Engine *engine = memnew(Engine);
	Performance *performance = memnew(Performance);
	const Performance::Monitor monitor = Performance::Monitor(state.range(0));
	for (auto _ : state) {
		double value = performance->get_monitor(monitor);
		benchmark::DoNotOptimize(value);
	}
	memdelete(performance);
	memdelete(engine);
}
BENCHMARK(BM_Performance_GetMonitor)->Arg(Performance::TIME_FPS)->Arg(Performance::MEMORY_STATIC)->Arg(Performance::OBJECT_COUNT)->Arg(Performance::MONITOR_MAX);

} // namespace
