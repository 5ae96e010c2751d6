#include "core/math/math_funcs.h"

#include "core/math/random_pcg.h"

#include <mutex>

namespace {

// The constexpr constructors make these constant-initialized: usable from any other static
// initializer. The generator is shared by every thread, so each use holds the lock.
RandomPCG default_rand;
std::mutex default_rand_mutex;

} // namespace

double Math::ease(double p_x, double p_curve) {
	if (p_x < 0) {
		p_x = 0;
	} else if (p_x > 1.0) {
		p_x = 1.0;
	}
	if (p_curve > 0) {
		if (p_curve < 1.0) {
			return 1.0 - ::pow(1.0 - p_x, 1.0 / p_curve);
		}
		return ::pow(p_x, p_curve);
	}
	if (p_curve < 0) {
		if (p_x < 0.5) {
			return ::pow(p_x * 2.0, -p_curve) * 0.5;
		}
		return (1.0 - ::pow(1.0 - (p_x - 0.5) * 2.0, -p_curve)) * 0.5 + 0.5;
	}
	return 0;
}

void Math::randomize() {
	std::lock_guard<std::mutex> lock(default_rand_mutex);
	default_rand.randomize();
}

double Math::random(double p_from, double p_to) {
	std::lock_guard<std::mutex> lock(default_rand_mutex);
	return default_rand.random_range(p_from, p_to);
}

double Math::randfn(double p_mean, double p_deviation) {
	std::lock_guard<std::mutex> lock(default_rand_mutex);
	const double u1 = default_rand.randd();
	double u2 = default_rand.randd();
	// ln 0 would make the draw infinite; a zero second draw (one in 2^32) is drawn again.
	while (u2 == 0.0) {
		u2 = default_rand.randd();
	}
	return p_mean + p_deviation * ::cos(6.283185307179586 * u1) * ::sqrt(-2.0 * ::log(u2));
}

uint32_t Math::rand() {
	std::lock_guard<std::mutex> lock(default_rand_mutex);
	return default_rand.rand();
}

void Math::seed(uint64_t p_seed) {
	std::lock_guard<std::mutex> lock(default_rand_mutex);
	default_rand.seed(p_seed);
}

float Math::randf() {
	std::lock_guard<std::mutex> lock(default_rand_mutex);
	return float(default_rand.rand()) * (1.0f / 4294967296.0f);
}

int32_t Math::random(int32_t p_from, int32_t p_to) {
	if (p_from == p_to) {
		return p_from;
	}
	const int32_t low = p_from < p_to ? p_from : p_to;
	std::lock_guard<std::mutex> lock(default_rand_mutex);
	const uint32_t bound = uint32_t(p_from > p_to ? int64_t(p_from) - p_to : int64_t(p_to) - p_from) + 1u;
	if (bound == 0) {
		// The whole 32-bit range: every output is fair.
		return int32_t(uint32_t(low) + default_rand.rand());
	}
	// Outputs below the threshold would favour the low residues: draw again.
	const uint32_t threshold = (0u - bound) % bound;
	uint32_t r = default_rand.rand();
	while (r < threshold) {
		r = default_rand.rand();
	}
	return int32_t(uint32_t(low) + r % bound);
}
