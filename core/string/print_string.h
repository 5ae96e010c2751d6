#pragma once

// Line printing to the standard streams, mirrored to every registered print handler.

#include "core/string/ustring.h"

typedef void (*PrintHandlerFunc)(void *p_userdata, const String &p_string, bool p_error, bool p_rich);

// One registered print handler. The record belongs to whoever registers it; the list only links it.
struct PrintHandlerRecord {
	PrintHandlerFunc printfunc = nullptr;
	void *userdata = nullptr;
	PrintHandlerRecord *next = nullptr;
};

// Newest first; both take the global lock.
void add_print_handler(PrintHandlerRecord *p_handler);
void remove_print_handler(const PrintHandlerRecord *p_handler);

// Cleared at start-up when the project disables standard error output.
extern bool _print_error_enabled;

// Writes the text and a line break to standard error, then calls the handlers with p_error true.
void print_error(const String &p_string);
