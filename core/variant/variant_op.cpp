#include "core/variant/variant_op.h"

// Four flat tables with one index, op × 1225 + left × 35 + right: a lookup is a bounds check and
// one read, because operators run in the innermost loop of scripts.

static constexpr int OPERATOR_TABLE_SIZE = Variant::OP_MAX * Variant::VARIANT_MAX * Variant::VARIANT_MAX;
static_assert(OPERATOR_TABLE_SIZE == 30625, "25 operators over 35 × 35 type pairs");
static_assert(Variant::OP_MAX == 25, "operator numbers are part of the script interface");

static Variant::Type operator_return_types[OPERATOR_TABLE_SIZE];
static Variant::OperatorEvaluatorFn operator_evaluators[OPERATOR_TABLE_SIZE];
static Variant::ValidatedOperatorEvaluatorFn validated_operator_evaluators[OPERATOR_TABLE_SIZE];
static Variant::PtrOperatorEvaluatorFn ptr_operator_evaluators[OPERATOR_TABLE_SIZE];
static int registered_operator_count = 0;

static _FORCE_INLINE_ int operator_index(uint32_t p_op, uint32_t p_type_a, uint32_t p_type_b) {
	return int(p_op * (Variant::VARIANT_MAX * Variant::VARIANT_MAX) + p_type_a * Variant::VARIANT_MAX + p_type_b);
}

static const char *const operator_names[] = {
	"==",
	"!=",
	"<",
	"<=",
	">",
	">=",
	"+",
	"-",
	"*",
	"/",
	"unary-",
	"unary+",
	"%",
	"**",
	"<<",
	">>",
	"&",
	"|",
	"^",
	"~",
	"and",
	"or",
	"xor",
	"not",
	"in",
};
static_assert(sizeof(operator_names) / sizeof(operator_names[0]) == Variant::OP_MAX, "one name per operator");

void register_operator_entry(Variant::Operator p_op, Variant::Type p_type_a, Variant::Type p_type_b, Variant::Type p_return_type,
		Variant::OperatorEvaluatorFn p_generic, Variant::ValidatedOperatorEvaluatorFn p_validated, Variant::PtrOperatorEvaluatorFn p_ptr) {
	ERR_FAIL_COND(p_return_type == Variant::NIL);
	const int index = operator_index(p_op, p_type_a, p_type_b);
	ERR_FAIL_COND(operator_evaluators[index] != nullptr);
	operator_return_types[index] = p_return_type;
	operator_evaluators[index] = p_generic;
	validated_operator_evaluators[index] = p_validated;
	ptr_operator_evaluators[index] = p_ptr;
	registered_operator_count++;
}

int get_registered_operator_count() {
	return registered_operator_count;
}

void Variant::register_variant_operators() {
	// Registration runs once; a second call would only find every entry taken.
	if (registered_operator_count > 0) {
		return;
	}
	register_comparison_operators();
	register_arithmetic_operators();
	register_logical_operators();
	register_containment_operators();
	register_format_operators();
}

void Variant::evaluate(const Operator &p_op, const Variant &p_a, const Variant &p_b, Variant &r_ret, bool &r_valid) {
	ERR_FAIL_UNSIGNED_INDEX(p_op, Variant::OP_MAX);
	const Type type_a = p_a.get_type();
	const Type type_b = p_b.get_type();
	ERR_FAIL_UNSIGNED_INDEX(type_a, Variant::VARIANT_MAX);
	ERR_FAIL_UNSIGNED_INDEX(type_b, Variant::VARIANT_MAX);
	OperatorEvaluatorFn evaluator = operator_evaluators[operator_index(p_op, type_a, type_b)];
	if (evaluator) {
		evaluator(p_a, p_b, r_ret, r_valid);
		return;
	}
	r_valid = false;
	r_ret = Variant();
}

Variant::Type Variant::get_operator_return_type(Operator p_operator, Type p_type_a, Type p_type_b) {
	ERR_FAIL_UNSIGNED_INDEX_V(p_operator, Variant::OP_MAX, Variant::NIL);
	ERR_FAIL_UNSIGNED_INDEX_V(p_type_a, Variant::VARIANT_MAX, Variant::NIL);
	ERR_FAIL_UNSIGNED_INDEX_V(p_type_b, Variant::VARIANT_MAX, Variant::NIL);
	return operator_return_types[operator_index(p_operator, p_type_a, p_type_b)];
}

Variant::ValidatedOperatorEvaluatorFn Variant::get_validated_operator_evaluator(Operator p_operator, Type p_type_a, Type p_type_b) {
	ERR_FAIL_UNSIGNED_INDEX_V(p_operator, Variant::OP_MAX, nullptr);
	ERR_FAIL_UNSIGNED_INDEX_V(p_type_a, Variant::VARIANT_MAX, nullptr);
	ERR_FAIL_UNSIGNED_INDEX_V(p_type_b, Variant::VARIANT_MAX, nullptr);
	return validated_operator_evaluators[operator_index(p_operator, p_type_a, p_type_b)];
}

// Kept beside the evaluators: a check added to one of them belongs in this list too.
bool Variant::can_operator_refuse(Operator p_op, Type p_type_a, Type p_type_b) {
	switch (p_op) {
		case Variant::OP_DIVIDE:
		case Variant::OP_MODULE:
			return p_type_a == Variant::INT || p_type_a == Variant::VECTOR2I || p_type_a == Variant::VECTOR3I;
		case Variant::OP_SHIFT_LEFT:
		case Variant::OP_SHIFT_RIGHT:
			return true;
		case Variant::OP_IN:
			return p_type_b == Variant::OBJECT;
		default:
			return false;
	}
}

Variant::PtrOperatorEvaluatorFn Variant::get_ptr_operator_evaluator(Operator p_operator, Type p_type_a, Type p_type_b) {
	ERR_FAIL_UNSIGNED_INDEX_V(p_operator, Variant::OP_MAX, nullptr);
	ERR_FAIL_UNSIGNED_INDEX_V(p_type_a, Variant::VARIANT_MAX, nullptr);
	ERR_FAIL_UNSIGNED_INDEX_V(p_type_b, Variant::VARIANT_MAX, nullptr);
	return ptr_operator_evaluators[operator_index(p_operator, p_type_a, p_type_b)];
}

String Variant::get_operator_name(Operator p_op) {
	ERR_FAIL_UNSIGNED_INDEX_V(p_op, OP_MAX, String());
	return operator_names[p_op];
}

void *VariantInternal::get_opaque_pointer(Variant *p_v) {
	switch (p_v->get_type()) {
		case Variant::NIL:
			return nullptr;
		case Variant::TRANSFORM2D:
			return transform2d(p_v);
		case Variant::AABB:
			return aabb(p_v);
		case Variant::BASIS:
			return basis(p_v);
		case Variant::TRANSFORM3D:
			return transform3d(p_v);
		case Variant::OBJECT:
			return object(p_v);
		case Variant::PACKED_BYTE_ARRAY:
			return VariantAccess<PackedByteArray>::get(p_v);
		case Variant::PACKED_INT32_ARRAY:
			return VariantAccess<PackedInt32Array>::get(p_v);
		case Variant::PACKED_INT64_ARRAY:
			return VariantAccess<PackedInt64Array>::get(p_v);
		case Variant::PACKED_FLOAT32_ARRAY:
			return VariantAccess<PackedFloat32Array>::get(p_v);
		case Variant::PACKED_FLOAT64_ARRAY:
			return VariantAccess<PackedFloat64Array>::get(p_v);
		case Variant::PACKED_STRING_ARRAY:
			return VariantAccess<PackedStringArray>::get(p_v);
		case Variant::PACKED_VECTOR2_ARRAY:
			return VariantAccess<PackedVector2Array>::get(p_v);
		case Variant::PACKED_VECTOR3_ARRAY:
			return VariantAccess<PackedVector3Array>::get(p_v);
		case Variant::PACKED_COLOR_ARRAY:
			return VariantAccess<PackedColorArray>::get(p_v);
		default:
			// Every other payload is stored in the value itself.
			return inline_payload<uint8_t>(p_v);
	}
}
