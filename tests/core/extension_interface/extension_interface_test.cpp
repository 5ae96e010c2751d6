// Drives the interface table as a library would: every entry is taken from its slot.

#include "core/extension/extension_interface_script_instance.h"
#include "core/extension/extension_interface_setup.h"
#include "core/object/class_db.h"
#include "core/object/ref_counted.h"
#include "core/string/string_name.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "core/variant/variant_internal.h"
#include "core/variant/variant_setget.h"
#include "core/variant/variant_utility.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class InterfaceEnvironment : public testing::Environment {
public:
	void SetUp() override {
		StringName::setup();
		Variant::register_variant_operators();
		Variant::register_variant_constructors();
		VariantSetGet::register_member_setters_getters();
		VariantUtility::register_variant_utility_functions();
		Variant::register_variant_methods();
		qznative_setup_interface();
	}
	void TearDown() override {
		Variant::unregister_variant_methods();
		VariantUtility::unregister_variant_utility_functions();
		VariantSetGet::unregister_member_setters_getters();
		ClassDB::cleanup();
		StringName::cleanup();
	}
};
testing::Environment *const environment = testing::AddGlobalTestEnvironment(new InterfaceEnvironment);

const QZNativeInterface &gi() {
	return *qznative_get_interface();
}

// Raw storage as a library holds it: no constructor runs.
struct alignas(8) VariantStorage {
	uint8_t bytes[24];
	Variant &value() { return *reinterpret_cast<Variant *>(bytes); }
};

TEST(ExtensionInterface, HelloNilValue) {
	VariantStorage v;
	gi().variant_new_nil(v.bytes);
	EXPECT_EQ(gi().variant_get_type(v.bytes), 0);
	EXPECT_EQ(gi().variant_booleanize(v.bytes), 0);
	gi().variant_destroy(v.bytes);
}

TEST(ExtensionInterface, BlockLayout) {
	const uint8_t *block = reinterpret_cast<const uint8_t *>(&gi());
	uint32_t words[3];
	memcpy(words, block, sizeof(words));
	EXPECT_EQ(words[0], 4u);
	EXPECT_EQ(words[1], 0u);
	EXPECT_EQ(words[2], 0u);
	for (int i = 12; i < 16; i++) {
		EXPECT_EQ(block[i], 0) << i;
	}
	EXPECT_GT(strlen(gi().version_string), 0u);
	for (int k = 0; k < 118; k++) {
		void *slot;
		memcpy(&slot, block + 24 + 8 * k, sizeof(slot));
		EXPECT_NE(slot, nullptr) << "slot " << k;
	}
}

TEST(ExtensionInterface, IterationAndInterpolation) {
	Array items;
	items.push_back(10);
	items.push_back(20);
	Variant array = items;
	Variant iter;
	QZNativeBool valid = false;
	ASSERT_TRUE(gi().variant_iter_init(&array, &iter, &valid));
	EXPECT_TRUE(valid);
	alignas(Variant) uint8_t element[sizeof(Variant)];
	gi().variant_iter_get(&array, &iter, element, &valid);
	EXPECT_EQ(*reinterpret_cast<Variant *>(element), Variant(10));
	reinterpret_cast<Variant *>(element)->~Variant();
	ASSERT_TRUE(gi().variant_iter_next(&array, &iter, &valid));
	EXPECT_FALSE(gi().variant_iter_next(&array, &iter, &valid));

	Variant a = Vector2(0, 0), b = Vector2(4, 8);
	alignas(Variant) uint8_t out[sizeof(Variant)];
	gi().variant_interpolate(&a, &b, 0.25f, out);
	EXPECT_EQ(*reinterpret_cast<Variant *>(out), Variant(Vector2(1, 2)));
	reinterpret_cast<Variant *>(out)->~Variant();
	gi().variant_sub(&b, &a, out);
	EXPECT_EQ(*reinterpret_cast<Variant *>(out), Variant(Vector2(4, 8)));
	reinterpret_cast<Variant *>(out)->~Variant();
	gi().variant_blend(&a, &b, 0.5f, out);
	EXPECT_EQ(*reinterpret_cast<Variant *>(out), Variant(Vector2(2, 4)));
	reinterpret_cast<Variant *>(out)->~Variant();
}

TEST(ExtensionInterface, MemoryAndReports) {
	void *block = gi().mem_realloc(nullptr, 16);
	ASSERT_NE(block, nullptr);
	memset(block, 7, 16);
	block = gi().mem_realloc(block, 64);
	ASSERT_NE(block, nullptr);
	EXPECT_EQ(gi().mem_realloc(block, 0), nullptr);

	ReportCapture capture;
	gi().mem_free(nullptr);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"p_ptr == nullptr\" is true.");

	capture.clear();
	gi().print_warning("careful", "", "", 0);
	gi().print_script_error("broken", "f", "x.qz", 3);
	ASSERT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.reports[0].type, ERR_REPORT_WARNING);
	EXPECT_EQ(capture.reports[0].error, "careful");
	EXPECT_EQ(capture.reports[1].type, ERR_REPORT_SCRIPT);
	EXPECT_EQ(capture.reports[1].function, "f");
	EXPECT_EQ(capture.reports[1].line, 3);

	ClassDB::register_native_struct("ExtTestStruct", "int a; int b;", 24);
	EXPECT_EQ(gi().get_native_struct_size("ExtTestStruct"), 24u);
	capture.clear();
	EXPECT_EQ(gi().get_native_struct_size("NoSuchStruct"), 0u);
	EXPECT_EQ(capture.last_error(), "Condition \"!native_structs.has(p_name)\" is true. Returning: 0");
}

TEST(ExtensionInterface, ValuesBoxedAndCalled) {
	auto from_string = gi().get_variant_from_type_constructor(Variant::STRING);
	auto to_int = gi().get_type_from_variant_constructor(Variant::INT);
	ASSERT_NE(from_string, nullptr);
	ASSERT_NE(to_int, nullptr);

	String text = "hello";
	VariantStorage boxed;
	from_string(boxed.bytes, &text);
	VariantStorage copy;
	gi().variant_new_copy(copy.bytes, boxed.bytes);
	gi().variant_destroy(boxed.bytes);
	EXPECT_EQ(String(copy.value()), "hello");

	// A built-in method by name: String.length() through a NodePath, whose methods are there.
	VariantStorage path;
	new (path.bytes) Variant(NodePath("a/b/c"));
	StringName length_name = "get_name_count";
	VariantStorage ret;
	QZNativeCallError error = { -1, -1, -1 };
	gi().variant_call(path.bytes, &length_name, nullptr, 0, ret.bytes, &error);
	EXPECT_EQ(error.error, 0);
	int64_t length = 0;
	to_int(&length, ret.bytes);
	EXPECT_EQ(length, 3);
	gi().variant_destroy(path.bytes);
	gi().variant_destroy(ret.bytes);

	StringName missing = "no_such_method";
	gi().variant_call(copy.bytes, &missing, nullptr, 0, ret.bytes, nullptr);
	EXPECT_EQ(gi().variant_get_type(ret.bytes), 0);
	gi().variant_call(copy.bytes, &missing, nullptr, 0, ret.bytes, &error);
	EXPECT_NE(error.error, 0);
	gi().variant_destroy(copy.bytes);

	Transform3D xform;
	VariantStorage a, b;
	gi().get_variant_from_type_constructor(Variant::TRANSFORM3D)(a.bytes, &xform);
	gi().get_variant_from_type_constructor(Variant::TRANSFORM3D)(b.bytes, &xform);
	EXPECT_NE(VariantInternal::transform3d(&a.value()), VariantInternal::transform3d(&b.value()));
	gi().variant_destroy(a.bytes);
	gi().variant_destroy(b.bytes);
}

TEST(ExtensionInterface, ConversionLookupRefusesNilAndCount) {
	ReportCapture capture;
	for (int type : { 0, 35, 36, -1 }) {
		capture.clear();
		EXPECT_EQ(gi().get_variant_from_type_constructor(type), nullptr);
		EXPECT_EQ(gi().get_type_from_variant_constructor(type), nullptr);
		ASSERT_EQ(capture.count(), 2u) << type;
		EXPECT_EQ(capture.reports[0].error, "Method/function failed. Returning: nullptr");
		EXPECT_EQ(capture.reports[0].message, "Getting Variant conversion function with invalid type");
		EXPECT_EQ(capture.reports[0].function, "qznative_get_variant_from_type_constructor");
	}
}

TEST(ExtensionInterface, ValueQueriesAndOperators) {
	EXPECT_TRUE(gi().variant_can_convert(Variant::NIL, Variant::OBJECT));
	EXPECT_FALSE(gi().variant_can_convert(Variant::NIL, Variant::INT));
	EXPECT_TRUE(gi().variant_can_convert(Variant::INT, Variant::NIL));
	EXPECT_TRUE(gi().variant_can_convert(Variant::STRING, Variant::INT));
	EXPECT_FALSE(gi().variant_can_convert_strict(Variant::STRING, Variant::INT));
	EXPECT_FALSE(gi().variant_can_convert(Variant::OBJECT, Variant::STRING));

	VariantStorage a, b, r;
	new (a.bytes) Variant(int64_t(2));
	new (b.bytes) Variant(int64_t(3));
	gi().variant_new_nil(r.bytes);
	QZNativeBool valid = 0;
	gi().variant_evaluate(Variant::OP_ADD, a.bytes, b.bytes, r.bytes, &valid);
	EXPECT_EQ(valid, 1);
	EXPECT_EQ(int64_t(r.value()), 5);

	ReportCapture capture;
	gi().variant_evaluate(25, a.bytes, b.bytes, r.bytes, &valid);
	EXPECT_EQ(valid, 0);
	EXPECT_EQ(int64_t(r.value()), 5);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].function, "evaluate");

	capture.clear();
	StringName x = "x";
	EXPECT_TRUE(gi().variant_has_member(Variant::VECTOR2, &x));
	EXPECT_FALSE(gi().variant_has_member(35, &x));
	EXPECT_EQ(capture.count(), 1u);

	QZNativeBool oob = 1;
	gi().variant_set_indexed(a.bytes, 0, b.bytes, &valid, &oob);
	EXPECT_EQ(valid, 0);
	EXPECT_EQ(oob, 0);

	Array array;
	array.push_back(1);
	VariantStorage arr;
	new (arr.bytes) Variant(array);
	gi().variant_destroy(r.bytes);
	gi().variant_get_indexed(arr.bytes, 1, r.bytes, &valid, &oob);
	EXPECT_EQ(valid, 0);
	EXPECT_EQ(oob, 1);
	EXPECT_EQ(gi().variant_get_type(r.bytes), 0);

	VariantStorage s1, s2;
	new (s1.bytes) Variant(String("same"));
	new (s2.bytes) Variant(String("same"));
	EXPECT_EQ(gi().variant_hash(s1.bytes), gi().variant_hash(s2.bytes));
	EXPECT_GE(gi().variant_hash(s1.bytes), 0);
	EXPECT_LE(gi().variant_hash(s1.bytes), int64_t(UINT32_MAX));

	for (VariantStorage *v : { &a, &b, &r, &arr, &s1, &s2 }) {
		gi().variant_destroy(v->bytes);
	}
}

TEST(ExtensionInterface, BuiltinMethodHashCheck) {
	const uint32_t hash = Variant::get_builtin_method_hash(Variant::NODE_PATH, "get_name_count");
	QZNativePtrBuiltInMethod count = gi().variant_get_ptr_builtin_method(Variant::NODE_PATH, "get_name_count", hash);
	ASSERT_NE(count, nullptr);
	NodePath path("a/b/c/d");
	int64_t result = 0;
	count(&path, nullptr, &result, 0);
	EXPECT_EQ(result, 4);

	ReportCapture capture;
	EXPECT_EQ(gi().variant_get_ptr_builtin_method(Variant::NODE_PATH, "get_name_count", QZNativeInt(hash) + (QZNativeInt(1) << 32)), nullptr);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].function, "qznative_variant_get_ptr_builtin_method");
	EXPECT_EQ(capture.reports[0].error, "Error getting method get_name_count, hash mismatch.");
	// Reported once per process.
	capture.clear();
	EXPECT_EQ(gi().variant_get_ptr_builtin_method(Variant::NODE_PATH, "get_name_count", hash + 1), nullptr);
	EXPECT_EQ(capture.count(), 0u);

	// Missing method with hash 0: the hash query and the lookup each report.
	EXPECT_EQ(gi().variant_get_ptr_builtin_method(Variant::NODE_PATH, "no_such", 0), nullptr);
	ASSERT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"!method\" is true. Returning: 0");
	EXPECT_EQ(capture.reports[1].error, "Condition \"!method\" is true. Returning: nullptr");
}

TEST(ExtensionInterface, OtherLookups) {
	ReportCapture capture;
	EXPECT_EQ(gi().variant_get_ptr_operator_evaluator(25, 0, 0), nullptr);
	EXPECT_EQ(gi().variant_get_ptr_operator_evaluator(0, 34, 35), nullptr);
	EXPECT_EQ(gi().variant_get_ptr_constructor(Variant::INT, -1), nullptr);
	EXPECT_EQ(capture.count(), 3u);
	capture.clear();
	EXPECT_EQ(gi().variant_get_ptr_getter(Variant::VECTOR2, "nope"), nullptr);
	EXPECT_EQ(capture.count(), 0u);

	QZNativePtrGetter get_x = gi().variant_get_ptr_getter(Variant::VECTOR2, "x");
	ASSERT_NE(get_x, nullptr);
	Vector2 v(1.5, 2.0);
	double x = 0;
	get_x(&v, &x);
	EXPECT_EQ(x, 1.5);

	VariantStorage c;
	gi().variant_get_constant_value(Variant::VECTOR2, "NO_SUCH_CONSTANT", c.bytes);
	EXPECT_EQ(int64_t(c.value()), -1);
	gi().variant_destroy(c.bytes);

	QZNativePtrDestructor destroy = gi().variant_get_ptr_destructor(Variant::STRING);
	ASSERT_NE(destroy, nullptr);
	alignas(String) uint8_t storage[sizeof(String)];
	new (storage) String("owned");
	destroy(storage);
	EXPECT_EQ(gi().variant_get_ptr_destructor(Variant::INT), nullptr);

	VariantStorage built;
	VariantStorage arg;
	new (arg.bytes) Variant(int64_t(7));
	QZNativeVariantPtr args[] = { arg.bytes };
	gi().variant_construct(Variant::FLOAT, built.bytes, args, 1, nullptr);
	EXPECT_EQ(double(built.value()), 7.0);
	gi().variant_destroy(built.bytes);
	gi().variant_destroy(arg.bytes);

	capture.clear();
	EXPECT_EQ(gi().variant_get_ptr_utility_function("no_such_function", 0), nullptr);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"!bfi\" is true. Returning: 0");
}

TEST(ExtensionInterface, StringsInEachEncoding) {
	alignas(String) uint8_t storage[sizeof(String)];
	auto str = [&]() -> String & { return *reinterpret_cast<String *>(storage); };

	gi().string_new_with_latin1_chars(storage, "abc");
	EXPECT_EQ(str(), "abc");
	str().~String();
	struct LenCase {
		QZNativeInt size;
		const char *expected;
	};
	for (const LenCase &c : { LenCase{ 3, "abc" }, LenCase{ -1, "abcdef" }, LenCase{ 0, "" } }) {
		gi().string_new_with_latin1_chars_and_len(storage, "abcdef", c.size);
		EXPECT_EQ(str(), c.expected) << c.size;
		str().~String();
	}

	gi().string_new_with_utf8_chars(storage, "\xEF\xBB\xBF\xC3\xA9t\xC3\xA9");
	EXPECT_EQ(str().length(), 3);
	EXPECT_EQ(str()[0], U'\u00E9');
	char buffer[8] = { 'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x' };
	EXPECT_EQ(gi().string_to_utf8_chars(storage, buffer, 1), 5);
	EXPECT_EQ(uint8_t(buffer[0]), 0xC3);
	EXPECT_EQ(buffer[1], 'x');
	EXPECT_EQ(gi().string_to_utf32_chars(storage, nullptr, 100), 3);
	str().~String();

	const char16_t utf16[] = { 0xD83D, 0xDE00, 'a', 0 };
	gi().string_new_with_utf16_chars(storage, utf16);
	EXPECT_EQ(str().length(), 2);
	EXPECT_EQ(str()[0], char32_t(0x1F600));
	char16_t out16[4] = {};
	EXPECT_EQ(gi().string_to_utf16_chars(storage, out16, 4), 3);
	EXPECT_EQ(out16[1], 0xDE00);
	str().~String();

	const wchar_t wide[] = { L'w', L'i', 0 };
	const char32_t utf32[] = { U'w', U'i', 0 };
	gi().string_new_with_wide_chars(storage, wide);
	String from_wide = str();
	str().~String();
	gi().string_new_with_utf32_chars(storage, utf32);
	EXPECT_EQ(str(), from_wide);
	str().~String();

	String wide_char = String::chr(0x100);
	char latin[2] = {};
	EXPECT_EQ(gi().string_to_latin1_chars(&wide_char, latin, 2), 1);
}

TEST(ExtensionInterface, ElementAccessWithBounds) {
	PackedByteArray bytes;
	bytes.push_back(1);
	bytes.push_back(2);
	bytes.push_back(3);
	EXPECT_EQ(*gi().packed_byte_array_operator_index_const(&bytes, 2), 3);

	ReportCapture capture;
	for (QZNativeInt index : { QZNativeInt(3), QZNativeInt(-1) }) {
		capture.clear();
		EXPECT_EQ(gi().packed_byte_array_operator_index(&bytes, index), nullptr);
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.reports[0].function, "qznative_packed_byte_array_operator_index");
		EXPECT_EQ(capture.reports[0].error, "Index p_index = " + std::to_string(index) + " is out of bounds (self->size() = 3).");
	}

	PackedInt32Array shared;
	shared.push_back(10);
	PackedInt32Array other = shared;
	int32_t *w = gi().packed_int32_array_operator_index(&shared, 0);
	*w = 99;
	EXPECT_EQ(other[0], 10);
	EXPECT_EQ(shared[0], 99);

	String ab = "ab";
	EXPECT_EQ(*gi().string_operator_index_const(&ab, 2), 0u);
	capture.clear();
	EXPECT_EQ(gi().string_operator_index(&ab, 3), nullptr);
	EXPECT_EQ(capture.last_error(), "Index p_index = 3 is out of bounds (self->length() + 1 = 3).");
	String empty;
	capture.clear();
	EXPECT_EQ(gi().string_operator_index(&empty, 0), nullptr);
	EXPECT_EQ(capture.count(), 0u);

	Array array;
	array.push_back(5);
	Variant *element = static_cast<Variant *>(gi().array_operator_index(&array, 0));
	*element = 6;
	EXPECT_EQ(int64_t(array[0]), 6);
	EXPECT_EQ(gi().array_operator_index_const(&array, 1), nullptr);

	Dictionary dictionary;
	Variant key = "k";
	Variant *inserted = static_cast<Variant *>(gi().dictionary_operator_index(&dictionary, &key));
	EXPECT_EQ(inserted->get_type(), Variant::NIL);
	EXPECT_TRUE(dictionary.has(key));
}

class ExtTestObject : public Object {
	QZCLASS(ExtTestObject, Object);

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("twice", "value"), &ExtTestObject::twice, DEFVAL(1));
	}

public:
	int64_t twice(int64_t p_value) { return p_value * 2; }
};

int create_calls = 0;
int free_calls = 0;
void *create_binding(void *p_token, void *) {
	create_calls++;
	return p_token;
}
void free_binding(void *, void *, void *) {
	free_calls++;
}

TEST(ExtensionInterface, ObjectsAndMethodBinds) {
	ClassDB::register_class<ExtTestObject>();
	Object *object = static_cast<Object *>(gi().classdb_construct_object("ExtTestObject"));
	ASSERT_NE(object, nullptr);

	const uint64_t id = gi().object_get_instance_id(object);
	EXPECT_EQ(gi().object_get_instance_from_id(id), object);
	EXPECT_EQ(gi().object_cast_to(object, gi().classdb_get_class_tag("ExtTestObject")), object);
	EXPECT_EQ(gi().object_cast_to(object, gi().classdb_get_class_tag("RefCounted")), nullptr);
	EXPECT_EQ(gi().object_cast_to(nullptr, gi().classdb_get_class_tag("ExtTestObject")), nullptr);
	EXPECT_EQ(gi().classdb_get_class_tag("NoSuchClass"), nullptr);

	MethodBind *twice = ClassDB::get_method("ExtTestObject", "twice");
	ASSERT_NE(twice, nullptr);
	// The signature words by hand: result, count, result and argument types, defaults, const,
	// vararg.
	uint32_t h = hash_murmur3_one_32(1);
	h = hash_murmur3_one_32(1, h);
	h = hash_murmur3_one_32(Variant::INT, h);
	h = hash_murmur3_one_32(Variant::INT, h);
	h = hash_murmur3_one_32(1, h);
	h = hash_murmur3_one_32(Variant(1).hash(), h);
	h = hash_murmur3_one_32(0, h);
	h = hash_murmur3_one_32(0, h);
	h = hash_fmix32(h);
	EXPECT_EQ(gi().classdb_get_method_bind("ExtTestObject", "twice", h), twice);

	ReportCapture capture;
	EXPECT_EQ(gi().classdb_get_method_bind("ExtTestObject", "twice", QZNativeInt(h) + 1), nullptr);
	EXPECT_EQ(gi().classdb_get_method_bind("ExtTestObject", "twice", QZNativeInt(h) + 2), nullptr);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Hash mismatch for method 'ExtTestObject.twice'.");

	VariantStorage arg, ret;
	new (arg.bytes) Variant(int64_t(21));
	QZNativeVariantPtr args[] = { arg.bytes };
	QZNativeCallError error = { -1, -1, -1 };
	gi().object_method_bind_call(twice, object, args, 1, ret.bytes, &error);
	EXPECT_EQ(error.error, 0);
	EXPECT_EQ(int64_t(ret.value()), 42);
	gi().variant_destroy(ret.bytes);
	gi().variant_destroy(arg.bytes);

	int64_t raw_arg = 4, raw_ret = 0;
	const void *raw_args[] = { &raw_arg };
	gi().object_method_bind_ptrcall(twice, object, raw_args, &raw_ret);
	EXPECT_EQ(raw_ret, 8);

	int tokens[3];
	QZNativeInstanceBindingCallbacks callbacks = { create_binding, free_binding, nullptr };
	EXPECT_EQ(gi().object_get_instance_binding(object, &tokens[0], &callbacks), &tokens[0]);
	EXPECT_EQ(gi().object_get_instance_binding(object, &tokens[0], &callbacks), &tokens[0]);
	EXPECT_EQ(create_calls, 1);
	gi().object_get_instance_binding(object, &tokens[1], &callbacks);
	gi().object_get_instance_binding(object, &tokens[2], &callbacks);
	EXPECT_EQ(create_calls, 3);

	capture.clear();
	gi().object_set_instance(object, "ExtTestObject", nullptr);
	EXPECT_EQ(capture.reports[0].message, "Class 'ExtTestObject' has no native extension.");
	EXPECT_EQ(object->get_extension_class(), nullptr);

	gi().object_destroy(object);
	EXPECT_EQ(free_calls, 3);
	EXPECT_EQ(gi().object_get_instance_from_id(id), nullptr);
}

struct ScriptData {
	int frees = 0;
	QZNativeInt last_count = -1;
	QZNativePropertyInfo property = { Variant::INT, "hp", "", 0, "", 6 };
	QZNativePropertyInfo arguments[2] = { { Variant::INT, "a", "", 0, "", 6 }, { Variant::FLOAT, "b", "", 0, "", 6 } };
	uint8_t default_value[24];
	QZNativeMethodInfo method = {};
	int property_frees = 0;
};

QZNativeScriptInstanceInfo make_info() {
	QZNativeScriptInstanceInfo info = {};
	info.get_property_list_func = [](void *p, uint32_t *r_count) -> const QZNativePropertyInfo * {
		*r_count = 1;
		return &static_cast<ScriptData *>(p)->property;
	};
	info.free_property_list_func = [](void *p, const QZNativePropertyInfo *) { static_cast<ScriptData *>(p)->property_frees++; };
	info.get_method_list_func = [](void *p, uint32_t *r_count) -> const QZNativeMethodInfo * {
		*r_count = 1;
		return &static_cast<ScriptData *>(p)->method;
	};
	info.call_func = [](void *p, void *, const QZNativeVariantPtr *, QZNativeInt p_count, QZNativeVariantPtr r_ret, QZNativeCallError *) {
		static_cast<ScriptData *>(p)->last_count = p_count;
		*static_cast<Variant *>(r_ret) = "called";
	};
	info.to_string_func = [](void *, QZNativeBool *r_valid) -> const char * {
		*r_valid = 1;
		return "caf\xE9";
	};
	info.free_func = [](void *p) { static_cast<ScriptData *>(p)->frees++; };
	return info;
}

TEST(ExtensionInterface, ScriptInstanceForwarding) {
	static const QZNativeScriptInstanceInfo empty = {};
	ScriptData none;
	ScriptInstance *bare = static_cast<ScriptInstance *>(gi().script_instance_create(&empty, &none));
	Variant value;
	EXPECT_FALSE(bare->set("a", 1));
	EXPECT_FALSE(bare->get("a", value));
	bool flag = true;
	EXPECT_EQ(static_cast<ScriptInstanceExtension *>(bare)->get_property_type("a", &flag), Variant::NIL);
	EXPECT_TRUE(flag);
	EXPECT_EQ(bare->to_string(nullptr), String());
	Callable::CallError error;
	error.error = Callable::CallError::CALL_OK;
	EXPECT_EQ(bare->callp("f", nullptr, 0, error).get_type(), Variant::NIL);
	EXPECT_EQ(error.error, Callable::CallError::CALL_ERROR_INVALID_METHOD); // Never a success that did not run.
	EXPECT_TRUE(bare->refcount_decremented()); // No callback: the owner may die, never a leak.
	memdelete(bare);
	EXPECT_EQ(none.frees, 0);

	static const QZNativeScriptInstanceInfo info = make_info();
	ScriptData data;
	new (data.default_value) Variant(2.5);
	data.method = { "move", { Variant::NIL, "", "", 0, "", 6 }, 1, 7, data.arguments, 2, data.default_value, 1 };
	ScriptInstance *instance = static_cast<ScriptInstance *>(gi().script_instance_create(&info, &data));

	List<PropertyInfo> properties;
	instance->get_property_list(&properties);
	ASSERT_EQ(properties.size(), 1);
	EXPECT_EQ(properties.front()->get().name, "hp");
	EXPECT_EQ(data.property_frees, 1);

	List<MethodInfo> methods;
	instance->get_method_list(&methods);
	ASSERT_EQ(methods.size(), 1);
	EXPECT_EQ(methods.front()->get().arguments.size(), 2);
	ASSERT_EQ(methods.front()->get().default_arguments.size(), 1);
	EXPECT_EQ(double(methods.front()->get().default_arguments[0]), 2.5);

	Variant args[3] = { 1, 2, 3 };
	const Variant *argptrs[3] = { &args[0], &args[1], &args[2] };
	EXPECT_EQ(String(instance->callp("f", argptrs, 3, error)), "called");
	EXPECT_EQ(data.last_count, 3);
	EXPECT_EQ(error.error, Callable::CallError::CALL_OK);

	bool valid = false;
	const String text = instance->to_string(&valid);
	EXPECT_TRUE(valid);
	EXPECT_EQ(text.length(), 4);
	EXPECT_EQ(text[3], char32_t(0xE9));

	memdelete(instance);
	EXPECT_EQ(data.frees, 1);
	reinterpret_cast<Variant *>(data.default_value)->~Variant();
}

} // namespace
