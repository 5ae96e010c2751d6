#include "main/main.h"

#include "main/main_command_line.h"
#include "main/main_timer_sync.h"
#include "main/performance.h"
#include "main/version.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/debugger/engine_debugger.h"
#include "core/extension/native_extension_manager.h"
#include "core/input/input.h"
#include "core/input/input_map.h"
#include "core/io/compression.h"
#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/io/file_access_network.h"
#include "core/io/file_access_pack.h"
#include "core/io/file_access_zip.h"
#include "core/io/image_loader.h"
#include "core/io/logger.h"
#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"
#include "core/io/resource_uid.h"
#include "core/object/message_queue.h"
#include "core/object/script_language.h"
#include "core/os/main_loop.h"
#include "core/os/os.h"
#include "core/os/time.h"
#include "core/register_core_types.h"
#include "core/string/print_string.h"
#include "core/string/translation_server.h"
#include "drivers/png/image_loader_png.h"
#include "main/app_icon.h"
#include "servers/audio/audio_driver.h"
#include "servers/audio_server.h"
#include "servers/display_server.h"
#include "servers/register_server_types.h"
#include "servers/rendering/rendering_server_default.h"
#include "modules/register_module_types.h"
#include "scene/main/scene_tree.h"
#include "scene/main/window.h"
#include "scene/register_scene_types.h"
#include "scene/resources/packed_scene.h"

#include <unistd.h>

// ---------------------------------------------------------------------------------------------
// Process-wide state of the start-up sequence. Stage one fills it, the later stages read it.

static StartOptions options;
static String exec_path;

static Engine *engine = nullptr;
static InputMap *input_map = nullptr;
static Time *time_singleton = nullptr;
static ProjectSettings *globals = nullptr;
static TranslationServer *translation_server = nullptr;
static Performance *performance = nullptr;
static PackedData *packed_data = nullptr;
static RemoteFsClient *remote_fs_client = nullptr;
static MessageQueue *message_queue = nullptr;
static Input *input = nullptr;
static DisplayServer *display_server = nullptr;
static RenderingServer *rendering_server = nullptr;
static AudioServer *audio_server = nullptr;
static Logger *file_logger = nullptr;

// Stage one's driver and window choices, handed to the servers in stage two.
static int display_driver_idx = -1;
static int audio_driver_idx = -1;
static uint32_t window_flags = 0;
static int window_vsync_mode = 1; // Enabled.
static int window_orientation = 0;

// Frees what start-up made and forgets it, so a later clean-up step finds nothing to free twice.
template <typename T>
static void _delete_and_clear(T *&r_object) {
	if (r_object) {
		memdelete(r_object);
		r_object = nullptr;
	}
}

// The core-level modules and extensions are set up together; a start-up that fails before them
// tears neither down.
static bool core_level_initialized = false;
static bool agile_input_event_flushing = false;
static bool _start_success = false;

// The frame loop's counters, reset once per frame-rate report.
static FrameTimer main_timer_sync;
static uint64_t last_ticks = 0;
static uint32_t frames = 0;
static uint32_t frame = 0;
static int hide_print_fps_attempts = 3;
static uint64_t physics_process_max = 0;
static uint64_t process_max = 0;
static bool force_redraw_requested = false;

// The rendering drivers this build knows, in order of preference.
static const char *const rendering_driver_options = "vulkan,opengl3";

// ---------------------------------------------------------------------------------------------
// Settings helpers.

static void _range_hint(const String &p_name, const String &p_hint, Variant::Type p_type = Variant::INT) {
	globals->set_custom_property_info(p_name, PropertyInfo(p_type, p_name, PROPERTY_HINT_RANGE, p_hint));
}

static void _hint(const String &p_name, Variant::Type p_type, PropertyHint p_hint, const String &p_hint_string) {
	globals->set_custom_property_info(p_name, PropertyInfo(p_type, p_name, p_hint, p_hint_string));
}

static void _define_core_network_settings() {
	global_def("network/limits/tcp/connect_timeout_seconds", 30);
	_range_hint("network/limits/tcp/connect_timeout_seconds", "1,1800,1");
	global_def("network/limits/packet_peer_stream/max_buffer_po2", 16);
	_range_hint("network/limits/packet_peer_stream/max_buffer_po2", "0,64,1,or_greater");
	global_def("network/ssl/certificate_bundle_override", "");
	_hint("network/ssl/certificate_bundle_override", Variant::STRING, PROPERTY_HINT_FILE, "*.crt");
}

// The driver registries of this build: the platform adds its audio drivers before start-up,
// and the built-in dummy driver is always the last one.
DriverNames Main::get_driver_names() {
	DriverNames names;
	for (int i = 0; i < AudioDriverManager::get_driver_count(); i++) {
		names.audio.push_back(AudioDriverManager::get_driver(i)->get_name());
	}
	for (int i = 0; i < DisplayServer::server_create_count; i++) {
		DriverNames::Display display;
		display.name = DisplayServer::get_create_function_name(i);
		display.rendering_drivers = DisplayServer::get_create_function_rendering_drivers(i);
		names.display.push_back(display);
	}
	return names;
}

// Where "res://" and "user://" lead once the project is known.
static String _resource_root() {
	return globals ? globals->get_resource_path() : String();
}

static String _user_root() {
	return globals ? OS::get_singleton()->get_user_data_dir() : String();
}

// The log file closes while the object model still stands; the terminal keeps logging.
static void _close_file_logger() {
	if (file_logger) {
		OS::get_singleton()->remove_logger(file_logger);
		file_logger = nullptr;
	}
	FileAccess::set_path_root_funcs(nullptr, nullptr);
}

static void _print_project_load_error() {
	const String error_msg = "Error: Couldn't load project data at path \"" + options.project_path + "\". Is the .pck file missing?\nIf you've renamed the executable, the associated .pck file should also be renamed to match the executable's name (without the extension).\n";
	OS::get_singleton()->print("%s", error_msg.utf8().get_data());
	OS::get_singleton()->alert(error_msg);
}

// ---------------------------------------------------------------------------------------------
// Stage one.

Error Main::_setup_core(const char *p_execpath, int p_argc, char *p_argv[]) {
	OS *os = OS::get_singleton();
	os->initialize();

	engine = memnew(Engine);

	core_types_register();
	install_png_codec();

	input_map = memnew(InputMap);
	time_singleton = memnew(Time);
	globals = memnew(ProjectSettings);
	FileAccess::set_path_root_funcs(&_resource_root, &_user_root);
	_define_core_network_settings();
	translation_server = memnew(TranslationServer);
	performance = memnew(Performance);

	ClassDB::register_class<Performance>();
	engine->add_singleton(Engine::Singleton("Performance", performance));

	global_def("application/run/flush_stdout_on_print", false, true);
	global_def("application/run/flush_stdout_on_print.debug", true, true);
	global_def("debug/settings/crash_handler/message", String("Please include this when reporting the bug to the project developer."));
	global_def("debug/settings/crash_handler/message.editor", String("Please include this when reporting the bug on: https://ozmar.invalid/issues"));

	exec_path = p_execpath;
	List<String> args = build_argument_list(p_argc, p_argv, os->get_platform_cmdline_args());
	const Error parse_err = _parse_command_line(args, get_driver_names(), options);
	if (parse_err != OK) {
		return parse_err;
	}

	// Packs are offered to the pack-file reader first, then to the zip reader.
	if (!PackedData::get_singleton()) {
		packed_data = memnew(PackedData);
		packed_data->add_pack_source(memnew(PackedSourcePCK));
	}
	if (packed_data) {
		packed_data->add_pack_source(ZipArchive::get_singleton());
	}
	ProjectSettings::set_pack_loader(&PackedData::mount_project_pack);

	FileAccessNetwork::register_remote_fs_settings();
	if (!options.remote_fs_address.is_empty()) {
		String host = options.remote_fs_address;
		int port = 6010;
		if (host.find(":") != -1) {
			port = int(host.get_slicec(':', 1).to_int());
			host = host.get_slicec(':', 0);
		}
		// The password is read from the environment when the command line does not carry it:
		// other users can read a process's arguments.
		String password = options.remote_fs_password;
		if (password.is_empty() && os->has_environment("OZMAR_REMOTE_FS_PASSWORD")) {
			password = os->get_environment("OZMAR_REMOTE_FS_PASSWORD");
		}
		remote_fs_client = memnew(RemoteFsClient);
		if (remote_fs_client->connect(host, port, password) != OK) {
			os->printerr("Could not connect to remotefs: %s:%i.\n", host.utf8().get_data(), port);
			return ERR_INVALID_PARAMETER;
		}
		FileAccess::make_default<FileAccessNetwork>(FileAccess::ACCESS_RESOURCES);
	}

	const Error project_err = globals->setup(options.project_path, options.main_pack, options.scan_upwards);

	globals->project_data_dir_name = String(bool(globals->get_setting("application/config/use_hidden_project_data_directory")) ? "." : "") + "ozmar";
	Compression::zstd_long_distance_matching = globals->get_setting("compression/formats/zstd/long_distance_matching");
	Compression::zstd_level = globals->get_setting("compression/formats/zstd/compression_level");
	Compression::zstd_window_log_size = globals->get_setting("compression/formats/zstd/window_log_size");
	Compression::zlib_level = globals->get_setting("compression/formats/zlib/compression_level");
	Compression::gzip_level = globals->get_setting("compression/formats/gzip/compression_level");

	if (project_err != OK) {
		_print_project_load_error();
		return ERR_INVALID_PARAMETER;
	}

	os->ensure_user_data_dir();

	initialize_modules(MODULE_INITIALIZATION_LEVEL_CORE);

	// Libraries from a remote file system would run code that another machine chose.
	if (!remote_fs_client) {
		NativeExtensionManager::get_singleton()->load_extensions(globals->get_project_data_dir_path().plus_file("extension_list.cfg"));
	}
	NativeExtensionManager::get_singleton()->initialize_extensions(NativeExtension::INITIALIZATION_LEVEL_CORE);
	core_level_initialized = true;

	ResourceUID::get_singleton()->load_from_cache();

	global_def("memory/limits/multithreaded_server/rid_pool_prealloc", 60);
	_range_hint("memory/limits/multithreaded_server/rid_pool_prealloc", "0,500,1");
	global_def("network/limits/debugger/max_chars_per_second", 32768);
	_range_hint("network/limits/debugger/max_chars_per_second", "0, 4096, 1, or_greater");
	global_def("network/limits/debugger/max_queued_messages", 2048);
	_range_hint("network/limits/debugger/max_queued_messages", "0, 8192, 1, or_greater");
	global_def("network/limits/debugger/max_errors_per_second", 400);
	_range_hint("network/limits/debugger/max_errors_per_second", "0, 200, 1, or_greater");
	global_def("network/limits/debugger/max_warnings_per_second", 400);
	_range_hint("network/limits/debugger/max_warnings_per_second", "0, 200, 1, or_greater");

	if (!options.debug_uri.is_empty()) {
		print_verbose("No debugger in this build: \"" + options.debug_uri + "\" is not started.");
	}

	global_def("debug/file_logging/enable_file_logging", false);
	global_def("debug/file_logging/enable_file_logging.pc", true);
	global_def("debug/file_logging/log_path", "user://logs/ozmar.log");
	global_def("debug/file_logging/max_log_files", 5);
	_range_hint("debug/file_logging/max_log_files", "0,20,1,or_greater");
	if (bool(globals->get_setting("debug/file_logging/enable_file_logging"))) {
		const String base_path = globals->get_setting("debug/file_logging/log_path");
		const int max_files = MAX(1, int(globals->get_setting("debug/file_logging/max_log_files")));
		file_logger = memnew(RotatedFileLogger(base_path, max_files));
		os->add_logger(file_logger);
	}
	return OK;
}

Error Main::_setup_drivers_and_window() {
	OS *os = OS::get_singleton();

	if (options.main_args.is_empty() && String(globals->get_setting("application/run/main_scene")).is_empty()) {
		const String error_msg = "Error: Can't run project: no main scene defined in the project.\n";
		os->print("%s", error_msg.utf8().get_data());
		os->alert(error_msg);
		return ERR_INVALID_PARAMETER;
	}

	input_map->load_from_project_settings();

	if (bool(globals->get_setting("application/run/disable_stdout"))) {
		options.quiet_stdout = true;
	}
	if (bool(globals->get_setting("application/run/disable_stderr"))) {
		_print_error_enabled = false;
	}
	if (options.quiet_stdout) {
		_print_line_enabled = false;
	}
	_flush_stdout_on_print = globals->get_setting("application/run/flush_stdout_on_print");

	os->set_cmdline(exec_path.utf8().get_data(), options.main_args);

	const String default_driver = String(rendering_driver_options).get_slicec(',', 0);
	global_def("rendering/driver/driver_name", default_driver, true);
	_hint("rendering/driver/driver_name", Variant::STRING, PROPERTY_HINT_ENUM, rendering_driver_options);
	if (options.rendering_driver.is_empty()) {
		options.rendering_driver = globals->get_setting("rendering/driver/driver_name");
	}
	os->set_current_rendering_driver_name(options.rendering_driver);
	options.rendering_driver = options.rendering_driver.to_lower();

	if (!options.force_res) {
		options.window_size.x = globals->get_setting("display/window/size/viewport_width");
		options.window_size.y = globals->get_setting("display/window/size/viewport_height");
		if (globals->has_setting("display/window/size/window_width_override") && globals->has_setting("display/window/size/window_height_override")) {
			const int desired_width = globals->get_setting("display/window/size/window_width_override");
			if (desired_width > 0) {
				options.window_size.x = desired_width;
			}
			const int desired_height = globals->get_setting("display/window/size/window_height_override");
			if (desired_height > 0) {
				options.window_size.y = desired_height;
			}
		}
	}

	// Flag bits: 0 resize disabled, 1 borderless, 2 always on top; mode 3 is fullscreen.
	if (!bool(globals->get_setting("display/window/size/resizable"))) {
		window_flags |= 1 << 0;
	}
	if (bool(globals->get_setting("display/window/size/borderless"))) {
		window_flags |= 1 << 1;
	}
	if (bool(globals->get_setting("display/window/size/fullscreen"))) {
		options.window_mode = 3;
	}
	if (bool(globals->get_setting("display/window/size/always_on_top"))) {
		window_flags |= 1 << 2;
	}

	global_def("internationalization/rendering/force_right_to_left_layout_direction", false);
	global_def("internationalization/locale/include_text_server_data", false);

	os->set_hidpi_allowed(global_def("display/window/dpi/allow_hidpi", true));
	os->set_keep_screen_on(global_def("display/window/energy_saving/keep_screen_on", true));

	if (options.render_thread_mode == -1) {
		options.render_thread_mode = global_def("rendering/driver/threads/thread_model", 1);
	}
	if (options.render_thread_mode >= 0 && options.render_thread_mode <= 2) {
		os->set_render_thread_mode(options.render_thread_mode);
	}

	const DriverNames drivers = get_driver_names();
	display_driver_idx = 0;
	for (int i = 0; i < drivers.display.size(); i++) {
		if (drivers.display[i].name == options.display_driver) {
			display_driver_idx = i;
			break;
		}
	}
	os->set_display_driver_id(display_driver_idx);

	global_def("audio/driver/driver", drivers.audio.is_empty() ? String() : drivers.audio[0], true, true);
	if (options.audio_driver.is_empty()) {
		options.audio_driver = globals->get_setting("audio/driver/driver");
	}
	audio_driver_idx = MAX(0, drivers.audio.find(options.audio_driver));
	if (!options.write_movie_path.is_empty()) {
		// Movie frames drive the mixing: the dummy driver, last in the list.
		audio_driver_idx = drivers.audio.size() - 1;
	}

	window_orientation = global_def("display/window/handheld/orientation", 0, false, false, true);
	window_vsync_mode = global_def("display/window/vsync/vsync_mode", 1);
	if (options.disable_vsync) {
		window_vsync_mode = 0;
	}

	engine->set_physics_ticks_per_second(global_def("physics/common/physics_ticks_per_second", 60, false, false, true));
	_range_hint("physics/common/physics_ticks_per_second", "1,1000,1");
	engine->set_physics_jitter_fix(MAX(0.0, double(global_def("physics/common/physics_jitter_fix", 0.5))));
	engine->set_target_fps(global_def("debug/settings/fps/force_fps", 0));
	_range_hint("debug/settings/fps/force_fps", "0,1000,1");

	global_def("debug/settings/stdout/print_fps", false);
	global_def("debug/settings/stdout/print_gpu_profile", false);
	global_def("debug/settings/stdout/verbose_stdout", false);
	if (!os->is_stdout_verbose()) {
		os->set_stdout_verbose(globals->get_setting("debug/settings/stdout/verbose_stdout"));
	}

	if (options.frame_delay == 0) {
		// A negative setting would wrap to a delay of weeks.
		options.frame_delay = MAX(0, int(global_def("application/run/frame_delay_msec", 0)));
		_range_hint("application/run/frame_delay_msec", "0,100,1,or_greater");
	}

	os->set_low_processor_usage_mode(global_def("application/run/low_processor_mode", false));
	os->set_low_processor_usage_mode_sleep_usec(global_def("application/run/low_processor_mode_sleep_usec", 6900));
	_range_hint("application/run/low_processor_mode_sleep_usec", "0,33200,1,or_greater");

	global_def("display/window/ios/hide_home_indicator", true);
	global_def("input_devices/pointing/ios/touch_delay", 0.15);
	_range_hint("input_devices/pointing/ios/touch_delay", "0,1,0.001", Variant::FLOAT);

	global_def("xr/openxr/enabled", false, true, false, true);
	global_def("xr/openxr/default_action_map", "res://openxr_action_map.tres", false, false, true);
	_hint("xr/openxr/default_action_map", Variant::STRING, PROPERTY_HINT_FILE, "*.tres");
	global_def("xr/openxr/form_factor", "0", false, false, true);
	_hint("xr/openxr/form_factor", Variant::INT, PROPERTY_HINT_ENUM, "Head Mounted,Handheld");
	global_def("xr/openxr/view_configuration", "1", false, false, true);
	_hint("xr/openxr/view_configuration", Variant::INT, PROPERTY_HINT_ENUM, "Mono,Stereo");
	global_def("xr/openxr/reference_space", "1", false, false, true);
	_hint("xr/openxr/reference_space", Variant::INT, PROPERTY_HINT_ENUM, "Local,Stage");

	engine->set_frame_delay(uint32_t(options.frame_delay));

	// The queue's constructor takes kilobytes, computes the byte size in 64 bits and refuses
	// sizes its offsets cannot address; a setting beyond an int reaches it as such a size.
	const int64_t queue_kb = global_def("memory/limits/message_queue/max_size_kb", 4096, true);
	message_queue = memnew(MessageQueue(int(CLAMP(queue_kb, int64_t(-1), int64_t(INT32_MAX)))));
	_range_hint("memory/limits/message_queue/max_size_kb", "1024,4096,1,or_greater");
	return OK;
}

Error Main::_setup_error_exit(Error p_error) {
	options.text_driver = "";
	options.display_driver = "";
	options.audio_driver = "";
	options.tablet_driver = "";
	options.write_movie_path = "";
	options.project_path = "";
	options.main_args.clear();

	if (options.show_help) {
		print_usage(exec_path.utf8().get_data(), get_driver_names());
	}

	_delete_and_clear(performance);
	_delete_and_clear(input_map);
	_delete_and_clear(time_singleton);
	_delete_and_clear(translation_server);
	_delete_and_clear(globals);
	_delete_and_clear(engine);
	_delete_and_clear(packed_data);
	_delete_and_clear(remote_fs_client);

	remove_png_codec();
	if (core_level_initialized) {
		NativeExtensionManager::get_singleton()->deinitialize_extensions(NativeExtension::INITIALIZATION_LEVEL_CORE);
		uninitialize_modules(MODULE_INITIALIZATION_LEVEL_CORE);
		core_level_initialized = false;
	}
	_delete_and_clear(message_queue);
	_close_file_logger();
	core_types_cleanup();
	OS::get_singleton()->set_cmdline("", List<String>());
	OS::get_singleton()->finish_core();
	options.locale = "";
	return p_error;
}

Error Main::setup(const char *p_execpath, int p_argc, char *p_argv[]) {
	Error err = _setup_core(p_execpath, p_argc, p_argv);
	if (err == OK) {
		err = _setup_drivers_and_window();
	}
	if (err != OK) {
		return _setup_error_exit(err);
	}
	return setup2();
}

// ---------------------------------------------------------------------------------------------
// Stage two.

// The requested display driver, else every other one but the last ("headless" is used only when
// asked for). A server that fails to start is fatal: the caller ends the run.
Error Main::_create_display_server() {
	Error err = OK;
	const DisplayServer::WindowMode mode = DisplayServer::WindowMode(options.window_mode);
	const DisplayServer::VSyncMode vsync = DisplayServer::VSyncMode(window_vsync_mode);
	display_server = DisplayServer::create(display_driver_idx, options.rendering_driver, mode, vsync, window_flags, options.window_size, err);
	if (err != OK || display_server == nullptr) {
		for (int i = 0; i < DisplayServer::server_create_count - 1; i++) {
			if (i == display_driver_idx) {
				continue;
			}
			if (display_server) {
				memdelete(display_server);
			}
			err = OK;
			display_server = DisplayServer::create(i, options.rendering_driver, mode, vsync, window_flags, options.window_size, err);
			if (err == OK && display_server) {
				break;
			}
		}
	}
	if (err != OK || display_server == nullptr) {
		if (display_server) {
			memdelete(display_server);
			display_server = nullptr;
		}
		ERR_PRINT("Unable to create DisplayServer, all display drivers failed.");
		return err != OK ? err : ERR_UNAVAILABLE;
	}
	return OK;
}

Error Main::setup2() {
	OS *os = OS::get_singleton();

	register_server_types();
	initialize_modules(MODULE_INITIALIZATION_LEVEL_SERVERS);
	NativeExtensionManager::get_singleton()->initialize_extensions(NativeExtension::INITIALIZATION_LEVEL_SERVERS);

	print_line(version_banner());

	input = memnew(Input);

	// No text, physics, navigation, XR or camera server is part of this build yet: start-up
	// creates none and every later step runs without them.
	print_verbose("Servers not in this build, not started: text, physics, navigation, XR, camera.");

	const Error display_err = _create_display_server();
	if (display_err != OK) {
		return display_err;
	}
	if (display_server->has_feature(DisplayServer::FEATURE_ORIENTATION)) {
		display_server->screen_set_orientation(DisplayServer::ScreenOrientation(window_orientation));
	}

	if (bool(globals->get_setting("debug/settings/stdout/print_fps")) || options.print_fps) {
		static const char *const vsync_texts[] = {
			"Requested V-Sync mode: Disabled",
			"Requested V-Sync mode: Enabled - FPS will likely be capped to the monitor refresh rate.",
			"Requested V-Sync mode: Adaptive",
			"Requested V-Sync mode: Mailbox",
		};
		if (window_vsync_mode >= 0 && window_vsync_mode <= 3) {
			print_line(vsync_texts[window_vsync_mode]);
		}
	}

	global_def("input_devices/pen_tablet/driver", "", true, true);
	global_def("input_devices/pen_tablet/driver.windows", "", true, true);
	_hint("input_devices/pen_tablet/driver.windows", Variant::STRING, PROPERTY_HINT_ENUM, "wintab,winink");
	if (options.tablet_driver.is_empty()) {
		options.tablet_driver = globals->get_setting("input_devices/pen_tablet/driver");
		if (options.tablet_driver.is_empty()) {
			options.tablet_driver = display_server->tablet_get_driver_name(0);
		}
	}
	for (int i = 0; i < display_server->tablet_get_driver_count(); i++) {
		if (display_server->tablet_get_driver_name(i) == options.tablet_driver) {
			display_server->tablet_set_current_driver(options.tablet_driver);
			break;
		}
	}
	if (display_server->tablet_get_current_driver().is_empty()) {
		display_server->tablet_set_current_driver(display_server->tablet_get_driver_name(0));
	}
	print_verbose("Using \"" + options.tablet_driver + "\" pen tablet driver...");

	// Render thread mode 2 is "separate": the server draws on a thread of its own.
	rendering_server = create_rendering_server(os->get_render_thread_mode() == 2);
	rendering_server->set_render_loop_enabled(!options.disable_render_loop);
	if (options.profile_gpu || bool(globals->get_setting("debug/settings/stdout/print_gpu_profile"))) {
		rendering_server->set_print_gpu_profile(true);
	}

	// No movie writer is part of this build, so none handles the file. The run ends here rather
	// than going on without the movie it was asked for.
	if (!options.write_movie_path.is_empty()) {
		ERR_PRINT("Can't find movie writer for file type, aborting: " + options.write_movie_path);
		options.write_movie_path = "";
		return ERR_UNAVAILABLE;
	}

	// Root is told by the effective user id: $USER is whatever the caller's environment says.
	if (geteuid() == 0 && !os->has_environment("OZMAR_SILENCE_ROOT_WARNING")) {
		WARN_PRINT("Started the engine as `root`/superuser. This is a security risk, and subsystems like audio may not work correctly.\nSet the environment variable `OZMAR_SILENCE_ROOT_WARNING` to 1 to silence this warning.");
	}

	// Falls back to the other drivers in list order; the dummy driver, last, always starts.
	AudioDriverManager::initialize(audio_driver_idx);

	print_line(" ");

	if (options.init_use_custom_pos) {
		display_server->window_set_position(Vector2i(int(options.init_custom_pos.x), int(options.init_custom_pos.y)));
	}
	audio_server = memnew(AudioServer);
	audio_server->init();

	core_singletons_register();

	if (!options.init_windowed) {
		if (options.init_maximized) {
			display_server->window_set_mode(DisplayServer::WINDOW_MODE_MAXIMIZED);
		} else if (options.init_fullscreen) {
			display_server->window_set_mode(DisplayServer::WINDOW_MODE_FULLSCREEN);
		}
	}
	if (options.init_always_on_top) {
		display_server->window_set_flag(DisplayServer::WINDOW_FLAG_ALWAYS_ON_TOP, true);
	}
	if (options.allow_focus_steal_pid) {
		display_server->enable_for_stealing_focus(options.allow_focus_steal_pid);
	}

	rendering_server->set_default_clear_color(global_def("rendering/environment/defaults/default_clear_color", Color(0.3, 0.3, 0.3), false, false, true));
	global_def("application/boot_splash/show_image", true, false, false, true);
	global_def("application/boot_splash/image", "", false, false, true);
	_hint("application/boot_splash/image", Variant::STRING, PROPERTY_HINT_FILE, "*.png");
	global_def("application/boot_splash/fullsize", true, false, false, true);
	global_def("application/boot_splash/use_filter", true, false, false, true);
	global_def("application/boot_splash/bg_color", Color(0.14, 0.14, 0.14), false, false, true);

	global_def("application/config/icon", "");
	_hint("application/config/icon", Variant::STRING, PROPERTY_HINT_FILE, "*.png,*.webp,*.svg");
	global_def("application/config/macos_native_icon", "");
	_hint("application/config/macos_native_icon", Variant::STRING, PROPERTY_HINT_FILE, "*.icns");
	global_def("application/config/windows_native_icon", "");
	_hint("application/config/windows_native_icon", Variant::STRING, PROPERTY_HINT_FILE, "*.ico");

	agile_input_event_flushing = global_def("input_devices/buffering/agile_event_flushing", false);
	if (bool(global_def("input_devices/pointing/emulate_touch_from_mouse", false))) {
		bool any_touchscreen = false;
		for (int i = 0; i < display_server->get_screen_count(); i++) {
			any_touchscreen = any_touchscreen || display_server->screen_is_touchscreen(i);
		}
		if (!any_touchscreen) {
			input->set_emulate_touch_from_mouse(true);
		}
	}
	input->set_emulate_mouse_from_touch(bool(global_def("input_devices/pointing/emulate_mouse_from_touch", true)));

	translation_server->setup();
	if (!options.locale.is_empty()) {
		translation_server->set_locale(options.locale);
	}
	translation_server->load_translations();
	ResourceLoader::load_translation_remaps();
	ResourceLoader::load_path_remaps();

	register_scene_types();
	initialize_modules(MODULE_INITIALIZATION_LEVEL_SCENE);
	NativeExtensionManager::get_singleton()->initialize_extensions(NativeExtension::INITIALIZATION_LEVEL_SCENE);

	register_server_singletons();

	ScriptServer::init_languages();

	audio_server->apply_default_bus_layout();

	rendering_server->global_variables_load_settings(true);

	_start_success = true;
	ClassDB::set_current_api(ClassDB::API_NONE);

	print_verbose("CORE API HASH: " + String::num_uint64(ClassDB::get_api_hash(ClassDB::API_CORE)));
	print_verbose("EDITOR API HASH: " + String::num_uint64(ClassDB::get_api_hash(ClassDB::API_EDITOR)));
	return OK;
}

// ---------------------------------------------------------------------------------------------
// The main loop.

// The main loop named by a class; false with the user-facing report when there is none.
static MainLoop *_create_main_loop(String p_type) {
	if (p_type.is_empty()) {
		p_type = "SceneTree";
	}
	if (!ClassDB::class_exists(p_type)) {
		OS::get_singleton()->alert("Error: MainLoop type doesn't exist: " + p_type);
		return nullptr;
	}
	Object *ml = ClassDB::instantiate(p_type);
	ERR_FAIL_COND_V_MSG(!ml, nullptr, "Can't instance MainLoop type.");
	MainLoop *main_loop = Object::cast_to<MainLoop>(ml);
	if (!main_loop) {
		memdelete(ml);
		ERR_FAIL_V_MSG(nullptr, "Invalid MainLoop type.");
	}
	return main_loop;
}

// The global script class of that name as the main loop, with its script attached at start.
static MainLoop *_create_global_class_main_loop(const String &p_type) {
	Ref<Script> script_res = ResourceLoader::load(ScriptServer::get_global_class_path(p_type), "", ResourceFormatLoader::CACHE_MODE_REUSE);
	const StringName native_base = ScriptServer::get_global_class_native_base(p_type);
	Object *obj = ClassDB::instantiate(native_base);
	MainLoop *main_loop = Object::cast_to<MainLoop>(obj);
	if (!main_loop) {
		if (obj) {
			memdelete(obj);
		}
		OS::get_singleton()->alert("Error: Invalid MainLoop script base type: " + String(native_base));
		ERR_FAIL_V_MSG(nullptr, vformat("The global class %s does not inherit from SceneTree or MainLoop.", p_type));
	}
	main_loop->set_startup_script(script_res);
	return main_loop;
}

// The main loop from a script given with "--script"; null when it cannot run.
static MainLoop *_create_script_main_loop(const String &p_script, bool p_check_only) {
	Ref<Script> script_res = ResourceLoader::load(p_script, "", ResourceFormatLoader::CACHE_MODE_REUSE);
	ERR_FAIL_COND_V_MSG(script_res.is_null(), nullptr, "Can't load script: " + p_script);
	if (p_check_only) {
		OS::get_singleton()->set_exit_code(script_res->is_valid() ? 0 : 1);
		return nullptr;
	}
	if (!script_res->can_instantiate()) {
		return nullptr;
	}
	Object *obj = ClassDB::instantiate(script_res->get_instance_base_type());
	MainLoop *script_loop = Object::cast_to<MainLoop>(obj);
	if (!script_loop) {
		if (obj) {
			memdelete(obj);
		}
		OS::get_singleton()->alert(vformat("Can't load the script \"%s\" as it doesn't inherit from SceneTree or MainLoop.", p_script));
		ERR_FAIL_V_MSG(nullptr, vformat("Can't load the script \"%s\" as it doesn't inherit from SceneTree or MainLoop.", p_script));
	}
	script_loop->set_startup_script(script_res);
	return script_loop;
}

// Autoloads: every name is known to the script languages before any of them loads, and the nodes
// join the root only once all of them exist.
static void _add_autoloads(SceneTree *p_tree) {
	const HashMap<StringName, ProjectSettings::AutoloadInfo> autoloads = globals->get_autoload_list();
	for (const auto &E : autoloads) {
		if (E.value.is_singleton) {
			for (int i = 0; i < ScriptServer::get_language_count(); i++) {
				ScriptServer::get_language(i)->add_global_constant(E.value.name, Variant());
			}
		}
	}

	List<Node *> to_add;
	for (const auto &E : autoloads) {
		const ProjectSettings::AutoloadInfo &info = E.value;
		Ref<Resource> res = ResourceLoader::load(info.path, "", ResourceFormatLoader::CACHE_MODE_REUSE);
		ERR_CONTINUE_MSG(res.is_null(), "Can't autoload: " + info.path);
		Node *n = nullptr;
		Ref<PackedScene> scn = res;
		Ref<Script> script_res = res;
		if (scn.is_valid()) {
			n = scn->instantiate(PackedScene::GEN_EDIT_STATE_DISABLED);
		} else if (script_res.is_valid()) {
			const StringName ibt = script_res->get_instance_base_type();
			const bool valid_type = ClassDB::is_parent_class(ibt, "Node");
			ERR_CONTINUE_MSG(!valid_type, "Script does not inherit from Node: " + info.path);
			Object *obj = ClassDB::instantiate(ibt);
			ERR_CONTINUE_MSG(!obj, "Cannot instance script for autoload, expected 'Node' inheritance, got: " + String(ibt) + ".");
			n = Object::cast_to<Node>(obj);
			if (!n) {
				memdelete(obj);
			} else {
				n->set_script(Variant(script_res.ptr()));
			}
		}
		ERR_CONTINUE_MSG(!n, "Path in autoload not a node or script: " + info.path);
		n->set_name(info.name);
		to_add.push_back(n);
		if (info.is_singleton) {
			for (int i = 0; i < ScriptServer::get_language_count(); i++) {
				ScriptServer::get_language(i)->add_global_constant(info.name, n);
			}
		}
	}
	for (Node *n : to_add) {
		p_tree->get_root()->add_child(n);
	}
}

// A scene path given on the command line as a "res://" path: relative ones are taken from the
// working directory unless the resources come from a pack.
static String _localize_game_path(String p_path) {
	p_path = p_path.replace("\\", "/");
	const bool absolute = p_path.length() > 0 && (p_path[0] == '/' || (p_path.length() > 1 && p_path[1] == ':'));
	if (!p_path.begins_with("res://") && !absolute) {
		const bool from_pack = PackedData::get_singleton() && PackedData::get_singleton()->has_path("res://project.binary");
		if (from_pack) {
			p_path = "res://" + p_path;
		} else {
			const int sep = p_path.rfind("/");
			if (sep == -1) {
				Ref<DirAccess> da = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
				if (da.is_valid()) {
					p_path = da->get_current_dir().plus_file(p_path);
				}
			} else {
				Ref<DirAccess> da = DirAccess::open(p_path.substr(0, sep));
				if (da.is_valid()) {
					p_path = da->get_current_dir().plus_file(p_path.substr(sep + 1, p_path.length()));
				}
			}
		}
	}
	return ProjectSettings::get_singleton()->localize_path(p_path);
}

// The root window's settings, the title, the autoloads and the main scene. False when the main
// scene cannot be loaded.
bool Main::_prepare_scene_tree(SceneTree *p_tree, String p_game_path, bool p_has_script, bool &r_icon_set) {
	if (options.debug_collisions) {
		p_tree->set_debug_collisions_hint(true);
	}
	if (options.debug_paths) {
		p_tree->set_debug_paths_hint(true);
	}
	if (options.debug_navigation) {
		p_tree->set_debug_navigation_hint(true);
	}

	// Windows are not drawn yet, so the root has no subwindows to embed and no content scale;
	// the settings still exist for the project to read.
	global_def("display/window/subwindows/embed_subwindows", true);

	if (!p_game_path.is_empty() || p_has_script) {
		_add_autoloads(p_tree);
	}

	global_def("display/window/stretch/mode", "disabled", false, false, true);
	global_def("display/window/stretch/aspect", "keep", false, false, true);
	global_def("display/window/size/viewport_height", 0, false, false, true);
	global_def("display/window/size/viewport_width", 0, false, false, true);
	global_def("display/window/stretch/scale", 1.0, false, false, true);
	p_tree->set_auto_accept_quit(global_def("application/config/auto_accept_quit", true));
	p_tree->set_quit_on_go_back(global_def("application/config/quit_on_go_back", true));

	const String appname = globals->get_setting("application/config/name");
	const String title = vformat("%s (DEBUG)", String(TranslationServer::get_singleton()->translate(appname)));
	display_server->window_set_title(title);
	display_server->window_set_min_size(Vector2i(64, 64));

	global_def("gui/common/snap_controls_to_pixels", true);
	global_def("gui/fonts/dynamic_fonts/use_oversampling", true);
	global_def("rendering/textures/canvas_textures/default_texture_filter", 1);
	global_def("rendering/textures/canvas_textures/default_texture_repeat", 0);

	if (p_game_path.is_empty()) {
		return true;
	}
	p_game_path = _localize_game_path(p_game_path);
	display_server->set_application_context(2);

	Ref<PackedScene> scenedata = ResourceLoader::load(p_game_path, "", ResourceFormatLoader::CACHE_MODE_REUSE);
	Node *scene = scenedata.is_valid() ? scenedata->instantiate(PackedScene::GEN_EDIT_STATE_DISABLED) : nullptr;
	ERR_FAIL_COND_V_MSG(!scene, false, "Failed loading scene: " + p_game_path);
	p_tree->get_root()->add_child(scene);
	p_tree->set_current_scene(scene);

	const String icon_path = global_def("application/config/icon", String("Variant()"));
	if (!icon_path.is_empty()) {
		Ref<Image> icon;
		icon.instantiate();
		if (ImageLoader::load_image(icon_path, icon) == OK) {
			display_server->set_icon(icon);
			r_icon_set = true;
		}
	}
	return true;
}

bool Main::start() {
	ERR_FAIL_COND_V(!_start_success, false);
	OS *os = OS::get_singleton();

	main_timer_sync.init(os->get_ticks_usec());

	String positional_arg;
	String game_path;
	String script;
	bool check_only = false;
	const List<String> args = os->get_cmdline_args();
	for (const List<String>::Element *E = args.front(); E; E = E->next()) {
		const String &arg = E->get();
		if (arg == "--check-only") {
			check_only = true;
		} else if (!arg.is_empty() && arg[0] != '-' && positional_arg.is_empty()) {
			positional_arg = arg;
			if (arg.ends_with(".scn") || arg.ends_with(".tscn") || arg.ends_with(".escn") || arg.ends_with(".res") || arg.ends_with(".tres")) {
				game_path = arg;
			}
		} else if (E->next() && (arg == "-s" || arg == "--script")) {
			E = E->next();
			script = E->get();
		}
	}

	const uint64_t minimum_time_msec = MAX(int64_t(0), int64_t(global_def("application/boot_splash/minimum_display_time", 0)));
	_range_hint("application/boot_splash/minimum_display_time", "0,100,1,or_greater,suffix:ms");

	if (script.is_empty() && game_path.is_empty() && !String(globals->get_setting("application/run/main_scene")).is_empty()) {
		game_path = globals->get_setting("application/run/main_scene");
	}

	const String main_loop_type = global_def("application/run/main_loop_type", "SceneTree");

	MainLoop *main_loop = nullptr;
	if (!script.is_empty()) {
		main_loop = _create_script_main_loop(script, check_only);
	} else if (!ClassDB::class_exists(main_loop_type) && ScriptServer::is_global_class(main_loop_type)) {
		main_loop = _create_global_class_main_loop(main_loop_type);
	} else {
		main_loop = _create_main_loop(main_loop_type);
	}
	if (!main_loop) {
		return false;
	}

	bool icon_set = false;
	SceneTree *sml = Object::cast_to<SceneTree>(main_loop);
	if (sml && !_prepare_scene_tree(sml, game_path, !script.is_empty(), icon_set)) {
		// A main loop made before a failed start is freed, never leaked.
		memdelete(main_loop);
		return false;
	}

	if (!icon_set) {
		Ref<Image> icon = ImageLoaderPNG::load_mem_png(app_icon_png, app_icon_png_size);
		if (icon.is_valid()) {
			display_server->set_icon(icon);
		}
	}

	os->set_main_loop(main_loop);

	if (minimum_time_msec) {
		const uint64_t minimum_time = minimum_time_msec * 1000;
		const uint64_t elapsed_time = os->get_ticks_usec();
		if (elapsed_time < minimum_time) {
			os->delay_usec(minimum_time - elapsed_time);
		}
	}
	return true;
}

// ---------------------------------------------------------------------------------------------
// One frame.

void Main::request_redraw() {
	force_redraw_requested = true;
}

void Main::_iterate_physics(int p_steps, double p_physics_step, double p_time_scale, bool &r_exit) {
	OS *os = OS::get_singleton();
	uint64_t physics_process_ticks = 0;
	for (int iters = 0; iters < p_steps; ++iters) {
		if (input->is_using_input_buffering() && agile_input_event_flushing) {
			input->flush_buffered_events();
		}
		engine->_in_physics = true;
		const uint64_t physics_begin = os->get_ticks_usec();

		if (os->get_main_loop()->physics_process(p_physics_step * p_time_scale)) {
			r_exit = true;
			break;
		}
		message_queue->flush();
		message_queue->flush();

		const uint64_t elapsed = os->get_ticks_usec() - physics_begin;
		physics_process_ticks = MAX(physics_process_ticks, elapsed);
		physics_process_max = MAX(physics_process_max, elapsed);
		engine->_physics_frames++;
		engine->_in_physics = false;
	}
	engine->_in_physics = false;
}

bool Main::iteration() {
	OS *os = OS::get_singleton();

	const uint64_t ticks = os->get_ticks_usec();
	engine->_frame_ticks = ticks;
	main_timer_sync.set_cpu_ticks(ticks);
	main_timer_sync.set_fixed_fps(options.fixed_fps);

	const uint64_t ticks_elapsed = ticks - last_ticks;

	const int physics_ticks_per_second = engine->get_physics_ticks_per_second();
	const double physics_step = 1.0 / physics_ticks_per_second;
	const double time_scale = engine->get_time_scale();

	FrameAdvance advance = main_timer_sync.advance(physics_step, physics_ticks_per_second);
	engine->_process_step = advance.process_step;
	engine->_physics_interpolation_fraction = advance.interpolation_fraction;

	frame += uint32_t(ticks_elapsed);
	last_ticks = ticks;

	// Drawing advances by the whole frame, also when physics steps are dropped below.
	const double draw_step = advance.process_step * time_scale;

	// A fixed frame rate runs every due step: its frames are not real time.
	if (options.fixed_fps == -1) {
		FrameTimer::limit_physics_steps(advance, physics_step, 8);
	}
	const double process_step = advance.process_step;
	const int physics_steps = advance.physics_steps;

	bool exit = false;
	_iterate_physics(physics_steps, physics_step, time_scale, exit);

	if (input->is_using_input_buffering() && agile_input_event_flushing) {
		input->flush_buffered_events();
	}

	const uint64_t process_begin = os->get_ticks_usec();
	if (os->get_main_loop()->process(process_step * time_scale)) {
		exit = true;
	}
	message_queue->flush();

	RenderingServer *rs = RenderingServer::get_singleton();
	rs->force_sync();
	if (display_server->any_window_can_draw() && rs->is_render_loop_enabled()) {
		// In low processor usage mode an unchanged frame is not drawn again unless asked for.
		if (force_redraw_requested || !os->is_in_low_processor_usage_mode() || rs->has_changed()) {
			rs->force_draw(true, draw_step);
			engine->frames_drawn++;
		}
		force_redraw_requested = false;
	}
	process_max = MAX(process_max, os->get_ticks_usec() - process_begin);

	for (int i = 0; i < ScriptServer::get_language_count(); i++) {
		ScriptServer::get_language(i)->frame();
	}

	AudioServer::get_singleton()->update();

	frames++;
	engine->_process_frames++;

	if (frame > 1000000) {
		if (hide_print_fps_attempts == 0) {
			const bool print_fps = options.print_fps || bool(globals->get_setting("debug/settings/stdout/print_fps"));
			if (print_fps) {
				// Two decimals, cut rather than rounded.
				String mspf = String::num(1000.0 / frames);
				const int dot = mspf.find(".");
				mspf = dot == -1 ? mspf + ".00" : (mspf + "00").substr(0, dot + 3);
				print_line(vformat("Project FPS: %d (%s mspf)", frames, mspf));
			}
		} else {
			hide_print_fps_attempts--;
		}
		engine->_fps = frames;
		performance->set_process_time(process_max / 1000000.0);
		performance->set_physics_process_time(physics_process_max / 1000000.0);
		process_max = 0;
		physics_process_max = 0;
		frame %= 1000000;
		frames = 0;
	}

	if (input->is_using_input_buffering() && !agile_input_event_flushing) {
		input->flush_buffered_events();
	}

	// "--quit" ends the run after this frame whatever paces the frames, and the last frame of a
	// run does not wait for a next one. A run that "--quit" ends has done what was asked of it:
	// it exits 0 unless the main loop itself asked to quit, with its own code, in that frame.
	if (exit) {
		return true;
	}
	if (options.quit_after_first_iteration) {
		os->set_exit_code(0);
		return true;
	}
	if (options.fixed_fps == -1) {
		os->add_frame_delay(display_server->window_can_draw());
	}
	return false;
}

// ---------------------------------------------------------------------------------------------
// Shut-down.

void Main::cleanup() {
	ERR_FAIL_COND(!_start_success);
	OS *os = OS::get_singleton();

	ResourceLoader::remove_script_loaders();
	ResourceSaver::remove_script_savers();

	message_queue->flush();
	os->delete_main_loop();

	os->set_cmdline("", List<String>());

	ResourceLoader::clear_translation_remaps();
	ResourceLoader::clear_path_remaps();

	ScriptServer::finish_languages();

	RenderingServer::get_singleton()->force_sync();
	rendering_server->global_variables_clear();

	ImageLoader::clear_image_format_loaders();

	NativeExtensionManager::get_singleton()->deinitialize_extensions(NativeExtension::INITIALIZATION_LEVEL_SCENE);
	uninitialize_modules(MODULE_INITIALIZATION_LEVEL_SCENE);
	unregister_scene_types();
	NativeExtensionManager::get_singleton()->deinitialize_extensions(NativeExtension::INITIALIZATION_LEVEL_SERVERS);
	uninitialize_modules(MODULE_INITIALIZATION_LEVEL_SERVERS);
	unregister_server_types();

	if (audio_server) {
		audio_server->finish();
		memdelete(audio_server);
		audio_server = nullptr;
	}

	os->finalize();

	// Ends the render thread in the separate mode before its display goes.
	destroy_rendering_server(rendering_server);
	rendering_server = nullptr;
	memdelete(display_server);
	display_server = nullptr;

	memdelete(input);
	input = nullptr;

	_delete_and_clear(packed_data);
	_delete_and_clear(remote_fs_client);
	memdelete(performance);
	performance = nullptr;
	memdelete(input_map);
	input_map = nullptr;
	memdelete(time_singleton);
	time_singleton = nullptr;
	memdelete(translation_server);
	translation_server = nullptr;
	memdelete(globals);
	globals = nullptr;
	memdelete(engine);
	engine = nullptr;

	if (os->is_restart_on_exit_set()) {
		const List<String> args = os->get_restart_on_exit_arguments();
		os->create_instance(args);
		os->set_restart_on_exit(false, List<String>());
	}

	message_queue->flush();
	memdelete(message_queue);
	message_queue = nullptr;

	remove_png_codec();
	if (core_level_initialized) {
		NativeExtensionManager::get_singleton()->deinitialize_extensions(NativeExtension::INITIALIZATION_LEVEL_CORE);
		uninitialize_modules(MODULE_INITIALIZATION_LEVEL_CORE);
		core_level_initialized = false;
	}
	_close_file_logger();
	core_types_cleanup();

	os->finish_core();
	_start_success = false;
}
