#pragma once

// PluralRule: a translation catalogue's plural expression, in the gettext grammar (n, decimal
// integers, * / % + -, comparisons, !, &&, ||, ?:, parentheses), compiled once into a small
// stack program and run for each n. Arithmetic is unsigned 64-bit, as in the C library's own
// evaluator, so catalogues pick the same form here as in every other gettext program.
//
// Invariant: the program is empty (never parsed, or refused) or it is the compiled form of
// `source`: run from its first op it ends with exactly one value on a stack that never holds
// more than STACK_SIZE values, and every jump lands inside the program or just past its end.
// An empty program evaluates to 0, the form gettext falls back to.

#include "core/error_reporting/error_list.h"
#include "core/string/ustring.h"
#include "core/templates/vector.h"

class PluralRule {
public:
	// Parentheses, "!" and "?:" branches nest at most this deep; rules of real languages stay
	// below 10. The bound keeps both the parser's recursion and the value stack small.
	static constexpr int MAX_NESTING = 64;

private:
	enum OpType : uint8_t {
		OP_N,
		OP_CONST,
		OP_NOT,
		OP_BOOL, // Turns any non-zero value into 1, for the result of && and ||.
		OP_MUL,
		OP_DIV,
		OP_MOD,
		OP_ADD,
		OP_SUB,
		OP_LESS,
		OP_GREATER,
		OP_LESS_EQUAL,
		OP_GREATER_EQUAL,
		OP_EQUAL,
		OP_NOT_EQUAL,
		OP_JUMP_IF_ZERO, // Pops the condition.
		OP_JUMP,
	};

	struct Op {
		OpType type = OP_CONST;
		uint64_t value = 0; // The constant, or the index a jump lands on.
	};

	// Each nesting level leaves at most four left operands waiting (equality, comparison,
	// sum, product) before it opens the next level.
	static constexpr int STACK_SIZE = 4 * (MAX_NESTING + 1) + 1;

	class Compiler;

	String source;
	Vector<Op> program;

public:
	// Compiles an expression such as "n==1 ? 0 : n%10>=2 && n%10<=4 ? 1 : 2". A malformed one
	// is refused with a report that names the rule, the fault and its position; the rule is
	// then empty.
	Error parse(const String &p_rule);
	_FORCE_INLINE_ bool is_valid() const { return !program.is_empty(); }
	_FORCE_INLINE_ const String &get_source() const { return source; }
	void clear();

	// The form for n; the caller checks it against the catalogue's number of forms. Division or
	// modulo by zero is reported and gives 0.
	uint64_t evaluate(uint64_t p_n) const;
};
