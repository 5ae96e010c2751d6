#include "core/io/compression.h"

#include "core/io/fastlz.h"
#include "core/os/memory.h"

#include <zlib.h>
// For the frame-header reader and the window-limit query (exported by the shared library too).
#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>
#include <zstd_errors.h>

bool Compression::zstd_long_distance_matching = false;
int Compression::zstd_level = 3;
int Compression::zstd_window_log_size = 27;
int Compression::zlib_level = Z_DEFAULT_COMPRESSION;
int Compression::gzip_level = Z_DEFAULT_COMPRESSION;

namespace {

// Sizes and results are ints: a bound past this cannot be returned or allocated.
constexpr uint64_t MAX_BUFFER_SIZE = uint64_t(INT32_MAX);

// FastLZ encodes shorter sources as this many bytes, zero padded, so its decoder always has a
// whole first token and a tail run to work with.
constexpr int FASTLZ_MIN_BLOCK = 16;
// Level 1 reaches 8 KiB back, level 2 about 72 KiB: larger sources gain from the longer reach.
constexpr int FASTLZ_LEVEL2_FROM = 65536;
constexpr int FASTLZ_MIN_BOUND = 66;

constexpr int ZLIB_WINDOW_BITS = 15;
constexpr int GZIP_WINDOW_BITS = 15 + 16; // +16 asks zlib for the gzip wrapper
constexpr int ZLIB_MEM_LEVEL = 8;

constexpr int DYNAMIC_CHUNK = 16384;

voidpf zlib_alloc(voidpf, uInt p_items, uInt p_size) {
	const size_t bytes = size_t(p_items) * size_t(p_size);
	void *ptr = Memory::alloc_static(bytes);
	if (ptr) {
		memset(ptr, 0, bytes);
	}
	return ptr;
}

void zlib_free(voidpf, voidpf p_address) {
	if (p_address) {
		Memory::free_static(p_address);
	}
}

// A stream whose state comes from the engine allocator.
z_stream engine_stream() {
	z_stream strm = {};
	strm.zalloc = zlib_alloc;
	strm.zfree = zlib_free;
	strm.opaque = Z_NULL;
	return strm;
}

int window_bits(Compression::Mode p_mode) {
	return p_mode == Compression::MODE_GZIP ? GZIP_WINDOW_BITS : ZLIB_WINDOW_BITS;
}

// zstd reports errors as the negation of a small code in a size_t; they come out negative.
int zstd_result(size_t p_result) {
	if (ZSTD_isError(p_result)) {
		return -int(size_t(0) - p_result);
	}
	return int(p_result);
}

// One-shot decoding writes straight into the destination and skips the window limit that the
// library's streaming decoder applies; the limit is checked here, frame by frame, so that a
// frame needing a larger window is refused either way. Damaged frames are left to the decoder.
bool zstd_windows_fit(const uint8_t *p_src, size_t p_size, int p_window_log_max) {
	const unsigned long long max_window = 1ull << p_window_log_max;
	while (p_size > 0) {
		ZSTD_frameHeader header;
		if (ZSTD_getFrameHeader(&header, p_src, p_size) != 0) {
			return true;
		}
		if (header.frameType == ZSTD_frame && header.windowSize > max_window) {
			return false;
		}
		const size_t frame_size = ZSTD_findFrameCompressedSize(p_src, p_size);
		if (ZSTD_isError(frame_size)) {
			return true;
		}
		p_src += frame_size;
		p_size -= frame_size;
	}
	return true;
}

typedef int (*FastLZDecoder)(const uint8_t *, int, uint8_t *, int);

} // namespace

int Compression::compress(uint8_t *p_dst, const uint8_t *p_src, int p_src_size, Mode p_mode) {
	ERR_FAIL_COND_V(p_src_size < 0, -1);
	switch (p_mode) {
		case MODE_FASTLZ: {
			if (p_src_size < FASTLZ_MIN_BLOCK) {
				uint8_t block[FASTLZ_MIN_BLOCK] = {};
				if (p_src_size > 0) {
					memcpy(block, p_src, size_t(p_src_size));
				}
				return fastlz_compress_level1(block, FASTLZ_MIN_BLOCK, p_dst);
			}
			if (p_src_size < FASTLZ_LEVEL2_FROM) {
				return fastlz_compress_level1(p_src, p_src_size, p_dst);
			}
			return fastlz_compress_level2(p_src, p_src_size, p_dst);
		}
		case MODE_DEFLATE:
		case MODE_GZIP: {
			const int level = p_mode == MODE_DEFLATE ? zlib_level : gzip_level;
			z_stream strm = engine_stream();
			// A level outside -1 to 9 from the settings lands here.
			int err = deflateInit2(&strm, level, Z_DEFLATED, window_bits(p_mode), ZLIB_MEM_LEVEL, Z_DEFAULT_STRATEGY);
			ERR_FAIL_COND_V(err != Z_OK, -1);
			const uLong bound = deflateBound(&strm, uLong(p_src_size));
			if (bound > MAX_BUFFER_SIZE) {
				deflateEnd(&strm);
			}
			ERR_FAIL_COND_V(bound > MAX_BUFFER_SIZE, -1);

			strm.next_in = const_cast<Bytef *>(p_src);
			strm.avail_in = uInt(p_src_size);
			strm.next_out = p_dst;
			strm.avail_out = uInt(bound);
			err = deflate(&strm, Z_FINISH);
			const int written = int(bound - strm.avail_out);
			deflateEnd(&strm);
			// With the whole bound as room this cannot fall short; a failure here is zlib's own.
			ERR_FAIL_COND_V(err != Z_STREAM_END, -1);
			return written;
		}
		case MODE_ZSTD: {
			const size_t bound = ZSTD_compressBound(size_t(p_src_size));
			ERR_FAIL_COND_V(bound > MAX_BUFFER_SIZE, -1);
			ZSTD_CCtx *cctx = ZSTD_createCCtx();
			ERR_FAIL_NULL_V(cctx, -1);
			ZSTD_CCtx_setParameter(cctx, ZSTD_c_compressionLevel, zstd_level);
			if (zstd_long_distance_matching) {
				// Out-of-range values are refused by the library and the level's defaults stay.
				ZSTD_CCtx_setParameter(cctx, ZSTD_c_enableLongDistanceMatching, 1);
				ZSTD_CCtx_setParameter(cctx, ZSTD_c_windowLog, zstd_window_log_size);
			}
			const size_t result = ZSTD_compressCCtx(cctx, p_dst, bound, p_src, size_t(p_src_size), zstd_level);
			ZSTD_freeCCtx(cctx);
			return zstd_result(result);
		}
	}
	ERR_FAIL_V(-1);
}

int Compression::get_max_compressed_buffer_size(int p_src_size, Mode p_mode) {
	ERR_FAIL_COND_V(p_src_size < 0, -1);
	uint64_t bound = 0;
	switch (p_mode) {
		case MODE_FASTLZ: {
			// Incompressible input costs one control byte per 32 literals; 6 % covers it with room.
			const uint64_t n = uint64_t(p_src_size);
			bound = MAX(n + n * 6 / 100, uint64_t(FASTLZ_MIN_BOUND));
		} break;
		case MODE_DEFLATE:
		case MODE_GZIP: {
			z_stream strm = engine_stream();
			const int err = deflateInit2(&strm, Z_DEFAULT_COMPRESSION, Z_DEFLATED, window_bits(p_mode), ZLIB_MEM_LEVEL, Z_DEFAULT_STRATEGY);
			ERR_FAIL_COND_V(err != Z_OK, -1);
			bound = deflateBound(&strm, uLong(p_src_size));
			deflateEnd(&strm);
		} break;
		case MODE_ZSTD: {
			bound = ZSTD_compressBound(size_t(p_src_size));
		} break;
		default: {
			ERR_FAIL_V(-1);
		}
	}
	ERR_FAIL_COND_V(bound > MAX_BUFFER_SIZE, -1);
	return int(bound);
}

int Compression::decompress(uint8_t *p_dst, int p_dst_max_size, const uint8_t *p_src, int p_src_size, Mode p_mode) {
	ERR_FAIL_COND_V(p_src_size < 0, -1);
	ERR_FAIL_COND_V(p_dst_max_size < 0, -1);
	switch (p_mode) {
		case MODE_FASTLZ: {
			if (p_src_size == 0) {
				return 0;
			}
			const int level = (p_src[0] >> 5) + 1;
			FastLZDecoder decoder = level == 1 ? fastlz_decompress_level1 : (level == 2 ? fastlz_decompress_level2 : nullptr);
			if (!decoder) {
				return 0;
			}
			if (p_dst_max_size >= FASTLZ_MIN_BLOCK) {
				return decoder(p_src, p_src_size, p_dst, p_dst_max_size);
			}
			// Short sources were padded to 16 bytes: decode all of them, keep what was asked for.
			// A stream that does not hold that much is refused rather than padded out.
			uint8_t block[FASTLZ_MIN_BLOCK] = {};
			const int decoded = decoder(p_src, p_src_size, block, FASTLZ_MIN_BLOCK);
			if (decoded < p_dst_max_size) {
				return 0;
			}
			if (p_dst_max_size > 0) {
				memcpy(p_dst, block, size_t(p_dst_max_size));
			}
			return p_dst_max_size;
		}
		case MODE_DEFLATE:
		case MODE_GZIP: {
			z_stream strm = engine_stream();
			strm.next_in = Z_NULL;
			strm.avail_in = 0;
			int err = inflateInit2(&strm, window_bits(p_mode));
			ERR_FAIL_COND_V(err != Z_OK, -1);

			strm.next_in = const_cast<Bytef *>(p_src);
			strm.avail_in = uInt(p_src_size);
			strm.next_out = p_dst;
			strm.avail_out = uInt(p_dst_max_size);
			err = inflate(&strm, Z_FINISH);
			const int total = int(strm.total_out);
			inflateEnd(&strm);
			ERR_FAIL_COND_V(err != Z_STREAM_END, -1);
			return total;
		}
		case MODE_ZSTD: {
			ZSTD_DCtx *dctx = ZSTD_createDCtx();
			ERR_FAIL_NULL_V(dctx, -1);
			if (zstd_long_distance_matching) {
				// 0 restores the default; values outside the library's bounds are refused by it.
				ZSTD_DCtx_setParameter(dctx, ZSTD_d_windowLogMax, zstd_window_log_size);
			}
			int window_log_max = ZSTD_WINDOWLOG_LIMIT_DEFAULT;
			ZSTD_DCtx_getParameter(dctx, ZSTD_d_windowLogMax, &window_log_max);
			if (!zstd_windows_fit(p_src, size_t(p_src_size), window_log_max)) {
				ZSTD_freeDCtx(dctx);
				return -int(ZSTD_error_frameParameter_windowTooLarge);
			}
			const size_t result = ZSTD_decompressDCtx(dctx, p_dst, size_t(p_dst_max_size), p_src, size_t(p_src_size));
			ZSTD_freeDCtx(dctx);
			return zstd_result(result);
		}
	}
	ERR_FAIL_V(-1);
}

int Compression::decompress_dynamic(Vector<uint8_t> &r_dst_vect, int p_max_dst_size, const uint8_t *p_src, int p_src_size, Mode p_mode) {
	ERR_FAIL_COND_V(p_src_size <= 0, Z_DATA_ERROR);
	ERR_FAIL_COND_V(p_mode != MODE_DEFLATE && p_mode != MODE_GZIP, Z_ERRNO);

	// zlib's own allocation: the output vector is the only engine-side memory here.
	z_stream strm = {};
	int err = inflateInit2(&strm, window_bits(p_mode));
	ERR_FAIL_COND_V(err != Z_OK, -1);

	strm.next_in = const_cast<Bytef *>(p_src);
	strm.avail_in = uInt(p_src_size);
	r_dst_vect.clear();

	int out_mark = 0;
	do {
		// The vector's size is an int: refuse to grow past it, and never write into a vector
		// whose growth failed.
		if (out_mark > INT32_MAX - DYNAMIC_CHUNK || r_dst_vect.resize(out_mark + DYNAMIC_CHUNK) != OK) {
			inflateEnd(&strm);
			r_dst_vect.clear();
			return Z_MEM_ERROR;
		}
		strm.next_out = r_dst_vect.ptrw() + out_mark;
		strm.avail_out = DYNAMIC_CHUNK;

		// Stop at the stream's end even with input left over: inflate makes no more progress
		// there and would be asked again forever.
		do {
			err = inflate(&strm, Z_SYNC_FLUSH);
			switch (err) {
				case Z_NEED_DICT:
					err = Z_DATA_ERROR;
					[[fallthrough]];
				case Z_STREAM_ERROR:
				case Z_DATA_ERROR:
				case Z_MEM_ERROR:
				case Z_BUF_ERROR:
					if (strm.msg) {
						WARN_PRINT(strm.msg);
					}
					inflateEnd(&strm);
					r_dst_vect.clear();
					return err;
				default:
					break;
			}
		} while (err != Z_STREAM_END && strm.avail_out > 0 && strm.avail_in > 0);

		out_mark += DYNAMIC_CHUNK;
		if (p_max_dst_size >= 0 && strm.total_out > uLong(p_max_dst_size)) {
			inflateEnd(&strm);
			r_dst_vect.clear();
			return Z_BUF_ERROR;
		}
	} while (err != Z_STREAM_END);

	if (uLong(r_dst_vect.size()) > strm.total_out) {
		r_dst_vect.resize(int(strm.total_out));
	}
	inflateEnd(&strm);
	return Z_OK;
}
