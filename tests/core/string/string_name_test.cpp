#include "core/string/string_name.h"

#include "core/os/os.h"
#include "tests/core/string/line_capture.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <thread>
#include <unistd.h>

// The name table lives for the whole test binary, as it does for the engine between start-up
// and shut-down; a test that tears it down sets it up again before it ends.
class StringNameEnvironment : public testing::Environment {
public:
	void SetUp() override { StringName::setup(); }
	void TearDown() override { StringName::cleanup(); }
};
static testing::Environment *const string_name_environment = testing::AddGlobalTestEnvironment(new StringNameEnvironment);

struct StringNameInspector {
	static uint32_t refcount(const StringName &p_name) { return p_name._data->refcount.load(); }
	static uint32_t static_count(const StringName &p_name) { return p_name._data->static_count.load(); }
	static bool has_static_text(const StringName &p_name) { return p_name._data->cname != nullptr; }
	static const void *entry(const StringName &p_name) { return p_name._data; }
	static uint32_t bucket(const StringName &p_name) { return p_name._data->idx; }
	static std::vector<const void *> chain(uint32_t p_bucket) {
		std::vector<const void *> result;
		for (const StringName::_Data *d = StringName::_table[p_bucket]; d; d = d->next) {
			result.push_back(d);
		}
		return result;
	}
};
using SNI = StringNameInspector;

static uint32_t djb2(const char *p_text) {
	uint32_t h = 5381;
	for (const unsigned char *c = reinterpret_cast<const unsigned char *>(p_text); *c; c++) {
		h = h * 33u + *c;
	}
	return h;
}

// Three texts whose hashes differ but share a bucket (their low 16 bits).
static std::vector<std::string> bucket_mates() {
	std::map<uint32_t, std::vector<std::string>> buckets;
	std::map<uint32_t, uint32_t> first_hash;
	for (int i = 0;; i++) {
		std::string text = "mate" + std::to_string(i);
		uint32_t h = djb2(text.c_str());
		std::vector<std::string> &texts = buckets[h & 0xFFFF];
		if (!texts.empty() && djb2(texts[0].c_str()) == h) {
			continue;
		}
		texts.push_back(text);
		if (texts.size() == 3) {
			return texts;
		}
	}
}

TEST(StringName, Hello) {
	StringName a("node");
	StringName b(String("node"));
	EXPECT_TRUE(a == b);
	EXPECT_EQ(SNI::entry(a), SNI::entry(b));
	EXPECT_TRUE(a == "node");
	EXPECT_TRUE(a == String("node"));
	EXPECT_TRUE(String(a) == "node");
	EXPECT_EQ(a.hash(), String("node").hash());
	EXPECT_EQ(a.hash(), djb2("node"));
	EXPECT_FALSE(a.is_empty());
	EXPECT_TRUE(a != StringName("other"));
}

TEST(StringName, EmptyFormsHaveNoEntry) {
	ReportCapture cap;
	const StringName empties[] = {
		StringName(),
		StringName(String()),
		StringName((const char *)nullptr),
		StringName(""),
		StringName("", true),
		StringName((const char *)nullptr, true),
		StringName(String(U"")),
	};
	for (const StringName &e : empties) {
		EXPECT_TRUE(e.is_empty());
		EXPECT_EQ(SNI::entry(e), nullptr);
		EXPECT_EQ(e.hash(), 0u);
		EXPECT_TRUE(e == "");
		EXPECT_TRUE(e == String());
		EXPECT_TRUE(e == (const char *)nullptr);
		EXPECT_TRUE(String(e).is_empty());
		EXPECT_TRUE(e == StringName());
	}
	EXPECT_EQ(cap.count(), 0u);
}

TEST(StringName, SameTextSharesOneEntry) {
	StringName a("shared");
	StringName b("shared");
	EXPECT_EQ(SNI::entry(a), SNI::entry(b));
	EXPECT_EQ(SNI::refcount(a), 2u);
	{
		StringName c = a;
		EXPECT_EQ(SNI::refcount(a), 3u);
	}
	EXPECT_EQ(SNI::refcount(a), 2u);

	// Latin-1 bytes and the String of the same code points meet in one entry.
	const char latin1[] = "\xe9t\xe9\xff";
	const char32_t wide[] = { 0xE9, 't', 0xE9, 0xFF, 0 };
	StringName from_bytes(latin1);
	StringName from_string{ String(wide) };
	EXPECT_EQ(SNI::entry(from_bytes), SNI::entry(from_string));
	EXPECT_EQ(from_bytes.hash(), djb2(latin1));
	EXPECT_TRUE(from_string == latin1);
	EXPECT_TRUE(from_bytes == String(wide));
}

TEST(StringName, CodePointsAboveLatin1StayDistinct) {
	const char32_t text[] = { 0x100, 'x', 0 };
	StringName wide{ String(text) };
	StringName narrow("\x01x");
	EXPECT_FALSE(wide == narrow);
	EXPECT_TRUE(wide == String(text));
	EXPECT_FALSE(wide == "\x01x");
}

TEST(StringName, FullHashCollisionIsToldApartByText) {
	// "ab" and "bA": 'a' * 33 + 'b' == 'b' * 33 + 'A'.
	ASSERT_EQ(djb2("ab"), djb2("bA"));
	StringName ab("ab");
	StringName ba("bA");
	EXPECT_FALSE(ab == ba);
	EXPECT_EQ(ab.hash(), ba.hash());
	EXPECT_TRUE(ab == "ab");
	EXPECT_TRUE(ba == "bA");
	EXPECT_EQ(SNI::entry(StringName("bA")), SNI::entry(ba));
	EXPECT_TRUE(StringName::validate());
}

TEST(StringName, StaticAndDynamicShareWhicheverComesFirst) {
	static const char text_a[] = "static_first";
	static const char text_b[] = "dynamic_first";
	{
		StringName s(StaticNameText(text_a), true);
		StringName d{ String(text_a) };
		StringName plain(text_a, false);
		EXPECT_EQ(SNI::entry(s), SNI::entry(d));
		EXPECT_EQ(SNI::entry(s), SNI::entry(plain));
		EXPECT_TRUE(SNI::has_static_text(d));
		EXPECT_EQ(SNI::refcount(s), 3u);
		EXPECT_EQ(SNI::static_count(s), 1u);
		EXPECT_TRUE(String(d) == text_a);
		// The static text is kept by pointer, not copied.
		EXPECT_EQ(SNI::entry(s), SNI::entry(StringName(text_a)));
		StringName again(text_a, true);
		EXPECT_EQ(SNI::static_count(s), 2u);
		// Held only by static references from here: nothing reported when they go at exit,
		// but these are not function-local statics, so take the references back by hand.
		d.unref();
		plain.unref();
	}
	{
		StringName d(text_b);
		StringName s(StaticNameText(text_b), false);
		EXPECT_EQ(SNI::entry(s), SNI::entry(d));
		EXPECT_FALSE(SNI::has_static_text(s));
		EXPECT_EQ(SNI::static_count(s), 0u);
		EXPECT_EQ(SNI::refcount(s), 2u);
	}
}

TEST(StringName, StaticNameMacroMakesOneEntryOnce) {
	auto get = []() -> const StringName & { return SNAME("macro_name"); };
	const StringName &first = get();
	const StringName &second = get();
	EXPECT_EQ(&first, &second);
	EXPECT_TRUE(first == "macro_name");
	EXPECT_TRUE(SNI::has_static_text(first));
	EXPECT_EQ(SNI::static_count(first), 1u);
	EXPECT_EQ(SNI::entry(first), SNI::entry(StringName("macro_name")));
}

static StringName fail_with_static_name() {
	ERR_FAIL_COND_V(true, SNAME("Master"));
}

TEST(StringName, StaticNameMacroIsExpandedInReports) {
	// A check returning a static name quotes the expanded form in its report.
	ReportCapture cap;
	EXPECT_TRUE(fail_with_static_name() == "Master");
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].error, "Condition \"true\" is true. Returning: ([]() -> const StringName & { static const StaticStringName sname(\"Master\"); return sname.get(); })()");
}

// A static name whose holder ends while the table is still up (a static destroyed at exit before
// the cleanup that a later static runs) gives its static reference back: its entry is freed
// without a report.
TEST(StringName, StaticHolderEndingBeforeCleanupIsQuiet) {
	ReportCapture cap;
	{
		StaticStringName held("held_static");
		EXPECT_TRUE(held.get() == "held_static");
		EXPECT_EQ(SNI::static_count(held.get()), 1u);
		StringName shared = held.get();
		EXPECT_EQ(SNI::refcount(shared), 2u);
	}
	EXPECT_EQ(cap.count(), 0u);
	EXPECT_TRUE(StringName::validate());
	StringName fresh("held_static");
	EXPECT_EQ(SNI::static_count(fresh), 0u);
	EXPECT_EQ(SNI::refcount(fresh), 1u);
}

// The same at a real exit: a process whose name table outlives the function-local static names
// ends without reports.
TEST(StringName, StaticNamesEndQuietlyAtExit) {
	EXPECT_EXIT(
			{
				static ErrorHandlerNode fail_on_report;
				fail_on_report.errfunc = [](void *, const char *, const char *, int, const char *, const char *, bool, ErrorReportType) { _exit(3); };
				register_error_handler(&fail_on_report);
				EXPECT_TRUE(SNAME("at_exit_name") == "at_exit_name");
				std::exit(0);
			},
			testing::ExitedWithCode(0), "");
}

TEST(StringName, AssignmentReleasesAndShares) {
	StringName a("assign_a");
	StringName b("assign_b");
	StringName keep_b = b;
	const void *entry_b = SNI::entry(b);
	a = b;
	EXPECT_EQ(SNI::entry(a), entry_b);
	EXPECT_EQ(SNI::refcount(b), 3u);
	a = a;
	EXPECT_EQ(SNI::refcount(b), 3u);
	a = StringName();
	EXPECT_TRUE(a.is_empty());
	EXPECT_EQ(SNI::refcount(b), 2u);
	// "assign_a" lost its last name: it is made afresh, alone.
	StringName a2("assign_a");
	EXPECT_EQ(SNI::refcount(a2), 1u);
}

// Which entry of a three-entry chain (head first: newest) is released.
class StringNameChainRelease : public testing::TestWithParam<int> {};

TEST_P(StringNameChainRelease, UnlinksAndRecreates) {
	const std::vector<std::string> texts = bucket_mates();
	// Created oldest first, so the chain reads [2], [1], [0].
	std::vector<std::unique_ptr<StringName>> names;
	for (const std::string &t : texts) {
		names.push_back(std::make_unique<StringName>(t.c_str()));
	}
	const uint32_t bucket = SNI::bucket(*names[0]);
	ASSERT_EQ(SNI::bucket(*names[1]), bucket);
	ASSERT_EQ(SNI::bucket(*names[2]), bucket);
	EXPECT_NE(names[0]->hash(), names[1]->hash());
	std::vector<const void *> chain = SNI::chain(bucket);
	ASSERT_EQ(chain.size(), 3u);
	EXPECT_EQ(chain[0], SNI::entry(*names[2]));
	EXPECT_EQ(chain[2], SNI::entry(*names[0]));

	const int released = 2 - GetParam(); // Chain position 0 is the newest name.
	names[released].reset();
	EXPECT_TRUE(StringName::validate());
	chain = SNI::chain(bucket);
	ASSERT_EQ(chain.size(), 2u);
	for (int i = 0; i < 3; i++) {
		if (i != released) {
			EXPECT_NE(std::find(chain.begin(), chain.end(), SNI::entry(*names[i])), chain.end());
			EXPECT_EQ(SNI::entry(StringName(texts[i].c_str())), SNI::entry(*names[i]));
		}
	}

	StringName again(texts[released].c_str());
	EXPECT_EQ(SNI::refcount(again), 1u);
	EXPECT_TRUE(again == texts[released].c_str());
	EXPECT_EQ(SNI::chain(bucket)[0], SNI::entry(again));
	EXPECT_TRUE(StringName::validate());
}

INSTANTIATE_TEST_SUITE_P(HeadMiddleTail, StringNameChainRelease, testing::Values(0, 1, 2));

TEST(StringName, AlphabeticalOrder) {
	struct Case {
		StringName l, r;
		bool less;
	};
	const char32_t above_latin1[] = { 0x100, 0 };
	const Case cases[] = {
		{ StringName("a"), StringName("b"), true },
		{ StringName("b"), StringName("a"), false },
		{ StringName("a"), StringName("ab"), true },
		{ StringName("ab"), StringName("a"), false },
		{ StringName(), StringName("a"), true },
		{ StringName("a"), StringName(), false },
		{ StringName(), StringName(), false },
		{ StringName("same"), StringName("same"), false },
		{ StringName("B"), StringName("a"), true },
		{ StringName("z"), StringName("\xe9"), true }, // Latin-1 bytes count as 0-255.
		{ StringName("\xff", true), StringName(String(above_latin1)), true },
		{ StringName("stat", true), StringName(String("statue")), true },
		{ StringName(String("statue")), StringName("stat", true), false },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(StringName::AlphCompare::compare(c.l, c.r), c.less) << String(c.l).utf8().get_data() << " < " << String(c.r).utf8().get_data();
		EXPECT_EQ(StringName::AlphCompare()(c.l, c.r), c.less);
	}
}

TEST(StringName, IdentityOrderPutsTheEmptyNameFirst) {
	StringName a("order_a");
	StringName b("order_b");
	EXPECT_TRUE(StringName() < a);
	EXPECT_FALSE(a < StringName());
	EXPECT_NE(a < b, b < a);
	EXPECT_FALSE(a < a);
}

TEST(StringName, ThreadsShareAndReleaseTheSameNames) {
	// Every thread keeps making and dropping the same few names, so entries keep reaching a
	// zero count while other threads look them up.
	static const char *const texts[] = { "t_alpha", "t_beta", "t_gamma", "t_delta" };
	const int thread_count = 8;
	const int rounds = 3000;
	std::atomic<int> mismatches{ 0 };
	std::vector<std::thread> threads;
	for (int t = 0; t < thread_count; t++) {
		threads.emplace_back([&, t]() {
			for (int i = 0; i < rounds; i++) {
				const char *text = texts[(i + t) % 4];
				StringName a(text);
				StringName b{ String(text) };
				StringName c = a;
				if (!(a == b) || !(c == a) || !(a == text) || a.hash() != djb2(text)) {
					mismatches++;
				}
			}
		});
	}
	for (std::thread &th : threads) {
		th.join();
	}
	EXPECT_EQ(mismatches.load(), 0);
	EXPECT_TRUE(StringName::validate());
	for (const char *text : texts) {
		StringName n(text);
		EXPECT_EQ(SNI::refcount(n), 1u) << text;
		EXPECT_EQ(SNI::chain(SNI::bucket(n)).size(), 1u);
	}
}

TEST(StringName, ThreadsSeeOneEntryWhileItIsHeld) {
	StringName held("t_held");
	const void *entry = SNI::entry(held);
	std::atomic<int> mismatches{ 0 };
	std::vector<std::thread> threads;
	for (int t = 0; t < 8; t++) {
		threads.emplace_back([&]() {
			for (int i = 0; i < 2000; i++) {
				StringName n("t_held");
				if (SNI::entry(n) != entry) {
					mismatches++;
				}
			}
		});
	}
	for (std::thread &th : threads) {
		th.join();
	}
	EXPECT_EQ(mismatches.load(), 0);
	EXPECT_EQ(SNI::refcount(held), 1u);
}

// Tests below tear the table down; every name they make is gone before it is set up again.

TEST(StringName, DebugRankingListsEveryEntryAtCleanup) {
	StringName::cleanup();
	StringName::setup();
	StringName::set_debug_stringnames(true);
	{
		StringName once("rank_once");
		for (int i = 0; i < 3; i++) {
			StringName again("rank_thrice");
		}
		StringName never{ String("rank_never") };
	}
	// The ranking is printed after the table is gone: the capture must not make names.
	LineCapture printed;
	StringName::cleanup();
	StringName::set_debug_stringnames(false);
	StringName::setup();

	// The two never-referenced entries come in no fixed order.
	std::vector<std::string> lines = printed.texts();
	ASSERT_EQ(lines.size(), 6u);
	EXPECT_EQ(lines[0], "\nStringName reference ranking (from most to least referenced):\n");
	EXPECT_EQ(lines[1], "1: rank_thrice - 2");
	EXPECT_EQ(lines[2].substr(0, 3), "2: ");
	EXPECT_EQ(lines[3].substr(0, 3), "3: ");
	std::vector<std::string> never = { lines[2].substr(3), lines[3].substr(3) };
	std::sort(never.begin(), never.end());
	EXPECT_EQ(never, (std::vector<std::string>{ "rank_never - 0", "rank_once - 0" }));
	EXPECT_EQ(lines[4], "\nOut of 3 StringNames, 2 StringNames were never referenced during this run (0 times) (66.67%).");
	EXPECT_EQ(lines[5], "Out of 3 StringNames, 1 StringNames were rarely referenced during this run (1-4 times) (33.33%).");
}

TEST(StringName, CleanupReportsOrphansInVerboseMode) {
	OS os;
	os.set_stdout_verbose(true);
	StringName::cleanup();
	StringName::setup();

	LineCapture printed;
	StringName *orphan = new StringName("orphan");
	StringName *claimed = new StringName("claimed", true);
	StringName::cleanup();
	// Destroying names after cleanup does nothing.
	delete orphan;
	delete claimed;
	StringName::setup();
	EXPECT_EQ(printed.texts(), (std::vector<std::string>{ "Orphan StringName: orphan", "StringName: 1 unclaimed string names at exit." }));
}

TEST(StringName, CleanupIsQuietWithoutVerboseOutput) {
	StringName::cleanup();
	StringName::setup();
	StringName *orphan = new StringName("quiet_orphan");
	LineCapture printed;
	StringName::cleanup();
	delete orphan;
	StringName::setup();
	EXPECT_TRUE(printed.lines.empty());
}

TEST(StringName, ErrorsBeforeSetupAndAfterCleanup) {
	StringName::cleanup();
	{
		ReportCapture cap;
		StringName a("x");
		StringName b{ String("x") };
		StringName c(StaticNameText("x"), true);
		StringName d("x", true);
		StringName e = a;
		a.unref();
		EXPECT_TRUE(a.is_empty() && b.is_empty() && c.is_empty() && d.is_empty() && e.is_empty());
		ASSERT_EQ(cap.count(), 6u);
		for (const CapturedReport &r : cap.reports) {
			EXPECT_EQ(r.error, "Condition \"!configured\" is true.");
			EXPECT_EQ(r.file, "core/string/string_name.cpp");
		}
		EXPECT_EQ(cap.reports[0].function, "StringName");
		EXPECT_EQ(cap.reports[5].function, "unref");
	}
	StringName::setup();

	ReportCapture cap;
	StringName::setup();
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].error, "Condition \"configured\" is true.");
	EXPECT_EQ(cap.reports[0].function, "setup");
	EXPECT_EQ(cap.reports[0].line, 56);
}

TEST(StringName, StaticConstructorRefusesEmptyText) {
	ReportCapture cap;
	StringName null_text{ StaticNameText(nullptr) };
	StringName empty_text{ StaticNameText("") };
	EXPECT_TRUE(null_text.is_empty());
	EXPECT_TRUE(empty_text.is_empty());
	ASSERT_EQ(cap.count(), 2u);
	EXPECT_EQ(cap.reports[0].error, "Condition \"!p_static_string.ptr || !p_static_string.ptr[0]\" is true.");
	EXPECT_EQ(cap.reports[0].function, "StringName");
}

TEST(StringName, ReleasingAStaticNameToZeroIsReported) {
	ReportCapture cap;
	{
		StringName s("not_really_static", true);
	}
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].error, "BUG: Unreferenced static string to 0: not_really_static");
	EXPECT_TRUE(StringName::validate());
	// The entry was freed all the same.
	StringName fresh("not_really_static");
	EXPECT_EQ(SNI::static_count(fresh), 0u);
}
