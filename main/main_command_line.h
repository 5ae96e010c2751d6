#pragma once

// What the command line asks of the run. Stage one fills it before the project is located; the
// first group lives only until stage one ends, the second is read by the later stages.

#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/string/ustring.h"
#include "core/templates/list.h"
#include "core/templates/vector.h"

struct StartOptions {
	// Read by stage one only.
	bool show_help = false;
	String display_driver;
	String audio_driver;
	String project_path = ".";
	bool scan_upwards = false;
	String main_pack;
	String remote_fs_address;
	String remote_fs_password;
	String debug_uri;
	bool skip_breakpoints = false;
	Vector<String> breakpoints;
	bool quiet_stdout = false;
	int render_thread_mode = -1; // -1: the setting decides.
	bool force_res = false;
	List<String> main_args; // Every argument that is no option, in order.

	// Read by the later stages.
	String text_driver;
	String rendering_driver;
	String tablet_driver;
	Vector2i window_size = Vector2i(1024, 600);
	bool init_use_custom_pos = false;
	Vector2 init_custom_pos;
	int window_mode = 0; // Windowed.
	bool init_fullscreen = false;
	bool init_maximized = false;
	bool init_windowed = false;
	bool init_always_on_top = false;
	String locale;
	bool use_debug_profiler = false;
	bool quit_after_first_iteration = false;
	int frame_delay = 0; // Milliseconds; 0: the setting decides.
	int fixed_fps = -1;	 // -1: frames follow the wall clock.
	String write_movie_path;
	bool debug_collisions = false;
	bool debug_paths = false;
	bool debug_navigation = false;
	int64_t allow_focus_steal_pid = 0;
	bool disable_render_loop = false;
	bool disable_vsync = false;
	bool print_fps = false;
	bool profile_gpu = false;
};

// The driver names a run may ask for, in registry order.
struct DriverNames {
	struct Display {
		String name;
		Vector<String> rendering_drivers;
	};
	Vector<String> audio;
	Vector<Display> display;
};

// The process arguments after the program path, stripped of blanks at both ends, with "%20"
// standing for a space.
List<String> build_argument_list(int p_argc, char *p_argv[], const List<String> &p_platform_args);
