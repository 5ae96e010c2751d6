#pragma once

// The QZScript language as the engine sees it. For now it carries the editor services that work
// on source text alone: validation and function stubs.

#include "core/object/script_language.h"

class QZScriptLanguage : public ScriptLanguage {
	QZCLASS(QZScriptLanguage, ScriptLanguage);

public:
	String get_name() const override { return "QZScript"; }
	void init() override {}
	void finish() override {}
	void thread_enter() override {}
	void thread_exit() override {}
	void profiling_start() override {}
	void profiling_stop() override {}
	void frame() override {}

	bool validate(const String &p_script, const String &p_path = String(), List<String> *r_functions = nullptr, List<ScriptError> *r_errors = nullptr, List<ScriptWarning> *r_warnings = nullptr, HashSet<int> *r_safe_lines = nullptr) const override;
	String make_function(const String &p_class, const String &p_name, const PackedStringArray &p_args) const override;
	virtual String get_indentation() const { return "\t"; }
};
