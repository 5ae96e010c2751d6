#include "core/math/a_star.h"

#include "core/object/class_db.h"
#include "tests/core/object/fake_script_instance.h"
#include "tests/core/object/object_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <queue>
#include <random>
#include <set>
#include <vector>

namespace {

const char *ASTAR_FILE = "core/math/a_star.cpp";

std::vector<int64_t> ids(const Vector<int64_t> &p_path) {
	return std::vector<int64_t>(p_path.ptr(), p_path.ptr() + p_path.size());
}

// Sum of the default step costs along a path, each scaled by the weight of the point entered.
real_t path_cost(const AStar3D &p_graph, const std::vector<int64_t> &p_path) {
	real_t cost = 0;
	for (size_t i = 1; i < p_path.size(); i++) {
		cost += p_graph.get_point_position(p_path[i - 1]).distance_to(p_graph.get_point_position(p_path[i])) * p_graph.get_point_weight_scale(p_path[i]);
	}
	return cost;
}

// Checks the connection invariants of every point against the segment queries.
void expect_consistent(const AStar3D &p_graph, const std::vector<int64_t> &p_ids) {
	size_t pairs = 0;
	for (int64_t a : p_ids) {
		const AStar3D::Point *pa = p_graph.get_point_record(a);
		ASSERT_NE(pa, nullptr);
		EXPECT_FALSE(pa->neighbours.has(a));
		for (int64_t b : p_ids) {
			if (a == b) {
				continue;
			}
			const AStar3D::Point *pb = p_graph.get_point_record(b);
			const bool ab = pa->neighbours.has(b);
			const bool ba = pb->neighbours.has(a);
			EXPECT_EQ(p_graph.are_points_connected(a, b, false), ab) << a << "->" << b;
			EXPECT_EQ(p_graph.are_points_connected(a, b, true), ab || ba) << a << "-" << b;
			EXPECT_EQ(pb->back_links.has(a), ab && !ba) << a << "->" << b;
			EXPECT_FALSE(pa->neighbours.has(b) && pa->back_links.has(b));
			if (a < b && (ab || ba)) {
				pairs++;
			}
		}
	}
	EXPECT_EQ(p_graph.get_segment_count(), pairs);
}

} // namespace

TEST(AStar, Hello) {
	ReportCapture capture;
	Ref<AStar3D> astar;
	astar.instantiate();
	astar->add_point(1, Vector3(0, 0, 0));
	astar->add_point(2, Vector3(1, 0, 0));
	astar->add_point(3, Vector3(2, 0, 0));
	astar->connect_points(1, 2);
	astar->connect_points(2, 3);
	EXPECT_EQ(ids(astar->get_id_path(1, 3)), (std::vector<int64_t>{ 1, 2, 3 }));
	const Vector<Vector3> path = astar->get_point_path(3, 1);
	ASSERT_EQ(path.size(), 3);
	EXPECT_EQ(path[0], Vector3(2, 0, 0));
	EXPECT_EQ(path[2], Vector3(0, 0, 0));
	EXPECT_EQ(capture.count(), 0u);
}

TEST(AStar, PathTable) {
	struct Edge {
		int64_t a, b;
		bool both;
	};
	struct Case {
		const char *name;
		std::vector<Vector3> positions; // Point i has id i.
		std::vector<real_t> weights;	// Empty: all 1.
		std::vector<Edge> edges;
		std::vector<int64_t> disabled;
		int64_t from, to;
		std::vector<int64_t> expected;
		real_t cost;
	};
	const Case cases[] = {
		{ "chain forward", { { 0, 0, 0 }, { 1, 0, 0 }, { 2, 0, 0 }, { 3, 0, 0 } }, {}, { { 0, 1, true }, { 1, 2, true }, { 2, 3, true } }, {}, 0, 3, { 0, 1, 2, 3 }, 3 },
		{ "chain back", { { 0, 0, 0 }, { 1, 0, 0 }, { 2, 0, 0 }, { 3, 0, 0 } }, {}, { { 0, 1, true }, { 1, 2, true }, { 2, 3, true } }, {}, 3, 0, { 3, 2, 1, 0 }, 3 },
		{ "start equals goal, disabled and alone", { { 0, 0, 0 } }, {}, {}, { 0 }, 0, 0, { 0 }, 0 },
		{ "one way followed", { { 0, 0, 0 }, { 1, 0, 0 } }, {}, { { 0, 1, false } }, {}, 0, 1, { 0, 1 }, 1 },
		{ "one way not reversed", { { 0, 0, 0 }, { 1, 0, 0 } }, {}, { { 0, 1, false } }, {}, 1, 0, {}, 0 },
		{ "disabled goal", { { 0, 0, 0 }, { 1, 0, 0 } }, {}, { { 0, 1, true } }, { 1 }, 0, 1, {}, 0 },
		{ "disabled start still searches", { { 0, 0, 0 }, { 1, 0, 0 } }, {}, { { 0, 1, true } }, { 0 }, 0, 1, { 0, 1 }, 1 },
		{ "only through a disabled point", { { 0, 0, 0 }, { 1, 0, 0 }, { 2, 0, 0 } }, {}, { { 0, 1, true }, { 1, 2, true } }, { 1 }, 0, 2, {}, 0 },
		{ "disabled point avoided", { { 0, 0, 0 }, { 1, 0, 0 }, { 2, 0, 0 }, { 1, 5, 0 } }, {}, { { 0, 1, true }, { 1, 2, true }, { 0, 3, true }, { 3, 2, true } }, { 1 }, 0, 2, { 0, 3, 2 }, real_t(2 * std::sqrt(26.0)) },
		{ "unreachable", { { 0, 0, 0 }, { 1, 0, 0 }, { 5, 0, 0 } }, {}, { { 0, 1, true } }, {}, 0, 2, {}, 0 },
		{ "free weight detour", { { 0, 0, 0 }, { 10, 0, 0 }, { 5, 5, 0 } }, { 1, 1, 0 }, { { 0, 1, true }, { 0, 2, true }, { 2, 1, true } }, {}, 0, 1, { 0, 2, 1 }, real_t(std::sqrt(50.0)) },
		{ "heavy point avoided", { { 0, 0, 0 }, { 1, 0, 0 }, { 2, 0, 0 }, { 1, 1, 0 } }, { 1, 5, 1, 1 }, { { 0, 1, true }, { 1, 2, true }, { 0, 3, true }, { 3, 2, true } }, {}, 0, 2, { 0, 3, 2 }, real_t(2 * std::sqrt(2.0)) },
		{ "one way shortcut only forward", { { 0, 0, 0 }, { 2, 0, 0 }, { 1, 3, 0 } }, {}, { { 1, 0, false }, { 0, 2, true }, { 2, 1, true } }, {}, 0, 1, { 0, 2, 1 }, real_t(2 * std::sqrt(10.0)) },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		ReportCapture capture;
		Ref<AStar3D> astar;
		astar.instantiate();
		for (size_t i = 0; i < c.positions.size(); i++) {
			astar->add_point(int64_t(i), c.positions[i], c.weights.empty() ? 1 : c.weights[i]);
		}
		for (const Edge &e : c.edges) {
			astar->connect_points(e.a, e.b, e.both);
		}
		for (int64_t id : c.disabled) {
			astar->set_point_disabled(id);
		}
		const std::vector<int64_t> path = ids(astar->get_id_path(c.from, c.to));
		EXPECT_EQ(path, c.expected);
		EXPECT_NEAR(path_cost(**astar, path), c.cost, 1e-4);
		EXPECT_EQ(astar->get_point_path(c.from, c.to).size(), int64_t(c.expected.size()));
		EXPECT_EQ(capture.count(), 0u);
	}
}

TEST(AStar, SearchPassCountsSearchesOnly) {
	Ref<AStar3D> astar;
	astar.instantiate();
	astar->add_point(0, Vector3());
	astar->add_point(1, Vector3(1, 0, 0));
	const uint64_t start = astar->get_search_pass();
	EXPECT_EQ(start, 1u);
	astar->get_id_path(0, 0);
	EXPECT_EQ(astar->get_search_pass(), start);
	astar->get_id_path(0, 1); // Not connected.
	astar->set_point_disabled(1);
	astar->get_point_path(0, 1); // Disabled goal.
	EXPECT_EQ(astar->get_search_pass(), start + 2);
}

// Of two open points with equal f, the one farther from the start (larger g) is expanded first.
TEST(AStar, EqualScoresPreferTheLargerG) {
	class TieAStar : public AStar3D {
	public:
		std::vector<int64_t> expanded;
		// f = g + h: h chosen so that points 1 (g 1, h 2) and 2 (g 2, h 1) tie at f = 3.
		real_t _estimate_cost(int64_t p_from, int64_t) override { return p_from == 1 ? 2 : (p_from == 2 ? 1 : 0); }
		real_t _compute_cost(int64_t p_from, int64_t p_to) override {
			if (expanded.empty() || expanded.back() != p_from) {
				expanded.push_back(p_from);
			}
			return AStar3D::_compute_cost(p_from, p_to);
		}
	};
	TieAStar *tie = memnew(TieAStar);
	tie->add_point(0, Vector3(0, 0, 0));
	tie->add_point(1, Vector3(1, 0, 0));
	tie->add_point(2, Vector3(0, 2, 0));
	tie->add_point(3, Vector3(9, 9, 0));
	tie->connect_points(0, 1, false);
	tie->connect_points(0, 2, false);
	tie->connect_points(1, 3, false);
	tie->connect_points(2, 3, false);
	tie->get_id_path(0, 3);
	ASSERT_GE(tie->expanded.size(), 3u);
	EXPECT_EQ(tie->expanded[0], 0);
	EXPECT_EQ(tie->expanded[1], 2);
	memdelete(tie);
}

TEST(AStar, ConnectionsKeepTheirInvariants) {
	ReportCapture capture;
	Ref<AStar3D> astar;
	astar.instantiate();
	const std::vector<int64_t> all = { 1, 2, 3 };
	for (int64_t id : all) {
		astar->add_point(id, Vector3(real_t(id), 0, 0));
	}

	astar->connect_points(1, 2, false);
	expect_consistent(**astar, all);
	EXPECT_EQ(ids(astar->get_point_connections(1)), (std::vector<int64_t>{ 2 }));
	EXPECT_TRUE(astar->get_point_connections(2).is_empty());
	EXPECT_TRUE(astar->are_points_connected(1, 2, false));
	EXPECT_FALSE(astar->are_points_connected(2, 1, false));
	EXPECT_TRUE(astar->are_points_connected(2, 1, true));

	// The reverse one-way connection makes the pair two-way, as a bidirectional one would.
	astar->connect_points(2, 1, false);
	expect_consistent(**astar, all);
	EXPECT_TRUE(astar->are_points_connected(2, 1, false));
	EXPECT_EQ(astar->get_point_record(1)->back_links.get_num_elements(), 0u);
	EXPECT_EQ(astar->get_point_record(2)->back_links.get_num_elements(), 0u);

	// Removing one direction of a two-way pair leaves the other.
	astar->disconnect_points(1, 2, false);
	expect_consistent(**astar, all);
	EXPECT_FALSE(astar->are_points_connected(1, 2, false));
	EXPECT_TRUE(astar->are_points_connected(2, 1, false));
	EXPECT_TRUE(astar->get_point_record(1)->back_links.has(2));

	astar->disconnect_points(2, 1, false);
	expect_consistent(**astar, all);
	EXPECT_FALSE(astar->are_points_connected(1, 2, true));

	// No-ops: unconnected pair, a point and itself.
	astar->disconnect_points(1, 3);
	astar->disconnect_points(1, 1);
	expect_consistent(**astar, all);

	// Removing a point with one-way connections both ways leaves no trace of it.
	astar->connect_points(1, 2, false);
	astar->connect_points(3, 2, false);
	astar->connect_points(2, 3, true);
	astar->remove_point(2);
	expect_consistent(**astar, { 1, 3 });
	EXPECT_EQ(astar->get_segment_count(), 0u);
	EXPECT_FALSE(astar->get_point_record(1)->back_links.has(2));
	EXPECT_FALSE(astar->get_point_record(3)->back_links.has(2));
	EXPECT_EQ(capture.count(), 0u);

	// Re-adding keeps connections and the disabled flag; only position and weight change.
	astar->connect_points(1, 3);
	astar->set_point_disabled(3);
	astar->add_point(3, Vector3(7, 0, 0), 2);
	EXPECT_TRUE(astar->are_points_connected(1, 3));
	EXPECT_TRUE(astar->is_point_disabled(3));
	EXPECT_EQ(astar->get_point_position(3), Vector3(7, 0, 0));
	EXPECT_EQ(astar->get_point_weight_scale(3), 2);
}

TEST(AStar, RandomEditsKeepTheInvariants) {
	std::mt19937 rng(7);
	Ref<AStar3D> astar;
	astar.instantiate();
	std::vector<int64_t> all;
	for (int64_t id = 0; id < 12; id++) {
		astar->add_point(id, Vector3(real_t(id), 0, 0));
		all.push_back(id);
	}
	for (int step = 0; step < 2000; step++) {
		const int64_t a = int64_t(rng() % 12);
		int64_t b = int64_t(rng() % 12);
		if (a == b) {
			b = (b + 1) % 12;
		}
		const bool both = rng() % 2;
		if (rng() % 3) {
			astar->connect_points(a, b, both);
		} else {
			astar->disconnect_points(a, b, both);
		}
		if (step % 100 == 0) {
			expect_consistent(**astar, all);
		}
	}
	expect_consistent(**astar, all);
}

TEST(AStar, IdsAndCapacity) {
	ReportCapture capture;
	Ref<AStar3D> astar;
	astar.instantiate();
	EXPECT_EQ(astar->get_available_point_id(), 0);
	astar->add_point(0, Vector3());
	EXPECT_EQ(astar->get_available_point_id(), 1);
	astar->add_point(1, Vector3());
	astar->add_point(5, Vector3());
	astar->remove_point(5);
	EXPECT_EQ(astar->get_available_point_id(), 5);
	astar->remove_point(0);
	EXPECT_EQ(astar->get_available_point_id(), 0);
	astar->add_point(0, Vector3());
	EXPECT_EQ(astar->get_available_point_id(), 2);

	EXPECT_EQ(astar->get_point_capacity(), 64);
	astar->clear();
	EXPECT_EQ(astar->get_point_count(), 0);
	EXPECT_EQ(astar->get_point_ids().size(), 0);
	EXPECT_EQ(astar->get_available_point_id(), 0);
	for (int64_t id = 0; id < 57; id++) {
		astar->add_point(id, Vector3());
	}
	EXPECT_EQ(astar->get_point_capacity(), 64);
	astar->add_point(57, Vector3());
	EXPECT_EQ(astar->get_point_capacity(), 128);
	EXPECT_EQ(astar->get_point_count(), 58);
	std::set<int64_t> listed;
	const Array listed_ids = astar->get_point_ids();
	for (int i = 0; i < listed_ids.size(); i++) {
		listed.insert(int64_t(listed_ids[i]));
	}
	EXPECT_EQ(listed.size(), 58u);
	EXPECT_EQ(*listed.rbegin(), 57);

	astar->reserve_space(128);
	astar->reserve_space(1000);
	EXPECT_EQ(astar->get_point_capacity(), 1000);
	for (int64_t id = 0; id < 58; id++) {
		EXPECT_TRUE(astar->has_point(id));
	}
	// Points reached after many removals (backward shift) stay reachable.
	for (int64_t id = 0; id < 58; id += 2) {
		astar->remove_point(id);
	}
	for (int64_t id = 0; id < 58; id++) {
		EXPECT_EQ(astar->has_point(id), id % 2 == 1);
	}
	EXPECT_EQ(capture.count(), 0u);

	Ref<AStar3D> fresh;
	fresh.instantiate();
	fresh->reserve_space(64); // Equal to the capacity: allowed.
	EXPECT_EQ(fresh->get_point_capacity(), 64);
}

TEST(AStar, ClosestPointAndSegment) {
	ReportCapture capture;
	Ref<AStar3D> astar;
	astar.instantiate();
	EXPECT_EQ(astar->get_closest_point(Vector3()), -1);
	EXPECT_EQ(astar->get_closest_position_in_segment(Vector3(1, 1, 1)), Vector3());
	astar->add_point(4, Vector3(1, 0, 0));
	astar->add_point(2, Vector3(-1, 0, 0));
	astar->add_point(9, Vector3(0, 5, 0));
	EXPECT_EQ(astar->get_closest_point(Vector3()), 2); // Tie: smallest id.
	astar->set_point_disabled(2);
	EXPECT_EQ(astar->get_closest_point(Vector3()), 4);
	EXPECT_EQ(astar->get_closest_point(Vector3(), true), 2);
	astar->set_point_disabled(4);
	astar->set_point_disabled(9);
	EXPECT_EQ(astar->get_closest_point(Vector3()), -1);

	Ref<AStar3D> far;
	far.instantiate();
	far->add_point(0, Vector3(1e11, 0, 0));
	EXPECT_EQ(far->get_closest_point(Vector3()), -1);

	astar->set_point_disabled(4, false);
	astar->set_point_disabled(9, false);
	astar->connect_points(4, 9);
	astar->connect_points(2, 9);
	// Segment 4-9: the foot of the perpendicular from (0, 0, 0).
	const Vector3 foot = astar->get_closest_position_in_segment(Vector3(0, 0, 0));
	EXPECT_NEAR(foot.x, real_t(25.0 / 26.0), 1e-5);
	EXPECT_NEAR(foot.y, real_t(5.0 / 26.0), 1e-5);
	EXPECT_EQ(astar->get_closest_position_in_segment(Vector3(3, -1, 0)), Vector3(1, 0, 0)); // t <= 0.
	EXPECT_EQ(astar->get_closest_position_in_segment(Vector3(0, 9, 0)), Vector3(0, 5, 0));	// t >= 1.
	astar->set_point_disabled(9);
	EXPECT_EQ(astar->get_closest_position_in_segment(Vector3(0, 0, 0)), Vector3());

	Ref<AStar3D> same;
	same.instantiate();
	same->add_point(0, Vector3(2, 2, 2));
	same->add_point(1, Vector3(2, 2, 2));
	same->connect_points(0, 1);
	EXPECT_EQ(same->get_closest_position_in_segment(Vector3(0, 0, 0)), Vector3(2, 2, 2));
	EXPECT_EQ(capture.count(), 0u);
}

TEST(AStar, RandomGraphsMatchDijkstra) {
	std::mt19937 rng(12345);
	std::uniform_real_distribution<float> coord(0, 10);
	std::uniform_real_distribution<float> weight(0, 3);
	for (int round = 0; round < 300; round++) {
		const int n = 2 + int(rng() % 12);
		Ref<AStar3D> astar;
		astar.instantiate();
		for (int i = 0; i < n; i++) {
			astar->add_point(i * 3 + 1, Vector3(coord(rng), coord(rng), coord(rng)), weight(rng));
			if (rng() % 8 == 0) {
				astar->set_point_disabled(i * 3 + 1);
			}
		}
		const int edges = int(rng() % (n * 3));
		for (int e = 0; e < edges; e++) {
			const int a = int(rng() % n);
			const int b = int(rng() % n);
			if (a != b) {
				astar->connect_points(a * 3 + 1, b * 3 + 1, rng() % 2);
			}
		}
		const int64_t from = int64_t(rng() % n) * 3 + 1;
		const int64_t to = int64_t(rng() % n) * 3 + 1;

		// Dijkstra over the enabled points; the start may be disabled, the goal may not.
		std::vector<double> dist(n, INFINITY);
		dist[(from - 1) / 3] = 0;
		typedef std::pair<double, int> Entry;
		std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
		queue.push({ 0, int((from - 1) / 3) });
		while (!queue.empty()) {
			const Entry top = queue.top();
			queue.pop();
			if (top.first > dist[top.second]) {
				continue;
			}
			const int64_t id = top.second * 3 + 1;
			for (int64_t next : ids(astar->get_point_connections(id))) {
				if (astar->is_point_disabled(next)) {
					continue;
				}
				const int j = int((next - 1) / 3);
				const double d = top.first + double(astar->get_point_position(id).distance_to(astar->get_point_position(next))) * astar->get_point_weight_scale(next);
				if (d < dist[j]) {
					dist[j] = d;
					queue.push({ d, j });
				}
			}
		}

		const std::vector<int64_t> path = ids(astar->get_id_path(from, to));
		SCOPED_TRACE(round);
		if (from == to) {
			EXPECT_EQ(path, (std::vector<int64_t>{ from }));
			continue;
		}
		const double expected = astar->is_point_disabled(to) ? INFINITY : dist[(to - 1) / 3];
		if (std::isinf(expected)) {
			EXPECT_TRUE(path.empty());
			continue;
		}
		ASSERT_GE(path.size(), 2u);
		EXPECT_EQ(path.front(), from);
		EXPECT_EQ(path.back(), to);
		for (size_t i = 1; i < path.size(); i++) {
			EXPECT_TRUE(astar->are_points_connected(path[i - 1], path[i], false));
			EXPECT_FALSE(astar->is_point_disabled(path[i]));
		}
		EXPECT_NEAR(path_cost(**astar, path), expected, 1e-3 * (1 + expected));
	}
}

TEST(AStar2D, ForwardsWithZeroZ) {
	ReportCapture capture;
	Ref<AStar2D> astar;
	astar.instantiate();
	astar->add_point(0, Vector2(0.1f, 0.7f));
	astar->add_point(1, Vector2(3, 4));
	astar->add_point(2, Vector2(3, 0));
	EXPECT_EQ(astar->get_point_position(0), Vector2(0.1f, 0.7f));
	astar->connect_points(0, 2);
	astar->connect_points(2, 1);
	EXPECT_EQ(ids(astar->get_id_path(0, 1)), (std::vector<int64_t>{ 0, 2, 1 }));
	const Vector<Vector2> path = astar->get_point_path(1, 0);
	ASSERT_EQ(path.size(), 3);
	EXPECT_EQ(path[1], Vector2(3, 0));
	EXPECT_EQ(astar->get_closest_point(Vector2(3, 3.9f)), 1);
	EXPECT_EQ(astar->get_closest_position_in_segment(Vector2(5, 2)), Vector2(3, 2));
	EXPECT_FLOAT_EQ(astar->_compute_cost(0, 1), Vector2(0.1f, 0.7f).distance_to(Vector2(3, 4)));
	EXPECT_EQ(capture.count(), 0u);
}

// The 2D search asks the 2D object's hooks.
class DetourAStar2D : public AStar2D {
public:
	real_t _compute_cost(int64_t p_from, int64_t p_to) override {
		return (p_from == 0 && p_to == 1) ? 100 : AStar2D::_compute_cost(p_from, p_to);
	}
};

TEST(AStar2D, OwnHooksSteerTheSearch) {
	DetourAStar2D *astar = memnew(DetourAStar2D);
	astar->add_point(0, Vector2(0, 0));
	astar->add_point(1, Vector2(2, 0));
	astar->add_point(2, Vector2(1, 1));
	astar->connect_points(0, 1);
	astar->connect_points(0, 2);
	astar->connect_points(2, 1);
	EXPECT_EQ(ids(astar->get_id_path(0, 1)), (std::vector<int64_t>{ 0, 2, 1 }));
	memdelete(astar);
}

TEST(AStar, ScriptHooks) {
	ReportCapture capture;
	Ref<AStar3D> astar;
	astar.instantiate();
	astar->add_point(0, Vector3(0, 0, 0));
	astar->add_point(1, Vector3(2, 0, 0));
	astar->add_point(2, Vector3(1, 1, 0));
	astar->connect_points(0, 1);
	astar->connect_points(0, 2);
	astar->connect_points(2, 1);

	FakeScriptInstance *script = memnew(FakeScriptInstance);
	Variant answer = Variant("100");
	script->methods["_compute_cost"] = [&answer](const Variant **p_args, int p_count) {
		EXPECT_EQ(p_count, 2);
		return (int64_t(*p_args[0]) == 0 && int64_t(*p_args[1]) == 1) ? answer : Variant(1.0);
	};
	astar->replace_script_instance(script);
	EXPECT_EQ(astar->_compute_cost(0, 1), 100); // A numeric string converts.
	EXPECT_EQ(ids(astar->get_id_path(0, 1)), (std::vector<int64_t>{ 0, 2, 1 }));
	answer = Variant();
	EXPECT_EQ(astar->_compute_cost(0, 1), 0);		 // Nil is 0.
	EXPECT_FLOAT_EQ(astar->_estimate_cost(0, 1), 2); // Not overridden: the default.
	EXPECT_EQ(capture.count(), 0u);
	astar->replace_script_instance(nullptr);
}

TEST(AStar, HooksCannotEditTheGraphDuringASearch) {
	Ref<AStar3D> astar;
	astar.instantiate();
	for (int64_t id = 0; id < 3; id++) {
		astar->add_point(id, Vector3(real_t(id), 0, 0));
	}
	astar->connect_points(0, 1);
	astar->connect_points(1, 2);
	const struct {
		std::function<void()> edit;
		const char *function;
		const char *error;
		const char *message;
	} edits[] = {
		{ [&] { astar->remove_point(1); }, "remove_point", "Condition \"searching\" is true.", "Can't remove a point during a path search." },
		{ [&] { astar->add_point(7, Vector3()); }, "add_point", "Condition \"searching\" is true.", "Can't add a point during a path search." },
		{ [&] { astar->connect_points(0, 2); }, "connect_points", "Condition \"searching\" is true.", "Can't connect points during a path search." },
		{ [&] { astar->disconnect_points(1, 2); }, "disconnect_points", "Condition \"searching\" is true.", "Can't disconnect points during a path search." },
		{ [&] { astar->reserve_space(4096); }, "reserve_space", "Condition \"searching\" is true.", "Can't reserve space during a path search." },
		{ [&] { astar->clear(); }, "clear", "Condition \"searching\" is true.", "Can't clear the graph during a path search." },
		{ [&] { EXPECT_TRUE(astar->get_id_path(0, 2).is_empty()); }, "get_id_path", "Condition \"searching\" is true. Returning: Vector<int64_t>()", "Can't start a path search during another one." },
		{ [&] { EXPECT_TRUE(astar->get_point_path(0, 2).is_empty()); }, "get_point_path", "Condition \"searching\" is true. Returning: Vector<Vector3>()", "Can't start a path search during another one." },
	};
	for (const auto &e : edits) {
		SCOPED_TRACE(e.message);
		FakeScriptInstance *script = memnew(FakeScriptInstance);
		script->methods["_compute_cost"] = [&e](const Variant **, int) {
			e.edit();
			return Variant(1.0);
		};
		astar->replace_script_instance(script);
		ReportCapture capture;
		EXPECT_EQ(ids(astar->get_id_path(0, 2)), (std::vector<int64_t>{ 0, 1, 2 }));
		ASSERT_GE(capture.count(), 1u);
		for (const auto &report : capture.reports) {
			EXPECT_EQ(report.function, e.function);
			EXPECT_EQ(report.file, ASTAR_FILE);
			EXPECT_EQ(report.error, e.error);
			EXPECT_EQ(report.message, e.message);
		}
		astar->replace_script_instance(nullptr);
		// The graph is as it was, and editable again once the search is over.
		EXPECT_EQ(astar->get_point_count(), 3);
		EXPECT_EQ(astar->get_point_capacity(), 64);
		EXPECT_TRUE(astar->are_points_connected(1, 2));
		EXPECT_FALSE(astar->are_points_connected(0, 2));
	}
	ReportCapture capture;
	astar->connect_points(0, 2);
	EXPECT_EQ(ids(astar->get_id_path(0, 2)), (std::vector<int64_t>{ 0, 2 }));
	EXPECT_EQ(capture.count(), 0u);

	Ref<AStar2D> flat;
	flat.instantiate();
	flat->add_point(0, Vector2());
	flat->add_point(1, Vector2(1, 0));
	flat->connect_points(0, 1);
	FakeScriptInstance *script = memnew(FakeScriptInstance);
	script->methods["_compute_cost"] = [&flat](const Variant **, int) {
		EXPECT_TRUE(flat->get_point_path(0, 1).is_empty());
		return Variant(1.0);
	};
	flat->replace_script_instance(script);
	EXPECT_EQ(ids(flat->get_id_path(0, 1)), (std::vector<int64_t>{ 0, 1 }));
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"graph.searching\" is true. Returning: Vector<Vector2>()");
	EXPECT_EQ(capture.reports[0].message, "Can't start a path search during another one.");
	flat->replace_script_instance(nullptr);
}

TEST(AStar, Bindings) {
	ClassDB::register_class<AStar3D>();
	ClassDB::register_class<AStar2D>();
	for (const char *cls : { "AStar3D", "AStar2D" }) {
		SCOPED_TRACE(cls);
		for (const char *name : { "get_available_point_id", "get_point_position", "get_point_weight_scale", "has_point", "is_point_disabled", "are_points_connected", "get_point_count", "get_point_capacity", "get_closest_point", "get_closest_position_in_segment" }) {
			MethodBind *bind = ClassDB::get_method(cls, name);
			ASSERT_NE(bind, nullptr) << name;
			EXPECT_TRUE(bind->is_const()) << name;
		}
		for (const char *name : { "add_point", "get_point_connections", "get_point_ids", "get_point_path", "get_id_path", "reserve_space", "clear" }) {
			MethodBind *bind = ClassDB::get_method(cls, name);
			ASSERT_NE(bind, nullptr) << name;
			EXPECT_FALSE(bind->is_const()) << name;
		}
		EXPECT_EQ(ClassDB::get_method(cls, "add_point")->get_default_argument_count(), 1);
		EXPECT_EQ(ClassDB::get_method(cls, "connect_points")->get_default_argument_count(), 1);
		MethodInfo info;
		ASSERT_TRUE(ClassDB::get_method_info(cls, "_estimate_cost", &info));
		EXPECT_TRUE(info.flags & METHOD_FLAG_VIRTUAL);
		EXPECT_TRUE(info.flags & METHOD_FLAG_CONST);
		ASSERT_TRUE(ClassDB::get_method_info(cls, "_compute_cost", &info));
	}

	// A script-style call with defaults: two arguments to add_point use weight 1.
	Object *obj = ClassDB::instantiate("AStar3D");
	ASSERT_NE(obj, nullptr);
	Ref<AStar3D> astar(Object::cast_to<AStar3D>(obj));
	Variant id = int64_t(3);
	Variant pos = Vector3(1, 2, 3);
	const Variant *args[] = { &id, &pos };
	Callable::CallError error;
	ClassDB::get_method("AStar3D", "add_point")->call(*astar, args, 2, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(astar->get_point_weight_scale(3), 1);
	EXPECT_EQ(astar->get_point_position(3), Vector3(1, 2, 3));
}

TEST(AStar, Reports) {
	Ref<AStar3D> astar;
	astar.instantiate();
	astar->add_point(1, Vector3());
	astar->add_point(2, Vector3());
	struct Case {
		std::function<void()> call;
		const char *function;
		const char *error;
		const char *message;
	};
	const Case cases[] = {
		{ [&] { astar->add_point(-1, Vector3(), -1); }, "add_point", "Condition \"p_id < 0\" is true.", "Can't add a point with negative id: -1." },
		{ [&] { astar->add_point(7, Vector3(), -0.5); }, "add_point", "Condition \"p_weight_scale < 0.0\" is true.", "Can't add a point with weight scale less than 0.0: -0.500000." },
		{ [&] { EXPECT_EQ(astar->get_point_position(9), Vector3()); }, "get_point_position", "Condition \"!p_exists\" is true. Returning: Vector3()", "Can't get point's position. Point with id: 9 doesn't exist." },
		{ [&] { astar->set_point_position(9, Vector3()); }, "set_point_position", "Condition \"!p_exists\" is true.", "Can't set point's position. Point with id: 9 doesn't exist." },
		{ [&] { EXPECT_EQ(astar->get_point_weight_scale(9), 0); }, "get_point_weight_scale", "Condition \"!p_exists\" is true. Returning: 0", "Can't get point's weight scale. Point with id: 9 doesn't exist." },
		{ [&] { astar->set_point_weight_scale(9, -1); }, "set_point_weight_scale", "Condition \"!p_exists\" is true.", "Can't set point's weight scale. Point with id: 9 doesn't exist." },
		{ [&] { astar->set_point_weight_scale(1, -2); }, "set_point_weight_scale", "Condition \"p_weight_scale < 0.0\" is true.", "Can't set point's weight scale less than 0.0: -2.000000." },
		{ [&] { astar->remove_point(9); }, "remove_point", "Condition \"!p_exists\" is true.", "Can't remove point. Point with id: 9 doesn't exist." },
		{ [&] { astar->connect_points(1, 1); }, "connect_points", "Condition \"p_id == p_with_id\" is true.", "Can't connect point with id: 1 to itself." },
		{ [&] { astar->connect_points(9, 1); }, "connect_points", "Condition \"!from_exists\" is true.", "Can't connect points. Point with id: 9 doesn't exist." },
		{ [&] { astar->connect_points(1, 8); }, "connect_points", "Condition \"!to_exists\" is true.", "Can't connect points. Point with id: 8 doesn't exist." },
		{ [&] { astar->disconnect_points(9, 1); }, "disconnect_points", "Condition \"!a_exists\" is true.", "Can't disconnect points. Point with id: 9 doesn't exist." },
		{ [&] { astar->disconnect_points(1, 8); }, "disconnect_points", "Condition \"!b_exists\" is true.", "Can't disconnect points. Point with id: 8 doesn't exist." },
		{ [&] { EXPECT_TRUE(astar->get_point_connections(9).is_empty()); }, "get_point_connections", "Condition \"!p_exists\" is true. Returning: Vector<int64_t>()", "Can't get point's connections. Point with id: 9 doesn't exist." },
		{ [&] { astar->set_point_disabled(9); }, "set_point_disabled", "Condition \"!p_exists\" is true.", "Can't set if point is disabled. Point with id: 9 doesn't exist." },
		{ [&] { EXPECT_FALSE(astar->is_point_disabled(9)); }, "is_point_disabled", "Condition \"!p_exists\" is true. Returning: false", "Can't get if point is disabled. Point with id: 9 doesn't exist." },
		{ [&] { astar->reserve_space(0); }, "reserve_space", "Condition \"p_num_nodes <= 0\" is true.", "New capacity must be greater than 0, new was: 0." },
		{ [&] { astar->reserve_space((int64_t(1) << 32) + 100); }, "reserve_space", "Condition \"p_num_nodes > INT32_MAX\" is true.", "New capacity must be at most 2147483647, new was: 4294967396." },
		{ [&] { astar->reserve_space(63); }, "reserve_space", "Condition \"(uint32_t)p_num_nodes < points.get_capacity()\" is true.", "New capacity must be greater than current capacity: 64, new was: 63." },
		{ [&] { EXPECT_TRUE(astar->get_point_path(9, 1).is_empty()); }, "get_point_path", "Condition \"!from_exists\" is true. Returning: Vector<Vector3>()", "Can't get point path. Point with id: 9 doesn't exist." },
		{ [&] { EXPECT_TRUE(astar->get_point_path(1, 8).is_empty()); }, "get_point_path", "Condition \"!to_exists\" is true. Returning: Vector<Vector3>()", "Can't get point path. Point with id: 8 doesn't exist." },
		{ [&] { EXPECT_TRUE(astar->get_id_path(9, 1).is_empty()); }, "get_id_path", "Condition \"!from_exists\" is true. Returning: Vector<int64_t>()", "Can't get id path. Point with id: 9 doesn't exist." },
		{ [&] { EXPECT_TRUE(astar->get_id_path(1, 8).is_empty()); }, "get_id_path", "Condition \"!to_exists\" is true. Returning: Vector<int64_t>()", "Can't get id path. Point with id: 8 doesn't exist." },
		{ [&] { EXPECT_EQ(astar->_estimate_cost(9, 1), 0); }, "_estimate_cost", "Condition \"!from_exists\" is true. Returning: 0", "Can't estimate cost. Point with id: 9 doesn't exist." },
		{ [&] { EXPECT_EQ(astar->_estimate_cost(1, 8), 0); }, "_estimate_cost", "Condition \"!to_exists\" is true. Returning: 0", "Can't estimate cost. Point with id: 8 doesn't exist." },
		{ [&] { EXPECT_EQ(astar->_compute_cost(9, 1), 0); }, "_compute_cost", "Condition \"!from_exists\" is true. Returning: 0", "Can't compute cost. Point with id: 9 doesn't exist." },
		{ [&] { EXPECT_EQ(astar->_compute_cost(1, 8), 0); }, "_compute_cost", "Condition \"!to_exists\" is true. Returning: 0", "Can't compute cost. Point with id: 8 doesn't exist." },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.message);
		ReportCapture capture;
		c.call();
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.reports[0].function, c.function);
		EXPECT_EQ(capture.reports[0].file, ASTAR_FILE);
		EXPECT_EQ(capture.reports[0].error, c.error);
		EXPECT_EQ(capture.reports[0].message, c.message);
	}
	// Nothing changed by the refused calls.
	EXPECT_EQ(astar->get_point_count(), 2);
	EXPECT_EQ(astar->get_point_weight_scale(1), 1);
	EXPECT_EQ(astar->get_point_capacity(), 64);

	Ref<AStar2D> flat;
	flat.instantiate();
	ReportCapture capture;
	EXPECT_TRUE(flat->get_point_path(0, 1).is_empty());
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"!from_exists\" is true. Returning: Vector<Vector2>()");
	EXPECT_EQ(capture.reports[0].message, "Can't get point path. Point with id: 0 doesn't exist.");
}
