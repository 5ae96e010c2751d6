#include "servers/rendering/rendering_server.h"

#include "core/config/project_settings.h"
#include "tests/servers/rendering/rendering_test_env.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

std::string to_std(const String &p_string) {
	return std::string(p_string.utf8().get_data());
}

// Registers into a store of its own, as the first start-up of a project does.
class RenderingSettingsTest : public testing::Test {
protected:
	std::map<std::string, PropertyInfo> registered;

	void register_into_fresh_store(const char *p_project_key = nullptr, const Variant &p_project_value = Variant()) {
		memdelete(ProjectSettings::get_singleton());
		ProjectSettings *project = memnew(ProjectSettings);
		List<PropertyInfo> before;
		project->get_property_list(&before);
		if (p_project_key) {
			project->set_setting(p_project_key, p_project_value);
		}
		RenderingServer::register_settings();
		List<PropertyInfo> after;
		project->get_property_list(&after);
		for (const PropertyInfo &info : after) {
			registered[to_std(info.name)] = info;
		}
		for (const PropertyInfo &info : before) {
			registered.erase(to_std(info.name));
		}
	}
};

TEST_F(RenderingSettingsTest, RegistersEveryKeyWithItsFlags) {
	register_into_fresh_store();
	EXPECT_EQ(registered.size(), 94u);
	int restart = 0;
	int basic = 0;
	for (const auto &entry : registered) {
		restart += (entry.second.usage & PROPERTY_USAGE_RESTART_IF_CHANGED) ? 1 : 0;
		basic += (entry.second.usage & PROPERTY_USAGE_EDITOR_BASIC_SETTING) ? 1 : 0;
	}
	EXPECT_EQ(restart, 17);
	EXPECT_EQ(basic, 3);
	EXPECT_TRUE(registered["xr/shaders/enabled"].usage & PROPERTY_USAGE_EDITOR_BASIC_SETTING);
	// An override keeps its own flag, which differs from its base key's here.
	EXPECT_FALSE(registered["rendering/reflections/sky_reflections/ggx_samples.mobile"].usage & PROPERTY_USAGE_RESTART_IF_CHANGED);
	EXPECT_TRUE(registered["rendering/reflections/sky_reflections/ggx_samples"].usage & PROPERTY_USAGE_RESTART_IF_CHANGED);
}

TEST_F(RenderingSettingsTest, DefaultsAndEditorHints) {
	register_into_fresh_store();
	ProjectSettings *project = ProjectSettings::get_singleton();
	const Variant size = project->get_setting("rendering/shadows/directional_shadow/size");
	EXPECT_EQ(size.get_type(), Variant::INT);
	EXPECT_EQ(int64_t(size), 4096);
	const PropertyInfo &size_info = registered["rendering/shadows/directional_shadow/size"];
	EXPECT_EQ(size_info.hint, PROPERTY_HINT_RANGE);
	EXPECT_EQ(to_std(size_info.hint_string), "256,16384");

	const PropertyInfo &anisotropy = registered["rendering/textures/default_filters/anisotropic_filtering_level"];
	EXPECT_EQ(anisotropy.hint, PROPERTY_HINT_ENUM);
	EXPECT_EQ(to_std(anisotropy.hint_string), "Disabled (Fastest),2\u00d7 (Faster),4\u00d7 (Fast),8\u00d7 (Average),16\u00d7 (Slow)");

	// Integer defaults stay integers even where the editor edits them as floats.
	const Variant rollover = project->get_setting("rendering/limits/time/time_rollover_secs");
	EXPECT_EQ(rollover.get_type(), Variant::INT);
	EXPECT_EQ(int64_t(rollover), 3600);
	EXPECT_EQ(registered["rendering/limits/time/time_rollover_secs"].type, Variant::FLOAT);

	EXPECT_EQ(double(project->get_setting("rendering/scaling_3d/fsr_sharpness")), double(0.2f));
	EXPECT_EQ(to_std(project->get_setting("rendering/driver/depth_prepass/disable_for_vendors")), "PowerVR,Mali,Adreno,Apple");
}

TEST_F(RenderingSettingsTest, ProjectValueSurvivesRegistration) {
	register_into_fresh_store("rendering/shadows/directional_shadow/size", 8192);
	ProjectSettings *project = ProjectSettings::get_singleton();
	EXPECT_EQ(int64_t(project->get_setting("rendering/shadows/directional_shadow/size")), 8192);
	EXPECT_EQ(int64_t(project->property_get_revert("rendering/shadows/directional_shadow/size")), 4096);
}

} // namespace
