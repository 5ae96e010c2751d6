#include "core/extension/native_extension.h"

#include "core/config/project_settings.h"
#include "core/io/config_file.h"
#include "core/object/class_db.h"
#include "core/os/os.h"

const void *NativeExtension::native_interface = nullptr;

static_assert(sizeof(QZNativePropertyInfo) == 48, "a property description is laid out as libraries expect");
static_assert(sizeof(QZNativeInitialization) == 32, "the initialization record is laid out as libraries expect");
static_assert(sizeof(QZNativeCallError) == sizeof(Callable::CallError), "call errors are copied field by field");
static_assert(sizeof(QZNativeExtensionClassCreationInfo) == 13 * sizeof(void *), "thirteen pointers describe a class");

PropertyInfo property_info_from_native(const QZNativePropertyInfo &p_info) {
	PropertyInfo info;
	info.type = Variant::Type(p_info.type);
	info.name = String(p_info.name);
	info.class_name = StringName(p_info.class_name);
	info.hint = PropertyHint(p_info.hint);
	info.hint_string = String(p_info.hint_string);
	info.usage = p_info.usage;
	return info;
}

/* Extension class record */

bool ExtensionClassRecord::is_class(const StringName &p_class) const {
	for (const ExtensionClassRecord *record = this; record; record = record->parent) {
		if (record->class_name == p_class) {
			return true;
		}
	}
	return false;
}

/* Method bind */

NativeExtensionMethodBind::NativeExtensionMethodBind(const QZNativeExtensionClassMethodInfo *p_method_info) {
	call_func = p_method_info->call_func;
	ptrcall_func = p_method_info->ptrcall_func;
	get_argument_type_func = p_method_info->get_argument_type_func;
	get_argument_info_func = p_method_info->get_argument_info_func;
	get_argument_metadata_func = p_method_info->get_argument_metadata_func;
	method_userdata = p_method_info->method_userdata;

	set_name(StringName(p_method_info->name));
	set_hint_flags(p_method_info->method_flags);
	vararg = p_method_info->method_flags & QZNATIVE_EXTENSION_METHOD_FLAG_VARARG;
	_set_returns(p_method_info->has_return_value);
	_set_const(p_method_info->method_flags & QZNATIVE_EXTENSION_METHOD_FLAG_CONST);
	_set_static(p_method_info->method_flags & QZNATIVE_EXTENSION_METHOD_FLAG_STATIC);
	build_argument_types(int(p_method_info->argument_count));

	Vector<Variant> defaults;
	if (p_method_info->default_arguments) {
		defaults.resize(int(p_method_info->default_argument_count));
		for (uint32_t i = 0; i < p_method_info->default_argument_count; i++) {
			defaults.write[i] = *static_cast<const Variant *>(p_method_info->default_arguments[i]);
		}
	}
	set_default_arguments(defaults);
}

Variant::Type NativeExtensionMethodBind::compute_argument_type(int p_argument) const {
	if (!get_argument_type_func) {
		return Variant::NIL;
	}
	return Variant::Type(get_argument_type_func(method_userdata, p_argument));
}

PropertyInfo NativeExtensionMethodBind::compute_argument_info(int p_argument) const {
	QZNativePropertyInfo info = {};
	info.name = "";
	info.class_name = "";
	info.hint_string = "";
	if (get_argument_info_func) {
		get_argument_info_func(method_userdata, p_argument, &info);
	}
	return property_info_from_native(info);
}

TypeMetadata NativeExtensionMethodBind::get_argument_metadata(int p_argument) const {
	if (!get_argument_metadata_func) {
		return METADATA_NONE;
	}
	return TypeMetadata(get_argument_metadata_func(method_userdata, p_argument));
}

Variant NativeExtensionMethodBind::call(Object *p_object, const Variant **p_arguments, int p_count, Callable::CallError &r_error) const {
	Variant result;
	void *instance = is_static() || !p_object ? nullptr : p_object->get_extension_instance();
	QZNativeCallError error = { 0, 0, 0 };
	call_func(method_userdata, instance, reinterpret_cast<const QZNativeConstVariantPtr *>(p_arguments), p_count, &result, &error);
	r_error.error = Callable::CallError::Error(error.error);
	r_error.argument = error.argument;
	r_error.expected = error.expected;
	return result;
}

void NativeExtensionMethodBind::ptrcall(Object *p_object, const void **p_arguments, void *r_result) const {
	ERR_FAIL_COND_MSG(vararg, "Vararg methods don't have ptrcall support. This is most likely an engine bug.");
	void *instance = is_static() || !p_object ? nullptr : p_object->get_extension_instance();
	ptrcall_func(method_userdata, instance, p_arguments, r_result);
}

/* Class registration entries */

void NativeExtension::_register_extension_class(const QZNativeLibraryPtr p_library, const char *p_class_name, const char *p_parent_class_name, const QZNativeExtensionClassCreationInfo *p_extension_funcs) {
	NativeExtension *self = static_cast<NativeExtension *>(p_library);

	StringName class_name = p_class_name;
	ERR_FAIL_COND_MSG(!String(class_name).is_valid_identifier(), "Attempt to register extension class '" + String(class_name) + "', which is not a valid class identifier.");
	ERR_FAIL_COND_MSG(ClassDB::class_exists(class_name), "Attempt to register extension class '" + String(class_name) + "', which appears to be already registered.");

	ExtensionClassRecord *parent_extension = nullptr;
	StringName parent_class_name = p_parent_class_name;

	if (self->extension_classes.has(parent_class_name)) {
		parent_extension = &self->extension_classes[parent_class_name].native_extension;
	} else if (ClassDB::class_exists(parent_class_name)) {
		ClassDB::APIType parent_api = ClassDB::get_api_type(parent_class_name);
		if (parent_api == ClassDB::API_EXTENSION || parent_api == ClassDB::API_EDITOR_EXTENSION) {
			ERR_PRINT("Unimplemented yet");
		}
	} else {
		ERR_FAIL_MSG("Attempt to register an extension class '" + String(class_name) + "' using non-existing parent class '" + String(parent_class_name) + "'");
	}

	ExtensionClassRecord *extension = &self->extension_classes[class_name].native_extension;

	if (parent_extension) {
		extension->parent = parent_extension;
		parent_extension->children.push_back(extension);
	}
	extension->parent_class_name = parent_class_name;
	extension->class_name = class_name;
	extension->editor_class = self->level_initialized == INITIALIZATION_LEVEL_EDITOR;
	extension->set = p_extension_funcs->set_func;
	extension->get = p_extension_funcs->get_func;
	extension->get_property_list = p_extension_funcs->get_property_list_func;
	extension->free_property_list = p_extension_funcs->free_property_list_func;
	extension->notification = p_extension_funcs->notification_func;
	extension->to_string = p_extension_funcs->to_string_func;
	extension->reference = p_extension_funcs->reference_func;
	extension->unreference = p_extension_funcs->unreference_func;
	extension->get_rid = p_extension_funcs->get_rid_func;
	extension->class_userdata = p_extension_funcs->class_userdata;
	extension->create_instance = p_extension_funcs->create_instance_func;
	extension->free_instance = p_extension_funcs->free_instance_func;
	extension->get_virtual = p_extension_funcs->get_virtual_func;
	extension->live_objects = &self->live_objects;

	ClassDB::register_extension_class(extension);
}

void NativeExtension::_register_extension_class_method(const QZNativeLibraryPtr p_library, const char *p_class_name, const QZNativeExtensionClassMethodInfo *p_method_info) {
	NativeExtension *self = static_cast<NativeExtension *>(p_library);

	StringName class_name = p_class_name;
	StringName method_name = p_method_info->name;
	ERR_FAIL_COND_MSG(!self->extension_classes.has(class_name), "Attempt to register extension method '" + String(method_name) + "' for unexisting class '" + String(class_name) + "'.");

	NativeExtensionMethodBind *method = memnew(NativeExtensionMethodBind(p_method_info));
	method->set_instance_class(class_name);

	ClassDB::bind_method_custom(class_name, method);
}

void NativeExtension::_register_extension_class_integer_constant(const QZNativeLibraryPtr p_library, const char *p_class_name, const char *p_enum_name, const char *p_constant_name, QZNativeInt p_constant_value) {
	NativeExtension *self = static_cast<NativeExtension *>(p_library);

	StringName class_name = p_class_name;
	ERR_FAIL_COND_MSG(!self->extension_classes.has(class_name), "Attempt to register extension constant '" + String(p_constant_name) + "' for unexisting class '" + String(class_name) + "'.");

	ClassDB::bind_integer_constant(class_name, p_enum_name, p_constant_name, p_constant_value);
}

void NativeExtension::_register_extension_class_property(const QZNativeLibraryPtr p_library, const char *p_class_name, const QZNativePropertyInfo *p_info, const char *p_setter, const char *p_getter) {
	NativeExtension *self = static_cast<NativeExtension *>(p_library);

	StringName class_name = p_class_name;
	String property_name = p_info->name;
	ERR_FAIL_COND_MSG(!self->extension_classes.has(class_name), "Attempt to register extension class property '" + property_name + "' for unexisting class '" + String(class_name) + "'.");

	ClassDB::add_property(class_name, property_info_from_native(*p_info), p_setter, p_getter);
}

void NativeExtension::_register_extension_class_property_group(const QZNativeLibraryPtr p_library, const char *p_class_name, const char *p_group_name, const char *p_prefix) {
	NativeExtension *self = static_cast<NativeExtension *>(p_library);

	StringName class_name = p_class_name;
	String group_name = p_group_name;
	ERR_FAIL_COND_MSG(!self->extension_classes.has(class_name), "Attempt to register extension class property group '" + group_name + "' for unexisting class '" + String(class_name) + "'.");

	ClassDB::add_property_group(class_name, group_name, p_prefix);
}

void NativeExtension::_register_extension_class_property_subgroup(const QZNativeLibraryPtr p_library, const char *p_class_name, const char *p_subgroup_name, const char *p_prefix) {
	NativeExtension *self = static_cast<NativeExtension *>(p_library);

	StringName class_name = p_class_name;
	String subgroup_name = p_subgroup_name;
	ERR_FAIL_COND_MSG(!self->extension_classes.has(class_name), "Attempt to register extension class property subgroup '" + subgroup_name + "' for unexisting class '" + String(class_name) + "'.");

	ClassDB::add_property_subgroup(class_name, subgroup_name, p_prefix);
}

void NativeExtension::_register_extension_class_signal(const QZNativeLibraryPtr p_library, const char *p_class_name, const char *p_signal_name, const QZNativePropertyInfo *p_argument_info, QZNativeInt p_argument_count) {
	NativeExtension *self = static_cast<NativeExtension *>(p_library);

	StringName class_name = p_class_name;
	String signal_name = p_signal_name;
	ERR_FAIL_COND_MSG(!self->extension_classes.has(class_name), "Attempt to register extension class signal '" + signal_name + "' for unexisting class '" + String(class_name) + "'.");

	MethodInfo s;
	s.name = signal_name;
	for (QZNativeInt i = 0; i < p_argument_count; i++) {
		s.arguments.push_back(property_info_from_native(p_argument_info[i]));
	}
	ClassDB::add_signal(class_name, s);
}

void NativeExtension::_unregister_extension_class(const QZNativeLibraryPtr p_library, const char *p_class_name) {
	NativeExtension *self = static_cast<NativeExtension *>(p_library);

	StringName class_name = p_class_name;
	ERR_FAIL_COND_MSG(!self->extension_classes.has(class_name), "Attempt to unregister unexisting extension class '" + String(class_name) + "'.");
	Extension *ext = &self->extension_classes[class_name];
	ERR_FAIL_COND_MSG(ext->native_extension.children.size(), "Attempt to unregister class '" + String(class_name) + "' while other extension classes inherit from it.");

	ClassDB::unregister_extension_class(class_name);
	if (ext->native_extension.parent != nullptr) {
		ext->native_extension.parent->children.erase(&ext->native_extension);
	}
	self->extension_classes.erase(class_name);
}

void NativeExtension::_get_library_path(const QZNativeLibraryPtr p_library, QZNativeStringPtr r_path) {
	NativeExtension *self = static_cast<NativeExtension *>(p_library);
	*static_cast<String *>(r_path) = self->library_path;
}

/* Library */

Error NativeExtension::open_library(const String &p_path, const String &p_entry_symbol) {
	Error err = OS::get_singleton()->open_dynamic_library(p_path, library, true, &library_path);
	if (err != OK) {
		library = nullptr;
		ERR_PRINT("QZExtension dynamic library not found: " + p_path);
		return err;
	}

	void *entry_funcptr = nullptr;
	err = OS::get_singleton()->get_dynamic_library_symbol_handle(library, p_entry_symbol, entry_funcptr, false);
	if (err != OK) {
		ERR_PRINT("QZExtension entry point '" + p_entry_symbol + "' not found in library " + p_path);
		OS::get_singleton()->close_dynamic_library(library);
		library = nullptr;
		return err;
	}

	// A data pointer turned into a function pointer: the one conversion dlsym's contract needs.
	QZNativeInitializationFunction initialization_function;
	static_assert(sizeof(initialization_function) == sizeof(entry_funcptr), "symbol and function pointers have one size");
	memcpy(&initialization_function, &entry_funcptr, sizeof(entry_funcptr));

	if (initialization_function(native_interface, this, &initialization)) {
		level_initialized = -1;
		return OK;
	}
	ERR_PRINT("QZExtension initialization function '" + p_entry_symbol + "' returned an error.");
	// Nothing of a library that refused to start may stay behind: its classes would point into
	// code about to be unmapped, and its callbacks into the same.
	unregister_classes();
	OS::get_singleton()->close_dynamic_library(library);
	library = nullptr;
	initialization = {};
	level_initialized = -1;
	return FAILED;
}

void NativeExtension::close_library() {
	ERR_FAIL_COND(library == nullptr);
	ERR_FAIL_COND_MSG(get_live_object_count() > 0, "QZExtension library " + library_path + " can't be closed while " + itos(get_live_object_count()) + " objects of its classes are alive.");
	unregister_classes();
	OS::get_singleton()->close_dynamic_library(library);
	library = nullptr;
}

StringName NativeExtension::find_foreign_subclass() const {
	for (const auto &E : extension_classes) {
		List<StringName> inheriters;
		ClassDB::get_inheriters_from_class(E.key, &inheriters);
		for (const StringName &name : inheriters) {
			if (!extension_classes.has(name)) {
				return name;
			}
		}
	}
	return StringName();
}

void NativeExtension::unregister_classes() {
	while (!extension_classes.is_empty()) {
		// A record without children is a leaf; one exists in every non-empty forest.
		StringName leaf;
		for (const auto &E : extension_classes) {
			if (E.value.native_extension.children.is_empty()) {
				leaf = E.key;
				break;
			}
		}
		ERR_FAIL_COND(leaf == StringName());
		ExtensionClassRecord &record = extension_classes[leaf].native_extension;
		if (ClassDB::class_exists(leaf)) {
			ClassDB::unregister_extension_class(leaf);
		}
		if (record.parent) {
			record.parent->children.erase(&record);
		}
		extension_classes.erase(leaf);
	}
}

bool NativeExtension::is_library_open() const {
	return library != nullptr;
}

NativeExtension::InitializationLevel NativeExtension::get_minimum_library_initialization_level() const {
	ERR_FAIL_COND_V(library == nullptr, INITIALIZATION_LEVEL_CORE);
	return InitializationLevel(initialization.minimum_initialization_level);
}

void NativeExtension::initialize_library(InitializationLevel p_level) {
	ERR_FAIL_COND(library == nullptr);
	ERR_FAIL_COND_MSG(p_level <= int32_t(level_initialized), vformat("Level '%d' must be higher than the current level '%d'", p_level, level_initialized));

	level_initialized = int32_t(p_level);

	ERR_FAIL_COND(initialization.initialize == nullptr);
	initialization.initialize(initialization.userdata, QZNativeInitializationLevel(p_level));
}

void NativeExtension::deinitialize_library(InitializationLevel p_level) {
	ERR_FAIL_COND(library == nullptr);
	ERR_FAIL_COND(p_level > int32_t(level_initialized));

	level_initialized = int32_t(p_level) - 1;
	// A library without a deinitialize callback has nothing to undo; the level still drops.
	if (initialization.deinitialize) {
		initialization.deinitialize(initialization.userdata, QZNativeInitializationLevel(p_level));
	}
}

void NativeExtension::_bind_methods() {
	ClassDB::bind_method(D_METHOD("open_library", "path", "entry_symbol"), &NativeExtension::open_library);
	ClassDB::bind_method(D_METHOD("close_library"), &NativeExtension::close_library);
	ClassDB::bind_method(D_METHOD("is_library_open"), &NativeExtension::is_library_open);
	ClassDB::bind_method(D_METHOD("get_minimum_library_initialization_level"), &NativeExtension::get_minimum_library_initialization_level);
	ClassDB::bind_method(D_METHOD("initialize_library", "level"), &NativeExtension::initialize_library);

	ClassDB::bind_integer_constant(get_class_static(), "InitializationLevel", "INITIALIZATION_LEVEL_CORE", INITIALIZATION_LEVEL_CORE);
	ClassDB::bind_integer_constant(get_class_static(), "InitializationLevel", "INITIALIZATION_LEVEL_SERVERS", INITIALIZATION_LEVEL_SERVERS);
	ClassDB::bind_integer_constant(get_class_static(), "InitializationLevel", "INITIALIZATION_LEVEL_SCENE", INITIALIZATION_LEVEL_SCENE);
	ClassDB::bind_integer_constant(get_class_static(), "InitializationLevel", "INITIALIZATION_LEVEL_EDITOR", INITIALIZATION_LEVEL_EDITOR);
}

NativeExtension::NativeExtension() {
}

NativeExtension::~NativeExtension() {
	if (library != nullptr) {
		close_library();
	}
}

/* Description file loader */

Ref<Resource> NativeExtensionResourceLoader::load(const String &p_path, const String &p_original_path, Error *r_error, bool p_use_sub_threads, float *r_progress, CacheMode p_cache_mode) {
	Ref<ConfigFile> config;
	config.instantiate();

	Error err = config->load(p_path);
	if (r_error) {
		*r_error = err;
	}
	if (err != OK) {
		ERR_PRINT("Error loading QZExtension config file: " + p_path);
		return Ref<Resource>();
	}

	if (!config->has_section_key("configuration", "entry_symbol")) {
		if (r_error) {
			*r_error = ERR_INVALID_DATA;
		}
		ERR_PRINT("QZExtension config file must contain 'configuration.entry_symbol' key: " + p_path);
		return Ref<Resource>();
	}

	String entry_symbol = config->get_value("configuration", "entry_symbol");

	List<String> libraries;
	config->get_section_keys("libraries", &libraries);

	String library_path;
	for (const String &E : libraries) {
		Vector<String> tags = E.split(".");
		bool all_tags_met = true;
		for (int i = 0; i < tags.size(); i++) {
			String tag = tags[i].strip_edges();
			if (!OS::get_singleton()->has_feature(tag)) {
				all_tags_met = false;
				break;
			}
		}
		if (all_tags_met) {
			library_path = config->get_value("libraries", E);
			break;
		}
	}

	if (library_path.is_empty()) {
		if (r_error) {
			*r_error = ERR_FILE_NOT_FOUND;
		}
		ERR_PRINT("No QZExtension library found for current architecture; in config file " + p_path);
		return Ref<Resource>();
	}

	const bool is_resource_path = library_path.begins_with("res://") && !library_path.contains("::");
	if (!is_resource_path && !library_path.is_absolute_path()) {
		library_path = p_path.get_base_dir().plus_file(library_path);
	}

	Ref<NativeExtension> lib;
	lib.instantiate();
	String abs_path = ProjectSettings::get_singleton() ? ProjectSettings::get_singleton()->globalize_path(library_path) : library_path;
	err = lib->open_library(abs_path, entry_symbol);
	if (r_error) {
		*r_error = err;
	}
	if (err != OK) {
		return Ref<Resource>();
	}
	return lib;
}

void NativeExtensionResourceLoader::get_recognized_extensions(List<String> *p_extensions) const {
	p_extensions->push_back("qzextension");
}

bool NativeExtensionResourceLoader::handles_type(const String &p_type) const {
	return p_type == "NativeExtension";
}

String NativeExtensionResourceLoader::get_resource_type(const String &p_path) const {
	String el = p_path.get_extension().to_lower();
	if (el == "qzextension") {
		return "NativeExtension";
	}
	return "";
}
