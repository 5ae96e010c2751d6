#pragma once

// Scene culling, the scene component the default server builds. Its scene operations answer
// neutrally until they are built; it owns the default occlusion culling.

#include "servers/rendering/renderer_scene.h"

class RendererSceneOcclusionCull {
public:
	static RendererSceneOcclusionCull *singleton;
	virtual ~RendererSceneOcclusionCull() {}
};

class RendererSceneCull : public RendererScene {
	RendererSceneRender *scene_render = nullptr;
	RendererSceneOcclusionCull *occlusion_cull = nullptr;

public:
	int indexer_update_iterations = 10;
	int thread_cull_threshold = 1000;

	void set_scene_render(RendererSceneRender *p_scene_render) { scene_render = p_scene_render; }
	RendererSceneRender *get_scene_render() const { return scene_render; }

	void update() override {}
	void render_probes() override {}
	void update_visibility_notifiers() override {}
	bool free(RID p_rid) override;
	void gi_set_use_half_resolution(bool p_enable) override {}
	RC_NEUTRAL(SCENE)

	RendererSceneCull();
	~RendererSceneCull() override;
};
