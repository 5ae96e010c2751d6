#pragma once

#include "core/error_reporting/error_macros.h"
#include "core/io/file_access.h"
#include "core/os/mutex.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

#include <cstdarg>

// Every printed line and error report ends in a logger. The OS layer holds one composite that
// forwards to the terminal logger and, once start-up adds it, the rotating file logger.

// Every normal message is flushed at once (start-up sets it from
// "application/run/flush_stdout_on_print"). The switches for normal and error output are
// _print_line_enabled and _print_error_enabled of the printing module.
extern bool _flush_stdout_on_print;

// A destination of printed lines and error reports.
class Logger {
protected:
	// Whether text of that kind is written at all.
	bool should_write(bool p_err);

public:
	virtual void write_message(const char *p_format, va_list p_list, bool p_err) = 0;
	// Two lines: "ERROR: details" (or "USER ERROR: details" when p_editor_notify is false)
	// and "   at: function (file:line) - code". The details are the rationale, or the code
	// when there is none.
	virtual void log_error(const char *p_function, const char *p_file, int p_line, const char *p_code, const char *p_rationale, bool p_editor_notify, ErrorReportType p_type);

	// One formatted line of error output, when error printing is on.
	void write_error_line(const char *p_format, ...) __attribute__((format(printf, 2, 3)));

	virtual ~Logger() {}
};

// Normal messages to standard output, errors to standard error.
class StdLogger : public Logger {
public:
	virtual void write_message(const char *p_format, va_list p_list, bool p_err) override;
	virtual ~StdLogger() {}
};

// Writes one run's output into a log file. When made, it keeps the previous run's file as a
// backup named by the time it was replaced, and removes the oldest backups beyond
// p_max_files - 1.
class RotatedFileLogger : public Logger {
	String base_path;
	int max_files;
	Ref<FileAccess> file;
	// Threads log at once: each message, and both lines of a report, reach the file whole.
	Mutex lock;

	void prune_backups();
	void rotate();

public:
	// A count of 0 or less keeps no backups, as 1 does.
	RotatedFileLogger(const String &p_base_path, int p_max_files = 10);

	virtual void write_message(const char *p_format, va_list p_list, bool p_err) override;
	virtual void log_error(const char *p_function, const char *p_file, int p_line, const char *p_code, const char *p_rationale, bool p_editor_notify, ErrorReportType p_type) override;
	virtual ~RotatedFileLogger();
};

// Forwards every call to its loggers in order; owns and deletes them.
class CompositeLogger : public Logger {
	Vector<Logger *> loggers;

public:
	CompositeLogger(const Vector<Logger *> &p_loggers);

	virtual void write_message(const char *p_format, va_list p_list, bool p_err) override;
	virtual void log_error(const char *p_function, const char *p_file, int p_line, const char *p_code, const char *p_rationale, bool p_editor_notify, ErrorReportType p_type) override;

	// Appends p_logger, which the composite owns from now on.
	void add_logger(Logger *p_logger);
	// Takes the logger out without deleting it; false when it was not held.
	bool remove_logger(Logger *p_logger);
	int get_logger_count() const { return loggers.size(); }

	virtual ~CompositeLogger();
};
