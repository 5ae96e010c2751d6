#include "core/io/image.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

static Ref<Image> make(int p_w, int p_h, Image::Format p_format, std::initializer_list<int> p_bytes = {}) {
	Ref<Image> img = Image::create_empty(p_w, p_h, false, p_format);
	if (p_bytes.size()) {
		Vector<uint8_t> v;
		for (int b : p_bytes) {
			v.push_back(uint8_t(b));
		}
		img->create(p_w, p_h, false, p_format, v);
	}
	return img;
}

static uint16_t word16(const Ref<Image> &p_img, int p_index) {
	const Vector<uint8_t> d = p_img->get_data();
	return uint16_t(d[p_index * 2] | (d[p_index * 2 + 1] << 8));
}

TEST(ImagePixels, Hello) {
	Ref<Image> img = make(3, 2, Image::FORMAT_RGB8);
	img->set_pixelv(Vector2i(2, 1), Color(1, 0.5, 0));
	EXPECT_EQ(img->get_data()[15], 255);
	EXPECT_EQ(img->get_data()[16], 127);
	EXPECT_EQ(img->get_pixelv(Vector2i(2, 1)), Color(1, float(127 / 255.0), 0, 1));
}

TEST(ImagePixels, CodecTable) {
	struct Case {
		Image::Format format;
		Color in;
		std::initializer_list<int> stored;
		Color out;
	} cases[] = {
		{ Image::FORMAT_L8, Color(0.5, 0.2, 0.9, 0.3), { 229 }, Color(float(229 / 255.0), float(229 / 255.0), float(229 / 255.0), 1) },
		{ Image::FORMAT_LA8, Color(0, 1, 0, 0.5), { 255, 127 }, Color(1, 1, 1, float(127 / 255.0)) },
		{ Image::FORMAT_R8, Color(2, 1, 1, 0), { 255 }, Color(1, 0, 0, 1) },
		{ Image::FORMAT_RG8, Color(-1, NAN, 1, 0), { 0, 0 }, Color(0, 0, 0, 1) },
		{ Image::FORMAT_RGBA8, Color(1, 0, 1, 0), { 255, 0, 255, 0 }, Color(1, 0, 1, 0) },
		{ Image::FORMAT_RGBA4444, Color(1, 0.5, 0, 1), { 0x0F, 0xF7 }, Color(1, float(7 / 15.0), 0, 1) },
		{ Image::FORMAT_RGB565, Color(1, 1, 1, 0), { 0xFF, 0xFF }, Color(1, 1, 1, 1) },
		{ Image::FORMAT_RH, Color(1, 0, 0), { 0x00, 0x3C }, Color(1, 0, 0, 1) },
		{ Image::FORMAT_RGBE9995, Color(0, 0, 0), { 0, 0, 0, 0 }, Color(0, 0, 0, 1) },
	};
	for (const Case &c : cases) {
		Ref<Image> img = make(1, 1, c.format);
		img->set_pixel(0, 0, c.in);
		const Vector<uint8_t> d = img->get_data();
		ASSERT_EQ(size_t(d.size()), c.stored.size()) << c.format;
		int i = 0;
		for (int b : c.stored) {
			EXPECT_EQ(d[i++], b) << "format " << c.format << " byte " << i - 1;
		}
		EXPECT_EQ(img->get_pixel(0, 0), c.out) << c.format;
	}
	// Shared exponent: 1 survives exactly; floats pass unchanged, infinities included.
	Ref<Image> rgbe = make(1, 1, Image::FORMAT_RGBE9995);
	rgbe->set_pixel(0, 0, Color(1, 1, 1));
	EXPECT_EQ(rgbe->get_pixel(0, 0), Color(1, 1, 1, 1));
	Ref<Image> f = make(1, 1, Image::FORMAT_RGBAF);
	f->set_pixel(0, 0, Color(INFINITY, -2, 1e30f, 0.25));
	EXPECT_EQ(f->get_pixel(0, 0), Color(INFINITY, -2, 1e30f, 0.25));
}

TEST(ImagePixels, HalfFloats) {
	struct Case {
		float value;
		uint16_t half;
	} cases[] = {
		{ 1.0f, 0x3C00 },
		{ -2.0f, 0xC000 },
		{ 65504.0f, 0x7BFF },
		{ 70000.0f, 0x7C00 },
		{ -INFINITY, 0xFC00 },
		{ -1e-6f, 0x0000 },
		{ 6.0e-5f, 0x0000 }, // below 2^-14: flushed, not a subnormal
		{ 1.0009765625f, 0x3C01 },
		{ 1.00146484375f, 0x3C01 }, // truncated, not rounded
	};
	for (const Case &c : cases) {
		EXPECT_EQ(Image::make_half_float(c.value), c.half) << c.value;
	}
	EXPECT_EQ(Image::make_half_float(NAN) & 0x3FF, 0x3FF);
	EXPECT_EQ(Image::half_to_float(0x0001), std::ldexp(1.0f, -24));
	EXPECT_EQ(Image::half_to_float(0x7C00), INFINITY);
	EXPECT_TRUE(std::isnan(Image::half_to_float(0x7E00)));
	EXPECT_EQ(Image::half_to_float(0xC000), -2.0f);
}

TEST(ImagePixels, Rgb565FiveBitFieldsLoseOneStep) {
	Ref<Image> img = make(1, 1, Image::FORMAT_RGB565);
	for (int v = 0; v < 32; v++) {
		Vector<uint8_t> word;
		word.push_back(uint8_t(v));
		word.push_back(0);
		img->create(1, 1, false, Image::FORMAT_RGB565, word);
		img->set_pixel(0, 0, img->get_pixel(0, 0));
		const int back = word16(img, 0) & 0x1F;
		const bool loses = (v >= 1 && v <= 16) || (v >= 18 && v <= 30 && v % 2 == 0);
		EXPECT_EQ(back, loses ? v - 1 : v) << v;
	}
}

TEST(ImagePixels, FillAndFillRect) {
	Ref<Image> img = Image::create_empty(2, 2, true, Image::FORMAT_L8);
	img->fill(Color(1, 1, 1));
	const Vector<uint8_t> d = img->get_data();
	for (int i = 0; i < 4; i++) {
		EXPECT_EQ(d[i], 255);
	}
	EXPECT_EQ(d[4], 0); // the mipmap level keeps its bytes

	struct Case {
		Rect2 rect;
		int x0, y0, x1, y1; // filled span, exclusive end
	} cases[] = {
		{ Rect2(2.9, 2.9, -2.5, 3.7), 0, 2, 2, 5 },
		{ Rect2(-3, -3, 5, 4), 0, 0, 2, 1 },
		{ Rect2(0, 1, 6, 2), 0, 1, 6, 3 },
		{ Rect2(7, 7, 3, 3), 0, 0, 0, 0 },
		{ Rect2(1, 1, 0, 4), 0, 0, 0, 0 },
	};
	for (const Case &c : cases) {
		Ref<Image> big = make(6, 6, Image::FORMAT_RG8);
		ReportCapture capture;
		big->fill_rect(c.rect, Color(1, 0.2, 0));
		EXPECT_EQ(capture.count(), 0u);
		for (int y = 0; y < 6; y++) {
			for (int x = 0; x < 6; x++) {
				const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
				EXPECT_EQ(big->get_pixel(x, y).r, inside ? 1.0f : 0.0f) << x << "," << y;
			}
		}
	}
}

TEST(ImagePixels, AdjustBcs) {
	Ref<Image> img = Image::create_empty(2, 2, true, Image::FORMAT_RGBA8);
	Vector<uint8_t> grey;
	for (int i = 0; i < 5; i++) {
		for (int c = 0; c < 3; c++) {
			grey.push_back(uint8_t(i * 30 + 1));
		}
		grey.push_back(200);
	}
	img->create(2, 2, true, Image::FORMAT_RGBA8, grey);
	img->adjust_bcs(1, 1, 1);
	const Vector<uint8_t> d = img->get_data();
	// Levels 1 to 63 come back one lower; the mipmap pixel is adjusted too.
	EXPECT_EQ(d[0], 0);
	EXPECT_EQ(d[4], 30);
	EXPECT_EQ(d[8], 60);
	EXPECT_EQ(d[12], 91);
	EXPECT_EQ(d[16], 121);
	EXPECT_EQ(d[3], 200);

	Ref<Image> colour = make(1, 1, Image::FORMAT_RGB8, { 255, 0, 0 });
	colour->adjust_bcs(1, 1, 0);
	EXPECT_EQ(colour->get_data()[0], colour->get_data()[1]);
	EXPECT_EQ(colour->get_data()[1], 85);
}

TEST(ImagePixels, UsedRect) {
	Ref<Image> img = make(8, 8, Image::FORMAT_RGBA8);
	EXPECT_EQ(img->get_used_rect(), Rect2());
	img->set_pixel(3, 5, Color(0, 0, 0, 0.5));
	EXPECT_EQ(img->get_used_rect(), Rect2(3, 5, 1, 1));
	img->set_pixel(6, 1, Color(0, 0, 0, 1));
	EXPECT_EQ(img->get_used_rect(), Rect2(3, 1, 4, 5));
	EXPECT_EQ(make(4, 3, Image::FORMAT_RGB8)->get_used_rect(), Rect2(0, 0, 4, 3));
	EXPECT_EQ(make(4, 3, Image::FORMAT_RGB565)->get_used_rect(), Rect2(0, 0, 4, 3));
}

TEST(ImagePixels, Errors) {
	Ref<Image> img = make(2, 2, Image::FORMAT_RGBA8);
	ReportCapture capture;
	EXPECT_EQ(img->get_pixel(-1, 0), Color(0, 0, 0, 1));
	EXPECT_EQ(capture.last_error(), "Index p_x = -1 is out of bounds (width = 2).");
	img->set_pixel(0, 2, Color(1, 1, 1));
	EXPECT_EQ(capture.last_error(), "Index p_y = 2 is out of bounds (height = 2).");

	Ref<Image> dxt = make(4, 4, Image::FORMAT_DXT1);
	EXPECT_EQ(dxt->get_pixel(0, 0), Color());
	EXPECT_EQ(capture.last_error(), "Method/function failed. Returning: Color()");
	EXPECT_EQ(capture.reports.back().message, "Can't get_pixel() on compressed image, sorry.");
	dxt->set_pixel(0, 0, Color(1, 1, 1));
	EXPECT_EQ(capture.last_error(), "Method/function failed.");
	EXPECT_EQ(capture.reports.back().message, "Can't set_pixel() on compressed image, sorry.");

	struct Refusal {
		void (*op)(Ref<Image>);
		const char *message;
	} refusals[] = {
		{ [](Ref<Image> i) { i->fill(Color()); }, "Cannot fill in compressed or custom image formats." },
		{ [](Ref<Image> i) { i->fill_rect(Rect2(0, 0, 1, 1), Color()); }, "Cannot fill rect in compressed or custom image formats." },
		{ [](Ref<Image> i) { i->adjust_bcs(1, 1, 1); }, "Cannot adjust_bcs in compressed or custom image formats." },
	};
	for (const Refusal &r : refusals) {
		r.op(dxt);
		EXPECT_EQ(capture.last_error(), "Condition \"!_can_modify(format)\" is true.");
		EXPECT_EQ(capture.reports.back().message, r.message);
	}
	EXPECT_EQ(dxt->get_data(), make(4, 4, Image::FORMAT_DXT1)->get_data());
}

// ---- Blitting and blending ----

// A 4x4 L8 source whose pixel (x, y) holds 10 * y + x + 1.
static Ref<Image> numbered() {
	Ref<Image> img = make(4, 4, Image::FORMAT_L8);
	Vector<uint8_t> v;
	for (int y = 0; y < 4; y++) {
		for (int x = 0; x < 4; x++) {
			v.push_back(uint8_t(10 * y + x + 1));
		}
	}
	img->create(4, 4, false, Image::FORMAT_L8, v);
	return img;
}

TEST(ImageBlit, ClippingTable) {
	struct Case {
		Rect2 src_rect;
		Vector2 dst;
		int expected[16]; // destination bytes after the blit
	} cases[] = {
		{ Rect2(-2, 0, 4, 4), Vector2(0, 0), { 0, 0, 1, 2, 0, 0, 11, 12, 0, 0, 21, 22, 0, 0, 31, 32 } },
		{ Rect2(0, 0, 3, 3), Vector2(-1, -1), { 12, 13, 0, 0, 22, 23, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
		{ Rect2(0.9, 0.9, 2.9, 2.9), Vector2(1.9, 0), { 0, 1, 2, 0, 0, 11, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
		{ Rect2(0, 0, -2, 4), Vector2(0, 0), { 0 } },
		{ Rect2(0, 0, 4, 4), Vector2(3, 3), { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 } },
		{ Rect2(1e30, 0, 4, 4), Vector2(-1e30, 0), { 0 } },
	};
	for (const Case &c : cases) {
		Ref<Image> dst = make(4, 4, Image::FORMAT_L8);
		ReportCapture capture;
		dst->blit_rect(numbered(), c.src_rect, c.dst);
		EXPECT_EQ(capture.count(), 0u);
		const Vector<uint8_t> d = dst->get_data();
		for (int i = 0; i < 16; i++) {
			EXPECT_EQ(d[i], c.expected[i]) << "byte " << i << " of rect " << c.src_rect.position.x;
		}
	}
}

TEST(ImageBlit, Mask) {
	Ref<Image> mask = make(4, 4, Image::FORMAT_LA8);
	mask->set_pixel(1, 1, Color(0, 0, 0, 0.1));
	Ref<Image> dst = make(4, 4, Image::FORMAT_L8);
	dst->blit_rect_mask(numbered(), mask, Rect2(0, 0, 4, 4), Vector2(1, 0));
	const Vector<uint8_t> d = dst->get_data();
	for (int i = 0; i < 16; i++) {
		EXPECT_EQ(d[i], i == 6 ? 12 : 0) << i;
	}

	// An all-zero mask copies nothing but still unshares the destination's bytes.
	Ref<Image> shared = make(4, 4, Image::FORMAT_L8);
	Ref<Image> other = shared->duplicate();
	shared->blit_rect_mask(numbered(), make(4, 4, Image::FORMAT_LA8), Rect2(0, 0, 4, 4), Vector2());
	EXPECT_NE(shared->get_data().ptr(), other->get_data().ptr());
	EXPECT_EQ(shared->get_data(), other->get_data());
}

TEST(ImageBlit, Blend) {
	struct Case {
		Color src, dst, result;
	} cases[] = {
		{ Color(1, 0, 0, 0.5), Color(0, 0, 1, 1), Color(0.5, 0, 0.5, 1) },
		{ Color(1, 0, 0, 0.5), Color(0, 0, 0, 0), Color(1, 0, 0, 0.5) },
		{ Color(1, 1, 1, 0), Color(0.25, 0.5, 0.75, 0.5), Color(0.25, 0.5, 0.75, 0.5) },
		{ Color(0.5, 0.5, 0.5, 1), Color(1, 0, 0, 1), Color(0.5, 0.5, 0.5, 1) },
	};
	for (const Case &c : cases) {
		Ref<Image> src = make(1, 1, Image::FORMAT_RGBAF);
		src->set_pixel(0, 0, c.src);
		Ref<Image> dst = make(1, 1, Image::FORMAT_RGBAF);
		dst->set_pixel(0, 0, c.dst);
		dst->blend_rect(src, Rect2(0, 0, 1, 1), Vector2());
		EXPECT_EQ(dst->get_pixel(0, 0), c.result);

		Ref<Image> masked = make(1, 1, Image::FORMAT_RGBAF);
		masked->set_pixel(0, 0, c.dst);
		Ref<Image> mask = make(1, 1, Image::FORMAT_LA8);
		masked->blend_rect_mask(src, mask, Rect2(0, 0, 1, 1), Vector2());
		EXPECT_EQ(masked->get_pixel(0, 0), c.dst);
		mask->fill(Color(1, 1, 1, 1));
		masked->blend_rect_mask(src, mask, Rect2(0, 0, 1, 1), Vector2());
		EXPECT_EQ(masked->get_pixel(0, 0), c.result);
	}
}

TEST(ImageBlit, Errors) {
	Ref<Image> dst = make(4, 4, Image::FORMAT_L8);
	Ref<Image> src = numbered();
	Ref<Image> empty;
	empty.instantiate();
	ReportCapture capture;
	auto expect = [&](const char *p_error, const char *p_message = "") {
		ASSERT_FALSE(capture.reports.empty());
		EXPECT_EQ(capture.last_error(), p_error);
		EXPECT_EQ(capture.reports.back().message, p_message);
		capture.clear();
	};
	dst->blit_rect_mask(Ref<Image>(), src, Rect2(0, 0, 1, 1), Vector2());
	expect("Condition \"p_src.is_null()\" is true.", "It's not a reference to a valid Image object.");
	dst->blit_rect_mask(src, Ref<Image>(), Rect2(0, 0, 1, 1), Vector2());
	expect("Condition \"p_mask.is_null()\" is true.", "It's not a reference to a valid Image object.");
	empty->blit_rect_mask(src, src, Rect2(0, 0, 1, 1), Vector2());
	expect("Condition \"dsize == 0\" is true.");
	dst->blend_rect(empty, Rect2(0, 0, 1, 1), Vector2());
	expect("Condition \"srcdsize == 0\" is true.");
	dst->blend_rect_mask(src, empty, Rect2(0, 0, 1, 1), Vector2());
	expect("Condition \"maskdsize == 0\" is true.");
	// Sizes must match even where the clipped rectangle would fit both.
	dst->blit_rect_mask(src, make(5, 4, Image::FORMAT_L8), Rect2(0, 0, 1, 1), Vector2());
	expect("Condition \"p_src->width != p_mask->width\" is true.", "Source image width is different from mask width.");
	dst->blend_rect_mask(src, make(4, 3, Image::FORMAT_L8), Rect2(0, 0, 1, 1), Vector2());
	expect("Condition \"p_src->height != p_mask->height\" is true.", "Source image height is different from mask height.");
	dst->blend_rect(make(4, 4, Image::FORMAT_R8), Rect2(0, 0, 1, 1), Vector2());
	expect("Condition \"format != p_src->format\" is true.");
	Ref<Image> dxt = make(4, 4, Image::FORMAT_DXT1);
	dxt->blit_rect(make(4, 4, Image::FORMAT_DXT1), Rect2(0, 0, 4, 4), Vector2());
	expect("Condition \"!_can_modify(format)\" is true.", "Cannot blit_rect in compressed or custom image formats.");
	dxt->blit_rect_mask(make(4, 4, Image::FORMAT_DXT1), make(4, 4, Image::FORMAT_DXT1), Rect2(0, 0, 4, 4), Vector2());
	expect("Condition \"!_can_modify(format)\" is true.", "Cannot blit_rect_mask in compressed or custom image formats.");
	EXPECT_EQ(dst->get_data(), make(4, 4, Image::FORMAT_L8)->get_data());
}
