// Writing the text format. The whole text is made before the file is opened, and the file is
// written through a temporary one renamed over the target, so a refused or failed save leaves
// the old file as it was. Every quoted attribute is escaped: a name holding a quote or a line
// feed cannot end its tag early.

#include "scene/resources/resource_format_text.h"

#include "core/config/project_settings.h"
#include "core/io/resource_format_binary.h"
#include "core/string/node_path.h"
#include "core/variant/array.h"

namespace {

constexpr int FORMAT_VERSION = 3;
constexpr int MAX_WALK_DEPTH = 1024;

bool is_built_in_path(const String &p_path) {
	return p_path.is_empty() || p_path.find("::") != -1 || p_path.begins_with("local://");
}

struct PropertyNameOrder {
	bool operator()(const PropertyInfo &a, const PropertyInfo &b) const { return String(a.name) < String(b.name); }
};

String quoted(const String &p_text) {
	return "\"" + p_text.c_escape() + "\"";
}

// A node path attribute: simplified, and "." for the root itself.
String node_path_text(const NodePath &p_path) {
	const String text = p_path.simplified();
	return text.is_empty() ? String(".") : text;
}

} // namespace

String get_text_resource_type(const Ref<Resource> &p_resource) {
	return BinaryResourceWriter::resource_class_for_saving(p_resource);
}

String TextSaveWorker::_write_resource(void *p_self, const Ref<Resource> &p_resource) {
	const TextSaveWorker *self = static_cast<const TextSaveWorker *>(p_self);
	const String *ext = self->external_ids.value_pointer(p_resource);
	if (ext) {
		return "ExtResource(" + quoted(*ext) + ")";
	}
	const String *sub = self->internal_ids.value_pointer(p_resource);
	if (sub) {
		return "SubResource(" + quoted(*sub) + ")";
	}
	const String path = p_resource->get_path();
	if (is_built_in_path(path)) {
		ERR_FAIL_V_MSG("null", "Resource was not pre cached for the resource section, bug?");
	}
	if (path == self->target_local_path) {
		return "null";
	}
	const String written = self->use_relative_paths ? self->target_local_path.get_base_dir().path_to_file(path) : path;
	return "Resource(" + quoted(written) + ")";
}

String TextSaveWorker::_write_value(const Variant &p_value) {
	String text;
	VariantWriter::write_variant_to_string(p_value, text, _write_resource, this);
	return text;
}

void TextSaveWorker::_find_resources(const Variant &p_variant, bool p_main, int p_depth) {
	ERR_FAIL_COND_MSG(p_depth > MAX_WALK_DEPTH, "Resource graph nested too deeply to be saved.");
	switch (p_variant.get_type()) {
		case Variant::DICTIONARY: {
			const Dictionary d = p_variant;
			List<Variant> keys;
			d.get_key_list(&keys);
			for (const Variant &key : keys) {
				_find_resources(d[key], false, p_depth + 1);
			}
		} break;
		case Variant::ARRAY: {
			const Array a = p_variant;
			for (int i = 0; i < a.size(); i++) {
				_find_resources(a[i], false, p_depth + 1);
			}
		} break;
		case Variant::OBJECT: {
			Ref<Resource> res(Object::cast_to<Resource>(p_variant.get_validated_object()));
			if (res.is_null() || external_ids.has(res)) {
				return;
			}
			if (!p_main && !bundle_all_resources && !is_built_in_path(res->get_path())) {
				if (res->get_path() == target_local_path) {
					ERR_FAIL_MSG("Circular reference to resource being saved found: '" + target_local_path + "' will be null next time it's loaded.");
				}
				external_ids.insert(res, String());
				return;
			}
			if (walking.has(res)) {
				// A built-in resource that reaches itself cannot be written so that it reads back.
				cycle_found = true;
				ERR_FAIL_MSG("Built-in resource of type " + res->get_class() + " refers to itself through its properties; it cannot be saved.");
			}
			if (resource_set.has(res)) {
				return;
			}
			walking.insert(res);
			List<PropertyInfo> props;
			res->get_property_list(&props);
			props.sort_custom<PropertyNameOrder>();
			for (const PropertyInfo &p : props) {
				if (!(p.usage & PROPERTY_USAGE_STORAGE)) {
					continue;
				}
				const Variant value = res->get(p.name);
				if (p.usage & PROPERTY_USAGE_RESOURCE_NOT_PERSISTENT) {
					Ref<Resource> held(Object::cast_to<Resource>(value.get_validated_object()));
					if (held.is_valid()) {
						NonPersistentKey key;
						key.base = res;
						key.property = p.name;
						non_persistent_values[key] = held;
						// Written once, however many properties hold it.
						if (!resource_set.has(held)) {
							resource_set.insert(held);
							write_order.push_back(held);
						}
					}
				} else {
					_find_resources(value, false, p_depth + 1);
				}
			}
			walking.erase(res);
			resource_set.insert(res);
			write_order.push_back(res);
		} break;
		default:
			break;
	}
}

void TextSaveWorker::_write_properties(StringBuilder &r_out, const Ref<Resource> &p_resource) {
	// Each resource answers for its own missing resources.
	Dictionary missing;
	{
		const Variant meta = p_resource->get_meta("_missing_resources", Dictionary());
		if (meta.get_type() == Variant::DICTIONARY) {
			missing = meta;
		}
	}
	List<PropertyInfo> props;
	p_resource->get_property_list(&props);
	for (const PropertyInfo &p : props) {
		const String name = p.name;
		if ((omit_editor_properties && name.begins_with("__editor")) || name == "metadata/_missing_resources" || !(p.usage & PROPERTY_USAGE_STORAGE)) {
			continue;
		}
		Variant value;
		if (p.usage & PROPERTY_USAGE_RESOURCE_NOT_PERSISTENT) {
			NonPersistentKey key;
			key.base = p_resource;
			key.property = p.name;
			const RBMap<NonPersistentKey, Ref<Resource>>::Element *found = non_persistent_values.find(key);
			if (found) {
				value = Variant(found->value.ptr());
			}
		} else {
			value = p_resource->get(p.name);
		}
		if (p.type == Variant::OBJECT && missing.has(name) && !Object::cast_to<Resource>(value.get_validated_object())) {
			value = missing[name];
		}
		bool valid = false;
		const Variant default_value = ClassDB::class_get_default_property_value(p_resource->get_class_name(), p.name, &valid);
		if (valid && default_value.get_type() != Variant::NIL && default_value.get_type() == value.get_type() && default_value == value) {
			continue;
		}
		if (p.type == Variant::OBJECT && value.is_zero() && !(p.usage & PROPERTY_USAGE_STORE_IF_NULL)) {
			continue;
		}
		r_out.append(name.quote_if_needed() + " = " + _write_value(value) + "\n");
	}
}

void TextSaveWorker::_write_scene(StringBuilder &r_out) {
	const Ref<SceneState> state = scene->get_state();
	const int node_count = state->get_node_count();
	for (int i = 0; i < node_count; i++) {
		r_out.append("[node name=" + quoted(state->get_node_name(i)));
		const StringName type = state->get_node_type(i);
		if (type != StringName()) {
			r_out.append(" type=" + quoted(type));
		}
		const NodePath parent = state->get_node_path(i, true);
		if (!parent.is_empty()) {
			r_out.append(" parent=" + quoted(node_path_text(parent)));
		}
		const NodePath owner = state->get_node_owner_path(i);
		if (!owner.is_empty() && owner != NodePath(".")) {
			r_out.append(" owner=" + quoted(node_path_text(owner)));
		}
		const int index = state->get_node_index(i);
		if (index >= 0) {
			r_out.append(" index=\"" + itos(index) + "\"");
		}
		const Vector<String> deferred = state->get_node_deferred_nodepath_properties(i);
		if (!deferred.is_empty()) {
			String list;
			VariantWriter::write_variant_to_string(PackedStringArray(deferred), list);
			r_out.append(" node_paths=" + list);
		}
		Vector<StringName> group_names = state->get_node_groups(i);
		if (!group_names.is_empty()) {
			Vector<String> groups;
			for (const StringName &g : group_names) {
				groups.push_back(g);
			}
			groups.sort();
			String text = " groups=[";
			for (int g = 0; g < groups.size(); g++) {
				text += (g > 0 ? ", " : "") + quoted(groups[g]);
			}
			r_out.append(text + "]");
		}
		const String placeholder = state->get_node_instance_placeholder(i);
		if (!placeholder.is_empty()) {
			r_out.append(" instance_placeholder=" + _write_value(placeholder));
		}
		const Ref<PackedScene> instance = state->get_node_instance(i);
		if (instance.is_valid()) {
			r_out.append(" instance=" + _write_value(Variant(instance.ptr())));
		}
		r_out.append("]\n");
		for (int j = 0; j < state->get_node_property_count(i); j++) {
			const String name = state->get_node_property_name(i, j);
			r_out.append(name.quote_if_needed() + " = " + _write_value(state->get_node_property_value(i, j)) + "\n");
		}
		if (i < node_count - 1) {
			r_out.append("\n");
		}
	}

	for (int i = 0; i < state->get_connection_count(); i++) {
		if (i == 0) {
			r_out.append("\n");
		}
		String text = "[connection signal=" + quoted(state->get_connection_signal(i));
		text += " from=" + quoted(node_path_text(state->get_connection_source(i)));
		text += " to=" + quoted(node_path_text(state->get_connection_target(i)));
		text += " method=" + quoted(state->get_connection_method(i));
		const int flags = state->get_connection_flags(i);
		if (flags != Object::CONNECT_PERSIST) {
			text += " flags=" + itos(flags);
		}
		const int unbinds = state->get_connection_unbinds(i);
		if (unbinds > 0) {
			text += " unbinds=" + itos(unbinds);
		}
		const Array binds = state->get_connection_binds(i);
		if (!binds.is_empty()) {
			text += " binds= " + _write_value(binds);
		}
		r_out.append(text + "]\n");
	}

	const Vector<NodePath> &editable = state->get_editable_instances();
	for (int i = 0; i < editable.size(); i++) {
		if (i == 0) {
			r_out.append("\n");
		}
		r_out.append("[editable path=" + quoted(editable[i]) + "]\n");
	}
}

Error TextSaveWorker::save(const String &p_path, const Ref<Resource> &p_resource, uint32_t p_flags) {
	ERR_FAIL_COND_V(p_resource.is_null(), ERR_INVALID_PARAMETER);
	if (p_path.ends_with(".tscn")) {
		scene = Ref<PackedScene>(Object::cast_to<PackedScene>(const_cast<Resource *>(p_resource.ptr())));
		if (scene.is_null()) {
			return ERR_FILE_UNRECOGNIZED;
		}
	}

	target_local_path = ProjectSettings::get_singleton() ? ProjectSettings::get_singleton()->localize_path(p_path) : p_path;
	use_relative_paths = p_flags & ResourceSaver::FLAG_RELATIVE_PATHS;
	bundle_all_resources = p_flags & ResourceSaver::FLAG_BUNDLE_RESOURCES;
	omit_editor_properties = p_flags & ResourceSaver::FLAG_OMIT_EDITOR_PROPERTIES;
	replace_subresource_paths = (p_flags & ResourceSaver::FLAG_REPLACE_SUBRESOURCE_PATHS) && p_path.begins_with("res://");

	_find_resources(Variant(p_resource.ptr()), true);
	ERR_FAIL_COND_V_MSG(cycle_found, ERR_CYCLIC_LINK, "Cannot save file '" + p_path + "': its built-in resources refer to each other in a cycle.");

	if (scene.is_valid()) {
		const Ref<SceneState> state = scene->get_state();
		for (int i = 0; i < state->get_node_count(); i++) {
			if (state->is_node_instance_placeholder(i)) {
				continue;
			}
			const Ref<PackedScene> instance = state->get_node_instance(i);
			if (instance.is_valid() && !external_ids.has(instance)) {
				external_ids.insert(instance, String());
			}
		}
	}

	StringBuilder out;
	String header = scene.is_valid() ? String("[qz_scene ") : "[qz_resource type=" + quoted(get_text_resource_type(p_resource)) + " ";
	const int load_steps = write_order.size() + external_ids.size();
	if (load_steps > 1) {
		header += "load_steps=" + itos(load_steps) + " ";
	}
	out.append(header + "format=" + itos(FORMAT_VERSION) + "]\n\n");

	// External ids count up in the order the walk met them, which is also their natural order.
	int next_id = 1;
	for (HashMap<Ref<Resource>, String, ResourceRefHasher>::Entry &E : external_ids) {
		E.value = itos(next_id++);
		out.append("[ext_resource type=" + quoted(E.key->get_class()) + " path=" + quoted(E.key->get_path()) + " id=" + quoted(E.value) + "]\n");
	}
	if (!external_ids.is_empty()) {
		out.append("\n");
	}

	HashSet<String> used_ids;
	for (const List<Ref<Resource>>::Element *E = write_order.front(); E && E->next(); E = E->next()) {
		Ref<Resource> res = E->get();
		if (is_built_in_path(res->get_path()) && !res->get_sub_resource_id().is_empty()) {
			if (used_ids.has(res->get_sub_resource_id())) {
				res->set_sub_resource_id(String());
			} else {
				used_ids.insert(res->get_sub_resource_id());
			}
		}
	}

	for (const List<Ref<Resource>>::Element *E = write_order.front(); E; E = E->next()) {
		Ref<Resource> res = E->get();
		const bool main = E->next() == nullptr;
		if (main) {
			if (scene.is_valid()) {
				break;
			}
			out.append("[resource]\n");
		} else {
			// A bundled file resource keeps no id of its own unless it is free in this file.
			if (res->get_sub_resource_id().is_empty() || (!is_built_in_path(res->get_path()) && used_ids.has(res->get_sub_resource_id()))) {
				String id;
				do {
					id = get_text_resource_type(res) + "_" + BinaryResourceWriter::generate_sub_resource_id();
				} while (used_ids.has(id));
				res->set_sub_resource_id(id);
			}
			used_ids.insert(res->get_sub_resource_id());
			out.append("[sub_resource type=" + quoted(get_text_resource_type(res)) + " id=" + quoted(res->get_sub_resource_id()) + "]\n");
			if (replace_subresource_paths) {
				res->set_path(target_local_path + "::" + res->get_sub_resource_id(), true);
			}
			internal_ids.insert(res, res->get_sub_resource_id());
		}
		_write_properties(out, res);
		if (!main) {
			out.append("\n");
		}
	}

	if (scene.is_valid()) {
		_write_scene(out);
	}

	Error err;
	Ref<FileAccess> f = FileAccess::open_for_save(p_path, &err);
	ERR_FAIL_COND_V_MSG(err != OK, ERR_CANT_OPEN, "Cannot save file '" + p_path + "'.");
	f->store_string(out.as_string());
	const Error write_err = f->get_error();
	if ((write_err != OK && write_err != ERR_FILE_EOF) || f->close() != OK) {
		return ERR_CANT_CREATE;
	}
	return OK;
}

// ---- The format saver ----

Error ResourceFormatSaverText::save(const String &p_path, const Ref<Resource> &p_resource, uint32_t p_flags) {
	TextSaveWorker worker;
	return worker.save(p_path, p_resource, p_flags);
}

void ResourceFormatSaverText::get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const {
	if (Object::cast_to<PackedScene>(p_resource.ptr())) {
		p_extensions->push_back("tscn");
	} else {
		p_extensions->push_back("tres");
	}
}
