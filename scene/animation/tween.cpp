#include "scene/animation/tween.h"

#include "scene/main/node.h"

Tween::Tween() {
	ERR_FAIL_MSG("Tween can't be created directly. Use create_tween() method.");
}

Tween::Tween(bool p_valid) :
		valid(p_valid) {}

Ref<Tween> Tween::bind_node(const Node *p_node) {
	ERR_FAIL_NULL_V(p_node, this);
	bound_node = p_node->get_instance_id();
	is_bound = true;
	return this;
}

Ref<Tween> Tween::set_process_mode(TweenProcessMode p_mode) {
	process_mode = p_mode;
	return this;
}

Ref<Tween> Tween::set_pause_mode(TweenPauseMode p_mode) {
	pause_mode = p_mode;
	return this;
}

void Tween::kill() {
	running = false;
	dead = true;
}

// With no animation steps of its own yet, a tween that gets to run finishes in that step.
bool Tween::step(float p_delta) {
	if (dead) {
		return false;
	}
	if (is_bound) {
		Node *node = Object::cast_to<Node>(ObjectDB::get_instance(bound_node));
		if (!node) {
			return false;
		}
		if (!node->is_inside_tree()) {
			return true;
		}
	}
	if (!running) {
		return true;
	}
	elapsed += p_delta;
	return false;
}

void Tween::clear() {
	valid = false;
	running = false;
}

void Tween::_bind_methods() {
	ClassDB::bind_method(D_METHOD("bind_node", "node"), &Tween::bind_node);
	ClassDB::bind_method(D_METHOD("set_process_mode", "mode"), &Tween::set_process_mode);
	ClassDB::bind_method(D_METHOD("set_pause_mode", "mode"), &Tween::set_pause_mode);
	ClassDB::bind_method(D_METHOD("play"), &Tween::play);
	ClassDB::bind_method(D_METHOD("pause"), &Tween::pause);
	ClassDB::bind_method(D_METHOD("kill"), &Tween::kill);
	ClassDB::bind_method(D_METHOD("get_total_elapsed_time"), &Tween::get_total_elapsed_time);
	ClassDB::bind_method(D_METHOD("is_running"), &Tween::is_running);
	ClassDB::bind_method(D_METHOD("is_valid"), &Tween::is_valid);

	const StringName cls = get_class_static();
	ClassDB::bind_integer_constant(cls, "TweenProcessMode", "TWEEN_PROCESS_PHYSICS", TWEEN_PROCESS_PHYSICS);
	ClassDB::bind_integer_constant(cls, "TweenProcessMode", "TWEEN_PROCESS_IDLE", TWEEN_PROCESS_IDLE);
	ClassDB::bind_integer_constant(cls, "TweenPauseMode", "TWEEN_PAUSE_BOUND", TWEEN_PAUSE_BOUND);
	ClassDB::bind_integer_constant(cls, "TweenPauseMode", "TWEEN_PAUSE_STOP", TWEEN_PAUSE_STOP);
	ClassDB::bind_integer_constant(cls, "TweenPauseMode", "TWEEN_PAUSE_PROCESS", TWEEN_PAUSE_PROCESS);
}
