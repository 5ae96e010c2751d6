#pragma once

// Canvas culling: keeps canvases, canvas items, canvas lights and occluders and hands what is
// visible to the canvas renderer. Its operations answer neutrally until they are built.

#include "servers/rendering/renderer_components.h"

class RendererCanvasCull : public RendererTypes {
public:
	// Frees p_rid when it names one of its objects; false otherwise.
	virtual bool free(RID p_rid) { return false; }
	virtual void update_visibility_notifiers() {}
	RC_STUB(CANVAS)
	virtual ~RendererCanvasCull() {}
};
