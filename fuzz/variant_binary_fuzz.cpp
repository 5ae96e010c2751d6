// Binary value decoding with objects refused: whatever decodes encodes again, and the encoding
// decodes to a value that encodes to the same bytes. An object arrives as a stand-in holding its
// id, and a stand-in is written with its own id, so values with objects only encode again.

#include "core/io/marshalls.h"
#include "fuzz/fuzz_env.h"

FUZZ_START_CORE

static Vector<uint8_t> encoded(const Variant &p_value) {
	int len = 0;
	FUZZ_CHECK(encode_variant(p_value, nullptr, len) == OK);
	Vector<uint8_t> bytes;
	bytes.resize(len);
	int written = 0;
	FUZZ_CHECK(encode_variant(p_value, bytes.ptrw(), written) == OK);
	FUZZ_CHECK(written == len);
	return bytes;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	Variant value;
	int used = 0;
	if (decode_variant(value, p_data, int(p_size), &used, false) != OK) {
		return 0;
	}
	FUZZ_CHECK(used >= 0 && size_t(used) <= fuzz_padded(p_size));
	const Vector<uint8_t> bytes = encoded(value);
	if (fuzz_holds(value, [](const Variant &p_v) { return p_v.get_type() == Variant::OBJECT; })) {
		return 0;
	}
	Variant again;
	int again_used = 0;
	FUZZ_CHECK(decode_variant(again, bytes.ptr(), bytes.size(), &again_used, false) == OK);
	FUZZ_CHECK(again_used == bytes.size());
	FUZZ_CHECK(encoded(again) == bytes);
	return 0;
}
