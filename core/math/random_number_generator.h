#pragma once

// The script-facing seedable generator: one private PCG32 generator per object, starting from the
// same default seed as every other new generator, so two fresh objects give the same sequence.

#include "core/math/random_pcg.h"
#include "core/object/ref_counted.h"

class RandomNumberGenerator : public RefCounted {
	QZCLASS(RandomNumberGenerator, RefCounted);

	RandomPCG randbase;

protected:
	static void _bind_methods();

public:
	void set_seed(uint64_t p_seed) { randbase.seed(p_seed); }
	uint64_t get_seed() { return randbase.get_seed(); }
	void set_state(uint64_t p_state) { randbase.set_state(p_state); }
	uint64_t get_state() const { return randbase.get_state(); }

	void randomize() { randbase.randomize(); }
	uint32_t randi() { return randbase.rand(); }
	// Uniform in [0, 1] from two outputs, single precision.
	float randf();
	double randfn(double p_mean = 0.0, double p_deviation = 1.0);
	double randf_range(double p_from, double p_to) { return randf() * (p_to - p_from) + p_from; }
	// Both bounds included, either order; the bounds are taken as 32-bit integers.
	int64_t randi_range(int64_t p_from, int64_t p_to);
};
