#include "modules/qzscript/qzscript_parser.h"

#include "core/object/class_db.h"
#include "core/variant/variant_utility.h"

using Token = QZScriptTokenizer::Token;

// The top of a script: optional annotation, class_name and extends lines, then the class body.
void QZScriptParser::parse_program() {
	root_class = alloc_node<ClassNode>();
	// Errors about the main class itself point at the first line of the script, not at line 0.
	reset_extents(root_class, current);
	current_class = root_class;

	bool premature_annotation = false;
	if (match(Token::ANNOTATION)) {
		AnnotationNode *annotation = parse_annotation(SCRIPT | STANDALONE | CLASS | VARIABLE | FUNCTION);
		if (annotation) {
			if (annotation->name == StringName("@tool")) {
				_is_tool = true;
				if (previous.type != Token::NEWLINE) {
					push_error("Expected newline after \"@tool\" annotation.");
				}
				apply_annotation(annotation, nullptr);
			} else if (annotation->entry && (annotation->entry->target_kind & (SCRIPT | STANDALONE))) {
				if (previous.type != Token::NEWLINE) {
					push_error("Expected newline after a standalone annotation.");
				}
				apply_annotation(annotation, root_class);
				premature_annotation = true;
			} else {
				pending_annotations.push_back(annotation);
				premature_annotation = true;
			}
		}
	}

	for (;;) {
		bool header = false;
		if (check(Token::CLASS_NAME)) {
			header = true;
			if (premature_annotation) {
				push_error("\"class_name\" should be used before annotations (except @tool).");
			}
			advance();
			if (root_class->identifier) {
				push_error("\"class_name\" can only be used once.");
			} else {
				parse_class_name();
			}
		} else if (check(Token::EXTENDS)) {
			header = true;
			if (premature_annotation) {
				push_error("\"extends\" should be used before annotations (except @tool).");
			}
			advance();
			if (root_class->has_extends) {
				push_error("\"extends\" can only be used once.");
			} else {
				parse_extends();
				end_statement("superclass");
			}
		}
		if (panic_mode) {
			synchronize();
		}
		if (!header) {
			break;
		}
	}

	if (match(Token::ANNOTATION)) {
		AnnotationNode *annotation = parse_annotation(SCRIPT | STANDALONE | CLASS | VARIABLE | FUNCTION);
		if (annotation) {
			if (!annotation->entry || !(annotation->entry->target_kind & (SCRIPT | STANDALONE))) {
				pending_annotations.push_back(annotation);
			} else {
				if (previous.type != Token::NEWLINE) {
					push_error("Expected newline after a standalone annotation.");
				}
				apply_annotation(annotation, root_class);
			}
		}
	}

	parse_class_body(true);
	complete_extents(root_class);
	if (!is_at_end()) {
		push_error("Expected end of file.");
	}
	discard_pending_annotations();
}

void QZScriptParser::parse_class_name() {
	if (consume(Token::IDENTIFIER, "Expected identifier for the global class name after \"class_name\".")) {
		current_class->identifier = parse_identifier();
	}
	if (match(Token::COMMA)) {
		if (consume(Token::LITERAL, "Expected class icon path string after \",\".")) {
			if (previous.literal.get_type() != Variant::STRING) {
				push_error(vformat("Only strings can be used for the class icon path, found \"%s\" instead.", Variant::get_type_name(previous.literal.get_type())));
			}
			current_class->icon_path = previous.literal;
		}
	}
	if (match(Token::EXTENDS)) {
		parse_extends();
		end_statement("superclass");
	} else {
		end_statement("class_name statement");
	}
}

void QZScriptParser::parse_extends() {
	current_class->has_extends = true;
	if (match(Token::LITERAL)) {
		if (previous.literal.get_type() != Variant::STRING) {
			push_error(vformat("Only strings or identifiers can be used after \"extends\", found \"%s\" instead.", Variant::get_type_name(previous.literal.get_type())));
		}
		current_class->base_path = previous.literal;
		if (!match(Token::DOT)) {
			return;
		}
	}
	if (!consume(Token::IDENTIFIER, "Expected superclass name after \"extends\".")) {
		return;
	}
	current_class->base_names.push_back(StringName(previous.source));
	while (match(Token::DOT)) {
		if (!consume(Token::IDENTIFIER, "Expected superclass name after \".\".")) {
			return;
		}
		current_class->base_names.push_back(StringName(previous.source));
	}
}

// Class bodies.

void QZScriptParser::parse_class_body(bool p_is_multiline) {
	bool class_end = false;
	while (!class_end && !is_at_end()) {
		if (match(Token::ANNOTATION)) {
			AnnotationNode *annotation = parse_annotation(CLASS_LEVEL | STANDALONE);
			if (annotation) {
				if (annotation->entry && (annotation->entry->target_kind & STANDALONE)) {
					if (previous.type != Token::NEWLINE) {
						push_error("Expected newline after a standalone annotation.");
					}
					apply_annotation(annotation, root_class);
				} else {
					pending_annotations.push_back(annotation);
				}
			}
		} else {
			switch (current.type) {
				case Token::PASS:
					advance();
					end_statement("\"pass\"");
					break;
				case Token::CLASS:
					parse_class_member(&QZScriptParser::parse_class, CLASS, "class");
					break;
				case Token::CONST:
					parse_class_member(&QZScriptParser::parse_constant, CONSTANT, "constant");
					break;
				case Token::ENUM:
					parse_class_member(&QZScriptParser::parse_enum, NONE, "enum");
					break;
				case Token::FUNC:
				case Token::STATIC:
					parse_class_member(&QZScriptParser::parse_function, FUNCTION, "function");
					break;
				case Token::SIGNAL:
					parse_class_member(&QZScriptParser::parse_signal, SIGNAL, "signal");
					break;
				case Token::VAR:
					parse_class_member(&QZScriptParser::parse_variable, VARIABLE, "variable");
					break;
				case Token::DEDENT:
					class_end = true;
					break;
				default:
					push_error(vformat("Unexpected \"%s\" in class body.", current.get_name()));
					advance();
					break;
			}
		}
		if (panic_mode) {
			synchronize();
		}
		if (!p_is_multiline) {
			class_end = true;
		}
	}
}

template <typename T>
void QZScriptParser::parse_class_member(T *(QZScriptParser::*p_parse_function)(), AnnotationTarget p_target, const String &p_member_kind) {
	advance();
	List<AnnotationNode *> annotations;
	while (!pending_annotations.is_empty()) {
		AnnotationNode *last = pending_annotations.back()->get();
		if (p_target != NONE && last->entry && (last->entry->target_kind & p_target)) {
			annotations.push_front(last);
			pending_annotations.erase(pending_annotations.back());
		} else {
			push_error(vformat("Annotation \"%s\" cannot be applied to a %s.", last->name, p_member_kind));
			discard_pending_annotations();
		}
	}

	T *member = (this->*p_parse_function)();
	if (!member) {
		return;
	}
	for (List<AnnotationNode *>::Element *E = annotations.front(); E; E = E->next()) {
		member->annotations.push_back(E->get());
	}
	if (!member->identifier) {
		return;
	}
	const StringName name = member->identifier->name;
	if (!String(name).is_empty()) {
		if (VariantUtility::has_utility_function(name)) {
			push_warning(member->identifier, QZScriptWarning::SHADOWED_GLOBAL_IDENTIFIER, p_member_kind, name, "built-in function");
		}
		if (current_class->has_member(name)) {
			const String existing = current_class->get_member(name).get_type_name();
			push_error(vformat("%s \"%s\" has the same name as a previously declared %s.", p_member_kind.capitalize(), name, existing), member->identifier);
			return;
		}
	}
	ClassNode::Member record;
	record.node = member;
	switch (member->type) {
		case Node::CLASS:
			record.type = ClassNode::Member::CLASS;
			break;
		case Node::CONSTANT:
			record.type = ClassNode::Member::CONSTANT;
			break;
		case Node::ENUM:
			record.type = ClassNode::Member::ENUM;
			break;
		case Node::FUNCTION:
			record.type = ClassNode::Member::FUNCTION;
			break;
		case Node::SIGNAL:
			record.type = ClassNode::Member::SIGNAL;
			break;
		default:
			record.type = ClassNode::Member::VARIABLE;
			break;
	}
	current_class->add_member(record, name);
}

QZScriptParser::ClassNode *QZScriptParser::parse_class() {
	ClassNode *class_node = alloc_node<ClassNode>();
	class_node->enclosing_class = current_class;
	ClassNode *previous_class = current_class;
	current_class = class_node;

	if (consume(Token::IDENTIFIER, "Expected identifier for the class name after \"class\".")) {
		class_node->identifier = parse_identifier();
	}
	if (match(Token::EXTENDS)) {
		parse_extends();
	}
	consume(Token::COLON, "Expected \":\" after class declaration.");
	const bool multiline = match(Token::NEWLINE);
	if (multiline && !consume(Token::INDENT, "Expected indented block after class declaration.")) {
		current_class = previous_class;
		complete_extents(class_node);
		return class_node;
	}
	if (match(Token::EXTENDS)) {
		if (class_node->has_extends) {
			push_error("Cannot use \"extends\" more than once in the same class.");
		}
		parse_extends();
		end_statement("superclass");
	}
	if (enter_nesting()) {
		parse_class_body(multiline);
		leave_nesting();
	}
	complete_extents(class_node);
	if (multiline) {
		consume(Token::DEDENT, "Missing unindent at the end of the class body.");
	}
	current_class = previous_class;
	return class_node;
}

QZScriptParser::SignalNode *QZScriptParser::parse_signal() {
	SignalNode *signal = alloc_node<SignalNode>();
	if (!consume(Token::IDENTIFIER, "Expected signal name after \"signal\".")) {
		complete_extents(signal);
		return nullptr;
	}
	signal->identifier = parse_identifier();
	if (check(Token::LEFT_PAREN)) {
		push_multiline(true);
		advance();
		do {
			if (check(Token::RIGHT_PAREN)) {
				break;
			}
			ParameterNode *parameter = parse_parameter_declaration();
			if (!parameter) {
				push_error("Expected signal parameter name.");
				break;
			}
			if (parameter->default_value) {
				push_error("Signal parameters cannot have a default value.");
			}
			if (signal->parameter_indices.has(parameter->identifier->name)) {
				push_error(vformat("Parameter with name \"%s\" was already declared for this signal.", parameter->identifier->name));
			} else {
				signal->parameter_indices.insert(parameter->identifier->name, signal->parameters.size());
				signal->parameters.push_back(parameter);
			}
		} while (match(Token::COMMA) && !is_at_end());
		pop_multiline();
		consume(Token::RIGHT_PAREN, "Expected closing \")\" after signal parameters.");
	}
	complete_extents(signal);
	end_statement("signal declaration");
	return signal;
}

QZScriptParser::EnumNode *QZScriptParser::parse_enum() {
	EnumNode *enum_node = alloc_node<EnumNode>();
	bool named = false;
	if (match(Token::IDENTIFIER)) {
		enum_node->identifier = parse_identifier();
		named = true;
	}
	push_multiline(true);
	if (!match(Token::LEFT_BRACE)) {
		push_error(vformat("Expected \"{\" after %s.", named ? "enum name" : "\"enum\""));
	}

	HashMap<StringName, int> elements;
	while (!check(Token::RIGHT_BRACE) && !is_at_end()) {
		if (consume(Token::IDENTIFIER, "Expected identifier for enum key.")) {
			IdentifierNode *key = parse_identifier();
			if (VariantUtility::has_utility_function(key->name)) {
				push_warning(key, QZScriptWarning::SHADOWED_GLOBAL_IDENTIFIER, "enum member", key->name, "built-in function");
			} else if (ClassDB::class_exists(key->name)) {
				push_warning(key, QZScriptWarning::SHADOWED_GLOBAL_IDENTIFIER, "enum member", key->name, "global class");
			}
			EnumNode::Value item;
			item.identifier = key;
			item.owner_enum = enum_node;
			item.line = previous.start_line;
			item.leftmost_column = previous.leftmost_column;
			item.rightmost_column = previous.rightmost_column;
			if (elements.has(key->name)) {
				push_error(vformat("Name \"%s\" was already in this enum (at line %d).", key->name, elements[key->name]), key);
			} else if (!named) {
				for (ClassNode *outer = current_class; outer; outer = outer->enclosing_class) {
					if (outer->has_member(key->name)) {
						push_error(vformat("Name \"%s\" is already used as a class %s.", key->name, outer->get_member(key->name).get_type_name()));
						break;
					}
				}
			}
			elements[key->name] = item.line;
			if (match(Token::EQUAL)) {
				item.value_expression = parse_expression(false);
				if (!item.value_expression) {
					push_error("Expected expression value after \"=\".");
				}
			}
			item.index = enum_node->values.size();
			enum_node->values.push_back(item);
			if (!named) {
				ClassNode::Member member;
				member.type = ClassNode::Member::ENUM_VALUE;
				member.enum_value = item;
				current_class->add_member(member, key->name);
			}
		}
		if (!match(Token::COMMA)) {
			break;
		}
	}
	pop_multiline();
	consume(Token::RIGHT_BRACE, "Expected closing \"}\" for enum.");
	complete_extents(enum_node);
	end_statement("enum");
	return enum_node;
}

// Functions and their parameters.

QZScriptParser::ParameterNode *QZScriptParser::parse_parameter_declaration() {
	if (!consume(Token::IDENTIFIER, "Expected parameter name.")) {
		return nullptr;
	}
	ParameterNode *parameter = alloc_node<ParameterNode>();
	parameter->identifier = parse_identifier();
	if (match(Token::COLON)) {
		if (check(Token::EQUAL)) {
			parameter->infer_type = true;
		} else {
			parameter->type_specifier = parse_type_specifier();
		}
	}
	if (match(Token::EQUAL)) {
		parameter->default_value = parse_expression(false);
	}
	complete_extents(parameter);
	return parameter;
}

void QZScriptParser::parse_function_signature(FunctionNode *p_function, SuiteNode *p_body, const String &p_type) {
	if (!check(Token::RIGHT_PAREN) && !is_at_end()) {
		bool default_used = false;
		do {
			ParameterNode *parameter = parse_parameter_declaration();
			if (!parameter) {
				break;
			}
			if (parameter->default_value) {
				default_used = true;
			} else if (default_used) {
				push_error("Cannot have a mandatory parameters after optional parameters.");
				continue;
			}
			if (p_function->parameter_indices.has(parameter->identifier->name)) {
				push_error(vformat("Parameter with name \"%s\" was already declared for this %s.", parameter->identifier->name, p_type));
				continue;
			}
			p_function->parameter_indices.insert(parameter->identifier->name, p_function->parameters.size());
			p_function->parameters.push_back(parameter);
			p_body->add_local(SuiteNode::Local(SuiteNode::Local::PARAMETER, parameter, parameter->identifier->name, parameter, current_function));
		} while (match(Token::COMMA) && !check(Token::RIGHT_PAREN));
	}
	pop_multiline();
	if (!match(Token::RIGHT_PAREN)) {
		push_error(vformat("Expected closing \")\" after %s parameters.", p_type));
	}
	if (match(Token::ARROW)) {
		p_function->return_type = parse_type_specifier(true);
		if (!p_function->return_type) {
			push_error("Expected return type or \"void\" after \"->\".");
		}
	}
	if (!match(Token::COLON)) {
		push_error(vformat("Expected \":\" after %s declaration.", p_type));
	}
}

QZScriptParser::FunctionNode *QZScriptParser::parse_function() {
	FunctionNode *function = alloc_node<FunctionNode>();
	bool is_static = false;
	if (previous.type == Token::STATIC) {
		if (!consume(Token::FUNC, "Expected \"func\" after \"static\".")) {
			complete_extents(function);
			return nullptr;
		}
		is_static = true;
	}
	if (!consume(Token::IDENTIFIER, "Expected function name after \"func\".")) {
		complete_extents(function);
		return nullptr;
	}
	FunctionNode *previous_function = current_function;
	current_function = function;
	function->identifier = parse_identifier();
	function->is_static = is_static;

	SuiteNode *body = alloc_node<SuiteNode>();
	SuiteNode *previous_suite = current_suite;
	current_suite = body;
	push_multiline(true);
	consume(Token::LEFT_PAREN, "Expected opening \"(\" after function name.");
	parse_function_signature(function, body, "function");
	current_suite = previous_suite;
	function->body = parse_suite("function declaration", body);

	current_function = previous_function;
	complete_extents(function);
	return function;
}

// Variables, properties and constants.

QZScriptParser::VariableNode *QZScriptParser::parse_variable() {
	VariableNode *variable = alloc_node<VariableNode>();
	if (!consume(Token::IDENTIFIER, "Expected variable name after \"var\".")) {
		complete_extents(variable);
		return nullptr;
	}
	variable->identifier = parse_identifier();
	variable->export_property.name = variable->identifier->name;

	if (match(Token::COLON)) {
		if (check(Token::NEWLINE)) {
			advance();
			return parse_variable_with_accessors(variable, true);
		}
		if (check(Token::EQUAL)) {
			variable->infer_type = true;
		} else if (check(Token::IDENTIFIER) && (current.source == "get" || current.source == "set")) {
			return parse_variable_with_accessors(variable, false);
		} else {
			variable->type_specifier = parse_type_specifier();
		}
	}
	if (match(Token::EQUAL)) {
		variable->initial_value = parse_expression(false);
		if (!variable->initial_value) {
			push_error("Expected expression for variable initial value after \"=\".");
		}
		variable->assignment_count++;
	}
	if (match(Token::COLON)) {
		const bool indented = match(Token::NEWLINE);
		return parse_variable_with_accessors(variable, indented);
	}
	complete_extents(variable);
	end_statement("variable declaration");
	return variable;
}

QZScriptParser::VariableNode *QZScriptParser::parse_variable_with_accessors(VariableNode *p_variable, bool p_indented) {
	if (p_indented && !consume(Token::INDENT, "Expected indented block for property after \":\".")) {
		complete_extents(p_variable);
		return nullptr;
	}
	if (!consume(Token::IDENTIFIER, "Expected \"get\" or \"set\" for property declaration.")) {
		complete_extents(p_variable);
		return nullptr;
	}
	String word = previous.source;
	if (check(Token::EQUAL)) {
		p_variable->accessor_style = VariableNode::ACCESSOR_NAMED;
	} else {
		p_variable->accessor_style = VariableNode::ACCESSOR_INLINE;
		if (!p_indented) {
			push_error("Property with inline code must go to an indented block.");
		}
	}
	const bool named = p_variable->accessor_style == VariableNode::ACCESSOR_NAMED;
	const String name = p_variable->identifier->name;

	auto make_accessor_name = [this](const String &p_name) {
		IdentifierNode *identifier = alloc_node<IdentifierNode>();
		complete_extents(identifier);
		identifier->name = StringName(p_name);
		return identifier;
	};

	bool setter_seen = false;
	bool getter_seen = false;
	for (int turn = 0; turn < 2; turn++) {
		if (word == "set") {
			if (setter_seen) {
				push_error("Properties can only have one setter.");
			} else if (named) {
				consume(Token::EQUAL, "Expected \"=\" after \"set\"");
				if (consume(Token::IDENTIFIER, "Expected setter function name after \"=\".")) {
					p_variable->setter = parse_identifier();
				}
				setter_seen = true;
			} else {
				FunctionNode *function = alloc_node<FunctionNode>();
				function->identifier = make_accessor_name("@" + name + "_setter");
				consume(Token::LEFT_PAREN, "Expected \"(\" after \"set\".");
				ParameterNode *parameter = alloc_node<ParameterNode>();
				if (consume(Token::IDENTIFIER, "Expected parameter name after \"(\".")) {
					reset_extents(parameter, previous);
					p_variable->setter_parameter = parse_identifier();
					parameter->identifier = p_variable->setter_parameter;
					function->parameter_indices.insert(parameter->identifier->name, 0);
					function->parameters.push_back(parameter);
				}
				complete_extents(parameter);
				consume(Token::RIGHT_PAREN, "Expected \")\" after parameter name.");
				consume(Token::COLON, "Expected \":\" after \")\".");
				FunctionNode *previous_function = current_function;
				current_function = function;
				if (p_variable->setter_parameter) {
					SuiteNode *body = alloc_node<SuiteNode>();
					body->add_local(SuiteNode::Local(SuiteNode::Local::PARAMETER, parameter, parameter->identifier->name, parameter, function));
					function->body = parse_suite("setter declaration", body);
					p_variable->setter = function;
				}
				current_function = previous_function;
				complete_extents(function);
				setter_seen = true;
			}
		} else if (word == "get") {
			if (getter_seen) {
				push_error("Properties can only have one getter.");
			} else if (named) {
				consume(Token::EQUAL, "Expected \"=\" after \"get\"");
				if (consume(Token::IDENTIFIER, "Expected getter function name after \"=\".")) {
					p_variable->getter = parse_identifier();
				}
				getter_seen = true;
			} else {
				FunctionNode *function = alloc_node<FunctionNode>();
				consume(Token::COLON, "Expected \":\" after \"get\".");
				function->identifier = make_accessor_name("@" + name + "_getter");
				FunctionNode *previous_function = current_function;
				current_function = function;
				SuiteNode *body = alloc_node<SuiteNode>();
				function->body = parse_suite("getter declaration", body);
				p_variable->getter = function;
				current_function = previous_function;
				complete_extents(function);
				getter_seen = true;
			}
		} else {
			push_error("Expected \"get\" or \"set\" for property declaration.");
		}

		if (turn == 0 && named) {
			if (!match(Token::COMMA)) {
				break;
			}
			if (match(Token::NEWLINE) && !p_indented) {
				push_error("Inline setter/getter setting cannot span across multiple lines (use \"\\\\\"\" if needed).");
			}
		}
		if (!match(Token::IDENTIFIER)) {
			break;
		}
		word = previous.source;
	}

	complete_extents(p_variable);
	if (named) {
		end_statement("property declaration");
	}
	if (p_indented) {
		consume(Token::DEDENT, "Expected end of indented block for property.");
	}
	return p_variable;
}

QZScriptParser::ConstantNode *QZScriptParser::parse_constant() {
	ConstantNode *constant = alloc_node<ConstantNode>();
	if (!consume(Token::IDENTIFIER, "Expected constant name after \"const\".")) {
		complete_extents(constant);
		return nullptr;
	}
	constant->identifier = parse_identifier();
	if (match(Token::COLON)) {
		if (check(Token::EQUAL)) {
			constant->infer_type = true;
		} else {
			constant->type_specifier = parse_type_specifier();
		}
	}
	if (!consume(Token::EQUAL, "Expected initializer after constant name.")) {
		complete_extents(constant);
		return nullptr;
	}
	constant->initial_value = parse_expression(false);
	if (!constant->initial_value) {
		push_error("Expected initializer expression for constant.");
		complete_extents(constant);
		return nullptr;
	}
	complete_extents(constant);
	end_statement("constant declaration");
	return constant;
}

