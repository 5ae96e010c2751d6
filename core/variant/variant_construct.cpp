#include "core/variant/variant_construct.h"

#include "core/object/object.h"
#include "core/object/property_info.h"

// The table, its queries, the families that are not plain templates, and the registration list
// of the 139 constructors of the 35 value types. Registration order decides which constructor
// `Variant::construct` picks among those whose declared types accept the given values.

static LocalVector<ConstructorRecord> construct_data[Variant::VARIANT_MAX];

void add_constructor_record(Variant::Type p_type, const ConstructorRecord &p_record) {
	construct_data[p_type].push_back(p_record);
}

bool construct_argument_accepted(Variant::Type p_given, Variant::Type p_declared) {
	if (p_given == p_declared || p_declared == Variant::NIL) {
		return true;
	}
	if (p_given == Variant::NIL) {
		return p_declared == Variant::OBJECT;
	}
	return Variant::can_convert_strict(p_given, p_declared);
}

namespace {

// Builders of the template families. Floats narrow to 32 bits and ints keep their low 32 bits
// where the target stores them so.

_FORCE_INLINE_ int32_t low32(int64_t p_v) {
	return int32_t(uint32_t(uint64_t(p_v)));
}

template <typename T>
struct BuildDefault {
	static T build() { return T(); }
};

template <typename T>
struct BuildCopy {
	static T build(const T &p_from) { return p_from; }
};

struct BoolFrom {
	static bool build(bool p_v) { return p_v; }
	static bool build(int64_t p_v) { return p_v != 0; }
	// NaN is true.
	static bool build(double p_v) { return p_v != 0.0; }
};

struct IntFrom {
	static int64_t build(int64_t p_v) { return p_v; }
	static int64_t build(double p_v) { return double_to_int64_saturated(p_v); }
	static int64_t build(bool p_v) { return p_v ? 1 : 0; }
};

struct FloatFrom {
	static double build(double p_v) { return p_v; }
	static double build(int64_t p_v) { return double(p_v); }
	static double build(bool p_v) { return p_v ? 1.0 : 0.0; }
};

struct StringFrom {
	static String build(const String &p_v) { return p_v; }
	static String build(const StringName &p_v) { return String(p_v); }
	static String build(const NodePath &p_v) { return String(p_v); }
};

// Real and integer twins convert componentwise: truncation toward zero (saturating, NaN 0).
template <typename T>
struct Convert {
	template <typename F>
	static T build(const F &p_v) { return T(p_v); }
};

struct Vector2FromXY {
	static Vector2 build(double x, double y) { return Vector2(real_t(x), real_t(y)); }
};
struct Vector2iFromXY {
	static Vector2i build(int64_t x, int64_t y) { return Vector2i(low32(x), low32(y)); }
};
struct Rect2FromPositionSize {
	static Rect2 build(const Vector2 &p, const Vector2 &s) { return Rect2(p, s); }
};
struct Rect2FromXYWH {
	static Rect2 build(double x, double y, double w, double h) { return Rect2(real_t(x), real_t(y), real_t(w), real_t(h)); }
};
struct Rect2iFromPositionSize {
	static Rect2i build(const Vector2i &p, const Vector2i &s) { return Rect2i(p, s); }
};
struct Rect2iFromXYWH {
	static Rect2i build(int64_t x, int64_t y, int64_t w, int64_t h) { return Rect2i(Vector2i(low32(x), low32(y)), Vector2i(low32(w), low32(h))); }
};
struct Vector3FromXYZ {
	static Vector3 build(double x, double y, double z) { return Vector3(real_t(x), real_t(y), real_t(z)); }
};
struct Vector3iFromXYZ {
	static Vector3i build(int64_t x, int64_t y, int64_t z) { return Vector3i(low32(x), low32(y), low32(z)); }
};

struct Transform2DFrom {
	static Transform2D build(double p_rotation, const Vector2 &p_position) { return Transform2D(real_t(p_rotation), p_position); }
	static Transform2D build(double p_rotation, const Vector2 &p_scale, double p_skew, const Vector2 &p_position) {
		return Transform2D(real_t(p_rotation), p_scale, real_t(p_skew), p_position);
	}
	static Transform2D build(const Vector2 &p_x, const Vector2 &p_y, const Vector2 &p_origin) { return Transform2D(p_x, p_y, p_origin); }
};

struct PlaneFrom {
	static Plane build(const Vector3 &p_normal) { return Plane(p_normal, 0); }
	static Plane build(const Vector3 &p_normal, double p_d) { return Plane(p_normal, real_t(p_d)); }
	// The normal is kept as given, not normalised.
	static Plane build(const Vector3 &p_normal, const Vector3 &p_point) { return Plane(p_normal, p_normal.dot(p_point)); }
	static Plane build(const Vector3 &p_1, const Vector3 &p_2, const Vector3 &p_3) {
		Vector3 n = (p_1 - p_3).cross(p_1 - p_2);
		const real_t length_squared = n.dot(n);
		// Collinear points give the zero normal; a NaN length still divides.
		if (length_squared != 0) {
			n = n / Math::sqrt(length_squared);
		} else {
			n = Vector3();
		}
		return Plane(n, n.dot(p_1));
	}
	static Plane build(double a, double b, double c, double d) { return Plane(real_t(a), real_t(b), real_t(c), real_t(d)); }
};

struct QuaternionFrom {
	static Quaternion build(const Basis &p_basis) { return p_basis.get_quaternion(); }
	static Quaternion build(const Vector3 &p_axis, double p_angle) { return Quaternion(p_axis, real_t(p_angle)); }
	// The shortest arc; the directions are used as given.
	static Quaternion build(const Vector3 &p_from, const Vector3 &p_to) {
		const real_t d = p_from.dot(p_to);
		if (d < -0.99999f) {
			return Quaternion(0, 1, 0, 0);
		}
		const real_t s = Math::sqrt((1.0f + d) * 2.0f);
		const real_t rs = 1.0f / s;
		const Vector3 c = p_from.cross(p_to) * rs;
		return Quaternion(c.x, c.y, c.z, s * 0.5f);
	}
	static Quaternion build(double x, double y, double z, double w) { return Quaternion(real_t(x), real_t(y), real_t(z), real_t(w)); }
	static Quaternion build(const Vector3 &p_euler_yxz) { return Quaternion(p_euler_yxz); }
};

struct AABBFrom {
	static ::AABB build(const Vector3 &p_position, const Vector3 &p_size) {
		::AABB r;
		r.position = p_position;
		r.size = p_size;
		return r;
	}
};

struct BasisFrom {
	static Basis build(const Quaternion &p_q) {
		Basis b;
		b.set_quaternion(p_q);
		return b;
	}
	// A non-normalised axis is reported by the rotation and leaves the identity.
	static Basis build(const Vector3 &p_axis, double p_angle) {
		Basis b;
		b.set_axis_angle(p_axis, real_t(p_angle));
		return b;
	}
	// The three vectors are the rows.
	static Basis build(const Vector3 &p_x, const Vector3 &p_y, const Vector3 &p_z) {
		Basis b;
		b.rows[0] = p_x;
		b.rows[1] = p_y;
		b.rows[2] = p_z;
		return b;
	}
};

struct Transform3DFrom {
	static Transform3D build(const Basis &p_basis, const Vector3 &p_origin) { return Transform3D(p_basis, p_origin); }
	// Unlike Basis, the three vectors are the columns.
	static Transform3D build(const Vector3 &p_x, const Vector3 &p_y, const Vector3 &p_z, const Vector3 &p_origin) {
		Basis b;
		b.set_column(0, p_x);
		b.set_column(1, p_y);
		b.set_column(2, p_z);
		return Transform3D(b, p_origin);
	}
};

struct ColorFrom {
	static Color build(const Color &p_from, double p_alpha) {
		Color c = p_from;
		c.a = float(p_alpha);
		return c;
	}
	static Color build(double r, double g, double b) { return Color(float(r), float(g), float(b)); }
	static Color build(double r, double g, double b, double a) { return Color(float(r), float(g), float(b), float(a)); }
	// A code when it reads as one, else a colour name (an unknown name is reported).
	static Color build(const String &p_code) { return Color::html_is_valid(p_code) ? Color::html(p_code) : Color::named(p_code); }
	static Color build(const String &p_code, double p_alpha) { return build(build(p_code), p_alpha); }
};

struct StringNameFrom {
	static StringName build(const StringName &p_v) { return p_v; }
	static StringName build(const String &p_v) { return StringName(p_v); }
};

struct NodePathFrom {
	static NodePath build(const NodePath &p_v) { return p_v; }
	static NodePath build(const String &p_v) { return NodePath(p_v); }
};

template <typename T>
void add_default() {
	add_constructor<TemplateConstructor<T, BuildDefault<T>>>(Vector<String>());
}

template <typename T>
void add_copy() {
	add_constructor<TemplateConstructor<T, BuildCopy<T>, T>>({ "from" });
}

// Nil: always nil; its "from" takes any value and drops it.
struct NilConstructor {
	static void construct(Variant &r_base, const Variant **, Callable::CallError &r_error) {
		r_error.error = Callable::CallError::CALL_OK;
		r_base = Variant();
	}
	static void validated_construct(Variant *r_base, const Variant **) { *r_base = Variant(); }
	static void ptr_construct(void *, const void **) {}
	static Variant::Type get_argument_type(int) { return Variant::NIL; }
	static Variant::Type get_base_type() { return Variant::NIL; }
};
template <int N>
struct NilConstructorN : NilConstructor {
	static int get_argument_count() { return N; }
};

// Object values: the null object, a copy of an object value, or from nil the null object. A
// value of any other type for the nil-declared parameter is refused: it names no object.
struct ObjectDefault {
	static void construct(Variant &r_base, const Variant **, Callable::CallError &r_error) {
		r_error.error = Callable::CallError::CALL_OK;
		r_base = Variant(static_cast<const Object *>(nullptr));
	}
	static void validated_construct(Variant *r_base, const Variant **) { *r_base = Variant(static_cast<const Object *>(nullptr)); }
	static void ptr_construct(void *r_base, const void **) { *static_cast<Object **>(r_base) = nullptr; }
	static Variant::Type get_argument_type(int) { return Variant::NIL; }
	static int get_argument_count() { return 0; }
	static Variant::Type get_base_type() { return Variant::OBJECT; }
};

template <Variant::Type DECLARED>
struct ObjectFrom {
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		const Variant::Type given = p_args[0]->get_type();
		if (given != Variant::OBJECT && given != Variant::NIL) {
			r_error.error = Callable::CallError::CALL_ERROR_INVALID_ARGUMENT;
			r_error.argument = 0;
			r_error.expected = Variant::OBJECT;
			return;
		}
		r_error.error = Callable::CallError::CALL_OK;
		validated_construct(&r_base, p_args);
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) {
		if (p_args[0]->get_type() == Variant::OBJECT) {
			const Variant copy = *p_args[0];
			*r_base = copy;
		} else {
			*r_base = Variant(static_cast<const Object *>(nullptr));
		}
	}
	static void ptr_construct(void *r_base, const void **p_args) {
		*static_cast<const void **>(r_base) = DECLARED == Variant::OBJECT ? p_args[0] : nullptr;
	}
	static Variant::Type get_argument_type(int) { return DECLARED; }
	static int get_argument_count() { return 1; }
	static Variant::Type get_base_type() { return Variant::OBJECT; }
};

// Callable(object, method) and Signal(object, signal): the object argument gives its id as
// stored (not looked up); nil gives id 0. A wrong type returns at once, result untouched.
template <typename T>
struct ObjectAndName {
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		const Variant::Type object_type = p_args[0]->get_type();
		if (object_type != Variant::OBJECT && object_type != Variant::NIL) {
			r_error.error = Callable::CallError::CALL_ERROR_INVALID_ARGUMENT;
			r_error.argument = 0;
			r_error.expected = Variant::OBJECT;
			return;
		}
		const Variant::Type name_type = p_args[1]->get_type();
		if (name_type != Variant::STRING_NAME && name_type != Variant::STRING) {
			r_error.error = Callable::CallError::CALL_ERROR_INVALID_ARGUMENT;
			r_error.argument = 1;
			r_error.expected = Variant::STRING_NAME;
			return;
		}
		const ObjectID id = object_type == Variant::OBJECT ? VariantInternal::object_id(p_args[0]) : ObjectID();
		const StringName name = name_type == Variant::STRING_NAME ? variant_payload<StringName>(*p_args[1]) : StringName(variant_payload<String>(*p_args[1]));
		ConstructResult<T>::store(r_base, T(id, name));
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) {
		ConstructResult<T>::store(*r_base, T(VariantInternal::object_id(p_args[0]), variant_payload<StringName>(*p_args[1])));
	}
	// The object-and-name constructors refuse a null object (and Callable an empty name).
	static void ptr_construct(void *r_base, const void **p_args) {
		new (r_base) T(static_cast<const Object *>(p_args[0]), *static_cast<const StringName *>(p_args[1]));
	}
	static Variant::Type get_argument_type(int p_arg) { return p_arg == 0 ? Variant::OBJECT : Variant::STRING_NAME; }
	static int get_argument_count() { return 2; }
	static Variant::Type get_base_type() { return VariantAccess<T>::TYPE; }
};

template <typename E>
Variant packed_element(const E &p_e) {
	return Variant(p_e);
}
// Bytes zero-extend; 32-bit floats widen.
Variant packed_element(const uint8_t &p_e) {
	return Variant(int64_t(p_e));
}
Variant packed_element(const int32_t &p_e) {
	return Variant(int64_t(p_e));
}
Variant packed_element(const float &p_e) {
	return Variant(double(p_e));
}

// Array(from: packed array): a new array of values of the element types.
template <typename E>
struct ArrayFromPacked {
	typedef Vector<E> P;
	static Array build(const P &p_from) {
		Array r;
		const int n = p_from.size();
		r.resize(n);
		const E *src = p_from.ptr();
		for (int i = 0; i < n; i++) {
			r.set(i, packed_element(src[i]));
		}
		return r;
	}
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		if (p_args[0]->get_type() != VariantAccess<P>::TYPE) {
			r_error.error = Callable::CallError::CALL_ERROR_INVALID_ARGUMENT;
			r_error.argument = 0;
			r_error.expected = VariantAccess<P>::TYPE;
			return;
		}
		validated_construct(&r_base, p_args);
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) { *r_base = Variant(build(variant_payload<P>(*p_args[0]))); }
	static void ptr_construct(void *r_base, const void **p_args) { new (r_base) Array(build(*static_cast<const P *>(p_args[0]))); }
	static Variant::Type get_argument_type(int) { return VariantAccess<P>::TYPE; }
	static int get_argument_count() { return 1; }
	static Variant::Type get_base_type() { return Variant::ARRAY; }
};

template <typename E>
E array_element(const Variant &p_v) {
	return p_v.operator E();
}
template <>
String array_element<String>(const Variant &p_v) {
	return p_v.stringify(0);
}

// Packed array from an Array: each element converted, a failed conversion giving its fallback.
template <typename E>
struct PackedFromArray {
	typedef Vector<E> P;
	static P build(const Array &p_from) {
		P r;
		const int n = p_from.size();
		r.resize(n);
		E *w = r.ptrw();
		for (int i = 0; i < n; i++) {
			w[i] = array_element<E>(p_from[i]);
		}
		return r;
	}
	static void construct(Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
		if (p_args[0]->get_type() != Variant::ARRAY) {
			r_error.error = Callable::CallError::CALL_ERROR_INVALID_ARGUMENT;
			r_error.argument = 0;
			r_error.expected = Variant::ARRAY;
			return;
		}
		validated_construct(&r_base, p_args);
	}
	static void validated_construct(Variant *r_base, const Variant **p_args) { *r_base = Variant(build(variant_payload<Array>(*p_args[0]))); }
	static void ptr_construct(void *r_base, const void **p_args) { new (r_base) P(build(*static_cast<const Array *>(p_args[0]))); }
	static Variant::Type get_argument_type(int) { return Variant::ARRAY; }
	static int get_argument_count() { return 1; }
	static Variant::Type get_base_type() { return VariantAccess<P>::TYPE; }
};

template <typename E>
void add_packed() {
	add_default<Vector<E>>();
	add_copy<Vector<E>>();
	add_constructor<PackedFromArray<E>>({ "from" });
}

} // namespace

void Variant::register_variant_constructors() {
	// Registration runs once; the lists only grow.
	if (construct_data[NIL].size() > 0) {
		return;
	}
	add_constructor<NilConstructorN<0>>(Vector<String>());
	add_constructor<NilConstructorN<1>>({ "from" });

	add_default<bool>();
	add_constructor<TemplateConstructor<bool, BoolFrom, bool>>({ "from" });
	add_constructor<TemplateConstructor<bool, BoolFrom, int64_t>>({ "from" });
	add_constructor<TemplateConstructor<bool, BoolFrom, double>>({ "from" });

	add_default<int64_t>();
	add_constructor<TemplateConstructor<int64_t, IntFrom, int64_t>>({ "from" });
	add_constructor<TemplateConstructor<int64_t, IntFrom, double>>({ "from" });
	add_constructor<TemplateConstructor<int64_t, IntFrom, bool>>({ "from" });

	add_default<double>();
	add_constructor<TemplateConstructor<double, FloatFrom, double>>({ "from" });
	add_constructor<TemplateConstructor<double, FloatFrom, int64_t>>({ "from" });
	add_constructor<TemplateConstructor<double, FloatFrom, bool>>({ "from" });

	add_default<String>();
	add_constructor<TemplateConstructor<String, StringFrom, String>>({ "from" });
	add_constructor<TemplateConstructor<String, StringFrom, StringName>>({ "from" });
	add_constructor<TemplateConstructor<String, StringFrom, NodePath>>({ "from" });

	add_default<Vector2>();
	add_copy<Vector2>();
	add_constructor<TemplateConstructor<Vector2, Convert<Vector2>, Vector2i>>({ "from" });
	add_constructor<TemplateConstructor<Vector2, Vector2FromXY, double, double>>({ "x", "y" });

	add_default<Vector2i>();
	add_copy<Vector2i>();
	add_constructor<TemplateConstructor<Vector2i, Convert<Vector2i>, Vector2>>({ "from" });
	add_constructor<TemplateConstructor<Vector2i, Vector2iFromXY, int64_t, int64_t>>({ "x", "y" });

	add_default<Rect2>();
	add_copy<Rect2>();
	add_constructor<TemplateConstructor<Rect2, Convert<Rect2>, Rect2i>>({ "from" });
	add_constructor<TemplateConstructor<Rect2, Rect2FromPositionSize, Vector2, Vector2>>({ "position", "size" });
	add_constructor<TemplateConstructor<Rect2, Rect2FromXYWH, double, double, double, double>>({ "x", "y", "width", "height" });

	add_default<Rect2i>();
	add_copy<Rect2i>();
	add_constructor<TemplateConstructor<Rect2i, Convert<Rect2i>, Rect2>>({ "from" });
	add_constructor<TemplateConstructor<Rect2i, Rect2iFromPositionSize, Vector2i, Vector2i>>({ "position", "size" });
	add_constructor<TemplateConstructor<Rect2i, Rect2iFromXYWH, int64_t, int64_t, int64_t, int64_t>>({ "x", "y", "width", "height" });

	add_default<Vector3>();
	add_copy<Vector3>();
	add_constructor<TemplateConstructor<Vector3, Convert<Vector3>, Vector3i>>({ "from" });
	add_constructor<TemplateConstructor<Vector3, Vector3FromXYZ, double, double, double>>({ "x", "y", "z" });

	add_default<Vector3i>();
	add_copy<Vector3i>();
	add_constructor<TemplateConstructor<Vector3i, Convert<Vector3i>, Vector3>>({ "from" });
	add_constructor<TemplateConstructor<Vector3i, Vector3iFromXYZ, int64_t, int64_t, int64_t>>({ "x", "y", "z" });

	add_default<Transform2D>();
	add_copy<Transform2D>();
	add_constructor<TemplateConstructor<Transform2D, Transform2DFrom, double, Vector2>>({ "rotation", "position" });
	add_constructor<TemplateConstructor<Transform2D, Transform2DFrom, double, Vector2, double, Vector2>>({ "rotation", "scale", "skew", "position" });
	add_constructor<TemplateConstructor<Transform2D, Transform2DFrom, Vector2, Vector2, Vector2>>({ "x_axis", "y_axis", "origin" });

	add_default<Plane>();
	add_copy<Plane>();
	add_constructor<TemplateConstructor<Plane, PlaneFrom, Vector3>>({ "normal" });
	add_constructor<TemplateConstructor<Plane, PlaneFrom, Vector3, double>>({ "normal", "d" });
	add_constructor<TemplateConstructor<Plane, PlaneFrom, Vector3, Vector3>>({ "normal", "point" });
	add_constructor<TemplateConstructor<Plane, PlaneFrom, Vector3, Vector3, Vector3>>({ "point1", "point2", "point3" });
	add_constructor<TemplateConstructor<Plane, PlaneFrom, double, double, double, double>>({ "a", "b", "c", "d" });

	add_default<Quaternion>();
	add_copy<Quaternion>();
	add_constructor<TemplateConstructor<Quaternion, QuaternionFrom, Basis>>({ "from" });
	add_constructor<TemplateConstructor<Quaternion, QuaternionFrom, Vector3, double>>({ "axis", "angle" });
	add_constructor<TemplateConstructor<Quaternion, QuaternionFrom, Vector3, Vector3>>({ "arc_from", "arc_to" });
	add_constructor<TemplateConstructor<Quaternion, QuaternionFrom, double, double, double, double>>({ "x", "y", "z", "w" });
	add_constructor<TemplateConstructor<Quaternion, QuaternionFrom, Vector3>>({ "euler_yxz" });

	add_default<::AABB>();
	add_copy<::AABB>();
	add_constructor<TemplateConstructor<::AABB, AABBFrom, Vector3, Vector3>>({ "position", "size" });

	add_default<Basis>();
	add_copy<Basis>();
	add_constructor<TemplateConstructor<Basis, BasisFrom, Quaternion>>({ "from" });
	add_constructor<TemplateConstructor<Basis, BasisFrom, Vector3, double>>({ "axis", "angle" });
	add_constructor<TemplateConstructor<Basis, BasisFrom, Vector3, Vector3, Vector3>>({ "x_axis", "y_axis", "z_axis" });

	add_default<Transform3D>();
	add_copy<Transform3D>();
	add_constructor<TemplateConstructor<Transform3D, Transform3DFrom, Basis, Vector3>>({ "basis", "origin" });
	add_constructor<TemplateConstructor<Transform3D, Transform3DFrom, Vector3, Vector3, Vector3, Vector3>>({ "x_axis", "y_axis", "z_axis", "origin" });

	add_default<Color>();
	add_copy<Color>();
	add_constructor<TemplateConstructor<Color, ColorFrom, Color, double>>({ "from", "alpha" });
	add_constructor<TemplateConstructor<Color, ColorFrom, double, double, double>>({ "r", "g", "b" });
	add_constructor<TemplateConstructor<Color, ColorFrom, double, double, double, double>>({ "r", "g", "b", "a" });
	add_constructor<TemplateConstructor<Color, ColorFrom, String>>({ "code" });
	add_constructor<TemplateConstructor<Color, ColorFrom, String, double>>({ "code", "alpha" });

	add_default<StringName>();
	add_constructor<TemplateConstructor<StringName, StringNameFrom, StringName>>({ "from" });
	add_constructor<TemplateConstructor<StringName, StringNameFrom, String>>({ "from" });

	add_default<NodePath>();
	add_constructor<TemplateConstructor<NodePath, NodePathFrom, NodePath>>({ "from" });
	add_constructor<TemplateConstructor<NodePath, NodePathFrom, String>>({ "from" });

	add_default<::RID>();
	add_copy<::RID>();

	add_constructor<ObjectDefault>(Vector<String>());
	add_constructor<ObjectFrom<Variant::OBJECT>>({ "from" });
	add_constructor<ObjectFrom<Variant::NIL>>({ "from" });

	add_default<Callable>();
	add_copy<Callable>();
	add_constructor<ObjectAndName<Callable>>({ "object", "method" });

	add_default<Signal>();
	add_copy<Signal>();
	add_constructor<ObjectAndName<Signal>>({ "object", "signal" });

	add_default<Dictionary>();
	add_copy<Dictionary>();

	add_default<Array>();
	add_copy<Array>();
	add_constructor<ArrayFromPacked<uint8_t>>({ "from" });
	add_constructor<ArrayFromPacked<int32_t>>({ "from" });
	add_constructor<ArrayFromPacked<int64_t>>({ "from" });
	add_constructor<ArrayFromPacked<float>>({ "from" });
	add_constructor<ArrayFromPacked<double>>({ "from" });
	add_constructor<ArrayFromPacked<String>>({ "from" });
	add_constructor<ArrayFromPacked<Vector2>>({ "from" });
	add_constructor<ArrayFromPacked<Vector3>>({ "from" });
	add_constructor<ArrayFromPacked<Color>>({ "from" });

	add_packed<uint8_t>();
	add_packed<int32_t>();
	add_packed<int64_t>();
	add_packed<float>();
	add_packed<double>();
	add_packed<String>();
	add_packed<Vector2>();
	add_packed<Vector3>();
	add_packed<Color>();
}

// Construction and queries.

void Variant::construct(Type p_type, Variant &r_base, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	ERR_FAIL_UNSIGNED_INDEX(p_type, Variant::VARIANT_MAX);
	const LocalVector<ConstructorRecord> &records = construct_data[p_type];
	for (uint32_t i = 0; i < records.size(); i++) {
		const ConstructorRecord &record = records[i];
		if (record.argument_count != p_argcount) {
			continue;
		}
		bool accepted = true;
		for (int j = 0; j < p_argcount && accepted; j++) {
			accepted = construct_argument_accepted(p_args[j]->get_type(), record.get_argument_type(j));
		}
		if (accepted) {
			record.construct(r_base, p_args, r_error);
			return;
		}
	}
	r_error.error = Callable::CallError::CALL_ERROR_INVALID_METHOD;
}

void construct_by_index(Variant::Type p_type, int p_constructor, Variant &r_base, const Variant **p_args, Callable::CallError &r_error) {
	ERR_FAIL_UNSIGNED_INDEX(p_type, Variant::VARIANT_MAX);
	ERR_FAIL_INDEX(p_constructor, (int)construct_data[p_type].size());
	construct_data[p_type][p_constructor].construct(r_base, p_args, r_error);
}

int Variant::get_constructor_count(Type p_type) {
	ERR_FAIL_UNSIGNED_INDEX_V(p_type, Variant::VARIANT_MAX, -1);
	return int(construct_data[p_type].size());
}

Variant::ValidatedConstructor Variant::get_validated_constructor(Type p_type, int p_constructor) {
	ERR_FAIL_UNSIGNED_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	ERR_FAIL_INDEX_V(p_constructor, (int)construct_data[p_type].size(), nullptr);
	return construct_data[p_type][p_constructor].validated_construct;
}

Variant::PtrConstructor Variant::get_ptr_constructor(Type p_type, int p_constructor) {
	ERR_FAIL_UNSIGNED_INDEX_V(p_type, Variant::VARIANT_MAX, nullptr);
	ERR_FAIL_INDEX_V(p_constructor, (int)construct_data[p_type].size(), nullptr);
	return construct_data[p_type][p_constructor].ptr_construct;
}

int Variant::get_constructor_argument_count(Type p_type, int p_constructor) {
	ERR_FAIL_UNSIGNED_INDEX_V(p_type, Variant::VARIANT_MAX, -1);
	ERR_FAIL_INDEX_V(p_constructor, (int)construct_data[p_type].size(), -1);
	return construct_data[p_type][p_constructor].argument_count;
}

Variant::Type Variant::get_constructor_argument_type(Type p_type, int p_constructor, int p_argument) {
	ERR_FAIL_UNSIGNED_INDEX_V(p_type, Variant::VARIANT_MAX, Variant::VARIANT_MAX);
	ERR_FAIL_INDEX_V(p_constructor, (int)construct_data[p_type].size(), Variant::VARIANT_MAX);
	return construct_data[p_type][p_constructor].get_argument_type(p_argument);
}

String Variant::get_constructor_argument_name(Type p_type, int p_constructor, int p_argument) {
	ERR_FAIL_UNSIGNED_INDEX_V(p_type, Variant::VARIANT_MAX, String());
	ERR_FAIL_INDEX_V(p_constructor, (int)construct_data[p_type].size(), String());
	// The argument index is checked too: a bad one is reported rather than read out of bounds.
	const Vector<String> &names = construct_data[p_type][p_constructor].arg_names;
	ERR_FAIL_INDEX_V(p_argument, names.size(), String());
	return names[p_argument];
}

void Variant::get_constructor_list(Type p_type, List<MethodInfo> *r_list) {
	ERR_FAIL_UNSIGNED_INDEX(p_type, Variant::VARIANT_MAX);
	const String type_name = get_type_name(p_type);
	const LocalVector<ConstructorRecord> &records = construct_data[p_type];
	for (uint32_t i = 0; i < records.size(); i++) {
		MethodInfo info;
		info.name = type_name;
		info.return_val = PropertyInfo(p_type, String());
		info.return_val.usage = 6;
		info.flags = 1;
		info.id = 0;
		for (int j = 0; j < records[i].argument_count; j++) {
			PropertyInfo arg(records[i].get_argument_type(j), records[i].arg_names[j]);
			arg.usage = 6;
			info.arguments.push_back(arg);
		}
		r_list->push_back(info);
	}
}
