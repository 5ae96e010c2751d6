#include "core/io/logger.h"
#include "core/os/os.h"
#include "core/os/time.h"
#include "core/string/print_string.h"

#include "tests/core/io/file_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Records what reaches write_message, and counts its own destruction.
class RecordingLogger : public Logger {
public:
	struct Line {
		std::string text;
		bool err;
	};
	std::vector<Line> *lines;
	int *destroyed;

	RecordingLogger(std::vector<Line> *p_lines, int *p_destroyed = nullptr)
		: lines(p_lines), destroyed(p_destroyed) {}
	void write_message(const char *p_format, va_list p_list, bool p_err) override {
		char buf[4096];
		vsnprintf(buf, sizeof(buf), p_format, p_list);
		lines->push_back({ buf, p_err });
	}
	~RecordingLogger() override {
		if (destroyed) {
			(*destroyed)++;
		}
	}
};

std::string joined(const std::vector<RecordingLogger::Line> &p_lines) {
	std::string s;
	for (const RecordingLogger::Line &l : p_lines) {
		s += l.text;
	}
	return s;
}

// Sets the switches back however a test leaves them.
class LoggerTest : public TempDirTest {
protected:
	void TearDown() override {
		_print_line_enabled = true;
		_print_error_enabled = true;
		_flush_stdout_on_print = true;
		TempDirTest::TearDown();
	}
};

// An OS whose calendar the test sets, for the time stamps of backups.
class StampOS : public OS {
public:
	Date date;
	TimeOfDay time;
	Date get_date(bool p_utc) const override { return date; }
	TimeOfDay get_time(bool p_utc) const override { return time; }
};

void log_with(Logger &p_logger, const char *p_format, ...) {
	va_list list;
	va_start(list, p_format);
	p_logger.write_message(p_format, list, false);
	va_end(list);
}

} // namespace

TEST_F(LoggerTest, Hello) {
	StdLogger logger;
	testing::internal::CaptureStdout();
	log_with(logger, "hello %s %d\n", "world", 7);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "hello world 7\n");
}

// ---------------------------------------------------------------------------------------------
// The error form.

TEST_F(LoggerTest, ErrorReportsTakeTheirHeaderByType) {
	struct Case {
		ErrorReportType type;
		bool editor_notify;
		const char *rationale;
		const char *expected;
	};
	const Case cases[] = {
		{ ERR_REPORT_ERROR, true, "bad thing", "ERROR: bad thing\n   at: f (core/a.cpp:12) - Condition \"x\" is true.\n" },
		{ ERR_REPORT_ERROR, true, "", "ERROR: Condition \"x\" is true.\n   at: f (core/a.cpp:12) - Condition \"x\" is true.\n" },
		{ ERR_REPORT_ERROR, true, nullptr, "ERROR: Condition \"x\" is true.\n   at: f (core/a.cpp:12) - Condition \"x\" is true.\n" },
		{ ERR_REPORT_ERROR, false, "bad thing", "USER ERROR: bad thing\n   at: f (core/a.cpp:12) - Condition \"x\" is true.\n" },
		{ ERR_REPORT_WARNING, true, "careful", "WARNING: careful\n   at: f (core/a.cpp:12) - Condition \"x\" is true.\n" },
		{ ERR_REPORT_WARNING, false, "careful", "USER WARNING: careful\n   at: f (core/a.cpp:12) - Condition \"x\" is true.\n" },
		{ ERR_REPORT_SCRIPT, true, "in script", "SCRIPT ERROR: in script\n   at: f (core/a.cpp:12) - Condition \"x\" is true.\n" },
		{ ERR_REPORT_SHADER, false, "in shader", "USER SHADER ERROR: in shader\n   at: f (core/a.cpp:12) - Condition \"x\" is true.\n" },
	};
	for (const Case &c : cases) {
		std::vector<RecordingLogger::Line> lines;
		RecordingLogger logger(&lines);
		logger.log_error("f", "core/a.cpp", 12, "Condition \"x\" is true.", c.rationale, c.editor_notify, c.type);
		EXPECT_EQ(joined(lines), c.expected);
		ASSERT_EQ(lines.size(), 2u);
		EXPECT_TRUE(lines[0].err && lines[1].err);
	}
}

TEST_F(LoggerTest, StdLoggerWritesErrorsToStandardError) {
	StdLogger logger;
	testing::internal::CaptureStderr();
	testing::internal::CaptureStdout();
	logger.log_error("load", "core/io/x.cpp", 3, "Condition \"f.is_null()\" is true.", "Cannot open.", true, ERR_REPORT_ERROR);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Cannot open.\n   at: load (core/io/x.cpp:3) - Condition \"f.is_null()\" is true.\n");
}

TEST_F(LoggerTest, SwitchesSilenceTheirKindOnly) {
	StdLogger logger;
	_print_error_enabled = false;
	testing::internal::CaptureStderr();
	testing::internal::CaptureStdout();
	logger.log_error("f", "a.cpp", 1, "code", "why", true, ERR_REPORT_ERROR);
	logger.write_error_line("%s\n", "an error line");
	log_with(logger, "%s\n", "still printed");
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "still printed\n");
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

	_print_error_enabled = true;
	_print_line_enabled = false;
	testing::internal::CaptureStdout();
	log_with(logger, "%s\n", "silent");
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

// ---------------------------------------------------------------------------------------------
// The composite.

TEST_F(LoggerTest, CompositeForwardsToEveryLoggerInOrderAndOwnsThem) {
	std::vector<RecordingLogger::Line> first, second;
	int destroyed = 0;
	{
		Vector<Logger *> list;
		list.push_back(memnew(RecordingLogger(&first, &destroyed)));
		CompositeLogger composite(list);
		composite.add_logger(memnew(RecordingLogger(&second, &destroyed)));
		EXPECT_EQ(composite.get_logger_count(), 2);

		// Each logger reads the arguments from its own copy of the list.
		log_with(composite, "%s=%d %s\n", "a", 1, "long text that is read twice");
		composite.log_error("f", "a.cpp", 2, "code", "", false, ERR_REPORT_WARNING);
		_print_error_enabled = false;
		composite.log_error("f", "a.cpp", 2, "code", "", false, ERR_REPORT_WARNING);
		_print_error_enabled = true;
	}
	EXPECT_EQ(destroyed, 2);
	EXPECT_EQ(joined(first), "a=1 long text that is read twice\nUSER WARNING: code\n   at: f (a.cpp:2) - code\n");
	EXPECT_EQ(joined(second), joined(first));

	CompositeLogger empty{ Vector<Logger *>() };
	log_with(empty, "%s", "nothing");
	empty.log_error("f", "a.cpp", 1, "code", "", true, ERR_REPORT_ERROR);
}

TEST_F(LoggerTest, OsPrintsThroughItsComposite) {
	std::vector<RecordingLogger::Line> lines;
	{
		OS os;
		ASSERT_NE(os.get_logger(), nullptr);
		os.set_logger(memnew(CompositeLogger(Vector<Logger *>())));
		os.add_logger(memnew(RecordingLogger(&lines)));
		os.print("%d apples\n", 3);
		os.printerr("%s\n", "oops");
		print_line("through the printing module");
		os.set_stdout_enabled(false);
		os.print("%s\n", "not shown");
		os.set_stderr_enabled(false);
		os.printerr("%s\n", "not shown");
	}
	ASSERT_EQ(lines.size(), 3u);
	EXPECT_EQ(lines[0].text, "3 apples\n");
	EXPECT_FALSE(lines[0].err);
	EXPECT_EQ(lines[1].text, "oops\n");
	EXPECT_TRUE(lines[1].err);
	EXPECT_EQ(lines[2].text, "through the printing module\n");
}

// ---------------------------------------------------------------------------------------------
// The rotating file logger.

TEST_F(LoggerTest, FileLoggerStoresMessagesWhole) {
	{
		RotatedFileLogger logger(spath("logs/run.log"), 3);
		log_with(logger, "%s %d\n", "first", 1);
		const std::string fits(511, 'a');
		const std::string longer(700, 'b');
		log_with(logger, "%s", fits.c_str());
		log_with(logger, "%s", longer.c_str());
		logger.log_error("f", "a.cpp", 9, "code", "why", true, ERR_REPORT_ERROR);
		_print_line_enabled = false;
		log_with(logger, "%s", "dropped");
	}
	EXPECT_EQ(read_raw("logs/run.log"), "first 1\n" + std::string(511, 'a') + std::string(700, 'b') + "ERROR: why\n   at: f (a.cpp:9) - code\n");
}

// Threads writing at once leave every message whole and each report's two lines together.
TEST_F(LoggerTest, FileLoggerSerialisesConcurrentWriters) {
	const int threads = 4;
	const int reports = 300;
	{
		RotatedFileLogger logger(spath("logs/run.log"), 1);
		std::vector<std::thread> writers;
		for (int t = 0; t < threads; t++) {
			writers.emplace_back([&logger, t]() {
				const std::string fn = "thread" + std::to_string(t);
				const std::string big(600, char('a' + t));
				for (int i = 0; i < reports; i++) {
					logger.log_error(fn.c_str(), "x.cpp", i, "c", fn.c_str(), false, ERR_REPORT_ERROR);
					log_with(logger, "%s\n", big.c_str());
				}
			});
		}
		for (std::thread &w : writers) {
			w.join();
		}
	}
	std::istringstream in(read_raw("logs/run.log"));
	std::string line;
	std::string pending;
	int headers = 0;
	int bodies = 0;
	while (std::getline(in, line)) {
		if (!pending.empty()) {
			EXPECT_EQ(line.rfind("   at: " + pending + " (x.cpp:", 0), 0u) << line.substr(0, 80);
			pending.clear();
		} else if (line.rfind("USER ERROR: ", 0) == 0) {
			pending = line.substr(12);
			headers++;
		} else {
			ASSERT_EQ(line.size(), 600u);
			EXPECT_EQ(line, std::string(600, line[0]));
			bodies++;
		}
	}
	EXPECT_EQ(headers, threads * reports);
	EXPECT_EQ(bodies, threads * reports);
}

TEST_F(LoggerTest, RotationKeepsTheNewestBackups) {
	StampOS os;
	os.date = { 2026, 12, 16, 3, false };
	os.time = { 14, 5, 9 };
	Time *time = Time::get_singleton();

	// Backups of earlier runs, listed in no particular order, and files that are not backups.
	const char *old_backups[] = { "ozmar2026-12-14T10.00.00.log", "ozmar2026-12-12T10.00.00.log", "ozmar2026-12-15T10.00.00.log", "ozmar2026-12-13T10.00.00.log" };
	for (const char *name : old_backups) {
		write_raw(name, "old");
	}
	write_raw("ozmar2026-12-11T10.00.00.txt", "other extension");
	write_raw("notes.log", "other prefix");
	write_raw("ozmar-notes.log", "another log beginning with the same name");
	write_raw("ozmar.log", "previous run");

	{
		RotatedFileLogger logger(spath("ozmar.log"), 4);
		log_with(logger, "%s", "this run");
	}
	memdelete(time);

	EXPECT_EQ(read_raw("ozmar.log"), "this run");
	EXPECT_EQ(read_raw("ozmar2026-12-16T14.05.09.log"), "previous run");
	// Three backups kept: the one just made and the two newest before it.
	EXPECT_TRUE(exists_raw("ozmar2026-12-15T10.00.00.log"));
	EXPECT_TRUE(exists_raw("ozmar2026-12-14T10.00.00.log"));
	EXPECT_FALSE(exists_raw("ozmar2026-12-13T10.00.00.log"));
	EXPECT_FALSE(exists_raw("ozmar2026-12-12T10.00.00.log"));
	EXPECT_TRUE(exists_raw("ozmar2026-12-11T10.00.00.txt"));
	EXPECT_TRUE(exists_raw("notes.log"));
	EXPECT_TRUE(exists_raw("ozmar-notes.log"));
}

TEST_F(LoggerTest, RotationOfAPathWithoutExtension) {
	StampOS os;
	os.date = { 2026, 1, 2, 5, false };
	os.time = { 3, 4, 5 };
	Time *time = Time::get_singleton();
	write_raw("journal", "previous run");
	write_raw("journal.log", "has an extension");
	{
		RotatedFileLogger logger(spath("journal"), 2);
	}
	memdelete(time);
	EXPECT_EQ(read_raw("journal2026-01-02T03.04.05"), "previous run");
	EXPECT_EQ(read_raw("journal"), "");
	EXPECT_TRUE(exists_raw("journal.log"));
}

TEST_F(LoggerTest, ACountOfOneOrLessKeepsNoBackup) {
	for (int max_files : { 1, 0, -3 }) {
		write_raw("one.log", "previous run");
		{
			RotatedFileLogger logger(spath("one.log"), max_files);
			log_with(logger, "%d", max_files);
		}
		EXPECT_EQ(read_raw("one.log"), std::to_string(max_files));
		int files = 0;
		for (const auto &entry : std::filesystem::directory_iterator(dir)) {
			(void)entry;
			files++;
		}
		EXPECT_EQ(files, 1) << max_files;
	}
}

TEST_F(LoggerTest, AFileThatCannotBeOpenedIsIgnored) {
	write_raw("blocker", "a file where a directory should be");
	RotatedFileLogger logger(spath("blocker/run.log"), 2);
	log_with(logger, "%s", "nowhere");
	EXPECT_EQ(read_raw("blocker"), "a file where a directory should be");
}

// ---------------------------------------------------------------------------------------------
// Errors.

TEST_F(LoggerTest, UnknownErrorTypesAreReportedAndPrintedAsErrors) {
	for (int type : { 4, -1 }) {
		std::vector<RecordingLogger::Line> lines;
		RecordingLogger logger(&lines);
		ReportCapture cap;
		logger.log_error("f", "a.cpp", 1, "code", "why", true, ErrorReportType(type));
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.reports[0].error, "Unknown error type");
		EXPECT_EQ(cap.reports[0].function, "log_error");
		EXPECT_EQ(cap.reports[0].file, "core/io/logger.cpp");
		EXPECT_EQ(joined(lines), "ERROR: why\n   at: f (a.cpp:1) - code\n");
	}
}
