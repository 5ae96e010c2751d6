#include "core/string/print_string.h"

#include "core/os/os.h"
#include "tests/core/string/line_capture.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

TEST(PrintString, Hello) {
	LineCapture printed;
	testing::internal::CaptureStdout();
	print_line("hello");
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "hello\n");
	ASSERT_EQ(printed.lines.size(), 1u);
	EXPECT_EQ(printed.lines[0].text, "hello");
	EXPECT_FALSE(printed.lines[0].error);
	EXPECT_FALSE(printed.lines[0].rich);
}

TEST(PrintString, EachFunctionWritesItsStreamAndFlags) {
	struct Case {
		void (*print)(const String &);
		const char *out;
		const char *err;
		bool error;
		bool rich;
	};
	const Case cases[] = {
		{ print_line, "text\n", "", false, false },
		{ print_error, "", "text\n", true, false },
		{ print_rich, "text\n", "", false, true },
	};
	for (const Case &c : cases) {
		LineCapture printed;
		testing::internal::CaptureStdout();
		testing::internal::CaptureStderr();
		c.print("text");
		EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
		EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
		ASSERT_EQ(printed.lines.size(), 1u);
		EXPECT_EQ(printed.lines[0].error, c.error);
		EXPECT_EQ(printed.lines[0].rich, c.rich);
	}
}

TEST(PrintString, TextIsWrittenAsUtf8) {
	const char32_t text[] = { 0xE9, 0x20AC, 0x1F600, 0 };
	testing::internal::CaptureStdout();
	print_line(String(text));
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\n");
}

static std::vector<int> call_order;

static void first_handler(void *, const String &, bool, bool) {
	call_order.push_back(1);
}

static void second_handler(void *, const String &, bool, bool) {
	call_order.push_back(2);
}

TEST(PrintString, HandlersAreCalledNewestFirst) {
	PrintHandlerRecord first{ first_handler, nullptr, nullptr };
	PrintHandlerRecord second{ second_handler, nullptr, nullptr };
	add_print_handler(&first);
	add_print_handler(&second);
	call_order.clear();
	testing::internal::CaptureStdout();
	print_line("x");
	EXPECT_EQ(call_order, (std::vector<int>{ 2, 1 }));

	// Adding a registered record again moves it to the front instead of linking it twice.
	add_print_handler(&first);
	call_order.clear();
	print_line("x");
	EXPECT_EQ(call_order, (std::vector<int>{ 1, 2 }));

	remove_print_handler(&first);
	call_order.clear();
	print_line("x");
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(call_order, (std::vector<int>{ 2 }));
	remove_print_handler(&second);
}

static int reentry_depth = 0;

static void printing_handler(void *, const String &p_string, bool, bool) {
	// The global lock is recursive: a handler may print again.
	if (reentry_depth++ == 0) {
		print_line("from handler: " + p_string);
	}
}

TEST(PrintString, HandlerMayPrint) {
	LineCapture printed;
	PrintHandlerRecord again{ printing_handler, nullptr, nullptr };
	add_print_handler(&again);
	reentry_depth = 0;
	testing::internal::CaptureStdout();
	print_line("outer");
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "outer\nfrom handler: outer\n");
	remove_print_handler(&again);
	EXPECT_EQ(printed.texts(), (std::vector<std::string>{ "from handler: outer", "outer" }));
}

TEST(PrintString, DisabledOutputSkipsStreamAndHandlers) {
	LineCapture printed;
	testing::internal::CaptureStdout();
	testing::internal::CaptureStderr();
	_print_line_enabled = false;
	print_line("line");
	print_rich("[b]rich[/b]");
	print_error("still an error");
	_print_line_enabled = true;
	_print_error_enabled = false;
	print_error("silenced");
	_print_error_enabled = true;
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "still an error\n");
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
	EXPECT_EQ(printed.texts(), (std::vector<std::string>{ "still an error" }));
}

TEST(PrintString, RichTagsBecomeTerminalSequences) {
	const char *const cases[][2] = {
		{ "[b]x[/b]", "\x1b[1mx\x1b[22m" },
		{ "[i]i[/i][u]u[/u][s]s[/s]", "\x1b[3mi\x1b[23m\x1b[4mu\x1b[24m\x1b[9ms\x1b[29m" },
		{ "[code]c[/code]", "\x1b[2mc\x1b[22m" },
		{ "[indent]x[/indent]", "    x" },
		{ "[url]link[/url]", "link" },
		{ "[center]c[/center]", "\n\t\t\tc" },
		{ "[right]r[/right]", "\n\t\t\t\t\t\tr" },
		{ "[color=red]r[/color]", "\x1b[91mr\x1b[39m" },
		{ "[color=black]k[/color]", "\x1b[30mk\x1b[39m" },
		{ "[bgcolor=gray]g[/bgcolor]", "\x1b[100mg\x1b[49m" },
		{ "[fgcolor=lime]l[/fgcolor]", "\x1b[92;102ml\x1b[39;49m" },
		{ "[color=pink]p", "\x1b[38;5;218mp" },
		{ "[bgcolor=purple]p", "\x1b[48;5;98mp" },
		{ "[fgcolor=orange]o", "\x1b[38;5;208;48;5;208mo" },
		{ "[color=chartreuse]x[/color]", "[color=chartreuse]x\x1b[39m" },
		{ "[b][b]", "\x1b[1m\x1b[1m" },
		{ "plain [brackets]", "plain [brackets]" },
		// Tags are replaced one kind after another: "[b]" goes before "[url]" is removed.
		{ "[[url]b]", "[b]" },
	};
	for (const auto &c : cases) {
		LineCapture printed;
		testing::internal::CaptureStdout();
		print_rich(c[0]);
		EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(c[1]) + "\n") << c[0];
		ASSERT_EQ(printed.lines.size(), 1u);
		EXPECT_EQ(printed.lines[0].text, c[0]);
		EXPECT_TRUE(printed.lines[0].rich);
	}
}

TEST(PrintString, VerboseFollowsTheOsFlag) {
	LineCapture printed;
	testing::internal::CaptureStdout();
	print_verbose("no os");
	{
		OS os;
		print_verbose("quiet");
		EXPECT_FALSE(is_print_verbose_enabled());
		os.set_stdout_verbose(true);
		EXPECT_TRUE(is_print_verbose_enabled());
		print_verbose("loud");
	}
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "loud\n");
	EXPECT_EQ(printed.texts(), (std::vector<std::string>{ "loud" }));
}

TEST(PrintString, RemovingAnUnknownHandlerIsReported) {
	LineCapture printed;
	PrintHandlerRecord stranger{ first_handler, nullptr, nullptr };
	ReportCapture cap;
	remove_print_handler(&stranger);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].error, "Condition \"l == nullptr\" is true.");
	EXPECT_EQ(cap.reports[0].function, "remove_print_handler");
	EXPECT_EQ(cap.reports[0].file, "core/string/print_string.cpp");
	// The list is unchanged: the capture still sees lines.
	testing::internal::CaptureStdout();
	print_line("still here");
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(printed.texts(), (std::vector<std::string>{ "still here" }));
}
