#include "core/io/resource_uid.h"

#include "core/config/project_settings.h"
#include "core/io/file_access.h"

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>

const char *ResourceUID::CACHE_FILE = "uid_cache.bin";
ResourceUID *ResourceUID::singleton = nullptr;

// Base-34 digits: letters first so that a text never starts with a digit-looking prefix.
static constexpr char UID_DIGITS[] = "abcdefghijklmnopqrstuvwxy012345678";
static_assert(sizeof(UID_DIGITS) - 1 == 34, "34 digits");

namespace {
struct CryptoSource {
	mbedtls_entropy_context entropy;
	mbedtls_ctr_drbg_context ctr_drbg;
};

Error _seed(CryptoSource *p_source) {
	const int ret = mbedtls_ctr_drbg_seed(&p_source->ctr_drbg, mbedtls_entropy_func, &p_source->entropy, nullptr, 0);
	ERR_FAIL_COND_V_MSG(ret, FAILED, " failed\n  ! mbedtls_ctr_drbg_seed returned an error" + itos(ret));
	return OK;
}
} // namespace

String ResourceUID::id_to_text(ID p_id) const {
	if (p_id < 0) {
		return "uid://<invalid>";
	}
	// 13 digits hold the largest non-negative 64-bit value.
	char digits[16];
	int start = sizeof(digits);
	uint64_t value = uint64_t(p_id);
	while (value != 0) {
		digits[--start] = UID_DIGITS[value % 34];
		value /= 34;
	}
	String text = "uid://";
	for (int i = start; i < int(sizeof(digits)); i++) {
		text += char32_t(digits[i]);
	}
	return text;
}

ResourceUID::ID ResourceUID::text_to_id(const String &p_text) const {
	if (!p_text.begins_with("uid://") || p_text == "uid://<invalid>") {
		return INVALID_ID;
	}
	// Decoding also accepts "z" and "9", which the encoder never writes; wrapping is meant.
	uint64_t value = 0;
	const int len = p_text.length();
	for (int i = 6; i < len; i++) {
		value *= 34;
		const char32_t c = p_text[i];
		if (c >= 'a' && c <= 'z') {
			value += uint64_t(c - 'a');
		} else if (c >= '0' && c <= '9') {
			value += uint64_t(c - '0' + 25);
		} else {
			return INVALID_ID;
		}
	}
	return ID(value & 0x7FFFFFFFFFFFFFFFULL);
}

Error ResourceUID::_get_random_bytes(uint8_t *r_buffer, int p_count) {
	CryptoSource *source = static_cast<CryptoSource *>(crypto);
	ERR_FAIL_COND_V(!source, ERR_UNCONFIGURED);
	const int ret = mbedtls_ctr_drbg_random(&source->ctr_drbg, r_buffer, size_t(p_count));
	ERR_FAIL_COND_V_MSG(ret, FAILED, "Failed to generate random bytes, mbedtls returned: " + itos(ret));
	return OK;
}

ResourceUID::ID ResourceUID::create_id() {
	while (true) {
		MutexLock lock(mutex);
		uint8_t bytes[sizeof(ID)];
		Error err = _get_random_bytes(bytes, sizeof(bytes));
		ERR_FAIL_COND_V(err != OK, INVALID_ID);
		uint64_t raw = 0;
		memcpy(&raw, bytes, sizeof(raw));
		const ID id = ID(raw & 0x7FFFFFFFFFFFFFFFULL);
		if (!unique_ids.has(id)) {
			return id;
		}
	}
}

bool ResourceUID::has_id(ID p_id) const {
	MutexLock lock(mutex);
	return unique_ids.has(p_id);
}

void ResourceUID::add_id(ID p_id, const String &p_path) {
	MutexLock lock(mutex);
	ERR_FAIL_COND(unique_ids.has(p_id));
	Cache c;
	c.cs = p_path.utf8();
	unique_ids[p_id] = c;
	changed = true;
}

void ResourceUID::set_id(ID p_id, const String &p_path) {
	MutexLock lock(mutex);
	ERR_FAIL_COND(!unique_ids.has(p_id));
	CharString cs = p_path.utf8();
	Cache &c = unique_ids[p_id];
	if (strcmp(cs.get_data(), c.cs.get_data()) != 0) {
		c.cs = cs;
		c.saved_to_cache = false;
		changed = true;
	}
}

String ResourceUID::get_id_path(ID p_id) const {
	MutexLock lock(mutex);
	ERR_FAIL_COND_V(!unique_ids.has(p_id), String());
	return String::from_utf8(unique_ids[p_id].cs.get_data());
}

void ResourceUID::remove_id(ID p_id) {
	MutexLock lock(mutex);
	ERR_FAIL_COND(!unique_ids.has(p_id));
	unique_ids.erase(p_id);
	changed = true;
}

Error ResourceUID::load_from_cache() {
	const String path = ProjectSettings::get_singleton() ? ProjectSettings::get_singleton()->get_project_data_dir_path().plus_file(CACHE_FILE) : String("res://") + CACHE_FILE;
	return load_from_file(path);
}

Error ResourceUID::load_from_file(const String &p_path) {
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	if (f.is_null()) {
		return ERR_CANT_OPEN;
	}

	MutexLock lock(mutex);
	unique_ids.clear();

	const uint64_t file_length = f->get_length();
	const uint32_t entry_count = f->get_32();
	// Each entry takes at least 12 bytes: a count that the file cannot hold is corrupt.
	ERR_FAIL_COND_V(f->eof_reached() || uint64_t(entry_count) * 12 > file_length - f->get_position(), ERR_FILE_CORRUPT);
	for (uint32_t i = 0; i < entry_count; i++) {
		const int64_t id = int64_t(f->get_64());
		const uint32_t len = f->get_32();
		ERR_FAIL_COND_V(f->eof_reached() || len >= uint32_t(INT32_MAX) || len > file_length - f->get_position(), ERR_FILE_CORRUPT);
		Cache c;
		c.cs.resize(int(len) + 1);
		const uint64_t rl = f->get_buffer(reinterpret_cast<uint8_t *>(c.cs.ptrw()), len);
		ERR_FAIL_COND_V(rl != len, ERR_FILE_CORRUPT);
		c.cs.ptrw()[len] = 0;
		c.saved_to_cache = true;
		unique_ids[id] = c;
	}
	cache_entries = entry_count;
	changed = false;
	return OK;
}

void ResourceUID::clear() {
	MutexLock lock(mutex);
	unique_ids.clear();
	changed = false;
}

void ResourceUID::_bind_methods() {
	ClassDB::bind_method(D_METHOD("id_to_text", "id"), &ResourceUID::id_to_text);
	ClassDB::bind_method(D_METHOD("text_to_id", "text_id"), &ResourceUID::text_to_id);
	ClassDB::bind_method(D_METHOD("create_id"), &ResourceUID::create_id);
	ClassDB::bind_method(D_METHOD("has_id", "id"), &ResourceUID::has_id);
	ClassDB::bind_method(D_METHOD("add_id", "id", "path"), &ResourceUID::add_id);
	ClassDB::bind_method(D_METHOD("set_id", "id", "path"), &ResourceUID::set_id);
	ClassDB::bind_method(D_METHOD("get_id_path", "id"), &ResourceUID::get_id_path);
	ClassDB::bind_method(D_METHOD("remove_id", "id"), &ResourceUID::remove_id);
	ClassDB::bind_integer_constant(get_class_static(), StringName(), "INVALID_ID", INVALID_ID);
}

ResourceUID::ResourceUID() {
	ERR_FAIL_COND(singleton != nullptr);
	singleton = this;
	CryptoSource *source = memnew(CryptoSource);
	mbedtls_entropy_init(&source->entropy);
	mbedtls_ctr_drbg_init(&source->ctr_drbg);
	if (_seed(source) != OK) {
		mbedtls_ctr_drbg_free(&source->ctr_drbg);
		mbedtls_entropy_free(&source->entropy);
		memdelete(source);
		return;
	}
	crypto = source;
}

ResourceUID::~ResourceUID() {
	if (crypto) {
		CryptoSource *source = static_cast<CryptoSource *>(crypto);
		mbedtls_ctr_drbg_free(&source->ctr_drbg);
		mbedtls_entropy_free(&source->entropy);
		memdelete(source);
	}
	if (singleton == this) {
		singleton = nullptr;
	}
}
