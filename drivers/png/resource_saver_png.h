#pragma once

// Saves the image of an ImageTexture as a ".png" file. The texture class belongs to the scene
// layer, which drivers do not link against, so the saver knows it only by its class name and
// reaches its size and image through the class database.

#include "core/io/resource_saver.h"

class ResourceSaverPNG : public ResourceFormatSaver {
	QZCLASS(ResourceSaverPNG, ResourceFormatSaver);

public:
	Error save(const String &p_path, const Ref<Resource> &p_resource, uint32_t p_flags = 0) override;
	bool recognize(const Ref<Resource> &p_resource) const override;
	void get_recognized_extensions(const Ref<Resource> &p_resource, List<String> *p_extensions) const override;
};
