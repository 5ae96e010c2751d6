#include "core/math/math_string.h"

#include <cmath>

String num_real_text(double p_value) {
	// The range test comes first: converting a double outside the int64 range is undefined.
	if (p_value > -9223372036854775808.0 && p_value < 9223372036854775808.0 && p_value == (double)(int64_t)p_value) {
		return String::num_int64((int64_t)p_value);
	}
	if (!std::isfinite(p_value)) {
		return String::num(p_value);
	}
	int decimals = 6;
	if (p_value > 10) {
		decimals -= (int)std::floor(std::log10(p_value));
	}
	return String::num(p_value, decimals);
}
