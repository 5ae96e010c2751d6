// The expression parser, and running what parses (constant calls only, no base object).

#include "core/math/expression.h"
#include "fuzz/fuzz_env.h"

FUZZ_START_CORE

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *p_data, size_t p_size) {
	Ref<Expression> expression;
	expression.instantiate();
	Vector<String> names;
	names.push_back("x");
	if (expression->parse(fuzz_text(p_data, p_size), names) != OK) {
		return 0;
	}
	Array inputs;
	inputs.push_back(3);
	expression->execute(inputs, nullptr, false, true);
	return 0;
}
