#include "core/string/print_string.h"

#include <cstdio>

static PrintHandlerRecord *print_handler_list = nullptr;
bool _print_error_enabled = true;

void add_print_handler(PrintHandlerRecord *p_handler) {
	global_lock();
	p_handler->next = print_handler_list;
	print_handler_list = p_handler;
	global_unlock();
}

void remove_print_handler(const PrintHandlerRecord *p_handler) {
	global_lock();
	PrintHandlerRecord *prev = nullptr;
	PrintHandlerRecord *l = print_handler_list;
	while (l) {
		if (l == p_handler) {
			if (prev) {
				prev->next = l->next;
			} else {
				print_handler_list = l->next;
			}
			break;
		}
		prev = l;
		l = l->next;
	}
	global_unlock();
	ERR_FAIL_COND(l == nullptr);
}

void print_error(const String &p_string) {
	if (!_print_error_enabled) {
		return;
	}
	fprintf(stderr, "%s\n", p_string.utf8().get_data());

	global_lock();
	for (PrintHandlerRecord *l = print_handler_list; l; l = l->next) {
		l->printfunc(l->userdata, p_string, true, false);
	}
	global_unlock();
}
