// The QZScript tokenizer and parser over any text: the token stream always reaches its end and
// the parser frees every node it made (the leak check runs at exit).

#include "fuzz/fuzz_env.h"
#include "tests/modules/qzscript/qzscript_fuzz_target.h"

FUZZ_START_CORE

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	FUZZ_CHECK(qzscript_fuzz_one(p_data, p_size));
	return 0;
}
