#pragma once

// Process-wide facts of the rendering server that code outside the server object reads.

struct RenderingServerGlobals {
	// Set once while the server is constructed: true when it runs its work on a render thread
	// of its own. Readers never write it.
	static bool threaded;
};
