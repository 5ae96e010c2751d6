// Writing and parsing a ~10 MB text value document, beside two JSON libraries on the equivalent
// JSON text (same records: ints, reals, strings, a nested list).

#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_parser.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

namespace {

constexpr int RECORDS = 90000; // About 10 MB of text either way.

Variant make_value() {
	Array list;
	for (int i = 0; i < RECORDS; i++) {
		Dictionary d;
		d["id"] = i;
		d["score"] = i * 0.37 + 0.125;
		d["name"] = "record number " + itos(i) + " \"quoted\"";
		Array tags;
		tags.push_back(i % 7);
		tags.push_back(i % 11 * 1.5);
		tags.push_back("t");
		d["tags"] = tags;
		list.push_back(d);
	}
	return list;
}

nlohmann::json make_json() {
	nlohmann::json list = nlohmann::json::array();
	for (int i = 0; i < RECORDS; i++) {
		list.push_back({ { "id", i }, { "score", i * 0.37 + 0.125 }, { "name", "record number " + std::to_string(i) + " \"quoted\"" }, { "tags", { i % 7, i % 11 * 1.5, "t" } } });
	}
	return list;
}

const Variant &value() {
	static const Variant v = make_value();
	return v;
}

const String &value_text() {
	static const String text = [] {
		String out;
		VariantWriter::write_variant_to_string(value(), out);
		return out;
	}();
	return text;
}

const std::string &json_text() {
	static const std::string text = make_json().dump();
	return text;
}

void BM_TextValueWrite(benchmark::State &state) {
	for (auto _ : state) {
		String out;
		VariantWriter::write_variant_to_string(value(), out);
		benchmark::DoNotOptimize(out);
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * value_text().length());
}
BENCHMARK(BM_TextValueWrite)->Unit(benchmark::kMillisecond);

void BM_TextValueParse(benchmark::State &state) {
	for (auto _ : state) {
		VariantParser::StreamString s;
		s.text = value_text();
		Variant v;
		String err;
		int line = 1;
		VariantParser::parse(&s, v, err, line);
		benchmark::DoNotOptimize(v);
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * value_text().length());
}
BENCHMARK(BM_TextValueParse)->Unit(benchmark::kMillisecond);

void BM_NlohmannWrite(benchmark::State &state) {
	const nlohmann::json j = nlohmann::json::parse(json_text());
	for (auto _ : state) {
		std::string out = j.dump();
		benchmark::DoNotOptimize(out);
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * json_text().size());
}
BENCHMARK(BM_NlohmannWrite)->Unit(benchmark::kMillisecond);

void BM_NlohmannParse(benchmark::State &state) {
	for (auto _ : state) {
		nlohmann::json j = nlohmann::json::parse(json_text());
		benchmark::DoNotOptimize(j);
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * json_text().size());
}
BENCHMARK(BM_NlohmannParse)->Unit(benchmark::kMillisecond);

void BM_RapidJsonWrite(benchmark::State &state) {
	rapidjson::Document doc;
	doc.Parse(json_text().c_str());
	for (auto _ : state) {
		rapidjson::StringBuffer buffer;
		rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
		doc.Accept(writer);
		benchmark::DoNotOptimize(buffer.GetString());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * json_text().size());
}
BENCHMARK(BM_RapidJsonWrite)->Unit(benchmark::kMillisecond);

void BM_RapidJsonParse(benchmark::State &state) {
	for (auto _ : state) {
		rapidjson::Document doc;
		doc.Parse(json_text().c_str());
		benchmark::DoNotOptimize(doc.IsArray());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * json_text().size());
}
BENCHMARK(BM_RapidJsonParse)->Unit(benchmark::kMillisecond);

} // namespace
