// The constructor table: choosing a constructor, the three forms of every constructor, each
// family's values, and the argument checks with their reports.

#include "core/object/object.h"
#include "core/object/property_info.h"
#include "core/variant/variant_construct.h"

#include "test_utils.h"
#include "value_samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace value_samples;

class ConstructTest : public testing::Test {
protected:
	void SetUp() override {
		Variant::register_variant_operators();
		Variant::register_variant_constructors();
	}
};

typedef Callable::CallError CE;

Variant build(Variant::Type p_type, std::initializer_list<Variant> p_args, CE *r_error = nullptr, const Variant &p_initial = Variant()) {
	std::vector<Variant> args(p_args);
	std::vector<const Variant *> ptrs;
	for (const Variant &v : args) {
		ptrs.push_back(&v);
	}
	Variant r = p_initial;
	CE error;
	Variant::construct(p_type, r, ptrs.data(), int(ptrs.size()), error);
	if (r_error) {
		*r_error = error;
	}
	return r;
}

TEST_F(ConstructTest, Hello) {
	CE error;
	const Variant v = build(Variant::VECTOR2, { 1, 2.5 }, &error);
	EXPECT_EQ(error.error, CE::CALL_OK);
	EXPECT_EQ(Vector2(v), Vector2(1, 2.5));
}

TEST_F(ConstructTest, RegistryHoldsTheListedConstructors) {
	static const int expected[Variant::VARIANT_MAX] = { 2, 4, 4, 4, 4, 4, 4, 5, 5, 4, 4, 5, 7, 7, 3, 5, 4, 7, 3, 3, 2, 3, 3, 3, 2, 11, 3, 3, 3, 3, 3, 3, 3, 3, 3 };
	int total = 0;
	for (int t = 0; t < int(Variant::VARIANT_MAX); t++) {
		EXPECT_EQ(Variant::get_constructor_count(Variant::Type(t)), expected[t]) << t;
		EXPECT_EQ(Variant::get_constructor_argument_count(Variant::Type(t), 0), 0) << t;
		total += Variant::get_constructor_count(Variant::Type(t));
	}
	EXPECT_EQ(total, 139);

	List<MethodInfo> list;
	Variant::get_constructor_list(Variant::RECT2, &list);
	ASSERT_EQ(list.size(), 5);
	const MethodInfo &last = list.back()->get();
	EXPECT_EQ(last.name, "Rect2");
	EXPECT_EQ(last.return_val.type, Variant::RECT2);
	EXPECT_EQ(last.return_val.usage, 6u);
	EXPECT_EQ(last.flags, 1u);
	ASSERT_EQ(last.arguments.size(), 4);
	EXPECT_EQ(last.arguments.front()->get().name, "x");
	EXPECT_EQ(last.arguments.back()->get().name, "height");
	EXPECT_EQ(last.arguments.back()->get().type, Variant::FLOAT);
	EXPECT_EQ(Variant::get_constructor_argument_name(Variant::TRANSFORM2D, 3, 2), "skew");
}

// Undo a payload before a pointer-form constructor builds over it: that form never releases.
void release_payload(Variant &p_v) {
	void *p = VariantInternal::get_opaque_pointer(&p_v);
	switch (p_v.get_type()) {
		case Variant::STRING:
			static_cast<String *>(p)->~String();
			break;
		case Variant::STRING_NAME:
			static_cast<StringName *>(p)->~StringName();
			break;
		case Variant::NODE_PATH:
			static_cast<NodePath *>(p)->~NodePath();
			break;
		case Variant::CALLABLE:
			static_cast<Callable *>(p)->~Callable();
			break;
		case Variant::SIGNAL:
			static_cast<Signal *>(p)->~Signal();
			break;
		case Variant::DICTIONARY:
			static_cast<Dictionary *>(p)->~Dictionary();
			break;
		case Variant::ARRAY:
			static_cast<Array *>(p)->~Array();
			break;
		case Variant::PACKED_BYTE_ARRAY:
		case Variant::PACKED_INT32_ARRAY:
		case Variant::PACKED_INT64_ARRAY:
		case Variant::PACKED_FLOAT32_ARRAY:
		case Variant::PACKED_FLOAT64_ARRAY:
		case Variant::PACKED_STRING_ARRAY:
		case Variant::PACKED_VECTOR2_ARRAY:
		case Variant::PACKED_VECTOR3_ARRAY:
		case Variant::PACKED_COLOR_ARRAY:
			// Every packed vector is one copy-on-write handle of the same layout.
			static_cast<PackedByteArray *>(p)->~PackedByteArray();
			break;
		default:
			break;
	}
}

// Every constructor on sample arguments of its declared types: the three forms agree bit for bit.
TEST_F(ConstructTest, ThreeFormsAgreeOnEveryConstructor) {
	int checked = 0;
	for (int t = 0; t < int(Variant::VARIANT_MAX); t++) {
		const Variant::Type type = Variant::Type(t);
		for (int c = 0; c < Variant::get_constructor_count(type); c++) {
			const int count = Variant::get_constructor_argument_count(type, c);
			Variant args[4];
			const Variant *arg_ptrs[4] = {};
			const void *raw_ptrs[4] = {};
			for (int i = 0; i < count; i++) {
				args[i] = sample(Variant::get_constructor_argument_type(type, c, i));
				arg_ptrs[i] = &args[i];
				raw_ptrs[i] = VariantInternal::get_opaque_pointer(&args[i]);
			}
			CE error;
			Variant generic;
			construct_by_index(type, c, generic, arg_ptrs, error);
			EXPECT_EQ(error.error, CE::CALL_OK) << t << " " << c;
			EXPECT_EQ(generic.get_type(), type);

			Variant validated = "something else";
			Variant::get_validated_constructor(type, c)(&validated, arg_ptrs);

			if (type == Variant::OBJECT || type == Variant::NIL) {
				EXPECT_TRUE(same_bits(generic, validated)) << t << " " << c;
				checked++;
				continue;
			}
			Variant pointer = default_of(type);
			release_payload(pointer);
			Variant::get_ptr_constructor(type, c)(VariantInternal::get_opaque_pointer(&pointer), raw_ptrs);

			EXPECT_TRUE(same_bits(generic, validated)) << t << " " << c;
			EXPECT_TRUE(same_bits(generic, pointer)) << t << " " << c;
			checked++;
		}
	}
	EXPECT_EQ(checked, 139);
}

const double NaN = std::numeric_limits<double>::quiet_NaN();

struct BuildCase {
	const char *label;
	Variant::Type type;
	std::initializer_list<Variant> args;
	Variant expected;
};

TEST_F(ConstructTest, Values) {
	Array mixed;
	mixed.push_back(1.9);
	mixed.push_back("7");
	mixed.push_back(Variant());
	const BuildCase cases[] = {
		{ "Vector2i from Vector2", Variant::VECTOR2I, { Vector2(-1.7, 2.9) }, Vector2i(-1, 2) },
		{ "int from -2.5", Variant::INT, { -2.5 }, -2 },
		{ "int from 1e30 saturates", Variant::INT, { 1e30 }, INT64_MAX },
		{ "int from NaN", Variant::INT, { NaN }, 0 },
		{ "Vector3i from Vector3", Variant::VECTOR3I, { Vector3(0.99, -0.99, 7.5) }, Vector3i(0, 0, 7) },
		{ "bool from 0.0", Variant::BOOL, { 0.0 }, false },
		{ "bool from NaN", Variant::BOOL, { NaN }, true },
		{ "bool from 0", Variant::BOOL, { 0 }, false },
		{ "float from true", Variant::FLOAT, { true }, 1.0 },
		{ "Vector2i low 32 bits", Variant::VECTOR2I, { int64_t(4294967297), -1 }, Vector2i(1, -1) },
		{ "Color rgb", Variant::COLOR, { 0.5, 0.5, 0.5 }, Color(0.5, 0.5, 0.5, 1) },
		{ "Color with alpha", Variant::COLOR, { Color(1, 0, 0, 1), 0.25 }, Color(1, 0, 0, 0.25) },
		{ "Color from #ff0000", Variant::COLOR, { "#ff0000" }, Color(1, 0, 0, 1) },
		{ "Plane from three points", Variant::PLANE, { Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(0, 1, 0) }, Plane(Vector3(0, 0, -1), 0) },
		{ "Plane from collinear points", Variant::PLANE, { Vector3(0, 0, 0), Vector3(1, 0, 0), Vector3(2, 0, 0) }, Plane(Vector3(), 0) },
		{ "Plane from normal and point", Variant::PLANE, { Vector3(0, 0, 2), Vector3(0, 0, 3) }, Plane(Vector3(0, 0, 2), 6) },
		{ "Plane from normal and int d", Variant::PLANE, { Vector3(0, 1, 0), 3 }, Plane(Vector3(0, 1, 0), 3) },
		{ "opposite arc", Variant::QUATERNION, { Vector3(1, 0, 0), Vector3(-1, 0, 0) }, Quaternion(0, 1, 0, 0) },
		{ "Transform2D rotation 0", Variant::TRANSFORM2D, { 0, Vector2(3, 4) }, Transform2D(Vector2(1, 0), Vector2(0, 1), Vector2(3, 4)) },
		{ "Basis rows", Variant::BASIS, { Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9) }, Basis(Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9)) },
		{ "Transform3D columns", Variant::TRANSFORM3D, { Vector3(1, 2, 3), Vector3(4, 5, 6), Vector3(7, 8, 9), Vector3(1, 1, 1) },
				Transform3D(Basis(Vector3(1, 4, 7), Vector3(2, 5, 8), Vector3(3, 6, 9)), Vector3(1, 1, 1)) },
		{ "packed from mixed array", Variant::PACKED_INT32_ARRAY, { mixed }, PackedInt32Array({ 1, 7, 0 }) },
		{ "Array from packed", Variant::ARRAY, { PackedInt32Array({ 1, -2 }) }, Variant() },
		{ "Quaternion from one Vector3 is euler", Variant::QUATERNION, { Vector3() }, Quaternion() },
		{ "Nil from anything", Variant::NIL, { 5 }, Variant() },
		{ "String from name", Variant::STRING, { StringName("abc") }, "abc" },
		{ "NodePath from name", Variant::NODE_PATH, { StringName("a/b") }, NodePath("a/b") },
	};
	for (const BuildCase &c : cases) {
		CE error;
		const Variant r = build(c.type, c.args, &error);
		EXPECT_EQ(error.error, CE::CALL_OK) << c.label;
		if (c.expected.get_type() != Variant::NIL || c.type == Variant::NIL) {
			EXPECT_TRUE(r.hash_compare(c.expected)) << c.label << ": got " << r.stringify().utf8().get_data();
		}
	}
	const Color half = build(Variant::COLOR, { "#ff000080" });
	EXPECT_FLOAT_EQ(half.a, 128.0f / 255.0f);
	const Quaternion arc = build(Variant::QUATERNION, { Vector3(1, 0, 0), Vector3(0, 1, 0) });
	EXPECT_NEAR(arc.z, 0.7071068, 1e-6);
	EXPECT_NEAR(arc.w, 0.7071068, 1e-6);
	const Array from_packed = build(Variant::ARRAY, { PackedInt32Array({ 1, -2 }) });
	ASSERT_EQ(from_packed.size(), 2);
	EXPECT_EQ(from_packed[1].get_type(), Variant::INT);
	EXPECT_EQ(int64_t(from_packed[1]), -2);
}

// Array(from: Array) shares; a packed array's copy shares until written; Dictionary shares.
TEST_F(ConstructTest, CopiesShare) {
	Array a;
	a.push_back(1);
	const Array b = build(Variant::ARRAY, { a });
	a.push_back(2);
	EXPECT_EQ(b.size(), 2);

	Dictionary d;
	const Dictionary e = build(Variant::DICTIONARY, { d });
	d[1] = 1;
	EXPECT_EQ(e.size(), 1);
}

// Retyping keeps the heap block of a boxed type and always replaces a packed array's holder.
TEST_F(ConstructTest, ResultStorageReuse) {
	Variant t = Transform2D();
	Transform2D *block = VariantInternal::transform2d(&t);
	CE error;
	const Variant origin = Vector2(1, 2);
	const Variant rotation = 0.0;
	const Variant *args[] = { &rotation, &origin };
	Variant::construct(Variant::TRANSFORM2D, t, args, 2, error);
	EXPECT_EQ(VariantInternal::transform2d(&t), block);
	EXPECT_EQ(Transform2D(t).columns[2], Vector2(1, 2));

	Variant p = PackedByteArray({ 1 });
	const Variant shared = p;
	Variant::PackedArrayRefBase *holder = VariantInternal::packed(&p);
	const Variant source = PackedByteArray({ 2 });
	const Variant *one[] = { &source };
	Variant::construct(Variant::PACKED_BYTE_ARRAY, p, one, 1, error);
	EXPECT_NE(VariantInternal::packed(&p), holder);
	EXPECT_EQ(PackedByteArray(shared)[0], 1);
}

// Which record wins: the first, in registration order, whose declared types accept the values.
TEST_F(ConstructTest, ChoosingAConstructor) {
	CE error;
	EXPECT_EQ(Color(build(Variant::COLOR, { 255 }, &error)), Color(Variant(255)));
	EXPECT_EQ(Color(build(Variant::COLOR, { "#00ff00", 0.5 }, &error)), Color(0, 1, 0, 0.5));
	EXPECT_EQ(Transform3D(build(Variant::TRANSFORM3D, { Basis() })), Transform3D());
	EXPECT_EQ(int64_t(build(Variant::INT, { true })), 1);

	build(Variant::BOOL, { "a" }, &error);
	EXPECT_EQ(error.error, CE::CALL_ERROR_INVALID_METHOD);

	// Object from nil takes the object copy; from an int the nil-declared one, which refuses it.
	const Variant null_object = build(Variant::OBJECT, { Variant() }, &error);
	EXPECT_EQ(error.error, CE::CALL_OK);
	EXPECT_EQ(null_object.get_type(), Variant::OBJECT);
	build(Variant::OBJECT, { 5 }, &error);
	EXPECT_EQ(error.error, CE::CALL_ERROR_INVALID_ARGUMENT);
	EXPECT_EQ(error.expected, int(Variant::OBJECT));

	build(Variant::STRING, { Variant() }, &error);
	EXPECT_EQ(error.error, CE::CALL_ERROR_INVALID_METHOD);

	Object *object = memnew(Object);
	const Callable callable = build(Variant::CALLABLE, { object, "method" }, &error);
	EXPECT_EQ(error.error, CE::CALL_OK);
	EXPECT_EQ(callable.get_method(), StringName("method"));
	EXPECT_EQ(callable.get_object_id(), object->get_instance_id());
	memdelete(object);
}

TEST_F(ConstructTest, ArgumentChecks) {
	// The template families record the lowest failing argument and still build.
	CE error;
	Variant r = 5;
	const Variant text = "text";
	const Variant *two_texts[] = { &text, &text };
	construct_by_index(Variant::RECT2, 3, r, two_texts, error);
	EXPECT_EQ(error.error, CE::CALL_ERROR_INVALID_ARGUMENT);
	EXPECT_EQ(error.argument, 0);
	EXPECT_EQ(error.expected, int(Variant::VECTOR2));
	EXPECT_TRUE(r.hash_compare(Rect2()));

	// The axis-angle quaternion checks both; the record names argument 0 and it still builds.
	const Variant axis = Vector2(1, 0);
	const Variant angle = 0.0;
	const Variant *axis_angle[] = { &axis, &angle };
	construct_by_index(Variant::QUATERNION, 3, r, axis_angle, error);
	EXPECT_EQ(error.error, CE::CALL_ERROR_INVALID_ARGUMENT);
	EXPECT_EQ(error.argument, 0);
	EXPECT_EQ(r.get_type(), Variant::QUATERNION);

	const Variant number = 3;
	const Variant *one_number[] = { &number };
	construct_by_index(Variant::STRING_NAME, 1, r, one_number, error);
	EXPECT_EQ(error.error, CE::CALL_ERROR_INVALID_ARGUMENT);
	EXPECT_EQ(error.expected, int(Variant::STRING_NAME));
	EXPECT_TRUE(r.hash_compare(StringName()));

	// The custom families return at once and leave the result as it was.
	const Variant dictionary = Dictionary();
	const Variant *one_dictionary[] = { &dictionary };
	r = 5;
	construct_by_index(Variant::PACKED_BYTE_ARRAY, 2, r, one_dictionary, error);
	EXPECT_EQ(error.error, CE::CALL_ERROR_INVALID_ARGUMENT);
	EXPECT_EQ(error.expected, int(Variant::ARRAY));
	EXPECT_EQ(int64_t(r), 5);
	construct_by_index(Variant::ARRAY, 3, r, one_dictionary, error);
	EXPECT_EQ(error.expected, int(Variant::PACKED_INT32_ARRAY));
	EXPECT_EQ(int64_t(r), 5);

	const Variant name = StringName("changed");
	const Variant nil;
	const Variant *nil_and_name[] = { &nil, &name };
	error = CE();
	construct_by_index(Variant::SIGNAL, 2, r, nil_and_name, error);
	EXPECT_EQ(error.error, CE::CALL_OK);
	EXPECT_TRUE(Signal(r).get_object_id().is_null());
	const Variant *number_and_name[] = { &number, &name };
	r = 5;
	construct_by_index(Variant::SIGNAL, 2, r, number_and_name, error);
	EXPECT_EQ(error.argument, 0);
	EXPECT_EQ(error.expected, int(Variant::OBJECT));
	EXPECT_EQ(int64_t(r), 5);
	Object *object = memnew(Object);
	const Variant object_value = object;
	const Variant *object_and_number[] = { &object_value, &number };
	construct_by_index(Variant::CALLABLE, 2, r, object_and_number, error);
	EXPECT_EQ(error.argument, 1);
	EXPECT_EQ(error.expected, int(Variant::STRING_NAME));
	EXPECT_EQ(int64_t(r), 5);
	memdelete(object);
}

TEST_F(ConstructTest, ErrorsAndReports) {
	ReportCapture capture;
	CE error;
	error.error = CE::CALL_ERROR_TOO_FEW_ARGUMENTS;
	Variant r = "kept";
	Variant::construct(Variant::Type(35), r, nullptr, 0, error);
	EXPECT_EQ(error.error, CE::CALL_ERROR_TOO_FEW_ARGUMENTS);
	EXPECT_EQ(String(r), "kept");
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].function, "construct");
	EXPECT_EQ(capture.reports[0].file, "core/variant/variant_construct.cpp");
	EXPECT_EQ(capture.reports[0].error, "Index p_type = 35 is out of bounds (Variant::VARIANT_MAX = 35).");

	// No Vector2 constructor takes three arguments.
	r = 7;
	error = CE();
	build(Variant::VECTOR2, { 1, 2, 3 }, &error);
	Variant::construct(Variant::VECTOR2, r, nullptr, -1, error);
	EXPECT_EQ(error.error, CE::CALL_ERROR_INVALID_METHOD);
	EXPECT_EQ(int64_t(r), 7);

	capture.clear();
	EXPECT_EQ(Variant::get_constructor_argument_count(Variant::RECT2, 4), 4);
	EXPECT_EQ(Variant::get_constructor_argument_count(Variant::RECT2, 5), -1);
	EXPECT_EQ(Variant::get_constructor_argument_count(Variant::RECT2, -1), -1);
	EXPECT_EQ(Variant::get_constructor_argument_type(Variant::RECT2, 4, 2), Variant::FLOAT);
	EXPECT_EQ(Variant::get_constructor_argument_type(Variant::RECT2, 5, 0), Variant::VARIANT_MAX);
	EXPECT_EQ(Variant::get_validated_constructor(Variant::RECT2, 5), nullptr);
	EXPECT_EQ(Variant::get_ptr_constructor(Variant::Type(40), 0), nullptr);
	EXPECT_EQ(Variant::get_constructor_count(Variant::Type(35)), -1);
	ASSERT_EQ(capture.count(), 6u);
	EXPECT_EQ(capture.reports[0].function, "get_constructor_argument_count");
	EXPECT_EQ(capture.reports[0].error, "Index p_constructor = 5 is out of bounds ((int)construct_data[p_type].size() = 5).");
	EXPECT_EQ(capture.reports[4].error, "Index p_type = 40 is out of bounds (Variant::VARIANT_MAX = 35).");

	// Declared types beyond the argument count.
	EXPECT_EQ(Variant::get_constructor_argument_type(Variant::CALLABLE, 2, 5), Variant::STRING_NAME);
	EXPECT_EQ(Variant::get_constructor_argument_type(Variant::VECTOR2, 3, 2), Variant::NIL);
	EXPECT_EQ(Variant::get_constructor_argument_type(Variant::OBJECT, 1, 3), Variant::OBJECT);
	EXPECT_EQ(Variant::get_constructor_argument_type(Variant::ARRAY, 4, 7), Variant::PACKED_INT64_ARRAY);

	// A name list of the wrong size is refused and nothing is stored.
	struct Same {
		static bool build(bool p_v) { return p_v; }
	};
	capture.clear();
	add_constructor<TemplateConstructor<bool, Same, bool>>({ "a", "b" });
	EXPECT_EQ(Variant::get_constructor_count(Variant::BOOL), 4);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].function, "add_constructor");
	EXPECT_EQ(capture.reports[0].error, "Condition \"arg_names.size() != T::get_argument_count()\" is true.");
	EXPECT_EQ(capture.reports[0].message, "Argument names size mismatch for bool.");

	// An unknown colour name is reported and gives black; the alpha is still applied.
	capture.clear();
	EXPECT_EQ(Color(build(Variant::COLOR, { "no such colour", 0.5 })), Color(0, 0, 0, 0.5));
	EXPECT_GE(capture.count(), 1u);
}

TEST_F(ConstructTest, Booleanize) {
	EXPECT_FALSE(Variant().booleanize());
	EXPECT_FALSE(Variant(false).booleanize());
	EXPECT_FALSE(Variant(0).booleanize());
	EXPECT_TRUE(Variant(5).booleanize());
}

} // namespace

namespace {

// A typed array takes untyped elements through the constructors of its element type.
TEST_F(ConstructTest, TypedArraysConvertTheirElements) {
	Array source;
	source.push_back(1.75);
	source.push_back(true);
	Array ints(Array(), Variant::INT, StringName(), Variant());
	EXPECT_TRUE(ints._assign(source));
	ASSERT_EQ(ints.size(), 2);
	EXPECT_EQ(ints[0].get_type(), Variant::INT);
	EXPECT_EQ(int64_t(ints[0]), 1);
	EXPECT_EQ(int64_t(ints[1]), 1);

	Array vectors(Array(), Variant::VECTOR2, StringName(), Variant());
	Array integer_vectors;
	integer_vectors.push_back(Vector2i(3, 4));
	EXPECT_TRUE(vectors._assign(integer_vectors));
	EXPECT_EQ(Vector2(vectors[0]), Vector2(3, 4));
}

} // namespace
