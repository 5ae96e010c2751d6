#include "scene/main/timer.h"

#include "core/string/translation_server.h"

void Timer::set_wait_time(double p_time) {
	ERR_FAIL_COND_MSG(p_time <= 0, "Time should be greater than zero.");
	wait_time = p_time;
}

void Timer::start(double p_time) {
	ERR_FAIL_COND_MSG(!is_inside_tree(), "Timer was not added to the SceneTree. Either add it or set autostart to true.");
	if (p_time > 0) {
		set_wait_time(p_time);
	}
	time_left = wait_time;
	_apply_processing(true);
}

// Ends the count without touching the other step's processing.
void Timer::_stop_counting() {
	time_left = -1;
	if (process_callback == TIMER_PROCESS_PHYSICS) {
		set_physics_process_internal(false);
	} else {
		set_process_internal(false);
	}
	autostart = false;
	running = false;
}

void Timer::stop() {
	_stop_counting();
}

void Timer::set_paused(bool p_paused) {
	if (paused == p_paused) {
		return;
	}
	paused = p_paused;
	_apply_processing(running);
}

void Timer::set_timer_process_callback(TimerProcessCallback p_callback) {
	if (process_callback == p_callback) {
		return;
	}
	if (process_callback == TIMER_PROCESS_PHYSICS && is_physics_processing_internal()) {
		set_physics_process_internal(false);
		set_process_internal(true);
	} else if (process_callback == TIMER_PROCESS_IDLE && is_processing_internal()) {
		set_process_internal(false);
		set_physics_process_internal(true);
	}
	process_callback = p_callback;
}

void Timer::_apply_processing(bool p_on) {
	if (process_callback == TIMER_PROCESS_PHYSICS) {
		set_physics_process_internal(p_on && !paused);
	} else {
		set_process_internal(p_on && !paused);
	}
	running = p_on;
}

// A repeating timer adds one period per frame, so a frame longer than a period leaves the count
// negative and the missed timeouts follow one per frame.
void Timer::_count(double p_delta) {
	time_left -= p_delta;
	if (time_left < 0) {
		if (!one_shot) {
			time_left += wait_time;
		} else {
			_stop_counting();
		}
		emit_signal(SNAME("timeout"));
	}
}

void Timer::_notification(int p_what) {
	switch (p_what) {
		case NOTIFICATION_READY: {
			if (autostart) {
				start();
				autostart = false;
			}
		} break;
		case NOTIFICATION_INTERNAL_PROCESS: {
			if (running && process_callback != TIMER_PROCESS_PHYSICS && is_processing_internal()) {
				_count(is_inside_tree() ? get_tree()->get_process_time() : 0.0);
			}
		} break;
		case NOTIFICATION_INTERNAL_PHYSICS_PROCESS: {
			if (running && process_callback != TIMER_PROCESS_IDLE && is_physics_processing_internal()) {
				_count(is_inside_tree() ? get_tree()->get_physics_process_time() : 0.0);
			}
		} break;
	}
}

PackedStringArray Timer::get_configuration_warnings() const {
	PackedStringArray warnings = Node::get_configuration_warnings();
	// Below about three frames at 60 Hz the count follows the frame rate more than the time.
	if (wait_time < 0.04999) {
		warnings.push_back(TranslationServer::get_singleton()->translate("Very low timer wait times (< 0.05 seconds) may behave in significantly different ways depending on the rendered or physics frame rate.\nConsider using a script's process loop instead of relying on a Timer for very low wait times."));
	}
	return warnings;
}

void Timer::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_wait_time", "time_sec"), &Timer::set_wait_time);
	ClassDB::bind_method(D_METHOD("get_wait_time"), &Timer::get_wait_time);
	ClassDB::bind_method(D_METHOD("set_one_shot", "enable"), &Timer::set_one_shot);
	ClassDB::bind_method(D_METHOD("is_one_shot"), &Timer::is_one_shot);
	ClassDB::bind_method(D_METHOD("set_autostart", "enable"), &Timer::set_autostart);
	ClassDB::bind_method(D_METHOD("has_autostart"), &Timer::has_autostart);
	ClassDB::bind_method(D_METHOD("start", "time_sec"), &Timer::start, DEFVAL(-1));
	ClassDB::bind_method(D_METHOD("stop"), &Timer::stop);
	ClassDB::bind_method(D_METHOD("set_paused", "paused"), &Timer::set_paused);
	ClassDB::bind_method(D_METHOD("is_paused"), &Timer::is_paused);
	ClassDB::bind_method(D_METHOD("is_stopped"), &Timer::is_stopped);
	ClassDB::bind_method(D_METHOD("get_time_left"), &Timer::get_time_left);
	ClassDB::bind_method(D_METHOD("set_timer_process_callback", "callback"), &Timer::set_timer_process_callback);
	ClassDB::bind_method(D_METHOD("get_timer_process_callback"), &Timer::get_timer_process_callback);

	const StringName cls = get_class_static();
	ClassDB::add_signal(cls, MethodInfo("timeout"));
	ClassDB::add_property(cls, PropertyInfo(Variant::INT, "process_callback", PROPERTY_HINT_ENUM, "Physics,Idle"), "set_timer_process_callback", "get_timer_process_callback");
	ClassDB::add_property(cls, PropertyInfo(Variant::FLOAT, "wait_time", PROPERTY_HINT_RANGE, "0.001,4096,0.001,or_greater,exp,suffix:s"), "set_wait_time", "get_wait_time");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "one_shot"), "set_one_shot", "is_one_shot");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "autostart"), "set_autostart", "has_autostart");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "paused", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_NONE), "set_paused", "is_paused");
	ClassDB::add_property(cls, PropertyInfo(Variant::FLOAT, "time_left", PROPERTY_HINT_NONE, "suffix:s", PROPERTY_USAGE_NONE), "", "get_time_left");
	ClassDB::bind_integer_constant(cls, "TimerProcessCallback", "TIMER_PROCESS_PHYSICS", TIMER_PROCESS_PHYSICS);
	ClassDB::bind_integer_constant(cls, "TimerProcessCallback", "TIMER_PROCESS_IDLE", TIMER_PROCESS_IDLE);
}
