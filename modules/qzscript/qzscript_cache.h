#pragma once

// The process-wide registry that keeps each script file's parse tree in memory at most once, at
// whichever stage of analysis other scripts have asked for. A holder's status only grows, and
// each step stores its new status before doing its work: a file reached again while its own step
// runs (two files extending each other) sees the step as taken and never loops.

#include "core/object/ref_counted.h"
#include "core/os/mutex.h"
#include "core/templates/hash_map.h"
#include "core/templates/hash_set.h"
#include "core/templates/local_vector.h"

class QZScriptAnalyzer;
class QZScriptParser;

class QZScriptParserRef : public RefCounted {
	friend class QZScriptCache;

public:
	enum Status {
		NEW,
		PARSED,
		INHERITANCE_RESOLVED,
		INTERFACE_RESOLVED,
		BODY_RESOLVED,
	};

private:
	QZScriptParser *parser = nullptr;
	QZScriptAnalyzer *analyzer = nullptr;
	Status status = NEW;
	Error result = OK;
	String path;

public:
	QZScriptParser *get_parser() const { return parser; }
	Status get_status() const { return status; }
	const String &get_path() const { return path; }
	Error raise_status(Status p_new_status);
	// Drops the analysis and the other files it holds; the parse tree stays.
	void release_analyzer();

	~QZScriptParserRef();
};

class QZScriptCache {
	friend class QZScriptParserRef;

	HashMap<String, QZScriptParserRef *> parser_refs;
	HashMap<String, HashSet<String>> owner_dependencies;
	Mutex lock;

	static QZScriptCache *singleton;

public:
	// Null without a report when the file does not exist; the analyzer reports its own error.
	static Ref<QZScriptParserRef> get_parser_ref(const String &p_path, QZScriptParserRef::Status p_status, Error &r_error, const String &p_owner = String());
	static String get_source_code(const String &p_path);

	QZScriptCache();
	~QZScriptCache();
};
