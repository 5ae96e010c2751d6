#include "core/math/a_star.h"

#include "core/object/class_db.h"
#include "core/os/memory.h"
#include "core/templates/local_vector.h"

// LinearProbeMap

template <typename V>
void LinearProbeMap<V>::_allocate(uint32_t p_capacity) {
	capacity = p_capacity;
	count = 0;
	values = static_cast<V *>(Memory::alloc_static(sizeof(V) * capacity));
	keys = static_cast<int64_t *>(Memory::alloc_static(sizeof(int64_t) * capacity));
	hashes = static_cast<uint32_t *>(Memory::alloc_static(sizeof(uint32_t) * capacity));
	memset(hashes, 0, sizeof(uint32_t) * capacity);
}

template <typename V>
LinearProbeMap<V>::~LinearProbeMap() {
	Memory::free_static(values);
	Memory::free_static(keys);
	Memory::free_static(hashes);
}

template <typename V>
bool LinearProbeMap<V>::_find_slot(int64_t p_key, uint32_t &r_slot) const {
	const uint32_t hash = _hash(p_key);
	uint32_t slot = hash % capacity;
	// A full table never exists (growth at 90 % load), but the walk stays bounded regardless.
	for (uint32_t distance = 0; distance < capacity; distance++) {
		if (hashes[slot] == 0 || distance > _distance(slot, hashes[slot])) {
			return false;
		}
		if (hashes[slot] == hash && keys[slot] == p_key) {
			r_slot = slot;
			return true;
		}
		slot = (slot + 1) % capacity;
	}
	return false;
}

template <typename V>
bool LinearProbeMap<V>::lookup(int64_t p_key, V &r_value) const {
	uint32_t slot;
	if (!_find_slot(p_key, slot)) {
		return false;
	}
	r_value = values[slot];
	return true;
}

template <typename V>
void LinearProbeMap<V>::_place(uint32_t p_hash, int64_t p_key, V p_value) {
	uint32_t slot = p_hash % capacity;
	uint32_t distance = 0;
	while (hashes[slot] != 0) {
		const uint32_t existing = _distance(slot, hashes[slot]);
		if (existing < distance) {
			SWAP(p_hash, hashes[slot]);
			SWAP(p_key, keys[slot]);
			SWAP(p_value, values[slot]);
			distance = existing;
		}
		slot = (slot + 1) % capacity;
		distance++;
	}
	hashes[slot] = p_hash;
	keys[slot] = p_key;
	values[slot] = p_value;
	count++;
}

template <typename V>
void LinearProbeMap<V>::insert(int64_t p_key, V p_value) {
	uint32_t slot;
	if (_find_slot(p_key, slot)) {
		values[slot] = p_value;
		return;
	}
	if (double(count) + 1 > double(capacity) * 0.9) {
		// Doubling past 2^31 slots would wrap; the table then stays as it is, with the headroom of
		// its last 10 % (allocating 2^33 slots fails long before this point anyway).
		reserve(capacity > (UINT32_MAX >> 1) ? capacity : capacity * 2);
	}
	CRASH_COND(count + 1 > capacity);
	_place(_hash(p_key), p_key, p_value);
}

template <typename V>
bool LinearProbeMap<V>::reserve(uint32_t p_capacity) {
	if (p_capacity == 0) {
		p_capacity = 1;
	}
	// All three arrays are taken before the old ones go, so a failed allocation keeps the table whole.
	V *new_values = static_cast<V *>(Memory::alloc_static(sizeof(V) * p_capacity));
	int64_t *new_keys = static_cast<int64_t *>(Memory::alloc_static(sizeof(int64_t) * p_capacity));
	uint32_t *new_hashes = static_cast<uint32_t *>(Memory::alloc_static(sizeof(uint32_t) * p_capacity));
	if (!new_values || !new_keys || !new_hashes) {
		Memory::free_static(new_values);
		Memory::free_static(new_keys);
		Memory::free_static(new_hashes);
		return false;
	}
	memset(new_hashes, 0, sizeof(uint32_t) * p_capacity);
	V *old_values = values;
	int64_t *old_keys = keys;
	uint32_t *old_hashes = hashes;
	const uint32_t old_capacity = capacity;
	values = new_values;
	keys = new_keys;
	hashes = new_hashes;
	capacity = p_capacity;
	count = 0;
	for (uint32_t i = 0; i < old_capacity; i++) {
		if (old_hashes[i] != 0) {
			_place(old_hashes[i], old_keys[i], old_values[i]);
		}
	}
	Memory::free_static(old_values);
	Memory::free_static(old_keys);
	Memory::free_static(old_hashes);
	return true;
}

template <typename V>
void LinearProbeMap<V>::remove(int64_t p_key) {
	uint32_t hole;
	if (!_find_slot(p_key, hole)) {
		return;
	}
	uint32_t next = (hole + 1) % capacity;
	while (hashes[next] != 0 && _distance(next, hashes[next]) != 0) {
		hashes[hole] = hashes[next];
		keys[hole] = keys[next];
		values[hole] = values[next];
		hole = next;
		next = (next + 1) % capacity;
	}
	hashes[hole] = 0;
	count--;
}

template <typename V>
void LinearProbeMap<V>::clear() {
	memset(hashes, 0, sizeof(uint32_t) * capacity);
	count = 0;
}

template class LinearProbeMap<AStar3D::Point *>;

// Segment

AStar3D::Segment::Segment(int64_t p_from, int64_t p_to) {
	if (p_from < p_to) {
		first = p_from;
		second = p_to;
		direction = DIR_FORWARD;
	} else {
		first = p_to;
		second = p_from;
		direction = DIR_BACKWARD;
	}
}

uint32_t AStar3D::Segment::hash() const {
	const uint64_t key = (uint64_t(hash_one_uint64(uint64_t(first))) << 32) | uint64_t(hash_one_uint64(uint64_t(second)));
	const uint32_t h = hash_one_uint64(key);
	return h == 0 ? 1 : h;
}

// Search, shared by both classes: the graph is always the 3D one, the cost hooks are those of the
// object the caller asked (an AStar2D asks its own).

namespace {

typedef AStar3D::Point Point;

// Summed in x, y, z order in single precision, so that ties between points stay exact.
_FORCE_INLINE_ real_t squared_distance(const Vector3 &p_a, const Vector3 &p_b) {
	const real_t dx = p_b.x - p_a.x;
	const real_t dy = p_b.y - p_a.y;
	const real_t dz = p_b.z - p_a.z;
	return dx * dx + dy * dy + dz * dz;
}

// a is worse than b: it should come out of the open list after b.
_FORCE_INLINE_ bool is_worse(const Point *p_a, const Point *p_b) {
	if (p_a->f_score > p_b->f_score) {
		return true;
	}
	if (p_a->f_score < p_b->f_score) {
		return false;
	}
	return p_a->g_score < p_b->g_score;
}

void sift_up(Point **p_heap, int64_t p_hole, Point *p_value) {
	while (p_hole > 0) {
		const int64_t parent = (p_hole - 1) / 2;
		if (!is_worse(p_heap[parent], p_value)) {
			break;
		}
		p_heap[p_hole] = p_heap[parent];
		p_hole = parent;
	}
	p_heap[p_hole] = p_value;
}

// Takes the top out of a heap of p_len elements, leaving it at index p_len - 1.
void pop_top(Point **p_heap, int64_t p_len) {
	Point *value = p_heap[p_len - 1];
	p_heap[p_len - 1] = p_heap[0];
	const int64_t len = p_len - 1;
	int64_t hole = 0;
	int64_t child = 2;
	while (child < len) {
		if (is_worse(p_heap[child], p_heap[child - 1])) {
			child--;
		}
		p_heap[hole] = p_heap[child];
		hole = child;
		child = 2 * (hole + 1);
	}
	if (child == len) {
		p_heap[hole] = p_heap[child - 1];
		hole = child - 1;
	}
	sift_up(p_heap, hole, value);
}

} // namespace

template <typename H>
bool astar_run_search(AStar3D &p_graph, const H *p_hooks, Point *p_begin, Point *p_end) {
	struct SearchScope {
		bool &flag;
		explicit SearchScope(bool &p_flag) :
				flag(p_flag) { flag = true; }
		~SearchScope() { flag = false; }
	} scope(p_graph.searching);
	p_graph.search_pass++;
	const uint64_t pass = p_graph.search_pass;
	if (!p_end->enabled) {
		return false;
	}

	H *hooks = const_cast<H *>(p_hooks);
	p_begin->g_score = 0;
	p_begin->f_score = hooks->_estimate_cost(p_begin->id, p_end->id);

	LocalVector<Point *> open_list;
	open_list.push_back(p_begin);

	while (!open_list.is_empty()) {
		Point *current = open_list[0];
		if (current == p_end) {
			return true;
		}
		pop_top(open_list.ptr(), int64_t(open_list.size()));
		open_list.remove_at(open_list.size() - 1);
		current->closed_in_pass = pass;

		current->neighbours.for_each([&](int64_t, Point *e) {
			if (!e->enabled || e->closed_in_pass == pass) {
				return;
			}
			const real_t tentative = current->g_score + hooks->_compute_cost(current->id, e->id) * e->weight_scale;
			bool is_new = false;
			if (e->opened_in_pass != pass) {
				e->opened_in_pass = pass;
				open_list.push_back(e);
				is_new = true;
			} else if (tentative >= e->g_score) {
				return;
			}
			e->previous = current;
			e->g_score = tentative;
			e->f_score = tentative + hooks->_estimate_cost(e->id, p_end->id);

			int64_t index = int64_t(open_list.size()) - 1;
			if (!is_new) {
				for (uint32_t i = 0; i < open_list.size(); i++) {
					if (open_list[i] == e) {
						index = i;
						break;
					}
				}
			}
			sift_up(open_list.ptr(), index, e);
		});
	}
	return false;
}

namespace {

// Counts the route back from the goal, then fills the result from the back.
template <typename T, typename F>
Vector<T> collect_route(Point *p_begin, Point *p_end, F p_value) {
	int64_t count = 1;
	for (Point *p = p_end; p != p_begin; p = p->previous) {
		count++;
	}
	Vector<T> result;
	result.resize(count);
	T *w = result.ptrw();
	int64_t index = count - 1;
	for (Point *p = p_end; p != p_begin; p = p->previous) {
		w[index--] = p_value(p);
	}
	w[0] = p_value(p_begin);
	return result;
}

} // namespace

// AStar3D

AStar3D::~AStar3D() {
	_free_points();
}

void AStar3D::_free_points() {
	points.for_each([](int64_t, Point *p) { memdelete(p); });
}

const AStar3D::Segment *AStar3D::_find_segment(const Segment &p_segment) const {
	if (!segments.has(p_segment)) {
		return nullptr;
	}
	// Present: insert only yields the stored element.
	return &*const_cast<HashSet<Segment, SegmentHasher> &>(segments).insert(p_segment);
}

const AStar3D::Point *AStar3D::get_point_record(int64_t p_id) const {
	Point *p = nullptr;
	points.lookup(p_id, p);
	return p;
}

int64_t AStar3D::get_available_point_id() const {
	if (!points.has(free_id_hint)) {
		return free_id_hint;
	}
	int64_t id = free_id_hint;
	while (points.has(id)) {
		id++;
	}
	free_id_hint = id;
	return id;
}

void AStar3D::add_point(int64_t p_id, const Vector3 &p_pos, real_t p_weight_scale) {
	ERR_FAIL_COND_MSG(searching, "Can't add a point during a path search.");
	ERR_FAIL_COND_MSG(p_id < 0, vformat("Can't add a point with negative id: %d.", p_id));
	ERR_FAIL_COND_MSG(p_weight_scale < 0.0, vformat("Can't add a point with weight scale less than 0.0: %f.", p_weight_scale));

	Point *found = nullptr;
	if (points.lookup(p_id, found)) {
		found->pos = p_pos;
		found->weight_scale = p_weight_scale;
		return;
	}
	Point *pt = memnew(Point);
	pt->id = p_id;
	pt->pos = p_pos;
	pt->weight_scale = p_weight_scale;
	points.insert(p_id, pt);
}

Vector3 AStar3D::get_point_position(int64_t p_id) const {
	Point *p = nullptr;
	bool p_exists = points.lookup(p_id, p);
	ERR_FAIL_COND_V_MSG(!p_exists, Vector3(), vformat("Can't get point's position. Point with id: %d doesn't exist.", p_id));
	return p->pos;
}

void AStar3D::set_point_position(int64_t p_id, const Vector3 &p_pos) {
	Point *p = nullptr;
	bool p_exists = points.lookup(p_id, p);
	ERR_FAIL_COND_MSG(!p_exists, vformat("Can't set point's position. Point with id: %d doesn't exist.", p_id));
	p->pos = p_pos;
}

real_t AStar3D::get_point_weight_scale(int64_t p_id) const {
	Point *p = nullptr;
	bool p_exists = points.lookup(p_id, p);
	ERR_FAIL_COND_V_MSG(!p_exists, 0, vformat("Can't get point's weight scale. Point with id: %d doesn't exist.", p_id));
	return p->weight_scale;
}

void AStar3D::set_point_weight_scale(int64_t p_id, real_t p_weight_scale) {
	Point *p = nullptr;
	bool p_exists = points.lookup(p_id, p);
	ERR_FAIL_COND_MSG(!p_exists, vformat("Can't set point's weight scale. Point with id: %d doesn't exist.", p_id));
	ERR_FAIL_COND_MSG(p_weight_scale < 0.0, vformat("Can't set point's weight scale less than 0.0: %f.", p_weight_scale));
	p->weight_scale = p_weight_scale;
}

void AStar3D::remove_point(int64_t p_id) {
	ERR_FAIL_COND_MSG(searching, "Can't remove a point during a path search.");
	Point *p = nullptr;
	bool p_exists = points.lookup(p_id, p);
	ERR_FAIL_COND_MSG(!p_exists, vformat("Can't remove point. Point with id: %d doesn't exist.", p_id));

	auto unlink = [&](int64_t p_other_id, Point *p_other) {
		segments.erase(Segment(p_id, p_other_id));
		p_other->neighbours.remove(p_id);
		p_other->back_links.remove(p_id);
	};
	p->neighbours.for_each(unlink);
	p->back_links.for_each(unlink);

	memdelete(p);
	points.remove(p_id);
	free_id_hint = p_id;
}

bool AStar3D::has_point(int64_t p_id) const {
	return points.has(p_id);
}

Vector<int64_t> AStar3D::get_point_connections(int64_t p_id) {
	Point *p = nullptr;
	bool p_exists = points.lookup(p_id, p);
	ERR_FAIL_COND_V_MSG(!p_exists, Vector<int64_t>(), vformat("Can't get point's connections. Point with id: %d doesn't exist.", p_id));
	Vector<int64_t> result;
	p->neighbours.for_each([&](int64_t p_key, Point *) { result.push_back(p_key); });
	return result;
}

Array AStar3D::get_point_ids() {
	Array result;
	points.for_each([&](int64_t p_key, Point *) { result.push_back(p_key); });
	return result;
}

void AStar3D::set_point_disabled(int64_t p_id, bool p_disabled) {
	Point *p = nullptr;
	bool p_exists = points.lookup(p_id, p);
	ERR_FAIL_COND_MSG(!p_exists, vformat("Can't set if point is disabled. Point with id: %d doesn't exist.", p_id));
	p->enabled = !p_disabled;
}

bool AStar3D::is_point_disabled(int64_t p_id) const {
	Point *p = nullptr;
	bool p_exists = points.lookup(p_id, p);
	ERR_FAIL_COND_V_MSG(!p_exists, false, vformat("Can't get if point is disabled. Point with id: %d doesn't exist.", p_id));
	return !p->enabled;
}

void AStar3D::connect_points(int64_t p_id, int64_t p_with_id, bool p_bidirectional) {
	ERR_FAIL_COND_MSG(searching, "Can't connect points during a path search.");
	ERR_FAIL_COND_MSG(p_id == p_with_id, vformat("Can't connect point with id: %d to itself.", p_id));

	Point *a = nullptr;
	bool from_exists = points.lookup(p_id, a);
	ERR_FAIL_COND_MSG(!from_exists, vformat("Can't connect points. Point with id: %d doesn't exist.", p_id));
	Point *b = nullptr;
	bool to_exists = points.lookup(p_with_id, b);
	ERR_FAIL_COND_MSG(!to_exists, vformat("Can't connect points. Point with id: %d doesn't exist.", p_with_id));

	a->neighbours.insert(b->id, b);
	if (p_bidirectional) {
		b->neighbours.insert(a->id, a);
	} else {
		b->back_links.insert(a->id, a);
	}

	Segment s(p_id, p_with_id);
	if (p_bidirectional) {
		s.direction = Segment::DIR_BOTH;
	}
	if (const Segment *stored = _find_segment(s)) {
		s.direction |= stored->direction;
		if (s.direction == Segment::DIR_BOTH) {
			a->back_links.remove(b->id);
			b->back_links.remove(a->id);
		}
		segments.erase(s);
	}
	segments.insert(s);
}

void AStar3D::disconnect_points(int64_t p_id, int64_t p_with_id, bool p_bidirectional) {
	ERR_FAIL_COND_MSG(searching, "Can't disconnect points during a path search.");
	Point *a = nullptr;
	bool a_exists = points.lookup(p_id, a);
	ERR_FAIL_COND_MSG(!a_exists, vformat("Can't disconnect points. Point with id: %d doesn't exist.", p_id));
	Point *b = nullptr;
	bool b_exists = points.lookup(p_with_id, b);
	ERR_FAIL_COND_MSG(!b_exists, vformat("Can't disconnect points. Point with id: %d doesn't exist.", p_with_id));

	Segment s(p_id, p_with_id);
	const uint8_t remove_direction = p_bidirectional ? uint8_t(Segment::DIR_BOTH) : s.direction;
	const Segment *stored = _find_segment(s);
	if (!stored) {
		return;
	}
	const uint8_t stored_direction = stored->direction;
	s.direction = stored_direction & ~remove_direction;

	a->neighbours.remove(b->id);
	if (p_bidirectional) {
		b->neighbours.remove(a->id);
		if (stored_direction != Segment::DIR_BOTH) {
			a->back_links.remove(b->id);
			b->back_links.remove(a->id);
		}
	} else if (s.direction == Segment::DIR_NONE) {
		b->back_links.remove(a->id);
	} else {
		a->back_links.insert(b->id, b);
	}

	segments.erase(s);
	if (s.direction != Segment::DIR_NONE) {
		segments.insert(s);
	}
}

bool AStar3D::are_points_connected(int64_t p_id, int64_t p_with_id, bool p_bidirectional) const {
	const Segment s(p_id, p_with_id);
	const Segment *stored = _find_segment(s);
	return stored && (p_bidirectional || (stored->direction & s.direction) == s.direction);
}

int64_t AStar3D::get_point_count() const {
	return points.get_num_elements();
}

int64_t AStar3D::get_point_capacity() const {
	return points.get_capacity();
}

void AStar3D::reserve_space(int64_t p_num_nodes) {
	ERR_FAIL_COND_MSG(searching, "Can't reserve space during a path search.");
	ERR_FAIL_COND_MSG(p_num_nodes <= 0, vformat("New capacity must be greater than 0, new was: %d.", p_num_nodes));
	// The table counts slots in 32 bits: a larger request would otherwise wrap to a small one.
	ERR_FAIL_COND_MSG(p_num_nodes > INT32_MAX, vformat("New capacity must be at most %d, new was: %d.", int64_t(INT32_MAX), p_num_nodes));
	ERR_FAIL_COND_MSG((uint32_t)p_num_nodes < points.get_capacity(), vformat("New capacity must be greater than current capacity: %d, new was: %d.", int64_t(points.get_capacity()), p_num_nodes));
	const bool reserved = points.reserve(uint32_t(p_num_nodes));
	ERR_FAIL_COND_MSG(!reserved, vformat("Can't allocate a capacity of %d points.", p_num_nodes));
}

void AStar3D::clear() {
	ERR_FAIL_COND_MSG(searching, "Can't clear the graph during a path search.");
	free_id_hint = 0;
	_free_points();
	segments.clear();
	points.clear();
}

int64_t AStar3D::get_closest_point(const Vector3 &p_point, bool p_include_disabled) const {
	int64_t closest_id = -1;
	real_t closest_dist = 1e20;
	points.for_each([&](int64_t p_key, Point *p) {
		if (!p_include_disabled && !p->enabled) {
			return;
		}
		const real_t d = squared_distance(p_point, p->pos);
		// Among equally near points the smallest id wins; a NaN distance never does.
		if (d < closest_dist || (d == closest_dist && p_key <= closest_id)) {
			closest_dist = d;
			closest_id = p_key;
		}
	});
	return closest_id;
}

Vector3 AStar3D::get_closest_position_in_segment(const Vector3 &p_point) const {
	real_t closest_dist = 1e20;
	Vector3 closest_point;
	for (const Segment &s : segments) {
		Point *from = nullptr;
		Point *to = nullptr;
		points.lookup(s.first, from);
		points.lookup(s.second, to);
		if (!from->enabled || !to->enabled) {
			continue;
		}
		const Vector3 a = from->pos;
		const Vector3 n = to->pos - a;
		const real_t l2 = n.dot(n);
		Vector3 candidate = a;
		if (l2 >= 1e-20f) {
			const real_t t = (p_point - a).dot(n) / l2;
			if (t >= 1) {
				candidate = to->pos;
			} else if (t > 0) {
				candidate = a + n * t;
			}
		}
		const real_t d = squared_distance(p_point, candidate);
		if (d < closest_dist) {
			closest_dist = d;
			closest_point = candidate;
		}
	}
	return closest_point;
}

// The default of both hooks in both classes: the Euclidean distance. A macro, so that each report
// names the hook that ran.
#define ASTAR_DEFAULT_COST(m_points, m_verb)                                                                             \
	Point *from = nullptr;                                                                                               \
	Point *to = nullptr;                                                                                                 \
	bool from_exists = m_points.lookup(p_from_id, from);                                                                 \
	ERR_FAIL_COND_V_MSG(!from_exists, 0, vformat("Can't " m_verb " cost. Point with id: %d doesn't exist.", p_from_id)); \
	bool to_exists = m_points.lookup(p_to_id, to);                                                                       \
	ERR_FAIL_COND_V_MSG(!to_exists, 0, vformat("Can't " m_verb " cost. Point with id: %d doesn't exist.", p_to_id));     \
	return Math::sqrt(squared_distance(from->pos, to->pos));

real_t AStar3D::_estimate_cost(int64_t p_from_id, int64_t p_to_id) {
	real_t cost = 0;
	if (_qzvirtual__estimate_cost_call(p_from_id, p_to_id, cost)) {
		return cost;
	}
	ASTAR_DEFAULT_COST(points, "estimate")
}

real_t AStar3D::_compute_cost(int64_t p_from_id, int64_t p_to_id) {
	real_t cost = 0;
	if (_qzvirtual__compute_cost_call(p_from_id, p_to_id, cost)) {
		return cost;
	}
	ASTAR_DEFAULT_COST(points, "compute")
}

Vector<Vector3> AStar3D::get_point_path(int64_t p_from_id, int64_t p_to_id) {
	ERR_FAIL_COND_V_MSG(searching, Vector<Vector3>(), "Can't start a path search during another one.");
	Point *a = nullptr;
	bool from_exists = points.lookup(p_from_id, a);
	ERR_FAIL_COND_V_MSG(!from_exists, Vector<Vector3>(), vformat("Can't get point path. Point with id: %d doesn't exist.", p_from_id));
	Point *b = nullptr;
	bool to_exists = points.lookup(p_to_id, b);
	ERR_FAIL_COND_V_MSG(!to_exists, Vector<Vector3>(), vformat("Can't get point path. Point with id: %d doesn't exist.", p_to_id));

	if (a == b) {
		Vector<Vector3> result;
		result.push_back(a->pos);
		return result;
	}
	if (!astar_run_search(*this, this, a, b)) {
		return Vector<Vector3>();
	}
	return collect_route<Vector3>(a, b, [](const Point *p) { return p->pos; });
}

Vector<int64_t> AStar3D::get_id_path(int64_t p_from_id, int64_t p_to_id) {
	ERR_FAIL_COND_V_MSG(searching, Vector<int64_t>(), "Can't start a path search during another one.");
	Point *a = nullptr;
	bool from_exists = points.lookup(p_from_id, a);
	ERR_FAIL_COND_V_MSG(!from_exists, Vector<int64_t>(), vformat("Can't get id path. Point with id: %d doesn't exist.", p_from_id));
	Point *b = nullptr;
	bool to_exists = points.lookup(p_to_id, b);
	ERR_FAIL_COND_V_MSG(!to_exists, Vector<int64_t>(), vformat("Can't get id path. Point with id: %d doesn't exist.", p_to_id));

	if (a == b) {
		Vector<int64_t> result;
		result.push_back(a->id);
		return result;
	}
	if (!astar_run_search(*this, this, a, b)) {
		return Vector<int64_t>();
	}
	return collect_route<int64_t>(a, b, [](const Point *p) { return p->id; });
}

void AStar3D::_bind_methods() {
	ClassDB::bind_method(D_METHOD("get_available_point_id"), &AStar3D::get_available_point_id);
	ClassDB::bind_method(D_METHOD("add_point", "id", "position", "weight_scale"), &AStar3D::add_point, DEFVAL(1.0));
	ClassDB::bind_method(D_METHOD("get_point_position", "id"), &AStar3D::get_point_position);
	ClassDB::bind_method(D_METHOD("set_point_position", "id", "position"), &AStar3D::set_point_position);
	ClassDB::bind_method(D_METHOD("get_point_weight_scale", "id"), &AStar3D::get_point_weight_scale);
	ClassDB::bind_method(D_METHOD("set_point_weight_scale", "id", "weight_scale"), &AStar3D::set_point_weight_scale);
	ClassDB::bind_method(D_METHOD("remove_point", "id"), &AStar3D::remove_point);
	ClassDB::bind_method(D_METHOD("has_point", "id"), &AStar3D::has_point);
	ClassDB::bind_method(D_METHOD("get_point_connections", "id"), &AStar3D::get_point_connections);
	ClassDB::bind_method(D_METHOD("get_point_ids"), &AStar3D::get_point_ids);
	ClassDB::bind_method(D_METHOD("set_point_disabled", "id", "disabled"), &AStar3D::set_point_disabled, DEFVAL(true));
	ClassDB::bind_method(D_METHOD("is_point_disabled", "id"), &AStar3D::is_point_disabled);
	ClassDB::bind_method(D_METHOD("connect_points", "id", "to_id", "bidirectional"), &AStar3D::connect_points, DEFVAL(true));
	ClassDB::bind_method(D_METHOD("disconnect_points", "id", "to_id", "bidirectional"), &AStar3D::disconnect_points, DEFVAL(true));
	ClassDB::bind_method(D_METHOD("are_points_connected", "id", "to_id", "bidirectional"), &AStar3D::are_points_connected, DEFVAL(true));
	ClassDB::bind_method(D_METHOD("get_point_count"), &AStar3D::get_point_count);
	ClassDB::bind_method(D_METHOD("get_point_capacity"), &AStar3D::get_point_capacity);
	ClassDB::bind_method(D_METHOD("reserve_space", "num_nodes"), &AStar3D::reserve_space);
	ClassDB::bind_method(D_METHOD("clear"), &AStar3D::clear);
	ClassDB::bind_method(D_METHOD("get_closest_point", "to_position", "include_disabled"), &AStar3D::get_closest_point, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_closest_position_in_segment", "to_position"), &AStar3D::get_closest_position_in_segment);
	ClassDB::bind_method(D_METHOD("get_point_path", "from_id", "to_id"), &AStar3D::get_point_path);
	ClassDB::bind_method(D_METHOD("get_id_path", "from_id", "to_id"), &AStar3D::get_id_path);

	QZVIRTUAL_BIND(_estimate_cost, true, "from_id", "to_id");
	QZVIRTUAL_BIND(_compute_cost, true, "from_id", "to_id");
}

// AStar2D

real_t AStar2D::_estimate_cost(int64_t p_from_id, int64_t p_to_id) {
	real_t cost = 0;
	if (_qzvirtual__estimate_cost_call(p_from_id, p_to_id, cost)) {
		return cost;
	}
	ASTAR_DEFAULT_COST(graph.points, "estimate")
}

real_t AStar2D::_compute_cost(int64_t p_from_id, int64_t p_to_id) {
	real_t cost = 0;
	if (_qzvirtual__compute_cost_call(p_from_id, p_to_id, cost)) {
		return cost;
	}
	ASTAR_DEFAULT_COST(graph.points, "compute")
}

#undef ASTAR_DEFAULT_COST

Vector2 AStar2D::get_point_position(int64_t p_id) const {
	const Vector3 p = graph.get_point_position(p_id);
	return Vector2(p.x, p.y);
}

Vector2 AStar2D::get_closest_position_in_segment(const Vector2 &p_point) const {
	const Vector3 p = graph.get_closest_position_in_segment(Vector3(p_point.x, p_point.y, 0));
	return Vector2(p.x, p.y);
}

Vector<Vector2> AStar2D::get_point_path(int64_t p_from_id, int64_t p_to_id) {
	ERR_FAIL_COND_V_MSG(graph.searching, Vector<Vector2>(), "Can't start a path search during another one.");
	AStar3D::Point *a = nullptr;
	bool from_exists = graph.points.lookup(p_from_id, a);
	ERR_FAIL_COND_V_MSG(!from_exists, Vector<Vector2>(), vformat("Can't get point path. Point with id: %d doesn't exist.", p_from_id));
	AStar3D::Point *b = nullptr;
	bool to_exists = graph.points.lookup(p_to_id, b);
	ERR_FAIL_COND_V_MSG(!to_exists, Vector<Vector2>(), vformat("Can't get point path. Point with id: %d doesn't exist.", p_to_id));

	if (a == b) {
		Vector<Vector2> result;
		result.push_back(Vector2(a->pos.x, a->pos.y));
		return result;
	}
	if (!astar_run_search(graph, this, a, b)) {
		return Vector<Vector2>();
	}
	return collect_route<Vector2>(a, b, [](const Point *p) { return Vector2(p->pos.x, p->pos.y); });
}

Vector<int64_t> AStar2D::get_id_path(int64_t p_from_id, int64_t p_to_id) {
	ERR_FAIL_COND_V_MSG(graph.searching, Vector<int64_t>(), "Can't start a path search during another one.");
	AStar3D::Point *a = nullptr;
	bool from_exists = graph.points.lookup(p_from_id, a);
	ERR_FAIL_COND_V_MSG(!from_exists, Vector<int64_t>(), vformat("Can't get id path. Point with id: %d doesn't exist.", p_from_id));
	AStar3D::Point *b = nullptr;
	bool to_exists = graph.points.lookup(p_to_id, b);
	ERR_FAIL_COND_V_MSG(!to_exists, Vector<int64_t>(), vformat("Can't get id path. Point with id: %d doesn't exist.", p_to_id));

	if (a == b) {
		Vector<int64_t> result;
		result.push_back(a->id);
		return result;
	}
	if (!astar_run_search(graph, this, a, b)) {
		return Vector<int64_t>();
	}
	return collect_route<int64_t>(a, b, [](const Point *p) { return p->id; });
}

void AStar2D::_bind_methods() {
	ClassDB::bind_method(D_METHOD("get_available_point_id"), &AStar2D::get_available_point_id);
	ClassDB::bind_method(D_METHOD("add_point", "id", "position", "weight_scale"), &AStar2D::add_point, DEFVAL(1.0));
	ClassDB::bind_method(D_METHOD("get_point_position", "id"), &AStar2D::get_point_position);
	ClassDB::bind_method(D_METHOD("set_point_position", "id", "position"), &AStar2D::set_point_position);
	ClassDB::bind_method(D_METHOD("get_point_weight_scale", "id"), &AStar2D::get_point_weight_scale);
	ClassDB::bind_method(D_METHOD("set_point_weight_scale", "id", "weight_scale"), &AStar2D::set_point_weight_scale);
	ClassDB::bind_method(D_METHOD("remove_point", "id"), &AStar2D::remove_point);
	ClassDB::bind_method(D_METHOD("has_point", "id"), &AStar2D::has_point);
	ClassDB::bind_method(D_METHOD("get_point_connections", "id"), &AStar2D::get_point_connections);
	ClassDB::bind_method(D_METHOD("get_point_ids"), &AStar2D::get_point_ids);
	ClassDB::bind_method(D_METHOD("set_point_disabled", "id", "disabled"), &AStar2D::set_point_disabled, DEFVAL(true));
	ClassDB::bind_method(D_METHOD("is_point_disabled", "id"), &AStar2D::is_point_disabled);
	ClassDB::bind_method(D_METHOD("connect_points", "id", "to_id", "bidirectional"), &AStar2D::connect_points, DEFVAL(true));
	ClassDB::bind_method(D_METHOD("disconnect_points", "id", "to_id", "bidirectional"), &AStar2D::disconnect_points, DEFVAL(true));
	ClassDB::bind_method(D_METHOD("are_points_connected", "id", "to_id", "bidirectional"), &AStar2D::are_points_connected, DEFVAL(true));
	ClassDB::bind_method(D_METHOD("get_point_count"), &AStar2D::get_point_count);
	ClassDB::bind_method(D_METHOD("get_point_capacity"), &AStar2D::get_point_capacity);
	ClassDB::bind_method(D_METHOD("reserve_space", "num_nodes"), &AStar2D::reserve_space);
	ClassDB::bind_method(D_METHOD("clear"), &AStar2D::clear);
	ClassDB::bind_method(D_METHOD("get_closest_point", "to_position", "include_disabled"), &AStar2D::get_closest_point, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("get_closest_position_in_segment", "to_position"), &AStar2D::get_closest_position_in_segment);
	ClassDB::bind_method(D_METHOD("get_point_path", "from_id", "to_id"), &AStar2D::get_point_path);
	ClassDB::bind_method(D_METHOD("get_id_path", "from_id", "to_id"), &AStar2D::get_id_path);

	QZVIRTUAL_BIND(_estimate_cost, true, "from_id", "to_id");
	QZVIRTUAL_BIND(_compute_cost, true, "from_id", "to_id");
}
