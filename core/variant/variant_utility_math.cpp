#include "core/variant/variant_utility_functions.h"

#include "core/math/math_funcs.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"

#include <cfloat>

namespace {

constexpr double TOLERANCE = 0.00001;
constexpr double FULL_TURN = 6.283185307179586;
// Stored rather than computed: 20 / ln 10 and ln 10 / 20 evaluated at run time round to the
// neighbouring doubles, which would shift every converted level by one unit in the last place.
constexpr double LOG_TO_DB = 8.685889638065037;
constexpr double DB_TO_LOG = 0.11512925464970228;

bool approx_equal(double p_a, double p_b) {
	if (p_a == p_b) {
		return true;
	}
	double tolerance = TOLERANCE * ::fabs(p_a);
	if (tolerance < TOLERANCE) {
		tolerance = TOLERANCE;
	}
	return ::fabs(p_a - p_b) < tolerance;
}

// Signed wrap-around arithmetic, done unsigned.
int64_t wrapping_add(int64_t p_a, int64_t p_b) {
	return int64_t(uint64_t(p_a) + uint64_t(p_b));
}
int64_t wrapping_sub(int64_t p_a, int64_t p_b) {
	return int64_t(uint64_t(p_a) - uint64_t(p_b));
}
// Truncating remainder for a non-zero divisor; INT64_MIN % -1 would trap, and is 0.
int64_t remainder(int64_t p_a, int64_t p_b) {
	return p_b == -1 ? 0 : p_a % p_b;
}

double sign_of(double p_x) {
	return p_x < 0 ? -1.0 : (p_x == 0 ? 0.0 : 1.0);
}
float sign_of(float p_x) {
	return p_x < 0 ? -1.0f : (p_x == 0 ? 0.0f : 1.0f);
}
int32_t sign_of(int32_t p_x) {
	return p_x < 0 ? -1 : (p_x > 0 ? 1 : 0);
}

bool is_number(const Variant &p_value) {
	return p_value.get_type() == Variant::INT || p_value.get_type() == Variant::FLOAT;
}

void refuse_argument(Callable::CallError &r_error, int p_argument, Variant::Type p_expected) {
	r_error.error = Callable::CallError::CALL_ERROR_INVALID_ARGUMENT;
	r_error.argument = p_argument;
	r_error.expected = p_expected;
}

// Keeps whichever of the values wins the comparison "base op candidate", earliest on ties.
void pick_extreme(Variant::Operator p_op, Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	if (p_argcount < 2) {
		r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS;
		r_error.expected = 2;
		*r_ret = Variant();
		return;
	}
	Variant base = *p_args[0];
	for (int i = 1; i < p_argcount; i++) {
		bool valid = false;
		Variant result;
		Variant::evaluate(p_op, base, *p_args[i], result, valid);
		if (!valid) {
			refuse_argument(r_error, i, base.get_type());
			*r_ret = Variant();
			return;
		}
		if (result.booleanize()) {
			base = *p_args[i];
		}
	}
	r_error.error = Callable::CallError::CALL_OK;
	*r_ret = base;
}

} // namespace

namespace VariantUtilityFunctions {

double sin(double p_angle_rad) {
	return ::sin(p_angle_rad);
}
double cos(double p_angle_rad) {
	return ::cos(p_angle_rad);
}
double tan(double p_angle_rad) {
	return ::tan(p_angle_rad);
}
double sinh(double p_x) {
	return ::sinh(p_x);
}
double cosh(double p_x) {
	return ::cosh(p_x);
}
double tanh(double p_x) {
	return ::tanh(p_x);
}
double asin(double p_x) {
	return ::asin(p_x);
}
double acos(double p_x) {
	return ::acos(p_x);
}
double atan(double p_x) {
	return ::atan(p_x);
}
double atan2(double p_y, double p_x) {
	return ::atan2(p_y, p_x);
}
double sqrt(double p_x) {
	return ::sqrt(p_x);
}
double fmod(double p_x, double p_y) {
	return ::fmod(p_x, p_y);
}

double fposmod(double p_x, double p_y) {
	double value = ::fmod(p_x, p_y);
	if ((value < 0 && p_y > 0) || (value > 0 && p_y < 0)) {
		value += p_y;
	}
	return value + 0.0;
}

int64_t posmod(int64_t p_x, int64_t p_y) {
	ERR_FAIL_COND_V_MSG(p_y == 0, 0, "Division by zero error.");
	int64_t value = remainder(p_x, p_y);
	if ((value < 0 && p_y > 0) || (value > 0 && p_y < 0)) {
		value += p_y;
	}
	return value;
}

double floor(double p_x) {
	return ::floor(p_x);
}
double ceil(double p_x) {
	return ::ceil(p_x);
}
double round(double p_x) {
	return ::round(p_x);
}

Variant abs(const Variant **p_args, Callable::CallError &r_error) {
	const Variant &x = *p_args[0];
	r_error.error = Callable::CallError::CALL_OK;
	switch (x.get_type()) {
		case Variant::INT:
			return absi(int64_t(x));
		case Variant::FLOAT:
			return absf(double(x));
		case Variant::VECTOR2:
			return Vector2(x).abs();
		case Variant::VECTOR2I:
			return Vector2i(x).abs();
		case Variant::VECTOR3:
			return Vector3(x).abs();
		case Variant::VECTOR3I:
			return Vector3i(x).abs();
		default:
			r_error.error = Callable::CallError::CALL_ERROR_INVALID_METHOD;
			return Variant();
	}
}

double absf(double p_x) {
	return ::fabs(p_x);
}

int64_t absi(int64_t p_x) {
	// The minimum value has no positive counterpart and stays itself.
	return p_x < 0 ? wrapping_sub(0, p_x) : p_x;
}

Variant sign(const Variant **p_args, Callable::CallError &r_error) {
	const Variant &x = *p_args[0];
	r_error.error = Callable::CallError::CALL_OK;
	switch (x.get_type()) {
		case Variant::INT:
			return signi(int64_t(x));
		case Variant::FLOAT:
			return signf(double(x));
		case Variant::VECTOR2: {
			const Vector2 v = x;
			return Vector2(sign_of(v.x), sign_of(v.y));
		}
		case Variant::VECTOR2I: {
			const Vector2i v = x;
			return Vector2i(sign_of(v.x), sign_of(v.y));
		}
		case Variant::VECTOR3: {
			const Vector3 v = x;
			return Vector3(sign_of(v.x), sign_of(v.y), sign_of(v.z));
		}
		case Variant::VECTOR3I: {
			const Vector3i v = x;
			return Vector3i(sign_of(v.x), sign_of(v.y), sign_of(v.z));
		}
		default:
			r_error.error = Callable::CallError::CALL_ERROR_INVALID_METHOD;
			return Variant();
	}
}

double signf(double p_x) {
	return sign_of(p_x);
}
int64_t signi(int64_t p_x) {
	return p_x < 0 ? -1 : (p_x > 0 ? 1 : 0);
}
double pow(double p_base, double p_exp) {
	return ::pow(p_base, p_exp);
}
double log(double p_x) {
	return ::log(p_x);
}
double exp(double p_x) {
	return ::exp(p_x);
}
bool is_nan(double p_x) {
	return p_x != p_x;
}
bool is_inf(double p_x) {
	return ::fabs(p_x) > DBL_MAX;
}
bool is_equal_approx(double p_a, double p_b) {
	return approx_equal(p_a, p_b);
}
bool is_zero_approx(double p_x) {
	return ::fabs(p_x) < TOLERANCE;
}

double ease(double p_x, double p_curve) {
	return Math::ease(double(float(p_x)), double(float(p_curve)));
}

int64_t step_decimals(double p_x) {
	static const double thresholds[] = { 0.9999, 0.09999, 0.009999, 0.0009999, 0.00009999, 0.000009999, 0.0000009999, 0.00000009999, 0.000000009999, 0.0000000009999 };
	static_assert(sizeof(thresholds) / sizeof(thresholds[0]) == 10, "one threshold per decimal place");
	const double a = ::fabs(double(float(p_x)));
	const double decs = a - ::trunc(a);
	for (int i = 0; i < 10; i++) {
		if (decs >= thresholds[i]) {
			return i;
		}
	}
	return 0;
}

double snapped(double p_x, double p_step) {
	return Math::snapped(p_x, p_step);
}

double lerp(double p_from, double p_to, double p_weight) {
	return p_from + (p_to - p_from) * p_weight;
}

double cubic_interpolate(double p_from, double p_to, double p_pre, double p_post, double p_weight) {
	const double w = p_weight;
	return 0.5 * ((p_from * 2.0) + (p_to - p_pre) * w + (2.0 * p_pre - 5.0 * p_from + 4.0 * p_to - p_post) * (w * w) + (3.0 * p_from - p_pre - 3.0 * p_to + p_post) * (w * w * w));
}

double bezier_interpolate(double p_start, double p_control_1, double p_control_2, double p_end, double p_t) {
	const double u = 1.0 - p_t;
	return p_start * (u * u * u) + p_control_1 * (u * u) * p_t * 3.0 + p_control_2 * u * (p_t * p_t) * 3.0 + p_end * (p_t * p_t * p_t);
}

double lerp_angle(double p_from, double p_to, double p_weight) {
	const double difference = ::fmod(p_to - p_from, FULL_TURN);
	const double shortest = ::fmod(2.0 * difference, FULL_TURN) - difference;
	return p_from + shortest * p_weight;
}

double inverse_lerp(double p_from, double p_to, double p_weight) {
	return (p_weight - p_from) / (p_to - p_from);
}

double range_lerp(double p_value, double p_istart, double p_istop, double p_ostart, double p_ostop) {
	return p_ostart + (p_ostop - p_ostart) * ((p_value - p_istart) / (p_istop - p_istart));
}

double smoothstep(double p_from, double p_to, double p_x) {
	if (approx_equal(p_from, p_to)) {
		return p_from;
	}
	const double s = (p_x - p_from) / (p_to - p_from);
	if (s < 0) {
		return 0.0;
	}
	if (s > 1) {
		return 1.0;
	}
	return s * s * (3.0 - 2.0 * s);
}

double move_toward(double p_from, double p_to, double p_delta) {
	const double d = p_to - p_from;
	if (::fabs(d) <= p_delta) {
		return p_to;
	}
	return p_from + sign_of(d) * p_delta;
}

double deg2rad(double p_deg) {
	return p_deg * 0.017453292519943295;
}
double rad2deg(double p_rad) {
	return p_rad * 57.29577951308232;
}
double linear2db(double p_lin) {
	return ::log(p_lin) * LOG_TO_DB;
}
double db2linear(double p_db) {
	return ::exp(p_db * DB_TO_LOG);
}

Variant wrap(const Variant **p_args, Callable::CallError &r_error) {
	const Variant &value = *p_args[0];
	const Variant &min = *p_args[1];
	const Variant &max = *p_args[2];
	if (!is_number(value)) {
		refuse_argument(r_error, 0, Variant::FLOAT);
		return Variant();
	}
	if (!is_number(min)) {
		refuse_argument(r_error, 1, value.get_type());
		return Variant();
	}
	if (!is_number(max)) {
		refuse_argument(r_error, 2, value.get_type());
		return Variant();
	}
	r_error.error = Callable::CallError::CALL_OK;
	if (value.get_type() == Variant::FLOAT || min.get_type() == Variant::FLOAT || max.get_type() == Variant::FLOAT) {
		return wrapf(double(value), double(min), double(max));
	}
	// The integer branch works on 32-bit values.
	return wrapi(int32_t(value), int32_t(min), int32_t(max));
}

int64_t wrapi(int64_t p_value, int64_t p_min, int64_t p_max) {
	const int64_t range = wrapping_sub(p_max, p_min);
	if (range == 0) {
		return p_min;
	}
	const int64_t offset = remainder(wrapping_sub(p_value, p_min), range);
	return wrapping_add(p_min, remainder(wrapping_add(range, offset), range));
}

double wrapf(double p_value, double p_min, double p_max) {
	const double range = p_max - p_min;
	const double r = ::fabs(range) < TOLERANCE ? p_min : p_value - (range * ::floor((p_value - p_min) / range));
	if (approx_equal(r, p_max)) {
		return p_min;
	}
	return r;
}

void max(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	pick_extreme(Variant::OP_LESS, r_ret, p_args, p_argcount, r_error);
}
int64_t maxi(int64_t p_a, int64_t p_b) {
	return p_a > p_b ? p_a : p_b;
}
double maxf(double p_a, double p_b) {
	return p_a > p_b ? p_a : p_b;
}
void min(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	pick_extreme(Variant::OP_GREATER, r_ret, p_args, p_argcount, r_error);
}
int64_t mini(int64_t p_a, int64_t p_b) {
	return p_a < p_b ? p_a : p_b;
}
double minf(double p_a, double p_b) {
	return p_a < p_b ? p_a : p_b;
}

Variant clamp(const Variant **p_args, Callable::CallError &r_error) {
	Variant r = *p_args[0];
	static const Variant::Operator ops[] = { Variant::OP_LESS, Variant::OP_GREATER };
	for (int i = 0; i < 2; i++) {
		const Variant &bound = *p_args[i + 1];
		bool valid = false;
		Variant result;
		Variant::evaluate(ops[i], r, bound, result, valid);
		if (!valid) {
			refuse_argument(r_error, i + 1, r.get_type());
			return Variant();
		}
		if (result.booleanize()) {
			r = bound;
		}
	}
	r_error.error = Callable::CallError::CALL_OK;
	return r;
}

int64_t clampi(int64_t p_value, int64_t p_min, int64_t p_max) {
	return p_value < p_min ? p_min : (p_value < p_max ? p_value : p_max);
}
double clampf(double p_value, double p_min, double p_max) {
	return p_value < p_min ? p_min : (p_value > p_max ? p_max : p_value);
}

int64_t nearest_po2(int64_t p_value) {
	uint64_t v = uint64_t(p_value) - 1;
	v |= v >> 1;
	v |= v >> 2;
	v |= v >> 4;
	v |= v >> 8;
	v |= v >> 16;
	v |= v >> 32;
	return int64_t(v + 1);
}

double pingpong(double p_value, double p_length) {
	if (p_length != 0) {
		const double t = (p_value - p_length) / (p_length * 2.0);
		return ::fabs((t - ::floor(t)) * p_length * 2.0 - p_length);
	}
	return 0.0;
}

} // namespace VariantUtilityFunctions
