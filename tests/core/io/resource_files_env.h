#pragma once

// Shared by the resource loader, saver and binary format tests: a fresh temporary project
// directory behind "res://" for each test, the binary loader and saver registered, and the
// test resource classes in the class database. TreeRes has the stored properties "number",
// "text", "child" (a resource), "items" (an array) and "own" (a resource not shared by copies).

#include "core/io/missing_resource.h"
#include "core/io/resource_format_binary.h"
#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"
#include "core/io/resource_uid.h"
#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/string/node_path.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "file_test_env.h"
#include "test_utils.h"

class TreeRes : public Resource {
	QZCLASS(TreeRes, Resource);

public:
	int64_t number = 0;
	String text;
	Variant child;
	Array items;
	Variant own; // Copied by duplicate() even without its sub-resources flag.

	void set_number(int64_t p_number) { number = p_number; }
	int64_t get_number() const { return number; }
	void set_text(const String &p_text) { text = p_text; }
	String get_text() const { return text; }
	void set_child(const Variant &p_child) { child = p_child; }
	Variant get_child() const { return child; }
	void set_items(const Array &p_items) { items = p_items; }
	Array get_items() const { return items; }
	void set_own(const Variant &p_own) { own = p_own; }
	Variant get_own() const { return own; }

	Ref<TreeRes> child_res() const { return Ref<TreeRes>(Object::cast_to<TreeRes>(child.get_validated_object())); }

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("set_number", "number"), &TreeRes::set_number);
		ClassDB::bind_method(D_METHOD("get_number"), &TreeRes::get_number);
		ClassDB::bind_method(D_METHOD("set_text", "text"), &TreeRes::set_text);
		ClassDB::bind_method(D_METHOD("get_text"), &TreeRes::get_text);
		ClassDB::bind_method(D_METHOD("set_child", "child"), &TreeRes::set_child);
		ClassDB::bind_method(D_METHOD("get_child"), &TreeRes::get_child);
		ClassDB::bind_method(D_METHOD("set_items", "items"), &TreeRes::set_items);
		ClassDB::bind_method(D_METHOD("get_items"), &TreeRes::get_items);
		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::INT, "number"), "set_number", "get_number");
		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::STRING, "text"), "set_text", "get_text");
		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::OBJECT, "child"), "set_child", "get_child");
		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::ARRAY, "items"), "set_items", "get_items");
		ClassDB::bind_method(D_METHOD("set_own", "own"), &TreeRes::set_own);
		ClassDB::bind_method(D_METHOD("get_own"), &TreeRes::get_own);
		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::OBJECT, "own", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_DO_NOT_SHARE_ON_DUPLICATE), "set_own", "get_own");
	}
};

class ResourceClasses : public testing::Environment {
public:
	void TearDown() override { ClassDB::cleanup(); }

	static void ensure_registered() {
		static bool registered = false;
		if (!registered) {
			registered = true;
			ClassDB::register_class<Resource>();
			ClassDB::register_class<TreeRes>();
			ClassDB::register_class<MissingResource>();
			ClassDB::add_resource_base_extension("res", "Resource");
			ClassDB::add_resource_base_extension("tree", "TreeRes");
			testing::AddGlobalTestEnvironment(new ResourceClasses);
		}
	}
};

// "res://" is the test's temporary directory.
class ResourceFilesTest : public TempDirTest {
protected:
	static inline std::string root;
	Ref<ResourceFormatLoaderBinary> binary_loader;
	Ref<ResourceFormatSaverBinary> binary_saver;

	void SetUp() override {
		TempDirTest::SetUp();
		ResourceClasses::ensure_registered();
		root = dir;
		FileAccess::set_path_root_funcs([]() { return String::from_utf8(root.c_str()); }, nullptr);
		ResourceLoader::initialize();
		binary_loader.instantiate();
		binary_saver.instantiate();
		ResourceLoader::add_resource_format_loader(binary_loader);
		ResourceSaver::add_resource_format_saver(binary_saver);
	}
	void TearDown() override {
		ResourceLoader::remove_resource_format_loader(binary_loader);
		ResourceSaver::remove_resource_format_saver(binary_saver);
		binary_loader.unref();
		binary_saver.unref();
		ResourceLoader::set_abort_on_missing_resources(true);
		ResourceLoader::clear_path_remaps();
		ResourceLoader::clear_translation_remaps();
		ResourceLoader::finalize();
		TempDirTest::TearDown();
	}

	static Ref<TreeRes> make_tree(int64_t p_number, const String &p_text) {
		Ref<TreeRes> r;
		r.instantiate();
		r->number = p_number;
		r->text = p_text;
		return r;
	}
};
