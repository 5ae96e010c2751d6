#pragma once

// What every harness shares: the core brought up once per process, as at start-up, with error
// reports kept off the terminal, and the input read as UTF-8 text.

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/input/input.h"
#include "core/input/input_map.h"
#include "core/os/os.h"
#include "core/register_core_types.h"
#include "core/string/print_string.h"
#include "core/string/translation_server.h"
#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/file_access_unix.h"
#include "drivers/unix/ip_unix.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

inline void fuzz_start_core() {
	_print_error_enabled = false;
	_print_line_enabled = false;
	for (int i = 0; i < FileAccess::ACCESS_MAX; i++) {
		FileAccess::make_default<FileAccessUnix>(FileAccess::AccessType(i));
		DirAccess::make_default<DirAccessUnix>(DirAccess::AccessType(i));
	}
	IPUnix::make_default();
	memnew(Engine);
	core_types_register();
	memnew(ProjectSettings);
	memnew(TranslationServer);
	memnew(InputMap);
	memnew(Input);
	core_singletons_register();
}

inline String fuzz_text(const uint8_t *p_data, size_t p_size) {
	String text;
	text.parse_utf8(reinterpret_cast<const char *>(p_data), int(p_size));
	return text;
}

// A binary record's length counts the padding of a byte array even where the data ends first.
inline size_t fuzz_padded(size_t p_size) {
	return (p_size + 3) & ~size_t(3);
}

// Whether p_value, or any key or element inside it, passes p_test.
template <typename F>
bool fuzz_holds(const Variant &p_value, const F &p_test) {
	if (p_test(p_value)) {
		return true;
	}
	if (p_value.get_type() == Variant::ARRAY) {
		const Array array = p_value;
		for (int i = 0; i < array.size(); i++) {
			if (fuzz_holds(array[i], p_test)) {
				return true;
			}
		}
	} else if (p_value.get_type() == Variant::DICTIONARY) {
		const Dictionary dict = p_value;
		const Array keys = dict.keys();
		for (int i = 0; i < keys.size(); i++) {
			if (fuzz_holds(keys[i], p_test) || fuzz_holds(dict[keys[i]], p_test)) {
				return true;
			}
		}
	}
	return false;
}

// A broken promise between writer and reader is a finding like a crash.
#define FUZZ_CHECK(m_cond)                                                              \
	do {                                                                                \
		if (!(m_cond)) {                                                                \
			fprintf(stderr, "check failed: %s (%s:%d)\n", #m_cond, __FILE__, __LINE__); \
			abort();                                                                    \
		}                                                                               \
	} while (0)

#define FUZZ_START_CORE                                                 \
	extern "C" int LLVMFuzzerInitialize(int *p_argc, char ***p_argv) { \
		fuzz_start_core();                                              \
		return 0;                                                       \
	}
