#include "core/io/image.h"

#include "core/io/image_loader.h"
#include "core/io/resource_loader.h"

#include <cstring>

SaveJPGFunc Image::save_jpg_hook = nullptr;
SaveJPGBufferFunc Image::save_jpg_to_buffer_hook = nullptr;

// ---- Cropping and rectangles ----

void Image::crop(int p_width, int p_height) {
	crop_from_point(0, 0, p_width, p_height);
}

void Image::crop_from_point(int p_x, int p_y, int p_width, int p_height) {
	ERR_FAIL_COND_MSG(!_can_modify(format), "Cannot crop in compressed or custom image formats.");
	ERR_FAIL_COND_MSG(p_width <= 0, "Width of image must be greater than 0.");
	ERR_FAIL_COND_MSG(p_height <= 0, "Height of image must be greater than 0.");
	ERR_FAIL_COND_MSG(p_x + p_width > MAX_WIDTH, "End x position cannot be greater than " + itos(MAX_WIDTH) + ".");
	ERR_FAIL_COND_MSG(p_y + p_height > MAX_HEIGHT, "End y position cannot be greater than " + itos(MAX_HEIGHT) + ".");

	if (p_x == 0 && p_y == 0 && p_width == width && p_height == height) {
		return;
	}

	const bool had_mipmaps = mipmaps;
	Image dst(p_width, p_height, false, format);
	// Image::create has reported a size it refused; this image stays as it was.
	if (dst.is_empty()) {
		return;
	}
	const size_t pixel_size = size_t(get_format_pixel_size(format));
	const uint8_t *src = data.ptr();
	uint8_t *out = dst.data.ptrw();
	// Rows of the old image that overlap the new one are copied in one piece each; the rest of
	// the new image keeps the zero bytes it was created with.
	const int copy_w = MIN(p_width, MAX(0, width - p_x));
	const int copy_h = MIN(p_height, MAX(0, height - p_y));
	for (int y = 0; y < copy_h; y++) {
		const size_t src_ofs = (size_t(p_y + y) * size_t(width) + size_t(p_x)) * pixel_size;
		const size_t dst_ofs = size_t(y) * size_t(p_width) * pixel_size;
		memcpy(out + dst_ofs, src + src_ofs, size_t(copy_w) * pixel_size);
	}
	if (had_mipmaps) {
		dst.generate_mipmaps();
	}
	_set_fields(dst);
}

Ref<Image> Image::get_rect(const Rect2 &p_area) const {
	Ref<Image> img = memnew(Image(int(p_area.size.x), int(p_area.size.y), mipmaps, format));
	img->blit_rect(Ref<Image>(const_cast<Image *>(this)), p_area, Point2(0, 0));
	return img;
}

// ---- Files ----

Error Image::load(const String &p_path) {
	if (p_path.begins_with("res://") && ResourceLoader::exists(p_path)) {
		WARN_PRINT("Loaded resource as image file, this will not work on export: '" + p_path + "'. Instead, import the image file as an Image resource and load it normally as a resource.");
	}
	return ImageLoader::load_image(p_path, Ref<Image>(this));
}

Error Image::save_png(const String &p_path) const {
	if (_png_file_save_func == nullptr) {
		return ERR_UNAVAILABLE;
	}
	return _png_file_save_func(p_path, Ref<Image>(const_cast<Image *>(this)));
}

Vector<uint8_t> Image::save_png_to_buffer() const {
	if (_png_buffer_save_func == nullptr) {
		return Vector<uint8_t>();
	}
	return _png_buffer_save_func(Ref<Image>(const_cast<Image *>(this)));
}

Error Image::save_jpg(const String &p_path, float p_quality) const {
	if (save_jpg_hook == nullptr) {
		return ERR_UNAVAILABLE;
	}
	return save_jpg_hook(p_path, Ref<Image>(const_cast<Image *>(this)), p_quality);
}

Vector<uint8_t> Image::save_jpg_to_buffer(float p_quality) const {
	if (save_jpg_to_buffer_hook == nullptr) {
		return Vector<uint8_t>();
	}
	return save_jpg_to_buffer_hook(Ref<Image>(const_cast<Image *>(this)), p_quality);
}

Error Image::save_exr(const String &p_path, bool p_grayscale) const {
	(void)p_path;
	(void)p_grayscale;
	return ERR_UNAVAILABLE;
}

Vector<uint8_t> Image::save_exr_to_buffer(bool p_grayscale) const {
	(void)p_grayscale;
	return Vector<uint8_t>();
}
