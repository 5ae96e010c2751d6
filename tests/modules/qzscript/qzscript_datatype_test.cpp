#include "modules/qzscript/qzscript_parser.h"

#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using Parser = QZScriptParser;
using DataType = QZScriptParser::DataType;

static std::string u8(const String &p_str) {
	return p_str.utf8().get_data();
}

static DataType make(DataType::Kind p_kind, DataType::TypeSource p_source = DataType::DECLARED) {
	DataType type;
	type.kind = p_kind;
	type.type_source = p_source;
	return type;
}

TEST(QZScriptDataType, Hello) {
	DataType ints = make(DataType::BUILTIN);
	ints.value_type = Variant::INT;
	DataType array = make(DataType::BUILTIN);
	array.value_type = Variant::ARRAY;
	array.set_container_element_type(ints);
	EXPECT_EQ(u8(array.to_string()), "Array[int]");
}

TEST(QZScriptDataType, Texts) {
	DataType nil = make(DataType::BUILTIN);
	EXPECT_EQ(u8(nil.to_string()), "null");
	DataType native = make(DataType::NATIVE);
	native.engine_class = "Node";
	EXPECT_EQ(u8(native.to_string()), "Node");
	native.is_meta_type = true;
	EXPECT_EQ(u8(native.to_string()), "QZScriptNativeClass");
	Parser::ClassNode class_node;
	class_node.fully_qualified_name = "res://a.qz::Inner";
	DataType class_type = make(DataType::CLASS);
	class_type.class_node = &class_node;
	EXPECT_EQ(u8(class_type.to_string()), "res://a.qz::Inner");
	class_type.is_meta_type = true;
	EXPECT_EQ(u8(class_type.to_string()), "QZScript");
	DataType enum_type = make(DataType::ENUM);
	enum_type.enum_name = "State";
	EXPECT_EQ(u8(enum_type.to_string()), "State (enum)");
	EXPECT_EQ(u8(make(DataType::VARIANT).to_string()), "Variant");
	EXPECT_EQ(u8(make(DataType::UNRESOLVED).to_string()), "<unresolved type>");
}

TEST(QZScriptDataType, Equality) {
	DataType a = make(DataType::BUILTIN);
	a.value_type = Variant::INT;
	DataType b = a;
	b.value_type = Variant::FLOAT;
	EXPECT_NE(a, b);
	// Types that are not binding never make two types unequal.
	b.type_source = DataType::INFERRED;
	EXPECT_EQ(a, b);
	Parser::ClassNode one, two;
	DataType c1 = make(DataType::CLASS);
	c1.class_node = &one;
	DataType c2 = c1;
	EXPECT_EQ(c1, c2);
	c2.class_node = &two;
	EXPECT_NE(c1, c2);
	EXPECT_NE(make(DataType::UNRESOLVED), make(DataType::UNRESOLVED));
	EXPECT_EQ(make(DataType::VARIANT), make(DataType::VARIANT));
}

TEST(QZScriptDataType, CopiesOwnTheirElementType) {
	DataType element = make(DataType::BUILTIN);
	element.value_type = Variant::STRING;
	std::unique_ptr<DataType> source(new DataType(make(DataType::BUILTIN)));
	source->value_type = Variant::ARRAY;
	source->set_container_element_type(element);
	DataType copy = *source;
	source.reset();
	ASSERT_TRUE(copy.has_container_element_type());
	EXPECT_EQ(copy.get_container_element_type().value_type, Variant::STRING);
	copy = copy;
	EXPECT_TRUE(copy.has_container_element_type());

	ReportCapture capture;
	EXPECT_FALSE(make(DataType::BUILTIN).get_container_element_type().is_set());
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"container_element_type == nullptr\" is true. Returning: DataType()");
}

TEST(QZScriptDataType, MembersAndLocals) {
	Parser::ClassNode::Member signal;
	signal.type = Parser::ClassNode::Member::SIGNAL;
	EXPECT_EQ(signal.get_datatype().value_type, Variant::SIGNAL);
	EXPECT_EQ(u8(signal.get_type_name()), "signal");
	Parser::ClassNode::Member value;
	value.type = Parser::ClassNode::Member::ENUM_VALUE;
	EXPECT_EQ(value.get_datatype().value_type, Variant::INT);
	EXPECT_EQ(u8(value.get_type_name()), "enum value");

	Parser::SuiteNode outer, inner;
	inner.enclosing_suite = &outer;
	Parser::IdentifierNode name;
	outer.add_local(Parser::SuiteNode::Local(Parser::SuiteNode::Local::VARIABLE, &name, "x", &name, nullptr));
	EXPECT_EQ(inner.get_local("x").type, Parser::SuiteNode::Local::VARIABLE);
	EXPECT_EQ(u8(inner.get_local("x").get_name()), "variable");
	EXPECT_EQ(inner.get_local("y").type, Parser::SuiteNode::Local::UNDEFINED);
	EXPECT_EQ(u8(inner.get_local("y").get_name()), "<undefined>");
	inner.add_local(Parser::SuiteNode::Local(Parser::SuiteNode::Local::CONSTANT, &name, "z", &name, nullptr));
	EXPECT_EQ(outer.get_local("z").type, Parser::SuiteNode::Local::UNDEFINED);
}

TEST(QZScriptDataType, BuiltinTypeNames) {
	EXPECT_EQ(Parser::get_builtin_type("Array"), Variant::ARRAY);
	EXPECT_EQ(Parser::get_builtin_type("PackedColorArray"), Variant::PACKED_COLOR_ARRAY);
	EXPECT_EQ(Parser::get_builtin_type("Variant"), Variant::VARIANT_MAX);
	EXPECT_EQ(Parser::get_builtin_type("void"), Variant::VARIANT_MAX);
	EXPECT_EQ(Parser::get_builtin_type("Nil"), Variant::VARIANT_MAX);
}
