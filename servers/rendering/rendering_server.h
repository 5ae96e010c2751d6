#pragma once

// The abstract rendering server: the interface through which the engine and scripts create and
// drive every rendering object (textures, shaders, meshes, lights, viewports, canvases, ...)
// by RID. The concrete server derives from it and is the one process-wide object. The base
// implements only what works on any server: the script-type wrappers, mesh surface packing and
// unpacking, and a few builders over the server's own operations.
//
// The operations are declared from the table in rendering_server_ops.h.

#include "core/io/image.h"
#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/geometry_3d.h"
#include "core/math/plane.h"
#include "core/math/rect2.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2i.h"
#include "core/math/vector3i.h"
#include "core/object/class_db.h"
#include "core/templates/list.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "servers/rendering/rendering_device.h"
#include "servers/rendering/rendering_server_ops.h"

#include <type_traits>

// A registered default as the Variant the class database stores: enumerations as integers.
class ThreadWorkPool;

template <typename T>
Variant rs_default_value(const T &p_value) {
	if constexpr (std::is_enum<T>::value) {
		return Variant(int64_t(p_value));
	} else {
		return Variant(p_value);
	}
}

class RenderingServer : public Object {
	QZCLASS(RenderingServer, Object);

	static RenderingServer *singleton;

	bool render_loop_enabled = true;

	// Made on first request and kept; see get_test_texture and get_white_texture.
	RID test_texture;
	RID white_texture;
	RID test_material;

	// Parallel work of the renderers (culling, shader variants); started by the constructor.
	ThreadWorkPool *worker_pool = nullptr;

protected:
	static void _bind_methods();

	// The built-in textures, handed over to be freed at shut-down; the fields are cleared.
	RID take_test_texture();
	RID take_white_texture();
	// A new mesh of the 36-vertex test cube, with the test material on its surface.
	RID _make_test_cube();

public:
	static RenderingServer *get_singleton() { return singleton; }

	// Every enumeration has int as its fixed type, so that any integer a script passes is a
	// value of it and the operations can refuse it, instead of holding an impossible value.
	// clang-format off
#define RS_ENUM_BEGIN(m_enum) enum m_enum : int {
#define RS_ENUM_CONST(m_enum, m_name, m_value) m_name = m_value,
#define RS_ENUM_END(m_enum) };
#define RS_LOOSE(m_name, m_value) static constexpr int m_name = m_value;
	// clang-format on
	RS_CONSTANTS(RS_ENUM_BEGIN, RS_ENUM_CONST, RS_ENUM_END, RS_LOOSE)
#undef RS_ENUM_BEGIN
#undef RS_ENUM_CONST
#undef RS_ENUM_END
#undef RS_LOOSE

	// The most surfaces one mesh holds.
	static constexpr int MAX_MESH_SURFACES = 256;

	// The image channel a roughness map is read from; renderers only.
	enum TextureDetectRoughnessChannel {
		TEXTURE_DETECT_ROUGHNESS_R,
		TEXTURE_DETECT_ROUGHNESS_G,
		TEXTURE_DETECT_ROUGHNESS_B,
		TEXTURE_DETECT_ROUGHNESS_A,
		TEXTURE_DETECT_ROUGHNESS_GRAY,
	};

	typedef void (*TextureDetectCallback)(void *);
	typedef void (*TextureDetectRoughnessCallback)(void *, const String &, TextureDetectRoughnessChannel);

	struct TextureInfo {
		RID texture;
		uint32_t width = 0;
		uint32_t height = 0;
		uint32_t depth = 0;
		Image::Format format = Image::FORMAT_L8;
		int bytes = 0;
		String path;
	};

	// The source the renderer generated for a shader: per compiled variant, its stages.
	struct ShaderNativeSourceCode {
		struct Version {
			struct Stage {
				String name;
				String code;
			};
			Vector<Stage> stages;
		};
		Vector<Version> versions;
	};

	// One packed mesh surface, in the layout the renderers upload unchanged (see
	// mesh_surface_make_offsets_from_format for the buffers).
	struct SurfaceData {
		struct LOD {
			float edge_length = 0.0f;
			Vector<uint8_t> index_data;
		};

		PrimitiveType primitive = PRIMITIVE_MAX;
		uint32_t format = 0;
		Vector<uint8_t> vertex_data;
		Vector<uint8_t> attribute_data;
		Vector<uint8_t> skin_data;
		uint32_t vertex_count = 0;
		Vector<uint8_t> index_data;
		uint32_t index_count = 0;
		AABB aabb;
		Vector<LOD> lods;
		Vector<AABB> bone_aabbs;
		Vector<uint8_t> blend_shape_data;
		RID material;
	};

	// One timestamp of a frame profile, in milliseconds since the frame's first one.
	struct FrameProfileEntry {
		String name;
		double gpu_msec = 0.0;
		double cpu_msec = 0.0;
	};

	// The size given to the first box of a surface and of a bone, so that a single point still
	// has a box that merges.
	const Vector2 small_extent_2d = Vector2(0.00001f, 0.00001f);
	const Vector3 small_extent_3d = Vector3(0.00001f, 0.00001f, 0.00001f);

#define RS_DECLARE(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) \
	RS_DECLARE_##m_kind(m_result, m_name, RS_LIST(m_count, RS_PARAM, m_args)) RS_CONST_##m_const RS_DECLARE_PURE_##m_kind;
#define RS_DECLARE_V(m_result, m_name, ...) virtual m_result m_name(__VA_ARGS__)
#define RS_DECLARE_B(m_result, m_name, ...) virtual m_result m_name(__VA_ARGS__)
#define RS_DECLARE_N(m_result, m_name, ...) m_result m_name(__VA_ARGS__)
#define RS_DECLARE_PURE_V = 0
#define RS_DECLARE_PURE_B
#define RS_DECLARE_PURE_N
	RS_OPS(RS_DECLARE)
#undef RS_DECLARE
#undef RS_DECLARE_V
#undef RS_DECLARE_B
#undef RS_DECLARE_N
#undef RS_DECLARE_PURE_V
#undef RS_DECLARE_PURE_B
#undef RS_DECLARE_PURE_N

	// Writes the arrays into buffers the caller sized for p_format (offsets and strides from
	// mesh_surface_make_offsets_from_format); fills the box and the bone boxes. The first bad
	// array reports and returns; what was written before it stays.
	Error _surface_set_data(Array p_arrays, uint32_t p_format, uint32_t *p_offsets, uint32_t p_vertex_stride, uint32_t p_attrib_stride, uint32_t p_skin_stride, Vector<uint8_t> &r_vertex_array, Vector<uint8_t> &r_attrib_array, Vector<uint8_t> &r_skin_array, int p_vertex_array_len, Vector<uint8_t> &r_index_array, int p_index_array_len, AABB &r_aabb, Vector<AABB> &r_bone_aabb);

	// Checks that a record's buffers match its format and counts, in 64-bit arithmetic: stream
	// sizes, index and level-of-detail sizes and values (every index below the vertex count),
	// and whole blend-shape blocks. Every storage calls it before keeping a surface, and the
	// unpacking before reading one. Reports and gives ERR_INVALID_DATA on the first fault.
	Error validate_surface_data(const SurfaceData &p_surface) const;

	// The surface Array of a record; empty, with a report, for a record that does not validate.
	Array mesh_create_arrays_from_surface_data(const SurfaceData &p_data) const;
	// The decoder behind it; trusts buffers that validate_surface_data accepted.
	Array _surface_buffers_to_arrays(uint32_t p_format, const Vector<uint8_t> &p_vertex_data, const Vector<uint8_t> &p_attrib_data, const Vector<uint8_t> &p_skin_data, int p_vertex_count, const Vector<uint8_t> &p_index_data, int p_index_count) const;

	// Surface dictionaries: the lossless script form of a SurfaceData record.
	static Dictionary _surf_to_dict(const SurfaceData &p_surface);
	// The default record, with a report, when a required key is missing.
	static SurfaceData _dict_to_surf(const Dictionary &p_dictionary);

	// Defines every rendering project setting with its default, flags and editor hint. The
	// default server calls it before it builds a renderer, so every reader finds its key.
	static void register_settings();

	RenderingServer();
	~RenderingServer() override;
};

#define RS_ENUM_CAST(m_enum) VARIANT_ENUM_CAST(RenderingServer::m_enum)
#define RS_IGNORE_CONST(m_enum, m_name, m_value)
#define RS_IGNORE_END(m_enum)
#define RS_IGNORE_LOOSE(m_name, m_value)
RS_CONSTANTS(RS_ENUM_CAST, RS_IGNORE_CONST, RS_IGNORE_END, RS_IGNORE_LOOSE)
#undef RS_ENUM_CAST
#undef RS_IGNORE_CONST
#undef RS_IGNORE_END
#undef RS_IGNORE_LOOSE
