#include "core/config/engine.h"
#include "core/io/dir_access.h"
#include "core/io/logger.h"
#include "core/io/resource.h"
#include "core/os/memory.h"
#include "core/os/os.h"
#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/file_access_unix.h"

#include "tests/core/os/os_test_env.h"
#include "tests/core/string/line_capture.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string str(const String &p_string) {
	return p_string.utf8().get_data();
}

// A platform with a name, a platform tag and a clock the test drives: sleeping moves it on.
class FakeOS : public OS {
public:
	String name = "Linux";
	mutable uint64_t now = 0;
	std::vector<uint64_t> sleeps;
	String user_dir;

	String get_name() const override { return name; }
	bool has_platform_feature_tag(const String &p_feature) const override { return p_feature == "pc"; }
	uint64_t get_ticks_usec() const override { return now; }
	void delay_usec(uint64_t p_usec) const override {
		const_cast<FakeOS *>(this)->sleeps.push_back(p_usec);
		now += p_usec;
	}
	String get_user_data_dir() const override { return user_dir; }
};

} // namespace

TEST(OS, Hello) {
	EXPECT_EQ(OS::get_singleton(), nullptr);
	{
		OS os;
		EXPECT_EQ(OS::get_singleton(), &os);
		EXPECT_NE(os.get_logger(), nullptr);
		EXPECT_EQ(os.get_logger()->get_logger_count(), 1);
	}
	EXPECT_EQ(OS::get_singleton(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Defaults.

TEST(OS, BaseDefaults) {
	OS os;
	EXPECT_EQ(str(os.get_locale()), "en");
	EXPECT_EQ(str(os.get_model_name()), "GenericDevice");
	for (const String &dir : { os.get_data_path(), os.get_config_path(), os.get_cache_path(), os.get_user_data_dir(), os.get_system_dir(OS::SYSTEM_DIR_MUSIC, false) }) {
		EXPECT_EQ(str(dir), ".");
	}
	EXPECT_EQ(str(os.get_engine_dir_name()), "ozmar");
	EXPECT_EQ(os.get_free_static_memory(), UINT64_MAX);
	EXPECT_EQ(os.get_unix_time(), 0.0);
	EXPECT_EQ(os.get_embedded_pck_offset(), 0u);
	EXPECT_TRUE(os.is_userfs_persistent());
	EXPECT_TRUE(os.get_platform_cmdline_args().is_empty());

	void *handle = nullptr;
	EXPECT_EQ(os.open_dynamic_library("libm.so.6", handle), ERR_UNAVAILABLE);
	EXPECT_EQ(os.close_dynamic_library(handle), ERR_UNAVAILABLE);
	EXPECT_EQ(os.get_dynamic_library_symbol_handle(handle, "cos", handle), ERR_UNAVAILABLE);
	EXPECT_EQ(os.shell_open("https://example.org"), ERR_UNAVAILABLE);
	EXPECT_EQ(os.set_cwd("/"), ERR_CANT_OPEN);

	EXPECT_FALSE(os.is_in_low_processor_usage_mode());
	EXPECT_EQ(os.get_low_processor_usage_mode_sleep_usec(), 10000);
	EXPECT_FALSE(os.is_single_window());

	EXPECT_EQ(os.get_exit_code(), 1); // A failure unless something stores another code.
	os.set_exit_code(0);
	EXPECT_EQ(os.get_exit_code(), 0);

	EXPECT_EQ(os.get_static_memory_usage(), Memory::get_static_usage());
	EXPECT_GE(os.get_static_memory_peak_usage(), os.get_static_memory_usage());
}

TEST(OS, CommandLineIsReplacedWhole) {
	OS os;
	List<String> first;
	first.push_back("--verbose");
	first.push_back("scène.tscn");
	os.set_cmdline("/opt/jeu/\xc3\xa9x", first);
	EXPECT_EQ(str(os.get_executable_path()), "/opt/jeu/\xc3\xa9x");
	List<String> second;
	second.push_back("--quit");
	os.set_cmdline("/bin/x", second);
	List<String> args = os.get_cmdline_args();
	ASSERT_EQ(args.size(), 1);
	EXPECT_EQ(str(args.front()->get()), "--quit");
	os.set_cmdline("/bin/x", List<String>());
	EXPECT_TRUE(os.get_cmdline_args().is_empty());
}

TEST(OS, FeatureTags) {
	FakeOS os;
	const char *present[] = { "linux", "linuxbsd", "pc", "debug", "standalone", "64", "x86_64", "x86" };
	for (const char *tag : present) {
		EXPECT_TRUE(os.has_feature(tag)) << tag;
	}
	const char *absent[] = { "Linux", "DEBUG", "windows", "32", "editor", "", "movie", "vulkan" };
	for (const char *tag : absent) {
		EXPECT_FALSE(os.has_feature(tag)) << tag;
	}

	os.set_writing_movie(true);
	EXPECT_TRUE(os.has_feature("movie"));
	os.set_has_server_feature_callback([](const String &p_feature) { return p_feature == "vulkan"; });
	EXPECT_TRUE(os.has_feature("vulkan"));

	os.name = "FreeBSD";
	EXPECT_TRUE(os.has_feature("freebsd"));
	EXPECT_TRUE(os.has_feature("linuxbsd"));
	EXPECT_FALSE(os.has_feature("linux"));
	os.name = "Haiku";
	EXPECT_FALSE(os.has_feature("linuxbsd"));
}

TEST(OS, MillisecondTicksAreTruncated) {
	FakeOS os;
	os.now = 999;
	EXPECT_EQ(os.get_ticks_msec(), 0u);
	os.now = 1000;
	EXPECT_EQ(os.get_ticks_msec(), 1u);
	os.now = 123456789;
	EXPECT_EQ(os.get_ticks_msec(), 123456u);
}

TEST(OS, PortableClockMovesForward) {
	OS os;
	const uint64_t before = os.get_ticks_usec();
	os.delay_usec(2000);
	EXPECT_GE(os.get_ticks_usec() - before, 2000u);
}

// ---------------------------------------------------------------------------------------------
// Frame pacing.

class FramePacing : public testing::Test {
protected:
	Engine *engine = nullptr;
	FakeOS os;
	void SetUp() override {
		engine = memnew(Engine);
		os.now = 1000000;
	}
	void TearDown() override { memdelete(engine); }

	// Runs frames of p_work microseconds each and returns the intervals between their starts.
	std::vector<uint64_t> run_frames(int p_count, uint64_t p_work = 1000, bool p_can_draw = true) {
		std::vector<uint64_t> intervals;
		uint64_t last = os.now;
		for (int i = 0; i < p_count; i++) {
			os.now += p_work;
			os.add_frame_delay(p_can_draw);
			intervals.push_back(os.now - last);
			last = os.now;
		}
		return intervals;
	}
};

TEST_F(FramePacing, NothingToPaceSleepsNever) {
	run_frames(5);
	EXPECT_TRUE(os.sleeps.empty());
}

TEST_F(FramePacing, IntervalsFollowTheLargerOfRateAndLowProcessorSleep) {
	struct Case {
		int fps;
		bool low_processor;
		bool can_draw;
		uint64_t interval;
	};
	const Case cases[] = {
		{ 60, false, true, 16666 },
		{ 0, true, true, 6900 },
		{ 60, true, true, 16666 },
		{ 0, false, false, 6900 }, // A window that cannot draw paces as low-processor mode does.
		{ 1000, false, true, 1000 },
	};
	for (const Case &c : cases) {
		engine->set_target_fps(c.fps);
		os.set_low_processor_usage_mode(c.low_processor);
		os.set_low_processor_usage_mode_sleep_usec(6900);
		run_frames(3, 1000, c.can_draw); // Settles the schedule.
		const std::vector<uint64_t> intervals = run_frames(5, 1000, c.can_draw);
		for (uint64_t interval : intervals) {
			EXPECT_EQ(interval, c.interval) << c.fps;
		}
	}
}

TEST_F(FramePacing, FrameDelayIsAddedAsMilliseconds) {
	engine->set_frame_delay(3);
	run_frames(1);
	ASSERT_EQ(os.sleeps.size(), 1u);
	EXPECT_EQ(os.sleeps[0], 3000u);
}

TEST_F(FramePacing, ASlowFrameCatchesUpAtMostOneInterval) {
	engine->set_target_fps(60);
	run_frames(4);
	os.sleeps.clear();
	// Three intervals of work: no sleep, and the schedule is pulled back to one interval
	// behind, so the two frames after it share a single interval, then pacing is regular again.
	run_frames(1, 3 * 16666);
	EXPECT_TRUE(os.sleeps.empty());
	const std::vector<uint64_t> after = run_frames(4, 1000);
	EXPECT_EQ(after[0] + after[1], 16666u);
	EXPECT_EQ(after[2], 16666u);
	EXPECT_EQ(after[3], 16666u);
}

// ---------------------------------------------------------------------------------------------
// The user data directory.

TEST(OS, EnsureUserDataDirCreatesMissingParents) {
	DirAccess::make_default<DirAccessUnix>(DirAccess::ACCESS_FILESYSTEM);
	std::string pattern = (std::filesystem::temp_directory_path() / "ozmar_os_XXXXXX").string();
	ASSERT_NE(mkdtemp(pattern.data()), nullptr);
	FakeOS os;
	os.user_dir = String::from_utf8((pattern + "/a/b/c").c_str());
	ReportCapture cap;
	os.ensure_user_data_dir();
	EXPECT_TRUE(std::filesystem::is_directory(pattern + "/a/b/c"));
	os.ensure_user_data_dir();
	EXPECT_EQ(cap.count(), 0u);

	// A file in the way.
	std::filesystem::remove_all(pattern + "/a");
	FILE *f = fopen((pattern + "/a").c_str(), "w");
	fclose(f);
	os.ensure_user_data_dir();
	ASSERT_GE(cap.count(), 1u);
	EXPECT_EQ(cap.reports.back().error, "Condition \"err != OK\" is true.");
	EXPECT_EQ(cap.reports.back().message, "Error attempting to create data dir: " + pattern + "/a/b/c.");
	std::filesystem::remove_all(pattern);
}

TEST(OS, ResourceListingGoesToAFile) {
	FileAccess::make_default<FileAccessUnix>(FileAccess::ACCESS_FILESYSTEM);
	std::string pattern = (std::filesystem::temp_directory_path() / "ozmar_os_XXXXXX").string();
	ASSERT_NE(mkdtemp(pattern.data()), nullptr);
	OS os;
	os.dump_resources_to_file((pattern + "/resources.txt").c_str());
	EXPECT_TRUE(std::filesystem::exists(pattern + "/resources.txt"));
	EXPECT_EQ(std::filesystem::file_size(pattern + "/resources.txt"), 0u); // No resource is loaded.
	os.print_resources_in_use(true);
	std::filesystem::remove_all(pattern);
}

// A resource whose text form, like a script's, creates and frees an object: that takes the
// object table's lock, so a listing that held it while formatting would wait forever.
class BusyTextResource : public Resource {
	QZCLASS(BusyTextResource, Resource);

public:
	String to_string() override {
		Object *scratch = memnew(Object);
		memdelete(scratch);
		return "busy";
	}
};

TEST(OS, AllResourcesArePrintedOrWrittenOneLineEach) {
	FileAccess::make_default<FileAccessUnix>(FileAccess::ACCESS_FILESYSTEM);
	std::string pattern = (std::filesystem::temp_directory_path() / "ozmar_os_XXXXXX").string();
	ASSERT_NE(mkdtemp(pattern.data()), nullptr);
	OS os;
	Ref<Resource> plain = memnew(Resource);
	plain->set_name("plain one");
	Ref<BusyTextResource> busy = memnew(BusyTextResource);
	busy->set_name("busy one");
	Ref<RefCounted> other = memnew(RefCounted); // Not a resource: skipped.
	const std::vector<std::string> expected = { str(plain->to_string()) + " - plain one - ", "busy - busy one - " };

	LineCapture lines;
	os.print_all_resources();
	EXPECT_EQ(lines.texts(), expected);

	lines.lines.clear();
	const std::string file = pattern + "/all.txt";
	os.print_all_resources(String::from_utf8(file.c_str()));
	EXPECT_TRUE(lines.lines.empty());
	std::ifstream in(file, std::ios::binary);
	const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	EXPECT_EQ(written, expected[0] + "\n" + expected[1] + "\n");

	ReportCapture cap;
	os.print_all_resources(String::from_utf8((pattern + "/missing/all.txt").c_str()));
	EXPECT_TRUE(lines.lines.empty());
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].error, "Method/function failed.");
	EXPECT_EQ(cap.reports[0].message, "Can't print all resources to file: " + pattern + "/missing/all.txt.");
	std::filesystem::remove_all(pattern);
}

// ---------------------------------------------------------------------------------------------
// Reports.

TEST(OS, VibrationWarnsEveryTime) {
	OS os;
	ReportCapture cap;
	os.vibrate_handheld();
	os.vibrate_handheld(100);
	ASSERT_EQ(cap.count(), 2u);
	for (const CapturedReport &r : cap.reports) {
		EXPECT_EQ(r.error, "vibrate_handheld() only works with Android and iOS");
		EXPECT_EQ(r.type, ERR_REPORT_WARNING);
		EXPECT_EQ(r.function, "vibrate_handheld");
		EXPECT_EQ(r.file, "core/os/os.cpp");
	}
}

TEST(OS, UniqueIdOfTheBaseIsAFailure) {
	OS os;
	ReportCapture cap;
	EXPECT_EQ(str(os.get_unique_id()), "");
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].error, "Method/function failed. Returning: \"\"");
	EXPECT_EQ(cap.reports[0].function, "get_unique_id");
}
