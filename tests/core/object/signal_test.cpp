#include "core/object/message_queue.h"
#include "core/object/object.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include "tests/core/object/object_test_env.h"
#include "tests/core/object/probe.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

namespace {

std::string text(const String &p_string) {
	return p_string.utf8().get_data();
}

// A custom callable that runs a function; it belongs to the object whose id it carries.
class FunctionCallable : public CallableCustom {
	ObjectID owner;
	std::function<void()> function;

	static bool equal(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a == p_b; }
	static bool less(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a < p_b; }

public:
	uint32_t hash() const override { return uint32_t(uintptr_t(this)); }
	String get_as_text() const override { return "FunctionCallable"; }
	CompareEqualFunc get_equal_function() const override { return equal; }
	CompareLessFunc get_less_function() const override { return less; }
	ObjectID get_object_id() const override { return owner; }
	void call(const Variant **, int, Variant &, Callable::CallError &r_call_error) const override {
		r_call_error.error = Callable::CallError::CALL_OK;
		function();
	}

	FunctionCallable(Object *p_owner, std::function<void()> p_function)
		: owner(p_owner->get_instance_id()), function(std::move(p_function)) {}
};

class Signals : public testing::Test {
protected:
	MessageQueue queue;
	Probe *source = nullptr;
	Probe *a = nullptr;
	Probe *b = nullptr;
	std::vector<std::string> log;

	void SetUp() override {
		source = memnew(Probe);
		a = memnew(Probe);
		b = memnew(Probe);
		a->name = "a";
		b->name = "b";
		a->log = &log;
		b->log = &log;
	}
	void TearDown() override {
		memdelete_notnull(source);
		memdelete_notnull(a);
		memdelete_notnull(b);
	}
	size_t incoming(Object *p_object) {
		List<Object::ConnectionRecord> list;
		p_object->get_incoming_connections(&list);
		return size_t(list.size());
	}
	size_t outgoing(Object *p_object, const StringName &p_signal) {
		List<Object::ConnectionRecord> list;
		p_object->get_signal_connection_list(p_signal, &list);
		return size_t(list.size());
	}
};

TEST_F(Signals, Hello) {
	ASSERT_EQ(source->connect("hit", Callable(a, "on_hit")), OK);
	EXPECT_TRUE(source->is_connected("hit", Callable(a, "on_hit")));
	EXPECT_EQ(source->emit_signal("hit"), OK);
	EXPECT_EQ(a->received.size(), 1u);
	source->disconnect("hit", Callable(a, "on_hit"));
	EXPECT_FALSE(source->is_connected("hit", Callable(a, "on_hit")));
	EXPECT_EQ(incoming(a), 0u);
}

TEST_F(Signals, ArgumentsThenBinds) {
	Vector<Variant> binds;
	binds.push_back("bound");
	ASSERT_EQ(source->connect("hit", Callable(a, "on_hit_with_two"), binds), OK);
	source->emit_signal("hit", 7);
	ASSERT_EQ(a->received.size(), 1u);
	EXPECT_EQ(int64_t(a->received[0][0]), 7);
	EXPECT_EQ(text(a->received[0][1]), "bound");
}

TEST_F(Signals, ConnectionRecordsAsDictionaries) {
	Vector<Variant> binds;
	binds.push_back(1);
	binds.push_back("two");
	source->connect("hit", Callable(a, "on_hit_with_two"), binds, Object::CONNECT_PERSIST);
	List<Object::ConnectionRecord> list;
	a->get_incoming_connections(&list);
	ASSERT_EQ(list.size(), 1);
	Dictionary d = Variant(list.front()->get());
	Array keys = d.keys();
	ASSERT_EQ(keys.size(), 4);
	const char *expected_keys[] = { "signal", "callable", "flags", "binds" };
	for (int i = 0; i < 4; i++) {
		EXPECT_EQ(text(keys[i]), expected_keys[i]);
	}
	EXPECT_TRUE(::Signal(d["signal"]) == ::Signal(source, "hit"));
	EXPECT_TRUE(Callable(d["callable"]) == Callable(a, "on_hit_with_two"));
	EXPECT_EQ(int64_t(d["flags"]), int64_t(Object::CONNECT_PERSIST));
	Array bound = d["binds"];
	ASSERT_EQ(bound.size(), 2);
	EXPECT_EQ(int64_t(bound[0]), 1);
	EXPECT_EQ(text(bound[1]), "two");
}

TEST_F(Signals, ConnectionsRunInCallableOrder) {
	// b has the larger id but is connected first.
	ASSERT_LT(a->get_instance_id(), b->get_instance_id());
	source->connect("hit", Callable(b, "on_hit"));
	source->connect("hit", Callable(a, "on_hit"));
	source->emit_signal("hit");
	EXPECT_EQ(log, (std::vector<std::string>{ "a", "b" }));
}

TEST_F(Signals, EmissionResults) {
	struct Case {
		const char *what;
		std::function<void()> setup;
		Error expected;
	};
	const Case cases[] = {
		{ "class signal without connections", [] {}, ERR_UNAVAILABLE },
		{ "blocked", [this] { source->connect("hit", Callable(a, "on_hit")); source->set_block_signals(true); }, ERR_CANT_ACQUIRE_RESOURCE },
		{ "unblocked", [this] { source->set_block_signals(false); }, OK },
	};
	ReportCapture capture;
	for (const Case &c : cases) {
		c.setup();
		EXPECT_EQ(source->emit_signal("hit"), c.expected) << c.what;
	}
	EXPECT_EQ(source->emit_signal("undeclared"), ERR_UNAVAILABLE);
	EXPECT_EQ(capture.count(), 0u);
}

TEST_F(Signals, ReferenceCountedConnections) {
	const Callable target(a, "on_hit");
	for (int i = 0; i < 3; i++) {
		EXPECT_EQ(source->connect("hit", target, Vector<Variant>(), Object::CONNECT_REFERENCE_COUNTED), OK);
	}
	for (int i = 0; i < 3; i++) {
		EXPECT_TRUE(source->is_connected("hit", target)) << i;
		source->disconnect("hit", target);
	}
	EXPECT_FALSE(source->is_connected("hit", target));

	// A counted connect on a plain connection raises 0 to 1: one disconnect removes it.
	source->connect("hit", target);
	source->connect("hit", target, Vector<Variant>(), Object::CONNECT_REFERENCE_COUNTED);
	source->disconnect("hit", target);
	EXPECT_FALSE(source->is_connected("hit", target));
}

TEST_F(Signals, OneShotRunsOnceAndLeavesAfterTheEmission) {
	source->connect("hit", Callable(a, "on_hit"), Vector<Variant>(), Object::CONNECT_ONESHOT);
	source->connect("hit", Callable(b, "on_hit"));
	source->emit_signal("hit");
	source->emit_signal("hit");
	EXPECT_EQ(a->received.size(), 1u);
	EXPECT_EQ(b->received.size(), 2u);
	EXPECT_EQ(incoming(a), 0u);
}

TEST_F(Signals, ClassSignalEntriesGoWithTheirLastConnection) {
	source->connect("hit", Callable(a, "on_hit"));
	source->disconnect("hit", Callable(a, "on_hit"));
	List<Object::ConnectionRecord> all;
	source->get_all_signal_connections(&all);
	EXPECT_EQ(all.size(), 0);
	// User signals stay declared.
	source->add_user_signal(MethodInfo("custom"));
	source->connect("custom", Callable(a, "on_hit"));
	source->disconnect("custom", Callable(a, "on_hit"));
	EXPECT_TRUE(source->has_user_signal("custom"));
	EXPECT_EQ(source->emit_signal("custom"), OK);
}

TEST_F(Signals, FreeingEitherEndDissolvesTheConnection) {
	source->connect("hit", Callable(a, "on_hit"));
	source->connect("hit", Callable(b, "on_hit"));
	a->connect("hit", Callable(b, "on_hit"));
	memdelete(a);
	a = nullptr;
	EXPECT_EQ(outgoing(source, "hit"), 1u);
	EXPECT_EQ(incoming(b), 1u);
	memdelete(source);
	source = nullptr;
	EXPECT_EQ(incoming(b), 0u);
}

TEST_F(Signals, CallbacksChangingTheTable) {
	// The first callback (on the smallest id) frees b and disconnects a; the emission skips
	// freed b and still calls what was disconnected.
	ASSERT_LT(source->get_instance_id(), a->get_instance_id());
	source->action = [this] {
		memdelete(b);
		b = nullptr;
		source->disconnect("hit", Callable(a, "on_hit"));
	};
	source->connect("hit", Callable(source, "act"));
	source->connect("hit", Callable(a, "on_hit"));
	source->connect("hit", Callable(b, "on_hit"));
	ReportCapture capture;
	EXPECT_EQ(source->emit_signal("hit"), OK);
	EXPECT_EQ(log, std::vector<std::string>{ "a" });
	EXPECT_EQ(capture.count(), 0u);
	EXPECT_FALSE(source->is_connected("hit", Callable(a, "on_hit")));
}

TEST_F(Signals, EmitterFreedByItsOwnCallback) {
	ObjectID source_id = source->get_instance_id();
	source->connect("hit", Callable(memnew(FunctionCallable(a, [this] {
		memdelete(source);
		source = nullptr;
	}))));
	source->connect("hit", Callable(b, "on_hit"));
	ReportCapture capture;
	Probe *emitter = source;
	emitter->emit_signal("hit");
	EXPECT_EQ(ObjectDB::get_instance(source_id), nullptr);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].function, "~Object");
	// The derived parts are gone by then: the text form is the root class's.
	EXPECT_EQ(capture.last_error(), "Object [Object:" + std::to_string(int64_t(source_id)) + "] was freed or unreferenced while a signal is being emitted from it. Try connecting to the signal using 'CONNECT_DEFERRED' flag, or use queue_free() to free the object (if this object is a Node) to avoid this error and potential crashes.");
	EXPECT_EQ(incoming(b), 0u);
}

TEST_F(Signals, DeferredConnectionsRunAtFlush) {
	source->connect("hit", Callable(a, "on_hit_with"), Vector<Variant>(), Object::CONNECT_DEFERRED);
	source->emit_signal("hit", 3);
	EXPECT_TRUE(a->received.empty());
	queue.flush();
	ASSERT_EQ(a->received.size(), 1u);
	EXPECT_EQ(int64_t(a->received[0][0]), 3);
}

TEST_F(Signals, EmissionOffTheMainThreadIsDeferred) {
	source->connect("hit", Callable(a, "on_hit"));
	std::thread worker([this] { source->emit_signal("hit"); });
	worker.join();
	EXPECT_TRUE(a->received.empty());
	queue.flush();
	EXPECT_EQ(a->received.size(), 1u);
}

TEST_F(Signals, FailedCallsAreReported) {
	source->connect("hit", Callable(a, "on_hit"));
	ReportCapture capture;
	EXPECT_EQ(source->emit_signal("hit", 1), ERR_METHOD_NOT_FOUND);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Error calling from signal 'hit' to callable: 'Probe::on_hit': Method expected 0 arguments, but called with 1..");
}

TEST_F(Signals, ConnectErrors) {
	Probe *gone = memnew(Probe);
	const Callable dangling(gone, "on_hit");
	memdelete(gone);
	const Callable good(a, "on_hit");
	source->connect("hit", good);

	struct Case {
		const char *signal;
		Callable callable;
		const char *condition;
		std::string message;
	};
	const Case cases[] = {
		{ "hit", Callable(), "Condition \"p_callable.is_null()\" is true. Returning: ERR_INVALID_PARAMETER", "Cannot connect to 'hit': the provided callable is null." },
		{ "hit", dangling, "Condition \"!target_object\" is true. Returning: ERR_INVALID_PARAMETER", "Cannot connect to 'hit' to callable '" + text(dangling) + "': the callable object is null." },
		{ "nope", good, "Condition \"!signal_is_valid\" is true. Returning: ERR_INVALID_PARAMETER", "In Object of type 'Probe': Attempt to connect nonexistent signal 'nope' to callable '" + text(good) + "'." },
		{ "hit", good, "Method/function failed. Returning: ERR_INVALID_PARAMETER", "Signal 'hit' is already connected to given callable '" + text(good) + "' in that object." },
	};
	for (const Case &c : cases) {
		ReportCapture capture;
		EXPECT_EQ(source->connect(c.signal, c.callable), ERR_INVALID_PARAMETER) << c.message;
		ASSERT_EQ(capture.count(), 1u) << c.message;
		EXPECT_EQ(capture.last_error(), c.condition);
		EXPECT_EQ(capture.reports[0].message, c.message);
		EXPECT_EQ(capture.reports[0].function, "connect");
		EXPECT_EQ(capture.reports[0].file, "core/object/object.cpp");
	}
	EXPECT_EQ(incoming(a), 1u);

	// Bound arguments do not make another connection.
	Variant one = 1;
	const Variant *args[] = { &one };
	ReportCapture capture;
	EXPECT_EQ(source->connect("hit", good.bindp(args, 1)), ERR_INVALID_PARAMETER);
	EXPECT_EQ(capture.count(), 1u);
}

TEST_F(Signals, DisconnectAndQueryErrors) {
	const Callable good(a, "on_hit");
	const std::string source_text = text(source->to_string());
	struct Case {
		const char *signal;
		Callable callable;
		const char *condition;
		std::string message;
	};
	const Case cases[] = {
		{ "hit", Callable(), "Condition \"p_callable.is_null()\" is true.", "Cannot disconnect from 'hit': the provided callable is null." },
		{ "hit", good, "Condition \"signal_is_valid\" is true.", "Attempt to disconnect a nonexistent connection from '" + source_text + "'. Signal: 'hit', callable: '" + text(good) + "'." },
		{ "nope", good, "Condition \"!s\" is true.", "Disconnecting nonexistent signal 'nope' in " + source_text + "." },
	};
	for (const Case &c : cases) {
		ReportCapture capture;
		source->disconnect(c.signal, c.callable);
		ASSERT_EQ(capture.count(), 1u) << c.message;
		EXPECT_EQ(capture.last_error(), c.condition);
		EXPECT_EQ(capture.reports[0].message, c.message);
		EXPECT_EQ(capture.reports[0].function, "_disconnect");
	}

	source->connect("hit", Callable(b, "on_hit"));
	ReportCapture capture;
	source->disconnect("hit", good);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Disconnecting nonexistent signal 'hit', callable: " + text(good) + ".");

	capture.clear();
	EXPECT_FALSE(source->is_connected("hit", Callable()));
	EXPECT_FALSE(source->is_connected("nope", good));
	ASSERT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"p_callable.is_null()\" is true. Returning: false");
	EXPECT_EQ(capture.reports[0].message, "Cannot determine if connected to 'hit': the provided callable is null.");
	EXPECT_EQ(capture.reports[1].error, "Method/function failed. Returning: false");
	EXPECT_EQ(capture.reports[1].message, "Nonexistent signal: nope.");
}

TEST_F(Signals, UserSignalErrors) {
	source->add_user_signal(MethodInfo("custom"));
	struct Case {
		const char *name;
		const char *condition;
		const char *message;
	};
	const Case cases[] = {
		{ "", "Condition \"p_signal.name.is_empty()\" is true.", "Signal name cannot be empty." },
		{ "hit", "Condition \"ClassDB::has_signal(get_class_name(), p_signal.name)\" is true.", "User signal's name conflicts with a built-in signal of 'Probe'." },
		{ "custom", "Condition \"signal_map.has(p_signal.name)\" is true.", "Trying to add already existing signal 'custom'." },
	};
	for (const Case &c : cases) {
		ReportCapture capture;
		source->add_user_signal(MethodInfo(c.name));
		ASSERT_EQ(capture.count(), 1u) << c.name;
		EXPECT_EQ(capture.last_error(), c.condition);
		EXPECT_EQ(capture.reports[0].message, c.message);
	}
	List<MethodInfo> signals;
	source->get_signal_list(&signals);
	EXPECT_TRUE(signals.back()->get().name == "custom");
}

TEST_F(Signals, ScriptFacingEmit) {
	source->connect("hit", Callable(a, "on_hit_with"));
	Variant name = "hit";
	Variant value = 4;
	const Variant *args[] = { &name, &value };
	Callable::CallError error;
	EXPECT_EQ(source->_emit_signal(args, 2, error), OK);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	ASSERT_EQ(a->received.size(), 1u);
	EXPECT_EQ(int64_t(a->received[0][0]), 4);

	ReportCapture capture;
	EXPECT_EQ(source->_emit_signal(nullptr, 0, error), ERR_INVALID_PARAMETER);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS);
	const Variant *wrong[] = { &value };
	EXPECT_EQ(source->_emit_signal(wrong, 1, error), ERR_INVALID_PARAMETER);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_INVALID_ARGUMENT);
	EXPECT_EQ(error.argument, 0);
	EXPECT_EQ(error.expected, int(Variant::STRING_NAME));
	ASSERT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"p_argcount < 1\" is true. Returning: Error::ERR_INVALID_PARAMETER");
	EXPECT_EQ(capture.reports[0].function, "_emit_signal");
	EXPECT_EQ(capture.reports[1].error, "Condition \"p_args[0]->get_type() != Variant::STRING_NAME && p_args[0]->get_type() != Variant::STRING\" is true. Returning: Error::ERR_INVALID_PARAMETER");
}

TEST_F(Signals, ScriptFacingUserSignal) {
	Dictionary named;
	named["name"] = "amount";
	named["type"] = int64_t(Variant::INT);
	Array arguments;
	arguments.push_back(named);
	arguments.push_back(7); // Not a Dictionary: an unnamed nil argument.
	source->_add_user_signal("paid", arguments);
	ASSERT_TRUE(source->has_user_signal("paid"));
	List<MethodInfo> signals;
	source->get_signal_list(&signals);
	const MethodInfo &paid = signals.back()->get();
	ASSERT_EQ(paid.arguments.size(), 2);
	EXPECT_TRUE(paid.arguments.front()->get().name == "amount");
	EXPECT_EQ(paid.arguments.front()->get().type, Variant::INT);
	EXPECT_EQ(paid.arguments.back()->get().type, Variant::NIL);

	Dictionary bad;
	bad["type"] = 99;
	Array bad_arguments;
	bad_arguments.push_back(bad);
	ReportCapture capture;
	source->_add_user_signal("broken", bad_arguments);
	EXPECT_FALSE(source->has_user_signal("broken"));
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Invalid type for argument 0 of user signal 'broken'.");
}

} // namespace
