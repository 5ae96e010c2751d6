#include "core/math/convex_hull.h"

#include "core/math/aabb.h"
#include "core/templates/local_vector.h"
#include "core/templates/paged_allocator.h"
#include "core/templates/sort_array.h"

#include <cmath>

// The hull is a set of half-edge rings. Every HullVertex on the hull holds a ring of the
// half-edges leaving it (next/prev); every half-edge has its reverse, and following
// e -> e.reverse.prev runs around one face. Vertices also sit on a second ring, the projection of
// the partial hull onto the x-y plane, which the merge step walks to find its bridges.

// Reported, never fatal: these guard invariants that sorted lattice input keeps, and the
// computation goes on with the values at hand.
#define HULL_ASSERT(m_cond)                             \
	if (unlikely(!(m_cond))) {                          \
		ERR_PRINT("Assertion \"" #m_cond "\" failed."); \
	} else                                              \
		((void)0)

namespace {

// Lattice steps across the bounding box on every axis. Differences of lattice points are then at
// most 10217 a component (the merge adds one to a point), so the deepest product in this file,
// t . (s x (r x s)), stays below 12 * 10217^4 = 1.3e17, inside int64; ratios compare two such
// values through 128-bit products.
constexpr float LATTICE_SIZE = 10216.0f;

struct WidePoint {
	int64_t x = 0;
	int64_t y = 0;
	int64_t z = 0;

	WidePoint() {}
	WidePoint(int64_t p_x, int64_t p_y, int64_t p_z)
		: x(p_x), y(p_y), z(p_z) {}
	bool is_zero() const { return x == 0 && y == 0 && z == 0; }
	int64_t dot(const WidePoint &p_b) const { return x * p_b.x + y * p_b.y + z * p_b.z; }
};

struct LatticePoint {
	int32_t x = 0;
	int32_t y = 0;
	int32_t z = 0;
	// Position in the caller's input; -1 for a difference of two points.
	int32_t index = -1;

	LatticePoint() {}
	LatticePoint(int32_t p_x, int32_t p_y, int32_t p_z)
		: x(p_x), y(p_y), z(p_z) {}

	bool operator==(const LatticePoint &p_b) const { return x == p_b.x && y == p_b.y && z == p_b.z; }
	bool operator!=(const LatticePoint &p_b) const { return !(*this == p_b); }
	bool is_zero() const { return x == 0 && y == 0 && z == 0; }
	LatticePoint operator-(const LatticePoint &p_b) const { return LatticePoint(x - p_b.x, y - p_b.y, z - p_b.z); }
	WidePoint cross(const LatticePoint &p_b) const {
		return WidePoint((int64_t)y * p_b.z - (int64_t)z * p_b.y, (int64_t)z * p_b.x - (int64_t)x * p_b.z, (int64_t)x * p_b.y - (int64_t)y * p_b.x);
	}
	WidePoint cross(const WidePoint &p_b) const {
		return WidePoint(y * p_b.z - z * p_b.y, z * p_b.x - x * p_b.z, x * p_b.y - y * p_b.x);
	}
	int64_t dot(const LatticePoint &p_b) const { return (int64_t)x * p_b.x + (int64_t)y * p_b.y + (int64_t)z * p_b.z; }
	int64_t dot(const WidePoint &p_b) const { return x * p_b.x + y * p_b.y + z * p_b.z; }
};

struct LatticeOrder {
	_FORCE_INLINE_ bool operator()(const LatticePoint &p_a, const LatticePoint &p_b) const {
		return (p_a.y < p_b.y) || ((p_a.y == p_b.y) && ((p_a.x < p_b.x) || ((p_a.x == p_b.x) && (p_a.z < p_b.z))));
	}
};

// sign × numerator / denominator. 0/0 is undefined; a negative sign over 0 is minus infinity.
struct Ratio64 {
	uint64_t numerator = 0;
	uint64_t denominator = 0;
	int sign = 0;

	Ratio64() {}
	Ratio64(int64_t p_numerator, int64_t p_denominator) {
		if (p_numerator > 0) {
			sign = 1;
			numerator = (uint64_t)p_numerator;
		} else if (p_numerator < 0) {
			sign = -1;
			numerator = 0 - (uint64_t)p_numerator;
		}
		if (p_denominator > 0) {
			denominator = (uint64_t)p_denominator;
		} else if (p_denominator < 0) {
			sign = -sign;
			denominator = 0 - (uint64_t)p_denominator;
		}
	}

	bool is_nan() const { return sign == 0 && denominator == 0; }
	bool is_negative_infinity() const { return sign < 0 && denominator == 0; }

	int compare(const Ratio64 &p_b) const {
		if (sign != p_b.sign) {
			return sign - p_b.sign;
		}
		if (sign == 0) {
			return 0;
		}
		const unsigned __int128 left = (unsigned __int128)numerator * p_b.denominator;
		const unsigned __int128 right = (unsigned __int128)denominator * p_b.numerator;
		return left > right ? sign : (left < right ? -sign : 0);
	}
};

struct HullEdge;

struct HullVertex {
	HullVertex *next = nullptr;
	HullVertex *prev = nullptr;
	HullEdge *edges = nullptr;
	LatticePoint point;
	int mark = -1;
};

struct HullEdge {
	HullEdge *next = nullptr;
	HullEdge *prev = nullptr;
	HullEdge *reverse = nullptr;
	HullVertex *target = nullptr;
	// While building, the stamp of the merge that made the edge; while extracting, its index.
	int mark = 0;

	void link(HullEdge *n) {
		HULL_ASSERT(reverse->target == n->reverse->target);
		next = n;
		n->prev = this;
	}
};

struct PartialHull {
	HullVertex *min_x = nullptr;
	HullVertex *max_x = nullptr;
	HullVertex *min_y = nullptr;
	HullVertex *max_y = nullptr;
};

enum EdgeOrientation {
	ORIENT_NONE,
	ORIENT_CW,
	ORIENT_CCW,
};

class IntegerHull {
	PagedAllocator<HullVertex> vertex_pages;
	PagedAllocator<HullEdge> edge_pages;
	LocalVector<HullVertex *> input_vertices;
	int32_t current_stamp = -3;
	int live_edge_pairs = 0;
	int peak_edge_pairs = 0;

	HullEdge *new_edge_pair(HullVertex *p_from, HullVertex *p_to);
	void remove_edge_pair(HullEdge *p_edge);
	static EdgeOrientation get_orientation(const HullEdge *p_prev, const HullEdge *p_next, const LatticePoint &p_s, const LatticePoint &p_t);
	HullEdge *find_max_angle(bool p_ccw, const HullVertex *p_start, const LatticePoint &p_s, const WidePoint &p_rxs, const WidePoint &p_sxrxs, Ratio64 &r_min_cot);
	void find_edge_for_coplanar_faces(HullVertex *p_c0, HullVertex *p_c1, HullEdge *&p_e0, HullEdge *&p_e1);
	bool merge_projection(PartialHull &r_h0, PartialHull &r_h1, HullVertex *&r_c0, HullVertex *&r_c1);
	void merge(PartialHull &r_h0, PartialHull &r_h1);
	void compute_internal(int p_start, int p_end, PartialHull &r_result);

public:
	Vector3 scale;
	Vector3 origin;
	int short_axis = 0;
	int middle_axis = 0;
	int long_axis = 0;
	HullVertex *first_vertex = nullptr;

	void compute(const Vector3 *p_points, int p_count);
	Vector3 get_coordinates(const HullVertex *p_v) const;
	// Returns every page; nothing may be touched afterwards.
	void release();

	IntegerHull()
		: vertex_pages(4096), edge_pages(4096) {}
};

HullEdge *IntegerHull::new_edge_pair(HullVertex *p_from, HullVertex *p_to) {
	HULL_ASSERT(p_from && p_to);
	HullEdge *e = edge_pages.alloc();
	HullEdge *r = edge_pages.alloc();
	e->reverse = r;
	r->reverse = e;
	e->mark = current_stamp;
	r->mark = current_stamp;
	e->target = p_to;
	r->target = p_from;
	live_edge_pairs++;
	if (live_edge_pairs > peak_edge_pairs) {
		peak_edge_pairs = live_edge_pairs;
	}
	return e;
}

void IntegerHull::remove_edge_pair(HullEdge *p_edge) {
	HullEdge *n = p_edge->next;
	HullEdge *r = p_edge->reverse;
	HULL_ASSERT(p_edge->target && r->target);
	if (n != p_edge) {
		n->prev = p_edge->prev;
		p_edge->prev->next = n;
		r->target->edges = n;
	} else {
		r->target->edges = nullptr;
	}
	n = r->next;
	if (n != r) {
		n->prev = r->prev;
		r->prev->next = n;
		p_edge->target->edges = n;
	} else {
		p_edge->target->edges = nullptr;
	}
	edge_pages.free(p_edge);
	edge_pages.free(r);
	live_edge_pairs--;
}

EdgeOrientation IntegerHull::get_orientation(const HullEdge *p_prev, const HullEdge *p_next, const LatticePoint &p_s, const LatticePoint &p_t) {
	HULL_ASSERT(p_prev->reverse->target == p_next->reverse->target);
	if (p_prev->next == p_next) {
		if (p_prev->prev == p_next) {
			const WidePoint n = p_t.cross(p_s);
			const LatticePoint c = p_next->reverse->target->point;
			const WidePoint m = (p_prev->target->point - c).cross(p_next->target->point - c);
			HULL_ASSERT(!m.is_zero());
			const int64_t dot = n.dot(m);
			HULL_ASSERT(dot != 0);
			return (dot > 0) ? ORIENT_CCW : ORIENT_CW;
		}
		return ORIENT_CCW;
	} else if (p_prev->prev == p_next) {
		return ORIENT_CW;
	}
	return ORIENT_NONE;
}

HullEdge *IntegerHull::find_max_angle(bool p_ccw, const HullVertex *p_start, const LatticePoint &p_s, const WidePoint &p_rxs, const WidePoint &p_sxrxs, Ratio64 &r_min_cot) {
	HullEdge *min_edge = nullptr;
	HullEdge *e = p_start->edges;
	if (!e) {
		return nullptr;
	}
	do {
		if (e->mark > current_stamp) {
			const LatticePoint t = e->target->point - p_start->point;
			const Ratio64 cot(t.dot(p_sxrxs), t.dot(p_rxs));
			if (cot.is_nan()) {
				HULL_ASSERT(p_ccw ? (t.dot(p_s) < 0) : (t.dot(p_s) > 0));
			} else {
				int cmp;
				if (min_edge == nullptr) {
					r_min_cot = cot;
					min_edge = e;
				} else if ((cmp = cot.compare(r_min_cot)) < 0) {
					r_min_cot = cot;
					min_edge = e;
				} else if ((cmp == 0) && (p_ccw == (get_orientation(min_edge, e, p_s, t) == ORIENT_CCW))) {
					min_edge = e;
				}
			}
		}
		e = e->next;
	} while (e != p_start->edges);
	return min_edge;
}

void IntegerHull::find_edge_for_coplanar_faces(HullVertex *p_c0, HullVertex *p_c1, HullEdge *&p_e0, HullEdge *&p_e1) {
	HullEdge *start0 = p_e0;
	HullEdge *start1 = p_e1;
	LatticePoint et0 = start0 ? start0->target->point : p_c0->point;
	LatticePoint et1 = start1 ? start1->target->point : p_c1->point;
	const LatticePoint s = p_c1->point - p_c0->point;
	const WidePoint normal = ((start0 ? start0 : start1)->target->point - p_c0->point).cross(s);
	const int64_t dist = p_c0->point.dot(normal);
	HULL_ASSERT(!start1 || (start1->target->point.dot(normal) == dist));
	const WidePoint perp = s.cross(normal);
	HULL_ASSERT(!perp.is_zero());

	int64_t max_dot0 = et0.dot(perp);
	if (p_e0) {
		for (;;) {
			HullEdge *e = p_e0->reverse->prev;
			if (e->target->point.dot(normal) < dist) {
				break;
			}
			HULL_ASSERT(e->target->point.dot(normal) == dist);
			if (e->mark == current_stamp) {
				break;
			}
			const int64_t dot = e->target->point.dot(perp);
			if (dot <= max_dot0) {
				break;
			}
			max_dot0 = dot;
			p_e0 = e;
			et0 = e->target->point;
		}
	}

	int64_t max_dot1 = et1.dot(perp);
	if (p_e1) {
		for (;;) {
			HullEdge *e = p_e1->reverse->next;
			if (e->target->point.dot(normal) < dist) {
				break;
			}
			HULL_ASSERT(e->target->point.dot(normal) == dist);
			if (e->mark == current_stamp) {
				break;
			}
			const int64_t dot = e->target->point.dot(perp);
			if (dot <= max_dot1) {
				break;
			}
			max_dot1 = dot;
			p_e1 = e;
			et1 = e->target->point;
		}
	}

	int64_t dx = max_dot1 - max_dot0;
	if (dx > 0) {
		while (true) {
			const int64_t dy = (et1 - et0).dot(s);
			if (p_e0) {
				HullEdge *f0 = p_e0->next->reverse;
				if (f0->mark > current_stamp) {
					const int64_t dx0 = (f0->target->point - et0).dot(perp);
					const int64_t dy0 = (f0->target->point - et0).dot(s);
					if ((dx0 == 0) ? (dy0 < 0) : ((dx0 < 0) && (Ratio64(dy0, dx0).compare(Ratio64(dy, dx)) >= 0))) {
						et0 = f0->target->point;
						dx = (et1 - et0).dot(perp);
						p_e0 = (p_e0 == start0) ? nullptr : f0;
						continue;
					}
				}
			}
			if (p_e1) {
				HullEdge *f1 = p_e1->reverse->next;
				if (f1->mark > current_stamp) {
					const LatticePoint d1 = f1->target->point - et1;
					if (d1.dot(normal) == 0) {
						const int64_t dx1 = d1.dot(perp);
						const int64_t dy1 = d1.dot(s);
						const int64_t dxn = (f1->target->point - et0).dot(perp);
						if ((dxn > 0) && ((dx1 == 0) ? (dy1 < 0) : ((dx1 < 0) && (Ratio64(dy1, dx1).compare(Ratio64(dy, dx)) > 0)))) {
							p_e1 = f1;
							et1 = p_e1->target->point;
							dx = dxn;
							continue;
						}
					} else {
						HULL_ASSERT((p_e1 == start1) && (d1.dot(normal) < 0));
					}
				}
			}
			break;
		}
	} else if (dx < 0) {
		while (true) {
			const int64_t dy = (et1 - et0).dot(s);
			if (p_e1) {
				HullEdge *f1 = p_e1->prev->reverse;
				if (f1->mark > current_stamp) {
					const int64_t dx1 = (f1->target->point - et1).dot(perp);
					const int64_t dy1 = (f1->target->point - et1).dot(s);
					if ((dx1 == 0) ? (dy1 > 0) : ((dx1 < 0) && (Ratio64(dy1, dx1).compare(Ratio64(dy, dx)) <= 0))) {
						et1 = f1->target->point;
						dx = (et1 - et0).dot(perp);
						p_e1 = (p_e1 == start1) ? nullptr : f1;
						continue;
					}
				}
			}
			if (p_e0) {
				HullEdge *f0 = p_e0->reverse->prev;
				if (f0->mark > current_stamp) {
					const LatticePoint d0 = f0->target->point - et0;
					if (d0.dot(normal) == 0) {
						const int64_t dx0 = d0.dot(perp);
						const int64_t dy0 = d0.dot(s);
						const int64_t dxn = (et1 - f0->target->point).dot(perp);
						if ((dxn < 0) && ((dx0 == 0) ? (dy0 > 0) : ((dx0 < 0) && (Ratio64(dy0, dx0).compare(Ratio64(dy, dx)) < 0)))) {
							p_e0 = f0;
							et0 = p_e0->target->point;
							dx = dxn;
							continue;
						}
					} else {
						HULL_ASSERT((p_e0 == start0) && (d0.dot(normal) < 0));
					}
				}
			}
			break;
		}
	}
}

bool IntegerHull::merge_projection(PartialHull &r_h0, PartialHull &r_h1, HullVertex *&r_c0, HullVertex *&r_c1) {
	HullVertex *v0 = r_h0.max_y;
	HullVertex *v1 = r_h1.min_y;
	if ((v0->point.x == v1->point.x) && (v0->point.y == v1->point.y)) {
		HULL_ASSERT(v0->point.z < v1->point.z);
		HullVertex *v1p = v1->prev;
		if (v1p == v1) {
			r_c0 = v0;
			if (v1->edges) {
				HULL_ASSERT(v1->edges->next == v1->edges);
				v1 = v1->edges->target;
				HULL_ASSERT(v1->edges->next == v1->edges);
			}
			r_c1 = v1;
			return false;
		}
		HullVertex *v1n = v1->next;
		v1p->next = v1n;
		v1n->prev = v1p;
		if (v1 == r_h1.min_x) {
			if ((v1n->point.x < v1p->point.x) || ((v1n->point.x == v1p->point.x) && (v1n->point.y < v1p->point.y))) {
				r_h1.min_x = v1n;
			} else {
				r_h1.min_x = v1p;
			}
		}
		if (v1 == r_h1.max_x) {
			if ((v1n->point.x > v1p->point.x) || ((v1n->point.x == v1p->point.x) && (v1n->point.y > v1p->point.y))) {
				r_h1.max_x = v1n;
			} else {
				r_h1.max_x = v1p;
			}
		}
	}

	v0 = r_h0.max_x;
	v1 = r_h1.max_x;
	HullVertex *v00 = nullptr;
	HullVertex *v10 = nullptr;
	int32_t sign = 1;

	for (int side = 0; side <= 1; side++) {
		int32_t dx = (v1->point.x - v0->point.x) * sign;
		if (dx > 0) {
			while (true) {
				const int32_t dy = v1->point.y - v0->point.y;
				HullVertex *w0 = side ? v0->next : v0->prev;
				if (w0 != v0) {
					const int32_t dx0 = (w0->point.x - v0->point.x) * sign;
					const int32_t dy0 = w0->point.y - v0->point.y;
					if ((dy0 <= 0) && ((dx0 == 0) || ((dx0 < 0) && ((int64_t)dy0 * dx <= (int64_t)dy * dx0)))) {
						v0 = w0;
						dx = (v1->point.x - v0->point.x) * sign;
						continue;
					}
				}
				HullVertex *w1 = side ? v1->next : v1->prev;
				if (w1 != v1) {
					const int32_t dx1 = (w1->point.x - v1->point.x) * sign;
					const int32_t dy1 = w1->point.y - v1->point.y;
					const int32_t dxn = (w1->point.x - v0->point.x) * sign;
					if ((dxn > 0) && (dy1 < 0) && ((dx1 == 0) || ((dx1 < 0) && ((int64_t)dy1 * dx < (int64_t)dy * dx1)))) {
						v1 = w1;
						dx = dxn;
						continue;
					}
				}
				break;
			}
		} else if (dx < 0) {
			while (true) {
				const int32_t dy = v1->point.y - v0->point.y;
				HullVertex *w1 = side ? v1->prev : v1->next;
				if (w1 != v1) {
					const int32_t dx1 = (w1->point.x - v1->point.x) * sign;
					const int32_t dy1 = w1->point.y - v1->point.y;
					if ((dy1 >= 0) && ((dx1 == 0) || ((dx1 < 0) && ((int64_t)dy1 * dx <= (int64_t)dy * dx1)))) {
						v1 = w1;
						dx = (v1->point.x - v0->point.x) * sign;
						continue;
					}
				}
				HullVertex *w0 = side ? v0->prev : v0->next;
				if (w0 != v0) {
					const int32_t dx0 = (w0->point.x - v0->point.x) * sign;
					const int32_t dy0 = w0->point.y - v0->point.y;
					const int32_t dxn = (v1->point.x - w0->point.x) * sign;
					if ((dxn < 0) && (dy0 > 0) && ((dx0 == 0) || ((dx0 < 0) && ((int64_t)dy0 * dx < (int64_t)dy * dx0)))) {
						v0 = w0;
						dx = dxn;
						continue;
					}
				}
				break;
			}
		} else {
			const int32_t x = v0->point.x;
			int32_t y0 = v0->point.y;
			HullVertex *w0 = v0;
			HullVertex *t;
			while (t = side ? w0->next : w0->prev, (t != v0) && (t->point.x == x) && (t->point.y <= y0)) {
				w0 = t;
				y0 = t->point.y;
			}
			v0 = w0;

			int32_t y1 = v1->point.y;
			HullVertex *w1 = v1;
			while (t = side ? w1->prev : w1->next, (t != v1) && (t->point.x == x) && (t->point.y >= y1)) {
				w1 = t;
				y1 = t->point.y;
			}
			v1 = w1;
		}

		if (side == 0) {
			v00 = v0;
			v10 = v1;

			v0 = r_h0.min_x;
			v1 = r_h1.min_x;
			sign = -1;
		}
	}

	v0->prev = v1;
	v1->next = v0;

	v00->next = v10;
	v10->prev = v00;

	if (r_h1.min_x->point.x < r_h0.min_x->point.x) {
		r_h0.min_x = r_h1.min_x;
	}
	if (r_h1.max_x->point.x >= r_h0.max_x->point.x) {
		r_h0.max_x = r_h1.max_x;
	}
	r_h0.max_y = r_h1.max_y;

	r_c0 = v00;
	r_c1 = v10;
	return true;
}

void IntegerHull::merge(PartialHull &r_h0, PartialHull &r_h1) {
	if (!r_h1.max_x) {
		return;
	}
	if (!r_h0.max_x) {
		r_h0 = r_h1;
		return;
	}

	current_stamp--;

	HullVertex *c0 = nullptr;
	HullEdge *to_prev0 = nullptr;
	HullEdge *first_new0 = nullptr;
	HullEdge *pending_head0 = nullptr;
	HullEdge *pending_tail0 = nullptr;
	HullVertex *c1 = nullptr;
	HullEdge *to_prev1 = nullptr;
	HullEdge *first_new1 = nullptr;
	HullEdge *pending_head1 = nullptr;
	HullEdge *pending_tail1 = nullptr;
	LatticePoint prev_point;

	if (merge_projection(r_h0, r_h1, c0, c1)) {
		const LatticePoint s = c1->point - c0->point;
		const WidePoint normal = LatticePoint(0, 0, -1).cross(s);
		const WidePoint t = s.cross(normal);
		HULL_ASSERT(!t.is_zero());

		HullEdge *e = c0->edges;
		HullEdge *start0 = nullptr;
		if (e) {
			do {
				const int64_t dot = (e->target->point - c0->point).dot(normal);
				HULL_ASSERT(dot <= 0);
				if ((dot == 0) && ((e->target->point - c0->point).dot(t) > 0)) {
					if (!start0 || (get_orientation(start0, e, s, LatticePoint(0, 0, -1)) == ORIENT_CW)) {
						start0 = e;
					}
				}
				e = e->next;
			} while (e != c0->edges);
		}

		e = c1->edges;
		HullEdge *start1 = nullptr;
		if (e) {
			do {
				const int64_t dot = (e->target->point - c1->point).dot(normal);
				HULL_ASSERT(dot <= 0);
				if ((dot == 0) && ((e->target->point - c1->point).dot(t) > 0)) {
					if (!start1 || (get_orientation(start1, e, s, LatticePoint(0, 0, -1)) == ORIENT_CCW)) {
						start1 = e;
					}
				}
				e = e->next;
			} while (e != c1->edges);
		}

		if (start0 || start1) {
			find_edge_for_coplanar_faces(c0, c1, start0, start1);
			if (start0) {
				c0 = start0->target;
			}
			if (start1) {
				c1 = start1->target;
			}
		}

		prev_point = c1->point;
		prev_point.z++;
	} else {
		prev_point = c1->point;
		prev_point.x++;
	}

	HullVertex *first0 = c0;
	HullVertex *first1 = c1;
	bool first_run = true;

	while (true) {
		const LatticePoint s = c1->point - c0->point;
		const LatticePoint r = prev_point - c0->point;
		const WidePoint rxs = r.cross(s);
		const WidePoint sxrxs = s.cross(rxs);

		Ratio64 min_cot0;
		HullEdge *min0 = find_max_angle(false, c0, s, rxs, sxrxs, min_cot0);
		Ratio64 min_cot1;
		HullEdge *min1 = find_max_angle(true, c1, s, rxs, sxrxs, min_cot1);
		if (!min0 && !min1) {
			HullEdge *e = new_edge_pair(c0, c1);
			e->link(e);
			c0->edges = e;

			e = e->reverse;
			e->link(e);
			c1->edges = e;
			return;
		}
		const int cmp = !min0 ? 1 : !min1 ? -1
										  : min_cot0.compare(min_cot1);
		if (first_run || ((cmp >= 0) ? !min_cot1.is_negative_infinity() : !min_cot0.is_negative_infinity())) {
			HullEdge *e = new_edge_pair(c0, c1);
			if (pending_tail0) {
				pending_tail0->prev = e;
			} else {
				pending_head0 = e;
			}
			e->next = pending_tail0;
			pending_tail0 = e;

			e = e->reverse;
			if (pending_tail1) {
				pending_tail1->next = e;
			} else {
				pending_head1 = e;
			}
			e->prev = pending_tail1;
			pending_tail1 = e;
		}

		HullEdge *e0 = min0;
		HullEdge *e1 = min1;
		if (cmp == 0) {
			find_edge_for_coplanar_faces(c0, c1, e0, e1);
		}

		if ((cmp >= 0) && e1) {
			if (to_prev1) {
				for (HullEdge *e = to_prev1->next, *n = nullptr; e != min1; e = n) {
					n = e->next;
					remove_edge_pair(e);
				}
			}
			if (pending_tail1) {
				if (to_prev1) {
					to_prev1->link(pending_head1);
				} else {
					min1->prev->link(pending_head1);
					first_new1 = pending_head1;
				}
				pending_tail1->link(min1);
				pending_head1 = nullptr;
				pending_tail1 = nullptr;
			} else if (!to_prev1) {
				first_new1 = min1;
			}
			prev_point = c1->point;
			c1 = e1->target;
			to_prev1 = e1->reverse;
		}

		if ((cmp <= 0) && e0) {
			if (to_prev0) {
				for (HullEdge *e = to_prev0->prev, *n = nullptr; e != min0; e = n) {
					n = e->prev;
					remove_edge_pair(e);
				}
			}
			if (pending_tail0) {
				if (to_prev0) {
					pending_head0->link(to_prev0);
				} else {
					pending_head0->link(min0->next);
					first_new0 = pending_head0;
				}
				min0->link(pending_tail0);
				pending_head0 = nullptr;
				pending_tail0 = nullptr;
			} else if (!to_prev0) {
				first_new0 = min0;
			}
			prev_point = c0->point;
			c0 = e0->target;
			to_prev0 = e0->reverse;
		}

		if ((c0 == first0) && (c1 == first1)) {
			if (to_prev0 == nullptr) {
				pending_head0->link(pending_tail0);
				c0->edges = pending_tail0;
			} else {
				for (HullEdge *e = to_prev0->prev, *n = nullptr; e != first_new0; e = n) {
					n = e->prev;
					remove_edge_pair(e);
				}
				if (pending_tail0) {
					pending_head0->link(to_prev0);
					first_new0->link(pending_tail0);
				}
			}

			if (to_prev1 == nullptr) {
				pending_tail1->link(pending_head1);
				c1->edges = pending_tail1;
			} else {
				for (HullEdge *e = to_prev1->next, *n = nullptr; e != first_new1; e = n) {
					n = e->next;
					remove_edge_pair(e);
				}
				if (pending_tail1) {
					to_prev1->link(pending_head1);
					pending_tail1->link(first_new1);
				}
			}
			return;
		}
		first_run = false;
	}
}

void IntegerHull::compute_internal(int p_start, int p_end, PartialHull &r_result) {
	const int n = p_end - p_start;
	switch (n) {
		case 0:
			r_result = PartialHull();
			return;
		case 2: {
			HullVertex *v = input_vertices[p_start];
			HullVertex *w = input_vertices[p_start + 1];
			if (v->point != w->point) {
				const int32_t dx = v->point.x - w->point.x;
				const int32_t dy = v->point.y - w->point.y;
				if ((dx == 0) && (dy == 0)) {
					if (v->point.z > w->point.z) {
						SWAP(v, w);
					}
					HULL_ASSERT(v->point.z < w->point.z);
					v->next = v;
					v->prev = v;
					r_result.min_x = v;
					r_result.max_x = v;
					r_result.min_y = v;
					r_result.max_y = v;
				} else {
					v->next = w;
					v->prev = w;
					w->next = v;
					w->prev = v;
					if ((dx < 0) || ((dx == 0) && (dy < 0))) {
						r_result.min_x = v;
						r_result.max_x = w;
					} else {
						r_result.min_x = w;
						r_result.max_x = v;
					}
					if ((dy < 0) || ((dy == 0) && (dx < 0))) {
						r_result.min_y = v;
						r_result.max_y = w;
					} else {
						r_result.min_y = w;
						r_result.max_y = v;
					}
				}

				HullEdge *e = new_edge_pair(v, w);
				e->link(e);
				v->edges = e;

				e = e->reverse;
				e->link(e);
				w->edges = e;
				return;
			}
			[[fallthrough]];
		}
		case 1: {
			HullVertex *v = input_vertices[p_start];
			v->edges = nullptr;
			v->next = v;
			v->prev = v;
			r_result.min_x = v;
			r_result.max_x = v;
			r_result.min_y = v;
			r_result.max_y = v;
			return;
		}
	}

	const int split0 = p_start + n / 2;
	const LatticePoint p = input_vertices[split0 - 1]->point;
	int split1 = split0;
	while ((split1 < p_end) && (input_vertices[split1]->point == p)) {
		split1++;
	}
	// The halves nest about log2(n) deep; n is at most the int range.
	compute_internal(p_start, split0, r_result);
	PartialHull hull1;
	compute_internal(split1, p_end, hull1);
	merge(r_result, hull1);
}

// Truncates toward zero. A box thinner than about 1e-34 has a step whose inverse overflows
// the float range, giving infinities or NaN: those are held to the lattice (NaN to 0) so the
// conversion stays defined.
static int32_t _to_lattice(float p_value) {
	if (!(p_value >= -LATTICE_SIZE)) {
		return p_value < 0 ? -(int32_t)LATTICE_SIZE : 0;
	}
	return p_value > LATTICE_SIZE ? (int32_t)LATTICE_SIZE : (int32_t)p_value;
}

void IntegerHull::compute(const Vector3 *p_points, int p_count) {
	AABB aabb;
	aabb.position = p_points[0];
	for (int i = 1; i < p_count; i++) {
		aabb.expand_to(p_points[i]);
	}
	const Vector3 s = aabb.size;
	long_axis = (s.x < s.y) ? ((s.y < s.z) ? 2 : 1) : ((s.x < s.z) ? 2 : 0);
	short_axis = (s.x < s.y) ? ((s.x < s.z) ? 0 : 2) : ((s.y < s.z) ? 1 : 2);
	if (short_axis == long_axis) {
		short_axis = (long_axis + 1) % 3;
	}
	middle_axis = 3 - long_axis - short_axis;

	scale = s / LATTICE_SIZE;
	// Keeps the lattice right-handed once its axes are reordered.
	if ((middle_axis + 1) % 3 != long_axis) {
		scale = -scale;
	}
	Vector3 factor;
	for (int i = 0; i < 3; i++) {
		factor[i] = scale[i] != 0 ? 1.0f / scale[i] : 0.0f;
	}
	origin = aabb.position;

	LocalVector<LatticePoint> points;
	points.resize(p_count);
	for (int i = 0; i < p_count; i++) {
		const Vector3 p = (p_points[i] - origin) * factor;
		points[i] = LatticePoint(_to_lattice(p[middle_axis]), _to_lattice(p[long_axis]), _to_lattice(p[short_axis]));
		points[i].index = i;
	}
	SortArray<LatticePoint, LatticeOrder> sorter;
	sorter.sort(points.ptr(), p_count);

	vertex_pages.reset();
	input_vertices.resize(p_count);
	for (int i = 0; i < p_count; i++) {
		HullVertex *v = vertex_pages.alloc();
		v->point = points[i];
		input_vertices[i] = v;
	}
	edge_pages.reset();
	live_edge_pairs = 0;
	peak_edge_pairs = 0;
	current_stamp = -3;

	PartialHull hull;
	compute_internal(0, p_count, hull);
	first_vertex = hull.min_x;
}

Vector3 IntegerHull::get_coordinates(const HullVertex *p_v) const {
	Vector3 p;
	p[middle_axis] = (real_t)p_v->point.x;
	p[long_axis] = (real_t)p_v->point.y;
	p[short_axis] = (real_t)p_v->point.z;
	return p * scale + origin;
}

void IntegerHull::release() {
	vertex_pages.reset();
	edge_pages.reset();
	input_vertices.clear();
	first_vertex = nullptr;
}

// Indexed form of the hull; edges refer to each other by offsets.
struct HullResultEdge {
	int next = 0;
	int reverse = 0;
	int target = 0;
};

} // namespace

Error ConvexHullComputer::convex_hull(const Vector<Vector3> &p_points, Geometry3D::MeshData &r_mesh) {
	return convex_hull(p_points.ptr(), p_points.size(), r_mesh);
}

Error ConvexHullComputer::convex_hull(const Vector3 *p_points, int p_point_count, Geometry3D::MeshData &r_mesh) {
	r_mesh.vertices.clear();
	r_mesh.edges.clear();
	r_mesh.faces.clear();
	if (p_point_count <= 0) {
		return FAILED;
	}
	// A point that is not finite, or a box whose size overflows, would make the lattice
	// conversion undefined.
	Vector3 low = p_points[0], high = p_points[0];
	for (int i = 0; i < p_point_count; i++) {
		const Vector3 &p = p_points[i];
		ERR_FAIL_COND_V_MSG(!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z), ERR_INVALID_PARAMETER, "Convex hull points must be finite.");
		low = low.min(p);
		high = high.max(p);
	}
	const Vector3 extent = high - low;
	ERR_FAIL_COND_V_MSG(!std::isfinite(extent.x) || !std::isfinite(extent.y) || !std::isfinite(extent.z), ERR_INVALID_PARAMETER, "Convex hull points span more than the float range.");

	IntegerHull hull;
	hull.compute(p_points, p_point_count);

	LocalVector<Vector3> vertices;
	LocalVector<HullResultEdge> edges;
	LocalVector<int> faces;
	LocalVector<HullVertex *> visit;

	auto emit = [&visit](HullVertex *p_v) {
		if (p_v->mark < 0) {
			p_v->mark = (int)visit.size();
			visit.push_back(p_v);
		}
		return p_v->mark;
	};

	emit(hull.first_vertex);
	for (uint32_t k = 0; k < visit.size(); k++) {
		HullVertex *v = visit[k];
		vertices.push_back(hull.get_coordinates(v));
		HullEdge *first = v->edges;
		if (!first) {
			continue;
		}
		int first_index = -1;
		int prev_index = -1;
		HullEdge *e = first;
		do {
			if (e->mark < 0) {
				const int s = (int)edges.size();
				edges.push_back(HullResultEdge());
				edges.push_back(HullResultEdge());
				e->mark = s;
				e->reverse->mark = s + 1;
				edges[s].reverse = 1;
				edges[s].target = emit(e->target);
				edges[s + 1].reverse = -1;
				edges[s + 1].target = (int)k;
			}
			if (prev_index >= 0) {
				edges[e->mark].next = prev_index - e->mark;
			} else {
				first_index = e->mark;
			}
			prev_index = e->mark;
			e = e->next;
		} while (e != first);
		edges[first_index].next = prev_index - first_index;
	}

	// A face orbit never has more steps than there are edges; the bound only guards a broken
	// structure.
	const uint32_t max_steps = edges.size();
	for (HullVertex *v : visit) {
		HullEdge *first = v->edges;
		if (!first) {
			continue;
		}
		HullEdge *e = first;
		do {
			if (e->mark >= 0) {
				faces.push_back(e->mark);
				HullEdge *f = e;
				uint32_t steps = 0;
				do {
					f->mark = -1;
					f = f->reverse->prev;
					ERR_BREAK(++steps > max_steps);
				} while (f != e);
			}
			e = e->next;
		} while (e != first);
	}
	hull.release();

	r_mesh.vertices.resize((int)vertices.size());
	for (uint32_t i = 0; i < vertices.size(); i++) {
		r_mesh.vertices.write[i] = vertices[i];
	}

	r_mesh.edges.resize((int)edges.size() / 2);
	uint32_t edges_copied = 0;
	for (uint32_t i = 0; i < edges.size(); i++) {
		const int a = edges[i + edges[i].reverse].target;
		const int b = edges[i].target;
		if (a < b) {
			ERR_BREAK(edges_copied >= (uint32_t)r_mesh.edges.size());
			r_mesh.edges.write[edges_copied].a = a;
			r_mesh.edges.write[edges_copied].b = b;
			edges_copied++;
		}
	}
	if (edges_copied != (uint32_t)r_mesh.edges.size()) {
		ERR_PRINT("Invalid edge count.");
	}

	r_mesh.faces.resize((int)faces.size());
	Geometry3D::MeshData::Face *w = r_mesh.faces.ptrw();
	for (uint32_t i = 0; i < faces.size(); i++) {
		Geometry3D::MeshData::Face &face = w[i];
		const HullResultEdge *e0 = &edges[faces[i]];
		const HullResultEdge *e = e0;
		uint32_t steps = 0;
		do {
			face.indices.push_back(e->target);
			e += e->reverse;
			e += e->next;
			ERR_BREAK(++steps > max_steps);
		} while (e != e0);

		const int n = face.indices.size();
		if (n < 3) {
			WARN_PRINT("Too few vertices per face.");
			continue;
		}
		// Listed around the outward normal: all but the first index in reverse order.
		int *idx = face.indices.ptrw();
		for (int a = 1, b = n - 1; a < b; a++, b--) {
			SWAP(idx[a], idx[b]);
		}
		const Vector3 p0 = r_mesh.vertices[idx[0]];
		const Vector3 p1 = r_mesh.vertices[idx[1]];
		const Vector3 p2 = r_mesh.vertices[idx[2]];
		face.plane.normal = (p0 - p2).cross(p0 - p1).normalized();
		face.plane.d = face.plane.normal.dot(p0);
	}
	return OK;
}
