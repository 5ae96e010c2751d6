#include "servers/rendering/rendering_server.h"

// Mesh surface formats: offsets and strides of the packed buffers.

namespace {

// Bytes per vertex of a custom channel, by ArrayCustomFormat.
constexpr uint32_t CUSTOM_FORMAT_SIZE[RenderingServer::ARRAY_CUSTOM_MAX] = { 4, 4, 4, 8, 4, 8, 12, 16 };

} // namespace

void RenderingServer::mesh_surface_make_offsets_from_format(uint32_t p_format, int p_vertex_count, int p_index_count, uint32_t *p_offsets, uint32_t &p_vertex_stride, uint32_t &p_attribute_stride, uint32_t &p_skin_stride) const {
	p_vertex_stride = 0;
	p_attribute_stride = 0;
	p_skin_stride = 0;
	const uint32_t bone_bytes = (p_format & ARRAY_FLAG_USE_8_BONE_WEIGHTS) ? 16 : 8;
	for (int a = ARRAY_VERTEX; a <= ARRAY_INDEX; a++) {
		p_offsets[a] = 0;
		uint32_t &stride = a < ARRAY_COLOR ? p_vertex_stride : (a < ARRAY_BONES ? p_attribute_stride : p_skin_stride);
		if (!(p_format & (1u << a))) {
			continue;
		}
		uint32_t size = 0;
		switch (a) {
			case ARRAY_VERTEX:
				size = (p_format & ARRAY_FLAG_USE_2D_VERTICES) ? 8 : 12;
				break;
			case ARRAY_NORMAL:
			case ARRAY_TANGENT:
			case ARRAY_COLOR:
				size = 4;
				break;
			case ARRAY_TEX_UV:
			case ARRAY_TEX_UV2:
				size = 8;
				break;
			case ARRAY_CUSTOM0:
			case ARRAY_CUSTOM1:
			case ARRAY_CUSTOM2:
			case ARRAY_CUSTOM3: {
				const uint32_t custom = (p_format >> (ARRAY_FORMAT_CUSTOM_BASE + (a - ARRAY_CUSTOM0) * ARRAY_FORMAT_CUSTOM_BITS)) & ARRAY_FORMAT_CUSTOM_MASK;
				// The three-bit field can name 8 and 7 only as its highest values; 8 is no format.
				size = custom < ARRAY_CUSTOM_MAX ? CUSTOM_FORMAT_SIZE[custom] : 0;
			} break;
			case ARRAY_BONES:
			case ARRAY_WEIGHTS:
				size = bone_bytes;
				break;
			case ARRAY_INDEX:
				if (p_index_count <= 0) {
					ERR_PRINT("index_array_len==NO_INDEX_ARRAY");
				} else {
					p_offsets[a] = p_vertex_count > 65535 ? 4 : 2;
				}
				continue;
		}
		p_offsets[a] = stride;
		stride += size;
	}
}

uint32_t RenderingServer::mesh_surface_get_format_offset(uint32_t p_format, int p_vertex_count, int p_array_index) const {
	ERR_FAIL_INDEX_V(p_array_index, ARRAY_MAX, 0);
	uint32_t offsets[ARRAY_MAX];
	uint32_t vertex, attribute, skin;
	mesh_surface_make_offsets_from_format(p_format & ~ARRAY_FORMAT_INDEX, p_vertex_count, 0, offsets, vertex, attribute, skin);
	return offsets[p_array_index];
}

uint32_t RenderingServer::mesh_surface_get_format_vertex_stride(uint32_t p_format, int p_vertex_count) const {
	uint32_t offsets[ARRAY_MAX];
	uint32_t vertex, attribute, skin;
	mesh_surface_make_offsets_from_format(p_format & ~ARRAY_FORMAT_INDEX, p_vertex_count, 0, offsets, vertex, attribute, skin);
	return vertex;
}

uint32_t RenderingServer::mesh_surface_get_format_attribute_stride(uint32_t p_format, int p_vertex_count) const {
	uint32_t offsets[ARRAY_MAX];
	uint32_t vertex, attribute, skin;
	mesh_surface_make_offsets_from_format(p_format & ~ARRAY_FORMAT_INDEX, p_vertex_count, 0, offsets, vertex, attribute, skin);
	return attribute;
}

uint32_t RenderingServer::mesh_surface_get_format_skin_stride(uint32_t p_format, int p_vertex_count) const {
	uint32_t offsets[ARRAY_MAX];
	uint32_t vertex, attribute, skin;
	mesh_surface_make_offsets_from_format(p_format & ~ARRAY_FORMAT_INDEX, p_vertex_count, 0, offsets, vertex, attribute, skin);
	return skin;
}

// Surface dictionaries.

Dictionary RenderingServer::_surf_to_dict(const SurfaceData &p_surface) {
	Dictionary d;
	d["primitive"] = int64_t(p_surface.primitive);
	d["format"] = int64_t(p_surface.format);
	d["vertex_data"] = p_surface.vertex_data;
	if (!p_surface.attribute_data.is_empty()) {
		d["attribute_data"] = p_surface.attribute_data;
	}
	if (!p_surface.skin_data.is_empty()) {
		d["skin_data"] = p_surface.skin_data;
	}
	d["vertex_count"] = int64_t(p_surface.vertex_count);
	if (p_surface.index_count != 0) {
		d["index_data"] = p_surface.index_data;
		d["index_count"] = int64_t(p_surface.index_count);
	}
	d["aabb"] = p_surface.aabb;
	if (!p_surface.lods.is_empty()) {
		Array lods;
		for (const SurfaceData::LOD &lod : p_surface.lods) {
			Dictionary entry;
			entry["edge_length"] = lod.edge_length;
			entry["index_data"] = lod.index_data;
			lods.push_back(entry);
		}
		d["lods"] = lods;
	}
	if (!p_surface.bone_aabbs.is_empty()) {
		Array boxes;
		for (const AABB &box : p_surface.bone_aabbs) {
			boxes.push_back(box);
		}
		d["bone_aabbs"] = boxes;
	}
	if (!p_surface.blend_shape_data.is_empty()) {
		d["blend_shape_data"] = p_surface.blend_shape_data;
	}
	if (p_surface.material.is_valid()) {
		d["material"] = p_surface.material;
	}
	return d;
}

namespace {

AABB box_or_zero(const Variant &p_value) {
	return p_value.get_type() == Variant::AABB ? AABB(p_value) : AABB();
}

} // namespace

RenderingServer::SurfaceData RenderingServer::_dict_to_surf(const Dictionary &p_dictionary) {
	ERR_FAIL_COND_V(!p_dictionary.has("primitive"), RenderingServer::SurfaceData());
	ERR_FAIL_COND_V(!p_dictionary.has("format"), RenderingServer::SurfaceData());
	ERR_FAIL_COND_V(!p_dictionary.has("vertex_data"), RenderingServer::SurfaceData());
	ERR_FAIL_COND_V(!p_dictionary.has("vertex_count"), RenderingServer::SurfaceData());
	ERR_FAIL_COND_V(!p_dictionary.has("aabb"), RenderingServer::SurfaceData());

	SurfaceData sd;
	sd.primitive = PrimitiveType(int32_t(p_dictionary["primitive"]));
	sd.format = uint32_t(p_dictionary["format"]);
	sd.vertex_data = p_dictionary["vertex_data"];
	if (p_dictionary.has("attribute_data")) {
		sd.attribute_data = p_dictionary["attribute_data"];
	}
	if (p_dictionary.has("skin_data")) {
		sd.skin_data = p_dictionary["skin_data"];
	}
	sd.vertex_count = uint32_t(p_dictionary["vertex_count"]);
	if (p_dictionary.has("index_data")) {
		sd.index_data = p_dictionary["index_data"];
		ERR_FAIL_COND_V(!p_dictionary.has("index_count"), RenderingServer::SurfaceData());
		sd.index_count = uint32_t(p_dictionary["index_count"]);
	}
	sd.aabb = box_or_zero(p_dictionary["aabb"]);
	if (p_dictionary.has("lods")) {
		Array lods = p_dictionary["lods"];
		for (int i = 0; i < lods.size(); i++) {
			Dictionary lod = lods[i].get_type() == Variant::DICTIONARY ? Dictionary(lods[i]) : Dictionary();
			ERR_CONTINUE(!lod.has("edge_length"));
			ERR_CONTINUE(!lod.has("index_data"));
			SurfaceData::LOD entry;
			entry.edge_length = float(lod["edge_length"]);
			entry.index_data = lod["index_data"];
			sd.lods.push_back(entry);
		}
	}
	if (p_dictionary.has("bone_aabbs")) {
		Array boxes = p_dictionary["bone_aabbs"];
		for (int i = 0; i < boxes.size(); i++) {
			sd.bone_aabbs.push_back(box_or_zero(boxes[i]));
		}
	}
	if (p_dictionary.has("blend_shape_data")) {
		sd.blend_shape_data = p_dictionary["blend_shape_data"];
	}
	if (p_dictionary.has("material")) {
		sd.material = p_dictionary["material"];
	}
	return sd;
}

RID RenderingServer::_mesh_create_from_surfaces(const Array &p_surfaces, int p_blend_shape_count) {
	Vector<SurfaceData> surfaces;
	surfaces.resize(p_surfaces.size());
	for (int i = 0; i < p_surfaces.size(); i++) {
		const Variant &element = p_surfaces[i];
		surfaces.write[i] = _dict_to_surf(element.get_type() == Variant::DICTIONARY ? Dictionary(element) : Dictionary());
	}
	return mesh_create_from_surfaces(surfaces, p_blend_shape_count);
}

void RenderingServer::_mesh_add_surface(RID p_mesh, const Dictionary &p_surface) {
	mesh_add_surface(p_mesh, _dict_to_surf(p_surface));
}

Dictionary RenderingServer::_mesh_get_surface(RID p_mesh, int p_surface) {
	return _surf_to_dict(mesh_get_surface(p_mesh, p_surface));
}
