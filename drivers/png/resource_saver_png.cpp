#include "drivers/png/resource_saver_png.h"

#include "core/io/image.h"
#include "core/object/class_db.h"
#include "drivers/png/image_loader_png.h"

namespace {

bool is_image_texture(const Ref<Resource> &p_resource) {
	return p_resource.is_valid() && ClassDB::is_parent_class(p_resource->get_class_name(), "ImageTexture");
}

// The texture's size and image through its bound methods.
class ImageTextureAccess {
	Ref<Resource> resource;

public:
	explicit ImageTextureAccess(const Ref<Resource> &p_resource) {
		if (is_image_texture(p_resource)) {
			resource = p_resource;
		}
	}
	bool is_valid() const { return resource.is_valid(); }
	ImageTextureAccess *operator->() { return this; }
	int get_width() { return resource->call("get_width"); }
	Ref<Image> get_image() { return Ref<Image>(Object::cast_to<Image>(resource->call("get_image").get_validated_object())); }
};

} // namespace

Error ResourceSaverPNG::save(const String &p_path, const Ref<Resource> &p_resource, uint32_t p_flags) {
	(void)p_flags;
	ImageTextureAccess texture(p_resource);
	ERR_FAIL_COND_V_MSG(!texture.is_valid(), ERR_INVALID_PARAMETER, "Can't save invalid texture as PNG.");
	ERR_FAIL_COND_V_MSG(!texture->get_width(), ERR_INVALID_PARAMETER, "Can't save empty texture as PNG.");
	const Ref<Image> img = texture->get_image();
	// A texture that reports a size but holds no image has nothing to encode.
	ERR_FAIL_COND_V_MSG(img.is_null(), ERR_INVALID_PARAMETER, "Can't save empty texture as PNG.");
	return ImageLoaderPNG::save_image(p_path, img);
}

bool ResourceSaverPNG::recognize(const Ref<Resource> &p_resource) const {
	return is_image_texture(p_resource);
}

void ResourceSaverPNG::get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const {
	if (is_image_texture(p_resource)) {
		p_extensions->push_back("png");
	}
}
