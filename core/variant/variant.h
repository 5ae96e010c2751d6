#pragma once

// The dynamic value: a 32-bit type tag followed by two 64-bit payload words.
//
// Invariant: the payload always holds exactly what the tag says, and owns it by the type's rule:
// - inline (bool, int, float, the vectors, Rect2, Rect2i, Plane, Quaternion, Color, RID): plain
//   bits, nothing owned;
// - boxed (Transform2D, AABB, Basis, Transform3D): a pointer to a block of the engine allocator
//   that this value alone owns;
// - shared (String, StringName, NodePath, Callable, Signal, Dictionary, Array): the type's own
//   handle, constructed in the payload, owning one reference of its body;
// - packed arrays: a pointer to a PackedArrayRef holder owning one reference of it; copies of
//   the value share the holder;
// - Object: the object's id and pointer; for a reference-counted object (top bit of the id set)
//   one reference, for any other object nothing (the pointer may go stale: use the validated
//   accessors, which look the id up).

#include "core/math/math_defs.h"
#include "core/templates/hashfuncs.h"
#include "core/templates/rid.h"
#include "core/variant/callable.h"

#include <atomic>

class Object;
class Array;
struct MethodInfo;
template <typename T, typename A>
class List;
class Dictionary;
class NodePath;
struct Vector2;
struct Vector2i;
struct Rect2;
struct Rect2i;
struct Vector3;
struct Vector3i;
struct Transform2D;
struct Plane;
struct Quaternion;
struct AABB;
struct Basis;
struct Transform3D;
struct Color;

typedef Vector<uint8_t> PackedByteArray;
typedef Vector<int32_t> PackedInt32Array;
typedef Vector<int64_t> PackedInt64Array;
typedef Vector<float> PackedFloat32Array;
typedef Vector<double> PackedFloat64Array;
typedef Vector<String> PackedStringArray;
typedef Vector<Vector2> PackedVector2Array;
typedef Vector<Vector3> PackedVector3Array;
typedef Vector<Color> PackedColorArray;

class Variant {
public:
	// Scripts see these numbers as TYPE_NIL upwards; the order is fixed.
	enum Type : uint32_t {
		NIL,
		BOOL,
		INT,
		FLOAT,
		STRING,
		VECTOR2,
		VECTOR2I,
		RECT2,
		RECT2I,
		VECTOR3,
		VECTOR3I,
		TRANSFORM2D,
		PLANE,
		QUATERNION,
		AABB,
		BASIS,
		TRANSFORM3D,
		COLOR,
		STRING_NAME,
		NODE_PATH,
		RID,
		OBJECT,
		CALLABLE,
		SIGNAL,
		DICTIONARY,
		ARRAY,
		PACKED_BYTE_ARRAY,
		PACKED_INT32_ARRAY,
		PACKED_INT64_ARRAY,
		PACKED_FLOAT32_ARRAY,
		PACKED_FLOAT64_ARRAY,
		PACKED_STRING_ARRAY,
		PACKED_VECTOR2_ARRAY,
		PACKED_VECTOR3_ARRAY,
		PACKED_COLOR_ARRAY,
		VARIANT_MAX
	};
	static_assert(VARIANT_MAX == 35, "the type numbers are part of the script interface");

	// How deep recursive readers and writers of values may nest before they give up.
	static constexpr int MAX_RECURSION_DEPTH = 1024;

	// Shared holder of a packed array. Copies of a value share it, so an in-place change made
	// through one copy shows in all of them; taking the Vector out gives a copy-on-write copy.
	struct PackedArrayRefBase {
		std::atomic<uint32_t> refcount{ 1 };
		// Raises the count unless it is 0 (a holder being destroyed); false when refused.
		bool reference();
		// Drops one reference; destroys and frees the holder at 0.
		void unreference();
		virtual ~PackedArrayRefBase() {}
	};

	template <typename T>
	struct PackedArrayRef : public PackedArrayRefBase {
		Vector<T> array;

		static PackedArrayRefBase *create(const Vector<T> &p_from = Vector<T>());
		static _FORCE_INLINE_ const Vector<T> &get_array(const PackedArrayRefBase *p_base) { return static_cast<const PackedArrayRef<T> *>(p_base)->array; }
		static _FORCE_INLINE_ Vector<T> *get_array_ptr(PackedArrayRefBase *p_base) { return &static_cast<PackedArrayRef<T> *>(p_base)->array; }
	};

	// Operators. A unary operator takes its operand on the left and is found with nil on the
	// right. The numbers are part of the script interface.
	enum Operator : uint32_t {
		OP_EQUAL,
		OP_NOT_EQUAL,
		OP_LESS,
		OP_LESS_EQUAL,
		OP_GREATER,
		OP_GREATER_EQUAL,
		OP_ADD,
		OP_SUBTRACT,
		OP_MULTIPLY,
		OP_DIVIDE,
		OP_NEGATE,
		OP_POSITIVE,
		OP_MODULE,
		OP_POWER,
		OP_SHIFT_LEFT,
		OP_SHIFT_RIGHT,
		OP_BIT_AND,
		OP_BIT_OR,
		OP_BIT_XOR,
		OP_BIT_NEGATE,
		OP_AND,
		OP_OR,
		OP_XOR,
		OP_NOT,
		OP_IN,
		OP_MAX
	};

	// The three forms of one operator entry (core/variant/variant_op.h tells their contracts).
	typedef void (*OperatorEvaluatorFn)(const Variant &p_left, const Variant &p_right, Variant &r_ret, bool &r_valid);
	typedef void (*ValidatedOperatorEvaluatorFn)(const Variant *p_left, const Variant *p_right, Variant *r_ret);
	typedef void (*PtrOperatorEvaluatorFn)(const void *p_left, const void *p_right, void *r_ret);

	// The three forms of one constructor (core/variant/variant_construct.h).
	typedef void (*ValidatedConstructor)(Variant *r_base, const Variant **p_args);
	typedef void (*PtrConstructor)(void *r_base, const void **p_args);

private:
	Type type = NIL;

	struct ObjData {
		ObjectID id;
		Object *obj;
	};

	// Two 64-bit words; the typed members are read only for the type they were written for.
	union {
		bool _bool;
		int64_t _int;
		double _float;
		Transform2D *_transform2d;
		::AABB *_aabb;
		Basis *_basis;
		Transform3D *_transform3d;
		PackedArrayRefBase *packed_array;
		alignas(8) uint8_t _mem[16];
	} _data;

	template <typename T>
	_FORCE_INLINE_ T *_as() { return reinterpret_cast<T *>(_data._mem); }
	template <typename T>
	_FORCE_INLINE_ const T *_as() const { return reinterpret_cast<const T *>(_data._mem); }
	_FORCE_INLINE_ ObjData &_get_obj() { return *_as<ObjData>(); }
	_FORCE_INLINE_ const ObjData &_get_obj() const { return *_as<ObjData>(); }

	_FORCE_INLINE_ void _zero() { memset(static_cast<void *>(&_data), 0, sizeof(_data)); }

	// Whether a type's payload must be released (the needs-clearing table).
	static const bool needs_deinit[VARIANT_MAX];

	void clear_internal();
	Variant &_assign_slow(const Variant &p_other);
	// Key hashing and key equality of the types not handled inline (core/variant/variant_hash.cpp).
	uint32_t _recursive_hash_slow(int p_recursion_count) const;
	bool _hash_compare_slow(const Variant &p_other, int p_recursion_count) const;
	// Copies p_other, which this payload may own, before releasing the payload.
	void _copy_from_owned(const Variant &p_other);
	void _object_init(Object *p_object);
	void _object_copy(const Variant &p_other);
	void _object_release();
	::RID _object_get_rid() const;
	String _object_stringify() const;

	template <typename T>
	void _packed_init(const Vector<T> &p_array);
	void _packed_copy(const Variant &p_other);
	void _packed_assign(const Variant &p_other);

	template <typename T, typename F>
	Vector<T> _convert_to_packed(F p_element) const;

	// The operator and constructor tables reach payloads in place through it.
	friend struct VariantInternal;

	bool _equal_same_type(const Variant &p_other) const;
	bool _less_same_type(const Variant &p_other) const;

public:
	_FORCE_INLINE_ Type get_type() const { return type; }
	// The type's name; the empty string outside 0 to 34.
	static String get_type_name(Type p_type);
	// Whether a value of type p_from may stand for a parameter of type p_to.
	static bool can_convert_strict(Type p_from, Type p_to);
	// The loose test: also numbers from text and text from anything but an object.
	static bool can_convert(Type p_from, Type p_to);

	void copy_from(const Variant &p_other);
	// Releases the payload and leaves NIL.
	void clear() {
		if (needs_deinit[type]) {
			clear_internal();
		}
		type = NIL;
	}

	// Whether the value equals its type's zero value; truthiness is the negation.
	bool is_zero() const;
	_FORCE_INLINE_ bool booleanize() const { return !is_zero(); }

	// The array inside this value's packed holder, shared by every copy of the value: built-in
	// methods change packed arrays in place through it. Null when T is not this value's element type.
	template <typename T>
	Vector<T> *get_packed_array_ptr();

	// Null unless the value holds an object that still exists.
	Object *get_validated_object() const;
	// As above; r_was_freed tells whether an object was held and has since been freed.
	Object *get_validated_object_with_check(bool &r_was_freed) const;

	// Key hashing and key equality: same type, no conversion, NaN equals NaN, containers by
	// content. Nesting beyond 100 levels is reported and cut short.
	// Nil, bool, int and float, the commonest keys, are hashed and compared here without a call;
	// a float hashes as a 32-bit float with every zero and every NaN folded together, so values
	// differing only below single precision collide (and still compare unequal).
	uint32_t recursive_hash(int p_recursion_count) const {
		switch (type) {
			case NIL:
				return 0;
			case BOOL:
				return _data._bool ? 1 : 0;
			case INT:
				return hash_one_uint64(uint64_t(_data._int));
			case FLOAT:
				return hash_murmur3_one_float(float(_data._float), HASH_MURMUR3_SEED);
			default:
				return _recursive_hash_slow(p_recursion_count);
		}
	}
	bool hash_compare(const Variant &p_other, int p_recursion_count = 0) const {
		if (type != p_other.type) {
			return false;
		}
		switch (type) {
			case NIL:
				return true;
			case BOOL:
				return _data._bool == p_other._data._bool;
			case INT:
				return _data._int == p_other._data._int;
			case FLOAT:
				return _data._float == p_other._data._float || (std::isnan(_data._float) && std::isnan(p_other._data._float));
			default:
				return _hash_compare_slow(p_other, p_recursion_count);
		}
	}
	uint32_t hash() const { return recursive_hash(0); }

	// A copy; containers are duplicated (deeply when asked), packed arrays get their own
	// storage, everything else is shared as in plain copying.
	Variant duplicate(bool p_deep = false) const;
	Variant recursive_duplicate(bool p_deep, int p_recursion_count) const;

	// Walking a value as a `for` loop does (core/variant/variant_iter.cpp): numbers and vectors
	// are ranges with an exclusive end, strings and containers are walked element by element,
	// an object walks itself through _iter_init, _iter_next and _iter_get. The results tell
	// whether there is a (next) element; r_valid false: the value cannot be walked, the object is
	// gone or its method failed, or (iter_get) the index is outside the container.
	bool iter_init(Variant &r_iter, bool &r_valid) const;
	bool iter_next(Variant &r_iter, bool &r_valid) const;
	Variant iter_get(const Variant &p_iter, bool &r_valid) const;

	// Whole-value arithmetic for animation (core/variant/variant_interpolate.cpp). Integer
	// results go through single precision and end as 32-bit numbers; types without arithmetic
	// give p_a (weighted_add: p_a below weight 0.5, else p_b). r_dst may be an operand.
	static void difference(const Variant &p_a, const Variant &p_b, Variant &r_dst);
	static void weighted_add(const Variant &p_a, const Variant &p_b, float p_weight, Variant &r_dst);
	static void interpolate(const Variant &p_a, const Variant &p_b, float p_weight, Variant &r_dst);

	// Releases a value built in raw storage by a pointer constructor (core/variant/variant_destruct.cpp).
	// Null for types whose native form owns nothing; a bad type is reported and gives null.
	typedef void (*PTRDestructor)(void *p_base);
	static PTRDestructor get_ptr_destructor(Type p_type);

	// Text form for people (not the saved text syntax).
	String stringify(int p_recursion_count = 0) const;
	// The text shown inside a container: strings quoted and escaped, names with &, paths with ^.
	static String stringify_element(const Variant &p_value, int p_recursion_count);

	// Built-in methods (core/variant/variant_call.cpp). The validated form trusts the caller to
	// have checked count and types; the pointer form works on raw values and is null for vararg
	// methods.
	typedef void (*ValidatedBuiltInMethod)(Variant *p_base, const Variant **p_args, int p_argcount, Variant *r_ret);
	typedef void (*PTRBuiltInMethod)(void *p_base, const void **p_args, void *r_ret, int p_argcount);

	static void register_variant_methods();
	static void unregister_variant_methods();

	// Calls a method by name: the object's own call for an object value, the built-in method
	// table for any other type. Never touches a freed object. r_ret is written only on success.
	void callp(const StringName &p_method, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error);
	// As callp, refusing methods that would change the value (CALL_ERROR_METHOD_NOT_CONST).
	void call_const(const StringName &p_method, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error);
	// A static method of a type, without a value; p_type must be below VARIANT_MAX.
	static void call_static(Type p_type, const StringName &p_method, const Variant **p_args, int p_argcount, Variant &r_ret, Callable::CallError &r_error);
	bool has_method(const StringName &p_method) const;
	// Appends the value's methods: an object's own list, else the built-in ones in registration order.
	void get_method_list(List<MethodInfo, DefaultAllocator> *p_list) const;

	// Signature queries: an unknown type or method is reported and gives the fallback.
	static ValidatedBuiltInMethod get_validated_builtin_method(Type p_type, const StringName &p_method);
	static PTRBuiltInMethod get_ptr_builtin_method(Type p_type, const StringName &p_method);
	static int get_builtin_method_argument_count(Type p_type, const StringName &p_method);
	static Type get_builtin_method_argument_type(Type p_type, const StringName &p_method, int p_argument);
	static String get_builtin_method_argument_name(Type p_type, const StringName &p_method, int p_argument);
	static Vector<Variant> get_builtin_method_default_arguments(Type p_type, const StringName &p_method);
	static bool has_builtin_method_return_value(Type p_type, const StringName &p_method);
	static Type get_builtin_method_return_type(Type p_type, const StringName &p_method);
	static bool is_builtin_method_const(Type p_type, const StringName &p_method);
	static bool is_builtin_method_static(Type p_type, const StringName &p_method);
	static bool is_builtin_method_vararg(Type p_type, const StringName &p_method);
	// Hash of the flags, result type and parameter types (not the name), checked by native
	// extensions against the signature they were built for.
	static uint32_t get_builtin_method_hash(Type p_type, const StringName &p_method);

	// Constants of the value types (Vector2.UP, Color.RED, Basis.EULER_ORDER_XYZ, ...). An unknown
	// name gives the int -1 with r_valid false.
	static Variant get_constant_value(Type p_type, const StringName &p_value, bool *r_valid = nullptr);
	// Appends the integer constants, then the value constants, each in registration order.
	static void get_constants_for_type(Type p_type, List<StringName, DefaultAllocator> *p_constants);

	// The class name of an object as texts show it, with its script's file name in parentheses
	// when the script is a "res://" file of its own.
	static String get_object_display_class(const Object *p_object);
	static String get_call_error_text(Object *p_base, const StringName &p_method, const Variant **p_argptrs, int p_argcount, const Callable::CallError &p_error);
	static String get_callable_error_text(const Callable &p_callable, const Variant **p_argptrs, int p_argcount, const Callable::CallError &p_error);

	// The operator table (core/variant/variant_op.cpp). An unregistered pair gives r_valid false
	// and a nil result; an out-of-range operator or type is reported and changes nothing.
	static void evaluate(const Operator &p_op, const Variant &p_a, const Variant &p_b, Variant &r_ret, bool &r_valid);
	static Type get_operator_return_type(Operator p_operator, Type p_type_a, Type p_type_b);
	static ValidatedOperatorEvaluatorFn get_validated_operator_evaluator(Operator p_operator, Type p_type_a, Type p_type_b);
	// Whether the checking form of a pair can refuse its operands (an integer divisor of zero, a
	// negative or negative-shifted integer, "in" without an object): the validated form skips
	// those checks, so only the other pairs may use it in place of evaluate.
	static bool can_operator_refuse(Operator p_op, Type p_type_a, Type p_type_b);
	static PtrOperatorEvaluatorFn get_ptr_operator_evaluator(Operator p_operator, Type p_type_a, Type p_type_b);
	static String get_operator_name(Operator p_op);
	static void register_variant_operators();

	// The constructor table (core/variant/variant_construct.cpp): the first constructor of the
	// type whose arguments accept the values runs; none gives CALL_ERROR_INVALID_METHOD.
	static void construct(Type p_type, Variant &r_base, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	static int get_constructor_count(Type p_type);
	static ValidatedConstructor get_validated_constructor(Type p_type, int p_constructor);
	static PtrConstructor get_ptr_constructor(Type p_type, int p_constructor);
	static int get_constructor_argument_count(Type p_type, int p_constructor);
	static Type get_constructor_argument_type(Type p_type, int p_constructor, int p_argument);
	static String get_constructor_argument_name(Type p_type, int p_constructor, int p_argument);
	static void get_constructor_list(Type p_type, List<MethodInfo, DefaultAllocator> *r_list);
	static void register_variant_constructors();

	// Conversions out of a value never fail: an unsupported source gives the target's fallback.
	operator bool() const { return booleanize(); }
	operator signed int() const;
	operator unsigned int() const;
	operator signed long() const;
	operator unsigned long() const;
	operator signed long long() const { return (signed long long)operator signed long(); }
	operator unsigned long long() const { return (unsigned long long)operator unsigned long(); }
	operator signed short() const { return (signed short)operator unsigned short(); }
	operator unsigned short() const;
	operator signed char() const { return (signed char)operator unsigned char(); }
	operator unsigned char() const;
	operator char32_t() const { return char32_t(operator unsigned int()); }
	operator float() const;
	operator double() const;
	operator String() const { return stringify(0); }
	operator StringName() const;
	operator NodePath() const;
	operator Vector2() const;
	operator Vector2i() const;
	operator Rect2() const;
	operator Rect2i() const;
	operator Vector3() const;
	operator Vector3i() const;
	operator Transform2D() const;
	operator Plane() const;
	operator Quaternion() const;
	operator ::AABB() const;
	operator Basis() const;
	operator Transform3D() const;
	operator Color() const;
	operator ::RID() const;
	operator ObjectID() const;
	// Null for a freed object.
	operator Object *() const;
	operator Callable() const;
	operator Signal() const;
	operator Dictionary() const;
	operator Array() const;
	operator PackedByteArray() const;
	operator PackedInt32Array() const;
	operator PackedInt64Array() const;
	operator PackedFloat32Array() const;
	operator PackedFloat64Array() const;
	operator PackedStringArray() const;
	operator PackedVector2Array() const;
	operator PackedVector3Array() const;
	operator PackedColorArray() const;
	operator Vector<::RID>() const;
	operator Vector<Plane>() const;
	operator Vector<Variant>() const;

	// A new untyped Array: copies of an array's elements, one element per packed item, else empty.
	Array convert_to_array() const;
	PackedByteArray convert_to_packed_byte_array() const;
	PackedInt32Array convert_to_packed_int32_array() const;
	PackedInt64Array convert_to_packed_int64_array() const;
	PackedFloat32Array convert_to_packed_float32_array() const;
	PackedFloat64Array convert_to_packed_float64_array() const;
	PackedStringArray convert_to_packed_string_array() const;
	PackedVector2Array convert_to_packed_vector2_array() const;
	PackedVector3Array convert_to_packed_vector3_array() const;
	PackedColorArray convert_to_packed_color_array() const;

	// Values of different types are unequal; same types compare as the "==" operator does.
	bool operator==(const Variant &p_other) const;
	bool operator!=(const Variant &p_other) const;
	// Sorting order: by type number first, then the "<" operator of the type (false without one).
	bool operator<(const Variant &p_other) const;

	// Plain bits on both sides (nil, numbers, the inline math types) need no release and no
	// sharing: copied here without a call. Everything else goes through the full copy.
	Variant &operator=(const Variant &p_other) {
		if (!needs_deinit[type] && !needs_deinit[p_other.type]) {
			type = p_other.type;
			_data = p_other._data;
			return *this;
		}
		return _assign_slow(p_other);
	}

	Variant() { _zero(); }
	Variant(const Variant &p_other) {
		if (!needs_deinit[p_other.type]) {
			type = p_other.type;
			_data = p_other._data;
			return;
		}
		_zero();
		copy_from(p_other);
	}
	Variant(bool p_bool);
	Variant(signed int p_int);
	Variant(unsigned int p_int);
	Variant(signed long p_int);
	Variant(unsigned long p_int);
	Variant(signed long long p_int);
	Variant(unsigned long long p_int);
	Variant(signed short p_short);
	Variant(unsigned short p_short);
	Variant(signed char p_char);
	Variant(unsigned char p_char);
	Variant(float p_float);
	Variant(double p_float);
	Variant(const ObjectID &p_id);
	Variant(const String &p_string);
	// Latin-1 text; null gives the empty string.
	Variant(const char *p_string);
	Variant(const char32_t *p_string);
	Variant(const StringName &p_string);
	Variant(const NodePath &p_path);
	Variant(const Vector2 &p_vector2);
	Variant(const Vector2i &p_vector2i);
	Variant(const Rect2 &p_rect2);
	Variant(const Rect2i &p_rect2i);
	Variant(const Vector3 &p_vector3);
	Variant(const Vector3i &p_vector3i);
	Variant(const Transform2D &p_transform);
	Variant(const Plane &p_plane);
	Variant(const Quaternion &p_quaternion);
	Variant(const ::AABB &p_aabb);
	Variant(const Basis &p_basis);
	Variant(const Transform3D &p_transform);
	Variant(const Color &p_color);
	Variant(const ::RID &p_rid);
	Variant(const Object *p_object);
	Variant(const Callable &p_callable);
	Variant(const Signal &p_signal);
	Variant(const Dictionary &p_dictionary);
	Variant(const Array &p_array);
	Variant(const PackedByteArray &p_byte_array);
	Variant(const PackedInt32Array &p_int32_array);
	Variant(const PackedInt64Array &p_int64_array);
	Variant(const PackedFloat32Array &p_float32_array);
	Variant(const PackedFloat64Array &p_float64_array);
	Variant(const PackedStringArray &p_string_array);
	Variant(const PackedVector2Array &p_vector2_array);
	Variant(const PackedVector3Array &p_vector3_array);
	Variant(const PackedColorArray &p_color_array);
	Variant(const Vector<Plane> &p_array);
	Variant(const Vector<::RID> &p_array);
	Variant(const Vector<Variant> &p_array);
	Variant(const Vector<StringName> &p_array);

	~Variant() {
		if (needs_deinit[type]) {
			clear_internal();
		}
	}
};

// printf-style formatting of up to five values; the list ends at the first nil one. A format
// that does not match its values is reported and gives the empty string.
String vformat(const String &p_text, const Variant &p1 = Variant(), const Variant &p2 = Variant(), const Variant &p3 = Variant(), const Variant &p4 = Variant(), const Variant &p5 = Variant());
