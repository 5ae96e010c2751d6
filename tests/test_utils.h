#pragma once

// Helpers shared by the core tests: capture error reports through a registered handler.

#include "core/error_reporting/error_macros.h"

#include <string>
#include <vector>

struct CapturedReport {
	std::string function;
	std::string file;
	int line = 0;
	std::string error;
	std::string message;
	ErrorReportType type = ERR_REPORT_ERROR;
};

// Registers itself for its lifetime and records every report.
class ReportCapture {
	ErrorHandlerNode node;

	static void handler(void *p_self, const char *p_function, const char *p_file, int p_line, const char *p_error, const char *p_message, bool, ErrorReportType p_type) {
		static_cast<ReportCapture *>(p_self)->reports.push_back({ p_function, p_file, p_line, p_error, p_message ? p_message : "", p_type });
	}

public:
	std::vector<CapturedReport> reports;

	ReportCapture() {
		node.errfunc = handler;
		node.userdata = this;
		register_error_handler(&node);
	}
	~ReportCapture() { unregister_error_handler(&node); }

	size_t count() const { return reports.size(); }
	const std::string &last_error() const { return reports.back().error; }
	void clear() { reports.clear(); }
};
