#include "drivers/png/image_loader_png.h"
#include "drivers/png/png_driver_common.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstring>
#include <vector>

static Ref<Image> numbered(int p_w, int p_h, Image::Format p_format) {
	Ref<Image> img = Image::create_empty(p_w, p_h, false, p_format);
	Vector<uint8_t> d = img->get_data();
	for (int i = 0; i < d.size(); i++) {
		d.write[i] = uint8_t(i * 37 + 11);
	}
	img->create(p_w, p_h, false, p_format, d);
	return img;
}

// Writes a PNG with libpng directly, for layouts the codec never writes itself.
static Vector<uint8_t> write_with_libpng(png_uint_32 p_format, int p_w, int p_h, const void *p_pixels, const void *p_colormap = nullptr, int p_colors = 0) {
	png_image img;
	memset(&img, 0, sizeof(img));
	img.version = PNG_IMAGE_VERSION;
	img.width = p_w;
	img.height = p_h;
	img.format = p_format;
	img.colormap_entries = p_colors;
	png_alloc_size_t size = 0;
	EXPECT_TRUE(png_image_write_to_memory(&img, nullptr, &size, 0, p_pixels, 0, p_colormap));
	Vector<uint8_t> out;
	out.resize(int(size));
	EXPECT_TRUE(png_image_write_to_memory(&img, out.ptrw(), &size, 0, p_pixels, 0, p_colormap));
	return out;
}

TEST(PNG, Hello) {
	Ref<Image> img = numbered(3, 2, Image::FORMAT_RGBA8);
	const Vector<uint8_t> png = ImageLoaderPNG::save_image_to_buffer(img);
	ASSERT_GT(png.size(), 8);
	EXPECT_EQ(memcmp(png.ptr(), "\x89PNG", 4), 0);
	Ref<Image> back = ImageLoaderPNG::load_mem_png(png.ptr(), png.size());
	ASSERT_TRUE(back.is_valid());
	EXPECT_EQ(back->get_format(), Image::FORMAT_RGBA8);
	EXPECT_EQ(back->get_data(), img->get_data());
}

TEST(PNG, FormatsRoundTrip) {
	struct Case {
		Image::Format format;
		Image::Format decoded;
	} cases[] = {
		{ Image::FORMAT_L8, Image::FORMAT_L8 },
		{ Image::FORMAT_LA8, Image::FORMAT_LA8 },
		{ Image::FORMAT_RGB8, Image::FORMAT_RGB8 },
		{ Image::FORMAT_RGBA8, Image::FORMAT_RGBA8 },
		{ Image::FORMAT_RG8, Image::FORMAT_RGB8 },
		{ Image::FORMAT_RGBAF, Image::FORMAT_RGB8 },
	};
	for (const Case &c : cases) {
		Ref<Image> img = numbered(5, 3, c.format);
		Vector<uint8_t> buffer;
		buffer.push_back(42); // the PNG is appended behind what the buffer holds
		ASSERT_EQ(PNGDriverCommon::image_to_png(img, buffer), OK);
		EXPECT_EQ(buffer[0], 42);
		Ref<Image> back;
		back.instantiate();
		ASSERT_EQ(PNGDriverCommon::png_to_image(buffer.ptr() + 1, buffer.size() - 1, false, back), OK);
		EXPECT_EQ(back->get_format(), c.decoded) << c.format;
		EXPECT_EQ(back->get_size(), Vector2(5, 3));
		if (c.format == c.decoded) {
			EXPECT_EQ(back->get_data(), img->get_data()) << c.format;
		}
		EXPECT_EQ(img->get_format(), c.format); // the caller's image is not changed
	}
	// Alpha detection reads only RGBA8 and LA8 images, so other formats are written as RGB.
	Ref<Image> translucent = Image::create_empty(2, 2, false, Image::FORMAT_RGBA4444);
	translucent->fill(Color(1, 0, 0, 0.5));
	const Vector<uint8_t> png = ImageLoaderPNG::save_image_to_buffer(translucent);
	EXPECT_EQ(ImageLoaderPNG::load_mem_png(png.ptr(), png.size())->get_format(), Image::FORMAT_RGB8);
}

TEST(PNG, PaletteAndSixteenBit) {
	const uint8_t colormap[] = { 255, 0, 0, 255, 0, 255, 0, 128 };
	const uint8_t indices[] = { 0, 1, 1, 0 };
	const Vector<uint8_t> palette = write_with_libpng(PNG_FORMAT_RGBA_COLORMAP, 2, 2, indices, colormap, 2);
	Ref<Image> img = ImageLoaderPNG::load_mem_png(palette.ptr(), palette.size());
	ASSERT_TRUE(img.is_valid());
	EXPECT_EQ(img->get_format(), Image::FORMAT_RGBA8);
	EXPECT_EQ(img->get_pixel(1, 0), Color(0, 1, 0, float(128 / 255.0)));

	const uint16_t wide[] = { 0, 65535, 32768, 65535 };
	const Vector<uint8_t> sixteen = write_with_libpng(PNG_FORMAT_LINEAR_Y, 4, 1, wide);
	Ref<Image> grey = ImageLoaderPNG::load_mem_png(sixteen.ptr(), sixteen.size());
	ASSERT_TRUE(grey.is_valid());
	EXPECT_EQ(grey->get_format(), Image::FORMAT_L8);
	EXPECT_EQ(grey->get_data()[0], 0);
	EXPECT_EQ(grey->get_data()[1], 255);
}

TEST(PNG, LosslessContainer) {
	Ref<Image> img = numbered(2, 2, Image::FORMAT_RGB8);
	const Vector<uint8_t> packed = ImageLoaderPNG::lossless_pack_png(img);
	EXPECT_EQ(memcmp(packed.ptr(), "PNG \x89PNG", 8), 0);
	Ref<Image> back = ImageLoaderPNG::lossless_unpack_png(packed);
	ASSERT_TRUE(back.is_valid());
	EXPECT_EQ(back->get_data(), img->get_data());

	ReportCapture capture;
	Vector<uint8_t> short_data;
	short_data.resize(3);
	EXPECT_TRUE(ImageLoaderPNG::lossless_unpack_png(short_data).is_null());
	EXPECT_EQ(capture.last_error(), "Condition \"len < 4\" is true. Returning: Ref<Image>()");
	Vector<uint8_t> wrong = packed;
	wrong.write[3] = 'X';
	EXPECT_TRUE(ImageLoaderPNG::lossless_unpack_png(wrong).is_null());
	EXPECT_EQ(capture.last_error(), "Condition \"r[0] != 'P' || r[1] != 'N' || r[2] != 'G' || r[3] != ' '\" is true. Returning: Ref<Image>()");
}

TEST(PNG, DamagedFilesAreRefused) {
	ReportCapture capture;
	const uint8_t junk[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
	EXPECT_TRUE(ImageLoaderPNG::load_mem_png(junk, sizeof(junk)).is_null());
	ASSERT_GE(capture.count(), 2u);
	EXPECT_EQ(capture.reports[capture.count() - 2].error, "Condition \"!success\" is true. Returning: ERR_FILE_CORRUPT");
	EXPECT_EQ(capture.last_error(), "Condition \"err\" is true. Returning: Ref<Image>()");

	// A truncated file: the header reads, the pixels do not.
	const Vector<uint8_t> png = ImageLoaderPNG::save_image_to_buffer(numbered(16, 16, Image::FORMAT_RGBA8));
	capture.clear();
	Ref<Image> target = numbered(1, 1, Image::FORMAT_L8);
	EXPECT_EQ(PNGDriverCommon::png_to_image(png.ptr(), png.size() - 20, false, target), ERR_FILE_CORRUPT);
	EXPECT_EQ(target->get_size(), Vector2(1, 1));

	// A header claiming a size beyond the image limits is refused before any allocation.
	Vector<uint8_t> huge = ImageLoaderPNG::save_image_to_buffer(numbered(1, 1, Image::FORMAT_L8));
	const uint8_t width[4] = { 0x7F, 0xFF, 0xFF, 0xFF };
	memcpy(huge.ptrw() + 16, width, 4);
	capture.clear();
	EXPECT_TRUE(ImageLoaderPNG::load_mem_png(huge.ptr(), huge.size()).is_null());
	EXPECT_FALSE(capture.reports.empty());
}

TEST(PNG, CodecInstall) {
	install_png_codec();
	EXPECT_EQ(Image::_png_mem_loader_func, &ImageLoaderPNG::load_mem_png);
	ASSERT_NE(ImageLoader::recognize("PNG"), nullptr);
	const Vector<uint8_t> png = ImageLoaderPNG::save_image_to_buffer(numbered(2, 1, Image::FORMAT_LA8));
	Ref<Image> img;
	img.instantiate();
	EXPECT_EQ(img->load_png_from_buffer(png), OK);
	EXPECT_EQ(img->get_format(), Image::FORMAT_LA8);
	ImageLoader::clear_image_format_loaders();
	remove_png_codec();
}
