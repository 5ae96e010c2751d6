#include "core/core_bind.h"

#include "core/crypto/crypto_core.h"
#include "core/io/file_access_compressed.h"
#include "core/io/file_access_encrypted.h"
#include "core/io/marshalls.h"
#include "core/io/resource.h"
#include "core/object/class_db.h"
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
	const int64_t pid = p_pid;
	return ::OS::get_singleton()->kill(pid);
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
	const int64_t pid = p_pid;
	return ::OS::get_singleton()->is_process_running(pid);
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

void OS::delay_usec(int p_usec) const {
	ERR_FAIL_COND_MSG(p_usec < 0, vformat("Can't sleep for %d microseconds. The delay provided must be greater than or equal to 0 microseconds.", p_usec));
	::OS::get_singleton()->delay_usec(uint32_t(p_usec));
}

void OS::delay_msec(int p_msec) const {
	ERR_FAIL_COND_MSG(p_msec < 0, vformat("Can't sleep for %d milliseconds. The delay provided must be greater than or equal to 0 milliseconds.", p_msec));
	// The platform's microsecond count is 32 bits wide; the product wraps as it does there.
	::OS::get_singleton()->delay_usec(uint32_t(p_msec) * 1000u);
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

	ClassDB::bind_method(D_METHOD("print_resources_by_type", "types"), &OS::print_resources_by_type);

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
	Error err = open(p_path, p_mode_flags);
	if (err) {
		return err;
	}
	Ref<FileAccessEncrypted> fae;
	fae.instantiate();
	err = fae->open_and_parse(f, p_key, (p_mode_flags == WRITE) ? FileAccessEncrypted::MODE_ENCRYPT_AES256 : FileAccessEncrypted::MODE_DECRYPT);
	if (err) {
		close();
		return err;
	}
	f = fae;
	return OK;
}

Error File::open_encrypted_pass(const String &p_path, ModeFlags p_mode_flags, const String &p_pass) {
	Error err = open(p_path, p_mode_flags);
	if (err) {
		return err;
	}
	Ref<FileAccessEncrypted> fae;
	fae.instantiate();
	err = fae->open_and_parse_password(f, p_pass, (p_mode_flags == WRITE) ? FileAccessEncrypted::MODE_ENCRYPT_AES256 : FileAccessEncrypted::MODE_DECRYPT);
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
	f.unref();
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
	String line = fa->get_line();
	while (!fa->eof_reached()) {
		text += line + "\n";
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

	String ret = CryptoCore::b64_encode_text(buff.ptr(), size_t(len));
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
	String ret = CryptoCore::b64_encode_text(p_arr.ptr(), size_t(p_arr.size()));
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
	String ret = CryptoCore::b64_encode_text((const uint8_t *)cstr.get_data(), size_t(cstr.length()));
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
}

Error Mutex::try_lock() {
	return mutex.try_lock() ? OK : ERR_BUSY;
}

void Mutex::unlock() {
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

} // namespace core_bind
