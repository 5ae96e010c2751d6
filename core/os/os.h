#pragma once

#include "core/error_reporting/error_macros.h"

class Logger;

// The operating-system layer's base. Only one exists at a time; while none does, the error
// reporter prints to standard error itself.
class OS {
	static OS *singleton;

protected:
	Logger *_logger = nullptr;
	bool _stderr_enabled = true;
	bool _verbose_stdout = false;

public:
	static OS *get_singleton() { return singleton; }

	bool is_stderr_enabled() const { return _stderr_enabled; }
	void set_stderr_enabled(bool p_enabled) { _stderr_enabled = p_enabled; }
	// Verbose output ("--verbose"): extra lines printed through print_verbose.
	bool is_stdout_verbose() const { return _verbose_stdout; }
	void set_stdout_verbose(bool p_enabled) { _verbose_stdout = p_enabled; }
	Logger *get_logger() const { return _logger; }
	void set_logger(Logger *p_logger) { _logger = p_logger; }

	virtual int get_processor_count() const;
	// Worker threads a ThreadWorkPool starts.
	virtual int get_thread_pool_size() const { return get_processor_count(); }
	// Blocks the calling thread for at least p_usec microseconds, resuming after interruptions.
	virtual void delay_usec(uint64_t p_usec) const;

	// Whether the running program carries the feature tag (platform, architecture, build). The
	// base knows none; the platform's OS answers.
	virtual bool has_feature(const String &p_feature);
	// p_dir_name made safe as one directory name: backslashes become slashes, the edges are
	// trimmed, and the characters a file system refuses (with "/", or ".." when separators are
	// allowed) become "-".
	static String make_safe_dir_name(const String &p_dir_name, bool p_allow_dir_separator = false);

	OS();
	virtual ~OS();
};
