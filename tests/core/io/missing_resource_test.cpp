#include "core/io/missing_resource.h"

#include "core/object/class_db.h"

#include "test_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The stored properties of an object, in listing order.
std::vector<std::string> stored_names(const Object *p_object) {
	List<PropertyInfo> list;
	p_object->get_property_list(&list);
	std::vector<std::string> names;
	for (const PropertyInfo &info : list) {
		if (info.usage & PROPERTY_USAGE_STORAGE) {
			names.push_back(info.name.utf8().get_data());
		}
	}
	return names;
}

TEST(MissingResource, Hello) {
	Ref<MissingResource> missing;
	missing.instantiate();
	missing->set_original_class("GoneClass");
	missing->set_recording_properties(true);
	missing->set("speed", 3);
	EXPECT_EQ(missing->get("speed"), Variant(3));
	EXPECT_EQ(missing->get_original_class(), "GoneClass");
}

TEST(MissingResource, RecordingDecidesWhatIsKept) {
	Ref<MissingResource> missing;
	missing.instantiate();
	bool valid = true;
	missing->set("speed", 3, &valid);
	EXPECT_FALSE(valid);
	missing->get("speed", &valid);
	EXPECT_FALSE(valid);

	missing->set_recording_properties(true);
	missing->set("speed", 3);
	missing->set("power", 1);
	missing->set("speed", 4);
	missing->set_recording_properties(false);
	missing->set("speed", 5, &valid);
	EXPECT_TRUE(valid);
	missing->set("weight", 2, &valid);
	EXPECT_FALSE(valid);
	EXPECT_EQ(missing->get("speed"), Variant(5));

	// The class's own properties reach their setters, are never kept and are not stored.
	missing->set_recording_properties(true);
	missing->set("original_class", "Other");
	missing->set("recording_properties", false);
	EXPECT_EQ(missing->get_original_class(), "Other");
	EXPECT_FALSE(missing->is_recording_properties());
	const std::vector<std::string> names = stored_names(missing.ptr());
	std::vector<std::string> kept;
	for (const std::string &name : names) {
		if (name == "speed" || name == "power" || name == "original_class" || name == "recording_properties") {
			kept.push_back(name);
		}
	}
	EXPECT_EQ(kept, (std::vector<std::string>{ "speed", "power" }));
}

} // namespace
