#pragma once

// The renderer behind the rendering server when nothing may be drawn (the headless display
// server's "dummy" driver). No graphics device: creating an object gives the invalid RID,
// setters do nothing, queries answer neutrally, drawing does nothing. It keeps only its frame
// count and textures, as CPU images, so a 2D texture reads back as the image it was made from.

#include "core/templates/rid_owner.h"
#include "servers/rendering/renderer_components.h"

namespace RendererDummy {

// The neutral bodies of every component operation; the classes below override what answers
// anything else.
#define RENDERER_DUMMY_NEUTRAL(m_class, m_interface, m_comp) \
	class m_class : public m_interface {                     \
	public:                                                  \
		RC_NEUTRAL(m_comp)                                   \
	};
RENDERER_DUMMY_NEUTRAL(NeutralTextureStorage, RendererTextureStorage, TEX)
RENDERER_DUMMY_NEUTRAL(MaterialStorage, RendererMaterialStorage, MAT)
RENDERER_DUMMY_NEUTRAL(MeshStorage, RendererMeshStorage, MESH)
RENDERER_DUMMY_NEUTRAL(LightStorage, RendererLightStorage, LIGHT)
RENDERER_DUMMY_NEUTRAL(NeutralParticlesStorage, RendererParticlesStorage, PART)
RENDERER_DUMMY_NEUTRAL(NeutralUtilities, RendererUtilities, UTIL)
RENDERER_DUMMY_NEUTRAL(GI, RendererGI, GI)
RENDERER_DUMMY_NEUTRAL(Fog, RendererFog, FOG)
RENDERER_DUMMY_NEUTRAL(NeutralCompositor, RendererCompositor, COMP)
#undef RENDERER_DUMMY_NEUTRAL

class TextureStorage : public NeutralTextureStorage {
	struct DummyTexture {
		Ref<Image> image;
	};
	// Textures still held when the renderer goes are reported and freed with the owner.
	RID_Alloc<DummyTexture> texture_owner;

public:
	static TextureStorage *singleton;

	RID texture_allocate() override;
	void texture_2d_initialize(RID p_texture, const Ref<Image> &p_image) override;
	Ref<Image> texture_2d_get(RID p_texture) const override;
	// The texture takes the replacing texture's image; the replacing texture is freed.
	void texture_replace(RID p_texture, RID p_by_texture) override;
	bool owns_texture(RID p_texture) const { return texture_owner.owns(p_texture); }
	void texture_free(RID p_texture);

	TextureStorage();
	~TextureStorage() override;
};

class ParticlesStorage : public NeutralParticlesStorage {
public:
	void update_particles() override {}
};

class Utilities : public NeutralUtilities {
public:
	bool free(RID p_rid) override;
	bool has_os_feature(const String &p_feature) const override;
	void capture_timestamps_begin() override {}
	uint32_t get_captured_timestamps_count() const override { return 0; }
	uint64_t get_captured_timestamps_frame() const override { return 0; }
	uint64_t get_captured_timestamp_gpu_time(uint32_t p_index) const override { return 0; }
	uint64_t get_captured_timestamp_cpu_time(uint32_t p_index) const override { return 0; }
	String get_captured_timestamp_name(uint32_t p_index) const override { return String(); }
	void update_memory_info() override {}
};

class CanvasRender : public RendererCanvasRender {
public:
	void update() override {}
	bool free(RID p_rid) override { return true; }
};

class SceneRender : public RendererSceneRender {
public:
	bool free(RID p_rid) override { return false; }
};

} // namespace RendererDummy

class RasterizerDummy : public RendererDummy::NeutralCompositor {
	uint64_t frame = 1;
	double delta = 0.0;

	RendererDummy::CanvasRender canvas;
	RendererDummy::Utilities utilities;
	RendererDummy::LightStorage light_storage;
	RendererDummy::MaterialStorage material_storage;
	RendererDummy::MeshStorage mesh_storage;
	RendererDummy::ParticlesStorage particles_storage;
	RendererDummy::TextureStorage texture_storage;
	RendererDummy::GI gi;
	RendererDummy::Fog fog;
	RendererDummy::SceneRender scene;

	static RendererCompositor *_create_current();

public:
	// Installs this renderer as the one the rendering server creates.
	static void make_current();

	RendererUtilities *get_utilities() override { return &utilities; }
	RendererLightStorage *get_light_storage() override { return &light_storage; }
	RendererMaterialStorage *get_material_storage() override { return &material_storage; }
	RendererMeshStorage *get_mesh_storage() override { return &mesh_storage; }
	RendererParticlesStorage *get_particles_storage() override { return &particles_storage; }
	RendererTextureStorage *get_texture_storage() override { return &texture_storage; }
	RendererGI *get_gi() override { return &gi; }
	RendererFog *get_fog() override { return &fog; }
	RendererCanvasRender *get_canvas() override { return &canvas; }
	RendererSceneRender *get_scene() override { return &scene; }

	void initialize() override {}
	void begin_frame(double p_frame_step) override;
	void end_frame(bool p_swap_buffers) override;
	void finalize() override {}
	uint64_t get_frame_number() const override { return frame; }
	double get_frame_delta_time() const override { return delta; }

	RasterizerDummy();
	~RasterizerDummy() override;
};
