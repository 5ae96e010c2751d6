#pragma once

// FastLZ: a byte-oriented LZ77 coder with two levels sharing one token format. Level 1 reaches
// 8191 bytes back with matches of at most 264 bytes per token; level 2 reaches 73727 bytes back
// with matches of any length. The first byte of a stream carries level - 1 in its top three bits,
// so a reader picks the decoder from it.

#include "core/typedefs.h"

// Encoders write a stream that decodes to exactly p_length bytes. The output is not checked: it
// must hold p_length + p_length * 6 / 100 bytes, and at least 66. Inputs of 1 to 3 bytes are
// written as one literal run whose level bits are 0 at either level.
int fastlz_compress_level1(const uint8_t *p_input, int p_length, uint8_t *p_output);
int fastlz_compress_level2(const uint8_t *p_input, int p_length, uint8_t *p_output);

// Decoders answer the decoded size, or 0 for a stream that would read past p_length input bytes,
// write past p_maxout output bytes or copy from before the start of the output. They report
// nothing: the caller knows what size to expect.
int fastlz_decompress_level1(const uint8_t *p_input, int p_length, uint8_t *p_output, int p_maxout);
int fastlz_decompress_level2(const uint8_t *p_input, int p_length, uint8_t *p_output, int p_maxout);
