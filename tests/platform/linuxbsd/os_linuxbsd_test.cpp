#include "platform/linuxbsd/os_linuxbsd.h"

#include "core/os/main_loop.h"
#include "core/string/print_string.h"

#include "tests/drivers/unix/os_unix_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
	std::vector<std::pair<std::string, std::optional<std::string>>> saved;

public:
	void set(const char *p_name, const char *p_value) {
		const char *old = getenv(p_name);
		saved.push_back({ p_name, old ? std::optional<std::string>(old) : std::nullopt });
		if (p_value) {
			setenv(p_name, p_value, 1);
		} else {
			unsetenv(p_name);
		}
	}
	~EnvGuard() {
		for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
			if (it->second) {
				setenv(it->first.c_str(), it->second->c_str(), 1);
			} else {
				unsetenv(it->first.c_str());
			}
		}
	}
};

// A temporary directory of the test's own.
struct TempDir {
	std::string path;
	TempDir() {
		path = (std::filesystem::temp_directory_path() / "ozmar_linux_XXXXXX").string();
		if (!mkdtemp(path.data())) {
			path.clear();
		}
	}
	~TempDir() {
		std::error_code ec;
		std::filesystem::remove_all(path, ec);
	}
};

// An executable path the test chooses.
class ExeOS : public OS_LinuxBSD {
public:
	String exe;
	String get_executable_path() const override { return exe; }
};

class OsLinuxTest : public testing::Test {
protected:
	OS_LinuxBSD os;
	void SetUp() override { os.initialize_core(); }
};

} // namespace

TEST_F(OsLinuxTest, Hello) {
	EXPECT_EQ(to_std(os.get_name()), "Linux");
	EXPECT_TRUE(os.has_feature("linux"));
	EXPECT_TRUE(os.has_feature("linuxbsd"));
	EXPECT_TRUE(os.has_feature("pc"));
	EXPECT_FALSE(os.has_feature("mobile"));
}

// ---------------------------------------------------------------------------------------------
// Directories. Each warning is given once per run, so one test walks each variable's story.

TEST_F(OsLinuxTest, ConfigurationDirectory) {
	EnvGuard env;
	env.set("HOME", "/home/u");
	env.set("XDG_CONFIG_HOME", "/tmp/cfg");
	EXPECT_EQ(to_std(os.get_config_path()), "/tmp/cfg");

	ReportCapture cap;
	env.set("XDG_CONFIG_HOME", "cfg");
	EXPECT_EQ(to_std(os.get_config_path()), "/home/u/.config");
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].error, "`XDG_CONFIG_HOME` is a relative path. Ignoring its value and falling back to `$HOME/.config` or `.` per the XDG Base Directory specification.");
	EXPECT_EQ(cap.reports[0].type, ERR_REPORT_WARNING);
	EXPECT_EQ(cap.reports[0].function, "get_config_path");
	EXPECT_NE(cap.reports[0].file.find("platform/linuxbsd/os_linuxbsd.cpp"), std::string::npos);
	env.set("XDG_CONFIG_HOME", "");
	EXPECT_EQ(to_std(os.get_config_path()), "/home/u/.config");
	EXPECT_EQ(cap.count(), 1u); // Once per run.

	env.set("XDG_CONFIG_HOME", nullptr);
	env.set("HOME", nullptr);
	EXPECT_EQ(to_std(os.get_config_path()), ".");
}

TEST_F(OsLinuxTest, DataAndCacheDirectories) {
	EnvGuard env;
	env.set("XDG_CONFIG_HOME", nullptr);
	env.set("XDG_DATA_HOME", nullptr);
	env.set("XDG_CACHE_HOME", nullptr);
	env.set("HOME", "/home/u/");
	EXPECT_EQ(to_std(os.get_data_path()), "/home/u/.local/share");
	EXPECT_EQ(to_std(os.get_cache_path()), "/home/u/.cache"); // No doubled separator.

	env.set("XDG_DATA_HOME", "/srv/data");
	env.set("XDG_CACHE_HOME", "/srv/cache");
	EXPECT_EQ(to_std(os.get_data_path()), "/srv/data");
	EXPECT_EQ(to_std(os.get_cache_path()), "/srv/cache");

	ReportCapture cap;
	env.set("XDG_DATA_HOME", "data");
	env.set("XDG_CACHE_HOME", "cache");
	env.set("HOME", nullptr);
	env.set("XDG_CONFIG_HOME", "/cfg");
	EXPECT_EQ(to_std(os.get_data_path()), "/cfg"); // Without HOME: the configuration directory.
	EXPECT_EQ(to_std(os.get_cache_path()), "/cfg");
	os.get_data_path();
	ASSERT_EQ(cap.count(), 2u);
	EXPECT_EQ(cap.reports[0].error, "`XDG_DATA_HOME` is a relative path. Ignoring its value and falling back to `$HOME/.local/share` or `get_config_path()` per the XDG Base Directory specification.");
	EXPECT_EQ(cap.reports[0].function, "get_data_path");
	EXPECT_EQ(cap.reports[1].error, "`XDG_CACHE_HOME` is a relative path. Ignoring its value and falling back to `$HOME/.cache` or `get_config_path()` per the XDG Base Directory specification.");
	EXPECT_EQ(cap.reports[1].function, "get_cache_path");
}

TEST_F(OsLinuxTest, NamedDirectoriesAskTheDesktopTool) {
	TempDir bin;
	ASSERT_FALSE(bin.path.empty());
	const std::string tool = bin.path + "/xdg-user-dir";
	{
		std::ofstream out(tool);
		out << "#!/bin/sh\nprintf '  /home/u/%s \\n' \"$1\"\n";
	}
	chmod(tool.c_str(), 0755);
	EnvGuard env;
	env.set("PATH", (bin.path + ":" + std::string(getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin")).c_str());

	const std::pair<int, const char *> cases[] = {
		{ OS::SYSTEM_DIR_DESKTOP, "/home/u/DESKTOP" },
		{ OS::SYSTEM_DIR_DCIM, "/home/u/PICTURES" },
		{ OS::SYSTEM_DIR_DOCUMENTS, "/home/u/DOCUMENTS" },
		{ OS::SYSTEM_DIR_DOWNLOADS, "/home/u/DOWNLOAD" },
		{ OS::SYSTEM_DIR_MOVIES, "/home/u/VIDEOS" },
		{ OS::SYSTEM_DIR_MUSIC, "/home/u/MUSIC" },
		{ OS::SYSTEM_DIR_PICTURES, "/home/u/PICTURES" },
		{ OS::SYSTEM_DIR_RINGTONES, "/home/u/MUSIC" },
		{ 8, "/home/u/" }, // An empty argument.
	};
	for (const auto &c : cases) {
		EXPECT_EQ(to_std(os.get_system_dir(OS::SystemDir(c.first))), c.second) << c.first;
	}

	// A tool that is missing still runs "successfully", with nothing to say.
	env.set("PATH", bin.path.c_str());
	std::filesystem::remove(tool);
	ReportCapture cap;
	EXPECT_EQ(to_std(os.get_system_dir(OS::SYSTEM_DIR_MUSIC)), "");
}

// ---------------------------------------------------------------------------------------------
// Identity.

TEST_F(OsLinuxTest, ProcessorAndMachine) {
	std::ifstream cpuinfo("/proc/cpuinfo");
	std::string line, model;
	while (std::getline(cpuinfo, line)) {
		if (line.find("model name") != std::string::npos) {
			model = line.substr(line.find(':') + 1);
			model.erase(0, model.find_first_not_of(" \t"));
			break;
		}
	}
	if (!model.empty()) {
		EXPECT_EQ(to_std(os.get_processor_name()), model);
	}

	std::ifstream machine_id("/etc/machine-id");
	std::string id;
	while (id.empty() && std::getline(machine_id, line)) {
		id = line.substr(0, line.find_last_not_of(" \t\r") + 1);
	}
	EXPECT_EQ(to_std(os.get_unique_id()), id);
	EXPECT_EQ(to_std(os.get_unique_id()), id);
}

// ---------------------------------------------------------------------------------------------
// The embedded pack.

TEST_F(OsLinuxTest, EmbeddedPackSection) {
	TempDir dir;
	ASSERT_FALSE(dir.path.empty());
	const std::string payload_path = dir.path + "/payload";
	const std::string payload = "OZPK-a-pack-of-resources";
	std::ofstream(payload_path) << payload;
	auto with_section = [&](const char *p_name, const std::string &p_out) {
		const std::string cmd = "objcopy --add-section " + std::string(p_name) + "=" + payload_path + " --set-section-flags " + p_name + "=noload,readonly /bin/true " + p_out + " 2>/dev/null";
		return system(cmd.c_str()) == 0;
	};
	ExeOS exe_os;
	exe_os.initialize_core();

	if (!with_section("pck", dir.path + "/with_pck")) {
		GTEST_SKIP() << "objcopy is not available";
	}
	exe_os.exe = String::from_utf8((dir.path + "/with_pck").c_str());
	const uint64_t offset = exe_os.get_embedded_pck_offset();
	ASSERT_NE(offset, 0u);
	std::ifstream in(dir.path + "/with_pck", std::ios::binary);
	in.seekg(std::streamoff(offset));
	std::string found(payload.size(), '\0');
	in.read(found.data(), std::streamsize(found.size()));
	EXPECT_EQ(found, payload);

	// Only the exact name matches; the plain executable and broken files have no pack.
	ASSERT_TRUE(with_section("pckx", dir.path + "/with_pckx"));
	ASSERT_TRUE(with_section("pc", dir.path + "/with_pc"));
	{
		std::ifstream whole("/bin/true", std::ios::binary);
		std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
		std::ofstream(dir.path + "/truncated", std::ios::binary) << bytes.substr(0, 100);
		std::ofstream(dir.path + "/not_elf", std::ios::binary) << "#!/bin/sh\n";
	}
	for (const char *name : { "with_pckx", "with_pc", "truncated", "not_elf", "missing" }) {
		exe_os.exe = String::from_utf8((dir.path + "/" + name).c_str());
		EXPECT_EQ(exe_os.get_embedded_pck_offset(), 0u) << name;
	}
	exe_os.exe = "/bin/true";
	EXPECT_EQ(exe_os.get_embedded_pck_offset(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Desktop tools. Stand-ins replace them: each appends its path and arguments, tab-separated, as
// one line of a shared log and exits with the code it was made with.

namespace {

class FakeTools {
	std::string log;

public:
	TempDir dir;

	FakeTools() { log = dir.path + "/log"; }

	// Makes the stand-in p_name in the subdirectory p_sub ("" for the top) and returns its path.
	std::string make(const std::string &p_sub, const std::string &p_name, int p_exit_code = 0) const {
		const std::string sub = p_sub.empty() ? dir.path : dir.path + "/" + p_sub;
		std::filesystem::create_directories(sub);
		const std::string path = sub + "/" + p_name;
		{
			std::ofstream out(path);
			out << "#!/bin/sh\n"
				<< "printf '%s' \"$0\" >> '" << log << "'\n"
				<< "for a in \"$@\"; do printf '\\t%s' \"$a\" >> '" << log << "'; done\n"
				<< "printf '\\n' >> '" << log << "'\n"
				<< "exit " << p_exit_code << "\n";
		}
		chmod(path.c_str(), 0755);
		return path;
	}

	std::vector<std::string> calls() const {
		std::vector<std::string> lines;
		std::ifstream in(log);
		for (std::string line; std::getline(in, line);) {
			lines.push_back(line);
		}
		std::filesystem::remove(log);
		return lines;
	}
};

} // namespace

TEST_F(OsLinuxTest, ShellOpenTriesTheOpenersInTurn) {
	const char *const uri = "https://example.org/a b";
	const char *const openers[] = { "xdg-open", "gio", "gvfs-open", "kde-open5", "kde-open" };
	// An exit code per opener (-1: not installed), the openers tried in order, the answer.
	struct Case {
		int codes[5];
		std::vector<std::string> tried;
		Error result;
	};
	const Case cases[] = {
		{ { 0, 0, 0, 0, 0 }, { "xdg-open" }, OK },
		{ { 2, 0, 0, 0, 0 }, { "xdg-open" }, ERR_FILE_NOT_FOUND },
		{ { 1, 2, 0, 0, 0 }, { "xdg-open", "gio" }, ERR_FILE_NOT_FOUND },
		{ { -1, -1, 2, 0, 0 }, { "xdg-open", "gio", "gvfs-open" }, ERR_FILE_NOT_FOUND },
		{ { -1, 0, 0, 0, 0 }, { "xdg-open", "gio" }, OK },
		{ { 1, 1, 1, 2, 0 }, { "xdg-open", "gio", "gvfs-open", "kde-open5", "kde-open" }, OK },
		{ { 3, 3, 3, 3, 3 }, { "xdg-open", "gio", "gvfs-open", "kde-open5", "kde-open" }, FAILED },
		{ { -1, -1, -1, -1, 2 }, { "xdg-open", "gio", "gvfs-open", "kde-open5", "kde-open" }, FAILED },
		{ { -1, -1, -1, -1, -1 }, { "xdg-open", "gio", "gvfs-open", "kde-open5", "kde-open" }, FAILED },
	};
	for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); i++) {
		const Case &c = cases[i];
		FakeTools tools;
		ASSERT_FALSE(tools.dir.path.empty());
		for (int t = 0; t < 5; t++) {
			if (c.codes[t] >= 0) {
				tools.make("", openers[t], c.codes[t]);
			}
		}
		EnvGuard env;
		env.set("PATH", tools.dir.path.c_str());
		ReportCapture cap;
		EXPECT_EQ(os.shell_open(uri), c.result) << "case " << i;

		std::vector<std::string> ran, missing;
		for (const std::string &name : c.tried) {
			const int t = int(std::find(std::begin(openers), std::end(openers), name) - std::begin(openers));
			if (c.codes[t] >= 0) {
				ran.push_back(tools.dir.path + "/" + name + (name == "gio" ? "\topen\t" : "\t") + uri);
			} else {
				missing.push_back("Could not create child process: " + name);
			}
		}
		EXPECT_EQ(tools.calls(), ran) << "case " << i;
		std::vector<std::string> reported;
		for (const CapturedReport &r : cap.reports) {
			reported.push_back(r.error);
		}
		EXPECT_EQ(reported, missing) << "case " << i;
	}
}

TEST_F(OsLinuxTest, AlertRunsTheFirstDialogOnPath) {
	FakeTools tools;
	ASSERT_FALSE(tools.dir.path.empty());
	EnvGuard env;
	// Each dialog program with its own argument order; an empty title is still an argument.
	const std::pair<const char *, std::string> dialogs[] = {
		{ "zenity", "\t--error\t--width\t500\t--title\t\t--text\tDisk full" },
		{ "kdialog", "\t--error\tDisk full\t--title\t" },
		{ "Xdialog", "\t--title\t\t--msgbox\tDisk full\t0\t0" },
		{ "xmessage", "\t-center\t-title\t\tDisk full" },
	};
	for (const auto &d : dialogs) {
		const std::string program = tools.make(d.first, d.first);
		env.set("PATH", (tools.dir.path + "/" + d.first).c_str());
		os.alert("Disk full", "");
		EXPECT_EQ(tools.calls(), std::vector<std::string>{ program + d.second }) << d.first;
	}

	// Within a directory the order of preference holds; across directories PATH order wins,
	// and empty PATH entries are skipped, not read as the working directory.
	struct CwdGuard {
		const std::filesystem::path saved = std::filesystem::current_path();
		~CwdGuard() { std::filesystem::current_path(saved); }
	} cwd;
	std::filesystem::current_path(std::filesystem::path(tools.make("cwd", "zenity")).parent_path());
	tools.make("both", "xmessage");
	const std::string zenity = tools.make("both", "zenity");
	const std::string xmessage = tools.make("opt", "xmessage");
	const std::pair<std::string, std::string> paths[] = {
		{ tools.dir.path + "/both", zenity },
		{ tools.dir.path + "/opt:" + tools.dir.path + "/zenity", xmessage },
		{ "::" + tools.dir.path + "/nothing:" + tools.dir.path + "/opt:", xmessage },
	};
	for (const auto &p : paths) {
		env.set("PATH", p.first.c_str());
		os.alert("text", "Title");
		const std::vector<std::string> calls = tools.calls();
		ASSERT_EQ(calls.size(), 1u) << p.first;
		EXPECT_EQ(calls[0].substr(0, calls[0].find('\t')), p.second) << p.first;
	}
}

TEST_F(OsLinuxTest, AlertWithoutDialogPrintsTheText) {
	FakeTools tools;
	ASSERT_FALSE(tools.dir.path.empty());
	struct Printed {
		std::vector<std::string> lines;
		static void print(void *p_self, const String &p_string, bool, bool) {
			static_cast<Printed *>(p_self)->lines.push_back(to_std(p_string));
		}
	} printed;
	PrintHandlerRecord record;
	record.printfunc = Printed::print;
	record.userdata = &printed;
	add_print_handler(&record);

	EnvGuard env;
	for (const char *path : { "", "::", (const char *)nullptr }) {
		env.set("PATH", path);
		os.alert("No video driver", "Unable to initialize Video driver");
	}
	env.set("PATH", tools.dir.path.c_str());
	os.alert("", "Title");
	remove_print_handler(&record);
	EXPECT_EQ(printed.lines, (std::vector<std::string>{ "No video driver", "No video driver", "No video driver", "" }));
}

TEST_F(OsLinuxTest, DesktopToolsGetTheTextAsOneArgument) {
	FakeTools tools;
	ASSERT_FALSE(tools.dir.path.empty());
	const std::string xdg_open = tools.make("", "xdg-open");
	const std::string zenity = tools.make("", "zenity");
	const std::string hostile = "it's \"$(echo hit > " + tools.dir.path + "/p1)\" `echo hit > " + tools.dir.path + "/p2`; echo hit > " + tools.dir.path + "/p3";
	EnvGuard env;
	env.set("PATH", tools.dir.path.c_str());

	EXPECT_EQ(os.shell_open(String::from_utf8(hostile.c_str())), OK);
	os.alert(String::from_utf8(hostile.c_str()), String::from_utf8(hostile.c_str()));
	EXPECT_EQ(tools.calls(), (std::vector<std::string>{ xdg_open + "\t" + hostile, zenity + "\t--error\t--width\t500\t--title\t" + hostile + "\t--text\t" + hostile }));
	for (const char *name : { "p1", "p2", "p3" }) {
		EXPECT_FALSE(std::filesystem::exists(tools.dir.path + "/" + name)) << name;
	}
}

// ---------------------------------------------------------------------------------------------
// Errors.

TEST_F(OsLinuxTest, InstancesStartTheProgramAgain) {
	ExeOS exe_os;
	exe_os.initialize_core();
	exe_os.exe = "/nonexistent/ozmar";
	ReportCapture cap;
	int64_t pid = 0;
	EXPECT_EQ(exe_os.create_instance(List<String>(), &pid), OK);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].error, "Could not create child process: /nonexistent/ozmar");
	while (exe_os.is_process_running(pid)) {
		exe_os.delay_usec(1000);
	}
}

// The crash handler is installed by initialize and taken out once by disable_crash_handler;
// a disabled handler is not installed again.
TEST_F(OsLinuxTest, CrashHandlerIsInstalledUntilDisabled) {
	struct sigaction old[3];
	const int sigs[3] = { SIGSEGV, SIGFPE, SIGILL };
	for (int i = 0; i < 3; i++) {
		sigaction(sigs[i], nullptr, &old[i]);
	}

	os.initialize();
	for (int sig : sigs) {
		struct sigaction now;
		sigaction(sig, nullptr, &now);
		EXPECT_NE(now.sa_handler, SIG_DFL) << sig;
	}
	EXPECT_FALSE(os.is_disable_crash_handler());

	os.disable_crash_handler();
	os.disable_crash_handler();
	EXPECT_TRUE(os.is_disable_crash_handler());
	os.initialize();
	for (int sig : sigs) {
		struct sigaction now;
		sigaction(sig, nullptr, &now);
		EXPECT_EQ(now.sa_handler, SIG_DFL) << sig;
	}

	for (int i = 0; i < 3; i++) {
		sigaction(sigs[i], &old[i], nullptr);
	}
}

// The OS owns the main loop it was handed: finalize deletes one that is still held.
TEST_F(OsLinuxTest, FinalizeDeletesAMainLoopStillHeld) {
	ClassDB::register_class<MainLoop>();
	MainLoop *main_loop = memnew(MainLoop);
	const ObjectID id = main_loop->get_instance_id();
	os.set_main_loop(main_loop);
	EXPECT_EQ(os.get_main_loop(), main_loop);
	os.finalize();
	EXPECT_EQ(os.get_main_loop(), nullptr);
	EXPECT_EQ(ObjectDB::get_instance(id), nullptr);
	os.run(); // No main loop: returns at once.
}
