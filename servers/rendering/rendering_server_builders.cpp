#include "servers/rendering/rendering_server.h"

#include "core/math/math_funcs.h"

// Resources and meshes the base builds from the server's own public operations, so that they
// work unchanged on every server.

RID RenderingServer::get_test_texture() {
	if (test_texture.is_valid()) {
		return test_texture;
	}
	constexpr int SIZE = 256;
	Vector<uint8_t> pixels;
	pixels.resize(SIZE * SIZE * 3);
	uint8_t *w = pixels.ptrw();
	for (int y = 0; y < SIZE; y++) {
		for (int x = 0; x < SIZE; x++) {
			const uint8_t r = uint8_t(255 - (x + y) / 2);
			const bool line = (x % 32) < 2 || (y % 32) < 2;
			uint8_t *pixel = w + (y * SIZE + x) * 3;
			pixel[0] = line ? uint8_t(y) : r;
			pixel[1] = line ? r : uint8_t(x);
			pixel[2] = line ? uint8_t(x) : uint8_t(y);
		}
	}
	test_texture = texture_2d_create(Image::create_from_data(SIZE, SIZE, false, Image::FORMAT_RGB8, pixels));
	return test_texture;
}

RID RenderingServer::get_white_texture() {
	if (white_texture.is_valid()) {
		return white_texture;
	}
	Vector<uint8_t> pixels;
	pixels.resize(4 * 4 * 3);
	memset(pixels.ptrw(), 255, pixels.size());
	white_texture = texture_2d_create(Image::create_from_data(4, 4, false, Image::FORMAT_RGB8, pixels));
	return white_texture;
}

RID RenderingServer::take_test_texture() {
	RID texture = test_texture;
	test_texture = RID();
	return texture;
}

RID RenderingServer::take_white_texture() {
	RID texture = white_texture;
	white_texture = RID();
	return texture;
}

RID RenderingServer::_make_test_cube() {
	PackedVector3Array vertices;
	PackedVector3Array normals;
	PackedFloat32Array tangents;
	PackedVector3Array uvs;
	for (int i = 0; i < 6; i++) {
		Vector3 corners[4];
		Vector3 uv_corners[4];
		for (int j = 0; j < 4; j++) {
			const real_t s = j < 2 ? 1 : -1;
			const real_t t = (j % 2) == 0 ? 1 : -1;
			const Vector3 v(1, s, s * t);
			for (int k = 0; k < 3; k++) {
				if (i < 3) {
					corners[j][(i + k) % 3] = v[k];
				} else {
					corners[3 - j][(i + k) % 3] = -v[k];
				}
			}
		}
		uv_corners[0] = Vector3(0, 0, 0);
		uv_corners[1] = Vector3(0, 1, 0);
		uv_corners[2] = Vector3(1, 1, 0);
		uv_corners[3] = Vector3(1, 0, 0);
		Vector3 normal;
		normal[i % 3] = i < 3 ? 1 : -1;
		static const int order[6] = { 0, 1, 2, 2, 3, 0 };
		for (int corner : order) {
			vertices.push_back(corners[corner]);
			normals.push_back(normal);
			tangents.push_back(normal.y);
			tangents.push_back(normal.z);
			tangents.push_back(normal.x);
			tangents.push_back(1.0f);
			uvs.push_back(uv_corners[corner]);
		}
	}
	PackedInt32Array indices;
	for (int i = 0; i < vertices.size(); i++) {
		indices.push_back(i);
	}
	RID cube = mesh_create();
	Array arrays;
	arrays.resize(ARRAY_MAX);
	arrays[ARRAY_NORMAL] = normals;
	arrays[ARRAY_TANGENT] = tangents;
	arrays[ARRAY_TEX_UV] = uvs;
	arrays[ARRAY_VERTEX] = vertices;
	arrays[ARRAY_INDEX] = indices;
	mesh_add_surface_from_arrays(cube, PRIMITIVE_TRIANGLES, arrays);
	mesh_surface_set_material(cube, 0, test_material);
	return cube;
}

RID RenderingServer::make_sphere_mesh(int p_latitudes, int p_longitudes, float p_radius) {
	Vector<Vector3> vertices;
	Vector<Vector3> normals;
	// A negative band count draws nothing; the packing then refuses the empty arrays.
	if (p_latitudes > 0 && p_longitudes > 0) {
		const double lat_step = Math_TAU / p_latitudes;
		const double lon_step = Math_TAU / p_longitudes;
		ERR_FAIL_COND_V_MSG(p_latitudes > INT32_MAX / 6 / p_longitudes, RID(), "A sphere of " + itos(p_latitudes) + " by " + itos(p_longitudes) + " bands has too many vertices.");
		ERR_FAIL_COND_V(vertices.resize(6 * p_latitudes * p_longitudes) != OK, RID());
		normals.resize(vertices.size());
		Vector3 *vw = vertices.ptrw();
		Vector3 *nw = normals.ptrw();
		int k = 0;
		for (int i = 1; i <= p_latitudes; i++) {
			const double lat0 = lat_step * (i - 1) - Math_PI / 2;
			const double lat1 = lat_step * i - Math_PI / 2;
			const double z0 = Math::sin(lat0), zr0 = Math::cos(lat0);
			const double z1 = Math::sin(lat1), zr1 = Math::cos(lat1);
			for (int j = p_longitudes; j >= 1; j--) {
				const double lng0 = lon_step * (j - 1);
				const double lng1 = lon_step * j;
				const double x0 = Math::cos(lng0), y0 = Math::sin(lng0);
				const double x1 = Math::cos(lng1), y1 = Math::sin(lng1);
				const Vector3 c[4] = {
					Vector3(float(x1 * zr0), float(z0), float(y1 * zr0)),
					Vector3(float(x1 * zr1), float(z1), float(y1 * zr1)),
					Vector3(float(x0 * zr1), float(z1), float(y0 * zr1)),
					Vector3(float(x0 * zr0), float(z0), float(y0 * zr0)),
				};
				static constexpr int ORDER[6] = { 0, 1, 2, 2, 3, 0 };
				for (int corner : ORDER) {
					nw[k] = c[corner];
					vw[k] = c[corner] * p_radius;
					k++;
				}
			}
		}
	}
	RID mesh = mesh_create();
	Array arrays;
	arrays.resize(ARRAY_MAX);
	arrays[ARRAY_VERTEX] = vertices;
	arrays[ARRAY_NORMAL] = normals;
	mesh_add_surface_from_arrays(mesh, PRIMITIVE_TRIANGLES, arrays);
	return mesh;
}

void RenderingServer::mesh_add_surface_from_convex_faces(RID p_mesh, const Geometry3D::MeshData &p_data) {
	Vector<Vector3> vertices;
	Vector<Vector3> normals;
	for (const Geometry3D::MeshData::Face &face : p_data.faces) {
		for (int j = 2; j < face.indices.size(); j++) {
			const int corners[3] = { face.indices[0], face.indices[j - 1], face.indices[j] };
			for (int index : corners) {
				ERR_FAIL_INDEX(index, p_data.vertices.size());
				vertices.push_back(p_data.vertices[index]);
				normals.push_back(face.plane.normal);
			}
		}
	}
	Array arrays;
	arrays.resize(ARRAY_MAX);
	arrays[ARRAY_VERTEX] = vertices;
	arrays[ARRAY_NORMAL] = normals;
	mesh_add_surface_from_arrays(p_mesh, PRIMITIVE_TRIANGLES, arrays);
}

namespace {

// The polygon of plane p_index clipped by every other plane, in the order the planes come.
Vector<Vector3> clip_plane_polygon(const Vector<Plane> &p_planes, int p_index) {
	const Plane &p = p_planes[p_index];
	const Vector3 reference = Math::abs(p.normal.dot(Vector3(0, 1, 0))) > 0.95f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
	const Vector3 right = p.normal.cross(reference).normalized();
	const Vector3 up = p.normal.cross(right).normalized();
	const Vector3 centre = p.normal * p.d;
	constexpr float HALF = 1024.0f;
	Vector<Vector3> polygon;
	polygon.push_back(centre - up * HALF + right * HALF);
	polygon.push_back(centre - up * HALF - right * HALF);
	polygon.push_back(centre + up * HALF - right * HALF);
	polygon.push_back(centre + up * HALF + right * HALF);

	for (int q = 0; q < p_planes.size() && polygon.size() >= 3; q++) {
		const Plane &clip = p_planes[q];
		if (q == p_index || clip.normal.dot(p.normal) > 0.95f) {
			continue;
		}
		Vector<Vector3> clipped;
		for (int k = 0; k < polygon.size(); k++) {
			const Vector3 &a = polygon[k];
			const Vector3 &b = polygon[(k + 1) % polygon.size()];
			const float da = clip.normal.dot(a) - clip.d;
			const float db = clip.normal.dot(b) - clip.d;
			if (da <= 0) {
				clipped.push_back(a);
			}
			if (da * db < 0) {
				const Vector3 rel = b - a;
				const float den = clip.normal.dot(rel);
				if (Math::abs(den) >= 0.00001f) {
					clipped.push_back(a + rel * (-da / den));
				}
			}
		}
		polygon = clipped;
	}
	return polygon;
}

} // namespace

void RenderingServer::mesh_add_convex_surface_from_planes(RID p_mesh, const Vector<Plane> &p_planes) {
	Geometry3D::MeshData mesh;
	for (int i = 0; i < p_planes.size(); i++) {
		const Vector<Vector3> polygon = clip_plane_polygon(p_planes, i);
		if (polygon.size() < 3) {
			continue;
		}
		Geometry3D::MeshData::Face face;
		face.plane = p_planes[i];
		for (const Vector3 &point : polygon) {
			int found = -1;
			for (int v = 0; v < mesh.vertices.size(); v++) {
				if (mesh.vertices[v].distance_to(point) < 0.001f) {
					found = v;
					break;
				}
			}
			if (found < 0) {
				found = mesh.vertices.size();
				mesh.vertices.push_back(point);
			}
			face.indices.push_back(found);
		}
		for (int k = 0; k < face.indices.size(); k++) {
			const int a = face.indices[k];
			const int b = face.indices[(k + 1) % face.indices.size()];
			bool known = false;
			for (const Geometry3D::MeshData::Edge &edge : mesh.edges) {
				if ((edge.a == a && edge.b == b) || (edge.a == b && edge.b == a)) {
					known = true;
					break;
				}
			}
			if (!known) {
				mesh.edges.push_back({ a, b });
			}
		}
		mesh.faces.push_back(face);
	}
	mesh_add_surface_from_convex_faces(p_mesh, mesh);
}
