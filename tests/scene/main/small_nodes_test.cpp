#include "core/io/resource.h"
#include "scene/main/missing_node.h"
#include "scene/main/resource_preloader.h"
#include "tests/scene/main/scene_env.h"

namespace {

Ref<Resource> resource() {
	return Ref<Resource>(memnew(Resource));
}

Array array(std::initializer_list<Variant> p_items) {
	Array result;
	for (const Variant &item : p_items) {
		result.push_back(item);
	}
	return result;
}

std::vector<std::string> listed(const PackedStringArray &p_names) {
	std::vector<std::string> result;
	for (int i = 0; i < p_names.size(); i++) {
		result.push_back(to_std(p_names[i]));
	}
	return result;
}

TEST(ResourcePreloader, Hello) {
	ResourcePreloader *preloader = memnew(ResourcePreloader);
	Ref<Resource> icon = resource();
	preloader->add_resource("icon", icon);
	EXPECT_TRUE(preloader->has_resource("icon"));
	EXPECT_EQ(preloader->get_resource("icon"), icon);
	memdelete(preloader);
	EXPECT_EQ(icon->get_reference_count(), 1); // The preloader's reference went with it.
}

TEST(ResourcePreloader, TakenNamesAreNumberedAndRenamesMoveToTheEnd) {
	ResourcePreloader *preloader = memnew(ResourcePreloader);
	preloader->add_resource("icon", resource());
	preloader->add_resource("icon", resource());
	preloader->add_resource("icon", resource());
	preloader->add_resource("b", resource());
	EXPECT_EQ(listed(preloader->get_resource_list()), (std::vector<std::string>{ "icon", "icon 2", "icon 3", "b" }));

	// "icon" is taken, and "icon 2" is free again once erased: the entry keeps its name.
	const Ref<Resource> second = preloader->get_resource("icon 2");
	preloader->rename_resource("icon 2", "icon");
	EXPECT_EQ(listed(preloader->get_resource_list()), (std::vector<std::string>{ "icon", "icon 3", "b", "icon 2" }));
	EXPECT_EQ(preloader->get_resource("icon 2"), second);
	preloader->rename_resource("icon", "icon");
	EXPECT_EQ(listed(preloader->get_resource_list()), (std::vector<std::string>{ "icon 3", "b", "icon 2", "icon" }));
	memdelete(preloader);
}

TEST(ResourcePreloader, StoredFormIsSortedAndReloads) {
	ResourcePreloader *preloader = memnew(ResourcePreloader);
	preloader->add_resource("zeta", resource());
	preloader->add_resource("alpha", resource());
	const Variant stored = preloader->get("resources");
	ResourcePreloader *loaded = memnew(ResourcePreloader);
	loaded->set("resources", stored);
	EXPECT_EQ(listed(loaded->get_resource_list()), (std::vector<std::string>{ "alpha", "zeta" }));
	EXPECT_EQ(loaded->get_resource("zeta"), preloader->get_resource("zeta"));

	// Duplicate names keep the last resource, with no numbering.
	const Ref<Resource> last = resource();
	Array data;
	data.push_back(Variant(PackedStringArray{ "a", "a" }));
	data.push_back(array({ resource().ptr(), last.ptr() }));
	loaded->set("resources", data);
	EXPECT_EQ(listed(loaded->get_resource_list()), (std::vector<std::string>{ "a" }));
	EXPECT_EQ(loaded->get_resource("a"), last);
	memdelete(loaded);
	memdelete(preloader);
}

TEST(ResourcePreloader, Errors) {
	ResourcePreloader *preloader = memnew(ResourcePreloader);
	ReportCapture capture;
	preloader->add_resource("x", Ref<Resource>());
	EXPECT_EQ(capture.last_error(), "Condition \"p_resource.is_null()\" is true.");
	EXPECT_TRUE(preloader->get_resource("x").is_null());
	EXPECT_EQ(capture.last_error(), "Condition \"!resources.has(p_name)\" is true. Returning: Ref<Resource>()");
	preloader->rename_resource("x", "y");
	EXPECT_EQ(capture.last_error(), "Condition \"!resources.has(p_from_name)\" is true.");
	preloader->remove_resource("x");
	EXPECT_EQ(capture.last_error(), "Condition \"!resources.has(p_name)\" is true.");

	preloader->add_resource("kept", resource());
	preloader->set("resources", array({ 1 }));
	EXPECT_EQ(capture.last_error(), "Condition \"p_data.size() != 2\" is true.");
	EXPECT_EQ(preloader->get_resource_list().size(), 0); // Emptied first.
	preloader->set("resources", array({ Variant(PackedStringArray{ "a", "b" }), array({ resource().ptr(), 5 }) }));
	EXPECT_EQ(capture.last_error(), "Condition \"!resource.is_valid()\" is true. Continuing.");
	EXPECT_EQ(listed(preloader->get_resource_list()), (std::vector<std::string>{ "a" }));
	memdelete(preloader);
}

TEST(MissingNode, RecordsWhileRecordingAndKeepsTheOrder) {
	MissingNode *node = memnew(MissingNode);
	node->set("original_class", "Enemy");
	node->set("recording_properties", true);
	node->set("speed", 1);
	node->set("health", 2);
	node->set("speed", 3);
	node->set("name", "Kept");
	node->set_recording_properties(false);
	node->set("speed", "fast");
	bool valid = true;
	node->set("unknown", 1, &valid);
	EXPECT_FALSE(valid);
	node->get("unknown", &valid);
	EXPECT_FALSE(valid);

	List<PropertyInfo> properties;
	node->get_property_list(&properties);
	std::vector<std::string> recorded;
	for (const PropertyInfo &property : properties) {
		if (property.name == "speed" || property.name == "health") {
			recorded.push_back(to_std(property.name) + ":" + to_std(Variant::get_type_name(property.type)));
		}
		if (property.name == "original_class" || property.name == "recording_properties") {
			EXPECT_EQ(property.usage, uint32_t(PROPERTY_USAGE_NONE));
		}
	}
	EXPECT_EQ(recorded, (std::vector<std::string>{ "speed:String", "health:int" }));
	EXPECT_EQ(to_std(node->get_name()), "Kept");
	EXPECT_FALSE(node->get("name", &valid).operator String().is_empty());

	const PackedStringArray warnings = node->get_configuration_warnings();
	ASSERT_EQ(warnings.size(), 2);
	EXPECT_EQ(to_std(warnings[0]), "This node was saved as class type 'Enemy', which was no longer available when this scene was loaded.");
	EXPECT_TRUE(warnings[1].begins_with("Data from the original node is kept as a placeholder"));
	memdelete(node);
}

} // namespace
