#pragma once

// Point graphs for A* path finding.
//
// Invariants of every graph:
// - a segment (first < second) exists exactly when the two points are joined in at least one
//   direction, and its direction bits say which;
// - when a segment holds the direction a -> b, point a's neighbours hold b; when it holds only
//   that direction, point b's back_links hold a; when it holds both, neither back_links holds
//   the other; neighbours and back_links of one point never share an id;
// - no point is connected to itself.
// Search state lives in the points and is never reset: a point counts as opened or closed only
// when its pass number equals the graph's current search pass.

#include "core/math/vector2.h"
#include "core/math/vector3.h"
#include "core/object/ref_counted.h"
#include "core/object/script_virtual.h"
#include "core/templates/hash_set.h"
#include "core/templates/vector.h"
#include "core/variant/array.h"

// Open-addressing map from int64 id to a pointer, Robin Hood placement and backward-shift removal.
// A hash of 0 marks an empty slot; the capacity is any value of at least 1.
template <typename V>
class LinearProbeMap {
	V *values = nullptr;
	int64_t *keys = nullptr;
	uint32_t *hashes = nullptr;
	uint32_t capacity = 0;
	uint32_t count = 0;

	static _FORCE_INLINE_ uint32_t _hash(int64_t p_key) {
		const uint32_t h = hash_one_uint64(uint64_t(p_key));
		return h == 0 ? 1 : h;
	}
	_FORCE_INLINE_ uint32_t _distance(uint32_t p_slot, uint32_t p_hash) const {
		return (capacity + p_slot - p_hash % capacity) % capacity;
	}
	void _allocate(uint32_t p_capacity);
	void _place(uint32_t p_hash, int64_t p_key, V p_value);
	bool _find_slot(int64_t p_key, uint32_t &r_slot) const;

public:
	explicit LinearProbeMap(uint32_t p_capacity) { _allocate(p_capacity == 0 ? 1 : p_capacity); }
	LinearProbeMap(const LinearProbeMap &) = delete;
	LinearProbeMap &operator=(const LinearProbeMap &) = delete;
	~LinearProbeMap();

	_FORCE_INLINE_ uint32_t get_capacity() const { return capacity; }
	_FORCE_INLINE_ uint32_t get_num_elements() const { return count; }

	bool lookup(int64_t p_key, V &r_value) const;
	bool has(int64_t p_key) const {
		uint32_t slot;
		return _find_slot(p_key, slot);
	}
	void insert(int64_t p_key, V p_value);
	void remove(int64_t p_key);
	// False when the memory can't be had; the table is then unchanged.
	bool reserve(uint32_t p_capacity);
	// Empties every slot; the arrays and the capacity stay.
	void clear();

	// Slot order: calls p_func(key, value) for every occupied slot from 0 to capacity - 1.
	template <typename F>
	void for_each(F p_func) const {
		for (uint32_t i = 0; i < capacity; i++) {
			if (hashes[i] != 0) {
				p_func(keys[i], values[i]);
			}
		}
	}
};

class AStar2D;

class AStar3D : public RefCounted {
	QZCLASS(AStar3D, RefCounted);
	friend class AStar2D;

public:
	struct Point {
		int64_t id = 0;
		Vector3 pos;
		real_t weight_scale = 1.0;
		bool enabled = true;
		LinearProbeMap<Point *> neighbours{ 4 };
		LinearProbeMap<Point *> back_links{ 4 };

		Point *previous = nullptr;
		real_t g_score = 0;
		real_t f_score = 0;
		uint64_t opened_in_pass = 0;
		uint64_t closed_in_pass = 0;
	};

	struct Segment {
		enum {
			DIR_NONE = 0,
			DIR_FORWARD = 1,
			DIR_BACKWARD = 2,
			DIR_BOTH = 3,
		};
		int64_t first = 0;
		int64_t second = 0;
		uint8_t direction = DIR_NONE;

		Segment() = default;
		// The connection from p_from to p_to.
		Segment(int64_t p_from, int64_t p_to);
		bool operator==(const Segment &p_other) const { return first == p_other.first && second == p_other.second; }
		uint32_t hash() const;
	};

	struct SegmentHasher {
		static _FORCE_INLINE_ uint32_t hash(const Segment &p_segment) { return p_segment.hash(); }
	};

private:
	mutable int64_t free_id_hint = 0; // Moved by the id query, which callers see as const.
	uint64_t search_pass = 1;
	// Set while a search runs: cost hooks may call back into the graph, and a point or connection
	// removed (or a neighbour table regrown) under the search would leave it walking freed memory.
	bool searching = false;
	LinearProbeMap<Point *> points{ 64 };
	HashSet<Segment, SegmentHasher> segments;

	template <typename H>
	friend bool astar_run_search(AStar3D &p_graph, const H *p_hooks, Point *p_begin, Point *p_end);

	void _free_points();
	// The segment stored under p_segment's key, or null.
	const Segment *_find_segment(const Segment &p_segment) const;

protected:
	static void _bind_methods();

	QZVIRTUAL(_estimate_cost, real_t(int64_t, int64_t));
	QZVIRTUAL(_compute_cost, real_t(int64_t, int64_t));

public:
	virtual real_t _estimate_cost(int64_t p_from_id, int64_t p_to_id);
	virtual real_t _compute_cost(int64_t p_from_id, int64_t p_to_id);

	int64_t get_available_point_id() const;

	void add_point(int64_t p_id, const Vector3 &p_pos, real_t p_weight_scale = 1);
	Vector3 get_point_position(int64_t p_id) const;
	void set_point_position(int64_t p_id, const Vector3 &p_pos);
	real_t get_point_weight_scale(int64_t p_id) const;
	void set_point_weight_scale(int64_t p_id, real_t p_weight_scale);
	void remove_point(int64_t p_id);
	bool has_point(int64_t p_id) const;
	Vector<int64_t> get_point_connections(int64_t p_id);
	Array get_point_ids();

	void set_point_disabled(int64_t p_id, bool p_disabled = true);
	bool is_point_disabled(int64_t p_id) const;

	void connect_points(int64_t p_id, int64_t p_with_id, bool p_bidirectional = true);
	void disconnect_points(int64_t p_id, int64_t p_with_id, bool p_bidirectional = true);
	bool are_points_connected(int64_t p_id, int64_t p_with_id, bool p_bidirectional = true) const;

	int64_t get_point_count() const;
	int64_t get_point_capacity() const;
	void reserve_space(int64_t p_num_nodes);
	void clear();

	int64_t get_closest_point(const Vector3 &p_point, bool p_include_disabled = false) const;
	Vector3 get_closest_position_in_segment(const Vector3 &p_point) const;

	Vector<Vector3> get_point_path(int64_t p_from_id, int64_t p_to_id);
	Vector<int64_t> get_id_path(int64_t p_from_id, int64_t p_to_id);

	// The current or last search's number; each search adds one.
	uint64_t get_search_pass() const { return search_pass; }
	// Connection maps of one point, for checking the invariants; null when the id is missing.
	const Point *get_point_record(int64_t p_id) const;
	size_t get_segment_count() const { return segments.size(); }

	AStar3D() {}
	~AStar3D();
};

class AStar2D : public RefCounted {
	QZCLASS(AStar2D, RefCounted);

	AStar3D graph;

protected:
	static void _bind_methods();

	QZVIRTUAL(_estimate_cost, real_t(int64_t, int64_t));
	QZVIRTUAL(_compute_cost, real_t(int64_t, int64_t));

public:
	virtual real_t _estimate_cost(int64_t p_from_id, int64_t p_to_id);
	virtual real_t _compute_cost(int64_t p_from_id, int64_t p_to_id);

	int64_t get_available_point_id() const { return graph.get_available_point_id(); }

	void add_point(int64_t p_id, const Vector2 &p_pos, real_t p_weight_scale = 1) { graph.add_point(p_id, Vector3(p_pos.x, p_pos.y, 0), p_weight_scale); }
	Vector2 get_point_position(int64_t p_id) const;
	void set_point_position(int64_t p_id, const Vector2 &p_pos) { graph.set_point_position(p_id, Vector3(p_pos.x, p_pos.y, 0)); }
	real_t get_point_weight_scale(int64_t p_id) const { return graph.get_point_weight_scale(p_id); }
	void set_point_weight_scale(int64_t p_id, real_t p_weight_scale) { graph.set_point_weight_scale(p_id, p_weight_scale); }
	void remove_point(int64_t p_id) { graph.remove_point(p_id); }
	bool has_point(int64_t p_id) const { return graph.has_point(p_id); }
	Vector<int64_t> get_point_connections(int64_t p_id) { return graph.get_point_connections(p_id); }
	Array get_point_ids() { return graph.get_point_ids(); }

	void set_point_disabled(int64_t p_id, bool p_disabled = true) { graph.set_point_disabled(p_id, p_disabled); }
	bool is_point_disabled(int64_t p_id) const { return graph.is_point_disabled(p_id); }

	void connect_points(int64_t p_id, int64_t p_with_id, bool p_bidirectional = true) { graph.connect_points(p_id, p_with_id, p_bidirectional); }
	void disconnect_points(int64_t p_id, int64_t p_with_id, bool p_bidirectional = true) { graph.disconnect_points(p_id, p_with_id, p_bidirectional); }
	bool are_points_connected(int64_t p_id, int64_t p_with_id, bool p_bidirectional = true) const { return graph.are_points_connected(p_id, p_with_id, p_bidirectional); }

	int64_t get_point_count() const { return graph.get_point_count(); }
	int64_t get_point_capacity() const { return graph.get_point_capacity(); }
	void reserve_space(int64_t p_num_nodes) { graph.reserve_space(p_num_nodes); }
	void clear() { graph.clear(); }

	int64_t get_closest_point(const Vector2 &p_point, bool p_include_disabled = false) const { return graph.get_closest_point(Vector3(p_point.x, p_point.y, 0), p_include_disabled); }
	Vector2 get_closest_position_in_segment(const Vector2 &p_point) const;

	Vector<Vector2> get_point_path(int64_t p_from_id, int64_t p_to_id);
	Vector<int64_t> get_id_path(int64_t p_from_id, int64_t p_to_id);

	uint64_t get_search_pass() const { return graph.get_search_pass(); }
};
