#include "core/io/file_access_compressed.h"

#include <climits>
#include <cstring>

namespace {

// The coders take the compressed size as an int.
constexpr uint32_t MAX_COMPRESSED_BLOCK = uint32_t(INT_MAX);

} // namespace

void FileAccessCompressed::set_format(const String &p_magic, Compression::Mode p_mode) {
	magic = p_magic.ascii().get_data();
	if (magic.length() > 4) {
		magic = magic.substr(0, 4);
	} else {
		while (magic.length() < 4) {
			magic += " ";
		}
	}
	mode = p_mode;
	block_length = DEFAULT_BLOCK_LENGTH;
}

uint32_t FileAccessCompressed::_block_size(uint32_t p_block) const {
	if (p_block + 1 == block_count) {
		return uint32_t(read_total % block_length);
	}
	return block_length;
}

int FileAccessCompressed::_load_block(uint32_t p_block) const {
	const ReadBlock &block = block_table[int(p_block)];
	f->seek(block.offset);
	if (f->get_buffer(packed_block.ptrw(), block.csize) != block.csize) {
		current_block_length = 0;
		offset_in_block = 0;
		position_at_end = true;
		return -1;
	}
	const uint32_t expected = _block_size(p_block);
	const int ret = Compression::decompress(read_data, int(expected), packed_block.ptr(), int(block.csize), mode);
	// A block that decodes to another size would leave stale bytes in the buffer.
	if (ret != int(expected)) {
		// Nothing of the block is readable: reads end here until a seek loads a good block.
		current_block_length = 0;
		offset_in_block = 0;
		position_at_end = true;
		return -1;
	}
	current_block_length = expected;
	offset_in_block = 0;
	return ret;
}

Error FileAccessCompressed::open_after_magic(Ref<FileAccess> p_file) {
	f = p_file;
	mode = Compression::Mode(f->get_32());
	block_length = f->get_32();
	if (block_length == 0) {
		f.unref();
		ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, "Can't open compressed file '" + p_file->get_path() + "' with block size 0, it is corrupted.");
	}
	ERR_FAIL_COND_V(mode < Compression::MODE_FASTLZ || mode > Compression::MODE_GZIP, ERR_FILE_CORRUPT);
	ERR_FAIL_COND_V(block_length > MAX_BLOCK_LENGTH, ERR_FILE_CORRUPT);

	read_total = f->get_32();
	const uint64_t count = read_total / block_length + 1;
	const uint64_t file_length = f->get_length();
	uint64_t offset = f->get_position() + count * 4;
	ERR_FAIL_COND_V(f->eof_reached() || offset > file_length, ERR_FILE_CORRUPT);

	block_table.clear();
	ERR_FAIL_COND_V(block_table.resize(int(count)) != OK, ERR_OUT_OF_MEMORY);
	uint32_t max_bs = 0;
	for (uint64_t i = 0; i < count; i++) {
		ReadBlock rb;
		rb.csize = f->get_32();
		rb.offset = offset;
		ERR_FAIL_COND_V(rb.csize > file_length - offset || rb.csize > MAX_COMPRESSED_BLOCK, ERR_FILE_CORRUPT);
		block_table.write[int(i)] = rb;
		offset += rb.csize;
		max_bs = MAX(max_bs, rb.csize);
	}

	ERR_FAIL_COND_V(packed_block.resize(int(max_bs)) != OK, ERR_OUT_OF_MEMORY);
	ERR_FAIL_COND_V(content.resize(int(block_length)) != OK, ERR_OUT_OF_MEMORY);
	read_data = content.ptrw();

	block_count = uint32_t(count);
	current_block = 0;
	read_past_end = false;
	// Empty content has nothing to read: the first get_8 must meet the end, not a stale byte.
	position_at_end = read_total == 0;
	if (_load_block(0) == -1) {
		return ERR_FILE_CORRUPT;
	}
	return OK;
}

Error FileAccessCompressed::_open(const String &p_path, int p_mode_flags) {
	ERR_FAIL_COND_V(p_mode_flags == READ_WRITE, ERR_UNAVAILABLE);
	_close();

	Error err;
	f = FileAccess::open(p_path, p_mode_flags, &err);
	if (err != OK) {
		f.unref();
		return err;
	}

	if (p_mode_flags & WRITE) {
		// Writing needs the block size that set_format gives.
		if (block_length == 0) {
			f.unref();
			ERR_FAIL_V_MSG(ERR_UNCONFIGURED, "Compressed file needs set_format before it is written.");
		}
		content.clear();
		writing = true;
		write_position = 0;
		write_capacity = 256;
		content.resize(256);
		write_max = 0;
		write_data = content.ptrw();
		return OK;
	}

	writing = false;
	char rmagic[5] = {};
	f->get_buffer(reinterpret_cast<uint8_t *>(rmagic), 4);
	if (magic != String(rmagic)) {
		f.unref();
		return ERR_FILE_UNRECOGNIZED;
	}
	err = open_after_magic(f);
	if (err != OK) {
		f.unref();
	}
	return err;
}

Error FileAccessCompressed::_close() {
	if (f.is_null()) {
		return OK;
	}

	Error err = OK;
	if (writing) {
		f->store_buffer(reinterpret_cast<const uint8_t *>(magic.ascii().get_data()), 4);
		f->store_32(uint32_t(mode));
		f->store_32(block_length);
		f->store_32(uint32_t(write_max));

		const uint64_t count = write_max / block_length + 1;
		for (uint64_t i = 0; i < count; i++) {
			f->store_32(0);
		}

		Vector<uint32_t> block_sizes;
		block_sizes.resize(int(count));
		Vector<uint8_t> cblock;
		for (uint64_t i = 0; i < count; i++) {
			const uint32_t bl = (i == count - 1) ? uint32_t(write_max % block_length) : block_length;
			const uint8_t *bp = write_data + i * block_length;
			const int max_size = Compression::get_max_compressed_buffer_size(int(bl), mode);
			int s = -1;
			if (max_size >= 0 && cblock.resize(max_size) == OK) {
				s = Compression::compress(cblock.ptrw(), bp, int(bl), mode);
			}
			if (s < 0) {
				ERR_PRINT("Can't compress block " + itos(int64_t(i)) + " of compressed file '" + f->get_path() + "'.");
				err = ERR_FILE_CANT_WRITE;
				break;
			}
			f->store_buffer(cblock.ptr(), uint64_t(s));
			block_sizes.write[int(i)] = uint32_t(s);
		}

		if (err == OK) {
			f->seek(16);
			for (uint64_t i = 0; i < count; i++) {
				f->store_32(block_sizes[int(i)]);
			}
			f->seek_end(0);
			f->store_buffer(reinterpret_cast<const uint8_t *>(magic.ascii().get_data()), 4);
		}
		content.clear();
		write_data = nullptr;
		writing = false;
		const Error close_err = f->close();
		if (err == OK) {
			err = close_err;
		}
	} else {
		packed_block.clear();
		content.clear();
		block_table.clear();
		read_data = nullptr;
	}

	f.unref();
	return err;
}

Error FileAccessCompressed::close() {
	return _close() == OK ? OK : ERR_FILE_CANT_WRITE;
}

void FileAccessCompressed::seek(uint64_t p_position) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use.");

	if (writing) {
		ERR_FAIL_COND(p_position > write_max);
		write_position = p_position;
		return;
	}

	ERR_FAIL_COND(p_position > read_total);
	if (p_position == read_total) {
		position_at_end = true;
		return;
	}
	position_at_end = false;
	read_past_end = false;
	const uint32_t block_idx = uint32_t(p_position / block_length);
	if (block_idx != current_block) {
		current_block = block_idx;
		const int ret = _load_block(current_block);
		ERR_FAIL_COND_MSG(ret == -1, "Compressed file is corrupt.");
	}
	offset_in_block = p_position % block_length;
}

void FileAccessCompressed::seek_end(int64_t p_position) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use.");
	if (writing) {
		seek(uint64_t(int64_t(write_max) + p_position));
	} else {
		seek(uint64_t(int64_t(read_total) + p_position));
	}
}

uint64_t FileAccessCompressed::get_position() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), 0, "File must be opened before use.");
	if (writing) {
		return write_position;
	}
	// At the end the block may not be the last one (a seek to the end loads nothing).
	if (position_at_end) {
		return read_total;
	}
	return uint64_t(current_block) * block_length + offset_in_block;
}

uint64_t FileAccessCompressed::get_length() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), 0, "File must be opened before use.");
	return writing ? write_max : read_total;
}

bool FileAccessCompressed::eof_reached() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), false, "File must be opened before use.");
	return writing ? false : read_past_end;
}

uint8_t FileAccessCompressed::get_8() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), 0, "File must be opened before use.");
	ERR_FAIL_COND_V_MSG(writing, 0, "File has not been opened in read mode.");

	if (position_at_end) {
		read_past_end = true;
		return 0;
	}

	const uint8_t ret = read_data[offset_in_block++];
	if (offset_in_block >= current_block_length) {
		// The next block, unless it is the empty last block of a content that fills whole blocks.
		if (current_block + 1 < block_count && _block_size(current_block + 1) > 0) {
			current_block++;
			const int total = _load_block(current_block);
			ERR_FAIL_COND_V_MSG(total == -1, 0, "Compressed file is corrupt.");
		} else {
			position_at_end = true;
		}
	}
	return ret;
}

uint64_t FileAccessCompressed::get_buffer(uint8_t *p_dst, uint64_t p_length) const {
	ERR_FAIL_COND_V_MSG(f.is_null(), -1, "File must be opened before use.");
	ERR_FAIL_COND_V(!p_dst && p_length > 0, -1);
	ERR_FAIL_COND_V_MSG(writing, -1, "File has not been opened in read mode.");

	if (position_at_end) {
		read_past_end = p_length > 0;
		return 0;
	}

	uint64_t copied = 0;
	while (copied < p_length) {
		const uint64_t in_block = MIN(p_length - copied, uint64_t(current_block_length) - offset_in_block);
		memcpy(p_dst + copied, read_data + offset_in_block, in_block);
		copied += in_block;
		offset_in_block += in_block;
		if (offset_in_block < current_block_length) {
			continue;
		}
		if (current_block + 1 < block_count && _block_size(current_block + 1) > 0) {
			current_block++;
			const int ret = _load_block(current_block);
			ERR_FAIL_COND_V_MSG(ret == -1, -1, "Compressed file is corrupt.");
		} else {
			position_at_end = true;
			if (copied < p_length) {
				read_past_end = true;
			}
			break;
		}
	}
	return copied;
}

void FileAccessCompressed::flush() {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use.");
	ERR_FAIL_COND_MSG(!writing, "File has not been opened in write mode.");
}

void FileAccessCompressed::store_8(uint8_t p_dest) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use.");
	ERR_FAIL_COND_MSG(!writing, "File has not been opened in write mode.");

	// The format counts in 32 bits and the buffer in int.
	ERR_FAIL_COND_MSG(write_position >= uint64_t(INT_MAX), "Compressed file content is too large.");
	write_max = MAX(write_max, write_position + 1);
	if (write_max > write_capacity) {
		uint64_t capacity = write_capacity;
		while (capacity < write_max) {
			capacity <<= 1;
		}
		capacity = MIN(capacity, uint64_t(INT_MAX));
		ERR_FAIL_COND(content.resize(int(capacity)) != OK);
		write_capacity = uint32_t(capacity);
		write_data = content.ptrw();
	}
	write_data[write_position++] = p_dest;
}

bool FileAccessCompressed::file_exists(const String &p_name) {
	return FileAccess::open(p_name, READ).is_valid();
}

// The file class cannot reach another object's protected queries, and the base offers no public
// permission reader: an open compressed file answers 0, as a closed one does.
uint32_t FileAccessCompressed::_get_unix_permissions(const String &p_file) {
	return 0;
}

Error FileAccessCompressed::_set_unix_permissions(const String &p_file, uint32_t p_permissions) {
	if (f.is_valid()) {
		return FileAccess::set_unix_permissions(p_file, p_permissions);
	}
	return FAILED;
}

uint64_t FileAccessCompressed::_get_modified_time(const String &p_file) {
	if (f.is_valid()) {
		return FileAccess::get_modified_time(p_file);
	}
	return 0;
}

FileAccessCompressed::~FileAccessCompressed() {
	_close();
}
