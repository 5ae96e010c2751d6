#include "core/string/ustring.h"

#include <benchmark/benchmark.h>
#include <unicode/ustring.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

// Text of a given kind, about p_bytes long: ASCII prose, or a mix of Latin-1, Cyrillic, CJK and
// emoji as a translated interface would hold.
static std::string make_utf8(size_t p_bytes, bool p_ascii_only) {
	static const char *ascii_words[] = { "the ", "quick ", "brown ", "fox ", "jumps ", "over ", "lazy ", "dog. " };
	static const char *mixed_words[] = { "caf\xC3\xA9 ", "\xD0\xBF\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 ", "\xE4\xBD\xA0\xE5\xA5\xBD ", "\xF0\x9F\x98\x80 ", "menu ", "option " };
	std::mt19937 rng(1);
	std::string out;
	while (out.size() < p_bytes) {
		out += p_ascii_only ? ascii_words[rng() % 8] : mixed_words[rng() % 6];
	}
	return out;
}

static void BM_String_ParseUtf8(benchmark::State &state) {
	const std::string text = make_utf8(size_t(state.range(0)), state.range(1));
	for (auto _ : state) {
		String s;
		s.parse_utf8(text.data(), int(text.size()));
		benchmark::DoNotOptimize(s.ptr());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_String_ParseUtf8)->ArgsProduct({ { 64, 4096, 262144 }, { 1, 0 } });

// ICU decodes into a caller's buffer; sizing and allocating it is counted, as parse_utf8 does both.
static void BM_ICU_StrFromUTF8(benchmark::State &state) {
	const std::string text = make_utf8(size_t(state.range(0)), state.range(1));
	for (auto _ : state) {
		UErrorCode status = U_ZERO_ERROR;
		int32_t needed = 0;
		u_strFromUTF8(nullptr, 0, &needed, text.data(), int32_t(text.size()), &status);
		status = U_ZERO_ERROR;
		UChar *dst = static_cast<UChar *>(malloc(sizeof(UChar) * size_t(needed + 1)));
		u_strFromUTF8(dst, needed + 1, nullptr, text.data(), int32_t(text.size()), &status);
		benchmark::DoNotOptimize(dst);
		free(dst);
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ICU_StrFromUTF8)->ArgsProduct({ { 64, 4096, 262144 }, { 1, 0 } });

// Doubles in the shortest form that reads back, as settings and scene files hold them.
static std::vector<std::string> make_numbers() {
	std::mt19937_64 rng(2);
	std::uniform_real_distribution<double> dist(-1e6, 1e6);
	std::vector<std::string> out;
	for (int i = 0; i < 1024; i++) {
		char buf[64];
		snprintf(buf, sizeof(buf), "%.17g", dist(rng));
		out.push_back(buf);
	}
	return out;
}

static void BM_String_ToFloat(benchmark::State &state) {
	std::vector<String> numbers;
	for (const std::string &s : make_numbers()) {
		numbers.push_back(String(s.c_str()));
	}
	size_t i = 0;
	for (auto _ : state) {
		benchmark::DoNotOptimize(numbers[i++ & 1023].to_float());
	}
}
BENCHMARK(BM_String_ToFloat);

static void BM_Strtod(benchmark::State &state) {
	const std::vector<std::string> numbers = make_numbers();
	size_t i = 0;
	for (auto _ : state) {
		benchmark::DoNotOptimize(strtod(numbers[i++ & 1023].c_str(), nullptr));
	}
}
BENCHMARK(BM_Strtod);
