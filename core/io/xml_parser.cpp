#include "core/io/xml_parser.h"

#include "core/io/file_access.h"
#include "core/object/class_db.h"

#include <cstring>

namespace {

inline bool is_xml_whitespace(char p_c) {
	return p_c == ' ' || p_c == '\t' || p_c == '\n' || p_c == '\r';
}

String decode(const char *p_start, const char *p_end) {
	if (p_end <= p_start) {
		return String();
	}
	return String::from_utf8(p_start, int(p_end - p_start));
}

} // namespace

void XMLParser::_step() {
	if (*P == '\n') {
		current_line++;
	}
	P++;
}

bool XMLParser::_set_text(const char *p_start, const char *p_end) {
	// One or two blank bytes between tags are layout, not content.
	if (p_end - p_start < 3) {
		bool blank = true;
		for (const char *c = p_start; c != p_end; c++) {
			if (!is_xml_whitespace(*c)) {
				blank = false;
				break;
			}
		}
		if (blank) {
			return false;
		}
	}
	node_name = decode(p_start, p_end).xml_unescape();
	node_type = NODE_TEXT;
	return true;
}

void XMLParser::_parse_closing_xml_element() {
	node_type = NODE_ELEMENT_END;
	node_empty = false;
	attributes.clear();

	_step();
	const char *begin = P;
	while (*P && *P != '>') {
		_step();
	}
	node_name = decode(begin, P);
	if (*P) {
		_step();
	}
}

void XMLParser::_ignore_definition() {
	node_type = NODE_UNKNOWN;

	const char *begin = P;
	while (*P && *P != '>') {
		_step();
	}
	node_name = decode(begin, P);
	if (*P) {
		_step();
	}
}

void XMLParser::_parse_cdata() {
	node_type = NODE_CDATA;

	// The opener's letters are taken on trust; only its length counts.
	for (int i = 0; i < 8 && *P; i++) {
		_step();
	}
	if (!*P) {
		node_name = String();
		return;
	}

	// The closing "]]>" must lie wholly after the opener, so the content never runs backwards.
	const char *begin = P;
	const char *end = nullptr;
	while (*P) {
		if (*P == '>' && P - begin >= 2 && P[-1] == ']' && P[-2] == ']') {
			end = P - 2;
			_step();
			break;
		}
		_step();
	}
	if (!end) {
		end = P;
	}
	node_name = decode(begin, end);
}

void XMLParser::_parse_comment() {
	node_type = NODE_COMMENT;
	P++;

	char *const data_end = data + length;
	const char *begin;
	const char *end;
	if (data_end - P >= 2 && P[0] == '-' && P[1] == '-') {
		begin = P + 2;
		char *close = nullptr;
		for (char *c = P + 2; data_end - c >= 3; c++) {
			if (c[0] == '-' && c[1] == '-' && c[2] == '>') {
				close = c;
				break;
			}
		}
		if (close) {
			end = close;
			P = close + 3;
		} else {
			end = data_end;
			P = data_end;
		}
	} else {
		// A declaration may hold nested declarations: its end is the ">" that balances the "<".
		begin = P;
		int count = 1;
		while (*P && count > 0) {
			if (*P == '>') {
				count--;
			} else if (*P == '<') {
				count++;
			}
			_step();
		}
		end = count == 0 ? P - 1 : P;
	}
	node_name = decode(begin, end);
}

void XMLParser::_parse_opening_xml_element() {
	node_type = NODE_ELEMENT;
	node_empty = false;
	attributes.clear();

	const char *start_name = P;
	while (*P && *P != '>' && !is_xml_whitespace(*P)) {
		_step();
	}
	const char *end_name = P;

	while (*P && *P != '>') {
		if (is_xml_whitespace(*P)) {
			_step();
			continue;
		}
		if (*P == '/') {
			_step();
			node_empty = true;
			break;
		}

		const char *attribute_name_begin = P;
		while (*P && *P != '=' && !is_xml_whitespace(*P)) {
			_step();
		}
		if (!*P) {
			break;
		}
		const char *attribute_name_end = P;
		_step();

		while (*P && *P != '"' && *P != '\'') {
			_step();
		}
		if (!*P) {
			break;
		}
		const char quote = *P;
		_step();
		const char *attribute_value_begin = P;
		while (*P && *P != quote) {
			_step();
		}
		const char *attribute_value_end = P;
		if (*P) {
			_step();
		}

		Attribute attr;
		attr.name = decode(attribute_name_begin, attribute_name_end);
		attr.value = decode(attribute_value_begin, attribute_value_end).xml_unescape();
		attributes.push_back(attr);
	}

	// "<a/>" written without a blank keeps the slash in the name scan.
	if (end_name > start_name && end_name[-1] == '/') {
		node_empty = true;
		end_name--;
	}

	node_name = decode(start_name, end_name);
	if (*P) {
		_step();
	}
}

bool XMLParser::_parse_current_node() {
	const char *start = P;
	node_offset = uint64_t(P - data);

	while (*P && *P != '<') {
		_step();
	}

	if (P != start && _set_text(start, P)) {
		return true;
	}
	// Only layout bytes were left: there is no node here, and the previous one must not be
	// handed out a second time.
	if (!*P) {
		return false;
	}

	_step();
	switch (*P) {
		case '/':
			_parse_closing_xml_element();
			break;
		case '?':
			_ignore_definition();
			break;
		case '!':
			if (P[1] == '[') {
				_parse_cdata();
			} else {
				_parse_comment();
			}
			break;
		default:
			_parse_opening_xml_element();
			break;
	}
	return true;
}

Error XMLParser::read() {
	// Guarded against length 0, where length - 1 would wrap.
	if (data && length > 0 && uint64_t(P - data) < length - 1 && *P && _parse_current_node()) {
		return OK;
	}
	return ERR_FILE_EOF;
}

XMLParser::NodeType XMLParser::get_node_type() const {
	return node_type;
}

String XMLParser::get_node_name() const {
	ERR_FAIL_COND_V(node_type == NODE_TEXT, String());
	return node_name;
}

String XMLParser::get_node_data() const {
	ERR_FAIL_COND_V(node_type != NODE_TEXT, String());
	return node_name;
}

uint64_t XMLParser::get_node_offset() const {
	return node_offset;
}

int XMLParser::get_attribute_count() const {
	return attributes.size();
}

String XMLParser::get_attribute_name(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, attributes.size(), String());
	return attributes[p_idx].name;
}

String XMLParser::get_attribute_value(int p_idx) const {
	ERR_FAIL_INDEX_V(p_idx, attributes.size(), String());
	return attributes[p_idx].value;
}

bool XMLParser::has_attribute(const String &p_name) const {
	for (int i = 0; i < attributes.size(); i++) {
		if (attributes[i].name == p_name) {
			return true;
		}
	}
	return false;
}

String XMLParser::get_named_attribute_value(const String &p_name) const {
	int idx = -1;
	for (int i = 0; i < attributes.size(); i++) {
		if (attributes[i].name == p_name) {
			idx = i;
			break;
		}
	}
	ERR_FAIL_COND_V_MSG(idx < 0, String(), "Attribute not found: " + p_name + ".");
	return attributes[idx].value;
}

String XMLParser::get_named_attribute_value_safe(const String &p_name) const {
	for (int i = 0; i < attributes.size(); i++) {
		if (attributes[i].name == p_name) {
			return attributes[i].value;
		}
	}
	return String();
}

bool XMLParser::is_empty() const {
	return node_empty;
}

int XMLParser::get_current_line() const {
	return int(current_line);
}

void XMLParser::skip_section() {
	if (is_empty()) {
		return;
	}
	int depth = 1;
	while (read() == OK) {
		if (node_type == NODE_ELEMENT && !node_empty) {
			depth++;
		} else if (node_type == NODE_ELEMENT_END) {
			if (depth == 1) {
				break;
			}
			depth--;
		}
	}
}

Error XMLParser::seek(uint64_t p_pos) {
	ERR_FAIL_COND_V(!data, ERR_FILE_EOF);
	ERR_FAIL_COND_V(p_pos >= length, ERR_FILE_EOF);

	P = data + p_pos;
	return read();
}

void XMLParser::_free_data() {
	if (data) {
		Memory::free_static(data);
		data = nullptr;
	}
	P = nullptr;
	length = 0;
}

Error XMLParser::open_buffer(const Vector<uint8_t> &p_buffer) {
	ERR_FAIL_COND_V(p_buffer.size() == 0, ERR_INVALID_DATA);

	_free_data();
	length = uint64_t(p_buffer.size());
	data = static_cast<char *>(Memory::alloc_static(length + 1));
	memcpy(data, p_buffer.ptr(), length);
	data[length] = 0;
	P = data;
	return OK;
}

Error XMLParser::open(const String &p_path) {
	Error err;
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::READ, &err);
	ERR_FAIL_COND_V_MSG(err != OK, err, "Cannot open file '" + p_path + "'.");

	// The old document goes in every case, so an empty file leaves nothing readable behind
	// rather than an old buffer with a length that no longer describes it.
	_free_data();
	length = file->get_length();
	ERR_FAIL_COND_V(length < 1, ERR_FILE_CORRUPT);

	const uint64_t file_length = length;
	length = 0;
	char *buffer = static_cast<char *>(Memory::alloc_static(file_length + 1));
	uint64_t got = file->get_buffer(reinterpret_cast<uint8_t *>(buffer), file_length);
	// A file that shrank under us leaves zero bytes, never uninitialised ones, after its end.
	if (got < file_length) {
		memset(buffer + got, 0, file_length - got);
	}
	buffer[file_length] = 0;
	data = buffer;
	length = got;
	P = data;
	current_line = 0;
	return OK;
}

XMLParser::~XMLParser() {
	_free_data();
}

void XMLParser::_bind_methods() {
	ClassDB::bind_method(D_METHOD("read"), &XMLParser::read);
	ClassDB::bind_method(D_METHOD("get_node_type"), &XMLParser::get_node_type);
	ClassDB::bind_method(D_METHOD("get_node_name"), &XMLParser::get_node_name);
	ClassDB::bind_method(D_METHOD("get_node_data"), &XMLParser::get_node_data);
	ClassDB::bind_method(D_METHOD("get_node_offset"), &XMLParser::get_node_offset);
	ClassDB::bind_method(D_METHOD("get_attribute_count"), &XMLParser::get_attribute_count);
	ClassDB::bind_method(D_METHOD("get_attribute_name", "idx"), &XMLParser::get_attribute_name);
	ClassDB::bind_method(D_METHOD("get_attribute_value", "idx"), &XMLParser::get_attribute_value);
	ClassDB::bind_method(D_METHOD("has_attribute", "name"), &XMLParser::has_attribute);
	ClassDB::bind_method(D_METHOD("get_named_attribute_value", "name"), &XMLParser::get_named_attribute_value);
	ClassDB::bind_method(D_METHOD("get_named_attribute_value_safe", "name"), &XMLParser::get_named_attribute_value_safe);
	ClassDB::bind_method(D_METHOD("is_empty"), &XMLParser::is_empty);
	ClassDB::bind_method(D_METHOD("get_current_line"), &XMLParser::get_current_line);
	ClassDB::bind_method(D_METHOD("skip_section"), &XMLParser::skip_section);
	ClassDB::bind_method(D_METHOD("seek", "position"), &XMLParser::seek);
	ClassDB::bind_method(D_METHOD("open", "file"), &XMLParser::open);
	ClassDB::bind_method(D_METHOD("open_buffer", "buffer"), &XMLParser::open_buffer);

	ClassDB::bind_integer_constant(get_class_static(), "NodeType", "NODE_NONE", NODE_NONE);
	ClassDB::bind_integer_constant(get_class_static(), "NodeType", "NODE_ELEMENT", NODE_ELEMENT);
	ClassDB::bind_integer_constant(get_class_static(), "NodeType", "NODE_ELEMENT_END", NODE_ELEMENT_END);
	ClassDB::bind_integer_constant(get_class_static(), "NodeType", "NODE_TEXT", NODE_TEXT);
	ClassDB::bind_integer_constant(get_class_static(), "NodeType", "NODE_COMMENT", NODE_COMMENT);
	ClassDB::bind_integer_constant(get_class_static(), "NodeType", "NODE_CDATA", NODE_CDATA);
	ClassDB::bind_integer_constant(get_class_static(), "NodeType", "NODE_UNKNOWN", NODE_UNKNOWN);
}
