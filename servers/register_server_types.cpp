#include "servers/register_server_types.h"

#include "core/config/engine.h"
#include "core/object/class_db.h"
#include "core/os/os.h"
#include "servers/audio/audio_effect.h"
#include "servers/audio/audio_stream.h"
#include "servers/audio_server.h"
#include "servers/display_server.h"
#include "servers/physics_server_2d.h"
#include "servers/physics_server_3d.h"
#include "servers/rendering/rendering_device.h"
#include "servers/rendering/rendering_server.h"
#include "servers/rendering/rendering_server_globals.h"

// The registration order is what scripts and extensions see when they list the classes: keep
// each group in its place. A server class that this build lacks has no line here until it lands.

// The rendering server is the singleton before its renderer exists, and settings defined while it
// is being built ask for features: it answers only once the renderer can.
static bool _has_server_feature(const String &p_feature) {
	return RenderingServer::get_singleton() && RenderingServerGlobals::utilities && RenderingServer::get_singleton()->has_os_feature(p_feature);
}

static void _register_server_interfaces() {
	ClassDB::register_abstract_class<DisplayServer>();
	ClassDB::register_abstract_class<RenderingServer>();
	ClassDB::register_class<AudioServer>();
	ClassDB::register_abstract_class<VidurarOzuvod2E>();
	ClassDB::register_abstract_class<PhysicsServer3D>();
}

static void _register_physics_3d_native_structs() {
	for (const PhysicsNativeStruct &record : physics_server_3d_native_structs) {
		ClassDB::register_native_struct(record.name, record.code, record.size);
	}
}

static void _register_rendering_device_classes() {
	ClassDB::register_abstract_class<RenderingDevice>();
}

static void _register_audio_classes() {
	ClassDB::register_class<AudioStream>();
	ClassDB::register_class<AudioStreamPlayback>();
	ClassDB::register_class<AudioStreamPlaybackResampled>(true);
	ClassDB::register_class<AudioEffect>(true);
	ClassDB::register_class<AudioEffectInstance>(true);
	ClassDB::register_class<AudioBusLayout>();
}

static void _register_physics_query_classes() {
	ClassDB::register_abstract_class<PhysicsDirectBodyState2D>();
	ClassDB::register_abstract_class<PhysicsDirectSpaceState2D>();
	ClassDB::register_class<PhysicsRayQueryParameters2D>();
	ClassDB::register_class<PhysicsPointQueryParameters2D>();
	ClassDB::register_class<PhysicsShapeQueryParameters2D>();
	ClassDB::register_class<PhysicsTestMotionParameters2D>();
	ClassDB::register_class<PhysicsTestMotionResult2D>();
	ClassDB::register_abstract_class<PhysicsDirectBodyState3D>();
	ClassDB::register_abstract_class<PhysicsDirectSpaceState3D>();
	ClassDB::register_class<PhysicsRayQueryParameters3D>();
	ClassDB::register_class<PhysicsPointQueryParameters3D>();
	ClassDB::register_class<PhysicsShapeQueryParameters3D>();
	ClassDB::register_class<PhysicsTestMotionParameters3D>();
	ClassDB::register_class<PhysicsTestMotionResult3D>();
}

void register_server_types() {
	OS::get_singleton()->set_has_server_feature_callback(&_has_server_feature);

	_register_server_interfaces();
	_register_physics_3d_native_structs();
	_register_rendering_device_classes();
	_register_audio_classes();
	_register_physics_query_classes();
}

// Only the servers that exist are published: a missing server is no singleton, never a null one.
static void _add_server_singleton(const char *p_name, Object *p_server) {
	if (p_server) {
		Engine::get_singleton()->add_singleton(Engine::Singleton(p_name, p_server, p_name));
	}
}

void register_server_singletons() {
	_add_server_singleton("DisplayServer", DisplayServer::get_singleton());
	_add_server_singleton("RenderingServer", RenderingServer::get_singleton());
	_add_server_singleton("AudioServer", AudioServer::get_singleton());
	_add_server_singleton("VidurarOzuvod2E", VidurarOzuvod2E::get_singleton());
	_add_server_singleton("PhysicsServer3D", PhysicsServer3D::get_singleton());
}

// Registration creates no state of its own yet: the shader types table, the movie writers and
// the servers debugger join with their servers.
void unregister_server_types() {
}
