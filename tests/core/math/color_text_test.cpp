#include "core/math/color.h"
#include "core/string/ustring.h"

#include "math_test_utils.h"

TEST(ColorText, Hello) {
	EXPECT_EQ(Color::html("#ff8000"), Color(1, 128 / 255.0f, 0, 1));
	EXPECT_TEXT(Color(1, 0.5f, 0, 1).to_html(), "ff8000ff");
	EXPECT_EQ(Color::named("dark sea green"), Color::get_named_color(33));
	EXPECT_TEXT(String(Color(1, 0.5f, 0, 1)), "(1, 0.5, 0, 1)");
}

TEST(ColorText, HtmlCodes) {
	const struct {
		const char *code;
		Color color;
	} cases[] = {
		{ "ff8000", Color(1, 128 / 255.0f, 0, 1) },
		{ "#FF8000", Color(1, 128 / 255.0f, 0, 1) },
		// Alpha is the last pair or digit.
		{ "ff800080", Color(1, 128 / 255.0f, 0, 128 / 255.0f) },
		{ "f80", Color(1, 8 / 15.0f, 0, 1) },
		{ "#f808", Color(1, 8 / 15.0f, 0, 8 / 15.0f) },
		{ "", Color() },
	};
	for (const auto &c : cases) {
		ReportCapture cap;
		EXPECT_EQ(Color::html(c.code), c.color) << c.code;
		EXPECT_EQ(cap.count(), 0u);
	}

	const struct {
		const char *code;
		bool valid;
	} validity[] = {
		{ "abc", true },
		{ "#ABCD", true },
		{ "aBcDeF", true },
		{ "#01234567", true },
		{ "", false },
		{ "#", false },
		{ "ab", false },
		{ "abcde", false },
		{ "#abcdefa", false },
		{ "abg", false },
		{ "##abc", false },
		{ "12 456", false },
	};
	for (const auto &v : validity) {
		EXPECT_EQ(Color::html_is_valid(v.code), v.valid) << v.code;
	}
}

TEST(ColorText, HexDigits) {
	const String text = "09afAFg #";
	const int values[] = { 0, 9, 10, 15, 10, 15, -1, -1, -1 };
	for (int i = 0; i < text.length(); i++) {
		EXPECT_EQ(Color::parse_hex_digit(text, i), values[i]) << i;
	}
	// The position just past the end is no digit.
	EXPECT_EQ(Color::parse_hex_digit(text, text.length()), -1);
}

TEST(ColorText, Names) {
	const struct {
		const char *name;
		int index;
	} cases[] = {
		{ "ALICE_BLUE", 0 },
		{ "alice blue", 0 },
		{ "Alice-Blue", 0 },
		{ "aliceblue", 0 },
		{ "rebecca.purple", 113 },
		{ "dark sea green", 33 },
		{ "yellow_green", 145 },
		// An apostrophe goes, the letter after it stays.
		{ "alice's blue", -1 },
		{ "grey", -1 },
		{ "", -1 },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(Color::find_named_color(c.name), c.index) << c.name;
	}
	EXPECT_TEXT(Color::get_named_color_name(0), "ALICE_BLUE");
	EXPECT_TEXT(Color::get_named_color_name(134), "TRANSPARENT");

	const Color fallback(0.1f, 0.2f, 0.3f, 0.4f);
	EXPECT_EQ(Color::from_string("#f80", fallback), Color(1, 8 / 15.0f, 0, 1));
	EXPECT_EQ(Color::from_string("Web Gray", fallback), Color::get_named_color(137));
	ReportCapture cap;
	EXPECT_EQ(Color::from_string("grey", fallback), fallback);
	EXPECT_EQ(Color::from_string("#ff80", fallback), Color(1, 1, 8 / 15.0f, 0));
	EXPECT_EQ(cap.count(), 0u);
}

TEST(ColorText, HexText) {
	const struct {
		float component;
		const char *hex;
	} cases[] = {
		{ 1, "ff" },
		{ 0.5f, "80" },
		{ 0, "00" },
		{ 2, "ff" },
		{ -0.5f, "00" },
		{ 0.002f, "01" },
		{ NAN, "00" },
		{ 1e10f, "ff" },
		{ 0.1f, "1a" },
	};
	for (const auto &c : cases) {
		EXPECT_TEXT(Color::component_to_hex(c.component), c.hex);
	}
	EXPECT_TEXT(Color(1, 0.5f, 0, 1).to_html(false), "ff8000");
	// Through the text and back.
	const Color c(0.2f, 0.4f, 0.6f, 0.8f);
	EXPECT_TRUE(Color::html(c.to_html()).is_equal_approx(c));
}

TEST(ColorText, OperatorString) {
	EXPECT_TEXT(String(Color(0.2f, 0.4f, 0.6f, 1)), "(0.2, 0.4, 0.6, 1)");
	EXPECT_TEXT(String(Color(0.12345f, -1, 2.5f, 0)), "(0.1235, -1, 2.5, 0)");
	EXPECT_TEXT(String(Color(NAN, INFINITY, -INFINITY, 0)), "(nan, inf, -inf, 0)");
}

TEST(ColorText, Errors) {
	const struct {
		const char *code;
		const char *error;
	} cases[] = {
		{ "#", "Method/function failed. Returning: Color()" },
		{ "abcde", "Method/function failed. Returning: Color()" },
		{ "#abcdefa", "Method/function failed. Returning: Color()" },
		{ "fg8000", "Condition \"r < 0\" is true. Returning: Color()" },
		{ "ffz000", "Condition \"g < 0\" is true. Returning: Color()" },
		{ "ff80zz", "Condition \"b < 0\" is true. Returning: Color()" },
		{ "ff8000.0", "Condition \"a < 0\" is true. Returning: Color()" },
		{ "#z80", "Condition \"r < 0\" is true. Returning: Color()" },
	};
	for (const auto &c : cases) {
		ReportCapture cap;
		EXPECT_EQ(Color::html(c.code), Color());
		const std::string message = std::string("Invalid color code: ") + c.code + ".";
		expect_one_report(cap, "html", "core/math/color.cpp", c.error, message.c_str());
	}

	ReportCapture cap;
	EXPECT_EQ(Color::named("grey"), Color());
	expect_one_report(cap, "named", "core/math/color.cpp", "Method/function failed. Returning: Color()", "Invalid color name: grey.");
	cap.clear();
	EXPECT_TEXT(Color::get_named_color_name(146), "");
	expect_one_report(cap, "get_named_color_name", "core/math/color.cpp", "Index p_idx = 146 is out of bounds (get_named_color_count() = 146).", "");
}
