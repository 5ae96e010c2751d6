// Vector, basis and transform products beside glm's vec3, mat3 and mat4 on the same data. Each
// loop runs over a small array so that the compiler cannot fold the products away.

#include "core/math/basis.h"
#include "core/math/transform_3d.h"
#include "core/math/vector3.h"

#include <benchmark/benchmark.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace {

constexpr int COUNT = 1024;

float value_at(uint32_t p_i) {
	// A cheap, fixed spread of values in [-1, 1).
	p_i = p_i * 2654435761u;
	return float(p_i >> 8) / float(1u << 23) - 1.0f;
}

struct Data {
	std::vector<Vector3> vectors;
	std::vector<Basis> bases;
	std::vector<Transform3D> transforms;
	std::vector<glm::vec3> gvectors;
	std::vector<glm::mat3> gbases;
	std::vector<glm::mat4> gtransforms;

	Data() {
		uint32_t k = 1;
		for (int i = 0; i < COUNT; i++) {
			float v[12];
			for (float &f : v) {
				f = value_at(k++);
			}
			vectors.push_back(Vector3(v[0], v[1], v[2]));
			gvectors.push_back(glm::vec3(v[0], v[1], v[2]));
			Basis b(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
			bases.push_back(b);
			transforms.push_back(Transform3D(b, Vector3(v[9], v[10], v[11])));
			// glm is column-major: column j holds the engine basis's column j.
			glm::mat3 g;
			for (int c = 0; c < 3; c++) {
				for (int r = 0; r < 3; r++) {
					g[c][r] = b.rows[r][c];
				}
			}
			gbases.push_back(g);
			glm::mat4 t(g);
			t[3] = glm::vec4(v[9], v[10], v[11], 1.0f);
			gtransforms.push_back(t);
		}
	}
};

const Data &data() {
	static Data d;
	return d;
}

void BM_Vector3_Cross(benchmark::State &state) {
	const Data &d = data();
	for (auto _ : state) {
		Vector3 acc;
		for (int i = 0; i + 1 < COUNT; i++) {
			acc += d.vectors[i].cross(d.vectors[i + 1]);
		}
		benchmark::DoNotOptimize(acc);
	}
	state.SetItemsProcessed(state.iterations() * (COUNT - 1));
}
BENCHMARK(BM_Vector3_Cross);

void BM_Glm_Vec3_Cross(benchmark::State &state) {
	const Data &d = data();
	for (auto _ : state) {
		glm::vec3 acc(0.0f);
		for (int i = 0; i + 1 < COUNT; i++) {
			acc += glm::cross(d.gvectors[i], d.gvectors[i + 1]);
		}
		benchmark::DoNotOptimize(acc);
	}
	state.SetItemsProcessed(state.iterations() * (COUNT - 1));
}
BENCHMARK(BM_Glm_Vec3_Cross);

void BM_Basis_Xform(benchmark::State &state) {
	const Data &d = data();
	for (auto _ : state) {
		Vector3 acc;
		for (int i = 0; i < COUNT; i++) {
			acc += d.bases[i].xform(d.vectors[i]);
		}
		benchmark::DoNotOptimize(acc);
	}
	state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_Basis_Xform);

void BM_Glm_Mat3_TimesVec3(benchmark::State &state) {
	const Data &d = data();
	for (auto _ : state) {
		glm::vec3 acc(0.0f);
		for (int i = 0; i < COUNT; i++) {
			acc += d.gbases[i] * d.gvectors[i];
		}
		benchmark::DoNotOptimize(acc);
	}
	state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_Glm_Mat3_TimesVec3);

void BM_Basis_Product(benchmark::State &state) {
	const Data &d = data();
	std::vector<Basis> out(COUNT);
	for (auto _ : state) {
		for (int i = 0; i + 1 < COUNT; i++) {
			out[i] = d.bases[i] * d.bases[i + 1];
		}
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * (COUNT - 1));
}
BENCHMARK(BM_Basis_Product);

void BM_Glm_Mat3_Product(benchmark::State &state) {
	const Data &d = data();
	std::vector<glm::mat3> out(COUNT);
	for (auto _ : state) {
		for (int i = 0; i + 1 < COUNT; i++) {
			out[i] = d.gbases[i] * d.gbases[i + 1];
		}
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * (COUNT - 1));
}
BENCHMARK(BM_Glm_Mat3_Product);

void BM_Transform3D_Xform(benchmark::State &state) {
	const Data &d = data();
	for (auto _ : state) {
		Vector3 acc;
		for (int i = 0; i < COUNT; i++) {
			acc += d.transforms[i].xform(d.vectors[i]);
		}
		benchmark::DoNotOptimize(acc);
	}
	state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_Transform3D_Xform);

void BM_Glm_Mat4_TimesPoint(benchmark::State &state) {
	const Data &d = data();
	for (auto _ : state) {
		glm::vec3 acc(0.0f);
		for (int i = 0; i < COUNT; i++) {
			acc += glm::vec3(d.gtransforms[i] * glm::vec4(d.gvectors[i], 1.0f));
		}
		benchmark::DoNotOptimize(acc);
	}
	state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_Glm_Mat4_TimesPoint);

void BM_Transform3D_Product(benchmark::State &state) {
	const Data &d = data();
	std::vector<Transform3D> out(COUNT);
	for (auto _ : state) {
		for (int i = 0; i + 1 < COUNT; i++) {
			out[i] = d.transforms[i] * d.transforms[i + 1];
		}
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * (COUNT - 1));
}
BENCHMARK(BM_Transform3D_Product);

void BM_Glm_Mat4_Product(benchmark::State &state) {
	const Data &d = data();
	std::vector<glm::mat4> out(COUNT);
	for (auto _ : state) {
		for (int i = 0; i + 1 < COUNT; i++) {
			out[i] = d.gtransforms[i] * d.gtransforms[i + 1];
		}
		benchmark::DoNotOptimize(out.data());
		benchmark::ClobberMemory();
	}
	state.SetItemsProcessed(state.iterations() * (COUNT - 1));
}
BENCHMARK(BM_Glm_Mat4_Product);

} // namespace
