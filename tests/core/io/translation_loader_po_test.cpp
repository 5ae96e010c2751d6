#include "core/io/translation_loader_po.h"

#include "core/string/translation_po.h"

#include "tests/core/io/file_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char *const HEADER = "msgid \"\"\n"
						   "msgstr \"\"\n"
						   "\"Language: de\\n\"\n"
						   "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n"
						   "\n";

std::string msg(const Ref<TranslationPO> &p_tr, const char *p_src, const char *p_context = "") {
	return to_std(p_tr->get_message(String::from_utf8(p_src), String::from_utf8(p_context)));
}

std::string le32(uint32_t p_v) {
	std::string s(4, '\0');
	for (int i = 0; i < 4; i++) {
		s[i] = char((p_v >> (8 * i)) & 0xFF);
	}
	return s;
}

class TranslationLoaderPOTest : public TempDirTest {
protected:
	Ref<TranslationLoaderPO> loader;
	void SetUp() override {
		TempDirTest::SetUp();
		loader.instantiate();
	}
	Ref<TranslationPO> load_text(const std::string &p_text, Error *r_error = nullptr, const char *p_name = "t.po") {
		write_raw(p_name, p_text);
		return loader->load(spath(p_name), "", r_error);
	}
};

TEST_F(TranslationLoaderPOTest, Hello) {
	Error err = FAILED;
	Ref<TranslationPO> tr = load_text(std::string(HEADER) + "msgid \"Hello\"\nmsgstr \"Hallo\"\n", &err);
	ASSERT_TRUE(tr.is_valid());
	EXPECT_EQ(err, OK);
	EXPECT_EQ(msg(tr, "Hello"), "Hallo");
	EXPECT_EQ(to_std(tr->get_locale()), "de");
	EXPECT_EQ(tr->get_plural_forms(), 2);
}

TEST_F(TranslationLoaderPOTest, EntriesContextsAndPlurals) {
	const std::string text = std::string("\xEF\xBB\xBF") + HEADER +
							 "# translator comment\r\n"
							 "msgctxt \"a\"\r\n"
							 "msgid \"x\"\r\n"
							 "msgstr \"y\"\r\n"
							 "\r\n"
							 "msgid \"x\"\n"
							 "msgstr \"z\"\n"
							 "\n"
							 "#, fuzzy\n"
							 "msgid \"dropped\"\n"
							 "msgstr \"gone\"\n"
							 "\n"
							 "msgid \"multi\"\n"
							 "msgstr \"\"\n"
							 "\"one\\n\"\n"
							 "\"two\"\n"
							 "\n"
							 "msgid \"q\"\n"
							 "msgstr \"a\\\"b\" c\n"
							 "\n"
							 "msgid \"empty\"\n"
							 "msgstr\n"
							 "\n"
							 "msgid \"file\"\n"
							 "msgid_plural \"files\"\n"
							 "msgstr[0] \"Datei\"\n"
							 "msgstr[1] \"Dateien\"\n"
							 "\n"
							 "msgctxt \"c\"\n"
							 "msgid \"last\"\n"
							 "msgstr \"letzte\"";
	Ref<TranslationPO> tr = load_text(text);
	ASSERT_TRUE(tr.is_valid());
	EXPECT_EQ(msg(tr, "x", "a"), "y");
	EXPECT_EQ(msg(tr, "x"), "z");
	EXPECT_EQ(msg(tr, "dropped"), "");
	EXPECT_EQ(msg(tr, "multi"), "one\ntwo");
	EXPECT_EQ(msg(tr, "q"), "a\"b");
	EXPECT_EQ(msg(tr, "last", "c"), "letzte");
	EXPECT_EQ(to_std(tr->get_plural_message("file", "files", 1)), "Datei");
	EXPECT_EQ(to_std(tr->get_plural_message("file", "files", 5)), "Dateien");
}

TEST_F(TranslationLoaderPOTest, HeaderRules) {
	// A file holding only the header loads, without its plural rule.
	Ref<TranslationPO> tr = load_text(HEADER);
	ASSERT_TRUE(tr.is_valid());
	EXPECT_EQ(tr->get_plural_forms(), 0);
	EXPECT_EQ(to_std(tr->get_locale()), "de");

	// The last language line wins; a fuzzy header still counts.
	tr = load_text("#, fuzzy\nmsgid \"\"\nmsgstr \"Language: de\\nX-Language: fr\\n\"\n\nmsgid \"a\"\nmsgstr \"b\"\n");
	ASSERT_TRUE(tr.is_valid());
	EXPECT_EQ(to_std(tr->get_locale()), "fr");
	EXPECT_EQ(msg(tr, "a"), "b");
}

// Each broken file, the condition and the message reported, ending in path:line.
TEST_F(TranslationLoaderPOTest, Errors) {
	struct Case {
		std::string text;
		const char *error;
		const char *message;
		int line;
	};
	const std::string h = HEADER; // five lines
	const Case cases[] = {
		{ "msgctxt \"a\"\nmsgid \"x\"\nmsgstr \"y\"\n", "Condition \"status != STATUS_READING_STRING && status != STATUS_READING_PLURAL\" is true. Returning: Ref<Resource>()", "Unexpected 'msgctxt', was expecting 'msgid_plural' or 'msgstr' before 'msgctxt' while parsing: ", 1 },
		{ h + "msgid \"a\"\n", "Method/function failed. Returning: Ref<Resource>()", "Unexpected EOF while reading PO file at: ", 7 },
		{ h + "msgid \"a\"\nmsgid \"b\"\n", "Condition \"status == STATUS_READING_ID\" is true. Returning: Ref<Resource>()", "Unexpected 'msgid', was expecting 'msgstr' while parsing: ", 7 },
		{ h + "msgstr \"a\"\n", "Condition \"status != STATUS_READING_ID\" is true. Returning: Ref<Resource>()", "Unexpected 'msgstr', was expecting 'msgid' before 'msgstr' while parsing: ", 6 },
		{ h + "msgid \"a\"\nmsgstr[0] \"b\"\n", "Condition \"status != STATUS_READING_PLURAL\" is true. Returning: Ref<Resource>()", "Unexpected 'msgstr[]', was expecting 'msgid_plural' before 'msgstr[]' while parsing: ", 7 },
		{ "msgid \"\"\nmsgstr \"\"\n\nmsgid \"a\"\nmsgid_plural \"b\"\n", "Method/function failed. Returning: Ref<Resource>()", "PO file uses 'msgid_plural' but 'Plural-Forms' is invalid or missing in header: ", 5 },
		{ h + "msgid \"a\"\nmsgstr \"b\"\nmsgid_plural \"c\"\n", "Method/function failed. Returning: Ref<Resource>()", "Unexpected 'msgid_plural', was expecting 'msgid' before 'msgid_plural' while parsing: ", 8 },
		{ h + "msgid \"a\"\nmsgstr b\n", "Condition \"!l.begins_with(\"\\\"\") || status == STATUS_NONE\" is true. Returning: Ref<Resource>()", "Invalid line 'b' while parsing: ", 7 },
		{ "\"a\"\n", "Condition \"!l.begins_with(\"\\\"\") || status == STATUS_NONE\" is true. Returning: Ref<Resource>()", "Invalid line '\"a\"' while parsing: ", 1 },
		{ h + "msgid \"a\nmsgstr \"b\"\n", "Condition \"end_pos == -1\" is true. Returning: Ref<Resource>()", "Expected '\"' at end of message while parsing: ", 6 },
		{ h + "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[0] \"c\"\nmsgstr[1] \"d\"\nmsgstr[2] \"e\"\n", "Condition \"plural_index >= plural_forms\" is true. Returning: Ref<Resource>()", "Unexpected plural form while parsing: ", 10 },
		{ h + "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[10] \"c\"\n", "Condition \"!l.begins_with(\"\\\"\") || status == STATUS_NONE\" is true. Returning: Ref<Resource>()", "Invalid line '] \"c\"' while parsing: ", 8 },
		{ h + "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[0] \"c\"\nmsgid \"d\"\nmsgstr \"e\"\n", "Condition \"plural_index != plural_forms - 1\" is true. Returning: false", "Number of 'msgstr[]' doesn't match with number of plural forms: ", 9 },
		{ h + "msgid \"a\"\nmsgid_plural \"b\"\nmsgstr[0] \"c\"", "Condition \"plural_index != plural_forms - 1\" is true. Returning: false", "Number of 'msgstr[]' doesn't match with number of plural forms: ", 9 },
	};
	for (const Case &c : cases) {
		ReportCapture capture;
		Error err = OK;
		Ref<TranslationPO> tr = load_text(c.text, &err);
		EXPECT_TRUE(tr.is_null()) << c.text;
		EXPECT_EQ(err, ERR_FILE_CORRUPT) << c.text;
		ASSERT_GE(capture.count(), 1u) << c.text;
		EXPECT_EQ(capture.last_error(), c.error) << c.text;
		EXPECT_EQ(capture.reports.back().message, c.message + path("t.po") + ":" + std::to_string(c.line)) << c.text;
		EXPECT_EQ(capture.reports.back().file, "core/io/translation_loader_po.cpp");
	}

	ReportCapture capture;
	EXPECT_TRUE(load_text("msgid \"a\"\nmsgstr \"b\"\n").is_null());
	EXPECT_EQ(capture.last_error(), "Condition \"config.is_empty()\" is true. Returning: Ref<Resource>()");
	EXPECT_EQ(capture.reports.back().message, "No config found in file: " + path("t.po") + ".");

	Error err = OK;
	EXPECT_TRUE(loader->load(spath("none.po"), "", &err).is_null());
	EXPECT_EQ(err, ERR_CANT_OPEN);
	EXPECT_EQ(capture.last_error(), "Condition \"f.is_null()\" is true. Returning: Ref<Resource>()");
	EXPECT_EQ(capture.reports.back().message, "Cannot open file '" + path("none.po") + "'.");
}

TEST_F(TranslationLoaderPOTest, LoaderAnswers) {
	List<String> extensions;
	loader->get_recognized_extensions(&extensions);
	ASSERT_EQ(extensions.size(), 2);
	EXPECT_EQ(to_std(extensions.front()->get()), "po");
	EXPECT_EQ(to_std(extensions.back()->get()), "mo");
	EXPECT_TRUE(loader->handles_type("Translation"));
	EXPECT_FALSE(loader->handles_type("TranslationPO"));
	EXPECT_EQ(to_std(loader->get_resource_type("a/b.MO")), "Translation");
	EXPECT_EQ(to_std(loader->get_resource_type("a/b.txt")), "");
}

std::vector<std::string> sorted_messages(const Ref<TranslationPO> &p_tr) {
	std::vector<std::string> out;
	Vector<String> list = p_tr->get_message_list();
	for (int i = 0; i < list.size(); i++) {
		out.push_back(to_std(list[i]));
	}
	std::sort(out.begin(), out.end());
	return out;
}

// A gettext-compiled MO file and the PO text it was made from read as the same translation.
TEST_F(TranslationLoaderPOTest, MOMatchesItsPO) {
	Error err = FAILED;
	Ref<TranslationPO> mo = loader->load(OZMAR_TEST_DATA "/io/timing_sv.mo", "", &err);
	ASSERT_TRUE(mo.is_valid());
	EXPECT_EQ(err, OK);
	Ref<TranslationPO> po = loader->load(OZMAR_TEST_DATA "/io/timing_sv.po");
	ASSERT_TRUE(po.is_valid());

	EXPECT_EQ(to_std(mo->get_locale()), "sv");
	EXPECT_EQ(to_std(po->get_locale()), "sv");
	EXPECT_EQ(mo->get_plural_forms(), 2);
	const std::vector<std::string> names = sorted_messages(mo);
	EXPECT_EQ(names.size(), 13u);
	EXPECT_EQ(names, sorted_messages(po));
	for (const std::string &n : names) {
		EXPECT_EQ(msg(mo, n.c_str()), msg(po, n.c_str())) << n;
	}
	EXPECT_EQ(msg(mo, "count"), "antal");
	const char *const one = "Testing timing overhead for %u second.\n";
	const char *const many = "Testing timing overhead for %u seconds.\n";
	for (int n : { 1, 2 }) {
		EXPECT_EQ(to_std(mo->get_plural_message(String::from_utf8(one), String::from_utf8(many), n)), to_std(po->get_plural_message(String::from_utf8(one), String::from_utf8(many), n)));
	}
	EXPECT_EQ(to_std(mo->get_plural_message(String::from_utf8(one), String::from_utf8(many), 2)), "Testar timingoverhead under %u sekunder.\n");
}

// A hand-built MO file: header, then string pairs laid out after the two tables.
std::string make_mo(uint32_t p_revision, const std::vector<std::pair<std::string, std::string>> &p_pairs) {
	const uint32_t n = uint32_t(p_pairs.size());
	const uint32_t o = 28;
	const uint32_t t = o + 8 * n;
	std::string tables_o, tables_t, strings;
	uint32_t at = t + 8 * n;
	for (const auto &p : p_pairs) {
		tables_o += le32(uint32_t(p.first.size())) + le32(at + uint32_t(strings.size()));
		strings += p.first + std::string(1, '\0');
	}
	for (const auto &p : p_pairs) {
		tables_t += le32(uint32_t(p.second.size())) + le32(at + uint32_t(strings.size()));
		strings += p.second + std::string(1, '\0');
	}
	return le32(0x950412DE) + le32(p_revision) + le32(n) + le32(o) + le32(t) + le32(0) + le32(0) + tables_o + tables_t + strings;
}

TEST_F(TranslationLoaderPOTest, MORevisionsAndContexts) {
	const std::vector<std::pair<std::string, std::string>> pairs = {
		{ "", "Language: fr\nPlural-Forms: nplurals=2; plural=(n > 1);\n" },
		{ std::string("ctx\x04") + "a", "b" },
		{ std::string("f") + '\0' + "fs", std::string("F0") + '\0' + "F1" },
	};
	for (uint32_t revision : { 0x00000007u, 0x00010001u }) {
		write_raw("r.mo", make_mo(revision, pairs));
		Ref<TranslationPO> tr = loader->load(spath("r.mo"));
		ASSERT_TRUE(tr.is_valid());
		EXPECT_EQ(msg(tr, "a", "ctx"), "b");
		EXPECT_EQ(msg(tr, "a"), "");
		EXPECT_EQ(to_std(tr->get_plural_message("f", "fs", 1)), "F0");
		EXPECT_EQ(to_std(tr->get_plural_message("f", "fs", 2)), "F1");
		EXPECT_EQ(to_std(tr->get_locale()), "fr");
	}

	ReportCapture capture;
	write_raw("r.mo", make_mo(0x00020000u, pairs));
	Error err = OK;
	EXPECT_TRUE(loader->load(spath("r.mo"), "", &err).is_null());
	EXPECT_EQ(err, ERR_FILE_CORRUPT);
	EXPECT_EQ(capture.last_error(), "Condition \"version_maj > 1\" is true. Returning: Ref<Resource>()");
	EXPECT_EQ(capture.reports.back().message, "Unsupported MO file " + path("r.mo") + ", version 2.0.");

	write_raw("r.mo", make_mo(0, { { "a", "b" } }));
	EXPECT_TRUE(loader->load(spath("r.mo")).is_null());
	EXPECT_EQ(capture.reports.back().message, "No config found in file: " + path("r.mo") + ".");
}

// Counts, offsets and lengths that point past the end of the file are refused before any read.
TEST_F(TranslationLoaderPOTest, CorruptMO) {
	const std::string good = make_mo(0, { { "", "Language: fr\n" }, { "a", "b" } });
	struct Case {
		std::string bytes;
		const char *message;
	};
	auto patch = [&](size_t p_at, uint32_t p_v) {
		std::string s = good;
		s.replace(p_at, 4, le32(p_v));
		return s;
	};
	const Case cases[] = {
		{ good.substr(0, 20), " is shorter than its header." },
		{ patch(8, 0x10000000u), " has a source string table past its end." },
		{ patch(16, uint32_t(good.size()) - 8), " has a translated string table past its end." },
		{ patch(28 + 8, 0xFFFFFFF0u), " has a source string past its end." },
		{ patch(28 + 4, 0xFFFFFFFFu), " has a source string past its end." },
		{ patch(44 + 8, uint32_t(good.size())), " has a translated string past its end." },
		// The second translation spans the whole file, over the tables and the other strings.
		{ patch(44 + 8, uint32_t(good.size()) - 1).replace(44 + 12, 4, le32(0)), " has strings that overlap." },
	};
	for (const Case &c : cases) {
		ReportCapture capture;
		write_raw("c.mo", c.bytes);
		Error err = OK;
		EXPECT_TRUE(loader->load(spath("c.mo"), "", &err).is_null());
		EXPECT_EQ(err, ERR_FILE_CORRUPT);
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.reports[0].message, "MO file " + path("c.mo") + c.message);
	}
}

// Entries that all point into one run of NUL bytes would make every byte of the run a message
// of every entry (a duplicate, with its warning, each time): the file is refused before any
// message is stored, so loading costs no more than reading it.
TEST_F(TranslationLoaderPOTest, OverlappingMOStringsAreRefusedUpFront) {
	const uint32_t n = 64;
	const uint32_t run = 4096;
	const uint32_t strings_at = 28 + 16 * n;
	std::string ids, translations;
	for (uint32_t i = 0; i < n; i++) {
		ids += le32(i == 0 ? 0 : 1) + le32(strings_at);
		translations += le32(run) + le32(strings_at + 2);
	}
	const std::string bytes = le32(0x950412DE) + le32(0) + le32(n) + le32(28) + le32(28 + 8 * n) + le32(0) + le32(0) + ids + translations + "a" + std::string(run + 2, '\0');
	write_raw("run.mo", bytes);
	ReportCapture capture;
	Error err = OK;
	EXPECT_TRUE(loader->load(spath("run.mo"), "", &err).is_null());
	EXPECT_EQ(err, ERR_FILE_CORRUPT);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"!_strings_fit(f, num_strings, id_table_offset, trans_table_offset, file_size)\" is true. Returning: Ref<Resource>()");
	EXPECT_EQ(capture.reports[0].message, "MO file " + path("run.mo") + " has strings that overlap.");
}

} // namespace

namespace {

std::string from_hex(const std::string &p_hex) {
	std::string out;
	for (size_t i = 0; i + 1 < p_hex.size(); i += 2) {
		out += char(std::stoi(p_hex.substr(i, 2), nullptr, 16));
	}
	return out;
}

std::vector<std::string> split_tabs(const std::string &p_line) {
	std::vector<std::string> out;
	size_t from = 0;
	for (;;) {
		const size_t tab = p_line.find('\t', from);
		out.push_back(p_line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
		if (tab == std::string::npos) {
			return out;
		}
		from = tab + 1;
	}
}

} // namespace

// Installed system catalogues give what python3's gettext gives for every entry: messages,
// contexts and each plural form over a spread of counts.
TEST_F(TranslationLoaderPOTest, SystemCataloguesMatchAReferenceReader) {
	struct Case {
		const char *name;
		const char *locale;
	};
	const Case cases[] = {
		{ "glib20_ie", "ie" },
		{ "glib20_gd", "gd" },
		{ "gdk-pixbuf_zh_CN", "zh_CN" },
		{ "gdk-pixbuf_sl", "sl" },
		{ "gdk-pixbuf_lv", "lv" },
	};
	for (const Case &c : cases) {
		const std::string base = std::string(OZMAR_TEST_DATA "/io/mo/") + c.name;
		Error err = FAILED;
		Ref<TranslationPO> mo = loader->load(String::from_utf8((base + ".mo").c_str()), "", &err);
		ASSERT_TRUE(mo.is_valid()) << c.name;
		EXPECT_EQ(err, OK);
		EXPECT_EQ(to_std(mo->get_locale()), c.locale);
		std::ifstream expected(base + ".expected");
		std::string line;
		int lines = 0;
		while (std::getline(expected, line)) {
			const std::vector<std::string> f = split_tabs(line);
			ASSERT_EQ(f.size(), 6u) << line;
			const String context = String::from_utf8(from_hex(f[1]).c_str());
			const String id = String::from_utf8(from_hex(f[2]).c_str());
			const std::string want = from_hex(f[5]);
			if (f[0] == "s") {
				EXPECT_EQ(to_std(mo->get_message(id, context)), want) << c.name << ": " << from_hex(f[2]);
			} else {
				const String plural = String::from_utf8(from_hex(f[3]).c_str());
				EXPECT_EQ(to_std(mo->get_plural_message(id, plural, std::stoi(f[4]), context)), want) << c.name << ": " << from_hex(f[2]) << " n=" << f[4];
			}
			lines++;
		}
		EXPECT_GT(lines, 100) << c.name;
	}
}
