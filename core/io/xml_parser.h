#pragma once

// Forward-only XML reader: the whole document sits in one zero-terminated buffer and each read
// parses the next node in place. It does not validate, build a tree or match tags; malformed
// input is read as far as the bytes allow, and every scan stops at the terminating zero byte.

#include "core/object/ref_counted.h"
#include "core/templates/vector.h"
#include "core/variant/variant.h"

class XMLParser : public RefCounted {
	QZCLASS(XMLParser, RefCounted);

public:
	enum NodeType {
		NODE_NONE,
		NODE_ELEMENT,
		NODE_ELEMENT_END,
		NODE_TEXT,
		NODE_COMMENT,
		NODE_CDATA,
		NODE_UNKNOWN
	};

private:
	struct Attribute {
		String name;
		String value;
	};

	// length + 1 bytes, the last one 0; null until a document is loaded.
	char *data = nullptr;
	char *P = nullptr;
	uint64_t length = 0;
	uint64_t current_line = 0;
	String node_name;
	bool node_empty = false;
	NodeType node_type = NODE_NONE;
	uint64_t node_offset = 0;
	Vector<Attribute> attributes;

	void _step();
	// False when only layout bytes remained before the end of the document.
	bool _parse_current_node();
	bool _set_text(const char *p_start, const char *p_end);
	void _parse_closing_xml_element();
	void _ignore_definition();
	void _parse_cdata();
	void _parse_comment();
	void _parse_opening_xml_element();
	void _free_data();

protected:
	static void _bind_methods();

public:
	Error read();
	NodeType get_node_type() const;
	String get_node_name() const;
	String get_node_data() const;
	uint64_t get_node_offset() const;
	int get_attribute_count() const;
	String get_attribute_name(int p_idx) const;
	String get_attribute_value(int p_idx) const;
	bool has_attribute(const String &p_name) const;
	String get_named_attribute_value(const String &p_name) const;
	String get_named_attribute_value_safe(const String &p_name) const;
	bool is_empty() const;
	int get_current_line() const;

	void skip_section();
	Error seek(uint64_t p_pos);

	Error open(const String &p_path);
	Error open_buffer(const Vector<uint8_t> &p_buffer);

	XMLParser() {}
	~XMLParser();
};

VARIANT_ENUM_CAST(XMLParser::NodeType);
