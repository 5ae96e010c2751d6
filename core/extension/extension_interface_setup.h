#pragma once

// The engine side of the native extension interface table: the one instance, filled once, and
// the per-family fillers that the filling calls. Each family file keeps its entries to itself.

#include "core/extension/extension_interface.h"

// Fills the table; called once on the main thread at start-up, before the first extension
// library is opened. A second call changes nothing.
void qznative_setup_interface();
// The table; all zero until qznative_setup_interface has run.
const QZNativeInterface *qznative_get_interface();

// Family fillers (one per file).
void qznative_fill_variant_entries(QZNativeInterface &r_interface);
void qznative_fill_conversion_entries(QZNativeInterface &r_interface);
void qznative_fill_lookup_entries(QZNativeInterface &r_interface);
void qznative_fill_string_entries(QZNativeInterface &r_interface);
void qznative_fill_index_entries(QZNativeInterface &r_interface);
void qznative_fill_object_entries(QZNativeInterface &r_interface);
void qznative_fill_script_instance_entries(QZNativeInterface &r_interface);
