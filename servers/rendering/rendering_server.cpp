#include "servers/rendering/rendering_server.h"

#include "core/templates/thread_work_pool.h"
#include "servers/rendering/rendering_server_globals.h"

#include <initializer_list>

bool RenderingServerGlobals::threaded = false;

RenderingServer *RenderingServer::singleton = nullptr;

ThreadWorkPool *RenderingServerGlobals::worker_pool = nullptr;

RenderingServer::RenderingServer() {
	worker_pool = memnew(ThreadWorkPool);
	worker_pool->init();
	RenderingServerGlobals::worker_pool = worker_pool;
	singleton = this;
}

RenderingServer::~RenderingServer() {
	worker_pool->finish();
	// The published pointer would dangle once the pool is gone.
	if (RenderingServerGlobals::worker_pool == worker_pool) {
		RenderingServerGlobals::worker_pool = nullptr;
	}
	memdelete(worker_pool);
	if (singleton == this) {
		singleton = nullptr;
	}
}

// Script forms of two vector types that only this interface passes: a list of names travels as
// a PackedStringArray, a list of RIDs as an Array.
template <>
struct GetTypeInfo<Vector<StringName>> {
	static constexpr Variant::Type VARIANT_TYPE = Variant::PACKED_STRING_ARRAY;
	static constexpr TypeMetadata METADATA = METADATA_NONE;
	static PropertyInfo get_class_info() { return type_info_for_value(VARIANT_TYPE); }
};
template <>
struct VariantWrapper<Vector<StringName>> {
	static Variant wrap(const Vector<StringName> &p_names) {
		PackedStringArray strings;
		strings.resize(p_names.size());
		for (int i = 0; i < p_names.size(); i++) {
			strings.write[i] = p_names[i];
		}
		return Variant(strings);
	}
};
template <>
struct GetTypeInfo<Vector<RID>> {
	static constexpr Variant::Type VARIANT_TYPE = Variant::ARRAY;
	static constexpr TypeMetadata METADATA = METADATA_NONE;
	static PropertyInfo get_class_info() { return type_info_for_value(VARIANT_TYPE); }
};
template <>
struct VariantCaster<Vector<RID>> {
	static Vector<RID> cast(const Variant &p_variant) {
		Array array = p_variant;
		Vector<RID> rids;
		rids.resize(array.size());
		for (int i = 0; i < array.size(); i++) {
			rids.write[i] = array[i];
		}
		return rids;
	}
};

namespace {

// The script name of a row: wrappers drop their leading underscore and a "_bind" ending.
MethodDefinition rs_definition(const char *p_name, std::initializer_list<const char *> p_arguments) {
	String name = p_name[0] == '_' ? p_name + 1 : p_name;
	if (p_name[0] == '_' && name.ends_with("_bind")) {
		name = name.substr(0, name.length() - 5);
	}
	MethodDefinition definition{ StringName(name) };
	for (const char *argument : p_arguments) {
		definition.arguments.push_back(StringName(argument));
	}
	return definition;
}

template <typename M>
void rs_bind(const MethodDefinition &p_definition, M p_method, std::initializer_list<Variant> p_defaults) {
	const Variant *defaults[16];
	int count = 0;
	for (const Variant &value : p_defaults) {
		defaults[count++] = &value;
	}
	ClassDB::bind_methodfi(METHOD_FLAGS_DEFAULT, create_method_bind(p_method), p_definition, defaults, count);
}

// The registration orders of the table's rows, 0 for the unregistered ones.
#define RS_ORDER_OF_ROW(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RS_REG_ORDER(m_reg),
constexpr int RS_ROW_ORDERS[] = { RS_OPS(RS_ORDER_OF_ROW) };
#undef RS_ORDER_OF_ROW
#define RS_VIRTUAL_ROW(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) RS_WHEN_VIRTUAL_##m_kind,
#define RS_WHEN_VIRTUAL_V 1
#define RS_WHEN_VIRTUAL_B 1
#define RS_WHEN_VIRTUAL_N 0
constexpr int RS_ROW_VIRTUAL[] = { RS_OPS(RS_VIRTUAL_ROW) };
#undef RS_VIRTUAL_ROW
#define RS_COUNT_CONSTANT(...) +1
#define RS_COUNT_NOTHING(...)
constexpr int RS_CONSTANT_COUNT = 0 RS_CONSTANTS(RS_COUNT_NOTHING, RS_COUNT_CONSTANT, RS_COUNT_NOTHING, RS_COUNT_CONSTANT);
constexpr int RS_ENUM_COUNT = 0 RS_CONSTANTS(RS_COUNT_CONSTANT, RS_COUNT_NOTHING, RS_COUNT_NOTHING, RS_COUNT_NOTHING);
#undef RS_COUNT_CONSTANT
#undef RS_COUNT_NOTHING

constexpr int RS_REGISTERED_METHODS = 444;

// Every registration order from 1 to RS_REGISTERED_METHODS is taken by exactly one row.
constexpr bool registration_orders_are_a_permutation() {
	for (int order = 1; order <= RS_REGISTERED_METHODS; order++) {
		int rows = 0;
		for (int row_order : RS_ROW_ORDERS) {
			rows += row_order == order ? 1 : 0;
		}
		if (rows != 1) {
			return false;
		}
	}
	for (int row_order : RS_ROW_ORDERS) {
		if (row_order < 0 || row_order > RS_REGISTERED_METHODS) {
			return false;
		}
	}
	return true;
}

constexpr int count_virtual_rows() {
	int count = 0;
	for (int is_virtual : RS_ROW_VIRTUAL) {
		count += is_virtual;
	}
	return count;
}

static_assert(registration_orders_are_a_permutation(), "each registered row needs its own place in the method order");
static_assert(count_virtual_rows() == 470, "the table of virtual operations has 470 rows");
static_assert(RS_CONSTANT_COUNT == 423, "423 integer constants are registered");
static_assert(RS_ENUM_COUNT == 72, "72 enumerations are registered");

} // namespace

void RenderingServer::_bind_methods() {
	// Rows are declared in virtual-table order; scripts list them in registration order.
	void (*binders[RS_REGISTERED_METHODS + 1])() = {};
#define RS_ARG_STRING(m_type, m_name, m_def) #m_name
#define RS_BIND_ROW(m_kind, m_reg, m_form, m_result, m_name, m_const, m_count, m_args) \
	RS_WHEN_REGISTERED(m_reg)                                                          \
	(binders[RS_REG_ORDER(m_reg)] = [] { rs_bind(rs_definition(#m_name, { RS_LIST(m_count, RS_ARG_STRING, m_args) }), &RenderingServer::m_name, { RS_MAP(m_count, RS_ARG_DEFAULT, m_args) }); };)
	RS_OPS(RS_BIND_ROW)
#undef RS_BIND_ROW
#undef RS_ARG_STRING
	for (int i = 1; i <= RS_REGISTERED_METHODS; i++) {
		binders[i]();
	}

	const StringName class_name = get_class_static();
#define RS_BIND_ENUM_BEGIN(m_enum) \
	{                              \
		const StringName enum_name = GetTypeInfo<RenderingServer::m_enum>::get_class_info().class_name;
#define RS_BIND_ENUM_CONST(m_enum, m_name, m_value) ClassDB::bind_integer_constant(class_name, enum_name, #m_name, m_name);
#define RS_BIND_ENUM_END(m_enum) }
#define RS_BIND_LOOSE(m_name, m_value) ClassDB::bind_integer_constant(class_name, StringName(), #m_name, m_name);
	RS_CONSTANTS(RS_BIND_ENUM_BEGIN, RS_BIND_ENUM_CONST, RS_BIND_ENUM_END, RS_BIND_LOOSE)
#undef RS_BIND_ENUM_BEGIN
#undef RS_BIND_ENUM_CONST
#undef RS_BIND_ENUM_END
#undef RS_BIND_LOOSE

	ClassDB::add_property(class_name, PropertyInfo(Variant::BOOL, "render_loop_enabled"), "set_render_loop_enabled", "is_render_loop_enabled");
	ClassDB::add_signal(class_name, MethodInfo("frame_pre_draw"));
	ClassDB::add_signal(class_name, MethodInfo("frame_post_draw"));
}

// Script wrappers: conversions between script containers and the operations' types.

namespace {

// One entry per element, in order; an element that is not a live Image becomes a null reference.
Vector<Ref<Image>> image_vector_from_array(const Array &p_array) {
	Vector<Ref<Image>> images;
	images.resize(p_array.size());
	for (int i = 0; i < p_array.size(); i++) {
		images.write[i] = Ref<Image>(Object::cast_to<Image>(p_array[i].get_validated_object()));
	}
	return images;
}

Array ids_to_array(const Vector<ObjectID> &p_ids) {
	Array array;
	array.resize(p_ids.size());
	for (int i = 0; i < p_ids.size(); i++) {
		array[i] = int64_t(uint64_t(p_ids[i]));
	}
	return array;
}

} // namespace

RID RenderingServer::_texture_2d_layered_create(const Array &p_layers, TextureLayeredType p_layered_type) {
	return texture_2d_layered_create(image_vector_from_array(p_layers), p_layered_type);
}

RID RenderingServer::_texture_3d_create(Image::Format p_format, int p_width, int p_height, int p_depth, bool p_mipmaps, const Array &p_data) {
	return texture_3d_create(p_format, p_width, p_height, p_depth, p_mipmaps, image_vector_from_array(p_data));
}

void RenderingServer::_texture_3d_update(RID p_texture, const Array &p_data) {
	texture_3d_update(p_texture, image_vector_from_array(p_data));
}

Array RenderingServer::_texture_3d_get(RID p_texture) const {
	Vector<Ref<Image>> images = texture_3d_get(p_texture);
	Array array;
	array.set_typed(Variant::OBJECT, "Image", Variant());
	array.resize(images.size());
	for (int i = 0; i < images.size(); i++) {
		array[i] = Variant(static_cast<const Object *>(images[i].ptr()));
	}
	return array;
}

Array RenderingServer::_shader_get_param_list(RID p_shader) const {
	List<PropertyInfo> params;
	shader_get_param_list(p_shader, &params);
	return Array(property_list_to_array(params), Variant::DICTIONARY, StringName(), Variant());
}

void RenderingServer::_particles_set_trail_bind_poses(RID p_particles, const Array &p_bind_poses) {
	Vector<Transform3D> poses;
	poses.resize(p_bind_poses.size());
	for (int i = 0; i < p_bind_poses.size(); i++) {
		poses.write[i] = p_bind_poses[i];
	}
	particles_set_trail_bind_poses(p_particles, poses);
}

Array RenderingServer::_instance_geometry_get_shader_parameter_list(RID p_instance) const {
	List<PropertyInfo> params;
	instance_geometry_get_shader_parameter_list(p_instance, &params);
	return property_list_to_array(params);
}

Array RenderingServer::_instances_cull_aabb_bind(const AABB &p_aabb, RID p_scenario) const {
	if (RenderingServerGlobals::threaded) {
		WARN_PRINT_ONCE("Using this function with a threaded renderer hurts performance, as it causes a server stall.");
	}
	return ids_to_array(instances_cull_aabb(p_aabb, p_scenario));
}

Array RenderingServer::_instances_cull_ray_bind(Vector3 p_from, Vector3 p_to, RID p_scenario) const {
	if (RenderingServerGlobals::threaded) {
		WARN_PRINT_ONCE("Using this function with a threaded renderer hurts performance, as it causes a server stall.");
	}
	return ids_to_array(instances_cull_ray(p_from, p_to, p_scenario));
}

Array RenderingServer::_instances_cull_convex_bind(const Array &p_convex, RID p_scenario) const {
	if (RenderingServerGlobals::threaded) {
		WARN_PRINT_ONCE("Using this function with a threaded renderer hurts performance, as it causes a server stall.");
	}
	Vector<Plane> planes;
	for (int i = 0; i < p_convex.size(); i++) {
		const Variant &v = p_convex[i];
		ERR_FAIL_COND_V(v.get_type() != Variant::PLANE, Array());
		planes.push_back(v);
	}
	return ids_to_array(instances_cull_convex(planes, p_scenario));
}

bool RenderingServer::is_render_loop_enabled() const {
	return render_loop_enabled;
}

void RenderingServer::set_render_loop_enabled(bool p_enabled) {
	render_loop_enabled = p_enabled;
}

RenderingDevice *RenderingServer::get_rendering_device() const {
	return RenderingDevice::get_singleton();
}

RenderingDevice *RenderingServer::create_local_rendering_device() const {
	RenderingDevice *device = RenderingDevice::get_singleton();
	return device ? device->create_local_device() : nullptr;
}

RID RenderingServer::instance_create2(RID p_base, RID p_scenario) {
	RID instance = instance_create();
	instance_set_base(instance, p_base);
	instance_set_scenario(instance, p_scenario);
	return instance;
}

void RenderingServer::init() {
}
