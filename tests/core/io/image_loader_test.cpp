#include "core/io/image_loader.h"

#include "file_test_env.h"
#include "test_utils.h"

#include <string>
#include <vector>

// Reads "W H" as two bytes followed by W * H luminance bytes; anything shorter is not its format.
class TinyLoader : public ImageFormatLoader {
public:
	std::vector<String> extensions;
	Error answer_for_bad = ERR_FILE_UNRECOGNIZED;
	int calls = 0;

	explicit TinyLoader(std::vector<String> p_extensions)
		: extensions(p_extensions) {}

	Error load_image(Ref<Image> p_image, Ref<FileAccess> p_file, bool p_force_linear, float p_scale) override {
		calls++;
		const int w = p_file->get_8();
		const int h = p_file->get_8();
		if (p_file->eof_reached() || w == 0 || h == 0) {
			return answer_for_bad;
		}
		Vector<uint8_t> data;
		data.resize(w * h);
		if (p_file->get_buffer(data.ptrw(), w * h) != uint64_t(w * h)) {
			return answer_for_bad;
		}
		p_image->create(w, h, false, Image::FORMAT_L8, data);
		return OK;
	}
	void get_recognized_extensions(List<String> *p_extensions) const override {
		for (const String &e : extensions) {
			p_extensions->push_back(e);
		}
	}
};

class ImageLoaderTest : public TempDirTest {
protected:
	TinyLoader tiny{ { "tiny", "TNY" } };
	TinyLoader other{ { "tiny" } };

	void SetUp() override {
		TempDirTest::SetUp();
		ImageLoader::register_image_format_loader(&tiny);
		ImageLoader::register_image_format_loader(&other);
	}
	void TearDown() override {
		ImageLoader::clear_image_format_loaders();
		TempDirTest::TearDown();
	}
};

TEST_F(ImageLoaderTest, Hello) {
	write_raw("a.tiny", std::string("\x02\x01\x07\x09", 4));
	Ref<Image> img = Image::load_from_file(spath("a.tiny"));
	ASSERT_TRUE(img.is_valid());
	EXPECT_EQ(img->get_size(), Vector2(2, 1));
	EXPECT_EQ(img->get_pixel(1, 0).r, float(9 / 255.0));
}

TEST_F(ImageLoaderTest, ExtensionsIgnoreCase) {
	EXPECT_TRUE(tiny.recognizes_extension("TINY"));
	EXPECT_TRUE(tiny.recognizes_extension("tny"));
	EXPECT_FALSE(tiny.recognizes_extension("tin"));
	EXPECT_EQ(ImageLoader::recognize("Tny"), &tiny);
	EXPECT_EQ(ImageLoader::recognize("png"), nullptr);
	List<String> all;
	ImageLoader::get_recognized_extensions(&all);
	EXPECT_EQ(all.size(), 3);
}

TEST_F(ImageLoaderTest, RegistryTriesLoadersInOrder) {
	write_raw("bad.tiny", "");
	Ref<Image> img;
	img.instantiate();
	ReportCapture capture;
	// Both loaders decline: each failure is reported and the registry ends with "unrecognized".
	EXPECT_EQ(ImageLoader::load_image(spath("bad.tiny"), img), ERR_FILE_UNRECOGNIZED);
	EXPECT_EQ(tiny.calls, 1);
	EXPECT_EQ(other.calls, 1);
	EXPECT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.last_error(), "Error loading image: " + path("bad.tiny"));

	// Any other error ends the walk at once.
	tiny.answer_for_bad = ERR_FILE_CORRUPT;
	EXPECT_EQ(ImageLoader::load_image(spath("bad.tiny"), img), ERR_FILE_CORRUPT);
	EXPECT_EQ(other.calls, 1);
}

TEST_F(ImageLoaderTest, LoadFromFileErrors) {
	ReportCapture capture;
	write_raw("noext", std::string("\x01\x01\x05", 3));
	EXPECT_TRUE(Image::load_from_file(spath("noext")).is_null());
	EXPECT_EQ(capture.last_error(), "Method/function failed. Returning: Ref<Image>()");
	EXPECT_EQ(capture.reports.back().message, "Failed to load image. Error 15");

	capture.clear();
	EXPECT_TRUE(Image::load_from_file(spath("missing.tiny")).is_null());
	ASSERT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.reports[0].message, "Error opening file '" + path("missing.tiny") + "'.");
	EXPECT_EQ(capture.reports[1].message, "Failed to load image. Error " + std::to_string(ERR_FILE_NOT_FOUND));

	capture.clear();
	EXPECT_EQ(ImageLoader::load_image(spath("noext"), Ref<Image>()), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.reports.back().message, "It's not a reference to a valid Image object.");
}

static std::string resource_file(const std::string &p_extension, const std::string &p_payload) {
	const uint32_t n = uint32_t(p_extension.size());
	std::string out = "QZIM";
	for (int i = 0; i < 4; i++) {
		out += char((n >> (8 * i)) & 0xFF);
	}
	return out + p_extension + p_payload;
}

TEST_F(ImageLoaderTest, ImageResourceFiles) {
	Ref<ResourceFormatLoaderImage> res_loader;
	res_loader.instantiate();
	List<String> extensions;
	res_loader->get_recognized_extensions(&extensions);
	ASSERT_EQ(extensions.size(), 1);
	EXPECT_EQ(extensions.front()->get(), "image");
	EXPECT_TRUE(res_loader->handles_type("Image"));
	EXPECT_EQ(res_loader->get_resource_type("x/a.IMAGE"), "Image");
	EXPECT_EQ(res_loader->get_resource_type("x/a.png"), "");
	EXPECT_EQ(res_loader->get_resource_type("res://a.image/b"), "");

	write_raw("a.image", resource_file("TINY", std::string("\x01\x02\x05\x06", 4)));
	Error err = FAILED;
	Ref<Image> img = res_loader->load(spath("a.image"), "", &err);
	EXPECT_EQ(err, OK);
	ASSERT_TRUE(img.is_valid());
	EXPECT_EQ(img->get_size(), Vector2(1, 2));

	struct Case {
		const char *name;
		std::string bytes;
		Error error;
		bool reported;
	} cases[] = {
		{ "unknown.image", resource_file("bmp", "xx"), ERR_FILE_UNRECOGNIZED, true },
		{ "short.image", "QZ", ERR_FILE_UNRECOGNIZED, true },
		{ "magic.image", "QZIX\x03\x00\x00\x00tny", ERR_FILE_UNRECOGNIZED, true },
		{ "bad_payload.image", resource_file("tiny", ""), ERR_FILE_UNRECOGNIZED, false },
	};
	for (const Case &c : cases) {
		write_raw(c.name, c.bytes);
		ReportCapture capture;
		err = OK;
		EXPECT_TRUE(res_loader->load(spath(c.name), "", &err).is_null()) << c.name;
		EXPECT_EQ(err, c.error) << c.name;
		if (c.reported) {
			ASSERT_EQ(capture.count(), 1u) << c.name;
			EXPECT_EQ(capture.last_error(), "Method/function failed. Returning: Ref<Resource>()");
		}
	}
	ReportCapture capture;
	EXPECT_TRUE(res_loader->load(spath("missing.image"), "", &err).is_null());
	EXPECT_EQ(err, ERR_CANT_OPEN);
	EXPECT_EQ(capture.count(), 0u);
}
