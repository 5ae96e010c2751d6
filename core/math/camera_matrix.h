#pragma once

// 4×4 projection matrix stored column after column: matrix[c][r] is column c, row r, and a
// column vector (x, y, z, w) maps to matrix[0]·x + matrix[1]·y + matrix[2]·z + matrix[3]·w.
// Its clip planes are numbered as the Planes enum; they face outwards.

#include "core/math/plane.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/templates/vector.h"

struct CameraMatrix {
	enum Planes {
		PLANE_NEAR,
		PLANE_FAR,
		PLANE_LEFT,
		PLANE_TOP,
		PLANE_RIGHT,
		PLANE_BOTTOM,
	};

	real_t matrix[4][4];

	void set_identity();
	void set_zero();
	// Symmetric perspective; with p_flip_fov the angle is horizontal. A zero depth range, aspect
	// or half-angle sine leaves the matrix as it was.
	void set_perspective(real_t p_fovy_degrees, real_t p_aspect, real_t p_z_near, real_t p_z_far, bool p_flip_fov = false);
	void set_orthogonal(real_t p_left, real_t p_right, real_t p_bottom, real_t p_top, real_t p_z_near, real_t p_z_far);
	// Off-centre perspective; an empty box is reported and leaves the matrix as it was.
	void set_frustum(real_t p_left, real_t p_right, real_t p_bottom, real_t p_top, real_t p_near, real_t p_far);

	// In place; a (nearly) singular matrix stops the elimination where it is, without a report.
	void invert();
	CameraMatrix inverse() const;
	// this × p_matrix: p_matrix applies first.
	CameraMatrix operator*(const CameraMatrix &p_matrix) const;

	real_t get_z_near() const;
	real_t get_z_far() const;
	// The six clip planes carried into p_transform's space.
	Vector<Plane> get_frustum_planes(const Transform3D &p_transform) const;
	// The eight corners, far ones first; false after a report when planes do not meet.
	bool get_endpoints(const Transform3D &p_transform, Vector3 *p_8points) const;
	Vector2 get_viewport_half_extents() const;
	Vector2 get_far_half_extents() const;

	CameraMatrix() { set_identity(); }
};
