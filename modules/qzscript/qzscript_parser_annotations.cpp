#include "modules/qzscript/qzscript_parser.h"

#include "core/error_reporting/error_macros.h"
#include "core/object/class_db.h"

#include <mutex>

using Token = QZScriptTokenizer::Token;

// The registry: 27 annotations, where each may stand, what it takes and what applies it.

bool QZScriptParser::register_annotation(HashMap<String, AnnotationEntry> &r_registry, const MethodInfo &p_info, uint32_t p_target_kinds, AnnotationAction p_apply, const Vector<Variant> &p_default_arguments, bool p_is_vararg) {
	ERR_FAIL_COND_V_MSG(r_registry.has(p_info.name), false, vformat("Annotation \"%s\" already registered.", p_info.name));
	AnnotationEntry entry;
	entry.target_kind = p_target_kinds;
	entry.apply = p_apply;
	entry.info = p_info;
	entry.info.default_arguments = p_default_arguments;
	if (p_is_vararg) {
		entry.info.flags |= METHOD_FLAG_VARARG;
	}
	r_registry.insert(p_info.name, entry);
	return true;
}

const HashMap<String, QZScriptParser::AnnotationEntry> &QZScriptParser::get_annotation_registry() {
	// Built once for the process and never freed: parsers on any thread only read it.
	static HashMap<String, AnnotationEntry> *registry = nullptr;
	static std::once_flag once;
	std::call_once(once, []() {
		registry = new HashMap<String, AnnotationEntry>();
		HashMap<String, AnnotationEntry> &r = *registry;
		const Vector<Variant> no_defaults;
		const Vector<Variant> empty_string = { String() };
		const PropertyInfo names(Variant::STRING, "names");
		const PropertyInfo filter(Variant::STRING, "filter");
		const PropertyInfo hints(Variant::STRING, "hints");

		register_annotation(r, MethodInfo("@tool"), SCRIPT, &QZScriptParser::tool_annotation);
		register_annotation(r, MethodInfo("@icon", PropertyInfo(Variant::STRING, "icon_path")), SCRIPT, &QZScriptParser::icon_annotation);
		register_annotation(r, MethodInfo("@onready"), VARIABLE, &QZScriptParser::onready_annotation);

		struct Export {
			const char *name;
			PropertyHint hint;
			Variant::Type type;
			const PropertyInfo *argument;
			bool default_empty;
		};
		const Export exports[] = {
			{ "@export", PROPERTY_HINT_NONE, Variant::NIL, nullptr, false },
			{ "@export_enum", PROPERTY_HINT_ENUM, Variant::INT, &names, false },
			{ "@export_file", PROPERTY_HINT_FILE, Variant::STRING, &filter, true },
			{ "@export_dir", PROPERTY_HINT_DIR, Variant::STRING, nullptr, false },
			{ "@export_global_file", PROPERTY_HINT_GLOBAL_FILE, Variant::STRING, &filter, true },
			{ "@export_global_dir", PROPERTY_HINT_GLOBAL_DIR, Variant::STRING, nullptr, false },
			{ "@export_multiline", PROPERTY_HINT_MULTILINE_TEXT, Variant::STRING, nullptr, false },
			{ "@export_placeholder", PROPERTY_HINT_PLACEHOLDER_TEXT, Variant::STRING, nullptr, false },
			{ "@export_range", PROPERTY_HINT_RANGE, Variant::FLOAT, nullptr, false },
			{ "@export_exp_easing", PROPERTY_HINT_EXP_EASING, Variant::FLOAT, &hints, true },
			{ "@export_color_no_alpha", PROPERTY_HINT_COLOR_NO_ALPHA, Variant::COLOR, nullptr, false },
			{ "@export_node_path", PROPERTY_HINT_NODE_PATH_VALID_TYPES, Variant::NODE_PATH, nullptr, true },
			{ "@export_flags", PROPERTY_HINT_FLAGS, Variant::INT, &names, false },
			{ "@export_flags_2d_render", PROPERTY_HINT_LAYERS_2D_RENDER, Variant::INT, nullptr, false },
			{ "@export_flags_2d_physics", PROPERTY_HINT_LAYERS_2D_PHYSICS, Variant::INT, nullptr, false },
			{ "@export_flags_2d_navigation", PROPERTY_HINT_LAYERS_2D_NAVIGATION, Variant::INT, nullptr, false },
			{ "@export_flags_3d_render", PROPERTY_HINT_LAYERS_3D_RENDER, Variant::INT, nullptr, false },
			{ "@export_flags_3d_physics", PROPERTY_HINT_LAYERS_3D_PHYSICS, Variant::INT, nullptr, false },
			{ "@export_flags_3d_navigation", PROPERTY_HINT_LAYERS_3D_NAVIGATION, Variant::INT, nullptr, false },
		};
		for (const Export &e : exports) {
			MethodInfo info(e.name);
			const StringName name = e.name;
			bool vararg = e.argument != nullptr;
			Vector<Variant> defaults = e.default_empty ? empty_string : no_defaults;
			if (name == StringName("@export_range")) {
				info = MethodInfo(e.name, PropertyInfo(Variant::FLOAT, "min"), PropertyInfo(Variant::FLOAT, "max"), PropertyInfo(Variant::FLOAT, "step"), PropertyInfo(Variant::STRING, "extra_hints"));
				defaults = { 1.0, String() };
				vararg = true;
			} else if (name == StringName("@export_node_path")) {
				info = MethodInfo(e.name, PropertyInfo(Variant::STRING, "type"));
				vararg = true;
			} else if (e.argument) {
				info = MethodInfo(e.name, *e.argument);
			}
			register_annotation(r, info, VARIABLE, &QZScriptParser::export_annotations, defaults, vararg);
			AnnotationEntry *entry = r.value_pointer(String(e.name));
			entry->export_hint = e.hint;
			entry->export_type = e.type;
		}

		const struct {
			const char *name;
			uint32_t usage;
		} groups[] = {
			{ "@export_category", PROPERTY_USAGE_CATEGORY },
			{ "@export_group", PROPERTY_USAGE_GROUP },
			{ "@export_subgroup", PROPERTY_USAGE_SUBGROUP },
		};
		for (const auto &g : groups) {
			const bool with_prefix = g.usage != PROPERTY_USAGE_CATEGORY;
			MethodInfo info = with_prefix ? MethodInfo(g.name, PropertyInfo(Variant::STRING, "name"), PropertyInfo(Variant::STRING, "prefix")) : MethodInfo(g.name, PropertyInfo(Variant::STRING, "name"));
			register_annotation(r, info, STANDALONE, &QZScriptParser::group_annotation, with_prefix ? empty_string : no_defaults);
			r.value_pointer(String(g.name))->group_usage = g.usage;
		}

		register_annotation(r, MethodInfo("@warning_ignore", PropertyInfo(Variant::STRING, "warning")), CLASS | VARIABLE | CONSTANT | SIGNAL | FUNCTION | STATEMENT, &QZScriptParser::warning_ignore_annotation, no_defaults, true);
		register_annotation(r, MethodInfo("@rpc", PropertyInfo(Variant::STRING, "mode"), PropertyInfo(Variant::STRING, "sync"), PropertyInfo(Variant::STRING, "transfer_mode"), PropertyInfo(Variant::INT, "transfer_channel")), FUNCTION, &QZScriptParser::network_annotations, { String(), String(), String(), 0 }, true);
	});
	return *registry;
}

// Parsing and validation.

QZScriptParser::AnnotationNode *QZScriptParser::parse_annotation(uint32_t p_valid_targets) {
	AnnotationNode *annotation = alloc_node<AnnotationNode>();
	const Variant::Type name_type = previous.literal.get_type();
	if (name_type == Variant::STRING_NAME || name_type == Variant::STRING) {
		annotation->name = previous.literal;
	}
	bool valid = true;
	annotation->entry = valid_annotations->value_pointer(String(annotation->name));
	if (!annotation->entry) {
		push_error(vformat("Unrecognized annotation: \"%s\".", annotation->name));
		valid = false;
	}
	if (!annotation->applies_to(p_valid_targets)) {
		push_error(vformat("Annotation \"%s\" is not allowed in this level.", annotation->name));
		valid = false;
		if (!check(Token::LEFT_PAREN)) {
			complete_extents(annotation);
			match(Token::NEWLINE);
			return nullptr;
		}
	}

	if (match(Token::LEFT_PAREN)) {
		if (match(Token::RIGHT_PAREN)) {
			// No arguments.
		} else if (!is_at_end()) {
			push_multiline(true);
			do {
				ExpressionNode *argument = parse_expression(false);
				if (!argument) {
					valid = false;
				} else {
					annotation->arguments.push_back(argument);
				}
			} while (match(Token::COMMA));
			pop_multiline();
			consume(Token::RIGHT_PAREN, "Expected \")\" after annotation arguments.");
		}
	}
	complete_extents(annotation);
	match(Token::NEWLINE);
	if (!valid || !validate_annotation_arguments(annotation)) {
		return nullptr;
	}
	return annotation;
}

bool QZScriptParser::validate_annotation_arguments(AnnotationNode *p_annotation) {
	ERR_FAIL_COND_V_MSG(!p_annotation->entry, false, vformat("Annotation \"%s\" not found to validate.", p_annotation->name));
	const MethodInfo &info = p_annotation->entry->info;
	const int declared = info.arguments.size();
	const int given = p_annotation->arguments.size();
	if (!(info.flags & METHOD_FLAG_VARARG) && given > declared) {
		push_error(vformat("Annotation \"%s\" requires at most %d arguments, but %d were given.", p_annotation->name, declared, given));
		return false;
	}
	const int required = declared - info.default_arguments.size();
	if (given < required) {
		push_error(vformat("Annotation \"%s\" requires at least %d arguments, but %d were given.", p_annotation->name, required, given));
		return false;
	}

	const List<PropertyInfo>::Element *parameter = info.arguments.front();
	for (int i = 0; i < given; i++) {
		const Variant::Type type = parameter ? parameter->get().type : Variant::NIL;
		if (parameter && parameter->next()) {
			parameter = parameter->next();
		}
		const ExpressionNode *argument = p_annotation->arguments[i];
		const String expected = vformat("Expected %s as argument %d of annotation \"%s\".", Variant::get_type_name(type), i + 1, p_annotation->name);

		Variant source;
		const bool text_type = type == Variant::STRING || type == Variant::STRING_NAME || type == Variant::NODE_PATH;
		if (text_type && argument->type == Node::IDENTIFIER) {
			source = String(static_cast<const IdentifierNode *>(argument)->name);
		} else if (argument->type == Node::LITERAL) {
			source = static_cast<const LiteralNode *>(argument)->value;
			const Variant::Type value_type = source.get_type();
			const bool accepted = type == Variant::NIL || value_type == type ||
					(value_type != Variant::NIL && Variant::can_convert_strict(value_type, type)) ||
					(value_type == Variant::NIL && type == Variant::OBJECT);
			if (!accepted) {
				push_error(expected);
				return false;
			}
		} else {
			push_error(expected);
			return false;
		}

		Variant value;
		Callable::CallError call_error;
		const Variant *args[1] = { &source };
		Variant::construct(type, value, args, 1, call_error);
		if (call_error.error != Callable::CallError::CALL_OK) {
			push_error(expected);
			return false;
		}
		p_annotation->argument_values.push_back(value);
	}
	return true;
}

bool QZScriptParser::AnnotationNode::apply(QZScriptParser *p_parser, Node *p_target) const {
	if (!entry || !entry->apply) {
		return false;
	}
	return (p_parser->*(entry->apply))(this, p_target);
}

bool QZScriptParser::apply_annotation(AnnotationNode *p_annotation, Node *p_target) {
	return p_annotation->apply(this, p_target);
}

// The operations.

bool QZScriptParser::tool_annotation(const AnnotationNode *p_annotation, Node *p_target) {
	_is_tool = true;
	return true;
}

bool QZScriptParser::icon_annotation(const AnnotationNode *p_annotation, Node *p_target) {
	ERR_FAIL_COND_V_MSG(!p_target || p_target->type != Node::CLASS, false, "\"@icon\" annotation can only be applied to classes.");
	static_cast<ClassNode *>(p_target)->icon_path = p_annotation->argument_values[0];
	return true;
}

bool QZScriptParser::onready_annotation(const AnnotationNode *p_annotation, Node *p_target) {
	ERR_FAIL_COND_V_MSG(!p_target || p_target->type != Node::VARIABLE, false, "\"@onready\" annotation can only be applied to class variables.");
	VariableNode *variable = static_cast<VariableNode *>(p_target);
	if (variable->is_onready) {
		push_error("\"@onready\" annotation can only be used once per variable.");
		return false;
	}
	variable->is_onready = true;
	current_class->has_onready = true;
	return true;
}

// The text forms of the resolved arguments, separated by "," without spaces.
static String join_arguments(const Vector<Variant> &p_values) {
	String out;
	for (int i = 0; i < p_values.size(); i++) {
		if (i > 0) {
			out += ",";
		}
		out += String(p_values[i]);
	}
	return out;
}

bool QZScriptParser::export_annotations(const AnnotationNode *p_annotation, Node *p_target) {
	ERR_FAIL_COND_V_MSG(!p_target || p_target->type != Node::VARIABLE, false, vformat("\"%s\" annotation can only be applied to variables.", p_annotation->name));
	// A flags value is an int of 32 usable bits.
	static constexpr int MAX_FLAGS = 32;
	if (p_annotation->name == StringName("@export_flags") && p_annotation->argument_values.size() > MAX_FLAGS) {
		push_error(vformat("The argument count limit for \"@export_flags\" is exceeded (%d/%d).", p_annotation->argument_values.size(), MAX_FLAGS), p_annotation);
		return false;
	}
	VariableNode *variable = static_cast<VariableNode *>(p_target);
	if (variable->is_exported) {
		push_error(vformat("Annotation \"%s\" cannot be used with another \"@export\" annotation.", p_annotation->name), p_annotation);
		return false;
	}
	const Variant::Type export_type = p_annotation->entry->export_type;
	variable->is_exported = true;
	variable->export_property.type = export_type;
	variable->export_property.hint = p_annotation->entry->export_hint;
	variable->export_property.hint_string = join_arguments(p_annotation->argument_values);

	const DataType type = variable->get_datatype();
	if (p_annotation->name == StringName("@export")) {
		infer_export_type(p_annotation, variable, type);
		return true;
	}
	bool passes = type.kind == DataType::VARIANT || type.kind == DataType::UNRESOLVED || (type.kind == DataType::BUILTIN && type.value_type == export_type);
	if ((export_type == Variant::INT && type.value_type == Variant::FLOAT) || (export_type == Variant::FLOAT && type.value_type == Variant::INT)) {
		passes = true;
	}
	if (!passes) {
		push_error(vformat("\"%s\" annotation requires a variable of type \"%s\" but type \"%s\" was given instead.", p_annotation->name, Variant::get_type_name(export_type), type.to_string()), variable);
		return false;
	}
	return true;
}

void QZScriptParser::infer_export_type(const AnnotationNode *p_annotation, VariableNode *p_variable, const DataType &p_type) {
	if (!p_variable->type_specifier && !p_variable->initial_value) {
		push_error("Cannot use simple \"@export\" annotation with variable without type or initializer, since type can't be inferred.", p_annotation);
		return;
	}
	DataType type = p_type;
	bool is_array = false;
	if (type.value_type == Variant::ARRAY && type.has_container_element_type()) {
		type = type.get_container_element_type();
		is_array = true;
	}
	if (type.kind == DataType::VARIANT || type.kind == DataType::UNRESOLVED || type.type_source == DataType::UNKNOWN) {
		push_error("Cannot use simple \"@export\" annotation because the type of the initialized value can't be inferred.", p_annotation);
		return;
	}
	PropertyInfo &property = p_variable->export_property;
	switch (type.kind) {
		case DataType::BUILTIN:
			property.type = type.value_type;
			property.hint = PROPERTY_HINT_NONE;
			property.hint_string = Variant::get_type_name(type.value_type);
			break;
		case DataType::NATIVE:
			if (ClassDB::is_parent_class(type.engine_class, "Resource")) {
				property.type = Variant::OBJECT;
				property.hint = PROPERTY_HINT_RESOURCE_TYPE;
				property.hint_string = type.engine_class;
			} else if (ClassDB::is_parent_class(type.engine_class, "Node")) {
				property.type = Variant::OBJECT;
				property.hint = PROPERTY_HINT_NODE_TYPE;
				property.hint_string = type.engine_class;
			} else {
				push_error("Export type can only be built-in, a resource, a node, or an enum.", p_variable);
				return;
			}
			break;
		case DataType::ENUM: {
			property.type = Variant::INT;
			property.hint = PROPERTY_HINT_ENUM;
			String hint_string;
			bool first = true;
			for (const auto &value : type.enum_values) {
				if (!first) {
					hint_string += ",";
				}
				first = false;
				hint_string += String(value.key).capitalize().xml_escape() + ":" + String::num_int64(value.value).xml_escape();
			}
			property.hint_string = hint_string;
		} break;
		default:
			push_error("Export type can only be built-in, a resource, or an enum.", p_variable);
			break;
	}
	if (is_array) {
		String prefix = String::num_int64(property.type);
		if (property.hint != PROPERTY_HINT_NONE) {
			prefix += "/" + String::num_int64(property.hint);
		}
		property.hint_string = prefix + ":" + property.hint_string;
		property.hint = PROPERTY_HINT_TYPE_STRING;
		property.type = Variant::ARRAY;
	}
}

bool QZScriptParser::group_annotation(const AnnotationNode *p_annotation, Node *p_target) {
	AnnotationNode *annotation = const_cast<AnnotationNode *>(p_annotation);
	annotation->export_property.name = p_annotation->argument_values[0];
	annotation->export_property.usage = p_annotation->entry->group_usage;
	if (p_annotation->entry->group_usage != PROPERTY_USAGE_CATEGORY && p_annotation->argument_values.size() == 2) {
		annotation->export_property.hint_string = p_annotation->argument_values[1];
	}
	ClassNode::Member member;
	member.type = ClassNode::Member::GROUP;
	member.node = annotation;
	current_class->add_member(member, StringName(annotation->export_property.name));
	return true;
}

bool QZScriptParser::warning_ignore_annotation(const AnnotationNode *p_annotation, Node *p_target) {
	for (int i = 0; i < p_annotation->argument_values.size(); i++) {
		const String name = p_annotation->argument_values[i];
		const QZScriptWarning::Code code = QZScriptWarning::get_code_from_name(name.to_upper());
		if (code == QZScriptWarning::WARNING_MAX) {
			push_error(vformat("Invalid warning name: \"%s\".", name), p_annotation);
			continue;
		}
		p_target->suppressed_warnings.push_back(code);
	}
	return true;
}

bool QZScriptParser::network_annotations(const AnnotationNode *p_annotation, Node *p_target) {
	ERR_FAIL_COND_V_MSG(!p_target || (p_target->type != Node::VARIABLE && p_target->type != Node::FUNCTION), false, vformat("\"%s\" annotation can only be applied to variables and functions.", p_annotation->name));
	RPCConfig config;
	config.rpc_mode = Multiplayer::RPC_MODE_AUTHORITY;
	const Vector<Variant> &values = p_annotation->argument_values;
	int last = values.size() - 1;
	if (last >= 0) {
		if (values[last].get_type() == Variant::INT) {
			config.channel = values[last];
			last--;
		}
		if (last > 3) {
			push_error("Invalid RPC arguments. At most 4 arguments are allowed, where only the last argument can be an integer to specify the channel.'", p_annotation);
			return false;
		}
	}
	for (int i = last; i >= 0; i--) {
		const String word = values[i];
		if (word == "any_peer") {
			config.rpc_mode = Multiplayer::RPC_MODE_ANY_PEER;
		} else if (word == "authority") {
			config.rpc_mode = Multiplayer::RPC_MODE_AUTHORITY;
		} else if (word == "call_local") {
			config.call_local = true;
		} else if (word == "call_remote") {
			config.call_local = false;
		} else if (word == "reliable") {
			config.transfer_mode = Multiplayer::TRANSFER_MODE_RELIABLE;
		} else if (word == "unreliable") {
			config.transfer_mode = Multiplayer::TRANSFER_MODE_UNRELIABLE;
		} else if (word == "unreliable_ordered") {
			config.transfer_mode = Multiplayer::TRANSFER_MODE_UNRELIABLE_ORDERED;
		} else {
			push_error("Invalid RPC argument. Must be one of: 'call_local'/'call_remote' (local calls), 'any_peer'/'authority' (permission), 'reliable'/'unreliable'/'unreliable_ordered' (transfer mode).", p_annotation);
		}
	}
	if (p_target->type == Node::FUNCTION) {
		FunctionNode *function = static_cast<FunctionNode *>(p_target);
		if (function->rpc_config.rpc_mode != Multiplayer::RPC_MODE_DISABLED) {
			push_error("RPC annotations can only be used once per function.", p_annotation);
			return false;
		}
		function->rpc_config = config;
	}
	return true;
}
