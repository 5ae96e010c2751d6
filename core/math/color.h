#pragma once

// Colour of four 32-bit float channels, normally in [0, 1] but not limited to it. Color() is
// opaque black (0, 0, 0, 1).

#include "core/math/math_funcs.h"

class String;

struct Color {
	float r = 0;
	float g = 0;
	float b = 0;
	float a = 1;

	// Packings; each channel is clamped to [0, 1] (NaN as 0), scaled and rounded half away from zero.
	uint32_t to_argb32() const;
	uint32_t to_abgr32() const;
	uint32_t to_rgba32() const;
	uint64_t to_argb64() const;
	uint64_t to_abgr64() const;
	uint64_t to_rgba64() const;

	// Channels R, G, B, A from the most significant end.
	static Color hex(uint32_t p_hex);
	static Color hex64(uint64_t p_hex);
	// Shared-exponent HDR packing: 9-bit mantissas for r, g, b and a 5-bit exponent on top.
	static Color from_rgbe9995(uint32_t p_rgbe);

	// Two lower-case hexadecimal digits per channel (rounded, clamped to 0-255; NaN is 0), red
	// first, alpha last when asked; no "#".
	String to_html(bool p_with_alpha = true) const;
	static String component_to_hex(float p_component);
	// An HTML-style code or a colour name; p_default when the text is neither. Never reports.
	static Color from_string(const String &p_string, const Color &p_default);

	// Alpha is carried through unchanged by every operation here but clamp and lerp.
	Color clamp(const Color &p_min = Color(0, 0, 0, 0), const Color &p_max = Color(1, 1, 1, 1)) const;
	Color inverted() const { return Color(1.0f - r, 1.0f - g, 1.0f - b, a); }
	Color lerp(const Color &p_to, float p_weight) const {
		return Color(Math::lerp(r, p_to.r, p_weight), Math::lerp(g, p_to.g, p_weight), Math::lerp(b, p_to.b, p_weight), Math::lerp(a, p_to.a, p_weight));
	}
	// Toward white, and toward black, by p_amount.
	Color lightened(float p_amount) const { return Color(r + (1.0f - r) * p_amount, g + (1.0f - g) * p_amount, b + (1.0f - b) * p_amount, a); }
	Color darkened(float p_amount) const { return Color(r * (1.0f - p_amount), g * (1.0f - p_amount), b * (1.0f - p_amount), a); }
	// p_over drawn on top of this colour; two fully transparent colours give (0, 0, 0, 0).
	Color blend(const Color &p_over) const;
	// Relative luminance with the Rec. 709 weights.
	float get_luminance() const { return 0.2126f * r + 0.7152f * g + 0.0722f * b; }
	// The sRGB transfer curve, decoding and encoding.
	Color srgb_to_linear() const;
	Color linear_to_srgb() const;

	// Hue in [0, 1); 0 for a grey.
	float get_h() const;
	// Sets r, g and b; alpha is kept.
	void set_hsv(float p_h, float p_s, float p_v);
	static Color from_hsv(float p_h, float p_s, float p_v, float p_alpha = 1.0f);
	// Sets all four channels, each clamped to [0, 1].
	void set_ok_hsl(float p_h, float p_s, float p_l, float p_alpha = 1.0f);
	static Color from_ok_hsl(float p_h, float p_s, float p_l, float p_alpha = 1.0f);

	// The named-colour table: 146 entries, indexed from 0.
	static int get_named_color_count();
	// An index outside the table is reported and gives Color().
	static Color get_named_color(int p_idx);
	// The entry's name as stored ("ALICE_BLUE"); an index outside the table is reported.
	static String get_named_color_name(int p_idx);
	// Spaces, "-", "_", "'" and "." are ignored and case does not matter; -1 when unknown.
	static int find_named_color(const String &p_name);
	// An unknown name is reported and gives Color().
	static Color named(const String &p_name);

	// The value of the character at p_pos as a hexadecimal digit, -1 for any other character and
	// for the position just past the end.
	static int parse_hex_digit(const String &p_text, int p_pos);
	// HTML-style codes: an optional "#", then 3, 4, 6 or 8 hexadecimal digits (RGB[A]).
	static bool html_is_valid(const String &p_color);
	// An invalid code is reported and gives Color(); the empty code gives Color() silently.
	static Color html(const String &p_rgba);

	// "(r, g, b, a)", each channel with 4 decimals at most.
	operator String() const;

	bool is_equal_approx(const Color &p_c) const {
		return Math::is_equal_approx(r, p_c.r) && Math::is_equal_approx(g, p_c.g) && Math::is_equal_approx(b, p_c.b) && Math::is_equal_approx(a, p_c.a);
	}
	bool operator==(const Color &p_c) const { return r == p_c.r && g == p_c.g && b == p_c.b && a == p_c.a; }
	bool operator!=(const Color &p_c) const { return !(*this == p_c); }

	constexpr Color() {}
	constexpr Color(float p_r, float p_g, float p_b, float p_a = 1.0f)
		: r(p_r), g(p_g), b(p_b), a(p_a) {}
};
