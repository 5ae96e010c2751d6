#include "core/io/image.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

static Ref<Image> from_bytes(int p_w, int p_h, Image::Format p_format, const std::vector<int> &p_bytes, bool p_mipmaps = false) {
	Vector<uint8_t> v;
	for (int b : p_bytes) {
		v.push_back(uint8_t(b));
	}
	return Image::create_from_data(p_w, p_h, p_mipmaps, p_format, v);
}

TEST(ImageMipmaps, Hello) {
	Ref<Image> img = from_bytes(2, 2, Image::FORMAT_L8, { 0, 100, 200, 255 });
	EXPECT_EQ(img->generate_mipmaps(), OK);
	EXPECT_TRUE(img->has_mipmaps());
	EXPECT_EQ(img->get_data().size(), 5);
	EXPECT_EQ(img->get_data()[4], (0 + 100 + 200 + 255 + 2) >> 2);
}

TEST(ImageMipmaps, ByteAveragesRoundHalvesUp) {
	struct Case {
		int a, b, c, d, result;
	} cases[] = { { 0, 0, 0, 1, 0 }, { 1, 1, 1, 2, 1 }, { 1, 1, 2, 2, 2 }, { 255, 255, 255, 255, 255 } };
	for (const Case &c : cases) {
		Ref<Image> img = from_bytes(2, 2, Image::FORMAT_R8, { c.a, c.b, c.c, c.d });
		img->generate_mipmaps();
		EXPECT_EQ(img->get_data()[4], c.result);
	}
}

TEST(ImageMipmaps, OddAndThinLevels) {
	// 3x3: the third row and column are left out.
	Ref<Image> odd = from_bytes(3, 3, Image::FORMAT_L8, { 10, 20, 250, 30, 40, 250, 250, 250, 250 });
	odd->generate_mipmaps();
	EXPECT_EQ(odd->get_data().size(), 10);
	EXPECT_EQ(odd->get_data()[9], (10 + 20 + 30 + 40 + 2) >> 2);

	// 4x1: the lower row of each group is the upper row again.
	Ref<Image> thin = from_bytes(4, 1, Image::FORMAT_RGBA8, { 0, 0, 0, 0, 4, 4, 4, 4, 100, 100, 100, 100, 200, 200, 200, 200 });
	thin->generate_mipmaps();
	const Vector<uint8_t> d = thin->get_data();
	ASSERT_EQ(d.size(), 16 + 8 + 4);
	EXPECT_EQ(d[16], 2);
	EXPECT_EQ(d[20], 150);
	EXPECT_EQ(d[24], (2 + 150 + 2 + 150 + 2) >> 2);
}

TEST(ImageMipmaps, Renormalize) {
	struct Case {
		int value, result;
	} cases[] = { { 128, 201 }, { 127, 53 } };
	for (const Case &c : cases) {
		std::vector<int> px;
		for (int i = 0; i < 4; i++) {
			px.insert(px.end(), { c.value, c.value, c.value });
		}
		Ref<Image> img = from_bytes(2, 2, Image::FORMAT_RGB8, px);
		img->generate_mipmaps(true);
		for (int ch = 0; ch < 3; ch++) {
			EXPECT_EQ(img->get_data()[12 + ch], c.result);
		}
	}
	// Floats without a third channel are not renormalised.
	Ref<Image> rf = Image::create_empty(2, 2, false, Image::FORMAT_RF);
	rf->fill(Color(3, 0, 0));
	rf->generate_mipmaps(true);
	EXPECT_EQ(rf->extract_mipmap(1)->get_pixel(0, 0).r, 3.0f);
	Ref<Image> rgbf = Image::create_empty(2, 2, false, Image::FORMAT_RGBF);
	rgbf->fill(Color(3, 0, 4));
	rgbf->generate_mipmaps(true);
	EXPECT_EQ(rgbf->extract_mipmap(1)->get_pixel(0, 0), Color(0.6, 0, 0.8, 1));
}

TEST(ImageMipmaps, FloatHalfAndSharedExponentKernels) {
	const Image::Format formats[] = { Image::FORMAT_RGBAF, Image::FORMAT_RGBAH, Image::FORMAT_RGBE9995 };
	for (Image::Format format : formats) {
		Ref<Image> img = Image::create_empty(2, 2, false, format);
		img->set_pixel(0, 0, Color(1, 2, 0.5, 1));
		img->set_pixel(1, 0, Color(3, 2, 0.5, 1));
		img->set_pixel(0, 1, Color(1, 2, 0.5, 1));
		img->set_pixel(1, 1, Color(3, 2, 0.5, 1));
		ASSERT_EQ(img->generate_mipmaps(), OK);
		EXPECT_EQ(img->extract_mipmap(1)->get_pixel(0, 0), Color(2, 2, 0.5, 1)) << format;
	}
}

TEST(ImageMipmaps, PackedSixteenBitFields) {
	// Each field is averaged alone: red 31, 0, 31, 0 gives 16; green 63, 63, 0, 0 gives 32.
	Ref<Image> img = from_bytes(2, 2, Image::FORMAT_RGB565, { 0xFF, 0x07, 0xE0, 0x07, 0x1F, 0x00, 0x00, 0x00 });
	ASSERT_EQ(img->generate_mipmaps(), OK);
	const Vector<uint8_t> d = img->get_data();
	const int word = d[8] | (d[9] << 8);
	EXPECT_EQ(word & 0x1F, 16);
	EXPECT_EQ((word >> 5) & 0x3F, 32);
	EXPECT_EQ(word >> 11, 0);

	Ref<Image> rgba = from_bytes(2, 2, Image::FORMAT_RGBA4444, { 0x21, 0x43, 0x21, 0x43, 0x21, 0x43, 0x25, 0x47 });
	rgba->shrink_x2();
	EXPECT_EQ(rgba->get_data()[0], 0x22);
	EXPECT_EQ(rgba->get_data()[1], 0x44);
}

TEST(ImageMipmaps, ShrinkX2) {
	Ref<Image> img = Image::create_empty(8, 8, false, Image::FORMAT_L8);
	img->fill(Color(0.5, 0.5, 0.5));
	img->generate_mipmaps();
	const Vector<uint8_t> before = img->get_data();
	img->shrink_x2();
	EXPECT_EQ(img->get_size(), Vector2(4, 4));
	EXPECT_TRUE(img->has_mipmaps());
	ASSERT_EQ(img->get_data().size(), before.size() - 64);
	EXPECT_EQ(memcmp(img->get_data().ptr(), before.ptr() + 64, before.size() - 64), 0);

	Ref<Image> odd = Image::create_empty(5, 3, false, Image::FORMAT_RGB8);
	odd->shrink_x2();
	EXPECT_EQ(odd->get_size(), Vector2(2, 1));
	EXPECT_EQ(odd->get_data().size(), 6);

	ReportCapture capture;
	Ref<Image> line = Image::create_empty(5, 1, false, Image::FORMAT_L8);
	line->shrink_x2();
	EXPECT_EQ(capture.last_error(), "Condition \"new_img.size() == 0\" is true.");
	EXPECT_EQ(line->get_size(), Vector2(5, 1));
	Ref<Image> empty;
	empty.instantiate();
	empty->shrink_x2();
	EXPECT_EQ(capture.last_error(), "Condition \"data.size() == 0\" is true.");
	Ref<Image> dot = Image::create_empty(1, 1, true, Image::FORMAT_L8);
	dot->shrink_x2();
	EXPECT_EQ(capture.last_error(), "Index p_mipmap = 1 is out of bounds (get_mipmap_count() + 1 = 1).");
	Ref<Image> dxt = Image::create_empty(8, 8, false, Image::FORMAT_DXT1);
	dxt->shrink_x2();
	EXPECT_EQ(capture.last_error(), "Condition \"!_can_modify(format)\" is true.");
}

TEST(ImageMipmaps, Errors) {
	struct Case {
		Image::Format format;
		int w;
		Error error;
		const char *text;
		const char *message;
	} cases[] = {
		{ Image::FORMAT_DXT1, 4, ERR_UNAVAILABLE, "Condition \"!_can_modify(format)\" is true. Returning: ERR_UNAVAILABLE", "Cannot generate mipmaps in compressed or custom image formats." },
		{ Image::FORMAT_RGBA4444, 4, ERR_UNAVAILABLE, "Condition \"format == FORMAT_RGBA4444\" is true. Returning: ERR_UNAVAILABLE", "Cannot generate mipmaps from RGBA4444 format." },
		{ Image::FORMAT_L8, 0, ERR_UNCONFIGURED, "Condition \"width == 0 || height == 0\" is true. Returning: ERR_UNCONFIGURED", "Cannot generate mipmaps with width or height equal to 0." },
	};
	for (const Case &c : cases) {
		Ref<Image> img;
		img.instantiate();
		if (c.w) {
			img->create(c.w, c.w, false, c.format);
		}
		ReportCapture capture;
		EXPECT_EQ(img->generate_mipmaps(), c.error);
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.last_error(), c.text);
		EXPECT_EQ(capture.reports.back().message, c.message);
		EXPECT_FALSE(img->has_mipmaps());
	}
	ReportCapture capture;
	EXPECT_EQ(Image::create_empty(2, 2, false, Image::FORMAT_L8)->get_mipmap_offset(1), -1);
	EXPECT_EQ(capture.last_error(), "Index p_mipmap = 1 is out of bounds (get_mipmap_count() + 1 = 1).");
}

TEST(ImageMipmaps, Check3dImages) {
	auto img = [](int p_size, Image::Format p_format = Image::FORMAT_RGBA8, bool p_mipmaps = false) {
		return Image::create_empty(p_size, p_size, p_mipmaps, p_format);
	};
	Vector<Ref<Image>> list;
	list.push_back(img(4));
	list.push_back(img(4));
	list.push_back(img(2));
	list.push_back(img(1));
	EXPECT_EQ(Image::check_3d_images(Image::FORMAT_RGBA8, 4, 4, 2, true, list), Image::IMAGE_3D_OK);
	EXPECT_EQ(Image::check_3d_images(Image::FORMAT_RGBA8, 4, 4, 2, false, list), Image::IMAGE_3D_TOO_MANY);
	list.push_back(img(1));
	EXPECT_EQ(Image::check_3d_images(Image::FORMAT_RGBA8, 4, 4, 2, true, list), Image::IMAGE_3D_TOO_MANY);

	struct Case {
		Ref<Image> third;
		Image::Image3DValidateError result;
	} cases[] = {
		{ Ref<Image>(), Image::IMAGE_3D_EMPTY },
		{ img(2, Image::FORMAT_RGB8), Image::IMAGE_3D_FORMAT_MISMATCH },
		{ img(4), Image::IMAGE_3D_SIZE_MISMATCH },
		{ img(2, Image::FORMAT_RGBA8, true), Image::IMAGE_3D_HAS_MIPMAPS },
	};
	for (const Case &c : cases) {
		Vector<Ref<Image>> bad;
		bad.push_back(img(4));
		bad.push_back(img(4));
		bad.push_back(c.third);
		bad.push_back(img(1));
		EXPECT_EQ(Image::check_3d_images(Image::FORMAT_RGBA8, 4, 4, 2, true, bad), c.result);
	}
	list.resize(3);
	EXPECT_EQ(Image::check_3d_images(Image::FORMAT_RGBA8, 4, 4, 2, true, list), Image::IMAGE_3D_MISSING);

	const char *texts[] = { "Ok", "Empty Image found", "Missing Images", "Too many Images", "Image size mismatch", "Image format mismatch", "Image has included mipmaps", "" };
	for (int i = 0; i < 8; i++) {
		EXPECT_EQ(Image::describe_3d_check(Image::Image3DValidateError(i)), String(texts[i]));
	}
}
