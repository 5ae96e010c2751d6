// The global utility functions: the registry, the table of names and signatures, and the
// results and call errors of the functions themselves.

#include "core/math/math_funcs.h"
#include "core/math/random_pcg.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/variant/array.h"
#include "core/variant/variant_utility.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

typedef Callable::CallError CE;

class UtilityTest : public testing::Test {
protected:
	void SetUp() override {
		Variant::register_variant_operators();
		VariantUtility::register_variant_utility_functions();
	}
	void TearDown() override { VariantUtility::unregister_variant_utility_functions(); }
};

Variant call(const char *p_name, std::vector<Variant> p_args, CE *r_error = nullptr) {
	std::vector<const Variant *> ptrs;
	for (const Variant &v : p_args) {
		ptrs.push_back(&v);
	}
	Variant ret;
	CE error;
	VariantUtility::call_utility_function(StringName(p_name), &ret, ptrs.data(), int(ptrs.size()), error);
	if (r_error) {
		*r_error = error;
	} else {
		EXPECT_EQ(error.error, CE::CALL_OK) << p_name;
	}
	return ret;
}

TEST_F(UtilityTest, Hello) {
	EXPECT_TRUE(VariantUtility::has_utility_function("lerp"));
	EXPECT_EQ(double(call("lerp", { 0.0, 10.0, 0.5 })), 5.0);
}

} // namespace
