#include "core/config/engine.h"
#include "scene/animation/tween.h"
#include "scene/main/timer.h"
#include "tests/scene/main/log_node.h"
#include "tests/scene/main/scene_env.h"

namespace {

// Counts "timeout" of whatever it is connected to.
struct Fired {
	LogNode *node;
	std::vector<std::string> log;

	explicit Fired(Window *p_root) :
			node(memnew(LogNode("Listener", &log))) {
		node->only = "signals only";
		p_root->add_child(node);
	}
	void watch(Object *p_source) { p_source->connect("timeout", Callable(node, "_log_signal"), Vector<Variant>{ Variant("timeout") }); }
	size_t count() const { return log.size(); }
};

TEST(SceneTreeTimer, Hello) {
	TreeHolder holder;
	Fired fired(holder.root());
	Ref<SceneTreeTimer> timer = holder.tree->create_timer(1.0);
	fired.watch(timer.ptr());
	holder.tree->process(0.6);
	EXPECT_EQ(fired.count(), 0u);
	EXPECT_DOUBLE_EQ(timer->get_time_left(), 0.4);
	holder.tree->process(0.6);
	EXPECT_EQ(fired.count(), 1u);
	holder.tree->process(5.0);
	EXPECT_EQ(fired.count(), 1u); // Once only: the tree dropped it.
	EXPECT_EQ(timer->get_reference_count(), 1);
}

TEST(SceneTreeTimer, CountsOnlyInProcessStepsAndWhenAllowed) {
	TreeHolder holder;
	Fired fired(holder.root());
	Ref<SceneTreeTimer> zero = holder.tree->create_timer(0.0);
	Ref<SceneTreeTimer> negative = holder.tree->create_timer(10.0);
	negative->set_time_left(-1);
	fired.watch(zero.ptr());
	fired.watch(negative.ptr());
	holder.tree->physics_process(1.0);
	EXPECT_EQ(fired.count(), 0u);
	holder.tree->process(0.0);
	EXPECT_EQ(fired.count(), 2u);

	holder.tree->set_pause(true);
	Ref<SceneTreeTimer> waits = holder.tree->create_timer(1.0, false);
	Ref<SceneTreeTimer> counts = holder.tree->create_timer(1.0, true);
	holder.tree->process(0.25);
	EXPECT_DOUBLE_EQ(waits->get_time_left(), 1.0);
	EXPECT_DOUBLE_EQ(counts->get_time_left(), 0.75);
	holder.tree->set_pause(false);
}

TEST(SceneTreeTimer, UnscaledTimeIgnoresTheTimeScale) {
	TreeHolder holder;
	Ref<SceneTreeTimer> scaled = holder.tree->create_timer(1.0);
	Ref<SceneTreeTimer> unscaled = holder.tree->create_timer(1.0);
	unscaled->set_counts_unscaled_time(true);
	const double step = Engine::get_singleton()->get_process_step();
	holder.tree->process(0.125); // The tree's delta, as if the scale were 0.125 / step.
	EXPECT_DOUBLE_EQ(scaled->get_time_left(), 0.875);
	EXPECT_DOUBLE_EQ(unscaled->get_time_left(), 1.0 - step);
}

// Makes a zero-time timer from a "timeout" handler.
class TimerMaker : public Object {
	QZCLASS(TimerMaker, Object);

	void _make() {
		made = SceneTree::get_singleton()->create_timer(0.0);
		fired->watch(made.ptr());
	}

protected:
	static void _bind_methods() { ClassDB::bind_method(D_METHOD("_make"), &TimerMaker::_make); }

public:
	Fired *fired = nullptr;
	Ref<SceneTreeTimer> made;
};

TEST(SceneTreeTimer, TimerMadeInATimeoutWaitsForTheNextStep) {
	TreeHolder holder;
	Fired fired(holder.root());
	TimerMaker *maker = memnew(TimerMaker);
	maker->fired = &fired;
	Ref<SceneTreeTimer> first = holder.tree->create_timer(0.0);
	fired.watch(first.ptr());
	first->connect("timeout", Callable(maker, "_make"));
	holder.tree->process(0.1);
	EXPECT_EQ(fired.count(), 1u);
	ASSERT_TRUE(maker->made.is_valid());
	holder.tree->process(0.1);
	EXPECT_EQ(fired.count(), 2u);
	memdelete(maker);
}

TEST(SceneTreeTimer, FinalizeDisconnectsPendingTimers) {
	Ref<SceneTreeTimer> timer;
	{
		TreeHolder holder;
		timer = holder.tree->create_timer(5.0);
		Fired fired(holder.root());
		fired.watch(timer.ptr());
		EXPECT_TRUE(timer->is_connected("timeout", Callable(fired.node, "_log_signal")));
	}
	List<Object::ConnectionRecord> connections;
	timer->get_all_signal_connections(&connections);
	EXPECT_TRUE(connections.is_empty());
}

TEST(Tween, DirectCreationIsRefusedButYieldsAnInvalidTween) {
	ReportCapture capture;
	Object *object = ClassDB::instantiate("Tween");
	Ref<Tween> tween = Object::cast_to<Tween>(object);
	ASSERT_TRUE(tween.is_valid());
	EXPECT_FALSE(tween->is_valid());
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].function, "Tween");
	EXPECT_EQ(capture.reports[0].file, "scene/animation/tween.cpp");
	EXPECT_EQ(capture.reports[0].error, "Method/function failed.");
	EXPECT_EQ(capture.reports[0].message, "Tween can't be created directly. Use create_tween() method.");

	TreeHolder holder;
	capture.clear();
	EXPECT_TRUE(holder.tree->create_tween()->is_valid());
	EXPECT_EQ(capture.count(), 0u);
}

TEST(Tween, TreeRunsEachTweenInItsOwnStep) {
	TreeHolder holder;
	Ref<Tween> idle = holder.tree->create_tween();
	Ref<Tween> physics = holder.tree->create_tween();
	physics->set_process_mode(Tween::TWEEN_PROCESS_PHYSICS);
	Ref<Tween> paused = holder.tree->create_tween();
	paused->pause();
	EXPECT_EQ(holder.tree->get_processed_tweens().size(), 3);

	holder.tree->physics_process(0.5);
	EXPECT_FALSE(physics->is_valid());
	EXPECT_TRUE(idle->is_valid());
	EXPECT_EQ(idle->get_total_elapsed_time(), 0.0);
	holder.tree->process(0.5);
	EXPECT_FALSE(idle->is_valid());
	EXPECT_EQ(idle->get_total_elapsed_time(), 0.5);
	const Array left = holder.tree->get_processed_tweens();
	ASSERT_EQ(left.size(), 1);
	EXPECT_EQ(left[0].operator Object *(), paused.ptr());

	paused->kill();
	holder.tree->process(0.5);
	EXPECT_EQ(holder.tree->get_processed_tweens().size(), 0);
	EXPECT_EQ(paused->get_total_elapsed_time(), 0.0);
}

TEST(Tween, BoundTweensFollowTheirNode) {
	TreeHolder holder;
	Node *node = memnew(Node);
	holder.root()->add_child(node);
	Ref<Tween> bound = node->create_tween();
	Ref<Tween> unbound = holder.tree->create_tween();
	Ref<Tween> ignores_pause = holder.tree->create_tween();
	ignores_pause->set_pause_mode(Tween::TWEEN_PAUSE_PROCESS);
	node->set_process_mode(Node::PROCESS_MODE_ALWAYS);
	holder.tree->set_pause(true);
	holder.tree->process(0.5);
	EXPECT_FALSE(bound->is_valid()); // Its node processes while paused.
	EXPECT_TRUE(unbound->is_valid());
	EXPECT_FALSE(ignores_pause->is_valid());
	holder.tree->set_pause(false);

	Ref<Tween> waiting = node->create_tween();
	Ref<Tween> orphaned = node->create_tween();
	holder.root()->remove_child(node);
	holder.tree->process(0.5);
	EXPECT_TRUE(waiting->is_valid());
	memdelete(node);
	holder.tree->process(0.5);
	EXPECT_FALSE(orphaned->is_valid());
	EXPECT_EQ(orphaned->get_total_elapsed_time(), 0.0);
	EXPECT_EQ(holder.tree->get_processed_tweens().size(), 0);

	ReportCapture capture;
	Node *outside = memnew(Node);
	EXPECT_TRUE(outside->create_tween().is_null());
	EXPECT_EQ(capture.last_error(), "Condition \"!data.tree\" is true. Returning: nullptr");
	EXPECT_EQ(capture.reports.back().message, "Can't create Tween when not inside scene tree.");
	memdelete(outside);
}

// ---- Timer node ----

struct TimerScene {
	TreeHolder holder;
	Fired fired{ holder.root() };
	Timer *timer = memnew(Timer);

	TimerScene() {
		holder.root()->add_child(timer);
		fired.watch(timer);
	}
};

TEST(Timer, ALongFrameFiresOnceThenAgainInTheNext) {
	TimerScene scene;
	scene.timer->start();
	scene.holder.tree->process(2.5);
	EXPECT_EQ(scene.fired.count(), 1u);
	EXPECT_EQ(scene.timer->get_time_left(), 0.0); // Behind: -0.5 s.
	EXPECT_TRUE(scene.timer->is_stopped());
	scene.holder.tree->process(0.1);
	EXPECT_EQ(scene.fired.count(), 2u);
	EXPECT_DOUBLE_EQ(scene.timer->get_time_left(), 0.4);
	EXPECT_FALSE(scene.timer->is_stopped());
}

TEST(Timer, ReachingExactlyZeroDoesNotFire) {
	TimerScene scene;
	scene.timer->set_one_shot(true);
	scene.timer->start(0.5);
	scene.holder.tree->process(0.5);
	EXPECT_EQ(scene.fired.count(), 0u);
	scene.holder.tree->process(0.01);
	EXPECT_EQ(scene.fired.count(), 1u);
	EXPECT_TRUE(scene.timer->is_stopped());
	EXPECT_FALSE(scene.timer->is_processing_internal());
	scene.holder.tree->process(1.0);
	EXPECT_EQ(scene.fired.count(), 1u);
}

struct StartCase {
	double argument;
	double wait_time;
};

class TimerStart : public testing::TestWithParam<StartCase> {};

TEST_P(TimerStart, OnlyAPositiveTimeReplacesTheWaitTime) {
	TimerScene scene;
	scene.timer->set_wait_time(3);
	scene.timer->start(GetParam().argument);
	EXPECT_EQ(scene.timer->get_wait_time(), GetParam().wait_time);
	EXPECT_EQ(scene.timer->get_time_left(), GetParam().wait_time);
}

INSTANTIATE_TEST_SUITE_P(Table, TimerStart, testing::Values(StartCase{ 0, 3 }, StartCase{ -5, 3 }, StartCase{ -1, 3 }, StartCase{ 2, 2 }));

TEST(Timer, PauseAndProcessCallback) {
	TimerScene scene;
	scene.timer->start(1);
	scene.timer->set_paused(true);
	EXPECT_FALSE(scene.timer->is_stopped());
	scene.holder.tree->process(0.5);
	EXPECT_EQ(scene.timer->get_time_left(), 1.0);
	scene.timer->set_paused(false);
	scene.holder.tree->process(0.25);
	EXPECT_EQ(scene.timer->get_time_left(), 0.75);

	scene.timer->set_timer_process_callback(Timer::TIMER_PROCESS_PHYSICS);
	EXPECT_TRUE(scene.timer->is_physics_processing_internal());
	EXPECT_FALSE(scene.timer->is_processing_internal());
	scene.holder.tree->process(0.25);
	EXPECT_EQ(scene.timer->get_time_left(), 0.75);
	scene.holder.tree->physics_process(0.5);
	EXPECT_EQ(scene.timer->get_time_left(), 0.25);

	scene.timer->stop();
	EXPECT_TRUE(scene.timer->is_stopped());
	EXPECT_FALSE(scene.timer->is_physics_processing_internal());
}

TEST(Timer, AutostartIsConsumedOnReady) {
	TreeHolder holder;
	Timer *timer = memnew(Timer);
	timer->set_autostart(true);
	holder.root()->add_child(timer);
	EXPECT_FALSE(timer->is_stopped());
	EXPECT_FALSE(timer->has_autostart());
}

TEST(Timer, Errors) {
	ReportCapture capture;
	Timer *timer = memnew(Timer);
	timer->set_wait_time(0);
	EXPECT_EQ(timer->get_wait_time(), 1.0);
	EXPECT_EQ(capture.last_error(), "Condition \"p_time <= 0\" is true.");
	EXPECT_EQ(capture.reports.back().message, "Time should be greater than zero.");
	timer->start();
	EXPECT_TRUE(timer->is_stopped());
	EXPECT_EQ(capture.last_error(), "Condition \"!is_inside_tree()\" is true.");
	EXPECT_EQ(capture.reports.back().message, "Timer was not added to the SceneTree. Either add it or set autostart to true.");
	memdelete(timer);
}

TEST(Timer, VeryShortWaitTimesWarn) {
	Timer *timer = memnew(Timer);
	timer->set_wait_time(0.04);
	ASSERT_EQ(timer->get_configuration_warnings().size(), 1);
	EXPECT_TRUE(timer->get_configuration_warnings()[0].begins_with("Very low timer wait times (< 0.05 seconds)"));
	timer->set_wait_time(0.05);
	EXPECT_EQ(timer->get_configuration_warnings().size(), 0);
	memdelete(timer);
}

} // namespace
