#include "core/io/marshalls.h"

#include "core/config/engine.h"
#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/color.h"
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
#include "core/object/class_db.h"
#include "core/string/node_path.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_internal.h"

#include <cfloat>
#include <cmath>

// Header bit 16: 64-bit payload for int, float and the real-number types; for Object, the
// instance-id form.
static constexpr uint32_t ENCODE_FLAG_64 = 1 << 16;
static constexpr uint32_t ENCODE_FLAG_OBJECT_AS_ID = 1 << 16;
static constexpr uint32_t HEADER_TYPE_MASK = 0xFF;

// Node path record: bit 31 of the name count marks the current layout; flag bits follow.
static constexpr uint32_t NODE_PATH_NEW_FORMAT = 0x80000000;
static constexpr uint32_t NODE_PATH_FLAG_ABSOLUTE = 1;
static constexpr uint32_t NODE_PATH_FLAG_EXTRA_SUBNAME = 2;

// Overflow guards for sizes read from the data, reported in their expanded form.
#define ERR_FAIL_ADD_OF(m_a, m_b, m_err) \
	ERR_FAIL_COND_V(((int32_t)(m_b)) < 0 || ((int32_t)(m_a)) < 0 || ((int32_t)(m_a)) > 0x7fffffff - ((int32_t)(m_b)), m_err)
#define ERR_FAIL_MUL_OF(m_a, m_b, m_err) \
	ERR_FAIL_COND_V(((int32_t)(m_a)) < 0 || ((int32_t)(m_b)) <= 0 || ((int32_t)(m_a)) > 0x7fffffff / ((int32_t)(m_b)), m_err)

void EncodedObjectAsID::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_object_id", "id"), &EncodedObjectAsID::set_object_id);
	ClassDB::bind_method(D_METHOD("get_object_id"), &EncodedObjectAsID::get_object_id);
	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::INT, "object_id"), "set_object_id", "get_object_id");
}

void EncodedObjectAsID::set_object_id(ObjectID p_id) {
	id = p_id;
}

ObjectID EncodedObjectAsID::get_object_id() const {
	return id;
}

// ---------------------------------------------------------------------------------------------
// Decoding

// Reads one string field: u32 length, the UTF-8 bytes (a zero byte ends the text early, which
// drops a packed element's terminator), padding to a multiple of 4.
static Error _decode_string(const uint8_t *&buf, int &len, int *r_len, String &r_string) {
	ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);

	int32_t strlen = int32_t(decode_uint32(buf));
	int32_t pad = 0;
	if (strlen % 4) {
		pad = 4 - strlen % 4;
	}
	buf += 4;
	len -= 4;

	ERR_FAIL_ADD_OF(strlen, pad, ERR_FILE_EOF);
	ERR_FAIL_COND_V(strlen < 0 || strlen + pad > len, ERR_FILE_EOF);

	String str;
	ERR_FAIL_COND_V(str.parse_utf8((const char *)buf, strlen) != OK, ERR_INVALID_DATA);
	r_string = str;

	buf += strlen + pad;
	len -= strlen + pad;
	if (r_len) {
		(*r_len) += 4 + strlen + pad;
	}
	return OK;
}

// Reads p_count real numbers, f64 narrowed to real_t when p_wide, else f32; the caller has
// checked the length. Returns the bytes read.
static int _decode_reals(const uint8_t *p_buf, bool p_wide, int p_count, real_t *r_values) {
	const int size = p_wide ? 8 : 4;
	for (int i = 0; i < p_count; i++) {
		r_values[i] = p_wide ? real_t(decode_double(p_buf + i * size)) : real_t(decode_float(p_buf + i * size));
	}
	return p_count * size;
}

// The length check of a real-number payload, in the form the wide flag selects.
#define CHECK_REALS(m_count)                                                       \
	if (wide) {                                                                    \
		ERR_FAIL_COND_V((size_t)len < sizeof(double) * m_count, ERR_INVALID_DATA); \
	} else {                                                                       \
		ERR_FAIL_COND_V((size_t)len < sizeof(float) * m_count, ERR_INVALID_DATA);  \
	}

// Steps past a nested record. A byte array's record counts padding that may be missing at the
// very end of the data, so the cursor stops at the end instead of passing it.
static void _skip_nested(const uint8_t *&buf, int &len, int p_used) {
	const int step = MIN(p_used, len);
	buf += step;
	len -= step;
}

// Reads a packed array of plain little-endian words; the count has been checked against the
// data, so the allocation is no larger than what was received.
template <typename T, typename F>
static Error _decode_packed(const uint8_t *p_buf, int p_count, int p_size, F p_read, Variant &r_result) {
	Vector<T> array;
	ERR_FAIL_COND_V(array.resize(p_count) != OK, ERR_OUT_OF_MEMORY);
	T *w = array.ptrw();
	for (int i = 0; i < p_count; i++) {
		w[i] = p_read(p_buf + i * p_size);
	}
	r_result = array;
	return OK;
}

// Owns an object the decoder made until the value holding it is handed out; an object whose
// properties fail to decode is freed instead of leaking.
class DecodedObject {
	Object *object = nullptr;
	Variant value;

public:
	Variant release() {
		object = nullptr;
		return value;
	}

	explicit DecodedObject(Object *p_object)
		: object(p_object), value(p_object) {}
	~DecodedObject() {
		// A reference-counted object goes with the value's reference.
		if (object && !object->is_ref_counted()) {
			memdelete(object);
		}
	}
};

// The member records that hold no other record, read straight into r_value when the data holds
// their fixed part: nil, bool, int, float and text. Most members of a tree are these, and this
// spares them the call and the copies of a whole record. Returns false, reading nothing, for
// every other record and for a fixed part cut short: those go through decode_variant and its
// reports. Otherwise r_err is the result; a refused text leaves r_value as it was.
static _FORCE_INLINE_ bool _decode_plain(const uint8_t *p_buf, int p_len, Variant &r_value, int &r_used, Error &r_err) {
	if (p_len < 4) {
		return false;
	}
	const uint32_t type = decode_uint32(p_buf);
	const bool wide = (type & ENCODE_FLAG_64) != 0;
	const uint8_t *buf = p_buf + 4;
	int len = p_len - 4;
	r_err = OK;
	switch (type & HEADER_TYPE_MASK) {
		case Variant::NIL: {
			r_value = Variant();
			r_used = 4;
		} break;
		case Variant::BOOL: {
			if (len < 4) {
				return false;
			}
			r_value = decode_uint32(buf) != 0;
			r_used = 8;
		} break;
		case Variant::INT: {
			if (len < (wide ? 8 : 4)) {
				return false;
			}
			r_value = wide ? int64_t(decode_uint64(buf)) : int64_t(int32_t(decode_uint32(buf)));
			r_used = wide ? 12 : 8;
		} break;
		case Variant::FLOAT: {
			if (len < (wide ? 8 : 4)) {
				return false;
			}
			r_value = wide ? decode_double(buf) : double(decode_float(buf));
			r_used = wide ? 12 : 8;
		} break;
		case Variant::STRING: {
			String str;
			int used = 4;
			r_err = _decode_string(buf, len, &used, str);
			if (r_err == OK) {
				r_value = str;
				r_used = used;
			}
		} break;
		default: {
			return false;
		}
	}
	return true;
}

// Decodes a member record at the cursor with the next depth into m_target, steps past it and
// counts it.
#define DECODE_NESTED(m_target)                                                                         \
	{                                                                                                   \
		Variant &target = m_target;                                                                     \
		int nested = 0;                                                                                 \
		Error err;                                                                                      \
		if (p_depth >= Variant::MAX_RECURSION_DEPTH || !_decode_plain(buf, len, target, nested, err)) { \
			err = decode_variant(target, buf, len, &nested, p_allow_objects, p_depth + 1);              \
		}                                                                                               \
		ERR_FAIL_COND_V_MSG(err != OK, err, "Error when trying to decode Variant.");                    \
		_skip_nested(buf, len, nested);                                                                 \
		used += nested;                                                                                 \
	}

Error decode_variant(Variant &r_variant, const uint8_t *p_buffer, int p_len, int *r_len, bool p_allow_objects, int p_depth) {
	ERR_FAIL_COND_V_MSG(p_depth > Variant::MAX_RECURSION_DEPTH, ERR_OUT_OF_MEMORY, "Variant is too deep. Bailing.");

	const uint8_t *buf = p_buffer;
	int len = p_len;

	ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);

	const uint32_t type = decode_uint32(buf);

	ERR_FAIL_COND_V((type & 0xFF) >= Variant::VARIANT_MAX, ERR_INVALID_DATA);

	buf += 4;
	len -= 4;
	int used = 4;
	const bool wide = (type & ENCODE_FLAG_64) != 0;
	Variant result;

	switch (type & HEADER_TYPE_MASK) {
		case Variant::NIL: {
		} break;
		case Variant::BOOL: {
			ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
			result = decode_uint32(buf) != 0;
			used += 4;
		} break;
		case Variant::INT: {
			if (wide) {
				ERR_FAIL_COND_V(len < 8, ERR_INVALID_DATA);
				result = int64_t(decode_uint64(buf));
				used += 8;
			} else {
				ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
				result = int64_t(int32_t(decode_uint32(buf)));
				used += 4;
			}
		} break;
		case Variant::FLOAT: {
			if (wide) {
				ERR_FAIL_COND_V((size_t)len < sizeof(double), ERR_INVALID_DATA);
				result = decode_double(buf);
				used += 8;
			} else {
				ERR_FAIL_COND_V((size_t)len < sizeof(float), ERR_INVALID_DATA);
				result = double(decode_float(buf));
				used += 4;
			}
		} break;
		case Variant::STRING:
		case Variant::STRING_NAME: {
			String str;
			Error err = _decode_string(buf, len, &used, str);
			if (err) {
				return err;
			}
			if ((type & HEADER_TYPE_MASK) == Variant::STRING) {
				result = str;
			} else {
				result = StringName(str);
			}
		} break;
		case Variant::VECTOR2: {
			CHECK_REALS(2);
			real_t c[2];
			used += _decode_reals(buf, wide, 2, c);
			result = Vector2(c[0], c[1]);
		} break;
		case Variant::VECTOR2I: {
			ERR_FAIL_COND_V(len < 4 * 2, ERR_INVALID_DATA);
			result = Vector2i(int32_t(decode_uint32(buf)), int32_t(decode_uint32(buf + 4)));
			used += 4 * 2;
		} break;
		case Variant::RECT2: {
			CHECK_REALS(4);
			real_t c[4];
			used += _decode_reals(buf, wide, 4, c);
			result = Rect2(c[0], c[1], c[2], c[3]);
		} break;
		case Variant::RECT2I: {
			ERR_FAIL_COND_V(len < 4 * 4, ERR_INVALID_DATA);
			int32_t c[4];
			for (int i = 0; i < 4; i++) {
				c[i] = int32_t(decode_uint32(buf + i * 4));
			}
			result = Rect2i(c[0], c[1], c[2], c[3]);
			used += 4 * 4;
		} break;
		case Variant::VECTOR3: {
			CHECK_REALS(3);
			real_t c[3];
			used += _decode_reals(buf, wide, 3, c);
			result = Vector3(c[0], c[1], c[2]);
		} break;
		case Variant::VECTOR3I: {
			ERR_FAIL_COND_V(len < 4 * 3, ERR_INVALID_DATA);
			result = Vector3i(int32_t(decode_uint32(buf)), int32_t(decode_uint32(buf + 4)), int32_t(decode_uint32(buf + 8)));
			used += 4 * 3;
		} break;
		case Variant::TRANSFORM2D: {
			CHECK_REALS(6);
			real_t c[6];
			used += _decode_reals(buf, wide, 6, c);
			Transform2D t;
			for (int i = 0; i < 3; i++) {
				t.columns[i] = Vector2(c[i * 2], c[i * 2 + 1]);
			}
			result = t;
		} break;
		case Variant::PLANE: {
			CHECK_REALS(4);
			real_t c[4];
			used += _decode_reals(buf, wide, 4, c);
			result = Plane(c[0], c[1], c[2], c[3]);
		} break;
		case Variant::QUATERNION: {
			CHECK_REALS(4);
			real_t c[4];
			used += _decode_reals(buf, wide, 4, c);
			result = Quaternion(c[0], c[1], c[2], c[3]);
		} break;
		case Variant::AABB: {
			CHECK_REALS(6);
			real_t c[6];
			used += _decode_reals(buf, wide, 6, c);
			result = ::AABB(Vector3(c[0], c[1], c[2]), Vector3(c[3], c[4], c[5]));
		} break;
		case Variant::BASIS: {
			CHECK_REALS(9);
			real_t c[9];
			used += _decode_reals(buf, wide, 9, c);
			Basis b;
			for (int i = 0; i < 3; i++) {
				b.rows[i] = Vector3(c[i * 3], c[i * 3 + 1], c[i * 3 + 2]);
			}
			result = b;
		} break;
		case Variant::TRANSFORM3D: {
			CHECK_REALS(12);
			real_t c[12];
			used += _decode_reals(buf, wide, 12, c);
			Transform3D t;
			for (int i = 0; i < 3; i++) {
				t.basis.rows[i] = Vector3(c[i * 3], c[i * 3 + 1], c[i * 3 + 2]);
			}
			t.origin = Vector3(c[9], c[10], c[11]);
			result = t;
		} break;
		case Variant::COLOR: {
			ERR_FAIL_COND_V(len < 4 * 4, ERR_INVALID_DATA);
			result = Color(decode_float(buf), decode_float(buf + 4), decode_float(buf + 8), decode_float(buf + 12));
			used += 4 * 4;
		} break;
		case Variant::NODE_PATH: {
			ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
			const uint32_t namecount = decode_uint32(buf);
			if (!(namecount & NODE_PATH_NEW_FORMAT)) {
				ERR_FAIL_V(ERR_INVALID_DATA);
			}
			ERR_FAIL_COND_V(len < 12, ERR_INVALID_DATA);
			const uint32_t subnamecount = decode_uint32(buf + 4);
			const uint32_t flags = decode_uint32(buf + 8);
			buf += 12;
			len -= 12;
			used += 12;

			// Counted in 64 bits: the two counts come from the data. Each text needs at least its
			// length word, so the loop ends at the first one the data does not hold.
			const int64_t names = namecount & ~NODE_PATH_NEW_FORMAT;
			const int64_t total = names + subnamecount + ((flags & NODE_PATH_FLAG_EXTRA_SUBNAME) ? 1 : 0);
			Vector<StringName> path_names;
			Vector<StringName> subnames;
			for (int64_t i = 0; i < total; i++) {
				String str;
				Error err = _decode_string(buf, len, &used, str);
				if (err) {
					return err;
				}
				if (i < names) {
					path_names.push_back(StringName(str));
				} else {
					subnames.push_back(StringName(str));
				}
			}
			result = NodePath(path_names, subnames, (flags & NODE_PATH_FLAG_ABSOLUTE) != 0);
		} break;
		case Variant::RID: {
			ERR_FAIL_COND_V(len < 8, ERR_INVALID_DATA);
			result = ::RID::from_uint64(decode_uint64(buf));
			used += 8;
		} break;
		case Variant::OBJECT: {
			if (type & ENCODE_FLAG_OBJECT_AS_ID) {
				ERR_FAIL_COND_V(len < 8, ERR_INVALID_DATA);
				const ObjectID id = ObjectID(decode_uint64(buf));
				used += 8;
				if (id.is_null()) {
					result = Variant((Object *)nullptr);
				} else {
					Ref<EncodedObjectAsID> obj_as_id;
					obj_as_id.instantiate();
					obj_as_id->set_object_id(id);
					result = Variant(obj_as_id.ptr());
				}
				break;
			}

			ERR_FAIL_COND_V(!p_allow_objects, ERR_UNAUTHORIZED);

			String class_name;
			Error err = _decode_string(buf, len, &used, class_name);
			if (err) {
				return err;
			}
			if (class_name.is_empty()) {
				result = Variant((Object *)nullptr);
				break;
			}

			// A singleton class takes over the engine's instance when constructed (and leaves
			// none when freed), so data from outside never creates one.
			const Engine *engine = Engine::get_singleton();
			ERR_FAIL_COND_V_MSG(engine && engine->has_singleton(class_name), ERR_UNAUTHORIZED, "Decoded data can't create an instance of the engine singleton '" + class_name + "'.");
			Object *obj = ClassDB::instantiate(class_name);
			ERR_FAIL_COND_V(!obj, ERR_UNAVAILABLE);
			DecodedObject decoded(obj);

			ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
			const int32_t count = int32_t(decode_uint32(buf));
			buf += 4;
			len -= 4;
			used += 4;

			for (int32_t i = 0; i < count; i++) {
				String name;
				err = _decode_string(buf, len, &used, name);
				if (err) {
					return err;
				}
				Variant value;
				int nested = 0;
				err = decode_variant(value, buf, len, &nested, true, p_depth + 1);
				if (err) {
					return err;
				}
				_skip_nested(buf, len, nested);
				used += nested;
				// Data from outside never chooses the code an object runs, nor the path a
				// resource is cached under: a later load of that path would return this object.
				if (name == "script" || name == "resource_path") {
					continue;
				}
				obj->set(StringName(name), value);
			}
			result = decoded.release();
		} break;
		case Variant::CALLABLE: {
			result = Callable();
		} break;
		case Variant::SIGNAL: {
			String name;
			Error err = _decode_string(buf, len, &used, name);
			if (err) {
				return err;
			}
			ERR_FAIL_COND_V(len < 8, ERR_INVALID_DATA);
			result = Signal(ObjectID(decode_uint64(buf)), StringName(name));
			used += 8;
		} break;
		case Variant::DICTIONARY: {
			ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
			const int32_t count = int32_t(decode_uint32(buf) & 0x7FFFFFFF);
			buf += 4;
			len -= 4;
			used += 4;

			// Each value is decoded into its entry: on a failure the whole dictionary is dropped.
			Dictionary d;
			for (int i = 0; i < count; i++) {
				Variant key;
				DECODE_NESTED(key);
				DECODE_NESTED(d[key]);
			}
			result = d;
		} break;
		case Variant::ARRAY: {
			ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
			const int32_t count = int32_t(decode_uint32(buf) & 0x7FFFFFFF);
			buf += 4;
			len -= 4;
			used += 4;

			// Every record takes at least 4 bytes, so a count the data can hold is sized at once
			// and its elements decoded in place; a larger one fails at the first element the
			// data lacks, after appending those before it as they come.
			Array a;
			if (count <= len / 4) {
				ERR_FAIL_COND_V(a.resize(count) != OK, ERR_OUT_OF_MEMORY);
				for (int i = 0; i < count; i++) {
					DECODE_NESTED(a[i]);
				}
			} else {
				for (int i = 0; i < count; i++) {
					Variant element;
					DECODE_NESTED(element);
					a.push_back(element);
				}
			}
			result = a;
		} break;
		case Variant::PACKED_BYTE_ARRAY: {
			ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
			const int32_t count = int32_t(decode_uint32(buf));
			buf += 4;
			len -= 4;
			ERR_FAIL_COND_V(count < 0 || count > len, ERR_INVALID_DATA);

			PackedByteArray data;
			if (count) {
				ERR_FAIL_COND_V(data.resize(count) != OK, ERR_OUT_OF_MEMORY);
				memcpy(data.ptrw(), buf, size_t(count));
			}
			result = data;
			// The padding counts even when the data ends before it.
			used += 4 + count + (4 - count % 4) % 4;
		} break;
		case Variant::PACKED_INT32_ARRAY: {
			ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
			const int32_t count = int32_t(decode_uint32(buf));
			buf += 4;
			len -= 4;
			ERR_FAIL_MUL_OF(count, 4, ERR_INVALID_DATA);
			ERR_FAIL_COND_V(count < 0 || count * 4 > len, ERR_INVALID_DATA);

			const auto read = [](const uint8_t *p) { return int32_t(decode_uint32(p)); };
			Error err = _decode_packed<int32_t>(buf, count, 4, read, result);
			if (err) {
				return err;
			}
			used += 4 + count * 4;
		} break;
		case Variant::PACKED_INT64_ARRAY: {
			ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
			const int32_t count = int32_t(decode_uint32(buf));
			buf += 4;
			len -= 4;
			ERR_FAIL_MUL_OF(count, 8, ERR_INVALID_DATA);
			ERR_FAIL_COND_V(count < 0 || count * 8 > len, ERR_INVALID_DATA);

			const auto read = [](const uint8_t *p) { return int64_t(decode_uint64(p)); };
			Error err = _decode_packed<int64_t>(buf, count, 8, read, result);
			if (err) {
				return err;
			}
			used += 4 + count * 8;
		} break;
		case Variant::PACKED_FLOAT32_ARRAY: {
			ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
			const int32_t count = int32_t(decode_uint32(buf));
			buf += 4;
			len -= 4;
			ERR_FAIL_MUL_OF(count, 4, ERR_INVALID_DATA);
			ERR_FAIL_COND_V(count < 0 || count * 4 > len, ERR_INVALID_DATA);

			Error err = _decode_packed<float>(buf, count, 4, decode_float, result);
			if (err) {
				return err;
			}
			used += 4 + count * 4;
		} break;
		case Variant::PACKED_FLOAT64_ARRAY: {
			ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
			const int32_t count = int32_t(decode_uint32(buf));
			buf += 4;
			len -= 4;
			ERR_FAIL_MUL_OF(count, 8, ERR_INVALID_DATA);
			ERR_FAIL_COND_V(count < 0 || count * 8 > len, ERR_INVALID_DATA);

			Error err = _decode_packed<double>(buf, count, 8, decode_double, result);
			if (err) {
				return err;
			}
			used += 4 + count * 8;
		} break;
		case Variant::PACKED_STRING_ARRAY: {
			ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
			const int32_t count = int32_t(decode_uint32(buf));
			buf += 4;
			len -= 4;
			used += 4;

			// Appended one by one: each element proves its own length before it is stored.
			PackedStringArray strings;
			for (int32_t i = 0; i < count; i++) {
				String str;
				Error err = _decode_string(buf, len, &used, str);
				if (err) {
					return err;
				}
				strings.push_back(str);
			}
			result = strings;
		} break;
		case Variant::PACKED_VECTOR2_ARRAY: {
			ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
			const int32_t count = int32_t(decode_uint32(buf));
			buf += 4;
			len -= 4;
			if (wide) {
				ERR_FAIL_MUL_OF(count, sizeof(double) * 2, ERR_INVALID_DATA);
				ERR_FAIL_COND_V(count < 0 || count * sizeof(double) * 2 > (size_t)len, ERR_INVALID_DATA);
			} else {
				ERR_FAIL_MUL_OF(count, sizeof(float) * 2, ERR_INVALID_DATA);
				ERR_FAIL_COND_V(count < 0 || count * sizeof(float) * 2 > (size_t)len, ERR_INVALID_DATA);
			}
			const int size = (wide ? 8 : 4) * 2;
			const auto read = [wide](const uint8_t *p) {
				real_t c[2];
				_decode_reals(p, wide, 2, c);
				return Vector2(c[0], c[1]);
			};
			Error err = _decode_packed<Vector2>(buf, count, size, read, result);
			if (err) {
				return err;
			}
			used += 4 + count * size;
		} break;
		case Variant::PACKED_VECTOR3_ARRAY: {
			ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
			const int32_t count = int32_t(decode_uint32(buf));
			buf += 4;
			len -= 4;
			if (wide) {
				ERR_FAIL_MUL_OF(count, sizeof(double) * 3, ERR_INVALID_DATA);
				ERR_FAIL_COND_V(count < 0 || count * sizeof(double) * 3 > (size_t)len, ERR_INVALID_DATA);
			} else {
				ERR_FAIL_MUL_OF(count, sizeof(float) * 3, ERR_INVALID_DATA);
				ERR_FAIL_COND_V(count < 0 || count * sizeof(float) * 3 > (size_t)len, ERR_INVALID_DATA);
			}
			const int size = (wide ? 8 : 4) * 3;
			const auto read = [wide](const uint8_t *p) {
				real_t c[3];
				_decode_reals(p, wide, 3, c);
				return Vector3(c[0], c[1], c[2]);
			};
			Error err = _decode_packed<Vector3>(buf, count, size, read, result);
			if (err) {
				return err;
			}
			used += 4 + count * size;
		} break;
		case Variant::PACKED_COLOR_ARRAY: {
			ERR_FAIL_COND_V(len < 4, ERR_INVALID_DATA);
			const int32_t count = int32_t(decode_uint32(buf));
			buf += 4;
			len -= 4;
			ERR_FAIL_MUL_OF(count, 4 * 4, ERR_INVALID_DATA);
			ERR_FAIL_COND_V(count < 0 || count * 4 * 4 > len, ERR_INVALID_DATA);

			const auto read = [](const uint8_t *p) {
				return Color(decode_float(p), decode_float(p + 4), decode_float(p + 8), decode_float(p + 12));
			};
			Error err = _decode_packed<Color>(buf, count, 16, read, result);
			if (err) {
				return err;
			}
			used += 4 + count * 4 * 4;
		} break;
		default: {
			ERR_FAIL_V(ERR_BUG);
		}
	}

	r_variant = result;
	if (r_len) {
		*r_len = used;
	}
	return OK;
}

// ---------------------------------------------------------------------------------------------
// Encoding. The cursor is null in the sizing pass: every write is skipped, every length counted.
// Lengths add up in 64 bits so that an oversized value is refused instead of wrapping.

static void _put_u32(uint8_t *&buf, int64_t &r_len, uint32_t p_value) {
	if (buf) {
		buf += encode_uint32(p_value, buf);
	}
	r_len += 4;
}

static void _put_u64(uint8_t *&buf, int64_t &r_len, uint64_t p_value) {
	if (buf) {
		buf += encode_uint64(p_value, buf);
	}
	r_len += 8;
}

static void _put_bytes(uint8_t *&buf, int64_t &r_len, const void *p_bytes, int p_count) {
	if (buf && p_count) {
		memcpy(buf, p_bytes, size_t(p_count));
		buf += p_count;
	}
	r_len += p_count;
}

// Zero bytes up to the next multiple of 4 of the running length.
static void _put_padding(uint8_t *&buf, int64_t &r_len) {
	while (r_len % 4) {
		if (buf) {
			*buf++ = 0;
		}
		r_len++;
	}
}

static void _put_reals(uint8_t *&buf, int64_t &r_len, std::initializer_list<real_t> p_values) {
	for (real_t value : p_values) {
		if (buf) {
			buf += encode_float(float(value), buf);
		}
		r_len += 4;
	}
}

// Element count, then each element through p_write, p_size bytes apiece.
template <typename T, typename F>
static void _put_packed(uint8_t *&buf, int64_t &r_len, const Vector<T> &p_array, int p_size, F p_write) {
	const int count = p_array.size();
	_put_u32(buf, r_len, uint32_t(count));
	if (buf) {
		const T *r = p_array.ptr();
		for (int i = 0; i < count; i++) {
			p_write(r[i], buf);
			buf += p_size;
		}
	}
	r_len += int64_t(count) * p_size;
}

// The UTF-8 bytes of a text straight at the cursor, with p_extra more counted (a terminator the
// caller writes). A text too long for utf8() goes through it, which refuses it with its report
// and gives no bytes.
static void _put_utf8(const String &p_string, uint8_t *&buf, int64_t &r_len, int p_extra) {
	const int64_t count = p_string.utf8_byte_count();
	if (unlikely(count >= INT32_MAX)) {
		const CharString utf8 = p_string.utf8();
		_put_u32(buf, r_len, uint32_t(utf8.length() + p_extra));
		_put_bytes(buf, r_len, utf8.get_data(), utf8.length());
		return;
	}
	_put_u32(buf, r_len, uint32_t(count + p_extra));
	if (buf) {
		p_string.utf8_write(buf);
		buf += count;
	}
	r_len += count;
}

// u32 byte count, the UTF-8 bytes, zero padding. Records start at multiples of 4, so padding
// the running length pads the text.
static void _encode_string_field(const String &p_string, uint8_t *&buf, int64_t &r_len) {
	_put_utf8(p_string, buf, r_len, 0);
	_put_padding(buf, r_len);
}

// A float goes out in 4 bytes when binary32 holds it exactly (infinities included), else in 8:
// NaN always takes 8. The range test comes first since narrowing an out-of-range value is
// undefined.
static bool _fits_float(double p_value) {
	if (std::isinf(p_value)) {
		return true;
	}
	return std::fabs(p_value) <= FLT_MAX && double(float(p_value)) == p_value;
}

// Texts up to this many characters take at most 6 bytes each, so their record stays far below
// the length limit and needs no check.
static constexpr int PLAIN_TEXT_MAX_LENGTH = (INT32_MAX - 16) / 6;

// The records that hold no other record and can never be refused: nil, bool, int, float and a
// text of at most PLAIN_TEXT_MAX_LENGTH characters. Written at the cursor without the call and
// checks of a whole record, which most members of a tree are. Returns false, writing nothing, for
// every other value.
static _FORCE_INLINE_ bool _encode_plain(const Variant &p_variant, uint8_t *&buf, int64_t &total) {
	switch (p_variant.get_type()) {
		case Variant::NIL: {
			_put_u32(buf, total, Variant::NIL);
		} break;
		case Variant::BOOL: {
			_put_u32(buf, total, Variant::BOOL);
			_put_u32(buf, total, variant_payload<bool>(p_variant) ? 1 : 0);
		} break;
		case Variant::INT: {
			const int64_t value = variant_payload<int64_t>(p_variant);
			if (value < INT32_MIN || value > INT32_MAX) {
				_put_u32(buf, total, Variant::INT | ENCODE_FLAG_64);
				_put_u64(buf, total, uint64_t(value));
			} else {
				_put_u32(buf, total, Variant::INT);
				_put_u32(buf, total, uint32_t(int32_t(value)));
			}
		} break;
		case Variant::FLOAT: {
			const double value = variant_payload<double>(p_variant);
			if (_fits_float(value)) {
				const float narrow = float(value);
				uint32_t bits;
				memcpy(&bits, &narrow, sizeof(bits));
				_put_u32(buf, total, Variant::FLOAT);
				_put_u32(buf, total, bits);
			} else {
				uint64_t bits;
				memcpy(&bits, &value, sizeof(bits));
				_put_u32(buf, total, Variant::FLOAT | ENCODE_FLAG_64);
				_put_u64(buf, total, bits);
			}
		} break;
		case Variant::STRING: {
			const String &text = variant_payload<String>(p_variant);
			if (text.length() > PLAIN_TEXT_MAX_LENGTH) {
				return false;
			}
			_put_u32(buf, total, Variant::STRING);
			_encode_string_field(text, buf, total);
		} break;
		default: {
			return false;
		}
	}
	return true;
}

// Encodes a member record at the cursor with the next depth and steps past it.
#define ENCODE_NESTED(m_value, m_full_objects)                                               \
	{                                                                                        \
		const Variant &member = m_value;                                                     \
		if (p_depth >= Variant::MAX_RECURSION_DEPTH || !_encode_plain(member, buf, total)) { \
			int len = 0;                                                                     \
			Error err = encode_variant(member, buf, len, m_full_objects, p_depth + 1);       \
			ERR_FAIL_COND_V(err, err);                                                       \
			ERR_FAIL_COND_V(len % 4, ERR_BUG);                                               \
			if (buf) {                                                                       \
				buf += len;                                                                  \
			}                                                                                \
			total += len;                                                                    \
		}                                                                                    \
	}

Error encode_variant(const Variant &p_variant, uint8_t *r_buffer, int &r_len, bool p_full_objects, int p_depth) {
	ERR_FAIL_COND_V_MSG(p_depth > Variant::MAX_RECURSION_DEPTH, ERR_OUT_OF_MEMORY, "Potential infinite recursion detected. Bailing.");
	r_len = 0;

	uint8_t *buf = r_buffer;
	int64_t total = 0;
	if (_encode_plain(p_variant, buf, total)) {
		r_len = int(total);
		return OK;
	}

	uint32_t flags = 0;
	Object *obj = nullptr;

	switch (p_variant.get_type()) {
		case Variant::OBJECT: {
			// A freed or absent object travels as nil.
			obj = p_variant.get_validated_object();
			if (!obj) {
				_put_u32(buf, total, 0);
				r_len = int(total);
				return OK;
			}
			if (!p_full_objects) {
				flags |= ENCODE_FLAG_OBJECT_AS_ID;
			}
		} break;
		default: {
		}
	}

	_put_u32(buf, total, uint32_t(p_variant.get_type()) | flags);

	switch (p_variant.get_type()) {
		case Variant::CALLABLE: {
		} break;
		case Variant::STRING: {
			_encode_string_field(variant_payload<String>(p_variant), buf, total);
		} break;
		case Variant::STRING_NAME: {
			_encode_string_field(String(variant_payload<StringName>(p_variant)), buf, total);
		} break;
		case Variant::VECTOR2: {
			const Vector2 v = p_variant;
			_put_reals(buf, total, { v.x, v.y });
		} break;
		case Variant::VECTOR2I: {
			const Vector2i v = p_variant;
			_put_u32(buf, total, uint32_t(v.x));
			_put_u32(buf, total, uint32_t(v.y));
		} break;
		case Variant::RECT2: {
			const Rect2 r = p_variant;
			_put_reals(buf, total, { r.position.x, r.position.y, r.size.x, r.size.y });
		} break;
		case Variant::RECT2I: {
			const Rect2i r = p_variant;
			for (int32_t c : { r.position.x, r.position.y, r.size.x, r.size.y }) {
				_put_u32(buf, total, uint32_t(c));
			}
		} break;
		case Variant::VECTOR3: {
			const Vector3 v = p_variant;
			_put_reals(buf, total, { v.x, v.y, v.z });
		} break;
		case Variant::VECTOR3I: {
			const Vector3i v = p_variant;
			for (int32_t c : { v.x, v.y, v.z }) {
				_put_u32(buf, total, uint32_t(c));
			}
		} break;
		case Variant::TRANSFORM2D: {
			const Transform2D t = p_variant;
			for (int i = 0; i < 3; i++) {
				_put_reals(buf, total, { t.columns[i].x, t.columns[i].y });
			}
		} break;
		case Variant::PLANE: {
			const Plane p = p_variant;
			_put_reals(buf, total, { p.normal.x, p.normal.y, p.normal.z, p.d });
		} break;
		case Variant::QUATERNION: {
			const Quaternion q = p_variant;
			_put_reals(buf, total, { q.x, q.y, q.z, q.w });
		} break;
		case Variant::AABB: {
			const ::AABB box = p_variant;
			_put_reals(buf, total, { box.position.x, box.position.y, box.position.z, box.size.x, box.size.y, box.size.z });
		} break;
		case Variant::BASIS: {
			const Basis b = p_variant;
			for (int i = 0; i < 3; i++) {
				_put_reals(buf, total, { b.rows[i].x, b.rows[i].y, b.rows[i].z });
			}
		} break;
		case Variant::TRANSFORM3D: {
			const Transform3D t = p_variant;
			for (int i = 0; i < 3; i++) {
				_put_reals(buf, total, { t.basis.rows[i].x, t.basis.rows[i].y, t.basis.rows[i].z });
			}
			_put_reals(buf, total, { t.origin.x, t.origin.y, t.origin.z });
		} break;
		case Variant::COLOR: {
			const Color c = p_variant;
			_put_reals(buf, total, { c.r, c.g, c.b, c.a });
		} break;
		case Variant::NODE_PATH: {
			const NodePath np = p_variant;
			_put_u32(buf, total, uint32_t(np.get_name_count()) | NODE_PATH_NEW_FORMAT);
			_put_u32(buf, total, uint32_t(np.get_subname_count()));
			_put_u32(buf, total, np.is_absolute() ? NODE_PATH_FLAG_ABSOLUTE : 0);
			// The padding after each name is written as zeros: leftover buffer bytes would
			// otherwise travel into files and packets.
			for (int i = 0; i < np.get_name_count(); i++) {
				_encode_string_field(String(np.get_name(i)), buf, total);
			}
			for (int i = 0; i < np.get_subname_count(); i++) {
				_encode_string_field(String(np.get_subname(i)), buf, total);
			}
		} break;
		case Variant::RID: {
			const ::RID rid = p_variant;
			_put_u64(buf, total, rid.get_id());
		} break;
		case Variant::OBJECT: {
			if (!p_full_objects) {
				_put_u64(buf, total, uint64_t(obj->get_instance_id()));
				break;
			}
			_encode_string_field(obj->get_class(), buf, total);

			List<PropertyInfo> props;
			obj->get_property_list(&props);
			uint32_t stored = 0;
			for (const PropertyInfo &pi : props) {
				if (pi.usage & PROPERTY_USAGE_STORAGE) {
					stored++;
				}
			}
			_put_u32(buf, total, stored);
			for (const PropertyInfo &pi : props) {
				if (!(pi.usage & PROPERTY_USAGE_STORAGE)) {
					continue;
				}
				_encode_string_field(pi.name, buf, total);
				const Variant value = obj->get(StringName(pi.name));
				ENCODE_NESTED(value, true);
			}
		} break;
		case Variant::SIGNAL: {
			const Signal signal = p_variant;
			_encode_string_field(String(signal.get_name()), buf, total);
			_put_u64(buf, total, signal.get_object_id_raw());
		} break;
		case Variant::DICTIONARY: {
			if (!p_full_objects) {
				// No outside code runs in this walk, so the entries are read where they are.
				const Dictionary &d = variant_payload<Dictionary>(p_variant);
				_put_u32(buf, total, uint32_t(d.size()));
				const Variant *key = nullptr;
				const Variant *value = nullptr;
				for (const void *e = d.next_entry(nullptr, key, value); e; e = d.next_entry(e, key, value)) {
					ENCODE_NESTED(*key, false);
					ENCODE_NESTED(*value, false);
				}
				break;
			}
			// A handle, a copy of the key list and of each value: reading an object's properties
			// may run code that changes the dictionary under the walk.
			const Dictionary d = variant_payload<Dictionary>(p_variant);
			_put_u32(buf, total, uint32_t(d.size()));
			const Array keys = d.keys();
			for (int i = 0; i < keys.size(); i++) {
				const Variant key = keys[i];
				ENCODE_NESTED(key, p_full_objects);
				const Variant *v = d.lookup_value(key);
				ERR_FAIL_COND_V(!v, ERR_BUG);
				const Variant value = *v;
				ENCODE_NESTED(value, p_full_objects);
			}
		} break;
		case Variant::ARRAY: {
			// A handle of its own: it is writable even when the value's array is read-only, so
			// elements are read in place instead of through the read-only scratch value.
			const Array a = variant_payload<Array>(p_variant);
			const int count = a.size();
			_put_u32(buf, total, uint32_t(count));
			for (int i = 0; i < count; i++) {
				ENCODE_NESTED(a[i], p_full_objects);
			}
		} break;
		case Variant::PACKED_BYTE_ARRAY: {
			const PackedByteArray data = p_variant;
			_put_u32(buf, total, uint32_t(data.size()));
			_put_bytes(buf, total, data.ptr(), data.size());
			_put_padding(buf, total);
		} break;
		case Variant::PACKED_INT32_ARRAY: {
			_put_packed(buf, total, PackedInt32Array(p_variant), 4, [](int32_t v, uint8_t *p) { encode_uint32(uint32_t(v), p); });
		} break;
		case Variant::PACKED_INT64_ARRAY: {
			_put_packed(buf, total, PackedInt64Array(p_variant), 8, [](int64_t v, uint8_t *p) { encode_uint64(uint64_t(v), p); });
		} break;
		case Variant::PACKED_FLOAT32_ARRAY: {
			_put_packed(buf, total, PackedFloat32Array(p_variant), 4, [](float v, uint8_t *p) { encode_float(v, p); });
		} break;
		case Variant::PACKED_FLOAT64_ARRAY: {
			_put_packed(buf, total, PackedFloat64Array(p_variant), 8, [](double v, uint8_t *p) { encode_double(v, p); });
		} break;
		case Variant::PACKED_STRING_ARRAY: {
			const PackedStringArray &strings = variant_payload<PackedStringArray>(p_variant);
			_put_u32(buf, total, uint32_t(strings.size()));
			const String *r = strings.ptr();
			for (int i = 0; i < strings.size(); i++) {
				const uint8_t terminator = 0;
				_put_utf8(r[i], buf, total, 1);
				_put_bytes(buf, total, &terminator, 1);
				_put_padding(buf, total);
			}
		} break;
		case Variant::PACKED_VECTOR2_ARRAY: {
			_put_packed(buf, total, PackedVector2Array(p_variant), 8, [](const Vector2 &v, uint8_t *p) {
				encode_float(float(v.x), p);
				encode_float(float(v.y), p + 4);
			});
		} break;
		case Variant::PACKED_VECTOR3_ARRAY: {
			_put_packed(buf, total, PackedVector3Array(p_variant), 12, [](const Vector3 &v, uint8_t *p) {
				encode_float(float(v.x), p);
				encode_float(float(v.y), p + 4);
				encode_float(float(v.z), p + 8);
			});
		} break;
		case Variant::PACKED_COLOR_ARRAY: {
			_put_packed(buf, total, PackedColorArray(p_variant), 16, [](const Color &c, uint8_t *p) {
				encode_float(c.r, p);
				encode_float(c.g, p + 4);
				encode_float(c.b, p + 8);
				encode_float(c.a, p + 12);
			});
		} break;
		default: {
			ERR_FAIL_V(ERR_BUG);
		}
	}

	ERR_FAIL_COND_V_MSG(total > INT32_MAX, ERR_OUT_OF_MEMORY, "The encoded value would be longer than 2147483647 bytes.");
	r_len = int(total);
	return OK;
}
