#pragma once

// PCG32 generator (XSH-RR output) with 64-bit state. The stream increment is always odd
// (stream × 2 + 1). Not synchronized: each generator belongs to one user at a time.

#include "core/typedefs.h"

class RandomPCG {
	uint64_t state = 0;
	uint64_t increment = 0;
	uint64_t seed_value = 0;
	uint64_t stream = 0;

public:
	static constexpr uint64_t MULTIPLIER = 6364136223846793005ULL;
	static constexpr uint64_t DEFAULT_STREAM = 1442695040888963407ULL;
	static constexpr uint64_t DEFAULT_SEED = 12047754176567800795ULL;

	// PCG32's standard seeding: from state 0, step, add the seed, step again. The stream stays.
	constexpr void seed(uint64_t p_seed) {
		seed_value = p_seed;
		increment = stream * 2 + 1;
		state = (p_seed + increment) * MULTIPLIER + increment;
	}
	uint64_t get_seed() const { return seed_value; }
	uint64_t get_state() const { return state; }
	// Moves the generator to another point of its stream; the seed and increment stay.
	void set_state(uint64_t p_state) { state = p_state; }
	uint64_t get_increment() const { return increment; }
	// Takes effect at the next seed().
	void set_stream(uint64_t p_stream) { stream = p_stream; }
	// Reseeds from the wall clock, the tick counter and the current state.
	void randomize();

	uint32_t rand();
	// Uniform in [0, 1] with 64 random bits of precision (1.0 only through rounding, rarely).
	double randd();
	double random_range(double p_from, double p_to) { return randd() * (p_to - p_from) + p_from; }

	constexpr RandomPCG(uint64_t p_seed = DEFAULT_SEED, uint64_t p_stream = DEFAULT_STREAM)
		: stream(p_stream) {
		seed(p_seed);
	}
};
