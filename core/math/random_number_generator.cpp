#include "core/math/random_number_generator.h"

#include "core/object/class_db.h"

#include <cmath>

float RandomNumberGenerator::randf() {
	// The leading zeros of the first output pick the power-of-two interval; the second fills the
	// mantissa, its top bit set to stay in that interval and its low bit set against rounding bias.
	const uint32_t e = randbase.rand();
	if (e == 0) {
		return 0.0f;
	}
	const uint32_t m = randbase.rand() | 0x80000001u;
	return ldexpf((float)m, -32 - __builtin_clz(e));
}

double RandomNumberGenerator::randfn(double p_mean, double p_deviation) {
	const double u1 = randf();
	double u2 = randf();
	// ln 0 would make the draw infinite; a zero second draw (one in 2^32) is drawn again.
	while (u2 == 0.0) {
		u2 = randf();
	}
	return p_mean + p_deviation * ::cos(6.283185307179586 * u1) * ::sqrt(-2.0 * ::log(u2));
}

int64_t RandomNumberGenerator::randi_range(int64_t p_from, int64_t p_to) {
	// Only the low 32 bits of each bound count (two's complement, so no overflow on the cut).
	const int32_t from = (int32_t)(uint32_t)(uint64_t)p_from;
	const int32_t to = (int32_t)(uint32_t)(uint64_t)p_to;
	if (from == to) {
		return from;
	}
	const int32_t low = from < to ? from : to;
	const uint32_t bound = uint32_t(from > to ? int64_t(from) - to : int64_t(to) - from) + 1u;
	if (bound == 0) {
		// The whole 32-bit range: every output is fair.
		return int32_t(uint32_t(low) + randbase.rand());
	}
	// Outputs below the threshold would favour the low residues: draw again.
	const uint32_t threshold = (0u - bound) % bound;
	uint32_t r = randbase.rand();
	while (r < threshold) {
		r = randbase.rand();
	}
	return int32_t(uint32_t(low) + r % bound);
}

void RandomNumberGenerator::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_seed", "seed"), &RandomNumberGenerator::set_seed);
	ClassDB::bind_method(D_METHOD("get_seed"), &RandomNumberGenerator::get_seed);
	ClassDB::bind_method(D_METHOD("set_state", "state"), &RandomNumberGenerator::set_state);
	ClassDB::bind_method(D_METHOD("get_state"), &RandomNumberGenerator::get_state);
	ClassDB::bind_method(D_METHOD("randi"), &RandomNumberGenerator::randi);
	ClassDB::bind_method(D_METHOD("randf"), &RandomNumberGenerator::randf);
	ClassDB::bind_method(D_METHOD("randfn", "mean", "deviation"), &RandomNumberGenerator::randfn, DEFVAL(0.0), DEFVAL(1.0));
	ClassDB::bind_method(D_METHOD("randf_range", "from", "to"), &RandomNumberGenerator::randf_range);
	ClassDB::bind_method(D_METHOD("randi_range", "from", "to"), &RandomNumberGenerator::randi_range);
	ClassDB::bind_method(D_METHOD("randomize"), &RandomNumberGenerator::randomize);

	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::INT, "seed"), "set_seed", "get_seed");
	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::INT, "state"), "set_state", "get_state");
	ClassDB::set_property_default_value(get_class_static(), "seed", 0);
	ClassDB::set_property_default_value(get_class_static(), "state", 0);
}
