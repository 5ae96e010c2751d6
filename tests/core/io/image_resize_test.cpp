#include "core/io/image.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

static Ref<Image> from_bytes(int p_w, int p_h, Image::Format p_format, const std::vector<int> &p_bytes) {
	Vector<uint8_t> v;
	for (int b : p_bytes) {
		v.push_back(uint8_t(b));
	}
	return Image::create_from_data(p_w, p_h, false, p_format, v);
}

static std::vector<int> bytes_of(const Ref<Image> &p_img) {
	const Vector<uint8_t> d = p_img->get_data();
	return std::vector<int>(d.ptr(), d.ptr() + d.size());
}

TEST(ImageResize, Hello) {
	Ref<Image> img = from_bytes(2, 2, Image::FORMAT_L8, { 10, 20, 30, 40 });
	img->resize(2, 2, Image::INTERPOLATE_NEAREST);
	EXPECT_EQ(bytes_of(img), (std::vector<int>{ 10, 20, 30, 40 }));
	img->resize(1, 1, Image::INTERPOLATE_NEAREST);
	EXPECT_EQ(bytes_of(img), (std::vector<int>{ 10 }));
}

TEST(ImageResize, ExactPixelsPerInterpolation) {
	struct Case {
		int w, h;
		std::vector<int> src;
		int nw, nh;
		Image::Interpolation mode;
		std::vector<int> expected;
	} cases[] = {
		{ 2, 1, { 0, 200 }, 4, 1, Image::INTERPOLATE_NEAREST, { 0, 0, 200, 200 } },
		{ 3, 1, { 1, 2, 3 }, 2, 1, Image::INTERPOLATE_NEAREST, { 1, 2 } },
		{ 1, 2, { 0, 255 }, 1, 4, Image::INTERPOLATE_BILINEAR, { 0, 63, 191, 255 } },
		{ 2, 1, { 0, 255 }, 4, 1, Image::INTERPOLATE_BILINEAR, { 0, 63, 191, 255 } },
		{ 4, 1, { 0, 100, 200, 255 }, 2, 1, Image::INTERPOLATE_BILINEAR, { 50, 227 } },
		{ 2, 2, { 100, 100, 100, 100 }, 4, 4, Image::INTERPOLATE_CUBIC, { 113, 106, 106, 106, 106, 100, 100, 100, 106, 100, 100, 100, 106, 100, 100, 100 } },
		// 212.5 rounds to even; the corner is 225.78125.
		{ 2, 2, { 200, 200, 200, 200 }, 3, 3, Image::INTERPOLATE_CUBIC, { 226, 212, 212, 212, 200, 200, 212, 200, 200 } },
		// One source row: the row weights sum to 1.0625 everywhere.
		{ 2, 1, { 0, 255 }, 4, 1, Image::INTERPOLATE_CUBIC, { 0, 0, 135, 255 } },
		{ 2, 2, { 100, 100, 100, 100 }, 3, 3, Image::INTERPOLATE_LANCZOS, { 100, 100, 100, 100, 100, 100, 100, 100, 100 } },
		{ 2, 1, { 0, 254 }, 1, 1, Image::INTERPOLATE_LANCZOS, { 127 } },
		{ 1, 2, { 0, 255 }, 1, 4, Image::INTERPOLATE_TRILINEAR, { 0, 63, 191, 255 } },
	};
	for (const Case &c : cases) {
		Ref<Image> img = from_bytes(c.w, c.h, Image::FORMAT_L8, c.src);
		img->resize(c.nw, c.nh, c.mode);
		EXPECT_EQ(bytes_of(img), c.expected) << "mode " << c.mode << " " << c.w << "x" << c.h << " -> " << c.nw << "x" << c.nh;
	}
}

TEST(ImageResize, CubicStaysInByteRange) {
	Ref<Image> img = from_bytes(4, 1, Image::FORMAT_L8, { 0, 255, 0, 255 });
	img->resize(16, 1, Image::INTERPOLATE_CUBIC);
	const std::vector<int> out = bytes_of(img);
	EXPECT_NE(std::find(out.begin(), out.end(), 255), out.end());
	EXPECT_NE(std::find(out.begin(), out.end(), 0), out.end());
}

TEST(ImageResize, FloatAndHalfKernels) {
	const Image::Format formats[] = { Image::FORMAT_RF, Image::FORMAT_RH };
	for (Image::Format format : formats) {
		Ref<Image> img = Image::create_empty(2, 1, false, format);
		img->set_pixel(0, 0, Color(0, 0, 0));
		img->set_pixel(1, 0, Color(4, 0, 0));
		Ref<Image> bilinear = img->duplicate();
		bilinear->resize(4, 1, Image::INTERPOLATE_BILINEAR);
		const float expected[] = { 0, 1, 3, 4 };
		for (int x = 0; x < 4; x++) {
			EXPECT_EQ(bilinear->get_pixel(x, 0).r, expected[x]) << format << " x " << x;
		}
		Ref<Image> cubic = img->duplicate();
		cubic->resize(4, 1, Image::INTERPOLATE_CUBIC);
		EXPECT_EQ(cubic->get_pixel(0, 0).r, -0.265625f);
	}
}

TEST(ImageResize, TrilinearReadsLevels) {
	// Level 0 is 0, level 1 is 100, level 2 is 200: the reads show which level was used.
	Ref<Image> img = Image::create_empty(8, 8, false, Image::FORMAT_L8);
	img->generate_mipmaps();
	Vector<uint8_t> d = img->get_data();
	int ofs1 = img->get_mipmap_offset(1), ofs2 = img->get_mipmap_offset(2), ofs3 = img->get_mipmap_offset(3);
	for (int i = ofs1; i < ofs2; i++) {
		d.write[i] = 100;
	}
	for (int i = ofs2; i < ofs3; i++) {
		d.write[i] = 200;
	}
	Ref<Image> chain = Image::create_from_data(8, 8, true, Image::FORMAT_L8, d);

	Ref<Image> two = chain->duplicate();
	two->resize(2, 2, Image::INTERPOLATE_TRILINEAR);
	EXPECT_EQ(two->get_pixel(0, 0).r, float(200 / 255.0));
	EXPECT_TRUE(two->has_mipmaps());

	Ref<Image> three = chain->duplicate();
	three->resize(3, 3, Image::INTERPOLATE_TRILINEAR);
	// weight 1 - (log2(8 / 3) - 1) of level 1, the rest of level 2.
	const float weight = 1.0f - (std::log(8.0f / 3.0f) / 0.6931472f - 1.0f);
	const int w8 = int(weight * 256.0f);
	EXPECT_EQ(three->get_data()[0], (200 * (256 - w8) + 100 * w8) >> 8);

	Ref<Image> flat = Image::create_empty(8, 8, false, Image::FORMAT_L8);
	flat->fill(Color(0.2, 0.2, 0.2));
	flat->resize(2, 2, Image::INTERPOLATE_TRILINEAR);
	EXPECT_EQ(flat->get_data()[0], 51);
}

TEST(ImageResize, MipmapsRebuilt) {
	Ref<Image> img = Image::create_empty(4, 4, true, Image::FORMAT_RGBA8);
	img->fill(Color(1, 0, 0, 1));
	img->resize(8, 8, Image::INTERPOLATE_NEAREST);
	EXPECT_EQ(img->get_mipmap_count(), 3);
	EXPECT_EQ(img->extract_mipmap(3)->get_pixel(0, 0), Color(1, 0, 0, 1));
}

TEST(ImageResize, FormatsWithoutKernelsKeepTheirPixels) {
	const Image::Format formats[] = { Image::FORMAT_RGBA4444, Image::FORMAT_RGB565, Image::FORMAT_RGBE9995 };
	for (Image::Format format : formats) {
		Ref<Image> img = Image::create_empty(2, 2, false, format);
		img->fill(Color(1, 1, 1, 1));
		img->resize(4, 4, Image::INTERPOLATE_BILINEAR);
		EXPECT_EQ(img->get_format(), format);
		EXPECT_EQ(img->get_pixel(3, 3), Color(1, 1, 1, 1)) << format;
	}
	// Nearest copies the packed words themselves.
	Ref<Image> packed = Image::create_empty(2, 1, false, Image::FORMAT_RGBA4444);
	packed->set_pixel(1, 0, Color(float(1 / 15.0), 0, 0, float(2 / 15.0)));
	packed->resize(4, 1, Image::INTERPOLATE_NEAREST);
	EXPECT_EQ(bytes_of(packed), (std::vector<int>{ 0, 0, 0, 0, 0x02, 0x10, 0x02, 0x10 }));
}

TEST(ImageResize, PowerOfTwo) {
	struct Case {
		int w, h;
		bool square;
		int nw, nh;
	} cases[] = { { 5, 3, false, 8, 4 }, { 5, 3, true, 8, 8 }, { 4, 4, false, 4, 4 }, { 1, 7, true, 8, 8 } };
	for (const Case &c : cases) {
		Ref<Image> img = Image::create_empty(c.w, c.h, false, Image::FORMAT_L8);
		img->resize_to_po2(c.square);
		EXPECT_EQ(img->get_size(), Vector2(c.nw, c.nh));
	}
}

TEST(ImageResize, Errors) {
	Ref<Image> img = Image::create_empty(2, 2, false, Image::FORMAT_L8);
	Ref<Image> empty;
	empty.instantiate();
	Ref<Image> dxt = Image::create_empty(4, 4, false, Image::FORMAT_DXT1);
	struct Case {
		Ref<Image> target;
		int w, h;
		const char *error;
		const char *message;
	} cases[] = {
		{ empty, 1, 1, "Condition \"data.size() == 0\" is true.", "Cannot resize image before creating it, use create() or create_from_data() first." },
		{ dxt, 8, 8, "Condition \"!_can_modify(format)\" is true.", "Cannot resize in compressed or custom image formats." },
		{ img, 0, 1, "Condition \"p_width <= 0\" is true.", "Image width must be greater than 0." },
		{ img, 1, 0, "Condition \"p_height <= 0\" is true.", "Image height must be greater than 0." },
		{ img, 16777217, 1, "Condition \"p_width > MAX_WIDTH\" is true.", "Image width cannot be greater than 16777216." },
		{ img, 1, 16777217, "Condition \"p_height > MAX_HEIGHT\" is true.", "Image height cannot be greater than 16777216." },
		{ img, 65536, 65536, "Condition \"p_width * p_height > MAX_PIXELS\" is true.", "Too many pixels for image, maximum is 268435456" },
	};
	for (const Case &c : cases) {
		ReportCapture capture;
		Ref<Image> target = c.target;
		target->resize(c.w, c.h);
		ASSERT_EQ(capture.count(), 1u) << c.error;
		EXPECT_EQ(capture.last_error(), c.error);
		EXPECT_EQ(capture.reports.back().message, c.message);
	}
	EXPECT_EQ(img->get_size(), Vector2(2, 2));
	ReportCapture capture;
	dxt->resize_to_po2(true);
	EXPECT_EQ(capture.reports.back().message, "Cannot resize in compressed or custom image formats.");
}
