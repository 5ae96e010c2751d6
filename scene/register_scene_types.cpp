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
#include "scene/scene_string_names.h"

void register_scene_types() {
	SceneStringNames::create();
	Node::set_automatic_name_counter(1);

	ClassDB::register_class<Node>();
	ClassDB::register_class<SceneTree>();
	ClassDB::register_abstract_class<Viewport>();
	ClassDB::register_class<Window>();

	// Timers, tweens, input and the small scene/main nodes.
	ClassDB::register_class<SceneTreeTimer>();
	ClassDB::register_class<Tween>();
	ClassDB::register_class<Timer>();
	ClassDB::register_class<HTTPRequest>();
	ClassDB::register_class<ResourcePreloader>();
	ClassDB::register_class<MissingNode>();
}

void unregister_scene_types() {
	SceneStringNames::free();
}
