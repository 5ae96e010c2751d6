#include "core/string/ustring.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>

static void PrintTo(const String &p_string, std::ostream *r_os) {
	*r_os << '"' << p_string.utf8().get_data() << '"';
}

namespace {

Vector<String> strings(std::initializer_list<const char *> p_items) {
	Vector<String> result;
	for (const char *item : p_items) {
		result.push_back(String(item));
	}
	return result;
}

std::string joined(const Vector<String> &p_parts) {
	std::string text = "[";
	for (int i = 0; i < p_parts.size(); i++) {
		text += (i ? ", '" : "'") + std::string(p_parts[i].utf8().get_data()) + "'";
	}
	return text + "]";
}

// One input, one expected output, for the operations that take no arguments.
struct PathCase {
	const char *input;
	const char *expected;
};

struct UrlCase {
	const char *url;
	Error error;
	const char *scheme;
	const char *host;
	int port;
	const char *path;
};

TEST(StringPath, ParseUrlTable) {
	const UrlCase cases[] = {
		{ "HTTPS://Example.COM", OK, "https://", "example.com", 0, "" },
		{ "http://user:pw@host:8080/a/b?q=1", OK, "http://", "host", 8080, "/a/b?q=1" },
		{ "http://[::1]:99/x", OK, "http://", "::1", 99, "/x" },
		{ "host/path", OK, "", "host", 0, "/path" },
		{ "ftp://x", OK, "ftp://", "x", 0, "" },
		{ "http://host:0/", ERR_INVALID_PARAMETER, "http://", "host", 0, "/" },
		{ "http://host:65536", ERR_INVALID_PARAMETER, "http://", "host", 0, "" },
		{ "http://host:", ERR_INVALID_PARAMETER, "http://", "host", 0, "" },
		{ "http://a:b:c", ERR_INVALID_PARAMETER, "http://", "", 0, "" },
		{ "http://[::1", ERR_INVALID_PARAMETER, "http://", "", 0, "" },
		{ "http:///path", ERR_INVALID_PARAMETER, "http://", "", 0, "/path" },
	};
	for (const UrlCase &c : cases) {
		String scheme, host, path;
		int port = -1;
		EXPECT_EQ(String(c.url).parse_url(scheme, host, port, path), c.error) << c.url;
		EXPECT_EQ(scheme, String(c.scheme)) << c.url;
		EXPECT_EQ(host, String(c.host)) << c.url;
		EXPECT_EQ(port, c.port) << c.url;
		EXPECT_EQ(path, String(c.path)) << c.url;
	}
}

} // namespace

TEST(StringPath, Hello) {
	const String path = "res://sprites/player.png";
	EXPECT_EQ(path.get_file(), String("player.png"));
	EXPECT_EQ(path.get_extension(), String("png"));
	EXPECT_EQ(path.get_base_dir(), String("res://sprites"));
	EXPECT_EQ(String("a,b,c").split(",").size(), 3);
	EXPECT_EQ(String(", ").join(strings({ "a", "b" })), String("a, b"));
	EXPECT_EQ(String("ab").repeat(3), String("ababab"));
}

// ---------------------------------------------------------------------------------------------
// Substrings.

TEST(StringPath, SubstringsAndSharing) {
	const String hello = "hello";
	EXPECT_EQ(hello.substr(2, -1), String("llo"));
	EXPECT_EQ(hello.substr(5, 1), String());
	EXPECT_EQ(hello.substr(0, 100).ptr(), hello.ptr());
	EXPECT_EQ(hello.left(-1), String("hell"));
	EXPECT_EQ(hello.right(-1), String("ello"));
	EXPECT_EQ(hello.left(0), String());
	EXPECT_EQ(hello.right(2), String("lo"));
	EXPECT_EQ(hello.left(9).ptr(), hello.ptr());
	EXPECT_EQ(hello.right(-9), String());
	EXPECT_EQ(hello.insert(2, "XY"), String("heXYllo"));
	EXPECT_EQ(hello.insert(99, "!"), String("hello!"));
	EXPECT_EQ(hello.insert(-1, "!"), hello);
	EXPECT_EQ(String().insert(0, "a"), String("a"));
	EXPECT_EQ(String("ab").repeat(0), String());
	EXPECT_EQ(String().repeat(5), String());
}

// ---------------------------------------------------------------------------------------------
// Slices and splitting.

TEST(StringPath, Slices) {
	struct SliceCase {
		const char *text;
		const char *splitter;
		int slice;
		const char *expected;
	};
	const SliceCase cases[] = {
		{ "a,b,c", ",", 0, "a" },
		{ "a,b,c", ",", 2, "c" },
		{ "a,b,c", ",", 3, "" },
		{ "a", ",", 7, "a" }, // No separator at all: the whole String, whatever the slice.
		{ "a,b", ",", 7, "" },
		{ "a,,b", ",", 1, "" },
		{ "a::b::c", "::", 1, "b" },
		{ "a,b", "", 0, "" },
		{ "a,b", ",", -1, "" },
		{ "", ",", 0, "" },
	};
	for (const SliceCase &c : cases) {
		EXPECT_EQ(String(c.text).get_slice(c.splitter, c.slice), String(c.expected)) << c.text << " " << c.slice;
	}
	EXPECT_EQ(String("a").get_slicec(',', 1), String());
	EXPECT_EQ(String("a,b,c").get_slicec(',', 1), String("b"));
	EXPECT_EQ(String("a,b,c").get_slice_count(","), 3);
	EXPECT_EQ(String("a,b,c").get_slice_count(""), 0);
}

TEST(StringPath, SplitTable) {
	struct SplitCase {
		const char *text;
		const char *splitter;
		bool allow_empty;
		int maxsplit;
		bool from_right;
		std::initializer_list<const char *> expected;
	};
	const SplitCase cases[] = {
		{ "a,,b,", ",", false, 0, false, { "a", "b" } },
		{ "a,,b,", ",", true, 0, false, { "a", "", "b", "" } },
		{ "a,b,c", ",", true, 1, false, { "a", "b,c" } },
		{ "a,b,c", ",", true, 1, true, { "a,b", "c" } },
		{ "a,b,c", ",", true, 0, true, { "a", "b", "c" } },
		{ "a,,b,", ",", false, 0, true, { "a", "b" } },
		{ ",a,,b,", ",", true, 0, true, { "", "a", "", "b", "" } },
		{ "abc", "", true, 0, false, { "abc" } },
		{ "abc", "", true, 0, true, { "abc" } },
		{ "a--b--c", "--", true, 1, true, { "a--b", "c" } },
		{ "", ",", false, 0, false, {} },
		{ "", ",", false, 0, true, {} },
	};
	for (const SplitCase &c : cases) {
		const String text = c.text;
		const Vector<String> parts = c.from_right ? text.rsplit(c.splitter, c.allow_empty, c.maxsplit) : text.split(c.splitter, c.allow_empty, c.maxsplit);
		Vector<String> expected;
		for (const char *e : c.expected) {
			expected.push_back(e);
		}
		EXPECT_EQ(joined(parts), joined(expected)) << c.text << (c.from_right ? " rsplit " : " split ") << c.maxsplit;
	}
}

TEST(StringPath, Join) {
	EXPECT_EQ(String(",").join(strings({})), String());
	EXPECT_EQ(String(",").join(strings({ "a" })), String("a"));
	EXPECT_EQ(String("").join(strings({ "a", "b", "c" })), String("abc"));
	EXPECT_EQ(String("--").join(strings({ "", "a", "" })), String("--a--"));
}

// ---------------------------------------------------------------------------------------------
// Replacement.

TEST(StringPath, ReplaceTable) {
	struct ReplaceCase {
		const char *text;
		const char *what;
		const char *forwhat;
		const char *all;
		const char *first;
	};
	const ReplaceCase cases[] = {
		{ "aaa", "aa", "b", "ba", "ba" },
		{ "a.b.c", ".", "::", "a::b::c", "a::b.c" },
		{ "abc", "x", "y", "abc", "abc" },
		{ "abc", "abc", "", "", "" },
		{ "abab", "ab", "abab", "abababab", "ababab" },
	};
	for (const ReplaceCase &c : cases) {
		const String text = c.text;
		EXPECT_EQ(text.replace(String(c.what), String(c.forwhat)), String(c.all)) << c.text;
		EXPECT_EQ(text.replace(c.what, c.forwhat), String(c.all)) << c.text;
		EXPECT_EQ(text.replace_first(c.what, c.forwhat), String(c.first)) << c.text;
	}
	const String text = "keep me";
	EXPECT_EQ(text.replace(String(""), String("x")).ptr(), text.ptr());
	EXPECT_EQ(text.replace("", "x").ptr(), text.ptr());
	EXPECT_EQ(text.replace(String("zz"), String("x")).ptr(), text.ptr());
	EXPECT_EQ(String("Hello HELLO").replacen("hello", "bye"), String("bye bye"));
	// The 8-bit form reads both texts as Latin-1.
	EXPECT_EQ(String("caf\xe9").replace("\xe9", "e\xe8"), String("cafe\xe8"));
}

// ---------------------------------------------------------------------------------------------
// Trimming, padding and indentation.

TEST(StringPath, Trimming) {
	EXPECT_EQ(String(" \t a b \n").strip_edges(true, true), String("a b"));
	EXPECT_EQ(String("   ").strip_edges(true, true), String());
	EXPECT_EQ(String(" a ").strip_edges(true, false), String("a "));
	EXPECT_EQ(String(" a ").strip_edges(false, true), String(" a"));
	EXPECT_EQ(String("a\tb\n").strip_escapes(), String("ab"));
	EXPECT_EQ(String("a b").strip_escapes(), String("a b"));
	EXPECT_EQ(String("xxaxyx").lstrip("xy"), String("axyx"));
	EXPECT_EQ(String("xxaxyx").rstrip("xy"), String("xxa"));
	EXPECT_EQ(String("xyx").lstrip("xy"), String());
	EXPECT_EQ(String("xyx").rstrip("xy"), String());
	EXPECT_EQ(String("file.txt").trim_prefix("file"), String(".txt"));
	EXPECT_EQ(String("file.txt").trim_suffix(".txt"), String("file"));
	EXPECT_EQ(String("file.txt").trim_prefix("x"), String("file.txt"));
	EXPECT_EQ(String("file.txt").trim_suffix(""), String("file.txt"));

	const String clean = "clean";
	EXPECT_EQ(clean.strip_edges().ptr(), clean.ptr());
	EXPECT_EQ(clean.strip_escapes().ptr(), clean.ptr());
	EXPECT_EQ(clean.lstrip("x").ptr(), clean.ptr());
}

TEST(StringPath, Padding) {
	EXPECT_EQ(String("42").lpad(5, "0"), String("00042"));
	EXPECT_EQ(String("x").lpad(3, "ab"), String("ababx"));
	EXPECT_EQ(String("42").rpad(4), String("42  "));
	EXPECT_EQ(String("long").lpad(2, "0"), String("long"));
	EXPECT_EQ(String("a").lpad(3, ""), String("a"));
}

TEST(StringPath, IndentDedent) {
	const PathCase indent_cases[] = {
		{ "a\n\nb", "  a\n\n  b" },
		{ "a\n", "  a\n" },
		{ " \n", "   \n" }, // A line of blanks is not empty.
		{ "", "" },
	};
	for (const PathCase &c : indent_cases) {
		EXPECT_EQ(String(c.input).indent("  "), String(c.expected)) << c.input;
	}
	const PathCase dedent_cases[] = {
		{ "    a\n      b\n    c", "a\n  b\nc" },
		{ "\ta\n    b", "a\n    b" },
		{ "  a\n\n  b\n", "a\n\nb\n" },
		{ "  a\n   \n  b", "a\n\nb" },
		{ "a\n  b", "a\n  b" },
		{ "\n\n", "\n\n" },
	};
	for (const PathCase &c : dedent_cases) {
		EXPECT_EQ(String(c.input).dedent(), String(c.expected)) << c.input;
	}
}

// ---------------------------------------------------------------------------------------------
// Names and quoting.

TEST(StringPath, NamesAndQuotes) {
	EXPECT_EQ(String("a.b:c@d/e%f").validate_node_name(), String("abcdef"));
	EXPECT_EQ(String("say \"hi\"").validate_node_name(), String("say hi"));
	EXPECT_TRUE(String("\"x\"").has_quotes());
	EXPECT_TRUE(String("'x'").has_quotes());
	EXPECT_TRUE(String("\"").has_quotes());
	EXPECT_FALSE(String("\"x'").has_quotes());
	EXPECT_FALSE(String("").has_quotes());
	EXPECT_EQ(String("'x'").strip_quotes(), String("x"));
	EXPECT_EQ(String("x").strip_quotes(), String("x"));
	EXPECT_EQ(String("x").wrap_in("**"), String("**x**"));
}

// ---------------------------------------------------------------------------------------------
// Paths.

TEST(StringPath, FileExtensionBasename) {
	struct FileCase {
		const char *path;
		const char *file;
		const char *extension;
		const char *basename;
	};
	const FileCase cases[] = {
		{ "a/b.png", "b.png", "png", "a/b" },
		{ "c.tar.gz", "c.tar.gz", "gz", "c.tar" },
		{ "a.b/c", "c", "", "a.b/c" },
		{ "dir.x/file", "file", "", "dir.x/file" },
		{ "a\\b.txt", "b.txt", "txt", "a\\b" },
		{ "res://x/", "", "", "res://x/" },
		{ "plain", "plain", "", "plain" },
		{ ".hidden", ".hidden", "hidden", "" },
	};
	for (const FileCase &c : cases) {
		const String path = c.path;
		EXPECT_EQ(path.get_file(), String(c.file)) << c.path;
		EXPECT_EQ(path.get_extension(), String(c.extension)) << c.path;
		EXPECT_EQ(path.get_basename(), String(c.basename)) << c.path;
	}
}

TEST(StringPath, BaseDirTable) {
	const PathCase cases[] = {
		{ "res://a/b.png", "res://a" },
		{ "res://b.png", "res://" },
		{ "/a", "/" },
		{ "/a/b/c", "/a/b" },
		{ "a/b", "a" },
		{ "a", "" },
		{ "C:\\x\\y.txt", "C:\\x" },
		{ "C:/y.txt", "C:/" },
		{ "//server/share/f", "//server/share" },
		{ "\\\\server\\f", "\\\\server\\" },
		{ "//server", "//server" },
		{ "user://saves/1/slot.dat", "user://saves/1" },
	};
	for (const PathCase &c : cases) {
		EXPECT_EQ(String(c.input).get_base_dir(), String(c.expected)) << c.input;
	}
}

TEST(StringPath, PlusFileAndAbsolute) {
	EXPECT_EQ(String("a").plus_file("b"), String("a/b"));
	EXPECT_EQ(String("a/").plus_file("b"), String("a/b"));
	EXPECT_EQ(String("a").plus_file("/b"), String("a/b"));
	EXPECT_EQ(String("").plus_file("b"), String("b"));
	EXPECT_EQ(String("a").plus_file(""), String("a/"));

	struct AbsoluteCase {
		const char *path;
		bool absolute;
	};
	const AbsoluteCase cases[] = {
		{ "/", true },
		{ "\\", true },
		{ "/a", true },
		{ "res://x", true },
		{ "C:\\x", true },
		{ "C:/x", true },
		{ "a", false },
		{ "a/b", false },
		{ "", false },
		{ ":", false },
	};
	for (const AbsoluteCase &c : cases) {
		EXPECT_EQ(String(c.path).is_absolute_path(), c.absolute) << c.path;
		EXPECT_EQ(String(c.path).is_relative_path(), !c.absolute) << c.path;
	}
}

TEST(StringPath, SimplifyTable) {
	const PathCase cases[] = {
		{ "res://a/./b/../c//d", "res://a/c/d" },
		{ "../a", "a" },
		{ "/a/../../b", "/b" },
		{ "a\\b", "a/b" },
		{ "a/b/../../..", "" },
		{ "user://x/../y", "user://y" },
		{ "local://a//b/", "local://a/b" },
		{ "//server/a/./b", "//server/a/b" },
		{ "C:\\a\\..\\b", "C:\\b" },
		{ "C:/a/./b", "C:/a/b" },
		{ "a/b:/c", "a/b:/c" },
		{ "a////b", "a/b" },
		{ ".", "" },
	};
	for (const PathCase &c : cases) {
		EXPECT_EQ(String(c.input).simplify_path(), String(c.expected)) << c.input;
	}
}

TEST(StringPath, PathToFileTable) {
	struct RelativeCase {
		const char *dir;
		const char *path;
		const char *expected;
	};
	const RelativeCase cases[] = {
		{ "res://a/", "res://a/b/c.txt", "b/c.txt" },
		{ "res://a/x/", "res://a/b/c.txt", "../b/c.txt" },
		{ "res://a", "res://a/c.txt", "./c.txt" },
		{ "user://s/", "user://t/f", "../t/f" },
		{ "/home/a/", "/home/b/f", "../b/f" },
		{ "C:\\x\\", "C:\\y\\f", "../y/f" },
		{ "C:/x/", "D:/y/f", "D:/y/f" }, // Different drives: no relative path.
		{ "res://a/", "user://a/f", "user://a/f" },
		{ "res://", "res://sub/new.tres", "sub/new.tres" }, // The root has no directory to leave.
		{ "/", "/b/f", "b/f" },
	};
	for (const RelativeCase &c : cases) {
		EXPECT_EQ(String(c.dir).path_to_file(c.path), String(c.expected)) << c.dir << " -> " << c.path;
	}
}

// ---------------------------------------------------------------------------------------------
// Errors.

TEST(StringPath, RepeatNegativeReports) {
	ReportCapture capture;
	EXPECT_EQ(String("ab").repeat(-1), String());
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].function, "repeat");
	EXPECT_EQ(capture.reports[0].error, "Condition \"p_count < 0\" is true. Returning: \"\"");
	EXPECT_EQ(capture.reports[0].message, "Parameter count should be a positive number.");
}

TEST(StringPath, RepeatTooLongReportsInsteadOfOverflowing) {
	ReportCapture capture;
	// 3 × 1,000,000,000 units passes the 32-bit range; the product must not wrap to a small size.
	EXPECT_EQ(String("abc").repeat(1000000000), String());
	ASSERT_GE(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"p_length > INT32_MAX - 1\" is true. Returning: result");
	EXPECT_EQ(capture.reports[0].message, "Resulting string is too long.");

	// Within the count range but past what one block may hold: the storage refuses it.
	capture.clear();
	EXPECT_EQ(String("ab").repeat(1 << 29), String());
	EXPECT_GE(capture.count(), 1u);
}
