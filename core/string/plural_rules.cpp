#include "core/string/plural_rules.h"

#include "core/error_reporting/error_macros.h"

// Recursive descent over the gettext precedence levels, lowest first:
//   ternary := or ("?" ternary ":" ternary)?
//   or := and ("||" and)*        and := equality ("&&" equality)*
//   equality := comparison (("==" | "!=") comparison)*
//   comparison := sum (("<" | ">" | "<=" | ">=") sum)*
//   sum := product (("+" | "-") product)*
//   product := unary (("*" | "/" | "%") unary)*
//   unary := "!" unary | "n" | number | "(" ternary ")"
// The first fault stops the descent; parse() reports it once.
class PluralRule::Compiler {
	const char32_t *text;
	int length;
	int pos = 0;
	int nesting = 0;
	int depth = 0; // Values on the stack at the current point of the program.
	int max_depth = 0;

public:
	Vector<Op> program;
	String fault; // Empty while all goes well.
	int fault_pos = 0;

	explicit Compiler(const String &p_rule)
		: text(p_rule.get_data()), length(p_rule.length()) {}

	bool compile() {
		parse_ternary();
		skip_spaces();
		if (fault.is_empty() && pos < length) {
			fail("unexpected text after the expression");
		}
		return fault.is_empty();
	}

private:
	void fail(const char *p_what, int p_at) {
		if (fault.is_empty()) {
			fault = p_what;
			fault_pos = p_at;
		}
	}

	void fail(const char *p_what) { fail(p_what, pos); }

	void skip_spaces() {
		while (pos < length && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r')) {
			pos++;
		}
	}

	// Consumes p_token when it comes next. "<" is not taken from "<=", nor "!" from "!=".
	bool accept(const char *p_token) {
		skip_spaces();
		int i = 0;
		while (p_token[i]) {
			if (pos + i >= length || text[pos + i] != char32_t(p_token[i])) {
				return false;
			}
			i++;
		}
		if (i == 1 && (p_token[0] == '<' || p_token[0] == '>' || p_token[0] == '!') && pos + 1 < length && text[pos + 1] == '=') {
			return false;
		}
		pos += i;
		return true;
	}

	int emit(OpType p_type, uint64_t p_value, int p_stack_change) {
		Op op;
		op.type = p_type;
		op.value = p_value;
		program.push_back(op);
		depth += p_stack_change;
		if (depth > max_depth) {
			max_depth = depth;
			if (max_depth > STACK_SIZE) {
				fail("the rule nests too deeply");
			}
		}
		return program.size() - 1;
	}

	void land_here(int p_jump) {
		program.write[p_jump].value = uint64_t(program.size());
	}

	// Opens a level; the one-character token that opened it ("(", "!", "?" or ":") was just read.
	bool enter() {
		if (++nesting > MAX_NESTING) {
			fail("the rule nests too deeply", pos - 1);
		}
		return fault.is_empty();
	}

	void parse_ternary() {
		if (enter()) {
			parse_or();
			if (fault.is_empty() && accept("?")) {
				const int to_else = emit(OP_JUMP_IF_ZERO, 0, -1);
				parse_ternary();
				const int to_end = emit(OP_JUMP, 0, 0);
				depth--; // The else branch starts without the then branch's value.
				if (fault.is_empty() && !accept(":")) {
					fail("expected \":\"");
				}
				land_here(to_else);
				parse_ternary();
				land_here(to_end);
			}
		}
		nesting--;
	}

	// a || b and a && b: b runs only when a does not settle the answer, as in C.
	void parse_or() {
		parse_and();
		while (fault.is_empty() && accept("||")) {
			const int to_right = emit(OP_JUMP_IF_ZERO, 0, -1);
			emit(OP_CONST, 1, 1);
			const int to_end = emit(OP_JUMP, 0, 0);
			depth--; // The right side starts without the settled answer.
			land_here(to_right);
			parse_and();
			emit(OP_BOOL, 0, 0);
			land_here(to_end);
		}
	}

	void parse_and() {
		parse_equality();
		while (fault.is_empty() && accept("&&")) {
			const int to_false = emit(OP_JUMP_IF_ZERO, 0, -1);
			parse_equality();
			emit(OP_BOOL, 0, 0);
			const int to_end = emit(OP_JUMP, 0, 0);
			depth--; // The false branch starts without the right side's value.
			land_here(to_false);
			emit(OP_CONST, 0, 1);
			land_here(to_end);
		}
	}

	// The left-associative levels from equality down to product. Longer tokens come first so
	// that "<=" is not read as "<".
	struct BinaryToken {
		const char *token;
		OpType type;
	};
	static constexpr int BINARY_LEVELS = 4;
	static constexpr BinaryToken binary_tokens[BINARY_LEVELS][5] = {
		{ { "==", OP_EQUAL }, { "!=", OP_NOT_EQUAL } },
		{ { "<=", OP_LESS_EQUAL }, { ">=", OP_GREATER_EQUAL }, { "<", OP_LESS }, { ">", OP_GREATER } },
		{ { "+", OP_ADD }, { "-", OP_SUB } },
		{ { "*", OP_MUL }, { "/", OP_DIV }, { "%", OP_MOD } },
	};

	void parse_operand(int p_level) {
		if (p_level + 1 < BINARY_LEVELS) {
			parse_binary(p_level + 1);
		} else {
			parse_unary();
		}
	}

	void parse_binary(int p_level) {
		parse_operand(p_level);
		while (fault.is_empty()) {
			const BinaryToken *found = nullptr;
			for (const BinaryToken &candidate : binary_tokens[p_level]) {
				if (candidate.token && accept(candidate.token)) {
					found = &candidate;
					break;
				}
			}
			if (!found) {
				break;
			}
			parse_operand(p_level);
			emit(found->type, 0, -1);
		}
	}

	void parse_equality() { parse_binary(0); }

	void parse_unary() {
		if (accept("!")) {
			if (enter()) {
				parse_unary();
				emit(OP_NOT, 0, 0);
			}
			nesting--;
		} else if (accept("n")) {
			emit(OP_N, 0, 1);
		} else if (accept("(")) {
			parse_ternary();
			if (fault.is_empty() && !accept(")")) {
				fail("expected \")\"");
			}
		} else if (pos < length && text[pos] >= '0' && text[pos] <= '9') {
			parse_number();
		} else {
			fail(pos < length ? "expected a number, \"n\", \"!\" or \"(\"" : "the rule ends too early");
		}
	}

	void parse_number() {
		uint64_t value = 0;
		while (pos < length && text[pos] >= '0' && text[pos] <= '9') {
			const uint64_t digit = uint64_t(text[pos] - '0');
			if (value > (UINT64_MAX - digit) / 10) {
				fail("the number is too large");
				return;
			}
			value = value * 10 + digit;
			pos++;
		}
		emit(OP_CONST, value, 1);
	}
};

Error PluralRule::parse(const String &p_rule) {
	clear();
	Compiler compiler(p_rule);
	if (!compiler.compile()) {
		ERR_FAIL_V_MSG(ERR_PARSE_ERROR, "Invalid plural rule \"" + p_rule + "\": " + compiler.fault + " at position " + itos(compiler.fault_pos) + ".");
	}
	source = p_rule;
	program = compiler.program;
	return OK;
}

void PluralRule::clear() {
	source = String();
	program.clear();
}

uint64_t PluralRule::evaluate(uint64_t p_n) const {
	const int count = program.size();
	if (count == 0) {
		return 0;
	}
	const Op *ops = program.ptr();
	uint64_t stack[STACK_SIZE];
	int top = 0;
	for (int pc = 0; pc < count; pc++) {
		const Op &op = ops[pc];
		switch (op.type) {
			case OP_N:
				stack[top++] = p_n;
				break;
			case OP_CONST:
				stack[top++] = op.value;
				break;
			case OP_NOT:
				stack[top - 1] = stack[top - 1] == 0;
				break;
			case OP_BOOL:
				stack[top - 1] = stack[top - 1] != 0;
				break;
			case OP_JUMP_IF_ZERO:
				if (stack[--top] == 0) {
					pc = int(op.value) - 1;
				}
				break;
			case OP_JUMP:
				pc = int(op.value) - 1;
				break;
			default: {
				const uint64_t right = stack[--top];
				const uint64_t left = stack[top - 1];
				uint64_t result = 0;
				switch (op.type) {
					case OP_MUL:
						result = left * right;
						break;
					case OP_DIV:
					case OP_MOD: {
						const uint64_t divisor = right;
						ERR_FAIL_COND_V_MSG(divisor == 0, 0, "Division by zero in plural rule \"" + source + "\" for n = " + String::num_uint64(p_n) + ".");
						result = op.type == OP_DIV ? left / divisor : left % divisor;
					} break;
					case OP_ADD:
						result = left + right;
						break;
					case OP_SUB:
						result = left - right;
						break;
					case OP_LESS:
						result = left < right;
						break;
					case OP_GREATER:
						result = left > right;
						break;
					case OP_LESS_EQUAL:
						result = left <= right;
						break;
					case OP_GREATER_EQUAL:
						result = left >= right;
						break;
					case OP_EQUAL:
						result = left == right;
						break;
					case OP_NOT_EQUAL:
						result = left != right;
						break;
					default:
						break;
				}
				stack[top - 1] = result;
			} break;
		}
	}
	return stack[0];
}
