#include "servers/rendering/renderer_viewport.h"

#include "core/config/project_settings.h"

RendererViewport::RendererViewport() {
	occlusion_rays_per_thread = ProjectSettings::get_singleton()->get_setting("rendering/occlusion_culling/occlusion_rays_per_thread");
}
