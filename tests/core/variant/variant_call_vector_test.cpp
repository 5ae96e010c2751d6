// Built-in methods of the 2D and 3D vectors, rectangles, planes, quaternions and colours, called
// the way scripts call them: by name on a value, with the registry filling defaults and checking
// arguments.

#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/object/property_info.h"
#include "core/templates/list.h"
#include "core/variant/variant.h"
#include "core/variant/variant_call_internal.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

namespace {

std::string text(const String &p_string) {
	return std::string(p_string.utf8().get_data());
}

class VariantCallVector : public testing::Test {
protected:
	// The tables may already be up for the whole binary; only what this suite built is freed.
	static inline bool registered_here = false;
	static void SetUpTestSuite() {
		Variant::register_variant_operators();
		if (builtin_method_info == nullptr) {
			Variant::register_variant_methods();
			registered_here = true;
		}
	}
	static void TearDownTestSuite() {
		if (registered_here) {
			Variant::unregister_variant_methods();
			registered_here = false;
		}
	}

	static Variant call(Variant p_base, const char *p_method, std::initializer_list<Variant> p_args, Callable::CallError &r_error) {
		Vector<Variant> args(p_args);
		const Variant *ptrs[8] = {};
		for (int i = 0; i < args.size(); i++) {
			ptrs[i] = &args[i];
		}
		Variant ret;
		p_base.callp(StringName(p_method), ptrs, args.size(), ret, r_error);
		return ret;
	}
	static Variant call_ok(const Variant &p_base, const char *p_method, std::initializer_list<Variant> p_args = {}) {
		Callable::CallError ce;
		Variant ret = call(p_base, p_method, p_args, ce);
		EXPECT_EQ(ce.error, Callable::CallError::CALL_OK) << p_method;
		return ret;
	}

	// One line per method: "name(arg: Type = default, ...) -> Type", "static " in front of
	// static methods, "any" for a result that may be any value.
	static std::vector<std::string> signatures(const Variant &p_value) {
		List<MethodInfo> list;
		p_value.get_method_list(&list);
		std::vector<std::string> lines;
		for (const MethodInfo &mi : list) {
			std::string line = (mi.flags & METHOD_FLAG_STATIC) ? "static " : "";
			line += text(mi.name) + "(";
			int i = 0;
			const int first_default = mi.arguments.size() - mi.default_arguments.size();
			for (const PropertyInfo &arg : mi.arguments) {
				line += (i ? ", " : "") + text(arg.name) + ": " + text(Variant::get_type_name(arg.type));
				if (i >= first_default) {
					line += " = " + text(String(mi.default_arguments[i - first_default]));
				}
				i++;
			}
			line += ") -> ";
			line += mi.return_val.type == Variant::NIL ? "any" : text(Variant::get_type_name(mi.return_val.type));
			lines.push_back(line);
		}
		return lines;
	}
};

// Components of a math value as doubles, for approximate comparison.
std::vector<double> components(const Variant &p_v) {
	switch (p_v.get_type()) {
		case Variant::FLOAT:
			return { double(p_v) };
		case Variant::VECTOR2: {
			const Vector2 v = p_v;
			return { v.x, v.y };
		}
		case Variant::VECTOR3: {
			const Vector3 v = p_v;
			return { v.x, v.y, v.z };
		}
		case Variant::QUATERNION: {
			const Quaternion q = p_v;
			return { q.x, q.y, q.z, q.w };
		}
		case Variant::COLOR: {
			const Color c = p_v;
			return { c.r, c.g, c.b, c.a };
		}
		default:
			return {};
	}
}

void expect_near(const Variant &p_actual, const Variant &p_expected, const char *p_what) {
	ASSERT_EQ(p_actual.get_type(), p_expected.get_type()) << p_what;
	const std::vector<double> a = components(p_actual);
	const std::vector<double> e = components(p_expected);
	if (a.empty()) {
		EXPECT_EQ(p_actual, p_expected) << p_what;
		return;
	}
	for (size_t i = 0; i < a.size(); i++) {
		EXPECT_NEAR(a[i], e[i], 1e-5) << p_what << " component " << i;
	}
}

struct Case {
	Variant base;
	const char *method;
	std::initializer_list<Variant> args;
	Variant expected;
};

void run_cases(const std::initializer_list<Case> &p_cases) {
	for (const Case &c : p_cases) {
		Callable::CallError ce;
		Vector<Variant> args(c.args);
		const Variant *ptrs[8] = {};
		for (int i = 0; i < args.size(); i++) {
			ptrs[i] = &args[i];
		}
		Variant base = c.base;
		Variant ret;
		base.callp(StringName(c.method), ptrs, args.size(), ret, ce);
		EXPECT_EQ(ce.error, Callable::CallError::CALL_OK) << c.method;
		expect_near(ret, c.expected, c.method);
	}
}

const double PI = Math_PI;

} // namespace

TEST_F(VariantCallVector, Hello) {
	EXPECT_EQ(call_ok(Vector2(3, 4), "length"), Variant(5.0));
	EXPECT_EQ(call_ok(Vector2(3, 4), "normalized"), Variant(Vector2(0.6f, 0.8f)));
	EXPECT_TRUE(Variant(Color()).has_method("to_html"));
	EXPECT_EQ(call_ok(Color(1, 0.5f, 0, 1), "to_html"), Variant("ff8000ff"));
}

// Names, order, parameter names and types, defaults, results and the static flag of every method.
TEST_F(VariantCallVector, RegisteredSignatures) {
	const struct {
		Variant value;
		std::vector<std::string> lines;
	} types[] = {
		{ Vector2(),
				{
						"angle() -> float",
						"angle_to(to: Vector2) -> float",
						"angle_to_point(to: Vector2) -> float",
						"direction_to(to: Vector2) -> Vector2",
						"distance_to(to: Vector2) -> float",
						"distance_squared_to(to: Vector2) -> float",
						"length() -> float",
						"length_squared() -> float",
						"limit_length(length: float = 1) -> Vector2",
						"normalized() -> Vector2",
						"is_normalized() -> bool",
						"is_equal_approx(to: Vector2) -> bool",
						"posmod(mod: float) -> Vector2",
						"posmodv(modv: Vector2) -> Vector2",
						"project(b: Vector2) -> Vector2",
						"lerp(to: Vector2, weight: float) -> Vector2",
						"slerp(to: Vector2, weight: float) -> Vector2",
						"cubic_interpolate(b: Vector2, pre_a: Vector2, post_b: Vector2, weight: float) -> Vector2",
						"bezier_interpolate(control_1: Vector2, control_2: Vector2, end: Vector2, t: float) -> Vector2",
						"max_axis_index() -> int",
						"min_axis_index() -> int",
						"move_toward(to: Vector2, delta: float) -> Vector2",
						"rotated(angle: float) -> Vector2",
						"orthogonal() -> Vector2",
						"floor() -> Vector2",
						"ceil() -> Vector2",
						"round() -> Vector2",
						"aspect() -> float",
						"dot(with: Vector2) -> float",
						"slide(n: Vector2) -> Vector2",
						"bounce(n: Vector2) -> Vector2",
						"reflect(n: Vector2) -> Vector2",
						"cross(with: Vector2) -> float",
						"abs() -> Vector2",
						"sign() -> Vector2",
						"clamp(min: Vector2, max: Vector2) -> Vector2",
						"snapped(step: Vector2) -> Vector2",
						"static from_angle(angle: float) -> Vector2",
				} },
		{ Vector2i(),
				{
						"aspect() -> float",
						"max_axis_index() -> int",
						"min_axis_index() -> int",
						"length() -> float",
						"length_squared() -> int",
						"sign() -> Vector2i",
						"abs() -> Vector2i",
						"clamp(min: Vector2i, max: Vector2i) -> Vector2i",
				} },
		{ Rect2(),
				{
						"get_center() -> Vector2",
						"get_area() -> float",
						"has_no_area() -> bool",
						"has_point(point: Vector2) -> bool",
						"is_equal_approx(rect: Rect2) -> bool",
						"intersects(b: Rect2, include_borders: bool = false) -> bool",
						"encloses(b: Rect2) -> bool",
						"intersection(b: Rect2) -> Rect2",
						"merge(b: Rect2) -> Rect2",
						"expand(to: Vector2) -> Rect2",
						"grow(amount: float) -> Rect2",
						"grow_side(side: int, amount: float) -> Rect2",
						"grow_individual(left: float, top: float, right: float, bottom: float) -> Rect2",
						"abs() -> Rect2",
				} },
		{ Rect2i(),
				{
						"get_center() -> Vector2i",
						"get_area() -> int",
						"has_no_area() -> bool",
						"has_point(point: Vector2i) -> bool",
						"intersects(b: Rect2i) -> bool",
						"encloses(b: Rect2i) -> bool",
						"intersection(b: Rect2i) -> Rect2i",
						"merge(b: Rect2i) -> Rect2i",
						"expand(to: Vector2i) -> Rect2i",
						"grow(amount: int) -> Rect2i",
						"grow_side(side: int, amount: int) -> Rect2i",
						"grow_individual(left: int, top: int, right: int, bottom: int) -> Rect2i",
						"abs() -> Rect2i",
				} },
		{ Vector3(),
				{
						"min_axis_index() -> int",
						"max_axis_index() -> int",
						"angle_to(to: Vector3) -> float",
						"signed_angle_to(to: Vector3, axis: Vector3) -> float",
						"direction_to(to: Vector3) -> Vector3",
						"distance_to(to: Vector3) -> float",
						"distance_squared_to(to: Vector3) -> float",
						"length() -> float",
						"length_squared() -> float",
						"limit_length(length: float = 1) -> Vector3",
						"normalized() -> Vector3",
						"is_normalized() -> bool",
						"is_equal_approx(to: Vector3) -> bool",
						"inverse() -> Vector3",
						"clamp(min: Vector3, max: Vector3) -> Vector3",
						"snapped(step: Vector3) -> Vector3",
						"rotated(axis: Vector3, angle: float) -> Vector3",
						"lerp(to: Vector3, weight: float) -> Vector3",
						"slerp(to: Vector3, weight: float) -> Vector3",
						"cubic_interpolate(b: Vector3, pre_a: Vector3, post_b: Vector3, weight: float) -> Vector3",
						"bezier_interpolate(control_1: Vector3, control_2: Vector3, end: Vector3, t: float) -> Vector3",
						"move_toward(to: Vector3, delta: float) -> Vector3",
						"dot(with: Vector3) -> float",
						"cross(with: Vector3) -> Vector3",
						"outer(with: Vector3) -> Basis",
						"abs() -> Vector3",
						"floor() -> Vector3",
						"ceil() -> Vector3",
						"round() -> Vector3",
						"posmod(mod: float) -> Vector3",
						"posmodv(modv: Vector3) -> Vector3",
						"project(b: Vector3) -> Vector3",
						"slide(n: Vector3) -> Vector3",
						"bounce(n: Vector3) -> Vector3",
						"reflect(n: Vector3) -> Vector3",
						"sign() -> Vector3",
						"octahedron_encode() -> Vector2",
						"static octahedron_decode(uv: Vector2) -> Vector3",
				} },
		{ Vector3i(),
				{
						"min_axis_index() -> int",
						"max_axis_index() -> int",
						"length() -> float",
						"length_squared() -> int",
						"sign() -> Vector3i",
						"abs() -> Vector3i",
						"clamp(min: Vector3i, max: Vector3i) -> Vector3i",
				} },
		{ Plane(),
				{
						"normalized() -> Plane",
						"center() -> Vector3",
						"is_equal_approx(to_plane: Plane) -> bool",
						"is_point_over(plane: Vector3) -> bool",
						"distance_to(point: Vector3) -> float",
						"has_point(point: Vector3, epsilon: float = 0.00001) -> bool",
						"project(point: Vector3) -> Vector3",
						"intersect_3(b: Plane, c: Plane) -> any",
						"intersects_ray(from: Vector3, dir: Vector3) -> any",
						"intersects_segment(from: Vector3, to: Vector3) -> any",
				} },
		{ Quaternion(),
				{
						"length() -> float",
						"length_squared() -> float",
						"normalized() -> Quaternion",
						"is_normalized() -> bool",
						"is_equal_approx(to: Quaternion) -> bool",
						"inverse() -> Quaternion",
						"log() -> Quaternion",
						"exp() -> Quaternion",
						"angle_to(to: Quaternion) -> float",
						"dot(with: Quaternion) -> float",
						"slerp(to: Quaternion, weight: float) -> Quaternion",
						"slerpni(to: Quaternion, weight: float) -> Quaternion",
						"cubic_slerp(b: Quaternion, pre_a: Quaternion, post_b: Quaternion, weight: float) -> Quaternion",
						"get_euler() -> Vector3",
						"get_axis() -> Vector3",
						"get_angle() -> float",
				} },
		{ Color(),
				{
						"to_argb32() -> int",
						"to_abgr32() -> int",
						"to_rgba32() -> int",
						"to_argb64() -> int",
						"to_abgr64() -> int",
						"to_rgba64() -> int",
						"to_html(with_alpha: bool = true) -> String",
						"clamp(min: Color = (0, 0, 0, 0), max: Color = (1, 1, 1, 1)) -> Color",
						"inverted() -> Color",
						"lerp(to: Color, weight: float) -> Color",
						"lightened(amount: float) -> Color",
						"darkened(amount: float) -> Color",
						"blend(over: Color) -> Color",
						"get_luminance() -> float",
						"srgb_to_linear() -> Color",
						"linear_to_srgb() -> Color",
						"is_equal_approx(to: Color) -> bool",
						"static hex(hex: int) -> Color",
						"static hex64(hex: int) -> Color",
						"static html(rgba: String) -> Color",
						"static html_is_valid(color: String) -> bool",
						"static find_named_color(name: String) -> int",
						"static get_named_color_count() -> int",
						"static get_named_color_name(idx: int) -> String",
						"static get_named_color(idx: int) -> Color",
						"static from_string(str: String, default: Color) -> Color",
						"static from_hsv(h: float, s: float, v: float, alpha: float = 1) -> Color",
						"static from_ok_hsl(h: float, s: float, l: float, alpha: float = 1) -> Color",
						"static from_rgbe9995(rgbe: int) -> Color",
				} },
	};
	for (const auto &t : types) {
		EXPECT_EQ(signatures(t.value), t.lines) << text(Variant::get_type_name(t.value.get_type()));
	}
}

TEST_F(VariantCallVector, Vector2Methods) {
	const Vector2 v(3, 4);
	run_cases({
			{ v, "angle", {}, Math::atan2(4.0f, 3.0f) },
			{ Vector2(1, 0), "angle_to", { Vector2(0, -1) }, -PI / 2 },
			{ Vector2(1, 1), "angle_to_point", { Vector2(1, 3) }, PI / 2 },
			{ Vector2(), "direction_to", { v }, Vector2(0.6f, 0.8f) },
			{ Vector2(), "distance_to", { v }, 5.0 },
			{ Vector2(), "distance_squared_to", { v }, 25.0 },
			{ v, "length_squared", {}, 25.0 },
			{ v, "limit_length", {}, Vector2(0.6f, 0.8f) },
			{ v, "limit_length", { 10 }, v },
			{ Vector2(), "normalized", {}, Vector2() },
			{ Vector2(1.0004f, 0), "is_normalized", {}, true },
			{ Vector2(1.001f, 0), "is_normalized", {}, false },
			{ Vector2(100000, 0), "is_equal_approx", { Vector2(100000.5f, 0) }, true },
			{ Vector2(0, 0), "is_equal_approx", { Vector2(0.00002f, 0) }, false },
			{ Vector2(-1, 1), "posmod", { 3 }, Vector2(2, 1) },
			{ Vector2(1, 0), "posmod", { -3 }, Vector2(-2, 0) },
			{ Vector2(-1, 5), "posmodv", { Vector2(3, 2) }, Vector2(2, 1) },
			{ v, "project", { Vector2(2, 0) }, Vector2(3, 0) },
			{ Vector2(), "lerp", { v, 0.5 }, Vector2(1.5f, 2) },
			{ Vector2(1, 1), "cubic_interpolate", { Vector2(2, 2), Vector2(), Vector2(3, 3), 0.5 }, Vector2(1.5f, 1.5f) },
			{ Vector2(), "bezier_interpolate", { Vector2(0, 1), Vector2(1, 1), Vector2(1, 0), 0.5 }, Vector2(0.5f, 0.75f) },
			{ Vector2(2, 2), "max_axis_index", {}, 0 },
			{ Vector2(2, 2), "min_axis_index", {}, 1 },
			{ Vector2(), "move_toward", { v, 2.5 }, Vector2(1.5f, 2) },
			{ Vector2(), "move_toward", { v, 5 }, v },
			{ Vector2(1, 0), "rotated", { PI / 2 }, Vector2(0, 1) },
			{ v, "orthogonal", {}, Vector2(4, -3) },
			{ Vector2(-1.5f, 2.5f), "floor", {}, Vector2(-2, 2) },
			{ Vector2(-1.5f, 2.5f), "ceil", {}, Vector2(-1, 3) },
			{ Vector2(-1.5f, 2.5f), "round", {}, Vector2(-2, 3) },
			{ v, "aspect", {}, 0.75 },
			{ v, "dot", { Vector2(1, 1) }, 7.0 },
			{ Vector2(2, -3), "slide", { Vector2(0, 1) }, Vector2(2, 0) },
			{ Vector2(2, -3), "bounce", { Vector2(0, 1) }, Vector2(2, 3) },
			{ Vector2(2, -3), "reflect", { Vector2(0, 1) }, Vector2(-2, -3) },
			{ v, "cross", { Vector2(1, 0) }, -4.0 },
			{ Vector2(-1, 2), "abs", {}, Vector2(1, 2) },
			{ Vector2(-7, 0), "sign", {}, Vector2(-1, 0) },
			{ Vector2(-5, 5), "clamp", { Vector2(-1, -1), Vector2(1, 1) }, Vector2(-1, 1) },
			{ Vector2(7, 7.5f), "snapped", { Vector2(5, 5) }, Vector2(5, 10) },
			{ Vector2(7, 3), "snapped", { Vector2(0, 2) }, Vector2(7, 4) },
			{ Vector2(9, 9), "from_angle", { PI }, Vector2(-1, 0) },
	});
	const Variant s = call_ok(Vector2(2, 0), "slerp", { Vector2(0, 3), 0.5 });
	EXPECT_NEAR(Vector2(s).length(), 2.5, 1e-5);
	EXPECT_NEAR(Vector2(s).angle(), PI / 4, 1e-6);
}

TEST_F(VariantCallVector, Vector2iMethods) {
	run_cases({
			{ Vector2i(1, 4), "aspect", {}, 0.25 },
			{ Vector2i(2, 2), "max_axis_index", {}, 0 },
			{ Vector2i(2, 2), "min_axis_index", {}, 1 },
			{ Vector2i(3, 4), "length", {}, 5.0 },
			// Summed in 64 bits: no 32-bit overflow.
			{ Vector2i(65536, 65536), "length_squared", {}, int64_t(8589934592) },
			{ Vector2i(-9, 0), "sign", {}, Vector2i(-1, 0) },
			{ Vector2i(INT32_MIN, -3), "abs", {}, Vector2i(INT32_MIN, 3) },
			{ Vector2i(-9, 9), "clamp", { Vector2i(-2, -2), Vector2i(2, 2) }, Vector2i(-2, 2) },
	});
}

TEST_F(VariantCallVector, RectMethods) {
	const Rect2 r(0, 0, 2, 2);
	run_cases({
			{ Rect2(1, 2, 4, 6), "get_center", {}, Vector2(3, 5) },
			{ Rect2(1, 2, 4, 6), "get_area", {}, 24.0 },
			{ Rect2(0, 0, 0, 1), "has_no_area", {}, true },
			{ r, "has_point", { Vector2(2, 1) }, false },
			{ r, "has_point", { Vector2(0, 0) }, true },
			{ r, "is_equal_approx", { Rect2(0, 0, 2, 2.000001f) }, true },
			{ r, "intersects", { Rect2(2, 0, 2, 2) }, false },
			{ r, "intersects", { Rect2(2, 0, 2, 2), true }, true },
			{ r, "encloses", { Rect2(0.5f, 0.5f, 1, 1) }, true },
			{ r, "intersection", { Rect2(2, 0, 2, 2) }, Rect2() },
			{ r, "intersection", { Rect2(1, 1, 2, 2) }, Rect2(1, 1, 1, 1) },
			{ r, "merge", { Rect2(3, -1, 1, 1) }, Rect2(0, -1, 4, 3) },
			{ r, "expand", { Vector2(-1, 5) }, Rect2(-1, 0, 3, 5) },
			{ r, "grow", { 1 }, Rect2(-1, -1, 4, 4) },
			{ Rect2(0, 0, 1, 1), "grow_side", { 3, 5 }, Rect2(0, 0, 1, 6) },
			{ Rect2(0, 0, 1, 1), "grow_side", { 7, 5 }, Rect2(0, 0, 1, 1) },
			{ Rect2(0, 0, 1, 1), "grow_individual", { 1, 2, 3, 4 }, Rect2(-1, -2, 5, 7) },
			{ Rect2(1, 1, -3, 2), "abs", {}, Rect2(-2, 1, 3, 2) },
			{ Rect2i(0, 0, 5, 5), "get_center", {}, Vector2i(2, 2) },
			// A 32-bit product, wrapping, then widened.
			{ Rect2i(0, 0, 65536, 65537), "get_area", {}, 65536 },
			{ Rect2i(0, 0, 3, 0), "has_no_area", {}, true },
			{ Rect2i(0, 0, 2, 2), "has_point", { Vector2i(1, 1) }, true },
			{ Rect2i(0, 0, 2, 2), "intersects", { Rect2i(2, 0, 2, 2) }, false },
			{ Rect2i(0, 0, 2, 2), "encloses", { Rect2i(0, 0, 2, 2) }, true },
			{ Rect2i(0, 0, 2, 2), "intersection", { Rect2i(1, 1, 2, 2) }, Rect2i(1, 1, 1, 1) },
			{ Rect2i(0, 0, 2, 2), "merge", { Rect2i(3, -1, 1, 1) }, Rect2i(0, -1, 4, 3) },
			{ Rect2i(0, 0, 2, 2), "expand", { Vector2i(-1, 5) }, Rect2i(-1, 0, 3, 5) },
			{ Rect2i(0, 0, 1, 1), "grow", { 2 }, Rect2i(-2, -2, 5, 5) },
			{ Rect2i(0, 0, 1, 1), "grow_side", { 0, 5 }, Rect2i(-5, 0, 6, 1) },
			{ Rect2i(0, 0, 1, 1), "grow_individual", { 1, 2, 3, 4 }, Rect2i(-1, -2, 5, 7) },
			{ Rect2i(-1, -1, -3, 3), "abs", {}, Rect2i(-4, -1, 3, 3) },
	});
}

TEST_F(VariantCallVector, Vector3Methods) {
	const Vector3 x(1, 0, 0), y(0, 1, 0);
	run_cases({
			{ Vector3(1, 1, 1), "min_axis_index", {}, 2 },
			{ Vector3(1, 1, 1), "max_axis_index", {}, 0 },
			{ Vector3(1, 2, 2), "max_axis_index", {}, 1 },
			{ x, "angle_to", { y }, PI / 2 },
			{ x, "signed_angle_to", { y, Vector3(0, 0, -1) }, -PI / 2 },
			{ x, "signed_angle_to", { y, Vector3(0, 0, 1) }, PI / 2 },
			{ Vector3(1, 2, 3), "direction_to", { Vector3(1, 2, 3) }, Vector3() },
			{ Vector3(), "direction_to", { Vector3(0, 0, -4) }, Vector3(0, 0, -1) },
			{ Vector3(), "distance_to", { Vector3(1, 2, 2) }, 3.0 },
			{ Vector3(), "distance_squared_to", { Vector3(1, 2, 2) }, 9.0 },
			{ Vector3(1, 2, 2), "length", {}, 3.0 },
			{ Vector3(1, 2, 2), "length_squared", {}, 9.0 },
			{ Vector3(0, 3, 4), "limit_length", {}, Vector3(0, 0.6f, 0.8f) },
			{ Vector3(0, 3, 4), "normalized", {}, Vector3(0, 0.6f, 0.8f) },
			{ Vector3(0, 0, 1.0004f), "is_normalized", {}, true },
			{ Vector3(1, 2, 3), "is_equal_approx", { Vector3(1, 2, 3.00001f) }, true },
			{ Vector3(2, -4, 0.5f), "inverse", {}, Vector3(0.5f, -0.25f, 2) },
			{ Vector3(-5, 0, 5), "clamp", { Vector3(-1, -1, -1), Vector3(1, 1, 1) }, Vector3(-1, 0, 1) },
			{ Vector3(7, 7.5f, 3), "snapped", { Vector3(5, 5, 0) }, Vector3(5, 10, 3) },
			{ x, "rotated", { Vector3(0, 0, 1), PI / 2 }, y },
			{ Vector3(), "lerp", { Vector3(2, 4, 6), 0.5 }, Vector3(1, 2, 3) },
			{ Vector3(1, 0, 0), "slerp", { Vector3(3, 0, 0), 0.5 }, Vector3(2, 0, 0) },
			{ Vector3(1, 1, 1), "cubic_interpolate", { Vector3(2, 2, 2), Vector3(), Vector3(3, 3, 3), 0.5 }, Vector3(1.5f, 1.5f, 1.5f) },
			{ Vector3(), "bezier_interpolate", { Vector3(0, 1, 0), Vector3(1, 1, 0), Vector3(1, 0, 0), 0.5 }, Vector3(0.5f, 0.75f, 0) },
			{ Vector3(), "move_toward", { Vector3(0, 3, 4), 2.5 }, Vector3(0, 1.5f, 2) },
			{ Vector3(1, 2, 3), "dot", { Vector3(1, 1, 1) }, 6.0 },
			{ x, "cross", { y }, Vector3(0, 0, 1) },
			{ Vector3(1, 2, 3), "outer", { Vector3(4, 5, 6) }, Basis(4, 5, 6, 8, 10, 12, 12, 15, 18) },
			{ Vector3(-1, 2, -3), "abs", {}, Vector3(1, 2, 3) },
			{ Vector3(-1.5f, 2.5f, 0.2f), "floor", {}, Vector3(-2, 2, 0) },
			{ Vector3(-1.5f, 2.5f, 0.2f), "ceil", {}, Vector3(-1, 3, 1) },
			{ Vector3(-1.5f, 2.5f, 0.2f), "round", {}, Vector3(-2, 3, 0) },
			{ Vector3(-1.5f, -2, 1), "posmod", { 1 }, Vector3(0.5f, 0, 0) },
			{ Vector3(-1, 5, 1), "posmodv", { Vector3(3, 2, -3) }, Vector3(2, 1, -2) },
			{ Vector3(3, 4, 5), "project", { Vector3(0, 2, 0) }, Vector3(0, 4, 0) },
			{ Vector3(1, -2, 3), "slide", { y }, Vector3(1, 0, 3) },
			{ Vector3(1, -2, 3), "bounce", { y }, Vector3(1, 2, 3) },
			{ Vector3(1, -2, 3), "reflect", { y }, Vector3(-1, -2, -3) },
			{ Vector3(-2, 0, 7), "sign", {}, Vector3(-1, 0, 1) },
			{ Vector3(0, 0, 1), "octahedron_encode", {}, Vector2(0.5f, 0.5f) },
			{ Vector3(), "octahedron_decode", { Vector2(0.5f, 0.5f) }, Vector3(0, 0, 1) },
			{ Vector3i(1, 1, 1), "min_axis_index", {}, 2 },
			{ Vector3i(1, 1, 1), "max_axis_index", {}, 0 },
			{ Vector3i(1, 2, 2), "length", {}, 3.0 },
			{ Vector3i(65536, 65536, 65536), "length_squared", {}, int64_t(12884901888) },
			{ Vector3i(-4, 0, 9), "sign", {}, Vector3i(-1, 0, 1) },
			{ Vector3i(-4, 0, 9), "abs", {}, Vector3i(4, 0, 9) },
			{ Vector3i(-4, 0, 9), "clamp", { Vector3i(-1, -1, -1), Vector3i(1, 1, 1) }, Vector3i(-1, 0, 1) },
	});
	const Vector3 s = call_ok(Vector3(2, 0, 0), "slerp", { Vector3(0, 3, 0), 0.5 });
	EXPECT_NEAR(s.length(), 2.5, 1e-5);
	EXPECT_NEAR(s.angle_to(x), PI / 4, 1e-6);
}

TEST_F(VariantCallVector, PlaneMethods) {
	const Plane p(0, 1, 0, 2);
	run_cases({
			{ Plane(0, 2, 0, 4), "normalized", {}, p },
			{ Plane(0, 0, 0, 4), "normalized", {}, Plane() },
			{ p, "center", {}, Vector3(0, 2, 0) },
			{ p, "is_equal_approx", { Plane(0, 1, 0, 2.00001f) }, true },
			{ p, "is_point_over", { Vector3(0, 3, 0) }, true },
			{ p, "distance_to", { Vector3(7, 3, 1) }, 1.0 },
			{ p, "has_point", { Vector3(5, 2.000005f, 1) }, true },
			{ p, "has_point", { Vector3(5, 2.1f, 1) }, false },
			{ p, "has_point", { Vector3(5, 2.1f, 1), 0.2 }, true },
			{ p, "project", { Vector3(5, 7, 1) }, Vector3(5, 2, 1) },
			{ Plane(1, 0, 0, 1), "intersect_3", { Plane(0, 1, 0, 2), Plane(0, 0, 1, 3) }, Vector3(1, 2, 3) },
			{ Plane(1, 0, 0, 1), "intersect_3", { Plane(1, 0, 0, 2), Plane(0, 0, 1, 3) }, Variant() },
			{ p, "intersects_ray", { Vector3(0, 5, 0), Vector3(0, -1, 0) }, Vector3(0, 2, 0) },
			{ p, "intersects_ray", { Vector3(0, 5, 0), Vector3(0, 1, 0) }, Variant() },
			{ p, "intersects_segment", { Vector3(0, 5, 0), Vector3(0, -1, 0) }, Vector3(0, 2, 0) },
			{ p, "intersects_segment", { Vector3(0, 5, 0), Vector3(0, 3, 0) }, Variant() },
	});
}

TEST_F(VariantCallVector, QuaternionMethods) {
	const Quaternion q(Vector3(0, 0, 1), 1.2f);
	run_cases({
			{ Quaternion(1, 2, 2, 4), "length", {}, 5.0 },
			{ Quaternion(1, 2, 2, 4), "length_squared", {}, 25.0 },
			{ Quaternion(0, 0, 0, 2), "normalized", {}, Quaternion() },
			{ q, "is_normalized", {}, true },
			{ q, "is_equal_approx", { q }, true },
			{ q, "inverse", {}, Quaternion(-q.x, -q.y, -q.z, q.w) },
			{ q, "log", {}, Quaternion(0, 0, 1.2f, 0) },
			{ Quaternion(0, 0, 1.2f, 0), "exp", {}, q },
			{ Quaternion(0.000001f, 0, 0, 7), "exp", {}, Quaternion() },
			{ Quaternion(), "angle_to", { q }, 1.2 },
			{ Quaternion(1, 2, 3, 4), "dot", { Quaternion(1, 1, 1, 1) }, 10.0 },
			{ Quaternion(), "slerp", { q, 1 }, q },
			{ q, "slerp", { -q, 1 }, q },
			{ q, "slerpni", { -q, 0.5 }, q },
			{ Quaternion(), "cubic_slerp", { q, Quaternion(), q, 1 }, q },
			{ q, "get_euler", {}, Vector3(0, 0, 1.2f) },
			{ q, "get_axis", {}, Vector3(0, 0, 1) },
			{ q, "get_angle", {}, 1.2 },
	});
}

TEST_F(VariantCallVector, ColorMethods) {
	const Color white(1, 1, 1, 1);
	const Color c(1, 0.5f, 0, 1);
	run_cases({
			{ c, "to_argb32", {}, 0xFFFF8000 },
			{ c, "to_abgr32", {}, 0xFF0080FF },
			{ white, "to_rgba32", {}, int64_t(4294967295) },
			{ c, "to_argb64", {}, int64_t(0xFFFFFFFF80000000) },
			{ c, "to_abgr64", {}, int64_t(0xFFFF00008000FFFF) },
			// The 64-bit pattern read as signed.
			{ white, "to_rgba64", {}, -1 },
			{ c, "to_html", {}, "ff8000ff" },
			{ c, "to_html", { false }, "ff8000" },
			{ Color(-1, 0.5f, 2, 3), "clamp", {}, Color(0, 0.5f, 1, 1) },
			{ Color(0.1f, 0.5f, 0.9f, 0), "clamp", { Color(0.2f, 0.2f, 0.2f, 0.2f) }, Color(0.2f, 0.5f, 0.9f, 0.2f) },
			{ Color(0.25f, 0.5f, 1, 0.5f), "inverted", {}, Color(0.75f, 0.5f, 0, 0.5f) },
			{ Color(0, 0, 0, 0), "lerp", { white, 0.25 }, Color(0.25f, 0.25f, 0.25f, 0.25f) },
			{ Color(0.5f, 0, 1, 0.5f), "lightened", { 0.5 }, Color(0.75f, 0.5f, 1, 0.5f) },
			{ Color(0.5f, 0, 1, 0.5f), "darkened", { 0.5 }, Color(0.25f, 0, 0.5f, 0.5f) },
			{ Color(0.3f, 0.3f, 0.3f, 0.5f), "blend", { Color(1, 0, 0, 1) }, Color(1, 0, 0, 1) },
			{ Color(1, 1, 1, 0), "blend", { Color(0.5f, 0.5f, 0.5f, 0) }, Color(0, 0, 0, 0) },
			{ Color(0, 1, 0), "get_luminance", {}, 0.7152 },
			{ Color(0.5f, 0.5f, 0.5f, 0.25f), "srgb_to_linear", {}, Color(0.21404114f, 0.21404114f, 0.21404114f, 0.25f) },
			{ Color(0.21404114f, 0.21404114f, 0.21404114f, 0.25f), "linear_to_srgb", {}, Color(0.5f, 0.5f, 0.5f, 0.25f) },
			{ c, "is_equal_approx", { Color(1, 0.500001f, 0, 1) }, true },
			{ Color(), "hex", { 0xFF000080 }, Color(1, 0, 0, 128 / 255.0f) },
			{ Color(), "hex64", { int64_t(0xFFFF00000000FFFF) }, Color(1, 0, 0, 1) },
			{ Color(), "html", { "#F80" }, Color(1, 8 / 15.0f, 0, 1) },
			{ Color(), "html_is_valid", { "#12345" }, false },
			{ Color(), "html_is_valid", { "abcdef" }, true },
			{ Color(), "find_named_color", { "light sky-blue" }, 72 },
			{ Color(), "find_named_color", { "grey" }, -1 },
			{ Color(), "get_named_color_count", {}, 146 },
			{ Color(), "get_named_color_name", { 25 }, "DARK_GREEN" },
			{ Color(), "get_named_color", { 134 }, Color(1, 1, 1, 0) },
			{ Color(), "from_string", { "red", Color(0, 0, 1) }, Color(1, 0, 0, 1) },
			{ Color(), "from_string", { "#0f0", Color(0, 0, 1) }, Color(0, 1, 0, 1) },
			{ Color(), "from_string", { "no such colour", Color(0, 0, 1) }, Color(0, 0, 1) },
			{ Color(), "from_hsv", { 0, 0, 0.5 }, Color(0.5f, 0.5f, 0.5f, 1) },
			{ Color(), "from_hsv", { 1.0 / 3, 1, 1, 0.5 }, Color(0, 1, 0, 0.5f) },
			{ Color(), "from_ok_hsl", { 0.3, 0.7, 1 }, white },
			{ Color(), "from_ok_hsl", { 0.3, 0.7, 0, 0.5 }, Color(0, 0, 0, 0.5f) },
			// Exponent field 15 + 9 makes the scale 1; red mantissa 1.
			{ Color(), "from_rgbe9995", { (24 << 27) | 1 }, Color(1, 0, 0, 1) },
	});
}

TEST_F(VariantCallVector, StaticAndConstFlags) {
	const struct {
		Variant::Type type;
		const char *method;
	} statics[] = {
		{ Variant::VECTOR2, "from_angle" },
		{ Variant::VECTOR3, "octahedron_decode" },
		{ Variant::COLOR, "html" },
		{ Variant::COLOR, "get_named_color_count" },
	};
	for (const auto &s : statics) {
		EXPECT_TRUE(Variant::is_builtin_method_static(s.type, s.method)) << s.method;
	}
	EXPECT_FALSE(Variant::is_builtin_method_static(Variant::COLOR, "to_html"));
	// Every other method reads its value and never changes it, so a constant call runs it.
	for (const Variant &v : { Variant(Vector2()), Variant(Rect2i()), Variant(Vector3i()), Variant(Plane()), Variant(Quaternion()), Variant(Color()) }) {
		List<MethodInfo> list;
		v.get_method_list(&list);
		for (const MethodInfo &mi : list) {
			EXPECT_TRUE((mi.flags & METHOD_FLAG_STATIC) || (mi.flags & METHOD_FLAG_CONST)) << text(mi.name);
			EXPECT_FALSE(mi.flags & METHOD_FLAG_VARARG) << text(mi.name);
		}
	}
	Variant value = Rect2(0, 0, 1, 1);
	const Variant amount = 2.0;
	const Variant *args[] = { &amount };
	Variant ret;
	Callable::CallError ce;
	value.call_const("grow", args, 1, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(ret, Variant(Rect2(-2, -2, 5, 5)));
	EXPECT_EQ(value, Variant(Rect2(0, 0, 1, 1)));

	// Static methods run without a value; the others need one.
	const Variant angle = 0.0;
	const Variant *angle_args[] = { &angle };
	Variant::call_static(Variant::VECTOR2, "from_angle", angle_args, 1, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(ret, Variant(Vector2(1, 0)));
	Variant::call_static(Variant::VECTOR2, "rotated", angle_args, 1, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL);
}

TEST_F(VariantCallVector, DefaultsAndResultTypes) {
	const struct {
		Variant::Type type;
		const char *method;
		Vector<Variant> defaults;
	} cases[] = {
		{ Variant::VECTOR2, "limit_length", varray(1.0) },
		{ Variant::VECTOR3, "limit_length", varray(1.0) },
		{ Variant::RECT2, "intersects", varray(false) },
		{ Variant::PLANE, "has_point", varray(1e-05) },
		{ Variant::COLOR, "to_html", varray(true) },
		{ Variant::COLOR, "clamp", varray(Color(0, 0, 0, 0), Color(1, 1, 1, 1)) },
		{ Variant::COLOR, "from_hsv", varray(1.0) },
		{ Variant::COLOR, "from_ok_hsl", varray(1.0) },
		{ Variant::RECT2I, "intersects", Vector<Variant>() },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(Variant::get_builtin_method_default_arguments(c.type, c.method), c.defaults) << c.method;
	}
	// Real results of the 32-bit types come back as 64-bit floats, integer ones as 64-bit ints.
	EXPECT_EQ(call_ok(Vector2(1, 0), "length").get_type(), Variant::FLOAT);
	EXPECT_EQ(call_ok(Vector2i(1, 0), "length").get_type(), Variant::FLOAT);
	EXPECT_EQ(call_ok(Vector2i(1, 0), "length_squared").get_type(), Variant::INT);
	EXPECT_EQ(call_ok(Color(), "to_rgba32").get_type(), Variant::INT);
	EXPECT_TRUE(Variant::has_builtin_method_return_value(Variant::PLANE, "intersects_ray"));
	EXPECT_EQ(Variant::get_builtin_method_return_type(Variant::PLANE, "intersects_ray"), Variant::NIL);
	EXPECT_EQ(Variant::get_builtin_method_return_type(Variant::VECTOR3, "outer"), Variant::BASIS);
	// A real argument is narrowed to single precision before the operation.
	EXPECT_EQ(call_ok(Vector2(1, 0), "posmod", { 0.1 }), Variant(Vector2(Math::fposmod(1.0f, 0.1f), 0)));
	// Ints convert to reals for real parameters, and an int side picks the side.
	EXPECT_EQ(call_ok(Rect2(0, 0, 1, 1), "grow_side", { int64_t(0), int64_t(2) }), Variant(Rect2(-2, 0, 3, 1)));
	// Color.hex reads the low 32 bits of the int.
	EXPECT_EQ(call_ok(Color(), "hex", { int64_t(0x1FF0000FF) }), Variant(Color(1, 0, 0, 1)));
}

TEST_F(VariantCallVector, CallErrors) {
	Callable::CallError ce;
	Variant ret = call(Vector2(), "lerp", { Vector2() }, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(ce.argument, 2);
	call(Vector2(), "length", { 1 }, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS);
	EXPECT_EQ(ce.argument, 0);
	call(Color(), "from_hsv", { 0 }, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(ce.argument, 4);
	ret = call(Vector3(), "rotated", { "up", "fast" }, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_INVALID_ARGUMENT);
	EXPECT_EQ(ce.argument, 0);
	EXPECT_EQ(ce.expected, Variant::VECTOR3);
	EXPECT_EQ(ret, Variant());
	call(Vector2(), "no_such_method", {}, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_INVALID_METHOD);
	// Rect2i has neither is_equal_approx nor a borders argument.
	EXPECT_FALSE(Variant(Rect2i()).has_method("is_equal_approx"));
	call(Rect2i(), "intersects", { Rect2i(), true }, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS);
}

TEST_F(VariantCallVector, ReportsOfTheOperations) {
	const struct {
		Variant base;
		const char *method;
		std::initializer_list<Variant> args;
		Variant expected;
		const char *function;
		const char *file;
		const char *error;
		const char *message;
	} cases[] = {
		{ Vector2(1, 1), "reflect", { Vector2(2, 0) }, Vector2(), "reflect", "core/math/vector2.cpp", "Condition \"!p_normal.is_normalized()\" is true. Returning: Vector2()", "The normal Vector2 must be normalized." },
		{ Vector2(1, 1), "bounce", { Vector2(2, 0) }, Vector2(), "reflect", "core/math/vector2.cpp", "Condition \"!p_normal.is_normalized()\" is true. Returning: Vector2()", "The normal Vector2 must be normalized." },
		{ Vector3(1, 1, 1), "slide", { Vector3(0, 0, 1.1f) }, Vector3(), "slide", "core/math/vector3.cpp", "Condition \"!p_normal.is_normalized()\" is true. Returning: Vector3()", "The normal Vector3 must be normalized." },
		{ Vector3(1, 0, 0), "rotated", { Vector3(0, 0, 2), 1 }, Vector3(1, 0, 0), "set_axis_angle", "core/math/basis.cpp", "Condition \"!p_axis.is_normalized()\" is true.", "The axis Vector3 must be normalized." },
		{ Rect2(0, 0, -1, 1), "merge", { Rect2(0, 0, 1, 1) }, Rect2(0, 0, 1, 1), "merge", "core/math/rect2.cpp", "Rect2 size is negative, this is not supported. Use Rect2.abs() to get a Rect2 with a positive size.", "" },
		{ Rect2i(0, 0, 1, 1), "intersection", { Rect2i(0, 0, 1, -1) }, Rect2i(), "intersects", "core/math/rect2i.cpp", "Rect2i size is negative, this is not supported. Use Rect2i.abs() to get a Rect2i with a positive size.", "" },
		{ Quaternion(0, 0, 0, 2), "inverse", {}, Quaternion(), "inverse", "core/math/quaternion.cpp", "Condition \"!is_normalized()\" is true. Returning: Quaternion()", "The quaternion must be normalized." },
		{ Quaternion(0, 0, 0, 2), "get_euler", {}, Vector3(), "get_euler_yxz", "core/math/quaternion.cpp", "Condition \"!is_normalized()\" is true. Returning: Vector3(0, 0, 0)", "The quaternion must be normalized." },
		{ Quaternion(), "slerp", { Quaternion(0, 0, 0, 2), 0.5 }, Quaternion(), "slerp", "core/math/quaternion.cpp", "Condition \"!p_to.is_normalized()\" is true. Returning: Quaternion()", "The end quaternion must be normalized." },
		{ Color(), "html", { "12345" }, Color(), "html", "core/math/color.cpp", "Method/function failed. Returning: Color()", "Invalid color code: 12345." },
		{ Color(), "html", { "#1x3" }, Color(), "html", "core/math/color.cpp", "Condition \"g < 0\" is true. Returning: Color()", "Invalid color code: #1x3." },
		{ Color(), "get_named_color", { 146 }, Color(), "get_named_color", "core/math/color.cpp", "Index p_idx = 146 is out of bounds (get_named_color_count() = 146).", "" },
		{ Color(), "get_named_color_name", { -1 }, "", "get_named_color_name", "core/math/color.cpp", "Index p_idx = -1 is out of bounds (get_named_color_count() = 146).", "" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.method);
		ReportCapture cap;
		Callable::CallError ce;
		const Variant ret = call(c.base, c.method, c.args, ce);
		EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
		EXPECT_EQ(ret, c.expected);
		ASSERT_EQ(cap.count(), 1u);
		EXPECT_EQ(cap.reports[0].function, c.function);
		EXPECT_EQ(cap.reports[0].file, c.file);
		EXPECT_EQ(cap.reports[0].error, c.error);
		EXPECT_EQ(cap.reports[0].message, c.message);
	}
	// Parallel vectors interpolate their length without a report.
	ReportCapture cap;
	EXPECT_EQ(call_ok(Vector3(1, 0, 0), "slerp", { Vector3(3, 0, 0), 0.5 }), Variant(Vector3(2, 0, 0)));
	EXPECT_EQ(cap.count(), 0u);
}
