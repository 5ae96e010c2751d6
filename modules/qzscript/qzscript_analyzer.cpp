#include "modules/qzscript/qzscript_analyzer.h"

#include "modules/qzscript/qzscript_cache.h"

#include "core/config/project_settings.h"
#include "core/object/class_db.h"
#include "core/object/script_language.h"

using Parser = QZScriptParser;

QZScriptAnalyzer::QZScriptAnalyzer(QZScriptParser *p_parser)
	: parser(p_parser) {}

QZScriptAnalyzer::~QZScriptAnalyzer() {}

void QZScriptAnalyzer::push_error(const String &p_message, const Node *p_origin) {
	if (p_origin) {
		for (int line = p_origin->start_line; line <= p_origin->end_line; line++) {
			parser->unsafe_lines.insert(line);
		}
	}
	parser->push_error(p_message, p_origin);
}

bool QZScriptAnalyzer::class_exists(const StringName &p_class) {
	return ClassDB::class_exists(p_class) && ClassDB::is_class_exposed(p_class);
}

Ref<QZScriptParserRef> QZScriptAnalyzer::get_parser_for(const String &p_path) {
	const Ref<QZScriptParserRef> *known = depended_parsers.value_pointer(p_path);
	if (known) {
		return *known;
	}
	Error err = OK;
	Ref<QZScriptParserRef> ref = QZScriptCache::get_parser_ref(p_path, QZScriptParserRef::NEW, err, parser->script_path);
	if (ref.is_valid()) {
		depended_parsers[p_path] = ref;
		depended_order.push_back(p_path);
	}
	return ref;
}

QZScriptParser::DataType QZScriptAnalyzer::own_type_of(const Ref<QZScriptParserRef> &p_ref) const {
	const ClassNode *root = p_ref->get_parser()->get_tree();
	return root ? root->get_datatype() : DataType();
}

static bool is_singleton_autoload(const StringName &p_name, ProjectSettings::AutoloadInfo &r_info) {
	ProjectSettings *settings = ProjectSettings::get_singleton();
	if (!settings || !settings->get_autoload_list().has(p_name)) {
		return false;
	}
	r_info = settings->get_autoload(p_name);
	return r_info.is_singleton;
}

// The first name of an extends chain without a path: global class, autoload, native class, then
// the classes in scope.
Error QZScriptAnalyzer::resolve_base_by_name(ClassNode *p_class, const StringName &p_name, DataType &r_base) {
	ProjectSettings::AutoloadInfo autoload;
	if (ScriptServer::is_global_class(p_name)) {
		const String path = ScriptServer::get_global_class_path(p_name);
		if (path == parser->script_path) {
			r_base = parser->root_class->get_datatype();
			return OK;
		}
		Ref<QZScriptParserRef> ref = get_parser_for(path);
		if (ref.is_null()) {
			push_error(vformat("Could not resolve super class \"%s\".", p_name), p_class);
			return ERR_PARSE_ERROR;
		}
		const Error err = ref->raise_status(QZScriptParserRef::INTERFACE_RESOLVED);
		if (err != OK) {
			push_error(vformat("Could not resolve super class inheritance from \"%s\".", p_name), p_class);
			return err;
		}
		r_base = own_type_of(ref);
		return OK;
	}
	if (is_singleton_autoload(p_name, autoload)) {
		if (autoload.path.get_extension().to_lower() != "qz") {
			push_error(vformat("Singleton %s is not a QZScript.", autoload.name), p_class);
			return ERR_PARSE_ERROR;
		}
		Ref<QZScriptParserRef> ref = get_parser_for(autoload.path);
		if (ref.is_null()) {
			push_error(vformat("Could not parse singleton from \"%s\".", autoload.path), p_class);
			return ERR_PARSE_ERROR;
		}
		const Error err = ref->raise_status(QZScriptParserRef::INTERFACE_RESOLVED);
		if (err != OK) {
			push_error(vformat("Could not resolve super class inheritance from \"%s\".", p_name), p_class);
			return err;
		}
		r_base = own_type_of(ref);
		return OK;
	}
	if (class_exists(p_name) && ClassDB::can_instantiate(p_name)) {
		r_base.kind = DataType::NATIVE;
		r_base.engine_class = p_name;
		return OK;
	}
	for (ClassNode *scope = p_class; scope; scope = scope->enclosing_class) {
		ClassNode *found = nullptr;
		if (scope->identifier && scope->identifier->name == p_name) {
			found = scope;
		} else if (scope->has_member(p_name) && scope->get_member(p_name).type == ClassNode::Member::CLASS) {
			found = static_cast<ClassNode *>(scope->get_member(p_name).node);
		}
		if (found) {
			if (!found->get_datatype().is_set()) {
				const Error err = resolve_inheritance(found, false);
				if (err != OK) {
					return err;
				}
			}
			r_base = found->get_datatype();
			return OK;
		}
	}
	push_error(vformat("Could not find base class \"%s\".", p_name), p_class);
	return ERR_PARSE_ERROR;
}

Error QZScriptAnalyzer::resolve_inheritance(ClassNode *p_class, bool p_recursive) {
	if (p_class->base_type.is_set()) {
		return OK;
	}
	if (!p_class->enclosing_class) {
		p_class->fully_qualified_name = p_class->identifier ? String(p_class->identifier->name) : parser->script_path;
	} else {
		p_class->fully_qualified_name = p_class->enclosing_class->fully_qualified_name + "::" + String(p_class->identifier->name);
	}

	if (p_class->identifier) {
		const StringName name = p_class->identifier->name;
		ProjectSettings::AutoloadInfo autoload;
		if (class_exists(name)) {
			push_error(vformat("Class \"%s\" hides a native class.", name), p_class->identifier);
		} else if (ScriptServer::is_global_class(name) && (ScriptServer::get_global_class_path(name) != parser->script_path || p_class != parser->root_class)) {
			push_error(vformat("Class \"%s\" hides a global script class.", name), p_class->identifier);
		} else if (is_singleton_autoload(name, autoload)) {
			push_error(vformat("Class \"%s\" hides an autoload singleton.", name), p_class->identifier);
		}
	}

	DataType own_type;
	own_type.kind = DataType::CLASS;
	own_type.type_source = DataType::DECLARED;
	own_type.is_constant = true;
	own_type.is_meta_type = true;
	own_type.value_type = Variant::OBJECT;
	own_type.class_node = p_class;
	own_type.script_path = parser->script_path;
	p_class->set_datatype(own_type);

	DataType result;
	if (!p_class->has_extends) {
		result.kind = DataType::NATIVE;
		result.engine_class = "RefCounted";
		result.value_type = Variant::OBJECT;
		result.type_source = DataType::DEDUCED;
	} else {
		result.type_source = DataType::DECLARED;
		result.value_type = Variant::OBJECT;
		int next_name = 0;
		if (!p_class->base_path.is_empty()) {
			if (!p_class->base_path.is_absolute_path()) {
				p_class->base_path = parser->script_path.get_base_dir().plus_file(p_class->base_path).simplify_path();
			}
			Ref<QZScriptParserRef> ref = get_parser_for(p_class->base_path);
			if (ref.is_null()) {
				push_error(vformat("Could not resolve super class path \"%s\".", p_class->base_path), p_class);
				return ERR_PARSE_ERROR;
			}
			const Error err = ref->raise_status(QZScriptParserRef::INTERFACE_RESOLVED);
			if (err != OK) {
				push_error(vformat("Could not resolve super class inheritance from \"%s\".", p_class->base_path), p_class);
				return err;
			}
			result = own_type_of(ref);
		} else {
			if (p_class->base_names.is_empty()) {
				push_error("Could not resolve an empty super class path.", p_class);
				return ERR_PARSE_ERROR;
			}
			const Error err = resolve_base_by_name(p_class, p_class->base_names[0], result);
			if (err != OK) {
				return err;
			}
			next_name = 1;
		}
		for (int i = next_name; i < p_class->base_names.size(); i++) {
			if (result.kind != DataType::CLASS) {
				push_error(vformat("Super type \"%s\" is not a QZScript. Cannot get nested types.", result.to_string()), p_class);
				return ERR_PARSE_ERROR;
			}
			const DataType nested = resolve_identifier_in_base(p_class->base_names[i], result);
			if (!nested.is_set()) {
				push_error(vformat("Could not find type \"%s\" under base \"%s\".", p_class->base_names[i], result.to_string()), p_class);
			}
			result = nested;
		}
	}

	if (!result.is_set()) {
		push_error(vformat("Could not resolve inheritance for class \"%s\".", p_class->identifier ? String(p_class->identifier->name) : String("<main>")), p_class);
		return ERR_PARSE_ERROR;
	}

	// The walk is bounded by the classes that exist: a chain that comes back to a class it passed
	// is itself a cycle, reported rather than followed for ever.
	HashSet<const ClassNode *> visited;
	for (const ClassNode *base = result.class_node; base; base = base->base_type.class_node) {
		if (base->fully_qualified_name == p_class->fully_qualified_name || visited.has(base)) {
			push_error("Cyclic inheritance.", p_class);
			return ERR_PARSE_ERROR;
		}
		visited.insert(base);
	}

	p_class->base_type = result;
	own_type.engine_class = result.engine_class;
	p_class->set_datatype(own_type);

	if (p_recursive) {
		for (const ClassNode::Member &member : p_class->members) {
			if (member.type == ClassNode::Member::CLASS) {
				const Error err = resolve_inheritance(static_cast<ClassNode *>(member.node), true);
				if (err != OK) {
					return err;
				}
			}
		}
	}
	return OK;
}

QZScriptParser::DataType QZScriptAnalyzer::resolve_identifier_in_base(const StringName &p_name, const DataType &p_base) {
	for (const ClassNode *base = p_base.class_node; base; base = base->base_type.class_node) {
		if (!base->has_member(p_name)) {
			continue;
		}
		if (!base->interface_resolved && base->base_type.is_set()) {
			resolve_class_interface(const_cast<ClassNode *>(base));
		}
		const ClassNode::Member member = base->get_member(p_name);
		if (member.type == ClassNode::Member::CLASS) {
			ClassNode *inner = static_cast<ClassNode *>(member.node);
			if (!inner->get_datatype().is_set()) {
				resolve_inheritance(inner, false);
			}
			return inner->get_datatype();
		}
		return member.get_datatype();
	}
	return DataType();
}
