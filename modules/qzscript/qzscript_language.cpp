#include "modules/qzscript/qzscript_language.h"

#include "modules/qzscript/qzscript_analyzer.h"
#include "modules/qzscript/qzscript_parser.h"

#include <map>

// Functions by start line; inner classes' functions carry their class path as a prefix.
static void collect_function_names(const QZScriptParser::ClassNode *p_class, const String &p_prefix, std::map<int, String> &r_functions) {
	for (const QZScriptParser::ClassNode::Member &member : p_class->members) {
		if (member.type == QZScriptParser::ClassNode::Member::FUNCTION) {
			const QZScriptParser::FunctionNode *function = static_cast<const QZScriptParser::FunctionNode *>(member.node);
			const String name = function->identifier->name;
			r_functions[function->start_line] = p_prefix.is_empty() ? name : p_prefix + "." + name;
		} else if (member.type == QZScriptParser::ClassNode::Member::CLASS) {
			const QZScriptParser::ClassNode *inner = static_cast<const QZScriptParser::ClassNode *>(member.node);
			const String name = inner->identifier->name;
			collect_function_names(inner, p_prefix.is_empty() ? name : p_prefix + "." + name, r_functions);
		}
	}
}

bool QZScriptLanguage::validate(const String &p_script, const String &p_path, List<String> *r_functions, List<ScriptError> *r_errors, List<ScriptWarning> *r_warnings, HashSet<int> *r_safe_lines) const {
	QZScriptParser parser;
	QZScriptAnalyzer analyzer(&parser);
	Error err = parser.parse(p_script, p_path);
	if (err == OK) {
		err = analyzer.analyze();
	}
	if (r_warnings) {
		for (const QZScriptWarning &warning : parser.get_warnings()) {
			ScriptWarning record;
			record.start_line = warning.start_line;
			record.end_line = warning.end_line;
			record.leftmost_column = warning.leftmost_column;
			record.rightmost_column = warning.rightmost_column;
			record.code = int(warning.code);
			record.string_code = QZScriptWarning::get_name_from_code(warning.code);
			record.message = warning.get_message();
			r_warnings->push_back(record);
		}
	}
	if (err != OK) {
		if (r_errors) {
			for (const QZScriptParser::ParserError &error : parser.get_errors()) {
				ScriptError record;
				record.line = error.line;
				record.column = error.column;
				record.message = error.message;
				r_errors->push_back(record);
			}
		}
		return false;
	}
	if (r_functions) {
		std::map<int, String> functions;
		collect_function_names(parser.get_tree(), String(), functions);
		for (const std::pair<const int, String> &entry : functions) {
			r_functions->push_back(entry.second + ":" + String::num_int64(entry.first));
		}
	}
	if (r_safe_lines) {
		const int last_line = p_script.count("\n") + 1;
		for (int line = 1; line <= last_line; line++) {
			if (!parser.unsafe_lines.has(line)) {
				r_safe_lines->insert(line);
			}
		}
	}
	return true;
}

String QZScriptLanguage::make_function(const String &p_class, const String &p_name, const PackedStringArray &p_args) const {
	String text = "func " + p_name + "(";
	for (int i = 0; i < p_args.size(); i++) {
		if (i > 0) {
			text += ", ";
		}
		text += p_args[i].get_slice(":", 0);
	}
	return text + "):\n" + get_indentation() + "pass # Replace with function body.\n";
}
