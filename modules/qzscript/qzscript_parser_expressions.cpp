#include "modules/qzscript/qzscript_parser.h"

#include "core/error_reporting/error_macros.h"
#include "core/math/math_defs.h"

#include <cmath>
#include <limits>

using Token = QZScriptTokenizer::Token;

// One rule per token kind, indexed by the kind: a prefix rule that starts an operand, an infix
// rule that continues one, and the level of the infix rule.
const QZScriptParser::ParseRule *QZScriptParser::get_rule(Token::Type p_token_type) {
	using P = QZScriptParser;
	static const ParseRule rules[] = {
		{ nullptr, nullptr, PREC_NONE }, // EMPTY
		{ nullptr, nullptr, PREC_NONE }, // ANNOTATION
		{ &P::parse_identifier, nullptr, PREC_NONE }, // IDENTIFIER
		{ &P::parse_literal, nullptr, PREC_NONE }, // LITERAL
		{ nullptr, &P::parse_binary_operator, PREC_COMPARISON }, // LESS
		{ nullptr, &P::parse_binary_operator, PREC_COMPARISON }, // LESS_EQUAL
		{ nullptr, &P::parse_binary_operator, PREC_COMPARISON }, // GREATER
		{ nullptr, &P::parse_binary_operator, PREC_COMPARISON }, // GREATER_EQUAL
		{ nullptr, &P::parse_binary_operator, PREC_COMPARISON }, // EQUAL_EQUAL
		{ nullptr, &P::parse_binary_operator, PREC_COMPARISON }, // BANG_EQUAL
		{ nullptr, &P::parse_binary_operator, PREC_LOGIC_AND }, // AND
		{ nullptr, &P::parse_binary_operator, PREC_LOGIC_OR }, // OR
		{ &P::parse_unary_operator, &P::parse_binary_not_in_operator, PREC_CONTENT_TEST }, // NOT
		{ nullptr, &P::parse_binary_operator, PREC_LOGIC_AND }, // AMPERSAND_AMPERSAND
		{ nullptr, &P::parse_binary_operator, PREC_LOGIC_OR }, // PIPE_PIPE
		{ &P::parse_unary_operator, nullptr, PREC_NONE }, // BANG
		{ nullptr, &P::parse_binary_operator, PREC_BIT_AND }, // AMPERSAND
		{ nullptr, &P::parse_binary_operator, PREC_BIT_OR }, // PIPE
		{ &P::parse_unary_operator, nullptr, PREC_NONE }, // TILDE
		{ nullptr, &P::parse_binary_operator, PREC_BIT_XOR }, // CARET
		{ nullptr, &P::parse_binary_operator, PREC_BIT_SHIFT }, // LESS_LESS
		{ nullptr, &P::parse_binary_operator, PREC_BIT_SHIFT }, // GREATER_GREATER
		{ &P::parse_unary_operator, &P::parse_binary_operator, PREC_ADDITION_SUBTRACTION }, // PLUS
		{ &P::parse_unary_operator, &P::parse_binary_operator, PREC_ADDITION_SUBTRACTION }, // MINUS
		{ nullptr, &P::parse_binary_operator, PREC_FACTOR }, // STAR
		{ nullptr, &P::parse_binary_operator, PREC_POWER }, // STAR_STAR
		{ nullptr, &P::parse_binary_operator, PREC_FACTOR }, // SLASH
		{ &P::parse_get_node, &P::parse_binary_operator, PREC_FACTOR }, // PERCENT
		{ nullptr, &P::parse_assignment, PREC_ASSIGNMENT }, // EQUAL
		{ nullptr, &P::parse_assignment, PREC_ASSIGNMENT }, // PLUS_EQUAL
		{ nullptr, &P::parse_assignment, PREC_ASSIGNMENT }, // MINUS_EQUAL
		{ nullptr, &P::parse_assignment, PREC_ASSIGNMENT }, // STAR_EQUAL
		{ nullptr, &P::parse_assignment, PREC_ASSIGNMENT }, // STAR_STAR_EQUAL
		{ nullptr, &P::parse_assignment, PREC_ASSIGNMENT }, // SLASH_EQUAL
		{ nullptr, &P::parse_assignment, PREC_ASSIGNMENT }, // PERCENT_EQUAL
		{ nullptr, &P::parse_assignment, PREC_ASSIGNMENT }, // LESS_LESS_EQUAL
		{ nullptr, &P::parse_assignment, PREC_ASSIGNMENT }, // GREATER_GREATER_EQUAL
		{ nullptr, &P::parse_assignment, PREC_ASSIGNMENT }, // AMPERSAND_EQUAL
		{ nullptr, &P::parse_assignment, PREC_ASSIGNMENT }, // PIPE_EQUAL
		{ nullptr, &P::parse_assignment, PREC_ASSIGNMENT }, // CARET_EQUAL
		{ nullptr, &P::parse_ternary_operator, PREC_TERNARY }, // IF
		{ nullptr, nullptr, PREC_NONE }, // ELIF
		{ nullptr, nullptr, PREC_NONE }, // ELSE
		{ nullptr, nullptr, PREC_NONE }, // FOR
		{ nullptr, nullptr, PREC_NONE }, // WHILE
		{ nullptr, nullptr, PREC_NONE }, // BREAK
		{ nullptr, nullptr, PREC_NONE }, // CONTINUE
		{ nullptr, nullptr, PREC_NONE }, // PASS
		{ nullptr, nullptr, PREC_NONE }, // RETURN
		{ nullptr, nullptr, PREC_NONE }, // MATCH
		{ nullptr, &P::parse_cast, PREC_CAST }, // AS
		{ nullptr, nullptr, PREC_NONE }, // ASSERT
		{ &P::parse_await, nullptr, PREC_NONE }, // AWAIT
		{ nullptr, nullptr, PREC_NONE }, // BREAKPOINT
		{ nullptr, nullptr, PREC_NONE }, // CLASS
		{ nullptr, nullptr, PREC_NONE }, // CLASS_NAME
		{ nullptr, nullptr, PREC_NONE }, // CONST
		{ nullptr, nullptr, PREC_NONE }, // ENUM
		{ nullptr, nullptr, PREC_NONE }, // EXTENDS
		{ &P::parse_lambda, nullptr, PREC_NONE }, // FUNC
		{ nullptr, &P::parse_binary_operator, PREC_CONTENT_TEST }, // IN
		{ nullptr, &P::parse_binary_operator, PREC_TYPE_TEST }, // IS
		{ nullptr, nullptr, PREC_NONE }, // NAMESPACE
		{ &P::parse_preload, nullptr, PREC_NONE }, // PRELOAD
		{ &P::parse_self, nullptr, PREC_NONE }, // SELF
		{ nullptr, nullptr, PREC_NONE }, // SIGNAL
		{ nullptr, nullptr, PREC_NONE }, // STATIC
		{ &P::parse_call, nullptr, PREC_NONE }, // SUPER
		{ nullptr, nullptr, PREC_NONE }, // TRAIT
		{ nullptr, nullptr, PREC_NONE }, // VAR
		{ nullptr, nullptr, PREC_NONE }, // VOID
		{ &P::parse_yield, nullptr, PREC_NONE }, // YIELD
		{ &P::parse_array, &P::parse_subscript, PREC_SUBSCRIPT }, // LEFT_BRACKET
		{ nullptr, nullptr, PREC_NONE }, // RIGHT_BRACKET
		{ &P::parse_dictionary, nullptr, PREC_NONE }, // LEFT_BRACE
		{ nullptr, nullptr, PREC_NONE }, // RIGHT_BRACE
		{ &P::parse_grouping, &P::parse_call, PREC_CALL }, // LEFT_PAREN
		{ nullptr, nullptr, PREC_NONE }, // RIGHT_PAREN
		{ nullptr, nullptr, PREC_NONE }, // COMMA
		{ nullptr, nullptr, PREC_NONE }, // SEMICOLON
		{ nullptr, &P::parse_attribute, PREC_ATTRIBUTE }, // DOT
		{ nullptr, nullptr, PREC_NONE }, // DOT_DOT
		{ nullptr, nullptr, PREC_NONE }, // COLON
		{ &P::parse_get_node, nullptr, PREC_NONE }, // DOLLAR
		{ nullptr, nullptr, PREC_NONE }, // ARROW
		{ nullptr, nullptr, PREC_NONE }, // UNDERSCORE
		{ nullptr, nullptr, PREC_NONE }, // NEWLINE
		{ nullptr, nullptr, PREC_NONE }, // INDENT
		{ nullptr, nullptr, PREC_NONE }, // DEDENT
		{ &P::parse_builtin_constant, nullptr, PREC_NONE }, // CONST_PI
		{ &P::parse_builtin_constant, nullptr, PREC_NONE }, // CONST_TAU
		{ &P::parse_builtin_constant, nullptr, PREC_NONE }, // CONST_INF
		{ &P::parse_builtin_constant, nullptr, PREC_NONE }, // CONST_NAN
		{ nullptr, nullptr, PREC_NONE }, // VCS_CONFLICT_MARKER
		{ nullptr, nullptr, PREC_NONE }, // BACKTICK
		{ nullptr, &P::parse_invalid_token, PREC_CAST }, // QUESTION_MARK
		{ nullptr, nullptr, PREC_NONE }, // ERROR
		{ nullptr, nullptr, PREC_NONE }, // TK_EOF
	};
	static_assert(sizeof(rules) / sizeof(rules[0]) == Token::TK_MAX, "One expression rule per token kind.");
	return &rules[p_token_type];
}

QZScriptParser::ExpressionNode *QZScriptParser::parse_expression(bool p_can_assign, bool p_stop_on_assign) {
	return parse_precedence(PREC_ASSIGNMENT, p_can_assign, p_stop_on_assign);
}

QZScriptParser::ExpressionNode *QZScriptParser::parse_precedence(Precedence p_precedence, bool p_can_assign, bool p_stop_on_assign) {
	if (!enter_nesting()) {
		return nullptr;
	}
	const Token::Type start = current.type;
	if (start == Token::LEFT_BRACKET || start == Token::LEFT_BRACE || start == Token::LEFT_PAREN) {
		push_multiline(true);
	}
	ParseFunction prefix = get_rule(current.type)->prefix;
	if (!prefix) {
		// Only possible after a bracket when the bracket has no prefix rule: never, by the table.
		leave_nesting();
		return nullptr;
	}
	advance();
	ExpressionNode *operand = (this->*prefix)(nullptr, p_can_assign);

	while (operand && p_precedence <= get_rule(current.type)->precedence) {
		if (p_stop_on_assign && current.type == Token::EQUAL) {
			break;
		}
		if (operand->type == Node::LAMBDA && lambda_ended) {
			break;
		}
		if (current.type == Token::LEFT_BRACKET || current.type == Token::LEFT_PAREN) {
			push_multiline(true);
		}
		advance();
		ParseFunction infix = get_rule(previous.type)->infix;
		operand = (this->*infix)(operand, p_can_assign);
	}
	leave_nesting();
	return operand;
}

QZScriptParser::IdentifierNode *QZScriptParser::parse_identifier() {
	return static_cast<IdentifierNode *>(parse_identifier(nullptr, false));
}

QZScriptParser::ExpressionNode *QZScriptParser::parse_identifier(ExpressionNode *p_previous_operand, bool p_can_assign) {
	ERR_FAIL_COND_V_MSG(!previous.is_identifier(), nullptr, "Parser bug: parsing an identifier without an identifier token.");
	IdentifierNode *identifier = alloc_node<IdentifierNode>();
	complete_extents(identifier);
	// Identifier tokens carry their interned name already; "match" used as a name does not.
	identifier->name = previous.type == Token::IDENTIFIER ? StringName(previous.literal) : StringName(previous.source);

	if (current_suite) {
		const SuiteNode::Local &local = current_suite->get_local(identifier->name);
		if (local.type != SuiteNode::Local::UNDEFINED) {
			identifier->declaring_function = local.declaring_function;
			identifier->declaration = local.node;
			switch (local.type) {
				case SuiteNode::Local::CONSTANT:
					identifier->binding = IdentifierNode::BOUND_CONSTANT;
					static_cast<ConstantNode *>(local.node)->use_count++;
					break;
				case SuiteNode::Local::VARIABLE:
					identifier->binding = IdentifierNode::BOUND_VARIABLE;
					static_cast<VariableNode *>(local.node)->use_count++;
					break;
				case SuiteNode::Local::PARAMETER:
					identifier->binding = IdentifierNode::BOUND_PARAMETER;
					static_cast<ParameterNode *>(local.node)->use_count++;
					break;
				case SuiteNode::Local::FOR_ITERATOR:
					identifier->binding = IdentifierNode::BOUND_ITERATOR;
					static_cast<IdentifierNode *>(local.node)->use_count++;
					break;
				case SuiteNode::Local::PATTERN_BIND:
					identifier->binding = IdentifierNode::BOUND_PATTERN;
					static_cast<IdentifierNode *>(local.node)->use_count++;
					break;
				case SuiteNode::Local::UNDEFINED:
					break;
			}
		}
	}
	return identifier;
}

QZScriptParser::ExpressionNode *QZScriptParser::parse_literal(ExpressionNode *p_previous_operand, bool p_can_assign) {
	if (previous.type != Token::LITERAL) {
		push_error("Parser bug: parsing literal node without literal token.");
		ERR_FAIL_V_MSG(nullptr, "Parser bug: parsing literal node without literal token.");
	}
	LiteralNode *literal = alloc_node<LiteralNode>();
	complete_extents(literal);
	literal->value = previous.literal;
	return literal;
}

QZScriptParser::ExpressionNode *QZScriptParser::parse_builtin_constant(ExpressionNode *p_previous_operand, bool p_can_assign) {
	LiteralNode *constant = alloc_node<LiteralNode>();
	complete_extents(constant);
	switch (previous.type) {
		case Token::CONST_PI:
			constant->value = 3.141592653589793;
			break;
		case Token::CONST_TAU:
			constant->value = 6.283185307179586;
			break;
		case Token::CONST_INF:
			constant->value = std::numeric_limits<double>::infinity();
			break;
		default:
			constant->value = std::numeric_limits<double>::quiet_NaN();
			break;
	}
	return constant;
}

QZScriptParser::ExpressionNode *QZScriptParser::parse_self(ExpressionNode *p_previous_operand, bool p_can_assign) {
	if (current_function && current_function->is_static) {
		push_error("Cannot use \"self\" inside a static function.");
	}
	SelfNode *self = alloc_node<SelfNode>();
	complete_extents(self);
	self->owner_class = current_class;
	return self;
}

QZScriptParser::ExpressionNode *QZScriptParser::parse_unary_operator(ExpressionNode *p_previous_operand, bool p_can_assign) {
	const Token::Type op_type = previous.type;
	UnaryOpNode *operation = alloc_node<UnaryOpNode>();
	Precedence operand_level = PREC_SIGN;
	const char *missing = nullptr;
	switch (op_type) {
		case Token::MINUS:
			operation->operation = UnaryOpNode::OP_NEGATIVE;
			operation->value_operator = Variant::OP_NEGATE;
			missing = "Expected expression after \"-\" operator.";
			break;
		case Token::PLUS:
			operation->operation = UnaryOpNode::OP_POSITIVE;
			operation->value_operator = Variant::OP_POSITIVE;
			missing = "Expected expression after \"+\" operator.";
			break;
		case Token::TILDE:
			operation->operation = UnaryOpNode::OP_COMPLEMENT;
			operation->value_operator = Variant::OP_BIT_NEGATE;
			operand_level = PREC_BIT_NOT;
			missing = "Expected expression after \"~\" operator.";
			break;
		default:
			operation->operation = UnaryOpNode::OP_LOGIC_NOT;
			operation->value_operator = Variant::OP_NOT;
			operand_level = PREC_LOGIC_NOT;
			break;
	}
	operation->operand = parse_precedence(operand_level, false);
	if (!operation->operand) {
		if (missing) {
			push_error(missing);
		} else {
			push_error(vformat("Expected expression after \"%s\" operator.", op_type == Token::NOT ? "not" : "!"));
		}
	}
	complete_extents(operation);
	return operation;
}

QZScriptParser::ExpressionNode *QZScriptParser::parse_binary_not_in_operator(ExpressionNode *p_previous_operand, bool p_can_assign) {
	UnaryOpNode *operation = alloc_node<UnaryOpNode>();
	reset_extents(operation, p_previous_operand);
	update_extents(operation);
	consume(Token::IN, "Expected \"in\" after \"not\" in content-test operator.");
	ExpressionNode *in_operation = parse_binary_operator(p_previous_operand, p_can_assign);
	operation->operation = UnaryOpNode::OP_LOGIC_NOT;
	operation->value_operator = Variant::OP_NOT;
	operation->operand = in_operation;
	complete_extents(operation);
	return operation;
}

QZScriptParser::ExpressionNode *QZScriptParser::parse_binary_operator(ExpressionNode *p_previous_operand, bool p_can_assign) {
	const Token op = previous;
	BinaryOpNode *operation = alloc_node<BinaryOpNode>();
	reset_extents(operation, p_previous_operand);
	update_extents(operation);
	const Precedence level = get_rule(op.type)->precedence;
	operation->left_operand = p_previous_operand;
	operation->right_operand = parse_precedence(Precedence(level + 1), false);
	complete_extents(operation);
	if (!operation->right_operand) {
		push_error(vformat("Expected expression after \"%s\" operator.\"", op.get_name()));
	}

	struct Entry {
		Token::Type token;
		BinaryOpNode::Operation operation;
		Variant::Operator value_operator;
	};
	static const Entry table[] = {
		{ Token::PLUS, BinaryOpNode::OP_ADDITION, Variant::OP_ADD },
		{ Token::MINUS, BinaryOpNode::OP_SUBTRACTION, Variant::OP_SUBTRACT },
		{ Token::STAR, BinaryOpNode::OP_MULTIPLICATION, Variant::OP_MULTIPLY },
		{ Token::SLASH, BinaryOpNode::OP_DIVISION, Variant::OP_DIVIDE },
		{ Token::PERCENT, BinaryOpNode::OP_MODULO, Variant::OP_MODULE },
		{ Token::STAR_STAR, BinaryOpNode::OP_POWER, Variant::OP_POWER },
		{ Token::LESS_LESS, BinaryOpNode::OP_BIT_LEFT_SHIFT, Variant::OP_SHIFT_LEFT },
		{ Token::GREATER_GREATER, BinaryOpNode::OP_BIT_RIGHT_SHIFT, Variant::OP_SHIFT_RIGHT },
		{ Token::AMPERSAND, BinaryOpNode::OP_BIT_AND, Variant::OP_BIT_AND },
		{ Token::PIPE, BinaryOpNode::OP_BIT_OR, Variant::OP_BIT_OR },
		{ Token::CARET, BinaryOpNode::OP_BIT_XOR, Variant::OP_BIT_XOR },
		{ Token::AND, BinaryOpNode::OP_LOGIC_AND, Variant::OP_AND },
		{ Token::AMPERSAND_AMPERSAND, BinaryOpNode::OP_LOGIC_AND, Variant::OP_AND },
		{ Token::OR, BinaryOpNode::OP_LOGIC_OR, Variant::OP_OR },
		{ Token::PIPE_PIPE, BinaryOpNode::OP_LOGIC_OR, Variant::OP_OR },
		{ Token::IS, BinaryOpNode::OP_TYPE_TEST, Variant::OP_MAX },
		{ Token::IN, BinaryOpNode::OP_CONTENT_TEST, Variant::OP_IN },
		{ Token::EQUAL_EQUAL, BinaryOpNode::OP_COMP_EQUAL, Variant::OP_EQUAL },
		{ Token::BANG_EQUAL, BinaryOpNode::OP_COMP_NOT_EQUAL, Variant::OP_NOT_EQUAL },
		{ Token::LESS, BinaryOpNode::OP_COMP_LESS, Variant::OP_LESS },
		{ Token::LESS_EQUAL, BinaryOpNode::OP_COMP_LESS_EQUAL, Variant::OP_LESS_EQUAL },
		{ Token::GREATER, BinaryOpNode::OP_COMP_GREATER, Variant::OP_GREATER },
		{ Token::GREATER_EQUAL, BinaryOpNode::OP_COMP_GREATER_EQUAL, Variant::OP_GREATER_EQUAL },
	};
	for (const Entry &entry : table) {
		if (entry.token == op.type) {
			operation->operation = entry.operation;
			operation->value_operator = entry.value_operator;
			return operation;
		}
	}
	// A "not" that was not followed by "in".
	return nullptr;
}

QZScriptParser::ExpressionNode *QZScriptParser::parse_ternary_operator(ExpressionNode *p_previous_operand, bool p_can_assign) {
	TernaryOpNode *operation = alloc_node<TernaryOpNode>();
	reset_extents(operation, p_previous_operand);
	update_extents(operation);
	operation->true_value = p_previous_operand;
	operation->condition = parse_precedence(PREC_TERNARY, false);
	if (!operation->condition) {
		push_error("Expected expression as ternary condition after \"if\".");
	}
	consume(Token::ELSE, "Expected \"else\" after ternary operator condition.");
	operation->false_value = parse_precedence(PREC_TERNARY, false);
	if (!operation->false_value) {
		push_error("Expected expression after \"else\".");
	}
	complete_extents(operation);
	return operation;
}

QZScriptParser::ExpressionNode *QZScriptParser::parse_assignment(ExpressionNode *p_previous_operand, bool p_can_assign) {
	if (!p_can_assign) {
		push_error("Assignment is not allowed inside an expression.");
		return parse_expression(false);
	}
	if (!p_previous_operand) {
		return parse_expression(false);
	}
	VariableNode *source_variable = nullptr;
	switch (p_previous_operand->type) {
		case Node::IDENTIFIER: {
			IdentifierNode *id = static_cast<IdentifierNode *>(p_previous_operand);
			switch (id->binding) {
				case IdentifierNode::BOUND_PARAMETER:
					static_cast<ParameterNode *>(id->declaration)->use_count--;
					break;
				case IdentifierNode::BOUND_CONSTANT:
					static_cast<ConstantNode *>(id->declaration)->use_count--;
					break;
				case IdentifierNode::BOUND_VARIABLE:
					source_variable = static_cast<VariableNode *>(id->declaration);
					source_variable->use_count--;
					break;
				case IdentifierNode::BOUND_ITERATOR:
				case IdentifierNode::BOUND_PATTERN:
					static_cast<IdentifierNode *>(id->declaration)->use_count--;
					break;
				case IdentifierNode::UNBOUND:
					break;
			}
		} break;
		case Node::SUBSCRIPT:
			break;
		default:
			push_error("Only identifier, attribute access, and subscription access can be used as assignment target.");
			return parse_expression(false);
	}

	AssignmentNode *assignment = alloc_node<AssignmentNode>();
	reset_extents(assignment, p_previous_operand);
	update_extents(assignment);
	static const struct {
		AssignmentNode::Operation operation;
		Variant::Operator value_operator;
	} operations[] = {
		{ AssignmentNode::OP_NONE, Variant::OP_MAX }, // =
		{ AssignmentNode::OP_ADDITION, Variant::OP_ADD },
		{ AssignmentNode::OP_SUBTRACTION, Variant::OP_SUBTRACT },
		{ AssignmentNode::OP_MULTIPLICATION, Variant::OP_MULTIPLY },
		{ AssignmentNode::OP_POWER, Variant::OP_POWER },
		{ AssignmentNode::OP_DIVISION, Variant::OP_DIVIDE },
		{ AssignmentNode::OP_MODULO, Variant::OP_MODULE },
		{ AssignmentNode::OP_BIT_SHIFT_LEFT, Variant::OP_SHIFT_LEFT },
		{ AssignmentNode::OP_BIT_SHIFT_RIGHT, Variant::OP_SHIFT_RIGHT },
		{ AssignmentNode::OP_BIT_AND, Variant::OP_BIT_AND },
		{ AssignmentNode::OP_BIT_OR, Variant::OP_BIT_OR },
		{ AssignmentNode::OP_BIT_XOR, Variant::OP_BIT_XOR },
	};
	// The assignment tokens run from EQUAL to CARET_EQUAL in the order of this table.
	static_assert(Token::CARET_EQUAL - Token::EQUAL + 1 == sizeof(operations) / sizeof(operations[0]), "One operation per assignment token.");
	const bool compound = previous.type != Token::EQUAL;
	assignment->operation = operations[previous.type - Token::EQUAL].operation;
	assignment->value_operator = operations[previous.type - Token::EQUAL].value_operator;
	assignment->target = p_previous_operand;
	assignment->value = parse_expression(false);
	if (!assignment->value) {
		push_error("Expected an expression after \"=\".");
	}
	complete_extents(assignment);

	if (source_variable) {
		if (compound && source_variable->assignment_count == 0) {
			push_warning(assignment, QZScriptWarning::UNASSIGNED_VARIABLE_OP_ASSIGN, source_variable->identifier->name);
		}
		source_variable->assignment_count++;
	}
	return assignment;
}

QZScriptParser::ExpressionNode *QZScriptParser::parse_await(ExpressionNode *p_previous_operand, bool p_can_assign) {
	AwaitNode *await = alloc_node<AwaitNode>();
	await->operand = parse_precedence(PREC_AWAIT, false);
	if (!await->operand) {
		push_error("Expected signal or coroutine after \"await\".");
	}
	complete_extents(await);
	if (current_function) {
		current_function->is_coroutine = true;
	}
	return await;
}

QZScriptParser::ExpressionNode *QZScriptParser::parse_yield(ExpressionNode *p_previous_operand, bool p_can_assign) {
	push_error("\"yield\" was removed in Ozmar 4.0. Use \"await\" instead.");
	return nullptr;
}

QZScriptParser::ExpressionNode *QZScriptParser::parse_invalid_token(ExpressionNode *p_previous_operand, bool p_can_assign) {
	if (previous.type == Token::QUESTION_MARK) {
		push_error("Unexpected \"?\" in source. If you want a ternary operator, use \"truthy_value if true_condition else falsy_value\".");
	}
	return p_previous_operand;
}

QZScriptParser::ExpressionNode *QZScriptParser::parse_grouping(ExpressionNode *p_previous_operand, bool p_can_assign) {
	ExpressionNode *grouped = parse_expression(false);
	pop_multiline();
	if (!grouped) {
		push_error("Expected grouping expression.");
		return nullptr;
	}
	consume(Token::RIGHT_PAREN, "Expected closing \")\" after grouping expression.");
	return grouped;
}

QZScriptParser::ExpressionNode *QZScriptParser::parse_cast(ExpressionNode *p_previous_operand, bool p_can_assign) {
	CastNode *cast = alloc_node<CastNode>();
	reset_extents(cast, p_previous_operand);
	update_extents(cast);
	cast->operand = p_previous_operand;
	cast->target_type = parse_type_specifier();
	complete_extents(cast);
	if (!cast->target_type) {
		push_error("Expected type specifier after \"as\".");
		return p_previous_operand;
	}
	return cast;
}

QZScriptParser::TypeNode *QZScriptParser::parse_type_specifier(bool p_allow_void) {
	TypeNode *type = alloc_node<TypeNode>();
	if (check(Token::IDENTIFIER)) {
		advance();
		type->name_chain.push_back(parse_identifier());
		if (match(Token::LEFT_BRACKET)) {
			TypeNode *element = nullptr;
			if (enter_nesting()) {
				element = parse_type_specifier(false);
				leave_nesting();
			}
			type->element_type = element;
			TypeNode *result = type;
			if (!element) {
				push_error("Expected type for collection after \"[\".");
				complete_extents(type);
				result = nullptr;
			} else if (element->element_type) {
				push_error("Nested typed collections are not supported.");
			}
			consume(Token::RIGHT_BRACKET, "Expected closing \"]\" after collection type.");
			if (result) {
				complete_extents(type);
			}
			return result;
		}
		while (match(Token::DOT)) {
			if (consume(Token::IDENTIFIER, "Expected inner type name after \".\".")) {
				type->name_chain.push_back(parse_identifier());
			}
		}
		complete_extents(type);
		return type;
	}
	if (match(Token::VOID)) {
		complete_extents(type);
		if (p_allow_void) {
			return type;
		}
		push_error("\"void\" is only allowed for a function return type.");
		return nullptr;
	}
	complete_extents(type);
	return nullptr;
}
