#include "core/math/plane.h"

void Plane::normalize() {
	const real_t l = normal.length();
	if (l == 0) {
		*this = Plane(0, 0, 0, 0);
		return;
	}
	normal /= l;
	d /= l;
}

Plane Plane::normalized() const {
	Plane p = *this;
	p.normalize();
	return p;
}

bool Plane::intersect_3(const Plane &p_plane2, const Plane &p_plane3, Vector3 &r_result) const {
	const Plane &p_plane1 = *this;
	const Vector3 normal0 = p_plane1.normal;
	const Vector3 normal1 = p_plane2.normal;
	const Vector3 normal2 = p_plane3.normal;

	const real_t denom = normal0.cross(normal1).dot(normal2);
	if (Math::abs(denom) < CMP_EPSILON) {
		return false;
	}
	r_result = ((normal1.cross(normal2) * p_plane1.d) + (normal2.cross(normal0) * p_plane2.d) + (normal0.cross(normal1) * p_plane3.d)) / denom;
	return true;
}

bool Plane::intersects_ray(const Vector3 &p_from, const Vector3 &p_dir, Vector3 &r_result) const {
	const real_t den = normal.dot(p_dir);
	if (Math::abs(den) < CMP_EPSILON) {
		return false;
	}
	const real_t dist = (normal.dot(p_from) - d) / den;
	if (dist > CMP_EPSILON) {
		return false;
	}
	r_result = p_from - p_dir * dist;
	return true;
}

bool Plane::intersects_segment(const Vector3 &p_begin, const Vector3 &p_end, Vector3 &r_result) const {
	const Vector3 segment = p_begin - p_end;
	const real_t den = normal.dot(segment);
	if (Math::abs(den) < CMP_EPSILON) {
		return false;
	}
	const real_t dist = (normal.dot(p_begin) - d) / den;
	// A segment ending exactly on the plane still counts.
	if (dist < -CMP_EPSILON || dist > (1.0f + CMP_EPSILON)) {
		return false;
	}
	r_result = p_begin + segment * -dist;
	return true;
}
