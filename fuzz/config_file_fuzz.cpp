// Configuration file text.

#include "core/io/config_file.h"
#include "fuzz/fuzz_env.h"

FUZZ_START_CORE

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	Ref<ConfigFile> config;
	config.instantiate();
	config->parse(fuzz_text(p_data, p_size));
	return 0;
}
