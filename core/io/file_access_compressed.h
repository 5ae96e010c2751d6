#pragma once

// A file stored as independently compressed blocks inside another file. Reading holds one
// block: only the block under the position is decompressed. Writing collects the whole content
// in memory and compresses and writes it when the file closes.
//
// Layout (32-bit little-endian words): magic (4 ASCII characters), compression mode, block size
// B, total size T, then the compressed size of each of the N = T / B + 1 blocks, the blocks back
// to back, and the magic again. Block i holds bytes i*B up to min((i+1)*B, T); the last holds
// T mod B bytes and is the compression of nothing when T is a multiple of B.
//
// While reading, `content` holds block `current_block`, whose first `current_block_length`
// bytes are valid; `position_at_end` means the position is T, whatever the block says.

#include "core/io/compression.h"
#include "core/io/file_access.h"

class FileAccessCompressed : public FileAccess {
	QZCLASS(FileAccessCompressed, FileAccess);

public:
	// The writer's block size.
	static constexpr uint32_t DEFAULT_BLOCK_LENGTH = 4096;
	// Blocks read from a file may be larger, up to this: every block is held whole in memory and
	// the coders count in int.
	static constexpr uint32_t MAX_BLOCK_LENGTH = 1u << 24;

private:
	struct ReadBlock {
		uint32_t csize = 0;
		uint64_t offset = 0;
	};

	Compression::Mode mode = Compression::MODE_ZSTD;
	bool writing = false;
	uint64_t write_position = 0;
	uint8_t *write_data = nullptr;
	uint32_t write_capacity = 0;
	uint64_t write_max = 0;
	uint32_t block_length = 0;
	mutable bool read_past_end = false;
	mutable bool position_at_end = false;
	mutable Vector<uint8_t> packed_block;
	mutable uint8_t *read_data = nullptr;
	mutable uint32_t current_block = 0;
	uint32_t block_count = 0;
	mutable uint32_t current_block_length = 0;
	mutable uint64_t offset_in_block = 0;
	Vector<ReadBlock> block_table;
	uint64_t read_total = 0;
	String magic = "GCMP";
	mutable Vector<uint8_t> content;
	// Reading moves its position, which is part of this object's read state.
	mutable Ref<FileAccess> f;

	// Uncompressed bytes of block p_block.
	uint32_t _block_size(uint32_t p_block) const;
	// Reads and decompresses block p_block into `content`; -1 when it does not decompress to its
	// size.
	int _load_block(uint32_t p_block) const;
	Error _close();

protected:
	virtual uint32_t _get_unix_permissions(const String &p_file) override;
	virtual Error _set_unix_permissions(const String &p_file, uint32_t p_permissions) override;
	virtual Error _open(const String &p_path, int p_mode_flags) override;
	virtual uint64_t _get_modified_time(const String &p_file) override;

public:
	// Call before opening: the magic (first four ASCII characters, padded with spaces) to write
	// or expect, and the mode to write with.
	void set_format(const String &p_magic, Compression::Mode p_mode);
	// Adopts p_file, positioned just after a magic the caller has already compared.
	Error open_after_magic(Ref<FileAccess> p_file);

	virtual bool is_open() const override { return f.is_valid(); }
	virtual String get_path() const override { return f.is_valid() ? f->get_path() : String(); }
	virtual String get_path_absolute() const override { return f.is_valid() ? f->get_path_absolute() : String(); }

	virtual void seek(uint64_t p_position) override;
	virtual void seek_end(int64_t p_position = 0) override;
	virtual uint64_t get_position() const override;
	virtual uint64_t get_length() const override;
	virtual bool eof_reached() const override;

	virtual uint8_t get_8() const override;
	virtual uint64_t get_buffer(uint8_t *p_dst, uint64_t p_length) const override;

	virtual Error get_error() const override { return read_past_end ? ERR_FILE_EOF : OK; }
	virtual void flush() override;

	virtual void store_8(uint8_t p_dest) override;

	virtual bool file_exists(const String &p_name) override;

	// Writes the container now; ERR_FILE_CANT_WRITE when a block did not compress or the
	// underlying file did not take every byte.
	virtual Error close() override;

	FileAccessCompressed() {}
	virtual ~FileAccessCompressed();
};
