#pragma once

// The POSIX implementation of the operating-system layer: clock and calendar, environment,
// processes, dynamic libraries and the coloured terminal logger. Platform classes derive from it.

#include "core/io/logger.h"
#include "core/os/os.h"

// Error reports in colour when standard output is a terminal; plain messages as StdLogger.
class UnixTerminalLogger : public StdLogger {
public:
	virtual void log_error(const char *p_function, const char *p_file, int p_line, const char *p_code, const char *p_rationale, bool p_editor_notify, ErrorReportType p_type) override;
	virtual ~UnixTerminalLogger() {}
};

class OS_Unix : public OS {
public:
	// Input and entropy.
	virtual String get_stdin_line(bool p_block = true) override;
	virtual Error get_entropy(uint8_t *p_buffer, int p_bytes) override;

	// Dynamic libraries. A bare name is looked for in the working directory, beside the
	// executable, then in "../lib" beside it; never on the system's library path.
	virtual Error open_dynamic_library(const String &p_path, void *&p_library_handle, bool p_also_set_library_path = false, String *r_resolved_path = nullptr) override;
	virtual Error close_dynamic_library(void *p_library_handle) override;
	virtual Error get_dynamic_library_symbol_handle(void *p_library_handle, const String &p_name, void *&p_symbol_handle, bool p_optional = false) override;

	virtual String get_executable_path() const override;

	// Processes. Programs are started with an argument vector: no shell ever reads the
	// arguments, so spaces, quotes and semicolons reach the program unchanged. A program that
	// cannot be started is reported; its child ends by SIGKILL (exit code 9).
	virtual Error execute(const String &p_path, const List<String> &p_arguments, String *r_pipe = nullptr, int *r_exitcode = nullptr, bool p_read_stderr = false, Mutex *p_pipe_mutex = nullptr, bool p_open_console = false) override;
	virtual Error create_process(const String &p_path, const List<String> &p_arguments, int64_t *r_child_id = nullptr, bool p_open_console = false) override;
	// Process ids of 0 or below (process groups, every process) are refused.
	virtual Error kill(const int64_t &p_pid) override;
	virtual int get_process_id() const override;
	// Reaps the child when it has ended.
	virtual bool is_process_running(const int64_t &p_pid) const override;

	// Working directory and environment.
	virtual Error set_cwd(const String &p_cwd) override;
	virtual bool has_environment(const String &p_var) const override;
	virtual String get_environment(const String &p_var) const override;
	virtual bool set_environment(const String &p_var, const String &p_value) const override;

	// Clock and calendar.
	virtual Date get_date(bool p_utc = false) const override;
	virtual TimeOfDay get_time(bool p_utc = false) const override;
	virtual TimeZoneInfo get_time_zone_info() const override;
	virtual double get_unix_time() const override;
	virtual void delay_usec(uint64_t p_usec) const override;
	virtual uint64_t get_ticks_usec() const override;

	virtual void initialize_debugging() override;
	virtual String get_locale() const override;
	virtual String get_user_data_dir() const override;
	// Stops the process where an attached debugger catches it.
	virtual void debug_break() override;
	// Processors configured in the system, offline ones included.
	virtual int get_processor_count() const override;

	// Installs the POSIX file and directory classes and the thread naming, and starts the
	// clock. Called once, before any file is opened.
	virtual void initialize_core();

	OS_Unix();
	virtual ~OS_Unix() {}
};
