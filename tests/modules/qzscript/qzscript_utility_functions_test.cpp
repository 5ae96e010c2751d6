#include "modules/qzscript/qzscript_rpc_callable.h"
#include "modules/qzscript/qzscript_utility_functions.h"

#include "core/math/color.h"
#include "core/object/object.h"
#include "core/variant/array.h"

#include "tests/modules/qzscript/qzscript_core_test.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

static std::string u8(const String &p_str) {
	return p_str.utf8().get_data();
}

class QZScriptUtilityTest : public QZScriptCoreTest {
protected:
	Variant result;
	Callable::CallError error;

	void call(const char *p_name, std::vector<Variant> p_args) {
		std::vector<const Variant *> pointers;
		for (const Variant &arg : p_args) {
			pointers.push_back(&arg);
		}
		error = Callable::CallError();
		result = Variant("untouched");
		QZScriptUtilityFunctions::get_function(p_name)(&result, pointers.data(), int(pointers.size()), error);
	}
	void expect_error(Callable::CallError::Error p_error, int p_argument, int p_expected) {
		EXPECT_EQ(error.error, p_error);
		EXPECT_EQ(error.argument, p_argument);
		EXPECT_EQ(error.expected, p_expected);
	}
};

struct CharCase {
	int64_t code;
	const char *text; // Null when the code is refused.
};

class QZScriptCharTest : public QZScriptUtilityTest, public testing::WithParamInterface<CharCase> {};

TEST_P(QZScriptCharTest, MakesOneCharacterOrRefuses) {
	call("char", { GetParam().code });
	if (GetParam().text) {
		EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
		EXPECT_EQ(u8(result), GetParam().text);
	} else {
		expect_error(Callable::CallError::CALL_ERROR_INVALID_ARGUMENT, 0, Variant::INT);
		EXPECT_EQ(result.get_type(), Variant::NIL);
	}
}

INSTANTIATE_TEST_SUITE_P(Codes, QZScriptCharTest,
		testing::Values(CharCase{ 65, "A" }, CharCase{ 0, "" }, CharCase{ 0x1F600, "\xF0\x9F\x98\x80" }, CharCase{ 0x10FFFF, "\xF4\x8F\xBF\xBF" },
				CharCase{ -1, nullptr }, CharCase{ 0xD800, nullptr }, CharCase{ 0xDFFF, nullptr }, CharCase{ 0x110000, nullptr }, CharCase{ 0x100000041, nullptr }));

TEST_F(QZScriptUtilityTest, CharChecksItsArguments) {
	call("char", { 1.5 });
	expect_error(Callable::CallError::CALL_ERROR_INVALID_ARGUMENT, 0, Variant::INT);
	call("char", {});
	expect_error(Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS, 1, 1);
	call("char", { 1, 2 });
	expect_error(Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS, 1, 1);
	EXPECT_EQ(result.get_type(), Variant::NIL);
}

TEST_F(QZScriptUtilityTest, Convert) {
	call("convert", { 1.75, Variant::INT });
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(result, Variant(1));
	for (int64_t type : { int64_t(35), int64_t(-1) }) {
		call("convert", { 1, type });
		expect_error(Callable::CallError::CALL_ERROR_INVALID_ARGUMENT, 0, Variant::INT);
		EXPECT_EQ(u8(result), "Invalid type argument to convert(), use TYPE_* constants.");
	}
	call("convert", { 1, 2.0 });
	expect_error(Callable::CallError::CALL_ERROR_INVALID_ARGUMENT, 1, Variant::INT);
	EXPECT_EQ(result.get_type(), Variant::NIL);
	call("convert", { 1, 2, 3 });
	expect_error(Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS, 2, 2);
}

struct RangeCase {
	std::vector<Variant> args;
	const char *text;
};

class QZScriptRangeTest : public QZScriptUtilityTest, public testing::WithParamInterface<RangeCase> {};

TEST_P(QZScriptRangeTest, Elements) {
	call("range", GetParam().args);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(u8(result.stringify()), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Ranges, QZScriptRangeTest,
		testing::Values(RangeCase{ { 3 }, "[0, 1, 2]" }, RangeCase{ { 0 }, "[]" }, RangeCase{ { 2.5 }, "[0, 1]" }, RangeCase{ { 2, 5 }, "[2, 3, 4]" },
				RangeCase{ { 5, 2 }, "[]" }, RangeCase{ { 0, 10, 3 }, "[0, 3, 6, 9]" }, RangeCase{ { 10, 0, -4 }, "[10, 6, 2]" }, RangeCase{ { 0, 5, -1 }, "[]" }));

TEST_F(QZScriptUtilityTest, RangeErrors) {
	call("range", { 0, 5, 0 });
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_INVALID_METHOD);
	EXPECT_EQ(u8(result), "Step argument is zero!");
	call("range", { 1, "a" });
	expect_error(Callable::CallError::CALL_ERROR_INVALID_ARGUMENT, 1, Variant::FLOAT);
	call("range", {});
	expect_error(Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS, 1, 1);
	call("range", { 1, 2, 3, 4 });
	expect_error(Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS, 3, 3);
}

TEST_F(QZScriptUtilityTest, LenStrColor8TypeExists) {
	call("len", { String::from_utf8("h\xC3\xA9llo") });
	EXPECT_EQ(result, Variant(5));
	Array array;
	array.push_back(1);
	call("len", { array });
	EXPECT_EQ(result, Variant(1));
	call("len", { 3 });
	expect_error(Callable::CallError::CALL_ERROR_INVALID_ARGUMENT, 0, Variant::NIL);
	EXPECT_EQ(u8(result), "Value of type 'int' can't provide a length.");

	call("str", { 1, "a", true });
	EXPECT_EQ(u8(result), "1atrue");
	call("str", {});
	expect_error(Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS, 1, 1);

	call("Color8", { 255, 0, 51 });
	EXPECT_EQ(Color(result), Color(1, 0, 0.2f, 1));
	call("Color8", { 255, 0, 0.5 });
	expect_error(Callable::CallError::CALL_ERROR_INVALID_ARGUMENT, 2, Variant::INT);
	call("Color8", { 1, 2 });
	expect_error(Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS, 3, 3);

	call("type_exists", { "Object" });
	EXPECT_EQ(result, Variant(true));
	call("type_exists", { "NoSuchClass" });
	EXPECT_EQ(result, Variant(false));

	call("print_stack", { 1 });
	expect_error(Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS, 0, 0);
}

TEST_F(QZScriptUtilityTest, TableKeepsFirstRegistration) {
	ReportCapture capture;
	QZScriptUtilityFunctions::_register_function("char", MethodInfo("char"), nullptr, false);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"function_table().has(sname)\" is true.");
	EXPECT_NE(QZScriptUtilityFunctions::get_function("char"), nullptr);
	int listed = 0;
	for (const StringName &name : QZScriptUtilityFunctions::get_function_names()) {
		listed += name == StringName("char");
	}
	EXPECT_EQ(listed, 1);
	EXPECT_TRUE(QZScriptUtilityFunctions::is_function_constant("char"));
	EXPECT_EQ(QZScriptUtilityFunctions::get_function_info("Color8").default_arguments.size(), 1);

	capture.clear();
	EXPECT_EQ(QZScriptUtilityFunctions::get_function("nothing"), nullptr);
	EXPECT_EQ(capture.last_error(), "Condition \"!info\" is true. Returning: nullptr");
}

TEST_F(QZScriptUtilityTest, RpcCallableHoldsItsObjectById) {
	Object *object = memnew(Object);
	ReportCapture capture;
	Callable callable(memnew(QZScriptRPCCallable(object, "get_instance_id")));
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].message, "RPC can only be defined on class that extends Node.");
	EXPECT_EQ(capture.reports[0].file, "modules/qzscript/qzscript_rpc_callable.cpp");

	Variant ret;
	Callable::CallError call_error;
	callable.callp(nullptr, 0, ret, call_error);
	EXPECT_EQ(call_error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(ret, Variant(int64_t(object->get_instance_id())));
	EXPECT_EQ(u8(String(Variant(callable))), "Object()::get_instance_id (rpc)");

	callable.rpcp(1, nullptr, 0, call_error);
	EXPECT_EQ(call_error.error, Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL);

	Callable same(memnew(QZScriptRPCCallable(object, "get_instance_id")));
	Callable other_method(memnew(QZScriptRPCCallable(object, "free")));
	EXPECT_TRUE(callable == same);
	EXPECT_FALSE(callable == other_method);

	memdelete(object);
	call_error = Callable::CallError();
	callable.callp(nullptr, 0, ret, call_error);
	EXPECT_EQ(call_error.error, Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL);
}
