// The expression evaluator: parsing text into a tree, then evaluating it against inputs and a
// base object.

#include "core/math/expression.h"
#include "core/math/vector2.h"
#include "core/object/class_db.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_construct.h"
#include "core/variant/variant_setget.h"
#include "core/variant/variant_utility.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

class ExprProbe : public Object {
	QZCLASS(ExprProbe, Object);

	int value = 5;

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("get_value"), &ExprProbe::get_value);
		ClassDB::bind_method(D_METHOD("set_value", "value"), &ExprProbe::set_value);
		ClassDB::bind_method(D_METHOD("times", "by"), &ExprProbe::times);
		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::INT, "value"), "set_value", "get_value");
	}

public:
	int get_value() const { return value; }
	void set_value(int p_value) { value = p_value; }
	int times(int p_by) const { return value * p_by; }
};

// Shares the inputs array of a run and changes it from a call in the middle of the run.
class InputsChanger : public Object {
	QZCLASS(InputsChanger, Object);

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("grow"), &InputsChanger::grow);
		ClassDB::bind_method(D_METHOD("shrink"), &InputsChanger::shrink);
	}

public:
	Array inputs;

	int grow() {
		for (int i = 0; i < 100; i++) {
			inputs.push_back(i);
		}
		inputs.set(0, 10);
		return 1;
	}
	int shrink() {
		inputs.clear();
		return 0;
	}
};

std::string text(const String &p_string) {
	return p_string.utf8().get_data();
}

class ExpressionTest : public testing::Test {
protected:
	Ref<Expression> expr;

	void SetUp() override {
		StringName::setup();
		Variant::register_variant_operators();
		Variant::register_variant_constructors();
		VariantSetGet::register_member_setters_getters();
		VariantUtility::register_variant_utility_functions();
		ClassDB::register_class<ExprProbe>();
		ClassDB::register_class<InputsChanger>();
		ClassDB::register_class<Expression>();
		expr.instantiate();
	}
	void TearDown() override {
		expr.unref();
		VariantUtility::unregister_variant_utility_functions();
		VariantSetGet::unregister_member_setters_getters();
	}

	Variant eval(const String &p_text, const Array &p_inputs = Array(), const Vector<String> &p_names = Vector<String>(), Object *p_base = nullptr, bool p_const_only = false) {
		Error err = expr->parse(p_text, p_names);
		EXPECT_EQ(err, OK) << text(p_text) << ": " << text(expr->get_error_text());
		Variant result = expr->execute(p_inputs, p_base, true, p_const_only);
		EXPECT_FALSE(expr->has_execute_failed()) << text(p_text) << ": " << text(expr->get_error_text());
		return result;
	}

	std::string parse_error(const String &p_text, const Vector<String> &p_names = Vector<String>()) {
		EXPECT_EQ(expr->parse(p_text, p_names), ERR_INVALID_PARAMETER) << text(p_text);
		return text(expr->get_error_text());
	}

	std::string execute_error(const String &p_text, const Array &p_inputs = Array(), Object *p_base = nullptr, bool p_const_only = false) {
		EXPECT_EQ(expr->parse(p_text), OK) << text(p_text) << ": " << text(expr->get_error_text());
		Variant result = expr->execute(p_inputs, p_base, false, p_const_only);
		EXPECT_TRUE(expr->has_execute_failed()) << text(p_text);
		EXPECT_EQ(result, Variant()) << text(p_text);
		return text(expr->get_error_text());
	}
};

Array array_of(std::initializer_list<Variant> p_values) {
	Array a;
	for (const Variant &v : p_values) {
		a.push_back(v);
	}
	return a;
}

TEST_F(ExpressionTest, Hello) {
	ASSERT_EQ(expr->parse("1 + 2 * 3"), OK);
	EXPECT_EQ(expr->execute(), Variant(7));
	EXPECT_FALSE(expr->has_execute_failed());
}

TEST_F(ExpressionTest, LiteralsAndOperators) {
	struct Case {
		const char *text;
		Variant expected;
	};
	const Case cases[] = {
		{ "1 + 2 * 3", 7 },
		{ "(1 + 2) * 3", 9 },
		{ "2 ** 3 ** 2", 64 }, // Left first: (2 ** 3) ** 2.
		{ "-2 ** 2", -4 },	   // The power binds tighter than the prefix minus.
		{ "- - 3", 3 },
		{ "7 % 4 - 10 / 4", 1 },
		{ "1 << 4 >> 2", 4 },
		{ "6 & 3 | 8 ^ 1", 11 },
		{ "1 < 2 and 3 >= 3", true },
		{ "not 1 == 2", true },
		{ "!true || false", false },
		{ "true && not false", true },
		{ "2 in [1, 2]", true },
		{ "1 != 1.0", false },
		{ "0x1F", 31 },
		{ "0b101", 5 },
		{ "0X1F", 0 }, // The text after the expression is not parsed.
		{ "1E5", 1 },
		{ "1e5", 100000.0 },
		{ "1.5e-1", 0.15 },
		{ ".5", 0.5 },
		{ "1.", 1.0 },
		{ "1 2", 1 },
		{ "1)", 1 },
		{ "'it\\'s'", "it's" },
		{ "\"say 'hi'\"", "say 'hi'" },
		{ "'\\q\\t'", "q\t" },
		{ "'\\u00e9'", String::chr(0xE9) },
		{ "'\\uD83D\\uDE00'", String::chr(0x1F600) },
		{ "'\\U01F600'", String::chr(0x1F600) },
		{ "null", Variant() },
		{ "PI", Math_PI },
		{ "TAU", Math_TAU },
		{ "[1, 'a',]", array_of({ 1, "a" }) },
		{ "[]", Array() },
		{ "[[1], [2, 3]][1][0]", 2 },
		{ "{'a': 1, 'b': 2}['b']", 2 },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(eval(c.text), c.expected) << c.text;
	}
	EXPECT_TRUE(std::isinf(double(eval("INF"))));
	EXPECT_TRUE(std::isnan(double(eval("NAN"))));
}

TEST_F(ExpressionTest, ValuesAndCalls) {
	Dictionary d = eval("{'a': 1, 'a': 2, 3: [4]}");
	EXPECT_EQ(d.size(), 2);
	EXPECT_EQ(d["a"], Variant(2));
	EXPECT_EQ(d[3], Variant(array_of({ 4 })));
	EXPECT_EQ(eval("{}"), Variant(Dictionary()));

	EXPECT_EQ(eval("Vector2(1, 2)"), Variant(Vector2(1, 2)));
	EXPECT_EQ(eval("Vector2(1, 2).y + Vector2(3, 4)[0]"), Variant(5.0));
	EXPECT_EQ(eval("int(2.9) + int(true)"), Variant(3));
	EXPECT_EQ(eval("Nil()"), Variant());

	EXPECT_EQ(eval("max(1, 7, 3,)"), Variant(7));
	EXPECT_EQ(eval("sqrt(16)"), Variant(4.0));
	EXPECT_EQ(eval("abs(-3) + clamp(9, 0, 5)"), Variant(8));

	Vector<String> names;
	names.push_back("a");
	names.push_back("b");
	EXPECT_EQ(eval("a + b", array_of({ 2, 3 }), names), Variant(5));
	EXPECT_EQ(eval("a + b * $1", array_of({ 2, 3 }), names), Variant(11));
	EXPECT_EQ(eval("$4294967296", array_of({ 7 })), Variant(7)); // The index wraps at 32 bits.
	EXPECT_EQ(eval("1.2.3"), Variant(1.2));
	EXPECT_EQ(execute_error("Pi + nan"), "self can't be used because instance is null (not passed)");

	Vector<String> twice;
	twice.push_back("x");
	twice.push_back("x");
	EXPECT_EQ(eval("x", array_of({ 1, 2 }), twice), Variant(1));
	// Reserved words win over input names; the input stays reachable by number.
	Vector<String> reserved;
	reserved.push_back("PI");
	EXPECT_EQ(eval("$0", array_of({ 9 }), reserved), Variant(9));
	EXPECT_NE(eval("PI", array_of({ 9 }), reserved), Variant(9));
}

TEST_F(ExpressionTest, BaseInstance) {
	ExprProbe *probe = memnew(ExprProbe);
	EXPECT_EQ(eval("get_value() + self.get_value()", Array(), Vector<String>(), probe), Variant(10));
	EXPECT_EQ(eval("value * 2", Array(), Vector<String>(), probe), Variant(10));
	EXPECT_EQ(eval("times(3)", Array(), Vector<String>(), probe), Variant(15));
	EXPECT_EQ(eval("self", Array(), Vector<String>(), probe), Variant(probe));

	// A call to a method named like an input still goes to the base instance.
	Vector<String> names;
	names.push_back("times");
	EXPECT_EQ(eval("times(2) + times", array_of({ 1 }), names, probe), Variant(11));

	EXPECT_EQ(eval("set_value(7)", Array(), Vector<String>(), probe), Variant());
	EXPECT_EQ(probe->get_value(), 7);

	// Only const calls when asked; the rest of the language is unchanged.
	EXPECT_EQ(eval("times(2) + max(1, 2) + int(1.5)", Array(), Vector<String>(), probe, true), Variant(17));
	EXPECT_EQ(execute_error("set_value(1)", Array(), probe, true), "On call to 'set_value':");
	EXPECT_EQ(probe->get_value(), 7);
	EXPECT_EQ(execute_error("free()", Array(), probe, true), "On call to 'free':");
	EXPECT_EQ(execute_error("missing()", Array(), probe, true), "On call to 'missing':");
	EXPECT_EQ(execute_error("nothing", Array(), probe), "Invalid named index 'nothing' for base type Object");
	// A method whose argument fails its type check does not run.
	EXPECT_EQ(execute_error("set_value('x')", Array(), probe), "On call to 'set_value':");
	EXPECT_EQ(probe->get_value(), 7);

	// Value types have no built-in methods to call yet.
	EXPECT_EQ(execute_error("'abc'.length()"), "On call to 'length':");
	EXPECT_EQ(execute_error("'abc'.length()", Array(), nullptr, true), "On call to 'length':");

	memdelete(probe);
}

TEST_F(ExpressionTest, ExecutionErrors) {
	struct Case {
		const char *text;
		const char *error;
	};
	const Case cases[] = {
		{ "$2", "Invalid input 2 (not passed) in expression" },
		{ "self", "self can't be used because instance is null (not passed)" },
		{ "get_name()", "self can't be used because instance is null (not passed)" },
		{ "name", "self can't be used because instance is null (not passed)" },
		{ "1 - 'a'", "Invalid operands to operator -, int and String." },
		{ "1 + true", "Invalid operands to operator +, int and bool." },
		{ "-'a'", "Invalid operands to operator unary-, String and Nil." },
		{ "false and (1 - 'a')", "Invalid operands to operator -, int and String." },
		{ "1['a']", "Invalid index of type String for base type int" },
		{ "Vector2(1, 2).w", "Invalid named index 'w' for base type Vector2" },
		{ "[1, 2 - 'a', $5]", "Invalid operands to operator -, int and String." },
		{ "Vector2(1, 2, 3)", "Invalid arguments to construct 'Vector2'" },
		{ "max(1)", "Builtin Call Failed. " },
		{ "sqrt('a')", "Builtin Call Failed. " },
	};
	for (const Case &c : cases) {
		std::string error = execute_error(c.text, array_of({ 1, 2 }));
		if (String(c.error).ends_with(" ")) {
			EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << ": " << error;
			EXPECT_GT(error.size(), strlen(c.error)) << c.text;
		} else {
			EXPECT_EQ(error, c.error) << c.text;
		}
	}

	Vector<String> names;
	names.push_back("a");
	names.push_back("b");
	ASSERT_EQ(expr->parse("a + b", names), OK);
	EXPECT_EQ(expr->execute(array_of({ 2, 3 })), Variant(5));
	EXPECT_EQ(expr->execute(array_of({ 2 }), nullptr, false), Variant());
	EXPECT_EQ(text(expr->get_error_text()), "Invalid input 1 (not passed) in expression");
}

TEST_F(ExpressionTest, ExecuteReportsAndFlags) {
	ReportCapture capture;
	EXPECT_EQ(expr->execute(), Variant());
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].function, "execute");
	EXPECT_EQ(capture.reports[0].file, "core/math/expression.cpp");
	EXPECT_EQ(capture.last_error(), "Condition \"error_set\" is true. Returning: Variant()");
	EXPECT_EQ(capture.reports[0].message, "There was previously a parse error: .");
	EXPECT_FALSE(expr->has_execute_failed());

	capture.clear();
	EXPECT_EQ(expr->parse("1 +"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.count(), 0u);
	EXPECT_EQ(expr->execute(), Variant());
	EXPECT_EQ(capture.reports[0].message, "There was previously a parse error: Expected expression..");

	capture.clear();
	ASSERT_EQ(expr->parse("1 / $0"), OK);
	EXPECT_EQ(text(expr->get_error_text()), "");
	EXPECT_EQ(expr->execute(Array(), nullptr, true), Variant());
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"p_show_error\" is true. Returning: Variant()");
	EXPECT_EQ(capture.reports[0].message, "Invalid input 0 (not passed) in expression");
	EXPECT_TRUE(expr->has_execute_failed());

	capture.clear();
	EXPECT_EQ(expr->execute(array_of({ 2 }), nullptr, false), Variant(0));
	EXPECT_EQ(capture.count(), 0u);
	EXPECT_FALSE(expr->has_execute_failed());
	EXPECT_EQ(text(expr->get_error_text()), "Invalid input 0 (not passed) in expression");

	// A failed parse frees its nodes and a new parse starts clean.
	EXPECT_EQ(expr->parse("[1, 2"), ERR_INVALID_PARAMETER);
	EXPECT_EQ(expr->parse("3"), OK);
	EXPECT_EQ(text(expr->get_error_text()), "");
	EXPECT_EQ(expr->execute(), Variant(3));
}

// One parsed tree runs again with operands of other types: each run gives what a fresh parse
// would, including the refusals of checked operators and the value returned beside an error.
TEST_F(ExpressionTest, OperandTypesChangeBetweenRuns) {
	Object *no_object = nullptr;
	const Variant nothing;
	struct Step {
		Variant a;
		Variant b;
		Variant result;
		const char *error; // Null when the run succeeds.
	};
	struct Case {
		const char *text;
		std::vector<Step> steps;
	};
	const Case cases[] = {
		{ "$0 + $1", {
							 { 1, 2, 3, nullptr },
							 { 1.5, 2.0, 3.5, nullptr },
							 { "a", "b", "ab", nullptr },
							 { 1, true, nothing, "Invalid operands to operator +, int and bool." },
							 { 1.5, 2, 3.5, nullptr },
							 { 2, 3, 5, nullptr },
					 } },
		{ "$0 / $1", {
							 { 7, 2, 3, nullptr },
							 { 7.0, 2, 3.5, nullptr },
							 { 1, 0, "Division by zero error", "Invalid operands to operator /, int and int." },
							 { 1.0, 0, INFINITY, nullptr },
							 { Vector2i(4, 6), 2, Vector2i(2, 3), nullptr },
							 { Vector2i(4, 6), 0, "Division by zero error", "Invalid operands to operator /, Vector2i and int." },
							 { 9, 3, 3, nullptr },
					 } },
		{ "$0 % $1", {
							 { 7, 3, 1, nullptr },
							 { 7, 0, "Module by zero error", "Invalid operands to operator %, int and int." },
							 { "%d!", 5, "5!", nullptr },
							 { 8, 3, 2, nullptr },
					 } },
		{ "$0 << $1", {
							  { 1, 3, 8, nullptr },
							  { 1, -1, "Invalid operands for bit shifting. Only positive operands are supported.", "Invalid operands to operator <<, int and int." },
							  { 2, 2, 8, nullptr },
					  } },
		{ "$0 in $1", {
							  { "a", Array(), false, nullptr },
							  { "a", no_object, "Invalid base object for 'in'", "Invalid operands to operator in, String and Object." },
							  { "a", "cat", true, nullptr },
					  } },
		{ "-$0 * $1", {
							  { 2, 3, -6, nullptr },
							  { 2.5, 2, -5.0, nullptr },
							  { "a", 2, nothing, "Invalid operands to operator unary-, String and Nil." },
							  { 4, 1, -4, nullptr },
					  } },
	};
	for (const Case &c : cases) {
		ASSERT_EQ(expr->parse(c.text), OK) << c.text;
		for (const Step &s : c.steps) {
			Variant result = expr->execute(array_of({ s.a, s.b }), nullptr, false);
			EXPECT_EQ(result.get_type(), s.result.get_type()) << c.text << " " << text(s.a.stringify()) << ", " << text(s.b.stringify());
			EXPECT_EQ(result, s.result) << c.text << " " << text(s.a.stringify()) << ", " << text(s.b.stringify());
			EXPECT_EQ(expr->has_execute_failed(), s.error != nullptr) << c.text;
			if (s.error) {
				EXPECT_EQ(text(expr->get_error_text()), s.error) << c.text;
			}
		}
	}

	// Inputs of a read-only array, several read before the operator runs.
	Array inputs = array_of({ 1.5, 2 });
	inputs.make_read_only();
	EXPECT_EQ(eval("$0 * $1 + $0 - ($1 - $0)", inputs), Variant(4.0));
}

// A call may change the inputs array itself; every read after it sees the change.
TEST_F(ExpressionTest, InputsChangedByACall) {
	InputsChanger *changer = memnew(InputsChanger);
	struct Case {
		const char *text;
		Variant result;
		const char *error;
	};
	const Case cases[] = {
		{ "$0 + grow() + $0", 13, nullptr },
		{ "grow() * $0 - $1", 7, nullptr },
		{ "$1 - shrink()", 3, nullptr },
		{ "shrink() + $1", Variant(), "Invalid input 1 (not passed) in expression" },
	};
	for (const Case &c : cases) {
		changer->inputs = array_of({ 2, 3 });
		if (c.error) {
			EXPECT_EQ(execute_error(c.text, changer->inputs, changer), c.error) << c.text;
		} else {
			EXPECT_EQ(eval(c.text, changer->inputs, Vector<String>(), changer), c.result) << c.text;
		}
	}
	memdelete(changer);
}

TEST_F(ExpressionTest, ParseErrors) {
	struct Case {
		const char *text;
		const char *error;
	};
	const Case cases[] = {
		// Tokenizer.
		{ "a=b", "Expected '='" },
		{ "'abc", "Unterminated String" },
		{ "'abc\\", "Unterminated String" },
		{ "'\\u00", "Unterminated String" },
		{ "'a\\u00g1'", "Malformed hex constant in string" },
		{ "'\\uDE00'", "Invalid UTF-16 sequence in string, unpaired trail surrogate" },
		{ "'\\uD83Dx'", "Invalid UTF-16 sequence in string, unpaired lead surrogate" },
		{ "'\\uD83D'", "Invalid UTF-16 sequence in string, unpaired lead surrogate" },
		{ "'\\uD83D\\uD83D'", "Invalid UTF-16 sequence in string, unpaired lead surrogate" },
		{ "$ 1", "Expected number after '$'" },
		{ "a # b", "Unexpected character." },
		{ "1 #", "Unexpected character." },
		{ "# = ", "Unexpected character." }, // Only the first error survives.
		// Parser.
		{ "", "Expected expression." },
		{ "~a", "Expected expression." },
		{ "+1", "Expected expression." },
		{ "[,]", "Expected expression." },
		{ "{1 2}", "Expected ':'" },
		{ "{1: 2 3}", "Expected ',' or '}'" },
		{ "[1 2]", "Expected ',' or ']'" },
		{ "max(1 2)", "Expected ',' or ')'" },
		{ "(1", "Expected ')'" },
		{ "Vector2", "Expected '('" },
		{ "sqrt", "Expected '('" },
		{ "[1][0", "Expected ']' at end of index." },
		{ "a.(b)", "Expected identifier after '.'" },
		{ "2 ** -1", "Unexpected two consecutive operators." },
		{ "a == not b", "Unexpected two consecutive operators." },
		{ "a not b", "Yet another parser bug...." },
		{ "a ! b", "Yet another parser bug...." },
		{ "a ~ b", "Yet another parser bug...." },
		{ "sqrt(1, 2)", "Builtin func 'sqrt' expects 1 arguments." },
		{ "sqrt(1, 2) + (", "Builtin func 'sqrt' expects 1 arguments." },
	};
	for (const Case &c : cases) {
		ReportCapture capture;
		EXPECT_EQ(parse_error(c.text), c.error) << c.text;
		if (std::string(c.error) == "Yet another parser bug....") {
			ASSERT_EQ(capture.count(), 1u) << c.text;
			EXPECT_EQ(capture.reports[0].function, "_parse_expression");
			EXPECT_EQ(capture.last_error(), "Method/function failed. Returning: nullptr");
		} else {
			EXPECT_EQ(capture.count(), 0u) << c.text;
		}
	}
}

TEST_F(ExpressionTest, DeepNestingIsRefused) {
	const std::string too_deep = "Expression is nested too deeply.";
	const int depth = Expression::MAX_DEPTH + 10;
	String parens, brackets, sum = "1", negations, members = "self", calls;
	for (int i = 0; i < depth; i++) {
		parens += "(";
		brackets += "[";
		sum += "+1";
		negations += "-";
		members += ".a";
		calls += "abs(";
	}
	parens += "1";
	brackets += "1";
	negations += "1";
	calls += "1";
	for (int i = 0; i < depth; i++) {
		parens += ")";
		brackets += "]";
		calls += ")";
	}
	const String texts[] = { parens, brackets, sum, negations, members, calls };
	for (const String &t : texts) {
		EXPECT_EQ(parse_error(t), too_deep) << text(t.left(20));
	}
	// A long flat list is fine below the limit.
	String flat = "[";
	for (int i = 0; i < 10000; i++) {
		flat += "1,";
	}
	flat += "]";
	EXPECT_EQ(Array(eval(flat)).size(), 10000);
	String moderate = "1";
	for (int i = 0; i < Expression::MAX_DEPTH - 2; i++) {
		moderate = "(" + moderate + "+1)";
	}
	EXPECT_EQ(eval(moderate), Variant(Expression::MAX_DEPTH - 1));
}

TEST_F(ExpressionTest, Bindings) {
	const char *methods[] = { "parse", "execute", "has_execute_failed", "get_error_text" };
	for (const char *name : methods) {
		EXPECT_TRUE(ClassDB::has_method("Expression", name)) << name;
	}
	MethodBind *execute = ClassDB::get_method("Expression", "execute");
	ASSERT_NE(execute, nullptr);
	EXPECT_EQ(execute->get_argument_count(), 4);
	EXPECT_EQ(execute->get_default_argument_count(), 4);
	EXPECT_EQ(ClassDB::get_method("Expression", "parse")->get_default_argument_count(), 1);

	EXPECT_EQ(expr->call("parse", "$0 * 2"), Variant(int(OK)));
	EXPECT_EQ(expr->call("execute", array_of({ 21 })), Variant(42));
	EXPECT_EQ(expr->call("has_execute_failed"), Variant(false));
	EXPECT_EQ(expr->call("get_error_text"), Variant(String()));
}

} // namespace
