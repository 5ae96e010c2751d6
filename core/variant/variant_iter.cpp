// Walking a value, as a script's `for` loop does: the caller keeps one iterator value and the
// walked value is only read. Numbers and vectors describe ranges with an exclusive end, strings
// and containers are walked by index (dictionaries by key), objects walk themselves through
// their _iter_init, _iter_next and _iter_get methods.
//
// Every range step either moves the iterator toward the end or ends the walk: a float step too
// small to change the current value, or a NaN bound, would otherwise loop forever.

#include "core/variant/variant.h"

#include "core/object/object.h"
#include "core/variant/variant_internal.h"

namespace {

// Iterators arrive from callers and may hold anything: stepping wraps instead of overflowing.
int64_t step_int(const Variant &p_iter, int64_t p_step) {
	return int64_t(uint64_t(int64_t(p_iter)) + uint64_t(p_step));
}

template <typename T>
bool packed_iter_init(const Variant &p_self, Variant &r_iter) {
	if (variant_payload<Vector<T>>(p_self).is_empty()) {
		return false;
	}
	r_iter = 0;
	return true;
}

bool index_next(Variant &r_iter, int64_t p_size) {
	const int64_t i = step_int(r_iter, 1);
	if (i >= p_size) {
		return false;
	}
	r_iter = i;
	return true;
}

template <typename T>
bool packed_iter_next(const Variant &p_self, Variant &r_iter) {
	return index_next(r_iter, variant_payload<Vector<T>>(p_self).size());
}

template <typename T>
Variant packed_iter_get(const Variant &p_self, const Variant &p_iter, bool &r_valid) {
	const Vector<T> &array = variant_payload<Vector<T>>(p_self);
	const int64_t i = int64_t(p_iter);
	if (i < 0 || i >= array.size()) {
		r_valid = false;
		return Variant();
	}
	return Variant(array[int(i)]);
}

// A step of a float range: false at the end, or when the step no longer moves the value.
bool float_next(Variant &r_iter, double p_step, double p_to) {
	const double current = double(r_iter);
	const double v = current + p_step;
	if (v == current || (p_step < 0 ? v <= p_to : v >= p_to)) {
		return false;
	}
	r_iter = v;
	return true;
}

// The object to walk, or null: a freed object is never called.
Object *walked_object(const Variant &p_self) {
	return p_self.operator Object *();
}

// Hands the iterator to the object's method in a one-element array, which the method may change.
bool object_step(const Variant &p_self, const StringName &p_method, Variant &r_iter, bool &r_valid) {
	Object *object = walked_object(p_self);
	if (!object) {
		r_valid = false;
		return false;
	}
	Array ref;
	ref.push_back(r_iter);
	const Variant ref_value = ref;
	const Variant *args[1] = { &ref_value };
	Callable::CallError error;
	const Variant ret = object->callp(p_method, args, 1, error);
	if (error.error != Callable::CallError::CALL_OK || ref.size() != 1) {
		r_valid = false;
		return false;
	}
	r_iter = ref[0];
	return ret.booleanize();
}

} // namespace

bool Variant::iter_init(Variant &r_iter, bool &r_valid) const {
	r_valid = true;
	switch (type) {
		case INT:
			r_iter = 0;
			return _data._int > 0;
		case FLOAT:
			r_iter = 0;
			return _data._float > 0.0;
		case VECTOR2: {
			const Vector2 &range = variant_payload<Vector2>(*this);
			r_iter = double(range.x);
			return range.y > range.x;
		}
		case VECTOR2I: {
			const Vector2i &range = variant_payload<Vector2i>(*this);
			r_iter = int64_t(range.x);
			return range.x < range.y;
		}
		case VECTOR3: {
			const Vector3 &range = variant_payload<Vector3>(*this);
			r_iter = double(range.x);
			if (range.x != range.x || range.y != range.y || range.x == range.y) {
				return false;
			}
			return range.y > range.x ? range.z > 0 : range.z < 0;
		}
		case VECTOR3I: {
			const Vector3i &range = variant_payload<Vector3i>(*this);
			r_iter = int64_t(range.x);
			if (range.x == range.y) {
				return false;
			}
			return range.x < range.y ? range.z > 0 : range.z < 0;
		}
		case STRING:
			if (_as<String>()->is_empty()) {
				return false;
			}
			r_iter = 0;
			return true;
		case ARRAY:
			if (_as<Array>()->is_empty()) {
				return false;
			}
			r_iter = 0;
			return true;
		case DICTIONARY: {
			const Variant *first = _as<Dictionary>()->next(nullptr);
			if (!first) {
				return false;
			}
			r_iter = *first;
			return true;
		}
		case OBJECT:
			return object_step(*this, SNAME("_iter_init"), r_iter, r_valid);
		case PACKED_BYTE_ARRAY:
			return packed_iter_init<uint8_t>(*this, r_iter);
		case PACKED_INT32_ARRAY:
			return packed_iter_init<int32_t>(*this, r_iter);
		case PACKED_INT64_ARRAY:
			return packed_iter_init<int64_t>(*this, r_iter);
		case PACKED_FLOAT32_ARRAY:
			return packed_iter_init<float>(*this, r_iter);
		case PACKED_FLOAT64_ARRAY:
			return packed_iter_init<double>(*this, r_iter);
		case PACKED_STRING_ARRAY:
			return packed_iter_init<String>(*this, r_iter);
		case PACKED_VECTOR2_ARRAY:
			return packed_iter_init<Vector2>(*this, r_iter);
		case PACKED_VECTOR3_ARRAY:
			return packed_iter_init<Vector3>(*this, r_iter);
		case PACKED_COLOR_ARRAY:
			return packed_iter_init<Color>(*this, r_iter);
		default:
			r_valid = false;
			return false;
	}
}

bool Variant::iter_next(Variant &r_iter, bool &r_valid) const {
	r_valid = true;
	switch (type) {
		case INT:
			return index_next(r_iter, _data._int);
		case FLOAT: {
			const int64_t i = step_int(r_iter, 1);
			if (double(i) >= _data._float) {
				return false;
			}
			r_iter = i;
			return true;
		}
		case VECTOR2: {
			const Vector2 &range = variant_payload<Vector2>(*this);
			return float_next(r_iter, 1.0, range.y);
		}
		case VECTOR2I:
			return index_next(r_iter, variant_payload<Vector2i>(*this).y);
		case VECTOR3: {
			const Vector3 &range = variant_payload<Vector3>(*this);
			return float_next(r_iter, range.z, range.y);
		}
		case VECTOR3I: {
			const Vector3i &range = variant_payload<Vector3i>(*this);
			const int64_t i = step_int(r_iter, range.z);
			if (range.z < 0 ? i <= range.y : i >= range.y) {
				return false;
			}
			r_iter = i;
			return true;
		}
		case STRING:
			return index_next(r_iter, _as<String>()->length());
		case ARRAY:
			return index_next(r_iter, _as<Array>()->size());
		case DICTIONARY: {
			const Variant *next = _as<Dictionary>()->next(&r_iter);
			if (!next) {
				return false;
			}
			r_iter = *next;
			return true;
		}
		case OBJECT:
			return object_step(*this, SNAME("_iter_next"), r_iter, r_valid);
		case PACKED_BYTE_ARRAY:
			return packed_iter_next<uint8_t>(*this, r_iter);
		case PACKED_INT32_ARRAY:
			return packed_iter_next<int32_t>(*this, r_iter);
		case PACKED_INT64_ARRAY:
			return packed_iter_next<int64_t>(*this, r_iter);
		case PACKED_FLOAT32_ARRAY:
			return packed_iter_next<float>(*this, r_iter);
		case PACKED_FLOAT64_ARRAY:
			return packed_iter_next<double>(*this, r_iter);
		case PACKED_STRING_ARRAY:
			return packed_iter_next<String>(*this, r_iter);
		case PACKED_VECTOR2_ARRAY:
			return packed_iter_next<Vector2>(*this, r_iter);
		case PACKED_VECTOR3_ARRAY:
			return packed_iter_next<Vector3>(*this, r_iter);
		case PACKED_COLOR_ARRAY:
			return packed_iter_next<Color>(*this, r_iter);
		default:
			r_valid = false;
			return false;
	}
}

Variant Variant::iter_get(const Variant &p_iter, bool &r_valid) const {
	r_valid = true;
	switch (type) {
		case INT:
		case FLOAT:
		case VECTOR2:
		case VECTOR2I:
		case VECTOR3:
		case VECTOR3I:
		case DICTIONARY:
			return p_iter;
		case STRING: {
			const int64_t i = int64_t(p_iter);
			const String &s = *_as<String>();
			return (i < 0 || i >= s.length()) ? String() : s.substr(int(i), 1);
		}
		case ARRAY: {
			const Array &array = *_as<Array>();
			const int64_t i = int64_t(p_iter);
			if (i < 0 || i >= array.size()) {
				r_valid = false;
				return Variant();
			}
			return array[int(i)];
		}
		case OBJECT: {
			Object *object = walked_object(*this);
			if (!object) {
				r_valid = false;
				return Variant();
			}
			const Variant *args[1] = { &p_iter };
			Callable::CallError error;
			Variant ret = object->callp(SNAME("_iter_get"), args, 1, error);
			if (error.error != Callable::CallError::CALL_OK) {
				r_valid = false;
				return Variant();
			}
			return ret;
		}
		case PACKED_BYTE_ARRAY:
			return packed_iter_get<uint8_t>(*this, p_iter, r_valid);
		case PACKED_INT32_ARRAY:
			return packed_iter_get<int32_t>(*this, p_iter, r_valid);
		case PACKED_INT64_ARRAY:
			return packed_iter_get<int64_t>(*this, p_iter, r_valid);
		case PACKED_FLOAT32_ARRAY:
			return packed_iter_get<float>(*this, p_iter, r_valid);
		case PACKED_FLOAT64_ARRAY:
			return packed_iter_get<double>(*this, p_iter, r_valid);
		case PACKED_STRING_ARRAY:
			return packed_iter_get<String>(*this, p_iter, r_valid);
		case PACKED_VECTOR2_ARRAY:
			return packed_iter_get<Vector2>(*this, p_iter, r_valid);
		case PACKED_VECTOR3_ARRAY:
			return packed_iter_get<Vector3>(*this, p_iter, r_valid);
		case PACKED_COLOR_ARRAY:
			return packed_iter_get<Color>(*this, p_iter, r_valid);
		default:
			r_valid = false;
			return Variant();
	}
}
