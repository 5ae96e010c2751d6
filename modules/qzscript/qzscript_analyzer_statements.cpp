#include "modules/qzscript/qzscript_analyzer.h"

#include "core/object/class_db.h"

using Parser = QZScriptParser;

static bool is_open_type(const QZScriptParser::DataType &p_type) {
	return p_type.kind == QZScriptParser::DataType::VARIANT || p_type.kind == QZScriptParser::DataType::UNRESOLVED;
}

bool QZScriptAnalyzer::is_type_compatible(const DataType &p_target, const DataType &p_source) {
	if (is_open_type(p_target) || is_open_type(p_source)) {
		return true;
	}
	const bool target_object = p_target.kind != DataType::BUILTIN && p_target.kind != DataType::ENUM;
	const bool source_object = p_source.kind != DataType::BUILTIN && p_source.kind != DataType::ENUM;
	if (!target_object) {
		if (source_object) {
			return false;
		}
		return p_target.value_type == p_source.value_type || (p_target.value_type == Variant::FLOAT && p_source.value_type == Variant::INT) || (p_target.value_type == Variant::INT && p_source.value_type == Variant::FLOAT);
	}
	if (!source_object) {
		return p_source.value_type == Variant::NIL;
	}
	if (p_target.kind == DataType::NATIVE) {
		const StringName source_class = p_source.engine_class.is_empty() ? StringName("RefCounted") : p_source.engine_class;
		return source_class == p_target.engine_class || ClassDB::is_parent_class(source_class, p_target.engine_class);
	}
	if (p_target.kind == DataType::CLASS && p_source.kind == DataType::CLASS) {
		for (const ClassNode *node = p_source.class_node; node; node = node->base_type.class_node) {
			if (node == p_target.class_node) {
				return true;
			}
		}
		return false;
	}
	return true;
}

void QZScriptAnalyzer::check_assignable(const DataType &p_target, ExpressionNode *p_value) {
	if (!p_value) {
		return;
	}
	const DataType source = p_value->get_datatype();
	if (!source.is_set() || is_type_compatible(p_target, source)) {
		return;
	}
	if (is_type_compatible(source, p_target)) {
		// A more general value may hold the declared type at run time: checked then.
		for (int line = p_value->start_line; line <= p_value->end_line; line++) {
			parser->unsafe_lines.insert(line);
		}
		return;
	}
	push_error(vformat("Value of type \"%s\" cannot be assigned to a variable of type \"%s\".", source.to_string(), p_target.to_string()), p_value);
}

QZScriptParser::DataType QZScriptAnalyzer::resolve_parameter(Parser::ParameterNode *p_parameter) {
	DataType type;
	type.kind = DataType::VARIANT;
	if (p_parameter->default_value) {
		reduce_expression(p_parameter->default_value);
	}
	if (p_parameter->type_specifier) {
		type = resolve_datatype(p_parameter->type_specifier);
		type.is_meta_type = false;
		type.is_constant = false;
		check_assignable(type, p_parameter->default_value);
	} else if (p_parameter->infer_type && p_parameter->default_value && p_parameter->default_value->get_datatype().is_set()) {
		type = p_parameter->default_value->get_datatype();
		type.is_constant = false;
		type.type_source = DataType::INFERRED;
	}
	p_parameter->set_datatype(type);
	return type;
}

void QZScriptAnalyzer::resolve_function_signature(Parser::FunctionNode *p_function) {
	if (p_function->signature_resolved) {
		return;
	}
	p_function->signature_resolved = true;
	for (Parser::ParameterNode *parameter : p_function->parameters) {
		resolve_parameter(parameter);
	}
	DataType return_type;
	if (p_function->return_type) {
		return_type = resolve_datatype(p_function->return_type);
		return_type.is_meta_type = false;
	} else {
		return_type.kind = DataType::VARIANT;
		return_type.type_source = DataType::INFERRED;
	}
	p_function->set_datatype(return_type);
}

void QZScriptAnalyzer::resolve_variable(Parser::VariableNode *p_variable) {
	DataType type;
	type.kind = DataType::VARIANT;
	if (p_variable->initial_value) {
		reduce_expression(p_variable->initial_value);
	}
	if (p_variable->type_specifier) {
		type = resolve_datatype(p_variable->type_specifier);
		type.is_meta_type = false;
		type.is_constant = false;
		check_assignable(type, p_variable->initial_value);
	} else if (p_variable->infer_type && p_variable->initial_value && p_variable->initial_value->get_datatype().is_set()) {
		type = p_variable->initial_value->get_datatype();
		type.is_constant = false;
		type.type_source = DataType::INFERRED;
	}
	p_variable->set_datatype(type);
}

void QZScriptAnalyzer::resolve_class_body(ClassNode *p_class) {
	if (!p_class || p_class->body_resolved) {
		return;
	}
	p_class->body_resolved = true;
	ClassNode *previous_class = parser->current_class;
	parser->current_class = p_class;
	for (const ClassNode::Member &member : p_class->members) {
		if (member.type == ClassNode::Member::FUNCTION) {
			Parser::FunctionNode *function = static_cast<Parser::FunctionNode *>(member.node);
			resolve_function_signature(function);
			resolve_function_body(function);
		}
	}
	for (const ClassNode::Member &member : p_class->members) {
		if (member.type == ClassNode::Member::CLASS) {
			resolve_class_body(static_cast<ClassNode *>(member.node));
		}
	}
	parser->current_class = previous_class;
}

void QZScriptAnalyzer::resolve_function_body(Parser::FunctionNode *p_function) {
	if (p_function->body_resolved || !p_function->body) {
		return;
	}
	p_function->body_resolved = true;
	Parser::FunctionNode *previous_function = parser->current_function;
	parser->current_function = p_function;
	resolve_suite(p_function->body);
	const DataType return_type = p_function->get_datatype();
	const bool is_void = return_type.kind == DataType::BUILTIN && return_type.value_type == Variant::NIL;
	if (p_function->return_type && !is_void && !p_function->body->has_return && p_function->identifier && p_function->identifier->name != StringName("_init")) {
		push_error("Not all code paths return a value.", p_function);
	}
	parser->current_function = previous_function;
}

void QZScriptAnalyzer::resolve_suite(Parser::SuiteNode *p_suite) {
	for (int i = 0; i < p_suite->statements.size(); i++) {
		resolve_node(p_suite->statements[i]);
	}
}

void QZScriptAnalyzer::resolve_node(Node *p_node) {
	ERR_FAIL_NULL_MSG(p_node, "Trying to resolve type of a null node.");
	if (p_node->is_expression()) {
		reduce_expression(static_cast<ExpressionNode *>(p_node));
		return;
	}
	switch (p_node->type) {
		case Node::VARIABLE:
			resolve_variable(static_cast<Parser::VariableNode *>(p_node));
			break;
		case Node::CONSTANT: {
			Parser::ConstantNode *constant = static_cast<Parser::ConstantNode *>(p_node);
			if (constant->initial_value) {
				reduce_expression(constant->initial_value);
				if (!constant->initial_value->is_constant) {
					push_error(vformat("Assigned value for constant \"%s\" isn't a constant expression.", constant->identifier->name), constant->initial_value);
				}
				constant->set_datatype(constant->initial_value->get_datatype());
			}
		} break;
		case Node::IF: {
			Parser::IfNode *node = static_cast<Parser::IfNode *>(p_node);
			reduce_expression(node->condition);
			resolve_node(node->then_block);
			if (node->else_block) {
				resolve_node(node->else_block);
			}
		} break;
		case Node::WHILE: {
			Parser::WhileNode *node = static_cast<Parser::WhileNode *>(p_node);
			reduce_expression(node->condition);
			resolve_node(node->body);
		} break;
		case Node::FOR: {
			Parser::ForNode *node = static_cast<Parser::ForNode *>(p_node);
			reduce_expression(node->iterable);
			resolve_node(node->body);
		} break;
		case Node::MATCH: {
			Parser::MatchNode *node = static_cast<Parser::MatchNode *>(p_node);
			reduce_expression(node->test);
			for (Parser::MatchBranchNode *branch : node->branches) {
				for (Parser::PatternNode *pattern : branch->patterns) {
					resolve_match_pattern(pattern);
				}
				if (branch->block) {
					resolve_suite(branch->block);
				}
			}
		} break;
		case Node::RETURN: {
			Parser::ReturnNode *node = static_cast<Parser::ReturnNode *>(p_node);
			DataType result;
			if (node->value) {
				reduce_expression(node->value);
				result = node->value->get_datatype();
			} else {
				result.kind = DataType::BUILTIN;
				result.value_type = Variant::NIL;
				result.type_source = DataType::DECLARED;
			}
			if (parser->current_function && parser->current_function->return_type && result.is_set()) {
				DataType expected = parser->current_function->get_datatype();
				expected.is_meta_type = false;
				if (!is_type_compatible(expected, result) && !is_type_compatible(result, expected)) {
					push_error(vformat("Cannot return value of type \"%s\" because the function return type is \"%s\".", result.to_string(), expected.to_string()), node);
				}
			}
			node->set_datatype(result);
		} break;
		case Node::ASSERT: {
			Parser::AssertNode *node = static_cast<Parser::AssertNode *>(p_node);
			reduce_expression(node->condition);
			reduce_expression(node->message);
		} break;
		case Node::SUITE:
			resolve_suite(static_cast<Parser::SuiteNode *>(p_node));
			break;
		case Node::CLASS:
			resolve_class_interface(static_cast<ClassNode *>(p_node));
			resolve_class_body(static_cast<ClassNode *>(p_node));
			break;
		case Node::FUNCTION:
			resolve_function_signature(static_cast<Parser::FunctionNode *>(p_node));
			resolve_function_body(static_cast<Parser::FunctionNode *>(p_node));
			break;
		default:
			break;
	}
}

void QZScriptAnalyzer::resolve_match_pattern(Parser::PatternNode *p_pattern) {
	if (!p_pattern) {
		return;
	}
	switch (p_pattern->pattern_kind) {
		case Parser::PatternNode::PT_LITERAL:
		case Parser::PatternNode::PT_EXPRESSION: {
			ExpressionNode *value = static_cast<ExpressionNode *>(p_pattern->value_node);
			if (!value) {
				break;
			}
			reduce_expression(value);
			if (!value->is_constant) {
				push_error("Expression in match pattern must be a constant.", value);
			}
			p_pattern->set_datatype(value->get_datatype());
		} break;
		case Parser::PatternNode::PT_BIND: {
			DataType any;
			any.kind = DataType::VARIANT;
			if (p_pattern->value_node) {
				p_pattern->value_node->set_datatype(any);
			}
			p_pattern->set_datatype(any);
		} break;
		case Parser::PatternNode::PT_ARRAY:
			for (Parser::PatternNode *element : p_pattern->elements) {
				resolve_match_pattern(element);
			}
			break;
		case Parser::PatternNode::PT_DICTIONARY:
			for (const Parser::PatternNode::Pair &entry : p_pattern->entries) {
				if (entry.key) {
					reduce_expression(entry.key);
					if (!entry.key->is_constant) {
						push_error("Expression in dictionary pattern key must be a constant.", entry.key);
					}
				}
				resolve_match_pattern(entry.pattern);
			}
			break;
		case Parser::PatternNode::PT_REST:
		case Parser::PatternNode::PT_WILDCARD:
			break;
	}
}
