#include "core/math/color.h"

#include "math_test_utils.h"

#define EXPECT_COLOR_NEAR(m_a, m_b, m_eps)    \
	do {                                      \
		EXPECT_NEAR((m_a).r, (m_b).r, m_eps); \
		EXPECT_NEAR((m_a).g, (m_b).g, m_eps); \
		EXPECT_NEAR((m_a).b, (m_b).b, m_eps); \
		EXPECT_NEAR((m_a).a, (m_b).a, m_eps); \
	} while (0)

TEST(Color, Hello) {
	EXPECT_EQ(Color(), Color(0, 0, 0, 1));
	const Color c = Color::hex(0xFF000080);
	EXPECT_EQ(c, Color(1, 0, 0, 128 / 255.0f));
	EXPECT_EQ(c.to_rgba32(), 0xFF000080u);
}

TEST(Color, Packings) {
	const Color c(1, 0.5f, 0, 1);
	// 0.5 × 255 = 127.5 rounds up to 128.
	EXPECT_EQ(c.to_argb32(), 0xFFFF8000u);
	EXPECT_EQ(c.to_abgr32(), 0xFF0080FFu);
	EXPECT_EQ(c.to_rgba32(), 0xFF8000FFu);
	EXPECT_EQ(c.to_argb64(), 0xFFFFFFFF80000000ull);
	EXPECT_EQ(c.to_abgr64(), 0xFFFF00008000FFFFull);
	EXPECT_EQ(c.to_rgba64(), 0xFFFF80000000FFFFull);
	// Out-of-range channels clamp to [0, 1] before packing (NaN is 0), never wrap to low bits.
	const struct {
		float channel;
		uint32_t bits8;
		uint64_t bits16;
	} clamps[] = {
		{ 1.01f, 0xFF, 0xFFFF },
		{ 2.0f, 0xFF, 0xFFFF },
		{ 1e30f, 0xFF, 0xFFFF },
		{ INFINITY, 0xFF, 0xFFFF },
		{ -1.0f, 0, 0 },
		{ -INFINITY, 0, 0 },
		{ NAN, 0, 0 },
		{ 1.0f / 255, 1, 257 },
	};
	for (const auto &c : clamps) {
		const Color color(c.channel, 0, 0, c.channel);
		EXPECT_EQ(color.to_rgba32(), c.bits8 << 24 | c.bits8) << c.channel;
		EXPECT_EQ(color.to_argb32(), c.bits8 << 24 | c.bits8 << 16) << c.channel;
		EXPECT_EQ(color.to_abgr32(), c.bits8 << 24 | c.bits8) << c.channel;
		EXPECT_EQ(color.to_rgba64(), c.bits16 << 48 | c.bits16) << c.channel;
		EXPECT_EQ(color.to_argb64(), c.bits16 << 48 | c.bits16 << 32) << c.channel;
		EXPECT_EQ(color.to_abgr64(), c.bits16 << 48 | c.bits16) << c.channel;
	}

	EXPECT_EQ(Color::hex64(0xFFFF00000000FFFFull), Color(1, 0, 0, 1));
	EXPECT_EQ(Color::hex64(0x0000FFFF80000000ull), Color(0, 1, 32768 / 65535.0f, 0));
	// Exponent field 15 and all mantissas 256: 256 × 2^−9.
	const uint32_t rgbe = 15u << 27 | 256u << 18 | 256u << 9 | 256u;
	EXPECT_EQ(Color::from_rgbe9995(rgbe), Color(0.5f, 0.5f, 0.5f, 1));
}

TEST(Color, Hue) {
	const struct {
		Color c;
		float h;
	} cases[] = {
		{ Color(0.3f, 0.3f, 0.3f), 0 },
		{ Color(0, 0, 1), 4.0f / 6 },
		{ Color(1, 0, 0.5f), 1 - 0.5f / 6 },
		{ Color(0, 1, 0), 2.0f / 6 },
	};
	for (const auto &c : cases) {
		EXPECT_NEAR(c.c.get_h(), c.h, 1e-6);
	}
}

TEST(Color, FromHsv) {
	const struct {
		float h, s, v;
		Color expected;
	} cases[] = {
		{ 0, 1, 1, Color(1, 0, 0) },
		{ 1, 1, 1, Color(1, 0, 0) },		// fmod brings 6 back to 0
		{ -0.1f, 1, 1, Color(1, 0, 0.6f) }, // a negative sector takes the last case
		{ 1.0f / 3, 1, 0.5f, Color(0, 0.5f, 0) },
		{ 0.5f, 0.5f, 1, Color(0.5f, 1, 1) },
		{ 0.7f, 0, 0.25f, Color(0.25f, 0.25f, 0.25f) },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.h);
		EXPECT_COLOR_NEAR(Color::from_hsv(c.h, c.s, c.v, 1), c.expected, 1e-6);
	}
	EXPECT_EQ(Color::from_hsv(0, 1, 1, 0.25f).a, 0.25f);
	// Round trip through the hue.
	EXPECT_NEAR(Color::from_hsv(0.8f, 0.6f, 0.9f).get_h(), 0.8f, 1e-6);
}

TEST(Color, FromOkHsl) {
	for (float h : { 0.0f, 0.3f, 0.77f }) {
		EXPECT_EQ(Color::from_ok_hsl(h, 0.5f, 1), Color(1, 1, 1));
		EXPECT_EQ(Color::from_ok_hsl(h, 0.5f, 0), Color(0, 0, 0));
	}
	// Zero saturation is a grey; mid lightness is the Oklab mid grey.
	const Color grey = Color::from_ok_hsl(0.4f, 0, 0.5f);
	EXPECT_NEAR(grey.r, grey.g, 1e-5);
	EXPECT_NEAR(grey.g, grey.b, 1e-5);
	EXPECT_NEAR(grey.r, 0.46f, 0.02f);
	// Full saturation at hue ~0.08 is close to pure sRGB red.
	const Color red = Color::from_ok_hsl(0.0812f, 1, 0.568f);
	EXPECT_NEAR(red.r, 1, 0.02f);
	EXPECT_LT(red.g, 0.05f);
	EXPECT_LT(red.b, 0.05f);
	// Every channel of every result lies in [0, 1], alpha included.
	for (int i = 0; i <= 10; i++) {
		for (int j = 0; j <= 10; j++) {
			const Color c = Color::from_ok_hsl(i / 10.0f, j / 10.0f, (i + j) / 21.0f + 0.01f, 3);
			for (float ch : { c.r, c.g, c.b, c.a }) {
				EXPECT_GE(ch, 0);
				EXPECT_LE(ch, 1);
			}
		}
	}
}

TEST(Color, NamedColors) {
	EXPECT_EQ(Color::get_named_color_count(), 146);
	EXPECT_EQ(Color::get_named_color(0), Color(240 / 255.0f, 248 / 255.0f, 1));
	EXPECT_EQ(Color::get_named_color(134), Color(1, 1, 1, 0));
	EXPECT_EQ(Color::get_named_color(145), Color(154 / 255.0f, 205 / 255.0f, 50 / 255.0f));
	EXPECT_EQ(Color::get_named_color(2), Color::get_named_color(20)); // AQUA and CYAN
	for (int index : { 146, -1 }) {
		ReportCapture cap;
		EXPECT_EQ(Color::get_named_color(index), Color());
		const std::string error = "Index p_idx = " + std::to_string(index) + " is out of bounds (get_named_color_count() = 146).";
		expect_one_report(cap, "get_named_color", "core/math/color.cpp", error.c_str(), "");
	}
}

TEST(Color, NamedColorsAgreeWithX11) {
	// Every name the X11 colour database also has (from /usr/share/X11/rgb.txt, spaces dropped);
	// the web variants, the names X11 lacks and LIGHT_GOLDENROD (the engine keeps the value X11 calls
	// light goldenrod yellow) are not listed.
	const struct {
		const char *name;
		int r, g, b;
	} x11[] = {
		{ "ALICE_BLUE", 240, 248, 255 },
		{ "ANTIQUE_WHITE", 250, 235, 215 },
		{ "AQUAMARINE", 127, 255, 212 },
		{ "AZURE", 240, 255, 255 },
		{ "BEIGE", 245, 245, 220 },
		{ "BISQUE", 255, 228, 196 },
		{ "BLACK", 0, 0, 0 },
		{ "BLANCHED_ALMOND", 255, 235, 205 },
		{ "BLUE", 0, 0, 255 },
		{ "BLUE_VIOLET", 138, 43, 226 },
		{ "BROWN", 165, 42, 42 },
		{ "BURLYWOOD", 222, 184, 135 },
		{ "CADET_BLUE", 95, 158, 160 },
		{ "CHARTREUSE", 127, 255, 0 },
		{ "CHOCOLATE", 210, 105, 30 },
		{ "CORAL", 255, 127, 80 },
		{ "CORNFLOWER_BLUE", 100, 149, 237 },
		{ "CORNSILK", 255, 248, 220 },
		{ "CYAN", 0, 255, 255 },
		{ "DARK_BLUE", 0, 0, 139 },
		{ "DARK_CYAN", 0, 139, 139 },
		{ "DARK_GOLDENROD", 184, 134, 11 },
		{ "DARK_GRAY", 169, 169, 169 },
		{ "DARK_GREEN", 0, 100, 0 },
		{ "DARK_KHAKI", 189, 183, 107 },
		{ "DARK_MAGENTA", 139, 0, 139 },
		{ "DARK_OLIVE_GREEN", 85, 107, 47 },
		{ "DARK_ORANGE", 255, 140, 0 },
		{ "DARK_ORCHID", 153, 50, 204 },
		{ "DARK_RED", 139, 0, 0 },
		{ "DARK_SALMON", 233, 150, 122 },
		{ "DARK_SEA_GREEN", 143, 188, 143 },
		{ "DARK_SLATE_BLUE", 72, 61, 139 },
		{ "DARK_SLATE_GRAY", 47, 79, 79 },
		{ "DARK_TURQUOISE", 0, 206, 209 },
		{ "DARK_VIOLET", 148, 0, 211 },
		{ "DEEP_PINK", 255, 20, 147 },
		{ "DEEP_SKY_BLUE", 0, 191, 255 },
		{ "DIM_GRAY", 105, 105, 105 },
		{ "DODGER_BLUE", 30, 144, 255 },
		{ "FIREBRICK", 178, 34, 34 },
		{ "FLORAL_WHITE", 255, 250, 240 },
		{ "FOREST_GREEN", 34, 139, 34 },
		{ "GAINSBORO", 220, 220, 220 },
		{ "GHOST_WHITE", 248, 248, 255 },
		{ "GOLD", 255, 215, 0 },
		{ "GOLDENROD", 218, 165, 32 },
		{ "GRAY", 190, 190, 190 },
		{ "GREEN", 0, 255, 0 },
		{ "GREEN_YELLOW", 173, 255, 47 },
		{ "HONEYDEW", 240, 255, 240 },
		{ "HOT_PINK", 255, 105, 180 },
		{ "INDIAN_RED", 205, 92, 92 },
		{ "IVORY", 255, 255, 240 },
		{ "KHAKI", 240, 230, 140 },
		{ "LAVENDER", 230, 230, 250 },
		{ "LAVENDER_BLUSH", 255, 240, 245 },
		{ "LAWN_GREEN", 124, 252, 0 },
		{ "LEMON_CHIFFON", 255, 250, 205 },
		{ "LIGHT_BLUE", 173, 216, 230 },
		{ "LIGHT_CORAL", 240, 128, 128 },
		{ "LIGHT_CYAN", 224, 255, 255 },
		{ "LIGHT_GRAY", 211, 211, 211 },
		{ "LIGHT_GREEN", 144, 238, 144 },
		{ "LIGHT_PINK", 255, 182, 193 },
		{ "LIGHT_SALMON", 255, 160, 122 },
		{ "LIGHT_SEA_GREEN", 32, 178, 170 },
		{ "LIGHT_SKY_BLUE", 135, 206, 250 },
		{ "LIGHT_SLATE_GRAY", 119, 136, 153 },
		{ "LIGHT_STEEL_BLUE", 176, 196, 222 },
		{ "LIGHT_YELLOW", 255, 255, 224 },
		{ "LIME_GREEN", 50, 205, 50 },
		{ "LINEN", 250, 240, 230 },
		{ "MAGENTA", 255, 0, 255 },
		{ "MAROON", 176, 48, 96 },
		{ "MEDIUM_AQUAMARINE", 102, 205, 170 },
		{ "MEDIUM_BLUE", 0, 0, 205 },
		{ "MEDIUM_ORCHID", 186, 85, 211 },
		{ "MEDIUM_PURPLE", 147, 112, 219 },
		{ "MEDIUM_SEA_GREEN", 60, 179, 113 },
		{ "MEDIUM_SLATE_BLUE", 123, 104, 238 },
		{ "MEDIUM_SPRING_GREEN", 0, 250, 154 },
		{ "MEDIUM_TURQUOISE", 72, 209, 204 },
		{ "MEDIUM_VIOLET_RED", 199, 21, 133 },
		{ "MIDNIGHT_BLUE", 25, 25, 112 },
		{ "MINT_CREAM", 245, 255, 250 },
		{ "MISTY_ROSE", 255, 228, 225 },
		{ "MOCCASIN", 255, 228, 181 },
		{ "NAVAJO_WHITE", 255, 222, 173 },
		{ "NAVY_BLUE", 0, 0, 128 },
		{ "OLD_LACE", 253, 245, 230 },
		{ "OLIVE_DRAB", 107, 142, 35 },
		{ "ORANGE", 255, 165, 0 },
		{ "ORANGE_RED", 255, 69, 0 },
		{ "ORCHID", 218, 112, 214 },
		{ "PALE_GOLDENROD", 238, 232, 170 },
		{ "PALE_GREEN", 152, 251, 152 },
		{ "PALE_TURQUOISE", 175, 238, 238 },
		{ "PALE_VIOLET_RED", 219, 112, 147 },
		{ "PAPAYA_WHIP", 255, 239, 213 },
		{ "PEACH_PUFF", 255, 218, 185 },
		{ "PERU", 205, 133, 63 },
		{ "PINK", 255, 192, 203 },
		{ "PLUM", 221, 160, 221 },
		{ "POWDER_BLUE", 176, 224, 230 },
		{ "PURPLE", 160, 32, 240 },
		{ "RED", 255, 0, 0 },
		{ "ROSY_BROWN", 188, 143, 143 },
		{ "ROYAL_BLUE", 65, 105, 225 },
		{ "SADDLE_BROWN", 139, 69, 19 },
		{ "SALMON", 250, 128, 114 },
		{ "SANDY_BROWN", 244, 164, 96 },
		{ "SEA_GREEN", 46, 139, 87 },
		{ "SEASHELL", 255, 245, 238 },
		{ "SIENNA", 160, 82, 45 },
		{ "SKY_BLUE", 135, 206, 235 },
		{ "SLATE_BLUE", 106, 90, 205 },
		{ "SLATE_GRAY", 112, 128, 144 },
		{ "SNOW", 255, 250, 250 },
		{ "SPRING_GREEN", 0, 255, 127 },
		{ "STEEL_BLUE", 70, 130, 180 },
		{ "TAN", 210, 180, 140 },
		{ "THISTLE", 216, 191, 216 },
		{ "TOMATO", 255, 99, 71 },
		{ "TURQUOISE", 64, 224, 208 },
		{ "VIOLET", 238, 130, 238 },
		{ "WHEAT", 245, 222, 179 },
		{ "WHITE", 255, 255, 255 },
		{ "WHITE_SMOKE", 245, 245, 245 },
		{ "YELLOW", 255, 255, 0 },
		{ "YELLOW_GREEN", 154, 205, 50 },
	};
	for (const auto &c : x11) {
		const int index = Color::find_named_color(c.name);
		ASSERT_GE(index, 0) << c.name;
		const Color color = Color::get_named_color(index);
		EXPECT_EQ(color, Color(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1)) << c.name;
	}
}

TEST(Color, Adjustments) {
	const Color c(0.2f, 0.4f, 0.8f, 0.5f);
	EXPECT_EQ(c.inverted(), Color(0.8f, 0.6f, 1 - 0.8f, 0.5f));
	EXPECT_COLOR_NEAR(c.lightened(0.5f), Color(0.6f, 0.7f, 0.9f, 0.5f), 1e-6);
	EXPECT_COLOR_NEAR(c.darkened(0.5f), Color(0.1f, 0.2f, 0.4f, 0.5f), 1e-6);
	EXPECT_COLOR_NEAR(c.lerp(Color(1, 1, 1, 1), 0.5f), Color(0.6f, 0.7f, 0.9f, 0.75f), 1e-6);
	EXPECT_EQ(Color(-1, 0.5f, 2, 3).clamp(), Color(0, 0.5f, 1, 1));
	EXPECT_EQ(Color(0.1f, 0.5f, 0.9f, 0).clamp(Color(0.2f, 0.2f, 0.2f, 0.2f), Color(0.8f, 0.8f, 0.8f, 0.8f)), Color(0.2f, 0.5f, 0.8f, 0.2f));
	EXPECT_NEAR(Color(1, 1, 1).get_luminance(), 1, 1e-6);
	EXPECT_NEAR(Color(0, 1, 0).get_luminance(), 0.7152f, 1e-7);
}

TEST(Color, Blend) {
	// An opaque colour on top hides what is below.
	EXPECT_EQ(Color(0.3f, 0.3f, 0.3f, 0.5f).blend(Color(1, 0, 0, 1)), Color(1, 0, 0, 1));
	// Two fully transparent colours stay fully transparent, without dividing by zero.
	EXPECT_EQ(Color(1, 1, 1, 0).blend(Color(0.5f, 0.5f, 0.5f, 0)), Color(0, 0, 0, 0));
	// Half red over opaque blue.
	EXPECT_COLOR_NEAR(Color(0, 0, 1, 1).blend(Color(1, 0, 0, 0.5f)), Color(0.5f, 0, 0.5f, 1), 1e-6);
}

TEST(Color, SrgbCurves) {
	const struct {
		float srgb, linear;
	} points[] = {
		{ 0, 0 },
		{ 1, 1 },
		{ 0.04f, 0.04f / 12.92f }, // the linear toe
		{ 0.5f, 0.21404114f },
	};
	for (const auto &p : points) {
		EXPECT_NEAR(Color(p.srgb, p.srgb, p.srgb).srgb_to_linear().r, p.linear, 1e-6) << p.srgb;
		EXPECT_NEAR(Color(p.linear, p.linear, p.linear).linear_to_srgb().g, p.srgb, 1e-6) << p.linear;
	}
	EXPECT_EQ(Color(0.5f, 0.5f, 0.5f, 0.25f).srgb_to_linear().a, 0.25f);
	EXPECT_EQ(Color(0.5f, 0.5f, 0.5f, 0.25f).linear_to_srgb().a, 0.25f);
}
