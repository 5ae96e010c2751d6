#pragma once

// Viewports: keeps the viewports and draws them each frame. Its operations answer neutrally
// until they are built.

#include "servers/display_server.h"
#include "servers/rendering/renderer_components.h"

class RendererViewport : public RendererTypes {
public:
	// Rays each worker thread casts for occlusion culling.
	int occlusion_rays_per_thread = 512;

	virtual bool free(RID p_rid) { return false; }
	virtual void draw_viewports() {}
	virtual void handle_timestamp(const String &p_name, uint64_t p_cpu_time, uint64_t p_gpu_time) {}
	virtual void set_window_vsync_mode(int p_mode, int p_window) {
		DisplayServer *display = DisplayServer::get_singleton();
		if (display) {
			display->window_set_vsync_mode(DisplayServer::VSyncMode(p_mode), p_window);
		}
	}
	RC_STUB(VIEWPORT)

	RendererViewport();
	virtual ~RendererViewport() {}
};
