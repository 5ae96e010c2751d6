#include "core/extension/native_extension.h"
#include "core/extension/extension_interface_setup.h"
#include "core/extension/native_extension_manager.h"

#include "core/io/file_test_env.h"
#include "core/io/resource_loader.h"
#include "core/object/class_db.h"
#include "drivers/unix/os_unix.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>

namespace {

const char *const library_file = OZMAR_TEST_EXTENSION;

// The interface table as libraries see it, with the entries the test library uses.
struct TestInterface {
	uint32_t version_major = 4;
	uint32_t version_minor = 0;
	uint32_t version_patch = 0;
	const char *version_string = "test";
	void *slots[118] = {};
};
static_assert(offsetof(TestInterface, slots) == 24, "slots follow the version fields");

template <typename F>
void *as_slot(F p_function) {
	void *slot;
	static_assert(sizeof(slot) == sizeof(p_function), "function pointers fit a slot");
	std::memcpy(&slot, &p_function, sizeof(slot));
	return slot;
}

void variant_from_int(void *r_dest, void *p_src) {
	*static_cast<Variant *>(r_dest) = *static_cast<const int64_t *>(p_src);
}
void int_from_variant(void *r_dest, void *p_src) {
	*static_cast<int64_t *>(r_dest) = int64_t(*static_cast<const Variant *>(p_src));
}

TestInterface make_interface() {
	TestInterface table;
	table.slots[40] = as_slot(+[](QZNativeVariantType) { return &variant_from_int; });
	table.slots[41] = as_slot(+[](QZNativeVariantType) { return &int_from_variant; });
	table.slots[101] = as_slot(+[](void *p_object, const char *p_class, void *p_instance) { ClassDB::set_object_extension_instance(static_cast<Object *>(p_object), p_class, p_instance); });
	table.slots[106] = as_slot(+[](const char *p_class) { return static_cast<void *>(ClassDB::instantiate(p_class)); });
	table.slots[109] = as_slot(&NativeExtension::_register_extension_class);
	table.slots[110] = as_slot(&NativeExtension::_register_extension_class_method);
	table.slots[111] = as_slot(&NativeExtension::_register_extension_class_integer_constant);
	table.slots[112] = as_slot(&NativeExtension::_register_extension_class_property);
	table.slots[113] = as_slot(&NativeExtension::_register_extension_class_property_group);
	table.slots[114] = as_slot(&NativeExtension::_register_extension_class_property_subgroup);
	table.slots[115] = as_slot(&NativeExtension::_register_extension_class_signal);
	table.slots[116] = as_slot(&NativeExtension::_unregister_extension_class);
	table.slots[117] = as_slot(&NativeExtension::_get_library_path);
	return table;
}

TestInterface interface_table = make_interface();

class FeatureOS : public OS_Unix {
public:
	bool has_feature(const String &p_feature) override { return p_feature == "linux" || p_feature == "x86_64"; }
};

class ExtensionClasses : public testing::Environment {
public:
	FeatureOS *os = nullptr;

	void SetUp() override {
		os = new FeatureOS;
		ClassDB::register_class<Object>();
		ClassDB::register_class<RefCounted>();
		ClassDB::register_class<Resource>();
		ClassDB::register_class<NativeExtension>();
		ClassDB::register_abstract_class<NativeExtensionManager>();
		NativeExtension::native_interface = &interface_table;
	}
	void TearDown() override {
		NativeExtension::native_interface = nullptr;
		ClassDB::cleanup();
		delete os;
	}
};

testing::Environment *const extension_classes = testing::AddGlobalTestEnvironment(new ExtensionClasses);

// A fresh directory for description files, the loader registered and a manager in place.
class NativeExtensionTest : public TempDirTest {
protected:
	Ref<NativeExtensionResourceLoader> loader;
	NativeExtensionManager *manager = nullptr;
	void *observer = nullptr;

	void SetUp() override {
		TempDirTest::SetUp();
		ResourceLoader::initialize();
		loader.instantiate();
		ResourceLoader::add_resource_format_loader(loader);
		manager = memnew(NativeExtensionManager);
	}
	void TearDown() override {
		memdelete(manager);
		ResourceLoader::remove_resource_format_loader(loader);
		loader.unref();
		ResourceLoader::finalize();
		if (observer) {
			dlclose(observer);
		}
		TempDirTest::TearDown();
	}

	String describe(const std::string &p_name, const std::string &p_body) {
		write_raw(p_name, p_body);
		return spath(p_name);
	}
	String describe_library(const std::string &p_name, const std::string &p_entry) {
		return describe(p_name, "[configuration]\nentry_symbol = \"" + p_entry + "\"\n[libraries]\nlinux.x86_64 = \"" + library_file + "\"\n");
	}

	// The library's own view, through a second handle on the loaded library.
	template <typename F>
	F fixture(const char *p_symbol) {
		if (!observer) {
			observer = dlopen(library_file, RTLD_NOW | RTLD_NOLOAD);
		}
		F function = nullptr;
		if (observer) {
			void *symbol = dlsym(observer, p_symbol);
			std::memcpy(&function, &symbol, sizeof(function));
		}
		return function;
	}
	std::string level_log() {
		auto log = fixture<const char *(*)()>("test_extension_level_log");
		return log ? log() : "(not loaded)";
	}
	int64_t live_instances() { return fixture<int64_t (*)()>("test_extension_live_instances")(); }

	void raise_to(int p_level) {
		for (int level = manager->get_level() + 1; level <= p_level; level++) {
			manager->initialize_extensions(NativeExtension::InitializationLevel(level));
		}
	}
	void lower_all() {
		for (int level = manager->get_level(); level >= 0; level--) {
			manager->deinitialize_extensions(NativeExtension::InitializationLevel(level));
		}
	}
};

TEST_F(NativeExtensionTest, Hello) {
	String path = describe_library("hello.qzextension", "test_extension_init");
	EXPECT_EQ(manager->load_extension(path), NativeExtensionManager::LOAD_STATUS_OK);
	raise_to(NativeExtension::INITIALIZATION_LEVEL_SCENE);
	EXPECT_EQ(level_log(), "+0+1+2");

	Object *counter = ClassDB::instantiate("ExtCounter");
	ASSERT_NE(counter, nullptr);
	EXPECT_EQ(live_instances(), 1);
	counter->call("set_count", 7);
	EXPECT_EQ(int64_t(counter->get("count")), 7);
	memdelete(counter);
	EXPECT_EQ(live_instances(), 0);

	lower_all();
	EXPECT_EQ(level_log(), "+0+1+2-2-1-0");
	EXPECT_FALSE(ClassDB::class_exists("ExtCounter"));
	EXPECT_EQ(manager->unload_extension(path), NativeExtensionManager::LOAD_STATUS_OK);
	EXPECT_EQ(manager->get_loaded_extensions().size(), 0);
}

// The engine's own block, as a library compiled on its own reads it: version 4.0.0, a version
// text, all 118 entries filled after the 24 bytes of version fields.
TEST_F(NativeExtensionTest, LibrarySeesTheEnginesInterfaceBlock) {
	qznative_setup_interface();
	NativeExtension::native_interface = qznative_get_interface();
	String path = describe_library("inspect.qzextension", "test_extension_init_inspect");
	const NativeExtensionManager::LoadStatus status = manager->load_extension(path);
	NativeExtension::native_interface = &interface_table;
	ASSERT_EQ(status, NativeExtensionManager::LOAD_STATUS_OK);
	auto seen = fixture<const char *(*)()>("test_extension_seen_interface");
	ASSERT_NE(seen, nullptr);
	EXPECT_STREQ(seen(), "4.0.0 named slots 118 at 24 size 968");
	EXPECT_EQ(sizeof(QZNativeInterface), 968u);
	EXPECT_EQ(manager->unload_extension(path), NativeExtensionManager::LOAD_STATUS_OK);
}

TEST_F(NativeExtensionTest, RegisteredClassInTheClassDatabase) {
	String path = describe_library("classes.qzextension", "test_extension_init");
	ASSERT_EQ(manager->load_extension(path), NativeExtensionManager::LOAD_STATUS_OK);
	raise_to(NativeExtension::INITIALIZATION_LEVEL_SCENE);

	ClassDB::ClassRecord *record = ClassDB::find_class_record("ExtCounter");
	ASSERT_NE(record, nullptr);
	EXPECT_EQ(record->api_type, ClassDB::API_EXTENSION);
	EXPECT_EQ(record->inherits, StringName("Object"));
	ASSERT_NE(record->native_extension, nullptr);
	EXPECT_EQ(record->native_extension->parent, nullptr);
	ClassDB::ClassRecord *child = ClassDB::find_class_record("ExtChild");
	ASSERT_NE(child, nullptr);
	EXPECT_EQ(child->native_extension->parent, record->native_extension);
	EXPECT_TRUE(child->native_extension->is_class("ExtCounter"));
	EXPECT_TRUE(ClassDB::is_parent_class("ExtChild", "Object"));

	// Members: constants plain and in an enum, the property between its group and subgroup,
	// signals with and without arguments.
	EXPECT_EQ(ClassDB::get_integer_constant("ExtCounter", "STEP"), 5);
	EXPECT_TRUE(ClassDB::has_enum("ExtCounter", "Mode"));
	EXPECT_EQ(ClassDB::get_integer_constant("ExtCounter", "MODE_DOWN"), 1);
	List<PropertyInfo> properties;
	ClassDB::get_property_list("ExtCounter", &properties, true);
	ASSERT_EQ(properties.size(), 3);
	EXPECT_EQ(properties.front()->get().name, "Counting");
	EXPECT_EQ(properties.front()->next()->get().name, "count");
	EXPECT_EQ(properties.back()->get().name, "Limits");
	MethodInfo signal;
	ASSERT_TRUE(ClassDB::get_signal("ExtCounter", "counted", &signal));
	ASSERT_EQ(signal.arguments.size(), 2);
	EXPECT_EQ(signal.arguments.back()->get().name, "to");
	ASSERT_TRUE(ClassDB::get_signal("ExtCounter", "reset", &signal));
	EXPECT_EQ(signal.arguments.size(), 0);

	// The binds forward to the library: generic and pointer calls, static without an instance.
	MethodBind *get_count = ClassDB::get_method("ExtCounter", "get_count");
	ASSERT_NE(get_count, nullptr);
	EXPECT_TRUE(get_count->is_const());
	EXPECT_EQ(get_count->get_argument_type(-1), Variant::INT);
	MethodBind *twice = ClassDB::get_method("ExtCounter", "twice");
	ASSERT_NE(twice, nullptr);
	EXPECT_TRUE(twice->is_static());
	EXPECT_EQ(twice->compute_argument_info(0).name, String("value"));

	Object *counter = ClassDB::instantiate("ExtChild");
	ASSERT_NE(counter, nullptr);
	EXPECT_EQ(counter->call("twice", 21), Variant(42));
	int64_t argument = 4;
	int64_t result = 0;
	const void *arguments[] = { &argument };
	twice->ptrcall(counter, arguments, &result);
	EXPECT_EQ(result, 8);
	ClassDB::get_method("ExtCounter", "set_count")->ptrcall(counter, arguments, nullptr);
	get_count->ptrcall(counter, nullptr, &result);
	EXPECT_EQ(result, 4);
	EXPECT_EQ(counter->call("sum", 1, 2, 3), Variant(6));

	Callable::CallError error;
	Variant value = get_count->call(counter, nullptr, 0, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	const Variant extra = 1;
	const Variant *too_many[] = { &extra };
	get_count->call(counter, too_many, 1, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS);
	memdelete(counter);

	lower_all();
	EXPECT_FALSE(ClassDB::class_exists("ExtChild"));
	EXPECT_EQ(manager->unload_extension(path), NativeExtensionManager::LOAD_STATUS_OK);
}

TEST_F(NativeExtensionTest, DescriptionFiles) {
	// The first key whose tags are all features wins; a relative path is relative to the file.
	std::filesystem::create_directories(path("bin"));
	std::filesystem::copy_file(library_file, path("bin/libcopy.so"));
	String path_a = describe("pick.qzextension",
			"[configuration]\nentry_symbol = \"test_extension_init\"\n[libraries]\nwindows = \"nothing.dll\"\n"
			"linux.arm64 = \"nothing.so\"\nlinux . x86_64 = \"bin/libcopy.so\"\nlinux = \"/nowhere/lib.so\"\n");
	Error error = FAILED;
	Ref<NativeExtension> extension = loader->load(path_a, path_a, &error);
	ASSERT_TRUE(extension.is_valid());
	EXPECT_EQ(error, OK);
	String resolved;
	void *copy = dlopen(path("bin/libcopy.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
	ASSERT_NE(copy, nullptr);
	void *symbol = dlsym(copy, "test_extension_get_library_path");
	void (*get_path)(QZNativeStringPtr);
	std::memcpy(&get_path, &symbol, sizeof(get_path));
	get_path(&resolved);
	EXPECT_EQ(resolved, spath("bin/libcopy.so"));
	dlclose(copy);
	EXPECT_EQ(extension->get_minimum_library_initialization_level(), NativeExtension::INITIALIZATION_LEVEL_CORE);
	extension.unref();

	struct TypeCase {
		const char *path;
		const char *type;
	} types[] = {
		{ "res://ext/lib.qzextension", "NativeExtension" },
		{ "res://ext/LIB.QZEXTENSION", "NativeExtension" },
		{ "res://ext/lib.qzextension.bak", "" },
		{ "res://ext.qzextension/lib", "" },
	};
	for (const TypeCase &c : types) {
		EXPECT_EQ(loader->get_resource_type(c.path), c.type) << c.path;
	}
	List<String> extensions;
	loader->get_recognized_extensions(&extensions);
	ASSERT_EQ(extensions.size(), 1);
	EXPECT_EQ(extensions.front()->get(), "qzextension");
	EXPECT_TRUE(loader->handles_type("NativeExtension"));
	EXPECT_FALSE(loader->handles_type("Resource"));
}

TEST_F(NativeExtensionTest, ManagerLevels) {
	String core_path = describe_library("core.qzextension", "test_extension_init");
	String scene_path = describe_library("scene.qzextension", "test_extension_init_scene");

	// Before any level: stored without raising, then raised with the manager from level 0.
	ASSERT_EQ(manager->load_extension(scene_path), NativeExtensionManager::LOAD_STATUS_OK);
	EXPECT_EQ(manager->load_extension(scene_path), NativeExtensionManager::LOAD_STATUS_ALREADY_LOADED);
	EXPECT_EQ(level_log(), "");
	raise_to(NativeExtension::INITIALIZATION_LEVEL_SERVERS);
	EXPECT_EQ(level_log(), "+0+1");
	{
		// Reloading in place is not offered: refused, and the loaded extension is left as it was.
		ReportCapture reports;
		EXPECT_EQ(manager->reload_extension(scene_path), NativeExtensionManager::LOAD_STATUS_FAILED);
		EXPECT_EQ(manager->reload_extension("nowhere"), NativeExtensionManager::LOAD_STATUS_NOT_LOADED);
		ASSERT_EQ(reports.reports.size(), 1u);
		EXPECT_EQ(reports.reports[0].message, "QZExtension can't be reloaded in place; unload it and load it again: " + std::string(scene_path.utf8().get_data()));
		EXPECT_EQ(reports.reports[0].file, "core/extension/native_extension_manager.cpp");
		EXPECT_TRUE(manager->is_extension_loaded(scene_path));
		EXPECT_EQ(level_log(), "+0+1");
	}
	EXPECT_EQ(manager->unload_extension("nowhere"), NativeExtensionManager::LOAD_STATUS_NOT_LOADED);
	// Its minimum is the scene level: lowering from level 1 stops above it.
	EXPECT_EQ(manager->unload_extension(scene_path), NativeExtensionManager::LOAD_STATUS_OK);
	EXPECT_EQ(manager->is_extension_loaded(scene_path), false);

	// After the scene level a late extension is raised from its minimum, or refused below it.
	raise_to(NativeExtension::INITIALIZATION_LEVEL_SCENE);
	EXPECT_EQ(manager->load_extension(core_path), NativeExtensionManager::LOAD_STATUS_NEEDS_RESTART);
	EXPECT_FALSE(manager->is_extension_loaded(core_path));
	ASSERT_EQ(manager->load_extension(scene_path), NativeExtensionManager::LOAD_STATUS_OK);
	EXPECT_EQ(level_log(), "+2");
	EXPECT_TRUE(ClassDB::class_exists("ExtCounter"));
	PackedStringArray loaded = manager->get_loaded_extensions();
	ASSERT_EQ(loaded.size(), 1);
	EXPECT_EQ(loaded[0], scene_path);
	EXPECT_EQ(manager->get_extension(scene_path)->is_library_open(), true);
	EXPECT_EQ(manager->unload_extension(scene_path), NativeExtensionManager::LOAD_STATUS_OK);
	EXPECT_FALSE(ClassDB::class_exists("ExtCounter"));
	lower_all();
}

TEST_F(NativeExtensionTest, LibraryLevels) {
	Ref<NativeExtension> extension;
	extension.instantiate();
	EXPECT_FALSE(extension->is_library_open());
	ASSERT_EQ(extension->open_library(library_file, "test_extension_init"), OK);
	extension->initialize_library(NativeExtension::INITIALIZATION_LEVEL_SERVERS);
	EXPECT_EQ(level_log(), "+1");

	ReportCapture reports;
	extension->initialize_library(NativeExtension::INITIALIZATION_LEVEL_SERVERS);
	extension->deinitialize_library(NativeExtension::INITIALIZATION_LEVEL_SCENE);
	EXPECT_EQ(level_log(), "+1");
	extension->deinitialize_library(NativeExtension::INITIALIZATION_LEVEL_SERVERS);
	extension->close_library();
	EXPECT_FALSE(extension->is_library_open());
	extension->close_library();
	extension->initialize_library(NativeExtension::INITIALIZATION_LEVEL_CORE);
	EXPECT_EQ(extension->get_minimum_library_initialization_level(), NativeExtension::INITIALIZATION_LEVEL_CORE);

	const char *expected[][2] = {
		{ "Condition \"p_level <= int32_t(level_initialized)\" is true.", "Level '1' must be higher than the current level '1'" },
		{ "Condition \"p_level > int32_t(level_initialized)\" is true.", "" },
		{ "Condition \"library == nullptr\" is true.", "" },
		{ "Condition \"library == nullptr\" is true.", "" },
		{ "Condition \"library == nullptr\" is true. Returning: INITIALIZATION_LEVEL_CORE", "" },
	};
	ASSERT_EQ(reports.reports.size(), std::size(expected));
	for (size_t i = 0; i < std::size(expected); i++) {
		EXPECT_EQ(reports.reports[i].error, expected[i][0]);
		EXPECT_EQ(reports.reports[i].message, expected[i][1]);
		EXPECT_EQ(reports.reports[i].file, "core/extension/native_extension.cpp");
	}
}

TEST_F(NativeExtensionTest, LoadErrors) {
	std::string missing_library = path("missing.so");
	struct Case {
		const char *name;
		std::string body;
		Error error;
		std::string report;
	} cases[] = {
		{ "no_file.qzextension", "", ERR_FILE_NOT_FOUND, "Error loading QZExtension config file: " },
		{ "no_symbol.qzextension", "[libraries]\nlinux = \"x.so\"\n", ERR_INVALID_DATA, "QZExtension config file must contain 'configuration.entry_symbol' key: " },
		{ "no_match.qzextension", "[configuration]\nentry_symbol = \"e\"\n[libraries]\nwindows = \"x.dll\"\nlinux.arm64 = \"x.so\"\n", ERR_FILE_NOT_FOUND, "No QZExtension library found for current architecture; in config file " },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		String file = c.body.empty() ? spath(c.name) : describe(c.name, c.body);
		ReportCapture reports;
		Error error = OK;
		EXPECT_TRUE(loader->load(file, file, &error).is_null());
		EXPECT_EQ(error, c.error);
		ASSERT_FALSE(reports.reports.empty());
		EXPECT_EQ(reports.reports.back().error, c.report + std::string(file.utf8().get_data()));
	}

	// A real library of the system without the entry, and a file that is no library at all.
	const std::string system_library = "/lib/x86_64-linux-gnu/libm.so.6";
	ASSERT_TRUE(std::filesystem::exists(system_library));
	write_raw("not_a_library.so", std::string(256, 'x'));
	const std::string not_a_library = path("not_a_library.so");
	struct OpenCase {
		std::string library;
		const char *entry;
		Error error;
		std::string report;
	} open_cases[] = {
		{ "/nowhere/libmissing.so", "test_extension_init", ERR_CANT_OPEN, "QZExtension dynamic library not found: /nowhere/libmissing.so" },
		{ not_a_library, "test_extension_init", ERR_CANT_OPEN, "QZExtension dynamic library not found: " + not_a_library },
		{ library_file, "no_such_entry", ERR_CANT_RESOLVE, std::string("QZExtension entry point 'no_such_entry' not found in library ") + library_file },
		{ system_library, "no_such_entry", ERR_CANT_RESOLVE, "QZExtension entry point 'no_such_entry' not found in library " + system_library },
		{ library_file, "test_extension_refuse", FAILED, "QZExtension initialization function 'test_extension_refuse' returned an error." },
	};
	for (const OpenCase &c : open_cases) {
		SCOPED_TRACE(c.library + " " + c.entry);
		String file = describe("open.qzextension", "[configuration]\nentry_symbol = \"" + std::string(c.entry) + "\"\n[libraries]\nlinux = \"" + c.library + "\"\n");
		ReportCapture reports;
		Error error = OK;
		EXPECT_TRUE(loader->load(file, file, &error).is_null());
		EXPECT_EQ(error, c.error);
		ASSERT_FALSE(reports.reports.empty());
		EXPECT_EQ(reports.reports.back().error, c.report);
		EXPECT_EQ(reports.reports.back().function, "open_library");
	}
	{
		// The operating system's own report comes first and names the cause.
		String file = describe("open.qzextension", "[configuration]\nentry_symbol = \"e\"\n[libraries]\nlinux = \"" + not_a_library + "\"\n");
		ReportCapture reports;
		EXPECT_TRUE(loader->load(file, file, nullptr).is_null());
		ASSERT_EQ(reports.reports.size(), 2u);
		EXPECT_EQ(reports.reports[0].message.rfind("Can't open dynamic library: " + not_a_library + ". Error: ", 0), 0u) << reports.reports[0].message;
	}
	EXPECT_EQ(manager->load_extension(spath("no_file.qzextension")), NativeExtensionManager::LOAD_STATUS_FAILED);
	EXPECT_TRUE(manager->get_extension("nowhere").is_null());
}

// Class-registration refusals, each reported with its exact text and changing nothing.
TEST_F(NativeExtensionTest, RegistrationErrors) {
	String path = describe_library("errors.qzextension", "test_extension_init_scene");
	raise_to(NativeExtension::INITIALIZATION_LEVEL_SCENE);
	ASSERT_EQ(manager->load_extension(path), NativeExtensionManager::LOAD_STATUS_OK);
	NativeExtension *extension = manager->get_extension(path).ptr();

	QZNativeExtensionClassCreationInfo info = {};
	QZNativeExtensionClassMethodInfo method = {};
	method.name = "get_count";
	method.call_func = [](void *, void *, const QZNativeConstVariantPtr *, QZNativeInt, QZNativeVariantPtr, QZNativeCallError *) {};
	QZNativePropertyInfo property = { 2, "p", "", 0, "", 6 };

	ReportCapture reports;
	NativeExtension::_register_extension_class(extension, "Bad Name", "Object", &info);
	NativeExtension::_register_extension_class(extension, "ExtCounter", "Object", &info);
	NativeExtension::_register_extension_class(extension, "Object", "Object", &info);
	NativeExtension::_register_extension_class(extension, "Ghost", "NoSuchParent", &info);
	NativeExtension::_register_extension_class_method(extension, "ExtCounter", &method);
	NativeExtension::_register_extension_class_method(extension, "Nope", &method);
	NativeExtension::_register_extension_class_integer_constant(extension, "Nope", "", "C", 1);
	NativeExtension::_register_extension_class_property(extension, "Nope", &property, "", "");
	NativeExtension::_register_extension_class_property_group(extension, "Nope", "G", "");
	NativeExtension::_register_extension_class_property_subgroup(extension, "Nope", "S", "");
	NativeExtension::_register_extension_class_signal(extension, "Nope", "sig", nullptr, 0);
	NativeExtension::_unregister_extension_class(extension, "Nope");
	NativeExtension::_unregister_extension_class(extension, "ExtCounter");

	const char *expected[][3] = {
		{ "_register_extension_class", "Condition \"!String(class_name).is_valid_identifier()\" is true.", "Attempt to register extension class 'Bad Name', which is not a valid class identifier." },
		{ "_register_extension_class", "Condition \"ClassDB::class_exists(class_name)\" is true.", "Attempt to register extension class 'ExtCounter', which appears to be already registered." },
		{ "_register_extension_class", "Condition \"ClassDB::class_exists(class_name)\" is true.", "Attempt to register extension class 'Object', which appears to be already registered." },
		{ "_register_extension_class", "Method/function failed.", "Attempt to register an extension class 'Ghost' using non-existing parent class 'NoSuchParent'" },
		{ "bind_method_custom", "Method/function failed.", "Method already bound 'ExtCounter::get_count'." },
		{ "_register_extension_class_method", "Condition \"!self->extension_classes.has(class_name)\" is true.", "Attempt to register extension method 'get_count' for unexisting class 'Nope'." },
		{ "_register_extension_class_integer_constant", "Condition \"!self->extension_classes.has(class_name)\" is true.", "Attempt to register extension constant 'C' for unexisting class 'Nope'." },
		{ "_register_extension_class_property", "Condition \"!self->extension_classes.has(class_name)\" is true.", "Attempt to register extension class property 'p' for unexisting class 'Nope'." },
		{ "_register_extension_class_property_group", "Condition \"!self->extension_classes.has(class_name)\" is true.", "Attempt to register extension class property group 'G' for unexisting class 'Nope'." },
		{ "_register_extension_class_property_subgroup", "Condition \"!self->extension_classes.has(class_name)\" is true.", "Attempt to register extension class property subgroup 'S' for unexisting class 'Nope'." },
		{ "_register_extension_class_signal", "Condition \"!self->extension_classes.has(class_name)\" is true.", "Attempt to register extension class signal 'sig' for unexisting class 'Nope'." },
		{ "_unregister_extension_class", "Condition \"!self->extension_classes.has(class_name)\" is true.", "Attempt to unregister unexisting extension class 'Nope'." },
		{ "_unregister_extension_class", "Condition \"ext->native_extension.children.size()\" is true.", "Attempt to unregister class 'ExtCounter' while other extension classes inherit from it." },
	};
	ASSERT_EQ(reports.reports.size(), std::size(expected));
	for (size_t i = 0; i < std::size(expected); i++) {
		SCOPED_TRACE(expected[i][2]);
		EXPECT_EQ(reports.reports[i].function, expected[i][0]);
		EXPECT_EQ(reports.reports[i].error, expected[i][1]);
		EXPECT_EQ(reports.reports[i].message, expected[i][2]);
	}
	EXPECT_EQ(reports.reports[4].file, "core/object/class_db.cpp");
	EXPECT_FALSE(ClassDB::class_exists("Ghost"));
	EXPECT_TRUE(ClassDB::class_exists("ExtCounter"));

	// The pointer call of a vararg method is refused without reaching the library.
	reports.reports.clear();
	int64_t untouched = 99;
	ClassDB::get_method("ExtCounter", "sum")->ptrcall(nullptr, nullptr, &untouched);
	EXPECT_EQ(untouched, 99);
	ASSERT_EQ(reports.reports.size(), 1u);
	EXPECT_EQ(reports.reports[0].function, "ptrcall");
	EXPECT_EQ(reports.reports[0].error, "Condition \"vararg\" is true.");
	EXPECT_EQ(reports.reports[0].message, "Vararg methods don't have ptrcall support. This is most likely an engine bug.");

	// Records whose class-database entry is gone are still forgotten by the library.
	reports.reports.clear();
	ASSERT_TRUE(ClassDB::class_exists("ExtChild"));
	ClassDB::unregister_extension_class("ExtChild");
	NativeExtension::_unregister_extension_class(extension, "ExtChild");
	ASSERT_EQ(reports.reports.size(), 1u);
	EXPECT_EQ(reports.reports[0].error, "Condition \"!classes.has(p_class)\" is true.");
	reports.reports.clear();
	EXPECT_EQ(manager->unload_extension(path), NativeExtensionManager::LOAD_STATUS_OK);
	// The library's own unregistration of the child now finds nothing left.
	ASSERT_EQ(reports.reports.size(), 1u);
	EXPECT_EQ(reports.reports[0].message, "Attempt to unregister unexisting extension class 'ExtChild'.");
	EXPECT_FALSE(ClassDB::class_exists("ExtCounter"));
	lower_all();
}

// A library whose entry function refuses leaves nothing behind: not its classes, not an open
// handle, not its initialization record.
TEST_F(NativeExtensionTest, RefusingLibraryIsClosedAndCleared) {
	Ref<NativeExtension> extension;
	extension.instantiate();
	ReportCapture reports;
	EXPECT_EQ(extension->open_library(library_file, "test_extension_refuse_registered"), FAILED);
	EXPECT_FALSE(extension->is_library_open());
	EXPECT_FALSE(ClassDB::class_exists("ExtCounter"));
	EXPECT_FALSE(ClassDB::class_exists("ExtChild"));
	ASSERT_EQ(reports.reports.size(), 1u);
	EXPECT_EQ(reports.reports[0].error, "QZExtension initialization function 'test_extension_refuse_registered' returned an error.");

	// The same object may open the library again afterwards, from a clean state.
	reports.reports.clear();
	ASSERT_EQ(extension->open_library(library_file, "test_extension_init_scene"), OK);
	EXPECT_EQ(extension->get_minimum_library_initialization_level(), NativeExtension::INITIALIZATION_LEVEL_SCENE);
	extension->initialize_library(NativeExtension::INITIALIZATION_LEVEL_SCENE);
	EXPECT_TRUE(ClassDB::class_exists("ExtChild"));
	extension->deinitialize_library(NativeExtension::INITIALIZATION_LEVEL_SCENE);
	EXPECT_TRUE(reports.reports.empty());
}

// Unloading never leaves an object or a class pointing at a closed library.
TEST_F(NativeExtensionTest, UnloadWaitsForObjectsAndSubclasses) {
	String path = describe_library("guarded.qzextension", "test_extension_init_scene");
	raise_to(NativeExtension::INITIALIZATION_LEVEL_SCENE);
	ASSERT_EQ(manager->load_extension(path), NativeExtensionManager::LOAD_STATUS_OK);
	Ref<NativeExtension> extension = manager->get_extension(path);
	const std::string where = path.utf8().get_data();

	Object *counters[] = { ClassDB::instantiate("ExtCounter"), ClassDB::instantiate("ExtChild") };
	ASSERT_NE(counters[0], nullptr);
	ASSERT_NE(counters[1], nullptr);
	EXPECT_EQ(extension->get_live_object_count(), 2u);

	ReportCapture reports;
	EXPECT_EQ(manager->unload_extension(path), NativeExtensionManager::LOAD_STATUS_FAILED);
	extension->close_library();
	ASSERT_EQ(reports.reports.size(), 2u);
	EXPECT_EQ(reports.reports[0].error, "Condition \"extension->get_live_object_count() > 0\" is true. Returning: LOAD_STATUS_FAILED");
	EXPECT_EQ(reports.reports[0].message, "QZExtension " + where + " can't be unloaded while 2 objects of its classes are alive.");
	EXPECT_EQ(reports.reports[1].error, "Condition \"get_live_object_count() > 0\" is true.");
	EXPECT_TRUE(extension->is_library_open());
	EXPECT_TRUE(manager->is_extension_loaded(path));
	EXPECT_EQ(level_log(), "+2");
	EXPECT_EQ(counters[1]->call("twice", 4), Variant(8));

	memdelete(counters[0]);
	memdelete(counters[1]);
	EXPECT_EQ(extension->get_live_object_count(), 0u);

	// A class of another origin below one of the library's classes holds the unload too.
	ClassDB::_add_class2("ForeignCounter", "ExtChild");
	reports.reports.clear();
	EXPECT_EQ(manager->unload_extension(path), NativeExtensionManager::LOAD_STATUS_FAILED);
	ASSERT_EQ(reports.reports.size(), 1u);
	EXPECT_EQ(reports.reports[0].message, "QZExtension " + where + " can't be unloaded while class 'ForeignCounter' inherits one of its classes.");
	ClassDB::unregister_extension_class("ForeignCounter");

	EXPECT_EQ(manager->unload_extension(path), NativeExtensionManager::LOAD_STATUS_OK);
	EXPECT_EQ(level_log(), "+2-2");
	EXPECT_FALSE(ClassDB::class_exists("ExtCounter"));
	lower_all();
}

// A library that leaves its classes registered on the way down has them unregistered for it,
// subclasses before their parents.
TEST_F(NativeExtensionTest, UnloadUnregistersWhatTheLibraryLeft) {
	String path = describe_library("careless.qzextension", "test_extension_init_careless");
	raise_to(NativeExtension::INITIALIZATION_LEVEL_SCENE);
	ASSERT_EQ(manager->load_extension(path), NativeExtensionManager::LOAD_STATUS_OK);
	ASSERT_TRUE(ClassDB::class_exists("ExtChild"));

	ReportCapture reports;
	EXPECT_EQ(manager->unload_extension(path), NativeExtensionManager::LOAD_STATUS_OK);
	EXPECT_TRUE(reports.reports.empty());
	EXPECT_FALSE(ClassDB::class_exists("ExtChild"));
	EXPECT_FALSE(ClassDB::class_exists("ExtCounter"));
	// The names are free for the next library.
	ASSERT_EQ(manager->load_extension(path), NativeExtensionManager::LOAD_STATUS_OK);
	EXPECT_TRUE(ClassDB::class_exists("ExtChild"));
	EXPECT_EQ(manager->unload_extension(path), NativeExtensionManager::LOAD_STATUS_OK);
	EXPECT_FALSE(ClassDB::class_exists("ExtCounter"));
	lower_all();
}

TEST_F(NativeExtensionTest, ManagerErrors) {
	ReportCapture reports;
	manager->initialize_extensions(NativeExtension::INITIALIZATION_LEVEL_SCENE);
	manager->deinitialize_extensions(NativeExtension::INITIALIZATION_LEVEL_CORE);
	NativeExtensionManager *second = memnew(NativeExtensionManager);
	EXPECT_EQ(NativeExtensionManager::get_singleton(), manager);
	memdelete(second);
	EXPECT_EQ(NativeExtensionManager::get_singleton(), manager);
	EXPECT_EQ(manager->get_level(), -1);
	const char *expected[] = {
		"Condition \"int32_t(p_level) - 1 != level\" is true.",
		"Condition \"int32_t(p_level) != level\" is true.",
		"Condition \"singleton != nullptr\" is true.",
	};
	ASSERT_EQ(reports.reports.size(), std::size(expected));
	for (size_t i = 0; i < std::size(expected); i++) {
		EXPECT_EQ(reports.reports[i].error, expected[i]);
		EXPECT_EQ(reports.reports[i].file, "core/extension/native_extension_manager.cpp");
	}
}

} // namespace
