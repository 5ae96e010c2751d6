#include "modules/qzscript/qzscript_analyzer.h"

#include "modules/qzscript/qzscript_cache.h"
#include "modules/qzscript/qzscript_utility_functions.h"

#include "core/config/project_settings.h"
#include "core/core_constants.h"
#include "core/io/file_access.h"
#include "core/io/resource_loader.h"
#include "core/object/class_db.h"
#include "core/object/script_language.h"
#include "core/variant/variant_setget.h"
#include "core/variant/variant_utility.h"

using Parser = QZScriptParser;

static QZScriptParser::DataType type_of_constant(const Variant &p_value) {
	QZScriptParser::DataType type;
	type.type_source = QZScriptParser::DataType::DECLARED;
	type.is_constant = true;
	type.value_type = p_value.get_type();
	type.kind = p_value.get_type() == Variant::OBJECT ? QZScriptParser::DataType::NATIVE : QZScriptParser::DataType::BUILTIN;
	if (type.kind == QZScriptParser::DataType::NATIVE) {
		const Object *object = p_value;
		type.engine_class = object ? StringName(object->get_class()) : StringName("Object");
	}
	return type;
}

static void make_constant(QZScriptParser::ExpressionNode *p_node, const Variant &p_value) {
	p_node->is_constant = true;
	p_node->constant_value = p_value;
	p_node->set_datatype(type_of_constant(p_value));
}

void QZScriptAnalyzer::reduce_identifier(Parser::IdentifierNode *p_identifier) {
	const StringName name = p_identifier->name;
	if (p_identifier->binding != Parser::IdentifierNode::UNBOUND && p_identifier->declaration) {
		DataType type = p_identifier->declaration->get_datatype();
		if (!type.is_set()) {
			type.kind = DataType::VARIANT;
		}
		p_identifier->set_datatype(type);
		if (p_identifier->binding == Parser::IdentifierNode::BOUND_CONSTANT) {
			const Parser::ConstantNode *constant = static_cast<const Parser::ConstantNode *>(p_identifier->declaration);
			if (constant->initial_value && constant->initial_value->is_constant) {
				make_constant(p_identifier, constant->initial_value->constant_value);
			}
		}
		capture_in_lambda(p_identifier);
		return;
	}
	if (current_enum) {
		for (const Parser::EnumNode::Value &value : current_enum->values) {
			if (value.identifier->name != name) {
				continue;
			}
			if (value.is_resolved) {
				make_constant(p_identifier, value.value);
			} else {
				push_error("Cannot use another enum element before it was declared.", p_identifier);
			}
			return;
		}
	}
	for (ClassNode *scope = parser->current_class; scope; scope = scope->enclosing_class) {
		for (const ClassNode *base = scope; base; base = base->base_type.class_node) {
			if (!base->has_member(name)) {
				continue;
			}
			const ClassNode::Member member = base->get_member(name);
			if (member.type == ClassNode::Member::ENUM_VALUE) {
				if (member.enum_value.is_resolved) {
					make_constant(p_identifier, member.enum_value.value);
				} else {
					push_error("Cannot use another enum element before it was declared.", p_identifier);
				}
			} else if (member.type == ClassNode::Member::CONSTANT) {
				Parser::ConstantNode *constant = static_cast<Parser::ConstantNode *>(member.node);
				if (constant->initial_value) {
					reduce_expression(constant->initial_value);
					if (constant->initial_value->is_constant) {
						make_constant(p_identifier, constant->initial_value->constant_value);
					}
				}
			} else {
				p_identifier->set_datatype(member.get_datatype());
			}
			return;
		}
	}
	const int global_constant = GlobalConstants::find(name);
	if (global_constant >= 0) {
		make_constant(p_identifier, GlobalConstants::get_value(global_constant));
		return;
	}
	const Variant::Type builtin = QZScriptParser::get_builtin_type(name);
	if (builtin < Variant::VARIANT_MAX) {
		DataType type;
		type.kind = DataType::BUILTIN;
		type.value_type = builtin;
		type.type_source = DataType::DECLARED;
		type.is_meta_type = true;
		type.is_constant = true;
		p_identifier->set_datatype(type);
		return;
	}
	// Names the analysis does not type yet are left untyped rather than reported.
	ProjectSettings *settings = ProjectSettings::get_singleton();
	if (ClassDB::class_exists(name) || ScriptServer::is_global_class(name) || QZScriptParser::get_builtin_type(name) < Variant::VARIANT_MAX || VariantUtility::has_utility_function(name) || QZScriptUtilityFunctions::has_function(name) || (settings && settings->get_autoload_list().has(name))) {
		return;
	}
	push_error(vformat("Identifier \"%s\" not declared in the current scope.", name), p_identifier);
}

void QZScriptAnalyzer::reduce_expression(ExpressionNode *p_expression) {
	if (!p_expression || p_expression->is_reduced) {
		return;
	}
	if (reduction_depth >= MAX_REDUCTION_DEPTH) {
		if (!reduction_depth_exceeded) {
			reduction_depth_exceeded = true;
			push_error("Expression is too deeply nested to be analysed.", p_expression);
		}
		return;
	}
	p_expression->is_reduced = true;
	reduction_depth++;
	switch (p_expression->type) {
		case Node::LITERAL:
			make_constant(p_expression, static_cast<Parser::LiteralNode *>(p_expression)->value);
			break;
		case Node::IDENTIFIER:
			reduce_identifier(static_cast<Parser::IdentifierNode *>(p_expression));
			break;
		case Node::UNARY_OP: {
			Parser::UnaryOpNode *op = static_cast<Parser::UnaryOpNode *>(p_expression);
			reduce_expression(op->operand);
			if (op->operand && op->operand->is_constant) {
				Variant result;
				bool valid = false;
				Variant::evaluate(op->value_operator, op->operand->constant_value, Variant(), result, valid);
				if (!valid) {
					push_error(vformat("Invalid operand of type \"%s\" for unary operator \"%s\".", Variant::get_type_name(op->operand->constant_value.get_type()), Variant::get_operator_name(op->value_operator)), op);
				} else {
					make_constant(op, result);
				}
			}
		} break;
		case Node::BINARY_OP: {
			Parser::BinaryOpNode *op = static_cast<Parser::BinaryOpNode *>(p_expression);
			reduce_expression(op->left_operand);
			reduce_expression(op->right_operand);
			if (op->left_operand && op->right_operand && op->left_operand->is_constant && op->right_operand->is_constant && op->value_operator < Variant::OP_MAX) {
				op->is_constant = true;
				bool valid = false;
				Variant::evaluate(op->value_operator, op->left_operand->constant_value, op->right_operand->constant_value, op->constant_value, valid);
				if (!valid) {
					if (op->constant_value.get_type() == Variant::STRING) {
						push_error(vformat("%s in operator %s.", op->constant_value, Variant::get_operator_name(op->value_operator)), op);
					} else {
						push_error(vformat("Invalid operands to operator %s, %s and %s.", Variant::get_operator_name(op->value_operator), Variant::get_type_name(op->left_operand->constant_value.get_type()), Variant::get_type_name(op->right_operand->constant_value.get_type())), op);
					}
				}
				op->set_datatype(type_of_constant(op->constant_value));
			} else {
				type_binary_operation(op);
			}
		} break;
		case Node::CALL:
			reduce_call(static_cast<Parser::CallNode *>(p_expression));
			break;
		case Node::LAMBDA:
			reduce_lambda(static_cast<Parser::LambdaNode *>(p_expression));
			break;
		case Node::ASSIGNMENT:
			reduce_assignment(static_cast<Parser::AssignmentNode *>(p_expression));
			break;
		case Node::ARRAY:
			for (ExpressionNode *element : static_cast<Parser::ArrayNode *>(p_expression)->elements) {
				reduce_expression(element);
			}
			break;
		case Node::DICTIONARY:
			for (const Parser::DictionaryNode::Pair &pair : static_cast<Parser::DictionaryNode *>(p_expression)->elements) {
				reduce_expression(pair.key);
				reduce_expression(pair.value);
			}
			break;
		case Node::SUBSCRIPT: {
			Parser::SubscriptNode *subscript = static_cast<Parser::SubscriptNode *>(p_expression);
			reduce_expression(subscript->base);
			if (!subscript->is_attribute) {
				reduce_expression(subscript->index);
			} else if (subscript->base && subscript->index) {
				reduce_attribute(subscript);
			}
		} break;
		case Node::CAST:
			reduce_cast(static_cast<Parser::CastNode *>(p_expression));
			break;
		case Node::AWAIT:
			reduce_expression(static_cast<Parser::AwaitNode *>(p_expression)->operand);
			break;
		case Node::PRELOAD:
			reduce_preload(static_cast<Parser::PreloadNode *>(p_expression));
			break;
		case Node::TERNARY_OP: {
			Parser::TernaryOpNode *op = static_cast<Parser::TernaryOpNode *>(p_expression);
			reduce_expression(op->condition);
			reduce_expression(op->true_value);
			reduce_expression(op->false_value);
			if (op->condition && op->true_value && op->false_value && op->condition->is_constant && op->true_value->is_constant && op->false_value->is_constant) {
				make_constant(op, op->condition->constant_value.booleanize() ? op->true_value->constant_value : op->false_value->constant_value);
			} else if (op->true_value && op->false_value) {
				// Both branches of one type give that type; otherwise only run time knows.
				const DataType true_type = op->true_value->get_datatype();
				const DataType false_type = op->false_value->get_datatype();
				DataType result;
				result.kind = DataType::VARIANT;
				if (true_type.is_set() && false_type.is_set() && true_type.kind == false_type.kind && true_type.value_type == false_type.value_type && true_type.engine_class == false_type.engine_class && true_type.class_node == false_type.class_node) {
					result = true_type;
					result.is_constant = false;
				}
				op->set_datatype(result);
			}
		} break;
		default:
			break;
	}
	reduction_depth--;
}

void QZScriptAnalyzer::resolve_enum_values(ClassNode *p_class, Parser::EnumNode *p_enum, bool p_named) {
	DataType enum_type;
	enum_type.kind = DataType::ENUM;
	enum_type.type_source = DataType::DECLARED;
	enum_type.value_type = Variant::INT;
	enum_type.is_meta_type = true;
	enum_type.is_constant = true;
	if (p_named) {
		enum_type.enum_name = p_enum->identifier->name;
		enum_type.class_node = p_class;
	}
	current_enum = p_enum;
	for (int i = 0; i < p_enum->values.size(); i++) {
		Parser::EnumNode::Value &value = p_enum->values.write[i];
		if (!value.value_expression) {
			const int64_t next = i < 1 ? 0 : int64_t(p_enum->values[i - 1].value) + 1;
			if (next > INT32_MAX) {
				push_error("Enum value is out of the 32-bit integer range.", value.identifier);
			} else {
				value.value = int(next);
				value.is_resolved = true;
			}
		} else {
			reduce_expression(value.value_expression);
			if (!value.value_expression->is_constant) {
				push_error("Enum values must be constant.", value.value_expression);
			} else if (value.value_expression->constant_value.get_type() != Variant::INT) {
				push_error("Enum values must be integers.", value.value_expression);
			} else {
				const int64_t number = value.value_expression->constant_value;
				if (number < INT32_MIN || number > INT32_MAX) {
					push_error("Enum value is out of the 32-bit integer range.", value.value_expression);
				} else {
					value.value = int(number);
					value.is_resolved = true;
				}
			}
		}
		enum_type.enum_values[value.identifier->name] = value.value;
		if (!p_named && p_class->has_member(value.identifier->name)) {
			p_class->members.write[p_class->member_indices[value.identifier->name]].enum_value = value;
		}
	}
	current_enum = nullptr;
	p_enum->set_datatype(enum_type);
}

void QZScriptAnalyzer::resolve_class_interface(ClassNode *p_class) {
	if (!p_class || p_class->interface_resolved) {
		return;
	}
	p_class->interface_resolved = true;
	ClassNode *previous_class = parser->current_class;
	parser->current_class = p_class;
	HashSet<Parser::EnumNode *> unnamed_enums;
	for (const ClassNode::Member &member : p_class->members) {
		switch (member.type) {
			case ClassNode::Member::ENUM:
				resolve_enum_values(p_class, static_cast<Parser::EnumNode *>(member.node), true);
				break;
			case ClassNode::Member::ENUM_VALUE:
				if (member.enum_value.owner_enum && !unnamed_enums.has(member.enum_value.owner_enum)) {
					unnamed_enums.insert(member.enum_value.owner_enum);
					resolve_enum_values(p_class, member.enum_value.owner_enum, false);
				}
				break;
			case ClassNode::Member::CONSTANT: {
				Parser::ConstantNode *constant = static_cast<Parser::ConstantNode *>(member.node);
				if (constant->initial_value) {
					reduce_expression(constant->initial_value);
					if (!constant->initial_value->is_constant) {
						push_error(vformat("Assigned value for constant \"%s\" isn't a constant expression.", constant->identifier->name), constant->initial_value);
					}
					constant->set_datatype(constant->initial_value->get_datatype());
				}
			} break;
			case ClassNode::Member::VARIABLE:
				resolve_variable(static_cast<Parser::VariableNode *>(member.node));
				break;
			case ClassNode::Member::FUNCTION:
				resolve_function_signature(static_cast<Parser::FunctionNode *>(member.node));
				break;
			default:
				break;
		}
	}
	for (const ClassNode::Member &member : p_class->members) {
		if (member.type == ClassNode::Member::CLASS) {
			resolve_class_interface(static_cast<ClassNode *>(member.node));
		}
	}
	parser->current_class = previous_class;
}

Error QZScriptAnalyzer::analyze() {
	parser->errors.clear();
	const Error err = resolve_inheritance(parser->root_class, true);
	if (err != OK) {
		return err;
	}
	resolve_class_interface(parser->root_class);
	resolve_body();
	for (const String &path : depended_order) {
		Ref<QZScriptParserRef> ref = depended_parsers[path];
		if (ref.is_null()) {
			return ERR_PARSE_ERROR;
		}
		ref->raise_status(QZScriptParserRef::BODY_RESOLVED);
	}
	return parser->errors.is_empty() ? OK : ERR_PARSE_ERROR;
}

// Only project and user files may be preloaded: a relative path that climbs above the project
// root, or an absolute file-system path, is refused before anything is read.
static bool is_preloadable_path(const String &p_path) {
	String rest;
	if (p_path.begins_with("res://")) {
		rest = p_path.substr(6);
	} else if (p_path.begins_with("user://")) {
		rest = p_path.substr(7);
	} else {
		return false;
	}
	int depth = 0;
	for (const String &part : rest.split("/")) {
		if (part == "..") {
			if (--depth < 0) {
				return false;
			}
		} else if (!part.is_empty() && part != ".") {
			depth++;
		}
	}
	return true;
}

void QZScriptAnalyzer::reduce_preload(Parser::PreloadNode *p_preload) {
	if (!p_preload->path) {
		return;
	}
	reduce_expression(p_preload->path);
	if (!p_preload->path->is_constant) {
		push_error("Preloaded path must be a constant string.", p_preload->path);
		return;
	}
	if (p_preload->path->constant_value.get_type() != Variant::STRING) {
		push_error("Preloaded path must be a constant string.", p_preload->path);
	} else {
		String path = p_preload->path->constant_value.stringify();
		if (!path.is_absolute_path()) {
			path = parser->script_path.get_base_dir().plus_file(path);
		}
		if (!is_preloadable_path(path)) {
			p_preload->resolved_path = path;
			push_error(vformat("Preload path \"%s\" is outside the project and user folders.", path), p_preload->path);
		} else {
			p_preload->resolved_path = path.simplify_path();
			if (!FileAccess::exists(p_preload->resolved_path)) {
				push_error(vformat("Preload file \"%s\" does not exist.", p_preload->resolved_path), p_preload->path);
			} else {
				p_preload->resource = ResourceLoader::load(p_preload->resolved_path);
				if (p_preload->resource.is_null()) {
					push_error(vformat("Could not preload resource file \"%s\".", p_preload->resolved_path), p_preload->path);
				}
			}
		}
	}
	p_preload->is_constant = true;
	p_preload->constant_value = Variant(static_cast<Object *>(p_preload->resource.ptr()));
	if (p_preload->resource.is_valid()) {
		p_preload->set_datatype(type_of_constant(p_preload->constant_value));
	}
}

static bool is_open(const QZScriptParser::DataType &p_type) {
	return p_type.kind == QZScriptParser::DataType::VARIANT || p_type.kind == QZScriptParser::DataType::UNRESOLVED;
}

void QZScriptAnalyzer::type_binary_operation(Parser::BinaryOpNode *p_op) {
	if (!p_op->left_operand || !p_op->right_operand) {
		return;
	}
	const DataType left = p_op->left_operand->get_datatype();
	const DataType right = p_op->right_operand->get_datatype();
	if (!left.is_set() || !right.is_set()) {
		return;
	}
	DataType result;
	result.type_source = DataType::INFERRED;
	if (p_op->operation == Parser::BinaryOpNode::OP_TYPE_TEST) {
		result.kind = DataType::BUILTIN;
		result.value_type = Variant::BOOL;
	} else if (is_open(left) || is_open(right) || p_op->value_operator >= Variant::OP_MAX) {
		result.kind = DataType::VARIANT;
	} else {
		// Enumerations compute as integers; every object as Object.
		const Variant::Type left_type = left.kind == DataType::ENUM ? Variant::INT : (left.kind == DataType::BUILTIN ? left.value_type : Variant::OBJECT);
		const Variant::Type right_type = right.kind == DataType::ENUM ? Variant::INT : (right.kind == DataType::BUILTIN ? right.value_type : Variant::OBJECT);
		if (!Variant::get_validated_operator_evaluator(p_op->value_operator, left_type, right_type)) {
			push_error(vformat("Invalid operands \"%s\" and \"%s\" for \"%s\" operator.", left.to_string(), right.to_string(), Variant::get_operator_name(p_op->value_operator)), p_op);
			result.kind = DataType::VARIANT;
		} else {
			const Variant::Type type = Variant::get_operator_return_type(p_op->value_operator, left_type, right_type);
			result.kind = type == Variant::NIL ? DataType::VARIANT : DataType::BUILTIN;
			result.value_type = type;
		}
	}
	p_op->set_datatype(result);
}

void QZScriptAnalyzer::reduce_cast(Parser::CastNode *p_cast) {
	reduce_expression(p_cast->operand);
	DataType target = resolve_datatype(p_cast->target_type);
	if (!target.is_set()) {
		return;
	}
	target.is_constant = false;
	target.is_meta_type = false;
	if (target.kind == DataType::ENUM) {
		target.value_type = Variant::INT;
	}
	p_cast->set_datatype(target);
	const DataType operand = p_cast->operand ? p_cast->operand->get_datatype() : DataType();
	if (is_open(target) || !operand.is_set() || is_open(operand)) {
		return;
	}
	bool valid = true;
	if (operand.kind == DataType::ENUM) {
		valid = target.kind == DataType::ENUM || (target.kind != DataType::BUILTIN && (is_type_compatible(target, operand) || is_type_compatible(operand, target)));
	} else if (operand.kind == DataType::BUILTIN) {
		if (operand.value_type == Variant::INT && target.kind == DataType::ENUM) {
			valid = true;
		} else if (target.kind != DataType::BUILTIN) {
			valid = false;
		} else if (target.value_type == Variant::NIL || target.value_type == operand.value_type || (operand.value_type == Variant::NIL && target.value_type == Variant::OBJECT)) {
			valid = true;
		} else if (operand.value_type == Variant::NIL) {
			valid = false;
		} else {
			valid = Variant::can_convert(operand.value_type, target.value_type);
		}
	} else {
		valid = target.kind != DataType::BUILTIN && (is_type_compatible(target, operand) || is_type_compatible(operand, target));
	}
	if (!valid) {
		push_error(vformat("Invalid cast. Cannot convert from \"%s\" to \"%s\".", operand.to_string(), target.to_string()), p_cast->target_type);
	}
}

// Read as a value, a method of a built-in type is a callable, not an unknown property.
static bool has_builtin_method(Variant::Type p_type, const StringName &p_name) {
	Variant value;
	Callable::CallError error;
	Variant::construct(p_type, value, nullptr, 0, error);
	List<MethodInfo> methods;
	value.get_method_list(&methods);
	for (const MethodInfo &method : methods) {
		if (method.name == String(p_name)) {
			return true;
		}
	}
	return false;
}

// A name after "." on a base whose type is known. Object bases are left to run time.
void QZScriptAnalyzer::reduce_attribute(Parser::SubscriptNode *p_attribute) {
	Parser::IdentifierNode *member = static_cast<Parser::IdentifierNode *>(p_attribute->index);
	const StringName name = member->name;
	const DataType base = p_attribute->base->get_datatype();
	const bool is_hard = base.type_source == DataType::DECLARED;
	DataType result;
	result.kind = DataType::VARIANT;
	if (base.kind == DataType::ENUM) {
		if (!base.is_meta_type) {
			push_error("Cannot get property from enum value.", member);
		} else if (base.enum_values.has(name)) {
			DataType value_type = base;
			value_type.is_meta_type = false;
			value_type.enum_values.clear();
			p_attribute->is_constant = true;
			p_attribute->constant_value = base.enum_values[name];
			result = value_type;
		}
	} else if (base.kind == DataType::BUILTIN) {
		if (base.is_meta_type) {
			bool valid = false;
			const Variant value = Variant::get_constant_value(base.value_type, name, &valid);
			if (valid) {
				make_constant(p_attribute, value);
				return;
			}
			if (is_hard) {
				push_error(vformat("Cannot find constant \"%s\" on type \"%s\".", name, base.to_string()), member);
			}
		} else if (base.value_type == Variant::NIL) {
			if (is_hard) {
				push_error(vformat("Invalid get index \"%s\" on base Nil", name), member);
			}
			return;
		} else if (base.value_type != Variant::DICTIONARY) {
			if (VariantSetGet::has_member(base.value_type, name)) {
				result.kind = DataType::BUILTIN;
				result.value_type = VariantSetGet::get_member_type(base.value_type, name);
				result.type_source = DataType::DECLARED;
			} else if (is_hard && !has_builtin_method(base.value_type, name)) {
				push_error(vformat("Cannot find property \"%s\" on base \"%s\".", name, base.to_string()), member);
			}
		}
	}
	member->set_datatype(result);
	p_attribute->set_datatype(result);
}
