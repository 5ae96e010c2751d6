// Colours from HTML codes and from names, and the text form of colours.

#include "core/math/color.h"
#include "core/string/ustring.h"

#include "math_test_utils.h"

#include <gtest/gtest.h>

namespace {

TEST(ColorText, Hello) {
	EXPECT_EQ(Color::html("#ff0000"), Color(1, 0, 0, 1));
	EXPECT_EQ(Color::named("red"), Color(1, 0, 0, 1));
	EXPECT_EQ(String(Color(1, 0.5f, 0, 1)), "(1, 0.5, 0, 1)");
}

TEST(ColorText, HtmlCodes) {
	struct Case {
		const char *code;
		bool valid;
		Color color;
	};
	const Case cases[] = {
		{ "#f00", true, Color(1, 0, 0, 1) },
		{ "f008", true, Color(1, 0, 0, 8 / 15.0f) },
		{ "00ff00", true, Color(0, 1, 0, 1) },
		{ "#0000FF80", true, Color(0, 0, 1, 128 / 255.0f) },
		{ "#12345", false, Color() },
		{ "#", false, Color() },
		{ "", false, Color() },
		{ "#gg0000", false, Color() },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(Color::html_is_valid(c.code), c.valid) << c.code;
		if (c.valid) {
			EXPECT_EQ(Color::html(c.code), c.color) << c.code;
		}
	}
}

TEST(ColorText, NamesIgnoreSeparatorsAndCase) {
	EXPECT_EQ(Color::find_named_color("alice blue"), 0);
	EXPECT_EQ(Color::find_named_color("Alice-Blue"), 0);
	EXPECT_EQ(Color::find_named_color("aliceblue"), 0);
	EXPECT_EQ(Color::find_named_color("rebecca.purple"), Color::find_named_color("REBECCA_PURPLE"));
	EXPECT_EQ(Color::find_named_color("no such colour"), -1);
	EXPECT_EQ(Color::get_named_color_name(0), "ALICE_BLUE");
}

TEST(ColorText, Errors) {
	ReportCapture cap;
	EXPECT_EQ(Color::html("#12345"), Color());
	expect_one_report(cap, "html", "core/math/color.cpp", "Method/function failed. Returning: Color()", "Invalid color code: #12345.");
	cap.clear();
	EXPECT_EQ(Color::html("#0g0"), Color());
	expect_one_report(cap, "html", "core/math/color.cpp", "Condition \"g < 0\" is true. Returning: Color()", "Invalid color code: #0g0.");
	cap.clear();
	EXPECT_EQ(Color::html(""), Color());
	EXPECT_EQ(cap.count(), 0u);
	EXPECT_EQ(Color::named("nope"), Color());
	expect_one_report(cap, "named", "core/math/color.cpp", "Method/function failed. Returning: Color()", "Invalid color name: nope.");
}

} // namespace
