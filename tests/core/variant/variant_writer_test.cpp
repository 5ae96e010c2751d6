#include "core/variant/variant_parser.h"

#include "core/io/file_access_memory.h"
#include "core/io/resource.h"
#include "core/math/aabb.h"
#include "core/math/basis.h"
#include "core/math/color.h"
#include "core/math/plane.h"
#include "core/math/quaternion.h"
#include "core/math/rect2.h"
#include "core/math/rect2i.h"
#include "core/math/transform_2d.h"
#include "core/math/transform_3d.h"
#include "core/math/vector2.h"
#include "core/math/vector2i.h"
#include "core/math/vector3.h"
#include "core/math/vector3i.h"
#include "core/object/class_db.h"
#include "core/object/ref_counted.h"
#include "core/string/node_path.h"
#include "core/string/string_name.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include "test_utils.h"
#include "text_probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace {

std::string str(const String &p_text) {
	return p_text.utf8().get_data();
}

std::string written(const Variant &p_value) {
	String out = "not emptied";
	VariantWriter::write_variant_to_string(p_value, out);
	return str(out);
}

Variant read_back(const String &p_text, bool p_allow_objects = false) {
	VariantParser::StreamString s;
	s.text = p_text;
	Variant v;
	String err;
	int line = 1;
	EXPECT_EQ(VariantParser::parse(&s, v, err, line, p_allow_objects), OK) << str(p_text) << ": " << str(err);
	return v;
}

uint64_t bits_of(double p_value) {
	uint64_t bits;
	memcpy(&bits, &p_value, sizeof(bits));
	return bits;
}

uint32_t bits_of(float p_value) {
	uint32_t bits;
	memcpy(&bits, &p_value, sizeof(bits));
	return bits;
}

template <typename T>
Vector<T> vec(std::initializer_list<T> p_items) {
	Vector<T> v;
	for (const T &item : p_items) {
		v.push_back(item);
	}
	return v;
}

Array arr(std::initializer_list<Variant> p_items) {
	Array a;
	for (const Variant &item : p_items) {
		a.push_back(item);
	}
	return a;
}

} // namespace

TEST(VariantWriter, Hello) {
	// One value of every type that has a text form reads back equal.
	Dictionary dict;
	dict["b"] = 1;
	dict[2] = arr({ 1.5, "x" });
	const Variant values[] = {
		Variant(),
		true,
		int64_t(-42),
		0.25,
		"text with \"quotes\"\nand a line",
		Vector2(1, 0.5),
		Vector2i(3, -4),
		Rect2(1, 2, 3, 4),
		Rect2i(1, 2, 3, 4),
		Vector3(0.1f, 2, 3),
		Vector3i(1, 2, 3),
		Transform2D(1, 2, 3, 4, 5, 6),
		Plane(1, 2, 3, 4),
		Quaternion(0.5f, 0.5f, 0.5f, 0.5f),
		AABB(Vector3(1, 2, 3), Vector3(4, 5, 6)),
		Basis(1, 2, 3, 4, 5, 6, 7, 8, 9),
		Transform3D(Basis(1, 2, 3, 4, 5, 6, 7, 8, 9), Vector3(10, 11, 12)),
		Color(1, 0.5f, 0.25f, 1),
		StringName("a name\t'?"),
		NodePath("a/b:c"),
		dict,
		arr({ 1, "two", arr({ 3 }) }),
		vec<uint8_t>({ 0, 255 }),
		vec<int32_t>({ INT32_MIN, INT32_MAX }),
		vec<int64_t>({ INT64_MIN, INT64_MAX }),
		vec<float>({ 0.1f, -1e-30f }),
		vec<double>({ 0.1, 1e300 }),
		vec<String>({ "a", "b\"\\" }),
		vec<Vector2>({ Vector2(1, 2), Vector2(3, 4) }),
		vec<Vector3>({ Vector3(1, 2, 3) }),
		vec<Color>({ Color(1, 0, 0, 1) }),
	};
	for (const Variant &v : values) {
		String out;
		VariantWriter::write_variant_to_string(v, out);
		const Variant back = read_back(out);
		EXPECT_EQ(back.get_type(), v.get_type()) << str(out);
		EXPECT_TRUE(back == v) << str(out);
	}
}

// ---------------------------------------------------------------------------------------------
// Output, byte for byte.

TEST(VariantWriter, WritesScalars) {
	const struct {
		Variant value;
		const char *text;
	} cases[] = {
		{ Variant(), "null" },
		{ true, "true" },
		{ false, "false" },
		{ int64_t(-5), "-5" },
		{ INT64_MIN, "-9223372036854775808" },
		{ 1.0, "1.0" },
		{ 0.5, "0.5" },
		{ 0.1, "0.1" },
		{ 1234567.0, "1234567.0" },
		{ 1e20, "1e+20" },
		{ 1e-7, "1e-07" },
		{ 1.2345678901234568e+20, "1.2345678901234568e+20" },
		// Eighteen digits are written whole whatever the sign; nineteen take the exponent form.
		{ 108673628099866784.0, "108673628099866784.0" },
		{ -108673628099866784.0, "-108673628099866784.0" },
		{ 1e18, "1e+18" },
		{ -1e18, "-1e+18" },
		{ 0.1 + 0.2, "0.30000000000000004" },
		{ -0.0, "0.0" },
		{ INFINITY, "inf" },
		{ -INFINITY, "inf_neg" },
		{ NAN, "nan" },
		{ "a\nb\"c\\\t", "\"a\nb\\\"c\\\\\t\"" },
		{ StringName("a\nb\a\v'?\"\\"), "&\"a\\nb\\u0007\\u000b\\'\\?\\\"\\\\\"" },
		{ NodePath("a/b:c"), "NodePath(\"a/b:c\")" },
		{ static_cast<Object *>(nullptr), "null" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(written(c.value), c.text);
	}
}

TEST(VariantWriter, ValuesWithoutTextFormAreWrittenAsNull) {
	const Variant values[] = { RID::from_uint64(5), Callable(), Signal() };
	for (const Variant &v : values) {
		ReportCapture reports;
		EXPECT_EQ(written(v), "null");
		ASSERT_EQ(reports.count(), 1u);
		EXPECT_EQ(reports.reports[0].error, "Cannot write a value of type " + str(Variant::get_type_name(v.get_type())) + " as text; writing null instead.");
		EXPECT_EQ(reports.reports[0].function, "write");
		// Inside a container the text stays loadable.
		const std::string text = written(arr({ 1, v, 2 }));
		EXPECT_EQ(text, "[1, null, 2]");
		EXPECT_TRUE(read_back(String(text.c_str())) == Variant(arr({ 1, Variant(), 2 })));
	}
}

TEST(VariantWriter, EveryEscapeReadsBack) {
	String all;
	for (char32_t c = 1; c < 128; c++) {
		all += c;
	}
	all += U"\u00e9\u4e2d\U0001F600";
	const Variant values[] = { all, StringName(all), NodePath(all), vec<String>({ all, "\a\v" }) };
	for (const Variant &v : values) {
		String text;
		VariantWriter::write_variant_to_string(v, text);
		EXPECT_TRUE(read_back(text) == v) << str(text);
		// The same text from a file is UTF-8 bytes: escapes and raw characters decode alike.
		std::string bytes = str(text);
		Ref<FileAccessMemory> file;
		file.instantiate();
		ASSERT_EQ(file->open_buffer(reinterpret_cast<uint8_t *>(bytes.data()), bytes.size()), OK);
		VariantParser::StreamFile stream;
		stream.file = file;
		Variant back;
		String err;
		int line = 1;
		ASSERT_EQ(VariantParser::parse(&stream, back, err, line), OK) << str(err);
		EXPECT_TRUE(back == v) << str(text);
	}
}

TEST(VariantWriter, SortedDictionaryReadsBack) {
	Dictionary d;
	d["b"] = Vector2(1, 0.5);
	d["a"] = arr({ 1, 2.5, "x\"y" });
	String text;
	VariantWriter::write_variant_to_string(d, text);
	EXPECT_EQ(str(text), "{\n\"a\": [1, 2.5, \"x\\\"y\"],\n\"b\": Vector2(1, 0.5)\n}");
	const Variant back = read_back(text);
	ASSERT_EQ(back.get_type(), Variant::DICTIONARY);
	EXPECT_TRUE(back == Variant(d));
}

TEST(VariantWriter, WritesMathTypes) {
	const struct {
		Variant value;
		const char *text;
	} cases[] = {
		{ Vector2(1, 0.5), "Vector2(1, 0.5)" },
		{ Vector2(0.1f, -0.0f), "Vector2(0.1, 0)" },
		{ Vector2(INFINITY, -INFINITY), "Vector2(inf, inf_neg)" },
		{ Vector2i(1, -2), "Vector2i(1, -2)" },
		{ Rect2(1, 2, 3, 4.5), "Rect2(1, 2, 3, 4.5)" },
		{ Rect2i(1, 2, 3, 4), "Rect2i(1, 2, 3, 4)" },
		{ Vector3(1, 2, 16777216), "Vector3(1, 2, 16777216)" },
		{ Vector3i(1, 2, 3), "Vector3i(1, 2, 3)" },
		{ Transform2D(1, 2, 3, 4, 5, 6), "Transform2D(1, 2, 3, 4, 5, 6)" },
		{ Plane(1, 2, 3, 4), "Plane(1, 2, 3, 4)" },
		{ Quaternion(1, 2, 3, 4), "Quaternion(1, 2, 3, 4)" },
		{ AABB(Vector3(1, 2, 3), Vector3(4, 5, 6)), "AABB(1, 2, 3, 4, 5, 6)" },
		{ Basis(1, 2, 3, 4, 5, 6, 7, 8, 9), "Basis(1, 2, 3, 4, 5, 6, 7, 8, 9)" },
		{ Transform3D(Basis(1, 2, 3, 4, 5, 6, 7, 8, 9), Vector3(10, 11, 12)), "Transform3D(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12)" },
		{ Color(1, 0, 0, 1), "Color(1, 0, 0, 1)" },
		{ Color(1e30f, 3e-38f, 1.5e-45f, 1), "Color(1e+30, 3e-38, 1e-45, 1)" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(written(c.value), c.text);
	}
}

TEST(VariantWriter, WritesContainers) {
	Dictionary sorted;
	sorted["b"] = 1;
	sorted["a"] = arr({});
	Dictionary by_type;
	by_type[1.5] = "f";
	by_type[2] = "i";
	Dictionary nested;
	nested[arr({ 1 })] = Dictionary();

	const struct {
		Variant value;
		const char *text;
	} cases[] = {
		{ Array(), "[]" },
		{ arr({ 1, "a", arr({ 2.5 }) }), "[1, \"a\", [2.5]]" },
				{ Dictionary(), "{}" },
		{ sorted, "{\n\"a\": [],\n\"b\": 1\n}" },
		{ by_type, "{\n2: \"i\",\n1.5: \"f\"\n}" },
		{ nested, "{\n[1]: {}\n}" },
		{ PackedByteArray(), "PackedByteArray()" },
		{ vec<uint8_t>({ 0, 128, 255 }), "PackedByteArray(0, 128, 255)" },
		{ vec<int32_t>({ -1, 2 }), "PackedInt32Array(-1, 2)" },
		{ vec<int64_t>({ INT64_MAX }), "PackedInt64Array(9223372036854775807)" },
		{ vec<float>({ 1, 0.1f }), "PackedFloat32Array(1, 0.1)" },
		{ vec<double>({ 1, 0.1, 1.2345678901234568e+20 }), "PackedFloat64Array(1, 0.1, 1.2345678901234568e+20)" },
		{ vec<String>({ "a", "b\n\"" }), "PackedStringArray(\"a\", \"b\\n\\\"\")" },
		{ PackedStringArray(), "PackedStringArray()" },
		{ vec<Vector2>({ Vector2(1, 2), Vector2(3, 4) }), "PackedVector2Array(1, 2, 3, 4)" },
		{ vec<Vector3>({ Vector3(1, 2, 3) }), "PackedVector3Array(1, 2, 3)" },
		{ vec<Color>({ Color(1, 0, 0, 1), Color(0, 0, 0, 0) }), "PackedColorArray(1, 0, 0, 1, 0, 0, 0, 0)" },
		{ PackedColorArray(), "PackedColorArray()" },
	};
	for (const auto &c : cases) {
		EXPECT_EQ(written(c.value), c.text);
	}
}

TEST(VariantWriter, AppendsWithoutEmptying) {
	String out = "x = ";
	VariantWriter::write(arr({ 1 }), out, nullptr, nullptr);
	EXPECT_EQ(str(out), "x = [1]");

	// The text grows in place: across its growth steps, after a prefix, into a shared string.
	Array long_list;
	std::string long_text = "[";
	for (int i = 0; i < 300; i++) {
		long_list.push_back(i);
		long_text += (i > 0 ? ", " : "") + std::to_string(i);
	}
	long_text += "]";
	const std::string prefixes[] = { "", "x = ", std::string(100, 'p') };
	for (const std::string &prefix : prefixes) {
		String target = String(prefix.c_str());
		const String shared = target;
		VariantWriter::write(long_list, target, nullptr, nullptr);
		EXPECT_EQ(str(target), prefix + long_text);
		EXPECT_EQ(str(shared), prefix);
		VariantWriter::write(Variant(), target, nullptr, nullptr);
		EXPECT_EQ(str(target), prefix + long_text + "null");
	}
}

// ---------------------------------------------------------------------------------------------
// Read-back of real numbers.

TEST(VariantWriter, RandomDoublesReadBackBitForBit) {
	std::mt19937_64 rng(20261217);
	Vector<double> all;
	for (int i = 0; i < 10000; i++) {
		double d;
		uint64_t bits = rng();
		memcpy(&d, &bits, sizeof(d));
		if (std::isnan(d) || d == 0) {
			continue;
		}
		all.push_back(d);
		const String text = [&] {
			String out;
			VariantWriter::write_variant_to_string(d, out);
			return out;
		}();
		const Variant back = read_back(text);
		ASSERT_EQ(back.get_type(), Variant::FLOAT) << str(text);
		ASSERT_EQ(bits_of(double(back)), bits_of(d)) << str(text);
	}
	// The same values inside a packed array, where no ".0" marks an integral value.
	const PackedFloat64Array back = read_back(String(written(all).c_str()));
	ASSERT_EQ(back.size(), all.size());
	for (int i = 0; i < all.size(); i++) {
		ASSERT_EQ(bits_of(back[i]), bits_of(all[i])) << i;
	}
}

TEST(VariantWriter, RandomFloatsReadBackBitForBit) {
	std::mt19937 rng(1217);
	Vector<float> all;
	while (all.size() < 10000) {
		float f;
		uint32_t bits = rng();
		memcpy(&f, &bits, sizeof(f));
		if (!std::isnan(f) && f != 0) {
			all.push_back(f);
		}
	}
	const PackedFloat32Array back = read_back(String(written(all).c_str()));
	ASSERT_EQ(back.size(), all.size());
	for (int i = 0; i < all.size(); i++) {
		ASSERT_EQ(bits_of(back[i]), bits_of(all[i])) << i;
	}
}

TEST(VariantWriter, RealText) {
	EXPECT_EQ(str(VariantWriter::real_text(-0.0)), "0");
	EXPECT_EQ(str(VariantWriter::real_text(1.0)), "1");
	EXPECT_EQ(str(VariantWriter::real_text(1234567.0)), "1234567");
	EXPECT_EQ(str(VariantWriter::real_text(0.1f)), "0.1");
	EXPECT_EQ(str(VariantWriter::real_text(double(0.1f))), "0.10000000149011612");
	EXPECT_EQ(str(VariantWriter::real_text(-INFINITY)), "inf_neg");
}

// ---------------------------------------------------------------------------------------------
// Nesting.

TEST(VariantWriter, NestingBeyondLimitWrittenEmpty) {
	Array inner;
	inner.push_back(1);
	Array outer = inner;
	for (int i = 0; i < 101; i++) {
		Array level;
		level.push_back(outer);
		outer = level;
	}
	// outer is level 0; inner, at level 101, is written empty.
	ReportCapture reports;
	EXPECT_EQ(written(outer), std::string(101, '[') + "[]" + std::string(101, ']'));
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.reports[0].error, "Max recursion reached");
	EXPECT_EQ(reports.reports[0].function, "write");
	EXPECT_EQ(reports.reports[0].file, "core/variant/variant_parser.cpp");

	reports.clear();
	EXPECT_EQ(written(outer[0]), std::string(100, '[') + "[1]" + std::string(100, ']'));
	EXPECT_EQ(reports.count(), 0u);
}

TEST(VariantWriter, SelfHoldingContainersEnd) {
	ReportCapture reports;
	Array a;
	a.push_back(a);
	EXPECT_EQ(written(a), std::string(101, '[') + "[]" + std::string(101, ']'));
	a.clear();

	Dictionary d;
	d[1] = d;
	std::string expected;
	for (int i = 0; i < 101; i++) {
		expected += "{\n1: ";
	}
	expected += "{}";
	for (int i = 0; i < 101; i++) {
		expected += "\n}";
	}
	EXPECT_EQ(written(d), expected);
	d.clear();
	EXPECT_EQ(reports.count(), 2u);
}

// ---------------------------------------------------------------------------------------------
// Objects.

// A stored property whose name needs escaping.
class QuotedNameProbe : public RefCounted {
	QZCLASS(QuotedNameProbe, RefCounted);

protected:
	bool _get(const StringName &p_name, Variant &r_ret) const {
		if (String(p_name) == "a\"b\\c") {
			r_ret = 7;
			return true;
		}
		return false;
	}
	void _get_property_list(List<PropertyInfo> *p_list) const {
		p_list->push_back(PropertyInfo(Variant::INT, "a\"b\\c", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_STORAGE));
	}
};

// Reading its stored property changes the dictionary being written: values change, a key goes,
// and enough keys come to make the map grow.
class MutatingProbe : public RefCounted {
	QZCLASS(MutatingProbe, RefCounted);

public:
	Dictionary target;

protected:
	bool _get(const StringName &p_name, Variant &r_ret) const {
		if (String(p_name) != "number") {
			return false;
		}
		Dictionary d = target;
		d["b"] = 5;
		d.erase("c");
		for (int i = 0; i < 64; i++) {
			d[i] = i;
		}
		r_ret = 1;
		return true;
	}
	void _get_property_list(List<PropertyInfo> *p_list) const {
		p_list->push_back(PropertyInfo(Variant::INT, "number", PROPERTY_HINT_NONE, "", PROPERTY_USAGE_STORAGE));
	}
};

class VariantWriterObjects : public testing::Test {
protected:
	static void SetUpTestSuite() {
		TextProbeClasses::ensure_registered();
		static bool registered = false;
		if (!registered) {
			registered = true;
			ClassDB::register_class<QuotedNameProbe>();
			ClassDB::register_class<MutatingProbe>();
		}
	}
};

TEST_F(VariantWriterObjects, ObjectFormWithStoredProperties) {
	Ref<TextProbe> probe;
	probe.instantiate();
	probe->number = 5;
	probe->other = arr({ 1, "a" });
	const std::string text = written(Variant(probe.ptr()));
	EXPECT_EQ(text, "Object(TextProbe,\"number\":5,\"other\":[1, \"a\"],\"script\":null)\n");

	const Variant back = read_back(String::from_utf8(text.c_str()), true);
	const TextProbe *copy = Object::cast_to<TextProbe>(back.get_validated_object());
	ASSERT_NE(copy, nullptr);
	EXPECT_NE(copy, probe.ptr());
	EXPECT_EQ(copy->number, 5);
	EXPECT_TRUE(copy->other == probe->other);
}

// The keys are those of the dictionary when its writing began; each value is read when written.
TEST_F(VariantWriterObjects, ObjectChangingTheDictionaryBeingWritten) {
	Ref<MutatingProbe> probe;
	probe.instantiate();
	Dictionary d;
	d["a"] = Variant(probe.ptr());
	d["b"] = 1;
	d["c"] = 2;
	probe->target = d;
	EXPECT_EQ(written(d), "{\n\"a\": Object(MutatingProbe,\"number\":1,\"script\":null)\n,\n\"b\": 5,\n\"c\": null\n}");
	probe->target = Dictionary();
}

TEST_F(VariantWriterObjects, FreedObjectIsNull) {
	PlainTextProbe *plain = memnew(PlainTextProbe);
	const Variant v(plain);
	EXPECT_EQ(written(v), "Object(PlainTextProbe,\"number\":0,\"script\":null)\n");
	memdelete(plain);
	EXPECT_EQ(written(v), "null");
	EXPECT_EQ(written(arr({ v })), "[null]");
}

TEST_F(VariantWriterObjects, ObjectHoldingItselfEnds) {
	Ref<TextProbe> probe;
	probe.instantiate();
	probe->other = Variant(probe.ptr());
	ReportCapture reports;
	const std::string text = written(Variant(probe.ptr()));
	probe->other = Variant();
	ASSERT_EQ(reports.count(), 1u);
	EXPECT_EQ(reports.reports[0].error, "Max recursion reached");
	std::string expected;
	for (int i = 0; i <= 100; i++) {
		expected += "Object(TextProbe,\"number\":0,\"other\":";
	}
	expected += "null";
	for (int i = 0; i <= 100; i++) {
		expected += ",\"script\":null)\n";
	}
	EXPECT_EQ(text, expected);
}

TEST_F(VariantWriterObjects, PropertyNamesAreEscaped) {
	Ref<QuotedNameProbe> probe;
	probe.instantiate();
	EXPECT_EQ(written(Variant(probe.ptr())), "Object(QuotedNameProbe,\"a\\\"b\\\\c\":7,\"script\":null)\n");
}

TEST_F(VariantWriterObjects, ResourcesByPathOrEncoder) {
	Ref<Resource> res;
	res.instantiate();
	// No path: the object form.
	EXPECT_EQ(written(Variant(res.ptr())).rfind("Object(Resource,", 0), 0u);

	res->set_path("res://dir/a\"b\\c.tres");
	EXPECT_EQ(written(Variant(res.ptr())), "Resource(\"res://dir/a\\\"b\\\\c.tres\")");
	EXPECT_EQ(written(arr({ Variant(res.ptr()) })), "[Resource(\"res://dir/a\\\"b\\\\c.tres\")]");

	// The caller's reference form comes first; an empty answer leaves the choice to the writer.
	const auto encode = [](void *p_userdata, const Ref<Resource> &p_resource) -> String {
		return *static_cast<bool *>(p_userdata) ? String("ExtResource(\"1\")") : String();
	};
	bool use_reference = true;
	String out;
	VariantWriter::write(Variant(res.ptr()), out, encode, &use_reference);
	EXPECT_EQ(str(out), "ExtResource(\"1\")");
	use_reference = false;
	out = "";
	VariantWriter::write(Variant(res.ptr()), out, encode, &use_reference);
	EXPECT_EQ(str(out), "Resource(\"res://dir/a\\\"b\\\\c.tres\")");

	// A built-in sub-resource path holds "::": the object form.
	res->set_path("res://scene.tscn::1");
	EXPECT_EQ(written(Variant(res.ptr())).rfind("Object(Resource,", 0), 0u);
	res->set_path("");
}
