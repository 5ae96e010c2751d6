#include "platform/linuxbsd/os_linuxbsd.h"

#include "core/io/file_access.h"
#include "core/os/main_loop.h"
#include "drivers/unix/ip_unix.h"
#include "core/os/memory.h"
#include "core/string/print_string.h"
#include "main/main.h"
#include "servers/display_server.h"

#include <signal.h>

bool OS_LinuxBSD::has_platform_feature_tag(const String &p_feature) const {
	return p_feature == "pc";
}

String OS_LinuxBSD::get_name() const {
	return "Linux";
}

// ---------------------------------------------------------------------------------------------
// Desktop tools.

Error OS_LinuxBSD::shell_open(const String &p_uri) {
	// The freedesktop opener first, then the GNOME and KDE ones. Only the first three give exit
	// code 2 the meaning "no such file"; for the others it is just another failure.
	struct Opener {
		const char *program;
		const char *verb;
		bool code_2_is_not_found;
	};
	static const Opener openers[] = {
		{ "xdg-open", nullptr, true },
		{ "gio", "open", true },
		{ "gvfs-open", nullptr, true },
		{ "kde-open5", nullptr, false },
	};

	List<String> args;
	for (const Opener &opener : openers) {
		args.clear();
		if (opener.verb) {
			args.push_back(opener.verb);
		}
		args.push_back(p_uri);
		int exit_code = 0;
		const Error err = execute(opener.program, args, nullptr, &exit_code);
		if (err == OK && exit_code == 0) {
			return OK;
		}
		if (err == OK && opener.code_2_is_not_found && exit_code == 2) {
			return ERR_FILE_NOT_FOUND;
		}
	}

	// The last resort decides the answer. A missing tool ends by SIGKILL, so its code is not 0.
	args.clear();
	args.push_back(p_uri);
	int exit_code = 0;
	const Error err = execute("kde-open", args, nullptr, &exit_code);
	return exit_code ? FAILED : err;
}

void OS_LinuxBSD::alert(const String &p_alert, const String &p_title) {
	enum Dialog {
		ZENITY,
		KDIALOG,
		XDIALOG,
		XMESSAGE,
		DIALOG_MAX,
	};
	static const char *const dialog_names[] = { "zenity", "kdialog", "Xdialog", "xmessage" };
	static_assert(sizeof(dialog_names) / sizeof(dialog_names[0]) == DIALOG_MAX, "one program name per dialog");

	// PATH order wins over the order of preference: the user's earlier directory is the one
	// they chose.
	const Vector<String> path_elems = get_environment("PATH").split(":", false);
	String program;
	int dialog = DIALOG_MAX;
	for (int i = 0; i < path_elems.size() && dialog == DIALOG_MAX; i++) {
		for (int d = 0; d < DIALOG_MAX; d++) {
			const String tested_path = path_elems[i].plus_file(dialog_names[d]);
			if (FileAccess::exists(tested_path)) {
				program = tested_path;
				dialog = d;
				break;
			}
		}
	}

	List<String> args;
	switch (dialog) {
		case ZENITY:
			args.push_back("--error");
			args.push_back("--width");
			args.push_back("500");
			args.push_back("--title");
			args.push_back(p_title);
			args.push_back("--text");
			args.push_back(p_alert);
			break;
		case KDIALOG:
			args.push_back("--error");
			args.push_back(p_alert);
			args.push_back("--title");
			args.push_back(p_title);
			break;
		case XDIALOG:
			args.push_back("--title");
			args.push_back(p_title);
			args.push_back("--msgbox");
			args.push_back(p_alert);
			args.push_back("0");
			args.push_back("0");
			break;
		case XMESSAGE:
			args.push_back("-center");
			args.push_back("-title");
			args.push_back(p_title);
			args.push_back(p_alert);
			break;
		default:
			print_line(p_alert);
			return;
	}
	execute(program, args);
}

// ---------------------------------------------------------------------------------------------
// Directories.

String OS_LinuxBSD::get_config_path() const {
	if (has_environment("XDG_CONFIG_HOME")) {
		if (get_environment("XDG_CONFIG_HOME").is_absolute_path()) {
			return get_environment("XDG_CONFIG_HOME");
		}
		WARN_PRINT_ONCE("`XDG_CONFIG_HOME` is a relative path. Ignoring its value and falling back to `$HOME/.config` or `.` per the XDG Base Directory specification.");
	}
	if (has_environment("HOME")) {
		return get_environment("HOME").plus_file(".config");
	}
	return ".";
}

String OS_LinuxBSD::get_data_path() const {
	if (has_environment("XDG_DATA_HOME")) {
		if (get_environment("XDG_DATA_HOME").is_absolute_path()) {
			return get_environment("XDG_DATA_HOME");
		}
		WARN_PRINT_ONCE("`XDG_DATA_HOME` is a relative path. Ignoring its value and falling back to `$HOME/.local/share` or `get_config_path()` per the XDG Base Directory specification.");
	}
	if (has_environment("HOME")) {
		return get_environment("HOME").plus_file(".local/share");
	}
	return get_config_path();
}

String OS_LinuxBSD::get_cache_path() const {
	if (has_environment("XDG_CACHE_HOME")) {
		if (get_environment("XDG_CACHE_HOME").is_absolute_path()) {
			return get_environment("XDG_CACHE_HOME");
		}
		WARN_PRINT_ONCE("`XDG_CACHE_HOME` is a relative path. Ignoring its value and falling back to `$HOME/.cache` or `get_config_path()` per the XDG Base Directory specification.");
	}
	if (has_environment("HOME")) {
		return get_environment("HOME").plus_file(".cache");
	}
	return get_config_path();
}

String OS_LinuxBSD::get_system_dir(SystemDir p_dir, bool p_shared_storage) const {
	// The names "xdg-user-dir" knows, by SystemDir value.
	static const char *const xdg_names[] = { "DESKTOP", "PICTURES", "DOCUMENTS", "DOWNLOAD", "VIDEOS", "MUSIC", "PICTURES", "MUSIC" };
	static_assert(sizeof(xdg_names) / sizeof(xdg_names[0]) == SYSTEM_DIR_RINGTONES + 1, "one tool name per system directory");

	String xdgparam = (int(p_dir) >= 0 && int(p_dir) <= SYSTEM_DIR_RINGTONES) ? String(xdg_names[p_dir]) : String();
	String pipe;
	List<String> arg;
	arg.push_back(xdgparam);
	Error err = const_cast<OS_LinuxBSD *>(this)->execute("xdg-user-dir", arg, &pipe);
	if (err != OK) {
		return ".";
	}
	return pipe.strip_edges();
}

// ---------------------------------------------------------------------------------------------
// Identity.

String OS_LinuxBSD::get_processor_name() const {
	Ref<FileAccess> f = FileAccess::open("/proc/cpuinfo", FileAccess::READ);
	ERR_FAIL_COND_V_MSG(f.is_null(), "", String("Couldn't open `/proc/cpuinfo` to get the CPU model name. Returning an empty string."));

	while (!f->eof_reached()) {
		const String line = f->get_line();
		if (line.find("model name") != -1) {
			Vector<String> pieces = line.split(":");
			// A line without a colon names nothing.
			return pieces.size() > 1 ? pieces[1].strip_edges() : String();
		}
	}

	ERR_FAIL_V_MSG("", String("Couldn't get the CPU model name from `/proc/cpuinfo`. Returning an empty string."));
	return String(); // Not reached: the check above returns.
}

String OS_LinuxBSD::get_unique_id() const {
	static String machine_id;
	if (machine_id.is_empty()) {
		Ref<FileAccess> f = FileAccess::open("/etc/machine-id", FileAccess::READ);
		if (f.is_valid()) {
			while (machine_id.is_empty() && !f->eof_reached()) {
				machine_id = f->get_line().strip_edges();
			}
		}
	}
	return machine_id;
}

// ---------------------------------------------------------------------------------------------
// The resource pack embedded as an ELF section.

uint64_t OS_LinuxBSD::get_embedded_pck_offset() const {
	Ref<FileAccess> f = FileAccess::open(get_executable_path(), FileAccess::READ);
	if (f.is_null()) {
		return 0;
	}
	const uint64_t file_length = f->get_length();

	// Read and check the ELF magic number.
	{
		uint32_t magic = f->get_32();
		if (magic != 0x464c457f) { // 0x7F, "ELF", read little-endian.
			return 0;
		}
	}

	// Read the program header table layout.
	f->seek(4);
	const bool is_64 = f->get_8() != 1; // Class 1 is the 32-bit layout.
	uint64_t table_offset;
	uint32_t section_count;
	uint32_t names_index;
	uint64_t header_size;
	if (is_64) {
		f->seek(0x28);
		table_offset = f->get_64();
		f->seek(0x3c);
		section_count = f->get_16();
		names_index = f->get_16();
		header_size = 64;
	} else {
		f->seek(0x20);
		table_offset = f->get_32();
		f->seek(0x30);
		section_count = f->get_16();
		names_index = f->get_16();
		header_size = 40;
	}
	// Offsets come from the file: every read stays inside it.
	if (table_offset > file_length || uint64_t(section_count) * header_size > file_length - table_offset || names_index >= section_count) {
		return 0;
	}

	// The section holding the names of the others.
	f->seek(table_offset + header_size * names_index + (is_64 ? 24 : 16));
	const uint64_t names_offset = is_64 ? f->get_64() : f->get_32();
	const uint64_t names_size = is_64 ? f->get_64() : f->get_32();
	if (names_offset > file_length || names_size > file_length - names_offset) {
		return 0;
	}
	uint8_t *names = (uint8_t *)Memory::alloc_static(size_t(names_size) + 1);
	if (!names) {
		return 0;
	}
	f->seek(names_offset);
	if (f->get_buffer(names, names_size) != names_size) {
		Memory::free_static(names);
		return 0;
	}

	uint64_t found = 0;
	for (uint32_t i = 0; i < section_count; i++) {
		const uint64_t header = table_offset + header_size * i;
		f->seek(header);
		const uint32_t name_offset = f->get_32();
		// "pck" with its terminating zero, all four bytes inside the name table.
		if (names_size >= 4 && name_offset <= names_size - 4 && memcmp(names + name_offset, "pck", 4) == 0) {
			f->seek(header + (is_64 ? 24 : 16));
			found = is_64 ? f->get_64() : f->get_32();
			break;
		}
	}
	Memory::free_static(names);
	return found;
}

// ---------------------------------------------------------------------------------------------
// Start-up, run loop and shut-down.

// A fatal signal: say what happened, then die of it with the default action so that the exit
// status and any core dump tell the truth.
static void _crash_handler(int p_sig) {
	signal(p_sig, SIG_DFL);
	fprintf(stderr, "\n================================================================\n");
	fprintf(stderr, "Program crashed with signal %d\n", p_sig);
	raise(p_sig);
}

void OS_LinuxBSD::initialize() {
	if (!crash_handler_disabled) {
		signal(SIGSEGV, _crash_handler);
		signal(SIGFPE, _crash_handler);
		signal(SIGILL, _crash_handler);
	}
	initialize_core();
	IPUnix::make_default();
}

void OS_LinuxBSD::disable_crash_handler() {
	if (crash_handler_disabled) {
		return;
	}
	signal(SIGSEGV, SIG_DFL);
	signal(SIGFPE, SIG_DFL);
	signal(SIGILL, SIG_DFL);
	crash_handler_disabled = true;
}

void OS_LinuxBSD::delete_main_loop() {
	if (main_loop) {
		memdelete(main_loop);
	}
	main_loop = nullptr;
}

void OS_LinuxBSD::finalize() {
	delete_main_loop();
}

void OS_LinuxBSD::run() {
	force_quit = false;
	if (!main_loop) {
		return;
	}
	main_loop->initialize();
	while (!force_quit) {
		DisplayServer::get_singleton()->process_events();
		if (Main::iteration()) {
			break;
		}
	}
	main_loop->finalize();
}
