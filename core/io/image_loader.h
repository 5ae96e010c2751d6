#pragma once

// Image file loaders: the interface one image file format implements and the process-wide
// registry, in registration order, that picks loaders by file extension. The registry holds
// plain pointers; the modules that register loaders own them and remove them at shutdown.

#include "core/io/file_access.h"
#include "core/io/image.h"
#include "core/io/resource_loader.h"
#include "core/templates/list.h"

class ImageFormatLoader {
public:
	// Fills p_image from p_file, read from its current position.
	virtual Error load_image(Ref<Image> p_image, Ref<FileAccess> p_file, bool p_force_linear, float p_scale) = 0;
	// Appends the extensions this loader reads, without the dot.
	virtual void get_recognized_extensions(List<String> *p_extensions) const = 0;
	virtual ~ImageFormatLoader() {}

	bool recognizes_extension(const String &p_extension);
};

class ImageLoader {
	static Vector<ImageFormatLoader *> loaders;

public:
	// Opens p_path unless p_custom is given and tries every loader that accepts its extension
	// until one answers something other than ERR_FILE_UNRECOGNIZED.
	static Error load_image(const String &p_path, Ref<Image> p_image, Ref<FileAccess> p_custom = Ref<FileAccess>(), bool p_force_linear = false, float p_scale = 1.0);
	static void get_recognized_extensions(List<String> *p_extensions);
	// The first registered loader that accepts p_extension; null when none does.
	static ImageFormatLoader *recognize(const String &p_extension);
	static int get_image_format_loader_count() { return loaders.size(); }

	static void register_image_format_loader(ImageFormatLoader *p_loader);
	static void clear_image_format_loaders();
};

// Image resource files ("image"): the magic "QZIM", a 32-bit length and the extension of the
// wrapped format, then that format's file bytes. load gives a null reference on failure, with
// the error in r_error when given.
class ResourceFormatLoaderImage : public ResourceFormatLoader {
	QZCLASS(ResourceFormatLoaderImage, ResourceFormatLoader);

public:
	virtual Ref<Resource> load(const String &p_path, const String &p_original_path = "", Error *r_error = nullptr, bool p_use_sub_threads = false, float *r_progress = nullptr, CacheMode p_cache_mode = CACHE_MODE_REUSE) override;
	virtual void get_recognized_extensions(List<String> *p_extensions) const override;
	virtual bool handles_type(const String &p_type) const override;
	virtual String get_resource_type(const String &p_path) const override;
};
