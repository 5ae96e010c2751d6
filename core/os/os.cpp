#include "core/os/os.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/io/logger.h"
#include "core/io/resource.h"
#include "core/os/memory.h"
#include "core/string/print_string.h"
#include "core/string/ustring.h"
#include "core/variant/variant.h"

#include <chrono>
#include <cstdio>
#include <cstdarg>
#include <thread>

OS *OS::singleton = nullptr;

static uint64_t _steady_usec() {
	return uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}

OS::OS() {
	singleton = this;
	_clock_start_usec = _steady_usec();
	Vector<Logger *> loggers;
	loggers.push_back(memnew(StdLogger));
	set_logger(memnew(CompositeLogger(loggers)));
}

OS::~OS() {
	if (_logger) {
		memdelete(_logger);
		_logger = nullptr;
	}
	if (singleton == this) {
		singleton = nullptr;
	}
}

// ---------------------------------------------------------------------------------------------
// Printing and loggers.

void OS::set_logger(CompositeLogger *p_logger) {
	if (_logger) {
		memdelete(_logger);
	}
	_logger = p_logger;
}

void OS::add_logger(Logger *p_logger) {
	ERR_FAIL_NULL(p_logger);
	_logger->add_logger(p_logger);
}

void OS::remove_logger(Logger *p_logger) {
	if (_logger && _logger->remove_logger(p_logger)) {
		memdelete(p_logger);
	}
}

void OS::print(const char *p_format, ...) {
	if (!_stdout_enabled || !_logger) {
		return;
	}
	va_list argp;
	va_start(argp, p_format);
	_logger->write_message(p_format, argp, false);
	va_end(argp);
}

void OS::printerr(const char *p_format, ...) {
	if (!_stderr_enabled || !_logger) {
		return;
	}
	va_list argp;
	va_start(argp, p_format);
	_logger->write_message(p_format, argp, true);
	va_end(argp);
}

void OS::print_rich(const char *p_format, ...) {
	if (!_stdout_enabled || !_logger) {
		return;
	}
	va_list argp;
	va_start(argp, p_format);
	_logger->write_message(p_format, argp, false);
	va_end(argp);
}

// ---------------------------------------------------------------------------------------------
// Features.

// Tags every build of this engine carries.
static const char *const build_feature_tags[] = { "debug", "standalone", "64", "x86_64", "x86" };
static_assert(sizeof(build_feature_tags) / sizeof(build_feature_tags[0]) == 5, "the build's fixed feature tags");

// Platform names that answer to "linuxbsd".
static const char *const linuxbsd_names[] = { "Linux", "FreeBSD", "NetBSD", "OpenBSD", "BSD" };
static_assert(sizeof(linuxbsd_names) / sizeof(linuxbsd_names[0]) == 5, "the Unix desktops of one platform layer");

bool OS::has_feature(const String &p_feature) {
	if (p_feature == get_name().to_lower()) {
		return true;
	}
	if (p_feature == "linuxbsd") {
		for (const char *name : linuxbsd_names) {
			if (get_name() == name) {
				return true;
			}
		}
	}
	if (p_feature == "movie") {
		return _writing_movie;
	}
	for (const char *tag : build_feature_tags) {
		if (p_feature == tag) {
			return true;
		}
	}
	if (has_platform_feature_tag(p_feature)) {
		return true;
	}
	return _has_server_feature_callback && _has_server_feature_callback(p_feature);
}

// ---------------------------------------------------------------------------------------------
// Identity, command line and directories.

String OS::get_unique_id() const {
	ERR_FAIL_V("");
}

void OS::alert(const String &p_alert, const String &p_title) {
	fprintf(stderr, "%s: %s\n", p_title.utf8().get_data(), p_alert.utf8().get_data());
}

Vector<String> OS::get_connected_midi_inputs() {
	Vector<String> list;
	ERR_FAIL_V_MSG(list, vformat("MIDI input isn't supported on %s.", get_name()));
}

void OS::open_midi_inputs() {
	ERR_PRINT(vformat("MIDI input isn't supported on %s.", get_name()));
}

void OS::close_midi_inputs() {
	ERR_PRINT(vformat("MIDI input isn't supported on %s.", get_name()));
}

void OS::vibrate_handheld(int p_duration_ms) {
	WARN_PRINT("vibrate_handheld() only works with Android and iOS");
}

void OS::set_cmdline(const char *p_execpath, const List<String> &p_args) {
	_execpath.parse_utf8(p_execpath);
	_cmdline.clear();
	for (const String &arg : p_args) {
		_cmdline.push_back(arg);
	}
}

Error OS::create_instance(const List<String> &p_arguments, int64_t *r_child_id) {
	return create_process(get_executable_path(), p_arguments, r_child_id, false);
}

String OS::get_project_resource_dir() const {
	ProjectSettings *settings = ProjectSettings::get_singleton();
	return settings ? settings->get_resource_path() : String();
}

void OS::ensure_user_data_dir() {
	String dd = get_user_data_dir();
	if (DirAccess::exists(dd)) {
		return;
	}
	Ref<DirAccess> da = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
	ERR_FAIL_COND(da.is_null());
	Error err = da->make_dir_recursive(dd);
	ERR_FAIL_COND_MSG(err != OK, "Error attempting to create data dir: " + dd + ".");
}

String OS::make_safe_dir_name(const String &p_dir_name, bool p_allow_dir_separator) {
	static const char *const invalid_chars[] = { ":", "*", "?", "\"", "<", ">", "|" };
	String safe_dir_name = p_dir_name.replace("\\", "/").strip_edges();
	for (const char *c : invalid_chars) {
		safe_dir_name = safe_dir_name.replace(c, "-");
	}
	return safe_dir_name.replace(p_allow_dir_separator ? ".." : "/", "-");
}

// ---------------------------------------------------------------------------------------------
// Clock, frame pacing and memory. Portable defaults; the platform's OS replaces them with its
// own system calls.

int OS::get_processor_count() const {
	return int(std::thread::hardware_concurrency());
}

uint64_t OS::get_ticks_usec() const {
	return _steady_usec() - _clock_start_usec;
}

void OS::delay_usec(uint64_t p_usec) const {
	std::this_thread::sleep_for(std::chrono::microseconds(p_usec));
}

void OS::add_frame_delay(bool p_can_draw) {
	Engine *engine = Engine::get_singleton();
	const uint32_t frame_delay = engine ? engine->get_frame_delay() : 0;
	if (frame_delay) {
		delay_usec(uint64_t(frame_delay) * 1000);
	}

	uint64_t dynamic_delay = 0;
	if (is_in_low_processor_usage_mode() || !p_can_draw) {
		dynamic_delay = uint64_t(int64_t(get_low_processor_usage_mode_sleep_usec()));
	}
	const int target_fps = engine ? engine->get_target_fps() : 0;
	if (target_fps > 0) {
		dynamic_delay = MAX(dynamic_delay, uint64_t(1000000 / target_fps));
	}
	if (dynamic_delay == 0) {
		return;
	}

	_target_ticks += dynamic_delay;
	uint64_t now = get_ticks_usec();
	if (_target_ticks > now) {
		delay_usec(_target_ticks - now);
	}
	now = get_ticks_usec();
	// Keep the due tick within one interval of now: a slow frame is caught up by at most one
	// interval, and after a stall the schedule restarts from the present. While now is below
	// one interval the lower bound wraps and the upper one wins.
	_target_ticks = MIN(MAX(_target_ticks, now - dynamic_delay), now + dynamic_delay);
}

uint64_t OS::get_static_memory_usage() const {
	return Memory::get_static_usage();
}

uint64_t OS::get_static_memory_peak_usage() const {
	return Memory::get_static_peak_usage();
}

void OS::dump_resources_to_file(const char *p_file) {
	LoadedResourceCache::dump(p_file, false);
}

void OS::print_resources_in_use(bool p_short) {
	LoadedResourceCache::dump(nullptr, p_short);
}

// Held only while one listing writes to a file: a second listing to a file meanwhile is refused.
static Ref<FileAccess> _OSPRF;

void OS::print_all_resources(const String &p_to_file) {
	ERR_FAIL_COND(!p_to_file.is_empty() && _OSPRF.is_valid());
	if (!p_to_file.is_empty()) {
		Error err;
		_OSPRF = FileAccess::open(p_to_file, FileAccess::WRITE, &err);
		if (err != OK) {
			_OSPRF.unref();
			ERR_FAIL_MSG("Can't print all resources to file: " + String(p_to_file) + ".");
		}
	}

	// The table's lock is held only to take the identifiers: a resource's text form may be a
	// script's, and creating or freeing an object takes that lock again.
	const Vector<ObjectID> ids = ObjectDB::get_live_object_ids();
	for (const ObjectID &id : ids) {
		Resource *r = Object::cast_to<Resource>(ObjectDB::get_instance(id));
		if (!r) {
			continue;
		}
		const String line = vformat("%s - %s - %s", r->to_string(), r->get_name(), r->get_path());
		if (_OSPRF.is_valid()) {
			_OSPRF->store_line(line);
		} else {
			print_line(line);
		}
	}

	_OSPRF.unref();
}
