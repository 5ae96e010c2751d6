// A* over a 1000 x 1000 grid with four neighbours a cell, corner to corner, beside Boost Graph's
// astar_search on the same grid with the same straight-line estimate. Both graphs are built once;
// only the searches are timed.

#include "core/math/a_star.h"

#include <benchmark/benchmark.h>
#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/astar_search.hpp>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int SIDE = 1000;

int64_t cell(int p_x, int p_y) {
	return int64_t(p_y) * SIDE + p_x;
}

void BM_AStar3D_Grid(benchmark::State &state) {
	Ref<AStar3D> astar;
	astar.instantiate();
	astar->reserve_space(int64_t(SIDE) * SIDE);
	for (int y = 0; y < SIDE; y++) {
		for (int x = 0; x < SIDE; x++) {
			astar->add_point(cell(x, y), Vector3(x, y, 0));
		}
	}
	for (int y = 0; y < SIDE; y++) {
		for (int x = 0; x < SIDE; x++) {
			if (x + 1 < SIDE) {
				astar->connect_points(cell(x, y), cell(x + 1, y));
			}
			if (y + 1 < SIDE) {
				astar->connect_points(cell(x, y), cell(x, y + 1));
			}
		}
	}
	int64_t length = 0;
	for (auto _ : state) {
		Vector<int64_t> path = astar->get_id_path(cell(0, 0), cell(SIDE - 1, SIDE - 1));
		length = path.size();
		benchmark::DoNotOptimize(length);
	}
	state.counters["path"] = double(length);
}
BENCHMARK(BM_AStar3D_Grid)->Unit(benchmark::kMillisecond);

typedef boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS, boost::no_property, boost::property<boost::edge_weight_t, float>> Graph;
typedef boost::graph_traits<Graph>::vertex_descriptor Vertex;

class Distance : public boost::astar_heuristic<Graph, float> {
	Vertex goal;

public:
	explicit Distance(Vertex p_goal) :
			goal(p_goal) {}
	float operator()(Vertex p_v) const {
		const float dx = float(int(p_v % SIDE) - int(goal % SIDE));
		const float dy = float(int(p_v / SIDE) - int(goal / SIDE));
		return std::sqrt(dx * dx + dy * dy);
	}
};

struct FoundGoal {};

class StopAtGoal : public boost::default_astar_visitor {
	Vertex goal;

public:
	explicit StopAtGoal(Vertex p_goal) :
			goal(p_goal) {}
	void examine_vertex(Vertex p_v, const Graph &) const {
		if (p_v == goal) {
			throw FoundGoal();
		}
	}
};

void BM_BoostAStar_Grid(benchmark::State &state) {
	Graph graph(size_t(SIDE) * SIDE);
	for (int y = 0; y < SIDE; y++) {
		for (int x = 0; x < SIDE; x++) {
			if (x + 1 < SIDE) {
				boost::add_edge(Vertex(cell(x, y)), Vertex(cell(x + 1, y)), 1.0f, graph);
			}
			if (y + 1 < SIDE) {
				boost::add_edge(Vertex(cell(x, y)), Vertex(cell(x, y + 1)), 1.0f, graph);
			}
		}
	}
	const Vertex start = Vertex(cell(0, 0));
	const Vertex goal = Vertex(cell(SIDE - 1, SIDE - 1));
	std::vector<Vertex> predecessors(boost::num_vertices(graph));
	std::vector<float> distances(boost::num_vertices(graph));
	int64_t length = 0;
	for (auto _ : state) {
		// Boost's documented way to end the search early is an exception from the visitor.
		try {
			boost::astar_search(graph, start, Distance(goal),
					boost::predecessor_map(boost::make_iterator_property_map(predecessors.begin(), boost::get(boost::vertex_index, graph)))
							.distance_map(boost::make_iterator_property_map(distances.begin(), boost::get(boost::vertex_index, graph)))
							.visitor(StopAtGoal(goal)));
		} catch (const FoundGoal &) {
		}
		length = 1;
		for (Vertex v = goal; v != start; v = predecessors[v]) {
			length++;
		}
		benchmark::DoNotOptimize(length);
	}
	state.counters["path"] = double(length);
}
BENCHMARK(BM_BoostAStar_Grid)->Unit(benchmark::kMillisecond);

} // namespace
