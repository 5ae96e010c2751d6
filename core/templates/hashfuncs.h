#pragma once

// Hash functions and the default hasher and equality of the hash containers. Equal keys must
// hash equally; a hasher may return 0, the containers remap it themselves.

#include "core/typedefs.h"

#include <cmath>
#include <type_traits>

// MurmurHash3's 32-bit finaliser: every input bit affects every output bit, which the prime
// modulus needs because small integers would otherwise land in neighbouring slots.
_FORCE_INLINE_ uint32_t hash_fmix32(uint32_t p_hash) {
	p_hash ^= p_hash >> 16;
	p_hash *= 0x85EBCA6B;
	p_hash ^= p_hash >> 13;
	p_hash *= 0xC2B2AE35;
	p_hash ^= p_hash >> 16;
	return p_hash;
}

// Thomas Wang's 64-to-32-bit shift hash, for 64-bit integers, identifiers and addresses.
_FORCE_INLINE_ uint32_t hash_one_uint64(uint64_t p_int) {
	uint64_t v = p_int;
	v = (v << 18) - v - 1; // (~v) + (v << 18) without the complement.
	v = v ^ (v >> 31);
	v = v * 21;
	v = v ^ (v >> 11);
	v = v + (v << 6);
	v = v ^ (v >> 22);
	return uint32_t(v);
}

_FORCE_INLINE_ uint32_t hash_rotl32(uint32_t p_x, int p_r) {
	return (p_x << p_r) | (p_x >> (32 - p_r));
}

// Seed of the component hashes of multi-component keys (integer and float vectors).
constexpr uint32_t HASH_MURMUR3_SEED = 0x7F07C65;

// One MurmurHash3 32-bit block mixed into p_seed. Multi-component keys chain it over their
// components from HASH_MURMUR3_SEED and finish with hash_fmix32; the length is not mixed in.
_FORCE_INLINE_ uint32_t hash_murmur3_one_32(uint32_t p_in, uint32_t p_seed = HASH_MURMUR3_SEED) {
	p_in *= 0xCC9E2D51;
	p_in = hash_rotl32(p_in, 15);
	p_in *= 0x1B873593;
	p_seed ^= p_in;
	p_seed = hash_rotl32(p_seed, 13);
	p_seed = p_seed * 5 + 0xE6546B64;
	return p_seed;
}

// Float bits for hashing: -0.0 hashes as +0.0 and every NaN as one quiet NaN, so that values the
// float equality calls equal hash equally.
_FORCE_INLINE_ uint32_t hash_float_bits(float p_value) {
	if (p_value == 0.0f) {
		return 0;
	}
	if (std::isnan(p_value)) {
		return 0x7FC00000;
	}
	uint32_t bits;
	memcpy(&bits, &p_value, sizeof(bits));
	return bits;
}

_FORCE_INLINE_ uint64_t hash_double_bits(double p_value) {
	if (p_value == 0.0) {
		return 0;
	}
	if (std::isnan(p_value)) {
		return 0x7FF8000000000000ull;
	}
	uint64_t bits;
	memcpy(&bits, &p_value, sizeof(bits));
	return bits;
}

_FORCE_INLINE_ uint32_t hash_murmur3_one_float(float p_in, uint32_t p_seed = HASH_MURMUR3_SEED) {
	return hash_murmur3_one_32(hash_float_bits(p_in), p_seed);
}

// The default hasher: integers, enumerations, floats and pointers are hashed here; any other
// type must provide a `uint32_t hash() const` member (strings, names, paths, identifiers).
struct HashMapHasherDefault {
	template <typename T>
	static _FORCE_INLINE_ uint32_t hash(const T &p_key) {
		if constexpr (std::is_pointer<T>::value) {
			return hash_one_uint64(uint64_t(reinterpret_cast<uintptr_t>(p_key)));
		} else if constexpr (std::is_enum<T>::value) {
			return hash<typename std::underlying_type<T>::type>(static_cast<typename std::underlying_type<T>::type>(p_key));
		} else if constexpr (std::is_integral<T>::value) {
			static_assert(sizeof(T) <= sizeof(uint64_t), "integers up to 64 bits");
			if constexpr (sizeof(T) <= sizeof(uint32_t)) {
				return hash_fmix32(uint32_t(p_key));
			} else {
				return hash_one_uint64(uint64_t(p_key));
			}
		} else if constexpr (std::is_same<T, float>::value) {
			return hash_fmix32(hash_murmur3_one_float(p_key));
		} else if constexpr (std::is_same<T, double>::value) {
			return hash_one_uint64(hash_double_bits(p_key));
		} else {
			return p_key.hash();
		}
	}
};

// Equality of keys whose stored hashes match. Floats are equal when both are NaN, so a NaN key
// can be found again (IEEE equality would make it unreachable).
template <typename T>
struct HashMapComparatorDefault {
	static _FORCE_INLINE_ bool compare(const T &p_lhs, const T &p_rhs) {
		if constexpr (std::is_floating_point<T>::value) {
			return p_lhs == p_rhs || (std::isnan(p_lhs) && std::isnan(p_rhs));
		} else {
			return p_lhs == p_rhs;
		}
	}
};
