#include "core/io/resource_importer.h"

#include "core/io/file_access.h"
#include "core/io/resource_uid.h"
#include "core/object/class_db.h"
#include "core/os/os.h"
#include "core/templates/hash_set.h"
#include "core/variant/variant_parser.h"

ResourceFormatImporter *ResourceFormatImporter::singleton = nullptr;

void ResourceImporter::_bind_methods() {
	ClassDB::bind_integer_constant(get_class_static(), "ImportOrder", "IMPORT_ORDER_DEFAULT", IMPORT_ORDER_DEFAULT);
	ClassDB::bind_integer_constant(get_class_static(), "ImportOrder", "IMPORT_ORDER_SCENE", IMPORT_ORDER_SCENE);
}

Error ResourceFormatImporter::_get_path_and_type(const String &p_path, ImportRemapInfo &r_path_and_type, bool *r_valid) const {
	Error err;
	Ref<FileAccess> f = FileAccess::open(p_path + ".import", FileAccess::READ, &err);
	if (f.is_null()) {
		if (r_valid) {
			*r_valid = false;
		}
		return err;
	}

	if (r_valid) {
		*r_valid = true;
	}

	VariantParser::StreamFile stream;
	stream.file = f;

	String assign;
	Variant value;
	VariantParser::Tag next_tag;
	int lines = 0;
	String error_text;
	bool path_found = false;

	while (true) {
		assign = String();
		next_tag.fields.clear();
		next_tag.name = String();

		err = VariantParser::parse_tag_or_assign(&stream, lines, error_text, next_tag, assign, value, nullptr, true);
		if (err == ERR_FILE_EOF) {
			return OK;
		} else if (err != OK) {
			ERR_PRINT("ResourceFormatImporter::load - " + p_path + ".import:" + itos(lines) + " error: " + error_text);
			return err;
		}

		if (!assign.is_empty()) {
			if (!path_found && assign.begins_with("path.") && r_path_and_type.path.is_empty()) {
				const String feature = assign.get_slicec('.', 1);
				if (OS::get_singleton() && OS::get_singleton()->has_feature(feature)) {
					r_path_and_type.path = value;
					path_found = true;
				}
			} else if (!path_found && assign == "path") {
				r_path_and_type.path = value;
				path_found = true;
			} else if (assign == "type") {
				if (value.get_type() == Variant::STRING || value.get_type() == Variant::STRING_NAME) {
					r_path_and_type.type = ClassDB::resolve_compatibility_class(StringName(String(value)));
				} else {
					r_path_and_type.type = String();
				}
			} else if (assign == "importer") {
				r_path_and_type.importer = value;
			} else if (assign == "uid") {
				r_path_and_type.uid = ResourceUID::get_singleton() ? ResourceUID::get_singleton()->text_to_id(value) : int64_t(-1);
			} else if (assign == "group_file") {
				r_path_and_type.group_file = value;
			} else if (assign == "metadata") {
				r_path_and_type.metadata = value;
			} else if (assign == "valid") {
				if (r_valid) {
					*r_valid = value;
				}
			}
		} else if (next_tag.name != "remap") {
			break;
		}
	}

	if (r_path_and_type.path.is_empty() || r_path_and_type.type.is_empty()) {
		return ERR_FILE_CORRUPT;
	}
	return OK;
}

Ref<Resource> ResourceFormatImporter::load(const String &p_path, const String &p_original_path, Error *r_error, bool p_use_sub_threads, float *r_progress, CacheMode p_cache_mode) {
	(void)p_original_path;
	ImportRemapInfo pat;
	Error err = _get_path_and_type(p_path, pat);
	if (err != OK) {
		if (r_error) {
			*r_error = err;
		}
		return Ref<Resource>();
	}
	return ResourceLoader::_load(pat.path, p_path, pat.type, p_cache_mode, r_error, p_use_sub_threads, r_progress);
}

bool ResourceFormatImporter::exists(const String &p_path) const {
	return FileAccess::exists(p_path + ".import");
}

void ResourceFormatImporter::_append_extensions(const String &p_type, List<String> *p_extensions) const {
	HashSet<String> found;
	for (int i = 0; i < importer_list.size(); i++) {
		const Ref<ResourceImporter> &importer = importer_list[i];
		if (!p_type.is_empty()) {
			const String res_type = importer->get_resource_type();
			if (res_type.is_empty() || !ClassDB::is_parent_class(res_type, p_type)) {
				continue;
			}
		}
		List<String> local;
		importer->get_recognized_extensions(&local);
		for (const String &e : local) {
			if (!found.has(e)) {
				p_extensions->push_back(e);
				found.insert(e);
			}
		}
	}
}

void ResourceFormatImporter::get_recognized_extensions(List<String> *p_extensions) const {
	_append_extensions(String(), p_extensions);
}

void ResourceFormatImporter::get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions) const {
	_append_extensions(p_type, p_extensions);
}

bool ResourceFormatImporter::recognize_path(const String &p_path, const String &p_for_type) const {
	(void)p_for_type;
	return FileAccess::exists(p_path + ".import");
}

bool ResourceFormatImporter::is_imported(const String &p_path) const {
	return recognize_path(p_path);
}

bool ResourceFormatImporter::handles_type(const String &p_type) const {
	(void)p_type;
	return true;
}

String ResourceFormatImporter::get_resource_type(const String &p_path) const {
	ImportRemapInfo pat;
	if (_get_path_and_type(p_path, pat) != OK) {
		return String();
	}
	return pat.type;
}

int64_t ResourceFormatImporter::get_resource_uid(const String &p_path) const {
	ImportRemapInfo pat;
	if (_get_path_and_type(p_path, pat) != OK) {
		return -1;
	}
	return pat.uid;
}

void ResourceFormatImporter::get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types) {
	ImportRemapInfo pat;
	if (_get_path_and_type(p_path, pat) != OK) {
		return;
	}
	ResourceLoader::get_dependencies(pat.path, p_dependencies, p_add_types);
}

bool ResourceFormatImporter::is_import_valid(const String &p_path) const {
	bool valid = true;
	ImportRemapInfo pat;
	_get_path_and_type(p_path, pat, &valid);
	return valid;
}

String ResourceFormatImporter::get_import_group_file(const String &p_path) const {
	bool valid = true;
	ImportRemapInfo pat;
	_get_path_and_type(p_path, pat, &valid);
	return valid ? pat.group_file : String();
}

int ResourceFormatImporter::get_import_order(const String &p_path) const {
	Ref<ResourceImporter> importer;
	if (FileAccess::exists(p_path + ".import")) {
		ImportRemapInfo pat;
		if (_get_path_and_type(p_path, pat) == OK) {
			importer = find_importer_by_name(pat.importer);
		}
	} else {
		importer = find_importer_by_extension(p_path.get_extension().to_lower());
	}
	return importer.is_valid() ? importer->get_import_order() : 0;
}

Variant ResourceFormatImporter::get_import_metadata(const String &p_path) const {
	ImportRemapInfo pat;
	if (_get_path_and_type(p_path, pat) != OK) {
		return Variant();
	}
	return pat.metadata;
}

String ResourceFormatImporter::get_internal_resource_path(const String &p_path) const {
	ImportRemapInfo pat;
	if (_get_path_and_type(p_path, pat) != OK) {
		return String();
	}
	return pat.path;
}

Ref<ResourceImporter> ResourceFormatImporter::find_importer_by_name(const String &p_name) const {
	for (int i = 0; i < importer_list.size(); i++) {
		if (importer_list[i]->get_importer_name() == p_name) {
			return importer_list[i];
		}
	}
	return Ref<ResourceImporter>();
}

Ref<ResourceImporter> ResourceFormatImporter::find_importer_by_extension(const String &p_extension) const {
	Ref<ResourceImporter> importer;
	float priority = 0;
	for (int i = 0; i < importer_list.size(); i++) {
		List<String> local;
		importer_list[i]->get_recognized_extensions(&local);
		for (const String &e : local) {
			if (p_extension.to_lower() == e && importer_list[i]->get_priority() > priority) {
				importer = importer_list[i];
				priority = importer_list[i]->get_priority();
			}
		}
	}
	return importer;
}
