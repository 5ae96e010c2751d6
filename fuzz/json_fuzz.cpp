// JSON text: whatever parses is written and read back to the same text, unless a number too
// large for a double became infinite (written with the engine's name for it, which JSON lacks).

#include "core/io/json.h"
#include "fuzz/fuzz_env.h"

FUZZ_START_CORE

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	Ref<JSON> json;
	json.instantiate();
	if (json->parse(fuzz_text(p_data, p_size)) != OK) {
		return 0;
	}
	const auto infinite = [](const Variant &p_v) { return p_v.get_type() == Variant::FLOAT && !std::isfinite(double(p_v)); };
	if (fuzz_holds(json->get_data(), infinite)) {
		return 0;
	}
	const String written = json->stringify(json->get_data());
	Ref<JSON> again;
	again.instantiate();
	FUZZ_CHECK(again->parse(written) == OK);
	FUZZ_CHECK(again->stringify(again->get_data()) == written);
	return 0;
}
