#include "core/config/project_settings.h"
#include "scene/resources/rectangle_shape_2d.h"
#include "scene/resources/segment_shape_2d.h"
#include "scene/resources/separation_ray_shape_2d.h"
#include "tests/scene/main/scene_env.h"
#include "tests/servers/physics/recording_physics_server.h"
#include "tests/servers/rendering/recording_rendering_server.h"

#include <cmath>

namespace {

// Hands out numbered shapes and, when asked to, writes contact pairs as a real server would.
class ShapeServer : public RecordingVidurarOzuvod2E {
public:
	uint64_t next_rid = 1;
	int contact_pairs = 0;

	RID rectangle_shape_create() override {
		RecordingVidurarOzuvod2E::rectangle_shape_create();
		return RID::from_uint64(next_rid++);
	}
	RID separation_ray_shape_create() override {
		RecordingVidurarOzuvod2E::separation_ray_shape_create();
		return RID::from_uint64(next_rid++);
	}
	RID segment_shape_create() override {
		RecordingVidurarOzuvod2E::segment_shape_create();
		return RID::from_uint64(next_rid++);
	}
	bool shape_collide(RID p_a, const Transform2D &p_xform_a, const Vector2 &p_motion_a, RID p_b, const Transform2D &p_xform_b, const Vector2 &p_motion_b, Vector2 *p_results, int p_result_max, int &r_result_count) override {
		RecordingVidurarOzuvod2E::shape_collide(p_a, p_xform_a, p_motion_a, p_b, p_xform_b, p_motion_b, p_results, p_result_max, r_result_count);
		if (p_results) {
			r_result_count = MIN(contact_pairs, p_result_max);
			for (int i = 0; i < r_result_count * 2; i++) {
				p_results[i] = Vector2(i, -i);
			}
		}
		return contact_pairs > 0;
	}
};

class Shape2DTest : public testing::Test {
protected:
	ShapeServer *physics = nullptr;
	RecordingRenderingServer *rendering = nullptr;

	void SetUp() override {
		register_physics_classes();
		if (!ClassDB::class_exists("RenderingServer")) {
			ClassDB::register_abstract_class<RenderingServer>();
		}
		physics = memnew(ShapeServer);
		rendering = memnew(RecordingRenderingServer);
	}
	void TearDown() override {
		memdelete(rendering);
		memdelete(physics);
	}

	std::vector<std::string> log_of(const std::string &p_name) const {
		std::vector<std::string> lines;
		for (const std::string &line : physics->log) {
			if (line.compare(0, p_name.size() + 1, p_name + "(") == 0) {
				lines.push_back(line);
			}
		}
		return lines;
	}
};

} // namespace

TEST_F(Shape2DTest, HelloRectangle) {
	Ref<RectangleShape2D> rect;
	rect.instantiate();
	EXPECT_EQ(rect->get_size(), Vector2(20, 20));
	EXPECT_EQ(rect->get_bounding_rect(), Rect2(-10, -10, 20, 20));
	EXPECT_NEAR(rect->get_bounding_radius(), std::sqrt(800.0) * 0.5, 1e-5);
	EXPECT_EQ(log_of("shape_set_data"), std::vector<std::string>{ "shape_set_data(RID(1), (10, 10))" });

	rect->set_size(Vector2(0, 5));
	EXPECT_EQ(log_of("shape_set_data").back(), "shape_set_data(RID(1), (0, 2.5))");
}

TEST_F(Shape2DTest, NegativeSizeIsRefused) {
	Ref<RectangleShape2D> rect;
	rect.instantiate();
	physics->log.clear();
	ReportCapture reports;
	rect->set_size(Vector2(-1, 5));
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.last_error(), "Condition \"p_size.x < 0 || p_size.y < 0\" is true.");
	EXPECT_EQ(reports.reports.back().message, "RectangleShape2D size cannot be negative.");
	EXPECT_EQ(reports.reports.back().function, "set_size");
	EXPECT_NE(reports.reports.back().file.find("scene/resources/rectangle_shape_2d"), std::string::npos);
	EXPECT_EQ(rect->get_size(), Vector2(20, 20));
	EXPECT_TRUE(physics->log.empty());

	// The unlisted "extents" goes through the same check and still counts as handled.
	reports.clear();
	bool valid = false;
	rect->set("extents", Vector2(-1, 1), &valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(reports.count(), 1u);
	EXPECT_EQ(rect->get_size(), Vector2(20, 20));
}

TEST_F(Shape2DTest, ExtentsAreHalfTheSizeAndNeverListed) {
	Ref<RectangleShape2D> rect;
	rect.instantiate();
	rect->set("extents", Vector2(5, 3));
	EXPECT_EQ(rect->get_size(), Vector2(10, 6));
	EXPECT_EQ(Vector2(rect->get("extents")), Vector2(5, 3));
	List<PropertyInfo> properties;
	rect->get_property_list(&properties);
	bool has_size = false;
	for (const PropertyInfo &property : properties) {
		EXPECT_NE(to_std(property.name), "extents");
		has_size = has_size || property.name == "size";
	}
	EXPECT_TRUE(has_size);
}

TEST_F(Shape2DTest, RectangleDrawsAnOutlineWhenTheSettingAllows) {
	Ref<RectangleShape2D> rect;
	rect.instantiate();
	rect->set_size(Vector2(4, 2));
	const RID item = RID::from_uint64(77);
	const Color color(1, 0, 0, 0.5);

	ProjectSettings::get_singleton()->set_setting("debug/shapes/collision/draw_2d_outlines", Variant());
	rect->draw(item, color);
	EXPECT_TRUE(bool(ProjectSettings::get_singleton()->get_setting("debug/shapes/collision/draw_2d_outlines")));
	ASSERT_EQ(rendering->calls_to("canvas_item_add_rect").size(), 1u);
	EXPECT_EQ(Rect2(rendering->calls_to("canvas_item_add_rect")[0].arguments[1]), Rect2(-2, -1, 4, 2));
	ASSERT_EQ(rendering->calls_to("canvas_item_add_polyline").size(), 1u);
	const Array outline = rendering->calls_to("canvas_item_add_polyline")[0].arguments;
	const PackedVector2Array points = outline[1];
	const PackedVector2Array expected = { Vector2(-2, -1), Vector2(2, -1), Vector2(2, 1), Vector2(-2, 1), Vector2(-2, -1) };
	EXPECT_EQ(points, expected);
	EXPECT_EQ(PackedColorArray(outline[2]), PackedColorArray({ color, color, color, color, color }));
	EXPECT_EQ(float(outline[3]), 1.0f);
	EXPECT_FALSE(bool(outline[4]));

	ProjectSettings::get_singleton()->set_setting("debug/shapes/collision/draw_2d_outlines", false);
	rect->draw(item, color);
	EXPECT_EQ(rendering->calls_to("canvas_item_add_rect").size(), 2u);
	EXPECT_EQ(rendering->calls_to("canvas_item_add_polyline").size(), 1u);
	ProjectSettings::get_singleton()->set_setting("debug/shapes/collision/draw_2d_outlines", true);
}

TEST_F(Shape2DTest, HelloSegment) {
	Ref<SegmentShape2D> segment;
	segment.instantiate();
	EXPECT_EQ(segment->get_bounding_rect(), Rect2(0, 0, 0, 10));
	EXPECT_EQ(log_of("shape_set_data"), std::vector<std::string>{ "shape_set_data(RID(1), [P: (0, 0), S: (0, 10)])" });
	segment->draw(RID::from_uint64(5), Color(1, 1, 1));
	ASSERT_EQ(rendering->calls_to("canvas_item_add_line").size(), 1u);
	const Array line = rendering->calls_to("canvas_item_add_line")[0].arguments;
	EXPECT_EQ(Vector2(line[1]), Vector2(0, 0));
	EXPECT_EQ(Vector2(line[2]), Vector2(0, 10));
	EXPECT_EQ(float(line[4]), 3.0f);

	segment->set_a(Vector2(3, 0));
	segment->set_b(Vector2(0, 4));
	EXPECT_NEAR(segment->get_bounding_radius(), 5.0, 1e-6);
	EXPECT_EQ(segment->get_bounding_rect(), Rect2(0, 0, 3, 4));
}

struct HitCase {
	Vector2 a, b, point;
	double distance; // from GEOS (shapely): LineString([a, b]).distance(Point(point))
};

void PrintTo(const HitCase &p_case, std::ostream *p_out) {
	*p_out << "point (" << p_case.point.x << ", " << p_case.point.y << ")";
}

class SegmentHitTest : public Shape2DTest, public testing::WithParamInterface<HitCase> {};

// A point hits when strictly closer than the tolerance: just above the distance hits, the
// distance itself misses.
TEST_P(SegmentHitTest, DistanceDecidesTheHit) {
	const HitCase &c = GetParam();
	Ref<SegmentShape2D> segment;
	segment.instantiate();
	segment->set_a(c.a);
	segment->set_b(c.b);
	EXPECT_TRUE(segment->hit_test_point(c.point, c.distance + 1e-4));
	EXPECT_FALSE(segment->hit_test_point(c.point, c.distance - 1e-4));
}

INSTANTIATE_TEST_SUITE_P(Points, SegmentHitTest,
		testing::Values(
				HitCase{ Vector2(0, 0), Vector2(10, 0), Vector2(5, 2), 2.0 },
				HitCase{ Vector2(0, 0), Vector2(10, 0), Vector2(-3, 0), 3.0 },
				HitCase{ Vector2(1, 1), Vector2(1, 1), Vector2(1, 2), 1.0 },
				HitCase{ Vector2(-2, 3), Vector2(7, -4), Vector2(4, 4), 4.472995898465848 },
				HitCase{ Vector2(-2, 3), Vector2(7, -4), Vector2(9, -9), 5.385164807134504 },
				HitCase{ Vector2(0.5, 0.25), Vector2(3.75, 8.5), Vector2(-1, 6), 3.503128569924958 }));

TEST_F(Shape2DTest, ExactDistanceIsNotAHit) {
	Ref<SegmentShape2D> segment;
	segment.instantiate();
	segment->set_b(Vector2(10, 0));
	EXPECT_TRUE(segment->hit_test_point(Vector2(5, 2), 2.5));
	EXPECT_FALSE(segment->hit_test_point(Vector2(5, 2), 2.0));
}

TEST_F(Shape2DTest, CollisionTestsGoToTheServer) {
	Ref<RectangleShape2D> rect;
	rect.instantiate();
	Ref<SegmentShape2D> segment;
	segment.instantiate();
	physics->log.clear();

	EXPECT_FALSE(rect->collide(Transform2D(), segment, Transform2D()));
	physics->contact_pairs = 20;
	EXPECT_TRUE(rect->collide_with_motion(Transform2D(), Vector2(1, 0), segment, Transform2D(), Vector2(0, 1)));
	const Array contacts = rect->collide_and_get_contacts(Transform2D(), segment, Transform2D());
	ASSERT_EQ(contacts.size(), 32);
	EXPECT_EQ(Vector2(contacts[31]), Vector2(31, -31));
	physics->contact_pairs = 0;
	EXPECT_TRUE(rect->collide_with_motion_and_get_contacts(Transform2D(), Vector2(), segment, Transform2D(), Vector2()).is_empty());

	const std::vector<std::string> calls = log_of("shape_collide");
	ASSERT_EQ(calls.size(), 4u);
	EXPECT_EQ(calls[0], "shape_collide(RID(1), [X: (1, 0), Y: (0, 1), O: (0, 0)], (0, 0), RID(2), [X: (1, 0), Y: (0, 1), O: (0, 0)], (0, 0), null, 0, 0)");
	EXPECT_NE(calls[2].find(", ptr, 16, 0)"), std::string::npos);
}

TEST_F(Shape2DTest, NullShapeIsReported) {
	Ref<RectangleShape2D> rect;
	rect.instantiate();
	ReportCapture reports;
	EXPECT_FALSE(rect->collide(Transform2D(), Ref<Shape2D>(), Transform2D()));
	EXPECT_EQ(reports.last_error(), "Condition \"p_shape.is_null()\" is true. Returning: false");
	EXPECT_EQ(reports.reports.back().function, "collide");
	EXPECT_TRUE(rect->collide_with_motion_and_get_contacts(Transform2D(), Vector2(), Ref<Shape2D>(), Transform2D(), Vector2()).is_empty());
	EXPECT_EQ(reports.last_error(), "Condition \"p_shape.is_null()\" is true. Returning: Array()");
	EXPECT_EQ(reports.reports.back().function, "collide_with_motion_and_get_contacts");
	EXPECT_NE(reports.reports.back().file.find("scene/resources/shape_2d"), std::string::npos);
	EXPECT_FALSE(physics->logged("shape_collide"));
}

TEST_F(Shape2DTest, SolverBiasAndLifetime) {
	{
		Ref<RectangleShape2D> rect;
		rect.instantiate();
		rect->set_custom_solver_bias(2.5);
		EXPECT_EQ(rect->get_custom_solver_bias(), 2.5);
		EXPECT_EQ(log_of("shape_set_custom_solver_bias"), std::vector<std::string>{ "shape_set_custom_solver_bias(RID(1), 2.5)" });
	}
	EXPECT_EQ(log_of("free"), std::vector<std::string>{ "free(RID(1))" });
}

TEST_F(Shape2DTest, HelloSeparationRay) {
	Ref<SeparationRayShape2D> ray;
	ray.instantiate();
	EXPECT_EQ(ray->get_length(), 20.0f);
	EXPECT_FALSE(ray->get_slide_on_slope());
	EXPECT_EQ(log_of("shape_set_data"), std::vector<std::string>{ "shape_set_data(RID(1), {\"length\":20, \"slide_on_slope\":false})" });
	EXPECT_EQ(ray->get_bounding_rect().position, Vector2(-2.8284271f, -2.8284271f));
	EXPECT_NEAR(ray->get_bounding_rect().size.y, 25.656854, 1e-5);

	ray->set_length(-5);
	EXPECT_EQ(ray->get_bounding_radius(), -5.0f);
	EXPECT_EQ(log_of("shape_set_data").back(), "shape_set_data(RID(1), {\"length\":-5, \"slide_on_slope\":false})");
	ray->set_length(-20);
	EXPECT_NEAR(ray->get_bounding_rect().position.y, -22.828427, 1e-5);
}

struct ArrowCase {
	real_t length;
	bool has_line;
	Vector2 line_end;
	Vector2 tip, left, right;
};

void PrintTo(const ArrowCase &p_case, std::ostream *p_out) {
	*p_out << "length " << p_case.length;
}

class SeparationRayDrawTest : public Shape2DTest, public testing::WithParamInterface<ArrowCase> {};

TEST_P(SeparationRayDrawTest, LineAndArrowHead) {
	const ArrowCase &c = GetParam();
	Ref<SeparationRayShape2D> ray;
	ray.instantiate();
	ray->set_length(c.length);
	ray->draw(RID::from_uint64(9), Color(0, 1, 0));
	const std::vector<RecordingRenderingServer::Call> lines = rendering->calls_to("canvas_item_add_line");
	ASSERT_EQ(lines.size(), c.has_line ? 1u : 0u);
	if (c.has_line) {
		EXPECT_EQ(Vector2(lines[0].arguments[1]), Vector2());
		EXPECT_TRUE(Vector2(lines[0].arguments[2]).is_equal_approx(c.line_end));
		EXPECT_EQ(float(lines[0].arguments[4]), 1.4f);
	}
	ASSERT_EQ(rendering->calls_to("canvas_item_add_primitive").size(), 1u);
	const PackedVector2Array head = rendering->calls_to("canvas_item_add_primitive")[0].arguments[1];
	ASSERT_EQ(head.size(), 3);
	EXPECT_TRUE(head[0].is_equal_approx(c.tip));
	EXPECT_TRUE(head[1].is_equal_approx(c.left)) << head[1].x << "," << head[1].y;
	EXPECT_TRUE(head[2].is_equal_approx(c.right));
}

INSTANTIATE_TEST_SUITE_P(Lengths, SeparationRayDrawTest,
		testing::Values(
				ArrowCase{ 20, true, Vector2(0, 14), Vector2(0, 20), Vector2(-3, 14), Vector2(3, 14) },
				ArrowCase{ 3, true, Vector2(0, 1), Vector2(0, 3), Vector2(-1, 1), Vector2(1, 1) },
				ArrowCase{ 1, false, Vector2(), Vector2(0, 1), Vector2(-0.5, 0), Vector2(0.5, 0) },
				ArrowCase{ -20, true, Vector2(0, -14), Vector2(0, -20), Vector2(3, -14), Vector2(-3, -14) },
				ArrowCase{ 0, false, Vector2(), Vector2(), Vector2(), Vector2() }));
