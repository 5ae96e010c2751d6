#include "core/io/resource.h"

#include "file_test_env.h"
#include "test_utils.h"

#include <string>
#include <vector>

static std::string u8(const String &p_str) {
	return p_str.utf8().get_data();
}

// Counts the path changes that reached their last step.
class PathProbe : public Resource {
	QZCLASS(PathProbe, Resource);

public:
	int path_changes = 0;
	virtual void _on_path_changed() override { path_changes++; }
};

// Records every call by name it receives: owners' "resource_changed" and signal targets.
class CallRecorder : public Object {
	QZCLASS(CallRecorder, Object);

public:
	std::vector<std::string> calls;
	Variant last_argument;

	virtual Variant callp(const StringName &p_method, const Variant **p_args, int p_argcount, Callable::CallError &r_error) override {
		calls.push_back(u8(p_method));
		last_argument = p_argcount > 0 ? *p_args[0] : Variant();
		r_error.error = Callable::CallError::CALL_OK;
		return Variant();
	}
};

TEST(Resource, Hello) {
	Ref<Resource> r;
	r.instantiate();
	EXPECT_EQ(u8(r->get_path()), "");
	r->set_path("res://hello.res");
	EXPECT_EQ(u8(r->get_path()), "res://hello.res");
	EXPECT_TRUE(LoadedResourceCache::has("res://hello.res"));
	EXPECT_EQ(LoadedResourceCache::get_ref("res://hello.res"), r);
	EXPECT_EQ(u8(r->get_base_extension()), "res");
	r.unref();
	EXPECT_FALSE(LoadedResourceCache::has("res://hello.res"));
	EXPECT_TRUE(LoadedResourceCache::get_ref("res://hello.res").is_null());
}

TEST(Resource, PathChanges) {
	Ref<PathProbe> r;
	r.instantiate();
	r->set_path("res://a.res");
	r->set_path("res://a.res");
	EXPECT_EQ(r->path_changes, 1);
	r->set_path("res://b.res");
	EXPECT_FALSE(LoadedResourceCache::has("res://a.res"));
	EXPECT_TRUE(LoadedResourceCache::has("res://b.res"));
	// The key is the exact text.
	EXPECT_FALSE(LoadedResourceCache::has("res://./b.res"));

	r->set_path("", true);
	EXPECT_EQ(u8(r->get_path()), "");
	EXPECT_FALSE(LoadedResourceCache::has("res://b.res"));
	EXPECT_EQ(r->path_changes, 3);
}

TEST(Resource, PathHeldByAnother) {
	Ref<Resource> first;
	first.instantiate();
	first->set_path("res://shared.res");
	Ref<Resource> second;
	second.instantiate();
	second->set_path("res://other.res");

	ReportCapture capture;
	second->set_path("res://shared.res");
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Method/function failed.");
	EXPECT_EQ(capture.reports[0].message, "Another resource is loaded from path 'res://shared.res' (possible cyclic resource inclusion).");
	EXPECT_EQ(capture.reports[0].function, "set_path");
	EXPECT_EQ(capture.reports[0].file, "core/io/resource.cpp");
	// The old path was given up first.
	EXPECT_EQ(u8(second->get_path()), "");
	EXPECT_FALSE(LoadedResourceCache::has("res://other.res"));

	second->set_path("res://shared.res", true);
	EXPECT_EQ(u8(second->get_path()), "res://shared.res");
	EXPECT_EQ(u8(first->get_path()), "");
	EXPECT_EQ(LoadedResourceCache::get_ref("res://shared.res"), second);

	// The loser of a take-over does not remove the winner's entry when it dies.
	first.unref();
	EXPECT_EQ(LoadedResourceCache::get_ref("res://shared.res"), second);

	// Once the holder is gone, the path is free without a take-over.
	second.unref();
	Ref<Resource> third;
	third.instantiate();
	third->set_path("res://shared.res");
	EXPECT_EQ(u8(third->get_path()), "res://shared.res");
	EXPECT_EQ(capture.count(), 1u);
}

// A resource whose count fell to zero but that is not yet destroyed counts as absent.
TEST(Resource, DyingHolderIsAbsent) {
	Resource *dying = memnew(Resource);
	dying->set_path("res://dying.res");
	ASSERT_TRUE(dying->unreference());
	EXPECT_TRUE(LoadedResourceCache::get_ref("res://dying.res").is_null());
	EXPECT_EQ(u8(dying->get_path()), "");

	Ref<Resource> fresh;
	fresh.instantiate();
	fresh->set_path("res://dying.res");
	EXPECT_EQ(u8(fresh->get_path()), "res://dying.res");
	memdelete(dying);
	EXPECT_EQ(LoadedResourceCache::get_ref("res://dying.res"), fresh);
}

TEST(Resource, NameAndSignals) {
	Ref<Resource> r;
	r.instantiate();
	CallRecorder *recorder = memnew(CallRecorder);
	ASSERT_EQ(r->connect("changed", Callable(recorder, "on_changed")), OK);
	ASSERT_EQ(r->connect("setup_local_to_scene_requested", Callable(recorder, "on_setup")), OK);
	r->set_name("sword");
	r->set_name("sword");
	r->setup_local_to_scene();
	EXPECT_EQ(u8(r->get_name()), "sword");
	EXPECT_EQ(recorder->calls, (std::vector<std::string>{ "on_changed", "on_changed", "on_setup" }));
	EXPECT_EQ(r->get_local_scene(), nullptr);
	EXPECT_FALSE(r->get_rid().is_valid());
	memdelete(recorder);
}

TEST(Resource, Properties) {
	Ref<Resource> r;
	r.instantiate();
	List<PropertyInfo> properties;
	ClassDB::get_property_list("Resource", &properties, true);
	std::vector<std::string> names;
	for (const PropertyInfo &p : properties) {
		names.push_back(u8(p.name));
		if (p.name == "resource_path") {
			EXPECT_EQ(p.usage, uint32_t(PROPERTY_USAGE_EDITOR));
		} else if (p.name == "resource_name") {
			EXPECT_EQ(p.type, Variant::STRING_NAME);
			EXPECT_TRUE(p.usage & PROPERTY_USAGE_STORAGE);
		}
	}
	EXPECT_EQ(names, (std::vector<std::string>{ "Resource", "resource_local_to_scene", "resource_path", "resource_name" }));

	r->set("resource_name", "shield");
	r->set("resource_local_to_scene", true);
	EXPECT_EQ(u8(r->get_name()), "shield");
	EXPECT_TRUE(r->is_local_to_scene());
}

TEST(Resource, Owners) {
	CallRecorder *owner = memnew(CallRecorder);
	CallRecorder *gone = memnew(CallRecorder);
	ObjectID gone_id = gone->get_instance_id();
	memdelete(gone);

	ReportCapture capture;
	{
		Ref<Resource> r;
		r.instantiate();
		r->register_owner(gone_id);
		r->register_owner(owner->get_instance_id());
		r->notify_change_to_owners();
		EXPECT_EQ(owner->calls, std::vector<std::string>{ "resource_changed" });
		EXPECT_EQ(Object::cast_to<Resource>(owner->last_argument.operator Object *()), r.ptr());
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.reports[0].error, "Condition \"!obj\" is true. Continuing.");
		EXPECT_EQ(capture.reports[0].message, "Object was deleted, while still owning a resource.");
		r->unregister_owner(gone_id);
		owner->last_argument = Variant();
	}
	// Destroyed while still owned: one warning.
	ASSERT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.reports[1].error, "Resource is still owned.");
	EXPECT_EQ(capture.reports[1].type, ERR_REPORT_WARNING);
	memdelete(owner);
}

TEST(Resource, TranslationRemappedList) {
	Ref<Resource> a;
	a.instantiate();
	Ref<Resource> b;
	b.instantiate();
	a->mark_translation_remapped(true);
	b->mark_translation_remapped(true);
	b->mark_translation_remapped(true);
	ASSERT_NE(Resource::translation_remapped_list.first(), nullptr);
	EXPECT_EQ(Resource::translation_remapped_list.first()->self(), b.ptr());
	b->mark_translation_remapped(false);
	EXPECT_FALSE(b->is_translation_remapped());
	EXPECT_EQ(Resource::translation_remapped_list.first()->self(), a.ptr());
	a.unref();
	EXPECT_TRUE(Resource::translation_remapped_list.is_empty());
}

class ResourceCacheDump : public TempDirTest {};

TEST_F(ResourceCacheDump, CountsAndLines) {
	Ref<Resource> a;
	a.instantiate();
	a->set_path("res://dump_a.res");
	Ref<PathProbe> p;
	p.instantiate();
	p->set_path("res://dump_p.res");
	Ref<Resource> b;
	b.instantiate();
	b->set_path("res://dump_b.res");

	std::string full = path("full.txt");
	LoadedResourceCache::dump(full.c_str(), false);
	std::string text = read_raw("full.txt");
	EXPECT_NE(text.find("Resource: res://dump_a.res\nPathProbe: res://dump_p.res\nResource: res://dump_b.res\n"), std::string::npos) << text;
	EXPECT_NE(text.find("Resource count: "), std::string::npos);

	std::string brief = path("short.txt");
	LoadedResourceCache::dump(brief.c_str(), true);
	text = read_raw("short.txt");
	EXPECT_EQ(text.find(": res://"), std::string::npos) << text;
	EXPECT_NE(text.find("PathProbe count: 1\n"), std::string::npos) << text;

	ReportCapture capture;
	LoadedResourceCache::dump(nullptr, false);
	std::string bad = path("no/such/dir/out.txt");
	LoadedResourceCache::dump(bad.c_str(), false);
	ASSERT_GE(capture.count(), 1u);
	EXPECT_EQ(capture.reports.back().error, "Condition \"f.is_null()\" is true.");
	EXPECT_EQ(capture.reports.back().message, "Cannot create file at path '" + bad + "'.");
}

// At exit the cache reports what is left and forgets it; the survivors still die cleanly.
TEST(ResourceCache, ClearAtExit) {
	ReportCapture capture;
	Ref<Resource> left;
	left.instantiate();
	left->set_path("res://left.res");
	LoadedResourceCache::clear();
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Resources still in use at exit (run with --verbose for details).");
	EXPECT_FALSE(LoadedResourceCache::has("res://left.res"));
	EXPECT_EQ(u8(left->get_path()), "res://left.res");
	left.unref();
	LoadedResourceCache::clear();
	EXPECT_EQ(capture.count(), 1u);
}
