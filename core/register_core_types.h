#pragma once

// Bring-up and take-down of the core: classes, value tables, format loaders and savers,
// and the singletons scripts reach by name. Called once each by the start-up and shut-down
// sequences, in the order register, singletons, cleanup.

void core_types_register();
void core_singletons_register();
void core_types_cleanup();
