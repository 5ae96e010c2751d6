#include "scene/resources/shader.h"

#include "core/io/file_access.h"
#include "servers/rendering/rendering_server.h"
#include "servers/rendering/shader_language.h"

static const char *const PARAM_PREFIX = "shader_param/";

Shader::Shader() {
	shader_rid = RenderingServer::get_singleton()->shader_create();
}

Shader::~Shader() {
	RenderingServer::get_singleton()->free_rid(shader_rid);
}

RID Shader::get_rid() const {
	_update_shader();
	return shader_rid;
}

static Shader::Mode mode_from_type_word(const String &p_word) {
	if (p_word == "canvas_item") {
		return Shader::MODE_CANVAS_ITEM;
	}
	if (p_word == "particles") {
		return Shader::MODE_PARTICLES;
	}
	if (p_word == "sky") {
		return Shader::MODE_SKY;
	}
	if (p_word == "fog") {
		return Shader::MODE_FOG;
	}
	return Shader::MODE_SPATIAL;
}

void Shader::set_code(const String &p_code) {
	mode = mode_from_type_word(ShaderLanguage::get_shader_type(p_code));
	RenderingServer::get_singleton()->shader_set_code(shader_rid, p_code);
	param_cache_dirty = true;
	emit_changed();
}

String Shader::get_code() const {
	_update_shader();
	return RenderingServer::get_singleton()->shader_get_code(shader_rid);
}

void Shader::set_default_texture_param(const StringName &p_param, const Ref<Resource> &p_texture, int p_index) {
	RID texture_rid;
	if (p_texture.is_valid()) {
		default_textures[p_param][p_index] = p_texture;
		texture_rid = p_texture->get_rid();
	} else if (HashMap<int, Ref<Resource>> *textures = default_textures.value_pointer(p_param)) {
		textures->erase(p_index);
		if (textures->is_empty()) {
			default_textures.erase(p_param);
		}
	}
	RenderingServer::get_singleton()->shader_set_default_texture_param(shader_rid, p_param, texture_rid, p_index);
	emit_changed();
}

Ref<Resource> Shader::get_default_texture_param(const StringName &p_param, int p_index) const {
	const HashMap<int, Ref<Resource>> *textures = default_textures.value_pointer(p_param);
	if (!textures) {
		return Ref<Resource>();
	}
	const Ref<Resource> *texture = textures->value_pointer(p_index);
	return texture ? *texture : Ref<Resource>();
}

bool Shader::has_param(const StringName &p_name) const {
	return param_cache.has(StringName(String(PARAM_PREFIX) + String(p_name)));
}

StringName Shader::get_param_name(const StringName &p_property) const {
	const StringName *name = param_cache.value_pointer(p_property);
	return name ? *name : StringName();
}

void Shader::list_params(List<PropertyInfo> *p_params) const {
	_update_shader();
	List<PropertyInfo> uniforms;
	RenderingServer::get_singleton()->shader_get_param_list(shader_rid, &uniforms);
	param_cache.clear();
	param_cache_dirty = false;
	for (PropertyInfo &uniform : uniforms) {
		if (default_textures.has(uniform.name)) {
			continue;
		}
		const String server_name = uniform.name;
		uniform.name = String(PARAM_PREFIX) + server_name;
		param_cache[uniform.name] = server_name;
		if (p_params) {
			if (uniform.type == Variant::RID) {
				uniform.type = Variant::OBJECT;
			}
			p_params->push_back(uniform);
		}
	}
}

void Shader::_bind_methods() {
	ClassDB::bind_method(D_METHOD("get_mode"), &Shader::get_mode);
	ClassDB::bind_method(D_METHOD("set_code", "code"), &Shader::set_code);
	ClassDB::bind_method(D_METHOD("get_code"), &Shader::get_code);
	ClassDB::bind_method(D_METHOD("set_default_texture_param", "param", "texture", "index"), &Shader::set_default_texture_param, DEFVAL(0));
	ClassDB::bind_method(D_METHOD("get_default_texture_param", "param", "index"), &Shader::get_default_texture_param, DEFVAL(0));
	ClassDB::bind_method(D_METHOD("has_param", "name"), &Shader::has_param);

	const StringName cls = get_class_static();
	ClassDB::add_property(cls, PropertyInfo(Variant::STRING, "code", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_STORAGE), "set_code", "get_code");
	ClassDB::bind_integer_constant(cls, "Mode", "MODE_SPATIAL", MODE_SPATIAL);
	ClassDB::bind_integer_constant(cls, "Mode", "MODE_CANVAS_ITEM", MODE_CANVAS_ITEM);
	ClassDB::bind_integer_constant(cls, "Mode", "MODE_PARTICLES", MODE_PARTICLES);
	ClassDB::bind_integer_constant(cls, "Mode", "MODE_SKY", MODE_SKY);
	ClassDB::bind_integer_constant(cls, "Mode", "MODE_FOG", MODE_FOG);
}

// ---- Shader files ----

Ref<Resource> ResourceFormatLoaderShader::load(const String &p_path, const String &p_original_path, Error *r_error, bool p_use_sub_threads, float *r_progress, CacheMode p_cache_mode) {
	Error err = OK;
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ, &err);
	if (r_error) {
		*r_error = err;
	}
	ERR_FAIL_COND_V_MSG(f.is_null(), Ref<Resource>(), "Cannot open file '" + p_path + "'.");

	Vector<uint8_t> bytes;
	bytes.resize(f->get_length());
	const uint64_t read = f->get_buffer(bytes.ptrw(), bytes.size());
	String code;
	code.parse_utf8(reinterpret_cast<const char *>(bytes.ptr()), int(read));

	Ref<Shader> shader;
	shader.instantiate();
	shader->set_code(code);
	return shader;
}

void ResourceFormatLoaderShader::get_recognized_extensions(List<String> *p_extensions) const {
	p_extensions->push_back("qzshader");
}

bool ResourceFormatLoaderShader::handles_type(const String &p_type) const {
	return p_type == "Shader";
}

String ResourceFormatLoaderShader::get_resource_type(const String &p_path) const {
	return p_path.get_extension().to_lower() == "qzshader" ? String("Shader") : String();
}

Error ResourceFormatSaverShader::save(const String &p_path, const Ref<Resource> &p_resource, uint32_t p_flags) {
	Ref<Shader> shader = p_resource;
	ERR_FAIL_COND_V(shader.is_null(), ERR_INVALID_PARAMETER);

	const String code = shader->get_code();
	Error err = OK;
	Ref<FileAccess> f = FileAccess::open_for_save(p_path, &err);
	ERR_FAIL_COND_V_MSG(err, err, "Cannot save shader '" + p_path + "'.");

	f->store_string(code);
	const Error write_err = f->get_error();
	if ((write_err != OK && write_err != ERR_FILE_EOF) || f->close() != OK) {
		return ERR_CANT_CREATE;
	}
	return OK;
}

bool ResourceFormatSaverShader::recognize(const Ref<Resource> &p_resource) const {
	return p_resource.is_valid() && p_resource->get_class() == "Shader";
}

void ResourceFormatSaverShader::get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const {
	const Shader *shader = Object::cast_to<Shader>(p_resource.ptr());
	if (shader && shader->is_text_based()) {
		p_extensions->push_back("qzshader");
	}
}
