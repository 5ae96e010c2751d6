#include "core/object/undo_redo.h"

#include "core/os/os.h"
#include "core/templates/local_vector.h"

// The checks every adder starts with, reported under the adder's own name. Written out here so
// that each report names the adder and its condition text.
#define CHECK_OPEN_ACTION()           \
	ERR_FAIL_COND(action_level <= 0); \
	ERR_FAIL_COND((current_action + 1) >= actions.size())
#define CHECK_ADDER()                   \
	ERR_FAIL_COND(p_object == nullptr); \
	CHECK_OPEN_ACTION()
// An undo operation added to a MERGE_ENDS merge would undo to a middle state: only the first
// action's undo operations (and force-kept ones) are recorded.
#define SKIP_UNDO_IN_MERGE_ENDS()                                \
	if (!force_keep_in_merge_ends && merge_mode == MERGE_ENDS) { \
		return;                                                  \
	}

static const char *const RESHAPE_WHILE_APPLYING = "The history can't change while one of its actions is being applied.";

void UndoRedo::create_action(const String &p_name, MergeMode p_mode) {
	ERR_FAIL_COND_MSG(applying_depth > 0, RESHAPE_WHILE_APPLYING);
	const OS *os = OS::get_singleton();
	const uint64_t ticks = os ? os->get_ticks_msec() : 0;

	if (action_level == 0) {
		_discard_undone_actions();
		if (p_mode != MERGE_DISABLE && actions.size() && actions[actions.size() - 1].name == p_name && actions[actions.size() - 1].last_tick_msec + MERGE_WINDOW_MSEC > ticks) {
			current_action = actions.size() - 2;
			Action &last = actions.write[actions.size() - 1];
			if (p_mode == MERGE_ENDS) {
				// Collected first: releasing a reference may run arbitrary code, the list walk must not.
				LocalVector<List<Operation>::Element *> dropped;
				for (List<Operation>::Element *E = last.do_operations.front(); E; E = E->next()) {
					if (!E->get().force_keep_in_merge_ends) {
						dropped.push_back(E);
					}
				}
				for (List<Operation>::Element *E : dropped) {
					if (E->get().type == Operation::OP_REFERENCE) {
						_release_reference(E->get());
					}
					last.do_operations.erase(E);
				}
			}
			last.last_tick_msec = ticks;
			merging = true;
			merge_mode = p_mode;
		} else {
			Action action;
			action.name = p_name;
			action.last_tick_msec = ticks;
			actions.push_back(action);
			merge_mode = MERGE_DISABLE;
		}
	}

	force_keep_in_merge_ends = false;
	action_level++;
}

UndoRedo::Operation UndoRedo::_make_operation(Object *p_object, Operation::Type p_type) const {
	Operation operation;
	operation.type = p_type;
	operation.target_id = p_object->get_instance_id();
	if (p_object->is_ref_counted()) {
		operation.target_ref = Ref<RefCounted>(static_cast<RefCounted *>(p_object));
	}
	operation.force_keep_in_merge_ends = force_keep_in_merge_ends;
	return operation;
}

void UndoRedo::add_do_methodp(Object *p_object, const StringName &p_method, const Variant **p_args, int p_argcount) {
	CHECK_ADDER();
	Operation operation = _make_operation(p_object, Operation::OP_METHOD);
	operation.member_name = p_method;
	operation.arguments.resize(p_argcount);
	for (int i = 0; i < p_argcount; i++) {
		operation.arguments.write[i] = *p_args[i];
	}
	_open_list(false).push_back(operation);
}

void UndoRedo::add_undo_methodp(Object *p_object, const StringName &p_method, const Variant **p_args, int p_argcount) {
	CHECK_ADDER();
	SKIP_UNDO_IN_MERGE_ENDS();
	Operation operation = _make_operation(p_object, Operation::OP_METHOD);
	operation.member_name = p_method;
	operation.arguments.resize(p_argcount);
	for (int i = 0; i < p_argcount; i++) {
		operation.arguments.write[i] = *p_args[i];
	}
	_open_list(true).push_back(operation);
}

void UndoRedo::add_do_property(Object *p_object, const StringName &p_property, const Variant &p_value) {
	CHECK_ADDER();
	Operation operation = _make_operation(p_object, Operation::OP_PROPERTY);
	operation.member_name = p_property;
	operation.arguments.push_back(p_value);
	_open_list(false).push_back(operation);
}

void UndoRedo::add_undo_property(Object *p_object, const StringName &p_property, const Variant &p_value) {
	CHECK_ADDER();
	SKIP_UNDO_IN_MERGE_ENDS();
	Operation operation = _make_operation(p_object, Operation::OP_PROPERTY);
	operation.member_name = p_property;
	operation.arguments.push_back(p_value);
	_open_list(true).push_back(operation);
}

void UndoRedo::add_do_reference(Object *p_object) {
	CHECK_ADDER();
	_open_list(false).push_back(_make_operation(p_object, Operation::OP_REFERENCE));
}

void UndoRedo::add_undo_reference(Object *p_object) {
	CHECK_ADDER();
	SKIP_UNDO_IN_MERGE_ENDS();
	_open_list(true).push_back(_make_operation(p_object, Operation::OP_REFERENCE));
}

void UndoRedo::start_force_keep_in_merge_ends() {
	CHECK_OPEN_ACTION();
	force_keep_in_merge_ends = true;
}

void UndoRedo::end_force_keep_in_merge_ends() {
	CHECK_OPEN_ACTION();
	force_keep_in_merge_ends = false;
}

// Both sides of the script-facing binding check their arguments the same way before recording.
static bool _check_method_arguments(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	if (p_argcount < 2) {
		r_error.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS;
		r_error.argument = 0;
		return false;
	}
	if (p_args[0]->get_type() != Variant::OBJECT) {
		r_error.error = Callable::CallError::CALL_ERROR_INVALID_ARGUMENT;
		r_error.argument = 0;
		r_error.expected = Variant::OBJECT;
		return false;
	}
	if (p_args[1]->get_type() != Variant::STRING && p_args[1]->get_type() != Variant::STRING_NAME) {
		r_error.error = Callable::CallError::CALL_ERROR_INVALID_ARGUMENT;
		r_error.argument = 1;
		r_error.expected = Variant::STRING_NAME;
		return false;
	}
	r_error.error = Callable::CallError::CALL_OK;
	return true;
}

Variant UndoRedo::_add_do_method(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	if (_check_method_arguments(p_args, p_argcount, r_error)) {
		add_do_methodp(p_args[0]->get_validated_object(), *p_args[1], p_args + 2, p_argcount - 2);
	}
	return Variant();
}

Variant UndoRedo::_add_undo_method(const Variant **p_args, int p_argcount, Callable::CallError &r_error) {
	if (_check_method_arguments(p_args, p_argcount, r_error)) {
		add_undo_methodp(p_args[0]->get_validated_object(), *p_args[1], p_args + 2, p_argcount - 2);
	}
	return Variant();
}

void UndoRedo::commit_action(bool p_execute) {
	ERR_FAIL_COND(action_level <= 0);
	action_level--;
	if (action_level > 0) {
		return;
	}

	if (merging) {
		// _redo adds it back: a merged commit leaves the version where it was.
		version--;
		merging = false;
	}

	committing_depth++;
	_redo(p_execute);
	committing_depth--;

	if (commit_hook && actions.size()) {
		commit_hook(commit_hook_data, actions[actions.size() - 1].name);
	}
}

void UndoRedo::_process_operation_list(List<Operation>::Element *E) {
	applying_depth++;
	for (; E; E = E->next()) {
		const Operation &operation = E->get();
		Object *target = ObjectDB::get_instance(operation.target_id);
		if (!target) {
			continue;
		}

		switch (operation.type) {
			case Operation::OP_METHOD: {
				const int argcount = operation.arguments.size();
				LocalVector<const Variant *> argptrs;
				argptrs.resize(argcount);
				for (int i = 0; i < argcount; i++) {
					argptrs[i] = &operation.arguments[i];
				}
				Callable::CallError ce;
				target->callp(operation.member_name, argptrs.ptr(), argcount, ce);
				if (ce.error != Callable::CallError::CALL_OK) {
					ERR_PRINT("Error calling UndoRedo method operation '" + String(operation.member_name) + "': " + Variant::get_call_error_text(target, operation.member_name, argptrs.ptr(), argcount, ce));
				}
				if (method_hook) {
					method_hook(method_hook_data, target, operation.member_name, argptrs.ptr(), argcount);
				}
			} break;
			case Operation::OP_PROPERTY: {
				target->set(operation.member_name, operation.arguments[0]);
				if (property_hook) {
					property_hook(property_hook_data, target, operation.member_name, operation.arguments[0]);
				}
			} break;
			case Operation::OP_REFERENCE: {
			} break;
		}
	}
	applying_depth--;
}

bool UndoRedo::_redo(bool p_execute) {
	ERR_FAIL_COND_V(action_level > 0, false);
	ERR_FAIL_COND_V_MSG(applying_depth > 0, false, RESHAPE_WHILE_APPLYING);
	if ((current_action + 1) >= actions.size()) {
		return false;
	}

	current_action++;
	if (p_execute) {
		_process_operation_list(actions.write[current_action].do_operations.front());
	}
	version++;
	emit_signal("version_changed");
	return true;
}

bool UndoRedo::redo() {
	return _redo(true);
}

bool UndoRedo::undo() {
	ERR_FAIL_COND_V(action_level > 0, false);
	ERR_FAIL_COND_V_MSG(applying_depth > 0, false, RESHAPE_WHILE_APPLYING);
	if (current_action < 0) {
		return false;
	}

	_process_operation_list(actions.write[current_action].undo_operations.front());
	current_action--;
	version--;
	emit_signal("version_changed");
	return true;
}

void UndoRedo::_release_reference(Operation &p_operation) {
	if (p_operation.target_ref.is_valid()) {
		p_operation.target_ref.unref();
		return;
	}
	Object *object = ObjectDB::get_instance(p_operation.target_id);
	if (object) {
		memdelete(object);
	}
}

void UndoRedo::_discard_undone_actions() {
	if (current_action == actions.size() - 1) {
		return;
	}
	for (int i = current_action + 1; i < actions.size(); i++) {
		for (Operation &operation : actions.write[i].do_operations) {
			if (operation.type == Operation::OP_REFERENCE) {
				_release_reference(operation);
			}
		}
	}
	actions.resize(current_action + 1);
}

void UndoRedo::clear_history(bool p_increase_version) {
	ERR_FAIL_COND(action_level > 0);
	ERR_FAIL_COND_MSG(applying_depth > 0, RESHAPE_WHILE_APPLYING);
	_discard_undone_actions();

	// Oldest first, each action's undo-side references released and then the action itself
	// destroyed before the next one is looked at. Emptied in place rather than removed one by
	// one from the front, which would move the rest of the history each time.
	for (int i = 0; i < actions.size(); i++) {
		Action &oldest = actions.write[i];
		for (Operation &operation : oldest.undo_operations) {
			if (operation.type == Operation::OP_REFERENCE) {
				_release_reference(operation);
			}
		}
		oldest.undo_operations.clear();
		oldest.do_operations.clear();
		oldest.name = String();
	}
	actions.clear();
	current_action = -1;

	if (p_increase_version) {
		version++;
		emit_signal("version_changed");
	}
}

int UndoRedo::get_history_count() const {
	ERR_FAIL_COND_V(action_level > 0, -1);
	return actions.size();
}

int UndoRedo::get_current_action() const {
	ERR_FAIL_COND_V(action_level > 0, -1);
	return current_action;
}

String UndoRedo::get_current_action_name() const {
	ERR_FAIL_COND_V(action_level > 0, "");
	if (current_action < 0) {
		return "";
	}
	return actions[current_action].name;
}

String UndoRedo::get_action_name(int p_id) const {
	ERR_FAIL_INDEX_V(p_id, actions.size(), "");
	return actions[p_id].name;
}

void UndoRedo::set_commit_notify_callback(CommitHook p_callback, void *p_userdata) {
	commit_hook = p_callback;
	commit_hook_data = p_userdata;
}

void UndoRedo::set_method_notify_callback(MethodHook p_callback, void *p_userdata) {
	method_hook = p_callback;
	method_hook_data = p_userdata;
}

void UndoRedo::set_property_notify_callback(PropertyHook p_callback, void *p_userdata) {
	property_hook = p_callback;
	property_hook_data = p_userdata;
}

void UndoRedo::_bind_methods() {
	ClassDB::bind_method(D_METHOD("create_action", "name", "merge_mode"), &UndoRedo::create_action, DEFVAL(0));
	ClassDB::bind_method(D_METHOD("commit_action", "execute"), &UndoRedo::commit_action, DEFVAL(true));
	ClassDB::bind_method(D_METHOD("is_committing_action"), &UndoRedo::is_committing_action);

	{
		MethodInfo info("add_do_method", PropertyInfo(Variant::OBJECT, "object"), PropertyInfo(Variant::STRING_NAME, "method"));
		ClassDB::bind_vararg_method(METHOD_FLAGS_DEFAULT, "add_do_method", &UndoRedo::_add_do_method, info, Vector<Variant>(), false);
	}
	{
		MethodInfo info("add_undo_method", PropertyInfo(Variant::OBJECT, "object"), PropertyInfo(Variant::STRING_NAME, "method"));
		ClassDB::bind_vararg_method(METHOD_FLAGS_DEFAULT, "add_undo_method", &UndoRedo::_add_undo_method, info, Vector<Variant>(), false);
	}

	ClassDB::bind_method(D_METHOD("add_do_property", "object", "property", "value"), &UndoRedo::add_do_property);
	ClassDB::bind_method(D_METHOD("add_undo_property", "object", "property", "value"), &UndoRedo::add_undo_property);
	ClassDB::bind_method(D_METHOD("add_do_reference", "object"), &UndoRedo::add_do_reference);
	ClassDB::bind_method(D_METHOD("add_undo_reference", "object"), &UndoRedo::add_undo_reference);
	ClassDB::bind_method(D_METHOD("start_force_keep_in_merge_ends"), &UndoRedo::start_force_keep_in_merge_ends);
	ClassDB::bind_method(D_METHOD("end_force_keep_in_merge_ends"), &UndoRedo::end_force_keep_in_merge_ends);
	ClassDB::bind_method(D_METHOD("get_history_count"), &UndoRedo::get_history_count);
	ClassDB::bind_method(D_METHOD("get_current_action"), &UndoRedo::get_current_action);
	ClassDB::bind_method(D_METHOD("get_action_name", "id"), &UndoRedo::get_action_name);
	ClassDB::bind_method(D_METHOD("clear_history", "increase_version"), &UndoRedo::clear_history, DEFVAL(true));
	ClassDB::bind_method(D_METHOD("get_current_action_name"), &UndoRedo::get_current_action_name);
	ClassDB::bind_method(D_METHOD("has_undo"), &UndoRedo::has_undo);
	ClassDB::bind_method(D_METHOD("has_redo"), &UndoRedo::has_redo);
	ClassDB::bind_method(D_METHOD("get_version"), &UndoRedo::get_version);
	ClassDB::bind_method(D_METHOD("redo"), &UndoRedo::redo);
	ClassDB::bind_method(D_METHOD("undo"), &UndoRedo::undo);

	ClassDB::add_signal(get_class_static(), MethodInfo("version_changed"));

	ClassDB::bind_integer_constant(get_class_static(), "MergeMode", "MERGE_DISABLE", MERGE_DISABLE);
	ClassDB::bind_integer_constant(get_class_static(), "MergeMode", "MERGE_ENDS", MERGE_ENDS);
	ClassDB::bind_integer_constant(get_class_static(), "MergeMode", "MERGE_ALL", MERGE_ALL);
}

UndoRedo::~UndoRedo() {
	clear_history();
}
