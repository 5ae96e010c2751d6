#include "drivers/png/resource_saver_png.h"

#include "core/io/image.h"
#include "core/object/class_db.h"
#include "drivers/png/image_loader_png.h"
#include "drivers/unix/file_access_unix.h"
#include "tests/core/object/object_test_env.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

// Stands in for the scene layer's texture: the saver knows it only by class name and methods.
class ImageTexture : public Resource {
	QZCLASS(ImageTexture, Resource);

public:
	Ref<Image> image;
	int width = 0;

	int get_width() const { return width; }
	Ref<Image> get_image() const { return image; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("get_width"), &ImageTexture::get_width);
		ClassDB::bind_method(D_METHOD("get_image"), &ImageTexture::get_image);
	}
};

class SubTexture : public ImageTexture {
	QZCLASS(SubTexture, ImageTexture);
};

class ResourceSaverPNGTest : public testing::Test {
protected:
	ReportCapture capture;
	std::string dir;
	Ref<ResourceSaverPNG> saver;

	void SetUp() override {
		FileAccess::make_default<FileAccessUnix>(FileAccess::ACCESS_FILESYSTEM);
		std::string pattern = (std::filesystem::temp_directory_path() / "ozmar_png_saver_XXXXXX").string();
		ASSERT_NE(mkdtemp(pattern.data()), nullptr);
		dir = pattern;
		saver.instantiate();
	}
	void TearDown() override {
		std::error_code ec;
		std::filesystem::remove_all(dir, ec);
	}

	Ref<ImageTexture> texture(int p_width, int p_height) {
		Ref<ImageTexture> t;
		t.instantiate();
		t->width = p_width;
		if (p_width > 0) {
			t->image = Image::create_empty(p_width, p_height, false, Image::FORMAT_RGB8);
			t->image->fill(Color(1, 0, 0));
		}
		return t;
	}
};

TEST_F(ResourceSaverPNGTest, Hello) {
	const String path = String::from_utf8((dir + "/red.png").c_str());
	ASSERT_EQ(saver->save(path, texture(3, 2)), OK);
	std::ifstream file(dir + "/red.png", std::ios::binary);
	const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	Ref<Image> back = ImageLoaderPNG::load_mem_png(reinterpret_cast<const uint8_t *>(bytes.data()), int(bytes.size()));
	ASSERT_TRUE(back.is_valid());
	EXPECT_EQ(back->get_size(), Vector2(3, 2));
	EXPECT_EQ(back->get_pixel(2, 1), Color(1, 0, 0));
}

TEST_F(ResourceSaverPNGTest, RecognizesImageTexturesOnly) {
	Ref<Resource> plain;
	plain.instantiate();
	const Ref<Resource> cases[] = { Ref<Resource>(), plain, texture(1, 1), memnew(SubTexture) };
	const bool recognized[] = { false, false, true, true };
	for (int i = 0; i < 4; i++) {
		SCOPED_TRACE(i);
		EXPECT_EQ(saver->recognize(cases[i]), recognized[i]);
		List<String> extensions;
		saver->get_recognized_extensions(cases[i], &extensions);
		EXPECT_EQ(extensions.size(), recognized[i] ? 1 : 0);
		if (recognized[i]) {
			EXPECT_EQ(extensions.front()->get(), "png");
		}
	}
}

TEST_F(ResourceSaverPNGTest, CodecRegistersTheSaver) {
	const int before = ResourceSaver::get_saver_count();
	install_png_codec();
	EXPECT_EQ(ResourceSaver::get_saver_count(), before + 1);
	List<String> extensions;
	ResourceSaver::get_recognized_extensions(texture(1, 1), &extensions);
	EXPECT_NE(extensions.find("png"), nullptr);

	// The image's own file entry points reach the codec through its hooks.
	Ref<Image> img = texture(2, 3)->image;
	const String path = String::from_utf8((dir + "/through_hooks.png").c_str());
	ASSERT_EQ(img->save_png(path), OK);
	Ref<Image> back;
	back.instantiate();
	ASSERT_EQ(back->load(path), OK);
	EXPECT_EQ(back->get_size(), Vector2(2, 3));
	EXPECT_EQ(back->get_data(), img->get_data());
	Ref<Image> from_buffer;
	from_buffer.instantiate();
	EXPECT_EQ(from_buffer->load_png_from_buffer(img->save_png_to_buffer()), OK);
	EXPECT_EQ(from_buffer->get_data(), img->get_data());
	ImageLoader::clear_image_format_loaders();
	remove_png_codec();
	EXPECT_EQ(ResourceSaver::get_saver_count(), before);
}

TEST_F(ResourceSaverPNGTest, Refusals) {
	Ref<Resource> plain;
	plain.instantiate();
	Ref<ImageTexture> no_image = texture(0, 0);
	no_image->width = 4;
	struct Case {
		Ref<Resource> resource;
		const char *error;
		const char *message;
	};
	const Case cases[] = {
		{ Ref<Resource>(), "Condition \"!texture.is_valid()\" is true. Returning: ERR_INVALID_PARAMETER", "Can't save invalid texture as PNG." },
		{ plain, "Condition \"!texture.is_valid()\" is true. Returning: ERR_INVALID_PARAMETER", "Can't save invalid texture as PNG." },
		{ texture(0, 0), "Condition \"!texture->get_width()\" is true. Returning: ERR_INVALID_PARAMETER", "Can't save empty texture as PNG." },
		{ no_image, "Condition \"img.is_null()\" is true. Returning: ERR_INVALID_PARAMETER", "Can't save empty texture as PNG." },
	};
	const String path = String::from_utf8((dir + "/never.png").c_str());
	for (const Case &c : cases) {
		SCOPED_TRACE(c.message);
		capture.clear();
		EXPECT_EQ(saver->save(path, c.resource), ERR_INVALID_PARAMETER);
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.reports[0].function, "save");
		EXPECT_EQ(capture.reports[0].file, "drivers/png/resource_saver_png.cpp");
		EXPECT_EQ(capture.reports[0].error, c.error);
		EXPECT_EQ(capture.reports[0].message, c.message);
	}
	EXPECT_FALSE(std::filesystem::exists(dir + "/never.png"));
}

} // namespace
