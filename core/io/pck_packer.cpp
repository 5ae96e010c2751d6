#include "core/io/pck_packer.h"

#include "core/crypto/crypto_core.h"
#include "core/io/file_access_encrypted.h"
#include "core/io/file_access_pack.h"
#include "core/string/print_string.h"

#include <cstdio>

namespace {

// Bytes that bring p_n up to a multiple of p_alignment.
uint64_t padding_for(uint64_t p_n, int32_t p_alignment) {
	const uint64_t rest = p_n % uint64_t(p_alignment);
	return rest == 0 ? 0 : uint64_t(p_alignment) - rest;
}

uint8_t hex_value(char32_t p_c) {
	return (p_c >= '0' && p_c <= '9') ? uint8_t(p_c - '0') : uint8_t(p_c - 'a' + 10);
}

} // namespace

void PCKPacker::_bind_methods() {
	ClassDB::bind_method(D_METHOD("pck_start", "pck_name", "alignment", "key", "encrypt_directory"), &PCKPacker::pck_start, DEFVAL(32), DEFVAL(String()), DEFVAL(false));
	ClassDB::bind_method(D_METHOD("add_file", "pck_path", "source_path", "encrypt"), &PCKPacker::add_file, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("flush", "verbose"), &PCKPacker::flush, DEFVAL(false));
}

Error PCKPacker::pck_start(const String &p_pck_name, int p_alignment, const String &p_key, bool p_encrypt_directory) {
	Vector<uint8_t> new_key;
	if (p_key.is_empty()) {
		new_key = PackedData::get_pack_key();
	} else {
		ERR_FAIL_COND_V_MSG((p_key.is_empty() || !p_key.is_valid_hex_number(false) || p_key.length() != 64), ERR_CANT_CREATE, "Invalid Encryption Key (must be 64 characters long).");
		// The digit check above lets a sign through.
		ERR_FAIL_COND_V_MSG(p_key[0] == '+' || p_key[0] == '-', ERR_CANT_CREATE, "Invalid Encryption Key (must be 64 characters long).");
	}
	ERR_FAIL_COND_V_MSG(p_alignment <= 0, ERR_CANT_CREATE, "Invalid alignment, must be greater then 0.");

	if (!p_key.is_empty()) {
		const String _key = p_key.to_lower();
		new_key.resize(32);
		for (int i = 0; i < 32; i++) {
			new_key.write[i] = uint8_t(hex_value(_key[i * 2]) << 4) | hex_value(_key[i * 2 + 1]);
		}
	}
	key = new_key;
	enc_dir = p_encrypt_directory;

	file = FileAccess::open(p_pck_name, FileAccess::WRITE);
	ERR_FAIL_COND_V_MSG(file.is_null(), ERR_CANT_CREATE, "Can't open file to write: " + String(p_pck_name) + ".");

	alignment = p_alignment;

	file->store_32(PackedData::PACK_HEADER_MAGIC);
	file->store_32(PackedData::PACK_FORMAT_VERSION);
	file->store_32(PackedData::VERSION_MAJOR);
	file->store_32(PackedData::VERSION_MINOR);
	file->store_32(PackedData::VERSION_PATCH);
	file->store_32(enc_dir ? PackedData::PACK_DIR_ENCRYPTED : 0);

	files.clear();
	ofs = 0;
	return OK;
}

Error PCKPacker::add_file(const String &p_pck_path, const String &p_source_path, bool p_encrypt) {
	Ref<FileAccess> f = FileAccess::open(p_source_path, FileAccess::READ);
	if (f.is_null()) {
		return ERR_FILE_CANT_OPEN;
	}

	File pf;
	pf.path = p_pck_path;
	pf.src_path = p_source_path;
	pf.ofs = ofs;
	pf.size = f->get_length();
	pf.encrypted = p_encrypt;

	// The digest is taken from the whole source in one piece.
	ERR_FAIL_COND_V(pf.size > uint64_t(INT32_MAX), ERR_OUT_OF_MEMORY);
	Vector<uint8_t> data;
	ERR_FAIL_COND_V(data.resize(int(pf.size)) != OK, ERR_OUT_OF_MEMORY);
	ERR_FAIL_COND_V(f->get_buffer(data.ptrw(), pf.size) != pf.size, ERR_FILE_CANT_READ);
	ERR_FAIL_COND_V(CryptoCore::md5(data.ptr(), data.size(), pf.md5) != OK, ERR_BUG);

	uint64_t reserved = pf.size;
	if (p_encrypt) {
		// Padded ciphertext, then MD5 (16), length (8) and initialisation vector (16).
		reserved = ((pf.size + 15) & ~uint64_t(15)) + 40;
	}
	ofs = ofs + reserved + padding_for(ofs + reserved, alignment);

	files.push_back(pf);
	return OK;
}

void PCKPacker::_pad(uint64_t p_position) {
	// Zeros: the padding is never read, and fixed bytes keep two packs of the same files equal.
	const uint64_t pad = padding_for(p_position, alignment);
	for (uint64_t i = 0; i < pad; i++) {
		file->store_8(0);
	}
}

Error PCKPacker::flush(bool p_verbose) {
	ERR_FAIL_COND_V_MSG(file.is_null(), ERR_INVALID_PARAMETER, "File must be opened before use.");

	const uint64_t file_base_ofs = file->get_position();
	file->store_64(0); // The file base, written below once known.
	for (int i = 0; i < 16; i++) {
		file->store_32(0);
	}
	file->store_32(uint32_t(files.size()));

	Ref<FileAccessEncrypted> fae;
	Ref<FileAccess> fhead = file;
	if (enc_dir) {
		fae.instantiate();
		ERR_FAIL_COND_V(fae.is_null(), ERR_CANT_CREATE);
		const Error err = fae->open_and_parse(file, key, FileAccessEncrypted::MODE_ENCRYPT_AES256, false);
		ERR_FAIL_COND_V(err != OK, ERR_CANT_CREATE);
		fhead = fae;
	}

	for (int i = 0; i < files.size(); i++) {
		const CharString utf8 = files[i].path.utf8();
		const uint32_t string_len = uint32_t(utf8.length());
		const uint32_t pad = (4 - string_len % 4) % 4;

		fhead->store_32(string_len + pad);
		fhead->store_buffer(reinterpret_cast<const uint8_t *>(utf8.get_data()), string_len);
		for (uint32_t j = 0; j < pad; j++) {
			fhead->store_8(0);
		}
		fhead->store_64(files[i].ofs);
		fhead->store_64(files[i].size);
		fhead->store_buffer(files[i].md5, 16);
		fhead->store_32(files[i].encrypted ? PackedData::PACK_FILE_ENCRYPTED : 0);
	}

	if (fae.is_valid()) {
		ERR_FAIL_COND_V(fae->close() != OK, ERR_FILE_CANT_WRITE);
		fhead.unref();
		fae.unref();
	}

	_pad(file->get_position());

	const uint64_t file_base = file->get_position();
	file->seek(file_base_ofs);
	file->store_64(file_base);
	file->seek(file_base);

	constexpr uint64_t COPY_CHUNK = 65536;
	Vector<uint8_t> buf;
	buf.resize(int(COPY_CHUNK));

	const int count = files.size();
	for (int i = 0; i < count; i++) {
		Ref<FileAccess> src = FileAccess::open(files[i].src_path, FileAccess::READ);
		// A source gone since add_file would shift every later file: the pack stays unfinished.
		ERR_FAIL_COND_V_MSG(src.is_null(), ERR_FILE_CANT_OPEN, "Can't open source file '" + files[i].src_path + "'.");
		uint64_t to_write = files[i].size;

		Ref<FileAccess> ftmp = file;
		if (files[i].encrypted) {
			fae.instantiate();
			ERR_FAIL_COND_V(fae.is_null(), ERR_CANT_CREATE);
			const Error err = fae->open_and_parse(file, key, FileAccessEncrypted::MODE_ENCRYPT_AES256, false);
			ERR_FAIL_COND_V(err != OK, ERR_CANT_CREATE);
			ftmp = fae;
		}

		while (to_write > 0) {
			const uint64_t read = src->get_buffer(buf.ptrw(), MIN(to_write, COPY_CHUNK));
			ERR_FAIL_COND_V_MSG(read == 0 || read > to_write, ERR_FILE_CORRUPT, "Source file '" + files[i].src_path + "' is shorter than when it was added.");
			ftmp->store_buffer(buf.ptr(), read);
			to_write -= read;
		}

		if (fae.is_valid()) {
			ERR_FAIL_COND_V(fae->close() != OK, ERR_FILE_CANT_WRITE);
			ftmp.unref();
			fae.unref();
		}

		_pad(file->get_position());

		if (p_verbose && count > 0) {
			print_line(vformat("[%d/%d - %d%%] PCKPacker flush: %s -> %s", i + 1, count, int(double(i + 1) / count * 100), files[i].src_path, files[i].path));
		}
	}

	if (p_verbose) {
		printf("\n");
	}

	const Error err = file->close();
	file.unref();
	return err == OK ? OK : ERR_FILE_CANT_WRITE;
}

PCKPacker::~PCKPacker() {
	key.clear();
}
