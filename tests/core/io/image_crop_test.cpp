// Cropping, rectangle copies, mipmap clearing, decompression and the file entry points of Image,
// and the order of its script interface.

#include "core/io/image.h"
#include "core/object/class_db.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Pixel (x, y) of an RGBA8 image holds the bytes x + 1, y + 1, 7, 9.
Ref<Image> numbered_rgba(int p_w, int p_h, bool p_mipmaps = false) {
	Ref<Image> img = Image::create_empty(p_w, p_h, p_mipmaps, Image::FORMAT_RGBA8);
	Vector<uint8_t> d = img->get_data();
	for (int y = 0; y < p_h; y++) {
		for (int x = 0; x < p_w; x++) {
			uint8_t *p = d.ptrw() + (y * p_w + x) * 4;
			p[0] = uint8_t(x + 1);
			p[1] = uint8_t(y + 1);
			p[2] = 7;
			p[3] = 9;
		}
	}
	img->create(p_w, p_h, p_mipmaps, Image::FORMAT_RGBA8, d);
	return img;
}

TEST(ImageCrop, Hello) {
	Ref<Image> img = numbered_rgba(4, 4);
	img->crop(2, 2);
	EXPECT_EQ(img->get_size(), Vector2(2, 2));
	EXPECT_EQ(img->get_data().size(), 16);
	EXPECT_EQ(img->get_data()[12], 2);
}

TEST(ImageCrop, KeepsTopLeftAndPadsWithZeros) {
	Ref<Image> img = numbered_rgba(4, 4);
	img->crop(2, 6);
	ASSERT_EQ(img->get_size(), Vector2(2, 6));
	const Vector<uint8_t> d = img->get_data();
	for (int y = 0; y < 6; y++) {
		for (int x = 0; x < 2; x++) {
			const uint8_t *p = d.ptr() + (y * 2 + x) * 4;
			SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
			if (y < 4) {
				EXPECT_EQ(p[0], x + 1);
				EXPECT_EQ(p[1], y + 1);
				EXPECT_EQ(p[3], 9);
			} else {
				EXPECT_EQ(p[0] | p[1] | p[2] | p[3], 0);
			}
		}
	}

	// The chain comes back, rebuilt from the cropped first level.
	Ref<Image> mipmapped = numbered_rgba(4, 4, true);
	mipmapped->crop(8, 2);
	EXPECT_TRUE(mipmapped->has_mipmaps());
	EXPECT_EQ(mipmapped->get_mipmap_count(), 3);
	EXPECT_EQ(mipmapped->get_pixel(5, 1), Color(0, 0, 0, 0));
}

TEST(ImageCrop, RectangleIntoANewImage) {
	Ref<Image> img = numbered_rgba(4, 4);
	Ref<Image> part = img->get_rect(Rect2(1, 2, 2.9, 2));
	ASSERT_EQ(part->get_size(), Vector2(2, 2));
	EXPECT_EQ(part->get_format(), Image::FORMAT_RGBA8);
	EXPECT_EQ(part->get_data()[0], 2);
	EXPECT_EQ(part->get_data()[1], 3);
	EXPECT_EQ(img->get_size(), Vector2(4, 4));
}

TEST(ImageCrop, MipmapsClearedToTheFirstLevel) {
	Ref<Image> dxt = Image::create_empty(5, 3, true, Image::FORMAT_DXT1);
	dxt->clear_mipmaps();
	EXPECT_FALSE(dxt->has_mipmaps());
	EXPECT_EQ(dxt->get_data().size(), 16);

	Ref<Image> plain = numbered_rgba(2, 2);
	const Vector<uint8_t> before = plain->get_data();
	plain->clear_mipmaps();
	EXPECT_EQ(plain->get_data(), before);
}

TEST(ImageCrop, MissingEncodersAndDecoders) {
	Ref<Image> img = numbered_rgba(2, 2);
	EXPECT_EQ(img->save_exr("/tmp/never.exr"), ERR_UNAVAILABLE);
	EXPECT_TRUE(img->save_exr_to_buffer(true).is_empty());
	if (Image::_png_file_save_func == nullptr) {
		EXPECT_EQ(img->save_png("/tmp/never.png"), ERR_UNAVAILABLE);
		EXPECT_TRUE(img->save_png_to_buffer().is_empty());
	}
	EXPECT_EQ(img->save_jpg("/tmp/never.jpg"), ERR_UNAVAILABLE);
	EXPECT_TRUE(img->save_jpg_to_buffer().is_empty());
	for (Image::Format format : { Image::FORMAT_RGBA8, Image::FORMAT_BPTC_RGBA, Image::FORMAT_ETC2_RGB8, Image::FORMAT_DXT1 }) {
		Ref<Image> other = Image::create_empty(4, 4, false, format);
		EXPECT_EQ(other->decompress(), ERR_UNAVAILABLE) << int(format);
		EXPECT_EQ(other->get_format(), format);
	}
}

// The hooks receive this very image and the quality asked for.
TEST(ImageCrop, EncoderHooks) {
	static const Image *seen = nullptr;
	static float quality = 0;
	Image::save_jpg_to_buffer_hook = [](const Ref<Image> &p_img, float p_quality) {
		seen = p_img.ptr();
		quality = p_quality;
		return Vector<uint8_t>({ 1, 2 });
	};
	Ref<Image> img = numbered_rgba(1, 1);
	Callable::CallError ce;
	const Variant result = img->callp("save_jpg_to_buffer", nullptr, 0, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(PackedByteArray(result).size(), 2);
	EXPECT_EQ(seen, img.ptr());
	EXPECT_EQ(quality, 0.75f);
	Image::save_jpg_to_buffer_hook = nullptr;
}

TEST(ImageCrop, ScriptInterfaceInOrder) {
	Ref<Image> img;
	img.instantiate();
	const std::vector<std::string> expected = { "get_width", "get_height", "get_size", "has_mipmaps", "get_format", "get_data",
		"convert", "get_mipmap_offset", "resize_to_po2", "resize", "shrink_x2", "crop", "flip_x", "flip_y", "generate_mipmaps",
		"clear_mipmaps", "create", "create_from_data", "is_empty", "load", "load_from_file", "save_png", "save_png_to_buffer",
		"save_jpg", "save_jpg_to_buffer", "save_exr", "save_exr_to_buffer", "save_webp", "save_webp_to_buffer", "detect_alpha",
		"is_invisible", "detect_used_channels", "compress", "compress_from_channels", "decompress", "is_compressed",
		"fix_alpha_edges", "premultiply_alpha", "srgb_to_linear", "normal_map_to_xy", "rgbe_to_srgb", "bump_map_to_normal_map",
		"compute_image_metrics", "blit_rect", "blit_rect_mask", "blend_rect", "blend_rect_mask", "fill", "fill_rect",
		"get_used_rect", "get_rect", "copy_from", "_set_data", "_get_data", "get_pixelv", "get_pixel", "set_pixelv", "set_pixel",
		"adjust_bcs", "load_png_from_buffer", "load_jpg_from_buffer", "load_webp_from_buffer", "load_tga_from_buffer",
		"load_bmp_from_buffer" };
	List<MethodInfo> methods;
	ClassDB::get_method_list("Image", &methods, true);
	std::vector<std::string> names;
	for (const MethodInfo &mi : methods) {
		names.push_back(mi.name.utf8().get_data());
	}
	EXPECT_EQ(names, expected);

	MethodInfo info;
	ASSERT_TRUE(ClassDB::get_method_info("Image", "save_jpg", &info));
	ASSERT_EQ(info.default_arguments.size(), 1);
	EXPECT_EQ(info.default_arguments[0], Variant(0.75f));
	EXPECT_TRUE(ClassDB::get_method_info("Image", "load_from_file", &info));
	EXPECT_TRUE(info.flags & METHOD_FLAG_STATIC);
}

TEST(ImageCrop, Refusals) {
	struct Case {
		Image::Format format;
		int w, h;
		const char *error;
		const char *message;
	};
	const Case cases[] = {
		{ Image::FORMAT_DXT1, 2, 2, "Condition \"!_can_modify(format)\" is true.", "Cannot crop in compressed or custom image formats." },
		{ Image::FORMAT_RGBA8, 0, 2, "Condition \"p_width <= 0\" is true.", "Width of image must be greater than 0." },
		{ Image::FORMAT_RGBA8, 2, -1, "Condition \"p_height <= 0\" is true.", "Height of image must be greater than 0." },
		{ Image::FORMAT_RGBA8, 16777217, 1, "Condition \"p_x + p_width > MAX_WIDTH\" is true.", "End x position cannot be greater than 16777216." },
		{ Image::FORMAT_RGBA8, 1, 16777217, "Condition \"p_y + p_height > MAX_HEIGHT\" is true.", "End y position cannot be greater than 16777216." },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.message);
		Ref<Image> img = Image::create_empty(4, 4, false, c.format);
		const Vector<uint8_t> before = img->get_data();
		ReportCapture capture;
		img->crop(c.w, c.h);
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.reports[0].function, "crop_from_point");
		EXPECT_EQ(capture.reports[0].file, "core/io/image_crop.cpp");
		EXPECT_EQ(capture.reports[0].error, c.error);
		EXPECT_EQ(capture.reports[0].message, c.message);
		EXPECT_EQ(img->get_size(), Vector2(4, 4));
		EXPECT_EQ(img->get_data(), before);
	}

	// A size within each limit but too many pixels together: the creation refuses, nothing changes.
	Ref<Image> img = numbered_rgba(2, 2);
	ReportCapture capture;
	img->crop(16777216, 16777216);
	EXPECT_EQ(capture.count(), 1u);
	EXPECT_EQ(img->get_size(), Vector2(2, 2));

	// Cropping to the current size is silent and changes nothing.
	capture.clear();
	img->crop(2, 2);
	EXPECT_EQ(capture.count(), 0u);
}

} // namespace
