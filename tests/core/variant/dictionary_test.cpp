#include "core/variant/dictionary.h"

#include "core/string/string_name.h"
#include "core/templates/list.h"
#include "core/variant/array.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace {

std::string text(const Variant &p_value) {
	return p_value.stringify().utf8().get_data();
}

Dictionary make(std::initializer_list<std::pair<Variant, Variant>> p_entries) {
	Dictionary d;
	for (const auto &e : p_entries) {
		d[e.first] = e.second;
	}
	return d;
}

} // namespace

TEST(Dictionary, Hello) {
	Dictionary d;
	d["a"] = 1;
	d["b"] = "two";
	EXPECT_EQ(d.size(), 2);
	EXPECT_TRUE(d.has("a"));
	EXPECT_EQ(int(d["a"]), 1);
	EXPECT_EQ(text(d.keys()), "[\"a\", \"b\"]");
	EXPECT_EQ(text(d.values()), "[1, \"two\"]");

	// Handles share one map; duplicate makes one that doesn't.
	Dictionary shared = d;
	shared["c"] = 3;
	EXPECT_EQ(d.size(), 3);
	Dictionary copy = d.duplicate();
	copy.erase("a");
	EXPECT_TRUE(d.has("a"));
}

TEST(Dictionary, NameKeysBecomeStrings) {
	Dictionary d;
	d[StringName("k")] = 1;
	EXPECT_TRUE(d.has("k"));
	EXPECT_TRUE(d.has(StringName("k")));
	EXPECT_EQ(d.keys()[0].get_type(), Variant::STRING);
	d["k"] = 2;
	EXPECT_EQ(d.size(), 1);
	EXPECT_EQ(int(d.get(StringName("k"), 0)), 2);
	EXPECT_TRUE(d.erase(StringName("k")));
	EXPECT_TRUE(d.is_empty());
}

TEST(Dictionary, KeysAreComparedByTypeAndContent) {
	Dictionary d;
	d[1] = "int";
	d[1.0] = "float";
	d[NAN] = "nan";
	Array key;
	key.push_back(1);
	d[key] = "array";
	EXPECT_EQ(d.size(), 4);
	EXPECT_EQ(text(d[1]), "int");
	EXPECT_EQ(text(d[1.0]), "float");
	EXPECT_EQ(text(d[NAN]), "nan");
	Array same_content;
	same_content.push_back(1);
	EXPECT_EQ(text(d[same_content]), "array");
	EXPECT_EQ(d.size(), 4);
}

TEST(Dictionary, InsertionOrder) {
	Dictionary d = make({ { "a", 1 }, { "b", 2 }, { "c", 3 } });
	d["b"] = 20;
	d.erase("a");
	EXPECT_EQ(text(d.keys()), "[\"b\", \"c\"]");
	d["a"] = 1;
	EXPECT_EQ(text(d.keys()), "[\"b\", \"c\", \"a\"]");
	EXPECT_EQ(text(d.values()), "[20, 3, 1]");

	List<Variant> keys;
	d.get_key_list(&keys);
	ASSERT_EQ(keys.size(), 3);
	EXPECT_EQ(text(keys.front()->get()), "b");
}

TEST(Dictionary, Next) {
	Dictionary d;
	EXPECT_EQ(d.next(nullptr), nullptr);
	d["a"] = 1;
	d["b"] = 2;
	const Variant *k = d.next(nullptr);
	ASSERT_NE(k, nullptr);
	EXPECT_EQ(text(*k), "a");
	k = d.next(k);
	ASSERT_NE(k, nullptr);
	EXPECT_EQ(text(*k), "b");
	EXPECT_EQ(d.next(k), nullptr);
	const Variant absent = "z";
	EXPECT_EQ(d.next(&absent), nullptr);
	// next looks its key up as given: a name is not the string key.
	const Variant name = StringName("a");
	EXPECT_TRUE(d.has(name));
	EXPECT_EQ(d.next(&name), nullptr);
}

TEST(Dictionary, Reading) {
	Dictionary d = make({ { "a", 1 } });
	EXPECT_EQ(int(d.get("missing", 7)), 7);
	EXPECT_EQ(d.get_value_ptr("missing"), nullptr);
	EXPECT_EQ(d.lookup_value("missing"), nullptr);
	EXPECT_EQ(d.size(), 1);
	ASSERT_NE(d.get_value_ptr("a"), nullptr);
	*d.get_value_ptr("a") = 5;
	EXPECT_EQ(int(d["a"]), 5);

	// The const access adds a missing key with a nil value on a writable dictionary.
	const Dictionary &cd = d;
	EXPECT_EQ(cd["new"].get_type(), Variant::NIL);
	EXPECT_EQ(d.size(), 2);

	Array keys;
	EXPECT_TRUE(d.has_all(keys));
	keys.push_back("a");
	EXPECT_TRUE(d.has_all(keys));
	keys.push_back("zz");
	EXPECT_FALSE(d.has_all(keys));
}

TEST(Dictionary, Merge) {
	Dictionary base = make({ { "a", 0 }, { "b", 2 } });
	Dictionary other = make({ { "a", 1 }, { "c", 3 } });
	Dictionary kept = base.duplicate();
	kept.merge(other, false);
	EXPECT_EQ(text(kept.keys()), "[\"a\", \"b\", \"c\"]");
	EXPECT_EQ(text(kept.values()), "[0, 2, 3]");
	Dictionary overwritten = base.duplicate();
	overwritten.merge(other, true);
	EXPECT_EQ(text(overwritten.values()), "[1, 2, 3]");
	overwritten.merge(overwritten, true);
	EXPECT_EQ(text(overwritten.values()), "[1, 2, 3]");
}

TEST(Dictionary, Duplicates) {
	Array inner;
	inner.push_back(1);
	Dictionary d = make({ { "k", inner } });
	Dictionary shallow = d.duplicate(false);
	Dictionary deep = d.duplicate(true);
	shallow["extra"] = 1;
	EXPECT_FALSE(d.has("extra"));
	inner.push_back(2);
	EXPECT_EQ(text(shallow["k"]), "[1, 2]");
	EXPECT_EQ(text(deep["k"]), "[1]");
}

TEST(Dictionary, HashesAndKeyEquality) {
	EXPECT_EQ(Dictionary().hash(), 0x78BB1568u);
	Dictionary ab = make({ { "a", 1 }, { "b", 2 } });
	Dictionary ba = make({ { "b", 2 }, { "a", 1 } });
	EXPECT_TRUE(ab.recursive_equal(ba, 0));
	EXPECT_NE(ab.hash(), ba.hash());
	EXPECT_EQ(ab.hash(), make({ { "a", 1 }, { "b", 2 } }).hash());
	EXPECT_FALSE(ab.recursive_equal(make({ { "a", 1 }, { "b", 2.0 } }), 0));
	EXPECT_FALSE(ab.recursive_equal(make({ { "a", 1 }, { "c", 2 } }), 0));
	EXPECT_FALSE(ab.recursive_equal(make({ { "a", 1 } }), 0));
}

TEST(Dictionary, DeepCopyStopsBelowAHundredLevels) {
	Dictionary top;
	Dictionary level = top;
	for (int i = 0; i < 101; i++) {
		Dictionary next;
		level["next"] = next;
		level = next;
	}
	level["end"] = true;

	ReportCapture rc;
	Dictionary copy = top.duplicate(true);
	ASSERT_EQ(rc.count(), 1u);
	EXPECT_EQ(rc.reports[0].error, "Max recursion reached");
	EXPECT_EQ(rc.reports[0].function, "recursive_duplicate");
	EXPECT_EQ(rc.reports[0].file, "core/variant/dictionary.cpp");
	Dictionary walk = copy;
	for (int i = 0; i < 101; i++) {
		ASSERT_TRUE(walk.has("next")) << i;
		walk = walk["next"];
	}
	EXPECT_TRUE(walk.is_empty());
}

TEST(Dictionary, SelfContainingDictionariesStop) {
	Dictionary a;
	a["x"] = a;
	a["y"] = a;
	Dictionary b;
	b["x"] = b;
	b["y"] = b;

	ReportCapture rc;
	Dictionary copy = a.duplicate(true);
	EXPECT_EQ(rc.count(), 0u);
	EXPECT_TRUE(Dictionary(copy["x"]).recursive_equal(copy, 0));
	copy["z"] = 1;
	EXPECT_FALSE(a.has("z"));

	a.hash();
	EXPECT_GE(rc.count(), 1u);
	EXPECT_EQ(rc.last_error(), "Max recursion reached");
	rc.clear();
	EXPECT_TRUE(a.recursive_equal(b, 0));
	EXPECT_GE(rc.count(), 1u);

	a.clear();
	b.clear();
	copy.clear();
}

// Read-only dictionaries.

TEST(Dictionary, ReadOnlyRefusesChanges) {
	Dictionary d = make({ { "a", 1 }, { "b", 2 } });
	d.make_read_only();
	ReportCapture rc;

	EXPECT_FALSE(d.erase("a"));
	ASSERT_EQ(rc.count(), 1u);
	EXPECT_EQ(rc.reports[0].function, "erase");
	EXPECT_EQ(rc.reports[0].file, "core/variant/dictionary.cpp");
	EXPECT_EQ(rc.reports[0].error, "Condition \"_p->read_only\" is true. Returning: false");
	EXPECT_EQ(rc.reports[0].message, "Dictionary is in read-only state.");

	d.clear();
	ASSERT_EQ(rc.count(), 2u);
	EXPECT_EQ(rc.reports[1].function, "clear");
	EXPECT_EQ(rc.reports[1].error, "Condition \"_p->read_only\" is true.");
	EXPECT_EQ(rc.reports[1].message, "Dictionary is in read-only state.");

	// Merging changes nothing and reports nothing.
	d.merge(make({ { "a", 7 }, { "c", 3 } }), true);
	EXPECT_EQ(rc.count(), 2u);

	// Writes through references land in a scratch value; missing keys are not added.
	d["a"] = 10;
	d["new"] = 5;
	*d.get_value_ptr("b") = 20;
	EXPECT_EQ(int(d["a"]), 1);
	EXPECT_EQ(int(d["b"]), 2);
	EXPECT_EQ(d["new"].get_type(), Variant::NIL);
	EXPECT_EQ(text(d.keys()), "[\"a\", \"b\"]");
	EXPECT_EQ(rc.count(), 2u);
}

TEST(Dictionary, CopyOfReadOnlyIsWritable) {
	Dictionary source = make({ { "b", 2 }, { "a", 1 } });
	source.make_read_only();
	Dictionary copy = source;
	EXPECT_FALSE(copy.is_read_only());
	copy["c"] = 3;
	copy["a"] = 10;
	EXPECT_EQ(text(copy.keys()), "[\"b\", \"a\", \"c\"]");
	EXPECT_EQ(text(source.keys()), "[\"b\", \"a\"]");
	EXPECT_EQ(int(source["a"]), 1);

	Dictionary deep = source.duplicate(true);
	EXPECT_FALSE(deep.is_read_only());

	Dictionary self = source;
	self.make_read_only();
	Dictionary &alias = self;
	self = alias;
	EXPECT_FALSE(self.is_read_only());
	EXPECT_EQ(self.size(), 2);
}
