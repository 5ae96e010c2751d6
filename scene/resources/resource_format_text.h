#pragma once

// The text scene and resource format (".tscn", ".tres"): one loader, one saver.
//
// A file is a header tag ("qz_scene" or "qz_resource"), then the external-resource tags, then
// the built-in sub-resources, each before every section that refers to it, then either the
// main resource's section or, for a scene, the node, connection and editable tags. Values use
// the text value syntax, with ExtResource("id"), SubResource("id") and Resource("path") for
// references.
//
// Trust: loading a file instantiates every class it names and sets their properties, which is
// right for the project's own files. A file from user:// or from a download is not to be loaded
// as if it were one of them: load it with `ResourceFormatLoaderText::load_restricted`, which
// refuses every Script class (external, built-in or main), so that no code comes with it.

#include "core/io/file_access.h"
#include "core/io/resource_copy.h"
#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"
#include "core/string/string_builder.h"
#include "core/templates/rb_map.h"
#include "core/variant/variant_parser.h"
#include "scene/resources/packed_scene.h"

// The state of one read of one file. Phases run in file order and never return: header
// (open), external resources, sub-resources, then the main resource or the scene.
class TextLoadWorker {
	friend class ResourceFormatLoaderText;

	struct ExternalResourceRecord {
		Ref<Resource> cache; // Null until a resource is known.
		String path;
		String type;
	};

	bool translation_remapped = false;
	String local_path;
	String report_path;
	String error_text;
	Ref<FileAccess> file;
	VariantParser::StreamFile stream;
	bool is_scene = false;
	String main_type;
	bool references_ignored = false;
	HashMap<String, ExternalResourceRecord> ext_resources;
	HashMap<String, Ref<Resource>> int_resources;
	int steps_total = 0;
	int steps_done = 0;
	VariantParser::Tag current_tag;
	ResourceFormatLoader::CacheMode cache_mode = ResourceFormatLoader::CACHE_MODE_REUSE;
	bool use_sub_threads = false;
	float *progress = nullptr;
	int line = 0;
	int64_t file_uid = -1;
	VariantParser::ResourceResolver reference_parser;
	Error error = OK;
	Ref<Resource> resource;
	// Refuses Script classes: the file is not trusted to bring code.
	bool restricted = false;
	// Set by the external reference reader when a value names a resource that is not there; the
	// value has been read to its end all the same, so the stream stays in step.
	bool missing_dependency = false;
	// In CACHE_MODE_REPLACE the file fills fresh objects; only a load that succeeds copies them
	// into the cached ones (fresh to cached), so a failure leaves the cache as it was.
	HashMap<Ref<Resource>, Ref<Resource>, ResourceRefHasher> replacements;

	static Error _parse_ext_resource(void *p_self, VariantParser::Stream *p_stream, Ref<Resource> &r_res, int &r_line, String &r_err_str);
	static Error _parse_resource_path(void *p_self, VariantParser::Stream *p_stream, Ref<Resource> &r_res, int &r_line, String &r_err_str);
	static Error _parse_sub_resource(void *p_self, VariantParser::Stream *p_stream, Ref<Resource> &r_res, int &r_line, String &r_err_str);

	Error _next_tag();
	Error _next_entry(String &r_key, Variant &r_value);
	bool _refuses_class(const String &p_class) const;
	Ref<Resource> _make_resource(const String &p_type);
	void _store_progress();
	Ref<Resource> _replacement_for(const String &p_path, const String &p_type);
	Variant _to_cached(const Variant &p_value, int p_depth = 0) const;
	void _swap_replacements();

	Error _load_ext_resources();
	Error _load_sub_resources();
	Error _load_main_resource();
	Error _load_scene();

	// The scene part: node, connection and editable tags into a new packed scene.
	Ref<PackedScene> _parse_node_tag();
	Error _parse_node(SceneState *p_state);
	Error _parse_connection(SceneState *p_state);
	Error _parse_editable(SceneState *p_state);

public:
	// Reads the header and, unless p_skip_first_tag, the tag after it; sets `error`.
	void open(const Ref<FileAccess> &p_file, bool p_skip_first_tag = false);
	// Reads everything after the header; the result is in `resource`.
	Error load();

	String recognize(Ref<FileAccess> p_file);
	int64_t get_uid(Ref<FileAccess> p_file);
	void get_dependencies(Ref<FileAccess> p_file, List<String> *p_dependencies, bool p_add_types);
	Error rename_dependencies(Ref<FileAccess> p_file, const String &p_path, const HashMap<String, String> &p_map);

	Ref<Resource> get_resource() const { return resource; }
	Error get_error() const { return error; }
};

// The state of one save of one resource.
class TextSaveWorker {
	struct NonPersistentKey {
		Ref<Resource> base;
		StringName property;
		bool operator<(const NonPersistentKey &p_key) const {
			return base.ptr() == p_key.base.ptr() ? property < p_key.property : base.ptr() < p_key.base.ptr();
		}
	};

	String target_local_path;
	Ref<PackedScene> scene;
	bool replace_subresource_paths = false;
	bool use_relative_paths = false;
	bool bundle_all_resources = false;
	bool omit_editor_properties = false;
	RBMap<NonPersistentKey, Ref<Resource>> non_persistent_values;
	HashSet<Ref<Resource>, ResourceRefHasher> resource_set;
	List<Ref<Resource>> write_order;
	HashMap<Ref<Resource>, String, ResourceRefHasher> external_ids;
	HashMap<Ref<Resource>, String, ResourceRefHasher> internal_ids;
	// Resources whose properties are being walked: meeting one again is a cycle.
	HashSet<Ref<Resource>, ResourceRefHasher> walking;
	bool cycle_found = false;

	static String _write_resource(void *p_self, const Ref<Resource> &p_resource);
	void _find_resources(const Variant &p_variant, bool p_main = false, int p_depth = 0);
	String _write_value(const Variant &p_value);
	void _write_properties(StringBuilder &r_out, const Ref<Resource> &p_resource);
	void _write_scene(StringBuilder &r_out);

public:
	Error save(const String &p_path, const Ref<Resource> &p_resource, uint32_t p_flags = 0);
};

class ResourceFormatLoaderText : public ResourceFormatLoader {
	QZCLASS(ResourceFormatLoaderText, ResourceFormatLoader);

public:
	Ref<Resource> load(const String &p_path, const String &p_original_path = "", Error *r_error = nullptr, bool p_use_sub_threads = false, float *r_progress = nullptr, CacheMode p_cache_mode = CACHE_MODE_REUSE) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;
	void get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions) const override;
	bool handles_type(const String &p_type) const override { return true; }
	String get_resource_type(const String &p_path) const override;
	int64_t get_resource_uid(const String &p_path) const override;
	void get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types = false) override;
	Error rename_dependencies(const String &p_path, const HashMap<String, String> &p_map) override;

	// Loads a file that is not trusted to bring code (see the top of this file), outside the
	// resource cache.
	static Ref<Resource> load_restricted(const String &p_path, Error *r_error = nullptr);
};

class ResourceFormatSaverText : public ResourceFormatSaver {
	QZCLASS(ResourceFormatSaverText, ResourceFormatSaver);

public:
	Error save(const String &p_path, const Ref<Resource> &p_resource, uint32_t p_flags = 0) override;
	bool recognize(const Ref<Resource> &p_resource) const override { return true; }
	void get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const override;
};

// The type name written for a resource: the recorded class of a missing resource, else its class.
String get_text_resource_type(const Ref<Resource> &p_resource);
