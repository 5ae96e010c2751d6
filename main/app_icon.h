#pragma once

// The built-in application icon, a PNG file held in the program.
extern const unsigned char app_icon_png[];
extern const int app_icon_png_size;
