#include "modules/qzscript/qzscript_analyzer.h"

#include "modules/qzscript/qzscript_utility_functions.h"

#include "core/object/class_db.h"
#include "core/variant/variant_utility.h"

using Parser = QZScriptParser;

static bool is_known_builtin(const QZScriptParser::DataType &p_type) {
	return p_type.kind == QZScriptParser::DataType::BUILTIN;
}

// A call of a built-in type: some constructor must take the arguments' types.
static bool constructor_matches(Variant::Type p_type, const Vector<QZScriptParser::ExpressionNode *> &p_arguments) {
	for (int c = 0; c < Variant::get_constructor_count(p_type); c++) {
		if (Variant::get_constructor_argument_count(p_type, c) != p_arguments.size()) {
			continue;
		}
		bool matches = true;
		for (int a = 0; a < p_arguments.size() && matches; a++) {
			const QZScriptParser::DataType argument = p_arguments[a]->get_datatype();
			const Variant::Type wanted = Variant::get_constructor_argument_type(p_type, c, a);
			if (is_known_builtin(argument) && wanted != Variant::NIL && argument.value_type != wanted && !Variant::can_convert_strict(argument.value_type, wanted)) {
				matches = false;
			}
		}
		if (matches) {
			return true;
		}
	}
	return false;
}

void QZScriptAnalyzer::reduce_call(Parser::CallNode *p_call) {
	bool all_types_known = true;
	for (ExpressionNode *argument : p_call->arguments) {
		reduce_expression(argument);
		all_types_known = all_types_known && argument && is_known_builtin(argument->get_datatype());
	}
	DataType result;
	result.kind = DataType::VARIANT;
	const StringName name = p_call->function_name;
	bool on_self = false;
	if (p_call->calls_super) {
		p_call->set_datatype(result);
		return;
	}
	if (p_call->callee && p_call->callee->type == Node::IDENTIFIER) {
		on_self = true;
		const Variant::Type builtin = QZScriptParser::get_builtin_type(name);
		if (builtin < Variant::VARIANT_MAX) {
			result.kind = DataType::BUILTIN;
			result.value_type = builtin;
			result.type_source = DataType::DECLARED;
			if (all_types_known && !constructor_matches(builtin, p_call->arguments)) {
				String signature = Variant::get_type_name(builtin) + "(";
				for (int i = 0; i < p_call->arguments.size(); i++) {
					signature += (i > 0 ? ", " : "") + p_call->arguments[i]->get_datatype().to_string();
				}
				push_error(vformat("No constructor of \"%s\" matches the signature \"%s\".", Variant::get_type_name(builtin), signature + ")"), p_call);
			}
			p_call->set_datatype(result);
			return;
		}
		if (QZScriptUtilityFunctions::has_function(name)) {
			const MethodInfo info = QZScriptUtilityFunctions::get_function_info(name);
			const int count = p_call->arguments.size();
			const int parameters = info.arguments.size();
			if (!(info.flags & METHOD_FLAG_VARARG)) {
				if (count < parameters - info.default_arguments.size()) {
					push_error(vformat("Too few arguments for \"%s()\" call. Expected at least %d but received %d.", name, parameters - info.default_arguments.size(), count), p_call);
				} else if (count > parameters) {
					push_error(vformat("Too many arguments for \"%s()\" call. Expected at most %d but received %d.", name, parameters, count), p_call);
				}
			}
			if (info.return_val.type != Variant::NIL) {
				result.kind = DataType::BUILTIN;
				result.value_type = info.return_val.type;
				result.type_source = DataType::DECLARED;
			}
			p_call->set_datatype(result);
			return;
		}
	} else if (p_call->callee && p_call->callee->type == Node::SUBSCRIPT) {
		Parser::SubscriptNode *attribute = static_cast<Parser::SubscriptNode *>(p_call->callee);
		reduce_expression(attribute->base);
		on_self = attribute->base && attribute->base->type == Node::SELF;
	} else {
		reduce_expression(p_call->callee);
	}
	if (!on_self) {
		p_call->set_datatype(result);
		return;
	}

	// A function of this class or of a class it extends.
	for (const ClassNode *base = parser->current_class; base; base = base->base_type.class_node) {
		if (!base->has_member(name)) {
			continue;
		}
		const ClassNode::Member member = base->get_member(name);
		if (member.type == ClassNode::Member::FUNCTION) {
			Parser::FunctionNode *function = static_cast<Parser::FunctionNode *>(member.node);
			resolve_function_signature(function);
			int defaults = 0;
			for (const Parser::ParameterNode *parameter : function->parameters) {
				defaults += parameter->default_value != nullptr;
			}
			const int count = p_call->arguments.size();
			const int parameters = function->parameters.size();
			if (count < parameters - defaults) {
				push_error(vformat("Too few arguments for \"%s()\" call. Expected at least %d but received %d.", name, parameters - defaults, count), p_call);
			} else if (count > parameters) {
				push_error(vformat("Too many arguments for \"%s()\" call. Expected at most %d but received %d.", name, parameters, count), p_call->arguments[parameters]);
			} else {
				for (int i = 0; i < count; i++) {
					const DataType wanted = function->parameters[i]->get_datatype();
					const DataType given = p_call->arguments[i]->get_datatype();
					if (given.is_set() && !is_type_compatible(wanted, given) && !is_type_compatible(given, wanted)) {
						push_error(vformat("Invalid argument for \"%s()\" function: argument %d should be \"%s\" but is \"%s\".", name, i + 1, wanted.to_string(), given.to_string()), p_call->arguments[i]);
					}
				}
			}
			result = function->get_datatype();
			result.is_meta_type = false;
		}
		// Other members (variables holding callables, signals) are called at run time.
		p_call->set_datatype(result);
		return;
	}
	if (p_call->callee->type == Node::IDENTIFIER && (VariantUtility::has_utility_function(name) || p_call->callee->get_datatype().is_set())) {
		p_call->set_datatype(result);
		return;
	}
	// An engine base class may provide the method; only a script-only chain can be sure.
	const StringName native = parser->current_class ? parser->current_class->base_type.engine_class : StringName();
	if (!native.is_empty() && ClassDB::has_method(native, name)) {
		p_call->set_datatype(result);
		return;
	}
	push_error(vformat("Function \"%s()\" not found in base self.", name), p_call->callee);
	p_call->set_datatype(result);
}

void QZScriptAnalyzer::capture_in_lambda(Parser::IdentifierNode *p_identifier) {
	for (Parser::LambdaNode *lambda = current_lambda; lambda && lambda->function && lambda->function != p_identifier->declaring_function;) {
		if (!lambda->capture_indices.has(p_identifier->name)) {
			lambda->capture_indices[p_identifier->name] = lambda->captures.size();
			lambda->captures.push_back(p_identifier);
		}
		Parser::FunctionNode *parent = lambda->enclosing_function;
		if (!parent || parent == p_identifier->declaring_function) {
			break;
		}
		lambda = parent->lambda;
	}
}

void QZScriptAnalyzer::reduce_lambda(Parser::LambdaNode *p_lambda) {
	DataType callable;
	callable.kind = DataType::BUILTIN;
	callable.value_type = Variant::CALLABLE;
	callable.type_source = DataType::DECLARED;
	p_lambda->set_datatype(callable);
	Parser::FunctionNode *function = p_lambda->function;
	if (!function) {
		return;
	}
	Parser::LambdaNode *previous_lambda = current_lambda;
	Parser::FunctionNode *previous_function = parser->current_function;
	current_lambda = p_lambda;
	parser->current_function = function;
	resolve_function_signature(function);
	if (function->body) {
		resolve_suite(function->body);
	}
	function->body_resolved = true;
	parser->current_function = previous_function;
	current_lambda = previous_lambda;

	// Captured values become the leading parameters, in capture order.
	const int captured = p_lambda->captures.size();
	if (captured == 0) {
		return;
	}
	Vector<Parser::ParameterNode *> parameters;
	for (Parser::IdentifierNode *capture : p_lambda->captures) {
		Parser::ParameterNode *parameter = parser->alloc_node<Parser::ParameterNode>();
		// Made after the parse: its extents never grow.
		parser->open_nodes.resize(parser->open_nodes.size() - 1);
		parameter->identifier = capture;
		parameter->set_datatype(capture->get_datatype());
		parameters.push_back(parameter);
	}
	for (Parser::ParameterNode *parameter : function->parameters) {
		parameters.push_back(parameter);
	}
	function->parameters = parameters;
	function->parameter_indices.clear();
	for (int i = 0; i < parameters.size(); i++) {
		function->parameter_indices[parameters[i]->identifier->name] = i;
	}
}

void QZScriptAnalyzer::reduce_assignment(Parser::AssignmentNode *p_assignment) {
	reduce_expression(p_assignment->target);
	reduce_expression(p_assignment->value);
	if (!p_assignment->target || !p_assignment->value) {
		return;
	}
	const DataType target = p_assignment->target->get_datatype();
	if (p_assignment->operation == Parser::AssignmentNode::OP_NONE && target.is_set() && target.type_source == DataType::DECLARED) {
		check_assignable(target, p_assignment->value);
	}
	p_assignment->set_datatype(target);
}
