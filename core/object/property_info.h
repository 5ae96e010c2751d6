#pragma once

// The records in which the engine describes its reflective surface: a property, an argument or a
// return value is a PropertyInfo; a method or a signal is a MethodInfo. Both are plain values,
// copied by value; strings, names and the default-argument vector share storage on copy, the
// argument list is copied element by element.

#include "core/string/string_name.h"
#include "core/string/ustring.h"
#include "core/templates/list.h"
#include "core/templates/vector.h"
#include "core/variant/variant.h"

#include <initializer_list>

class Array;
class Dictionary;
class MethodBind;

// Editing hints; scripts see the same numbers as global constants, so the order is fixed.
enum PropertyHint : int32_t {
	PROPERTY_HINT_NONE,
	PROPERTY_HINT_RANGE,
	PROPERTY_HINT_ENUM,
	PROPERTY_HINT_ENUM_SUGGESTION,
	PROPERTY_HINT_EXP_EASING,
	PROPERTY_HINT_LINK,
	PROPERTY_HINT_FLAGS,
	PROPERTY_HINT_LAYERS_2D_RENDER,
	PROPERTY_HINT_LAYERS_2D_PHYSICS,
	PROPERTY_HINT_LAYERS_2D_NAVIGATION,
	PROPERTY_HINT_LAYERS_3D_RENDER,
	PROPERTY_HINT_LAYERS_3D_PHYSICS,
	PROPERTY_HINT_LAYERS_3D_NAVIGATION,
	PROPERTY_HINT_FILE,
	PROPERTY_HINT_DIR,
	PROPERTY_HINT_GLOBAL_FILE,
	PROPERTY_HINT_GLOBAL_DIR,
	PROPERTY_HINT_RESOURCE_TYPE,
	PROPERTY_HINT_MULTILINE_TEXT,
	PROPERTY_HINT_EXPRESSION,
	PROPERTY_HINT_PLACEHOLDER_TEXT,
	PROPERTY_HINT_COLOR_NO_ALPHA,
	PROPERTY_HINT_IMAGE_COMPRESS_LOSSY,
	PROPERTY_HINT_IMAGE_COMPRESS_LOSSLESS,
	PROPERTY_HINT_OBJECT_ID,
	PROPERTY_HINT_TYPE_STRING,
	PROPERTY_HINT_NODE_PATH_TO_EDITED_NODE,
	PROPERTY_HINT_METHOD_OF_VARIANT_TYPE,
	PROPERTY_HINT_METHOD_OF_BASE_TYPE,
	PROPERTY_HINT_METHOD_OF_INSTANCE,
	PROPERTY_HINT_METHOD_OF_SCRIPT,
	PROPERTY_HINT_PROPERTY_OF_VARIANT_TYPE,
	PROPERTY_HINT_PROPERTY_OF_BASE_TYPE,
	PROPERTY_HINT_PROPERTY_OF_INSTANCE,
	PROPERTY_HINT_PROPERTY_OF_SCRIPT,
	PROPERTY_HINT_OBJECT_TOO_BIG,
	PROPERTY_HINT_NODE_PATH_VALID_TYPES,
	PROPERTY_HINT_SAVE_FILE,
	PROPERTY_HINT_GLOBAL_SAVE_FILE,
	PROPERTY_HINT_INT_IS_OBJECTID,
	PROPERTY_HINT_ARRAY_TYPE,
	PROPERTY_HINT_INT_IS_POINTER,
	PROPERTY_HINT_LOCALE_ID,
	PROPERTY_HINT_LOCALIZABLE_STRING,
	PROPERTY_HINT_NODE_TYPE,
	PROPERTY_HINT_MAX,
};
static_assert(PROPERTY_HINT_RESOURCE_TYPE == 17 && PROPERTY_HINT_INT_IS_OBJECTID == 39 && PROPERTY_HINT_NODE_TYPE == 44 && PROPERTY_HINT_MAX == 45, "hint codes are script constants");

// Usage bits of a property; also script constants.
enum PropertyUsageFlags : uint32_t {
	PROPERTY_USAGE_NONE = 0,
	PROPERTY_USAGE_STORAGE = 1 << 1,
	PROPERTY_USAGE_EDITOR = 1 << 2,
	PROPERTY_USAGE_CHECKABLE = 1 << 3,
	PROPERTY_USAGE_CHECKED = 1 << 4,
	PROPERTY_USAGE_INTERNATIONALIZED = 1 << 5,
	PROPERTY_USAGE_GROUP = 1 << 6,
	PROPERTY_USAGE_CATEGORY = 1 << 7,
	PROPERTY_USAGE_SUBGROUP = 1 << 8,
	PROPERTY_USAGE_NO_INSTANCE_STATE = 1 << 10,
	PROPERTY_USAGE_RESTART_IF_CHANGED = 1 << 11,
	PROPERTY_USAGE_SCRIPT_VARIABLE = 1 << 12,
	PROPERTY_USAGE_STORE_IF_NULL = 1 << 13,
	PROPERTY_USAGE_ANIMATE_AS_TRIGGER = 1 << 14,
	PROPERTY_USAGE_UPDATE_ALL_IF_MODIFIED = 1 << 15,
	PROPERTY_USAGE_SCRIPT_DEFAULT_VALUE = 1 << 16,
	// The class name names an enumeration, not a class.
	PROPERTY_USAGE_CLASS_IS_ENUM = 1 << 17,
	// The nil type stands for a value of any type.
	PROPERTY_USAGE_NIL_IS_VARIANT = 1 << 18,
	PROPERTY_USAGE_INTERNAL = 1 << 19,
	PROPERTY_USAGE_DO_NOT_SHARE_ON_DUPLICATE = 1 << 20,
	PROPERTY_USAGE_HIGH_END_GFX = 1 << 21,
	PROPERTY_USAGE_NODE_PATH_FROM_SCENE_ROOT = 1 << 22,
	PROPERTY_USAGE_RESOURCE_NOT_PERSISTENT = 1 << 23,
	PROPERTY_USAGE_KEYING_INCREMENTS = 1 << 24,
	PROPERTY_USAGE_DEFERRED_SET_RESOURCE = 1 << 25,
	PROPERTY_USAGE_EDITOR_INSTANTIATE_OBJECT = 1 << 26,
	PROPERTY_USAGE_EDITOR_BASIC_SETTING = 1 << 27,
	PROPERTY_USAGE_ARRAY = 1 << 29,

	PROPERTY_USAGE_DEFAULT = PROPERTY_USAGE_STORAGE | PROPERTY_USAGE_EDITOR,
	PROPERTY_USAGE_DEFAULT_INTL = PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_INTERNATIONALIZED,
	PROPERTY_USAGE_NO_EDITOR = PROPERTY_USAGE_STORAGE,
};
static_assert(PROPERTY_USAGE_DEFAULT == 6 && PROPERTY_USAGE_DEFAULT_INTL == 38 && PROPERTY_USAGE_ARRAY == 536870912, "usage bits are script constants");

// Method flags; also script constants.
enum MethodFlags : uint32_t {
	METHOD_FLAG_NORMAL = 1,
	METHOD_FLAG_EDITOR = 2,
	METHOD_FLAG_CONST = 4,
	METHOD_FLAG_VIRTUAL = 8,
	METHOD_FLAG_VARARG = 16,
	METHOD_FLAG_STATIC = 32,
	METHOD_FLAG_OBJECT_CORE = 64,
	METHOD_FLAGS_DEFAULT = METHOD_FLAG_NORMAL,
};

struct PropertyInfo {
	Variant::Type type = Variant::NIL;
	String name;
	StringName class_name;
	PropertyHint hint = PROPERTY_HINT_NONE;
	String hint_string;
	uint32_t usage = PROPERTY_USAGE_DEFAULT;

	PropertyInfo() {}
	// A resource-type hint names the class in its hint string; that name wins over p_class_name.
	PropertyInfo(Variant::Type p_type, const String &p_name, PropertyHint p_hint = PROPERTY_HINT_NONE, const String &p_hint_string = String(), uint32_t p_usage = PROPERTY_USAGE_DEFAULT, const StringName &p_class_name = StringName());

	// Keys in this order: "name", "class_name", "type", "hint", "hint_string", "usage".
	operator Dictionary() const;
	// Reads the keys present; missing ones keep their defaults, others are ignored.
	static PropertyInfo from_dictionary(const Dictionary &p_dict);
};

// One dictionary per description, in list order.
Array property_list_to_array(const List<PropertyInfo> &p_list);

struct MethodInfo {
	String name;
	PropertyInfo return_val;
	uint32_t flags = METHOD_FLAGS_DEFAULT;
	int id = 0;
	List<PropertyInfo> arguments;
	Vector<Variant> default_arguments;

	MethodInfo() {}
	MethodInfo(const String &p_name)
		: name(p_name) {}
	// A name followed by the argument descriptions, in order.
	template <typename... Args>
	MethodInfo(const String &p_name, const PropertyInfo &p_first, const Args &...p_rest)
		: name(p_name) {
		_append_arguments({ p_first, p_rest... });
	}

	MethodInfo(const MethodInfo &p_other);
	MethodInfo &operator=(const MethodInfo &p_other);
	~MethodInfo();

	// Keys in this order: "name", "args", "default_args", "flags", "id", "return".
	operator Dictionary() const;
	// "id" is never read: the result has id 0.
	static MethodInfo from_dictionary(const Dictionary &p_dict);

private:
	void _append_arguments(std::initializer_list<PropertyInfo> p_arguments);
};

// The description of a bound method: its argument descriptions, return, flags and defaults.
MethodInfo method_info_from_bind(const MethodBind *p_bind);
