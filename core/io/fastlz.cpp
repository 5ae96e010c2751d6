#include "core/io/fastlz.h"

// Token layout (d = distance back from the output position, b = d - 1, M = match length,
// L = M - 2):
//   000rrrrr                      literal run of r + 1 bytes (the first byte of a stream also
//                                 holds the level in its top three bits)
//   LLLbbbbb bbbbbbbb             match with L from 1 to 6
//   111bbbbb l bbbbbbbb           level 1: L = l + 7
//   111bbbbb 255.. l bbbbbbbb     level 2: L = 7 + 255 * (count of 255s) + l
// At level 2 a match whose distance bits are all ones (b = 8191) is far: two more bytes, high
// byte first, carry f and d = f + 8192.

namespace {

constexpr uint32_t HASH_LOG = 13;
constexpr uint32_t HASH_SIZE = 1u << HASH_LOG;
constexpr uint32_t HASH_MASK = HASH_SIZE - 1;
static_assert((0xFFFFu >> 3) < HASH_SIZE, "v >> 3 of a 16-bit value must index the table");

// A literal run counts 1 to 32 bytes in five bits.
constexpr uint32_t MAX_COPY = 32;
// Thirteen distance bits in a near match: b up to 8191.
constexpr uint32_t MAX_L1_DISTANCE = 8191;
// At level 2, b = 8191 marks a far match, so near matches stop at b = 8190; a far match carries
// f = d - 8192 in 16 bits, and the encoder keeps 3 bytes short of the top.
constexpr uint32_t FAR_MARK_B = 8191;
constexpr uint32_t FAR_BIAS = 8192;
constexpr uint32_t MAX_L2_DISTANCE = FAR_BIAS + 65532;
// From this distance on a level-2 candidate must match 5 bytes: a far token costs 4 bytes.
constexpr uint32_t FIVE_BYTE_DISTANCE = 8191;
// A level-1 long token holds L - 7 in one byte; longer matches go out in pieces of 262 bytes
// (length byte 253).
constexpr uint32_t L1_PIECE = 262;
// The scan stops this far before the end, so a match's first comparisons need no bound check and
// every stream ends with a literal run of at least three bytes.
constexpr uint32_t SCAN_MARGIN = 13;
constexpr uint32_t TAIL_LITERALS = 3;

_FORCE_INLINE_ uint32_t read_u16_le(const uint8_t *p) {
	return uint32_t(p[0]) | (uint32_t(p[1]) << 8);
}

// Reads three bytes at p.
_FORCE_INLINE_ uint32_t hash_at(const uint8_t *p) {
	const uint32_t v = read_u16_le(p);
	const uint32_t w = read_u16_le(p + 1);
	return ((v ^ w) & HASH_MASK) ^ (v >> 3);
}

// Output cursor of one encoding call, with the literal run that is open.
struct Writer {
	uint8_t *out;
	uint32_t op = 0;
	uint32_t run_ctrl = 0;
	uint32_t run = 0;

	_FORCE_INLINE_ void put(uint32_t p_byte) { out[op++] = uint8_t(p_byte); }
	_FORCE_INLINE_ void open_run() {
		run_ctrl = op;
		put(MAX_COPY - 1);
		run = 0;
	}
	_FORCE_INLINE_ void literal(uint8_t p_byte) {
		put(p_byte);
		if (++run == MAX_COPY) {
			open_run();
		}
	}
	// An empty run's control byte is the last byte written: take it back.
	_FORCE_INLINE_ void close_run() {
		if (run) {
			out[run_ctrl] = uint8_t(run - 1);
		} else {
			op--;
		}
	}
	void length_bytes(uint32_t p_rest) {
		while (p_rest >= 255) {
			put(255);
			p_rest -= 255;
		}
		put(p_rest);
	}
};

void write_match_level1(Writer &w, uint32_t p_len, uint32_t p_b) {
	uint32_t L = p_len - 2;
	while (L > L1_PIECE) {
		w.put(224 + (p_b >> 8));
		w.put(L1_PIECE - 2 - 7);
		w.put(p_b & 255);
		L -= L1_PIECE;
	}
	if (L < 7) {
		w.put((L << 5) + (p_b >> 8));
	} else {
		w.put(224 + (p_b >> 8));
		w.put(L - 7);
	}
	w.put(p_b & 255);
}

void write_match_level2(Writer &w, uint32_t p_len, uint32_t p_b) {
	const uint32_t L = p_len - 2;
	if (p_b < FAR_MARK_B) {
		if (L < 7) {
			w.put((L << 5) + (p_b >> 8));
		} else {
			w.put(224 + (p_b >> 8));
			w.length_bytes(L - 7);
		}
		w.put(p_b & 255);
		return;
	}
	const uint32_t f = p_b - FAR_MARK_B;
	if (L < 7) {
		w.put((L << 5) + 31);
	} else {
		w.put(255);
		w.length_bytes(L - 7);
	}
	w.put(255);
	w.put(f >> 8);
	w.put(f & 255);
}

template <int LEVEL>
int encode(const uint8_t *in, int p_length, uint8_t *out) {
	const uint32_t n = uint32_t(p_length);
	if (p_length <= 0) {
		return 0;
	}
	if (n < 4) {
		out[0] = uint8_t(n - 1);
		memcpy(out + 1, in, n);
		return int(n + 1);
	}

	// Slots start at position 0, so an untouched slot offers the start of the input.
	uint32_t table[HASH_SIZE] = {};
	Writer w{ out };
	w.open_run();
	w.literal(in[0]);
	w.literal(in[1]);

	uint32_t p = 2;
	while (p + SCAN_MARGIN < n) {
		uint32_t d = 0;
		uint32_t min_len = 3;
		if (LEVEL == 2 && in[p - 1] == in[p] && in[p] == in[p + 1] && in[p + 1] == in[p + 2]) {
			d = 1;
		} else {
			const uint32_t h = hash_at(in + p);
			const uint32_t cand = table[h];
			table[h] = p;
			d = p - cand;
			const uint32_t max_d = LEVEL == 1 ? MAX_L1_DISTANCE : MAX_L2_DISTANCE;
			bool ok = d >= 1 && d <= max_d && memcmp(in + p, in + cand, 3) == 0;
			if (ok && LEVEL == 2 && d >= FIVE_BYTE_DISTANCE) {
				ok = in[p + 3] == in[cand + 3] && in[p + 4] == in[cand + 4];
				min_len = 5;
			}
			if (!ok) {
				w.literal(in[p]);
				p++;
				continue;
			}
		}

		// Never reach into the last three bytes: they stay literals.
		const uint32_t limit = n - TAIL_LITERALS - p;
		uint32_t len = min_len;
		while (len < limit && in[p + len] == in[p + len - d]) {
			len++;
		}

		w.close_run();
		if (LEVEL == 1) {
			write_match_level1(w, len, d - 1);
		} else {
			write_match_level2(w, len, d - 1);
		}
		table[hash_at(in + p + len - 2)] = p + len - 2;
		table[hash_at(in + p + len - 1)] = p + len - 1;
		w.open_run();
		p += len;
	}
	while (p < n) {
		w.literal(in[p++]);
	}
	w.close_run();

	if (LEVEL == 2) {
		out[0] |= 1 << 5;
	}
	return int(w.op);
}

template <int LEVEL>
int decode(const uint8_t *in, int p_length, uint8_t *out, int p_maxout) {
	if (p_length <= 0 || p_maxout < 0) {
		return 0;
	}
	// Every check below compares against what remains, so no sum can pass the buffers' ends.
	const size_t n = size_t(p_length);
	const size_t m = size_t(p_maxout);
	size_t ip = 1;
	size_t op = 0;
	uint32_t ctrl = in[0] & 31;

	for (;;) {
		if (ctrl < 32) {
			const size_t count = ctrl + 1;
			if (count > m - op || count > n - ip) {
				return 0;
			}
			memcpy(out + op, in + ip, count);
			ip += count;
			op += count;
		} else {
			size_t len = (ctrl >> 5) - 1;
			if (ctrl >= 224) {
				if (LEVEL == 1) {
					if (n - ip < 2) {
						return 0;
					}
					len += in[ip++];
				} else {
					uint8_t code;
					do {
						if (n - ip < 2) {
							return 0;
						}
						code = in[ip++];
						len += code;
					} while (code == 255);
				}
			}
			if (ip >= n) {
				return 0;
			}
			const uint32_t c = in[ip++];
			size_t dist = ((ctrl & 31) << 8) + c + 1;
			if (LEVEL == 2 && (ctrl & 31) == 31 && c == 255) {
				if (n - ip <= 2) {
					return 0;
				}
				dist = ((size_t(in[ip]) << 8) | in[ip + 1]) + FAR_BIAS;
				ip += 2;
			}
			len += 3;
			if (dist > op || len > m - op) {
				return 0;
			}
			uint8_t *dst = out + op;
			const uint8_t *src = dst - dist;
			if (dist >= len) {
				memcpy(dst, src, len);
			} else {
				// Overlapping copy: each byte may be one this match has just written.
				for (size_t i = 0; i < len; i++) {
					dst[i] = src[i];
				}
			}
			op += len;
		}

		// Level 1 needs at least a control byte and one more for any token.
		if (LEVEL == 1 ? n - ip < 2 : ip >= n) {
			break;
		}
		ctrl = in[ip++];
	}
	return int(op);
}

} // namespace

int fastlz_compress_level1(const uint8_t *p_input, int p_length, uint8_t *p_output) {
	return encode<1>(p_input, p_length, p_output);
}

int fastlz_compress_level2(const uint8_t *p_input, int p_length, uint8_t *p_output) {
	return encode<2>(p_input, p_length, p_output);
}

int fastlz_decompress_level1(const uint8_t *p_input, int p_length, uint8_t *p_output, int p_maxout) {
	return decode<1>(p_input, p_length, p_output, p_maxout);
}

int fastlz_decompress_level2(const uint8_t *p_input, int p_length, uint8_t *p_output, int p_maxout) {
	return decode<2>(p_input, p_length, p_output, p_maxout);
}
