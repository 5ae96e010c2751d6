#include "modules/qzscript/qzscript_parser.h"

#include "core/config/project_settings.h"
#include "core/error_reporting/error_macros.h"

#include <mutex>

using Token = QZScriptTokenizer::Token;

// Data types.

QZScriptParser::DataType::DataType(const DataType &p_other) {
	*this = p_other;
}

QZScriptParser::DataType &QZScriptParser::DataType::operator=(const DataType &p_other) {
	if (this == &p_other) {
		return *this;
	}
	kind = p_other.kind;
	type_source = p_other.type_source;
	is_constant = p_other.is_constant;
	is_meta_type = p_other.is_meta_type;
	is_coroutine = p_other.is_coroutine;
	value_type = p_other.value_type;
	engine_class = p_other.engine_class;
	enum_name = p_other.enum_name;
	script = p_other.script;
	script_path = p_other.script_path;
	class_node = p_other.class_node;
	signature = p_other.signature;
	enum_values = p_other.enum_values;
	if (container_element_type) {
		memdelete(container_element_type);
		container_element_type = nullptr;
	}
	if (p_other.container_element_type) {
		container_element_type = memnew(DataType(*p_other.container_element_type));
	}
	return *this;
}

QZScriptParser::DataType::~DataType() {
	if (container_element_type) {
		memdelete(container_element_type);
	}
}

QZScriptParser::DataType QZScriptParser::DataType::get_container_element_type() const {
	ERR_FAIL_COND_V(container_element_type == nullptr, DataType());
	return *container_element_type;
}

void QZScriptParser::DataType::set_container_element_type(const DataType &p_type) {
	DataType *element = memnew(DataType(p_type));
	if (container_element_type) {
		memdelete(container_element_type);
	}
	container_element_type = element;
}

String QZScriptParser::DataType::to_string() const {
	switch (kind) {
		case BUILTIN:
			if (value_type == Variant::NIL) {
				return "null";
			}
			if (value_type == Variant::ARRAY && has_container_element_type()) {
				return vformat("Array[%s]", container_element_type->to_string());
			}
			return Variant::get_type_name(value_type);
		case NATIVE:
			if (is_meta_type) {
				return "QZScriptNativeClass";
			}
			return engine_class.operator String();
		case SCRIPT:
			if (is_meta_type) {
				return script.is_valid() ? String(script->get_class()) : String();
			}
			if (script.is_valid() && !script->get_name().is_empty()) {
				return script->get_name();
			}
			if (!script_path.is_empty()) {
				return script_path;
			}
			return engine_class.operator String();
		case CLASS:
			if (is_meta_type) {
				return "QZScript";
			}
			if (class_node && class_node->identifier) {
				return class_node->identifier->name.operator String();
			}
			return class_node ? class_node->fully_qualified_name : String();
		case ENUM:
			return enum_name.operator String() + " (enum)";
		case VARIANT:
			return "Variant";
		case UNRESOLVED:
			return "<unresolved type>";
	}
	ERR_FAIL_V_MSG("<unresolved type>", "Kind set outside the enum range.");
}

bool QZScriptParser::DataType::operator==(const DataType &p_other) const {
	if (type_source == UNKNOWN || type_source == INFERRED || p_other.type_source == UNKNOWN || p_other.type_source == INFERRED) {
		return true;
	}
	if (kind != p_other.kind) {
		return false;
	}
	switch (kind) {
		case BUILTIN:
			return value_type == p_other.value_type;
		case NATIVE:
		case ENUM:
			return engine_class == p_other.engine_class && enum_name == p_other.enum_name;
		case SCRIPT:
			return script == p_other.script;
		case CLASS:
			return class_node == p_other.class_node;
		case VARIANT:
			return true;
		case UNRESOLVED:
			break;
	}
	return false;
}

// Members and locals.

String QZScriptParser::ClassNode::Member::get_type_name() const {
	switch (type) {
		case UNDEFINED:
			return "???";
		case CLASS:
			return "class";
		case CONSTANT:
			return "constant";
		case FUNCTION:
			return "function";
		case SIGNAL:
			return "signal";
		case VARIABLE:
			return "variable";
		case ENUM:
			return "enum";
		case ENUM_VALUE:
			return "enum value";
		case GROUP:
			return "group";
	}
	return "";
}

QZScriptParser::DataType QZScriptParser::ClassNode::Member::get_datatype() const {
	switch (type) {
		case CLASS:
		case CONSTANT:
		case FUNCTION:
		case VARIABLE:
		case ENUM:
			return node ? node->get_datatype() : DataType();
		case SIGNAL:
		case ENUM_VALUE: {
			DataType datatype;
			datatype.kind = DataType::BUILTIN;
			datatype.value_type = type == SIGNAL ? Variant::SIGNAL : Variant::INT;
			datatype.type_source = DataType::DECLARED;
			return datatype;
		}
		case UNDEFINED:
		case GROUP:
			return DataType();
	}
	ERR_FAIL_V_MSG(DataType(), "Reaching unhandled type.");
}

QZScriptParser::ClassNode::Member QZScriptParser::ClassNode::get_member(const StringName &p_name) const {
	return members[member_indices[p_name]];
}

void QZScriptParser::ClassNode::add_member(const Member &p_member, const StringName &p_name) {
	member_indices.insert(p_name, members.size());
	members.push_back(p_member);
}

QZScriptParser::SuiteNode::Local::Local(Type p_type, Node *p_node, const StringName &p_name, const Node *p_extents, FunctionNode *p_function) :
		type(p_type), node(p_node), name(p_name), declaring_function(p_function) {
	start_line = p_extents->start_line;
	end_line = p_extents->end_line;
	start_column = p_extents->start_column;
	end_column = p_extents->end_column;
	leftmost_column = p_extents->leftmost_column;
	rightmost_column = p_extents->rightmost_column;
}

String QZScriptParser::SuiteNode::Local::get_name() const {
	switch (type) {
		case UNDEFINED:
			return "<undefined>";
		case CONSTANT:
			return "constant";
		case VARIABLE:
			return "variable";
		case PARAMETER:
			return "parameter";
		case FOR_ITERATOR:
			return "for loop iterator";
		case PATTERN_BIND:
			return "pattern_bind";
	}
	return String();
}

const QZScriptParser::SuiteNode::Local &QZScriptParser::SuiteNode::get_local(const StringName &p_name) const {
	const SuiteNode *suite = this;
	for (;;) {
		if (suite->local_indices.has(p_name)) {
			return suite->locals[suite->local_indices[p_name]];
		}
		if (!suite->enclosing_suite) {
			return suite->undefined_local;
		}
		suite = suite->enclosing_suite;
	}
}

void QZScriptParser::SuiteNode::add_local(const Local &p_local) {
	local_indices.insert(p_local.name, locals.size());
	locals.push_back(p_local);
}

// The shared table of built-in type names, filled once for every parser of the process.

// Keyed by text: the table outlives any one interned-name table.
static HashMap<String, Variant::Type> *builtin_types = nullptr;
static std::once_flag builtin_types_once;

Variant::Type QZScriptParser::get_builtin_type(const StringName &p_type) {
	std::call_once(builtin_types_once, []() {
		static const struct {
			const char *name;
			Variant::Type type;
		} table[] = {
			{ "bool", Variant::BOOL },
			{ "int", Variant::INT },
			{ "float", Variant::FLOAT },
			{ "String", Variant::STRING },
			{ "Vector2", Variant::VECTOR2 },
			{ "Vector2i", Variant::VECTOR2I },
			{ "Rect2", Variant::RECT2 },
			{ "Rect2i", Variant::RECT2I },
			{ "Transform2D", Variant::TRANSFORM2D },
			{ "Vector3", Variant::VECTOR3 },
			{ "Vector3i", Variant::VECTOR3I },
			{ "AABB", Variant::AABB },
			{ "Plane", Variant::PLANE },
			{ "Quaternion", Variant::QUATERNION },
			{ "Basis", Variant::BASIS },
			{ "Transform3D", Variant::TRANSFORM3D },
			{ "Color", Variant::COLOR },
			{ "RID", Variant::RID },
			{ "Object", Variant::OBJECT },
			{ "StringName", Variant::STRING_NAME },
			{ "NodePath", Variant::NODE_PATH },
			{ "Dictionary", Variant::DICTIONARY },
			{ "Callable", Variant::CALLABLE },
			{ "Signal", Variant::SIGNAL },
			{ "Array", Variant::ARRAY },
			{ "PackedByteArray", Variant::PACKED_BYTE_ARRAY },
			{ "PackedInt32Array", Variant::PACKED_INT32_ARRAY },
			{ "PackedInt64Array", Variant::PACKED_INT64_ARRAY },
			{ "PackedFloat32Array", Variant::PACKED_FLOAT32_ARRAY },
			{ "PackedFloat64Array", Variant::PACKED_FLOAT64_ARRAY },
			{ "PackedStringArray", Variant::PACKED_STRING_ARRAY },
			{ "PackedVector2Array", Variant::PACKED_VECTOR2_ARRAY },
			{ "PackedVector3Array", Variant::PACKED_VECTOR3_ARRAY },
			{ "PackedColorArray", Variant::PACKED_COLOR_ARRAY },
		};
		// Every Variant type but nil has a name here.
		static_assert(sizeof(table) / sizeof(table[0]) == Variant::VARIANT_MAX - 1, "Outdated parser: amount of built-in types don't match the amount of types in Variant.");
		// Lives for the whole process, like the names it holds; never freed so that no parser
		// can see it half torn down at exit.
		builtin_types = new HashMap<String, Variant::Type>();
		for (const auto &entry : table) {
			builtin_types->insert(String(entry.name), entry.type);
		}
	});
	const Variant::Type *type = builtin_types->value_pointer(String(p_type));
	return type ? *type : Variant::VARIANT_MAX;
}

// Parser state.

QZScriptParser::QZScriptParser() {
	valid_annotations = &get_annotation_registry();
}

QZScriptParser::~QZScriptParser() {
	clear();
}

void QZScriptParser::clear() {
	while (node_list) {
		Node *node = node_list;
		node_list = node->next;
		memdelete(node);
	}
	root_class = nullptr;
	current_class = nullptr;
	current_function = nullptr;
	current_suite = nullptr;
	_is_tool = false;
	panic_mode = false;
	can_break = false;
	can_continue = false;
	continue_targets_match = false;
	in_lambda = false;
	lambda_ended = false;
	nesting_depth = 0;
	nesting_exceeded = false;
	errors.clear();
	multiline_stack.clear();
	open_nodes.clear();
	pending_annotations.clear();
}

// Error tokens never reach the grammar: each is recorded where it stands and skipped.
Token QZScriptParser::scan_reporting_errors() {
	Token token = tokenizer.scan();
	while (token.type == Token::ERROR) {
		current = token;
		push_error(token.literal);
		token = tokenizer.scan();
	}
	return token;
}

Token QZScriptParser::advance() {
	lambda_ended = false;
	ERR_FAIL_COND_V_MSG(current.type == Token::TK_EOF, current, "QZScript parser bug: Trying to advance past the end of stream.");
	previous = current;
	current = scan_reporting_errors();
	for (Node *node : open_nodes) {
		update_extents(node);
	}
	return previous;
}

bool QZScriptParser::check(Token::Type p_token_type) const {
	if (p_token_type == Token::IDENTIFIER) {
		return current.is_identifier();
	}
	return current.type == p_token_type;
}

bool QZScriptParser::match(Token::Type p_token_type) {
	if (!check(p_token_type)) {
		return false;
	}
	advance();
	return true;
}

bool QZScriptParser::consume(Token::Type p_token_type, const char *p_error_message) {
	if (match(p_token_type)) {
		return true;
	}
	push_error(p_error_message);
	return false;
}

bool QZScriptParser::is_at_end() const {
	return check(Token::TK_EOF);
}

bool QZScriptParser::at_statement_end_token() const {
	return check(Token::NEWLINE) || check(Token::SEMICOLON) || check(Token::TK_EOF);
}

bool QZScriptParser::is_statement_end() const {
	return lambda_ended || in_lambda || at_statement_end_token();
}

void QZScriptParser::end_statement(const char *p_context) {
	bool found = false;
	for (;;) {
		if (!is_statement_end()) {
			if (!found) {
				push_error(vformat("Expected end of statement after %s, found \"%s\" instead.", p_context, current.get_name()));
			}
			return;
		}
		if (current.type == Token::TK_EOF) {
			return;
		}
		if (current.type == Token::NEWLINE || current.type == Token::SEMICOLON) {
			advance();
			found = true;
			continue;
		}
		if (lambda_ended) {
			lambda_ended = false;
			return;
		}
		if (!found) {
			lambda_ended = true;
		}
		return;
	}
}

void QZScriptParser::synchronize() {
	panic_mode = false;
	while (!is_at_end()) {
		if (previous.type == Token::NEWLINE || previous.type == Token::SEMICOLON) {
			return;
		}
		switch (current.type) {
			case Token::ANNOTATION:
			case Token::FOR:
			case Token::WHILE:
			case Token::RETURN:
			case Token::MATCH:
			case Token::CLASS:
			case Token::CONST:
			case Token::FUNC:
			case Token::SIGNAL:
			case Token::STATIC:
			case Token::VAR:
				return;
			default:
				break;
		}
		advance();
	}
}

void QZScriptParser::push_multiline(bool p_state) {
	multiline_stack.push_back(p_state);
	tokenizer.set_multiline_mode(p_state);
	if (p_state) {
		while (current.type == Token::NEWLINE || current.type == Token::INDENT || current.type == Token::DEDENT) {
			current = scan_reporting_errors();
		}
	}
}

void QZScriptParser::pop_multiline() {
	ERR_FAIL_COND_MSG(multiline_stack.size() == 0, "Parser bug: trying to pop from multiline stack without available value.");
	multiline_stack.resize(multiline_stack.size() - 1);
	tokenizer.set_multiline_mode(multiline_stack.size() > 0 ? multiline_stack[multiline_stack.size() - 1] : false);
}

bool QZScriptParser::enter_nesting() {
	if (nesting_depth >= MAX_NESTING) {
		if (!nesting_exceeded) {
			push_error(vformat("Maximum nesting depth of %d levels exceeded.", MAX_NESTING));
			nesting_exceeded = true;
		}
		// Nothing after this point can be parsed at a sound depth: skip to the end.
		while (!is_at_end()) {
			advance();
		}
		return false;
	}
	nesting_depth++;
	return true;
}

void QZScriptParser::push_error(const String &p_message, const Node *p_origin) {
	panic_mode = true;
	if (nesting_exceeded && !errors.is_empty()) {
		return;
	}
	ParserError error;
	error.message = p_message;
	if (p_origin) {
		error.line = p_origin->start_line;
		error.column = p_origin->leftmost_column;
	} else {
		error.line = current.start_line;
		error.column = current.start_column;
	}
	errors.push_back(error);
}

// The language registers the warning settings; until it has, their defaults apply.
static Variant get_setting_or(const String &p_name, const Variant &p_default) {
	ProjectSettings *settings = ProjectSettings::get_singleton();
	if (!settings || !settings->has_setting(p_name)) {
		return p_default;
	}
	return settings->get_setting(p_name);
}

void QZScriptParser::push_warning(const Node *p_source, QZScriptWarning::Code p_code, const String &p_symbol1, const String &p_symbol2, const String &p_symbol3, const String &p_symbol4) {
	ERR_FAIL_COND(p_source == nullptr);
	if (bool(get_setting_or("debug/qzscript/warnings/exclude_addons", true)) && script_path.begins_with("res://addons/")) {
		return;
	}
	if (ignored_warning_codes.has(uint32_t(p_code))) {
		return;
	}
	if (ignored_warning_names.has(QZScriptWarning::get_name_from_code(p_code).to_lower())) {
		return;
	}
	const int level = int(get_setting_or(QZScriptWarning::get_settings_path_from_code(p_code), int(QZScriptWarning::get_default_value(p_code))));
	if (level == QZScriptWarning::IGNORE) {
		return;
	}
	QZScriptWarning warning;
	warning.code = p_code;
	for (const String *symbol : { &p_symbol1, &p_symbol2, &p_symbol3, &p_symbol4 }) {
		if (!symbol->is_empty()) {
			warning.symbols.push_back(*symbol);
		}
	}
	warning.start_line = p_source->start_line;
	warning.end_line = p_source->end_line;
	warning.leftmost_column = p_source->leftmost_column;
	warning.rightmost_column = p_source->rightmost_column;
	if (level == QZScriptWarning::ERROR) {
		push_error(warning.get_message(), p_source);
		return;
	}
	List<QZScriptWarning>::Element *before = warnings.back();
	while (before && before->get().start_line > warning.start_line) {
		before = before->prev();
	}
	if (before) {
		warnings.insert_after(before, warning);
	} else {
		warnings.push_front(warning);
	}
}

void QZScriptParser::reset_extents(Node *p_node, const Token &p_token) {
	p_node->start_line = p_token.start_line;
	p_node->end_line = p_token.end_line;
	p_node->start_column = p_token.start_column;
	p_node->end_column = p_token.end_column;
	p_node->leftmost_column = p_token.leftmost_column;
	p_node->rightmost_column = p_token.rightmost_column;
}

void QZScriptParser::reset_extents(Node *p_node, const Node *p_from) {
	if (!p_from) {
		return;
	}
	p_node->start_line = p_from->start_line;
	p_node->end_line = p_from->end_line;
	p_node->start_column = p_from->start_column;
	p_node->end_column = p_from->end_column;
	p_node->leftmost_column = p_from->leftmost_column;
	p_node->rightmost_column = p_from->rightmost_column;
}

void QZScriptParser::update_extents(Node *p_node) {
	p_node->end_line = previous.end_line;
	p_node->end_column = previous.end_column;
	p_node->leftmost_column = MIN(p_node->leftmost_column, previous.leftmost_column);
	p_node->rightmost_column = MAX(p_node->rightmost_column, previous.rightmost_column);
}

void QZScriptParser::complete_extents(Node *p_node) {
	while (!open_nodes.is_empty() && open_nodes[open_nodes.size() - 1] != p_node) {
		ERR_PRINT("Parser bug: Mismatch in extents tracking stack.");
		open_nodes.resize(open_nodes.size() - 1);
	}
	if (open_nodes.is_empty()) {
		ERR_PRINT("Parser bug: Extents tracking stack is empty.");
		return;
	}
	open_nodes.resize(open_nodes.size() - 1);
}

// The whole parse.

Error QZScriptParser::parse(const String &p_source_code, const String &p_script_path) {
	clear();
	// Warnings belong to the source they were found in.
	warnings.clear();
	tokenizer = QZScriptTokenizer();
	tokenizer.set_source_code(p_source_code);
	tokenizer.set_cursor_position(-1, -1);
	script_path = p_script_path;
	previous = Token();
	current = tokenizer.scan();
	while (current.type == Token::ERROR || current.type == Token::NEWLINE) {
		if (current.type == Token::ERROR) {
			push_error(current.literal);
		}
		current = tokenizer.scan();
	}

	if (current.type == Token::TK_EOF) {
		PassNode *empty = memnew(PassNode);
		empty->next = node_list;
		node_list = empty;
		empty->start_line = 1;
		empty->end_line = 1;
		push_warning(empty, QZScriptWarning::EMPTY_FILE);
	}

	push_multiline(false);
	parse_program();
	pop_multiline();
	if (!multiline_stack.is_empty()) {
		ERR_PRINT("Parser bug: Imbalanced multiline stack.");
	}
	return errors.is_empty() ? OK : ERR_PARSE_ERROR;
}
