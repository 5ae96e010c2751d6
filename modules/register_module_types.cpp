#include "modules/register_module_types.h"

#include "modules/qzscript/register_types.h"

// One entry per module, in registration order; uninitialisation walks the table backwards.
struct ModuleEntry {
	const char *name;
	void (*initialize)(ModuleInitializationLevel p_level);
	void (*uninitialize)(ModuleInitializationLevel p_level);
};

static const ModuleEntry module_table[] = {
	{ "qzscript", initialize_qzscript_module, uninitialize_qzscript_module },
};
static constexpr int module_count = sizeof(module_table) / sizeof(module_table[0]);

void initialize_modules(ModuleInitializationLevel p_level) {
	for (int i = 0; i < module_count; i++) {
		module_table[i].initialize(p_level);
	}
}

void uninitialize_modules(ModuleInitializationLevel p_level) {
	for (int i = module_count - 1; i >= 0; i--) {
		module_table[i].uninitialize(p_level);
	}
}
