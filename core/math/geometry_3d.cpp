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
