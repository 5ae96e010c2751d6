#pragma once

#include "core/error_reporting/error_macros.h"
#include "core/string/ustring.h"
#include "core/templates/list.h"

class CompositeLogger;
class Logger;
#include "core/os/mutex.h"

// The operating-system layer's base. Only one exists at a time; while none does, the error
// reporter prints to standard error itself. The platform's class answers what depends on the
// system; what is here are the answers of a platform that knows nothing.
class MainLoop;

class OS {
	static OS *singleton;

public:
	// Calendar pieces as the system clock breaks them down.
	struct Date {
		int64_t year = 0;	 // Full year, such as 2024.
		uint8_t month = 1;	 // 1 to 12.
		uint8_t day = 1;	 // 1 to 31.
		uint8_t weekday = 0; // 0 is Sunday.
		bool dst = false;
	};
	struct TimeOfDay {
		uint8_t hour = 0;
		uint8_t minute = 0;
		uint8_t second = 0; // Up to 60 when the system reports a leap second.
	};
	struct TimeZoneInfo {
		int32_t bias = 0; // Minutes east of UTC.
		String name;
	};

	// The user's named directories.
	enum SystemDir {
		SYSTEM_DIR_DESKTOP,
		SYSTEM_DIR_DCIM,
		SYSTEM_DIR_DOCUMENTS,
		SYSTEM_DIR_DOWNLOADS,
		SYSTEM_DIR_MOVIES,
		SYSTEM_DIR_MUSIC,
		SYSTEM_DIR_PICTURES,
		SYSTEM_DIR_RINGTONES,
	};

	// The rendering server's answer for feature tags it knows; installed by server registration.
	typedef bool (*HasServerFeatureCallback)(const String &p_feature);

protected:
	String _execpath;
	List<String> _cmdline;
	bool _low_processor_usage_mode = false;
	int32_t _low_processor_usage_mode_sleep_usec = 10000;
	bool _verbose_stdout = false;
	bool _single_window = false;
	bool _stdout_enabled = true;
	bool _stderr_enabled = true;
	bool _writing_movie = false;
	int32_t _exit_code = 1; // A failure unless something stores another code.
	HasServerFeatureCallback _has_server_feature_callback = nullptr;
	CompositeLogger *_logger = nullptr;
	uint64_t _clock_start_usec = 0; // The portable tick clock's origin.
	uint64_t _target_ticks = 0;		// The tick at which the next frame is due (main thread only).
	int _render_thread_mode = 1; // Safe: the rendering server's calls are checked for their thread.
	int _display_driver_id = -1;
	String _current_rendering_driver_name;
	bool _allow_hidpi = false;
	bool _keep_screen_on = true;
	bool _restart_on_exit = false;
	List<String> _restart_arguments;

	// Platform feature tags beyond the built-in ones (such as "pc").
	virtual bool has_platform_feature_tag(const String &p_feature) const { return false; }

public:
	static OS *get_singleton() { return singleton; }

	// Printing. The text goes to the logger, which writes the standard streams (and log files).
	// Nothing is printed while the stream is disabled or before a logger exists.
	void print(const char *p_format, ...) __attribute__((format(printf, 2, 3)));
	void printerr(const char *p_format, ...) __attribute__((format(printf, 2, 3)));
	// Text whose markup the printing module already turned into terminal sequences.
	void print_rich(const char *p_format, ...) __attribute__((format(printf, 2, 3)));

	bool is_stdout_enabled() const { return _stdout_enabled; }
	void set_stdout_enabled(bool p_enabled) { _stdout_enabled = p_enabled; }
	bool is_stderr_enabled() const { return _stderr_enabled; }
	void set_stderr_enabled(bool p_enabled) { _stderr_enabled = p_enabled; }
	// Verbose output ("--verbose"): extra lines printed through print_verbose.
	bool is_stdout_verbose() const { return _verbose_stdout; }
	void set_stdout_verbose(bool p_enabled) { _verbose_stdout = p_enabled; }
	// The composite every printed line and error report goes through; start-up appends file
	// loggers to it. Never null while the OS exists.
	CompositeLogger *get_logger() const { return _logger; }
	// Installs p_logger (owned from now on), deleting the composite held before with its loggers.
	void set_logger(CompositeLogger *p_logger);
	// Appends p_logger (owned from now on) to the composite.
	void add_logger(Logger *p_logger);
	// Takes an added logger out and deletes it (shut-down closes the log file this way while
	// the object model still stands).
	void remove_logger(Logger *p_logger);

	// Feature tags: the platform's name in lower case, "linuxbsd", "movie" while writing one,
	// the build's fixed tags, the platform's and the rendering server's.
	// Virtual so a test can stand in for the whole list.
	virtual bool has_feature(const String &p_feature);
	void set_has_server_feature_callback(HasServerFeatureCallback p_callback) { _has_server_feature_callback = p_callback; }
	void set_writing_movie(bool p_writing) { _writing_movie = p_writing; }
	bool is_writing_movie() const { return _writing_movie; }

	// Platform identity.
	virtual String get_name() const { return String(); }
	virtual String get_locale() const { return "en"; }
	virtual String get_model_name() const { return "GenericDevice"; }
	virtual String get_processor_name() const { return String(); }
	virtual int get_processor_count() const;
	// Worker threads a ThreadWorkPool starts.
	virtual int get_thread_pool_size() const { return get_processor_count(); }
	virtual int get_default_worker_count() const { return get_processor_count(); }
	// Reports a failure: a platform without a device identifier answers "".
	virtual String get_unique_id() const;
	virtual void vibrate_handheld(int p_duration_ms = 500);
	virtual bool is_userfs_persistent() const { return true; }
	virtual bool request_permission(const String &p_name) { return true; }
	virtual bool request_permissions() { return true; }
	virtual Vector<String> get_granted_permissions() const { return Vector<String>(); }
	// A message box; the base writes "title: text" to standard error.
	virtual void alert(const String &p_alert, const String &p_title = "ALERT!");
	virtual bool can_use_threads() const { return true; }

	// MIDI inputs. Without a MIDI driver each reports that MIDI input is not supported.
	virtual Vector<String> get_connected_midi_inputs();
	virtual void open_midi_inputs();
	virtual void close_midi_inputs();

	// Command line.
	void set_cmdline(const char *p_execpath, const List<String> &p_args);
	virtual List<String> get_cmdline_args() const { return _cmdline; }
	// Arguments the platform adds before the command line is parsed.
	virtual List<String> get_platform_cmdline_args() const { return List<String>(); }
	virtual String get_executable_path() const { return _execpath; }
	int32_t get_exit_code() const { return _exit_code; }
	void set_exit_code(int32_t p_code) { _exit_code = p_code; }

	// Directories. The base answers "." where the platform knows better.
	virtual String get_data_path() const { return "."; }
	virtual String get_config_path() const { return "."; }
	virtual String get_cache_path() const { return "."; }
	virtual String get_user_data_dir() const { return "."; }
	virtual String get_system_dir(SystemDir p_dir, bool p_shared_storage = true) const { return "."; }
	// The engine's own folder inside the data, configuration and cache directories.
	String get_engine_dir_name() const { return "ozmar"; }
	String get_project_resource_dir() const;
	// Creates the user data directory with its missing parents.
	void ensure_user_data_dir();
	virtual Error set_cwd(const String &p_cwd) { return ERR_CANT_OPEN; }
	// p_dir_name made safe as one directory name: backslashes become slashes, the edges are
	// trimmed, and the characters a file system refuses (with "/", or ".." when separators are
	// allowed) become "-".
	static String make_safe_dir_name(const String &p_dir_name, bool p_allow_dir_separator = false);
	// The offset of a resource pack inside the executable; 0 for none.
	virtual uint64_t get_embedded_pck_offset() const { return 0; }
	// The loop the platform runs; none in the base class.
	virtual MainLoop *get_main_loop() const { return nullptr; }

	// Start-up and shut-down hooks of the platform layer, called by the start-up sequence.
	// initialize installs the platform's file access and clock; finalize stops device handling
	// and deletes a main loop still held; finish_core is the last step of a failed start.
	virtual void initialize() {}
	virtual void finalize() {}
	virtual void finish_core() {}
	// The main loop the platform's run loop drives; the OS owns it once handed over.
	virtual void set_main_loop(MainLoop *p_main_loop) {}
	virtual void delete_main_loop() {}
	virtual void disable_crash_handler() {}
	virtual bool is_disable_crash_handler() const { return false; }

	// Choices of the start-up sequence that the platform's servers read back.
	int get_render_thread_mode() const { return _render_thread_mode; }
	void set_render_thread_mode(int p_mode) { _render_thread_mode = p_mode; }
	int get_display_driver_id() const { return _display_driver_id; }
	void set_display_driver_id(int p_id) { _display_driver_id = p_id; }
	String get_current_rendering_driver_name() const { return _current_rendering_driver_name; }
	void set_current_rendering_driver_name(const String &p_name) { _current_rendering_driver_name = p_name; }
	bool is_hidpi_allowed() const { return _allow_hidpi; }
	void set_hidpi_allowed(bool p_allowed) { _allow_hidpi = p_allowed; }
	bool is_keep_screen_on() const { return _keep_screen_on; }
	void set_keep_screen_on(bool p_enabled) { _keep_screen_on = p_enabled; }
	// A new instance started with these arguments once the engine has shut down.
	void set_restart_on_exit(bool p_restart, const List<String> &p_restart_arguments) {
		_restart_on_exit = p_restart;
		_restart_arguments = p_restart_arguments;
	}
	bool is_restart_on_exit_set() const { return _restart_on_exit; }
	List<String> get_restart_on_exit_arguments() const { return _restart_arguments; }

	// Environment and processes.
	virtual bool has_environment(const String &p_var) const { return false; }
	virtual String get_environment(const String &p_var) const { return String(); }
	virtual bool set_environment(const String &p_var, const String &p_value) const { return false; }
	// Runs p_path with the arguments, each reaching the program as one word, unchanged (no shell
	// reads them). With r_pipe the program's output is captured (under p_pipe_mutex when given).
	virtual Error execute(const String &p_path, const List<String> &p_arguments, String *r_pipe = nullptr, int *r_exitcode = nullptr, bool p_read_stderr = false, Mutex *p_pipe_mutex = nullptr, bool p_open_console = false) { return ERR_UNAVAILABLE; }
	// Starts p_path detached and returns at once.
	virtual Error create_process(const String &p_path, const List<String> &p_arguments, int64_t *r_child_id = nullptr, bool p_open_console = false) { return ERR_UNAVAILABLE; }
	// Starts this program again with p_arguments.
	virtual Error create_instance(const List<String> &p_arguments, int64_t *r_child_id = nullptr);
	virtual Error kill(const int64_t &p_pid) { return ERR_UNAVAILABLE; }
	virtual int get_process_id() const { return -1; }
	virtual bool is_process_running(const int64_t &p_pid) const { return false; }
	virtual Error shell_open(const String &p_uri) { return ERR_UNAVAILABLE; }
	// Moves a file or directory to the desktop's trash.
	virtual Error move_to_trash(const String &p_path) { return ERR_UNAVAILABLE; }
	virtual String get_stdin_line(bool p_block = true) { return String(); }
	// Fills p_buffer with random bytes from the system's entropy source.
	virtual Error get_entropy(uint8_t *p_buffer, int p_bytes) { return ERR_UNAVAILABLE; }

	// Dynamic libraries.
	virtual Error open_dynamic_library(const String &p_path, void *&p_library_handle, bool p_also_set_library_path = false, String *r_resolved_path = nullptr) { return ERR_UNAVAILABLE; }
	virtual Error close_dynamic_library(void *p_library_handle) { return ERR_UNAVAILABLE; }
	virtual Error get_dynamic_library_symbol_handle(void *p_library_handle, const String &p_name, void *&p_symbol_handle, bool p_optional = false) { return ERR_UNAVAILABLE; }

	// Clock and calendar.
	virtual Date get_date(bool p_utc = false) const { return Date(); }
	virtual TimeOfDay get_time(bool p_utc = false) const { return TimeOfDay(); }
	virtual TimeZoneInfo get_time_zone_info() const { return TimeZoneInfo(); }
	// Seconds since 1970-01-01 UTC, with a fraction.
	virtual double get_unix_time() const { return 0.0; }
	// Microseconds since start-up, on a clock that never goes back.
	virtual uint64_t get_ticks_usec() const;
	uint64_t get_ticks_msec() const { return get_ticks_usec() / 1000; }
	// Blocks the calling thread for at least p_usec microseconds, resuming after interruptions.
	virtual void delay_usec(uint64_t p_usec) const;
	// Sleeps at the end of a main-loop iteration so frames are due at regular steps.
	void add_frame_delay(bool p_can_draw);

	// Low-processor mode: the main loop sleeps between frames.
	virtual void set_low_processor_usage_mode(bool p_enabled) { _low_processor_usage_mode = p_enabled; }
	virtual bool is_in_low_processor_usage_mode() const { return _low_processor_usage_mode; }
	virtual void set_low_processor_usage_mode_sleep_usec(int p_usec) { _low_processor_usage_mode_sleep_usec = p_usec; }
	virtual int get_low_processor_usage_mode_sleep_usec() const { return _low_processor_usage_mode_sleep_usec; }
	virtual bool is_single_window() const { return _single_window; }
	void set_single_window(bool p_single_window) { _single_window = p_single_window; }

	// Memory.
	virtual uint64_t get_static_memory_usage() const;
	virtual uint64_t get_static_memory_peak_usage() const;
	virtual uint64_t get_free_static_memory() const { return UINT64_MAX; }
	// The loaded-resource cache's listing: counts per class and one line per resource.
	virtual void dump_resources_to_file(const char *p_file);
	// The cache's listing without a file; p_short leaves out the lines per resource.
	virtual void print_resources_in_use(bool p_short = false);
	// One line per live resource ("text form - name - path"), printed, or written to p_to_file
	// when it is not empty.
	void print_all_resources(const String &p_to_file = "");
	// A dump of the allocator's blocks; the base has none to write.
	virtual void dump_memory_to_file(const char *p_file) {}

	// Debugging.
	virtual void initialize_debugging() {}
	virtual void debug_break() {}

	OS();
	virtual ~OS();
};
