#include "core/math/expression.h"

#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/object/class_db.h"
#include "core/string/translation_server.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_setget.h"
#include "core/variant/variant_utility.h"

#include <cstring>
#include <limits>

namespace {

const char *const NESTING_ERROR = "Expression is nested too deeply.";

// Each token between "in" and "~" maps to the operator it appends after an operand.
const Variant::Operator token_operators[] = {
	Variant::OP_IN,			   // TK_OP_IN
	Variant::OP_EQUAL,		   // TK_OP_EQUAL
	Variant::OP_NOT_EQUAL,	   // TK_OP_NOT_EQUAL
	Variant::OP_LESS,		   // TK_OP_LESS
	Variant::OP_LESS_EQUAL,	   // TK_OP_LESS_EQUAL
	Variant::OP_GREATER,	   // TK_OP_GREATER
	Variant::OP_GREATER_EQUAL, // TK_OP_GREATER_EQUAL
	Variant::OP_AND,		   // TK_OP_AND
	Variant::OP_OR,			   // TK_OP_OR
	Variant::OP_NOT,		   // TK_OP_NOT
	Variant::OP_ADD,		   // TK_OP_ADD
	Variant::OP_SUBTRACT,	   // TK_OP_SUB
	Variant::OP_MULTIPLY,	   // TK_OP_MUL
	Variant::OP_DIVIDE,		   // TK_OP_DIV
	Variant::OP_MODULE,		   // TK_OP_MOD
	Variant::OP_POWER,		   // TK_OP_POW
	Variant::OP_SHIFT_LEFT,	   // TK_OP_SHIFT_LEFT
	Variant::OP_SHIFT_RIGHT,   // TK_OP_SHIFT_RIGHT
	Variant::OP_BIT_AND,	   // TK_OP_BIT_AND
	Variant::OP_BIT_OR,		   // TK_OP_BIT_OR
	Variant::OP_BIT_XOR,	   // TK_OP_BIT_XOR
	Variant::OP_BIT_NEGATE,	   // TK_OP_BIT_INVERT
};
static_assert(sizeof(token_operators) / sizeof(token_operators[0]) == Expression::TK_OP_BIT_INVERT - Expression::TK_OP_IN + 1, "one operator per operator token");

// Smaller binds tighter.
int operator_priority(Variant::Operator p_op, bool &r_unary) {
	r_unary = false;
	switch (p_op) {
		case Variant::OP_POWER:
			return 0;
		case Variant::OP_BIT_NEGATE:
			r_unary = true;
			return 1;
		case Variant::OP_NEGATE:
			r_unary = true;
			return 2;
		case Variant::OP_MULTIPLY:
		case Variant::OP_DIVIDE:
		case Variant::OP_MODULE:
			return 3;
		case Variant::OP_ADD:
		case Variant::OP_SUBTRACT:
			return 4;
		case Variant::OP_SHIFT_LEFT:
		case Variant::OP_SHIFT_RIGHT:
			return 5;
		case Variant::OP_BIT_AND:
			return 6;
		case Variant::OP_BIT_XOR:
			return 7;
		case Variant::OP_BIT_OR:
			return 8;
		case Variant::OP_EQUAL:
		case Variant::OP_NOT_EQUAL:
		case Variant::OP_LESS:
		case Variant::OP_LESS_EQUAL:
		case Variant::OP_GREATER:
		case Variant::OP_GREATER_EQUAL:
			return 9;
		case Variant::OP_IN:
			return 11;
		case Variant::OP_NOT:
			r_unary = true;
			return 12;
		case Variant::OP_AND:
			return 13;
		case Variant::OP_OR:
			return 14;
		default:
			return 15;
	}
}

bool is_digit(char32_t c) {
	return c >= '0' && c <= '9';
}

bool is_hex_digit(char32_t c) {
	return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool is_name_start(char32_t c) {
	return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

double double_from_bits(uint64_t p_bits) {
	double d;
	memcpy(&d, &p_bits, sizeof(d));
	return d;
}

String interface_text(const char *p_text) {
	return TranslationServer::translate_interface_text(p_text);
}

} // namespace

void Expression::_set_error(const String &p_err) {
	if (error_set) {
		return;
	}
	error_str = p_err;
	error_set = true;
}

void Expression::_free_nodes() {
	while (nodes) {
		ENode *next = nodes->next;
		memdelete(nodes);
		nodes = next;
	}
}

Expression::~Expression() {
	_free_nodes();
}

// Tokenizer.

char32_t Expression::_get_char() {
	if (str_ofs >= expression.length()) {
		return 0;
	}
	return expression[str_ofs++];
}

void Expression::next_token(Token &r_token) {
	r_token.value = Variant();
	while (true) {
		char32_t cchar = _get_char();
		// Peeking does not consume; past the end it reads the terminator 0.
		char32_t next = str_ofs < expression.length() ? expression[str_ofs] : 0;
		switch (cchar) {
			case 0:
				r_token.type = TK_EOF;
				return;
			case '{':
				r_token.type = TK_CURLY_BRACKET_OPEN;
				return;
			case '}':
				r_token.type = TK_CURLY_BRACKET_CLOSE;
				return;
			case '[':
				r_token.type = TK_BRACKET_OPEN;
				return;
			case ']':
				r_token.type = TK_BRACKET_CLOSE;
				return;
			case '(':
				r_token.type = TK_PARENTHESIS_OPEN;
				return;
			case ')':
				r_token.type = TK_PARENTHESIS_CLOSE;
				return;
			case ':':
				r_token.type = TK_COLON;
				return;
			case ',':
				r_token.type = TK_COMMA;
				return;
			case '+':
				r_token.type = TK_OP_ADD;
				return;
			case '-':
				r_token.type = TK_OP_SUB;
				return;
			case '/':
				r_token.type = TK_OP_DIV;
				return;
			case '%':
				r_token.type = TK_OP_MOD;
				return;
			case '^':
				r_token.type = TK_OP_BIT_XOR;
				return;
			case '~':
				r_token.type = TK_OP_BIT_INVERT;
				return;
			case '*':
				if (next == '*') {
					str_ofs++;
					r_token.type = TK_OP_POW;
				} else {
					r_token.type = TK_OP_MUL;
				}
				return;
			case '&':
				if (next == '&') {
					str_ofs++;
					r_token.type = TK_OP_AND;
				} else {
					r_token.type = TK_OP_BIT_AND;
				}
				return;
			case '|':
				if (next == '|') {
					str_ofs++;
					r_token.type = TK_OP_OR;
				} else {
					r_token.type = TK_OP_BIT_OR;
				}
				return;
			case '!':
				if (next == '=') {
					str_ofs++;
					r_token.type = TK_OP_NOT_EQUAL;
				} else {
					r_token.type = TK_OP_NOT;
				}
				return;
			case '<':
				if (next == '=') {
					str_ofs++;
					r_token.type = TK_OP_LESS_EQUAL;
				} else if (next == '<') {
					str_ofs++;
					r_token.type = TK_OP_SHIFT_LEFT;
				} else {
					r_token.type = TK_OP_LESS;
				}
				return;
			case '>':
				if (next == '=') {
					str_ofs++;
					r_token.type = TK_OP_GREATER_EQUAL;
				} else if (next == '>') {
					str_ofs++;
					r_token.type = TK_OP_SHIFT_RIGHT;
				} else {
					r_token.type = TK_OP_GREATER;
				}
				return;
			case '=':
				if (next == '=') {
					str_ofs++;
					r_token.type = TK_OP_EQUAL;
				} else {
					_set_error("Expected '='");
					r_token.type = TK_ERROR;
				}
				return;
			case '"':
			case '\'':
				_read_string(cchar, r_token);
				return;
			case '$': {
				if (!is_digit(next)) {
					_set_error("Expected number after '$'");
					r_token.type = TK_ERROR;
					return;
				}
				// The index wraps like a 32-bit register; unsigned arithmetic keeps that defined.
				uint32_t index = 0;
				while (str_ofs < expression.length() && is_digit(expression[str_ofs])) {
					index = index * 10u + uint32_t(expression[str_ofs] - '0');
					str_ofs++;
				}
				r_token.type = TK_INPUT;
				r_token.value = int64_t(int32_t(index));
				return;
			}
			default: {
				if (cchar <= 32) {
					continue;
				}
				if (is_digit(cchar) || (cchar == '.' && is_digit(next))) {
					_read_number(r_token);
				} else if (cchar == '.') {
					r_token.type = TK_PERIOD;
				} else if (is_name_start(cchar)) {
					_read_name(r_token);
				} else {
					_set_error("Unexpected character.");
					r_token.type = TK_ERROR;
				}
				return;
			}
		}
	}
}

void Expression::_read_string(char32_t p_quote, Token &r_token) {
	String str;
	char32_t prev = 0; // A pending lead surrogate waiting for its trail.
	const char *failure = nullptr;
	while (!failure) {
		char32_t ch = _get_char();
		if (ch == 0) {
			failure = "Unterminated String";
			break;
		}
		if (ch == p_quote) {
			break;
		}
		char32_t res = ch;
		if (ch == '\\') {
			char32_t next = _get_char();
			if (next == 0) {
				failure = "Unterminated String";
				break;
			}
			switch (next) {
				case 'b':
					res = 8;
					break;
				case 't':
					res = 9;
					break;
				case 'n':
					res = 10;
					break;
				case 'f':
					res = 12;
					break;
				case 'r':
					res = 13;
					break;
				case 'u':
				case 'U': {
					int digits = next == 'U' ? 6 : 4;
					res = 0;
					for (int j = 0; j < digits; j++) {
						char32_t c = _get_char();
						if (c == 0) {
							failure = "Unterminated String";
							break;
						}
						if (!is_hex_digit(c)) {
							failure = "Malformed hex constant in string";
							break;
						}
						char32_t v = is_digit(c) ? c - '0' : (c >= 'a' ? c - 'a' + 10 : c - 'A' + 10);
						res = (res << 4) | v;
					}
				} break;
				default:
					res = next;
					break;
			}
			if (failure) {
				break;
			}
			if ((res & 0xfffffc00) == 0xd800) {
				if (prev != 0) {
					failure = "Invalid UTF-16 sequence in string, unpaired lead surrogate";
					break;
				}
				prev = res;
				continue;
			}
			if ((res & 0xfffffc00) == 0xdc00) {
				if (prev == 0) {
					failure = "Invalid UTF-16 sequence in string, unpaired trail surrogate";
					break;
				}
				res = 0x10000 + ((prev - 0xd800) << 10) + (res - 0xdc00);
				prev = 0;
			}
		}
		if (prev != 0) {
			failure = "Invalid UTF-16 sequence in string, unpaired lead surrogate";
			break;
		}
		str += res;
	}
	if (!failure && prev != 0) {
		failure = "Invalid UTF-16 sequence in string, unpaired lead surrogate";
	}
	if (failure) {
		_set_error(failure);
		r_token.type = TK_ERROR;
		return;
	}
	r_token.type = TK_CONSTANT;
	r_token.value = str;
}

void Expression::_read_number(Token &r_token) {
	enum State {
		READING_INT,
		READING_BIN,
		READING_HEX,
		READING_DEC,
		READING_EXP,
		READING_DONE,
	};
	State state = READING_INT;
	String num;
	bool is_float = false;
	bool bin_taken = false;
	bool hex_taken = false;
	bool exp_sign = false;
	bool exp_digits = false;
	int len = expression.length();
	int pos = str_ofs - 1; // The first code unit was already read.
	while (state != READING_DONE) {
		char32_t c = pos < len ? expression[pos] : 0;
		bool accept = false;
		switch (state) {
			case READING_INT:
				if (is_digit(c)) {
					accept = true;
					if (pos == str_ofs - 1 && c == '0') {
						char32_t n = pos + 1 < len ? expression[pos + 1] : 0;
						if (n == 'b') {
							state = READING_BIN;
						} else if (n == 'x') {
							state = READING_HEX;
						}
					}
				} else if (c == '.') {
					accept = true;
					is_float = true;
					state = READING_DEC;
				} else if (c == 'e') {
					accept = true;
					is_float = true;
					state = READING_EXP;
				}
				break;
			case READING_BIN:
				if (!bin_taken) {
					accept = c != 0;
					bin_taken = c == 'b';
				} else {
					accept = c == '0' || c == '1';
				}
				break;
			case READING_HEX:
				if (!hex_taken) {
					accept = c != 0;
					hex_taken = c == 'x';
				} else {
					accept = is_hex_digit(c);
				}
				break;
			case READING_DEC:
				if (is_digit(c)) {
					accept = true;
				} else if (c == 'e') {
					accept = true;
					state = READING_EXP;
				}
				break;
			case READING_EXP:
				if (is_digit(c)) {
					accept = true;
					exp_digits = true;
				} else if ((c == '+' || c == '-') && !exp_sign && !exp_digits) {
					accept = true;
					exp_sign = true;
				}
				break;
			case READING_DONE:
				break;
		}
		if (!accept) {
			state = READING_DONE;
			break;
		}
		num += c;
		pos++;
	}
	str_ofs = pos;
	r_token.type = TK_CONSTANT;
	if (is_float) {
		r_token.value = num.to_float();
	} else if (bin_taken) {
		r_token.value = num.bin_to_int();
	} else if (hex_taken) {
		r_token.value = num.hex_to_int();
	} else {
		r_token.value = num.to_int();
	}
}

void Expression::_read_name(Token &r_token) {
	int start = str_ofs - 1;
	while (str_ofs < expression.length() && (is_name_start(expression[str_ofs]) || is_digit(expression[str_ofs]))) {
		str_ofs++;
	}
	String id = expression.substr(start, str_ofs - start);

	r_token.type = TK_CONSTANT;
	if (id == "in") {
		r_token.type = TK_OP_IN;
	} else if (id == "null") {
		r_token.value = Variant();
	} else if (id == "true") {
		r_token.value = true;
	} else if (id == "false") {
		r_token.value = false;
	} else if (id == "PI") {
		r_token.value = double_from_bits(0x400921FB54442D18ull);
	} else if (id == "TAU") {
		r_token.value = double_from_bits(0x401921FB54442D18ull);
	} else if (id == "INF") {
		r_token.value = std::numeric_limits<double>::infinity();
	} else if (id == "NAN") {
		r_token.value = double_from_bits(0x7FF8000000000000ull);
	} else if (id == "not") {
		r_token.type = TK_OP_NOT;
	} else if (id == "or") {
		r_token.type = TK_OP_OR;
	} else if (id == "and") {
		r_token.type = TK_OP_AND;
	} else if (id == "self") {
		r_token.type = TK_SELF;
	} else {
		for (int i = 0; i < int(Variant::VARIANT_MAX); i++) {
			if (id == Variant::get_type_name(Variant::Type(i))) {
				r_token.type = TK_BASIC_TYPE;
				r_token.value = i;
				return;
			}
		}
		r_token.type = VariantUtility::has_utility_function(StringName(id)) ? TK_BUILTIN_FUNC : TK_IDENTIFIER;
		r_token.value = id;
	}
}

// Parser.

bool Expression::_parse_arguments(Vector<ENode *> &r_args) {
	Token tk;
	while (true) {
		int cofs = str_ofs;
		next_token(tk);
		if (tk.type == TK_PARENTHESIS_CLOSE) {
			return true;
		}
		str_ofs = cofs;
		ENode *arg = _parse_expression();
		if (!arg) {
			return false;
		}
		r_args.push_back(arg);
		cofs = str_ofs;
		next_token(tk);
		if (tk.type == TK_COMMA) {
			continue;
		}
		if (tk.type == TK_PARENTHESIS_CLOSE) {
			str_ofs = cofs;
			continue;
		}
		_set_error("Expected ',' or ')'");
	}
}

namespace {

// Restores the recursion count however _parse_expression leaves.
struct DepthScope {
	int &depth;
	explicit DepthScope(int &p_depth)
		: depth(p_depth) { depth++; }
	~DepthScope() { depth--; }
};

struct PendingEntry {
	bool is_op = false;
	Variant::Operator op = Variant::OP_ADD;
	Expression::ENode *node = nullptr;
};

} // namespace

Expression::ENode *Expression::_parse_expression() {
	if (parse_depth >= MAX_DEPTH) {
		_set_error(NESTING_ERROR);
		return nullptr;
	}
	DepthScope scope(parse_depth);

	Vector<PendingEntry> pending;
	Token tk;
	while (true) {
		next_token(tk);
		if (error_set) {
			return nullptr;
		}
		ENode *expr = nullptr;

		switch (tk.type) {
			case TK_CURLY_BRACKET_OPEN: {
				DictionaryNode *dn = alloc_node<DictionaryNode>();
				while (true) {
					int cofs = str_ofs;
					next_token(tk);
					if (tk.type == TK_CURLY_BRACKET_CLOSE) {
						break;
					}
					str_ofs = cofs;
					ENode *key = _parse_expression();
					if (!key) {
						return nullptr;
					}
					dn->dict.push_back(key);
					next_token(tk);
					if (tk.type != TK_COLON) {
						_set_error("Expected ':'");
						return nullptr;
					}
					ENode *value = _parse_expression();
					if (!value) {
						return nullptr;
					}
					dn->dict.push_back(value);
					cofs = str_ofs;
					next_token(tk);
					if (tk.type == TK_CURLY_BRACKET_CLOSE) {
						str_ofs = cofs;
					} else if (tk.type != TK_COMMA) {
						_set_error("Expected ',' or '}'");
					}
				}
				expr = dn;
			} break;
			case TK_BRACKET_OPEN: {
				ArrayNode *an = alloc_node<ArrayNode>();
				while (true) {
					int cofs = str_ofs;
					next_token(tk);
					if (tk.type == TK_BRACKET_CLOSE) {
						break;
					}
					str_ofs = cofs;
					ENode *element = _parse_expression();
					if (!element) {
						return nullptr;
					}
					an->array.push_back(element);
					cofs = str_ofs;
					next_token(tk);
					if (tk.type == TK_BRACKET_CLOSE) {
						str_ofs = cofs;
					} else if (tk.type != TK_COMMA) {
						_set_error("Expected ',' or ']'");
					}
				}
				expr = an;
			} break;
			case TK_PARENTHESIS_OPEN: {
				ENode *inner = _parse_expression();
				if (error_set) {
					return nullptr;
				}
				next_token(tk);
				if (tk.type != TK_PARENTHESIS_CLOSE) {
					_set_error("Expected ')'");
					return nullptr;
				}
				expr = inner;
			} break;
			case TK_IDENTIFIER: {
				String identifier = tk.value;
				int cofs = str_ofs;
				next_token(tk);
				if (tk.type == TK_PARENTHESIS_OPEN) {
					CallNode *call = alloc_node<CallNode>();
					call->method = StringName(identifier);
					call->base = alloc_node<SelfNode>();
					if (!_parse_arguments(call->arguments)) {
						return nullptr;
					}
					expr = call;
					break;
				}
				str_ofs = cofs;
				int input_index = input_names.find(identifier);
				if (input_index != -1) {
					InputNode *input = alloc_node<InputNode>();
					input->index = input_index;
					expr = input;
				} else {
					NamedIndexNode *index = alloc_node<NamedIndexNode>();
					index->base = alloc_node<SelfNode>();
					index->name = StringName(identifier);
					expr = index;
				}
			} break;
			case TK_BUILTIN_FUNC: {
				StringName func = StringName(String(tk.value));
				next_token(tk);
				if (tk.type != TK_PARENTHESIS_OPEN) {
					_set_error("Expected '('");
					return nullptr;
				}
				BuiltinFuncNode *bifunc = alloc_node<BuiltinFuncNode>();
				bifunc->func = func;
				if (!_parse_arguments(bifunc->arguments)) {
					return nullptr;
				}
				if (!VariantUtility::is_utility_function_vararg(func)) {
					int expected = VariantUtility::get_utility_function_argument_count(func);
					if (expected != bifunc->arguments.size()) {
						_set_error("Builtin func '" + String(func) + "' expects " + itos(expected) + " arguments.");
					}
				}
				expr = bifunc;
			} break;
			case TK_SELF:
				expr = alloc_node<SelfNode>();
				break;
			case TK_CONSTANT: {
				ConstantNode *constant = alloc_node<ConstantNode>();
				constant->value = tk.value;
				expr = constant;
			} break;
			case TK_BASIC_TYPE: {
				Variant::Type bt = Variant::Type(int(tk.value));
				next_token(tk);
				if (tk.type != TK_PARENTHESIS_OPEN) {
					_set_error("Expected '('");
					return nullptr;
				}
				ConstructorNode *constructor = alloc_node<ConstructorNode>();
				constructor->data_type = bt;
				if (!_parse_arguments(constructor->arguments)) {
					return nullptr;
				}
				expr = constructor;
			} break;
			case TK_OP_SUB:
			case TK_OP_NOT: {
				PendingEntry e;
				e.is_op = true;
				e.op = tk.type == TK_OP_SUB ? Variant::OP_NEGATE : Variant::OP_NOT;
				pending.push_back(e);
				if (pending.size() > 2 * MAX_DEPTH) {
					_set_error(NESTING_ERROR);
					return nullptr;
				}
				continue;
			}
			case TK_INPUT: {
				InputNode *input = alloc_node<InputNode>();
				input->index = int(tk.value);
				expr = input;
			} break;
			default:
				_set_error("Expected expression.");
				return nullptr;
		}

		// Suffixes: indexing, member reads and method calls.
		while (true) {
			int cofs = str_ofs;
			next_token(tk);
			if (error_set) {
				return nullptr;
			}
			if (tk.type == TK_BRACKET_OPEN) {
				IndexNode *index = alloc_node<IndexNode>();
				index->base = expr;
				ENode *what = _parse_expression();
				if (!what) {
					return nullptr;
				}
				index->index = what;
				next_token(tk);
				if (tk.type != TK_BRACKET_CLOSE) {
					_set_error("Expected ']' at end of index.");
					return nullptr;
				}
				expr = index;
			} else if (tk.type == TK_PERIOD) {
				next_token(tk);
				if (tk.type != TK_IDENTIFIER && tk.type != TK_BUILTIN_FUNC) {
					_set_error("Expected identifier after '.'");
					return nullptr;
				}
				StringName name = StringName(String(tk.value));
				int name_end = str_ofs;
				next_token(tk);
				if (tk.type == TK_PARENTHESIS_OPEN) {
					CallNode *call = alloc_node<CallNode>();
					call->base = expr;
					call->method = name;
					if (!_parse_arguments(call->arguments)) {
						return nullptr;
					}
					expr = call;
				} else {
					str_ofs = name_end;
					NamedIndexNode *index = alloc_node<NamedIndexNode>();
					index->base = expr;
					index->name = name;
					expr = index;
				}
			} else {
				str_ofs = cofs;
				break;
			}
		}

		PendingEntry operand;
		operand.node = expr;
		pending.push_back(operand);

		int cofs = str_ofs;
		next_token(tk);
		if (error_set) {
			return nullptr;
		}
		if (tk.type < TK_OP_IN || tk.type > TK_OP_BIT_INVERT) {
			str_ofs = cofs;
			break;
		}
		PendingEntry op;
		op.is_op = true;
		op.op = token_operators[tk.type - TK_OP_IN];
		pending.push_back(op);
		// Every operator adds a level to the tree; refusing here also bounds the fold's rescans.
		if (pending.size() > 2 * MAX_DEPTH) {
			_set_error(NESTING_ERROR);
			return nullptr;
		}
	}

	// Fold by priority; among equals the leftmost goes first.
	while (pending.size() > 1) {
		int next_op = -1;
		int min_priority = 0x7fffffff;
		bool is_unary = false;
		for (int i = 0; i < pending.size(); i++) {
			if (!pending[i].is_op) {
				continue;
			}
			bool unary;
			int priority = operator_priority(pending[i].op, unary);
			if (priority < min_priority) {
				min_priority = priority;
				next_op = i;
				is_unary = unary;
			}
		}

		if (next_op == -1) {
			_set_error("Yet another parser bug....");
			ERR_FAIL_V(nullptr);
		}

		if (is_unary) {
			int expr_pos = next_op;
			while (expr_pos < pending.size() && pending[expr_pos].is_op) {
				expr_pos++;
			}
			if (expr_pos == pending.size()) {
				_set_error("Yet another parser bug....");
				ERR_FAIL_V(nullptr);
			}
			// A run of prefix operators nests inside out.
			for (int i = expr_pos - 1; i >= next_op; i--) {
				OperatorNode *op = alloc_node<OperatorNode>();
				op->op = pending[i].op;
				op->nodes[0] = pending[i + 1].node;
				op->nodes[1] = nullptr;
				pending.write[i].is_op = false;
				pending.write[i].node = op;
				pending.remove_at(i + 1);
			}
		} else {
			if (next_op < 1 || next_op >= pending.size() - 1 || pending[next_op - 1].is_op) {
				_set_error("Yet another parser bug....");
				ERR_FAIL_V(nullptr);
			}
			OperatorNode *op = alloc_node<OperatorNode>();
			op->op = pending[next_op].op;
			if (pending[next_op + 1].is_op) {
				_set_error("Unexpected two consecutive operators.");
				return nullptr;
			}
			op->nodes[0] = pending[next_op - 1].node;
			op->nodes[1] = pending[next_op + 1].node;
			pending.write[next_op - 1].node = op;
			pending.remove_at(next_op);
			pending.remove_at(next_op);
		}
	}

	return pending[0].node;
}

// Operator chains and suffix chains deepen the tree without recursing in the parser, so the
// tree itself is measured, with an explicit stack.
bool Expression::_exceeds_depth(const ENode *p_root) const {
	struct Item {
		const ENode *node;
		int depth;
	};
	Vector<Item> stack;
	stack.push_back({ p_root, 1 });
	while (!stack.is_empty()) {
		Item item = stack[stack.size() - 1];
		stack.remove_at(stack.size() - 1);
		if (item.depth > MAX_DEPTH) {
			return true;
		}
		auto push = [&](const ENode *p_child) {
			if (p_child) {
				stack.push_back({ p_child, item.depth + 1 });
			}
		};
		auto push_all = [&](const Vector<ENode *> &p_children) {
			for (int i = 0; i < p_children.size(); i++) {
				push(p_children[i]);
			}
		};
		const ENode *n = item.node;
		switch (n->type) {
			case ENode::TYPE_OPERATOR:
				push(static_cast<const OperatorNode *>(n)->nodes[0]);
				push(static_cast<const OperatorNode *>(n)->nodes[1]);
				break;
			case ENode::TYPE_INDEX:
				push(static_cast<const IndexNode *>(n)->base);
				push(static_cast<const IndexNode *>(n)->index);
				break;
			case ENode::TYPE_NAMED_INDEX:
				push(static_cast<const NamedIndexNode *>(n)->base);
				break;
			case ENode::TYPE_ARRAY:
				push_all(static_cast<const ArrayNode *>(n)->array);
				break;
			case ENode::TYPE_DICTIONARY:
				push_all(static_cast<const DictionaryNode *>(n)->dict);
				break;
			case ENode::TYPE_CONSTRUCTOR:
				push_all(static_cast<const ConstructorNode *>(n)->arguments);
				break;
			case ENode::TYPE_BUILTIN_FUNC:
				push_all(static_cast<const BuiltinFuncNode *>(n)->arguments);
				break;
			case ENode::TYPE_CALL:
				push(static_cast<const CallNode *>(n)->base);
				push_all(static_cast<const CallNode *>(n)->arguments);
				break;
			default:
				break;
		}
	}
	return false;
}

Error Expression::parse(const String &p_expression, const Vector<String> &p_input_names) {
	_free_nodes();
	root = nullptr;

	error_str = String();
	error_set = false;
	str_ofs = 0;
	parse_depth = 0;
	input_names = p_input_names;
	expression = p_expression;

	root = _parse_expression();
	if (!error_set && _exceeds_depth(root)) {
		_set_error(NESTING_ERROR);
	}
	if (error_set) {
		root = nullptr;
		_free_nodes();
		return ERR_INVALID_PARAMETER;
	}
	return OK;
}

// Evaluation.

namespace {

// Evaluates the arguments into one vector of values and hands out pointers to them in order.
struct ArgumentValues {
	Vector<Variant> values;
	Vector<const Variant *> pointers;

	void point() {
		pointers.resize(values.size());
		for (int i = 0; i < values.size(); i++) {
			pointers.write[i] = &values[i];
		}
	}
	const Variant **ptr() { return pointers.is_empty() ? nullptr : pointers.ptrw(); }
};

_NO_INLINE_ String invalid_operands_text(Variant::Operator p_op, Variant::Type p_type_a, Variant::Type p_type_b) {
	return vformat(interface_text("Invalid operands to operator %s, %s and %s."), Variant::get_operator_name(p_op), Variant::get_type_name(p_type_a), Variant::get_type_name(p_type_b));
}

// Operators on these may reach an object's code (its text, its properties), which could change
// anything, the inputs array among it.
bool may_run_code(Variant::Type p_type) {
	switch (p_type) {
		case Variant::OBJECT:
		case Variant::CALLABLE:
		case Variant::SIGNAL:
		case Variant::ARRAY:
		case Variant::DICTIONARY:
			return true;
		default:
			return false;
	}
}

// A value of the type for the validated forms to write into, for the types a value holds in
// itself. For a shared payload (a packed array's holder) the write into a copy of the empty
// result would reach every copy, so those types take the checking form.
bool empty_result_of(Variant::Type p_type, Variant &r_value) {
	switch (p_type) {
		case Variant::BOOL:
			r_value = false;
			return true;
		case Variant::INT:
			r_value = int64_t(0);
			return true;
		case Variant::FLOAT:
			r_value = 0.0;
			return true;
		case Variant::VECTOR2:
			r_value = Vector2();
			return true;
		case Variant::VECTOR2I:
			r_value = Vector2i();
			return true;
		case Variant::RECT2:
			r_value = Rect2();
			return true;
		case Variant::RECT2I:
			r_value = Rect2i();
			return true;
		case Variant::VECTOR3:
			r_value = Vector3();
			return true;
		case Variant::VECTOR3I:
			r_value = Vector3i();
			return true;
		case Variant::PLANE:
			r_value = Plane();
			return true;
		case Variant::QUATERNION:
			r_value = Quaternion();
			return true;
		case Variant::COLOR:
			r_value = Color();
			return true;
		default:
			return false;
	}
}

} // namespace

bool Expression::_execute(Run &p_run, ENode *p_node, Variant &r_ret) {
	auto evaluate_arguments = [&](const Vector<ENode *> &p_nodes, ArgumentValues &r_args) -> bool {
		r_args.values.resize(p_nodes.size());
		for (int i = 0; i < p_nodes.size(); i++) {
			Variant value;
			if (_execute(p_run, p_nodes[i], value)) {
				return false;
			}
			r_args.values.write[i] = value;
		}
		r_args.point();
		return true;
	};

	switch (p_node->type) {
		case ENode::TYPE_INPUT:
		case ENode::TYPE_CONSTANT:
		case ENode::TYPE_SELF:
		case ENode::TYPE_OPERATOR:
			break;
		default:
			p_run.input_data = nullptr;
			break;
	}
	switch (p_node->type) {
		case ENode::TYPE_INPUT: {
			const InputNode *in = static_cast<const InputNode *>(p_node);
			if (in->index < 0 || in->index >= p_run.inputs.size()) {
				p_run.error = vformat(interface_text("Invalid input %d (not passed) in expression"), in->index);
				return true;
			}
			r_ret = p_run.inputs[in->index];
		} break;
		case ENode::TYPE_CONSTANT:
			r_ret = static_cast<const ConstantNode *>(p_node)->value;
			break;
		case ENode::TYPE_SELF:
			if (!p_run.instance) {
				p_run.error = interface_text("self can't be used because instance is null (not passed)");
				return true;
			}
			r_ret = Variant(p_run.instance);
			break;
		case ENode::TYPE_OPERATOR:
			return _execute_operator(p_run, static_cast<OperatorNode *>(p_node), r_ret);
		case ENode::TYPE_INDEX: {
			const IndexNode *index = static_cast<const IndexNode *>(p_node);
			Variant base;
			if (_execute(p_run, index->base, base)) {
				return true;
			}
			Variant idx;
			if (_execute(p_run, index->index, idx)) {
				return true;
			}
			bool valid = false;
			r_ret = VariantSetGet::get(base, idx, valid);
			if (!valid) {
				p_run.error = vformat(interface_text("Invalid index of type %s for base type %s"), Variant::get_type_name(idx.get_type()), Variant::get_type_name(base.get_type()));
				return true;
			}
		} break;
		case ENode::TYPE_NAMED_INDEX: {
			const NamedIndexNode *index = static_cast<const NamedIndexNode *>(p_node);
			Variant base;
			if (_execute(p_run, index->base, base)) {
				return true;
			}
			bool valid = false;
			r_ret = VariantSetGet::get_named(base, index->name, valid);
			if (!valid) {
				p_run.error = vformat(interface_text("Invalid named index '%s' for base type %s"), String(index->name), Variant::get_type_name(base.get_type()));
				return true;
			}
		} break;
		case ENode::TYPE_ARRAY: {
			const ArrayNode *an = static_cast<const ArrayNode *>(p_node);
			Array arr;
			arr.resize(an->array.size());
			for (int i = 0; i < an->array.size(); i++) {
				Variant value;
				if (_execute(p_run, an->array[i], value)) {
					return true;
				}
				arr.set(i, value);
			}
			r_ret = arr;
		} break;
		case ENode::TYPE_DICTIONARY: {
			const DictionaryNode *dn = static_cast<const DictionaryNode *>(p_node);
			Dictionary d;
			for (int i = 0; i + 1 < dn->dict.size(); i += 2) {
				Variant key;
				if (_execute(p_run, dn->dict[i], key)) {
					return true;
				}
				Variant value;
				if (_execute(p_run, dn->dict[i + 1], value)) {
					return true;
				}
				d[key] = value;
			}
			r_ret = d;
		} break;
		case ENode::TYPE_CONSTRUCTOR: {
			const ConstructorNode *constructor = static_cast<const ConstructorNode *>(p_node);
			ArgumentValues args;
			if (!evaluate_arguments(constructor->arguments, args)) {
				return true;
			}
			Callable::CallError ce;
			Variant::construct(constructor->data_type, r_ret, args.ptr(), args.values.size(), ce);
			if (ce.error != Callable::CallError::CALL_OK) {
				p_run.error = vformat(interface_text("Invalid arguments to construct '%s'"), Variant::get_type_name(constructor->data_type));
				return true;
			}
		} break;
		case ENode::TYPE_BUILTIN_FUNC: {
			const BuiltinFuncNode *bifunc = static_cast<const BuiltinFuncNode *>(p_node);
			ArgumentValues args;
			if (!evaluate_arguments(bifunc->arguments, args)) {
				return true;
			}
			r_ret = Variant();
			Callable::CallError ce;
			VariantUtility::call_utility_function(bifunc->func, &r_ret, args.ptr(), args.values.size(), ce);
			if (ce.error != Callable::CallError::CALL_OK) {
				p_run.error = "Builtin Call Failed. " + Variant::get_call_error_text(nullptr, bifunc->func, args.ptr(), args.values.size(), ce);
				return true;
			}
		} break;
		case ENode::TYPE_CALL: {
			const CallNode *call = static_cast<const CallNode *>(p_node);
			Variant base;
			if (_execute(p_run, call->base, base)) {
				return true;
			}
			ArgumentValues args;
			if (!evaluate_arguments(call->arguments, args)) {
				return true;
			}
			Callable::CallError ce;
			ce.error = Callable::CallError::CALL_OK;
			if (p_run.const_calls_only) {
				base.call_const(call->method, args.ptr(), args.values.size(), r_ret, ce);
			} else {
				base.callp(call->method, args.ptr(), args.values.size(), r_ret, ce);
			}
			if (ce.error != Callable::CallError::CALL_OK) {
				p_run.error = vformat(interface_text("On call to '%s':"), String(call->method));
				return true;
			}
		} break;
	}
	return false;
}

_FORCE_INLINE_ bool Expression::_operand(Run &p_run, ENode *p_node, bool p_input_in_place, Variant &r_scratch, const Variant *&r_value) {
	// A constant changes only when a new parse frees the whole tree.
	if (p_node->type == ENode::TYPE_CONSTANT) {
		r_value = &static_cast<const ConstantNode *>(p_node)->value;
		return false;
	}
	if (p_node->type == ENode::TYPE_INPUT) {
		const int index = static_cast<const InputNode *>(p_node)->index;
		if (p_run.input_data && index >= 0 && index < p_run.input_count) {
			if (p_input_in_place) {
				r_value = &p_run.input_data[index];
			} else {
				r_scratch = p_run.input_data[index];
				r_value = &r_scratch;
			}
			return false;
		}
		if (p_input_in_place && index >= 0 && index < p_run.inputs.size()) {
			r_value = &p_run.inputs[index];
			return false;
		}
	}
	r_value = &r_scratch;
	if (p_node->type == ENode::TYPE_OPERATOR) {
		return _execute_operator(p_run, static_cast<OperatorNode *>(p_node), r_scratch);
	}
	return _execute(p_run, p_node, r_scratch);
}

bool Expression::_execute_operator(Run &p_run, OperatorNode *p_op, Variant &r_ret) {
	ENode *left = p_op->nodes[0];
	ENode *right = p_op->nodes[1];
	// The left input is read in place only when nothing runs before the operator that could
	// change the inputs, and when the read is not a read-only array's shared scratch copy, which
	// the right operand's read would overwrite.
	const bool right_is_leaf = !right || right->type == ENode::TYPE_CONSTANT || right->type == ENode::TYPE_INPUT;
	const bool left_in_place = right_is_leaf && (left->type != ENode::TYPE_INPUT || p_run.input_data || !p_run.inputs.is_read_only());
	Variant scratch_a;
	Variant scratch_b;
	const Variant *a = nullptr;
	const Variant *b = &scratch_b;
	if (_operand(p_run, left, left_in_place, scratch_a, a)) {
		return true;
	}
	if (right && _operand(p_run, right, true, scratch_b, b)) {
		return true;
	}

	const Variant::Type type_a = a->get_type();
	const Variant::Type type_b = b->get_type();
	if (unlikely(type_a != p_op->last_type_a || type_b != p_op->last_type_b)) {
		_pick_evaluator(p_op, type_a, type_b);
	}
	if (p_op->validated && &r_ret != a && &r_ret != b) {
		if (r_ret.get_type() != p_op->empty_result.get_type()) {
			r_ret = p_op->empty_result;
		}
		p_op->validated(a, b, &r_ret);
		if (may_run_code(type_a) || may_run_code(type_b)) {
			p_run.input_data = nullptr;
		}
		return false;
	}
	bool valid = true;
	Variant::evaluate(p_op->op, *a, *b, r_ret, valid);
	p_run.input_data = nullptr;
	if (!valid) {
		p_run.error = invalid_operands_text(p_op->op, type_a, type_b);
		return true;
	}
	return false;
}

void Expression::_pick_evaluator(OperatorNode *p_op, Variant::Type p_type_a, Variant::Type p_type_b) {
	p_op->last_type_a = p_type_a;
	p_op->last_type_b = p_type_b;
	p_op->validated = nullptr;
	p_op->empty_result = Variant();
	if (Variant::can_operator_refuse(p_op->op, p_type_a, p_type_b)) {
		return;
	}
	if (!empty_result_of(Variant::get_operator_return_type(p_op->op, p_type_a, p_type_b), p_op->empty_result)) {
		return;
	}
	p_op->validated = Variant::get_validated_operator_evaluator(p_op->op, p_type_a, p_type_b);
}

Expression::Run::Run(const Array &p_inputs, Object *p_instance, bool p_const_calls_only, String &r_error)
	: inputs(p_inputs), instance(p_instance), const_calls_only(p_const_calls_only), error(r_error) {
	if (!p_inputs.is_read_only()) {
		input_count = p_inputs.size();
		input_data = input_count > 0 ? &p_inputs[0] : nullptr;
	}
}

bool Expression::execute_node(const Array &p_inputs, Object *p_instance, ENode *p_node, Variant &r_ret, bool p_const_calls_only, String &r_error_str) {
	Run run(p_inputs, p_instance, p_const_calls_only, r_error_str);
	return _execute(run, p_node, r_ret);
}

Variant Expression::execute(const Array &p_inputs, Object *p_base, bool p_show_error, bool p_const_calls_only) {
	ERR_FAIL_COND_V_MSG(error_set, Variant(), "There was previously a parse error: " + error_str + ".");

	execution_error = false;
	Variant output;
	String error_txt;
	bool err = execute_node(p_inputs, p_base, root, output, p_const_calls_only, error_txt);
	if (err) {
		execution_error = true;
		error_str = error_txt;
		ERR_FAIL_COND_V_MSG(p_show_error, Variant(), error_str);
	}
	return output;
}

void Expression::_bind_methods() {
	ClassDB::bind_method(D_METHOD("parse", "expression", "input_names"), &Expression::parse, DEFVAL(Vector<String>()));
	ClassDB::bind_method(D_METHOD("execute", "inputs", "base_instance", "show_error", "const_calls_only"), &Expression::execute, DEFVAL(Array()), DEFVAL(Variant()), DEFVAL(true), DEFVAL(false));
	ClassDB::bind_method(D_METHOD("has_execute_failed"), &Expression::has_execute_failed);
	ClassDB::bind_method(D_METHOD("get_error_text"), &Expression::get_error_text);
}
