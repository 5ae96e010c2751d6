#pragma once

// The operations of RenderingServer, written once. Every consumer (the class declaration, the
// script bindings, the default server's forwarding, the tests' recording fake) expands
// RS_OPS with its own OP macro, so an operation's signature, argument names, defaults and
// registration live in one row only.
//
// OP(kind, reg, form, result, name, const, count, args)
//   kind   V  pure virtual operation.
//          B  virtual operation with a body in the base, which a server may keep.
//          N  non-virtual function of the base, never forwarded; a leading underscore is
//             dropped from its script name (the wrappers that convert script types).
//   reg    REG(n): registered for scripts as the n-th method; NOREG: not registered.
//   form   how the default server reaches its renderer: Q queued, S synchronous (a result or
//          out-parameters), C create (allocate now, initialise on the server thread), D direct
//          on the calling thread, X written by hand (or not forwarded at all).
//   const  C for a const member, M otherwise.
//   count  the number of arguments; args is a parenthesised list of (type, name, default),
//          default being _ for none or DEF(value). The script argument name is the name; the
//          C++ parameter is p_name.
//          N rows named "_x_bind" are registered as "x".
//
// The rows are in the order of the class's table of virtual operations; scripts see the
// methods in REG order, which differs in a few areas.

#define RS_UNPAREN(...) __VA_ARGS__
#define RS_CALL(m_macro, m_args) m_macro m_args
#define RS_KEEP(...) __VA_ARGS__
#define RS_DROP(...)

// RS_MAP: each element through M, juxtaposed; RS_LIST: the same, comma separated.
#define RS_MAP(m_count, m_macro, m_args) RS_CALL(RS_MAP_##m_count, (m_macro, RS_UNPAREN m_args))
#define RS_LIST(m_count, m_macro, m_args) RS_CALL(RS_LIST_##m_count, (m_macro, RS_UNPAREN m_args))

// Registration tokens: RS_WHEN_REGISTERED(reg)(text) keeps text only for registered rows.
#define RS_WHEN_REGISTERED(m_reg) RS_WHEN_##m_reg
#define RS_WHEN_REG(m_n) RS_KEEP
#define RS_WHEN_NOREG RS_DROP
#define RS_REG_ORDER(m_reg) RS_REG_ORDER_##m_reg
#define RS_REG_ORDER_REG(m_n) m_n
#define RS_REG_ORDER_NOREG 0

// Kind tokens: RS_WHEN_PURE(kind)(text) keeps text only for pure virtual rows.
#define RS_WHEN_PURE(m_kind) RS_WHEN_PURE_##m_kind
#define RS_WHEN_PURE_V RS_KEEP
#define RS_WHEN_PURE_B RS_DROP
#define RS_WHEN_PURE_N RS_DROP

#define RS_CONST_C const
#define RS_CONST_M

// One parameter of a declaration, with its C++ default.
#define RS_PARAM(m_type, m_name, m_def) m_type p_##m_name RS_PARAM_DEFAULT_##m_def
#define RS_PARAM_DEFAULT__
#define RS_PARAM_DEFAULT_DEF(...) = __VA_ARGS__
// Just the parameter, as a forwarding call passes it on.
#define RS_ARG(m_type, m_name, m_def) p_##m_name
// "value," for a registered default (enumerations become plain integers).
#define RS_ARG_DEFAULT(m_type, m_name, m_def) RS_ARG_DEFAULT_##m_def
#define RS_ARG_DEFAULT__
#define RS_ARG_DEFAULT_DEF(...) rs_default_value(__VA_ARGS__),

#define RS_MAP_0(M, ...)
#define RS_MAP_1(M, a1) M a1
#define RS_MAP_2(M, a1, a2) M a1 M a2
#define RS_MAP_3(M, a1, a2, a3) M a1 M a2 M a3
#define RS_MAP_4(M, a1, a2, a3, a4) M a1 M a2 M a3 M a4
#define RS_MAP_5(M, a1, a2, a3, a4, a5) M a1 M a2 M a3 M a4 M a5
#define RS_MAP_6(M, a1, a2, a3, a4, a5, a6) M a1 M a2 M a3 M a4 M a5 M a6
#define RS_MAP_7(M, a1, a2, a3, a4, a5, a6, a7) M a1 M a2 M a3 M a4 M a5 M a6 M a7
#define RS_MAP_8(M, a1, a2, a3, a4, a5, a6, a7, a8) M a1 M a2 M a3 M a4 M a5 M a6 M a7 M a8
#define RS_MAP_9(M, a1, a2, a3, a4, a5, a6, a7, a8, a9) M a1 M a2 M a3 M a4 M a5 M a6 M a7 M a8 M a9
#define RS_MAP_10(M, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10) M a1 M a2 M a3 M a4 M a5 M a6 M a7 M a8 M a9 M a10
#define RS_MAP_11(M, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11) M a1 M a2 M a3 M a4 M a5 M a6 M a7 M a8 M a9 M a10 M a11
#define RS_MAP_12(M, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12) M a1 M a2 M a3 M a4 M a5 M a6 M a7 M a8 M a9 M a10 M a11 M a12
#define RS_MAP_13(M, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13) M a1 M a2 M a3 M a4 M a5 M a6 M a7 M a8 M a9 M a10 M a11 M a12 M a13
#define RS_MAP_14(M, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14) M a1 M a2 M a3 M a4 M a5 M a6 M a7 M a8 M a9 M a10 M a11 M a12 M a13 M a14
#define RS_MAP_15(M, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15) M a1 M a2 M a3 M a4 M a5 M a6 M a7 M a8 M a9 M a10 M a11 M a12 M a13 M a14 M a15
#define RS_MAP_16(M, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16) M a1 M a2 M a3 M a4 M a5 M a6 M a7 M a8 M a9 M a10 M a11 M a12 M a13 M a14 M a15 M a16
#define RS_LIST_0(M, ...)
#define RS_LIST_1(M, a1) M a1
#define RS_LIST_2(M, a1, a2) M a1, M a2
#define RS_LIST_3(M, a1, a2, a3) M a1, M a2, M a3
#define RS_LIST_4(M, a1, a2, a3, a4) M a1, M a2, M a3, M a4
#define RS_LIST_5(M, a1, a2, a3, a4, a5) M a1, M a2, M a3, M a4, M a5
#define RS_LIST_6(M, a1, a2, a3, a4, a5, a6) M a1, M a2, M a3, M a4, M a5, M a6
#define RS_LIST_7(M, a1, a2, a3, a4, a5, a6, a7) M a1, M a2, M a3, M a4, M a5, M a6, M a7
#define RS_LIST_8(M, a1, a2, a3, a4, a5, a6, a7, a8) M a1, M a2, M a3, M a4, M a5, M a6, M a7, M a8
#define RS_LIST_9(M, a1, a2, a3, a4, a5, a6, a7, a8, a9) M a1, M a2, M a3, M a4, M a5, M a6, M a7, M a8, M a9
#define RS_LIST_10(M, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10) M a1, M a2, M a3, M a4, M a5, M a6, M a7, M a8, M a9, M a10
#define RS_LIST_11(M, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11) M a1, M a2, M a3, M a4, M a5, M a6, M a7, M a8, M a9, M a10, M a11
#define RS_LIST_12(M, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12) M a1, M a2, M a3, M a4, M a5, M a6, M a7, M a8, M a9, M a10, M a11, M a12
#define RS_LIST_13(M, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13) M a1, M a2, M a3, M a4, M a5, M a6, M a7, M a8, M a9, M a10, M a11, M a12, M a13
#define RS_LIST_14(M, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14) M a1, M a2, M a3, M a4, M a5, M a6, M a7, M a8, M a9, M a10, M a11, M a12, M a13, M a14
#define RS_LIST_15(M, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15) M a1, M a2, M a3, M a4, M a5, M a6, M a7, M a8, M a9, M a10, M a11, M a12, M a13, M a14, M a15
#define RS_LIST_16(M, a1, a2, a3, a4, a5, a6, a7, a8, a9, a10, a11, a12, a13, a14, a15, a16) M a1, M a2, M a3, M a4, M a5, M a6, M a7, M a8, M a9, M a10, M a11, M a12, M a13, M a14, M a15, M a16

// clang-format off
#define RS_OPS(OP) \
	OP(V, REG(1), C, RID, texture_2d_create, M, 1, ((const Ref<Image> &, image, _))) \
	OP(V, NOREG, C, RID, texture_2d_layered_create, M, 2, ((const Vector<Ref<Image>> &, layers, _), (TextureLayeredType, layered_type, _))) \
	OP(N, REG(2), X, RID, _texture_2d_layered_create, M, 2, ((const Array &, layers, _), (TextureLayeredType, layered_type, _))) \
	OP(V, NOREG, C, RID, texture_3d_create, M, 6, ((Image::Format, format, _), (int, width, _), (int, height, _), (int, depth, _), (bool, mipmaps, _), (const Vector<Ref<Image>> &, data, _))) \
	OP(N, REG(3), X, RID, _texture_3d_create, M, 6, ((Image::Format, format, _), (int, width, _), (int, height, _), (int, depth, _), (bool, mipmaps, _), (const Array &, data, _))) \
	OP(V, REG(4), C, RID, texture_proxy_create, M, 1, ((RID, base, _))) \
	OP(V, REG(5), Q, void, texture_2d_update, M, 3, ((RID, texture, _), (const Ref<Image> &, image, _), (int, layer, _))) \
	OP(V, NOREG, Q, void, texture_3d_update, M, 2, ((RID, texture, _), (const Vector<Ref<Image>> &, data, _))) \
	OP(N, REG(6), X, void, _texture_3d_update, M, 2, ((RID, texture, _), (const Array &, data, _))) \
	OP(V, REG(7), Q, void, texture_proxy_update, M, 2, ((RID, texture, _), (RID, proxy_to, _))) \
	OP(V, REG(8), C, RID, texture_2d_placeholder_create, M, 0, ()) \
	OP(V, REG(9), C, RID, texture_2d_layered_placeholder_create, M, 1, ((TextureLayeredType, layered_type, _))) \
	OP(V, REG(10), C, RID, texture_3d_placeholder_create, M, 0, ()) \
	OP(V, REG(11), S, Ref<Image>, texture_2d_get, C, 1, ((RID, texture, _))) \
	OP(V, REG(12), S, Ref<Image>, texture_2d_layer_get, C, 2, ((RID, texture, _), (int, layer, _))) \
	OP(V, NOREG, S, Vector<Ref<Image>>, texture_3d_get, C, 1, ((RID, texture, _))) \
	OP(N, REG(13), X, Array, _texture_3d_get, C, 1, ((RID, texture, _))) \
	OP(V, REG(14), Q, void, texture_replace, M, 2, ((RID, texture, _), (RID, by_texture, _))) \
	OP(V, REG(15), Q, void, texture_set_size_override, M, 3, ((RID, texture, _), (int, width, _), (int, height, _))) \
	OP(V, REG(16), Q, void, texture_set_path, M, 2, ((RID, texture, _), (const String &, path, _))) \
	OP(V, REG(17), S, String, texture_get_path, C, 1, ((RID, texture, _))) \
	OP(V, NOREG, Q, void, texture_set_detect_3d_callback, M, 3, ((RID, texture, _), (TextureDetectCallback, callback, _), (void *, userdata, _))) \
	OP(V, NOREG, Q, void, texture_set_detect_normal_callback, M, 3, ((RID, texture, _), (TextureDetectCallback, callback, _), (void *, userdata, _))) \
	OP(V, NOREG, Q, void, texture_set_detect_roughness_callback, M, 3, ((RID, texture, _), (TextureDetectRoughnessCallback, callback, _), (void *, userdata, _))) \
	OP(V, NOREG, S, void, texture_get_info_list, M, 1, ((List<TextureInfo> *, info, _))) \
	OP(V, REG(18), Q, void, texture_set_force_redraw_if_visible, M, 2, ((RID, texture, _), (bool, enable, _))) \
	OP(V, REG(19), C, RID, shader_create, M, 0, ()) \
	OP(V, NOREG, Q, void, shader_set_code, M, 2, ((RID, shader, _), (const String &, code, _))) \
	OP(V, REG(20), S, String, shader_get_code, C, 1, ((RID, shader, _))) \
	OP(V, NOREG, S, void, shader_get_param_list, C, 2, ((RID, shader, _), (List<PropertyInfo> *, param_list, _))) \
	OP(N, REG(21), X, Array, _shader_get_param_list, C, 1, ((RID, shader, _))) \
	OP(V, REG(22), S, Variant, shader_get_param_default, C, 2, ((RID, shader, _), (const StringName &, param, _))) \
	OP(V, REG(23), Q, void, shader_set_default_texture_param, M, 4, ((RID, shader, _), (const StringName &, param, _), (RID, texture, _), (int, index, DEF(0)))) \
	OP(V, REG(24), S, RID, shader_get_default_texture_param, C, 3, ((RID, shader, _), (const StringName &, param, _), (int, index, DEF(0)))) \
	OP(V, NOREG, S, ShaderNativeSourceCode, shader_get_native_source_code, C, 1, ((RID, shader, _))) \
	OP(V, REG(25), C, RID, material_create, M, 0, ()) \
	OP(V, REG(26), Q, void, material_set_shader, M, 2, ((RID, shader_material, _), (RID, shader, _))) \
	OP(V, REG(27), Q, void, material_set_param, M, 3, ((RID, material, _), (const StringName &, parameter, _), (const Variant &, value, _))) \
	OP(V, REG(28), S, Variant, material_get_param, C, 2, ((RID, material, _), (const StringName &, parameter, _))) \
	OP(V, REG(29), Q, void, material_set_render_priority, M, 2, ((RID, material, _), (int, priority, _))) \
	OP(V, REG(30), Q, void, material_set_next_pass, M, 2, ((RID, material, _), (RID, next_material, _))) \
	OP(V, NOREG, X, RID, mesh_create_from_surfaces, M, 2, ((const Vector<SurfaceData> &, surfaces, _), (int, blend_shape_count, DEF(0)))) \
	OP(N, REG(31), X, RID, _mesh_create_from_surfaces, M, 2, ((const Array &, surfaces, _), (int, blend_shape_count, DEF(0)))) \
	OP(V, REG(32), C, RID, mesh_create, M, 0, ()) \
	OP(V, NOREG, Q, void, mesh_set_blend_shape_count, M, 2, ((RID, mesh, _), (int, blend_shape_count, _))) \
	OP(B, REG(33), X, uint32_t, mesh_surface_get_format_offset, C, 3, ((uint32_t, format, _), (int, vertex_count, _), (int, array_index, _))) \
	OP(B, REG(34), X, uint32_t, mesh_surface_get_format_vertex_stride, C, 2, ((uint32_t, format, _), (int, vertex_count, _))) \
	OP(B, REG(35), X, uint32_t, mesh_surface_get_format_attribute_stride, C, 2, ((uint32_t, format, _), (int, vertex_count, _))) \
	OP(B, REG(36), X, uint32_t, mesh_surface_get_format_skin_stride, C, 2, ((uint32_t, format, _), (int, vertex_count, _))) \
	OP(B, NOREG, X, void, mesh_surface_make_offsets_from_format, C, 7, ((uint32_t, format, _), (int, vertex_count, _), (int, index_count, _), (uint32_t *, offsets, _), (uint32_t &, vertex_stride, _), (uint32_t &, attribute_stride, _), (uint32_t &, skin_stride, _))) \
	OP(B, NOREG, X, Error, mesh_create_surface_data_from_arrays, M, 6, ((SurfaceData *, surface_data, _), (PrimitiveType, primitive, _), (const Array &, arrays, _), (const Array &, blend_shapes, DEF(Array())), (const Dictionary &, lods, DEF(Dictionary())), (uint32_t, compress_format, DEF(0)))) \
	OP(B, REG(38), X, void, mesh_add_surface_from_arrays, M, 6, ((RID, mesh, _), (PrimitiveType, primitive, _), (const Array &, arrays, _), (const Array &, blend_shapes, DEF(Array())), (const Dictionary &, lods, DEF(Dictionary())), (uint32_t, compress_format, DEF(0)))) \
	OP(V, NOREG, Q, void, mesh_add_surface, M, 2, ((RID, mesh, _), (const SurfaceData &, surface, _))) \
	OP(N, REG(37), X, void, _mesh_add_surface, M, 2, ((RID, mesh, _), (const Dictionary &, surface, _))) \
	OP(V, REG(39), S, int, mesh_get_blend_shape_count, C, 1, ((RID, mesh, _))) \
	OP(V, REG(40), Q, void, mesh_set_blend_shape_mode, M, 2, ((RID, mesh, _), (BlendShapeMode, mode, _))) \
	OP(V, REG(41), S, BlendShapeMode, mesh_get_blend_shape_mode, C, 1, ((RID, mesh, _))) \
	OP(V, REG(51), Q, void, mesh_surface_update_vertex_region, M, 4, ((RID, mesh, _), (int, surface, _), (int, offset, _), (const Vector<uint8_t> &, data, _))) \
	OP(V, REG(52), Q, void, mesh_surface_update_attribute_region, M, 4, ((RID, mesh, _), (int, surface, _), (int, offset, _), (const Vector<uint8_t> &, data, _))) \
	OP(V, REG(53), Q, void, mesh_surface_update_skin_region, M, 4, ((RID, mesh, _), (int, surface, _), (int, offset, _), (const Vector<uint8_t> &, data, _))) \
	OP(V, REG(42), Q, void, mesh_surface_set_material, M, 3, ((RID, mesh, _), (int, surface, _), (RID, material, _))) \
	OP(V, REG(43), S, RID, mesh_surface_get_material, C, 2, ((RID, mesh, _), (int, surface, _))) \
	OP(V, NOREG, S, SurfaceData, mesh_get_surface, C, 2, ((RID, mesh, _), (int, surface, _))) \
	OP(N, REG(44), X, Dictionary, _mesh_get_surface, M, 2, ((RID, mesh, _), (int, surface, _))) \
	OP(N, REG(45), X, Array, mesh_surface_get_arrays, C, 2, ((RID, mesh, _), (int, surface, _))) \
	OP(N, REG(46), X, Array, mesh_surface_get_blend_shape_arrays, C, 2, ((RID, mesh, _), (int, surface, _))) \
	OP(V, REG(47), S, int, mesh_get_surface_count, C, 1, ((RID, mesh, _))) \
	OP(V, REG(48), Q, void, mesh_set_custom_aabb, M, 2, ((RID, mesh, _), (const AABB &, aabb, _))) \
	OP(V, REG(49), S, AABB, mesh_get_custom_aabb, C, 1, ((RID, mesh, _))) \
	OP(V, REG(54), Q, void, mesh_set_shadow_mesh, M, 2, ((RID, mesh, _), (RID, shadow_mesh, _))) \
	OP(V, REG(50), Q, void, mesh_clear, M, 1, ((RID, mesh, _))) \
	OP(V, REG(55), C, RID, multimesh_create, M, 0, ()) \
	OP(V, REG(56), Q, void, multimesh_allocate_data, M, 5, ((RID, multimesh, _), (int, instances, _), (MultimeshTransformFormat, transform_format, _), (bool, color_format, DEF(false)), (bool, custom_data_format, DEF(false)))) \
	OP(V, REG(57), S, int, multimesh_get_instance_count, C, 1, ((RID, multimesh, _))) \
	OP(V, REG(58), Q, void, multimesh_set_mesh, M, 2, ((RID, multimesh, _), (RID, mesh, _))) \
	OP(V, REG(59), Q, void, multimesh_instance_set_transform, M, 3, ((RID, multimesh, _), (int, index, _), (const Transform3D &, transform, _))) \
	OP(V, REG(60), Q, void, multimesh_instance_set_transform_2d, M, 3, ((RID, multimesh, _), (int, index, _), (const Transform2D &, transform, _))) \
	OP(V, REG(61), Q, void, multimesh_instance_set_color, M, 3, ((RID, multimesh, _), (int, index, _), (const Color &, color, _))) \
	OP(V, REG(62), Q, void, multimesh_instance_set_custom_data, M, 3, ((RID, multimesh, _), (int, index, _), (const Color &, custom_data, _))) \
	OP(V, REG(63), S, RID, multimesh_get_mesh, C, 1, ((RID, multimesh, _))) \
	OP(V, REG(64), S, AABB, multimesh_get_aabb, C, 1, ((RID, multimesh, _))) \
	OP(V, REG(65), S, Transform3D, multimesh_instance_get_transform, C, 2, ((RID, multimesh, _), (int, index, _))) \
	OP(V, REG(66), S, Transform2D, multimesh_instance_get_transform_2d, C, 2, ((RID, multimesh, _), (int, index, _))) \
	OP(V, REG(67), S, Color, multimesh_instance_get_color, C, 2, ((RID, multimesh, _), (int, index, _))) \
	OP(V, REG(68), S, Color, multimesh_instance_get_custom_data, C, 2, ((RID, multimesh, _), (int, index, _))) \
	OP(V, REG(71), Q, void, multimesh_set_buffer, M, 2, ((RID, multimesh, _), (const Vector<float> &, buffer, _))) \
	OP(V, REG(72), S, Vector<float>, multimesh_get_buffer, C, 1, ((RID, multimesh, _))) \
	OP(V, REG(69), Q, void, multimesh_set_visible_instances, M, 2, ((RID, multimesh, _), (int, visible, _))) \
	OP(V, REG(70), S, int, multimesh_get_visible_instances, C, 1, ((RID, multimesh, _))) \
	OP(V, REG(73), C, RID, skeleton_create, M, 0, ()) \
	OP(V, REG(74), Q, void, skeleton_allocate_data, M, 3, ((RID, skeleton, _), (int, bones, _), (bool, is_2d_skeleton, DEF(false)))) \
	OP(V, REG(75), S, int, skeleton_get_bone_count, C, 1, ((RID, skeleton, _))) \
	OP(V, REG(76), Q, void, skeleton_bone_set_transform, M, 3, ((RID, skeleton, _), (int, bone, _), (const Transform3D &, transform, _))) \
	OP(V, REG(77), S, Transform3D, skeleton_bone_get_transform, C, 2, ((RID, skeleton, _), (int, bone, _))) \
	OP(V, REG(78), Q, void, skeleton_bone_set_transform_2d, M, 3, ((RID, skeleton, _), (int, bone, _), (const Transform2D &, transform, _))) \
	OP(V, REG(79), S, Transform2D, skeleton_bone_get_transform_2d, C, 2, ((RID, skeleton, _), (int, bone, _))) \
	OP(V, REG(80), Q, void, skeleton_set_base_transform_2d, M, 2, ((RID, skeleton, _), (const Transform2D &, base_transform, _))) \
	OP(V, REG(81), C, RID, directional_light_create, M, 0, ()) \
	OP(V, REG(82), C, RID, omni_light_create, M, 0, ()) \
	OP(V, REG(83), C, RID, spot_light_create, M, 0, ()) \
	OP(V, REG(84), Q, void, light_set_color, M, 2, ((RID, light, _), (const Color &, color, _))) \
	OP(V, REG(85), Q, void, light_set_param, M, 3, ((RID, light, _), (LightParam, param, _), (float, value, _))) \
	OP(V, REG(86), Q, void, light_set_shadow, M, 2, ((RID, light, _), (bool, enabled, _))) \
	OP(V, REG(87), Q, void, light_set_projector, M, 2, ((RID, light, _), (RID, texture, _))) \
	OP(V, REG(88), Q, void, light_set_negative, M, 2, ((RID, light, _), (bool, enable, _))) \
	OP(V, REG(89), Q, void, light_set_cull_mask, M, 2, ((RID, light, _), (uint32_t, mask, _))) \
	OP(V, REG(90), Q, void, light_set_distance_fade, M, 5, ((RID, light, _), (bool, enabled, _), (float, begin, _), (float, shadow, _), (float, length, _))) \
	OP(V, REG(91), Q, void, light_set_reverse_cull_face_mode, M, 2, ((RID, light, _), (bool, enabled, _))) \
	OP(V, REG(92), Q, void, light_set_bake_mode, M, 2, ((RID, light, _), (LightBakeMode, bake_mode, _))) \
	OP(V, REG(93), Q, void, light_set_max_sdfgi_cascade, M, 2, ((RID, light, _), (uint32_t, cascade, _))) \
	OP(V, REG(94), Q, void, light_omni_set_shadow_mode, M, 2, ((RID, light, _), (LightOmniShadowMode, mode, _))) \
	OP(V, REG(95), Q, void, light_directional_set_shadow_mode, M, 2, ((RID, light, _), (LightDirectionalShadowMode, mode, _))) \
	OP(V, REG(96), Q, void, light_directional_set_blend_splits, M, 2, ((RID, light, _), (bool, enable, _))) \
	OP(V, REG(97), Q, void, light_directional_set_sky_mode, M, 2, ((RID, light, _), (LightDirectionalSkyMode, mode, _))) \
	OP(V, REG(101), Q, void, directional_shadow_atlas_set_size, M, 2, ((int, size, _), (bool, is_16bits, _))) \
	OP(V, REG(99), Q, void, positional_soft_shadow_filter_set_quality, M, 1, ((ShadowQuality, quality, _))) \
	OP(V, REG(100), Q, void, directional_soft_shadow_filter_set_quality, M, 1, ((ShadowQuality, quality, _))) \
	OP(V, REG(98), Q, void, light_projectors_set_filter, M, 1, ((LightProjectorFilter, filter, _))) \
	OP(V, REG(102), C, RID, reflection_probe_create, M, 0, ()) \
	OP(V, REG(103), Q, void, reflection_probe_set_update_mode, M, 2, ((RID, probe, _), (ReflectionProbeUpdateMode, mode, _))) \
	OP(V, REG(104), Q, void, reflection_probe_set_intensity, M, 2, ((RID, probe, _), (float, intensity, _))) \
	OP(V, REG(105), Q, void, reflection_probe_set_ambient_mode, M, 2, ((RID, probe, _), (ReflectionProbeAmbientMode, mode, _))) \
	OP(V, REG(106), Q, void, reflection_probe_set_ambient_color, M, 2, ((RID, probe, _), (const Color &, color, _))) \
	OP(V, REG(107), Q, void, reflection_probe_set_ambient_energy, M, 2, ((RID, probe, _), (float, energy, _))) \
	OP(V, REG(108), Q, void, reflection_probe_set_max_distance, M, 2, ((RID, probe, _), (float, distance, _))) \
	OP(V, REG(109), Q, void, reflection_probe_set_extents, M, 2, ((RID, probe, _), (Vector3, extents, _))) \
	OP(V, REG(110), Q, void, reflection_probe_set_origin_offset, M, 2, ((RID, probe, _), (Vector3, offset, _))) \
	OP(V, REG(111), Q, void, reflection_probe_set_as_interior, M, 2, ((RID, probe, _), (bool, enable, _))) \
	OP(V, REG(112), Q, void, reflection_probe_set_enable_box_projection, M, 2, ((RID, probe, _), (bool, enable, _))) \
	OP(V, REG(113), Q, void, reflection_probe_set_enable_shadows, M, 2, ((RID, probe, _), (bool, enable, _))) \
	OP(V, REG(114), Q, void, reflection_probe_set_cull_mask, M, 2, ((RID, probe, _), (uint32_t, layers, _))) \
	OP(V, REG(115), Q, void, reflection_probe_set_resolution, M, 2, ((RID, probe, _), (int, resolution, _))) \
	OP(V, REG(116), Q, void, reflection_probe_set_mesh_lod_threshold, M, 2, ((RID, probe, _), (float, pixels, _))) \
	OP(V, REG(117), C, RID, decal_create, M, 0, ()) \
	OP(V, REG(118), Q, void, decal_set_extents, M, 2, ((RID, decal, _), (Vector3, extents, _))) \
	OP(V, REG(119), Q, void, decal_set_texture, M, 3, ((RID, decal, _), (DecalTexture, type, _), (RID, texture, _))) \
	OP(V, REG(120), Q, void, decal_set_emission_energy, M, 2, ((RID, decal, _), (float, energy, _))) \
	OP(V, REG(121), Q, void, decal_set_albedo_mix, M, 2, ((RID, decal, _), (float, albedo_mix, _))) \
	OP(V, REG(122), Q, void, decal_set_modulate, M, 2, ((RID, decal, _), (const Color &, color, _))) \
	OP(V, REG(123), Q, void, decal_set_cull_mask, M, 2, ((RID, decal, _), (uint32_t, mask, _))) \
	OP(V, REG(124), Q, void, decal_set_distance_fade, M, 4, ((RID, decal, _), (bool, enabled, _), (float, begin, _), (float, length, _))) \
	OP(V, REG(125), Q, void, decal_set_fade, M, 3, ((RID, decal, _), (float, above, _), (float, below, _))) \
	OP(V, REG(126), Q, void, decal_set_normal_fade, M, 2, ((RID, decal, _), (float, fade, _))) \
	OP(V, REG(127), Q, void, decals_set_filter, M, 1, ((DecalFilter, filter, _))) \
	OP(V, REG(129), C, RID, voxel_gi_create, M, 0, ()) \
	OP(V, REG(130), Q, void, voxel_gi_allocate_data, M, 8, ((RID, voxel_gi, _), (const Transform3D &, to_cell_xform, _), (const AABB &, aabb, _), (Vector3i, octree_size, _), (const Vector<uint8_t> &, octree_cells, _), (const Vector<uint8_t> &, data_cells, _), (const Vector<uint8_t> &, distance_field, _), (const Vector<int> &, level_counts, _))) \
	OP(V, NOREG, S, AABB, voxel_gi_get_bounds, M, 1, ((RID, voxel_gi, _))) \
	OP(V, REG(131), S, Vector3i, voxel_gi_get_octree_size, C, 1, ((RID, voxel_gi, _))) \
	OP(V, REG(132), S, Vector<uint8_t>, voxel_gi_get_octree_cells, C, 1, ((RID, voxel_gi, _))) \
	OP(V, REG(133), S, Vector<uint8_t>, voxel_gi_get_data_cells, C, 1, ((RID, voxel_gi, _))) \
	OP(V, REG(134), S, Vector<uint8_t>, voxel_gi_get_distance_field, C, 1, ((RID, voxel_gi, _))) \
	OP(V, REG(135), S, Vector<int>, voxel_gi_get_level_counts, C, 1, ((RID, voxel_gi, _))) \
	OP(V, REG(136), S, Transform3D, voxel_gi_get_to_cell_xform, C, 1, ((RID, voxel_gi, _))) \
	OP(V, REG(137), Q, void, voxel_gi_set_dynamic_range, M, 2, ((RID, voxel_gi, _), (float, range, _))) \
	OP(V, REG(138), Q, void, voxel_gi_set_propagation, M, 2, ((RID, voxel_gi, _), (float, amount, _))) \
	OP(V, REG(139), Q, void, voxel_gi_set_energy, M, 2, ((RID, voxel_gi, _), (float, energy, _))) \
	OP(V, REG(140), Q, void, voxel_gi_set_bias, M, 2, ((RID, voxel_gi, _), (float, bias, _))) \
	OP(V, REG(141), Q, void, voxel_gi_set_normal_bias, M, 2, ((RID, voxel_gi, _), (float, bias, _))) \
	OP(V, REG(142), Q, void, voxel_gi_set_interior, M, 2, ((RID, voxel_gi, _), (bool, enable, _))) \
	OP(V, REG(143), Q, void, voxel_gi_set_use_two_bounces, M, 2, ((RID, voxel_gi, _), (bool, enable, _))) \
	OP(V, REG(144), Q, void, voxel_gi_set_quality, M, 1, ((VoxelGIQuality, quality, _))) \
	OP(V, REG(145), C, RID, lightmap_create, M, 0, ()) \
	OP(V, REG(146), Q, void, lightmap_set_textures, M, 3, ((RID, lightmap, _), (RID, light, _), (bool, uses_sh, _))) \
	OP(V, REG(147), Q, void, lightmap_set_probe_bounds, M, 2, ((RID, lightmap, _), (const AABB &, bounds, _))) \
	OP(V, REG(148), Q, void, lightmap_set_probe_interior, M, 2, ((RID, lightmap, _), (bool, interior, _))) \
	OP(V, REG(149), Q, void, lightmap_set_probe_capture_data, M, 5, ((RID, lightmap, _), (const Vector<Vector3> &, points, _), (const Vector<Color> &, point_sh, _), (const Vector<int> &, tetrahedra, _), (const Vector<int> &, bsp_tree, _))) \
	OP(V, REG(150), S, Vector<Vector3>, lightmap_get_probe_capture_points, C, 1, ((RID, lightmap, _))) \
	OP(V, REG(151), S, Vector<Color>, lightmap_get_probe_capture_sh, C, 1, ((RID, lightmap, _))) \
	OP(V, REG(152), S, Vector<int>, lightmap_get_probe_capture_tetrahedra, C, 1, ((RID, lightmap, _))) \
	OP(V, REG(153), S, Vector<int>, lightmap_get_probe_capture_bsp_tree, C, 1, ((RID, lightmap, _))) \
	OP(V, REG(154), Q, void, lightmap_set_probe_capture_update_speed, M, 1, ((float, speed, _))) \
	OP(V, REG(155), C, RID, particles_create, M, 0, ()) \
	OP(V, REG(156), Q, void, particles_set_mode, M, 2, ((RID, particles, _), (ParticlesMode, mode, _))) \
	OP(V, REG(157), Q, void, particles_set_emitting, M, 2, ((RID, particles, _), (bool, emitting, _))) \
	OP(V, REG(158), S, bool, particles_get_emitting, M, 1, ((RID, particles, _))) \
	OP(V, REG(159), Q, void, particles_set_amount, M, 2, ((RID, particles, _), (int, amount, _))) \
	OP(V, REG(160), Q, void, particles_set_lifetime, M, 2, ((RID, particles, _), (double, lifetime, _))) \
	OP(V, REG(161), Q, void, particles_set_one_shot, M, 2, ((RID, particles, _), (bool, one_shot, _))) \
	OP(V, REG(162), Q, void, particles_set_pre_process_time, M, 2, ((RID, particles, _), (double, time, _))) \
	OP(V, REG(163), Q, void, particles_set_explosiveness_ratio, M, 2, ((RID, particles, _), (float, ratio, _))) \
	OP(V, REG(164), Q, void, particles_set_randomness_ratio, M, 2, ((RID, particles, _), (float, ratio, _))) \
	OP(V, REG(165), Q, void, particles_set_custom_aabb, M, 2, ((RID, particles, _), (const AABB &, aabb, _))) \
	OP(V, REG(166), Q, void, particles_set_speed_scale, M, 2, ((RID, particles, _), (double, scale, _))) \
	OP(V, REG(167), Q, void, particles_set_use_local_coordinates, M, 2, ((RID, particles, _), (bool, enable, _))) \
	OP(V, REG(168), Q, void, particles_set_process_material, M, 2, ((RID, particles, _), (RID, material, _))) \
	OP(V, REG(169), Q, void, particles_set_fixed_fps, M, 2, ((RID, particles, _), (int, fps, _))) \
	OP(V, REG(170), Q, void, particles_set_interpolate, M, 2, ((RID, particles, _), (bool, enable, _))) \
	OP(V, REG(171), Q, void, particles_set_fractional_delta, M, 2, ((RID, particles, _), (bool, enable, _))) \
	OP(V, REG(172), Q, void, particles_set_collision_base_size, M, 2, ((RID, particles, _), (float, size, _))) \
	OP(V, REG(173), Q, void, particles_set_transform_align, M, 2, ((RID, particles, _), (ParticlesTransformAlign, align, _))) \
	OP(V, REG(174), Q, void, particles_set_trails, M, 3, ((RID, particles, _), (bool, enable, _), (float, length_sec, _))) \
	OP(V, NOREG, Q, void, particles_set_trail_bind_poses, M, 2, ((RID, particles, _), (const Vector<Transform3D> &, bind_poses, _))) \
	OP(N, REG(175), X, void, _particles_set_trail_bind_poses, M, 2, ((RID, particles, _), (const Array &, bind_poses, _))) \
	OP(V, REG(176), S, bool, particles_is_inactive, M, 1, ((RID, particles, _))) \
	OP(V, REG(177), Q, void, particles_request_process, M, 1, ((RID, particles, _))) \
	OP(V, REG(178), Q, void, particles_restart, M, 1, ((RID, particles, _))) \
	OP(V, REG(179), Q, void, particles_set_subemitter, M, 2, ((RID, particles, _), (RID, subemitter_particles, _))) \
	OP(V, REG(180), Q, void, particles_emit, M, 6, ((RID, particles, _), (const Transform3D &, transform, _), (Vector3, velocity, _), (const Color &, color, _), (const Color &, custom, _), (uint32_t, emit_flags, _))) \
	OP(V, REG(181), Q, void, particles_set_draw_order, M, 2, ((RID, particles, _), (ParticlesDrawOrder, order, _))) \
	OP(V, REG(182), Q, void, particles_set_draw_passes, M, 2, ((RID, particles, _), (int, count, _))) \
	OP(V, REG(183), Q, void, particles_set_draw_pass_mesh, M, 3, ((RID, particles, _), (int, pass, _), (RID, mesh, _))) \
	OP(V, REG(184), S, AABB, particles_get_current_aabb, M, 1, ((RID, particles, _))) \
	OP(V, REG(185), Q, void, particles_set_emission_transform, M, 2, ((RID, particles, _), (const Transform3D &, transform, _))) \
	OP(V, REG(186), C, RID, particles_collision_create, M, 0, ()) \
	OP(V, REG(187), Q, void, particles_collision_set_collision_type, M, 2, ((RID, particles_collision, _), (ParticlesCollisionType, type, _))) \
	OP(V, REG(188), Q, void, particles_collision_set_cull_mask, M, 2, ((RID, particles_collision, _), (uint32_t, mask, _))) \
	OP(V, REG(189), Q, void, particles_collision_set_sphere_radius, M, 2, ((RID, particles_collision, _), (float, radius, _))) \
	OP(V, REG(190), Q, void, particles_collision_set_box_extents, M, 2, ((RID, particles_collision, _), (Vector3, extents, _))) \
	OP(V, REG(191), Q, void, particles_collision_set_attractor_strength, M, 2, ((RID, particles_collision, _), (float, setrngth, _))) \
	OP(V, REG(192), Q, void, particles_collision_set_attractor_directionality, M, 2, ((RID, particles_collision, _), (float, amount, _))) \
	OP(V, REG(193), Q, void, particles_collision_set_attractor_attenuation, M, 2, ((RID, particles_collision, _), (float, curve, _))) \
	OP(V, REG(194), Q, void, particles_collision_set_field_texture, M, 2, ((RID, particles_collision, _), (RID, texture, _))) \
	OP(V, REG(195), Q, void, particles_collision_height_field_update, M, 1, ((RID, particles_collision, _))) \
	OP(V, REG(196), Q, void, particles_collision_set_height_field_resolution, M, 2, ((RID, particles_collision, _), (ParticlesCollisionHeightfieldResolution, resolution, _))) \
	OP(V, REG(197), C, RID, fog_volume_create, M, 0, ()) \
	OP(V, REG(198), Q, void, fog_volume_set_shape, M, 2, ((RID, fog_volume, _), (FogVolumeShape, shape, _))) \
	OP(V, REG(199), Q, void, fog_volume_set_extents, M, 2, ((RID, fog_volume, _), (Vector3, extents, _))) \
	OP(V, REG(200), Q, void, fog_volume_set_material, M, 2, ((RID, fog_volume, _), (RID, material, _))) \
	OP(V, REG(201), C, RID, visibility_notifier_create, M, 0, ()) \
	OP(V, REG(202), Q, void, visibility_notifier_set_aabb, M, 2, ((RID, notifier, _), (const AABB &, aabb, _))) \
	OP(V, REG(203), Q, void, visibility_notifier_set_callbacks, M, 3, ((RID, notifier, _), (const Callable &, enter_callable, _), (const Callable &, exit_callable, _))) \
	OP(V, REG(204), C, RID, occluder_create, M, 0, ()) \
	OP(V, REG(205), Q, void, occluder_set_mesh, M, 3, ((RID, occluder, _), (const Vector<Vector3> &, vertices, _), (const Vector<int> &, indices, _))) \
	OP(V, REG(206), C, RID, camera_create, M, 0, ()) \
	OP(V, REG(207), Q, void, camera_set_perspective, M, 4, ((RID, camera, _), (float, fovy_degrees, _), (float, z_near, _), (float, z_far, _))) \
	OP(V, REG(208), Q, void, camera_set_orthogonal, M, 4, ((RID, camera, _), (float, size, _), (float, z_near, _), (float, z_far, _))) \
	OP(V, REG(209), Q, void, camera_set_frustum, M, 5, ((RID, camera, _), (float, size, _), (Vector2, offset, _), (float, z_near, _), (float, z_far, _))) \
	OP(V, REG(210), Q, void, camera_set_transform, M, 2, ((RID, camera, _), (const Transform3D &, transform, _))) \
	OP(V, REG(211), Q, void, camera_set_cull_mask, M, 2, ((RID, camera, _), (uint32_t, layers, _))) \
	OP(V, REG(212), Q, void, camera_set_environment, M, 2, ((RID, camera, _), (RID, env, _))) \
	OP(V, REG(213), Q, void, camera_set_camera_effects, M, 2, ((RID, camera, _), (RID, effects, _))) \
	OP(V, REG(214), Q, void, camera_set_use_vertical_aspect, M, 2, ((RID, camera, _), (bool, enable, _))) \
	OP(V, REG(215), C, RID, viewport_create, M, 0, ()) \
	OP(V, REG(216), Q, void, viewport_set_use_xr, M, 2, ((RID, viewport, _), (bool, use_xr, _))) \
	OP(V, REG(217), Q, void, viewport_set_size, M, 3, ((RID, viewport, _), (int, width, _), (int, height, _))) \
	OP(V, REG(218), Q, void, viewport_set_active, M, 2, ((RID, viewport, _), (bool, active, _))) \
	OP(V, REG(219), Q, void, viewport_set_parent_viewport, M, 2, ((RID, viewport, _), (RID, parent_viewport, _))) \
	OP(V, REG(220), Q, void, viewport_attach_to_screen, M, 3, ((RID, viewport, _), (const Rect2 &, rect, DEF(Rect2())), (int, screen, DEF(0)))) \
	OP(V, REG(221), Q, void, viewport_set_render_direct_to_screen, M, 2, ((RID, viewport, _), (bool, enabled, _))) \
	OP(V, REG(222), Q, void, viewport_set_scaling_3d_mode, M, 2, ((RID, viewport, _), (ViewportScaling3DMode, scaling_3d_mode, _))) \
	OP(V, REG(223), Q, void, viewport_set_scaling_3d_scale, M, 2, ((RID, viewport, _), (float, scale, _))) \
	OP(V, REG(224), Q, void, viewport_set_fsr_sharpness, M, 2, ((RID, viewport, _), (float, sharpness, _))) \
	OP(V, REG(225), Q, void, viewport_set_fsr_mipmap_bias, M, 2, ((RID, viewport, _), (float, mipmap_bias, _))) \
	OP(V, REG(226), Q, void, viewport_set_update_mode, M, 2, ((RID, viewport, _), (ViewportUpdateMode, update_mode, _))) \
	OP(V, REG(227), Q, void, viewport_set_clear_mode, M, 2, ((RID, viewport, _), (ViewportClearMode, clear_mode, _))) \
	OP(V, REG(228), S, RID, viewport_get_texture, C, 1, ((RID, viewport, _))) \
	OP(V, REG(231), Q, void, viewport_set_disable_environment, M, 2, ((RID, viewport, _), (bool, disabled, _))) \
	OP(V, REG(229), Q, void, viewport_set_disable_3d, M, 2, ((RID, viewport, _), (bool, disable, _))) \
	OP(V, REG(230), Q, void, viewport_set_disable_2d, M, 2, ((RID, viewport, _), (bool, disable, _))) \
	OP(V, REG(232), Q, void, viewport_attach_camera, M, 2, ((RID, viewport, _), (RID, camera, _))) \
	OP(V, REG(233), Q, void, viewport_set_scenario, M, 2, ((RID, viewport, _), (RID, scenario, _))) \
	OP(V, REG(234), Q, void, viewport_attach_canvas, M, 2, ((RID, viewport, _), (RID, canvas, _))) \
	OP(V, REG(235), Q, void, viewport_remove_canvas, M, 2, ((RID, viewport, _), (RID, canvas, _))) \
	OP(V, REG(240), Q, void, viewport_set_canvas_transform, M, 3, ((RID, viewport, _), (RID, canvas, _), (const Transform2D &, offset, _))) \
	OP(V, REG(242), Q, void, viewport_set_transparent_background, M, 2, ((RID, viewport, _), (bool, enabled, _))) \
	OP(V, REG(236), Q, void, viewport_set_snap_2d_transforms_to_pixel, M, 2, ((RID, viewport, _), (bool, enabled, _))) \
	OP(V, REG(237), Q, void, viewport_set_snap_2d_vertices_to_pixel, M, 2, ((RID, viewport, _), (bool, enabled, _))) \
	OP(V, REG(238), Q, void, viewport_set_default_canvas_item_texture_filter, M, 2, ((RID, viewport, _), (CanvasItemTextureFilter, filter, _))) \
	OP(V, REG(239), Q, void, viewport_set_default_canvas_item_texture_repeat, M, 2, ((RID, viewport, _), (CanvasItemTextureRepeat, repeat, _))) \
	OP(V, REG(243), Q, void, viewport_set_global_canvas_transform, M, 2, ((RID, viewport, _), (const Transform2D &, transform, _))) \
	OP(V, REG(241), Q, void, viewport_set_canvas_stacking, M, 4, ((RID, viewport, _), (RID, canvas, _), (int, layer, _), (int, sublayer, _))) \
	OP(V, REG(244), Q, void, viewport_set_sdf_oversize_and_scale, M, 3, ((RID, viewport, _), (ViewportSDFOversize, oversize, _), (ViewportSDFScale, scale, _))) \
	OP(V, REG(245), Q, void, viewport_set_positional_shadow_atlas_size, M, 3, ((RID, viewport, _), (int, size, _), (bool, use_16_bits, DEF(false)))) \
	OP(V, REG(246), Q, void, viewport_set_positional_shadow_atlas_quadrant_subdivision, M, 3, ((RID, viewport, _), (int, quadrant, _), (int, subdivision, _))) \
	OP(V, REG(247), Q, void, viewport_set_msaa, M, 2, ((RID, viewport, _), (ViewportMSAA, msaa, _))) \
	OP(V, REG(248), Q, void, viewport_set_screen_space_aa, M, 2, ((RID, viewport, _), (ViewportScreenSpaceAA, mode, _))) \
	OP(V, REG(249), Q, void, viewport_set_use_taa, M, 2, ((RID, viewport, _), (bool, enable, _))) \
	OP(V, REG(250), Q, void, viewport_set_use_debanding, M, 2, ((RID, viewport, _), (bool, enable, _))) \
	OP(V, NOREG, Q, void, viewport_set_mesh_lod_threshold, M, 2, ((RID, viewport, _), (float, pixels, _))) \
	OP(V, REG(251), Q, void, viewport_set_use_occlusion_culling, M, 2, ((RID, viewport, _), (bool, enable, _))) \
	OP(V, REG(252), Q, void, viewport_set_occlusion_rays_per_thread, M, 1, ((int, rays_per_thread, _))) \
	OP(V, REG(253), Q, void, viewport_set_occlusion_culling_build_quality, M, 1, ((ViewportOcclusionCullingBuildQuality, quality, _))) \
	OP(V, REG(254), S, int, viewport_get_render_info, M, 3, ((RID, viewport, _), (ViewportRenderInfoType, type, _), (ViewportRenderInfo, info, _))) \
	OP(V, REG(255), Q, void, viewport_set_debug_draw, M, 2, ((RID, viewport, _), (ViewportDebugDraw, draw, _))) \
	OP(V, REG(256), Q, void, viewport_set_measure_render_time, M, 2, ((RID, viewport, _), (bool, enable, _))) \
	OP(V, REG(257), S, double, viewport_get_measured_render_time_cpu, C, 1, ((RID, viewport, _))) \
	OP(V, REG(258), S, double, viewport_get_measured_render_time_gpu, C, 1, ((RID, viewport, _))) \
	OP(V, NOREG, S, RID, viewport_find_by_screen, M, 1, ((int, screen, _))) \
	OP(V, REG(259), C, RID, sky_create, M, 0, ()) \
	OP(V, REG(260), Q, void, sky_set_radiance_size, M, 2, ((RID, sky, _), (int, radiance_size, _))) \
	OP(V, REG(261), Q, void, sky_set_mode, M, 2, ((RID, sky, _), (SkyMode, mode, _))) \
	OP(V, REG(262), Q, void, sky_set_material, M, 2, ((RID, sky, _), (RID, material, _))) \
	OP(V, REG(263), S, Ref<Image>, sky_bake_panorama, M, 4, ((RID, sky, _), (float, energy, _), (bool, bake_irradiance, _), (Vector2i, size, _))) \
	OP(V, REG(264), C, RID, environment_create, M, 0, ()) \
	OP(V, REG(265), Q, void, environment_set_background, M, 2, ((RID, env, _), (EnvironmentBG, bg, _))) \
	OP(V, REG(266), Q, void, environment_set_sky, M, 2, ((RID, env, _), (RID, sky, _))) \
	OP(V, REG(267), Q, void, environment_set_sky_custom_fov, M, 2, ((RID, env, _), (float, scale, _))) \
	OP(V, REG(268), Q, void, environment_set_sky_orientation, M, 2, ((RID, env, _), (const Basis &, orientation, _))) \
	OP(V, REG(269), Q, void, environment_set_bg_color, M, 2, ((RID, env, _), (const Color &, color, _))) \
	OP(V, REG(270), Q, void, environment_set_bg_energy, M, 2, ((RID, env, _), (float, energy, _))) \
	OP(V, REG(271), Q, void, environment_set_canvas_max_layer, M, 2, ((RID, env, _), (int, max_layer, _))) \
	OP(V, REG(272), Q, void, environment_set_ambient_light, M, 6, ((RID, env, _), (const Color &, color, _), (EnvironmentAmbientSource, ambient, DEF(ENV_AMBIENT_SOURCE_BG)), (float, energy, DEF(1.0)), (float, sky_contibution, DEF(0.0)), (EnvironmentReflectionSource, reflection_source, DEF(ENV_REFLECTION_SOURCE_BG)))) \
	OP(V, REG(273), Q, void, environment_set_glow, M, 13, ((RID, env, _), (bool, enable, _), (const Vector<float> &, levels, _), (float, intensity, _), (float, strength, _), (float, mix, _), (float, bloom_threshold, _), (EnvironmentGlowBlendMode, blend_mode, _), (float, hdr_bleed_threshold, _), (float, hdr_bleed_scale, _), (float, hdr_luminance_cap, _), (float, glow_map_strength, _), (RID, glow_map, _))) \
	OP(V, REG(281), Q, void, environment_glow_set_use_bicubic_upscale, M, 1, ((bool, enable, _))) \
	OP(V, REG(282), Q, void, environment_glow_set_use_high_quality, M, 1, ((bool, enable, _))) \
	OP(V, REG(274), Q, void, environment_set_tonemap, M, 9, ((RID, env, _), (EnvironmentToneMapper, tone_mapper, _), (float, exposure, _), (float, white, _), (bool, auto_exposure, _), (float, min_luminance, _), (float, max_luminance, _), (float, auto_exp_speed, _), (float, auto_exp_grey, _))) \
	OP(V, REG(275), Q, void, environment_set_adjustment, M, 7, ((RID, env, _), (bool, enable, _), (float, brightness, _), (float, contrast, _), (float, saturation, _), (bool, use_1d_color_correction, _), (RID, color_correction, _))) \
	OP(V, REG(276), Q, void, environment_set_ssr, M, 6, ((RID, env, _), (bool, enable, _), (int, max_steps, _), (float, fade_in, _), (float, fade_out, _), (float, depth_tolerance, _))) \
	OP(V, REG(283), Q, void, environment_set_ssr_roughness_quality, M, 1, ((EnvironmentSSRRoughnessQuality, quality, _))) \
	OP(V, REG(277), Q, void, environment_set_ssao, M, 10, ((RID, env, _), (bool, enable, _), (float, radius, _), (float, intensity, _), (float, power, _), (float, detail, _), (float, horizon, _), (float, sharpness, _), (float, light_affect, _), (float, ao_channel_affect, _))) \
	OP(V, REG(284), Q, void, environment_set_ssao_quality, M, 6, ((EnvironmentSSAOQuality, quality, _), (bool, half_size, _), (float, adaptive_target, _), (int, blur_passes, _), (float, fadeout_from, _), (float, fadeout_to, _))) \
	OP(V, NOREG, Q, void, environment_set_ssil, M, 6, ((RID, env, _), (bool, enable, _), (float, radius, _), (float, intensity, _), (float, sharpness, _), (float, normal_rejection, _))) \
	OP(V, REG(285), Q, void, environment_set_ssil_quality, M, 6, ((EnvironmentSSILQuality, quality, _), (bool, half_size, _), (float, adaptive_target, _), (int, blur_passes, _), (float, fadeout_from, _), (float, fadeout_to, _))) \
	OP(V, REG(279), Q, void, environment_set_sdfgi, M, 11, ((RID, env, _), (bool, enable, _), (int, cascades, _), (float, min_cell_size, _), (EnvironmentSDFGIYScale, y_scale, _), (bool, use_occlusion, _), (float, bounce_feedback, _), (bool, read_sky, _), (float, energy, _), (float, normal_bias, _), (float, probe_bias, _))) \
	OP(V, REG(286), Q, void, environment_set_sdfgi_ray_count, M, 1, ((EnvironmentSDFGIRayCount, ray_count, _))) \
	OP(V, REG(287), Q, void, environment_set_sdfgi_frames_to_converge, M, 1, ((EnvironmentSDFGIFramesToConverge, frames, _))) \
	OP(V, REG(288), Q, void, environment_set_sdfgi_frames_to_update_light, M, 1, ((EnvironmentSDFGIFramesToUpdateLight, frames, _))) \
	OP(V, REG(278), Q, void, environment_set_fog, M, 9, ((RID, env, _), (bool, enable, _), (const Color &, light_color, _), (float, light_energy, _), (float, sun_scatter, _), (float, density, _), (float, height, _), (float, height_density, _), (float, aerial_perspective, _))) \
	OP(V, REG(280), Q, void, environment_set_volumetric_fog, M, 13, ((RID, env, _), (bool, enable, _), (float, density, _), (const Color &, albedo, _), (const Color &, emission, _), (float, emission_energy, _), (float, anisotropy, _), (float, length, _), (float, p_detail_spread, _), (float, gi_inject, _), (bool, temporal_reprojection, _), (float, temporal_reprojection_amount, _), (float, ambient_inject, _))) \
	OP(V, REG(289), Q, void, environment_set_volumetric_fog_volume_size, M, 2, ((int, size, _), (int, depth, _))) \
	OP(V, REG(290), Q, void, environment_set_volumetric_fog_filter_active, M, 1, ((bool, active, _))) \
	OP(V, REG(291), S, Ref<Image>, environment_bake_panorama, M, 3, ((RID, environment, _), (bool, bake_irradiance, _), (Vector2i, size, _))) \
	OP(V, REG(292), Q, void, screen_space_roughness_limiter_set_active, M, 3, ((bool, enable, _), (float, amount, _), (float, limit, _))) \
	OP(V, REG(293), Q, void, sub_surface_scattering_set_quality, M, 1, ((SubSurfaceScatteringQuality, quality, _))) \
	OP(V, REG(294), Q, void, sub_surface_scattering_set_scale, M, 2, ((float, scale, _), (float, depth_scale, _))) \
	OP(V, REG(295), C, RID, camera_effects_create, M, 0, ()) \
	OP(V, REG(296), Q, void, camera_effects_set_dof_blur_quality, M, 2, ((DOFBlurQuality, quality, _), (bool, use_jitter, _))) \
	OP(V, REG(297), Q, void, camera_effects_set_dof_blur_bokeh_shape, M, 1, ((DOFBokehShape, shape, _))) \
	OP(V, REG(298), Q, void, camera_effects_set_dof_blur, M, 8, ((RID, camera_effects, _), (bool, far_enable, _), (float, far_distance, _), (float, far_transition, _), (bool, near_enable, _), (float, near_distance, _), (float, near_transition, _), (float, amount, _))) \
	OP(V, REG(299), Q, void, camera_effects_set_custom_exposure, M, 3, ((RID, camera_effects, _), (bool, enable, _), (float, exposure, _))) \
	OP(V, REG(300), C, RID, scenario_create, M, 0, ()) \
	OP(V, REG(301), Q, void, scenario_set_environment, M, 2, ((RID, scenario, _), (RID, environment, _))) \
	OP(V, REG(302), Q, void, scenario_set_fallback_environment, M, 2, ((RID, scenario, _), (RID, environment, _))) \
	OP(V, REG(303), Q, void, scenario_set_camera_effects, M, 2, ((RID, scenario, _), (RID, effects, _))) \
	OP(B, REG(304), X, RID, instance_create2, M, 2, ((RID, base, _), (RID, scenario, _))) \
	OP(V, REG(305), C, RID, instance_create, M, 0, ()) \
	OP(V, REG(306), Q, void, instance_set_base, M, 2, ((RID, instance, _), (RID, base, _))) \
	OP(V, REG(307), Q, void, instance_set_scenario, M, 2, ((RID, instance, _), (RID, scenario, _))) \
	OP(V, REG(308), Q, void, instance_set_layer_mask, M, 2, ((RID, instance, _), (uint32_t, mask, _))) \
	OP(V, REG(309), Q, void, instance_set_transform, M, 2, ((RID, instance, _), (const Transform3D &, transform, _))) \
	OP(V, REG(310), Q, void, instance_attach_object_instance_id, M, 2, ((RID, instance, _), (ObjectID, id, _))) \
	OP(V, REG(311), Q, void, instance_set_blend_shape_weight, M, 3, ((RID, instance, _), (int, shape, _), (float, weight, _))) \
	OP(V, REG(312), Q, void, instance_set_surface_override_material, M, 3, ((RID, instance, _), (int, surface, _), (RID, material, _))) \
	OP(V, REG(313), Q, void, instance_set_visible, M, 2, ((RID, instance, _), (bool, visible, _))) \
	OP(V, REG(315), Q, void, instance_set_custom_aabb, M, 2, ((RID, instance, _), (const AABB &, aabb, _))) \
	OP(V, REG(316), Q, void, instance_attach_skeleton, M, 2, ((RID, instance, _), (RID, skeleton, _))) \
	OP(V, REG(317), Q, void, instance_set_extra_visibility_margin, M, 2, ((RID, instance, _), (float, margin, _))) \
	OP(V, REG(318), Q, void, instance_set_visibility_parent, M, 2, ((RID, instance, _), (RID, parent, _))) \
	OP(V, REG(319), Q, void, instance_set_ignore_culling, M, 2, ((RID, instance, _), (bool, enabled, _))) \
	OP(V, NOREG, S, Vector<ObjectID>, instances_cull_aabb, C, 2, ((const AABB &, aabb, _), (RID, scenario, DEF(RID())))) \
	OP(N, REG(331), X, Array, _instances_cull_aabb_bind, C, 2, ((const AABB &, aabb, _), (RID, scenario, DEF(RID())))) \
	OP(V, NOREG, S, Vector<ObjectID>, instances_cull_ray, C, 3, ((const Vector3 &, from, _), (const Vector3 &, to, _), (RID, scenario, DEF(RID())))) \
	OP(N, REG(332), X, Array, _instances_cull_ray_bind, C, 3, ((Vector3, from, _), (Vector3, to, _), (RID, scenario, DEF(RID())))) \
	OP(V, NOREG, S, Vector<ObjectID>, instances_cull_convex, C, 2, ((const Vector<Plane> &, convex, _), (RID, scenario, DEF(RID())))) \
	OP(N, REG(333), X, Array, _instances_cull_convex_bind, C, 2, ((const Array &, convex, _), (RID, scenario, DEF(RID())))) \
	OP(V, REG(320), Q, void, instance_geometry_set_flag, M, 3, ((RID, instance, _), (InstanceFlags, flag, _), (bool, enabled, _))) \
	OP(V, REG(321), Q, void, instance_geometry_set_cast_shadows_setting, M, 2, ((RID, instance, _), (ShadowCastingSetting, shadow_casting_setting, _))) \
	OP(V, REG(322), Q, void, instance_geometry_set_material_override, M, 2, ((RID, instance, _), (RID, material, _))) \
	OP(V, REG(323), Q, void, instance_geometry_set_material_overlay, M, 2, ((RID, instance, _), (RID, material, _))) \
	OP(V, REG(324), Q, void, instance_geometry_set_visibility_range, M, 6, ((RID, instance, _), (float, min, _), (float, max, _), (float, min_margin, _), (float, max_margin, _), (VisibilityRangeFadeMode, fade_mode, _))) \
	OP(V, REG(325), Q, void, instance_geometry_set_lightmap, M, 4, ((RID, instance, _), (RID, lightmap, _), (const Rect2 &, lightmap_uv_scale, _), (int, lightmap_slice, _))) \
	OP(V, REG(326), Q, void, instance_geometry_set_lod_bias, M, 2, ((RID, instance, _), (float, lod_bias, _))) \
	OP(V, REG(314), Q, void, instance_geometry_set_transparency, M, 2, ((RID, instance, _), (float, transparency, _))) \
	OP(V, REG(327), Q, void, instance_geometry_set_shader_parameter, M, 3, ((RID, instance, _), (const StringName &, parameter, _), (const Variant &, value, _))) \
	OP(V, REG(328), S, Variant, instance_geometry_get_shader_parameter, C, 2, ((RID, instance, _), (const StringName &, parameter, _))) \
	OP(V, REG(329), S, Variant, instance_geometry_get_shader_parameter_default_value, C, 2, ((RID, instance, _), (const StringName &, parameter, _))) \
	OP(V, NOREG, S, void, instance_geometry_get_shader_parameter_list, C, 2, ((RID, instance, _), (List<PropertyInfo> *, parameters, _))) \
	OP(N, REG(330), X, Array, _instance_geometry_get_shader_parameter_list, C, 1, ((RID, instance, _))) \
	OP(V, REG(334), S, Array, bake_render_uv2, M, 3, ((RID, base, _), (const Vector<RID> &, material_overrides, _), (Vector2i, image_size, _))) \
	OP(V, REG(335), C, RID, canvas_create, M, 0, ()) \
	OP(V, REG(336), Q, void, canvas_set_item_mirroring, M, 3, ((RID, canvas, _), (RID, item, _), (Vector2, mirroring, _))) \
	OP(V, REG(337), Q, void, canvas_set_modulate, M, 2, ((RID, canvas, _), (const Color &, color, _))) \
	OP(V, NOREG, Q, void, canvas_set_parent, M, 3, ((RID, canvas, _), (RID, parent, _), (float, scale, _))) \
	OP(V, REG(338), Q, void, canvas_set_disable_scale, M, 1, ((bool, disable, _))) \
	OP(V, REG(339), C, RID, canvas_texture_create, M, 0, ()) \
	OP(V, REG(340), Q, void, canvas_texture_set_channel, M, 3, ((RID, canvas_texture, _), (CanvasTextureChannel, channel, _), (RID, texture, _))) \
	OP(V, REG(341), Q, void, canvas_texture_set_shading_parameters, M, 3, ((RID, canvas_texture, _), (const Color &, base_color, _), (float, shininess, _))) \
	OP(V, REG(342), Q, void, canvas_texture_set_texture_filter, M, 2, ((RID, canvas_texture, _), (CanvasItemTextureFilter, filter, _))) \
	OP(V, REG(343), Q, void, canvas_texture_set_texture_repeat, M, 2, ((RID, canvas_texture, _), (CanvasItemTextureRepeat, repeat, _))) \
	OP(V, REG(344), C, RID, canvas_item_create, M, 0, ()) \
	OP(V, REG(345), Q, void, canvas_item_set_parent, M, 2, ((RID, item, _), (RID, parent, _))) \
	OP(V, REG(346), Q, void, canvas_item_set_default_texture_filter, M, 2, ((RID, item, _), (CanvasItemTextureFilter, filter, _))) \
	OP(V, REG(347), Q, void, canvas_item_set_default_texture_repeat, M, 2, ((RID, item, _), (CanvasItemTextureRepeat, repeat, _))) \
	OP(V, REG(348), Q, void, canvas_item_set_visible, M, 2, ((RID, item, _), (bool, visible, _))) \
	OP(V, REG(349), Q, void, canvas_item_set_light_mask, M, 2, ((RID, item, _), (int, mask, _))) \
	OP(V, NOREG, Q, void, canvas_item_set_update_when_visible, M, 2, ((RID, item, _), (bool, update, _))) \
	OP(V, REG(350), Q, void, canvas_item_set_transform, M, 2, ((RID, item, _), (const Transform2D &, transform, _))) \
	OP(V, REG(351), Q, void, canvas_item_set_clip, M, 2, ((RID, item, _), (bool, clip, _))) \
	OP(V, REG(352), Q, void, canvas_item_set_distance_field_mode, M, 2, ((RID, item, _), (bool, enabled, _))) \
	OP(V, REG(353), Q, void, canvas_item_set_custom_rect, M, 3, ((RID, item, _), (bool, use_custom_rect, _), (const Rect2 &, rect, DEF(Rect2())))) \
	OP(V, REG(354), Q, void, canvas_item_set_modulate, M, 2, ((RID, item, _), (const Color &, color, _))) \
	OP(V, REG(355), Q, void, canvas_item_set_self_modulate, M, 2, ((RID, item, _), (const Color &, color, _))) \
	OP(V, REG(356), Q, void, canvas_item_set_draw_behind_parent, M, 2, ((RID, item, _), (bool, enabled, _))) \
	OP(V, REG(357), Q, void, canvas_item_add_line, M, 6, ((RID, item, _), (Vector2, from, _), (Vector2, to, _), (const Color &, color, _), (float, width, DEF(1.0)), (bool, antialiased, DEF(false)))) \
	OP(V, REG(358), Q, void, canvas_item_add_polyline, M, 5, ((RID, item, _), (const Vector<Vector2> &, points, _), (const Vector<Color> &, colors, _), (float, width, DEF(1.0)), (bool, antialiased, DEF(false)))) \
	OP(V, NOREG, Q, void, canvas_item_add_multiline, M, 4, ((RID, item, _), (const Vector<Vector2> &, points, _), (const Vector<Color> &, colors, _), (float, width, _))) \
	OP(V, REG(359), Q, void, canvas_item_add_rect, M, 3, ((RID, item, _), (const Rect2 &, rect, _), (const Color &, color, _))) \
	OP(V, REG(360), Q, void, canvas_item_add_circle, M, 4, ((RID, item, _), (Vector2, pos, _), (float, radius, _), (const Color &, color, _))) \
	OP(V, REG(361), Q, void, canvas_item_add_texture_rect, M, 6, ((RID, item, _), (const Rect2 &, rect, _), (RID, texture, _), (bool, tile, DEF(false)), (const Color &, modulate, DEF(Color(1, 1, 1, 1))), (bool, transpose, DEF(false)))) \
	OP(V, REG(363), Q, void, canvas_item_add_texture_rect_region, M, 7, ((RID, item, _), (const Rect2 &, rect, _), (RID, texture, _), (const Rect2 &, src_rect, _), (const Color &, modulate, DEF(Color(1, 1, 1, 1))), (bool, transpose, DEF(false)), (bool, clip_uv, DEF(true)))) \
	OP(V, REG(362), Q, void, canvas_item_add_msdf_texture_rect_region, M, 7, ((RID, item, _), (const Rect2 &, rect, _), (RID, texture, _), (const Rect2 &, src_rect, _), (const Color &, modulate, DEF(Color(1, 1, 1, 1))), (int, outline_size, DEF(0)), (float, px_range, DEF(1.0)))) \
	OP(V, REG(364), Q, void, canvas_item_add_nine_patch, M, 10, ((RID, item, _), (const Rect2 &, rect, _), (const Rect2 &, source, _), (RID, texture, _), (Vector2, topleft, _), (Vector2, bottomright, _), (NinePatchAxisMode, x_axis_mode, DEF(NINE_PATCH_STRETCH)), (NinePatchAxisMode, y_axis_mode, DEF(NINE_PATCH_STRETCH)), (bool, draw_center, DEF(true)), (const Color &, modulate, DEF(Color(1, 1, 1, 1))))) \
	OP(V, REG(365), Q, void, canvas_item_add_primitive, M, 6, ((RID, item, _), (const Vector<Vector2> &, points, _), (const Vector<Color> &, colors, _), (const Vector<Vector2> &, uvs, _), (RID, texture, _), (float, width, DEF(1.0)))) \
	OP(V, REG(366), Q, void, canvas_item_add_polygon, M, 5, ((RID, item, _), (const Vector<Vector2> &, points, _), (const Vector<Color> &, colors, _), (const Vector<Vector2> &, uvs, DEF(Vector<Vector2>())), (RID, texture, DEF(RID())))) \
	OP(V, REG(367), Q, void, canvas_item_add_triangle_array, M, 9, ((RID, item, _), (const Vector<int> &, indices, _), (const Vector<Vector2> &, points, _), (const Vector<Color> &, colors, _), (const Vector<Vector2> &, uvs, DEF(Vector<Vector2>())), (const Vector<int> &, bones, DEF(Vector<int>())), (const Vector<float> &, weights, DEF(Vector<float>())), (RID, texture, DEF(RID())), (int, count, DEF(-1)))) \
	OP(V, REG(368), Q, void, canvas_item_add_mesh, M, 5, ((RID, item, _), (RID, mesh, _), (const Transform2D &, transform, DEF(Transform2D())), (const Color &, modulate, DEF(Color(1, 1, 1, 1))), (RID, texture, DEF(RID())))) \
	OP(V, REG(369), Q, void, canvas_item_add_multimesh, M, 3, ((RID, item, _), (RID, mesh, _), (RID, texture, DEF(RID())))) \
	OP(V, REG(370), Q, void, canvas_item_add_particles, M, 3, ((RID, item, _), (RID, particles, _), (RID, texture, _))) \
	OP(V, REG(371), Q, void, canvas_item_add_set_transform, M, 2, ((RID, item, _), (const Transform2D &, transform, _))) \
	OP(V, REG(372), Q, void, canvas_item_add_clip_ignore, M, 2, ((RID, item, _), (bool, ignore, _))) \
	OP(V, REG(373), Q, void, canvas_item_add_animation_slice, M, 5, ((RID, item, _), (double, animation_length, _), (double, slice_begin, _), (double, slice_end, _), (double, offset, DEF(0.0)))) \
	OP(V, REG(374), Q, void, canvas_item_set_sort_children_by_y, M, 2, ((RID, item, _), (bool, enabled, _))) \
	OP(V, REG(375), Q, void, canvas_item_set_z_index, M, 2, ((RID, item, _), (int, z_index, _))) \
	OP(V, REG(376), Q, void, canvas_item_set_z_as_relative_to_parent, M, 2, ((RID, item, _), (bool, enabled, _))) \
	OP(V, REG(377), Q, void, canvas_item_set_copy_to_backbuffer, M, 3, ((RID, item, _), (bool, enabled, _), (const Rect2 &, rect, _))) \
	OP(V, NOREG, Q, void, canvas_item_attach_skeleton, M, 2, ((RID, item, _), (RID, skeleton, _))) \
	OP(V, REG(378), Q, void, canvas_item_clear, M, 1, ((RID, item, _))) \
	OP(V, REG(379), Q, void, canvas_item_set_draw_index, M, 2, ((RID, item, _), (int, index, _))) \
	OP(V, REG(380), Q, void, canvas_item_set_material, M, 2, ((RID, item, _), (RID, material, _))) \
	OP(V, REG(381), Q, void, canvas_item_set_use_parent_material, M, 2, ((RID, item, _), (bool, enabled, _))) \
	OP(V, REG(382), Q, void, canvas_item_set_visibility_notifier, M, 5, ((RID, item, _), (bool, enable, _), (const Rect2 &, area, _), (const Callable &, enter_callable, _), (const Callable &, exit_callable, _))) \
	OP(V, REG(383), Q, void, canvas_item_set_canvas_group_mode, M, 6, ((RID, item, _), (CanvasGroupMode, mode, _), (float, clear_margin, DEF(5.0)), (bool, fit_empty, DEF(false)), (float, fit_margin, DEF(0.0)), (bool, blur_mipmaps, DEF(false)))) \
	OP(V, REG(384), C, RID, canvas_light_create, M, 0, ()) \
	OP(V, REG(398), Q, void, canvas_light_set_mode, M, 2, ((RID, light, _), (CanvasLightMode, mode, _))) \
	OP(V, REG(385), Q, void, canvas_light_attach_to_canvas, M, 2, ((RID, light, _), (RID, canvas, _))) \
	OP(V, REG(386), Q, void, canvas_light_set_enabled, M, 2, ((RID, light, _), (bool, enabled, _))) \
	OP(V, REG(388), Q, void, canvas_light_set_transform, M, 2, ((RID, light, _), (const Transform2D &, transform, _))) \
	OP(V, REG(391), Q, void, canvas_light_set_color, M, 2, ((RID, light, _), (const Color &, color, _))) \
	OP(V, REG(392), Q, void, canvas_light_set_height, M, 2, ((RID, light, _), (float, height, _))) \
	OP(V, REG(393), Q, void, canvas_light_set_energy, M, 2, ((RID, light, _), (float, energy, _))) \
	OP(V, REG(394), Q, void, canvas_light_set_z_range, M, 3, ((RID, light, _), (int, min_z, _), (int, max_z, _))) \
	OP(V, REG(395), Q, void, canvas_light_set_layer_range, M, 3, ((RID, light, _), (int, min_layer, _), (int, max_layer, _))) \
	OP(V, REG(396), Q, void, canvas_light_set_item_cull_mask, M, 2, ((RID, light, _), (int, mask, _))) \
	OP(V, REG(397), Q, void, canvas_light_set_item_shadow_cull_mask, M, 2, ((RID, light, _), (int, mask, _))) \
	OP(V, NOREG, Q, void, canvas_light_set_directional_distance, M, 2, ((RID, light, _), (float, distance, _))) \
	OP(V, REG(387), Q, void, canvas_light_set_texture_scale, M, 2, ((RID, light, _), (float, scale, _))) \
	OP(V, REG(389), Q, void, canvas_light_set_texture, M, 2, ((RID, light, _), (RID, texture, _))) \
	OP(V, REG(390), Q, void, canvas_light_set_texture_offset, M, 2, ((RID, light, _), (Vector2, offset, _))) \
	OP(V, NOREG, Q, void, canvas_light_set_blend_mode, M, 2, ((RID, light, _), (CanvasLightBlendMode, mode, _))) \
	OP(V, REG(399), Q, void, canvas_light_set_shadow_enabled, M, 2, ((RID, light, _), (bool, enabled, _))) \
	OP(V, REG(400), Q, void, canvas_light_set_shadow_filter, M, 2, ((RID, light, _), (CanvasLightShadowFilter, filter, _))) \
	OP(V, REG(401), Q, void, canvas_light_set_shadow_color, M, 2, ((RID, light, _), (const Color &, color, _))) \
	OP(V, REG(402), Q, void, canvas_light_set_shadow_smooth, M, 2, ((RID, light, _), (float, smooth, _))) \
	OP(V, REG(403), C, RID, canvas_light_occluder_create, M, 0, ()) \
	OP(V, REG(404), Q, void, canvas_light_occluder_attach_to_canvas, M, 2, ((RID, occluder, _), (RID, canvas, _))) \
	OP(V, REG(405), Q, void, canvas_light_occluder_set_enabled, M, 2, ((RID, occluder, _), (bool, enabled, _))) \
	OP(V, REG(406), Q, void, canvas_light_occluder_set_polygon, M, 2, ((RID, occluder, _), (RID, polygon, _))) \
	OP(V, REG(407), Q, void, canvas_light_occluder_set_as_sdf_collision, M, 2, ((RID, occluder, _), (bool, enable, _))) \
	OP(V, REG(408), Q, void, canvas_light_occluder_set_transform, M, 2, ((RID, occluder, _), (const Transform2D &, transform, _))) \
	OP(V, REG(409), Q, void, canvas_light_occluder_set_light_mask, M, 2, ((RID, occluder, _), (int, mask, _))) \
	OP(V, REG(410), C, RID, canvas_occluder_polygon_create, M, 0, ()) \
	OP(V, REG(411), Q, void, canvas_occluder_polygon_set_shape, M, 3, ((RID, occluder_polygon, _), (const Vector<Vector2> &, shape, _), (bool, closed, _))) \
	OP(V, REG(412), Q, void, canvas_occluder_polygon_set_cull_mode, M, 2, ((RID, occluder_polygon, _), (CanvasOccluderPolygonCullMode, mode, _))) \
	OP(V, REG(413), Q, void, canvas_set_shadow_texture_size, M, 1, ((int, size, _))) \
	OP(V, REG(414), Q, void, global_variable_add, M, 3, ((const StringName &, name, _), (GlobalVariableType, type, _), (const Variant &, default_value, _))) \
	OP(V, REG(415), Q, void, global_variable_remove, M, 1, ((const StringName &, name, _))) \
	OP(V, REG(416), S, Vector<StringName>, global_variable_get_list, C, 0, ()) \
	OP(V, REG(417), Q, void, global_variable_set, M, 2, ((const StringName &, name, _), (const Variant &, value, _))) \
	OP(V, REG(418), Q, void, global_variable_set_override, M, 2, ((const StringName &, name, _), (const Variant &, value, _))) \
	OP(V, REG(419), S, Variant, global_variable_get, C, 1, ((const StringName &, name, _))) \
	OP(V, REG(420), S, GlobalVariableType, global_variable_get_type, C, 1, ((const StringName &, name, _))) \
	OP(V, NOREG, Q, void, global_variables_load_settings, M, 1, ((bool, load_textures, _))) \
	OP(V, NOREG, Q, void, global_variables_clear, M, 0, ()) \
	OP(V, REG(421), X, void, free_rid, M, 1, ((RID, rid, _))) \
	OP(V, REG(422), D, void, request_frame_drawn_callback, M, 1, ((const Callable &, callable, _))) \
	OP(V, REG(442), X, void, force_draw, M, 2, ((bool, swap_buffers, DEF(true)), (double, frame_step, DEF(0.0)))) \
	OP(V, REG(441), X, void, force_sync, M, 0, ()) \
	OP(V, REG(423), D, bool, has_changed, C, 0, ()) \
	OP(B, NOREG, X, void, init, M, 0, ()) \
	OP(V, NOREG, X, void, finish, M, 0, ()) \
	OP(V, REG(424), D, uint64_t, get_rendering_info, M, 1, ((RenderingInfo, info, _))) \
	OP(V, REG(425), D, String, get_video_adapter_name, C, 0, ()) \
	OP(V, REG(426), D, String, get_video_adapter_vendor, C, 0, ()) \
	OP(V, REG(427), D, RenderingDevice::DeviceType, get_video_adapter_type, C, 0, ()) \
	OP(V, REG(428), D, String, get_video_adapter_api_version, C, 0, ()) \
	OP(V, NOREG, D, void, set_timestamp_capture, M, 1, ((bool, enable, _))) \
	OP(V, NOREG, D, Vector<FrameProfileEntry>, get_frame_profile, M, 0, ()) \
	OP(V, NOREG, D, uint64_t, get_frame_profile_frame, M, 0, ()) \
	OP(V, REG(440), D, double, get_frame_setup_time_cpu, C, 0, ()) \
	OP(V, REG(128), X, void, gi_set_use_half_resolution, M, 1, ((bool, half_resolution, _))) \
	OP(V, REG(430), X, RID, get_test_cube, M, 0, ()) \
	OP(B, REG(431), X, RID, get_test_texture, M, 0, ()) \
	OP(B, REG(432), X, RID, get_white_texture, M, 0, ()) \
	OP(V, NOREG, D, void, set_scene_debug_vectors, M, 2, ((const Vector3 &, first, _), (const Vector3 &, second, _))) \
	OP(B, REG(429), X, RID, make_sphere_mesh, M, 3, ((int, latitudes, _), (int, longitudes, _), (float, radius, _))) \
	OP(B, NOREG, X, void, mesh_add_surface_from_convex_faces, M, 2, ((RID, mesh, _), (const Geometry3D::MeshData &, data, _))) \
	OP(B, NOREG, X, void, mesh_add_convex_surface_from_planes, M, 2, ((RID, mesh, _), (const Vector<Plane> &, planes, _))) \
	OP(V, REG(433), D, void, set_boot_image, M, 4, ((const Ref<Image> &, image, _), (const Color &, color, _), (bool, scale, _), (bool, use_filter, DEF(true)))) \
	OP(V, REG(434), D, void, set_default_clear_color, M, 1, ((const Color &, color, _))) \
	OP(V, REG(435), D, bool, has_feature, C, 1, ((Features, feature, _))) \
	OP(V, REG(436), D, bool, has_os_feature, C, 1, ((const String &, feature, _))) \
	OP(V, REG(437), D, void, set_debug_generate_wireframes, M, 1, ((bool, generate, _))) \
	OP(V, NOREG, X, void, set_window_vsync_mode, M, 2, ((int, mode, _), (int, window, _))) \
	OP(V, NOREG, D, bool, is_opengl_renderer, M, 0, ()) \
	OP(V, NOREG, D, void, set_print_gpu_profile, M, 1, ((bool, enable, _))) \
	OP(N, REG(438), X, bool, is_render_loop_enabled, C, 0, ()) \
	OP(N, REG(439), X, void, set_render_loop_enabled, M, 1, ((bool, enabled, _))) \
	OP(N, REG(443), X, RenderingDevice *, get_rendering_device, C, 0, ()) \
	OP(N, REG(444), X, RenderingDevice *, create_local_rendering_device, C, 0, ())

// RS_CONSTANTS(ENUM_BEGIN, CONST, ENUM_END, LOOSE): the enumerations and loose integer
// constants of RenderingServer, in the order scripts see them registered.
#define RS_CONSTANTS(ENUM_BEGIN, CONST, ENUM_END, LOOSE) \
	LOOSE(NO_INDEX_ARRAY, -1) \
	LOOSE(ARRAY_WEIGHTS_SIZE, 4) \
	LOOSE(CANVAS_ITEM_Z_MIN, -4096) \
	LOOSE(CANVAS_ITEM_Z_MAX, 4096) \
	LOOSE(MAX_GLOW_LEVELS, 7) \
	LOOSE(MAX_CURSORS, 8) \
	LOOSE(MAX_2D_DIRECTIONAL_LIGHTS, 8) \
	ENUM_BEGIN(TextureLayeredType) \
	CONST(TextureLayeredType, TEXTURE_LAYERED_2D_ARRAY, 0) \
	CONST(TextureLayeredType, TEXTURE_LAYERED_CUBEMAP, 1) \
	CONST(TextureLayeredType, TEXTURE_LAYERED_CUBEMAP_ARRAY, 2) \
	ENUM_END(TextureLayeredType) \
	ENUM_BEGIN(CubeMapLayer) \
	CONST(CubeMapLayer, CUBEMAP_LAYER_LEFT, 0) \
	CONST(CubeMapLayer, CUBEMAP_LAYER_RIGHT, 1) \
	CONST(CubeMapLayer, CUBEMAP_LAYER_BOTTOM, 2) \
	CONST(CubeMapLayer, CUBEMAP_LAYER_TOP, 3) \
	CONST(CubeMapLayer, CUBEMAP_LAYER_FRONT, 4) \
	CONST(CubeMapLayer, CUBEMAP_LAYER_BACK, 5) \
	ENUM_END(CubeMapLayer) \
	ENUM_BEGIN(ShaderMode) \
	CONST(ShaderMode, SHADER_SPATIAL, 0) \
	CONST(ShaderMode, SHADER_CANVAS_ITEM, 1) \
	CONST(ShaderMode, SHADER_PARTICLES, 2) \
	CONST(ShaderMode, SHADER_SKY, 3) \
	CONST(ShaderMode, SHADER_FOG, 4) \
	CONST(ShaderMode, SHADER_MAX, 5) \
	ENUM_END(ShaderMode) \
	LOOSE(MATERIAL_RENDER_PRIORITY_MIN, -128) \
	LOOSE(MATERIAL_RENDER_PRIORITY_MAX, 127) \
	ENUM_BEGIN(ArrayType) \
	CONST(ArrayType, ARRAY_VERTEX, 0) \
	CONST(ArrayType, ARRAY_NORMAL, 1) \
	CONST(ArrayType, ARRAY_TANGENT, 2) \
	CONST(ArrayType, ARRAY_COLOR, 3) \
	CONST(ArrayType, ARRAY_TEX_UV, 4) \
	CONST(ArrayType, ARRAY_TEX_UV2, 5) \
	CONST(ArrayType, ARRAY_CUSTOM0, 6) \
	CONST(ArrayType, ARRAY_CUSTOM1, 7) \
	CONST(ArrayType, ARRAY_CUSTOM2, 8) \
	CONST(ArrayType, ARRAY_CUSTOM3, 9) \
	CONST(ArrayType, ARRAY_BONES, 10) \
	CONST(ArrayType, ARRAY_WEIGHTS, 11) \
	CONST(ArrayType, ARRAY_INDEX, 12) \
	CONST(ArrayType, ARRAY_MAX, 13) \
	ENUM_END(ArrayType) \
	LOOSE(ARRAY_CUSTOM_COUNT, 4) \
	ENUM_BEGIN(ArrayCustomFormat) \
	CONST(ArrayCustomFormat, ARRAY_CUSTOM_RGBA8_UNORM, 0) \
	CONST(ArrayCustomFormat, ARRAY_CUSTOM_RGBA8_SNORM, 1) \
	CONST(ArrayCustomFormat, ARRAY_CUSTOM_RG_HALF, 2) \
	CONST(ArrayCustomFormat, ARRAY_CUSTOM_RGBA_HALF, 3) \
	CONST(ArrayCustomFormat, ARRAY_CUSTOM_R_FLOAT, 4) \
	CONST(ArrayCustomFormat, ARRAY_CUSTOM_RG_FLOAT, 5) \
	CONST(ArrayCustomFormat, ARRAY_CUSTOM_RGB_FLOAT, 6) \
	CONST(ArrayCustomFormat, ARRAY_CUSTOM_RGBA_FLOAT, 7) \
	CONST(ArrayCustomFormat, ARRAY_CUSTOM_MAX, 8) \
	ENUM_END(ArrayCustomFormat) \
	ENUM_BEGIN(ArrayFormat) \
	CONST(ArrayFormat, ARRAY_FORMAT_VERTEX, 1) \
	CONST(ArrayFormat, ARRAY_FORMAT_NORMAL, 2) \
	CONST(ArrayFormat, ARRAY_FORMAT_TANGENT, 4) \
	CONST(ArrayFormat, ARRAY_FORMAT_COLOR, 8) \
	CONST(ArrayFormat, ARRAY_FORMAT_TEX_UV, 16) \
	CONST(ArrayFormat, ARRAY_FORMAT_TEX_UV2, 32) \
	CONST(ArrayFormat, ARRAY_FORMAT_CUSTOM0, 64) \
	CONST(ArrayFormat, ARRAY_FORMAT_CUSTOM1, 128) \
	CONST(ArrayFormat, ARRAY_FORMAT_CUSTOM2, 256) \
	CONST(ArrayFormat, ARRAY_FORMAT_CUSTOM3, 512) \
	CONST(ArrayFormat, ARRAY_FORMAT_BONES, 1024) \
	CONST(ArrayFormat, ARRAY_FORMAT_WEIGHTS, 2048) \
	CONST(ArrayFormat, ARRAY_FORMAT_INDEX, 4096) \
	CONST(ArrayFormat, ARRAY_FORMAT_BLEND_SHAPE_MASK, 7) \
	CONST(ArrayFormat, ARRAY_FORMAT_CUSTOM_BASE, 13) \
	CONST(ArrayFormat, ARRAY_FORMAT_CUSTOM_BITS, 3) \
	CONST(ArrayFormat, ARRAY_FORMAT_CUSTOM0_SHIFT, 13) \
	CONST(ArrayFormat, ARRAY_FORMAT_CUSTOM1_SHIFT, 16) \
	CONST(ArrayFormat, ARRAY_FORMAT_CUSTOM2_SHIFT, 19) \
	CONST(ArrayFormat, ARRAY_FORMAT_CUSTOM3_SHIFT, 22) \
	CONST(ArrayFormat, ARRAY_FORMAT_CUSTOM_MASK, 7) \
	CONST(ArrayFormat, ARRAY_COMPRESS_FLAGS_BASE, 25) \
	CONST(ArrayFormat, ARRAY_FLAG_USE_2D_VERTICES, 33554432) \
	CONST(ArrayFormat, ARRAY_FLAG_USE_DYNAMIC_UPDATE, 67108864) \
	CONST(ArrayFormat, ARRAY_FLAG_USE_8_BONE_WEIGHTS, 134217728) \
	ENUM_END(ArrayFormat) \
	ENUM_BEGIN(PrimitiveType) \
	CONST(PrimitiveType, PRIMITIVE_POINTS, 0) \
	CONST(PrimitiveType, PRIMITIVE_LINES, 1) \
	CONST(PrimitiveType, PRIMITIVE_LINE_STRIP, 2) \
	CONST(PrimitiveType, PRIMITIVE_TRIANGLES, 3) \
	CONST(PrimitiveType, PRIMITIVE_TRIANGLE_STRIP, 4) \
	CONST(PrimitiveType, PRIMITIVE_MAX, 5) \
	ENUM_END(PrimitiveType) \
	ENUM_BEGIN(BlendShapeMode) \
	CONST(BlendShapeMode, BLEND_SHAPE_MODE_NORMALIZED, 0) \
	CONST(BlendShapeMode, BLEND_SHAPE_MODE_RELATIVE, 1) \
	ENUM_END(BlendShapeMode) \
	ENUM_BEGIN(MultimeshTransformFormat) \
	CONST(MultimeshTransformFormat, MULTIMESH_TRANSFORM_2D, 0) \
	CONST(MultimeshTransformFormat, MULTIMESH_TRANSFORM_3D, 1) \
	ENUM_END(MultimeshTransformFormat) \
	ENUM_BEGIN(LightProjectorFilter) \
	CONST(LightProjectorFilter, LIGHT_PROJECTOR_FILTER_NEAREST, 0) \
	CONST(LightProjectorFilter, LIGHT_PROJECTOR_FILTER_NEAREST_MIPMAPS, 1) \
	CONST(LightProjectorFilter, LIGHT_PROJECTOR_FILTER_LINEAR, 2) \
	CONST(LightProjectorFilter, LIGHT_PROJECTOR_FILTER_LINEAR_MIPMAPS, 3) \
	CONST(LightProjectorFilter, LIGHT_PROJECTOR_FILTER_LINEAR_MIPMAPS_ANISOTROPIC, 4) \
	ENUM_END(LightProjectorFilter) \
	ENUM_BEGIN(LightType) \
	CONST(LightType, LIGHT_DIRECTIONAL, 0) \
	CONST(LightType, LIGHT_OMNI, 1) \
	CONST(LightType, LIGHT_SPOT, 2) \
	ENUM_END(LightType) \
	ENUM_BEGIN(LightParam) \
	CONST(LightParam, LIGHT_PARAM_ENERGY, 0) \
	CONST(LightParam, LIGHT_PARAM_INDIRECT_ENERGY, 1) \
	CONST(LightParam, LIGHT_PARAM_SPECULAR, 2) \
	CONST(LightParam, LIGHT_PARAM_RANGE, 3) \
	CONST(LightParam, LIGHT_PARAM_SIZE, 4) \
	CONST(LightParam, LIGHT_PARAM_ATTENUATION, 5) \
	CONST(LightParam, LIGHT_PARAM_SPOT_ANGLE, 6) \
	CONST(LightParam, LIGHT_PARAM_SPOT_ATTENUATION, 7) \
	CONST(LightParam, LIGHT_PARAM_SHADOW_MAX_DISTANCE, 8) \
	CONST(LightParam, LIGHT_PARAM_SHADOW_SPLIT_1_OFFSET, 9) \
	CONST(LightParam, LIGHT_PARAM_SHADOW_SPLIT_2_OFFSET, 10) \
	CONST(LightParam, LIGHT_PARAM_SHADOW_SPLIT_3_OFFSET, 11) \
	CONST(LightParam, LIGHT_PARAM_SHADOW_FADE_START, 12) \
	CONST(LightParam, LIGHT_PARAM_SHADOW_NORMAL_BIAS, 13) \
	CONST(LightParam, LIGHT_PARAM_SHADOW_BIAS, 14) \
	CONST(LightParam, LIGHT_PARAM_SHADOW_PANCAKE_SIZE, 15) \
	CONST(LightParam, LIGHT_PARAM_SHADOW_BLUR, 16) \
	CONST(LightParam, LIGHT_PARAM_SHADOW_VOLUMETRIC_FOG_FADE, 17) \
	CONST(LightParam, LIGHT_PARAM_TRANSMITTANCE_BIAS, 18) \
	CONST(LightParam, LIGHT_PARAM_MAX, 19) \
	ENUM_END(LightParam) \
	ENUM_BEGIN(LightBakeMode) \
	CONST(LightBakeMode, LIGHT_BAKE_DISABLED, 0) \
	CONST(LightBakeMode, LIGHT_BAKE_STATIC, 1) \
	CONST(LightBakeMode, LIGHT_BAKE_DYNAMIC, 2) \
	ENUM_END(LightBakeMode) \
	ENUM_BEGIN(LightOmniShadowMode) \
	CONST(LightOmniShadowMode, LIGHT_OMNI_SHADOW_DUAL_PARABOLOID, 0) \
	CONST(LightOmniShadowMode, LIGHT_OMNI_SHADOW_CUBE, 1) \
	ENUM_END(LightOmniShadowMode) \
	ENUM_BEGIN(LightDirectionalShadowMode) \
	CONST(LightDirectionalShadowMode, LIGHT_DIRECTIONAL_SHADOW_ORTHOGONAL, 0) \
	CONST(LightDirectionalShadowMode, LIGHT_DIRECTIONAL_SHADOW_PARALLEL_2_SPLITS, 1) \
	CONST(LightDirectionalShadowMode, LIGHT_DIRECTIONAL_SHADOW_PARALLEL_4_SPLITS, 2) \
	ENUM_END(LightDirectionalShadowMode) \
	ENUM_BEGIN(LightDirectionalSkyMode) \
	CONST(LightDirectionalSkyMode, LIGHT_DIRECTIONAL_SKY_MODE_LIGHT_AND_SKY, 0) \
	CONST(LightDirectionalSkyMode, LIGHT_DIRECTIONAL_SKY_MODE_LIGHT_ONLY, 1) \
	CONST(LightDirectionalSkyMode, LIGHT_DIRECTIONAL_SKY_MODE_SKY_ONLY, 2) \
	ENUM_END(LightDirectionalSkyMode) \
	ENUM_BEGIN(ShadowQuality) \
	CONST(ShadowQuality, SHADOW_QUALITY_HARD, 0) \
	CONST(ShadowQuality, SHADOW_QUALITY_SOFT_VERY_LOW, 1) \
	CONST(ShadowQuality, SHADOW_QUALITY_SOFT_LOW, 2) \
	CONST(ShadowQuality, SHADOW_QUALITY_SOFT_MEDIUM, 3) \
	CONST(ShadowQuality, SHADOW_QUALITY_SOFT_HIGH, 4) \
	CONST(ShadowQuality, SHADOW_QUALITY_SOFT_ULTRA, 5) \
	CONST(ShadowQuality, SHADOW_QUALITY_MAX, 6) \
	ENUM_END(ShadowQuality) \
	ENUM_BEGIN(ReflectionProbeUpdateMode) \
	CONST(ReflectionProbeUpdateMode, REFLECTION_PROBE_UPDATE_ONCE, 0) \
	CONST(ReflectionProbeUpdateMode, REFLECTION_PROBE_UPDATE_ALWAYS, 1) \
	ENUM_END(ReflectionProbeUpdateMode) \
	ENUM_BEGIN(ReflectionProbeAmbientMode) \
	CONST(ReflectionProbeAmbientMode, REFLECTION_PROBE_AMBIENT_DISABLED, 0) \
	CONST(ReflectionProbeAmbientMode, REFLECTION_PROBE_AMBIENT_ENVIRONMENT, 1) \
	CONST(ReflectionProbeAmbientMode, REFLECTION_PROBE_AMBIENT_COLOR, 2) \
	ENUM_END(ReflectionProbeAmbientMode) \
	ENUM_BEGIN(DecalTexture) \
	CONST(DecalTexture, DECAL_TEXTURE_ALBEDO, 0) \
	CONST(DecalTexture, DECAL_TEXTURE_NORMAL, 1) \
	CONST(DecalTexture, DECAL_TEXTURE_ORM, 2) \
	CONST(DecalTexture, DECAL_TEXTURE_EMISSION, 3) \
	CONST(DecalTexture, DECAL_TEXTURE_MAX, 4) \
	ENUM_END(DecalTexture) \
	ENUM_BEGIN(DecalFilter) \
	CONST(DecalFilter, DECAL_FILTER_NEAREST, 0) \
	CONST(DecalFilter, DECAL_FILTER_NEAREST_MIPMAPS, 1) \
	CONST(DecalFilter, DECAL_FILTER_LINEAR, 2) \
	CONST(DecalFilter, DECAL_FILTER_LINEAR_MIPMAPS, 3) \
	CONST(DecalFilter, DECAL_FILTER_LINEAR_MIPMAPS_ANISOTROPIC, 4) \
	ENUM_END(DecalFilter) \
	ENUM_BEGIN(VoxelGIQuality) \
	CONST(VoxelGIQuality, VOXEL_GI_QUALITY_LOW, 0) \
	CONST(VoxelGIQuality, VOXEL_GI_QUALITY_HIGH, 1) \
	ENUM_END(VoxelGIQuality) \
	ENUM_BEGIN(ParticlesMode) \
	CONST(ParticlesMode, PARTICLES_MODE_2D, 0) \
	CONST(ParticlesMode, PARTICLES_MODE_3D, 1) \
	ENUM_END(ParticlesMode) \
	ENUM_BEGIN(ParticlesTransformAlign) \
	CONST(ParticlesTransformAlign, PARTICLES_TRANSFORM_ALIGN_DISABLED, 0) \
	CONST(ParticlesTransformAlign, PARTICLES_TRANSFORM_ALIGN_Z_BILLBOARD, 1) \
	CONST(ParticlesTransformAlign, PARTICLES_TRANSFORM_ALIGN_Y_TO_VELOCITY, 2) \
	CONST(ParticlesTransformAlign, PARTICLES_TRANSFORM_ALIGN_Z_BILLBOARD_Y_TO_VELOCITY, 3) \
	ENUM_END(ParticlesTransformAlign) \
	LOOSE(PARTICLES_EMIT_FLAG_POSITION, 1) \
	LOOSE(PARTICLES_EMIT_FLAG_ROTATION_SCALE, 2) \
	LOOSE(PARTICLES_EMIT_FLAG_VELOCITY, 4) \
	LOOSE(PARTICLES_EMIT_FLAG_COLOR, 8) \
	LOOSE(PARTICLES_EMIT_FLAG_CUSTOM, 16) \
	ENUM_BEGIN(ParticlesDrawOrder) \
	CONST(ParticlesDrawOrder, PARTICLES_DRAW_ORDER_INDEX, 0) \
	CONST(ParticlesDrawOrder, PARTICLES_DRAW_ORDER_LIFETIME, 1) \
	CONST(ParticlesDrawOrder, PARTICLES_DRAW_ORDER_REVERSE_LIFETIME, 2) \
	CONST(ParticlesDrawOrder, PARTICLES_DRAW_ORDER_VIEW_DEPTH, 3) \
	ENUM_END(ParticlesDrawOrder) \
	ENUM_BEGIN(ParticlesCollisionType) \
	CONST(ParticlesCollisionType, PARTICLES_COLLISION_TYPE_SPHERE_ATTRACT, 0) \
	CONST(ParticlesCollisionType, PARTICLES_COLLISION_TYPE_BOX_ATTRACT, 1) \
	CONST(ParticlesCollisionType, PARTICLES_COLLISION_TYPE_VECTOR_FIELD_ATTRACT, 2) \
	CONST(ParticlesCollisionType, PARTICLES_COLLISION_TYPE_SPHERE_COLLIDE, 3) \
	CONST(ParticlesCollisionType, PARTICLES_COLLISION_TYPE_BOX_COLLIDE, 4) \
	CONST(ParticlesCollisionType, PARTICLES_COLLISION_TYPE_SDF_COLLIDE, 5) \
	CONST(ParticlesCollisionType, PARTICLES_COLLISION_TYPE_HEIGHTFIELD_COLLIDE, 6) \
	ENUM_END(ParticlesCollisionType) \
	ENUM_BEGIN(ParticlesCollisionHeightfieldResolution) \
	CONST(ParticlesCollisionHeightfieldResolution, PARTICLES_COLLISION_HEIGHTFIELD_RESOLUTION_256, 0) \
	CONST(ParticlesCollisionHeightfieldResolution, PARTICLES_COLLISION_HEIGHTFIELD_RESOLUTION_512, 1) \
	CONST(ParticlesCollisionHeightfieldResolution, PARTICLES_COLLISION_HEIGHTFIELD_RESOLUTION_1024, 2) \
	CONST(ParticlesCollisionHeightfieldResolution, PARTICLES_COLLISION_HEIGHTFIELD_RESOLUTION_2048, 3) \
	CONST(ParticlesCollisionHeightfieldResolution, PARTICLES_COLLISION_HEIGHTFIELD_RESOLUTION_4096, 4) \
	CONST(ParticlesCollisionHeightfieldResolution, PARTICLES_COLLISION_HEIGHTFIELD_RESOLUTION_8192, 5) \
	CONST(ParticlesCollisionHeightfieldResolution, PARTICLES_COLLISION_HEIGHTFIELD_RESOLUTION_MAX, 6) \
	ENUM_END(ParticlesCollisionHeightfieldResolution) \
	ENUM_BEGIN(FogVolumeShape) \
	CONST(FogVolumeShape, FOG_VOLUME_SHAPE_ELLIPSOID, 0) \
	CONST(FogVolumeShape, FOG_VOLUME_SHAPE_CONE, 1) \
	CONST(FogVolumeShape, FOG_VOLUME_SHAPE_CYLINDER, 2) \
	CONST(FogVolumeShape, FOG_VOLUME_SHAPE_BOX, 3) \
	CONST(FogVolumeShape, FOG_VOLUME_SHAPE_WORLD, 4) \
	CONST(FogVolumeShape, FOG_VOLUME_SHAPE_MAX, 5) \
	ENUM_END(FogVolumeShape) \
	ENUM_BEGIN(ViewportScaling3DMode) \
	CONST(ViewportScaling3DMode, VIEWPORT_SCALING_3D_MODE_BILINEAR, 0) \
	CONST(ViewportScaling3DMode, VIEWPORT_SCALING_3D_MODE_FSR, 1) \
	CONST(ViewportScaling3DMode, VIEWPORT_SCALING_3D_MODE_MAX, 2) \
	ENUM_END(ViewportScaling3DMode) \
	ENUM_BEGIN(ViewportUpdateMode) \
	CONST(ViewportUpdateMode, VIEWPORT_UPDATE_DISABLED, 0) \
	CONST(ViewportUpdateMode, VIEWPORT_UPDATE_ONCE, 1) \
	CONST(ViewportUpdateMode, VIEWPORT_UPDATE_WHEN_VISIBLE, 2) \
	CONST(ViewportUpdateMode, VIEWPORT_UPDATE_WHEN_PARENT_VISIBLE, 3) \
	CONST(ViewportUpdateMode, VIEWPORT_UPDATE_ALWAYS, 4) \
	ENUM_END(ViewportUpdateMode) \
	ENUM_BEGIN(ViewportClearMode) \
	CONST(ViewportClearMode, VIEWPORT_CLEAR_ALWAYS, 0) \
	CONST(ViewportClearMode, VIEWPORT_CLEAR_NEVER, 1) \
	CONST(ViewportClearMode, VIEWPORT_CLEAR_ONLY_NEXT_FRAME, 2) \
	ENUM_END(ViewportClearMode) \
	ENUM_BEGIN(ViewportSDFOversize) \
	CONST(ViewportSDFOversize, VIEWPORT_SDF_OVERSIZE_100_PERCENT, 0) \
	CONST(ViewportSDFOversize, VIEWPORT_SDF_OVERSIZE_120_PERCENT, 1) \
	CONST(ViewportSDFOversize, VIEWPORT_SDF_OVERSIZE_150_PERCENT, 2) \
	CONST(ViewportSDFOversize, VIEWPORT_SDF_OVERSIZE_200_PERCENT, 3) \
	CONST(ViewportSDFOversize, VIEWPORT_SDF_OVERSIZE_MAX, 4) \
	ENUM_END(ViewportSDFOversize) \
	ENUM_BEGIN(ViewportSDFScale) \
	CONST(ViewportSDFScale, VIEWPORT_SDF_SCALE_100_PERCENT, 0) \
	CONST(ViewportSDFScale, VIEWPORT_SDF_SCALE_50_PERCENT, 1) \
	CONST(ViewportSDFScale, VIEWPORT_SDF_SCALE_25_PERCENT, 2) \
	CONST(ViewportSDFScale, VIEWPORT_SDF_SCALE_MAX, 3) \
	ENUM_END(ViewportSDFScale) \
	ENUM_BEGIN(ViewportMSAA) \
	CONST(ViewportMSAA, VIEWPORT_MSAA_DISABLED, 0) \
	CONST(ViewportMSAA, VIEWPORT_MSAA_2X, 1) \
	CONST(ViewportMSAA, VIEWPORT_MSAA_4X, 2) \
	CONST(ViewportMSAA, VIEWPORT_MSAA_8X, 3) \
	CONST(ViewportMSAA, VIEWPORT_MSAA_MAX, 4) \
	ENUM_END(ViewportMSAA) \
	ENUM_BEGIN(ViewportScreenSpaceAA) \
	CONST(ViewportScreenSpaceAA, VIEWPORT_SCREEN_SPACE_AA_DISABLED, 0) \
	CONST(ViewportScreenSpaceAA, VIEWPORT_SCREEN_SPACE_AA_FXAA, 1) \
	CONST(ViewportScreenSpaceAA, VIEWPORT_SCREEN_SPACE_AA_MAX, 2) \
	ENUM_END(ViewportScreenSpaceAA) \
	ENUM_BEGIN(ViewportOcclusionCullingBuildQuality) \
	CONST(ViewportOcclusionCullingBuildQuality, VIEWPORT_OCCLUSION_BUILD_QUALITY_LOW, 0) \
	CONST(ViewportOcclusionCullingBuildQuality, VIEWPORT_OCCLUSION_BUILD_QUALITY_MEDIUM, 1) \
	CONST(ViewportOcclusionCullingBuildQuality, VIEWPORT_OCCLUSION_BUILD_QUALITY_HIGH, 2) \
	ENUM_END(ViewportOcclusionCullingBuildQuality) \
	ENUM_BEGIN(ViewportRenderInfo) \
	CONST(ViewportRenderInfo, VIEWPORT_RENDER_INFO_OBJECTS_IN_FRAME, 0) \
	CONST(ViewportRenderInfo, VIEWPORT_RENDER_INFO_PRIMITIVES_IN_FRAME, 1) \
	CONST(ViewportRenderInfo, VIEWPORT_RENDER_INFO_DRAW_CALLS_IN_FRAME, 2) \
	CONST(ViewportRenderInfo, VIEWPORT_RENDER_INFO_MAX, 3) \
	ENUM_END(ViewportRenderInfo) \
	ENUM_BEGIN(ViewportRenderInfoType) \
	CONST(ViewportRenderInfoType, VIEWPORT_RENDER_INFO_TYPE_VISIBLE, 0) \
	CONST(ViewportRenderInfoType, VIEWPORT_RENDER_INFO_TYPE_SHADOW, 1) \
	CONST(ViewportRenderInfoType, VIEWPORT_RENDER_INFO_TYPE_MAX, 2) \
	ENUM_END(ViewportRenderInfoType) \
	ENUM_BEGIN(ViewportDebugDraw) \
	CONST(ViewportDebugDraw, VIEWPORT_DEBUG_DRAW_DISABLED, 0) \
	CONST(ViewportDebugDraw, VIEWPORT_DEBUG_DRAW_UNSHADED, 1) \
	CONST(ViewportDebugDraw, VIEWPORT_DEBUG_DRAW_LIGHTING, 2) \
	CONST(ViewportDebugDraw, VIEWPORT_DEBUG_DRAW_OVERDRAW, 3) \
	CONST(ViewportDebugDraw, VIEWPORT_DEBUG_DRAW_WIREFRAME, 4) \
	CONST(ViewportDebugDraw, VIEWPORT_DEBUG_DRAW_NORMAL_BUFFER, 5) \
	CONST(ViewportDebugDraw, VIEWPORT_DEBUG_DRAW_VOXEL_GI_ALBEDO, 6) \
	CONST(ViewportDebugDraw, VIEWPORT_DEBUG_DRAW_VOXEL_GI_LIGHTING, 7) \
	CONST(ViewportDebugDraw, VIEWPORT_DEBUG_DRAW_VOXEL_GI_EMISSION, 8) \
	CONST(ViewportDebugDraw, VIEWPORT_DEBUG_DRAW_SHADOW_ATLAS, 9) \
	CONST(ViewportDebugDraw, VIEWPORT_DEBUG_DRAW_DIRECTIONAL_SHADOW_ATLAS, 10) \
	CONST(ViewportDebugDraw, VIEWPORT_DEBUG_DRAW_SCENE_LUMINANCE, 11) \
	CONST(ViewportDebugDraw, VIEWPORT_DEBUG_DRAW_SSAO, 12) \
	CONST(ViewportDebugDraw, VIEWPORT_DEBUG_DRAW_SSIL, 13) \
	CONST(ViewportDebugDraw, VIEWPORT_DEBUG_DRAW_PSSM_SPLITS, 14) \
	CONST(ViewportDebugDraw, VIEWPORT_DEBUG_DRAW_DECAL_ATLAS, 15) \
	CONST(ViewportDebugDraw, VIEWPORT_DEBUG_DRAW_SDFGI, 16) \
	CONST(ViewportDebugDraw, VIEWPORT_DEBUG_DRAW_SDFGI_PROBES, 17) \
	CONST(ViewportDebugDraw, VIEWPORT_DEBUG_DRAW_GI_BUFFER, 18) \
	CONST(ViewportDebugDraw, VIEWPORT_DEBUG_DRAW_DISABLE_LOD, 19) \
	CONST(ViewportDebugDraw, VIEWPORT_DEBUG_DRAW_CLUSTER_OMNI_LIGHTS, 20) \
	CONST(ViewportDebugDraw, VIEWPORT_DEBUG_DRAW_CLUSTER_SPOT_LIGHTS, 21) \
	CONST(ViewportDebugDraw, VIEWPORT_DEBUG_DRAW_CLUSTER_DECALS, 22) \
	CONST(ViewportDebugDraw, VIEWPORT_DEBUG_DRAW_CLUSTER_REFLECTION_PROBES, 23) \
	CONST(ViewportDebugDraw, VIEWPORT_DEBUG_DRAW_OCCLUDERS, 24) \
	CONST(ViewportDebugDraw, VIEWPORT_DEBUG_DRAW_MOTION_VECTORS, 25) \
	ENUM_END(ViewportDebugDraw) \
	ENUM_BEGIN(SkyMode) \
	CONST(SkyMode, SKY_MODE_AUTOMATIC, 0) \
	CONST(SkyMode, SKY_MODE_QUALITY, 1) \
	CONST(SkyMode, SKY_MODE_INCREMENTAL, 2) \
	CONST(SkyMode, SKY_MODE_REALTIME, 3) \
	ENUM_END(SkyMode) \
	ENUM_BEGIN(EnvironmentBG) \
	CONST(EnvironmentBG, ENV_BG_CLEAR_COLOR, 0) \
	CONST(EnvironmentBG, ENV_BG_COLOR, 1) \
	CONST(EnvironmentBG, ENV_BG_SKY, 2) \
	CONST(EnvironmentBG, ENV_BG_CANVAS, 3) \
	CONST(EnvironmentBG, ENV_BG_KEEP, 4) \
	CONST(EnvironmentBG, ENV_BG_CAMERA_FEED, 5) \
	CONST(EnvironmentBG, ENV_BG_MAX, 6) \
	ENUM_END(EnvironmentBG) \
	ENUM_BEGIN(EnvironmentAmbientSource) \
	CONST(EnvironmentAmbientSource, ENV_AMBIENT_SOURCE_BG, 0) \
	CONST(EnvironmentAmbientSource, ENV_AMBIENT_SOURCE_DISABLED, 1) \
	CONST(EnvironmentAmbientSource, ENV_AMBIENT_SOURCE_COLOR, 2) \
	CONST(EnvironmentAmbientSource, ENV_AMBIENT_SOURCE_SKY, 3) \
	ENUM_END(EnvironmentAmbientSource) \
	ENUM_BEGIN(EnvironmentReflectionSource) \
	CONST(EnvironmentReflectionSource, ENV_REFLECTION_SOURCE_BG, 0) \
	CONST(EnvironmentReflectionSource, ENV_REFLECTION_SOURCE_DISABLED, 1) \
	CONST(EnvironmentReflectionSource, ENV_REFLECTION_SOURCE_SKY, 2) \
	ENUM_END(EnvironmentReflectionSource) \
	ENUM_BEGIN(EnvironmentGlowBlendMode) \
	CONST(EnvironmentGlowBlendMode, ENV_GLOW_BLEND_MODE_ADDITIVE, 0) \
	CONST(EnvironmentGlowBlendMode, ENV_GLOW_BLEND_MODE_SCREEN, 1) \
	CONST(EnvironmentGlowBlendMode, ENV_GLOW_BLEND_MODE_SOFTLIGHT, 2) \
	CONST(EnvironmentGlowBlendMode, ENV_GLOW_BLEND_MODE_REPLACE, 3) \
	CONST(EnvironmentGlowBlendMode, ENV_GLOW_BLEND_MODE_MIX, 4) \
	ENUM_END(EnvironmentGlowBlendMode) \
	ENUM_BEGIN(EnvironmentToneMapper) \
	CONST(EnvironmentToneMapper, ENV_TONE_MAPPER_LINEAR, 0) \
	CONST(EnvironmentToneMapper, ENV_TONE_MAPPER_REINHARD, 1) \
	CONST(EnvironmentToneMapper, ENV_TONE_MAPPER_FILMIC, 2) \
	CONST(EnvironmentToneMapper, ENV_TONE_MAPPER_ACES, 3) \
	ENUM_END(EnvironmentToneMapper) \
	ENUM_BEGIN(EnvironmentSSRRoughnessQuality) \
	CONST(EnvironmentSSRRoughnessQuality, ENV_SSR_ROUGHNESS_QUALITY_DISABLED, 0) \
	CONST(EnvironmentSSRRoughnessQuality, ENV_SSR_ROUGHNESS_QUALITY_LOW, 1) \
	CONST(EnvironmentSSRRoughnessQuality, ENV_SSR_ROUGHNESS_QUALITY_MEDIUM, 2) \
	CONST(EnvironmentSSRRoughnessQuality, ENV_SSR_ROUGHNESS_QUALITY_HIGH, 3) \
	ENUM_END(EnvironmentSSRRoughnessQuality) \
	ENUM_BEGIN(EnvironmentSSAOQuality) \
	CONST(EnvironmentSSAOQuality, ENV_SSAO_QUALITY_VERY_LOW, 0) \
	CONST(EnvironmentSSAOQuality, ENV_SSAO_QUALITY_LOW, 1) \
	CONST(EnvironmentSSAOQuality, ENV_SSAO_QUALITY_MEDIUM, 2) \
	CONST(EnvironmentSSAOQuality, ENV_SSAO_QUALITY_HIGH, 3) \
	CONST(EnvironmentSSAOQuality, ENV_SSAO_QUALITY_ULTRA, 4) \
	ENUM_END(EnvironmentSSAOQuality) \
	ENUM_BEGIN(EnvironmentSSILQuality) \
	CONST(EnvironmentSSILQuality, ENV_SSIL_QUALITY_VERY_LOW, 0) \
	CONST(EnvironmentSSILQuality, ENV_SSIL_QUALITY_LOW, 1) \
	CONST(EnvironmentSSILQuality, ENV_SSIL_QUALITY_MEDIUM, 2) \
	CONST(EnvironmentSSILQuality, ENV_SSIL_QUALITY_HIGH, 3) \
	CONST(EnvironmentSSILQuality, ENV_SSIL_QUALITY_ULTRA, 4) \
	ENUM_END(EnvironmentSSILQuality) \
	ENUM_BEGIN(EnvironmentSDFGIYScale) \
	CONST(EnvironmentSDFGIYScale, ENV_SDFGI_Y_SCALE_50_PERCENT, 0) \
	CONST(EnvironmentSDFGIYScale, ENV_SDFGI_Y_SCALE_75_PERCENT, 1) \
	CONST(EnvironmentSDFGIYScale, ENV_SDFGI_Y_SCALE_100_PERCENT, 2) \
	ENUM_END(EnvironmentSDFGIYScale) \
	ENUM_BEGIN(EnvironmentSDFGIRayCount) \
	CONST(EnvironmentSDFGIRayCount, ENV_SDFGI_RAY_COUNT_4, 0) \
	CONST(EnvironmentSDFGIRayCount, ENV_SDFGI_RAY_COUNT_8, 1) \
	CONST(EnvironmentSDFGIRayCount, ENV_SDFGI_RAY_COUNT_16, 2) \
	CONST(EnvironmentSDFGIRayCount, ENV_SDFGI_RAY_COUNT_32, 3) \
	CONST(EnvironmentSDFGIRayCount, ENV_SDFGI_RAY_COUNT_64, 4) \
	CONST(EnvironmentSDFGIRayCount, ENV_SDFGI_RAY_COUNT_96, 5) \
	CONST(EnvironmentSDFGIRayCount, ENV_SDFGI_RAY_COUNT_128, 6) \
	CONST(EnvironmentSDFGIRayCount, ENV_SDFGI_RAY_COUNT_MAX, 7) \
	ENUM_END(EnvironmentSDFGIRayCount) \
	ENUM_BEGIN(EnvironmentSDFGIFramesToConverge) \
	CONST(EnvironmentSDFGIFramesToConverge, ENV_SDFGI_CONVERGE_IN_5_FRAMES, 0) \
	CONST(EnvironmentSDFGIFramesToConverge, ENV_SDFGI_CONVERGE_IN_10_FRAMES, 1) \
	CONST(EnvironmentSDFGIFramesToConverge, ENV_SDFGI_CONVERGE_IN_15_FRAMES, 2) \
	CONST(EnvironmentSDFGIFramesToConverge, ENV_SDFGI_CONVERGE_IN_20_FRAMES, 3) \
	CONST(EnvironmentSDFGIFramesToConverge, ENV_SDFGI_CONVERGE_IN_25_FRAMES, 4) \
	CONST(EnvironmentSDFGIFramesToConverge, ENV_SDFGI_CONVERGE_IN_30_FRAMES, 5) \
	CONST(EnvironmentSDFGIFramesToConverge, ENV_SDFGI_CONVERGE_MAX, 6) \
	ENUM_END(EnvironmentSDFGIFramesToConverge) \
	ENUM_BEGIN(EnvironmentSDFGIFramesToUpdateLight) \
	CONST(EnvironmentSDFGIFramesToUpdateLight, ENV_SDFGI_UPDATE_LIGHT_IN_1_FRAME, 0) \
	CONST(EnvironmentSDFGIFramesToUpdateLight, ENV_SDFGI_UPDATE_LIGHT_IN_2_FRAMES, 1) \
	CONST(EnvironmentSDFGIFramesToUpdateLight, ENV_SDFGI_UPDATE_LIGHT_IN_4_FRAMES, 2) \
	CONST(EnvironmentSDFGIFramesToUpdateLight, ENV_SDFGI_UPDATE_LIGHT_IN_8_FRAMES, 3) \
	CONST(EnvironmentSDFGIFramesToUpdateLight, ENV_SDFGI_UPDATE_LIGHT_IN_16_FRAMES, 4) \
	CONST(EnvironmentSDFGIFramesToUpdateLight, ENV_SDFGI_UPDATE_LIGHT_MAX, 5) \
	ENUM_END(EnvironmentSDFGIFramesToUpdateLight) \
	ENUM_BEGIN(SubSurfaceScatteringQuality) \
	CONST(SubSurfaceScatteringQuality, SUB_SURFACE_SCATTERING_QUALITY_DISABLED, 0) \
	CONST(SubSurfaceScatteringQuality, SUB_SURFACE_SCATTERING_QUALITY_LOW, 1) \
	CONST(SubSurfaceScatteringQuality, SUB_SURFACE_SCATTERING_QUALITY_MEDIUM, 2) \
	CONST(SubSurfaceScatteringQuality, SUB_SURFACE_SCATTERING_QUALITY_HIGH, 3) \
	ENUM_END(SubSurfaceScatteringQuality) \
	ENUM_BEGIN(DOFBokehShape) \
	CONST(DOFBokehShape, DOF_BOKEH_BOX, 0) \
	CONST(DOFBokehShape, DOF_BOKEH_HEXAGON, 1) \
	CONST(DOFBokehShape, DOF_BOKEH_CIRCLE, 2) \
	ENUM_END(DOFBokehShape) \
	ENUM_BEGIN(DOFBlurQuality) \
	CONST(DOFBlurQuality, DOF_BLUR_QUALITY_VERY_LOW, 0) \
	CONST(DOFBlurQuality, DOF_BLUR_QUALITY_LOW, 1) \
	CONST(DOFBlurQuality, DOF_BLUR_QUALITY_MEDIUM, 2) \
	CONST(DOFBlurQuality, DOF_BLUR_QUALITY_HIGH, 3) \
	ENUM_END(DOFBlurQuality) \
	ENUM_BEGIN(InstanceType) \
	CONST(InstanceType, INSTANCE_NONE, 0) \
	CONST(InstanceType, INSTANCE_MESH, 1) \
	CONST(InstanceType, INSTANCE_MULTIMESH, 2) \
	CONST(InstanceType, INSTANCE_PARTICLES, 3) \
	CONST(InstanceType, INSTANCE_PARTICLES_COLLISION, 4) \
	CONST(InstanceType, INSTANCE_LIGHT, 5) \
	CONST(InstanceType, INSTANCE_REFLECTION_PROBE, 6) \
	CONST(InstanceType, INSTANCE_DECAL, 7) \
	CONST(InstanceType, INSTANCE_VOXEL_GI, 8) \
	CONST(InstanceType, INSTANCE_LIGHTMAP, 9) \
	CONST(InstanceType, INSTANCE_OCCLUDER, 10) \
	CONST(InstanceType, INSTANCE_VISIBLITY_NOTIFIER, 11) \
	CONST(InstanceType, INSTANCE_FOG_VOLUME, 12) \
	CONST(InstanceType, INSTANCE_MAX, 13) \
	CONST(InstanceType, INSTANCE_GEOMETRY_MASK, 14) \
	ENUM_END(InstanceType) \
	ENUM_BEGIN(InstanceFlags) \
	CONST(InstanceFlags, INSTANCE_FLAG_USE_BAKED_LIGHT, 0) \
	CONST(InstanceFlags, INSTANCE_FLAG_USE_DYNAMIC_GI, 1) \
	CONST(InstanceFlags, INSTANCE_FLAG_DRAW_NEXT_FRAME_IF_VISIBLE, 2) \
	CONST(InstanceFlags, INSTANCE_FLAG_IGNORE_OCCLUSION_CULLING, 3) \
	CONST(InstanceFlags, INSTANCE_FLAG_MAX, 4) \
	ENUM_END(InstanceFlags) \
	ENUM_BEGIN(ShadowCastingSetting) \
	CONST(ShadowCastingSetting, SHADOW_CASTING_SETTING_OFF, 0) \
	CONST(ShadowCastingSetting, SHADOW_CASTING_SETTING_ON, 1) \
	CONST(ShadowCastingSetting, SHADOW_CASTING_SETTING_DOUBLE_SIDED, 2) \
	CONST(ShadowCastingSetting, SHADOW_CASTING_SETTING_SHADOWS_ONLY, 3) \
	ENUM_END(ShadowCastingSetting) \
	ENUM_BEGIN(VisibilityRangeFadeMode) \
	CONST(VisibilityRangeFadeMode, VISIBILITY_RANGE_FADE_DISABLED, 0) \
	CONST(VisibilityRangeFadeMode, VISIBILITY_RANGE_FADE_SELF, 1) \
	CONST(VisibilityRangeFadeMode, VISIBILITY_RANGE_FADE_DEPENDENCIES, 2) \
	ENUM_END(VisibilityRangeFadeMode) \
	ENUM_BEGIN(BakeChannels) \
	CONST(BakeChannels, BAKE_CHANNEL_ALBEDO_ALPHA, 0) \
	CONST(BakeChannels, BAKE_CHANNEL_NORMAL, 1) \
	CONST(BakeChannels, BAKE_CHANNEL_ORM, 2) \
	CONST(BakeChannels, BAKE_CHANNEL_EMISSION, 3) \
	ENUM_END(BakeChannels) \
	ENUM_BEGIN(CanvasTextureChannel) \
	CONST(CanvasTextureChannel, CANVAS_TEXTURE_CHANNEL_DIFFUSE, 0) \
	CONST(CanvasTextureChannel, CANVAS_TEXTURE_CHANNEL_NORMAL, 1) \
	CONST(CanvasTextureChannel, CANVAS_TEXTURE_CHANNEL_SPECULAR, 2) \
	ENUM_END(CanvasTextureChannel) \
	ENUM_BEGIN(NinePatchAxisMode) \
	CONST(NinePatchAxisMode, NINE_PATCH_STRETCH, 0) \
	CONST(NinePatchAxisMode, NINE_PATCH_TILE, 1) \
	CONST(NinePatchAxisMode, NINE_PATCH_TILE_FIT, 2) \
	ENUM_END(NinePatchAxisMode) \
	ENUM_BEGIN(CanvasItemTextureFilter) \
	CONST(CanvasItemTextureFilter, CANVAS_ITEM_TEXTURE_FILTER_DEFAULT, 0) \
	CONST(CanvasItemTextureFilter, CANVAS_ITEM_TEXTURE_FILTER_NEAREST, 1) \
	CONST(CanvasItemTextureFilter, CANVAS_ITEM_TEXTURE_FILTER_LINEAR, 2) \
	CONST(CanvasItemTextureFilter, CANVAS_ITEM_TEXTURE_FILTER_NEAREST_WITH_MIPMAPS, 3) \
	CONST(CanvasItemTextureFilter, CANVAS_ITEM_TEXTURE_FILTER_LINEAR_WITH_MIPMAPS, 4) \
	CONST(CanvasItemTextureFilter, CANVAS_ITEM_TEXTURE_FILTER_NEAREST_WITH_MIPMAPS_ANISOTROPIC, 5) \
	CONST(CanvasItemTextureFilter, CANVAS_ITEM_TEXTURE_FILTER_LINEAR_WITH_MIPMAPS_ANISOTROPIC, 6) \
	CONST(CanvasItemTextureFilter, CANVAS_ITEM_TEXTURE_FILTER_MAX, 7) \
	ENUM_END(CanvasItemTextureFilter) \
	ENUM_BEGIN(CanvasItemTextureRepeat) \
	CONST(CanvasItemTextureRepeat, CANVAS_ITEM_TEXTURE_REPEAT_DEFAULT, 0) \
	CONST(CanvasItemTextureRepeat, CANVAS_ITEM_TEXTURE_REPEAT_DISABLED, 1) \
	CONST(CanvasItemTextureRepeat, CANVAS_ITEM_TEXTURE_REPEAT_ENABLED, 2) \
	CONST(CanvasItemTextureRepeat, CANVAS_ITEM_TEXTURE_REPEAT_MIRROR, 3) \
	CONST(CanvasItemTextureRepeat, CANVAS_ITEM_TEXTURE_REPEAT_MAX, 4) \
	ENUM_END(CanvasItemTextureRepeat) \
	ENUM_BEGIN(CanvasGroupMode) \
	CONST(CanvasGroupMode, CANVAS_GROUP_MODE_DISABLED, 0) \
	CONST(CanvasGroupMode, CANVAS_GROUP_MODE_OPAQUE, 1) \
	CONST(CanvasGroupMode, CANVAS_GROUP_MODE_TRANSPARENT, 2) \
	ENUM_END(CanvasGroupMode) \
	ENUM_BEGIN(CanvasLightMode) \
	CONST(CanvasLightMode, CANVAS_LIGHT_MODE_POINT, 0) \
	CONST(CanvasLightMode, CANVAS_LIGHT_MODE_DIRECTIONAL, 1) \
	ENUM_END(CanvasLightMode) \
	ENUM_BEGIN(CanvasLightBlendMode) \
	CONST(CanvasLightBlendMode, CANVAS_LIGHT_BLEND_MODE_ADD, 0) \
	CONST(CanvasLightBlendMode, CANVAS_LIGHT_BLEND_MODE_SUB, 1) \
	CONST(CanvasLightBlendMode, CANVAS_LIGHT_BLEND_MODE_MIX, 2) \
	ENUM_END(CanvasLightBlendMode) \
	ENUM_BEGIN(CanvasLightShadowFilter) \
	CONST(CanvasLightShadowFilter, CANVAS_LIGHT_FILTER_NONE, 0) \
	CONST(CanvasLightShadowFilter, CANVAS_LIGHT_FILTER_PCF5, 1) \
	CONST(CanvasLightShadowFilter, CANVAS_LIGHT_FILTER_PCF13, 2) \
	CONST(CanvasLightShadowFilter, CANVAS_LIGHT_FILTER_MAX, 3) \
	ENUM_END(CanvasLightShadowFilter) \
	ENUM_BEGIN(CanvasOccluderPolygonCullMode) \
	CONST(CanvasOccluderPolygonCullMode, CANVAS_OCCLUDER_POLYGON_CULL_DISABLED, 0) \
	CONST(CanvasOccluderPolygonCullMode, CANVAS_OCCLUDER_POLYGON_CULL_CLOCKWISE, 1) \
	CONST(CanvasOccluderPolygonCullMode, CANVAS_OCCLUDER_POLYGON_CULL_COUNTER_CLOCKWISE, 2) \
	ENUM_END(CanvasOccluderPolygonCullMode) \
	ENUM_BEGIN(GlobalVariableType) \
	CONST(GlobalVariableType, GLOBAL_VAR_TYPE_BOOL, 0) \
	CONST(GlobalVariableType, GLOBAL_VAR_TYPE_BVEC2, 1) \
	CONST(GlobalVariableType, GLOBAL_VAR_TYPE_BVEC3, 2) \
	CONST(GlobalVariableType, GLOBAL_VAR_TYPE_BVEC4, 3) \
	CONST(GlobalVariableType, GLOBAL_VAR_TYPE_INT, 4) \
	CONST(GlobalVariableType, GLOBAL_VAR_TYPE_IVEC2, 5) \
	CONST(GlobalVariableType, GLOBAL_VAR_TYPE_IVEC3, 6) \
	CONST(GlobalVariableType, GLOBAL_VAR_TYPE_IVEC4, 7) \
	CONST(GlobalVariableType, GLOBAL_VAR_TYPE_RECT2I, 8) \
	CONST(GlobalVariableType, GLOBAL_VAR_TYPE_UINT, 9) \
	CONST(GlobalVariableType, GLOBAL_VAR_TYPE_UVEC2, 10) \
	CONST(GlobalVariableType, GLOBAL_VAR_TYPE_UVEC3, 11) \
	CONST(GlobalVariableType, GLOBAL_VAR_TYPE_UVEC4, 12) \
	CONST(GlobalVariableType, GLOBAL_VAR_TYPE_FLOAT, 13) \
	CONST(GlobalVariableType, GLOBAL_VAR_TYPE_VEC2, 14) \
	CONST(GlobalVariableType, GLOBAL_VAR_TYPE_VEC3, 15) \
	CONST(GlobalVariableType, GLOBAL_VAR_TYPE_VEC4, 16) \
	CONST(GlobalVariableType, GLOBAL_VAR_TYPE_COLOR, 17) \
	CONST(GlobalVariableType, GLOBAL_VAR_TYPE_RECT2, 18) \
	CONST(GlobalVariableType, GLOBAL_VAR_TYPE_MAT2, 19) \
	CONST(GlobalVariableType, GLOBAL_VAR_TYPE_MAT3, 20) \
	CONST(GlobalVariableType, GLOBAL_VAR_TYPE_MAT4, 21) \
	CONST(GlobalVariableType, GLOBAL_VAR_TYPE_TRANSFORM_2D, 22) \
	CONST(GlobalVariableType, GLOBAL_VAR_TYPE_TRANSFORM, 23) \
	CONST(GlobalVariableType, GLOBAL_VAR_TYPE_SAMPLER2D, 24) \
	CONST(GlobalVariableType, GLOBAL_VAR_TYPE_SAMPLER2DARRAY, 25) \
	CONST(GlobalVariableType, GLOBAL_VAR_TYPE_SAMPLER3D, 26) \
	CONST(GlobalVariableType, GLOBAL_VAR_TYPE_SAMPLERCUBE, 27) \
	CONST(GlobalVariableType, GLOBAL_VAR_TYPE_MAX, 28) \
	ENUM_END(GlobalVariableType) \
	ENUM_BEGIN(RenderingInfo) \
	CONST(RenderingInfo, RENDERING_INFO_TOTAL_OBJECTS_IN_FRAME, 0) \
	CONST(RenderingInfo, RENDERING_INFO_TOTAL_PRIMITIVES_IN_FRAME, 1) \
	CONST(RenderingInfo, RENDERING_INFO_TOTAL_DRAW_CALLS_IN_FRAME, 2) \
	CONST(RenderingInfo, RENDERING_INFO_TEXTURE_MEM_USED, 3) \
	CONST(RenderingInfo, RENDERING_INFO_BUFFER_MEM_USED, 4) \
	CONST(RenderingInfo, RENDERING_INFO_VIDEO_MEM_USED, 5) \
	ENUM_END(RenderingInfo) \
	ENUM_BEGIN(Features) \
	CONST(Features, FEATURE_SHADERS, 0) \
	CONST(Features, FEATURE_MULTITHREADED, 1) \
	ENUM_END(Features)
// clang-format on
