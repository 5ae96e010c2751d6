#pragma once

// Scalar type and tolerances shared by every math value type.

#include "core/typedefs.h"

// Real components of the value types are single precision.
typedef float real_t;

// Approximate equality of reals: equal, or within this fraction of the receiver's magnitude
// (never less than this absolute amount).
constexpr real_t APPROX_EPSILON = 0.00001f;
constexpr double APPROX_EPSILON_DOUBLE = 1e-5;
// Geometric tests (parallel planes, segment crossings) compare against this.
constexpr real_t CMP_EPSILON = 0.00001f;
// A vector or quaternion is normalized when its squared length is within this of 1.
constexpr real_t NORMALIZED_TOLERANCE = 0.001f;

constexpr double Math_PI = 3.1415926535897932384626433833;
constexpr double Math_TAU = 6.2831853071795864769252867666;
constexpr real_t Math_SQRT12 = 0.70710677f;

// Left-to-right product of the elementary rotations a set of Euler angles stands for.
enum EulerOrder {
	EULER_ORDER_XYZ,
	EULER_ORDER_XZY,
	EULER_ORDER_YXZ,
	EULER_ORDER_YZX,
	EULER_ORDER_ZXY,
	EULER_ORDER_ZYX,
};
