#include "core/io/resource_copy.h"

#include "resource_files_env.h"

#include <string>

static std::string u8(const String &p_str) {
	return p_str.utf8().get_data();
}

class ResourceCopyTest : public ResourceFilesTest {};

TEST_F(ResourceCopyTest, Hello) {
	Ref<TreeRes> r = make_tree(3, "copy me");
	r->set_path("res://hello_copy.res");
	Ref<Resource> d = r->duplicate();
	Ref<TreeRes> copy(Object::cast_to<TreeRes>(d.ptr()));
	ASSERT_TRUE(copy.is_valid());
	EXPECT_NE(copy, r);
	EXPECT_EQ(copy->number, 3);
	EXPECT_EQ(u8(copy->text), "copy me");
	EXPECT_EQ(u8(copy->get_path()), "");
	EXPECT_TRUE(ClassDB::has_method("Resource", "duplicate"));
}

TEST_F(ResourceCopyTest, WhatDuplicateShares) {
	Ref<TreeRes> sub = make_tree(1, "sub");
	Ref<TreeRes> own = make_tree(2, "own");
	Ref<TreeRes> r = make_tree(0, "r");
	r->child = Variant(sub.ptr());
	r->own = Variant(own.ptr());
	Array nested;
	nested.push_back(1);
	r->items.push_back(nested);

	Ref<TreeRes> shallow(Object::cast_to<TreeRes>(ResourceCopy::duplicate(r.ptr()).ptr()));
	EXPECT_EQ(shallow->child_res(), sub);
	EXPECT_NE(shallow->own.get_validated_object(), own.ptr());
	EXPECT_EQ(Object::cast_to<TreeRes>(shallow->own.get_validated_object())->number, 2);
	shallow->items.push_back(5);
	EXPECT_EQ(r->items.size(), 1);
	Array shallow_nested = shallow->items[0];
	shallow_nested.push_back(2);
	EXPECT_EQ(nested.size(), 2); // Nested containers are shared unless deep.

	Ref<TreeRes> deep(Object::cast_to<TreeRes>(ResourceCopy::duplicate(r.ptr(), true).ptr()));
	ASSERT_TRUE(deep->child_res().is_valid());
	EXPECT_NE(deep->child_res(), sub);
	EXPECT_EQ(deep->child_res()->number, 1);
	Array deep_nested = deep->items[0];
	deep_nested.push_back(3);
	EXPECT_EQ(nested.size(), 2);
}

TEST_F(ResourceCopyTest, LocalSceneCopiesAreSharedThroughTheCache) {
	Ref<TreeRes> local = make_tree(1, "local");
	local->set_local_to_scene(true);
	Ref<TreeRes> shared = make_tree(2, "shared");
	Ref<TreeRes> r = make_tree(0, "r");
	r->child = Variant(local.ptr());
	r->own = Variant(local.ptr());
	r->items.push_back(Variant(shared.ptr()));

	ResourceRemapCache cache;
	Ref<TreeRes> copy(Object::cast_to<TreeRes>(ResourceCopy::duplicate_for_local_scene(r.ptr(), nullptr, cache).ptr()));
	ASSERT_TRUE(copy.is_valid());
	EXPECT_NE(copy->child_res(), local);
	EXPECT_EQ(copy->child.get_validated_object(), copy->own.get_validated_object());
	EXPECT_EQ(copy->items[0].get_validated_object(), shared.ptr());
	EXPECT_EQ(cache.size(), 1u);

	ResourceRemapCache attached;
	ResourceCopy::attach_to_local_scene(r.ptr(), nullptr, attached);
	ASSERT_EQ(attached.size(), 1u);
	EXPECT_EQ(attached[local], local);
}

TEST_F(ResourceCopyTest, CopyFromAndReload) {
	Ref<TreeRes> target = make_tree(1, "target");
	target->set_path("res://target.res");
	target->set_name("old");
	Ref<TreeRes> source = make_tree(2, "source");
	source->set_name("new");
	EXPECT_EQ(ResourceCopy::copy_from(target.ptr(), source), OK);
	EXPECT_EQ(target->number, 2);
	EXPECT_EQ(u8(target->get_name()), "new");
	EXPECT_EQ(u8(target->get_path()), "res://target.res");

	Ref<Resource> other;
	other.instantiate();
	EXPECT_EQ(ResourceCopy::copy_from(target.ptr(), other), ERR_INVALID_PARAMETER);
	ReportCapture capture;
	EXPECT_EQ(ResourceCopy::copy_from(target.ptr(), Ref<Resource>()), ERR_INVALID_PARAMETER);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"p_resource.is_null()\" is true. Returning: ERR_INVALID_PARAMETER");

	// Reloading reads the file into the same object; resources stored inside files are left alone.
	Ref<TreeRes> on_disk = make_tree(9, "disk");
	ASSERT_EQ(ResourceSaver::save("res://target.res", on_disk), OK);
	ResourceCopy::reload_from_file(target.ptr());
	EXPECT_EQ(target->number, 9);
	EXPECT_EQ(u8(target->get_path()), "res://target.res");
	target->number = 4;
	target->set_path("res://target.res::Sub_abcde");
	ResourceCopy::reload_from_file(target.ptr());
	EXPECT_EQ(target->number, 4);
}
