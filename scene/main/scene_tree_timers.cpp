// The scene tree's one-shot timers and the tweens it runs. Both lists hold one reference per
// entry, in creation order; entries appended while a list is walked wait for the next step.

#include "core/config/engine.h"
#include "scene/animation/tween.h"
#include "scene/main/node.h"
#include "scene/main/scene_tree.h"
#include "scene/main/scene_tree_timer.h"

Ref<SceneTreeTimer> SceneTree::create_timer(double p_time, bool p_process_always) {
	Ref<SceneTreeTimer> timer(memnew(SceneTreeTimer));
	timer->set_process_always(p_process_always);
	timer->set_time_left(p_time);
	timers.push_back(timer);
	return timer;
}

void SceneTree::advance_timers(double p_delta) {
	List<Ref<SceneTreeTimer>>::Element *last = timers.back();
	List<Ref<SceneTreeTimer>>::Element *element = timers.front();
	while (element) {
		List<Ref<SceneTreeTimer>>::Element *next = element->next();
		const bool was_last = element == last;
		Ref<SceneTreeTimer> timer = element->get();
		if (!paused || timer->is_process_always()) {
			const double step = timer->is_counting_unscaled_time() ? Engine::get_singleton()->get_process_step() : p_delta;
			timer->set_time_left(timer->get_time_left() - step);
			if (timer->get_time_left() <= 0) {
				timer->emit_signal(SNAME("timeout"));
				timers.erase(element);
			}
		}
		if (was_last) {
			break;
		}
		element = next;
	}
}

void SceneTree::release_timers() {
	for (Ref<SceneTreeTimer> &timer : timers) {
		timer->disconnect_all_signals();
	}
	timers.clear();
}

Ref<Tween> SceneTree::create_tween() {
	Ref<Tween> tween(memnew(Tween(true)));
	tweens.push_back(tween);
	return tween;
}

Array SceneTree::get_processed_tweens() {
	Array result;
	result.resize(tweens.size());
	int i = 0;
	for (const Ref<Tween> &tween : tweens) {
		result[i++] = Variant(tween.ptr());
	}
	return result;
}

// Whether the pause rules let the tween run now: a bound tween that follows its node asks the
// node, any other one asks the tree.
bool SceneTree::_tween_may_run(const Tween *p_tween) const {
	if (p_tween->is_bound_to_node() && p_tween->get_pause_mode() == Tween::TWEEN_PAUSE_BOUND) {
		const Node *node = Object::cast_to<Node>(ObjectDB::get_instance(p_tween->get_bound_node()));
		if (node) {
			return node->is_inside_tree() && node->can_process();
		}
	}
	return !paused || p_tween->get_pause_mode() == Tween::TWEEN_PAUSE_PROCESS;
}

// True when the tween is done with and leaves the list.
static bool _advance_tween(Tween *p_tween, float p_delta) {
	if (p_tween->is_killed()) {
		return true;
	}
	if (!p_tween->is_running()) {
		return false;
	}
	if (p_tween->is_bound_to_node()) {
		const Node *node = Object::cast_to<Node>(ObjectDB::get_instance(p_tween->get_bound_node()));
		if (!node) {
			return true;
		}
		if (!node->is_inside_tree()) {
			return false;
		}
	}
	return !p_tween->step(p_delta);
}

void SceneTree::advance_tweens(float p_delta, bool p_physics) {
	const Tween::TweenProcessMode mode = p_physics ? Tween::TWEEN_PROCESS_PHYSICS : Tween::TWEEN_PROCESS_IDLE;
	List<Ref<Tween>>::Element *last = tweens.back();
	List<Ref<Tween>>::Element *element = tweens.front();
	while (element) {
		List<Ref<Tween>>::Element *next = element->next();
		const bool was_last = element == last;
		Ref<Tween> tween = element->get();
		if (_tween_may_run(tween.ptr()) && tween->get_process_mode() == mode && _advance_tween(tween.ptr(), p_delta)) {
			tween->clear();
			tweens.erase(element);
		}
		if (was_last) {
			break;
		}
		element = next;
	}
}
