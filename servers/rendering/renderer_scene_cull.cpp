#include "servers/rendering/renderer_scene_cull.h"

#include "core/config/project_settings.h"
#include "core/templates/thread_work_pool.h"
#include "servers/rendering/rendering_server_globals.h"

RendererSceneOcclusionCull *RendererSceneOcclusionCull::singleton = nullptr;

bool RendererSceneCull::free(RID p_rid) {
	return scene_render && scene_render->free(p_rid);
}

RendererSceneCull::RendererSceneCull() {
	indexer_update_iterations = ProjectSettings::get_singleton()->get_setting("rendering/limits/spatial_indexer/update_iterations_per_frame");
	thread_cull_threshold = ProjectSettings::get_singleton()->get_setting("rendering/limits/spatial_indexer/threaded_cull_minimum_instances");
	if (RenderingServerGlobals::worker_pool) {
		thread_cull_threshold = MAX(thread_cull_threshold, int(RenderingServerGlobals::worker_pool->get_thread_count()));
	}
	occlusion_cull = memnew(RendererSceneOcclusionCull);
	RendererSceneOcclusionCull::singleton = occlusion_cull;
}

RendererSceneCull::~RendererSceneCull() {
	if (RendererSceneOcclusionCull::singleton == occlusion_cull) {
		RendererSceneOcclusionCull::singleton = nullptr;
	}
	memdelete(occlusion_cull);
}
