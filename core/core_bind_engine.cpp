#include "core/core_bind_engine.h"

#include "core/config/engine.h"
#include "core/config/project_settings.h"
#include "core/core_credits.h"
#include "core/debugger/engine_debugger.h"
#include "core/math/geometry_3d.h"
#include "core/object/script_language.h"
#include "core/os/main_loop.h"
#include "core/os/os.h"
#include "core/string/print_string.h"

namespace core_bind {

// ---- ResourceLoader ----

ResourceLoader *ResourceLoader::singleton = nullptr;

Error ResourceLoader::load_threaded_request(const String &p_path, const String &p_type_hint, bool p_use_sub_threads) {
	return ::ResourceLoader::load_threaded_request(p_path, p_type_hint, p_use_sub_threads);
}

ResourceLoader::ThreadLoadStatus ResourceLoader::load_threaded_get_status(const String &p_path, Array p_progress) {
	float progress = 0;
	const ::ResourceLoader::ThreadLoadStatus status = ::ResourceLoader::load_threaded_get_status(p_path, &progress);
	if (p_progress.resize(1) == OK) {
		p_progress[0] = progress;
	}
	return ThreadLoadStatus(status);
}

Ref<Resource> ResourceLoader::load_threaded_get(const String &p_path) {
	Error error;
	return ::ResourceLoader::load_threaded_get(p_path, &error);
}

Ref<Resource> ResourceLoader::load(const String &p_path, const String &p_type_hint, CacheMode p_cache_mode) {
	Error err = OK;
	Ref<Resource> ret = ::ResourceLoader::load(p_path, p_type_hint, ResourceFormatLoader::CacheMode(p_cache_mode), &err);
	ERR_FAIL_COND_V_MSG(err != OK, ret, "Error loading resource: '" + p_path + "'.");
	return ret;
}

Vector<String> ResourceLoader::get_recognized_extensions_for_type(const String &p_type) {
	List<String> extensions;
	::ResourceLoader::get_recognized_extensions_for_type(p_type, &extensions);
	Vector<String> ret;
	for (const String &E : extensions) {
		ret.push_back(E);
	}
	return ret;
}

void ResourceLoader::add_resource_format_loader(Ref<ResourceFormatLoader> p_format_loader, bool p_at_front) {
	::ResourceLoader::add_resource_format_loader(p_format_loader, p_at_front);
}

void ResourceLoader::remove_resource_format_loader(Ref<ResourceFormatLoader> p_format_loader) {
	::ResourceLoader::remove_resource_format_loader(p_format_loader);
}

void ResourceLoader::set_abort_on_missing_resources(bool p_abort) {
	::ResourceLoader::set_abort_on_missing_resources(p_abort);
}

Vector<String> ResourceLoader::get_dependencies(const String &p_path) {
	List<String> deps;
	::ResourceLoader::get_dependencies(p_path, &deps);
	Vector<String> ret;
	for (const String &E : deps) {
		ret.push_back(E);
	}
	return ret;
}

bool ResourceLoader::has_cached(const String &p_path) {
	return ::ResourceLoader::has_cached(p_path);
}

bool ResourceLoader::exists(const String &p_path, const String &p_type_hint) {
	return ::ResourceLoader::exists(p_path, p_type_hint);
}

int64_t ResourceLoader::get_resource_uid(const String &p_path) {
	return ::ResourceLoader::get_resource_uid(p_path);
}

void ResourceLoader::_bind_methods() {
	::ClassDB::bind_method(D_METHOD("load_threaded_request", "path", "type_hint", "use_sub_threads"), &ResourceLoader::load_threaded_request, DEFVAL(""), DEFVAL(false));
	::ClassDB::bind_method(D_METHOD("load_threaded_get_status", "path", "progress"), &ResourceLoader::load_threaded_get_status, DEFVAL(Array()));
	::ClassDB::bind_method(D_METHOD("load_threaded_get", "path"), &ResourceLoader::load_threaded_get);

	::ClassDB::bind_method(D_METHOD("load", "path", "type_hint", "cache_mode"), &ResourceLoader::load, DEFVAL(""), DEFVAL(CACHE_MODE_REUSE));
	::ClassDB::bind_method(D_METHOD("get_recognized_extensions_for_type", "type"), &ResourceLoader::get_recognized_extensions_for_type);
	::ClassDB::bind_method(D_METHOD("add_resource_format_loader", "format_loader", "at_front"), &ResourceLoader::add_resource_format_loader, DEFVAL(false));
	::ClassDB::bind_method(D_METHOD("remove_resource_format_loader", "format_loader"), &ResourceLoader::remove_resource_format_loader);
	::ClassDB::bind_method(D_METHOD("set_abort_on_missing_resources", "abort"), &ResourceLoader::set_abort_on_missing_resources);
	::ClassDB::bind_method(D_METHOD("get_dependencies", "path"), &ResourceLoader::get_dependencies);
	::ClassDB::bind_method(D_METHOD("has_cached", "path"), &ResourceLoader::has_cached);
	::ClassDB::bind_method(D_METHOD("exists", "path", "type_hint"), &ResourceLoader::exists, DEFVAL(""));
	::ClassDB::bind_method(D_METHOD("get_resource_uid", "path"), &ResourceLoader::get_resource_uid);

	const StringName cls = get_class_static();
	::ClassDB::bind_integer_constant(cls, "ThreadLoadStatus", "THREAD_LOAD_INVALID_RESOURCE", THREAD_LOAD_INVALID_RESOURCE);
	::ClassDB::bind_integer_constant(cls, "ThreadLoadStatus", "THREAD_LOAD_IN_PROGRESS", THREAD_LOAD_IN_PROGRESS);
	::ClassDB::bind_integer_constant(cls, "ThreadLoadStatus", "THREAD_LOAD_FAILED", THREAD_LOAD_FAILED);
	::ClassDB::bind_integer_constant(cls, "ThreadLoadStatus", "THREAD_LOAD_LOADED", THREAD_LOAD_LOADED);
	::ClassDB::bind_integer_constant(cls, "CacheMode", "CACHE_MODE_IGNORE", CACHE_MODE_IGNORE);
	::ClassDB::bind_integer_constant(cls, "CacheMode", "CACHE_MODE_REUSE", CACHE_MODE_REUSE);
	::ClassDB::bind_integer_constant(cls, "CacheMode", "CACHE_MODE_REPLACE", CACHE_MODE_REPLACE);
}

static_assert(int(ResourceLoader::THREAD_LOAD_LOADED) == int(::ResourceLoader::THREAD_LOAD_LOADED), "script statuses convert by value");
static_assert(int(ResourceLoader::CACHE_MODE_REPLACE) == int(ResourceFormatLoader::CACHE_MODE_REPLACE), "script cache modes convert by value");

// ---- ResourceSaver ----

ResourceSaver *ResourceSaver::singleton = nullptr;

Error ResourceSaver::save(const String &p_path, const Ref<Resource> &p_resource, SaverFlags p_flags) {
	ERR_FAIL_COND_V_MSG(p_resource.is_null(), ERR_INVALID_PARAMETER, "Can't save empty resource to path '" + p_path + "'.");
	return ::ResourceSaver::save(p_path, p_resource, uint32_t(p_flags));
}

Vector<String> ResourceSaver::get_recognized_extensions(const Ref<Resource> &p_resource) {
	ERR_FAIL_COND_V_MSG(p_resource.is_null(), Vector<String>(), "It's not a reference to a valid Resource object.");
	List<String> extensions;
	::ResourceSaver::get_recognized_extensions(p_resource, &extensions);
	Vector<String> ret;
	for (const String &E : extensions) {
		ret.push_back(E);
	}
	return ret;
}

void ResourceSaver::add_resource_format_saver(Ref<ResourceFormatSaver> p_format_saver, bool p_at_front) {
	::ResourceSaver::add_resource_format_saver(p_format_saver, p_at_front);
}

void ResourceSaver::remove_resource_format_saver(Ref<ResourceFormatSaver> p_format_saver) {
	::ResourceSaver::remove_resource_format_saver(p_format_saver);
}

void ResourceSaver::_bind_methods() {
	::ClassDB::bind_method(D_METHOD("save", "path", "resource", "flags"), &ResourceSaver::save, DEFVAL(FLAG_NONE));
	::ClassDB::bind_method(D_METHOD("get_recognized_extensions", "type"), &ResourceSaver::get_recognized_extensions);
	::ClassDB::bind_method(D_METHOD("add_resource_format_saver", "format_saver", "at_front"), &ResourceSaver::add_resource_format_saver, DEFVAL(false));
	::ClassDB::bind_method(D_METHOD("remove_resource_format_saver", "format_saver"), &ResourceSaver::remove_resource_format_saver);

	struct Flag {
		const char *name;
		SaverFlags value;
	};
	static const Flag flags[] = {
		{ "FLAG_NONE", FLAG_NONE },
		{ "FLAG_RELATIVE_PATHS", FLAG_RELATIVE_PATHS },
		{ "FLAG_BUNDLE_RESOURCES", FLAG_BUNDLE_RESOURCES },
		{ "FLAG_CHANGE_PATH", FLAG_CHANGE_PATH },
		{ "FLAG_OMIT_EDITOR_PROPERTIES", FLAG_OMIT_EDITOR_PROPERTIES },
		{ "FLAG_SAVE_BIG_ENDIAN", FLAG_SAVE_BIG_ENDIAN },
		{ "FLAG_COMPRESS", FLAG_COMPRESS },
		{ "FLAG_REPLACE_SUBRESOURCE_PATHS", FLAG_REPLACE_SUBRESOURCE_PATHS },
	};
	static_assert(sizeof(flags) / sizeof(flags[0]) == 8, "eight saver flags");
	for (const Flag &flag : flags) {
		::ClassDB::bind_integer_constant(get_class_static(), "SaverFlags", flag.name, flag.value, true);
	}
}

// ---- Geometry2D ----

Geometry2D *Geometry2D::singleton = nullptr;

static Array outlines_to_array(const Vector<Vector<Vector2>> &p_outlines) {
	Array ret;
	for (const Vector<Vector2> &outline : p_outlines) {
		ret.push_back(Variant(outline));
	}
	return ret;
}

bool Geometry2D::is_point_in_circle(const Vector2 &p_point, const Vector2 &p_circle_pos, real_t p_circle_radius) {
	return ::Geometry2D::is_point_in_circle(p_point, p_circle_pos, p_circle_radius);
}

Variant Geometry2D::segment_intersects_segment(const Vector2 &p_from_a, const Vector2 &p_to_a, const Vector2 &p_from_b, const Vector2 &p_to_b) {
	Vector2 result;
	if (::Geometry2D::segment_intersects_segment(p_from_a, p_to_a, p_from_b, p_to_b, &result)) {
		return result;
	}
	return Variant();
}

Variant Geometry2D::line_intersects_line(const Vector2 &p_from_a, const Vector2 &p_dir_a, const Vector2 &p_from_b, const Vector2 &p_dir_b) {
	Vector2 result;
	if (::Geometry2D::line_intersects_line(p_from_a, p_dir_a, p_from_b, p_dir_b, result)) {
		return result;
	}
	return Variant();
}

Vector<Vector2> Geometry2D::get_closest_points_between_segments(const Vector2 &p_p1, const Vector2 &p_q1, const Vector2 &p_p2, const Vector2 &p_q2) {
	Vector2 r1, r2;
	::Geometry2D::get_closest_points_between_segments(p_p1, p_q1, p_p2, p_q2, r1, r2);
	Vector<Vector2> r;
	r.push_back(r1);
	r.push_back(r2);
	return r;
}

Vector2 Geometry2D::get_closest_point_to_segment(const Vector2 &p_point, const Vector2 &p_a, const Vector2 &p_b) {
	return ::Geometry2D::get_closest_point_to_segment(p_point, p_a, p_b);
}

Vector2 Geometry2D::get_closest_point_to_segment_uncapped(const Vector2 &p_point, const Vector2 &p_a, const Vector2 &p_b) {
	return ::Geometry2D::get_closest_point_to_segment_uncapped(p_point, p_a, p_b);
}

bool Geometry2D::point_is_inside_triangle(const Vector2 &p_point, const Vector2 &p_a, const Vector2 &p_b, const Vector2 &p_c) const {
	return ::Geometry2D::is_point_in_triangle(p_point, p_a, p_b, p_c);
}

bool Geometry2D::is_polygon_clockwise(const Vector<Vector2> &p_polygon) {
	return ::Geometry2D::is_polygon_clockwise(p_polygon);
}

bool Geometry2D::is_point_in_polygon(const Vector2 &p_point, const Vector<Vector2> &p_polygon) {
	return ::Geometry2D::is_point_in_polygon(p_point, p_polygon);
}

Vector<int> Geometry2D::triangulate_polygon(const Vector<Vector2> &p_polygon) {
	return ::Geometry2D::triangulate_polygon(p_polygon);
}

Vector<int> Geometry2D::triangulate_delaunay(const Vector<Vector2> &p_points) {
	return ::Geometry2D::triangulate_delaunay(p_points);
}

Vector<Vector2> Geometry2D::convex_hull(const Vector<Vector2> &p_points) {
	return ::Geometry2D::convex_hull(p_points);
}

Array Geometry2D::merge_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b) {
	return outlines_to_array(::Geometry2D::merge_polygons(p_polygon_a, p_polygon_b));
}

Array Geometry2D::clip_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b) {
	return outlines_to_array(::Geometry2D::clip_polygons(p_polygon_a, p_polygon_b));
}

Array Geometry2D::intersect_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b) {
	return outlines_to_array(::Geometry2D::intersect_polygons(p_polygon_a, p_polygon_b));
}

Array Geometry2D::exclude_polygons(const Vector<Vector2> &p_polygon_a, const Vector<Vector2> &p_polygon_b) {
	return outlines_to_array(::Geometry2D::exclude_polygons(p_polygon_a, p_polygon_b));
}

Array Geometry2D::clip_polyline_with_polygon(const Vector<Vector2> &p_polyline, const Vector<Vector2> &p_polygon) {
	return outlines_to_array(::Geometry2D::clip_polyline_with_polygon(p_polyline, p_polygon));
}

Array Geometry2D::intersect_polyline_with_polygon(const Vector<Vector2> &p_polyline, const Vector<Vector2> &p_polygon) {
	return outlines_to_array(::Geometry2D::intersect_polyline_with_polygon(p_polyline, p_polygon));
}

Array Geometry2D::offset_polygon(const Vector<Vector2> &p_polygon, real_t p_delta, PolyJoinType p_join_type) {
	return outlines_to_array(::Geometry2D::offset_polygon(p_polygon, p_delta, ::Geometry2D::PolyJoinType(p_join_type)));
}

Array Geometry2D::offset_polyline(const Vector<Vector2> &p_polyline, real_t p_delta, PolyJoinType p_join_type, PolyEndType p_end_type) {
	return outlines_to_array(::Geometry2D::offset_polyline(p_polyline, p_delta, ::Geometry2D::PolyJoinType(p_join_type), ::Geometry2D::PolyEndType(p_end_type)));
}

Dictionary Geometry2D::make_atlas(const Vector<Vector2> &p_rects) {
	Vector<Vector2i> rects;
	for (const Vector2 &size : p_rects) {
		rects.push_back(Vector2i(size));
	}
	Vector<Vector2i> result;
	Vector2i size;
	::Geometry2D::make_atlas(rects, result, size);

	Vector<Vector2> points;
	for (const Vector2i &position : result) {
		points.push_back(Vector2(position.x, position.y));
	}
	Dictionary ret;
	ret["points"] = points;
	ret["size"] = Vector2(size.x, size.y);
	return ret;
}

static_assert(int(Geometry2D::OPERATION_XOR) == int(::Geometry2D::OPERATION_XOR), "script operations convert by value");
static_assert(int(Geometry2D::JOIN_MITER) == int(::Geometry2D::JOIN_MITER), "script joins convert by value");
static_assert(int(Geometry2D::END_ROUND) == int(::Geometry2D::END_ROUND), "script ends convert by value");

void Geometry2D::_bind_methods() {
	::ClassDB::bind_method(D_METHOD("is_point_in_circle", "point", "circle_position", "circle_radius"), &Geometry2D::is_point_in_circle);
	::ClassDB::bind_method(D_METHOD("segment_intersects_segment", "from_a", "to_a", "from_b", "to_b"), &Geometry2D::segment_intersects_segment);
	::ClassDB::bind_method(D_METHOD("line_intersects_line", "from_a", "dir_a", "from_b", "dir_b"), &Geometry2D::line_intersects_line);
	::ClassDB::bind_method(D_METHOD("get_closest_points_between_segments", "p1", "q1", "p2", "q2"), &Geometry2D::get_closest_points_between_segments);
	::ClassDB::bind_method(D_METHOD("get_closest_point_to_segment", "point", "s1", "s2"), &Geometry2D::get_closest_point_to_segment);
	::ClassDB::bind_method(D_METHOD("get_closest_point_to_segment_uncapped", "point", "s1", "s2"), &Geometry2D::get_closest_point_to_segment_uncapped);
	::ClassDB::bind_method(D_METHOD("point_is_inside_triangle", "point", "a", "b", "c"), &Geometry2D::point_is_inside_triangle);
	::ClassDB::bind_method(D_METHOD("is_polygon_clockwise", "polygon"), &Geometry2D::is_polygon_clockwise);
	::ClassDB::bind_method(D_METHOD("is_point_in_polygon", "point", "polygon"), &Geometry2D::is_point_in_polygon);
	::ClassDB::bind_method(D_METHOD("triangulate_polygon", "polygon"), &Geometry2D::triangulate_polygon);
	::ClassDB::bind_method(D_METHOD("triangulate_delaunay", "points"), &Geometry2D::triangulate_delaunay);
	::ClassDB::bind_method(D_METHOD("convex_hull", "points"), &Geometry2D::convex_hull);
	::ClassDB::bind_method(D_METHOD("merge_polygons", "polygon_a", "polygon_b"), &Geometry2D::merge_polygons);
	::ClassDB::bind_method(D_METHOD("clip_polygons", "polygon_a", "polygon_b"), &Geometry2D::clip_polygons);
	::ClassDB::bind_method(D_METHOD("intersect_polygons", "polygon_a", "polygon_b"), &Geometry2D::intersect_polygons);
	::ClassDB::bind_method(D_METHOD("exclude_polygons", "polygon_a", "polygon_b"), &Geometry2D::exclude_polygons);
	::ClassDB::bind_method(D_METHOD("clip_polyline_with_polygon", "polyline", "polygon"), &Geometry2D::clip_polyline_with_polygon);
	::ClassDB::bind_method(D_METHOD("intersect_polyline_with_polygon", "polyline", "polygon"), &Geometry2D::intersect_polyline_with_polygon);
	::ClassDB::bind_method(D_METHOD("offset_polygon", "polygon", "delta", "join_type"), &Geometry2D::offset_polygon, DEFVAL(JOIN_SQUARE));
	::ClassDB::bind_method(D_METHOD("offset_polyline", "polyline", "delta", "join_type", "end_type"), &Geometry2D::offset_polyline, DEFVAL(JOIN_SQUARE), DEFVAL(END_SQUARE));
	::ClassDB::bind_method(D_METHOD("make_atlas", "sizes"), &Geometry2D::make_atlas);

	const StringName cls = get_class_static();
	::ClassDB::bind_integer_constant(cls, "PolyBooleanOperation", "OPERATION_UNION", OPERATION_UNION);
	::ClassDB::bind_integer_constant(cls, "PolyBooleanOperation", "OPERATION_DIFFERENCE", OPERATION_DIFFERENCE);
	::ClassDB::bind_integer_constant(cls, "PolyBooleanOperation", "OPERATION_INTERSECTION", OPERATION_INTERSECTION);
	::ClassDB::bind_integer_constant(cls, "PolyBooleanOperation", "OPERATION_XOR", OPERATION_XOR);
	::ClassDB::bind_integer_constant(cls, "PolyJoinType", "JOIN_SQUARE", JOIN_SQUARE);
	::ClassDB::bind_integer_constant(cls, "PolyJoinType", "JOIN_ROUND", JOIN_ROUND);
	::ClassDB::bind_integer_constant(cls, "PolyJoinType", "JOIN_MITER", JOIN_MITER);
	::ClassDB::bind_integer_constant(cls, "PolyEndType", "END_POLYGON", END_POLYGON);
	::ClassDB::bind_integer_constant(cls, "PolyEndType", "END_JOINED", END_JOINED);
	::ClassDB::bind_integer_constant(cls, "PolyEndType", "END_BUTT", END_BUTT);
	::ClassDB::bind_integer_constant(cls, "PolyEndType", "END_SQUARE", END_SQUARE);
	::ClassDB::bind_integer_constant(cls, "PolyEndType", "END_ROUND", END_ROUND);
}

// ---- Geometry3D ----

Geometry3D *Geometry3D::singleton = nullptr;

static Vector<Vector3> point_and_normal(const Vector3 &p_point, const Vector3 &p_normal) {
	Vector<Vector3> r;
	r.push_back(p_point);
	r.push_back(p_normal);
	return r;
}

Array Geometry3D::build_box_planes(const Vector3 &p_extents) {
	Array planes;
	planes.push_back(Plane(Vector3(1, 0, 0), p_extents.x));
	planes.push_back(Plane(Vector3(-1, 0, 0), p_extents.x));
	planes.push_back(Plane(Vector3(0, 1, 0), p_extents.y));
	planes.push_back(Plane(Vector3(0, -1, 0), p_extents.y));
	planes.push_back(Plane(Vector3(0, 0, 1), p_extents.z));
	planes.push_back(Plane(Vector3(0, 0, -1), p_extents.z));
	return planes;
}

static Array planes_to_array(const Vector<Plane> &p_planes) {
	Array ret;
	for (const Plane &plane : p_planes) {
		ret.push_back(plane);
	}
	return ret;
}

Array Geometry3D::build_cylinder_planes(float p_radius, float p_height, int p_sides, int p_axis) {
	return planes_to_array(::Geometry3D::build_cylinder_planes(p_radius, p_height, p_sides, p_axis));
}

Array Geometry3D::build_capsule_planes(float p_radius, float p_height, int p_sides, int p_lats, int p_axis) {
	return planes_to_array(::Geometry3D::build_capsule_planes(p_radius, p_height, p_sides, p_lats, p_axis));
}

Vector<Vector3> Geometry3D::get_closest_points_between_segments(const Vector3 &p1, const Vector3 &p2, const Vector3 &q1, const Vector3 &q2) {
	Vector3 r1, r2;
	::Geometry3D::get_closest_points_between_segments(p1, p2, q1, q2, r1, r2);
	return point_and_normal(r1, r2);
}

Vector3 Geometry3D::get_closest_point_to_segment(const Vector3 &p_point, const Vector3 &p_a, const Vector3 &p_b) {
	return ::Geometry3D::get_closest_point_to_segment(p_point, p_a, p_b);
}

Vector3 Geometry3D::get_closest_point_to_segment_uncapped(const Vector3 &p_point, const Vector3 &p_a, const Vector3 &p_b) {
	return ::Geometry3D::get_closest_point_to_segment_uncapped(p_point, p_a, p_b);
}

Variant Geometry3D::ray_intersects_triangle(const Vector3 &p_from, const Vector3 &p_dir, const Vector3 &p_v0, const Vector3 &p_v1, const Vector3 &p_v2) {
	Vector3 res;
	if (::Geometry3D::ray_intersects_triangle(p_from, p_dir, p_v0, p_v1, p_v2, &res)) {
		return res;
	}
	return Variant();
}

Variant Geometry3D::segment_intersects_triangle(const Vector3 &p_from, const Vector3 &p_to, const Vector3 &p_v0, const Vector3 &p_v1, const Vector3 &p_v2) {
	Vector3 res;
	if (::Geometry3D::segment_intersects_triangle(p_from, p_to, p_v0, p_v1, p_v2, &res)) {
		return res;
	}
	return Variant();
}

Vector<Vector3> Geometry3D::segment_intersects_sphere(const Vector3 &p_from, const Vector3 &p_to, const Vector3 &p_sphere_pos, real_t p_sphere_radius) {
	Vector3 res, norm;
	if (!::Geometry3D::segment_intersects_sphere(p_from, p_to, p_sphere_pos, p_sphere_radius, &res, &norm)) {
		return Vector<Vector3>();
	}
	return point_and_normal(res, norm);
}

Vector<Vector3> Geometry3D::segment_intersects_cylinder(const Vector3 &p_from, const Vector3 &p_to, float p_height, float p_radius) {
	Vector3 res, norm;
	if (!::Geometry3D::segment_intersects_cylinder(p_from, p_to, p_height, p_radius, &res, &norm, Vector3::AXIS_Z)) {
		return Vector<Vector3>();
	}
	return point_and_normal(res, norm);
}

Vector<Vector3> Geometry3D::segment_intersects_convex(const Vector3 &p_from, const Vector3 &p_to, const Array &p_planes) {
	Vector<Plane> planes;
	for (int i = 0; i < p_planes.size(); i++) {
		planes.push_back(p_planes[i]);
	}
	Vector3 res, norm;
	if (!::Geometry3D::segment_intersects_convex(p_from, p_to, planes.ptr(), planes.size(), &res, &norm)) {
		return Vector<Vector3>();
	}
	return point_and_normal(res, norm);
}

Vector<Vector3> Geometry3D::clip_polygon(const Vector<Vector3> &p_points, const Plane &p_plane) {
	return ::Geometry3D::clip_polygon(p_points, p_plane);
}

void Geometry3D::_bind_methods() {
	::ClassDB::bind_method(D_METHOD("build_box_planes", "extents"), &Geometry3D::build_box_planes);
	::ClassDB::bind_method(D_METHOD("build_cylinder_planes", "radius", "height", "sides", "axis"), &Geometry3D::build_cylinder_planes, DEFVAL(Vector3::AXIS_Z));
	::ClassDB::bind_method(D_METHOD("build_capsule_planes", "radius", "height", "sides", "lats", "axis"), &Geometry3D::build_capsule_planes, DEFVAL(Vector3::AXIS_Z));
	::ClassDB::bind_method(D_METHOD("get_closest_points_between_segments", "p1", "p2", "q1", "q2"), &Geometry3D::get_closest_points_between_segments);
	::ClassDB::bind_method(D_METHOD("get_closest_point_to_segment", "point", "s1", "s2"), &Geometry3D::get_closest_point_to_segment);
	::ClassDB::bind_method(D_METHOD("get_closest_point_to_segment_uncapped", "point", "s1", "s2"), &Geometry3D::get_closest_point_to_segment_uncapped);
	::ClassDB::bind_method(D_METHOD("ray_intersects_triangle", "from", "dir", "a", "b", "c"), &Geometry3D::ray_intersects_triangle);
	::ClassDB::bind_method(D_METHOD("segment_intersects_triangle", "from", "to", "a", "b", "c"), &Geometry3D::segment_intersects_triangle);
	::ClassDB::bind_method(D_METHOD("segment_intersects_sphere", "from", "to", "sphere_position", "sphere_radius"), &Geometry3D::segment_intersects_sphere);
	::ClassDB::bind_method(D_METHOD("segment_intersects_cylinder", "from", "to", "height", "radius"), &Geometry3D::segment_intersects_cylinder);
	::ClassDB::bind_method(D_METHOD("segment_intersects_convex", "from", "to", "planes"), &Geometry3D::segment_intersects_convex);
	::ClassDB::bind_method(D_METHOD("clip_polygon", "points", "plane"), &Geometry3D::clip_polygon);
}

// ---- Engine ----

Engine *Engine::singleton = nullptr;

void Engine::set_physics_ticks_per_second(int p_ips) {
	::Engine::get_singleton()->set_physics_ticks_per_second(p_ips);
}

int Engine::get_physics_ticks_per_second() const {
	return ::Engine::get_singleton()->get_physics_ticks_per_second();
}

void Engine::set_physics_jitter_fix(double p_threshold) {
	::Engine::get_singleton()->set_physics_jitter_fix(p_threshold);
}

double Engine::get_physics_jitter_fix() const {
	return ::Engine::get_singleton()->get_physics_jitter_fix();
}

double Engine::get_physics_interpolation_fraction() const {
	return ::Engine::get_singleton()->get_physics_interpolation_fraction();
}

void Engine::set_target_fps(int p_fps) {
	::Engine::get_singleton()->set_target_fps(p_fps);
}

int Engine::get_target_fps() const {
	return ::Engine::get_singleton()->get_target_fps();
}

void Engine::set_time_scale(double p_scale) {
	::Engine::get_singleton()->set_time_scale(p_scale);
}

double Engine::get_time_scale() {
	return ::Engine::get_singleton()->get_time_scale();
}

int Engine::get_frames_drawn() {
	// The low 32 bits, read as signed: no narrowing of an out-of-range value.
	return int(int32_t(uint32_t(::Engine::get_singleton()->get_frames_drawn())));
}

double Engine::get_frames_per_second() const {
	return ::Engine::get_singleton()->get_frames_per_second();
}

uint64_t Engine::get_physics_frames() const {
	return ::Engine::get_singleton()->get_physics_frames();
}

uint64_t Engine::get_process_frames() const {
	return ::Engine::get_singleton()->get_process_frames();
}

MainLoop *Engine::get_main_loop() const {
	return OS::get_singleton() ? OS::get_singleton()->get_main_loop() : nullptr;
}

Dictionary Engine::get_version_info() const {
	const VersionInfo &v = ENGINE_VERSION;
	Dictionary dict;
	dict["major"] = v.major;
	dict["minor"] = v.minor;
	dict["patch"] = v.patch;
	dict["hex"] = (v.major << 16) | (v.minor << 8) | v.patch;
	dict["status"] = String(v.status);
	dict["build"] = String(v.build);
	dict["year"] = v.year;
	const String hash = String(v.hash);
	dict["hash"] = hash.is_empty() ? String("unknown") : hash;

	String stringver = itos(v.major) + "." + itos(v.minor);
	if (v.patch != 0) {
		stringver += "." + itos(v.patch);
	}
	stringver += "-" + String(v.status) + " (" + String(v.build) + ")";
	dict["string"] = stringver;
	return dict;
}

Dictionary Engine::get_author_info() const {
	const ::Engine *engine = ::Engine::get_singleton();
	Dictionary dict;
	dict["lead_developers"] = engine->array_from_info(AUTHORS_LEAD_DEVELOPERS);
	dict["project_managers"] = engine->array_from_info(AUTHORS_PROJECT_MANAGERS);
	dict["founders"] = engine->array_from_info(AUTHORS_FOUNDERS);
	dict["developers"] = engine->array_from_info(AUTHORS_DEVELOPERS);
	return dict;
}

Array Engine::get_copyright_info() const {
	const ::Engine *engine = ::Engine::get_singleton();
	Array components;
	for (int component_index = 0; component_index < COPYRIGHT_INFO_COUNT; component_index++) {
		const ComponentCopyright &cp_info = COPYRIGHT_INFO[component_index];
		Dictionary component_dict;
		component_dict["name"] = String::from_utf8(cp_info.name);
		Array parts;
		for (int i = 0; i < cp_info.part_count; i++) {
			const ComponentCopyrightPart &cp_part = cp_info.parts[i];
			Dictionary part_dict;
			part_dict["files"] = engine->array_from_info_count(cp_part.files, cp_part.file_count);
			part_dict["copyright"] = engine->array_from_info_count(cp_part.copyright_statements, cp_part.copyright_count);
			part_dict["license"] = String::from_utf8(cp_part.license);
			parts.push_back(part_dict);
		}
		component_dict["parts"] = parts;
		components.push_back(component_dict);
	}
	return components;
}

Dictionary Engine::get_donor_info() const {
	const ::Engine *engine = ::Engine::get_singleton();
	Dictionary donors;
	donors["platinum_sponsors"] = engine->array_from_info(DONORS_SPONSOR_PLATINUM);
	donors["gold_sponsors"] = engine->array_from_info(DONORS_SPONSOR_GOLD);
	donors["silver_sponsors"] = engine->array_from_info(DONORS_SPONSOR_SILVER);
	donors["bronze_sponsors"] = engine->array_from_info(DONORS_SPONSOR_BRONZE);
	donors["mini_sponsors"] = engine->array_from_info(DONORS_SPONSOR_MINI);
	donors["gold_donors"] = engine->array_from_info(DONORS_GOLD);
	donors["silver_donors"] = engine->array_from_info(DONORS_SILVER);
	donors["bronze_donors"] = engine->array_from_info(DONORS_BRONZE);
	return donors;
}

Dictionary Engine::get_license_info() const {
	Dictionary licenses;
	for (int i = 0; i < LICENSE_COUNT; i++) {
		licenses[String(LICENSE_NAMES[i])] = String(LICENSE_BODIES[i]);
	}
	return licenses;
}

String Engine::get_license_text() const {
	return String(ENGINE_LICENSE_TEXT);
}

bool Engine::is_in_physics_frame() const {
	return ::Engine::get_singleton()->is_in_physics_frame();
}

bool Engine::has_singleton(const StringName &p_name) const {
	return ::Engine::get_singleton()->has_singleton(p_name);
}

Object *Engine::get_singleton_object(const StringName &p_name) const {
	return ::Engine::get_singleton()->get_singleton_object(p_name);
}

void Engine::register_singleton(const StringName &p_name, Object *p_object) {
	ERR_FAIL_COND_MSG(has_singleton(p_name), "Singleton already registered: " + String(p_name));
	ERR_FAIL_COND_MSG(!String(p_name).is_valid_identifier(), "Singleton name is not a valid identifier: " + String(p_name));
	::Engine::Singleton s;
	s.class_name = p_name;
	s.name = p_name;
	s.ptr = p_object;
	s.user_created = true;
	::Engine::get_singleton()->add_singleton(s);
}

void Engine::unregister_singleton(const StringName &p_name) {
	ERR_FAIL_COND_MSG(!has_singleton(p_name), "Attempt to remove unregistered singleton: " + String(p_name));
	ERR_FAIL_COND_MSG(!::Engine::get_singleton()->is_singleton_user_created(p_name), "Attempt to remove non-user created singleton: " + String(p_name));
	::Engine::get_singleton()->remove_singleton(p_name);
}

Vector<String> Engine::get_singleton_list() const {
	List<::Engine::Singleton> singletons;
	::Engine::get_singleton()->get_singletons(&singletons);
	Vector<String> ret;
	for (const ::Engine::Singleton &E : singletons) {
		ret.push_back(E.name);
	}
	return ret;
}

void Engine::register_script_language(ScriptLanguage *p_language) {
	ScriptServer::register_language(p_language);
}

int Engine::get_script_language_count() {
	return ScriptServer::get_language_count();
}

ScriptLanguage *Engine::get_script_language(int p_index) const {
	return ScriptServer::get_language(p_index);
}

bool Engine::is_editor_hint() const {
	return ::Engine::get_singleton()->is_editor_hint();
}

void Engine::set_print_error_messages(bool p_enabled) {
	_print_error_enabled = p_enabled;
}

bool Engine::is_printing_error_messages() const {
	return _print_error_enabled;
}

void Engine::_bind_methods() {
	::ClassDB::bind_method(D_METHOD("set_physics_ticks_per_second", "physics_ticks_per_second"), &Engine::set_physics_ticks_per_second);
	::ClassDB::bind_method(D_METHOD("get_physics_ticks_per_second"), &Engine::get_physics_ticks_per_second);
	::ClassDB::bind_method(D_METHOD("set_physics_jitter_fix", "physics_jitter_fix"), &Engine::set_physics_jitter_fix);
	::ClassDB::bind_method(D_METHOD("get_physics_jitter_fix"), &Engine::get_physics_jitter_fix);
	::ClassDB::bind_method(D_METHOD("get_physics_interpolation_fraction"), &Engine::get_physics_interpolation_fraction);
	::ClassDB::bind_method(D_METHOD("set_target_fps", "target_fps"), &Engine::set_target_fps);
	::ClassDB::bind_method(D_METHOD("get_target_fps"), &Engine::get_target_fps);
	::ClassDB::bind_method(D_METHOD("set_time_scale", "time_scale"), &Engine::set_time_scale);
	::ClassDB::bind_method(D_METHOD("get_time_scale"), &Engine::get_time_scale);
	::ClassDB::bind_method(D_METHOD("get_frames_drawn"), &Engine::get_frames_drawn);
	::ClassDB::bind_method(D_METHOD("get_frames_per_second"), &Engine::get_frames_per_second);
	::ClassDB::bind_method(D_METHOD("get_physics_frames"), &Engine::get_physics_frames);
	::ClassDB::bind_method(D_METHOD("get_process_frames"), &Engine::get_process_frames);
	::ClassDB::bind_method(D_METHOD("get_main_loop"), &Engine::get_main_loop);
	::ClassDB::bind_method(D_METHOD("get_version_info"), &Engine::get_version_info);
	::ClassDB::bind_method(D_METHOD("get_author_info"), &Engine::get_author_info);
	::ClassDB::bind_method(D_METHOD("get_copyright_info"), &Engine::get_copyright_info);
	::ClassDB::bind_method(D_METHOD("get_donor_info"), &Engine::get_donor_info);
	::ClassDB::bind_method(D_METHOD("get_license_info"), &Engine::get_license_info);
	::ClassDB::bind_method(D_METHOD("get_license_text"), &Engine::get_license_text);
	::ClassDB::bind_method(D_METHOD("is_in_physics_frame"), &Engine::is_in_physics_frame);
	::ClassDB::bind_method(D_METHOD("has_singleton", "name"), &Engine::has_singleton);
	::ClassDB::bind_method(D_METHOD("get_singleton", "name"), &Engine::get_singleton_object);
	::ClassDB::bind_method(D_METHOD("register_singleton", "name", "instance"), &Engine::register_singleton);
	::ClassDB::bind_method(D_METHOD("unregister_singleton", "name"), &Engine::unregister_singleton);
	::ClassDB::bind_method(D_METHOD("get_singleton_list"), &Engine::get_singleton_list);
	::ClassDB::bind_method(D_METHOD("register_script_language", "language"), &Engine::register_script_language);
	::ClassDB::bind_method(D_METHOD("get_script_language_count"), &Engine::get_script_language_count);
	::ClassDB::bind_method(D_METHOD("get_script_language", "index"), &Engine::get_script_language);
	::ClassDB::bind_method(D_METHOD("is_editor_hint"), &Engine::is_editor_hint);
	::ClassDB::bind_method(D_METHOD("set_print_error_messages", "enabled"), &Engine::set_print_error_messages);
	::ClassDB::bind_method(D_METHOD("is_printing_error_messages"), &Engine::is_printing_error_messages);

	const StringName cls = get_class_static();
	::ClassDB::add_property(cls, PropertyInfo(Variant::BOOL, "print_error_messages"), "set_print_error_messages", "is_printing_error_messages");
	::ClassDB::add_property(cls, PropertyInfo(Variant::INT, "physics_ticks_per_second"), "set_physics_ticks_per_second", "get_physics_ticks_per_second");
	::ClassDB::add_property(cls, PropertyInfo(Variant::INT, "target_fps"), "set_target_fps", "get_target_fps");
	::ClassDB::add_property(cls, PropertyInfo(Variant::FLOAT, "time_scale"), "set_time_scale", "get_time_scale");
	::ClassDB::add_property(cls, PropertyInfo(Variant::FLOAT, "physics_jitter_fix"), "set_physics_jitter_fix", "get_physics_jitter_fix");
}

// ---- ClassDB ----

namespace special {

template <typename T>
static Vector<String> names_to_strings(const List<T> &p_names) {
	Vector<String> ret;
	for (const T &E : p_names) {
		ret.push_back(E);
	}
	return ret;
}

Vector<String> ClassDB::get_class_list() const {
	List<StringName> classes;
	::ClassDB::get_class_list(&classes);
	return names_to_strings(classes);
}

Vector<String> ClassDB::get_inheriters_from_class(const StringName &p_class) const {
	List<StringName> classes;
	::ClassDB::get_inheriters_from_class(p_class, &classes);
	return names_to_strings(classes);
}

StringName ClassDB::get_parent_class(const StringName &p_class) const {
	return ::ClassDB::get_parent_class(p_class);
}

bool ClassDB::class_exists(const StringName &p_class) const {
	return ::ClassDB::class_exists(p_class);
}

bool ClassDB::is_parent_class(const StringName &p_class, const StringName &p_inherits) const {
	return ::ClassDB::is_parent_class(p_class, p_inherits);
}

bool ClassDB::can_instantiate(const StringName &p_class) const {
	return ::ClassDB::can_instantiate(p_class);
}

Variant ClassDB::instantiate(const StringName &p_class) const {
	// A counted object's value holds its first reference, so it dies with the last script
	// reference; a plain object is the script's to free.
	Object *obj = ::ClassDB::instantiate(p_class);
	if (!obj) {
		return Variant();
	}
	return Variant(obj);
}

bool ClassDB::has_signal(const StringName &p_class, const StringName &p_signal) const {
	return ::ClassDB::has_signal(p_class, p_signal);
}

Dictionary ClassDB::get_signal(const StringName &p_class, const StringName &p_signal) const {
	MethodInfo signal;
	if (::ClassDB::get_signal(p_class, p_signal, &signal)) {
		return signal;
	}
	return Dictionary();
}

Array ClassDB::get_signal_list(const StringName &p_class, bool p_no_inheritance) const {
	List<MethodInfo> signals;
	::ClassDB::get_signal_list(p_class, &signals, p_no_inheritance);
	Array ret;
	for (const MethodInfo &E : signals) {
		ret.push_back(Dictionary(E));
	}
	return ret;
}

Array ClassDB::get_property_list(const StringName &p_class, bool p_no_inheritance) const {
	List<PropertyInfo> plist;
	::ClassDB::get_property_list(p_class, &plist, p_no_inheritance);
	Array ret;
	for (const PropertyInfo &E : plist) {
		ret.push_back(Dictionary(E));
	}
	return ret;
}

Variant ClassDB::get_property(Object *p_object, const StringName &p_property) const {
	ERR_FAIL_NULL_V(p_object, Variant());
	Variant ret;
	::ClassDB::get_property(p_object, p_property, ret);
	return ret;
}

Error ClassDB::set_property(Object *p_object, const StringName &p_property, const Variant &p_value) const {
	ERR_FAIL_NULL_V(p_object, ERR_UNAVAILABLE);
	bool valid = false;
	if (!::ClassDB::set_property(p_object, p_property, p_value, &valid)) {
		return ERR_UNAVAILABLE;
	}
	if (!valid) {
		return ERR_INVALID_DATA;
	}
	return OK;
}

bool ClassDB::has_method(const StringName &p_class, const StringName &p_method, bool p_no_inheritance) const {
	return ::ClassDB::has_method(p_class, p_method, p_no_inheritance);
}

Array ClassDB::get_method_list(const StringName &p_class, bool p_no_inheritance) const {
	List<MethodInfo> methods;
	::ClassDB::get_method_list(p_class, &methods, p_no_inheritance);
	Array ret;
	for (const MethodInfo &E : methods) {
		ret.push_back(Dictionary(E));
	}
	return ret;
}

Vector<String> ClassDB::get_integer_constant_list(const StringName &p_class, bool p_no_inheritance) const {
	List<String> constants;
	::ClassDB::get_integer_constant_list(p_class, &constants, p_no_inheritance);
	return names_to_strings(constants);
}

bool ClassDB::has_integer_constant(const StringName &p_class, const StringName &p_name) const {
	bool success = false;
	::ClassDB::get_integer_constant(p_class, p_name, &success);
	return success;
}

int64_t ClassDB::get_integer_constant(const StringName &p_class, const StringName &p_name) const {
	bool found = false;
	const int64_t c = ::ClassDB::get_integer_constant(p_class, p_name, &found);
	ERR_FAIL_COND_V(!found, 0);
	return c;
}

bool ClassDB::has_enum(const StringName &p_class, const StringName &p_name, bool p_no_inheritance) const {
	return ::ClassDB::has_enum(p_class, p_name, p_no_inheritance);
}

Vector<String> ClassDB::get_enum_list(const StringName &p_class, bool p_no_inheritance) const {
	List<StringName> enums;
	::ClassDB::get_enum_list(p_class, &enums, p_no_inheritance);
	return names_to_strings(enums);
}

Vector<String> ClassDB::get_enum_constants(const StringName &p_class, const StringName &p_enum, bool p_no_inheritance) const {
	List<StringName> constants;
	::ClassDB::get_enum_constants(p_class, p_enum, &constants, p_no_inheritance);
	return names_to_strings(constants);
}

StringName ClassDB::get_integer_constant_enum(const StringName &p_class, const StringName &p_name, bool p_no_inheritance) const {
	return ::ClassDB::get_integer_constant_enum(p_class, p_name, p_no_inheritance);
}

bool ClassDB::is_class_enabled(const StringName &p_class) const {
	return ::ClassDB::is_class_enabled(p_class);
}

void ClassDB::_bind_methods() {
	::ClassDB::bind_method(D_METHOD("get_class_list"), &ClassDB::get_class_list);
	::ClassDB::bind_method(D_METHOD("get_inheriters_from_class", "class"), &ClassDB::get_inheriters_from_class);
	::ClassDB::bind_method(D_METHOD("get_parent_class", "class"), &ClassDB::get_parent_class);
	::ClassDB::bind_method(D_METHOD("class_exists", "class"), &ClassDB::class_exists);
	::ClassDB::bind_method(D_METHOD("is_parent_class", "class", "inherits"), &ClassDB::is_parent_class);
	::ClassDB::bind_method(D_METHOD("can_instantiate", "class"), &ClassDB::can_instantiate);
	::ClassDB::bind_method(D_METHOD("instantiate", "class"), &ClassDB::instantiate);

	::ClassDB::bind_method(D_METHOD("class_has_signal", "class", "signal"), &ClassDB::has_signal);
	::ClassDB::bind_method(D_METHOD("class_get_signal", "class", "signal"), &ClassDB::get_signal);
	::ClassDB::bind_method(D_METHOD("class_get_signal_list", "class", "no_inheritance"), &ClassDB::get_signal_list, DEFVAL(false));

	::ClassDB::bind_method(D_METHOD("class_get_property_list", "class", "no_inheritance"), &ClassDB::get_property_list, DEFVAL(false));
	::ClassDB::bind_method(D_METHOD("class_get_property", "object", "property"), &ClassDB::get_property);
	::ClassDB::bind_method(D_METHOD("class_set_property", "object", "property", "value"), &ClassDB::set_property);

	::ClassDB::bind_method(D_METHOD("class_has_method", "class", "method", "no_inheritance"), &ClassDB::has_method, DEFVAL(false));
	::ClassDB::bind_method(D_METHOD("class_get_method_list", "class", "no_inheritance"), &ClassDB::get_method_list, DEFVAL(false));

	::ClassDB::bind_method(D_METHOD("class_get_integer_constant_list", "class", "no_inheritance"), &ClassDB::get_integer_constant_list, DEFVAL(false));
	::ClassDB::bind_method(D_METHOD("class_has_integer_constant", "class", "name"), &ClassDB::has_integer_constant);
	::ClassDB::bind_method(D_METHOD("class_get_integer_constant", "class", "name"), &ClassDB::get_integer_constant);

	::ClassDB::bind_method(D_METHOD("class_has_enum", "class", "name", "no_inheritance"), &ClassDB::has_enum, DEFVAL(false));
	::ClassDB::bind_method(D_METHOD("class_get_enum_list", "class", "no_inheritance"), &ClassDB::get_enum_list, DEFVAL(false));
	::ClassDB::bind_method(D_METHOD("class_get_enum_constants", "class", "enum", "no_inheritance"), &ClassDB::get_enum_constants, DEFVAL(false));
	::ClassDB::bind_method(D_METHOD("class_get_integer_constant_enum", "class", "name", "no_inheritance"), &ClassDB::get_integer_constant_enum, DEFVAL(false));

	::ClassDB::bind_method(D_METHOD("is_class_enabled", "class"), &ClassDB::is_class_enabled);
}

} // namespace special

// ---- EngineDebugger ----

EngineDebugger *EngineDebugger::singleton = nullptr;

bool EngineDebugger::is_active() {
	return ::EngineDebugger::is_active();
}

void EngineDebugger::register_profiler(const StringName &p_name, Ref<EngineProfiler> p_profiler) {
	ERR_FAIL_COND(p_profiler.is_null());
	ERR_FAIL_COND_MSG(p_profiler->is_bound(), "Profiler already registered.");
	ERR_FAIL_COND_MSG(profilers.has(p_name) || has_profiler(p_name), "Profiler name already in use: " + String(p_name));
	const Error err = p_profiler->bind(p_name);
	ERR_FAIL_COND_MSG(err != OK, "Profiler failed to register with error: " + itos(err));
	profilers.insert(p_name, p_profiler);
}

void EngineDebugger::unregister_profiler(const StringName &p_name) {
	ERR_FAIL_COND_MSG(!profilers.has(p_name), "Profiler not registered: " + String(p_name));
	profilers[p_name]->unbind();
	profilers.erase(p_name);
}

bool EngineDebugger::is_profiling(const StringName &p_name) {
	return ::EngineDebugger::is_profiling(p_name);
}

bool EngineDebugger::has_profiler(const StringName &p_name) {
	return ::EngineDebugger::has_profiler(p_name);
}

void EngineDebugger::profiler_add_frame_data(const StringName &p_name, const Array &p_data) {
	::EngineDebugger::profiler_add_frame_data(p_name, p_data);
}

void EngineDebugger::profiler_enable(const StringName &p_name, bool p_enabled, const Array &p_opts) {
	if (::EngineDebugger::get_singleton()) {
		::EngineDebugger::profiler_enable(p_name, p_enabled, p_opts);
	}
}

void EngineDebugger::register_message_capture(const StringName &p_name, const Callable &p_callable) {
	ERR_FAIL_COND_MSG(captures.has(p_name) || has_capture(p_name), "Capture already registered: " + String(p_name));
	captures.insert(p_name, p_callable);
	// The map keeps an entry at one address until it is erased, and the entry leaves the
	// debugger before the map.
	Callable &c = captures[p_name];
	::EngineDebugger::register_message_capture(p_name, ::EngineDebugger::Capture(&c, &EngineDebugger::call_capture));
}

void EngineDebugger::unregister_message_capture(const StringName &p_name) {
	ERR_FAIL_COND_MSG(!captures.has(p_name), "Capture not registered: " + String(p_name));
	::EngineDebugger::unregister_message_capture(p_name);
	captures.erase(p_name);
}

bool EngineDebugger::has_capture(const StringName &p_name) {
	return ::EngineDebugger::has_capture(p_name);
}

void EngineDebugger::send_message(const String &p_msg, const Array &p_data) {
	ERR_FAIL_COND_MSG(!::EngineDebugger::is_active(), "Can't send message. No active debugger");
	::EngineDebugger::get_singleton()->send_message(p_msg, p_data);
}

Error EngineDebugger::call_capture(void *p_user, const String &p_cmd, const Array &p_data, bool &r_captured) {
	Callable &capture = *static_cast<Callable *>(p_user);
	if (capture.is_null()) {
		return FAILED;
	}
	Variant cmd = p_cmd, data = p_data;
	const Variant *args[2] = { &cmd, &data };
	Variant retval;
	Callable::CallError err;
	capture.callp(args, 2, retval, err);
	ERR_FAIL_COND_V_MSG(err.error != Callable::CallError::CALL_OK, FAILED, "Error calling 'capture' to callable: " + Variant::get_callable_error_text(capture, args, 2, err));
	ERR_FAIL_COND_V_MSG(retval.get_type() != Variant::BOOL, FAILED, "Error calling 'capture' to callable: " + String(Variant(capture)) + ". Return type is not bool.");
	r_captured = retval;
	return OK;
}

EngineDebugger::~EngineDebugger() {
	for (const auto &E : captures) {
		::EngineDebugger::unregister_message_capture(E.key);
	}
	captures.clear();
	if (singleton == this) {
		singleton = nullptr;
	}
}

void EngineDebugger::_bind_methods() {
	::ClassDB::bind_method(D_METHOD("is_active"), &EngineDebugger::is_active);

	::ClassDB::bind_method(D_METHOD("register_profiler", "name", "profiler"), &EngineDebugger::register_profiler);
	::ClassDB::bind_method(D_METHOD("unregister_profiler", "name"), &EngineDebugger::unregister_profiler);
	::ClassDB::bind_method(D_METHOD("is_profiling", "name"), &EngineDebugger::is_profiling);
	::ClassDB::bind_method(D_METHOD("has_profiler", "name"), &EngineDebugger::has_profiler);

	::ClassDB::bind_method(D_METHOD("profiler_add_frame_data", "name", "data"), &EngineDebugger::profiler_add_frame_data);
	::ClassDB::bind_method(D_METHOD("profiler_enable", "name", "enable", "arguments"), &EngineDebugger::profiler_enable, DEFVAL(Array()));

	::ClassDB::bind_method(D_METHOD("register_message_capture", "name", "callable"), &EngineDebugger::register_message_capture);
	::ClassDB::bind_method(D_METHOD("unregister_message_capture", "name"), &EngineDebugger::unregister_message_capture);
	::ClassDB::bind_method(D_METHOD("has_capture", "name"), &EngineDebugger::has_capture);

	::ClassDB::bind_method(D_METHOD("send_message", "message", "data"), &EngineDebugger::send_message);
}

} // namespace core_bind
