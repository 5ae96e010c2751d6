#include "core/io/image.h"

#include "core/io/image_loader.h"
#include "core/io/resource_loader.h"
#include "core/object/class_db.h"

#include <cstring>

ImageMemLoadFunc Image::_png_mem_loader_func = nullptr;
ImageMemLoadFunc Image::_jpg_mem_loader_func = nullptr;
ImageMemLoadFunc Image::_webp_mem_loader_func = nullptr;
ImageMemLoadFunc Image::_tga_mem_loader_func = nullptr;
ImageMemLoadFunc Image::_bmp_mem_loader_func = nullptr;
ImageLosslessUnpackFunc Image::_png_lossless_unpack_func = nullptr;
SavePNGFunc Image::_png_file_save_func = nullptr;
SavePNGBufferFunc Image::_png_buffer_save_func = nullptr;

ImageCompressFunc Image::_image_compress_bc_func = nullptr;
ImageCompressFunc Image::_image_compress_etc1_func = nullptr;
ImageCompressFunc Image::_image_compress_etc2_func = nullptr;
ImageCompressFunc Image::_image_compress_bptc_func = nullptr;
ImageDecompressFunc Image::_image_decompress_bc = nullptr;

SaveWebPFunc Image::save_webp_func = nullptr;
SaveWebPBufferFunc Image::save_webp_buffer_func = nullptr;

namespace {

struct FormatInfo {
	const char *name;
	int8_t pixel_size;
	bool block;
	bool half;
};

// The names are the stored form of an image: they stay exactly as written, odd ones included.
const FormatInfo format_info[] = {
	{ "Lum8", 1, false, false },
	{ "LumAlpha8", 2, false, false },
	{ "Red8", 1, false, false },
	{ "RedGreen", 2, false, false },
	{ "RGB8", 3, false, false },
	{ "RGBA8", 4, false, false },
	{ "RGBA4444", 2, false, false },
	{ "RGBA5551", 2, false, false },
	{ "RFloat", 4, false, false },
	{ "RGFloat", 8, false, false },
	{ "RGBFloat", 12, false, false },
	{ "RGBAFloat", 16, false, false },
	{ "RHalf", 2, false, false },
	{ "RGHalf", 4, false, false },
	{ "RGBHalf", 6, false, false },
	{ "RGBAHalf", 8, false, false },
	{ "RGBE9995", 4, false, false },
	{ "DXT1 RGB8", 1, true, true },
	{ "DXT3 RGBA8", 1, true, false },
	{ "DXT5 RGBA8", 1, true, false },
	{ "RGTC Red8", 1, true, true },
	{ "RGTC RedGreen8", 1, true, false },
	{ "BPTC_RGBA", 1, true, false },
	{ "BPTC_RGBF", 1, true, false },
	{ "BPTC_RGBFU", 1, true, false },
	{ "ETC", 1, true, true },
	{ "ETC2_R11", 1, true, true },
	{ "ETC2_R11S", 1, true, true },
	{ "ETC2_RG11", 1, true, false },
	{ "ETC2_RG11S", 1, true, false },
	{ "ETC2_RGB8", 1, true, true },
	{ "ETC2_RGBA8", 1, true, false },
	{ "ETC2_RGB8A1", 1, true, true },
	{ "ETC2_RA_AS_RG", 1, true, false },
	{ "FORMAT_DXT5_RA_AS_RG", 1, true, false },
};
static_assert(sizeof(format_info) / sizeof(format_info[0]) == Image::FORMAT_MAX, "one entry per pixel format");

bool format_valid(Image::Format p_format) {
	return p_format >= 0 && p_format < Image::FORMAT_MAX;
}

} // namespace

int Image::get_format_pixel_size(Format p_format) {
	return format_valid(p_format) ? format_info[p_format].pixel_size : 0;
}

int Image::get_format_pixel_rshift(Format p_format) {
	return format_valid(p_format) && format_info[p_format].half ? 1 : 0;
}

int Image::get_format_block_size(Format p_format) {
	return format_valid(p_format) && format_info[p_format].block ? 4 : 1;
}

String Image::get_format_name(Format p_format) {
	ERR_FAIL_INDEX_V(p_format, FORMAT_MAX, String());
	return format_info[p_format].name;
}

int Image::compute_data_size(int p_width, int p_height, Format p_format, int &r_mipmaps, int p_mipmap_request, int *r_mm_width, int *r_mm_height) {
	const int64_t bytes = get_format_pixel_size(p_format);
	const int shift = get_format_pixel_rshift(p_format);
	const int64_t block = get_format_block_size(p_format);
	int64_t size = 0;
	int i = 0;
	int w = p_width;
	int h = p_height;
	while (true) {
		const int64_t bw = (w + block - 1) / block * block;
		const int64_t bh = (h + block - 1) / block * block;
		size += (bw * bh * bytes) >> shift;
		if (size > INT32_MAX) {
			// A chain this large cannot live in a byte array of 32-bit size.
			r_mipmaps = i;
			return -1;
		}
		if (p_mipmap_request == -1 && w == 1 && h == 1) {
			break;
		}
		w = MAX(1, w >> 1);
		h = MAX(1, h >> 1);
		if (r_mm_width) {
			*r_mm_width = w;
		}
		if (r_mm_height) {
			*r_mm_height = h;
		}
		if (p_mipmap_request >= 0 && i == p_mipmap_request) {
			break;
		}
		i++;
	}
	r_mipmaps = i;
	return int(size);
}

int Image::get_mipmap_count() const {
	if (!mipmaps) {
		return 0;
	}
	int count = 0;
	compute_data_size(width, height, format, count);
	return count;
}

void Image::locate_mipmap(int p_mipmap, int &r_offset, int &r_size, int &r_width, int &r_height) const {
	const int block = get_format_block_size(format);
	const int bytes = get_format_pixel_size(format);
	const int shift = get_format_pixel_rshift(format);
	int w = width;
	int h = height;
	int64_t ofs = 0;
	for (int i = 0; i < p_mipmap; i++) {
		const int64_t bw = (w + block - 1) / block * block;
		const int64_t bh = (h + block - 1) / block * block;
		ofs += (bw * bh * bytes) >> shift;
		w = MAX(w >> 1, block);
		h = MAX(h >> 1, block);
	}
	const int64_t bw = (w + block - 1) / block * block;
	const int64_t bh = (h + block - 1) / block * block;
	r_offset = int(ofs);
	r_size = int((bw * bh * bytes) >> shift);
	r_width = w;
	r_height = h;
}

void Image::_get_mipmap_offset_and_size(int p_mipmap, int &r_offset, int &r_size) const {
	int w, h;
	locate_mipmap(p_mipmap, r_offset, r_size, w, h);
}

int Image::get_mipmap_offset(int p_mipmap) const {
	ERR_FAIL_INDEX_V(p_mipmap, get_mipmap_count() + 1, -1);
	int ofs, size;
	_get_mipmap_offset_and_size(p_mipmap, ofs, size);
	return ofs;
}

void Image::_set_fields(const Image &p_from) {
	format = p_from.format;
	width = p_from.width;
	height = p_from.height;
	mipmaps = p_from.mipmaps;
	data = p_from.data;
}

void Image::copy_internals_from(const Ref<Image> &p_image) {
	ERR_FAIL_COND_MSG(p_image.is_null(), "It's not a reference to a valid Image object.");
	_set_fields(*p_image.ptr());
}

Ref<Resource> Image::duplicate(bool p_subresources) const {
	(void)p_subresources;
	Ref<Image> copy;
	copy.instantiate();
	copy->_set_fields(*this);
	return copy;
}

// ---- Creation ----

void Image::create(int p_width, int p_height, bool p_use_mipmaps, Format p_format) {
	ERR_FAIL_COND_MSG(p_width <= 0, "The Image width specified (" + itos(p_width) + " pixels) must be greater than 0 pixels.");
	ERR_FAIL_COND_MSG(p_height <= 0, "The Image height specified (" + itos(p_height) + " pixels) must be greater than 0 pixels.");
	ERR_FAIL_COND_MSG(p_width > MAX_WIDTH, "The Image width specified (" + itos(p_width) + " pixels) cannot be greater than " + itos(MAX_WIDTH) + "pixels.");
	ERR_FAIL_COND_MSG(p_height > MAX_HEIGHT, "The Image height specified (" + itos(p_height) + " pixels) cannot be greater than " + itos(MAX_HEIGHT) + "pixels.");
	const int64_t width_64 = p_width;
	const int64_t height_64 = p_height;
	{
		// The product in 64 bits under the parameters' own names, so the report reads as written.
		const int64_t p_width = width_64;
		const int64_t p_height = height_64;
		ERR_FAIL_COND_MSG(p_width * p_height > MAX_PIXELS, "Too many pixels for Image. Maximum is " + itos(MAX_WIDTH) + "x" + itos(MAX_HEIGHT) + " = " + itos(MAX_PIXELS) + "pixels.");
	}
	ERR_FAIL_INDEX_MSG(p_format, FORMAT_MAX, String("The Image format specified (" + itos(p_format) + ") is out of range. See Image's Format enum.").utf8().get_data());

	int mm = 0;
	const int size = compute_data_size(p_width, p_height, p_format, mm, p_use_mipmaps ? -1 : 0);
	ERR_FAIL_COND_MSG(size < 0, "The Image data of " + itos(p_width) + "x" + itos(p_height) + " pixels in format " + get_format_name(p_format) + " is too large.");
	Vector<uint8_t> bytes;
	ERR_FAIL_COND_MSG(bytes.resize(size) != OK, "Out of memory for the Image data.");
	if (size > 0) {
		memset(bytes.ptrw(), 0, size);
	}
	data = bytes;
	width = p_width;
	height = p_height;
	mipmaps = p_use_mipmaps;
	format = p_format;
}

void Image::create(int p_width, int p_height, bool p_use_mipmaps, Format p_format, const Vector<uint8_t> &p_data) {
	ERR_FAIL_COND_MSG(p_width <= 0, "The Image width specified (" + itos(p_width) + " pixels) must be greater than 0 pixels.");
	ERR_FAIL_COND_MSG(p_height <= 0, "The Image height specified (" + itos(p_height) + " pixels) must be greater than 0 pixels.");
	ERR_FAIL_COND_MSG(p_width > MAX_WIDTH, "The Image width specified (" + itos(p_width) + " pixels) cannot be greater than " + itos(MAX_WIDTH) + " pixels.");
	ERR_FAIL_COND_MSG(p_height > MAX_HEIGHT, "The Image height specified (" + itos(p_height) + " pixels) cannot be greater than " + itos(MAX_HEIGHT) + " pixels.");
	const int64_t width_64 = p_width;
	const int64_t height_64 = p_height;
	{
		// The product in 64 bits under the parameters' own names, so the report reads as written.
		const int64_t p_width = width_64;
		const int64_t p_height = height_64;
		ERR_FAIL_COND_MSG(p_width * p_height > MAX_PIXELS, "Too many pixels for Image. Maximum is " + itos(MAX_WIDTH) + "x" + itos(MAX_HEIGHT) + " = " + itos(MAX_PIXELS) + "pixels .");
	}
	ERR_FAIL_INDEX_MSG(p_format, FORMAT_MAX, String("The Image format specified (" + itos(p_format) + ") is out of range. See Image's Format enum.").utf8().get_data());

	int mm = 0;
	const int size = compute_data_size(p_width, p_height, p_format, mm, p_use_mipmaps ? -1 : 0);
	if (size != p_data.size()) {
		String mipmaps_text;
		if (!p_use_mipmaps) {
			mipmaps_text = "without mipmaps";
		} else if (mm == 1) {
			mipmaps_text = "with 1 mipmap";
		} else {
			mipmaps_text = vformat("with %d mipmaps", mm);
		}
		const String description = vformat("%dx%dx%d (%s)", p_width, p_height, get_format_pixel_size(p_format), mipmaps_text);
		ERR_FAIL_MSG(vformat("Expected Image data size of %s = %d bytes, got %d bytes instead.", description, size, p_data.size()));
	}
	width = p_width;
	format = p_format;
	height = p_height;
	data = p_data;
	mipmaps = p_use_mipmaps;
}

Ref<Image> Image::create_empty(int p_width, int p_height, bool p_use_mipmaps, Format p_format) {
	Ref<Image> image;
	image.instantiate();
	image->create(p_width, p_height, p_use_mipmaps, p_format);
	return image;
}

Ref<Image> Image::create_from_data(int p_width, int p_height, bool p_use_mipmaps, Format p_format, const Vector<uint8_t> &p_data) {
	Ref<Image> image;
	image.instantiate();
	image->create(p_width, p_height, p_use_mipmaps, p_format, p_data);
	return image;
}

Image::Image(int p_width, int p_height, bool p_use_mipmaps, Format p_format) {
	create(p_width, p_height, p_use_mipmaps, p_format);
}

Image::Image(int p_width, int p_height, bool p_use_mipmaps, Format p_format, const Vector<uint8_t> &p_data) {
	create(p_width, p_height, p_use_mipmaps, p_format, p_data);
}

Image::Image(const uint8_t *p_mem_png_jpg, int p_len) {
	const ImageMemLoadFunc hooks[] = { _png_mem_loader_func, _jpg_mem_loader_func, _webp_mem_loader_func };
	for (ImageMemLoadFunc hook : hooks) {
		if (hook) {
			copy_internals_from(hook(p_mem_png_jpg, p_len));
		}
		if (!is_empty()) {
			return;
		}
	}
}

// ---- Decoding from memory ----

Error Image::_load_from_buffer(const Vector<uint8_t> &p_array, ImageMemLoadFunc p_loader) {
	const int buffer_size = p_array.size();
	ERR_FAIL_COND_V(buffer_size == 0, ERR_INVALID_PARAMETER);
	ERR_FAIL_COND_V(!p_loader, ERR_INVALID_PARAMETER);
	Ref<Image> image = p_loader(p_array.ptr(), buffer_size);
	ERR_FAIL_COND_V(!image.is_valid(), ERR_PARSE_ERROR);
	_set_fields(*image.ptr());
	return OK;
}

Error Image::load_png_from_buffer(const Vector<uint8_t> &p_array) {
	return _load_from_buffer(p_array, _png_mem_loader_func);
}

Error Image::load_jpg_from_buffer(const Vector<uint8_t> &p_array) {
	return _load_from_buffer(p_array, _jpg_mem_loader_func);
}

Error Image::load_webp_from_buffer(const Vector<uint8_t> &p_array) {
	return _load_from_buffer(p_array, _webp_mem_loader_func);
}

Error Image::load_tga_from_buffer(const Vector<uint8_t> &p_array) {
	ERR_FAIL_NULL_V_MSG(_tga_mem_loader_func, ERR_UNAVAILABLE, "The TGA module isn't enabled. Recompile the Ozmar editor or export template binary with the `module_tga_enabled=yes` build option.");
	return _load_from_buffer(p_array, _tga_mem_loader_func);
}

Error Image::load_bmp_from_buffer(const Vector<uint8_t> &p_array) {
	ERR_FAIL_NULL_V_MSG(_bmp_mem_loader_func, ERR_UNAVAILABLE, "The BMP module isn't enabled. Recompile the Ozmar editor or export template binary with the `module_bmp_enabled=yes` build option.");
	return _load_from_buffer(p_array, _bmp_mem_loader_func);
}

// ---- Stored form ----

Dictionary Image::_get_data() const {
	Dictionary d;
	d["width"] = width;
	d["height"] = height;
	d["format"] = get_format_name(format);
	d["mipmaps"] = mipmaps;
	d["data"] = data;
	return d;
}

void Image::_set_data(const Dictionary &p_data) {
	ERR_FAIL_COND(!p_data.has("width"));
	ERR_FAIL_COND(!p_data.has("height"));
	ERR_FAIL_COND(!p_data.has("format"));
	ERR_FAIL_COND(!p_data.has("mipmaps"));
	ERR_FAIL_COND(!p_data.has("data"));

	const int dwidth = p_data["width"];
	const int dheight = p_data["height"];
	const String dformat = p_data["format"];
	const bool dmipmaps = p_data["mipmaps"];
	const Variant &dvalue = p_data["data"];
	const Vector<uint8_t> ddata = dvalue.get_type() == Variant::PACKED_BYTE_ARRAY ? Vector<uint8_t>(dvalue) : dvalue.convert_to_packed_byte_array();

	Format ddformat = FORMAT_MAX;
	for (int i = 0; i < FORMAT_MAX; i++) {
		if (dformat == format_info[i].name) {
			ddformat = Format(i);
			break;
		}
	}
	ERR_FAIL_COND(ddformat == FORMAT_MAX);

	create(dwidth, dheight, dmipmaps, ddformat, ddata);
}

bool Image::is_invisible() const {
	switch (format) {
		case FORMAT_L8:
		case FORMAT_RG8:
		case FORMAT_RGB8:
			return false;
		default:
			break;
	}
	if (data.size() == 0) {
		return true;
	}
	int stride;
	switch (format) {
		case FORMAT_RGBA8:
			stride = 4;
			break;
		case FORMAT_LA8:
			stride = 2;
			break;
		case FORMAT_DXT3:
		case FORMAT_DXT5:
			return false;
		default:
			// Formats whose alpha this check does not read count as showing nothing.
			return true;
	}
	const uint8_t *ptr = data.ptr();
	const int count = width * height;
	for (int i = 0; i < count; i++) {
		if (ptr[i * stride + stride - 1] != 0) {
			return false;
		}
	}
	return true;
}

Image::AlphaMode Image::detect_alpha() const {
	if (data.size() == 0) {
		return ALPHA_NONE;
	}
	int stride = 0;
	if (format == FORMAT_RGBA8) {
		stride = 4;
	} else if (format == FORMAT_LA8) {
		stride = 2;
	} else if (format == FORMAT_DXT3 || format == FORMAT_DXT5) {
		return ALPHA_BLEND;
	} else {
		return ALPHA_NONE;
	}
	const uint8_t *ptr = data.ptr();
	const int count = width * height;
	bool bit = false;
	for (int i = 0; i < count; i++) {
		const uint8_t a = ptr[i * stride + stride - 1];
		if (a > 1 && a < 254) {
			return ALPHA_BLEND;
		}
		if (a <= 1) {
			bit = true;
		}
	}
	return bit ? ALPHA_BIT : ALPHA_NONE;
}

// ---- Files ----

Ref<Image> Image::load_from_file(const String &p_path) {
	if (p_path.begins_with("res://") && ResourceLoader::exists(p_path)) {
		WARN_PRINT("Loaded resource as image file, this will not work on export: '" + p_path + "'. Instead, import the image file as an Image resource and load it normally as a resource.");
	}
	Ref<Image> image;
	image.instantiate();
	const Error err = ImageLoader::load_image(p_path, image);
	if (err != OK) {
		ERR_FAIL_V_MSG(Ref<Image>(), vformat("Failed to load image. Error %d", err));
	}
	return image;
}

Error Image::save_webp(const String &p_path, const bool p_lossy, const float p_quality) const {
	if (save_webp_func == nullptr) {
		return ERR_UNAVAILABLE;
	}
	ERR_FAIL_COND_V_MSG(p_lossy && !(0.0f <= p_quality && p_quality <= 1.0f), ERR_INVALID_PARAMETER, "The WebP lossy quality was set to " + String::num(p_quality) + ", which is not valid. WebP lossy quality must be between 0.0 and 1.0 (inclusive).");
	return save_webp_func(p_path, Ref<Image>((Image *)this), p_lossy, p_quality);
}

Vector<uint8_t> Image::save_webp_to_buffer(const bool p_lossy, const float p_quality) const {
	if (save_webp_buffer_func == nullptr) {
		return Vector<uint8_t>();
	}
	ERR_FAIL_COND_V_MSG(p_lossy && !(0.0f <= p_quality && p_quality <= 1.0f), Vector<uint8_t>(), "The WebP lossy quality was set to " + String::num(p_quality) + ", which is not valid. WebP lossy quality must be between 0.0 and 1.0 (inclusive).");
	return save_webp_buffer_func(Ref<Image>((Image *)this), p_lossy, p_quality);
}

// ---- Script interface ----

void Image::_bind_methods() {
	ClassDB::bind_method(D_METHOD("get_width"), &Image::get_width);
	ClassDB::bind_method(D_METHOD("get_height"), &Image::get_height);
	ClassDB::bind_method(D_METHOD("get_size"), &Image::get_size);
	ClassDB::bind_method(D_METHOD("has_mipmaps"), &Image::has_mipmaps);
	ClassDB::bind_method(D_METHOD("get_format"), &Image::get_format);
	ClassDB::bind_method(D_METHOD("get_data"), &Image::get_data);
	ClassDB::bind_method(D_METHOD("convert", "format"), &Image::convert);
	ClassDB::bind_method(D_METHOD("get_mipmap_offset", "mipmap"), &Image::get_mipmap_offset);
	ClassDB::bind_method(D_METHOD("resize_to_po2", "square", "interpolation"), &Image::resize_to_po2, DEFVAL(false), DEFVAL(INTERPOLATE_BILINEAR));
	ClassDB::bind_method(D_METHOD("resize", "width", "height", "interpolation"), &Image::resize, DEFVAL(INTERPOLATE_BILINEAR));
	ClassDB::bind_method(D_METHOD("shrink_x2"), &Image::shrink_x2);
	ClassDB::bind_method(D_METHOD("crop", "width", "height"), &Image::crop);
	ClassDB::bind_method(D_METHOD("flip_x"), &Image::flip_x);
	ClassDB::bind_method(D_METHOD("flip_y"), &Image::flip_y);
	ClassDB::bind_method(D_METHOD("generate_mipmaps", "renormalize"), &Image::generate_mipmaps, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("clear_mipmaps"), &Image::clear_mipmaps);

	ClassDB::bind_method(D_METHOD("create", "width", "height", "use_mipmaps", "format"), static_cast<void (Image::*)(int, int, bool, Format)>(&Image::create));
	ClassDB::bind_method(D_METHOD("create_from_data", "width", "height", "use_mipmaps", "format", "data"), static_cast<void (Image::*)(int, int, bool, Format, const Vector<uint8_t> &)>(&Image::create));
	ClassDB::bind_method(D_METHOD("is_empty"), &Image::is_empty);
	ClassDB::bind_method(D_METHOD("load", "path"), &Image::load);
	ClassDB::bind_static_method(get_class_static(), D_METHOD("load_from_file", "path"), &Image::load_from_file);
	ClassDB::bind_method(D_METHOD("save_png", "path"), &Image::save_png);
	ClassDB::bind_method(D_METHOD("save_png_to_buffer"), &Image::save_png_to_buffer);
	ClassDB::bind_method(D_METHOD("save_jpg", "path", "quality"), &Image::save_jpg, DEFVAL(0.75f));
	ClassDB::bind_method(D_METHOD("save_jpg_to_buffer", "quality"), &Image::save_jpg_to_buffer, DEFVAL(0.75f));
	ClassDB::bind_method(D_METHOD("save_exr", "path", "grayscale"), &Image::save_exr, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("save_exr_to_buffer", "grayscale"), &Image::save_exr_to_buffer, DEFVAL(false));
	ClassDB::bind_method(D_METHOD("save_webp", "path", "lossy", "quality"), &Image::save_webp, DEFVAL(false), DEFVAL(0.75f));
	ClassDB::bind_method(D_METHOD("save_webp_to_buffer", "lossy", "quality"), &Image::save_webp_to_buffer, DEFVAL(false), DEFVAL(0.75f));

	ClassDB::bind_method(D_METHOD("detect_alpha"), &Image::detect_alpha);
	ClassDB::bind_method(D_METHOD("is_invisible"), &Image::is_invisible);
	ClassDB::bind_method(D_METHOD("detect_used_channels", "source"), &Image::detect_used_channels, DEFVAL(COMPRESS_SOURCE_GENERIC));
	ClassDB::bind_method(D_METHOD("compress", "mode", "source", "lossy_quality"), &Image::compress, DEFVAL(COMPRESS_SOURCE_GENERIC), DEFVAL(0.7));
	ClassDB::bind_method(D_METHOD("compress_from_channels", "mode", "channels", "lossy_quality"), &Image::compress_from_channels, DEFVAL(0.7));
	ClassDB::bind_method(D_METHOD("decompress"), &Image::decompress);
	ClassDB::bind_method(D_METHOD("is_compressed"), &Image::is_compressed);
	ClassDB::bind_method(D_METHOD("fix_alpha_edges"), &Image::fix_alpha_edges);
	ClassDB::bind_method(D_METHOD("premultiply_alpha"), &Image::premultiply_alpha);
	ClassDB::bind_method(D_METHOD("srgb_to_linear"), &Image::srgb_to_linear);
	ClassDB::bind_method(D_METHOD("normal_map_to_xy"), &Image::normal_map_to_xy);
	ClassDB::bind_method(D_METHOD("rgbe_to_srgb"), &Image::rgbe_to_srgb);
	ClassDB::bind_method(D_METHOD("bump_map_to_normal_map", "bump_scale"), &Image::bump_map_to_normal_map, DEFVAL(1.0));
	ClassDB::bind_method(D_METHOD("compute_image_metrics", "compared_image", "use_luma"), &Image::compute_image_metrics);

	ClassDB::bind_method(D_METHOD("blit_rect", "src", "src_rect", "dst"), &Image::blit_rect);
	ClassDB::bind_method(D_METHOD("blit_rect_mask", "src", "mask", "src_rect", "dst"), &Image::blit_rect_mask);
	ClassDB::bind_method(D_METHOD("blend_rect", "src", "src_rect", "dst"), &Image::blend_rect);
	ClassDB::bind_method(D_METHOD("blend_rect_mask", "src", "mask", "src_rect", "dst"), &Image::blend_rect_mask);
	ClassDB::bind_method(D_METHOD("fill", "color"), &Image::fill);
	ClassDB::bind_method(D_METHOD("fill_rect", "rect", "color"), &Image::fill_rect);
	ClassDB::bind_method(D_METHOD("get_used_rect"), &Image::get_used_rect);
	ClassDB::bind_method(D_METHOD("get_rect", "rect"), &Image::get_rect);
	ClassDB::bind_method(D_METHOD("copy_from", "src"), &Image::copy_internals_from);
	ClassDB::bind_method(D_METHOD("_set_data", "data"), &Image::_set_data);
	ClassDB::bind_method(D_METHOD("_get_data"), &Image::_get_data);
	ClassDB::bind_method(D_METHOD("get_pixelv", "point"), &Image::get_pixelv);
	ClassDB::bind_method(D_METHOD("get_pixel", "x", "y"), &Image::get_pixel);
	ClassDB::bind_method(D_METHOD("set_pixelv", "point", "color"), &Image::set_pixelv);
	ClassDB::bind_method(D_METHOD("set_pixel", "x", "y", "color"), &Image::set_pixel);
	ClassDB::bind_method(D_METHOD("adjust_bcs", "brightness", "contrast", "saturation"), &Image::adjust_bcs);

	ClassDB::bind_method(D_METHOD("load_png_from_buffer", "buffer"), &Image::load_png_from_buffer);
	ClassDB::bind_method(D_METHOD("load_jpg_from_buffer", "buffer"), &Image::load_jpg_from_buffer);
	ClassDB::bind_method(D_METHOD("load_webp_from_buffer", "buffer"), &Image::load_webp_from_buffer);
	ClassDB::bind_method(D_METHOD("load_tga_from_buffer", "buffer"), &Image::load_tga_from_buffer);
	ClassDB::bind_method(D_METHOD("load_bmp_from_buffer", "buffer"), &Image::load_bmp_from_buffer);

	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::DICTIONARY, "data", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_STORAGE), "_set_data", "_get_data");

	ClassDB::bind_integer_constant(get_class_static(), StringName(), "MAX_WIDTH", MAX_WIDTH);
	ClassDB::bind_integer_constant(get_class_static(), StringName(), "MAX_HEIGHT", MAX_HEIGHT);

	static const char *const format_names[] = {
		"FORMAT_L8", "FORMAT_LA8", "FORMAT_R8", "FORMAT_RG8", "FORMAT_RGB8", "FORMAT_RGBA8", "FORMAT_RGBA4444",
		"FORMAT_RGB565", "FORMAT_RF", "FORMAT_RGF", "FORMAT_RGBF", "FORMAT_RGBAF", "FORMAT_RH", "FORMAT_RGH",
		"FORMAT_RGBH", "FORMAT_RGBAH", "FORMAT_RGBE9995", "FORMAT_DXT1", "FORMAT_DXT3", "FORMAT_DXT5",
		"FORMAT_RGTC_R", "FORMAT_RGTC_RG", "FORMAT_BPTC_RGBA", "FORMAT_BPTC_RGBF", "FORMAT_BPTC_RGBFU", "FORMAT_ETC",
		"FORMAT_ETC2_R11", "FORMAT_ETC2_R11S", "FORMAT_ETC2_RG11", "FORMAT_ETC2_RG11S", "FORMAT_ETC2_RGB8",
		"FORMAT_ETC2_RGBA8", "FORMAT_ETC2_RGB8A1", "FORMAT_ETC2_RA_AS_RG", "FORMAT_DXT5_RA_AS_RG", "FORMAT_MAX"
	};
	static_assert(sizeof(format_names) / sizeof(format_names[0]) == FORMAT_MAX + 1, "one constant per pixel format and the count");
	for (int i = 0; i <= FORMAT_MAX; i++) {
		ClassDB::bind_integer_constant(get_class_static(), "Format", format_names[i], i);
	}

	static const char *const interpolation_names[] = { "INTERPOLATE_NEAREST", "INTERPOLATE_BILINEAR", "INTERPOLATE_CUBIC", "INTERPOLATE_TRILINEAR", "INTERPOLATE_LANCZOS" };
	for (int i = 0; i <= INTERPOLATE_LANCZOS; i++) {
		ClassDB::bind_integer_constant(get_class_static(), "Interpolation", interpolation_names[i], i);
	}

	ClassDB::bind_integer_constant(get_class_static(), "AlphaMode", "ALPHA_NONE", ALPHA_NONE);
	ClassDB::bind_integer_constant(get_class_static(), "AlphaMode", "ALPHA_BIT", ALPHA_BIT);
	ClassDB::bind_integer_constant(get_class_static(), "AlphaMode", "ALPHA_BLEND", ALPHA_BLEND);

	static const char *const compress_mode_names[] = { "COMPRESS_S3TC", "COMPRESS_ETC", "COMPRESS_ETC2", "COMPRESS_BPTC" };
	for (int i = 0; i < COMPRESS_MAX; i++) {
		ClassDB::bind_integer_constant(get_class_static(), "CompressMode", compress_mode_names[i], i);
	}

	static const char *const used_channels_names[] = { "USED_CHANNELS_L", "USED_CHANNELS_LA", "USED_CHANNELS_R", "USED_CHANNELS_RG", "USED_CHANNELS_RGB", "USED_CHANNELS_RGBA" };
	for (int i = 0; i <= USED_CHANNELS_RGBA; i++) {
		ClassDB::bind_integer_constant(get_class_static(), "UsedChannels", used_channels_names[i], i);
	}

	static const char *const compress_source_names[] = { "COMPRESS_SOURCE_GENERIC", "COMPRESS_SOURCE_SRGB", "COMPRESS_SOURCE_NORMAL" };
	for (int i = 0; i < COMPRESS_SOURCE_MAX; i++) {
		ClassDB::bind_integer_constant(get_class_static(), "CompressSource", compress_source_names[i], i);
	}
}
