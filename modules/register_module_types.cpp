#include "modules/register_module_types.h"

// One entry per module, in registration order; uninitialisation walks the table backwards.
struct ModuleEntry {
	const char *name;
	void (*initialize)(ModuleInitializationLevel p_level);
	void (*uninitialize)(ModuleInitializationLevel p_level);
};

// No module is built yet: the table stays empty until the first one lands.
static const ModuleEntry *const module_table = nullptr;
static constexpr int module_count = 0;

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
