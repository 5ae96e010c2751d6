#pragma once

// The one registry of loaded native extensions, by the path they were loaded from, and the level
// to which all of them have been raised together. An extension loaded after start-up raised some
// levels is raised at once from its own minimum level to the manager's level, or refused when it
// would have needed a level that has already passed.

#include "core/extension/native_extension.h"
#include "core/templates/hash_map.h"

class NativeExtensionManager : public Object {
	QZCLASS(NativeExtensionManager, Object);

	int32_t level = -1;
	HashMap<String, Ref<NativeExtension>> native_extension_map;

	static NativeExtensionManager *singleton;

protected:
	static void _bind_methods();

public:
	enum LoadStatus {
		LOAD_STATUS_OK,
		LOAD_STATUS_FAILED,
		LOAD_STATUS_ALREADY_LOADED,
		LOAD_STATUS_NOT_LOADED,
		LOAD_STATUS_NEEDS_RESTART,
	};

	LoadStatus load_extension(const String &p_path);
	// Not supported: LOAD_STATUS_FAILED (reported) for a loaded path, LOAD_STATUS_NOT_LOADED else.
	LoadStatus reload_extension(const String &p_path);
	// Lowers the extension, unregisters the classes it left (subclasses first) and forgets it.
	// Refused with LOAD_STATUS_FAILED (reported) while objects of its classes live or a class of
	// another origin inherits one of them.
	LoadStatus unload_extension(const String &p_path);
	bool is_extension_loaded(const String &p_path) const;
	// Paths in the order they were loaded.
	PackedStringArray get_loaded_extensions() const;
	// Null, with a report, for a path that is not loaded.
	Ref<NativeExtension> get_extension(const String &p_path);

	// Steps every loaded extension one level up or down; p_level must be the next level up, or
	// the current level when going down.
	// Start-up: loads every library named on a line of the list file (blank lines skipped); a
	// library that fails is reported and the others still load. No file, nothing loaded.
	void load_extensions(const String &p_list_path);
	void initialize_extensions(NativeExtension::InitializationLevel p_level);
	void deinitialize_extensions(NativeExtension::InitializationLevel p_level);

	int32_t get_level() const { return level; }

	static NativeExtensionManager *get_singleton();

	NativeExtensionManager();
	~NativeExtensionManager();
};

VARIANT_ENUM_CAST(NativeExtensionManager::LoadStatus)
