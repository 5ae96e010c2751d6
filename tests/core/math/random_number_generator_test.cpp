#include "core/math/random_number_generator.h"

#include "core/object/class_db.h"
#include "tests/core/object/object_test_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

TEST(RandomNumberGenerator, Hello) {
	Ref<RandomNumberGenerator> rng;
	rng.instantiate();
	EXPECT_EQ(rng->get_seed(), 12047754176567800795ULL);
	EXPECT_EQ(rng->get_state(), 12114003972236794897ULL);
	RandomPCG reference;
	for (int i = 0; i < 4; i++) {
		EXPECT_EQ(rng->randi(), reference.rand());
	}
}

TEST(RandomNumberGenerator, SeedsAndStatesReproduceSequences) {
	Ref<RandomNumberGenerator> a, b;
	a.instantiate();
	b.instantiate();
	a->set_seed(77);
	b->set_seed(77);
	EXPECT_EQ(a->get_seed(), 77u);
	for (int i = 0; i < 16; i++) {
		EXPECT_EQ(a->randi(), b->randi());
		EXPECT_EQ(a->randf(), b->randf());
		EXPECT_EQ(a->randi_range(-5, 5), b->randi_range(-5, 5));
	}

	// Restoring a state replays the draws; the seed stays what it was.
	const uint64_t state = a->get_state();
	const double first = a->randfn(2.0, 3.0);
	const uint32_t next = a->randi();
	a->set_state(state);
	EXPECT_EQ(a->randfn(2.0, 3.0), first);
	EXPECT_EQ(a->randi(), next);
	EXPECT_EQ(a->get_seed(), 77u);

	a->randomize();
	EXPECT_NE(a->get_seed(), 77u);
}

TEST(RandomNumberGenerator, Ranges) {
	Ref<RandomNumberGenerator> rng;
	rng.instantiate();
	rng->set_seed(5);
	const struct {
		int64_t from, to, low, high;
	} cases[] = {
		{ 1, 10, 1, 10 },
		{ 10, 1, 1, 10 }, // Either order.
		{ -3, 3, -3, 3 },
		{ 5, 5, 5, 5 },
		{ 4294967296LL, 4294967300LL, 0, 4 }, // Only the low 32 bits count.
		{ INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX },
	};
	for (const auto &c : cases) {
		std::set<int64_t> seen;
		for (int i = 0; i < 400; i++) {
			const int64_t v = rng->randi_range(c.from, c.to);
			ASSERT_GE(v, c.low) << c.from << ".." << c.to;
			ASSERT_LE(v, c.high) << c.from << ".." << c.to;
			seen.insert(v);
		}
		if (c.high - c.low <= 10) {
			EXPECT_EQ(int64_t(seen.size()), c.high - c.low + 1) << c.from << ".." << c.to;
		}
	}

	// Equal bounds draw nothing.
	const uint64_t state = rng->get_state();
	EXPECT_EQ(rng->randi_range(7, 7), 7);
	EXPECT_EQ(rng->get_state(), state);

	double sum = 0;
	for (int i = 0; i < 2000; i++) {
		const float f = rng->randf();
		ASSERT_GE(f, 0.0f);
		ASSERT_LE(f, 1.0f);
		const double r = rng->randf_range(-2.0, 6.0);
		ASSERT_GE(r, -2.0);
		ASSERT_LE(r, 6.0);
		const double n = rng->randfn(10.0, 2.0);
		ASSERT_TRUE(std::isfinite(n));
		sum += n;
	}
	EXPECT_NEAR(sum / 2000, 10.0, 0.3);
	EXPECT_EQ(rng->randfn(4.5, 0.0), 4.5);
}

TEST(RandomNumberGenerator, Bindings) {
	ClassDB::register_class<RandomNumberGenerator>();
	for (const char *name : { "set_seed", "get_seed", "set_state", "get_state", "randi", "randf", "randfn", "randf_range", "randi_range", "randomize" }) {
		MethodBind *bind = ClassDB::get_method("RandomNumberGenerator", name);
		ASSERT_NE(bind, nullptr) << name;
		EXPECT_EQ(bind->is_const(), std::string(name) == "get_state") << name;
	}
	EXPECT_EQ(ClassDB::get_method("RandomNumberGenerator", "randfn")->get_default_argument_count(), 2);
	for (const char *property : { "seed", "state" }) {
		bool valid = false;
		EXPECT_EQ(ClassDB::class_get_default_property_value("RandomNumberGenerator", property, &valid), Variant(0)) << property;
		EXPECT_TRUE(valid) << property;
	}

	Object *obj = ClassDB::instantiate("RandomNumberGenerator");
	ASSERT_NE(obj, nullptr);
	Ref<RandomNumberGenerator> rng(Object::cast_to<RandomNumberGenerator>(obj));
	Ref<RandomNumberGenerator> reference;
	reference.instantiate();

	// One argument to randfn keeps the deviation at 1.
	reference->set_seed(9);
	const double expected = reference->randfn(3.0, 1.0);
	rng->set("seed", 9);
	Variant mean = 3.0;
	const Variant *args[] = { &mean };
	Callable::CallError error;
	const Variant drawn = ClassDB::get_method("RandomNumberGenerator", "randfn")->call(*rng, args, 1, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(double(drawn), expected);

	// The seed property reseeds; the state property set afterwards wins over it.
	rng->set("seed", 9);
	EXPECT_EQ(uint64_t(int64_t(rng->get("state"))), RandomPCG(9).get_state());
	rng->set("state", 1234);
	EXPECT_EQ(int64_t(rng->get("state")), 1234);
	EXPECT_EQ(int64_t(rng->get("seed")), 9);
	reference->set_seed(9);
	reference->set_state(1234);
	EXPECT_EQ(rng->randi(), reference->randi());
}
