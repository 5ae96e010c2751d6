#include "core/math/random_pcg.h"

#include <chrono>
#include <cmath>

namespace {

// Microseconds since the first call: the tick counter of the process.
uint64_t ticks_usec() {
	static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
	return (uint64_t)std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
}

uint64_t system_time_seconds() {
	const double seconds = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
	return seconds > 0 ? (uint64_t)seconds : 0;
}

} // namespace

void RandomPCG::randomize() {
	// The default stream value is the additive constant whatever this generator's own stream.
	seed((system_time_seconds() + ticks_usec()) * state + DEFAULT_STREAM);
}

uint32_t RandomPCG::rand() {
	const uint64_t old = state;
	state = old * MULTIPLIER + (increment | 1);
	const uint32_t xorshifted = (uint32_t)(((old >> 18u) ^ old) >> 27u);
	const uint32_t rot = (uint32_t)(old >> 59u);
	return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

double RandomPCG::randd() {
	// The leading zeros of the first draw pick the power-of-two interval, so each interval gets its
	// share of results; the other two draws fill the mantissa (with the low bit set against a bias
	// toward even values when rounding).
	const uint32_t e = rand();
	if (e == 0) {
		return 0.0;
	}
	const uint64_t hi = rand();
	const uint64_t lo = rand();
	const uint64_t m = (hi << 32) | lo | 0x8000000000000001ULL;
	return ldexp((double)m, -64 - __builtin_clz(e));
}
