#include "core/string/node_path.h"

#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Names need the name table, which the string tests' environment sets up for the binary.

static std::string text(const NodePath &p_path) {
	return String(p_path).utf8().get_data();
}

static std::string text(const StringName &p_name) {
	return String(p_name).utf8().get_data();
}

static std::vector<std::string> names(const NodePath &p_path) {
	std::vector<std::string> result;
	for (int i = 0; i < p_path.get_name_count(); i++) {
		result.push_back(text(p_path.get_name(i)));
	}
	return result;
}

static std::vector<std::string> subnames(const NodePath &p_path) {
	std::vector<std::string> result;
	for (int i = 0; i < p_path.get_subname_count(); i++) {
		result.push_back(text(p_path.get_subname(i)));
	}
	return result;
}

TEST(NodePath, Hello) {
	NodePath p(String("/root/Main/Player:position:x"));
	EXPECT_TRUE(p.is_absolute());
	EXPECT_EQ(names(p), (std::vector<std::string>{ "root", "Main", "Player" }));
	EXPECT_EQ(subnames(p), (std::vector<std::string>{ "position", "x" }));
	EXPECT_EQ(text(p), "/root/Main/Player:position:x");
	EXPECT_EQ(text(p.get_concatenated_names()), "root/Main/Player");
	EXPECT_EQ(text(p.get_concatenated_subnames()), "position:x");
}

TEST(NodePath, Parsing) {
	struct Case {
		const char *text;
		bool empty;
		bool absolute;
		std::vector<std::string> names;
		std::vector<std::string> subnames;
		const char *back; // Text form of the result.
	};
	const Case cases[] = {
		{ "", true, false, {}, {}, "" },
		{ "/", false, true, {}, {}, "/" },
		{ ":", true, false, {}, {}, "" },
		{ "a:", false, false, { "a" }, {}, "a" },
		{ "a:b:", false, false, { "a" }, { "b" }, "a:b" },
		{ "a//b/", false, false, { "a", "b" }, {}, "a/b" },
		{ "//a", false, true, { "a" }, {}, "/a" },
		{ "/a", false, true, { "a" }, {}, "/a" },
		{ "../x:pos:y", false, false, { "..", "x" }, { "pos", "y" }, "../x:pos:y" },
		{ ":x", false, false, {}, { "x" }, ":x" },
		{ "a:b/c", false, false, { "a" }, { "b/c" }, "a:b/c" },
		{ "./.", false, false, { ".", "." }, {}, "./." },
	};
	for (const Case &c : cases) {
		NodePath p{ String(c.text) };
		EXPECT_EQ(p.is_empty(), c.empty) << c.text;
		EXPECT_EQ(p.is_absolute(), c.absolute) << c.text;
		EXPECT_EQ(names(p), c.names) << c.text;
		EXPECT_EQ(subnames(p), c.subnames) << c.text;
		EXPECT_EQ(text(p), c.back) << c.text;
	}
}

TEST(NodePath, ConstructionFromNameVectors) {
	const Vector<StringName> none;
	const Vector<StringName> ab = { StringName("a"), StringName("b") };
	const Vector<StringName> c = { StringName("c") };
	EXPECT_TRUE(NodePath(none, true).is_empty());
	EXPECT_TRUE(NodePath(none, none, true).is_empty());
	EXPECT_EQ(text(NodePath(ab, true)), "/a/b");
	EXPECT_EQ(text(NodePath(ab, c, false)), "a/b:c");
	EXPECT_EQ(text(NodePath(none, c, false)), ":c");
	EXPECT_TRUE(NodePath(ab, c, false) == NodePath(String("a/b:c")));
}

TEST(NodePath, ConcatenatedNamesAndPropertyPath) {
	EXPECT_EQ(text(NodePath(String("/a/b")).get_concatenated_names()), "a/b");
	EXPECT_TRUE(NodePath(String(":x")).get_concatenated_names().is_empty());
	EXPECT_TRUE(NodePath(String("a")).get_concatenated_subnames().is_empty());

	NodePath prop = NodePath(String("a/b:c")).get_as_property_path();
	EXPECT_EQ(text(prop), ":a/b:c");
	EXPECT_EQ(prop.get_name_count(), 0);
	EXPECT_EQ(subnames(prop), (std::vector<std::string>{ "a/b", "c" }));
	EXPECT_FALSE(NodePath(String("/a")).get_as_property_path().is_absolute());

	NodePath only_subnames(String(":x:y"));
	EXPECT_TRUE(only_subnames.get_as_property_path() == only_subnames);
	EXPECT_TRUE(NodePath().get_as_property_path().is_empty());
}

TEST(NodePath, EqualityAndHash) {
	NodePath a(String("/a/b:c"));
	NodePath b(String("/a/b:c"));
	EXPECT_TRUE(a == b);
	EXPECT_EQ(a.hash(), b.hash());
	EXPECT_EQ(a.hash(), 1u ^ StringName("a").hash() ^ StringName("b").hash() ^ StringName("c").hash());

	NodePath ab(String("a/b"));
	NodePath ba(String("b/a"));
	EXPECT_EQ(ab.hash(), ba.hash()); // Order is not hashed.
	EXPECT_FALSE(ab == ba);
	EXPECT_FALSE(NodePath(String("/a")) == NodePath(String("a")));
	EXPECT_FALSE(NodePath(String("a:b")) == NodePath(String("a")));
	EXPECT_FALSE(NodePath() == ab);
	EXPECT_TRUE(NodePath() == NodePath());
	EXPECT_EQ(NodePath().hash(), 0u);

	NodePath copy = a;
	EXPECT_TRUE(copy == a);
	copy = copy;
	EXPECT_TRUE(copy == a);
	copy = NodePath();
	EXPECT_TRUE(copy.is_empty());
}

TEST(NodePath, Simplify) {
	const char *const cases[][2] = {
		{ "a/./b", "a/b" },
		{ "a/../b", "b" },
		{ "a/..", "." },
		{ "a/b/../../c", "c" },
		{ "./a", "a" },
		{ "../a", "../a" },
		{ ".", "." },
		{ "..", ".." },
		{ "../..", "../.." },
		{ "/a/./b/..:x", "/a:x" },
		{ "a/b/./../c", "a/c" },
	};
	for (const auto &c : cases) {
		NodePath original{ String(c[0]) };
		NodePath copy = original;
		EXPECT_EQ(text(original.simplified()), c[1]) << c[0];
		EXPECT_EQ(text(original), c[0]);
		copy.simplify();
		EXPECT_EQ(text(copy), c[1]) << c[0];
		// The copy made its own record; the path it was taken from keeps its names.
		EXPECT_EQ(text(original), c[0]);
	}
}

TEST(NodePath, SimplifyResetsCaches) {
	NodePath p(String("a/../b/c"));
	EXPECT_EQ(text(p.get_concatenated_names()), "a/../b/c");
	const uint32_t before = p.hash();
	p.simplify();
	EXPECT_EQ(text(p.get_concatenated_names()), "b/c");
	EXPECT_EQ(p.hash(), NodePath(String("b/c")).hash());
	EXPECT_NE(p.hash(), before);
}

TEST(NodePath, RelativePaths) {
	const char *const cases[][3] = {
		{ "/root/a/b", "/root/a/c", "../c" },
		{ "/root/a/b", "/root/a/b/c/d", "c/d" },
		{ "/root/a/b", "/root", "../.." },
		{ "/root/a", "/root/b/a", "../b/a" },
		{ "/x/y", "/z", "../../z" },
		{ "/root/a", "/root/a", "." },
		{ "/root/a", "/root/a:position", ".:position" },
		{ "/", "/a", "a" },
		{ "/a", "/", ".." },
		{ "/a:ignored", "/b:kept", "../b:kept" },
	};
	for (const auto &c : cases) {
		NodePath from{ String(c[0]) };
		NodePath to{ String(c[1]) };
		NodePath rel = from.rel_path_to(to);
		EXPECT_EQ(text(rel), c[2]) << c[0] << " -> " << c[1];
		EXPECT_FALSE(rel.is_absolute());
		EXPECT_FALSE(rel.is_empty());
		EXPECT_EQ(text(from), c[0]);
		EXPECT_EQ(text(to), c[1]);
	}
}

TEST(NodePath, ThreadsReadSharedCaches) {
	// One record read by many threads at once: every cache is built by whoever comes first.
	for (int round = 0; round < 50; round++) {
		const NodePath shared(String("/root/level/player:position:x"));
		const uint32_t expected_hash = NodePath(String("/root/level/player:position:x")).hash();
		const StringName expected_names("root/level/player");
		const StringName expected_subnames("position:x");
		std::atomic<int> mismatches{ 0 };
		std::vector<std::thread> threads;
		for (int t = 0; t < 6; t++) {
			threads.emplace_back([&]() {
				for (int i = 0; i < 20; i++) {
					NodePath copy = shared;
					if (copy.hash() != expected_hash || copy.get_concatenated_names() != expected_names ||
							shared.get_concatenated_subnames() != expected_subnames) {
						mismatches++;
					}
				}
			});
		}
		for (std::thread &th : threads) {
			th.join();
		}
		ASSERT_EQ(mismatches.load(), 0);
	}
}

TEST(NodePath, InvalidTextIsRefused) {
	ReportCapture cap;
	NodePath p(String("a::b"));
	EXPECT_TRUE(p.is_empty());
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].error, "Method/function failed.");
	EXPECT_EQ(cap.reports[0].message, "Invalid NodePath 'a::b'.");
	EXPECT_EQ(cap.reports[0].function, "NodePath");
	EXPECT_EQ(cap.reports[0].file, "core/string/node_path.cpp");
}

TEST(NodePath, QueryErrors) {
	ReportCapture cap;
	const NodePath empty;
	const NodePath two(String("a/b:c"));
	struct Case {
		StringName result;
		const char *error;
		const char *function;
	};
	const Case cases[] = {
		{ empty.get_name(0), "Condition \"!data\" is true. Returning: StringName()", "get_name" },
		{ empty.get_subname(0), "Condition \"!data\" is true. Returning: StringName()", "get_subname" },
		{ two.get_name(2), "Index p_idx = 2 is out of bounds (data->path.size() = 2).", "get_name" },
		{ two.get_name(-1), "Index p_idx = -1 is out of bounds (data->path.size() = 2).", "get_name" },
		{ two.get_subname(1), "Index p_idx = 1 is out of bounds (data->subpath.size() = 1).", "get_subname" },
		{ empty.get_concatenated_names(), "Condition \"!data\" is true. Returning: StringName()", "get_concatenated_names" },
		{ empty.get_concatenated_subnames(), "Condition \"!data\" is true. Returning: StringName()", "get_concatenated_subnames" },
	};
	ASSERT_EQ(cap.count(), sizeof(cases) / sizeof(cases[0]));
	for (size_t i = 0; i < cap.count(); i++) {
		EXPECT_TRUE(cases[i].result.is_empty());
		EXPECT_EQ(cap.reports[i].error, cases[i].error);
		EXPECT_EQ(cap.reports[i].function, cases[i].function);
	}
	EXPECT_EQ(empty.get_name_count(), 0);
	EXPECT_EQ(empty.get_subname_count(), 0);
	EXPECT_FALSE(empty.is_absolute());
}

TEST(NodePath, RelativePathNeedsTwoAbsolutePaths) {
	struct Case {
		const char *from;
		const char *to;
		const char *error;
	};
	const Case cases[] = {
		{ "a", "/b", "Condition \"!is_absolute()\" is true. Returning: NodePath()" },
		{ "", "/b", "Condition \"!is_absolute()\" is true. Returning: NodePath()" },
		{ "a", "b", "Condition \"!is_absolute()\" is true. Returning: NodePath()" },
		{ "/a", "b", "Condition \"!p_np.is_absolute()\" is true. Returning: NodePath()" },
		{ "/a", "", "Condition \"!p_np.is_absolute()\" is true. Returning: NodePath()" },
	};
	for (const Case &c : cases) {
		ReportCapture cap;
		EXPECT_TRUE(NodePath(String(c.from)).rel_path_to(NodePath(String(c.to))).is_empty());
		ASSERT_EQ(cap.count(), 1u) << c.from << " -> " << c.to;
		EXPECT_EQ(cap.reports[0].error, c.error);
		EXPECT_EQ(cap.reports[0].function, "rel_path_to");
	}
}
