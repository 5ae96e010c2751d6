#include "core/variant/dictionary.h"

#include "core/string/string_name.h"
#include "core/templates/list.h"
#include "core/variant/array.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <iterator>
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

// Nil, bool, int and float keys: every zero is one key and every NaN another; numbers of
// different types never meet. Rewriting a key keeps its place.
TEST(Dictionary, SimpleKeysOfMixedTypes) {
	const Variant keys[] = {
		Variant(), false, 0, 0.0, -0.0, true, 1, 1.0, NAN, -NAN, INT64_MIN, INT64_MAX, int64_t(1) << 32, "0",
	};
	Dictionary d;
	for (int i = 0; i < int(std::size(keys)); i++) {
		d[keys[i]] = i;
	}
	EXPECT_EQ(text(d.values()), "[0, 1, 2, 4, 5, 6, 7, 9, 10, 11, 12, 13]");
	const std::pair<Variant, int> lookups[] = {
		{ Variant(), 0 }, { false, 1 }, { 0, 2 }, { 0.0, 4 }, { -0.0, 4 }, { true, 5 }, { 1, 6 }, { 1.0, 7 },
		{ NAN, 9 }, { INT64_MIN, 10 }, { INT64_MAX, 11 }, { int64_t(1) << 32, 12 }, { "0", 13 },
	};
	for (const auto &l : lookups) {
		EXPECT_EQ(int(d.get(l.first, -1)), l.second) << text(l.first);
	}
	EXPECT_FALSE(d.has(2));
	EXPECT_FALSE(d.has(2.0));
	EXPECT_FALSE(d.has(int64_t(1) << 33));
}

// Integer and float keys of equal value side by side, through many growths of the table.
TEST(Dictionary, ManyIntAndFloatKeys) {
	constexpr int count = 3000;
	Dictionary d;
	for (int i = 0; i < count; i++) {
		d[int64_t(i) * 7919] = i;
		d[double(i) * 7919] = -i;
	}
	ASSERT_EQ(d.size(), 2 * count);
	for (int i = 0; i < count; i++) {
		ASSERT_EQ(int(*d.lookup_value(int64_t(i) * 7919)), i);
		ASSERT_EQ(int(*d.lookup_value(double(i) * 7919)), -i);
	}
	EXPECT_EQ(int(d.keys()[1]), 0);
	EXPECT_EQ(d.keys()[1].get_type(), Variant::FLOAT);
	EXPECT_EQ(d.lookup_value(int64_t(count) * 7919), nullptr);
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

// Operation scripts replayed against an insertion-ordered reference map (a python dict), int and
// String keys mixed: "+k=v" sets, "-k" erases a present key, "-k?" erases an absent one.
TEST(Dictionary, ReplayedScriptsAgreeWithAReferenceMap) {
	struct Script {
		const char *ops;
		const char *keys;
		const char *values;
	};
	const Script scripts[] = {
		{ "+k1=76 -k6? +k7=75 +k0=14 +1=87 +5=32 +k5=95 +k1=11 +4=18 -4 -5 +k7=54 +7=67 +k6=61 +k0=98 "
		  "+k0=66 -k1 +2=29 -k1? +k7=69 +k6=39 +k7=51 +k4=1 +k7=62 +3=62 +k7=71 -k0 +1=91 -4? -k6 "
		  "+k1=63 +k3=52 +0=57 +k1=25 +k0=34 -5? +k7=17 +k7=76 -4? -k2? -k4 +k2=25 +1=9 +k5=98 -k0 "
		  "+4=15 +k7=21 +3=43 +k3=8 +0=22 +0=96 -k7 -k2 +2=23 +k6=10 +2=33 +6=22 +7=67 -k4? -3",
			"[1, \"k5\", 7, 2, \"k1\", \"k3\", 0, 4, \"k6\", 6]", "[9, 98, 67, 33, 25, 8, 96, 15, 10, 22]" },
		{ "+k7=52 +k2=45 -k5? +3=91 +k3=72 +2=33 +6=87 +k5=23 -k1? +1=40 +4=52 -4 +1=39 +5=58 -k0? "
		  "+k3=54 -k1? -4? -5 -0? +1=53 +k0=43 +k0=14 +1=16 +4=74 +6=30 -k3 +k0=69 -k6? -3 "
		  "+7=40 +k1=70 +4=66 -5? -3? -k2 -k6? +k3=35 +3=58 -k7 -4 -2 +k5=66 -k0 +k5=33 "
		  "+k1=2 +k4=50 +k2=13 +6=33 +3=37 +4=49 +k0=82 +6=98 -k2 +k5=20 +k1=90 -k0 +4=19 +3=41 +1=78",
			"[6, \"k5\", 1, 7, \"k1\", \"k3\", 3, \"k4\", 4]", "[98, 20, 78, 40, 90, 35, 41, 50, 19]" },
		{ "+1=63 +k3=87 -5? -k1? -k4? +5=71 +7=22 +7=88 -5 -6? +2=42 -5? -4? -3? +1=73 "
		  "+6=70 -6 -k7? -3? -k0? -0? -2 -k6? -7 +k3=84 -4? -k7? -5? -k0? +k3=26 "
		  "-k2? +k6=87 +2=34 -0? -k3 -5? +7=41 -k0? +k7=32 -7 +6=74 +k6=92 -k4? -5? -5? "
		  "-k2? -k6 -3? +k6=67 +k3=34 -7? -5? -3? +k2=16 -k0? -k4? -2 -5? +k0=87 +k7=3",
			"[1, \"k7\", 6, \"k6\", \"k3\", \"k2\", \"k0\"]", "[73, 3, 74, 67, 34, 16, 87]" },
	};
	for (const Script &script : scripts) {
		Dictionary d;
		for (const String &op : String(script.ops).split(" ", false)) {
			const bool set = op[0] == '+';
			String body = op.substr(1);
			const bool absent = body.ends_with("?");
			if (absent) {
				body = body.substr(0, body.length() - 1);
			}
			String key_text = set ? body.get_slice("=", 0) : body;
			const Variant key = key_text.is_valid_int() ? Variant(key_text.to_int()) : Variant(key_text);
			if (set) {
				d[key] = body.get_slice("=", 1).to_int();
			} else {
				EXPECT_EQ(d.erase(key), !absent) << text(op);
			}
		}
		EXPECT_EQ(text(d.keys()), script.keys);
		EXPECT_EQ(text(d.values()), script.values);
	}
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

TEST(Dictionary, NextEntryWalksInPlace) {
	const Variant *key = nullptr;
	const Variant *value = nullptr;
	EXPECT_EQ(Dictionary().next_entry(nullptr, key, value), nullptr);

	// Insertion order, a reassigned key keeping its place, an erased one gone; read-only too.
	for (bool read_only : { false, true }) {
		Dictionary d;
		d["a"] = 1;
		d[2] = "two";
		d["c"] = 3;
		d["a"] = 4;
		d.erase(2);
		d[5.5] = Array();
		if (read_only) {
			d.make_read_only();
		}
		std::string walked;
		for (const void *e = d.next_entry(nullptr, key, value); e; e = d.next_entry(e, key, value)) {
			EXPECT_EQ(d.lookup_value(*key), value);
			walked += text(*key) + "=" + text(*value) + " ";
		}
		EXPECT_EQ(walked, "a=4 c=3 5.5=[] ");
	}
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
	// Equal as keys whatever the order of insertion, so equal hashes.
	EXPECT_EQ(ab.hash(), ba.hash());
	EXPECT_NE(ab.hash(), make({ { "a", 2 }, { "b", 1 } }).hash());
	EXPECT_NE(ab.hash(), make({ { "a", 1 } }).hash());
	Dictionary outer;
	outer[Variant(ab)] = "found";
	EXPECT_EQ(text(outer.get(Variant(ba), "missing")), "found");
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
	EXPECT_FALSE(a.recursive_equal(b, 0));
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

	// Merging is refused as a whole.
	d.merge(make({ { "a", 7 }, { "c", 3 } }), true);
	ASSERT_EQ(rc.count(), 3u);
	EXPECT_EQ(rc.reports[2].function, "merge");
	EXPECT_EQ(rc.reports[2].error, "Condition \"_p->read_only\" is true.");
	EXPECT_EQ(rc.reports[2].message, "Dictionary is in read-only state.");
	EXPECT_EQ(int(d["a"]), 1);
	EXPECT_FALSE(d.has("c"));

	// Writes through references land in a scratch value; missing keys are not added.
	d["a"] = 10;
	d["new"] = 5;
	*d.get_value_ptr("b") = 20;
	EXPECT_EQ(int(d["a"]), 1);
	EXPECT_EQ(int(d["b"]), 2);
	EXPECT_EQ(d["new"].get_type(), Variant::NIL);
	EXPECT_EQ(text(d.keys()), "[\"a\", \"b\"]");
	EXPECT_EQ(rc.count(), 3u);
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
