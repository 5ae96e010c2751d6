#include "core/variant/variant_construct.h"

// The constructors of the numbers, String and the math types (bool to Color), each type's list in
// its registration order.

namespace {

// Builders of the template families. Floats narrow to 32 bits and ints keep their low 32 bits
// where the target stores them so.

_FORCE_INLINE_ int32_t low32(int64_t p_v) {
	return int32_t(uint32_t(uint64_t(p_v)));
}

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

} // namespace

void register_math_constructors() {
	add_default_constructor<bool>();
	add_constructor<TemplateConstructor<bool, BoolFrom, bool>>({ "from" });
	add_constructor<TemplateConstructor<bool, BoolFrom, int64_t>>({ "from" });
	add_constructor<TemplateConstructor<bool, BoolFrom, double>>({ "from" });

	add_default_constructor<int64_t>();
	add_constructor<TemplateConstructor<int64_t, IntFrom, int64_t>>({ "from" });
	add_constructor<TemplateConstructor<int64_t, IntFrom, double>>({ "from" });
	add_constructor<TemplateConstructor<int64_t, IntFrom, bool>>({ "from" });

	add_default_constructor<double>();
	add_constructor<TemplateConstructor<double, FloatFrom, double>>({ "from" });
	add_constructor<TemplateConstructor<double, FloatFrom, int64_t>>({ "from" });
	add_constructor<TemplateConstructor<double, FloatFrom, bool>>({ "from" });

	add_default_constructor<String>();
	add_constructor<TemplateConstructor<String, StringFrom, String>>({ "from" });
	add_constructor<TemplateConstructor<String, StringFrom, StringName>>({ "from" });
	add_constructor<TemplateConstructor<String, StringFrom, NodePath>>({ "from" });

	add_default_constructor<Vector2>();
	add_copy_constructor<Vector2>();
	add_constructor<TemplateConstructor<Vector2, Convert<Vector2>, Vector2i>>({ "from" });
	add_constructor<TemplateConstructor<Vector2, Vector2FromXY, double, double>>({ "x", "y" });

	add_default_constructor<Vector2i>();
	add_copy_constructor<Vector2i>();
	add_constructor<TemplateConstructor<Vector2i, Convert<Vector2i>, Vector2>>({ "from" });
	add_constructor<TemplateConstructor<Vector2i, Vector2iFromXY, int64_t, int64_t>>({ "x", "y" });

	add_default_constructor<Rect2>();
	add_copy_constructor<Rect2>();
	add_constructor<TemplateConstructor<Rect2, Convert<Rect2>, Rect2i>>({ "from" });
	add_constructor<TemplateConstructor<Rect2, Rect2FromPositionSize, Vector2, Vector2>>({ "position", "size" });
	add_constructor<TemplateConstructor<Rect2, Rect2FromXYWH, double, double, double, double>>({ "x", "y", "width", "height" });

	add_default_constructor<Rect2i>();
	add_copy_constructor<Rect2i>();
	add_constructor<TemplateConstructor<Rect2i, Convert<Rect2i>, Rect2>>({ "from" });
	add_constructor<TemplateConstructor<Rect2i, Rect2iFromPositionSize, Vector2i, Vector2i>>({ "position", "size" });
	add_constructor<TemplateConstructor<Rect2i, Rect2iFromXYWH, int64_t, int64_t, int64_t, int64_t>>({ "x", "y", "width", "height" });

	add_default_constructor<Vector3>();
	add_copy_constructor<Vector3>();
	add_constructor<TemplateConstructor<Vector3, Convert<Vector3>, Vector3i>>({ "from" });
	add_constructor<TemplateConstructor<Vector3, Vector3FromXYZ, double, double, double>>({ "x", "y", "z" });

	add_default_constructor<Vector3i>();
	add_copy_constructor<Vector3i>();
	add_constructor<TemplateConstructor<Vector3i, Convert<Vector3i>, Vector3>>({ "from" });
	add_constructor<TemplateConstructor<Vector3i, Vector3iFromXYZ, int64_t, int64_t, int64_t>>({ "x", "y", "z" });

	add_default_constructor<Transform2D>();
	add_copy_constructor<Transform2D>();
	add_constructor<TemplateConstructor<Transform2D, Transform2DFrom, double, Vector2>>({ "rotation", "position" });
	add_constructor<TemplateConstructor<Transform2D, Transform2DFrom, double, Vector2, double, Vector2>>({ "rotation", "scale", "skew", "position" });
	add_constructor<TemplateConstructor<Transform2D, Transform2DFrom, Vector2, Vector2, Vector2>>({ "x_axis", "y_axis", "origin" });

	add_default_constructor<Plane>();
	add_copy_constructor<Plane>();
	add_constructor<TemplateConstructor<Plane, PlaneFrom, Vector3>>({ "normal" });
	add_constructor<TemplateConstructor<Plane, PlaneFrom, Vector3, double>>({ "normal", "d" });
	add_constructor<TemplateConstructor<Plane, PlaneFrom, Vector3, Vector3>>({ "normal", "point" });
	add_constructor<TemplateConstructor<Plane, PlaneFrom, Vector3, Vector3, Vector3>>({ "point1", "point2", "point3" });
	add_constructor<TemplateConstructor<Plane, PlaneFrom, double, double, double, double>>({ "a", "b", "c", "d" });

	add_default_constructor<Quaternion>();
	add_copy_constructor<Quaternion>();
	add_constructor<TemplateConstructor<Quaternion, QuaternionFrom, Basis>>({ "from" });
	add_constructor<TemplateConstructor<Quaternion, QuaternionFrom, Vector3, double>>({ "axis", "angle" });
	add_constructor<TemplateConstructor<Quaternion, QuaternionFrom, Vector3, Vector3>>({ "arc_from", "arc_to" });
	add_constructor<TemplateConstructor<Quaternion, QuaternionFrom, double, double, double, double>>({ "x", "y", "z", "w" });
	add_constructor<TemplateConstructor<Quaternion, QuaternionFrom, Vector3>>({ "euler_yxz" });

	add_default_constructor<::AABB>();
	add_copy_constructor<::AABB>();
	add_constructor<TemplateConstructor<::AABB, AABBFrom, Vector3, Vector3>>({ "position", "size" });

	add_default_constructor<Basis>();
	add_copy_constructor<Basis>();
	add_constructor<TemplateConstructor<Basis, BasisFrom, Quaternion>>({ "from" });
	add_constructor<TemplateConstructor<Basis, BasisFrom, Vector3, double>>({ "axis", "angle" });
	add_constructor<TemplateConstructor<Basis, BasisFrom, Vector3, Vector3, Vector3>>({ "x_axis", "y_axis", "z_axis" });

	add_default_constructor<Transform3D>();
	add_copy_constructor<Transform3D>();
	add_constructor<TemplateConstructor<Transform3D, Transform3DFrom, Basis, Vector3>>({ "basis", "origin" });
	add_constructor<TemplateConstructor<Transform3D, Transform3DFrom, Vector3, Vector3, Vector3, Vector3>>({ "x_axis", "y_axis", "z_axis", "origin" });

	add_default_constructor<Color>();
	add_copy_constructor<Color>();
	add_constructor<TemplateConstructor<Color, ColorFrom, Color, double>>({ "from", "alpha" });
	add_constructor<TemplateConstructor<Color, ColorFrom, double, double, double>>({ "r", "g", "b" });
	add_constructor<TemplateConstructor<Color, ColorFrom, double, double, double, double>>({ "r", "g", "b", "a" });
	add_constructor<TemplateConstructor<Color, ColorFrom, String>>({ "code" });
	add_constructor<TemplateConstructor<Color, ColorFrom, String, double>>({ "code", "alpha" });
}
