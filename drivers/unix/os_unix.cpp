#include "drivers/unix/os_unix.h"

#include "core/config/project_settings.h"
#include "core/io/file_access.h"
#include "core/os/thread.h"
#include "core/string/print_string.h"
#include "core/templates/local_vector.h"
#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/file_access_unix.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

// The raw monotonic clock's reading when the core started; ticks count from here.
static uint64_t _clock_start = 0;

static bool _read_raw_clock_usec(uint64_t &r_usec) {
	struct timespec tv_now = {};
	if (clock_gettime(CLOCK_MONOTONIC_RAW, &tv_now) != 0) {
		return false;
	}
	r_usec = uint64_t(tv_now.tv_sec) * 1000000 + uint64_t(tv_now.tv_nsec) / 1000;
	return true;
}

static void _setup_clock() {
	uint64_t now = 0;
	ERR_FAIL_COND_MSG(!_read_raw_clock_usec(now), "OS CLOCK IS NOT WORKING!");
	_clock_start = now;
}

static Error _set_thread_name(const String &p_name) {
	CharString name = p_name.utf8();
	// The kernel refuses names longer than 15 bytes.
	return pthread_setname_np(pthread_self(), name.get_data()) == 0 ? OK : ERR_INVALID_PARAMETER;
}

// Bytes taken one code point each, for system texts of unknown encoding.
static String _bytes_to_string(const char *p_bytes, size_t p_len) {
	String s;
	s.resize(int(p_len) + 1);
	char32_t *w = s.ptrw();
	for (size_t i = 0; i < p_len; i++) {
		w[i] = char32_t(uint8_t(p_bytes[i]));
	}
	w[p_len] = 0;
	return s;
}

// ---------------------------------------------------------------------------------------------
// UnixTerminalLogger.

void UnixTerminalLogger::log_error(const char *p_function, const char *p_file, int p_line, const char *p_code, const char *p_rationale, bool p_editor_notify, ErrorReportType p_type) {
	if (!should_write(true)) {
		return;
	}
	const char *err_details = (p_rationale && p_rationale[0]) ? p_rationale : p_code;

	// Colours only when the output is read in a terminal, not in a file or a pipe.
	const bool colored = isatty(fileno(stdout));
	const char *gray = colored ? "\x1b[0;90m" : "";
	const char *reset = colored ? "\x1b[0m" : "";

	// "at:" stands under the end of the type word.
	switch (p_type) {
		case ERR_REPORT_WARNING:
			write_error_line("%sWARNING:%s %s\n", colored ? "\x1b[1;33m" : "", colored ? "\x1b[0;93m" : "", err_details);
			write_error_line("%s     at: %s (%s:%i)%s\n", gray, p_function, p_file, p_line, reset);
			break;
		case ERR_REPORT_SCRIPT:
			write_error_line("%sSCRIPT ERROR:%s %s\n", colored ? "\x1b[1;35m" : "", colored ? "\x1b[0;95m" : "", err_details);
			write_error_line("%s          at: %s (%s:%i)%s\n", gray, p_function, p_file, p_line, reset);
			break;
		case ERR_REPORT_SHADER:
			write_error_line("%sSHADER ERROR:%s %s\n", colored ? "\x1b[1;36m" : "", colored ? "\x1b[0;96m" : "", err_details);
			write_error_line("%s          at: %s (%s:%i)%s\n", gray, p_function, p_file, p_line, reset);
			break;
		case ERR_REPORT_ERROR:
		default:
			write_error_line("%sERROR:%s %s\n", colored ? "\x1b[1;31m" : "", colored ? "\x1b[0;91m" : "", err_details);
			write_error_line("%s   at: %s (%s:%i)%s\n", gray, p_function, p_file, p_line, reset);
			break;
	}
}

// ---------------------------------------------------------------------------------------------
// Start-up.

OS_Unix::OS_Unix() {
	Vector<Logger *> loggers;
	loggers.push_back(memnew(UnixTerminalLogger));
	set_logger(memnew(CompositeLogger(loggers)));
}

void OS_Unix::initialize_core() {
	Thread::_set_platform_funcs(&_set_thread_name, nullptr, nullptr, nullptr);

	FileAccess::make_default<FileAccessUnix>(FileAccess::ACCESS_RESOURCES);
	FileAccess::make_default<FileAccessUnix>(FileAccess::ACCESS_USERDATA);
	FileAccess::make_default<FileAccessUnix>(FileAccess::ACCESS_FILESYSTEM);
	DirAccess::make_default<DirAccessUnix>(DirAccess::ACCESS_RESOURCES);
	DirAccess::make_default<DirAccessUnix>(DirAccess::ACCESS_USERDATA);
	DirAccess::make_default<DirAccessUnix>(DirAccess::ACCESS_FILESYSTEM);

	_setup_clock();
}

void OS_Unix::initialize_debugging() {
	// The script debugger's interrupt hook needs the engine debugger, which this build lacks:
	// SIGINT keeps its default action.
}

void OS_Unix::debug_break() {
	abort();
}

// ---------------------------------------------------------------------------------------------
// Clock and calendar.

uint64_t OS_Unix::get_ticks_usec() const {
	uint64_t now = 0;
	_read_raw_clock_usec(now);
	return now - _clock_start;
}

OS::Date OS_Unix::get_date(bool p_utc) const {
	time_t t = time(nullptr);
	struct tm lt = {};
	if (p_utc) {
		gmtime_r(&t, &lt);
	} else {
		localtime_r(&t, &lt);
	}
	Date ret;
	ret.year = int64_t(lt.tm_year) + 1900;
	ret.month = uint8_t(lt.tm_mon + 1);
	ret.day = uint8_t(lt.tm_mday);
	ret.weekday = uint8_t(lt.tm_wday);
	ret.dst = lt.tm_isdst != 0;
	return ret;
}

OS::TimeOfDay OS_Unix::get_time(bool p_utc) const {
	time_t t = time(nullptr);
	struct tm lt = {};
	if (p_utc) {
		gmtime_r(&t, &lt);
	} else {
		localtime_r(&t, &lt);
	}
	TimeOfDay ret;
	ret.hour = uint8_t(lt.tm_hour);
	ret.minute = uint8_t(lt.tm_min);
	ret.second = uint8_t(lt.tm_sec);
	return ret;
}

OS::TimeZoneInfo OS_Unix::get_time_zone_info() const {
	time_t t = time(nullptr);
	struct tm lt = {};
	localtime_r(&t, &lt);
	char name[16] = {};
	strftime(name, 16, "%Z", &lt);
	name[15] = 0;
	TimeZoneInfo ret;
	ret.name = _bytes_to_string(name, strlen(name));

	// "%z" is a signed hours-and-minutes offset such as +0530 or -0330.
	char bzone[16] = {};
	strftime(bzone, 16, "%z", &lt);
	int bias = 0;
	sscanf(bzone, "%d", &bias);
	const int magnitude = bias < 0 ? -bias : bias;
	const int minutes = (magnitude / 100) * 60 + magnitude % 100;
	ret.bias = bias < 0 ? -minutes : minutes;
	return ret;
}

double OS_Unix::get_unix_time() const {
	struct timeval tv_now;
	gettimeofday(&tv_now, nullptr);
	return double(tv_now.tv_sec) + double(tv_now.tv_usec) / 1000000;
}

void OS_Unix::delay_usec(uint64_t p_usec) const {
	struct timespec requested = { time_t(p_usec / 1000000), long((p_usec % 1000000) * 1000) };
	struct timespec remaining;
	while (nanosleep(&requested, &remaining) == -1 && errno == EINTR) {
		requested = remaining;
	}
}

// ---------------------------------------------------------------------------------------------
// Input, entropy and system facts.

String OS_Unix::get_stdin_line(bool p_block) {
	if (!p_block) {
		return String();
	}
	char buff[1024];
	if (!fgets(buff, 1024, stdin)) {
		return String();
	}
	return _bytes_to_string(buff, strlen(buff));
}

Error OS_Unix::get_entropy(uint8_t *r_buffer, int p_bytes) {
	ERR_FAIL_COND_V(p_bytes < 0, ERR_INVALID_PARAMETER);
	int r = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
	ERR_FAIL_COND_V(r < 0, FAILED);

	int left = p_bytes;
	do {
		ssize_t ret = read(r, r_buffer + (p_bytes - left), size_t(left));
		if (ret < 0 && errno == EINTR) {
			continue;
		}
		if (ret <= 0) {
			close(r);
		}
		ERR_FAIL_COND_V(ret <= 0, FAILED);
		left -= int(ret);
	} while (left > 0);

	close(r);
	return OK;
}

int OS_Unix::get_processor_count() const {
	return int(sysconf(_SC_NPROCESSORS_CONF));
}

String OS_Unix::get_executable_path() const {
	char buf[256];
	ssize_t len = readlink("/proc/self/exe", buf, sizeof(buf));
	String b;
	if (len > 0) {
		b.parse_utf8(buf, int(len));
	}
	if (b.is_empty()) {
		WARN_PRINT("Couldn't get executable path from /proc/self/exe, using argv[0]");
		return OS::get_executable_path();
	}
	return b;
}

String OS_Unix::get_locale() const {
	if (!has_environment("LANG")) {
		return "en";
	}
	String locale = get_environment("LANG");
	int tp = locale.find_char('.');
	if (tp != -1) {
		locale = locale.substr(0, tp);
	}
	return locale;
}

// Settings read while a project is loaded; without one, defaults.
static Variant _project_setting(const String &p_name, const Variant &p_default) {
	ProjectSettings *settings = ProjectSettings::get_singleton();
	if (!settings || !settings->has_setting(p_name)) {
		return p_default;
	}
	return settings->get_setting(p_name);
}

String OS_Unix::get_user_data_dir() const {
	String appname = make_safe_dir_name(_project_setting("application/config/name", ""));
	if (appname.is_empty()) {
		return get_data_path().plus_file(get_engine_dir_name()).plus_file("app_userdata").plus_file("[unnamed project]");
	}
	if (!bool(_project_setting("application/config/use_custom_user_dir", false))) {
		return get_data_path().plus_file(get_engine_dir_name()).plus_file("app_userdata").plus_file(appname);
	}
	String custom_dir = make_safe_dir_name(_project_setting("application/config/custom_user_dir_name", ""), true);
	if (custom_dir.is_empty()) {
		custom_dir = appname;
	}
	return get_data_path().plus_file(custom_dir);
}

// ---------------------------------------------------------------------------------------------
// Working directory and environment.

Error OS_Unix::set_cwd(const String &p_cwd) {
	return chdir(p_cwd.utf8().get_data()) == 0 ? OK : ERR_CANT_OPEN;
}

bool OS_Unix::has_environment(const String &p_var) const {
	return getenv(p_var.utf8().get_data()) != nullptr;
}

String OS_Unix::get_environment(const String &p_var) const {
	const char *val = getenv(p_var.utf8().get_data());
	return val ? _bytes_to_string(val, strlen(val)) : String();
}

bool OS_Unix::set_environment(const String &p_var, const String &p_value) const {
	return setenv(p_var.utf8().get_data(), p_value.utf8().get_data(), 1) == 0;
}

// ---------------------------------------------------------------------------------------------
// Processes.

// The largest id a pid_t holds; larger ids would be cut to another process.
static constexpr int64_t MAX_PROCESS_ID = INT32_MAX;

namespace {

// The program and its arguments as the child's argument vector, built before forking: between
// fork and exec the child of a threaded process may only make async-signal-safe calls.
struct ArgumentVector {
	LocalVector<CharString> storage;
	LocalVector<char *> argv;

	ArgumentVector(const String &p_path, const List<String> &p_arguments) {
		storage.push_back(p_path.utf8());
		for (const String &arg : p_arguments) {
			storage.push_back(arg.utf8());
		}
		for (uint32_t i = 0; i < storage.size(); i++) {
			// An empty text has no buffer; its argument is still there, as "".
			argv.push_back(storage[i].length() ? storage[i].ptrw() : const_cast<char *>(""));
		}
		argv.push_back(nullptr);
	}
};

// How a child's output is wired; -1 leaves the engine's own descriptor.
struct ChildStreams {
	int stdout_fd = -1;
	int stderr_fd = -1;
	bool new_session = false;
};

// Forks and runs the program; r_exec_failed tells whether exec failed in the child, which has
// then killed itself. Returns the child's id, or -1 when the fork failed.
pid_t _start_child(const ArgumentVector &p_args, const ChildStreams &p_streams, bool &r_exec_failed) {
	r_exec_failed = false;
	// Closed by a successful exec, so the parent reads end-of-file; a failed one writes errno.
	int status_pipe[2];
	if (pipe2(status_pipe, O_CLOEXEC) != 0) {
		return -1;
	}
	pid_t pid = fork();
	if (pid < 0) {
		close(status_pipe[0]);
		close(status_pipe[1]);
		return -1;
	}
	if (pid == 0) {
		if (p_streams.new_session) {
			setsid();
		}
		if (p_streams.stdout_fd >= 0) {
			dup2(p_streams.stdout_fd, STDOUT_FILENO);
		}
		if (p_streams.stderr_fd >= 0) {
			dup2(p_streams.stderr_fd, STDERR_FILENO);
		}
		execvp(p_args.argv[0], p_args.argv.ptr());
		int err = errno;
		ssize_t written = write(status_pipe[1], &err, sizeof(err));
		(void)written;
		raise(SIGKILL);
		_exit(127);
	}
	close(status_pipe[1]);
	int child_errno = 0;
	ssize_t got;
	do {
		got = read(status_pipe[0], &child_errno, sizeof(child_errno));
	} while (got < 0 && errno == EINTR);
	close(status_pipe[0]);
	r_exec_failed = got > 0;
	return pid;
}

// The exit code of a normal exit; the signal number of a killed child.
int _exit_code_of(int p_status) {
	if (WIFEXITED(p_status)) {
		return WEXITSTATUS(p_status);
	}
	if (WIFSIGNALED(p_status)) {
		return WTERMSIG(p_status);
	}
	return p_status;
}

int _wait_child(pid_t p_pid) {
	int status = 0;
	while (waitpid(p_pid, &status, 0) < 0 && errno == EINTR) {
	}
	return status;
}

// Appends one piece of output: UTF-8 when it decodes, else one code point per byte.
void _append_output(String *r_pipe, Mutex *p_pipe_mutex, const char *p_bytes) {
	String piece;
	const size_t len = strlen(p_bytes);
	if (piece.parse_utf8(p_bytes, int(len)) != OK) {
		piece = _bytes_to_string(p_bytes, len);
	}
	if (p_pipe_mutex) {
		p_pipe_mutex->lock();
	}
	(*r_pipe) += piece;
	if (p_pipe_mutex) {
		p_pipe_mutex->unlock();
	}
}

} // namespace

Error OS_Unix::execute(const String &p_path, const List<String> &p_arguments, String *r_pipe, int *r_exitcode, bool p_read_stderr, Mutex *p_pipe_mutex, bool p_open_console) {
	ArgumentVector args(p_path, p_arguments);
	ChildStreams streams;
	int out_pipe[2] = { -1, -1 };
	int null_fd = -1;
	if (r_pipe) {
		ERR_FAIL_COND_V_MSG(pipe2(out_pipe, O_CLOEXEC) != 0, ERR_CANT_OPEN, "Cannot create pipe from command: " + p_path);
		streams.stdout_fd = out_pipe[1];
		if (p_read_stderr) {
			streams.stderr_fd = out_pipe[1];
		} else {
			null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
			streams.stderr_fd = null_fd;
		}
	}

	bool exec_failed = false;
	pid_t pid = _start_child(args, streams, exec_failed);
	if (r_pipe) {
		close(out_pipe[1]);
		if (null_fd >= 0) {
			close(null_fd);
		}
		if (pid < 0) {
			close(out_pipe[0]);
		}
	}
	ERR_FAIL_COND_V(pid < 0, ERR_CANT_FORK);
	if (exec_failed) {
		ERR_PRINT("Could not create child process: " + p_path);
	}

	if (r_pipe) {
		FILE *f = fdopen(out_pipe[0], "r");
		if (!f) {
			close(out_pipe[0]);
		} else {
			// A line longer than the buffer arrives in several pieces, in order.
			const int buf_size = 65535;
			char *buf = (char *)Memory::alloc_static(buf_size);
			while (fgets(buf, buf_size, f)) {
				_append_output(r_pipe, p_pipe_mutex, buf);
			}
			Memory::free_static(buf);
			fclose(f);
		}
	}

	int status = _wait_child(pid);
	if (r_exitcode) {
		*r_exitcode = _exit_code_of(status);
	}
	return OK;
}

Error OS_Unix::create_process(const String &p_path, const List<String> &p_arguments, int64_t *r_child_id, bool p_open_console) {
	ArgumentVector args(p_path, p_arguments);
	ChildStreams streams;
	streams.new_session = true; // Detached from the engine's terminal and process group.
	bool exec_failed = false;
	pid_t pid = _start_child(args, streams, exec_failed);
	ERR_FAIL_COND_V(pid < 0, ERR_CANT_FORK);
	if (exec_failed) {
		ERR_PRINT("Could not create child process: " + p_path);
	}
	if (r_child_id) {
		*r_child_id = pid;
	}
	return OK;
}

Error OS_Unix::kill(const int64_t &p_pid) {
	// 0 and negative ids name process groups or every process; larger ids than pid_t holds
	// would be cut to another process.
	ERR_FAIL_COND_V(p_pid <= 0, ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V(p_pid > MAX_PROCESS_ID, ERR_INVALID_PARAMETER);
	if (::kill(pid_t(p_pid), SIGKILL) != 0) {
		return ERR_INVALID_PARAMETER;
	}
	// Reaped, so no zombie is left; an id that is not our child returns at once.
	int status = 0;
	while (waitpid(pid_t(p_pid), &status, 0) < 0 && errno == EINTR) {
	}
	return OK;
}

int OS_Unix::get_process_id() const {
	return getpid();
}

bool OS_Unix::is_process_running(const int64_t &p_pid) const {
	// waitpid of 0 or a negative id would wait for (and reap) other children.
	if (p_pid <= 0 || p_pid > MAX_PROCESS_ID) {
		return false;
	}
	int status = 0;
	return waitpid(pid_t(p_pid), &status, WNOHANG) == 0;
}

// ---------------------------------------------------------------------------------------------
// Dynamic libraries.

Error OS_Unix::open_dynamic_library(const String &p_path, void *&p_library_handle, bool p_also_set_library_path, String *r_resolved_path) {
	String path = p_path;

	if (FileAccess::exists(path) && !path.is_absolute_path()) {
		// dlopen searches the system's library path for names without a "/".
		path = "./" + path;
	}
	if (!FileAccess::exists(path)) {
		path = get_executable_path().get_base_dir().plus_file(p_path.get_file());
	}
	if (!FileAccess::exists(path)) {
		path = get_executable_path().get_base_dir().plus_file("../lib").plus_file(p_path.get_file());
	}

	p_library_handle = dlopen(path.utf8().get_data(), RTLD_NOW);
	ERR_FAIL_COND_V_MSG(!p_library_handle, ERR_CANT_OPEN, "Can't open dynamic library: " + p_path + ". Error: " + String(dlerror()));

	if (r_resolved_path) {
		*r_resolved_path = path;
	}
	return OK;
}

Error OS_Unix::close_dynamic_library(void *p_library_handle) {
	return dlclose(p_library_handle) ? FAILED : OK;
}

Error OS_Unix::get_dynamic_library_symbol_handle(void *p_library_handle, const String &p_name, void *&p_symbol_handle, bool p_optional) {
	dlerror(); // Clears a pending error.
	p_symbol_handle = dlsym(p_library_handle, p_name.utf8().get_data());
	const char *error = dlerror();
	if (error != nullptr) {
		ERR_FAIL_COND_V_MSG(!p_optional, ERR_CANT_RESOLVE, "Can't resolve symbol " + p_name + ". Error: " + String(error) + ".");
		return ERR_CANT_RESOLVE;
	}
	return OK;
}
