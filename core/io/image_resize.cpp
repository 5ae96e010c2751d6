// Resizing: one kernel per interpolation mode, component type (8-bit, float, half) and channel
// count, over level 0 or a chosen mipmap level; the chain is rebuilt afterwards.

#include "core/io/image.h"
#include "core/math/math_funcs.h"

#include <cmath>
#include <cstring>

namespace {

// Component types: how a sample is read as a number and how a filtered value is stored.
struct U8 {
	typedef uint8_t T;
	static float to_float(T p_v) { return p_v; }
	static T from_real(double p_v) {
		// Through a float, then rounded half to even and saturated; NaN gives 0.
		const float v = std::nearbyint(float(p_v));
		if (!(v >= 0.0f)) {
			return 0;
		}
		if (v >= 255.0f) {
			return 255;
		}
		return T(v);
	}
};

struct F32 {
	typedef float T;
	static float to_float(T p_v) { return p_v; }
	static T from_real(double p_v) { return float(p_v); }
};

struct H16 {
	typedef uint16_t T;
	static float to_float(T p_v) { return Image::half_to_float(p_v); }
	static T from_real(double p_v) { return Image::make_half_float(float(p_v)); }
};

template <class K, int CC>
struct Pixels {
	typedef typename K::T T;
	const uint8_t *src;
	uint8_t *dst;

	void load(int p_index, T *r_px) const { memcpy(r_px, src + size_t(p_index) * CC * sizeof(T), CC * sizeof(T)); }
	void store(int p_index, const T *p_px) { memcpy(dst + size_t(p_index) * CC * sizeof(T), p_px, CC * sizeof(T)); }
};

int64_t floor_div256(int64_t p_v) {
	return p_v >= 0 ? p_v / 256 : -((-p_v + 255) / 256);
}

// Source rows (or columns) and weight of one destination row in 24.8 fixed point.
void bilinear_coord(int p_dst, int p_src_size, int p_dst_size, int &r_lo, int &r_hi, int &r_frac) {
	const int64_t v = int64_t((p_dst + 0.5) * p_src_size * 256.0 / p_dst_size);
	r_lo = v < 128 ? 0 : int((v - 128) >> 8);
	r_hi = int(MIN((v + 128) >> 8, int64_t(p_src_size - 1)));
	r_frac = int((v - 128) & 0xFF);
}

template <class K, int CC>
void resample_bilinear(const uint8_t *p_src, uint8_t *p_dst, int p_src_w, int p_src_h, int p_dst_w, int p_dst_h) {
	typedef typename K::T T;
	Pixels<K, CC> px{ p_src, p_dst };
	for (int y = 0; y < p_dst_h; y++) {
		int y0, y1, fy;
		bilinear_coord(y, p_src_h, p_dst_h, y0, y1, fy);
		for (int x = 0; x < p_dst_w; x++) {
			int x0, x1, fx;
			bilinear_coord(x, p_src_w, p_dst_w, x0, x1, fx);
			T tl[CC], tr[CC], bl[CC], br[CC], out[CC];
			px.load(y0 * p_src_w + x0, tl);
			px.load(y0 * p_src_w + x1, tr);
			px.load(y1 * p_src_w + x0, bl);
			px.load(y1 * p_src_w + x1, br);
			for (int c = 0; c < CC; c++) {
				if (sizeof(T) == 1) {
					const int64_t top = int64_t(tl[c]) * 256 + (int64_t(tr[c]) - tl[c]) * fx;
					const int64_t bottom = int64_t(bl[c]) * 256 + (int64_t(br[c]) - bl[c]) * fx;
					const int64_t v = top + floor_div256((bottom - top) * fy);
					out[c] = T(floor_div256(v));
				} else {
					const float u = fx / 256.0f;
					const float w = fy / 256.0f;
					const float t = K::to_float(tl[c]) + (K::to_float(tr[c]) - K::to_float(tl[c])) * u;
					const float b = K::to_float(bl[c]) + (K::to_float(br[c]) - K::to_float(bl[c])) * u;
					out[c] = K::from_real(t + (b - t) * w);
				}
			}
			px.store(y * p_dst_w + x, out);
		}
	}
}

// Keys' cubic with a = -0.5.
double cubic_weight(double p_x) {
	const double t = std::fabs(p_x);
	if (t <= 1.0) {
		return 1.5 * t * t * t - 2.5 * t * t + 1.0;
	}
	if (t < 2.0) {
		return -0.5 * t * t * t + 2.5 * t * t - 4.0 * t + 2.0;
	}
	return 0.0;
}

template <class K, int CC>
void resample_cubic(const uint8_t *p_src, uint8_t *p_dst, int p_src_w, int p_src_h, int p_dst_w, int p_dst_h) {
	typedef typename K::T T;
	Pixels<K, CC> px{ p_src, p_dst };
	const double ratio_x = double(p_src_w) / p_dst_w;
	const double ratio_y = double(p_src_h) / p_dst_h;
	for (int y = 0; y < p_dst_h; y++) {
		const double oy = y * ratio_y - 0.5;
		const int iy = int(oy);
		const double dy = oy - iy;
		for (int x = 0; x < p_dst_w; x++) {
			const double ox = x * ratio_x - 0.5;
			const int ix = int(ox);
			const double dx = ox - ix;
			double sum[CC] = {};
			for (int m = -1; m <= 2; m++) {
				const int sy = CLAMP(iy + m, 0, p_src_h - 1);
				const double wy = cubic_weight(dy - m);
				for (int n = -1; n <= 2; n++) {
					const int sx = CLAMP(ix + n, 0, p_src_w - 1);
					const double w = cubic_weight(n - dx) * wy;
					T sample[CC];
					px.load(sy * p_src_w + sx, sample);
					for (int c = 0; c < CC; c++) {
						sum[c] += w * K::to_float(sample[c]);
					}
				}
			}
			T out[CC];
			for (int c = 0; c < CC; c++) {
				out[c] = K::from_real(sum[c]);
			}
			px.store(y * p_dst_w + x, out);
		}
	}
}

float lanczos(float p_x) {
	const float pi = 3.1415927f;
	if (std::fabs(p_x) >= 3.0f) {
		return 0.0f;
	}
	auto sinc = [](float t) { return t == 0.0f ? 1.0f : std::sin(t) / t; };
	return sinc(pi * p_x) * sinc(pi * p_x / 3.0f);
}

// One separable pass: p_count lines of p_src_len samples become lines of p_dst_len samples.
// Samples p_src_stride apart along a line, lines p_line_stride apart; results are floats.
struct LanczosWindow {
	int start = 0;
	int end = -1;
	Vector<float> weights;
	float total = 0.0f;
};

LanczosWindow lanczos_window(int p_dst, int p_src_len, int p_dst_len) {
	const float scale = float(p_src_len) / p_dst_len;
	const float f = MAX(scale, 1.0f);
	const int r = int(3.0f * f);
	const float c = (p_dst + 0.5f) * scale;
	LanczosWindow win;
	win.start = MAX(0, int(c) - r + 1);
	win.end = MIN(p_src_len - 1, int(c) + r);
	win.weights.resize(MAX(0, win.end - win.start + 1));
	for (int t = win.start; t <= win.end; t++) {
		const float w = lanczos((t + 0.5f - c) / f);
		win.weights.write[t - win.start] = w;
		win.total += w;
	}
	return win;
}

template <class K, int CC>
void resample_lanczos(const uint8_t *p_src, uint8_t *p_dst, int p_src_w, int p_src_h, int p_dst_w, int p_dst_h) {
	typedef typename K::T T;
	Pixels<K, CC> px{ p_src, p_dst };
	Vector<float> buffer;
	buffer.resize(p_src_h * p_dst_w * CC);
	float *buf = buffer.ptrw();

	for (int x = 0; x < p_dst_w; x++) {
		const LanczosWindow win = lanczos_window(x, p_src_w, p_dst_w);
		for (int y = 0; y < p_src_h; y++) {
			float sum[CC] = {};
			for (int t = win.start; t <= win.end; t++) {
				T sample[CC];
				px.load(y * p_src_w + t, sample);
				for (int c = 0; c < CC; c++) {
					sum[c] += win.weights[t - win.start] * K::to_float(sample[c]);
				}
			}
			for (int c = 0; c < CC; c++) {
				buf[(size_t(y) * p_dst_w + x) * CC + c] = sum[c] / win.total;
			}
		}
	}
	for (int y = 0; y < p_dst_h; y++) {
		const LanczosWindow win = lanczos_window(y, p_src_h, p_dst_h);
		for (int x = 0; x < p_dst_w; x++) {
			float sum[CC] = {};
			for (int t = win.start; t <= win.end; t++) {
				for (int c = 0; c < CC; c++) {
					sum[c] += win.weights[t - win.start] * buf[(size_t(t) * p_dst_w + x) * CC + c];
				}
			}
			T out[CC];
			for (int c = 0; c < CC; c++) {
				out[c] = K::from_real(sum[c] / win.total);
			}
			px.store(y * p_dst_w + x, out);
		}
	}
}

void resample_nearest(const uint8_t *p_src, uint8_t *p_dst, int p_pixel_size, int p_src_w, int p_src_h, int p_dst_w, int p_dst_h) {
	for (int y = 0; y < p_dst_h; y++) {
		const int64_t sy = int64_t(y) * p_src_h / p_dst_h;
		for (int x = 0; x < p_dst_w; x++) {
			const int64_t sx = int64_t(x) * p_src_w / p_dst_w;
			memcpy(p_dst + (size_t(y) * p_dst_w + x) * p_pixel_size, p_src + (size_t(sy) * p_src_w + sx) * p_pixel_size, p_pixel_size);
		}
	}
}

typedef void (*Kernel)(const uint8_t *, uint8_t *, int, int, int, int);

template <template <class, int> class M>
struct KernelTable {
	static Kernel get(Image::Format p_format) {
		switch (p_format) {
			case Image::FORMAT_L8:
			case Image::FORMAT_R8:
				return &M<U8, 1>::run;
			case Image::FORMAT_LA8:
			case Image::FORMAT_RG8:
				return &M<U8, 2>::run;
			case Image::FORMAT_RGB8:
				return &M<U8, 3>::run;
			case Image::FORMAT_RGBA8:
				return &M<U8, 4>::run;
			case Image::FORMAT_RF:
				return &M<F32, 1>::run;
			case Image::FORMAT_RGF:
				return &M<F32, 2>::run;
			case Image::FORMAT_RGBF:
				return &M<F32, 3>::run;
			case Image::FORMAT_RGBAF:
				return &M<F32, 4>::run;
			case Image::FORMAT_RH:
				return &M<H16, 1>::run;
			case Image::FORMAT_RGH:
				return &M<H16, 2>::run;
			case Image::FORMAT_RGBH:
				return &M<H16, 3>::run;
			case Image::FORMAT_RGBAH:
				return &M<H16, 4>::run;
			default:
				return nullptr;
		}
	}
};

template <class K, int CC>
struct Bilinear {
	static void run(const uint8_t *s, uint8_t *d, int sw, int sh, int dw, int dh) { resample_bilinear<K, CC>(s, d, sw, sh, dw, dh); }
};
template <class K, int CC>
struct Cubic {
	static void run(const uint8_t *s, uint8_t *d, int sw, int sh, int dw, int dh) { resample_cubic<K, CC>(s, d, sw, sh, dw, dh); }
};
template <class K, int CC>
struct Lanczos {
	static void run(const uint8_t *s, uint8_t *d, int sw, int sh, int dw, int dh) { resample_lanczos<K, CC>(s, d, sw, sh, dw, dh); }
};

bool has_kernel(Image::Format p_format) {
	return KernelTable<Bilinear>::get(p_format) != nullptr;
}

// Blends two resampled levels: p_first weighs p_weight, the result lands in p_second.
void blend_levels(Image::Format p_format, const uint8_t *p_first, uint8_t *p_second, int p_pixels, float p_weight) {
	const int ps = Image::get_format_pixel_size(p_format);
	if (p_format <= Image::FORMAT_RGBA8) {
		const uint32_t w8 = uint32_t(MIN(int(p_weight * 256.0f), 256));
		for (int64_t i = 0; i < int64_t(p_pixels) * ps; i++) {
			p_second[i] = uint8_t((p_second[i] * (256 - w8) + p_first[i] * w8) >> 8);
		}
		return;
	}
	if (p_format <= Image::FORMAT_RGBAF) {
		for (int64_t i = 0; i < int64_t(p_pixels) * ps / 4; i++) {
			float a, b;
			memcpy(&a, p_first + i * 4, 4);
			memcpy(&b, p_second + i * 4, 4);
			b = b * (1.0f - p_weight) + a * p_weight;
			memcpy(p_second + i * 4, &b, 4);
		}
		return;
	}
	for (int64_t i = 0; i < int64_t(p_pixels) * ps / 2; i++) {
		uint16_t a, b;
		memcpy(&a, p_first + i * 2, 2);
		memcpy(&b, p_second + i * 2, 2);
		b = Image::make_half_float(Image::half_to_float(b) * (1.0f - p_weight) + Image::half_to_float(a) * p_weight);
		memcpy(p_second + i * 2, &b, 2);
	}
}

} // namespace

void Image::_resize_level(Image &r_dst, int p_interpolation) const {
	const uint8_t *src = data.ptr();
	uint8_t *dst = r_dst.data.ptrw();
	const int dw = r_dst.width;
	const int dh = r_dst.height;
	switch (p_interpolation) {
		case INTERPOLATE_NEAREST:
			resample_nearest(src, dst, get_format_pixel_size(format), width, height, dw, dh);
			break;
		case INTERPOLATE_BILINEAR:
			KernelTable<Bilinear>::get(format)(src, dst, width, height, dw, dh);
			break;
		case INTERPOLATE_CUBIC:
			KernelTable<Cubic>::get(format)(src, dst, width, height, dw, dh);
			break;
		case INTERPOLATE_LANCZOS:
			KernelTable<Lanczos>::get(format)(src, dst, width, height, dw, dh);
			break;
		case INTERPOLATE_TRILINEAR: {
			const Kernel bilinear = KernelTable<Bilinear>::get(format);
			const float s = (float(dw) / width + float(dh) / height) * 0.5f;
			if (s >= 1.0f) {
				bilinear(src, dst, width, height, dw, dh);
				break;
			}
			const float level = std::log(1.0f / s) / 0.6931472f;
			const int count = get_mipmap_count();
			const int mip1 = CLAMP(int(std::floor(level)), 0, count);
			const int mip2 = CLAMP(int(std::ceil(level)), 0, count);
			const float weight = 1.0f - (level - mip1);
			int ofs, size, w, h;
			locate_mipmap(mip1, ofs, size, w, h);
			bilinear(src + ofs, dst, w, h, dw, dh);
			if (mip1 == mip2) {
				break;
			}
			Image second(dw, dh, false, format);
			locate_mipmap(mip2, ofs, size, w, h);
			bilinear(src + ofs, second.data.ptrw(), w, h, dw, dh);
			blend_levels(format, dst, second.data.ptrw(), dw * dh, weight);
			r_dst.data = second.data;
		} break;
	}
}

void Image::resize(int p_width, int p_height, Interpolation p_interpolation) {
	ERR_FAIL_COND_MSG(data.size() == 0, "Cannot resize image before creating it, use create() or create_from_data() first.");
	ERR_FAIL_COND_MSG(!_can_modify(format), "Cannot resize in compressed or custom image formats.");
	ERR_FAIL_COND_MSG(p_width <= 0, "Image width must be greater than 0.");
	ERR_FAIL_COND_MSG(p_height <= 0, "Image height must be greater than 0.");
	ERR_FAIL_COND_MSG(p_width > MAX_WIDTH, "Image width cannot be greater than " + itos(MAX_WIDTH) + ".");
	ERR_FAIL_COND_MSG(p_height > MAX_HEIGHT, "Image height cannot be greater than " + itos(MAX_HEIGHT) + ".");
	const int64_t width_64 = p_width;
	const int64_t height_64 = p_height;
	{
		// The product in 64 bits under the parameters' own names, so the report reads as written.
		const int64_t p_width = width_64;
		const int64_t p_height = height_64;
		ERR_FAIL_COND_MSG(p_width * p_height > MAX_PIXELS, "Too many pixels for image, maximum is " + itos(MAX_PIXELS));
	}
	ERR_FAIL_INDEX_MSG(p_interpolation, INTERPOLATE_LANCZOS + 1, "Unknown interpolation mode.");

	if (p_width == width && p_height == height) {
		return;
	}

	if (!has_kernel(format) && p_interpolation != INTERPOLATE_NEAREST) {
		// The packed and shared-exponent formats have no filtering kernels of their own: they are
		// filtered in a wider format and converted back, rather than left blank. Nearest copies
		// whole pixels, which works for every format.
		Ref<Image> wide = duplicate();
		wide->clear_mipmaps();
		wide->convert(format == FORMAT_RGBE9995 ? FORMAT_RGBF : FORMAT_RGBA8);
		wide->resize(p_width, p_height, p_interpolation == INTERPOLATE_TRILINEAR ? INTERPOLATE_BILINEAR : p_interpolation);
		wide->convert(format);
		if (mipmaps) {
			wide->generate_mipmaps(false);
		}
		_set_fields(*wide.ptr());
		return;
	}

	Image dst(p_width, p_height, false, format);
	ERR_FAIL_COND_MSG(dst.is_empty(), "Out of memory for the resized Image.");
	_resize_level(dst, p_interpolation);
	if (mipmaps) {
		dst.generate_mipmaps(false);
	}
	_set_fields(dst);
}

void Image::resize_to_po2(bool p_square, Interpolation p_interpolation) {
	ERR_FAIL_COND_MSG(!_can_modify(format), "Cannot resize in compressed or custom image formats.");
	int w = width > 0 ? int(next_power_of_2(uint32_t(width))) : 0;
	int h = height > 0 ? int(next_power_of_2(uint32_t(height))) : 0;
	if (p_square) {
		w = h = MAX(w, h);
	}
	if (w == width && h == height) {
		return;
	}
	resize(w, h, p_interpolation);
}
