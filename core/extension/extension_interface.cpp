#include "core/extension/extension_interface_setup.h"

#include "core/error_reporting/error_macros.h"
#include "core/extension/native_extension.h"
#include "core/object/class_db.h"
#include "core/os/memory.h"

#include <cstddef>

// Libraries are built against the byte layout, not against this compiler's idea of the struct:
// pin the header fields and both ends of the slot array.
static_assert(offsetof(QZNativeInterface, version_major) == 0, "interface layout");
static_assert(offsetof(QZNativeInterface, version_minor) == 4, "interface layout");
static_assert(offsetof(QZNativeInterface, version_patch) == 8, "interface layout");
static_assert(offsetof(QZNativeInterface, version_string) == 16, "interface layout");
static_assert(offsetof(QZNativeInterface, mem_alloc) == 24 + 8 * 0, "slot 0");
static_assert(offsetof(QZNativeInterface, get_native_struct_size) == 24 + 8 * 6, "slot 6");
static_assert(offsetof(QZNativeInterface, variant_can_convert_strict) == 24 + 8 * 39, "slot 39");
static_assert(offsetof(QZNativeInterface, get_variant_from_type_constructor) == 24 + 8 * 40, "slot 40");
static_assert(offsetof(QZNativeInterface, variant_get_ptr_builtin_method) == 24 + 8 * 43, "slot 43");
static_assert(offsetof(QZNativeInterface, variant_get_ptr_utility_function) == 24 + 8 * 55, "slot 55");
static_assert(offsetof(QZNativeInterface, string_new_with_latin1_chars) == 24 + 8 * 56, "slot 56");
static_assert(offsetof(QZNativeInterface, string_to_wide_chars) == 24 + 8 * 70, "slot 70");
static_assert(offsetof(QZNativeInterface, string_operator_index) == 24 + 8 * 71, "slot 71");
static_assert(offsetof(QZNativeInterface, dictionary_operator_index_const) == 24 + 8 * 94, "slot 94");
static_assert(offsetof(QZNativeInterface, object_method_bind_call) == 24 + 8 * 95, "slot 95");
static_assert(offsetof(QZNativeInterface, object_get_instance_id) == 24 + 8 * 104, "slot 104");
static_assert(offsetof(QZNativeInterface, script_instance_create) == 24 + 8 * 105, "slot 105");
static_assert(offsetof(QZNativeInterface, classdb_get_class_tag) == 24 + 8 * 108, "slot 108");
static_assert(offsetof(QZNativeInterface, classdb_register_extension_class) == 24 + 8 * 109, "slot 109");
static_assert(offsetof(QZNativeInterface, get_library_path) == 24 + 8 * 117, "slot 117");
static_assert(sizeof(QZNativeInterface) == 968 && alignof(QZNativeInterface) == 8, "118 slots after a 24-byte head");
static_assert(sizeof(QZNativeCallError) == 12, "three 32-bit fields");
static_assert(sizeof(QZNativePropertyInfo) == 48, "property description record");
static_assert(sizeof(QZNativeMethodInfo) == 96 && offsetof(QZNativeMethodInfo, flags) == 56 && offsetof(QZNativeMethodInfo, default_arguments) == 80, "method description record");
static_assert(sizeof(QZNativeScriptInstanceInfo) == 21 * 8, "script instance callback table");
static_assert(sizeof(QZNativeInstanceBindingCallbacks) == 24, "instance binding callbacks");
static_assert(sizeof(QZNativeBool) == 1 && sizeof(QZNativeInt) == 8 && sizeof(QZNativeVariantType) == 4, "handle widths");
static_assert(sizeof(wchar_t) == sizeof(char32_t), "wide characters are 32-bit units on this platform");

// The engine's full version text, the same for every library.
static const char *const engine_version_text = "Ozmar Engine v4.0.zuzir12.official";

static QZNativeInterface native_interface = {};
static bool native_interface_filled = false;

static uint64_t qznative_get_native_struct_size(const char *p_name) {
	return ClassDB::get_native_struct_size(StringName(p_name));
}

void qznative_setup_interface() {
	if (native_interface_filled) {
		return;
	}
	QZNativeInterface &gi = native_interface;
	gi.version_major = 4;
	gi.version_minor = 0;
	gi.version_patch = 0;
	gi.version_string = engine_version_text;

	// The allocator's and reporter's own functions already have the table's signatures.
	gi.mem_alloc = Memory::alloc_static;
	gi.mem_realloc = Memory::realloc_block;
	gi.mem_free = Memory::free_static;
	gi.print_error = print_extension_error;
	gi.print_warning = print_extension_warning;
	gi.print_script_error = print_extension_script_error;
	gi.get_native_struct_size = qznative_get_native_struct_size;

	qznative_fill_variant_entries(gi);
	qznative_fill_conversion_entries(gi);
	qznative_fill_lookup_entries(gi);
	qznative_fill_string_entries(gi);
	qznative_fill_index_entries(gi);
	qznative_fill_object_entries(gi);
	qznative_fill_script_instance_entries(gi);

	native_interface_filled = true;
	NativeExtension::native_interface = &native_interface;
}

const QZNativeInterface *qznative_get_interface() {
	return &native_interface;
}
