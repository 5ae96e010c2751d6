#include "resource_files_env.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/io/marshalls.h"
#include "core/string/translation.h"
#include "core/string/translation_server.h"
#include "core/variant/variant_parser.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

static std::string u8(const String &p_str) {
	return p_str.utf8().get_data();
}

// Loads any path with its extensions as a fresh Resource (or fails with a fixed error),
// counting the calls and recording the paths asked for.
class ProbeLoader : public ResourceFormatLoader {
	QZCLASS(ProbeLoader, ResourceFormatLoader);

public:
	std::vector<std::string> extensions{ "probe" };
	bool fail = false;
	Error fail_error = ERR_FILE_CORRUPT;
	// Threaded loads call in from loader threads.
	std::atomic<int> loads{ 0 };
	std::mutex paths_lock;
	std::vector<std::string> paths;

	virtual Ref<Resource> load(const String &p_path, const String &, Error *r_error, bool, float *, CacheMode) override {
		loads++;
		{
			std::lock_guard<std::mutex> guard(paths_lock);
			paths.push_back(u8(p_path));
		}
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

// Holds its load until opened, so a test knows a loader thread is inside it.
class GateLoader : public ResourceFormatLoader {
	QZCLASS(GateLoader, ResourceFormatLoader);

public:
	std::atomic<bool> entered{ false };
	std::atomic<bool> open{ false };
	std::atomic<bool> finished{ false };

	virtual Ref<Resource> load(const String &, const String &, Error *r_error, bool, float *, CacheMode) override {
		entered = true;
		while (!open) {
			std::this_thread::yield();
		}
		if (r_error) {
			*r_error = OK;
		}
		Ref<Resource> r;
		r.instantiate();
		finished = true;
		return r;
	}
	virtual void get_recognized_extensions(List<String> *p_extensions) const override {
		p_extensions->push_back("gate");
	}
};

// A load nobody collects still runs when the loader is torn down; the teardown waits for it
// instead of freeing the lock the thread is about to take, and drops its record.
TEST_F(ResourceLoaderTest, FinalizeWaitsForRunningLoads) {
	Ref<GateLoader> gate;
	gate.instantiate();
	ResourceLoader::add_resource_format_loader(gate, true);
	ASSERT_EQ(ResourceLoader::load_threaded_request("res://left.gate"), OK);
	while (!gate->entered) {
		std::this_thread::yield();
	}
	gate->open = true;
	ResourceLoader::finalize();
	EXPECT_TRUE(gate->finished);
	ResourceLoader::initialize();
	EXPECT_EQ(ResourceLoader::load_threaded_get_status("res://left.gate"), ResourceLoader::THREAD_LOAD_INVALID_RESOURCE);
	ResourceLoader::remove_resource_format_loader(gate);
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

// Values as a peer sends them (over the network, in a packet, in Base64 text): an object record
// is its class name, the property count, then name and value pairs.
static std::vector<uint8_t> object_record(const char *p_class, const std::vector<std::pair<const char *, Variant>> &p_properties) {
	std::vector<uint8_t> out;
	auto put_u32 = [&out](uint32_t p_value) {
		uint8_t bytes[4];
		encode_uint32(p_value, bytes);
		out.insert(out.end(), bytes, bytes + 4);
	};
	auto put_name = [&](const char *p_name) {
		const size_t len = strlen(p_name);
		put_u32(uint32_t(len));
		out.insert(out.end(), p_name, p_name + len);
		out.insert(out.end(), (4 - len % 4) % 4, 0);
	};
	put_u32(Variant::OBJECT);
	put_name(p_class);
	put_u32(uint32_t(p_properties.size()));
	for (const auto &property : p_properties) {
		put_name(property.first);
		int len = 0;
		EXPECT_EQ(encode_variant(property.second, nullptr, len, true), OK);
		const size_t at = out.size();
		out.resize(at + size_t(len));
		EXPECT_EQ(encode_variant(property.second, out.data() + at, len, true), OK);
	}
	return out;
}

TEST_F(ResourceLoaderTest, PathsFromPeersNeverLoad) {
	const String peer_path = "res://peer.probe";
	Ref<TreeRes> local;
	local.instantiate();
	local->set_path(peer_path);
	int id_len = 0;
	ASSERT_EQ(encode_variant(Variant(local.ptr()), nullptr, id_len), OK);
	std::vector<uint8_t> as_id(static_cast<size_t>(id_len));
	ASSERT_EQ(encode_variant(Variant(local.ptr()), as_id.data(), id_len), OK);
	local->set_path("");

	const struct {
		const char *what;
		std::vector<uint8_t> bytes;
	} values[] = {
		{ "an object sent as its id", as_id },
		{ "a resource naming its path", object_record("Resource", { { "resource_path", peer_path }, { "resource_name", "peer" } }) },
		{ "a path where a resource belongs", object_record("TreeRes", { { "child", peer_path }, { "own", NodePath(peer_path) }, { "text", peer_path } }) },
	};
	for (const auto &v : values) {
		SCOPED_TRACE(v.what);
		ReportCapture capture;
		Variant back;
		ASSERT_EQ(decode_variant(back, v.bytes.data(), int(v.bytes.size()), nullptr, true), OK);
		EXPECT_TRUE(probe->paths.empty());
		EXPECT_EQ(capture.count(), 0u);
		Resource *res = Object::cast_to<Resource>(back.get_validated_object());
		if (res) {
			EXPECT_EQ(u8(res->get_path()), "");
		}
		if (TreeRes *tree = Object::cast_to<TreeRes>(res)) {
			EXPECT_EQ(tree->get_child().get_validated_object(), nullptr);
		}
	}
	Variant id_back;
	ASSERT_EQ(decode_variant(id_back, as_id.data(), int(as_id.size())), OK);
	EXPECT_NE(Object::cast_to<EncodedObjectAsID>(id_back.get_validated_object()), nullptr);

	// The resource that named the path was never cached under it: a load asks the loader.
	{
		const std::vector<uint8_t> named = object_record("Resource", { { "resource_path", peer_path } });
		Variant back;
		ASSERT_EQ(decode_variant(back, named.data(), int(named.size()), nullptr, true), OK);
		Ref<Resource> loaded = ResourceLoader::load(peer_path);
		ASSERT_TRUE(loaded.is_valid());
		EXPECT_NE(loaded.ptr(), back.get_validated_object());
		EXPECT_EQ(probe->paths, std::vector<std::string>{ "res://peer.probe" });
	}

	// The text form refuses to name a resource at all.
	probe->paths.clear();
	VariantParser::StreamString text;
	text.text = "Resource(\"res://peer.probe\")";
	Variant parsed;
	String err;
	int line = 1;
	EXPECT_EQ(VariantParser::parse(&text, parsed, err, line, true), ERR_PARSE_ERROR);
	EXPECT_EQ(u8(err), "Can't load resource at path: 'res://peer.probe'.");
	EXPECT_TRUE(probe->paths.empty());
}

// A decoded singleton class would take over the engine's instance: a peer's project settings
// would name the translations and remaps that later loads follow.
TEST_F(ResourceLoaderTest, DecodedDataNeverCreatesASingleton) {
	Engine *engine = memnew(Engine);
	ProjectSettings *settings = memnew(ProjectSettings);
	engine->add_singleton(Engine::Singleton("ProjectSettings", settings));
	if (!ClassDB::class_exists("ProjectSettings")) {
		ClassDB::register_class<ProjectSettings>();
	}
	const std::vector<uint8_t> bytes = object_record("ProjectSettings",
			{ { "internationalization/locale/translations", PackedStringArray({ "res://peer.probe" }) } });
	{
		ReportCapture capture;
		Variant back = 1;
		EXPECT_EQ(decode_variant(back, bytes.data(), int(bytes.size()), nullptr, true), ERR_UNAUTHORIZED);
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.last_error(), "Condition \"engine && engine->has_singleton(class_name)\" is true. Returning: ERR_UNAUTHORIZED");
		EXPECT_EQ(capture.reports.back().message, "Decoded data can't create an instance of the engine singleton 'ProjectSettings'.");
		EXPECT_TRUE(back == Variant(1));
	}
	EXPECT_EQ(ProjectSettings::get_singleton(), settings);
	EXPECT_EQ(PackedStringArray(settings->get_setting("internationalization/locale/translations")).size(), 0);
	EXPECT_TRUE(probe->paths.empty());
	memdelete(settings);
	memdelete(engine);
}
