#pragma once

// Script languages and scripts implemented outside the core: by a native extension, or by a
// script that derives from these classes. Each operation of ScriptLanguage and Script is answered
// by a script-overridable virtual method named after it with a leading underscore; the binding
// routines here declare those methods (names, argument names and types, results, const flags)
// to the class database, which is where extensions, scripts and the documentation read the
// contract from.

#include "core/object/script_language.h"
#include "core/variant/type_info.h"

class ScriptExtension : public Script {
	QZCLASS(ScriptExtension, Script);

protected:
	static void _bind_methods();
};

// One profiled function, as a language's profiling queries fill it. Native extensions share this
// layout: a StringName is one pointer wide.
struct ScriptLanguageExtensionProfilingInfo {
	StringName signature;
	uint64_t call_count;
	uint64_t total_time;
	uint64_t self_time;
};
static_assert(sizeof(ScriptLanguageExtensionProfilingInfo) == 32, "the profiling record is shared with native extensions");

class ScriptLanguageExtension : public ScriptLanguage {
	QZCLASS(ScriptLanguageExtension, ScriptLanguage);

public:
	// What a symbol lookup found.
	enum LookupResultType {
		LOOKUP_RESULT_SCRIPT_LOCATION,
		LOOKUP_RESULT_CLASS,
		LOOKUP_RESULT_CLASS_CONSTANT,
		LOOKUP_RESULT_CLASS_PROPERTY,
		LOOKUP_RESULT_CLASS_METHOD,
		LOOKUP_RESULT_CLASS_SIGNAL,
		LOOKUP_RESULT_CLASS_ENUM,
		LOOKUP_RESULT_CLASS_TBD_GLOBALSCOPE,
		LOOKUP_RESULT_CLASS_ANNOTATION,
		LOOKUP_RESULT_MAX,
	};

	// Where a completion option comes from; the parent mask is added once per class level up.
	// Not a bit field: values are compared, never combined otherwise.
	enum CodeCompletionLocation {
		LOCATION_LOCAL = 0,
		LOCATION_PARENT_MASK = 1 << 8,
		LOCATION_OTHER_USER_CODE = 1 << 9,
		LOCATION_OTHER = 1 << 10,
	};

	// What a completion option is.
	enum CodeCompletionKind {
		CODE_COMPLETION_KIND_CLASS,
		CODE_COMPLETION_KIND_FUNCTION,
		CODE_COMPLETION_KIND_SIGNAL,
		CODE_COMPLETION_KIND_VARIABLE,
		CODE_COMPLETION_KIND_MEMBER,
		CODE_COMPLETION_KIND_ENUM,
		CODE_COMPLETION_KIND_CONSTANT,
		CODE_COMPLETION_KIND_NODE_PATH,
		CODE_COMPLETION_KIND_FILE_PATH,
		CODE_COMPLETION_KIND_PLAIN_TEXT,
		CODE_COMPLETION_KIND_MAX,
	};

protected:
	static void _bind_methods();
};

VARIANT_ENUM_CAST(ScriptLanguageExtension::LookupResultType)
VARIANT_ENUM_CAST(ScriptLanguageExtension::CodeCompletionLocation)
VARIANT_ENUM_CAST(ScriptLanguageExtension::CodeCompletionKind)
