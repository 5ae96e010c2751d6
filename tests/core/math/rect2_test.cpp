#include "core/math/rect2.h"
#include "core/math/transform_2d.h"

#include "math_test_utils.h"

namespace {

const char *NEGATIVE_RECT2 = "Rect2 size is negative, this is not supported. Use Rect2.abs() to get a Rect2 with a positive size.";
const Rect2 UNIT(0, 0, 1, 1);

} // namespace

TEST(Rect2, Hello) {
	Vector2 pos, normal;
	EXPECT_TRUE(UNIT.intersects_segment(Vector2(-1, 0.5f), Vector2(2, 0.5f), &pos, &normal));
	EXPECT_EQ(pos, Vector2(0, 0.5f));
	EXPECT_EQ(normal, Vector2(-1, 0));
	EXPECT_EQ(UNIT.get_end(), Vector2(1, 1));
}

TEST(Rect2, IntersectsSegment) {
	const struct {
		Vector2 from, to;
		bool hit;
		Vector2 pos, normal;
	} cases[] = {
		{ Vector2(0.5f, 2), Vector2(0.5f, -1), true, Vector2(0.5f, 1), Vector2(0, 1) },
		{ Vector2(0.5f, 0.5f), Vector2(3, 0.5f), true, Vector2(0.5f, 0.5f), Vector2() },
		{ Vector2(0, -1), Vector2(0, 2), true, Vector2(0, 0), Vector2(0, -1) },
		{ Vector2(2, -1), Vector2(2, 2), false, Vector2(), Vector2() },
	};
	for (const auto &c : cases) {
		Vector2 pos, normal;
		ASSERT_EQ(UNIT.intersects_segment(c.from, c.to, &pos, &normal), c.hit);
		if (c.hit) {
			EXPECT_V2_NEAR(pos, c.pos, 1e-6);
			EXPECT_EQ(normal, c.normal);
		}
	}
}

TEST(Rect2, IntersectsTransformed) {
	const struct {
		Transform2D xform;
		Rect2 rect;
		bool hit;
	} cases[] = {
		// Touching along our own edge does not count.
		{ Transform2D(), Rect2(1, 0, 1, 1), false },
		{ Transform2D(), Rect2(0.5f, 0.5f, 1, 1), true },
		{ Transform2D(), Rect2(-3, -3, 1, 1), false },
		// A 45° square whose corner pokes into the receiver.
		{ Transform2D((float)Math_PI / 4, Vector2(0.5f, -0.5f)), Rect2(0, 0, 0.8f, 0.8f), true },
		// Same square, its corner just outside; only the rotated axes separate them.
		{ Transform2D((float)Math_PI / 4, Vector2(1.3f, -0.9f)), Rect2(0, 0, 0.8f, 0.8f), false },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(UNIT.intersects_transformed(c.xform, c.rect), c.hit) << c.rect.position.x << ", " << c.rect.position.y;
	}
}

TEST(Rect2, IntegerConversions) {
	EXPECT_EQ(Rect2i(Rect2(-1.5f, 2.7f, 3.9f, NAN)), Rect2i(-1, 2, 3, 0));
	EXPECT_EQ(Rect2i(Rect2(1e20f, 0, 0, 0)), Rect2i(INT32_MAX, 0, 0, 0));
	EXPECT_EQ(Rect2(Rect2i(-1, 2, 3, 4)), Rect2(-1, 2, 3, 4));
}

TEST(Rect2, NegativeSizeReportsAndGoesOn) {
	const Rect2 negative(1, 0, -1, 1);
	{
		ReportCapture cap;
		negative.intersects_segment(Vector2(0.5f, -1), Vector2(0.5f, 2));
		expect_one_report(cap, "intersects_segment", "core/math/rect2.cpp", NEGATIVE_RECT2, "");
	}
	{
		ReportCapture cap;
		UNIT.intersects_transformed(Transform2D(), negative);
		expect_one_report(cap, "intersects_transformed", "core/math/rect2.cpp", NEGATIVE_RECT2, "");
	}
}
