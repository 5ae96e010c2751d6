#include "core/string/optimized_translation.h"

#include <cstring>

// Smaz codebook, BSD-licensed, by Salvatore Sanfilippo
static const char *const smaz_codebook[] = {
	" ",
	"the",
	"e",
	"t",
	"a",
	"of",
	"o",
	"and",
	"i",
	"n",
	"s",
	"e ",
	"r",
	" th",
	" t",
	"in",
	"he",
	"th",
	"h",
	"he ",
	"to",
	"\r\n",
	"l",
	"s ",
	"d",
	" a",
	"an",
	"er",
	"c",
	" o",
	"d ",
	"on",
	" of",
	"re",
	"of ",
	"t ",
	", ",
	"is",
	"u",
	"at",
	"   ",
	"n ",
	"or",
	"which",
	"f",
	"m",
	"as",
	"it",
	"that",
	"\n",
	"was",
	"en",
	"  ",
	" w",
	"es",
	" an",
	" i",
	"\r",
	"f ",
	"g",
	"p",
	"nd",
	" s",
	"nd ",
	"ed ",
	"w",
	"ed",
	"http://",
	"for",
	"te",
	"ing",
	"y ",
	"The",
	" c",
	"ti",
	"r ",
	"his",
	"st",
	" in",
	"ar",
	"nt",
	",",
	" to",
	"y",
	"ng",
	" h",
	"with",
	"le",
	"al",
	"to ",
	"b",
	"ou",
	"be",
	"were",
	" b",
	"se",
	"o ",
	"ent",
	"ha",
	"ng ",
	"their",
	"\"",
	"hi",
	"from",
	" f",
	"in ",
	"de",
	"ion",
	"me",
	"v",
	".",
	"ve",
	"all",
	"re ",
	"ri",
	"ro",
	"is ",
	"co",
	"f t",
	"are",
	"ea",
	". ",
	"her",
	" m",
	"er ",
	" p",
	"es ",
	"by",
	"they",
	"di",
	"ra",
	"ic",
	"not",
	"s, ",
	"d t",
	"at ",
	"ce",
	"la",
	"h ",
	"ne",
	"as ",
	"tio",
	"on ",
	"n t",
	"io",
	"we",
	" a ",
	"om",
	", a",
	"s o",
	"ur",
	"li",
	"ll",
	"ch",
	"had",
	"this",
	"e t",
	"g ",
	"e\r\n",
	" wh",
	"ere",
	" co",
	"e o",
	"a ",
	"us",
	" d",
	"ss",
	"\n\r\n",
	"\r\n\r",
	"=\"",
	" be",
	" e",
	"s a",
	"ma",
	"one",
	"t t",
	"or ",
	"but",
	"el",
	"so",
	"l ",
	"e s",
	"s,",
	"no",
	"ter",
	" wa",
	"iv",
	"ho",
	"e a",
	" r",
	"hat",
	"s t",
	"ns",
	"ch ",
	"wh",
	"tr",
	"ut",
	"/",
	"have",
	"ly ",
	"ta",
	" ha",
	" on",
	"tha",
	"-",
	" l",
	"ati",
	"en ",
	"pe",
	" re",
	"there",
	"ass",
	"si",
	" fo",
	"wa",
	"ec",
	"our",
	"who",
	"its",
	"z",
	"fo",
	"rs",
	">",
	"ot",
	"un",
	"<",
	"im",
	"th ",
	"nc",
	"ate",
	"><",
	"ver",
	"ad",
	" we",
	"ly",
	"ee",
	" n",
	"id",
	" cl",
	"ac",
	"il",
	"</",
	"rt",
	" wi",
	"div",
	"e, ",
	" it",
	"whi",
	" ma",
	"ge",
	"x",
	"e c",
	"men",
	".com",
};
static_assert(sizeof(smaz_codebook) / sizeof(smaz_codebook[0]) == 254, "codes 0 to 253 name entries; 254 and 255 start literals");

uint32_t OptimizedTranslation::hash(uint32_t p_seed, const char *p_text, int p_length) {
	uint32_t h = p_seed != 0 ? p_seed : 0x01000193;
	for (int i = 0; i < p_length; i++) {
		h = (h * 0x01000193) ^ uint32_t(int32_t(int8_t(p_text[i])));
	}
	return h;
}

int OptimizedTranslation::smaz_decompress(const uint8_t *p_src, int p_src_size, uint8_t *r_dst, int p_dst_size) {
	int in = 0;
	int out = 0;
	while (in < p_src_size) {
		uint8_t code = p_src[in];
		if (code == 254) {
			if (in + 2 > p_src_size) {
				return -1;
			}
			if (p_dst_size - out < 1) {
				break;
			}
			r_dst[out++] = p_src[in + 1];
			in += 2;
		} else if (code == 255) {
			if (in + 2 > p_src_size) {
				return -1;
			}
			int run = int(p_src[in + 1]) + 1;
			if (in + 2 + run > p_src_size) {
				return -1;
			}
			if (p_dst_size - out < run) {
				break;
			}
			memcpy(r_dst + out, p_src + in + 2, run);
			out += run;
			in += 2 + run;
		} else {
			const char *entry = smaz_codebook[code];
			int length = int(strlen(entry));
			if (p_dst_size - out < length) {
				break;
			}
			memcpy(r_dst + out, entry, length);
			out += length;
			in += 1;
		}
	}
	return out;
}

StringName OptimizedTranslation::get_message(const StringName &p_src_text, const StringName &) const {
	int table_size = hash_table.size();
	if (table_size == 0) {
		return StringName();
	}
	CharString text = String(p_src_text).utf8();
	uint32_t h = hash(0, text.get_data(), text.length());
	int32_t bucket = hash_table[h % uint32_t(table_size)];
	if (bucket == -1) {
		return StringName();
	}

	// Sizes in 64 bits so that no sum of stored values can wrap.
	const int64_t bucket_words = bucket_table.size();
	ERR_FAIL_COND_V(bucket < 0 || int64_t(bucket) + 2 > bucket_words, StringName());
	const int32_t *words = bucket_table.ptr() + bucket;
	int32_t count = words[0];
	if (count <= 0) {
		return StringName();
	}
	ERR_FAIL_COND_V(int64_t(bucket) + 2 + int64_t(count) * 4 > bucket_words, StringName());

	uint32_t key = hash(uint32_t(words[1]), text.get_data(), text.length());
	const int32_t *element = nullptr;
	for (int32_t i = 0; i < count; i++) {
		if (uint32_t(words[2 + i * 4]) == key) {
			element = words + 2 + i * 4;
			break;
		}
	}
	if (!element) {
		return StringName();
	}

	int32_t offset = element[1];
	int32_t comp_size = element[2];
	int32_t uncomp_size = element[3];
	ERR_FAIL_COND_V(offset < 0 || comp_size < 0 || uncomp_size < 0 || int64_t(offset) + comp_size > strings.size(), StringName());
	const uint8_t *stored = strings.ptr() + offset;

	if (comp_size == uncomp_size) {
		return StringName(String::from_utf8(reinterpret_cast<const char *>(stored), uncomp_size));
	}

	// No code expands to more than 7 bytes, so a larger stated size only adds zeros that the
	// terminator would cut off anyway; the buffer never grows past what the input can fill.
	int room = int(MIN(int64_t(uncomp_size), int64_t(comp_size) * 7));
	Vector<uint8_t> buffer;
	buffer.resize(room + 1);
	uint8_t *dst = buffer.ptrw();
	memset(dst, 0, room + 1);
	int written = smaz_decompress(stored, comp_size, dst, room);
	ERR_FAIL_COND_V(written < 0, StringName());
	return StringName(String::from_utf8(reinterpret_cast<const char *>(dst), int(strnlen(reinterpret_cast<const char *>(dst), written))));
}

StringName OptimizedTranslation::get_plural_message(const StringName &p_src_text, const StringName &, int, const StringName &p_context) const {
	return get_message(p_src_text, p_context);
}

void OptimizedTranslation::generate(const Ref<Translation> &) {
}

bool OptimizedTranslation::_set(const StringName &p_name, const Variant &p_value) {
	String name = p_name;
	if (name == "hash_table") {
		hash_table = p_value;
	} else if (name == "bucket_table") {
		bucket_table = p_value;
	} else if (name == "strings") {
		strings = p_value;
	} else if (name == "load_from") {
		Ref<Translation> from = Ref<Translation>(Object::cast_to<Translation>(p_value.operator Object *()));
		if (from.is_valid()) {
			generate(from);
		}
	} else {
		return false;
	}
	return true;
}

bool OptimizedTranslation::_get(const StringName &p_name, Variant &r_ret) const {
	String name = p_name;
	if (name == "hash_table") {
		r_ret = hash_table;
	} else if (name == "bucket_table") {
		r_ret = bucket_table;
	} else if (name == "strings") {
		r_ret = strings;
	} else {
		return false;
	}
	return true;
}

void OptimizedTranslation::_get_property_list(List<PropertyInfo> *p_list) const {
	p_list->push_back(PropertyInfo(Variant::PACKED_INT32_ARRAY, "hash_table"));
	p_list->push_back(PropertyInfo(Variant::PACKED_INT32_ARRAY, "bucket_table"));
	p_list->push_back(PropertyInfo(Variant::PACKED_BYTE_ARRAY, "strings"));
	p_list->push_back(PropertyInfo(Variant::OBJECT, "load_from", PROPERTY_HINT_RESOURCE_TYPE, "Translation", PROPERTY_USAGE_EDITOR));
}

void OptimizedTranslation::_bind_methods() {
	ClassDB::bind_method(D_METHOD("generate", "from"), &OptimizedTranslation::generate);
}
