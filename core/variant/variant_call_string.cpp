// Built-in methods of String and StringName.
//
// The binds follow the order in which get_method_list shows them to scripts, so the table below
// is also the documented order; moving a line changes what script tools list. Every method but
// the static number formatters is const, and none is vararg.

#include "core/variant/variant_call_internal.h"

namespace {

// Scripts get single-precision arrays from split_floats; the text itself is read in doubles.
PackedFloat32Array string_split_floats(const String *p_self, const String &p_delimiter, bool p_allow_empty) {
	const Vector<double> values = p_self->split_floats(p_delimiter, p_allow_empty);
	PackedFloat32Array ret;
	if (ret.resize(values.size()) != OK) {
		return ret;
	}
	float *dst = ret.ptrw();
	for (int i = 0; i < values.size(); i++) {
		dst[i] = float(values[i]);
	}
	return ret;
}

typedef int (String::*StringSearch)(const String &, int) const;
typedef bool (String::*StringTest)(const String &) const;
typedef String (String::*StringReplace)(const String &, const String &) const;
typedef int64_t (String::*StringParse)() const;

void register_string_type_methods() {
	bind_method<String, &String::casecmp_to>("casecmp_to", sarray("to"));
	bind_method<String, &String::nocasecmp_to>("nocasecmp_to", sarray("to"));
	bind_method<String, &String::naturalnocasecmp_to>("naturalnocasecmp_to", sarray("to"));
	bind_method<String, &String::length>("length");
	bind_method<String, &String::substr>("substr", sarray("from", "len"), varray(-1));
	bind_method<String, &String::get_slice>("get_slice", sarray("delimiter", "slice"));
	bind_method<String, &String::get_slicec>("get_slicec", sarray("delimiter", "slice"));
	bind_method<String, &String::get_slice_count>("get_slice_count", sarray("delimiter"));
	bind_method<String, static_cast<StringSearch>(&String::find)>("find", sarray("what", "from"), varray(0));
	bind_method<String, &String::count>("count", sarray("what", "from", "to"), varray(0, 0));
	bind_method<String, &String::countn>("countn", sarray("what", "from", "to"), varray(0, 0));
	bind_method<String, &String::findn>("findn", sarray("what", "from"), varray(0));
	bind_method<String, &String::rfind>("rfind", sarray("what", "from"), varray(-1));
	bind_method<String, &String::rfindn>("rfindn", sarray("what", "from"), varray(-1));
	bind_method<String, &String::match>("match", sarray("expr"));
	bind_method<String, &String::matchn>("matchn", sarray("expr"));
	bind_method<String, static_cast<StringTest>(&String::begins_with)>("begins_with", sarray("text"));
	bind_method<String, &String::ends_with>("ends_with", sarray("text"));
	bind_method<String, &String::is_subsequence_of>("is_subsequence_of", sarray("text"));
	bind_method<String, &String::is_subsequence_ofn>("is_subsequence_ofn", sarray("text"));
	bind_method<String, &String::bigrams>("bigrams");
	bind_method<String, &String::similarity>("similarity", sarray("text"));

	bind_method<String, &String::format>("format", sarray("values", "placeholder"), varray("{_}"));
	bind_method<String, static_cast<StringReplace>(&String::replace)>("replace", sarray("what", "forwhat"));
	bind_method<String, &String::replacen>("replacen", sarray("what", "forwhat"));
	bind_method<String, &String::repeat>("repeat", sarray("count"));
	bind_method<String, &String::insert>("insert", sarray("position", "what"));
	bind_method<String, &String::capitalize>("capitalize");
	bind_method<String, &String::split>("split", sarray("delimiter", "allow_empty", "maxsplit"), varray(true, 0));
	bind_method<String, &String::rsplit>("rsplit", sarray("delimiter", "allow_empty", "maxsplit"), varray(true, 0));
	bind_function<String, string_split_floats>("split_floats", sarray("delimiter", "allow_empty"), varray(true));
	bind_method<String, &String::join>("join", sarray("parts"));

	bind_method<String, &String::to_upper>("to_upper");
	bind_method<String, &String::to_lower>("to_lower");

	bind_method<String, &String::left>("left", sarray("length"));
	bind_method<String, &String::right>("right", sarray("length"));

	bind_method<String, &String::strip_edges>("strip_edges", sarray("left", "right"), varray(true, true));
	bind_method<String, &String::strip_escapes>("strip_escapes");
	bind_method<String, &String::lstrip>("lstrip", sarray("chars"));
	bind_method<String, &String::rstrip>("rstrip", sarray("chars"));
	bind_method<String, &String::get_extension>("get_extension");
	bind_method<String, &String::get_basename>("get_basename");
	bind_method<String, &String::plus_file>("plus_file", sarray("file"));
	bind_method<String, &String::unicode_at>("unicode_at", sarray("at"));
	bind_method<String, &String::indent>("indent", sarray("prefix"));
	bind_method<String, &String::dedent>("dedent");
	bind_method<String, &String::hash>("hash");
	bind_method<String, &String::md5_text>("md5_text");
	bind_method<String, &String::sha1_text>("sha1_text");
	bind_method<String, &String::sha256_text>("sha256_text");
	bind_method<String, &String::md5_buffer>("md5_buffer");
	bind_method<String, &String::sha1_buffer>("sha1_buffer");
	bind_method<String, &String::sha256_buffer>("sha256_buffer");
	bind_method<String, &String::is_empty>("is_empty");
	bind_method<String, &String::contains>("contains", sarray("what"));

	bind_method<String, &String::is_absolute_path>("is_absolute_path");
	bind_method<String, &String::is_relative_path>("is_relative_path");
	bind_method<String, &String::simplify_path>("simplify_path");
	bind_method<String, &String::get_base_dir>("get_base_dir");
	bind_method<String, &String::get_file>("get_file");
	bind_method<String, &String::xml_escape>("xml_escape", sarray("escape_quotes"), varray(false));
	bind_method<String, &String::xml_unescape>("xml_unescape");
	bind_method<String, &String::uri_encode>("uri_encode");
	bind_method<String, &String::uri_decode>("uri_decode");
	bind_method<String, &String::c_escape>("c_escape");
	bind_method<String, &String::c_unescape>("c_unescape");
	bind_method<String, &String::json_escape>("json_escape");

	bind_method<String, &String::validate_node_name>("validate_node_name");

	bind_method<String, &String::is_valid_identifier>("is_valid_identifier");
	bind_method<String, &String::is_valid_int>("is_valid_int");
	bind_method<String, &String::is_valid_float>("is_valid_float");
	bind_method<String, &String::is_valid_hex_number>("is_valid_hex_number", sarray("with_prefix"), varray(false));
	bind_method<String, &String::is_valid_html_color>("is_valid_html_color");
	bind_method<String, &String::is_valid_ip_address>("is_valid_ip_address");
	bind_method<String, &String::is_valid_filename>("is_valid_filename");

	bind_method<String, static_cast<StringParse>(&String::to_int)>("to_int");
	bind_method<String, &String::to_float>("to_float");
	bind_method<String, &String::hex_to_int>("hex_to_int");
	bind_method<String, &String::bin_to_int>("bin_to_int");

	bind_method<String, &String::lpad>("lpad", sarray("min_length", "character"), varray(" "));
	bind_method<String, &String::rpad>("rpad", sarray("min_length", "character"), varray(" "));
	bind_method<String, &String::pad_decimals>("pad_decimals", sarray("digits"));
	bind_method<String, &String::pad_zeros>("pad_zeros", sarray("digits"));
	bind_method<String, &String::trim_prefix>("trim_prefix", sarray("prefix"));
	bind_method<String, &String::trim_suffix>("trim_suffix", sarray("suffix"));

	bind_method<String, &String::to_ascii_buffer>("to_ascii_buffer");
	bind_method<String, &String::to_utf8_buffer>("to_utf8_buffer");
	bind_method<String, &String::to_utf16_buffer>("to_utf16_buffer");
	bind_method<String, &String::to_utf32_buffer>("to_utf32_buffer");

	bind_static<String, String::num_scientific>("num_scientific", sarray("number"));
	bind_static<String, String::num>("num", sarray("number", "decimals"), varray(-1));
	bind_static<String, String::num_int64>("num_int64", sarray("number", "base", "capitalize_hex"), varray(10, false));
	bind_static<String, String::num_uint64>("num_uint64", sarray("number", "base", "capitalize_hex"), varray(10, false));
	bind_static<String, String::chr>("chr", sarray("char"));
	bind_static<String, String::humanize_size>("humanize_size", sarray("size"));
}

void register_string_name_methods() {
	bind_method<StringName, &StringName::hash>("hash");
}

} // namespace

void register_string_methods() {
	register_string_type_methods();
	register_string_name_methods();
}
