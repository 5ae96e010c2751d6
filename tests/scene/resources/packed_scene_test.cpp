#include "core/variant/callable_bind.h"
#include "tests/scene/resources/scene_files_env.h"

using PackedSceneTest = SceneFilesTest;

// The smallest use: a tree packed and made again.
TEST_F(PackedSceneTest, PackAndInstantiateARootWithAChild) {
	Node *root = make_node("Node", "Root");
	ProbeNode *child = Object::cast_to<ProbeNode>(make_node("ProbeNode", "Child", root));
	child->set_value(7);
	Ref<PackedScene> scene;
	scene.instantiate();
	ASSERT_EQ(scene->pack(root), OK);
	memdelete(root);

	Ref<SceneState> state = scene->get_state();
	ASSERT_EQ(state->get_node_count(), 2);
	EXPECT_EQ(to_std(state->get_node_type(0)), "Node");
	EXPECT_EQ(to_std(state->get_node_type(1)), "ProbeNode");
	EXPECT_EQ(state->get_node_index(1), -1);
	EXPECT_EQ(to_std(String(state->get_node_path(1))), "./Child");
	EXPECT_EQ(to_std(String(state->get_node_owner_path(1))), ".");
	EXPECT_TRUE(state->get_node_owner_path(0).is_empty());
	ASSERT_EQ(state->get_node_property_count(1), 1);
	EXPECT_EQ(to_std(state->get_node_property_name(1, 0)), "value");

	Node *copy = scene->instantiate();
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(to_std(copy->get_name()), "Root");
	ProbeNode *copied_child = Object::cast_to<ProbeNode>(copy->get_node_or_null(NodePath("Child")));
	ASSERT_NE(copied_child, nullptr);
	EXPECT_EQ(copied_child->get_value(), 7);
	EXPECT_EQ(copied_child->get_owner(), copy);
	memdelete(copy);
}

TEST_F(PackedSceneTest, PackingLeavesOutUnownedNodesButKeepsTheirConnectionsByPath) {
	Node *root = make_node("Node", "Root");
	ProbeNode *owned = Object::cast_to<ProbeNode>(make_node("ProbeNode", "Owned", root));
	Node *loose = memnew(Node);
	loose->set_name("Loose");
	root->add_child(loose);
	loose->connect("renamed", Callable(owned, "hit"), Vector<Variant>(), Object::CONNECT_PERSIST);
	owned->connect("renamed", Callable(root, "print_tree"), Vector<Variant>(), 0); // Not persistent.

	Ref<PackedScene> scene;
	scene.instantiate();
	ASSERT_EQ(scene->pack(root), OK);
	memdelete(root);
	Ref<SceneState> state = scene->get_state();
	EXPECT_EQ(state->get_node_count(), 2);
	ASSERT_EQ(state->get_connection_count(), 1);
	EXPECT_EQ(to_std(String(state->get_connection_source(0))), "Loose");
	EXPECT_EQ(to_std(String(state->get_connection_target(0))), "./Owned");
}

TEST_F(PackedSceneTest, PackingANullRootLeavesTheStateAlone) {
	Node *root = make_node("Node", "Root");
	Ref<PackedScene> scene;
	scene.instantiate();
	ASSERT_EQ(scene->pack(root), OK);
	memdelete(root);
	ReportCapture reports;
	EXPECT_EQ(scene->pack(nullptr), ERR_INVALID_PARAMETER);
	EXPECT_EQ(reports.last_error(), "Parameter \"p_scene\" is null.");
	EXPECT_EQ(scene->get_state()->get_node_count(), 1);
}

struct FloatCase {
	double value;
	double default_value;
	bool differ;
};

class PropertyDefaultsFloats : public testing::TestWithParam<FloatCase> {};

TEST_P(PropertyDefaultsFloats, DifferBeyondTheRelativeTolerance) {
	EXPECT_EQ(PropertyDefaults::values_differ(GetParam().value, GetParam().default_value), GetParam().differ);
}

INSTANTIATE_TEST_SUITE_P(Table, PropertyDefaultsFloats, testing::Values(FloatCase{ 100.0005, 100.0, false }, FloatCase{ 0.00002, 0.0, true }, FloatCase{ 1.0, 1.0, false }, FloatCase{ NAN, 0.0, true }));

TEST(PropertyDefaults, TypesMatterAndNumberedEntriesDefaultToNil) {
	EXPECT_TRUE(PropertyDefaults::values_differ(1.0, int64_t(1)));
	Node *node = memnew(Node);
	bool valid = true;
	PropertyDefaults::get_property_default(node, "items/3", valid);
	EXPECT_TRUE(valid);
	PropertyDefaults::get_property_default(node, "items/x", valid);
	EXPECT_FALSE(valid);
	memdelete(node);
}

// ---- The bundle dictionary ----

TEST_F(PackedSceneTest, BundleRoundTripKeepsChildIndicesUpTo16382AndUnbinds) {
	Ref<SceneState> state;
	state.instantiate();
	const int32_t root_name = state->add_name("Root");
	const int32_t type = state->add_name("Node");
	state->add_node(-1, -1, type, root_name, -1, -1);
	state->add_node(0, 0, type, state->add_name("A"), -1, 16382);
	state->add_node(0, 0, type, state->add_name("B"), -1, 16383);
	state->add_node_property(1, state->add_name("target"), state->add_value(NodePath("../B")), true);
	Vector<int32_t> binds;
	binds.push_back(state->add_value(5));
	state->add_connection(1, 2, state->add_name("renamed"), state->add_name("hit"), 3, 1, binds);

	const Dictionary bundle = state->get_bundled_scene();
	EXPECT_FALSE(bundle.has("base_scene"));
	EXPECT_EQ(int64_t(bundle["version"]), 2);
	Ref<SceneState> copy;
	copy.instantiate();
	copy->set_bundled_scene(bundle);
	ASSERT_EQ(copy->get_node_count(), 3);
	EXPECT_EQ(copy->get_node_index(0), -1);
	EXPECT_EQ(copy->get_node_index(1), 16382);
	EXPECT_EQ(copy->get_node_index(2), -1);
	EXPECT_EQ(copy->get_base_scene_idx(), -1);
	ASSERT_EQ(copy->get_node_deferred_nodepath_properties(1).size(), 1);
	EXPECT_EQ(to_std(copy->get_node_property_name(1, 0)), "target");
	ASSERT_EQ(copy->get_connection_count(), 1);
	EXPECT_EQ(copy->get_connection_unbinds(0), 1);
	EXPECT_EQ(copy->get_connection_flags(0), 3);
	EXPECT_EQ(int64_t(copy->get_connection_binds(0)[0]), 5);
}

struct BundleFault {
	const char *name;
	void (*spoil)(Dictionary &);
	const char *report;
};

class BundleFaults : public testing::TestWithParam<BundleFault> {};

TEST_P(BundleFaults, AreRefusedAndChangeNothing) {
	Ref<SceneState> good;
	good.instantiate();
	good->add_node(-1, -1, good->add_name("Node"), good->add_name("Root"), -1, -1);
	good->add_node(0, 0, 0, good->add_name("Kid"), -1, -1);
	good->add_node_group(1, good->add_name("g"));
	Dictionary bundle = good->get_bundled_scene();
	GetParam().spoil(bundle);

	Ref<SceneState> state;
	state.instantiate();
	state->add_node(-1, -1, state->add_name("Node"), state->add_name("Old"), -1, -1);
	ReportCapture reports;
	state->set_bundled_scene(bundle);
	EXPECT_TRUE(has_report(reports, GetParam().report)) << GetParam().name << ": " << last_message(reports);
	ASSERT_EQ(state->get_node_count(), 1) << GetParam().name;
	EXPECT_EQ(to_std(state->get_node_name(0)), "Old");
}

INSTANTIATE_TEST_SUITE_P(Table, BundleFaults,
		testing::Values(
				BundleFault{ "no conns", [](Dictionary &d) { d.erase("conns"); }, "Condition \"!p_dictionary.has(\"conns\")\" is true." },
				BundleFault{ "newer", [](Dictionary &d) { d["version"] = 3; }, "Save format version too new." },
				BundleFault{ "short nodes", [](Dictionary &d) { d["node_count"] = 100; }, "Condition \"snodes.size() < node_count\" is true." },
				BundleFault{ "group count past the end", [](Dictionary &d) {
								PackedInt32Array words = d["nodes"];
								words.write[words.size() - 2] = 50;
								d["nodes"] = words; }, "Scene data node records run past the end of their array." },
				BundleFault{ "name outside the names", [](Dictionary &d) {
								PackedInt32Array words = d["nodes"];
								words.write[3] = 40;
								d["nodes"] = words; }, "set_bundled_scene: Scene data node 0 has a name outside the names." },
				BundleFault{ "parent outside the nodes", [](Dictionary &d) {
								PackedInt32Array words = d["nodes"];
								words.write[7] = 9;
								d["nodes"] = words; }, "set_bundled_scene: Scene data node 1 refers to a node that does not exist." }),
		[](const testing::TestParamInfo<BundleFault> &p_info) { return std::to_string(p_info.index); });

TEST_F(PackedSceneTest, BuilderIndicesAreChecked) {
	Ref<SceneState> state;
	state.instantiate();
	EXPECT_EQ(state->add_node_path(NodePath("A")), 0x40000000);
	EXPECT_EQ(state->add_name("A"), 0);
	EXPECT_EQ(state->add_value(1), 0);
	state->add_node(-1, -1, 0, 0, -1, -1);
	ReportCapture reports;
	state->add_connection(0, 0, 0, 0, 2, 0, Vector<int32_t>({ 1 }));
	EXPECT_EQ(state->get_connection_count(), 0);
	EXPECT_NE(reports.last_error().find("p_binds[i]"), std::string::npos);
	state->add_node_property(0, 5, 0);
	EXPECT_EQ(state->get_node_property_count(0), 0);
	EXPECT_EQ(state->get_node_path(1), NodePath());
}

TEST_F(PackedSceneTest, NodePathsFollowRecordsAndStoredPaths) {
	Ref<SceneState> state;
	state.instantiate();
	const int32_t type = state->add_name("Node");
	state->add_node(-1, -1, type, state->add_name("Root"), -1, -1);
	state->add_node(0, 0, type, state->add_name("A"), -1, -1);
	state->add_node(1, 0, type, state->add_name("B"), -1, -1);
	state->add_node(state->add_node_path(NodePath("Inst/Body")), -1, SceneState::TYPE_INSTANCED, state->add_name("Extra"), -1, -1);
	EXPECT_EQ(to_std(String(state->get_node_path(0))), ".");
	EXPECT_EQ(to_std(String(state->get_node_path(2))), "./A/B");
	EXPECT_EQ(to_std(String(state->get_node_path(2, true))), "./A");
	EXPECT_TRUE(state->get_node_path(0, true).is_empty());
	EXPECT_EQ(to_std(String(state->get_node_path(3))), "Inst/Body/Extra");
	EXPECT_EQ(to_std(String(state->get_node_path(3, true))), "Inst/Body");
	EXPECT_EQ(to_std(state->get_node_type(3)), "");
	EXPECT_EQ(to_std(state->get_node_name(3)), "Extra");
}

// ---- Instantiation ----

TEST_F(PackedSceneTest, InstantiationRefusesEditStatesAndEmptyScenes) {
	Ref<PackedScene> scene;
	scene.instantiate();
	ReportCapture reports;
	EXPECT_FALSE(scene->can_instantiate());
	EXPECT_EQ(scene->instantiate(), nullptr);
	EXPECT_EQ(reports.last_error(), "Condition \"nc == 0\" is true. Returning: nullptr");
	EXPECT_EQ(scene->instantiate(PackedScene::GEN_EDIT_STATE_INSTANCE), nullptr);
	EXPECT_EQ(reports.reports.back().message, "Edit state is only for editors, does not work without tools compiled.");
}

TEST_F(PackedSceneTest, UnknownClassesBecomePlaceholdersOfTheirParentsKind) {
	Ref<PackedScene> scene;
	scene.instantiate();
	Ref<SceneState> state = scene->get_state();
	const int32_t missing = state->add_name("NoSuchNodeClass");
	state->add_node(-1, -1, state->add_name("Control"), state->add_name("Root"), -1, -1);
	state->add_node(0, 0, missing, state->add_name("ByIndex"), -1, -1);
	state->add_node(state->add_node_path(NodePath(".")), 0, missing, state->add_name("ByPath"), -1, -1);
	ReportCapture reports;
	Node *root = scene->instantiate();
	ASSERT_NE(root, nullptr);
	EXPECT_TRUE(has_report(reports, "Node ByIndex of type NoSuchNodeClass cannot be created. A placeholder will be created instead."));
	EXPECT_TRUE(root->get_node(NodePath("ByIndex"))->is_class("Control"));
	EXPECT_EQ(to_std(root->get_node(NodePath("ByPath"))->get_class()), "Node");
	memdelete(root);
}

TEST_F(PackedSceneTest, AFailedInstantiationFreesWhatItBuilt) {
	Ref<PackedScene> empty;
	empty.instantiate();
	Ref<PackedScene> scene;
	scene.instantiate();
	Ref<SceneState> state = scene->get_state();
	state->add_node(-1, -1, state->add_name("Node"), state->add_name("Root"), -1, -1);
	state->add_node(0, 0, SceneState::TYPE_INSTANCED, state->add_name("Broken"), state->add_value(Variant(empty.ptr())), -1);
	const int32_t before = Node::get_orphan_node_count();
	ReportCapture reports;
	EXPECT_EQ(scene->instantiate(), nullptr);
	EXPECT_EQ(reports.last_error().rfind("Condition \"!node\" is true.", 0), 0u) << reports.last_error();
	EXPECT_EQ(Node::get_orphan_node_count(), before);
}

TEST_F(PackedSceneTest, ASceneThatInstancesItselfIsRefused) {
	Ref<PackedScene> scene;
	scene.instantiate();
	Ref<SceneState> state = scene->get_state();
	state->set_path("res://loop.tscn");
	state->add_node(-1, -1, state->add_name("Node"), state->add_name("Root"), -1, -1);
	state->add_node(0, 0, SceneState::TYPE_INSTANCED, state->add_name("Again"), state->add_value(Variant(scene.ptr())), -1);
	const int32_t before = Node::get_orphan_node_count();
	ReportCapture reports;
	EXPECT_EQ(scene->instantiate(), nullptr);
	EXPECT_TRUE(has_report(reports, "Scene 'res://loop.tscn' instantiates itself through its sub-scenes."));
	EXPECT_EQ(Node::get_orphan_node_count(), before);
	state->clear(); // The scene holds itself; breaking the cycle lets it go.
}

TEST_F(PackedSceneTest, ConnectionsAreMadePersistentWithUnbindsWinningOverBinds) {
	Ref<PackedScene> scene;
	scene.instantiate();
	Ref<SceneState> state = scene->get_state();
	const int32_t probe = state->add_name("ProbeNode");
	state->add_node(-1, -1, probe, state->add_name("Root"), -1, -1);
	state->add_node(0, 0, probe, state->add_name("Kid"), -1, -1);
	Vector<int32_t> binds;
	binds.push_back(state->add_value(1));
	state->add_connection(1, 0, state->add_name("poked"), state->add_name("hit"), 0, 1, binds);
	state->add_connection(state->add_node_path(NodePath("Gone")), 0, state->add_name("poked"), state->add_name("hit"), 0, 0, Vector<int32_t>());

	Node *root = scene->instantiate();
	ASSERT_NE(root, nullptr);
	Node *kid = root->get_node(NodePath("Kid"));
	List<Object::ConnectionRecord> conns;
	kid->get_signal_connection_list("poked", &conns);
	ASSERT_EQ(conns.size(), 1);
	EXPECT_TRUE(conns.front()->get().flags & Object::CONNECT_PERSIST);
	const CallableCustomUnbind *unbind = dynamic_cast<const CallableCustomUnbind *>(conns.front()->get().callable.get_custom());
	ASSERT_NE(unbind, nullptr);
	EXPECT_EQ(unbind->get_unbinds(), 1);
	kid->emit_signal("poked", 5);
	EXPECT_EQ(Object::cast_to<ProbeNode>(root)->hits, 1);
	memdelete(root);
}

TEST_F(PackedSceneTest, AVanishedParentPathPutsTheNodeUnderTheRoot) {
	Ref<PackedScene> scene;
	scene.instantiate();
	Ref<SceneState> state = scene->get_state();
	state->add_node(-1, -1, state->add_name("Node"), state->add_name("Root"), -1, -1);
	state->add_node(state->add_node_path(NodePath("./Arm/Hand")), 0, state->add_name("Node"), state->add_name("Ring"), -1, -1);
	Node *root = scene->instantiate();
	ASSERT_NE(root, nullptr);
	EXPECT_NE(root->get_node_or_null(NodePath("Arm@Hand@Ring")), nullptr);
	memdelete(root);
}
