#include "main/main.h"
#include "main/main_command_line.h"
#include "main/version.h"

#include "core/config/engine.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/string/string_name.h"

#include <cmath>

List<String> build_argument_list(int p_argc, char *p_argv[], const List<String> &p_platform_args) {
	List<String> args;
	for (int i = 0; i < p_argc; i++) {
		args.push_back(String::from_utf8(p_argv[i]));
	}
	for (const String &arg : p_platform_args) {
		args.push_back(arg);
	}
	for (String &arg : args) {
		arg = arg.strip_edges().replace("%20", " ");
	}
	return args;
}

static void _print(const char *p_text) {
	OS::get_singleton()->print("%s", p_text);
}

static void _print(const char *p_format, const String &p_value) {
	OS::get_singleton()->print(p_format, p_value.utf8().get_data());
}

// "'a', 'b' and 'c'": the form of the lists after a rejected driver name.
static void _print_name_list(const Vector<String> &p_names) {
	for (int i = 0; i < p_names.size(); i++) {
		if (i == p_names.size() - 1 && i > 0) {
			_print(" and ");
		} else if (i > 0) {
			_print(", ");
		}
		_print("'%s'", p_names[i]);
	}
}

static Vector<String> _display_names(const DriverNames &p_drivers) {
	Vector<String> names;
	for (const DriverNames::Display &display : p_drivers.display) {
		names.push_back(display.name);
	}
	return names;
}

static bool _has_rendering_driver(const DriverNames &p_drivers, const String &p_name) {
	for (const DriverNames::Display &display : p_drivers.display) {
		if (display.rendering_drivers.has(p_name)) {
			return true;
		}
	}
	return false;
}

static Error _reject(const char *p_message) {
	_print(p_message);
	return ERR_INVALID_PARAMETER;
}

// A bare "project.ozmar" names the project's directory: the text before the last separator.
static String _project_file_dir(const String &p_arg) {
	const int sep = MAX(p_arg.rfind("/"), p_arg.rfind("\\"));
	return sep == -1 ? String(".") : p_arg.substr(0, sep);
}

// The working directory follows the project; only when it cannot does the search take the path.
static void _enter_project_dir(const String &p_dir, StartOptions &r_options) {
	if (OS::get_singleton()->set_cwd(p_dir) != OK) {
		r_options.project_path = p_dir;
	}
}

// Options with one value; the value is taken whatever it looks like. Answers OK or the error
// of a rejected value.
static Error _parse_resolution(const String &p_value, StartOptions &r_options) {
	if (p_value.find("x") == -1) {
		_print("Invalid resolution '%s', it should be e.g. '1280x720'.\n", p_value);
		return ERR_INVALID_PARAMETER;
	}
	const int w = int(p_value.get_slice("x", 0).to_int());
	const int h = int(p_value.get_slice("x", 1).to_int());
	if (w <= 0 || h <= 0) {
		_print("Invalid resolution '%s', width and height must be above 0.\n", p_value);
		return ERR_INVALID_PARAMETER;
	}
	r_options.window_size = Vector2i(w, h);
	r_options.force_res = true;
	return OK;
}

static Error _parse_position(const String &p_value, StartOptions &r_options) {
	if (p_value.find(",") == -1) {
		_print("Invalid position '%s', it should be e.g. '80,128'.\n", p_value);
		return ERR_INVALID_PARAMETER;
	}
	const int x = int(p_value.get_slice(",", 0).to_int());
	const int y = int(p_value.get_slice(",", 1).to_int());
	r_options.init_custom_pos = Vector2(x, y);
	r_options.init_use_custom_pos = true;
	return OK;
}

Error Main::_parse_command_line(List<String> &p_args, const DriverNames &p_drivers, StartOptions &r_options) {
	OS *os = OS::get_singleton();
	Engine *engine = Engine::get_singleton();

	for (List<String>::Element *I = p_args.front(); I; I = I->next()) {
		const String &arg = I->get();
		List<String>::Element *N = I->next();
		// Takes the next entry as the value; false when there is none.
		auto value = [&](String &r_value) -> bool {
			if (!N) {
				return false;
			}
			r_value = N->get();
			I = N;
			return true;
		};
		String v;

		if (arg == "-h" || arg == "--help" || arg == "/?") {
			r_options.show_help = true;
			return ERR_HELP;
		} else if (arg == "--version") {
			print_line(full_version_string());
			return ERR_HELP;
		} else if (arg == "-v" || arg == "--verbose") {
			os->set_stdout_verbose(true);
		} else if (arg == "-q" || arg == "--quiet") {
			r_options.quiet_stdout = true;
		} else if (arg == "--audio-driver") {
			if (!value(v)) {
				return _reject("Missing audio driver argument, aborting.\n");
			}
			if (!p_drivers.audio.has(v)) {
				_print("Unknown audio driver '%s', aborting.\nValid options are ", v);
				_print_name_list(p_drivers.audio);
				return _reject(".\n");
			}
			r_options.audio_driver = v;
		} else if (arg == "--text-driver") {
			if (!value(r_options.text_driver)) {
				return _reject("Missing text driver argument, aborting.\n");
			}
		} else if (arg == "--display-driver") {
			if (!value(v)) {
				return _reject("Missing display driver argument, aborting.\n");
			}
			const Vector<String> names = _display_names(p_drivers);
			if (!names.has(v)) {
				_print("Unknown display driver '%s', aborting.\nValid options are ", v);
				_print_name_list(names);
				return _reject(".\n");
			}
			r_options.display_driver = v;
		} else if (arg == "--rendering-driver") {
			if (!value(v)) {
				return _reject("Missing rendering driver argument, aborting.\n");
			}
			if (!_has_rendering_driver(p_drivers, v)) {
				_print("Unknown rendering driver '%s', aborting.\nValid options are ", v);
				for (const DriverNames::Display &display : p_drivers.display) {
					for (const String &name : display.rendering_drivers) {
						_print("'%s', ", name);
					}
				}
				return _reject(".\n");
			}
			r_options.rendering_driver = v;
		} else if (arg == "-f" || arg == "--fullscreen") {
			r_options.init_fullscreen = true;
		} else if (arg == "-m" || arg == "--maximized") {
			r_options.init_maximized = true;
			r_options.window_mode = 2; // Maximized.
		} else if (arg == "-w" || arg == "--windowed") {
			r_options.init_windowed = true;
		} else if (arg == "--gpu-index") {
			if (!value(v)) {
				return _reject("Missing GPU index argument, aborting.\n");
			}
			engine->gpu_idx = int32_t(v.to_int());
		} else if (arg == "--gpu-validation") {
			engine->use_validation_layers = true;
		} else if (arg == "--gpu-abort") {
			engine->abort_on_gpu_errors = true;
		} else if (arg == "--tablet-driver") {
			if (!value(r_options.tablet_driver)) {
				return _reject("Missing tablet driver argument, aborting.\n");
			}
		} else if (arg == "--single-window") {
			os->set_single_window(true);
		} else if (arg == "-t" || arg == "--always-on-top") {
			r_options.init_always_on_top = true;
		} else if (arg == "--resolution") {
			if (!value(v)) {
				return _reject("Missing resolution argument, aborting.\n");
			}
			if (_parse_resolution(v, r_options) != OK) {
				return ERR_INVALID_PARAMETER;
			}
		} else if (arg == "--position") {
			if (!value(v)) {
				return _reject("Missing position argument, aborting.\n");
			}
			if (_parse_position(v, r_options) != OK) {
				return ERR_INVALID_PARAMETER;
			}
		} else if (arg == "--headless") {
			r_options.audio_driver = "Dummy";
			r_options.display_driver = "headless";
		} else if (arg == "--profiling") {
			r_options.use_debug_profiler = true;
		} else if (arg == "-l" || arg == "--language") {
			if (!value(r_options.locale)) {
				return _reject("Missing language argument, aborting.\n");
			}
		} else if (arg == "--remote-fs") {
			if (!value(r_options.remote_fs_address)) {
				return _reject("Missing remote filesystem address, aborting.\n");
			}
		} else if (arg == "--remote-fs-password") {
			if (!value(r_options.remote_fs_password)) {
				return _reject("Missing remote filesystem password, aborting.\n");
			}
		} else if (arg == "--render-thread") {
			if (!value(v)) {
				return _reject("Missing render thread mode argument, aborting.\n");
			}
			if (v == "safe") {
				r_options.render_thread_mode = 1;
			} else if (v == "unsafe") {
				r_options.render_thread_mode = 0;
			} else if (v == "separate") {
				r_options.render_thread_mode = 2;
			}
		} else if (arg == "--path") {
			if (!value(v)) {
				return _reject("Missing relative or absolute path, aborting.\n");
			}
			_enter_project_dir(v, r_options);
		} else if (arg == "-u" || arg == "--upwards") {
			r_options.scan_upwards = true;
		} else if (arg == "--quit") {
			r_options.quit_after_first_iteration = true;
		} else if (arg.ends_with("project.ozmar")) {
			_enter_project_dir(_project_file_dir(arg), r_options);
		} else if (arg == "-b" || arg == "--breakpoints") {
			if (!value(v)) {
				return _reject("Missing list of breakpoints, aborting.\n");
			}
			r_options.breakpoints = v.split(",");
		} else if (arg == "--frame-delay") {
			if (!value(v)) {
				return _reject("Missing frame delay argument, aborting.\n");
			}
			const int64_t delay = v.to_int();
			if (delay < 0 || delay > INT32_MAX) {
				_print("Invalid frame delay '%s', it must be between 0 and 2147483647 milliseconds, aborting.\n", v);
				return ERR_INVALID_PARAMETER;
			}
			r_options.frame_delay = int(delay);
		} else if (arg == "--time-scale") {
			if (!value(v)) {
				return _reject("Missing time scale argument, aborting.\n");
			}
			const double scale = v.to_float();
			if (!(scale >= 0.0) || std::isinf(scale)) {
				_print("Invalid time scale '%s', it must be a number of 0 or more, aborting.\n", v);
				return ERR_INVALID_PARAMETER;
			}
			engine->_time_scale = scale;
		} else if (arg == "--main-pack") {
			if (!value(r_options.main_pack)) {
				return _reject("Missing path to main pack file, aborting.\n");
			}
		} else if (arg == "-d" || arg == "--debug") {
			r_options.debug_uri = "local://";
		} else if (arg == "--debug-collisions") {
			r_options.debug_collisions = true;
		} else if (arg == "--debug-paths") {
			r_options.debug_paths = true;
		} else if (arg == "--debug-navigation") {
			r_options.debug_navigation = true;
		} else if (arg == "--debug-stringnames") {
			StringName::set_debug_stringnames(true);
		} else if (arg == "--remote-debug") {
			if (!value(v)) {
				return _reject("Missing remote debug host address, aborting.\n");
			}
			if (v.find("://") == -1) {
				return _reject("Invalid debug host address, it should be of the form <protocol>://<host/IP>:<port>.\n");
			}
			r_options.debug_uri = v;
		} else if (arg == "--allow_focus_steal_pid") {
			if (!value(v)) {
				return _reject("Missing editor PID argument, aborting.\n");
			}
			r_options.allow_focus_steal_pid = v.to_int();
		} else if (arg == "--disable-render-loop") {
			r_options.disable_render_loop = true;
		} else if (arg == "--fixed-fps") {
			if (!value(v)) {
				return _reject("Missing fixed-fps argument, aborting.\n");
			}
			const int64_t fps = v.to_int();
			if (fps < 1 || fps > INT32_MAX) {
				_print("Invalid fixed-fps '%s', it must be a whole number above 0, aborting.\n", v);
				return ERR_INVALID_PARAMETER;
			}
			r_options.fixed_fps = int(fps);
		} else if (arg == "--write-movie") {
			if (!value(r_options.write_movie_path)) {
				return _reject("Missing write-movie argument, aborting.\n");
			}
			if (r_options.fixed_fps == -1) {
				r_options.fixed_fps = 60;
			}
			os->set_writing_movie(true);
		} else if (arg == "--disable-vsync") {
			r_options.disable_vsync = true;
		} else if (arg == "--print-fps") {
			r_options.print_fps = true;
		} else if (arg == "--profile-gpu" || arg == "--gpu-profile") {
			r_options.profile_gpu = true;
		} else if (arg == "--disable-crash-handler") {
			os->disable_crash_handler();
		} else if (arg == "--skip-breakpoints") {
			r_options.skip_breakpoints = true;
		} else {
			r_options.main_args.push_back(arg);
		}
	}
	return OK;
}

// ---------------------------------------------------------------------------------------------
// Usage text.

// Two spaces, the option padded to 45 characters, then the description from column 48.
static void _print_option(const char *p_option, const char *p_description) {
	OS::get_singleton()->print("  %-45s%s\n", p_option, p_description);
}

static void _print_option_head(const char *p_option, const char *p_description_head) {
	OS::get_singleton()->print("  %-45s%s", p_option, p_description_head);
}

void Main::print_usage(const char *p_execpath, const DriverNames &p_drivers) {
	OS *os = OS::get_singleton();
	print_line(version_banner());
	os->print("\n");
	os->print("Usage: %s [options] [path to scene or 'project.ozmar' file]\n", p_execpath);
	os->print("\n");

	os->print("General options:\n");
	_print_option("-h, --help", "Display this help message.");
	_print_option("--version", "Display the version string.");
	_print_option("-v, --verbose", "Use verbose stdout mode.");
	_print_option("-q, --quiet", "Quiet mode, silences stdout messages. Errors are still displayed.");
	os->print("\n");

	os->print("Run options:\n");
	_print_option("--quit", "Quit after the first iteration.");
	_print_option("-l, --language <locale>", "Use a specific locale (<locale> being a two-letter code).");
	_print_option("--path <directory>", "Path to a project (<directory> must contain a 'project.ozmar' file).");
	_print_option("-u, --upwards", "Scan folders upwards for project.ozmar file.");
	_print_option("--main-pack <file>", "Path to a pack (.pck) file to load.");
	_print_option("--render-thread <mode>", "Render thread mode ('unsafe', 'safe', 'separate').");
	_print_option("--remote-fs <address>", "Remote filesystem (<host/IP>[:<port>] address).");
	_print_option("--remote-fs-password <password>", "Password for remote filesystem. Other users can read the command line: prefer the environment variable OZMAR_REMOTE_FS_PASSWORD.");
	_print_option_head("--audio-driver <driver>", "Audio driver [");
	for (int i = 0; i < p_drivers.audio.size(); i++) {
		os->print("%s'%s'", i > 0 ? ", " : "", p_drivers.audio[i].utf8().get_data());
	}
	os->print("].\n");
	_print_option_head("--display-driver <driver>", "Display driver (and rendering driver) [");
	for (int i = 0; i < p_drivers.display.size(); i++) {
		const DriverNames::Display &display = p_drivers.display[i];
		os->print("%s'%s' (", i > 0 ? ", " : "", display.name.utf8().get_data());
		for (int j = 0; j < display.rendering_drivers.size(); j++) {
			os->print("%s'%s'", j > 0 ? ", " : "", display.rendering_drivers[j].utf8().get_data());
		}
		os->print(")");
	}
	os->print("].\n");
	_print_option("--rendering-driver <driver>", "Rendering driver (depends on display driver).");
	_print_option("--gpu-index <device_index>", "Use a specific GPU (run with --verbose to get available device list).");
	_print_option("--text-driver <driver>", "Text driver (Fonts, BiDi, shaping)");
	_print_option("--tablet-driver <driver>", "Pen tablet input driver.");
	_print_option("--headless", "Enable headless mode (--display-driver headless --audio-driver Dummy). Useful for servers and with --script.");
	_print_option("--write-movie <file>", "Run the engine in a way that a movie is written (by default .avi MJPEG). Fixed FPS is forced when enabled, but can be used to change movie FPS. Disabling vsync can speed up movie writing but makes interaction more difficult.");
	_print_option("--disable-vsync", "Force disabling of vsync. Run the engine in a way that a movie is written (by default .avi MJPEG). Fixed FPS is forced when enabled, but can be used to change movie FPS.");
	os->print("\n");

	os->print("Display options:\n");
	_print_option("-f, --fullscreen", "Request fullscreen mode.");
	_print_option("-m, --maximized", "Request a maximized window.");
	_print_option("-w, --windowed", "Request windowed mode.");
	_print_option("-t, --always-on-top", "Request an always-on-top window.");
	_print_option("--resolution <W>x<H>", "Request window resolution.");
	_print_option("--position <X>,<Y>", "Request window position.");
	_print_option("--single-window", "Use a single window (no separate subwindows).");
	os->print("\n");

	os->print("Debug options:\n");
	_print_option("-d, --debug", "Debug (local stdout debugger).");
	_print_option("-b, --breakpoints", "Breakpoint list as source::line comma-separated pairs, no spaces (use %20 instead).");
	_print_option("--profiling", "Enable profiling in the script debugger.");
	_print_option("--gpu-profile", "Show a GPU profile of the tasks that took the most time during frame rendering.");
	_print_option("--gpu-validation", "Enable graphics API validation layers for debugging.");
	_print_option("--gpu-abort", "Abort on graphics API usage errors (usually validation layer errors). May help see the problem if your system freezes.");
	_print_option("--remote-debug <uri>", "Remote debug (<protocol>://<host/IP>[:<port>], e.g. tcp://127.0.0.1:6007).");
	_print_option("--debug-collisions", "Show collision shapes when running the scene.");
	_print_option("--debug-paths", "Show path lines when running the scene.");
	_print_option("--debug-navigation", "Show navigation polygons when running the scene.");
	_print_option("--debug-stringnames", "Print all StringName allocations to stdout when the engine quits.");
	_print_option("--frame-delay <ms>", "Simulate high CPU load (delay each frame by <ms> milliseconds).");
	_print_option("--time-scale <scale>", "Force time scale (higher values are faster, 1.0 is normal speed).");
	_print_option("--disable-render-loop", "Disable render loop so rendering only occurs when called explicitly from script.");
	_print_option("--disable-crash-handler", "Disable crash handler when supported by the platform code.");
	_print_option("--fixed-fps <fps>", "Force a fixed number of frames per second. This setting disables real-time synchronization.");
	_print_option("--print-fps", "Print the frames per second to the stdout.");
	os->print("\n");

	os->print("Standalone tools:\n");
	_print_option("-s, --script <script>", "Run a script.");
	_print_option("--check-only", "Only parse for errors and quit (use with --script).");
	os->print("\n");
}
