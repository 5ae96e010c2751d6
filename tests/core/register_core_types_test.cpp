#include "core/register_core_types.h"

#include "core/io/file_access_pack.h"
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
#include "core/io/ip.h"
#include "core/io/resource_uid.h"
#include "core/object/class_db.h"
#include "core/os/os.h"
#include "core/os/time.h"
#include "core/string/print_string.h"
#include "core/string/translation_po.h"
#include "core/string/translation_server.h"
#include "core/variant/variant_utility.h"
#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/file_access_unix.h"
#include "tests/core/core_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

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
		"InputEventMouseButton", "InputEventAction", "InputEventMIDI", "MainLoop", "Translation", "OptimizedTranslation", "TranslationPO",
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

// The core classes in registration order with their kinds. A custom-instance class is created by
// a factory of its own, which may give null.
enum Kind {
	CLASS,
	ABSTRACT,
	VIRTUAL,
	CUSTOM,
};

TEST_F(CoreTypesTest, CoreClassesWithTheirKinds) {
	struct Entry {
		const char *name;
		Kind kind;
	};
	const Entry entries[] = {
		{ "Object", CLASS },
		{ "Script", ABSTRACT },
		{ "ScriptLanguage", ABSTRACT },
		{ "ScriptExtension", VIRTUAL },
		{ "ScriptLanguageExtension", VIRTUAL },
		{ "RefCounted", CLASS },
		{ "WeakRef", CLASS },
		{ "Resource", CLASS },
		{ "MissingResource", VIRTUAL },
		{ "Image", CLASS },
		{ "Shortcut", CLASS },
		{ "InputEvent", ABSTRACT },
		{ "InputEventWithModifiers", ABSTRACT },
		{ "InputEventFromWindow", ABSTRACT },
		{ "InputEventKey", CLASS },
		{ "InputEventShortcut", CLASS },
		{ "InputEventMouse", ABSTRACT },
		{ "InputEventMouseButton", CLASS },
		{ "InputEventMouseMotion", CLASS },
		{ "InputEventJoypadButton", CLASS },
		{ "InputEventJoypadMotion", CLASS },
		{ "InputEventScreenDrag", CLASS },
		{ "InputEventScreenTouch", CLASS },
		{ "InputEventAction", CLASS },
		{ "InputEventGesture", ABSTRACT },
		{ "InputEventMagnifyGesture", CLASS },
		{ "InputEventPanGesture", CLASS },
		{ "InputEventMIDI", CLASS },
		{ "IP", ABSTRACT },
		{ "StreamPeer", ABSTRACT },
		{ "StreamPeerExtension", CLASS },
		{ "StreamPeerBuffer", CLASS },
		{ "StreamPeerTCP", CLASS },
		{ "TCPServer", CLASS },
		{ "PacketPeer", ABSTRACT },
		{ "PacketPeerExtension", CLASS },
		{ "PacketPeerStream", CLASS },
		{ "PacketPeerUDP", CLASS },
		{ "UDPServer", CLASS },
		{ "HTTPClient", CUSTOM },
		{ "HashingContext", CLASS },
		{ "AESContext", CLASS },
		{ "X509Certificate", CUSTOM },
		{ "CryptoKey", CUSTOM },
		{ "HMACContext", CUSTOM },
		{ "Crypto", CUSTOM },
		{ "StreamPeerSSL", CUSTOM },
		{ "PacketPeerDTLS", CUSTOM },
		{ "DTLSServer", CUSTOM },
		{ "MultiplayerPeer", ABSTRACT },
		{ "MultiplayerPeerExtension", CLASS },
		{ "MultiplayerAPI", CLASS },
		{ "MainLoop", CLASS },
		{ "Translation", CLASS },
		{ "OptimizedTranslation", CLASS },
		{ "TranslationPO", CLASS },
		{ "UndoRedo", CLASS },
		{ "TriangleMesh", CLASS },
		{ "ResourceFormatLoader", CLASS },
		{ "ResourceFormatSaver", CLASS },
		{ "File", CLASS },
		{ "Directory", CLASS },
		{ "Thread", CLASS },
		{ "Mutex", CLASS },
		{ "Semaphore", CLASS },
		{ "XMLParser", CLASS },
		{ "JSON", CLASS },
		{ "ConfigFile", CLASS },
		{ "PCKPacker", CLASS },
		{ "PackedDataContainer", CLASS },
		{ "PackedDataContainerRef", ABSTRACT },
		{ "AStar3D", CLASS },
		{ "AStar2D", CLASS },
		{ "EncodedObjectAsID", CLASS },
		{ "RandomNumberGenerator", CLASS },
		{ "ResourceImporter", ABSTRACT },
		{ "NativeExtension", CLASS },
		{ "NativeExtensionManager", ABSTRACT },
		{ "ResourceUID", ABSTRACT },
		{ "EngineProfiler", CLASS },
	};
	for (const Entry &entry : entries) {
		SCOPED_TRACE(entry.name);
		ClassDB::ClassRecord *record = ClassDB::find_class_record(entry.name);
		ASSERT_NE(record, nullptr);
		EXPECT_TRUE(record->exposed);
		EXPECT_EQ(record->is_virtual, entry.kind == VIRTUAL);
		EXPECT_EQ(record->creation_func != nullptr, entry.kind != ABSTRACT);
		EXPECT_EQ(ClassDB::can_instantiate(entry.name), entry.kind != ABSTRACT);
	}

	// Nothing else is exposed but the classes the singleton registration adds afterwards.
	std::set<std::string> expected;
	for (const Entry &entry : entries) {
		expected.insert(entry.name);
	}
	for (const char *name : { "ProjectSettings", "Geometry2D", "Geometry3D", "ResourceLoader", "ResourceSaver", "OS", "Engine",
				 "ClassDB", "Marshalls", "TranslationServer", "Input", "InputMap", "Expression", "EngineDebugger", "Time" }) {
		expected.insert(name);
	}
	std::set<std::string> exposed;
	for (const auto &entry : ClassDB::classes) {
		if (entry.value.exposed) {
			exposed.insert(String(entry.key).utf8().get_data());
		}
	}
	EXPECT_EQ(exposed, expected);
	EXPECT_EQ(std::size(entries), 80u);
}

TEST_F(CoreTypesTest, CryptoNeedsItsModule) {
	EXPECT_EQ(ClassDB::instantiate("Crypto"), nullptr);
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.reports[0].message, "Crypto is not available when the mbedtls module is disabled.");
	EXPECT_EQ(ClassDB::instantiate("HMACContext"), nullptr);
	ASSERT_EQ(reports.count(), 2u);
	EXPECT_EQ(reports.reports[1].message, "HMACContext is not available when the mbedtls module is disabled.");
	// Certificates and keys quietly wait for the module.
	EXPECT_EQ(ClassDB::instantiate("X509Certificate"), nullptr);
	EXPECT_EQ(ClassDB::instantiate("CryptoKey"), nullptr);
	EXPECT_EQ(reports.count(), 2u);
}

TEST_F(CoreTypesTest, SingletonsInOrder) {
	const char *names[] = { "ProjectSettings", "IP", "Geometry2D", "Geometry3D", "ResourceLoader", "ResourceSaver", "OS", "Engine",
		"ClassDB", "Marshalls", "TranslationServer", "Input", "InputMap", "EngineDebugger", "Time", "NativeExtensionManager", "ResourceUID" };
	List<Engine::Singleton> singletons;
	engine->get_singletons(&singletons);
	ASSERT_EQ(singletons.size(), int(std::size(names)));
	int i = 0;
	for (const Engine::Singleton &singleton : singletons) {
		EXPECT_EQ(singleton.name, StringName(names[i]));
		EXPECT_NE(singleton.ptr, nullptr) << names[i];
		// Only the resolver's record names its class: the object behind it is the platform's.
		EXPECT_EQ(singleton.class_name, StringName(i == 1 ? "IP" : "")) << names[i];
		i++;
	}
	EXPECT_EQ(engine->get_singleton_object("IP"), IP::get_singleton());
	EXPECT_EQ(IP::get_singleton()->get_class(), "IPUnix");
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

// Reflection shows no key: no bound method of any class has a key, password or secret as a
// default argument (such an argument defaults to nothing at most), and no default of any
// argument is the build's pack key in either form.
TEST_F(CoreTypesTest, NoKeyIsADefaultArgument) {
	const Vector<uint8_t> &pack_key = PackedData::get_pack_key();
	const String pack_key_hex = String::bytes_to_hex(pack_key.ptr(), pack_key.size());
	PackedByteArray pack_key_bytes;
	for (int i = 0; i < pack_key.size(); i++) {
		pack_key_bytes.push_back(pack_key[i]);
	}

	List<StringName> classes;
	ClassDB::get_class_list(&classes);
	int keyish = 0;
	for (const StringName &cls : classes) {
		List<MethodInfo> methods;
		ClassDB::get_method_list(cls, &methods, true);
		for (const MethodInfo &m : methods) {
			const int first_default = m.arguments.size() - m.default_arguments.size();
			int index = 0;
			for (const PropertyInfo &arg : m.arguments) {
				const bool has_default = index >= first_default;
				const Variant def = has_default ? m.default_arguments[index - first_default] : Variant();
				index++;
				if (!has_default) {
					continue;
				}
				SCOPED_TRACE((String(cls) + "." + m.name + "(" + arg.name + ")").utf8().get_data());
				EXPECT_NE(def, Variant(pack_key_hex));
				EXPECT_NE(def, Variant(pack_key_hex.to_upper()));
				EXPECT_NE(def, Variant(pack_key_bytes));
				bool named_as_key = false;
				for (const String &word : arg.name.to_lower().split("_")) {
					named_as_key = named_as_key || word == "key" || word == "pass" || word == "password" || word == "secret";
				}
				if (named_as_key) {
					keyish++;
					EXPECT_TRUE(def.get_type() == Variant::NIL || ((def.get_type() == Variant::STRING || def.get_type() == Variant::PACKED_BYTE_ARRAY) && !def.booleanize())) << def.stringify().utf8().get_data();
				}
			}
		}
	}
	EXPECT_GT(keyish, 0); // The pack writer's key has a default.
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

// Every resource class the core registers saves as a binary resource and loads back as the same
// class with the same stored properties. A translation with contexts and plural forms is filled
// in, so that its messages are part of what must come back.
TEST_F(CoreTypesTest, EveryResourceClassRoundTripsAsBinary) {
	List<StringName> classes;
	ClassDB::get_class_list(&classes);
	bool filled_translation = false;
	for (const StringName &name : classes) {
		if (!ClassDB::is_parent_class(name, "Resource") || !ClassDB::can_instantiate(name) || ClassDB::is_virtual(name)) {
			continue;
		}
		SCOPED_TRACE(String(name).utf8().get_data());
		Ref<Resource> resource(Object::cast_to<Resource>(ClassDB::instantiate(name)));
		if (resource.is_null()) {
			continue; // A factory that a module has not filled in.
		}
		if (TranslationPO *po = Object::cast_to<TranslationPO>(resource.ptr())) {
			po->set_locale("fr");
			po->set_plural_rule("Plural-Forms: nplurals=2; plural=(n > 1);");
			po->add_message("open", "ouvrir");
			po->add_message("open", "ouvert", "state");
			po->add_plural_message("file", { "fichier", "fichiers" });
			filled_translation = true;
		}
		List<String> extensions;
		ResourceSaver::get_recognized_extensions(resource, &extensions);
		ASSERT_FALSE(extensions.is_empty());
		const String path = String::from_utf8(dir.c_str()).plus_file(String(name) + "." + extensions.front()->get());
		ASSERT_EQ(ResourceSaver::save(path, resource), OK);
		Ref<Resource> loaded = ResourceLoader::load(path, "", ResourceFormatLoader::CACHE_MODE_IGNORE);
		ASSERT_TRUE(loaded.is_valid());
		EXPECT_EQ(loaded->get_class(), String(name));
		List<PropertyInfo> properties;
		resource->get_property_list(&properties);
		for (const PropertyInfo &property : properties) {
			if (property.usage & PROPERTY_USAGE_STORAGE) {
				EXPECT_TRUE(loaded->get(property.name).hash_compare(resource->get(property.name))) << property.name.utf8().get_data();
			}
		}
	}
	EXPECT_TRUE(filled_translation);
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

// A stand-in for the scene tree's node: the leak listing knows nodes by class name.
class Node : public Object {
	QZCLASS(Node, Object);

protected:
	static void _bind_methods() { ClassDB::bind_method(D_METHOD("get_name"), &Node::get_name); }

public:
	String get_name() const { return "N"; }
};

struct PrintedLines {
	std::vector<std::string> lines;
	PrintHandlerRecord record;
	PrintedLines() {
		record.printfunc = [](void *p_self, const String &p_string, bool, bool) {
			static_cast<PrintedLines *>(p_self)->lines.push_back(p_string.utf8().get_data());
		};
		record.userdata = this;
		add_print_handler(&record);
	}
};

// Exits with 0 when a verbose teardown with one leaked node printed the leak line and then the
// hint, 1 otherwise.
void exit_after_verbose_teardown() {
	OS os;
	os.set_stdout_verbose(true);
	ClassDB::register_class<Node>();
	Node *node = memnew(Node);
	const std::string expected = "Leaked instance: Node:" + std::to_string(int64_t(node->get_instance_id())) + " - Node name: N";
	ReportCapture capture;
	PrintedLines printed;
	stop_core();
	remove_print_handler(&printed.record);
	// The interned-name teardown lists its orphans after these lines.
	bool ok = !capture.reports.empty() && capture.reports[0].error == "ObjectDB instances leaked at exit (run with --verbose for details)." && printed.lines.size() >= 2 && printed.lines[0] == expected && printed.lines[1] == "Hint: Leaked instances typically happen when nodes are removed from the scene tree (with `remove_child()`) but not freed (with `free()` or `queue_free()`).";
	_exit(ok ? 0 : 1);
}

TEST_F(CoreTypesTest, VerboseTeardownListsLeakedInstances) {
	EXPECT_EXIT(exit_after_verbose_teardown(), testing::ExitedWithCode(0), "");
}

} // namespace
