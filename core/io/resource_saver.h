#pragma once

// Writing resources: the format-saver interface and the ordered registry of savers that
// ResourceSaver::save asks, first match wins.
//
// Registry invariant: saver[0 .. saver_count) hold the registered savers in priority order,
// every slot beyond is empty.

#include "core/io/resource.h"
#include "core/templates/list.h"

class ResourceFormatSaver : public RefCounted {
	QZCLASS(ResourceFormatSaver, RefCounted);

protected:
	static void _bind_methods();

	bool _script_call(const StringName &p_method, const Variant **p_args, int p_argcount, Variant &r_ret) const;

public:
	virtual Error save(const String &p_path, const Ref<Resource> &p_resource, uint32_t p_flags = 0);
	virtual bool recognize(const Ref<Resource> &p_resource) const;
	virtual void get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const;

	virtual ~ResourceFormatSaver() {}
};

class ResourceSaver {
public:
	enum {
		MAX_SAVERS = 64,
	};

	enum SaverFlags {
		FLAG_NONE = 0,
		FLAG_RELATIVE_PATHS = 1,
		FLAG_BUNDLE_RESOURCES = 2,
		FLAG_CHANGE_PATH = 4,
		FLAG_OMIT_EDITOR_PROPERTIES = 8,
		FLAG_SAVE_BIG_ENDIAN = 16,
		FLAG_COMPRESS = 32,
		FLAG_REPLACE_SUBRESOURCE_PATHS = 64,
	};

private:
	static Ref<ResourceFormatSaver> saver[MAX_SAVERS];
	static int saver_count;

public:
	// The first saver that takes the resource and lists the path's extension writes it;
	// ERR_FILE_UNRECOGNIZED when none does, else the last tried saver's error.
	static Error save(const String &p_path, const Ref<Resource> &p_resource, uint32_t p_flags = FLAG_NONE);
	static void get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions);

	static void add_resource_format_saver(Ref<ResourceFormatSaver> p_format_saver, bool p_at_front = false);
	static void remove_resource_format_saver(Ref<ResourceFormatSaver> p_format_saver);
	static void remove_script_savers();
	static int get_saver_count() { return saver_count; }
};
