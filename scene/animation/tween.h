#pragma once

// An animation that a node or the scene tree runs step by step until it reports that it has
// finished. Only the state the scene tree reads and the step it drives stand so far; tweeners,
// easing and the script-facing animation calls come with the animation classes.

#include "core/object/ref_counted.h"

class Node;

class Tween : public RefCounted {
	QZCLASS(Tween, RefCounted);

public:
	enum TweenProcessMode {
		TWEEN_PROCESS_PHYSICS,
		TWEEN_PROCESS_IDLE,
	};

	enum TweenPauseMode {
		TWEEN_PAUSE_BOUND,
		TWEEN_PAUSE_STOP,
		TWEEN_PAUSE_PROCESS,
	};

private:
	TweenProcessMode process_mode = TWEEN_PROCESS_IDLE;
	TweenPauseMode pause_mode = TWEEN_PAUSE_BOUND;
	ObjectID bound_node;
	bool is_bound = false;
	bool running = true;
	bool dead = false;
	bool valid = false;
	double elapsed = 0.0;

protected:
	static void _bind_methods();

public:
	// Records the node whose tree membership and process mode gate this tween.
	Ref<Tween> bind_node(const Node *p_node);
	bool is_bound_to_node() const { return is_bound; }
	ObjectID get_bound_node() const { return bound_node; }

	Ref<Tween> set_process_mode(TweenProcessMode p_mode);
	TweenProcessMode get_process_mode() const { return process_mode; }
	Ref<Tween> set_pause_mode(TweenPauseMode p_mode);
	TweenPauseMode get_pause_mode() const { return pause_mode; }

	void play() { running = true; }
	void pause() { running = false; }
	void kill();
	bool is_running() const { return running; }
	bool is_killed() const { return dead; }
	bool is_valid() const { return valid; }
	double get_total_elapsed_time() const { return elapsed; }

	// Advances the tween; false once it has finished (or was killed, or its node is gone).
	bool step(float p_delta);
	// Makes a finished tween invalid and drops what it animates.
	void clear();

	// Creation by class name: reports that tweens come from create_tween and stays invalid.
	Tween();
	// The tree's and the node's creation: a valid, running tween.
	explicit Tween(bool p_valid);
};

VARIANT_ENUM_CAST(Tween::TweenProcessMode);
VARIANT_ENUM_CAST(Tween::TweenPauseMode);
