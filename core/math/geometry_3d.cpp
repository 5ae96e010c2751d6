#include "core/math/geometry_3d.h"

#include "core/error_reporting/error_macros.h"
#include "core/math/segment_closest.h"
#include "core/templates/local_vector.h"

Vector<Vector3> Geometry3D::convex_points_from_planes(const Plane *p_planes, int p_plane_count) {
	Vector<Vector3> points;
	for (int i = p_plane_count - 1; i >= 0; i--) {
		for (int j = i - 1; j >= 0; j--) {
			for (int k = j - 1; k >= 0; k--) {
				Vector3 convex_shape_point;
				if (!p_planes[i].intersect_3(p_planes[j], p_planes[k], convex_shape_point)) {
					continue;
				}
				bool excluded = false;
				for (int n = 0; n < p_plane_count && !excluded; n++) {
					if (n != i && n != j && n != k) {
						excluded = p_planes[n].distance_to(convex_shape_point) > CMP_EPSILON;
					}
				}
				if (!excluded) {
					points.push_back(convex_shape_point);
				}
			}
		}
	}
	return points;
}

// A prism or capsule of a million planes is already far past any use; the limit keeps a
// script's side count from asking for gigabytes.
static constexpr int64_t MAX_BUILT_PLANES = 1 << 20;

// The side normal at angle p_angle, in the cross-section plane of p_axis.
static Vector3 _side_normal(double p_angle, int p_axis) {
	Vector3 normal;
	normal[(p_axis + 1) % 3] = (real_t)::cos(p_angle);
	normal[(p_axis + 2) % 3] = (real_t)::sin(p_angle);
	return normal;
}

Vector<Plane> Geometry3D::build_cylinder_planes(real_t p_radius, real_t p_height, int p_sides, int p_axis) {
	ERR_FAIL_INDEX_V(p_axis, 3, Vector<Plane>());
	const int sides = MAX(p_sides, 0);
	ERR_FAIL_COND_V((int64_t)sides + 2 > MAX_BUILT_PLANES, Vector<Plane>());

	Vector<Plane> planes;
	ERR_FAIL_COND_V(planes.resize(sides + 2) != OK, Vector<Plane>());
	Plane *w = planes.ptrw();
	const double step = sides > 0 ? Math_TAU / sides : 0.0;
	for (int i = 0; i < sides; i++) {
		w[i] = Plane(_side_normal(i * step, p_axis), p_radius);
	}
	Vector3 axis;
	axis[p_axis] = 1.0;
	w[sides] = Plane(axis, p_height * 0.5f);
	w[sides + 1] = Plane(-axis, p_height * 0.5f);
	return planes;
}

Vector<Plane> Geometry3D::build_capsule_planes(real_t p_radius, real_t p_height, int p_sides, int p_lats, int p_axis) {
	ERR_FAIL_INDEX_V(p_axis, 3, Vector<Plane>());
	const int sides = MAX(p_sides, 0);
	const int lats = MAX(p_lats, 0);
	ERR_FAIL_COND_V((int64_t)sides * (1 + 2 * (int64_t)lats) > MAX_BUILT_PLANES, Vector<Plane>());

	Vector<Plane> planes;
	ERR_FAIL_COND_V(planes.resize(sides * (1 + 2 * lats)) != OK, Vector<Plane>());
	Plane *w = planes.ptrw();
	Vector3 axis;
	axis[p_axis] = 1.0;
	Vector3 mirror(1, 1, 1);
	mirror[p_axis] = -1.0;
	const double step = sides > 0 ? Math_TAU / sides : 0.0;
	int k = 0;
	for (int i = 0; i < sides; i++) {
		const Vector3 normal = _side_normal(i * step, p_axis);
		w[k++] = Plane(normal, p_radius);
		for (int j = 1; j <= lats; j++) {
			const real_t t = (real_t)j / (real_t)lats;
			const Vector3 v = normal + (axis - normal) * t;
			const real_t len_sq = v.length_squared();
			const Vector3 dir = len_sq == 0 ? Vector3() : v / Math::sqrt(len_sq);
			const Vector3 pos = axis * p_height * 0.5f + dir * p_radius;
			w[k++] = Plane(dir, dir.dot(pos));
			w[k++] = Plane(dir * mirror, (dir * mirror).dot(pos * mirror));
		}
	}
	return planes;
}

bool Geometry3D::segment_intersects_convex(const Vector3 &p_from, const Vector3 &p_to, const Plane *p_planes, int p_plane_count, Vector3 *r_res, Vector3 *r_norm) {
	const Vector3 rel = p_to - p_from;
	const real_t rel_l = rel.length();
	if (rel_l < (real_t)CMP_EPSILON) {
		return false;
	}
	const Vector3 dir = rel / rel_l;

	real_t near = -1e20;
	real_t far = 1e20;
	int near_index = -1;
	for (int i = 0; i < p_plane_count; i++) {
		const Plane &p = p_planes[i];
		const real_t den = p.normal.dot(dir);
		if (Math::abs(den) <= (real_t)CMP_EPSILON) {
			// Parallel: a segment running outside this face misses the whole volume.
			if (p.distance_to(p_from) > 0) {
				return false;
			}
			continue;
		}
		const real_t dist = -p.distance_to(p_from) / den;
		if (den > 0) {
			if (dist < far) {
				far = dist;
			}
		} else if (dist > near) {
			near = dist;
			near_index = i;
		}
	}
	if (near >= far || near < 0 || near > rel_l || near_index == -1) {
		return false;
	}
	if (r_res) {
		*r_res = p_from + dir * near;
	}
	if (r_norm) {
		*r_norm = p_planes[near_index].normal;
	}
	return true;
}

real_t Geometry3D::get_closest_points_between_segments(const Vector3 &p_p1, const Vector3 &p_p2, const Vector3 &p_q1, const Vector3 &p_q2, Vector3 &r_ps, Vector3 &r_qt) {
	const Vector3 d1 = p_p2 - p_p1;
	const Vector3 d2 = p_q2 - p_q1;
	real_t s = 0;
	real_t t = 0;
	closest_segment_parameters(p_p1, d1, p_q1, d2, s, t);
	r_ps = p_p1 + d1 * s;
	r_qt = p_q1 + d2 * t;
	return (r_ps - r_qt).length();
}

Vector3 Geometry3D::get_closest_point_to_segment(const Vector3 &p_point, const Vector3 &p_s1, const Vector3 &p_s2) {
	return closest_point_to_segment(p_point, p_s1, p_s2, true);
}

Vector3 Geometry3D::get_closest_point_to_segment_uncapped(const Vector3 &p_point, const Vector3 &p_s1, const Vector3 &p_s2) {
	return closest_point_to_segment(p_point, p_s1, p_s2, false);
}

// Barycentric ray test; r_t gets the distance along p_dir in units of its length.
static bool ray_triangle_parameter(const Vector3 &p_from, const Vector3 &p_dir, const Vector3 &p_v0, const Vector3 &p_v1, const Vector3 &p_v2, real_t &r_t) {
	const Vector3 e1 = p_v1 - p_v0;
	const Vector3 e2 = p_v2 - p_v0;
	const Vector3 h = p_dir.cross(e2);
	const real_t a = e1.dot(h);
	if (Math::abs(a) < (real_t)CMP_EPSILON) {
		return false;
	}
	const real_t f = 1 / a;
	const Vector3 s = p_from - p_v0;
	const real_t u = f * s.dot(h);
	if (u < 0 || u > 1) {
		return false;
	}
	const Vector3 q = s.cross(e1);
	const real_t v = f * p_dir.dot(q);
	if (v < 0 || u + v > 1) {
		return false;
	}
	r_t = f * e2.dot(q);
	return true;
}

bool Geometry3D::ray_intersects_triangle(const Vector3 &p_from, const Vector3 &p_dir, const Vector3 &p_v0, const Vector3 &p_v1, const Vector3 &p_v2, Vector3 *r_res) {
	real_t t;
	if (!ray_triangle_parameter(p_from, p_dir, p_v0, p_v1, p_v2, t) || t <= (real_t)CMP_EPSILON) {
		return false;
	}
	if (r_res) {
		*r_res = p_from + p_dir * t;
	}
	return true;
}

bool Geometry3D::segment_intersects_triangle(const Vector3 &p_from, const Vector3 &p_to, const Vector3 &p_v0, const Vector3 &p_v1, const Vector3 &p_v2, Vector3 *r_res) {
	const Vector3 rel = p_to - p_from;
	real_t t;
	if (!ray_triangle_parameter(p_from, rel, p_v0, p_v1, p_v2, t) || t <= (real_t)CMP_EPSILON || t > 1) {
		return false;
	}
	if (r_res) {
		*r_res = p_from + rel * t;
	}
	return true;
}

bool Geometry3D::segment_intersects_sphere(const Vector3 &p_from, const Vector3 &p_to, const Vector3 &p_sphere_pos, real_t p_sphere_radius, Vector3 *r_res, Vector3 *r_norm) {
	const Vector3 rel = p_to - p_from;
	const real_t rel_l = rel.length();
	if (rel_l < (real_t)CMP_EPSILON) {
		return false;
	}
	const Vector3 dir = rel / rel_l;
	const Vector3 m = p_from - p_sphere_pos;
	const real_t b = m.dot(dir);
	const real_t c = m.dot(m) - p_sphere_radius * p_sphere_radius;
	if (c <= 0) {
		return false;
	}
	const real_t disc = b * b - c;
	if (disc < 0) {
		return false;
	}
	const real_t t = -b - Math::sqrt(disc);
	if (t < 0 || t > rel_l) {
		return false;
	}
	const Vector3 hit = p_from + dir * t;
	if (r_res) {
		*r_res = hit;
	}
	if (r_norm) {
		*r_norm = (hit - p_sphere_pos).normalized();
	}
	return true;
}

bool Geometry3D::segment_intersects_cylinder(const Vector3 &p_from, const Vector3 &p_to, real_t p_height, real_t p_radius, Vector3 *r_res, Vector3 *r_norm, int p_axis) {
	ERR_FAIL_INDEX_V(p_axis, 3, false);
	const Vector3 rel = p_to - p_from;
	const real_t rel_l = rel.length();
	if (rel_l < (real_t)CMP_EPSILON) {
		return false;
	}
	const Vector3 dir = rel / rel_l;
	const int u_axis = (p_axis + 1) % 3;
	const int v_axis = (p_axis + 2) % 3;
	const real_t half = p_height * (real_t)0.5;

	// Entry and exit distances of the cap slab and of the infinite tube; the hit is the later
	// entry, when it comes before the earlier exit.
	real_t near = -1e20;
	real_t far = 1e20;
	Vector3 normal;
	const real_t da = dir[p_axis];
	const real_t fa = p_from[p_axis];
	if (Math::abs(da) <= (real_t)CMP_EPSILON) {
		if (Math::abs(fa) > half) {
			return false;
		}
	} else {
		real_t t0 = (-half - fa) / da;
		real_t t1 = (half - fa) / da;
		real_t cap_sign = -1;
		if (t0 > t1) {
			SWAP(t0, t1);
			cap_sign = 1;
		}
		near = t0;
		far = t1;
		normal[p_axis] = cap_sign;
	}

	const real_t du = dir[u_axis];
	const real_t dv = dir[v_axis];
	const real_t fu = p_from[u_axis];
	const real_t fv = p_from[v_axis];
	const real_t a = du * du + dv * dv;
	const real_t c = fu * fu + fv * fv - p_radius * p_radius;
	if (a <= (real_t)CMP_EPSILON) {
		if (c > 0) {
			return false;
		}
	} else {
		const real_t b = fu * du + fv * dv;
		const real_t disc = b * b - a * c;
		if (disc < 0) {
			return false;
		}
		const real_t root = Math::sqrt(disc);
		const real_t t0 = (-b - root) / a;
		const real_t t1 = (-b + root) / a;
		if (t0 > near) {
			near = t0;
			normal = Vector3();
			normal[u_axis] = fu + du * t0;
			normal[v_axis] = fv + dv * t0;
			normal.normalize();
		}
		far = MIN(far, t1);
	}
	if (near >= far || near < 0 || near > rel_l) {
		return false;
	}
	if (r_res) {
		*r_res = p_from + dir * near;
	}
	if (r_norm) {
		*r_norm = normal;
	}
	return true;
}

Vector<Vector3> Geometry3D::clip_polygon(const Vector<Vector3> &p_polygon, const Plane &p_plane) {
	enum LocationCache {
		LOC_INSIDE = 1,
		LOC_BOUNDARY = 0,
		LOC_OUTSIDE = -1
	};

	const int n = p_polygon.size();
	if (n == 0) {
		return p_polygon;
	}

	const Vector3 *polygon = p_polygon.ptr();
	LocalVector<int8_t> location;
	location.resize(n);
	int inside_count = 0;
	int outside_count = 0;
	for (int i = 0; i < n; i++) {
		const real_t dist = p_plane.distance_to(polygon[i]);
		if (dist < -(real_t)CMP_EPSILON) {
			location[i] = LOC_INSIDE;
			inside_count++;
		} else if (dist > (real_t)CMP_EPSILON) {
			location[i] = LOC_OUTSIDE;
			outside_count++;
		} else {
			location[i] = LOC_BOUNDARY;
		}
	}

	if (outside_count == 0) {
		return p_polygon;
	}
	if (inside_count == 0) {
		return Vector<Vector3>();
	}

	// a is the vertex behind, b the one in front.
	auto crossing = [&p_plane](const Vector3 &a, const Vector3 &b) {
		const Vector3 v = a - b;
		const real_t t = -p_plane.distance_to(a) / p_plane.normal.dot(v);
		return a + v * t;
	};

	Vector<Vector3> clipped;
	int previous = n - 1;
	for (int i = 0; i < n; i++) {
		if (location[i] != LOC_OUTSIDE) {
			if (location[i] == LOC_INSIDE && location[previous] == LOC_OUTSIDE) {
				clipped.push_back(crossing(polygon[i], polygon[previous]));
			}
			clipped.push_back(polygon[i]);
		} else if (location[previous] == LOC_INSIDE) {
			clipped.push_back(crossing(polygon[previous], polygon[i]));
		}
		previous = i;
	}
	return clipped;
}
