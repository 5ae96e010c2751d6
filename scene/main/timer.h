#pragma once

// A node that counts a wait time down in the tree's idle or physics step and emits "timeout"
// when it runs out, once or every period. It counts through the node's internal processing, so
// it fires at most once per frame; periods missed in a long frame come one per later frame.

#include "scene/main/node.h"

class Timer : public Node {
	QZCLASS(Timer, Node);

public:
	enum TimerProcessCallback {
		TIMER_PROCESS_PHYSICS,
		TIMER_PROCESS_IDLE,
	};

private:
	double wait_time = 1.0;
	bool one_shot = false;
	bool autostart = false;
	bool running = false;
	bool paused = false;
	double time_left = -1.0; // -1 while stopped.
	TimerProcessCallback process_callback = TIMER_PROCESS_IDLE;

	void _apply_processing(bool p_on);
	void _count(double p_delta);
	void _stop_counting();

protected:
	static void _bind_methods();
	void _notification(int p_what);

public:
	void set_wait_time(double p_time);
	double get_wait_time() const { return wait_time; }
	void set_one_shot(bool p_one_shot) { one_shot = p_one_shot; }
	bool is_one_shot() const { return one_shot; }
	void set_autostart(bool p_start) { autostart = p_start; }
	bool has_autostart() const { return autostart; }

	// A time above zero becomes the wait time first; starting a running timer restarts it.
	void start(double p_time = -1);
	void stop();
	void set_paused(bool p_paused);
	bool is_paused() const { return paused; }
	bool is_stopped() const { return !(time_left > 0); }
	double get_time_left() const { return time_left > 0 ? time_left : 0; }

	void set_timer_process_callback(TimerProcessCallback p_callback);
	TimerProcessCallback get_timer_process_callback() const { return process_callback; }

	PackedStringArray get_configuration_warnings() const override;
};

VARIANT_ENUM_CAST(Timer::TimerProcessCallback);
