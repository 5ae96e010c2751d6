#pragma once

// The engine's shading language. For now only the mode scanner that resources and material
// storages use to learn a shader's kind from its text without compiling it.

#include "core/string/ustring.h"

class ShaderLanguage {
public:
	// The word after a leading "shader_type" declaration ("spatial", "canvas_item", ...), or the
	// empty string when the text does not start with one. Comments and white space before the
	// declaration are skipped; the word is not checked against the known modes.
	static String get_shader_type(const String &p_code);
};
