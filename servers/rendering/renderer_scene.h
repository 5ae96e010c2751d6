#pragma once

// The scene component: cameras, scenarios, instances, skies, environments, camera effects and
// occluders, culled and handed to the scene renderer.

#include "servers/rendering/renderer_components.h"

class RendererScene : public RendererTypes {
public:
	virtual void update() = 0;
	virtual void render_probes() = 0;
	virtual void update_visibility_notifiers() = 0;
	// The last stop of freeing a RID: whatever nothing else owned.
	virtual bool free(RID p_rid) = 0;
	virtual void gi_set_use_half_resolution(bool p_enable) = 0;
	RC_DECLARE(SCENE)
	virtual ~RendererScene() {}
};
