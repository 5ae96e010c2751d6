#include "servers/rendering/rendering_server.h"

#include "core/templates/local_vector.h"

#include <cstring>

// Packing a surface's arrays into the buffers of its format, and building a SurfaceData record
// from a surface Array.

namespace {

// A quantised channel: NaN and values below 0 give 0, values above p_max give p_max, the rest
// truncate toward zero.
template <typename T>
_FORCE_INLINE_ uint32_t quantize(T p_value, uint32_t p_max) {
	if (!(p_value > T(0))) {
		return 0;
	}
	if (p_value > T(p_max)) {
		return p_max;
	}
	return uint32_t(p_value);
}

_FORCE_INLINE_ uint32_t pack_normal(const Vector3 &p_normal) {
	// The half-and-offset step is single precision, the scale double: the renderers' decoders
	// were written against exactly these words.
	const uint32_t x = quantize(double(p_normal.x * 0.5f + 0.5f) * 1023.0, 1023);
	const uint32_t y = quantize(double(p_normal.y * 0.5f + 0.5f) * 1023.0, 1023);
	const uint32_t z = quantize(double(p_normal.z * 0.5f + 0.5f) * 1023.0, 1023);
	return x | (y << 10) | (z << 20);
}

template <typename T>
_FORCE_INLINE_ uint32_t pack_tangent(const T *p_tangent) {
	const uint32_t x = quantize((double(p_tangent[0]) * 0.5 + 0.5) * 1023.0, 1023);
	const uint32_t y = quantize((double(p_tangent[1]) * 0.5 + 0.5) * 1023.0, 1023);
	const uint32_t z = quantize((double(p_tangent[2]) * 0.5 + 0.5) * 1023.0, 1023);
	return x | (y << 10) | (z << 20) | (p_tangent[3] > T(0) ? 3u << 30 : 0u);
}

_FORCE_INLINE_ void store_u32(uint8_t *p_dst, uint32_t p_value) {
	memcpy(p_dst, &p_value, 4);
}

_FORCE_INLINE_ void store_u16(uint8_t *p_dst, uint16_t p_value) {
	memcpy(p_dst, &p_value, 2);
}

// The bytes of p_count elements of p_stride, or 0 with a report when that passes what one
// buffer can hold.
bool buffer_size(int64_t p_count, uint64_t p_stride, int &r_size) {
	const uint64_t size = uint64_t(p_count) * p_stride;
	ERR_FAIL_COND_V_MSG(p_count < 0 || size > uint64_t(INT32_MAX), false, "Surface buffer of " + itos(p_count) + " elements of " + itos(p_stride) + " bytes is too large.");
	r_size = int(size);
	return true;
}

// The size of a box that started at p_start with p_extent and grew to the corners p_lo, p_hi:
// an axis that never grew keeps the extent exactly, where end minus start would round.
template <typename V>
V box_size(const V &p_start, const V &p_extent, const V &p_lo, const V &p_hi) {
	V size = p_hi - p_lo;
	for (int axis = 0; axis < int(sizeof(V) / sizeof(float)); axis++) {
		if (p_lo[axis] == p_start[axis] && p_hi[axis] == p_start[axis] + p_extent[axis]) {
			size[axis] = p_extent[axis];
		}
	}
	return size;
}

// The boxes of the bones that have one, from their tracked corners.
void write_bone_boxes(AABB *r_boxes, const LocalVector<Vector3> &p_lows, const LocalVector<Vector3> &p_highs, int p_count) {
	for (int i = 0; i < p_count; i++) {
		if (r_boxes[i].size.x >= 0) {
			r_boxes[i].size = box_size(r_boxes[i].position, r_boxes[i].size, p_lows[i], p_highs[i]);
			r_boxes[i].position = p_lows[i];
		}
	}
}

} // namespace

Error RenderingServer::_surface_set_data(Array p_arrays, uint32_t p_format, uint32_t *p_offsets, uint32_t p_vertex_stride, uint32_t p_attrib_stride, uint32_t p_skin_stride, Vector<uint8_t> &r_vertex_array, Vector<uint8_t> &r_attrib_array, Vector<uint8_t> &r_skin_array, int p_vertex_array_len, Vector<uint8_t> &r_index_array, int p_index_array_len, AABB &r_aabb, Vector<AABB> &r_bone_aabb) {
	uint8_t *vw = r_vertex_array.ptrw();
	uint8_t *aw = r_attrib_array.ptrw();
	uint8_t *sw = r_skin_array.ptrw();
	uint8_t *iw = r_index_array.is_empty() ? nullptr : r_index_array.ptrw();

	const int bone_count = (p_format & ARRAY_FLAG_USE_8_BONE_WEIGHTS) ? 8 : ARRAY_WEIGHTS_SIZE;
	int max_bone = 0;

	for (int ai = 0; ai < ARRAY_MAX; ai++) {
		if (!(p_format & (1u << ai))) {
			continue;
		}
		switch (ai) {
			case ARRAY_VERTEX: {
				if (p_format & ARRAY_FLAG_USE_2D_VERTICES) {
					PackedVector2Array array = p_arrays[ai];
					ERR_FAIL_COND_V(array.size() != p_vertex_array_len, ERR_INVALID_PARAMETER);
					const Vector2 *src = array.ptr();
					// The box starts at the first vertex with the small extent and grows to
					// every later one; tracked as its two corners, so no rounding creeps in.
					Vector2 lo, hi;
					for (int i = 0; i < p_vertex_array_len; i++) {
						const float xy[2] = { src[i].x, src[i].y };
						memcpy(&vw[p_offsets[ai] + i * p_vertex_stride], xy, sizeof(xy));
						if (i == 0) {
							lo = src[i];
							hi = src[i] + small_extent_2d;
						} else {
							lo = lo.min(src[i]);
							hi = hi.max(src[i]);
						}
					}
					if (p_vertex_array_len) {
						const Vector2 size = box_size(src[0], small_extent_2d, lo, hi);
						r_aabb = AABB(Vector3(lo.x, lo.y, 0), Vector3(size.x, size.y, 0));
					} else {
						r_aabb = AABB();
					}
				} else {
					PackedVector3Array array = p_arrays[ai];
					ERR_FAIL_COND_V(array.size() != p_vertex_array_len, ERR_INVALID_PARAMETER);
					const Vector3 *src = array.ptr();
					Vector3 lo, hi;
					for (int i = 0; i < p_vertex_array_len; i++) {
						memcpy(&vw[p_offsets[ai] + i * p_vertex_stride], &src[i], 12);
						if (i == 0) {
							lo = src[i];
							hi = src[i] + small_extent_3d;
						} else {
							lo = lo.min(src[i]);
							hi = hi.max(src[i]);
						}
					}
					r_aabb = p_vertex_array_len ? AABB(lo, box_size(src[0], small_extent_3d, lo, hi)) : AABB();
				}
			} break;
			case ARRAY_NORMAL: {
				ERR_FAIL_COND_V(p_arrays[ai].get_type() != Variant::PACKED_VECTOR3_ARRAY, ERR_INVALID_PARAMETER);
				PackedVector3Array array = p_arrays[ai];
				ERR_FAIL_COND_V(array.size() != p_vertex_array_len, ERR_INVALID_PARAMETER);
				const Vector3 *src = array.ptr();
				for (int i = 0; i < p_vertex_array_len; i++) {
					store_u32(&vw[p_offsets[ai] + i * p_vertex_stride], pack_normal(src[i]));
				}
			} break;
			case ARRAY_TANGENT: {
				const Variant::Type type = p_arrays[ai].get_type();
				ERR_FAIL_COND_V(type != Variant::PACKED_FLOAT32_ARRAY && type != Variant::PACKED_FLOAT64_ARRAY, ERR_INVALID_PARAMETER);
				if (type == Variant::PACKED_FLOAT32_ARRAY) {
					PackedFloat32Array array = p_arrays[ai];
					ERR_FAIL_COND_V(array.size() != p_vertex_array_len * 4, ERR_INVALID_PARAMETER);
					const float *src = array.ptr();
					for (int i = 0; i < p_vertex_array_len; i++) {
						store_u32(&vw[p_offsets[ai] + i * p_vertex_stride], pack_tangent(&src[i * 4]));
					}
				} else {
					PackedFloat64Array array = p_arrays[ai];
					ERR_FAIL_COND_V(array.size() != p_vertex_array_len * 4, ERR_INVALID_PARAMETER);
					const double *src = array.ptr();
					for (int i = 0; i < p_vertex_array_len; i++) {
						store_u32(&vw[p_offsets[ai] + i * p_vertex_stride], pack_tangent(&src[i * 4]));
					}
				}
			} break;
			case ARRAY_COLOR: {
				ERR_FAIL_COND_V(p_arrays[ai].get_type() != Variant::PACKED_COLOR_ARRAY, ERR_INVALID_PARAMETER);
				PackedColorArray array = p_arrays[ai];
				ERR_FAIL_COND_V(array.size() != p_vertex_array_len, ERR_INVALID_PARAMETER);
				const Color *src = array.ptr();
				for (int i = 0; i < p_vertex_array_len; i++) {
					const uint8_t rgba[4] = {
						uint8_t(quantize(double(src[i].r) * 255.0, 255)),
						uint8_t(quantize(double(src[i].g) * 255.0, 255)),
						uint8_t(quantize(double(src[i].b) * 255.0, 255)),
						uint8_t(quantize(double(src[i].a) * 255.0, 255)),
					};
					memcpy(&aw[p_offsets[ai] + i * p_attrib_stride], rgba, 4);
				}
			} break;
			case ARRAY_TEX_UV:
			case ARRAY_TEX_UV2: {
				ERR_FAIL_COND_V(p_arrays[ai].get_type() != Variant::PACKED_VECTOR3_ARRAY && p_arrays[ai].get_type() != Variant::PACKED_VECTOR2_ARRAY, ERR_INVALID_PARAMETER);
				PackedVector2Array array = p_arrays[ai];
				ERR_FAIL_COND_V(array.size() != p_vertex_array_len, ERR_INVALID_PARAMETER);
				const Vector2 *src = array.ptr();
				for (int i = 0; i < p_vertex_array_len; i++) {
					const float uv[2] = { src[i].x, src[i].y };
					memcpy(&aw[p_offsets[ai] + i * p_attrib_stride], uv, sizeof(uv));
				}
			} break;
			case ARRAY_CUSTOM0:
			case ARRAY_CUSTOM1:
			case ARRAY_CUSTOM2:
			case ARRAY_CUSTOM3: {
				const uint32_t type = (p_format >> (ARRAY_FORMAT_CUSTOM_BASE + ARRAY_FORMAT_CUSTOM_BITS * (ai - ARRAY_CUSTOM0))) & ARRAY_FORMAT_CUSTOM_MASK;
				if (type <= ARRAY_CUSTOM_RGBA_HALF) {
					ERR_FAIL_COND_V(p_arrays[ai].get_type() != Variant::PACKED_BYTE_ARRAY, ERR_INVALID_PARAMETER);
					PackedByteArray array = p_arrays[ai];
					const int size = type == ARRAY_CUSTOM_RGBA_HALF ? 8 : 4;
					if (size == 4) {
						ERR_FAIL_COND_V(array.size() != p_vertex_array_len * 4, ERR_INVALID_PARAMETER);
					} else {
						ERR_FAIL_COND_V(array.size() != p_vertex_array_len * 8, ERR_INVALID_PARAMETER);
					}
					const uint8_t *src = array.ptr();
					for (int i = 0; i < p_vertex_array_len; i++) {
						memcpy(&aw[p_offsets[ai] + i * p_attrib_stride], &src[i * size], size);
					}
				} else {
					ERR_FAIL_COND_V(p_arrays[ai].get_type() != Variant::PACKED_FLOAT32_ARRAY, ERR_INVALID_PARAMETER);
					PackedFloat32Array array = p_arrays[ai];
					const int s = int(type) - ARRAY_CUSTOM_RGBA_HALF;
					ERR_FAIL_COND_V(array.size() != p_vertex_array_len * s, ERR_INVALID_PARAMETER);
					const float *src = array.ptr();
					for (int i = 0; i < p_vertex_array_len; i++) {
						memcpy(&aw[p_offsets[ai] + i * p_attrib_stride], &src[i * s], 4 * s);
					}
				}
			} break;
			case ARRAY_BONES: {
				ERR_FAIL_COND_V(p_arrays[ai].get_type() != Variant::PACKED_INT32_ARRAY && p_arrays[ai].get_type() != Variant::PACKED_FLOAT32_ARRAY, ERR_INVALID_PARAMETER);
				PackedInt32Array array = p_arrays[ai];
				ERR_FAIL_COND_V(array.size() != (int32_t)(p_vertex_array_len * bone_count), ERR_INVALID_PARAMETER);
				const int32_t *src = array.ptr();
				for (int i = 0; i < p_vertex_array_len; i++) {
					for (int j = 0; j < bone_count; j++) {
						const uint16_t bone = uint16_t(src[i * bone_count + j]);
						store_u16(&sw[p_offsets[ai] + i * p_skin_stride + j * 2], bone);
						max_bone = MAX(max_bone, int(bone));
					}
				}
			} break;
			case ARRAY_WEIGHTS: {
				const Variant::Type type = p_arrays[ai].get_type();
				ERR_FAIL_COND_V(type != Variant::PACKED_FLOAT32_ARRAY && type != Variant::PACKED_FLOAT64_ARRAY, ERR_INVALID_PARAMETER);
				if (type == Variant::PACKED_FLOAT32_ARRAY) {
					PackedFloat32Array array = p_arrays[ai];
					ERR_FAIL_COND_V(array.size() != (int32_t)(p_vertex_array_len * bone_count), ERR_INVALID_PARAMETER);
					const float *src = array.ptr();
					for (int i = 0; i < p_vertex_array_len; i++) {
						for (int j = 0; j < bone_count; j++) {
							store_u16(&sw[p_offsets[ai] + i * p_skin_stride + j * 2], uint16_t(quantize(src[i * bone_count + j] * 65535.0f, 65535)));
						}
					}
				} else {
					PackedFloat64Array array = p_arrays[ai];
					ERR_FAIL_COND_V(array.size() != (int32_t)(p_vertex_array_len * bone_count), ERR_INVALID_PARAMETER);
					const double *src = array.ptr();
					for (int i = 0; i < p_vertex_array_len; i++) {
						for (int j = 0; j < bone_count; j++) {
							store_u16(&sw[p_offsets[ai] + i * p_skin_stride + j * 2], uint16_t(quantize(src[i * bone_count + j] * 65535.0, 65535)));
						}
					}
				}
			} break;
			case ARRAY_INDEX: {
				ERR_FAIL_NULL_V(iw, ERR_INVALID_DATA);
				ERR_FAIL_COND_V(p_index_array_len <= 0, ERR_INVALID_DATA);
				ERR_FAIL_COND_V(p_arrays[ai].get_type() != Variant::PACKED_INT32_ARRAY, ERR_INVALID_PARAMETER);
				PackedInt32Array indices = p_arrays[ai];
				ERR_FAIL_COND_V(indices.size() == 0, ERR_INVALID_PARAMETER);
				ERR_FAIL_COND_V(indices.size() != p_index_array_len, ERR_INVALID_PARAMETER);
				const int32_t *src = indices.ptr();
				if (p_vertex_array_len <= 65535) {
					for (int i = 0; i < p_index_array_len; i++) {
						store_u16(&iw[i * 2], uint16_t(src[i]));
					}
				} else {
					memcpy(iw, src, size_t(p_index_array_len) * 4);
				}
			} break;
		}
	}

	if (p_format & ARRAY_FORMAT_BONES) {
		const int total_bones = max_bone + 1;
		const bool first = r_bone_aabb.is_empty();
		r_bone_aabb.resize(total_bones);
		AABB *boxes = r_bone_aabb.ptrw();
		if (first) {
			for (int i = 0; i < total_bones; i++) {
				boxes[i].size = Vector3(-1, -1, -1);
			}
		}
		// Corners per bone while growing; a bone whose box has a negative size has none yet.
		LocalVector<Vector3> lows, highs;
		lows.resize(total_bones);
		highs.resize(total_bones);
		for (int i = 0; i < total_bones; i++) {
			lows[i] = boxes[i].position;
			highs[i] = boxes[i].position + boxes[i].size;
		}
		PackedVector3Array vertices = p_arrays[ARRAY_VERTEX];
		PackedInt32Array bones = p_arrays[ARRAY_BONES];
		PackedFloat32Array weights = p_arrays[ARRAY_WEIGHTS];
		bool any_valid = false;
		if (vertices.size() && bones.size() == vertices.size() * bone_count && weights.size() == bones.size()) {
			const int vs = vertices.size();
			const Vector3 *rv = vertices.ptr();
			const int32_t *rb = bones.ptr();
			const float *rw = weights.ptr();
			for (int i = 0; i < vs; i++) {
				for (int j = 0; j < bone_count; j++) {
					const int idx = rb[i * bone_count + j];
					const float w = rw[i * bone_count + j];
					if (w == 0) {
						continue;
					}
					if (unlikely(idx < 0 || idx >= total_bones)) {
						write_bone_boxes(boxes, lows, highs, total_bones);
						ERR_FAIL_INDEX_V(idx, total_bones, ERR_INVALID_DATA);
					}
					if (boxes[idx].size.x < 0) {
						boxes[idx] = AABB(rv[i], small_extent_3d);
						lows[idx] = rv[i];
						highs[idx] = rv[i] + small_extent_3d;
						any_valid = true;
					} else {
						lows[idx] = lows[idx].min(rv[i]);
						highs[idx] = highs[idx].max(rv[i]);
					}
				}
			}
		}
		write_bone_boxes(boxes, lows, highs, total_bones);
		if (first && !any_valid) {
			r_bone_aabb.clear();
		}
	}
	return OK;
}

Error RenderingServer::mesh_create_surface_data_from_arrays(SurfaceData *r_surface_data, PrimitiveType p_primitive, const Array &p_arrays, const Array &p_blend_shapes, const Dictionary &p_lods, uint32_t p_compress_format) {
	ERR_FAIL_INDEX_V(p_primitive, RenderingServer::PRIMITIVE_MAX, ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V(p_arrays.size() != RenderingServer::ARRAY_MAX, ERR_INVALID_PARAMETER);

	uint32_t format = 0;
	int array_len = 0;
	int index_array_len = 0;
	for (int i = 0; i < p_arrays.size(); i++) {
		if (p_arrays[i].get_type() == Variant::NIL) {
			continue;
		}
		format |= 1u << i;
		if (i == RenderingServer::ARRAY_VERTEX) {
			switch (p_arrays[i].get_type()) {
				case Variant::PACKED_VECTOR2_ARRAY: {
					array_len = PackedVector2Array(p_arrays[i]).size();
					if (array_len > 0) {
						format |= ARRAY_FLAG_USE_2D_VERTICES;
					}
				} break;
				case Variant::PACKED_VECTOR3_ARRAY: {
					ERR_FAIL_COND_V(p_compress_format & ARRAY_FLAG_USE_2D_VERTICES, ERR_INVALID_PARAMETER);
					array_len = PackedVector3Array(p_arrays[i]).size();
				} break;
				default: {
					ERR_FAIL_V(ERR_INVALID_DATA);
				}
			}
			ERR_FAIL_COND_V(array_len == 0, ERR_INVALID_DATA);
		} else if (i == RenderingServer::ARRAY_BONES) {
			switch (p_arrays[i].get_type()) {
				case Variant::PACKED_INT32_ARRAY: {
					const PackedVector3Array vertices = p_arrays[RenderingServer::ARRAY_VERTEX];
					const PackedInt32Array bones = p_arrays[i];
					if (vertices.size() == bones.size() / 8) {
						format |= ARRAY_FLAG_USE_8_BONE_WEIGHTS;
					}
				} break;
				default: {
					ERR_FAIL_V(ERR_INVALID_DATA);
				}
			}
		} else if (i == RenderingServer::ARRAY_INDEX) {
			index_array_len = PackedInt32Array(p_arrays[i]).size();
		}
	}

	ERR_FAIL_COND_V((format & RenderingServer::ARRAY_FORMAT_VERTEX) == 0, ERR_INVALID_PARAMETER);

	for (int i = 0; i < p_blend_shapes.size(); i++) {
		const Array shape = p_blend_shapes[i];
		uint32_t bsformat = 0;
		for (int j = 0; j < shape.size(); j++) {
			if (shape[j].get_type() != Variant::NIL) {
				bsformat |= 1u << j;
			}
		}
		ERR_FAIL_COND_V_MSG(bsformat != (format & RenderingServer::ARRAY_FORMAT_BLEND_SHAPE_MASK), ERR_INVALID_PARAMETER, "Blend shape format must match the main array format for Vertex, Normal and Tangent arrays.");
	}

	format |= p_compress_format & ~((1u << ARRAY_MAX) - 1);

	uint32_t offsets[ARRAY_MAX];
	uint32_t vertex_stride, attrib_stride, skin_stride;
	mesh_surface_make_offsets_from_format(format, array_len, index_array_len, offsets, vertex_stride, attrib_stride, skin_stride);

	int vertex_size, attrib_size, skin_size, index_size;
	if (!buffer_size(array_len, vertex_stride, vertex_size) || !buffer_size(array_len, attrib_stride, attrib_size) || !buffer_size(array_len, skin_stride, skin_size) || !buffer_size(index_array_len, offsets[ARRAY_INDEX], index_size)) {
		return ERR_INVALID_DATA;
	}
	Vector<uint8_t> vertex_array, attrib_array, skin_array, index_array;
	vertex_array.resize(vertex_size);
	attrib_array.resize(attrib_size);
	skin_array.resize(skin_size);
	index_array.resize(index_size);

	AABB aabb;
	Vector<AABB> bone_aabb;
	Error err = _surface_set_data(p_arrays, format, offsets, vertex_stride, attrib_stride, skin_stride, vertex_array, attrib_array, skin_array, array_len, index_array, index_array_len, aabb, bone_aabb);
	ERR_FAIL_COND_V_MSG(err != OK, ERR_INVALID_DATA, "Invalid array format for surface.");

	Vector<uint8_t> blend_shape_data;
	if (!p_blend_shapes.is_empty()) {
		const uint32_t bs_format = format & RenderingServer::ARRAY_FORMAT_BLEND_SHAPE_MASK;
		uint32_t bs_offsets[ARRAY_MAX];
		uint32_t bs_vertex_stride, bs_attrib_stride, bs_skin_stride;
		mesh_surface_make_offsets_from_format(bs_format, array_len, 0, bs_offsets, bs_vertex_stride, bs_attrib_stride, bs_skin_stride);
		int shape_size;
		if (!buffer_size(int64_t(array_len) * p_blend_shapes.size(), bs_vertex_stride, shape_size)) {
			return ERR_INVALID_DATA;
		}
		shape_size = array_len * int(bs_vertex_stride);
		for (int i = 0; i < p_blend_shapes.size(); i++) {
			Vector<uint8_t> vertex_array_shape;
			vertex_array_shape.resize(shape_size);
			Vector<uint8_t> noattrib, noskin, noindex;
			AABB laabb;
			Error err2 = _surface_set_data(p_blend_shapes[i], bs_format, bs_offsets, bs_vertex_stride, 0, 0, vertex_array_shape, noattrib, noskin, array_len, noindex, 0, laabb, bone_aabb);
			aabb.merge_with(laabb);
			ERR_FAIL_COND_V_MSG(err2 != OK, ERR_INVALID_DATA, "Invalid blend shape array format for surface.");
			blend_shape_data.append_array(vertex_array_shape);
		}
	}

	Vector<SurfaceData::LOD> lods;
	if (index_array_len) {
		List<Variant> keys;
		p_lods.get_key_list(&keys);
		for (const Variant &key : keys) {
			const float distance = key;
			ERR_CONTINUE(distance <= 0.0);
			const PackedInt32Array indices = p_lods[key];
			ERR_CONTINUE(indices.size() == 0);
			const uint32_t index_count = indices.size();
			ERR_CONTINUE(index_count >= (uint32_t)index_array_len);

			Vector<uint8_t> data;
			const int32_t *src = indices.ptr();
			if (array_len <= 65536) {
				data.resize(index_count * 2);
				uint8_t *w = data.ptrw();
				for (uint32_t i = 0; i < index_count; i++) {
					store_u16(&w[i * 2], uint16_t(src[i]));
				}
			} else {
				data.resize(index_count * 4);
				memcpy(data.ptrw(), src, size_t(index_count) * 4);
			}
			SurfaceData::LOD lod;
			lod.edge_length = distance;
			lod.index_data = data;
			lods.push_back(lod);
		}
	}

	SurfaceData &surface_data = *r_surface_data;
	surface_data.primitive = p_primitive;
	surface_data.format = format;
	surface_data.vertex_data = vertex_array;
	surface_data.attribute_data = attrib_array;
	surface_data.skin_data = skin_array;
	surface_data.vertex_count = array_len;
	surface_data.index_data = index_array;
	surface_data.index_count = index_array_len;
	surface_data.aabb = aabb;
	surface_data.lods = lods;
	surface_data.bone_aabbs = bone_aabb;
	surface_data.blend_shape_data = blend_shape_data;
	return OK;
}

void RenderingServer::mesh_add_surface_from_arrays(RID p_mesh, PrimitiveType p_primitive, const Array &p_arrays, const Array &p_blend_shapes, const Dictionary &p_lods, uint32_t p_compress_format) {
	SurfaceData surface;
	if (mesh_create_surface_data_from_arrays(&surface, p_primitive, p_arrays, p_blend_shapes, p_lods, p_compress_format) != OK) {
		return;
	}
	mesh_add_surface(p_mesh, surface);
}
