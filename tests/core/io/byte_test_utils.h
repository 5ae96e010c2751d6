#pragma once

// Byte buffers for the coder tests: seeded random data and text as bytes.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

typedef std::vector<uint8_t> Bytes;

inline Bytes random_bytes(size_t p_n, uint32_t p_seed) {
	std::mt19937 rng(p_seed);
	Bytes b(p_n);
	for (uint8_t &c : b) {
		c = uint8_t(rng());
	}
	return b;
}

inline Bytes text_bytes(const std::string &p_s) {
	return Bytes(p_s.begin(), p_s.end());
}
