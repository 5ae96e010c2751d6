// Real meshes from assimp-testmodels, read through assimp's command-line exporter (assimp-utils)
// as JSON, packed and unpacked again.

#include "servers/rendering/rendering_server.h"

#include "core/io/json.h"
#include "tests/servers/rendering/recording_rendering_server.h"
#include "tests/servers/rendering/rendering_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char **environ;

namespace {

using RS = RenderingServer;

const char *const MODELS = "/usr/share/assimp/models/";

struct Mesh {
	PackedVector3Array positions;
	PackedVector3Array normals;
	PackedVector2Array uvs;
	PackedInt32Array indices;
};

// The triangle meshes of a model, as the exporter writes them.
bool read_model(const std::string &p_model, std::vector<Mesh> &r_meshes) {
	const std::string out = (std::filesystem::temp_directory_path() / ("ozmar_model_" + std::to_string(getpid()) + ".json")).string();
	const std::string source = MODELS + p_model;
	const char *argv[] = { "assimp", "export", source.c_str(), out.c_str(), "-fassjson", "-tri", nullptr };
	pid_t pid = 0;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
	const int spawned = posix_spawnp(&pid, "assimp", &actions, nullptr, const_cast<char **>(argv), environ);
	posix_spawn_file_actions_destroy(&actions);
	if (spawned != 0) {
		return false;
	}
	int status = 0;
	waitpid(pid, &status, 0);
	std::ifstream file(out);
	std::stringstream text;
	text << file.rdbuf();
	std::remove(out.c_str());
	if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
		return false;
	}
	Ref<JSON> json;
	json.instantiate();
	if (json->parse(String::from_utf8(text.str().c_str())) != OK) {
		return false;
	}
	const Array meshes = Dictionary(json->get_data())["meshes"];
	for (int m = 0; m < meshes.size(); m++) {
		const Dictionary d = meshes[m];
		// Triangles only (bit 2; bit 4 marks faces that came from polygons).
		if ((int(d["primitivetypes"]) & 7) != 4) {
			continue;
		}
		Mesh mesh;
		const Array v = d["vertices"];
		for (int i = 0; i + 2 < v.size(); i += 3) {
			mesh.positions.push_back(Vector3(float(v[i]), float(v[i + 1]), float(v[i + 2])));
		}
		if (d.has("normals")) {
			const Array n = d["normals"];
			for (int i = 0; i + 2 < n.size(); i += 3) {
				mesh.normals.push_back(Vector3(float(n[i]), float(n[i + 1]), float(n[i + 2])));
			}
		}
		if (d.has("texturecoords")) {
			const Array uv = Array(d["texturecoords"])[0];
			const int components = d.has("numuvcomponents") ? int(Array(d["numuvcomponents"])[0]) : 2;
			for (int i = 0; i + components - 1 < uv.size(); i += components) {
				mesh.uvs.push_back(Vector2(float(uv[i]), float(uv[i + 1])));
			}
		}
		const Array faces = d["faces"];
		for (int f = 0; f < faces.size(); f++) {
			const Array face = faces[f];
			for (int k = 0; k < face.size(); k++) {
				mesh.indices.push_back(int(face[k]));
			}
		}
		r_meshes.push_back(mesh);
	}
	return !r_meshes.empty();
}

// p_copies copies of the mesh, one after another, so that a small model can pass 65535 vertices.
Mesh repeated(const Mesh &p_mesh, int p_copies) {
	Mesh out;
	for (int c = 0; c < p_copies; c++) {
		const int base = out.positions.size();
		out.positions.append_array(p_mesh.positions);
		out.normals.append_array(p_mesh.normals);
		out.uvs.append_array(p_mesh.uvs);
		for (int index : p_mesh.indices) {
			out.indices.push_back(base + index);
		}
	}
	return out;
}

struct ModelCase {
	const char *model;
	int copies;
};

class RealMeshes : public testing::TestWithParam<ModelCase> {
protected:
	ReportCapture reports;
	RecordingRenderingServer server;
};

TEST_P(RealMeshes, PackAndUnpackFaithfully) {
	std::vector<Mesh> meshes;
	ASSERT_TRUE(read_model(GetParam().model, meshes)) << "assimp export of " << GetParam().model;
	for (const Mesh &original : meshes) {
		const Mesh mesh = repeated(original, GetParam().copies);
		Array arrays;
		arrays.resize(RS::ARRAY_MAX);
		arrays[RS::ARRAY_VERTEX] = mesh.positions;
		if (mesh.normals.size() == mesh.positions.size()) {
			arrays[RS::ARRAY_NORMAL] = mesh.normals;
		}
		if (mesh.uvs.size() == mesh.positions.size()) {
			arrays[RS::ARRAY_TEX_UV] = mesh.uvs;
		}
		arrays[RS::ARRAY_INDEX] = mesh.indices;

		RS::SurfaceData surface;
		ASSERT_EQ(server.mesh_create_surface_data_from_arrays(&surface, RS::PRIMITIVE_TRIANGLES, arrays), OK);
		EXPECT_EQ(surface.index_data.size(), mesh.indices.size() * (mesh.positions.size() > 65535 ? 4 : 2));

		Vector3 lo = mesh.positions[0], hi = mesh.positions[0];
		for (const Vector3 &p : mesh.positions) {
			lo = lo.min(p);
			hi = hi.max(p);
		}
		EXPECT_EQ(surface.aabb.position, lo);
		const Vector3 end = surface.aabb.position + surface.aabb.size;
		for (int axis = 0; axis < 3; axis++) {
			// The box may pass the bounds by the small extent its first vertex starts it with.
			EXPECT_NEAR(end[axis], hi[axis], 1.1e-5f + std::abs(hi[axis]) * 1e-6f);
		}

		const Array back = server.mesh_create_arrays_from_surface_data(surface);
		ASSERT_EQ(back.size(), RS::ARRAY_MAX);
		EXPECT_EQ(back[RS::ARRAY_VERTEX], arrays[RS::ARRAY_VERTEX]);
		EXPECT_EQ(back[RS::ARRAY_TEX_UV], arrays[RS::ARRAY_TEX_UV]);
		EXPECT_EQ(back[RS::ARRAY_INDEX], arrays[RS::ARRAY_INDEX]);
		if (arrays[RS::ARRAY_NORMAL].get_type() != Variant::NIL) {
			const PackedVector3Array normals = back[RS::ARRAY_NORMAL];
			float worst = 0;
			for (int i = 0; i < normals.size(); i++) {
				const Vector3 given = mesh.normals[i];
				for (int axis = 0; axis < 3; axis++) {
					// Components outside [-1, 1] clamp by design.
					const float expected = CLAMP(given[axis], -1.0f, 1.0f);
					if (!std::isnan(expected)) {
						worst = MAX(worst, std::abs(normals[i][axis] - expected));
					}
				}
			}
			EXPECT_LE(worst, 2.0f / 1023.0f);
		}
	}
	EXPECT_EQ(reports.count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Models, RealMeshes,
		testing::Values(
				ModelCase{ "OBJ/box.obj", 1 },
				ModelCase{ "OBJ/spider.obj", 1 },
				ModelCase{ "OBJ/WusonOBJ.obj", 1 },
				ModelCase{ "PLY/cube.ply", 1 },
				ModelCase{ "PLY/cube_uv.ply", 1 },
				ModelCase{ "PLY/Wuson.ply", 1 },
				ModelCase{ "glTF2/BoxTextured-glTF/BoxTextured.gltf", 1 },
				ModelCase{ "glTF2/BoxTexcoords-glTF/boxTexcoords.gltf", 1 },
				// Six copies pass 65535 vertices: 32-bit indices.
				ModelCase{ "PLY/Wuson.ply", 6 },
				ModelCase{ "OBJ/WusonOBJ.obj", 6 }));

} // namespace
