// The expression evaluator: parsing text into a tree, then evaluating it against inputs and a
// base object.

#include "core/math/expression.h"
#include "core/object/class_db.h"
#include "core/variant/variant_construct.h"
#include "core/variant/variant_setget.h"
#include "core/variant/variant_utility.h"

#include "test_utils.h"

#include <gtest/gtest.h>

namespace {

class ExpressionTest : public testing::Test {
protected:
	void SetUp() override {
		StringName::setup();
		Variant::register_variant_operators();
		Variant::register_variant_constructors();
		VariantSetGet::register_member_setters_getters();
		VariantUtility::register_variant_utility_functions();
	}
	void TearDown() override {
		VariantUtility::unregister_variant_utility_functions();
		VariantSetGet::unregister_member_setters_getters();
	}
};

TEST_F(ExpressionTest, Hello) {
	Ref<Expression> e;
	e.instantiate();
	ASSERT_EQ(e->parse("1 + 2 * 3"), OK);
	EXPECT_EQ(int64_t(e->execute()), 7);
	EXPECT_FALSE(e->has_execute_failed());
}

} // namespace
