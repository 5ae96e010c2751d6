#pragma once

// The text value syntax: the form in which values are written to and read back from text scenes
// and resources, settings, configuration, import and remap files and string conversions.
//
// Reading has three layers over a character stream: the tokenizer (`get_token`), the value
// parser (`parse_value`, `parse`) and the entry reader (`parse_tag`, `parse_tag_or_assign`).
// A stream carries one character of push-back (`saved_char`) that every layer takes first, so a
// stream must be read only through these calls. Writing (`VariantWriter`) produces the text the
// parser reads back.
//
// Objects and resources: the `Object(...)` form creates objects by class name and sets their
// properties, and the resource forms load files; both run code chosen by the text. They are read
// only when the caller allows them (`ObjectForms`): the text resource loader allows every form,
// the settings reader the `Object(...)` form of the input event classes only (never with a
// script); every other caller sees them refused with a parse error.

#include "core/error_reporting/error_list.h"
#include "core/string/recent_strings.h"
#include "core/string/ustring.h"
#include "core/templates/hash_map.h"
#include "core/templates/ref.h"
#include "core/variant/variant.h"

class FileAccess;
class Resource;

class VariantParser {
public:
	// A character source. read_char gives 0 once nothing is left; is_at_end turns true only after
	// a read beyond the last character.
	struct Stream {
		char32_t saved_char = 0;

		virtual char32_t read_char() = 0;
		// Whether the characters are raw bytes of UTF-8 text that still have to be decoded.
		virtual bool is_utf8() const = 0;
		virtual bool is_at_end() const = 0;

		// A stream holding its text in memory hands its unread characters over for scanning in
		// place (none from other streams); skip then moves past the p_count of them taken.
		virtual const char32_t *unread(int &r_count) {
			r_count = 0;
			return nullptr;
		}
		virtual void skip(int p_count) {}

		// Short strings read lately from an in-memory text (dictionary keys repeat): the
		// tokenizer's own.
		RecentStrings<16> recent_strings;

		virtual ~Stream() {}
	};

	// Reads the code units of a String.
	struct StreamString : public Stream {
		String text;
		int position = 0;

		char32_t read_char() override;
		bool is_utf8() const override { return false; }
		bool is_at_end() const override { return position > text.length(); }
		const char32_t *unread(int &r_count) override;
		void skip(int p_count) override { position += p_count; }
	};

	// Reads the bytes of an open file; the file's end flag marks the end.
	struct StreamFile : public Stream {
		Ref<FileAccess> file;

		char32_t read_char() override;
		bool is_utf8() const override { return true; }
		bool is_at_end() const override;

		StreamFile();
		~StreamFile() override;
	};

	enum TokenKind {
		TOKEN_BRACE_OPEN,
		TOKEN_BRACE_CLOSE,
		TOKEN_BRACKET_OPEN,
		TOKEN_BRACKET_CLOSE,
		TOKEN_PARENTHESIS_OPEN,
		TOKEN_PARENTHESIS_CLOSE,
		TOKEN_IDENTIFIER,
		TOKEN_STRING,
		TOKEN_STRING_NAME,
		TOKEN_NUMBER,
		TOKEN_COLOR,
		TOKEN_COLON,
		TOKEN_COMMA,
		TOKEN_PERIOD,
		TOKEN_EQUAL,
		TOKEN_EOF,
		TOKEN_ERROR,
		TOKEN_MAX
	};

	struct Token {
		TokenKind kind = TOKEN_EOF;
		Variant value;
	};

	// The caller's handling of resource references (the text resource loader's): each callback
	// is entered after the form's name and "(" have been read, reads the rest of the form up to
	// and including ")" and gives the resource. A form without a callback is refused.
	struct ResourceResolver;

	// The object and resource forms a text may hold: none (false, the default), all of them
	// (true), or only the "Object(...)" form of the classes `admits` accepts, with no "script"
	// set; `admitted` names those classes in the parse error.
	struct ObjectForms {
		bool allowed = false;
		bool (*admits)(const String &p_class) = nullptr;
		const char *admitted = nullptr;

		ObjectForms(bool p_allowed = false) :
				allowed(p_allowed) {}
		ObjectForms(bool (*p_admits)(const String &p_class), const char *p_admitted) :
				allowed(true), admits(p_admits), admitted(p_admitted) {}
	};

	// A tag: "[name field=value ...]" in full form, "[free text]" in simple form.
	struct Tag {
		String name;
		HashMap<String, Variant> fields;
	};

	// Values nested deeper than this (arrays, dictionaries, object forms) are refused.
	static constexpr int MAX_NESTING_DEPTH = 1024;

	// Display names of the token kinds, as they appear in messages.
	static const char *token_names[TOKEN_MAX];

	// Reads one token. The end of the stream is the token TOKEN_EOF with OK; a failure gives
	// TOKEN_ERROR, sets r_err_str and returns ERR_PARSE_ERROR. r_line counts every line feed read.
	static Error get_token(Stream *p_stream, Token &r_token, int &r_line, String &r_err_str);

	// Parses one value whose first token has been read into p_token (which is reused for the
	// tokens that follow). r_value is assigned only on success.
	static Error parse_value(Token &p_token, Variant &r_value, Stream *p_stream, int &r_line, String &r_err_str, ResourceResolver *p_resolver = nullptr, const ObjectForms &p_objects = ObjectForms());
	// Reads and parses one value; an empty or blank stream gives ERR_FILE_EOF.
	static Error parse(Stream *p_stream, Variant &r_ret, String &r_err_str, int &r_err_line, const ObjectForms &p_objects = ObjectForms());

	// A parenthesised list of numbers, also "inf", "inf_neg" and "nan".
	static Error parse_construct_real(Stream *p_stream, Vector<float> &r_construct, int &r_line, String &r_err_str);
	static Error parse_construct_int(Stream *p_stream, Vector<int32_t> &r_construct, int &r_line, String &r_err_str);

	// Reads a tag; at the end of the stream returns ERR_FILE_EOF and leaves r_tag alone.
	static Error parse_tag(Stream *p_stream, int &r_line, String &r_err_str, Tag &r_tag, ResourceResolver *p_resolver = nullptr, bool p_simple_tag = false, const ObjectForms &p_objects = ObjectForms());
	// Reads the next tag or "key = value" assignment; r_assign stays empty for a tag. Returns
	// ERR_FILE_EOF when the stream is done.
	static Error parse_tag_or_assign(Stream *p_stream, int &r_line, String &r_err_str, Tag &r_tag, String &r_assign, Variant &r_value, ResourceResolver *p_resolver = nullptr, bool p_simple_tag = false, const ObjectForms &p_objects = ObjectForms());

private:
	static Error _parse_value(Token &p_token, Variant &r_value, Stream *p_stream, int &r_line, String &r_err_str, ResourceResolver *p_resolver, const ObjectForms &p_objects, int p_depth);
	static Error _parse_array(Array &r_array, Stream *p_stream, int &r_line, String &r_err_str, ResourceResolver *p_resolver, const ObjectForms &p_objects, int p_depth);
	static Error _parse_dictionary(Dictionary &r_dict, Stream *p_stream, int &r_line, String &r_err_str, ResourceResolver *p_resolver, const ObjectForms &p_objects, int p_depth);
	static Error _parse_identifier(Token &p_token, Variant &r_value, Stream *p_stream, int &r_line, String &r_err_str, ResourceResolver *p_resolver, const ObjectForms &p_objects, int p_depth);
	static Error _parse_object(Token &p_token, Variant &r_value, Stream *p_stream, int &r_line, String &r_err_str, ResourceResolver *p_resolver, const ObjectForms &p_objects, int p_depth);
	static Error _parse_resource(const String &p_form, Variant &r_value, Stream *p_stream, int &r_line, String &r_err_str, ResourceResolver *p_resolver);
	static Error _parse_string_list(Vector<String> &r_list, Stream *p_stream, int &r_line, String &r_err_str);
};

struct VariantParser::ResourceResolver {
	typedef Error (*ParseFunc)(void *p_userdata, Stream *p_stream, Ref<Resource> &r_resource, int &r_line, String &r_err_str);

	void *userdata = nullptr;
	ParseFunc resource_func = nullptr; // Resource("path")
	ParseFunc ext_func = nullptr; // ExtResource("id")
	ParseFunc sub_func = nullptr; // SubResource("id")
};

class VariantWriter {
public:
	// Gives the text to write in place of a resource; an empty text lets the writer choose.
	typedef String (*EncodeResourceFunc)(void *p_userdata, const Ref<Resource> &p_resource);

	// Appends the text of p_variant to r_string. Containers nested deeper than 100 levels are
	// written empty and objects as null, with a report; a freed object is written as null.
	static void write(const Variant &p_variant, String &r_string, EncodeResourceFunc p_encode_resource, void *p_encode_userdata, int p_recursion_count = 0);
	// Empties r_string, then writes p_variant into it.
	static void write_variant_to_string(const Variant &p_variant, String &r_string, EncodeResourceFunc p_encode_resource = nullptr, void *p_encode_userdata = nullptr);

	// The shortest text that reads back to exactly p_value; "inf", "inf_neg" and "nan" for the
	// values without digits, "0" for both zeros.
	static String real_text(double p_value);
	// The same for a 32-bit component: the shortest text that reads back to the same float.
	static String real_text(float p_value);

	// The text being written; only the writer's own code uses it.
	class Out;

private:
	static void write(const Variant &p_variant, Out &r_out, EncodeResourceFunc p_encode_resource, void *p_encode_userdata, int p_recursion_count);
	static void _write_object(const Variant &p_variant, Out &r_out, EncodeResourceFunc p_encode_resource, void *p_encode_userdata, int p_recursion_count);
};
