#include "modules/qzscript/register_types.h"

#include "modules/qzscript/qzscript_cache.h"
#include "modules/qzscript/qzscript_utility_functions.h"

static QZScriptCache *script_cache = nullptr;

void initialize_qzscript_module(ModuleInitializationLevel p_level) {
	if (p_level != MODULE_INITIALIZATION_LEVEL_CORE) {
		return;
	}
	script_cache = memnew(QZScriptCache);
	// The table lives for the whole process: a second start-up finds it filled.
	if (!QZScriptUtilityFunctions::has_function("char")) {
		QZScriptUtilityFunctions::register_builtin_functions();
	}
}

void uninitialize_qzscript_module(ModuleInitializationLevel p_level) {
	// A start-up that fails early takes the modules down without having brought them up.
	if (p_level != MODULE_INITIALIZATION_LEVEL_CORE || script_cache == nullptr) {
		return;
	}
	memdelete(script_cache);
	script_cache = nullptr;
}
