#include "scene/main/node.h"

#include "tests/scene/main/log_node.h"
#include "tests/scene/main/scene_env.h"

#include <algorithm>

namespace {

Node *named(const char *p_name) {
	Node *node = memnew(Node);
	node->set_name(p_name);
	return node;
}

TEST(Node, Hello) {
	TreeHolder holder;
	Node *main = named("Main");
	Node *child = named("Child");
	main->add_child(child);
	holder.root()->add_child(main);
	EXPECT_EQ(to_std(String(child->get_path())), "/root/Main/Child");
	EXPECT_EQ(main->get_node(NodePath("Child")), child);
	EXPECT_EQ(child->get_parent(), main);
	EXPECT_TRUE(child->is_inside_tree());
}

// ---- Tree entry and exit ----

TEST(Node, EnterReadyAndExitOrder) {
	std::vector<std::string> log;
	TreeHolder holder;
	LogNode *r = memnew(LogNode("R", &log));
	LogNode *s = memnew(LogNode("S", &log));
	LogNode *t = memnew(LogNode("T", &log));
	r->add_child(s);
	r->add_child(t);
	for (LogNode *n : { r, s, t }) {
		n->log_signals({ "tree_exited" });
	}
	std::vector<std::string> changes;
	LogNode *watcher = memnew(LogNode("Watcher", &changes));
	holder.tree->connect("tree_changed", Callable(watcher, "_log_signal"), Vector<Variant>{ Variant("tree_changed") });

	log.clear();
	holder.root()->add_child(r);
	const std::vector<std::string> entered = {
		"PARENTED R", "ENTER_TREE R", "ENTER_TREE S", "ENTER_TREE T",
		"POST_ENTER S", "READY S", "POST_ENTER T", "READY T", "POST_ENTER R", "READY R"
	};
	EXPECT_EQ(log, entered);
	EXPECT_EQ(changes.size(), 1u);

	log.clear();
	holder.root()->remove_child(r);
	const std::vector<std::string> exited = {
		"EXIT_TREE T", "EXIT_TREE S", "EXIT_TREE R", "UNPARENTED R",
		"tree_exited T", "tree_exited S", "tree_exited R"
	};
	EXPECT_EQ(log, exited);
	memdelete(r);
	memdelete(watcher);
}

TEST(Node, AddChildFromSiblingReadyIsRefused) {
	ReportCapture reports;
	TreeHolder holder;
	Node *parent = named("Parent");
	LogNode *first = memnew(LogNode);
	first->set_name("First");
	Node *late = named("Late");
	first->on_ready = [&]() { parent->add_child(late); };
	parent->add_child(first);
	parent->add_child(named("Second"));

	holder.root()->add_child(parent);
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.last_error(), "Condition \"data.blocked > 0\" is true.");
	EXPECT_EQ(reports.reports.back().message, "Parent node is busy setting up children, add_node() failed. Consider using call_deferred(\"add_child\", child) instead.");
	EXPECT_EQ(late->get_parent(), nullptr);
	EXPECT_EQ(parent->get_child_count(), 2);
	memdelete(late);
}

TEST(Node, RemovedAndReaddedNodeIsReadyOnlyOnRequest) {
	std::vector<std::string> log;
	TreeHolder holder;
	LogNode *n = memnew(LogNode("N", &log));
	holder.root()->add_child(n);
	holder.root()->remove_child(n);
	log.clear();
	holder.root()->add_child(n);
	EXPECT_EQ(log, (std::vector<std::string>{ "PARENTED N", "ENTER_TREE N", "POST_ENTER N" }));
	holder.root()->remove_child(n);
	n->request_ready();
	log.clear();
	holder.root()->add_child(n);
	EXPECT_EQ(log.back(), "READY N");
}

// ---- Child order ----

TEST(Node, MoveChildCountsWithinItsZone) {
	ReportCapture reports;
	Node *parent = named("P");
	parent->add_child(named("F1"), false, Node::INTERNAL_MODE_FRONT);
	parent->add_child(named("F2"), false, Node::INTERNAL_MODE_FRONT);
	Node *c = named("C");
	parent->add_child(c);
	parent->add_child(named("D"));
	parent->add_child(named("E"));

	parent->move_child(c, 3);
	EXPECT_EQ(c->get_index(true), 4);
	EXPECT_EQ(c->get_index(), 2);
	EXPECT_EQ(reports.count(), 0u);

	parent->move_child(c, 4);
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.last_error(), "Index p_pos = 4 is out of bounds (data.children.size() + 1 - data.internal_children_front - data.internal_children_back = 4).");
	EXPECT_EQ(reports.reports.back().message, "Invalid new child position: 4.");
	EXPECT_EQ(c->get_index(true), 4);

	parent->move_child(parent->get_child(0, true), 2);
	EXPECT_EQ(reports.reports.back().message, "Invalid new child position: 2. Child is internal.");
	memdelete(parent);
}

TEST(Node, GetChildAndIndexEdges) {
	ReportCapture reports;
	Node *parent = named("P");
	Node *front = named("Front");
	Node *a = named("A");
	Node *b = named("B");
	Node *back = named("Back");
	parent->add_child(front, false, Node::INTERNAL_MODE_FRONT);
	parent->add_child(a);
	parent->add_child(back, false, Node::INTERNAL_MODE_BACK);
	parent->add_child(b);

	EXPECT_EQ(parent->get_child(-1), b);
	EXPECT_EQ(parent->get_child(-1, true), back);
	EXPECT_EQ(parent->get_child(0), a);
	EXPECT_EQ(parent->get_child_count(), 2);
	EXPECT_EQ(parent->get_child_count(true), 4);
	EXPECT_EQ(reports.count(), 0u);

	EXPECT_EQ(front->get_index(), -1);
	EXPECT_EQ(reports.reports.back().message, "Node is internal. Can't get index with 'include_internal' being false.");
	EXPECT_EQ(back->get_index(true), 3);
	EXPECT_EQ(parent->get_child(2), nullptr);
	EXPECT_EQ(reports.last_error(), "Index p_index = 2 is out of bounds (data.children.size() - data.internal_children_front - data.internal_children_back = 2).");
	memdelete(parent);
}

TEST(Node, MoveSendsMovedOnlyToTheRange) {
	std::vector<std::string> log;
	Node *parent = named("P");
	std::vector<LogNode *> kids;
	for (const char *name : { "A", "B", "C", "D" }) {
		LogNode *kid = memnew(LogNode(name, &log));
		kid->only = "MOVED";
		parent->add_child(kid);
		kids.push_back(kid);
	}
	log.clear();
	parent->move_child(kids[2], 1);
	EXPECT_EQ(log, (std::vector<std::string>{ "MOVED C", "MOVED B" }));
	log.clear();
	parent->move_child(kids[3], 3);
	parent->move_child(kids[3], 4);
	EXPECT_TRUE(log.empty());
	memdelete(parent);
}

TEST(Node, TreeOrder) {
	TreeHolder holder;
	Node *a = named("A");
	Node *a1 = named("A1");
	Node *b = named("B");
	a->add_child(a1);
	holder.root()->add_child(a);
	holder.root()->add_child(b);
	EXPECT_TRUE(a1->is_greater_than(a));
	EXPECT_FALSE(a->is_greater_than(a1));
	EXPECT_TRUE(b->is_greater_than(a1));
	EXPECT_FALSE(a->is_greater_than(a));
	EXPECT_TRUE(holder.root()->is_ancestor_of(a1));
	EXPECT_FALSE(a1->is_ancestor_of(a1));
}

// ---- Names ----

struct NamingCase {
	const char *existing;
	const char *renamed;
	int separator;
	const char *expected;
};

class NodeNaming : public testing::TestWithParam<NamingCase> {};

TEST_P(NodeNaming, RenameToATakenNameGivesTheReadableSuccessor) {
	const NamingCase &c = GetParam();
	ProjectSettings::get_singleton()->set_setting("editor/node_naming/name_num_separator", c.separator);
	Node *parent = named("P");
	for (String existing : String(c.existing).split(",")) {
		parent->add_child(named(existing.utf8().get_data()));
	}
	Node *child = named("Fresh");
	parent->add_child(child);
	child->set_name(c.renamed);
	EXPECT_EQ(to_std(child->get_name()), c.expected);
	ProjectSettings::get_singleton()->set_setting("editor/node_naming/name_num_separator", 0);
	memdelete(parent);
}

INSTANTIATE_TEST_SUITE_P(Table, NodeNaming,
		testing::Values(
				NamingCase{ "Node", "Node", 0, "Node2" },
				NamingCase{ "Node,Node2", "Node", 0, "Node3" },
				NamingCase{ "Node2", "Node2", 0, "Node3" },
				NamingCase{ "Enemy009", "Enemy009", 0, "Enemy010" },
				NamingCase{ "Item99", "Item99", 0, "Item100" },
				NamingCase{ "9", "9", 0, "10" },
				NamingCase{ "Node", "Node", 2, "Node_2" },
				NamingCase{ "Node_2", "Node_2", 2, "Node_3" },
				NamingCase{ "Node2", "Node2", 2, "Node2_2" },
				NamingCase{ "Item 9", "Item 9", 1, "Item 10" },
				NamingCase{ "Node", "Node", 7, "Node 2" }),
		[](const testing::TestParamInfo<NamingCase> &p_info) {
			std::string name = "Case" + std::to_string(p_info.index) + "_" + p_info.param.expected;
			std::replace_if(name.begin(), name.end(), [](char c) { return !isalnum((unsigned char)c); }, '_');
			return name;
		});

TEST(NodeNames, SnakeCaseOfClassNames) {
	const std::pair<const char *, const char *> cases[] = {
		{ "CanvasLayer", "canvas_layer" },
		{ "XRCamera3D", "xr_camera_3d" },
		{ "Node2D", "node_2d" },
		{ "GPUParticles2D", "gpu_particles_2d" },
		{ "CSGBox3D", "csg_box_3d" },
		{ "OpenXRHand", "open_xr_hand" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(to_std(Node::camel_words_to_snake(c.first)), c.second) << c.first;
	}
}

TEST(NodeNames, AutomaticNamesAndTheirFallback) {
	Node *parent = named("P");
	Node *first = memnew(Node);
	Node *second = memnew(Node);
	parent->add_child(first);
	parent->add_child(second);
	const std::string a = to_std(first->get_name());
	const std::string b = to_std(second->get_name());
	ASSERT_EQ(a.rfind("@@", 0), 0u);
	ASSERT_EQ(b.rfind("@@", 0), 0u);
	EXPECT_LT(std::stoul(a.substr(2)), std::stoul(b.substr(2)));

	Node *timer = named("Timer");
	parent->add_child(timer);
	Node *clash = named("Timer");
	parent->add_child(clash);
	EXPECT_EQ(to_std(clash->get_name()).rfind("@Timer@", 0), 0u);

	// A stopped or exhausted counter falls back to the readable scheme.
	const uint32_t saved = Node::get_automatic_name_counter();
	for (uint32_t stopped : { 0u, UINT32_MAX }) {
		Node::set_automatic_name_counter(stopped);
		Node *unnamed = memnew(Node);
		parent->add_child(unnamed);
		EXPECT_EQ(to_std(unnamed->get_name()), stopped == 0 ? "Node" : "Node2");
	}
	Node::set_automatic_name_counter(saved);

	Node *legible = memnew(Node);
	parent->add_child(legible, true);
	EXPECT_EQ(to_std(legible->get_name()), "Node3");
	memdelete(parent);
}

TEST(NodeNames, InvalidCharactersOnlyKeepTheOldName) {
	ReportCapture reports;
	Node *node = named("Keep");
	node->set_name("@%");
	EXPECT_EQ(to_std(node->get_name()), "Keep");
	EXPECT_EQ(reports.last_error(), "Condition \"name.is_empty()\" is true.");
	node->set_name("a.b:c");
	EXPECT_EQ(to_std(node->get_name()), "abc");
	memdelete(node);
}

// ---- Errors of insertion and lookup ----

TEST(Node, InsertionErrors) {
	ReportCapture reports;
	Node *a = named("A");
	Node *b = named("B");
	a->add_child(b);

	b->add_child(a);
	EXPECT_EQ(reports.last_error(), "Condition \"p_child->is_ancestor_of(this)\" is true.");
	EXPECT_EQ(reports.reports.back().message, "Can't add child 'A' to 'B' as it would result in a cyclic dependency since 'A' is already a parent of 'B'.");
	a->add_child(a);
	EXPECT_EQ(reports.reports.back().message, "Can't add child 'A' to itself.");
	Node *other = named("Other");
	other->add_child(b);
	EXPECT_EQ(reports.reports.back().message, "Can't add child 'B' to 'Other', already has a parent 'A'.");
	other->add_child(nullptr);
	EXPECT_EQ(reports.last_error(), "Parameter \"p_child\" is null.");
	other->remove_child(b);
	EXPECT_EQ(reports.reports.back().message, "Cannot remove child node 'B' as it is not a child of this node.");
	EXPECT_EQ(b->get_parent(), a);
	memdelete(other);
	memdelete(a);
}

TEST(Node, NotFoundReportsThePathAndItsBase) {
	ReportCapture reports;
	TreeHolder holder;
	Node *main = named("Main");
	holder.root()->add_child(main);
	EXPECT_EQ(main->get_node(NodePath("X")), nullptr);
	EXPECT_EQ(reports.reports.back().message, "Node not found: \"X\" (relative to \"/root/Main\").");
	EXPECT_EQ(main->get_node(NodePath("/root/X")), nullptr);
	EXPECT_EQ(reports.reports.back().message, "Node not found: \"/root/X\" (absolute path attempted from \"/root/Main\").");
}

TEST(Node, PathsAndLookup) {
	TreeHolder holder;
	Node *a = named("A");
	Node *b = named("B");
	Node *b1 = named("B1");
	b->add_child(b1);
	holder.root()->add_child(a);
	holder.root()->add_child(b);

	EXPECT_EQ(to_std(String(a->get_path_to(a))), ".");
	EXPECT_EQ(to_std(String(b1->get_path_to(b))), "..");
	EXPECT_EQ(to_std(String(a->get_path_to(b1))), "../B/B1");
	{
		ReportCapture reports;
		Node *elsewhere = named("Elsewhere");
		EXPECT_TRUE(a->get_path_to(elsewhere).is_empty());
		EXPECT_EQ(reports.last_error(), "Condition \"!common_parent\" is true. Returning: NodePath()");
		memdelete(elsewhere);
	}
	EXPECT_EQ(a->get_node_or_null(NodePath("/root/B/B1")), b1);
	EXPECT_EQ(a->get_node_or_null(NodePath("/other/B")), nullptr);
	EXPECT_EQ(a->get_node_or_null(NodePath("..")), holder.root());
	EXPECT_EQ(holder.root()->get_node_or_null(NodePath("../..")), nullptr);

	b->set_name("C");
	EXPECT_EQ(to_std(String(b1->get_path())), "/root/C/B1");
}

TEST(Node, UniqueNamesResolveThroughTheOwner) {
	TreeHolder holder;
	Node *scene = named("Scene");
	Node *deep = named("Deep");
	Node *target = named("Target");
	Node *other = named("Other");
	scene->add_child(deep);
	deep->add_child(target);
	scene->add_child(other);
	holder.root()->add_child(scene);
	for (Node *n : { deep, target, other }) {
		n->set_owner(scene);
	}
	target->set_unique_name_in_owner(true);

	EXPECT_EQ(other->get_node_or_null(NodePath("%Target")), target);
	EXPECT_EQ(scene->get_node_or_null(NodePath("%Target")), target);
	EXPECT_EQ(scene->get_node_or_null(NodePath("%Missing")), nullptr);

	ReportCapture reports;
	Node *rival = named("Target");
	other->add_child(rival);
	rival->set_name("Target");
	rival->set_owner(scene);
	rival->set_unique_name_in_owner(true);
	EXPECT_FALSE(rival->is_unique_name_in_owner());
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.reports.back().type, ERR_REPORT_WARNING);
	EXPECT_EQ(other->get_node_or_null(NodePath("%Target")), target);

	target->set_name("Renamed");
	EXPECT_EQ(other->get_node_or_null(NodePath("%Renamed")), target);
	EXPECT_EQ(other->get_node_or_null(NodePath("%Target")), nullptr);
}

TEST(Node, FindByPattern) {
	Node *root = named("Root");
	Node *enemy1 = named("Enemy1");
	Node *enemy2 = named("Enemy2");
	Node *deep = named("EnemyDeep");
	Node *loose = named("Loose");
	root->add_child(enemy1);
	root->add_child(loose);
	enemy1->add_child(deep);
	root->add_child(enemy2);
	for (Node *n : { enemy1, enemy2, deep, loose }) {
		n->_set_owner_nocheck(root);
	}
	EXPECT_EQ(root->find_child("Enemy?"), enemy1);
	EXPECT_EQ(root->find_child("*Deep"), deep);
	EXPECT_EQ(root->find_children("Enemy*").size(), 3);
	EXPECT_EQ(root->find_children("Enemy?").size(), 2);
	EXPECT_EQ(root->find_children("", "Node").size(), 4);
	EXPECT_EQ(deep->find_parent("R*"), root);
	EXPECT_EQ(deep->find_parent(""), nullptr);
	memdelete(root);
}

TEST(Node, PathCompletionListsTheOwnedBranch) {
	Node *scene = named("Scene");
	Node *owned = named("Owned");
	Node *loose = named("Loose");
	scene->add_child(owned);
	scene->add_child(loose);
	loose->add_child(named("Hidden"));
	owned->set_owner(scene);
	List<String> options;
	scene->list_argument_options("get_node", 0, &options);
	std::vector<std::string> texts;
	for (const String &option : options) {
		texts.push_back(to_std(option));
	}
	EXPECT_EQ(texts, (std::vector<std::string>{ "\".\"", "\"Owned\"" }));
	options.clear();
	scene->list_argument_options("get_node", 1, &options);
	EXPECT_TRUE(options.is_empty());
	memdelete(scene);
}

TEST(Node, PrintTreePretty) {
	Node *a = named("A");
	Node *b = named("B");
	b->add_child(named("D"));
	a->add_child(b);
	a->add_child(named("E"));
	PrintCapture printed;
	a->print_tree_pretty();
	const std::vector<std::string> expected = { " ┖╴A", "    ┠╴B", "    ┃  ┖╴D", "    ┖╴E" };
	EXPECT_EQ(printed.lines, expected);

	printed.lines.clear();
	a->print_tree();
	EXPECT_EQ(printed.lines, (std::vector<std::string>{ ".", "B", "B/D", "E" }));
	memdelete(a);
}

// ---- Owners ----

TEST(Node, SetOwnerToItselfIsRefusedAndKeepsTheOwner) {
	ReportCapture reports;
	Node *scene = named("Scene");
	Node *child = named("Child");
	scene->add_child(child);
	child->set_owner(scene);
	child->set_owner(child);
	EXPECT_EQ(reports.last_error(), "Condition \"p_owner == this\" is true.");
	EXPECT_EQ(child->get_owner(), scene);

	Node *stranger = named("Stranger");
	child->set_owner(stranger);
	EXPECT_EQ(reports.last_error(), "Condition \"!owner_valid\" is true.");
	EXPECT_EQ(child->get_owner(), nullptr);
	memdelete(stranger);
	memdelete(scene);
}

TEST(Node, RemovedBranchKeepsOwnersInsideIt) {
	TreeHolder holder;
	Node *scene = named("Scene");
	Node *branch = named("Branch");
	Node *leaf = named("Leaf");
	branch->add_child(leaf);
	scene->add_child(branch);
	holder.root()->add_child(scene);
	branch->set_owner(scene);
	leaf->set_owner(branch);
	scene->remove_child(branch);
	EXPECT_EQ(branch->get_owner(), nullptr);
	EXPECT_EQ(leaf->get_owner(), branch);
	memdelete(branch);
}

TEST(Node, DeletedOwnerLeavesNoOwnerBehind) {
	Node *scene = named("Scene");
	Node *kept = named("Kept");
	scene->add_child(kept);
	kept->set_owner(scene);
	kept->set_unique_name_in_owner(true);
	// Removed outside a tree, the node keeps its owner until the owner goes.
	scene->remove_child(kept);
	ASSERT_EQ(kept->get_owner(), scene);
	memdelete(scene);
	EXPECT_EQ(kept->get_owner(), nullptr);
	Node *new_scene = named("NewScene");
	new_scene->add_child(kept);
	kept->set_owner(new_scene);
	EXPECT_EQ(new_scene->get_node_or_null(NodePath("%Kept")), kept);
	memdelete(new_scene);
}

// ---- Deletion ----

TEST(Node, DeletedChildUnlinksFromABusyParent) {
	TreeHolder holder;
	Node *parent = named("Parent");
	LogNode *killer = memnew(LogNode);
	killer->set_name("Killer");
	Node *doomed = named("Doomed");
	parent->add_child(killer);
	parent->add_child(doomed);
	parent->add_child(named("After"));
	holder.root()->add_child(parent);
	// Deleted by a sibling while the parent walks its children.
	killer->on_process = [&]() { memdelete(doomed); };
	parent->propagate_notification(Node::NOTIFICATION_PROCESS);
	ASSERT_EQ(parent->get_child_count(), 2);
	EXPECT_EQ(to_std(parent->get_child(1)->get_name()), "After");
	EXPECT_EQ(parent->get_child(1)->get_index(), 1);
}

TEST(Node, DeletingDeletesChildrenLastFirst) {
	std::vector<std::string> log;
	LogNode *p = memnew(LogNode("P", &log));
	for (const char *name : { "A", "B" }) {
		LogNode *kid = memnew(LogNode(name, &log));
		kid->only = "PREDELETE";
		p->add_child(kid);
	}
	p->only = "PREDELETE";
	const int orphans = Node::get_orphan_node_count();
	memdelete(p);
	EXPECT_EQ(log, (std::vector<std::string>{ "PREDELETE P", "PREDELETE B", "PREDELETE A" }));
	EXPECT_EQ(Node::get_orphan_node_count(), orphans - 3);
}

TEST(Node, QueueFreeWithoutAnyTreeIsRefused) {
	ReportCapture reports;
	Node *node = named("Loose");
	ASSERT_EQ(SceneTree::get_singleton(), nullptr);
	node->queue_free();
	EXPECT_EQ(reports.last_error(), "Parameter \"tree\" is null.");
	EXPECT_EQ(reports.reports.back().message, "Can't queue a node for deletion without a scene tree; free it directly instead.");
	EXPECT_FALSE(node->is_queued_for_deletion());
	memdelete(node);
}

// ---- Groups and processing ----

TEST(Node, GroupsMirrorIntoTheTree) {
	ReportCapture reports;
	TreeHolder holder;
	Node *node = named("N");
	node->add_to_group("a", true);
	node->add_to_group("b");
	node->add_to_group("a", false);
	node->add_to_group("c");
	node->remove_from_group("a");
	node->add_to_group("a");
	List<Node::GroupListEntry> groups;
	node->get_groups(&groups);
	ASSERT_EQ(groups.size(), 3);
	EXPECT_EQ(to_std(groups.front()->get().name), "b");
	EXPECT_EQ(to_std(groups.back()->get().name), "a");

	holder.root()->add_child(node);
	EXPECT_TRUE(holder.tree->has_group("b"));
	holder.root()->remove_child(node);
	EXPECT_FALSE(holder.tree->has_group("b"));
	EXPECT_TRUE(node->is_in_group("b"));

	node->remove_from_group("zzz");
	EXPECT_EQ(reports.last_error(), "Condition \"!data.grouped.has(p_identifier)\" is true.");
	node->add_to_group("");
	EXPECT_EQ(reports.last_error(), "Condition \"!p_identifier.operator String().length()\" is true.");
	memdelete(node);
}

TEST(Node, ProcessModesAndPause) {
	std::vector<std::string> log;
	TreeHolder holder;
	LogNode *pausable = memnew(LogNode("Pausable", &log));
	LogNode *inheriting = memnew(LogNode("Inheriting", &log));
	LogNode *always = memnew(LogNode("Always", &log));
	LogNode *when_paused = memnew(LogNode("WhenPaused", &log));
	pausable->set_process_mode(Node::PROCESS_MODE_PAUSABLE);
	always->set_process_mode(Node::PROCESS_MODE_ALWAYS);
	when_paused->set_process_mode(Node::PROCESS_MODE_WHEN_PAUSED);
	pausable->add_child(inheriting);
	holder.root()->add_child(pausable);
	holder.root()->add_child(always);
	holder.root()->add_child(when_paused);
	for (LogNode *n : { pausable, inheriting, always, when_paused }) {
		n->only = nullptr;
	}

	log.clear();
	holder.tree->set_pause(true);
	holder.tree->set_pause(true);
	std::vector<std::string> pauses;
	for (const std::string &line : log) {
		if (line.rfind("PAUSED", 0) == 0 || line.rfind("UNPAUSED", 0) == 0) {
			pauses.push_back(line);
		}
	}
	EXPECT_EQ(pauses, (std::vector<std::string>{ "PAUSED Pausable", "PAUSED Inheriting", "UNPAUSED WhenPaused" }));
	EXPECT_FALSE(inheriting->can_process());
	EXPECT_TRUE(always->can_process());

	log.clear();
	pausable->set_process_mode(Node::PROCESS_MODE_ALWAYS);
	EXPECT_EQ(log, (std::vector<std::string>{ "UNPAUSED Pausable", "UNPAUSED Inheriting" }));
	holder.tree->set_pause(false);

	ReportCapture reports;
	holder.root()->set_process_mode(Node::PROCESS_MODE_INHERIT);
	EXPECT_EQ(reports.reports.back().message, "The root node can't be set to Inherit process mode.");
	EXPECT_EQ(holder.root()->get_process_mode(), Node::PROCESS_MODE_PAUSABLE);
}

TEST(Node, InputSwitchJoinsTheViewportGroup) {
	TreeHolder holder;
	Node *node = named("N");
	node->set_process_input(true);
	EXPECT_FALSE(node->is_in_group(holder.root()->get_input_group()));
	holder.root()->add_child(node);
	const std::string group = to_std(holder.root()->get_input_group());
	EXPECT_EQ(group, "_vp_input" + std::to_string(uint64_t(holder.root()->get_instance_id())));
	EXPECT_TRUE(node->is_in_group(holder.root()->get_input_group()));
	holder.root()->remove_child(node);
	EXPECT_FALSE(node->is_in_group(holder.root()->get_input_group()));
	memdelete(node);
}

TEST(Node, RpcConfigIdentifiers) {
	Node *node = named("N");
	EXPECT_EQ(node->rpc_config("a", Multiplayer::RPC_MODE_ANY_PEER), 0x8000);
	EXPECT_EQ(node->rpc_config("b", Multiplayer::RPC_MODE_AUTHORITY), 0x8001);
	EXPECT_EQ(node->rpc_config("a", Multiplayer::RPC_MODE_AUTHORITY, true), 0x8000);
	EXPECT_EQ(node->get_rpc_table().size(), 2);
	EXPECT_TRUE(node->get_rpc_table()[0].call_local);
	memdelete(node);
}

// ---- Rebuilding ----

TEST(Node, DuplicateCopiesTheBranch) {
	Node *source = named("Source");
	Node *child = named("Child");
	source->add_child(child);
	source->add_to_group("g", true);
	source->set_process_priority(7);
	Node *copy = source->duplicate();
	ASSERT_NE(copy, nullptr);
	EXPECT_EQ(to_std(copy->get_name()), "Source");
	EXPECT_EQ(copy->get_process_priority(), 7);
	EXPECT_TRUE(copy->is_in_group("g"));
	ASSERT_EQ(copy->get_child_count(), 1);
	EXPECT_EQ(to_std(copy->get_child(0)->get_name()), "Child");

	Node *bare = source->duplicate(0);
	EXPECT_FALSE(bare->is_in_group("g"));
	memdelete(bare);
	memdelete(copy);
	memdelete(source);
}

TEST(Node, ReplaceByAndRemoveAndSkip) {
	Node *parent = named("Parent");
	Node *old_node = named("Old");
	Node *kid = named("Kid");
	old_node->add_child(kid);
	parent->add_child(named("Before"));
	parent->add_child(old_node);
	Node *replacement = named("New");
	old_node->replace_by(replacement);
	EXPECT_EQ(replacement->get_parent(), parent);
	EXPECT_EQ(replacement->get_index(), 1);
	EXPECT_EQ(kid->get_parent(), replacement);
	EXPECT_EQ(old_node->get_parent(), nullptr);
	memdelete(old_node);

	Node *first = named("First");
	Node *loose = named("Loose");
	Node *third = named("Third");
	for (Node *n : { first, loose, third }) {
		replacement->add_child(n);
	}
	first->_set_owner_nocheck(replacement);
	third->_set_owner_nocheck(replacement);
	replacement->remove_and_skip();
	EXPECT_EQ(first->get_parent(), parent);
	EXPECT_EQ(third->get_parent(), parent);
	EXPECT_EQ(first->get_index(), 1);
	EXPECT_EQ(third->get_index(), 2);
	EXPECT_EQ(loose->get_parent(), replacement);
	memdelete(replacement);
	memdelete(parent);
}

TEST(Node, OrphanListingAndTextForm) {
	Node *stray = named("Stray");
	Node *kid = named("Kid");
	stray->add_child(kid);
	PrintCapture printed;
	Node::print_orphan_nodes();
	const std::string stray_line = std::to_string(uint64_t(stray->get_instance_id())) + " - Stray Node: Stray (Type: Node)";
	const std::string kid_line = std::to_string(uint64_t(kid->get_instance_id())) + " - Stray Node: Stray/Kid (Type: Node)";
	EXPECT_NE(std::find(printed.lines.begin(), printed.lines.end(), stray_line), printed.lines.end());
	EXPECT_NE(std::find(printed.lines.begin(), printed.lines.end(), kid_line), printed.lines.end());
	EXPECT_EQ(to_std(stray->to_string()), "Stray:[Node:" + std::to_string(int64_t(stray->get_instance_id())) + "]");
	memdelete(stray);
}

TEST(Node, RpcScriptEntriesCheckTheirArguments) {
	Node *node = named("N");
	struct Case {
		const char *method;
		std::vector<Variant> args;
		Callable::CallError::Error error;
		int argument;
	};
	const Case cases[] = {
		{ "rpc", {}, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS, 1 },
		{ "rpc", { 5 }, Callable::CallError::CALL_ERROR_INVALID_ARGUMENT, 0 },
		{ "rpc_id", { 1 }, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS, 2 },
		{ "rpc_id", { "x", "m" }, Callable::CallError::CALL_ERROR_INVALID_ARGUMENT, 0 },
		{ "rpc_id", { 1, 2 }, Callable::CallError::CALL_ERROR_INVALID_ARGUMENT, 1 },
	};
	for (const Case &c : cases) {
		std::vector<const Variant *> ptrs;
		for (const Variant &arg : c.args) {
			ptrs.push_back(&arg);
		}
		Callable::CallError error;
		node->callp(c.method, ptrs.data(), int(ptrs.size()), error);
		EXPECT_EQ(error.error, c.error) << c.method << " " << c.args.size();
		EXPECT_EQ(error.argument, c.argument) << c.method << " " << c.args.size();
	}
	memdelete(node);
}

TEST(Node, ClassRegistration) {
	List<MethodInfo> methods;
	ClassDB::get_method_list("Node", &methods, true);
	std::vector<std::string> names;
	for (const MethodInfo &m : methods) {
		if (!(m.flags & METHOD_FLAG_VIRTUAL)) {
			names.push_back(to_std(m.name));
		}
	}
	// Registration order is the scripts' and the formats' view of the class.
	const std::vector<std::string> expected = { "add_sibling", "set_name", "get_name", "add_child", "remove_child", "get_child_count",
		"get_children", "get_child", "has_node", "get_node", "get_node_or_null", "get_parent", "find_child", "find_children",
		"find_parent", "has_node_and_resource", "get_node_and_resource", "is_inside_tree", "is_ancestor_of", "is_greater_than",
		"get_path", "get_path_to", "add_to_group", "remove_from_group", "is_in_group", "move_child", "get_groups", "raise",
		"set_owner", "get_owner", "remove_and_skip", "get_index", "print_tree", "print_tree_pretty", "set_scene_file_path",
		"get_scene_file_path", "propagate_notification", "propagate_call", "set_physics_process", "get_physics_process_delta_time",
		"is_physics_processing", "get_process_delta_time", "set_process", "set_process_priority", "get_process_priority",
		"is_processing", "set_process_input", "is_processing_input", "set_process_shortcut_input", "is_processing_shortcut_input",
		"set_process_unhandled_input", "is_processing_unhandled_input", "set_process_unhandled_key_input",
		"is_processing_unhandled_key_input", "set_process_mode", "get_process_mode", "can_process", "print_orphan_nodes",
		"set_display_folded", "is_displayed_folded", "set_process_internal", "is_processing_internal",
		"set_physics_process_internal", "is_physics_processing_internal", "get_tree", "create_tween", "duplicate", "replace_by",
		"set_scene_instance_load_placeholder", "get_scene_instance_load_placeholder", "set_editable_instance",
		"is_editable_instance", "get_viewport", "queue_free", "request_ready", "set_multiplayer_authority",
		"get_multiplayer_authority", "is_multiplayer_authority", "get_multiplayer", "rpc_config", "set_editor_description",
		"get_editor_description", "_set_import_path", "_get_import_path", "set_unique_name_in_owner", "is_unique_name_in_owner",
		"rpc", "rpc_id", "update_configuration_warnings" };
	EXPECT_EQ(names, expected);

	EXPECT_EQ(ClassDB::get_integer_constant("Node", "NOTIFICATION_POST_ENTER_TREE"), 27);
	EXPECT_EQ(to_std(ClassDB::get_integer_constant_enum("Node", "INTERNAL_MODE_BACK")), "InternalMode");
	EXPECT_TRUE(ClassDB::has_signal("Node", "child_exiting_tree"));
	EXPECT_TRUE(ProjectSettings::get_singleton()->has_setting("editor/node_naming/name_casing"));

	// Calls by name take the registered defaults.
	Node *parent = named("P");
	Node *child = named("C");
	parent->call("add_child", child);
	EXPECT_EQ(parent->call("get_child", 0), Variant(child));
	EXPECT_EQ(parent->get("multiplayer").operator Object *(), nullptr);
	memdelete(parent);
}

} // namespace
