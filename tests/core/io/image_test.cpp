#include "core/io/image.h"
#include "core/object/class_db.h"
#include "core/variant/array.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <string>

static std::string u8(const String &p_str) {
	return p_str.utf8().get_data();
}

static Vector<uint8_t> bytes(std::initializer_list<int> p_values) {
	Vector<uint8_t> v;
	for (int b : p_values) {
		v.push_back(uint8_t(b));
	}
	return v;
}

TEST(Image, Hello) {
	Ref<Image> img;
	img.instantiate();
	EXPECT_TRUE(img->is_empty());
	img->create(2, 2, false, Image::FORMAT_RGBA8);
	EXPECT_EQ(img->get_data().size(), 16);
	img->set_pixel(1, 0, Color(1, 0, 0, 1));
	EXPECT_EQ(img->get_pixel(1, 0), Color(1, 0, 0, 1));
	EXPECT_EQ(img->get_pixel(0, 0), Color(0, 0, 0, 0));
	EXPECT_EQ(img->get_size(), Vector2(2, 2));
}

TEST(Image, DataSizeTable) {
	struct Case {
		int w, h;
		Image::Format format;
		int request;
		int size, levels;
	} cases[] = {
		{ 1, 1, Image::FORMAT_RGBA8, -1, 4, 0 },
		{ 4, 4, Image::FORMAT_RGBA8, -1, 84, 2 },
		{ 3, 5, Image::FORMAT_RGB8, -1, 54, 2 },
		{ 8, 8, Image::FORMAT_DXT1, -1, 56, 3 },
		{ 1, 1, Image::FORMAT_ETC, -1, 8, 0 },
		{ 5, 5, Image::FORMAT_DXT5, 0, 64, 0 },
		{ 4, 4, Image::FORMAT_RGBA8, 0, 64, 0 },
		{ 4, 4, Image::FORMAT_RGBA8, 1, 80, 1 },
		{ 2, 2, Image::FORMAT_RGBAF, -1, 80, 1 },
	};
	for (const Case &c : cases) {
		int levels = -1;
		EXPECT_EQ(Image::compute_data_size(c.w, c.h, c.format, levels, c.request), c.size) << c.w << "x" << c.h << " format " << c.format;
		EXPECT_EQ(levels, c.levels) << c.w << "x" << c.h << " format " << c.format;
	}
	// A request n leaves the size of level n + 1 in the outputs.
	int levels, mw = 0, mh = 0;
	Image::compute_data_size(8, 4, Image::FORMAT_L8, levels, 0, &mw, &mh);
	EXPECT_EQ(mw, 4);
	EXPECT_EQ(mh, 2);
	// Too large for a 32-bit byte count: refused rather than wrapped.
	EXPECT_EQ(Image::compute_data_size(16384, 16384, Image::FORMAT_RGBAF, levels, 0), -1);
}

TEST(Image, MipmapOffsetsTable) {
	Ref<Image> img = Image::create_empty(8, 8, true, Image::FORMAT_RGBA8);
	EXPECT_EQ(img->get_mipmap_count(), 3);
	const int offsets[] = { 0, 256, 320, 336 };
	for (int i = 0; i < 4; i++) {
		EXPECT_EQ(img->get_mipmap_offset(i), offsets[i]);
	}
	Ref<Image> block = Image::create_empty(8, 8, true, Image::FORMAT_DXT1);
	const int block_offsets[] = { 0, 32, 40, 48 };
	for (int i = 0; i < 4; i++) {
		EXPECT_EQ(block->get_mipmap_offset(i), block_offsets[i]);
	}
	Ref<Image> level = img->extract_mipmap(2);
	EXPECT_EQ(level->get_size(), Vector2(2, 2));
	EXPECT_EQ(level->get_data().size(), 16);
	EXPECT_FALSE(level->has_mipmaps());
}

TEST(Image, FormatNames) {
	const char *names[Image::FORMAT_MAX] = { "Lum8", "LumAlpha8", "Red8", "RedGreen", "RGB8", "RGBA8", "RGBA4444", "RGBA5551",
		"RFloat", "RGFloat", "RGBFloat", "RGBAFloat", "RHalf", "RGHalf", "RGBHalf", "RGBAHalf", "RGBE9995", "DXT1 RGB8",
		"DXT3 RGBA8", "DXT5 RGBA8", "RGTC Red8", "RGTC RedGreen8", "BPTC_RGBA", "BPTC_RGBF", "BPTC_RGBFU", "ETC",
		"ETC2_R11", "ETC2_R11S", "ETC2_RG11", "ETC2_RG11S", "ETC2_RGB8", "ETC2_RGBA8", "ETC2_RGB8A1", "ETC2_RA_AS_RG",
		"FORMAT_DXT5_RA_AS_RG" };
	const int sizes[Image::FORMAT_MAX] = { 1, 2, 1, 2, 3, 4, 2, 2, 4, 8, 12, 16, 2, 4, 6, 8, 4 };
	for (int i = 0; i < Image::FORMAT_MAX; i++) {
		EXPECT_EQ(u8(Image::get_format_name(Image::Format(i))), names[i]);
		EXPECT_EQ(Image::get_format_pixel_size(Image::Format(i)), i <= Image::FORMAT_RGBE9995 ? sizes[i] : 1);
	}
	ReportCapture capture;
	EXPECT_EQ(u8(Image::get_format_name(Image::FORMAT_MAX)), "");
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Index p_format = 35 is out of bounds (FORMAT_MAX = 35).");
}

TEST(Image, CreateChecks) {
	struct Case {
		int w, h;
		int format;
		const char *error;
		const char *message;
	} cases[] = {
		{ 0, 1, Image::FORMAT_L8, "Condition \"p_width <= 0\" is true.", "The Image width specified (0 pixels) must be greater than 0 pixels." },
		{ 1, -3, Image::FORMAT_L8, "Condition \"p_height <= 0\" is true.", "The Image height specified (-3 pixels) must be greater than 0 pixels." },
		{ 16777217, 1, Image::FORMAT_L8, "Condition \"p_width > MAX_WIDTH\" is true.", "The Image width specified (16777217 pixels) cannot be greater than 16777216pixels." },
		{ 1, 16777217, Image::FORMAT_L8, "Condition \"p_height > MAX_HEIGHT\" is true.", "The Image height specified (16777217 pixels) cannot be greater than 16777216pixels." },
		{ 16777216, 17, Image::FORMAT_L8, "Condition \"p_width * p_height > MAX_PIXELS\" is true.", "Too many pixels for Image. Maximum is 16777216x16777216 = 268435456pixels." },
		{ 65536, 65536, Image::FORMAT_L8, "Condition \"p_width * p_height > MAX_PIXELS\" is true.", "Too many pixels for Image. Maximum is 16777216x16777216 = 268435456pixels." },
		{ 1, 1, 35, "Index p_format = 35 is out of bounds (FORMAT_MAX = 35).", "The Image format specified (35) is out of range. See Image's Format enum." },
	};
	for (const Case &c : cases) {
		Ref<Image> img = Image::create_empty(2, 2, false, Image::FORMAT_R8);
		ReportCapture capture;
		img->create(c.w, c.h, false, Image::Format(c.format));
		ASSERT_EQ(capture.count(), 1u) << c.w << "x" << c.h;
		EXPECT_EQ(capture.last_error(), c.error);
		EXPECT_EQ(capture.reports.back().message, c.message);
		EXPECT_EQ(img->get_width(), 2);
		EXPECT_EQ(img->get_format(), Image::FORMAT_R8);
	}
}

TEST(Image, OversizeDataRefused) {
	// Within the pixel limit, but the bytes of an RGBAF image do not fit a 32-bit size.
	Ref<Image> img;
	img.instantiate();
	ReportCapture capture;
	img->create(16384, 16384, false, Image::FORMAT_RGBAF);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"size < 0\" is true.");
	EXPECT_TRUE(img->is_empty());
	EXPECT_EQ(img->get_width(), 0);
}

TEST(Image, CreateWithData) {
	Ref<Image> img = Image::create_empty(1, 1, true, Image::FORMAT_RGBA8);
	EXPECT_EQ(img->get_data(), bytes({ 0, 0, 0, 0 }));
	EXPECT_TRUE(img->has_mipmaps());

	Vector<uint8_t> shared = bytes({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 });
	img->create(2, 2, false, Image::FORMAT_RGB8, shared);
	EXPECT_EQ(img->get_data().ptr(), shared.ptr());

	struct Case {
		bool mipmaps;
		const char *message;
	} cases[] = {
		{ true, "Expected Image data size of 2x2x3 (with 1 mipmap) = 15 bytes, got 10 bytes instead." },
		{ false, "Expected Image data size of 2x2x3 (without mipmaps) = 12 bytes, got 10 bytes instead." },
	};
	for (const Case &c : cases) {
		ReportCapture capture;
		img->create(2, 2, c.mipmaps, Image::FORMAT_RGB8, bytes({ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.last_error(), "Method/function failed.");
		EXPECT_EQ(capture.reports.back().message, c.message);
		EXPECT_EQ(img->get_data().ptr(), shared.ptr());
	}
	ReportCapture capture;
	Vector<uint8_t> big;
	big.resize(84);
	img->create(4, 4, true, Image::FORMAT_RGBA8, big);
	EXPECT_EQ(capture.count(), 0u);
	img->create(8, 8, true, Image::FORMAT_RGBA8, big);
	EXPECT_EQ(capture.reports.back().message, "Expected Image data size of 8x8x4 (with 3 mipmaps) = 340 bytes, got 84 bytes instead.");
	img->create(16777216, 17, false, Image::FORMAT_L8, big);
	EXPECT_EQ(capture.reports.back().message, "Too many pixels for Image. Maximum is 16777216x16777216 = 268435456pixels .");
	img->create(16777217, 1, false, Image::FORMAT_L8, big);
	EXPECT_EQ(capture.reports.back().message, "The Image width specified (16777217 pixels) cannot be greater than 16777216 pixels.");
}

TEST(Image, DictionaryForm) {
	Ref<Image> img = Image::create_empty(2, 1, false, Image::FORMAT_RGB565);
	img->set_pixel(0, 0, Color(1, 1, 1));
	const Dictionary d = img->_get_data();
	EXPECT_EQ(u8(String(d["format"])), "RGBA5551");
	EXPECT_EQ(int(d["width"]), 2);
	const Array keys = d.keys();
	const char *order[] = { "width", "height", "format", "mipmaps", "data" };
	ASSERT_EQ(keys.size(), 5);
	for (int i = 0; i < 5; i++) {
		EXPECT_EQ(u8(String(keys[i])), order[i]);
	}

	Ref<Image> back;
	back.instantiate();
	back->_set_data(d);
	EXPECT_EQ(back->get_format(), Image::FORMAT_RGB565);
	EXPECT_EQ(back->get_data(), img->get_data());

	ReportCapture capture;
	for (const Variant &bad : { Variant("RGB565"), Variant(7) }) {
		Dictionary wrong = d.duplicate();
		wrong["format"] = bad;
		back->_set_data(wrong);
		EXPECT_EQ(capture.last_error(), "Condition \"ddformat == FORMAT_MAX\" is true.");
	}
	for (const char *key : order) {
		Dictionary missing = d.duplicate();
		missing.erase(key);
		back->_set_data(missing);
		EXPECT_EQ(capture.last_error(), "Condition \"!p_data.has(\"" + std::string(key) + "\")\" is true.");
	}
	EXPECT_EQ(back->get_format(), Image::FORMAT_RGB565);
}

TEST(Image, DetectAlpha) {
	struct Case {
		Image::Format format;
		std::initializer_list<int> data;
		Image::AlphaMode mode;
	} cases[] = {
		{ Image::FORMAT_RGBA8, { 9, 9, 9, 0, 9, 9, 9, 255 }, Image::ALPHA_BIT },
		{ Image::FORMAT_RGBA8, { 9, 9, 9, 0, 9, 9, 9, 128 }, Image::ALPHA_BLEND },
		{ Image::FORMAT_RGBA8, { 9, 9, 9, 254, 9, 9, 9, 255 }, Image::ALPHA_NONE },
		{ Image::FORMAT_LA8, { 9, 1, 9, 255, 9, 9, 9, 9 }, Image::ALPHA_BLEND },
		{ Image::FORMAT_RG8, { 9, 1, 9, 128 }, Image::ALPHA_NONE },
	};
	for (const Case &c : cases) {
		Vector<uint8_t> data = bytes(c.data);
		const int w = data.size() / Image::get_format_pixel_size(c.format);
		Ref<Image> img = Image::create_from_data(w, 1, false, c.format, data);
		EXPECT_EQ(img->detect_alpha(), c.mode);
	}
	EXPECT_EQ(Image::create_empty(2, 2, false, Image::FORMAT_RGBAF)->detect_alpha(), Image::ALPHA_NONE);
	EXPECT_EQ(Image::create_empty(4, 4, false, Image::FORMAT_DXT5)->detect_alpha(), Image::ALPHA_BLEND);
}

TEST(Image, CopyAndDuplicateShareBytes) {
	Ref<Image> a = Image::create_empty(2, 2, true, Image::FORMAT_RG8);
	Ref<Image> b;
	b.instantiate();
	b->copy_internals_from(a);
	EXPECT_EQ(b->get_data().ptr(), a->get_data().ptr());
	Ref<Image> c = a->duplicate();
	EXPECT_EQ(c->get_data().ptr(), a->get_data().ptr());
	EXPECT_TRUE(c->has_mipmaps());
	c->set_pixel(0, 0, Color(1, 1, 0));
	EXPECT_NE(c->get_data().ptr(), a->get_data().ptr());
	EXPECT_EQ(a->get_pixel(0, 0), Color(0, 0, 0, 1));

	ReportCapture capture;
	b->copy_internals_from(Ref<Image>());
	EXPECT_EQ(capture.last_error(), "Condition \"p_image.is_null()\" is true.");
	EXPECT_EQ(capture.reports.back().message, "It's not a reference to a valid Image object.");
}

static int fake_png_calls = 0;
static Ref<Image> fake_png(const uint8_t *p_data, int p_size) {
	fake_png_calls++;
	if (p_size < 1 || p_data[0] != 'P') {
		return Ref<Image>();
	}
	return Image::create_empty(3, 1, false, Image::FORMAT_L8);
}

TEST(Image, DecodeFromBuffers) {
	Ref<Image> img;
	img.instantiate();
	ReportCapture capture;
	EXPECT_EQ(img->load_png_from_buffer(Vector<uint8_t>()), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.last_error(), "Condition \"buffer_size == 0\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(img->load_png_from_buffer(bytes({ 'P' })), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.last_error(), "Condition \"!p_loader\" is true. Returning: ERR_INVALID_PARAMETER");
	EXPECT_EQ(img->load_tga_from_buffer(bytes({ 'P' })), ERR_UNAVAILABLE);
	EXPECT_EQ(capture.last_error(), "Parameter \"_tga_mem_loader_func\" is null.");
	EXPECT_EQ(capture.reports.back().message.rfind("The TGA module isn't enabled. Recompile the Ozmar editor or export template binary with the ", 0), 0u);
	EXPECT_EQ(img->load_bmp_from_buffer(bytes({ 'P' })), ERR_UNAVAILABLE);
	EXPECT_EQ(capture.last_error(), "Parameter \"_bmp_mem_loader_func\" is null.");

	Image::_png_mem_loader_func = fake_png;
	EXPECT_EQ(img->load_png_from_buffer(bytes({ 'X' })), ERR_PARSE_ERROR);
	EXPECT_EQ(capture.last_error(), "Condition \"!image.is_valid()\" is true. Returning: ERR_PARSE_ERROR");
	EXPECT_EQ(img->load_png_from_buffer(bytes({ 'P' })), OK);
	EXPECT_EQ(img->get_width(), 3);

	const uint8_t png[] = { 'P' };
	Image from_memory(png, 1);
	EXPECT_EQ(from_memory.get_width(), 3);
	Image::_png_mem_loader_func = nullptr;
}

TEST(Image, ScriptInterface) {
	Ref<Image> img;
	img.instantiate();
	const char *methods[] = { "get_size", "resize", "create", "create_from_data", "load_from_file", "compute_image_metrics", "get_pixelv", "load_bmp_from_buffer", "_set_data", "is_invisible" };
	for (const char *m : methods) {
		EXPECT_TRUE(ClassDB::has_method("Image", m)) << m;
	}
	EXPECT_EQ(ClassDB::get_integer_constant("Image", "MAX_WIDTH"), 16777216);
	EXPECT_EQ(ClassDB::get_integer_constant("Image", "FORMAT_MAX"), 35);
	EXPECT_EQ(ClassDB::get_integer_constant("Image", "INTERPOLATE_LANCZOS"), 4);
	EXPECT_TRUE(ClassDB::has_enum("Image", "CompressSource"));
	bool found = true;
	ClassDB::get_integer_constant("Image", "COMPRESS_MAX", &found);
	EXPECT_FALSE(found);

	// Calls through the class database use the registered defaults.
	img->create(4, 2, false, Image::FORMAT_L8);
	Callable::CallError ce;
	const Variant w = 2, h = 1;
	const Variant *args[] = { &w, &h };
	img->callp("resize", args, 2, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(img->get_size(), Vector2(2, 1));
	EXPECT_EQ(Variant(img->callp("get_size", nullptr, 0, ce)), Variant(Vector2(2, 1)));
}

TEST(Image, IsInvisible) {
	struct Case {
		Image::Format format;
		std::initializer_list<int> data;
		bool invisible;
	} cases[] = {
		{ Image::FORMAT_RGBA8, { 9, 9, 9, 0 }, true },
		{ Image::FORMAT_RGBA8, { 0, 0, 0, 1 }, false },
		{ Image::FORMAT_LA8, { 9, 0, 9, 0 }, true },
		{ Image::FORMAT_RGB8, { 0, 0, 0 }, false },
		{ Image::FORMAT_R8, { 200 }, true },
	};
	for (const Case &c : cases) {
		Vector<uint8_t> data = bytes(c.data);
		const int w = data.size() / Image::get_format_pixel_size(c.format);
		EXPECT_EQ(Image::create_from_data(w, 1, false, c.format, data)->is_invisible(), c.invisible) << c.format;
	}
	Ref<Image> empty;
	empty.instantiate();
	EXPECT_FALSE(empty->is_invisible()); // an empty L8 image
	EXPECT_FALSE(Image::create_empty(4, 4, false, Image::FORMAT_DXT5)->is_invisible());
}
