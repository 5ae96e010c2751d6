#pragma once

// The program's spine: the two start-up stages, the start of the main loop, one frame, and the
// shut-down. The platform's entry calls setup, then start, then iteration once per pass of its
// run loop until it answers true, then cleanup.

#include "core/error_reporting/error_list.h"
#include "core/string/ustring.h"
#include "core/templates/list.h"

struct StartOptions;
struct DriverNames;

class Main {
	// Stage one's command line (main/main_command_line.cpp). Writes the options into
	// p_options and the engine and OS flags it owns; OK, ERR_HELP or ERR_INVALID_PARAMETER.
	static Error _parse_command_line(List<String> &p_args, const DriverNames &p_drivers, StartOptions &r_options);
	static Error _setup_core(const char *p_execpath, int p_argc, char *p_argv[]);
	static Error _setup_drivers_and_window();
	static Error _setup_error_exit(Error p_error);
	static Error _create_display_server();
	static bool _prepare_scene_tree(class SceneTree *p_tree, String p_game_path, bool p_has_script, bool &r_icon_set);
	static void _iterate_physics(int p_steps, double p_physics_step, double p_time_scale, bool &r_exit);

public:
	// Stage one; ends by calling setup2 and returns its result. OK lets start run.
	static Error setup(const char *p_execpath, int p_argc, char *p_argv[]);
	// Stage two: the servers, the class registrations, translations and script languages.
	static Error setup2();
	// Creates the main loop and hands it to the OS; false skips the run loop.
	static bool start();
	// One frame; true asks the run loop to end.
	static bool iteration();
	// The next frame draws even in low-processor mode (a window was exposed).
	static void request_redraw();
	static void cleanup();

	// The usage text of "--help", with the driver lists of this build.
	static void print_usage(const char *p_execpath, const DriverNames &p_drivers);
	// The driver names the command line accepts, from the registries.
	static DriverNames get_driver_names();
};
