#include "core/math/math_funcs.h"
#include "core/math/random_pcg.h"

#include "math_test_utils.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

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

TEST(RandomPCG, AgreesWithPcgCpp) {
	// libpcg-cpp's pcg32(seed, stream): its increment, its state after seeding and its first outputs.
	const struct {
		uint64_t seed, stream, increment, state;
		uint32_t outputs[8];
	} cases[] = {
		{ 12047754176567800795ULL, 1442695040888963407ULL, 2885390081777926815ULL, 12114003972236794897ULL, { 0xbc69701d, 0x9f0892b6, 0xf672bf5b, 0xfa9e12cc, 0x4189e841, 0xbc0d47be, 0x5a959456, 0x50b28115 } },
		{ 42ULL, 54ULL, 109ULL, 1753877967969059832ULL, { 0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e, 0xbfc6a3ad, 0x812fff6d } },
		{ 0ULL, 0ULL, 1ULL, 6364136223846793006ULL, { 0xe4c14788, 0x379c6516, 0x5c4ab3bb, 0x601d23e0, 0x1c382b8c, 0xd1faab16, 0x67680a2d, 0x92014a6e } },
		{ 18446744073709551615ULL, 9223372036854775807ULL, 18446744073709551615ULL, 5718471626015965605ULL, { 0x2675c047, 0x7779a837, 0xa145aa13, 0x5f6be726, 0x523c44c5, 0x75a406d6, 0xe6643b13, 0x8e3d51a0 } },
	};
	for (const auto &c : cases) {
		RandomPCG rng(c.seed, c.stream);
		EXPECT_EQ(rng.get_increment(), c.increment) << c.seed;
		EXPECT_EQ(rng.get_state(), c.state) << c.seed;
		for (uint32_t expected : c.outputs) {
			EXPECT_EQ(rng.rand(), expected) << c.seed;
		}
		// The same sequence from the state alone.
		RandomPCG moved(0, c.stream);
		moved.set_state(c.state);
		EXPECT_EQ(moved.rand(), c.outputs[0]) << c.seed;
	}
}

TEST(RandomPCG, GlobalGeneratorIsSharedSafely) {
	// Threads drawing at once take the global sequence between them: no draw lost or repeated.
	const int threads = 4;
	const int draws = 5000;
	Math::seed(77);
	std::vector<std::vector<uint32_t>> taken(threads);
	std::vector<std::thread> workers;
	for (int t = 0; t < threads; t++) {
		workers.emplace_back([&taken, t] {
			for (int i = 0; i < draws; i++) {
				taken[t].push_back(Math::rand());
			}
		});
	}
	for (std::thread &w : workers) {
		w.join();
	}
	std::vector<uint32_t> all;
	for (const auto &v : taken) {
		all.insert(all.end(), v.begin(), v.end());
	}
	RandomPCG reference(77);
	std::vector<uint32_t> expected;
	for (int i = 0; i < threads * draws; i++) {
		expected.push_back(reference.rand());
	}
	std::sort(all.begin(), all.end());
	std::sort(expected.begin(), expected.end());
	EXPECT_EQ(all, expected);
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
