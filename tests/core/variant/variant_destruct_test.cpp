// Pointer destructors: releasing values that live in raw storage in their native form.

#include "core/os/memory.h"
#include "core/variant/variant_internal.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <new>

namespace {

// Raw storage big enough for any native value.
struct alignas(16) Storage {
	uint8_t bytes[64];
};

int live_customs = 0;

class CountedCustom : public CallableCustom {
	static bool equal(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a == p_b; }
	static bool less(const CallableCustom *p_a, const CallableCustom *p_b) { return p_a < p_b; }

public:
	CountedCustom() { live_customs++; }
	~CountedCustom() override { live_customs--; }
	uint32_t hash() const override { return 1; }
	String get_as_text() const override { return "counted"; }
	CompareEqualFunc get_equal_function() const override { return equal; }
	CompareLessFunc get_less_function() const override { return less; }
	ObjectID get_object_id() const override { return ObjectID(); }
	void call(const Variant **, int, Variant &, Callable::CallError &r_call_error) const override { r_call_error.error = Callable::CallError::CALL_OK; }
};

} // namespace

TEST(VariantDestruct, Hello) {
	Storage storage;
	new (&storage) String("a string long enough to own a block");
	Variant::get_ptr_destructor(Variant::STRING)(&storage);
}

TEST(VariantDestruct, WhichTypesHaveOne) {
	const Variant::Type without[] = { Variant::NIL, Variant::BOOL, Variant::INT, Variant::FLOAT, Variant::VECTOR2, Variant::VECTOR2I,
		Variant::RECT2, Variant::RECT2I, Variant::VECTOR3, Variant::VECTOR3I, Variant::PLANE, Variant::QUATERNION, Variant::COLOR,
		Variant::OBJECT };
	for (Variant::Type t : without) {
		EXPECT_EQ(Variant::get_ptr_destructor(t), nullptr) << Variant::get_type_name(t).utf8().get_data();
	}
	int present = 0;
	for (int t = 0; t < int(Variant::VARIANT_MAX); t++) {
		present += Variant::get_ptr_destructor(Variant::Type(t)) != nullptr;
	}
	EXPECT_EQ(present, int(Variant::VARIANT_MAX) - int(sizeof(without) / sizeof(without[0])));

	// Plain native forms: the entry runs and leaves the value as it was.
	Basis basis(1, 2, 3, 4, 5, 6, 7, 8, 9);
	Variant::get_ptr_destructor(Variant::BASIS)(&basis);
	EXPECT_EQ(basis, Basis(1, 2, 3, 4, 5, 6, 7, 8, 9));
}

TEST(VariantDestruct, ReleasesWhatTheValueOwns) {
	const uint64_t before = Memory::get_static_usage();
	{
		Storage storage;
		PackedStringArray strings;
		strings.push_back("first string with its own block");
		strings.push_back("second string with its own block");
		new (&storage) PackedStringArray(strings);
		strings = PackedStringArray();
		// The storage holds the last share: its strings go with it.
		Variant::get_ptr_destructor(Variant::PACKED_STRING_ARRAY)(&storage);
	}
	EXPECT_EQ(Memory::get_static_usage(), before);

	// A share that is not the last leaves the data to the other owner.
	Array array;
	array.push_back("kept");
	Storage storage;
	new (&storage) Array(array);
	Variant::get_ptr_destructor(Variant::ARRAY)(&storage);
	ASSERT_EQ(array.size(), 1);
	EXPECT_EQ(array[0], Variant("kept"));

	Dictionary dict;
	dict["k"] = 1;
	new (&storage) Dictionary(dict);
	Variant::get_ptr_destructor(Variant::DICTIONARY)(&storage);
	EXPECT_EQ(dict.size(), 1);

	// The custom object of a callable goes with its last share.
	{
		Callable kept(memnew(CountedCustom));
		new (&storage) Callable(kept);
	}
	EXPECT_EQ(live_customs, 1);
	Variant::get_ptr_destructor(Variant::CALLABLE)(&storage);
	EXPECT_EQ(live_customs, 0);

	new (&storage) StringName("a_name_for_the_destructor_test");
	Variant::get_ptr_destructor(Variant::STRING_NAME)(&storage);
	new (&storage) NodePath("a/b:c");
	Variant::get_ptr_destructor(Variant::NODE_PATH)(&storage);
	new (&storage) PackedFloat64Array({ 1.0, 2.0 });
	Variant::get_ptr_destructor(Variant::PACKED_FLOAT64_ARRAY)(&storage);
}

TEST(VariantDestruct, BadTypeIsReported) {
	ReportCapture rc;
	EXPECT_EQ(Variant::get_ptr_destructor(Variant::VARIANT_MAX), nullptr);
	ASSERT_EQ(rc.count(), 1u);
	EXPECT_EQ(rc.reports[0].function, "get_ptr_destructor");
	EXPECT_EQ(rc.reports[0].file, "core/variant/variant_destruct.cpp");
	EXPECT_EQ(rc.reports[0].error, "Index p_type = 35 is out of bounds (Variant::VARIANT_MAX = 35).");
}
