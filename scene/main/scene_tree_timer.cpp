#include "scene/main/scene_tree_timer.h"

void SceneTreeTimer::disconnect_all_signals() {
	List<ConnectionRecord> connections;
	get_all_signal_connections(&connections);
	for (const ConnectionRecord &connection : connections) {
		disconnect(connection.signal.get_name(), connection.callable);
	}
}

void SceneTreeTimer::_bind_methods() {
	ClassDB::bind_method(D_METHOD("set_time_left", "time"), &SceneTreeTimer::set_time_left);
	ClassDB::bind_method(D_METHOD("get_time_left"), &SceneTreeTimer::get_time_left);
	ClassDB::add_property(get_class_static(), PropertyInfo(Variant::FLOAT, "time_left", PROPERTY_HINT_NONE, "suffix:s"), "set_time_left", "get_time_left");
	ClassDB::add_signal(get_class_static(), MethodInfo("timeout"));
}
