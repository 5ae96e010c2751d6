#include "servers/rendering/rendering_server.h"

Error RenderingServer::mesh_create_surface_data_from_arrays(SurfaceData *p_surface_data, PrimitiveType p_primitive, const Array &p_arrays, const Array &p_blend_shapes, const Dictionary &p_lods, uint32_t p_compress_format) {
	ERR_FAIL_V_MSG(ERR_UNAVAILABLE, "Surface packing is not available yet.");
}

void RenderingServer::mesh_add_surface_from_arrays(RID p_mesh, PrimitiveType p_primitive, const Array &p_arrays, const Array &p_blend_shapes, const Dictionary &p_lods, uint32_t p_compress_format) {
	SurfaceData surface;
	if (mesh_create_surface_data_from_arrays(&surface, p_primitive, p_arrays, p_blend_shapes, p_lods, p_compress_format) != OK) {
		return;
	}
	mesh_add_surface(p_mesh, surface);
}

Array RenderingServer::mesh_surface_get_arrays(RID p_mesh, int p_surface) const {
	ERR_FAIL_V_MSG(Array(), "Surface unpacking is not available yet.");
}

Array RenderingServer::mesh_surface_get_blend_shape_arrays(RID p_mesh, int p_surface) const {
	ERR_FAIL_V_MSG(Array(), "Surface unpacking is not available yet.");
}

