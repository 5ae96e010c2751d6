#pragma once

// Script-facing faces of the core's operating-system, file, directory, encoding and threading
// services. Each class here is what scripts and extensions see under the plain name ("OS",
// "File", "Thread", ...); it checks what comes from the script, converts between script types
// and the engine's, and forwards to the engine object, which stays unaware of scripts.

#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/object/ref_counted.h"
#include "core/os/keyboard.h"
#include "core/os/mutex.h"
#include "core/os/semaphore.h"
#include "core/os/thread.h"
#include "core/variant/array.h"
#include "core/variant/callable.h"
#include "core/variant/variant.h"

#include <atomic>

namespace core_bind {

// The singleton "OS": the platform's operating-system object as scripts see it. It keeps no
// state; every call asks the platform anew.
class OS : public Object {
	QZCLASS(OS, Object);

	static OS *singleton;

protected:
	static void _bind_methods();

public:
	enum VideoDriver {
		VIDEO_DRIVER_VULKAN,
		VIDEO_DRIVER_OPENGL_3,
	};

	enum Weekday {
		DAY_SUNDAY,
		DAY_MONDAY,
		DAY_TUESDAY,
		DAY_WEDNESDAY,
		DAY_THURSDAY,
		DAY_FRIDAY,
		DAY_SATURDAY,
	};

	enum Month {
		MONTH_JANUARY = 1, // Months count from 1, as calendars do.
		MONTH_FEBRUARY,
		MONTH_MARCH,
		MONTH_APRIL,
		MONTH_MAY,
		MONTH_JUNE,
		MONTH_JULY,
		MONTH_AUGUST,
		MONTH_SEPTEMBER,
		MONTH_OCTOBER,
		MONTH_NOVEMBER,
		MONTH_DECEMBER,
	};

	// Handed unchanged to the platform's lookup of the user's named directories.
	enum SystemDir {
		SYSTEM_DIR_DESKTOP,
		SYSTEM_DIR_DCIM,
		SYSTEM_DIR_DOCUMENTS,
		SYSTEM_DIR_DOWNLOADS,
		SYSTEM_DIR_MOVIES,
		SYSTEM_DIR_MUSIC,
		SYSTEM_DIR_PICTURES,
		SYSTEM_DIR_RINGTONES,
	};

	// MIDI inputs; virtual so that a subclass changes what the bound methods do.
	virtual PackedStringArray get_connected_midi_inputs();
	virtual void open_midi_inputs();
	virtual void close_midi_inputs();

	void alert(const String &p_alert, const String &p_title = "Alert!");
	// Reports p_message as fatal and stops the process at once, without any clean-up.
	void crash(const String &p_message);

	void set_low_processor_usage_mode(bool p_enabled);
	bool is_in_low_processor_usage_mode() const;
	void set_low_processor_usage_mode_sleep_usec(int p_usec);
	int get_low_processor_usage_mode_sleep_usec() const;

	int get_processor_count() const;
	String get_processor_name() const;
	String get_executable_path() const;

	// Processes. Programs start from an argument vector: no shell reads the arguments. Each of
	// these returns -1 when the platform refused.
	int execute(const String &p_path, const PackedStringArray &p_arguments, Array r_output = Array(), bool p_read_stderr = false, bool p_open_console = false);
	int create_process(const String &p_path, const PackedStringArray &p_arguments, bool p_open_console = false);
	int create_instance(const PackedStringArray &p_arguments);
	Error kill(int p_pid);
	Error shell_open(String p_uri);
	bool is_process_running(int p_pid) const;
	int get_process_id() const;

	String get_environment(const String &p_var) const;
	bool set_environment(const String &p_var, const String &p_value) const;
	bool has_environment(const String &p_var) const;

	String get_name() const;
	PackedStringArray get_cmdline_args();

	// Negative delays are refused with a report.
	void delay_usec(int p_usec) const;
	void delay_msec(int p_msec) const;

	String get_locale() const;
	// The language part of the locale: "en" for "en_US", "fil" for "fil_PH".
	String get_locale_language() const;
	String get_model_name() const;
	bool is_userfs_persistent() const;
	bool is_stdout_verbose() const;
	bool can_use_threads() const;
	// This build carries the debugging facilities.
	bool is_debug_build() const;

	void dump_memory_to_file(const String &p_file);
	void dump_resources_to_file(const String &p_file);
	void print_resources_in_use(bool p_short = false);
	// Each cached resource of (or derived from) one of p_types with its metadata, then a count
	// per class.
	void print_resources_by_type(const Vector<String> &p_types);
	void print_all_resources(const String &p_to_file = "");

	uint64_t get_static_memory_usage() const;
	uint64_t get_static_memory_peak_usage() const;

	Error move_to_trash(const String &p_path) const;
	String get_user_data_dir() const;
	String get_system_dir(SystemDir p_dir, bool p_shared_storage = true) const;
	String get_config_dir() const;
	String get_data_dir() const;
	String get_cache_dir() const;
	String get_unique_id() const;

	// Key names (see core/os/keyboard.h).
	String get_keycode_string(Key p_code) const;
	bool is_keycode_unicode(char32_t p_unicode) const;
	Key find_keycode_from_string(const String &p_code) const;

	void set_use_file_access_save_and_swap(bool p_enable);

	// Threads of the calling code: naming and identities.
	Error set_thread_name(const String &p_name);
	uint64_t get_thread_caller_id() const;
	uint64_t get_main_thread_id() const;

	bool has_feature(const String &p_feature) const;

	bool request_permission(const String &p_name);
	bool request_permissions();
	PackedStringArray get_granted_permissions() const;

	static OS *get_singleton() { return singleton; }

	OS() { singleton = this; }
	~OS();
};

// "File": one open file at a time, plain, encrypted or compressed. An empty `f` is the closed
// state that every operation needing a file checks first.
class File : public RefCounted {
	QZCLASS(File, RefCounted);

	Ref<FileAccess> f;
	bool big_endian = false;

protected:
	static void _bind_methods();

public:
	enum ModeFlags {
		READ = 1,
		WRITE = 2,
		READ_WRITE = 3,
		WRITE_READ = 7,
	};

	enum CompressionMode {
		COMPRESSION_FASTLZ,
		COMPRESSION_DEFLATE,
		COMPRESSION_ZSTD,
		COMPRESSION_GZIP,
	};

	// Opening. A failed plain or encrypted open leaves the object closed; a failed compressed
	// open keeps the file that was open.
	Error open_encrypted(const String &p_path, ModeFlags p_mode_flags, const Vector<uint8_t> &p_key);
	Error open_encrypted_pass(const String &p_path, ModeFlags p_mode_flags, const String &p_pass);
	Error open_compressed(const String &p_path, ModeFlags p_mode_flags, CompressionMode p_compress_mode = COMPRESSION_FASTLZ);
	Error open(const String &p_path, ModeFlags p_mode_flags);
	void flush();
	void close();
	bool is_open() const;

	String get_path() const;
	String get_path_absolute() const;

	// Positioning; a negative seek position is refused.
	void seek(int64_t p_position);
	void seek_end(int64_t p_position = 0);
	uint64_t get_position() const;
	uint64_t get_length() const;
	bool eof_reached() const;

	// Reading, in the byte order of `big_endian`.
	uint8_t get_8() const;
	uint16_t get_16() const;
	uint32_t get_32() const;
	uint64_t get_64() const;
	float get_float() const;
	double get_double() const;
	real_t get_real() const;
	// Up to p_length bytes: fewer at the end of the file. Memory grows with what is read, never
	// with what is asked, so a huge length costs nothing beyond the file.
	Vector<uint8_t> get_buffer(int64_t p_length) const;
	String get_line() const;
	Vector<String> get_csv_line(const String &p_delim = ",") const;
	// The whole file as text, lines joined by "\n"; the position is kept.
	String get_as_text() const;
	// A 32-bit length, then that many bytes of the binary value format.
	Variant get_var(bool p_allow_objects = false) const;
	virtual String get_pascal_string();

	// Questions about a path; they need no open file.
	String get_md5(const String &p_path) const;
	String get_sha256(const String &p_path) const;
	static bool file_exists(const String &p_name);
	uint64_t get_modified_time(const String &p_file) const;

	// The byte order survives closing and reopening; the encrypted and compressed layers get it
	// only from a later set_big_endian.
	bool is_big_endian();
	void set_big_endian(bool p_big_endian);

	// ERR_UNCONFIGURED while no file is open.
	Error get_error() const;

	// Writing.
	void store_8(uint8_t p_dest);
	void store_16(uint16_t p_dest);
	void store_32(uint32_t p_dest);
	void store_64(uint64_t p_dest);
	void store_float(float p_dest);
	void store_double(double p_dest);
	void store_real(real_t p_real);
	void store_buffer(const Vector<uint8_t> &p_buffer);
	void store_line(const String &p_string);
	void store_csv_line(const Vector<String> &p_values, const String &p_delim = ",");
	void store_string(const String &p_string);
	void store_var(const Variant &p_var, bool p_full_objects = false);
	virtual void store_pascal_string(const String &p_string);

	File() {}
	virtual ~File() {}
};

// "Directory": a directory handle. It exists from creation (a resources accessor at "res://")
// but counts as open only once open or change_dir succeeded; listing and changing the tree
// need an open handle, creating and existence questions only the accessor. Absolute paths are
// served by an accessor made for them, leaving the handle where it is.
class Directory : public RefCounted {
	QZCLASS(Directory, RefCounted);

	Ref<DirAccess> d;
	bool opened = false;
	bool include_navigational = false;
	bool include_hidden = false;

	bool is_open() const;
	PackedStringArray _get_contents(bool p_directories);

protected:
	static void _bind_methods();

public:
	Error open(const String &p_path);

	Error list_dir_begin();
	// The next entry after the include filters; "" ends the listing.
	String get_next();
	bool current_is_dir() const;
	void list_dir_end();

	// Sorted by code unit; each call runs a listing of its own.
	PackedStringArray get_files();
	PackedStringArray get_directories();

	int get_drive_count();
	String get_drive(int p_drive);
	int get_current_drive();

	Error change_dir(String p_dir);
	String get_current_dir();
	Error make_dir(String p_dir);
	Error make_dir_recursive(String p_dir);

	bool file_exists(String p_file);
	bool dir_exists(String p_dir);

	// Whole multiples of 1024 bytes.
	uint64_t get_space_left();

	Error copy(String p_from, String p_to);
	Error rename(String p_from, String p_to);
	Error remove(String p_name);

	void set_include_navigational(bool p_enable);
	bool get_include_navigational() const;
	void set_include_hidden(bool p_enable);
	bool get_include_hidden() const;

	Directory();
	virtual ~Directory() {}
};

// The singleton "Marshalls": values, bytes and text to Base64 and back.
class Marshalls : public Object {
	QZCLASS(Marshalls, Object);

	static Marshalls *singleton;

protected:
	static void _bind_methods();

public:
	static Marshalls *get_singleton() { return singleton; }

	String variant_to_base64(const Variant &p_var, bool p_full_objects = false);
	Variant base64_to_variant(const String &p_str, bool p_allow_objects = false);

	String raw_to_base64(const Vector<uint8_t> &p_arr);
	Vector<uint8_t> base64_to_raw(const String &p_str);

	String utf8_to_base64(const String &p_str);
	String base64_to_utf8(const String &p_str);

	Marshalls() { singleton = this; }
	~Marshalls();
};

// "Thread": runs one callable on a thread of its own and keeps its result until waited for.
// The running thread holds a reference to this object, so dropping the script's last reference
// mid-run is safe: the worker destroys the object when the callable returns (and the core
// thread warns that it was never waited for).
class Thread : public RefCounted {
	QZCLASS(Thread, RefCounted);

protected:
	Variant ret;
	std::atomic<bool> running{ false };
	Callable target_callable;
	::Thread thread;

	static void _bind_methods();
	static void _start_func(void *p_userdata);

public:
	enum Priority : int32_t {
		PRIORITY_LOW,
		PRIORITY_NORMAL,
		PRIORITY_HIGH,
		PRIORITY_MAX
	};

	Error start(const Callable &p_callable, Priority p_priority = PRIORITY_NORMAL);
	// The thread identifier as signed decimal text.
	String get_id() const;
	// From a successful start until the wait, whether or not the callable still runs.
	bool is_started() const;
	// While the callable runs.
	bool is_alive() const;
	Variant wait_to_finish();
};

// "Mutex": a recursive mutex.
class Mutex : public RefCounted {
	QZCLASS(Mutex, RefCounted);
	::Mutex mutex;

	static void _bind_methods();

public:
	void lock();
	// ERR_BUSY while another thread holds it.
	Error try_lock();
	void unlock();
};

// "Semaphore": a counting semaphore starting at 0.
class Semaphore : public RefCounted {
	QZCLASS(Semaphore, RefCounted);
	::Semaphore semaphore;

	static void _bind_methods();

public:
	void wait();
	// ERR_BUSY instead of waiting when the count is 0.
	Error try_wait();
	void post();
};

} // namespace core_bind

VARIANT_ENUM_CAST(Key);
VARIANT_ENUM_CAST(core_bind::OS::VideoDriver);
VARIANT_ENUM_CAST(core_bind::OS::Weekday);
VARIANT_ENUM_CAST(core_bind::OS::Month);
VARIANT_ENUM_CAST(core_bind::OS::SystemDir);
VARIANT_ENUM_CAST(core_bind::File::ModeFlags);
VARIANT_ENUM_CAST(core_bind::File::CompressionMode);
VARIANT_ENUM_CAST(core_bind::Thread::Priority);
