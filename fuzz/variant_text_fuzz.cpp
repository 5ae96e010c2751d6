// The text value syntax (objects refused): whatever parses is written and read back to the same
// text.

#include "core/variant/variant_parser.h"
#include "fuzz/fuzz_env.h"

FUZZ_START_CORE

static Error parse_text(const String &p_text, Variant &r_value) {
	VariantParser::StreamString stream;
	stream.text = p_text;
	String error;
	int line = 0;
	return VariantParser::parse(&stream, r_value, error, line);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	Variant value;
	if (parse_text(fuzz_text(p_data, p_size), value) != OK) {
		return 0;
	}
	String written;
	VariantWriter::write_variant_to_string(value, written);
	Variant again;
	FUZZ_CHECK(parse_text(written, again) == OK);
	String rewritten;
	VariantWriter::write_variant_to_string(again, rewritten);
	FUZZ_CHECK(rewritten == written);
	return 0;
}
