#pragma once

// The object the run loop drives: initialize once before the first frame, physics_process for
// every due physics step, process once per frame, finalize once after the last frame. A true
// answer from either process hook asks the run loop to stop. The base class only forwards each
// hook to an optional script-side method, so a plain script can be a whole main loop; derived
// classes (the scene tree) call these from their own overrides.

#include "core/object/script_language.h"
#include "core/object/script_virtual.h"

class MainLoop : public Object {
	QZCLASS(MainLoop, Object);

	Ref<Script> startup_script;

protected:
	static void _bind_methods();

	QZVIRTUAL(_initialize, void());
	QZVIRTUAL(_physics_process, bool(double));
	QZVIRTUAL(_process, bool(double));
	QZVIRTUAL(_finalize, void());

public:
	// Sent by the platform layer; the base class has no handler of its own.
	enum {
		NOTIFICATION_OS_MEMORY_WARNING = 2009,
		NOTIFICATION_TRANSLATION_CHANGED = 2010,
		NOTIFICATION_WM_ABOUT = 2011,
		NOTIFICATION_CRASH = 2012,
		NOTIFICATION_OS_IME_UPDATE = 2013,
		NOTIFICATION_APPLICATION_RESUMED = 2014,
		NOTIFICATION_APPLICATION_PAUSED = 2015,
		NOTIFICATION_APPLICATION_FOCUS_IN = 2016,
		NOTIFICATION_APPLICATION_FOCUS_OUT = 2017,
		NOTIFICATION_TEXT_SERVER_CHANGED = 2018,
	};

	// Attaches the startup script, if any, then asks "_initialize".
	virtual void initialize();
	// p_time is the step's length or the frame's time in seconds; true asks to quit.
	virtual bool physics_process(double p_time);
	virtual bool process(double p_time);
	// Asks "_finalize", then detaches an attached script.
	virtual void finalize();

	// The script start-up wants this main loop to run; attached by initialize.
	void set_startup_script(const Ref<Script> &p_script) { startup_script = p_script; }
};
