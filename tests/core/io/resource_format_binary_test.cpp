#include "resource_files_env.h"

#include "file_size_limit.h"

#include "core/io/compression.h"
#include "core/math/color.h"
#include "core/math/vector2i.h"

#include <zstd.h>

#include <cmath>
#include <string>
#include <vector>

static std::string u8(const String &p_str) {
	return p_str.utf8().get_data();
}

// A saved tree: main resource, a built-in sub-resource reached twice, one external resource.
class BinaryFormatTest : public ResourceFilesTest {};

TEST_F(BinaryFormatTest, Hello) {
	Ref<TreeRes> r = make_tree(42, "hello");
	ASSERT_EQ(ResourceSaver::save("res://hello.res", r), OK);
	Ref<Resource> loaded = ResourceLoader::load("res://hello.res", "", ResourceFormatLoader::CACHE_MODE_IGNORE);
	ASSERT_TRUE(loaded.is_valid());
	Ref<TreeRes> tree(Object::cast_to<TreeRes>(loaded.ptr()));
	ASSERT_TRUE(tree.is_valid());
	EXPECT_EQ(tree->number, 42);
	EXPECT_EQ(u8(tree->text), "hello");
	EXPECT_EQ(u8(tree->get_path()), "");
}

TEST_F(BinaryFormatTest, TreeWithSubResourcesAndExternalRoundTrips) {
	Ref<TreeRes> external = make_tree(7, "shared");
	ASSERT_EQ(ResourceSaver::save("res://ext.res", external), OK);
	external->set_path("res://ext.res");

	Ref<TreeRes> sub = make_tree(2, "sub");
	sub->child = Variant(external.ptr());
	Ref<TreeRes> main = make_tree(1, "main");
	main->child = Variant(sub.ptr());
	Array items;
	items.push_back(Variant(sub.ptr()));
	items.push_back(int64_t(5000000000LL));
	items.push_back(0.5);
	items.push_back(0.1);
	items.push_back(Vector3(1, 2, 3));
	items.push_back(NodePath("a/b:c"));
	PackedByteArray bytes;
	bytes.push_back(1);
	bytes.push_back(2);
	bytes.push_back(3);
	items.push_back(bytes);
	Dictionary dict;
	dict["b"] = 1;
	dict["a"] = String("x");
	items.push_back(dict);
	main->items = items;

	ASSERT_EQ(ResourceSaver::save("res://main.res", main), OK);
	EXPECT_FALSE(sub->get_sub_resource_id().is_empty());

	Ref<Resource> loaded = ResourceLoader::load("res://main.res");
	Ref<TreeRes> tree(Object::cast_to<TreeRes>(loaded.ptr()));
	ASSERT_TRUE(tree.is_valid());
	EXPECT_EQ(u8(tree->get_path()), "res://main.res");
	Ref<TreeRes> lsub = tree->child_res();
	ASSERT_TRUE(lsub.is_valid());
	EXPECT_EQ(lsub->number, 2);
	EXPECT_EQ(u8(lsub->get_path()), "res://main.res::" + u8(sub->get_sub_resource_id()));
	// The external reference is the cached resource itself; the sub-resource is stored once.
	EXPECT_EQ(lsub->child.get_validated_object(), external.ptr());
	ASSERT_EQ(tree->items.size(), 8);
	EXPECT_EQ(tree->items[0].get_validated_object(), lsub.ptr());
	EXPECT_EQ(int64_t(tree->items[1]), 5000000000LL);
	EXPECT_EQ(double(tree->items[2]), 0.5);
	EXPECT_EQ(double(tree->items[3]), 0.1);
	EXPECT_EQ(Vector3(tree->items[4]), Vector3(1, 2, 3));
	EXPECT_EQ(u8(String(NodePath(tree->items[5]))), "a/b:c");
	EXPECT_EQ(PackedByteArray(tree->items[6]), bytes);
	const Dictionary ldict = tree->items[7];
	EXPECT_EQ(u8(String(ldict.keys()[0])), "b");
	EXPECT_EQ(int64_t(ldict["b"]), 1);

	List<String> deps;
	ResourceLoader::get_dependencies("res://main.res", &deps, true);
	ASSERT_EQ(deps.size(), 1);
	EXPECT_EQ(u8(deps.front()->get()), "res://ext.res::TreeRes");
	EXPECT_EQ(u8(ResourceLoader::get_resource_type("res://main.res")), "TreeRes");
	EXPECT_EQ(ResourceLoader::get_resource_uid("res://main.res"), -1);
}

TEST_F(BinaryFormatTest, HeaderLayout) {
	Ref<Resource> r;
	r.instantiate();
	r->set_path("res://a.res");
	ASSERT_EQ(ResourceSaver::save("res://a.res", r), OK);
	const std::string bytes = read_raw("a.res");
	auto u32 = [&](size_t p_at) {
		return uint32_t(uint8_t(bytes[p_at])) | uint32_t(uint8_t(bytes[p_at + 1])) << 8 | uint32_t(uint8_t(bytes[p_at + 2])) << 16 | uint32_t(uint8_t(bytes[p_at + 3])) << 24;
	};
	EXPECT_EQ(bytes.substr(0, 4), "RSRC");
	EXPECT_EQ(u32(4), 0u);
	EXPECT_EQ(u32(8), 0u);
	EXPECT_EQ(u32(12), 4u);
	EXPECT_EQ(u32(16), 0u);
	EXPECT_EQ(u32(20), 4u);
	EXPECT_EQ(u32(24), 9u); // "Resource" and its zero.
	EXPECT_EQ(bytes.substr(28, 9), std::string("Resource\0", 9));
	EXPECT_EQ(u32(45), 3u); // Flags, after the 64-bit import offset.
	EXPECT_EQ(u32(49), 0xFFFFFFFFu);
	EXPECT_EQ(bytes.substr(bytes.size() - 4), "RSRC");
}

TEST_F(BinaryFormatTest, FlagsRoundTrip) {
	struct Case {
		uint32_t flags;
		const char *magic;
	};
	const Case cases[] = {
		{ 0, "RSRC" },
		{ ResourceSaver::FLAG_SAVE_BIG_ENDIAN, "RSRC" },
		{ ResourceSaver::FLAG_COMPRESS, "RSCC" },
		{ ResourceSaver::FLAG_COMPRESS | ResourceSaver::FLAG_SAVE_BIG_ENDIAN, "RSCC" },
	};
	for (const Case &c : cases) {
		Ref<TreeRes> main = make_tree(-3, "flags");
		Ref<TreeRes> sub = make_tree(9, "s");
		main->child = Variant(sub.ptr());
		Array items;
		PackedInt32Array ints;
		ints.push_back(-1);
		ints.push_back(70000);
		items.push_back(ints);
		PackedVector2Array points;
		points.push_back(Vector2(1.5, -2));
		items.push_back(points);
		main->items = items;
		ASSERT_EQ(ResourceSaver::save("res://f.res", main, c.flags), OK) << c.flags;
		EXPECT_EQ(read_raw("f.res").substr(0, 4), c.magic);
		EXPECT_FALSE(exists_raw("f.res.tmp"));
		Ref<Resource> loaded = ResourceLoader::load("res://f.res", "", ResourceFormatLoader::CACHE_MODE_IGNORE);
		Ref<TreeRes> tree(Object::cast_to<TreeRes>(loaded.ptr()));
		ASSERT_TRUE(tree.is_valid()) << c.flags;
		EXPECT_EQ(tree->number, -3);
		ASSERT_TRUE(tree->child_res().is_valid());
		EXPECT_EQ(tree->child_res()->number, 9);
		EXPECT_EQ(PackedInt32Array(tree->items[0]), ints) << c.flags;
		EXPECT_EQ(PackedVector2Array(tree->items[1]), points) << c.flags;
	}
}

// Every prefix of a valid file is refused, without reading outside its buffers.
TEST_F(BinaryFormatTest, TruncatedFilesAreRefused) {
	Ref<TreeRes> main = make_tree(1, "truncate me");
	Array items;
	items.push_back(PackedStringArray());
	items.push_back(NodePath("x/y"));
	main->items = items;
	main->child = Variant(make_tree(2, "sub").ptr());
	ASSERT_EQ(ResourceSaver::save("res://whole.res", main), OK);
	const std::string whole = read_raw("whole.res");
	// The trailer is never read, so only shorter files must fail.
	for (size_t len = 0; len + 4 < whole.size(); len++) {
		write_raw("cut.res", whole.substr(0, len));
		ReportCapture capture;
		Error err = OK;
		Ref<Resource> r = ResourceLoader::load("res://cut.res", "", ResourceFormatLoader::CACHE_MODE_IGNORE, &err);
		EXPECT_TRUE(r.is_null()) << len;
		EXPECT_NE(err, OK) << len;
	}
}

TEST_F(BinaryFormatTest, CorruptSizesAreRefusedBeforeAllocating) {
	Ref<TreeRes> main = make_tree(1, "size");
	Array items;
	PackedInt64Array big;
	big.push_back(1);
	items.push_back(big);
	main->items = items;
	ASSERT_EQ(ResourceSaver::save("res://size.res", main), OK);
	std::string bytes = read_raw("size.res");
	// The packed array's count follows its tag 48; make it claim a billion elements.
	const std::string tag("\x30\0\0\0\x01\0\0\0", 8);
	const size_t at = bytes.find(tag);
	ASSERT_NE(at, std::string::npos);
	bytes[at + 4] = '\0';
	bytes[at + 7] = '\x40';
	write_raw("size.res", bytes);
	ReportCapture capture;
	Error err = OK;
	EXPECT_TRUE(ResourceLoader::load("res://size.res", "", ResourceFormatLoader::CACHE_MODE_IGNORE, &err).is_null());
	EXPECT_EQ(err, ERR_FILE_CORRUPT);
}

TEST_F(BinaryFormatTest, ErrorsAndTheirTexts) {
	write_raw("bad.res", "JUNKJUNKJUNK");
	{
		ReportCapture capture;
		Error err = OK;
		EXPECT_TRUE(ResourceLoader::load("res://bad.res", "", ResourceFormatLoader::CACHE_MODE_IGNORE, &err).is_null());
		EXPECT_EQ(err, ERR_FILE_UNRECOGNIZED);
		ASSERT_GE(capture.count(), 1u);
		EXPECT_EQ(capture.reports[0].error, "Method/function failed.");
		EXPECT_EQ(capture.reports[0].message, "Unrecognized binary resource file: res://bad.res.");
	}
	write_raw("damaged.res", std::string("RSCC\2\0\0\0\0\x10\0\0\xff\xff\xff\x7f", 16));
	{
		ReportCapture capture;
		Error err = OK;
		EXPECT_TRUE(ResourceLoader::load("res://damaged.res", "", ResourceFormatLoader::CACHE_MODE_IGNORE, &err).is_null());
		EXPECT_NE(err, OK);
		bool found = false;
		for (const CapturedReport &r : capture.reports) {
			found = found || r.message == "Failed to open binary resource file: res://damaged.res.";
		}
		EXPECT_TRUE(found);
	}
	// Format version 5.
	std::string header("RSRC\0\0\0\0\0\0\0\0\4\0\0\0\0\0\0\0\5\0\0\0", 24);
	write_raw("new.res", header);
	{
		ReportCapture capture;
		Error err = OK;
		EXPECT_TRUE(ResourceLoader::load("res://new.res", "", ResourceFormatLoader::CACHE_MODE_IGNORE, &err).is_null());
		EXPECT_EQ(err, ERR_FILE_UNRECOGNIZED);
		ASSERT_GE(capture.count(), 1u);
		EXPECT_EQ(capture.reports[0].message, "File 'res://new.res' can't be loaded, as it uses a format version (5) or engine version (4.0) which are not supported by your engine version (4.0).");
	}
	{
		ReportCapture capture;
		Error err = OK;
		EXPECT_TRUE(binary_loader->load("res://missing.res", "", &err).is_null());
		EXPECT_EQ(err, ERR_FILE_CANT_OPEN);
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.reports[0].error, "Condition \"err != OK\" is true. Returning: Ref<Resource>()");
		EXPECT_EQ(capture.reports[0].message, "Cannot open file 'res://missing.res'.");
	}
	// A dependency that is gone fails the load while abort-on-missing-resources is on.
	Ref<TreeRes> gone = make_tree(1, "gone");
	ASSERT_EQ(ResourceSaver::save("res://gone.res", gone), OK);
	gone->set_path("res://gone.res");
	Ref<TreeRes> holder = make_tree(2, "holder");
	holder->child = Variant(gone.ptr());
	ASSERT_EQ(ResourceSaver::save("res://holder.res", holder), OK);
	gone.unref();
	holder.unref();
	std::filesystem::remove(path("gone.res"));
	{
		ReportCapture capture;
		Error err = OK;
		EXPECT_TRUE(ResourceLoader::load("res://holder.res", "", ResourceFormatLoader::CACHE_MODE_IGNORE, &err).is_null());
		EXPECT_EQ(err, ERR_FILE_MISSING_DEPENDENCIES);
		ASSERT_GE(capture.count(), 2u);
		// The dependency's own failure comes first.
		EXPECT_EQ(capture.reports[capture.count() - 2].error, "Method/function failed. Returning: error");
		EXPECT_EQ(capture.reports[capture.count() - 2].message, "Can't load dependency: res://gone.res.");
	}
	ResourceLoader::set_abort_on_missing_resources(false);
	{
		ReportCapture capture;
		Ref<Resource> r = ResourceLoader::load("res://holder.res", "", ResourceFormatLoader::CACHE_MODE_IGNORE);
		ASSERT_TRUE(r.is_valid());
		EXPECT_TRUE(Object::cast_to<TreeRes>(r.ptr())->child_res().is_null());
	}
}

TEST_F(BinaryFormatTest, CircularReferenceToTheSavedFile) {
	Ref<TreeRes> main = make_tree(1, "loop");
	main->set_path("res://loop.res");
	Ref<TreeRes> sub = make_tree(2, "sub");
	sub->child = Variant(main.ptr());
	main->child = Variant(sub.ptr());
	ReportCapture capture;
	ASSERT_EQ(ResourceSaver::save("res://loop.res", main), OK);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Circular reference to resource being saved found: 'res://loop.res' will be null next time it's loaded.");
	sub->child = Variant();
	main->child = Variant();
}

TEST_F(BinaryFormatTest, RenameDependencies) {
	Ref<TreeRes> ext = make_tree(3, "old");
	ASSERT_EQ(ResourceSaver::save("res://old_name.res", ext), OK);
	ASSERT_EQ(ResourceSaver::save("res://longer_name.res", ext), OK);
	ext->set_path("res://old_name.res");
	Ref<TreeRes> holder = make_tree(4, "holder");
	holder->child = Variant(ext.ptr());
	ASSERT_EQ(ResourceSaver::save("res://holder.res", holder), OK);
	ext.unref();

	HashMap<String, String> renames;
	renames["res://old_name.res"] = "res://longer_name.res";
	ASSERT_EQ(ResourceLoader::rename_dependencies("res://holder.res", renames), OK);
	EXPECT_FALSE(exists_raw("holder.res.depren"));
	List<String> deps;
	ResourceLoader::get_dependencies("res://holder.res", &deps);
	ASSERT_EQ(deps.size(), 1);
	EXPECT_EQ(u8(deps.front()->get()), "res://longer_name.res");
	Ref<Resource> r = ResourceLoader::load("res://holder.res", "", ResourceFormatLoader::CACHE_MODE_IGNORE);
	ASSERT_TRUE(r.is_valid());
	Ref<TreeRes> child = Object::cast_to<TreeRes>(r.ptr())->child_res();
	ASSERT_TRUE(child.is_valid());
	EXPECT_EQ(child->number, 3);
	EXPECT_EQ(u8(child->get_path()), "res://longer_name.res");
}

// Offsets read from the file are checked before they are shifted: one outside the bodies is
// refused and the file stays as it was.
TEST_F(BinaryFormatTest, RenameDependenciesRefusesOffsetsOutsideTheFile) {
	Ref<TreeRes> ext = make_tree(3, "old");
	ASSERT_EQ(ResourceSaver::save("res://old_name.res", ext), OK);
	ext->set_path("res://old_name.res");
	Ref<TreeRes> holder = make_tree(4, "holder");
	holder->child = Variant(ext.ptr());
	ASSERT_EQ(ResourceSaver::save("res://holder.res", holder), OK);
	ext.unref();
	const std::string saved = read_raw("holder.res");
	// The main resource's body is the last one; its offset field holds where that body starts.
	const uint64_t body = saved.rfind(std::string("\x08\0\0\0TreeRes\0", 12));
	ASSERT_NE(body, std::string::npos);
	const size_t field = saved.find(std::string(reinterpret_cast<const char *>(&body), 8));
	ASSERT_NE(field, std::string::npos);

	HashMap<String, String> renames;
	renames["res://old_name.res"] = "res://o.res";
	const struct {
		uint64_t offset;
		const char *message;
	} cases[] = {
		{ uint64_t(INT64_MIN), "Resource offset outside the file 'res://holder.res'." },
		{ saved.size(), "Resource offset outside the file 'res://holder.res'." },
		{ 4, "Resource offset outside the file 'res://holder.res'." },
		{ UINT64_MAX, "Resource offset outside the file 'res://holder.res'." },
	};
	for (const auto &c : cases) {
		std::string bytes = saved;
		bytes.replace(field, 8, std::string(reinterpret_cast<const char *>(&c.offset), 8));
		write_raw("holder.res", bytes);
		ReportCapture capture;
		EXPECT_EQ(ResourceLoader::rename_dependencies("res://holder.res", renames), ERR_FILE_CORRUPT) << c.offset;
		ASSERT_EQ(capture.count(), 1u) << c.offset;
		EXPECT_EQ(capture.reports[0].message, c.message);
		EXPECT_EQ(read_raw("holder.res"), bytes) << c.offset;
	}
}

TEST_F(BinaryFormatTest, MissingResourceKeepsItsClassName) {
	Ref<MissingResource> missing;
	missing.instantiate();
	missing->set_original_class("GoneClass");
	missing->set_recording_properties(true);
	missing->set("power", 9);
	missing->set("speed", 3);
	missing->set("speed", 4);
	missing->set_recording_properties(false);
	bool valid = false;
	missing->set("power", 10, &valid);
	EXPECT_TRUE(valid);
	missing->set("fresh", 1, &valid);
	EXPECT_FALSE(valid);
	missing->set("original_class", "GoneClass");
	List<PropertyInfo> plist;
	missing->get_property_list(&plist);
	std::vector<std::string> kept;
	for (const PropertyInfo &E : plist) {
		if (E.usage == PROPERTY_USAGE_DEFAULT && (E.name == "power" || E.name == "speed" || E.name == "fresh" || E.name == "original_class")) {
			kept.push_back(u8(E.name));
		}
	}
	EXPECT_EQ(kept, (std::vector<std::string>{ "power", "speed" }));
	ASSERT_EQ(ResourceSaver::save("res://gone.res", missing), OK);
	EXPECT_EQ(u8(ResourceLoader::get_resource_type("res://gone.res")), "GoneClass");
}

TEST_F(BinaryFormatTest, SubResourceIdsAndPathFlags) {
	Ref<TreeRes> main = make_tree(1, "ids");
	Ref<TreeRes> a = make_tree(2, "a");
	Ref<TreeRes> b = make_tree(3, "b");
	a->set_sub_resource_id("Same_aaaaa");
	b->set_sub_resource_id("Same_aaaaa");
	main->child = Variant(a.ptr());
	Array items;
	items.push_back(Variant(b.ptr()));
	main->items = items;
	ASSERT_EQ(ResourceSaver::save("res://ids.res", main, ResourceSaver::FLAG_REPLACE_SUBRESOURCE_PATHS), OK);
	// The first in file order keeps a shared id; the other gets its class, "_" and five digits.
	EXPECT_EQ(u8(a->get_sub_resource_id()), "Same_aaaaa");
	const std::string fresh = u8(b->get_sub_resource_id());
	ASSERT_EQ(fresh.size(), std::string("TreeRes_").size() + 5);
	EXPECT_EQ(fresh.rfind("TreeRes_", 0), 0u);
	for (char c : fresh.substr(8)) {
		EXPECT_TRUE((c >= 'a' && c <= 'y') || (c >= '0' && c <= '8')) << c;
	}
	EXPECT_EQ(u8(a->get_path()), "res://ids.res::Same_aaaaa");
	EXPECT_EQ(u8(b->get_path()), "res://ids.res::" + fresh);

	// Saving again keeps the ids.
	ASSERT_EQ(ResourceSaver::save("res://ids.res", main), OK);
	EXPECT_EQ(u8(b->get_sub_resource_id()), fresh);
}

TEST_F(BinaryFormatTest, BundledAndRelativeExternals) {
	std::filesystem::create_directory(path("sub"));
	Ref<TreeRes> icon = make_tree(5, "icon");
	ASSERT_EQ(ResourceSaver::save("res://sub/icon.res", icon), OK);
	icon->set_path("res://sub/icon.res");
	Ref<TreeRes> main = make_tree(6, "main");
	main->child = Variant(icon.ptr());

	ASSERT_EQ(ResourceSaver::save("res://sub/rel.res", main, ResourceSaver::FLAG_RELATIVE_PATHS), OK);
	List<String> deps;
	ResourceLoader::get_dependencies("res://sub/rel.res", &deps);
	ASSERT_EQ(deps.size(), 1);
	EXPECT_EQ(u8(deps.front()->get()), "icon.res");

	ASSERT_EQ(ResourceSaver::save("res://bundle.res", main, ResourceSaver::FLAG_BUNDLE_RESOURCES), OK);
	deps.clear();
	ResourceLoader::get_dependencies("res://bundle.res", &deps);
	EXPECT_EQ(deps.size(), 0);
	const std::string bytes = read_raw("bundle.res");
	EXPECT_NE(bytes.find("res://sub/icon.res"), std::string::npos);

	// The relative path is read against the file's directory.
	icon.unref();
	main.unref();
	Ref<Resource> loaded = ResourceLoader::load("res://sub/rel.res", "", ResourceFormatLoader::CACHE_MODE_IGNORE);
	ASSERT_TRUE(loaded.is_valid());
	Ref<TreeRes> child = Object::cast_to<TreeRes>(loaded.ptr())->child_res();
	ASSERT_TRUE(child.is_valid());
	EXPECT_EQ(u8(child->get_path()), "res://sub/icon.res");
}

TEST_F(BinaryFormatTest, ReplaceRefillsCachedSubResources) {
	Ref<TreeRes> main = make_tree(1, "main");
	Ref<TreeRes> sub = make_tree(2, "before");
	main->child = Variant(sub.ptr());
	ASSERT_EQ(ResourceSaver::save("res://rep.res", main), OK);
	main.unref();
	sub.unref();

	Ref<Resource> first = ResourceLoader::load("res://rep.res");
	ASSERT_TRUE(first.is_valid());
	Ref<TreeRes> cached_sub = Object::cast_to<TreeRes>(first.ptr())->child_res();
	ASSERT_TRUE(cached_sub.is_valid());

	// The file changes; a replacing load refills the cached sub-resource in place.
	Ref<TreeRes> changed = make_tree(1, "main");
	Ref<TreeRes> changed_sub = make_tree(3, "after");
	changed_sub->set_sub_resource_id(cached_sub->get_sub_resource_id());
	changed->child = Variant(changed_sub.ptr());
	ASSERT_EQ(ResourceSaver::save("res://rep.res", changed), OK);
	EXPECT_EQ(u8(cached_sub->text), "before");
	Ref<Resource> again = binary_loader->load("res://rep.res", "", nullptr, false, nullptr, ResourceFormatLoader::CACHE_MODE_REPLACE);
	ASSERT_TRUE(again.is_valid());
	EXPECT_EQ(u8(cached_sub->text), "after");
	EXPECT_EQ(Object::cast_to<TreeRes>(again.ptr())->child_res(), cached_sub);
}

TEST_F(BinaryFormatTest, DependenciesByUid) {
	ResourceUID uids;
	Ref<TreeRes> tex = make_tree(1, "tex");
	ASSERT_EQ(ResourceSaver::save("res://x.res", tex), OK);
	tex->set_path("res://x.res");
	Ref<TreeRes> holder = make_tree(2, "holder");
	holder->child = Variant(tex.ptr());
	ASSERT_EQ(ResourceSaver::save("res://h.res", holder), OK);
	// Give the external entry the UID 34 by hand: the saver writes none.
	std::string bytes = read_raw("h.res");
	const std::string entry = std::string("\x0c\0\0\0res://x.res\0", 16);
	const size_t at = bytes.find(entry);
	ASSERT_NE(at, std::string::npos);
	bytes.replace(at + entry.size(), 8, std::string("\x22\0\0\0\0\0\0\0", 8));
	write_raw("h.res", bytes);

	List<String> deps;
	ResourceLoader::get_dependencies("res://h.res", &deps, true);
	ASSERT_EQ(deps.size(), 1);
	EXPECT_EQ(u8(deps.front()->get()), "uid://ba::TreeRes");

	// An unknown UID keeps the stored path, with a warning naming the entry.
	tex.unref();
	holder.unref();
	ReportCapture capture;
	Ref<Resource> loaded = ResourceLoader::load("res://h.res", "", ResourceFormatLoader::CACHE_MODE_IGNORE);
	ASSERT_TRUE(loaded.is_valid());
	ASSERT_GE(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "res://h.res: In external resource #0, invalid UUID: uid://ba - using text path instead: res://x.res");
	EXPECT_EQ(capture.reports[0].type, ERR_REPORT_WARNING);
}

TEST_F(BinaryFormatTest, ThreadedLoadWithSubThreads) {
	Ref<TreeRes> ext = make_tree(8, "ext");
	ASSERT_EQ(ResourceSaver::save("res://ext.res", ext), OK);
	ext->set_path("res://ext.res");
	Ref<TreeRes> main = make_tree(9, "main");
	main->child = Variant(ext.ptr());
	ASSERT_EQ(ResourceSaver::save("res://main.res", main), OK);
	ext.unref();
	main.unref();

	ASSERT_EQ(ResourceLoader::load_threaded_request("res://main.res", "", true), OK);
	Error err = ERR_BUSY;
	Ref<Resource> loaded = ResourceLoader::load_threaded_get("res://main.res", &err);
	EXPECT_EQ(err, OK);
	ASSERT_TRUE(loaded.is_valid());
	EXPECT_EQ(u8(loaded->get_path()), "res://main.res");
	Ref<TreeRes> child = Object::cast_to<TreeRes>(loaded.ptr())->child_res();
	ASSERT_TRUE(child.is_valid());
	EXPECT_EQ(child->number, 8);
	EXPECT_EQ(u8(child->get_path()), "res://ext.res");
	EXPECT_EQ(ResourceLoader::load_threaded_get_status("res://ext.res"), ResourceLoader::THREAD_LOAD_INVALID_RESOURCE);
}

// Two files that refer to each other, loaded with sub-threads: one of the two waits is refused
// instead of both threads blocking for ever.
TEST_F(BinaryFormatTest, CyclicExternalsWithSubThreadsEnd) {
	Ref<TreeRes> a = make_tree(1, "a");
	Ref<TreeRes> b = make_tree(2, "b");
	a->set_path("res://a.res");
	b->set_path("res://b.res");
	a->child = Variant(b.ptr());
	b->child = Variant(a.ptr());
	ASSERT_EQ(ResourceSaver::save("res://a.res", a), OK);
	ASSERT_EQ(ResourceSaver::save("res://b.res", b), OK);
	a->child = Variant();
	b->child = Variant();
	a.unref();
	b.unref();

	ReportCapture capture;
	ASSERT_EQ(ResourceLoader::load_threaded_request("res://a.res", "", true), OK);
	ResourceLoader::load_threaded_get("res://a.res");
	EXPECT_EQ(ResourceLoader::load_threaded_get_status("res://a.res"), ResourceLoader::THREAD_LOAD_INVALID_RESOURCE);
}

// A save that cannot write everything leaves the old file as it was, plain or compressed.
TEST_F(BinaryFormatTest, FailedSaveKeepsTheOldFile) {
	Ref<TreeRes> big = make_tree(1, "big");
	PackedByteArray noise;
	uint32_t x = 12345;
	for (int i = 0; i < 4096; i++) {
		x = x * 1664525u + 1013904223u;
		noise.push_back(uint8_t(x >> 24));
	}
	big->items.push_back(noise);
	const uint32_t flags[] = { 0, ResourceSaver::FLAG_COMPRESS };
	for (uint32_t f : flags) {
		write_raw("keep.res", "precious");
		ReportCapture capture;
		Error err = OK;
		{
			FileSizeLimit limit(1024);
			err = ResourceSaver::save("res://keep.res", big, f);
		}
		EXPECT_EQ(err, ERR_FILE_CANT_WRITE) << f;
		EXPECT_EQ(read_raw("keep.res"), "precious") << f;
		EXPECT_FALSE(exists_raw("keep.res.tmp")) << f;
	}
}

// Values at the edges of their encodings come back unchanged, in either byte order and compressed.
TEST_F(BinaryFormatTest, EveryValueKindRoundTrips) {
	Array items;
	items.push_back(int64_t(2147483647));
	items.push_back(int64_t(2147483648LL));
	items.push_back(int64_t(-2147483647 - 1));
	items.push_back(int64_t(-2147483649LL));
	items.push_back(0.5);
	items.push_back(0.1);
	items.push_back(std::nan(""));
	items.push_back(NodePath("../a/b:c:d"));
	PackedByteArray bytes;
	bytes.push_back(0);
	bytes.push_back(255);
	items.push_back(bytes);
	PackedInt32Array i32;
	i32.push_back(-2147483647 - 1);
	i32.push_back(2147483647);
	items.push_back(i32);
	PackedInt64Array i64;
	i64.push_back(-2147483649LL);
	i64.push_back(1LL << 40);
	items.push_back(i64);
	PackedFloat32Array f32;
	f32.push_back(0.5f);
	f32.push_back(-0.1f);
	items.push_back(f32);
	PackedFloat64Array f64;
	f64.push_back(0.1);
	f64.push_back(-1e300);
	items.push_back(f64);
	PackedStringArray strings;
	strings.push_back(String());
	strings.push_back(String::from_utf8("åäö"));
	items.push_back(strings);
	PackedVector2Array v2;
	v2.push_back(Vector2(0.5, -2));
	items.push_back(v2);
	PackedVector3Array v3;
	v3.push_back(Vector3(1, 0.1, -3));
	items.push_back(v3);
	PackedColorArray colors;
	colors.push_back(Color(0.25, 0.5, 0.75, 1));
	items.push_back(colors);
	Dictionary inner;
	inner[Vector2i(1, 2)] = Array();
	inner["list"] = i32;
	Dictionary outer;
	outer["inner"] = inner;
	outer[7] = String("seven");
	items.push_back(outer);
	Array nested;
	nested.push_back(Array());
	nested.push_back(Dictionary());
	items.push_back(nested);

	const uint32_t flags[] = { 0, ResourceSaver::FLAG_SAVE_BIG_ENDIAN, ResourceSaver::FLAG_COMPRESS,
		ResourceSaver::FLAG_COMPRESS | ResourceSaver::FLAG_SAVE_BIG_ENDIAN };
	for (uint32_t f : flags) {
		Ref<TreeRes> main = make_tree(-5, "values");
		Ref<TreeRes> sub = make_tree(6, "sub");
		main->child = Variant(sub.ptr());
		Array with_sub = items.duplicate();
		with_sub.push_back(Variant(sub.ptr()));
		main->items = with_sub;
		ASSERT_EQ(ResourceSaver::save("res://v.res", main, f), OK) << f;
		Ref<Resource> loaded = ResourceLoader::load("res://v.res", "", ResourceFormatLoader::CACHE_MODE_IGNORE);
		Ref<TreeRes> tree(Object::cast_to<TreeRes>(loaded.ptr()));
		ASSERT_TRUE(tree.is_valid()) << f;
		EXPECT_NE(tree.ptr(), main.ptr());
		ASSERT_EQ(tree->items.size(), items.size() + 1) << f;
		for (int i = 0; i < items.size(); i++) {
			EXPECT_EQ(tree->items[i].get_type(), items[i].get_type()) << f << " item " << i;
			EXPECT_TRUE(tree->items[i].hash_compare(items[i])) << f << " item " << i << ": " << u8(String(tree->items[i]));
		}
		EXPECT_TRUE(std::isnan(double(tree->items[6])));
		Ref<TreeRes> lsub = tree->child_res();
		ASSERT_TRUE(lsub.is_valid()) << f;
		EXPECT_EQ(lsub->number, 6);
		EXPECT_EQ(tree->items[items.size()].get_validated_object(), lsub.ptr());
	}
}

// A compressed file is zstd frames behind a small table; each block decodes on its own and the
// whole decodes to the body of a plain file.
TEST_F(BinaryFormatTest, CompressedBlocksAreZstdFrames) {
	Ref<TreeRes> main = make_tree(3, "compressed");
	Array items;
	PackedInt64Array big;
	for (int i = 0; i < 40000; i++) {
		big.push_back(int64_t(i) * 7919);
	}
	items.push_back(big);
	main->items = items;
	ASSERT_EQ(ResourceSaver::save("res://plain.res", main), OK);
	ASSERT_EQ(ResourceSaver::save("res://packed.res", main, ResourceSaver::FLAG_COMPRESS), OK);
	const std::string plain = read_raw("plain.res");
	const std::string packed = read_raw("packed.res");
	auto u32 = [&](size_t p_at) {
		return uint32_t(uint8_t(packed[p_at])) | uint32_t(uint8_t(packed[p_at + 1])) << 8 | uint32_t(uint8_t(packed[p_at + 2])) << 16 | uint32_t(uint8_t(packed[p_at + 3])) << 24;
	};
	ASSERT_EQ(packed.substr(0, 4), "RSCC");
	EXPECT_EQ(u32(4), uint32_t(Compression::MODE_ZSTD));
	const uint32_t block = u32(8);
	const uint32_t total = u32(12);
	ASSERT_GT(block, 0u);
	// The stream holds the file's body after its magic, trailer included.
	EXPECT_EQ(total, plain.size() - 4);
	const uint32_t count = total / block + 1;
	EXPECT_GT(count, 1u);
	size_t at = 16 + size_t(count) * 4;
	std::string decoded;
	for (uint32_t i = 0; i < count; i++) {
		const uint32_t csize = u32(16 + size_t(i) * 4);
		ASSERT_LE(at + csize, packed.size());
		std::string out(block, '\0');
		const size_t n = ZSTD_decompress(out.data(), out.size(), packed.data() + at, csize);
		ASSERT_FALSE(ZSTD_isError(n)) << i;
		decoded.append(out.data(), n);
		at += csize;
	}
	// The compressed stream closes with its own magic.
	EXPECT_EQ(at + 4, packed.size());
	EXPECT_EQ(packed.substr(packed.size() - 4), "RSCC");
	EXPECT_EQ(decoded.size(), total);
	// Offsets count from the start of the stream, so only the leading header words match the plain file.
	EXPECT_EQ(decoded.substr(0, 24), plain.substr(4, 24));
	EXPECT_EQ(decoded.substr(decoded.size() - 4), "RSRC");
}

// Nesting is capped both ways: a container that holds itself saves as a readable file, and a file
// nested past the cap is refused before the reader's stack runs out.
TEST_F(BinaryFormatTest, NestingDepthIsCapped) {
	Ref<TreeRes> main = make_tree(1, "deep");
	Array loop;
	loop.push_back(loop);
	main->items = loop;
	{
		ReportCapture capture;
		const Error saved = ResourceSaver::save("res://loop.res", main);
		loop.clear();
		ASSERT_EQ(saved, OK);
		ASSERT_GE(capture.count(), 1u);
		EXPECT_EQ(capture.reports[0].message, "Values nested too deeply to save.");
	}
	Ref<Resource> loaded = ResourceLoader::load("res://loop.res", "", ResourceFormatLoader::CACHE_MODE_IGNORE);
	Ref<TreeRes> tree(Object::cast_to<TreeRes>(loaded.ptr()));
	ASSERT_TRUE(tree.is_valid());
	// The chain ends in an empty array at the cap.
	int depth = 0;
	for (Array a = tree->items; a.size() == 1; a = a[0]) {
		depth++;
	}
	EXPECT_EQ(depth, BinaryResourceReader::MAX_NESTING_DEPTH);

	// One array holding one array: stretch the chain past the cap by repeating its opening words.
	Array inner;
	inner.push_back(int64_t(7));
	Array outer;
	outer.push_back(inner);
	main->items = outer;
	ASSERT_EQ(ResourceSaver::save("res://deep.res", main), OK);
	std::string bytes = read_raw("deep.res");
	const std::string open("\x1e\0\0\0\x01\0\0\0", 8);
	const size_t at = bytes.find(open + open);
	ASSERT_NE(at, std::string::npos);
	std::string chain;
	for (int i = 0; i < 1100; i++) {
		chain += open;
	}
	bytes.insert(at, chain);
	write_raw("deep.res", bytes);
	ReportCapture capture;
	Error err = OK;
	EXPECT_TRUE(ResourceLoader::load("res://deep.res", "", ResourceFormatLoader::CACHE_MODE_IGNORE, &err).is_null());
	EXPECT_EQ(err, ERR_FILE_CORRUPT);
	ASSERT_GE(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].message, "Values nested too deeply in binary resource file: res://deep.res.");
}
