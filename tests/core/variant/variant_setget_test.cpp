// Access to the parts of a value: named members, elements by index and entries by key, in their
// generic, validated and pointer forms.

#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/object/object.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_setget.h"

#include "test_utils.h"

#include <gtest/gtest.h>

namespace {

class SetGetTest : public testing::Test {
protected:
	void SetUp() override { VariantSetGet::register_member_setters_getters(); }
};

TEST_F(SetGetTest, Hello) {
	Variant v = Vector2(1, 2);
	bool valid = false;
	EXPECT_EQ(VariantSetGet::get_named(v, "y", valid), Variant(2.0));
	EXPECT_TRUE(valid);
	VariantSetGet::set_named(v, "x", 3, valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(v, Variant(Vector2(3, 2)));
}

} // namespace
