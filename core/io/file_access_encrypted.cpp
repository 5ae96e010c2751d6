#include "core/io/file_access_encrypted.h"

#include "core/crypto/crypto_core.h"

#include <climits>
#include <cstring>

static_assert(FileAccessEncrypted::MAGIC == 0x43455A51, "the magic check below spells the number out");

namespace {

// The content padded with zeros to whole AES blocks.
uint64_t padded_length(uint64_t p_length) {
	return (p_length + 15) & ~uint64_t(15);
}

} // namespace

Error FileAccessEncrypted::open_and_parse(Ref<FileAccess> p_base, const Vector<uint8_t> &p_key, Mode p_mode, bool p_with_magic) {
	ERR_FAIL_COND_V_MSG(file != nullptr, ERR_ALREADY_IN_USE, "Can't open file while another file from path '" + file->get_path_absolute() + "' is open.");
	ERR_FAIL_COND_V(p_key.size() != 32, ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V(p_base.is_null(), ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V(p_mode != MODE_DECRYPT && p_mode != MODE_ENCRYPT_AES256, ERR_INVALID_PARAMETER);

	pos = 0;
	at_eof = false;
	with_magic = p_with_magic;

	if (p_mode == MODE_ENCRYPT_AES256) {
		data.clear();
		writing = true;
		file = p_base;
		key = p_key;
		return OK;
	}

	writing = false;
	key = p_key;

	if (with_magic) {
		const uint32_t magic = p_base->get_32();
		ERR_FAIL_COND_V(magic != 0x43455A51, ERR_FILE_UNRECOGNIZED);
	}

	uint8_t md5d[16];
	p_base->get_buffer(md5d, 16);
	length = p_base->get_64();
	uint8_t iv[16];
	for (int i = 0; i < 16; i++) {
		iv[i] = p_base->get_8();
	}
	base = p_base->get_position();
	ERR_FAIL_COND_V(p_base->eof_reached(), ERR_FILE_CORRUPT);
	// The content is held in one Vector, which counts in int; this also keeps base + length from
	// wrapping in the check below.
	ERR_FAIL_COND_V(length > uint64_t(INT_MAX) - 15, ERR_FILE_CORRUPT);
	ERR_FAIL_COND_V(p_base->get_length() < base + length, ERR_FILE_CORRUPT);

	const uint64_t ds = padded_length(length);
	ERR_FAIL_COND_V(data.resize(int(ds)) != OK, ERR_OUT_OF_MEMORY);
	const uint64_t blen = ds ? p_base->get_buffer(data.ptrw(), ds) : 0;
	ERR_FAIL_COND_V(blen != ds, ERR_FILE_CORRUPT);

	{
		CryptoCore::AESContext ctx;
		ctx.set_encode_key(key.ptr(), 256);
		size_t offset = 0;
		// In place: CFB reads each ciphertext byte before writing its plain byte.
		ctx.decrypt_cfb(size_t(ds), iv, &offset, data.ptr(), data.ptrw());
	}

	data.resize(int(length));

	uint8_t hash[16];
	ERR_FAIL_COND_V(CryptoCore::md5(data.ptr(), data.size(), hash) != OK, ERR_BUG);
	ERR_FAIL_COND_V_MSG(String::md5(hash) != String::md5(md5d), ERR_FILE_CORRUPT, "The MD5 sum of the decrypted file does not match the expected value. It could be that the file is corrupt, or that the provided decryption key is invalid.");

	file = p_base;
	return OK;
}

Error FileAccessEncrypted::open_and_parse_password(Ref<FileAccess> p_base, const String &p_key, Mode p_mode) {
	const String cs = p_key.md5_text();
	ERR_FAIL_COND_V(cs.length() != 32, ERR_INVALID_PARAMETER);
	Vector<uint8_t> key_bytes;
	key_bytes.resize(32);
	for (int i = 0; i < 32; i++) {
		key_bytes.write[i] = uint8_t(cs[i]);
	}
	return open_and_parse(p_base, key_bytes, p_mode);
}

Error FileAccessEncrypted::_close() {
	if (file.is_null()) {
		return OK;
	}

	if (writing) {
		const uint64_t len = padded_length(uint64_t(data.size()));

		uint8_t hash[16];
		ERR_FAIL_COND_V(CryptoCore::md5(data.ptr(), data.size(), hash) != OK, ERR_BUG);

		Vector<uint8_t> compressed;
		compressed.resize(int(len));
		if (len > 0) {
			memset(compressed.ptrw(), 0, len);
			memcpy(compressed.ptrw(), data.ptr(), data.size());
		}

		CryptoCore::AESContext ctx;
		ctx.set_encode_key(key.ptr(), 256);
		if (with_magic) {
			file->store_32(MAGIC);
		}
		file->store_buffer(hash, 16);
		file->store_64(uint64_t(data.size()));

		// The vector comes from the kernel's entropy pool: a predictable one would let a reader
		// of two files compare their first blocks.
		uint8_t iv[16];
		if (CryptoCore::get_random_bytes(iv, 16) != OK) {
			ERR_PRINT("Can't get random bytes for the initialization vector.");
			file.unref();
			data.clear();
			return ERR_CANT_CREATE;
		}
		for (int i = 0; i < 16; i++) {
			file->store_8(iv[i]);
		}

		size_t offset = 0;
		ctx.encrypt_cfb(size_t(len), iv, &offset, compressed.ptr(), compressed.ptrw());
		if (len > 0) {
			file->store_buffer(compressed.ptr(), len);
		}
		data.clear();
		memset(iv, 0, 16);
		// The file underneath stays open for its owner, but bytes it refused (a full device
		// refuses them only at the flush) mean this file was not written. Its end reached is
		// no failure: a memory file answers that once it is written to its last byte.
		file->flush();
		const Error write_err = file->get_error();
		file.unref();
		return write_err == OK || write_err == ERR_FILE_EOF ? OK : ERR_FILE_CANT_WRITE;
	}

	file.unref();
	return OK;
}

Error FileAccessEncrypted::close() {
	if (file.is_null()) {
		return OK;
	}
	return _close() == OK ? OK : ERR_FILE_CANT_WRITE;
}

String FileAccessEncrypted::get_path() const {
	return file.is_valid() ? file->get_path() : String();
}

String FileAccessEncrypted::get_path_absolute() const {
	return file.is_valid() ? file->get_path_absolute() : String();
}

void FileAccessEncrypted::seek(uint64_t p_position) {
	pos = MIN(p_position, uint64_t(data.size()));
	at_eof = false;
}

void FileAccessEncrypted::seek_end(int64_t p_position) {
	seek(uint64_t(int64_t(data.size()) + p_position));
}

uint8_t FileAccessEncrypted::get_8() const {
	ERR_FAIL_COND_V_MSG(writing, 0, "File has not been opened in read mode.");
	if (pos >= uint64_t(data.size())) {
		at_eof = true;
		return 0;
	}
	return data[int(pos++)];
}

uint64_t FileAccessEncrypted::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	ERR_FAIL_COND_V(!p_dst && p_length > 0, -1);
	ERR_FAIL_COND_V_MSG(writing, -1, "File has not been opened in read mode.");
	const uint64_t available = uint64_t(data.size()) - pos;
	const uint64_t to_copy = MIN(p_length, available);
	if (to_copy > 0) {
		memcpy(p_dst, data.ptr() + pos, to_copy);
	}
	pos += to_copy;
	if (to_copy < p_length) {
		at_eof = true;
	}
	return to_copy;
}

void FileAccessEncrypted::flush() {
	ERR_FAIL_COND_MSG(!writing, "File has not been opened in write mode.");
}

void FileAccessEncrypted::store_8(uint8_t p_dest) {
	ERR_FAIL_COND_MSG(!writing, "File has not been opened in write mode.");
	if (pos < uint64_t(data.size())) {
		data.write[int(pos)] = p_dest;
	} else {
		ERR_FAIL_COND(data.size() >= INT_MAX);
		data.push_back(p_dest);
	}
	pos++;
}

void FileAccessEncrypted::store_buffer(const uint8_t *p_src, uint64_t p_length) {
	ERR_FAIL_COND_MSG(!writing, "File has not been opened in write mode.");
	ERR_FAIL_COND(!p_src && p_length > 0);
	if (pos < uint64_t(data.size())) {
		for (uint64_t i = 0; i < p_length; i++) {
			store_8(p_src[i]);
		}
		return;
	}
	if (p_length == 0) {
		return;
	}
	ERR_FAIL_COND(p_length > uint64_t(INT_MAX) - uint64_t(data.size()));
	const int old_size = data.size();
	ERR_FAIL_COND(data.resize(old_size + int(p_length)) != OK);
	memcpy(data.ptrw() + old_size, p_src, p_length);
	pos += p_length;
}

bool FileAccessEncrypted::file_exists(const String &p_name) {
	return FileAccess::open(p_name, READ).is_valid();
}

Error FileAccessEncrypted::_set_unix_permissions(const String &p_file, uint32_t p_permissions) {
	ERR_PRINT("Setting UNIX permissions on encrypted files is not implemented yet.");
	return ERR_UNAVAILABLE;
}

FileAccessEncrypted::~FileAccessEncrypted() {
	_close();
}
