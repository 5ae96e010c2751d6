#pragma once

// The built-in joypad mapping lines, parsed in order when the input singleton starts.

class DefaultControllerMappings {
public:
	static constexpr int MAPPING_COUNT = 475;
	// MAPPING_COUNT lines, then nullptr.
	static const char *const mappings[];
};
