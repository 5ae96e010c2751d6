#pragma once

// The central error reporter and the check forms every function uses. Failures are reported,
// never thrown: a check that passes costs one test; a failing one makes one call with constant
// texts built from the checked expression's source.

#include "core/typedefs.h"

class String;

enum ErrorReportType : int {
	ERR_REPORT_ERROR = 0,
	ERR_REPORT_WARNING = 1,
	ERR_REPORT_SCRIPT = 2,
	ERR_REPORT_SHADER = 3,
};

typedef void (*ErrorHandlerFunc)(void *p_userdata, const char *p_function, const char *p_file, int p_line, const char *p_error, const char *p_message, bool p_editor_notify, ErrorReportType p_type);

// One registered handler. The record belongs to whoever registers it; the list only links it.
struct ErrorHandlerNode {
	ErrorHandlerFunc errfunc = nullptr;
	void *userdata = nullptr;
	ErrorHandlerNode *next = nullptr;
};

// Newest handler first; registering a node twice keeps it once, at the front.
void register_error_handler(ErrorHandlerNode *p_handler);
void unregister_error_handler(ErrorHandlerNode *p_handler);

// The process-wide recursive lock guarding the handler lists of errors and printed lines.
void global_lock();
void global_unlock();

void print_error_report(const char *p_function, const char *p_file, int p_line, const char *p_error, const char *p_message, bool p_editor_notify, ErrorReportType p_type);
void print_error_report_plain(const char *p_function, const char *p_file, int p_line, const char *p_error, bool p_editor_notify = false, ErrorReportType p_type = ERR_REPORT_ERROR);
void print_error_report_string(const char *p_function, const char *p_file, int p_line, const String &p_error, ErrorReportType p_type = ERR_REPORT_ERROR);
void print_error_report_string(const char *p_function, const char *p_file, int p_line, const char *p_error, ErrorReportType p_type = ERR_REPORT_ERROR);
void print_error_report_message(const char *p_function, const char *p_file, int p_line, const char *p_error, const char *p_message, ErrorReportType p_type = ERR_REPORT_ERROR);
void print_error_report_message(const char *p_function, const char *p_file, int p_line, const char *p_error, const String &p_message, ErrorReportType p_type = ERR_REPORT_ERROR);
void print_index_error_report(const char *p_function, const char *p_file, int p_line, int64_t p_index, int64_t p_size, const char *p_index_str, const char *p_size_str, const char *p_message = "");
void print_index_error_report_string(const char *p_function, const char *p_file, int p_line, int64_t p_index, int64_t p_size, const char *p_index_str, const char *p_size_str, const String &p_message);

// The String forms convert to UTF-8 and are defined with String (core/string/ustring.cpp).

// The forms handed to native extensions; note the description comes first.
void print_extension_error(const char *p_description, const char *p_function, const char *p_file, int p_line);
void print_extension_warning(const char *p_description, const char *p_function, const char *p_file, int p_line);
void print_extension_script_error(const char *p_description, const char *p_function, const char *p_file, int p_line);

void flush_standard_output();

// Stops the process with a trap the crash handler reports; stdout is flushed first.
[[noreturn]] void error_fatal_stop();

#define FUNCTION_STR __FUNCTION__

// Index checks. The size is evaluated once; negative indexes fail.
#define ERR_FAIL_INDEX_V_MSG(m_index, m_size, m_retval, m_msg)                                                     \
	if (unlikely((m_index) < 0 || (m_index) >= (m_size))) {                                                        \
		print_index_error_report(FUNCTION_STR, __FILE__, __LINE__, (int64_t)(m_index), (int64_t)(m_size), #m_index, \
				#m_size, m_msg);                                                                                    \
		return m_retval;                                                                                            \
	} else                                                                                                          \
		((void)0)
#define ERR_FAIL_INDEX_V(m_index, m_size, m_retval) ERR_FAIL_INDEX_V_MSG(m_index, m_size, m_retval, "")
#define ERR_FAIL_INDEX_MSG(m_index, m_size, m_msg)                                                                 \
	if (unlikely((m_index) < 0 || (m_index) >= (m_size))) {                                                        \
		print_index_error_report(FUNCTION_STR, __FILE__, __LINE__, (int64_t)(m_index), (int64_t)(m_size), #m_index, \
				#m_size, m_msg);                                                                                    \
		return;                                                                                                     \
	} else                                                                                                          \
		((void)0)
#define ERR_FAIL_INDEX(m_index, m_size) ERR_FAIL_INDEX_MSG(m_index, m_size, "")
// Unsigned indexes: only the upper bound is checked.
#define ERR_FAIL_UNSIGNED_INDEX_V(m_index, m_size, m_retval)                                                       \
	if (unlikely((m_index) >= (m_size))) {                                                                         \
		print_index_error_report(FUNCTION_STR, __FILE__, __LINE__, (int64_t)(m_index), (int64_t)(m_size), #m_index, \
				#m_size);                                                                                           \
		return m_retval;                                                                                            \
	} else                                                                                                          \
		((void)0)
#define ERR_FAIL_UNSIGNED_INDEX(m_index, m_size)                                                                   \
	if (unlikely((m_index) >= (m_size))) {                                                                         \
		print_index_error_report(FUNCTION_STR, __FILE__, __LINE__, (int64_t)(m_index), (int64_t)(m_size), #m_index, \
				#m_size);                                                                                           \
		return;                                                                                                     \
	} else                                                                                                          \
		((void)0)
// Fatal index form: the report carries no "FATAL: " prefix.
#define CRASH_BAD_INDEX_MSG(m_index, m_size, m_msg)                                                                \
	if (unlikely((m_index) < 0 || (m_index) >= (m_size))) {                                                        \
		print_index_error_report(FUNCTION_STR, __FILE__, __LINE__, (int64_t)(m_index), (int64_t)(m_size), #m_index, \
				#m_size, m_msg);                                                                                    \
		error_fatal_stop();                                                                                         \
	} else                                                                                                          \
		((void)0)
#define CRASH_BAD_INDEX(m_index, m_size) CRASH_BAD_INDEX_MSG(m_index, m_size, "")
#define CRASH_BAD_UNSIGNED_INDEX(m_index, m_size)                                                                  \
	if (unlikely((m_index) >= (m_size))) {                                                                         \
		print_index_error_report(FUNCTION_STR, __FILE__, __LINE__, (int64_t)(m_index), (int64_t)(m_size), #m_index, \
				#m_size);                                                                                           \
		error_fatal_stop();                                                                                         \
	} else                                                                                                          \
		((void)0)

// Null parameters.
#define ERR_FAIL_NULL_MSG(m_param, m_msg)                                                                                    \
	if (unlikely(m_param == nullptr)) {                                                                                      \
		print_error_report_message(FUNCTION_STR, __FILE__, __LINE__, "Parameter \"" #m_param "\" is null.", m_msg); \
		return;                                                                                                              \
	} else                                                                                                                   \
		((void)0)
#define ERR_FAIL_NULL(m_param) ERR_FAIL_NULL_MSG(m_param, "")
#define ERR_FAIL_NULL_V_MSG(m_param, m_retval, m_msg)                                                                        \
	if (unlikely(m_param == nullptr)) {                                                                                      \
		print_error_report_message(FUNCTION_STR, __FILE__, __LINE__, "Parameter \"" #m_param "\" is null.", m_msg); \
		return m_retval;                                                                                                     \
	} else                                                                                                                   \
		((void)0)
#define ERR_FAIL_NULL_V(m_param, m_retval) ERR_FAIL_NULL_V_MSG(m_param, m_retval, "")

// Failed conditions.
#define ERR_FAIL_COND_MSG(m_cond, m_msg)                                                                                   \
	if (unlikely(m_cond)) {                                                                                                \
		print_error_report_message(FUNCTION_STR, __FILE__, __LINE__, "Condition \"" #m_cond "\" is true.", m_msg); \
		return;                                                                                                            \
	} else                                                                                                                 \
		((void)0)
#define ERR_FAIL_COND(m_cond) ERR_FAIL_COND_MSG(m_cond, "")
#define ERR_FAIL_COND_V_MSG(m_cond, m_retval, m_msg)                                                                     \
	if (unlikely(m_cond)) {                                                                                              \
		print_error_report_message(FUNCTION_STR, __FILE__, __LINE__,                                                     \
				"Condition \"" #m_cond "\" is true. Returning: " #m_retval, m_msg);                                        \
		return m_retval;                                                                                                 \
	} else                                                                                                               \
		((void)0)
#define ERR_FAIL_COND_V(m_cond, m_retval) ERR_FAIL_COND_V_MSG(m_cond, m_retval, "")
#define ERR_CONTINUE_MSG(m_cond, m_msg)                                                                                              \
	if (unlikely(m_cond)) {                                                                                                          \
		print_error_report_message(FUNCTION_STR, __FILE__, __LINE__, "Condition \"" #m_cond "\" is true. Continuing.", m_msg); \
		continue;                                                                                                                    \
	} else                                                                                                                           \
		((void)0)
#define ERR_CONTINUE(m_cond) ERR_CONTINUE_MSG(m_cond, "")
#define ERR_BREAK_MSG(m_cond, m_msg)                                                                                               \
	if (unlikely(m_cond)) {                                                                                                        \
		print_error_report_message(FUNCTION_STR, __FILE__, __LINE__, "Condition \"" #m_cond "\" is true. Breaking.", m_msg); \
		break;                                                                                                                     \
	} else                                                                                                                         \
		((void)0)
#define ERR_BREAK(m_cond) ERR_BREAK_MSG(m_cond, "")

// Unconditional failures.
#define ERR_FAIL_MSG(m_msg)                                                                           \
	if (true) {                                                                                       \
		print_error_report_message(FUNCTION_STR, __FILE__, __LINE__, "Method/function failed.", m_msg); \
		return;                                                                                       \
	} else                                                                                            \
		((void)0)
#define ERR_FAIL() ERR_FAIL_MSG("")
#define ERR_FAIL_V_MSG(m_retval, m_msg)                                                                                      \
	if (true) {                                                                                                              \
		print_error_report_message(FUNCTION_STR, __FILE__, __LINE__, "Method/function failed. Returning: " #m_retval, m_msg); \
		return m_retval;                                                                                                     \
	} else                                                                                                                   \
		((void)0)
#define ERR_FAIL_V(m_retval) ERR_FAIL_V_MSG(m_retval, "")

// Plain errors and warnings: the text itself is the error text.
#define ERR_PRINT(m_msg) print_error_report_string(FUNCTION_STR, __FILE__, __LINE__, m_msg)
#define WARN_PRINT(m_msg) print_error_report_string(FUNCTION_STR, __FILE__, __LINE__, m_msg, ERR_REPORT_WARNING)
#define ERR_PRINT_ONCE(m_msg)       \
	if (true) {                     \
		static bool first = true;   \
		if (first) {                \
			ERR_PRINT(m_msg);       \
			first = false;          \
		}                           \
	} else                          \
		((void)0)
#define WARN_PRINT_ONCE(m_msg)      \
	if (true) {                     \
		static bool first = true;   \
		if (first) {                \
			WARN_PRINT(m_msg);      \
			first = false;          \
		}                           \
	} else                          \
		((void)0)

// Fatal forms: broken internal invariants only.
#define CRASH_COND_MSG(m_cond, m_msg)                                                                                           \
	if (unlikely(m_cond)) {                                                                                                     \
		print_error_report_message(FUNCTION_STR, __FILE__, __LINE__, "FATAL: Condition \"" #m_cond "\" is true.", m_msg); \
		error_fatal_stop();                                                                                                     \
	} else                                                                                                                      \
		((void)0)
#define CRASH_COND(m_cond) CRASH_COND_MSG(m_cond, "")
#define CRASH_NOW_MSG(m_msg)                                                                                 \
	if (true) {                                                                                              \
		print_error_report_message(FUNCTION_STR, __FILE__, __LINE__, "FATAL: Method/function failed.", m_msg); \
		error_fatal_stop();                                                                                  \
	} else                                                                                                   \
		((void)0)
#define CRASH_NOW() CRASH_NOW_MSG("")
