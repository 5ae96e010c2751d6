#include "modules/qzscript/qzscript_parser.h"

#include "tests/modules/qzscript/qzscript_core_test.h"

#include <gtest/gtest.h>

#include <string>

using Parser = QZScriptParser;

static std::string u8(const String &p_str) {
	return p_str.utf8().get_data();
}

static std::string first_error(const Parser &p_parser) {
	if (p_parser.get_errors().is_empty()) {
		return "";
	}
	return u8(p_parser.get_errors().front()->get().message);
}

static Parser::DataType builtin(Variant::Type p_type) {
	Parser::DataType type;
	type.kind = Parser::DataType::BUILTIN;
	type.type_source = Parser::DataType::DECLARED;
	type.value_type = p_type;
	return type;
}

// Member annotations are applied once the member's type is known, as the analyzer does.
static const Parser::AnnotationNode *annotation_of(const Parser::Node *p_member) {
	return p_member->annotations.is_empty() ? nullptr : p_member->annotations.front()->get();
}

class QZScriptAnnotationsTest : public QZScriptCoreTest {};

TEST_F(QZScriptAnnotationsTest, Hello) {
	Parser parser;
	EXPECT_EQ(parser.parse("@tool\nextends Node\n@onready var a = 1\n", "res://tool.qz"), OK) << first_error(parser);
	EXPECT_TRUE(parser.is_tool());
	Parser::Node *a = parser.get_tree()->get_member("a").node;
	const Parser::AnnotationNode *onready = annotation_of(a);
	ASSERT_NE(onready, nullptr);
	EXPECT_TRUE(onready->apply(&parser, a));
	EXPECT_TRUE(static_cast<Parser::VariableNode *>(a)->is_onready);
}

struct AnnotationErrorCase {
	const char *source;
	const char *error;
};

class QZScriptAnnotationErrors : public QZScriptCoreTestWithParam<AnnotationErrorCase> {};

TEST_P(QZScriptAnnotationErrors, Messages) {
	Parser parser;
	EXPECT_EQ(parser.parse(GetParam().source, "res://test.qz"), ERR_PARSE_ERROR);
	EXPECT_EQ(first_error(parser), GetParam().error) << GetParam().source;
}

INSTANTIATE_TEST_SUITE_P(Validation, QZScriptAnnotationErrors, testing::Values(
	AnnotationErrorCase{ "@tool(1)\n", "Annotation \"@tool\" requires at most 0 arguments, but 1 were given." },
	AnnotationErrorCase{ "@icon\n", "Annotation \"@icon\" requires at least 1 arguments, but 0 were given." },
	AnnotationErrorCase{ "@foo\nvar a\n", "Unrecognized annotation: \"@foo\"." },
	AnnotationErrorCase{ "func f():\n\t@export\n\tvar a = 1\n", "Annotation \"@export\" is not allowed in this level." },
	AnnotationErrorCase{ "@export_range(-10, 10) var a = 1\n", "Expected float as argument 1 of annotation \"@export_range\"." },
	AnnotationErrorCase{ "@export_enum(1) var a\n", "Expected String as argument 1 of annotation \"@export_enum\"." },
	AnnotationErrorCase{ "@rpc(\"any_peer\", 2)\nfunc f():\n\tpass\n", "Expected String as argument 2 of annotation \"@rpc\"." },
	AnnotationErrorCase{ "@export_category(\"a\", \"b\")\n", "Annotation \"@export_category\" requires at most 1 arguments, but 2 were given." },
	AnnotationErrorCase{ "@export_flags var a\n", "Annotation \"@export_flags\" requires at least 1 arguments, but 0 were given." },
	AnnotationErrorCase{ "@export_flags_2d_render(1) var a\n", "Annotation \"@export_flags_2d_render\" requires at most 0 arguments, but 1 were given." },
	AnnotationErrorCase{ "@onready\nfunc f():\n\tpass\n", "Annotation \"@onready\" cannot be applied to a function." },
	AnnotationErrorCase{ "func f():\n\t@warning_ignore(\"unused_variable\")\n", "Annotation \"@warning_ignore\" does not precedes a valid target, so it will have no effect." }));

TEST_F(QZScriptAnnotationsTest, ResolvedArguments) {
	Parser parser;
	ASSERT_EQ(parser.parse("@export_range(0, 10) var a = 1\n@export_range(0, 10, 1, \"or_greater\", \"or_lesser\") var b = 1\n@export_enum(Red, Green) var c\n", "res://a.qz"), OK) << first_error(parser);
	const Parser::ClassNode *root = parser.get_tree();
	const Parser::AnnotationNode *a = annotation_of(root->get_member("a").node);
	ASSERT_EQ(a->argument_values.size(), 2);
	EXPECT_EQ(a->argument_values[0].get_type(), Variant::FLOAT);
	const Parser::AnnotationNode *b = annotation_of(root->get_member("b").node);
	ASSERT_EQ(b->argument_values.size(), 5);
	EXPECT_EQ(b->argument_values[4].get_type(), Variant::STRING);
	const Parser::AnnotationNode *c = annotation_of(root->get_member("c").node);
	ASSERT_EQ(c->argument_values.size(), 2);
	EXPECT_EQ(u8(c->argument_values[1]), "Green");

	Parser::VariableNode *variable = static_cast<Parser::VariableNode *>(root->get_member("c").node);
	EXPECT_TRUE(c->apply(&parser, variable));
	EXPECT_EQ(variable->export_property.type, Variant::INT);
	EXPECT_EQ(variable->export_property.hint, PROPERTY_HINT_ENUM);
	EXPECT_EQ(u8(variable->export_property.hint_string), "Red,Green");
}

struct ExportCase {
	const char *declaration;
	Parser::DataType type;
	Variant::Type property_type;
	PropertyHint hint;
	const char *hint_string;
};

TEST_F(QZScriptAnnotationsTest, ExportInfersFromTheType) {
	Parser::DataType ints = builtin(Variant::ARRAY);
	ints.set_container_element_type(builtin(Variant::INT));
	Parser::DataType images = builtin(Variant::ARRAY);
	Parser::DataType image;
	image.kind = Parser::DataType::NATIVE;
	image.type_source = Parser::DataType::DECLARED;
	image.engine_class = "Image";
	images.set_container_element_type(image);
	Parser::DataType state;
	state.kind = Parser::DataType::ENUM;
	state.type_source = Parser::DataType::DECLARED;
	state.enum_values.insert("IDLE", 0);
	state.enum_values.insert("RUN_FAST", 5);
	state.enum_values.insert("LOW", -1);

	const ExportCase cases[] = {
		{ "@export var v: Array[int]\n", ints, Variant::ARRAY, PROPERTY_HINT_TYPE_STRING, "2:int" },
		{ "@export var v: Array[Image]\n", images, Variant::ARRAY, PROPERTY_HINT_TYPE_STRING, "21/17:Image" },
		{ "@export var v: float\n", builtin(Variant::FLOAT), Variant::FLOAT, PROPERTY_HINT_NONE, "float" },
		{ "@export var v: Image\n", image, Variant::OBJECT, PROPERTY_HINT_RESOURCE_TYPE, "Image" },
		{ "@export var v: State\n", state, Variant::INT, PROPERTY_HINT_ENUM, "Idle:0,Run Fast:5,Low:-1" },
		{ "@export_range(1, 5) var v: int\n", builtin(Variant::INT), Variant::FLOAT, PROPERTY_HINT_RANGE, "1,5" },
		{ "@export_file(\"*.png\", \"*.jpg\") var v: String\n", builtin(Variant::STRING), Variant::STRING, PROPERTY_HINT_FILE, "*.png,*.jpg" },
		{ "@export_flags(Fire, Water, Earth) var v: int\n", builtin(Variant::INT), Variant::INT, PROPERTY_HINT_FLAGS, "Fire,Water,Earth" },
		{ "@export_flags(\"A\") var v: float\n", builtin(Variant::FLOAT), Variant::INT, PROPERTY_HINT_FLAGS, "A" },
		{ "@export_flags_3d_physics var v\n", Parser::DataType(), Variant::INT, PROPERTY_HINT_LAYERS_3D_PHYSICS, "" },
		{ "@export_node_path(Button, \"TouchScreenButton\") var v: NodePath\n", builtin(Variant::NODE_PATH), Variant::NODE_PATH, PROPERTY_HINT_NODE_PATH_VALID_TYPES, "Button,TouchScreenButton" },
	};
	for (const ExportCase &c : cases) {
		Parser parser;
		ASSERT_EQ(parser.parse(c.declaration, "res://e.qz"), OK) << c.declaration << first_error(parser);
		Parser::VariableNode *variable = static_cast<Parser::VariableNode *>(parser.get_tree()->get_member("v").node);
		variable->set_datatype(c.type);
		EXPECT_TRUE(annotation_of(variable)->apply(&parser, variable)) << c.declaration;
		EXPECT_EQ(first_error(parser), "") << c.declaration;
		EXPECT_TRUE(variable->is_exported);
		EXPECT_EQ(variable->export_property.type, c.property_type) << c.declaration;
		EXPECT_EQ(variable->export_property.hint, c.hint) << c.declaration;
		EXPECT_EQ(u8(variable->export_property.hint_string), c.hint_string) << c.declaration;
	}
}

TEST_F(QZScriptAnnotationsTest, ExportErrors) {
	struct Case {
		const char *source;
		Parser::DataType type;
		const char *error;
	} cases[] = {
		{ "@export var v\n", Parser::DataType(), "Cannot use simple \"@export\" annotation with variable without type or initializer, since type can't be inferred." },
		{ "@export_range(1, 2) var v: String\n", builtin(Variant::STRING), "\"@export_range\" annotation requires a variable of type \"float\" but type \"String\" was given instead." },
		{ "@export @export_dir var v: String\n", builtin(Variant::STRING), "Annotation \"@export_dir\" cannot be used with another \"@export\" annotation." },
		{ "@export_flags(A) var v: String\n", builtin(Variant::STRING), "\"@export_flags\" annotation requires a variable of type \"int\" but type \"String\" was given instead." },
		{ "@export_node_path var v: String\n", builtin(Variant::STRING), "\"@export_node_path\" annotation requires a variable of type \"NodePath\" but type \"String\" was given instead." },
	};
	for (const Case &c : cases) {
		Parser parser;
		ASSERT_EQ(parser.parse(c.source, "res://e.qz"), OK) << c.source << first_error(parser);
		Parser::VariableNode *variable = static_cast<Parser::VariableNode *>(parser.get_tree()->get_member("v").node);
		variable->set_datatype(c.type);
		for (const List<Parser::AnnotationNode *>::Element *E = variable->annotations.front(); E; E = E->next()) {
			E->get()->apply(&parser, variable);
		}
		EXPECT_EQ(first_error(parser), c.error) << c.source;
	}

	std::string flags = "@export_flags(";
	for (int i = 0; i < 33; i++) {
		flags += (i ? ", F" : "F") + std::to_string(i);
	}
	flags += ") var v: int\n";
	Parser parser;
	ASSERT_EQ(parser.parse(flags.c_str(), "res://f.qz"), OK) << first_error(parser);
	Parser::VariableNode *variable = static_cast<Parser::VariableNode *>(parser.get_tree()->get_member("v").node);
	EXPECT_FALSE(annotation_of(variable)->apply(&parser, variable));
	EXPECT_EQ(first_error(parser), "The argument count limit for \"@export_flags\" is exceeded (33/32).");
	EXPECT_FALSE(variable->is_exported);
}

TEST_F(QZScriptAnnotationsTest, Rpc) {
	struct Case {
		const char *arguments;
		Multiplayer::RPCMode mode;
		bool call_local;
		Multiplayer::TransferMode transfer;
		int channel;
		const char *error;
	} cases[] = {
		{ "(\"any_peer\", \"call_local\", \"unreliable_ordered\", 3)", Multiplayer::RPC_MODE_ANY_PEER, true, Multiplayer::TRANSFER_MODE_UNRELIABLE_ORDERED, 3, "" },
		{ "", Multiplayer::RPC_MODE_AUTHORITY, false, Multiplayer::TRANSFER_MODE_RELIABLE, 0, "" },
		{ "(\"call_local\", \"call_remote\")", Multiplayer::RPC_MODE_AUTHORITY, true, Multiplayer::TRANSFER_MODE_RELIABLE, 0, "" },
		{ "(\"sometimes\")", Multiplayer::RPC_MODE_AUTHORITY, false, Multiplayer::TRANSFER_MODE_RELIABLE, 0, "Invalid RPC argument. Must be one of: 'call_local'/'call_remote' (local calls), 'any_peer'/'authority' (permission), 'reliable'/'unreliable'/'unreliable_ordered' (transfer mode)." },
	};
	for (const Case &c : cases) {
		Parser parser;
		const std::string source = std::string("@rpc") + c.arguments + "\nfunc f():\n\tpass\n";
		ASSERT_EQ(parser.parse(source.c_str(), "res://r.qz"), OK) << source << first_error(parser);
		Parser::FunctionNode *function = static_cast<Parser::FunctionNode *>(parser.get_tree()->get_member("f").node);
		annotation_of(function)->apply(&parser, function);
		EXPECT_EQ(first_error(parser), c.error) << source;
		EXPECT_EQ(function->rpc_config.rpc_mode, c.mode) << source;
		EXPECT_EQ(function->rpc_config.call_local, c.call_local) << source;
		EXPECT_EQ(function->rpc_config.transfer_mode, c.transfer) << source;
		EXPECT_EQ(function->rpc_config.channel, c.channel) << source;
	}
}

TEST_F(QZScriptAnnotationsTest, WarningIgnoreAndGroups) {
	Parser parser;
	const char *source =
			"@export_group(\"Stats\", \"stat_\")\n"
			"var stat_hp = 1\n"
			"func f():\n"
			"\t@warning_ignore(\"unused_variable\", \"Standalone_Expression\")\n"
			"\tvar a = 1\n"
			"\tvar b = 2\n";
	ASSERT_EQ(parser.parse(source, "res://w.qz"), OK) << first_error(parser);
	const Parser::ClassNode *root = parser.get_tree();
	ASSERT_TRUE(root->has_member("Stats"));
	const Parser::ClassNode::Member group = root->get_member("Stats");
	EXPECT_EQ(group.type, Parser::ClassNode::Member::GROUP);
	const auto *group_annotation = static_cast<const Parser::AnnotationNode *>(group.node);
	EXPECT_EQ(group_annotation->export_property.usage, uint32_t(PROPERTY_USAGE_GROUP));
	EXPECT_EQ(u8(group_annotation->export_property.hint_string), "stat_");

	const auto *f = static_cast<const Parser::FunctionNode *>(root->get_member("f").node);
	Parser::Node *a = f->body->statements[0];
	Parser::Node *b = f->body->statements[1];
	ASSERT_NE(annotation_of(a), nullptr);
	EXPECT_EQ(annotation_of(b), nullptr);
	annotation_of(a)->apply(&parser, a);
	ASSERT_EQ(a->suppressed_warnings.size(), 2);
	EXPECT_EQ(a->suppressed_warnings[0], uint32_t(QZScriptWarning::UNUSED_VARIABLE));
	EXPECT_EQ(a->suppressed_warnings[1], uint32_t(QZScriptWarning::STANDALONE_EXPRESSION));
	EXPECT_TRUE(b->suppressed_warnings.is_empty());

	Parser invalid;
	ASSERT_EQ(invalid.parse("@warning_ignore(\"no_such\")\nvar v\n", "res://w.qz"), OK);
	Parser::Node *v = invalid.get_tree()->get_member("v").node;
	annotation_of(v)->apply(&invalid, v);
	EXPECT_EQ(first_error(invalid), "Invalid warning name: \"no_such\".");
}
