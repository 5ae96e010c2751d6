// Values holding objects: a reference-counted object lives as long as a value holds it; any
// other object is only named by id, and a freed one is never touched.

#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/object/ref_counted.h"
#include "core/templates/rid.h"
#include "core/variant/variant.h"

#include "test_utils.h"

#include <gtest/gtest.h>

namespace {

int live_counted = 0;

class Counted : public RefCounted {
	QZCLASS(Counted, RefCounted);

public:
	Counted() { live_counted++; }
	~Counted() { live_counted--; }
};

// Answers "get_rid" with a fixed RID, or with an int when asked to misbehave.
class RidOwner : public Object {
	QZCLASS(RidOwner, Object);

public:
	bool answer_int = false;

	Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) override {
		if (p_method == "get_rid") {
			r_error.error = Callable::CallError::CALL_OK;
			return answer_int ? Variant(3) : Variant(RID::from_uint64(77));
		}
		return Object::callp(p_method, p_args, p_argcount, r_error);
	}
};

TEST(VariantObject, Hello) {
	Object *object = memnew(Object);
	Variant v = object;
	EXPECT_EQ(v.get_type(), Variant::OBJECT);
	EXPECT_EQ(v.get_validated_object(), object);
	EXPECT_EQ(ObjectID(v), object->get_instance_id());
	EXPECT_EQ(String(v), "[Object:" + itos(int64_t(object->get_instance_id())) + "]");
	memdelete(object);
}

TEST(VariantObject, ReferenceCountedObjectsLiveWithTheirValues) {
	{
		Variant a = memnew(Counted);
		EXPECT_EQ(live_counted, 1);
		Variant b = a;
		a.clear();
		EXPECT_EQ(live_counted, 1);
		EXPECT_NE(b.get_validated_object(), nullptr);
		b = Variant(2);
		EXPECT_EQ(live_counted, 0);
	}
	{
		Variant a = memnew(Counted);
		Variant c = memnew(Counted);
		EXPECT_EQ(live_counted, 2);
		a = c;
		EXPECT_EQ(live_counted, 1);
	}
	EXPECT_EQ(live_counted, 0);
}

class Box : public RefCounted {
	QZCLASS(Box, RefCounted);

public:
	Variant payload;
};

TEST(VariantObject, AssigningFromInsideTheReleasedObject) {
	{
		Box *box = memnew(Box);
		Variant v = box;
		box->payload = memnew(Counted);
		v = box->payload;
		EXPECT_EQ(live_counted, 1);
		EXPECT_TRUE(Object::cast_to<Counted>(v.get_validated_object()) != nullptr);
	}
	EXPECT_EQ(live_counted, 0);
}

TEST(VariantObject, FreedObjectsAreNeverTouched) {
	Object *object = memnew(Object);
	Variant v = object;
	memdelete(object);
	bool was_freed = false;
	EXPECT_EQ(v.get_validated_object_with_check(was_freed), nullptr);
	EXPECT_TRUE(was_freed);
	EXPECT_EQ(v.get_validated_object(), nullptr);
	EXPECT_EQ(static_cast<Object *>(v), nullptr);
	EXPECT_FALSE(v.is_zero());
	EXPECT_EQ(String(v), "[Freed Object]");
	Variant ret = 9;
	Callable::CallError ce;
	v.callp(StringName("anything"), nullptr, 0, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL);
	EXPECT_EQ(int(ret), 9);

	Variant null_object = static_cast<const Object *>(nullptr);
	EXPECT_EQ(null_object.get_validated_object_with_check(was_freed), nullptr);
	EXPECT_FALSE(was_freed);
	EXPECT_TRUE(null_object.is_zero());
	null_object.callp(StringName("anything"), nullptr, 0, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL);
	EXPECT_TRUE(null_object == v); // Both name no live object.
}

TEST(VariantObject, CallsReachTheObject) {
	RidOwner *owner = memnew(RidOwner);
	Variant v = owner;
	Variant ret;
	Callable::CallError ce;
	v.callp(StringName("get_rid"), nullptr, 0, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(RID(ret).get_id(), 77u);
	EXPECT_EQ(RID(v).get_id(), 77u);
	owner->answer_int = true;
	EXPECT_EQ(RID(v).get_id(), 0u);
	EXPECT_EQ(RID(Variant(memnew(Counted))).get_id(), 0u);
	memdelete(owner);

	ReportCapture cap;
	EXPECT_EQ(RID(v).get_id(), 0u);
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].error, "Condition \"ObjectDB::get_instance(_get_obj().id) == nullptr\" is true. Returning: ::RID()");
	EXPECT_EQ(cap.reports[0].message, "Invalid pointer (object was freed).");
}

TEST(VariantObject, UnknownMethodOfAValueLeavesTheResult) {
	Variant s = "text";
	Variant ret = 1;
	Callable::CallError ce;
	s.callp(StringName("no_such_method"), nullptr, 0, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_INVALID_METHOD);
	EXPECT_EQ(int(ret), 1);
}

} // namespace
