#include "scene/resources/separation_ray_shape_3d.h"
#include "tests/scene/main/scene_env.h"
#include "tests/servers/physics/recording_physics_server.h"

namespace {

class Shape3DTest : public testing::Test {
protected:
	RecordingPhysicsServer3D *physics = nullptr;

	void SetUp() override {
		register_physics_classes();
		physics = memnew(RecordingPhysicsServer3D);
	}
	void TearDown() override { memdelete(physics); }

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

TEST_F(Shape3DTest, HelloSeparationRay) {
	Ref<SeparationRayShape3D> ray;
	ray.instantiate();
	EXPECT_EQ(ray->get_length(), 1.0f);
	EXPECT_FALSE(ray->get_slide_on_slope());
	EXPECT_EQ(ray->get_margin(), 0.04f);
	EXPECT_EQ(ray->get_custom_solver_bias(), 0.0f);
	EXPECT_EQ(to_std(ray->get_base_extension()), "shape");
	EXPECT_EQ(log_of("separation_ray_shape_create").size(), 1u);
	EXPECT_EQ(log_of("shape_set_data"), std::vector<std::string>{ "shape_set_data(RID(0), {\"length\":1, \"slide_on_slope\":false})" });
	EXPECT_EQ(ray->get_debug_lines(), Vector<Vector3>({ Vector3(), Vector3(0, 0, 1) }));

	ray->set_length(-5);
	ray->set_slide_on_slope(true);
	EXPECT_EQ(ray->get_bounding_radius(), -5.0f);
	EXPECT_EQ(log_of("shape_set_data").back(), "shape_set_data(RID(0), {\"length\":-5, \"slide_on_slope\":true})");
	EXPECT_EQ(ray->get_debug_lines(), Vector<Vector3>({ Vector3(), Vector3(0, 0, -5) }));
}

TEST_F(Shape3DTest, MarginAndBiasAreForwardedUnchecked) {
	{
		Ref<SeparationRayShape3D> ray;
		ray.instantiate();
		ray->set_margin(-1);
		ray->set_custom_solver_bias(2.5);
		EXPECT_EQ(ray->get_margin(), -1.0f);
		EXPECT_EQ(log_of("shape_set_margin"), std::vector<std::string>{ "shape_set_margin(RID(0), -1)" });
		EXPECT_EQ(log_of("shape_set_custom_solver_bias"), std::vector<std::string>{ "shape_set_custom_solver_bias(RID(0), 2.5)" });
		EXPECT_EQ(log_of("shape_set_data").size(), 1u);
	}
	EXPECT_EQ(log_of("free"), std::vector<std::string>{ "free(RID(0))" });
}
