#include "modules/qzscript/qzscript_parser.h"

using Token = QZScriptTokenizer::Token;

// A suite gives up after this many statements that produced nothing: past it, the rest of the
// block is most likely not code at all.
static constexpr int MAX_FAILED_STATEMENTS = 100;

QZScriptParser::SuiteNode *QZScriptParser::parse_suite(const String &p_context, SuiteNode *p_suite, bool p_for_lambda) {
	SuiteNode *suite = p_suite ? p_suite : alloc_node<SuiteNode>();
	suite->enclosing_suite = current_suite;
	suite->owner_function = current_function;
	current_suite = suite;

	bool multiline = false;
	if (match(Token::NEWLINE)) {
		multiline = true;
	}
	if (multiline && !match(Token::INDENT)) {
		push_error(vformat("Expected indented block after %s.", p_context));
		current_suite = suite->enclosing_suite;
		complete_extents(suite);
		return suite;
	}
	reset_extents(suite, current);

	if (enter_nesting()) {
		int error_count = 0;
		do {
			if (!multiline && previous.type == Token::SEMICOLON && check(Token::NEWLINE)) {
				break;
			}
			Node *statement = parse_statement();
			if (!statement) {
				if (error_count++ > MAX_FAILED_STATEMENTS) {
					push_error("Too many statement errors.", suite);
					break;
				}
				continue;
			}
			suite->statements.push_back(statement);
			if (statement->type == Node::VARIABLE || statement->type == Node::CONSTANT) {
				const bool is_constant = statement->type == Node::CONSTANT;
				IdentifierNode *name = is_constant ? static_cast<ConstantNode *>(statement)->identifier : static_cast<VariableNode *>(statement)->identifier;
				check_local_clash(name->name, statement, is_constant);
				const SuiteNode::Local::Type kind = is_constant ? SuiteNode::Local::CONSTANT : SuiteNode::Local::VARIABLE;
				current_suite->add_local(SuiteNode::Local(kind, statement, name->name, statement, current_function));
			}
		} while ((multiline || previous.type == Token::SEMICOLON) && !check(Token::DEDENT) && !lambda_ended && !is_at_end());
		leave_nesting();
	}

	complete_extents(suite);
	if (multiline) {
		if (!lambda_ended) {
			if (!match(Token::DEDENT)) {
				push_error(vformat("Missing unindent at the end of %s.", p_context));
			}
		} else {
			match(Token::DEDENT);
		}
	} else if (previous.type == Token::SEMICOLON) {
		if (!match(Token::NEWLINE)) {
			push_error(vformat("Expected newline after \";\" at the end of %s.", p_context));
		}
	}
	if (p_for_lambda) {
		lambda_ended = true;
	}
	current_suite = suite->enclosing_suite;
	return suite;
}

// Reports a local that an enclosing scope already has under the same name.
void QZScriptParser::check_local_clash(const StringName &p_name, Node *p_declaration, bool p_is_constant) {
	const SuiteNode::Local &local = current_suite->get_local(p_name);
	if (local.type == SuiteNode::Local::UNDEFINED) {
		return;
	}
	String kind = local.get_name();
	if (p_is_constant) {
		kind = local.type == SuiteNode::Local::CONSTANT ? "constant" : "variable";
	}
	push_error(vformat("There is already a %s named \"%s\" declared in this scope.", kind, p_name));
}

// The codes that "@warning_ignore" lines waiting for this statement name, and that are not
// ignored already: the parser's own warnings about the statement are dropped while it is read.
LocalVector<uint32_t> QZScriptParser::ignore_pending_statement_warnings() {
	LocalVector<uint32_t> added;
	for (List<AnnotationNode *>::Element *E = pending_annotations.front(); E; E = E->next()) {
		const AnnotationNode *annotation = E->get();
		if (annotation->name != StringName("@warning_ignore")) {
			continue;
		}
		for (int i = 0; i < annotation->argument_values.size(); i++) {
			const QZScriptWarning::Code code = QZScriptWarning::get_code_from_name(String(annotation->argument_values[i]).to_upper());
			if (code != QZScriptWarning::WARNING_MAX && !ignored_warning_codes.has(code)) {
				ignored_warning_codes.insert(code);
				added.push_back(code);
			}
		}
	}
	return added;
}

QZScriptParser::Node *QZScriptParser::parse_statement() {
	Node *result = nullptr;
	const bool unreachable = current_suite->has_return && !current_suite->has_unreachable_code;
	const LocalVector<uint32_t> ignored_here = ignore_pending_statement_warnings();

	switch (current.type) {
		case Token::ANNOTATION: {
			advance();
			AnnotationNode *annotation = parse_annotation(STATEMENT);
			if (annotation) {
				pending_annotations.push_back(annotation);
			}
		} break;
		case Token::IF:
			advance();
			result = parse_if();
			break;
		case Token::FOR:
			advance();
			result = parse_for();
			break;
		case Token::WHILE:
			advance();
			result = parse_while();
			break;
		case Token::BREAK:
			advance();
			result = parse_break();
			break;
		case Token::CONTINUE:
			advance();
			result = parse_continue();
			break;
		case Token::PASS: {
			advance();
			PassNode *pass = alloc_node<PassNode>();
			complete_extents(pass);
			end_statement("\"pass\"");
			result = pass;
		} break;
		case Token::RETURN:
			advance();
			result = parse_return();
			break;
		case Token::MATCH:
			advance();
			result = parse_match();
			break;
		case Token::ASSERT:
			advance();
			result = parse_assert();
			break;
		case Token::BREAKPOINT: {
			advance();
			BreakpointNode *breakpoint = alloc_node<BreakpointNode>();
			complete_extents(breakpoint);
			end_statement("\"breakpoint\"");
			result = breakpoint;
		} break;
		case Token::CONST:
			advance();
			result = parse_constant();
			break;
		case Token::VAR:
			advance();
			result = parse_variable();
			break;
		default:
			result = parse_expression_statement();
			break;
	}

	if (result) {
		while (!pending_annotations.is_empty()) {
			AnnotationNode *last = pending_annotations.back()->get();
			if (last->entry && (last->entry->target_kind & STATEMENT)) {
				result->annotations.push_front(last);
				pending_annotations.erase(pending_annotations.back());
			} else {
				push_error(vformat("Annotation \"%s\" cannot be applied to a statement.", last->name));
				discard_pending_annotations();
			}
		}
		if (unreachable) {
			current_suite->has_unreachable_code = true;
			if (current_function) {
				push_warning(result, QZScriptWarning::UNREACHABLE_CODE, current_function->identifier ? String(current_function->identifier->name) : String("<anonymous lambda>"));
			}
		}
	}
	for (uint32_t code : ignored_here) {
		ignored_warning_codes.erase(code);
	}
	if (panic_mode) {
		synchronize();
	}
	return result;
}

QZScriptParser::Node *QZScriptParser::parse_expression_statement() {
	ExpressionNode *expression = parse_expression(true);
	if (!expression) {
		if (in_lambda) {
			lambda_ended = true;
			return nullptr;
		}
		// At the end of the file there is nothing left to skip.
		const QZScriptTokenizer::Token skipped = is_at_end() ? current : advance();
		push_error(vformat("Expected statement, found \"%s\" instead.", skipped.get_name()));
		return nullptr;
	}
	end_statement("expression");
	switch (expression->type) {
		case Node::CALL:
		case Node::ASSIGNMENT:
		case Node::AWAIT:
			break;
		case Node::LAMBDA:
			push_error("Standalone lambdas cannot be accessed. Consider assigning it to a variable.", expression);
			break;
		default:
			push_warning(expression, QZScriptWarning::STANDALONE_EXPRESSION);
			break;
	}
	return expression;
}

QZScriptParser::IfNode *QZScriptParser::parse_if(const String &p_token) {
	IfNode *node = alloc_node<IfNode>();
	node->condition = parse_expression(false);
	if (!node->condition) {
		push_error(vformat("Expected conditional expression after \"%s\".", p_token));
	}
	if (!match(Token::COLON)) {
		push_error(vformat("Expected \":\" after \"%s\" condition.", p_token));
	}
	node->then_block = parse_suite("\"" + p_token + "\" block");
	node->then_block->owner_if = node;
	if (node->then_block->has_continue) {
		current_suite->has_continue = true;
	}

	if (match(Token::ELIF)) {
		SuiteNode *else_block = alloc_node<SuiteNode>();
		else_block->enclosing_suite = current_suite;
		else_block->owner_function = current_function;
		SuiteNode *previous_suite = current_suite;
		current_suite = else_block;
		IfNode *elif = nullptr;
		if (enter_nesting()) {
			elif = parse_if("elif");
			leave_nesting();
		}
		if (elif) {
			else_block->statements.push_back(elif);
		}
		current_suite = previous_suite;
		complete_extents(else_block);
		node->else_block = else_block;
	} else if (match(Token::ELSE)) {
		consume(Token::COLON, "Expected \":\" after \"else\".");
		node->else_block = parse_suite("\"else\" block");
	}
	complete_extents(node);

	if (node->else_block) {
		if (node->then_block->has_return && node->else_block->has_return) {
			current_suite->has_return = true;
		}
		if (node->else_block->has_continue) {
			current_suite->has_continue = true;
		}
	}
	return node;
}

QZScriptParser::WhileNode *QZScriptParser::parse_while() {
	WhileNode *node = alloc_node<WhileNode>();
	node->condition = parse_expression(false);
	if (!node->condition) {
		push_error("Expected conditional expression after \"while\".");
	}
	consume(Token::COLON, "Expected \":\" after \"while\" condition.");
	const bool could_break = can_break;
	const bool could_continue = can_continue;
	const bool continued_match = continue_targets_match;
	can_break = true;
	can_continue = true;
	continue_targets_match = false;
	node->body = parse_suite("\"while\" block");
	complete_extents(node);
	can_break = could_break;
	can_continue = could_continue;
	continue_targets_match = continued_match;
	return node;
}

QZScriptParser::ForNode *QZScriptParser::parse_for() {
	ForNode *node = alloc_node<ForNode>();
	if (consume(Token::IDENTIFIER, "Expected loop variable name after \"for\".")) {
		node->variable = parse_identifier();
	}
	consume(Token::IN, "Expected \"in\" after \"for\" variable name.");
	node->iterable = parse_expression(false);
	if (!node->iterable) {
		push_error("Expected a list or range after \"in\".");
	}
	consume(Token::COLON, "Expected \":\" after \"for\" condition.");

	const bool could_break = can_break;
	const bool could_continue = can_continue;
	const bool continued_match = continue_targets_match;
	can_break = true;
	can_continue = true;
	continue_targets_match = false;

	SuiteNode *body = alloc_node<SuiteNode>();
	if (node->variable) {
		const SuiteNode::Local &local = current_suite->get_local(node->variable->name);
		if (local.type != SuiteNode::Local::UNDEFINED) {
			push_error(vformat("There is already a %s named \"%s\" declared in this scope.", local.get_name(), node->variable->name), node->variable);
		}
		body->add_local(SuiteNode::Local(SuiteNode::Local::FOR_ITERATOR, node->variable, node->variable->name, node->variable, current_function));
	}
	body->owner_for = node;
	node->body = parse_suite("\"for\" block", body);
	complete_extents(node);
	can_break = could_break;
	can_continue = could_continue;
	continue_targets_match = continued_match;
	return node;
}

QZScriptParser::ReturnNode *QZScriptParser::parse_return() {
	ReturnNode *node = alloc_node<ReturnNode>();
	bool has_value;
	if (in_lambda) {
		has_value = !check(Token::SEMICOLON) && !check(Token::NEWLINE) && !is_at_end();
	} else {
		has_value = !lambda_ended && !at_statement_end_token();
		if (has_value && current_function && current_function->identifier && current_function->identifier->name == StringName("_init")) {
			push_error("Constructor cannot return a value.");
		}
	}
	if (has_value) {
		node->value = parse_expression(false);
	}
	complete_extents(node);
	current_suite->has_return = true;
	end_statement("return statement");
	return node;
}

QZScriptParser::AssertNode *QZScriptParser::parse_assert() {
	AssertNode *node = alloc_node<AssertNode>();
	consume(Token::LEFT_PAREN, "Expected \"(\" after \"assert\".");
	node->condition = parse_expression(false);
	if (!node->condition) {
		push_error("Expected expression to assert.");
		complete_extents(node);
		return nullptr;
	}
	if (match(Token::COMMA)) {
		node->message = parse_expression(false);
		if (!node->message) {
			push_error("Expected error message for assert after \",\".");
			complete_extents(node);
			return nullptr;
		}
	}
	consume(Token::RIGHT_PAREN, "Expected \")\" after assert expression.");
	complete_extents(node);
	end_statement("\"assert\"");
	return node;
}

QZScriptParser::BreakNode *QZScriptParser::parse_break() {
	if (!can_break) {
		push_error("Cannot use \"break\" outside of a loop.");
	}
	BreakNode *node = alloc_node<BreakNode>();
	complete_extents(node);
	end_statement("\"break\"");
	return node;
}

QZScriptParser::ContinueNode *QZScriptParser::parse_continue() {
	if (!can_continue) {
		push_error("Cannot use \"continue\" outside of a loop or pattern matching block.");
	}
	current_suite->has_continue = true;
	ContinueNode *node = alloc_node<ContinueNode>();
	node->targets_match = continue_targets_match;
	complete_extents(node);
	end_statement("\"continue\"");
	return node;
}

void QZScriptParser::discard_pending_annotations() {
	for (List<AnnotationNode *>::Element *E = pending_annotations.front(); E; E = E->next()) {
		push_error(vformat("Annotation \"%s\" does not precedes a valid target, so it will have no effect.", E->get()->name), E->get());
	}
	pending_annotations.clear();
}

// Match.

QZScriptParser::MatchNode *QZScriptParser::parse_match() {
	MatchNode *match_node = alloc_node<MatchNode>();
	match_node->test = parse_expression(false);
	if (!match_node->test) {
		push_error("Expected expression to test after \"match\".");
	}
	consume(Token::COLON, "Expected \":\" after \"match\" expression.");
	consume(Token::NEWLINE, "Expected a newline after \"match\" statement.");
	if (!consume(Token::INDENT, "Expected an indented block after \"match\" statement.")) {
		complete_extents(match_node);
		return match_node;
	}

	bool all_have_return = true;
	bool have_wildcard = false;
	bool have_wildcard_without_continue = false;
	while (!check(Token::DEDENT) && !is_at_end()) {
		MatchBranchNode *branch = parse_match_branch();
		if (!branch) {
			advance();
			continue;
		}
		if (have_wildcard_without_continue && !branch->patterns.is_empty()) {
			push_warning(branch->patterns[0], QZScriptWarning::UNREACHABLE_PATTERN);
		}
		if (branch->catches_all) {
			have_wildcard = true;
			if (!branch->block->has_continue) {
				have_wildcard_without_continue = true;
			}
		}
		if (!branch->block->has_return) {
			all_have_return = false;
		}
		match_node->branches.push_back(branch);
	}
	complete_extents(match_node);
	consume(Token::DEDENT, "Expected an indented block after \"match\" statement.");
	if (all_have_return && have_wildcard) {
		current_suite->has_return = true;
	}
	return match_node;
}

QZScriptParser::MatchBranchNode *QZScriptParser::parse_match_branch() {
	MatchBranchNode *branch = alloc_node<MatchBranchNode>();
	reset_extents(branch, current);
	bool has_bind = false;
	do {
		PatternNode *pattern = parse_match_pattern();
		if (!pattern) {
			continue;
		}
		if (!pattern->bindings.is_empty()) {
			has_bind = true;
		}
		if (!branch->patterns.is_empty() && has_bind) {
			push_error("Cannot use a variable bind with multiple patterns.");
		}
		if (pattern->pattern_kind == PatternNode::PT_REST) {
			push_error("Rest pattern can only be used inside array and dictionary patterns.");
		} else if (pattern->pattern_kind == PatternNode::PT_BIND || pattern->pattern_kind == PatternNode::PT_WILDCARD) {
			branch->catches_all = true;
		}
		branch->patterns.push_back(pattern);
	} while (match(Token::COMMA));

	if (branch->patterns.is_empty()) {
		push_error("No pattern found for \"match\" branch.");
	}
	if (!consume(Token::COLON, "Expected \":\" after \"match\" patterns.")) {
		complete_extents(branch);
		return nullptr;
	}

	const bool could_continue = can_continue;
	const bool continued_match = continue_targets_match;
	can_continue = true;
	continue_targets_match = true;

	SuiteNode *block = alloc_node<SuiteNode>();
	if (!branch->patterns.is_empty()) {
		for (const auto &bind : branch->patterns[0]->bindings) {
			block->add_local(SuiteNode::Local(SuiteNode::Local::PATTERN_BIND, bind.value, bind.key, bind.value, current_function));
		}
	}
	branch->block = parse_suite("match pattern block", block);
	complete_extents(branch);
	can_continue = could_continue;
	continue_targets_match = continued_match;
	return branch;
}

QZScriptParser::PatternNode *QZScriptParser::parse_match_pattern(PatternNode *p_root_pattern) {
	PatternNode *pattern = alloc_node<PatternNode>();
	reset_extents(pattern, current);
	PatternNode *root = p_root_pattern ? p_root_pattern : pattern;
	if (!enter_nesting()) {
		complete_extents(pattern);
		return nullptr;
	}
	struct Leave {
		QZScriptParser *parser;
		~Leave() { parser->leave_nesting(); }
	} leave{ this };

	switch (current.type) {
		case Token::VAR: {
			advance();
			pattern->pattern_kind = PatternNode::PT_BIND;
			if (!consume(Token::IDENTIFIER, "Expected bind name after \"var\".")) {
				complete_extents(pattern);
				return nullptr;
			}
			IdentifierNode *bind = parse_identifier();
			pattern->value_node = bind;
			if (root->bindings.has(bind->name)) {
				push_error(vformat("Bind variable name \"%s\" was already used in this pattern.", bind->name));
				complete_extents(pattern);
				return nullptr;
			}
			const SuiteNode::Local &local = current_suite->get_local(bind->name);
			if (local.type != SuiteNode::Local::UNDEFINED) {
				push_error(vformat("There's already a %s named \"%s\" in this scope.", local.get_name(), bind->name));
				complete_extents(pattern);
				return nullptr;
			}
			root->bindings.insert(bind->name, bind);
		} break;
		case Token::LEFT_BRACKET:
			advance();
			pattern->pattern_kind = PatternNode::PT_ARRAY;
			if (!check(Token::RIGHT_BRACKET)) {
				do {
					PatternNode *element = parse_match_pattern(root);
					if (!element) {
						continue;
					}
					if (pattern->has_rest) {
						push_error("The \"..\" pattern must be the last element in the pattern array.");
					} else if (element->pattern_kind == PatternNode::PT_REST) {
						pattern->has_rest = true;
					}
					pattern->elements.push_back(element);
				} while (match(Token::COMMA));
			}
			consume(Token::RIGHT_BRACKET, "Expected \"]\" to close the array pattern.");
			break;
		case Token::LEFT_BRACE:
			advance();
			pattern->pattern_kind = PatternNode::PT_DICTIONARY;
			while (!check(Token::RIGHT_BRACE) && !is_at_end()) {
				if (match(Token::DOT_DOT)) {
					if (pattern->has_rest) {
						push_error("The \"..\" pattern must be the last element in the pattern dictionary.");
					} else {
						PatternNode *rest = alloc_node<PatternNode>();
						rest->pattern_kind = PatternNode::PT_REST;
						complete_extents(rest);
						PatternNode::Pair pair;
						pair.pattern = rest;
						pattern->entries.push_back(pair);
						pattern->has_rest = true;
					}
				} else {
					ExpressionNode *key = parse_expression(false);
					if (!key) {
						push_error("Expected expression as key for dictionary pattern.");
					}
					if (match(Token::COLON)) {
						PatternNode *value = parse_match_pattern(root);
						if (value) {
							if (pattern->has_rest) {
								push_error("The \"..\" pattern must be the last element in the pattern dictionary.");
							} else if (value->pattern_kind == PatternNode::PT_REST) {
								push_error("The \"..\" pattern cannot be used as a value.");
							} else {
								PatternNode::Pair pair;
								pair.key = key;
								pair.pattern = value;
								pattern->entries.push_back(pair);
							}
						}
					} else if (pattern->has_rest) {
						push_error("The \"..\" pattern must be the last element in the pattern dictionary.");
					} else {
						PatternNode::Pair pair;
						pair.key = key;
						pattern->entries.push_back(pair);
					}
				}
				if (!match(Token::COMMA)) {
					break;
				}
			}
			consume(Token::RIGHT_BRACE, "Expected \"}\" to close the dictionary pattern.");
			break;
		case Token::DOT_DOT:
			advance();
			pattern->pattern_kind = PatternNode::PT_REST;
			break;
		case Token::UNDERSCORE:
			advance();
			pattern->pattern_kind = PatternNode::PT_WILDCARD;
			break;
		default: {
			ExpressionNode *expression = parse_expression(false);
			if (!expression) {
				push_error("Expected expression for match pattern.");
				complete_extents(pattern);
				return nullptr;
			}
			pattern->value_node = expression;
			pattern->pattern_kind = expression->type == Node::LITERAL ? PatternNode::PT_LITERAL : PatternNode::PT_EXPRESSION;
		} break;
	}
	complete_extents(pattern);
	return pattern;
}
