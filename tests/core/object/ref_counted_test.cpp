#include "core/object/ref_counted.h"

#include "core/extension/native_extension.h"

#include "tests/core/object/fake_script_instance.h"
#include "tests/core/object/object_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

struct BindingLog {
	std::vector<bool> calls;
	bool consent = true;
};

bool binding_callback(void *, void *p_binding, bool p_reference) {
	BindingLog *log = static_cast<BindingLog *>(p_binding);
	log->calls.push_back(p_reference);
	return p_reference || log->consent;
}

struct ExtensionCounts {
	int referenced = 0;
	int unreferenced = 0;
};

void extension_referenced(QZNativeExtensionClassInstancePtr p_instance) {
	static_cast<ExtensionCounts *>(p_instance)->referenced++;
}

void extension_unreferenced(QZNativeExtensionClassInstancePtr p_instance) {
	static_cast<ExtensionCounts *>(p_instance)->unreferenced++;
}

bool alive(ObjectID p_id) {
	return ObjectDB::get_instance(p_id) != nullptr;
}

TEST(Ref, Hello) {
	Ref<RefCounted> ref;
	ref.instantiate();
	ASSERT_TRUE(ref.is_valid());
	ObjectID id = ref->get_instance_id();
	EXPECT_TRUE(id.is_ref_counted());
	EXPECT_EQ(ref->get_reference_count(), 1);
	{
		Ref<RefCounted> copy = ref;
		EXPECT_EQ(ref->get_reference_count(), 2);
	}
	EXPECT_EQ(ref->get_reference_count(), 1);
	ref.unref();
	EXPECT_TRUE(ref.is_null());
	EXPECT_FALSE(alive(id));
}

TEST(Ref, HandleRules) {
	RefCounted *object = memnew(RefCounted);
	ObjectID id = object->get_instance_id();
	Ref<RefCounted> a(object);
	EXPECT_EQ(object->get_reference_count(), 1);
	EXPECT_TRUE(object->is_referenced());

	// Sharing with itself or with a handle on the same object changes nothing.
	Ref<RefCounted> b = a;
	a = a;
	b = a;
	EXPECT_EQ(object->get_reference_count(), 2);

	// Assigning an empty handle releases.
	Ref<RefCounted> empty;
	a = empty;
	EXPECT_TRUE(a.is_null());
	EXPECT_EQ(object->get_reference_count(), 1);
	b = empty;
	EXPECT_FALSE(alive(id));

	// Releasing an empty handle does nothing.
	empty.unref();
	EXPECT_TRUE(empty.is_null());
}

TEST(Ref, InstantiateReleasesTheOldObjectAfterMakingTheNew) {
	Ref<RefCounted> ref;
	ref.instantiate();
	ObjectID old_id = ref->get_instance_id();
	ref.instantiate();
	EXPECT_FALSE(alive(old_id));
	EXPECT_NE(ref->get_instance_id(), old_id);
	EXPECT_EQ(ref->get_reference_count(), 1);
	EXPECT_TRUE(ref->is_referenced());
}

TEST(Ref, CastsBetweenHandleTypes) {
	Ref<WeakRef> weak;
	weak.instantiate();
	Ref<RefCounted> base = weak;
	EXPECT_EQ(base.ptr(), weak.ptr());
	EXPECT_EQ(weak->get_reference_count(), 2);

	Ref<RefCounted> plain;
	plain.instantiate();
	Ref<WeakRef> failed = plain;
	EXPECT_TRUE(failed.is_null());
	EXPECT_EQ(plain->get_reference_count(), 1);
}

TEST(Ref, HandleOfADyingObjectStaysEmpty) {
	RefCounted *object = memnew(RefCounted);
	ASSERT_TRUE(object->unreference());
	Ref<RefCounted> ref(object);
	EXPECT_TRUE(ref.is_null());
	EXPECT_FALSE(object->reference());
	EXPECT_FALSE(object->init_ref());
	EXPECT_EQ(object->get_reference_count(), 0);
	memdelete(object);
}

TEST(Ref, SharingADyingObjectLeavesTheHandleEmpty) {
	RefCounted *object = memnew(RefCounted);
	Ref<RefCounted> holder(object);
	// Another holder on another thread has just dropped the last reference.
	ASSERT_TRUE(object->unreference());
	Ref<RefCounted> copy = holder;
	EXPECT_TRUE(copy.is_null());
	Ref<RefCounted> assigned;
	assigned = holder;
	EXPECT_TRUE(assigned.is_null());
	EXPECT_EQ(object->get_reference_count(), 0);
	// The holder that saw the count reach 0 deletes the object; this one just forgets it.
	holder.unref();
	memdelete(object);
}

TEST(RefCounted, CountingRules) {
	struct Step {
		enum Op { INIT_REF,
			REFERENCE,
			UNREFERENCE } op;
		bool answer;
		int count_after;
		int script_incremented;
		int script_decremented;
	};
	const Step steps[] = {
		// The first init_ref hands over the floating reference: told of 1->2 and 2->1 at once.
		{ Step::INIT_REF, true, 1, 1, 1 },
		{ Step::INIT_REF, true, 2, 2, 1 },
		{ Step::REFERENCE, true, 3, 2, 1 },
		// Moves above two tell nobody.
		{ Step::UNREFERENCE, false, 2, 2, 1 },
		{ Step::UNREFERENCE, false, 1, 2, 2 },
		{ Step::UNREFERENCE, true, 0, 2, 3 },
		{ Step::REFERENCE, false, 0, 2, 3 },
		{ Step::INIT_REF, false, 0, 2, 3 },
	};
	RefCounted *object = memnew(RefCounted);
	FakeScriptInstance *script = memnew(FakeScriptInstance);
	object->replace_script_instance(script);
	// A native extension's class hears of the same moves as the script.
	ExtensionCounts extension;
	ExtensionClassRecord record;
	record.reference = &extension_referenced;
	record.unreference = &extension_unreferenced;
	object->_set_extension(&record, &extension);
	int index = 0;
	for (const Step &step : steps) {
		bool answer = step.op == Step::INIT_REF ? object->init_ref() : step.op == Step::REFERENCE ? object->reference()
																								  : object->unreference();
		EXPECT_EQ(answer, step.answer) << index;
		EXPECT_EQ(object->get_reference_count(), step.count_after) << index;
		EXPECT_EQ(script->incremented, step.script_incremented) << index;
		EXPECT_EQ(script->decremented, step.script_decremented) << index;
		EXPECT_EQ(extension.referenced, step.script_incremented) << index;
		EXPECT_EQ(extension.unreferenced, step.script_decremented) << index;
		index++;
	}
	object->_set_extension(nullptr, nullptr);
	memdelete(object);
}

TEST(RefCounted, ExtensionHearsOfTheLastDropEvenWhenTheScriptRefuses) {
	RefCounted *object = memnew(RefCounted);
	FakeScriptInstance *script = memnew(FakeScriptInstance);
	script->consent = false;
	object->replace_script_instance(script);
	ExtensionCounts extension;
	ExtensionClassRecord record;
	record.unreference = &extension_unreferenced;
	object->_set_extension(&record, &extension);
	EXPECT_FALSE(object->unreference());
	EXPECT_EQ(extension.unreferenced, 1);
	object->_set_extension(nullptr, nullptr);
	memdelete(object);
}

TEST(RefCounted, ReferenceBeforeInitRef) {
	RefCounted *object = memnew(RefCounted);
	EXPECT_TRUE(object->reference());
	EXPECT_EQ(object->get_reference_count(), 2);
	EXPECT_FALSE(object->is_referenced());
	EXPECT_TRUE(object->init_ref());
	EXPECT_EQ(object->get_reference_count(), 2);
	EXPECT_TRUE(object->is_referenced());
	EXPECT_FALSE(object->unreference());
	EXPECT_TRUE(object->unreference());
	memdelete(object);
}

TEST(RefCounted, ANewObjectReleasedWithoutInitRefDies) {
	RefCounted *object = memnew(RefCounted);
	EXPECT_TRUE(object->unreference());
	memdelete(object);
}

TEST(RefCounted, ScriptRefusalKeepsTheObjectAndSkipsBindings) {
	RefCounted *object = memnew(RefCounted);
	ObjectID id = object->get_instance_id();
	FakeScriptInstance *script = memnew(FakeScriptInstance);
	script->consent = false;
	object->replace_script_instance(script);
	BindingLog log;
	object->set_instance_binding(nullptr, &log, nullptr, binding_callback);
	{
		Ref<RefCounted> ref(object);
		log.calls.clear();
	}
	// The handle emptied itself but the object lives on at a count of 0.
	ASSERT_TRUE(alive(id));
	EXPECT_EQ(object->get_reference_count(), 0);
	EXPECT_TRUE(log.calls.empty());
	memdelete(object);
}

TEST(RefCounted, BindingsHearOfTheSecondReferenceAndConsentAtZero) {
	RefCounted *object = memnew(RefCounted);
	BindingLog log;
	object->set_instance_binding(nullptr, &log, nullptr, binding_callback);
	ASSERT_TRUE(object->init_ref());
	EXPECT_EQ(log.calls, std::vector<bool>{ true });
	object->reference();
	object->unreference();
	EXPECT_EQ(log.calls, (std::vector<bool>{ true, true }));
	log.consent = false;
	EXPECT_FALSE(object->unreference());
	EXPECT_EQ(log.calls, (std::vector<bool>{ true, true, false }));
	memdelete(object);
}

TEST(RefCounted, FreeFromAnyThreadDeletesOnce) {
	Ref<RefCounted> ref;
	ref.instantiate();
	ObjectID id = ref->get_instance_id();
	std::vector<std::thread> threads;
	for (int t = 0; t < 4; t++) {
		threads.emplace_back([ref]() {
			for (int i = 0; i < 1000; i++) {
				Ref<RefCounted> copy = ref;
			}
		});
	}
	for (std::thread &thread : threads) {
		thread.join();
	}
	EXPECT_EQ(ref->get_reference_count(), 1);
	ref.unref();
	EXPECT_FALSE(alive(id));
}

TEST(WeakRef, ResolvesWithoutKeepingAlive) {
	Ref<RefCounted> target;
	target.instantiate();
	Ref<WeakRef> weak;
	weak.instantiate();
	EXPECT_EQ(weak->get_ref().get_type(), Variant::NIL);

	weak->set_ref(target);
	EXPECT_EQ(target->get_reference_count(), 1);
	{
		Variant resolved = weak->get_ref();
		EXPECT_EQ(resolved.operator Object *(), target.ptr());
		EXPECT_EQ(target->get_reference_count(), 2);
	}
	EXPECT_EQ(target->get_reference_count(), 1);
	target.unref();
	EXPECT_EQ(weak->get_ref().get_type(), Variant::NIL);

	Object *plain = memnew(Object);
	weak->set_obj(plain);
	EXPECT_EQ(weak->get_ref().operator Object *(), plain);
	memdelete(plain);
	EXPECT_EQ(weak->get_ref().get_type(), Variant::NIL);
}

TEST(RefCounted, CountingMethodsAreCallableByName) {
	Ref<WeakRef> weak;
	weak.instantiate();
	EXPECT_TRUE(weak->has_method("reference"));
	EXPECT_TRUE(bool(weak->call("reference")));
	EXPECT_EQ(weak->get_reference_count(), 2);
	EXPECT_FALSE(bool(weak->call("unreference")));
	EXPECT_EQ(weak->get_reference_count(), 1);
	EXPECT_EQ(weak->call("get_ref").get_type(), Variant::NIL);
}

TEST(WeakRef, WeakrefUtility) {
	Callable::CallError error;
	Variant empty = weakref(Variant(), error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	WeakRef *empty_ref = Object::cast_to<WeakRef>(empty.operator Object *());
	ASSERT_NE(empty_ref, nullptr);
	EXPECT_EQ(empty_ref->get_ref().get_type(), Variant::NIL);
	EXPECT_EQ(empty_ref->get_reference_count(), 1);

	EXPECT_EQ(weakref(42, error).get_type(), Variant::NIL);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_INVALID_ARGUMENT);
	EXPECT_EQ(error.argument, 0);
	EXPECT_EQ(error.expected, int(Variant::OBJECT));

	Ref<RefCounted> target;
	target.instantiate();
	Variant weak = weakref(Variant(target.ptr()), error);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(target->get_reference_count(), 1);
	WeakRef *weak_ref = Object::cast_to<WeakRef>(weak.operator Object *());
	ASSERT_NE(weak_ref, nullptr);
	EXPECT_EQ(weak_ref->get_ref().operator Object *(), target.ptr());
	target.unref();
	EXPECT_EQ(weak_ref->get_ref().get_type(), Variant::NIL);

	Object *plain = memnew(Object);
	Variant plain_weak = weakref(Variant(plain), error);
	EXPECT_EQ(Object::cast_to<WeakRef>(plain_weak.operator Object *())->get_ref().operator Object *(), plain);
	memdelete(plain);
}

} // namespace
