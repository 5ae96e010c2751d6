// The engine as a program: its command line, its exit codes and the run of the sample project.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct RunResult {
	int exit_code = -1;
	std::string out;
	std::string err;
};

std::string read_file(const fs::path &p_path) {
	std::ifstream in(p_path, std::ios::binary);
	std::stringstream ss;
	ss << in.rdbuf();
	return ss.str();
}

// A scratch directory holding a copy of the sample project and a private user data home.
class RunTest : public testing::Test {
protected:
	fs::path root;

	void SetUp() override {
		char tmpl[] = "/tmp/ozmar_run_XXXXXX";
		ASSERT_NE(mkdtemp(tmpl), nullptr);
		root = tmpl;
		fs::copy(OZMAR_SAMPLE_DIR, root / "sample", fs::copy_options::recursive);
		fs::create_directories(root / "empty");
	}
	void TearDown() override { fs::remove_all(root); }

	// Runs the engine in p_cwd with the arguments, stdout and stderr captured in files.
	RunResult run(const std::vector<std::string> &p_args, const fs::path &p_cwd) {
		const fs::path out_path = root / "stdout.txt";
		const fs::path err_path = root / "stderr.txt";
		const pid_t pid = fork();
		if (pid == 0) {
			if (chdir(p_cwd.c_str()) != 0) {
				_exit(127);
			}
			const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
			const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
			dup2(out, 1);
			dup2(err, 2);
			// No display: an alert box fails at once instead of waiting for a click.
			unsetenv("DISPLAY");
			unsetenv("WAYLAND_DISPLAY");
			setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
			setenv("OZMAR_SILENCE_ROOT_WARNING", "1", 1);
			// A run that should have ended but did not is killed rather than left hanging.
			alarm(120);
			std::vector<char *> argv;
			argv.push_back(const_cast<char *>(OZMAR_EXECUTABLE));
			for (const std::string &arg : p_args) {
				argv.push_back(const_cast<char *>(arg.c_str()));
			}
			argv.push_back(nullptr);
			execv(OZMAR_EXECUTABLE, argv.data());
			_exit(127);
		}
		int status = 0;
		waitpid(pid, &status, 0);
		RunResult result;
		result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
		result.out = read_file(out_path);
		result.err = read_file(err_path);
		return result;
	}
};

const char *const banner = "Ozmar Engine v4.0.zuzir12.official - https://ozmar.invalid\n";

TEST_F(RunTest, SampleRunsHeadlessForOneFrameAndLogsToTheUserDataDirectory) {
	const RunResult r = run({ "--headless", "--quit", "--path", "sample" }, root);
	EXPECT_EQ(r.out, std::string(banner) + " \n");
	// The main scene loaded and ran a frame under the scene tree: "--quit" ends a good run with 0.
	EXPECT_EQ(r.exit_code, 0) << r.err;
	EXPECT_EQ(r.err, "");
	const fs::path log = root / "data/ozmar/app_userdata/Ozmar Sample/logs/ozmar.log";
	ASSERT_TRUE(fs::exists(log));
	EXPECT_EQ(read_file(log), r.out);
}

TEST_F(RunTest, VerboseRunNamesTheServersItDoesNotStartOnce) {
	const RunResult r = run({ "--headless", "--quit", "--verbose", "--path", "sample" }, root);
	const std::string note = "Servers not in this build, not started: text, physics, navigation, XR, camera.\n";
	const size_t at = r.out.find(note);
	ASSERT_NE(at, std::string::npos) << r.out;
	EXPECT_EQ(r.out.find(note, at + 1), std::string::npos);
	EXPECT_NE(r.out.find("Using \"default\" pen tablet driver...\n"), std::string::npos);
	EXPECT_EQ(r.exit_code, 0) << r.err;
}

TEST_F(RunTest, QuitWithAFixedFrameRateStillQuits) {
	const RunResult r = run({ "--headless", "--quit", "--fixed-fps", "30", "--path", "sample" }, root);
	EXPECT_EQ(r.out, std::string(banner) + " \n");
	EXPECT_EQ(r.exit_code, 0) << r.err;
}

// Stage two creates the rendering server in the thread mode asked for; each runs the frame and
// shuts down with the same output.
class RenderThreadTest : public RunTest, public testing::WithParamInterface<const char *> {};

TEST_P(RenderThreadTest, HeadlessRunDrawsAndQuits) {
	const RunResult r = run({ "--headless", "--quit", "--render-thread", GetParam(), "--path", "sample" }, root);
	EXPECT_EQ(r.out, std::string(banner) + " \n");
	EXPECT_EQ(r.exit_code, 0) << r.err;
	EXPECT_EQ(r.err, "");
}

INSTANTIATE_TEST_SUITE_P(Modes, RenderThreadTest, testing::Values("unsafe", "safe", "separate"));

TEST_F(RunTest, ArgumentsAreStrippedAndCarrySpacesAsPercent20) {
	fs::rename(root / "sample", root / "my sample");
	const RunResult r = run({ " --headless ", "\t--quit", "--path", "my%20sample" }, root);
	EXPECT_EQ(r.out, std::string(banner) + " \n");
	EXPECT_EQ(r.exit_code, 0) << r.err;
}

TEST_F(RunTest, PathTakesTheNextArgumentWhateverItLooksLike) {
	const RunResult r = run({ "--path", "--verbose" }, root);
	EXPECT_EQ(r.exit_code, 255);
	const std::string text = "Error: Couldn't load project data at path \"--verbose\". Is the .pck file missing?\n";
	EXPECT_EQ(r.out.compare(0, text.size(), text), 0) << r.out;
}

TEST_F(RunTest, BareProjectFileSelectsItsDirectory) {
	const RunResult r = run({ "--headless", "--quit", "sample/project.ozmar" }, root);
	EXPECT_EQ(r.out, std::string(banner) + " \n");
	EXPECT_EQ(r.exit_code, 0) << r.err;
}

struct CommandLineCase {
	std::vector<std::string> args;
	std::string out;
	int exit_code;
};

class CommandLineTest : public RunTest, public testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLineTest, PrintsAndExits) {
	const CommandLineCase &c = GetParam();
	const RunResult r = run(c.args, root / "sample");
	EXPECT_EQ(r.out, c.out);
	EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Options, CommandLineTest,
		testing::Values(
				CommandLineCase{ { "--version" }, "4.0.zuzir12.official\n", 0 },
				CommandLineCase{ { "--version", "--bogus" }, "4.0.zuzir12.official\n", 0 },
				CommandLineCase{ { "--resolution", "1280X720" }, "Invalid resolution '1280X720', it should be e.g. '1280x720'.\n", 255 },
				CommandLineCase{ { "--resolution", "1280x" }, "Invalid resolution '1280x', width and height must be above 0.\n", 255 },
				CommandLineCase{ { "--position", "80" }, "Invalid position '80', it should be e.g. '80,128'.\n", 255 },
				CommandLineCase{ { "--fixed-fps" }, "Missing fixed-fps argument, aborting.\n", 255 },
				CommandLineCase{ { "--display-driver", "x11" }, "Unknown display driver 'x11', aborting.\nValid options are 'headless'.\n", 255 },
				CommandLineCase{ { "--rendering-driver", "vulkan" }, "Unknown rendering driver 'vulkan', aborting.\nValid options are 'dummy', .\n", 255 },
				CommandLineCase{ { "--audio-driver" }, "Missing audio driver argument, aborting.\n", 255 },
				CommandLineCase{ { "--audio-driver", "pulseaudio" }, "Unknown audio driver 'pulseaudio', aborting.\nValid options are 'Dummy'.\n", 255 },
				CommandLineCase{ { "--path" }, "Missing relative or absolute path, aborting.\n", 255 },
				CommandLineCase{ { "--remote-debug", "localhost:6007" }, "Invalid debug host address, it should be of the form <protocol>://<host/IP>:<port>.\n", 255 },
				CommandLineCase{ { "--fixed-fps", "0" }, "Invalid fixed-fps '0', it must be a whole number above 0, aborting.\n", 255 },
				CommandLineCase{ { "--frame-delay", "-5" }, "Invalid frame delay '-5', it must be between 0 and 2147483647 milliseconds, aborting.\n", 255 },
				CommandLineCase{ { "--time-scale", "-1" }, "Invalid time scale '-1', it must be a number of 0 or more, aborting.\n", 255 },
				// A movie that no writer can record ends the run ("aborting" means it).
				CommandLineCase{ { "--headless", "--write-movie", "x.avi" }, banner, 255 },
				// The value is taken whatever it looks like, and parsing stops at the first rejection.
				CommandLineCase{ { "--resolution", "--version" }, "Invalid resolution '--version', it should be e.g. '1280x720'.\n", 255 },
				CommandLineCase{ { "--fixed-fps", "0", "--version" }, "Invalid fixed-fps '0', it must be a whole number above 0, aborting.\n", 255 }));

TEST_F(RunTest, HelpPrintsTheUsageWithDescriptionsAtColumn48) {
	const RunResult r = run({ "--bogus", "--help" }, root);
	EXPECT_EQ(r.exit_code, 0);
	const std::string head = std::string(banner) + "\nUsage: " + OZMAR_EXECUTABLE + " [options] [path to scene or 'project.ozmar' file]\n\nGeneral options:\n";
	ASSERT_EQ(r.out.compare(0, head.size(), head), 0) << r.out;
	EXPECT_NE(r.out.find("\n  --quit                                       Quit after the first iteration.\n"), std::string::npos);
	EXPECT_NE(r.out.find("\n  -b, --breakpoints                            Breakpoint list as source::line comma-separated pairs, no spaces (use %20 instead).\n"), std::string::npos);
	EXPECT_NE(r.out.find("\n  --audio-driver <driver>                      Audio driver ['Dummy'].\n"), std::string::npos);
	EXPECT_NE(r.out.find("\n  --display-driver <driver>                    Display driver (and rendering driver) ['headless' ('dummy')].\n"), std::string::npos);
	EXPECT_NE(r.out.find("OZMAR_REMOTE_FS_PASSWORD"), std::string::npos);
	const std::string tail = "  --check-only                                 Only parse for errors and quit (use with --script).\n\n";
	ASSERT_GE(r.out.size(), tail.size());
	EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
}

TEST_F(RunTest, MissingProjectIsRefusedWithItsPath) {
	const std::string text = "Error: Couldn't load project data at path \".\". Is the .pck file missing?\n";
	RunResult r = run({ "--headless" }, root / "empty");
	EXPECT_EQ(r.exit_code, 255);
	EXPECT_EQ(r.out.compare(0, text.size(), text), 0) << r.out;

	// A "--path" that cannot be entered is an error, not the working directory's project.
	r = run({ "--headless", "--path", "missing" }, root / "sample");
	EXPECT_EQ(r.exit_code, 255);
	const std::string missing = "Error: Couldn't load project data at path \"missing\". Is the .pck file missing?\n";
	EXPECT_EQ(r.out.compare(0, missing.size(), missing), 0) << r.out;
}

TEST_F(RunTest, UpwardsFindsTheProjectAboveTheWorkingDirectory) {
	fs::create_directories(root / "sample/levels/deep");
	RunResult r = run({ "--headless", "--quit", "--upwards" }, root / "sample/levels/deep");
	EXPECT_EQ(r.out, std::string(banner) + " \n");
	EXPECT_EQ(r.exit_code, 0) << r.err;

	r = run({ "--headless", "--quit" }, root / "sample/levels/deep");
	EXPECT_EQ(r.exit_code, 255);
}

TEST_F(RunTest, MissingMainPackIsReportedAndNothingElseIsTried) {
	const RunResult r = run({ "--headless", "--quit", "--main-pack", "absent.pck" }, root / "sample");
	EXPECT_EQ(r.exit_code, 255);
	EXPECT_NE(r.err.find("Cannot open resource pack 'absent.pck'."), std::string::npos) << r.err;
	EXPECT_NE(r.err.find("at: _setup (core/config/project_settings.cpp:"), std::string::npos) << r.err;
	const std::string text = "Error: Couldn't load project data at path \".\". Is the .pck file missing?\n";
	EXPECT_EQ(r.out.compare(0, text.size(), text), 0) << r.out;
}

TEST_F(RunTest, ProjectWithoutMainSceneIsRefused) {
	std::ofstream(root / "empty/project.ozmar") << "config_version=5\n\n[application]\n\nconfig/name=\"Bare\"\n";
	const RunResult r = run({ "--headless" }, root / "empty");
	EXPECT_EQ(r.exit_code, 255);
	const std::string text = "Error: Can't run project: no main scene defined in the project.\n";
	EXPECT_EQ(r.out.compare(0, text.size(), text), 0) << r.out;
}

// The smallest job: a plain main loop never loads the main scene, so it need not exist.
TEST_F(RunTest, PlainMainLoopRunsOneFrameAndQuitsWithZero) {
	std::ofstream(root / "empty/project.ozmar") << "config_version=5\n\n[application]\n\nconfig/name=\"Bare\"\nrun/main_scene=\"res://gone.tscn\"\nrun/main_loop_type=\"MainLoop\"\n";
	const RunResult r = run({ "--headless", "--quit" }, root / "empty");
	EXPECT_EQ(r.out, std::string(banner) + " \n");
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(r.exit_code, 0);
}

// Without "--quit" nothing asks a plain main loop to end; a start that fails skips the frames and
// exits with the OS layer's default code.
TEST_F(RunTest, MainSceneThatCannotLoadEndsTheRunWithoutFrames) {
	std::ofstream(root / "empty/project.ozmar") << "config_version=5\n\n[application]\n\nrun/main_scene=\"res://gone.tscn\"\n";
	const RunResult r = run({ "--headless", "--quit" }, root / "empty");
	EXPECT_EQ(r.exit_code, 1) << r.err;
	EXPECT_NE(r.err.find("Failed loading scene: res://gone.tscn"), std::string::npos) << r.err;
}

TEST_F(RunTest, SceneOnTheCommandLineRunsInPlaceOfTheMainScene) {
	std::ofstream(root / "empty/project.ozmar") << "config_version=5\n\n[application]\n\nrun/main_scene=\"res://gone.tscn\"\n";
	std::ofstream(root / "empty/level.tscn") << "[qz_scene format=3]\n\n[node name=\"Level\" type=\"Node\"]\n";
	const RunResult r = run({ "--headless", "--quit", "level.tscn" }, root / "empty");
	EXPECT_EQ(r.err, "");
	EXPECT_EQ(r.exit_code, 0);
}

// Autoloads join the root before the main scene; one that cannot load is reported and skipped.
TEST_F(RunTest, AutoloadsLoadBeforeTheMainSceneAndABadOneIsSkipped) {
	std::ofstream(root / "sample/project.ozmar", std::ios::app) << "\n[autoload]\n\nGame=\"*res://main.tscn\"\nGone=\"res://gone.tscn\"\n";
	const RunResult r = run({ "--headless", "--quit", "--path", "sample" }, root);
	EXPECT_EQ(r.exit_code, 0);
	EXPECT_NE(r.err.find("Can't autoload: res://gone.tscn"), std::string::npos) << r.err;
	EXPECT_NE(r.err.find("at: _add_autoloads (main/main.cpp:"), std::string::npos) << r.err;
}

TEST_F(RunTest, UnknownMainLoopTypeEndsTheRunWithoutFrames) {
	std::ofstream(root / "empty/project.ozmar") << "config_version=5\n\n[application]\n\nrun/main_scene=\"res://m.tscn\"\nrun/main_loop_type=\"NoSuchLoop\"\n";
	const RunResult r = run({ "--headless", "--quit" }, root / "empty");
	EXPECT_EQ(r.out.compare(0, std::string(banner).size(), banner), 0) << r.out;
	EXPECT_EQ(r.exit_code, 1) << r.err;
}

} // namespace
