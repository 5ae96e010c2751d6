#include "core/error_reporting/error_list.h"

static const char *const error_names[] = {
	"OK",
	"Failed",
	"Unavailable",
	"Unconfigured",
	"Unauthorized",
	"Parameter out of range",
	"Out of memory",
	"File not found",
	"File: Bad drive",
	"File: Bad path",
	"File: Permission denied",
	"File already in use",
	"Can't open file",
	"Can't write file",
	"Can't read file",
	"File unrecognized",
	"File corrupt",
	"Missing dependencies for file",
	"End of file",
	"Can't open",
	"Can't create",
	"Query failed",
	"Already in use",
	"Locked",
	"Timeout",
	"Can't connect",
	"Can't resolve",
	"Connection error",
	"Can't acquire resource",
	"Can't fork",
	"Invalid data",
	"Invalid parameter",
	"Already exists",
	"Does not exist",
	"Can't read database",
	"Can't write database",
	"Compilation failed",
	"Method not found",
	"Link failed",
	"Script failed",
	"Cyclic link detected",
	"Invalid declaration",
	"Duplicate symbol",
	"Parse error",
	"Busy",
	"Skip",
	"Help",
	"Bug",
	"Printer on fire",
};

static_assert(sizeof(error_names) / sizeof(error_names[0]) == ERR_MAX, "One text per error code.");

const char *error_names_get(int p_error) {
	if (p_error < 0 || p_error >= ERR_MAX) {
		return "(invalid error code)";
	}
	return error_names[p_error];
}
