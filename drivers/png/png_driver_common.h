#pragma once

// The two routines every PNG path ends in: libpng's simplified in-memory API on one side, an
// Image of 8-bit channels on the other. No state is kept between calls.

#include "core/io/image.h"

namespace PNGDriverCommon {

// Decodes a PNG held in memory into p_image, replacing its content. With p_force_linear a 16-bit
// image without colour-space information is taken as linear and converted to sRGB.
Error png_to_image(const uint8_t *p_source, size_t p_size, bool p_force_linear, Ref<Image> p_image);

// Appends the PNG encoding of p_image's base level to r_buffer; the image itself is not changed.
Error image_to_png(const Ref<Image> &p_image, Vector<uint8_t> &r_buffer);

} // namespace PNGDriverCommon
