// Built-in methods of the packed arrays: the set every packed type shares, then the byte
// array's own (text, compression, fixed-width numbers, encoded values, reinterpreting
// conversions). Every method works on the array inside the value's shared holder, so a change is
// seen through every copy of the value; writers make the element storage private first.

#include "core/io/compression.h"
#include "core/io/image.h"
#include "core/io/marshalls.h"
#include "core/math/color.h"
#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/templates/local_vector.h"
#include "core/variant/variant_call_internal.h"

#include <cstring>
#include <type_traits>

namespace {

// ---- The methods every packed array shares ----

// Sort order of the elements: numbers and strings by their own <, vectors and colours component
// by component, the first unequal component deciding (the last one when all before are equal).
template <typename T>
struct PackedLess {
	_FORCE_INLINE_ bool operator()(const T &p_a, const T &p_b) const { return p_a < p_b; }
};

template <>
struct PackedLess<Vector2> {
	bool operator()(const Vector2 &p_a, const Vector2 &p_b) const {
		return p_a.x != p_b.x ? p_a.x < p_b.x : p_a.y < p_b.y;
	}
};

template <>
struct PackedLess<Vector3> {
	bool operator()(const Vector3 &p_a, const Vector3 &p_b) const {
		if (p_a.x != p_b.x) {
			return p_a.x < p_b.x;
		}
		return p_a.y != p_b.y ? p_a.y < p_b.y : p_a.z < p_b.z;
	}
};

template <>
struct PackedLess<Color> {
	bool operator()(const Color &p_a, const Color &p_b) const {
		if (p_a.r != p_b.r) {
			return p_a.r < p_b.r;
		}
		if (p_a.g != p_b.g) {
			return p_a.g < p_b.g;
		}
		return p_a.b != p_b.b ? p_a.b < p_b.b : p_a.a < p_b.a;
	}
};

// Thin wrappers: a `const` receiver registers the method as const. Indices and sizes arrive as
// 64-bit script integers and are checked or clamped before they narrow to the array's 32 bits:
// cutting them would turn 4294967296 into 0.
inline int clamp_to_int(int64_t p_value) {
	return int(CLAMP(p_value, int64_t(INT32_MIN), int64_t(INT32_MAX)));
}

template <typename T>
struct PackedMethods {
	typedef Vector<T> Packed;

	static int64_t size(const Packed *p_self) { return p_self->size(); }
	static bool is_empty(const Packed *p_self) { return p_self->is_empty(); }
	static void set(Packed *p_self, int64_t p_index, const T &p_value) {
		const auto size = [p_self]() { return p_self->size(); };
		ERR_FAIL_INDEX(p_index, size());
		p_self->set(int(p_index), p_value);
	}
	static bool push_back(Packed *p_self, const T &p_value) { return p_self->push_back(p_value); }
	static bool append(Packed *p_self, const T &p_value) { return p_self->append(p_value); }
	static void append_array(Packed *p_self, const Packed &p_array) { p_self->append_array(p_array); }
	static void remove_at(Packed *p_self, int64_t p_index) {
		const auto size = [p_self]() { return p_self->size(); };
		ERR_FAIL_INDEX(p_index, size());
		p_self->remove_at(int(p_index));
	}
	static int64_t insert(Packed *p_self, int64_t p_pos, const T &p_value) {
		const auto size = [p_self]() { return p_self->size(); };
		ERR_FAIL_INDEX_V(p_pos, size() + 1, int64_t(ERR_INVALID_PARAMETER));
		return p_self->insert(int(p_pos), p_value);
	}
	static void fill(Packed *p_self, const T &p_value) { p_self->fill(p_value); }

	// New number elements are zeroed rather than left as whatever the allocator returned, so
	// scripts never see stale memory.
	static int64_t resize(Packed *p_self, int64_t p_size) {
		constexpr int64_t max_size = INT32_MAX;
		ERR_FAIL_COND_V(p_size > max_size, int64_t(ERR_OUT_OF_MEMORY));
		const int p_new_size = clamp_to_int(p_size);
		const int old_size = p_self->size();
		const Error err = p_self->resize(p_new_size);
		if constexpr (std::is_arithmetic<T>::value) {
			if (err == OK && p_new_size > old_size) {
				memset(p_self->ptrw() + old_size, 0, size_t(p_new_size - old_size) * sizeof(T));
			}
		}
		return err;
	}

	static bool has(const Packed *p_self, const T &p_value) { return p_self->has(p_value); }
	static void reverse(Packed *p_self) { p_self->reverse(); }
	static Packed slice(const Packed *p_self, int64_t p_begin, int64_t p_end) { return p_self->slice(clamp_to_int(p_begin), clamp_to_int(p_end)); }

	// A string element has no fixed-width form: each is written as its UTF-8 text and a zero
	// byte, so the bytes carry the text and never the address of its storage.
	static PackedByteArray to_byte_array(const Packed *p_self) {
		if constexpr (std::is_trivially_copyable<T>::value) {
			return p_self->to_byte_array();
		} else {
			PackedByteArray bytes;
			int64_t total = 0;
			for (int i = 0; i < p_self->size(); i++) {
				total += int64_t((*p_self)[i].utf8().length()) + 1;
			}
			ERR_FAIL_COND_V_MSG(total > INT32_MAX, bytes, "The text of the strings does not fit in a byte array.");
			if (total == 0 || bytes.resize(int(total)) != OK) {
				return bytes;
			}
			uint8_t *w = bytes.ptrw();
			for (int i = 0; i < p_self->size(); i++) {
				const CharString text = (*p_self)[i].utf8();
				memcpy(w, text.get_data(), size_t(text.length()) + 1);
				w += text.length() + 1;
			}
			return bytes;
		}
	}

	static void sort(Packed *p_self) { p_self->template sort_custom<PackedLess<T>>(); }
	static int64_t bsearch(Packed *p_self, const T &p_value, bool p_before) { return p_self->template bsearch<PackedLess<T>>(p_value, p_before); }
	static Packed duplicate(Packed *p_self) { return p_self->duplicate(); }
	static int64_t find(const Packed *p_self, const T &p_value, int64_t p_from) { return p_self->find(p_value, clamp_to_int(p_from)); }
	static int64_t rfind(const Packed *p_self, const T &p_value, int64_t p_from) { return p_self->rfind(p_value, clamp_to_int(p_from)); }
	static int64_t count(const Packed *p_self, const T &p_value) { return p_self->count(p_value); }
};

// Registers the shared set in its fixed order; the byte array has no to_byte_array of its own.
template <typename T>
void bind_packed_common() {
	typedef PackedMethods<T> M;
	typedef Vector<T> P;
	bind_function<P, M::size>("size");
	bind_function<P, M::is_empty>("is_empty");
	bind_function<P, M::set>("set", sarray("index", "value"));
	bind_function<P, M::push_back>("push_back", sarray("value"));
	bind_function<P, M::append>("append", sarray("value"));
	bind_function<P, M::append_array>("append_array", sarray("array"));
	bind_function<P, M::remove_at>("remove_at", sarray("index"));
	bind_function<P, M::insert>("insert", sarray("at_index", "value"));
	bind_function<P, M::fill>("fill", sarray("value"));
	bind_function<P, M::resize>("resize", sarray("new_size"));
	bind_function<P, M::has>("has", sarray("value"));
	bind_function<P, M::reverse>("reverse");
	bind_function<P, M::slice>("slice", sarray("begin", "end"), varray(INT32_MAX));
	if constexpr (!std::is_same<T, uint8_t>::value) {
		bind_function<P, M::to_byte_array>("to_byte_array");
	}
	bind_function<P, M::sort>("sort");
	bind_function<P, M::bsearch>("bsearch", sarray("value", "before"), varray(true));
	bind_function<P, M::duplicate>("duplicate");
	bind_function<P, M::find>("find", sarray("value", "from"), varray(0));
	bind_function<P, M::rfind>("rfind", sarray("value", "from"), varray(-1));
	bind_function<P, M::count>("count", sarray("value"));
}

// ---- PackedByteArray: text ----

// Bytes 1 to 255 become the code points of the same value; the text ends at the first zero.
String func_PackedByteArray_get_string_from_ascii(const PackedByteArray *p_instance) {
	String s;
	const int size = p_instance->size();
	if (size == 0) {
		return s;
	}
	const uint8_t *r = p_instance->ptr();
	const void *zero = memchr(r, 0, size_t(size));
	const int len = zero ? int(static_cast<const uint8_t *>(zero) - r) : size;
	if (len == 0 || s.resize(len + 1) != OK) {
		return s;
	}
	char32_t *w = s.ptrw();
	for (int i = 0; i < len; i++) {
		w[i] = r[i];
	}
	w[len] = 0;
	return s;
}

String func_PackedByteArray_get_string_from_utf8(const PackedByteArray *p_instance) {
	String s;
	if (p_instance->size() > 0) {
		s.parse_utf8(reinterpret_cast<const char *>(p_instance->ptr()), p_instance->size());
	}
	return s;
}

// The units are copied out: the byte block is not guaranteed to be a char16_t object.
String func_PackedByteArray_get_string_from_utf16(const PackedByteArray *p_instance) {
	String s;
	const int units = p_instance->size() / 2;
	if (units == 0) {
		return s;
	}
	LocalVector<char16_t> buffer;
	buffer.resize(uint32_t(units));
	memcpy(buffer.ptr(), p_instance->ptr(), size_t(units) * 2);
	s.parse_utf16(buffer.ptr(), units);
	return s;
}

String func_PackedByteArray_get_string_from_utf32(const PackedByteArray *p_instance) {
	String s;
	const int units = p_instance->size() / 4;
	Vector<char32_t> buffer;
	if (units == 0 || buffer.resize(units) != OK) {
		return s;
	}
	memcpy(buffer.ptrw(), p_instance->ptr(), size_t(units) * 4);
	s = String(buffer.ptr(), units);
	return s;
}

String func_PackedByteArray_hex_encode(const PackedByteArray *p_instance) {
	return String::bytes_to_hex(p_instance->ptr(), p_instance->size());
}

// ---- PackedByteArray: compression ----

PackedByteArray func_PackedByteArray_compress(const PackedByteArray *p_instance, int p_mode) {
	PackedByteArray compressed;
	const int size = p_instance->size();
	if (size == 0) {
		return compressed;
	}
	const Compression::Mode mode = Compression::Mode(p_mode);
	// The codec writes up to the bound without checking: never hand it a smaller buffer.
	const int bound = Compression::get_max_compressed_buffer_size(size, mode);
	if (bound < 0 || compressed.resize(bound) != OK) {
		compressed.clear();
		return compressed;
	}
	const int written = Compression::compress(compressed.ptrw(), p_instance->ptr(), size, mode);
	compressed.resize(written >= 0 ? written : 0);
	return compressed;
}

PackedByteArray func_PackedByteArray_decompress(const PackedByteArray *p_instance, int64_t p_buffer_size, int p_mode) {
	PackedByteArray decompressed;
	if (p_buffer_size <= 0) {
		ERR_FAIL_V_MSG(decompressed, "Decompression buffer size must be greater than zero.");
	}
	if (p_instance->size() == 0) {
		ERR_FAIL_V_MSG(decompressed, "Compressed buffer size must be greater than zero.");
	}
	// Cutting a larger size to 32 bits would decompress into a buffer of some unrelated size.
	ERR_FAIL_COND_V_MSG(p_buffer_size > INT32_MAX, decompressed, "Decompression buffer size must fit in a 32-bit integer.");
	if (decompressed.resize(int(p_buffer_size)) != OK) {
		return decompressed;
	}
	const int produced = Compression::decompress(decompressed.ptrw(), int(p_buffer_size), p_instance->ptr(), p_instance->size(), Compression::Mode(p_mode));
	decompressed.resize(produced >= 0 ? produced : 0);
	return decompressed;
}

PackedByteArray func_PackedByteArray_decompress_dynamic(const PackedByteArray *p_instance, int64_t p_max_output_size, int p_mode) {
	PackedByteArray decompressed;
	// No output can exceed a 32-bit limit, and every negative limit means none.
	const int limit = p_max_output_size < 0 ? -1 : int(MIN(p_max_output_size, int64_t(INT32_MAX)));
	const int result = Compression::decompress_dynamic(decompressed, limit, p_instance->ptr(), p_instance->size(), Compression::Mode(p_mode));
	if (result != OK) {
		decompressed.clear();
		ERR_FAIL_V_MSG(decompressed, "Decompression failed.");
	}
	return decompressed;
}

// ---- PackedByteArray: fixed-width numbers, little-endian at any byte offset ----
// Offsets are compared in 64 bits, so no offset wraps into the array. Encoders write through
// ptrw(), which gives this array private storage; they never grow it.

int64_t func_PackedByteArray_decode_u8(const PackedByteArray *p_instance, int64_t p_offset) {
	const int64_t size = p_instance->size();
	ERR_FAIL_COND_V(p_offset < 0 || p_offset > int64_t(size) - 1, 0);
	return p_instance->ptr()[p_offset];
}

int64_t func_PackedByteArray_decode_s8(const PackedByteArray *p_instance, int64_t p_offset) {
	const int64_t size = p_instance->size();
	ERR_FAIL_COND_V(p_offset < 0 || p_offset > int64_t(size) - 1, 0);
	return int8_t(p_instance->ptr()[p_offset]);
}

int64_t func_PackedByteArray_decode_u16(const PackedByteArray *p_instance, int64_t p_offset) {
	const int64_t size = p_instance->size();
	ERR_FAIL_COND_V(p_offset < 0 || p_offset > (int64_t(size) - 2), 0);
	return decode_uint16(p_instance->ptr() + p_offset);
}

int64_t func_PackedByteArray_decode_s16(const PackedByteArray *p_instance, int64_t p_offset) {
	const int64_t size = p_instance->size();
	ERR_FAIL_COND_V(p_offset < 0 || p_offset > (int64_t(size) - 2), 0);
	return int16_t(decode_uint16(p_instance->ptr() + p_offset));
}

int64_t func_PackedByteArray_decode_u32(const PackedByteArray *p_instance, int64_t p_offset) {
	const int64_t size = p_instance->size();
	ERR_FAIL_COND_V(p_offset < 0 || p_offset > (int64_t(size) - 4), 0);
	return decode_uint32(p_instance->ptr() + p_offset);
}

int64_t func_PackedByteArray_decode_s32(const PackedByteArray *p_instance, int64_t p_offset) {
	const int64_t size = p_instance->size();
	ERR_FAIL_COND_V(p_offset < 0 || p_offset > (int64_t(size) - 4), 0);
	return int32_t(decode_uint32(p_instance->ptr() + p_offset));
}

int64_t func_PackedByteArray_decode_u64(const PackedByteArray *p_instance, int64_t p_offset) {
	const int64_t size = p_instance->size();
	ERR_FAIL_COND_V(p_offset < 0 || p_offset > (int64_t(size) - 8), 0);
	return int64_t(decode_uint64(p_instance->ptr() + p_offset));
}

int64_t func_PackedByteArray_decode_s64(const PackedByteArray *p_instance, int64_t p_offset) {
	const int64_t size = p_instance->size();
	ERR_FAIL_COND_V(p_offset < 0 || p_offset > (int64_t(size) - 8), 0);
	return int64_t(decode_uint64(p_instance->ptr() + p_offset));
}

double func_PackedByteArray_decode_half(const PackedByteArray *p_instance, int64_t p_offset) {
	const int64_t size = p_instance->size();
	ERR_FAIL_COND_V(p_offset < 0 || p_offset > (int64_t(size) - 2), 0);
	return Image::half_to_float(decode_uint16(p_instance->ptr() + p_offset));
}

double func_PackedByteArray_decode_float(const PackedByteArray *p_instance, int64_t p_offset) {
	const int64_t size = p_instance->size();
	ERR_FAIL_COND_V(p_offset < 0 || p_offset > (int64_t(size) - 4), 0);
	return decode_float(p_instance->ptr() + p_offset);
}

double func_PackedByteArray_decode_double(const PackedByteArray *p_instance, int64_t p_offset) {
	const int64_t size = p_instance->size();
	ERR_FAIL_COND_V(p_offset < 0 || p_offset > (int64_t(size) - 8), 0);
	return decode_double(p_instance->ptr() + p_offset);
}

void func_PackedByteArray_encode_u8(PackedByteArray *p_instance, int64_t p_offset, int64_t p_value) {
	const int64_t size = p_instance->size();
	ERR_FAIL_COND(p_offset < 0 || p_offset > int64_t(size) - 1);
	p_instance->ptrw()[p_offset] = uint8_t(p_value);
}

void func_PackedByteArray_encode_s8(PackedByteArray *p_instance, int64_t p_offset, int64_t p_value) {
	const int64_t size = p_instance->size();
	ERR_FAIL_COND(p_offset < 0 || p_offset > int64_t(size) - 1);
	p_instance->ptrw()[p_offset] = uint8_t(p_value);
}

void func_PackedByteArray_encode_u16(PackedByteArray *p_instance, int64_t p_offset, int64_t p_value) {
	const int64_t size = p_instance->size();
	ERR_FAIL_COND(p_offset < 0 || p_offset > int64_t(size) - 2);
	encode_uint16(uint16_t(p_value), p_instance->ptrw() + p_offset);
}

void func_PackedByteArray_encode_s16(PackedByteArray *p_instance, int64_t p_offset, int64_t p_value) {
	const int64_t size = p_instance->size();
	ERR_FAIL_COND(p_offset < 0 || p_offset > int64_t(size) - 2);
	encode_uint16(uint16_t(p_value), p_instance->ptrw() + p_offset);
}

void func_PackedByteArray_encode_u32(PackedByteArray *p_instance, int64_t p_offset, int64_t p_value) {
	const int64_t size = p_instance->size();
	ERR_FAIL_COND(p_offset < 0 || p_offset > int64_t(size) - 4);
	encode_uint32(uint32_t(p_value), p_instance->ptrw() + p_offset);
}

void func_PackedByteArray_encode_s32(PackedByteArray *p_instance, int64_t p_offset, int64_t p_value) {
	const int64_t size = p_instance->size();
	ERR_FAIL_COND(p_offset < 0 || p_offset > int64_t(size) - 4);
	encode_uint32(uint32_t(p_value), p_instance->ptrw() + p_offset);
}

void func_PackedByteArray_encode_u64(PackedByteArray *p_instance, int64_t p_offset, int64_t p_value) {
	const int64_t size = p_instance->size();
	ERR_FAIL_COND(p_offset < 0 || p_offset > int64_t(size) - 8);
	encode_uint64(uint64_t(p_value), p_instance->ptrw() + p_offset);
}

void func_PackedByteArray_encode_s64(PackedByteArray *p_instance, int64_t p_offset, int64_t p_value) {
	const int64_t size = p_instance->size();
	ERR_FAIL_COND(p_offset < 0 || p_offset > int64_t(size) - 8);
	encode_uint64(uint64_t(p_value), p_instance->ptrw() + p_offset);
}

void func_PackedByteArray_encode_half(PackedByteArray *p_instance, int64_t p_offset, double p_value) {
	const int64_t size = p_instance->size();
	ERR_FAIL_COND(p_offset < 0 || p_offset > int64_t(size) - 2);
	encode_uint16(Image::make_half_float(float(p_value)), p_instance->ptrw() + p_offset);
}

void func_PackedByteArray_encode_float(PackedByteArray *p_instance, int64_t p_offset, double p_value) {
	const int64_t size = p_instance->size();
	ERR_FAIL_COND(p_offset < 0 || p_offset > int64_t(size) - 4);
	encode_float(float(p_value), p_instance->ptrw() + p_offset);
}

void func_PackedByteArray_encode_double(PackedByteArray *p_instance, int64_t p_offset, double p_value) {
	const int64_t size = p_instance->size();
	ERR_FAIL_COND(p_offset < 0 || p_offset > int64_t(size) - 8);
	encode_double(p_value, p_instance->ptrw() + p_offset);
}

// ---- PackedByteArray: values in the binary value format ----

// The bytes from p_offset to the end; none when the offset lies at or past the end, so no
// pointer outside the array is ever formed.
struct ByteTail {
	const uint8_t *ptr = nullptr;
	int len = 0;
};

ByteTail byte_tail(const PackedByteArray &p_array, int64_t p_offset) {
	ByteTail tail;
	if (p_offset < p_array.size()) {
		tail.ptr = p_array.ptr() + p_offset;
		tail.len = int(p_array.size() - p_offset);
	}
	return tail;
}

bool func_PackedByteArray_has_encoded_var(const PackedByteArray *p_instance, int64_t p_offset, bool p_allow_objects) {
	ERR_FAIL_COND_V(p_offset < 0, false);
	const ByteTail tail = byte_tail(*p_instance, p_offset);
	Variant value;
	return decode_variant(value, tail.ptr, tail.len, nullptr, p_allow_objects) == OK;
}

Variant func_PackedByteArray_decode_var(const PackedByteArray *p_instance, int64_t p_offset, bool p_allow_objects) {
	ERR_FAIL_COND_V(p_offset < 0, Variant());
	const ByteTail tail = byte_tail(*p_instance, p_offset);
	Variant value;
	if (decode_variant(value, tail.ptr, tail.len, nullptr, p_allow_objects) != OK) {
		return Variant();
	}
	return value;
}

int64_t func_PackedByteArray_decode_var_size(const PackedByteArray *p_instance, int64_t p_offset, bool p_allow_objects) {
	ERR_FAIL_COND_V(p_offset < 0, 0);
	const ByteTail tail = byte_tail(*p_instance, p_offset);
	Variant value;
	int read = 0;
	if (decode_variant(value, tail.ptr, tail.len, &read, p_allow_objects) != OK) {
		return 0;
	}
	return read;
}

// Measures first so that a value that does not fit writes nothing: the array is never grown.
int64_t func_PackedByteArray_encode_var(PackedByteArray *p_instance, int64_t p_offset, const Variant &p_value, bool p_allow_objects) {
	ERR_FAIL_COND_V(p_offset < 0, -1);
	const uint64_t size = uint64_t(p_instance->size());
	uint8_t *w = p_instance->ptrw();
	int len = 0;
	if (encode_variant(p_value, nullptr, len, p_allow_objects) != OK) {
		return -1;
	}
	if (uint64_t(p_offset) + uint64_t(len) > size) {
		return -1;
	}
	encode_variant(p_value, w + p_offset, len, p_allow_objects);
	return len;
}

// ---- PackedByteArray: the bytes as another number array ----

PackedInt32Array func_PackedByteArray_decode_s32_array(const PackedByteArray *p_instance) {
	const uint64_t size = uint64_t(p_instance->size());
	PackedInt32Array dest;
	if (size == 0) {
		return dest;
	}
	ERR_FAIL_COND_V_MSG(size % sizeof(int32_t), dest, "PackedByteArray size must be a multiple of 4 (size of 32-bit integer) to convert to PackedInt32Array.");
	dest.resize(int(size / sizeof(int32_t)));
	ERR_FAIL_COND_V(dest.size() == 0, dest);
	memcpy(dest.ptrw(), p_instance->ptr(), size);
	return dest;
}

PackedInt64Array func_PackedByteArray_decode_s64_array(const PackedByteArray *p_instance) {
	const uint64_t size = uint64_t(p_instance->size());
	PackedInt64Array dest;
	if (size == 0) {
		return dest;
	}
	ERR_FAIL_COND_V_MSG(size % sizeof(int64_t), dest, "PackedByteArray size must be a multiple of 8 (size of 64-bit integer) to convert to PackedInt64Array.");
	dest.resize(int(size / sizeof(int64_t)));
	ERR_FAIL_COND_V(dest.size() == 0, dest);
	memcpy(dest.ptrw(), p_instance->ptr(), size);
	return dest;
}

PackedFloat32Array func_PackedByteArray_decode_float_array(const PackedByteArray *p_instance) {
	const uint64_t size = uint64_t(p_instance->size());
	PackedFloat32Array dest;
	if (size == 0) {
		return dest;
	}
	ERR_FAIL_COND_V_MSG(size % sizeof(float), dest, "PackedByteArray size must be a multiple of 4 (size of 32-bit float) to convert to PackedFloat32Array.");
	dest.resize(int(size / sizeof(float)));
	ERR_FAIL_COND_V(dest.size() == 0, dest);
	memcpy(dest.ptrw(), p_instance->ptr(), size);
	return dest;
}

PackedFloat64Array func_PackedByteArray_decode_double_array(const PackedByteArray *p_instance) {
	const uint64_t size = uint64_t(p_instance->size());
	PackedFloat64Array dest;
	if (size == 0) {
		return dest;
	}
	ERR_FAIL_COND_V_MSG(size % sizeof(double), dest, "PackedByteArray size must be a multiple of 8 (size of 64-bit double) to convert to PackedFloat64Array.");
	dest.resize(int(size / sizeof(double)));
	ERR_FAIL_COND_V(dest.size() == 0, dest);
	memcpy(dest.ptrw(), p_instance->ptr(), size);
	return dest;
}

void bind_byte_array_methods() {
	typedef PackedByteArray P;
	bind_function<P, func_PackedByteArray_get_string_from_ascii>("get_string_from_ascii");
	bind_function<P, func_PackedByteArray_get_string_from_utf8>("get_string_from_utf8");
	bind_function<P, func_PackedByteArray_get_string_from_utf16>("get_string_from_utf16");
	bind_function<P, func_PackedByteArray_get_string_from_utf32>("get_string_from_utf32");
	bind_function<P, func_PackedByteArray_hex_encode>("hex_encode");
	bind_function<P, func_PackedByteArray_compress>("compress", sarray("compression_mode"), varray(0));
	bind_function<P, func_PackedByteArray_decompress>("decompress", sarray("buffer_size", "compression_mode"), varray(0));
	bind_function<P, func_PackedByteArray_decompress_dynamic>("decompress_dynamic", sarray("max_output_size", "compression_mode"), varray(0));

	bind_function<P, func_PackedByteArray_decode_u8>("decode_u8", sarray("byte_offset"));
	bind_function<P, func_PackedByteArray_decode_s8>("decode_s8", sarray("byte_offset"));
	bind_function<P, func_PackedByteArray_decode_u16>("decode_u16", sarray("byte_offset"));
	bind_function<P, func_PackedByteArray_decode_s16>("decode_s16", sarray("byte_offset"));
	bind_function<P, func_PackedByteArray_decode_u32>("decode_u32", sarray("byte_offset"));
	bind_function<P, func_PackedByteArray_decode_s32>("decode_s32", sarray("byte_offset"));
	bind_function<P, func_PackedByteArray_decode_u64>("decode_u64", sarray("byte_offset"));
	bind_function<P, func_PackedByteArray_decode_s64>("decode_s64", sarray("byte_offset"));
	bind_function<P, func_PackedByteArray_decode_half>("decode_half", sarray("byte_offset"));
	bind_function<P, func_PackedByteArray_decode_float>("decode_float", sarray("byte_offset"));
	bind_function<P, func_PackedByteArray_decode_double>("decode_double", sarray("byte_offset"));

	bind_function<P, func_PackedByteArray_has_encoded_var>("has_encoded_var", sarray("byte_offset", "allow_objects"), varray(false));
	bind_function<P, func_PackedByteArray_decode_var>("decode_var", sarray("byte_offset", "allow_objects"), varray(false));
	bind_function<P, func_PackedByteArray_decode_var_size>("decode_var_size", sarray("byte_offset", "allow_objects"), varray(false));

	bind_function<P, func_PackedByteArray_decode_s32_array>("to_int32_array");
	bind_function<P, func_PackedByteArray_decode_s64_array>("to_int64_array");
	bind_function<P, func_PackedByteArray_decode_float_array>("to_float32_array");
	bind_function<P, func_PackedByteArray_decode_double_array>("to_float64_array");

	bind_function<P, func_PackedByteArray_encode_u8>("encode_u8", sarray("byte_offset", "value"));
	bind_function<P, func_PackedByteArray_encode_s8>("encode_s8", sarray("byte_offset", "value"));
	bind_function<P, func_PackedByteArray_encode_u16>("encode_u16", sarray("byte_offset", "value"));
	bind_function<P, func_PackedByteArray_encode_s16>("encode_s16", sarray("byte_offset", "value"));
	bind_function<P, func_PackedByteArray_encode_u32>("encode_u32", sarray("byte_offset", "value"));
	bind_function<P, func_PackedByteArray_encode_s32>("encode_s32", sarray("byte_offset", "value"));
	bind_function<P, func_PackedByteArray_encode_u64>("encode_u64", sarray("byte_offset", "value"));
	bind_function<P, func_PackedByteArray_encode_s64>("encode_s64", sarray("byte_offset", "value"));
	bind_function<P, func_PackedByteArray_encode_half>("encode_half", sarray("byte_offset", "value"));
	bind_function<P, func_PackedByteArray_encode_float>("encode_float", sarray("byte_offset", "value"));
	bind_function<P, func_PackedByteArray_encode_double>("encode_double", sarray("byte_offset", "value"));
	bind_function<P, func_PackedByteArray_encode_var>("encode_var", sarray("byte_offset", "value", "allow_objects"), varray(false));
}

} // namespace

void register_packed_methods() {
	bind_packed_common<uint8_t>();
	bind_byte_array_methods();
	bind_packed_common<int32_t>();
	bind_packed_common<int64_t>();
	bind_packed_common<float>();
	bind_packed_common<double>();
	bind_packed_common<String>();
	bind_packed_common<Vector2>();
	bind_packed_common<Vector3>();
	bind_packed_common<Color>();
}
