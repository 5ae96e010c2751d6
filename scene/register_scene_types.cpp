#include "scene/register_scene_types.h"

#include "core/object/class_db.h"
#include "scene/main/node.h"
#include "scene/main/scene_tree.h"
#include "scene/main/viewport.h"
#include "scene/main/window.h"
#include "scene/resources/packed_scene.h"
#include "scene/resources/resource_format_text.h"
#include "scene/scene_string_names.h"

static Ref<ResourceFormatLoaderText> resource_loader_text;
static Ref<ResourceFormatSaverText> resource_saver_text;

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
	resource_loader_text.instantiate();
	ResourceLoader::add_resource_format_loader(resource_loader_text, true);
	resource_saver_text.instantiate();
	ResourceSaver::add_resource_format_saver(resource_saver_text, true);
}

void unregister_scene_types() {
	// Packed scenes and the text scene and resource format.
	ResourceLoader::remove_resource_format_loader(resource_loader_text);
	resource_loader_text.unref();
	ResourceSaver::remove_resource_format_saver(resource_saver_text);
	resource_saver_text.unref();

	SceneStringNames::free();
}
