#include "core/register_core_types.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/input/input.h"
#include "core/input/input_map.h"
#include "core/io/resource_format_binary.h"
#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"
#include "core/io/resource_uid.h"
#include "core/object/class_db.h"
#include "core/os/time.h"
#include "core/string/translation_server.h"
#include "core/variant/variant_utility.h"
#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/file_access_unix.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Plays the start-up and shut-down sequences around each test: the engine singleton first,
// then the core, then the engine's own singletons the registration publishes. The binary's
// other tests keep the interned-name table configured for the whole run, so it is handed
// over to the registration and taken back afterwards.
class CoreTypesTest : public testing::Test {
protected:
	ReportCapture reports;
	Engine *engine = nullptr;
	std::string dir;

	void SetUp() override {
		StringName::cleanup();
		for (int i = 0; i < FileAccess::ACCESS_MAX; i++) {
			FileAccess::make_default<FileAccessUnix>(FileAccess::AccessType(i));
			DirAccess::make_default<DirAccessUnix>(DirAccess::AccessType(i));
		}
		std::string pattern = (std::filesystem::temp_directory_path() / "ozmar_core_XXXXXX").string();
		ASSERT_NE(mkdtemp(pattern.data()), nullptr);
		dir = pattern;

		engine = memnew(Engine);
		core_types_register();
		memnew(ProjectSettings);
		memnew(TranslationServer);
		memnew(InputMap);
		memnew(Input);
		core_singletons_register();
	}

	void TearDown() override {
		memdelete(Input::get_singleton());
		memdelete(InputMap::get_singleton());
		memdelete(TranslationServer::get_singleton());
		memdelete(ProjectSettings::get_singleton());
		memdelete(Time::get_singleton());
		memdelete(engine);
		core_types_cleanup();
		StringName::setup();
		std::error_code ec;
		std::filesystem::remove_all(dir, ec);
	}
};

TEST_F(CoreTypesTest, Hello) {
	Object *object = ClassDB::instantiate("RefCounted");
	ASSERT_NE(object, nullptr);
	EXPECT_EQ(object->get_class(), "RefCounted");
	memdelete(object);
	EXPECT_NE(Engine::get_singleton()->get_singleton_object("ResourceUID"), nullptr);
}

TEST_F(CoreTypesTest, ClassesByKind) {
	const char *instantiable[] = { "Object", "RefCounted", "WeakRef", "Resource", "Image", "Shortcut", "InputEventKey",
		"InputEventMouseButton", "InputEventAction", "InputEventMIDI", "MainLoop", "Translation", "OptimizedTranslation",
		"UndoRedo", "JSON", "ConfigFile", "PCKPacker", "EncodedObjectAsID", "ResourceFormatLoader", "ResourceFormatSaver",
		"ProjectSettings", "TranslationServer", "InputMap", "Time" };
	for (const char *name : instantiable) {
		SCOPED_TRACE(name);
		EXPECT_TRUE(ClassDB::class_exists(name));
		EXPECT_TRUE(ClassDB::can_instantiate(name));
	}
	const char *abstract[] = { "Script", "ScriptLanguage", "InputEvent", "InputEventWithModifiers", "InputEventMouse",
		"InputEventGesture", "ResourceUID", "Input" };
	for (const char *name : abstract) {
		SCOPED_TRACE(name);
		EXPECT_TRUE(ClassDB::class_exists(name));
		EXPECT_FALSE(ClassDB::can_instantiate(name));
		EXPECT_EQ(ClassDB::instantiate(name), nullptr);
	}
	EXPECT_EQ(reports.reports.back().message, "Class 'Input' or its base class cannot be instantiated.");
	// Their bodies come from scripts or extensions; the script bases cannot be built alone.
	for (const char *name : { "ScriptExtension", "ScriptLanguageExtension", "MissingResource" }) {
		SCOPED_TRACE(name);
		ClassDB::ClassRecord *record = ClassDB::find_class_record(name);
		ASSERT_NE(record, nullptr);
		EXPECT_TRUE(record->exposed);
		EXPECT_TRUE(record->is_virtual);
	}
	EXPECT_FALSE(ClassDB::can_instantiate("ScriptExtension"));
	EXPECT_TRUE(ClassDB::is_virtual("MissingResource"));
	EXPECT_EQ(ClassDB::get_native_struct_size("AudioFrame"), 8u);
	EXPECT_EQ(ClassDB::get_native_struct_size("ScriptLanguageExtensionProfilingInfo"), 32u);
}

TEST_F(CoreTypesTest, SingletonsInOrder) {
	const char *names[] = { "ProjectSettings", "TranslationServer", "Input", "InputMap", "Time", "ResourceUID" };
	List<Engine::Singleton> singletons;
	engine->get_singletons(&singletons);
	ASSERT_EQ(singletons.size(), int(std::size(names)));
	int i = 0;
	for (const Engine::Singleton &singleton : singletons) {
		EXPECT_EQ(singleton.name, StringName(names[i]));
		EXPECT_NE(singleton.ptr, nullptr) << names[i];
		EXPECT_EQ(singleton.class_name, StringName());
		i++;
	}
	EXPECT_EQ(engine->get_singleton_object("Time"), Time::get_singleton());
	EXPECT_EQ(engine->get_singleton_object("ResourceUID"), ResourceUID::get_singleton());
}

TEST_F(CoreTypesTest, ValueTablesFilled) {
	bool valid = false;
	Variant result;
	Variant::evaluate(Variant::OP_ADD, 1, 2, result, valid);
	ASSERT_TRUE(valid);
	EXPECT_EQ(int64_t(result), 3);

	Variant built;
	const Variant seven = 7;
	const Variant *args[] = { &seven };
	Callable::CallError error;
	Variant::construct(Variant::FLOAT, built, args, 1, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(double(built), 7.0);

	EXPECT_TRUE(VariantUtility::has_utility_function("max"));
	EXPECT_TRUE(VariantUtility::has_utility_function("str"));
}

TEST_F(CoreTypesTest, BinaryResourceRoundTrip) {
	Ref<Resource> resource;
	resource.instantiate();
	resource->set_name("saved");
	ASSERT_TRUE(ResourceLoader::get_loader(0).is_valid());
	EXPECT_NE(Object::cast_to<ResourceFormatLoaderBinary>(ResourceLoader::get_loader(0).ptr()), nullptr);
	String path = String::from_utf8((dir + "/hello.res").c_str());
	ASSERT_EQ(ResourceSaver::save(path, resource), OK);
	Ref<Resource> loaded = ResourceLoader::load(path, "", ResourceFormatLoader::CACHE_MODE_IGNORE);
	ASSERT_TRUE(loaded.is_valid());
	EXPECT_EQ(loaded->get_name(), "saved");
}

// Tears down as TearDown does, with p_leaked still alive; gives the reports of the teardown.
// The core comes back up afterwards so that TearDown has something to take down.
std::vector<CapturedReport> teardown_with(Engine *&r_engine, Object *p_leaked) {
	ReportCapture capture;
	memdelete(Input::get_singleton());
	memdelete(InputMap::get_singleton());
	memdelete(TranslationServer::get_singleton());
	memdelete(ProjectSettings::get_singleton());
	memdelete(Time::get_singleton());
	memdelete(r_engine);
	core_types_cleanup();
	std::vector<CapturedReport> result = capture.reports;
	if (p_leaked) {
		// Plain objects need no core to go away; ASan would flag the leak otherwise.
		memdelete(p_leaked);
	}
	StringName::cleanup();
	r_engine = memnew(Engine);
	core_types_register();
	memnew(ProjectSettings);
	memnew(TranslationServer);
	memnew(InputMap);
	memnew(Input);
	core_singletons_register();
	return result;
}

TEST_F(CoreTypesTest, LeakWarningOnlyWithLiveObjects) {
	for (const CapturedReport &report : teardown_with(engine, nullptr)) {
		EXPECT_EQ(report.error.find("leaked"), std::string::npos) << report.error;
	}

	std::vector<CapturedReport> leak = teardown_with(engine, memnew(Object));
	ASSERT_EQ(leak.size(), 1u);
	EXPECT_EQ(leak[0].error, "ObjectDB instances leaked at exit (run with --verbose for details).");
	EXPECT_EQ(leak[0].function, "cleanup");
	EXPECT_EQ(leak[0].file, "core/object/object.cpp");
	EXPECT_EQ(leak[0].line, 1918);
	EXPECT_EQ(leak[0].type, ERR_REPORT_WARNING);
}

} // namespace
