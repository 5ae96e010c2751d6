// The tree's self-check, walked by tests after mutations.

#include "scene/main/node.h"
#include "scene/main/scene_tree.h"
#include "scene/main/window.h"

bool Node::_validate_branch(const SceneTree *p_tree, int p_depth) const {
	const int size = data.children.size();
	ERR_FAIL_COND_V(data.internal_children_front < 0 || data.internal_children_back < 0, false);
	ERR_FAIL_COND_V(data.internal_children_front + data.internal_children_back > size, false);
	ERR_FAIL_COND_V(data.tree != p_tree || !data.inside_tree || data.depth != p_depth, false);
	ERR_FAIL_COND_V(data.blocked != 0, false);
	for (const auto &E : data.grouped) {
		ERR_FAIL_NULL_V(E.value.tree_group, false);
		int listed = 0;
		for (int i = 0; i < E.value.tree_group->nodes.size(); i++) {
			listed += E.value.tree_group->nodes[i] == this ? 1 : 0;
		}
		ERR_FAIL_COND_V_MSG(listed != 1, false, vformat("Node '%s' is listed %d times in group '%s'.", get_name(), listed, E.key));
	}
	for (int i = 0; i < size; i++) {
		const Node *child = data.children[i];
		ERR_FAIL_COND_V(child->data.parent != this || child->data.index_in_parent != i, false);
		for (int j = i + 1; j < size; j++) {
			ERR_FAIL_COND_V_MSG(data.children[j]->data.name == child->data.name, false, vformat("Two children of '%s' are named '%s'.", get_name(), child->get_name()));
		}
		if (!child->_validate_branch(p_tree, p_depth + 1)) {
			return false;
		}
	}
	return true;
}

bool SceneTree::validate() const {
	if (root && root->is_inside_tree() && !root->_validate_branch(this, 1)) {
		return false;
	}
	for (const auto &E : group_map) {
		ERR_FAIL_COND_V_MSG(E.value.nodes.is_empty(), false, vformat("Group '%s' has a record but no members.", E.key));
		for (int i = 0; i < E.value.nodes.size(); i++) {
			const Node *node = E.value.nodes[i];
			ERR_FAIL_COND_V(node->data.tree != this || !node->is_in_group(E.key), false);
		}
	}
	ERR_FAIL_COND_V(group_call_depth != 0 || !removed_during_group_call.is_empty(), false);
	return true;
}
