#include "core/io/resource_importer.h"

#include "core/io/image_loader.h"

#include "core/os/os.h"

#include "tests/core/io/resource_files_env.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class FeatureOS : public OS {
public:
	Vector<String> features;
	bool has_feature(const String &p_feature) override { return features.has(p_feature); }
};

class ResourceImporterTest : public ResourceFilesTest {
protected:
	Ref<ResourceFormatImporter> importer;
	FeatureOS *os = nullptr;
	ResourceUID *uids = nullptr;

	void SetUp() override {
		ResourceFilesTest::SetUp();
		os = new FeatureOS;
		uids = memnew(ResourceUID);
		importer.instantiate();
		ResourceLoader::add_resource_format_loader(importer);
	}
	void TearDown() override {
		ResourceLoader::remove_resource_format_loader(importer);
		importer.unref();
		memdelete(uids);
		delete os;
		ResourceFilesTest::TearDown();
	}
};

const char *const FEATURE_PATHS = "[remap]\n"
								  "; one file per compression format\n"
								  "path.s3tc=\"res://a.res\"\n"
								  "path.etc2=\"res://b.res\"\n"
								  "type=\"TreeRes\"\n";

TEST_F(ResourceImporterTest, Hello) {
	ASSERT_EQ(ResourceSaver::save("res://imported.res", make_tree(7, "seven")), OK);
	write_raw("icon.png.import", "[remap]\n\nimporter=\"texture\"\ntype=\"TreeRes\"\npath=\"res://imported.res\"\n\n[deps]\n\nsource_file=\"res://icon.png\"\n");
	EXPECT_TRUE(importer->recognize_path("res://icon.png"));
	EXPECT_EQ(to_std(importer->get_resource_type("res://icon.png")), "TreeRes");
	EXPECT_EQ(to_std(importer->get_internal_resource_path("res://icon.png")), "res://imported.res");

	Error err = FAILED;
	Ref<TreeRes> tree = importer->load("res://icon.png", "", &err);
	ASSERT_TRUE(tree.is_valid());
	EXPECT_EQ(err, OK);
	EXPECT_EQ(tree->number, 7);
}

// Feature tags pick the path: the first matching "path." key in file order wins.
TEST_F(ResourceImporterTest, FeaturePaths) {
	struct Case {
		std::string text;
		std::vector<const char *> features;
		Error result;
		const char *path;
	};
	const std::string f = FEATURE_PATHS;
	const Case cases[] = {
		{ f, { "s3tc", "etc2" }, OK, "res://a.res" },
		{ f, { "etc2" }, OK, "res://b.res" },
		{ f, {}, OK, "" },
		{ f + "\n[deps]\n", {}, ERR_FILE_CORRUPT, "" },
		{ f + "\n[deps]\n", { "s3tc" }, OK, "res://a.res" },
		{ "[remap]\npath=\"res://p.res\"\npath.s3tc=\"res://a.res\"\npath=\"res://q.res\"\ntype=\"TreeRes\"\n", { "s3tc" }, OK, "res://p.res" },
		{ "[remap]\npath=\"res://p.res\"\n[deps]\n", {}, ERR_FILE_CORRUPT, "" },
		{ "[remap]\npath=\"res://p.res\"\ntype=3\n[deps]\n", {}, ERR_FILE_CORRUPT, "" },
	};
	for (const Case &c : cases) {
		os->features.clear();
		for (const char *feature : c.features) {
			os->features.push_back(feature);
		}
		write_raw("tex.png.import", c.text);
		Error err = FAILED;
		importer->load("res://tex.png", "", &err);
		// The imported files do not exist; only a failed import-file reading reports its own code.
		if (c.result != OK) {
			EXPECT_EQ(err, c.result) << c.text;
			EXPECT_EQ(to_std(importer->get_internal_resource_path("res://tex.png")), "") << c.text;
		} else {
			EXPECT_EQ(to_std(importer->get_internal_resource_path("res://tex.png")), c.path) << c.text;
		}
	}
}

TEST_F(ResourceImporterTest, Answers) {
	const ResourceUID::ID id = uids->create_id();
	write_raw("s.wav.import", "[remap]\npath=\"res://s.res\"\ntype=\"TreeRes\"\nuid=\"" + to_std(uids->id_to_text(id)) + "\"\ngroup_file=\"res://g\"\nmetadata={\"k\": 1}\nimporter=\"wav\"\n");
	EXPECT_EQ(importer->get_resource_uid("res://s.wav"), id);
	EXPECT_TRUE(importer->is_import_valid("res://s.wav"));
	EXPECT_TRUE(importer->is_imported("res://s.wav"));
	EXPECT_EQ(to_std(importer->get_import_group_file("res://s.wav")), "res://g");
	EXPECT_EQ(importer->get_import_metadata("res://s.wav").get_type(), Variant::DICTIONARY);
	EXPECT_EQ(importer->get_import_order("res://s.wav"), 0);
	EXPECT_TRUE(importer->handles_type("Anything"));

	write_raw("v.wav.import", "[remap]\npath=\"res://s.res\"\ntype=\"TreeRes\"\ngroup_file=\"res://g\"\nvalid=false\n");
	EXPECT_EQ(importer->get_resource_uid("res://v.wav"), -1);
	EXPECT_FALSE(importer->is_import_valid("res://v.wav"));
	EXPECT_EQ(to_std(importer->get_import_group_file("res://v.wav")), "");

	// No import file: every reading question gets its empty answer.
	EXPECT_FALSE(importer->recognize_path("res://none.png"));
	EXPECT_FALSE(importer->exists("res://none.png"));
	EXPECT_FALSE(importer->is_import_valid("res://none.png"));
	EXPECT_EQ(importer->get_resource_uid("res://none.png"), -1);
	EXPECT_EQ(to_std(importer->get_resource_type("res://none.png")), "");
	EXPECT_EQ(importer->get_import_metadata("res://none.png").get_type(), Variant::NIL);
	List<String> deps;
	importer->get_dependencies("res://none.png", &deps);
	EXPECT_TRUE(deps.is_empty());
	List<String> extensions;
	importer->get_recognized_extensions(&extensions);
	importer->get_recognized_extensions_for_type("Resource", &extensions);
	EXPECT_TRUE(extensions.is_empty());
	Error err = OK;
	EXPECT_TRUE(importer->load("res://none.png", "", &err).is_null());
	EXPECT_EQ(err, ERR_FILE_NOT_FOUND);
}

TEST_F(ResourceImporterTest, SyntaxErrorReport) {
	write_raw("bad.png.import", "[remap]\npath=\"res://a.res\"\ntype=\"TreeRes\"\nvalue=\n");
	ReportCapture capture;
	Error err = OK;
	EXPECT_TRUE(importer->load("res://bad.png", "", &err).is_null());
	EXPECT_EQ(err, ERR_PARSE_ERROR);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "ResourceFormatImporter::load - res://bad.png.import:4 error: Expected value, got EOF.");
	EXPECT_EQ(capture.reports[0].file, "core/io/resource_importer.cpp");
	EXPECT_EQ(capture.reports[0].message, "");
	// The valid flag is still set after a syntax error.
	EXPECT_TRUE(importer->is_import_valid("res://bad.png"));
}

// Reads one luminance pixel from a one-byte file.
class OneByteLoader : public ImageFormatLoader {
public:
	Error load_image(Ref<Image> p_image, Ref<FileAccess> p_file, bool, float) override {
		Vector<uint8_t> data;
		data.push_back(p_file->get_8());
		p_image->create(1, 1, false, Image::FORMAT_L8, data);
		return OK;
	}
	void get_recognized_extensions(List<String> *p_extensions) const override { p_extensions->push_back("one"); }
};

// An imported source read directly as an image file still loads, with a warning that exported
// projects will not have the file.
TEST_F(ResourceImporterTest, ImageFileBehindAnImport) {
	OneByteLoader one;
	ImageLoader::register_image_format_loader(&one);
	write_raw("pixel.one", "\x2a");
	write_raw("pixel.one.import", "[remap]\ntype=\"Image\"\npath=\"res://pixel.image\"\n");
	Ref<Image> img;
	img.instantiate();
	ReportCapture capture;
	EXPECT_EQ(img->load("res://pixel.one"), OK);
	EXPECT_EQ(img->get_data()[0], 0x2a);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].function, "load");
	EXPECT_EQ(capture.reports[0].type, ERR_REPORT_WARNING);
	EXPECT_EQ(capture.reports[0].error, "Loaded resource as image file, this will not work on export: 'res://pixel.one'. Instead, import the image file as an Image resource and load it normally as a resource.");
	ImageLoader::clear_image_format_loaders();
}

// The loader's import step reaches the imported resource through the registered import-file loader.
TEST_F(ResourceImporterTest, ImportedResourcePath) {
	ResourceFormatImporter::set_singleton(importer.ptr());
	write_raw("icon.png.import", "[remap]\ntype=\"TreeRes\"\npath=\"res://imported.res\"\n");
	write_raw("broken.png.import", "[remap]\npath=\"res://a.res\"\n[deps]\n");
	EXPECT_EQ(to_std(ResourceLoader::imported_resource_path("res://icon.png")), "res://imported.res");
	EXPECT_EQ(to_std(ResourceLoader::imported_resource_path("res://plain.png")), "res://plain.png");
	EXPECT_EQ(to_std(ResourceLoader::imported_resource_path("res://broken.png")), "");
	ResourceFormatImporter::set_singleton(nullptr);
	EXPECT_EQ(to_std(ResourceLoader::imported_resource_path("res://icon.png")), "res://icon.png");
}

} // namespace
