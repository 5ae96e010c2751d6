#pragma once

// The QZScript parser: a recursive-descent parser with a precedence-climbing expression core
// that turns one source into a tree of nodes. The parser owns every node it makes: each new
// node is linked at the front of node_list through its `next` field, and clear() frees that
// list in one loop, so freeing never recurses over the depth of the tree and a half-built tree
// after errors is freed as completely as a good one. Pointers between nodes never own.
//
// The parser never stops at an error: it records it, enters panic mode and resynchronises at the
// next statement boundary. Nesting (expressions, blocks, types, patterns, classes) is capped at
// MAX_NESTING levels with a parse error, so no source can exhaust the machine stack.

#include "modules/qzscript/qzscript_tokenizer.h"
#include "modules/qzscript/qzscript_warning.h"

#include "core/multiplayer/multiplayer.h"
#include "core/object/property_info.h"
#include "core/object/script_language.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/list.h"

class QZScriptParser {
	friend class QZScriptAnalyzer;
	friend class QZScriptLanguage;

public:
	struct AnnotationEntry;
	struct AnnotationNode;
	struct ClassNode;
	struct ExpressionNode;
	struct FunctionNode;
	struct IdentifierNode;
	struct LambdaNode;
	struct SuiteNode;
	struct TypeNode;

	// The static type of a node, member, local or element. Owns its element type.
	class DataType {
		DataType *container_element_type = nullptr;

	public:
		enum Kind {
			BUILTIN,
			NATIVE,
			SCRIPT,
			CLASS,
			ENUM,
			VARIANT,
			UNRESOLVED,
		};
		enum TypeSource {
			UNKNOWN,
			INFERRED,
			DECLARED,
			DEDUCED,
		};

		Kind kind = UNRESOLVED;
		TypeSource type_source = UNKNOWN;
		bool is_constant = false;
		bool is_meta_type = false;
		bool is_coroutine = false;
		Variant::Type value_type = Variant::NIL;
		StringName engine_class;
		StringName enum_name;
		Ref<Script> script;
		String script_path;
		ClassNode *class_node = nullptr;
		MethodInfo signature;
		HashMap<StringName, int64_t> enum_values;

		bool is_set() const { return kind != UNRESOLVED; }
		bool has_container_element_type() const { return container_element_type != nullptr; }
		DataType get_container_element_type() const;
		void set_container_element_type(const DataType &p_type);
		String to_string() const;

		bool operator==(const DataType &p_other) const;
		bool operator!=(const DataType &p_other) const { return !(*this == p_other); }

		DataType() {}
		DataType(const DataType &p_other);
		DataType &operator=(const DataType &p_other);
		~DataType();
	};

	struct ParserError {
		String message;
		int line = 0;
		int column = 0;
	};

	struct Node {
		enum Type {
			NONE,
			ANNOTATION,
			ARRAY,
			ASSERT,
			ASSIGNMENT,
			AWAIT,
			BINARY_OP,
			BREAK,
			BREAKPOINT,
			CALL,
			CAST,
			CLASS,
			CONSTANT,
			CONTINUE,
			DICTIONARY,
			ENUM,
			FOR,
			FUNCTION,
			GET_NODE,
			IDENTIFIER,
			IF,
			LAMBDA,
			LITERAL,
			MATCH,
			MATCH_BRANCH,
			PARAMETER,
			PASS,
			PATTERN,
			PRELOAD,
			RETURN,
			SELF,
			SIGNAL,
			SUBSCRIPT,
			SUITE,
			TERNARY_OP,
			TYPE,
			UNARY_OP,
			VARIABLE,
			WHILE,
			TYPE_MAX,
		};

		Type type = NONE;
		int start_line = 0, end_line = 0;
		int start_column = 0, end_column = 0;
		int leftmost_column = 0, rightmost_column = 0;
		Node *next = nullptr;
		List<AnnotationNode *> annotations;
		Vector<uint32_t> suppressed_warnings;
		DataType datatype;

		virtual DataType get_datatype() const { return datatype; }
		virtual void set_datatype(const DataType &p_datatype) { datatype = p_datatype; }
		virtual bool is_expression() const { return false; }
		virtual ~Node() {}
	};

	struct ExpressionNode : public Node {
		bool is_reduced = false;
		bool is_constant = false;
		Variant constant_value;

		bool is_expression() const override { return true; }
	};

	struct AnnotationNode : public Node {
		StringName name;
		Vector<ExpressionNode *> arguments;
		Vector<Variant> argument_values;
		const AnnotationEntry *entry = nullptr;
		PropertyInfo export_property;

		bool applies_to(uint32_t p_target_kinds) const { return entry && (entry->target_kind & p_target_kinds); }
		// Runs the annotation's operation on its target; the analyzer applies member annotations.
		bool apply(QZScriptParser *p_parser, Node *p_target) const;

		AnnotationNode() { type = ANNOTATION; }
	};

	struct ArrayNode : public ExpressionNode {
		Vector<ExpressionNode *> elements;

		ArrayNode() { type = ARRAY; }
	};

	struct AssertNode : public Node {
		ExpressionNode *condition = nullptr;
		ExpressionNode *message = nullptr;

		AssertNode() { type = ASSERT; }
	};

	struct AssignmentNode : public ExpressionNode {
		enum Operation {
			OP_NONE,
			OP_ADDITION,
			OP_SUBTRACTION,
			OP_MULTIPLICATION,
			OP_DIVISION,
			OP_MODULO,
			OP_POWER,
			OP_BIT_SHIFT_LEFT,
			OP_BIT_SHIFT_RIGHT,
			OP_BIT_AND,
			OP_BIT_OR,
			OP_BIT_XOR,
		};

		Operation operation = OP_NONE;
		Variant::Operator value_operator = Variant::OP_MAX;
		ExpressionNode *target = nullptr;
		ExpressionNode *value = nullptr;
		bool converts_at_run_time = false;

		AssignmentNode() { type = ASSIGNMENT; }
	};

	struct AwaitNode : public ExpressionNode {
		ExpressionNode *operand = nullptr;

		AwaitNode() { type = AWAIT; }
	};

	struct BinaryOpNode : public ExpressionNode {
		enum Operation {
			OP_ADDITION,
			OP_SUBTRACTION,
			OP_MULTIPLICATION,
			OP_DIVISION,
			OP_MODULO,
			OP_POWER,
			OP_BIT_LEFT_SHIFT,
			OP_BIT_RIGHT_SHIFT,
			OP_BIT_AND,
			OP_BIT_OR,
			OP_BIT_XOR,
			OP_LOGIC_AND,
			OP_LOGIC_OR,
			OP_TYPE_TEST,
			OP_CONTENT_TEST,
			OP_COMP_EQUAL,
			OP_COMP_NOT_EQUAL,
			OP_COMP_LESS,
			OP_COMP_LESS_EQUAL,
			OP_COMP_GREATER,
			OP_COMP_GREATER_EQUAL,
		};

		Operation operation = OP_ADDITION;
		Variant::Operator value_operator = Variant::OP_MAX;
		ExpressionNode *left_operand = nullptr;
		ExpressionNode *right_operand = nullptr;

		BinaryOpNode() { type = BINARY_OP; }
	};

	struct BreakNode : public Node {
		BreakNode() { type = BREAK; }
	};

	struct BreakpointNode : public Node {
		BreakpointNode() { type = BREAKPOINT; }
	};

	struct CallNode : public ExpressionNode {
		ExpressionNode *callee = nullptr;
		Vector<ExpressionNode *> arguments;
		StringName function_name;
		bool calls_super = false;

		CallNode() { type = CALL; }
	};

	struct CastNode : public ExpressionNode {
		ExpressionNode *operand = nullptr;
		TypeNode *target_type = nullptr;

		CastNode() { type = CAST; }
	};

	struct EnumNode;
	struct ConstantNode;
	struct SignalNode;
	struct VariableNode;

	struct EnumNode : public Node {
		struct Value {
			IdentifierNode *identifier = nullptr;
			ExpressionNode *value_expression = nullptr;
			EnumNode *owner_enum = nullptr;
			int index = -1;
			bool is_resolved = false;
			int value = 0;
			int line = 0;
			int leftmost_column = 0;
			int rightmost_column = 0;
		};

		IdentifierNode *identifier = nullptr;
		Vector<Value> values;

		EnumNode() { type = ENUM; }
	};

	struct ClassNode : public Node {
		struct Member {
			enum Type {
				UNDEFINED,
				CLASS,
				CONSTANT,
				FUNCTION,
				SIGNAL,
				VARIABLE,
				ENUM,
				ENUM_VALUE,
				GROUP,
			};

			Type type = UNDEFINED;
			Node *node = nullptr;
			EnumNode::Value enum_value;

			String get_type_name() const;
			DataType get_datatype() const;
		};

		IdentifierNode *identifier = nullptr;
		String icon_path;
		Vector<Member> members;
		HashMap<StringName, int> member_indices;
		ClassNode *enclosing_class = nullptr;
		bool has_extends = false;
		bool has_onready = false;
		String base_path;
		Vector<StringName> base_names;
		DataType base_type;
		String fully_qualified_name;
		bool interface_resolved = false;
		bool body_resolved = false;

		// The caller has checked member_indices.has(p_name).
		Member get_member(const StringName &p_name) const;
		bool has_member(const StringName &p_name) const { return member_indices.has(p_name); }
		void add_member(const Member &p_member, const StringName &p_name);

		ClassNode() { type = CLASS; }
	};

	struct ConstantNode : public Node {
		IdentifierNode *identifier = nullptr;
		ExpressionNode *initial_value = nullptr;
		TypeNode *type_specifier = nullptr;
		bool infer_type = false;
		int use_count = 0;

		ConstantNode() { type = CONSTANT; }
	};

	struct ContinueNode : public Node {
		bool targets_match = false;

		ContinueNode() { type = CONTINUE; }
	};

	struct DictionaryNode : public ExpressionNode {
		struct Pair {
			ExpressionNode *key = nullptr;
			ExpressionNode *value = nullptr;
		};
		enum Style {
			LUA_TABLE,
			PYTHON_DICT,
		};

		Vector<Pair> elements;
		Style style = PYTHON_DICT;

		DictionaryNode() { type = DICTIONARY; }
	};

	struct ForNode : public Node {
		IdentifierNode *variable = nullptr;
		ExpressionNode *iterable = nullptr;
		SuiteNode *body = nullptr;

		ForNode() { type = FOR; }
	};

	struct ParameterNode;

	struct RPCConfig {
		StringName name;
		Multiplayer::RPCMode rpc_mode = Multiplayer::RPC_MODE_DISABLED;
		bool call_local = false;
		Multiplayer::TransferMode transfer_mode = Multiplayer::TRANSFER_MODE_RELIABLE;
		int channel = 0;
	};

	struct FunctionNode : public Node {
		IdentifierNode *identifier = nullptr;
		Vector<ParameterNode *> parameters;
		HashMap<StringName, int> parameter_indices;
		TypeNode *return_type = nullptr;
		SuiteNode *body = nullptr;
		bool is_static = false;
		bool is_coroutine = false;
		RPCConfig rpc_config;
		MethodInfo signature;
		LambdaNode *lambda = nullptr;
		bool signature_resolved = false;
		bool body_resolved = false;

		FunctionNode() { type = FUNCTION; }
	};

	struct GetNodeNode : public ExpressionNode {
		String path;
		bool uses_dollar = true;

		GetNodeNode() { type = GET_NODE; }
	};

	struct IdentifierNode : public ExpressionNode {
		enum Binding {
			UNBOUND,
			BOUND_PARAMETER,
			BOUND_CONSTANT,
			BOUND_VARIABLE,
			BOUND_ITERATOR,
			BOUND_PATTERN,
		};

		StringName name;
		Binding binding = UNBOUND;
		Node *declaration = nullptr;
		FunctionNode *declaring_function = nullptr;
		int use_count = 0;

		IdentifierNode() { type = IDENTIFIER; }
	};

	struct IfNode : public Node {
		ExpressionNode *condition = nullptr;
		SuiteNode *then_block = nullptr;
		SuiteNode *else_block = nullptr;

		IfNode() { type = IF; }
	};

	struct LambdaNode : public ExpressionNode {
		FunctionNode *function = nullptr;
		FunctionNode *enclosing_function = nullptr;
		Vector<IdentifierNode *> captures;
		HashMap<StringName, int> capture_indices;
		bool uses_self = false;

		LambdaNode() { type = LAMBDA; }
	};

	struct LiteralNode : public ExpressionNode {
		Variant value;

		LiteralNode() { type = LITERAL; }
	};

	struct MatchBranchNode;

	struct MatchNode : public Node {
		ExpressionNode *test = nullptr;
		Vector<MatchBranchNode *> branches;

		MatchNode() { type = MATCH; }
	};

	struct PatternNode;

	struct MatchBranchNode : public Node {
		Vector<PatternNode *> patterns;
		SuiteNode *block = nullptr;
		bool catches_all = false;

		MatchBranchNode() { type = MATCH_BRANCH; }
	};

	struct ParameterNode : public Node {
		IdentifierNode *identifier = nullptr;
		ExpressionNode *default_value = nullptr;
		TypeNode *type_specifier = nullptr;
		bool infer_type = false;
		int use_count = 0;

		ParameterNode() { type = PARAMETER; }
	};

	struct PassNode : public Node {
		PassNode() { type = PASS; }
	};

	struct PatternNode : public Node {
		enum Kind {
			PT_LITERAL,
			PT_EXPRESSION,
			PT_BIND,
			PT_ARRAY,
			PT_DICTIONARY,
			PT_REST,
			PT_WILDCARD,
		};
		struct Pair {
			ExpressionNode *key = nullptr;
			PatternNode *pattern = nullptr;
		};

		Kind pattern_kind = PT_LITERAL;
		// By pattern_kind: the LiteralNode, the expression, or the bind's IdentifierNode.
		Node *value_node = nullptr;
		Vector<PatternNode *> elements;
		bool has_rest = false;
		Vector<Pair> entries;
		HashMap<StringName, IdentifierNode *> bindings;

		PatternNode() { type = PATTERN; }
	};

	struct PreloadNode : public ExpressionNode {
		ExpressionNode *path = nullptr;
		String resolved_path = "<missing path>";
		Ref<Resource> resource;

		PreloadNode() { type = PRELOAD; }
	};

	struct ReturnNode : public Node {
		ExpressionNode *value = nullptr;

		ReturnNode() { type = RETURN; }
	};

	struct SelfNode : public ExpressionNode {
		ClassNode *owner_class = nullptr;

		SelfNode() { type = SELF; }
	};

	struct SignalNode : public Node {
		IdentifierNode *identifier = nullptr;
		Vector<ParameterNode *> parameters;
		HashMap<StringName, int> parameter_indices;

		SignalNode() { type = SIGNAL; }
	};

	struct SubscriptNode : public ExpressionNode {
		ExpressionNode *base = nullptr;
		// The index expression, or the attribute's IdentifierNode when is_attribute.
		ExpressionNode *index = nullptr;
		bool is_attribute = false;

		SubscriptNode() { type = SUBSCRIPT; }
	};

	struct SuiteNode : public Node {
		struct Local {
			enum Type {
				UNDEFINED,
				CONSTANT,
				VARIABLE,
				PARAMETER,
				FOR_ITERATOR,
				PATTERN_BIND,
			};

			Type type = UNDEFINED;
			Node *node = nullptr;
			StringName name;
			FunctionNode *declaring_function = nullptr;
			int start_line = 0, end_line = 0;
			int start_column = 0, end_column = 0;
			int leftmost_column = 0, rightmost_column = 0;

			String get_name() const;
			Local() {}
			Local(Type p_type, Node *p_node, const StringName &p_name, const Node *p_extents, FunctionNode *p_function);
		};

		SuiteNode *enclosing_suite = nullptr;
		Vector<Node *> statements;
		Local undefined_local;
		Vector<Local> locals;
		HashMap<StringName, int> local_indices;
		FunctionNode *owner_function = nullptr;
		struct ForNode *owner_for = nullptr;
		IfNode *owner_if = nullptr;
		bool has_return = false;
		bool has_continue = false;
		bool has_unreachable_code = false;

		bool has_local(const StringName &p_name) const { return local_indices.has(p_name); }
		// Searches this suite and then the enclosing ones; the outermost's undefined_local when absent.
		const Local &get_local(const StringName &p_name) const;
		void add_local(const Local &p_local);

		SuiteNode() { type = SUITE; }
	};

	struct TernaryOpNode : public ExpressionNode {
		ExpressionNode *condition = nullptr;
		ExpressionNode *true_value = nullptr;
		ExpressionNode *false_value = nullptr;

		TernaryOpNode() { type = TERNARY_OP; }
	};

	struct TypeNode : public Node {
		// Empty for "void".
		Vector<IdentifierNode *> name_chain;
		TypeNode *element_type = nullptr;

		TypeNode() { type = TYPE; }
	};

	struct UnaryOpNode : public ExpressionNode {
		enum Operation {
			OP_POSITIVE,
			OP_NEGATIVE,
			OP_COMPLEMENT,
			OP_LOGIC_NOT,
		};

		Operation operation = OP_POSITIVE;
		Variant::Operator value_operator = Variant::OP_MAX;
		ExpressionNode *operand = nullptr;

		UnaryOpNode() { type = UNARY_OP; }
	};

	struct VariableNode : public Node {
		enum AccessorStyle {
			ACCESSOR_NONE,
			ACCESSOR_INLINE,
			ACCESSOR_NAMED,
		};

		IdentifierNode *identifier = nullptr;
		ExpressionNode *initial_value = nullptr;
		TypeNode *type_specifier = nullptr;
		bool infer_type = false;
		AccessorStyle accessor_style = ACCESSOR_NONE;
		// By accessor_style: the inline FunctionNode, or the IdentifierNode naming a function.
		Node *setter = nullptr;
		IdentifierNode *setter_parameter = nullptr;
		Node *getter = nullptr;
		bool is_exported = false;
		bool is_onready = false;
		PropertyInfo export_property;
		int assignment_count = 0;
		int use_count = 0;
		bool converts_at_run_time = false;

		VariableNode() { type = VARIABLE; }
	};

	struct WhileNode : public Node {
		ExpressionNode *condition = nullptr;
		SuiteNode *body = nullptr;

		WhileNode() { type = WHILE; }
	};

	// Annotation targets, as bits.
	enum AnnotationTarget : uint32_t {
		NONE = 0,
		SCRIPT = 1 << 0,
		CLASS = 1 << 1,
		VARIABLE = 1 << 2,
		CONSTANT = 1 << 3,
		SIGNAL = 1 << 4,
		FUNCTION = 1 << 5,
		STATEMENT = 1 << 6,
		STANDALONE = 1 << 7,
		CLASS_LEVEL = CLASS | VARIABLE | FUNCTION,
	};

	typedef bool (QZScriptParser::*AnnotationAction)(const AnnotationNode *p_annotation, Node *p_target);
	struct AnnotationEntry {
		uint32_t target_kind = 0;
		AnnotationAction apply = nullptr;
		MethodInfo info;
		// What the export and group operations are bound to.
		PropertyHint export_hint = PROPERTY_HINT_NONE;
		Variant::Type export_type = Variant::NIL;
		uint32_t group_usage = 0;
	};

	// The deepest nesting of expressions, blocks, types, patterns and classes a source may use.
	static constexpr int MAX_NESTING = 512;

	// The whole parse: OK, or ERR_PARSE_ERROR when errors were recorded.
	Error parse(const String &p_source_code, const String &p_script_path);
	void clear();

	ClassNode *get_tree() const { return root_class; }
	bool is_tool() const { return _is_tool; }
	const List<ParserError> &get_errors() const { return errors; }
	const List<QZScriptWarning> &get_warnings() const { return warnings; }

	// The Variant type a name stands for; Variant::VARIANT_MAX when it names none.
	static Variant::Type get_builtin_type(const StringName &p_type);

	void push_error(const String &p_message, const Node *p_origin = nullptr);
	void push_warning(const Node *p_source, QZScriptWarning::Code p_code, const String &p_symbol1 = String(), const String &p_symbol2 = String(), const String &p_symbol3 = String(), const String &p_symbol4 = String());

	QZScriptParser();
	~QZScriptParser();

private:
	bool _is_tool = false;
	String script_path;
	bool panic_mode = false;
	bool can_break = false;
	bool can_continue = false;
	bool continue_targets_match = false;
	LocalVector<bool> multiline_stack;
	ClassNode *root_class = nullptr;
	Node *node_list = nullptr;
	List<ParserError> errors;
	List<QZScriptWarning> warnings;
	HashSet<String> ignored_warning_names;
	HashSet<uint32_t> ignored_warning_codes;
	HashSet<int> unsafe_lines;

	QZScriptTokenizer tokenizer;
	QZScriptTokenizer::Token previous;
	QZScriptTokenizer::Token current;

	ClassNode *current_class = nullptr;
	FunctionNode *current_function = nullptr;
	SuiteNode *current_suite = nullptr;
	bool in_lambda = false;
	bool lambda_ended = false;

	// Shared by every parser of the process: filled once, then only read. Keyed by text, as the
	// shared tables may outlive the interned-name table they were filled under.
	const HashMap<String, AnnotationEntry> *valid_annotations = nullptr;
	List<AnnotationNode *> pending_annotations;
	// Nodes whose extents still grow, newest last; every advance widens them.
	LocalVector<Node *> open_nodes;

	int nesting_depth = 0;
	// Set when MAX_NESTING was passed: the rest of the source is skipped and the errors of the
	// levels unwinding after it are not recorded.
	bool nesting_exceeded = false;

	template <typename T>
	T *alloc_node() {
		T *node = memnew(T);
		node->next = node_list;
		node_list = node;
		reset_extents(node, previous);
		open_nodes.push_back(node);
		return node;
	}

	// Token stream.
	QZScriptTokenizer::Token scan_reporting_errors();
	QZScriptTokenizer::Token advance();
	bool check(QZScriptTokenizer::Token::Type p_token_type) const;
	bool match(QZScriptTokenizer::Token::Type p_token_type);
	// The message stays a C string until it is needed: most consumes succeed.
	bool consume(QZScriptTokenizer::Token::Type p_token_type, const char *p_error_message);
	bool is_at_end() const;
	bool at_statement_end_token() const;
	bool is_statement_end() const;
	void end_statement(const char *p_context);
	void synchronize();
	void push_multiline(bool p_state);
	void pop_multiline();
	bool enter_nesting();
	void leave_nesting() { nesting_depth--; }

	// Extents.
	void reset_extents(Node *p_node, const QZScriptTokenizer::Token &p_token);
	void reset_extents(Node *p_node, const Node *p_from);
	void update_extents(Node *p_node);
	void complete_extents(Node *p_node);

	// Classes and declarations.
	void parse_program();
	void parse_class_name();
	void parse_extends();
	void parse_class_body(bool p_is_multiline);
	template <typename T>
	void parse_class_member(T *(QZScriptParser::*p_parse_function)(), AnnotationTarget p_target, const String &p_member_kind);
	ClassNode *parse_class();
	SignalNode *parse_signal();
	EnumNode *parse_enum();
	FunctionNode *parse_function();
	void parse_function_signature(FunctionNode *p_function, SuiteNode *p_body, const String &p_type);
	VariableNode *parse_variable();
	VariableNode *parse_variable_with_accessors(VariableNode *p_variable, bool p_indented);
	ConstantNode *parse_constant();
	ParameterNode *parse_parameter_declaration();
	TypeNode *parse_type_specifier(bool p_allow_void = false);

	// Annotations.
	static const HashMap<String, AnnotationEntry> &get_annotation_registry();
	static bool register_annotation(HashMap<String, AnnotationEntry> &r_registry, const MethodInfo &p_info, uint32_t p_target_kinds, AnnotationAction p_apply, const Vector<Variant> &p_default_arguments = Vector<Variant>(), bool p_is_vararg = false);
	AnnotationNode *parse_annotation(uint32_t p_valid_targets);
	bool validate_annotation_arguments(AnnotationNode *p_annotation);
	bool apply_annotation(AnnotationNode *p_annotation, Node *p_target);
	void discard_pending_annotations();
	bool tool_annotation(const AnnotationNode *p_annotation, Node *p_target);
	bool icon_annotation(const AnnotationNode *p_annotation, Node *p_target);
	bool onready_annotation(const AnnotationNode *p_annotation, Node *p_target);
	bool export_annotations(const AnnotationNode *p_annotation, Node *p_target);
	void infer_export_type(const AnnotationNode *p_annotation, VariableNode *p_variable, const DataType &p_type);
	bool group_annotation(const AnnotationNode *p_annotation, Node *p_target);
	bool warning_ignore_annotation(const AnnotationNode *p_annotation, Node *p_target);
	bool network_annotations(const AnnotationNode *p_annotation, Node *p_target);

	// Statements.
	SuiteNode *parse_suite(const String &p_context, SuiteNode *p_suite = nullptr, bool p_for_lambda = false);
	Node *parse_statement();
	IfNode *parse_if(const String &p_token = "if");
	ForNode *parse_for();
	WhileNode *parse_while();
	ReturnNode *parse_return();
	AssertNode *parse_assert();
	BreakNode *parse_break();
	ContinueNode *parse_continue();
	Node *parse_expression_statement();
	void check_local_clash(const StringName &p_name, Node *p_declaration, bool p_is_constant);
	LocalVector<uint32_t> ignore_pending_statement_warnings();
	MatchNode *parse_match();
	MatchBranchNode *parse_match_branch();
	PatternNode *parse_match_pattern(PatternNode *p_root_pattern = nullptr);

	// Expressions.
	enum Precedence {
		PREC_NONE,
		PREC_ASSIGNMENT,
		PREC_CAST,
		PREC_TERNARY,
		PREC_LOGIC_OR,
		PREC_LOGIC_AND,
		PREC_LOGIC_NOT,
		PREC_CONTENT_TEST,
		PREC_COMPARISON,
		PREC_BIT_OR,
		PREC_BIT_XOR,
		PREC_BIT_AND,
		PREC_BIT_SHIFT,
		PREC_ADDITION_SUBTRACTION,
		PREC_FACTOR,
		PREC_SIGN,
		PREC_BIT_NOT,
		PREC_POWER,
		PREC_TYPE_TEST,
		PREC_AWAIT,
		PREC_CALL,
		PREC_ATTRIBUTE,
		PREC_SUBSCRIPT,
		PREC_PRIMARY,
	};
	typedef ExpressionNode *(QZScriptParser::*ParseFunction)(ExpressionNode *p_previous_operand, bool p_can_assign);
	struct ParseRule {
		ParseFunction prefix = nullptr;
		ParseFunction infix = nullptr;
		Precedence precedence = PREC_NONE;
	};
	static const ParseRule *get_rule(QZScriptTokenizer::Token::Type p_token_type);

	ExpressionNode *parse_expression(bool p_can_assign, bool p_stop_on_assign = false);
	ExpressionNode *parse_precedence(Precedence p_precedence, bool p_can_assign, bool p_stop_on_assign = false);
	ExpressionNode *parse_literal(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_self(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_identifier(ExpressionNode *p_previous_operand, bool p_can_assign);
	IdentifierNode *parse_identifier();
	ExpressionNode *parse_builtin_constant(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_unary_operator(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_binary_operator(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_binary_not_in_operator(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_ternary_operator(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_assignment(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_array(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_dictionary(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_call(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_get_node(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_preload(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_grouping(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_cast(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_await(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_attribute(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_subscript(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_lambda(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_yield(ExpressionNode *p_previous_operand, bool p_can_assign);
	ExpressionNode *parse_invalid_token(ExpressionNode *p_previous_operand, bool p_can_assign);
};
