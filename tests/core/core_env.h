#pragma once

// Brings the whole core up once per test suite, as start-up does, and down again afterwards.

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/input/input.h"
#include "core/input/input_map.h"
#include "core/object/class_db.h"
#include "core/os/time.h"
#include "core/register_core_types.h"
#include "core/string/translation_server.h"
#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/file_access_unix.h"
#include "drivers/unix/ip_unix.h"

namespace {

// The engine singleton first, then the core, then the engine's own singletons that the
// registration publishes; the reverse at the end. The core comes up once per process, as at
// start-up, so the whole suite shares one registration; teardowns that must be watched run
// in a child process. The binary's other tests keep the interned-name table configured for
// the whole run, so it is handed over to the registration and taken back afterwards.
inline Engine *engine = nullptr;

inline void start_core() {
	StringName::cleanup();
	for (int i = 0; i < FileAccess::ACCESS_MAX; i++) {
		FileAccess::make_default<FileAccessUnix>(FileAccess::AccessType(i));
		DirAccess::make_default<DirAccessUnix>(DirAccess::AccessType(i));
	}
	IPUnix::make_default();
	engine = memnew(Engine);
	core_types_register();
	memnew(ProjectSettings);
	memnew(TranslationServer);
	memnew(InputMap);
	memnew(Input);
	core_singletons_register();
}

inline void stop_core() {
	memdelete(Input::get_singleton());
	memdelete(InputMap::get_singleton());
	memdelete(TranslationServer::get_singleton());
	memdelete(ProjectSettings::get_singleton());
	memdelete(Time::get_singleton());
	memdelete(engine);
	engine = nullptr;
	core_types_cleanup();
}

} // namespace
