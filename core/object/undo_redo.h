#pragma once

// A linear history of named actions. An action is a do list and an undo list of operations (a
// method call, a property assignment, or a bare reference to an object that the history owns);
// committing or redoing applies the do list, undoing applies the undo list, both in the order
// the operations were added.
//
// Invariants: -1 <= current_action < actions.size(); actions 0 .. current_action are applied,
// the ones after it form the redo branch. While action_level > 0 the action being built is the
// last one, at index current_action + 1 (opening an action always discards the redo branch
// first). An object named by a do-side reference belongs to the redo branch and is released when
// its action is discarded while undone; one named by an undo-side reference is released when its
// action falls off the old end of the history.
//
// Operations that are being applied run outside the history's own bookkeeping: calls that would
// reshape the history from inside an applied operation (clear_history, undo, redo, opening an
// action) are refused while an action is being applied, so the list being walked stays valid.

#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/templates/list.h"
#include "core/templates/vector.h"

class UndoRedo : public Object {
	QZCLASS(UndoRedo, Object);

public:
	enum MergeMode {
		MERGE_DISABLE,
		MERGE_ENDS,
		MERGE_ALL,
	};

	// Hooks the embedding code installs; called synchronously on the calling thread.
	typedef void (*CommitHook)(void *p_userdata, const String &p_name);
	typedef void (*MethodHook)(void *p_userdata, Object *p_target, const StringName &p_method, const Variant **p_args, int p_argcount);
	typedef void (*PropertyHook)(void *p_userdata, Object *p_target, const StringName &p_property, const Variant &p_value);

private:
	struct Operation {
		enum Type {
			OP_METHOD,
			OP_PROPERTY,
			OP_REFERENCE,
		};

		Type type = OP_METHOD;
		bool force_keep_in_merge_ends = false;
		// Keeps a reference-counted target alive while the operation is in the history.
		Ref<RefCounted> target_ref;
		ObjectID target_id;
		StringName member_name;
		Vector<Variant> arguments;
	};

	struct Action {
		String name;
		List<Operation> do_operations;
		List<Operation> undo_operations;
		uint64_t last_tick_msec = 0;

		// Releases the undo list first, then the do list, each from front to back.
		~Action() {
			undo_operations.clear();
			do_operations.clear();
		}
	};

	// Consecutive same-named actions opened closer together than this merge.
	static constexpr uint64_t MERGE_WINDOW_MSEC = 800;

	Vector<Action> actions;
	int current_action = -1;
	bool force_keep_in_merge_ends = false;
	int action_level = 0;
	MergeMode merge_mode = MERGE_DISABLE;
	bool merging = false;
	uint64_t version = 1;

	CommitHook commit_hook = nullptr;
	void *commit_hook_data = nullptr;
	void *method_hook_data = nullptr;
	void *property_hook_data = nullptr;
	MethodHook method_hook = nullptr;
	PropertyHook property_hook = nullptr;

	int committing_depth = 0;
	// Greater than 0 while an operation list is being applied (commit, redo or undo).
	int applying_depth = 0;

	// A new operation of the open action for p_object, with the target and the force-keep flag
	// filled in; the caller has checked the open action.
	Operation _make_operation(Object *p_object, Operation::Type p_type) const;
	// The list of the open action that takes a new do or undo operation.
	List<Operation> &_open_list(bool p_undo_side) { return p_undo_side ? actions.write[current_action + 1].undo_operations : actions.write[current_action + 1].do_operations; }

	void _process_operation_list(List<Operation>::Element *E);
	bool _redo(bool p_execute = false);
	void _release_reference(Operation &p_operation);
	void _discard_undone_actions();

	// The script-facing forms of add_do_method and add_undo_method: object, method, arguments.
	Variant _add_do_method(const Variant **p_args, int p_argcount, Callable::CallError &r_error);
	Variant _add_undo_method(const Variant **p_args, int p_argcount, Callable::CallError &r_error);

protected:
	static void _bind_methods();

public:
	// Opens an action, or merges into the last one when p_mode allows and the last action has the
	// same name and was opened or merged into less than 800 ms ago. Nested calls only count.
	void create_action(const String &p_name, MergeMode p_mode = MERGE_DISABLE);
	// Closes one level; the outermost commit records the action, applying its do list when
	// p_execute is true.
	void commit_action(bool p_execute = true);
	bool is_committing_action() const { return committing_depth > 0; }

	// Operations of the open action. p_args and the value are copied.
	void add_do_methodp(Object *p_object, const StringName &p_method, const Variant **p_args, int p_argcount);
	void add_undo_methodp(Object *p_object, const StringName &p_method, const Variant **p_args, int p_argcount);
	template <typename... VarArgs>
	void add_do_method(Object *p_object, const StringName &p_method, VarArgs... p_args) {
		Variant args[sizeof...(p_args) + 1] = { p_args..., Variant() }; // +1 keeps the array non-empty.
		const Variant *argptrs[sizeof...(p_args) + 1];
		for (uint32_t i = 0; i < sizeof...(p_args); i++) {
			argptrs[i] = &args[i];
		}
		add_do_methodp(p_object, p_method, argptrs, sizeof...(p_args));
	}
	template <typename... VarArgs>
	void add_undo_method(Object *p_object, const StringName &p_method, VarArgs... p_args) {
		Variant args[sizeof...(p_args) + 1] = { p_args..., Variant() };
		const Variant *argptrs[sizeof...(p_args) + 1];
		for (uint32_t i = 0; i < sizeof...(p_args); i++) {
			argptrs[i] = &args[i];
		}
		add_undo_methodp(p_object, p_method, argptrs, sizeof...(p_args));
	}
	void add_do_property(Object *p_object, const StringName &p_property, const Variant &p_value);
	void add_undo_property(Object *p_object, const StringName &p_property, const Variant &p_value);
	// The history deletes the object (or drops its reference) when this side can never run again.
	void add_do_reference(Object *p_object);
	void add_undo_reference(Object *p_object);

	// While on, operations added to a MERGE_ENDS merge are kept: do operations survive later
	// merges and undo operations are recorded. Every create_action turns it off.
	void start_force_keep_in_merge_ends();
	void end_force_keep_in_merge_ends();

	// History queries. The first three refuse (reported) while an action is open.
	int get_history_count() const;
	int get_current_action() const;
	String get_current_action_name() const;
	String get_action_name(int p_id) const;
	bool has_undo() const { return current_action >= 0; }
	bool has_redo() const { return (current_action + 1) < actions.size(); }
	// Identifies a history state: undoing and redoing back to a state gives its number again.
	uint64_t get_version() const { return version; }

	void clear_history(bool p_increase_version = true);
	bool redo();
	bool undo();

	// Null hooks (the default) are not called.
	void set_commit_notify_callback(CommitHook p_callback, void *p_userdata);
	void set_method_notify_callback(MethodHook p_callback, void *p_userdata);
	void set_property_notify_callback(PropertyHook p_callback, void *p_userdata);

	UndoRedo() {}
	~UndoRedo();
};

VARIANT_ENUM_CAST(UndoRedo::MergeMode)
