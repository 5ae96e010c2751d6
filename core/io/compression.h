#pragma once

// Whole-buffer compression in four modes. Every call builds and frees its own coder state, so
// calls may run on any thread at once; the settings below are written once at start-up.

#include "core/templates/vector.h"

class Compression {
public:
	// Stored in files and packets: the numbers never change.
	enum Mode : int32_t {
		MODE_FASTLZ = 0,
		MODE_DEFLATE = 1, // zlib header and Adler-32 trailer
		MODE_ZSTD = 2,
		MODE_GZIP = 3, // gzip header and CRC-32 trailer
	};

	// Backing values of the project's compression settings.
	static bool zstd_long_distance_matching;
	static int zstd_level;
	// Also limits decompression while long-distance matching is on.
	static int zstd_window_log_size;
	// -1 is zlib's default level.
	static int zlib_level;
	static int gzip_level;

	// Bytes written, or negative on failure. p_dst must hold
	// get_max_compressed_buffer_size(p_src_size, p_mode) bytes; that is not checked. FastLZ pads a
	// source shorter than 16 bytes with zeros to 16.
	static int compress(uint8_t *p_dst, const uint8_t *p_src, int p_src_size, Mode p_mode);
	// The largest output of compress for that size and mode, or -1 (also when it would not fit an
	// int).
	static int get_max_compressed_buffer_size(int p_src_size, Mode p_mode);
	// Bytes produced into at most p_dst_max_size bytes, or negative on failure; FastLZ answers 0
	// for a stream it cannot decode, and for a destination below 16 bytes it answers
	// p_dst_max_size only when the stream holds at least that many bytes.
	static int decompress(uint8_t *p_dst, int p_dst_max_size, const uint8_t *p_src, int p_src_size, Mode p_mode);
	// Deflate or gzip data of unknown decompressed size into a vector grown as needed. 0 on
	// success, else a negative zlib status and an empty vector; the vector stays untouched when
	// the arguments are refused. p_max_dst_size below 0 means no limit.
	static int decompress_dynamic(Vector<uint8_t> &r_dst_vect, int p_max_dst_size, const uint8_t *p_src, int p_src_size, Mode p_mode);
};
