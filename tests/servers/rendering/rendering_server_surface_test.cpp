#include "servers/rendering/rendering_server.h"

#include "tests/servers/rendering/recording_rendering_server.h"
#include "tests/servers/rendering/rendering_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

namespace {

using RS = RenderingServer;

uint32_t word_at(const Vector<uint8_t> &p_data, int p_offset) {
	uint32_t word = 0;
	memcpy(&word, p_data.ptr() + p_offset, 4);
	return word;
}

template <typename... T>
Array array_of(const T &...p_values) {
	Array array;
	(array.push_back(Variant(p_values)), ...);
	return array;
}

Array surface_arrays() {
	Array arrays;
	arrays.resize(RS::ARRAY_MAX);
	return arrays;
}

class SurfaceTest : public testing::Test {
protected:
	ReportCapture reports;
	RecordingRenderingServer server;

	RS::SurfaceData pack(const Array &p_arrays, uint32_t p_compress = 0, const Array &p_blend_shapes = Array(), const Dictionary &p_lods = Dictionary()) {
		RS::SurfaceData surface;
		EXPECT_EQ(server.mesh_create_surface_data_from_arrays(&surface, RS::PRIMITIVE_TRIANGLES, p_arrays, p_blend_shapes, p_lods, p_compress), OK);
		return surface;
	}
	Error pack_error(const Array &p_arrays, uint32_t p_compress = 0, const Array &p_blend_shapes = Array()) {
		RS::SurfaceData surface;
		return server.mesh_create_surface_data_from_arrays(&surface, RS::PRIMITIVE_TRIANGLES, p_arrays, p_blend_shapes, Dictionary(), p_compress);
	}
	std::vector<std::string> errors() const {
		std::vector<std::string> found;
		for (const CapturedReport &report : reports.reports) {
			found.push_back(report.message.empty() ? report.error : report.error + " | " + report.message);
		}
		return found;
	}
};

// Offsets and strides of a format.

struct OffsetCase {
	uint32_t format;
	int vertex_count;
	int index_count;
	std::vector<std::pair<int, uint32_t>> offsets;
	uint32_t vertex_stride, attribute_stride, skin_stride;
};

class SurfaceOffsets : public SurfaceTest, public testing::WithParamInterface<OffsetCase> {};

TEST_P(SurfaceOffsets, FollowTheFormat) {
	const OffsetCase &c = GetParam();
	uint32_t offsets[RS::ARRAY_MAX];
	uint32_t vertex, attribute, skin;
	server.mesh_surface_make_offsets_from_format(c.format, c.vertex_count, c.index_count, offsets, vertex, attribute, skin);
	for (const std::pair<int, uint32_t> &expected : c.offsets) {
		EXPECT_EQ(offsets[expected.first], expected.second) << "array " << expected.first;
	}
	EXPECT_EQ(vertex, c.vertex_stride);
	EXPECT_EQ(attribute, c.attribute_stride);
	EXPECT_EQ(skin, c.skin_stride);
	EXPECT_EQ(reports.count(), 0u);
}

constexpr uint32_t BONES_AND_WEIGHTS = RS::ARRAY_FORMAT_VERTEX | RS::ARRAY_FORMAT_BONES | RS::ARRAY_FORMAT_WEIGHTS;

INSTANTIATE_TEST_SUITE_P(Table, SurfaceOffsets,
		testing::Values(
				OffsetCase{ 4119, 100, 300, { { RS::ARRAY_VERTEX, 0 }, { RS::ARRAY_NORMAL, 12 }, { RS::ARRAY_TANGENT, 16 }, { RS::ARRAY_TEX_UV, 0 }, { RS::ARRAY_INDEX, 2 } }, 20, 8, 0 },
				OffsetCase{ 4119 | RS::ARRAY_FLAG_USE_2D_VERTICES, 100, 300, { { RS::ARRAY_NORMAL, 8 }, { RS::ARRAY_TANGENT, 12 } }, 16, 8, 0 },
				OffsetCase{ BONES_AND_WEIGHTS, 10, 0, { { RS::ARRAY_BONES, 0 }, { RS::ARRAY_WEIGHTS, 8 } }, 12, 0, 16 },
				OffsetCase{ BONES_AND_WEIGHTS | RS::ARRAY_FLAG_USE_8_BONE_WEIGHTS, 10, 0, { { RS::ARRAY_WEIGHTS, 16 } }, 12, 0, 32 },
				OffsetCase{ 1622345, 10, 0, { { RS::ARRAY_COLOR, 0 }, { RS::ARRAY_CUSTOM0, 4 }, { RS::ARRAY_CUSTOM2, 16 } }, 12, 24, 0 },
				// A custom format for an absent channel changes nothing.
				OffsetCase{ RS::ARRAY_FORMAT_VERTEX | (RS::ARRAY_CUSTOM_RGBA_FLOAT << RS::ARRAY_FORMAT_CUSTOM1_SHIFT), 10, 0, {}, 12, 0, 0 },
				OffsetCase{ RS::ARRAY_FORMAT_VERTEX | RS::ARRAY_FORMAT_INDEX, 65535, 3, { { RS::ARRAY_INDEX, 2 } }, 12, 0, 0 },
				OffsetCase{ RS::ARRAY_FORMAT_VERTEX | RS::ARRAY_FORMAT_INDEX, 65536, 3, { { RS::ARRAY_INDEX, 4 } }, 12, 0, 0 },
				OffsetCase{ 0, 10, 0, { { RS::ARRAY_VERTEX, 0 } }, 0, 0, 0 }));

TEST_F(SurfaceTest, IndexBitWithoutIndicesReportsAndKeepsTheStrides) {
	uint32_t offsets[RS::ARRAY_MAX];
	uint32_t vertex, attribute, skin;
	server.mesh_surface_make_offsets_from_format(4119, 100, 0, offsets, vertex, attribute, skin);
	EXPECT_EQ(errors(), std::vector<std::string>{ "index_array_len==NO_INDEX_ARRAY" });
	EXPECT_EQ(vertex, 20u);
	EXPECT_EQ(attribute, 8u);
	EXPECT_EQ(server.mesh_surface_get_format_offset(4119, 100, RS::ARRAY_INDEX), 0u);
	EXPECT_EQ(server.mesh_surface_get_format_skin_stride(BONES_AND_WEIGHTS | RS::ARRAY_FLAG_USE_8_BONE_WEIGHTS, 1), 32u);
}

// Quantised channels.

struct NormalCase {
	Vector3 normal;
	uint32_t word;
};

class NormalPacking : public SurfaceTest, public testing::WithParamInterface<NormalCase> {};

TEST_P(NormalPacking, GivesTheWord) {
	Array arrays = surface_arrays();
	arrays[RS::ARRAY_VERTEX] = PackedVector3Array({ Vector3() });
	arrays[RS::ARRAY_NORMAL] = PackedVector3Array({ GetParam().normal });
	const RS::SurfaceData surface = pack(arrays);
	EXPECT_EQ(word_at(surface.vertex_data, 12), GetParam().word);
}

const float NaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(Table, NormalPacking,
		testing::Values(
				NormalCase{ Vector3(0, 0, 1), 1073217023 },
				NormalCase{ Vector3(0, 0, -1), 523775 },
				NormalCase{ Vector3(1, 0, 0), 536346623 },
				NormalCase{ Vector3(3, -2, 0), 1023 | (0u << 10) | (511u << 20) },
				NormalCase{ Vector3(NaN, 0, 1), 0 | (511u << 10) | (1023u << 20) }));

TEST_F(SurfaceTest, TangentsColoursAndWeightsQuantise) {
	Array arrays = surface_arrays();
	arrays[RS::ARRAY_VERTEX] = PackedVector3Array({ Vector3(), Vector3(), Vector3() });
	arrays[RS::ARRAY_TANGENT] = PackedFloat32Array({ 1, 0, 0, 1, 1, 0, 0, -1, 1, 0, 0, NaN });
	arrays[RS::ARRAY_COLOR] = PackedColorArray({ Color(1, 0.5, 0, 2), Color(NaN, -1, 0.2f, 1), Color() });
	arrays[RS::ARRAY_BONES] = PackedInt32Array({ 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3 });
	arrays[RS::ARRAY_WEIGHTS] = PackedFloat32Array({ 0.5f, 1.0f, 1.5f, -0.1f, NaN, 0, 0, 0, 1, 0, 0, 0 });
	const RS::SurfaceData surface = pack(arrays);

	EXPECT_EQ(word_at(surface.vertex_data, 12), 3757572095u);
	EXPECT_EQ(word_at(surface.vertex_data, 16 + 12), 536346623u);
	EXPECT_EQ(word_at(surface.vertex_data, 32 + 12), 536346623u);
	const uint8_t *colours = surface.attribute_data.ptr();
	EXPECT_EQ(std::vector<int>(colours, colours + 8), (std::vector<int>{ 255, 127, 0, 255, 0, 0, 51, 255 }));
	uint16_t weights[4];
	memcpy(weights, surface.skin_data.ptr() + 8, 8);
	EXPECT_EQ(std::vector<int>(weights, weights + 4), (std::vector<int>{ 32767, 65535, 65535, 0 }));
	memcpy(weights, surface.skin_data.ptr() + 16 + 8, 2);
	EXPECT_EQ(weights[0], 0);

	arrays[RS::ARRAY_TANGENT] = PackedFloat64Array({ 1, 0, 0, 1, 1, 0, 0, -1, 1, 0, 0, 0 });
	EXPECT_EQ(pack(arrays).vertex_data, surface.vertex_data);
}

// The words agree bit for bit with an independent computation (tests/data/servers).
TEST_F(SurfaceTest, RandomUnitNormalsMatchTheReferenceWords) {
	std::ifstream file(OZMAR_TEST_DATA "/servers/normal_words.bin", std::ios::binary);
	ASSERT_TRUE(file.good());
	std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
	const int count = int(bytes.size() / 16);
	ASSERT_EQ(count, 10000);
	PackedVector3Array normals;
	std::vector<uint32_t> words(count);
	for (int i = 0; i < count; i++) {
		float xyz[3];
		memcpy(xyz, &bytes[i * 16], 12);
		memcpy(&words[i], &bytes[i * 16 + 12], 4);
		normals.push_back(Vector3(xyz[0], xyz[1], xyz[2]));
	}
	Array arrays = surface_arrays();
	PackedVector3Array positions;
	positions.resize(count);
	arrays[RS::ARRAY_VERTEX] = positions;
	arrays[RS::ARRAY_NORMAL] = normals;
	const RS::SurfaceData surface = pack(arrays);
	int mismatches = 0;
	for (int i = 0; i < count; i++) {
		mismatches += word_at(surface.vertex_data, i * 16 + 12) != words[i] ? 1 : 0;
	}
	EXPECT_EQ(mismatches, 0);
}

// Boxes, indices, levels of detail.

TEST_F(SurfaceTest, BoxesCoverPositionsBlendShapesAndBones) {
	Array arrays = surface_arrays();
	arrays[RS::ARRAY_VERTEX] = PackedVector3Array({ Vector3(1, 1, 1) });
	arrays[RS::ARRAY_BONES] = PackedInt32Array({ 2, 0, 0, 0 });
	arrays[RS::ARRAY_WEIGHTS] = PackedFloat32Array({ 1, 0, 0, 0 });
	Array shape = surface_arrays();
	shape[RS::ARRAY_VERTEX] = PackedVector3Array({ Vector3(-4, 1, 1) });
	const RS::SurfaceData surface = pack(arrays, 0, array_of(shape));

	EXPECT_EQ(surface.aabb.position, Vector3(-4, 1, 1));
	EXPECT_NEAR(surface.aabb.size.x, 5.0f, 1e-4f);
	ASSERT_EQ(surface.bone_aabbs.size(), 3);
	EXPECT_EQ(surface.bone_aabbs[0].size, Vector3(-1, -1, -1));
	EXPECT_EQ(surface.bone_aabbs[2].position, Vector3(1, 1, 1));
	EXPECT_EQ(surface.bone_aabbs[2].size, Vector3(0.00001f, 0.00001f, 0.00001f));
	EXPECT_EQ(surface.blend_shape_data.size(), 12);
}

TEST_F(SurfaceTest, IndexAndLevelWidthsFollowTheVertexCount) {
	struct Case {
		int vertices;
		int index_bytes;
		int lod_bytes;
	};
	for (const Case &c : { Case{ 65535, 2, 2 }, Case{ 65536, 4, 2 }, Case{ 65537, 4, 4 } }) {
		Array arrays = surface_arrays();
		PackedVector3Array positions;
		positions.resize(c.vertices);
		arrays[RS::ARRAY_VERTEX] = positions;
		arrays[RS::ARRAY_INDEX] = PackedInt32Array({ 0, 1, 2, c.vertices - 1, 1, 2 });
		Dictionary lods;
		lods[0.0] = PackedInt32Array({ 0, 1, 2 });
		lods[2.5] = PackedInt32Array({ 0, 1, 2 });
		lods[3.0] = PackedInt32Array({ 0, 1, 2, 0, 1, 2 });
		const RS::SurfaceData surface = pack(arrays, 0, Array(), lods);
		EXPECT_EQ(surface.index_data.size(), 6 * c.index_bytes) << c.vertices;
		ASSERT_EQ(surface.lods.size(), 1);
		EXPECT_EQ(surface.lods[0].edge_length, 2.5f);
		EXPECT_EQ(surface.lods[0].index_data.size(), 3 * c.lod_bytes);
		EXPECT_EQ(errors(), (std::vector<std::string>{ "Condition \"distance <= 0.0\" is true. Continuing.", "Condition \"index_count >= (uint32_t)index_array_len\" is true. Continuing." }));
		EXPECT_EQ(server.mesh_create_arrays_from_surface_data(surface)[RS::ARRAY_INDEX], Variant(PackedInt32Array({ 0, 1, 2, c.vertices - 1, 1, 2 })));
		reports.clear();
	}
}

TEST_F(SurfaceTest, EightBoneIndicesPerVertexChooseEightInfluences) {
	Array arrays = surface_arrays();
	PackedVector3Array positions;
	positions.resize(100);
	arrays[RS::ARRAY_VERTEX] = positions;
	PackedInt32Array bones;
	bones.resize(800);
	arrays[RS::ARRAY_BONES] = bones;
	EXPECT_TRUE(pack(arrays).format & RS::ARRAY_FLAG_USE_8_BONE_WEIGHTS);
	bones.resize(400);
	arrays[RS::ARRAY_BONES] = bones;
	EXPECT_FALSE(pack(arrays).format & RS::ARRAY_FLAG_USE_8_BONE_WEIGHTS);
}

// Refusals, with their reports.

struct RefusalCase {
	const char *what;
	Array (*arrays)();
	uint32_t compress;
	Error error;
	std::vector<std::string> reports;
};

Array with_positions(int p_count) {
	Array arrays = surface_arrays();
	PackedVector3Array positions;
	positions.resize(p_count);
	arrays[RS::ARRAY_VERTEX] = positions;
	return arrays;
}

class SurfaceRefusals : public SurfaceTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(SurfaceRefusals, ReportAndFillNothing) {
	const RefusalCase &c = GetParam();
	RS::SurfaceData surface;
	EXPECT_EQ(server.mesh_create_surface_data_from_arrays(&surface, RS::PRIMITIVE_TRIANGLES, c.arrays(), Array(), Dictionary(), c.compress), c.error) << c.what;
	EXPECT_EQ(errors(), c.reports) << c.what;
	EXPECT_EQ(surface.primitive, RS::PRIMITIVE_MAX);
	EXPECT_TRUE(surface.vertex_data.is_empty());
}

const char *const INVALID_SURFACE = "Condition \"err != OK\" is true. Returning: ERR_INVALID_DATA | Invalid array format for surface.";

INSTANTIATE_TEST_SUITE_P(Table, SurfaceRefusals,
		testing::Values(
				RefusalCase{ "twelve entries", [] { Array a = with_positions(1); a.resize(12); return a; }, 0, ERR_INVALID_PARAMETER, { "Condition \"p_arrays.size() != RenderingServer::ARRAY_MAX\" is true. Returning: ERR_INVALID_PARAMETER" } },
				RefusalCase{ "no positions", [] { Array a = surface_arrays(); a[RS::ARRAY_NORMAL] = PackedVector3Array(); return a; }, 0, ERR_INVALID_PARAMETER, { "Condition \"(format & RenderingServer::ARRAY_FORMAT_VERTEX) == 0\" is true. Returning: ERR_INVALID_PARAMETER" } },
				RefusalCase{ "empty positions", [] { return with_positions(0); }, 0, ERR_INVALID_DATA, { "Condition \"array_len == 0\" is true. Returning: ERR_INVALID_DATA" } },
				RefusalCase{ "3D positions flagged 2D", [] { return with_positions(1); }, RS::ARRAY_FLAG_USE_2D_VERTICES, ERR_INVALID_PARAMETER, { "Condition \"p_compress_format & ARRAY_FLAG_USE_2D_VERTICES\" is true. Returning: ERR_INVALID_PARAMETER" } },
				RefusalCase{ "positions as floats", [] { Array a = surface_arrays(); a[RS::ARRAY_VERTEX] = PackedFloat32Array({ 1 }); return a; }, 0, ERR_INVALID_DATA, { "Method/function failed. Returning: ERR_INVALID_DATA" } },
				RefusalCase{ "bones as floats", [] { Array a = with_positions(1); a[RS::ARRAY_BONES] = PackedFloat32Array({ 0, 0, 0, 0 }); return a; }, 0, ERR_INVALID_DATA, { "Method/function failed. Returning: ERR_INVALID_DATA" } },
				RefusalCase{ "short normals", [] { Array a = with_positions(2); a[RS::ARRAY_NORMAL] = PackedVector3Array({ Vector3() }); return a; }, 0, ERR_INVALID_DATA, { "Condition \"array.size() != p_vertex_array_len\" is true. Returning: ERR_INVALID_PARAMETER", INVALID_SURFACE } },
				RefusalCase{ "2D normals", [] { Array a = with_positions(1); a[RS::ARRAY_NORMAL] = PackedVector2Array({ Vector2() }); return a; }, 0, ERR_INVALID_DATA, { "Condition \"p_arrays[ai].get_type() != Variant::PACKED_VECTOR3_ARRAY\" is true. Returning: ERR_INVALID_PARAMETER", INVALID_SURFACE } },
				RefusalCase{ "empty indices", [] { Array a = with_positions(3); a[RS::ARRAY_INDEX] = PackedInt32Array(); return a; }, 0, ERR_INVALID_DATA, { "index_array_len==NO_INDEX_ARRAY", "Parameter \"iw\" is null.", INVALID_SURFACE } },
				RefusalCase{ "four bones flagged eight", [] { Array a = with_positions(1); a[RS::ARRAY_BONES] = PackedInt32Array({ 0, 0, 0, 0 }); return a; }, RS::ARRAY_FLAG_USE_8_BONE_WEIGHTS, ERR_INVALID_DATA, { "Condition \"array.size() != (int32_t)(p_vertex_array_len * bone_count)\" is true. Returning: ERR_INVALID_PARAMETER", INVALID_SURFACE } },
				RefusalCase{ "weighted bone beyond 16 bits", [] { Array a = with_positions(1); a[RS::ARRAY_BONES] = PackedInt32Array({ 70000, 0, 0, 0 }); a[RS::ARRAY_WEIGHTS] = PackedFloat32Array({ 1, 0, 0, 0 }); return a; }, 0, ERR_INVALID_DATA, { "Index idx = 70000 is out of bounds (total_bones = 4465).", INVALID_SURFACE } }));

TEST_F(SurfaceTest, ScriptPrimitiveOutOfRangeAddsNothing) {
	server.call("mesh_add_surface_from_arrays", RID::from_uint64(1), 7, with_positions(3));
	EXPECT_TRUE(server.calls_to("mesh_add_surface").empty());
	EXPECT_EQ(errors(), std::vector<std::string>{ "Index p_primitive = 7 is out of bounds (RenderingServer::PRIMITIVE_MAX = 5)." });
}

TEST_F(SurfaceTest, BlendShapesMustCarryTheSurfaceChannels) {
	Array arrays = with_positions(1);
	arrays[RS::ARRAY_NORMAL] = PackedVector3Array({ Vector3(0, 1, 0) });
	Array shape = surface_arrays();
	shape[RS::ARRAY_VERTEX] = PackedVector3Array({ Vector3() });
	shape[RS::ARRAY_COLOR] = PackedColorArray({ Color() });
	EXPECT_EQ(pack_error(arrays, 0, array_of(shape)), ERR_INVALID_PARAMETER);
	EXPECT_EQ(errors(), std::vector<std::string>{ "Condition \"bsformat != (format & RenderingServer::ARRAY_FORMAT_BLEND_SHAPE_MASK)\" is true. Returning: ERR_INVALID_PARAMETER | Blend shape format must match the main array format for Vertex, Normal and Tangent arrays." });
}

// Unpacking.

TEST_F(SurfaceTest, UnpackingGivesBackWhatWasPacked) {
	Array arrays = surface_arrays();
	arrays[RS::ARRAY_VERTEX] = PackedVector3Array({ Vector3(1.5f, -2, 3), Vector3(0.1f, 0.2f, 0.3f) });
	arrays[RS::ARRAY_NORMAL] = PackedVector3Array({ Vector3(0, 1, 0), Vector3(0.6f, 0, 0.8f) });
	arrays[RS::ARRAY_TANGENT] = PackedFloat32Array({ 1, 0, 0, -1, 0, 0, 1, 1 });
	arrays[RS::ARRAY_COLOR] = PackedColorArray({ Color(1, 0, 0.2f, 1), Color(0, 1, 0, 0) });
	arrays[RS::ARRAY_TEX_UV] = PackedVector2Array({ Vector2(0.25f, 0.75f), Vector2(1e-7f, 3) });
	arrays[RS::ARRAY_CUSTOM1] = PackedFloat32Array({ 1, 2, 3, 4, 5, 6 });
	arrays[RS::ARRAY_BONES] = PackedInt32Array({ 1, 2, 3, 4, 5, 6, 7, 65535 });
	arrays[RS::ARRAY_WEIGHTS] = PackedFloat32Array({ 1, 0, 0, 0, 0.5f, 0.5f, 0, 0 });
	arrays[RS::ARRAY_INDEX] = PackedInt32Array({ 0, 1, 1 });
	const uint32_t compress = RS::ARRAY_CUSTOM_RGB_FLOAT << RS::ARRAY_FORMAT_CUSTOM1_SHIFT;
	const Array unpacked = server.mesh_create_arrays_from_surface_data(pack(arrays, compress));
	ASSERT_EQ(unpacked.size(), RS::ARRAY_MAX);

	for (int i : { RS::ARRAY_VERTEX, RS::ARRAY_TEX_UV, RS::ARRAY_CUSTOM1, RS::ARRAY_BONES, RS::ARRAY_INDEX }) {
		EXPECT_EQ(unpacked[i], arrays[i]) << "array " << i;
	}
	const PackedVector3Array normals = unpacked[RS::ARRAY_NORMAL];
	const PackedVector3Array given = arrays[RS::ARRAY_NORMAL];
	for (int v = 0; v < 2; v++) {
		EXPECT_LE((normals[v] - given[v]).length(), 2.0f / 1023.0f * 1.8f);
	}
	const PackedFloat32Array tangents = unpacked[RS::ARRAY_TANGENT];
	EXPECT_EQ(tangents[3], -1.0f);
	EXPECT_EQ(tangents[7], 1.0f);
	const PackedColorArray colours = unpacked[RS::ARRAY_COLOR];
	EXPECT_EQ(colours[0], Color(1, 0, 0.2f, 1));
	const PackedFloat32Array weights = unpacked[RS::ARRAY_WEIGHTS];
	EXPECT_EQ(weights[0], 1.0f);
	EXPECT_NEAR(weights[4], 0.5f, 1.0f / 65535.0f);
	EXPECT_EQ(unpacked[RS::ARRAY_CUSTOM0].get_type(), Variant::NIL);
}

TEST_F(SurfaceTest, UnpackingRefusesRecordsThatDoNotMatchTheirFormat) {
	struct Case {
		const char *what;
		void (*spoil)(RS::SurfaceData &);
		const char *report;
	};
	const Case cases[] = {
		{ "no vertex data", [](RS::SurfaceData &s) { s.vertex_data.clear(); }, "Condition \"vertex_data.size() == 0\" is true. Returning: Array()" },
		{ "short vertex data", [](RS::SurfaceData &s) { s.vertex_data.resize(s.vertex_data.size() - 1); }, "Vertex data holds 23 bytes, the format needs 24." },
		{ "index past the vertices", [](RS::SurfaceData &s) { s.index_data.write[0] = 9; }, "Index 9 is not below the vertex count 2." },
		{ "counted indices missing", [](RS::SurfaceData &s) { s.index_count = 4; }, "Index data holds 6 bytes, 4 indices need 8." },
		{ "vertex count past the buffers", [](RS::SurfaceData &s) { s.vertex_count = 0x40000000; }, "Vertex data holds 24 bytes, the format needs 12884901888." },
	};
	Array arrays = with_positions(2);
	arrays[RS::ARRAY_INDEX] = PackedInt32Array({ 0, 1, 1 });
	const RS::SurfaceData good = pack(arrays);
	for (const Case &c : cases) {
		RS::SurfaceData surface = good;
		c.spoil(surface);
		reports.clear();
		EXPECT_TRUE(server.mesh_create_arrays_from_surface_data(surface).is_empty()) << c.what;
		ASSERT_GE(reports.count(), 1u) << c.what;
		EXPECT_EQ(reports.reports[0].message.empty() ? reports.reports[0].error : reports.reports[0].message, c.report) << c.what;
	}
}

TEST_F(SurfaceTest, BlendShapeArraysComeBackPerShape) {
	Array arrays = surface_arrays();
	arrays[RS::ARRAY_VERTEX] = PackedVector2Array({ Vector2(1, 2), Vector2(3, 4) });
	Array shape = surface_arrays();
	shape[RS::ARRAY_VERTEX] = PackedVector2Array({ Vector2(5, 6), Vector2(7, 8) });
	server.results["mesh_get_surface"] = RS::_surf_to_dict(pack(arrays, 0, array_of(shape, shape)));
	server.results["mesh_get_blend_shape_count"] = 2;
	const Array shapes = server.mesh_surface_get_blend_shape_arrays(RID(), 0);
	ASSERT_EQ(shapes.size(), 2);
	EXPECT_EQ(Array(shapes[1])[RS::ARRAY_VERTEX], Variant(PackedVector3Array({ Vector3(5, 6, 0), Vector3(7, 8, 0) })));

	server.results["mesh_get_blend_shape_count"] = 3;
	EXPECT_TRUE(server.mesh_surface_get_blend_shape_arrays(RID(), 0).is_empty());
	EXPECT_EQ(reports.last_error(), "Condition \"blend_shape_count != (uint32_t)mesh_get_blend_shape_count(p_mesh)\" is true. Returning: Array()");
}

TEST_F(SurfaceTest, BlendDataWithoutBlendChannelsIsRefused) {
	Array arrays = with_positions(1);
	RS::SurfaceData surface = pack(arrays);
	surface.format &= ~RS::ARRAY_FORMAT_VERTEX;
	surface.blend_shape_data.resize(4);
	server.results["mesh_get_surface"] = RS::_surf_to_dict(surface);
	EXPECT_TRUE(server.mesh_surface_get_blend_shape_arrays(RID(), 0).is_empty());
	EXPECT_EQ(reports.reports.back().message, "The surface's format has no position, normal or tangent, so it cannot carry blend shapes.");
}

// Dictionaries.

TEST_F(SurfaceTest, DictionaryOfAPlainSurfaceHasFiveKeys) {
	const Dictionary d = RS::_surf_to_dict(pack(with_positions(3)));
	const Array keys = d.keys();
	ASSERT_EQ(keys.size(), 5);
	const char *expected[] = { "primitive", "format", "vertex_data", "vertex_count", "aabb" };
	for (int i = 0; i < 5; i++) {
		EXPECT_EQ(String(keys[i]), String(expected[i]));
	}
}

TEST_F(SurfaceTest, DictionaryRoundTripKeepsEveryField) {
	Array arrays = with_positions(4);
	arrays[RS::ARRAY_COLOR] = PackedColorArray({ Color(), Color(), Color(), Color() });
	arrays[RS::ARRAY_BONES] = PackedInt32Array({ 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
	arrays[RS::ARRAY_WEIGHTS] = PackedFloat32Array({ 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0 });
	arrays[RS::ARRAY_INDEX] = PackedInt32Array({ 0, 1, 2, 2, 3, 0 });
	Dictionary lods;
	lods[1.5] = PackedInt32Array({ 0, 1, 2 });
	RS::SurfaceData surface = pack(arrays, 0, array_of(array_of(PackedVector3Array({ Vector3(), Vector3(), Vector3(), Vector3(9, 9, 9) }))), lods);
	surface.material = RID::from_uint64(77);

	server.results["mesh_get_surface"] = RS::_surf_to_dict(surface);
	server.call("mesh_add_surface", RID::from_uint64(5), server.call("mesh_get_surface", RID::from_uint64(5), 0));
	ASSERT_EQ(server.calls_to("mesh_add_surface").size(), 1u);
	const RS::SurfaceData back = RS::_dict_to_surf(server.calls_to("mesh_add_surface")[0].arguments[1]);
	EXPECT_EQ(back.primitive, surface.primitive);
	EXPECT_EQ(back.format, surface.format);
	EXPECT_EQ(back.vertex_data, surface.vertex_data);
	EXPECT_EQ(back.attribute_data, surface.attribute_data);
	EXPECT_EQ(back.skin_data, surface.skin_data);
	EXPECT_EQ(back.index_data, surface.index_data);
	EXPECT_EQ(back.index_count, surface.index_count);
	EXPECT_EQ(back.aabb, surface.aabb);
	ASSERT_EQ(back.lods.size(), 1);
	EXPECT_EQ(back.lods[0].edge_length, 1.5f);
	EXPECT_EQ(back.lods[0].index_data, surface.lods[0].index_data);
	EXPECT_EQ(back.bone_aabbs, surface.bone_aabbs);
	EXPECT_EQ(back.blend_shape_data, surface.blend_shape_data);
	EXPECT_EQ(back.material, surface.material);
	EXPECT_EQ(reports.count(), 0u);
}

TEST_F(SurfaceTest, DictionaryReadingReportsTheFirstMissingKey) {
	struct Case {
		Dictionary dictionary;
		const char *report;
	};
	Dictionary no_format;
	no_format["primitive"] = 3;
	no_format["vertex_data"] = PackedByteArray();
	no_format["vertex_count"] = 0;
	Dictionary index_without_count = RS::_surf_to_dict(RS::SurfaceData());
	index_without_count["index_data"] = PackedByteArray();
	Dictionary bad_lod = RS::_surf_to_dict(RS::SurfaceData());
	bad_lod["lods"] = array_of(5);
	for (const Case &c : { Case{ no_format, "Condition \"!p_dictionary.has(\"format\")\" is true. Returning: RenderingServer::SurfaceData()" },
				 Case{ index_without_count, "Condition \"!p_dictionary.has(\"index_count\")\" is true. Returning: RenderingServer::SurfaceData()" },
				 Case{ bad_lod, "Condition \"!lod.has(\"edge_length\")\" is true. Continuing." } }) {
		reports.clear();
		const RS::SurfaceData surface = RS::_dict_to_surf(c.dictionary);
		EXPECT_EQ(surface.primitive, RS::PRIMITIVE_MAX);
		ASSERT_EQ(reports.count(), 1u);
		EXPECT_EQ(reports.last_error(), c.report);
		EXPECT_EQ(reports.reports[0].function, "_dict_to_surf");
	}
}

// Builders over the server's own operations.

TEST_F(SurfaceTest, TestTextureHasItsPatternAndIsMadeOnce) {
	const RID texture = server.get_test_texture();
	EXPECT_EQ(server.get_test_texture(), texture);
	ASSERT_EQ(server.calls_to("texture_2d_create").size(), 1u);
	Ref<Image> image(Object::cast_to<Image>(server.calls_to("texture_2d_create")[0].arguments[0].get_validated_object()));
	ASSERT_TRUE(image.is_valid());
	const Vector<uint8_t> pixels = image->get_data();
	auto pixel = [&](int x, int y) {
		const uint8_t *p = pixels.ptr() + (y * 256 + x) * 3;
		return std::vector<int>{ p[0], p[1], p[2] };
	};
	EXPECT_EQ(pixel(0, 0), (std::vector<int>{ 0, 255, 0 }));
	EXPECT_EQ(pixel(10, 10), (std::vector<int>{ 245, 10, 10 }));
	EXPECT_EQ(pixel(40, 33), (std::vector<int>{ 33, 219, 40 }));
	server.get_white_texture();
	EXPECT_EQ(server.calls_to("texture_2d_create").size(), 2u);
}

TEST_F(SurfaceTest, SphereAndConvexBuildersAddOneSurface) {
	server.make_sphere_mesh(4, 8, 2.0f);
	ASSERT_EQ(server.calls_to("mesh_add_surface").size(), 1u);
	RS::SurfaceData sphere = RS::_dict_to_surf(server.calls_to("mesh_add_surface")[0].arguments[1]);
	EXPECT_EQ(sphere.vertex_count, 192u);
	const PackedVector3Array positions = server.mesh_create_arrays_from_surface_data(sphere)[RS::ARRAY_VERTEX];
	for (const Vector3 &p : positions) {
		EXPECT_NEAR(p.length(), 2.0f, 1e-5f);
	}

	server.calls.clear();
	Vector<Plane> planes;
	for (int axis = 0; axis < 3; axis++) {
		for (float sign : { 1.0f, -1.0f }) {
			Vector3 normal;
			normal[axis] = sign;
			planes.push_back(Plane(normal, 1));
		}
	}
	server.mesh_add_convex_surface_from_planes(RID::from_uint64(3), planes);
	ASSERT_EQ(server.calls_to("mesh_add_surface").size(), 1u);
	EXPECT_EQ(RS::_dict_to_surf(server.calls_to("mesh_add_surface")[0].arguments[1]).vertex_count, 36u);

	server.calls.clear();
	server.make_sphere_mesh(0, 8, 1.0f);
	EXPECT_TRUE(server.calls_to("mesh_add_surface").empty());
}

} // namespace
