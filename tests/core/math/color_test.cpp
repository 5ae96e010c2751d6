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
	// Out-of-range channels keep the low bits of the scaled value: 2 × 255 = 510 → 254; a NaN or
	// huge channel never hits undefined behaviour.
	EXPECT_EQ(Color(2, 0, 0, 0).to_rgba32(), 0xFE000000u);
	EXPECT_EQ(Color(-1, 0, 0, 0).to_rgba32(), 0x01000000u);
	EXPECT_EQ(Color(NAN, 1e30f, 0, 0).to_rgba32(), 0x00FF0000u);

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
