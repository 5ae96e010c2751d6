#pragma once

// One fuzzing step over the tokenizer and the parser, shared by the seeded robustness test and
// the libFuzzer harness: false when the token stream did not end in TK_EOF in time.

#include "modules/qzscript/qzscript_parser.h"

#include <cstddef>
#include <cstdint>

inline bool qzscript_fuzz_one(const uint8_t *p_data, size_t p_size) {
	// Invalid UTF-8 is the loader's concern; the replacement characters it leaves are fine here.
	String source;
	source.parse_utf8(reinterpret_cast<const char *>(p_data), int(p_size));

	// Every scan makes progress or ends: a source yields at most a few tokens per character.
	QZScriptTokenizer tokenizer;
	tokenizer.set_source_code(source);
	const int64_t limit = 4 * int64_t(source.length()) + 64;
	bool ended = false;
	for (int64_t i = 0; i < limit; i++) {
		const QZScriptTokenizer::Token token = tokenizer.scan();
		if (token.type == QZScriptTokenizer::Token::TK_EOF) {
			ended = true;
			break;
		}
		// Brackets switch the line structure off as the parser does, to reach those paths too.
		if (token.type == QZScriptTokenizer::Token::LEFT_PAREN) {
			tokenizer.set_multiline_mode(true);
		} else if (token.type == QZScriptTokenizer::Token::RIGHT_PAREN) {
			tokenizer.set_multiline_mode(false);
		}
	}
	if (!ended) {
		return false;
	}

	QZScriptParser parser;
	parser.parse(source, "res://fuzz.qz");
	return true;
}
