#include "core/io/resource_format_binary.h"

#include "core/config/project_settings.h"
#include "core/io/dir_access.h"
#include "core/io/file_access_compressed.h"
#include "core/io/missing_resource.h"
#include "core/io/resource_uid.h"
#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/math_funcs.h"
#include "core/math/plane.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/string/node_path.h"
#include "core/string/print_string.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include <chrono>
#include <ctime>

// Tag numbers of stored values; they are file format, not Variant type numbers.
enum {
	TAG_NIL = 1,
	TAG_BOOL = 2,
	TAG_INT32 = 3,
	TAG_REAL = 4,
	TAG_STRING = 5,
	TAG_VECTOR2 = 10,
	TAG_RECT2 = 11,
	TAG_VECTOR3 = 12,
	TAG_PLANE = 13,
	TAG_QUATERNION = 14,
	TAG_AABB = 15,
	TAG_BASIS = 16,
	TAG_TRANSFORM3D = 17,
	TAG_TRANSFORM2D = 18,
	TAG_COLOR = 20,
	TAG_NODE_PATH = 22,
	TAG_RID = 23,
	TAG_OBJECT = 24,
	TAG_DICTIONARY = 26,
	TAG_ARRAY = 30,
	TAG_BYTE_ARRAY = 31,
	TAG_INT32_ARRAY = 32,
	TAG_FLOAT32_ARRAY = 33,
	TAG_STRING_ARRAY = 34,
	TAG_VECTOR3_ARRAY = 35,
	TAG_COLOR_ARRAY = 36,
	TAG_VECTOR2_ARRAY = 37,
	TAG_INT64 = 40,
	TAG_DOUBLE = 41,
	TAG_CALLABLE = 42,
	TAG_SIGNAL = 43,
	TAG_STRING_NAME = 44,
	TAG_VECTOR2I = 45,
	TAG_RECT2I = 46,
	TAG_VECTOR3I = 47,
	TAG_INT64_ARRAY = 48,
	TAG_FLOAT64_ARRAY = 49,

	OBJECT_REF_EMPTY = 0,
	OBJECT_REF_EXTERNAL_PATH = 1,
	OBJECT_REF_INTERNAL = 2,
	OBJECT_REF_EXTERNAL_INDEX = 3,

	FORMAT_RENAMEABLE = 1,
	FORMAT_NODEPATH_WITHOUT_PROPERTY = 3,
	BINARY_FORMAT_VERSION = 4,
	ENGINE_MAJOR_VERSION = 4,
	ENGINE_MINOR_VERSION = 0,

	HEADER_FLAG_NAMED_IDS = 1,
	HEADER_FLAG_UIDS = 2,
	HEADER_FLAG_REAL_DOUBLE = 4,
	HEADER_RESERVED_WORDS = 11,
};

static const char *ENGINE_BRANCH = "4.0";

static String _localize(const String &p_path) {
	return ProjectSettings::get_singleton() ? ProjectSettings::get_singleton()->localize_path(p_path) : p_path;
}

static bool _is_built_in(const String &p_path) {
	return p_path.is_empty() || p_path.find("::") != -1 || p_path.begins_with("local://");
}

// p_path written relative to the directory p_dir ("tex.png", "../a/tex.png").
static String _relative_file_path(const String &p_dir, const String &p_path) {
	const String rel = p_dir.path_to_file(p_path);
	return rel.begins_with("./") ? rel.substr(2) : rel;
}

// A relative stored path is taken relative to the directory of the file that stores it.
static String _resolve_relative(const String &p_res_path, const String &p_path) {
	if (p_path.find("://") == -1 && p_path.is_relative_path()) {
		return _localize(p_res_path.get_base_dir().plus_file(p_path));
	}
	return p_path;
}

// ---- Reader ----

uint64_t BinaryResourceReader::_remaining() const {
	if (file.is_null() || file->eof_reached()) {
		return 0;
	}
	const uint64_t pos = file->get_position();
	return pos < file_length ? file_length - pos : 0;
}

bool BinaryResourceReader::_read_string_bytes(uint32_t p_length, String &r_string) {
	if (p_length > _remaining()) {
		error = ERR_FILE_CORRUPT;
		return false;
	}
	if (string_buffer.size() < int64_t(p_length)) {
		string_buffer.resize(p_length);
	}
	const uint64_t got = file->get_buffer(reinterpret_cast<uint8_t *>(string_buffer.ptrw()), p_length);
	if (got != p_length) {
		error = ERR_FILE_CORRUPT;
		return false;
	}
	// Up to the first zero byte; a record without one ends at its length.
	int len = 0;
	while (len < int(p_length) && string_buffer[len] != 0) {
		len++;
	}
	r_string = String::from_utf8(string_buffer.ptr(), len);
	return true;
}

String BinaryResourceReader::read_unicode_string() {
	const uint32_t len = file->get_32();
	if (len == 0) {
		return String();
	}
	String s;
	if ((len & 0x80000000) || !_read_string_bytes(len, s)) {
		error = ERR_FILE_CORRUPT;
		return String();
	}
	return s;
}

StringName BinaryResourceReader::read_string_ref() {
	const uint32_t id = file->get_32();
	if (id & 0x80000000) {
		const uint32_t len = id & 0x7FFFFFFF;
		String s;
		if (len == 0 || !_read_string_bytes(len, s)) {
			return StringName();
		}
		return StringName(s);
	}
	if (id >= uint32_t(string_table.size())) {
		error = ERR_FILE_CORRUPT;
		ERR_FAIL_V_MSG(StringName(), "String table index out of range in binary resource file: " + local_path + ".");
	}
	return string_table[id];
}

Error BinaryResourceReader::_read_block(void *r_dst, uint32_t p_count, uint32_t p_elem_size) {
	const uint64_t bytes = uint64_t(p_count) * p_elem_size;
	if (bytes == 0) {
		return OK;
	}
	if (file->get_buffer(static_cast<uint8_t *>(r_dst), bytes) != bytes) {
		return ERR_FILE_CORRUPT;
	}
	// Blocks are stored in the file's byte order, like every other number.
	if (big_endian && p_elem_size > 1) {
		uint8_t *bytes_ptr = static_cast<uint8_t *>(r_dst);
		for (uint32_t i = 0; i < p_count; i++) {
			uint8_t *e = bytes_ptr + uint64_t(i) * p_elem_size;
			for (uint32_t a = 0, b = p_elem_size - 1; a < b; a++, b--) {
				SWAP(e[a], e[b]);
			}
		}
	}
	return OK;
}

Error BinaryResourceReader::read_real_array(real_t *r_dst, uint32_t p_count) {
	if (file->reals_are_double) {
		for (uint32_t i = 0; i < p_count; i++) {
			r_dst[i] = real_t(file->get_double());
		}
		return OK;
	}
	static_assert(sizeof(real_t) == sizeof(float), "the engine's reals are 32-bit");
	return _read_block(r_dst, p_count, sizeof(float));
}

// A count of p_count elements of at least p_min_size bytes each that the rest of the file
// cannot hold is corrupt, and is refused before anything is allocated.
#define BINARY_CHECK_COUNT(m_count, m_min_size)                                                \
	if (uint64_t(m_count) * uint64_t(m_min_size) > _remaining()) {                             \
		ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, "Count beyond the end of file: " + local_path + "."); \
	}

Error BinaryResourceReader::_parse_variant(Variant &r_v, int p_depth) {
	const uint32_t tag = file->get_32();
	if (file->eof_reached()) {
		ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, "Premature end of file (EOF): " + local_path + ".");
	}
	switch (tag) {
		case TAG_NIL: {
			r_v = Variant();
		} break;
		case TAG_BOOL: {
			r_v = bool(file->get_32());
		} break;
		case TAG_INT32: {
			r_v = int64_t(int32_t(file->get_32()));
		} break;
		case TAG_INT64: {
			r_v = int64_t(file->get_64());
		} break;
		case TAG_REAL: {
			r_v = double(float(file->get_real()));
		} break;
		case TAG_DOUBLE: {
			r_v = file->get_double();
		} break;
		case TAG_STRING: {
			r_v = read_unicode_string();
		} break;
		case TAG_STRING_NAME: {
			r_v = StringName(read_unicode_string());
		} break;
		case TAG_VECTOR2: {
			Vector2 v;
			v.x = file->get_real();
			v.y = file->get_real();
			r_v = v;
		} break;
		case TAG_VECTOR2I: {
			Vector2i v;
			v.x = int32_t(file->get_32());
			v.y = int32_t(file->get_32());
			r_v = v;
		} break;
		case TAG_RECT2: {
			Rect2 v;
			v.position.x = file->get_real();
			v.position.y = file->get_real();
			v.size.x = file->get_real();
			v.size.y = file->get_real();
			r_v = v;
		} break;
		case TAG_RECT2I: {
			Rect2i v;
			v.position.x = int32_t(file->get_32());
			v.position.y = int32_t(file->get_32());
			v.size.x = int32_t(file->get_32());
			v.size.y = int32_t(file->get_32());
			r_v = v;
		} break;
		case TAG_VECTOR3: {
			Vector3 v;
			v.x = file->get_real();
			v.y = file->get_real();
			v.z = file->get_real();
			r_v = v;
		} break;
		case TAG_VECTOR3I: {
			Vector3i v;
			v.x = int32_t(file->get_32());
			v.y = int32_t(file->get_32());
			v.z = int32_t(file->get_32());
			r_v = v;
		} break;
		case TAG_PLANE: {
			Plane v;
			v.normal.x = file->get_real();
			v.normal.y = file->get_real();
			v.normal.z = file->get_real();
			v.d = file->get_real();
			r_v = v;
		} break;
		case TAG_QUATERNION: {
			Quaternion v;
			v.x = file->get_real();
			v.y = file->get_real();
			v.z = file->get_real();
			v.w = file->get_real();
			r_v = v;
		} break;
		case TAG_AABB: {
			AABB v;
			v.position.x = file->get_real();
			v.position.y = file->get_real();
			v.position.z = file->get_real();
			v.size.x = file->get_real();
			v.size.y = file->get_real();
			v.size.z = file->get_real();
			r_v = v;
		} break;
		case TAG_BASIS: {
			Basis v;
			for (int i = 0; i < 3; i++) {
				v.rows[i].x = file->get_real();
				v.rows[i].y = file->get_real();
				v.rows[i].z = file->get_real();
			}
			r_v = v;
		} break;
		case TAG_TRANSFORM3D: {
			Transform3D v;
			for (int i = 0; i < 3; i++) {
				v.basis.rows[i].x = file->get_real();
				v.basis.rows[i].y = file->get_real();
				v.basis.rows[i].z = file->get_real();
			}
			v.origin.x = file->get_real();
			v.origin.y = file->get_real();
			v.origin.z = file->get_real();
			r_v = v;
		} break;
		case TAG_TRANSFORM2D: {
			Transform2D v;
			for (int i = 0; i < 3; i++) {
				v.columns[i].x = file->get_real();
				v.columns[i].y = file->get_real();
			}
			r_v = v;
		} break;
		case TAG_COLOR: {
			Color v;
			v.r = file->get_float();
			v.g = file->get_float();
			v.b = file->get_float();
			v.a = file->get_float();
			r_v = v;
		} break;
		case TAG_NODE_PATH: {
			const uint32_t name_count = file->get_16();
			const uint32_t subname_word = file->get_16();
			const bool absolute = subname_word & 0x8000;
			uint32_t subname_count = subname_word & 0x7FFF;
			if (format_version < FORMAT_NODEPATH_WITHOUT_PROPERTY) {
				subname_count++;
			}
			BINARY_CHECK_COUNT(name_count + subname_count, 4);
			Vector<StringName> names;
			Vector<StringName> subnames;
			for (uint32_t i = 0; i < name_count; i++) {
				names.push_back(read_string_ref());
			}
			for (uint32_t i = 0; i < subname_count; i++) {
				subnames.push_back(read_string_ref());
			}
			if (error != OK) {
				return error;
			}
			r_v = NodePath(names, subnames, absolute);
		} break;
		case TAG_RID: {
			r_v = int64_t(file->get_32());
		} break;
		case TAG_OBJECT: {
			const uint32_t kind = file->get_32();
			switch (kind) {
				case OBJECT_REF_EMPTY: {
				} break;
				case OBJECT_REF_EXTERNAL_PATH: {
					const String ext_type = read_unicode_string();
					String path = _resolve_relative(res_path, read_unicode_string());
					if (error != OK) {
						return error;
					}
					if (path_remaps.has(path)) {
						path = path_remaps[path];
					}
					Ref<Resource> res = ResourceLoader::load(path, ext_type);
					if (res.is_null()) {
						WARN_PRINT("Couldn't load resource: " + path);
					}
					r_v = Variant(res.ptr());
				} break;
				case OBJECT_REF_INTERNAL: {
					const uint32_t index = file->get_32();
					String path;
					if (use_named_ids) {
						ERR_FAIL_INDEX_V((int)index, internal_resources.size(), ERR_PARSE_ERROR);
						path = internal_resources[index].path;
					} else {
						path = res_path + "::" + itos(index);
					}
					const Ref<Resource> *cached = internal_index_cache.value_pointer(path);
					if (!cached) {
						WARN_PRINT("Couldn't load resource (no cache): " + path);
						r_v = Variant();
					} else {
						r_v = Variant(cached->ptr());
					}
				} break;
				case OBJECT_REF_EXTERNAL_INDEX: {
					const int32_t erindex = int32_t(file->get_32());
					if (erindex < 0 || erindex >= external_resources.size()) {
						WARN_PRINT("Broken external resource! (index out of size)");
						r_v = Variant();
					} else {
						ExternalResourceEntry &entry = external_resources.write[erindex];
						Error err = OK;
						if (entry.cache.is_null() && use_sub_threads && entry.requested) {
							entry.requested = false;
							entry.cache = ResourceLoader::load_threaded_get(entry.path, &err);
						}
						if ((err != OK || entry.cache.is_null()) && use_sub_threads && ResourceLoader::get_abort_on_missing_resources()) {
							error = ERR_FILE_MISSING_DEPENDENCIES;
							ERR_FAIL_V_MSG(error, "Can't load dependency: " + entry.path + ".");
						}
						r_v = Variant(entry.cache.ptr());
					}
				} break;
				default: {
					ERR_FAIL_V(ERR_FILE_CORRUPT);
				} break;
			}
		} break;
		case TAG_CALLABLE: {
			r_v = Callable();
		} break;
		case TAG_SIGNAL: {
			r_v = Signal();
		} break;
		case TAG_DICTIONARY: {
			const uint32_t count = file->get_32() & 0x7FFFFFFF;
			// Each pair holds at least two tags.
			BINARY_CHECK_COUNT(count, 8);
			// The writer stores what lies past the cap as empty containers: those still read.
			ERR_FAIL_COND_V_MSG(count > 0 && p_depth >= MAX_NESTING_DEPTH, ERR_FILE_CORRUPT, "Values nested too deeply in binary resource file: " + local_path + ".");
			Dictionary d;
			for (uint32_t i = 0; i < count; i++) {
				Variant key;
				Error err = _parse_variant(key, p_depth + 1);
				ERR_FAIL_COND_V_MSG(err, ERR_FILE_CORRUPT, "Error when trying to parse Variant.");
				Variant value;
				err = _parse_variant(value, p_depth + 1);
				ERR_FAIL_COND_V_MSG(err, ERR_FILE_CORRUPT, "Error when trying to parse Variant.");
				d[key] = value;
			}
			r_v = d;
		} break;
		case TAG_ARRAY: {
			const uint32_t count = file->get_32() & 0x7FFFFFFF;
			BINARY_CHECK_COUNT(count, 4);
			// The writer stores what lies past the cap as empty containers: those still read.
			ERR_FAIL_COND_V_MSG(count > 0 && p_depth >= MAX_NESTING_DEPTH, ERR_FILE_CORRUPT, "Values nested too deeply in binary resource file: " + local_path + ".");
			Array a;
			a.resize(count);
			// Straight into the slots: the array is this call's own until it is returned.
			for (uint32_t i = 0; i < count; i++) {
				Error err = _parse_variant(a[i], p_depth + 1);
				ERR_FAIL_COND_V_MSG(err, ERR_FILE_CORRUPT, "Error when trying to parse Variant.");
			}
			r_v = a;
		} break;
		case TAG_BYTE_ARRAY: {
			const uint32_t len = file->get_32();
			BINARY_CHECK_COUNT(len, 1);
			PackedByteArray array;
			array.resize(len);
			ERR_FAIL_COND_V(_read_block(array.ptrw(), len, 1) != OK, ERR_FILE_CORRUPT);
			// Padding to a multiple of 4.
			for (uint32_t extra = 0; extra < (4 - (len % 4)) % 4; extra++) {
				file->get_8();
			}
			r_v = array;
		} break;
		case TAG_INT32_ARRAY: {
			const uint32_t len = file->get_32();
			BINARY_CHECK_COUNT(len, 4);
			PackedInt32Array array;
			array.resize(len);
			ERR_FAIL_COND_V(_read_block(array.ptrw(), len, 4) != OK, ERR_FILE_CORRUPT);
			r_v = array;
		} break;
		case TAG_INT64_ARRAY: {
			const uint32_t len = file->get_32();
			BINARY_CHECK_COUNT(len, 8);
			PackedInt64Array array;
			array.resize(len);
			ERR_FAIL_COND_V(_read_block(array.ptrw(), len, 8) != OK, ERR_FILE_CORRUPT);
			r_v = array;
		} break;
		case TAG_FLOAT32_ARRAY: {
			const uint32_t len = file->get_32();
			BINARY_CHECK_COUNT(len, 4);
			PackedFloat32Array array;
			array.resize(len);
			ERR_FAIL_COND_V(_read_block(array.ptrw(), len, 4) != OK, ERR_FILE_CORRUPT);
			r_v = array;
		} break;
		case TAG_FLOAT64_ARRAY: {
			const uint32_t len = file->get_32();
			BINARY_CHECK_COUNT(len, 8);
			PackedFloat64Array array;
			array.resize(len);
			ERR_FAIL_COND_V(_read_block(array.ptrw(), len, 8) != OK, ERR_FILE_CORRUPT);
			r_v = array;
		} break;
		case TAG_STRING_ARRAY: {
			const uint32_t len = file->get_32();
			BINARY_CHECK_COUNT(len, 4);
			PackedStringArray array;
			array.resize(len);
			for (uint32_t i = 0; i < len; i++) {
				array.write[i] = read_unicode_string();
			}
			if (error != OK) {
				return error;
			}
			r_v = array;
		} break;
		case TAG_VECTOR2_ARRAY: {
			const uint32_t len = file->get_32();
			BINARY_CHECK_COUNT(len, 2 * sizeof(float));
			PackedVector2Array array;
			array.resize(len);
			static_assert(sizeof(Vector2) == 2 * sizeof(real_t), "Vector2 is two reals");
			ERR_FAIL_COND_V(read_real_array(reinterpret_cast<real_t *>(array.ptrw()), len * 2) != OK, ERR_FILE_CORRUPT);
			r_v = array;
		} break;
		case TAG_VECTOR3_ARRAY: {
			const uint32_t len = file->get_32();
			BINARY_CHECK_COUNT(len, 3 * sizeof(float));
			PackedVector3Array array;
			array.resize(len);
			static_assert(sizeof(Vector3) == 3 * sizeof(real_t), "Vector3 is three reals");
			ERR_FAIL_COND_V(read_real_array(reinterpret_cast<real_t *>(array.ptrw()), len * 3) != OK, ERR_FILE_CORRUPT);
			r_v = array;
		} break;
		case TAG_COLOR_ARRAY: {
			const uint32_t len = file->get_32();
			BINARY_CHECK_COUNT(len, 16);
			PackedColorArray array;
			array.resize(len);
			static_assert(sizeof(Color) == 4 * sizeof(float), "Color is four floats");
			ERR_FAIL_COND_V(_read_block(array.ptrw(), len * 4, 4) != OK, ERR_FILE_CORRUPT);
			r_v = array;
		} break;
		default: {
			ERR_FAIL_V(ERR_FILE_CORRUPT);
		} break;
	}
	if (error != OK) {
		return error;
	}
	return OK;
}

BinaryResourceReader::~BinaryResourceReader() {
	for (const ExternalResourceEntry &E : external_resources) {
		if (E.requested) {
			ResourceLoader::load_threaded_get(E.path);
		}
	}
}

void BinaryResourceReader::_fail_corrupt_open(const String &p_message) {
	file.unref();
	error = ERR_FILE_CORRUPT;
	ERR_FAIL_MSG(p_message);
}

void BinaryResourceReader::open(Ref<FileAccess> p_file, bool p_header_only, bool p_keep_uid_paths) {
	error = OK;
	file = p_file;
	file_length = file->get_length();

	uint8_t magic[4] = { 0, 0, 0, 0 };
	file->get_buffer(magic, 4);
	if (magic[0] == 'R' && magic[1] == 'S' && magic[2] == 'C' && magic[3] == 'C') {
		Ref<FileAccessCompressed> fac;
		fac.instantiate();
		error = fac->open_after_magic(file);
		if (error != OK) {
			file.unref();
			ERR_FAIL_MSG("Failed to open binary resource file: " + local_path + ".");
		}
		file = fac;
		file_length = file->get_length();
	} else if (magic[0] != 'R' || magic[1] != 'S' || magic[2] != 'R' || magic[3] != 'C') {
		error = ERR_FILE_UNRECOGNIZED;
		file.unref();
		ERR_FAIL_MSG("Unrecognized binary resource file: " + local_path + ".");
	}

	// The byte-order word itself is always little-endian.
	file->set_big_endian(false);
	big_endian = file->get_32() != 0;
	file->get_32();
	file->set_big_endian(big_endian);

	const uint32_t ver_major = file->get_32();
	const uint32_t ver_minor = file->get_32();
	format_version = file->get_32();
	if (format_version > BINARY_FORMAT_VERSION || ver_major > ENGINE_MAJOR_VERSION) {
		file.unref();
		error = ERR_FILE_UNRECOGNIZED;
		ERR_FAIL_MSG(vformat("File '%s' can't be loaded, as it uses a format version (%d) or engine version (%d.%d) which are not supported by your engine version (%s).", local_path, format_version, ver_major, ver_minor, ENGINE_BRANCH));
	}

	type = read_unicode_string();
	import_metadata_offset = file->get_64();
	const uint32_t flags = file->get_32();
	use_named_ids = flags & HEADER_FLAG_NAMED_IDS;
	use_uids = flags & HEADER_FLAG_UIDS;
	file->reals_are_double = flags & HEADER_FLAG_REAL_DOUBLE;
	uid = int64_t(file->get_64());
	if (!use_uids) {
		uid = ResourceUID::INVALID_ID;
	}
	for (int i = 0; i < HEADER_RESERVED_WORDS; i++) {
		file->get_32();
	}
	if (file->eof_reached() || error != OK) {
		_fail_corrupt_open("Premature end of file (EOF): " + local_path + ".");
		return;
	}
	if (p_header_only) {
		return;
	}

	// Every string record takes at least its 4-byte length.
	const uint32_t string_count = file->get_32();
	if (uint64_t(string_count) * 4 > _remaining()) {
		_fail_corrupt_open("Premature end of file (EOF): " + local_path + ".");
		return;
	}
	string_table.resize(string_count);
	for (uint32_t i = 0; i < string_count && error == OK; i++) {
		string_table.write[i] = read_unicode_string();
	}

	const uint32_t ext_count = file->get_32();
	if (error != OK || uint64_t(ext_count) * 8 > _remaining()) {
		_fail_corrupt_open("Premature end of file (EOF): " + local_path + ".");
		return;
	}
	ResourceUID *uids = ResourceUID::get_singleton();
	for (uint32_t i = 0; i < ext_count && error == OK; i++) {
		ExternalResourceEntry er;
		er.type = read_unicode_string();
		er.path = read_unicode_string();
		if (use_uids) {
			er.uid = int64_t(file->get_64());
			if (!p_keep_uid_paths && er.uid != ResourceUID::INVALID_ID && uids) {
				if (uids->has_id(er.uid)) {
					er.path = uids->get_id_path(er.uid);
				} else {
					WARN_PRINT(res_path + ": In external resource #" + itos(i) + ", invalid UUID: " + uids->id_to_text(er.uid) + " - using text path instead: " + er.path);
				}
			}
		}
		external_resources.push_back(er);
	}

	const uint32_t int_count = file->get_32();
	if (error != OK || uint64_t(int_count) * 12 > _remaining()) {
		_fail_corrupt_open("Premature end of file (EOF): " + local_path + ".");
		return;
	}
	for (uint32_t i = 0; i < int_count && error == OK; i++) {
		InternalResourceEntry ir;
		ir.path = read_unicode_string();
		ir.offset = file->get_64();
		internal_resources.push_back(ir);
	}

	if (file->eof_reached() || error != OK) {
		_fail_corrupt_open("Premature end of file (EOF): " + local_path + ".");
		return;
	}
}

Error BinaryResourceReader::load() {
	if (error != OK) {
		return error;
	}

	for (int i = 0; i < external_resources.size(); i++) {
		ExternalResourceEntry &er = external_resources.write[i];
		String path = er.path;
		if (path_remaps.has(path)) {
			path = path_remaps[path];
		}
		path = _resolve_relative(res_path, path);
		er.path = path;

		if (use_sub_threads) {
			const Error err = ResourceLoader::load_threaded_request(path, er.type, true, local_path);
			er.requested = err == OK;
			if (err != OK && ResourceLoader::get_abort_on_missing_resources()) {
				error = ERR_FILE_MISSING_DEPENDENCIES;
				ERR_FAIL_V_MSG(error, "Can't load dependency: " + path + ".");
			}
		} else {
			er.cache = ResourceLoader::load(path, er.type, ResourceFormatLoader::CACHE_MODE_REUSE);
			if (er.cache.is_null() && ResourceLoader::get_abort_on_missing_resources()) {
				error = ERR_FILE_MISSING_DEPENDENCIES;
				ERR_FAIL_V_MSG(error, "Can't load dependency: " + path + ".");
			}
		}
	}

	const int count = internal_resources.size();
	for (int i = 0; i < count; i++) {
		const bool main = i == count - 1;
		String path;
		String id;

		if (!main) {
			path = internal_resources[i].path;
			if (path.begins_with("local://")) {
				id = path.replace_first("local://", "");
				path = res_path + "::" + id;
				internal_resources.write[i].path = path;
			}
			if (cache_mode == ResourceFormatLoader::CACHE_MODE_REUSE) {
				Ref<Resource> cached = LoadedResourceCache::get_ref(path);
				if (cached.is_valid()) {
					error = OK;
					internal_index_cache[path] = cached;
					continue;
				}
			}
		} else if (cache_mode != ResourceFormatLoader::CACHE_MODE_IGNORE && !LoadedResourceCache::has(res_path)) {
			path = res_path;
		}

		const uint64_t offset = internal_resources[i].offset;
		if (offset >= file_length) {
			error = ERR_FILE_CORRUPT;
			ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, "Premature end of file (EOF): " + local_path + ".");
		}
		file->seek(offset);
		const String t = read_unicode_string();
		if (error != OK) {
			return error;
		}

		Ref<Resource> res;
		if (cache_mode == ResourceFormatLoader::CACHE_MODE_REPLACE && !path.is_empty()) {
			Ref<Resource> cached = LoadedResourceCache::get_ref(path);
			if (cached.is_valid() && cached->get_class() == t) {
				cached->clear_state();
				res = cached;
			}
		}

		if (res.is_null()) {
			Object *obj = ClassDB::instantiate(t);
			if (!obj) {
				error = ERR_FILE_CORRUPT;
				ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, local_path + ":Resource of unrecognized type in file: " + t + ".");
			}
			Resource *r = Object::cast_to<Resource>(obj);
			if (!r) {
				const String obj_class = obj->get_class();
				error = ERR_FILE_CORRUPT;
				memdelete(obj);
				ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, local_path + ":Resource type in resource field not a resource, type is: " + obj_class + ".");
			}
			res = Ref<Resource>(r);
			if (!path.is_empty() && cache_mode != ResourceFormatLoader::CACHE_MODE_IGNORE) {
				res->set_path(path, cache_mode == ResourceFormatLoader::CACHE_MODE_REPLACE);
			}
			res->set_sub_resource_id(id);
		}

		if (!main) {
			internal_index_cache[path] = res;
		}

		const uint32_t pc = file->get_32();
		// Each property takes a name reference and a tag.
		if (file->eof_reached() || uint64_t(pc) * 8 > _remaining()) {
			error = ERR_FILE_CORRUPT;
			ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, "Premature end of file (EOF): " + local_path + ".");
		}
		for (uint32_t j = 0; j < pc; j++) {
			const StringName name = read_string_ref();
			if (error != OK) {
				return error;
			}
			if (name == StringName()) {
				error = ERR_FILE_CORRUPT;
				ERR_FAIL_V(ERR_FILE_CORRUPT);
			}
			Variant value;
			error = parse_variant(value);
			if (error != OK) {
				return error;
			}
			if (file->eof_reached()) {
				error = ERR_FILE_CORRUPT;
				ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, "Premature end of file (EOF): " + local_path + ".");
			}
			res->set(name, value);
		}

		if (progress) {
			*progress = float(i + 1) / float(count);
		}
		loaded_resources.push_back(res);

		if (main) {
			file.unref();
			resource = res;
			resource->mark_translation_remapped(translation_remapped);
			error = OK;
			return OK;
		}
	}
	return ERR_FILE_EOF;
}

// ---- Loader ----

Ref<Resource> ResourceFormatLoaderBinary::load(const String &p_path, const String &p_original_path, Error *r_error, bool p_use_sub_threads, float *r_progress, CacheMode p_cache_mode) {
	if (r_error) {
		*r_error = ERR_FILE_CANT_OPEN;
	}
	Error err;
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ, &err);
	ERR_FAIL_COND_V_MSG(err != OK, Ref<Resource>(), "Cannot open file '" + p_path + "'.");

	BinaryResourceReader loader;
	loader.cache_mode = p_cache_mode;
	loader.use_sub_threads = p_use_sub_threads;
	loader.progress = r_progress;
	const String path = !p_original_path.is_empty() ? p_original_path : p_path;
	loader.local_path = _localize(path);
	loader.res_path = loader.local_path;
	loader.open(f);
	err = loader.load();
	if (r_error) {
		*r_error = err;
	}
	if (err) {
		return Ref<Resource>();
	}
	return loader.resource;
}

static Vector<String> _sorted_extensions(const String &p_type) {
	Vector<String> extensions;
	for (const HashMap<StringName, StringName>::Entry &E : ClassDB::resource_base_extensions) {
		if (p_type.is_empty() || ClassDB::is_parent_class(E.value, p_type) || ClassDB::is_parent_class(p_type, E.value)) {
			extensions.push_back(String(E.key));
		}
	}
	extensions.sort();
	return extensions;
}

void ResourceFormatLoaderBinary::get_recognized_extensions(List<String> *p_extensions) const {
	for (const String &E : _sorted_extensions(String())) {
		p_extensions->push_back(E.to_lower());
	}
}

void ResourceFormatLoaderBinary::get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions) const {
	for (const String &E : _sorted_extensions(p_type)) {
		p_extensions->push_back(E.to_lower());
	}
}

bool ResourceFormatLoaderBinary::handles_type(const String &) const {
	return true;
}

String ResourceFormatLoaderBinary::get_resource_type(const String &p_path) const {
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	if (f.is_null()) {
		return String();
	}
	uint8_t magic[4] = { 0, 0, 0, 0 };
	f->get_buffer(magic, 4);
	if (magic[0] == 'R' && magic[1] == 'S' && magic[2] == 'C' && magic[3] == 'C') {
		Ref<FileAccessCompressed> fac;
		fac.instantiate();
		if (fac->open_after_magic(f) != OK) {
			return String();
		}
		f = fac;
	} else if (magic[0] != 'R' || magic[1] != 'S' || magic[2] != 'R' || magic[3] != 'C') {
		return String();
	}
	BinaryResourceReader reader;
	reader.local_path = _localize(p_path);
	reader.res_path = reader.local_path;
	reader.file = f;
	reader.file_length = f->get_length();
	reader.big_endian = f->get_32() != 0;
	f->get_32();
	f->set_big_endian(reader.big_endian);
	const uint32_t ver_major = f->get_32();
	f->get_32();
	const uint32_t ver_format = f->get_32();
	if (ver_format > BINARY_FORMAT_VERSION || ver_major > ENGINE_MAJOR_VERSION) {
		return String();
	}
	const String type = reader.read_unicode_string();
	if (reader.error != OK) {
		return String();
	}
	return ClassDB::resolve_compatibility_class(type);
}

int64_t ResourceFormatLoaderBinary::get_resource_uid(const String &p_path) const {
	const String ext = p_path.get_extension().to_lower();
	if (!ClassDB::resource_base_extensions.has(ext)) {
		return ResourceUID::INVALID_ID;
	}
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	if (f.is_null()) {
		return ResourceUID::INVALID_ID;
	}
	BinaryResourceReader reader;
	reader.local_path = _localize(p_path);
	reader.res_path = reader.local_path;
	reader.open(f, true);
	if (reader.error != OK) {
		return ResourceUID::INVALID_ID;
	}
	return reader.uid;
}

void ResourceFormatLoaderBinary::get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types) {
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	ERR_FAIL_COND_MSG(f.is_null(), "Cannot open file '" + p_path + "'.");
	BinaryResourceReader reader;
	reader.local_path = _localize(p_path);
	reader.res_path = reader.local_path;
	reader.open(f, false, true);
	if (reader.error != OK) {
		return;
	}
	for (const BinaryResourceReader::ExternalResourceEntry &E : reader.external_resources) {
		String dep = E.uid != ResourceUID::INVALID_ID && ResourceUID::get_singleton() ? ResourceUID::get_singleton()->id_to_text(E.uid) : E.path;
		if (p_add_types && !E.type.is_empty()) {
			dep += "::" + E.type;
		}
		p_dependencies->push_back(dep);
	}
}

// ---- Dependency renaming ----

Error ResourceFormatLoaderBinary::rename_dependencies(const String &p_path, const HashMap<String, String> &p_map) {
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	ERR_FAIL_COND_V_MSG(f.is_null(), ERR_CANT_OPEN, "Cannot open file '" + p_path + "'.");

	const String depren_path = p_path + ".depren";
	uint8_t magic[4] = { 0, 0, 0, 0 };
	f->get_buffer(magic, 4);
	Ref<FileAccess> fw;
	if (magic[0] == 'R' && magic[1] == 'S' && magic[2] == 'C' && magic[3] == 'C') {
		Ref<FileAccessCompressed> fac;
		fac.instantiate();
		Error err = fac->open_after_magic(f);
		ERR_FAIL_COND_V_MSG(err != OK, err, "Cannot open file '" + p_path + "'.");
		f = fac;

		Ref<FileAccessCompressed> facw;
		facw.instantiate();
		facw->set_format("RSCC", Compression::MODE_ZSTD);
		err = facw->reopen_path(depren_path, FileAccess::WRITE);
		ERR_FAIL_COND_V_MSG(err, ERR_FILE_CORRUPT, "Cannot create file '" + p_path + ".depren'.");
		fw = facw;
	} else if (magic[0] == 'R' && magic[1] == 'S' && magic[2] == 'R' && magic[3] == 'C') {
		fw = FileAccess::open(depren_path, FileAccess::WRITE);
		ERR_FAIL_COND_V_MSG(fw.is_null(), ERR_CANT_CREATE, "Cannot create file '" + p_path + ".depren'.");
		const uint8_t rsrc[4] = { 'R', 'S', 'R', 'C' };
		fw->store_buffer(rsrc, 4);
	} else {
		ERR_FAIL_V_MSG(ERR_FILE_UNRECOGNIZED, "Unrecognized binary resource file '" + p_path + "'.");
	}

	const bool big_endian = f->get_32() != 0;
	const bool use_real64 = f->get_32() != 0;
	f->set_big_endian(big_endian);
	fw->store_32(big_endian);
	fw->set_big_endian(big_endian);
	fw->store_32(use_real64);

	const uint32_t ver_major = f->get_32();
	const uint32_t ver_minor = f->get_32();
	const uint32_t ver_format = f->get_32();

	if (ver_format < FORMAT_RENAMEABLE) {
		fw.unref();
		{
			Ref<DirAccess> da = DirAccess::create(DirAccess::ACCESS_FILESYSTEM);
			if (da.is_valid()) {
				da->remove(depren_path);
			}
		}
		WARN_PRINT("This file is old, so it can't refactor dependencies, opening and resaving '" + p_path + "'.");
		Error err;
		f = FileAccess::open(p_path, FileAccess::READ, &err);
		ERR_FAIL_COND_V_MSG(err != OK, ERR_FILE_CANT_OPEN, "Cannot open file '" + p_path + "'.");
		Ref<Resource> res;
		{
			BinaryResourceReader reader;
			reader.local_path = _localize(p_path);
			reader.res_path = reader.local_path;
			reader.path_remaps = p_map;
			reader.open(f);
			err = reader.load();
			ERR_FAIL_COND_V(err != OK, ERR_FILE_CORRUPT);
			res = reader.resource;
			ERR_FAIL_COND_V(!res.is_valid(), ERR_FILE_CORRUPT);
		}
		return ResourceFormatSaverBinary::singleton ? ResourceFormatSaverBinary::singleton->save(p_path, res) : ERR_UNAVAILABLE;
	}

	if (ver_format > BINARY_FORMAT_VERSION || ver_major > ENGINE_MAJOR_VERSION) {
		ERR_FAIL_V_MSG(ERR_FILE_UNRECOGNIZED, vformat("File '%s' can't be loaded, as it uses a format version (%d) or engine version (%d.%d) which are not supported by your engine version (%s).", p_path, ver_format, ver_major, ver_minor, ENGINE_BRANCH));
	}

	fw->store_32(ver_major);
	fw->store_32(ver_minor);
	fw->store_32(ver_format);

	// The source's records go through a reader, so that every length is checked.
	BinaryResourceReader reader;
	reader.local_path = p_path;
	reader.res_path = p_path;
	reader.file = f;
	reader.file_length = f->get_length();
	reader.big_endian = big_endian;

	BinaryResourceWriter::store_unicode_string(fw, reader.read_unicode_string());
	const uint64_t md_at = f->get_position();
	const uint64_t importmd_ofs = f->get_64();
	fw->store_64(0);
	const uint32_t flags = f->get_32();
	const bool using_uids = flags & HEADER_FLAG_UIDS;
	fw->store_32(flags);
	fw->store_64(f->get_64());
	for (int i = 0; i < HEADER_RESERVED_WORDS; i++) {
		fw->store_32(0);
		f->get_32();
	}

	const uint32_t string_table_size = f->get_32();
	ERR_FAIL_COND_V_MSG(uint64_t(string_table_size) * 4 > reader._remaining(), ERR_FILE_CORRUPT, "Premature end of file (EOF): " + p_path + ".");
	fw->store_32(string_table_size);
	for (uint32_t i = 0; i < string_table_size && reader.error == OK; i++) {
		BinaryResourceWriter::store_unicode_string(fw, reader.read_unicode_string());
	}

	const uint32_t ext_resources_size = f->get_32();
	ERR_FAIL_COND_V_MSG(reader.error != OK || uint64_t(ext_resources_size) * 8 > reader._remaining(), ERR_FILE_CORRUPT, "Premature end of file (EOF): " + p_path + ".");
	fw->store_32(ext_resources_size);
	const String base_dir = p_path.get_base_dir();
	ResourceUID *uids = ResourceUID::get_singleton();
	for (uint32_t i = 0; i < ext_resources_size && reader.error == OK; i++) {
		const String type = reader.read_unicode_string();
		String path = reader.read_unicode_string();
		if (using_uids) {
			const int64_t uid = int64_t(f->get_64());
			if (uid != ResourceUID::INVALID_ID && uids && uids->has_id(uid)) {
				path = uids->get_id_path(uid);
			}
		}
		const bool relative = !path.begins_with("res://");
		if (relative) {
			path = base_dir.plus_file(path).simplify_path();
		}
		if (p_map.has(path)) {
			path = p_map[path];
		}
		if (relative) {
			path = _relative_file_path(base_dir, path);
		}
		BinaryResourceWriter::store_unicode_string(fw, type);
		BinaryResourceWriter::store_unicode_string(fw, path);
		if (using_uids) {
			fw->store_64(uint64_t(int64_t(ResourceUID::INVALID_ID)));
		}
	}

	const int64_t size_diff = int64_t(fw->get_position()) - int64_t(f->get_position());

	const uint32_t int_resources_size = f->get_32();
	ERR_FAIL_COND_V_MSG(reader.error != OK || uint64_t(int_resources_size) * 12 > reader._remaining(), ERR_FILE_CORRUPT, "Premature end of file (EOF): " + p_path + ".");
	Vector<BinaryResourceReader::InternalResourceEntry> internal;
	for (uint32_t i = 0; i < int_resources_size && reader.error == OK; i++) {
		BinaryResourceReader::InternalResourceEntry entry;
		entry.path = reader.read_unicode_string();
		entry.offset = f->get_64();
		internal.push_back(entry);
	}
	ERR_FAIL_COND_V_MSG(reader.error != OK || f->eof_reached(), ERR_FILE_CORRUPT, "Premature end of file (EOF): " + p_path + ".");
	// Bodies follow the tables, so every offset (and the metadata's, when there is one) points
	// between their end and the end of the file; shifted by the change in the tables' size, it
	// then stays inside the new file. The shift is added modulo 2^64, which gives the exact sum.
	const uint64_t bodies_at = f->get_position();
	for (const BinaryResourceReader::InternalResourceEntry &entry : internal) {
		ERR_FAIL_COND_V_MSG(entry.offset < bodies_at || entry.offset >= reader.file_length, ERR_FILE_CORRUPT, "Resource offset outside the file '" + p_path + "'.");
	}
	ERR_FAIL_COND_V_MSG(importmd_ofs != 0 && (importmd_ofs < bodies_at || importmd_ofs >= reader.file_length), ERR_FILE_CORRUPT, "Import metadata offset outside the file '" + p_path + "'.");
	fw->store_32(int_resources_size);
	for (const BinaryResourceReader::InternalResourceEntry &entry : internal) {
		BinaryResourceWriter::store_unicode_string(fw, entry.path);
		fw->store_64(entry.offset + uint64_t(size_diff));
	}

	// The bodies and the trailer are copied as they are.
	uint8_t buffer[4096];
	while (true) {
		const uint64_t got = f->get_buffer(buffer, sizeof(buffer));
		if (got > 0) {
			fw->store_buffer(buffer, got);
		}
		if (got < sizeof(buffer)) {
			break;
		}
	}
	f.unref();

	const Error err = fw->get_error();
	if (importmd_ofs != 0) {
		fw->seek(md_at);
		fw->store_64(importmd_ofs + uint64_t(size_diff));
	}
	if (err != OK && err != ERR_FILE_EOF) {
		return ERR_CANT_CREATE;
	}
	if (fw->close() != OK) {
		return ERR_CANT_CREATE;
	}
	fw.unref();

	Ref<DirAccess> da = DirAccess::create(DirAccess::ACCESS_RESOURCES);
	if (da.is_null()) {
		return ERR_CANT_CREATE;
	}
	da->remove(p_path);
	da->rename(depren_path, p_path);
	return OK;
}

// ---- Writer ----

void BinaryResourceWriter::store_unicode_string(Ref<FileAccess> &p_f, const String &p_string, bool p_bit_on_len) {
	const CharString utf8 = p_string.utf8();
	const uint32_t len = uint32_t(utf8.length()) + 1;
	p_f->store_32(p_bit_on_len ? (len | 0x80000000) : len);
	p_f->store_buffer(reinterpret_cast<const uint8_t *>(utf8.get_data()), len);
}

int BinaryResourceWriter::intern_string(const String &p_string) {
	const StringName s = p_string;
	const int *index = string_indices.value_pointer(s);
	if (index) {
		return *index;
	}
	const int new_index = string_table.size();
	string_indices[s] = new_index;
	string_table.push_back(s);
	return new_index;
}

String BinaryResourceWriter::resource_class_for_saving(const Ref<Resource> &p_resource) {
	const MissingResource *missing = Object::cast_to<MissingResource>(p_resource.ptr());
	if (missing) {
		return missing->get_original_class();
	}
	return p_resource->get_class();
}

// Five base-34 characters from a hash of the time, the date and the script random generator.
String BinaryResourceWriter::generate_sub_resource_id() {
	const uint64_t usec = uint64_t(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
	const std::time_t now = std::time(nullptr);
	std::tm local = {};
	localtime_r(&now, &local);
	uint32_t hash = hash_murmur3_one_32(uint32_t(usec), 0x7F07C65);
	hash = hash_murmur3_one_32(uint32_t(local.tm_year + 1900), hash);
	hash = hash_murmur3_one_32(uint32_t(local.tm_mon + 1), hash);
	hash = hash_murmur3_one_32(uint32_t(local.tm_mday), hash);
	hash = hash_murmur3_one_32(uint32_t(local.tm_hour), hash);
	hash = hash_murmur3_one_32(uint32_t(local.tm_min), hash);
	hash = hash_murmur3_one_32(uint32_t(local.tm_sec), hash);
	hash = hash_murmur3_one_32(uint32_t(Math::random(0.0, 4294967295.0)), hash);

	String id;
	for (int i = 0; i < 5; i++) {
		const uint32_t c = hash % 34;
		id += c < 25 ? char32_t('a' + c) : char32_t('0' + (c - 25));
		hash /= 34;
	}
	return id;
}

void BinaryResourceWriter::_find_resources(const Variant &p_variant, bool p_main, int p_depth) {
	switch (p_variant.get_type()) {
		case Variant::OBJECT: {
			Ref<Resource> res(Object::cast_to<Resource>(p_variant.get_validated_object()));
			if (res.is_null() || external_indices.has(res)) {
				return;
			}
			if (!p_main && !bundle_resources && !_is_built_in(res->get_path())) {
				if (res->get_path() == target_path) {
					ERR_PRINT("Circular reference to resource being saved found: '" + target_path + "' will be null next time it's loaded.");
					return;
				}
				const int index = external_indices.size();
				external_indices[res] = index;
				return;
			}
			if (listed_resources.has(res) || walking.has(res)) {
				return;
			}
			walking.insert(res);
			List<PropertyInfo> property_list;
			res->get_property_list(&property_list);
			for (const PropertyInfo &E : property_list) {
				if (!(E.usage & PROPERTY_USAGE_STORAGE)) {
					continue;
				}
				const Variant value = res->get(E.name);
				if (E.usage & PROPERTY_USAGE_RESOURCE_NOT_PERSISTENT) {
					Ref<Resource> sres(Object::cast_to<Resource>(value.get_validated_object()));
					if (sres.is_valid()) {
						NonPersistentKey key;
						key.base = res;
						key.property = E.name;
						non_persistent_values[key] = sres;
						listed_resources.insert(sres);
						internal_resources.push_back(sres);
					}
				} else {
					_find_resources(value, false, p_depth + 1);
				}
			}
			walking.erase(res);
			listed_resources.insert(res);
			internal_resources.push_back(res);
		} break;
		case Variant::ARRAY: {
			// A container that holds itself ends at the depth cap instead of looping.
			ERR_FAIL_COND_MSG(p_depth >= BinaryResourceReader::MAX_NESTING_DEPTH, "Values nested too deeply to save.");
			const Array varray = p_variant;
			for (int i = 0; i < varray.size(); i++) {
				_find_resources(varray[i], false, p_depth + 1);
			}
		} break;
		case Variant::DICTIONARY: {
			ERR_FAIL_COND_MSG(p_depth >= BinaryResourceReader::MAX_NESTING_DEPTH, "Values nested too deeply to save.");
			const Dictionary d = p_variant;
			const Array keys = d.keys();
			for (int i = 0; i < keys.size(); i++) {
				_find_resources(keys[i], false, p_depth + 1);
				_find_resources(d[keys[i]], false, p_depth + 1);
			}
		} break;
		case Variant::NODE_PATH: {
			const NodePath np = p_variant;
			for (int i = 0; i < np.get_name_count(); i++) {
				intern_string(np.get_name(i));
			}
			for (int i = 0; i < np.get_subname_count(); i++) {
				intern_string(np.get_subname(i));
			}
		} break;
		default: {
		}
	}
}

void BinaryResourceWriter::write_variant(Ref<FileAccess> &p_f, const Variant &p_property, HashMap<Ref<Resource>, int, RefHasher> &p_internal_indices, HashMap<Ref<Resource>, int, RefHasher> &p_external_indices, HashMap<StringName, int> &p_string_indices, int p_depth) {
	switch (p_property.get_type()) {
		case Variant::NIL: {
			p_f->store_32(TAG_NIL);
		} break;
		case Variant::BOOL: {
			p_f->store_32(TAG_BOOL);
			p_f->store_32(bool(p_property) ? 1 : 0);
		} break;
		case Variant::INT: {
			const int64_t val = p_property;
			if (val >= INT32_MIN && val <= INT32_MAX) {
				p_f->store_32(TAG_INT32);
				p_f->store_32(uint32_t(int32_t(val)));
			} else {
				p_f->store_32(TAG_INT64);
				p_f->store_64(uint64_t(val));
			}
		} break;
		case Variant::FLOAT: {
			const double d = p_property;
			const float fl = float(d);
			if (double(fl) == d) {
				p_f->store_32(TAG_REAL);
				p_f->store_real(fl);
			} else {
				p_f->store_32(TAG_DOUBLE);
				p_f->store_double(d);
			}
		} break;
		case Variant::STRING: {
			p_f->store_32(TAG_STRING);
			store_unicode_string(p_f, p_property);
		} break;
		case Variant::STRING_NAME: {
			p_f->store_32(TAG_STRING_NAME);
			store_unicode_string(p_f, String(StringName(p_property)));
		} break;
		case Variant::VECTOR2: {
			p_f->store_32(TAG_VECTOR2);
			const Vector2 v = p_property;
			p_f->store_real(v.x);
			p_f->store_real(v.y);
		} break;
		case Variant::VECTOR2I: {
			p_f->store_32(TAG_VECTOR2I);
			const Vector2i v = p_property;
			p_f->store_32(uint32_t(v.x));
			p_f->store_32(uint32_t(v.y));
		} break;
		case Variant::RECT2: {
			p_f->store_32(TAG_RECT2);
			const Rect2 v = p_property;
			p_f->store_real(v.position.x);
			p_f->store_real(v.position.y);
			p_f->store_real(v.size.x);
			p_f->store_real(v.size.y);
		} break;
		case Variant::RECT2I: {
			p_f->store_32(TAG_RECT2I);
			const Rect2i v = p_property;
			p_f->store_32(uint32_t(v.position.x));
			p_f->store_32(uint32_t(v.position.y));
			p_f->store_32(uint32_t(v.size.x));
			p_f->store_32(uint32_t(v.size.y));
		} break;
		case Variant::VECTOR3: {
			p_f->store_32(TAG_VECTOR3);
			const Vector3 v = p_property;
			p_f->store_real(v.x);
			p_f->store_real(v.y);
			p_f->store_real(v.z);
		} break;
		case Variant::VECTOR3I: {
			p_f->store_32(TAG_VECTOR3I);
			const Vector3i v = p_property;
			p_f->store_32(uint32_t(v.x));
			p_f->store_32(uint32_t(v.y));
			p_f->store_32(uint32_t(v.z));
		} break;
		case Variant::PLANE: {
			p_f->store_32(TAG_PLANE);
			const Plane v = p_property;
			p_f->store_real(v.normal.x);
			p_f->store_real(v.normal.y);
			p_f->store_real(v.normal.z);
			p_f->store_real(v.d);
		} break;
		case Variant::QUATERNION: {
			p_f->store_32(TAG_QUATERNION);
			const Quaternion v = p_property;
			p_f->store_real(v.x);
			p_f->store_real(v.y);
			p_f->store_real(v.z);
			p_f->store_real(v.w);
		} break;
		case Variant::AABB: {
			p_f->store_32(TAG_AABB);
			const AABB v = p_property;
			p_f->store_real(v.position.x);
			p_f->store_real(v.position.y);
			p_f->store_real(v.position.z);
			p_f->store_real(v.size.x);
			p_f->store_real(v.size.y);
			p_f->store_real(v.size.z);
		} break;
		case Variant::TRANSFORM2D: {
			p_f->store_32(TAG_TRANSFORM2D);
			const Transform2D v = p_property;
			for (int i = 0; i < 3; i++) {
				p_f->store_real(v.columns[i].x);
				p_f->store_real(v.columns[i].y);
			}
		} break;
		case Variant::BASIS: {
			p_f->store_32(TAG_BASIS);
			const Basis v = p_property;
			for (int i = 0; i < 3; i++) {
				p_f->store_real(v.rows[i].x);
				p_f->store_real(v.rows[i].y);
				p_f->store_real(v.rows[i].z);
			}
		} break;
		case Variant::TRANSFORM3D: {
			p_f->store_32(TAG_TRANSFORM3D);
			const Transform3D v = p_property;
			for (int i = 0; i < 3; i++) {
				p_f->store_real(v.basis.rows[i].x);
				p_f->store_real(v.basis.rows[i].y);
				p_f->store_real(v.basis.rows[i].z);
			}
			p_f->store_real(v.origin.x);
			p_f->store_real(v.origin.y);
			p_f->store_real(v.origin.z);
		} break;
		case Variant::COLOR: {
			p_f->store_32(TAG_COLOR);
			const Color v = p_property;
			p_f->store_float(v.r);
			p_f->store_float(v.g);
			p_f->store_float(v.b);
			p_f->store_float(v.a);
		} break;
		case Variant::NODE_PATH: {
			p_f->store_32(TAG_NODE_PATH);
			const NodePath np = p_property;
			int name_count = np.get_name_count();
			int subname_count = np.get_subname_count();
			// The counts are 16 and 15 bits wide: a longer path is stored empty.
			if (name_count > 0xFFFF || subname_count > 0x7FFF) {
				ERR_PRINT("Node path too long to save: " + String(np) + ".");
				name_count = 0;
				subname_count = 0;
			}
			p_f->store_16(uint16_t(name_count));
			p_f->store_16(uint16_t(subname_count | (np.is_absolute() ? 0x8000 : 0)));
			for (int i = 0; i < name_count + subname_count; i++) {
				const StringName name = i < name_count ? np.get_name(i) : np.get_subname(i - name_count);
				const int *index = p_string_indices.value_pointer(name);
				if (index) {
					p_f->store_32(uint32_t(*index));
				} else {
					store_unicode_string(p_f, name, true);
				}
			}
		} break;
		case Variant::RID: {
			p_f->store_32(TAG_RID);
			WARN_PRINT("Can't save RIDs.");
			const RID val = p_property;
			p_f->store_32(uint32_t(val.get_id()));
		} break;
		case Variant::OBJECT: {
			p_f->store_32(TAG_OBJECT);
			Ref<Resource> res(Object::cast_to<Resource>(p_property.get_validated_object()));
			if (res.is_null()) {
				p_f->store_32(OBJECT_REF_EMPTY);
				return;
			}
			if (!_is_built_in(res->get_path())) {
				if (const int *index = p_external_indices.value_pointer(res)) {
					p_f->store_32(OBJECT_REF_EXTERNAL_INDEX);
					p_f->store_32(uint32_t(*index));
				} else if (const int *internal = p_internal_indices.value_pointer(res)) {
					p_f->store_32(OBJECT_REF_INTERNAL);
					p_f->store_32(uint32_t(*internal));
				} else {
					p_f->store_32(OBJECT_REF_EMPTY);
				}
				return;
			}
			const int *internal = p_internal_indices.value_pointer(res);
			if (!internal) {
				p_f->store_32(OBJECT_REF_EMPTY);
				ERR_FAIL_MSG("Resource was not pre cached for the resource section, most likely due to circular reference.");
			}
			p_f->store_32(OBJECT_REF_INTERNAL);
			p_f->store_32(uint32_t(*internal));
		} break;
		case Variant::CALLABLE: {
			p_f->store_32(TAG_CALLABLE);
			WARN_PRINT("Can't save Callables.");
		} break;
		case Variant::SIGNAL: {
			p_f->store_32(TAG_SIGNAL);
			WARN_PRINT("Can't save Signals.");
		} break;
		case Variant::DICTIONARY: {
			p_f->store_32(TAG_DICTIONARY);
			const Dictionary d = p_property;
			// Past the cap a container is stored empty, so the file stays readable.
			const Array keys = p_depth < BinaryResourceReader::MAX_NESTING_DEPTH ? d.keys() : Array();
			p_f->store_32(uint32_t(keys.size()));
			for (int i = 0; i < keys.size(); i++) {
				write_variant(p_f, keys[i], p_internal_indices, p_external_indices, p_string_indices, p_depth + 1);
				write_variant(p_f, d[keys[i]], p_internal_indices, p_external_indices, p_string_indices, p_depth + 1);
			}
		} break;
		case Variant::ARRAY: {
			p_f->store_32(TAG_ARRAY);
			const Array a = p_property;
			const int size = p_depth < BinaryResourceReader::MAX_NESTING_DEPTH ? a.size() : 0;
			p_f->store_32(uint32_t(size));
			for (int i = 0; i < size; i++) {
				write_variant(p_f, a[i], p_internal_indices, p_external_indices, p_string_indices, p_depth + 1);
			}
		} break;
		case Variant::PACKED_BYTE_ARRAY: {
			p_f->store_32(TAG_BYTE_ARRAY);
			const PackedByteArray arr = p_property;
			const uint32_t len = uint32_t(arr.size());
			p_f->store_32(len);
			p_f->store_buffer(arr.ptr(), len);
			for (uint32_t extra = 0; extra < (4 - (len % 4)) % 4; extra++) {
				p_f->store_8(0);
			}
		} break;
		case Variant::PACKED_INT32_ARRAY: {
			p_f->store_32(TAG_INT32_ARRAY);
			const PackedInt32Array arr = p_property;
			p_f->store_32(uint32_t(arr.size()));
			for (int i = 0; i < arr.size(); i++) {
				p_f->store_32(uint32_t(arr[i]));
			}
		} break;
		case Variant::PACKED_INT64_ARRAY: {
			p_f->store_32(TAG_INT64_ARRAY);
			const PackedInt64Array arr = p_property;
			p_f->store_32(uint32_t(arr.size()));
			for (int i = 0; i < arr.size(); i++) {
				p_f->store_64(uint64_t(arr[i]));
			}
		} break;
		case Variant::PACKED_FLOAT32_ARRAY: {
			p_f->store_32(TAG_FLOAT32_ARRAY);
			const PackedFloat32Array arr = p_property;
			p_f->store_32(uint32_t(arr.size()));
			for (int i = 0; i < arr.size(); i++) {
				p_f->store_float(arr[i]);
			}
		} break;
		case Variant::PACKED_FLOAT64_ARRAY: {
			p_f->store_32(TAG_FLOAT64_ARRAY);
			const PackedFloat64Array arr = p_property;
			p_f->store_32(uint32_t(arr.size()));
			for (int i = 0; i < arr.size(); i++) {
				p_f->store_double(arr[i]);
			}
		} break;
		case Variant::PACKED_STRING_ARRAY: {
			p_f->store_32(TAG_STRING_ARRAY);
			const PackedStringArray arr = p_property;
			p_f->store_32(uint32_t(arr.size()));
			for (int i = 0; i < arr.size(); i++) {
				store_unicode_string(p_f, arr[i]);
			}
		} break;
		case Variant::PACKED_VECTOR2_ARRAY: {
			p_f->store_32(TAG_VECTOR2_ARRAY);
			const PackedVector2Array arr = p_property;
			p_f->store_32(uint32_t(arr.size()));
			for (int i = 0; i < arr.size(); i++) {
				p_f->store_real(arr[i].x);
				p_f->store_real(arr[i].y);
			}
		} break;
		case Variant::PACKED_VECTOR3_ARRAY: {
			p_f->store_32(TAG_VECTOR3_ARRAY);
			const PackedVector3Array arr = p_property;
			p_f->store_32(uint32_t(arr.size()));
			for (int i = 0; i < arr.size(); i++) {
				p_f->store_real(arr[i].x);
				p_f->store_real(arr[i].y);
				p_f->store_real(arr[i].z);
			}
		} break;
		case Variant::PACKED_COLOR_ARRAY: {
			p_f->store_32(TAG_COLOR_ARRAY);
			const PackedColorArray arr = p_property;
			p_f->store_32(uint32_t(arr.size()));
			for (int i = 0; i < arr.size(); i++) {
				p_f->store_float(arr[i].r);
				p_f->store_float(arr[i].g);
				p_f->store_float(arr[i].b);
				p_f->store_float(arr[i].a);
			}
		} break;
		case Variant::VARIANT_MAX: {
		} break;
	}
}

Error BinaryResourceWriter::save(const String &p_path, const Ref<Resource> &p_resource, uint32_t p_flags) {
	Error err;
	Ref<FileAccess> f;
	const bool compress = p_flags & ResourceSaver::FLAG_COMPRESS;
	// The compressed container is written beside the target too, and renamed over it at the end.
	const String compressed_temp = p_path + ".tmp";
	if (compress) {
		Ref<FileAccessCompressed> fac;
		fac.instantiate();
		fac->set_format("RSCC", Compression::MODE_ZSTD);
		err = fac->reopen_path(compressed_temp, FileAccess::WRITE);
		f = fac;
	} else {
		// Written beside the target and renamed over it once every write succeeded.
		f = FileAccess::open_for_save(p_path, &err);
	}
	ERR_FAIL_COND_V_MSG(err != OK, err, "Cannot create file '" + p_path + "'.");

	relative_paths = p_flags & ResourceSaver::FLAG_RELATIVE_PATHS;
	bundle_resources = p_flags & ResourceSaver::FLAG_BUNDLE_RESOURCES;
	omit_editor_properties = p_flags & ResourceSaver::FLAG_OMIT_EDITOR_PROPERTIES;
	big_endian = p_flags & ResourceSaver::FLAG_SAVE_BIG_ENDIAN;
	replace_subresource_paths = p_flags & ResourceSaver::FLAG_REPLACE_SUBRESOURCE_PATHS;
	if (!p_path.begins_with("res://")) {
		replace_subresource_paths = false;
	}
	base_dir = p_path.get_base_dir();
	target_path = _localize(p_path);

	_find_resources(Variant(p_resource.ptr()), true);

	const uint8_t rsrc[4] = { 'R', 'S', 'R', 'C' };
	if (!compress) {
		f->store_buffer(rsrc, 4);
	}
	if (big_endian) {
		f->store_32(1);
		f->set_big_endian(true);
	} else {
		f->store_32(0);
	}
	f->store_32(0); // Reals are 32-bit.
	f->store_32(ENGINE_MAJOR_VERSION);
	f->store_32(ENGINE_MINOR_VERSION);
	f->store_32(BINARY_FORMAT_VERSION);

	err = f->get_error();
	if (err != OK && err != ERR_FILE_EOF) {
		return _abandon(f, compress ? compressed_temp : String());
	}

	store_unicode_string(f, resource_class_for_saving(p_resource));
	f->store_64(0); // No import metadata.
	f->store_32(HEADER_FLAG_NAMED_IDS | HEADER_FLAG_UIDS);
	f->store_64(uint64_t(int64_t(ResourceUID::INVALID_ID)));
	for (int i = 0; i < HEADER_RESERVED_WORDS; i++) {
		f->store_32(0);
	}

	Dictionary missing_resource_properties;
	{
		const Variant meta = p_resource->get_meta("_missing_resources", Dictionary());
		if (meta.get_type() == Variant::DICTIONARY) {
			missing_resource_properties = meta;
		}
	}

	List<ResourceRecord> resources;
	for (const Ref<Resource> &E : internal_resources) {
		ResourceRecord &rd = resources.push_back(ResourceRecord())->get();
		rd.type = resource_class_for_saving(E);
		List<PropertyInfo> property_list;
		E->get_property_list(&property_list);
		for (const PropertyInfo &F : property_list) {
			if (omit_editor_properties && F.name.begins_with("__editor")) {
				continue;
			}
			if (F.name == "metadata/_missing_resources" || !(F.usage & PROPERTY_USAGE_STORAGE)) {
				continue;
			}
			PropertyRecord p;
			p.name_index = intern_string(F.name);
			if (F.usage & PROPERTY_USAGE_RESOURCE_NOT_PERSISTENT) {
				NonPersistentKey key;
				key.base = E;
				key.property = F.name;
				const RBMap<NonPersistentKey, Ref<Resource>>::Element *found = non_persistent_values.find(key);
				if (found) {
					p.value = Variant(found->value.ptr());
				}
			} else {
				p.value = E->get(F.name);
			}
			if (F.type == Variant::OBJECT && missing_resource_properties.has(F.name)) {
				Ref<Resource> held(Object::cast_to<Resource>(p.value.get_validated_object()));
				if (held.is_null()) {
					p.value = missing_resource_properties[F.name];
				}
			}
			bool valid = false;
			const Variant default_value = ClassDB::class_get_default_property_value(E->get_class(), F.name, &valid);
			if (valid && default_value.get_type() != Variant::NIL && default_value == p.value) {
				continue;
			}
			rd.properties.push_back(p);
		}
	}

	f->store_32(uint32_t(string_table.size()));
	for (int i = 0; i < string_table.size(); i++) {
		store_unicode_string(f, string_table[i]);
	}

	Vector<Ref<Resource>> save_order;
	save_order.resize(external_indices.size());
	for (const HashMap<Ref<Resource>, int, RefHasher>::Entry &E : external_indices) {
		save_order.write[E.value] = E.key;
	}
	f->store_32(uint32_t(save_order.size()));
	for (int i = 0; i < save_order.size(); i++) {
		store_unicode_string(f, save_order[i]->get_class());
		const String res_path = save_order[i]->get_path();
		store_unicode_string(f, relative_paths ? _relative_file_path(_localize(base_dir), res_path) : res_path);
		f->store_64(uint64_t(int64_t(ResourceUID::INVALID_ID)));
	}

	f->store_32(uint32_t(internal_resources.size()));

	// Ids: a duplicated one is cleared (the first holder keeps it), then every built-in
	// resource without one gets a fresh one.
	HashSet<String> used_ids;
	for (Ref<Resource> &E : internal_resources) {
		if (_is_built_in(E->get_path()) && !E->get_sub_resource_id().is_empty()) {
			if (used_ids.has(E->get_sub_resource_id())) {
				E->set_sub_resource_id(String());
			} else {
				used_ids.insert(E->get_sub_resource_id());
			}
		}
	}

	Vector<uint64_t> ofs_pos;
	HashMap<Ref<Resource>, int, RefHasher> internal_indices;
	for (const Ref<Resource> &E : internal_resources) {
		Ref<Resource> res = E;
		if (_is_built_in(res->get_path())) {
			if (res->get_sub_resource_id().is_empty()) {
				String new_id;
				do {
					new_id = resource_class_for_saving(res) + "_" + generate_sub_resource_id();
				} while (used_ids.has(new_id));
				res->set_sub_resource_id(new_id);
				used_ids.insert(new_id);
			}
			store_unicode_string(f, "local://" + res->get_sub_resource_id());
			if (replace_subresource_paths) {
				res->set_path(target_path + "::" + res->get_sub_resource_id(), true);
			}
		} else {
			store_unicode_string(f, res->get_path());
		}
		ofs_pos.push_back(f->get_position());
		f->store_64(0);
		const int index = internal_indices.size();
		internal_indices[res] = index;
	}

	Vector<uint64_t> ofs_table;
	for (const ResourceRecord &rd : resources) {
		ofs_table.push_back(f->get_position());
		store_unicode_string(f, rd.type);
		f->store_32(uint32_t(rd.properties.size()));
		for (const PropertyRecord &p : rd.properties) {
			f->store_32(uint32_t(p.name_index));
			write_variant(f, p.value, internal_indices, external_indices, string_indices);
		}
	}

	for (int i = 0; i < ofs_table.size(); i++) {
		f->seek(ofs_pos[i]);
		f->store_64(ofs_table[i]);
	}

	f->seek_end();
	f->store_buffer(rsrc, 4);

	err = f->get_error();
	if ((err != OK && err != ERR_FILE_EOF) || f->close() != OK) {
		return _abandon(f, compress ? compressed_temp : String());
	}
	f.unref();
	if (compress) {
		Ref<DirAccess> da = DirAccess::create_by_path(p_path);
		if (da.is_null() || da->rename(compressed_temp, p_path) != OK) {
			return _abandon(f, compressed_temp);
		}
	}
	return OK;
}

Error BinaryResourceWriter::_abandon(Ref<FileAccess> &p_file, const String &p_temp) {
	p_file.unref();
	if (!p_temp.is_empty()) {
		Ref<DirAccess> da = DirAccess::create_by_path(p_temp);
		if (da.is_valid()) {
			da->remove(p_temp);
		}
	}
	return ERR_FILE_CANT_WRITE;
}

// ---- Saver ----

ResourceFormatSaverBinary *ResourceFormatSaverBinary::singleton = nullptr;

Error ResourceFormatSaverBinary::save(const String &p_path, const Ref<Resource> &p_resource, uint32_t p_flags) {
	const String local = _localize(p_path);
	BinaryResourceWriter writer;
	return writer.save(local, p_resource, p_flags);
}

bool ResourceFormatSaverBinary::recognize(const Ref<Resource> &) const {
	return true;
}

void ResourceFormatSaverBinary::get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const {
	const String base = p_resource->get_base_extension().to_lower();
	p_extensions->push_back(base);
	if (base != "res") {
		p_extensions->push_back("res");
	}
}

ResourceFormatSaverBinary::ResourceFormatSaverBinary() {
	singleton = this;
}

ResourceFormatSaverBinary::~ResourceFormatSaverBinary() {
	if (singleton == this) {
		singleton = nullptr;
	}
}
