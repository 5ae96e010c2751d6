// The registration of the RenderingServer class at start-up, measured in a child process per
// cycle since a class registers once per process. And packing a mesh surface of 1M vertices with every per-vertex channel (position, normal,
// tangent, colour, UV, bones, weights) through the rendering server's array packing, beside a
// plain loop writing the same interleaved layout with glm's packUnorm3x10_1x2 and packUnorm4x8
// (libglm-dev), and beside the memcpy floor of moving the same number of bytes.

#include "servers/rendering/rendering_server.h"

#include "tests/core/core_env.h"

#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/packing.hpp>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <vector>

namespace {

// A server that answers nothing; only the base's packing runs.
class NullRenderingServer : public RenderingServer {
public:
#define RS_NULL_PARAM(m_type, m_name, m_def) m_type
#define RS_NULL_ROW(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) \
	RS_WHEN_PURE(m_kind)                                                               \
	(m_result m_name(RS_LIST(m_count, RS_NULL_PARAM, m_args)) RS_CONST_##m_const override { return m_result(); })
	RS_OPS(RS_NULL_ROW)
#undef RS_NULL_ROW
#undef RS_NULL_PARAM
};

constexpr int VERTICES = 1 << 20;

struct Source {
	PackedVector3Array positions;
	PackedVector3Array normals;
	PackedFloat32Array tangents;
	PackedColorArray colors;
	PackedVector2Array uvs;
	PackedInt32Array bones;
	PackedFloat32Array weights;
	Array arrays;

	Source() {
		positions.resize(VERTICES);
		normals.resize(VERTICES);
		tangents.resize(VERTICES * 4);
		colors.resize(VERTICES);
		uvs.resize(VERTICES);
		bones.resize(VERTICES * 4);
		weights.resize(VERTICES * 4);
		uint32_t seed = 7;
		auto next = [&seed]() {
			seed = seed * 1664525u + 1013904223u;
			return float(seed >> 8) / float(1 << 24);
		};
		for (int i = 0; i < VERTICES; i++) {
			positions.write[i] = Vector3(next(), next(), next()) * 100.0f;
			normals.write[i] = Vector3(next() * 2 - 1, next() * 2 - 1, next() * 2 - 1).normalized();
			for (int k = 0; k < 4; k++) {
				tangents.write[i * 4 + k] = next() * 2 - 1;
				bones.write[i * 4 + k] = int(next() * 64);
				weights.write[i * 4 + k] = next();
			}
			colors.write[i] = Color(next(), next(), next(), next());
			uvs.write[i] = Vector2(next(), next());
		}
		arrays.resize(RenderingServer::ARRAY_MAX);
		arrays[RenderingServer::ARRAY_VERTEX] = positions;
		arrays[RenderingServer::ARRAY_NORMAL] = normals;
		arrays[RenderingServer::ARRAY_TANGENT] = tangents;
		arrays[RenderingServer::ARRAY_COLOR] = colors;
		arrays[RenderingServer::ARRAY_TEX_UV] = uvs;
		arrays[RenderingServer::ARRAY_BONES] = bones;
		arrays[RenderingServer::ARRAY_WEIGHTS] = weights;
	}
};

const Source &source() {
	static const Source data;
	return data;
}

// Vertex stream 20 bytes, attribute 12, skin 16: 48 bytes per vertex.
constexpr size_t PACKED_BYTES = size_t(VERTICES) * 48;

void BM_Surface_Pack_Engine(benchmark::State &state) {
	NullRenderingServer server;
	const Source &s = source();
	for (auto _ : state) {
		RenderingServer::SurfaceData surface;
		server.mesh_create_surface_data_from_arrays(&surface, RenderingServer::PRIMITIVE_TRIANGLES, s.arrays);
		benchmark::DoNotOptimize(surface.vertex_data.ptr());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(PACKED_BYTES));
}
BENCHMARK(BM_Surface_Pack_Engine)->Unit(benchmark::kMillisecond);

void BM_Surface_Pack_Glm(benchmark::State &state) {
	const Source &s = source();
	std::vector<uint8_t> vertex(size_t(VERTICES) * 20), attribute(size_t(VERTICES) * 12), skin(size_t(VERTICES) * 16);
	for (auto _ : state) {
		glm::vec3 lo(1e30f), hi(-1e30f);
		for (int i = 0; i < VERTICES; i++) {
			const Vector3 &p = s.positions[i];
			const glm::vec3 gp(p.x, p.y, p.z);
			lo = glm::min(lo, gp);
			hi = glm::max(hi, gp);
			uint8_t *v = &vertex[size_t(i) * 20];
			memcpy(v, &gp, 12);
			const Vector3 &n = s.normals[i];
			const uint32_t nw = glm::packUnorm3x10_1x2(glm::vec4(n.x * 0.5f + 0.5f, n.y * 0.5f + 0.5f, n.z * 0.5f + 0.5f, 0.0f));
			memcpy(v + 12, &nw, 4);
			const float *t = &s.tangents[i * 4];
			const uint32_t tw = glm::packUnorm3x10_1x2(glm::vec4(t[0] * 0.5f + 0.5f, t[1] * 0.5f + 0.5f, t[2] * 0.5f + 0.5f, t[3] > 0 ? 1.0f : 0.0f));
			memcpy(v + 16, &tw, 4);
			uint8_t *a = &attribute[size_t(i) * 12];
			const Color &c = s.colors[i];
			const uint32_t cw = glm::packUnorm4x8(glm::vec4(c.r, c.g, c.b, c.a));
			memcpy(a, &cw, 4);
			memcpy(a + 4, &s.uvs[i], 8);
			uint8_t *k = &skin[size_t(i) * 16];
			for (int j = 0; j < 4; j++) {
				const uint16_t bone = uint16_t(s.bones[i * 4 + j]);
				memcpy(k + j * 2, &bone, 2);
			}
			const uint64_t ww = glm::packUnorm4x16(glm::vec4(s.weights[i * 4], s.weights[i * 4 + 1], s.weights[i * 4 + 2], s.weights[i * 4 + 3]));
			memcpy(k + 8, &ww, 8);
		}
		benchmark::DoNotOptimize(vertex.data());
		benchmark::DoNotOptimize(lo);
		benchmark::DoNotOptimize(hi);
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(PACKED_BYTES));
}
BENCHMARK(BM_Surface_Pack_Glm)->Unit(benchmark::kMillisecond);

void BM_Surface_Pack_MemcpyFloor(benchmark::State &state) {
	std::vector<uint8_t> from(PACKED_BYTES, 1), to(PACKED_BYTES);
	for (auto _ : state) {
		memcpy(to.data(), from.data(), PACKED_BYTES);
		benchmark::DoNotOptimize(to.data());
	}
	state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(PACKED_BYTES));
}
BENCHMARK(BM_Surface_Pack_MemcpyFloor)->Unit(benchmark::kMillisecond);

double cpu_seconds() {
	timespec now;
	clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
	return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void BM_RenderingServer_RegisterClass(benchmark::State &state) {
	for (auto _ : state) {
		int fds[2];
		if (pipe(fds) != 0) {
			state.SkipWithError("pipe failed");
			break;
		}
		const pid_t child = fork();
		if (child == 0) {
			close(fds[0]);
			const int null_fd = open("/dev/null", O_WRONLY);
			dup2(null_fd, STDOUT_FILENO);
			dup2(null_fd, STDERR_FILENO);
			start_core();
			const double t0 = cpu_seconds();
			ClassDB::register_abstract_class<RenderingServer>();
			const double seconds = cpu_seconds() - t0;
			const bool sent = write(fds[1], &seconds, sizeof(seconds)) == ssize_t(sizeof(seconds));
			_exit(sent ? 0 : 1);
		}
		close(fds[1]);
		double seconds = 0.0;
		const bool received = read(fds[0], &seconds, sizeof(seconds)) == ssize_t(sizeof(seconds));
		close(fds[0]);
		int status = 0;
		waitpid(child, &status, 0);
		if (!received || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
			state.SkipWithError("the registration child failed");
			break;
		}
		state.SetIterationTime(seconds);
	}
}
BENCHMARK(BM_RenderingServer_RegisterClass)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
