#pragma once

// The renderer components the default rendering server drives: the compositor with its storage
// components and renderers. A renderer (device, OpenGL, dummy) implements each interface; the
// server publishes the instances in RenderingServerGlobals and forwards every operation to the
// one component rendering_server_targets.h names for it, with the server operation's own
// signature. The interfaces are expanded from the operation table, so a component always
// declares exactly the operations the server forwards to it.

#include "servers/rendering/rendering_server.h"
#include "servers/rendering/rendering_server_targets.h"

// A parameter without its default, and one with a comma before it for lists that follow a RID.
#define RC_PARAM(m_type, m_name, m_def) m_type p_##m_name
#define RC_MORE_PARAM(m_type, m_name, m_def) , m_type p_##m_name

// The component operation of one row: the row's own operation, or for a create row the
// initialize step, which takes the reserved RID before the row's arguments.
#define RC_OP_Q(m_result, m_name, m_const, m_count, m_args) m_result m_name(RS_LIST(m_count, RC_PARAM, m_args)) RS_CONST_##m_const
#define RC_OP_S RC_OP_Q
#define RC_OP_D RC_OP_Q
#define RC_OP_C(m_result, m_name, m_const, m_count, m_args) void RS_INITIALIZE_##m_name(RID p_rid RS_MAP(m_count, RC_MORE_PARAM, m_args))
#define RC_OP_X(...)

#define RC_SELECT(m_name, m_tex, m_mat, m_mesh, m_light, m_part, m_util, m_gi, m_fog, m_scene, m_viewport, m_canvas, m_comp) \
	RS_TARGET_##m_name(m_tex, m_mat, m_mesh, m_light, m_part, m_util, m_gi, m_fog, m_scene, m_viewport, m_canvas, m_comp)

// Per component: keep the rows it carries (RC_IN_<component>(m_name)(text)).
#define RC_IN_TEX(m_name) RC_SELECT(m_name, RS_KEEP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP)
#define RC_IN_MAT(m_name) RC_SELECT(m_name, RS_DROP, RS_KEEP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP)
#define RC_IN_MESH(m_name) RC_SELECT(m_name, RS_DROP, RS_DROP, RS_KEEP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP)
#define RC_IN_LIGHT(m_name) RC_SELECT(m_name, RS_DROP, RS_DROP, RS_DROP, RS_KEEP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP)
#define RC_IN_PART(m_name) RC_SELECT(m_name, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_KEEP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP)
#define RC_IN_UTIL(m_name) RC_SELECT(m_name, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_KEEP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP)
#define RC_IN_GI(m_name) RC_SELECT(m_name, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_KEEP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP)
#define RC_IN_FOG(m_name) RC_SELECT(m_name, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_KEEP, RS_DROP, RS_DROP, RS_DROP, RS_DROP)
#define RC_IN_SCENE(m_name) RC_SELECT(m_name, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_KEEP, RS_DROP, RS_DROP, RS_DROP)
#define RC_IN_VIEWPORT(m_name) RC_SELECT(m_name, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_KEEP, RS_DROP, RS_DROP)
#define RC_IN_CANVAS(m_name) RC_SELECT(m_name, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_KEEP, RS_DROP)
#define RC_IN_COMP(m_name) RC_SELECT(m_name, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_DROP, RS_KEEP)

// The pure virtual operations of a component (RC_DECLARE), and for a component that keeps no
// state of that kind bodies that answer with the neutral value of the result (RC_NEUTRAL).
#define RC_ROW_PURE(m_comp, m_form, m_result, m_name, m_const, m_count, m_args) RC_IN_##m_comp(m_name)(virtual RC_OP_##m_form(m_result, m_name, m_const, m_count, m_args) = 0;)
#define RC_ROW_NEUTRAL(m_comp, m_form, m_result, m_name, m_const, m_count, m_args) RC_IN_##m_comp(m_name)(RC_OP_##m_form(m_result, m_name, m_const, m_count, m_args) override { return rc_neutral<RC_RESULT_##m_form(m_result)>(); })
#define RC_RESULT_Q(m_result) m_result
#define RC_RESULT_S(m_result) m_result
#define RC_RESULT_D(m_result) m_result
#define RC_RESULT_C(m_result) void
#define RC_RESULT_X(m_result) void
#define RC_ALLOC_PURE(m_name) virtual RID m_name() = 0;
#define RC_ALLOC_NEUTRAL(m_name) \
	RID m_name() override {      \
		return RID();            \
	}
#define RC_PURE_TEX(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_PURE(TEX, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_NEUTRAL_TEX(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_NEUTRAL(TEX, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_PURE_MAT(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_PURE(MAT, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_NEUTRAL_MAT(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_NEUTRAL(MAT, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_PURE_MESH(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_PURE(MESH, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_NEUTRAL_MESH(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_NEUTRAL(MESH, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_PURE_LIGHT(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_PURE(LIGHT, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_NEUTRAL_LIGHT(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_NEUTRAL(LIGHT, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_PURE_PART(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_PURE(PART, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_NEUTRAL_PART(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_NEUTRAL(PART, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_PURE_UTIL(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_PURE(UTIL, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_NEUTRAL_UTIL(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_NEUTRAL(UTIL, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_PURE_GI(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_PURE(GI, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_NEUTRAL_GI(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_NEUTRAL(GI, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_PURE_FOG(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_PURE(FOG, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_NEUTRAL_FOG(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_NEUTRAL(FOG, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_PURE_SCENE(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_PURE(SCENE, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_NEUTRAL_SCENE(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_NEUTRAL(SCENE, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_PURE_VIEWPORT(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_PURE(VIEWPORT, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_NEUTRAL_VIEWPORT(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_NEUTRAL(VIEWPORT, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_PURE_CANVAS(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_PURE(CANVAS, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_NEUTRAL_CANVAS(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_NEUTRAL(CANVAS, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_PURE_COMP(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_PURE(COMP, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_NEUTRAL_COMP(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_NEUTRAL(COMP, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_ROW_STUB(m_comp, m_form, m_result, m_name, m_const, m_count, m_args) RC_IN_##m_comp(m_name)(virtual RC_OP_##m_form(m_result, m_name, m_const, m_count, m_args) { return rc_neutral<RC_RESULT_##m_form(m_result)>(); })
#define RC_STUB_TEX(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_STUB(TEX, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_STUB_MAT(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_STUB(MAT, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_STUB_MESH(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_STUB(MESH, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_STUB_LIGHT(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_STUB(LIGHT, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_STUB_PART(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_STUB(PART, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_STUB_UTIL(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_STUB(UTIL, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_STUB_GI(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_STUB(GI, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_STUB_FOG(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_STUB(FOG, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_STUB_SCENE(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_STUB(SCENE, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_STUB_VIEWPORT(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_STUB(VIEWPORT, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_STUB_CANVAS(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_STUB(CANVAS, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_STUB_COMP(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RC_ROW_STUB(COMP, m_form, m_result, m_name, m_const, m_count, m_args)
#define RC_ALLOC_STUB(m_name) \
	virtual RID m_name() {    \
		return RID();         \
	}
// Virtual operations with neutral bodies, for a component class that is built up operation by
// operation.
#define RC_STUB(m_comp) RS_OPS(RC_STUB_##m_comp) RS_ALLOCATORS_##m_comp(RC_ALLOC_STUB)
#define RC_DECLARE(m_comp) RS_OPS(RC_PURE_##m_comp) RS_ALLOCATORS_##m_comp(RC_ALLOC_PURE)
#define RC_NEUTRAL(m_comp) RS_OPS(RC_NEUTRAL_##m_comp) RS_ALLOCATORS_##m_comp(RC_ALLOC_NEUTRAL)

// The rendering server's types under their own names, for the expanded operations.
struct RendererTypes {
#define RC_TYPE_ENUM(m_enum) using m_enum = RenderingServer::m_enum;
#define RC_TYPE_IGNORE_CONST(m_enum, m_name, m_value)
#define RC_TYPE_IGNORE_END(m_enum)
#define RC_TYPE_IGNORE_LOOSE(m_name, m_value)
	RS_CONSTANTS(RC_TYPE_ENUM, RC_TYPE_IGNORE_CONST, RC_TYPE_IGNORE_END, RC_TYPE_IGNORE_LOOSE)
#undef RC_TYPE_ENUM
#undef RC_TYPE_IGNORE_CONST
#undef RC_TYPE_IGNORE_END
#undef RC_TYPE_IGNORE_LOOSE
	using SurfaceData = RenderingServer::SurfaceData;
	using TextureInfo = RenderingServer::TextureInfo;
	using ShaderNativeSourceCode = RenderingServer::ShaderNativeSourceCode;
	using FrameProfileEntry = RenderingServer::FrameProfileEntry;
	using TextureDetectCallback = RenderingServer::TextureDetectCallback;
	using TextureDetectRoughnessCallback = RenderingServer::TextureDetectRoughnessCallback;
	using TextureDetectRoughnessChannel = RenderingServer::TextureDetectRoughnessChannel;
};

template <typename T>
T rc_neutral() {
	if constexpr (!std::is_void<T>::value) {
		return T();
	}
}

class RendererTextureStorage : public RendererTypes {
public:
	// The colour a viewport clears to unless it sets its own; the server writes it directly.
	Color default_clear_color = Color(0, 0, 0, 1);
	// Whether a texture may be initialised off the server thread.
	virtual bool can_create_resources_off_thread() { return false; }
	RC_DECLARE(TEX)
	virtual ~RendererTextureStorage() {}
};

class RendererMaterialStorage : public RendererTypes {
public:
	RC_DECLARE(MAT)
	virtual ~RendererMaterialStorage() {}
};

class RendererMeshStorage : public RendererTypes {
public:
	RC_DECLARE(MESH)
	virtual ~RendererMeshStorage() {}
};

class RendererLightStorage : public RendererTypes {
public:
	RC_DECLARE(LIGHT)
	virtual ~RendererLightStorage() {}
};

class RendererParticlesStorage : public RendererTypes {
public:
	virtual void update_particles() = 0;
	RC_DECLARE(PART)
	virtual ~RendererParticlesStorage() {}
};

class RendererGI : public RendererTypes {
public:
	RC_DECLARE(GI)
	virtual ~RendererGI() {}
};

class RendererFog : public RendererTypes {
public:
	RC_DECLARE(FOG)
	virtual ~RendererFog() {}
};

class RendererUtilities : public RendererTypes {
public:
	// Set by the server's profiling switches; read by frame drawing.
	bool capturing_timestamps = false;

	// Frees p_rid in whichever storage owns it; false when none does.
	virtual bool free(RID p_rid) = 0;
	virtual void capture_timestamps_begin() = 0;
	virtual uint32_t get_captured_timestamps_count() const = 0;
	virtual uint64_t get_captured_timestamps_frame() const = 0;
	virtual uint64_t get_captured_timestamp_gpu_time(uint32_t p_index) const = 0;
	virtual uint64_t get_captured_timestamp_cpu_time(uint32_t p_index) const = 0;
	virtual String get_captured_timestamp_name(uint32_t p_index) const = 0;
	virtual void update_memory_info() = 0;
	RC_DECLARE(UTIL)
	virtual ~RendererUtilities() {}
};

class RendererCanvasRender : public RendererTypes {
public:
	static RendererCanvasRender *singleton;
	virtual void update() = 0;
	virtual bool free(RID p_rid) = 0;
	virtual ~RendererCanvasRender() {}
};

class RendererSceneRender : public RendererTypes {
public:
	virtual bool free(RID p_rid) = 0;
	virtual ~RendererSceneRender() {}
};

class RendererCompositor : public RendererTypes {
public:
	// Installed by the display server for the renderer it picked; makes a new compositor.
	static RendererCompositor *(*create_func)();
	static RendererCompositor *create();
	// Set by renderers that run on low-end hardware; read by the renderers' quality choices.
	static bool low_end;

	virtual RendererUtilities *get_utilities() = 0;
	virtual RendererLightStorage *get_light_storage() = 0;
	virtual RendererMaterialStorage *get_material_storage() = 0;
	virtual RendererMeshStorage *get_mesh_storage() = 0;
	virtual RendererParticlesStorage *get_particles_storage() = 0;
	virtual RendererTextureStorage *get_texture_storage() = 0;
	virtual RendererGI *get_gi() = 0;
	virtual RendererFog *get_fog() = 0;
	virtual RendererCanvasRender *get_canvas() = 0;
	virtual RendererSceneRender *get_scene() = 0;

	virtual void initialize() = 0;
	virtual void begin_frame(double p_frame_step) = 0;
	virtual void end_frame(bool p_swap_buffers) = 0;
	virtual void finalize() = 0;
	virtual uint64_t get_frame_number() const = 0;
	virtual double get_frame_delta_time() const = 0;
	virtual bool is_opengl() const { return false; }
	RC_DECLARE(COMP)
	virtual ~RendererCompositor() {}
};
