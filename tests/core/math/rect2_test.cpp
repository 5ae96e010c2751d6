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

TEST(Rect2, AreaCenterAndPoints) {
	const Rect2 r(1, 2, 4, 6);
	EXPECT_EQ(r.get_area(), 24);
	EXPECT_EQ(r.get_center(), Vector2(3, 5));
	EXPECT_FALSE(r.has_no_area());
	EXPECT_TRUE(Rect2(0, 0, 0, 5).has_no_area());
	// The right and bottom edges are outside.
	EXPECT_TRUE(Rect2(0, 0, 2, 2).has_point(Vector2(0, 0)));
	EXPECT_FALSE(Rect2(0, 0, 2, 2).has_point(Vector2(2, 1)));
	EXPECT_FALSE(Rect2(0, 0, 2, 2).has_point(Vector2(1, -0.1f)));
}

TEST(Rect2, OverlapRules) {
	const Rect2 a(0, 0, 2, 2), touching(2, 0, 2, 2), overlapping(1, 1, 2, 2);
	EXPECT_FALSE(a.intersects(touching));
	EXPECT_TRUE(a.intersects(touching, true));
	EXPECT_EQ(a.intersection(touching), Rect2());
	EXPECT_TRUE(a.intersects(overlapping));
	EXPECT_EQ(a.intersection(overlapping), Rect2(1, 1, 1, 1));
	EXPECT_TRUE(a.encloses(a));
	EXPECT_TRUE(a.encloses(Rect2(0.5f, 0.5f, 1, 1)));
	EXPECT_FALSE(a.encloses(overlapping));
	EXPECT_EQ(a.merge(Rect2(3, -1, 1, 1)), Rect2(0, -1, 4, 3));
	EXPECT_EQ(a.expand(Vector2(-1, 5)), Rect2(-1, 0, 3, 5));
	EXPECT_EQ(a.expand(Vector2(1, 1)), a);
}

TEST(Rect2, Growing) {
	EXPECT_EQ(UNIT.grow(1), Rect2(-1, -1, 3, 3));
	const struct {
		int side;
		Rect2 expected;
	} sides[] = {
		{ SIDE_LEFT, Rect2(-5, 0, 6, 1) },
		{ SIDE_TOP, Rect2(0, -5, 1, 6) },
		{ SIDE_RIGHT, Rect2(0, 0, 6, 1) },
		{ SIDE_BOTTOM, Rect2(0, 0, 1, 6) },
		{ 7, UNIT },
		{ -1, UNIT },
	};
	for (const auto &c : sides) {
		EXPECT_EQ(UNIT.grow_side(Side(c.side), 5), c.expected) << c.side;
	}
	EXPECT_EQ(UNIT.grow_individual(1, 2, 3, 4), Rect2(-1, -2, 5, 7));
	EXPECT_EQ(Rect2(1, 1, -3, 2).abs(), Rect2(-2, 1, 3, 2));
}

TEST(Rect2i, Basics) {
	EXPECT_EQ(Rect2i(0, 0, 5, 5).get_center(), Vector2i(2, 2));
	EXPECT_EQ(Rect2i(0, 0, -5, 5).get_center(), Vector2i(-2, 2));
	EXPECT_EQ(Rect2i(-1, -1, -3, 3).abs(), Rect2i(-4, -1, 3, 3));
	EXPECT_EQ(Rect2i(0, 0, 3, 4).get_area(), 12);
	EXPECT_EQ(Rect2i(0, 0, 65536, 65536).get_area(), 0); // wraps in 32 bits
	EXPECT_TRUE(Rect2i(0, 0, 0, 3).has_no_area());
	EXPECT_TRUE(Rect2i(0, 0, 2, 2).has_point(Vector2i(1, 1)));
	EXPECT_FALSE(Rect2i(0, 0, 2, 2).has_point(Vector2i(2, 1)));
	EXPECT_EQ(Rect2i(0, 0, 1, 1).grow(2), Rect2i(-2, -2, 5, 5));
	EXPECT_EQ(Rect2i(0, 0, 1, 1).grow_side(SIDE_TOP, 5), Rect2i(0, -5, 1, 6));
	EXPECT_EQ(Rect2i(0, 0, 1, 1).grow_side(Side(9), 5), Rect2i(0, 0, 1, 1));
	EXPECT_EQ(Rect2i(0, 0, 1, 1).grow_individual(1, 2, 3, 4), Rect2i(-1, -2, 5, 7));
}

TEST(Rect2i, OverlapRules) {
	const Rect2i a(0, 0, 2, 2), touching(2, 0, 2, 2), overlapping(1, 1, 2, 2);
	EXPECT_FALSE(a.intersects(touching));
	EXPECT_EQ(a.intersection(touching), Rect2i());
	EXPECT_EQ(a.intersection(overlapping), Rect2i(1, 1, 1, 1));
	EXPECT_TRUE(a.encloses(a));
	EXPECT_FALSE(a.encloses(overlapping));
	EXPECT_EQ(a.merge(Rect2i(3, -1, 1, 1)), Rect2i(0, -1, 4, 3));
	EXPECT_EQ(a.expand(Vector2i(-1, 5)), Rect2i(-1, 0, 3, 5));
	// Ends past INT32_MAX are compared exactly, not wrapped.
	const Rect2i far(INT32_MAX - 1, 0, 10, 10);
	EXPECT_TRUE(far.has_point(Vector2i(INT32_MAX, 5)));
	EXPECT_TRUE(far.intersects(Rect2i(INT32_MAX, 0, 1, 1)));
	EXPECT_TRUE(far.encloses(Rect2i(INT32_MAX, 0, 1, 1)));
}

TEST(Rect2, NegativeSizeReportsEachOperation) {
	const Rect2 negative(1, 0, -1, 1);
	const char *functions[] = { "has_point", "intersects", "intersects", "encloses", "merge", "expand_to" };
	for (int i = 0; i < 6; i++) {
		ReportCapture cap;
		switch (i) {
			case 0:
				negative.has_point(Vector2());
				break;
			case 1:
				UNIT.intersects(negative);
				break;
			case 2:
				UNIT.intersection(negative);
				break;
			case 3:
				UNIT.encloses(negative);
				break;
			case 4:
				// The merged rectangle is still computed from the values as they are.
				EXPECT_EQ(negative.merge(UNIT), Rect2(0, 0, 1, 1));
				break;
			case 5:
				negative.expand(Vector2(3, 3));
				break;
		}
		expect_one_report(cap, functions[i], "core/math/rect2.cpp", NEGATIVE_RECT2, "");
	}
}

TEST(Rect2i, NegativeSizeReportsEachOperation) {
	const char *text = "Rect2i size is negative, this is not supported. Use Rect2i.abs() to get a Rect2i with a positive size.";
	const Rect2i negative(1, 0, -1, 1), unit(0, 0, 1, 1);
	const char *functions[] = { "has_point", "intersects", "intersects", "encloses", "merge", "expand_to" };
	for (int i = 0; i < 6; i++) {
		ReportCapture cap;
		switch (i) {
			case 0:
				negative.has_point(Vector2i());
				break;
			case 1:
				unit.intersects(negative);
				break;
			case 2:
				unit.intersection(negative);
				break;
			case 3:
				unit.encloses(negative);
				break;
			case 4:
				EXPECT_EQ(negative.merge(unit), Rect2i(0, 0, 1, 1));
				break;
			case 5:
				negative.expand(Vector2i(3, 3));
				break;
		}
		expect_one_report(cap, functions[i], "core/math/rect2i.cpp", text, "");
	}
}
