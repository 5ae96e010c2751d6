#pragma once

// Loads an imported source file through the ".import" file beside it, which names the resource
// the import produced and its type. Every question reads the import file again, so the loader
// holds no state between calls and may serve several load threads at once.

#include "core/io/resource_loader.h"

class ResourceImporter : public RefCounted {
	QZCLASS(ResourceImporter, RefCounted);

protected:
	static void _bind_methods();

public:
	enum ImportOrder {
		IMPORT_ORDER_DEFAULT = 0,
		IMPORT_ORDER_SCENE = 100,
	};

	virtual String get_importer_name() const { return String(); }
	virtual void get_recognized_extensions(List<String> *p_extensions) const { (void)p_extensions; }
	virtual String get_resource_type() const { return String(); }
	virtual float get_priority() const { return 1.0f; }
	virtual int get_import_order() const { return IMPORT_ORDER_DEFAULT; }
};

VARIANT_ENUM_CAST(ResourceImporter::ImportOrder);

class ResourceFormatImporter : public ResourceFormatLoader {
	QZCLASS(ResourceFormatImporter, ResourceFormatLoader);

	struct ImportRemapInfo {
		String path;
		String type;
		String importer;
		String group_file;
		Variant metadata;
		int64_t uid = -1;
	};

	Vector<Ref<ResourceImporter>> importer_list;

	Error _get_path_and_type(const String &p_path, ImportRemapInfo &r_path_and_type, bool *r_valid = nullptr) const;
	void _append_extensions(const String &p_type, List<String> *p_extensions) const;

	static ResourceFormatImporter *singleton;

public:
	static ResourceFormatImporter *get_singleton() { return singleton; }
	static void set_singleton(ResourceFormatImporter *p_singleton) { singleton = p_singleton; }

	virtual Ref<Resource> load(const String &p_path, const String &p_original_path = "", Error *r_error = nullptr, bool p_use_sub_threads = false, float *r_progress = nullptr, CacheMode p_cache_mode = CACHE_MODE_REUSE) override;
	virtual bool exists(const String &p_path) const override;
	virtual void get_recognized_extensions(List<String> *p_extensions) const override;
	virtual void get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions) const override;
	virtual bool recognize_path(const String &p_path, const String &p_for_type = String()) const override;
	virtual bool handles_type(const String &p_type) const override;
	virtual String get_resource_type(const String &p_path) const override;
	virtual int64_t get_resource_uid(const String &p_path) const override;
	virtual void get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types = false) override;
	virtual bool is_import_valid(const String &p_path) const override;
	virtual bool is_imported(const String &p_path) const override;
	virtual int get_import_order(const String &p_path) const override;
	virtual String get_import_group_file(const String &p_path) const override;
	virtual Variant get_import_metadata(const String &p_path) const;

	String get_internal_resource_path(const String &p_path) const;
	Ref<ResourceImporter> find_importer_by_name(const String &p_name) const;
	Ref<ResourceImporter> find_importer_by_extension(const String &p_extension) const;

	ResourceFormatImporter() {}
};
