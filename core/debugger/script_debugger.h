#pragma once

// The debugger's view of script execution, as far as scripts themselves reach it: the language
// that the local and remote debuggers question when execution has stopped.

class ScriptLanguage;

class ScriptDebugger {
	ScriptLanguage *break_lang = nullptr;

public:
	void set_break_language(ScriptLanguage *p_lang) { break_lang = p_lang; }
	ScriptLanguage *get_break_language() const { return break_lang; }

	virtual ~ScriptDebugger() {}
};
