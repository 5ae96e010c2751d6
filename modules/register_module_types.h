#pragma once

// The modules' registration, level by level. Start-up calls initialize_modules at the core,
// servers and scene levels in that order; shut-down calls uninitialize_modules in the reverse
// order. Each module's own register_types unit joins the table in modules/register_module_types.cpp.

enum ModuleInitializationLevel {
	MODULE_INITIALIZATION_LEVEL_CORE = 0,
	MODULE_INITIALIZATION_LEVEL_SERVERS = 1,
	MODULE_INITIALIZATION_LEVEL_SCENE = 2,
};

void initialize_modules(ModuleInitializationLevel p_level);
void uninitialize_modules(ModuleInitializationLevel p_level);
