#pragma once

// Clipping a segment against an axis-aligned box, one slab per axis; Rect2 and AABB share it.

#include "core/math/math_defs.h"

// False when the segment from p_from to p_to misses the box from p_begin to p_end. Otherwise
// r_t is the fraction of the segment where it enters the box (0 when it starts inside), and
// r_axis and r_sign name the face it enters through (r_sign 0 when it starts inside).
template <typename V>
bool clip_segment_to_box(const V &p_from, const V &p_to, const V &p_begin, const V &p_end, int p_axes, real_t &r_t, int &r_axis, real_t &r_sign) {
	real_t min = 0;
	real_t max = 1;
	int axis = 0;
	real_t sign = 0;

	for (int i = 0; i < p_axes; i++) {
		const real_t seg_from = p_from[i];
		const real_t seg_to = p_to[i];
		const real_t box_begin = p_begin[i];
		const real_t box_end = p_end[i];
		real_t cmin;
		real_t cmax;
		real_t csign;

		if (seg_from < seg_to) {
			if (seg_from > box_end || seg_to < box_begin) {
				return false;
			}
			const real_t length = seg_to - seg_from;
			cmin = (seg_from < box_begin) ? ((box_begin - seg_from) / length) : 0;
			cmax = (seg_to > box_end) ? ((box_end - seg_from) / length) : 1;
			csign = -1.0f;
		} else {
			// Also the case of no movement on this axis: the rejections above keep the divisions
			// out of reach then.
			if (seg_to > box_end || seg_from < box_begin) {
				return false;
			}
			const real_t length = seg_to - seg_from;
			cmin = (seg_from > box_end) ? (box_end - seg_from) / length : 0;
			cmax = (seg_to < box_begin) ? (box_begin - seg_from) / length : 1;
			csign = 1.0f;
		}

		if (cmin > min) {
			min = cmin;
			axis = i;
			sign = csign;
		}
		if (cmax < max) {
			max = cmax;
		}
		if (max < min) {
			return false;
		}
	}
	r_t = min;
	r_axis = axis;
	r_sign = sign;
	return true;
}
