// Parsing and writing a 10 MB JSON document beside RapidJSON and nlohmann-json. The document is
// a list of records mixing the usual kinds: names with escapes, integers, fractions, booleans,
// nulls and short nested arrays. Each parser builds its own tree; each writer writes compact
// text from the tree its parser built, keys in document order.

#include "core/io/json.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdint>
#include <string>

namespace {

constexpr size_t DOCUMENT_BYTES = 10 * 1024 * 1024;

const std::string &document_text() {
	static const std::string text = [] {
		std::string out;
		out.reserve(DOCUMENT_BYTES + 1024);
		out += "[";
		uint32_t seed = 12345;
		auto next = [&seed]() {
			seed = seed * 1664525u + 1013904223u;
			return seed >> 8;
		};
		for (int i = 0; out.size() < DOCUMENT_BYTES; i++) {
			if (i > 0) {
				out += ",";
			}
			out += "{\"id\":" + std::to_string(i);
			out += ",\"name\":\"item \\\"" + std::to_string(next() % 100000) + "\\\" caf\\u00e9\"";
			out += ",\"price\":" + std::to_string(next() % 100000) + "." + std::to_string(next() % 1000);
			out += ",\"ratio\":-" + std::to_string(next() % 1000) + ".5e-3";
			out += ",\"active\":" + std::string(next() % 2 ? "true" : "false");
			out += ",\"note\":null";
			out += ",\"tags\":[\"alpha\",\"beta\",\"gamma\"]";
			out += ",\"pos\":[" + std::to_string(next() % 4096) + "," + std::to_string(next() % 4096) + "," + std::to_string(next() % 4096) + "]}";
		}
		out += "]";
		return out;
	}();
	return text;
}

const String &document_string() {
	static const String text = String::from_utf8(document_text().c_str());
	return text;
}

void BM_JSON_Parse10MB(benchmark::State &state) {
	const String &text = document_string();
	for (auto _ : state) {
		Ref<JSON> json;
		json.instantiate();
		Error err = json->parse(text);
		benchmark::DoNotOptimize(err);
	}
	state.SetBytesProcessed(state.iterations() * int64_t(document_text().size()));
}
BENCHMARK(BM_JSON_Parse10MB)->Unit(benchmark::kMillisecond);

void BM_RapidJSON_Parse10MB(benchmark::State &state) {
	const std::string &text = document_text();
	for (auto _ : state) {
		rapidjson::Document doc;
		doc.Parse(text.c_str(), text.size());
		benchmark::DoNotOptimize(doc.HasParseError());
	}
	state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_RapidJSON_Parse10MB)->Unit(benchmark::kMillisecond);

void BM_NlohmannJSON_Parse10MB(benchmark::State &state) {
	const std::string &text = document_text();
	for (auto _ : state) {
		nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text);
		benchmark::DoNotOptimize(doc.size());
	}
	state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_NlohmannJSON_Parse10MB)->Unit(benchmark::kMillisecond);

void BM_JSON_Stringify10MB(benchmark::State &state) {
	Ref<JSON> json;
	json.instantiate();
	json->parse(document_string());
	const Variant tree = json->get_data();
	int64_t bytes = 0;
	for (auto _ : state) {
		String out = json->stringify(tree, "", false);
		bytes = out.length();
		benchmark::DoNotOptimize(out.ptr());
	}
	state.counters["chars"] = double(bytes);
	state.SetBytesProcessed(state.iterations() * int64_t(document_text().size()));
}
BENCHMARK(BM_JSON_Stringify10MB)->Unit(benchmark::kMillisecond);

void BM_RapidJSON_Stringify10MB(benchmark::State &state) {
	rapidjson::Document doc;
	doc.Parse(document_text().c_str(), document_text().size());
	for (auto _ : state) {
		rapidjson::StringBuffer buffer;
		rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
		doc.Accept(writer);
		benchmark::DoNotOptimize(buffer.GetString());
	}
	state.SetBytesProcessed(state.iterations() * int64_t(document_text().size()));
}
BENCHMARK(BM_RapidJSON_Stringify10MB)->Unit(benchmark::kMillisecond);

void BM_NlohmannJSON_Stringify10MB(benchmark::State &state) {
	const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(document_text());
	for (auto _ : state) {
		std::string out = doc.dump();
		benchmark::DoNotOptimize(out.data());
	}
	state.SetBytesProcessed(state.iterations() * int64_t(document_text().size()));
}
BENCHMARK(BM_NlohmannJSON_Stringify10MB)->Unit(benchmark::kMillisecond);

} // namespace
