#pragma once

// Capacities shared by HashMap and HashSet: 29 primes, each roughly double the one before, and
// for each its reciprocal M = floor((2^64 - 1) / p) + 1, which turns x mod p into two
// multiplications (Lemire's fast modulo: the low 64 bits of M * x hold the fraction x / p, and
// multiplying that fraction by p lifts the remainder into the high word). Primes keep weak hashes
// (multiples of a power of two, pointers) from piling into a few slots; the reciprocal avoids
// the 20-40 cycle division a prime modulus would otherwise cost on every probe.

#include "core/typedefs.h"

constexpr int HASH_TABLE_SIZE_MAX = 29;

constexpr uint32_t hash_table_primes[] = {
	5,
	13,
	23,
	47,
	97,
	193,
	389,
	769,
	1543,
	3079,
	6151,
	12289,
	24593,
	49157,
	98317,
	196613,
	393241,
	786433,
	1572869,
	3145739,
	6291469,
	12582917,
	25165843,
	50331653,
	100663319,
	201326611,
	402653189,
	805306457,
	1610612741,
};

constexpr uint64_t hash_table_reciprocals[] = {
	0x3333333333333334,
	0x13B13B13B13B13B2,
	0xB21642C8590B217,
	0x572620AE4C415CA,
	0x2A3A0FD5C5F02A4,
	0x15390948F40FEAD,
	0xA87917088E262C,
	0x5538ED06533998,
	0x2A791D5DBD4DD0,
	0x1548EACC5E1E6F,
	0xAA78F20EBBB3F,
	0x55538E425E9E1,
	0x2AA31DC80F3D5,
	0x1554C72025D46,
	0xAAA4E3C04A29,
	0x5554C71D5ED0,
	0x2AA9F8E672EB,
	0x1555538E390A,
	0xAAAA871C793,
	0x555541C720F,
	0x2AAAA4E38F1,
	0x155554C71C8,
	0xAAAAA238E4,
	0x555554C71D,
	0x2AAAAA071D,
	0x155555338F,
	0xAAAAAA872,
	0x555554B72,
	0x2AAAAAA88,
};

namespace hash_table_detail {
constexpr bool tables_consistent() {
	for (int i = 0; i < HASH_TABLE_SIZE_MAX; i++) {
		if (hash_table_reciprocals[i] != UINT64_MAX / hash_table_primes[i] + 1) {
			return false;
		}
		// Probe arithmetic adds a capacity to a slot number in 32 bits.
		if (hash_table_primes[i] >= (1u << 31)) {
			return false;
		}
		if (i > 0 && hash_table_primes[i] <= hash_table_primes[i - 1]) {
			return false;
		}
	}
	return true;
}
} // namespace hash_table_detail

static_assert(sizeof(hash_table_primes) / sizeof(hash_table_primes[0]) == HASH_TABLE_SIZE_MAX, "one prime per capacity index");
static_assert(sizeof(hash_table_reciprocals) / sizeof(hash_table_reciprocals[0]) == HASH_TABLE_SIZE_MAX, "one reciprocal per prime");
static_assert(hash_table_detail::tables_consistent(), "reciprocals must be floor((2^64 - 1) / p) + 1 of ascending primes below 2^31");

// x mod p for every 32-bit x, where p and p_reciprocal come from the same capacity index.
_FORCE_INLINE_ uint32_t fast_mod(uint32_t p_x, uint64_t p_reciprocal, uint32_t p_prime) {
	const uint64_t low = p_reciprocal * p_x; // Wraps by design: only the fraction is kept.
	__extension__ typedef unsigned __int128 uint128;
	return uint32_t((uint128(low) * p_prime) >> 64);
}
