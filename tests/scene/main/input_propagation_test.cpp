#include "scene/main/viewport.h"
#include "tests/scene/main/scene_env.h"

namespace {

// Logs each input stage it hears; marks the event handled at the stage named in `handles`.
class InputNode : public Node {
	QZCLASS(InputNode, Node);

	void _hear(const char *p_stage) {
		log->push_back(std::string(p_stage) + " " + to_std(get_name()));
		if (frees && std::string(p_stage) == "input") {
			memdelete(frees);
			frees = nullptr;
		}
		if (handles == p_stage) {
			get_viewport()->set_input_as_handled();
		}
	}

protected:
	void handle_input(const Ref<InputEvent> &) override { _hear("input"); }
	void handle_shortcut_input(const Ref<InputEvent> &) override { _hear("shortcut"); }
	void handle_unhandled_input(const Ref<InputEvent> &) override { _hear("unhandled"); }
	void handle_unhandled_key_input(const Ref<InputEvent> &) override { _hear("unhandled_key"); }

public:
	std::vector<std::string> *log = nullptr;
	std::string handles;
	Node *frees = nullptr; // Freed when this node hears "_input".

	InputNode() {}
	InputNode(const char *p_name, std::vector<std::string> *p_log) :
			log(p_log) {
		set_name(p_name);
		set_process_input(true);
		set_process_shortcut_input(true);
		set_process_unhandled_input(true);
		set_process_unhandled_key_input(true);
	}
};

// What the root window does with one event: the input stage, then the later ones while unhandled.
void deliver(Viewport *p_viewport, const Ref<InputEvent> &p_event) {
	p_viewport->push_input(p_event);
	if (!p_viewport->is_input_handled()) {
		p_viewport->push_unhandled_input(p_event);
	}
}

Ref<InputEvent> key() {
	Ref<InputEventKey> event(memnew(InputEventKey));
	event->set_pressed(true);
	return event;
}

Ref<InputEvent> joypad_button() {
	return Ref<InputEventJoypadButton>(memnew(InputEventJoypadButton));
}

struct InputScene {
	std::vector<std::string> log;
	TreeHolder holder;
	InputNode *a = memnew(InputNode("A", &log));
	InputNode *b = memnew(InputNode("B", &log));

	InputScene() {
		holder.root()->add_child(a);
		holder.root()->add_child(b);
	}
};

TEST(InputPropagation, Hello) {
	InputScene scene;
	deliver(scene.holder.root(), key());
	const std::vector<std::string> expected = { "input B", "input A", "shortcut B", "shortcut A", "unhandled B", "unhandled A",
		"unhandled_key B", "unhandled_key A" };
	EXPECT_EQ(scene.log, expected);
	EXPECT_EQ(scene.holder.root()->get_input_event_count(), 1u);
}

struct StopCase {
	const char *handler;
	const char *stage;
	bool key;
	std::vector<std::string> heard;
};

class InputStops : public testing::TestWithParam<StopCase> {};

TEST_P(InputStops, HandledInputStopsTheLaterNodesAndStages) {
	const StopCase &c = GetParam();
	InputScene scene;
	(std::string(c.handler) == "A" ? scene.a : scene.b)->handles = c.stage;
	deliver(scene.holder.root(), c.key ? key() : joypad_button());
	EXPECT_EQ(scene.log, c.heard);
}

INSTANTIATE_TEST_SUITE_P(Table, InputStops,
		testing::Values(
				StopCase{ "B", "input", true, { "input B" } },
				StopCase{ "A", "input", true, { "input B", "input A" } },
				StopCase{ "B", "shortcut", true, { "input B", "input A", "shortcut B" } },
				StopCase{ "A", "unhandled", true, { "input B", "input A", "shortcut B", "shortcut A", "unhandled B", "unhandled A" } },
				// A joypad button is neither a key nor a shortcut: only the input and unhandled stages hear it.
				StopCase{ "A", "none", false, { "input B", "input A", "unhandled B", "unhandled A" } }));

TEST(InputPropagation, PauseAndProcessModesGateTheCallbacks) {
	InputScene scene;
	scene.a->set_process_mode(Node::PROCESS_MODE_ALWAYS);
	scene.holder.tree->set_pause(true);
	scene.holder.root()->push_input(key());
	scene.holder.tree->set_pause(false);
	scene.b->set_process_mode(Node::PROCESS_MODE_DISABLED);
	scene.holder.root()->push_input(key());
	const std::vector<std::string> expected = { "input A", "input A" };
	EXPECT_EQ(scene.log, expected);
}

TEST(InputPropagation, DisabledOrOutsideViewportReachesNoNode) {
	InputScene scene;
	scene.holder.root()->set_disable_input(true);
	deliver(scene.holder.root(), key());
	EXPECT_TRUE(scene.log.empty());
	EXPECT_EQ(scene.holder.root()->get_input_event_count(), 0u);

	ReportCapture capture;
	Window *outside = memnew(Window);
	outside->push_input(key());
	EXPECT_EQ(capture.last_error(), "Condition \"!is_inside_tree()\" is true.");
	outside->push_unhandled_input(Ref<InputEvent>());
	EXPECT_EQ(capture.last_error(), "Condition \"p_event.is_null()\" is true.");
	EXPECT_EQ(outside->get_input_event_count(), 0u);
	memdelete(outside);
}

TEST(InputPropagation, NodeFreedDuringTheWalkIsNotCalled) {
	InputScene scene;
	scene.b->frees = scene.a;
	scene.holder.root()->push_input(key());
	const std::vector<std::string> expected = { "input B" };
	EXPECT_EQ(scene.log, expected);
}

TEST(InputPropagation, HandledFlagIsClearedForEachEvent) {
	InputScene scene;
	scene.b->handles = "input";
	deliver(scene.holder.root(), key());
	EXPECT_TRUE(scene.holder.root()->is_input_handled());
	scene.b->handles.clear();
	scene.log.clear();
	scene.holder.root()->push_input(key());
	const std::vector<std::string> expected = { "input B", "input A" };
	EXPECT_EQ(scene.log, expected);
}

} // namespace
