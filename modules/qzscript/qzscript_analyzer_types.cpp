#include "modules/qzscript/qzscript_analyzer.h"

#include "modules/qzscript/qzscript_cache.h"

#include "core/config/project_settings.h"
#include "core/object/class_db.h"
#include "core/object/script_language.h"

using Parser = QZScriptParser;

static QZScriptParser::DataType native_enum_type(const StringName &p_class, const StringName &p_enum) {
	QZScriptParser::DataType type;
	type.kind = QZScriptParser::DataType::ENUM;
	type.type_source = QZScriptParser::DataType::DECLARED;
	type.value_type = Variant::INT;
	type.is_meta_type = true;
	type.is_constant = true;
	type.engine_class = p_class;
	type.enum_name = p_enum;
	return type;
}

QZScriptParser::DataType QZScriptAnalyzer::resolve_datatype(Parser::TypeNode *p_type) {
	DataType result;
	if (!p_type) {
		result.kind = DataType::VARIANT;
		return result;
	}
	result.type_source = DataType::DECLARED;
	result.value_type = Variant::OBJECT;
	if (p_type->name_chain.is_empty()) {
		result.kind = DataType::BUILTIN;
		result.value_type = Variant::NIL;
		p_type->set_datatype(result);
		return result;
	}

	const StringName first = p_type->name_chain[0]->name;
	if (first == StringName("Variant") || first == StringName("Object")) {
		if (p_type->name_chain.size() > 1) {
			push_error(vformat("\"%s\" type don't contain nested types.", first), p_type->name_chain[1]);
			return DataType();
		}
		if (first == StringName("Variant")) {
			result.kind = DataType::VARIANT;
		} else {
			result.kind = DataType::NATIVE;
			result.engine_class = first;
		}
		return result;
	}

	const Variant::Type builtin = QZScriptParser::get_builtin_type(first);
	if (builtin < Variant::VARIANT_MAX) {
		if (p_type->name_chain.size() > 1) {
			push_error("Built-in types don't contain nested types.", p_type->name_chain[1]);
			return DataType();
		}
		result.kind = DataType::BUILTIN;
		result.value_type = builtin;
		if (builtin == Variant::ARRAY) {
			DataType element = resolve_datatype(p_type->element_type);
			if (element.kind != DataType::VARIANT) {
				element.is_constant = false;
				element.is_meta_type = false;
				result.set_container_element_type(element);
			}
		}
	} else if (class_exists(first)) {
		result.kind = DataType::NATIVE;
		result.engine_class = first;
	} else if (ScriptServer::is_global_class(first)) {
		const String path = ScriptServer::get_global_class_path(first);
		if (path == parser->script_path) {
			result = parser->root_class->get_datatype();
		} else {
			Ref<QZScriptParserRef> ref = get_parser_for(path);
			if (ref.is_null() || ref->raise_status(QZScriptParserRef::INTERFACE_RESOLVED) != OK) {
				push_error(vformat("Could not parse global class \"%s\" from \"%s\".", first, path), p_type);
				return DataType();
			}
			result = own_type_of(ref);
		}
	} else {
		ProjectSettings *settings = ProjectSettings::get_singleton();
		const bool is_singleton = settings && settings->get_autoload_list().has(first) && settings->get_autoload(first).is_singleton;
		const StringName native_base = parser->current_class ? parser->current_class->base_type.engine_class : StringName();
		if (is_singleton) {
			const String path = settings->get_autoload(first).path;
			Ref<QZScriptParserRef> ref = get_parser_for(path);
			if (ref.is_null() || ref->raise_status(QZScriptParserRef::INTERFACE_RESOLVED) != OK) {
				push_error(vformat("Could not parse singleton \"%s\" from \"%s\".", first, path), p_type);
				return DataType();
			}
			result = own_type_of(ref);
		} else if (!native_base.is_empty() && ClassDB::has_enum(native_base, first)) {
			return native_enum_type(native_base, first);
		} else {
			bool found = false;
			for (ClassNode *scope = parser->current_class; scope && !found; scope = scope->enclosing_class) {
				if (scope->identifier && scope->identifier->name == first) {
					result = scope->get_datatype();
					found = true;
				} else if (scope->has_member(first)) {
					const ClassNode::Member member = scope->get_member(first);
					switch (member.type) {
						case ClassNode::Member::CLASS:
						case ClassNode::Member::ENUM:
							result = member.get_datatype();
							break;
						case ClassNode::Member::CONSTANT:
							if (member.get_datatype().is_meta_type) {
								result = member.get_datatype();
								result.is_meta_type = false;
								break;
							}
							push_error(vformat("\"%s\" is a %s but does not contain a type.", first, "constant"), p_type);
							return DataType();
						default:
							push_error(vformat("\"%s\" is a %s but does not contain a type.", first, member.get_type_name()), p_type);
							return DataType();
					}
					found = true;
				}
			}
		}
	}

	if (!result.is_set()) {
		push_error(vformat("\"%s\" was not found in the current scope.", first), p_type);
		result.kind = DataType::VARIANT;
		return result;
	}
	if (p_type->name_chain.size() > 1) {
		if (result.kind == DataType::CLASS) {
			for (int i = 1; i < p_type->name_chain.size(); i++) {
				const DataType base = result;
				result = resolve_identifier_in_base(p_type->name_chain[i]->name, base);
				if (!result.is_set()) {
					push_error(vformat("Could not find type \"%s\" under base \"%s\".", p_type->name_chain[i]->name, base.to_string()), p_type->name_chain[1]);
					result.kind = DataType::VARIANT;
					return result;
				}
				if (!result.is_meta_type) {
					push_error(vformat("Member \"%s\" under base \"%s\" is not a valid type.", p_type->name_chain[i]->name, base.to_string()), p_type->name_chain[1]);
					result.kind = DataType::VARIANT;
					return result;
				}
			}
		} else if (result.kind == DataType::NATIVE) {
			const StringName second = p_type->name_chain[1]->name;
			if (ClassDB::has_enum(result.engine_class, second)) {
				if (p_type->name_chain.size() > 2) {
					push_error("Enums cannot contain nested types.", p_type->name_chain[2]);
				} else {
					result = native_enum_type(result.engine_class, second);
				}
			}
		} else {
			push_error(vformat("Could not find nested type \"%s\" under base \"%s\".", p_type->name_chain[1]->name, result.to_string()), p_type->name_chain[1]);
			result.kind = DataType::VARIANT;
			return result;
		}
	}
	if (result.value_type != Variant::ARRAY && p_type->element_type) {
		push_error("Only arrays can specify the collection element type.", p_type);
	}
	p_type->set_datatype(result);
	return result;
}
