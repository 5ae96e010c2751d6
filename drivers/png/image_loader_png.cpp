#include "drivers/png/image_loader_png.h"

#include "drivers/png/png_driver_common.h"
#include "drivers/png/resource_saver_png.h"

#include <cstring>

static ImageLoaderPNG *png_loader = nullptr;
static Ref<ResourceSaverPNG> png_saver;

Error ImageLoaderPNG::load_image(Ref<Image> p_image, Ref<FileAccess> p_file, bool p_force_linear, float p_scale) {
	const uint64_t buffer_size = p_file->get_length();
	// The length comes from the file system: it must fit a byte array before one is allocated.
	ERR_FAIL_COND_V(buffer_size > uint64_t(INT32_MAX), ERR_FILE_CORRUPT);
	Vector<uint8_t> file_buffer;
	const Error err = file_buffer.resize(int(buffer_size));
	if (err) {
		return err;
	}
	if (buffer_size) {
		p_file->get_buffer(file_buffer.ptrw(), buffer_size);
	}
	return PNGDriverCommon::png_to_image(file_buffer.ptr(), buffer_size, p_force_linear, p_image);
}

void ImageLoaderPNG::get_recognized_extensions(List<String> *p_extensions) const {
	p_extensions->push_back("png");
}

Ref<Image> ImageLoaderPNG::load_mem_png(const uint8_t *p_png, int p_size) {
	Ref<Image> img;
	img.instantiate();
	// Negative sizes are nothing to decode.
	const Error err = PNGDriverCommon::png_to_image(p_png, p_size > 0 ? size_t(p_size) : 0, false, img);
	ERR_FAIL_COND_V(err, Ref<Image>());
	return img;
}

Ref<Image> ImageLoaderPNG::lossless_unpack_png(const Vector<uint8_t> &p_data) {
	const int len = p_data.size();
	ERR_FAIL_COND_V(len < 4, Ref<Image>());
	const uint8_t *r = p_data.ptr();
	ERR_FAIL_COND_V(r[0] != 'P' || r[1] != 'N' || r[2] != 'G' || r[3] != ' ', Ref<Image>());
	return load_mem_png(&r[4], len - 4);
}

Vector<uint8_t> ImageLoaderPNG::lossless_pack_png(const Ref<Image> &p_image) {
	Vector<uint8_t> out_buffer;
	if (out_buffer.resize(4) != OK) {
		ERR_FAIL_V(Vector<uint8_t>());
	}
	memcpy(out_buffer.ptrw(), "PNG ", 4);
	if (PNGDriverCommon::image_to_png(p_image, out_buffer) != OK) {
		ERR_FAIL_V(Vector<uint8_t>());
	}
	return out_buffer;
}

Error ImageLoaderPNG::save_image(const String &p_path, const Ref<Image> &p_img) {
	Vector<uint8_t> buffer;
	Error err = PNGDriverCommon::image_to_png(p_img, buffer);
	ERR_FAIL_COND_V_MSG(err, err, "Can't convert image to PNG.");
	Ref<FileAccess> file = FileAccess::open(p_path, FileAccess::WRITE, &err);
	ERR_FAIL_COND_V_MSG(err, err, vformat("Can't save PNG at path: '%s'.", p_path));
	file->store_buffer(buffer.ptr(), buffer.size());
	if (file->get_error() != OK && file->get_error() != ERR_FILE_EOF) {
		return ERR_CANT_CREATE;
	}
	return OK;
}

Vector<uint8_t> ImageLoaderPNG::save_image_to_buffer(const Ref<Image> &p_img) {
	Vector<uint8_t> buffer;
	const Error err = PNGDriverCommon::image_to_png(p_img, buffer);
	ERR_FAIL_COND_V_MSG(err, Vector<uint8_t>(), "Can't convert image to PNG.");
	return buffer;
}

void install_png_codec() {
	png_loader = memnew(ImageLoaderPNG);
	Image::_png_mem_loader_func = ImageLoaderPNG::load_mem_png;
	Image::_png_lossless_unpack_func = ImageLoaderPNG::lossless_unpack_png;
	ImageLoader::register_image_format_loader(png_loader);

	png_saver.instantiate();
	Image::_png_file_save_func = ImageLoaderPNG::save_image;
	Image::_png_buffer_save_func = ImageLoaderPNG::save_image_to_buffer;
	ResourceSaver::add_resource_format_saver(png_saver);
}

void remove_png_codec() {
	memdelete(png_loader);
	png_loader = nullptr;
	ResourceSaver::remove_resource_format_saver(png_saver);
	png_saver.unref();
}
