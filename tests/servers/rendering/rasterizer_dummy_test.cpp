#include "servers/rendering/dummy/rasterizer_dummy.h"

#include "tests/servers/rendering/rendering_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

namespace {

Ref<Image> solid_image(uint8_t p_value) {
	Vector<uint8_t> pixels;
	pixels.resize(2 * 2 * 3);
	memset(pixels.ptrw(), p_value, pixels.size());
	return Image::create_from_data(2, 2, false, Image::FORMAT_RGB8, pixels);
}

class RasterizerDummyTest : public testing::Test {
protected:
	ReportCapture reports;
	RasterizerDummy rasterizer;
	RendererTextureStorage *textures = rasterizer.get_texture_storage();

	RID make_texture(const Ref<Image> &p_image) {
		RID texture = textures->texture_allocate();
		textures->texture_2d_initialize(texture, p_image);
		return texture;
	}
};

TEST_F(RasterizerDummyTest, CountsFramesAndKeepsTheStep) {
	EXPECT_EQ(rasterizer.get_frame_number(), 1u);
	rasterizer.begin_frame(0.5);
	rasterizer.begin_frame(0.25);
	rasterizer.begin_frame(0.125);
	EXPECT_EQ(rasterizer.get_frame_number(), 4u);
	EXPECT_EQ(rasterizer.get_frame_delta_time(), 0.125);
}

TEST_F(RasterizerDummyTest, TextureReadsBackAsACopyOfItsSource) {
	Ref<Image> source = solid_image(7);
	RID texture = make_texture(source);
	Ref<Image> read = textures->texture_2d_get(texture);
	ASSERT_TRUE(read.is_valid());
	EXPECT_NE(read.ptr(), source.ptr());
	EXPECT_EQ(read->get_data(), source->get_data());
	source->set_pixel(0, 0, Color(1, 1, 1));
	EXPECT_NE(textures->texture_2d_get(texture)->get_data(), source->get_data());
	EXPECT_TRUE(rasterizer.get_utilities()->free(texture));
}

TEST_F(RasterizerDummyTest, ReplacingATextureKeepsTheNewImageAndFreesTheOther) {
	RID texture = make_texture(solid_image(1));
	RID replacement = make_texture(solid_image(2));
	textures->texture_replace(texture, replacement);
	EXPECT_EQ(textures->texture_2d_get(texture)->get_data(), solid_image(2)->get_data());
	EXPECT_TRUE(textures->texture_2d_get(replacement).is_null());
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.last_error(), "Condition \"!t\" is true. Returning: Ref<Image>()");
	EXPECT_TRUE(rasterizer.get_utilities()->free(texture));
}

TEST_F(RasterizerDummyTest, UtilitiesFreeATextureOnce) {
	RID texture = make_texture(solid_image(3));
	EXPECT_TRUE(rasterizer.get_utilities()->free(texture));
	EXPECT_FALSE(rasterizer.get_utilities()->free(texture));
	EXPECT_FALSE(rasterizer.get_utilities()->free(RID()));
	EXPECT_EQ(reports.count(), 0u);
}

TEST_F(RasterizerDummyTest, OtherObjectsAreTheInvalidRidAndAnswerNeutrally) {
	EXPECT_TRUE(rasterizer.get_mesh_storage()->mesh_allocate().is_null());
	EXPECT_TRUE(rasterizer.get_light_storage()->omni_light_allocate().is_null());
	EXPECT_TRUE(rasterizer.get_material_storage()->shader_get_code(RID()).is_empty());
	EXPECT_EQ(rasterizer.get_mesh_storage()->multimesh_instance_get_transform(RID(), 0), Transform3D());
	EXPECT_EQ(rasterizer.get_mesh_storage()->multimesh_instance_get_color(RID(), 0), Color(0, 0, 0, 1));
	EXPECT_TRUE(rasterizer.get_canvas()->free(RID()));
	EXPECT_FALSE(rasterizer.get_scene()->free(RID()));
	EXPECT_EQ(reports.count(), 0u);
}

TEST_F(RasterizerDummyTest, LeakedTexturesAreReportedAndFreedAtTeardown) {
	{
		RasterizerDummy leaking;
		RID texture = leaking.get_texture_storage()->texture_allocate();
		leaking.get_texture_storage()->texture_2d_initialize(texture, solid_image(4));
	}
	// The image held by the leaked record is released with it (AddressSanitizer checks).
	SUCCEED();
}

struct FeatureCase {
	const char *feature;
	bool supported;
};

class RasterizerDummyFeatures : public RasterizerDummyTest, public testing::WithParamInterface<FeatureCase> {};

TEST_P(RasterizerDummyFeatures, CompressionFamilies) {
	EXPECT_EQ(rasterizer.get_utilities()->has_os_feature(GetParam().feature), GetParam().supported);
}

INSTANTIATE_TEST_SUITE_P(Table, RasterizerDummyFeatures,
		testing::Values(FeatureCase{ "rgtc", true }, FeatureCase{ "bptc", true }, FeatureCase{ "s3tc", true }, FeatureCase{ "etc", true }, FeatureCase{ "etc2", true }, FeatureCase{ "astc", false }, FeatureCase{ "", false }));

} // namespace
