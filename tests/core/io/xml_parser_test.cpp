#include "core/io/xml_parser.h"

#include "tests/core/io/file_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>
#include <libxml/xmlreader.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

Vector<uint8_t> bytes(const std::string &p_text) {
	Vector<uint8_t> v;
	v.resize(int(p_text.size()));
	for (size_t i = 0; i < p_text.size(); i++) {
		v.write[int(i)] = uint8_t(p_text[i]);
	}
	return v;
}

// One read node: kind, name or data, whether self-closing, and "name=value" attributes.
struct Node {
	XMLParser::NodeType type;
	std::string name;
	bool empty = false;
	std::vector<std::string> attributes = {};
};

std::vector<Node> read_all(const std::string &p_doc) {
	Ref<XMLParser> parser;
	parser.instantiate();
	std::vector<Node> nodes;
	if (parser->open_buffer(bytes(p_doc)) != OK) {
		return nodes;
	}
	while (parser->read() == OK) {
		Node n;
		n.type = parser->get_node_type();
		n.name = to_std(n.type == XMLParser::NODE_TEXT ? parser->get_node_data() : parser->get_node_name());
		n.empty = parser->is_empty();
		for (int i = 0; i < parser->get_attribute_count(); i++) {
			n.attributes.push_back(to_std(parser->get_attribute_name(i)) + "=" + to_std(parser->get_attribute_value(i)));
		}
		nodes.push_back(n);
	}
	return nodes;
}

std::string describe(const std::vector<Node> &p_nodes) {
	std::string out;
	for (const Node &n : p_nodes) {
		out += std::to_string(int(n.type)) + ":[" + n.name + "]";
		// Only elements own these; other nodes leave them as they were.
		if (n.type == XMLParser::NODE_ELEMENT) {
			if (n.empty) {
				out += "/";
			}
			for (const std::string &a : n.attributes) {
				out += " " + a;
			}
		}
		out += ";";
	}
	return out;
}

TEST(XMLParser, Hello) {
	Ref<XMLParser> parser;
	parser.instantiate();
	EXPECT_EQ(parser->get_node_type(), XMLParser::NODE_NONE);
	ASSERT_EQ(parser->open_buffer(bytes("<a b='1'>hi</a>")), OK);
	ASSERT_EQ(parser->read(), OK);
	EXPECT_EQ(parser->get_node_type(), XMLParser::NODE_ELEMENT);
	EXPECT_EQ(to_std(parser->get_node_name()), "a");
	EXPECT_EQ(to_std(parser->get_named_attribute_value("b")), "1");
	ASSERT_EQ(parser->read(), OK);
	EXPECT_EQ(to_std(parser->get_node_data()), "hi");
	ASSERT_EQ(parser->read(), OK);
	EXPECT_EQ(parser->get_node_type(), XMLParser::NODE_ELEMENT_END);
	EXPECT_EQ(parser->read(), ERR_FILE_EOF);
}

// Documents and the nodes they read as: "type:[name]" with "/" for self-closing and the attributes.
TEST(XMLParser, NodeTable) {
	struct Case {
		const char *doc;
		const char *nodes;
	};
	const Case cases[] = {
		{ "<a/>", "1:[a]/;" },
		{ "<a b='1'/>", "1:[a]/ b=1;" },
		{ "<a>x</a>", "1:[a];3:[x];2:[a];" },
		{ "<a> </a>", "1:[a];2:[a];" },
		{ "<a>    </a>", "1:[a];3:[    ];2:[a];" },
		{ "<a v=\"&lt;&amp;&#65;\">&gt;&#x42;</a>", "1:[a] v=<&A;3:[>B];2:[a];" },
		{ "<a><![CDATA[&lt;<b>]]></a>", "1:[a];5:[&lt;<b>];2:[a];" },
		{ "<a><!-- c --></a>", "1:[a];4:[ c ];2:[a];" },
		{ "<!DOCTYPE d [<!ENTITY e 'x'>]><r/>", "4:[DOCTYPE d [<!ENTITY e 'x'>]];1:[r]/;" },
		{ "<?xml version=\"1.0\"?><r/>", "6:[?xml version=\"1.0\"?];1:[r]/;" },
		{ "<a x=\"1\" y='2'></a>", "1:[a] x=1 y=2;2:[a];" },
		{ "<a\tx = \"1\"\n/>", "1:[a]/ x=1;" },
		{ "<&amp;/>", "1:[&amp;]/;" },
		// Trailing layout bytes end the document rather than repeat the last node.
		{ "<a>\n</a>\r\n", "1:[a];2:[a];" },
		{ "<a/> ", "1:[a]/;" },
		{ "<a>é</a>", "1:[a];3:[é];2:[a];" },
		// A bare word swallows bytes up to the next blank or "=", past ">".
		{ "<a bare><b x='1'/>", "1:[a]/ bare><b=1;" },
		// The last byte of the document never begins a node.
		{ "<a/>x", "1:[a]/;" },
		{ "<a/>xy", "1:[a]/;3:[xy];" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(describe(read_all(c.doc)), c.nodes) << c.doc;
	}
}

// Cut-off documents read as far as their bytes allow and never past them.
TEST(XMLParser, TruncatedInput) {
	struct Case {
		const char *doc;
		const char *nodes;
	};
	const Case cases[] = {
		{ "<a b='1", "1:[a] b=1;" },
		{ "<a b=", "1:[a];" },
		{ "<a b", "1:[a];" },
		{ "<abc", "1:[abc];" },
		{ "</ab", "2:[ab];" },
		{ "<?xm", "6:[?xm];" },
		{ "<!-- abc", "4:[ abc];" },
		{ "<!--->", "4:[->];" },
		{ "<!-->", "4:[>];" },
		{ "<!DOC <x", "4:[DOC <x];" },
		{ "<![CDATA[ab", "5:[ab];" },
		{ "<![CDA", "5:[];" },
		{ "<![CDATA[]]>", "5:[];" },
		// "]]" inside the opener is not a closing mark.
		{ "<![CDAT]]>x]]>", "5:[>x];" },
	};
	for (const Case &c : cases) {
		EXPECT_EQ(describe(read_all(c.doc)), c.nodes) << c.doc;
	}
}

TEST(XMLParser, EmbeddedZeroEndsTheDocument) {
	std::string doc("<a>x\0<b/>", 9);
	EXPECT_EQ(describe(read_all(doc)), "1:[a];3:[x];");
}

TEST(XMLParser, OffsetsLinesAndSeek) {
	Ref<XMLParser> parser;
	parser.instantiate();
	ASSERT_EQ(parser->open_buffer(bytes("<a>\n<b c='1'/>\n</a>\n")), OK);
	ASSERT_EQ(parser->read(), OK);
	EXPECT_EQ(parser->get_node_offset(), 0u);
	ASSERT_EQ(parser->read(), OK);
	EXPECT_EQ(to_std(parser->get_node_name()), "b");
	EXPECT_EQ(parser->get_node_offset(), 3u);
	EXPECT_EQ(parser->get_current_line(), 1);
	ASSERT_EQ(parser->read(), OK);
	EXPECT_EQ(parser->get_current_line(), 2);
	EXPECT_EQ(parser->read(), ERR_FILE_EOF);

	// Inside a tag, a node is read as if it began there.
	ASSERT_EQ(parser->seek(6), OK);
	EXPECT_EQ(parser->get_node_type(), XMLParser::NODE_TEXT);
	EXPECT_EQ(to_std(parser->get_node_data()), " c='1'/>\n");
	ASSERT_EQ(parser->seek(4), OK);
	EXPECT_EQ(to_std(parser->get_node_name()), "b");
	EXPECT_TRUE(parser->has_attribute("c"));
	EXPECT_EQ(parser->seek(19), ERR_FILE_EOF);

	// A second buffer continues the count.
	const int line = parser->get_current_line();
	ASSERT_EQ(parser->open_buffer(bytes("\n\n\n<x/>")), OK);
	ASSERT_EQ(parser->read(), OK);
	EXPECT_EQ(parser->get_current_line(), line + 3);
}

TEST(XMLParser, SkipSection) {
	Ref<XMLParser> parser;
	parser.instantiate();
	ASSERT_EQ(parser->open_buffer(bytes("<a><b/><c><d>t</d></c></a><e/>")), OK);
	ASSERT_EQ(parser->read(), OK);
	parser->skip_section();
	EXPECT_EQ(parser->get_node_type(), XMLParser::NODE_ELEMENT_END);
	EXPECT_EQ(to_std(parser->get_node_name()), "a");
	ASSERT_EQ(parser->read(), OK);
	EXPECT_EQ(to_std(parser->get_node_name()), "e");
	parser->skip_section();
	EXPECT_EQ(to_std(parser->get_node_name()), "e");
}

TEST(XMLParser, AttributeAccess) {
	Ref<XMLParser> parser;
	parser.instantiate();
	ASSERT_EQ(parser->open_buffer(bytes("<t id='x' b='2'/><u/>")), OK);
	ASSERT_EQ(parser->read(), OK);
	EXPECT_TRUE(parser->has_attribute("id"));
	EXPECT_FALSE(parser->has_attribute("ID"));
	EXPECT_EQ(to_std(parser->get_attribute_value(1)), "2");
	EXPECT_EQ(to_std(parser->get_named_attribute_value_safe("none")), "");

	ReportCapture capture;
	EXPECT_EQ(to_std(parser->get_attribute_value(2)), "");
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Index p_idx = 2 is out of bounds (attributes.size() = 2).");
	EXPECT_EQ(capture.reports[0].file, "core/io/xml_parser.cpp");
	EXPECT_EQ(to_std(parser->get_attribute_name(-1)), "");
	EXPECT_EQ(capture.last_error(), "Index p_idx = -1 is out of bounds (attributes.size() = 2).");

	ASSERT_EQ(parser->read(), OK);
	EXPECT_FALSE(parser->has_attribute("id"));
	EXPECT_EQ(to_std(parser->get_attribute_name(0)), "");
	EXPECT_EQ(capture.last_error(), "Index p_idx = 0 is out of bounds (attributes.size() = 0).");
}

class XMLParserFiles : public TempDirTest {};

TEST_F(XMLParserFiles, OpenFile) {
	write_raw("doc.xml", "\n<a>x</a>\n");
	Ref<XMLParser> parser;
	parser.instantiate();
	ASSERT_EQ(parser->open_buffer(bytes("\n\n<q/>")), OK);
	ASSERT_EQ(parser->read(), OK);
	ASSERT_EQ(parser->open(spath("doc.xml")), OK);
	EXPECT_EQ(parser->get_current_line(), 0);
	ASSERT_EQ(parser->read(), OK);
	EXPECT_EQ(to_std(parser->get_node_name()), "a");
	EXPECT_EQ(parser->get_current_line(), 1);
}

TEST_F(XMLParserFiles, ErrorReports) {
	write_raw("empty.xml", "");
	Ref<XMLParser> parser;
	parser.instantiate();
	ReportCapture capture;

	EXPECT_EQ(parser->seek(0), ERR_FILE_EOF);
	EXPECT_EQ(capture.last_error(), "Condition \"!data\" is true. Returning: ERR_FILE_EOF");

	EXPECT_EQ(parser->open_buffer(Vector<uint8_t>()), ERR_INVALID_DATA);
	EXPECT_EQ(capture.last_error(), "Condition \"p_buffer.size() == 0\" is true. Returning: ERR_INVALID_DATA");

	ASSERT_EQ(parser->open_buffer(bytes("<a>t</a>")), OK);
	EXPECT_EQ(parser->seek(8), ERR_FILE_EOF);
	EXPECT_EQ(capture.last_error(), "Condition \"p_pos >= length\" is true. Returning: ERR_FILE_EOF");

	ASSERT_EQ(parser->read(), OK);
	EXPECT_EQ(to_std(parser->get_node_data()), "");
	EXPECT_EQ(capture.last_error(), "Condition \"node_type != NODE_TEXT\" is true. Returning: String()");
	EXPECT_EQ(to_std(parser->get_named_attribute_value("k")), "");
	EXPECT_EQ(capture.last_error(), "Condition \"idx < 0\" is true. Returning: String()");
	EXPECT_EQ(capture.reports.back().message, "Attribute not found: k.");
	ASSERT_EQ(parser->read(), OK);
	EXPECT_EQ(to_std(parser->get_node_name()), "");
	EXPECT_EQ(capture.last_error(), "Condition \"node_type == NODE_TEXT\" is true. Returning: String()");

	const std::string missing = path("missing.xml");
	EXPECT_EQ(parser->open(spath("missing.xml")), ERR_FILE_NOT_FOUND);
	EXPECT_EQ(capture.last_error(), "Condition \"err != OK\" is true. Returning: err");
	EXPECT_EQ(capture.reports.back().message, "Cannot open file '" + missing + "'.");
	// A failed open keeps the document.
	EXPECT_EQ(parser->read(), OK);

	// An empty file leaves nothing readable.
	EXPECT_EQ(parser->open(spath("empty.xml")), ERR_FILE_CORRUPT);
	EXPECT_EQ(capture.last_error(), "Condition \"length < 1\" is true. Returning: ERR_FILE_CORRUPT");
	EXPECT_EQ(parser->read(), ERR_FILE_EOF);
	EXPECT_EQ(capture.reports.front().function, "seek");
}

} // namespace

namespace {

std::string hex_of(const std::string &p_text) {
	static const char digits[] = "0123456789abcdef";
	std::string out;
	for (unsigned char c : p_text) {
		out += digits[c >> 4];
		out += digits[c & 15];
	}
	return out;
}

bool blank(const std::string &p_text) {
	return p_text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// The nodes both readers share, one per line: elements with their attributes, ends, text that is
// not layout, comments and CDATA. Declarations and doctypes are left out.
std::string our_nodes(const std::string &p_path) {
	Ref<XMLParser> parser;
	parser.instantiate();
	if (parser->open(String::from_utf8(p_path.c_str())) != OK) {
		return "cannot open";
	}
	std::string out;
	while (parser->read() == OK) {
		switch (parser->get_node_type()) {
			case XMLParser::NODE_ELEMENT:
				out += "E " + hex_of(to_std(parser->get_node_name())) + (parser->is_empty() ? " /\n" : "\n");
				for (int i = 0; i < parser->get_attribute_count(); i++) {
					out += "A " + hex_of(to_std(parser->get_attribute_name(i))) + " " + hex_of(to_std(parser->get_attribute_value(i))) + "\n";
				}
				break;
			case XMLParser::NODE_ELEMENT_END:
				out += "/ " + hex_of(to_std(parser->get_node_name())) + "\n";
				break;
			case XMLParser::NODE_TEXT: {
				const std::string data = to_std(parser->get_node_data());
				if (!blank(data)) {
					out += "T " + hex_of(data) + "\n";
				}
			} break;
			case XMLParser::NODE_COMMENT: {
				// A doctype reads as a comment here; the reference reader gives it a kind of its own.
				const std::string comment = to_std(parser->get_node_name());
				if (comment.rfind("DOCTYPE", 0) != 0) {
					out += "C " + hex_of(comment) + "\n";
				}
			} break;
			case XMLParser::NODE_CDATA:
				out += "D " + hex_of(to_std(parser->get_node_name())) + "\n";
				break;
			default:
				break;
		}
	}
	return out;
}

std::string text_of(const xmlChar *p_text) {
	return p_text ? std::string(reinterpret_cast<const char *>(p_text)) : std::string();
}

std::string reference_nodes(const std::string &p_path) {
	xmlTextReaderPtr reader = xmlReaderForFile(p_path.c_str(), nullptr, 0);
	if (!reader) {
		return "cannot open";
	}
	std::string out;
	while (xmlTextReaderRead(reader) == 1) {
		const std::string name = text_of(xmlTextReaderConstName(reader));
		const std::string value = text_of(xmlTextReaderConstValue(reader));
		switch (xmlTextReaderNodeType(reader)) {
			case XML_READER_TYPE_ELEMENT:
				out += "E " + hex_of(name) + (xmlTextReaderIsEmptyElement(reader) ? " /\n" : "\n");
				while (xmlTextReaderMoveToNextAttribute(reader) == 1) {
					out += "A " + hex_of(text_of(xmlTextReaderConstName(reader))) + " " + hex_of(text_of(xmlTextReaderConstValue(reader))) + "\n";
				}
				break;
			case XML_READER_TYPE_END_ELEMENT:
				out += "/ " + hex_of(name) + "\n";
				break;
			case XML_READER_TYPE_TEXT:
			case XML_READER_TYPE_WHITESPACE:
			case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
				if (!blank(value)) {
					out += "T " + hex_of(value) + "\n";
				}
				break;
			case XML_READER_TYPE_COMMENT:
				out += "C " + hex_of(value) + "\n";
				break;
			case XML_READER_TYPE_CDATA:
				out += "D " + hex_of(value) + "\n";
				break;
			default:
				break;
		}
	}
	xmlFreeTextReader(reader);
	return out;
}

} // namespace

// Real configuration and database files read to the same nodes as libxml2's reader gives.
TEST(XMLParser, SystemFilesMatchAReferenceReader) {
	std::vector<std::string> files = { "/usr/share/mime/packages/freedesktop.org.xml", "/etc/fonts/fonts.conf" };
	const std::string conf = "/usr/share/fontconfig/conf.avail/";
	for (const char *name : { "10-hinting-slight.conf", "30-metric-aliases.conf", "45-latin.conf", "60-latin.conf", "65-nonlatin.conf", "35-lang-normalize.conf" }) {
		files.push_back(conf + name);
	}
	int compared = 0;
	for (const std::string &file : files) {
		if (access(file.c_str(), R_OK) != 0) {
			continue;
		}
		const std::string ours = our_nodes(file);
		const std::string reference = reference_nodes(file);
		EXPECT_GT(reference.size(), 100u) << file;
		if (ours != reference) {
			size_t at = 0;
			while (at < ours.size() && at < reference.size() && ours[at] == reference[at]) {
				at++;
			}
			const size_t from = ours.rfind('\n', at) == std::string::npos ? 0 : ours.rfind('\n', at);
			ADD_FAILURE() << file << " differs at byte " << at << ":\nours: " << ours.substr(from, 200) << "\nreference: " << reference.substr(from, 200);
		}
		compared++;
	}
	EXPECT_GT(compared, 0);
}
