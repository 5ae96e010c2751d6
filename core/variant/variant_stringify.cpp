#include "core/variant/variant.h"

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
#include "core/string/node_path.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

namespace {

constexpr int MAX_RECURSION = 100;

template <typename T>
String packed_text(const Vector<T> &p_array, int p_recursion_count) {
	String text = "[";
	for (int i = 0; i < p_array.size(); i++) {
		if (i > 0) {
			text += ", ";
		}
		text += Variant::stringify_element(Variant(p_array[i]), p_recursion_count);
	}
	return text + "]";
}

} // namespace

String Variant::stringify(int p_recursion_count) const {
	switch (type) {
		case NIL:
			return "null";
		case BOOL:
			return _data._bool ? "true" : "false";
		case INT:
			return String::num_int64(_data._int, 10, false);
		case FLOAT:
			return String::num(_data._float, -1);
		case STRING:
			return *_as<String>();
		case VECTOR2:
			return *_as<Vector2>();
		case VECTOR2I:
			return *_as<Vector2i>();
		case RECT2:
			return *_as<Rect2>();
		case RECT2I:
			return *_as<Rect2i>();
		case VECTOR3:
			return *_as<Vector3>();
		case VECTOR3I:
			return *_as<Vector3i>();
		case TRANSFORM2D:
			return *_data._transform2d;
		case PLANE:
			return *_as<Plane>();
		case QUATERNION:
			return *_as<Quaternion>();
		case AABB:
			return *_data._aabb;
		case BASIS:
			return *_data._basis;
		case TRANSFORM3D:
			return *_data._transform3d;
		case COLOR:
			return *_as<Color>();
		case STRING_NAME:
			return *_as<StringName>();
		case NODE_PATH:
			return *_as<NodePath>();
		case RID:
			return "RID(" + itos(int64_t(_as<::RID>()->get_id())) + ")";
		case OBJECT:
			return _object_stringify();
		case CALLABLE:
			return *_as<Callable>();
		case SIGNAL:
			return *_as<Signal>();
		case DICTIONARY: {
			ERR_FAIL_COND_V_MSG(p_recursion_count > MAX_RECURSION, "{...}", "Max recursion reached");
			const Dictionary &dictionary = *_as<Dictionary>();
			Array keys = dictionary.keys();
			Vector<String> pairs;
			for (int i = 0; i < keys.size(); i++) {
				const Variant &key = keys[i];
				pairs.push_back(stringify_element(key, p_recursion_count + 1) + ":" + stringify_element(dictionary[key], p_recursion_count + 1));
			}
			String text = "{";
			for (int i = 0; i < pairs.size(); i++) {
				if (i > 0) {
					text += ", ";
				}
				text += pairs[i];
			}
			return text + "}";
		}
		case ARRAY: {
			ERR_FAIL_COND_V_MSG(p_recursion_count > MAX_RECURSION, "[...]", "Max recursion reached");
			const Array &array = *_as<Array>();
			String text = "[";
			for (int i = 0; i < array.size(); i++) {
				if (i > 0) {
					text += ", ";
				}
				text += stringify_element(array[i], p_recursion_count + 1);
			}
			return text + "]";
		}
		case PACKED_BYTE_ARRAY:
			return packed_text(PackedArrayRef<uint8_t>::get_array(_data.packed_array), p_recursion_count);
		case PACKED_INT32_ARRAY:
			return packed_text(PackedArrayRef<int32_t>::get_array(_data.packed_array), p_recursion_count);
		case PACKED_INT64_ARRAY:
			return packed_text(PackedArrayRef<int64_t>::get_array(_data.packed_array), p_recursion_count);
		case PACKED_FLOAT32_ARRAY:
			return packed_text(PackedArrayRef<float>::get_array(_data.packed_array), p_recursion_count);
		case PACKED_FLOAT64_ARRAY:
			return packed_text(PackedArrayRef<double>::get_array(_data.packed_array), p_recursion_count);
		case PACKED_STRING_ARRAY:
			return packed_text(PackedArrayRef<String>::get_array(_data.packed_array), p_recursion_count);
		case PACKED_VECTOR2_ARRAY:
			return packed_text(PackedArrayRef<Vector2>::get_array(_data.packed_array), p_recursion_count);
		case PACKED_VECTOR3_ARRAY:
			return packed_text(PackedArrayRef<Vector3>::get_array(_data.packed_array), p_recursion_count);
		case PACKED_COLOR_ARRAY:
			return packed_text(PackedArrayRef<Color>::get_array(_data.packed_array), p_recursion_count);
		default:
			return String();
	}
}

String Variant::stringify_element(const Variant &p_value, int p_recursion_count) {
	String text = p_value.stringify(p_recursion_count);
	switch (p_value.type) {
		case STRING:
			return "\"" + text.c_escape() + "\"";
		case STRING_NAME:
			return "&\"" + text.c_escape() + "\"";
		case NODE_PATH:
			return "^\"" + text.c_escape() + "\"";
		default:
			return text;
	}
}

String Variant::get_call_error_text(Object *p_base, const StringName &p_method, const Variant **p_argptrs, int p_argcount, const Callable::CallError &p_error) {
	String error_text;
	switch (p_error.error) {
		case Callable::CallError::CALL_OK:
			return "Call OK";
		case Callable::CallError::CALL_ERROR_INVALID_METHOD:
			error_text = "Method not found.";
			break;
		case Callable::CallError::CALL_ERROR_INVALID_ARGUMENT: {
			String from = "[missing argptr, type unknown]";
			if (p_argptrs) {
				from = p_error.argument >= 0 && p_error.argument < p_argcount ? get_type_name(p_argptrs[p_error.argument]->get_type()) : String("[argument out of range]");
			}
			error_text = "Cannot convert argument " + itos(p_error.argument + 1) + " from " + from + " to " + get_type_name(Type(p_error.expected)) + ".";
		} break;
		case Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS:
		case Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS:
			error_text = "Method expected " + itos(p_error.argument) + " arguments, but called with " + itos(p_argcount) + ".";
			break;
		case Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL:
			error_text = "Instance is null";
			break;
		case Callable::CallError::CALL_ERROR_METHOD_NOT_CONST:
			error_text = "Method not const in const instance";
			break;
		default:
			break;
	}
	String base_text = p_base ? get_object_display_class(p_base) + "::" : String();
	return "'" + base_text + String(p_method) + "': " + error_text;
}

String Variant::get_callable_error_text(const Callable &p_callable, const Variant **p_argptrs, int p_argcount, const Callable::CallError &p_error) {
	return get_call_error_text(p_callable.get_object(), p_callable.get_method(), p_argptrs, p_argcount, p_error);
}

String vformat(const String &p_text, const Variant &p1, const Variant &p2, const Variant &p3, const Variant &p4, const Variant &p5) {
	const Variant *values[] = { &p1, &p2, &p3, &p4, &p5 };
	Array args;
	for (const Variant *value : values) {
		if (value->get_type() == Variant::NIL) {
			break;
		}
		args.push_back(*value);
	}
	bool error = false;
	String formatted = p_text.sprintf(args, &error);
	ERR_FAIL_COND_V_MSG(error, String(), formatted);
	return formatted;
}
