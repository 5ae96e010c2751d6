#include "servers/rendering/rendering_server.h"

#include <cstring>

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

// Validation.

namespace {

// Index widths: the surface's own indices widen above 65535 vertices, levels of detail one
// vertex later.
constexpr uint32_t index_width(uint32_t p_vertex_count) {
	return p_vertex_count > 65535 ? 4 : 2;
}
constexpr uint32_t lod_index_width(uint32_t p_vertex_count) {
	return p_vertex_count > 65536 ? 4 : 2;
}

// The largest of p_count indices of p_width bytes.
uint32_t max_index(const uint8_t *p_data, uint32_t p_count, uint32_t p_width) {
	uint32_t highest = 0;
	for (uint32_t i = 0; i < p_count; i++) {
		uint32_t value = 0;
		memcpy(&value, p_data + uint64_t(i) * p_width, p_width);
		highest = MAX(highest, value);
	}
	return highest;
}

} // namespace

Error RenderingServer::validate_surface_data(const SurfaceData &p_surface) const {
	ERR_FAIL_INDEX_V(int(p_surface.primitive), int(PRIMITIVE_MAX), ERR_INVALID_DATA);
	ERR_FAIL_COND_V_MSG(!(p_surface.format & ARRAY_FORMAT_VERTEX), ERR_INVALID_DATA, "A surface must have vertex positions.");
	ERR_FAIL_COND_V_MSG(p_surface.vertex_count == 0, ERR_INVALID_DATA, "A surface must have at least one vertex.");
	const bool indexed = p_surface.format & ARRAY_FORMAT_INDEX;
	ERR_FAIL_COND_V_MSG(indexed != (p_surface.index_count > 0), ERR_INVALID_DATA, "The index count " + itos(p_surface.index_count) + " does not match the format's index bit.");
	ERR_FAIL_COND_V_MSG(p_surface.index_count > uint32_t(INT32_MAX) || p_surface.vertex_count > uint32_t(INT32_MAX), ERR_INVALID_DATA, "Surface counts are too large.");

	uint32_t offsets[ARRAY_MAX];
	uint32_t vertex_stride, attrib_stride, skin_stride;
	mesh_surface_make_offsets_from_format(p_surface.format & ~ARRAY_FORMAT_INDEX, int(p_surface.vertex_count), 0, offsets, vertex_stride, attrib_stride, skin_stride);
	const uint64_t vertices = p_surface.vertex_count;
	ERR_FAIL_COND_V_MSG(uint64_t(p_surface.vertex_data.size()) != vertices * vertex_stride, ERR_INVALID_DATA, "Vertex data holds " + itos(p_surface.vertex_data.size()) + " bytes, the format needs " + itos(vertices * vertex_stride) + ".");
	ERR_FAIL_COND_V_MSG(uint64_t(p_surface.attribute_data.size()) != vertices * attrib_stride, ERR_INVALID_DATA, "Attribute data holds " + itos(p_surface.attribute_data.size()) + " bytes, the format needs " + itos(vertices * attrib_stride) + ".");
	ERR_FAIL_COND_V_MSG(uint64_t(p_surface.skin_data.size()) != vertices * skin_stride, ERR_INVALID_DATA, "Skin data holds " + itos(p_surface.skin_data.size()) + " bytes, the format needs " + itos(vertices * skin_stride) + ".");

	const uint32_t width = index_width(p_surface.vertex_count);
	ERR_FAIL_COND_V_MSG(uint64_t(p_surface.index_data.size()) != uint64_t(p_surface.index_count) * width, ERR_INVALID_DATA, "Index data holds " + itos(p_surface.index_data.size()) + " bytes, " + itos(p_surface.index_count) + " indices need " + itos(uint64_t(p_surface.index_count) * width) + ".");
	if (p_surface.index_count > 0) {
		const uint32_t highest = max_index(p_surface.index_data.ptr(), p_surface.index_count, width);
		ERR_FAIL_COND_V_MSG(highest >= p_surface.vertex_count, ERR_INVALID_DATA, "Index " + itos(highest) + " is not below the vertex count " + itos(p_surface.vertex_count) + ".");
	}

	ERR_FAIL_COND_V_MSG(!p_surface.lods.is_empty() && !indexed, ERR_INVALID_DATA, "Levels of detail need an index array.");
	const uint32_t lod_width = lod_index_width(p_surface.vertex_count);
	for (const SurfaceData::LOD &lod : p_surface.lods) {
		const uint32_t count = uint32_t(lod.index_data.size()) / lod_width;
		ERR_FAIL_COND_V_MSG(lod.index_data.is_empty() || lod.index_data.size() % lod_width != 0 || count >= p_surface.index_count, ERR_INVALID_DATA, "A level of detail holds " + itos(lod.index_data.size()) + " bytes of indices, not a whole number of indices fewer than the surface's.");
		const uint32_t highest = max_index(lod.index_data.ptr(), count, lod_width);
		ERR_FAIL_COND_V_MSG(highest >= p_surface.vertex_count, ERR_INVALID_DATA, "Level-of-detail index " + itos(highest) + " is not below the vertex count " + itos(p_surface.vertex_count) + ".");
	}

	if (!p_surface.blend_shape_data.is_empty()) {
		uint32_t bs_offsets[ARRAY_MAX];
		uint32_t bs_stride, bs_attrib, bs_skin;
		mesh_surface_make_offsets_from_format(p_surface.format & ARRAY_FORMAT_BLEND_SHAPE_MASK, int(p_surface.vertex_count), 0, bs_offsets, bs_stride, bs_attrib, bs_skin);
		const uint64_t block = vertices * bs_stride;
		ERR_FAIL_COND_V_MSG(block == 0 || uint64_t(p_surface.blend_shape_data.size()) % block != 0, ERR_INVALID_DATA, "Blend-shape data of " + itos(p_surface.blend_shape_data.size()) + " bytes is not a whole number of blocks of " + itos(block) + " bytes.");
	}
	return OK;
}

// Unpacking.

namespace {

template <typename T>
_FORCE_INLINE_ T load(const uint8_t *p_src) {
	T value;
	memcpy(&value, p_src, sizeof(T));
	return value;
}

} // namespace

Array RenderingServer::_surface_buffers_to_arrays(uint32_t p_format, const Vector<uint8_t> &p_vertex_data, const Vector<uint8_t> &p_attrib_data, const Vector<uint8_t> &p_skin_data, int p_vertex_count, const Vector<uint8_t> &p_index_data, int p_index_count) const {
	uint32_t offsets[ARRAY_MAX];
	uint32_t vertex_stride, attrib_stride, skin_stride;
	mesh_surface_make_offsets_from_format(p_format, p_vertex_count, p_index_count, offsets, vertex_stride, attrib_stride, skin_stride);

	Array ret;
	ret.resize(ARRAY_MAX);
	const uint8_t *r = p_vertex_data.ptr();
	const uint8_t *ar = p_attrib_data.ptr();
	const uint8_t *sr = p_skin_data.ptr();
	const int bone_count = (p_format & ARRAY_FLAG_USE_8_BONE_WEIGHTS) ? 8 : 4;

	for (int i = 0; i < ARRAY_MAX; i++) {
		if (!(p_format & (1u << i))) {
			continue;
		}
		switch (i) {
			case ARRAY_VERTEX: {
				if (p_format & ARRAY_FLAG_USE_2D_VERTICES) {
					PackedVector2Array arr;
					arr.resize(p_vertex_count);
					Vector2 *w = arr.ptrw();
					for (int j = 0; j < p_vertex_count; j++) {
						const uint8_t *v = &r[j * vertex_stride + offsets[i]];
						w[j] = Vector2(load<float>(v), load<float>(v + 4));
					}
					ret[i] = arr;
				} else {
					PackedVector3Array arr;
					arr.resize(p_vertex_count);
					Vector3 *w = arr.ptrw();
					for (int j = 0; j < p_vertex_count; j++) {
						const uint8_t *v = &r[j * vertex_stride + offsets[i]];
						w[j] = Vector3(load<float>(v), load<float>(v + 4), load<float>(v + 8));
					}
					ret[i] = arr;
				}
			} break;
			case ARRAY_NORMAL: {
				PackedVector3Array arr;
				arr.resize(p_vertex_count);
				Vector3 *w = arr.ptrw();
				for (int j = 0; j < p_vertex_count; j++) {
					const uint32_t n = load<uint32_t>(&r[j * vertex_stride + offsets[i]]);
					const float x = float((n & 1023) / 1023.0);
					const float y = float(((n >> 10) & 1023) / 1023.0);
					const float z = float(((n >> 20) & 1023) / 1023.0);
					w[j] = Vector3(x * 2.0f - 1.0f, y * 2.0f - 1.0f, z * 2.0f - 1.0f);
				}
				ret[i] = arr;
			} break;
			case ARRAY_TANGENT: {
				PackedFloat32Array arr;
				arr.resize(p_vertex_count * 4);
				float *w = arr.ptrw();
				for (int j = 0; j < p_vertex_count; j++) {
					const uint32_t t = load<uint32_t>(&r[j * vertex_stride + offsets[i]]);
					w[j * 4 + 0] = float((t & 1023) / 1023.0 * 2.0 - 1.0);
					w[j * 4 + 1] = float(((t >> 10) & 1023) / 1023.0 * 2.0 - 1.0);
					w[j * 4 + 2] = float(((t >> 20) & 1023) / 1023.0 * 2.0 - 1.0);
					w[j * 4 + 3] = float((t >> 30) / 3.0 * 2.0 - 1.0);
				}
				ret[i] = arr;
			} break;
			case ARRAY_COLOR: {
				PackedColorArray arr;
				arr.resize(p_vertex_count);
				Color *w = arr.ptrw();
				for (int j = 0; j < p_vertex_count; j++) {
					const uint8_t *v = &ar[j * attrib_stride + offsets[i]];
					w[j] = Color(float(v[0] / 255.0), float(v[1] / 255.0), float(v[2] / 255.0), float(v[3] / 255.0));
				}
				ret[i] = arr;
			} break;
			case ARRAY_TEX_UV:
			case ARRAY_TEX_UV2: {
				PackedVector2Array arr;
				arr.resize(p_vertex_count);
				Vector2 *w = arr.ptrw();
				for (int j = 0; j < p_vertex_count; j++) {
					const uint8_t *v = &ar[j * attrib_stride + offsets[i]];
					w[j] = Vector2(load<float>(v), load<float>(v + 4));
				}
				ret[i] = arr;
			} break;
			case ARRAY_CUSTOM0:
			case ARRAY_CUSTOM1:
			case ARRAY_CUSTOM2:
			case ARRAY_CUSTOM3: {
				const uint32_t type = (p_format >> (ARRAY_FORMAT_CUSTOM_BASE + ARRAY_FORMAT_CUSTOM_BITS * (i - ARRAY_CUSTOM0))) & ARRAY_FORMAT_CUSTOM_MASK;
				if (type <= ARRAY_CUSTOM_RGBA_HALF) {
					const int size = type == ARRAY_CUSTOM_RGBA_HALF ? 8 : 4;
					PackedByteArray arr;
					arr.resize(p_vertex_count * size);
					uint8_t *w = arr.ptrw();
					for (int j = 0; j < p_vertex_count; j++) {
						memcpy(&w[j * size], &ar[j * attrib_stride + offsets[i]], size);
					}
					ret[i] = arr;
				} else {
					const int s = int(type) - ARRAY_CUSTOM_RGBA_HALF;
					PackedFloat32Array arr;
					arr.resize(p_vertex_count * s);
					float *w = arr.ptrw();
					for (int j = 0; j < p_vertex_count; j++) {
						memcpy(&w[j * s], &ar[j * attrib_stride + offsets[i]], 4 * s);
					}
					ret[i] = arr;
				}
			} break;
			case ARRAY_BONES: {
				PackedInt32Array arr;
				arr.resize(p_vertex_count * bone_count);
				int32_t *w = arr.ptrw();
				for (int j = 0; j < p_vertex_count; j++) {
					for (int k = 0; k < bone_count; k++) {
						w[j * bone_count + k] = load<uint16_t>(&sr[j * skin_stride + offsets[i] + k * 2]);
					}
				}
				ret[i] = arr;
			} break;
			case ARRAY_WEIGHTS: {
				PackedFloat32Array arr;
				arr.resize(p_vertex_count * bone_count);
				float *w = arr.ptrw();
				for (int j = 0; j < p_vertex_count; j++) {
					for (int k = 0; k < bone_count; k++) {
						w[j * bone_count + k] = float(load<uint16_t>(&sr[j * skin_stride + offsets[i] + k * 2]) / 65535.0);
					}
				}
				ret[i] = arr;
			} break;
			case ARRAY_INDEX: {
				PackedInt32Array arr;
				arr.resize(p_index_count);
				int32_t *w = arr.ptrw();
				const uint8_t *ir = p_index_data.ptr();
				if (p_vertex_count <= 65535) {
					for (int j = 0; j < p_index_count; j++) {
						w[j] = load<uint16_t>(&ir[j * 2]);
					}
				} else {
					memcpy(w, ir, size_t(p_index_count) * 4);
				}
				ret[i] = arr;
			} break;
		}
	}
	return ret;
}

Array RenderingServer::mesh_create_arrays_from_surface_data(const SurfaceData &p_data) const {
	const Vector<uint8_t> &vertex_data = p_data.vertex_data;
	ERR_FAIL_COND_V(vertex_data.size() == 0, Array());
	ERR_FAIL_COND_V(validate_surface_data(p_data) != OK, Array());
	return _surface_buffers_to_arrays(p_data.format, p_data.vertex_data, p_data.attribute_data, p_data.skin_data, int(p_data.vertex_count), p_data.index_data, int(p_data.index_count));
}

Array RenderingServer::mesh_surface_get_arrays(RID p_mesh, int p_surface) const {
	return mesh_create_arrays_from_surface_data(mesh_get_surface(p_mesh, p_surface));
}

Array RenderingServer::mesh_surface_get_blend_shape_arrays(RID p_mesh, int p_surface) const {
	const SurfaceData sd = mesh_get_surface(p_mesh, p_surface);
	ERR_FAIL_COND_V(sd.vertex_count == 0, Array());
	const Vector<uint8_t> &blend_shape_data = sd.blend_shape_data;
	if (blend_shape_data.is_empty()) {
		return Array();
	}
	const uint32_t format = sd.format & ARRAY_FORMAT_BLEND_SHAPE_MASK;
	uint32_t offsets[ARRAY_MAX];
	uint32_t vertex_stride, attrib_stride, skin_stride;
	mesh_surface_make_offsets_from_format(format, int(sd.vertex_count), 0, offsets, vertex_stride, attrib_stride, skin_stride);
	const uint64_t divisor = uint64_t(vertex_stride) * sd.vertex_count;
	ERR_FAIL_COND_V_MSG(divisor == 0, Array(), "The surface's format has no position, normal or tangent, so it cannot carry blend shapes.");
	ERR_FAIL_COND_V((blend_shape_data.size() % divisor) != 0, Array());
	const uint32_t blend_shape_count = uint32_t(blend_shape_data.size() / divisor);
	ERR_FAIL_COND_V(blend_shape_count != (uint32_t)mesh_get_blend_shape_count(p_mesh), Array());

	Array blend_shape_array;
	blend_shape_array.resize(blend_shape_count);
	for (uint32_t i = 0; i < blend_shape_count; i++) {
		const Vector<uint8_t> block = blend_shape_data.slice(int(i * divisor), int((i + 1) * divisor));
		blend_shape_array[i] = _surface_buffers_to_arrays(format, block, Vector<uint8_t>(), Vector<uint8_t>(), int(sd.vertex_count), Vector<uint8_t>(), 0);
	}
	return blend_shape_array;
}
