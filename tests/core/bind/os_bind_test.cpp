#include "core/core_bind.h"

#include "core/io/image.h"
#include "core/io/resource.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "drivers/unix/os_unix.h"
#include "tests/core/bind/bind_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A platform that records what the wrapper hands it.
class RecordingOS : public ::OS {
public:
	String locale = "en_US";
	Error execute_result = OK;
	mutable std::vector<uint64_t> sleeps;
	mutable List<String> last_arguments;
	bool last_read_stderr = true;
	int last_system_dir = -1;
	bool last_shared = false;
	String last_shell;
	int64_t last_kill = 0;
	String last_trashed;
	String last_permission;
	int permissions_requested = 0;
	std::string last_dump;
	int midi_opened = 0;
	int midi_closed = 0;

	String get_name() const override { return "Linux"; }
	String get_locale() const override { return locale; }
	void delay_usec(uint64_t p_usec) const override { sleeps.push_back(p_usec); }
	Error execute(const String &p_path, const List<String> &p_arguments, String *r_pipe, int *r_exitcode, bool p_read_stderr, Mutex *, bool) override {
		last_arguments = p_arguments;
		last_read_stderr = p_read_stderr;
		if (execute_result != OK) {
			return execute_result;
		}
		*r_pipe = p_path + " ran";
		*r_exitcode = 3;
		return OK;
	}
	Error create_process(const String &, const List<String> &p_arguments, int64_t *r_child_id, bool) override {
		last_arguments = p_arguments;
		*r_child_id = (int64_t(1) << 32) + 77; // Only the low 32 bits reach scripts.
		return OK;
	}
	Error kill(const int64_t &p_pid) override {
		last_kill = p_pid;
		return OK;
	}
	Error shell_open(const String &p_uri) override {
		last_shell = p_uri;
		return OK;
	}
	String get_config_path() const override { return "/config"; }
	String get_data_path() const override { return "/data"; }
	String get_cache_path() const override { return "/cache"; }
	bool can_use_threads() const override { return false; }
	Error move_to_trash(const String &p_path) override {
		last_trashed = p_path;
		return ERR_FILE_NO_PERMISSION;
	}
	bool request_permission(const String &p_name) override {
		last_permission = p_name;
		return false;
	}
	bool request_permissions() override {
		permissions_requested++;
		return false;
	}
	Vector<String> get_granted_permissions() const override {
		Vector<String> granted;
		granted.push_back("CAMERA");
		granted.push_back("RECORD_AUDIO");
		return granted;
	}
	void dump_memory_to_file(const char *p_file) override { last_dump = p_file; }
	void open_midi_inputs() override { midi_opened++; }
	void close_midi_inputs() override { midi_closed++; }
	String get_system_dir(SystemDir p_dir, bool p_shared_storage) const override {
		const_cast<RecordingOS *>(this)->last_system_dir = int(p_dir);
		const_cast<RecordingOS *>(this)->last_shared = p_shared_storage;
		return "/downloads";
	}
};

class OSBindTest : public testing::Test {
protected:
	ReportCapture reports;
	RecordingOS *platform = nullptr;
	core_bind::OS *os = nullptr;

	void SetUp() override {
		platform = new RecordingOS;
		os = memnew(core_bind::OS);
	}
	void TearDown() override {
		memdelete(os);
		delete platform;
	}

	PackedStringArray args(std::initializer_list<const char *> p_args) {
		PackedStringArray a;
		for (const char *s : p_args) {
			a.push_back(s);
		}
		return a;
	}
};

TEST_F(OSBindTest, Hello) {
	EXPECT_EQ(core_bind::OS::get_singleton(), os);
	EXPECT_EQ(os->get_class(), "OS");
	EXPECT_EQ(String(os->call("get_name")), "Linux");
	EXPECT_EQ(String(os->call("get_locale_language")), "en");
	EXPECT_TRUE(bool(os->call("is_debug_build")));
	EXPECT_TRUE(reports.reports.empty());
}

TEST_F(OSBindTest, RegisteredShape) {
	EXPECT_EQ(ClassDB::get_integer_constant("OS", "MONTH_JANUARY"), 1);
	EXPECT_EQ(ClassDB::get_integer_constant("OS", "SYSTEM_DIR_RINGTONES"), 7);
	EXPECT_EQ(ClassDB::get_integer_constant("OS", "VIDEO_DRIVER_OPENGL_3"), 1);
	EXPECT_EQ(ClassDB::class_get_default_property_value("OS", "low_processor_usage_mode_sleep_usec"), Variant(6900));
	MethodInfo info;
	ASSERT_TRUE(ClassDB::get_method_info("OS", "get_system_dir", &info));
	EXPECT_EQ(info.arguments.front()->get().class_name, StringName("OS.SystemDir"));
}

TEST_F(OSBindTest, CalendarConstants) {
	struct Enum {
		const char *name;
		std::vector<const char *> constants;
		int first;
	};
	const Enum enums[] = {
		{ "Weekday", { "DAY_SUNDAY", "DAY_MONDAY", "DAY_TUESDAY", "DAY_WEDNESDAY", "DAY_THURSDAY", "DAY_FRIDAY", "DAY_SATURDAY" }, 0 },
		{ "Month", { "MONTH_JANUARY", "MONTH_FEBRUARY", "MONTH_MARCH", "MONTH_APRIL", "MONTH_MAY", "MONTH_JUNE", "MONTH_JULY", "MONTH_AUGUST", "MONTH_SEPTEMBER", "MONTH_OCTOBER", "MONTH_NOVEMBER", "MONTH_DECEMBER" }, 1 },
	};
	for (const Enum &e : enums) {
		SCOPED_TRACE(e.name);
		List<StringName> listed;
		ClassDB::get_enum_constants("OS", e.name, &listed);
		ASSERT_EQ(listed.size(), int(e.constants.size()));
		for (int i = 0; i < int(e.constants.size()); i++) {
			SCOPED_TRACE(e.constants[i]);
			EXPECT_EQ(listed[i], StringName(e.constants[i]));
			bool found = false;
			EXPECT_EQ(ClassDB::get_integer_constant("OS", e.constants[i], &found), e.first + i);
			EXPECT_TRUE(found);
			EXPECT_EQ(ClassDB::get_integer_constant_enum("OS", e.constants[i]), StringName(e.name));
		}
	}
}

TEST_F(OSBindTest, ForwardersHandBackThePlatformsAnswers) {
	PackedStringArray granted;
	granted.push_back("CAMERA");
	granted.push_back("RECORD_AUDIO");
	struct Case {
		const char *method;
		Variant argument; // Nil: the method takes none.
		Variant expected;
	};
	const Case cases[] = {
		{ "get_config_dir", Variant(), "/config" },
		{ "get_data_dir", Variant(), "/data" },
		{ "get_cache_dir", Variant(), "/cache" },
		{ "can_use_threads", Variant(), false },
		{ "request_permission", "CAMERA", false },
		{ "request_permissions", Variant(), false },
		{ "get_granted_permissions", Variant(), granted },
		{ "move_to_trash", "/home/me/old.txt", int(ERR_FILE_NO_PERMISSION) },
		{ "dump_memory_to_file", String::from_utf8("/tmp/m\xC3\xA9moire.txt"), Variant() },
		{ "open_midi_inputs", Variant(), Variant() },
		{ "close_midi_inputs", Variant(), Variant() },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.method);
		const Variant result = c.argument.get_type() == Variant::NIL ? os->call(c.method) : os->call(c.method, c.argument);
		EXPECT_EQ(result.get_type(), c.expected.get_type());
		EXPECT_EQ(result, c.expected);
	}
	EXPECT_EQ(platform->last_trashed, "/home/me/old.txt");
	EXPECT_EQ(platform->last_permission, "CAMERA");
	EXPECT_EQ(platform->permissions_requested, 1);
	EXPECT_EQ(platform->last_dump, "/tmp/m\xC3\xA9moire.txt"); // The path reaches the platform as UTF-8.
	EXPECT_EQ(platform->midi_opened, 1);
	EXPECT_EQ(platform->midi_closed, 1);
	EXPECT_TRUE(reports.reports.empty());
}

String named_thread;

TEST_F(OSBindTest, ThreadNamesAndIds) {
	struct Case {
		const char *name;
		bool hook;
		Error expected;
	};
	const Case cases[] = {
		{ "worker", true, OK },
		{ "refused", true, ERR_CANT_CREATE }, // The platform's answer comes back as it is.
		{ "worker", false, ERR_UNAVAILABLE },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		named_thread = "";
		if (c.hook) {
			::Thread::_set_platform_funcs([](const String &p_name) {
				named_thread = p_name;
				return p_name == "refused" ? ERR_CANT_CREATE : OK;
			},
					nullptr);
		} else {
			::Thread::_set_platform_funcs(nullptr, nullptr);
		}
		EXPECT_EQ(int(os->call("set_thread_name", c.name)), int(c.expected));
		EXPECT_EQ(named_thread, c.hook ? c.name : "");
	}

	// This is the process's first thread; a Thread object made on it gives it its identifier.
	::Thread here;
	EXPECT_EQ(os->call("get_main_thread_id"), Variant(::Thread::get_main_id()));
	EXPECT_EQ(os->call("get_thread_caller_id"), os->call("get_main_thread_id"));

	struct Seen {
		core_bind::OS *os;
		Variant main;
		Variant caller;
	} seen{ os, Variant(), Variant() };
	::Thread worker;
	worker.start([](void *p_seen) {
		Seen *s = static_cast<Seen *>(p_seen);
		s->main = s->os->call("get_main_thread_id");
		s->caller = s->os->call("get_thread_caller_id");
	},
			&seen);
	const ::Thread::ID worker_id = worker.get_id();
	worker.wait_to_finish();
	EXPECT_EQ(seen.main, Variant(::Thread::get_main_id()));
	EXPECT_EQ(seen.caller, Variant(worker_id));
	EXPECT_NE(seen.caller, seen.main);
}

TEST_F(OSBindTest, ExecuteAppendsToTheGivenArray) {
	Array output;
	output.push_back("first");
	output.push_back("second");
	EXPECT_EQ(int(os->call("execute", "/bin/tool", args({ "a b", "c" }), output)), 3);
	ASSERT_EQ(output.size(), 3);
	EXPECT_EQ(String(output[2]), "/bin/tool ran");
	ASSERT_EQ(platform->last_arguments.size(), 2);
	EXPECT_EQ(platform->last_arguments.front()->get(), "a b"); // One word, as given.
	EXPECT_FALSE(platform->last_read_stderr);

	platform->execute_result = ERR_CANT_FORK;
	EXPECT_EQ(os->execute("/bin/tool", PackedStringArray(), output), -1);
	ASSERT_EQ(output.size(), 4);
	EXPECT_EQ(String(output[3]), "");
}

TEST_F(OSBindTest, ExecuteWithoutAnArrayLeavesNothingBehind) {
	MethodBind *execute = ClassDB::get_method("OS", "execute");
	ASSERT_NE(execute, nullptr);
	for (int i = 0; i < 2; i++) {
		EXPECT_EQ(int(os->call("execute", "/bin/tool", PackedStringArray())), 3);
	}
	// No output of an earlier call lingers in the default.
	const Array default_output = execute->get_default_arguments()[0];
	EXPECT_TRUE(default_output.is_empty());
	EXPECT_TRUE(reports.reports.empty());
}

TEST_F(OSBindTest, ProcessIdsAreCutTo32Bits) {
	EXPECT_EQ(os->create_process("/bin/tool", args({ "x" })), 77);
	EXPECT_EQ(os->kill(77), OK);
	EXPECT_EQ(platform->last_kill, 77);
}

TEST_F(OSBindTest, GroupIdsNeverReachThePlatform) {
	// -1 would signal every process of the user; 0 the engine's own group.
	platform->last_kill = 12345;
	for (int pid : { 0, -1, -5, INT_MIN }) {
		SCOPED_TRACE(pid);
		reports.clear();
		EXPECT_EQ(int(os->call("kill", pid)), int(ERR_INVALID_PARAMETER));
		EXPECT_FALSE(bool(os->call("is_process_running", pid)));
		ASSERT_EQ(reports.count(), 2u);
		EXPECT_EQ(reports.reports[0].error, "Condition \"p_pid <= 0\" is true. Returning: ERR_INVALID_PARAMETER");
		EXPECT_EQ(reports.reports[1].error, "Condition \"p_pid <= 0\" is true. Returning: false");
	}
	EXPECT_EQ(platform->last_kill, 12345);
}

TEST(OSBindLive, ArgumentsReachTheProgramAsWords) {
	// No shell reads the arguments: quotes, $() and backticks arrive as text and run nothing.
	OS_Unix platform;
	core_bind::OS *os = memnew(core_bind::OS);
	char dir_pattern[] = "/tmp/ozmar_exec_XXXXXX";
	ASSERT_NE(mkdtemp(dir_pattern), nullptr);
	const std::string marker = std::string(dir_pattern) + "/ran";
	const std::string words[] = {
		"a b",
		"$(touch " + marker + ")",
		"`touch " + marker + "`",
		"'; touch " + marker + "; '",
		"\"; touch " + marker + "; \"",
	};
	for (const std::string &w : words) {
		SCOPED_TRACE(w);
		PackedStringArray arguments;
		arguments.push_back(String::from_utf8(w.c_str()));
		Array output;
		EXPECT_EQ(os->execute("/bin/echo", arguments, output), 0);
		ASSERT_EQ(output.size(), 1);
		EXPECT_EQ(String(output[0]), String::from_utf8((w + "\n").c_str()));
		EXPECT_NE(access(marker.c_str(), F_OK), 0);
	}
	PackedStringArray sleep_for;
	sleep_for.push_back("30");
	const int pid = os->create_process("sleep", sleep_for);
	ASSERT_GT(pid, 0);
	EXPECT_TRUE(os->is_process_running(pid));
	EXPECT_EQ(os->kill(pid), OK);
	memdelete(os);
	rmdir(dir_pattern);
}

TEST_F(OSBindTest, ShellOpenWarnsAboutEngineSchemes) {
	struct Case {
		const char *uri;
		const char *warning;
	} cases[] = {
		{ "res://icon.png", "Attempting to open an URL with the \"res://\" protocol. Use `ProjectSettings.globalize_path()` to convert a Ozmar-specific path to a system path before opening it with `OS.shell_open()`." },
		{ "user://save.dat", "Attempting to open an URL with the \"user://\" protocol. Use `ProjectSettings.globalize_path()` to convert a Ozmar-specific path to a system path before opening it with `OS.shell_open()`." },
		{ "RES://icon.png", nullptr },
		{ "https://example.org", nullptr },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.uri);
		reports.clear();
		EXPECT_EQ(os->shell_open(c.uri), OK);
		EXPECT_EQ(platform->last_shell, c.uri);
		if (c.warning) {
			ASSERT_EQ(reports.count(), 1u);
			EXPECT_EQ(reports.last_error(), c.warning);
			EXPECT_EQ(reports.reports[0].type, ERR_REPORT_WARNING);
		} else {
			EXPECT_TRUE(reports.reports.empty());
		}
	}
}

TEST_F(OSBindTest, Delays) {
	os->delay_msec(0);
	os->delay_msec(3);
	os->delay_usec(9);
	EXPECT_EQ(platform->sleeps, (std::vector<uint64_t>{ 0, 3000, 9 }));

	// Long delays keep every microsecond: 5,000,000 ms is more than 32 bits of microseconds.
	platform->sleeps.clear();
	os->call("delay_msec", int64_t(5000000) + 1);
	uint64_t total = 0;
	for (uint64_t s : platform->sleeps) {
		EXPECT_LE(s, uint64_t(UINT32_MAX));
		total += s;
	}
	EXPECT_EQ(total, uint64_t(5000001000));
	os->call("delay_usec", int64_t(1) << 40);
	EXPECT_EQ(platform->sleeps.back(), uint64_t(1) << 40);
	platform->sleeps.clear();

	os->delay_usec(-1);
	os->delay_msec(-5);
	EXPECT_TRUE(platform->sleeps.empty());
	ASSERT_EQ(reports.count(), 2u);
	EXPECT_EQ(reports.reports[0].error, "Condition \"p_usec < 0\" is true.");
	EXPECT_EQ(reports.reports[0].message, "Can't sleep for -1 microseconds. The delay provided must be greater than or equal to 0 microseconds.");
	EXPECT_EQ(reports.reports[1].error, "Condition \"p_msec < 0\" is true.");
	EXPECT_EQ(reports.reports[1].message, "Can't sleep for -5 milliseconds. The delay provided must be greater than or equal to 0 milliseconds.");
}

TEST_F(OSBindTest, SmallConversions) {
	const char *locales[][2] = { { "en_US", "en" }, { "fil_PH", "fil" }, { "de", "de" } };
	for (const auto &l : locales) {
		platform->locale = l[0];
		EXPECT_EQ(os->get_locale_language(), l[1]);
	}
	EXPECT_EQ(os->get_system_dir(core_bind::OS::SYSTEM_DIR_DOWNLOADS), "/downloads");
	EXPECT_EQ(platform->last_system_dir, 3);
	EXPECT_TRUE(platform->last_shared);

	EXPECT_EQ(String(os->call("get_keycode_string", int(KEY_A) | int(KEY_MASK_SHIFT) | int(KEY_MASK_CTRL))), "Shift+Ctrl+A");
	EXPECT_EQ(int(os->call("find_keycode_from_string", "escape")), int(KEY_ESCAPE));
	EXPECT_FALSE(bool(os->call("is_keycode_unicode", int(KEY_ESCAPE))));
	// Codes without a name stand for their character only when they are one.
	const struct {
		int code;
		const char32_t *text;
	} fallbacks[] = {
		{ 0x4E2D, U"\u4E2D" },
		{ 0x10FFFF, U"\U0010FFFF" },
		{ 0, U"" },
		{ int(KEY_MASK_SHIFT), U"Shift+" },
		{ 0xD800, U"" },
		{ 0xDFFF | int(KEY_MASK_ALT), U"Alt+" },
		{ 0x110000, U"" },
		{ int(KEY_CODE_MASK) - 1, U"" },
	};
	for (const auto &f : fallbacks) {
		SCOPED_TRACE(f.code);
		const String name = os->call("get_keycode_string", f.code);
		EXPECT_EQ(name, String(f.text));
	}

	EXPECT_EQ(os->get_thread_caller_id(), ::Thread::get_caller_id());
	os->set_use_file_access_save_and_swap(true);
	EXPECT_TRUE(FileAccess::is_save_and_swap());
	os->set_use_file_access_save_and_swap(false);
}

TEST_F(OSBindTest, MidiWithoutADriverReports) {
	EXPECT_TRUE(os->get_connected_midi_inputs().is_empty());
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.reports[0].error, "Method/function failed. Returning: list");
	EXPECT_EQ(reports.reports[0].message, "MIDI input isn't supported on Linux.");
}

// Every line the engine prints while it is alive.
struct PrintedLines {
	PrintHandlerRecord record;
	std::vector<std::string> lines;

	PrintedLines() {
		record.printfunc = [](void *p_self, const String &p_line, bool, bool) {
			static_cast<PrintedLines *>(p_self)->lines.push_back(p_line.utf8().get_data());
		};
		record.userdata = this;
		add_print_handler(&record);
	}
	~PrintedLines() { remove_print_handler(&record); }
};

// Textures come with the rendering code; the report only needs the class name and the two
// methods it calls by name.
class Texture : public Resource {
	QZCLASS(Texture, Resource);

public:
	Vector2 size;
	int format = Image::FORMAT_RGBA8;

	Vector2 get_size() const { return size; }
	int get_format() const { return format; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("get_size"), &Texture::get_size);
		ClassDB::bind_method(D_METHOD("get_format"), &Texture::get_format);
	}
};

TEST_F(OSBindTest, TexturesBySize) {
	{
		PrintedLines printed;
		os->call("print_all_textures_by_size");
		EXPECT_EQ(printed.lines, std::vector<std::string>({ "No textures seem used in this project.", "Total VRAM usage: 0 B." }));
	}

	ClassDB::register_class<Texture>();
	struct Made {
		const char *path;
		Vector2 size;
		int format;
	};
	// Fractional sizes truncate; equal sizes list the older object first.
	const Made made[] = {
		{ "res://small.tex", Vector2(10.7, 3.2), Image::FORMAT_RGBA8 },
		{ "res://first.tex", Vector2(64, 64), Image::FORMAT_RGBA8 },
		{ "res://second.tex", Vector2(32, 128), Image::FORMAT_RGBA8 },
		{ "res://gray.tex", Vector2(64, 64), Image::FORMAT_L8 },
	};
	std::vector<Ref<Texture>> textures;
	for (const Made &m : made) {
		Ref<Texture> texture;
		texture.instantiate();
		texture->size = m.size;
		texture->format = m.format;
		texture->set_path(m.path);
		textures.push_back(texture);
	}
	Ref<Resource> plain;
	plain.instantiate();
	plain->set_path("res://plain.res");

	PrintedLines printed;
	os->call("print_all_textures_by_size");
	EXPECT_EQ(printed.lines, std::vector<std::string>({
									 "Textures currently in use, sorted by VRAM usage:\nPath - VRAM usage (Dimensions)",
									 "res://first.tex - 16.00 KiB (64, 64)",
									 "res://second.tex - 16.00 KiB (32, 128)",
									 "res://gray.tex - 4.00 KiB (64, 64)",
									 "res://small.tex - 120 B (10.7, 3.2)",
									 "Total VRAM usage: 36.11 KiB.",
							 }));
	EXPECT_TRUE(reports.reports.empty());
	for (Ref<Texture> &texture : textures) {
		texture->set_path("");
	}
	plain->set_path("");
}

TEST_F(OSBindTest, ResourcesByType) {
	PrintedLines printed;

	Ref<Resource> a, b;
	a.instantiate();
	b.instantiate();
	a->set_path("res://a.res");
	b->set_path("res://b.res");
	a->set_meta("note", 5);

	os->call("print_resources_by_type", PackedStringArray(args({ "Resource", "RefCounted" })));
	os->print_resources_by_type(PackedStringArray());

	ASSERT_EQ(printed.lines.size(), 5u);
	EXPECT_EQ(printed.lines[0], "Resources currently in use for the following types: [\"Resource\", \"RefCounted\"]");
	// Matching two names still lists a resource once.
	EXPECT_EQ(printed.lines[4], "Resource count: 2");
	const std::string note = "  note: 5";
	EXPECT_NE(std::find(printed.lines.begin(), printed.lines.end(), note), printed.lines.end());
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.last_error(), "Condition \"p_types.size() == 0\" is true.");
	EXPECT_EQ(reports.reports[0].message, "At least one type should be provided to print resources by type.");
}

TEST_F(OSBindTest, CrashStopsTheProcess) {
	EXPECT_EXIT(os->crash("gave up"), testing::KilledBySignal(SIGILL), "FATAL: Method/function failed.");
}

} // namespace
