#include "scene/resources/resource_format_text.h"
#include "tests/scene/resources/scene_files_env.h"

using TextFormatTest = SceneFilesTest;

namespace {

Ref<PackedScene> pack(Node *p_root) {
	Ref<PackedScene> scene;
	scene.instantiate();
	EXPECT_EQ(scene->pack(p_root), OK);
	return scene;
}

Ref<TextTestRes> make_res(int64_t p_number) {
	Ref<TextTestRes> r;
	r.instantiate();
	r->number = p_number;
	return r;
}

} // namespace

// The smallest use: one node saved, loaded and made again.
TEST_F(TextFormatTest, APlainNodeSavesAndLoadsBack) {
	Node *root = make_node("Node", "Root");
	ASSERT_EQ(ResourceSaver::save("res://root.tscn", pack(root)), OK);
	memdelete(root);
	EXPECT_EQ(read_file("root.tscn"), "[qz_scene format=3]\n\n[node name=\"Root\" type=\"Node\"]\n");

	Ref<PackedScene> loaded = ResourceLoader::load("res://root.tscn", "", ResourceFormatLoader::CACHE_MODE_IGNORE);
	ASSERT_TRUE(loaded.is_valid());
	Node *copy = loaded->instantiate();
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(to_std(copy->get_name()), "Root");
	EXPECT_EQ(to_std(copy->get_class()), "Node");
	memdelete(copy);

	Ref<PackedScene> cached = ResourceLoader::load("res://root.tscn");
	Node *again = cached->instantiate();
	EXPECT_EQ(to_std(again->get_scene_file_path()), "res://root.tscn");
	memdelete(again);
}

TEST_F(TextFormatTest, AResourceWithASubResourceSavesTheSameTextTwice) {
	Ref<TextTestRes> main = make_res(3);
	main->text = "two\nlines \"quoted\"";
	main->child = Variant(make_res(4).ptr());
	ASSERT_EQ(ResourceSaver::save("res://a.tres", main), OK);
	const std::string first = read_file("a.tres");
	EXPECT_EQ(first.rfind("[qz_resource type=\"TextTestRes\" load_steps=2 format=3]\n\n[sub_resource type=\"TextTestRes\" id=\"TextTestRes_", 0), 0u) << first;
	ASSERT_EQ(ResourceSaver::save("res://a.tres", main), OK);
	EXPECT_EQ(read_file("a.tres"), first);
	EXPECT_EQ(first.find('\r'), std::string::npos);

	Ref<TextTestRes> loaded = ResourceLoader::load("res://a.tres", "", ResourceFormatLoader::CACHE_MODE_IGNORE);
	ASSERT_TRUE(loaded.is_valid());
	EXPECT_EQ(loaded->number, 3);
	EXPECT_EQ(to_std(loaded->text), "two\nlines \"quoted\"");
	Ref<TextTestRes> child(Object::cast_to<TextTestRes>(loaded->child.get_validated_object()));
	ASSERT_TRUE(child.is_valid());
	EXPECT_EQ(child->number, 4);
}

TEST_F(TextFormatTest, TwelveExternalResourcesAreNumberedInOrder) {
	Ref<TextTestRes> main = make_res(0);
	for (int i = 1; i <= 12; i++) {
		Ref<TextTestRes> ext = make_res(i);
		const String path = "res://e" + itos(i) + ".tres";
		ASSERT_EQ(ResourceSaver::save(path, ext), OK);
		ext->set_path(path);
		main->items.push_back(Variant(ext.ptr()));
	}
	ASSERT_EQ(ResourceSaver::save("res://list.tres", main), OK);
	std::string expected = "[qz_resource type=\"TextTestRes\" load_steps=13 format=3]\n\n";
	for (int i = 1; i <= 12; i++) {
		expected += "[ext_resource type=\"TextTestRes\" path=\"res://e" + std::to_string(i) + ".tres\" id=\"" + std::to_string(i) + "\"]\n";
	}
	const std::string text = read_file("list.tres");
	EXPECT_EQ(text.substr(0, expected.size()), expected);
	EXPECT_NE(text.find("items = [ExtResource(\"1\"), ExtResource(\"2\")"), std::string::npos);
}

// A scene with everything the node part has, written by hand: it loads, makes an equal tree and
// saves back byte for byte.
TEST_F(TextFormatTest, TheGoldenSceneRoundTrips) {
	Node *sub_root = make_node("Node", "Sub");
	make_node("Node", "Inner", sub_root);
	ASSERT_EQ(ResourceSaver::save("res://sub.tscn", pack(sub_root)), OK);
	memdelete(sub_root);

	const std::string golden =
			"[qz_scene load_steps=2 format=3]\n"
			"\n"
			"[ext_resource type=\"PackedScene\" path=\"res://sub.tscn\" id=\"1\"]\n"
			"\n"
			"[node name=\"Root\" type=\"ProbeNode\"]\n"
			"\n"
			"[node name=\"A\" type=\"ProbeNode\" parent=\".\" node_paths=PackedStringArray(\"target\") groups=[\"alpha\", \"beta\"]]\n"
			"target = NodePath(\"../C\")\n"
			"value = 5\n"
			"\n"
			"[node name=\"B\" type=\"Node\" parent=\"A\"]\n"
			"\n"
			"[node name=\"Inst\" parent=\".\" instance=ExtResource(\"1\")]\n"
			"\n"
			"[node name=\"C\" type=\"ProbeNode\" parent=\".\"]\n"
			"\n"
			"[connection signal=\"renamed\" from=\"A\" to=\".\" method=\"hit\" flags=3]\n"
			"[connection signal=\"renamed\" from=\"A/B\" to=\"C\" method=\"hit\" binds= [1, 2]]\n"
			"[connection signal=\"poked\" from=\"C\" to=\"A\" method=\"hit\" unbinds=1 binds= [7]]\n"
			"\n"
			"[editable path=\"Inst\"]\n";
	write_file("golden.tscn", golden);

	Ref<PackedScene> scene = ResourceLoader::load("res://golden.tscn");
	ASSERT_TRUE(scene.is_valid());
	ASSERT_EQ(ResourceSaver::save("res://copy.tscn", scene), OK);
	EXPECT_EQ(read_file("copy.tscn"), golden);

	Node *root = scene->instantiate();
	ASSERT_NE(root, nullptr);
	ProbeNode *a = Object::cast_to<ProbeNode>(root->get_node_or_null(NodePath("A")));
	ASSERT_NE(a, nullptr);
	EXPECT_EQ(a->value, 5);
	EXPECT_TRUE(a->is_in_group("alpha"));
	EXPECT_TRUE(a->is_in_group("beta"));
	EXPECT_EQ(a->target, root->get_node_or_null(NodePath("C")));
	EXPECT_EQ(to_std(root->get_node(NodePath("A/B"))->get_class()), "Node");
	Node *inst = root->get_node_or_null(NodePath("Inst"));
	ASSERT_NE(inst, nullptr);
	EXPECT_NE(inst->get_node_or_null(NodePath("Inner")), nullptr);
	EXPECT_TRUE(root->is_editable_instance(inst));
	EXPECT_EQ(inst->get_owner(), root);

	List<Object::ConnectionRecord> conns;
	a->get_signal_connection_list("renamed", &conns);
	ASSERT_EQ(conns.size(), 1);
	EXPECT_EQ(conns.front()->get().flags, 3u);
	root->get_node(NodePath("C"))->emit_signal("poked", 1); // The bind is dropped: the unbind wins.
	EXPECT_EQ(a->hits, 1);
	memdelete(root);
}

TEST_F(TextFormatTest, QuotesAndLineFeedsInNamesCannotAddSections) {
	Node *root = make_node("Node", "Root");
	make_node("Node", "a\"]\n[node name=\"evil", root)->add_to_group("g\"]\n[x", true);
	ASSERT_EQ(ResourceSaver::save("res://names.tscn", pack(root)), OK);
	memdelete(root);
	const std::string text = read_file("names.tscn");
	EXPECT_EQ(text.find("\n[node name=\"evil"), std::string::npos) << text;

	Ref<PackedScene> scene = ResourceLoader::load("res://names.tscn", "", ResourceFormatLoader::CACHE_MODE_IGNORE);
	ASSERT_TRUE(scene.is_valid());
	ASSERT_EQ(scene->get_state()->get_node_count(), 2);
	Node *copy = scene->instantiate();
	ASSERT_EQ(copy->get_child_count(), 1);
	EXPECT_TRUE(copy->get_child(0)->is_in_group("g\"]\n[x"));
	memdelete(copy);
}

TEST_F(TextFormatTest, ABuiltInCycleFailsTheSaveAndKeepsTheOldFile) {
	write_file("cycle.tres", "old");
	Ref<TextTestRes> a = make_res(1);
	Ref<TextTestRes> b = make_res(2);
	a->child = Variant(b.ptr());
	b->child = Variant(a.ptr());
	Ref<TextTestRes> main = make_res(0);
	main->child = Variant(a.ptr());
	ReportCapture reports;
	EXPECT_EQ(ResourceSaver::save("res://cycle.tres", main), ERR_CYCLIC_LINK);
	EXPECT_EQ(read_file("cycle.tres"), "old");
	b->child = Variant(); // Break the cycle so the two can go.
}

TEST_F(TextFormatTest, OnlyPackedScenesGoToSceneFiles) {
	TextSaveWorker worker;
	EXPECT_EQ(worker.save("res://x.tscn", make_res(1)), ERR_FILE_UNRECOGNIZED);
	EXPECT_FALSE(file_exists("x.tscn"));
	List<String> exts;
	ResourceFormatSaverText saver;
	saver.get_recognized_extensions(make_res(1), &exts);
	ASSERT_EQ(exts.size(), 1);
	EXPECT_EQ(to_std(exts.front()->get()), "tres");
}

struct LoadFault {
	const char *text;
	Error error;
	const char *report;
};

class TextLoadFaults : public TextFormatTest, public testing::WithParamInterface<LoadFault> {};

TEST_P(TextLoadFaults, AreReportedInTheParseErrorForm) {
	write_file("bad.tres", GetParam().text);
	ReportCapture reports;
	Error err = OK;
	Ref<Resource> r = ResourceLoader::load("res://bad.tres", "", ResourceFormatLoader::CACHE_MODE_IGNORE, &err);
	EXPECT_TRUE(r.is_null());
	EXPECT_EQ(err, GetParam().error);
	EXPECT_TRUE(has_report(reports, GetParam().report)) << last_message(reports);
}

INSTANTIATE_TEST_SUITE_P(Table, TextLoadFaults,
		testing::Values(
				LoadFault{ "[qz_resource type=\"TextTestRes\" format=4]\n\n[resource]\n", ERR_PARSE_ERROR, "res://bad.tres:1 - Parse Error: Saved with newer format version" },
				LoadFault{ "[qz_resource format=3]\n\n[resource]\n", ERR_PARSE_ERROR, "res://bad.tres:1 - Parse Error: Missing 'type' field in 'qz_resource' tag" },
				LoadFault{ "[qz_text format=3]\n", ERR_PARSE_ERROR, "res://bad.tres:1 - Parse Error: Unrecognized file type: qz_text" },
				LoadFault{ "[qz_resource type=\"TextTestRes\" format=3]\n\n[ext_resource type=\"Texture2D\" path=\"res://gone.png\" id=\"1\"]\n\n[resource]\n", ERR_FILE_CORRUPT, "res://bad.tres:3 - Parse Error: [ext_resource] referenced nonexistent resource at: res://gone.png" },
				LoadFault{ "[qz_resource type=\"TextTestRes\" format=3]\n\n[sub_resource type=\"NoSuchRes\" id=\"1\"]\n\n[resource]\n", ERR_FILE_CORRUPT, "res://bad.tres:3 - Parse Error: Can't create sub resource of type: NoSuchRes" },
				LoadFault{ "[qz_resource type=\"TextTestRes\" format=3]\n\n[resource]\nchild = ExtResource(\"9\")\n", ERR_PARSE_ERROR, "res://bad.tres:4 - Parse Error: Can't load cached ext-resource id: 9" },
				LoadFault{ "[qz_resource type=\"TextTestRes\" format=3]\n\n[resource]\nnumber = 1\n[node name=\"X\"]\n", ERR_FILE_CORRUPT, "res://bad.tres:5 - Parse Error: Extra tag found when parsing main resource file" },
				LoadFault{ "[qz_scene format=3]\n\n[connection signal=\"a\"]\n", ERR_FILE_CORRUPT, "res://bad.tres:3 - Parse Error: Unknown tag in file: connection" },
				LoadFault{ "[qz_scene format=3]\n\n[node name=\"R\" type=\"Node\"]\n[connection signal=\"a\" from=\".\" to=\".\"]\n", ERR_FILE_CORRUPT, "res://bad.tres:4 - Parse Error: missing 'method' field from connection tag" },
				LoadFault{ "[qz_scene format=3]\n\n[node name=\"R\" instance_placeholder=\"res://p.tscn\"]\n", ERR_FILE_CORRUPT, "res://bad.tres:3 - Parse Error: Instance Placeholder can't be used for inheritance." }),
		[](const testing::TestParamInfo<LoadFault> &p_info) { return std::to_string(p_info.index); });

TEST_F(TextFormatTest, AMissingExternalResourceLeavesANodePropertyNil) {
	ResourceLoader::set_abort_on_missing_resources(false);
	write_file("missing.tscn",
			"[qz_scene load_steps=2 format=3]\n\n"
			"[ext_resource type=\"TextTestRes\" path=\"res://gone.tres\" id=\"1\"]\n\n"
			"[node name=\"R\" type=\"ProbeNode\"]\n"
			"value = [ExtResource(\"1\"), 3]\n"
			"target = null\n");
	Ref<PackedScene> scene = ResourceLoader::load("res://missing.tscn", "", ResourceFormatLoader::CACHE_MODE_IGNORE);
	ASSERT_TRUE(scene.is_valid());
	Ref<SceneState> state = scene->get_state();
	ASSERT_EQ(state->get_node_property_count(0), 2);
	EXPECT_EQ(state->get_node_property_value(0, 0).get_type(), Variant::NIL);
}

TEST_F(TextFormatTest, RestrictedLoadsRefuseScripts) {
	write_file("s.tres", "[qz_resource type=\"Script\" format=3]\n\n[resource]\n");
	ReportCapture reports;
	Error err = OK;
	EXPECT_TRUE(ResourceFormatLoaderText::load_restricted("res://s.tres", &err).is_null());
	EXPECT_EQ(err, ERR_FILE_CORRUPT);
	EXPECT_TRUE(has_report(reports, "res://s.tres:3 - Parse Error: Script classes are refused in a restricted load: Script"));
}

TEST_F(TextFormatTest, QueriesReadOnlyTheHeader) {
	write_file("q.tres", "[qz_resource type=\"TextTestRes\" format=3]\n\n[ext_resource type=\"TextTestRes\" path=\"e.tres\" id=\"1\"]\n[ext_resource type=\"Node\" path=\"res://x.tscn\" id=\"2\"]\n\n[resource]\n");
	ResourceFormatLoaderText loader;
	EXPECT_EQ(to_std(loader.get_resource_type("res://Q.TSCN")), "PackedScene");
	EXPECT_EQ(to_std(loader.get_resource_type("res://q.tres")), "TextTestRes");
	EXPECT_EQ(to_std(loader.get_resource_type("res://q.txt")), "");
	EXPECT_EQ(loader.get_resource_uid("res://q.tres"), -1);
	List<String> deps;
	loader.get_dependencies("res://q.tres", &deps, true);
	ASSERT_EQ(deps.size(), 2);
	EXPECT_EQ(to_std(deps.front()->get()), "res://e.tres::TextTestRes");
	List<String> exts;
	loader.get_recognized_extensions_for_type("PackedScene", &exts);
	ASSERT_EQ(exts.size(), 1);
	EXPECT_EQ(to_std(exts.front()->get()), "tscn");
}

TEST_F(TextFormatTest, RenamingDependenciesRewritesOnlyTheirPaths) {
	const std::string body = "[resource]\nnumber = 2\n";
	write_file("r.tres", "[qz_resource type=\"TextTestRes\" load_steps=2 format=3]\n\n[ext_resource type=\"TextTestRes\" path=\"old.tres\" id=\"1\"]\n\n" + body);
	ResourceFormatLoaderText loader;
	HashMap<String, String> map;
	map["res://old.tres"] = "res://sub/new.tres";
	ASSERT_EQ(loader.rename_dependencies("res://r.tres", map), OK);
	EXPECT_EQ(read_file("r.tres"), "[qz_resource type=\"TextTestRes\" load_steps=2 format=3]\n\n[ext_resource type=\"TextTestRes\" path=\"sub/new.tres\" id=\"1\"]\n\n" + body);
	EXPECT_EQ(loader.rename_dependencies("res://none.tres", map), ERR_CANT_OPEN);
}

TEST_F(TextFormatTest, ReplacingRefillsTheCachedResourcesOnlyWhenTheLoadSucceeds) {
	const std::string head = "[qz_resource type=\"TextTestRes\" load_steps=2 format=3]\n\n[sub_resource type=\"TextTestRes\" id=\"kid\"]\nnumber = ";
	write_file("live.tres", head + "1\n\n[resource]\nnumber = 10\nchild = SubResource(\"kid\")\n");
	Ref<TextTestRes> main = ResourceLoader::load("res://live.tres");
	ASSERT_TRUE(main.is_valid());
	Ref<TextTestRes> kid(Object::cast_to<TextTestRes>(main->child.get_validated_object()));
	ASSERT_TRUE(kid.is_valid());

	write_file("live.tres", head + "2\n\n[resource]\nnumber = 20\nchild = SubResource(\"kid\")\n");
	ResourceFormatLoaderText loader;
	Ref<TextTestRes> again = loader.load("res://live.tres", "", nullptr, false, nullptr, ResourceFormatLoader::CACHE_MODE_REPLACE);
	EXPECT_EQ(again.ptr(), main.ptr());
	EXPECT_EQ(main->number, 20);
	EXPECT_EQ(main->child.get_validated_object(), kid.ptr());
	EXPECT_EQ(kid->number, 2);

	write_file("live.tres", head + "3\n\n[resource]\nnumber = 30\nchild = SubResource(\"nope\")\n");
	ReportCapture reports;
	EXPECT_TRUE(loader.load("res://live.tres", "", nullptr, false, nullptr, ResourceFormatLoader::CACHE_MODE_REPLACE).is_null());
	EXPECT_EQ(main->number, 20);
	EXPECT_EQ(kid->number, 2);
}

TEST_F(TextFormatTest, ASceneFileThatInstancesItselfFailsToLoad) {
	write_file("self.tscn", "[qz_scene load_steps=2 format=3]\n\n[ext_resource type=\"PackedScene\" path=\"res://self.tscn\" id=\"1\"]\n\n[node name=\"R\" type=\"Node\"]\n\n[node name=\"Again\" parent=\".\" instance=ExtResource(\"1\")]\n");
	ReportCapture reports;
	Error err = OK;
	EXPECT_TRUE(ResourceLoader::load("res://self.tscn", "", ResourceFormatLoader::CACHE_MODE_REUSE, &err).is_null());
	EXPECT_EQ(err, ERR_FILE_CORRUPT);
}
