#pragma once

// Line printing to the console, mirrored to registered print handlers (the debugger's way of
// seeing output). Handlers are called newest first under the global lock, so a handler may
// print again but must not block on another thread that prints.

#include "core/string/ustring.h"

typedef void (*PrintHandlerFunc)(void *p_userdata, const String &p_string, bool p_error, bool p_rich);

// One registered handler. The record belongs to whoever registers it; the list only links it.
struct PrintHandlerRecord {
	PrintHandlerFunc printfunc = nullptr;
	void *userdata = nullptr;
	PrintHandlerRecord *next = nullptr;
};

// Newest first; adding a record that is already registered moves it to the front.
void add_print_handler(PrintHandlerRecord *p_handler);
// Reports a record that is not registered and changes nothing.
void remove_print_handler(const PrintHandlerRecord *p_handler);

// Cleared at start-up by "application/run/disable_stdout" and "application/run/disable_stderr".
extern bool _print_line_enabled;
extern bool _print_error_enabled;

void print_line(const String &p_string);
void print_error(const String &p_string);
// Turns the markup tags ("[b]", "[color=red]", ...) into terminal sequences for the console;
// handlers receive the text with its tags.
void print_rich(const String &p_string);

bool is_print_verbose_enabled();
// Prints only while the OS layer's verbose output is on.
void print_verbose(const String &p_string);
