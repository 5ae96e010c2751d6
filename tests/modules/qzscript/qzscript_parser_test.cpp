#include "modules/qzscript/qzscript_parser.h"

#include "core/config/project_settings.h"

#include "tests/modules/qzscript/qzscript_core_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using Parser = QZScriptParser;

static std::string u8(const String &p_str) {
	return p_str.utf8().get_data();
}

// A tree as an s-expression: (operator operands...), names and literal values bare.
static std::string tree(const Parser::Node *p_node) {
	if (!p_node) {
		return "<none>";
	}
	switch (p_node->type) {
		case Parser::Node::LITERAL:
			return u8(static_cast<const Parser::LiteralNode *>(p_node)->value.stringify());
		case Parser::Node::IDENTIFIER:
			return u8(static_cast<const Parser::IdentifierNode *>(p_node)->name);
		case Parser::Node::SELF:
			return "self";
		case Parser::Node::UNARY_OP: {
			static const char *names[] = { "pos", "neg", "~", "not" };
			const auto *op = static_cast<const Parser::UnaryOpNode *>(p_node);
			return std::string("(") + names[op->operation] + " " + tree(op->operand) + ")";
		}
		case Parser::Node::BINARY_OP: {
			static const char *names[] = { "+", "-", "*", "/", "%", "**", "<<", ">>", "&", "|", "^", "and", "or", "is", "in", "==", "!=", "<", "<=", ">", ">=" };
			const auto *op = static_cast<const Parser::BinaryOpNode *>(p_node);
			return std::string("(") + names[op->operation] + " " + tree(op->left_operand) + " " + tree(op->right_operand) + ")";
		}
		case Parser::Node::TERNARY_OP: {
			const auto *op = static_cast<const Parser::TernaryOpNode *>(p_node);
			return "(if " + tree(op->condition) + " " + tree(op->true_value) + " " + tree(op->false_value) + ")";
		}
		case Parser::Node::ASSIGNMENT: {
			const auto *op = static_cast<const Parser::AssignmentNode *>(p_node);
			return "(= " + tree(op->target) + " " + tree(op->value) + ")";
		}
		case Parser::Node::CAST: {
			const auto *op = static_cast<const Parser::CastNode *>(p_node);
			return "(as " + tree(op->operand) + " " + tree(op->target_type) + ")";
		}
		case Parser::Node::TYPE: {
			const auto *type = static_cast<const Parser::TypeNode *>(p_node);
			std::string out;
			for (int i = 0; i < type->name_chain.size(); i++) {
				out += (i ? "." : "") + tree(type->name_chain[i]);
			}
			if (type->element_type) {
				out += "[" + tree(type->element_type) + "]";
			}
			return out.empty() ? "void" : out;
		}
		case Parser::Node::CALL: {
			const auto *call = static_cast<const Parser::CallNode *>(p_node);
			std::string out = "(call " + (call->calls_super ? std::string("super.") + u8(call->function_name) : tree(call->callee));
			for (int i = 0; i < call->arguments.size(); i++) {
				out += " " + tree(call->arguments[i]);
			}
			return out + ")";
		}
		case Parser::Node::SUBSCRIPT: {
			const auto *subscript = static_cast<const Parser::SubscriptNode *>(p_node);
			return std::string(subscript->is_attribute ? "(. " : "([] ") + tree(subscript->base) + " " + tree(subscript->index) + ")";
		}
		case Parser::Node::ARRAY: {
			const auto *array = static_cast<const Parser::ArrayNode *>(p_node);
			std::string out = "[";
			for (int i = 0; i < array->elements.size(); i++) {
				out += (i ? " " : "") + tree(array->elements[i]);
			}
			return out + "]";
		}
		case Parser::Node::DICTIONARY: {
			const auto *dictionary = static_cast<const Parser::DictionaryNode *>(p_node);
			std::string out = "{";
			for (int i = 0; i < dictionary->elements.size(); i++) {
				out += (i ? " " : "") + tree(dictionary->elements[i].key) + ":" + tree(dictionary->elements[i].value);
			}
			return out + "}";
		}
		case Parser::Node::AWAIT:
			return "(await " + tree(static_cast<const Parser::AwaitNode *>(p_node)->operand) + ")";
		case Parser::Node::GET_NODE:
			return "$" + u8(static_cast<const Parser::GetNodeNode *>(p_node)->path);
		case Parser::Node::PRELOAD:
			return "(preload " + tree(static_cast<const Parser::PreloadNode *>(p_node)->path) + ")";
		case Parser::Node::LAMBDA:
			return "(lambda)";
		default:
			return "<node " + std::to_string(p_node->type) + ">";
	}
}

static std::string first_error(const Parser &p_parser) {
	return p_parser.get_errors().is_empty() ? "" : u8(p_parser.get_errors().front()->get().message);
}

static std::string all_errors(const Parser &p_parser) {
	std::string out;
	for (const List<Parser::ParserError>::Element *E = p_parser.get_errors().front(); E; E = E->next()) {
		out += std::to_string(E->get().line) + ": " + u8(E->get().message) + "\n";
	}
	return out;
}

// The initial value of the class variable "x" of a one-line script "var x = <expression>".
static std::string parse_value(Parser &r_parser, const std::string &p_expression) {
	r_parser.parse(String::from_utf8(("var x = " + p_expression + "\n").c_str()), "res://test.qz");
	const Parser::ClassNode *root = r_parser.get_tree();
	if (!root || !root->has_member("x")) {
		return "<no x>";
	}
	return tree(static_cast<const Parser::VariableNode *>(root->get_member("x").node)->initial_value);
}

class QZScriptParserTest : public QZScriptCoreTest {};

TEST_F(QZScriptParserTest, Hello) {
	Parser parser;
	EXPECT_EQ(parser.parse("extends Node\n\nfunc add(a, b):\n\treturn a + b\n", "res://hello.qz"), OK) << all_errors(parser);
	const Parser::ClassNode *root = parser.get_tree();
	ASSERT_NE(root, nullptr);
	ASSERT_EQ(root->base_names.size(), 1);
	EXPECT_EQ(u8(root->base_names[0]), "Node");
	ASSERT_TRUE(root->has_member("add"));
	const auto *add = static_cast<const Parser::FunctionNode *>(root->get_member("add").node);
	ASSERT_EQ(add->parameters.size(), 2);
	ASSERT_EQ(add->body->statements.size(), 1);
	const auto *ret = static_cast<const Parser::ReturnNode *>(add->body->statements[0]);
	EXPECT_EQ(tree(ret->value), "(+ a b)");
	// The parameters are bound where they are used.
	const auto *sum = static_cast<const Parser::BinaryOpNode *>(ret->value);
	EXPECT_EQ(static_cast<const Parser::IdentifierNode *>(sum->left_operand)->binding, Parser::IdentifierNode::BOUND_PARAMETER);
	EXPECT_EQ(add->parameters[0]->use_count, 1);
	EXPECT_EQ(add->start_line, 3);
	EXPECT_EQ(add->body->end_line, 4);
}

struct TreeCase {
	const char *expression;
	const char *tree;
};

class QZScriptParserTree : public QZScriptCoreTestWithParam<TreeCase> {};

TEST_P(QZScriptParserTree, Shape) {
	Parser parser;
	EXPECT_EQ(parse_value(parser, GetParam().expression), GetParam().tree) << GetParam().expression;
	EXPECT_EQ(all_errors(parser), "") << GetParam().expression;
}

INSTANTIATE_TEST_SUITE_P(Operators, QZScriptParserTree, testing::Values(
	TreeCase{ "1 + 2 * 3", "(+ 1 (* 2 3))" },
	TreeCase{ "2 ** 3 ** 2", "(** (** 2 3) 2)" },
	TreeCase{ "-2 ** 2", "(neg (** 2 2))" },
	TreeCase{ "a - b - c", "(- (- a b) c)" },
	TreeCase{ "-a * b", "(* (neg a) b)" },
	TreeCase{ "-a.b", "(neg (. a b))" },
	TreeCase{ "a not in b", "(not (in a b))" },
	TreeCase{ "not a in b", "(not (in a b))" },
	TreeCase{ "not a == b", "(not (== a b))" },
	TreeCase{ "a < b < c", "(< (< a b) c)" },
	TreeCase{ "a is B", "(is a B)" },
	TreeCase{ "x if c else y if d else z", "(if c x (if d y z))" },
	TreeCase{ "a or b and not c", "(or a (and b (not c)))" },
	TreeCase{ "a && b || !c", "(or (and a b) (not c))" },
	TreeCase{ "1 | 2 ^ 3 & 4 << 5", "(| 1 (^ 2 (& 3 (<< 4 5))))" },
	TreeCase{ "~a ** b", "(~ (** a b))" },
	TreeCase{ "(a) + b", "(+ a b)" },
	TreeCase{ "(a + b) * c", "(* (+ a b) c)" },
	TreeCase{ "a + b as int", "(as (+ a b) int)" },
	TreeCase{ "a as int + 1", "(+ (as a int) 1)" },
	TreeCase{ "PI", "3.14159265358979" },
	TreeCase{ "a as Array[int]", "(as a Array[int])" },
	TreeCase{ "a as Outer.Inner.Kind", "(as a Outer.Inner.Kind)" }));

INSTANTIATE_TEST_SUITE_P(Primaries, QZScriptParserTree, testing::Values(
	TreeCase{ "f(1, g(2),)", "(call f 1 (call g 2))" },
	TreeCase{ "a.b.c(1)[2]", "([] (call (. (. a b) c) 1) 2)" },
	TreeCase{ "[1, [2, 3],]", "[1 [2 3]]" },
	TreeCase{ "{\"a\": 1, 2: [3]}", "{a:1 2:[3]}" },
	TreeCase{ "{a = 1, b = 2}", "{a:1 b:2}" },
	TreeCase{ "[\n1,\n    2\n]", "[1 2]" },
	TreeCase{ "$Player/Sprite", "$Player/Sprite" },
	TreeCase{ "$/root/Main", "$/root/Main" },
	TreeCase{ "%Health", "$%Health" },
	TreeCase{ "$Panel/%Label", "$Panel/%Label" },
	TreeCase{ "$\"a b\"/if", "$a b/if" },
	TreeCase{ "preload(\"res://a.png\")", "(preload res://a.png)" },
	TreeCase{ "super.f(1)", "(call super.f 1)" },
	TreeCase{ "f(func(a): return a, 2)", "(call f (lambda) 2)" },
	TreeCase{ "f(func(a):\n\tvar b = a\n\treturn b\n, 2)", "(call f (lambda) 2)" },
	TreeCase{ "[func(): pass, func(): pass]", "[(lambda) (lambda)]" }));

// The first error of a source; the ones after it follow from the resynchronisation.
struct ErrorCase {
	const char *source;
	const char *error;
};

class QZScriptParserErrors : public QZScriptCoreTestWithParam<ErrorCase> {};

TEST_P(QZScriptParserErrors, Messages) {
	Parser parser;
	EXPECT_EQ(parser.parse(String::from_utf8(GetParam().source), "res://test.qz"), ERR_PARSE_ERROR);
	ASSERT_FALSE(parser.get_errors().is_empty());
	const Parser::ParserError &error = parser.get_errors().front()->get();
	EXPECT_EQ(std::to_string(error.line) + ": " + u8(error.message), GetParam().error) << GetParam().source;
}

INSTANTIATE_TEST_SUITE_P(Expressions, QZScriptParserErrors, testing::Values(
	ErrorCase{ "func f():\n\tx = y = z\n", "2: Assignment is not allowed inside an expression." },
	ErrorCase{ "func f():\n\tyield(x)\n", "2: \"yield\" was removed in Ozmar 4.0. Use \"await\" instead." },
	ErrorCase{ "func f():\n\tf() 5\n", "2: Expected end of statement after expression, found \"Literal\" instead." },
	ErrorCase{ "func f():\n\ta + b = c\n", "2: Only identifier, attribute access, and subscription access can be used as assignment target." },
	ErrorCase{ "func f():\n\tf(a = 1)\n", "2: Assignment is not allowed inside an expression." },
	ErrorCase{ "var x = a not b\n", "1: Expected \"in\" after \"not\" in content-test operator." },
	ErrorCase{ "var x = 1 +\n", "1: Expected expression after \"+\" operator.\"" },
	ErrorCase{ "var x = a ? b : c\n", "1: Unexpected \"?\" in source. If you want a ternary operator, use \"truthy_value if true_condition else falsy_value\"." },
	ErrorCase{ "var x = a as 5\n", "1: Expected type specifier after \"as\"." },
	ErrorCase{ "var x = a as void\n", "1: \"void\" is only allowed for a function return type." },
	ErrorCase{ "var x: Array[Array[int]]\n", "1: Nested typed collections are not supported." },
	ErrorCase{ "func f():\n\tawait\n", "2: Expected signal or coroutine after \"await\"." },
	ErrorCase{ "static func f():\n\tvar s = self\n", "2: Cannot use \"self\" inside a static function." },
	ErrorCase{ "var x = {a = 1, \"b\": 2}\n", "1: Expected \"=\" after dictionary key. Mixing dictionary styles is not allowed." }));

INSTANTIATE_TEST_SUITE_P(Statements, QZScriptParserErrors, testing::Values(
	ErrorCase{ "var a\nvar a\n", "2: Variable \"a\" has the same name as a previously declared variable." },
	ErrorCase{ "func f(x):\n\tvar x = 1\n", "3: There is already a parameter named \"x\" declared in this scope." },
	ErrorCase{ "func f():\n\tbreak\n", "2: Cannot use \"break\" outside of a loop." },
	ErrorCase{ "func f():\n\tcontinue\n", "2: Cannot use \"continue\" outside of a loop or pattern matching block." },
	ErrorCase{ "func _init():\n\treturn 1\n", "2: Constructor cannot return a value." },
	ErrorCase{ "func f():\n\tif x\n\t\tpass\n", "2: Expected \":\" after \"if\" condition." },
	ErrorCase{ "func f():\nreturn\n", "2: Expected indented block after function declaration." },
	ErrorCase{ "func f(a = 1, b):\n\tpass\n", "1: Cannot have a mandatory parameters after optional parameters." },
	ErrorCase{ "func f():\n\tfor i in x:\n\t\tvar i = 1\n", "4: There is already a for loop iterator named \"i\" declared in this scope." },
	ErrorCase{ "func f():\n\tmatch x:\n\t\t1, var y:\n\t\t\tpass\n", "3: Cannot use a variable bind with multiple patterns." },
	ErrorCase{ "func f():\n\tmatch x:\n\t\t..:\n\t\t\tpass\n", "3: Rest pattern can only be used inside array and dictionary patterns." },
	ErrorCase{ "enum {A, B, A}\n", "1: Name \"A\" was already in this enum (at line 1)." },
	ErrorCase{ "var A\nenum {A}\n", "2: Name \"A\" is already used as a class variable." },
	ErrorCase{ "signal s(a = 1)\n", "1: Signal parameters cannot have a default value." },
	ErrorCase{ "class_name A\nclass_name B\n", "2: \"class_name\" can only be used once." },
	ErrorCase{ "5\n", "1: Unexpected \"Literal\" in class body." },
	ErrorCase{ "\x01var a\n", "1: Unknown character \"\x01\"." },
	ErrorCase{ "@tool var a = 1\n", "1: Expected newline after \"@tool\" annotation." },
	ErrorCase{ "@icon(\"res://i.png\")\nclass_name A\n", "2: \"class_name\" should be used before annotations (except @tool)." },
	ErrorCase{ "class_name A, 5\n", "1: Only strings can be used for the class icon path, found \"int\" instead." },
	ErrorCase{ "extends A\nextends B\n", "2: \"extends\" can only be used once." },
	ErrorCase{ "@nothing\nvar a\n", "1: Unrecognized annotation: \"@nothing\"." }));

TEST_F(QZScriptParserTest, TooManyStatementErrors) {
	std::string source = "func f():\n";
	for (int i = 0; i < 102; i++) {
		source += "\t)\n";
	}
	Parser parser;
	parser.parse(String::from_utf8(source.c_str()), "res://test.qz");
	int too_many = 0;
	for (const List<Parser::ParserError>::Element *E = parser.get_errors().front(); E; E = E->next()) {
		too_many += E->get().message == "Too many statement errors." ? 1 : 0;
	}
	EXPECT_EQ(too_many, 1);
}

TEST_F(QZScriptParserTest, StatementsAndSuites) {
	Parser parser;
	const char *source =
			"func f(v):\n"
			"\tif v:\n"
			"\t\treturn 1\n"
			"\telif v > 1:\n"
			"\t\treturn 2\n"
			"\telse:\n"
			"\t\treturn 3\n"
			"\tv + 1\n"
			"\tv + 2\n"
			"\tfor i in range(3): print(i); print(i)\n"
			"\tmatch v:\n"
			"\t\t[1, var rest, ..]:\n"
			"\t\t\tcontinue\n"
			"\t\t{\"k\": _, ..}:\n"
			"\t\t\tpass\n"
			"\t\t_:\n"
			"\t\t\tpass\n"
			"\t\t2:\n"
			"\t\t\tpass\n";
	EXPECT_EQ(parser.parse(source, "res://test.qz"), OK) << all_errors(parser);
	const auto *f = static_cast<const Parser::FunctionNode *>(parser.get_tree()->get_member("f").node);
	const Parser::SuiteNode *body = f->body;
	ASSERT_EQ(body->statements.size(), 5);
	EXPECT_TRUE(body->has_return);
	EXPECT_TRUE(body->has_unreachable_code);
	const auto *if_node = static_cast<const Parser::IfNode *>(body->statements[0]);
	ASSERT_NE(if_node->else_block, nullptr);
	EXPECT_EQ(if_node->else_block->statements[0]->type, Parser::Node::IF);
	const auto *for_node = static_cast<const Parser::ForNode *>(body->statements[3]);
	EXPECT_EQ(for_node->body->statements.size(), 2);
	EXPECT_EQ(for_node->variable->use_count, 2);
	const auto *match_node = static_cast<const Parser::MatchNode *>(body->statements[4]);
	ASSERT_EQ(match_node->branches.size(), 4);
	const Parser::PatternNode *array = match_node->branches[0]->patterns[0];
	EXPECT_EQ(array->pattern_kind, Parser::PatternNode::PT_ARRAY);
	EXPECT_TRUE(array->has_rest);
	EXPECT_TRUE(array->bindings.has("rest"));
	EXPECT_TRUE(match_node->branches[2]->catches_all);

	// One warning for the first statement after the returns, one per standalone expression, one
	// for the pattern after the catch-all branch.
	std::string warnings;
	for (const List<QZScriptWarning>::Element *E = parser.get_warnings().front(); E; E = E->next()) {
		warnings += std::to_string(E->get().start_line) + " " + u8(QZScriptWarning::get_name_from_code(E->get().code)) + "\n";
	}
	EXPECT_EQ(warnings, "8 STANDALONE_EXPRESSION\n8 UNREACHABLE_CODE\n9 STANDALONE_EXPRESSION\n18 UNREACHABLE_PATTERN\n");
}

TEST_F(QZScriptParserTest, Declarations) {
	Parser parser;
	const char *source =
			"class_name Player, \"res://icon.png\" extends \"res://base.qz\".Inner\n"
			"signal hit(amount: int, source)\n"
			"const SPEED := 4.0\n"
			"enum State {IDLE, RUN = 5,}\n"
			"var hp: int = 3:\n"
			"\tset(value):\n"
			"\t\thp = value\n"
			"\tget:\n"
			"\t\treturn hp\n"
			"var named = 1: set = set_named, get = get_named\n"
			"static func make() -> Player:\n"
			"\treturn null\n"
			"class Inner extends Node:\n"
			"\tvar y\n"
			"\tfunc g():\n"
			"\t\tvar l = func(a): return a\n";
	EXPECT_EQ(parser.parse(source, "res://test.qz"), OK) << all_errors(parser);
	const Parser::ClassNode *root = parser.get_tree();
	EXPECT_EQ(u8(root->identifier->name), "Player");
	EXPECT_EQ(u8(root->icon_path), "res://icon.png");
	EXPECT_EQ(u8(root->base_path), "res://base.qz");
	ASSERT_EQ(root->base_names.size(), 1);
	EXPECT_EQ(root->get_member("hit").type, Parser::ClassNode::Member::SIGNAL);
	EXPECT_EQ(static_cast<const Parser::SignalNode *>(root->get_member("hit").node)->parameters.size(), 2);
	EXPECT_TRUE(static_cast<const Parser::ConstantNode *>(root->get_member("SPEED").node)->infer_type);
	const auto *state = static_cast<const Parser::EnumNode *>(root->get_member("State").node);
	ASSERT_EQ(state->values.size(), 2);
	EXPECT_EQ(tree(state->values[1].value_expression), "5");
	const auto *hp = static_cast<const Parser::VariableNode *>(root->get_member("hp").node);
	EXPECT_EQ(hp->accessor_style, Parser::VariableNode::ACCESSOR_INLINE);
	ASSERT_NE(hp->setter, nullptr);
	ASSERT_NE(hp->getter, nullptr);
	EXPECT_EQ(u8(static_cast<const Parser::FunctionNode *>(hp->setter)->identifier->name), "@hp_setter");
	const auto *named = static_cast<const Parser::VariableNode *>(root->get_member("named").node);
	EXPECT_EQ(named->accessor_style, Parser::VariableNode::ACCESSOR_NAMED);
	EXPECT_EQ(tree(named->getter), "get_named");
	const auto *make = static_cast<const Parser::FunctionNode *>(root->get_member("make").node);
	EXPECT_TRUE(make->is_static);
	EXPECT_EQ(tree(make->return_type), "Player");
	const auto *inner = static_cast<const Parser::ClassNode *>(root->get_member("Inner").node);
	EXPECT_EQ(inner->enclosing_class, root);
	EXPECT_TRUE(inner->has_member("y"));
	const auto *g = static_cast<const Parser::FunctionNode *>(inner->get_member("g").node);
	const auto *l = static_cast<const Parser::VariableNode *>(g->body->statements[0]);
	EXPECT_EQ(l->initial_value->type, Parser::Node::LAMBDA);
}

TEST_F(QZScriptParserTest, EmptyFileWarnsOnce) {
	Parser parser;
	EXPECT_EQ(parser.parse("\n# nothing\n", "res://empty.qz"), OK);
	ASSERT_EQ(parser.get_warnings().size(), 1);
	EXPECT_EQ(parser.get_warnings().front()->get().code, QZScriptWarning::EMPTY_FILE);
	// Each parse starts with its own warnings.
	EXPECT_EQ(parser.parse("var a\n", "res://a.qz"), OK);
	EXPECT_EQ(parser.get_warnings().size(), 0);
}

TEST_F(QZScriptParserTest, DeepNestingIsAnErrorNotACrash) {
	const char *openers[] = { "(", "-", "[", "not " };
	for (const char *opener : openers) {
		std::string source = "var x = ";
		for (int i = 0; i < 100000; i++) {
			source += opener;
		}
		source += "1\n";
		Parser parser;
		EXPECT_EQ(parser.parse(String::from_utf8(source.c_str()), "res://deep.qz"), ERR_PARSE_ERROR) << opener;
		EXPECT_EQ(first_error(parser), "Maximum nesting depth of 512 levels exceeded.") << opener;
	}
	// Just under the limit parses.
	std::string source = "var x = ";
	for (int i = 0; i < 400; i++) {
		source += "(";
	}
	source += "1";
	for (int i = 0; i < 400; i++) {
		source += ")";
	}
	Parser parser;
	EXPECT_EQ(parser.parse(String::from_utf8(source.c_str()), "res://deep.qz"), OK) << first_error(parser);
}

// Random expressions over the operators both languages share group the same way as in python3's
// own parser. Power chains, which group to the left here, and comparisons are left out.
static std::string random_expression(std::mt19937 &r_random, int p_depth, bool p_allow_not);

static std::string random_operand(std::mt19937 &r_random, int p_depth) {
	static const char *unary[] = { "-", "+", "~" };
	std::string prefix;
	while (r_random() % 4 == 0) {
		prefix += unary[r_random() % 3];
	}
	if (p_depth > 0 && r_random() % 4 == 0) {
		return prefix + "(" + random_expression(r_random, p_depth - 1, true) + ")";
	}
	static const char *names[] = { "a", "b", "c", "d", "1", "2" };
	return prefix + names[r_random() % 6];
}

static std::string random_arithmetic(std::mt19937 &r_random, int p_depth) {
	static const char *binary[] = { "+", "-", "*", "/", "%", "<<", ">>", "&", "|", "^" };
	std::string out = random_operand(r_random, p_depth);
	const int count = r_random() % 4;
	for (int i = 0; i < count; i++) {
		out += std::string(" ") + binary[r_random() % 10] + " " + random_operand(r_random, p_depth);
	}
	return out;
}

static std::string random_logic(std::mt19937 &r_random, int p_depth) {
	static const char *logic[] = { "and", "or" };
	auto term = [&]() { return (r_random() % 3 == 0 ? "not " : "") + random_arithmetic(r_random, p_depth); };
	std::string out = term();
	const int count = r_random() % 3;
	for (int i = 0; i < count; i++) {
		out += std::string(" ") + logic[r_random() % 2] + " " + term();
	}
	return out;
}

static std::string random_expression(std::mt19937 &r_random, int p_depth, bool p_allow_not) {
	std::string out = random_logic(r_random, p_depth);
	if (r_random() % 4 == 0) {
		out += " if " + random_logic(r_random, p_depth) + " else " + random_expression(r_random, p_depth, p_allow_not);
	}
	return out;
}

TEST_F(QZScriptParserTest, ExpressionShapesAgreeWithPython) {
	FILE *probe = popen("python3 -c 'import ast' 2>/dev/null", "r");
	if (!probe || pclose(probe) != 0) {
		GTEST_SKIP() << "python3 is not available: the comparison with its parser is skipped.";
	}
	std::mt19937 random(2024);
	std::vector<std::string> expressions;
	for (int i = 0; i < 300; i++) {
		expressions.push_back(random_expression(random, 2, true));
	}
	const std::string path = testing::TempDir() + "qzscript_expressions.txt";
	{
		std::ofstream file(path);
		for (const std::string &expression : expressions) {
			file << expression << "\n";
		}
	}
	// Python's flattened "and"/"or" chains are nested to the left, as this parser builds them.
	const char *script =
			"import ast, sys\n"
			"U = {ast.USub: 'neg', ast.UAdd: 'pos', ast.Invert: '~', ast.Not: 'not'}\n"
			"B = {ast.Add: '+', ast.Sub: '-', ast.Mult: '*', ast.Div: '/', ast.Mod: '%', ast.LShift: '<<', ast.RShift: '>>', ast.BitAnd: '&', ast.BitOr: '|', ast.BitXor: '^'}\n"
			"def s(n):\n"
			"    if isinstance(n, ast.Name): return n.id\n"
			"    if isinstance(n, ast.Constant): return str(n.value)\n"
			"    if isinstance(n, ast.UnaryOp): return '(%s %s)' % (U[type(n.op)], s(n.operand))\n"
			"    if isinstance(n, ast.BinOp): return '(%s %s %s)' % (B[type(n.op)], s(n.left), s(n.right))\n"
			"    if isinstance(n, ast.IfExp): return '(if %s %s %s)' % (s(n.test), s(n.body), s(n.orelse))\n"
			"    if isinstance(n, ast.BoolOp):\n"
			"        op = 'and' if isinstance(n.op, ast.And) else 'or'\n"
			"        out = s(n.values[0])\n"
			"        for v in n.values[1:]: out = '(%s %s %s)' % (op, out, s(v))\n"
			"        return out\n"
			"    raise Exception(ast.dump(n))\n"
			"for line in open(sys.argv[1]):\n"
			"    print(s(ast.parse(line.strip(), mode='eval').body))\n";
	const std::string script_path = testing::TempDir() + "qzscript_shapes.py";
	{
		std::ofstream file(script_path);
		file << script;
	}
	FILE *pipe = popen(("python3 " + script_path + " " + path).c_str(), "r");
	ASSERT_NE(pipe, nullptr);
	std::string output;
	char buffer[4096];
	size_t n;
	while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0) {
		output.append(buffer, n);
	}
	ASSERT_EQ(pclose(pipe), 0);
	std::istringstream lines(output);
	for (const std::string &expression : expressions) {
		std::string expected;
		std::getline(lines, expected);
		Parser parser;
		EXPECT_EQ(parse_value(parser, expression), expected) << expression;
	}
	std::remove(path.c_str());
	std::remove(script_path.c_str());
}

TEST_F(QZScriptParserTest, WarningLevelsAndAddons) {
	ProjectSettings *settings = ProjectSettings::get_singleton();
	ASSERT_NE(settings, nullptr);
	const char *source = "func f():\n\t1 + 1\n";

	Parser parser;
	EXPECT_EQ(parser.parse(source, "res://addons/tool/a.qz"), OK);
	EXPECT_EQ(parser.get_warnings().size(), 0);
	EXPECT_EQ(parser.parse(source, "res://a.qz"), OK);
	EXPECT_EQ(parser.get_warnings().size(), 1);

	settings->set_setting("debug/qzscript/warnings/exclude_addons", false);
	EXPECT_EQ(parser.parse(source, "res://addons/tool/a.qz"), OK);
	EXPECT_EQ(parser.get_warnings().size(), 1);

	// Level 2 turns the warning into an error at its node; level 0 drops it.
	settings->set_setting("debug/qzscript/warnings/standalone_expression", 2);
	EXPECT_EQ(parser.parse(source, "res://a.qz"), ERR_PARSE_ERROR);
	EXPECT_EQ(parser.get_warnings().size(), 0);
	EXPECT_EQ(all_errors(parser), "2: Standalone expression (the line has no effect).\n");
	settings->set_setting("debug/qzscript/warnings/standalone_expression", 0);
	EXPECT_EQ(parser.parse(source, "res://a.qz"), OK);
	EXPECT_EQ(parser.get_warnings().size(), 0);

	settings->clear("debug/qzscript/warnings/standalone_expression");
	settings->clear("debug/qzscript/warnings/exclude_addons");
}

TEST_F(QZScriptParserTest, StatementEnds) {
	Parser parser;
	EXPECT_EQ(parser.parse("func f():\n\tf();; f()\n\tvar a = [\n\t\t1,\n\t2] ; return a", "res://a.qz"), OK) << all_errors(parser);
	const auto *f = static_cast<const Parser::FunctionNode *>(parser.get_tree()->get_member("f").node);
	EXPECT_EQ(f->body->statements.size(), 4);
}

TEST_F(QZScriptParserTest, TypicalScriptParsesClean) {
	const char *source =
			"@tool\n"
			"extends CharacterBody2D\n"
			"\n"
			"## A player.\n"
			"@export var speed := 300.0\n"
			"@export_range(0, 100, 0.5) var health: float = 100\n"
			"@onready var sprite: Sprite2D = $Sprite2D\n"
			"@onready var label = $\"../UI/Label\" as Label\n"
			"var inventory: Array[String] = []\n"
			"var stats := {\"str\": 1, \"dex\": 2}\n"
			"\n"
			"signal died(reason: String)\n"
			"\n"
			"enum State { IDLE, RUN, JUMP = 4 }\n"
			"const GRAVITY: float = 980.0\n"
			"\n"
			"func _physics_process(delta: float) -> void:\n"
			"\tvar direction := Input.get_axis(\"ui_left\", \"ui_right\")\n"
			"\tif direction:\n"
			"\t\tvelocity.x = direction * speed\n"
			"\telse:\n"
			"\t\tvelocity.x = move_toward(velocity.x, 0, speed)\n"
			"\tvelocity.y += GRAVITY * delta if not is_on_floor() else 0.0\n"
			"\tmove_and_slide()\n"
			"\n"
			"func hurt(amount: int) -> void:\n"
			"\thealth -= amount\n"
			"\tif health <= 0:\n"
			"\t\tdied.emit(\"hit\")\n"
			"\t\tawait get_tree().create_timer(1.0).timeout\n"
			"\t\tqueue_free()\n"
			"\tinventory = inventory.filter(func(item):\n"
			"\t\treturn item != \"\"\n"
			"\t)\n"
			"\tvar sorted = stats.keys().map(func(k): return k.to_upper())\n"
			"\tfor i in range(0, 10, 2):\n"
			"\t\tif i % 4 == 0: continue\n"
			"\t\twhile i > 0:\n"
			"\t\t\ti -= 1\n"
			"\t\t\tif i == 3:\n"
			"\t\t\t\tbreak\n"
			"\tmatch State.IDLE:\n"
			"\t\tState.IDLE, State.RUN:\n"
			"\t\t\tpass\n"
			"\t\tvar other:\n"
			"\t\t\tprint(other)\n"
			"\n"
			"class Weapon extends RefCounted:\n"
			"\tvar damage := 3\n"
			"\tfunc _init(d := 3):\n"
			"\t\tdamage = d\n"
			"\t\tsuper()\n"
			"\n"
			"static func create() -> Weapon:\n"
			"\treturn Weapon.new()\n";
	Parser parser;
	EXPECT_EQ(parser.parse(source, "res://player.qz"), OK) << all_errors(parser);
	EXPECT_TRUE(parser.is_tool());
	const Parser::ClassNode *root = parser.get_tree();
	for (const char *member : { "speed", "health", "sprite", "label", "inventory", "stats", "died", "State", "GRAVITY", "_physics_process", "hurt", "Weapon", "create" }) {
		EXPECT_TRUE(root->has_member(member)) << member;
	}
}

TEST_F(QZScriptParserTest, WarningIgnoreSilencesOneStatement) {
	Parser parser;
	EXPECT_EQ(parser.parse("func f():\n\t@warning_ignore(\"standalone_expression\")\n\t1 + 1\n\t2 + 2\n", "res://a.qz"), OK) << all_errors(parser);
	ASSERT_EQ(parser.get_warnings().size(), 1);
	EXPECT_EQ(parser.get_warnings().front()->get().code, QZScriptWarning::STANDALONE_EXPRESSION);
	EXPECT_EQ(parser.get_warnings().front()->get().start_line, 4);
}
