#pragma once

#include "core/error_reporting/error_macros.h"

// A destination of printed lines and error reports (standard streams, log files).
class Logger {
public:
	virtual void log_error(const char *p_function, const char *p_file, int p_line, const char *p_code, const char *p_rationale, bool p_editor_notify, ErrorReportType p_type) = 0;
	virtual ~Logger() {}
};
