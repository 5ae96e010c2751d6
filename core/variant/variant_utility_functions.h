#pragma once

// The bodies of the global utility functions, callable from C++ as plain functions. The
// registry (core/variant/variant_utility.cpp) wraps each in its three calling forms.
// Functions that can refuse their arguments take the argument list and a call error.

#include "core/variant/variant.h"

namespace VariantUtilityFunctions {

// Math.
double sin(double p_angle_rad);
double cos(double p_angle_rad);
double tan(double p_angle_rad);
double sinh(double p_x);
double cosh(double p_x);
double tanh(double p_x);
double asin(double p_x);
double acos(double p_x);
double atan(double p_x);
double atan2(double p_y, double p_x);
double sqrt(double p_x);
double fmod(double p_x, double p_y);
double fposmod(double p_x, double p_y);
// A zero divisor is reported and gives 0.
int64_t posmod(int64_t p_x, int64_t p_y);
double floor(double p_x);
double ceil(double p_x);
double round(double p_x);
Variant abs(const Variant **p_args, Callable::CallError &r_error);
double absf(double p_x);
int64_t absi(int64_t p_x);
Variant sign(const Variant **p_args, Callable::CallError &r_error);
double signf(double p_x);
int64_t signi(int64_t p_x);
double pow(double p_base, double p_exp);
double log(double p_x);
double exp(double p_x);
bool is_nan(double p_x);
bool is_inf(double p_x);
bool is_equal_approx(double p_a, double p_b);
bool is_zero_approx(double p_x);
double ease(double p_x, double p_curve);
int64_t step_decimals(double p_x);
double snapped(double p_x, double p_step);
double lerp(double p_from, double p_to, double p_weight);
double cubic_interpolate(double p_from, double p_to, double p_pre, double p_post, double p_weight);
double bezier_interpolate(double p_start, double p_control_1, double p_control_2, double p_end, double p_t);
double lerp_angle(double p_from, double p_to, double p_weight);
double inverse_lerp(double p_from, double p_to, double p_weight);
double range_lerp(double p_value, double p_istart, double p_istop, double p_ostart, double p_ostop);
double smoothstep(double p_from, double p_to, double p_x);
double move_toward(double p_from, double p_to, double p_delta);
double deg2rad(double p_deg);
double rad2deg(double p_rad);
double linear2db(double p_lin);
double db2linear(double p_db);
Variant wrap(const Variant **p_args, Callable::CallError &r_error);
int64_t wrapi(int64_t p_value, int64_t p_min, int64_t p_max);
double wrapf(double p_value, double p_min, double p_max);
void max(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
int64_t maxi(int64_t p_a, int64_t p_b);
double maxf(double p_a, double p_b);
void min(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
int64_t mini(int64_t p_a, int64_t p_b);
double minf(double p_a, double p_b);
Variant clamp(const Variant **p_args, Callable::CallError &r_error);
int64_t clampi(int64_t p_value, int64_t p_min, int64_t p_max);
double clampf(double p_value, double p_min, double p_max);
int64_t nearest_po2(int64_t p_value);
double pingpong(double p_value, double p_length);

// Random.
void randomize();
int64_t randi();
double randf();
int64_t randi_range(int64_t p_from, int64_t p_to);
double randf_range(double p_from, double p_to);
double randfn(double p_mean, double p_deviation);
void seed(int64_t p_base);
PackedInt64Array rand_from_seed(int64_t p_seed);

// General.
Variant weakref(const Variant **p_args, Callable::CallError &r_error);
int64_t _typeof(const Variant &p_variable);
void str(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
String error_string(int64_t p_error);
void print(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
void print_rich(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
void printerr(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
void printt(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
void prints(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
void printraw(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
void print_verbose(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
void push_error(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
void push_warning(Variant *r_ret, const Variant **p_args, int p_argcount, Callable::CallError &r_error);
String var2str(const Variant &p_variable);
Variant str2var(const String &p_string);
PackedByteArray var2bytes(const Variant &p_variable);
Variant bytes2var(const PackedByteArray &p_bytes);
PackedByteArray var2bytes_with_objects(const Variant &p_variable);
Variant bytes2var_with_objects(const PackedByteArray &p_bytes);
int64_t hash(const Variant &p_variable);
Object *instance_from_id(int64_t p_instance_id);
bool is_instance_id_valid(int64_t p_id);
bool is_instance_valid(const Variant &p_instance);
int64_t rid_allocate_id();
::RID rid_from_int64(int64_t p_base);

} // namespace VariantUtilityFunctions
