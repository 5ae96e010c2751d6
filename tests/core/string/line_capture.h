#pragma once

// Records every printed line (text and flags) through a registered print handler.

#include "core/string/print_string.h"

#include <string>
#include <vector>

struct PrintedLine {
	std::string text; // UTF-8
	bool error = false;
	bool rich = false;
};

class LineCapture {
	PrintHandlerRecord record;

	static void handler(void *p_self, const String &p_string, bool p_error, bool p_rich) {
		static_cast<LineCapture *>(p_self)->lines.push_back({ p_string.utf8().get_data(), p_error, p_rich });
	}

public:
	std::vector<PrintedLine> lines;

	std::vector<std::string> texts() const {
		std::vector<std::string> result;
		for (const PrintedLine &line : lines) {
			result.push_back(line.text);
		}
		return result;
	}

	LineCapture() {
		record.printfunc = handler;
		record.userdata = this;
		add_print_handler(&record);
	}
	~LineCapture() { remove_print_handler(&record); }
};
