#include "core/io/logger.h"

#include "core/io/dir_access.h"
#include "core/object/object.h"
#include "core/os/memory.h"
#include "core/os/time.h"
#include "core/string/print_string.h"
#include "core/templates/hash_set.h"

#include <cstdio>

bool _flush_stdout_on_print = true;

// ---------------------------------------------------------------------------------------------
// Logger.

bool Logger::should_write(bool p_err) {
	return p_err ? _print_error_enabled : _print_line_enabled;
}

void Logger::write_error_line(const char *p_format, ...) {
	if (!_print_error_enabled) {
		return;
	}
	va_list argp;
	va_start(argp, p_format);
	write_message(p_format, argp, true);
	va_end(argp);
}

void Logger::log_error(const char *p_function, const char *p_file, int p_line, const char *p_code, const char *p_rationale, bool p_editor_notify, ErrorReportType p_type) {
	if (!_print_error_enabled) {
		return;
	}
	static const char *const type_words[] = { "ERROR", "WARNING", "SCRIPT ERROR", "SHADER ERROR" };
	static_assert(sizeof(type_words) / sizeof(type_words[0]) == ERR_REPORT_SHADER + 1, "one word per report type");

	const char *err_type = type_words[0];
	if (uint32_t(p_type) < sizeof(type_words) / sizeof(type_words[0])) {
		err_type = type_words[p_type];
	} else {
		ERR_PRINT("Unknown error type");
	}

	const char *err_details = (p_rationale && *p_rationale) ? p_rationale : p_code;
	if (p_editor_notify) {
		write_error_line("%s: %s\n", err_type, err_details);
	} else {
		write_error_line("USER %s: %s\n", err_type, err_details);
	}
	write_error_line("   at: %s (%s:%i) - %s\n", p_function, p_file, p_line, p_code);
}

// ---------------------------------------------------------------------------------------------
// StdLogger.

void StdLogger::write_message(const char *p_format, va_list p_list, bool p_err) {
	if (!should_write(p_err)) {
		return;
	}
	if (p_err) {
		vfprintf(stderr, p_format, p_list);
	} else {
		vfprintf(stdout, p_format, p_list);
		if (_flush_stdout_on_print) {
			// Seen at once in a terminal or a pipe, at the cost of a write per message.
			fflush(stdout);
		}
	}
}

// ---------------------------------------------------------------------------------------------
// RotatedFileLogger.

RotatedFileLogger::RotatedFileLogger(const String &p_base_path, int p_max_files)
	: base_path(p_base_path.simplify_path()),
	  max_files(p_max_files > 0 ? p_max_files : 1) {
	rotate();
}

RotatedFileLogger::~RotatedFileLogger() {}

// What rotation puts between the log's name and its extension, such as "2026-12-16T14.05.09".
// Other files that merely begin with the log's name (another program's log) are never pruned.
static bool _is_time_stamp(const String &p_text) {
	if (p_text.is_empty()) {
		return false;
	}
	for (int i = 0; i < p_text.length(); i++) {
		const char32_t c = p_text[i];
		if (!((c >= '0' && c <= '9') || c == '-' || c == 'T' || c == '.')) {
			return false;
		}
	}
	return true;
}

void RotatedFileLogger::prune_backups() {
	const int max_backups = max_files - 1; // The log file itself is one of the files kept.
	const String basename = base_path.get_file().get_basename();
	const String extension = base_path.get_extension();

	Ref<DirAccess> da = DirAccess::open(base_path.get_base_dir());
	if (da.is_null()) {
		return;
	}

	// Backup names carry their time stamp right after the prefix, so the listing sorted by
	// name is the order of their making, oldest first.
	Vector<String> backups;
	const String own_name = base_path.get_file();
	da->list_dir_begin();
	for (String f = da->get_next(); !f.is_empty(); f = da->get_next()) {
		if (!da->current_is_dir() && f.begins_with(basename) && f.get_extension() == extension && f != own_name && _is_time_stamp(f.get_basename().substr(basename.length()))) {
			backups.push_back(f);
		}
	}
	da->list_dir_end();

	if (backups.size() > max_backups) {
		backups.sort();
		for (int i = 0; i < backups.size() - max_backups; i++) {
			da->remove(backups[i]);
		}
	}
}

void RotatedFileLogger::rotate() {
	file.unref();

	if (FileAccess::exists(base_path)) {
		if (max_files > 1) {
			String timestamp = Time::get_singleton()->get_datetime_string_from_system().replace(":", ".");
			String backup_name = base_path.get_basename() + timestamp;
			if (!base_path.get_extension().is_empty()) {
				backup_name += "." + base_path.get_extension();
			}

			Ref<DirAccess> da = DirAccess::open(base_path.get_base_dir());
			if (da.is_valid()) {
				da->copy(base_path, backup_name);
			}
			prune_backups();
		}
	} else {
		Ref<DirAccess> da = DirAccess::create(DirAccess::ACCESS_USERDATA);
		if (da.is_valid()) {
			da->make_dir_recursive(base_path.get_base_dir());
		}
	}

	file = FileAccess::open(base_path, FileAccess::WRITE);
}

void RotatedFileLogger::log_error(const char *p_function, const char *p_file, int p_line, const char *p_code, const char *p_rationale, bool p_editor_notify, ErrorReportType p_type) {
	MutexLock guard(lock);
	Logger::log_error(p_function, p_file, p_line, p_code, p_rationale, p_editor_notify, p_type);
}

void RotatedFileLogger::write_message(const char *p_format, va_list p_list, bool p_err) {
	MutexLock guard(lock);
	if (!should_write(p_err) || file.is_null()) {
		return;
	}
	const int static_buf_size = 512;
	char static_buf[static_buf_size];
	char *buf = static_buf;
	va_list list_copy;
	va_copy(list_copy, p_list);
	int len = vsnprintf(buf, static_buf_size, p_format, p_list);
	if (len >= static_buf_size) {
		buf = (char *)Memory::alloc_static(size_t(len) + 1);
		vsnprintf(buf, size_t(len) + 1, p_format, list_copy);
	}
	va_end(list_copy);
	if (len > 0) {
		file->store_buffer((const uint8_t *)buf, uint64_t(len));
	}
	if (len >= static_buf_size) {
		Memory::free_static(buf);
	}
	if (p_err || _flush_stdout_on_print) {
		// Errors reach the file even when the process dies right after.
		file->flush();
	}
}

// ---------------------------------------------------------------------------------------------
// CompositeLogger.

CompositeLogger::CompositeLogger(const Vector<Logger *> &p_loggers)
	: loggers(p_loggers) {}

void CompositeLogger::write_message(const char *p_format, va_list p_list, bool p_err) {
	if (!should_write(p_err)) {
		return;
	}
	for (int i = 0; i < loggers.size(); ++i) {
		va_list list_copy;
		va_copy(list_copy, p_list);
		loggers[i]->write_message(p_format, list_copy, p_err);
		va_end(list_copy);
	}
}

void CompositeLogger::log_error(const char *p_function, const char *p_file, int p_line, const char *p_code, const char *p_rationale, bool p_editor_notify, ErrorReportType p_type) {
	if (!_print_error_enabled) {
		return;
	}
	for (int i = 0; i < loggers.size(); ++i) {
		loggers[i]->log_error(p_function, p_file, p_line, p_code, p_rationale, p_editor_notify, p_type);
	}
}

void CompositeLogger::add_logger(Logger *p_logger) {
	loggers.push_back(p_logger);
}

bool CompositeLogger::remove_logger(Logger *p_logger) {
	const int idx = loggers.find(p_logger);
	if (idx == -1) {
		return false;
	}
	loggers.remove_at(idx);
	return true;
}

CompositeLogger::~CompositeLogger() {
	for (int i = 0; i < loggers.size(); ++i) {
		memdelete(loggers[i]);
	}
}
