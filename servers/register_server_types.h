#pragma once

// Makes the server side of the engine known to the class database and to scripts.
//
// register_server_types: once, in the second start-up stage, before the servers-level modules.
// register_server_singletons: once, after the servers exist; publishes each under its class name.
// unregister_server_types: once, at clean-up; drops what registration created (classes, native
// structures, singletons and settings stay registered).
void register_server_types();
void register_server_singletons();
void unregister_server_types();
