// Binary value decoding with objects allowed, as for trusted data: any class the bytes name may
// be made and given properties. Decoded objects that nothing counts references to are freed
// here, as their receiver would.

#include "core/io/marshalls.h"
#include "core/object/ref_counted.h"
#include "fuzz/fuzz_env.h"

FUZZ_START_CORE

static void free_objects(const Variant &p_value) {
	switch (p_value.get_type()) {
		case Variant::OBJECT: {
			Object *object = p_value.get_validated_object();
			if (object && !Object::cast_to<RefCounted>(object)) {
				memdelete(object);
			}
		} break;
		case Variant::ARRAY: {
			const Array array = p_value;
			for (int i = 0; i < array.size(); i++) {
				free_objects(array[i]);
			}
		} break;
		case Variant::DICTIONARY: {
			const Dictionary dict = p_value;
			const Array keys = dict.keys();
			for (int i = 0; i < keys.size(); i++) {
				free_objects(keys[i]);
				free_objects(dict[keys[i]]);
			}
		} break;
		default:
			break;
	}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	Variant value;
	int used = 0;
	if (decode_variant(value, p_data, int(p_size), &used, true) == OK) {
		FUZZ_CHECK(used >= 0 && size_t(used) <= fuzz_padded(p_size));
		free_objects(value);
	}
	return 0;
}
