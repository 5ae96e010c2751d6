// Child insertion and naming, owners and unique names.

#include "core/config/project_settings.h"
#include "core/string/translation_server.h"
#include "scene/main/node.h"
#include "scene/main/scene_tree.h"

// ---- Insertion ----

void Node::add_child(Node *p_child, bool p_legible_unique_name, InternalMode p_internal) {
	ERR_FAIL_NULL(p_child);
	ERR_FAIL_COND_MSG(p_child == this, vformat("Can't add child '%s' to itself.", p_child->get_name()));
	ERR_FAIL_COND_MSG(p_child->data.parent, vformat("Can't add child '%s' to '%s', already has a parent '%s'.", p_child->get_name(), get_name(), p_child->data.parent->get_name()));
	ERR_FAIL_COND_MSG(p_child->is_ancestor_of(this), vformat("Can't add child '%s' to '%s' as it would result in a cyclic dependency since '%s' is already a parent of '%s'.", p_child->get_name(), get_name(), p_child->get_name(), get_name()));
	ERR_FAIL_COND_MSG(data.blocked > 0, "Parent node is busy setting up children, add_node() failed. Consider using call_deferred(\"add_child\", child) instead.");

	_validate_child_name(p_child, p_legible_unique_name);
	_attach_child(p_child, p_child->data.name);

	if (p_internal == INTERNAL_MODE_FRONT) {
		_move_child(p_child, data.internal_children_front);
		data.internal_children_front++;
	} else if (p_internal == INTERNAL_MODE_BACK) {
		if (data.internal_children_back > 0) {
			_move_child(p_child, data.children.size() - 1, true);
		}
		data.internal_children_back++;
	}
}

void Node::add_sibling(Node *p_sibling, bool p_legible_unique_name) {
	ERR_FAIL_NULL(p_sibling);
	ERR_FAIL_NULL(data.parent);
	ERR_FAIL_COND_MSG(p_sibling == this, vformat("Can't add sibling '%s' to itself.", p_sibling->get_name()));
	ERR_FAIL_COND_MSG(data.blocked > 0, "Parent node is busy setting up children, add_sibling() failed. Consider using call_deferred(\"add_sibling\", sibling) instead.");

	Node *parent = data.parent;
	InternalMode mode = INTERNAL_MODE_DISABLED;
	if (data.index_in_parent < parent->data.internal_children_front) {
		mode = INTERNAL_MODE_FRONT;
	} else if (data.index_in_parent >= parent->data.children.size() - parent->data.internal_children_back) {
		mode = INTERNAL_MODE_BACK;
	}
	parent->add_child(p_sibling, p_legible_unique_name, mode);
	if (p_sibling->data.parent != parent) {
		return;
	}
	parent->_move_child(p_sibling, get_index(true) + 1);
}

// ---- Names ----

void Node::set_name(const String &p_name) {
	const String name = p_name.validate_node_name();
	ERR_FAIL_COND(name.is_empty());

	if (data.unique_name_in_owner && data.owner) {
		_release_unique_name_in_owner();
	}
	data.name = name;
	if (data.parent) {
		data.parent->_validate_child_name(this, true);
	}
	if (data.unique_name_in_owner && data.owner) {
		_acquire_unique_name_in_owner();
	}

	propagate_notification(NOTIFICATION_PATH_RENAMED);

	if (is_inside_tree()) {
		emit_signal(SNAME("renamed"));
		data.tree->node_renamed(this);
		data.tree->tree_changed();
	}
}

bool Node::_name_taken(const StringName &p_name, const Node *p_except) const {
	for (int i = 0; i < data.children.size(); i++) {
		const Node *child = data.children[i];
		if (child != p_except && child->data.name == p_name) {
			return true;
		}
	}
	return false;
}

// PascalCase class names to snake_case: a cut before a capital that follows a lower-case letter,
// before the last capital of a run that starts a word, and at each boundary between digits and
// letters that starts a digit run or a word after one.
String Node::camel_words_to_snake(const String &p_name) {
	const int len = p_name.length();
	const char32_t *s = p_name.get_data();
	auto at = [&](int i) -> char32_t { return i < len ? s[i] : 0; };
	auto upper = [](char32_t c) { return c >= 'A' && c <= 'Z'; };
	auto lower = [](char32_t c) { return c >= 'a' && c <= 'z'; };
	auto digit = [](char32_t c) { return c >= '0' && c <= '9'; };

	String result;
	int start = 0;
	for (int i = 1; i < len; i++) {
		const char32_t prev = at(i - 1);
		const char32_t cur = at(i);
		const bool cut = (upper(cur) && !upper(prev) && !digit(prev)) ||
				(upper(prev) && upper(cur) && lower(at(i + 1)) && lower(at(i + 2))) ||
				(digit(cur) && !digit(prev)) ||
				(!digit(cur) && digit(prev) && (lower(at(i + 1)) || digit(at(i + 1))));
		if (cut) {
			result += p_name.substr(start, i - start) + "_";
			start = i;
		}
	}
	result += p_name.substr(start);
	return result.to_lower();
}

static String _name_num_separator() {
	switch (int(ProjectSettings::get_singleton()->get_setting("editor/node_naming/name_num_separator"))) {
		case 0:
			return String();
		case 2:
			return "_";
		case 3:
			return "-";
		default:
			return " ";
	}
}

// Increments a decimal digit string, keeping its width unless it grows a digit.
static String _increase_numeric_string(const String &p_number) {
	String number = p_number;
	int i = number.length() - 1;
	for (; i >= 0; i--) {
		const char32_t c = number.get_data()[i];
		if (c != '9') {
			number.set(i, c + 1);
			return number;
		}
		number.set(i, '0');
	}
	return "1" + number;
}

String Node::_readable_unique_name(const Node *p_child, const String &p_base) const {
	String base = p_base;
	if (base.is_empty()) {
		base = p_child->get_class();
		switch (int(ProjectSettings::get_singleton()->get_setting("editor/node_naming/name_casing"))) {
			case 1:
				if (!base.is_empty()) {
					base = base.substr(0, 1).to_lower() + base.substr(1);
				}
				break;
			case 2:
				base = camel_words_to_snake(base);
				break;
			default:
				break;
		}
	}
	if (!_name_taken(base, p_child)) {
		return base;
	}

	int digits_from = base.length();
	while (digits_from > 0 && base[digits_from - 1] >= '0' && base[digits_from - 1] <= '9') {
		digits_from--;
	}
	String number = base.substr(digits_from);
	String separator = _name_num_separator();
	String stem = base;
	if (!number.is_empty() && base.substr(0, digits_from).ends_with(separator)) {
		stem = base.substr(0, digits_from);
	} else {
		number = String();
	}

	for (;;) {
		const String attempt = stem + number;
		if (!_name_taken(attempt, p_child)) {
			return attempt;
		}
		if (number.is_empty()) {
			number = "2";
			stem += separator;
		} else {
			number = _increase_numeric_string(number);
		}
	}
}

void Node::_validate_child_name(Node *p_child, bool p_readable) {
	if (!p_readable) {
		if (!p_child->data.name.is_empty() && !_name_taken(p_child->data.name, p_child)) {
			return;
		}
		// A conditional increment: it fails only once the counter was never started or has
		// run out; the readable scheme then still gives a unique name.
		uint32_t count = node_hrcr_count.load();
		while (count != 0 && count != UINT32_MAX && !node_hrcr_count.compare_exchange_weak(count, count + 1)) {
		}
		if (count != 0 && count != UINT32_MAX) {
			p_child->data.name = "@" + String(p_child->data.name) + "@" + String::num_uint64(count + 1);
			return;
		}
	}
	p_child->data.name = _readable_unique_name(p_child, p_child->data.name);
}

// ---- Owner and unique names ----

void Node::_set_owner_nocheck(Node *p_owner) {
	if (data.owner == p_owner) {
		return;
	}
	ERR_FAIL_COND(data.owner);
	data.owner = p_owner;
	data.owner_list_entry = p_owner->data.owned_nodes.push_back(this);
	on_owner_changed();
}

void Node::set_owner(Node *p_owner) {
	ERR_FAIL_COND(p_owner == this);
	if (data.owner) {
		if (data.unique_name_in_owner) {
			_release_unique_name_in_owner();
		}
		data.owner->data.owned_nodes.erase(data.owner_list_entry);
		data.owner_list_entry = nullptr;
		data.owner = nullptr;
	}
	if (!p_owner) {
		return;
	}
	bool owner_valid = false;
	for (const Node *p = data.parent; p; p = p->data.parent) {
		if (p == p_owner) {
			owner_valid = true;
			break;
		}
	}
	ERR_FAIL_COND(!owner_valid);
	_set_owner_nocheck(p_owner);
	if (data.unique_name_in_owner) {
		_acquire_unique_name_in_owner();
	}
}

void Node::replace_owner_in_branch(Node *p_old_owner, Node *p_new_owner) {
	if (data.owner == p_old_owner) {
		set_owner(p_new_owner);
	}
	data.blocked++;
	for (int i = 0; i < data.children.size(); i++) {
		data.children[i]->replace_owner_in_branch(p_old_owner, p_new_owner);
	}
	data.blocked--;
}

void Node::_release_unique_name_in_owner() {
	ERR_FAIL_NULL(data.owner);
	const StringName key = StringName("%" + String(data.name));
	Node **holder = data.owner->data.unique_name_table.value_pointer(key);
	if (!holder || *holder != this) {
		return;
	}
	data.owner->data.unique_name_table.erase(key);
}

String Node::_path_for_warning(const Node *p_node) const {
	return is_inside_tree() ? String(p_node->get_path()) : String(data.owner->get_path_to(p_node));
}

void Node::_acquire_unique_name_in_owner() {
	ERR_FAIL_NULL(data.owner);
	const StringName key = StringName("%" + String(data.name));
	Node **holder = data.owner->data.unique_name_table.value_pointer(key);
	if (holder && *holder != this) {
		const String other = _path_for_warning(*holder);
		WARN_PRINT(vformat(TranslationServer::translate_interface_text("Setting node name '%s' to be unique within scene for '%s', but it's already claimed by '%s'.\n'%s' is no longer set as having a unique name."),
				get_name(), _path_for_warning(this), other, other));
		data.unique_name_in_owner = false;
		return;
	}
	data.owner->data.unique_name_table[key] = this;
}

void Node::set_unique_name_in_owner(bool p_enable) {
	if (data.unique_name_in_owner == p_enable) {
		return;
	}
	if (data.unique_name_in_owner && data.owner) {
		_release_unique_name_in_owner();
	}
	data.unique_name_in_owner = p_enable;
	if (data.unique_name_in_owner && data.owner) {
		_acquire_unique_name_in_owner();
	}
}

void Node::set_editable_instance(Node *p_node, bool p_editable) {
	ERR_FAIL_NULL(p_node);
	ERR_FAIL_COND(!is_ancestor_of(p_node));
	if (p_editable) {
		p_node->data.editable_instance = true;
	} else {
		p_node->data.editable_instance = false;
		data.display_folded = false;
	}
}

bool Node::is_editable_instance(const Node *p_node) const {
	if (!p_node) {
		return false;
	}
	ERR_FAIL_COND_V(!is_ancestor_of(p_node), false);
	return p_node->data.editable_instance;
}
