#pragma once

// Evaluates one-line expressions: literals, named and numbered inputs, `self`, operators, indexing,
// member reads, method calls, global utility functions, constructors of value types, and array and
// dictionary literals. `parse` builds a tree once; `execute` walks it any number of times against
// new inputs and a base object.
//
// Ownership: every node a parse allocates is linked at the head of one chain owned by the
// Expression, newest first; tree edges own nothing. Freeing the chain frees the whole tree, and a
// failed parse leaves no chain and no root.

#include "core/object/ref_counted.h"
#include "core/variant/array.h"
#include "core/variant/variant.h"

class Expression : public RefCounted {
	QZCLASS(Expression, RefCounted);

public:
	// Texts nest through recursion in the parser and trees through recursion in the evaluator; a
	// deeper tree is refused at parse time so that no text can exhaust the stack.
	static constexpr int MAX_DEPTH = 512;

	enum TokenType {
		TK_CURLY_BRACKET_OPEN,
		TK_CURLY_BRACKET_CLOSE,
		TK_BRACKET_OPEN,
		TK_BRACKET_CLOSE,
		TK_PARENTHESIS_OPEN,
		TK_PARENTHESIS_CLOSE,
		TK_IDENTIFIER,
		TK_BUILTIN_FUNC,
		TK_SELF,
		TK_CONSTANT,
		TK_BASIC_TYPE,
		TK_COLON,
		TK_COMMA,
		TK_PERIOD,
		TK_OP_IN,
		TK_OP_EQUAL,
		TK_OP_NOT_EQUAL,
		TK_OP_LESS,
		TK_OP_LESS_EQUAL,
		TK_OP_GREATER,
		TK_OP_GREATER_EQUAL,
		TK_OP_AND,
		TK_OP_OR,
		TK_OP_NOT,
		TK_OP_ADD,
		TK_OP_SUB,
		TK_OP_MUL,
		TK_OP_DIV,
		TK_OP_MOD,
		TK_OP_POW,
		TK_OP_SHIFT_LEFT,
		TK_OP_SHIFT_RIGHT,
		TK_OP_BIT_AND,
		TK_OP_BIT_OR,
		TK_OP_BIT_XOR,
		TK_OP_BIT_INVERT,
		TK_INPUT,
		TK_EOF,
		TK_ERROR,
		TK_MAX
	};

	// value: the constant, the name (String), the type number or the input index (int); left nil
	// for the other kinds.
	struct Token {
		TokenType type = TK_EOF;
		Variant value;
	};

	struct ENode {
		enum Type {
			TYPE_INPUT,
			TYPE_CONSTANT,
			TYPE_SELF,
			TYPE_OPERATOR,
			TYPE_INDEX,
			TYPE_NAMED_INDEX,
			TYPE_ARRAY,
			TYPE_DICTIONARY,
			TYPE_CONSTRUCTOR,
			TYPE_BUILTIN_FUNC,
			TYPE_CALL
		};

		// Owning link of the chain; freed by Expression::_free_nodes with a loop, not by this
		// destructor, so a long chain cannot recurse.
		ENode *next = nullptr;
		Type type = TYPE_INPUT;

		virtual ~ENode() {}
	};

	struct InputNode : public ENode {
		int index = 0;
		InputNode() { type = TYPE_INPUT; }
	};

	struct ConstantNode : public ENode {
		Variant value;
		ConstantNode() { type = TYPE_CONSTANT; }
	};

	struct SelfNode : public ENode {
		SelfNode() { type = TYPE_SELF; }
	};

	struct OperatorNode : public ENode {
		Variant::Operator op = Variant::OP_ADD;
		ENode *nodes[2] = { nullptr, nullptr }; // nodes[1] is null for a unary operator.
		// The evaluator picked for the operand types of the last run: a tree usually meets the same
		// types again. `validated` is null where only the checking form may run; `empty_result`
		// holds the result type for the validated form to write into.
		Variant::Type last_type_a = Variant::VARIANT_MAX;
		Variant::Type last_type_b = Variant::VARIANT_MAX;
		Variant::ValidatedOperatorEvaluatorFn validated = nullptr;
		Variant empty_result;
		OperatorNode() { type = TYPE_OPERATOR; }
	};

	struct IndexNode : public ENode {
		ENode *base = nullptr;
		ENode *index = nullptr;
		IndexNode() { type = TYPE_INDEX; }
	};

	struct NamedIndexNode : public ENode {
		ENode *base = nullptr;
		StringName name;
		NamedIndexNode() { type = TYPE_NAMED_INDEX; }
	};

	struct ArrayNode : public ENode {
		Vector<ENode *> array;
		ArrayNode() { type = TYPE_ARRAY; }
	};

	// Keys and values alternate: key 0, value 0, key 1, value 1, ...
	struct DictionaryNode : public ENode {
		Vector<ENode *> dict;
		DictionaryNode() { type = TYPE_DICTIONARY; }
	};

	struct ConstructorNode : public ENode {
		Variant::Type data_type = Variant::NIL;
		Vector<ENode *> arguments;
		ConstructorNode() { type = TYPE_CONSTRUCTOR; }
	};

	struct BuiltinFuncNode : public ENode {
		StringName func;
		Vector<ENode *> arguments;
		BuiltinFuncNode() { type = TYPE_BUILTIN_FUNC; }
	};

	struct CallNode : public ENode {
		ENode *base = nullptr;
		StringName method;
		Vector<ENode *> arguments;
		CallNode() { type = TYPE_CALL; }
	};

private:
	String expression;
	int str_ofs = 0;
	String error_str;
	// True while there is no usable tree: a new object has parsed nothing yet.
	bool error_set = true;
	ENode *root = nullptr;
	ENode *nodes = nullptr;
	Vector<String> input_names;
	bool execution_error = false;
	int parse_depth = 0;

	// Keeps the first message since the last parse and drops later ones.
	void _set_error(const String &p_err);
	void _free_nodes();

	template <class T>
	T *alloc_node() {
		T *node = memnew(T);
		node->next = nodes;
		nodes = node;
		return node;
	}

	char32_t _get_char();
	void next_token(Token &r_token);
	// Both start at the code unit just read.
	void _read_number(Token &r_token);
	void _read_name(Token &r_token);
	void _read_string(char32_t p_quote, Token &r_token);

	ENode *_parse_expression();
	// Reads "(" already consumed ... ")" into r_args; false when an argument failed to parse.
	bool _parse_arguments(Vector<ENode *> &r_args);
	bool _exceeds_depth(const ENode *p_root) const;

	// What one run evaluates against.
	struct Run {
		const Array &inputs;
		Object *instance;
		bool const_calls_only;
		String &error;
		// The inputs' elements, read straight while nothing has run that could change the array (a
		// call, a getter, a constructor, an operator on objects or containers); null from then on,
		// and for a read-only array, whose reads hand out one shared scratch copy.
		const Variant *input_data = nullptr;
		int input_count = 0;

		Run(const Array &p_inputs, Object *p_instance, bool p_const_calls_only, String &r_error);
	};
	bool _execute(Run &p_run, ENode *p_node, Variant &r_ret);
	bool _execute_operator(Run &p_run, OperatorNode *p_op, Variant &r_ret);
	void _pick_evaluator(OperatorNode *p_op, Variant::Type p_type_a, Variant::Type p_type_b);
	// Points r_value at the value of p_node: a constant in place, an input in place when
	// p_input_in_place allows, anything else evaluated into r_scratch.
	bool _operand(Run &p_run, ENode *p_node, bool p_input_in_place, Variant &r_scratch, const Variant *&r_value);

protected:
	static void _bind_methods();

public:
	Error parse(const String &p_expression, const Vector<String> &p_input_names = Vector<String>());
	// Returns nil after a report when the last parse failed or never happened.
	Variant execute(const Array &p_inputs = Array(), Object *p_base = nullptr, bool p_show_error = true, bool p_const_calls_only = false);
	bool has_execute_failed() const { return execution_error; }
	String get_error_text() const { return error_str; }

	// Evaluates a subtree; true on failure, with r_error_str saying why.
	bool execute_node(const Array &p_inputs, Object *p_instance, ENode *p_node, Variant &r_ret, bool p_const_calls_only, String &r_error_str);

	Expression() {}
	~Expression();
};
