#include "core/io/packed_data_container.h"

#include "core/io/marshalls.h"
#include "core/math/color.h"
#include "core/math/vector2i.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "file_test_env.h"
#include "test_utils.h"
#include "tests/core/variant/value_samples.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

Array arr(std::initializer_list<Variant> p_items) {
	Array out;
	for (const Variant &v : p_items) {
		out.push_back(v);
	}
	return out;
}

PackedInt32Array ints123() {
	PackedInt32Array out;
	out.push_back(1);
	out.push_back(2);
	out.push_back(3);
	return out;
}

Ref<PackedDataContainerRef> view_of(const Variant &p_value) {
	return Ref<PackedDataContainerRef>(Object::cast_to<PackedDataContainerRef>(p_value.get_validated_object()));
}

Ref<PackedDataContainer> packed(const Variant &p_value) {
	Ref<PackedDataContainer> pdc;
	pdc.instantiate();
	EXPECT_EQ(pdc->pack(p_value), OK);
	return pdc;
}

Ref<PackedDataContainer> from_bytes(const std::vector<uint8_t> &p_bytes) {
	Ref<PackedDataContainer> pdc;
	pdc.instantiate();
	Vector<uint8_t> bytes;
	for (uint8_t b : p_bytes) {
		bytes.push_back(b);
	}
	pdc->set("__data__", bytes);
	return pdc;
}

std::vector<uint8_t> bytes_of(const Ref<PackedDataContainer> &p_pdc) {
	const Vector<uint8_t> data = p_pdc->get("__data__");
	return std::vector<uint8_t>(data.ptr(), data.ptr() + data.size());
}

// Walks an object the way a script loop does, through the three iteration methods.
std::vector<Variant> walk(Object *p_obj) {
	std::vector<Variant> out;
	Array iter;
	iter.push_back(Variant());
	Callable::CallError ce;
	const Variant arg = iter;
	const Variant *args[1] = { &arg };
	if (!bool(p_obj->callp("_iter_init", args, 1, ce))) {
		return out;
	}
	do {
		const Variant pos = iter[0];
		const Variant *pargs[1] = { &pos };
		out.push_back(p_obj->callp("_iter_get", pargs, 1, ce));
	} while (bool(p_obj->callp("_iter_next", args, 1, ce)) && out.size() < 1000);
	return out;
}

TEST(PackedDataContainerTest, HelloPackAndIndex) {
	Array root;
	root.push_back("a");
	root.push_back(42);
	Ref<PackedDataContainer> pdc = packed(root);
	EXPECT_EQ(pdc->size(), 2);
	bool valid = false;
	EXPECT_EQ(String(pdc->get_by_key(0, &valid)), "a");
	EXPECT_TRUE(valid);
	EXPECT_EQ(int(pdc->get_by_key(1)), 42);
}

TEST(PackedDataContainerTest, ExactLayoutsOfSmallTrees) {
	Array twice;
	twice.push_back("a");
	twice.push_back("a");
	// The string is stored once; both slots point at it.
	EXPECT_EQ(bytes_of(packed(twice)), (std::vector<uint8_t>{ 0xFE, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0x10, 0, 0, 0, 0x10, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 0x61, 0, 0, 0 }));
	EXPECT_EQ(bytes_of(packed(Dictionary())), (std::vector<uint8_t>{ 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0 }));
	Ref<PackedDataContainer> empty = packed(Array());
	EXPECT_EQ(empty->size(), 0);
	EXPECT_TRUE(walk(empty.ptr()).empty());
}

TEST(PackedDataContainerTest, NestedTreesRoundTrip) {
	Dictionary inner;
	inner["x"] = 1.5;
	inner[7] = ints123();
	Array list;
	list.push_back(inner);
	list.push_back(Array());
	list.push_back(Vector2i(3, 4));
	list.push_back(Color(1, 0, 0));
	Dictionary root;
	for (int i = 0; i < 20; i++) {
		root[vformat("key%d", i)] = i;
	}
	root["list"] = list;
	Ref<PackedDataContainer> pdc = packed(root);
	EXPECT_EQ(pdc->size(), 21);

	// Keys come back in ascending hash order, each once.
	const std::vector<Variant> keys = walk(pdc.ptr());
	ASSERT_EQ(keys.size(), 21u);
	for (size_t i = 1; i < keys.size(); i++) {
		EXPECT_LE(keys[i - 1].recursive_hash(0), keys[i].recursive_hash(0));
	}
	for (int i = 0; i < 20; i++) {
		EXPECT_EQ(int(pdc->get_by_key(vformat("key%d", i))), i);
	}

	Ref<PackedDataContainerRef> l = view_of(pdc->get_by_key("list"));
	ASSERT_TRUE(l.is_valid());
	EXPECT_EQ(l->size(), 4);
	EXPECT_FALSE(l->call("_is_dictionary"));
	Ref<PackedDataContainerRef> d = view_of(l->get_by_key(0));
	ASSERT_TRUE(d.is_valid());
	EXPECT_TRUE(d->call("_is_dictionary"));
	EXPECT_EQ(d->size(), 2);
	EXPECT_EQ(double(d->get_by_key("x")), 1.5);
	EXPECT_EQ(PackedInt32Array(d->get_by_key(7)), ints123());
	EXPECT_EQ(Vector2i(l->get_by_key(2)), Vector2i(3, 4));
	EXPECT_EQ(Color(l->get_by_key(3)), Color(1, 0, 0));
	EXPECT_EQ(view_of(l->get_by_key(1))->size(), 0);

	// Two reads give two views of the same bytes.
	EXPECT_NE(view_of(l->get_by_key(0)).ptr(), d.ptr());

	// The stored property carries the whole tree.
	Ref<PackedDataContainer> copy = from_bytes(bytes_of(pdc));
	EXPECT_EQ(view_of(copy->get_by_key("list"))->size(), 4);
}

TEST(PackedDataContainerTest, KeyRules) {
	Array a;
	a.push_back("zero");
	a.push_back("one");
	Ref<PackedDataContainer> pdc = packed(a);
	const struct {
		Variant key;
		bool valid;
		const char *value;
	} cases[] = { { 1.7, true, "one" }, { 0, true, "zero" }, { -1, false, "" }, { 2, false, "" }, { "1", false, "" } };
	Ref<PackedDataContainer> outer = packed(arr({ a }));
	Ref<PackedDataContainerRef> view = view_of(outer->get_by_key(0));
	for (const auto &c : cases) {
		bool valid = !c.valid;
		const Variant got = view->get_by_key(c.key, &valid);
		EXPECT_EQ(c.valid ? String(got) : String(Variant::get_type_name(got.get_type())), c.valid ? String(c.value) : String("Nil")) << to_std(String(c.key));
		EXPECT_EQ(valid, c.valid) << to_std(String(c.key));
	}

	// Only the container itself falls back to its properties.
	pdc->set_name("named");
	bool valid = false;
	EXPECT_EQ(String(pdc->get_by_key("resource_name", &valid)), "named");
	EXPECT_TRUE(valid);
	pdc->get_by_key("no_such_thing", &valid);
	EXPECT_FALSE(valid);

	// Process-bound values are stored as nil.
	Array odd;
	odd.push_back(Variant(static_cast<const Object *>(pdc.ptr())));
	odd.push_back(Callable());
	Ref<PackedDataContainer> p2 = packed(odd);
	EXPECT_EQ(p2->get_by_key(0, &valid).get_type(), Variant::NIL);
	EXPECT_TRUE(valid);
	EXPECT_EQ(p2->get_by_key(1).get_type(), Variant::NIL);
}

TEST(PackedDataContainerTest, IterationEdges) {
	// A plain root has nothing to walk.
	Ref<PackedDataContainer> plain = packed(5);
	EXPECT_EQ(plain->size(), -1);
	EXPECT_TRUE(walk(plain.ptr()).empty());

	Array a;
	a.push_back(1);
	Ref<PackedDataContainer> pdc = packed(a);
	Callable::CallError ce;
	for (Array state : { arr({ 1 }), arr({ 5 }), arr({ 0, 0 }), Array() }) {
		const Variant arg = state;
		const Variant *args[1] = { &arg };
		EXPECT_FALSE(bool(pdc->callp("_iter_next", args, 1, ce)));
		if (state.size() == 1) {
			EXPECT_EQ(int(state[0]), int(Array(arg)[0]));
		}
	}
	EXPECT_EQ(pdc->call("_iter_get", 3).get_type(), Variant::NIL);
}

TEST(PackedDataContainerTest, EveryValueTypeReadsBack) {
	for (int t = 0; t < int(Variant::VARIANT_MAX); t++) {
		const Variant::Type type = Variant::Type(t);
		SCOPED_TRACE(Variant::get_type_name(type).utf8().get_data());
		const Variant value = value_samples::sample(type);
		Array root;
		root.push_back(value);
		Dictionary by_key;
		by_key["v"] = value;
		root.push_back(by_key);
		Ref<PackedDataContainer> pdc = packed(root);
		const Variant direct = pdc->get_by_key(0);
		const Variant keyed = view_of(pdc->get_by_key(1))->get_by_key("v");
		if (type == Variant::OBJECT || type == Variant::RID || type == Variant::CALLABLE || type == Variant::SIGNAL) {
			// Bound to the running process: stored as nil.
			EXPECT_EQ(direct.get_type(), Variant::NIL);
			EXPECT_EQ(keyed.get_type(), Variant::NIL);
			continue;
		}
		if (type == Variant::ARRAY || type == Variant::DICTIONARY) {
			// Containers come back as views over the packed bytes.
			Ref<PackedDataContainerRef> view = view_of(direct);
			ASSERT_TRUE(view.is_valid());
			EXPECT_EQ(view->size(), type == Variant::ARRAY ? 2 : 1);
			EXPECT_EQ(int(view->get_by_key(type == Variant::ARRAY ? Variant(0) : Variant(1))), type == Variant::ARRAY ? 1 : 2);
			continue;
		}
		EXPECT_EQ(direct.get_type(), type);
		EXPECT_TRUE(direct == value) << direct.stringify().utf8().get_data();
		EXPECT_TRUE(keyed == value);
	}
}

TEST(PackedDataContainerTest, DepthIsCappedAtTheRecursionLimit) {
	// A root and 1,024 containers below it pack, like the binary encoding; one more is refused.
	Array root;
	Array inner = root;
	for (int depth = 0; depth < Variant::MAX_RECURSION_DEPTH; depth++) {
		Array next;
		inner.push_back(next);
		inner = next;
	}
	inner.push_back("bottom");
	Ref<PackedDataContainer> pdc = packed(root);
	Ref<PackedDataContainerRef> view = view_of(pdc->get_by_key(0));
	for (int depth = 1; depth < Variant::MAX_RECURSION_DEPTH; depth++) {
		ASSERT_TRUE(view.is_valid()) << depth;
		view = view_of(view->get_by_key(0));
	}
	ASSERT_TRUE(view.is_valid());
	EXPECT_EQ(String(view->get_by_key(0)), "bottom");

	inner.clear();
	inner.push_back(Dictionary());
	ReportCapture capture;
	EXPECT_EQ(pdc->pack(root), ERR_INVALID_PARAMETER);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Packing a value nested deeper than the limit; a container may hold itself.");
}

TEST(PackedDataContainerTest, CyclicValuesAreRefused) {
	Array self;
	self.push_back(1);
	self.push_back(self);
	Ref<PackedDataContainer> pdc = packed(arr({ 7 }));
	ReportCapture capture;
	EXPECT_EQ(pdc->pack(self), ERR_INVALID_PARAMETER);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Packing a value nested deeper than the limit; a container may hold itself.");
	EXPECT_EQ(int(pdc->get_by_key(0)), 7);
	self.clear();
}

TEST(PackedDataContainerTest, DamagedBuffersAreReportedNeverFollowed) {
	ReportCapture capture;
	Ref<PackedDataContainer> never;
	never.instantiate();
	EXPECT_EQ(never->size(), 0);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.last_error(), "Condition \"p_ofs + 4 > (uint32_t)data.size()\" is true. Returning: 0");
	EXPECT_EQ(capture.reports[0].function, "_size");
	EXPECT_EQ(capture.reports[0].file, "core/io/packed_data_container.cpp");

	const struct {
		const char *name;
		std::vector<uint8_t> bytes;
		const char *error;
	} cases[] = {
		{ "count past the end", { 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F, 0, 0, 0, 0 }, "Condition \"count * slot > data.size() - (count_ofs + 4)\" is true. Returning: 0" },
		{ "no count", { 0xFF, 0xFF, 0xFF, 0xFF, 1, 0 }, "Condition \"count_ofs + 4 > (uint32_t)data.size()\" is true. Returning: 0" },
	};
	for (const auto &c : cases) {
		capture.clear();
		Ref<PackedDataContainer> pdc = from_bytes(c.bytes);
		EXPECT_EQ(pdc->size(), 0) << c.name;
		ASSERT_EQ(capture.count(), 1u) << c.name;
		EXPECT_EQ(capture.last_error(), c.error) << c.name;
		EXPECT_TRUE(walk(pdc.ptr()).empty()) << c.name;
	}

	// An element offset outside the buffer, and one at a record that does not decode.
	capture.clear();
	Ref<PackedDataContainer> bad = from_bytes({ 0xFE, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF, 16, 0, 0, 0, 4, 0, 0, 0, 0xFF, 0, 0, 0 });
	bool valid = true;
	EXPECT_EQ(bad->get_by_key(0, &valid).get_type(), Variant::NIL);
	ASSERT_GE(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"p_ofs + 4 > (uint32_t)data.size()\" is true. Returning: Variant()");
	EXPECT_EQ(capture.reports[0].function, "_get_at_ofs");
	capture.clear();
	const std::vector<Variant> items = walk(bad.ptr());
	ASSERT_EQ(items.size(), 2u);
	EXPECT_EQ(items[1].get_type(), Variant::NIL);
	ASSERT_GE(capture.count(), 2u);
	EXPECT_EQ(capture.reports.back().message, "Error when trying to decode Variant.");
	EXPECT_EQ(capture.reports.back().error, "Condition \"err != OK\" is true. Returning: Variant()");
}

} // namespace
