// The operator table: evaluation, lookups, the three forms of every entry, and each family's rules.

#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/variant/variant_op.h"

#include "test_utils.h"
#include "value_samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

using namespace value_samples;

class OperatorTest : public testing::Test {
protected:
	void SetUp() override {
		Variant::register_variant_operators();
		Variant::register_variant_constructors();
	}
};

Variant eval(Variant::Operator p_op, const Variant &p_a, const Variant &p_b, bool *r_valid = nullptr) {
	Variant r;
	bool valid = false;
	Variant::evaluate(p_op, p_a, p_b, r, valid);
	if (r_valid) {
		*r_valid = valid;
	}
	return r;
}

TEST_F(OperatorTest, Hello) {
	bool valid = false;
	Variant r = eval(Variant::OP_ADD, 1, 2, &valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(r.get_type(), Variant::INT);
	EXPECT_EQ(int64_t(r), 3);
}

// Counts per operator, as the table lists them; 610 in all.
TEST_F(OperatorTest, RegistryHoldsTheListedEntries) {
	static const int expected[Variant::OP_MAX] = { 107, 107, 13, 12, 13, 12, 23, 10, 59, 21, 9, 9, 39, 4, 1, 1, 1, 1, 1, 1, 24, 25, 24, 5, 88 };
	int total = 0;
	for (int op = 0; op < int(Variant::OP_MAX); op++) {
		int count = 0;
		for (int a = 0; a < int(Variant::VARIANT_MAX); a++) {
			for (int b = 0; b < int(Variant::VARIANT_MAX); b++) {
				const Variant::Operator o = Variant::Operator(op);
				const Variant::Type ta = Variant::Type(a);
				const Variant::Type tb = Variant::Type(b);
				const bool has_type = Variant::get_operator_return_type(o, ta, tb) != Variant::NIL;
				const bool has_validated = Variant::get_validated_operator_evaluator(o, ta, tb) != nullptr;
				const bool has_ptr = Variant::get_ptr_operator_evaluator(o, ta, tb) != nullptr;
				EXPECT_EQ(has_type, has_validated) << op << " " << a << " " << b;
				EXPECT_EQ(has_type, has_ptr) << op << " " << a << " " << b;
				count += has_type ? 1 : 0;
			}
		}
		EXPECT_EQ(count, expected[op]) << "operator " << op;
		total += count;
	}
	EXPECT_EQ(total, 610);
	EXPECT_EQ(get_registered_operator_count(), 610);
}

// Every registered entry, on one sample pair: generic, validated and pointer forms agree bit for bit.
TEST_F(OperatorTest, ThreeFormsAgreeOnEveryEntry) {
	int checked = 0;
	for (int op = 0; op < int(Variant::OP_MAX); op++) {
		for (int a = 0; a < int(Variant::VARIANT_MAX); a++) {
			for (int b = 0; b < int(Variant::VARIANT_MAX); b++) {
				const Variant::Operator o = Variant::Operator(op);
				const Variant::Type ret_type = Variant::get_operator_return_type(o, Variant::Type(a), Variant::Type(b));
				if (ret_type == Variant::NIL) {
					continue;
				}
				const Variant left = sample(Variant::Type(a));
				const Variant right = sample(Variant::Type(b));
				bool valid = false;
				const Variant generic = eval(o, left, right, &valid);
				EXPECT_TRUE(valid) << Variant::get_operator_name(o).utf8().get_data() << " " << a << " " << b;
				EXPECT_EQ(generic.get_type(), ret_type);

				Variant validated = default_of(ret_type);
				Variant::get_validated_operator_evaluator(o, Variant::Type(a), Variant::Type(b))(&left, &right, &validated);

				Variant pointer = default_of(ret_type);
				Variant::get_ptr_operator_evaluator(o, Variant::Type(a), Variant::Type(b))(
						VariantInternal::get_opaque_pointer(&left), VariantInternal::get_opaque_pointer(&right), VariantInternal::get_opaque_pointer(&pointer));

				EXPECT_TRUE(same_bits(generic, validated)) << Variant::get_operator_name(o).utf8().get_data() << " " << a << " " << b;
				EXPECT_TRUE(same_bits(generic, pointer)) << Variant::get_operator_name(o).utf8().get_data() << " " << a << " " << b;
				checked++;
			}
		}
	}
	EXPECT_EQ(checked, 610);
}

// Operands drawn at random for the types whose payload is numbers; the others keep their sample.
struct RandomOperands {
	std::mt19937_64 rng{ 20261217 };

	int64_t integer() {
		static const int64_t edges[] = { 0, 1, -1, 2, 63, 64, INT64_MIN, INT64_MAX, int64_t(1) << 32, int64_t(3) << 40 };
		const uint64_t pick = rng() % 16;
		if (pick < 10) {
			return edges[pick];
		}
		return int64_t(rng()) >> (rng() % 64);
	}
	real_t real() {
		static const real_t edges[] = { 0, -0.0f, 1, -1, 0.5f, INFINITY, -INFINITY, NAN };
		const uint64_t pick = rng() % 16;
		if (pick < 8) {
			return edges[pick];
		}
		return real_t(std::ldexp(double(int64_t(rng() % 2001) - 1000), int(rng() % 20) - 10));
	}
	int32_t int32() { return int32_t(integer()); }
	Vector2 v2() { return Vector2(real(), real()); }
	Vector3 v3() { return Vector3(real(), real(), real()); }
	Vector2i v2i() { return Vector2i(int32(), int32()); }
	Vector3i v3i() { return Vector3i(int32(), int32(), int32()); }

	Variant of(Variant::Type p_type) {
		switch (p_type) {
			case Variant::BOOL:
				return bool(rng() & 1);
			case Variant::INT:
				return integer();
			case Variant::FLOAT: {
				const uint64_t pick = rng() % 4;
				return pick == 0 ? double(integer()) : double(real());
			}
			case Variant::VECTOR2:
				return v2();
			case Variant::VECTOR2I:
				return v2i();
			case Variant::RECT2:
				return Rect2(v2(), v2());
			case Variant::RECT2I:
				return Rect2i(v2i(), v2i());
			case Variant::VECTOR3:
				return v3();
			case Variant::VECTOR3I:
				return v3i();
			case Variant::TRANSFORM2D:
				return Transform2D(v2(), v2(), v2());
			case Variant::PLANE:
				return Plane(v3(), real());
			case Variant::QUATERNION:
				return Quaternion(real(), real(), real(), real());
			case Variant::AABB:
				return ::AABB(v3(), v3());
			case Variant::BASIS:
				return Basis(v3(), v3(), v3());
			case Variant::TRANSFORM3D:
				return Transform3D(Basis(v3(), v3(), v3()), v3());
			case Variant::COLOR:
				return Color(real(), real(), real(), real());
			case Variant::PACKED_INT32_ARRAY:
				return PackedInt32Array({ int32(), int32() });
			case Variant::PACKED_INT64_ARRAY:
				return PackedInt64Array({ integer() });
			case Variant::PACKED_FLOAT32_ARRAY:
				return PackedFloat32Array({ real(), real() });
			case Variant::PACKED_FLOAT64_ARRAY:
				return PackedFloat64Array({ double(real()) });
			case Variant::PACKED_VECTOR2_ARRAY:
				return PackedVector2Array({ v2() });
			case Variant::PACKED_VECTOR3_ARRAY:
				return PackedVector3Array({ v3(), v3() });
			default:
				return sample(p_type);
		}
	}
};

// Every registered entry on random operands: where the generic form succeeds, the validated and
// pointer forms give the same bits.
TEST_F(OperatorTest, ThreeFormsAgreeOnRandomOperands) {
	RandomOperands random;
	ReportCapture capture; // Rotations by quaternions that are not unit length report in all forms.
	int checked = 0;
	for (int op = 0; op < int(Variant::OP_MAX); op++) {
		for (int a = 0; a < int(Variant::VARIANT_MAX); a++) {
			for (int b = 0; b < int(Variant::VARIANT_MAX); b++) {
				const Variant::Operator o = Variant::Operator(op);
				const Variant::Type ret_type = Variant::get_operator_return_type(o, Variant::Type(a), Variant::Type(b));
				if (ret_type == Variant::NIL) {
					continue;
				}
				const Variant::ValidatedOperatorEvaluatorFn validated_eval = Variant::get_validated_operator_evaluator(o, Variant::Type(a), Variant::Type(b));
				const Variant::PtrOperatorEvaluatorFn ptr_eval = Variant::get_ptr_operator_evaluator(o, Variant::Type(a), Variant::Type(b));
				for (int round = 0; round < 40; round++) {
					const Variant left = random.of(Variant::Type(a));
					const Variant right = b == Variant::NIL ? Variant() : random.of(Variant::Type(b));
					bool valid = false;
					const Variant generic = eval(o, left, right, &valid);
					if (!valid) {
						continue;
					}
					ASSERT_EQ(generic.get_type(), ret_type);
					Variant validated = default_of(ret_type);
					validated_eval(&left, &right, &validated);
					Variant pointer = default_of(ret_type);
					ptr_eval(VariantInternal::get_opaque_pointer(&left), VariantInternal::get_opaque_pointer(&right), VariantInternal::get_opaque_pointer(&pointer));
					ASSERT_TRUE(same_bits(generic, validated)) << Variant::get_operator_name(o).utf8().get_data() << " " << a << " " << b << ": " << left.stringify().utf8().get_data() << ", " << right.stringify().utf8().get_data();
					ASSERT_TRUE(same_bits(generic, pointer)) << Variant::get_operator_name(o).utf8().get_data() << " " << a << " " << b << ": " << left.stringify().utf8().get_data() << ", " << right.stringify().utf8().get_data();
					checked++;
				}
			}
		}
	}
	EXPECT_GT(checked, 610 * 30);
}

struct OpCase {
	const char *label;
	Variant::Operator op;
	Variant a;
	Variant b;
	Variant expected;
	bool valid = true;
};

void check_cases(const std::vector<OpCase> &p_cases) {
	for (const OpCase &c : p_cases) {
		bool valid = !c.valid;
		const Variant r = eval(c.op, c.a, c.b, &valid);
		EXPECT_EQ(valid, c.valid) << c.label;
		EXPECT_TRUE(r.hash_compare(c.expected)) << c.label << ": got " << r.stringify().utf8().get_data() << " of type " << r.get_type();
	}
}

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

TEST_F(OperatorTest, Numbers) {
	check_cases({
			{ "7 / 2", Variant::OP_DIVIDE, 7, 2, 3 },
			{ "-7 / 2", Variant::OP_DIVIDE, -7, 2, -3 },
			{ "-7 % 2", Variant::OP_MODULE, -7, 2, -1 },
			{ "7 % -2", Variant::OP_MODULE, 7, -2, 1 },
			{ "7 / 0", Variant::OP_DIVIDE, 7, 0, "Division by zero error", false },
			{ "7 % 0", Variant::OP_MODULE, 7, 0, "Module by zero error", false },
			{ "7 / 2^32", Variant::OP_DIVIDE, 7, int64_t(1) << 32, 0 },
			{ "7 % 2^32", Variant::OP_MODULE, 7, int64_t(1) << 32, 7 },
			{ "2^40 / -2^32", Variant::OP_DIVIDE, int64_t(1) << 40, -(int64_t(1) << 32), -256 },
			{ "7.0 / 0", Variant::OP_DIVIDE, 7.0, 0, INF },
			{ "0.0 / 0", Variant::OP_DIVIDE, 0.0, 0, NaN },
			{ "1 / 2.0", Variant::OP_DIVIDE, 1, 2.0, 0.5 },
			{ "max + 1", Variant::OP_ADD, INT64_MAX, 1, INT64_MIN },
			{ "min * -1", Variant::OP_MULTIPLY, INT64_MIN, -1, INT64_MIN },
			{ "-min", Variant::OP_NEGATE, INT64_MIN, Variant(), INT64_MIN },
			{ "-(2.0)", Variant::OP_NEGATE, 2.0, Variant(), -2.0 },
			{ "2 ** 10", Variant::OP_POWER, 2, 10, 1024 },
			{ "2 ** -1", Variant::OP_POWER, 2, -1, 0 },
			{ "2.0 ** -1", Variant::OP_POWER, 2.0, -1, 0.5 },
			{ "10 ** 30 saturates", Variant::OP_POWER, 10, 30, INT64_MAX },
			{ "1 << 64", Variant::OP_SHIFT_LEFT, 1, 64, 1 },
			{ "1 << 63", Variant::OP_SHIFT_LEFT, 1, 63, INT64_MIN },
			{ "1 << -1", Variant::OP_SHIFT_LEFT, 1, -1, "Invalid operands for bit shifting. Only positive operands are supported.", false },
			{ "-1 >> 1", Variant::OP_SHIFT_RIGHT, -1, 1, "Invalid operands for bit shifting. Only positive operands are supported.", false },
			{ "12 & 10", Variant::OP_BIT_AND, 12, 10, 8 },
			{ "12 | 10", Variant::OP_BIT_OR, 12, 10, 14 },
			{ "12 ^ 10", Variant::OP_BIT_XOR, 12, 10, 6 },
			{ "~0", Variant::OP_BIT_NEGATE, 0, Variant(), -1 },
			{ "1 + 0.5", Variant::OP_ADD, 1, 0.5, 1.5 },
			{ "bool + int", Variant::OP_ADD, true, 1, Variant(), false },
			{ "int + Vector2", Variant::OP_ADD, 1, Vector2(), Variant(), false },
			{ "float % float", Variant::OP_MODULE, 1.0, 1.0, Variant(), false },
			{ "-int with a right operand", Variant::OP_NEGATE, 1, 1, Variant(), false },
	});
}

// The unchecked forms: the shift count is taken modulo 64 and ">>" keeps the sign.
TEST_F(OperatorTest, UncheckedShiftsAndDivisions) {
	const int64_t minus_one = -1;
	const int64_t one = 1;
	const int64_t zero = 0;
	int64_t r = 0;
	Variant::get_ptr_operator_evaluator(Variant::OP_SHIFT_LEFT, Variant::INT, Variant::INT)(&one, &minus_one, &r);
	EXPECT_EQ(r, INT64_MIN);
	Variant::get_ptr_operator_evaluator(Variant::OP_SHIFT_RIGHT, Variant::INT, Variant::INT)(&minus_one, &one, &r);
	EXPECT_EQ(r, -1);

	ReportCapture capture;
	r = 5;
	Variant::get_ptr_operator_evaluator(Variant::OP_DIVIDE, Variant::INT, Variant::INT)(&one, &zero, &r);
	EXPECT_EQ(r, 0);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Division by zero error");

	capture.clear();
	const int64_t smallest = INT64_MIN;
	Variant::get_ptr_operator_evaluator(Variant::OP_DIVIDE, Variant::INT, Variant::INT)(&smallest, &minus_one, &r);
	EXPECT_EQ(r, INT64_MIN);
	EXPECT_EQ(capture.count(), 1u);
	Variant::get_ptr_operator_evaluator(Variant::OP_MODULE, Variant::INT, Variant::INT)(&smallest, &minus_one, &r);
	EXPECT_EQ(r, 0);

	bool valid = false;
	EXPECT_EQ(int64_t(eval(Variant::OP_DIVIDE, INT64_MIN, -1, &valid)), INT64_MIN);
	EXPECT_TRUE(valid);
}

TEST_F(OperatorTest, VectorsAndMathTypes) {
	const Transform2D rot(Vector2(0, 1), Vector2(-1, 0), Vector2(5, 0));
	check_cases({
			{ "Vector2i / 2", Variant::OP_DIVIDE, Vector2i(7, -7), 2, Vector2i(3, -3) },
			{ "Vector2i / zero component", Variant::OP_DIVIDE, Vector2i(1, 1), Vector2i(1, 0), "Division by zero error", false },
			{ "Vector2i / 0.0", Variant::OP_DIVIDE, Vector2i(1, 1), 0.0, "Division by zero error", false },
			{ "Vector2i / -0.0", Variant::OP_DIVIDE, Vector2i(1, 1), -0.0, "Division by zero error", false },
			{ "Vector2i / 0.5", Variant::OP_DIVIDE, Vector2i(1, 1), 0.5, Vector2(2, 2) },
			{ "Vector3i % 0", Variant::OP_MODULE, Vector3i(1, 1, 1), 0, "Module by zero error", false },
			{ "Vector3i % Vector3i", Variant::OP_MODULE, Vector3i(7, -7, 8), Vector3i(2, 2, 3), Vector3i(1, -1, 2) },
			{ "Vector2i / 2^32", Variant::OP_DIVIDE, Vector2i(1, 1), int64_t(1) << 32, "Division by zero error", false },
			{ "Vector3i % 2^32", Variant::OP_MODULE, Vector3i(1, 1, 1), int64_t(1) << 32, "Module by zero error", false },
			{ "Vector2 / 0", Variant::OP_DIVIDE, Vector2(1, 1), 0, Vector2(INF, INF) },
			{ "2 * Vector2i", Variant::OP_MULTIPLY, 2, Vector2i(3, -4), Vector2i(6, -8) },
			{ "Vector2i * low 32 bits", Variant::OP_MULTIPLY, Vector2i(3, 1), int64_t(0x100000002), Vector2i(6, 2) },
			{ "1.5 * Vector2i", Variant::OP_MULTIPLY, 1.5, Vector2i(2, 4), Vector2(3, 6) },
			{ "-Color", Variant::OP_NEGATE, Color(0.2f, 0.4f, 0.6f, 1.0f), Variant(), Color(1.0f - 0.2f, 1.0f - 0.4f, 1.0f - 0.6f, 0.0f) },
			{ "-Plane", Variant::OP_NEGATE, Plane(Vector3(1, 2, 3), 4), Variant(), Plane(Vector3(-1, -2, -3), -4) },
			{ "+Vector3", Variant::OP_POSITIVE, Vector3(1, 2, 3), Variant(), Vector3(1, 2, 3) },
			{ "Vector2 * Transform2D", Variant::OP_MULTIPLY, Vector2(1, 2), rot, Vector2(2, 4) },
			{ "Transform2D * Vector2", Variant::OP_MULTIPLY, rot, Vector2(2, 4), Vector2(1, 2) },
			{ "Color + Color", Variant::OP_ADD, Color(0.25, 0.5, 0, 1), Color(0.25, 0, 0.5, 0), Color(0.5, 0.5, 0.5, 1) },
			{ "Quaternion / 2", Variant::OP_DIVIDE, Quaternion(2, 4, 6, 8), 2, Quaternion(1, 2, 3, 4) },
			{ "Basis * Vector3 uses rows", Variant::OP_MULTIPLY, Basis(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9)), Vector3(1, 0, 0), Vector3(1, 4, 7) },
			{ "Vector3 * Basis uses columns", Variant::OP_MULTIPLY, Vector3(1, 0, 0), Basis(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9)), Vector3(1, 2, 3) },
	});
}

// A validated integer-vector quotient retypes a result of another type.
TEST_F(OperatorTest, ValidatedIntegerVectorQuotientRetypes) {
	const Variant a = Vector2i(8, 6);
	const Variant b = Vector2i(2, 3);
	Variant r = "slot";
	Variant::get_validated_operator_evaluator(Variant::OP_DIVIDE, Variant::VECTOR2I, Variant::VECTOR2I)(&a, &b, &r);
	EXPECT_TRUE(r.hash_compare(Vector2i(4, 2)));
}

TEST_F(OperatorTest, PointArraysAndBoxes) {
	Transform2D move;
	move.columns[2] = Vector2(1, 2);
	check_cases({
			{ "points * translation", Variant::OP_MULTIPLY, PackedVector2Array({ Vector2(1, 2), Vector2(3, 3) }), move, PackedVector2Array({ Vector2(0, 0), Vector2(2, 1) }) },
			{ "identity * points", Variant::OP_MULTIPLY, Transform2D(), PackedVector2Array({ Vector2(1, 2) }), PackedVector2Array({ Vector2(1, 2) }) },
			{ "empty points", Variant::OP_MULTIPLY, Transform2D(), PackedVector2Array(), PackedVector2Array() },
			{ "translation * Rect2", Variant::OP_MULTIPLY, move, Rect2(0, 0, 2, 3), Rect2(1, 2, 2, 3) },
			{ "Rect2 * translation", Variant::OP_MULTIPLY, Rect2(1, 2, 2, 3), move, Rect2(0, 0, 2, 3) },
	});
	// Transposed, not inverted: a basis scaling by 2 doubles p - o.
	Transform3D scale(Basis(Vector3(2, 0, 0), Vector3(0, 2, 0), Vector3(0, 0, 2)), Vector3(1, 1, 1));
	const Variant r = eval(Variant::OP_MULTIPLY, PackedVector3Array({ Vector3(2, 3, 4) }), scale);
	EXPECT_EQ(PackedVector3Array(r)[0], Vector3(2, 4, 6));
	::AABB box;
	box.position = Vector3(-1, -1, -1);
	box.size = Vector3(2, 2, 2);
	const ::AABB moved = eval(Variant::OP_MULTIPLY, scale, box);
	EXPECT_EQ(moved.position, Vector3(-1, -1, -1));
	EXPECT_EQ(moved.size, Vector3(4, 4, 4));
}

TEST_F(OperatorTest, QuaternionRotationsReportWhenNotNormalized) {
	ReportCapture capture;
	const Variant r = eval(Variant::OP_MULTIPLY, Vector3(1, 2, 3), Quaternion(0, 0, 0, 2));
	EXPECT_EQ(Vector3(r), Vector3(1, 2, 3));
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"!is_normalized()\" is true. Returning: Quaternion()");
	EXPECT_EQ(capture.reports[0].message, "The quaternion must be normalized.");

	capture.clear();
	const Variant s = eval(Variant::OP_MULTIPLY, Quaternion(0, 0, 0, 2), Vector3(1, 2, 3));
	EXPECT_EQ(Vector3(s), Vector3(1, 2, 3));
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].function, "xform");
	EXPECT_EQ(capture.reports[0].error, "Condition \"!is_normalized()\" is true. Returning: v");
	EXPECT_EQ(capture.reports[0].message, "The quaternion must be normalized.");
}

TEST_F(OperatorTest, StringsAndArrays) {
	check_cases({
			{ "65 + bc", Variant::OP_ADD, 65, "bc", "Abc" },
			{ "ab + 67", Variant::OP_ADD, "ab", 67, "abC" },
			{ "0 + bc", Variant::OP_ADD, 0, "bc", "bc" },
			{ "ab + cd", Variant::OP_ADD, "ab", "cd", "abcd" },
			{ "packed + packed", Variant::OP_ADD, PackedInt32Array({ 1 }), PackedInt32Array({ 2, 3 }), PackedInt32Array({ 1, 2, 3 }) },
			{ "packed + empty", Variant::OP_ADD, PackedByteArray({ 1 }), PackedByteArray(), PackedByteArray({ 1 }) },
	});
	// The NUL character is refused by the string (with its own report).
	EXPECT_EQ(String(eval(Variant::OP_ADD, "ab", 0)), "ab");

	// [1, [2]] + [3]: three elements; the inner array is shared with the left operand.
	Array inner;
	inner.push_back(2);
	Array left;
	left.push_back(1);
	left.push_back(inner);
	Array right;
	right.push_back(3);
	const Array sum = eval(Variant::OP_ADD, left, right);
	ASSERT_EQ(sum.size(), 3);
	Array(sum[1]).push_back(9);
	EXPECT_EQ(inner.size(), 2);
	EXPECT_EQ(left.size(), 2);

	// A typed array concatenates into an untyped one.
	Array typed(Array(), Variant::INT, StringName(), Variant());
	typed.push_back(1);
	const Array joined = eval(Variant::OP_ADD, typed, right);
	EXPECT_FALSE(joined.is_typed());
	EXPECT_EQ(joined.size(), 2);
}

TEST_F(OperatorTest, EqualityAndOrdering) {
	Array one_int;
	one_int.push_back(1);
	Array one_float;
	one_float.push_back(1.0);
	Array nan_array;
	nan_array.push_back(NaN);
	Array nan_array2;
	nan_array2.push_back(NaN);
	Array empty;
	Array zero;
	zero.push_back(0);
	Array one_two;
	one_two.push_back(1);
	one_two.push_back(2);
	Array one_three;
	one_three.push_back(1);
	one_three.push_back(3);
	Array one_string;
	one_string.push_back("a");
	Dictionary d1;
	d1[1] = 2;
	d1["a"] = 3;
	Dictionary d2;
	d2["a"] = 3;
	d2[1] = 2;
	PackedFloat64Array nan_packed({ NaN });
	check_cases({
			{ "1 == 1.0", Variant::OP_EQUAL, 1, 1.0, true },
			{ "[1] == [1.0]", Variant::OP_EQUAL, one_int, one_float, false },
			{ "NaN == NaN", Variant::OP_EQUAL, NaN, NaN, false },
			{ "[NaN] == [NaN]", Variant::OP_EQUAL, nan_array, nan_array2, true },
			{ "packed NaN == itself", Variant::OP_EQUAL, nan_packed, nan_packed, false },
			{ "Vector2 NaN == itself", Variant::OP_EQUAL, Vector2(NaN, 0), Vector2(NaN, 0), false },
			{ "Vector2(NaN, 0) < (1, 0)", Variant::OP_LESS, Vector2(NaN, 0), Vector2(1, 0), false },
			{ "Vector2(1, 0) < (NaN, 0)", Variant::OP_LESS, Vector2(1, 0), Vector2(NaN, 0), false },
			{ "Vector2(1, 2) <= (1, 2)", Variant::OP_LESS_EQUAL, Vector2(1, 2), Vector2(1, 2), true },
			{ "Vector3i(1, 2, 3) > (1, 1, 9)", Variant::OP_GREATER, Vector3i(1, 2, 3), Vector3i(1, 1, 9), true },
			{ "String == StringName", Variant::OP_EQUAL, "abc", StringName("abc"), true },
			{ "StringName == String", Variant::OP_EQUAL, StringName("abc"), "abc", true },
			{ "empty StringName == empty String", Variant::OP_EQUAL, StringName(), "", true },
			{ "Nil == 0", Variant::OP_EQUAL, Variant(), 0, false },
			{ "Nil == empty String", Variant::OP_EQUAL, Variant(), "", false },
			{ "Nil == []", Variant::OP_EQUAL, Variant(), empty, false },
			{ "Nil != 0", Variant::OP_NOT_EQUAL, Variant(), 0, true },
			{ "Nil == Nil", Variant::OP_EQUAL, Variant(), Variant(), true },
			{ "dictionaries in any order", Variant::OP_EQUAL, d1, d2, true },
			{ "[] < [0]", Variant::OP_LESS, empty, zero, true },
			{ "[0] < []", Variant::OP_LESS, zero, empty, false },
			{ "[1, 2] < [1, 3]", Variant::OP_LESS, one_two, one_three, true },
			{ "[1, 3] >= [1, 2]", Variant::OP_GREATER_EQUAL, one_three, one_two, true },
			{ "[1] < [a]", Variant::OP_LESS, one_int, one_string, true },
			{ "1 < NaN", Variant::OP_LESS_EQUAL, 1, NaN, false },
			{ "false < true", Variant::OP_LESS, false, true, true },
			{ "true > false", Variant::OP_GREATER, true, false, true },
			{ "bool <= bool", Variant::OP_LESS_EQUAL, false, true, Variant(), false },
			{ "a < b", Variant::OP_LESS, "a", "b", true },
			{ "ab <= a", Variant::OP_LESS_EQUAL, "ab", "a", false },
			{ "RID order", Variant::OP_LESS, ::RID::from_uint64(1), ::RID::from_uint64(2), true },
			{ "Dictionary < Dictionary", Variant::OP_LESS, d1, d2, Variant(), false },
			{ "int == String", Variant::OP_EQUAL, 1, "1", Variant(), false },
	});
	Array holds_dict;
	holds_dict.push_back(Dictionary());
	Array holds_dict2;
	holds_dict2.push_back(Dictionary());
	EXPECT_FALSE(bool(eval(Variant::OP_LESS, holds_dict, holds_dict2)));
	EXPECT_FALSE(bool(eval(Variant::OP_LESS, holds_dict2, holds_dict)));
}

// Names order by identity, and the four orderings agree with each other.
TEST_F(OperatorTest, NameOrderingIsConsistent) {
	const StringName a("first name");
	const StringName b("second name");
	const bool less = eval(Variant::OP_LESS, a, b);
	EXPECT_NE(less, bool(eval(Variant::OP_LESS, b, a)));
	EXPECT_EQ(bool(eval(Variant::OP_LESS_EQUAL, a, b)), less);
	EXPECT_EQ(bool(eval(Variant::OP_GREATER, a, b)), !less);
	EXPECT_EQ(bool(eval(Variant::OP_GREATER_EQUAL, a, b)), !less);
	EXPECT_FALSE(bool(eval(Variant::OP_LESS, a, StringName("first name"))));
	EXPECT_TRUE(bool(eval(Variant::OP_LESS_EQUAL, a, StringName("first name"))));
}

TEST_F(OperatorTest, NestedArraysReportMaxRecursion) {
	Array a;
	Array b;
	Array ia = a;
	Array ib = b;
	for (int i = 0; i < 150; i++) {
		Array na;
		Array nb;
		ia.push_back(na);
		ib.push_back(nb);
		ia = na;
		ib = nb;
	}
	// Past the depth limit nothing more is known: the two count as unequal.
	ReportCapture capture;
	EXPECT_FALSE(bool(eval(Variant::OP_EQUAL, a, b)));
	ASSERT_GE(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Max recursion reached");
}

TEST_F(OperatorTest, OrderingSelfHoldingArraysEnds) {
	Array a;
	a.push_back(1);
	a.push_back(a);
	Array b;
	b.push_back(1);
	b.push_back(b);
	const Variant::Operator ops[] = { Variant::OP_LESS, Variant::OP_LESS_EQUAL, Variant::OP_GREATER, Variant::OP_GREATER_EQUAL };
	for (const Variant::Operator op : ops) {
		ReportCapture capture;
		bool valid = false;
		eval(op, a, b, &valid);
		EXPECT_TRUE(valid);
		ASSERT_EQ(capture.count(), 1u) << Variant::get_operator_name(op).utf8().get_data();
		EXPECT_EQ(capture.reports[0].error, "Max recursion reached");
	}
	// Nesting within the bound is still ordered by its innermost elements.
	Array x;
	Array y;
	Array ix = x;
	Array iy = y;
	for (int i = 0; i < 90; i++) {
		Array nx;
		Array ny;
		ix.push_back(nx);
		iy.push_back(ny);
		ix = nx;
		iy = ny;
	}
	ix.push_back(1);
	iy.push_back(2);
	ReportCapture capture;
	EXPECT_TRUE(bool(eval(Variant::OP_LESS, x, y)));
	EXPECT_FALSE(bool(eval(Variant::OP_LESS, y, x)));
	EXPECT_EQ(capture.count(), 0u);
	a.clear();
	b.clear();
}

TEST_F(OperatorTest, Logic) {
	const int64_t two_to_32 = int64_t(1) << 32;
	check_cases({
			{ "Nil or Nil", Variant::OP_OR, Variant(), Variant(), false },
			{ "Nil and Nil", Variant::OP_AND, Variant(), Variant(), Variant(), false },
			{ "Nil xor Nil", Variant::OP_XOR, Variant(), Variant(), Variant(), false },
			{ "not Nil", Variant::OP_NOT, Variant(), Variant(), true },
			{ "NaN and true", Variant::OP_AND, NaN, true, true },
			{ "-0.0 or false", Variant::OP_OR, -0.0, false, false },
			{ "2^32 and true", Variant::OP_AND, two_to_32, true, true },
			{ "true xor true", Variant::OP_XOR, true, true, false },
			{ "false xor false", Variant::OP_XOR, false, false, false },
			{ "1 xor 0.5", Variant::OP_XOR, 1, 0.5, false },
			{ "1 xor Nil", Variant::OP_XOR, 1, Variant(), true },
			{ "String and bool", Variant::OP_AND, "a", true, Variant(), false },
	});
	EXPECT_EQ(Variant::get_operator_return_type(Variant::OP_NOT, Variant::OBJECT, Variant::NIL), Variant::BOOL);
	EXPECT_EQ(Variant::get_operator_return_type(Variant::OP_NOT, Variant::STRING, Variant::NIL), Variant::NIL);
}

// A freed object: false in logic, equal to nil and to another freed object, no base for "in".
TEST_F(OperatorTest, FreedObjects) {
	Object *object = memnew(Object);
	const Variant live = object;
	Object *other = memnew(Object);
	const Variant freed = other;
	const Variant freed2 = other;
	memdelete(other);

	check_cases({
			{ "live == live", Variant::OP_EQUAL, live, live, true },
			{ "live == Nil", Variant::OP_EQUAL, live, Variant(), false },
			{ "freed == Nil", Variant::OP_EQUAL, freed, Variant(), true },
			{ "Nil == freed", Variant::OP_EQUAL, Variant(), freed, true },
			{ "freed == freed", Variant::OP_EQUAL, freed, freed2, true },
			{ "freed or false", Variant::OP_OR, freed, false, false },
			{ "not freed", Variant::OP_NOT, freed, Variant(), true },
			{ "live and 1", Variant::OP_AND, live, 1, true },
			{ "name in freed", Variant::OP_IN, "script", freed, "Invalid base object for 'in'", false },
			{ "script in live", Variant::OP_IN, "script", live, true },
			{ "unknown in live", Variant::OP_IN, StringName("no_such_property"), live, false },
	});

	ReportCapture capture;
	Variant r = true;
	const Variant name = "script";
	Variant::get_validated_operator_evaluator(Variant::OP_IN, Variant::STRING, Variant::OBJECT)(&name, &freed, &r);
	EXPECT_TRUE(bool(r));
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].function, "validated_evaluate");
	EXPECT_EQ(capture.reports[0].error, "Condition \"l == nullptr\" is true.");
	EXPECT_EQ(capture.reports[0].file, "core/variant/variant_op_in.cpp");

	// The pointer forms take the address itself: null is no object, never dereferenced.
	uint8_t byte = 0;
	Variant::get_ptr_operator_evaluator(Variant::OP_NOT, Variant::OBJECT, Variant::NIL)(nullptr, nullptr, &byte);
	EXPECT_EQ(byte, 1);
	const String script_name = "script";
	byte = 1;
	Variant::get_ptr_operator_evaluator(Variant::OP_IN, Variant::STRING, Variant::OBJECT)(&script_name, nullptr, &byte);
	EXPECT_EQ(byte, 0);
	Variant::get_ptr_operator_evaluator(Variant::OP_IN, Variant::STRING, Variant::OBJECT)(&script_name, object, &byte);
	EXPECT_EQ(byte, 1);
	memdelete(object);
}

TEST_F(OperatorTest, Containment) {
	Array holds_float;
	holds_float.push_back(1.0);
	Array holds_nan;
	holds_nan.push_back(NaN);
	Array holds_string;
	holds_string.push_back("a");
	Array holds_nil;
	holds_nil.push_back(Variant());
	Dictionary string_key;
	string_key["a"] = 1;
	Dictionary float_key;
	float_key[1.0] = 1;
	Dictionary nil_key;
	nil_key[Variant()] = 1;
	check_cases({
			{ "empty in text", Variant::OP_IN, "", "abc", false },
			{ "empty in empty", Variant::OP_IN, "", "", false },
			{ "case matters", Variant::OP_IN, "a", "ABC", false },
			{ "name in text", Variant::OP_IN, StringName("b"), "abc", true },
			{ "text in name", Variant::OP_IN, "b", StringName("abc"), true },
			{ "name key found by text", Variant::OP_IN, StringName("a"), string_key, true },
			{ "name not among strings", Variant::OP_IN, StringName("a"), holds_string, false },
			{ "1 not in [1.0]", Variant::OP_IN, 1, holds_float, false },
			{ "1 not a float key", Variant::OP_IN, 1, float_key, false },
			{ "1 in packed 1.0", Variant::OP_IN, 1, PackedFloat64Array({ 1.0 }), true },
			{ "NaN in [NaN]", Variant::OP_IN, NaN, holds_nan, true },
			{ "NaN not in packed", Variant::OP_IN, NaN, PackedFloat64Array({ NaN }), false },
			{ "NaN not in packed32", Variant::OP_IN, NaN, PackedFloat32Array({ float(NaN) }), false },
			{ "0.1 in packed32", Variant::OP_IN, 0.1, PackedFloat32Array({ 0.1f }), true },
			{ "256 in bytes 0", Variant::OP_IN, 256, PackedByteArray({ 0 }), true },
			{ "-1 in bytes 255", Variant::OP_IN, -1, PackedByteArray({ 255 }), true },
			{ "2^32 + 5 in int32", Variant::OP_IN, int64_t(4294967301), PackedInt32Array({ 5 }), true },
			{ "2^32 + 5 not in int64", Variant::OP_IN, int64_t(4294967301), PackedInt64Array({ 5 }), false },
			{ "1.9 in int32 1", Variant::OP_IN, 1.9, PackedInt32Array({ 1 }), true },
			{ "-1.9 in int32 -1", Variant::OP_IN, -1.9, PackedInt32Array({ -1 }), true },
			{ "NaN in int32 0", Variant::OP_IN, NaN, PackedInt32Array({ 0 }), true },
			{ "Nil in [Nil]", Variant::OP_IN, Variant(), holds_nil, true },
			{ "Nil not in {}", Variant::OP_IN, Variant(), Dictionary(), false },
			{ "Nil key", Variant::OP_IN, Variant(), nil_key, true },
			{ "Vector2 in points", Variant::OP_IN, Vector2(1, 2), PackedVector2Array({ Vector2(1, 2) }), true },
			{ "RID in Array", Variant::OP_IN, ::RID(), Array(), Variant(), false },
			{ "name in PackedStringArray", Variant::OP_IN, StringName("a"), PackedStringArray({ "a" }), Variant(), false },
			{ "int in String", Variant::OP_IN, 1, "1", Variant(), false },
	});
}

// A property that exists only as metadata counts.
TEST_F(OperatorTest, ContainmentInObjectsReadsProperties) {
	Object *object = memnew(Object);
	object->set_meta("tag", 1);
	EXPECT_TRUE(bool(eval(Variant::OP_IN, "metadata/tag", Variant(object))));
	EXPECT_FALSE(bool(eval(Variant::OP_IN, "other", Variant(object))));
	memdelete(object);
}

TEST_F(OperatorTest, StringFormatting) {
	Array five;
	five.push_back(5);
	Array two;
	two.push_back(1);
	two.push_back(2);
	Array nested;
	nested.push_back(two);
	check_cases({
			{ "%s % 5", Variant::OP_MODULE, "%s", 5, "5" },
			{ "%s % [5]", Variant::OP_MODULE, "%s", five, "5" },
			{ "two placeholders", Variant::OP_MODULE, "%s %s", two, "1 2" },
			{ "too few", Variant::OP_MODULE, "%s %s", 5, "not enough arguments for format string" },
			{ "too many", Variant::OP_MODULE, "%s", two, "not all arguments converted during string formatting" },
			{ "no placeholder", Variant::OP_MODULE, "x", 5, "not all arguments converted during string formatting" },
			{ "empty list", Variant::OP_MODULE, "x", Array(), "x" },
			{ "empty list, one placeholder", Variant::OP_MODULE, "%s", Array(), "not enough arguments for format string" },
			{ "array wrapped", Variant::OP_MODULE, "%s", nested, "[1, 2]" },
			{ "nil", Variant::OP_MODULE, "%s", Variant(), "null" },
			{ "RID", Variant::OP_MODULE, "%s", ::RID(), Variant(), false },
	});
}

TEST_F(OperatorTest, LookupsAndNames) {
	EXPECT_EQ(Variant::get_operator_return_type(Variant::OP_EQUAL, Variant::RID, Variant::NIL), Variant::BOOL);
	EXPECT_EQ(Variant::get_operator_return_type(Variant::OP_LESS_EQUAL, Variant::BOOL, Variant::BOOL), Variant::NIL);
	EXPECT_EQ(Variant::get_operator_return_type(Variant::OP_NEGATE, Variant::INT, Variant::INT), Variant::NIL);
	EXPECT_EQ(Variant::get_operator_return_type(Variant::OP_MULTIPLY, Variant::VECTOR2I, Variant::FLOAT), Variant::VECTOR2);
	EXPECT_EQ(Variant::get_validated_operator_evaluator(Variant::OP_ADD, Variant::INT, Variant::VECTOR2), nullptr);
	EXPECT_EQ(Variant::get_ptr_operator_evaluator(Variant::OP_ADD, Variant::INT, Variant::VECTOR2), nullptr);
	EXPECT_EQ(Variant::get_operator_name(Variant::OP_NEGATE), "unary-");
	EXPECT_EQ(Variant::get_operator_name(Variant::OP_BIT_OR), "|");
	EXPECT_EQ(Variant::get_operator_name(Variant::OP_IN), "in");
}

TEST_F(OperatorTest, OutOfRangeIsReportedAndChangesNothing) {
	ReportCapture capture;
	Variant r = "kept";
	bool valid = true;
	Variant::evaluate(Variant::Operator(25), 1, 2, r, valid);
	EXPECT_EQ(String(r), "kept");
	EXPECT_TRUE(valid);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].function, "evaluate");
	EXPECT_EQ(capture.reports[0].file, "core/variant/variant_op.cpp");
	EXPECT_EQ(capture.reports[0].error, "Index p_op = 25 is out of bounds (Variant::OP_MAX = 25).");

	const struct {
		const char *function;
		const char *error;
	} lookups[] = {
		{ "get_operator_return_type", "Index p_operator = 25 is out of bounds (Variant::OP_MAX = 25)." },
		{ "get_validated_operator_evaluator", "Index p_type_a = 35 is out of bounds (Variant::VARIANT_MAX = 35)." },
		{ "get_ptr_operator_evaluator", "Index p_type_b = 40 is out of bounds (Variant::VARIANT_MAX = 35)." },
		{ "get_operator_name", "Index p_op = 25 is out of bounds (OP_MAX = 25)." },
	};
	capture.clear();
	EXPECT_EQ(Variant::get_operator_return_type(Variant::Operator(25), Variant::INT, Variant::INT), Variant::NIL);
	EXPECT_EQ(Variant::get_validated_operator_evaluator(Variant::OP_ADD, Variant::Type(35), Variant::INT), nullptr);
	EXPECT_EQ(Variant::get_ptr_operator_evaluator(Variant::OP_ADD, Variant::INT, Variant::Type(40)), nullptr);
	EXPECT_EQ(Variant::get_operator_name(Variant::Operator(25)), "");
	ASSERT_EQ(capture.count(), 4u);
	for (int i = 0; i < 4; i++) {
		EXPECT_EQ(capture.reports[i].function, lookups[i].function);
		EXPECT_EQ(capture.reports[i].error, lookups[i].error);
	}
}

// The generic form computes before it assigns, so the result may be an operand.
TEST_F(OperatorTest, ResultMayBeAnOperand) {
	Variant a = 5;
	bool valid = false;
	Variant::evaluate(Variant::OP_SUBTRACT, a, 3, a, valid);
	EXPECT_EQ(int64_t(a), 2);
	Variant s = "%s!";
	Variant::evaluate(Variant::OP_MODULE, s, s, s, valid);
	EXPECT_EQ(String(s), "%s!!");

	// Joining arrays into one of the operands keeps every element, through both forms.
	Array one;
	one.push_back(1);
	one.push_back(2);
	Array other;
	other.push_back(3);
	Variant left = one.duplicate();
	Variant::evaluate(Variant::OP_ADD, left, other, left, valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(left.stringify(), "[1, 2, 3]");
	Variant right = other.duplicate();
	Variant::evaluate(Variant::OP_ADD, one, right, right, valid);
	EXPECT_EQ(right.stringify(), "[1, 2, 3]");
	Variant both = one.duplicate();
	Variant::evaluate(Variant::OP_ADD, both, both, both, valid);
	EXPECT_EQ(both.stringify(), "[1, 2, 1, 2]");
	Variant::ValidatedOperatorEvaluatorFn join = Variant::get_validated_operator_evaluator(Variant::OP_ADD, Variant::ARRAY, Variant::ARRAY);
	ASSERT_NE(join, nullptr);
	Variant same = one.duplicate();
	join(&same, &same, &same);
	EXPECT_EQ(same.stringify(), "[1, 2, 1, 2]");
}

} // namespace

namespace {

Array make_array(std::initializer_list<Variant> p_values) {
	Array a;
	for (const Variant &v : p_values) {
		a.push_back(v);
	}
	return a;
}

// Array ordering goes through the operator table: values it cannot compare are never less.
TEST_F(OperatorTest, ArraySortSearchAndExtremes) {
	Array strings = make_array({ "b", "a", "c" });
	strings.sort();
	EXPECT_TRUE(strings.recursive_equal(make_array({ "a", "b", "c" }), 0));
	Array numbers = make_array({ 3, 1.5, 2 });
	numbers.sort();
	EXPECT_TRUE(numbers.recursive_equal(make_array({ 1.5, 2, 3 }), 0));

	const Array sorted = make_array({ 1, 2, 2, 3 });
	EXPECT_EQ(sorted.bsearch(2, true), 1);
	EXPECT_EQ(sorted.bsearch(2, false), 3);
	EXPECT_EQ(sorted.bsearch(9), 4);
	EXPECT_EQ(Array().bsearch(1), 0);
	EXPECT_EQ(sorted.bsearch("x", true), 0);
	EXPECT_EQ(sorted.bsearch("x", false), 4);

	EXPECT_EQ(int64_t(make_array({ 3, 1, 2 }).min()), 1);
	EXPECT_EQ(int64_t(make_array({ 3, 1, 2 }).max()), 3);
	EXPECT_EQ(Array().min().get_type(), Variant::NIL);
	EXPECT_EQ(make_array({ 1, "a" }).max().get_type(), Variant::NIL);
	const Variant first = make_array({ 1, 1.0 }).max();
	EXPECT_EQ(first.get_type(), Variant::INT);

	ReportCapture capture;
	Array typed(Array(), Variant::INT, StringName(), Variant());
	EXPECT_EQ(typed.bsearch("text"), -1);
	ASSERT_GE(capture.count(), 1u);
	EXPECT_EQ(capture.reports.back().error, "Condition \"!_p->typed.validate(p_value, \"binary search\")\" is true. Returning: -1");

	capture.clear();
	Array read_only = make_array({ 2, 1 });
	read_only.make_read_only();
	read_only.sort();
	EXPECT_EQ(int64_t(read_only[0]), 2);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Array is in read-only state.");
}

} // namespace
