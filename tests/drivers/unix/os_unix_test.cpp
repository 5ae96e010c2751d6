#include "core/config/project_settings.h"
#include "core/os/mutex.h"
#include "core/os/thread.h"
#include "drivers/unix/os_unix.h"

#include "tests/drivers/unix/os_unix_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

List<String> args_of(const std::vector<std::string> &p_args) {
	List<String> list;
	for (const std::string &a : p_args) {
		list.push_back(String::from_utf8(a.c_str()));
	}
	return list;
}

// The POSIX layer, started as the platform starts it.
class OsUnixTest : public testing::Test {
protected:
	OS_Unix os;
	void SetUp() override { os.initialize_core(); }
};

} // namespace

TEST_F(OsUnixTest, Hello) {
	EXPECT_EQ(OS::get_singleton(), &os);
	EXPECT_EQ(os.get_process_id(), getpid());
	String out;
	EXPECT_EQ(os.execute("echo", args_of({ "hello" }), &out), OK);
	EXPECT_EQ(to_std(out), "hello\n");
}

// ---------------------------------------------------------------------------------------------
// Processes.

TEST_F(OsUnixTest, ArgumentsReachTheProgramVerbatim) {
	const std::vector<std::string> words = {
		"two words", "quote\"inside", "semi;colon && rm -rf /nonexistent", "$HOME", "`id`", "$(id)", "back\\slash", "'single'", "", "*", "caf\xc3\xa9", "new\nline"
	};
	std::vector<std::string> argv = { "%s|" };
	argv.insert(argv.end(), words.begin(), words.end());
	std::string expected;
	for (const std::string &w : words) {
		expected += w + "|";
	}

	// Captured through a pipe.
	String out;
	int code = -1;
	EXPECT_EQ(os.execute("printf", args_of(argv), &out, &code), OK);
	EXPECT_EQ(to_std(out), expected);
	EXPECT_EQ(code, 0);

	// Without capture, the program writes the engine's own standard output.
	testing::internal::CaptureStdout();
	EXPECT_EQ(os.execute("printf", args_of(argv), nullptr, &code), OK);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
	EXPECT_EQ(code, 0);
}

TEST_F(OsUnixTest, ExitCodesAndStandardError) {
	struct Case {
		const char *script;
		bool read_stderr;
		const char *output;
		int code;
	};
	const Case cases[] = {
		{ "exit 3", false, "", 3 },
		{ "echo out; echo err >&2", false, "out\n", 0 },
		{ "echo out; echo err >&2", true, "out\nerr\n", 0 },
		{ "kill -TERM $$", false, "", SIGTERM }, // A killed program gives its signal number.
	};
	for (const Case &c : cases) {
		String out;
		int code = -1;
		EXPECT_EQ(os.execute("sh", args_of({ "-c", c.script }), &out, &code, c.read_stderr), OK) << c.script;
		EXPECT_EQ(to_std(out), c.output) << c.script;
		EXPECT_EQ(code, c.code) << c.script;

		code = -1;
		EXPECT_EQ(os.execute("sh", args_of({ "-c", c.script }), nullptr, &code), OK) << c.script;
		EXPECT_EQ(code, c.code) << c.script;
	}
}

TEST_F(OsUnixTest, OutputArrivesWholeInPieces) {
	// One line far longer than the read buffer.
	String out;
	Mutex mutex;
	EXPECT_EQ(os.execute("sh", args_of({ "-c", "head -c 200000 /dev/zero | tr '\\0' a; echo; echo tail" }), &out, nullptr, false, &mutex), OK);
	EXPECT_EQ(out.length(), 200000 + 1 + 5);
	EXPECT_EQ(to_std(out.substr(199990)), "aaaaaaaaaa\ntail\n");

	// Bytes that are not UTF-8 become one code point each, in their piece only.
	out = String();
	EXPECT_EQ(os.execute("printf", args_of({ "\\377\\376\\n\\303\\251\\n" }), &out), OK);
	ASSERT_EQ(out.length(), 5);
	EXPECT_EQ(out[0], char32_t(0xff));
	EXPECT_EQ(out[1], char32_t(0xfe));
	EXPECT_EQ(out[3], char32_t(0xe9));
}

TEST_F(OsUnixTest, DetachedProcessesRunUntilKilled) {
	int64_t pid = 0;
	ASSERT_EQ(os.create_process("sleep", args_of({ "30" }), &pid), OK);
	ASSERT_GT(pid, 0);
	EXPECT_TRUE(os.is_process_running(pid));
	EXPECT_NE(getsid(pid_t(pid)), getsid(0)); // A session of its own.
	EXPECT_EQ(os.kill(pid), OK);
	EXPECT_FALSE(os.is_process_running(pid));
	EXPECT_EQ(os.kill(pid), ERR_INVALID_PARAMETER); // Reaped: no such process any more.

	// An ended child is reaped by the question, after which it cannot be killed.
	ASSERT_EQ(os.create_process("true", List<String>(), &pid), OK);
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
	while (os.is_process_running(pid) && std::chrono::steady_clock::now() < deadline) {
		os.delay_usec(1000);
	}
	EXPECT_FALSE(os.is_process_running(pid));
	EXPECT_EQ(os.kill(pid), ERR_INVALID_PARAMETER);
	EXPECT_FALSE(os.is_process_running(getppid())); // Not a child.
}

// ---------------------------------------------------------------------------------------------
// Environment, directories and system facts.

TEST_F(OsUnixTest, EnvironmentVariables) {
	EXPECT_TRUE(os.set_environment("OZMAR_TEST_VAR", "a value"));
	EXPECT_TRUE(os.has_environment("OZMAR_TEST_VAR"));
	EXPECT_EQ(to_std(os.get_environment("OZMAR_TEST_VAR")), "a value");
	EXPECT_TRUE(os.set_environment("OZMAR_TEST_VAR", ""));
	EXPECT_TRUE(os.has_environment("OZMAR_TEST_VAR")); // Empty is still set.
	unsetenv("OZMAR_TEST_VAR");
	EXPECT_FALSE(os.has_environment("OZMAR_TEST_VAR"));
	EXPECT_EQ(to_std(os.get_environment("OZMAR_TEST_VAR")), "");
	EXPECT_FALSE(os.set_environment("BAD=NAME", "x"));

	// Values are bytes, one code point each.
	setenv("OZMAR_TEST_VAR", "caf\xc3\xa9", 1);
	EXPECT_EQ(os.get_environment("OZMAR_TEST_VAR").length(), 5);
	unsetenv("OZMAR_TEST_VAR");
}

TEST_F(OsUnixTest, LocaleComesFromLang) {
	const char *saved = getenv("LANG");
	const std::string saved_value = saved ? saved : "";
	const std::pair<const char *, const char *> cases[] = { { nullptr, "en" }, { "pt_BR.UTF-8", "pt_BR" }, { "POSIX", "POSIX" }, { "", "" } };
	for (const auto &c : cases) {
		if (c.first) {
			setenv("LANG", c.first, 1);
		} else {
			unsetenv("LANG");
		}
		EXPECT_EQ(to_std(os.get_locale()), c.second) << (c.first ? c.first : "(unset)");
	}
	if (saved) {
		setenv("LANG", saved_value.c_str(), 1);
	} else {
		unsetenv("LANG");
	}
}

TEST_F(OsUnixTest, WorkingDirectory) {
	const std::filesystem::path saved = std::filesystem::current_path();
	EXPECT_EQ(os.set_cwd("/tmp"), OK);
	EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path("/tmp"));
	EXPECT_EQ(os.set_cwd("/nonexistent/dir"), ERR_CANT_OPEN);
	std::filesystem::current_path(saved);
}

TEST_F(OsUnixTest, SystemFacts) {
	EXPECT_EQ(os.get_processor_count(), int(sysconf(_SC_NPROCESSORS_CONF)));
	const std::string exe = to_std(os.get_executable_path());
	EXPECT_EQ(exe, std::filesystem::canonical("/proc/self/exe").string());
	EXPECT_EQ(os.get_stdin_line(false).length(), 0);
}

TEST_F(OsUnixTest, ThreadsAreNamedThroughTheSystem) {
	Error short_name = ERR_BUG, long_name = ERR_BUG;
	char name[16] = {};
	std::thread t([&]() {
		short_name = Thread::set_name("ozmar worker");
		pthread_getname_np(pthread_self(), name, sizeof(name));
		long_name = Thread::set_name("a name longer than fifteen bytes");
	});
	t.join();
	EXPECT_EQ(short_name, OK);
	EXPECT_STREQ(name, "ozmar worker");
	EXPECT_EQ(long_name, ERR_INVALID_PARAMETER); // The kernel's limit.
}

TEST_F(OsUnixTest, DebugBreakStopsTheProcess) {
	EXPECT_DEATH(os.debug_break(), "");
}

TEST_F(OsUnixTest, StandardInputLineByLine) {
	int fds[2];
	ASSERT_EQ(pipe(fds), 0);
	const std::string input = "line one\ncaf\xc3\xa9\n" + std::string(1500, 'x');
	ASSERT_EQ(write(fds[1], input.data(), input.size()), ssize_t(input.size()));
	close(fds[1]);
	const int saved_stdin = dup(STDIN_FILENO);
	dup2(fds[0], STDIN_FILENO);
	close(fds[0]);
	clearerr(stdin);

	EXPECT_EQ(to_std(os.get_stdin_line()), "line one\n");
	EXPECT_EQ(os.get_stdin_line().length(), 6);	   // Bytes, one code point each.
	EXPECT_EQ(os.get_stdin_line().length(), 1023); // A long line comes in pieces.
	EXPECT_EQ(os.get_stdin_line().length(), 1500 - 1023);
	EXPECT_EQ(os.get_stdin_line().length(), 0); // End of input.

	dup2(saved_stdin, STDIN_FILENO);
	close(saved_stdin);
	clearerr(stdin);
}

TEST_F(OsUnixTest, UserDataDirectoryFollowsTheProjectName) {
	class DataOS : public OS_Unix {
	public:
		String get_data_path() const override { return "/data"; }
	};
	struct Case {
		const char *name; // Null: no name setting.
		bool use_custom;
		const char *custom;
		const char *expected;
	};
	const Case cases[] = {
		{ "My:Game?", false, "", "/data/ozmar/app_userdata/My-Game-" },
		{ "My:Game?", true, "../Studio\\Game", "/data/-/Studio/Game" },
		{ "My:Game?", true, "", "/data/My-Game-" },
		{ "", false, "", "/data/ozmar/app_userdata/[unnamed project]" },
		{ nullptr, false, "", "/data/ozmar/app_userdata/[unnamed project]" },
		{ "a/b", false, "", "/data/ozmar/app_userdata/a-b" },
	};
	DataOS data_os;
	ProjectSettings *settings = memnew(ProjectSettings);
	for (const Case &c : cases) {
		if (c.name) {
			settings->set_setting("application/config/name", c.name);
		} else if (settings->has_setting("application/config/name")) {
			settings->clear("application/config/name");
		}
		settings->set_setting("application/config/use_custom_user_dir", c.use_custom);
		settings->set_setting("application/config/custom_user_dir_name", c.custom);
		EXPECT_EQ(to_std(data_os.get_user_data_dir()), c.expected) << (c.name ? c.name : "(none)");
	}
	memdelete(settings);
}

// ---------------------------------------------------------------------------------------------
// Clock and calendar.

TEST_F(OsUnixTest, CalendarMatchesTheSystemClock) {
	const time_t now = time(nullptr);
	struct tm utc;
	gmtime_r(&now, &utc);
	const OS::Date date = os.get_date(true);
	const OS::TimeOfDay tod = os.get_time(true);
	EXPECT_EQ(date.year, utc.tm_year + 1900);
	EXPECT_EQ(date.month, utc.tm_mon + 1);
	EXPECT_EQ(date.weekday, utc.tm_wday);
	EXPECT_FALSE(date.dst);
	EXPECT_LT(tod.hour, 24);
	EXPECT_NEAR(os.get_unix_time(), double(now), 2.0);

	const uint64_t t0 = os.get_ticks_usec();
	os.delay_usec(3000);
	EXPECT_GE(os.get_ticks_usec() - t0, 3000u);
}

TEST_F(OsUnixTest, TimeZoneBiasInMinutes) {
	const char *saved = getenv("TZ");
	const std::string saved_value = saved ? saved : "";
	struct Case {
		const char *tz;
		int bias;
		const char *name;
	};
	const Case cases[] = { { "UTC0", 0, "UTC" }, { "NST+3:30", -210, "NST" }, { "IST-5:30", 330, "IST" }, { "EST+5", -300, "EST" } };
	for (const Case &c : cases) {
		setenv("TZ", c.tz, 1);
		tzset();
		const OS::TimeZoneInfo info = os.get_time_zone_info();
		EXPECT_EQ(info.bias, c.bias) << c.tz;
		EXPECT_EQ(to_std(info.name), c.name) << c.tz;
	}
	if (saved) {
		setenv("TZ", saved_value.c_str(), 1);
	} else {
		unsetenv("TZ");
	}
	tzset();
}

static void _ignore_alarm(int) {}

TEST_F(OsUnixTest, DelayLastsThroughSignals) {
	struct sigaction sa = {};
	struct sigaction old_sa;
	sa.sa_handler = _ignore_alarm;
	sigemptyset(&sa.sa_mask);
	sigaction(SIGALRM, &sa, &old_sa);
	struct itimerval timer = {};
	timer.it_value.tv_usec = 20000;
	setitimer(ITIMER_REAL, &timer, nullptr);

	const auto start = std::chrono::steady_clock::now();
	os.delay_usec(100000);
	const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
	EXPECT_GE(elapsed, 100000);
	sigaction(SIGALRM, &old_sa, nullptr);
}

TEST_F(OsUnixTest, EntropyFillsTheBuffer) {
	uint8_t buf[64] = {};
	EXPECT_EQ(os.get_entropy(buf, 64), OK);
	int nonzero = 0;
	for (uint8_t b : buf) {
		nonzero += b != 0;
	}
	EXPECT_GT(nonzero, 0);
}

// ---------------------------------------------------------------------------------------------
// Dynamic libraries.

TEST_F(OsUnixTest, DynamicLibraries) {
	const char *libm = "/usr/lib/x86_64-linux-gnu/libm.so.6";
	ASSERT_TRUE(std::filesystem::exists(libm));
	void *handle = nullptr;
	String resolved;
	ASSERT_EQ(os.open_dynamic_library(libm, handle, false, &resolved), OK);
	EXPECT_EQ(to_std(resolved), libm);
	void *symbol = nullptr;
	EXPECT_EQ(os.get_dynamic_library_symbol_handle(handle, "cos", symbol), OK);
	EXPECT_NE(symbol, nullptr);
	{
		ReportCapture cap;
		EXPECT_EQ(os.get_dynamic_library_symbol_handle(handle, "no_such_symbol", symbol, true), ERR_CANT_RESOLVE);
		EXPECT_EQ(cap.count(), 0u);
		EXPECT_EQ(os.get_dynamic_library_symbol_handle(handle, "no_such_symbol", symbol), ERR_CANT_RESOLVE);
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.reports[0].error, "Condition \"!p_optional\" is true. Returning: ERR_CANT_RESOLVE");
		EXPECT_EQ(cap.reports[0].message.rfind("Can't resolve symbol no_such_symbol. Error: ", 0), 0u);
	}
	EXPECT_EQ(os.close_dynamic_library(handle), OK);

	// A bare name is looked for in the working directory, never on the library path.
	const std::filesystem::path saved = std::filesystem::current_path();
	std::string dir = (std::filesystem::temp_directory_path() / "ozmar_lib_XXXXXX").string();
	ASSERT_NE(mkdtemp(dir.data()), nullptr);
	std::filesystem::current_path(dir);
	{
		ReportCapture cap;
		EXPECT_EQ(os.open_dynamic_library("libm.so.6", handle), ERR_CANT_OPEN);
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.reports[0].error, "Condition \"!p_library_handle\" is true. Returning: ERR_CANT_OPEN");
		EXPECT_EQ(cap.reports[0].message.rfind("Can't open dynamic library: libm.so.6. Error: ", 0), 0u);
	}
	std::filesystem::copy_file(libm, dir + "/libm.so.6");
	EXPECT_EQ(os.open_dynamic_library("libm.so.6", handle, false, &resolved), OK);
	EXPECT_EQ(to_std(resolved), "./libm.so.6");
	os.close_dynamic_library(handle);
	std::filesystem::current_path(saved);
	std::filesystem::remove_all(dir);
}

// ---------------------------------------------------------------------------------------------
// The terminal logger.

TEST_F(OsUnixTest, TerminalReportsArePlainOutsideATerminal) {
	const std::pair<ErrorReportType, const char *> cases[] = {
		{ ERR_REPORT_ERROR, "ERROR: why\n   at: f (core/a.cpp:7)\n" },
		{ ERR_REPORT_WARNING, "WARNING: why\n     at: f (core/a.cpp:7)\n" },
		{ ERR_REPORT_SCRIPT, "SCRIPT ERROR: why\n          at: f (core/a.cpp:7)\n" },
		{ ERR_REPORT_SHADER, "SHADER ERROR: why\n          at: f (core/a.cpp:7)\n" },
	};
	UnixTerminalLogger logger;
	for (const auto &c : cases) {
		testing::internal::CaptureStdout();
		testing::internal::CaptureStderr();
		logger.log_error("f", "core/a.cpp", 7, "code", "why", false, c.first);
		EXPECT_EQ(testing::internal::GetCapturedStderr(), c.second);
		EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
	}
	testing::internal::CaptureStderr();
	logger.log_error("f", "core/a.cpp", 7, "code", "", true, ERR_REPORT_ERROR);
	EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: code\n   at: f (core/a.cpp:7)\n");

	// The OS's own reports go through it.
	testing::internal::CaptureStderr();
	ERR_PRINT("through the OS");
	EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("ERROR: through the OS\n   at: ", 0), 0u);
}

TEST_F(OsUnixTest, TerminalReportsAreColouredInATerminal) {
	int master = -1, slave = -1;
	ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
	fflush(stdout);
	const int saved_stdout = dup(STDOUT_FILENO);
	dup2(slave, STDOUT_FILENO);

	UnixTerminalLogger logger;
	testing::internal::CaptureStderr();
	logger.log_error("f", "core/a.cpp", 7, "code", "why", true, ERR_REPORT_WARNING);
	logger.log_error("f", "core/a.cpp", 7, "code", "why", true, ERR_REPORT_ERROR);
	const std::string err = testing::internal::GetCapturedStderr();

	dup2(saved_stdout, STDOUT_FILENO);
	close(saved_stdout);
	close(slave);
	close(master);
	EXPECT_EQ(err,
			"\x1b[1;33mWARNING:\x1b[0;93m why\n\x1b[0;90m     at: f (core/a.cpp:7)\x1b[0m\n"
			"\x1b[1;31mERROR:\x1b[0;91m why\n\x1b[0;90m   at: f (core/a.cpp:7)\x1b[0m\n");
}

// ---------------------------------------------------------------------------------------------
// Errors.

TEST_F(OsUnixTest, AProgramThatCannotStartIsReported) {
	for (bool capture : { false, true }) {
		ReportCapture cap;
		String out;
		int code = -1;
		EXPECT_EQ(os.execute("/nonexistent/program", args_of({ "x" }), capture ? &out : nullptr, &code, true), OK);
		EXPECT_EQ(code, 9); // The child's own SIGKILL.
		EXPECT_EQ(to_std(out), "");
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.reports[0].error, "Could not create child process: /nonexistent/program");
		EXPECT_EQ(cap.reports[0].function, "execute");
	}
	ReportCapture cap;
	int64_t pid = 0;
	EXPECT_EQ(os.create_process("/nonexistent/program", List<String>(), &pid), OK);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].error, "Could not create child process: /nonexistent/program");
	EXPECT_EQ(cap.reports[0].function, "create_process");
	while (os.is_process_running(pid)) {
		os.delay_usec(1000);
	}
}

// A broken check would signal a whole process group: the child runs in a group of its own, so
// nothing outside it could be hit.
TEST_F(OsUnixTest, ProcessGroupIdsAreRefusedBeforeKill) {
	EXPECT_EXIT(
			{
				setpgid(0, 0);
				ReportCapture cap;
				bool refused = os.kill(0) == ERR_INVALID_PARAMETER;
				refused = refused && os.kill(INT64_MIN) == ERR_INVALID_PARAMETER;
				refused = refused && os.kill(int64_t(1) << 32) == ERR_INVALID_PARAMETER;
				refused = refused && !os.is_process_running(0) && !os.is_process_running(int64_t(1) << 32);
				refused = refused && cap.count() == 3 && cap.reports[0].error == "Condition \"p_pid <= 0\" is true. Returning: ERR_INVALID_PARAMETER";
				refused = refused && cap.reports[2].error == "Condition \"p_pid > MAX_PROCESS_ID\" is true. Returning: ERR_INVALID_PARAMETER";
				_exit(refused ? 0 : 1);
			},
			testing::ExitedWithCode(0), "");
}

TEST_F(OsUnixTest, EntropyErrors) {
	uint8_t buf[4];
	ReportCapture cap;
	EXPECT_EQ(os.get_entropy(buf, 0), FAILED);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].error, "Condition \"ret <= 0\" is true. Returning: FAILED");
	EXPECT_EQ(os.get_entropy(buf, -1), ERR_INVALID_PARAMETER);
}
