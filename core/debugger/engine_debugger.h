#pragma once

// The engine debugger: one process-wide debugger (local or remote) and its script debugger, both
// null while no debugger runs. A debugger installs itself in both when it starts.

class ScriptDebugger;

class EngineDebugger {
protected:
	static EngineDebugger *singleton;
	static ScriptDebugger *script_debugger;

public:
	static EngineDebugger *get_singleton() { return singleton; }
	static ScriptDebugger *get_script_debugger() { return script_debugger; }

	virtual ~EngineDebugger() {}
};
