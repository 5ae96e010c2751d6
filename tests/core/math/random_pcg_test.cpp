#include "core/math/math_funcs.h"
#include "core/math/random_pcg.h"

#include "math_test_utils.h"

#include <cmath>

TEST(RandomPCG, Hello) {
	// Known answers of PCG32 for seed 42 on stream 54.
	RandomPCG rng(42, 54);
	const uint32_t expected[] = { 0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e };
	for (uint32_t e : expected) {
		EXPECT_EQ(rng.rand(), e);
	}
}

TEST(RandomPCG, Seeding) {
	RandomPCG rng;
	rng.seed(0);
	EXPECT_EQ(rng.get_increment(), 2885390081777926815ULL);
	EXPECT_EQ(rng.get_state(), 2885390081777926815ULL * 6364136223846793005ULL + 2885390081777926815ULL);
	EXPECT_EQ(rng.get_seed(), 0u);

	RandomPCG a(123), b(123), c(123, 7);
	bool differs = false;
	for (int i = 0; i < 8; i++) {
		const uint32_t va = a.rand();
		EXPECT_EQ(va, b.rand());
		differs = differs || va != c.rand();
	}
	EXPECT_TRUE(differs);

	// Reseeding from the clock keeps the stream and records the new seed.
	RandomPCG r(5, 9);
	r.randomize();
	EXPECT_EQ(r.get_increment(), 19u);
	EXPECT_NE(r.get_seed(), 5u);
}

TEST(RandomPCG, Ranges) {
	RandomPCG rng(99);
	for (int i = 0; i < 1000; i++) {
		const double d = rng.randd();
		EXPECT_GE(d, 0.0);
		EXPECT_LT(d, 1.0);
		const double down = rng.random_range(10, 0);
		EXPECT_GE(down, 0.0);
		EXPECT_LE(down, 10.0);
	}
	EXPECT_EQ(rng.random_range(5, 5), 5.0);
	// Mean and deviation of the normal draw, loosely.
	double sum = 0, sum2 = 0;
	const int n = 20000;
	for (int i = 0; i < n; i++) {
		const double v = Math::randfn(3, 2);
		ASSERT_TRUE(std::isfinite(v));
		sum += v;
		sum2 += v * v;
	}
	const double mean = sum / n;
	EXPECT_NEAR(mean, 3, 0.1);
	EXPECT_NEAR(::sqrt(sum2 / n - mean * mean), 2, 0.1);
}

TEST(Math, Ease) {
	const struct {
		double x, curve, expected;
	} cases[] = {
		{ 0.25, 2, 0.0625 },
		{ 0.25, 0.5, 0.4375 },
		{ 0.25, -2, 0.125 },
		{ 0.75, -2, 0.875 },
		{ -3, 2, 0 },
		{ 7, 2, 1 },
		{ 0.3, 0, 0 },
		{ 0.3, NAN, 0 },
		{ 0.5, 1, 0.5 },
	};
	for (const auto &c : cases) {
		EXPECT_DOUBLE_EQ(Math::ease(c.x, c.curve), c.expected) << c.x << ", " << c.curve;
	}
}
