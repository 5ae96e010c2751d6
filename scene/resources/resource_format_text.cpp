// Reading the text format: the header, the external resources, the sub-resources and the main
// resource or scene, and the small readers (type, identifier, dependencies, renaming).

#include "scene/resources/resource_format_text.h"

#include "core/config/project_settings.h"
#include "core/io/dir_access.h"
#include "core/io/resource_uid.h"
#include "core/string/print_string.h"

namespace {

constexpr int FORMAT_VERSION = 3;

String localize(const String &p_path) {
	return ProjectSettings::get_singleton() ? ProjectSettings::get_singleton()->localize_path(p_path) : p_path;
}

bool is_built_in_path(const String &p_path) {
	return p_path.is_empty() || p_path.find("::") != -1 || p_path.begins_with("local://");
}

} // namespace

// The one form of every parse error of this format; the reporting function is the caller's.
#define TEXT_PARSE_ERROR() ERR_PRINT(report_path + ":" + itos(line) + " - Parse Error: " + error_text)

// ---- Reading entries ----

Error TextLoadWorker::_next_tag() {
	return VariantParser::parse_tag(&stream, line, error_text, current_tag, &reference_parser, false, true);
}

Error TextLoadWorker::_next_entry(String &r_key, Variant &r_value) {
	r_key = String();
	missing_dependency = false;
	return VariantParser::parse_tag_or_assign(&stream, line, error_text, current_tag, r_key, r_value, &reference_parser, false, true);
}

bool TextLoadWorker::_refuses_class(const String &p_class) const {
	return restricted && (p_class == "Script" || ClassDB::is_parent_class(p_class, "Script"));
}

// A new resource of p_type, or null with error_text set.
Ref<Resource> TextLoadWorker::_make_resource(const String &p_type) {
	if (_refuses_class(p_type)) {
		error_text = "Script classes are refused in a restricted load: " + p_type;
		return Ref<Resource>();
	}
	Object *obj = ClassDB::instantiate(p_type);
	if (!obj) {
		error_text += "Can't create sub resource of type: " + p_type;
		return Ref<Resource>();
	}
	Resource *res = Object::cast_to<Resource>(obj);
	if (!res) {
		error_text += "Can't create sub resource of type, because not a resource: " + p_type;
		RefCounted *counted = Object::cast_to<RefCounted>(obj);
		if (counted) {
			Ref<RefCounted> holder(counted);
		} else {
			memdelete(obj);
		}
		return Ref<Resource>();
	}
	return Ref<Resource>(res);
}

void TextLoadWorker::_store_progress() {
	if (progress && steps_total > 0) {
		*progress = CLAMP(float(steps_done) / float(steps_total), 0.0f, 1.0f);
	}
}

// ---- Replacing cached resources ----

// A fresh object standing in for the cached resource of p_path when that has class p_type.
Ref<Resource> TextLoadWorker::_replacement_for(const String &p_path, const String &p_type) {
	Ref<Resource> cached = LoadedResourceCache::get_ref(p_path);
	if (cached.is_null() || cached->get_class() != p_type) {
		return Ref<Resource>();
	}
	Ref<Resource> fresh = _make_resource(p_type);
	if (fresh.is_valid()) {
		replacements.insert(fresh, cached);
	}
	return fresh;
}

// p_value with every fresh object replaced by the cached one it stands for.
Variant TextLoadWorker::_to_cached(const Variant &p_value, int p_depth) const {
	if (p_depth > VariantParser::MAX_NESTING_DEPTH) {
		return p_value;
	}
	switch (p_value.get_type()) {
		case Variant::OBJECT: {
			Ref<Resource> res(Object::cast_to<Resource>(p_value.get_validated_object()));
			const Ref<Resource> *cached = res.is_valid() ? replacements.value_pointer(res) : nullptr;
			return cached ? Variant(cached->ptr()) : p_value;
		}
		case Variant::ARRAY: {
			const Array source = p_value;
			Array copy = source.duplicate();
			for (int i = 0; i < copy.size(); i++) {
				copy[i] = _to_cached(source[i], p_depth + 1);
			}
			return copy;
		}
		case Variant::DICTIONARY: {
			const Dictionary source = p_value;
			Dictionary copy;
			List<Variant> keys;
			source.get_key_list(&keys);
			for (const Variant &key : keys) {
				copy[_to_cached(key, p_depth + 1)] = _to_cached(source[key], p_depth + 1);
			}
			return copy;
		}
		default:
			return p_value;
	}
}

// The load succeeded: every cached resource takes the state of its fresh stand-in, with
// references to stand-ins turned back into references to the cached resources.
void TextLoadWorker::_swap_replacements() {
	for (const HashMap<Ref<Resource>, Ref<Resource>, ResourceRefHasher>::Entry &E : replacements) {
		Ref<Resource> cached = E.value;
		cached->clear_state();
		List<PropertyInfo> props;
		E.key->get_property_list(&props);
		for (const PropertyInfo &p : props) {
			if ((p.usage & PROPERTY_USAGE_STORAGE) && p.name != "resource_path") {
				cached->set(p.name, _to_cached(E.key->get(p.name)));
			}
		}
	}
	const Ref<Resource> *main_cached = resource.is_valid() ? replacements.value_pointer(resource) : nullptr;
	if (main_cached) {
		resource = *main_cached;
	}
	replacements.clear();
}

// ---- Reference callbacks ----

Error TextLoadWorker::_parse_ext_resource(void *p_self, VariantParser::Stream *p_stream, Ref<Resource> &r_res, int &r_line, String &r_err_str) {
	TextLoadWorker *self = static_cast<TextLoadWorker *>(p_self);
	VariantParser::Token token;
	VariantParser::get_token(p_stream, token, r_line, r_err_str);
	if (token.kind != VariantParser::TOKEN_NUMBER && token.kind != VariantParser::TOKEN_STRING) {
		r_err_str = "Expected number (old style sub-resource index) or String (ext-resource ID)";
		return ERR_PARSE_ERROR;
	}
	const String id = token.value;
	r_res = Ref<Resource>();

	if (!self->references_ignored) {
		ExternalResourceRecord *record = self->ext_resources.value_pointer(id);
		if (!record) {
			r_err_str = "Can't load cached ext-resource id: " + id;
			return ERR_PARSE_ERROR;
		}
		if (record->cache.is_null() && self->use_sub_threads) {
			record->cache = ResourceLoader::load_threaded_get(record->path);
		}
		if (record->cache.is_valid()) {
			r_res = record->cache;
		} else if (self->use_sub_threads && ResourceLoader::get_abort_on_missing_resources()) {
			r_err_str = "[ext_resource] referenced nonexistent resource at: " + record->path;
			self->error_text = r_err_str;
			ERR_PRINT(self->report_path + ":" + itos(r_line) + " - Parse Error: " + r_err_str);
			return ERR_FILE_MISSING_DEPENDENCIES;
		} else if (!self->use_sub_threads) {
			// Read on to the ")" so that the rest of the text stays readable; the caller
			// decides what a missing resource means where it stands.
			self->missing_dependency = true;
			self->error_text = "[ext_resource] referenced non-loaded resource at: " + record->path;
		}
	}

	VariantParser::get_token(p_stream, token, r_line, r_err_str);
	if (token.kind != VariantParser::TOKEN_PARENTHESIS_CLOSE) {
		r_err_str = "Expected ')'";
		return ERR_PARSE_ERROR;
	}
	return OK;
}

// Resource("path"): a file resource that the saver did not declare, loaded by its path.
Error TextLoadWorker::_parse_resource_path(void *p_self, VariantParser::Stream *p_stream, Ref<Resource> &r_res, int &r_line, String &r_err_str) {
	TextLoadWorker *self = static_cast<TextLoadWorker *>(p_self);
	VariantParser::Token token;
	VariantParser::get_token(p_stream, token, r_line, r_err_str);
	if (token.kind != VariantParser::TOKEN_STRING) {
		r_err_str = "Expected string as argument for Resource().";
		return ERR_PARSE_ERROR;
	}
	const String path = token.value;
	if (!self->references_ignored) {
		r_res = ResourceLoader::load(path);
		if (r_res.is_null()) {
			r_err_str = "Can't load resource at path: '" + path + "'.";
			return ERR_PARSE_ERROR;
		}
		if (self->_refuses_class(r_res->get_class())) {
			r_res = Ref<Resource>();
			r_err_str = "Script classes are refused in a restricted load: " + path;
			return ERR_PARSE_ERROR;
		}
	}
	VariantParser::get_token(p_stream, token, r_line, r_err_str);
	if (token.kind != VariantParser::TOKEN_PARENTHESIS_CLOSE) {
		r_err_str = "Expected ')'";
		return ERR_PARSE_ERROR;
	}
	return OK;
}

Error TextLoadWorker::_parse_sub_resource(void *p_self, VariantParser::Stream *p_stream, Ref<Resource> &r_res, int &r_line, String &r_err_str) {
	TextLoadWorker *self = static_cast<TextLoadWorker *>(p_self);
	VariantParser::Token token;
	VariantParser::get_token(p_stream, token, r_line, r_err_str);
	if (token.kind != VariantParser::TOKEN_NUMBER && token.kind != VariantParser::TOKEN_STRING) {
		r_err_str = "Expected number (old style sub-resource index) or string";
		return ERR_PARSE_ERROR;
	}
	const String id = token.value;
	ERR_FAIL_COND_V(!self->int_resources.has(id), ERR_INVALID_PARAMETER);
	r_res = self->int_resources[id];

	VariantParser::get_token(p_stream, token, r_line, r_err_str);
	if (token.kind != VariantParser::TOKEN_PARENTHESIS_CLOSE) {
		r_err_str = "Expected ')'";
		return ERR_PARSE_ERROR;
	}
	return OK;
}

// ---- Header ----

void TextLoadWorker::open(const Ref<FileAccess> &p_file, bool p_skip_first_tag) {
	error = OK;
	line = 1;
	file = p_file;
	stream.file = p_file;
	is_scene = false;
	references_ignored = false;
	steps_done = 0;
	report_path = local_path;

	VariantParser::Tag tag;
	error = VariantParser::parse_tag(&stream, line, error_text, tag);
	if (error != OK) {
		TEXT_PARSE_ERROR();
		return;
	}
	if (tag.fields.has("format") && int64_t(tag.fields["format"]) > FORMAT_VERSION) {
		error_text = "Saved with newer format version";
		TEXT_PARSE_ERROR();
		error = ERR_PARSE_ERROR;
		return;
	}
	if (tag.name == "qz_scene") {
		is_scene = true;
	} else if (tag.name == "qz_resource") {
		if (!tag.fields.has("type")) {
			error_text = "Missing 'type' field in 'qz_resource' tag";
			TEXT_PARSE_ERROR();
			error = ERR_PARSE_ERROR;
			return;
		}
		main_type = tag.fields["type"];
	} else {
		error_text = "Unrecognized file type: " + tag.name;
		TEXT_PARSE_ERROR();
		error = ERR_PARSE_ERROR;
		return;
	}

	file_uid = ResourceUID::INVALID_ID;
	if (tag.fields.has("uid") && ResourceUID::get_singleton()) {
		file_uid = ResourceUID::get_singleton()->text_to_id(tag.fields["uid"]);
	}
	steps_total = tag.fields.has("load_steps") ? int(int64_t(tag.fields["load_steps"])) : 0;

	reference_parser.userdata = this;
	reference_parser.ext_func = _parse_ext_resource;
	reference_parser.sub_func = _parse_sub_resource;
	reference_parser.resource_func = _parse_resource_path;

	if (!p_skip_first_tag) {
		const Error err = _next_tag();
		if (err != OK) {
			error_text = "Unexpected end of file";
			TEXT_PARSE_ERROR();
			error = ERR_FILE_CORRUPT;
		}
	}
}

// ---- The walk ----

Error TextLoadWorker::load() {
	if (error != OK) {
		return error;
	}
	error = _load_ext_resources();
	if (error != OK) {
		return error;
	}
	// Progress counts the sub-resources and the main resource or scene only.
	steps_total = MAX(0, steps_total - steps_done);
	steps_done = 0;
	error = _load_sub_resources();
	if (error != OK) {
		return error;
	}
	if (current_tag.name == "resource") {
		error = _load_main_resource();
	} else if (current_tag.name == "node") {
		error = _load_scene();
	} else {
		error_text += "Unknown tag in file: " + current_tag.name;
		TEXT_PARSE_ERROR();
		error = ERR_FILE_CORRUPT;
	}
	return error;
}

Error TextLoadWorker::_load_ext_resources() {
	while (current_tag.name == "ext_resource") {
		static const char *const required[][2] = {
			{ "path", "Missing 'path' in external resource tag" },
			{ "type", "Missing 'type' in external resource tag" },
			{ "id", "Missing 'id' in external resource tag" },
		};
		for (const auto &field : required) {
			if (!current_tag.fields.has(field[0])) {
				error_text = field[1];
				TEXT_PARSE_ERROR();
				return ERR_FILE_CORRUPT;
			}
		}
		String path = current_tag.fields["path"];
		const String type = current_tag.fields["type"];
		const String id = current_tag.fields["id"];

		if (current_tag.fields.has("uid")) {
			const String uid_text = current_tag.fields["uid"];
			ResourceUID *uids = ResourceUID::get_singleton();
			const int64_t uid = uids ? uids->text_to_id(uid_text) : ResourceUID::INVALID_ID;
			if (uid != ResourceUID::INVALID_ID && uids->has_id(uid)) {
				path = uids->get_id_path(uid);
			} else {
				WARN_PRINT(report_path + ":" + itos(line) + " - ext_resource, invalid UUID: " + uid_text + " - using text path instead: " + path);
			}
		}
		if (path.find("://") == -1 && !path.is_absolute_path()) {
			path = localize(local_path.get_base_dir().plus_file(path));
		}
		if (_refuses_class(type)) {
			error_text = "Script classes are refused in a restricted load: " + type;
			TEXT_PARSE_ERROR();
			return ERR_FILE_CORRUPT;
		}

		ExternalResourceRecord record;
		record.path = path;
		record.type = type;
		if (use_sub_threads) {
			const Error err = ResourceLoader::load_threaded_request(path, type, true, local_path);
			if (err != OK && ResourceLoader::get_abort_on_missing_resources()) {
				error_text = "[ext_resource] referenced broken resource at: " + path;
				TEXT_PARSE_ERROR();
				return ERR_FILE_CORRUPT;
			}
		} else {
			record.cache = ResourceLoader::load(path, type, ResourceFormatLoader::CACHE_MODE_REUSE);
			if (record.cache.is_null() && ResourceLoader::get_abort_on_missing_resources()) {
				error_text = "[ext_resource] referenced nonexistent resource at: " + path;
				TEXT_PARSE_ERROR();
				return ERR_FILE_CORRUPT;
			}
		}
		ext_resources[id] = record;

		const Error err = _next_tag();
		if (err != OK) {
			TEXT_PARSE_ERROR();
			return err;
		}
		steps_done++;
	}
	return OK;
}

Error TextLoadWorker::_load_sub_resources() {
	while (current_tag.name == "sub_resource") {
		if (!current_tag.fields.has("type")) {
			error_text = "Missing 'type' in sub resource tag";
			TEXT_PARSE_ERROR();
			return ERR_FILE_CORRUPT;
		}
		if (!current_tag.fields.has("id")) {
			error_text = "Missing 'id' in sub resource tag";
			TEXT_PARSE_ERROR();
			return ERR_FILE_CORRUPT;
		}
		const String type = current_tag.fields["type"];
		const String id = current_tag.fields["id"];
		const String path = local_path + "::" + id;

		Ref<Resource> res;
		bool assign = false;
		bool replacing = false;
		if (cache_mode == ResourceFormatLoader::CACHE_MODE_REPLACE) {
			res = _replacement_for(path, type);
			replacing = assign = res.is_valid();
		}
		if (res.is_null() && cache_mode != ResourceFormatLoader::CACHE_MODE_IGNORE) {
			res = LoadedResourceCache::get_ref(path);
		}
		if (res.is_null()) {
			res = _make_resource(type);
			if (res.is_null()) {
				TEXT_PARSE_ERROR();
				return ERR_FILE_CORRUPT;
			}
			assign = true;
		}
		steps_done++;
		int_resources[id] = res;
		if (assign && cache_mode != ResourceFormatLoader::CACHE_MODE_IGNORE) {
			if (!replacing) {
				res->set_path(path, cache_mode == ResourceFormatLoader::CACHE_MODE_REPLACE);
			}
			res->set_sub_resource_id(id);
		}

		while (true) {
			String key;
			Variant value;
			const Error err = _next_entry(key, value);
			if (err != OK) {
				TEXT_PARSE_ERROR();
				return err;
			}
			if (key.is_empty()) {
				break;
			}
			if (missing_dependency) {
				TEXT_PARSE_ERROR();
				return ERR_FILE_MISSING_DEPENDENCIES;
			}
			if (assign) {
				res->set(key, value);
			}
		}
		_store_progress();
	}
	return OK;
}

Error TextLoadWorker::_load_main_resource() {
	if (is_scene) {
		error_text += "found the 'resource' tag on a scene file!";
		TEXT_PARSE_ERROR();
		return ERR_FILE_CORRUPT;
	}
	if (cache_mode == ResourceFormatLoader::CACHE_MODE_REPLACE) {
		resource = _replacement_for(local_path, main_type);
	}
	if (resource.is_null()) {
		resource = _make_resource(main_type);
		if (resource.is_null()) {
			TEXT_PARSE_ERROR();
			return ERR_FILE_CORRUPT;
		}
	}
	steps_done++;

	while (true) {
		String key;
		Variant value;
		const Error err = _next_entry(key, value);
		if (err == ERR_FILE_EOF) {
			break;
		}
		if (err != OK) {
			TEXT_PARSE_ERROR();
			return err;
		}
		if (key.is_empty()) {
			error_text = "Extra tag found when parsing main resource file";
			TEXT_PARSE_ERROR();
			return ERR_FILE_CORRUPT;
		}
		if (missing_dependency) {
			TEXT_PARSE_ERROR();
			return ERR_FILE_MISSING_DEPENDENCIES;
		}
		resource->set(key, value);
	}

	_swap_replacements();
	if (cache_mode != ResourceFormatLoader::CACHE_MODE_IGNORE) {
		if (!LoadedResourceCache::has(report_path)) {
			resource->set_path(report_path, false);
		}
		resource->mark_translation_remapped(translation_remapped);
	}
	_store_progress();
	return OK;
}

Error TextLoadWorker::_load_scene() {
	if (!is_scene) {
		error_text += "found the 'node' tag on a resource file!";
		TEXT_PARSE_ERROR();
		return ERR_FILE_CORRUPT;
	}
	Ref<PackedScene> packed = _parse_node_tag();
	if (packed.is_null()) {
		return error;
	}
	resource = packed;
	_swap_replacements();
	if (cache_mode != ResourceFormatLoader::CACHE_MODE_IGNORE && !LoadedResourceCache::has(report_path)) {
		packed->set_path(report_path, false);
	}
	steps_done++;
	_store_progress();
	return OK;
}

// ---- The scene part ----

Ref<PackedScene> TextLoadWorker::_parse_node_tag() {
	Ref<PackedScene> packed;
	packed.instantiate();
	SceneState *state = packed->get_state().ptr();

	while (true) {
		Error err;
		if (current_tag.name == "node") {
			err = _parse_node(state);
		} else if (current_tag.name == "connection") {
			err = _parse_connection(state);
		} else if (current_tag.name == "editable") {
			err = _parse_editable(state);
		} else {
			TEXT_PARSE_ERROR();
			err = ERR_FILE_CORRUPT;
		}
		if (err == ERR_FILE_EOF) {
			error = OK;
			return packed;
		}
		if (err != OK) {
			error = err;
			return Ref<PackedScene>();
		}
	}
}

// Reads one node tag and its property lines; ERR_FILE_EOF when the file ends after them.
Error TextLoadWorker::_parse_node(SceneState *p_state) {
	const HashMap<String, Variant> &fields = current_tag.fields;
	const int32_t name = fields.has("name") ? p_state->add_name(StringName(fields["name"])) : -1;

	int32_t parent = -1;
	if (fields.has("parent")) {
		NodePath parent_path = fields["parent"];
		if (parent_path.get_name_count() > 0 && parent_path.get_name(0) != StringName(".")) {
			Vector<StringName> path_names;
			path_names.push_back(".");
			for (int i = 0; i < parent_path.get_name_count(); i++) {
				path_names.push_back(parent_path.get_name(i));
			}
			parent_path = NodePath(path_names, false);
		}
		parent = p_state->add_node_path(parent_path);
	}

	int32_t type = SceneState::TYPE_INSTANCED;
	if (fields.has("type")) {
		const String type_name = fields["type"];
		type = p_state->add_name(type_name);
	}

	HashSet<StringName> path_properties;
	if (fields.has("node_paths")) {
		const PackedStringArray list = fields["node_paths"];
		for (int i = 0; i < list.size(); i++) {
			path_properties.insert(list[i]);
		}
	}

	int32_t instance = -1;
	if (fields.has("instance")) {
		instance = p_state->add_value(fields["instance"]);
		if (p_state->get_node_count() == 0 && parent == -1) {
			p_state->set_base_scene(instance);
			instance = -1;
		}
	}
	if (fields.has("instance_placeholder")) {
		const String placeholder = fields["instance_placeholder"];
		const int32_t value = p_state->add_value(placeholder);
		if (p_state->get_node_count() == 0) {
			error_text = "Instance Placeholder can't be used for inheritance.";
			TEXT_PARSE_ERROR();
			return ERR_FILE_CORRUPT;
		}
		instance = value | SceneState::FLAG_INSTANCE_PLACEHOLDER;
	}

	int32_t owner;
	if (fields.has("owner")) {
		owner = p_state->add_node_path(NodePath(fields["owner"]));
	} else if (parent == -1) {
		owner = -1;
	} else {
		owner = type == SceneState::TYPE_INSTANCED && instance == -1 ? -1 : 0;
	}
	const int32_t index = fields.has("index") ? int32_t(int64_t(fields["index"])) : -1;

	const int32_t node_id = p_state->add_node(parent, owner, type, name, instance, index);
	if (fields.has("groups")) {
		const Array groups = fields["groups"];
		for (int i = 0; i < groups.size(); i++) {
			p_state->add_node_group(node_id, p_state->add_name(StringName(groups[i])));
		}
	}

	while (true) {
		String key;
		Variant value;
		const Error err = _next_entry(key, value);
		if (err != OK) {
			if (err != ERR_FILE_EOF) {
				TEXT_PARSE_ERROR();
			}
			return err;
		}
		if (key.is_empty()) {
			return OK;
		}
		// A property whose external resource is missing is kept, as nil in place of its value.
		if (missing_dependency) {
			value = Variant();
		}
		const int32_t name_idx = p_state->add_name(key);
		const int32_t value_idx = p_state->add_value(value);
		p_state->add_node_property(node_id, name_idx, value_idx, path_properties.has(key));
	}
}

Error TextLoadWorker::_parse_connection(SceneState *p_state) {
	const HashMap<String, Variant> &fields = current_tag.fields;
	static const char *const required[][2] = {
		{ "from", "missing 'from' field from connection tag" },
		{ "to", "missing 'to' field from connection tag" },
		{ "signal", "missing 'signal' field from connection tag" },
		{ "method", "missing 'method' field from connection tag" },
	};
	for (const auto &field : required) {
		if (!fields.has(field[0])) {
			error_text = field[1];
			TEXT_PARSE_ERROR();
			return ERR_FILE_CORRUPT;
		}
	}
	const NodePath from = fields["from"];
	const NodePath to = fields["to"];
	const StringName signal = fields["signal"];
	const StringName method = fields["method"];
	const int32_t flags = fields.has("flags") ? int32_t(int64_t(fields["flags"])) : int32_t(Object::CONNECT_PERSIST);
	const int32_t unbinds = fields.has("unbinds") ? int32_t(int64_t(fields["unbinds"])) : 0;
	const Array binds = fields.has("binds") ? Array(fields["binds"]) : Array();

	Vector<int32_t> bind_ids;
	for (int i = 0; i < binds.size(); i++) {
		bind_ids.push_back(p_state->add_value(binds[i]));
	}
	const int32_t method_id = p_state->add_name(method);
	const int32_t signal_id = p_state->add_name(signal);
	const int32_t to_id = p_state->add_node_path(to.simplified());
	const int32_t from_id = p_state->add_node_path(from.simplified());
	p_state->add_connection(from_id, to_id, signal_id, method_id, flags, MAX(0, unbinds), bind_ids);

	const Error err = _next_tag();
	if (err != OK && err != ERR_FILE_EOF) {
		TEXT_PARSE_ERROR();
	}
	return err;
}

Error TextLoadWorker::_parse_editable(SceneState *p_state) {
	if (!current_tag.fields.has("path")) {
		error_text = "missing 'path' field from editable tag";
		TEXT_PARSE_ERROR();
		return ERR_FILE_CORRUPT;
	}
	p_state->add_editable_instance(NodePath(current_tag.fields["path"]).simplified());
	const Error err = _next_tag();
	if (err != OK && err != ERR_FILE_EOF) {
		TEXT_PARSE_ERROR();
	}
	return err;
}

// ---- Small readers ----

String TextLoadWorker::recognize(Ref<FileAccess> p_file) {
	error = OK;
	line = 1;
	stream.file = p_file;
	references_ignored = true;
	report_path = local_path;
	VariantParser::Tag tag;
	if (VariantParser::parse_tag(&stream, line, error_text, tag) != OK) {
		TEXT_PARSE_ERROR();
		return String();
	}
	if (tag.fields.has("format") && int64_t(tag.fields["format"]) > FORMAT_VERSION) {
		error_text = "Saved with newer format version";
		TEXT_PARSE_ERROR();
		return String();
	}
	if (tag.name == "qz_scene") {
		return "PackedScene";
	}
	if (tag.name != "qz_resource") {
		return String();
	}
	if (!tag.fields.has("type")) {
		error_text = "Missing 'type' field in 'qz_resource' tag";
		TEXT_PARSE_ERROR();
		return String();
	}
	return tag.fields["type"];
}

int64_t TextLoadWorker::get_uid(Ref<FileAccess> p_file) {
	error = OK;
	line = 1;
	stream.file = p_file;
	references_ignored = true;
	report_path = local_path;
	VariantParser::Tag tag;
	if (VariantParser::parse_tag(&stream, line, error_text, tag) != OK) {
		TEXT_PARSE_ERROR();
		return ResourceUID::INVALID_ID;
	}
	if (!tag.fields.has("uid") || !ResourceUID::get_singleton()) {
		return ResourceUID::INVALID_ID;
	}
	return ResourceUID::get_singleton()->text_to_id(tag.fields["uid"]);
}

void TextLoadWorker::get_dependencies(Ref<FileAccess> p_file, List<String> *p_dependencies, bool p_add_types) {
	open(p_file);
	references_ignored = true;
	ERR_FAIL_COND(error != OK);

	while (current_tag.name == "ext_resource") {
		if (!current_tag.fields.has("type")) {
			error_text = "Missing 'type' in external resource tag";
			TEXT_PARSE_ERROR();
			error = ERR_FILE_CORRUPT;
			return;
		}
		if (!current_tag.fields.has("id")) {
			error_text = "Missing 'id' in external resource tag";
			TEXT_PARSE_ERROR();
			error = ERR_FILE_CORRUPT;
			return;
		}
		String path = current_tag.fields.has("path") ? String(current_tag.fields["path"]) : String();
		const String type = current_tag.fields["type"];
		const int64_t uid = current_tag.fields.has("uid") && ResourceUID::get_singleton() ? ResourceUID::get_singleton()->text_to_id(current_tag.fields["uid"]) : ResourceUID::INVALID_ID;
		if (uid != ResourceUID::INVALID_ID) {
			path = ResourceUID::get_singleton()->id_to_text(uid);
		} else if (path.find("://") == -1 && !path.is_absolute_path()) {
			path = localize(local_path.get_base_dir().plus_file(path));
		}
		p_dependencies->push_back(p_add_types ? path + "::" + type : path);

		const Error err = _next_tag();
		if (err != OK) {
			print_line(error_text + " - " + itos(line));
			error_text = "Unexpected end of file";
			TEXT_PARSE_ERROR();
			error = ERR_FILE_CORRUPT;
			return;
		}
	}
}

// Rewrites the external-resource lines through a temporary file renamed over the original only
// when everything was written; the header keeps its identifier.
Error TextLoadWorker::rename_dependencies(Ref<FileAccess> p_file, const String &p_path, const HashMap<String, String> &p_map) {
	String uid_text;
	{
		VariantParser::Tag header;
		int header_line = 1;
		String header_error;
		VariantParser::StreamFile header_stream;
		header_stream.file = p_file;
		if (VariantParser::parse_tag(&header_stream, header_line, header_error, header) == OK && header.fields.has("uid")) {
			uid_text = header.fields["uid"];
		}
		p_file->seek(0);
	}
	open(p_file, true);
	ERR_FAIL_COND_V(error != OK, error);
	references_ignored = true;
	const String base_dir = local_path.get_base_dir();

	StringBuilder out;
	bool any = false;
	uint64_t tag_end = p_file->get_position();
	while (true) {
		if (_next_tag() != OK) {
			ERR_FAIL_V(ERR_FILE_CORRUPT);
		}
		if (current_tag.name != "ext_resource") {
			break;
		}
		if (!any) {
			out.append(is_scene ? String("[qz_scene") : "[qz_resource type=\"" + main_type.c_escape() + "\"");
			out.append(" load_steps=" + itos(steps_total) + " format=" + itos(FORMAT_VERSION));
			if (!uid_text.is_empty()) {
				out.append(" uid=\"" + uid_text.c_escape() + "\"");
			}
			out.append("]\n\n");
			any = true;
		}
		ERR_FAIL_COND_V(!current_tag.fields.has("path") || !current_tag.fields.has("id") || !current_tag.fields.has("type"), ERR_FILE_CORRUPT);
		String path = current_tag.fields["path"];
		const String id = current_tag.fields["id"];
		const String type = current_tag.fields["type"];
		if (current_tag.fields.has("uid") && ResourceUID::get_singleton()) {
			const int64_t uid = ResourceUID::get_singleton()->text_to_id(current_tag.fields["uid"]);
			if (uid != ResourceUID::INVALID_ID && ResourceUID::get_singleton()->has_id(uid)) {
				path = ResourceUID::get_singleton()->get_id_path(uid);
			}
		}
		bool relative = false;
		if (!path.begins_with("res://")) {
			path = base_dir.plus_file(path).simplify_path();
			relative = true;
		}
		if (p_map.has(path)) {
			path = p_map[path];
		}
		if (relative) {
			path = base_dir.path_to_file(path);
		}
		out.append("[ext_resource type=\"" + type.c_escape() + "\" path=\"" + path.c_escape() + "\" id=\"" + id.c_escape() + "\"]\n");
		tag_end = p_file->get_position();
	}
	if (!any) {
		return OK;
	}

	// The rest of the file is copied as it stands, less the line feed that ended the last
	// external-resource line.
	p_file->seek(tag_end);
	const uint64_t rest_len = p_file->get_length() - tag_end;
	Vector<uint8_t> rest;
	rest.resize(rest_len);
	const uint64_t got = p_file->get_buffer(rest.ptrw(), rest_len);
	ERR_FAIL_COND_V(got != rest_len, ERR_FILE_CORRUPT);
	int skip = 0;
	if (rest_len > 0 && rest[0] == '\n') {
		skip = 1;
	}
	p_file->close();

	Error err;
	Ref<FileAccess> f = FileAccess::open_for_save(p_path, &err);
	ERR_FAIL_COND_V_MSG(err != OK, ERR_CANT_CREATE, "Cannot save file '" + p_path + "'.");
	const CharString head = out.as_string().utf8();
	f->store_buffer(reinterpret_cast<const uint8_t *>(head.get_data()), head.length());
	f->store_buffer(rest.ptr() + skip, rest_len - skip);
	return f->close() == OK ? OK : ERR_CANT_CREATE;
}

// ---- The format loader ----

Ref<Resource> ResourceFormatLoaderText::load(const String &p_path, const String &p_original_path, Error *r_error, bool p_use_sub_threads, float *r_progress, CacheMode p_cache_mode) {
	if (r_error) {
		*r_error = ERR_CANT_OPEN;
	}
	Error err;
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ, &err);
	ERR_FAIL_COND_V_MSG(err != OK, Ref<Resource>(), "Cannot open file '" + p_path + "'.");

	TextLoadWorker worker;
	worker.local_path = localize(p_original_path.is_empty() ? p_path : p_original_path);
	worker.cache_mode = p_cache_mode;
	worker.use_sub_threads = p_use_sub_threads;
	worker.progress = r_progress;
	worker.open(f);
	err = worker.load();
	if (r_error) {
		*r_error = err;
	}
	return err == OK ? worker.resource : Ref<Resource>();
}

Ref<Resource> ResourceFormatLoaderText::load_restricted(const String &p_path, Error *r_error) {
	if (r_error) {
		*r_error = ERR_CANT_OPEN;
	}
	Error err;
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ, &err);
	ERR_FAIL_COND_V_MSG(err != OK, Ref<Resource>(), "Cannot open file '" + p_path + "'.");
	TextLoadWorker worker;
	worker.local_path = localize(p_path);
	worker.cache_mode = CACHE_MODE_IGNORE;
	worker.restricted = true;
	worker.open(f);
	if (worker.error == OK && worker._refuses_class(worker.main_type)) {
		worker.error_text = "Script classes are refused in a restricted load: " + worker.main_type;
		ERR_PRINT(worker.report_path + ":" + itos(worker.line) + " - Parse Error: " + worker.error_text);
		worker.error = ERR_FILE_CORRUPT;
	}
	err = worker.load();
	if (r_error) {
		*r_error = err;
	}
	return err == OK ? worker.resource : Ref<Resource>();
}

void ResourceFormatLoaderText::get_recognized_extensions(List<String> *p_extensions) const {
	p_extensions->push_back("tscn");
	p_extensions->push_back("tres");
}

void ResourceFormatLoaderText::get_recognized_extensions_for_type(const String &p_type, List<String> *p_extensions) const {
	if (p_type.is_empty()) {
		get_recognized_extensions(p_extensions);
		return;
	}
	if (p_type == "PackedScene" || ClassDB::is_parent_class(p_type, "PackedScene")) {
		p_extensions->push_back("tscn");
	}
	if (p_type != "PackedScene") {
		p_extensions->push_back("tres");
	}
}

String ResourceFormatLoaderText::get_resource_type(const String &p_path) const {
	const String ext = p_path.get_extension().to_lower();
	if (ext == "tscn") {
		return "PackedScene";
	}
	if (ext != "tres") {
		return String();
	}
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	if (f.is_null()) {
		return String();
	}
	TextLoadWorker worker;
	worker.local_path = localize(p_path);
	const String type = worker.recognize(f);
	return type;
}

int64_t ResourceFormatLoaderText::get_resource_uid(const String &p_path) const {
	const String ext = p_path.get_extension().to_lower();
	if (ext != "tscn" && ext != "tres") {
		return ResourceUID::INVALID_ID;
	}
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	if (f.is_null()) {
		return ResourceUID::INVALID_ID;
	}
	TextLoadWorker worker;
	worker.local_path = localize(p_path);
	return worker.get_uid(f);
}

void ResourceFormatLoaderText::get_dependencies(const String &p_path, List<String> *p_dependencies, bool p_add_types) {
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	ERR_FAIL_COND(f.is_null());
	TextLoadWorker worker;
	worker.local_path = localize(p_path);
	worker.get_dependencies(f, p_dependencies, p_add_types);
}

Error ResourceFormatLoaderText::rename_dependencies(const String &p_path, const HashMap<String, String> &p_map) {
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	ERR_FAIL_COND_V(f.is_null(), ERR_CANT_OPEN);
	TextLoadWorker worker;
	worker.local_path = localize(p_path);
	return worker.rename_dependencies(f, p_path, p_map);
}
