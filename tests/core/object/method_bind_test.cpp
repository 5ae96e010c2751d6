#include "core/object/class_db.h"
#include "core/object/method_bind.h"
#include "core/object/ref_counted.h"
#include "core/variant/type_info.h"

#include "tests/core/object/object_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string text(const String &p_string) {
	return p_string.utf8().get_data();
}

// A class whose methods record how they were reached.
class MbCalc : public Object {
	QZCLASS(MbCalc, Object);

public:
	int calls = 0;
	String last_text;

	int64_t add3(int64_t p_a, int64_t p_b, int64_t p_c) {
		calls++;
		return p_a + p_b * 10 + p_c * 100;
	}
	void set_text(const String &p_text) {
		calls++;
		last_text = p_text;
	}
	float half(float p_value) const { return p_value / 2; }
	int8_t narrow(int8_t p_value) const { return p_value; }
	bool negate(bool p_value) const { return !p_value; }
	Error fail_with(Error p_error) const { return p_error; }
	Object *self() { return this; }
	bool is_null(Object *p_object) const { return p_object == nullptr; }
	Variant echo(const Variant &p_value) const { return p_value; }
	Ref<RefCounted> made;
	Ref<RefCounted> make() { return made; }
	int take(const Ref<RefCounted> &p_ref) const { return p_ref.is_valid() ? p_ref->get_reference_count() : -1; }
	static int64_t twice(int64_t p_value) { return p_value * 2; }
	static void nothing() {}

	Variant count_args(const Variant **p_args, int p_count, Callable::CallError &r_error) {
		r_error.error = Callable::CallError::CALL_OK;
		return int64_t(p_count);
	}
	Error refuse_args(const Variant **p_args, int p_count, Callable::CallError &r_error) {
		r_error.error = Callable::CallError::CALL_OK;
		return p_count ? ERR_INVALID_PARAMETER : OK;
	}
};

// Deletes binds made directly in a test; binds given to the class database belong to it.
struct BindDeleter {
	void operator()(MethodBind *p_bind) const { memdelete(p_bind); }
};
typedef std::unique_ptr<MethodBind, BindDeleter> BindPtr;

BindPtr make_bind(MethodBind *p_bind, std::initializer_list<const char *> p_names = {}, std::initializer_list<Variant> p_defaults = {}) {
	Vector<StringName> names;
	for (const char *name : p_names) {
		names.push_back(StringName(name));
	}
	p_bind->set_argument_names(names);
	Vector<Variant> defaults;
	for (const Variant &value : p_defaults) {
		defaults.push_back(value);
	}
	p_bind->set_default_arguments(defaults);
	return BindPtr(p_bind);
}

Variant call(const MethodBind *p_bind, Object *p_object, std::initializer_list<Variant> p_args, Callable::CallError &r_error) {
	const Variant *ptrs[8];
	int i = 0;
	for (const Variant &arg : p_args) {
		ptrs[i++] = &arg;
	}
	return p_bind->call(p_object, ptrs, i, r_error);
}

class MethodBindTest : public testing::Test {
protected:
	MbCalc *calc = nullptr;
	void SetUp() override { calc = memnew(MbCalc); }
	void TearDown() override { memdelete(calc); }
};

TEST_F(MethodBindTest, Hello) {
	BindPtr add = make_bind(create_method_bind(&MbCalc::add3), { "a", "b", "c" }, { Variant(int64_t(2)), Variant(int64_t(3)) });
	EXPECT_EQ(text(add->get_instance_class()), "MbCalc");
	EXPECT_EQ(add->get_argument_count(), 3);
	EXPECT_TRUE(add->returns_value());

	Callable::CallError ce;
	Variant generic = call(add.get(), calc, { Variant(int64_t(1)) }, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	EXPECT_EQ(int64_t(generic), 321);

	int64_t a = 4, b = 5, c = 6, result = 0;
	const void *raw[] = { &a, &b, &c };
	add->ptrcall(calc, raw, &result);
	EXPECT_EQ(result, 654);
	EXPECT_EQ(calc->calls, 2);
}

// Counts first, then defaults, then types; a refused call never runs the method.
TEST_F(MethodBindTest, GenericCallChecks) {
	BindPtr add = make_bind(create_method_bind(&MbCalc::add3), {}, { Variant(int64_t(2)), Variant(int64_t(3)) });
	struct Case {
		int count;
		Callable::CallError::Error error;
		int argument;
	};
	const Case cases[] = {
		{ 0, Callable::CallError::CALL_ERROR_TOO_FEW_ARGUMENTS, 3 },
		{ 1, Callable::CallError::CALL_OK, 0 },
		{ 2, Callable::CallError::CALL_OK, 0 },
		{ 3, Callable::CallError::CALL_OK, 0 },
		{ 4, Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS, 3 },
		{ -1, Callable::CallError::CALL_ERROR_TOO_MANY_ARGUMENTS, 3 },
	};
	Variant args[4] = { int64_t(1), int64_t(1), int64_t(1), int64_t(1) };
	const Variant *ptrs[4] = { &args[0], &args[1], &args[2], &args[3] };
	for (const Case &c : cases) {
		calc->calls = 0;
		Callable::CallError ce;
		add->call(calc, ptrs, c.count, ce);
		EXPECT_EQ(ce.error, c.error) << c.count;
		if (c.error != Callable::CallError::CALL_OK) {
			EXPECT_EQ(ce.argument, c.argument) << c.count;
		}
		EXPECT_EQ(calc->calls, c.error == Callable::CallError::CALL_OK ? 1 : 0) << c.count;
	}
}

TEST_F(MethodBindTest, ArgumentTypeRules) {
	BindPtr set_text = make_bind(create_method_bind(&MbCalc::set_text));
	BindPtr add = make_bind(create_method_bind(&MbCalc::add3));
	BindPtr is_null = make_bind(create_method_bind(&MbCalc::is_null));
	BindPtr echo = make_bind(create_method_bind(&MbCalc::echo));
	struct Case {
		const MethodBind *bind;
		Variant value;
		bool accepted;
	};
	const Case cases[] = {
		{ set_text.get(), Variant("text"), true },
		{ set_text.get(), Variant(StringName("name")), true },
		{ set_text.get(), Variant(), false },
		{ set_text.get(), Variant(int64_t(5)), false },
		{ is_null.get(), Variant(), true },
		{ is_null.get(), Variant(calc), true },
		{ is_null.get(), Variant(int64_t(0)), false },
		{ echo.get(), Variant(), true },
		{ echo.get(), Variant(1.5), true },
	};
	for (const Case &c : cases) {
		calc->calls = 0;
		Callable::CallError ce;
		const Variant *arg = &c.value;
		c.bind->call(calc, &arg, 1, ce);
		EXPECT_EQ(ce.error == Callable::CallError::CALL_OK, c.accepted) << text(c.bind->get_name()) << " " << text(c.value.stringify());
		if (!c.accepted) {
			EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_INVALID_ARGUMENT);
			EXPECT_EQ(ce.argument, 0);
			EXPECT_EQ(ce.expected, int(c.bind->get_argument_type(0)));
			EXPECT_EQ(calc->calls, 0);
		}
	}

	// With several refused arguments the lowest index is the one recorded.
	Variant bad[] = { int64_t(1), Variant("x"), Variant("y") };
	const Variant *bad_ptrs[] = { &bad[0], &bad[1], &bad[2] };
	Callable::CallError ce;
	add->call(calc, bad_ptrs, 3, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_INVALID_ARGUMENT);
	EXPECT_EQ(ce.argument, 1);
	EXPECT_EQ(ce.expected, int(Variant::INT));
}

TEST_F(MethodBindTest, ResultsAndObjects) {
	BindPtr self = make_bind(create_method_bind(&MbCalc::self));
	BindPtr is_null = make_bind(create_method_bind(&MbCalc::is_null));
	BindPtr fail = make_bind(create_method_bind(&MbCalc::fail_with));
	Callable::CallError ce;

	Variant got = self->call(calc, nullptr, 0, ce);
	EXPECT_EQ(got.get_type(), Variant::OBJECT);
	EXPECT_EQ(got.get_validated_object(), calc);
	EXPECT_TRUE(bool(call(is_null.get(), calc, { Variant() }, ce)));
	EXPECT_FALSE(bool(call(is_null.get(), calc, { Variant(calc) }, ce)));
	EXPECT_EQ(int64_t(call(fail.get(), calc, { Variant(int64_t(ERR_BUSY)) }, ce)), int64_t(ERR_BUSY));

	// An object that is gone arrives as null, never as a dangling pointer.
	Object *gone = memnew(Object);
	Variant stale = gone;
	memdelete(gone);
	EXPECT_TRUE(bool(call(is_null.get(), calc, { stale }, ce)));

	// A non-static bind needs an instance.
	got = self->call(nullptr, nullptr, 0, ce);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_ERROR_INSTANCE_IS_NULL);
	EXPECT_EQ(got.get_type(), Variant::NIL);
}

// Raw values: integers and enumerations travel as 64 bits, booleans as one byte, floats as
// doubles, objects as their address.
TEST_F(MethodBindTest, PointerCallEncoding) {
	BindPtr half = make_bind(create_method_bind(&MbCalc::half));
	double in = 3.0, out = 0;
	const void *half_args[] = { &in };
	half->ptrcall(calc, half_args, &out);
	EXPECT_EQ(out, 1.5);

	BindPtr narrow = make_bind(create_method_bind(&MbCalc::narrow));
	int64_t wide = 0x17F, narrowed = 0;
	const void *narrow_args[] = { &wide };
	narrow->ptrcall(calc, narrow_args, &narrowed);
	EXPECT_EQ(narrowed, 127);

	BindPtr negate = make_bind(create_method_bind(&MbCalc::negate));
	uint8_t flag = 1, negated = 7;
	const void *negate_args[] = { &flag };
	negate->ptrcall(calc, negate_args, &negated);
	EXPECT_EQ(negated, 0);

	BindPtr is_null = make_bind(create_method_bind(&MbCalc::is_null));
	uint8_t answer = 7;
	const void *object_args[] = { static_cast<Object *>(calc) };
	is_null->ptrcall(calc, object_args, &answer);
	EXPECT_EQ(answer, 0);

	BindPtr self = make_bind(create_method_bind(&MbCalc::self));
	Object *result = nullptr;
	self->ptrcall(calc, nullptr, &result);
	EXPECT_EQ(result, calc);

	BindPtr set_text = make_bind(create_method_bind(&MbCalc::set_text));
	String value = "raw";
	const void *text_args[] = { &value };
	set_text->ptrcall(calc, text_args, nullptr);
	EXPECT_EQ(text(calc->last_text), "raw");
}

// References: a parameter holds one for the call; a result goes into the caller's holder.
TEST_F(MethodBindTest, References) {
	BindPtr make = make_bind(create_method_bind(&MbCalc::make));
	BindPtr take = make_bind(create_method_bind(&MbCalc::take));
	EXPECT_EQ(make->get_argument_type(-1), Variant::OBJECT);
	EXPECT_EQ(take->get_argument_info(0).hint, PROPERTY_HINT_RESOURCE_TYPE);

	calc->made.instantiate();
	RefCounted *made = calc->made.ptr();
	Callable::CallError ce;
	Variant held = make->call(calc, nullptr, 0, ce);
	EXPECT_EQ(held.get_validated_object(), made);
	EXPECT_EQ(made->get_reference_count(), 2);
	// Held by calc, by held, by the argument list's copy and by the parameter.
	EXPECT_EQ(int64_t(call(take.get(), calc, { held }, ce)), 4);
	held = Variant();

	Ref<RefCounted> holder;
	holder.instantiate();
	Ref<RefCounted> previous = holder;
	EXPECT_EQ(previous->get_reference_count(), 2);
	make->ptrcall(calc, nullptr, &holder);
	EXPECT_EQ(holder.ptr(), made);
	EXPECT_EQ(previous->get_reference_count(), 1);
	EXPECT_EQ(made->get_reference_count(), 2);

	int64_t count = 0;
	const void *args[] = { static_cast<Object *>(made) };
	take->ptrcall(calc, args, &count);
	EXPECT_EQ(count, 3);
	EXPECT_EQ(made->get_reference_count(), 2);
}

TEST_F(MethodBindTest, StaticBinds) {
	BindPtr twice = make_bind(create_static_method_bind(&MbCalc::twice));
	BindPtr nothing = make_bind(create_static_method_bind(&MbCalc::nothing));
	EXPECT_TRUE(twice->is_static());
	Callable::CallError ce;
	EXPECT_EQ(int64_t(call(twice.get(), nullptr, { Variant(int64_t(21)) }, ce)), 42);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);
	int64_t in = 5, out = 0;
	const void *args[] = { &in };
	twice->ptrcall(nullptr, args, &out);
	EXPECT_EQ(out, 10);
	EXPECT_EQ(nothing->get_method_flags(), 33u);
	EXPECT_EQ(nothing->get_argument_type(-1), Variant::NIL);
}

TEST_F(MethodBindTest, FlagsAndIds) {
	BindPtr first = make_bind(create_method_bind(&MbCalc::add3));
	BindPtr second = make_bind(create_method_bind(&MbCalc::half));
	EXPECT_EQ(second->get_method_id(), first->get_method_id() + 1);
	EXPECT_EQ(first->get_method_flags(), 1u);
	EXPECT_EQ(second->get_method_flags(), 5u);
	second->set_hint_flags(METHOD_FLAG_EDITOR);
	EXPECT_EQ(second->get_method_flags(), 6u);
}

TEST_F(MethodBindTest, Descriptions) {
	BindPtr add = make_bind(create_method_bind(&MbCalc::add3), { "a", "b" }, { Variant(int64_t(3)) });
	EXPECT_EQ(text(add->get_argument_info(0).name), "a");
	EXPECT_EQ(text(add->get_argument_info(2).name), "arg2");
	EXPECT_EQ(add->get_argument_info(2).type, Variant::INT);
	EXPECT_EQ(add->get_argument_metadata(0), METADATA_INT_IS_INT64);
	EXPECT_EQ(add->describe_return().type, Variant::INT);
	EXPECT_FALSE(add->has_default_for(1));
	EXPECT_TRUE(add->has_default_for(2));
	EXPECT_EQ(int64_t(add->default_for(2)), 3);
	EXPECT_EQ(add->default_for(1).get_type(), Variant::NIL);

	BindPtr half = make_bind(create_method_bind(&MbCalc::half));
	EXPECT_EQ(half->get_argument_metadata(-1), METADATA_REAL_IS_FLOAT);
	EXPECT_EQ(half->get_argument_type(-1), Variant::FLOAT);

	BindPtr nothing = make_bind(create_static_method_bind(&MbCalc::nothing));
	EXPECT_EQ(nothing->get_argument_count(), 0);
	EXPECT_EQ(nothing->describe_return().type, Variant::NIL);
	EXPECT_EQ(nothing->describe_return().usage, uint32_t(PROPERTY_USAGE_DEFAULT));
}

TEST_F(MethodBindTest, BadIndexReports) {
	BindPtr add = make_bind(create_method_bind(&MbCalc::add3));
	ReportCapture capture;
	PropertyInfo info = add->get_argument_info(-1);
	EXPECT_EQ(info.type, Variant::NIL);
	EXPECT_EQ(add->get_argument_type(3), Variant::NIL);
	ASSERT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.reports[0].function, "get_argument_info");
	EXPECT_EQ(capture.reports[0].file, "core/object/method_bind.cpp");
	EXPECT_EQ(capture.reports[0].error, "Index p_argument = -1 is out of bounds (get_argument_count() = 3).");
	EXPECT_EQ(capture.reports[1].function, "get_argument_type");
	EXPECT_EQ(capture.reports[1].error, "Condition \"p_argument < -1 || p_argument >= argument_count\" is true. Returning: Variant::NIL");
}

TEST_F(MethodBindTest, VarArg) {
	MethodInfo info("count_args", PropertyInfo(Variant::STRING, "first"), PropertyInfo(Variant::INT, "second"));
	BindPtr bind(memnew((MethodBindVarArgTR<MbCalc, Variant>)(&MbCalc::count_args, info, true)));
	EXPECT_TRUE(bind->is_vararg());
	EXPECT_EQ(bind->get_method_flags(), 17u);
	EXPECT_EQ(bind->get_argument_count(), 2);
	EXPECT_EQ(bind->get_argument_type(-1), Variant::NIL);
	EXPECT_EQ(bind->get_argument_type(0), Variant::STRING);
	EXPECT_EQ(bind->get_argument_type(1), Variant::INT);
	EXPECT_EQ(bind->describe_return().usage, 262150u);
	EXPECT_EQ(text(bind->get_argument_info(1).name), "second");

	Callable::CallError ce;
	EXPECT_EQ(int64_t(call(bind.get(), calc, { Variant(1), Variant(2), Variant(3) }, ce)), 3);

	// Without "any type" the nil result is plain; an Error result is described as the enumeration.
	BindPtr plain(memnew((MethodBindVarArgTR<MbCalc, Variant>)(&MbCalc::count_args, MethodInfo("count_args"), false)));
	EXPECT_EQ(plain->describe_return().usage, 6u);
	BindPtr refuse(memnew((MethodBindVarArgTR<MbCalc, Error>)(&MbCalc::refuse_args, MethodInfo("refuse_args"), true)));
	EXPECT_EQ(refuse->get_argument_type(-1), Variant::INT);
	EXPECT_EQ(refuse->describe_return().usage, 131078u);
	EXPECT_EQ(text(refuse->describe_return().class_name), "Error");
	EXPECT_EQ(int64_t(call(refuse.get(), calc, { Variant(1) }, ce)), int64_t(ERR_INVALID_PARAMETER));

	ReportCapture capture;
	int64_t untouched = 99;
	bind->ptrcall(calc, nullptr, &untouched);
	EXPECT_EQ(untouched, 99);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Method/function failed.");
}

} // namespace

namespace MbOuter {
struct Inner {
	enum Mode {
		MODE_A,
	};
};
} // namespace MbOuter

VARIANT_ENUM_CAST(MbOuter::Inner::Mode)

namespace {

TEST(TypeInfo, Members) {
	struct Case {
		PropertyInfo info;
		Variant::Type type;
		PropertyHint hint;
		const char *hint_string;
		uint32_t usage;
		const char *class_name;
	};
	const Case cases[] = {
		{ GetTypeInfo<StringName>::get_class_info(), Variant::STRING_NAME, PROPERTY_HINT_NONE, "", 6, "" },
		{ GetTypeInfo<Array>::get_class_info(), Variant::ARRAY, PROPERTY_HINT_NONE, "", 6, "" },
		{ GetTypeInfo<Variant>::get_class_info(), Variant::NIL, PROPERTY_HINT_NONE, "", 262150, "" },
		{ GetTypeInfo<PackedStringArray>::get_class_info(), Variant::PACKED_STRING_ARRAY, PROPERTY_HINT_NONE, "", 6, "" },
		{ GetTypeInfo<Error>::get_class_info(), Variant::INT, PROPERTY_HINT_NONE, "", 131078, "Error" },
		{ GetTypeInfo<Dictionary>::get_class_info(), Variant::DICTIONARY, PROPERTY_HINT_NONE, "", 6, "" },
		{ GetTypeInfo<Vector2>::get_class_info(), Variant::VECTOR2, PROPERTY_HINT_NONE, "", 6, "" },
		{ GetTypeInfo<RID>::get_class_info(), Variant::RID, PROPERTY_HINT_NONE, "", 6, "" },
		{ GetTypeInfo<uint16_t>::get_class_info(), Variant::INT, PROPERTY_HINT_NONE, "", 6, "" },
		{ GetTypeInfo<float>::get_class_info(), Variant::FLOAT, PROPERTY_HINT_NONE, "", 6, "" },
		{ GetTypeInfo<MbCalc *>::get_class_info(), Variant::OBJECT, PROPERTY_HINT_NONE, "", 6, "MbCalc" },
		{ GetTypeInfo<Ref<RefCounted>>::get_class_info(), Variant::OBJECT, PROPERTY_HINT_RESOURCE_TYPE, "RefCounted", 6, "RefCounted" },
		{ GetTypeInfo<MbOuter::Inner::Mode>::get_class_info(), Variant::INT, PROPERTY_HINT_NONE, "", 131078, "Inner.Mode" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(text(Variant::get_type_name(c.type)) + " " + c.class_name);
		EXPECT_EQ(c.info.type, c.type);
		EXPECT_TRUE(c.info.name.is_empty());
		EXPECT_EQ(c.info.hint, c.hint);
		EXPECT_EQ(text(c.info.hint_string), c.hint_string);
		EXPECT_EQ(c.info.usage, c.usage);
		EXPECT_EQ(text(c.info.class_name), c.class_name);
	}
}

TEST(TypeInfo, EnumNames) {
	const char *cases[][2] = {
		{ "Error", "Error" },
		{ "NativeExtension::InitializationLevel", "NativeExtension.InitializationLevel" },
		{ "core_bind::Geometry2D::PolyBooleanOperation", "Geometry2D.PolyBooleanOperation" },
		{ "::Side", "Side" },
		{ "A::::B", "A.B" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(text(enum_name_for_class_info(c[0])), c[1]) << c[0];
	}
}

// Only the step whose running index matches writes; every step advances the index.
TEST(TypeInfo, ArgumentHelperSteps) {
	PropertyInfo info;
	int index = 0;
	call_get_argument_type_info_helper<String>(1, index, info);
	EXPECT_EQ(info.type, Variant::NIL);
	call_get_argument_type_info_helper<const Vector3 &>(1, index, info);
	EXPECT_EQ(info.type, Variant::VECTOR3);
	EXPECT_EQ(index, 2);
}

} // namespace
