#pragma once

// Brings the scene layer up at start-up, after the servers, and down at shut-down.
void register_scene_types();
void unregister_scene_types();
