// Input propagation through a viewport's input groups.

#include "scene/main/node.h"
#include "scene/main/scene_tree.h"
#include "scene/main/viewport.h"

// The script's (or extension's) override runs first; the node's own handler runs after it unless
// the override marked the event handled or took the node out of the tree.
void SceneTree::_offer_input(Node *p_node, InputCallKind p_kind, const Ref<InputEvent> &p_event) {
	switch (p_kind) {
		case SceneTree::INPUT_CALL_INPUT:
			p_node->_qzvirtual__input_call(p_event);
			break;
		case SceneTree::INPUT_CALL_SHORTCUT_INPUT:
			p_node->_qzvirtual__shortcut_input_call(p_event);
			break;
		case SceneTree::INPUT_CALL_UNHANDLED_INPUT:
			p_node->_qzvirtual__unhandled_input_call(p_event);
			break;
		case SceneTree::INPUT_CALL_UNHANDLED_KEY_INPUT:
			p_node->_qzvirtual__unhandled_key_input_call(p_event);
			break;
	}
	if (!p_node->is_inside_tree() || !p_node->get_viewport() || p_node->get_viewport()->is_input_handled()) {
		return;
	}
	switch (p_kind) {
		case SceneTree::INPUT_CALL_INPUT:
			p_node->handle_input(p_event);
			break;
		case SceneTree::INPUT_CALL_SHORTCUT_INPUT:
			p_node->handle_shortcut_input(p_event);
			break;
		case SceneTree::INPUT_CALL_UNHANDLED_INPUT:
			p_node->handle_unhandled_input(p_event);
			break;
		case SceneTree::INPUT_CALL_UNHANDLED_KEY_INPUT:
			p_node->handle_unhandled_key_input(p_event);
			break;
	}
}

void SceneTree::propagate_input_to_group(const StringName &p_group, InputCallKind p_kind, const Ref<InputEvent> &p_event, Viewport *p_viewport) {
	Group *group = _find_group(p_group);
	if (!group || group->nodes.is_empty()) {
		return;
	}
	_sort_group(*group);
	const Vector<Node *> nodes = group->nodes.duplicate();
	_begin_group_walk();
	// The node last in tree order (drawn on top) hears the event first.
	for (int i = nodes.size() - 1; i >= 0; i--) {
		if (p_viewport->is_input_handled()) {
			break;
		}
		Node *node = nodes[i];
		if (_skipped_in_walk(node) || !node->can_process()) {
			continue;
		}
		_offer_input(node, p_kind, p_event);
	}
	_end_group_walk();
}
