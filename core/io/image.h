#pragma once

// The engine's in-memory picture: one 2D array of pixels in one of 35 formats, optionally
// followed in the same byte array by its whole mipmap chain.
//
// Invariant: an image is empty exactly when `data` is empty; a non-empty image has
// data.size() == compute_data_size(width, height, format, mipmaps ? -1 : 0). Every creating
// operation replaces the five fields together; in-place edits make `data` unique first.
// Byte sizes are 32-bit signed counts: a size that would not fit is refused where it is computed
// (compute_data_size answers -1), never wrapped.

#include "core/io/resource.h"
#include "core/math/color.h"
#include "core/math/rect2.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/templates/vector.h"
#include "core/variant/dictionary.h"

class Image;

typedef Ref<Image> (*ImageMemLoadFunc)(const uint8_t *p_png, int p_size);
typedef Error (*ImageCompressFunc)(Image *p_image, float p_lossy_quality, int p_used_channels);
typedef void (*ImageDecompressFunc)(Image *p_image);
typedef Ref<Image> (*ImageLosslessUnpackFunc)(const Vector<uint8_t> &p_data);
typedef Error (*SavePNGFunc)(const String &p_path, const Ref<Image> &p_img);
typedef Vector<uint8_t> (*SavePNGBufferFunc)(const Ref<Image> &p_img);
typedef Error (*SaveJPGFunc)(const String &p_path, const Ref<Image> &p_img, float p_quality);
typedef Vector<uint8_t> (*SaveJPGBufferFunc)(const Ref<Image> &p_img, float p_quality);
typedef Error (*SaveWebPFunc)(const String &p_path, const Ref<Image> &p_img, const bool p_lossy, const float p_quality);
typedef Vector<uint8_t> (*SaveWebPBufferFunc)(const Ref<Image> &p_img, const bool p_lossy, const float p_quality);

class Image : public Resource {
	QZCLASS(Image, Resource);

public:
	enum {
		MAX_WIDTH = (1 << 24),
		MAX_HEIGHT = (1 << 24),
		MAX_PIXELS = 268435456,
	};

	enum Format {
		FORMAT_L8,
		FORMAT_LA8,
		FORMAT_R8,
		FORMAT_RG8,
		FORMAT_RGB8,
		FORMAT_RGBA8,
		FORMAT_RGBA4444,
		FORMAT_RGB565,
		FORMAT_RF,
		FORMAT_RGF,
		FORMAT_RGBF,
		FORMAT_RGBAF,
		FORMAT_RH,
		FORMAT_RGH,
		FORMAT_RGBH,
		FORMAT_RGBAH,
		FORMAT_RGBE9995,
		FORMAT_DXT1,
		FORMAT_DXT3,
		FORMAT_DXT5,
		FORMAT_RGTC_R,
		FORMAT_RGTC_RG,
		FORMAT_BPTC_RGBA,
		FORMAT_BPTC_RGBF,
		FORMAT_BPTC_RGBFU,
		FORMAT_ETC,
		FORMAT_ETC2_R11,
		FORMAT_ETC2_R11S,
		FORMAT_ETC2_RG11,
		FORMAT_ETC2_RG11S,
		FORMAT_ETC2_RGB8,
		FORMAT_ETC2_RGBA8,
		FORMAT_ETC2_RGB8A1,
		FORMAT_ETC2_RA_AS_RG,
		FORMAT_DXT5_RA_AS_RG,
		FORMAT_MAX
	};

	enum Interpolation {
		INTERPOLATE_NEAREST,
		INTERPOLATE_BILINEAR,
		INTERPOLATE_CUBIC,
		INTERPOLATE_TRILINEAR,
		INTERPOLATE_LANCZOS,
	};

	enum AlphaMode {
		ALPHA_NONE,
		ALPHA_BIT,
		ALPHA_BLEND
	};

	enum UsedChannels {
		USED_CHANNELS_L,
		USED_CHANNELS_LA,
		USED_CHANNELS_R,
		USED_CHANNELS_RG,
		USED_CHANNELS_RGB,
		USED_CHANNELS_RGBA,
	};

	enum CompressSource {
		COMPRESS_SOURCE_GENERIC,
		COMPRESS_SOURCE_SRGB,
		COMPRESS_SOURCE_NORMAL,
		COMPRESS_SOURCE_MAX,
	};

	enum CompressMode {
		COMPRESS_S3TC,
		COMPRESS_ETC,
		COMPRESS_ETC2,
		COMPRESS_BPTC,
		COMPRESS_MAX,
	};

	enum Image3DValidateError {
		IMAGE_3D_OK,
		IMAGE_3D_EMPTY,
		IMAGE_3D_MISSING,
		IMAGE_3D_TOO_MANY,
		IMAGE_3D_SIZE_MISMATCH,
		IMAGE_3D_FORMAT_MISMATCH,
		IMAGE_3D_HAS_MIPMAPS,
	};

	// Decoder hooks installed by the image modules at start-up; null until then.
	static ImageMemLoadFunc _png_mem_loader_func;
	static ImageMemLoadFunc _jpg_mem_loader_func;
	static ImageMemLoadFunc _webp_mem_loader_func;
	static ImageMemLoadFunc _tga_mem_loader_func;
	static ImageMemLoadFunc _bmp_mem_loader_func;
	// The PNG codec's other entries: the tagged lossless container and saving.
	static ImageLosslessUnpackFunc _png_lossless_unpack_func;
	static SavePNGFunc _png_file_save_func;
	static SavePNGBufferFunc _png_buffer_save_func;
	// JPEG encoders installed by the JPEG module.
	static SaveJPGFunc save_jpg_hook;
	static SaveJPGBufferFunc save_jpg_to_buffer_hook;

	// Compressor and decompressor hooks; nothing in this build installs them.
	static ImageCompressFunc _image_compress_bc_func;
	static ImageCompressFunc _image_compress_etc1_func;
	static ImageCompressFunc _image_compress_etc2_func;
	static ImageCompressFunc _image_compress_bptc_func;
	static ImageDecompressFunc _image_decompress_bc;

	// WebP encoders installed by the WebP module; empty until then.
	static SaveWebPFunc save_webp_func;
	static SaveWebPBufferFunc save_webp_buffer_func;

private:
	Format format = FORMAT_L8;
	Vector<uint8_t> data;
	int width = 0;
	int height = 0;
	bool mipmaps = false;

	// Adopts another image's fields, sharing its bytes.
	void _set_fields(const Image &p_from);

	void _clip_blit_rects(const Ref<Image> &p_src, const Rect2 &p_src_rect, const Vector2 &p_dest, Rect2i &r_clipped_src, Vector2i &r_dest) const;

	// One conversion of a colour to and from the bytes of pixel p_ofs in this image's format.
	void _set_color_at_ofs(uint8_t *p_ptr, uint32_t p_ofs, const Color &p_color);
	Color _get_color_at_ofs(const uint8_t *p_ptr, uint32_t p_ofs) const;
	// Copies the first pixel of a run over the whole run with doubling block copies.
	static void _replicate_first_pixel(uint8_t *p_run, int p_pixel_size, int p_count);

	void _resize_level(Image &r_dst, int p_interpolation) const;

	// The callers keep p_x and p_y between 0 and the size limits.
	void crop_from_point(int p_x, int p_y, int p_width, int p_height);

protected:
	static void _bind_methods();

public:
	// Byte size of a level or chain; -1 for a size that does not fit in 31 bits.
	static int compute_data_size(int p_width, int p_height, Format p_format, int &r_mipmaps, int p_mipmap_request = -1, int *r_mm_width = nullptr, int *r_mm_height = nullptr);
	static int get_format_pixel_size(Format p_format);
	static int get_format_pixel_rshift(Format p_format);
	static int get_format_block_size(Format p_format);
	static String get_format_name(Format p_format);
	static bool _can_modify(Format p_format) { return p_format <= FORMAT_RGBE9995; }

	// Half floats: truncating encode (tiny values flush to +0, large ones to infinity), exact decode.
	static uint16_t make_half_float(float p_value);
	static float half_to_float(uint16_t p_half);
	// Shared-exponent RGB9E5 encoding of r, g and b.
	static uint32_t color_to_rgbe9995(const Color &p_color);

	int get_width() const { return width; }
	int get_height() const { return height; }
	Vector2 get_size() const { return Vector2(width, height); }
	bool has_mipmaps() const { return mipmaps; }
	int get_mipmap_count() const;
	Format get_format() const { return format; }
	Vector<uint8_t> get_data() const { return data; }
	bool is_empty() const { return data.size() == 0; }
	bool is_compressed() const { return format > FORMAT_RGBE9995; }

	// Creation (zero-filled, or from bytes of exactly the expected size).
	void create(int p_width, int p_height, bool p_use_mipmaps, Format p_format);
	void create(int p_width, int p_height, bool p_use_mipmaps, Format p_format, const Vector<uint8_t> &p_data);
	static Ref<Image> create_empty(int p_width, int p_height, bool p_use_mipmaps, Format p_format);
	static Ref<Image> create_from_data(int p_width, int p_height, bool p_use_mipmaps, Format p_format, const Vector<uint8_t> &p_data);
	void copy_internals_from(const Ref<Image> &p_image);
	Ref<Resource> duplicate(bool p_subresources = false) const override;

	// Whole-image transforms and conversion.
	void convert(Format p_new_format);
	void flip_x();
	void flip_y();
	void normal_map_to_xy();
	void bump_map_to_normal_map(float p_bump_scale = 1.0);
	Ref<Image> rgbe_to_srgb();
	void convert_ra_rgba8_to_rg();
	void clear_mipmaps();
	// Keeps the top-left part, or pads with zero bytes at the right and bottom; the mipmap chain,
	// if any, is rebuilt from the new first level.
	void crop(int p_width, int p_height);
	// A new image of the rectangle's size and this format; level 0 only is copied.
	Ref<Image> get_rect(const Rect2 &p_area) const;
	// RGBA8 only: gives nearly transparent pixels the colour of the nearest opaque enough one.
	void fix_alpha_edges();
	// RGBA8 only: colour × alpha ÷ 256.
	void premultiply_alpha();
	// RGB8 and RGBA8, every level.
	void srgb_to_linear();

	// Mipmaps.
	Error generate_mipmaps(bool p_renormalize = false);
	void shrink_x2();
	int get_mipmap_offset(int p_mipmap) const;
	// Level geometry: byte offset, byte size, width and height of a level, which the caller
	// keeps between 0 and the mipmap count (not checked).
	void locate_mipmap(int p_mipmap, int &r_offset, int &r_size, int &r_width, int &r_height) const;
	void _get_mipmap_offset_and_size(int p_mipmap, int &r_offset, int &r_size) const;
	Ref<Image> extract_mipmap(int p_level) const;
	static Image3DValidateError check_3d_images(Format p_format, int p_width, int p_height, int p_depth, bool p_mipmaps, const Vector<Ref<Image>> &p_images);
	static String describe_3d_check(Image3DValidateError p_error);

	// Resizing.
	void resize(int p_width, int p_height, Interpolation p_interpolation = INTERPOLATE_BILINEAR);
	void resize_to_po2(bool p_square = false, Interpolation p_interpolation = INTERPOLATE_BILINEAR);

	// Pixels (first level only) and colour operations.
	Color get_pixel(int p_x, int p_y) const;
	Color get_pixelv(const Vector2i &p_point) const { return get_pixel(p_point.x, p_point.y); }
	void set_pixel(int p_x, int p_y, const Color &p_color);
	void set_pixelv(const Vector2i &p_point, const Color &p_color) { set_pixel(p_point.x, p_point.y, p_color); }
	void fill(const Color &p_color);
	void fill_rect(const Rect2 &p_rect, const Color &p_color);
	void adjust_bcs(float p_brightness, float p_contrast, float p_saturation);
	Rect2 get_used_rect() const;
	AlphaMode detect_alpha() const;
	// True when the image shows nothing: every alpha of level 0 is 0, or there are no pixels.
	bool is_invisible() const;

	// Blitting and blending of a clipped rectangle of another image.
	void blit_rect(const Ref<Image> &p_src, const Rect2 &p_src_rect, const Vector2 &p_dest);
	void blit_rect_mask(const Ref<Image> &p_src, const Ref<Image> &p_mask, const Rect2 &p_src_rect, const Vector2 &p_dest);
	void blend_rect(const Ref<Image> &p_src, const Rect2 &p_src_rect, const Vector2 &p_dest);
	void blend_rect_mask(const Ref<Image> &p_src, const Ref<Image> &p_mask, const Rect2 &p_src_rect, const Vector2 &p_dest);

	// Analyses and compression.
	Dictionary compute_image_metrics(const Ref<Image> p_compared_image, bool p_luma_metric);
	UsedChannels detect_used_channels(CompressSource p_source = COMPRESS_SOURCE_GENERIC) const;
	Error compress(CompressMode p_mode, CompressSource p_source = COMPRESS_SOURCE_GENERIC, float p_lossy_quality = 0.7);
	Error compress_from_channels(CompressMode p_mode, UsedChannels p_channels, float p_lossy_quality = 0.7);
	Error decompress();

	// Stored form: the dictionary of the "data" property.
	void _set_data(const Dictionary &p_data);
	Dictionary _get_data() const;

	// Decoding of in-memory files through the hooks.
	Error _load_from_buffer(const Vector<uint8_t> &p_array, ImageMemLoadFunc p_loader);
	Error load_png_from_buffer(const Vector<uint8_t> &p_array);
	Error load_jpg_from_buffer(const Vector<uint8_t> &p_array);
	Error load_webp_from_buffer(const Vector<uint8_t> &p_array);
	Error load_tga_from_buffer(const Vector<uint8_t> &p_array);
	Error load_bmp_from_buffer(const Vector<uint8_t> &p_array);

	// Files.
	static Ref<Image> load_from_file(const String &p_path);
	Error load(const String &p_path);
	// Without the encoder's hook these give ERR_UNAVAILABLE or an empty array, silently. This
	// build has no OpenEXR writer.
	Error save_png(const String &p_path) const;
	Vector<uint8_t> save_png_to_buffer() const;
	Error save_jpg(const String &p_path, float p_quality = 0.75) const;
	Vector<uint8_t> save_jpg_to_buffer(float p_quality = 0.75) const;
	Error save_exr(const String &p_path, bool p_grayscale = false) const;
	Vector<uint8_t> save_exr_to_buffer(bool p_grayscale = false) const;
	Error save_webp(const String &p_path, const bool p_lossy = false, const float p_quality = 0.75f) const;
	Vector<uint8_t> save_webp_to_buffer(const bool p_lossy = false, const float p_quality = 0.75f) const;

	Image() {}
	Image(int p_width, int p_height, bool p_use_mipmaps, Format p_format);
	Image(int p_width, int p_height, bool p_use_mipmaps, Format p_format, const Vector<uint8_t> &p_data);
	// Decodes an in-memory PNG, JPEG or WebP file through the installed hooks; empty on failure.
	Image(const uint8_t *p_mem_png_jpg, int p_len = -1);
};

VARIANT_ENUM_CAST(Image::Format)
VARIANT_ENUM_CAST(Image::Interpolation)
VARIANT_ENUM_CAST(Image::CompressMode)
VARIANT_ENUM_CAST(Image::CompressSource)
VARIANT_ENUM_CAST(Image::UsedChannels)
VARIANT_ENUM_CAST(Image::AlphaMode)
