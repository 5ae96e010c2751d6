// Mipmap chains: the box reduction kernels, chain generation, halving and level extraction.

#include "core/io/image.h"

#include <cmath>
#include <cstring>

namespace {

// One component type of the reduction: how four samples combine and how a texel renormalises.
struct Byte8 {
	typedef uint8_t T;
	static T average(T a, T b, T c, T d) { return T((uint32_t(a) + b + c + d + 2) >> 2); }
	static void renormalize(T *p_rgb) {
		float n[3];
		for (int i = 0; i < 3; i++) {
			n[i] = float(p_rgb[i] / 255.0) * 2.0f - 1.0f;
		}
		const float len2 = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
		if (len2 == 0.0f) {
			p_rgb[0] = p_rgb[1] = p_rgb[2] = 127;
			return;
		}
		const float len = std::sqrt(len2);
		for (int i = 0; i < 3; i++) {
			const float v = (n[i] / len + 1.0f) * 0.5f * 255.0f;
			p_rgb[i] = uint8_t(v < 0.0f ? 0 : (v > 255.0f ? 255 : int(v)));
		}
	}
};

struct Float32 {
	typedef float T;
	static T average(T a, T b, T c, T d) { return (((a + b) + c) + d) * 0.25f; }
	static void renormalize(T *p_rgb) {
		const float len = std::sqrt(p_rgb[0] * p_rgb[0] + p_rgb[1] * p_rgb[1] + p_rgb[2] * p_rgb[2]);
		for (int i = 0; i < 3; i++) {
			p_rgb[i] = len == 0.0f ? 0.0f : p_rgb[i] / len;
		}
	}
};

struct Half16 {
	typedef uint16_t T;
	static T average(T a, T b, T c, T d) {
		return Image::make_half_float(Float32::average(Image::half_to_float(a), Image::half_to_float(b), Image::half_to_float(c), Image::half_to_float(d)));
	}
	static void renormalize(T *p_rgb) {
		float v[3];
		for (int i = 0; i < 3; i++) {
			v[i] = Image::half_to_float(p_rgb[i]);
		}
		Float32::renormalize(v);
		for (int i = 0; i < 3; i++) {
			p_rgb[i] = Image::make_half_float(v[i]);
		}
	}
};

// Reduces a p_width x p_height level into the next one. Samples are copied through memcpy, so
// the byte array needs no particular alignment.
template <class K, int CC, bool renormalize>
void box_downsample(const uint8_t *p_src, uint8_t *p_dst, int p_width, int p_height) {
	typedef typename K::T T;
	const int dst_w = MAX(p_width >> 1, 1);
	const int dst_h = MAX(p_height >> 1, 1);
	const int right_step = p_width > 1 ? 1 : 0;
	const int down_step = p_height > 1 ? 1 : 0;
	auto load = [&](int p_x, int p_y, T *r_px) {
		memcpy(r_px, p_src + (size_t(p_y) * p_width + p_x) * CC * sizeof(T), CC * sizeof(T));
	};
	for (int y = 0; y < dst_h; y++) {
		for (int x = 0; x < dst_w; x++) {
			T tl[CC], tr[CC], bl[CC], br[CC], out[CC];
			load(2 * x, 2 * y, tl);
			load(2 * x + right_step, 2 * y, tr);
			load(2 * x, 2 * y + down_step, bl);
			load(2 * x + right_step, 2 * y + down_step, br);
			for (int c = 0; c < CC; c++) {
				out[c] = K::average(tl[c], tr[c], bl[c], br[c]);
			}
			if (renormalize) {
				K::renormalize(out);
			}
			memcpy(p_dst + (size_t(y) * dst_w + x) * CC * sizeof(T), out, CC * sizeof(T));
		}
	}
}

void rgbe_downsample(const uint8_t *p_src, uint8_t *p_dst, int p_width, int p_height) {
	const int dst_w = MAX(p_width >> 1, 1);
	const int dst_h = MAX(p_height >> 1, 1);
	const int right_step = p_width > 1 ? 1 : 0;
	const int down_step = p_height > 1 ? 1 : 0;
	auto load = [&](int p_x, int p_y) {
		uint32_t word;
		memcpy(&word, p_src + (size_t(p_y) * p_width + p_x) * 4, 4);
		return Color::from_rgbe9995(word);
	};
	for (int y = 0; y < dst_h; y++) {
		for (int x = 0; x < dst_w; x++) {
			const Color tl = load(2 * x, 2 * y);
			const Color tr = load(2 * x + right_step, 2 * y);
			const Color bl = load(2 * x, 2 * y + down_step);
			const Color br = load(2 * x + right_step, 2 * y + down_step);
			const Color avg(Float32::average(tl.r, tr.r, bl.r, br.r), Float32::average(tl.g, tr.g, bl.g, br.g), Float32::average(tl.b, tr.b, bl.b, br.b));
			const uint32_t word = Image::color_to_rgbe9995(avg);
			memcpy(p_dst + (size_t(y) * dst_w + x) * 4, &word, 4);
		}
	}
}

// The packed 16-bit formats: each bit field is averaged on its own, as the 8-bit kernel does
// with whole bytes. p_shifts and p_masks describe the fields of the word.
template <int FIELDS>
void packed16_downsample(const uint8_t *p_src, uint8_t *p_dst, int p_width, int p_height, const int (&p_shifts)[FIELDS], const int (&p_masks)[FIELDS]) {
	const int dst_w = MAX(p_width >> 1, 1);
	const int dst_h = MAX(p_height >> 1, 1);
	const int right_step = p_width > 1 ? 1 : 0;
	const int down_step = p_height > 1 ? 1 : 0;
	auto load = [&](int p_x, int p_y) {
		const uint8_t *p = p_src + (size_t(p_y) * p_width + p_x) * 2;
		return uint32_t(p[0] | (p[1] << 8));
	};
	for (int y = 0; y < dst_h; y++) {
		for (int x = 0; x < dst_w; x++) {
			const uint32_t w[4] = { load(2 * x, 2 * y), load(2 * x + right_step, 2 * y), load(2 * x, 2 * y + down_step), load(2 * x + right_step, 2 * y + down_step) };
			uint32_t out = 0;
			for (int f = 0; f < FIELDS; f++) {
				uint32_t sum = 2;
				for (uint32_t word : w) {
					sum += (word >> p_shifts[f]) & p_masks[f];
				}
				out |= (sum >> 2) << p_shifts[f];
			}
			uint8_t *d = p_dst + (size_t(y) * dst_w + x) * 2;
			d[0] = uint8_t(out & 0xFF);
			d[1] = uint8_t(out >> 8);
		}
	}
}

template <class K, int CC>
void downsample_kernel(const uint8_t *p_src, uint8_t *p_dst, int p_width, int p_height, bool p_renormalize) {
	if (p_renormalize) {
		box_downsample<K, CC, true>(p_src, p_dst, p_width, p_height);
	} else {
		box_downsample<K, CC, false>(p_src, p_dst, p_width, p_height);
	}
}

void downsample(Image::Format p_format, const uint8_t *p_src, uint8_t *p_dst, int p_width, int p_height, bool p_renormalize) {
	switch (p_format) {
		case Image::FORMAT_L8:
		case Image::FORMAT_R8:
			box_downsample<Byte8, 1, false>(p_src, p_dst, p_width, p_height);
			break;
		case Image::FORMAT_LA8:
		case Image::FORMAT_RG8:
			box_downsample<Byte8, 2, false>(p_src, p_dst, p_width, p_height);
			break;
		case Image::FORMAT_RGB8:
			downsample_kernel<Byte8, 3>(p_src, p_dst, p_width, p_height, p_renormalize);
			break;
		case Image::FORMAT_RGBA8:
			downsample_kernel<Byte8, 4>(p_src, p_dst, p_width, p_height, p_renormalize);
			break;
		case Image::FORMAT_RF:
			box_downsample<Float32, 1, false>(p_src, p_dst, p_width, p_height);
			break;
		case Image::FORMAT_RGF:
			box_downsample<Float32, 2, false>(p_src, p_dst, p_width, p_height);
			break;
		case Image::FORMAT_RGBF:
			downsample_kernel<Float32, 3>(p_src, p_dst, p_width, p_height, p_renormalize);
			break;
		case Image::FORMAT_RGBAF:
			downsample_kernel<Float32, 4>(p_src, p_dst, p_width, p_height, p_renormalize);
			break;
		case Image::FORMAT_RH:
			box_downsample<Half16, 1, false>(p_src, p_dst, p_width, p_height);
			break;
		case Image::FORMAT_RGH:
			box_downsample<Half16, 2, false>(p_src, p_dst, p_width, p_height);
			break;
		case Image::FORMAT_RGBH:
			downsample_kernel<Half16, 3>(p_src, p_dst, p_width, p_height, p_renormalize);
			break;
		case Image::FORMAT_RGBAH:
			downsample_kernel<Half16, 4>(p_src, p_dst, p_width, p_height, p_renormalize);
			break;
		case Image::FORMAT_RGBE9995:
			rgbe_downsample(p_src, p_dst, p_width, p_height);
			break;
		case Image::FORMAT_RGBA4444: {
			static const int shifts[4] = { 0, 4, 8, 12 };
			static const int masks[4] = { 0xF, 0xF, 0xF, 0xF };
			packed16_downsample<4>(p_src, p_dst, p_width, p_height, shifts, masks);
		} break;
		case Image::FORMAT_RGB565: {
			static const int shifts[3] = { 0, 5, 11 };
			static const int masks[3] = { 0x1F, 0x3F, 0x1F };
			packed16_downsample<3>(p_src, p_dst, p_width, p_height, shifts, masks);
		} break;
		default:
			break;
	}
}

} // namespace

Error Image::generate_mipmaps(bool p_renormalize) {
	ERR_FAIL_COND_V_MSG(!_can_modify(format), ERR_UNAVAILABLE, "Cannot generate mipmaps in compressed or custom image formats.");
	ERR_FAIL_COND_V_MSG(format == FORMAT_RGBA4444, ERR_UNAVAILABLE, "Cannot generate mipmaps from RGBA4444 format.");
	ERR_FAIL_COND_V_MSG(width == 0 || height == 0, ERR_UNCONFIGURED, "Cannot generate mipmaps with width or height equal to 0.");

	int mmcount = 0;
	const int size = compute_data_size(width, height, format, mmcount);
	ERR_FAIL_COND_V_MSG(size < 0, ERR_OUT_OF_MEMORY, "The mipmap chain of this Image is too large.");
	const int old_size = data.size();
	ERR_FAIL_COND_V(data.resize(size) != OK, ERR_OUT_OF_MEMORY);
	uint8_t *ptr = data.ptrw();
	if (size > old_size) {
		memset(ptr + old_size, 0, size - old_size);
	}

	int prev_ofs = 0;
	int prev_w = width;
	int prev_h = height;
	for (int i = 1; i <= mmcount; i++) {
		int ofs, level_size, w, h;
		locate_mipmap(i, ofs, level_size, w, h);
		downsample(format, ptr + prev_ofs, ptr + ofs, prev_w, prev_h, p_renormalize);
		prev_ofs = ofs;
		prev_w = w;
		prev_h = h;
	}
	mipmaps = true;
	return OK;
}

void Image::shrink_x2() {
	ERR_FAIL_COND(data.size() == 0);

	if (mipmaps) {
		const int ofs = get_mipmap_offset(1);
		if (ofs < 0) {
			return;
		}
		const int new_size = data.size() - ofs;
		Vector<uint8_t> new_img;
		new_img.resize(new_size);
		ERR_FAIL_COND(new_img.size() == 0);
		memcpy(new_img.ptrw(), data.ptr() + ofs, new_size);
		width = MAX(width / 2, 1);
		height = MAX(height / 2, 1);
		data = new_img;
		return;
	}

	ERR_FAIL_COND(!_can_modify(format));
	const int ps = get_format_pixel_size(format);
	Vector<uint8_t> new_img;
	new_img.resize((width / 2) * (height / 2) * ps);
	ERR_FAIL_COND(new_img.size() == 0);
	uint8_t *w = new_img.ptrw();
	memset(w, 0, new_img.size());
	downsample(format, data.ptr(), w, width, height, false);
	width /= 2;
	height /= 2;
	data = new_img;
}

Ref<Image> Image::extract_mipmap(int p_level) const {
	int ofs, size, w, h;
	locate_mipmap(p_level, ofs, size, w, h);
	Vector<uint8_t> bytes;
	bytes.resize(size);
	if (size > 0) {
		memcpy(bytes.ptrw(), data.ptr() + ofs, size);
	}
	return create_from_data(w, h, false, format, bytes);
}

Image::Image3DValidateError Image::check_3d_images(Format p_format, int p_width, int p_height, int p_depth, bool p_mipmaps, const Vector<Ref<Image>> &p_images) {
	int w = p_width;
	int h = p_height;
	int d = p_depth;
	int arr_ofs = 0;
	while (true) {
		for (int i = 0; i < d; i++) {
			const int idx = i + arr_ofs;
			if (idx >= p_images.size()) {
				return IMAGE_3D_MISSING;
			}
			const Ref<Image> &img = p_images[idx];
			if (img.is_null() || img->is_empty()) {
				return IMAGE_3D_EMPTY;
			}
			if (img->get_format() != p_format) {
				return IMAGE_3D_FORMAT_MISMATCH;
			}
			if (img->get_width() != w || img->get_height() != h) {
				return IMAGE_3D_SIZE_MISMATCH;
			}
			if (img->has_mipmaps()) {
				return IMAGE_3D_HAS_MIPMAPS;
			}
		}
		arr_ofs += d;
		if (!p_mipmaps || (w == 1 && h == 1 && d == 1)) {
			break;
		}
		w = MAX(1, w >> 1);
		h = MAX(1, h >> 1);
		d = MAX(1, d >> 1);
	}
	return arr_ofs == p_images.size() ? IMAGE_3D_OK : IMAGE_3D_TOO_MANY;
}

String Image::describe_3d_check(Image3DValidateError p_error) {
	switch (p_error) {
		case IMAGE_3D_OK:
			return "Ok";
		case IMAGE_3D_EMPTY:
			return "Empty Image found";
		case IMAGE_3D_MISSING:
			return "Missing Images";
		case IMAGE_3D_TOO_MANY:
			return "Too many Images";
		case IMAGE_3D_SIZE_MISMATCH:
			return "Image size mismatch";
		case IMAGE_3D_FORMAT_MISMATCH:
			return "Image format mismatch";
		case IMAGE_3D_HAS_MIPMAPS:
			return "Image has included mipmaps";
	}
	return String();
}
