// The per-pixel colour codec of the uncompressed formats and the operations built on it:
// single pixels, fills, colour adjustment and the used rectangle.

#include "core/io/image.h"
#include "core/math/math_funcs.h"

#include <cmath>
#include <cstring>

namespace {

// v × 255 in double precision, saturated to 0..255 and truncated; NaN gives 0.
uint8_t to_byte(float p_value) {
	const double d = double(p_value) * 255.0;
	if (!(d >= 0.0)) {
		return 0;
	}
	if (d > 255.0) {
		return 255;
	}
	return uint8_t(d);
}

float from_byte(uint8_t p_byte) {
	return float(p_byte / 255.0);
}

// c × p_max in double precision, saturated to 0..p_max and truncated; NaN gives 0.
uint16_t to_field(float p_value, int p_max) {
	const double d = double(p_value) * p_max;
	if (!(d >= 0.0)) {
		return 0;
	}
	if (d > p_max) {
		return uint16_t(p_max);
	}
	return uint16_t(d);
}

uint16_t load_u16(const uint8_t *p_ptr) {
	return uint16_t(p_ptr[0] | (p_ptr[1] << 8));
}

void store_u16(uint8_t *p_ptr, uint16_t p_value) {
	p_ptr[0] = uint8_t(p_value & 0xFF);
	p_ptr[1] = uint8_t(p_value >> 8);
}

uint32_t load_u32(const uint8_t *p_ptr) {
	return uint32_t(p_ptr[0]) | (uint32_t(p_ptr[1]) << 8) | (uint32_t(p_ptr[2]) << 16) | (uint32_t(p_ptr[3]) << 24);
}

void store_u32(uint8_t *p_ptr, uint32_t p_value) {
	for (int i = 0; i < 4; i++) {
		p_ptr[i] = uint8_t(p_value >> (8 * i));
	}
}

float load_float(const uint8_t *p_ptr) {
	const uint32_t bits = load_u32(p_ptr);
	float f;
	memcpy(&f, &bits, 4);
	return f;
}

void store_float(uint8_t *p_ptr, float p_value) {
	uint32_t bits;
	memcpy(&bits, &p_value, 4);
	store_u32(p_ptr, bits);
}

// Truncates toward zero and saturates to 32 bits; NaN gives 0.
int64_t trunc_to_i32(real_t p_value) {
	if (!(p_value == p_value)) {
		return 0;
	}
	if (p_value >= 2147483647.0) {
		return INT32_MAX;
	}
	if (p_value <= -2147483648.0) {
		return INT32_MIN;
	}
	return int64_t(p_value);
}

} // namespace

// ---- Half floats and shared exponents ----

uint16_t Image::make_half_float(float p_value) {
	uint32_t bits;
	memcpy(&bits, &p_value, 4);
	const uint32_t sign = bits >> 31;
	const uint32_t exponent = (bits >> 23) & 0xFF;
	const uint32_t mantissa = bits & 0x7FFFFF;
	if (exponent >= 143) {
		// 2^16 and up, infinities and NaN; a NaN keeps a non-zero mantissa.
		return uint16_t((sign << 15) | 0x7C00 | ((exponent == 255 && mantissa != 0) ? 0x3FF : 0));
	}
	if (exponent <= 112) {
		// Below 2^-14: binary16 could only hold it as a subnormal, which this encoding drops.
		return 0;
	}
	return uint16_t((sign << 15) | ((exponent - 112) << 10) | (mantissa >> 13));
}

float Image::half_to_float(uint16_t p_half) {
	const uint32_t sign = uint32_t(p_half >> 15) << 31;
	uint32_t exponent = (p_half >> 10) & 0x1F;
	uint32_t mantissa = p_half & 0x3FF;
	uint32_t bits;
	if (exponent == 0) {
		if (mantissa == 0) {
			bits = sign;
		} else {
			// Subnormal half: normalise into a float.
			exponent = 113;
			while (!(mantissa & 0x400)) {
				mantissa <<= 1;
				exponent--;
			}
			mantissa &= 0x3FF;
			bits = sign | (exponent << 23) | (mantissa << 13);
		}
	} else if (exponent == 31) {
		bits = sign | 0x7F800000 | (mantissa << 13);
	} else {
		bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
	}
	float f;
	memcpy(&f, &bits, 4);
	return f;
}

uint32_t Image::color_to_rgbe9995(const Color &p_color) {
	const float pow2to9 = 512.0f;
	const float B = 15.0f;
	const float N = 9.0f;
	const float sharedexp = 65408.0f; // (2^9 - 1) / 2^9 * 2^(31 - 15): the largest encodable value.

	// Written so that NaN clamps to 0.
	const float cr = p_color.r > 0.0f ? MIN(p_color.r, sharedexp) : 0.0f;
	const float cg = p_color.g > 0.0f ? MIN(p_color.g, sharedexp) : 0.0f;
	const float cb = p_color.b > 0.0f ? MIN(p_color.b, sharedexp) : 0.0f;
	const float cmax = MAX(cr, MAX(cg, cb));

	const float k = std::floor(std::log(cmax) / 0.6931472f);
	const float expp = k < -B - 1.0f ? 0.0f : k + B + 1.0f;
	const float sMax = std::floor(cmax / std::pow(2.0f, expp - B - N) + 0.5f);
	const float exps = (sMax >= 0.0f && sMax < pow2to9) ? expp : expp + 1.0f;
	const float scale = std::pow(2.0f, exps - B - N);

	const uint32_t sRed = uint32_t(std::floor(cr / scale + 0.5f)) & 0x1FF;
	const uint32_t sGreen = uint32_t(std::floor(cg / scale + 0.5f)) & 0x1FF;
	const uint32_t sBlue = uint32_t(std::floor(cb / scale + 0.5f)) & 0x1FF;
	return sRed | (sGreen << 9) | (sBlue << 18) | (uint32_t(exps) << 27);
}

// ---- Codec ----

Color Image::_get_color_at_ofs(const uint8_t *p_ptr, uint32_t p_ofs) const {
	const uint8_t *p = p_ptr + uint64_t(p_ofs) * get_format_pixel_size(format);
	switch (format) {
		case FORMAT_L8: {
			const float l = from_byte(p[0]);
			return Color(l, l, l, 1);
		}
		case FORMAT_LA8: {
			const float l = from_byte(p[0]);
			return Color(l, l, l, from_byte(p[1]));
		}
		case FORMAT_R8:
			return Color(from_byte(p[0]), 0, 0, 1);
		case FORMAT_RG8:
			return Color(from_byte(p[0]), from_byte(p[1]), 0, 1);
		case FORMAT_RGB8:
			return Color(from_byte(p[0]), from_byte(p[1]), from_byte(p[2]), 1);
		case FORMAT_RGBA8:
			return Color(from_byte(p[0]), from_byte(p[1]), from_byte(p[2]), from_byte(p[3]));
		case FORMAT_RGBA4444: {
			const uint16_t u = load_u16(p);
			return Color(float(((u >> 12) & 0xF) / 15.0), float(((u >> 8) & 0xF) / 15.0), float(((u >> 4) & 0xF) / 15.0), float((u & 0xF) / 15.0));
		}
		case FORMAT_RGB565: {
			const uint16_t u = load_u16(p);
			return Color(float((u & 0x1F) / 31.0), float(((u >> 5) & 0x3F) / 63.0), float(((u >> 11) & 0x1F) / 31.0), 1);
		}
		case FORMAT_RF:
			return Color(load_float(p), 0, 0, 1);
		case FORMAT_RGF:
			return Color(load_float(p), load_float(p + 4), 0, 1);
		case FORMAT_RGBF:
			return Color(load_float(p), load_float(p + 4), load_float(p + 8), 1);
		case FORMAT_RGBAF:
			return Color(load_float(p), load_float(p + 4), load_float(p + 8), load_float(p + 12));
		case FORMAT_RH:
			return Color(half_to_float(load_u16(p)), 0, 0, 1);
		case FORMAT_RGH:
			return Color(half_to_float(load_u16(p)), half_to_float(load_u16(p + 2)), 0, 1);
		case FORMAT_RGBH:
			return Color(half_to_float(load_u16(p)), half_to_float(load_u16(p + 2)), half_to_float(load_u16(p + 4)), 1);
		case FORMAT_RGBAH:
			return Color(half_to_float(load_u16(p)), half_to_float(load_u16(p + 2)), half_to_float(load_u16(p + 4)), half_to_float(load_u16(p + 6)));
		case FORMAT_RGBE9995:
			return Color::from_rgbe9995(load_u32(p));
		default: {
			ERR_FAIL_V_MSG(Color(), "Can't get_pixel() on compressed image, sorry.");
		}
	}
}

void Image::_set_color_at_ofs(uint8_t *p_ptr, uint32_t p_ofs, const Color &p_color) {
	uint8_t *p = p_ptr + uint64_t(p_ofs) * get_format_pixel_size(format);
	switch (format) {
		case FORMAT_L8:
			p[0] = to_byte(MAX(p_color.r, MAX(p_color.g, p_color.b)));
			break;
		case FORMAT_LA8:
			p[0] = to_byte(MAX(p_color.r, MAX(p_color.g, p_color.b)));
			p[1] = to_byte(p_color.a);
			break;
		case FORMAT_R8:
			p[0] = to_byte(p_color.r);
			break;
		case FORMAT_RG8:
			p[0] = to_byte(p_color.r);
			p[1] = to_byte(p_color.g);
			break;
		case FORMAT_RGB8:
			p[0] = to_byte(p_color.r);
			p[1] = to_byte(p_color.g);
			p[2] = to_byte(p_color.b);
			break;
		case FORMAT_RGBA8:
			p[0] = to_byte(p_color.r);
			p[1] = to_byte(p_color.g);
			p[2] = to_byte(p_color.b);
			p[3] = to_byte(p_color.a);
			break;
		case FORMAT_RGBA4444:
			store_u16(p, uint16_t((to_field(p_color.r, 15) << 12) | (to_field(p_color.g, 15) << 8) | (to_field(p_color.b, 15) << 4) | to_field(p_color.a, 15)));
			break;
		case FORMAT_RGB565:
			store_u16(p, uint16_t(to_field(p_color.r, 31) | (to_field(p_color.g, 63) << 5) | (to_field(p_color.b, 31) << 11)));
			break;
		case FORMAT_RGBAF:
			store_float(p + 12, p_color.a);
			[[fallthrough]];
		case FORMAT_RGBF:
			store_float(p + 8, p_color.b);
			[[fallthrough]];
		case FORMAT_RGF:
			store_float(p + 4, p_color.g);
			[[fallthrough]];
		case FORMAT_RF:
			store_float(p, p_color.r);
			break;
		case FORMAT_RGBAH:
			store_u16(p + 6, make_half_float(p_color.a));
			[[fallthrough]];
		case FORMAT_RGBH:
			store_u16(p + 4, make_half_float(p_color.b));
			[[fallthrough]];
		case FORMAT_RGH:
			store_u16(p + 2, make_half_float(p_color.g));
			[[fallthrough]];
		case FORMAT_RH:
			store_u16(p, make_half_float(p_color.r));
			break;
		case FORMAT_RGBE9995:
			store_u32(p, color_to_rgbe9995(p_color));
			break;
		default: {
			ERR_FAIL_MSG("Can't set_pixel() on compressed image, sorry.");
		}
	}
}

void Image::_replicate_first_pixel(uint8_t *p_run, int p_pixel_size, int p_count) {
	int offset = 1;
	int stride = 1;
	while (offset + stride <= p_count) {
		memcpy(p_run + size_t(offset) * p_pixel_size, p_run, size_t(stride) * p_pixel_size);
		offset += stride;
		stride *= 2;
	}
	if (offset < p_count) {
		memcpy(p_run + size_t(offset) * p_pixel_size, p_run, size_t(p_count - offset) * p_pixel_size);
	}
}

// ---- Pixels ----

Color Image::get_pixel(int p_x, int p_y) const {
	ERR_FAIL_INDEX_V(p_x, width, Color());
	ERR_FAIL_INDEX_V(p_y, height, Color());
	return _get_color_at_ofs(data.ptr(), uint32_t(p_y) * uint32_t(width) + uint32_t(p_x));
}

void Image::set_pixel(int p_x, int p_y, const Color &p_color) {
	ERR_FAIL_INDEX(p_x, width);
	ERR_FAIL_INDEX(p_y, height);
	_set_color_at_ofs(data.ptrw(), uint32_t(p_y) * uint32_t(width) + uint32_t(p_x), p_color);
}

void Image::fill(const Color &p_color) {
	ERR_FAIL_COND_MSG(!_can_modify(format), "Cannot fill in compressed or custom image formats.");
	if (data.size() == 0) {
		return;
	}
	uint8_t *ptr = data.ptrw();
	_set_color_at_ofs(ptr, 0, p_color);
	_replicate_first_pixel(ptr, get_format_pixel_size(format), width * height);
}

void Image::fill_rect(const Rect2 &p_rect, const Color &p_color) {
	ERR_FAIL_COND_MSG(!_can_modify(format), "Cannot fill rect in compressed or custom image formats.");

	const int64_t x = trunc_to_i32(p_rect.position.x + MIN(p_rect.size.x, (real_t)0));
	const int64_t y = trunc_to_i32(p_rect.position.y + MIN(p_rect.size.y, (real_t)0));
	const int64_t w = trunc_to_i32(Math::abs(p_rect.size.x));
	const int64_t h = trunc_to_i32(Math::abs(p_rect.size.y));

	const int64_t x0 = MAX(x, (int64_t)0);
	const int64_t y0 = MAX(y, (int64_t)0);
	const int64_t x1 = MIN(x + w, (int64_t)width);
	const int64_t y1 = MIN(y + h, (int64_t)height);
	if (x1 <= x0 || y1 <= y0) {
		return;
	}
	const int rw = int(x1 - x0);
	const int rh = int(y1 - y0);
	const int pixel_size = get_format_pixel_size(format);

	uint8_t *ptr = data.ptrw();
	uint8_t *first = ptr + (size_t(y0) * width + size_t(x0)) * pixel_size;
	_set_color_at_ofs(first, 0, p_color);
	if (rw == width) {
		_replicate_first_pixel(first, pixel_size, width * rh);
		return;
	}
	_replicate_first_pixel(first, pixel_size, rw);
	for (int row = 1; row < rh; row++) {
		memcpy(first + size_t(row) * width * pixel_size, first, size_t(rw) * pixel_size);
	}
}

void Image::adjust_bcs(float p_brightness, float p_contrast, float p_saturation) {
	ERR_FAIL_COND_MSG(!_can_modify(format), "Cannot adjust_bcs in compressed or custom image formats.");
	if (data.size() == 0) {
		return;
	}
	uint8_t *ptr = data.ptrw();
	const uint32_t count = uint32_t(data.size() / get_format_pixel_size(format));
	for (uint32_t i = 0; i < count; i++) {
		Color c = _get_color_at_ofs(ptr, i);
		float *channels[3] = { &c.r, &c.g, &c.b };
		for (float *v : channels) {
			*v = (*v * p_brightness - 0.5f) * p_contrast + 0.5f;
		}
		const float centre = (c.r + c.g + c.b) / 3.0f;
		for (float *v : channels) {
			*v = (*v - centre) * p_saturation + centre;
		}
		_set_color_at_ofs(ptr, i, c);
	}
}

Rect2 Image::get_used_rect() const {
	if (format != FORMAT_LA8 && format != FORMAT_RGBA8 && format != FORMAT_RGBA4444 && format != FORMAT_RGB565 && format != FORMAT_RGBAF && format != FORMAT_RGBAH) {
		return Rect2(0, 0, width, height);
	}
	if (data.size() == 0) {
		return Rect2();
	}
	int minx = INT32_MAX, miny = INT32_MAX;
	int maxx = -1, maxy = -1;
	const uint8_t *ptr = data.ptr();
	for (int j = 0; j < height; j++) {
		for (int i = 0; i < width; i++) {
			if (!(_get_color_at_ofs(ptr, uint32_t(j) * width + i).a > 0)) {
				continue;
			}
			minx = MIN(minx, i);
			maxx = MAX(maxx, i);
			miny = MIN(miny, j);
			maxy = MAX(maxy, j);
		}
	}
	if (maxx == -1) {
		return Rect2();
	}
	return Rect2(minx, miny, maxx - minx + 1, maxy - miny + 1);
}

// ---- Blitting and blending ----

void Image::_clip_blit_rects(const Ref<Image> &p_src, const Rect2 &p_src_rect, const Vector2 &p_dest, Rect2i &r_clipped_src, Vector2i &r_dest) const {
	// 64-bit so that moving a saturated coordinate cannot overflow.
	int64_t x = trunc_to_i32(p_src_rect.position.x);
	int64_t y = trunc_to_i32(p_src_rect.position.y);
	int64_t w = trunc_to_i32(p_src_rect.size.x);
	int64_t h = trunc_to_i32(p_src_rect.size.y);
	int64_t dx = trunc_to_i32(p_dest.x);
	int64_t dy = trunc_to_i32(p_dest.y);
	if (x < 0) {
		dx -= x;
		w += x;
		x = 0;
	}
	if (y < 0) {
		dy -= y;
		h += y;
		y = 0;
	}
	if (dx < 0) {
		x -= dx;
		w += dx;
		dx = 0;
	}
	if (dy < 0) {
		y -= dy;
		h += dy;
		dy = 0;
	}
	w = MIN(w, MIN(int64_t(p_src->width) - x, int64_t(width) - dx));
	h = MIN(h, MIN(int64_t(p_src->height) - y, int64_t(height) - dy));
	if (w <= 0 || h <= 0) {
		r_clipped_src = Rect2i();
		r_dest = Vector2i();
		return;
	}
	r_clipped_src = Rect2i(int32_t(x), int32_t(y), int32_t(w), int32_t(h));
	r_dest = Vector2i(int32_t(dx), int32_t(dy));
}

void Image::blit_rect(const Ref<Image> &p_src, const Rect2 &p_src_rect, const Vector2 &p_dest) {
	ERR_FAIL_COND_MSG(p_src.is_null(), "It's not a reference to a valid Image object.");
	const int dsize = data.size();
	const int srcdsize = p_src->data.size();
	ERR_FAIL_COND(dsize == 0);
	ERR_FAIL_COND(srcdsize == 0);
	ERR_FAIL_COND(format != p_src->format);
	ERR_FAIL_COND_MSG(!_can_modify(format), "Cannot blit_rect in compressed or custom image formats.");

	Rect2i clipped;
	Vector2i dest;
	_clip_blit_rects(p_src, p_src_rect, p_dest, clipped, dest);
	if (clipped.size.x <= 0 || clipped.size.y <= 0) {
		return;
	}
	// Keeps the source bytes alive and apart from ours even when p_src is this image.
	const Vector<uint8_t> src_data = p_src->data;
	const int src_width = p_src->width;
	uint8_t *dst = data.ptrw();
	const uint8_t *src = src_data.ptr();
	const size_t pixel_size = get_format_pixel_size(format);
	for (int i = 0; i < clipped.size.y; i++) {
		const size_t src_ofs = (size_t(clipped.position.y + i) * src_width + clipped.position.x) * pixel_size;
		const size_t dst_ofs = (size_t(dest.y + i) * width + dest.x) * pixel_size;
		memmove(dst + dst_ofs, src + src_ofs, size_t(clipped.size.x) * pixel_size);
	}
}

void Image::blit_rect_mask(const Ref<Image> &p_src, const Ref<Image> &p_mask, const Rect2 &p_src_rect, const Vector2 &p_dest) {
	ERR_FAIL_COND_MSG(p_src.is_null(), "It's not a reference to a valid Image object.");
	ERR_FAIL_COND_MSG(p_mask.is_null(), "It's not a reference to a valid Image object.");
	const int dsize = data.size();
	const int srcdsize = p_src->data.size();
	const int maskdsize = p_mask->data.size();
	ERR_FAIL_COND(dsize == 0);
	ERR_FAIL_COND(srcdsize == 0);
	ERR_FAIL_COND(maskdsize == 0);
	ERR_FAIL_COND_MSG(p_src->width != p_mask->width, "Source image width is different from mask width.");
	ERR_FAIL_COND_MSG(p_src->height != p_mask->height, "Source image height is different from mask height.");
	ERR_FAIL_COND(format != p_src->format);
	ERR_FAIL_COND_MSG(!_can_modify(format), "Cannot blit_rect_mask in compressed or custom image formats.");

	Rect2i clipped;
	Vector2i dest;
	_clip_blit_rects(p_src, p_src_rect, p_dest, clipped, dest);
	if (clipped.size.x <= 0 || clipped.size.y <= 0) {
		return;
	}
	const Vector<uint8_t> src_data = p_src->data;
	const Ref<Image> mask = p_mask;
	const int src_width = p_src->width;
	uint8_t *dst = data.ptrw();
	const uint8_t *src = src_data.ptr();
	const size_t pixel_size = get_format_pixel_size(format);
	for (int i = 0; i < clipped.size.y; i++) {
		for (int j = 0; j < clipped.size.x; j++) {
			const int sx = clipped.position.x + j;
			const int sy = clipped.position.y + i;
			if (mask->get_pixel(sx, sy).a == 0) {
				continue;
			}
			const size_t src_ofs = (size_t(sy) * src_width + sx) * pixel_size;
			const size_t dst_ofs = (size_t(dest.y + i) * width + dest.x + j) * pixel_size;
			memcpy(dst + dst_ofs, src + src_ofs, pixel_size);
		}
	}
}

namespace {

Color blend_over(const Color &p_dst, const Color &p_src) {
	Color r;
	r.a = p_dst.a * (1.0f - p_src.a) + p_src.a;
	if (r.a == 0.0f) {
		return Color(0, 0, 0, 0);
	}
	r.r = (p_src.r * p_src.a + (p_dst.r * p_dst.a) * (1.0f - p_src.a)) / r.a;
	r.g = (p_src.g * p_src.a + (p_dst.g * p_dst.a) * (1.0f - p_src.a)) / r.a;
	r.b = (p_src.b * p_src.a + (p_dst.b * p_dst.a) * (1.0f - p_src.a)) / r.a;
	return r;
}

} // namespace

void Image::blend_rect(const Ref<Image> &p_src, const Rect2 &p_src_rect, const Vector2 &p_dest) {
	ERR_FAIL_COND_MSG(p_src.is_null(), "It's not a reference to a valid Image object.");
	const int dsize = data.size();
	const int srcdsize = p_src->data.size();
	ERR_FAIL_COND(dsize == 0);
	ERR_FAIL_COND(srcdsize == 0);
	ERR_FAIL_COND(format != p_src->format);

	Rect2i clipped;
	Vector2i dest;
	_clip_blit_rects(p_src, p_src_rect, p_dest, clipped, dest);
	if (clipped.size.x <= 0 || clipped.size.y <= 0) {
		return;
	}
	const Ref<Image> src = p_src;
	for (int i = 0; i < clipped.size.y; i++) {
		for (int j = 0; j < clipped.size.x; j++) {
			const Color sc = src->get_pixel(clipped.position.x + j, clipped.position.y + i);
			if (sc.a == 0) {
				continue;
			}
			const int x = dest.x + j;
			const int y = dest.y + i;
			set_pixel(x, y, blend_over(get_pixel(x, y), sc));
		}
	}
}

void Image::blend_rect_mask(const Ref<Image> &p_src, const Ref<Image> &p_mask, const Rect2 &p_src_rect, const Vector2 &p_dest) {
	ERR_FAIL_COND_MSG(p_src.is_null(), "It's not a reference to a valid Image object.");
	ERR_FAIL_COND_MSG(p_mask.is_null(), "It's not a reference to a valid Image object.");
	const int dsize = data.size();
	const int srcdsize = p_src->data.size();
	const int maskdsize = p_mask->data.size();
	ERR_FAIL_COND(dsize == 0);
	ERR_FAIL_COND(srcdsize == 0);
	ERR_FAIL_COND(maskdsize == 0);
	ERR_FAIL_COND_MSG(p_src->width != p_mask->width, "Source image width is different from mask width.");
	ERR_FAIL_COND_MSG(p_src->height != p_mask->height, "Source image height is different from mask height.");
	ERR_FAIL_COND(format != p_src->format);

	Rect2i clipped;
	Vector2i dest;
	_clip_blit_rects(p_src, p_src_rect, p_dest, clipped, dest);
	if (clipped.size.x <= 0 || clipped.size.y <= 0) {
		return;
	}
	const Ref<Image> src = p_src;
	const Ref<Image> mask = p_mask;
	for (int i = 0; i < clipped.size.y; i++) {
		for (int j = 0; j < clipped.size.x; j++) {
			const int sx = clipped.position.x + j;
			const int sy = clipped.position.y + i;
			if (mask->get_pixel(sx, sy).a == 0) {
				continue;
			}
			const Color sc = src->get_pixel(sx, sy);
			if (sc.a == 0) {
				continue;
			}
			const int x = dest.x + j;
			const int y = dest.y + i;
			set_pixel(x, y, blend_over(get_pixel(x, y), sc));
		}
	}
}
