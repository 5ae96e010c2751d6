#pragma once

// Build information compiled into the program: the version record, the contributor and donor
// lists, the copyright notices of the components the engine is made of, the licences they use
// and the engine's own licence. Read-only data; the Engine script wrapper turns it into values.

#include <cstdint>

struct VersionInfo {
	int major;
	int minor;
	int patch;
	const char *status;
	const char *build;
	int year;
	const char *hash; // Source revision; empty when the build does not know it.
};

extern const VersionInfo ENGINE_VERSION;

// Name lists end with a null entry.
extern const char *const AUTHORS_LEAD_DEVELOPERS[];
extern const char *const AUTHORS_PROJECT_MANAGERS[];
extern const char *const AUTHORS_FOUNDERS[];
extern const char *const AUTHORS_DEVELOPERS[];

extern const char *const DONORS_SPONSOR_PLATINUM[];
extern const char *const DONORS_SPONSOR_GOLD[];
extern const char *const DONORS_SPONSOR_SILVER[];
extern const char *const DONORS_SPONSOR_BRONZE[];
extern const char *const DONORS_SPONSOR_MINI[];
extern const char *const DONORS_GOLD[];
extern const char *const DONORS_SILVER[];
extern const char *const DONORS_BRONZE[];

struct ComponentCopyrightPart {
	const char *license;
	const char *const *files;
	const char *const *copyright_statements;
	int32_t file_count;
	int32_t copyright_count;
};

struct ComponentCopyright {
	const char *name;
	const ComponentCopyrightPart *parts;
	int32_t part_count;
};

extern const ComponentCopyright COPYRIGHT_INFO[];
extern const int COPYRIGHT_INFO_COUNT;

constexpr int LICENSE_COUNT = 16;
extern const char *const LICENSE_NAMES[LICENSE_COUNT];
extern const char *const LICENSE_BODIES[LICENSE_COUNT];

extern const char *const ENGINE_LICENSE_TEXT;
