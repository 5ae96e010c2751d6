// The global utility functions: the registry, the table of names and signatures, and the
// results and call errors of the functions themselves.

#include "core/math/math_funcs.h"
#include "core/math/random_pcg.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/string/print_string.h"
#include "core/variant/array.h"
#include "core/variant/variant_utility.h"

#include "test_utils.h"

#include <gtest/gtest.h>
#include <pcg_random.hpp>

#include <cmath>
#include <limits>
#include <vector>

namespace {

typedef Callable::CallError CE;

class UtilityTest : public testing::Test {
protected:
	void SetUp() override {
		Variant::register_variant_operators();
		VariantUtility::register_variant_utility_functions();
	}
	void TearDown() override { VariantUtility::unregister_variant_utility_functions(); }
};

Variant call(const char *p_name, std::vector<Variant> p_args, CE *r_error = nullptr) {
	std::vector<const Variant *> ptrs;
	for (const Variant &v : p_args) {
		ptrs.push_back(&v);
	}
	Variant ret;
	CE error;
	VariantUtility::call_utility_function(StringName(p_name), &ret, ptrs.data(), int(ptrs.size()), error);
	if (r_error) {
		*r_error = error;
	} else {
		EXPECT_EQ(error.error, CE::CALL_OK) << p_name;
	}
	return ret;
}

TEST_F(UtilityTest, Hello) {
	EXPECT_TRUE(VariantUtility::has_utility_function("lerp"));
	EXPECT_EQ(double(call("lerp", { 0.0, 10.0, 0.5 })), 5.0);
}

const char *const all_names[] = {
	"sin", "cos", "tan", "sinh", "cosh", "tanh", "asin", "acos", "atan", "atan2", "sqrt", "fmod",
	"fposmod", "posmod", "floor", "ceil", "round", "abs", "absf", "absi", "sign", "signf", "signi",
	"pow", "log", "exp", "is_nan", "is_inf", "is_equal_approx", "is_zero_approx", "ease",
	"step_decimals", "snapped", "lerp", "cubic_interpolate", "bezier_interpolate", "lerp_angle",
	"inverse_lerp", "range_lerp", "smoothstep", "move_toward", "deg2rad", "rad2deg", "linear2db",
	"db2linear", "wrap", "wrapi", "wrapf", "max", "maxi", "maxf", "min", "mini", "minf", "clamp",
	"clampi", "clampf", "nearest_po2", "pingpong", "randomize", "randi", "randf", "randi_range",
	"randf_range", "randfn", "seed", "rand_from_seed", "weakref", "typeof", "str", "error_string",
	"print", "print_rich", "printerr", "printt", "prints", "printraw", "print_verbose", "push_error",
	"push_warning", "var2str", "str2var", "var2bytes", "bytes2var", "var2bytes_with_objects",
	"bytes2var_with_objects", "hash", "instance_from_id", "is_instance_id_valid", "is_instance_valid",
	"rid_allocate_id", "rid_from_int64"
};
static_assert(sizeof(all_names) / sizeof(all_names[0]) == 92, "every utility function is listed");

TEST_F(UtilityTest, RegistryHoldsTheNamesInOrderWithTheirCategories) {
	Vector<StringName> names = VariantUtility::get_utility_function_list();
	ASSERT_EQ(names.size(), 92);
	int counts[3] = {};
	for (int i = 0; i < 92; i++) {
		EXPECT_EQ(String(names[i]), String(all_names[i])) << i;
		EXPECT_TRUE(VariantUtility::has_utility_function(all_names[i]));
		counts[VariantUtility::get_utility_function_category(all_names[i])]++;
		const UtilityFunctionCategory expected = i < 59 ? UTILITY_CATEGORY_MATH : (i < 67 ? UTILITY_CATEGORY_RANDOM : UTILITY_CATEGORY_GENERAL);
		EXPECT_EQ(VariantUtility::get_utility_function_category(all_names[i]), expected) << all_names[i];
	}
	EXPECT_EQ(counts[0], 59);
	EXPECT_EQ(counts[1], 8);
	EXPECT_EQ(counts[2], 25);
	EXPECT_FALSE(VariantUtility::has_utility_function("_typeof"));
	EXPECT_FALSE(VariantUtility::has_utility_function(""));
}

TEST_F(UtilityTest, Signatures) {
	EXPECT_EQ(VariantUtility::get_utility_function_argument_count("max"), 2);
	EXPECT_EQ(VariantUtility::get_utility_function_argument_count("print"), 1);
	EXPECT_EQ(VariantUtility::get_utility_function_argument_count("randi"), 0);
	EXPECT_TRUE(VariantUtility::is_utility_function_vararg("max"));
	EXPECT_TRUE(VariantUtility::is_utility_function_vararg("print"));
	EXPECT_FALSE(VariantUtility::is_utility_function_vararg("randi"));
	for (const char *name : { "randomize", "seed", "push_error" }) {
		EXPECT_FALSE(VariantUtility::has_utility_function_return_value(name)) << name;
	}
	EXPECT_TRUE(VariantUtility::has_utility_function_return_value("abs"));
	EXPECT_EQ(VariantUtility::get_utility_function_return_type("abs"), Variant::NIL);
	EXPECT_EQ(VariantUtility::get_utility_function_return_type("rand_from_seed"), Variant::PACKED_INT64_ARRAY);
	EXPECT_EQ(VariantUtility::get_utility_function_return_type("instance_from_id"), Variant::OBJECT);
	EXPECT_EQ(VariantUtility::get_utility_function_return_type("str"), Variant::STRING);
	for (int i = 0; i < 3; i++) {
		EXPECT_EQ(VariantUtility::get_utility_function_argument_type("wrap", i), Variant::NIL);
		EXPECT_EQ(VariantUtility::get_utility_function_argument_type("clamp", i), Variant::NIL);
	}
	EXPECT_EQ(VariantUtility::get_utility_function_argument_type("typeof", 0), Variant::NIL);
	EXPECT_EQ(VariantUtility::get_utility_function_argument_type("posmod", 1), Variant::INT);
	EXPECT_EQ(VariantUtility::get_utility_function_argument_type("posmod", 2), Variant::NIL);
	EXPECT_EQ(VariantUtility::get_utility_function_argument_type("bytes2var", 0), Variant::PACKED_BYTE_ARRAY);
	EXPECT_EQ(VariantUtility::get_utility_function_argument_type("nope", 0), Variant::NIL);
	EXPECT_EQ(VariantUtility::get_utility_function_argument_name("sin", 0), "angle_rad");
	EXPECT_EQ(VariantUtility::get_utility_function_argument_name("bezier_interpolate", 2), "control_2");
	EXPECT_EQ(VariantUtility::get_utility_function_argument_name("range_lerp", 2), "istop");
	EXPECT_EQ(VariantUtility::get_utility_function_argument_name("inverse_lerp", 2), "weight");
	EXPECT_EQ(VariantUtility::get_utility_function_argument_name("nope", 0), "");
	EXPECT_EQ(VariantUtility::get_utility_function_hash("sin"), VariantUtility::get_utility_function_hash("cos"));
	EXPECT_NE(VariantUtility::get_utility_function_hash("sin"), VariantUtility::get_utility_function_hash("atan2"));
}

// The signature hash, computed here apart from the engine: MurmurHash3's 32-bit block step over
// the vararg flag, the return flag and type, the count and each argument type, then its finaliser.
uint32_t murmur_step(uint32_t p_word, uint32_t p_hash) {
	p_word *= 0xcc9e2d51u;
	p_word = (p_word << 15) | (p_word >> 17);
	p_word *= 0x1b873593u;
	p_hash ^= p_word;
	p_hash = (p_hash << 13) | (p_hash >> 19);
	return p_hash * 5u + 0xe6546b64u;
}

uint32_t signature_hash(std::vector<uint32_t> p_words) {
	uint32_t h = 0x7F07C65;
	for (uint32_t w : p_words) {
		h = murmur_step(w, h);
	}
	h ^= h >> 16;
	h *= 0x85ebca6bu;
	h ^= h >> 13;
	h *= 0xc2b2ae35u;
	h ^= h >> 16;
	return h;
}

TEST_F(UtilityTest, SignatureHashesFollowTheSignature) {
	const struct {
		const char *name;
		std::vector<uint32_t> words;
	} cases[] = {
		{ "sin", { 0, 1, Variant::FLOAT, 1, Variant::FLOAT } },
		{ "atan2", { 0, 1, Variant::FLOAT, 2, Variant::FLOAT, Variant::FLOAT } },
		{ "posmod", { 0, 1, Variant::INT, 2, Variant::INT, Variant::INT } },
		{ "randomize", { 0, 0, 0 } },
		{ "max", { 1, 1, Variant::NIL, 2, Variant::NIL, Variant::NIL } },
		{ "print", { 1, 0, 1, Variant::NIL } },
		{ "typeof", { 0, 1, Variant::INT, 1, Variant::NIL } },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(VariantUtility::get_utility_function_hash(c.name), signature_hash(c.words)) << c.name;
	}
}

TEST_F(UtilityTest, PointerAndValidatedFormsGiveTheGenericResults) {
	double from = 2.0, to = 4.0, weight = 0.25, result = 0;
	const void *args[] = { &from, &to, &weight };
	VariantUtility::get_ptr_utility_function("lerp")(&result, args, 3);
	EXPECT_EQ(result, 2.5);
	int64_t a = 3, b = 7, imax = 0;
	const void *iargs[] = { &a, &b };
	VariantUtility::get_ptr_utility_function("maxi")(&imax, iargs, 2);
	EXPECT_EQ(imax, 7);
	Variant v1 = 1, v2 = 5, v3 = 2;
	const void *vargs[] = { &v1, &v2, &v3 };
	Variant vmax;
	VariantUtility::get_ptr_utility_function("max")(&vmax, vargs, 3);
	EXPECT_EQ(vmax, Variant(5));
	String text;
	VariantUtility::get_ptr_utility_function("str")(&text, vargs, 3);
	EXPECT_EQ(text, "152");
	const Variant *vptrs[] = { &v1, &v2, &v3 };
	Variant r;
	VariantUtility::get_validated_utility_function("clamp")(&r, vptrs, 3);
	EXPECT_EQ(r, Variant(2));
	EXPECT_EQ(VariantUtility::get_validated_utility_function("nope"), nullptr);
	EXPECT_EQ(VariantUtility::get_ptr_utility_function("nope"), nullptr);
}

struct FloatCase {
	const char *name;
	std::vector<double> args;
	double expected;
};

TEST_F(UtilityTest, FloatFunctions) {
	const double inf = std::numeric_limits<double>::infinity();
	const double nan = std::numeric_limits<double>::quiet_NaN();
	const FloatCase cases[] = {
		{ "snapped", { 7.3, 0 }, 7.3 },
		{ "snapped", { 7.3, 2 }, 8.0 },
		{ "snapped", { -2.5, 5 }, 0.0 },
		{ "snapped", { -2.6, 5 }, -5.0 },
		{ "fposmod", { -1.5, 1 }, 0.5 },
		{ "fposmod", { 1.5, -1 }, -0.5 },
		{ "wrapf", { 5.0, 0.0, 5.0 }, 0.0 },
		{ "wrapf", { 4.999995, 0.0, 5.0 }, 0.0 },
		{ "wrapf", { 3.0, 2.0, 2.000001 }, 2.0 },
		{ "ease", { 0.5, 2.0 }, 0.25 },
		{ "ease", { 0.5, 0.5 }, 0.75 },
		{ "ease", { 0.25, -2.0 }, 0.125 },
		{ "ease", { 2, 1 }, 1.0 },
		{ "ease", { 0.3, 0 }, 0.0 },
		{ "smoothstep", { 1, 1, 5 }, 1.0 },
		{ "smoothstep", { 0, 2, 1 }, 0.5 },
		{ "smoothstep", { 0, 2, 3 }, 1.0 },
		{ "smoothstep", { 2, 0, 1 }, 0.5 },
		{ "move_toward", { 0, 10, 3 }, 3 },
		{ "move_toward", { 0, 2, 3 }, 2 },
		{ "move_toward", { 5, 5, 1 }, 5 },
		{ "move_toward", { 0, 10, -1 }, -1 },
		{ "lerp_angle", { 0, 3 * M_PI / 2, 0.5 }, -M_PI / 4 },
		{ "lerp_angle", { 0, 2 * M_PI, 1 }, 0 },
		{ "pingpong", { 5, 0 }, 0.0 },
		{ "pingpong", { 3, 2 }, 1.0 },
		{ "pingpong", { -1, 2 }, 1.0 },
		{ "signf", { -0.0 }, 0.0 },
		{ "signf", { nan }, 1.0 },
		{ "maxf", { nan, 1 }, 1.0 },
		{ "clampf", { 1, 5, 0 }, 5 },
		{ "round", { -2.5 }, -3.0 },
		{ "round", { 2.5 }, 3.0 },
		{ "absf", { -0.0 }, 0.0 },
		{ "linear2db", { 10 }, std::log(10.0) * 8.685889638065037 },
		{ "db2linear", { 20 }, std::exp(20 * 0.11512925464970228) },
		{ "deg2rad", { 180 }, 180 * 0.017453292519943295 },
		{ "bezier_interpolate", { 0, 1, 2, 3, 0.5 }, 1.5 },
		{ "cubic_interpolate", { 0, 1, 0, 1, 0.5 }, 0.5 },
		{ "inverse_lerp", { 2, 4, 3 }, 0.5 },
		{ "range_lerp", { 5, 0, 10, 100, 200 }, 150 },
		{ "log", { 0 }, -inf },
	};
	for (const FloatCase &c : cases) {
		std::vector<Variant> args(c.args.begin(), c.args.end());
		Variant r = call(c.name, args);
		ASSERT_EQ(r.get_type(), Variant::FLOAT) << c.name;
		EXPECT_DOUBLE_EQ(double(r), c.expected) << c.name << "(" << c.args[0] << ")";
	}
	EXPECT_FALSE(std::signbit(double(call("fposmod", { -0.0, 1.0 }))));
	EXPECT_TRUE(std::signbit(double(call("floor", { -0.0 }))));
	EXPECT_TRUE(std::signbit(double(call("ceil", { -0.5 }))));
	EXPECT_TRUE(std::isnan(double(call("maxf", { 1, nan }))));
	EXPECT_TRUE(std::isnan(double(call("clampf", { nan, 0, 1 }))));
	EXPECT_TRUE(std::isnan(double(call("sqrt", { -1 }))));
}

struct IntCase {
	const char *name;
	std::vector<int64_t> args;
	int64_t expected;
};

TEST_F(UtilityTest, IntFunctions) {
	const IntCase cases[] = {
		{ "posmod", { -7, 3 }, 2 },
		{ "posmod", { 7, -3 }, -2 },
		{ "posmod", { INT64_MIN, -1 }, 0 },
		{ "wrapi", { -1, 0, 10 }, 9 },
		{ "wrapi", { 5, 3, 3 }, 3 },
		{ "wrapi", { 4294967297LL, 0, 10 }, 7 },
		{ "wrapi", { INT64_MIN, 0, -1 }, 0 },
		{ "absi", { INT64_MIN }, INT64_MIN },
		{ "absi", { -5 }, 5 },
		{ "signi", { -9 }, -1 },
		{ "clampi", { 1, 5, 0 }, 5 },
		{ "clampi", { 7, 5, 0 }, 0 },
		{ "nearest_po2", { 0 }, 0 },
		{ "nearest_po2", { -3 }, 0 },
		{ "nearest_po2", { 1 }, 1 },
		{ "nearest_po2", { 1025 }, 2048 },
		{ "nearest_po2", { (1LL << 62) + 1 }, INT64_MIN },
	};
	for (const IntCase &c : cases) {
		std::vector<Variant> args(c.args.begin(), c.args.end());
		Variant r = call(c.name, args);
		ASSERT_EQ(r.get_type(), Variant::INT) << c.name;
		EXPECT_EQ(int64_t(r), c.expected) << c.name << "(" << c.args[0] << ")";
	}
	const std::pair<double, int64_t> decimals[] = { { 0.1, 1 }, { 0.25, 1 }, { 0.05, 2 }, { 0.001, 3 }, { 1.0, 0 }, { 1.5, 1 }, { 0.0125, 2 }, { -0.5, 1 } };
	for (const auto &d : decimals) {
		EXPECT_EQ(int64_t(call("step_decimals", { d.first })), d.second) << d.first;
	}
}

TEST_F(UtilityTest, PosmodByZeroReportsAndGivesZero) {
	ReportCapture capture;
	EXPECT_EQ(int64_t(call("posmod", { 5, 0 })), 0);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"p_y == 0\" is true. Returning: 0");
}

TEST_F(UtilityTest, ApproximateTests) {
	const double inf = std::numeric_limits<double>::infinity();
	const double nan = std::numeric_limits<double>::quiet_NaN();
	EXPECT_TRUE(bool(call("is_equal_approx", { 100000, 100000.5 })));
	EXPECT_FALSE(bool(call("is_equal_approx", { 0.00001, 0 })));
	EXPECT_TRUE(bool(call("is_equal_approx", { inf, inf })));
	EXPECT_FALSE(bool(call("is_equal_approx", { nan, nan })));
	EXPECT_TRUE(bool(call("is_inf", { -inf })));
	EXPECT_FALSE(bool(call("is_inf", { nan })));
	EXPECT_TRUE(bool(call("is_nan", { nan })));
	EXPECT_TRUE(bool(call("is_zero_approx", { 0.000009 })));
}

TEST_F(UtilityTest, FunctionsOverSeveralTypes) {
	EXPECT_EQ(call("abs", { Vector2i(-3, 4) }), Variant(Vector2i(3, 4)));
	EXPECT_EQ(call("abs", { -2.5 }), Variant(2.5));
	EXPECT_EQ(call("abs", { -2 }), Variant(2));
	Variant s = call("sign", { Vector3(-2, 0, NAN) });
	EXPECT_EQ(s, Variant(Vector3(-1, 0, 1)));
	EXPECT_EQ(call("sign", { -7 }), Variant(-1));
	EXPECT_EQ(call("wrap", { -1, 0, 10 }), Variant(9));
	EXPECT_EQ(call("wrap", { -1, 0, 10.0 }), Variant(9.0));
	EXPECT_EQ(call("wrap", { 4294967297LL, 0, 10 }), Variant(1));
	EXPECT_EQ(call("clamp", { 5, 0, 3 }), Variant(3));
	EXPECT_EQ(call("clamp", { -1, 0, 3 }), Variant(0));
	EXPECT_EQ(call("clamp", { 1, 5, 0 }), Variant(0));
	Variant m = call("max", { 1, 3, 2 });
	EXPECT_EQ(m, Variant(3));
	EXPECT_EQ(call("max", { 1, 1.0 }).get_type(), Variant::INT);
	EXPECT_EQ(call("max", { 1.0, 1 }).get_type(), Variant::FLOAT);
	EXPECT_EQ(call("min", { 2, 2.0 }).get_type(), Variant::INT);
	EXPECT_EQ(call("min", { 4, -1, 3 }), Variant(-1));
}

struct ErrorCase {
	const char *name;
	std::vector<Variant> args;
	CE::Error error;
	int argument;
	int expected;
	bool nil_result;
};

TEST_F(UtilityTest, CallErrors) {
	const ErrorCase cases[] = {
		{ "nope", { 1 }, CE::CALL_ERROR_INVALID_METHOD, 0, 0, true },
		{ "atan2", { 1 }, CE::CALL_ERROR_TOO_FEW_ARGUMENTS, 0, 2, true },
		{ "atan2", { 1, 2, 3 }, CE::CALL_ERROR_TOO_MANY_ARGUMENTS, 0, 2, true },
		{ "atan2", { "a", Array() }, CE::CALL_ERROR_INVALID_ARGUMENT, 0, Variant::FLOAT, true },
		{ "posmod", { 1, "x" }, CE::CALL_ERROR_INVALID_ARGUMENT, 1, Variant::INT, true },
		{ "abs", { "x" }, CE::CALL_ERROR_INVALID_METHOD, 0, 0, true },
		{ "max", { 1 }, CE::CALL_ERROR_TOO_FEW_ARGUMENTS, 0, 2, true },
		{ "max", { 1, "s" }, CE::CALL_ERROR_INVALID_ARGUMENT, 1, Variant::INT, true },
		{ "wrap", { "s", 0, 1 }, CE::CALL_ERROR_INVALID_ARGUMENT, 0, Variant::FLOAT, true },
		{ "wrap", { 1, "s", 1 }, CE::CALL_ERROR_INVALID_ARGUMENT, 1, Variant::INT, true },
		{ "clamp", { 1, "s", 2 }, CE::CALL_ERROR_INVALID_ARGUMENT, 1, Variant::INT, true },
		{ "weakref", { 5 }, CE::CALL_ERROR_INVALID_ARGUMENT, 0, Variant::OBJECT, true },
		{ "str2var", { 5 }, CE::CALL_ERROR_INVALID_ARGUMENT, 0, Variant::STRING, true },
		{ "bytes2var", { 5 }, CE::CALL_ERROR_INVALID_ARGUMENT, 0, Variant::PACKED_BYTE_ARRAY, true },
	};
	for (const ErrorCase &c : cases) {
		CE error;
		Variant r = call(c.name, c.args, &error);
		EXPECT_EQ(error.error, c.error) << c.name;
		EXPECT_EQ(error.argument, c.argument) << c.name;
		EXPECT_EQ(error.expected, c.expected) << c.name;
		EXPECT_EQ(r.get_type() == Variant::NIL, c.nil_result) << c.name;
	}
	// A refused argument stops the call: seed("abc") must not reseed with 0.
	CE error;
	call("seed", { 5 });
	const int64_t expected = call("randi", {});
	call("seed", { 5 });
	call("seed", { "abc" }, &error);
	EXPECT_EQ(error.error, CE::CALL_ERROR_INVALID_ARGUMENT);
	EXPECT_EQ(int64_t(call("randi", {})), expected);
	EXPECT_EQ(double(call("sin", { true })), std::sin(1.0));
	EXPECT_EQ(call("seed", { 1.5 }).get_type(), Variant::NIL);
	// A wrong count leaves the result as it was.
	Variant keep = "kept";
	const Variant one = 1;
	const Variant *args[] = { &one };
	VariantUtility::call_utility_function("atan2", &keep, args, 1, error);
	EXPECT_EQ(keep, Variant("kept"));
	Variant r = call("str", {}, &error);
	EXPECT_EQ(error.error, CE::CALL_ERROR_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(error.argument, 1);
	EXPECT_EQ(r, Variant(String()));
}

TEST_F(UtilityTest, RegistrationErrors) {
	ReportCapture capture;
	UtilityFunctionRecord record;
	record.argcount = 3;
	record.argnames.push_back("a");
	record.argnames.push_back("b");
	VariantUtility::register_utility_function("three", record);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"argnames.size() != bfi.argcount\" is true.");
	EXPECT_EQ(capture.reports.back().message, "wrong number of arguments binding utility function: three");
	EXPECT_FALSE(VariantUtility::has_utility_function("three"));

	VariantUtility::register_utility_function("_sin", record);
	EXPECT_EQ(capture.last_error(), "Condition \"utility_function_table.has(sname)\" is true.");
	EXPECT_EQ(VariantUtility::get_utility_function_count(), 92);
	EXPECT_EQ(VariantUtility::get_utility_function_argument_count("sin"), 1);

	capture.clear();
	EXPECT_EQ(VariantUtility::get_utility_function_hash("nope"), 0u);
	EXPECT_EQ(capture.last_error(), "Condition \"!bfi\" is true. Returning: 0");
	EXPECT_EQ(VariantUtility::get_utility_function_argument_name("sin", 1), "");
	EXPECT_EQ(capture.last_error(), "Index p_arg = 1 is out of bounds (bfi->argnames.size() = 1).");
	EXPECT_EQ(VariantUtility::get_utility_function_argument_name("print", 0), "");
	EXPECT_EQ(capture.last_error(), "Index p_arg = 0 is out of bounds (bfi->argnames.size() = 0).");
}

TEST_F(UtilityTest, RandomFunctionsFollowTheGenerator) {
	call("seed", { 0 });
	const int64_t first_three[] = { 881477183, 1327520283, 692503688 };
	pcg32 outside(0, RandomPCG::DEFAULT_STREAM);
	for (int64_t expected : first_three) {
		const int64_t drawn = call("randi", {});
		EXPECT_EQ(drawn, expected);
		EXPECT_EQ(drawn, int64_t(outside()));
	}
	call("seed", { 12345 });
	pcg32 outside_again(12345, RandomPCG::DEFAULT_STREAM);
	for (int i = 0; i < 100; i++) {
		EXPECT_EQ(int64_t(call("randi", {})), int64_t(outside_again()));
	}
	call("seed", { 0 });
	RandomPCG reference(0, RandomPCG::DEFAULT_STREAM);
	for (int i = 0; i < 4; i++) {
		EXPECT_EQ(int64_t(call("randi", {})), int64_t(reference.rand()));
	}
	EXPECT_EQ(call("randi_range", { 5, 5 }), Variant(5));
	for (int i = 0; i < 50; i++) {
		int64_t r = call("randi_range", { 10, 1 });
		EXPECT_TRUE(r >= 1 && r <= 10);
		r = call("randi_range", { 4294967296LL, 4294967300LL });
		EXPECT_TRUE(r >= 0 && r <= 4);
		double f = call("randf", {});
		EXPECT_TRUE(f >= 0.0 && f <= 1.0);
		r = call("randi_range", { INT32_MIN, INT32_MAX });
		EXPECT_TRUE(r >= INT32_MIN && r <= INT32_MAX);
	}
	EXPECT_EQ(double(call("randf_range", { 2, 2 })), 2.0);
	const PackedInt64Array zero = call("rand_from_seed", { 0 });
	EXPECT_EQ(zero[0], 881477183);
	EXPECT_EQ(zero[1], 0);
	EXPECT_EQ(PackedInt64Array(call("rand_from_seed", { 1 }))[0], 1811587497);
	PackedInt64Array first = call("rand_from_seed", { 7 });
	ASSERT_EQ(first.size(), 2);
	EXPECT_EQ(first[1], 7);
	PackedInt64Array again = call("rand_from_seed", { first[1] });
	EXPECT_EQ(again[0], first[0]);
}

TEST_F(UtilityTest, GeneralFunctions) {
	EXPECT_EQ(call("str", { 1, "a", 2.5 }), Variant("1a2.5"));
	EXPECT_EQ(call("error_string", { 0 }), Variant("OK"));
	EXPECT_EQ(call("error_string", { 48 }), Variant("Printer on fire"));
	EXPECT_EQ(call("error_string", { 49 }), Variant("(invalid error code)"));
	EXPECT_EQ(call("error_string", { -1 }), Variant("(invalid error code)"));
	EXPECT_EQ(call("error_string", { 4294967297LL }), Variant("Failed"));
	EXPECT_EQ(call("typeof", { Variant() }), Variant(0));
	EXPECT_EQ(call("typeof", { 1.5 }), Variant(3));
	EXPECT_EQ(call("var2str", { Vector2(1, 2) }), Variant("Vector2(1, 2)"));
	EXPECT_EQ(call("str2var", { "Vector2(1, 2)" }), Variant(Vector2(1, 2)));
	EXPECT_EQ(call("str2var", { "" }).get_type(), Variant::NIL);
	Array values;
	values.push_back(1);
	values.push_back("two");
	Variant bytes = call("var2bytes", { values });
	EXPECT_EQ(bytes.get_type(), Variant::PACKED_BYTE_ARRAY);
	EXPECT_EQ(call("bytes2var", { bytes }), Variant(values));
	EXPECT_EQ(call("bytes2var", { PackedByteArray() }).get_type(), Variant::NIL);
	EXPECT_EQ(call("hash", { "abc" }), Variant(int64_t(Variant("abc").hash())));
	EXPECT_FALSE(bool(call("is_instance_valid", { 5 })));
	EXPECT_EQ(call("instance_from_id", { 0 }).get_type(), Variant::OBJECT);
	EXPECT_EQ(call("instance_from_id", { 0 }).get_validated_object(), nullptr);
	int64_t a = call("rid_allocate_id", {});
	int64_t b = call("rid_allocate_id", {});
	EXPECT_EQ(b, a + 1);
	EXPECT_EQ(::RID(call("rid_from_int64", { 5 })).get_id(), 5u);
}

TEST_F(UtilityTest, ObjectFunctions) {
	Object *object = memnew(Object);
	const int64_t id = int64_t(uint64_t(object->get_instance_id()));
	EXPECT_TRUE(bool(call("is_instance_id_valid", { id })));
	Variant held = call("instance_from_id", { id });
	EXPECT_EQ(held.get_validated_object(), object);
	EXPECT_TRUE(bool(call("is_instance_valid", { held })));
	Variant weak = call("weakref", { held });
	ASSERT_NE(Object::cast_to<WeakRef>(weak.get_validated_object()), nullptr);
	memdelete(object);
	EXPECT_FALSE(bool(call("is_instance_valid", { held })));
	EXPECT_FALSE(bool(call("is_instance_id_valid", { id })));
	Variant empty = call("weakref", { Variant() });
	EXPECT_EQ(Object::cast_to<WeakRef>(empty.get_validated_object())->get_ref().get_type(), Variant::NIL);
}

struct PrintCapture {
	PrintHandlerRecord record;
	std::vector<std::pair<std::string, bool>> lines; // text, error

	static void handler(void *p_self, const String &p_string, bool p_error, bool) {
		static_cast<PrintCapture *>(p_self)->lines.push_back({ p_string.utf8().get_data(), p_error });
	}
	PrintCapture() {
		record.printfunc = handler;
		record.userdata = this;
		add_print_handler(&record);
	}
	~PrintCapture() { remove_print_handler(&record); }
};

TEST_F(UtilityTest, PrintFunctionsJoinTheirValues) {
	PrintCapture capture;
	call("printt", { 1, 2 });
	call("prints", { 1, "a", 2.5 });
	call("print", {});
	call("printerr", { "x", 1 });
	call("print_verbose", { "not shown" });
	ASSERT_EQ(capture.lines.size(), 4u);
	EXPECT_EQ(capture.lines[0].first, "1\t2");
	EXPECT_EQ(capture.lines[1].first, "1 a 2.5");
	EXPECT_EQ(capture.lines[2].first, "");
	EXPECT_EQ(capture.lines[3].first, "x1");
	EXPECT_TRUE(capture.lines[3].second);
}

TEST_F(UtilityTest, PushErrorAndWarningReportFromTheirOwnPlace) {
	ReportCapture capture;
	call("push_error", { "bad ", 1 });
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].function, "push_error");
	EXPECT_EQ(capture.reports[0].file, "core/variant/variant_utility");
	EXPECT_EQ(capture.reports[0].line, 675);
	EXPECT_EQ(capture.reports[0].error, "bad 1");
	EXPECT_EQ(capture.reports[0].type, ERR_REPORT_ERROR);
	call("push_warning", { "careful" });
	EXPECT_EQ(capture.reports[1].function, "push_warning");
	EXPECT_EQ(capture.reports[1].line, 695);
	EXPECT_EQ(capture.reports[1].type, ERR_REPORT_WARNING);
}

} // namespace
