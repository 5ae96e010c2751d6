// Running an expression parsed once, beside muparser's Eval of the same text. The parse itself is
// outside the timed loop; only the evaluation of the tree (and muparser's bytecode) is timed.

#include "core/math/expression.h"
#include "core/variant/array.h"
#include "core/variant/variant.h"

#include <benchmark/benchmark.h>
#include <muParser.h>

namespace {

const char *const TEXT = "(x * x + y * y) * 2.5 - x / (y + 1.0)";

void BM_Expression_Execute(benchmark::State &state) {
	// The interned-name table is set up by the name benchmarks' static object.
	Variant::register_variant_operators();
	Ref<Expression> expression;
	expression.instantiate();
	Vector<String> names;
	names.push_back("x");
	names.push_back("y");
	if (expression->parse(TEXT, names) != OK) {
		state.SkipWithError("parse failed");
		return;
	}
	Array inputs;
	inputs.push_back(1.5);
	inputs.push_back(2.5);
	double sum = 0.0;
	for (auto _ : state) {
		sum += double(expression->execute(inputs, nullptr, false));
	}
	benchmark::DoNotOptimize(sum);
	if (expression->has_execute_failed()) {
		state.SkipWithError("execute failed");
	}
}
BENCHMARK(BM_Expression_Execute);

void BM_MuParser_Eval(benchmark::State &state) {
	double x = 1.5;
	double y = 2.5;
	mu::Parser parser;
	parser.DefineVar("x", &x);
	parser.DefineVar("y", &y);
	parser.SetExpr(TEXT);
	double sum = parser.Eval(); // The first Eval parses into bytecode.
	for (auto _ : state) {
		sum += parser.Eval();
	}
	benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_MuParser_Eval);

} // namespace
