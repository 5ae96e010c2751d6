// Tokenizing and parsing a generated 50,000-line QZScript source, in lines per second, beside the
// same program shapes compiled by Lua 5.4 (luaL_loadbuffer, what "luac -p" does) and parsed by
// python3's ast.parse (timed inside python3, when it is installed).

#include "modules/qzscript/qzscript_parser.h"

#include <benchmark/benchmark.h>
#include <lua5.4/lua.hpp>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr int LINES = 50000;
// Every generated function is this many lines long in each language.
constexpr int FUNCTION_LINES = 10;

std::string qzscript_source() {
	std::string out;
	for (int i = 0; i * FUNCTION_LINES < LINES; i++) {
		const std::string n = std::to_string(i);
		out += "func f" + n + "(a, b):\n";
		out += "\tvar x = a * 2 + b - " + n + "\n";
		out += "\tvar items = [1, 2.5, \"s" + n + "\", x]\n";
		out += "\tif x > 10 and not b:\n";
		out += "\t\tx = x % 7\n";
		out += "\telse:\n";
		out += "\t\tx += items.size()\n";
		out += "\tfor i in range(x):\n";
		out += "\t\tprint(i, {\"k\": i << 1})\n";
		out += "\treturn x if x != 0 else -1\n";
	}
	return out;
}

std::string lua_source() {
	std::string out;
	for (int i = 0; i * FUNCTION_LINES < LINES; i++) {
		const std::string n = std::to_string(i);
		out += "function f" + n + "(a, b)\n";
		out += "  local x = a * 2 + b - " + n + "\n";
		out += "  local items = {1, 2.5, \"s" + n + "\", x}\n";
		out += "  if x > 10 and not b then\n";
		out += "    x = x % 7\n";
		out += "  else x = x + #items\n";
		out += "  end\n";
		out += "  for i = 0, x - 1 do print(i, {k = i << 1}) end\n";
		out += "  if x ~= 0 then return x end\n";
		out += "  return -1 end\n";
	}
	return out;
}

std::string python_source() {
	std::string out;
	for (int i = 0; i * FUNCTION_LINES < LINES; i++) {
		const std::string n = std::to_string(i);
		out += "def f" + n + "(a, b):\n";
		out += "    x = a * 2 + b - " + n + "\n";
		out += "    items = [1, 2.5, \"s" + n + "\", x]\n";
		out += "    if x > 10 and not b:\n";
		out += "        x = x % 7\n";
		out += "    else:\n";
		out += "        x += len(items)\n";
		out += "    for i in range(x):\n";
		out += "        print(i, {\"k\": i << 1})\n";
		out += "    return x if x != 0 else -1\n";
	}
	return out;
}

const String &qzscript_text() {
	static const String text = String::from_utf8(qzscript_source().c_str());
	return text;
}

void BM_QZScript_Tokenize(benchmark::State &state) {
	const String &text = qzscript_text();
	size_t tokens = 0;
	for (auto _ : state) {
		QZScriptTokenizer tokenizer;
		tokenizer.set_source_code(text);
		while (tokenizer.scan().type != QZScriptTokenizer::Token::TK_EOF) {
			tokens++;
		}
	}
	benchmark::DoNotOptimize(tokens);
	state.SetItemsProcessed(int64_t(state.iterations()) * LINES);
}
BENCHMARK(BM_QZScript_Tokenize)->Unit(benchmark::kMillisecond);

void BM_QZScript_Parse(benchmark::State &state) {
	const String &text = qzscript_text();
	for (auto _ : state) {
		QZScriptParser parser;
		if (parser.parse(text, "res://bench.qz") != OK) {
			state.SkipWithError("the generated script does not parse");
			return;
		}
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * LINES);
}
BENCHMARK(BM_QZScript_Parse)->Unit(benchmark::kMillisecond);

void BM_Lua54_Compile(benchmark::State &state) {
	const std::string text = lua_source();
	for (auto _ : state) {
		lua_State *L = luaL_newstate();
		if (luaL_loadbuffer(L, text.data(), text.size(), "bench") != LUA_OK) {
			state.SkipWithError(lua_tostring(L, -1));
			lua_close(L);
			return;
		}
		lua_close(L);
	}
	state.SetItemsProcessed(int64_t(state.iterations()) * LINES);
}
BENCHMARK(BM_Lua54_Compile)->Unit(benchmark::kMillisecond);

// python3 times its own ast.parse; each iteration reports that time.
void BM_Python311_AstParse(benchmark::State &state) {
	const std::string path = "/tmp/ozmar_bench_ast.py";
	{
		std::ofstream file(path);
		file << python_source();
	}
	const std::string command = "python3 -c \"import ast, sys, time\n"
								"src = open(sys.argv[1]).read()\n"
								"t = time.perf_counter(); ast.parse(src); print(time.perf_counter() - t)\" " +
			path + " 2>/dev/null";
	for (auto _ : state) {
		FILE *pipe = popen(command.c_str(), "r");
		double seconds = -1.0;
		if (!pipe || fscanf(pipe, "%lf", &seconds) != 1) {
			if (pipe) {
				pclose(pipe);
			}
			state.SkipWithError("python3 is not available");
			return;
		}
		pclose(pipe);
		state.SetIterationTime(seconds);
	}
	std::remove(path.c_str());
	state.SetItemsProcessed(int64_t(state.iterations()) * LINES);
}
BENCHMARK(BM_Python311_AstParse)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
