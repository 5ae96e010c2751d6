#pragma once

// The static analyzer of one parse tree: it settles each class's base and name, gives members
// their types, numbers enumerators and folds constant expressions, reporting errors into its
// parser's error list. Other files' classes are reached through the script cache.

#include "modules/qzscript/qzscript_parser.h"

#include "core/templates/hash_map.h"

class QZScriptParserRef;

class QZScriptAnalyzer {
	using ClassNode = QZScriptParser::ClassNode;
	using DataType = QZScriptParser::DataType;
	using ExpressionNode = QZScriptParser::ExpressionNode;
	using Node = QZScriptParser::Node;

	QZScriptParser *parser = nullptr;
	// Files this one depends on, by path, in order of first use.
	HashMap<String, Ref<QZScriptParserRef>> depended_parsers;
	Vector<String> depended_order;
	// The enum whose values are being resolved; a value of it not yet numbered cannot be used.
	const QZScriptParser::EnumNode *current_enum = nullptr;
	int reduction_depth = 0;
	bool reduction_depth_exceeded = false;

	DataType own_type_of(const Ref<QZScriptParserRef> &p_ref) const;
	Error resolve_base_by_name(ClassNode *p_class, const StringName &p_name, DataType &r_base);
	void resolve_enum_values(ClassNode *p_class, QZScriptParser::EnumNode *p_enum, bool p_named);
	void reduce_identifier(QZScriptParser::IdentifierNode *p_identifier);
	void reduce_call(QZScriptParser::CallNode *p_call);
	void reduce_lambda(QZScriptParser::LambdaNode *p_lambda);
	void reduce_assignment(QZScriptParser::AssignmentNode *p_assignment);
	void reduce_preload(QZScriptParser::PreloadNode *p_preload);
	void reduce_cast(QZScriptParser::CastNode *p_cast);
	void reduce_attribute(QZScriptParser::SubscriptNode *p_attribute);
	void type_binary_operation(QZScriptParser::BinaryOpNode *p_op);
	void capture_in_lambda(QZScriptParser::IdentifierNode *p_identifier);
	DataType resolve_parameter(QZScriptParser::ParameterNode *p_parameter);
	void resolve_variable(QZScriptParser::VariableNode *p_variable);
	void check_assignable(const DataType &p_target, ExpressionNode *p_value);
	// The innermost lambda whose body is being resolved, or null.
	QZScriptParser::LambdaNode *current_lambda = nullptr;

public:
	// The deepest expression the reduction follows before it reports instead of recursing.
	static constexpr int MAX_REDUCTION_DEPTH = 512;

	static bool class_exists(const StringName &p_class);
	Ref<QZScriptParserRef> get_parser_for(const String &p_path);

	Error resolve_inheritance(ClassNode *p_class, bool p_recursive = true);
	Error resolve_inheritance() { return resolve_inheritance(parser->root_class, true); }
	DataType resolve_datatype(QZScriptParser::TypeNode *p_type);
	// A member of a class type by name; unresolved when there is none.
	DataType resolve_identifier_in_base(const StringName &p_name, const DataType &p_base);

	void resolve_class_interface(ClassNode *p_class);
	void resolve_interface() { resolve_class_interface(parser->root_class); }
	void resolve_body() { resolve_class_body(parser->root_class); }
	void resolve_class_body(ClassNode *p_class);
	void resolve_function_signature(QZScriptParser::FunctionNode *p_function);
	void resolve_function_body(QZScriptParser::FunctionNode *p_function);
	void resolve_suite(QZScriptParser::SuiteNode *p_suite);
	void resolve_match_pattern(QZScriptParser::PatternNode *p_pattern);
	void resolve_node(Node *p_node);
	// Whether a value of p_source may be stored where p_target is declared.
	static bool is_type_compatible(const DataType &p_target, const DataType &p_source);
	void reduce_expression(ExpressionNode *p_expression);

	Error analyze();
	void push_error(const String &p_message, const Node *p_origin);

	explicit QZScriptAnalyzer(QZScriptParser *p_parser);
	~QZScriptAnalyzer();
};
