#include "core/error_reporting/error_macros.h"

#include "core/io/logger.h"
#include "core/os/os.h"

#include <cinttypes>
#include <cstdio>
#include <mutex>

static ErrorHandlerNode *error_handler_list = nullptr;

// Function-local so it works from the first static constructor on.
static std::recursive_mutex &global_mutex() {
	static std::recursive_mutex *mutex = new std::recursive_mutex; // Never destroyed: reports may come from static destructors.
	return *mutex;
}

void global_lock() {
	global_mutex().lock();
}

void global_unlock() {
	global_mutex().unlock();
}

void register_error_handler(ErrorHandlerNode *p_handler) {
	unregister_error_handler(p_handler);
	global_lock();
	p_handler->next = error_handler_list;
	error_handler_list = p_handler;
	global_unlock();
}

void unregister_error_handler(ErrorHandlerNode *p_handler) {
	global_lock();
	ErrorHandlerNode *prev = nullptr;
	ErrorHandlerNode *l = error_handler_list;
	while (l) {
		if (l == p_handler) {
			if (prev) {
				prev->next = l->next;
			} else {
				error_handler_list = l->next;
			}
			break;
		}
		prev = l;
		l = l->next;
	}
	global_unlock();
}

void print_error_report(const char *p_function, const char *p_file, int p_line, const char *p_error, const char *p_message, bool p_editor_notify, ErrorReportType p_type) {
	OS *os = OS::get_singleton();
	if (!os) {
		const char *shown = (p_message && p_message[0]) ? p_message : p_error;
		fprintf(stderr, "ERROR: %s\n   at: %s (%s:%i)\n", shown, p_function, p_file, p_line);
	} else if (os->is_stderr_enabled() && os->get_logger()) {
		os->get_logger()->log_error(p_function, p_file, p_line, p_error, p_message, p_editor_notify, p_type);
	}

	global_lock();
	for (ErrorHandlerNode *l = error_handler_list; l;) {
		l->errfunc(l->userdata, p_function, p_file, p_line, p_error, p_message ? p_message : "", p_editor_notify, p_type);
		l = l->next;
	}
	global_unlock();
}

void print_error_report_plain(const char *p_function, const char *p_file, int p_line, const char *p_error, bool p_editor_notify, ErrorReportType p_type) {
	print_error_report(p_function, p_file, p_line, p_error, "", p_editor_notify, p_type);
}

void print_error_report_string(const char *p_function, const char *p_file, int p_line, const char *p_error, ErrorReportType p_type) {
	print_error_report(p_function, p_file, p_line, p_error, "", false, p_type);
}

void print_error_report_message(const char *p_function, const char *p_file, int p_line, const char *p_error, const char *p_message, ErrorReportType p_type) {
	print_error_report(p_function, p_file, p_line, p_error, p_message, false, p_type);
}

void print_index_error_report(const char *p_function, const char *p_file, int p_line, int64_t p_index, int64_t p_size, const char *p_index_str, const char *p_size_str, const char *p_message) {
	// Expression texts are short source snippets; the fixed buffer only truncates absurd ones.
	char text[512];
	snprintf(text, sizeof(text), "Index %s = %" PRId64 " is out of bounds (%s = %" PRId64 ").", p_index_str, p_index, p_size_str, p_size);
	print_error_report(p_function, p_file, p_line, text, p_message, false, ERR_REPORT_ERROR);
}

void print_extension_error(const char *p_description, const char *p_function, const char *p_file, int p_line) {
	print_error_report(p_function, p_file, p_line, p_description, "", false, ERR_REPORT_ERROR);
}

void print_extension_warning(const char *p_description, const char *p_function, const char *p_file, int p_line) {
	print_error_report(p_function, p_file, p_line, p_description, "", false, ERR_REPORT_WARNING);
}

void print_extension_script_error(const char *p_description, const char *p_function, const char *p_file, int p_line) {
	print_error_report(p_function, p_file, p_line, p_description, "", false, ERR_REPORT_SCRIPT);
}

void flush_standard_output() {
	fflush(stdout);
}

void error_fatal_stop() {
	flush_standard_output();
	__builtin_trap();
}
