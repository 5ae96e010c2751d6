#include "core/string/plural_rules.h"

#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

TEST(PluralRule, Hello) {
	PluralRule rule;
	ASSERT_EQ(rule.parse("n != 1"), OK);
	EXPECT_TRUE(rule.is_valid());
	EXPECT_EQ(rule.evaluate(1), 0u);
	EXPECT_EQ(rule.evaluate(0), 1u);
	EXPECT_EQ(rule.evaluate(2), 1u);
}

struct EvalCase {
	const char *rule;
	uint64_t n;
	uint64_t expected;
};

TEST(PluralRule, Grammar) {
	static const EvalCase cases[] = {
		{ "0", 5, 0 },
		{ "n", 7, 7 },
		{ "42", 0, 42 },
		{ "18446744073709551615", 0, UINT64_MAX },
		// Precedence: * / % over + - over comparisons over equality over && over || over ?:.
		{ "1 + 2 * 3", 0, 7 },
		{ "(1 + 2) * 3", 0, 9 },
		{ "7 - 2 - 1", 0, 4 },
		{ "100 / 10 / 5", 0, 2 },
		{ "n % 10 * 2", 13, 6 },
		{ "1 < 2 == 1", 0, 1 },
		{ "2 == 2 < 3", 0, 0 },
		{ "n == 1 || n == 2 && 0", 1, 1 },
		{ "n == 1 || n == 2 && 0", 2, 0 },
		{ "0 && 1 || 1", 0, 1 },
		{ "n ? 5 : 6", 0, 6 },
		{ "n ? 5 : 6", 3, 5 },
		// ?: nests to the right, also in its middle part.
		{ "n == 1 ? 0 : n == 2 ? 1 : 2", 2, 1 },
		{ "n == 1 ? 0 : n == 2 ? 1 : 2", 9, 2 },
		{ "n > 1 ? n > 5 ? 2 : 1 : 0", 3, 1 },
		{ "n > 1 ? n > 5 ? 2 : 1 : 0", 6, 2 },
		{ "n > 1 ? n > 5 ? 2 : 1 : 0", 0, 0 },
		// ! binds tighter than any binary operator.
		{ "!n == 1", 0, 1 },
		{ "!n == 1", 1, 0 },
		{ "!(n == 1)", 1, 0 },
		{ "!!n", 9, 1 },
		// && and || give 0 or 1, comparisons too.
		{ "n && 7", 3, 1 },
		{ "n || 0", 3, 1 },
		{ "(n > 2) + (n > 5)", 6, 2 },
		// Unsigned arithmetic, as the C library computes it.
		{ "n - 2 > 5", 1, 1 },
		{ "0 - 1", 0, UINT64_MAX },
		{ "n * 2", 9223372036854775808u, 0 },
		// White space anywhere between tokens; none needed.
		{ " \t( n%10==1&&n%100!=11 )\n", 21, 1 },
		{ "n>=2&&n<=4", 3, 1 },
	};
	for (const EvalCase &c : cases) {
		PluralRule rule;
		ASSERT_EQ(rule.parse(c.rule), OK) << c.rule;
		EXPECT_EQ(rule.evaluate(c.n), c.expected) << c.rule << " for n = " << c.n;
	}
}

// The right side of && and || runs only when needed, so a guarded division never divides by 0.
TEST(PluralRule, ShortCircuit) {
	ReportCapture capture;
	PluralRule rule;
	ASSERT_EQ(rule.parse("n != 0 && 10 / n == 2"), OK);
	EXPECT_EQ(rule.evaluate(0), 0u);
	EXPECT_EQ(rule.evaluate(5), 1u);
	ASSERT_EQ(rule.parse("n == 0 || 10 % n"), OK);
	EXPECT_EQ(rule.evaluate(0), 1u);
	EXPECT_EQ(rule.evaluate(5), 0u);
	EXPECT_EQ(rule.evaluate(3), 1u);
	ASSERT_EQ(rule.parse("n ? 10 / n : 7"), OK);
	EXPECT_EQ(rule.evaluate(0), 7u);
	EXPECT_EQ(capture.count(), 0u);
}

// Real catalogues' rules against the forms GNU gettext gives them for n = 0..1000.
TEST(PluralRule, MatchesGettextOnRealCatalogues) {
	std::ifstream file(OZMAR_TEST_DATA "/string/plural_forms.txt");
	ASSERT_TRUE(file.is_open());
	int rules = 0;
	std::string line;
	while (std::getline(file, line)) {
		if (line.empty() || line[0] == '#') {
			continue;
		}
		std::istringstream fields(line);
		std::string locale, forms, expression, expected;
		std::getline(fields, locale, '\t');
		std::getline(fields, forms, '\t');
		std::getline(fields, expression, '\t');
		std::getline(fields, expected, '\t');
		ASSERT_EQ(expected.size(), 1001u) << locale;

		PluralRule rule;
		ASSERT_EQ(rule.parse(String::from_utf8(expression.c_str())), OK) << locale;
		std::string got;
		for (uint64_t n = 0; n <= 1000; n++) {
			got += char('0' + rule.evaluate(n));
		}
		EXPECT_EQ(got, expected) << locale << ": " << expression;
		rules++;
	}
	EXPECT_GE(rules, 8);
}

TEST(PluralRule, NestingIsBoundedNotLength) {
	auto nested = [](int p_levels) {
		std::string text;
		for (int i = 0; i < p_levels; i++) {
			text += "(";
		}
		text += "n";
		for (int i = 0; i < p_levels; i++) {
			text += ")";
		}
		return text;
	};
	ReportCapture capture;
	PluralRule rule;
	// The whole expression is one level, each parenthesis one more.
	EXPECT_EQ(rule.parse(nested(PluralRule::MAX_NESTING - 1).c_str()), OK);
	EXPECT_EQ(rule.evaluate(3), 3u);
	EXPECT_EQ(rule.parse((std::string(PluralRule::MAX_NESTING - 1, '!') + "n").c_str()), OK);
	EXPECT_EQ(rule.evaluate(3), 0u);
	// Every level holding pending operands still fits the value stack.
	std::string deep = "n";
	for (int i = 1; i < PluralRule::MAX_NESTING; i++) {
		deep = "n == n < n + n * (" + deep + ")";
	}
	EXPECT_EQ(rule.parse(deep.c_str()), OK);
	EXPECT_EQ(capture.count(), 0u);

	EXPECT_EQ(rule.parse(nested(PluralRule::MAX_NESTING).c_str()), ERR_PARSE_ERROR);
	EXPECT_EQ(rule.parse(nested(100000).c_str()), ERR_PARSE_ERROR);
	EXPECT_EQ(rule.parse((std::string(100000, '!') + "n").c_str()), ERR_PARSE_ERROR);
	EXPECT_EQ(capture.count(), 3u);

	// A long flat rule is no deeper than a short one.
	std::string flat = "n";
	for (int i = 0; i < 10000; i++) {
		flat += " + 1";
	}
	EXPECT_EQ(rule.parse(flat.c_str()), OK);
	EXPECT_EQ(rule.evaluate(5), 10005u);
	std::string chain = "0";
	for (int i = 0; i < 200; i++) {
		chain = "n == " + std::to_string(i) + " ? " + std::to_string(i % 7) + " : " + chain;
	}
	// Each ?: opens a level for its branches: a chain of 200 forms is refused.
	EXPECT_EQ(rule.parse(chain.c_str()), ERR_PARSE_ERROR);
}

struct BadRuleCase {
	const char *rule;
	const char *message;
};

TEST(PluralRule, BadRulesAreReported) {
	static const BadRuleCase cases[] = {
		{ "", "Invalid plural rule \"\": the rule ends too early at position 0." },
		{ "n ==", "Invalid plural rule \"n ==\": the rule ends too early at position 4." },
		{ "n == 1 ?", "Invalid plural rule \"n == 1 ?\": the rule ends too early at position 8." },
		{ "n ? 1", "Invalid plural rule \"n ? 1\": expected \":\" at position 5." },
		{ "(n == 1", "Invalid plural rule \"(n == 1\": expected \")\" at position 7." },
		{ "n == 1)", "Invalid plural rule \"n == 1)\": unexpected text after the expression at position 6." },
		{ "n = 1", "Invalid plural rule \"n = 1\": unexpected text after the expression at position 2." },
		{ "n | 1", "Invalid plural rule \"n | 1\": unexpected text after the expression at position 2." },
		{ "n == x", "Invalid plural rule \"n == x\": expected a number, \"n\", \"!\" or \"(\" at position 5." },
		{ "-1", "Invalid plural rule \"-1\": expected a number, \"n\", \"!\" or \"(\" at position 0." },
		{ "!= 1", "Invalid plural rule \"!= 1\": expected a number, \"n\", \"!\" or \"(\" at position 0." },
		{ "nplurals=2; plural=n != 1;", "Invalid plural rule \"nplurals=2; plural=n != 1;\": unexpected text after the expression at position 1." },
		{ "n != 1;", "Invalid plural rule \"n != 1;\": unexpected text after the expression at position 6." },
		{ "18446744073709551616", "Invalid plural rule \"18446744073709551616\": the number is too large at position 19." },
	};
	for (const BadRuleCase &c : cases) {
		ReportCapture capture;
		PluralRule rule;
		ASSERT_EQ(rule.parse("n"), OK);
		EXPECT_EQ(rule.parse(c.rule), ERR_PARSE_ERROR) << c.rule;
		ASSERT_EQ(capture.count(), 1u) << c.rule;
		EXPECT_EQ(capture.reports[0].error, "Method/function failed. Returning: ERR_PARSE_ERROR");
		EXPECT_EQ(capture.reports[0].message, c.message);
		EXPECT_EQ(capture.reports[0].function, "parse");
		EXPECT_EQ(capture.reports[0].file, "core/string/plural_rules.cpp");
		// A refused rule is empty: it picks the first form.
		EXPECT_FALSE(rule.is_valid());
		EXPECT_TRUE(rule.get_source().is_empty());
		EXPECT_EQ(rule.evaluate(5), 0u);
	}

	PluralRule deep;
	ReportCapture capture;
	EXPECT_EQ(deep.parse((std::string(PluralRule::MAX_NESTING, '(') + "n").c_str()), ERR_PARSE_ERROR);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Invalid plural rule \"" + std::string(PluralRule::MAX_NESTING, '(') + "n\": the rule nests too deeply at position 63.");
}

TEST(PluralRule, DivisionByZeroIsReported) {
	static const EvalCase cases[] = {
		{ "n / 0", 3, 0 },
		{ "n % (n - 3)", 3, 0 },
		{ "1 + 5 / n", 0, 0 },
	};
	for (const EvalCase &c : cases) {
		ReportCapture capture;
		PluralRule rule;
		ASSERT_EQ(rule.parse(c.rule), OK);
		EXPECT_EQ(rule.evaluate(c.n), c.expected) << c.rule;
		ASSERT_EQ(capture.count(), 1u) << c.rule;
		EXPECT_EQ(capture.reports[0].error, "Condition \"divisor == 0\" is true. Returning: 0");
		EXPECT_EQ(capture.reports[0].message, "Division by zero in plural rule \"" + std::string(c.rule) + "\" for n = " + std::to_string(c.n) + ".");
		EXPECT_EQ(capture.reports[0].function, "evaluate");
	}
}
