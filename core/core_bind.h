#pragma once

// Script-facing faces of the core's services: the operating system, files, directories,
// encodings, threads, the engine record, the class database, the debugger, resource loading and
// saving, and the 2D and 3D geometry toolkits. Each class is what scripts and extensions see
// under the plain name ("OS", "File", "Engine", ...); it checks what comes from the script,
// converts between script types and the engine's, reports misuse and forwards to the engine
// object, which stays unaware of scripts. Only the EngineDebugger wrapper keeps state: the
// profilers and captures scripts registered through it.

#include "core/debugger/engine_profiler.h"
#include "core/io/dir_access.h"
#include "core/io/file_access.h"
#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"
#include "core/math/geometry_2d.h"
#include "core/math/plane.h"
#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/os/keyboard.h"
#include "core/os/mutex.h"
#include "core/os/semaphore.h"
#include "core/os/thread.h"
#include "core/templates/hash_map.h"
#include "core/variant/array.h"
#include "core/variant/callable.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include <atomic>
#include <thread>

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
	void delay_usec(int64_t p_usec) const;
	void delay_msec(int64_t p_msec) const;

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
	// Each cached texture with the bytes of its base level, largest first, then the total.
	void print_all_textures_by_size();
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

private:
	Error _open_plain_for_layer(const String &p_path, ModeFlags p_mode_flags);
	// Opens the plain file and lays the encrypted layer over it, keyed by p_key when given,
	// else by p_pass.
	Error _open_encrypted_layer(const String &p_path, ModeFlags p_mode_flags, const Vector<uint8_t> *p_key, const String &p_pass);

public:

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
	// Who holds the lock and how often, so an unlock from another thread is reported rather
	// than handed to the system lock, where it is undefined. Only the holder changes them.
	std::atomic<std::thread::id> owner{};
	uint32_t depth = 0;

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

class MainLoop;
class ScriptLanguage;

namespace core_bind {

class ResourceLoader : public Object {
	QZCLASS(ResourceLoader, Object);

protected:
	static void _bind_methods();
	static ResourceLoader *singleton;

public:
	enum ThreadLoadStatus {
		THREAD_LOAD_INVALID_RESOURCE,
		THREAD_LOAD_IN_PROGRESS,
		THREAD_LOAD_FAILED,
		THREAD_LOAD_LOADED,
	};

	enum CacheMode {
		CACHE_MODE_IGNORE,
		CACHE_MODE_REUSE,
		CACHE_MODE_REPLACE,
	};

	static ResourceLoader *get_singleton() { return singleton; }

	Error load_threaded_request(const String &p_path, const String &p_type_hint = "", bool p_use_sub_threads = false);
	// Resizes p_progress to one element holding the progress.
	ThreadLoadStatus load_threaded_get_status(const String &p_path, Array p_progress = Array());
	Ref<Resource> load_threaded_get(const String &p_path);

	Ref<Resource> load(const String &p_path, const String &p_type_hint = "", CacheMode p_cache_mode = CACHE_MODE_REUSE);
	Vector<String> get_recognized_extensions_for_type(const String &p_type);
	void add_resource_format_loader(Ref<ResourceFormatLoader> p_format_loader, bool p_at_front);
	void remove_resource_format_loader(Ref<ResourceFormatLoader> p_format_loader);
	void set_abort_on_missing_resources(bool p_abort);
	Vector<String> get_dependencies(const String &p_path);
	bool has_cached(const String &p_path);
	bool exists(const String &p_path, const String &p_type_hint = "");
	int64_t get_resource_uid(const String &p_path);

	ResourceLoader() { singleton = this; }
	~ResourceLoader() {
		if (singleton == this) {
			singleton = nullptr;
		}
	}
};

class ResourceSaver : public Object {
	QZCLASS(ResourceSaver, Object);

protected:
	static void _bind_methods();
	static ResourceSaver *singleton;

public:
	enum SaverFlags {
		FLAG_NONE = 0,
		FLAG_RELATIVE_PATHS = 1,
		FLAG_BUNDLE_RESOURCES = 2,
		FLAG_CHANGE_PATH = 4,
		FLAG_OMIT_EDITOR_PROPERTIES = 8,
		FLAG_SAVE_BIG_ENDIAN = 16,
		FLAG_COMPRESS = 32,
		FLAG_REPLACE_SUBRESOURCE_PATHS = 64,
	};

	static ResourceSaver *get_singleton() { return singleton; }

	// ERR_INVALID_PARAMETER, reported, for a null resource.
	Error save(const String &p_path, const Ref<Resource> &p_resource, SaverFlags p_flags);
	Vector<String> get_recognized_extensions(const Ref<Resource> &p_resource);
	void add_resource_format_saver(Ref<ResourceFormatSaver> p_format_saver, bool p_at_front);
	void remove_resource_format_saver(Ref<ResourceFormatSaver> p_format_saver);

	ResourceSaver() { singleton = this; }
	~ResourceSaver() {
		if (singleton == this) {
			singleton = nullptr;
		}
	}
};

class Geometry2D : public Object {
	QZCLASS(Geometry2D, Object);

	static Geometry2D *singleton;

protected:
	static void _bind_methods();

public:
	enum PolyBooleanOperation {
		OPERATION_UNION,
		OPERATION_DIFFERENCE,
		OPERATION_INTERSECTION,
		OPERATION_XOR,
	};

	enum PolyJoinType {
		JOIN_SQUARE,
		JOIN_ROUND,
		JOIN_MITER,
	};

	enum PolyEndType {
		END_POLYGON,
		END_JOINED,
		END_BUTT,
		END_SQUARE,
		END_ROUND,
	};

	static Geometry2D *get_singleton() { return singleton; }

	bool is_point_in_circle(const Vector2 &p_point, const Vector2 &p_circle_pos, real_t p_circle_radius);
	// A Vector2 crossing point, or nil.
	Variant segment_intersects_segment(const Vector2 &p_from_a, const Vector2 &p_to_a, const Vector2 &p_from_b, const Vector2 &p_to_b);
	Variant line_intersects_line(const Vector2 &p_from_a, const Vector2 &p_dir_a, const Vector2 &p_from_b, const Vector2 &p_dir_b);
	Vector<Vector2> get_closest_points_between_segments(const Vector2 &p_p1, const Vector2 &p_q1, const Vector2 &p_p2, const Vector2 &p_q2);
	Vector2 get_closest_point_to_segment(const Vector2 &p_point, const Vector2 &p_a, const Vector2 &p_b);
	Vector2 get_closest_point_to_segment_uncapped(const Vector2 &p_point, const Vector2 &p_a, const Vector2 &p_b);
	bool point_is_inside_triangle(const Vector2 &p_point, const Vector2 &p_a, const Vector2 &p_b, const Vector2 &p_c) const;
	bool is_polygon_clockwise(const Vector<Vector2> &p_polygon);
	bool is_point_in_polygon(const Vector2 &p_point, const Vector<Vector2> &p_polygon);
	Vector<int> triangulate_polygon(const Vector<Vector2> &p_polygon);
	Vector<int> triangulate_delaunay(const Vector<Vector2> &p_points);
	Vector<Vector2> convex_hull(const Vector<Vector2> &p_points);

	// Each returns an Array of PackedVector2Array, one per outline.
	Array merge_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b);
	Array clip_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b);
	Array intersect_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b);
	Array exclude_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b);
	Array clip_polyline_with_polygon(const Vector<Vector2> &p_polyline, const Vector<Vector2> &p_polygon);
	Array intersect_polyline_with_polygon(const Vector<Vector2> &p_polyline, const Vector<Vector2> &p_polygon);
	Array offset_polygon(const Vector<Vector2> &p_polygon, real_t p_delta, PolyJoinType p_join_type = JOIN_SQUARE);
	Array offset_polyline(const Vector<Vector2> &p_polyline, real_t p_delta, PolyJoinType p_join_type = JOIN_SQUARE, PolyEndType p_end_type = END_SQUARE);

	// {"points": positions in input order, "size": the atlas size}.
	Dictionary make_atlas(const Vector<Vector2> &p_rects);

	Geometry2D() { singleton = this; }
	~Geometry2D() {
		if (singleton == this) {
			singleton = nullptr;
		}
	}
};

class Geometry3D : public Object {
	QZCLASS(Geometry3D, Object);

	static Geometry3D *singleton;

protected:
	static void _bind_methods();

public:
	static Geometry3D *get_singleton() { return singleton; }

	Array build_box_planes(const Vector3 &p_extents);
	Array build_cylinder_planes(float p_radius, float p_height, int p_sides, int p_axis = Vector3::AXIS_Z);
	Array build_capsule_planes(float p_radius, float p_height, int p_sides, int p_lats, int p_axis = Vector3::AXIS_Z);
	Vector<Vector3> get_closest_points_between_segments(const Vector3 &p1, const Vector3 &p2, const Vector3 &q1, const Vector3 &q2);
	Vector3 get_closest_point_to_segment(const Vector3 &p_point, const Vector3 &p_a, const Vector3 &p_b);
	Vector3 get_closest_point_to_segment_uncapped(const Vector3 &p_point, const Vector3 &p_a, const Vector3 &p_b);
	// A Vector3 hit point, or nil.
	Variant ray_intersects_triangle(const Vector3 &p_from, const Vector3 &p_dir, const Vector3 &p_v0, const Vector3 &p_v1, const Vector3 &p_v2);
	Variant segment_intersects_triangle(const Vector3 &p_from, const Vector3 &p_to, const Vector3 &p_v0, const Vector3 &p_v1, const Vector3 &p_v2);
	// On a hit the point, then the normal; empty otherwise.
	Vector<Vector3> segment_intersects_sphere(const Vector3 &p_from, const Vector3 &p_to, const Vector3 &p_sphere_pos, real_t p_sphere_radius);
	Vector<Vector3> segment_intersects_cylinder(const Vector3 &p_from, const Vector3 &p_to, float p_height, float p_radius);
	Vector<Vector3> segment_intersects_convex(const Vector3 &p_from, const Vector3 &p_to, const Array &p_planes);
	Vector<Vector3> clip_polygon(const Vector<Vector3> &p_points, const Plane &p_plane);

	Geometry3D() { singleton = this; }
	~Geometry3D() {
		if (singleton == this) {
			singleton = nullptr;
		}
	}
};

class Engine : public Object {
	QZCLASS(Engine, Object);

	// Objects that scripts registered, by id: a script may free one while it is registered,
	// and the id then finds nothing instead of a freed object.
	HashMap<StringName, ObjectID> script_singletons;

protected:
	static void _bind_methods();
	static Engine *singleton;

public:
	static Engine *get_singleton() { return singleton; }

	void set_physics_ticks_per_second(int p_ips);
	int get_physics_ticks_per_second() const;
	void set_physics_jitter_fix(double p_threshold);
	double get_physics_jitter_fix() const;
	double get_physics_interpolation_fraction() const;
	void set_target_fps(int p_fps);
	int get_target_fps() const;
	void set_time_scale(double p_scale);
	double get_time_scale();

	// The engine's 64-bit count cut to its low 32 bits.
	int get_frames_drawn();
	double get_frames_per_second() const;
	uint64_t get_physics_frames() const;
	uint64_t get_process_frames() const;

	MainLoop *get_main_loop() const;

	Dictionary get_version_info() const;
	Dictionary get_author_info() const;
	Array get_copyright_info() const;
	Dictionary get_donor_info() const;
	Dictionary get_license_info() const;
	String get_license_text() const;

	bool is_in_physics_frame() const;

	bool has_singleton(const StringName &p_name) const;
	Object *get_singleton_object(const StringName &p_name) const;
	// A script singleton: the engine keeps a plain pointer, the caller keeps the object alive.
	void register_singleton(const StringName &p_name, Object *p_object);
	void unregister_singleton(const StringName &p_name);
	Vector<String> get_singleton_list() const;

	void register_script_language(ScriptLanguage *p_language);
	int get_script_language_count();
	ScriptLanguage *get_script_language(int p_index) const;

	bool is_editor_hint() const;

	void set_print_error_messages(bool p_enabled);
	bool is_printing_error_messages() const;

	Engine() { singleton = this; }
	~Engine() {
		if (singleton == this) {
			singleton = nullptr;
		}
	}
};

namespace special {

class ClassDB : public Object {
	QZCLASS(ClassDB, Object);

protected:
	static void _bind_methods();

public:
	Vector<String> get_class_list() const;
	Vector<String> get_inheriters_from_class(const StringName &p_class) const;
	StringName get_parent_class(const StringName &p_class) const;
	bool class_exists(const StringName &p_class) const;
	bool is_parent_class(const StringName &p_class, const StringName &p_inherits) const;
	bool can_instantiate(const StringName &p_class) const;
	// Nil for a class that cannot be made; a reference for a counted class.
	Variant instantiate(const StringName &p_class) const;

	bool has_signal(const StringName &p_class, const StringName &p_signal) const;
	Dictionary get_signal(const StringName &p_class, const StringName &p_signal) const;
	Array get_signal_list(const StringName &p_class, bool p_no_inheritance = false) const;

	Array get_property_list(const StringName &p_class, bool p_no_inheritance = false) const;
	Variant get_property(Object *p_object, const StringName &p_property) const;
	// ERR_UNAVAILABLE when no such property, ERR_INVALID_DATA when the write failed.
	Error set_property(Object *p_object, const StringName &p_property, const Variant &p_value) const;

	bool has_method(const StringName &p_class, const StringName &p_method, bool p_no_inheritance = false) const;
	Array get_method_list(const StringName &p_class, bool p_no_inheritance = false) const;

	Vector<String> get_integer_constant_list(const StringName &p_class, bool p_no_inheritance = false) const;
	bool has_integer_constant(const StringName &p_class, const StringName &p_name) const;
	int64_t get_integer_constant(const StringName &p_class, const StringName &p_name) const;

	bool has_enum(const StringName &p_class, const StringName &p_name, bool p_no_inheritance = false) const;
	Vector<String> get_enum_list(const StringName &p_class, bool p_no_inheritance = false) const;
	Vector<String> get_enum_constants(const StringName &p_class, const StringName &p_enum, bool p_no_inheritance = false) const;
	StringName get_integer_constant_enum(const StringName &p_class, const StringName &p_name, bool p_no_inheritance = false) const;

	bool is_class_enabled(const StringName &p_class) const;

	ClassDB() {}
};

} // namespace special

class EngineDebugger : public Object {
	QZCLASS(EngineDebugger, Object);

	HashMap<StringName, Callable> captures;
	HashMap<StringName, Ref<EngineProfiler>> profilers;

protected:
	static void _bind_methods();
	static EngineDebugger *singleton;

public:
	static EngineDebugger *get_singleton() { return singleton; }

	bool is_active();

	void register_profiler(const StringName &p_name, Ref<EngineProfiler> p_profiler);
	void unregister_profiler(const StringName &p_name);
	bool is_profiling(const StringName &p_name);
	bool has_profiler(const StringName &p_name);
	void profiler_add_frame_data(const StringName &p_name, const Array &p_data);
	void profiler_enable(const StringName &p_name, bool p_enabled, const Array &p_opts = Array());

	void register_message_capture(const StringName &p_name, const Callable &p_callable);
	void unregister_message_capture(const StringName &p_name);
	bool has_capture(const StringName &p_name);

	void send_message(const String &p_msg, const Array &p_data);

	// The engine debugger's entry point for the captures registered here; p_user is the
	// Callable stored in `captures`.
	static Error call_capture(void *p_user, const String &p_cmd, const Array &p_data, bool &r_captured);

	EngineDebugger() { singleton = this; }
	~EngineDebugger();
};

} // namespace core_bind

VARIANT_ENUM_CAST(core_bind::ResourceLoader::ThreadLoadStatus)
VARIANT_ENUM_CAST(core_bind::ResourceLoader::CacheMode)
VARIANT_ENUM_CAST(core_bind::ResourceSaver::SaverFlags)
VARIANT_ENUM_CAST(core_bind::Geometry2D::PolyBooleanOperation)
VARIANT_ENUM_CAST(core_bind::Geometry2D::PolyJoinType)
VARIANT_ENUM_CAST(core_bind::Geometry2D::PolyEndType)
