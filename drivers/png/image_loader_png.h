#pragma once

// The PNG codec's entries: the "png" file loader, the in-memory hooks it installs into Image,
// and the tagged lossless container ("PNG " followed by one whole PNG file).

#include "core/io/image_loader.h"

class ImageLoaderPNG : public ImageFormatLoader {
public:
	Error load_image(Ref<Image> p_image, Ref<FileAccess> p_file, bool p_force_linear, float p_scale) override;
	void get_recognized_extensions(List<String> *p_extensions) const override;

	static Ref<Image> load_mem_png(const uint8_t *p_png, int p_size);
	static Ref<Image> lossless_unpack_png(const Vector<uint8_t> &p_data);
	static Vector<uint8_t> lossless_pack_png(const Ref<Image> &p_image);
	static Error save_image(const String &p_path, const Ref<Image> &p_img);
	static Vector<uint8_t> save_image_to_buffer(const Ref<Image> &p_img);
};

// Start-up and shut-down of the codec: the loader and the saver in their registries and the
// hooks of Image.
// remove_png_codec frees the loader, so the registry must have been cleared before it runs.
void install_png_codec();
void remove_png_codec();
