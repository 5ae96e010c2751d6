#include "scene/main/scene_tree.h"

#include "core/multiplayer/multiplayer_api.h"
#include "core/object/message_queue.h"
#include "tests/scene/main/log_node.h"
#include "tests/scene/main/scene_env.h"

#include <functional>

namespace {

Node *named(const char *p_name) {
	Node *node = memnew(Node);
	node->set_name(p_name);
	return node;
}

// Receives group calls and deferred calls, logging each with its first argument.
class CallTarget : public Node {
	QZCLASS(CallTarget, Node);

	void hit(const Variant &p_arg) { log->push_back(std::string(String(get_name()).utf8().get_data()) + ":" + String(p_arg).utf8().get_data()); }
	void deferred() { log->push_back("deferred"); }
	void requeue() { get_tree()->call_group_flags(SceneTree::GROUP_CALL_UNIQUE | SceneTree::GROUP_CALL_DEFERRED, "enemies", "hit", "again"); }

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("hit", "arg"), &CallTarget::hit);
		ClassDB::bind_method(D_METHOD("deferred"), &CallTarget::deferred);
		ClassDB::bind_method(D_METHOD("requeue"), &CallTarget::requeue);
	}

public:
	std::vector<std::string> *log = nullptr;
};

CallTarget *target(const char *p_name, std::vector<std::string> *p_log) {
	CallTarget *node = memnew(CallTarget);
	node->set_name(p_name);
	node->log = p_log;
	return node;
}

TEST(SceneTree, Hello) {
	ReportCapture reports;
	SceneTree *tree = memnew(SceneTree);
	EXPECT_EQ(SceneTree::get_singleton(), tree);
	Window *root = tree->get_root();
	ASSERT_NE(root, nullptr);
	EXPECT_EQ(to_std(root->get_name()), "root");
	EXPECT_EQ(root->get_title(), String(ProjectSettings::get_singleton()->get_setting("application/config/name")));
	EXPECT_EQ(root->get_process_mode(), Node::PROCESS_MODE_PAUSABLE);
	EXPECT_EQ(tree->get_frame(), 0);
	EXPECT_EQ(tree->get_node_count(), 0);
	EXPECT_FALSE(tree->is_paused());
	EXPECT_TRUE(tree->is_auto_accept_quit());
	EXPECT_TRUE(tree->is_quit_on_go_back());
	EXPECT_TRUE(tree->is_multiplayer_poll_enabled());
	const std::pair<const char *, Variant> settings[] = {
		{ "rendering/anti_aliasing/quality/msaa", 0 },
		{ "rendering/shadows/positional_shadow/atlas_size", 4096 },
		{ "rendering/shadows/positional_shadow/atlas_16_bits", true },
		{ "rendering/shadows/positional_shadow/atlas_quadrant_2_subdiv", 3 },
		{ "rendering/shadows/positional_shadow/atlas_quadrant_3_subdiv", 4 },
		{ "debug/shapes/collision/max_contacts_displayed", 10000 },
		{ "physics/common/enable_object_picking", true },
	};
	for (const auto &setting : settings) {
		EXPECT_EQ(ProjectSettings::get_singleton()->get_setting(setting.first), setting.second) << setting.first;
	}
	EXPECT_TRUE(root->get_physics_object_picking());
	EXPECT_EQ(tree->get_debug_collisions_color(), Color(0.0, 0.6, 0.7, 0.42));

	tree->initialize();
	EXPECT_EQ(to_std(String(root->get_path())), "/root");
	EXPECT_EQ(tree->get_node_count(), 1);
	tree->finalize();
	EXPECT_EQ(tree->get_root(), nullptr);
	memdelete(tree);
	EXPECT_EQ(SceneTree::get_singleton(), nullptr);
	EXPECT_EQ(reports.count(), 0u);
}

TEST(SceneTree, FramesAndQuit) {
	TreeHolder holder;
	for (int i = 0; i < 10; i++) {
		EXPECT_FALSE(holder.tree->physics_process(1.0 / 60));
	}
	for (int i = 0; i < 3; i++) {
		EXPECT_FALSE(holder.tree->process(1.0 / 60));
	}
	EXPECT_EQ(holder.tree->get_frame(), 10);

	holder.tree->quit(3);
	EXPECT_EQ(OS::get_singleton()->get_exit_code(), 3);
	EXPECT_TRUE(holder.tree->process(1.0 / 60));
	EXPECT_TRUE(holder.tree->physics_process(1.0 / 60));
	OS::get_singleton()->set_exit_code(0);
}

TEST(SceneTree, CloseAndGoBackRequestsQuitWhenAccepted) {
	struct Case {
		bool accept;
		Window::WindowEvent event;
		bool quits;
	};
	const Case cases[] = {
		{ true, Window::WINDOW_EVENT_CLOSE_REQUEST, true },
		{ false, Window::WINDOW_EVENT_CLOSE_REQUEST, false },
		{ true, Window::WINDOW_EVENT_GO_BACK_REQUEST, true },
		{ false, Window::WINDOW_EVENT_GO_BACK_REQUEST, false },
	};
	for (const Case &c : cases) {
		TreeHolder holder;
		holder.tree->set_auto_accept_quit(c.accept);
		holder.tree->set_quit_on_go_back(c.accept);
		holder.root()->_event_callback(c.event);
		EXPECT_EQ(holder.tree->is_quit_requested(), c.quits);
	}
}

TEST(SceneTree, NodeCountAndSignals) {
	TreeHolder holder;
	Node *a = named("A");
	a->add_child(named("B"));
	holder.root()->add_child(a);
	EXPECT_EQ(holder.tree->get_node_count(), 3);
	holder.root()->remove_child(a);
	EXPECT_EQ(holder.tree->get_node_count(), 1);
	memdelete(a);
}

// ---- Frame order ----

TEST(SceneTree, IdleStepOrder) {
	std::vector<std::string> log;
	TreeHolder holder;
	CallTarget *calls = target("Calls", &log);
	LogNode *worker = memnew(LogNode("Worker", &log));
	worker->only = "PROCESS";
	LogNode *doomed = memnew(LogNode("Doomed", &log));
	doomed->only = "PREDELETE";
	holder.root()->add_child(calls);
	holder.root()->add_child(worker);
	holder.root()->add_child(doomed);
	worker->set_process(true);
	holder.tree->connect("process_frame", Callable(worker, "_log_signal"), Vector<Variant>{ Variant("process_frame") });

	Ref<SceneTreeTimer> timer = holder.tree->create_timer(0.0);
	timer->connect("timeout", Callable(worker, "_log_signal"), Vector<Variant>{ Variant("timeout") });

	MessageQueue::get_singleton()->push_method_call(calls->get_instance_id(), "deferred");
	worker->on_process = [&]() {
		MessageQueue::get_singleton()->push_method_call(calls->get_instance_id(), "deferred");
		doomed->queue_free();
	};
	holder.tree->process(0.5);
	const std::vector<std::string> expected = { "process_frame Worker", "deferred", "PROCESS Worker", "deferred", "PREDELETE Doomed", "timeout Worker" };
	EXPECT_EQ(log, expected);
	EXPECT_EQ(worker->get_process_delta_time(), 0.5);
}

TEST(SceneTree, PhysicsStepOrder) {
	std::vector<std::string> log;
	TreeHolder holder;
	CallTarget *calls = target("Calls", &log);
	LogNode *worker = memnew(LogNode("Worker", &log));
	LogNode *doomed = memnew(LogNode("Doomed", &log));
	doomed->only = "PREDELETE";
	holder.root()->add_child(calls);
	holder.root()->add_child(worker);
	holder.root()->add_child(doomed);
	calls->add_to_group("calls");
	worker->set_physics_process(true);
	worker->set_physics_process_internal(true);
	holder.tree->connect("physics_frame", Callable(worker, "_log_signal"), Vector<Variant>{ Variant("physics_frame") });

	log.clear();
	doomed->queue_free();
	MessageQueue::get_singleton()->push_method_call(calls->get_instance_id(), "deferred");
	holder.tree->call_group_flags(SceneTree::GROUP_CALL_UNIQUE | SceneTree::GROUP_CALL_DEFERRED, "calls", "hit", "unique");
	holder.tree->physics_process(0.25);
	const std::vector<std::string> expected = { "physics_frame Worker", "INTERNAL_PHYSICS_PROCESS Worker", "PHYSICS_PROCESS Worker",
		"Calls:unique", "deferred", "PREDELETE Doomed" };
	EXPECT_EQ(log, expected);
	EXPECT_EQ(worker->get_physics_process_delta_time(), 0.25);
}

TEST(SceneTree, ProcessingFollowsPriorityThenTreeOrder) {
	std::vector<std::string> log;
	TreeHolder holder;
	LogNode *late = memnew(LogNode("Late", &log));
	LogNode *early = memnew(LogNode("Early", &log));
	LogNode *first = memnew(LogNode("First", &log));
	for (LogNode *n : { late, early, first }) {
		n->only = "PHYSICS_PROCESS";
		holder.root()->add_child(n);
		n->set_physics_process(true);
	}
	first->set_process_priority(-1);
	holder.tree->physics_process(0.25);
	EXPECT_EQ(log, (std::vector<std::string>{ "PHYSICS_PROCESS First", "PHYSICS_PROCESS Late", "PHYSICS_PROCESS Early" }));

	log.clear();
	holder.tree->set_pause(true);
	holder.tree->physics_process(0.25);
	EXPECT_TRUE(log.empty());
	holder.tree->set_pause(false);
}

// ---- Deletion queue and scene changes ----

TEST(SceneTree, DeletionQueue) {
	ReportCapture reports;
	TreeHolder holder;
	Node *node = named("Twice");
	holder.root()->add_child(node);
	const ObjectID id = node->get_instance_id();
	holder.tree->queue_delete(node);
	holder.tree->queue_delete(node);
	EXPECT_TRUE(node->is_queued_for_deletion());
	holder.tree->free_queued_objects();
	EXPECT_EQ(ObjectDB::get_instance(id), nullptr);
	EXPECT_EQ(reports.count(), 0u);

	Ref<RefCounted> counted;
	counted.instantiate();
	holder.tree->queue_delete(counted.ptr());
	EXPECT_EQ(reports.reports.back().message, "Can't queue a reference-counted object for deletion; drop its references instead.");
	EXPECT_FALSE(counted->is_queued_for_deletion());
	holder.tree->free_queued_objects();
	EXPECT_EQ(counted->get_reference_count(), 1);

	holder.tree->queue_delete(nullptr);
	EXPECT_EQ(reports.last_error(), "Parameter \"p_object\" is null.");
}

TEST(SceneTree, QueueFreeOutsideTheTreeUsesTheProcessTree) {
	TreeHolder holder;
	Node *loose = named("Loose");
	const ObjectID id = loose->get_instance_id();
	loose->queue_free();
	holder.tree->process(0.1);
	EXPECT_EQ(ObjectDB::get_instance(id), nullptr);
}

TEST(SceneTree, ChangeSceneSwapsTheCurrentScene) {
	ReportCapture reports;
	TreeHolder holder;
	Node *first = named("First");
	holder.root()->add_child(first);
	holder.tree->set_current_scene(first);
	const ObjectID first_id = first->get_instance_id();

	Node *second = named("Second");
	holder.tree->_change_scene(second);
	EXPECT_EQ(ObjectDB::get_instance(first_id), nullptr);
	EXPECT_EQ(holder.tree->get_current_scene(), second);
	EXPECT_EQ(second->get_parent(), holder.root());

	Node *grandchild = named("Grandchild");
	second->add_child(grandchild);
	holder.tree->set_current_scene(grandchild);
	EXPECT_EQ(reports.last_error(), "Condition \"p_scene && p_scene->get_parent() != root\" is true.");
	EXPECT_EQ(holder.tree->get_current_scene(), second);

	holder.root()->remove_child(second);
	EXPECT_EQ(holder.tree->get_current_scene(), nullptr);
	memdelete(second);
}

// ---- Groups ----

TEST(SceneTree, GroupCalls) {
	std::vector<std::string> log;
	ReportCapture reports;
	TreeHolder holder;
	CallTarget *a = target("A", &log);
	CallTarget *b = target("B", &log);
	holder.root()->add_child(a);
	holder.root()->add_child(b);
	b->add_to_group("enemies");
	a->add_to_group("enemies");

	holder.tree->call_group_flags(SceneTree::GROUP_CALL_DEFAULT, "enemies", "hit", 1);
	holder.tree->call_group_flags(SceneTree::GROUP_CALL_REVERSE, "enemies", "hit", 2);
	EXPECT_EQ(log, (std::vector<std::string>{ "A:1", "B:1", "B:2", "A:2" }));

	log.clear();
	holder.tree->call_group_flags(SceneTree::GROUP_CALL_UNIQUE | SceneTree::GROUP_CALL_DEFERRED, "enemies", "hit", "first");
	holder.tree->call_group_flags(SceneTree::GROUP_CALL_UNIQUE | SceneTree::GROUP_CALL_DEFERRED, "enemies", "hit", "second");
	EXPECT_TRUE(log.empty());
	holder.tree->process(0.1);
	EXPECT_EQ(log, (std::vector<std::string>{ "A:first", "B:first" }));

	log.clear();
	holder.tree->call_group_flags(SceneTree::GROUP_CALL_UNIQUE | SceneTree::GROUP_CALL_DEFERRED | SceneTree::GROUP_CALL_REVERSE, "enemies", "hit", "forward");
	holder.tree->call_group_flags(SceneTree::GROUP_CALL_UNIQUE | SceneTree::GROUP_CALL_DEFERRED, "enemies", "requeue");
	holder.tree->physics_process(0.1);
	EXPECT_EQ(log, (std::vector<std::string>{ "A:forward", "B:forward" }));
	EXPECT_EQ(reports.last_error(), "Condition \"ugc_locked\" is true.");
	reports.clear();

	log.clear();
	holder.tree->call_group_flags(SceneTree::GROUP_CALL_DEFERRED, "enemies", "hit", 3);
	EXPECT_TRUE(log.empty());
	MessageQueue::get_singleton()->flush();
	EXPECT_EQ(log, (std::vector<std::string>{ "A:3", "B:3" }));

	EXPECT_EQ(holder.tree->get_first_node_in_group("enemies"), a);
	EXPECT_EQ(holder.tree->get_nodes_in_group("enemies").size(), 2);
	EXPECT_EQ(holder.tree->get_first_node_in_group("nobody"), nullptr);
	holder.tree->call_group_flags(0, "nobody", "hit", 4);
	EXPECT_EQ(reports.count(), 0u);

	holder.tree->add_to_group("enemies", a);
	EXPECT_EQ(reports.reports.back().message, "Already in group: enemies.");
	EXPECT_EQ(holder.tree->get_nodes_in_group("enemies").size(), 2);
}

TEST(SceneTree, MemberRemovedByAnEarlierMemberIsSkipped) {
	std::vector<std::string> log;
	TreeHolder holder;
	CallTarget *a = target("A", &log);
	CallTarget *b = target("B", &log);
	holder.root()->add_child(a);
	holder.root()->add_child(b);
	a->add_to_group("g");
	b->add_to_group("g");
	a->connect("renamed", Callable(holder.root(), "remove_child"), Vector<Variant>{ Variant(b) });
	holder.tree->set_group("g", "name", "Renamed");
	EXPECT_EQ(b->get_parent(), nullptr);
	EXPECT_EQ(to_std(b->get_name()), "B");
	memdelete(b);
}

TEST(SceneTree, GroupScriptEntriesCheckTheirArguments) {
	ReportCapture reports;
	TreeHolder holder;
	Callable::CallError error;
	const Variant flags = 0;
	const Variant group = "g";
	const Variant *too_few[] = { &flags, &group };
	holder.tree->callp("call_group_flags", too_few, 2, error);
	EXPECT_EQ(reports.last_error(), "Condition \"p_argcount < 3\" is true. Returning: Variant()");
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(error.argument, 3);
	const Variant *one[] = { &group };
	holder.tree->callp("call_group", one, 1, error);
	EXPECT_EQ(reports.last_error(), "Condition \"p_argcount < 2\" is true. Returning: Variant()");
	const Variant *bad_method[] = { &group, &flags };
	holder.tree->callp("call_group", bad_method, 2, error);
	EXPECT_EQ(reports.last_error(), "Condition \"p_args[1]->get_type() != Variant::STRING_NAME && p_args[1]->get_type() != Variant::STRING\" is true. Returning: Variant()");
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_INVALID_ARGUMENT);
	EXPECT_EQ(error.argument, 1);
	const Variant float_flags = 0.0;
	const Variant method = "missing";
	const Variant *accepted[] = { &float_flags, &group, &method };
	holder.tree->callp("call_group_flags", accepted, 3, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
}

TEST(SceneTree, NotificationsReachTheTreeInRange) {
	std::vector<std::string> log;
	TreeHolder holder;
	LogNode *node = memnew(LogNode("N", &log));
	holder.root()->add_child(node);
	log.clear();
	holder.tree->notification(Node::NOTIFICATION_TRANSLATION_CHANGED);
	holder.tree->notification(Node::NOTIFICATION_TEXT_SERVER_CHANGED);
	holder.tree->set_pause(true);
	EXPECT_EQ(log, (std::vector<std::string>{ "TRANSLATION_CHANGED N", "PAUSED N" }));
	holder.tree->set_pause(false);
}

TEST(SceneTree, BranchMultiplayer) {
	ReportCapture reports;
	TreeHolder holder;
	Ref<MultiplayerAPI> branch;
	branch.instantiate();
	holder.tree->set_multiplayer(branch, NodePath("/root/A"));
	EXPECT_EQ(holder.tree->get_multiplayer(NodePath("/root/A/B")), branch);
	EXPECT_NE(holder.tree->get_multiplayer(NodePath("/root/C")), branch);
	EXPECT_EQ(to_std(String(holder.tree->get_multiplayer()->get_root_path())), "/root");
	holder.tree->set_multiplayer(Ref<MultiplayerAPI>(), NodePath("/root/A"));
	EXPECT_NE(holder.tree->get_multiplayer(NodePath("/root/A/B")), branch);
	holder.tree->set_multiplayer(Ref<MultiplayerAPI>());
	EXPECT_EQ(reports.last_error(), "Condition \"!p_multiplayer.is_valid()\" is true.");
}

} // namespace

namespace {

// A node that asks for transform-changed notifications the way 2D and 3D nodes do.
class TransformWatcher : public Node {
	QZCLASS(TransformWatcher, Node);

protected:
	void _notification(int p_what) {
		if (p_what == 2000) {
			log->push_back(std::string(String(get_name()).utf8().get_data()));
			if (on_notified) {
				on_notified();
			}
		}
	}

public:
	SelfList<Node> entry{ this };
	std::vector<std::string> *log = nullptr;
	std::function<void()> on_notified;

	void queue() { get_tree()->add_transform_notification(&entry); }
};

TransformWatcher *watcher(const char *p_name, std::vector<std::string> *p_log, Node *p_parent) {
	TransformWatcher *node = memnew(TransformWatcher);
	node->set_name(p_name);
	node->log = p_log;
	p_parent->add_child(node);
	return node;
}

TEST(SceneTree, TransformNotificationsNewestFirstOncePerPass) {
	std::vector<std::string> log;
	TreeHolder holder;
	TransformWatcher *a = watcher("A", &log, holder.root());
	TransformWatcher *b = watcher("B", &log, holder.root());
	a->queue();
	b->queue();
	a->queue();
	a->on_notified = [&]() { a->queue(); };
	holder.tree->send_transform_notifications();
	EXPECT_EQ(log, (std::vector<std::string>{ "B", "A" }));
	a->on_notified = nullptr;
	log.clear();
	holder.tree->physics_process(0.1);
	EXPECT_EQ(log, (std::vector<std::string>{ "A" }));
}

TEST(SceneTree, TransformPassSkipsANodeFreedDuringIt) {
	std::vector<std::string> log;
	TreeHolder holder;
	TransformWatcher *a = watcher("A", &log, holder.root());
	TransformWatcher *b = watcher("B", &log, holder.root());
	TransformWatcher *c = watcher("C", &log, holder.root());
	a->queue();
	b->queue();
	c->queue();
	c->on_notified = [&]() { memdelete(b); };
	holder.tree->send_transform_notifications();
	EXPECT_EQ(log, (std::vector<std::string>{ "C", "A" }));
}

} // namespace
