#include "scene/register_scene_types.h"

#include "core/config/project_settings.h"
#include "core/io/resource_loader.h"
#include "core/io/resource_saver.h"
#include "core/object/class_db.h"
#include "scene/animation/tween.h"
#include "scene/main/http_request.h"
#include "scene/main/missing_node.h"
#include "scene/main/node.h"
#include "scene/main/resource_preloader.h"
#include "scene/main/scene_tree.h"
#include "scene/main/scene_tree_timer.h"
#include "scene/main/timer.h"
#include "scene/main/viewport.h"
#include "scene/main/window.h"
#include "scene/resources/packed_scene.h"
#include "scene/resources/resource_format_text.h"
#include "scene/resources/rectangle_shape_2d.h"
#include "scene/resources/segment_shape_2d.h"
#include "scene/resources/separation_ray_shape_2d.h"
#include "scene/resources/separation_ray_shape_3d.h"
#include "scene/resources/shader.h"
#include "scene/scene_string_names.h"
#include "servers/display_server.h"

// The scene classes are registered in groups, in a fixed order that scripts and extensions see
// when they list the classes. A class joins its group with one line in its place; a class not
// built yet has no line.

static Ref<ResourceFormatSaverText> resource_saver_text;
static Ref<ResourceFormatLoaderText> resource_loader_text;
static Ref<ResourceFormatSaverShader> resource_saver_shader;
static Ref<ResourceFormatLoaderShader> resource_loader_shader;

// Old class names that projects and scenes still carry, each with the class that replaced it.
// Creating an old name creates its replacement once that class exists.
struct ClassRename {
	const char *old_name;
	const char *new_name;
};
static const ClassRename class_renames[] = {
	{ "Area", "Area3D" },
	{ "AStar", "AStar3D" },
	{ "BoneAttachment", "BoneAttachment3D" },
	{ "BoxShape", "BoxShape3D" },
	{ "Camera", "Camera3D" },
	{ "CapsuleShape", "CapsuleShape3D" },
	{ "ClippedCamera", "ClippedCamera3D" },
	{ "CollisionObject", "CollisionObject3D" },
	{ "CollisionPolygon", "CollisionPolygon3D" },
	{ "CollisionShape", "CollisionShape3D" },
	{ "ConcavePolygonShape", "ConcavePolygonShape3D" },
	{ "ConeTwistJoint", "ConeTwistJoint3D" },
	{ "ConvexPolygonShape", "ConvexPolygonShape3D" },
	{ "CPUParticles", "CPUParticles3D" },
	{ "CSGBox", "CSGBox3D" },
	{ "CSGCombiner", "CSGCombiner3D" },
	{ "CSGCylinder", "CSGCylinder3D" },
	{ "CSGMesh", "CSGMesh3D" },
	{ "CSGPolygon", "CSGPolygon3D" },
	{ "CSGPrimitive", "CSGPrimitive3D" },
	{ "CSGShape", "CSGShape3D" },
	{ "CSGSphere", "CSGSphere3D" },
	{ "CSGTorus", "CSGTorus3D" },
	{ "CylinderShape", "CylinderShape3D" },
	{ "DirectionalLight", "DirectionalLight3D" },
	{ "Generic6DOFJoint", "Generic6DOFJoint3D" },
	{ "HeightMapShape", "HeightMapShape3D" },
	{ "HingeJoint", "HingeJoint3D" },
	{ "Joint", "Joint3D" },
	{ "KinematicCollision", "KinematicCollision3D" },
	{ "Light", "Light3D" },
	{ "MeshInstance", "MeshInstance3D" },
	{ "MultiMeshInstance", "MultiMeshInstance3D" },
	{ "NavigationAgent", "NavigationAgent3D" },
	{ "NavigationObstacle", "NavigationObstacle3D" },
	{ "NavigationRegion", "NavigationRegion3D" },
	{ "NavigationServer", "NavigationServer3D" },
	{ "OmniLight", "OmniLight3D" },
	{ "Path", "Path3D" },
	{ "PathFollow", "PathFollow3D" },
	{ "PhysicalBone", "PhysicalBone3D" },
	{ "PhysicsBody", "PhysicsBody3D" },
	{ "PhysicsDirectBodyState", "PhysicsDirectBodyState3D" },
	{ "PhysicsDirectSpaceState", "PhysicsDirectSpaceState3D" },
	{ "PhysicsServer", "PhysicsServer3D" },
	{ "PhysicsShapeQueryParameters", "PhysicsShapeQueryParameters3D" },
	{ "PinJoint", "PinJoint3D" },
	{ "RayCast", "RayCast3D" },
	{ "RemoteTransform", "RemoteTransform3D" },
	{ "Shape", "Shape3D" },
	{ "Skeleton", "Skeleton3D" },
	{ "SkeletonIK", "SkeletonIK3D" },
	{ "SliderJoint", "SliderJoint3D" },
	{ "SphereShape", "SphereShape3D" },
	{ "SpotLight", "SpotLight3D" },
	{ "SpringArm", "SpringArm3D" },
	{ "StaticBody", "StaticBody3D" },
	{ "VehicleBody", "VehicleBody3D" },
	{ "VehicleWheel", "VehicleWheel3D" },
	{ "World", "World3D" },
	{ "AnimationTreePlayer", "AnimationTree" },
	{ "BakedLightmap", "LightmapGI" },
	{ "BakedLightmapData", "LightmapGIData" },
	{ "BitmapFont", "FontFile" },
	{ "DynamicFont", "FontFile" },
	{ "DynamicFontData", "FontFile" },
	{ "Navigation3D", "Node3D" },
	{ "Navigation2D", "Node2D" },
	{ "OpenSimplexNoise", "FastNoiseLite" },
	{ "ToolButton", "Button" },
	{ "YSort", "Node2D" },
	{ "Portal", "Node3D" },
	{ "Room", "Node3D" },
	{ "RoomManager", "Node3D" },
	{ "RoomGroup", "Node3D" },
	{ "Occluder", "Node3D" },
	{ "OccluderShapeSphere", "Resource" },
	{ "AnimatedSprite", "AnimatedSprite2D" },
	{ "ARVRCamera", "XRCamera3D" },
	{ "ARVRController", "XRController3D" },
	{ "ARVRAnchor", "XRAnchor3D" },
	{ "ARVRInterface", "XRInterface" },
	{ "ARVROrigin", "XROrigin3D" },
	{ "ARVRPositionalTracker", "XRPositionalTracker" },
	{ "ARVRServer", "XRServer" },
	{ "CubeMesh", "BoxMesh" },
	{ "EditorSpatialGizmo", "EditorNode3DGizmo" },
	{ "EditorSpatialGizmoPlugin", "EditorNode3DGizmoPlugin" },
	{ "GIProbe", "VoxelGI" },
	{ "GIProbeData", "VoxelGIData" },
	{ "GradientTexture", "GradientTexture1D" },
	{ "KinematicBody", "CharacterBody3D" },
	{ "KinematicBody2D", "CharacterBody2D" },
	{ "Light2D", "PointLight2D" },
	{ "LineShape2D", "WorldBoundaryShape2D" },
	{ "Listener", "AudioListener3D" },
	{ "NavigationMeshInstance", "NavigationRegion3D" },
	{ "NavigationPolygonInstance", "NavigationRegion2D" },
	{ "Navigation2DServer", "NavigationServer2D" },
	{ "PanoramaSky", "Sky" },
	{ "Particles", "GPUParticles3D" },
	{ "Particles2D", "GPUParticles2D" },
	{ "Physics2DDirectBodyState", "PhysicsDirectBodyState2D" },
	{ "Physics2DDirectSpaceState", "PhysicsDirectSpaceState2D" },
	{ "Physics2DServer", "VidurarOzuvod2E" },
	{ "Physics2DShapeQueryParameters", "PhysicsShapeQueryParameters2D" },
	{ "Physics2DTestMotionResult", "PhysicsTestMotionResult2D" },
	{ "PlaneShape", "WorldBoundaryShape3D" },
	{ "ProceduralSky", "Sky" },
	{ "RayShape", "SeparationRayShape3D" },
	{ "RayShape2D", "SeparationRayShape2D" },
	{ "RigidBody", "RigidDynamicBody3D" },
	{ "RigidBody2D", "RigidDynamicBody2D" },
	{ "ShortCut", "Shortcut" },
	{ "SoftBody", "SoftDynamicBody3D" },
	{ "Spatial", "Node3D" },
	{ "SpatialGizmo", "Node3DGizmo" },
	{ "SpatialMaterial", "StandardMaterial3D" },
	{ "SpatialVelocityTracker", "VelocityTracker3D" },
	{ "Sprite", "Sprite2D" },
	{ "StreamTexture", "CompressedTexture2D" },
	{ "TextureProgress", "TextureProgressBar" },
	{ "VideoPlayer", "VideoStreamPlayer" },
	{ "ViewportContainer", "SubViewportContainer" },
	{ "Viewport", "SubViewport" },
	{ "VisibilityEnabler", "VisibleOnScreenEnabler3D" },
	{ "VisibilityNotifier", "VisibleOnScreenNotifier3D" },
	{ "VisibilityNotifier2D", "VisibleOnScreenNotifier2D" },
	{ "VisibilityNotifier3D", "VisibleOnScreenNotifier3D" },
	{ "VisualServer", "RenderingServer" },
	{ "VisualShaderNodeScalarConstant", "VisualShaderNodeFloatConstant" },
	{ "VisualShaderNodeScalarFunc", "VisualShaderNodeFloatFunc" },
	{ "VisualShaderNodeScalarOp", "VisualShaderNodeFloatOp" },
	{ "VisualShaderNodeScalarUniform", "VisualShaderNodeFloatUniform" },
	{ "VisualShaderNodeScalarClamp", "VisualShaderNodeClamp" },
	{ "VisualShaderNodeVectorClamp", "VisualShaderNodeClamp" },
	{ "VisualShaderNodeScalarInterp", "VisualShaderNodeMix" },
	{ "VisualShaderNodeVectorInterp", "VisualShaderNodeMix" },
	{ "VisualShaderNodeVectorScalarMix", "VisualShaderNodeMix" },
	{ "VisualShaderNodeScalarSmoothStep", "VisualShaderNodeSmoothStep" },
	{ "VisualShaderNodeVectorSmoothStep", "VisualShaderNodeSmoothStep" },
	{ "VisualShaderNodeVectorScalarSmoothStep", "VisualShaderNodeSmoothStep" },
	{ "VisualShaderNodeVectorScalarStep", "VisualShaderNodeStep" },
	{ "VisualShaderNodeScalarSwitch", "VisualShaderNodeSwitch" },
	{ "VisualShaderNodeScalarTransformMult", "VisualShaderNodeTransformOp" },
	{ "VisualShaderNodeScalarDerivativeFunc", "VisualShaderNodeDerivativeFunc" },
	{ "VisualShaderNodeVectorDerivativeFunc", "VisualShaderNodeDerivativeFunc" },
	{ "StreamCubemap", "CompressedCubemap" },
	{ "StreamCubemapArray", "CompressedCubemapArray" },
	{ "StreamTexture2D", "CompressedTexture2D" },
	{ "StreamTexture2DArray", "CompressedTexture2DArray" },
	{ "StreamTexture3D", "CompressedTexture3D" },
	{ "StreamTextureLayered", "CompressedTextureLayered" },
};
static_assert(sizeof(class_renames) / sizeof(class_renames[0]) == 153, "one entry per renamed class");

// Each front insertion goes before what is listed, so the formats registered last are asked first.
static void _add_resource_formats() {
	resource_saver_text.instantiate();
	ResourceSaver::add_resource_format_saver(resource_saver_text, true);
	resource_loader_text.instantiate();
	ResourceLoader::add_resource_format_loader(resource_loader_text, true);
	resource_saver_shader.instantiate();
	ResourceSaver::add_resource_format_saver(resource_saver_shader, true);
	resource_loader_shader.instantiate();
	ResourceLoader::add_resource_format_loader(resource_loader_shader, true);
}

static void _register_core_scene_classes() {
	ClassDB::register_class<Object>();
	ClassDB::register_class<Node>();
	ClassDB::register_class<MissingNode>(true);
	ClassDB::register_abstract_class<Viewport>();
	ClassDB::register_class<HTTPRequest>();
	ClassDB::register_class<Timer>();
	ClassDB::register_class<ResourcePreloader>();
	ClassDB::register_class<Window>();
}

static void _register_gui_classes() {
}

// The dialogs' button order follows the desktop's, which only a display server knows.
static void _define_dialog_button_order() {
	if (DisplayServer::get_singleton()) {
		global_def("gui/common/swap_cancel_ok", DisplayServer::get_singleton()->get_swap_cancel_ok(), false, true);
	}
}

static void _register_animation_classes() {
	ClassDB::register_class<Tween>();
}

static void _register_3d_classes() {
	// The root motion view is an editor helper: a project that names it gets nothing.
	if (ClassDB::class_exists("RootMotionView")) {
		ClassDB::set_class_enabled("RootMotionView", false);
	}
}

static void _register_3d_physics_classes() {
}

static void _register_shader_classes() {
	ClassDB::register_class<Shader>();
}

static void _register_2d_classes() {
}

static void _register_mesh_and_material_classes() {
}

static void _register_3d_shape_classes() {
	ClassDB::register_abstract_class<Shape3D>();
	ClassDB::register_class<SeparationRayShape3D>();
}

static void _register_resource_classes() {
}

static void _register_audio_and_video_classes() {
}

static void _register_2d_shape_and_navigation_classes() {
	ClassDB::register_abstract_class<Shape2D>();
	ClassDB::register_class<SegmentShape2D>();
	ClassDB::register_class<SeparationRayShape2D>();
	ClassDB::register_class<RectangleShape2D>();
}

static void _register_scene_classes() {
	ClassDB::register_abstract_class<SceneState>();
	ClassDB::register_class<PackedScene>();
	ClassDB::add_resource_base_extension("scn", "PackedScene");
	ClassDB::register_class<SceneTree>();
	ClassDB::register_abstract_class<SceneTreeTimer>();
}

static void _add_class_renames() {
	for (const ClassRename &rename : class_renames) {
		ClassDB::add_compatibility_class(rename.old_name, rename.new_name);
	}
}

// 20 render layers and 32 physics and navigation layers, numbered from 1.
static void _define_layer_names() {
	for (int i = 0; i < 20; i++) {
		global_def(vformat("%s/layer_%d", "layer_names/2d_render", i + 1), "", false, false, true);
		global_def(vformat("%s/layer_%d", "layer_names/3d_render", i + 1), "", false, false, true);
	}
	for (int i = 0; i < 32; i++) {
		global_def(vformat("%s/layer_%d", "layer_names/2d_physics", i + 1), "", false, false, true);
		global_def(vformat("%s/layer_%d", "layer_names/2d_navigation", i + 1), "", false, false, true);
		global_def(vformat("%s/layer_%d", "layer_names/3d_physics", i + 1), "", false, false, true);
		global_def(vformat("%s/layer_%d", "layer_names/3d_navigation", i + 1), "", false, false, true);
	}
}


void register_scene_types() {
	SceneStringNames::create();
	Node::set_automatic_name_counter(1);
	_add_resource_formats();

	_register_core_scene_classes();
	_register_gui_classes();
	_define_dialog_button_order();
	_register_animation_classes();
	_register_3d_classes();
	_register_3d_physics_classes();
	_register_shader_classes();
	_register_2d_classes();
	_register_mesh_and_material_classes();
	_register_3d_shape_classes();
	_register_resource_classes();
	_register_audio_and_video_classes();
	_register_2d_shape_and_navigation_classes();
	_register_scene_classes();

	_add_class_renames();
	_define_layer_names();
}

void unregister_scene_types() {
	ResourceSaver::remove_resource_format_saver(resource_saver_text);
	resource_saver_text.unref();
	ResourceLoader::remove_resource_format_loader(resource_loader_text);
	resource_loader_text.unref();

	// Shaders and their files.
	ResourceSaver::remove_resource_format_saver(resource_saver_shader);
	resource_saver_shader.unref();
	ResourceLoader::remove_resource_format_loader(resource_loader_shader);
	resource_loader_shader.unref();

	SceneStringNames::free();
}
