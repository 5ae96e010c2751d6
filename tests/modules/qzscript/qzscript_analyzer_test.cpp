#include "modules/qzscript/qzscript_analyzer.h"
#include "modules/qzscript/qzscript_cache.h"
#include "modules/qzscript/qzscript_language.h"
#include "modules/qzscript/qzscript_parser.h"

#include "tests/modules/qzscript/qzscript_core_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

using Parser = QZScriptParser;

static std::string u8(const String &p_str) {
	return p_str.utf8().get_data();
}

static std::string all_errors(const Parser &p_parser) {
	std::string out;
	for (const List<Parser::ParserError>::Element *E = p_parser.get_errors().front(); E; E = E->next()) {
		out += (out.empty() ? "" : "\n") + u8(E->get().message);
	}
	return out;
}

// Parses and analyses one source; the errors of both, one per line.
// Types may point into other files' trees, which live as long as the analyzer that reached them.
struct Analysis {
	Parser parser;
	QZScriptAnalyzer analyzer{ &parser };

	std::string run(const std::string &p_source, const String &p_path = "res://test.qz") {
		if (parser.parse(String::from_utf8(p_source.c_str()), p_path) != OK) {
			return "parse: " + all_errors(parser);
		}
		analyzer.analyze();
		return all_errors(parser);
	}
};

static std::string analyze(Parser &r_parser, const std::string &p_source, const String &p_path = "res://test.qz") {
	if (r_parser.parse(String::from_utf8(p_source.c_str()), p_path) != OK) {
		return "parse: " + all_errors(r_parser);
	}
	QZScriptAnalyzer analyzer(&r_parser);
	analyzer.analyze();
	return all_errors(r_parser);
}

static const Parser::ClassNode *inner_class(const Parser &p_parser, const char *p_name) {
	return static_cast<const Parser::ClassNode *>(p_parser.get_tree()->get_member(p_name).node);
}

struct AnalyzerErrorCase {
	const char *source;
	const char *errors;
};

class QZScriptAnalyzerErrors : public QZScriptCoreTestWithParam<AnalyzerErrorCase> {};

TEST_P(QZScriptAnalyzerErrors, ReportsExactly) {
	Parser parser;
	EXPECT_EQ(analyze(parser, GetParam().source), GetParam().errors) << GetParam().source;
}

INSTANTIATE_TEST_SUITE_P(Analyzer, QZScriptAnalyzerErrors,
		testing::Values(
				AnalyzerErrorCase{ "extends RefCounted\nvar a = 1\nvar b = PI + a\nvar c = RefCounted\nvar d = str\n", "" },
				AnalyzerErrorCase{ "class_name A\nextends A\n", "Cyclic inheritance." },
				AnalyzerErrorCase{ "class A extends B:\n\tpass\nclass B extends A:\n\tpass\n", "Cyclic inheritance." },
				AnalyzerErrorCase{ "extends Nope\n", "Could not find base class \"Nope\"." },
				AnalyzerErrorCase{ "extends RefCounted.Inner\n", "Super type \"RefCounted\" is not a QZScript. Cannot get nested types." },
				AnalyzerErrorCase{ "class_name C\nextends RefCounted\nclass Inner extends C.Missing:\n\tpass\n",
						"Could not find type \"Missing\" under base \"QZScript\".\nCould not resolve inheritance for class \"Inner\"." },
				AnalyzerErrorCase{ "class_name Object\n", "Class \"Object\" hides a native class." },
				AnalyzerErrorCase{ "enum E {A = B, B = 1}\n", "Cannot use another enum element before it was declared.\nEnum values must be constant." },
				AnalyzerErrorCase{ "enum {X = 1.5}\n", "Enum values must be integers." },
				AnalyzerErrorCase{ "enum {X = 3000000000}\n", "Enum value is out of the 32-bit integer range." },
				AnalyzerErrorCase{ "const C = 1 / 0\n", "Division by zero error in operator /." },
				AnalyzerErrorCase{ "const C = 1 % 0\n", "Module by zero error in operator %." },
				AnalyzerErrorCase{ "const C = foo\n", "Identifier \"foo\" not declared in the current scope.\nAssigned value for constant \"C\" isn't a constant expression." },
				AnalyzerErrorCase{ "var x: int.Foo\n", "Built-in types don't contain nested types." },
				AnalyzerErrorCase{ "var x: Variant.Foo\n", "\"Variant\" type don't contain nested types." },
				AnalyzerErrorCase{ "var x: Nope\n", "\"Nope\" was not found in the current scope." },
				AnalyzerErrorCase{ "var y = 1\nvar x: y\n", "\"y\" is a variable but does not contain a type." },
				AnalyzerErrorCase{ "const K = 1\nvar x: K\n", "\"K\" is a constant but does not contain a type." },
				AnalyzerErrorCase{ "class Inner:\n\tvar v = 1\nvar x: Inner.v\n", "Member \"v\" under base \"QZScript\" is not a valid type." },
				AnalyzerErrorCase{ "var o: Object = 1\n", "Value of type \"int\" cannot be assigned to a variable of type \"Object\"." },
				AnalyzerErrorCase{ "func f():\n\tvar o: RefCounted = 1\n\tvar s: String = o\n", "Value of type \"int\" cannot be assigned to a variable of type \"RefCounted\".\nValue of type \"RefCounted\" cannot be assigned to a variable of type \"String\"." },
				AnalyzerErrorCase{ "func f():\n\tvar n: float = 1\n\tvar o: Object = null\n\tvar r: RefCounted = o\n", "" },
				AnalyzerErrorCase{ "func f():\n\treturn foo\n", "Identifier \"foo\" not declared in the current scope." },
				AnalyzerErrorCase{ "func f():\n\tvar x = 2\n\tprint(x / 0)\n", "" },
				AnalyzerErrorCase{ "func f():\n\tprint(4 / 0)\n", "Division by zero error in operator /." },
				AnalyzerErrorCase{ "func f(a) -> int:\n\tif a:\n\t\treturn 1\n", "Not all code paths return a value." },
				AnalyzerErrorCase{ "func f(a) -> int:\n\tif a:\n\t\treturn 1\n\telse:\n\t\treturn 2\nfunc g() -> void:\n\tpass\nfunc _init() -> int:\n\tpass\n", "" },
				AnalyzerErrorCase{ "func f() -> int:\n\treturn \"a\"\n", "Cannot return value of type \"String\" because the function return type is \"int\"." },
				AnalyzerErrorCase{ "func f():\n\tvar v = Vector2(\"a\")\n", "No constructor of \"Vector2\" matches the signature \"Vector2(String)\"." },
				AnalyzerErrorCase{ "func f():\n\tvar v = Vector2(1, 2.5)\n\tvar w = Vector2(v)\n", "" },
				AnalyzerErrorCase{ "func f(a = 1):\n\tpass\nfunc g():\n\tf(1, 2)\n", "Too many arguments for \"f()\" call. Expected at most 1 but received 2." },
				AnalyzerErrorCase{ "func f(a, b = 1):\n\tpass\nfunc g():\n\tf()\n", "Too few arguments for \"f()\" call. Expected at least 1 but received 0." },
				AnalyzerErrorCase{ "func f():\n\tg()\n", "Function \"g()\" not found in base self." },
				AnalyzerErrorCase{ "func f():\n\tself.g()\n\tprint(1)\n\tchar(1, 2)\n", "Function \"g()\" not found in base self.\nToo many arguments for \"char()\" call. Expected at most 1 but received 2." },
				AnalyzerErrorCase{ "var p = preload(\"../../x.png\")\n", "Preload path \"res://../../x.png\" is outside the project and user folders." },
				AnalyzerErrorCase{ "var p = preload(\"/etc/hostname\")\n", "Preload path \"/etc/hostname\" is outside the project and user folders." },
				AnalyzerErrorCase{ "var p = preload(\"missing.png\")\n", "Preload file \"res://missing.png\" does not exist." },
				AnalyzerErrorCase{ "var p = preload(5)\nfunc f(x):\n\tpreload(x)\n", "Preloaded path must be a constant string.\nPreloaded path must be a constant string." },
				AnalyzerErrorCase{ "func f(a: int, s: String):\n\tvar x: int = a + 1\n\tvar y: String = a * 2\n", "Value of type \"int\" cannot be assigned to a variable of type \"String\"." },
				AnalyzerErrorCase{ "func f(a: int, o: Object):\n\tprint(a - o)\n", "Invalid operands \"int\" and \"Object\" for \"-\" operator." },
				AnalyzerErrorCase{ "func f(a: int, o: Object):\n\tprint(a as String)\n\tprint(o as int)\n\tprint(o as RefCounted)\n\tprint(1.5 as int)\n",
						"Invalid cast. Cannot convert from \"Object\" to \"int\"." },
				AnalyzerErrorCase{ "func f(c: bool) -> int:\n\treturn 1 if c else 2\nfunc g(c: bool) -> int:\n\treturn 1 if c else \"a\"\n", "" },
				AnalyzerErrorCase{ "enum E {A, B = 4}\nfunc f(v: Vector2, e: E):\n\tvar x: float = v.x\n\tvar c = Vector2.ZERO\n\tvar l = v.length\n\tvar n: int = E.B\n\tprint(v.foo)\n\tprint(Vector2.NOPE)\n\tprint(e.A)\n",
						"Cannot find property \"foo\" on base \"Vector2\".\nCannot find constant \"NOPE\" on type \"Vector2\".\nCannot get property from enum value." },
				AnalyzerErrorCase{ "const K = 3\nfunc f(x, y):\n\tmatch x:\n\t\t1, K, [2, _, ..]:\n\t\t\tpass\n\t\t{\"a\": var b}:\n\t\t\tprint(b)\n\t\ty:\n\t\t\tpass\n",
						"Expression in match pattern must be a constant." },
				AnalyzerErrorCase{ "class Base:\n\tfunc g():\n\t\tpass\nclass Derived extends Base:\n\tfunc f():\n\t\tg()\n\t\tget_instance_id()\n", "" }));

TEST_F(QZScriptCoreTest, VeryLongOperatorChainIsAnErrorNotACrash) {
	std::string source = "func f(a):\n\treturn a";
	for (int i = 0; i < 50000; i++) {
		source += "+a";
	}
	Parser parser;
	EXPECT_EQ(analyze(parser, source + "\n"), "Expression is too deeply nested to be analysed.");
}

TEST_F(QZScriptCoreTest, LambdaCapturesBecomeLeadingParameters) {
	Parser parser;
	ASSERT_EQ(analyze(parser, "func f(a):\n\tvar b = 1\n\tvar l = func(x):\n\t\tvar own = x\n\t\treturn a + b + own + a\n\treturn l\n"), "");
	const Parser::FunctionNode *f = static_cast<const Parser::FunctionNode *>(parser.get_tree()->get_member("f").node);
	const Parser::VariableNode *l = static_cast<const Parser::VariableNode *>(f->body->statements[1]);
	const Parser::LambdaNode *lambda = static_cast<const Parser::LambdaNode *>(l->initial_value);
	std::string names;
	for (const Parser::ParameterNode *parameter : lambda->function->parameters) {
		names += u8(parameter->identifier->name) + " ";
	}
	EXPECT_EQ(names, "a b x ");
	EXPECT_EQ(lambda->function->parameter_indices["x"], 2);
	EXPECT_EQ(lambda->get_datatype().value_type, Variant::CALLABLE);
}

TEST_F(QZScriptCoreTest, AnalyzerResolvesBasesAndNames) {
	Parser parser;
	ASSERT_EQ(analyze(parser, "class_name Main\nclass A extends B:\n\tclass Deep:\n\t\tpass\nclass B:\n\tpass\n"), "");
	const Parser::ClassNode *root = parser.get_tree();
	EXPECT_EQ(root->base_type.kind, Parser::DataType::NATIVE);
	EXPECT_EQ(root->base_type.engine_class, StringName("RefCounted"));
	EXPECT_EQ(root->base_type.type_source, Parser::DataType::DEDUCED);
	const Parser::ClassNode *a = inner_class(parser, "A");
	EXPECT_EQ(a->base_type.class_node, inner_class(parser, "B"));
	EXPECT_EQ(u8(a->fully_qualified_name), "Main::A");
	const Parser::ClassNode *deep = static_cast<const Parser::ClassNode *>(a->get_member("Deep").node);
	EXPECT_EQ(u8(deep->fully_qualified_name), "Main::A::Deep");
	EXPECT_TRUE(root->get_datatype().is_meta_type);
}

TEST_F(QZScriptCoreTest, AnalyzerNumbersEnumsAndFoldsConstants) {
	Parser parser;
	ASSERT_EQ(analyze(parser, "enum {A, B = 5, C}\nenum Named {X = 2 * 3, Y, Z = X - 10}\nconst K = -(1 + 2) * 4\n"), "");
	const Parser::ClassNode *root = parser.get_tree();
	EXPECT_EQ(root->get_member("A").enum_value.value, 0);
	EXPECT_EQ(root->get_member("B").enum_value.value, 5);
	EXPECT_EQ(root->get_member("C").enum_value.value, 6);
	const Parser::DataType named = root->get_member("Named").get_datatype();
	EXPECT_EQ(named.kind, Parser::DataType::ENUM);
	EXPECT_EQ(named.enum_values["X"], 6);
	EXPECT_EQ(named.enum_values["Y"], 7);
	EXPECT_EQ(named.enum_values["Z"], -4);
	const Parser::ConstantNode *k = static_cast<const Parser::ConstantNode *>(root->get_member("K").node);
	EXPECT_EQ(int64_t(k->initial_value->constant_value), -12);
}

TEST_F(QZScriptCoreTest, AnalyzerResolvesDeclaredTypes) {
	Parser parser;
	ASSERT_EQ(analyze(parser, "class Inner:\n\tpass\nvar a: Array[Inner]\nvar b: Object\nvar c: RefCounted\nvar d: Inner\n"), "");
	const Parser::ClassNode *root = parser.get_tree();
	const Parser::DataType a = root->get_member("a").get_datatype();
	ASSERT_TRUE(a.has_container_element_type());
	EXPECT_EQ(a.get_container_element_type().class_node, inner_class(parser, "Inner"));
	EXPECT_FALSE(a.get_container_element_type().is_meta_type);
	EXPECT_EQ(root->get_member("b").get_datatype().engine_class, StringName("Object"));
	EXPECT_EQ(root->get_member("c").get_datatype().kind, Parser::DataType::NATIVE);
	EXPECT_EQ(root->get_member("d").get_datatype().class_node, inner_class(parser, "Inner"));
}

// Files on disk for the classes other scripts extend, removed at the end.
class QZScriptFilesTest : public QZScriptCoreTest {
protected:
	std::string dir;

	void SetUp() override {
		char pattern[] = "/tmp/qzscript_analyzer_XXXXXX";
		dir = mkdtemp(pattern);
	}
	void TearDown() override {
		for (const std::string &file : written) {
			std::remove(file.c_str());
		}
		rmdir(dir.c_str());
	}
	String write(const std::string &p_name, const std::string &p_source) {
		const std::string path = dir + "/" + p_name;
		std::ofstream(path) << p_source;
		written.push_back(path);
		return String::from_utf8(path.c_str());
	}

private:
	std::vector<std::string> written;
};

TEST_F(QZScriptFilesTest, BaseFromAnotherFileByRelativePath) {
	write("base.qz", "extends RefCounted\nclass Inner:\n\tpass\n");
	Analysis analysis;
	ASSERT_EQ(analysis.run("extends \"base.qz\".Inner\n", String::from_utf8((dir + "/sub/../main.qz").c_str())), "");
	const Parser::ClassNode *root = analysis.parser.get_tree();
	EXPECT_EQ(u8(root->base_path), dir + "/base.qz");
	ASSERT_NE(root->base_type.class_node, nullptr);
	EXPECT_EQ(root->base_type.class_node->identifier->name, StringName("Inner"));

	Parser missing;
	EXPECT_EQ(analyze(missing, "extends \"nothing.qz\"\n", String::from_utf8((dir + "/main.qz").c_str())), "Could not resolve super class path \"" + dir + "/nothing.qz\".");
}

TEST_F(QZScriptFilesTest, FilesExtendingEachOtherEndInAnError) {
	const String a = write("a.qz", "extends \"b.qz\"\n");
	write("b.qz", "extends \"a.qz\"\n");
	Parser parser;
	EXPECT_EQ(analyze(parser, "extends \"b.qz\"\n", a), "Could not resolve super class inheritance from \"" + dir + "/b.qz\".");

	Error err = OK;
	Ref<QZScriptParserRef> b = QZScriptCache::get_parser_ref(String::from_utf8((dir + "/b.qz").c_str()), QZScriptParserRef::INTERFACE_RESOLVED, err);
	ASSERT_TRUE(b.is_valid());
	EXPECT_EQ(err, ERR_PARSE_ERROR);
	EXPECT_EQ(all_errors(*b->get_parser()), "Cyclic inheritance.");
}

TEST_F(QZScriptFilesTest, CacheSharesOneHolderPerPath) {
	const String path = write("c.qz", "extends RefCounted\nenum {A, B}\n");
	Error err = OK;
	Ref<QZScriptParserRef> first = QZScriptCache::get_parser_ref(path, QZScriptParserRef::INTERFACE_RESOLVED, err);
	Ref<QZScriptParserRef> second = QZScriptCache::get_parser_ref(path, QZScriptParserRef::NEW, err);
	EXPECT_EQ(first, second);
	EXPECT_EQ(err, OK);
	EXPECT_EQ(first->get_status(), QZScriptParserRef::INTERFACE_RESOLVED);
	EXPECT_EQ(first->get_parser()->get_tree()->get_member("B").enum_value.value, 1);
	EXPECT_TRUE(QZScriptCache::get_parser_ref(path + ".none", QZScriptParserRef::NEW, err).is_null());
}

TEST_F(QZScriptCoreTest, ValidateListsFunctionsAndSafeLines) {
	QZScriptLanguage *language = memnew(QZScriptLanguage);
	const String source = "extends RefCounted\n\nfunc f():\n\tpass\n\nclass Inner:\n\tfunc g():\n\t\tpass\n";
	List<String> functions;
	List<ScriptLanguage::ScriptError> errors;
	HashSet<int> safe_lines;
	EXPECT_TRUE(language->validate(source, "res://v.qz", &functions, &errors, nullptr, &safe_lines));
	ASSERT_EQ(functions.size(), 2);
	EXPECT_EQ(u8(functions.front()->get()), "f:3");
	EXPECT_EQ(u8(functions.back()->get()), "Inner.g:7");
	EXPECT_EQ(safe_lines.size(), 9);

	functions.clear();
	List<ScriptLanguage::ScriptWarning> warnings;
	EXPECT_FALSE(language->validate("extends Nope\nfunc f():\n\tpass\n", "res://v.qz", &functions, &errors, &warnings));
	EXPECT_TRUE(functions.is_empty());
	ASSERT_EQ(errors.size(), 1);
	EXPECT_EQ(u8(errors.front()->get().message), "Could not find base class \"Nope\".");
	EXPECT_EQ(errors.front()->get().line, 1);

	PackedStringArray arguments;
	arguments.push_back("delta:float");
	arguments.push_back("node");
	EXPECT_EQ(u8(language->make_function("X", "on_timeout", arguments)), "func on_timeout(delta, node):\n\tpass # Replace with function body.\n");
	EXPECT_EQ(u8(language->make_function("X", "f", PackedStringArray())), "func f():\n\tpass # Replace with function body.\n");
	memdelete(language);
}
