// Callables: method callables on objects by id, custom callables shared by count, bound and
// unbound wrappers; signals by object id.

#include "core/object/class_db.h"
#include "core/object/object.h"
#include "core/variant/array.h"
#include "core/variant/callable_bind.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant.h"

#include "test_utils.h"

#include <gtest/gtest.h>

namespace {

// Answers every call by recording its method name and arguments.
class Recorder : public Object {
	QZCLASS(Recorder, Object);

public:
	String last_method;
	Vector<Variant> last_args;

	Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) override {
		if (p_method == "free") {
			return Object::callp(p_method, p_args, p_argcount, r_error);
		}
		last_method = p_method;
		last_args.clear();
		for (int i = 0; i < p_argcount; i++) {
			last_args.push_back(*p_args[i]);
		}
		r_error.error = Callable::CallError::CALL_OK;
		return p_argcount;
	}
};

// A custom callable that answers with a fixed value; equal when the values are equal.
class Constant : public CallableCustom {
	static bool equal(const CallableCustom *p_a, const CallableCustom *p_b) {
		return static_cast<const Constant *>(p_a)->value == static_cast<const Constant *>(p_b)->value;
	}
	static bool less(const CallableCustom *p_a, const CallableCustom *p_b) {
		return static_cast<const Constant *>(p_a)->value < static_cast<const Constant *>(p_b)->value;
	}

public:
	int value;

	uint32_t hash() const override { return uint32_t(value); }
	String get_as_text() const override { return "Constant(" + itos(value) + ")"; }
	CompareEqualFunc get_equal_function() const override { return equal; }
	CompareLessFunc get_less_function() const override { return less; }
	ObjectID get_object_id() const override { return ObjectID(); }
	void call(const Variant **, int, Variant &r_return_value, Callable::CallError &r_call_error) const override {
		r_call_error.error = Callable::CallError::CALL_OK;
		r_return_value = value;
	}

	explicit Constant(int p_value)
		: value(p_value) {}
};

Vector<Variant> call_args(const Callable &p_callable, std::initializer_list<Variant> p_args, Callable::CallError &r_error) {
	Vector<Variant> args(p_args);
	Vector<const Variant *> ptrs;
	for (int i = 0; i < args.size(); i++) {
		ptrs.push_back(&args[i]);
	}
	Variant ret;
	p_callable.callp(ptrs.ptrw(), ptrs.size(), ret, r_error);
	return args;
}

TEST(Callable, Hello) {
	Recorder *recorder = memnew(Recorder);
	Callable c(recorder, StringName("greet"));
	EXPECT_TRUE(c.is_standard());
	EXPECT_EQ(c.get_object(), recorder);
	Variant arg = "hi";
	const Variant *args[] = { &arg };
	Variant ret;
	Callable::CallError ce;
	c.callp(args, 1, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(recorder->last_method, "greet");
	EXPECT_EQ(int(ret), 1);
	EXPECT_EQ(String(c), "Recorder::greet");
	ce.error = Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS;
	ce.argument = 2;
	EXPECT_EQ(Variant::get_callable_error_text(c, args, 1, ce), "'Recorder::greet': Method expected 2 arguments, but called with 1.");
	memdelete(recorder);
}

TEST(Callable, FreedObjectIsNeverTouched) {
	Recorder *recorder = memnew(Recorder);
	Callable c(recorder, StringName("greet"));
	uint32_t hash_before = c.hash();
	ObjectID id = recorder->get_instance_id();
	memdelete(recorder);
	EXPECT_EQ(c.get_object(), nullptr);
	EXPECT_FALSE(c.is_valid());
	EXPECT_EQ(c.get_object_id(), id);
	EXPECT_EQ(c.hash(), hash_before);
	EXPECT_EQ(String(c), "null::greet");
	Variant ret = 5;
	Callable::CallError ce;
	c.callp(nullptr, 0, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL);
	EXPECT_EQ(ret.get_type(), Variant::NIL);
}

TEST(Callable, NullAndStates) {
	Callable null;
	EXPECT_TRUE(null.is_null());
	EXPECT_FALSE(null.is_custom());
	EXPECT_FALSE(null.is_standard());
	EXPECT_TRUE(null == Callable());
	EXPECT_FALSE(null < Callable());
	EXPECT_EQ(null.get_method(), StringName());
	// Both block steps over a zero id from a zero seed, then the finaliser.
	EXPECT_EQ(null.hash(), hash_fmix32(hash_murmur3_one_32(0, hash_murmur3_one_32(0, 0))));
	Callable custom(memnew(Constant(1)));
	EXPECT_TRUE(null < custom);
	EXPECT_FALSE(custom < null);
	Variant ret;
	Callable::CallError ce;
	null.callp(nullptr, 0, ret, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL);
	null.rpcp(1, nullptr, 0, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL);
	Callable(ObjectID(uint64_t(1)), StringName("m")).rpcp(1, nullptr, 0, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_INVALID_METHOD);
}

TEST(Callable, CustomCallablesAreSharedByCount) {
	Constant *constant = memnew(Constant(7));
	Callable a(constant);
	EXPECT_TRUE(a.is_custom());
	EXPECT_EQ(constant->get_reference_count(), 1u);
	{
		Callable b = a;
		EXPECT_EQ(constant->get_reference_count(), 2u);
		b = a;
		EXPECT_EQ(constant->get_reference_count(), 2u);
		EXPECT_TRUE(a == b);
	}
	EXPECT_EQ(constant->get_reference_count(), 1u);
	EXPECT_EQ(a.get_custom(), constant);
	EXPECT_EQ(String(a), "Constant(7)");
	EXPECT_TRUE(Callable(memnew(Constant(7))) == a);
	EXPECT_TRUE(a < Callable(memnew(Constant(8))));
	Variant ret;
	Callable::CallError ce;
	a.callp(nullptr, 0, ret, ce);
	EXPECT_EQ(int(ret), 7);
}

// Holds values that a test assigns from while dropping the last reference to the holder.
class Holder : public Constant {
public:
	Callable inner;
	Variant payload;

	Holder()
		: Constant(0) {}
};

TEST(Callable, AssigningFromInsideTheReleasedCustom) {
	Holder *holder = memnew(Holder);
	holder->inner = Callable(memnew(Constant(3)));
	Callable c(holder);
	c = holder->inner;
	Variant ret;
	Callable::CallError ce;
	c.callp(nullptr, 0, ret, ce);
	EXPECT_EQ(int(ret), 3);

	Holder *outer = memnew(Holder);
	outer->payload = Callable(memnew(Constant(4)));
	Variant v = Callable(outer);
	v = outer->payload;
	Callable(v).callp(nullptr, 0, ret, ce);
	EXPECT_EQ(int(ret), 4);
}

TEST(Callable, ConstructionErrors) {
	ReportCapture cap;
	Callable no_name(ObjectID(uint64_t(1)), StringName());
	EXPECT_TRUE(no_name.is_null());
	Callable no_object(static_cast<const Object *>(nullptr), StringName("m"));
	EXPECT_TRUE(no_object.is_null());
	Constant *constant = memnew(Constant(1));
	Callable first(constant);
	Callable second(constant);
	EXPECT_TRUE(second.is_null());
	EXPECT_EQ(constant->get_reference_count(), 1u);
	EXPECT_EQ(Callable().get_custom(), nullptr);
	ASSERT_EQ(cap.count(), 4u);
	EXPECT_EQ(cap.reports[0].error, "Method/function failed.");
	EXPECT_EQ(cap.reports[0].message, "Method argument to Callable constructor must be a non-empty string");
	EXPECT_EQ(cap.reports[1].message, "Object argument to Callable constructor must be non-null");
	EXPECT_EQ(cap.reports[2].message, "Callable custom is already referenced");
	EXPECT_EQ(cap.reports[3].error, "Condition \"!is_custom()\" is true. Returning: nullptr");
	EXPECT_EQ(cap.reports[3].message, "Can't get custom on non-CallableCustom \"null::null\".");
	cap.clear();
	EXPECT_EQ(first.get_method(), StringName());
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].error, "Method/function failed. Returning: StringName()");
	EXPECT_EQ(cap.reports[0].message, "Can't get method on CallableCustom \"Constant(1)\".");
}

TEST(Callable, RpcIdChecksItsPeer) {
	Callable c(ObjectID(uint64_t(1)), StringName("m"));
	Callable::CallError ce;
	c.rpc_id(nullptr, 0, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(ce.argument, 1);
	Variant peer = "x";
	const Variant *args[] = { &peer };
	c.rpc_id(args, 1, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_INVALID_ARGUMENT);
	EXPECT_EQ(ce.argument, 0);
	EXPECT_EQ(ce.expected, int(Variant::INT));
}

struct BindCase {
	const char *name;
	Callable (*wrap)(const Callable &);
	std::initializer_list<Variant> given;
	std::initializer_list<Variant> received;
};

TEST(CallableBind, WrappersAdaptTheArgumentList) {
	Recorder *recorder = memnew(Recorder);
	Callable c(recorder, StringName("m"));
	const BindCase cases[] = {
		{ "bind none", [](const Callable &p) { return p.bindp(nullptr, 0); }, { 1 }, { 1 } },
		{ "bind a then b", [](const Callable &p) {
			 Variant a = "a";
			 Variant b = "b";
			 const Variant *pa[] = { &a };
			 const Variant *pb[] = { &b };
			 return p.bindp(pa, 1).bindp(pb, 1);
		 },
				{ "x" }, { "x", "b", "a" } },
		{ "bind v then unbind 1", [](const Callable &p) {
			 Variant v = "v";
			 const Variant *pv[] = { &v };
			 return p.bindp(pv, 1).unbind(1);
		 },
				{ "x", "y" }, { "x", "v" } },
		{ "unbind 1 then bind v", [](const Callable &p) {
			 Variant v = "v";
			 const Variant *pv[] = { &v };
			 return p.unbind(1).bindp(pv, 1);
		 },
				{ "x" }, { "x" } },
		{ "unbind 0", [](const Callable &p) { return p.unbind(0); }, { 1, 2 }, { 1, 2 } },
		{ "unbind 2 of 3", [](const Callable &p) { return p.unbind(2); }, { 1, 2, 3 }, { 1 } },
	};
	for (const BindCase &bc : cases) {
		SCOPED_TRACE(bc.name);
		Callable wrapped = bc.wrap(c);
		Callable::CallError ce;
		call_args(wrapped, bc.given, ce);
		EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
		EXPECT_EQ(recorder->last_args, Vector<Variant>(bc.received));
	}
	memdelete(recorder);
}

TEST(CallableBind, UnbindNeedsEnoughArguments) {
	Recorder *recorder = memnew(Recorder);
	Callable c = Callable(recorder, StringName("m")).unbind(2);
	Callable::CallError ce;
	call_args(c, { 1 }, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(ce.argument, 2);
	EXPECT_EQ(ce.expected, 2);
	EXPECT_EQ(recorder->last_method, "");
	ReportCapture cap;
	EXPECT_TRUE(Callable(recorder, StringName("m")).unbind(-1).is_null());
	EXPECT_EQ(cap.count(), 1u);
	memdelete(recorder);
}

TEST(CallableBind, IdentityFollowsTheTarget) {
	Recorder *recorder = memnew(Recorder);
	Callable c(recorder, StringName("m"));
	Variant one = 1;
	Variant two = 2;
	const Variant *p1[] = { &one };
	const Variant *p12[] = { &one, &two };
	const Variant *p2[] = { &two };
	Callable b1 = c.bindp(p1, 1);
	Callable b2 = c.bindp(p2, 1);
	Callable b12 = c.bindp(p12, 2);
	EXPECT_TRUE(b1 == b2);
	EXPECT_EQ(b1.hash(), b2.hash());
	EXPECT_FALSE(b1 == b12);
	EXPECT_TRUE(b1 < b12);
	EXPECT_FALSE(b1 == c);
	EXPECT_EQ(b1.hash(), c.hash());
	EXPECT_EQ(b1.get_method(), StringName("m"));
	EXPECT_EQ(b1.get_object(), recorder);
	EXPECT_EQ(*b1.get_custom()->get_base_callable(), c);
	EXPECT_TRUE(c.unbind(1) == c.unbind(1));
	EXPECT_FALSE(c.unbind(1) == c.unbind(2));
	EXPECT_EQ(String(b1), "Recorder::m");
	EXPECT_TRUE(b1.is_valid());
	memdelete(recorder);
	EXPECT_FALSE(b1.is_valid());
	EXPECT_EQ(b1.get_object(), nullptr);
}

TEST(Signal, Hello) {
	Recorder *recorder = memnew(Recorder);
	Signal s(recorder, StringName("changed"));
	EXPECT_FALSE(s.is_null());
	EXPECT_EQ(s.get_object(), recorder);
	EXPECT_EQ(s.get_name(), StringName("changed"));
	EXPECT_EQ(String(s), "Recorder::[signal]changed");
	memdelete(recorder);
}

TEST(Signal, ConnectsEmitsAndListsThroughItsObject) {
	Recorder *source = memnew(Recorder);
	Recorder *target = memnew(Recorder);
	source->add_user_signal(MethodInfo("changed"));
	Signal s(source, StringName("changed"));
	Callable c(target, StringName("on_changed"));
	EXPECT_EQ(s.connect(c), OK);
	EXPECT_TRUE(s.is_connected(c));
	Variant arg = 5;
	const Variant *args[] = { &arg };
	s.emit(args, 1);
	EXPECT_EQ(target->last_method, "on_changed");
	EXPECT_EQ(target->last_args, Vector<Variant>({ 5 }));
	Array connections = s.get_connections();
	ASSERT_EQ(connections.size(), 1);
	Dictionary connection = connections[0];
	EXPECT_TRUE(Variant(connection[Variant("signal")]) == Variant(s));
	EXPECT_TRUE(Variant(connection[Variant("callable")]) == Variant(c));
	s.disconnect(c);
	EXPECT_FALSE(s.is_connected(c));
	memdelete(target);
	memdelete(source);
}

TEST(Signal, MissingObject) {
	ReportCapture cap;
	Signal s(static_cast<const Object *>(nullptr), StringName("x"));
	EXPECT_TRUE(s.is_null());
	EXPECT_EQ(s.get_name(), StringName());
	ASSERT_EQ(cap.count(), 1u);
	EXPECT_EQ(cap.reports[0].error, "Condition \"p_object == nullptr\" is true.");
	EXPECT_EQ(cap.reports[0].message, "Object argument to Signal constructor must be non-null");
	cap.clear();

	Recorder *recorder = memnew(Recorder);
	Signal gone(recorder, StringName("changed"));
	memdelete(recorder);
	EXPECT_EQ(gone.get_object(), nullptr);
	EXPECT_EQ(gone.get_name(), StringName("changed"));
	gone.emit(nullptr, 0);
	EXPECT_EQ(cap.count(), 0u);
	EXPECT_TRUE(gone.get_connections().is_empty());
	Callable target(ObjectID(uint64_t(1)), StringName("m"));
	EXPECT_EQ(gone.connect(target), ERR_UNCONFIGURED);
	EXPECT_FALSE(gone.is_connected(target));
	gone.disconnect(target);
	ASSERT_EQ(cap.count(), 3u);
	EXPECT_EQ(cap.reports[0].error, "Condition \"!object\" is true. Returning: ERR_UNCONFIGURED");
	EXPECT_EQ(cap.reports[1].error, "Condition \"!object\" is true. Returning: false");
	EXPECT_EQ(cap.reports[2].error, "Condition \"!object\" is true.");
}

} // namespace
