// libFuzzer entry: every input must end in TK_EOF, never crash and free all it made (the leak
// check of the address sanitizer runs at exit).

#include "tests/modules/qzscript/qzscript_fuzz_target.h"

#include "core/string/string_name.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
	StringName::setup();
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	if (!qzscript_fuzz_one(p_data, p_size)) {
		abort();
	}
	return 0;
}
