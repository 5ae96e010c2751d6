#include "core/io/image.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

static Ref<Image> from_bytes(int p_w, int p_h, Image::Format p_format, const std::vector<int> &p_bytes, bool p_mipmaps = false) {
	Vector<uint8_t> v;
	for (int b : p_bytes) {
		v.push_back(uint8_t(b));
	}
	return Image::create_from_data(p_w, p_h, p_mipmaps, p_format, v);
}

static std::vector<int> bytes_of(const Ref<Image> &p_img) {
	const Vector<uint8_t> d = p_img->get_data();
	return std::vector<int>(d.ptr(), d.ptr() + d.size());
}

TEST(ImageConvert, Hello) {
	Ref<Image> img = from_bytes(1, 1, Image::FORMAT_RGB8, { 30, 60, 90 });
	img->convert(Image::FORMAT_RGBA8);
	EXPECT_EQ(bytes_of(img), (std::vector<int>{ 30, 60, 90, 255 }));
}

TEST(ImageConvert, EightBitChannelRules) {
	// One source pixel per 8-bit format, and what every other 8-bit format makes of it.
	const std::vector<int> sources[6] = { { 90 }, { 90, 40 }, { 255 }, { 100, 50 }, { 10, 20, 60 }, { 10, 20, 60, 70 } };
	const std::vector<int> expected[6][6] = {
		/* L8 */ { { 90 }, { 90, 255 }, { 90 }, { 90, 90 }, { 90, 90, 90 }, { 90, 90, 90, 255 } },
		/* LA8 */ { { 90 }, { 90, 40 }, { 90 }, { 90, 90 }, { 90, 90, 90 }, { 90, 90, 90, 40 } },
		/* R8 */ { { 85 }, { 85, 255 }, { 255 }, { 255, 0 }, { 255, 0, 0 }, { 255, 0, 0, 255 } },
		/* RG8 */ { { 50 }, { 50, 255 }, { 100 }, { 100, 50 }, { 100, 50, 0 }, { 100, 50, 0, 255 } },
		/* RGB8 */ { { 30 }, { 30, 255 }, { 10 }, { 10, 20 }, { 10, 20, 60 }, { 10, 20, 60, 255 } },
		/* RGBA8 */ { { 30 }, { 30, 70 }, { 10 }, { 10, 20 }, { 10, 20, 60 }, { 10, 20, 60, 70 } },
	};
	for (int from = 0; from < 6; from++) {
		for (int to = 0; to < 6; to++) {
			Ref<Image> img = from_bytes(1, 1, Image::Format(from), sources[from]);
			img->convert(Image::Format(to));
			EXPECT_EQ(img->get_format(), Image::Format(to));
			EXPECT_EQ(bytes_of(img), expected[from][to]) << from << " -> " << to;
		}
	}
}

TEST(ImageConvert, ThroughColoursKeepsMipmaps) {
	Ref<Image> img = Image::create_empty(2, 2, true, Image::FORMAT_RGBA8);
	img->fill(Color(1, 0.5, 0, 1));
	img->convert(Image::FORMAT_RGBAF);
	EXPECT_TRUE(img->has_mipmaps());
	EXPECT_EQ(img->get_data().size(), (4 + 1) * 16);
	EXPECT_EQ(img->extract_mipmap(1)->get_pixel(0, 0), Color(1, float(127 / 255.0), 0, 1));
	img->convert(Image::FORMAT_RGB8);
	EXPECT_EQ(img->get_data().size(), (4 + 1) * 3);

	ReportCapture capture;
	img->convert(Image::FORMAT_RGB8);
	Ref<Image> empty;
	empty.instantiate();
	empty->convert(Image::FORMAT_RGBAH);
	EXPECT_EQ(capture.count(), 0u);

	img->convert(Image::FORMAT_DXT1);
	EXPECT_EQ(capture.last_error(), "Method/function failed.");
	EXPECT_EQ(capture.reports.back().message, "Cannot convert to <-> from compressed formats. Use compress() and decompress() instead.");
	EXPECT_EQ(img->get_format(), Image::FORMAT_RGB8);
}

TEST(ImageConvert, Flips) {
	Ref<Image> row = from_bytes(3, 1, Image::FORMAT_RG8, { 1, 2, 3, 4, 5, 6 });
	row->flip_x();
	EXPECT_EQ(bytes_of(row), (std::vector<int>{ 5, 6, 3, 4, 1, 2 }));
	Ref<Image> column = from_bytes(1, 3, Image::FORMAT_L8, { 1, 2, 3 });
	column->flip_y();
	EXPECT_EQ(bytes_of(column), (std::vector<int>{ 3, 2, 1 }));

	Ref<Image> chain = from_bytes(2, 1, Image::FORMAT_L8, { 0, 200, 0 }, true);
	chain->flip_x();
	EXPECT_EQ(bytes_of(chain), (std::vector<int>{ 200, 0, 100 }));

	ReportCapture capture;
	Ref<Image> dxt = Image::create_empty(4, 4, false, Image::FORMAT_DXT1);
	dxt->flip_x();
	EXPECT_EQ(capture.reports.back().message, "Cannot flip_x in compressed or custom image formats.");
	dxt->flip_y();
	EXPECT_EQ(capture.last_error(), "Condition \"!_can_modify(format)\" is true.");
	EXPECT_EQ(capture.reports.back().message, "Cannot flip_y in compressed or custom image formats.");
}

TEST(ImageConvert, NormalMaps) {
	Ref<Image> flat = Image::create_empty(3, 2, false, Image::FORMAT_L8);
	flat->fill(Color(0.4, 0.4, 0.4));
	flat->bump_map_to_normal_map();
	EXPECT_EQ(flat->get_format(), Image::FORMAT_RGBA8);
	for (int i = 0; i < 6; i++) {
		EXPECT_EQ(bytes_of(flat).at(i * 4 + 0), 127);
		EXPECT_EQ(bytes_of(flat).at(i * 4 + 1), 127);
		EXPECT_EQ(bytes_of(flat).at(i * 4 + 2), 255);
		EXPECT_EQ(bytes_of(flat).at(i * 4 + 3), 255);
	}
	// A step to the right tilts the normal left; the right edge wraps to column 0.
	Ref<Image> step = Image::create_empty(2, 1, false, Image::FORMAT_RF);
	step->set_pixel(1, 0, Color(1, 0, 0));
	step->bump_map_to_normal_map(1.0);
	const float len = std::sqrt(2.0f);
	EXPECT_EQ(step->get_data()[0], int(double(-1 / len) * 127.5 + 127.5));
	EXPECT_EQ(step->get_data()[2], int(double(1 / len) * 127.5 + 127.5));
	EXPECT_EQ(step->get_data()[4], int(double(1 / len) * 127.5 + 127.5));

	Ref<Image> xy = from_bytes(1, 1, Image::FORMAT_RGB8, { 10, 20, 30 });
	xy->normal_map_to_xy();
	EXPECT_EQ(xy->get_format(), Image::FORMAT_LA8);
	EXPECT_EQ(bytes_of(xy), (std::vector<int>{ 20, 10 }));

	Ref<Image> ra = from_bytes(1, 1, Image::FORMAT_RGBA8, { 10, 20, 30, 40 });
	ra->convert_ra_rgba8_to_rg();
	EXPECT_EQ(bytes_of(ra), (std::vector<int>{ 10, 40, 0, 255 }));

	ReportCapture capture;
	Ref<Image> dxt = Image::create_empty(4, 4, false, Image::FORMAT_DXT1);
	dxt->bump_map_to_normal_map();
	EXPECT_EQ(capture.last_error(), "Condition \"!_can_modify(format)\" is true.");
	xy->convert_ra_rgba8_to_rg();
	EXPECT_EQ(capture.last_error(), "Condition \"format != FORMAT_RGBA8\" is true.");
}

TEST(ImageConvert, RgbeToSrgb) {
	Ref<Image> hdr = Image::create_empty(2, 1, false, Image::FORMAT_RGBE9995);
	hdr->set_pixel(0, 0, Color(0.002, 0.001, 0));
	hdr->set_pixel(1, 0, Color(1, 0.5, 1));
	Ref<Image> srgb = hdr->rgbe_to_srgb();
	ASSERT_TRUE(srgb.is_valid());
	EXPECT_EQ(srgb->get_format(), Image::FORMAT_RGB8);
	// Dark values take the linear segment, the others the power curve.
	const Color dark = hdr->get_pixel(0, 0);
	EXPECT_EQ(srgb->get_data()[0], int(double(dark.r * 12.92f) * 255.0));
	EXPECT_EQ(srgb->get_data()[1], int(double(dark.g * 12.92f) * 255.0));
	EXPECT_EQ(srgb->get_data()[3], 254); // 1.055 - 0.055 is just below 1 in floats
	EXPECT_EQ(srgb->get_data()[4], int(double(1.055f * std::pow(0.5f, 0.41666666f) - 0.055f) * 255.0));
	EXPECT_EQ(hdr->get_format(), Image::FORMAT_RGBE9995);

	ReportCapture capture;
	EXPECT_TRUE(Image::create_empty(1, 1, false, Image::FORMAT_RGBA8)->rgbe_to_srgb().is_null());
	EXPECT_EQ(capture.last_error(), "Condition \"format != FORMAT_RGBE9995\" is true. Returning: Ref<Image>()");
}

TEST(ImageConvert, UsedChannels) {
	struct Case {
		std::vector<Color> pixels;
		Image::CompressSource source;
		Image::UsedChannels used;
	} cases[] = {
		{ { Color(0.5, 0.5, 0.5, 1), Color(0.2, 0.2, 0.2, 1) }, Image::COMPRESS_SOURCE_GENERIC, Image::USED_CHANNELS_L },
		{ { Color(0.5, 0.5, 0.5, 1), Color(0.2, 0.2, 0.2, 0.5) }, Image::COMPRESS_SOURCE_GENERIC, Image::USED_CHANNELS_LA },
		{ { Color(1, 0, 0, 1), Color(1, 0, 0, 1) }, Image::COMPRESS_SOURCE_GENERIC, Image::USED_CHANNELS_R },
		{ { Color(1, 0, 0, 1), Color(1, 0, 0, 1) }, Image::COMPRESS_SOURCE_SRGB, Image::USED_CHANNELS_RGB },
		{ { Color(1, 1, 0, 1), Color(1, 0.5, 0, 1) }, Image::COMPRESS_SOURCE_GENERIC, Image::USED_CHANNELS_RG },
		{ { Color(1, 1, 0.5, 1), Color(1, 0, 0, 1) }, Image::COMPRESS_SOURCE_GENERIC, Image::USED_CHANNELS_RGB },
		{ { Color(0, 1, 0, 1) }, Image::COMPRESS_SOURCE_GENERIC, Image::USED_CHANNELS_RGBA },
		{ { Color(1, 0, 0, 0.5) }, Image::COMPRESS_SOURCE_NORMAL, Image::USED_CHANNELS_RG },
	};
	for (const Case &c : cases) {
		Ref<Image> img = Image::create_empty(int(c.pixels.size()), 1, false, Image::FORMAT_RGBA8);
		for (size_t i = 0; i < c.pixels.size(); i++) {
			img->set_pixel(int(i), 0, c.pixels[i]);
		}
		EXPECT_EQ(img->detect_used_channels(c.source), c.used);
	}
	ReportCapture capture;
	EXPECT_EQ(Image::create_empty(4, 4, false, Image::FORMAT_DXT1)->detect_used_channels(), Image::USED_CHANNELS_RGBA);
	EXPECT_EQ(capture.last_error(), "Condition \"is_compressed()\" is true. Returning: USED_CHANNELS_RGBA");
}

TEST(ImageConvert, CompressEntry) {
	Ref<Image> img = Image::create_empty(4, 4, false, Image::FORMAT_RGBA8);
	ReportCapture capture;
	EXPECT_EQ(img->compress(Image::CompressMode(4)), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.last_error(), "Index p_mode = 4 is out of bounds (COMPRESS_MAX = 4).");
	EXPECT_EQ(capture.reports.back().message, "Invalid compress mode.");
	EXPECT_EQ(img->compress(Image::COMPRESS_S3TC, Image::CompressSource(3)), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.reports.back().message, "Invalid compress source.");
	const char *hooks[] = { "!_image_compress_bc_func", "!_image_compress_etc1_func", "!_image_compress_etc2_func", "!_image_compress_bptc_func" };
	for (int mode = 0; mode < 4; mode++) {
		EXPECT_EQ(img->compress(Image::CompressMode(mode)), ERR_UNAVAILABLE);
		EXPECT_EQ(capture.last_error(), "Condition \"" + std::string(hooks[mode]) + "\" is true. Returning: ERR_UNAVAILABLE");
	}
	EXPECT_EQ(img->get_format(), Image::FORMAT_RGBA8);
}

TEST(ImageConvert, Metrics) {
	auto metric = [](const Dictionary &d, const char *p_key) { return double(d[p_key]); };
	Ref<Image> a = Image::create_empty(1, 1, false, Image::FORMAT_RGBA8);
	a->set_pixel(0, 0, Color(1, 0, 0, 1));
	Ref<Image> b = Image::create_empty(1, 1, false, Image::FORMAT_RGBA8);
	b->set_pixel(0, 0, Color(0, 0, 0, 1));

	const Dictionary same = a->compute_image_metrics(a, false);
	EXPECT_EQ(metric(same, "max"), 0);
	EXPECT_EQ(metric(same, "mean"), 0);
	EXPECT_EQ(metric(same, "root_mean_squared"), 0);
	EXPECT_EQ(metric(same, "peak_snr"), 1e10);

	const Dictionary d = a->compute_image_metrics(b, false);
	EXPECT_EQ(metric(d, "max"), 255);
	EXPECT_EQ(metric(d, "mean"), 63.75);
	EXPECT_EQ(metric(d, "mean_squared"), 16256.25);
	EXPECT_EQ(metric(d, "root_mean_squared"), 127.5);
	EXPECT_NEAR(metric(d, "peak_snr"), 20 * std::log10(2.0), 1e-9);

	// With luma one histogram entry per pixel, still four counted per pixel.
	const Dictionary luma = a->compute_image_metrics(b, true);
	const double red_luma = (13938.0 * 255 + 32768) / 65536;
	EXPECT_EQ(metric(luma, "max"), std::floor(red_luma));
	EXPECT_EQ(metric(luma, "mean"), std::floor(red_luma) / 4);

	const Dictionary none = a->compute_image_metrics(Image::create_empty(1, 1, false, Image::FORMAT_RGBA8), false);
	EXPECT_EQ(metric(none, "max"), 255);

	ReportCapture capture;
	Ref<Image> bright = Image::create_empty(1, 1, false, Image::FORMAT_RGBF);
	bright->set_pixel(0, 0, Color(1.5, 0, 0));
	Ref<Image> dark = Image::create_empty(1, 1, false, Image::FORMAT_RGBF);
	EXPECT_TRUE(bright->compute_image_metrics(dark, false).is_empty());
	EXPECT_EQ(capture.last_error(), "Condition \"color_a.r > 1.0f\" is true. Returning: Dictionary()");
	EXPECT_EQ(capture.reports.back().message, "Can't compare HDR colors.");

	const Dictionary refused = Image::create_empty(1, 1, false, Image::FORMAT_RH)->compute_image_metrics(a, false);
	EXPECT_EQ(capture.reports.back().message, "Metrics on HDR images are not supported.");
	EXPECT_EQ(metric(refused, "max"), INFINITY);
	EXPECT_EQ(metric(refused, "peak_snr"), 0);
	a->compute_image_metrics(Ref<Image>(), false);
	EXPECT_EQ(capture.last_error(), "Parameter \"p_compared_image\" is null.");
}

TEST(ImageConvert, AlphaAndSrgbOperations) {
	Ref<Image> pre = from_bytes(2, 1, Image::FORMAT_RGBA8, { 255, 128, 0, 255, 200, 200, 200, 0 });
	pre->premultiply_alpha();
	EXPECT_EQ(bytes_of(pre), (std::vector<int>{ 254, 127, 0, 255, 0, 0, 0, 0 }));

	Ref<Image> edges = from_bytes(3, 1, Image::FORMAT_RGBA8, { 10, 20, 30, 255, 0, 0, 0, 0, 40, 50, 60, 255 });
	edges->fix_alpha_edges();
	EXPECT_EQ(bytes_of(edges), (std::vector<int>{ 10, 20, 30, 255, 10, 20, 30, 0, 40, 50, 60, 255 }));
	Ref<Image> far = Image::create_empty(6, 1, false, Image::FORMAT_RGBA8);
	far->set_pixel(5, 0, Color(1, 1, 1, 1));
	far->fix_alpha_edges();
	EXPECT_EQ(far->get_data()[0], 0); // five columns away: outside the window
	EXPECT_EQ(far->get_data()[4], 255);

	const int table[][2] = { { 0, 0 }, { 12, 0 }, { 13, 1 }, { 22, 2 }, { 64, 13 }, { 128, 55 }, { 192, 134 }, { 254, 252 }, { 255, 255 } };
	for (const auto &entry : table) {
		Ref<Image> img = from_bytes(1, 1, Image::FORMAT_RGBA8, { entry[0], entry[0], entry[0], entry[0] });
		img->srgb_to_linear();
		EXPECT_EQ(bytes_of(img), (std::vector<int>{ entry[1], entry[1], entry[1], entry[0] })) << entry[0];
	}
	Ref<Image> rgb = from_bytes(1, 1, Image::FORMAT_RGB8, { 128, 64, 255 });
	rgb->srgb_to_linear();
	EXPECT_EQ(bytes_of(rgb), (std::vector<int>{ 55, 13, 255 }));

	ReportCapture capture;
	Ref<Image> la = from_bytes(1, 1, Image::FORMAT_LA8, { 128, 64 });
	la->srgb_to_linear();
	EXPECT_EQ(capture.last_error(), "Condition \"format != FORMAT_RGB8 && format != FORMAT_RGBA8\" is true.");
	la->premultiply_alpha();
	la->fix_alpha_edges();
	EXPECT_EQ(capture.count(), 1u);
	EXPECT_EQ(bytes_of(la), (std::vector<int>{ 128, 64 }));

	EXPECT_EQ(rgb->compress_from_channels(Image::COMPRESS_ETC2, Image::USED_CHANNELS_RGB), ERR_UNAVAILABLE);
	EXPECT_EQ(rgb->compress_from_channels(Image::CompressMode(7), Image::USED_CHANNELS_RGB), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.last_error(), "Method/function failed. Returning: ERR_INVALID_PARAMETER");
}

static int webp_saves = 0;
static Error fake_save_webp(const String &, const Ref<Image> &, const bool, const float) {
	webp_saves++;
	return OK;
}

TEST(ImageConvert, SaveWebPThroughHooks) {
	Ref<Image> img = Image::create_empty(1, 1, false, Image::FORMAT_RGBA8);
	ReportCapture capture;
	EXPECT_EQ(img->save_webp("a.webp"), ERR_UNAVAILABLE);
	EXPECT_EQ(img->save_webp_to_buffer().size(), 0);
	EXPECT_EQ(capture.count(), 0u);

	Image::save_webp_func = fake_save_webp;
	EXPECT_EQ(img->save_webp("a.webp", true, 1.5f), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.last_error(), "Condition \"p_lossy && !(0.0f <= p_quality && p_quality <= 1.0f)\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(capture.reports.back().message, "The WebP lossy quality was set to 1.5, which is not valid. WebP lossy quality must be between 0.0 and 1.0 (inclusive).");
	EXPECT_EQ(img->save_webp("a.webp", true, NAN), ERR_INVALID_PARAMETER);
	EXPECT_EQ(img->save_webp("a.webp", false, 1.5f), OK);
	EXPECT_EQ(webp_saves, 1);
	Image::save_webp_func = nullptr;
}
