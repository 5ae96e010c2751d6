#include "core/register_core_types.h"

#include "core/io/image_loader.h"
#include "core/io/resource_importer.h"
#include "core/io/translation_loader_po.h"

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
#include "tests/core/core_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

class CoreTypesTest : public testing::Test {
protected:
	ReportCapture reports;
	std::string dir;

	static void SetUpTestSuite() { start_core(); }
	static void TearDownTestSuite() {
		ReportCapture teardown;
		stop_core();
		for (const CapturedReport &report : teardown.reports) {
			ADD_FAILURE() << "teardown reported: " << report.error;
		}
		StringName::setup();
	}

	void SetUp() override {
		std::string pattern = (std::filesystem::temp_directory_path() / "ozmar_core_XXXXXX").string();
		ASSERT_NE(mkdtemp(pattern.data()), nullptr);
		dir = pattern;
	}
	void TearDown() override {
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
		"ProjectSettings", "TranslationServer", "InputMap", "Time", "Expression", "StreamPeerBuffer", "StreamPeerTCP",
		"TCPServer", "PacketPeerStream", "PacketPeerUDP", "UDPServer", "XMLParser", "AStar3D", "AStar2D", "RandomNumberGenerator", "EngineProfiler", "Geometry2D", "Geometry3D",
		"ResourceLoader", "ResourceSaver", "Engine", "ClassDB", "EngineDebugger", "File", "Directory", "Thread", "Mutex", "Semaphore", "OS", "Marshalls",
		"HashingContext", "AESContext" };
	for (const char *name : instantiable) {
		SCOPED_TRACE(name);
		EXPECT_TRUE(ClassDB::class_exists(name));
		EXPECT_TRUE(ClassDB::can_instantiate(name));
	}
	const char *abstract[] = { "Script", "ScriptLanguage", "InputEvent", "InputEventWithModifiers", "InputEventMouse",
		"InputEventGesture", "ResourceUID", "IP", "StreamPeer", "PacketPeer", "Input" };
	for (const char *name : abstract) {
		SCOPED_TRACE(name);
		EXPECT_TRUE(ClassDB::class_exists(name));
		EXPECT_FALSE(ClassDB::can_instantiate(name));
		EXPECT_EQ(ClassDB::instantiate(name), nullptr);
	}
	EXPECT_EQ(reports.reports.back().message, "Class 'Input' or its base class cannot be instantiated.");
	// Their bodies come from scripts or extensions, which create them by name.
	for (const char *name : { "ScriptExtension", "ScriptLanguageExtension", "MissingResource" }) {
		SCOPED_TRACE(name);
		ClassDB::ClassRecord *record = ClassDB::find_class_record(name);
		ASSERT_NE(record, nullptr);
		EXPECT_TRUE(record->exposed);
		EXPECT_TRUE(record->is_virtual);
	}
	EXPECT_TRUE(ClassDB::can_instantiate("ScriptExtension"));
	EXPECT_TRUE(ClassDB::is_virtual("MissingResource"));
	EXPECT_EQ(ClassDB::get_native_struct_size("AudioFrame"), 8u);
	EXPECT_EQ(ClassDB::get_native_struct_size("ScriptLanguageExtensionProfilingInfo"), 32u);
}

TEST_F(CoreTypesTest, SingletonsInOrder) {
	const char *names[] = { "ProjectSettings", "Geometry2D", "Geometry3D", "ResourceLoader", "ResourceSaver", "OS", "Engine",
		"ClassDB", "Marshalls", "TranslationServer", "Input", "InputMap", "EngineDebugger", "Time", "NativeExtensionManager", "ResourceUID" };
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
	EXPECT_NE(Object::cast_to<TranslationLoaderPO>(ResourceLoader::get_loader(0).ptr()), nullptr);
	EXPECT_NE(Object::cast_to<ResourceFormatLoaderBinary>(ResourceLoader::get_loader(1).ptr()), nullptr);
	EXPECT_NE(Object::cast_to<ResourceFormatImporter>(ResourceLoader::get_loader(2).ptr()), nullptr);
	EXPECT_EQ(ResourceFormatImporter::get_singleton(), ResourceLoader::get_loader(2).ptr());
	EXPECT_NE(Object::cast_to<ResourceFormatLoaderImage>(ResourceLoader::get_loader(3).ptr()), nullptr);
	String path = String::from_utf8((dir + "/hello.res").c_str());
	ASSERT_EQ(ResourceSaver::save(path, resource), OK);
	Ref<Resource> loaded = ResourceLoader::load(path, "", ResourceFormatLoader::CACHE_MODE_IGNORE);
	ASSERT_TRUE(loaded.is_valid());
	EXPECT_EQ(loaded->get_name(), "saved");
}

// Takes the core down with p_leaked still alive and exits with 0 when nothing was reported,
// 1 when exactly the leak warning was, 2 otherwise. Runs in a child: _exit skips the leak
// checker, which would flag the object left alive on purpose.
void exit_after_teardown(Object *p_leaked) {
	ReportCapture capture;
	(void)p_leaked;
	stop_core();
	if (capture.reports.empty()) {
		_exit(0);
	}
	const CapturedReport &report = capture.reports[0];
	bool warning = capture.reports.size() == 1 && report.error == "ObjectDB instances leaked at exit (run with --verbose for details)." && report.function == "cleanup" && report.file == "core/object/object.cpp" && report.line == 1918 && report.type == ERR_REPORT_WARNING;
	_exit(warning ? 1 : 2);
}

TEST_F(CoreTypesTest, LeakWarningOnlyWithLiveObjects) {
	EXPECT_EXIT(exit_after_teardown(nullptr), testing::ExitedWithCode(0), "");
	EXPECT_EXIT(exit_after_teardown(memnew(Object)), testing::ExitedWithCode(1), "");
}

} // namespace
