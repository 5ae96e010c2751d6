#include "core/extension/native_extension_manager.h"

#include "core/io/file_access.h"
#include "core/io/resource_loader.h"

NativeExtensionManager *NativeExtensionManager::singleton = nullptr;

// The lowest level an extension may still be raised from: the levels up to the scene level
// happen at start-up, so an extension that needs one already passed must wait for a restart.
static bool needs_restart(int32_t p_manager_level, NativeExtension::InitializationLevel p_minimum) {
	return int32_t(p_minimum) < MIN(p_manager_level, int32_t(NativeExtension::INITIALIZATION_LEVEL_SCENE));
}

void NativeExtensionManager::load_extensions(const String &p_list_path) {
	Ref<FileAccess> f = FileAccess::open(p_list_path, FileAccess::READ);
	while (f.is_valid() && !f->eof_reached()) {
		const String s = f->get_line().strip_edges();
		if (s.is_empty()) {
			continue;
		}
		const LoadStatus err = load_extension(s);
		ERR_CONTINUE_MSG(err == LOAD_STATUS_FAILED, "Error loading extension: " + s);
	}
}

NativeExtensionManager::LoadStatus NativeExtensionManager::load_extension(const String &p_path) {
	if (native_extension_map.has(p_path)) {
		return LOAD_STATUS_ALREADY_LOADED;
	}
	Ref<NativeExtension> extension = ResourceLoader::load(p_path);
	if (extension.is_null()) {
		return LOAD_STATUS_FAILED;
	}

	if (level >= 0) {
		NativeExtension::InitializationLevel minimum_level = extension->get_minimum_library_initialization_level();
		if (needs_restart(level, minimum_level)) {
			return LOAD_STATUS_NEEDS_RESTART;
		}
		for (int32_t i = int32_t(minimum_level); i <= level; i++) {
			extension->initialize_library(NativeExtension::InitializationLevel(i));
		}
	}
	native_extension_map[p_path] = extension;
	return LOAD_STATUS_OK;
}

// A library can't be swapped beneath the classes and objects it serves; claiming success
// would leave the caller running the old code unknowingly.
NativeExtensionManager::LoadStatus NativeExtensionManager::reload_extension(const String &p_path) {
	if (!native_extension_map.has(p_path)) {
		return LOAD_STATUS_NOT_LOADED;
	}
	ERR_FAIL_V_MSG(LOAD_STATUS_FAILED, "QZExtension can't be reloaded in place; unload it and load it again: " + p_path);
}

NativeExtensionManager::LoadStatus NativeExtensionManager::unload_extension(const String &p_path) {
	if (!native_extension_map.has(p_path)) {
		return LOAD_STATUS_NOT_LOADED;
	}
	Ref<NativeExtension> extension = native_extension_map[p_path];

	if (level >= 0) {
		NativeExtension::InitializationLevel minimum_level = extension->get_minimum_library_initialization_level();
		if (needs_restart(level, minimum_level)) {
			return LOAD_STATUS_NEEDS_RESTART;
		}
	}
	// Objects and foreign subclasses of its classes would be left pointing at unmapped code.
	ERR_FAIL_COND_V_MSG(extension->get_live_object_count() > 0, LOAD_STATUS_FAILED, "QZExtension " + p_path + " can't be unloaded while " + itos(extension->get_live_object_count()) + " objects of its classes are alive.");
	const StringName subclass = extension->find_foreign_subclass();
	ERR_FAIL_COND_V_MSG(subclass != StringName(), LOAD_STATUS_FAILED, "QZExtension " + p_path + " can't be unloaded while class '" + String(subclass) + "' inherits one of its classes.");

	if (level >= 0) {
		NativeExtension::InitializationLevel minimum_level = extension->get_minimum_library_initialization_level();
		for (int32_t i = level; i >= int32_t(minimum_level); i--) {
			extension->deinitialize_library(NativeExtension::InitializationLevel(i));
		}
	}
	// Whatever the library left registered goes now, subclasses first.
	extension->unregister_classes();
	native_extension_map.erase(p_path);
	return LOAD_STATUS_OK;
}

bool NativeExtensionManager::is_extension_loaded(const String &p_path) const {
	return native_extension_map.has(p_path);
}

PackedStringArray NativeExtensionManager::get_loaded_extensions() const {
	PackedStringArray ret;
	for (const auto &E : native_extension_map) {
		ret.push_back(E.key);
	}
	return ret;
}

Ref<NativeExtension> NativeExtensionManager::get_extension(const String &p_path) {
	const Ref<NativeExtension> *E = native_extension_map.value_pointer(p_path);
	ERR_FAIL_COND_V(!E, Ref<NativeExtension>());
	return *E;
}

void NativeExtensionManager::initialize_extensions(NativeExtension::InitializationLevel p_level) {
	ERR_FAIL_COND(int32_t(p_level) - 1 != level);
	for (auto &E : native_extension_map) {
		E.value->initialize_library(p_level);
	}
	level = p_level;
}

void NativeExtensionManager::deinitialize_extensions(NativeExtension::InitializationLevel p_level) {
	ERR_FAIL_COND(int32_t(p_level) != level);
	for (auto &E : native_extension_map) {
		E.value->deinitialize_library(p_level);
	}
	level = int32_t(p_level) - 1;
}

NativeExtensionManager *NativeExtensionManager::get_singleton() {
	return singleton;
}

void NativeExtensionManager::_bind_methods() {
	ClassDB::bind_method(D_METHOD("load_extension", "path"), &NativeExtensionManager::load_extension);
	ClassDB::bind_method(D_METHOD("reload_extension", "path"), &NativeExtensionManager::reload_extension);
	ClassDB::bind_method(D_METHOD("unload_extension", "path"), &NativeExtensionManager::unload_extension);
	ClassDB::bind_method(D_METHOD("is_extension_loaded", "path"), &NativeExtensionManager::is_extension_loaded);
	ClassDB::bind_method(D_METHOD("get_loaded_extensions"), &NativeExtensionManager::get_loaded_extensions);
	ClassDB::bind_method(D_METHOD("get_extension", "path"), &NativeExtensionManager::get_extension);

	ClassDB::bind_integer_constant(get_class_static(), "LoadStatus", "LOAD_STATUS_OK", LOAD_STATUS_OK);
	ClassDB::bind_integer_constant(get_class_static(), "LoadStatus", "LOAD_STATUS_FAILED", LOAD_STATUS_FAILED);
	ClassDB::bind_integer_constant(get_class_static(), "LoadStatus", "LOAD_STATUS_ALREADY_LOADED", LOAD_STATUS_ALREADY_LOADED);
	ClassDB::bind_integer_constant(get_class_static(), "LoadStatus", "LOAD_STATUS_NOT_LOADED", LOAD_STATUS_NOT_LOADED);
	ClassDB::bind_integer_constant(get_class_static(), "LoadStatus", "LOAD_STATUS_NEEDS_RESTART", LOAD_STATUS_NEEDS_RESTART);
}

NativeExtensionManager::NativeExtensionManager() {
	ERR_FAIL_COND(singleton != nullptr);
	singleton = this;
}

NativeExtensionManager::~NativeExtensionManager() {
	if (singleton == this) {
		singleton = nullptr;
	}
}
