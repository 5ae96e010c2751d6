#include "core/math/geometry_3d.h"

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
