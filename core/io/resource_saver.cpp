#include "core/io/resource_saver.h"

#include "core/config/project_settings.h"
#include "core/object/script_language.h"

Ref<ResourceFormatSaver> ResourceSaver::saver[ResourceSaver::MAX_SAVERS];
int ResourceSaver::saver_count = 0;

bool ResourceFormatSaver::_script_call(const StringName &p_method, const Variant **p_args, int p_argcount, Variant &r_ret) const {
	ScriptInstance *si = get_script_instance();
	if (!si) {
		return false;
	}
	Callable::CallError ce;
	r_ret = si->callp(p_method, p_args, p_argcount, ce);
	return ce.error == Callable::CallError::CALL_OK;
}

Error ResourceFormatSaver::save(const String &p_path, const Ref<Resource> &p_resource, uint32_t p_flags) {
	static const StringName name("_save");
	const Variant path = p_path, res = Variant(p_resource.ptr()), flags = int64_t(p_flags);
	const Variant *args[3] = { &path, &res, &flags };
	Variant ret;
	if (_script_call(name, args, 3, ret)) {
		return Error(int64_t(ret));
	}
	return ERR_METHOD_NOT_FOUND;
}

bool ResourceFormatSaver::recognize(const Ref<Resource> &p_resource) const {
	static const StringName name("_recognize");
	const Variant res = Variant(p_resource.ptr());
	const Variant *args[1] = { &res };
	Variant ret;
	if (_script_call(name, args, 1, ret)) {
		return ret;
	}
	return false;
}

static MethodInfo _returning(Variant::Type p_type, MethodInfo p_info) {
	p_info.return_val.type = p_type;
	return p_info;
}

static void _add_virtual(const StringName &p_class, const MethodInfo &p_info) {
	Vector<String> names;
	for (const PropertyInfo &E : p_info.arguments) {
		names.push_back(E.name);
	}
	ClassDB::add_virtual_method(p_class, p_info, true, names);
}

void ResourceFormatSaver::get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const {
	static const StringName name("_get_recognized_extensions");
	const Variant res = Variant(p_resource.ptr());
	const Variant *args[1] = { &res };
	Variant ret;
	if (_script_call(name, args, 1, ret)) {
		const PackedStringArray exts = ret;
		for (int i = 0; i < exts.size(); i++) {
			p_extensions->push_back(exts[i]);
		}
	}
}

void ResourceFormatSaver::_bind_methods() {
	const StringName cls = get_class_static();
	_add_virtual(cls, _returning(Variant::INT, MethodInfo("_save", PropertyInfo(Variant::STRING, "path"), PropertyInfo(Variant::OBJECT, "resource", PROPERTY_HINT_RESOURCE_TYPE, "Resource"), PropertyInfo(Variant::INT, "flags"))));
	_add_virtual(cls, _returning(Variant::BOOL, MethodInfo("_recognize", PropertyInfo(Variant::OBJECT, "resource", PROPERTY_HINT_RESOURCE_TYPE, "Resource"))));
	_add_virtual(cls, _returning(Variant::PACKED_STRING_ARRAY, MethodInfo("_get_recognized_extensions", PropertyInfo(Variant::OBJECT, "resource", PROPERTY_HINT_RESOURCE_TYPE, "Resource"))));
}

static String _localize(const String &p_path) {
	return ProjectSettings::get_singleton() ? ProjectSettings::get_singleton()->localize_path(p_path) : p_path;
}

Error ResourceSaver::save(const String &p_path, const Ref<Resource> &p_resource, uint32_t p_flags) {
	const String extension = p_path.get_extension();
	Error err = ERR_FILE_UNRECOGNIZED;
	for (int i = 0; i < saver_count; i++) {
		if (!saver[i]->recognize(p_resource)) {
			continue;
		}
		List<String> extensions;
		bool recognized = false;
		saver[i]->get_recognized_extensions(p_resource, &extensions);
		for (const String &E : extensions) {
			if (E.nocasecmp_to(extension) == 0) {
				recognized = true;
				break;
			}
		}
		if (!recognized) {
			continue;
		}

		Ref<Resource> resource = p_resource;
		const String old_path = resource->get_path();
		const String local_path = _localize(p_path);
		if (p_flags & FLAG_CHANGE_PATH) {
			resource->set_path(local_path);
		}
		err = saver[i]->save(p_path, resource, p_flags);
		// The path given for the save is the resource's only while its saver writes, failed or not.
		if (p_flags & FLAG_CHANGE_PATH) {
			resource->set_path(old_path);
		}
		if (err == OK) {
			return OK;
		}
	}
	return err;
}

void ResourceSaver::get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) {
	for (int i = 0; i < saver_count; i++) {
		saver[i]->get_recognized_extensions(p_resource, p_extensions);
	}
}

void ResourceSaver::add_resource_format_saver(Ref<ResourceFormatSaver> p_format_saver, bool p_at_front) {
	ERR_FAIL_COND_MSG(p_format_saver.is_null(), "It's not a reference to a valid ResourceFormatSaver object.");
	ERR_FAIL_COND(saver_count >= MAX_SAVERS);
	if (p_at_front) {
		for (int i = saver_count; i > 0; i--) {
			saver[i] = saver[i - 1];
		}
		saver[0] = p_format_saver;
	} else {
		saver[saver_count] = p_format_saver;
	}
	saver_count++;
}

void ResourceSaver::remove_resource_format_saver(Ref<ResourceFormatSaver> p_format_saver) {
	ERR_FAIL_COND_MSG(p_format_saver.is_null(), "It's not a reference to a valid ResourceFormatSaver object.");
	int i = 0;
	for (; i < saver_count; ++i) {
		if (saver[i] == p_format_saver) {
			break;
		}
	}
	ERR_FAIL_COND(i >= saver_count);
	for (; i < saver_count - 1; ++i) {
		saver[i] = saver[i + 1];
	}
	saver[saver_count - 1].unref();
	--saver_count;
}

void ResourceSaver::remove_script_savers() {
	List<Ref<ResourceFormatSaver>> to_remove;
	for (int i = 0; i < saver_count; ++i) {
		if (saver[i]->get_script_instance()) {
			to_remove.push_back(saver[i]);
		}
	}
	for (const Ref<ResourceFormatSaver> &E : to_remove) {
		remove_resource_format_saver(E);
	}
}
