#include "modules/qzscript/qzscript_parser.h"

#include "core/string/string_name.h"

using Token = QZScriptTokenizer::Token;

QZScriptParser::ExpressionNode *QZScriptParser::parse_array(ExpressionNode *p_previous_operand, bool p_can_assign) {
	ArrayNode *array = alloc_node<ArrayNode>();
	if (!check(Token::RIGHT_BRACKET)) {
		do {
			if (check(Token::RIGHT_BRACKET)) {
				break; // A trailing comma.
			}
			ExpressionNode *element = parse_expression(false);
			if (!element) {
				push_error("Expected expression as array element.");
			} else {
				array->elements.push_back(element);
			}
		} while (match(Token::COMMA) && !is_at_end());
	}
	pop_multiline();
	consume(Token::RIGHT_BRACKET, "Expected closing \"]\" after array elements.");
	complete_extents(array);
	return array;
}

QZScriptParser::ExpressionNode *QZScriptParser::parse_dictionary(ExpressionNode *p_previous_operand, bool p_can_assign) {
	DictionaryNode *dictionary = alloc_node<DictionaryNode>();
	bool decided_style = false;
	if (!check(Token::RIGHT_BRACE)) {
		do {
			if (check(Token::RIGHT_BRACE)) {
				break; // A trailing comma.
			}
			ExpressionNode *key = parse_expression(false, true);
			if (!key) {
				push_error("Expected expression as dictionary key.");
			}
			if (!decided_style) {
				if (check(Token::EQUAL)) {
					dictionary->style = DictionaryNode::LUA_TABLE;
				} else if (!check(Token::COLON)) {
					push_error("Expected \":\" or \"=\" after dictionary key.");
				}
				decided_style = true;
			}
			if (dictionary->style == DictionaryNode::LUA_TABLE) {
				const bool string_key = key && key->type == Node::LITERAL && static_cast<LiteralNode *>(key)->value.get_type() == Variant::STRING;
				if (key && key->type != Node::IDENTIFIER && !string_key) {
					push_error("Expected identifier or string as LUA-style dictionary key.");
					advance();
				} else {
					if (match(Token::EQUAL)) {
					} else if (match(Token::COLON)) {
						push_error("Expected \"=\" after dictionary key. Mixing dictionary styles is not allowed.");
						advance();
					} else {
						push_error("Expected \"=\" after dictionary key.");
					}
					if (key) {
						key->is_constant = true;
						if (key->type == Node::IDENTIFIER) {
							key->constant_value = static_cast<IdentifierNode *>(key)->name;
						} else {
							key->constant_value = StringName(String(static_cast<LiteralNode *>(key)->value));
						}
					}
				}
			} else {
				if (match(Token::COLON)) {
				} else if (match(Token::EQUAL)) {
					push_error("Expected \":\" after dictionary key. Mixing dictionary styles is not allowed.");
					advance();
				} else {
					push_error("Expected \":\" after dictionary key.");
				}
			}
			ExpressionNode *value = parse_expression(false);
			if (!value) {
				push_error("Expected expression as dictionary value.");
			}
			if (key && value) {
				DictionaryNode::Pair pair;
				pair.key = key;
				pair.value = value;
				dictionary->elements.push_back(pair);
			}
		} while (match(Token::COMMA) && !is_at_end());
	}
	pop_multiline();
	consume(Token::RIGHT_BRACE, "Expected closing \"}\" after dictionary elements.");
	complete_extents(dictionary);
	return dictionary;
}

QZScriptParser::ExpressionNode *QZScriptParser::parse_attribute(ExpressionNode *p_previous_operand, bool p_can_assign) {
	SubscriptNode *attribute = alloc_node<SubscriptNode>();
	reset_extents(attribute, p_previous_operand);
	update_extents(attribute);
	attribute->base = p_previous_operand;
	if (consume(Token::IDENTIFIER, "Expected identifier after \".\" for attribute access.")) {
		attribute->is_attribute = true;
		attribute->index = parse_identifier();
	}
	complete_extents(attribute);
	return attribute;
}

QZScriptParser::ExpressionNode *QZScriptParser::parse_subscript(ExpressionNode *p_previous_operand, bool p_can_assign) {
	SubscriptNode *subscript = alloc_node<SubscriptNode>();
	reset_extents(subscript, p_previous_operand);
	update_extents(subscript);
	subscript->base = p_previous_operand;
	subscript->index = parse_expression(false);
	if (!subscript->index) {
		push_error("Expected expression after \"[\".");
	}
	pop_multiline();
	consume(Token::RIGHT_BRACKET, "Expected \"]\" after subscription index.");
	complete_extents(subscript);
	return subscript;
}

QZScriptParser::ExpressionNode *QZScriptParser::parse_call(ExpressionNode *p_previous_operand, bool p_can_assign) {
	CallNode *call = alloc_node<CallNode>();
	reset_extents(call, p_previous_operand);

	if (previous.type == Token::SUPER) {
		call->calls_super = true;
		push_multiline(true);
		if (match(Token::LEFT_PAREN)) {
			if (!current_function) {
				push_error("Cannot use implicit \"super\" call outside of a function.");
				pop_multiline();
				complete_extents(call);
				return nullptr;
			}
			call->function_name = current_function->identifier ? current_function->identifier->name : StringName("<anonymous>");
		} else {
			consume(Token::DOT, "Expected \".\" or \"(\" after \"super\".");
			if (!consume(Token::IDENTIFIER, "Expected function name after \".\".")) {
				pop_multiline();
				complete_extents(call);
				return nullptr;
			}
			IdentifierNode *callee = parse_identifier();
			call->callee = callee;
			call->function_name = callee->name;
			consume(Token::LEFT_PAREN, "Expected \"(\" after function name.");
		}
	} else {
		call->callee = p_previous_operand;
		if (!call->callee) {
			push_error("Cannot call on an expression. Use \".call()\" if it's a Callable.");
		} else if (call->callee->type == Node::IDENTIFIER) {
			call->function_name = static_cast<IdentifierNode *>(call->callee)->name;
		} else if (call->callee->type == Node::SUBSCRIPT && static_cast<SubscriptNode *>(call->callee)->is_attribute) {
			SubscriptNode *attribute = static_cast<SubscriptNode *>(call->callee);
			if (attribute->index) {
				call->function_name = static_cast<IdentifierNode *>(attribute->index)->name;
			}
		} else {
			push_error("Cannot call on an expression. Use \".call()\" if it's a Callable.");
		}
	}

	if (!check(Token::RIGHT_PAREN)) {
		do {
			if (check(Token::RIGHT_PAREN)) {
				break; // A trailing comma.
			}
			ExpressionNode *argument = parse_expression(false);
			if (!argument) {
				push_error("Expected expression as the function argument.");
			} else {
				call->arguments.push_back(argument);
			}
		} while (match(Token::COMMA));
	}
	pop_multiline();
	consume(Token::RIGHT_PAREN, "Expected closing \")\" after call arguments.");
	complete_extents(call);
	return call;
}

static bool is_node_name(Token::Type p_type) {
	return p_type == Token::IDENTIFIER || p_type == Token::AND || p_type == Token::OR || p_type == Token::NOT ||
			(p_type >= Token::IF && p_type <= Token::YIELD) || p_type == Token::UNDERSCORE;
}

QZScriptParser::ExpressionNode *QZScriptParser::parse_get_node(ExpressionNode *p_previous_operand, bool p_can_assign) {
	const bool string_literal = check(Token::LITERAL) && current.literal.get_type() == Variant::STRING;
	if (!string_literal && !check(Token::SLASH) && !check(Token::PERCENT) && !is_node_name(current.type)) {
		push_error(vformat("Expected node path as string or identifier after \"%s\".", previous.get_name()));
		return nullptr;
	}
	GetNodeNode *get_node = alloc_node<GetNodeNode>();
	enum PathState {
		PATH_STATE_START,
		PATH_STATE_SLASH,
		PATH_STATE_PERCENT,
		PATH_STATE_NODE_NAME,
	} state = PATH_STATE_START;
	if (previous.type == Token::DOLLAR) {
		match(Token::SLASH);
	} else {
		get_node->uses_dollar = false;
	}
	for (;;) {
		if (previous.type == Token::PERCENT) {
			if (state != PATH_STATE_START && state != PATH_STATE_SLASH) {
				push_error("\"%\" is only valid in the beginning of a node name (either after \"$\" or after \"/\")");
				complete_extents(get_node);
				return nullptr;
			}
			get_node->path += "%";
			state = PATH_STATE_PERCENT;
		} else if (previous.type == Token::SLASH) {
			if (state != PATH_STATE_START && state != PATH_STATE_NODE_NAME) {
				push_error("\"/\" is only valid at the beginning of the path or after a node name.");
				complete_extents(get_node);
				return nullptr;
			}
			get_node->path += "/";
			state = PATH_STATE_SLASH;
		}

		if (match(Token::LITERAL)) {
			if (previous.literal.get_type() != Variant::STRING) {
				const char *after = state == PATH_STATE_PERCENT ? "%" : (state == PATH_STATE_SLASH ? "/" : "$");
				push_error(vformat("Expected node path as string or identifier after \"%s\".", after));
				complete_extents(get_node);
				return nullptr;
			}
			get_node->path += String(previous.literal);
			state = PATH_STATE_NODE_NAME;
		} else if (is_node_name(current.type)) {
			advance();
			get_node->path += previous.source;
			state = PATH_STATE_NODE_NAME;
		} else if (!check(Token::SLASH) && !check(Token::PERCENT)) {
			push_error(vformat("Unexpected \"%s\" in node path.", current.get_name()));
			complete_extents(get_node);
			return nullptr;
		}
		if (!match(Token::SLASH) && !match(Token::PERCENT)) {
			break;
		}
	}
	complete_extents(get_node);
	return get_node;
}

QZScriptParser::ExpressionNode *QZScriptParser::parse_preload(ExpressionNode *p_previous_operand, bool p_can_assign) {
	PreloadNode *preload = alloc_node<PreloadNode>();
	push_multiline(true);
	consume(Token::LEFT_PAREN, "Expected \"(\" after \"preload\".");
	preload->path = parse_expression(false);
	if (!preload->path) {
		push_error("Expected resource path after \"(\".");
	}
	pop_multiline();
	consume(Token::RIGHT_PAREN, "Expected \")\" after preload path.");
	complete_extents(preload);
	return preload;
}

QZScriptParser::ExpressionNode *QZScriptParser::parse_lambda(ExpressionNode *p_previous_operand, bool p_can_assign) {
	LambdaNode *lambda = alloc_node<LambdaNode>();
	lambda->enclosing_function = current_function;
	FunctionNode *function = alloc_node<FunctionNode>();
	function->lambda = lambda;
	function->is_static = current_function ? current_function->is_static : false;
	if (match(Token::IDENTIFIER)) {
		function->identifier = parse_identifier();
	}

	const bool multiline_context = !multiline_stack.is_empty() && multiline_stack[multiline_stack.size() - 1];
	push_multiline(false);
	if (multiline_context) {
		tokenizer.push_expression_indented_block();
	}
	push_multiline(true);
	if (function->identifier) {
		consume(Token::LEFT_PAREN, "Expected opening \"(\" after lambda name.");
	} else {
		consume(Token::LEFT_PAREN, "Expected opening \"(\" after \"func\".");
	}

	FunctionNode *previous_function = current_function;
	current_function = function;
	SuiteNode *body = alloc_node<SuiteNode>();
	body->owner_function = function;
	body->enclosing_suite = current_suite;
	SuiteNode *previous_suite = current_suite;
	current_suite = body;
	parse_function_signature(function, body, "lambda");
	current_suite = previous_suite;

	const bool previous_in_lambda = in_lambda;
	in_lambda = true;
	function->body = parse_suite("lambda declaration", body, true);
	complete_extents(function);
	complete_extents(lambda);
	pop_multiline();

	if (multiline_context) {
		while (current.type == Token::NEWLINE || current.type == Token::INDENT || current.type == Token::DEDENT) {
			current = tokenizer.scan();
		}
		tokenizer.pop_expression_indented_block();
	}
	current_function = previous_function;
	in_lambda = previous_in_lambda;
	lambda->function = function;
	return lambda;
}
