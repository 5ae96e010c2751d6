#include "core/math/polygon_partition.h"

// Twice the signed area of the triangle p1 p2 p3: positive when it turns counter-clockwise.
static _FORCE_INLINE_ real_t _turn(const Vector2 &p_1, const Vector2 &p_2, const Vector2 &p_3) {
	return (p_3.y - p_1.y) * (p_2.x - p_1.x) - (p_3.x - p_1.x) * (p_2.y - p_1.y);
}

static _FORCE_INLINE_ bool _is_convex(const Vector2 &p_1, const Vector2 &p_2, const Vector2 &p_3) {
	return _turn(p_1, p_2, p_3) > 0;
}

// Inside the counter-clockwise triangle or on its edges: a vertex lying on the cut would leave a
// remainder of zero area, so it blocks the ear too.
static _FORCE_INLINE_ bool _is_inside(const Vector2 &p_1, const Vector2 &p_2, const Vector2 &p_3, const Vector2 &p_point) {
	return _turn(p_1, p_2, p_point) >= 0 && _turn(p_2, p_3, p_point) >= 0 && _turn(p_3, p_1, p_point) >= 0;
}

PartitionPolygon::Orientation PartitionPolygon::polygon_orientation() const {
	const int n = points.size();
	double area = 0;
	for (int i = 0; i < n; i++) {
		const Vector2 &p = points[i];
		const Vector2 &q = points[(i + 1) % n];
		area += (double)p.x * q.y - (double)p.y * q.x;
	}
	if (area > 0) {
		return ORIENTATION_CCW;
	}
	if (area < 0) {
		return ORIENTATION_CW;
	}
	return ORIENTATION_NONE;
}

void PartitionPolygon::set_orientation(Orientation p_orientation) {
	const Orientation current = polygon_orientation();
	if (current == ORIENTATION_NONE || current == p_orientation) {
		return;
	}
	const int n = points.size();
	Vector2 *w = points.ptrw();
	for (int i = 0; i < n / 2; i++) {
		SWAP(w[i], w[n - 1 - i]);
	}
}

namespace {

// One vertex of the ring that ear clipping shrinks.
struct EarVertex {
	int prev = 0;
	int next = 0;
	bool active = true;
	bool is_ear = false;
	// Cosine of the corner; the sharpest ear is cut first so thin spikes go early.
	real_t angle = 0;
};

void _update_ear(const Vector2 *p_points, EarVertex *p_ring, int p_count, int p_index) {
	EarVertex &v = p_ring[p_index];
	const Vector2 &p1 = p_points[v.prev];
	const Vector2 &p2 = p_points[p_index];
	const Vector2 &p3 = p_points[v.next];
	v.is_ear = false;
	if (!_is_convex(p1, p2, p3)) {
		return;
	}
	const Vector2 a = (p1 - p2).normalized();
	const Vector2 b = (p3 - p2).normalized();
	v.angle = a.x * b.x + a.y * b.y;
	for (int j = 0; j < p_count; j++) {
		if (!p_ring[j].active || j == p_index || j == v.prev || j == v.next) {
			continue;
		}
		const Vector2 &q = p_points[j];
		if (q == p1 || q == p2 || q == p3) {
			continue;
		}
		if (_is_inside(p1, p2, p3, q)) {
			return;
		}
	}
	v.is_ear = true;
}

} // namespace

bool PolygonPartition::triangulate(const Vector<Vector2> &p_points, Vector<int> &r_triangles) {
	const int n = p_points.size();
	r_triangles.clear();
	if (n < 3) {
		return false;
	}
	if (n == 3) {
		r_triangles.push_back(0);
		r_triangles.push_back(1);
		r_triangles.push_back(2);
		return true;
	}
	const Vector2 *points = p_points.ptr();
	Vector<EarVertex> ring_vector;
	ring_vector.resize(n);
	EarVertex *ring = ring_vector.ptrw();
	for (int i = 0; i < n; i++) {
		ring[i].prev = (i + n - 1) % n;
		ring[i].next = (i + 1) % n;
	}
	for (int i = 0; i < n; i++) {
		_update_ear(points, ring, n, i);
	}

	for (int remaining = n; remaining > 3; remaining--) {
		int ear = -1;
		for (int i = 0; i < n; i++) {
			if (ring[i].active && ring[i].is_ear && (ear < 0 || ring[i].angle > ring[ear].angle)) {
				ear = i;
			}
		}
		if (ear < 0) {
			r_triangles.clear();
			return false;
		}
		EarVertex &v = ring[ear];
		r_triangles.push_back(v.prev);
		r_triangles.push_back(ear);
		r_triangles.push_back(v.next);
		v.active = false;
		ring[v.prev].next = v.next;
		ring[v.next].prev = v.prev;
		if (remaining > 4) {
			_update_ear(points, ring, n, v.prev);
			_update_ear(points, ring, n, v.next);
		}
	}
	for (int i = 0; i < n; i++) {
		if (ring[i].active) {
			r_triangles.push_back(ring[i].prev);
			r_triangles.push_back(i);
			r_triangles.push_back(ring[i].next);
			break;
		}
	}
	return true;
}

// Index of p_value in p_ring, -1 when absent.
static int _find(const Vector<int> &p_ring, int p_value) {
	for (int i = 0; i < p_ring.size(); i++) {
		if (p_ring[i] == p_value) {
			return i;
		}
	}
	return -1;
}

// Merges triangles (vertex indices) across diagonals while both ends of the diagonal stay convex.
static void _merge_pieces(const Vector2 *p_points, Vector<Vector<int>> &r_pieces) {
	for (int i1 = 0; i1 < r_pieces.size(); i1++) {
		for (int k = 0; k < r_pieces[i1].size(); k++) {
			const Vector<int> &poly1 = r_pieces[i1];
			const int n1 = poly1.size();
			const int a = poly1[k];
			const int b = poly1[(k + 1) % n1];
			int i2 = -1;
			int j = -1;
			for (int c = 0; c < r_pieces.size() && i2 < 0; c++) {
				if (c == i1) {
					continue;
				}
				const int at = _find(r_pieces[c], b);
				if (at >= 0 && r_pieces[c][(at + 1) % r_pieces[c].size()] == a) {
					i2 = c;
					j = at;
				}
			}
			if (i2 < 0) {
				continue;
			}
			const Vector<int> &poly2 = r_pieces[i2];
			const int n2 = poly2.size();
			// Around a: poly1's vertex before a, then poly2's vertex after a.
			if (!_is_convex(p_points[poly1[(k + n1 - 1) % n1]], p_points[a], p_points[poly2[(j + 2) % n2]])) {
				continue;
			}
			// Around b: poly2's vertex before b, then poly1's vertex after b.
			if (!_is_convex(p_points[poly2[(j + n2 - 1) % n2]], p_points[b], p_points[poly1[(k + 2) % n1]])) {
				continue;
			}
			Vector<int> merged;
			for (int s = 0; s < n1; s++) {
				merged.push_back(poly1[(k + 1 + s) % n1]); // b … a
			}
			for (int s = 2; s < n2; s++) {
				merged.push_back(poly2[(j + s) % n2]); // after a … before b
			}
			r_pieces.write[i1] = merged;
			r_pieces.remove_at(i2);
			if (i2 < i1) {
				i1--;
			}
			k = -1;
		}
	}
}

// A repeated point hides the turn at its corner (both neighbours see a zero turn), which would
// let a reflex corner pass as convex and cut zero-area pieces; repeats go first.
static Vector<Vector2> _without_repeats(const Vector<Vector2> &p_points) {
	Vector<Vector2> points;
	for (const Vector2 &p : p_points) {
		if (points.is_empty() || points[points.size() - 1] != p) {
			points.push_back(p);
		}
	}
	while (points.size() > 1 && points[points.size() - 1] == points[0]) {
		points.remove_at(points.size() - 1);
	}
	return points;
}

int PolygonPartition::convex_partition(const Vector<PartitionPolygon> &p_polys, Vector<PartitionPolygon> &r_parts) {
	for (const PartitionPolygon &input : p_polys) {
		PartitionPolygon poly = input;
		poly.points = _without_repeats(input.points);
		const int n = poly.points.size();
		if (n < 3 || poly.hole) {
			return 0;
		}
		const Vector2 *points = poly.points.ptr();
		bool has_reflex = false;
		for (int i = 0; i < n && !has_reflex; i++) {
			has_reflex = _turn(points[(i + n - 1) % n], points[i], points[(i + 1) % n]) < 0;
		}
		if (!has_reflex) {
			r_parts.push_back(poly);
			continue;
		}

		Vector<int> triangles;
		if (!triangulate(poly.points, triangles)) {
			return 0;
		}
		Vector<Vector<int>> pieces;
		for (int t = 0; t < triangles.size(); t += 3) {
			Vector<int> tri;
			tri.push_back(triangles[t]);
			tri.push_back(triangles[t + 1]);
			tri.push_back(triangles[t + 2]);
			pieces.push_back(tri);
		}
		_merge_pieces(points, pieces);
		for (const Vector<int> &piece : pieces) {
			PartitionPolygon part;
			part.points.resize(piece.size());
			Vector2 *w = part.points.ptrw();
			for (int i = 0; i < piece.size(); i++) {
				w[i] = points[piece[i]];
			}
			r_parts.push_back(part);
		}
	}
	return 1;
}
