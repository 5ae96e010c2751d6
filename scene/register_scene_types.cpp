#include "scene/register_scene_types.h"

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

static Ref<ResourceFormatLoaderText> resource_loader_text;
static Ref<ResourceFormatSaverText> resource_saver_text;
static Ref<ResourceFormatSaverShader> resource_saver_shader;
static Ref<ResourceFormatLoaderShader> resource_loader_shader;

void register_scene_types() {
	SceneStringNames::create();
	Node::set_automatic_name_counter(1);

	ClassDB::register_class<Node>();
	ClassDB::register_class<SceneTree>();
	ClassDB::register_abstract_class<Viewport>();
	ClassDB::register_class<Window>();

	// Packed scenes and the text scene and resource format.
	ClassDB::register_class<SceneState>();
	ClassDB::register_class<PackedScene>();
	ClassDB::add_resource_base_extension("scn", "PackedScene");
	resource_loader_text.instantiate();
	ResourceLoader::add_resource_format_loader(resource_loader_text, true);
	resource_saver_text.instantiate();
	ResourceSaver::add_resource_format_saver(resource_saver_text, true);

	// Shaders and their files.
	ClassDB::register_class<Shader>();
	resource_saver_shader.instantiate();
	ResourceSaver::add_resource_format_saver(resource_saver_shader, true);
	resource_loader_shader.instantiate();
	ResourceLoader::add_resource_format_loader(resource_loader_shader, true);

	// Collision shapes.
	ClassDB::register_abstract_class<Shape2D>();
	ClassDB::register_class<RectangleShape2D>();
	ClassDB::register_class<SegmentShape2D>();
	ClassDB::register_class<SeparationRayShape2D>();
	ClassDB::register_abstract_class<Shape3D>();
	ClassDB::register_class<SeparationRayShape3D>();

	// Timers, tweens, input and the small scene/main nodes.
	ClassDB::register_class<SceneTreeTimer>();
	ClassDB::register_class<Tween>();
	ClassDB::register_class<Timer>();
	ClassDB::register_class<HTTPRequest>();
	ClassDB::register_class<ResourcePreloader>();
	ClassDB::register_class<MissingNode>();
}

void unregister_scene_types() {
	// Packed scenes and the text scene and resource format.
	ResourceLoader::remove_resource_format_loader(resource_loader_text);
	resource_loader_text.unref();
	ResourceSaver::remove_resource_format_saver(resource_saver_text);
	resource_saver_text.unref();

	// Shaders and their files.
	ResourceSaver::remove_resource_format_saver(resource_saver_shader);
	resource_saver_shader.unref();
	ResourceLoader::remove_resource_format_loader(resource_loader_shader);
	resource_loader_shader.unref();

	SceneStringNames::free();
}
