#include "drivers/png/png_driver_common.h"

#include <png.h>

#include <cstring>

namespace PNGDriverCommon {

// libpng sets bit 2 of warning_or_error for an error and bit 1 for a warning; only errors are
// worth a report, and the caller decides the outcome by the call's own result.
static void check_error(const png_image &p_image) {
	if (p_image.warning_or_error & PNG_IMAGE_ERROR) {
		WARN_PRINT(p_image.message);
	}
}

Error png_to_image(const uint8_t *p_source, size_t p_size, bool p_force_linear, Ref<Image> p_image) {
	png_image png_img;
	memset(&png_img, 0, sizeof(png_img));
	png_img.version = PNG_IMAGE_VERSION;

	bool success = png_image_begin_read_from_memory(&png_img, p_source, p_size);
	check_error(png_img);
	ERR_FAIL_COND_V(!success, ERR_FILE_CORRUPT);

	// Ask for 8-bit direct colour in RGB order with alpha last: palettes are expanded.
	const png_uint_32 png_format = png_img.format & ~(PNG_FORMAT_FLAG_LINEAR | PNG_FORMAT_FLAG_COLORMAP | PNG_FORMAT_FLAG_BGR | PNG_FORMAT_FLAG_AFIRST);
	png_img.format = png_format;

	Image::Format dest_format;
	switch (png_format) {
		case PNG_FORMAT_GRAY:
			dest_format = Image::FORMAT_L8;
			break;
		case PNG_FORMAT_GA:
			dest_format = Image::FORMAT_LA8;
			break;
		case PNG_FORMAT_RGB:
			dest_format = Image::FORMAT_RGB8;
			break;
		case PNG_FORMAT_RGBA:
			dest_format = Image::FORMAT_RGBA8;
			break;
		default:
			png_image_free(&png_img);
			ERR_FAIL_V_MSG(ERR_UNAVAILABLE, "Unsupported png format.");
	}

	if (!p_force_linear) {
		// A 16-bit image without gAMA or sRGB is taken as sRGB-encoded and only reduced.
		png_img.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
	}

	const png_uint_32 stride = PNG_IMAGE_ROW_STRIDE(png_img);
	// Sizes from the file: the pixel buffer must fit a 32-bit byte count before it is allocated.
	const uint64_t buffer_size = uint64_t(stride) * png_img.height;
	if (png_img.width == 0 || png_img.height == 0 || png_img.width > Image::MAX_WIDTH || png_img.height > Image::MAX_HEIGHT || buffer_size > uint64_t(INT32_MAX)) {
		png_image_free(&png_img);
		ERR_FAIL_V_MSG(ERR_FILE_CORRUPT, vformat("The PNG image size %dx%d is out of range.", int64_t(png_img.width), int64_t(png_img.height)));
	}
	Vector<uint8_t> buffer;
	const Error err = buffer.resize(int(buffer_size));
	if (err) {
		png_image_free(&png_img);
		return err;
	}

	success = png_image_finish_read(&png_img, nullptr, buffer.ptrw(), stride, nullptr);
	check_error(png_img);
	ERR_FAIL_COND_V(!success, ERR_FILE_CORRUPT);

	p_image->create(int(png_img.width), int(png_img.height), false, dest_format, buffer);
	return OK;
}

Error image_to_png(const Ref<Image> &p_image, Vector<uint8_t> &r_buffer) {
	Ref<Image> source_image = p_image->duplicate();
	if (source_image->is_compressed()) {
		source_image->decompress();
	}
	ERR_FAIL_COND_V(source_image->is_compressed(), FAILED);

	png_image png_img;
	memset(&png_img, 0, sizeof(png_img));
	png_img.version = PNG_IMAGE_VERSION;
	png_img.width = source_image->get_width();
	png_img.height = source_image->get_height();

	switch (source_image->get_format()) {
		case Image::FORMAT_L8:
			png_img.format = PNG_FORMAT_GRAY;
			break;
		case Image::FORMAT_LA8:
			png_img.format = PNG_FORMAT_GA;
			break;
		case Image::FORMAT_RGB8:
			png_img.format = PNG_FORMAT_RGB;
			break;
		case Image::FORMAT_RGBA8:
			png_img.format = PNG_FORMAT_RGBA;
			break;
		default:
			if (!source_image->is_empty() && source_image->detect_alpha() != Image::ALPHA_NONE) {
				source_image->convert(Image::FORMAT_RGBA8);
				png_img.format = PNG_FORMAT_RGBA;
			} else {
				source_image->convert(Image::FORMAT_RGB8);
				png_img.format = PNG_FORMAT_RGB;
			}
	}

	const Vector<uint8_t> image_data = source_image->get_data();
	const int offset = r_buffer.size();

	// libpng's bound for a simplified-API file without colour map: the deflate worst case of the
	// filtered rows, the fixed chunks (signature 8, IHDR 25, gAMA 16, cHRM 44, IEND 12, one IDAT
	// header 12) and one more 12-byte chunk header per 8192 bytes of compressed data.
	const uint32_t channels = PNG_IMAGE_PIXEL_CHANNELS(png_img.format);
	const uint32_t data_size = png_img.height * (png_img.width * channels + 1);
	const uint32_t z = data_size + ((data_size + 7) >> 3) + ((data_size + 63) >> 6) + 11;
	const uint64_t png_size_estimate = uint64_t(z) + 117 + 12 * (z >> 13);
	ERR_FAIL_COND_V_MSG(uint64_t(offset) + png_size_estimate > uint64_t(INT32_MAX), ERR_OUT_OF_MEMORY, "The PNG encoding of this Image would be too large.");

	png_alloc_size_t compressed_size = png_size_estimate;
	Error err = r_buffer.resize(int(offset + png_size_estimate));
	ERR_FAIL_COND_V(err, err);
	bool success = png_image_write_to_memory(&png_img, r_buffer.ptrw() + offset, &compressed_size, 0, image_data.ptr(), 0, nullptr);
	check_error(png_img);
	if (!success) {
		// Not a lack of room: a real failure.
		ERR_FAIL_COND_V(compressed_size <= png_size_estimate, FAILED);
		ERR_FAIL_COND_V_MSG(uint64_t(offset) + compressed_size > uint64_t(INT32_MAX), ERR_OUT_OF_MEMORY, "The PNG encoding of this Image would be too large.");
		err = r_buffer.resize(int(offset + compressed_size));
		ERR_FAIL_COND_V(err, err);
		success = png_image_write_to_memory(&png_img, r_buffer.ptrw() + offset, &compressed_size, 0, image_data.ptr(), 0, nullptr);
		check_error(png_img);
		ERR_FAIL_COND_V(!success, FAILED);
	}
	err = r_buffer.resize(int(offset + compressed_size));
	ERR_FAIL_COND_V(err, err);
	return OK;
}

} // namespace PNGDriverCommon
