#include "core/object/undo_redo.h"

#include "core/os/os.h"
#include "core/variant/callable.h"

#include "tests/core/object/object_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string text(const String &p_string) {
	return p_string.utf8().get_data();
}

// Every call and assignment the history makes on its targets, in order.
std::vector<std::string> journal;

class UrTarget : public Object {
	QZCLASS(UrTarget, Object);

public:
	int value = 0;
	UndoRedo *reentrant = nullptr;

	void record(const String &p_what) { journal.push_back(text(p_what)); }
	void set_value(int p_value) {
		value = p_value;
		journal.push_back("value=" + std::to_string(p_value));
	}
	int get_value() const { return value; }
	// Tries to empty the history it is being applied from.
	void clear_from_inside() {
		journal.push_back("clear_from_inside");
		reentrant->clear_history();
	}

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("record", "what"), &UrTarget::record);
		ClassDB::bind_method(D_METHOD("set_value", "value"), &UrTarget::set_value);
		ClassDB::bind_method(D_METHOD("get_value"), &UrTarget::get_value);
		ClassDB::bind_method(D_METHOD("clear_from_inside"), &UrTarget::clear_from_inside);
		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::INT, "value"), "set_value", "get_value");
	}
};

class UrShared : public RefCounted {
	QZCLASS(UrShared, RefCounted);

public:
	void record(const String &p_what) { journal.push_back("shared:" + text(p_what)); }

protected:
	static void _bind_methods() { ClassDB::bind_method(D_METHOD("record", "what"), &UrShared::record); }
};

class UrListener : public Object {
	QZCLASS(UrListener, Object);

public:
	int heard = 0;
	void on_version_changed() { heard++; }

protected:
	static void _bind_methods() { ClassDB::bind_method(D_METHOD("on_version_changed"), &UrListener::on_version_changed); }
};

// A clock the tests move by hand, for the merge window.
class ClockOS : public OS {
public:
	uint64_t now_usec = 10000000;
	uint64_t get_ticks_usec() const override { return now_usec; }
	void advance_msec(uint64_t p_msec) { now_usec += p_msec * 1000; }
};

class UndoRedoTest : public testing::Test {
protected:
	ClockOS *os = nullptr;
	UndoRedo *ur = nullptr;
	UrTarget *target = nullptr;
	UrListener *listener = nullptr;

	void SetUp() override {
		journal.clear();
		os = new ClockOS;
		ur = memnew(UndoRedo);
		target = memnew(UrTarget);
		target->reentrant = ur;
		listener = memnew(UrListener);
		ur->connect("version_changed", Callable(listener, "on_version_changed"));
	}
	void TearDown() override {
		if (ur) {
			memdelete(ur);
		}
		memdelete(target);
		memdelete(listener);
		delete os;
	}

	// One committed action whose do side records p_do and whose undo side records p_undo.
	void act(const String &p_name, const String &p_do, const String &p_undo, UndoRedo::MergeMode p_mode = UndoRedo::MERGE_DISABLE) {
		ur->create_action(p_name, p_mode);
		ur->add_do_method(target, "record", p_do);
		ur->add_undo_method(target, "record", p_undo);
		ur->commit_action();
	}
};

using Journal = std::vector<std::string>;

TEST_F(UndoRedoTest, Hello) {
	act("Rename", "do", "undo");
	EXPECT_EQ(journal, (Journal{ "do" }));
	EXPECT_EQ(ur->get_history_count(), 1);
	EXPECT_EQ(text(ur->get_current_action_name()), "Rename");
	EXPECT_TRUE(ur->has_undo());
	EXPECT_FALSE(ur->has_redo());

	EXPECT_TRUE(ur->undo());
	EXPECT_TRUE(ur->redo());
	EXPECT_EQ(journal, (Journal{ "do", "undo", "do" }));
	EXPECT_EQ(ur->get_version(), 2u);
	EXPECT_EQ(listener->heard, 3);
}

TEST_F(UndoRedoTest, PropertiesAreAssignedAndListsRunInAdditionOrder) {
	ur->create_action("Set");
	ur->add_do_property(target, "value", 5);
	ur->add_do_method(target, "record", "after");
	ur->add_undo_property(target, "value", 0);
	ur->add_undo_method(target, "record", "undone");
	ur->commit_action();
	EXPECT_EQ(target->value, 5);
	ur->undo();
	EXPECT_EQ(target->value, 0);
	EXPECT_EQ(journal, (Journal{ "value=5", "after", "value=0", "undone" }));
}

// Version: +1 per redo or commit, -1 per undo, unchanged by a merged commit, +1 for a clear that
// asks for it. Returning to a state by undo and redo gives its number again.
TEST_F(UndoRedoTest, VersionIdentifiesHistoryState) {
	EXPECT_EQ(ur->get_version(), 1u);
	act("A", "a", "-a");
	act("B", "b", "-b");
	EXPECT_EQ(ur->get_version(), 3u);
	ur->undo();
	ur->undo();
	EXPECT_EQ(ur->get_version(), 1u);
	ur->redo();
	EXPECT_EQ(ur->get_version(), 2u);
	ur->clear_history(false);
	EXPECT_EQ(ur->get_version(), 2u);
	EXPECT_EQ(listener->heard, 5);
	ur->clear_history();
	EXPECT_EQ(ur->get_version(), 3u);
	EXPECT_EQ(listener->heard, 6);
}

TEST_F(UndoRedoTest, CommitWithoutExecutionRecordsOnly) {
	ur->create_action("Already done");
	ur->add_do_method(target, "record", "do");
	ur->commit_action(false);
	EXPECT_TRUE(journal.empty());
	EXPECT_TRUE(ur->has_undo());
	EXPECT_EQ(ur->get_version(), 2u);
	EXPECT_EQ(listener->heard, 1);
	ur->undo();
	ur->redo();
	EXPECT_EQ(journal, (Journal{ "do" }));
}

TEST_F(UndoRedoTest, NestedActionsOnlyCountLevels) {
	ur->create_action("Outer");
	ur->add_do_method(target, "record", "outer");
	ur->create_action("Inner", UndoRedo::MERGE_ALL);
	ur->add_do_method(target, "record", "inner");
	ur->commit_action();
	EXPECT_TRUE(journal.empty());
	ur->commit_action();
	EXPECT_EQ(journal, (Journal{ "outer", "inner" }));
	EXPECT_EQ(ur->get_history_count(), 1);
	EXPECT_EQ(text(ur->get_action_name(0)), "Outer");
}

TEST_F(UndoRedoTest, EmptyUndoAndRedoAnswerFalseSilently) {
	ReportCapture capture;
	EXPECT_FALSE(ur->undo());
	EXPECT_FALSE(ur->redo());
	act("A", "a", "-a");
	EXPECT_FALSE(ur->redo());
	EXPECT_EQ(capture.count(), 0u);
	EXPECT_EQ(text(UndoRedo().get_current_action_name()), "");
}

// Whether a second same-named action opened p_delay_msec after the first merges into it.
struct MergeCase {
	UndoRedo::MergeMode mode;
	const char *second_name;
	uint64_t delay_msec;
	int history_count;
};

TEST_F(UndoRedoTest, MergeWindowNameAndMode) {
	const MergeCase cases[] = {
		{ UndoRedo::MERGE_ALL, "Move", 500, 1 },
		{ UndoRedo::MERGE_ALL, "Move", 799, 1 },
		{ UndoRedo::MERGE_ALL, "Move", 800, 2 },
		{ UndoRedo::MERGE_ALL, "Turn", 0, 2 },
		{ UndoRedo::MERGE_ENDS, "Move", 500, 1 },
		{ UndoRedo::MERGE_DISABLE, "Move", 0, 2 },
	};
	for (const MergeCase &c : cases) {
		SCOPED_TRACE(std::string(c.second_name) + " after " + std::to_string(c.delay_msec) + " ms, mode " + std::to_string(c.mode));
		ur->clear_history();
		act("Move", "a", "-a", c.mode);
		os->advance_msec(c.delay_msec);
		act(c.second_name, "b", "-b", c.mode);
		EXPECT_EQ(ur->get_history_count(), c.history_count);
		EXPECT_EQ(ur->get_current_action(), c.history_count - 1);
	}
}

// The window runs from the last merge, so a chain of quick actions keeps merging.
TEST_F(UndoRedoTest, MergeWindowRestartsAtEachMerge) {
	for (int i = 0; i < 5; i++) {
		act("Drag", "d" + itos(i), "-d" + itos(i), UndoRedo::MERGE_ALL);
		os->advance_msec(600);
	}
	EXPECT_EQ(ur->get_history_count(), 1);
}

TEST_F(UndoRedoTest, MergeAllKeepsEveryOperation) {
	act("Move", "a", "-a", UndoRedo::MERGE_ALL);
	os->advance_msec(500);
	act("Move", "b", "-b", UndoRedo::MERGE_ALL);
	EXPECT_EQ(journal, (Journal{ "a", "a", "b" }));
	EXPECT_EQ(ur->get_version(), 2u);
	EXPECT_EQ(listener->heard, 2);

	journal.clear();
	ur->undo();
	EXPECT_EQ(journal, (Journal{ "-a", "-b" }));
}

TEST_F(UndoRedoTest, MergeEndsKeepsTheTwoEnds) {
	act("Move", "a", "-a", UndoRedo::MERGE_ENDS);
	os->advance_msec(100);
	ur->create_action("Move", UndoRedo::MERGE_ENDS);
	ur->add_do_method(target, "record", "b");
	ur->add_undo_method(target, "record", "-b");
	ur->commit_action();
	EXPECT_EQ(journal, (Journal{ "a", "b" }));

	journal.clear();
	ur->undo();
	ur->redo();
	EXPECT_EQ(journal, (Journal{ "-a", "b" }));
}

TEST_F(UndoRedoTest, ForceKeptOperationsSurviveMergeEnds) {
	ur->create_action("Paint", UndoRedo::MERGE_ENDS);
	ur->start_force_keep_in_merge_ends();
	ur->add_do_method(target, "record", "setup");
	ur->end_force_keep_in_merge_ends();
	ur->add_do_method(target, "record", "a");
	ur->add_undo_method(target, "record", "-a");
	ur->commit_action();

	os->advance_msec(100);
	ur->create_action("Paint", UndoRedo::MERGE_ENDS);
	ur->add_do_method(target, "record", "b");
	ur->add_undo_method(target, "record", "-b (dropped)");
	ur->start_force_keep_in_merge_ends();
	ur->add_undo_method(target, "record", "-b (kept)");
	ur->commit_action();

	journal.clear();
	ur->undo();
	ur->redo();
	EXPECT_EQ(journal, (Journal{ "-a", "-b (kept)", "setup", "b" }));
}

TEST_F(UndoRedoTest, NewActionAfterUndoDiscardsTheRedoBranch) {
	Object *created = memnew(Object);
	const ObjectID created_id = created->get_instance_id();
	ur->create_action("Create");
	ur->add_do_reference(created);
	ur->add_do_method(target, "record", "create");
	ur->commit_action();
	os->advance_msec(10);
	ur->undo();
	EXPECT_NE(ObjectDB::get_instance(created_id), nullptr);

	// Same name and within the window, but the undone action is gone before the merge test.
	act("Create", "other", "-other", UndoRedo::MERGE_ALL);
	EXPECT_EQ(ObjectDB::get_instance(created_id), nullptr);
	EXPECT_EQ(ur->get_history_count(), 1);
	EXPECT_EQ(journal, (Journal{ "create", "other" }));
}

TEST_F(UndoRedoTest, MergeEndsReleasesDroppedDoReferences) {
	Ref<UrShared> shared = memnew(UrShared);
	ur->create_action("Grow", UndoRedo::MERGE_ENDS);
	ur->add_do_reference(shared.ptr());
	ur->commit_action();
	EXPECT_EQ(shared->get_reference_count(), 2);
	ur->create_action("Grow", UndoRedo::MERGE_ENDS);
	EXPECT_EQ(shared->get_reference_count(), 1);
	ur->commit_action();
}

TEST_F(UndoRedoTest, ClearHistoryReleasesReferencesBySide) {
	// Applied: the undo side owns its objects.
	Object *removed = memnew(Object);
	const ObjectID removed_id = removed->get_instance_id();
	ur->create_action("Remove");
	ur->add_undo_reference(removed);
	ur->commit_action();
	ur->clear_history();
	EXPECT_EQ(ObjectDB::get_instance(removed_id), nullptr);

	// Undone: the do side owns its objects, the undo side's are left alone.
	Object *made = memnew(Object);
	Object *kept = memnew(Object);
	const ObjectID made_id = made->get_instance_id();
	ur->create_action("Replace");
	ur->add_do_reference(made);
	ur->add_undo_reference(kept);
	ur->commit_action();
	ur->undo();
	ur->clear_history();
	EXPECT_EQ(ObjectDB::get_instance(made_id), nullptr);
	EXPECT_EQ(ur->get_history_count(), 0);
	EXPECT_EQ(ur->get_current_action(), -1);
	memdelete(kept);
}

TEST_F(UndoRedoTest, CountedTargetsLiveAsLongAsTheirOperations) {
	Ref<UrShared> shared = memnew(UrShared);
	ObjectID shared_id = shared->get_instance_id();
	ur->create_action("Touch");
	ur->add_do_method(shared.ptr(), "record", "do");
	ur->add_undo_method(shared.ptr(), "record", "undo");
	ur->commit_action();
	shared.unref();
	EXPECT_NE(ObjectDB::get_instance(shared_id), nullptr);
	ur->undo();
	EXPECT_EQ(journal, (Journal{ "shared:do", "shared:undo" }));
	ur->clear_history();
	EXPECT_EQ(ObjectDB::get_instance(shared_id), nullptr);
}

TEST_F(UndoRedoTest, FreedTargetsAreSkippedSilently) {
	UrTarget *gone = memnew(UrTarget);
	ur->create_action("Touch");
	ur->add_do_method(gone, "record", "never");
	ur->add_do_method(target, "record", "still");
	ur->add_undo_property(gone, "value", 1);
	ur->commit_action(false);
	memdelete(gone);
	ReportCapture capture;
	ur->undo();
	ur->redo();
	EXPECT_EQ(journal, (Journal{ "still" }));
	EXPECT_EQ(capture.count(), 0u);
}

TEST_F(UndoRedoTest, HooksSeeEveryAppliedOperation) {
	struct Seen {
		std::vector<std::string> lines;
	} seen;
	ur->set_commit_notify_callback([](void *p_seen, const String &p_name) { static_cast<Seen *>(p_seen)->lines.push_back("commit " + text(p_name)); }, &seen);
	ur->set_method_notify_callback([](void *p_seen, Object *, const StringName &p_method, const Variant **, int p_argcount) { static_cast<Seen *>(p_seen)->lines.push_back("method " + text(p_method) + "/" + std::to_string(p_argcount)); }, &seen);
	ur->set_property_notify_callback([](void *p_seen, Object *, const StringName &p_property, const Variant &p_value) { static_cast<Seen *>(p_seen)->lines.push_back("property " + text(p_property) + "=" + text(p_value)); }, &seen);
	ur->create_action("Edit");
	ur->add_do_method(target, "record", "x");
	ur->add_do_method(target, "missing");
	ur->add_do_property(target, "value", 3);
	ReportCapture capture;
	ur->commit_action();
	EXPECT_EQ(seen.lines, (Journal{ "method record/1", "method missing/0", "property value=3", "commit Edit" }));
}

// Scripts reach the history by name, with the registered defaults.
TEST_F(UndoRedoTest, ScriptFacingUse) {
	ur->call("create_action", "Scripted");
	ur->call("add_do_method", target, "record", "do");
	ur->call("add_undo_property", target, "value", 9);
	ur->call("commit_action");
	EXPECT_EQ(ur->call("get_current_action_name"), Variant("Scripted"));
	EXPECT_EQ(ur->call("undo"), Variant(true));
	EXPECT_EQ(target->value, 9);
	EXPECT_EQ(ur->call("get_version"), Variant(1));
	ur->call("clear_history");
	EXPECT_EQ(ur->call("get_history_count"), Variant(0));
	EXPECT_EQ(journal, (Journal{ "do", "value=9" }));
}

TEST_F(UndoRedoTest, ScriptFacingMethodBinding) {
	struct Case {
		std::vector<Variant> args;
		Callable::CallError::Error error;
		int argument;
		int expected;
	};
	const Case cases[] = {
		{ { Variant(target) }, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS, 0, 0 },
		{ { 7, "record" }, Callable::CallError::CALL_ERROR_INVALID_ARGUMENT, 0, Variant::OBJECT },
		{ { Variant(target), 7 }, Callable::CallError::CALL_ERROR_INVALID_ARGUMENT, 1, Variant::STRING_NAME },
		{ { Variant(target), "record", "by name" }, Callable::CallError::CALL_OK, 0, 0 },
		{ { Variant(target), StringName("record"), "by interned name" }, Callable::CallError::CALL_OK, 0, 0 },
	};
	ur->create_action("Scripted");
	for (const char *method : { "add_do_method", "add_undo_method" }) {
		for (const Case &c : cases) {
			std::vector<const Variant *> argptrs;
			for (const Variant &arg : c.args) {
				argptrs.push_back(&arg);
			}
			Callable::CallError error;
			Variant ret = ur->callp(method, argptrs.data(), int(argptrs.size()), error);
			EXPECT_EQ(ret.get_type(), Variant::NIL);
			EXPECT_EQ(error.error, c.error) << method;
			if (c.error != Callable::CallError::CALL_OK) {
				EXPECT_EQ(error.argument, c.argument);
				EXPECT_EQ(error.expected, c.expected);
			}
		}
	}
	ur->commit_action();
	ur->undo();
	EXPECT_EQ(journal, (Journal{ "by name", "by interned name", "by name", "by interned name" }));
}

TEST_F(UndoRedoTest, RegisteredWithTheClassDatabase) {
	// As core registration does at start-up.
	ClassDB::register_class<UndoRedo>();
	EXPECT_TRUE(ClassDB::can_instantiate("UndoRedo"));
	EXPECT_EQ(ClassDB::get_integer_constant("UndoRedo", "MERGE_ALL"), 2);
	EXPECT_TRUE(ClassDB::has_enum("UndoRedo", "MergeMode"));
	EXPECT_TRUE(ClassDB::has_signal("UndoRedo", "version_changed"));
	MethodInfo info;
	ASSERT_TRUE(ClassDB::get_method_info("UndoRedo", "create_action", &info));
	ASSERT_EQ(info.arguments.size(), 2);
	EXPECT_EQ(text(info.arguments.back()->get().class_name), "UndoRedo.MergeMode");
	EXPECT_EQ(info.default_arguments.size(), 1);
	EXPECT_EQ(info.default_arguments[0], Variant(0));
}

// Report texts. Each row runs against an UndoRedo with an action open or not, and names the
// function and the error text of the one report it makes.
struct RefusalCase {
	const char *what;
	bool action_open;
	void (*run)(UndoRedo *, Object *);
	const char *function;
	const char *error;
};

TEST_F(UndoRedoTest, RefusalsReportAndChangeNothing) {
	const RefusalCase cases[] = {
		{ "null do method", true, [](UndoRedo *u, Object *) { u->add_do_method(nullptr, "record"); }, "add_do_methodp", "Condition \"p_object == nullptr\" is true." },
		{ "null undo method", true, [](UndoRedo *u, Object *) { u->add_undo_method(nullptr, "record"); }, "add_undo_methodp", "Condition \"p_object == nullptr\" is true." },
		{ "null do property", true, [](UndoRedo *u, Object *) { u->add_do_property(nullptr, "value", 1); }, "add_do_property", "Condition \"p_object == nullptr\" is true." },
		{ "null undo reference", true, [](UndoRedo *u, Object *) { u->add_undo_reference(nullptr); }, "add_undo_reference", "Condition \"p_object == nullptr\" is true." },
		{ "closed do method", false, [](UndoRedo *u, Object *t) { u->add_do_method(t, "record"); }, "add_do_methodp", "Condition \"action_level <= 0\" is true." },
		{ "closed undo property", false, [](UndoRedo *u, Object *t) { u->add_undo_property(t, "value", 1); }, "add_undo_property", "Condition \"action_level <= 0\" is true." },
		{ "closed do reference", false, [](UndoRedo *u, Object *t) { u->add_do_reference(t); }, "add_do_reference", "Condition \"action_level <= 0\" is true." },
		{ "closed force keep", false, [](UndoRedo *u, Object *) { u->start_force_keep_in_merge_ends(); }, "start_force_keep_in_merge_ends", "Condition \"action_level <= 0\" is true." },
		{ "closed end force keep", false, [](UndoRedo *u, Object *) { u->end_force_keep_in_merge_ends(); }, "end_force_keep_in_merge_ends", "Condition \"action_level <= 0\" is true." },
		{ "closed commit", false, [](UndoRedo *u, Object *) { u->commit_action(); }, "commit_action", "Condition \"action_level <= 0\" is true." },
		{ "open redo", true, [](UndoRedo *u, Object *) { EXPECT_FALSE(u->redo()); }, "_redo", "Condition \"action_level > 0\" is true. Returning: false" },
		{ "open undo", true, [](UndoRedo *u, Object *) { EXPECT_FALSE(u->undo()); }, "undo", "Condition \"action_level > 0\" is true. Returning: false" },
		{ "open clear", true, [](UndoRedo *u, Object *) { u->clear_history(); }, "clear_history", "Condition \"action_level > 0\" is true." },
		{ "open count", true, [](UndoRedo *u, Object *) { EXPECT_EQ(u->get_history_count(), -1); }, "get_history_count", "Condition \"action_level > 0\" is true. Returning: -1" },
		{ "open current", true, [](UndoRedo *u, Object *) { EXPECT_EQ(u->get_current_action(), -1); }, "get_current_action", "Condition \"action_level > 0\" is true. Returning: -1" },
		{ "open current name", true, [](UndoRedo *u, Object *) { EXPECT_EQ(text(u->get_current_action_name()), ""); }, "get_current_action_name", "Condition \"action_level > 0\" is true. Returning: \"\"" },
		{ "name below", false, [](UndoRedo *u, Object *) { EXPECT_EQ(text(u->get_action_name(-1)), ""); }, "get_action_name", "Index p_id = -1 is out of bounds (actions.size() = 1)." },
		{ "name past", false, [](UndoRedo *u, Object *) { EXPECT_EQ(text(u->get_action_name(u->get_history_count())), ""); }, "get_action_name", "Index p_id = 1 is out of bounds (actions.size() = 1)." },
	};
	for (const RefusalCase &c : cases) {
		SCOPED_TRACE(c.what);
		UndoRedo *u = memnew(UndoRedo);
		u->create_action("Base");
		u->add_do_method(target, "record", "base");
		u->commit_action();
		if (c.action_open) {
			u->create_action("Open");
		}
		const uint64_t version = u->get_version();
		ReportCapture capture;
		c.run(u, target);
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.reports[0].function, c.function);
		EXPECT_EQ(capture.reports[0].error, c.error);
		EXPECT_EQ(capture.reports[0].file, std::string("core/object/undo_redo.cpp"));
		capture.clear();
		if (c.action_open) {
			u->commit_action();
		}
		EXPECT_EQ(u->get_version(), version + (c.action_open ? 1 : 0));
		EXPECT_EQ(text(u->get_action_name(0)), "Base");
		memdelete(u);
	}
}

TEST_F(UndoRedoTest, FailedMethodIsReportedAndTheListGoesOn) {
	ur->create_action("Edit");
	ur->add_do_method(target, "nope", 1);
	ur->add_do_method(target, "record", "after");
	ReportCapture capture;
	ur->commit_action();
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].function, "_process_operation_list");
	EXPECT_EQ(capture.reports[0].error, "Error calling UndoRedo method operation 'nope': 'UrTarget::nope': Method not found.");
	EXPECT_EQ(journal, (Journal{ "after" }));
}

// An applied operation may not reshape the history it is applied from: the list being walked
// would be destroyed under it.
TEST_F(UndoRedoTest, ApplyingRefusesToReshapeTheHistory) {
	ur->create_action("Reentrant");
	ur->add_do_method(target, "clear_from_inside");
	ur->add_do_method(target, "record", "after");
	ReportCapture capture;
	ur->commit_action();
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].function, "clear_history");
	EXPECT_EQ(capture.reports[0].error, "Condition \"applying_depth > 0\" is true.");
	EXPECT_EQ(capture.reports[0].message, "The history can't change while one of its actions is being applied.");
	EXPECT_EQ(journal, (Journal{ "clear_from_inside", "after" }));
	EXPECT_EQ(ur->get_history_count(), 1);
}

TEST_F(UndoRedoTest, DestructionClearsTheHistory) {
	Object *removed = memnew(Object);
	const ObjectID removed_id = removed->get_instance_id();
	ur->create_action("Remove");
	ur->add_undo_reference(removed);
	ur->commit_action();
	memdelete(ur);
	ur = nullptr;
	EXPECT_EQ(ObjectDB::get_instance(removed_id), nullptr);
	EXPECT_EQ(listener->heard, 2);
}

TEST_F(UndoRedoTest, DestructionWithAnOpenActionKeepsReferencedObjects) {
	Object *removed = memnew(Object);
	Ref<UrShared> shared = memnew(UrShared);
	act("Done", "a", "-a");
	ur->create_action("Open");
	ur->add_do_reference(removed);
	ur->add_undo_reference(shared.ptr());
	ReportCapture capture;
	memdelete(ur);
	ur = nullptr;
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].function, "clear_history");
	EXPECT_EQ(capture.reports[0].error, "Condition \"action_level > 0\" is true.");
	EXPECT_EQ(listener->heard, 1);
	EXPECT_EQ(shared->get_reference_count(), 1);
	memdelete(removed);
}

} // namespace
