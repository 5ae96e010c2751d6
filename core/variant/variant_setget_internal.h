#pragma once

// What the member, index and key tables share: the generic setters' acceptance rule for a
// value and the narrowing of script ints to 32-bit components. Only the table files include it.

#include "core/variant/variant_internal.h"

namespace VariantSetGetInternal {

template <typename T>
struct ValueType {
	static constexpr Variant::Type TYPE = VariantAccess<T>::TYPE;
};
template <>
struct ValueType<double> {
	static constexpr Variant::Type TYPE = Variant::FLOAT;
};
template <>
struct ValueType<int64_t> {
	static constexpr Variant::Type TYPE = Variant::INT;
};

// The generic setters' acceptance rule: a number for a float or int part (a float truncated
// toward zero to 32 bits for an int part), exactly the part's type otherwise.
template <typename T>
bool accept(const Variant &p_value, T &r_value) {
	if (p_value.get_type() != ValueType<T>::TYPE) {
		return false;
	}
	r_value = variant_payload<T>(p_value);
	return true;
}
template <>
inline bool accept<double>(const Variant &p_value, double &r_value) {
	if (p_value.get_type() == Variant::INT) {
		r_value = double(variant_payload<int64_t>(p_value));
		return true;
	}
	if (p_value.get_type() == Variant::FLOAT) {
		r_value = variant_payload<double>(p_value);
		return true;
	}
	return false;
}
template <>
inline bool accept<int64_t>(const Variant &p_value, int64_t &r_value) {
	if (p_value.get_type() == Variant::INT) {
		r_value = variant_payload<int64_t>(p_value);
		return true;
	}
	if (p_value.get_type() == Variant::FLOAT) {
		r_value = double_to_int32_saturated(variant_payload<double>(p_value));
		return true;
	}
	return false;
}

// Components live in 32 bits: a double is rounded to float, an int keeps its low 32 bits.
_FORCE_INLINE_ int32_t low32(int64_t p_value) {
	return int32_t(uint32_t(uint64_t(p_value)));
}

// Fill the tables; called in this order by the registration.
void register_members();
void register_indexed_types();
void register_keyed_types();
void clear_members();
void clear_indexed_types();
void clear_keyed_types();

} // namespace VariantSetGetInternal
