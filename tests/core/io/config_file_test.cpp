#include "core/io/config_file.h"

#include "core/io/file_test_env.h"
#include "file_size_limit.h"
#include "test_utils.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

class ConfigFileTest : public TempDirTest {
protected:
	Ref<ConfigFile> cf = memnew(ConfigFile);

	std::string saved() {
		EXPECT_EQ(cf->save(spath("out.cfg")), OK);
		return read_raw("out.cfg");
	}

	static std::vector<std::string> names(const PackedStringArray &p_names) {
		std::vector<std::string> out;
		for (int i = 0; i < p_names.size(); i++) {
			out.push_back(to_std(p_names[i]));
		}
		return out;
	}
	std::vector<std::string> sections() {
		List<String> list;
		cf->get_sections(&list);
		std::vector<std::string> out;
		for (const String &s : list) {
			out.push_back(to_std(s));
		}
		return out;
	}
};

Vector<uint8_t> key32(uint8_t p_seed, int p_size = 32) {
	Vector<uint8_t> key;
	for (int i = 0; i < p_size; i++) {
		key.push_back(uint8_t(p_seed ^ i));
	}
	return key;
}

TEST_F(ConfigFileTest, HelloSaveIsByteExact) {
	cf->set_value("player", "name", "Bob");
	cf->set_value("player", "my key", 2);
	cf->set_value("", "volume", 8);
	EXPECT_EQ(saved(), "volume=8\n\n[player]\n\nname=\"Bob\"\n\"my key\"=2\n");
	EXPECT_EQ(sections(), std::vector<std::string>({ "", "player" }));

	Ref<ConfigFile> back = memnew(ConfigFile);
	ASSERT_EQ(back->load(spath("out.cfg")), OK);
	EXPECT_EQ(back->get_value("player", "name"), Variant("Bob"));
	EXPECT_EQ(back->get_value("player", "my key"), Variant(2));
	EXPECT_EQ(back->get_value("", "volume"), Variant(8));
}

TEST_F(ConfigFileTest, TextLayout) {
	struct Case {
		const char *what;
		std::vector<std::tuple<const char *, const char *, Variant>> sets;
		const char *text;
	};
	const Case cases[] = {
		{ "empty", {}, "" },
		{ "two sections", { { "a", "x", 1 }, { "b", "y", 2 } }, "[a]\n\nx=1\n\n[b]\n\ny=2\n" },
		{ "replacing keeps the place", { { "a", "x", 1 }, { "a", "y", 2 }, { "a", "x", 3 } }, "[a]\n\nx=3\ny=2\n" },
		{ "null erases, last key drops the section", { { "a", "x", 1 }, { "b", "y", 2 }, { "a", "x", Variant() } }, "[b]\n\ny=2\n" },
		{ "shortest reals", { { "n", "r", 0.1 }, { "n", "big", 1234567.0 }, { "n", "neg", -2.5 } }, "[n]\n\nr=0.1\nbig=1234567.0\nneg=-2.5\n" },
		{ "values", { { "v", "t", true }, { "v", "s", "a\"b" } }, "[v]\n\nt=true\ns=\"a\\\"b\"\n" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.what);
		cf->clear();
		for (const auto &s : c.sets) {
			cf->set_value(std::get<0>(s), std::get<1>(s), std::get<2>(s));
		}
		EXPECT_EQ(saved(), c.text);
	}
}

TEST_F(ConfigFileTest, KeysAreQuotedWhenTheyMustBe) {
	const std::pair<const char *, const char *> keys[] = {
		{ "plain_key.1", "plain_key.1=1\n" },
		{ "a b", "\"a b\"=1\n" },
		{ "q\"uote", "\"q\\\"uote\"=1\n" },
		{ "back\\slash", "back\\slash=1\n" },
		{ "semi;colon", "\"semi;colon\"=1\n" },
		{ "eq=ual", "\"eq=ual\"=1\n" },
		{ "br[ack]et", "\"br[ack]et\"=1\n" },
		{ "tab\there", "\"tab\there\"=1\n" },
	};
	for (const auto &k : keys) {
		SCOPED_TRACE(k.first);
		cf->clear();
		cf->set_value("", k.first, 1);
		EXPECT_EQ(saved(), k.second);
		Ref<ConfigFile> back = memnew(ConfigFile);
		ASSERT_EQ(back->load(spath("out.cfg")), OK);
		EXPECT_TRUE(back->has_section_key("", k.first));
	}

	cf->clear();
	cf->set_value("", String::from_utf8("clé"), 1);
	EXPECT_EQ(saved(), "\"clé\"=1\n");
	Ref<ConfigFile> back = memnew(ConfigFile);
	ASSERT_EQ(back->load(spath("out.cfg")), OK);
	EXPECT_TRUE(back->has_section_key("", String::from_utf8("clé")));

	// The empty key saves as "=..." and loading drops it.
	cf->clear();
	cf->set_value("s", "", 5);
	EXPECT_EQ(saved(), "[s]\n\n=5\n");
	back = memnew(ConfigFile);
	ASSERT_EQ(back->load(spath("out.cfg")), OK);
	EXPECT_FALSE(back->has_section("s"));
}

TEST_F(ConfigFileTest, ParsingRules) {
	ASSERT_EQ(cf->parse("; a comment\n"
						"top=1\n"
						"[ s ]\n"
						"a b=2 ; unquoted blanks vanish\n"
						"\"c d\"=3\n"
						"[]\n"
						"still_s=4\n"
						"k=null\n"
						"[t]\n"
						"x=[1, \"two\"]\n"
						"dangling"),
			OK);
	EXPECT_EQ(sections(), std::vector<std::string>({ "", "s", "t" }));
	EXPECT_EQ(cf->get_value("", "top"), Variant(1));
	EXPECT_EQ(cf->get_value("s", "ab"), Variant(2));
	EXPECT_EQ(cf->get_value("s", "c d"), Variant(3));
	EXPECT_EQ(cf->get_value("s", "still_s"), Variant(4));
	EXPECT_FALSE(cf->has_section_key("s", "k"));
	EXPECT_EQ(cf->get_value("t", "x").get_type(), Variant::ARRAY);

	// Loading adds to what is there.
	ASSERT_EQ(cf->parse("[s]\nnew=5\ntop=6\n"), OK);
	EXPECT_EQ(cf->get_value("s", "new"), Variant(5));
	EXPECT_EQ(cf->get_value("s", "ab"), Variant(2));

	// Nothing but comments, or nothing at all.
	Ref<ConfigFile> empty = memnew(ConfigFile);
	EXPECT_EQ(empty->parse(""), OK);
	EXPECT_EQ(empty->parse("; only\n;comments\n"), OK);
	EXPECT_FALSE(empty->has_section(""));
}

TEST_F(ConfigFileTest, SectionNamesThatCannotBeHeadersAreRefused) {
	ReportCapture capture;
	for (const char *name : { "a]b", "line\nbreak", "car\rriage" }) {
		capture.clear();
		cf->set_value(name, "k", 1);
		EXPECT_FALSE(cf->has_section(name)) << name;
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.reports.back().message, "Section name can't contain a line break, a NUL character or \"]\".");
	}
	capture.clear();
	cf->set_value("fine [name", "k", 1);
	EXPECT_EQ(capture.count(), 0u);
	EXPECT_EQ(saved(), "[fine [name]\n\nk=1\n");
}

TEST_F(ConfigFileTest, ObjectsAreNotReadFromText) {
	ReportCapture capture;
	EXPECT_NE(cf->parse("o=Object(RefCounted,\"script\":null)\n"), OK);
	EXPECT_FALSE(cf->has_section_key("", "o"));
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error().rfind("ConfigFile parse error at <string>:0: ", 0), 0u);
}

TEST_F(ConfigFileTest, ParseErrorsNameTheTextAndLine) {
	ReportCapture capture;
	EXPECT_EQ(cf->parse("a=1\n\n[unfinished"), ERR_PARSE_ERROR);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "ConfigFile parse error at <string>:2: Unexpected EOF while parsing simple tag.");
	EXPECT_EQ(capture.reports.back().file, "core/io/config_file.cpp");
	EXPECT_EQ(capture.reports.back().function, "_parse");
	EXPECT_EQ(cf->get_value("", "a"), Variant(1));

	capture.clear();
	write_raw("bad.cfg", "x=\"open string");
	EXPECT_NE(cf->load(spath("bad.cfg")), OK);
	EXPECT_EQ(capture.last_error().rfind("ConfigFile parse error at " + path("bad.cfg") + ":0: ", 0), 0u);
}

TEST_F(ConfigFileTest, ReportsOfMissingEntries) {
	ReportCapture capture;
	cf->set_value("s", "k", 1);

	EXPECT_EQ(cf->get_value("s", "missing", 7), Variant(7));
	EXPECT_EQ(capture.count(), 0u);
	EXPECT_EQ(cf->get_value("s", "missing"), Variant());
	EXPECT_EQ(capture.last_error(), "Condition \"p_default.get_type() == Variant::NIL\" is true. Returning: Variant()");
	EXPECT_EQ(capture.reports.back().message, "Couldn't find the given section \"s\" and key \"missing\", and no default was given.");

	struct Case {
		std::function<void()> call;
		const char *error;
		const char *message;
	};
	const Case cases[] = {
		{ [&] { List<String> keys; cf->get_section_keys("none", &keys); EXPECT_EQ(keys.size(), 0); }, "Condition \"!values.has(p_section)\" is true.", "Cannot get keys from nonexistent section \"none\"." },
		{ [&] { cf->erase_section("none"); }, "Condition \"!values.has(p_section)\" is true.", "Cannot erase nonexistent section \"none\"." },
		{ [&] { cf->erase_section_key("none", "k"); }, "Condition \"!values.has(p_section)\" is true.", "Cannot erase key \"k\" from nonexistent section \"none\"." },
		{ [&] { cf->erase_section_key("s", "nope"); }, "Condition \"!values[p_section].has(p_key)\" is true.", "Cannot erase nonexistent key \"nope\" from section \"s\"." },
	};
	for (const Case &c : cases) {
		capture.clear();
		c.call();
		ASSERT_EQ(capture.count(), 1u) << c.message;
		EXPECT_EQ(capture.last_error(), c.error);
		EXPECT_EQ(capture.reports.back().message, c.message);
	}
	EXPECT_EQ(cf->get_value("s", "k"), Variant(1));

	capture.clear();
	cf->set_value("none", "k", Variant());
	EXPECT_EQ(capture.count(), 0u);
	cf->erase_section_key("s", "k");
	EXPECT_FALSE(cf->has_section("s"));
}

TEST_F(ConfigFileTest, SavingReplacesTheFileOnlyWhenComplete) {
	cf->set_value("a", "x", 1);
	ASSERT_EQ(cf->save(spath("c.cfg")), OK);
	EXPECT_FALSE(exists_raw("c.cfg.tmp"));

	// A directory in the way: the error comes back and nothing changes.
	ASSERT_EQ(DirAccess::open(String::from_utf8(dir.c_str()))->make_dir("sub.cfg"), OK);
	EXPECT_NE(cf->save(spath("sub.cfg")), OK);
	EXPECT_NE(cf->save(spath("no/such/dir.cfg")), OK);
	EXPECT_EQ(read_raw("c.cfg"), "[a]\n\nx=1\n");

	// Loading a missing file leaves the table.
	EXPECT_EQ(cf->load(spath("missing.cfg")), ERR_FILE_NOT_FOUND);
	EXPECT_EQ(cf->get_value("a", "x"), Variant(1));
}

// A disk that fills part way through a save, plain or encrypted, fails the save and keeps the
// old file.
TEST_F(ConfigFileTest, RefusedWritesFailTheSaveAndKeepTheOldFile) {
	write_raw("c.cfg", "old");
	for (int i = 0; i < 300; i++) {
		cf->set_value("s", "key" + itos(i), i);
	}
	const struct {
		const char *what;
		std::function<Error()> save;
	} cases[] = {
		{ "plain", [&] { return cf->save(spath("c.cfg")); } },
		{ "key", [&] { return cf->save_encrypted(spath("c.cfg"), key32(1)); } },
		{ "password", [&] { return cf->save_encrypted_pass(spath("c.cfg"), "pass"); } },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.what);
		ReportCapture capture;
		FileSizeLimit limit(1000);
		EXPECT_EQ(c.save(), ERR_FILE_CANT_WRITE);
		EXPECT_EQ(read_raw("c.cfg"), "old");
		EXPECT_FALSE(exists_raw("c.cfg.tmp"));
	}
}

TEST_F(ConfigFileTest, EncryptedRoundTrips) {
	cf->set_value("", "top", 1);
	cf->set_value("sec", "key", "value");
	ASSERT_EQ(cf->save(spath("plain.cfg")), OK);
	ASSERT_EQ(cf->save_encrypted(spath("k.cfg"), key32(5)), OK);
	ASSERT_EQ(cf->save_encrypted_pass(spath("p.cfg"), "hunter2"), OK);
	EXPECT_EQ(read_raw("k.cfg").substr(0, 4), "QZEC");
	EXPECT_EQ(read_raw("k.cfg").find("value"), std::string::npos);

	Ref<ConfigFile> a = memnew(ConfigFile);
	ASSERT_EQ(a->load_encrypted(spath("k.cfg"), key32(5)), OK);
	EXPECT_EQ(a->save(spath("a.cfg")), OK);
	Ref<ConfigFile> b = memnew(ConfigFile);
	ASSERT_EQ(b->load_encrypted_pass(spath("p.cfg"), "hunter2"), OK);
	EXPECT_EQ(b->save(spath("b.cfg")), OK);
	EXPECT_EQ(read_raw("a.cfg"), read_raw("plain.cfg"));
	EXPECT_EQ(read_raw("b.cfg"), read_raw("plain.cfg"));

	ReportCapture capture;
	Ref<ConfigFile> c = memnew(ConfigFile);
	EXPECT_EQ(c->load_encrypted(spath("k.cfg"), key32(6)), ERR_FILE_CORRUPT);
	EXPECT_EQ(c->load_encrypted_pass(spath("p.cfg"), "hunter3"), ERR_FILE_CORRUPT);
	EXPECT_EQ(c->load_encrypted(spath("k.cfg"), key32(5, 31)), ERR_INVALID_PARAMETER);
	EXPECT_EQ(c->load_encrypted(spath("plain.cfg"), key32(5)), ERR_FILE_UNRECOGNIZED);
	EXPECT_EQ(c->load_encrypted(spath("missing.cfg"), key32(5)), ERR_FILE_NOT_FOUND);
	EXPECT_FALSE(c->has_section("sec"));

	// A refused key leaves the old file in place.
	EXPECT_EQ(cf->save_encrypted(spath("k.cfg"), key32(5, 10)), ERR_INVALID_PARAMETER);
	ASSERT_EQ(c->load_encrypted(spath("k.cfg"), key32(5)), OK);
}

TEST_F(ConfigFileTest, ScriptsReachTheMethodsByName) {
	ClassDB::register_class<ConfigFile>();
	const char *methods[] = { "set_value", "get_value", "has_section", "has_section_key", "get_sections", "get_section_keys", "erase_section", "erase_section_key", "load", "parse", "save", "load_encrypted", "load_encrypted_pass", "save_encrypted", "save_encrypted_pass", "clear" };
	for (const char *m : methods) {
		EXPECT_TRUE(ClassDB::has_method("ConfigFile", m, true)) << m;
	}
	cf->call("set_value", "s", "k", 3);
	EXPECT_EQ(cf->call("get_value", "s", "k"), Variant(3));
	EXPECT_EQ(cf->call("get_value", "s", "none", "fallback"), Variant("fallback"));
	EXPECT_EQ(names(cf->call("get_section_keys", "s")), std::vector<std::string>({ "k" }));
	EXPECT_EQ(cf->call("parse", "[t]\nv=1\n"), Variant(int64_t(OK)));
	EXPECT_EQ(names(cf->call("get_sections")), std::vector<std::string>({ "s", "t" }));
}

} // namespace
