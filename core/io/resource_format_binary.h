#pragma once

// The binary resource format (".res", ".scn"): magic "RSRC" (or "RSCC" for a compressed stream),
// a header, a string table, the external and internal resource tables, one body per internal
// resource (class name and tagged property values) and the trailer "RSRC".
//
// Reader invariant: every length, count and index read from a file is checked against what
// remains of the file (or the table it indexes) before anything is allocated or read, so a
// truncated or damaged file fails with ERR_FILE_CORRUPT and never reads outside its buffers.
//
// Sound bytes are not safe bytes: a file names the classes to instantiate, the scripts to set on
// them and the external resources to load. Load only files the project trusts, never a file (or a
// path) a network peer or other untrusted party supplied.

#include "core/io/file_access.h"
#include "core/io/resource_copy.h"
#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"
#include "core/templates/rb_map.h"

class BinaryResourceReader {
	friend class ResourceFormatLoaderBinary;

public:
	struct ExternalResourceEntry {
		String path;
		String type;
		int64_t uid = -1;
		Ref<Resource> cache;
		// A threaded load requested for this entry and not yet taken.
		bool requested = false;
	};

	struct InternalResourceEntry {
		String path;
		uint64_t offset = 0;
	};

	// Arrays and dictionaries nested deeper than this are refused as corrupt.
	static constexpr int MAX_NESTING_DEPTH = 1024;

	bool translation_remapped = false;
	String local_path;
	String res_path;
	String type;
	Ref<Resource> resource;
	uint32_t format_version = 0;
	Ref<FileAccess> file;
	uint64_t import_metadata_offset = 0;
	int64_t uid = -1;
	Vector<char> string_buffer;
	List<Ref<Resource>> loaded_resources;
	Vector<StringName> string_table;
	bool use_named_ids = false;
	bool use_uids = false;
	bool use_sub_threads = false;
	float *progress = nullptr;
	Vector<ExternalResourceEntry> external_resources;
	Vector<InternalResourceEntry> internal_resources;
	HashMap<String, Ref<Resource>> internal_index_cache;
	HashMap<String, String> path_remaps;
	Error error = OK;
	ResourceFormatLoader::CacheMode cache_mode = ResourceFormatLoader::CACHE_MODE_REUSE;

private:
	uint64_t file_length = 0;
	bool big_endian = false;

	// Bytes left between the read position and the end; 0 once a read went past the end.
	uint64_t _remaining() const;
	bool _read_string_bytes(uint32_t p_length, String &r_string);
	Error _parse_variant(Variant &r_v, int p_depth);
	Error _read_block(void *r_dst, uint32_t p_count, uint32_t p_elem_size);
	void _fail_corrupt_open(const String &p_message);

public:
	void open(Ref<FileAccess> p_file, bool p_header_only = false, bool p_keep_uid_paths = false);
	// Takes the threaded loads requested for entries that no value referred to, so that their
	// tasks do not stay behind.
	~BinaryResourceReader();
	Error load();
	// One string record; a length beyond the file sets error to ERR_FILE_CORRUPT.
	String read_unicode_string();
	// One string reference (table index or inline); a bad one sets error to ERR_FILE_CORRUPT.
	StringName read_string_ref();
	Error parse_variant(Variant &r_v) { return _parse_variant(r_v, 0); }
	Error read_real_array(real_t *r_dst, uint32_t p_count);
};

class ResourceFormatLoaderBinary : public ResourceFormatLoader {
	QZCLASS(ResourceFormatLoaderBinary, ResourceFormatLoader);

public:
	virtual Ref<Resource> load(const String &p_path, const String &p_original_path = "", Error *r_error = nullptr, bool p_use_sub_threads = false, float *r_progress = nullptr, CacheMode p_cache_mode = CACHE_MODE_REUSE) override;
	virtual void get_recognized_extensions(List<String> *p_extensions) const override;
	virtual void get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions) const override;
	virtual bool handles_type(const String &p_type) const override;
	virtual String get_resource_type(const String &p_path) const override;
	virtual int64_t get_resource_uid(const String &p_path) const override;
	virtual void get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types = false) override;
	virtual Error rename_dependencies(const String &p_path, const HashMap<String, String> &p_map) override;
};

class BinaryResourceWriter {
	typedef ResourceRefHasher RefHasher;
	struct NonPersistentKey {
		Ref<Resource> base;
		StringName property;
		bool operator<(const NonPersistentKey &p_key) const {
			return base.ptr() == p_key.base.ptr() ? property < p_key.property : base.ptr() < p_key.base.ptr();
		}
	};
	struct PropertyRecord {
		int name_index = 0;
		Variant value;
	};
	struct ResourceRecord {
		String type;
		List<PropertyRecord> properties;
	};

	String base_dir;
	String target_path;
	bool relative_paths = false;
	bool bundle_resources = false;
	bool omit_editor_properties = false;
	bool big_endian = false;
	bool replace_subresource_paths = false;
	HashSet<Ref<Resource>, RefHasher> listed_resources;
	// Resources whose properties are being walked: a cycle of built-in resources ends here.
	HashSet<Ref<Resource>, RefHasher> walking;
	RBMap<NonPersistentKey, Ref<Resource>> non_persistent_values;
	HashMap<StringName, int> string_indices;
	Vector<StringName> string_table;
	HashMap<Ref<Resource>, int, RefHasher> external_indices;
	List<Ref<Resource>> internal_resources;

	void _find_resources(const Variant &p_variant, bool p_main = false, int p_depth = 0);
	int intern_string(const String &p_string);
	// Drops a failed output; a temporary file beside the target is removed. The target keeps
	// its old content.
	static Error _abandon(Ref<FileAccess> &p_file, const String &p_temp);

public:
	// The class written for a resource: the recorded class of a missing resource, else its own.
	static String resource_class_for_saving(const Ref<Resource> &p_resource);
	// Five characters from "a" to "y" and "0" to "8"; savers of every format name new
	// sub-resources with it.
	static String generate_sub_resource_id();
	static void write_variant(Ref<FileAccess> &p_f, const Variant &p_property, HashMap<Ref<Resource>, int, RefHasher> &p_internal_indices, HashMap<Ref<Resource>, int, RefHasher> &p_external_indices, HashMap<StringName, int> &p_string_indices, int p_depth = 0);
	static void store_unicode_string(Ref<FileAccess> &p_f, const String &p_string, bool p_bit_on_len = false);
	Error save(const String &p_path, const Ref<Resource> &p_resource, uint32_t p_flags = 0);
};

class ResourceFormatSaverBinary : public ResourceFormatSaver {
	QZCLASS(ResourceFormatSaverBinary, ResourceFormatSaver);

public:
	static ResourceFormatSaverBinary *singleton;

	virtual Error save(const String &p_path, const Ref<Resource> &p_resource, uint32_t p_flags = 0) override;
	virtual bool recognize(const Ref<Resource> &p_resource) const override;
	virtual void get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const override;

	ResourceFormatSaverBinary();
	~ResourceFormatSaverBinary();
};
