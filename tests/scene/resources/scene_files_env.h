#pragma once

// Shared by the packed scene and text format tests: the scene types up for the whole binary, a
// fresh temporary directory behind "res://" for each test, and a few classes to store.
//
// ProbeNode: a node with an integer "value" (default 0), a node-typed "target" and a method
// "hit" that counts its calls. TextTestRes: a resource with "number", "text", "child" (a
// resource) and "items" (an array). Control: a stand-in for the GUI base class, registered only
// while the engine has none of its own.

#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"
#include "scene/resources/packed_scene.h"
#include "tests/scene/main/scene_env.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

class ProbeNode : public Node {
	QZCLASS(ProbeNode, Node);

public:
	int64_t value = 0;
	Node *target = nullptr;
	int hits = 0;

	void set_value(int64_t p_value) { value = p_value; }
	int64_t get_value() const { return value; }
	void set_target(Object *p_target) { target = Object::cast_to<Node>(p_target); }
	Object *get_target() const { return target; }
	void hit() { hits++; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("set_value", "value"), &ProbeNode::set_value);
		ClassDB::bind_method(D_METHOD("get_value"), &ProbeNode::get_value);
		ClassDB::bind_method(D_METHOD("set_target", "target"), &ProbeNode::set_target);
		ClassDB::bind_method(D_METHOD("get_target"), &ProbeNode::get_target);
		ClassDB::bind_method(D_METHOD("hit"), &ProbeNode::hit);
		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::INT, "value"), "set_value", "get_value");
		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::OBJECT, "target", PROPERTY_HINT_NODE_TYPE, "Node"), "set_target", "get_target");
		ClassDB::add_signal(get_class_static(), MethodInfo("poked", PropertyInfo(Variant::INT, "amount")));
	}
};

class TextTestRes : public Resource {
	QZCLASS(TextTestRes, Resource);

public:
	int64_t number = 0;
	String text;
	Variant child;
	Array items;

	void set_number(int64_t p_number) { number = p_number; }
	int64_t get_number() const { return number; }
	void set_text(const String &p_text) { text = p_text; }
	String get_text() const { return text; }
	void set_child(const Variant &p_child) { child = p_child; }
	Variant get_child() const { return child; }
	void set_items(const Array &p_items) { items = p_items; }
	Array get_items() const { return items; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("set_number", "number"), &TextTestRes::set_number);
		ClassDB::bind_method(D_METHOD("get_number"), &TextTestRes::get_number);
		ClassDB::bind_method(D_METHOD("set_text", "text"), &TextTestRes::set_text);
		ClassDB::bind_method(D_METHOD("get_text"), &TextTestRes::get_text);
		ClassDB::bind_method(D_METHOD("set_child", "child"), &TextTestRes::set_child);
		ClassDB::bind_method(D_METHOD("get_child"), &TextTestRes::get_child);
		ClassDB::bind_method(D_METHOD("set_items", "items"), &TextTestRes::set_items);
		ClassDB::bind_method(D_METHOD("get_items"), &TextTestRes::get_items);
		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::INT, "number"), "set_number", "get_number");
		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::STRING, "text"), "set_text", "get_text");
		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::OBJECT, "child"), "set_child", "get_child");
		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::ARRAY, "items"), "set_items", "get_items");
	}
};

namespace scene_test_classes {
class Control : public Node {
	QZCLASS(Control, Node);
};
} // namespace scene_test_classes

// "res://" is the test's own temporary directory.
class SceneFilesTest : public testing::Test {
protected:
	static inline std::string root;

	static void SetUpTestSuite() {
		static bool registered = false;
		if (!registered) {
			registered = true;
			ClassDB::register_class<ProbeNode>();
			ClassDB::register_class<TextTestRes>();
			if (!ClassDB::class_exists("Control")) {
				ClassDB::register_class<scene_test_classes::Control>();
			}
		}
	}

	void SetUp() override {
		std::string pattern = (std::filesystem::temp_directory_path() / "ozmar_scenes_XXXXXX").string();
		ASSERT_NE(mkdtemp(pattern.data()), nullptr);
		root = pattern;
		FileAccess::set_path_root_funcs([]() { return String::from_utf8(root.c_str()); }, nullptr);
	}
	void TearDown() override {
		FileAccess::set_path_root_funcs(nullptr, nullptr);
		ResourceLoader::set_abort_on_missing_resources(true);
		std::error_code ec;
		std::filesystem::remove_all(root, ec);
	}

	static std::string read_file(const std::string &p_name) {
		std::ifstream in(root + "/" + p_name, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}
	static void write_file(const std::string &p_name, const std::string &p_text) {
		std::ofstream out(root + "/" + p_name, std::ios::binary);
		out << p_text;
	}
	static bool file_exists(const std::string &p_name) { return std::filesystem::exists(root + "/" + p_name); }

	static Node *make_node(const char *p_class, const char *p_name, Node *p_parent = nullptr, Node *p_owner = nullptr) {
		Node *n = Object::cast_to<Node>(ClassDB::instantiate(p_class));
		n->set_name(p_name);
		if (p_parent) {
			p_parent->add_child(n);
			n->set_owner(p_owner ? p_owner : p_parent);
		}
		return n;
	}
};

inline std::string last_message(const ReportCapture &p_reports) {
	return p_reports.reports.empty() ? std::string() : (p_reports.reports.back().message.empty() ? p_reports.reports.back().error : p_reports.reports.back().message);
}

inline bool has_report(const ReportCapture &p_reports, const std::string &p_text) {
	for (const CapturedReport &r : p_reports.reports) {
		if (r.error == p_text || r.message == p_text) {
			return true;
		}
	}
	return false;
}
