// Whole-image conversions and transforms, and the colour analyses that lead to compression.

#include "core/io/image.h"
#include "core/math/math_funcs.h"

#include <cmath>
#include <cstring>

namespace {

// Reads one 8-bit pixel of formats 0..5 as (R, G, B, A) and writes it back in another.
void read_rgba8(const uint8_t *p_src, Image::Format p_format, uint8_t r_rgba[4]) {
	switch (p_format) {
		case Image::FORMAT_L8:
			r_rgba[0] = r_rgba[1] = r_rgba[2] = p_src[0];
			r_rgba[3] = 255;
			break;
		case Image::FORMAT_LA8:
			r_rgba[0] = r_rgba[1] = r_rgba[2] = p_src[0];
			r_rgba[3] = p_src[1];
			break;
		case Image::FORMAT_R8:
			r_rgba[0] = p_src[0];
			r_rgba[1] = r_rgba[2] = 0;
			r_rgba[3] = 255;
			break;
		case Image::FORMAT_RG8:
			r_rgba[0] = p_src[0];
			r_rgba[1] = p_src[1];
			r_rgba[2] = 0;
			r_rgba[3] = 255;
			break;
		case Image::FORMAT_RGB8:
			memcpy(r_rgba, p_src, 3);
			r_rgba[3] = 255;
			break;
		default:
			memcpy(r_rgba, p_src, 4);
			break;
	}
}

void write_rgba8(uint8_t *p_dst, Image::Format p_format, const uint8_t p_rgba[4]) {
	const uint8_t l = uint8_t((p_rgba[0] + p_rgba[1] + p_rgba[2]) / 3);
	switch (p_format) {
		case Image::FORMAT_L8:
			p_dst[0] = l;
			break;
		case Image::FORMAT_LA8:
			p_dst[0] = l;
			p_dst[1] = p_rgba[3];
			break;
		case Image::FORMAT_R8:
			p_dst[0] = p_rgba[0];
			break;
		case Image::FORMAT_RG8:
			memcpy(p_dst, p_rgba, 2);
			break;
		case Image::FORMAT_RGB8:
			memcpy(p_dst, p_rgba, 3);
			break;
		default:
			memcpy(p_dst, p_rgba, 4);
			break;
	}
}

} // namespace

void Image::convert(Format p_new_format) {
	if (data.size() == 0 || p_new_format == format) {
		return;
	}
	ERR_FAIL_INDEX_MSG(p_new_format, FORMAT_MAX, String("The Image format specified (" + itos(p_new_format) + ") is out of range. See Image's Format enum.").utf8().get_data());
	if (format > FORMAT_RGBE9995 || p_new_format > FORMAT_RGBE9995) {
		ERR_FAIL_MSG("Cannot convert to <-> from compressed formats. Use compress() and decompress() instead.");
	}

	const bool had_mipmaps = mipmaps;
	Image converted(width, height, false, p_new_format);
	ERR_FAIL_COND_MSG(converted.is_empty(), "Out of memory for the converted Image.");
	if (format <= FORMAT_RGBA8 && p_new_format <= FORMAT_RGBA8) {
		const int count = width * height;
		const int src_size = get_format_pixel_size(format);
		const int dst_size = get_format_pixel_size(p_new_format);
		const uint8_t *src = data.ptr();
		uint8_t *dst = converted.data.ptrw();
		for (int i = 0; i < count; i++) {
			uint8_t rgba[4];
			read_rgba8(src + size_t(i) * src_size, format, rgba);
			write_rgba8(dst + size_t(i) * dst_size, p_new_format, rgba);
		}
		_set_fields(converted);
		if (had_mipmaps) {
			generate_mipmaps(false);
		}
		return;
	}

	for (int y = 0; y < height; y++) {
		for (int x = 0; x < width; x++) {
			converted.set_pixel(x, y, get_pixel(x, y));
		}
	}
	if (had_mipmaps) {
		converted.generate_mipmaps(false);
	}
	_set_fields(converted);
}

void Image::clear_mipmaps() {
	if (!mipmaps || data.size() == 0) {
		return;
	}
	int mm;
	data.resize(compute_data_size(width, height, format, mm, 0));
	mipmaps = false;
}

void Image::flip_y() {
	ERR_FAIL_COND_MSG(!_can_modify(format), "Cannot flip_y in compressed or custom image formats.");
	const bool had_mipmaps = mipmaps;
	if (had_mipmaps && data.size()) {
		clear_mipmaps();
	}
	if (data.size() == 0) {
		return;
	}
	uint8_t *ptr = data.ptrw();
	const size_t row = size_t(width) * get_format_pixel_size(format);
	Vector<uint8_t> tmp;
	tmp.resize(int(row));
	uint8_t *t = tmp.ptrw();
	for (int y = 0; y < height / 2; y++) {
		uint8_t *a = ptr + row * y;
		uint8_t *b = ptr + row * (height - 1 - y);
		memcpy(t, a, row);
		memcpy(a, b, row);
		memcpy(b, t, row);
	}
	if (had_mipmaps) {
		generate_mipmaps(false);
	}
}

void Image::flip_x() {
	ERR_FAIL_COND_MSG(!_can_modify(format), "Cannot flip_x in compressed or custom image formats.");
	const bool had_mipmaps = mipmaps;
	if (had_mipmaps && data.size()) {
		clear_mipmaps();
	}
	if (data.size() == 0) {
		return;
	}
	uint8_t *ptr = data.ptrw();
	const int pixel_size = get_format_pixel_size(format);
	uint8_t t[16];
	for (int y = 0; y < height; y++) {
		uint8_t *row = ptr + size_t(y) * width * pixel_size;
		for (int x = 0; x < width / 2; x++) {
			uint8_t *a = row + size_t(x) * pixel_size;
			uint8_t *b = row + size_t(width - 1 - x) * pixel_size;
			memcpy(t, a, pixel_size);
			memcpy(a, b, pixel_size);
			memcpy(b, t, pixel_size);
		}
	}
	if (had_mipmaps) {
		generate_mipmaps(false);
	}
}

void Image::normal_map_to_xy() {
	convert(FORMAT_RGBA8);
	if (format == FORMAT_RGBA8 && data.size()) {
		uint8_t *ptr = data.ptrw();
		const int count = data.size() / 4;
		for (int i = 0; i < count; i++) {
			uint8_t *p = ptr + size_t(i) * 4;
			const uint8_t r = p[0];
			const uint8_t g = p[1];
			p[0] = g;
			p[1] = g;
			p[2] = g;
			p[3] = r;
		}
	}
	convert(FORMAT_LA8);
}

void Image::bump_map_to_normal_map(float p_bump_scale) {
	ERR_FAIL_COND(!_can_modify(format));
	convert(FORMAT_RF);

	Vector<uint8_t> result;
	const uint8_t *rp = data.size() ? data.ptr() : nullptr;
	ERR_FAIL_COND(!rp);
	ERR_FAIL_COND(result.resize(width * height * 4) != OK);
	uint8_t *wp = result.ptrw();

	auto height_at = [&](int p_x, int p_y) {
		float h;
		memcpy(&h, rp + (size_t(p_y) * width + p_x) * 4, 4);
		return h;
	};
	auto to_byte = [](float p_n) {
		const double v = double(p_n) * 127.5 + 127.5;
		return uint8_t(v < 0.0 ? 0 : (v > 255.0 ? 255 : int(v)));
	};
	for (int ty = 0; ty < height; ty++) {
		const int py = ty + 1 < height ? ty + 1 : 0;
		for (int tx = 0; tx < width; tx++) {
			const int px = tx + 1 < width ? tx + 1 : 0;
			const float here = height_at(tx, ty);
			const float dy = (here - height_at(tx, py)) * p_bump_scale;
			const float dx = (height_at(px, ty) - here) * p_bump_scale;
			float nx = -dx, ny = -dy, nz = 1.0f;
			const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
			nx /= len;
			ny /= len;
			nz /= len;
			uint8_t *p = wp + (size_t(ty) * width + tx) * 4;
			p[0] = to_byte(nx);
			p[1] = to_byte(ny);
			p[2] = to_byte(nz);
			p[3] = 255;
		}
	}
	format = FORMAT_RGBA8;
	data = result;
	mipmaps = false;
}

Ref<Image> Image::rgbe_to_srgb() {
	if (data.size() == 0) {
		return Ref<Image>();
	}
	ERR_FAIL_COND_V(format != FORMAT_RGBE9995, Ref<Image>());

	Ref<Image> new_image = create_empty(width, height, false, FORMAT_RGB8);
	auto to_srgb = [](float c) {
		return c < 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 0.41666666f) - 0.055f;
	};
	for (int row = 0; row < height; row++) {
		for (int col = 0; col < width; col++) {
			const Color c = get_pixel(col, row);
			new_image->set_pixel(col, row, Color(to_srgb(c.r), to_srgb(c.g), to_srgb(c.b), c.a));
		}
	}
	if (has_mipmaps()) {
		new_image->generate_mipmaps(false);
	}
	return new_image;
}

void Image::convert_ra_rgba8_to_rg() {
	ERR_FAIL_COND(format != FORMAT_RGBA8);
	ERR_FAIL_COND(!data.size());
	uint8_t *ptr = data.ptrw();
	const int count = data.size() / 4;
	for (int i = 0; i < count; i++) {
		uint8_t *p = ptr + size_t(i) * 4;
		p[1] = p[3];
		p[2] = 0;
		p[3] = 255;
	}
}

void Image::fix_alpha_edges() {
	if (data.size() == 0 || format != FORMAT_RGBA8) {
		return;
	}
	const int alpha_threshold = 20;
	const int max_radius = 4;
	const Vector<uint8_t> snapshot = data;
	const uint8_t *src = snapshot.ptr();
	uint8_t *dst = data.ptrw();
	for (int y = 0; y < height; y++) {
		for (int x = 0; x < width; x++) {
			uint8_t *px = dst + (size_t(y) * width + x) * 4;
			if (src[(size_t(y) * width + x) * 4 + 3] >= alpha_threshold) {
				continue;
			}
			int closest_dist = max_radius * max_radius * 2 + 1;
			const uint8_t *closest = nullptr;
			for (int k = MAX(0, y - max_radius); k <= MIN(height - 1, y + max_radius); k++) {
				for (int l = MAX(0, x - max_radius); l <= MIN(width - 1, x + max_radius); l++) {
					const uint8_t *candidate = src + (size_t(k) * width + l) * 4;
					const int dist = (l - x) * (l - x) + (k - y) * (k - y);
					if (candidate[3] >= alpha_threshold && dist < closest_dist) {
						closest_dist = dist;
						closest = candidate;
					}
				}
			}
			if (closest) {
				memcpy(px, closest, 3);
			}
		}
	}
}

void Image::premultiply_alpha() {
	if (data.size() == 0 || format != FORMAT_RGBA8) {
		return;
	}
	uint8_t *ptr = data.ptrw();
	const int count = width * height;
	for (int i = 0; i < count; i++) {
		uint8_t *px = ptr + size_t(i) * 4;
		for (int c = 0; c < 3; c++) {
			px[c] = uint8_t((uint32_t(px[c]) * px[3]) >> 8);
		}
	}
}

namespace {

struct SrgbToLinearTable {
	uint8_t entries[256];
	SrgbToLinearTable() {
		for (int i = 0; i < 256; i++) {
			const double c = i / 255.0;
			const double l = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
			entries[i] = uint8_t(255.0 * l);
		}
	}
};

} // namespace

void Image::srgb_to_linear() {
	if (data.size() == 0) {
		return;
	}
	ERR_FAIL_COND(format != FORMAT_RGB8 && format != FORMAT_RGBA8);
	static const SrgbToLinearTable table;
	const int stride = format == FORMAT_RGB8 ? 3 : 4;
	uint8_t *ptr = data.ptrw();
	const int count = data.size() / stride;
	for (int i = 0; i < count; i++) {
		uint8_t *px = ptr + size_t(i) * stride;
		for (int c = 0; c < 3; c++) {
			px[c] = table.entries[px[c]];
		}
	}
}

// ---- Analyses and compression ----

Image::UsedChannels Image::detect_used_channels(CompressSource p_source) const {
	ERR_FAIL_COND_V(data.size() == 0, USED_CHANNELS_RGBA);
	ERR_FAIL_COND_V(is_compressed(), USED_CHANNELS_RGBA);
	bool r = false, g = false, b = false, a = false, c = false;
	const uint8_t *ptr = data.ptr();
	const uint32_t count = uint32_t(width) * uint32_t(height);
	for (uint32_t i = 0; i < count; i++) {
		const Color col = _get_color_at_ofs(ptr, i);
		r = r || col.r > 0.001;
		g = g || col.g > 0.001;
		b = b || col.b > 0.001;
		a = a || col.a < 0.999;
		c = c || col.r != col.b || col.r != col.g || col.b != col.g;
	}

	UsedChannels used;
	if (!c && !a) {
		used = USED_CHANNELS_L;
	} else if (!c && a) {
		used = USED_CHANNELS_LA;
	} else if (r && !g && !b && !a) {
		used = USED_CHANNELS_R;
	} else if (r && g && !b && !a) {
		used = USED_CHANNELS_RG;
	} else if (r && g && b && !a) {
		used = USED_CHANNELS_RGB;
	} else {
		used = USED_CHANNELS_RGBA;
	}
	if (p_source == COMPRESS_SOURCE_SRGB && (used == USED_CHANNELS_R || used == USED_CHANNELS_RG)) {
		used = USED_CHANNELS_RGB;
	}
	if (p_source == COMPRESS_SOURCE_NORMAL) {
		used = USED_CHANNELS_RG;
	}
	return used;
}

Error Image::compress(CompressMode p_mode, CompressSource p_source, float p_lossy_quality) {
	ERR_FAIL_INDEX_V_MSG(p_mode, COMPRESS_MAX, ERR_INVALID_PARAMETER, "Invalid compress mode.");
	ERR_FAIL_INDEX_V_MSG(p_source, COMPRESS_SOURCE_MAX, ERR_INVALID_PARAMETER, "Invalid compress source.");
	return compress_from_channels(p_mode, detect_used_channels(p_source), p_lossy_quality);
}

Error Image::compress_from_channels(CompressMode p_mode, UsedChannels p_channels, float p_lossy_quality) {
	switch (p_mode) {
		case COMPRESS_S3TC:
			ERR_FAIL_COND_V(!_image_compress_bc_func, ERR_UNAVAILABLE);
			return _image_compress_bc_func(this, p_lossy_quality, p_channels);
		case COMPRESS_ETC:
			ERR_FAIL_COND_V(!_image_compress_etc1_func, ERR_UNAVAILABLE);
			return _image_compress_etc1_func(this, p_lossy_quality, p_channels);
		case COMPRESS_ETC2:
			ERR_FAIL_COND_V(!_image_compress_etc2_func, ERR_UNAVAILABLE);
			return _image_compress_etc2_func(this, p_lossy_quality, p_channels);
		case COMPRESS_BPTC:
			ERR_FAIL_COND_V(!_image_compress_bptc_func, ERR_UNAVAILABLE);
			return _image_compress_bptc_func(this, p_lossy_quality, p_channels);
		default:
			ERR_FAIL_V(ERR_INVALID_PARAMETER);
	}
}

Error Image::decompress() {
	if (((format >= FORMAT_DXT1 && format <= FORMAT_RGTC_RG) || format == FORMAT_DXT5_RA_AS_RG) && _image_decompress_bc) {
		_image_decompress_bc(this);
		return OK;
	}
	return ERR_UNAVAILABLE;
}

Dictionary Image::compute_image_metrics(const Ref<Image> p_compared_image, bool p_luma_metric) {
	Dictionary result;
	result["max"] = INFINITY;
	result["mean"] = INFINITY;
	result["mean_squared"] = INFINITY;
	result["root_mean_squared"] = INFINITY;
	result["peak_snr"] = 0.0f;

	ERR_FAIL_NULL_V(p_compared_image, result);
	Error err = OK;
	Ref<Image> compared_image = duplicate(true);
	if (compared_image->is_compressed()) {
		err = compared_image->decompress();
	}
	ERR_FAIL_COND_V(err != OK, result);
	Ref<Image> source_image = p_compared_image->duplicate(true);
	if (source_image->is_compressed()) {
		err = source_image->decompress();
	}
	ERR_FAIL_COND_V(err != OK, result);

	const bool hdr_a = compared_image->format >= FORMAT_RH && compared_image->format <= FORMAT_RGBE9995;
	const bool hdr_b = source_image->format >= FORMAT_RH && source_image->format <= FORMAT_RGBE9995;
	ERR_FAIL_COND_V_MSG(hdr_a || hdr_b, result, "Metrics on HDR images are not supported.");

	const int w = MIN(compared_image->width, source_image->width);
	const int h = MIN(compared_image->height, source_image->height);
	double hist[256] = {};

	auto quantize = [](float p_v) {
		const float v = std::round(p_v * 255.0f);
		// NaN falls through to 0 with the low bound.
		return uint32_t(v > 255.0f ? 255.0f : (v >= 0.0f ? v : 0.0f));
	};
	auto luma = [&](const Color &p_c) {
		return (13938u * quantize(p_c.r) + 46869u * quantize(p_c.g) + 4729u * quantize(p_c.b) + 32768u) >> 16;
	};
	auto diff = [](uint32_t p_a, uint32_t p_b) { return p_a > p_b ? p_a - p_b : p_b - p_a; };

	for (int y = 0; y < h; y++) {
		for (int x = 0; x < w; x++) {
			const Color color_a = compared_image->get_pixel(x, y);
			const Color color_b = source_image->get_pixel(x, y);
			if (p_luma_metric) {
				ERR_FAIL_COND_V_MSG(color_a.r > 1.0f, Dictionary(), "Can't compare HDR colors.");
				ERR_FAIL_COND_V_MSG(color_b.r > 1.0f, Dictionary(), "Can't compare HDR colors.");
				hist[diff(luma(color_a), luma(color_b))] += 1;
				continue;
			}
			ERR_FAIL_COND_V_MSG(color_a.r > 1.0f, Dictionary(), "Can't compare HDR colors.");
			ERR_FAIL_COND_V_MSG(color_b.r > 1.0f, Dictionary(), "Can't compare HDR colors.");
			hist[diff(quantize(color_a.r), quantize(color_b.r))] += 1;
			ERR_FAIL_COND_V_MSG(color_a.g > 1.0f, Dictionary(), "Can't compare HDR colors.");
			ERR_FAIL_COND_V_MSG(color_b.g > 1.0f, Dictionary(), "Can't compare HDR colors.");
			hist[diff(quantize(color_a.g), quantize(color_b.g))] += 1;
			ERR_FAIL_COND_V_MSG(color_a.b > 1.0f, Dictionary(), "Can't compare HDR colors.");
			ERR_FAIL_COND_V_MSG(color_b.b > 1.0f, Dictionary(), "Can't compare HDR colors.");
			hist[diff(quantize(color_a.b), quantize(color_b.b))] += 1;
			ERR_FAIL_COND_V_MSG(color_a.a > 1.0f, Dictionary(), "Can't compare HDR colors.");
			ERR_FAIL_COND_V_MSG(color_b.a > 1.0f, Dictionary(), "Can't compare HDR colors.");
			hist[diff(quantize(color_a.a), quantize(color_b.a))] += 1;
		}
	}

	double image_metric_max = 0, sum = 0, sum2 = 0;
	for (int i = 0; i < 256; i++) {
		if (hist[i] == 0) {
			continue;
		}
		image_metric_max = i;
		sum += i * hist[i];
		sum2 += double(i) * i * hist[i];
	}
	const double total_values = double(uint32_t(w) * uint32_t(h)) * 4.0;
	const double image_metric_mean = CLAMP(sum / total_values, 0.0, 255.0);
	double image_metric_mean_squared = sum2 / total_values;
	double image_metric_root_mean_squared;
	double image_metric_peak_snr;
	if (image_metric_mean_squared < 0) {
		image_metric_mean_squared = 0;
		image_metric_root_mean_squared = 0;
		image_metric_peak_snr = 1e10;
	} else if (image_metric_mean_squared > 65025) {
		image_metric_mean_squared = 65025;
		image_metric_root_mean_squared = 255;
		image_metric_peak_snr = 0;
	} else {
		image_metric_root_mean_squared = std::sqrt(image_metric_mean_squared);
		if (image_metric_root_mean_squared == 0) {
			image_metric_peak_snr = 1e10;
		} else {
			image_metric_peak_snr = CLAMP(20.0 * std::log10(255.0 / image_metric_root_mean_squared), 0.0, 500.0);
		}
	}
	result["max"] = image_metric_max;
	result["mean"] = image_metric_mean;
	result["mean_squared"] = image_metric_mean_squared;
	result["root_mean_squared"] = image_metric_root_mean_squared;
	result["peak_snr"] = image_metric_peak_snr;
	return result;
}
