// Pull-parsing a generated XML document of about 4 MB beside libxml2's xmlTextReader. Both
// readers walk every node from memory and visit, for each element, its name and every attribute
// name and value, and for each text node its text.

#include "core/io/xml_parser.h"

#include <benchmark/benchmark.h>
#include <libxml/xmlreader.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

constexpr size_t DOCUMENT_BYTES = 4 * 1024 * 1024;

const std::string &document_text() {
	static const std::string text = [] {
		std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<catalog version=\"3\">\n";
		out.reserve(DOCUMENT_BYTES + 1024);
		for (int i = 0; out.size() < DOCUMENT_BYTES; i++) {
			const std::string n = std::to_string(i);
			out += "  <!-- entry " + n + " -->\n";
			out += "  <entry id=\"" + n + "\" kind=\"type-" + std::to_string(i % 17) + "\" enabled=\"true\">\n";
			out += "    <name lang=\"en\">Entry number " + n + " &amp; friends</name>\n";
			out += "    <glob pattern=\"*." + n + "\" weight=\"50\"/>\n";
			out += "    <comment>Plain text describing entry " + n + " in a few words.</comment>\n";
			out += "  </entry>\n";
		}
		out += "</catalog>\n";
		return out;
	}();
	return text;
}

void BM_XMLParser_Pull(benchmark::State &state) {
	const std::string &text = document_text();
	Vector<uint8_t> buffer;
	buffer.resize(int(text.size()));
	std::memcpy(buffer.ptrw(), text.data(), text.size());
	int64_t nodes = 0;
	for (auto _ : state) {
		XMLParser parser;
		parser.open_buffer(buffer);
		int64_t seen = 0;
		while (parser.read() == OK) {
			switch (parser.get_node_type()) {
				case XMLParser::NODE_ELEMENT: {
					String name = parser.get_node_name();
					benchmark::DoNotOptimize(name.ptr());
					for (int i = 0; i < parser.get_attribute_count(); i++) {
						String key = parser.get_attribute_name(i);
						String value = parser.get_attribute_value(i);
						benchmark::DoNotOptimize(key.ptr());
						benchmark::DoNotOptimize(value.ptr());
					}
				} break;
				case XMLParser::NODE_TEXT: {
					String data = parser.get_node_data();
					benchmark::DoNotOptimize(data.ptr());
				} break;
				default:
					break;
			}
			seen++;
		}
		nodes = seen;
	}
	state.counters["nodes"] = double(nodes);
	state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_XMLParser_Pull)->Unit(benchmark::kMillisecond);

void BM_LibXml2Reader_Pull(benchmark::State &state) {
	const std::string &text = document_text();
	int64_t nodes = 0;
	for (auto _ : state) {
		xmlTextReaderPtr reader = xmlReaderForMemory(text.data(), int(text.size()), nullptr, nullptr, 0);
		int64_t seen = 0;
		while (xmlTextReaderRead(reader) == 1) {
			switch (xmlTextReaderNodeType(reader)) {
				case XML_READER_TYPE_ELEMENT: {
					benchmark::DoNotOptimize(xmlTextReaderConstName(reader));
					while (xmlTextReaderMoveToNextAttribute(reader) == 1) {
						benchmark::DoNotOptimize(xmlTextReaderConstName(reader));
						benchmark::DoNotOptimize(xmlTextReaderConstValue(reader));
					}
				} break;
				case XML_READER_TYPE_TEXT:
				case XML_READER_TYPE_SIGNIFICANT_WHITESPACE: {
					benchmark::DoNotOptimize(xmlTextReaderConstValue(reader));
				} break;
				default:
					break;
			}
			seen++;
		}
		xmlFreeTextReader(reader);
		nodes = seen;
	}
	state.counters["nodes"] = double(nodes);
	state.SetBytesProcessed(state.iterations() * int64_t(text.size()));
}
BENCHMARK(BM_LibXml2Reader_Pull)->Unit(benchmark::kMillisecond);

} // namespace
