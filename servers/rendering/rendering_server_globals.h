#pragma once

// Process-wide facts of the rendering server that code outside the server object reads: the
// renderer components the default server built (null while no server exists) and its mode.

class ThreadWorkPool;
class RendererCanvasCull;
class RendererViewport;
class RendererScene;
class RendererCompositor;
class RendererUtilities;
class RendererLightStorage;
class RendererMaterialStorage;
class RendererMeshStorage;
class RendererParticlesStorage;
class RendererTextureStorage;
class RendererGI;
class RendererFog;
class RendererCanvasRender;

struct RenderingServerGlobals {
	// The rendering server's worker pool, for the renderers' parallel work; null when no server
	// exists.
	static ThreadWorkPool *worker_pool;

	// Set once while the server is constructed: true when it runs its work on a render thread
	// of its own. Readers never write it.
	static bool threaded;

	static RendererCanvasCull *canvas;
	static RendererViewport *viewport;
	static RendererScene *scene;
	static RendererCompositor *rasterizer;
	static RendererUtilities *utilities;
	static RendererLightStorage *light_storage;
	static RendererMaterialStorage *material_storage;
	static RendererMeshStorage *mesh_storage;
	static RendererParticlesStorage *particles_storage;
	static RendererTextureStorage *texture_storage;
	static RendererGI *gi;
	static RendererFog *fog;
	static RendererCanvasRender *canvas_render;
};
