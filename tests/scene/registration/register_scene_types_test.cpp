// Scene class registration: the classes it makes known, in order and kind, the renamed classes,
// the disabled editor helper, the text format's place among the loaders and the settings.

#include "core/config/project_settings.h"
#include "core/io/resource_loader.h"
#include "core/object/class_db.h"
#include "core/object/message_queue.h"
#include "drivers/unix/os_unix.h"
#include "scene/main/node.h"
#include "scene/register_scene_types.h"
#include "tests/core/core_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using ClassKinds = std::vector<std::pair<std::string, std::string>>;

std::string kind_of(const StringName &p_class) {
	if (ClassDB::is_virtual(p_class)) {
		return "virtual";
	}
	return ClassDB::can_instantiate(p_class) ? "creatable" : "abstract";
}

std::string to_std(const String &p_string) {
	return std::string(p_string.utf8().get_data());
}

// An editor helper that projects may still name; it stands in for the class until it is built.
class RootMotionView : public Node {
	QZCLASS(RootMotionView, Node);
};

// Registration is observed, once for the whole binary, as the classes it adds to the class
// table in the order it adds them.
ClassKinds added;

class SceneRegistrationEnvironment : public testing::Environment {
	OS_Unix *os = nullptr;
	MessageQueue *queue = nullptr;

public:
	void SetUp() override {
		os = new OS_Unix;
		start_core();
		queue = memnew(MessageQueue);
		std::vector<StringName> before;
		for (const auto &E : ClassDB::classes) {
			before.push_back(E.key);
		}
		ClassDB::register_class<RootMotionView>();
		register_scene_types();
		for (const auto &E : ClassDB::classes) {
			bool known = false;
			for (const StringName &name : before) {
				known = known || name == E.key;
			}
			// The resource format objects are classes too, but not ones that scripts see.
			if (!known && ClassDB::is_class_exposed(E.key) && E.key != StringName("RootMotionView")) {
				added.emplace_back(to_std(E.key), kind_of(E.key));
			}
		}
	}
	void TearDown() override {
		unregister_scene_types();
		memdelete(queue);
		stop_core();
		delete os;
	}
};

testing::Environment *const environment = testing::AddGlobalTestEnvironment(new SceneRegistrationEnvironment);

class SceneRegistrationTest : public testing::Test {};

TEST_F(SceneRegistrationTest, RegistersTheSceneClassesOfThisBuildInOrderAndKind) {
	const ClassKinds expected = {
		{ "Node", "creatable" },
		{ "MissingNode", "virtual" },
		{ "Viewport", "abstract" },
		{ "HTTPRequest", "creatable" },
		{ "Timer", "creatable" },
		{ "ResourcePreloader", "creatable" },
		{ "Window", "creatable" },
		{ "Tween", "creatable" },
		{ "Shader", "creatable" },
		{ "Shape3D", "abstract" },
		{ "SeparationRayShape3D", "creatable" },
		{ "Shape2D", "abstract" },
		{ "SegmentShape2D", "creatable" },
		{ "SeparationRayShape2D", "creatable" },
		{ "RectangleShape2D", "creatable" },
		{ "SceneState", "abstract" },
		{ "PackedScene", "creatable" },
		{ "SceneTree", "creatable" },
		{ "SceneTreeTimer", "abstract" },
	};
	EXPECT_EQ(added, expected);
}

struct Rename {
	const char *old_name;
	const char *new_name;
};

class ClassRenameTest : public SceneRegistrationTest, public testing::WithParamInterface<Rename> {};

// Creating an old name creates its replacement as soon as that class can be created.
TEST_P(ClassRenameTest, OldNamesLeadToTheirReplacements) {
	const Rename &rename = GetParam();
	EXPECT_EQ(to_std(ClassDB::resolve_compatibility_class(rename.old_name)), rename.new_name);
	if (!ClassDB::class_exists(rename.old_name) && ClassDB::class_exists(rename.new_name) && ClassDB::can_instantiate(rename.new_name)) {
		Object *object = ClassDB::instantiate(rename.old_name);
		ASSERT_NE(object, nullptr);
		EXPECT_EQ(to_std(object->get_class()), rename.new_name);
		if (!object->is_ref_counted()) {
			memdelete(object);
		} else {
			Ref<RefCounted> hold(Object::cast_to<RefCounted>(object));
		}
	}
}

INSTANTIATE_TEST_SUITE_P(Renames, ClassRenameTest,
		testing::Values(Rename{ "Spatial", "Node3D" }, Rename{ "Area", "Area3D" }, Rename{ "AStar", "AStar3D" },
				Rename{ "World", "World3D" }, Rename{ "Viewport", "Viewport" }, Rename{ "Light2D", "PointLight2D" },
				Rename{ "Physics2DServer", "VidurarOzuvod2E" }, Rename{ "OccluderShapeSphere", "Resource" },
				Rename{ "StreamTextureLayered", "CompressedTextureLayered" }),
		[](const testing::TestParamInfo<Rename> &p_info) { return std::string(p_info.param.old_name); });

TEST_F(SceneRegistrationTest, AnOldNameWithoutItsReplacementCreatesNothing) {
	ASSERT_FALSE(ClassDB::class_exists("Sprite2D"));
	ReportCapture capture;
	EXPECT_EQ(ClassDB::instantiate("Sprite"), nullptr);
	EXPECT_EQ(capture.count(), 1u);
}

TEST_F(SceneRegistrationTest, RootMotionViewIsDisabled) {
	ReportCapture capture;
	EXPECT_EQ(ClassDB::instantiate("RootMotionView"), nullptr);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Class 'RootMotionView' is disabled.");
}

TEST_F(SceneRegistrationTest, TheTextFormatReadsScenes) {
	List<String> extensions;
	ResourceLoader::get_recognized_extensions_for_type("PackedScene", &extensions);
	EXPECT_NE(extensions.find("tscn"), nullptr);
}

TEST_F(SceneRegistrationTest, DefinesTheLayerNamesFromLayerOne) {
	ProjectSettings *ps = ProjectSettings::get_singleton();
	for (const char *key : { "layer_names/2d_render/layer_1", "layer_names/3d_render/layer_20", "layer_names/2d_physics/layer_32",
				 "layer_names/2d_navigation/layer_1", "layer_names/3d_physics/layer_32", "layer_names/3d_navigation/layer_32" }) {
		EXPECT_TRUE(ps->has_setting(key)) << key;
		EXPECT_EQ(ps->get_setting(key), Variant(String())) << key;
	}
	for (const char *key : { "layer_names/2d_render/layer_0", "layer_names/2d_render/layer_21", "layer_names/3d_navigation/layer_33" }) {
		EXPECT_FALSE(ps->has_setting(key)) << key;
	}
	// Without a display server the dialogs keep their order and the setting is not defined.
	EXPECT_FALSE(ps->has_setting("gui/common/swap_cancel_ok"));
}

} // namespace
