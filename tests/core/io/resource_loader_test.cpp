#include "resource_files_env.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/string/translation.h"
#include "core/string/translation_server.h"

#include <string>
#include <vector>

static std::string u8(const String &p_str) {
	return p_str.utf8().get_data();
}

// Loads any path with its extensions as a fresh Resource (or fails with a fixed error),
// counting the calls.
class ProbeLoader : public ResourceFormatLoader {
	QZCLASS(ProbeLoader, ResourceFormatLoader);

public:
	std::vector<std::string> extensions{ "probe" };
	bool fail = false;
	Error fail_error = ERR_FILE_CORRUPT;
	int loads = 0;

	virtual Ref<Resource> load(const String &, const String &, Error *r_error, bool, float *, CacheMode) override {
		loads++;
		if (fail) {
			if (r_error) {
				*r_error = fail_error;
			}
			return Ref<Resource>();
		}
		if (r_error) {
			*r_error = OK;
		}
		Ref<Resource> r;
		r.instantiate();
		return r;
	}
	virtual void get_recognized_extensions(List<String> *p_extensions) const override {
		for (const std::string &e : extensions) {
			p_extensions->push_back(String::from_utf8(e.c_str()));
		}
	}
};

class ResourceLoaderTest : public ResourceFilesTest {
protected:
	Ref<ProbeLoader> probe;
	void SetUp() override {
		ResourceFilesTest::SetUp();
		probe.instantiate();
		ResourceLoader::add_resource_format_loader(probe, true);
	}
	void TearDown() override {
		ResourceLoader::remove_resource_format_loader(probe);
		probe.unref();
		ResourceFilesTest::TearDown();
	}
};

TEST_F(ResourceLoaderTest, Hello) {
	Ref<Resource> first = ResourceLoader::load("res://hello.probe");
	ASSERT_TRUE(first.is_valid());
	EXPECT_EQ(u8(first->get_path()), "res://hello.probe");
	EXPECT_EQ(ResourceLoader::load("res://hello.probe"), first);
	EXPECT_EQ(probe->loads, 1);
}

TEST_F(ResourceLoaderTest, CacheModes) {
	Ref<Resource> cached = ResourceLoader::load("icon.probe");
	EXPECT_EQ(u8(cached->get_path()), "res://icon.probe");
	EXPECT_EQ(ResourceLoader::load("res://icon.probe", "", ResourceFormatLoader::CACHE_MODE_REPLACE), cached);
	Ref<Resource> ignored = ResourceLoader::load("res://icon.probe", "", ResourceFormatLoader::CACHE_MODE_IGNORE);
	ASSERT_TRUE(ignored.is_valid());
	EXPECT_NE(ignored, cached);
	EXPECT_EQ(u8(ignored->get_path()), "");
	EXPECT_EQ(probe->loads, 2);
	EXPECT_TRUE(ResourceLoader::exists("res://icon.probe"));
}

TEST_F(ResourceLoaderTest, UidPaths) {
	ResourceUID uids;
	uids.add_id(34, "res://by_uid.probe");
	Ref<Resource> r = ResourceLoader::load("uid://ba");
	ASSERT_TRUE(r.is_valid());
	EXPECT_EQ(u8(r->get_path()), "res://by_uid.probe");
}

TEST_F(ResourceLoaderTest, RegistryOrder) {
	Ref<ProbeLoader> l1, l2, l3;
	l1.instantiate();
	l2.instantiate();
	l3.instantiate();
	const int before = ResourceLoader::get_loader_count();
	ResourceLoader::add_resource_format_loader(l1);
	ResourceLoader::add_resource_format_loader(l2, true);
	ResourceLoader::add_resource_format_loader(l3);
	EXPECT_EQ(ResourceLoader::get_loader(0), l2);
	EXPECT_EQ(ResourceLoader::get_loader(before + 1), l1);
	EXPECT_EQ(ResourceLoader::get_loader(before + 2), l3);
	ResourceLoader::remove_resource_format_loader(l1);
	ResourceLoader::remove_resource_format_loader(l2);
	ResourceLoader::remove_resource_format_loader(l3);

	ReportCapture capture;
	ResourceLoader::remove_resource_format_loader(l1);
	EXPECT_EQ(capture.last_error(), "Condition \"i >= loader_count\" is true.");
	ResourceLoader::add_resource_format_loader(Ref<ResourceFormatLoader>());
	EXPECT_EQ(capture.last_error(), "Condition \"p_format_loader.is_null()\" is true.");
	for (int i = before; i < ResourceLoader::MAX_LOADERS; i++) {
		ResourceLoader::add_resource_format_loader(l1);
	}
	ResourceLoader::add_resource_format_loader(l2);
	EXPECT_EQ(capture.last_error(), "Condition \"loader_count >= MAX_LOADERS\" is true.");
	for (int i = before; i < ResourceLoader::MAX_LOADERS; i++) {
		ResourceLoader::remove_resource_format_loader(l1);
	}
	EXPECT_EQ(ResourceLoader::get_loader_count(), before);
}

TEST_F(ResourceLoaderTest, BaseLoaderDefaults) {
	Ref<ResourceFormatLoader> base;
	base.instantiate();
	write_raw("there.txt", "x");
	EXPECT_FALSE(base->recognize_path("res://there.txt"));
	EXPECT_TRUE(base->exists("res://there.txt"));
	EXPECT_FALSE(base->exists("res://absent.txt"));
	EXPECT_EQ(base->get_resource_uid("res://there.txt"), -1);
	EXPECT_EQ(u8(base->get_resource_type("res://there.txt")), "");
	EXPECT_FALSE(base->handles_type("Resource"));
	EXPECT_EQ(base->rename_dependencies("res://there.txt", HashMap<String, String>()), OK);
	ReportCapture capture;
	Error err = ERR_BUSY;
	EXPECT_TRUE(base->load("res://there.txt", "", &err).is_null());
	EXPECT_EQ(err, ERR_BUSY);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Failed to load resource 'res://there.txt'. ResourceFormatLoader::load was not implemented for this resource type.");

	// Extensions compare without case; a path without one needs the empty extension.
	probe->extensions = { "TRES" };
	EXPECT_TRUE(probe->recognize_path("res://a.tres"));
	EXPECT_TRUE(probe->recognize_path("res://a.Tres"));
	EXPECT_FALSE(probe->recognize_path("res://noext"));
	probe->extensions = { "" };
	EXPECT_TRUE(probe->recognize_path("res://noext"));
}

TEST_F(ResourceLoaderTest, FailuresAndTheirTexts) {
	{
		ReportCapture capture;
		Error err = OK;
		EXPECT_TRUE(ResourceLoader::load("res://a.nothing", "", ResourceFormatLoader::CACHE_MODE_IGNORE, &err).is_null());
		EXPECT_EQ(err, ERR_CANT_OPEN);
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.reports[0].error, "Method/function failed. Returning: Ref<Resource>()");
		EXPECT_EQ(capture.reports[0].message, "No loader found for resource: res://a.nothing.");
	}
	{
		// Through a load task: no loader wrote an error, yet a null result is still a failure.
		ReportCapture capture;
		Error err = ERR_BUSY;
		EXPECT_TRUE(ResourceLoader::load("res://b.nothing", "", ResourceFormatLoader::CACHE_MODE_REUSE, &err).is_null());
		EXPECT_EQ(err, ERR_CANT_OPEN);
		EXPECT_EQ(capture.reports.back().message, "No loader found for resource: res://b.nothing.");
		EXPECT_EQ(ResourceLoader::load_threaded_get_status("res://b.nothing"), ResourceLoader::THREAD_LOAD_INVALID_RESOURCE);
	}
	probe->fail = true;
	{
		ReportCapture capture;
		Error err = OK;
		EXPECT_TRUE(ResourceLoader::load("res://c.probe", "", ResourceFormatLoader::CACHE_MODE_REUSE, &err).is_null());
		EXPECT_EQ(err, ERR_FILE_CORRUPT);
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.reports[0].error, "Condition \"found\" is true. Returning: Ref<Resource>()");
		EXPECT_EQ(capture.reports[0].message, "Failed loading resource: res://c.probe. Make sure resources have been imported by opening the project in the editor at least once.");
	}
	// A loader that gives nothing yet reports success does not make the load a success.
	probe->fail_error = OK;
	for (ResourceFormatLoader::CacheMode mode : { ResourceFormatLoader::CACHE_MODE_IGNORE, ResourceFormatLoader::CACHE_MODE_REUSE }) {
		ReportCapture capture;
		Error err = OK;
		EXPECT_TRUE(ResourceLoader::load("res://e.probe", "", mode, &err).is_null());
		EXPECT_EQ(err, ERR_CANT_OPEN) << int(mode);
	}
	probe->fail_error = ERR_FILE_CORRUPT;
	// A second loader for the extension answers when the first gives nothing.
	Ref<ProbeLoader> second;
	second.instantiate();
	ResourceLoader::add_resource_format_loader(second);
	{
		ReportCapture capture;
		EXPECT_TRUE(ResourceLoader::load("res://d.probe").is_valid());
		EXPECT_EQ(capture.count(), 0u);
	}
	ResourceLoader::remove_resource_format_loader(second);
}

TEST_F(ResourceLoaderTest, RemapFiles) {
	write_raw("a.probe.remap", "[remap]\n\npath=\"res://b.probe\"\n");
	EXPECT_EQ(u8(ResourceLoader::path_remap("res://a.probe")), "res://b.probe");
	write_raw("c.probe.remap", "[remap]\nother=1\npath=\"res://d.probe\"\n");
	EXPECT_EQ(u8(ResourceLoader::path_remap("res://c.probe")), "res://c.probe");
	write_raw("e.probe.remap", "[remap]\n\npath=\"res://f.probe\n");
	ReportCapture capture;
	EXPECT_EQ(u8(ResourceLoader::path_remap("res://e.probe")), "res://e.probe");
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error.rfind("Parse error: res://e.probe.remap:", 0), 0u) << capture.reports[0].error;

	// A remap to the empty path: refused at once when the cache is ignored, otherwise no loader
	// is found for it and the task fails all the same.
	write_raw("g.probe.remap", "[remap]\npath=\"\"\n");
	capture.clear();
	Error err = OK;
	EXPECT_TRUE(ResourceLoader::load("res://g.probe", "", ResourceFormatLoader::CACHE_MODE_IGNORE, &err).is_null());
	EXPECT_EQ(err, ERR_CANT_OPEN);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Method/function failed. Returning: Ref<Resource>()");
	EXPECT_EQ(capture.reports[0].message, "Remapping 'res://g.probe' failed.");
	capture.clear();
	EXPECT_TRUE(ResourceLoader::load("res://g.probe", "", ResourceFormatLoader::CACHE_MODE_REUSE, &err).is_null());
	EXPECT_EQ(err, ERR_CANT_OPEN);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].message, "No loader found for resource: .");
}

TEST_F(ResourceLoaderTest, ThreadedLoads) {
	ASSERT_EQ(ResourceLoader::load_threaded_request("res://t.probe"), OK);
	ASSERT_EQ(ResourceLoader::load_threaded_request("res://t.probe"), OK);
	Error err = ERR_BUSY;
	Ref<Resource> first = ResourceLoader::load_threaded_get("res://t.probe", &err);
	ASSERT_TRUE(first.is_valid());
	EXPECT_EQ(err, OK);
	float progress = 0.0f;
	EXPECT_EQ(ResourceLoader::load_threaded_get_status("res://t.probe", &progress), ResourceLoader::THREAD_LOAD_LOADED);
	EXPECT_EQ(progress, 1.0f);
	EXPECT_EQ(ResourceLoader::load_threaded_get("res://t.probe"), first);
	EXPECT_TRUE(ResourceLoader::load_threaded_get("res://t.probe", &err).is_null());
	EXPECT_EQ(err, ERR_INVALID_PARAMETER);
	EXPECT_EQ(probe->loads, 1);

	// A cached path is answered at once, without a thread.
	ASSERT_EQ(ResourceLoader::load_threaded_request("res://t.probe"), OK);
	EXPECT_EQ(ResourceLoader::load_threaded_get_status("res://t.probe"), ResourceLoader::THREAD_LOAD_LOADED);
	EXPECT_EQ(ResourceLoader::load_threaded_get("res://t.probe"), first);

	// One loading slot: many requests still all finish.
	ResourceLoader::set_max_loading_threads(1);
	for (int i = 0; i < 4; i++) {
		ASSERT_EQ(ResourceLoader::load_threaded_request("res://m" + itos(i) + ".probe"), OK);
	}
	for (int i = 0; i < 4; i++) {
		EXPECT_TRUE(ResourceLoader::load_threaded_get("res://m" + itos(i) + ".probe").is_valid());
	}

	ReportCapture capture;
	EXPECT_EQ(ResourceLoader::load_threaded_request("res://x.probe", "", false, "res://nobody.probe"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.reports.back().message, "There is no thread loading source resource 'res://nobody.probe'.");
}

TEST_F(ResourceLoaderTest, SettingsRemaps) {
	Engine *engine = memnew(Engine);
	ProjectSettings *settings = memnew(ProjectSettings);
	TranslationServer *server = memnew(TranslationServer);

	Dictionary xl;
	Array variants;
	variants.push_back("res://de_at.probe:de_AT");
	variants.push_back("res://de.probe:de");
	variants.push_back("res://fr.probe:fr");
	xl["res://word.probe"] = variants;
	settings->set_setting("internationalization/locale/translation_remaps", xl);
	PackedStringArray pairs;
	pairs.push_back("res://de.probe");
	pairs.push_back("res://deutsch.probe");
	settings->set_setting("path_remap/remapped_paths", pairs);
	ResourceLoader::load_translation_remaps();
	ResourceLoader::load_path_remaps();

	struct Case {
		const char *locale;
		const char *remapped;
	};
	// Equal scores go to the later entry; a translated path goes on through the path remaps.
	const Case cases[] = {
		{ "de_DE", "res://deutsch.probe" },
		{ "de_AT", "res://de_at.probe" },
		{ "fr", "res://fr.probe" },
		{ "es", "res://word.probe" },
	};
	for (const Case &c : cases) {
		server->set_locale(c.locale);
		bool xl_remapped = false;
		EXPECT_EQ(u8(ResourceLoader::_path_remap("res://word.probe", &xl_remapped)), c.remapped) << c.locale;
		EXPECT_TRUE(xl_remapped);
	}
	Ref<Resource> r = ResourceLoader::load("res://word.probe");
	ASSERT_TRUE(r.is_valid());
	EXPECT_TRUE(r->is_translation_remapped());
	r.unref();

	pairs.push_back("res://odd.probe");
	settings->set_setting("path_remap/remapped_paths", pairs);
	ReportCapture capture;
	ResourceLoader::load_path_remaps();
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"rc & 1\" is true.");

	memdelete(server);
	memdelete(settings);
	memdelete(engine);
}

// Start-up loads the translations the project lists: the general list and the lists for the
// locale's language and for the whole locale.
TEST_F(ResourceLoaderTest, TranslationsListedInTheProjectLoad) {
	ClassDB::register_class<Translation>();
	ProjectSettings *settings = memnew(ProjectSettings);
	TranslationServer server;
	const char *const files[][3] = { { "res://all.res", "de", "car" }, { "res://de.res", "de", "yes" }, { "res://de_at.res", "de_AT", "no" } };
	for (const auto &f : files) {
		Ref<Translation> t;
		t.instantiate();
		t->set_locale(f[1]);
		t->add_message(f[2], String(f[2]) + "!");
		ASSERT_EQ(ResourceSaver::save(f[0], t), OK) << f[0];
	}
	settings->set_setting("internationalization/locale/translations", PackedStringArray({ "res://all.res", "res://missing.res" }));
	settings->set_setting("internationalization/locale/translations_de", PackedStringArray({ "res://de.res" }));
	settings->set_setting("internationalization/locale/translations_de_AT", PackedStringArray({ "res://de_at.res" }));
	server.set_locale("de_AT");
	server.load_translations();
	EXPECT_EQ(server.get_loaded_locales().size(), 3);
	EXPECT_EQ(u8(server.translate("no")), "no!");
	EXPECT_EQ(u8(server.translate("car")), "car!") << "the general list loads too";
	server.clear();
	memdelete(settings);
}
