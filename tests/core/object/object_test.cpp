#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/variant/array.h"

#include "tests/core/object/fake_script_instance.h"
#include "tests/core/object/object_test_env.h"
#include "tests/core/object/probe.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

// Reaches the object database's validator counter, so that tests need not create 2^39 objects.
struct ObjectDBInspector {
	static uint64_t last_validator() {
		ObjectDB::_lock();
		uint64_t value = ObjectDB::last_validator;
		ObjectDB::_unlock();
		return value;
	}
	// Makes the table look full without creating 2^24 objects; for death tests only.
	static void pretend_full() {
		ObjectDB::_lock();
		ObjectDB::slot_count = 1 << 24;
		ObjectDB::slot_max = 1 << 24;
		ObjectDB::_unlock();
	}
	static void set_last_validator(uint64_t p_value) {
		ObjectDB::_lock();
		ObjectDB::last_validator = p_value;
		ObjectDB::_unlock();
	}
};

namespace {

std::string text(const String &p_string) {
	return p_string.utf8().get_data();
}

// Records the notifications each class of a small hierarchy receives, in order.
std::vector<std::string> heard;

class Base : public Object {
	QZCLASS(Base, Object);

protected:
	void _notification(int p_what) { heard.push_back("Base:" + std::to_string(p_what)); }
};

class Derived : public Base {
	QZCLASS(Derived, Base);

protected:
	void _notification(int p_what) { heard.push_back("Derived:" + std::to_string(p_what)); }
};

// Adds no handler of its own: its parent's must still run exactly once.
class Silent : public Derived {
	QZCLASS(Silent, Derived);
};

class Immortal : public Object {
	QZCLASS(Immortal, Object);

public:
	bool keep_alive = true;

protected:
	void _notification(int p_what) {
		if (p_what == NOTIFICATION_PREDELETE && keep_alive) {
			cancel_free();
		}
	}
};

TEST(Object, Hello) {
	Object *object = memnew(Object);
	ObjectID id = object->get_instance_id();
	EXPECT_TRUE(id.is_valid());
	EXPECT_FALSE(id.is_ref_counted());
	EXPECT_EQ(ObjectDB::get_instance(id), object);
	EXPECT_EQ(text(object->get_class()), "Object");
	memdelete(object);
	EXPECT_EQ(ObjectDB::get_instance(id), nullptr);
	EXPECT_TRUE(ObjectDB::validate());
}

TEST(ObjectDB, FreedSlotsAreReusedWithANewValidator) {
	Object *first = memnew(Object);
	Object *second = memnew(Object);
	ObjectID first_id = first->get_instance_id();
	ObjectID second_id = second->get_instance_id();
	EXPECT_EQ(second_id.get_validator(), first_id.get_validator() + 1);
	memdelete(first);

	Object *third = memnew(Object);
	ObjectID third_id = third->get_instance_id();
	EXPECT_EQ(third_id.get_slot(), first_id.get_slot());
	EXPECT_EQ(third_id.get_validator(), second_id.get_validator() + 1);
	EXPECT_EQ(ObjectDB::get_instance(first_id), nullptr);
	EXPECT_EQ(ObjectDB::get_instance(third_id), third);
	EXPECT_TRUE(ObjectDB::validate());
	memdelete(second);
	memdelete(third);
}

TEST(ObjectDB, IdsResolveOnlyWhileTheirObjectLives) {
	const int count = 100;
	std::vector<Object *> objects;
	std::vector<ObjectID> ids;
	uint32_t before = ObjectDB::get_object_count();
	for (int i = 0; i < count; i++) {
		objects.push_back(memnew(Object));
		ids.push_back(objects.back()->get_instance_id());
	}
	EXPECT_EQ(ObjectDB::get_object_count(), before + count);
	for (int i = 0; i < count; i += 2) {
		memdelete(objects[i]);
	}
	EXPECT_TRUE(ObjectDB::validate());
	for (int i = 0; i < count; i++) {
		EXPECT_EQ(ObjectDB::get_instance(ids[i]), i % 2 ? objects[i] : nullptr) << i;
	}
	for (int i = 1; i < count; i += 2) {
		memdelete(objects[i]);
	}
	EXPECT_EQ(ObjectDB::get_object_count(), before);
	EXPECT_TRUE(ObjectDB::validate());
}

TEST(ObjectDB, ValidatorCounterWrapsToOneNeverZero) {
	const uint64_t saved = ObjectDBInspector::last_validator();
	ObjectDBInspector::set_last_validator(ObjectID::VALIDATOR_MASK - 1);
	Object *last = memnew(Object);
	EXPECT_EQ(last->get_instance_id().get_validator(), ObjectID::VALIDATOR_MASK);
	Object *wrapped = memnew(Object);
	EXPECT_EQ(ObjectDBInspector::last_validator(), 1u);
	EXPECT_NE(wrapped->get_instance_id().get_validator(), 0u);
	EXPECT_EQ(ObjectDB::get_instance(wrapped->get_instance_id()), wrapped);
	ObjectDBInspector::set_last_validator(saved + 1);
	memdelete(last);
	memdelete(wrapped);
	EXPECT_TRUE(ObjectDB::validate());
}

TEST(ObjectDB, StaleIdsStayDeadAfterTheCounterWraps) {
	Object *first = memnew(Object);
	ObjectID first_id = first->get_instance_id();
	memdelete(first);
	// As if the counter had wrapped and come round to the freed object's validator again.
	ObjectDBInspector::set_last_validator(first_id.get_validator() - 1);
	Object *second = memnew(Object);
	ObjectID second_id = second->get_instance_id();
	EXPECT_EQ(second_id.get_slot(), first_id.get_slot());
	EXPECT_EQ(second_id.get_validator(), first_id.get_validator() + 1);
	EXPECT_EQ(ObjectDB::get_instance(first_id), nullptr);
	EXPECT_EQ(ObjectDB::get_instance(second_id), second);
	ObjectDBInspector::set_last_validator(second_id.get_validator());
	memdelete(second);
}

TEST(ObjectDB, ASlotWhoseValidatorsAreUsedUpRetires) {
	const uint64_t saved = ObjectDBInspector::last_validator();
	uint32_t before = ObjectDB::get_object_count();
	ObjectDBInspector::set_last_validator(ObjectID::VALIDATOR_MASK - 1);
	Object *exhausted = memnew(Object);
	ObjectID exhausted_id = exhausted->get_instance_id();
	ASSERT_EQ(exhausted_id.get_validator(), ObjectID::VALIDATOR_MASK);
	memdelete(exhausted);
	EXPECT_TRUE(ObjectDB::validate());
	ObjectDBInspector::set_last_validator(saved);

	std::vector<Object *> objects;
	for (int i = 0; i < 64; i++) {
		objects.push_back(memnew(Object));
		EXPECT_NE(objects.back()->get_instance_id().get_slot(), exhausted_id.get_slot());
	}
	EXPECT_EQ(ObjectDB::get_object_count(), before + 64);
	EXPECT_TRUE(ObjectDB::validate());
	for (Object *object : objects) {
		memdelete(object);
	}
	EXPECT_EQ(ObjectDB::get_instance(exhausted_id), nullptr);
	EXPECT_TRUE(ObjectDB::validate());
}

TEST(ObjectDBDeathTest, AFullTableIsFatal) {
	EXPECT_EXIT(
			{
				ObjectDBInspector::pretend_full();
				memnew(Object);
			},
			testing::KilledBySignal(SIGILL), "FATAL: Condition \"slot_count == \\(1 << 24\\)\" is true.");
}

TEST(ObjectDB, ConcurrentCreationAndLookup) {
	// The class registers once, here, before the threads start.
	memdelete(memnew(Object));
	std::atomic<int> failures{ 0 };
	std::vector<std::thread> threads;
	for (int t = 0; t < 4; t++) {
		threads.emplace_back([&failures]() {
			for (int i = 0; i < 500; i++) {
				Object *object = memnew(Object);
				if (ObjectDB::get_instance(object->get_instance_id()) != object) {
					failures++;
				}
				memdelete(object);
			}
		});
	}
	for (std::thread &thread : threads) {
		thread.join();
	}
	EXPECT_EQ(failures.load(), 0);
	EXPECT_TRUE(ObjectDB::validate());
}

TEST(ObjectDB, LookupRules) {
	Object *object = memnew(Object);
	ObjectID id = object->get_instance_id();
	ReportCapture capture;
	// The reference-counted bit plays no part in the lookup.
	EXPECT_EQ(ObjectDB::get_instance(ObjectID(uint64_t(id) | ObjectID::REF_COUNTED_BIT)), object);
	// A wrong validator yields null silently.
	uint64_t wrong = uint64_t(id) ^ (uint64_t(1) << ObjectID::SLOT_BITS);
	EXPECT_EQ(ObjectDB::get_instance(ObjectID(wrong)), nullptr);
	EXPECT_EQ(capture.count(), 0u);
	// A slot past the table is reported.
	EXPECT_EQ(ObjectDB::get_instance(ObjectID(uint64_t(ObjectID::SLOT_MASK))), nullptr);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"slot >= slot_max\" is true. Returning: nullptr");
	EXPECT_EQ(capture.reports[0].function, "get_instance");
	EXPECT_EQ(capture.reports[0].file, "./core/object/object.h");
	memdelete(object);
}

TEST(Object, TextForm) {
	Object *object = memnew(Object);
	EXPECT_EQ(text(object->to_string()), "[Object:" + std::to_string(int64_t(object->get_instance_id())) + "]");

	FakeScriptInstance *script = memnew(FakeScriptInstance);
	object->replace_script_instance(script);
	EXPECT_EQ(text(object->to_string()), "[Object:" + std::to_string(int64_t(object->get_instance_id())) + "]");
	script->text_form = "scripted";
	EXPECT_EQ(text(object->to_string()), "scripted");
	memdelete(object);
}

TEST(Object, NotificationOrder) {
	struct Case {
		bool reversed;
		std::vector<std::string> expected;
	};
	const Case cases[] = {
		{ false, { "Base:7", "Derived:7", "Script:7" } },
		{ true, { "Derived:7", "Base:7", "Script:7" } },
	};
	Silent *object = memnew(Silent);
	FakeScriptInstance *script = memnew(FakeScriptInstance);
	script->log = &heard;
	object->replace_script_instance(script);
	for (const Case &c : cases) {
		heard.clear();
		object->notification(7, c.reversed);
		EXPECT_EQ(heard, c.expected) << c.reversed;
	}
	heard.clear();
	memdelete(object);
	EXPECT_EQ(heard, (std::vector<std::string>{ "Derived:1", "Base:1", "Script:1" }));
}

TEST(Object, CreationSendsPostinitialize) {
	heard.clear();
	Derived *object = memnew(Derived);
	EXPECT_EQ(heard, (std::vector<std::string>{ "Base:0", "Derived:0" }));
	EXPECT_TRUE(object->get_class_name() == "Derived");
	EXPECT_TRUE(object->is_class("Base"));
	EXPECT_TRUE(object->is_class("Object"));
	EXPECT_FALSE(object->is_class("Silent"));
	EXPECT_EQ(Object::cast_to<Base>(object), object);
	EXPECT_EQ(Object::cast_to<Silent>(object), nullptr);
	memdelete(object);
}

TEST(Object, PredeleteVeto) {
	Immortal *object = memnew(Immortal);
	ObjectID id = object->get_instance_id();
	memdelete(object);
	EXPECT_EQ(ObjectDB::get_instance(id), object);
	object->keep_alive = false;
	memdelete(object);
	EXPECT_EQ(ObjectDB::get_instance(id), nullptr);
}

TEST(Object, InstanceBindingsAreFreedWithTheObject) {
	static std::vector<void *> freed;
	freed.clear();
	int token = 0;
	int binding = 0;
	Object *object = memnew(Object);
	object->set_instance_binding(
			&token, &binding, [](void *p_token, Object *p_object, void *p_binding) {
				freed.push_back(p_token);
				freed.push_back(p_binding);
				// The object has already left the database.
				EXPECT_EQ(ObjectDB::get_instance(p_object->get_instance_id()), nullptr);
			},
			nullptr);
	ReportCapture capture;
	object->set_instance_binding(&token, &binding, nullptr, nullptr);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"_instance_bindings != nullptr\" is true.");
	memdelete(object);
	EXPECT_EQ(freed, (std::vector<void *>{ &token, &binding }));
}

TEST(Object, Metadata) {
	Object *object = memnew(Object);
	object->set_meta("b", 1);
	object->set_meta("a", 2);
	object->set_meta("b", 3);
	Vector<StringName> names = object->get_meta_list();
	ASSERT_EQ(names.size(), 2);
	EXPECT_TRUE(names[0] == "b");
	EXPECT_TRUE(names[1] == "a");
	EXPECT_EQ(int64_t(object->get_meta("b")), 3);
	EXPECT_TRUE(object->has_meta("a"));

	object->remove_meta("a");
	EXPECT_FALSE(object->has_meta("a"));
	// Nil for a missing name changes nothing.
	object->set_meta("missing", Variant());
	EXPECT_EQ(object->get_meta_list().size(), 1);
	// A default that is not nil answers without a report.
	ReportCapture capture;
	EXPECT_EQ(int64_t(object->get_meta("missing", 0)), 0);
	EXPECT_EQ(capture.count(), 0u);
	memdelete(object);
}

TEST(Object, MetadataErrors) {
	Object *object = memnew(Object);
	ReportCapture capture;
	object->set_meta("2fast", 1);
	EXPECT_FALSE(object->has_meta("2fast"));
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"!p_name.operator String().is_valid_identifier()\" is true.");
	EXPECT_EQ(capture.reports[0].function, "set_meta");

	capture.clear();
	EXPECT_EQ(object->get_meta("nothing").get_type(), Variant::NIL);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Method/function failed. Returning: Variant()");
	EXPECT_EQ(capture.reports[0].message, "The object does not have any 'meta' values with the key 'nothing'.");
	EXPECT_EQ(capture.reports[0].function, "get_meta");
	memdelete(object);
}

TEST(Object, PropertiesByName) {
	Probe *probe = memnew(Probe);
	bool valid = false;
	probe->set("value", 5, &valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(probe->value, 5);
	EXPECT_EQ(int64_t(probe->get("value", &valid)), 5);
	EXPECT_TRUE(valid);

	// The class's own hook answers after the class database.
	probe->set("hook", "hooked", &valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(text(probe->get("hook")), "hooked");

	// Nobody answers: invalid, nil.
	probe->set("nothing", 1, &valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(probe->get("nothing", &valid).get_type(), Variant::NIL);
	EXPECT_FALSE(valid);

	// By key: only names.
	EXPECT_EQ(int64_t(probe->get_by_key(String("value"), &valid)), 5);
	EXPECT_TRUE(valid);
	probe->get_by_key(3, &valid);
	EXPECT_FALSE(valid);
	memdelete(probe);
}

TEST(Object, ScriptInstanceIsAskedFirst) {
	Probe *probe = memnew(Probe);
	FakeScriptInstance *script = memnew(FakeScriptInstance);
	script->properties["value"] = 100;
	probe->replace_script_instance(script);
	probe->set("value", 7);
	EXPECT_EQ(probe->value, 0);
	EXPECT_EQ(int64_t(probe->get("value")), 7);
	memdelete(probe);
}

TEST(Object, MetadataPaths) {
	Object *object = memnew(Object);
	bool valid = false;
	object->set("metadata/speed", 3, &valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(int64_t(object->get_meta("speed")), 3);
	object->set("metadata/speed", 4);
	EXPECT_EQ(int64_t(object->get("metadata/speed", &valid)), 4);
	EXPECT_TRUE(valid);

	// Nil through the path stores nil; the entry stays.
	object->set("metadata/speed", Variant());
	EXPECT_TRUE(object->has_meta("speed"));
	EXPECT_EQ(object->get("metadata/speed").get_type(), Variant::NIL);

	// No fallback on reads.
	object->get("metadata/nothing", &valid);
	EXPECT_FALSE(valid);
	memdelete(object);
}

TEST(Object, PropertyListEndsWithScriptThenMetadata) {
	Probe *probe = memnew(Probe);
	probe->set_meta("b", 1);
	probe->set_meta("a", "x");
	List<PropertyInfo> list;
	probe->get_property_list(&list);
	std::vector<std::string> names;
	for (const PropertyInfo &info : list) {
		names.push_back(text(info.name));
	}
	ASSERT_GE(names.size(), 3u);
	EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()), (std::vector<std::string>{ "script", "metadata/b", "metadata/a" }));
	EXPECT_EQ(list.back()->get().type, Variant::STRING);
	memdelete(probe);
}

TEST(Object, CallsByName) {
	Probe *probe = memnew(Probe);
	Callable::CallError error;
	Variant n = 21;
	const Variant *args[] = { &n };
	EXPECT_EQ(int64_t(probe->callp("twice", args, 1, error)), 42);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(int64_t(probe->call("twice", 4)), 8);

	probe->callp("nothing", nullptr, 0, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_INVALID_METHOD);

	// A const call refuses methods that are not const.
	probe->callp_const("set_value", args, 1, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_METHOD_NOT_CONST);
	EXPECT_EQ(probe->value, 0);
	EXPECT_EQ(int64_t(probe->callp_const("twice", args, 1, error)), 42);

	List<MethodInfo> methods;
	probe->get_method_list(&methods);
	bool listed = false;
	for (const MethodInfo &method : methods) {
		listed = listed || method.name == "twice";
	}
	EXPECT_TRUE(listed);

	EXPECT_TRUE(probe->has_method("free"));
	EXPECT_TRUE(probe->has_method("twice"));
	EXPECT_FALSE(probe->has_method("nothing"));

	// The script instance answers before the class.
	FakeScriptInstance *script = memnew(FakeScriptInstance);
	script->methods["twice"] = [](const Variant **, int) { return Variant(-1); };
	probe->replace_script_instance(script);
	EXPECT_EQ(int64_t(probe->call("twice", 4)), -1);
	memdelete(probe);
}

TEST(Object, FreeByName) {
	struct Case {
		const char *what;
		int argcount;
		Callable::CallError::Error error;
		bool freed;
	};
	const Case cases[] = {
		{ "plain", 0, Callable::CallError::CALL_OK, true },
		{ "with an argument", 1, Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS, false },
	};
	for (const Case &c : cases) {
		Object *object = memnew(Object);
		ObjectID id = object->get_instance_id();
		Variant arg;
		const Variant *args[] = { &arg };
		Callable::CallError error;
		object->callp("free", c.argcount ? args : nullptr, c.argcount, error);
		EXPECT_EQ(error.error, c.error) << c.what;
		EXPECT_EQ(ObjectDB::get_instance(id) == nullptr, c.freed) << c.what;
		if (!c.freed) {
			memdelete(object);
		}
	}

	Object *object = memnew(Object);
	Callable::CallError error;
	object->callp_const("free", nullptr, 0, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_METHOD_NOT_CONST);
	memdelete(object);
}

TEST(Object, FreeByNameErrors) {
	ReportCapture capture;
	Ref<RefCounted> ref;
	ref.instantiate();
	Callable::CallError error;
	ref->callp("free", nullptr, 0, error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_INVALID_METHOD);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Method/function failed. Returning: Variant()");
	EXPECT_EQ(capture.reports[0].message, "Can't 'free' a reference.");
	EXPECT_EQ(capture.reports[0].function, "callp");

	capture.clear();
	Probe *probe = memnew(Probe);
	ObjectID id = probe->get_instance_id();
	probe->call("free_self");
	ASSERT_EQ(ObjectDB::get_instance(id), probe);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Object is locked and can't be freed.");
	memdelete(probe);

	capture.clear();
	Object *object = memnew(Object);
	EXPECT_EQ(object->callv("nothing", Array()).get_type(), Variant::NIL);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Method/function failed. Returning: Variant()");
	EXPECT_EQ(capture.reports[0].function, "callv");
	EXPECT_EQ(capture.reports[0].message, "Error calling method from 'callv': 'Object::nothing': Method not found..");
	memdelete(object);
}

TEST(Object, MetadataChangesAnnounceThePropertyList) {
	Probe *probe = memnew(Probe);
	Probe *listener = memnew(Probe);
	ASSERT_EQ(probe->connect("property_list_changed", Callable(listener, "on_hit")), OK);
	struct Step {
		const char *name;
		Variant value;
		size_t calls_after;
	};
	const Step steps[] = {
		{ "metadata/speed", 3, 1 }, // created
		{ "metadata/speed", 4, 1 }, // updated in place
	};
	for (const Step &step : steps) {
		probe->set(step.name, step.value);
		EXPECT_EQ(listener->received.size(), step.calls_after) << step.name;
	}
	probe->set_meta("nothing", Variant());
	EXPECT_EQ(listener->received.size(), 1u);
	probe->remove_meta("speed");
	EXPECT_EQ(listener->received.size(), 2u);
	memdelete(probe);
	memdelete(listener);
}

TEST(Object, SetScriptAnnouncesOnlyChanges) {
	Probe *object = memnew(Probe);
	Probe *lists = memnew(Probe);
	Probe *scripts = memnew(Probe);
	std::vector<std::string> order;
	lists->name = "property_list_changed";
	scripts->name = "script_changed";
	lists->log = &order;
	scripts->log = &order;
	object->connect("property_list_changed", Callable(lists, "on_hit"));
	object->connect("script_changed", Callable(scripts, "on_hit"));

	object->set_script(Variant());
	EXPECT_TRUE(order.empty());
	object->set_script("a script");
	EXPECT_EQ(order, (std::vector<std::string>{ "property_list_changed", "script_changed" }));
	object->set("script", "a script");
	EXPECT_EQ(order.size(), 2u);
	EXPECT_EQ(text(object->get("script")), "a script");
	memdelete(object);
	memdelete(lists);
	memdelete(scripts);
}

TEST(Object, ScriptVariablesInThePropertyList) {
	Object *object = memnew(Object);
	FakeScriptInstance *script = memnew(FakeScriptInstance);
	script->properties["health"] = 10;
	object->replace_script_instance(script);
	struct Case {
		bool reversed;
		std::vector<std::string> expected;
	};
	const Case cases[] = {
		{ true, { "Script Variables", "health", "script" } },
		{ false, { "script", "Script Variables", "health" } },
	};
	for (const Case &c : cases) {
		List<PropertyInfo> list;
		object->get_property_list(&list, c.reversed);
		std::vector<std::string> names;
		for (const PropertyInfo &info : list) {
			if (info.name != "Object") {
				names.push_back(text(info.name));
			}
		}
		EXPECT_EQ(names, c.expected) << c.reversed;
	}
	memdelete(object);
}

} // namespace
