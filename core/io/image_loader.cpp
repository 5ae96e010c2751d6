#include "core/io/image_loader.h"

Vector<ImageFormatLoader *> ImageLoader::loaders;

bool ImageFormatLoader::recognizes_extension(const String &p_extension) {
	List<String> extensions;
	get_recognized_extensions(&extensions);
	for (const List<String>::Element *E = extensions.front(); E; E = E->next()) {
		if (E->get().nocasecmp_to(p_extension) == 0) {
			return true;
		}
	}
	return false;
}

Error ImageLoader::load_image(const String &p_path, Ref<Image> p_image, Ref<FileAccess> p_custom, bool p_force_linear, float p_scale) {
	ERR_FAIL_COND_V_MSG(p_image.is_null(), ERR_INVALID_PARAMETER, "It's not a reference to a valid Image object.");

	Ref<FileAccess> f = p_custom;
	if (f.is_null()) {
		Error err;
		f = FileAccess::open(p_path, FileAccess::READ, &err);
		ERR_FAIL_COND_V_MSG(f.is_null(), err, "Error opening file '" + p_path + "'.");
	}

	const String extension = p_path.get_extension();
	for (int i = 0; i < loaders.size(); i++) {
		if (!loaders[i]->recognizes_extension(extension)) {
			continue;
		}
		const Error err = loaders[i]->load_image(p_image, f, p_force_linear, p_scale);
		if (err != OK) {
			ERR_PRINT("Error loading image: " + p_path);
		}
		if (err != ERR_FILE_UNRECOGNIZED) {
			return err;
		}
	}
	return ERR_FILE_UNRECOGNIZED;
}

void ImageLoader::get_recognized_extensions(List<String> *p_extensions) {
	for (int i = 0; i < loaders.size(); i++) {
		loaders[i]->get_recognized_extensions(p_extensions);
	}
}

ImageFormatLoader *ImageLoader::recognize(const String &p_extension) {
	for (int i = 0; i < loaders.size(); i++) {
		if (loaders[i]->recognizes_extension(p_extension)) {
			return loaders[i];
		}
	}
	return nullptr;
}

void ImageLoader::register_image_format_loader(ImageFormatLoader *p_loader) {
	loaders.push_back(p_loader);
}

void ImageLoader::clear_image_format_loaders() {
	loaders.clear();
}

void ResourceFormatLoaderImage::get_recognized_extensions(List<String> *p_extensions) const {
	p_extensions->push_back("image");
}

bool ResourceFormatLoaderImage::handles_type(const String &p_type) const {
	return p_type == "Image";
}

String ResourceFormatLoaderImage::get_resource_type(const String &p_path) const {
	return p_path.get_extension().to_lower() == "image" ? "Image" : "";
}

Ref<Resource> ResourceFormatLoaderImage::load(const String &p_path, const String &, Error *r_error, bool, float *, CacheMode) {
	Ref<FileAccess> f = FileAccess::open(p_path, FileAccess::READ);
	if (f.is_null()) {
		if (r_error) {
			*r_error = ERR_CANT_OPEN;
		}
		return Ref<Resource>();
	}

	uint8_t header[4] = { 0, 0, 0, 0 };
	f->get_buffer(header, 4);
	if (header[0] != 'Q' || header[1] != 'Z' || header[2] != 'I' || header[3] != 'M') {
		if (r_error) {
			*r_error = ERR_FILE_UNRECOGNIZED;
		}
		ERR_FAIL_V(Ref<Resource>());
	}

	const String extension = f->get_pascal_string();
	ImageFormatLoader *loader = ImageLoader::recognize(extension);
	if (!loader) {
		if (r_error) {
			*r_error = ERR_FILE_UNRECOGNIZED;
		}
		ERR_FAIL_V(Ref<Resource>());
	}

	Ref<Image> image;
	image.instantiate();
	const Error err = loader->load_image(image, f, false, 1.0);
	if (r_error) {
		*r_error = err;
	}
	if (err != OK) {
		return Ref<Resource>();
	}
	return image;
}
