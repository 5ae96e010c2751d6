#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/object/script_language.h"

#include "tests/core/object/object_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

class RecordingScript : public ScriptInstance {
public:
	std::vector<int> notifications;
	String text_form;

	bool set(const StringName &, const Variant &) override { return false; }
	bool get(const StringName &, Variant &) const override { return false; }
	void get_property_list(List<PropertyInfo> *) const override {}
	void get_method_list(List<MethodInfo> *) const override {}
	bool has_method(const StringName &) const override { return false; }
	void notification(int p_what) override { heard.push_back("Script:" + std::to_string(p_what)); }
	String to_string(bool *r_valid) override {
		*r_valid = !text_form.is_empty();
		return text_form;
	}
	Variant get_script() const override { return Variant(); }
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

	RecordingScript *script = memnew(RecordingScript);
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
	object->replace_script_instance(memnew(RecordingScript));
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
	object->set_instance_binding(&token, &binding, [](void *p_token, Object *p_object, void *p_binding) {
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

} // namespace
