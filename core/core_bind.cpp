#include "core/core_bind.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/core_credits.h"
#include "core/crypto/crypto_core.h"
#include "core/debugger/engine_debugger.h"
#include "core/io/file_access_compressed.h"
#include "core/io/file_access_encrypted.h"
#include "core/io/image.h"
#include "core/io/marshalls.h"
#include "core/io/resource.h"
#include "core/math/geometry_3d.h"
#include "core/object/class_db.h"
#include "core/object/script_language.h"
#include "core/os/main_loop.h"
#include "core/os/os.h"
#include "core/string/print_string.h"
#include "core/templates/rb_map.h"

#include <climits>
#include <iterator>

namespace core_bind {

////// OS //////

OS *OS::singleton = nullptr;

OS::~OS() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

static List<String> _to_list(const PackedStringArray &p_strings) {
	List<String> list;
	for (int i = 0; i < p_strings.size(); i++) {
		list.push_back(p_strings[i]);
	}
	return list;
}

PackedStringArray OS::get_connected_midi_inputs() {
	return ::OS::get_singleton()->get_connected_midi_inputs();
}

void OS::open_midi_inputs() {
	::OS::get_singleton()->open_midi_inputs();
}

void OS::close_midi_inputs() {
	::OS::get_singleton()->close_midi_inputs();
}

void OS::alert(const String &p_alert, const String &p_title) {
	::OS::get_singleton()->alert(p_alert, p_title);
}

void OS::crash(const String &p_message) {
	CRASH_NOW_MSG(p_message);
}

void OS::set_low_processor_usage_mode(bool p_enabled) {
	::OS::get_singleton()->set_low_processor_usage_mode(p_enabled);
}

bool OS::is_in_low_processor_usage_mode() const {
	return ::OS::get_singleton()->is_in_low_processor_usage_mode();
}

void OS::set_low_processor_usage_mode_sleep_usec(int p_usec) {
	::OS::get_singleton()->set_low_processor_usage_mode_sleep_usec(p_usec);
}

int OS::get_low_processor_usage_mode_sleep_usec() const {
	return ::OS::get_singleton()->get_low_processor_usage_mode_sleep_usec();
}

int OS::get_processor_count() const {
	return ::OS::get_singleton()->get_processor_count();
}

String OS::get_processor_name() const {
	return ::OS::get_singleton()->get_processor_name();
}

String OS::get_executable_path() const {
	return ::OS::get_singleton()->get_executable_path();
}

int OS::execute(const String &p_path, const PackedStringArray &p_arguments, Array r_output, bool p_read_stderr, bool p_open_console) {
	String pipe;
	int exitcode = 0;
	const Error err = ::OS::get_singleton()->execute(p_path, _to_list(p_arguments), &pipe, &exitcode, p_read_stderr, nullptr, p_open_console);
	r_output.push_back(pipe);
	return err != OK ? -1 : exitcode;
}

int OS::create_process(const String &p_path, const PackedStringArray &p_arguments, bool p_open_console) {
	int64_t pid = 0;
	const Error err = ::OS::get_singleton()->create_process(p_path, _to_list(p_arguments), &pid, p_open_console);
	return err != OK ? -1 : int(uint32_t(uint64_t(pid)));
}

int OS::create_instance(const PackedStringArray &p_arguments) {
	int64_t pid = 0;
	const Error err = ::OS::get_singleton()->create_instance(_to_list(p_arguments), &pid);
	return err != OK ? -1 : int(uint32_t(uint64_t(pid)));
}

Error OS::kill(int p_pid) {
	// 0 names the caller's process group and -1 every process the user may signal; -1 is also
	// what create_process returns for a failed start.
	ERR_FAIL_COND_V(p_pid <= 0, ERR_INVALID_PARAMETER);
	return ::OS::get_singleton()->kill(int64_t(p_pid));
}

Error OS::shell_open(String p_uri) {
	if (p_uri.begins_with("res://")) {
		WARN_PRINT("Attempting to open an URL with the \"res://\" protocol. Use `ProjectSettings.globalize_path()` to convert a Ozmar-specific path to a system path before opening it with `OS.shell_open()`.");
	} else if (p_uri.begins_with("user://")) {
		WARN_PRINT("Attempting to open an URL with the \"user://\" protocol. Use `ProjectSettings.globalize_path()` to convert a Ozmar-specific path to a system path before opening it with `OS.shell_open()`.");
	}
	return ::OS::get_singleton()->shell_open(p_uri);
}

bool OS::is_process_running(int p_pid) const {
	// Ids of 0 and below name groups of processes, never one process.
	ERR_FAIL_COND_V(p_pid <= 0, false);
	return ::OS::get_singleton()->is_process_running(int64_t(p_pid));
}

int OS::get_process_id() const {
	return ::OS::get_singleton()->get_process_id();
}

String OS::get_environment(const String &p_var) const {
	return ::OS::get_singleton()->get_environment(p_var);
}

bool OS::set_environment(const String &p_var, const String &p_value) const {
	return ::OS::get_singleton()->set_environment(p_var, p_value);
}

bool OS::has_environment(const String &p_var) const {
	return ::OS::get_singleton()->has_environment(p_var);
}

String OS::get_name() const {
	return ::OS::get_singleton()->get_name();
}

PackedStringArray OS::get_cmdline_args() {
	const List<String> args = ::OS::get_singleton()->get_cmdline_args();
	PackedStringArray result;
	for (const List<String>::Element *E = args.front(); E; E = E->next()) {
		result.push_back(E->get());
	}
	return result;
}

void OS::delay_usec(int64_t p_usec) const {
	ERR_FAIL_COND_MSG(p_usec < 0, vformat("Can't sleep for %d microseconds. The delay provided must be greater than or equal to 0 microseconds.", p_usec));
	::OS::get_singleton()->delay_usec(uint64_t(p_usec));
}

void OS::delay_msec(int64_t p_msec) const {
	ERR_FAIL_COND_MSG(p_msec < 0, vformat("Can't sleep for %d milliseconds. The delay provided must be greater than or equal to 0 milliseconds.", p_msec));
	// The microsecond count of a long delay passes 32 bits; sleeping in chunks keeps each
	// platform call well inside its range whatever the platform does with large counts.
	constexpr uint64_t CHUNK_MSEC = 1000000;
	uint64_t left = uint64_t(p_msec);
	do {
		const uint64_t step = MIN(left, CHUNK_MSEC);
		::OS::get_singleton()->delay_usec(step * 1000);
		left -= step;
	} while (left > 0);
}

String OS::get_locale() const {
	return ::OS::get_singleton()->get_locale();
}

String OS::get_locale_language() const {
	return ::OS::get_singleton()->get_locale().left(3).replace("_", "");
}

String OS::get_model_name() const {
	return ::OS::get_singleton()->get_model_name();
}

bool OS::is_userfs_persistent() const {
	return ::OS::get_singleton()->is_userfs_persistent();
}

bool OS::is_stdout_verbose() const {
	return ::OS::get_singleton()->is_stdout_verbose();
}

bool OS::can_use_threads() const {
	return ::OS::get_singleton()->can_use_threads();
}

bool OS::is_debug_build() const {
	return true;
}

void OS::dump_memory_to_file(const String &p_file) {
	::OS::get_singleton()->dump_memory_to_file(p_file.utf8().get_data());
}

void OS::dump_resources_to_file(const String &p_file) {
	::OS::get_singleton()->dump_resources_to_file(p_file.utf8().get_data());
}

void OS::print_resources_in_use(bool p_short) {
	::OS::get_singleton()->print_resources_in_use(p_short);
}

void OS::print_all_resources(const String &p_to_file) {
	::OS::get_singleton()->print_all_resources(p_to_file);
}

namespace {

struct TextureUsage {
	String path;
	Vector2 size;
	int fmt = 0;
	ObjectID id;
	int vram = 0;
};

struct LargestFirst {
	bool operator()(const TextureUsage &p_a, const TextureUsage &p_b) const {
		if (p_a.vram == p_b.vram) {
			return uint64_t(p_a.id) < uint64_t(p_b.id);
		}
		return p_a.vram > p_b.vram;
	}
};

} // namespace

void OS::print_all_textures_by_size() {
	List<TextureUsage> usages;
	uint64_t total = 0;
	{
		List<Ref<Resource>> cached;
		LoadedResourceCache::get_cached_resources(&cached);
		for (Ref<Resource> &res : cached) {
			if (res.is_null() || !res->is_class("Texture")) {
				continue;
			}
			TextureUsage usage;
			usage.path = res->get_path();
			usage.size = res->call("get_size");
			usage.fmt = res->call("get_format");
			usage.id = res->get_instance_id();
			// An unknown format number would index past the format table: it counts nothing.
			if (usage.fmt >= 0 && usage.fmt < Image::FORMAT_MAX) {
				int mipmaps = 0;
				usage.vram = Image::compute_data_size(int(usage.size.x), int(usage.size.y), Image::Format(usage.fmt), mipmaps, 0);
				usage.vram = MAX(usage.vram, 0);
			}
			total += uint64_t(usage.vram);
			usages.push_back(usage);
		}
	}

	if (usages.is_empty()) {
		print_line("No textures seem used in this project.");
	} else {
		usages.sort_custom<LargestFirst>();
		print_line("Textures currently in use, sorted by VRAM usage:\nPath - VRAM usage (Dimensions)");
		for (const TextureUsage &usage : usages) {
			print_line(vformat("%s - %s %s", usage.path, String::humanize_size(uint64_t(usage.vram)), usage.size));
		}
	}
	print_line(vformat("Total VRAM usage: %s.", String::humanize_size(total)));
}


void OS::print_resources_by_type(const Vector<String> &p_types) {
	ERR_FAIL_COND_MSG(p_types.size() == 0, "At least one type should be provided to print resources by type.");

	print_line(vformat("Resources currently in use for the following types: %s", p_types));

	RBMap<String, int> type_count;
	List<Ref<Resource>> resources;
	LoadedResourceCache::get_cached_resources(&resources);

	for (const Ref<Resource> &r : resources) {
		// A resource that was going away while the snapshot was taken.
		if (r.is_null()) {
			continue;
		}
		bool found = false;
		for (int i = 0; i < p_types.size(); i++) {
			if (r->is_class(p_types[i])) {
				found = true;
			}
		}
		if (!found) {
			continue;
		}

		const String class_name = r->get_class();
		if (!type_count.has(class_name)) {
			type_count[class_name] = 0;
		}
		type_count[class_name]++;

		print_line(vformat("%s: %s", class_name, r->get_path()));
		const Vector<StringName> meta_names = r->get_meta_list();
		for (const StringName &name : meta_names) {
			print_line(vformat("  %s: %s", name, r->get_meta(name)));
		}
	}

	for (const auto &E : type_count) {
		print_line(vformat("%s count: %d", E.key, E.value));
	}
}

uint64_t OS::get_static_memory_usage() const {
	return ::OS::get_singleton()->get_static_memory_usage();
}

uint64_t OS::get_static_memory_peak_usage() const {
	return ::OS::get_singleton()->get_static_memory_peak_usage();
}

Error OS::move_to_trash(const String &p_path) const {
	return ::OS::get_singleton()->move_to_trash(p_path);
}

String OS::get_user_data_dir() const {
	return ::OS::get_singleton()->get_user_data_dir();
}

String OS::get_system_dir(SystemDir p_dir, bool p_shared_storage) const {
	return ::OS::get_singleton()->get_system_dir(::OS::SystemDir(p_dir), p_shared_storage);
}

String OS::get_config_dir() const {
	return ::OS::get_singleton()->get_config_path();
}

String OS::get_data_dir() const {
	return ::OS::get_singleton()->get_data_path();
}

String OS::get_cache_dir() const {
	return ::OS::get_singleton()->get_cache_path();
}

String OS::get_unique_id() const {
	return ::OS::get_singleton()->get_unique_id();
}

String OS::get_keycode_string(Key p_code) const {
	return keycode_get_string(uint32_t(p_code));
}

bool OS::is_keycode_unicode(char32_t p_unicode) const {
	return keycode_has_unicode(uint32_t(p_unicode));
}

Key OS::find_keycode_from_string(const String &p_code) const {
	return Key(find_keycode(p_code));
}

void OS::set_use_file_access_save_and_swap(bool p_enable) {
	FileAccess::set_save_and_swap(p_enable);
}

Error OS::set_thread_name(const String &p_name) {
	return ::Thread::set_name(p_name);
}

uint64_t OS::get_thread_caller_id() const {
	return ::Thread::get_caller_id();
}

uint64_t OS::get_main_thread_id() const {
	return ::Thread::get_main_id();
}

bool OS::has_feature(const String &p_feature) const {
	return ::OS::get_singleton()->has_feature(p_feature);
}

bool OS::request_permission(const String &p_name) {
	return ::OS::get_singleton()->request_permission(p_name);
}

bool OS::request_permissions() {
	return ::OS::get_singleton()->request_permissions();
}

PackedStringArray OS::get_granted_permissions() const {
	return ::OS::get_singleton()->get_granted_permissions();
}

void OS::_bind_methods() {
	const StringName cls = get_class_static();

	ClassDB::bind_method(D_METHOD("get_connected_midi_inputs"), &OS::get_connected_midi_inputs);
	ClassDB::bind_method(D_METHOD("open_midi_inputs"), &OS::open_midi_inputs);
	ClassDB::bind_method(D_METHOD("close_midi_inputs"), &OS::close_midi_inputs);

	ClassDB::bind_method(D_METHOD("alert", "text", "title"), &OS::alert, DEFVAL("Alert!"));
	ClassDB::bind_method(D_METHOD("crash", "message"), &OS::crash);

	ClassDB::bind_method(D_METHOD("set_low_processor_usage_mode", "enable"), &OS::set_low_processor_usage_mode);
	ClassDB::bind_method(D_METHOD("is_in_low_processor_usage_mode"), &OS::is_in_low_processor_usage_mode);
	ClassDB::bind_method(D_METHOD("set_low_processor_usage_mode_sleep_usec", "usec"), &OS::set_low_processor_usage_mode_sleep_usec);
	ClassDB::bind_method(D_METHOD("get_low_processor_usage_mode_sleep_usec"), &OS::get_low_processor_usage_mode_sleep_usec);

	ClassDB::bind_method(D_METHOD("get_processor_count"), &OS::get_processor_count);
	ClassDB::bind_method(D_METHOD("get_processor_name"), &OS::get_processor_name);
	ClassDB::bind_method(D_METHOD("get_executable_path"), &OS::get_executable_path);

	MethodBind *execute_bind = ClassDB::bind_method(D_METHOD("execute", "path", "arguments", "output", "read_stderr", "open_console"), &OS::execute, DEFVAL(Array()), DEFVAL(false), DEFVAL(false));
	if (execute_bind) {
		// Arrays are shared, so a writable default would be one array that every call without an
		// array of its own appends to. A read-only array is copied when handed over, so each such
		// call appends to a fresh copy and the default stays empty.
		Array shared_default = execute_bind->get_default_arguments()[0];
		shared_default.make_read_only();
	}
	ClassDB::bind_method(D_METHOD("create_process", "path", "arguments", "open_console"), &OS::create_process, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("create_instance", "arguments"), &OS::create_instance);
	ClassDB::bind_method(D_METHOD("kill", "pid"), &OS::kill);
	ClassDB::bind_method(D_METHOD("shell_open", "uri"), &OS::shell_open);
	ClassDB::bind_method(D_METHOD("is_process_running", "pid"), &OS::is_process_running);
	ClassDB::bind_method(D_METHOD("get_process_id"), &OS::get_process_id);

	ClassDB::bind_method(D_METHOD("get_environment", "variable"), &OS::get_environment);
	ClassDB::bind_method(D_METHOD("set_environment", "variable", "value"), &OS::set_environment);
	ClassDB::bind_method(D_METHOD("has_environment", "variable"), &OS::has_environment);

	ClassDB::bind_method(D_METHOD("get_name"), &OS::get_name);
	ClassDB::bind_method(D_METHOD("get_cmdline_args"), &OS::get_cmdline_args);

	ClassDB::bind_method(D_METHOD("delay_usec", "usec"), &OS::delay_usec);
	ClassDB::bind_method(D_METHOD("delay_msec", "msec"), &OS::delay_msec);
	ClassDB::bind_method(D_METHOD("get_locale"), &OS::get_locale);
	ClassDB::bind_method(D_METHOD("get_locale_language"), &OS::get_locale_language);
	ClassDB::bind_method(D_METHOD("get_model_name"), &OS::get_model_name);

	ClassDB::bind_method(D_METHOD("is_userfs_persistent"), &OS::is_userfs_persistent);
	ClassDB::bind_method(D_METHOD("is_stdout_verbose"), &OS::is_stdout_verbose);
	ClassDB::bind_method(D_METHOD("can_use_threads"), &OS::can_use_threads);
	ClassDB::bind_method(D_METHOD("is_debug_build"), &OS::is_debug_build);

	ClassDB::bind_method(D_METHOD("dump_memory_to_file", "file"), &OS::dump_memory_to_file);
	ClassDB::bind_method(D_METHOD("dump_resources_to_file", "file"), &OS::dump_resources_to_file);
	ClassDB::bind_method(D_METHOD("print_resources_in_use", "short"), &OS::print_resources_in_use, DEFVAL(false));

	ClassDB::bind_method(D_METHOD("get_static_memory_usage"), &OS::get_static_memory_usage);
	ClassDB::bind_method(D_METHOD("get_static_memory_peak_usage"), &OS::get_static_memory_peak_usage);

	ClassDB::bind_method(D_METHOD("move_to_trash", "path"), &OS::move_to_trash);
	ClassDB::bind_method(D_METHOD("get_user_data_dir"), &OS::get_user_data_dir);
	ClassDB::bind_method(D_METHOD("get_system_dir", "dir", "shared_storage"), &OS::get_system_dir, DEFVAL(true));
	ClassDB::bind_method(D_METHOD("get_config_dir"), &OS::get_config_dir);
	ClassDB::bind_method(D_METHOD("get_data_dir"), &OS::get_data_dir);
	ClassDB::bind_method(D_METHOD("get_cache_dir"), &OS::get_cache_dir);
	ClassDB::bind_method(D_METHOD("get_unique_id"), &OS::get_unique_id);

	ClassDB::bind_method(D_METHOD("print_all_textures_by_size"), &OS::print_all_textures_by_size);
	ClassDB::bind_method(D_METHOD("print_resources_by_type", "types"), &OS::print_resources_by_type);
	ClassDB::bind_method(D_METHOD("print_all_resources", "tofile"), &OS::print_all_resources, DEFVAL(""));

	ClassDB::bind_method(D_METHOD("get_keycode_string", "code"), &OS::get_keycode_string);
	ClassDB::bind_method(D_METHOD("is_keycode_unicode", "code"), &OS::is_keycode_unicode);
	ClassDB::bind_method(D_METHOD("find_keycode_from_string", "string"), &OS::find_keycode_from_string);

	ClassDB::bind_method(D_METHOD("set_use_file_access_save_and_swap", "enabled"), &OS::set_use_file_access_save_and_swap);

	ClassDB::bind_method(D_METHOD("set_thread_name", "name"), &OS::set_thread_name);
	ClassDB::bind_method(D_METHOD("get_thread_caller_id"), &OS::get_thread_caller_id);
	ClassDB::bind_method(D_METHOD("get_main_thread_id"), &OS::get_main_thread_id);

	ClassDB::bind_method(D_METHOD("has_feature", "tag_name"), &OS::has_feature);

	ClassDB::bind_method(D_METHOD("request_permission", "name"), &OS::request_permission);
	ClassDB::bind_method(D_METHOD("request_permissions"), &OS::request_permissions);
	ClassDB::bind_method(D_METHOD("get_granted_permissions"), &OS::get_granted_permissions);

	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "low_processor_usage_mode"), "set_low_processor_usage_mode", "is_in_low_processor_usage_mode");
	ClassDB::add_property(cls, PropertyInfo(Variant::INT, "low_processor_usage_mode_sleep_usec"), "set_low_processor_usage_mode_sleep_usec", "get_low_processor_usage_mode_sleep_usec");
	ClassDB::set_property_default_value(cls, "low_processor_usage_mode", false);
	ClassDB::set_property_default_value(cls, "low_processor_usage_mode_sleep_usec", 6900);

	static const char *const video_drivers[] = { "VIDEO_DRIVER_VULKAN", "VIDEO_DRIVER_OPENGL_3" };
	static const char *const weekdays[] = { "DAY_SUNDAY", "DAY_MONDAY", "DAY_TUESDAY", "DAY_WEDNESDAY", "DAY_THURSDAY", "DAY_FRIDAY", "DAY_SATURDAY" };
	static const char *const months[] = { "MONTH_JANUARY", "MONTH_FEBRUARY", "MONTH_MARCH", "MONTH_APRIL", "MONTH_MAY", "MONTH_JUNE", "MONTH_JULY", "MONTH_AUGUST", "MONTH_SEPTEMBER", "MONTH_OCTOBER", "MONTH_NOVEMBER", "MONTH_DECEMBER" };
	static const char *const system_dirs[] = { "SYSTEM_DIR_DESKTOP", "SYSTEM_DIR_DCIM", "SYSTEM_DIR_DOCUMENTS", "SYSTEM_DIR_DOWNLOADS", "SYSTEM_DIR_MOVIES", "SYSTEM_DIR_MUSIC", "SYSTEM_DIR_PICTURES", "SYSTEM_DIR_RINGTONES" };
	static_assert(std::size(video_drivers) == VIDEO_DRIVER_OPENGL_3 + 1, "one name per video driver");
	static_assert(std::size(weekdays) == DAY_SATURDAY + 1, "one name per weekday");
	static_assert(std::size(months) == MONTH_DECEMBER, "one name per month");
	static_assert(std::size(system_dirs) == SYSTEM_DIR_RINGTONES + 1, "one name per system directory");
	for (int i = 0; i < int(std::size(video_drivers)); i++) {
		ClassDB::bind_integer_constant(cls, "VideoDriver", video_drivers[i], i);
	}
	for (int i = 0; i < int(std::size(weekdays)); i++) {
		ClassDB::bind_integer_constant(cls, "Weekday", weekdays[i], i);
	}
	for (int i = 0; i < int(std::size(months)); i++) {
		ClassDB::bind_integer_constant(cls, "Month", months[i], i + 1);
	}
	for (int i = 0; i < int(std::size(system_dirs)); i++) {
		ClassDB::bind_integer_constant(cls, "SystemDir", system_dirs[i], i);
	}
}

////// File //////

Error File::open_encrypted(const String &p_path, ModeFlags p_mode_flags, const Vector<uint8_t> &p_key) {
	// The encrypted layer either reads a whole file or writes a new one; opening for
	// WRITE_READ would truncate the file before the header check fails, losing it.
	ERR_FAIL_COND_V_MSG(p_mode_flags == WRITE_READ, ERR_INVALID_PARAMETER, "An encrypted file can't be opened with WRITE_READ: use WRITE to write a new one.");
	return _open_encrypted_layer(p_path, p_mode_flags, &p_key, String());
}

Error File::open_encrypted_pass(const String &p_path, ModeFlags p_mode_flags, const String &p_pass) {
	// Refused here for the same reason as in open_encrypted.
	ERR_FAIL_COND_V_MSG(p_mode_flags == WRITE_READ, ERR_INVALID_PARAMETER, "An encrypted file can't be opened with WRITE_READ: use WRITE to write a new one.");
	return _open_encrypted_layer(p_path, p_mode_flags, nullptr, p_pass);
}

Error File::_open_encrypted_layer(const String &p_path, ModeFlags p_mode_flags, const Vector<uint8_t> *p_key, const String &p_pass) {
	Error err = _open_plain_for_layer(p_path, p_mode_flags);
	if (err) {
		return err;
	}
	Ref<FileAccessEncrypted> fae;
	fae.instantiate();
	const FileAccessEncrypted::Mode mode = (p_mode_flags == WRITE) ? FileAccessEncrypted::MODE_ENCRYPT_AES256 : FileAccessEncrypted::MODE_DECRYPT;
	err = p_key ? fae->open_and_parse(f, *p_key, mode) : fae->open_and_parse_password(f, p_pass, mode);
	if (err) {
		close();
		return err;
	}
	f = fae;
	return OK;
}

Error File::open_compressed(const String &p_path, ModeFlags p_mode_flags, CompressionMode p_compress_mode) {
	Ref<FileAccessCompressed> fac;
	fac.instantiate();
	fac->set_format("GCPF", Compression::Mode(p_compress_mode));
	const Error err = fac->reopen_path(p_path, p_mode_flags);
	if (err) {
		return err;
	}
	f = fac;
	return OK;
}

Error File::_open_plain_for_layer(const String &p_path, ModeFlags p_mode_flags) {
	// The encrypted header is little-endian whatever the script's byte order: the layer reads it
	// on opening and writes it on closing through this plain access, so the flag stays off it.
	Error err = OK;
	f = FileAccess::open(p_path, p_mode_flags, &err);
	return err;
}

Error File::open(const String &p_path, ModeFlags p_mode_flags) {
	Error err = OK;
	f = FileAccess::open(p_path, p_mode_flags, &err);
	if (f.is_valid()) {
		f->set_big_endian(big_endian);
	}
	return err;
}

void File::flush() {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before flushing.");
	f->flush();
}

void File::close() {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened.");
	// Compressed and encrypted files are written out only now: bytes refused here must not
	// pass for a saved file.
	const String path = f->get_path();
	const Error err = f->close();
	f.unref();
	ERR_FAIL_COND_MSG(err != OK, "Could not write the file '" + path + "'.");
}

bool File::is_open() const {
	return f.is_valid();
}

String File::get_path() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), "", "File must be opened before use, or is lacking read-write permission.");
	return f->get_path();
}

String File::get_path_absolute() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), "", "File must be opened before use, or is lacking read-write permission.");
	return f->get_path_absolute();
}

void File::seek(int64_t p_position) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use, or is lacking read-write permission.");
	ERR_FAIL_COND_MSG(p_position < 0, "Seek position must be a positive integer.");
	f->seek(uint64_t(p_position));
}

void File::seek_end(int64_t p_position) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use, or is lacking read-write permission.");
	f->seek_end(p_position);
}

uint64_t File::get_position() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), 0, "File must be opened before use, or is lacking read-write permission.");
	return f->get_position();
}

uint64_t File::get_length() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), 0, "File must be opened before use, or is lacking read-write permission.");
	return f->get_length();
}

bool File::eof_reached() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), false, "File must be opened before use, or is lacking read-write permission.");
	return f->eof_reached();
}

uint8_t File::get_8() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), 0, "File must be opened before use, or is lacking read-write permission.");
	return f->get_8();
}

uint16_t File::get_16() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), 0, "File must be opened before use, or is lacking read-write permission.");
	return f->get_16();
}

uint32_t File::get_32() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), 0, "File must be opened before use, or is lacking read-write permission.");
	return f->get_32();
}

uint64_t File::get_64() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), 0, "File must be opened before use, or is lacking read-write permission.");
	return f->get_64();
}

float File::get_float() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), 0, "File must be opened before use, or is lacking read-write permission.");
	return f->get_float();
}

double File::get_double() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), 0, "File must be opened before use, or is lacking read-write permission.");
	return f->get_double();
}

real_t File::get_real() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), 0, "File must be opened before use, or is lacking read-write permission.");
	return f->get_real();
}

Vector<uint8_t> File::get_buffer(int64_t p_length) const {
	Vector<uint8_t> data;
	ERR_FAIL_COND_V_MSG(f.is_null(), data, "File must be opened before use, or is lacking read-write permission.");
	ERR_FAIL_COND_V_MSG(p_length < 0, data, "Length of buffer cannot be smaller than 0.");
	if (p_length == 0) {
		return data;
	}
	const Error err = p_length > INT32_MAX ? ERR_OUT_OF_MEMORY : OK;
	ERR_FAIL_COND_V_MSG(err != OK, data, "Can't resize data to " + itos(p_length) + " elements.");

	// The length comes from a script or from a file's own length field: read in chunks so the
	// array grows only with bytes that exist.
	constexpr int64_t CHUNK = 65536;
	int64_t total = 0;
	while (total < p_length) {
		const int64_t want = MIN(CHUNK, p_length - total);
		const Error resized = data.resize(int(total + want));
		ERR_FAIL_COND_V_MSG(resized != OK, Vector<uint8_t>(), "Can't resize data to " + itos(p_length) + " elements.");
		const uint64_t got = f->get_buffer(data.ptrw() + total, uint64_t(want));
		total += int64_t(got);
		if (int64_t(got) < want) {
			break;
		}
	}
	if (total < data.size()) {
		data.resize(int(total));
	}
	return data;
}

String File::get_line() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), String(), "File must be opened before use, or is lacking read-write permission.");
	return f->get_line();
}

Vector<String> File::get_csv_line(const String &p_delim) const {
	ERR_FAIL_COND_V_MSG(f.is_null(), Vector<String>(), "File must be opened before use, or is lacking read-write permission.");
	return f->get_csv_line(p_delim);
}

String File::get_as_text() const {
	ERR_FAIL_COND_V_MSG(f.is_null(), String(), "File must be opened before use, or is lacking read-write permission.");
	// Reading moves the position, which the caller gets back unchanged.
	Ref<FileAccess> fa = f;
	String text;
	const uint64_t original_pos = fa->get_position();
	fa->seek(0);
	uint64_t before = 0;
	String line = fa->get_line();
	while (!fa->eof_reached()) {
		// A line that consumed nothing short of the end means the file can't be read at all
		// (opened for writing, or a read error): stop instead of repeating the failed read.
		if (fa->get_position() == before) {
			fa->seek(original_pos);
			ERR_FAIL_V_MSG(String(), "Can't read the file as text: it is not open for reading, or a read failed.");
		}
		text += line + "\n";
		before = fa->get_position();
		line = fa->get_line();
	}
	text += line;
	fa->seek(original_pos);
	return text;
}

Variant File::get_var(bool p_allow_objects) const {
	ERR_FAIL_COND_V_MSG(f.is_null(), Variant(), "File must be opened before use, or is lacking read-write permission.");
	const uint32_t len = get_32();
	const Vector<uint8_t> buff = get_buffer(len);
	ERR_FAIL_COND_V((uint32_t)buff.size() != len, Variant());

	Variant v;
	const Error err = decode_variant(v, buff.ptr(), buff.size(), nullptr, p_allow_objects);
	ERR_FAIL_COND_V_MSG(err != OK, Variant(), "Error when trying to decode Variant.");
	return v;
}

String File::get_pascal_string() {
	ERR_FAIL_COND_V_MSG(f.is_null(), "", "File must be opened before use, or is lacking read-write permission.");
	return f->get_pascal_string();
}

String File::get_md5(const String &p_path) const {
	return FileAccess::get_md5(p_path);
}

String File::get_sha256(const String &p_path) const {
	return FileAccess::get_sha256(p_path);
}

bool File::file_exists(const String &p_name) {
	return FileAccess::exists(p_name);
}

uint64_t File::get_modified_time(const String &p_file) const {
	return FileAccess::get_modified_time(p_file);
}

bool File::is_big_endian() {
	return big_endian;
}

void File::set_big_endian(bool p_big_endian) {
	big_endian = p_big_endian;
	if (f.is_valid()) {
		f->set_big_endian(p_big_endian);
	}
}

Error File::get_error() const {
	if (f.is_null()) {
		return ERR_UNCONFIGURED;
	}
	return f->get_error();
}

void File::store_8(uint8_t p_dest) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use, or is lacking read-write permission.");
	f->store_8(p_dest);
}

void File::store_16(uint16_t p_dest) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use, or is lacking read-write permission.");
	f->store_16(p_dest);
}

void File::store_32(uint32_t p_dest) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use, or is lacking read-write permission.");
	f->store_32(p_dest);
}

void File::store_64(uint64_t p_dest) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use, or is lacking read-write permission.");
	f->store_64(p_dest);
}

void File::store_float(float p_dest) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use, or is lacking read-write permission.");
	f->store_float(p_dest);
}

void File::store_double(double p_dest) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use, or is lacking read-write permission.");
	f->store_double(p_dest);
}

void File::store_real(real_t p_real) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use, or is lacking read-write permission.");
	f->store_real(p_real);
}

void File::store_buffer(const Vector<uint8_t> &p_buffer) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use, or is lacking read-write permission.");
	if (p_buffer.is_empty()) {
		return;
	}
	f->store_buffer(p_buffer.ptr(), uint64_t(p_buffer.size()));
}

void File::store_line(const String &p_string) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use, or is lacking read-write permission.");
	f->store_line(p_string);
}

void File::store_csv_line(const Vector<String> &p_values, const String &p_delim) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use, or is lacking read-write permission.");
	f->store_csv_line(p_values, p_delim);
}

void File::store_string(const String &p_string) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use, or is lacking read-write permission.");
	f->store_string(p_string);
}

void File::store_var(const Variant &p_var, bool p_full_objects) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use, or is lacking read-write permission.");
	int len = 0;
	Error err = encode_variant(p_var, nullptr, len, p_full_objects);
	ERR_FAIL_COND_MSG(err != OK, "Error when trying to encode Variant.");

	Vector<uint8_t> buff;
	buff.resize(len);
	err = encode_variant(p_var, buff.ptrw(), len, p_full_objects);
	ERR_FAIL_COND_MSG(err != OK, "Error when trying to encode Variant.");

	store_32(uint32_t(len));
	store_buffer(buff);
}

void File::store_pascal_string(const String &p_string) {
	ERR_FAIL_COND_MSG(f.is_null(), "File must be opened before use, or is lacking read-write permission.");
	f->store_pascal_string(p_string);
}

void File::_bind_methods() {
	const StringName cls = get_class_static();

	ClassDB::bind_method(D_METHOD("open_encrypted", "path", "mode_flags", "key"), &File::open_encrypted);
	ClassDB::bind_method(D_METHOD("open_encrypted_with_pass", "path", "mode_flags", "pass"), &File::open_encrypted_pass);
	ClassDB::bind_method(D_METHOD("open_compressed", "path", "mode_flags", "compression_mode"), &File::open_compressed, DEFVAL(0));
	ClassDB::bind_method(D_METHOD("open", "path", "flags"), &File::open);
	ClassDB::bind_method(D_METHOD("flush"), &File::flush);
	ClassDB::bind_method(D_METHOD("close"), &File::close);
	ClassDB::bind_method(D_METHOD("get_path"), &File::get_path);
	ClassDB::bind_method(D_METHOD("get_path_absolute"), &File::get_path_absolute);
	ClassDB::bind_method(D_METHOD("is_open"), &File::is_open);
	ClassDB::bind_method(D_METHOD("seek", "position"), &File::seek);
	ClassDB::bind_method(D_METHOD("seek_end", "position"), &File::seek_end, DEFVAL(0));
	ClassDB::bind_method(D_METHOD("get_position"), &File::get_position);
	ClassDB::bind_method(D_METHOD("get_length"), &File::get_length);
	ClassDB::bind_method(D_METHOD("eof_reached"), &File::eof_reached);
	ClassDB::bind_method(D_METHOD("get_8"), &File::get_8);
	ClassDB::bind_method(D_METHOD("get_16"), &File::get_16);
	ClassDB::bind_method(D_METHOD("get_32"), &File::get_32);
	ClassDB::bind_method(D_METHOD("get_64"), &File::get_64);
	ClassDB::bind_method(D_METHOD("get_float"), &File::get_float);
	ClassDB::bind_method(D_METHOD("get_double"), &File::get_double);
	ClassDB::bind_method(D_METHOD("get_real"), &File::get_real);
	ClassDB::bind_method(D_METHOD("get_buffer", "length"), &File::get_buffer);
	ClassDB::bind_method(D_METHOD("get_line"), &File::get_line);
	ClassDB::bind_method(D_METHOD("get_csv_line", "delim"), &File::get_csv_line, DEFVAL(","));
	ClassDB::bind_method(D_METHOD("get_as_text"), &File::get_as_text);
	ClassDB::bind_method(D_METHOD("get_md5", "path"), &File::get_md5);
	ClassDB::bind_method(D_METHOD("get_sha256", "path"), &File::get_sha256);
	ClassDB::bind_method(D_METHOD("is_big_endian"), &File::is_big_endian);
	ClassDB::bind_method(D_METHOD("set_big_endian", "big_endian"), &File::set_big_endian);
	ClassDB::bind_method(D_METHOD("get_error"), &File::get_error);
	ClassDB::bind_method(D_METHOD("get_var", "allow_objects"), &File::get_var, DEFVAL(false));

	ClassDB::bind_method(D_METHOD("store_8", "value"), &File::store_8);
	ClassDB::bind_method(D_METHOD("store_16", "value"), &File::store_16);
	ClassDB::bind_method(D_METHOD("store_32", "value"), &File::store_32);
	ClassDB::bind_method(D_METHOD("store_64", "value"), &File::store_64);
	ClassDB::bind_method(D_METHOD("store_float", "value"), &File::store_float);
	ClassDB::bind_method(D_METHOD("store_double", "value"), &File::store_double);
	ClassDB::bind_method(D_METHOD("store_real", "value"), &File::store_real);
	ClassDB::bind_method(D_METHOD("store_buffer", "buffer"), &File::store_buffer);
	ClassDB::bind_method(D_METHOD("store_line", "line"), &File::store_line);
	ClassDB::bind_method(D_METHOD("store_csv_line", "values", "delim"), &File::store_csv_line, DEFVAL(","));
	ClassDB::bind_method(D_METHOD("store_string", "string"), &File::store_string);
	ClassDB::bind_method(D_METHOD("store_var", "value", "full_objects"), &File::store_var, DEFVAL(false));

	ClassDB::bind_method(D_METHOD("store_pascal_string", "string"), &File::store_pascal_string);
	ClassDB::bind_method(D_METHOD("get_pascal_string"), &File::get_pascal_string);

	ClassDB::bind_static_method(cls, D_METHOD("file_exists", "path"), &File::file_exists);
	ClassDB::bind_method(D_METHOD("get_modified_time", "file"), &File::get_modified_time);

	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "big_endian"), "set_big_endian", "is_big_endian");

	ClassDB::bind_integer_constant(cls, "ModeFlags", "READ", READ);
	ClassDB::bind_integer_constant(cls, "ModeFlags", "WRITE", WRITE);
	ClassDB::bind_integer_constant(cls, "ModeFlags", "READ_WRITE", READ_WRITE);
	ClassDB::bind_integer_constant(cls, "ModeFlags", "WRITE_READ", WRITE_READ);

	ClassDB::bind_integer_constant(cls, "CompressionMode", "COMPRESSION_FASTLZ", COMPRESSION_FASTLZ);
	ClassDB::bind_integer_constant(cls, "CompressionMode", "COMPRESSION_DEFLATE", COMPRESSION_DEFLATE);
	ClassDB::bind_integer_constant(cls, "CompressionMode", "COMPRESSION_ZSTD", COMPRESSION_ZSTD);
	ClassDB::bind_integer_constant(cls, "CompressionMode", "COMPRESSION_GZIP", COMPRESSION_GZIP);
}

////// Directory //////

Directory::Directory() {
	d = DirAccess::create(DirAccess::ACCESS_RESOURCES);
}

bool Directory::is_open() const {
	return d.is_valid() && opened;
}

Error Directory::open(const String &p_path) {
	Error err = OK;
	Ref<DirAccess> alt = DirAccess::open(p_path, &err);
	if (alt.is_null()) {
		return err;
	}
	d = alt;
	opened = true;
	return OK;
}

Error Directory::list_dir_begin() {
	ERR_FAIL_COND_V_MSG(!is_open(), ERR_UNCONFIGURED, "Directory must be opened before use.");
	return d->list_dir_begin();
}

String Directory::get_next() {
	ERR_FAIL_COND_V_MSG(!is_open(), "", "Directory must be opened before use.");
	String next = d->get_next();
	while (!next.is_empty() && ((!include_navigational && (next == "." || next == "..")) || (!include_hidden && d->current_is_hidden()))) {
		next = d->get_next();
	}
	return next;
}

bool Directory::current_is_dir() const {
	ERR_FAIL_COND_V_MSG(!is_open(), false, "Directory must be opened before use.");
	return d->current_is_dir();
}

void Directory::list_dir_end() {
	ERR_FAIL_COND_MSG(!is_open(), "Directory must be opened before use.");
	d->list_dir_end();
}

PackedStringArray Directory::_get_contents(bool p_directories) {
	PackedStringArray ret;
	ERR_FAIL_COND_V_MSG(!is_open(), ret, "Directory must be opened before use.");
	list_dir_begin();
	for (String s = get_next(); !s.is_empty(); s = get_next()) {
		if (current_is_dir() == p_directories) {
			ret.push_back(s);
		}
	}
	// Ends the listing even where the platform keeps it open after the last entry.
	list_dir_end();
	ret.sort();
	return ret;
}

PackedStringArray Directory::get_files() {
	return _get_contents(false);
}

PackedStringArray Directory::get_directories() {
	return _get_contents(true);
}

int Directory::get_drive_count() {
	ERR_FAIL_COND_V_MSG(!is_open(), 0, "Directory must be opened before use.");
	return d->get_drive_count();
}

String Directory::get_drive(int p_drive) {
	ERR_FAIL_COND_V_MSG(!is_open(), "", "Directory must be opened before use.");
	return d->get_drive(p_drive);
}

int Directory::get_current_drive() {
	ERR_FAIL_COND_V_MSG(!is_open(), 0, "Directory must be opened before use.");
	return d->get_current_drive();
}

Error Directory::change_dir(String p_dir) {
	ERR_FAIL_COND_V_MSG(d.is_null(), ERR_UNCONFIGURED, "Directory is not configured properly.");
	const Error err = d->change_dir(p_dir);
	if (err != OK) {
		return err;
	}
	opened = true;
	return OK;
}

String Directory::get_current_dir() {
	ERR_FAIL_COND_V_MSG(!is_open(), "", "Directory must be opened before use.");
	return d->get_current_dir();
}

Error Directory::make_dir(String p_dir) {
	ERR_FAIL_COND_V_MSG(d.is_null(), ERR_UNCONFIGURED, "Directory is not configured properly.");
	if (p_dir.is_absolute_path()) {
		Ref<DirAccess> da = DirAccess::create_by_path(p_dir);
		ERR_FAIL_COND_V(da.is_null(), ERR_CANT_CREATE);
		return da->make_dir(p_dir);
	}
	return d->make_dir(p_dir);
}

Error Directory::make_dir_recursive(String p_dir) {
	ERR_FAIL_COND_V_MSG(d.is_null(), ERR_UNCONFIGURED, "Directory is not configured properly.");
	if (p_dir.is_absolute_path()) {
		Ref<DirAccess> da = DirAccess::create_by_path(p_dir);
		ERR_FAIL_COND_V(da.is_null(), ERR_CANT_CREATE);
		return da->make_dir_recursive(p_dir);
	}
	return d->make_dir_recursive(p_dir);
}

bool Directory::file_exists(String p_file) {
	ERR_FAIL_COND_V_MSG(d.is_null(), false, "Directory is not configured properly.");
	if (p_file.is_absolute_path()) {
		return FileAccess::exists(p_file);
	}
	return d->file_exists(p_file);
}

bool Directory::dir_exists(String p_dir) {
	ERR_FAIL_COND_V_MSG(d.is_null(), false, "Directory is not configured properly.");
	if (p_dir.is_absolute_path()) {
		return DirAccess::exists(p_dir);
	}
	return d->dir_exists(p_dir);
}

uint64_t Directory::get_space_left() {
	ERR_FAIL_COND_V_MSG(d.is_null(), 0, "Directory must be opened before use.");
	// Whole kibibytes: the last partial one may not be usable.
	return d->get_space_left() & ~uint64_t(1023);
}

Error Directory::copy(String p_from, String p_to) {
	ERR_FAIL_COND_V_MSG(!is_open(), ERR_UNCONFIGURED, "Directory must be opened before use.");
	return d->copy(p_from, p_to);
}

Error Directory::rename(String p_from, String p_to) {
	ERR_FAIL_COND_V_MSG(!is_open(), ERR_UNCONFIGURED, "Directory must be opened before use.");
	ERR_FAIL_COND_V_MSG(p_from.is_empty() || p_from == "." || p_from == "..", ERR_INVALID_PARAMETER, "Invalid path to rename.");

	if (p_from.is_absolute_path()) {
		Ref<DirAccess> da = DirAccess::create_by_path(p_from);
		ERR_FAIL_COND_V(da.is_null(), ERR_CANT_CREATE);
		ERR_FAIL_COND_V_MSG(!da->file_exists(p_from) && !da->dir_exists(p_from), ERR_DOES_NOT_EXIST, "File or directory does not exist.");
		return da->rename(p_from, p_to);
	}

	ERR_FAIL_COND_V_MSG(!d->file_exists(p_from) && !d->dir_exists(p_from), ERR_DOES_NOT_EXIST, "File or directory does not exist.");
	return d->rename(p_from, p_to);
}

Error Directory::remove(String p_name) {
	ERR_FAIL_COND_V_MSG(!is_open(), ERR_UNCONFIGURED, "Directory must be opened before use.");
	if (p_name.is_absolute_path()) {
		Ref<DirAccess> da = DirAccess::create_by_path(p_name);
		ERR_FAIL_COND_V(da.is_null(), ERR_CANT_CREATE);
		return da->remove(p_name);
	}
	return d->remove(p_name);
}

void Directory::set_include_navigational(bool p_enable) {
	include_navigational = p_enable;
}

bool Directory::get_include_navigational() const {
	return include_navigational;
}

void Directory::set_include_hidden(bool p_enable) {
	include_hidden = p_enable;
}

bool Directory::get_include_hidden() const {
	return include_hidden;
}

void Directory::_bind_methods() {
	const StringName cls = get_class_static();

	ClassDB::bind_method(D_METHOD("open", "path"), &Directory::open);
	ClassDB::bind_method(D_METHOD("list_dir_begin"), &Directory::list_dir_begin);
	ClassDB::bind_method(D_METHOD("get_next"), &Directory::get_next);
	ClassDB::bind_method(D_METHOD("current_is_dir"), &Directory::current_is_dir);
	ClassDB::bind_method(D_METHOD("list_dir_end"), &Directory::list_dir_end);
	ClassDB::bind_method(D_METHOD("get_files"), &Directory::get_files);
	ClassDB::bind_method(D_METHOD("get_directories"), &Directory::get_directories);
	ClassDB::bind_method(D_METHOD("get_drive_count"), &Directory::get_drive_count);
	ClassDB::bind_method(D_METHOD("get_drive", "idx"), &Directory::get_drive);
	ClassDB::bind_method(D_METHOD("get_current_drive"), &Directory::get_current_drive);
	ClassDB::bind_method(D_METHOD("change_dir", "todir"), &Directory::change_dir);
	ClassDB::bind_method(D_METHOD("get_current_dir"), &Directory::get_current_dir);
	ClassDB::bind_method(D_METHOD("make_dir", "path"), &Directory::make_dir);
	ClassDB::bind_method(D_METHOD("make_dir_recursive", "path"), &Directory::make_dir_recursive);
	ClassDB::bind_method(D_METHOD("file_exists", "path"), &Directory::file_exists);
	ClassDB::bind_method(D_METHOD("dir_exists", "path"), &Directory::dir_exists);
	ClassDB::bind_method(D_METHOD("get_space_left"), &Directory::get_space_left);
	ClassDB::bind_method(D_METHOD("copy", "from", "to"), &Directory::copy);
	ClassDB::bind_method(D_METHOD("rename", "from", "to"), &Directory::rename);
	ClassDB::bind_method(D_METHOD("remove", "path"), &Directory::remove);

	ClassDB::bind_method(D_METHOD("set_include_navigational", "enable"), &Directory::set_include_navigational);
	ClassDB::bind_method(D_METHOD("get_include_navigational"), &Directory::get_include_navigational);
	ClassDB::bind_method(D_METHOD("set_include_hidden", "enable"), &Directory::set_include_hidden);
	ClassDB::bind_method(D_METHOD("get_include_hidden"), &Directory::get_include_hidden);

	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "include_navigational"), "set_include_navigational", "get_include_navigational");
	ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "include_hidden"), "set_include_hidden", "get_include_hidden");
}

////// Marshalls //////

Marshalls *Marshalls::singleton = nullptr;

Marshalls::~Marshalls() {
	if (singleton == this) {
		singleton = nullptr;
	}
}

String Marshalls::variant_to_base64(const Variant &p_var, bool p_full_objects) {
	int len = 0;
	Error err = encode_variant(p_var, nullptr, len, p_full_objects);
	ERR_FAIL_COND_V_MSG(err != OK, "", "Error when trying to encode Variant.");

	Vector<uint8_t> buff;
	buff.resize(len);
	err = encode_variant(p_var, buff.ptrw(), len, p_full_objects);
	ERR_FAIL_COND_V_MSG(err != OK, "", "Error when trying to encode Variant.");

	String ret = CryptoCore::base64_encode_to_string(buff.ptr(), len);
	ERR_FAIL_COND_V(ret.is_empty(), ret);
	return ret;
}

Variant Marshalls::base64_to_variant(const String &p_str, bool p_allow_objects) {
	int strlen = p_str.length();
	CharString cstr = p_str.ascii();

	Vector<uint8_t> buf;
	buf.resize(strlen / 4 * 3 + 1);
	uint8_t *w = buf.ptrw();

	size_t len = 0;
	ERR_FAIL_COND_V(CryptoCore::b64_decode(&w[0], buf.size(), &len, (unsigned char *)cstr.get_data(), strlen) != OK, Variant());

	Variant v;
	Error err = decode_variant(v, &w[0], int(len), nullptr, p_allow_objects);
	ERR_FAIL_COND_V_MSG(err != OK, Variant(), "Error when trying to decode Variant.");
	return v;
}

String Marshalls::raw_to_base64(const Vector<uint8_t> &p_arr) {
	String ret = CryptoCore::base64_encode_to_string(p_arr.ptr(), int(p_arr.size()));
	ERR_FAIL_COND_V(ret.is_empty(), ret);
	return ret;
}

Vector<uint8_t> Marshalls::base64_to_raw(const String &p_str) {
	int strlen = p_str.length();
	CharString cstr = p_str.ascii();

	size_t arr_len = 0;
	Vector<uint8_t> buf;
	buf.resize(strlen / 4 * 3 + 1);
	uint8_t *w = buf.ptrw();
	ERR_FAIL_COND_V(CryptoCore::b64_decode(&w[0], buf.size(), &arr_len, (unsigned char *)cstr.get_data(), strlen) != OK, Vector<uint8_t>());

	buf.resize(int(arr_len));
	return buf;
}

String Marshalls::utf8_to_base64(const String &p_str) {
	CharString cstr = p_str.utf8();
	String ret = CryptoCore::base64_encode_to_string((const uint8_t *)cstr.get_data(), cstr.length());
	ERR_FAIL_COND_V(ret.is_empty(), ret);
	return ret;
}

String Marshalls::base64_to_utf8(const String &p_str) {
	int strlen = p_str.length();
	CharString cstr = p_str.ascii();

	Vector<uint8_t> buf;
	buf.resize(strlen / 4 * 3 + 1 + 1);
	uint8_t *w = buf.ptrw();

	size_t len = 0;
	ERR_FAIL_COND_V(CryptoCore::b64_decode(&w[0], buf.size(), &len, (unsigned char *)cstr.get_data(), strlen) != OK, String());

	// The terminator slot is beyond what the decoder may fill, so it always exists; the text
	// ends at the first zero byte.
	w[len] = 0;
	return String::from_utf8((const char *)&w[0]);
}

void Marshalls::_bind_methods() {
	ClassDB::bind_method(D_METHOD("variant_to_base64", "variant", "full_objects"), &Marshalls::variant_to_base64, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("base64_to_variant", "base64_str", "allow_objects"), &Marshalls::base64_to_variant, DEFVAL(false));

	ClassDB::bind_method(D_METHOD("raw_to_base64", "array"), &Marshalls::raw_to_base64);
	ClassDB::bind_method(D_METHOD("base64_to_raw", "base64_str"), &Marshalls::base64_to_raw);

	ClassDB::bind_method(D_METHOD("utf8_to_base64", "utf8_str"), &Marshalls::utf8_to_base64);
	ClassDB::bind_method(D_METHOD("base64_to_utf8", "base64_str"), &Marshalls::base64_to_utf8);
}

////// Thread //////

void Thread::_start_func(void *p_userdata) {
	// The holder's reference moves into a local one that keeps the object alive for the run.
	Ref<Thread> *holder = static_cast<Ref<Thread> *>(p_userdata);
	Ref<Thread> t = *holder;
	memdelete(holder);

	// The identifier as this thread knows it: the starting thread may not have stored it in
	// `thread` yet.
	const String id = itos(int64_t(::Thread::get_caller_id()));

	Object *target = t->target_callable.get_object();
	if (target == nullptr) {
		t->running.store(false);
		ERR_FAIL_MSG(vformat("Could not call function '%s' on previously freed instance to start thread %s.", t->target_callable.get_method(), id));
	}

	const String func_name = t->target_callable.is_custom() ? String(t->target_callable) : String(t->target_callable.get_method());
	::Thread::set_name(func_name);

	Callable::CallError ce;
	t->target_callable.callp(nullptr, 0, t->ret, ce);
	t->running.store(false);
	if (ce.error != Callable::CallError::CALL_OK) {
		ERR_FAIL_MSG("Could not call function '" + func_name + "' to start thread " + id + ": " + Variant::get_callable_error_text(t->target_callable, nullptr, 0, ce) + ".");
	}
}

Error Thread::start(const Callable &p_callable, Priority p_priority) {
	ERR_FAIL_COND_V_MSG(is_started(), ERR_ALREADY_IN_USE, "Thread already started.");
	ERR_FAIL_COND_V(!p_callable.is_valid(), ERR_INVALID_PARAMETER);
	ERR_FAIL_INDEX_V(p_priority, PRIORITY_MAX, ERR_INVALID_PARAMETER);

	ret = Variant();
	target_callable = p_callable;
	running.store(true);

	Ref<Thread> *holder = memnew(Ref<Thread>(this));
	::Thread::Settings settings;
	settings.priority = ::Thread::Priority(p_priority);
	thread.start(_start_func, holder, settings);
	if (!thread.is_started()) {
		// The platform refused the thread (and said so): undo the start.
		memdelete(holder);
		running.store(false);
		target_callable = Callable();
		return ERR_CANT_CREATE;
	}
	return OK;
}

String Thread::get_id() const {
	return itos(int64_t(thread.get_id()));
}

bool Thread::is_started() const {
	return thread.is_started();
}

bool Thread::is_alive() const {
	return running.load();
}

Variant Thread::wait_to_finish() {
	ERR_FAIL_COND_V_MSG(!is_started(), Variant(), "Thread must have been started to wait for its completion.");
	thread.wait_to_finish();
	if (thread.is_started()) {
		// A thread cannot join itself (reported by the join); its run is still going, so
		// nothing it uses may change under it.
		return Variant();
	}
	Variant r = ret;
	target_callable = Callable();
	return r;
}

void Thread::_bind_methods() {
	const StringName cls = get_class_static();

	ClassDB::bind_method(D_METHOD("start", "callable", "priority"), &Thread::start, DEFVAL(int(PRIORITY_NORMAL)));
	ClassDB::bind_method(D_METHOD("get_id"), &Thread::get_id);
	ClassDB::bind_method(D_METHOD("is_started"), &Thread::is_started);
	ClassDB::bind_method(D_METHOD("is_alive"), &Thread::is_alive);
	ClassDB::bind_method(D_METHOD("wait_to_finish"), &Thread::wait_to_finish);

	ClassDB::bind_integer_constant(cls, "Priority", "PRIORITY_LOW", PRIORITY_LOW);
	ClassDB::bind_integer_constant(cls, "Priority", "PRIORITY_NORMAL", PRIORITY_NORMAL);
	ClassDB::bind_integer_constant(cls, "Priority", "PRIORITY_HIGH", PRIORITY_HIGH);
}

////// Mutex //////

void Mutex::lock() {
	mutex.lock();
	if (depth++ == 0) {
		owner.store(std::this_thread::get_id());
	}
}

Error Mutex::try_lock() {
	if (!mutex.try_lock()) {
		return ERR_BUSY;
	}
	if (depth++ == 0) {
		owner.store(std::this_thread::get_id());
	}
	return OK;
}

void Mutex::unlock() {
	ERR_FAIL_COND_MSG(owner.load() != std::this_thread::get_id(), "The mutex can only be unlocked by the thread that locked it.");
	if (--depth == 0) {
		owner.store(std::thread::id());
	}
	mutex.unlock();
}

void Mutex::_bind_methods() {
	ClassDB::bind_method(D_METHOD("lock"), &Mutex::lock);
	ClassDB::bind_method(D_METHOD("try_lock"), &Mutex::try_lock);
	ClassDB::bind_method(D_METHOD("unlock"), &Mutex::unlock);
}

////// Semaphore //////

void Semaphore::wait() {
	semaphore.wait();
}

Error Semaphore::try_wait() {
	return semaphore.try_wait() ? OK : ERR_BUSY;
}

void Semaphore::post() {
	semaphore.post();
}

void Semaphore::_bind_methods() {
	ClassDB::bind_method(D_METHOD("wait"), &Semaphore::wait);
	ClassDB::bind_method(D_METHOD("try_wait"), &Semaphore::try_wait);
	ClassDB::bind_method(D_METHOD("post"), &Semaphore::post);
}


// ---- ResourceLoader ----

ResourceLoader *ResourceLoader::singleton = nullptr;

Error ResourceLoader::load_threaded_request(const String &p_path, const String &p_type_hint, bool p_use_sub_threads) {
	return ::ResourceLoader::load_threaded_request(p_path, p_type_hint, p_use_sub_threads);
}

ResourceLoader::ThreadLoadStatus ResourceLoader::load_threaded_get_status(const String &p_path, Array p_progress) {
	float progress = 0;
	const ::ResourceLoader::ThreadLoadStatus status = ::ResourceLoader::load_threaded_get_status(p_path, &progress);
	if (p_progress.resize(1) == OK) {
		p_progress[0] = progress;
	}
	return ThreadLoadStatus(status);
}

Ref<Resource> ResourceLoader::load_threaded_get(const String &p_path) {
	Error error;
	return ::ResourceLoader::load_threaded_get(p_path, &error);
}

Ref<Resource> ResourceLoader::load(const String &p_path, const String &p_type_hint, CacheMode p_cache_mode) {
	Error err = OK;
	Ref<Resource> ret = ::ResourceLoader::load(p_path, p_type_hint, ResourceFormatLoader::CacheMode(p_cache_mode), &err);
	ERR_FAIL_COND_V_MSG(err != OK, ret, "Error loading resource: '" + p_path + "'.");
	return ret;
}

Vector<String> ResourceLoader::get_recognized_extensions_for_type(const String &p_type) {
	List<String> extensions;
	::ResourceLoader::get_recognized_extensions_for_type(p_type, &extensions);
	Vector<String> ret;
	for (const String &E : extensions) {
		ret.push_back(E);
	}
	return ret;
}

void ResourceLoader::add_resource_format_loader(Ref<ResourceFormatLoader> p_format_loader, bool p_at_front) {
	::ResourceLoader::add_resource_format_loader(p_format_loader, p_at_front);
}

void ResourceLoader::remove_resource_format_loader(Ref<ResourceFormatLoader> p_format_loader) {
	::ResourceLoader::remove_resource_format_loader(p_format_loader);
}

void ResourceLoader::set_abort_on_missing_resources(bool p_abort) {
	::ResourceLoader::set_abort_on_missing_resources(p_abort);
}

Vector<String> ResourceLoader::get_dependencies(const String &p_path) {
	List<String> deps;
	::ResourceLoader::get_dependencies(p_path, &deps);
	Vector<String> ret;
	for (const String &E : deps) {
		ret.push_back(E);
	}
	return ret;
}

bool ResourceLoader::has_cached(const String &p_path) {
	return ::ResourceLoader::has_cached(p_path);
}

bool ResourceLoader::exists(const String &p_path, const String &p_type_hint) {
	return ::ResourceLoader::exists(p_path, p_type_hint);
}

int64_t ResourceLoader::get_resource_uid(const String &p_path) {
	return ::ResourceLoader::get_resource_uid(p_path);
}

void ResourceLoader::_bind_methods() {
	::ClassDB::bind_method(D_METHOD("load_threaded_request", "path", "type_hint", "use_sub_threads"), &ResourceLoader::load_threaded_request, DEFVAL(""), DEFVAL(false));
	::ClassDB::bind_method(D_METHOD("load_threaded_get_status", "path", "progress"), &ResourceLoader::load_threaded_get_status, DEFVAL(Array()));
	::ClassDB::bind_method(D_METHOD("load_threaded_get", "path"), &ResourceLoader::load_threaded_get);

	::ClassDB::bind_method(D_METHOD("load", "path", "type_hint", "cache_mode"), &ResourceLoader::load, DEFVAL(""), DEFVAL(CACHE_MODE_REUSE));
	::ClassDB::bind_method(D_METHOD("get_recognized_extensions_for_type", "type"), &ResourceLoader::get_recognized_extensions_for_type);
	::ClassDB::bind_method(D_METHOD("add_resource_format_loader", "format_loader", "at_front"), &ResourceLoader::add_resource_format_loader, DEFVAL(false));
	::ClassDB::bind_method(D_METHOD("remove_resource_format_loader", "format_loader"), &ResourceLoader::remove_resource_format_loader);
	::ClassDB::bind_method(D_METHOD("set_abort_on_missing_resources", "abort"), &ResourceLoader::set_abort_on_missing_resources);
	::ClassDB::bind_method(D_METHOD("get_dependencies", "path"), &ResourceLoader::get_dependencies);
	::ClassDB::bind_method(D_METHOD("has_cached", "path"), &ResourceLoader::has_cached);
	::ClassDB::bind_method(D_METHOD("exists", "path", "type_hint"), &ResourceLoader::exists, DEFVAL(""));
	::ClassDB::bind_method(D_METHOD("get_resource_uid", "path"), &ResourceLoader::get_resource_uid);

	const StringName cls = get_class_static();
	::ClassDB::bind_integer_constant(cls, "ThreadLoadStatus", "THREAD_LOAD_INVALID_RESOURCE", THREAD_LOAD_INVALID_RESOURCE);
	::ClassDB::bind_integer_constant(cls, "ThreadLoadStatus", "THREAD_LOAD_IN_PROGRESS", THREAD_LOAD_IN_PROGRESS);
	::ClassDB::bind_integer_constant(cls, "ThreadLoadStatus", "THREAD_LOAD_FAILED", THREAD_LOAD_FAILED);
	::ClassDB::bind_integer_constant(cls, "ThreadLoadStatus", "THREAD_LOAD_LOADED", THREAD_LOAD_LOADED);
	::ClassDB::bind_integer_constant(cls, "CacheMode", "CACHE_MODE_IGNORE", CACHE_MODE_IGNORE);
	::ClassDB::bind_integer_constant(cls, "CacheMode", "CACHE_MODE_REUSE", CACHE_MODE_REUSE);
	::ClassDB::bind_integer_constant(cls, "CacheMode", "CACHE_MODE_REPLACE", CACHE_MODE_REPLACE);
}

static_assert(int(ResourceLoader::THREAD_LOAD_LOADED) == int(::ResourceLoader::THREAD_LOAD_LOADED), "script statuses convert by value");
static_assert(int(ResourceLoader::CACHE_MODE_REPLACE) == int(ResourceFormatLoader::CACHE_MODE_REPLACE), "script cache modes convert by value");

// ---- ResourceSaver ----

ResourceSaver *ResourceSaver::singleton = nullptr;

Error ResourceSaver::save(const String &p_path, const Ref<Resource> &p_resource, SaverFlags p_flags) {
	ERR_FAIL_COND_V_MSG(p_resource.is_null(), ERR_INVALID_PARAMETER, "Can't save empty resource to path '" + p_path + "'.");
	return ::ResourceSaver::save(p_path, p_resource, uint32_t(p_flags));
}

Vector<String> ResourceSaver::get_recognized_extensions(const Ref<Resource> &p_resource) {
	ERR_FAIL_COND_V_MSG(p_resource.is_null(), Vector<String>(), "It's not a reference to a valid Resource object.");
	List<String> extensions;
	::ResourceSaver::get_recognized_extensions(p_resource, &extensions);
	Vector<String> ret;
	for (const String &E : extensions) {
		ret.push_back(E);
	}
	return ret;
}

void ResourceSaver::add_resource_format_saver(Ref<ResourceFormatSaver> p_format_saver, bool p_at_front) {
	::ResourceSaver::add_resource_format_saver(p_format_saver, p_at_front);
}

void ResourceSaver::remove_resource_format_saver(Ref<ResourceFormatSaver> p_format_saver) {
	::ResourceSaver::remove_resource_format_saver(p_format_saver);
}

void ResourceSaver::_bind_methods() {
	::ClassDB::bind_method(D_METHOD("save", "path", "resource", "flags"), &ResourceSaver::save, DEFVAL(FLAG_NONE));
	::ClassDB::bind_method(D_METHOD("get_recognized_extensions", "type"), &ResourceSaver::get_recognized_extensions);
	::ClassDB::bind_method(D_METHOD("add_resource_format_saver", "format_saver", "at_front"), &ResourceSaver::add_resource_format_saver, DEFVAL(false));
	::ClassDB::bind_method(D_METHOD("remove_resource_format_saver", "format_saver"), &ResourceSaver::remove_resource_format_saver);

	struct Flag {
		const char *name;
		SaverFlags value;
	};
	static const Flag flags[] = {
		{ "FLAG_NONE", FLAG_NONE },
		{ "FLAG_RELATIVE_PATHS", FLAG_RELATIVE_PATHS },
		{ "FLAG_BUNDLE_RESOURCES", FLAG_BUNDLE_RESOURCES },
		{ "FLAG_CHANGE_PATH", FLAG_CHANGE_PATH },
		{ "FLAG_OMIT_EDITOR_PROPERTIES", FLAG_OMIT_EDITOR_PROPERTIES },
		{ "FLAG_SAVE_BIG_ENDIAN", FLAG_SAVE_BIG_ENDIAN },
		{ "FLAG_COMPRESS", FLAG_COMPRESS },
		{ "FLAG_REPLACE_SUBRESOURCE_PATHS", FLAG_REPLACE_SUBRESOURCE_PATHS },
	};
	static_assert(sizeof(flags) / sizeof(flags[0]) == 8, "eight saver flags");
	for (const Flag &flag : flags) {
		::ClassDB::bind_integer_constant(get_class_static(), "SaverFlags", flag.name, flag.value, true);
	}
}

// ---- Geometry2D ----

Geometry2D *Geometry2D::singleton = nullptr;

static Array outlines_to_array(const Vector<Vector<Vector2>> &p_outlines) {
	Array ret;
	for (const Vector<Vector2> &outline : p_outlines) {
		ret.push_back(Variant(outline));
	}
	return ret;
}

bool Geometry2D::is_point_in_circle(const Vector2 &p_point, const Vector2 &p_circle_pos, real_t p_circle_radius) {
	return ::Geometry2D::is_point_in_circle(p_point, p_circle_pos, p_circle_radius);
}

Variant Geometry2D::segment_intersects_segment(const Vector2 &p_from_a, const Vector2 &p_to_a, const Vector2 &p_from_b, const Vector2 &p_to_b) {
	Vector2 result;
	if (::Geometry2D::segment_intersects_segment(p_from_a, p_to_a, p_from_b, p_to_b, &result)) {
		return result;
	}
	return Variant();
}

Variant Geometry2D::line_intersects_line(const Vector2 &p_from_a, const Vector2 &p_dir_a, const Vector2 &p_from_b, const Vector2 &p_dir_b) {
	Vector2 result;
	if (::Geometry2D::line_intersects_line(p_from_a, p_dir_a, p_from_b, p_dir_b, result)) {
		return result;
	}
	return Variant();
}

Vector<Vector2> Geometry2D::get_closest_points_between_segments(const Vector2 &p_p1, const Vector2 &p_q1, const Vector2 &p_p2, const Vector2 &p_q2) {
	Vector2 r1, r2;
	::Geometry2D::get_closest_points_between_segments(p_p1, p_q1, p_p2, p_q2, r1, r2);
	Vector<Vector2> r;
	r.push_back(r1);
	r.push_back(r2);
	return r;
}

Vector2 Geometry2D::get_closest_point_to_segment(const Vector2 &p_point, const Vector2 &p_a, const Vector2 &p_b) {
	return ::Geometry2D::get_closest_point_to_segment(p_point, p_a, p_b);
}

Vector2 Geometry2D::get_closest_point_to_segment_uncapped(const Vector2 &p_point, const Vector2 &p_a, const Vector2 &p_b) {
	return ::Geometry2D::get_closest_point_to_segment_uncapped(p_point, p_a, p_b);
}

bool Geometry2D::point_is_inside_triangle(const Vector2 &p_point, const Vector2 &p_a, const Vector2 &p_b, const Vector2 &p_c) const {
	return ::Geometry2D::is_point_in_triangle(p_point, p_a, p_b, p_c);
}

bool Geometry2D::is_polygon_clockwise(const Vector<Vector2> &p_polygon) {
	return ::Geometry2D::is_polygon_clockwise(p_polygon);
}

bool Geometry2D::is_point_in_polygon(const Vector2 &p_point, const Vector<Vector2> &p_polygon) {
	return ::Geometry2D::is_point_in_polygon(p_point, p_polygon);
}

Vector<int> Geometry2D::triangulate_polygon(const Vector<Vector2> &p_polygon) {
	return ::Geometry2D::triangulate_polygon(p_polygon);
}

Vector<int> Geometry2D::triangulate_delaunay(const Vector<Vector2> &p_points) {
	return ::Geometry2D::triangulate_delaunay(p_points);
}

Vector<Vector2> Geometry2D::convex_hull(const Vector<Vector2> &p_points) {
	return ::Geometry2D::convex_hull(p_points);
}

Array Geometry2D::merge_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b) {
	return outlines_to_array(::Geometry2D::merge_polygons(p_polygon_a, p_polygon_b));
}

Array Geometry2D::clip_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b) {
	return outlines_to_array(::Geometry2D::clip_polygons(p_polygon_a, p_polygon_b));
}

Array Geometry2D::intersect_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b) {
	return outlines_to_array(::Geometry2D::intersect_polygons(p_polygon_a, p_polygon_b));
}

Array Geometry2D::exclude_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b) {
	return outlines_to_array(::Geometry2D::exclude_polygons(p_polygon_a, p_polygon_b));
}

Array Geometry2D::clip_polyline_with_polygon(const Vector<Vector2> &p_polyline, const Vector<Vector2> &p_polygon) {
	return outlines_to_array(::Geometry2D::clip_polyline_with_polygon(p_polyline, p_polygon));
}

Array Geometry2D::intersect_polyline_with_polygon(const Vector<Vector2> &p_polyline, const Vector<Vector2> &p_polygon) {
	return outlines_to_array(::Geometry2D::intersect_polyline_with_polygon(p_polyline, p_polygon));
}

Array Geometry2D::offset_polygon(const Vector<Vector2> &p_polygon, real_t p_delta, PolyJoinType p_join_type) {
	return outlines_to_array(::Geometry2D::offset_polygon(p_polygon, p_delta, ::Geometry2D::PolyJoinType(p_join_type)));
}

Array Geometry2D::offset_polyline(const Vector<Vector2> &p_polyline, real_t p_delta, PolyJoinType p_join_type, PolyEndType p_end_type) {
	return outlines_to_array(::Geometry2D::offset_polyline(p_polyline, p_delta, ::Geometry2D::PolyJoinType(p_join_type), ::Geometry2D::PolyEndType(p_end_type)));
}

Dictionary Geometry2D::make_atlas(const Vector<Vector2> &p_rects) {
	Vector<Vector2i> rects;
	for (const Vector2 &size : p_rects) {
		rects.push_back(Vector2i(size));
	}
	Vector<Vector2i> result;
	Vector2i size;
	::Geometry2D::make_atlas(rects, result, size);

	Vector<Vector2> points;
	for (const Vector2i &position : result) {
		points.push_back(Vector2(position.x, position.y));
	}
	Dictionary ret;
	ret["points"] = points;
	ret["size"] = Vector2(size.x, size.y);
	return ret;
}

static_assert(int(Geometry2D::OPERATION_XOR) == int(::Geometry2D::OPERATION_XOR), "script operations convert by value");
static_assert(int(Geometry2D::JOIN_MITER) == int(::Geometry2D::JOIN_MITER), "script joins convert by value");
static_assert(int(Geometry2D::END_ROUND) == int(::Geometry2D::END_ROUND), "script ends convert by value");

void Geometry2D::_bind_methods() {
	::ClassDB::bind_method(D_METHOD("is_point_in_circle", "point", "circle_position", "circle_radius"), &Geometry2D::is_point_in_circle);
	::ClassDB::bind_method(D_METHOD("segment_intersects_segment", "from_a", "to_a", "from_b", "to_b"), &Geometry2D::segment_intersects_segment);
	::ClassDB::bind_method(D_METHOD("line_intersects_line", "from_a", "dir_a", "from_b", "dir_b"), &Geometry2D::line_intersects_line);
	::ClassDB::bind_method(D_METHOD("get_closest_points_between_segments", "p1", "q1", "p2", "q2"), &Geometry2D::get_closest_points_between_segments);
	::ClassDB::bind_method(D_METHOD("get_closest_point_to_segment", "point", "s1", "s2"), &Geometry2D::get_closest_point_to_segment);
	::ClassDB::bind_method(D_METHOD("get_closest_point_to_segment_uncapped", "point", "s1", "s2"), &Geometry2D::get_closest_point_to_segment_uncapped);
	::ClassDB::bind_method(D_METHOD("point_is_inside_triangle", "point", "a", "b", "c"), &Geometry2D::point_is_inside_triangle);
	::ClassDB::bind_method(D_METHOD("is_polygon_clockwise", "polygon"), &Geometry2D::is_polygon_clockwise);
	::ClassDB::bind_method(D_METHOD("is_point_in_polygon", "point", "polygon"), &Geometry2D::is_point_in_polygon);
	::ClassDB::bind_method(D_METHOD("triangulate_polygon", "polygon"), &Geometry2D::triangulate_polygon);
	::ClassDB::bind_method(D_METHOD("triangulate_delaunay", "points"), &Geometry2D::triangulate_delaunay);
	::ClassDB::bind_method(D_METHOD("convex_hull", "points"), &Geometry2D::convex_hull);
	::ClassDB::bind_method(D_METHOD("merge_polygons", "polygon_a", "polygon_b"), &Geometry2D::merge_polygons);
	::ClassDB::bind_method(D_METHOD("clip_polygons", "polygon_a", "polygon_b"), &Geometry2D::clip_polygons);
	::ClassDB::bind_method(D_METHOD("intersect_polygons", "polygon_a", "polygon_b"), &Geometry2D::intersect_polygons);
	::ClassDB::bind_method(D_METHOD("exclude_polygons", "polygon_a", "polygon_b"), &Geometry2D::exclude_polygons);
	::ClassDB::bind_method(D_METHOD("clip_polyline_with_polygon", "polyline", "polygon"), &Geometry2D::clip_polyline_with_polygon);
	::ClassDB::bind_method(D_METHOD("intersect_polyline_with_polygon", "polyline", "polygon"), &Geometry2D::intersect_polyline_with_polygon);
	::ClassDB::bind_method(D_METHOD("offset_polygon", "polygon", "delta", "join_type"), &Geometry2D::offset_polygon, DEFVAL(JOIN_SQUARE));
	::ClassDB::bind_method(D_METHOD("offset_polyline", "polyline", "delta", "join_type", "end_type"), &Geometry2D::offset_polyline, DEFVAL(JOIN_SQUARE), DEFVAL(END_SQUARE));
	::ClassDB::bind_method(D_METHOD("make_atlas", "sizes"), &Geometry2D::make_atlas);

	const StringName cls = get_class_static();
	::ClassDB::bind_integer_constant(cls, "PolyBooleanOperation", "OPERATION_UNION", OPERATION_UNION);
	::ClassDB::bind_integer_constant(cls, "PolyBooleanOperation", "OPERATION_DIFFERENCE", OPERATION_DIFFERENCE);
	::ClassDB::bind_integer_constant(cls, "PolyBooleanOperation", "OPERATION_INTERSECTION", OPERATION_INTERSECTION);
	::ClassDB::bind_integer_constant(cls, "PolyBooleanOperation", "OPERATION_XOR", OPERATION_XOR);
	::ClassDB::bind_integer_constant(cls, "PolyJoinType", "JOIN_SQUARE", JOIN_SQUARE);
	::ClassDB::bind_integer_constant(cls, "PolyJoinType", "JOIN_ROUND", JOIN_ROUND);
	::ClassDB::bind_integer_constant(cls, "PolyJoinType", "JOIN_MITER", JOIN_MITER);
	::ClassDB::bind_integer_constant(cls, "PolyEndType", "END_POLYGON", END_POLYGON);
	::ClassDB::bind_integer_constant(cls, "PolyEndType", "END_JOINED", END_JOINED);
	::ClassDB::bind_integer_constant(cls, "PolyEndType", "END_BUTT", END_BUTT);
	::ClassDB::bind_integer_constant(cls, "PolyEndType", "END_SQUARE", END_SQUARE);
	::ClassDB::bind_integer_constant(cls, "PolyEndType", "END_ROUND", END_ROUND);
}

// ---- Geometry3D ----

Geometry3D *Geometry3D::singleton = nullptr;

static Vector<Vector3> point_and_normal(const Vector3 &p_point, const Vector3 &p_normal) {
	Vector<Vector3> r;
	r.push_back(p_point);
	r.push_back(p_normal);
	return r;
}

Array Geometry3D::build_box_planes(const Vector3 &p_extents) {
	Array planes;
	planes.push_back(Plane(Vector3(1, 0, 0), p_extents.x));
	planes.push_back(Plane(Vector3(-1, 0, 0), p_extents.x));
	planes.push_back(Plane(Vector3(0, 1, 0), p_extents.y));
	planes.push_back(Plane(Vector3(0, -1, 0), p_extents.y));
	planes.push_back(Plane(Vector3(0, 0, 1), p_extents.z));
	planes.push_back(Plane(Vector3(0, 0, -1), p_extents.z));
	return planes;
}

static Array planes_to_array(const Vector<Plane> &p_planes) {
	Array ret;
	for (const Plane &plane : p_planes) {
		ret.push_back(plane);
	}
	return ret;
}

Array Geometry3D::build_cylinder_planes(float p_radius, float p_height, int p_sides, int p_axis) {
	return planes_to_array(::Geometry3D::build_cylinder_planes(p_radius, p_height, p_sides, p_axis));
}

Array Geometry3D::build_capsule_planes(float p_radius, float p_height, int p_sides, int p_lats, int p_axis) {
	return planes_to_array(::Geometry3D::build_capsule_planes(p_radius, p_height, p_sides, p_lats, p_axis));
}

Vector<Vector3> Geometry3D::get_closest_points_between_segments(const Vector3 &p1, const Vector3 &p2, const Vector3 &q1, const Vector3 &q2) {
	Vector3 r1, r2;
	::Geometry3D::get_closest_points_between_segments(p1, p2, q1, q2, r1, r2);
	return point_and_normal(r1, r2);
}

Vector3 Geometry3D::get_closest_point_to_segment(const Vector3 &p_point, const Vector3 &p_a, const Vector3 &p_b) {
	return ::Geometry3D::get_closest_point_to_segment(p_point, p_a, p_b);
}

Vector3 Geometry3D::get_closest_point_to_segment_uncapped(const Vector3 &p_point, const Vector3 &p_a, const Vector3 &p_b) {
	return ::Geometry3D::get_closest_point_to_segment_uncapped(p_point, p_a, p_b);
}

Variant Geometry3D::ray_intersects_triangle(const Vector3 &p_from, const Vector3 &p_dir, const Vector3 &p_v0, const Vector3 &p_v1, const Vector3 &p_v2) {
	Vector3 res;
	if (::Geometry3D::ray_intersects_triangle(p_from, p_dir, p_v0, p_v1, p_v2, &res)) {
		return res;
	}
	return Variant();
}

Variant Geometry3D::segment_intersects_triangle(const Vector3 &p_from, const Vector3 &p_to, const Vector3 &p_v0, const Vector3 &p_v1, const Vector3 &p_v2) {
	Vector3 res;
	if (::Geometry3D::segment_intersects_triangle(p_from, p_to, p_v0, p_v1, p_v2, &res)) {
		return res;
	}
	return Variant();
}

Vector<Vector3> Geometry3D::segment_intersects_sphere(const Vector3 &p_from, const Vector3 &p_to, const Vector3 &p_sphere_pos, real_t p_sphere_radius) {
	Vector3 res, norm;
	if (!::Geometry3D::segment_intersects_sphere(p_from, p_to, p_sphere_pos, p_sphere_radius, &res, &norm)) {
		return Vector<Vector3>();
	}
	return point_and_normal(res, norm);
}

Vector<Vector3> Geometry3D::segment_intersects_cylinder(const Vector3 &p_from, const Vector3 &p_to, float p_height, float p_radius) {
	Vector3 res, norm;
	if (!::Geometry3D::segment_intersects_cylinder(p_from, p_to, p_height, p_radius, &res, &norm, Vector3::AXIS_Z)) {
		return Vector<Vector3>();
	}
	return point_and_normal(res, norm);
}

Vector<Vector3> Geometry3D::segment_intersects_convex(const Vector3 &p_from, const Vector3 &p_to, const Array &p_planes) {
	Vector<Plane> planes;
	for (int i = 0; i < p_planes.size(); i++) {
		planes.push_back(p_planes[i]);
	}
	Vector3 res, norm;
	if (!::Geometry3D::segment_intersects_convex(p_from, p_to, planes.ptr(), planes.size(), &res, &norm)) {
		return Vector<Vector3>();
	}
	return point_and_normal(res, norm);
}

Vector<Vector3> Geometry3D::clip_polygon(const Vector<Vector3> &p_points, const Plane &p_plane) {
	return ::Geometry3D::clip_polygon(p_points, p_plane);
}

void Geometry3D::_bind_methods() {
	::ClassDB::bind_method(D_METHOD("build_box_planes", "extents"), &Geometry3D::build_box_planes);
	::ClassDB::bind_method(D_METHOD("build_cylinder_planes", "radius", "height", "sides", "axis"), &Geometry3D::build_cylinder_planes, DEFVAL(Vector3::AXIS_Z));
	::ClassDB::bind_method(D_METHOD("build_capsule_planes", "radius", "height", "sides", "lats", "axis"), &Geometry3D::build_capsule_planes, DEFVAL(Vector3::AXIS_Z));
	::ClassDB::bind_method(D_METHOD("get_closest_points_between_segments", "p1", "p2", "q1", "q2"), &Geometry3D::get_closest_points_between_segments);
	::ClassDB::bind_method(D_METHOD("get_closest_point_to_segment", "point", "s1", "s2"), &Geometry3D::get_closest_point_to_segment);
	::ClassDB::bind_method(D_METHOD("get_closest_point_to_segment_uncapped", "point", "s1", "s2"), &Geometry3D::get_closest_point_to_segment_uncapped);
	::ClassDB::bind_method(D_METHOD("ray_intersects_triangle", "from", "dir", "a", "b", "c"), &Geometry3D::ray_intersects_triangle);
	::ClassDB::bind_method(D_METHOD("segment_intersects_triangle", "from", "to", "a", "b", "c"), &Geometry3D::segment_intersects_triangle);
	::ClassDB::bind_method(D_METHOD("segment_intersects_sphere", "from", "to", "sphere_position", "sphere_radius"), &Geometry3D::segment_intersects_sphere);
	::ClassDB::bind_method(D_METHOD("segment_intersects_cylinder", "from", "to", "height", "radius"), &Geometry3D::segment_intersects_cylinder);
	::ClassDB::bind_method(D_METHOD("segment_intersects_convex", "from", "to", "planes"), &Geometry3D::segment_intersects_convex);
	::ClassDB::bind_method(D_METHOD("clip_polygon", "points", "plane"), &Geometry3D::clip_polygon);
}

// ---- Engine ----

Engine *Engine::singleton = nullptr;

void Engine::set_physics_ticks_per_second(int p_ips) {
	::Engine::get_singleton()->set_physics_ticks_per_second(p_ips);
}

int Engine::get_physics_ticks_per_second() const {
	return ::Engine::get_singleton()->get_physics_ticks_per_second();
}

void Engine::set_physics_jitter_fix(double p_threshold) {
	::Engine::get_singleton()->set_physics_jitter_fix(p_threshold);
}

double Engine::get_physics_jitter_fix() const {
	return ::Engine::get_singleton()->get_physics_jitter_fix();
}

double Engine::get_physics_interpolation_fraction() const {
	return ::Engine::get_singleton()->get_physics_interpolation_fraction();
}

void Engine::set_target_fps(int p_fps) {
	::Engine::get_singleton()->set_target_fps(p_fps);
}

int Engine::get_target_fps() const {
	return ::Engine::get_singleton()->get_target_fps();
}

void Engine::set_time_scale(double p_scale) {
	::Engine::get_singleton()->set_time_scale(p_scale);
}

double Engine::get_time_scale() {
	return ::Engine::get_singleton()->get_time_scale();
}

int Engine::get_frames_drawn() {
	// The low 32 bits, read as signed: no narrowing of an out-of-range value.
	return int(int32_t(uint32_t(::Engine::get_singleton()->get_frames_drawn())));
}

double Engine::get_frames_per_second() const {
	return ::Engine::get_singleton()->get_frames_per_second();
}

uint64_t Engine::get_physics_frames() const {
	return ::Engine::get_singleton()->get_physics_frames();
}

uint64_t Engine::get_process_frames() const {
	return ::Engine::get_singleton()->get_process_frames();
}

MainLoop *Engine::get_main_loop() const {
	return ::OS::get_singleton() ? ::OS::get_singleton()->get_main_loop() : nullptr;
}

Dictionary Engine::get_version_info() const {
	const VersionInfo &v = ENGINE_VERSION;
	Dictionary dict;
	dict["major"] = v.major;
	dict["minor"] = v.minor;
	dict["patch"] = v.patch;
	dict["hex"] = (v.major << 16) | (v.minor << 8) | v.patch;
	dict["status"] = String(v.status);
	dict["build"] = String(v.build);
	dict["year"] = v.year;
	const String hash = String(v.hash);
	dict["hash"] = hash.is_empty() ? String("unknown") : hash;

	String stringver = itos(v.major) + "." + itos(v.minor);
	if (v.patch != 0) {
		stringver += "." + itos(v.patch);
	}
	stringver += "-" + String(v.status) + " (" + String(v.build) + ")";
	dict["string"] = stringver;
	return dict;
}

Dictionary Engine::get_author_info() const {
	const ::Engine *engine = ::Engine::get_singleton();
	Dictionary dict;
	dict["lead_developers"] = engine->array_from_info(AUTHORS_LEAD_DEVELOPERS);
	dict["project_managers"] = engine->array_from_info(AUTHORS_PROJECT_MANAGERS);
	dict["founders"] = engine->array_from_info(AUTHORS_FOUNDERS);
	dict["developers"] = engine->array_from_info(AUTHORS_DEVELOPERS);
	return dict;
}

Array Engine::get_copyright_info() const {
	const ::Engine *engine = ::Engine::get_singleton();
	Array components;
	for (int component_index = 0; component_index < COPYRIGHT_INFO_COUNT; component_index++) {
		const ComponentCopyright &cp_info = COPYRIGHT_INFO[component_index];
		Dictionary component_dict;
		component_dict["name"] = String::from_utf8(cp_info.name);
		Array parts;
		for (int i = 0; i < cp_info.part_count; i++) {
			const ComponentCopyrightPart &cp_part = cp_info.parts[i];
			Dictionary part_dict;
			part_dict["files"] = engine->array_from_info_count(cp_part.files, cp_part.file_count);
			part_dict["copyright"] = engine->array_from_info_count(cp_part.copyright_statements, cp_part.copyright_count);
			part_dict["license"] = String::from_utf8(cp_part.license);
			parts.push_back(part_dict);
		}
		component_dict["parts"] = parts;
		components.push_back(component_dict);
	}
	return components;
}

Dictionary Engine::get_donor_info() const {
	const ::Engine *engine = ::Engine::get_singleton();
	Dictionary donors;
	donors["platinum_sponsors"] = engine->array_from_info(DONORS_SPONSOR_PLATINUM);
	donors["gold_sponsors"] = engine->array_from_info(DONORS_SPONSOR_GOLD);
	donors["silver_sponsors"] = engine->array_from_info(DONORS_SPONSOR_SILVER);
	donors["bronze_sponsors"] = engine->array_from_info(DONORS_SPONSOR_BRONZE);
	donors["mini_sponsors"] = engine->array_from_info(DONORS_SPONSOR_MINI);
	donors["gold_donors"] = engine->array_from_info(DONORS_GOLD);
	donors["silver_donors"] = engine->array_from_info(DONORS_SILVER);
	donors["bronze_donors"] = engine->array_from_info(DONORS_BRONZE);
	return donors;
}

Dictionary Engine::get_license_info() const {
	Dictionary licenses;
	for (int i = 0; i < LICENSE_COUNT; i++) {
		licenses[String(LICENSE_NAMES[i])] = String(LICENSE_BODIES[i]);
	}
	return licenses;
}

String Engine::get_license_text() const {
	return String(ENGINE_LICENSE_TEXT);
}

bool Engine::is_in_physics_frame() const {
	return ::Engine::get_singleton()->is_in_physics_frame();
}

bool Engine::has_singleton(const StringName &p_name) const {
	return ::Engine::get_singleton()->has_singleton(p_name);
}

Object *Engine::get_singleton_object(const StringName &p_name) const {
	HashMap<StringName, ObjectID>::ConstIterator E = script_singletons.find(p_name);
	if (E && ::Engine::get_singleton()->has_singleton(p_name)) {
		Object *object = ObjectDB::get_instance(E->value);
		ERR_FAIL_NULL_V_MSG(object, nullptr, "The object registered as singleton '" + String(p_name) + "' has been freed.");
		return object;
	}
	return ::Engine::get_singleton()->get_singleton_object(p_name);
}

void Engine::register_singleton(const StringName &p_name, Object *p_object) {
	ERR_FAIL_COND_MSG(has_singleton(p_name), "Singleton already registered: " + String(p_name));
	ERR_FAIL_COND_MSG(!String(p_name).is_valid_identifier(), "Singleton name is not a valid identifier: " + String(p_name));
	::Engine::Singleton s;
	s.class_name = p_name;
	s.name = p_name;
	s.ptr = p_object;
	s.user_created = true;
	::Engine::get_singleton()->add_singleton(s);
	script_singletons[p_name] = p_object ? p_object->get_instance_id() : ObjectID();
}

void Engine::unregister_singleton(const StringName &p_name) {
	ERR_FAIL_COND_MSG(!has_singleton(p_name), "Attempt to remove unregistered singleton: " + String(p_name));
	ERR_FAIL_COND_MSG(!::Engine::get_singleton()->is_singleton_user_created(p_name), "Attempt to remove non-user created singleton: " + String(p_name));
	::Engine::get_singleton()->remove_singleton(p_name);
	script_singletons.erase(p_name);
}

Vector<String> Engine::get_singleton_list() const {
	List<::Engine::Singleton> singletons;
	::Engine::get_singleton()->get_singletons(&singletons);
	Vector<String> ret;
	for (const ::Engine::Singleton &E : singletons) {
		ret.push_back(E.name);
	}
	return ret;
}

void Engine::register_script_language(ScriptLanguage *p_language) {
	ERR_FAIL_NULL(p_language);
	ScriptServer::register_language(p_language);
}

int Engine::get_script_language_count() {
	return ScriptServer::get_language_count();
}

ScriptLanguage *Engine::get_script_language(int p_index) const {
	return ScriptServer::get_language(p_index);
}

bool Engine::is_editor_hint() const {
	return ::Engine::get_singleton()->is_editor_hint();
}

void Engine::set_print_error_messages(bool p_enabled) {
	_print_error_enabled = p_enabled;
}

bool Engine::is_printing_error_messages() const {
	return _print_error_enabled;
}

void Engine::_bind_methods() {
	::ClassDB::bind_method(D_METHOD("set_physics_ticks_per_second", "physics_ticks_per_second"), &Engine::set_physics_ticks_per_second);
	::ClassDB::bind_method(D_METHOD("get_physics_ticks_per_second"), &Engine::get_physics_ticks_per_second);
	::ClassDB::bind_method(D_METHOD("set_physics_jitter_fix", "physics_jitter_fix"), &Engine::set_physics_jitter_fix);
	::ClassDB::bind_method(D_METHOD("get_physics_jitter_fix"), &Engine::get_physics_jitter_fix);
	::ClassDB::bind_method(D_METHOD("get_physics_interpolation_fraction"), &Engine::get_physics_interpolation_fraction);
	::ClassDB::bind_method(D_METHOD("set_target_fps", "target_fps"), &Engine::set_target_fps);
	::ClassDB::bind_method(D_METHOD("get_target_fps"), &Engine::get_target_fps);
	::ClassDB::bind_method(D_METHOD("set_time_scale", "time_scale"), &Engine::set_time_scale);
	::ClassDB::bind_method(D_METHOD("get_time_scale"), &Engine::get_time_scale);
	::ClassDB::bind_method(D_METHOD("get_frames_drawn"), &Engine::get_frames_drawn);
	::ClassDB::bind_method(D_METHOD("get_frames_per_second"), &Engine::get_frames_per_second);
	::ClassDB::bind_method(D_METHOD("get_physics_frames"), &Engine::get_physics_frames);
	::ClassDB::bind_method(D_METHOD("get_process_frames"), &Engine::get_process_frames);
	::ClassDB::bind_method(D_METHOD("get_main_loop"), &Engine::get_main_loop);
	::ClassDB::bind_method(D_METHOD("get_version_info"), &Engine::get_version_info);
	::ClassDB::bind_method(D_METHOD("get_author_info"), &Engine::get_author_info);
	::ClassDB::bind_method(D_METHOD("get_copyright_info"), &Engine::get_copyright_info);
	::ClassDB::bind_method(D_METHOD("get_donor_info"), &Engine::get_donor_info);
	::ClassDB::bind_method(D_METHOD("get_license_info"), &Engine::get_license_info);
	::ClassDB::bind_method(D_METHOD("get_license_text"), &Engine::get_license_text);
	::ClassDB::bind_method(D_METHOD("is_in_physics_frame"), &Engine::is_in_physics_frame);
	::ClassDB::bind_method(D_METHOD("has_singleton", "name"), &Engine::has_singleton);
	::ClassDB::bind_method(D_METHOD("get_singleton", "name"), &Engine::get_singleton_object);
	::ClassDB::bind_method(D_METHOD("register_singleton", "name", "instance"), &Engine::register_singleton);
	::ClassDB::bind_method(D_METHOD("unregister_singleton", "name"), &Engine::unregister_singleton);
	::ClassDB::bind_method(D_METHOD("get_singleton_list"), &Engine::get_singleton_list);
	::ClassDB::bind_method(D_METHOD("register_script_language", "language"), &Engine::register_script_language);
	::ClassDB::bind_method(D_METHOD("get_script_language_count"), &Engine::get_script_language_count);
	::ClassDB::bind_method(D_METHOD("get_script_language", "index"), &Engine::get_script_language);
	::ClassDB::bind_method(D_METHOD("is_editor_hint"), &Engine::is_editor_hint);
	::ClassDB::bind_method(D_METHOD("set_print_error_messages", "enabled"), &Engine::set_print_error_messages);
	::ClassDB::bind_method(D_METHOD("is_printing_error_messages"), &Engine::is_printing_error_messages);

	const StringName cls = get_class_static();
	::ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "print_error_messages"), "set_print_error_messages", "is_printing_error_messages");
	::ClassDB::add_property(cls, PropertyInfo(Variant::INT, "physics_ticks_per_second"), "set_physics_ticks_per_second", "get_physics_ticks_per_second");
	::ClassDB::add_property(cls, PropertyInfo(Variant::INT, "target_fps"), "set_target_fps", "get_target_fps");
	::ClassDB::add_property(cls, PropertyInfo(Variant::FLOAT, "time_scale"), "set_time_scale", "get_time_scale");
	::ClassDB::add_property(cls, PropertyInfo(Variant::FLOAT, "physics_jitter_fix"), "set_physics_jitter_fix", "get_physics_jitter_fix");
}

// ---- ClassDB ----

namespace special {

template <typename T>
static Vector<String> names_to_strings(const List<T> &p_names) {
	Vector<String> ret;
	for (const T &E : p_names) {
		ret.push_back(E);
	}
	return ret;
}

Vector<String> ClassDB::get_class_list() const {
	List<StringName> classes;
	::ClassDB::get_class_list(&classes);
	return names_to_strings(classes);
}

Vector<String> ClassDB::get_inheriters_from_class(const StringName &p_class) const {
	List<StringName> classes;
	::ClassDB::get_inheriters_from_class(p_class, &classes);
	return names_to_strings(classes);
}

StringName ClassDB::get_parent_class(const StringName &p_class) const {
	return ::ClassDB::get_parent_class(p_class);
}

bool ClassDB::class_exists(const StringName &p_class) const {
	return ::ClassDB::class_exists(p_class);
}

bool ClassDB::is_parent_class(const StringName &p_class, const StringName &p_inherits) const {
	return ::ClassDB::is_parent_class(p_class, p_inherits);
}

bool ClassDB::can_instantiate(const StringName &p_class) const {
	return ::ClassDB::can_instantiate(p_class);
}

Variant ClassDB::instantiate(const StringName &p_class) const {
	// A counted object's value holds its first reference, so it dies with the last script
	// reference; a plain object is the script's to free.
	Object *obj = ::ClassDB::instantiate(p_class);
	if (!obj) {
		return Variant();
	}
	return Variant(obj);
}

bool ClassDB::has_signal(const StringName &p_class, const StringName &p_signal) const {
	return ::ClassDB::has_signal(p_class, p_signal);
}

Dictionary ClassDB::get_signal(const StringName &p_class, const StringName &p_signal) const {
	MethodInfo signal;
	if (::ClassDB::get_signal(p_class, p_signal, &signal)) {
		return signal;
	}
	return Dictionary();
}

Array ClassDB::get_signal_list(const StringName &p_class, bool p_no_inheritance) const {
	List<MethodInfo> signals;
	::ClassDB::get_signal_list(p_class, &signals, p_no_inheritance);
	Array ret;
	for (const MethodInfo &E : signals) {
		ret.push_back(Dictionary(E));
	}
	return ret;
}

Array ClassDB::get_property_list(const StringName &p_class, bool p_no_inheritance) const {
	List<PropertyInfo> plist;
	::ClassDB::get_property_list(p_class, &plist, p_no_inheritance);
	Array ret;
	for (const PropertyInfo &E : plist) {
		ret.push_back(Dictionary(E));
	}
	return ret;
}

Variant ClassDB::get_property(Object *p_object, const StringName &p_property) const {
	ERR_FAIL_NULL_V(p_object, Variant());
	Variant ret;
	::ClassDB::get_property(p_object, p_property, ret);
	return ret;
}

Error ClassDB::set_property(Object *p_object, const StringName &p_property, const Variant &p_value) const {
	ERR_FAIL_NULL_V(p_object, ERR_UNAVAILABLE);
	bool valid = false;
	if (!::ClassDB::set_property(p_object, p_property, p_value, &valid)) {
		return ERR_UNAVAILABLE;
	}
	if (!valid) {
		return ERR_INVALID_DATA;
	}
	return OK;
}

bool ClassDB::has_method(const StringName &p_class, const StringName &p_method, bool p_no_inheritance) const {
	return ::ClassDB::has_method(p_class, p_method, p_no_inheritance);
}

Array ClassDB::get_method_list(const StringName &p_class, bool p_no_inheritance) const {
	List<MethodInfo> methods;
	::ClassDB::get_method_list(p_class, &methods, p_no_inheritance);
	Array ret;
	for (const MethodInfo &E : methods) {
		ret.push_back(Dictionary(E));
	}
	return ret;
}

Vector<String> ClassDB::get_integer_constant_list(const StringName &p_class, bool p_no_inheritance) const {
	List<String> constants;
	::ClassDB::get_integer_constant_list(p_class, &constants, p_no_inheritance);
	return names_to_strings(constants);
}

bool ClassDB::has_integer_constant(const StringName &p_class, const StringName &p_name) const {
	bool success = false;
	::ClassDB::get_integer_constant(p_class, p_name, &success);
	return success;
}

int64_t ClassDB::get_integer_constant(const StringName &p_class, const StringName &p_name) const {
	bool found = false;
	const int64_t c = ::ClassDB::get_integer_constant(p_class, p_name, &found);
	ERR_FAIL_COND_V(!found, 0);
	return c;
}

bool ClassDB::has_enum(const StringName &p_class, const StringName &p_name, bool p_no_inheritance) const {
	return ::ClassDB::has_enum(p_class, p_name, p_no_inheritance);
}

Vector<String> ClassDB::get_enum_list(const StringName &p_class, bool p_no_inheritance) const {
	List<StringName> enums;
	::ClassDB::get_enum_list(p_class, &enums, p_no_inheritance);
	return names_to_strings(enums);
}

Vector<String> ClassDB::get_enum_constants(const StringName &p_class, const StringName &p_enum, bool p_no_inheritance) const {
	List<StringName> constants;
	::ClassDB::get_enum_constants(p_class, p_enum, &constants, p_no_inheritance);
	return names_to_strings(constants);
}

StringName ClassDB::get_integer_constant_enum(const StringName &p_class, const StringName &p_name, bool p_no_inheritance) const {
	return ::ClassDB::get_integer_constant_enum(p_class, p_name, p_no_inheritance);
}

bool ClassDB::is_class_enabled(const StringName &p_class) const {
	return ::ClassDB::is_class_enabled(p_class);
}

void ClassDB::_bind_methods() {
	::ClassDB::bind_method(D_METHOD("get_class_list"), &ClassDB::get_class_list);
	::ClassDB::bind_method(D_METHOD("get_inheriters_from_class", "class"), &ClassDB::get_inheriters_from_class);
	::ClassDB::bind_method(D_METHOD("get_parent_class", "class"), &ClassDB::get_parent_class);
	::ClassDB::bind_method(D_METHOD("class_exists", "class"), &ClassDB::class_exists);
	::ClassDB::bind_method(D_METHOD("is_parent_class", "class", "inherits"), &ClassDB::is_parent_class);
	::ClassDB::bind_method(D_METHOD("can_instantiate", "class"), &ClassDB::can_instantiate);
	::ClassDB::bind_method(D_METHOD("instantiate", "class"), &ClassDB::instantiate);

	::ClassDB::bind_method(D_METHOD("class_has_signal", "class", "signal"), &ClassDB::has_signal);
	::ClassDB::bind_method(D_METHOD("class_get_signal", "class", "signal"), &ClassDB::get_signal);
	::ClassDB::bind_method(D_METHOD("class_get_signal_list", "class", "no_inheritance"), &ClassDB::get_signal_list, DEFVAL(false));

	::ClassDB::bind_method(D_METHOD("class_get_property_list", "class", "no_inheritance"), &ClassDB::get_property_list, DEFVAL(false));
	::ClassDB::bind_method(D_METHOD("class_get_property", "object", "property"), &ClassDB::get_property);
	::ClassDB::bind_method(D_METHOD("class_set_property", "object", "property", "value"), &ClassDB::set_property);

	::ClassDB::bind_method(D_METHOD("class_has_method", "class", "method", "no_inheritance"), &ClassDB::has_method, DEFVAL(false));
	::ClassDB::bind_method(D_METHOD("class_get_method_list", "class", "no_inheritance"), &ClassDB::get_method_list, DEFVAL(false));

	::ClassDB::bind_method(D_METHOD("class_get_integer_constant_list", "class", "no_inheritance"), &ClassDB::get_integer_constant_list, DEFVAL(false));
	::ClassDB::bind_method(D_METHOD("class_has_integer_constant", "class", "name"), &ClassDB::has_integer_constant);
	::ClassDB::bind_method(D_METHOD("class_get_integer_constant", "class", "name"), &ClassDB::get_integer_constant);

	::ClassDB::bind_method(D_METHOD("class_has_enum", "class", "name", "no_inheritance"), &ClassDB::has_enum, DEFVAL(false));
	::ClassDB::bind_method(D_METHOD("class_get_enum_list", "class", "no_inheritance"), &ClassDB::get_enum_list, DEFVAL(false));
	::ClassDB::bind_method(D_METHOD("class_get_enum_constants", "class", "enum", "no_inheritance"), &ClassDB::get_enum_constants, DEFVAL(false));
	::ClassDB::bind_method(D_METHOD("class_get_integer_constant_enum", "class", "name", "no_inheritance"), &ClassDB::get_integer_constant_enum, DEFVAL(false));

	::ClassDB::bind_method(D_METHOD("is_class_enabled", "class"), &ClassDB::is_class_enabled);
}

} // namespace special

// ---- EngineDebugger ----

EngineDebugger *EngineDebugger::singleton = nullptr;

bool EngineDebugger::is_active() {
	return ::EngineDebugger::is_active();
}

void EngineDebugger::register_profiler(const StringName &p_name, Ref<EngineProfiler> p_profiler) {
	ERR_FAIL_COND(p_profiler.is_null());
	ERR_FAIL_COND_MSG(p_profiler->is_bound(), "Profiler already registered.");
	ERR_FAIL_COND_MSG(profilers.has(p_name) || has_profiler(p_name), "Profiler name already in use: " + String(p_name));
	const Error err = p_profiler->bind(p_name);
	ERR_FAIL_COND_MSG(err != OK, "Profiler failed to register with error: " + itos(err));
	profilers.insert(p_name, p_profiler);
}

void EngineDebugger::unregister_profiler(const StringName &p_name) {
	ERR_FAIL_COND_MSG(!profilers.has(p_name), "Profiler not registered: " + String(p_name));
	profilers[p_name]->unbind();
	profilers.erase(p_name);
}

bool EngineDebugger::is_profiling(const StringName &p_name) {
	return ::EngineDebugger::is_profiling(p_name);
}

bool EngineDebugger::has_profiler(const StringName &p_name) {
	return ::EngineDebugger::has_profiler(p_name);
}

void EngineDebugger::profiler_add_frame_data(const StringName &p_name, const Array &p_data) {
	::EngineDebugger::profiler_add_frame_data(p_name, p_data);
}

void EngineDebugger::profiler_enable(const StringName &p_name, bool p_enabled, const Array &p_opts) {
	if (::EngineDebugger::get_singleton()) {
		::EngineDebugger::profiler_enable(p_name, p_enabled, p_opts);
	}
}

void EngineDebugger::register_message_capture(const StringName &p_name, const Callable &p_callable) {
	ERR_FAIL_COND_MSG(captures.has(p_name) || has_capture(p_name), "Capture already registered: " + String(p_name));
	captures.insert(p_name, p_callable);
	// The map keeps an entry at one address until it is erased, and the entry leaves the
	// debugger before the map.
	Callable &c = captures[p_name];
	::EngineDebugger::register_message_capture(p_name, ::EngineDebugger::Capture(&c, &EngineDebugger::call_capture));
}

void EngineDebugger::unregister_message_capture(const StringName &p_name) {
	ERR_FAIL_COND_MSG(!captures.has(p_name), "Capture not registered: " + String(p_name));
	::EngineDebugger::unregister_message_capture(p_name);
	captures.erase(p_name);
}

bool EngineDebugger::has_capture(const StringName &p_name) {
	return ::EngineDebugger::has_capture(p_name);
}

void EngineDebugger::send_message(const String &p_msg, const Array &p_data) {
	ERR_FAIL_COND_MSG(!::EngineDebugger::is_active(), "Can't send message. No active debugger");
	::EngineDebugger::get_singleton()->send_message(p_msg, p_data);
}

Error EngineDebugger::call_capture(void *p_user, const String &p_cmd, const Array &p_data, bool &r_captured) {
	Callable &capture = *static_cast<Callable *>(p_user);
	if (capture.is_null()) {
		return FAILED;
	}
	Variant cmd = p_cmd, data = p_data;
	const Variant *args[2] = { &cmd, &data };
	Variant retval;
	Callable::CallError err;
	capture.callp(args, 2, retval, err);
	ERR_FAIL_COND_V_MSG(err.error != Callable::CallError::CALL_OK, FAILED, "Error calling 'capture' to callable: " + Variant::get_callable_error_text(capture, args, 2, err));
	ERR_FAIL_COND_V_MSG(retval.get_type() != Variant::BOOL, FAILED, "Error calling 'capture' to callable: " + String(Variant(capture)) + ". Return type is not bool.");
	r_captured = retval;
	return OK;
}

EngineDebugger::~EngineDebugger() {
	for (const auto &E : captures) {
		::EngineDebugger::unregister_message_capture(E.key);
	}
	captures.clear();
	if (singleton == this) {
		singleton = nullptr;
	}
}

void EngineDebugger::_bind_methods() {
	::ClassDB::bind_method(D_METHOD("is_active"), &EngineDebugger::is_active);

	::ClassDB::bind_method(D_METHOD("register_profiler", "name", "profiler"), &EngineDebugger::register_profiler);
	::ClassDB::bind_method(D_METHOD("unregister_profiler", "name"), &EngineDebugger::unregister_profiler);
	::ClassDB::bind_method(D_METHOD("is_profiling", "name"), &EngineDebugger::is_profiling);
	::ClassDB::bind_method(D_METHOD("has_profiler", "name"), &EngineDebugger::has_profiler);

	::ClassDB::bind_method(D_METHOD("profiler_add_frame_data", "name", "data"), &EngineDebugger::profiler_add_frame_data);
	::ClassDB::bind_method(D_METHOD("profiler_enable", "name", "enable", "arguments"), &EngineDebugger::profiler_enable, DEFVAL(Array()));

	::ClassDB::bind_method(D_METHOD("register_message_capture", "name", "callable"), &EngineDebugger::register_message_capture);
	::ClassDB::bind_method(D_METHOD("unregister_message_capture", "name"), &EngineDebugger::unregister_message_capture);
	::ClassDB::bind_method(D_METHOD("has_capture", "name"), &EngineDebugger::has_capture);

	::ClassDB::bind_method(D_METHOD("send_message", "message", "data"), &EngineDebugger::send_message);
}

} // namespace core_bind
