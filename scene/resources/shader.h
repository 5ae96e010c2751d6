#pragma once

// Shader: one program of the shading language. The program text lives in the rendering server,
// which owns the compiled shader; the resource keeps its RID, the kind of rendering the text
// declares, the material property names of its uniforms and default textures for samplers.
//
// Shader files ("qzshader") hold nothing but the text, as UTF-8.

#include "core/io/resource.h"
#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"

class Shader : public Resource {
	QZCLASS(Shader, Resource);

public:
	enum Mode {
		MODE_SPATIAL,
		MODE_CANVAS_ITEM,
		MODE_PARTICLES,
		MODE_SKY,
		MODE_FOG,
	};

private:
	RID shader_rid;
	Mode mode = MODE_SPATIAL;
	// Rebuilt by list_params, which is const: the cache is mutable state of a const object.
	mutable bool param_cache_dirty = true;
	mutable HashMap<StringName, StringName> param_cache;
	// Per sampler uniform, per array index; a uniform is present only while it holds a texture.
	// Textures are held as resources until the texture classes exist.
	HashMap<StringName, HashMap<int, Ref<Resource>>> default_textures;

protected:
	static void _bind_methods();

public:
	// Derived shaders that generate their text produce it here and hand it to set_code.
	virtual void _update_shader() const {}
	virtual Mode get_mode() const { return mode; }
	// False for shaders whose text is generated: only text-based ones save as "qzshader".
	virtual bool is_text_based() const { return true; }

	RID get_rid() const override;

	// Reads the mode from the text's declaration, whether or not the text compiles.
	void set_code(const String &p_code);
	String get_code() const;

	// A null texture clears the entry; the server is told either way.
	void set_default_texture_param(const StringName &p_param, const Ref<Resource> &p_texture, int p_index = 0);
	Ref<Resource> get_default_texture_param(const StringName &p_param, int p_index = 0) const;
	// Answers from the cache as the last list_params left it; does not refresh it.
	bool has_param(const StringName &p_name) const;

	// The uniforms as material properties ("shader_param/<name>"), uniforms with a default
	// texture left out; rebuilds the cache. p_params may be null to rebuild the cache only.
	void list_params(List<PropertyInfo> *p_params) const;
	bool is_param_cache_dirty() const { return param_cache_dirty; }
	// The uniform behind a material property name, or an empty name.
	StringName get_param_name(const StringName &p_property) const;

	Shader();
	~Shader() override;
};

VARIANT_ENUM_CAST(Shader::Mode);

class ResourceFormatLoaderShader : public ResourceFormatLoader {
	QZCLASS(ResourceFormatLoaderShader, ResourceFormatLoader);

public:
	// Null, with the open error in *r_error, when the file cannot be read.
	Ref<Resource> load(const String &p_path, const String &p_original_path = "", Error *r_error = nullptr, bool p_use_sub_threads = false, float *r_progress = nullptr, CacheMode p_cache_mode = CACHE_MODE_REUSE) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;
	bool handles_type(const String &p_type) const override;
	String get_resource_type(const String &p_path) const override;
};

class ResourceFormatSaverShader : public ResourceFormatSaver {
	QZCLASS(ResourceFormatSaverShader, ResourceFormatSaver);

public:
	// Writes through a temporary file renamed over the target: a failed save keeps the old file.
	Error save(const String &p_path, const Ref<Resource> &p_resource, uint32_t p_flags = 0) override;
	bool recognize(const Ref<Resource> &p_resource) const override;
	void get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const override;
};
