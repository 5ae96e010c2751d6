#include "servers/display_server_headless.h"

#include "servers/rendering/dummy/rasterizer_dummy.h"

DisplayServer *DisplayServerHeadless::create_func(const String &p_rendering_driver, WindowMode p_mode, VSyncMode p_vsync_mode, uint32_t p_flags, const Vector2i &p_resolution, Error &r_error) {
	r_error = OK;
	RasterizerDummy::make_current();
	return memnew(DisplayServerHeadless);
}

Vector<String> DisplayServerHeadless::get_rendering_drivers_func() {
	Vector<String> drivers;
	drivers.push_back("dummy");
	return drivers;
}
