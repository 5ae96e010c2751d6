// Constants and enums of the value types (Vector2.UP, Color.RED, Basis.EULER_ORDER_XYZ, ...).
//
// Invariant: within a type every constant name is in exactly one of the two maps and once in
// the matching order list; every enum member is also an integer constant of the same type with
// the same value. Written at start-up only, read-only afterwards.

#include "core/variant/variant_call_internal.h"

#include "core/templates/hash_map.h"
#include "core/templates/list.h"

namespace {

struct ConstantData {
	HashMap<StringName, int64_t> integer_constants;
	List<StringName> integer_constant_order;
	HashMap<StringName, Variant> value_constants;
	List<StringName> value_constant_order;
};

typedef HashMap<StringName, HashMap<StringName, int32_t>> EnumData;

ConstantData *builtin_constant_table = nullptr;
EnumData *builtin_enum_table = nullptr;

// A repeated name replaces the value and keeps its first place in the order.
void register_integer_constant(Variant::Type p_type, const StringName &p_name, int64_t p_value) {
	ConstantData &data = builtin_constant_table[p_type];
	if (!data.integer_constants.value_pointer(p_name)) {
		data.integer_constant_order.push_back(p_name);
	}
	data.integer_constants.insert(p_name, p_value);
}

void register_value_constant(Variant::Type p_type, const StringName &p_name, const Variant &p_value) {
	ConstantData &data = builtin_constant_table[p_type];
	if (!data.value_constants.value_pointer(p_name)) {
		data.value_constant_order.push_back(p_name);
	}
	data.value_constants.insert(p_name, p_value);
}

void register_enum_member(Variant::Type p_type, const StringName &p_enum_name, const StringName &p_member_name, int32_t p_value) {
	builtin_enum_table[p_type][p_enum_name].insert(p_member_name, p_value);
}

void register_axis_constants(Variant::Type p_type, int p_axes) {
	static const char *const names[] = { "AXIS_X", "AXIS_Y", "AXIS_Z" };
	for (int i = 0; i < p_axes; i++) {
		register_integer_constant(p_type, names[i], i);
	}
	for (int i = 0; i < p_axes; i++) {
		register_enum_member(p_type, "Axis", names[i], i);
	}
}

template <typename V, bool WITH_INF>
void register_direction_constants(Variant::Type p_type) {
	register_value_constant(p_type, "ZERO", V(0, 0));
	register_value_constant(p_type, "ONE", V(1, 1));
	if constexpr (WITH_INF) {
		register_value_constant(p_type, "INF", V(INFINITY, INFINITY));
	}
	register_value_constant(p_type, "LEFT", V(-1, 0));
	register_value_constant(p_type, "RIGHT", V(1, 0));
	register_value_constant(p_type, "UP", V(0, -1));
	register_value_constant(p_type, "DOWN", V(0, 1));
}

template <typename V, bool WITH_INF>
void register_direction_constants_3d(Variant::Type p_type) {
	register_value_constant(p_type, "ZERO", V(0, 0, 0));
	register_value_constant(p_type, "ONE", V(1, 1, 1));
	if constexpr (WITH_INF) {
		register_value_constant(p_type, "INF", V(INFINITY, INFINITY, INFINITY));
	}
	register_value_constant(p_type, "LEFT", V(-1, 0, 0));
	register_value_constant(p_type, "RIGHT", V(1, 0, 0));
	register_value_constant(p_type, "UP", V(0, 1, 0));
	register_value_constant(p_type, "DOWN", V(0, -1, 0));
	register_value_constant(p_type, "FORWARD", V(0, 0, -1));
	register_value_constant(p_type, "BACK", V(0, 0, 1));
}

Basis diagonal(real_t p_x, real_t p_y, real_t p_z) {
	return Basis(p_x, 0, 0, 0, p_y, 0, 0, 0, p_z);
}

} // namespace

void create_builtin_constant_tables() {
	builtin_constant_table = memnew_arr(ConstantData, Variant::VARIANT_MAX);
	builtin_enum_table = memnew_arr(EnumData, Variant::VARIANT_MAX);
}

void free_builtin_constant_tables() {
	memdelete_arr(builtin_constant_table);
	builtin_constant_table = nullptr;
	memdelete_arr(builtin_enum_table);
	builtin_enum_table = nullptr;
}

void register_builtin_constants() {
	// The named colours, in table order; the table ends at the first entry without a name.
	for (int i = 0; i < Color::get_named_color_count(); i++) {
		register_value_constant(Variant::COLOR, StringName(Color::get_named_color_name(i)), Color::get_named_color(i));
	}

	register_axis_constants(Variant::VECTOR3, 3);
	register_direction_constants_3d<Vector3, true>(Variant::VECTOR3);
	register_axis_constants(Variant::VECTOR3I, 3);
	register_direction_constants_3d<Vector3i, false>(Variant::VECTOR3I);
	register_axis_constants(Variant::VECTOR2, 2);
	register_axis_constants(Variant::VECTOR2I, 2);
	register_direction_constants<Vector2, true>(Variant::VECTOR2);
	register_direction_constants<Vector2i, false>(Variant::VECTOR2I);

	static const char *const euler_orders[] = { "EULER_ORDER_XYZ", "EULER_ORDER_XZY", "EULER_ORDER_YXZ", "EULER_ORDER_YZX", "EULER_ORDER_ZXY", "EULER_ORDER_ZYX" };
	static_assert(sizeof(euler_orders) / sizeof(euler_orders[0]) == EULER_ORDER_ZYX + 1, "one name per Euler order");
	for (int i = 0; i <= EULER_ORDER_ZYX; i++) {
		register_integer_constant(Variant::BASIS, euler_orders[i], i);
	}
	for (int i = 0; i <= EULER_ORDER_ZYX; i++) {
		register_enum_member(Variant::BASIS, "EulerOrder", euler_orders[i], i);
	}

	register_value_constant(Variant::TRANSFORM2D, "IDENTITY", Transform2D(Vector2(1, 0), Vector2(0, 1), Vector2()));
	register_value_constant(Variant::TRANSFORM2D, "FLIP_X", Transform2D(Vector2(-1, 0), Vector2(0, 1), Vector2()));
	register_value_constant(Variant::TRANSFORM2D, "FLIP_Y", Transform2D(Vector2(1, 0), Vector2(0, -1), Vector2()));

	register_value_constant(Variant::TRANSFORM3D, "IDENTITY", Transform3D(diagonal(1, 1, 1), Vector3()));
	register_value_constant(Variant::TRANSFORM3D, "FLIP_X", Transform3D(diagonal(-1, 1, 1), Vector3()));
	register_value_constant(Variant::TRANSFORM3D, "FLIP_Y", Transform3D(diagonal(1, -1, 1), Vector3()));
	register_value_constant(Variant::TRANSFORM3D, "FLIP_Z", Transform3D(diagonal(1, 1, -1), Vector3()));

	register_value_constant(Variant::BASIS, "IDENTITY", diagonal(1, 1, 1));
	register_value_constant(Variant::BASIS, "FLIP_X", diagonal(-1, 1, 1));
	register_value_constant(Variant::BASIS, "FLIP_Y", diagonal(1, -1, 1));
	register_value_constant(Variant::BASIS, "FLIP_Z", diagonal(1, 1, -1));

	register_value_constant(Variant::PLANE, "PLANE_YZ", Plane(Vector3(1, 0, 0), 0));
	register_value_constant(Variant::PLANE, "PLANE_XZ", Plane(Vector3(0, 1, 0), 0));
	register_value_constant(Variant::PLANE, "PLANE_XY", Plane(Vector3(0, 0, 1), 0));

	register_value_constant(Variant::QUATERNION, "IDENTITY", Quaternion(0, 0, 0, 1));
}

Variant Variant::get_constant_value(Type p_type, const StringName &p_value, bool *r_valid) {
	if (r_valid) {
		*r_valid = false;
	}
	ERR_FAIL_INDEX_V(p_type, Variant::VARIANT_MAX, 0);
	if (!builtin_constant_table) {
		return -1;
	}
	const ConstantData &data = builtin_constant_table[p_type];
	if (const int64_t *value = data.integer_constants.value_pointer(p_value)) {
		if (r_valid) {
			*r_valid = true;
		}
		return *value;
	}
	if (const Variant *value = data.value_constants.value_pointer(p_value)) {
		if (r_valid) {
			*r_valid = true;
		}
		return *value;
	}
	return -1;
}

void Variant::get_constants_for_type(Type p_type, List<StringName> *p_constants) {
	ERR_FAIL_INDEX(p_type, Variant::VARIANT_MAX);
	if (!builtin_constant_table) {
		return;
	}
	const ConstantData &data = builtin_constant_table[p_type];
	for (const StringName &name : data.integer_constant_order) {
		p_constants->push_back(name);
	}
	for (const StringName &name : data.value_constant_order) {
		p_constants->push_back(name);
	}
}
