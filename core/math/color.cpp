#include "core/math/color.h"

#include "core/error_reporting/error_macros.h"
#include "core/math/ok_color.h"
#include "core/string/ustring.h"

namespace {

struct NamedColor {
	const char *name;
	Color color;
};

// Names are upper case with underscores; a null name ends the table.
constexpr NamedColor named_colors[] = {
	{ "ALICE_BLUE", Color(240 / 255.0f, 248 / 255.0f, 255 / 255.0f, 1) },
	{ "ANTIQUE_WHITE", Color(250 / 255.0f, 235 / 255.0f, 215 / 255.0f, 1) },
	{ "AQUA", Color(0 / 255.0f, 255 / 255.0f, 255 / 255.0f, 1) },
	{ "AQUAMARINE", Color(127 / 255.0f, 255 / 255.0f, 212 / 255.0f, 1) },
	{ "AZURE", Color(240 / 255.0f, 255 / 255.0f, 255 / 255.0f, 1) },
	{ "BEIGE", Color(245 / 255.0f, 245 / 255.0f, 220 / 255.0f, 1) },
	{ "BISQUE", Color(255 / 255.0f, 228 / 255.0f, 196 / 255.0f, 1) },
	{ "BLACK", Color(0 / 255.0f, 0 / 255.0f, 0 / 255.0f, 1) },
	{ "BLANCHED_ALMOND", Color(255 / 255.0f, 235 / 255.0f, 205 / 255.0f, 1) },
	{ "BLUE", Color(0 / 255.0f, 0 / 255.0f, 255 / 255.0f, 1) },
	{ "BLUE_VIOLET", Color(138 / 255.0f, 43 / 255.0f, 226 / 255.0f, 1) },
	{ "BROWN", Color(165 / 255.0f, 42 / 255.0f, 42 / 255.0f, 1) },
	{ "BURLYWOOD", Color(222 / 255.0f, 184 / 255.0f, 135 / 255.0f, 1) },
	{ "CADET_BLUE", Color(95 / 255.0f, 158 / 255.0f, 160 / 255.0f, 1) },
	{ "CHARTREUSE", Color(127 / 255.0f, 255 / 255.0f, 0 / 255.0f, 1) },
	{ "CHOCOLATE", Color(210 / 255.0f, 105 / 255.0f, 30 / 255.0f, 1) },
	{ "CORAL", Color(255 / 255.0f, 127 / 255.0f, 80 / 255.0f, 1) },
	{ "CORNFLOWER_BLUE", Color(100 / 255.0f, 149 / 255.0f, 237 / 255.0f, 1) },
	{ "CORNSILK", Color(255 / 255.0f, 248 / 255.0f, 220 / 255.0f, 1) },
	{ "CRIMSON", Color(220 / 255.0f, 20 / 255.0f, 60 / 255.0f, 1) },
	{ "CYAN", Color(0 / 255.0f, 255 / 255.0f, 255 / 255.0f, 1) },
	{ "DARK_BLUE", Color(0 / 255.0f, 0 / 255.0f, 139 / 255.0f, 1) },
	{ "DARK_CYAN", Color(0 / 255.0f, 139 / 255.0f, 139 / 255.0f, 1) },
	{ "DARK_GOLDENROD", Color(184 / 255.0f, 134 / 255.0f, 11 / 255.0f, 1) },
	{ "DARK_GRAY", Color(169 / 255.0f, 169 / 255.0f, 169 / 255.0f, 1) },
	{ "DARK_GREEN", Color(0 / 255.0f, 100 / 255.0f, 0 / 255.0f, 1) },
	{ "DARK_KHAKI", Color(189 / 255.0f, 183 / 255.0f, 107 / 255.0f, 1) },
	{ "DARK_MAGENTA", Color(139 / 255.0f, 0 / 255.0f, 139 / 255.0f, 1) },
	{ "DARK_OLIVE_GREEN", Color(85 / 255.0f, 107 / 255.0f, 47 / 255.0f, 1) },
	{ "DARK_ORANGE", Color(255 / 255.0f, 140 / 255.0f, 0 / 255.0f, 1) },
	{ "DARK_ORCHID", Color(153 / 255.0f, 50 / 255.0f, 204 / 255.0f, 1) },
	{ "DARK_RED", Color(139 / 255.0f, 0 / 255.0f, 0 / 255.0f, 1) },
	{ "DARK_SALMON", Color(233 / 255.0f, 150 / 255.0f, 122 / 255.0f, 1) },
	{ "DARK_SEA_GREEN", Color(143 / 255.0f, 188 / 255.0f, 143 / 255.0f, 1) },
	{ "DARK_SLATE_BLUE", Color(72 / 255.0f, 61 / 255.0f, 139 / 255.0f, 1) },
	{ "DARK_SLATE_GRAY", Color(47 / 255.0f, 79 / 255.0f, 79 / 255.0f, 1) },
	{ "DARK_TURQUOISE", Color(0 / 255.0f, 206 / 255.0f, 209 / 255.0f, 1) },
	{ "DARK_VIOLET", Color(148 / 255.0f, 0 / 255.0f, 211 / 255.0f, 1) },
	{ "DEEP_PINK", Color(255 / 255.0f, 20 / 255.0f, 147 / 255.0f, 1) },
	{ "DEEP_SKY_BLUE", Color(0 / 255.0f, 191 / 255.0f, 255 / 255.0f, 1) },
	{ "DIM_GRAY", Color(105 / 255.0f, 105 / 255.0f, 105 / 255.0f, 1) },
	{ "DODGER_BLUE", Color(30 / 255.0f, 144 / 255.0f, 255 / 255.0f, 1) },
	{ "FIREBRICK", Color(178 / 255.0f, 34 / 255.0f, 34 / 255.0f, 1) },
	{ "FLORAL_WHITE", Color(255 / 255.0f, 250 / 255.0f, 240 / 255.0f, 1) },
	{ "FOREST_GREEN", Color(34 / 255.0f, 139 / 255.0f, 34 / 255.0f, 1) },
	{ "FUCHSIA", Color(255 / 255.0f, 0 / 255.0f, 255 / 255.0f, 1) },
	{ "GAINSBORO", Color(220 / 255.0f, 220 / 255.0f, 220 / 255.0f, 1) },
	{ "GHOST_WHITE", Color(248 / 255.0f, 248 / 255.0f, 255 / 255.0f, 1) },
	{ "GOLD", Color(255 / 255.0f, 215 / 255.0f, 0 / 255.0f, 1) },
	{ "GOLDENROD", Color(218 / 255.0f, 165 / 255.0f, 32 / 255.0f, 1) },
	{ "GRAY", Color(190 / 255.0f, 190 / 255.0f, 190 / 255.0f, 1) },
	{ "GREEN", Color(0 / 255.0f, 255 / 255.0f, 0 / 255.0f, 1) },
	{ "GREEN_YELLOW", Color(173 / 255.0f, 255 / 255.0f, 47 / 255.0f, 1) },
	{ "HONEYDEW", Color(240 / 255.0f, 255 / 255.0f, 240 / 255.0f, 1) },
	{ "HOT_PINK", Color(255 / 255.0f, 105 / 255.0f, 180 / 255.0f, 1) },
	{ "INDIAN_RED", Color(205 / 255.0f, 92 / 255.0f, 92 / 255.0f, 1) },
	{ "INDIGO", Color(75 / 255.0f, 0 / 255.0f, 130 / 255.0f, 1) },
	{ "IVORY", Color(255 / 255.0f, 255 / 255.0f, 240 / 255.0f, 1) },
	{ "KHAKI", Color(240 / 255.0f, 230 / 255.0f, 140 / 255.0f, 1) },
	{ "LAVENDER", Color(230 / 255.0f, 230 / 255.0f, 250 / 255.0f, 1) },
	{ "LAVENDER_BLUSH", Color(255 / 255.0f, 240 / 255.0f, 245 / 255.0f, 1) },
	{ "LAWN_GREEN", Color(124 / 255.0f, 252 / 255.0f, 0 / 255.0f, 1) },
	{ "LEMON_CHIFFON", Color(255 / 255.0f, 250 / 255.0f, 205 / 255.0f, 1) },
	{ "LIGHT_BLUE", Color(173 / 255.0f, 216 / 255.0f, 230 / 255.0f, 1) },
	{ "LIGHT_CORAL", Color(240 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1) },
	{ "LIGHT_CYAN", Color(224 / 255.0f, 255 / 255.0f, 255 / 255.0f, 1) },
	{ "LIGHT_GOLDENROD", Color(250 / 255.0f, 250 / 255.0f, 210 / 255.0f, 1) },
	{ "LIGHT_GRAY", Color(211 / 255.0f, 211 / 255.0f, 211 / 255.0f, 1) },
	{ "LIGHT_GREEN", Color(144 / 255.0f, 238 / 255.0f, 144 / 255.0f, 1) },
	{ "LIGHT_PINK", Color(255 / 255.0f, 182 / 255.0f, 193 / 255.0f, 1) },
	{ "LIGHT_SALMON", Color(255 / 255.0f, 160 / 255.0f, 122 / 255.0f, 1) },
	{ "LIGHT_SEA_GREEN", Color(32 / 255.0f, 178 / 255.0f, 170 / 255.0f, 1) },
	{ "LIGHT_SKY_BLUE", Color(135 / 255.0f, 206 / 255.0f, 250 / 255.0f, 1) },
	{ "LIGHT_SLATE_GRAY", Color(119 / 255.0f, 136 / 255.0f, 153 / 255.0f, 1) },
	{ "LIGHT_STEEL_BLUE", Color(176 / 255.0f, 196 / 255.0f, 222 / 255.0f, 1) },
	{ "LIGHT_YELLOW", Color(255 / 255.0f, 255 / 255.0f, 224 / 255.0f, 1) },
	{ "LIME", Color(0 / 255.0f, 255 / 255.0f, 0 / 255.0f, 1) },
	{ "LIME_GREEN", Color(50 / 255.0f, 205 / 255.0f, 50 / 255.0f, 1) },
	{ "LINEN", Color(250 / 255.0f, 240 / 255.0f, 230 / 255.0f, 1) },
	{ "MAGENTA", Color(255 / 255.0f, 0 / 255.0f, 255 / 255.0f, 1) },
	{ "MAROON", Color(176 / 255.0f, 48 / 255.0f, 96 / 255.0f, 1) },
	{ "MEDIUM_AQUAMARINE", Color(102 / 255.0f, 205 / 255.0f, 170 / 255.0f, 1) },
	{ "MEDIUM_BLUE", Color(0 / 255.0f, 0 / 255.0f, 205 / 255.0f, 1) },
	{ "MEDIUM_ORCHID", Color(186 / 255.0f, 85 / 255.0f, 211 / 255.0f, 1) },
	{ "MEDIUM_PURPLE", Color(147 / 255.0f, 112 / 255.0f, 219 / 255.0f, 1) },
	{ "MEDIUM_SEA_GREEN", Color(60 / 255.0f, 179 / 255.0f, 113 / 255.0f, 1) },
	{ "MEDIUM_SLATE_BLUE", Color(123 / 255.0f, 104 / 255.0f, 238 / 255.0f, 1) },
	{ "MEDIUM_SPRING_GREEN", Color(0 / 255.0f, 250 / 255.0f, 154 / 255.0f, 1) },
	{ "MEDIUM_TURQUOISE", Color(72 / 255.0f, 209 / 255.0f, 204 / 255.0f, 1) },
	{ "MEDIUM_VIOLET_RED", Color(199 / 255.0f, 21 / 255.0f, 133 / 255.0f, 1) },
	{ "MIDNIGHT_BLUE", Color(25 / 255.0f, 25 / 255.0f, 112 / 255.0f, 1) },
	{ "MINT_CREAM", Color(245 / 255.0f, 255 / 255.0f, 250 / 255.0f, 1) },
	{ "MISTY_ROSE", Color(255 / 255.0f, 228 / 255.0f, 225 / 255.0f, 1) },
	{ "MOCCASIN", Color(255 / 255.0f, 228 / 255.0f, 181 / 255.0f, 1) },
	{ "NAVAJO_WHITE", Color(255 / 255.0f, 222 / 255.0f, 173 / 255.0f, 1) },
	{ "NAVY_BLUE", Color(0 / 255.0f, 0 / 255.0f, 128 / 255.0f, 1) },
	{ "OLD_LACE", Color(253 / 255.0f, 245 / 255.0f, 230 / 255.0f, 1) },
	{ "OLIVE", Color(128 / 255.0f, 128 / 255.0f, 0 / 255.0f, 1) },
	{ "OLIVE_DRAB", Color(107 / 255.0f, 142 / 255.0f, 35 / 255.0f, 1) },
	{ "ORANGE", Color(255 / 255.0f, 165 / 255.0f, 0 / 255.0f, 1) },
	{ "ORANGE_RED", Color(255 / 255.0f, 69 / 255.0f, 0 / 255.0f, 1) },
	{ "ORCHID", Color(218 / 255.0f, 112 / 255.0f, 214 / 255.0f, 1) },
	{ "PALE_GOLDENROD", Color(238 / 255.0f, 232 / 255.0f, 170 / 255.0f, 1) },
	{ "PALE_GREEN", Color(152 / 255.0f, 251 / 255.0f, 152 / 255.0f, 1) },
	{ "PALE_TURQUOISE", Color(175 / 255.0f, 238 / 255.0f, 238 / 255.0f, 1) },
	{ "PALE_VIOLET_RED", Color(219 / 255.0f, 112 / 255.0f, 147 / 255.0f, 1) },
	{ "PAPAYA_WHIP", Color(255 / 255.0f, 239 / 255.0f, 213 / 255.0f, 1) },
	{ "PEACH_PUFF", Color(255 / 255.0f, 218 / 255.0f, 185 / 255.0f, 1) },
	{ "PERU", Color(205 / 255.0f, 133 / 255.0f, 63 / 255.0f, 1) },
	{ "PINK", Color(255 / 255.0f, 192 / 255.0f, 203 / 255.0f, 1) },
	{ "PLUM", Color(221 / 255.0f, 160 / 255.0f, 221 / 255.0f, 1) },
	{ "POWDER_BLUE", Color(176 / 255.0f, 224 / 255.0f, 230 / 255.0f, 1) },
	{ "PURPLE", Color(160 / 255.0f, 32 / 255.0f, 240 / 255.0f, 1) },
	{ "REBECCA_PURPLE", Color(102 / 255.0f, 51 / 255.0f, 153 / 255.0f, 1) },
	{ "RED", Color(255 / 255.0f, 0 / 255.0f, 0 / 255.0f, 1) },
	{ "ROSY_BROWN", Color(188 / 255.0f, 143 / 255.0f, 143 / 255.0f, 1) },
	{ "ROYAL_BLUE", Color(65 / 255.0f, 105 / 255.0f, 225 / 255.0f, 1) },
	{ "SADDLE_BROWN", Color(139 / 255.0f, 69 / 255.0f, 19 / 255.0f, 1) },
	{ "SALMON", Color(250 / 255.0f, 128 / 255.0f, 114 / 255.0f, 1) },
	{ "SANDY_BROWN", Color(244 / 255.0f, 164 / 255.0f, 96 / 255.0f, 1) },
	{ "SEA_GREEN", Color(46 / 255.0f, 139 / 255.0f, 87 / 255.0f, 1) },
	{ "SEASHELL", Color(255 / 255.0f, 245 / 255.0f, 238 / 255.0f, 1) },
	{ "SIENNA", Color(160 / 255.0f, 82 / 255.0f, 45 / 255.0f, 1) },
	{ "SILVER", Color(192 / 255.0f, 192 / 255.0f, 192 / 255.0f, 1) },
	{ "SKY_BLUE", Color(135 / 255.0f, 206 / 255.0f, 235 / 255.0f, 1) },
	{ "SLATE_BLUE", Color(106 / 255.0f, 90 / 255.0f, 205 / 255.0f, 1) },
	{ "SLATE_GRAY", Color(112 / 255.0f, 128 / 255.0f, 144 / 255.0f, 1) },
	{ "SNOW", Color(255 / 255.0f, 250 / 255.0f, 250 / 255.0f, 1) },
	{ "SPRING_GREEN", Color(0 / 255.0f, 255 / 255.0f, 127 / 255.0f, 1) },
	{ "STEEL_BLUE", Color(70 / 255.0f, 130 / 255.0f, 180 / 255.0f, 1) },
	{ "TAN", Color(210 / 255.0f, 180 / 255.0f, 140 / 255.0f, 1) },
	{ "TEAL", Color(0 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1) },
	{ "THISTLE", Color(216 / 255.0f, 191 / 255.0f, 216 / 255.0f, 1) },
	{ "TOMATO", Color(255 / 255.0f, 99 / 255.0f, 71 / 255.0f, 1) },
	{ "TRANSPARENT", Color(255 / 255.0f, 255 / 255.0f, 255 / 255.0f, 0) },
	{ "TURQUOISE", Color(64 / 255.0f, 224 / 255.0f, 208 / 255.0f, 1) },
	{ "VIOLET", Color(238 / 255.0f, 130 / 255.0f, 238 / 255.0f, 1) },
	{ "WEB_GRAY", Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1) },
	{ "WEB_GREEN", Color(0 / 255.0f, 128 / 255.0f, 0 / 255.0f, 1) },
	{ "WEB_MAROON", Color(128 / 255.0f, 0 / 255.0f, 0 / 255.0f, 1) },
	{ "WEB_PURPLE", Color(128 / 255.0f, 0 / 255.0f, 128 / 255.0f, 1) },
	{ "WHEAT", Color(245 / 255.0f, 222 / 255.0f, 179 / 255.0f, 1) },
	{ "WHITE", Color(255 / 255.0f, 255 / 255.0f, 255 / 255.0f, 1) },
	{ "WHITE_SMOKE", Color(245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1) },
	{ "YELLOW", Color(255 / 255.0f, 255 / 255.0f, 0 / 255.0f, 1) },
	{ "YELLOW_GREEN", Color(154 / 255.0f, 205 / 255.0f, 50 / 255.0f, 1) },
	{ nullptr, Color() },
};
static_assert(sizeof(named_colors) / sizeof(named_colors[0]) == 146 + 1, "146 named colours and the end marker");

// Clamped to [0, 1] first (NaN counts as 0), so a channel just past 1 packs as full, not wrapped
// to its low bits; then scaled and rounded half away from zero.
_FORCE_INLINE_ uint32_t channel_bits(float p_channel, float p_scale, uint32_t p_mask) {
	const float clamped = p_channel > 1.0f ? 1.0f : (p_channel >= 0.0f ? p_channel : 0.0f);
	return (uint32_t)Math::round(clamped * p_scale) & p_mask;
}

_FORCE_INLINE_ uint32_t to_8bit(float p_channel) {
	return channel_bits(p_channel, 255.0f, 0xFF);
}

_FORCE_INLINE_ uint64_t to_16bit(float p_channel) {
	return channel_bits(p_channel, 65535.0f, 0xFFFF);
}

} // namespace

uint32_t Color::to_argb32() const {
	return to_8bit(a) << 24 | to_8bit(r) << 16 | to_8bit(g) << 8 | to_8bit(b);
}

uint32_t Color::to_abgr32() const {
	return to_8bit(a) << 24 | to_8bit(b) << 16 | to_8bit(g) << 8 | to_8bit(r);
}

uint32_t Color::to_rgba32() const {
	return to_8bit(r) << 24 | to_8bit(g) << 16 | to_8bit(b) << 8 | to_8bit(a);
}

uint64_t Color::to_argb64() const {
	return to_16bit(a) << 48 | to_16bit(r) << 32 | to_16bit(g) << 16 | to_16bit(b);
}

uint64_t Color::to_abgr64() const {
	return to_16bit(a) << 48 | to_16bit(b) << 32 | to_16bit(g) << 16 | to_16bit(r);
}

uint64_t Color::to_rgba64() const {
	return to_16bit(r) << 48 | to_16bit(g) << 32 | to_16bit(b) << 16 | to_16bit(a);
}

Color Color::hex(uint32_t p_hex) {
	const float a = (float)(p_hex & 0xFF) / 255.0f;
	const float b = (float)((p_hex >> 8) & 0xFF) / 255.0f;
	const float g = (float)((p_hex >> 16) & 0xFF) / 255.0f;
	const float r = (float)((p_hex >> 24) & 0xFF) / 255.0f;
	return Color(r, g, b, a);
}

Color Color::hex64(uint64_t p_hex) {
	const float a = (float)(p_hex & 0xFFFF) / 65535.0f;
	const float b = (float)((p_hex >> 16) & 0xFFFF) / 65535.0f;
	const float g = (float)((p_hex >> 32) & 0xFFFF) / 65535.0f;
	const float r = (float)((p_hex >> 48) & 0xFFFF) / 65535.0f;
	return Color(r, g, b, a);
}

Color Color::from_rgbe9995(uint32_t p_rgbe) {
	const float r = (float)(p_rgbe & 0x1FF);
	const float g = (float)((p_rgbe >> 9) & 0x1FF);
	const float b = (float)((p_rgbe >> 18) & 0x1FF);
	const float e = (float)(p_rgbe >> 27);
	// Exponent bias 15, and 9 mantissa bits below the binary point.
	const float m = Math::pow(2.0f, e - 15.0f - 9.0f);
	return Color(r * m, g * m, b * m, 1.0f);
}

Color Color::clamp(const Color &p_min, const Color &p_max) const {
	return Color(CLAMP(r, p_min.r, p_max.r), CLAMP(g, p_min.g, p_max.g), CLAMP(b, p_min.b, p_max.b), CLAMP(a, p_min.a, p_max.a));
}

Color Color::blend(const Color &p_over) const {
	const float sa = 1.0f - p_over.a;
	const float alpha = a * sa + p_over.a;
	if (alpha == 0.0f) {
		return Color(0, 0, 0, 0);
	}
	return Color(
			(r * a * sa + p_over.r * p_over.a) / alpha,
			(g * a * sa + p_over.g * p_over.a) / alpha,
			(b * a * sa + p_over.b * p_over.a) / alpha,
			alpha);
}

namespace {

float srgb_decode(float p_c) {
	// 0.9478673 is 1 / 1.055 in single precision.
	return p_c < 0.04045f ? (float)(p_c * (1.0 / 12.92)) : Math::pow((p_c + 0.055f) * 0.9478673f, 2.4f);
}

float srgb_encode(float p_c) {
	// 0.41666666 is 1 / 2.4.
	return p_c < 0.0031308f ? 12.92f * p_c : 1.055f * Math::pow(p_c, 0.41666666f) - 0.055f;
}

} // namespace

Color Color::srgb_to_linear() const {
	return Color(srgb_decode(r), srgb_decode(g), srgb_decode(b), a);
}

Color Color::linear_to_srgb() const {
	return Color(srgb_encode(r), srgb_encode(g), srgb_encode(b), a);
}

String Color::component_to_hex(float p_component) {
	const float v = Math::round(p_component * 255.0f);
	// Written so that NaN takes the first branch: every comparison with it is false.
	const int c = !(v > 0) ? 0 : (v >= 255 ? 255 : (int)v);
	static const char digits[] = "0123456789abcdef";
	String text;
	text += (char32_t)digits[c >> 4];
	text += (char32_t)digits[c & 0xF];
	return text;
}

String Color::to_html(bool p_with_alpha) const {
	String text = component_to_hex(r) + component_to_hex(g) + component_to_hex(b);
	if (p_with_alpha) {
		text += component_to_hex(a);
	}
	return text;
}

Color Color::from_string(const String &p_string, const Color &p_default) {
	if (html_is_valid(p_string)) {
		return html(p_string);
	}
	const int idx = find_named_color(p_string);
	return idx == -1 ? p_default : get_named_color(idx);
}

float Color::get_h() const {
	const float min = MIN(r, MIN(g, b));
	const float max = MAX(r, MAX(g, b));
	const float delta = max - min;
	if (delta == 0.0f) {
		return 0.0f;
	}
	float h;
	if (r == max) {
		h = (g - b) / delta;
	} else if (g == max) {
		h = 2 + (b - r) / delta;
	} else {
		h = 4 + (r - g) / delta;
	}
	h /= 6.0f;
	if (h < 0.0f) {
		h += 1.0f;
	}
	return h;
}

void Color::set_hsv(float p_h, float p_s, float p_v) {
	const float x = Math::fmod(p_h * 6.0f, 6.0f);
	const int i = Math::real_to_int32(Math::floor(x));
	const float f = x - (float)i;
	const float p = p_v * (1.0f - p_s);
	const float q = p_v * (1.0f - p_s * f);
	const float t = p_v * (1.0f - p_s * (1.0f - f));

	switch (i) {
		case 0:
			r = p_v, g = t, b = p;
			break;
		case 1:
			r = q, g = p_v, b = p;
			break;
		case 2:
			r = p, g = p_v, b = t;
			break;
		case 3:
			r = p, g = q, b = p_v;
			break;
		case 4:
			r = t, g = p, b = p_v;
			break;
		default: // 5, or below 0 for a negative hue
			r = p_v, g = p, b = q;
			break;
	}
}

Color Color::from_hsv(float p_h, float p_s, float p_v, float p_alpha) {
	Color c;
	c.a = p_alpha;
	if (p_s == 0.0f) {
		c.r = c.g = c.b = p_v;
		return c;
	}
	c.set_hsv(p_h, p_s, p_v);
	return c;
}

void Color::set_ok_hsl(float p_h, float p_s, float p_l, float p_alpha) {
	float red, green, blue;
	if (p_l == 1.0f) {
		red = green = blue = 1.0f;
	} else if (p_l == 0.0f) {
		red = green = blue = 0.0f;
	} else {
		const float a_ = Math::cos(6.2831855f * p_h);
		const float b_ = Math::sin(6.2831855f * p_h);
		// Inverse of the toe that makes Okhsl lightness perceptually even; 1.1708738 = 1.206 / 1.03.
		const float L = (p_l * p_l + 0.206f * p_l) / ((p_l + 0.03f) * 1.1708738f);

		const OkChromaBounds cs = get_okhsl_chroma_bounds(L, a_, b_);
		const float mid = 0.8f;
		const float mid_inv = 1.25f;
		float chroma;
		if (p_s < mid) {
			const float t = mid_inv * p_s;
			const float k_1 = mid * cs.C0;
			const float k_2 = 1.0f - k_1 / cs.Cmid;
			chroma = t * k_1 / (1.0f - k_2 * t);
		} else {
			const float t = (p_s - mid) / 0.19999999f;
			const float k_1 = (1.0f - mid) * cs.Cmid * cs.Cmid * mid_inv * mid_inv / cs.C0;
			const float k_2 = 1.0f - k_1 / (cs.Cmax - cs.Cmid);
			chroma = cs.Cmid + t * k_1 / (1.0f - k_2 * t);
		}

		const OkLinearRGB rgb = oklab_to_linear_srgb(L, chroma * a_, chroma * b_);
		// The sRGB transfer curve.
		auto to_srgb = [](float p_x) {
			return p_x <= 0.0031308f ? 12.92f * p_x : 1.055f * Math::pow(p_x, 0.41666666f) - 0.055f;
		};
		red = to_srgb(rgb.r);
		green = to_srgb(rgb.g);
		blue = to_srgb(rgb.b);
	}
	r = CLAMP(red, 0.0f, 1.0f);
	g = CLAMP(green, 0.0f, 1.0f);
	b = CLAMP(blue, 0.0f, 1.0f);
	a = CLAMP(p_alpha, 0.0f, 1.0f);
}

Color Color::from_ok_hsl(float p_h, float p_s, float p_l, float p_alpha) {
	Color c;
	c.set_ok_hsl(p_h, p_s, p_l, p_alpha);
	return c;
}

int Color::get_named_color_count() {
	int count = 0;
	while (named_colors[count].name != nullptr) {
		count++;
	}
	return count;
}

Color Color::get_named_color(int p_idx) {
	ERR_FAIL_INDEX_V(p_idx, get_named_color_count(), Color());
	return named_colors[p_idx].color;
}

String Color::get_named_color_name(int p_idx) {
	ERR_FAIL_INDEX_V(p_idx, get_named_color_count(), String());
	return named_colors[p_idx].name;
}

int Color::find_named_color(const String &p_name) {
	String name = p_name.replace(" ", "").replace("-", "").replace("_", "").replace("'", "").replace(".", "").to_upper();
	for (int i = 0; named_colors[i].name != nullptr; i++) {
		if (name == String(named_colors[i].name).replace("_", "")) {
			return i;
		}
	}
	return -1;
}

Color Color::named(const String &p_name) {
	int idx = find_named_color(p_name);
	if (idx == -1) {
		ERR_FAIL_V_MSG(Color(), "Invalid color name: " + p_name + ".");
	}
	return named_colors[idx].color;
}

int Color::parse_hex_digit(const String &p_text, int p_pos) {
	char32_t c = p_text[p_pos];
	if (c >= '0' && c <= '9') {
		return int(c - '0');
	}
	if (c >= 'a' && c <= 'f') {
		return int(c - 'a') + 10;
	}
	if (c >= 'A' && c <= 'F') {
		return int(c - 'A') + 10;
	}
	return -1;
}

namespace {

// A channel of one digit (0 to 15) or two (0 to 255) at p_pos; -1 when a digit is not hexadecimal.
float html_channel(const String &p_code, int p_pos, bool p_long) {
	if (p_long) {
		int hi = Color::parse_hex_digit(p_code, p_pos);
		int lo = Color::parse_hex_digit(p_code, p_pos + 1);
		return (hi < 0 || lo < 0) ? -1.0f : float(hi * 16 + lo) / 255.0f;
	}
	int d = Color::parse_hex_digit(p_code, p_pos);
	return d < 0 ? -1.0f : float(d) / 15.0f;
}

} // namespace

bool Color::html_is_valid(const String &p_color) {
	String color = p_color;
	if (color.is_empty()) {
		return false;
	}
	if (color[0] == '#') {
		color = color.substr(1);
	}
	int len = color.length();
	if (len != 3 && len != 4 && len != 6 && len != 8) {
		return false;
	}
	for (int i = 0; i < len; i++) {
		if (parse_hex_digit(color, i) < 0) {
			return false;
		}
	}
	return true;
}

Color Color::html(const String &p_rgba) {
	String color = p_rgba;
	if (color.is_empty()) {
		return Color();
	}
	if (color[0] == '#') {
		color = color.substr(1);
	}
	int len = color.length();
	bool alpha = len == 8 || len == 4;
	bool is_long = len == 8 || len == 6;
	if (len != 3 && len != 4 && len != 6 && len != 8) {
		ERR_FAIL_V_MSG(Color(), "Invalid color code: " + p_rgba + ".");
	}
	int step = is_long ? 2 : 1;
	float r = html_channel(color, 0, is_long);
	float g = html_channel(color, step, is_long);
	float b = html_channel(color, 2 * step, is_long);
	float a = alpha ? html_channel(color, 3 * step, is_long) : 1.0f;
	ERR_FAIL_COND_V_MSG(r < 0, Color(), "Invalid color code: " + p_rgba + ".");
	ERR_FAIL_COND_V_MSG(g < 0, Color(), "Invalid color code: " + p_rgba + ".");
	ERR_FAIL_COND_V_MSG(b < 0, Color(), "Invalid color code: " + p_rgba + ".");
	ERR_FAIL_COND_V_MSG(a < 0, Color(), "Invalid color code: " + p_rgba + ".");
	return Color(r, g, b, a);
}
