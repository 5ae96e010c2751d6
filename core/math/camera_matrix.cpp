#include "core/math/camera_matrix.h"

void CameraMatrix::set_identity() {
	for (int i = 0; i < 4; i++) {
		for (int j = 0; j < 4; j++) {
			matrix[i][j] = (i == j) ? 1 : 0;
		}
	}
}

void CameraMatrix::set_zero() {
	for (int i = 0; i < 4; i++) {
		for (int j = 0; j < 4; j++) {
			matrix[i][j] = 0;
		}
	}
}

void CameraMatrix::set_perspective(real_t p_fovy_degrees, real_t p_aspect, real_t p_z_near, real_t p_z_far, bool p_flip_fov) {
	if (p_flip_fov) {
		// Horizontal angle to vertical: the tangents of the half angles scale with the aspect.
		const real_t fovx_radians = p_fovy_degrees * 0.017453292f;
		const real_t inv_aspect = 1.0f / p_aspect;
		const double half_fovy = ::atan((double)inv_aspect * ::tan((double)fovx_radians * 0.5));
		p_fovy_degrees = (real_t)(half_fovy * 2.0 * 57.29577951308232);
	}

	const real_t radians = (real_t)((double)p_fovy_degrees * 0.5 * 0.017453292519943295);
	const real_t deltaz = p_z_far - p_z_near;
	const real_t sine = Math::sin(radians);
	if (deltaz == 0 || sine == 0 || p_aspect == 0) {
		return;
	}
	const real_t cotangent = Math::cos(radians) / sine;

	set_identity();
	matrix[0][0] = cotangent / p_aspect;
	matrix[1][1] = cotangent;
	matrix[2][2] = -(p_z_far + p_z_near) / deltaz;
	matrix[2][3] = -1;
	matrix[3][2] = p_z_near * -2 * p_z_far / deltaz;
	matrix[3][3] = 0;
}

void CameraMatrix::set_orthogonal(real_t p_left, real_t p_right, real_t p_bottom, real_t p_top, real_t p_z_near, real_t p_z_far) {
	set_identity();
	matrix[0][0] = 2.0f / (p_right - p_left);
	matrix[3][0] = -((p_right + p_left) / (p_right - p_left));
	matrix[1][1] = 2.0f / (p_top - p_bottom);
	matrix[3][1] = -((p_top + p_bottom) / (p_top - p_bottom));
	matrix[2][2] = -2.0f / (p_z_far - p_z_near);
	matrix[3][2] = -((p_z_far + p_z_near) / (p_z_far - p_z_near));
	matrix[3][3] = 1;
}

void CameraMatrix::set_frustum(real_t p_left, real_t p_right, real_t p_bottom, real_t p_top, real_t p_near, real_t p_far) {
	ERR_FAIL_COND(p_right <= p_left);
	ERR_FAIL_COND(p_top <= p_bottom);
	ERR_FAIL_COND(p_far <= p_near);

	set_zero();
	matrix[0][0] = (p_near + p_near) / (p_right - p_left);
	matrix[1][1] = (p_near + p_near) / (p_top - p_bottom);
	matrix[2][0] = (p_right + p_left) / (p_right - p_left);
	matrix[2][1] = (p_top + p_bottom) / (p_top - p_bottom);
	matrix[2][2] = -(p_far + p_near) / (p_far - p_near);
	matrix[2][3] = -1;
	matrix[3][2] = p_far * -2 * p_near / (p_far - p_near);
}

// Gauss-Jordan elimination with full pivoting, in place.
void CameraMatrix::invert() {
	// Works on a copy: a singular matrix is reported and this one stays as it was. A pivot counts
	// as zero relative to the largest entry, so the tiny determinants of real projections (an
	// orthographic box 100 wide and 4000 deep has one of about 2e-7) still invert.
	real_t m[4][4];
	real_t largest = 0;
	for (int i = 0; i < 4; i++) {
		for (int j = 0; j < 4; j++) {
			m[i][j] = matrix[i][j];
			largest = MAX(largest, Math::abs(matrix[i][j]));
		}
	}
	const real_t pivot_floor = largest * (real_t)1e-6;
	int pvt_i[4];
	int pvt_j[4];

	for (int k = 0; k < 4; k++) {
		real_t pvt_val = m[k][k];
		pvt_i[k] = k;
		pvt_j[k] = k;
		for (int i = k; i < 4; i++) {
			for (int j = k; j < 4; j++) {
				if (Math::abs(m[i][j]) > Math::abs(pvt_val)) {
					pvt_i[k] = i;
					pvt_j[k] = j;
					pvt_val = m[i][j];
				}
			}
		}

		ERR_FAIL_COND_MSG(!(Math::abs(pvt_val) > pivot_floor), "The matrix is singular and can't be inverted.");

		const int pi = pvt_i[k];
		if (pi != k) {
			for (int j = 0; j < 4; j++) {
				const real_t hold = -m[k][j];
				m[k][j] = m[pi][j];
				m[pi][j] = hold;
			}
		}
		const int pj = pvt_j[k];
		if (pj != k) {
			for (int i = 0; i < 4; i++) {
				const real_t hold = -m[i][k];
				m[i][k] = m[i][pj];
				m[i][pj] = hold;
			}
		}

		for (int i = 0; i < 4; i++) {
			if (i != k) {
				m[i][k] /= (-pvt_val);
			}
		}
		for (int i = 0; i < 4; i++) {
			const real_t hold = m[i][k];
			for (int j = 0; j < 4; j++) {
				if (i != k && j != k) {
					m[i][j] += hold * m[k][j];
				}
			}
		}
		for (int j = 0; j < 4; j++) {
			if (j != k) {
				m[k][j] /= pvt_val;
			}
		}
		m[k][k] = 1.0f / pvt_val;
	}

	// Undo the row and column exchanges in reverse order.
	for (int k = 4 - 2; k >= 0; k--) {
		const int pj = pvt_j[k];
		if (pj != k) {
			for (int j = 0; j < 4; j++) {
				const real_t hold = m[k][j];
				m[k][j] = -m[pj][j];
				m[pj][j] = hold;
			}
		}
		const int pi = pvt_i[k];
		if (pi != k) {
			for (int i = 0; i < 4; i++) {
				const real_t hold = m[i][k];
				m[i][k] = -m[i][pi];
				m[i][pi] = hold;
			}
		}
	}

	for (int i = 0; i < 4; i++) {
		for (int j = 0; j < 4; j++) {
			matrix[i][j] = m[i][j];
		}
	}
}

CameraMatrix CameraMatrix::inverse() const {
	CameraMatrix m = *this;
	m.invert();
	return m;
}

CameraMatrix CameraMatrix::operator*(const CameraMatrix &p_matrix) const {
	CameraMatrix result;
	for (int j = 0; j < 4; j++) {
		for (int i = 0; i < 4; i++) {
			real_t ab = 0;
			for (int k = 0; k < 4; k++) {
				ab += matrix[k][i] * p_matrix.matrix[j][k];
			}
			result.matrix[j][i] = ab;
		}
	}
	return result;
}

real_t CameraMatrix::get_z_near() const {
	Plane new_plane(matrix[0][3] + matrix[0][2], matrix[1][3] + matrix[1][2], matrix[2][3] + matrix[2][2], -matrix[3][3] - matrix[3][2]);
	new_plane.normalize();
	return new_plane.d;
}

real_t CameraMatrix::get_z_far() const {
	Plane new_plane(-(matrix[0][3] - matrix[0][2]), -(matrix[1][3] - matrix[1][2]), -(matrix[2][3] - matrix[2][2]), matrix[3][3] - matrix[3][2]);
	new_plane.normalize();
	return new_plane.d;
}

Vector<Plane> CameraMatrix::get_frustum_planes(const Transform3D &p_transform) const {
	// Row and sign of the clip-space test each plane comes from, in plane-index order.
	static const struct {
		int row;
		real_t sign;
	} sources[] = {
		{ 2, 1 },  // PLANE_NEAR
		{ 2, -1 }, // PLANE_FAR
		{ 0, 1 },  // PLANE_LEFT
		{ 1, -1 }, // PLANE_TOP
		{ 0, -1 }, // PLANE_RIGHT
		{ 1, 1 },  // PLANE_BOTTOM
	};
	static_assert(sizeof(sources) / sizeof(sources[0]) == PLANE_BOTTOM + 1, "one source per clip plane");

	// Normals transform by the inverse transpose of the basis.
	const Basis normal_basis = p_transform.basis.inverse().transposed();

	Vector<Plane> planes;
	planes.resize(6);
	for (int p = 0; p < 6; p++) {
		const int r = sources[p].row;
		const real_t s = sources[p].sign;
		Plane new_plane(
				-(matrix[0][3] + s * matrix[0][r]),
				-(matrix[1][3] + s * matrix[1][r]),
				-(matrix[2][3] + s * matrix[2][r]),
				matrix[3][3] + s * matrix[3][r]);
		new_plane.normalize();

		const Vector3 point = p_transform.xform(new_plane.normal * new_plane.d);
		const Vector3 normal = normal_basis.xform(new_plane.normal).normalized();
		planes.write[p] = Plane(normal, normal.dot(point));
	}
	return planes;
}

bool CameraMatrix::get_endpoints(const Transform3D &p_transform, Vector3 *p_8points) const {
	const Vector<Plane> planes = get_frustum_planes(Transform3D());
	static const Planes intersections[8][3] = {
		{ PLANE_FAR, PLANE_LEFT, PLANE_TOP },
		{ PLANE_FAR, PLANE_LEFT, PLANE_BOTTOM },
		{ PLANE_FAR, PLANE_RIGHT, PLANE_TOP },
		{ PLANE_FAR, PLANE_RIGHT, PLANE_BOTTOM },
		{ PLANE_NEAR, PLANE_LEFT, PLANE_TOP },
		{ PLANE_NEAR, PLANE_LEFT, PLANE_BOTTOM },
		{ PLANE_NEAR, PLANE_RIGHT, PLANE_TOP },
		{ PLANE_NEAR, PLANE_RIGHT, PLANE_BOTTOM },
	};

	for (int i = 0; i < 8; i++) {
		Vector3 point;
		const bool res = planes[intersections[i][0]].intersect_3(planes[intersections[i][1]], planes[intersections[i][2]], point);
		ERR_FAIL_COND_V(!res, false);
		p_8points[i] = p_transform.xform(point);
	}
	return true;
}

Vector2 CameraMatrix::get_viewport_half_extents() const {
	const Plane near_plane = Plane(matrix[0][3] + matrix[0][2], matrix[1][3] + matrix[1][2], matrix[2][3] + matrix[2][2], -matrix[3][3] - matrix[3][2]).normalized();
	const Plane right_plane = Plane(matrix[0][3] - matrix[0][0], matrix[1][3] - matrix[1][0], matrix[2][3] - matrix[2][0], matrix[3][0] - matrix[3][3]).normalized();
	const Plane top_plane = Plane(matrix[0][3] - matrix[0][1], matrix[1][3] - matrix[1][1], matrix[2][3] - matrix[2][1], matrix[3][1] - matrix[3][3]).normalized();
	Vector3 res;
	if (!near_plane.intersect_3(right_plane, top_plane, res)) {
		return Vector2();
	}
	return Vector2(res.x, res.y);
}

Vector2 CameraMatrix::get_far_half_extents() const {
	const Plane far_plane = Plane(matrix[0][3] - matrix[0][2], matrix[1][3] - matrix[1][2], matrix[2][3] - matrix[2][2], matrix[3][2] - matrix[3][3]).normalized();
	const Plane right_plane = Plane(matrix[0][3] - matrix[0][0], matrix[1][3] - matrix[1][0], matrix[2][3] - matrix[2][0], matrix[3][0] - matrix[3][3]).normalized();
	const Plane top_plane = Plane(matrix[0][3] - matrix[0][1], matrix[1][3] - matrix[1][1], matrix[2][3] - matrix[2][1], matrix[3][1] - matrix[3][3]).normalized();
	Vector3 res;
	if (!far_plane.intersect_3(right_plane, top_plane, res)) {
		return Vector2();
	}
	return Vector2(res.x, res.y);
}
