#pragma once

// Captures the lines printed as errors (the text-encoding reports go there).

#include "core/string/print_string.h"

#include <string>
#include <vector>

class PrintCapture {
	PrintHandlerRecord record;

	static void handler(void *p_self, const String &p_text, bool p_error, bool) {
		if (p_error) {
			static_cast<PrintCapture *>(p_self)->errors.push_back(p_text.utf8().get_data());
		}
	}

public:
	std::vector<std::string> errors;

	PrintCapture() {
		record.printfunc = handler;
		record.userdata = this;
		add_print_handler(&record);
	}
	~PrintCapture() { remove_print_handler(&record); }
};

// The code units of a String, for readable comparisons.
inline std::u32string units(const String &p_str) {
	return std::u32string(p_str.get_data(), size_t(p_str.length()));
}
