#pragma once

// Basic types and small helpers that every core header may use.

#include <cstddef>
#include <cstdint>
#include <cstring>

#define _FORCE_INLINE_ inline __attribute__((always_inline))
#define _NO_INLINE_ __attribute__((noinline))

#define likely(m_x) __builtin_expect(!!(m_x), 1)
#define unlikely(m_x) __builtin_expect(!!(m_x), 0)

typedef char32_t char32;

// Smallest power of two not below x (0 for 0, and 0 past 2^31 where 32 bits wrap), as the
// copy-on-write storage sizes its blocks with it. Counting leading zeros keeps it off the
// append path's critical chain.
constexpr uint32_t next_power_of_2(uint32_t x) {
	if (x <= 1) {
		return x;
	}
	if (x > 0x80000000u) {
		return 0;
	}
	return uint32_t(1) << (32 - __builtin_clz(x - 1));
}

template <typename T>
constexpr const T &MIN(const T &a, const T &b) { return a < b ? a : b; }
template <typename T>
constexpr const T &MAX(const T &a, const T &b) { return a > b ? a : b; }
template <typename T>
constexpr T CLAMP(const T &v, const T &lo, const T &hi) { return v < lo ? lo : (v > hi ? hi : v); }

template <typename T>
inline void SWAP(T &a, T &b) {
	T tmp = static_cast<T &&>(a);
	a = static_cast<T &&>(b);
	b = static_cast<T &&>(tmp);
}

#define STR_(m_x) #m_x
#define STR(m_x) STR_(m_x)
