#pragma once

// The QZScript module's registration: its entry joins the table of
// modules/register_module_types.cpp.

#include "modules/register_module_types.h"

void initialize_qzscript_module(ModuleInitializationLevel p_level);
void uninitialize_qzscript_module(ModuleInitializationLevel p_level);
