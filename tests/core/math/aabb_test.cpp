#include "core/math/aabb.h"
#include "core/math/plane.h"

#include "math_test_utils.h"

namespace {

const char *NEGATIVE_AABB = "AABB size is negative, this is not supported. Use AABB.abs() to get an AABB with a positive size.";
const AABB UNIT(Vector3(0, 0, 0), Vector3(1, 1, 1));

} // namespace

TEST(AABB, Hello) {
	AABB box = UNIT;
	box.expand_to(Vector3(2, -1, 0.5f));
	EXPECT_EQ(box, AABB(Vector3(0, -1, 0), Vector3(2, 2, 1)));
	EXPECT_EQ(box.get_end(), Vector3(2, 1, 1));
	EXPECT_EQ(UNIT.merge(AABB(Vector3(3, 3, 3), Vector3(1, 1, 1))), AABB(Vector3(), Vector3(4, 4, 4)));
}

TEST(AABB, Intersection) {
	const struct {
		AABB other;
		AABB expected;
	} cases[] = {
		{ AABB(Vector3(0.5f, 0.5f, 0.5f), Vector3(1, 1, 1)), AABB(Vector3(0.5f, 0.5f, 0.5f), Vector3(0.5f, 0.5f, 0.5f)) },
		// Touching gives a box of zero thickness, not the empty box.
		{ AABB(Vector3(1, 0, 0), Vector3(1, 1, 1)), AABB(Vector3(1, 0, 0), Vector3(0, 1, 1)) },
		{ AABB(Vector3(1.5f, 0, 0), Vector3(1, 1, 1)), AABB() },
		{ AABB(Vector3(0, 0, -3), Vector3(1, 1, 1)), AABB() },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(UNIT.intersection(c.other), c.expected);
	}
	// Merging with the zero box includes the origin.
	EXPECT_EQ(AABB(Vector3(2, 2, 2), Vector3(1, 1, 1)).merge(AABB()), AABB(Vector3(), Vector3(3, 3, 3)));
}

TEST(AABB, IntersectsSegment) {
	const struct {
		Vector3 from, to;
		bool hit;
		Vector3 clip, normal;
	} cases[] = {
		{ Vector3(-1, 0.5f, 0.5f), Vector3(2, 0.5f, 0.5f), true, Vector3(0, 0.5f, 0.5f), Vector3(-1, 0, 0) },
		{ Vector3(2, 0.5f, 0.5f), Vector3(-1, 0.5f, 0.5f), true, Vector3(1, 0.5f, 0.5f), Vector3(1, 0, 0) },
		{ Vector3(0.5f, 3, 0.5f), Vector3(0.5f, -3, 0.5f), true, Vector3(0.5f, 1, 0.5f), Vector3(0, 1, 0) },
		// Starting inside: the start itself, no face.
		{ Vector3(0.5f, 0.5f, 0.5f), Vector3(3, 3, 3), true, Vector3(0.5f, 0.5f, 0.5f), Vector3() },
		// Lying in the plane of a face.
		{ Vector3(-1, 0, 0.5f), Vector3(2, 0, 0.5f), true, Vector3(0, 0, 0.5f), Vector3(-1, 0, 0) },
		{ Vector3(-1, 2, 0.5f), Vector3(2, 2, 0.5f), false, Vector3(), Vector3() },
		{ Vector3(-2, 0.5f, 0.5f), Vector3(-1, 0.5f, 0.5f), false, Vector3(), Vector3() },
		{ Vector3(0.25f, -1, 0.5f), Vector3(0.75f, 1, 0.5f), true, Vector3(0.5f, 0, 0.5f), Vector3(0, -1, 0) },
		// Crosses both slabs, but not at the same time.
		{ Vector3(-1, -0.5f, 0.5f), Vector3(0.5f, 3, 0.5f), false, Vector3(), Vector3() },
	};
	for (const auto &c : cases) {
		Vector3 clip, normal;
		SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << "," << c.from.z);
		ASSERT_EQ(UNIT.intersects_segment(c.from, c.to, &clip, &normal), c.hit);
		if (c.hit) {
			EXPECT_V3_NEAR(clip, c.clip, 1e-6);
			EXPECT_EQ(normal, c.normal);
		}
	}
}

TEST(AABB, IntersectsRay) {
	const struct {
		Vector3 from, dir;
		bool hit;
		Vector3 clip;
	} cases[] = {
		{ Vector3(-2, 0.5f, 0.5f), Vector3(1, 0, 0), true, Vector3(0, 0.5f, 0.5f) },
		{ Vector3(3, 3, 3), Vector3(-1, -1, -1), true, Vector3(1, 1, 1) },
		// Starting inside hits; the clip point is the start.
		{ Vector3(0.5f, 0.5f, 0.5f), Vector3(0, 1, 0), true, Vector3(0.5f, 0.5f, 0.5f) },
		// Parallel to a slab: outside it misses, on its boundary counts as inside.
		{ Vector3(-2, 1.5f, 0.5f), Vector3(1, 0, 0), false, Vector3() },
		{ Vector3(-2, 1, 0.5f), Vector3(1, 0, 0), true, Vector3(0, 1, 0.5f) },
		// The box behind the ray.
		{ Vector3(3, 0.5f, 0.5f), Vector3(1, 0, 0), false, Vector3() },
		// A zero direction hits exactly when the start lies in the box.
		{ Vector3(0.2f, 0.3f, 0.4f), Vector3(), true, Vector3(0.2f, 0.3f, 0.4f) },
		{ Vector3(2, 0.3f, 0.4f), Vector3(), false, Vector3() },
	};
	for (const auto &c : cases) {
		Vector3 clip(9, 9, 9);
		ASSERT_EQ(UNIT.intersects_ray(c.from, c.dir, &clip), c.hit) << c.from.x << " " << c.dir.x;
		EXPECT_EQ(UNIT.intersects_ray(c.from, c.dir), c.hit);
		if (c.hit) {
			EXPECT_V3_NEAR(clip, c.clip, 1e-6);
		} else {
			EXPECT_EQ(clip, Vector3(9, 9, 9));
		}
	}
}

TEST(AABB, NegativeSizeReportsAndGoesOn) {
	const AABB negative(Vector3(1, 1, 1), Vector3(-1, 1, 1));
	{
		ReportCapture cap;
		EXPECT_EQ(negative.intersection(UNIT), AABB(Vector3(1, 1, 1), Vector3(-1, 0, 0)));
		expect_one_report(cap, "intersection", "core/math/aabb.cpp", NEGATIVE_AABB, "");
	}
	{
		// Both boxes negative: still one report per call.
		ReportCapture cap;
		negative.merge(negative);
		expect_one_report(cap, "merge_with", "core/math/aabb.cpp", NEGATIVE_AABB, "");
	}
	{
		ReportCapture cap;
		negative.intersects_segment(Vector3(), Vector3(1, 1, 1));
		expect_one_report(cap, "intersects_segment", "core/math/aabb.cpp", NEGATIVE_AABB, "");
	}
	{
		ReportCapture cap;
		EXPECT_TRUE(negative.intersects_ray(Vector3(0.5f, 1.5f, 1.5f), Vector3(1, 0, 0)));
		expect_one_report(cap, "intersects_ray", "core/math/aabb.cpp", NEGATIVE_AABB, "");
	}
	{
		ReportCapture cap;
		AABB box = negative;
		box.expand_to(Vector3(3, 3, 3));
		EXPECT_EQ(box, AABB(Vector3(1, 1, 1), Vector3(2, 2, 2)));
		expect_one_report(cap, "expand_to", "./core/math/aabb.h", NEGATIVE_AABB, "");
	}
	{
		// Only the receiver is checked here.
		ReportCapture cap;
		UNIT.intersects_segment(Vector3(), Vector3(-1, -1, -1));
		AABB box = UNIT;
		box.expand_to(Vector3(-1, -1, -1));
		EXPECT_EQ(cap.count(), 0u);
	}
}

TEST(AABB, Queries) {
	EXPECT_EQ(AABB(Vector3(1, 1, 1), Vector3(-1, 2, -3)).abs(), AABB(Vector3(0, 1, -2), Vector3(1, 2, 3)));
	EXPECT_EQ(UNIT.get_center(), Vector3(0.5f, 0.5f, 0.5f));
	EXPECT_EQ(AABB(Vector3(), Vector3(2, 3, 4)).get_volume(), 24);
	EXPECT_TRUE(AABB(Vector3(), Vector3(1, 0, 1)).has_no_volume());
	EXPECT_FALSE(AABB(Vector3(), Vector3(1, 0, 1)).has_no_surface());
	EXPECT_TRUE(AABB().has_no_surface());
	EXPECT_EQ(UNIT.grow(1), AABB(Vector3(-1, -1, -1), Vector3(3, 3, 3)));
	EXPECT_EQ(UNIT.get_support(Vector3(1, 0, -1)), Vector3(1, 0, 0));
	EXPECT_EQ(UNIT.get_endpoint(5), Vector3(1, 0, 1));
	EXPECT_EQ(UNIT.get_endpoint(2), Vector3(0, 1, 0));
}

TEST(AABB, ContainmentRules) {
	EXPECT_TRUE(UNIT.has_point(Vector3(1, 1, 1)));
	EXPECT_TRUE(UNIT.has_point(Vector3(0, 0.5f, 0)));
	EXPECT_FALSE(UNIT.has_point(Vector3(1.001f, 0.5f, 0.5f)));
	// Touching faces do not intersect.
	EXPECT_FALSE(UNIT.intersects(AABB(Vector3(1, 0, 0), Vector3(1, 1, 1))));
	EXPECT_TRUE(UNIT.intersects(AABB(Vector3(0.9f, 0.9f, 0.9f), Vector3(1, 1, 1))));
	// The far faces must lie strictly beyond: a box does not enclose itself.
	EXPECT_FALSE(UNIT.encloses(UNIT));
	EXPECT_TRUE(UNIT.encloses(AABB(Vector3(0, 0, 0), Vector3(0.5f, 0.5f, 0.5f))));
	// A corner on the plane counts as under it.
	EXPECT_TRUE(UNIT.intersects_plane(Plane(Vector3(1, 0, 0), 0.5f)));
	EXPECT_FALSE(UNIT.intersects_plane(Plane(Vector3(1, 0, 0), 1)));
	EXPECT_TRUE(UNIT.intersects_plane(Plane(Vector3(1, 0, 0), 0)));
	EXPECT_FALSE(UNIT.intersects_plane(Plane(Vector3(1, 0, 0), 2)));
}

TEST(AABB, LongestAndShortestAxes) {
	const struct {
		Vector3 size;
		int longest, shortest;
	} cases[] = {
		{ Vector3(2, 2, 1), 0, 2 },
		{ Vector3(1, 2, 2), 1, 0 },
		{ Vector3(1, 1, 2), 2, 0 },
		{ Vector3(3, 1, 2), 0, 1 },
	};
	for (const auto &c : cases) {
		const AABB box(Vector3(), c.size);
		EXPECT_EQ(box.get_longest_axis_index(), c.longest) << c.size.x << c.size.y << c.size.z;
		EXPECT_EQ(box.get_shortest_axis_index(), c.shortest) << c.size.x << c.size.y << c.size.z;
		Vector3 unit;
		unit[c.longest] = 1;
		EXPECT_EQ(box.get_longest_axis(), unit);
		EXPECT_EQ(box.get_longest_axis_size(), c.size[c.longest]);
		EXPECT_EQ(box.get_shortest_axis_size(), c.size[c.shortest]);
	}
}

TEST(AABB, ContainmentReportsNegativeSizeAndBadEndpoint) {
	const AABB negative(Vector3(1, 1, 1), Vector3(-1, 1, 1));
	const struct {
		const char *function;
		bool (*call)(const AABB &);
	} cases[] = {
		{ "has_point", [](const AABB &p_box) { return p_box.has_point(Vector3()); } },
		{ "intersects", [](const AABB &p_box) { return UNIT.intersects(p_box); } },
		{ "encloses", [](const AABB &p_box) { return UNIT.encloses(p_box); } },
	};
	for (const auto &c : cases) {
		ReportCapture cap;
		c.call(negative);
		expect_one_report(cap, c.function, "core/math/aabb.cpp", NEGATIVE_AABB, "");
	}
	ReportCapture cap;
	EXPECT_EQ(UNIT.get_endpoint(8), Vector3());
	expect_one_report(cap, "get_endpoint", "core/math/aabb.cpp", "Method/function failed. Returning: Vector3()", "");
}
