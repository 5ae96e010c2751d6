#include "core/config/project_settings.h"

#include "core/variant/dictionary.h"
#include "tests/core/config/settings_fixture.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <vector>

TEST_F(SettingsTest, Hello) {
	EXPECT_EQ(ProjectSettings::get_singleton(), settings);
	EXPECT_EQ(int(global_def("game/speed", 3)), 3);
	EXPECT_TRUE(settings->has_setting("game/speed"));
	settings->set_setting("game/speed", 5);
	EXPECT_EQ(int(settings->get_setting("game/speed")), 5);
	EXPECT_TRUE(settings->property_can_revert("game/speed"));
	EXPECT_EQ(int(settings->property_get_revert("game/speed")), 3);
}

TEST_F(SettingsTest, ScriptsReachTheStoreByMethodName) {
	settings->call("set_setting", "script/value", 4);
	EXPECT_TRUE(bool(settings->call("has_setting", "script/value")));
	EXPECT_EQ(int(settings->call("get_setting", "script/value")), 4);
	EXPECT_GE(int(settings->call("get_order", "script/value")), ProjectSettings::PROJECT_ORDER_BASE);
	// Default arguments fill the rest.
	EXPECT_FALSE(bool(settings->call("load_resource_pack", "game.pck")));
	EXPECT_EQ(int(settings->call("save_custom", spath("project.ozmar"))), int(OK));
	EXPECT_TRUE(exists_raw("project.ozmar"));
}

// ---------------------------------------------------------------------------------------------
// The core defaults.

TEST_F(SettingsTest, CoreDefaultsTakeBuiltinOrdersInDefinitionOrder) {
	EXPECT_EQ(settings->get_order("application/config/name"), 0);
	EXPECT_EQ(settings->get_order("editor/script/templates_search_path"), 23);
	EXPECT_EQ(settings->get_order("physics/2d/run_on_separate_thread"), 24);
	EXPECT_EQ(settings->get_order("internationalization/locale/translations"), 34);
	// The next definition continues the built-in range; the next assignment the project range.
	global_def("module/setting", 1);
	EXPECT_EQ(settings->get_order("module/setting"), 35);
	settings->set_setting("project/setting", 1);
	EXPECT_EQ(settings->get_order("project/setting"), ProjectSettings::PROJECT_ORDER_BASE + 36);
}

TEST_F(SettingsTest, CoreDefaultsKeepTheirTypes) {
	const Variant panning = settings->get_setting("audio/general/2d_panning_strength");
	EXPECT_EQ(panning.get_type(), Variant::FLOAT);
	EXPECT_EQ(double(panning), 1.0);
	EXPECT_EQ(settings->get_setting("application/config/name_localized").get_type(), Variant::DICTIONARY);
	const Variant features = settings->get_setting("application/config/features");
	EXPECT_EQ(features.get_type(), Variant::PACKED_STRING_ARRAY);
	EXPECT_TRUE(PackedStringArray(features).is_empty());
	EXPECT_EQ(int(settings->get_setting("display/window/size/viewport_width")), 1024);
	EXPECT_EQ(String(settings->get_setting("audio/buses/default_bus_layout")), String("res://default_bus_layout.tres"));
	EXPECT_EQ(int(settings->get_setting("compression/formats/zstd/compression_level")), 3);
	EXPECT_EQ(int(settings->get_setting("compression/formats/zlib/compression_level")), -1);
}

// Every core setting of a fresh store, in its saving order, with its default, type and listing
// flags; the list holds nothing else (no input map exists here, so no input actions either).
TEST_F(SettingsTest, FreshStoreHoldsExactlyTheCoreSettings) {
	enum : uint32_t {
		B = PROPERTY_USAGE_EDITOR_BASIC_SETTING,
		R = PROPERTY_USAGE_RESTART_IF_CHANGED,
	};
	struct Case {
		const char *name;
		Variant value;
		uint32_t flags; // B and R as listed; internal settings are listed for storage only.
		bool internal;
	};
	PackedStringArray script_extensions;
	script_extensions.push_back("qz");
	script_extensions.push_back("qzshader");
	const Case cases[] = {
		{ "application/config/name", String(), B, false },
		{ "application/config/name_localized", Dictionary(), B, false },
		{ "application/config/description", String(), B, false },
		{ "application/run/main_scene", String(), B, false },
		{ "application/run/disable_stdout", false, 0, false },
		{ "application/run/disable_stderr", false, 0, false },
		{ "application/config/use_hidden_project_data_directory", true, R, false },
		{ "application/config/use_custom_user_dir", false, 0, false },
		{ "application/config/custom_user_dir_name", String(), 0, false },
		{ "application/config/project_settings_override", String(), 0, false },
		{ "display/window/size/viewport_width", 1024, B, false },
		{ "display/window/size/viewport_height", 600, B, false },
		{ "display/window/size/resizable", true, B, false },
		{ "display/window/size/borderless", false, B, false },
		{ "display/window/size/fullscreen", false, B, false },
		{ "display/window/size/always_on_top", false, 0, false },
		{ "display/window/size/window_width_override", 0, 0, false },
		{ "display/window/size/window_height_override", 0, 0, false },
		{ "audio/buses/default_bus_layout", String("res://default_bus_layout.tres"), B, false },
		{ "audio/general/2d_panning_strength", 1.0, R, false },
		{ "audio/general/3d_panning_strength", 1.0, R, false },
		{ "editor/run/main_run_args", String(), 0, false },
		{ "editor/script/search_in_file_extensions", script_extensions, 0, false },
		{ "editor/script/templates_search_path", String("res://script_templates"), 0, false },
		{ "physics/2d/run_on_separate_thread", false, 0, false },
		{ "physics/3d/run_on_separate_thread", false, 0, false },
		{ "debug/settings/profiler/max_functions", 16384, 0, false },
		{ "compression/formats/zstd/long_distance_matching", false, 0, false },
		{ "compression/formats/zstd/compression_level", 3, 0, false },
		{ "compression/formats/zstd/window_log_size", 27, 0, false },
		{ "compression/formats/zlib/compression_level", -1, 0, false },
		{ "compression/formats/gzip/compression_level", -1, 0, false },
		{ "application/config/features", PackedStringArray(), 0, true },
		{ "internationalization/locale/translation_remaps", PackedStringArray(), 0, true },
		{ "internationalization/locale/translations", PackedStringArray(), 0, true },
	};
	static_assert(sizeof(cases) / sizeof(cases[0]) == 35, "one row per core setting");

	List<PropertyInfo> list;
	settings->get_property_list(&list);
	std::vector<const PropertyInfo *> listed;
	for (const PropertyInfo &info : list) {
		if (settings->has_setting(info.name)) {
			listed.push_back(&info);
		}
	}
	ASSERT_EQ(listed.size(), sizeof(cases) / sizeof(cases[0]));

	for (int i = 0; i < int(listed.size()); i++) {
		const Case &c = cases[i];
		SCOPED_TRACE(c.name);
		EXPECT_EQ(to_std(listed[i]->name), std::string(c.name));
		EXPECT_EQ(settings->get_order(c.name), i);
		const Variant value = settings->get_setting(c.name);
		EXPECT_EQ(value.get_type(), c.value.get_type());
		EXPECT_TRUE(value == c.value);
		// The default is recorded too: nothing differs from it, so nothing would be saved.
		const Variant initial = settings->property_get_revert(c.name);
		EXPECT_EQ(initial.get_type(), c.value.get_type());
		EXPECT_TRUE(initial == c.value);
		const uint32_t base = c.internal ? uint32_t(PROPERTY_USAGE_STORAGE) : uint32_t(PROPERTY_USAGE_DEFAULT);
		EXPECT_EQ(listed[i]->usage, base | c.flags);
	}
}

TEST_F(SettingsTest, ScriptExtensionsDependOnTheOzmarSharpSingleton) {
	PackedStringArray plain = settings->get_setting("editor/script/search_in_file_extensions");
	ASSERT_EQ(plain.size(), 2);
	EXPECT_EQ(plain[0], String("qz"));
	EXPECT_EQ(plain[1], String("qzshader"));

	Object sharp;
	engine->add_singleton(Engine::Singleton("OzmarSharp", &sharp));
	restart();
	PackedStringArray with_cs = settings->get_setting("editor/script/search_in_file_extensions");
	ASSERT_EQ(with_cs.size(), 3);
	EXPECT_EQ(with_cs[1], String("cs"));
}

static const PropertyInfo *find_property(const List<PropertyInfo> &p_list, const String &p_name) {
	for (const PropertyInfo &info : p_list) {
		if (info.name == p_name) {
			return &info;
		}
	}
	return nullptr;
}

TEST_F(SettingsTest, HintsOfLaterSettingsExistBeforeThem) {
	EXPECT_FALSE(settings->has_setting("display/window/vsync/vsync_mode"));
	global_def("display/window/vsync/vsync_mode", 1);
	List<PropertyInfo> list;
	settings->get_property_list(&list);
	const PropertyInfo *vsync = find_property(list, "display/window/vsync/vsync_mode");
	ASSERT_NE(vsync, nullptr);
	EXPECT_EQ(vsync->hint, PROPERTY_HINT_ENUM);
	EXPECT_EQ(vsync->hint_string, String("Disabled,Enabled,Adaptive,Mailbox"));
}

// ---------------------------------------------------------------------------------------------
// Feature overrides.

struct OverrideCase {
	const char *label;
	std::vector<std::pair<const char *, int>> assignments;
	const char *read;
	int expected;
};

TEST_F(SettingsTest, OverrideRules) {
	FeatureOS os;
	os.features.push_back("pc");
	const OverrideCase cases[] = {
		{ "a current feature overrides", { { "a/b", 1 }, { "a/b.pc", 2 } }, "a/b", 2 },
		{ "the override may come first", { { "a/b.pc", 2 }, { "a/b", 1 } }, "a/b", 2 },
		{ "another feature does not", { { "a/b", 1 }, { "a/b.mobile", 3 } }, "a/b", 1 },
		{ "and is a setting of its own", { { "a/b", 1 }, { "a/b.mobile", 3 } }, "a/b.mobile", 3 },
		{ "any later part may match", { { "a/b", 1 }, { "a/b.x.pc", 4 } }, "a/b", 4 },
		{ "parts are trimmed", { { "a/b", 1 }, { "a/b. pc ", 5 } }, "a/b", 5 },
		{ "the base is the first part", { { "a/b", 1 }, { "a/b.pc", 2 } }, "a/b.pc", 2 },
	};
	for (const OverrideCase &c : cases) {
		SCOPED_TRACE(c.label);
		restart();
		for (const auto &assignment : c.assignments) {
			settings->set_setting(assignment.first, assignment.second);
		}
		EXPECT_EQ(int(settings->get_setting(c.read)), c.expected);
	}
}

TEST_F(SettingsTest, OverrideLeavesTheBaseRecordAlone) {
	FeatureOS os;
	os.features.push_back("pc");
	settings->set_setting("a/b", 1);
	const int base_order = settings->get_order("a/b");
	settings->set_setting("a/b.pc", 2);
	EXPECT_TRUE(settings->has_setting("a/b"));
	EXPECT_EQ(settings->get_order("a/b"), base_order);
	EXPECT_EQ(int(settings->get_setting("a/b")), 2);
}

TEST_F(SettingsTest, CustomFeaturesComeFromTheirOwnEntry) {
	settings->set_setting("_custom_features", "x,,y");
	EXPECT_FALSE(settings->has_setting("_custom_features"));
	settings->set_setting("c/d", 1);
	settings->set_setting("c/d.y", 2);
	EXPECT_EQ(int(settings->get_setting("c/d")), 2);
	// A feature that becomes current later does not select an override assigned before.
	settings->set_setting("e/f", 1);
	settings->set_setting("e/f.z", 2);
	settings->set_setting("_custom_features", "z");
	EXPECT_EQ(int(settings->get_setting("e/f")), 1);
}

TEST_F(SettingsTest, GlobalDefSeesOverridesAndLoadedValues) {
	FeatureOS os;
	os.features.push_back("pc");
	settings->set_setting("g/loaded", 7);
	EXPECT_EQ(int(global_def("g/loaded", 1)), 7);
	settings->set_setting("g/over.pc", 9);
	EXPECT_EQ(int(global_def("g/over", 1)), 9);
}

// ---------------------------------------------------------------------------------------------
// Orders and the property list.

TEST_F(SettingsTest, DefinitionMovesALoadedSettingIntoTheBuiltinRange) {
	settings->set_setting("late/defined", 7);
	EXPECT_GE(settings->get_order("late/defined"), ProjectSettings::PROJECT_ORDER_BASE);
	global_def("late/defined", 1);
	const int order = settings->get_order("late/defined");
	EXPECT_LT(order, ProjectSettings::PROJECT_ORDER_BASE);
	EXPECT_EQ(int(settings->get_setting("late/defined")), 7);
	EXPECT_EQ(int(settings->property_get_revert("late/defined")), 1);
	// Defining again changes neither value nor order, only the default.
	global_def("late/defined", 2);
	EXPECT_EQ(settings->get_order("late/defined"), order);
	EXPECT_EQ(int(settings->get_setting("late/defined")), 7);
	EXPECT_EQ(int(settings->property_get_revert("late/defined")), 2);
}

TEST_F(SettingsTest, RevertRules) {
	struct Case {
		const char *name;
		bool can_revert;
	};
	global_def("r/same", 1);
	global_def("r/changed", 1);
	settings->set_setting("r/changed", 2);
	settings->set_setting("r/undefined", 3);
	const Case cases[] = { { "r/same", false }, { "r/changed", true }, { "r/undefined", true }, { "r/absent", false } };
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_EQ(settings->property_can_revert(c.name), c.can_revert);
	}
	EXPECT_EQ(settings->property_get_revert("r/undefined").get_type(), Variant::NIL);
}

TEST_F(SettingsTest, PropertyListSortsByOrderThenName) {
	settings->set_setting("z/first", 1);
	settings->set_setting("m/second", 1);
	settings->set_setting("b/tie", 1);
	settings->set_setting("a/tie", 1);
	settings->set_order("b/tie", 1000000);
	settings->set_order("a/tie", 1000000);

	List<PropertyInfo> list;
	settings->get_property_list(&list);
	std::vector<std::string> tail;
	for (const PropertyInfo &info : list) {
		if (info.name == "z/first" || info.name == "m/second" || info.name == "a/tie" || info.name == "b/tie") {
			tail.push_back(to_std(info.name));
		}
	}
	EXPECT_EQ(tail, (std::vector<std::string>{ "z/first", "m/second", "a/tie", "b/tie" }));
	const PropertyInfo *category = find_property(list, "ProjectSettings");
	ASSERT_NE(category, nullptr);
	EXPECT_EQ(category->usage, uint32_t(PROPERTY_USAGE_CATEGORY));
}

TEST_F(SettingsTest, PropertyListUsages) {
	struct Case {
		const char *name;
		uint32_t usage;
	};
	settings->set_setting("input/jump", Dictionary());
	settings->set_setting("autoload/Game", "res://game.qz");
	global_def("hidden/internal", 1, false, false, false, true);
	global_def("shown/restart", 1, true);
	const Case cases[] = {
		{ "input/jump", PROPERTY_USAGE_STORAGE },
		{ "autoload/Game", PROPERTY_USAGE_STORAGE },
		{ "hidden/internal", PROPERTY_USAGE_STORAGE },
		{ "shown/restart", PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_RESTART_IF_CHANGED },
		{ "application/config/name", PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_EDITOR_BASIC_SETTING },
		{ "application/config/use_hidden_project_data_directory", PROPERTY_USAGE_DEFAULT | PROPERTY_USAGE_RESTART_IF_CHANGED },
	};
	List<PropertyInfo> list;
	settings->get_property_list(&list);
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		const PropertyInfo *info = find_property(list, c.name);
		ASSERT_NE(info, nullptr);
		EXPECT_EQ(info->usage, c.usage);
	}
}

TEST_F(SettingsTest, AnOverrideIsListedWithItsBaseHint) {
	settings->set_setting("display/window/size/viewport_width.mobile", 480);
	List<PropertyInfo> list;
	settings->get_property_list(&list);
	const PropertyInfo *info = find_property(list, "display/window/size/viewport_width.mobile");
	ASSERT_NE(info, nullptr);
	EXPECT_EQ(info->hint, PROPERTY_HINT_RANGE);
	EXPECT_EQ(info->hint_string, String("0,7680,1,or_greater"));
	EXPECT_EQ(info->usage, uint32_t(PROPERTY_USAGE_DEFAULT));
}

TEST_F(SettingsTest, PropertyInfoFromADictionary) {
	global_def("hint/me", 1);
	Dictionary hint;
	hint["name"] = "hint/me";
	hint["type"] = int(Variant::INT);
	hint["hint"] = int(PROPERTY_HINT_RANGE);
	hint["hint_string"] = "0,10";
	settings->call("add_property_info", hint);
	List<PropertyInfo> list;
	settings->get_property_list(&list);
	const PropertyInfo *info = find_property(list, "hint/me");
	ASSERT_NE(info, nullptr);
	EXPECT_EQ(info->hint, PROPERTY_HINT_RANGE);
	EXPECT_EQ(info->hint_string, String("0,10"));
}

// ---------------------------------------------------------------------------------------------
// Autoloads.

TEST_F(SettingsTest, AutoloadsFollowTheirSettings) {
	settings->set_setting("autoload/Game", "*res://game.qz");
	settings->set_setting("autoload/Tools", "res://tools.qz");
	ProjectSettings::AutoloadInfo game = settings->get_autoload("Game");
	EXPECT_EQ(game.path, String("res://game.qz"));
	EXPECT_TRUE(game.is_singleton);
	EXPECT_FALSE(settings->get_autoload("Tools").is_singleton);

	std::vector<std::string> order;
	for (const auto &E : settings->get_autoload_list()) {
		order.push_back(to_std(E.key));
	}
	EXPECT_EQ(order, (std::vector<std::string>{ "Game", "Tools" }));

	ReportCapture capture;
	settings->set_setting("autoload/Game", Variant());
	EXPECT_FALSE(settings->has_setting("autoload/Game"));
	EXPECT_EQ(settings->get_autoload_list().size(), 1u);
	EXPECT_EQ(capture.count(), 0u);
}

// ---------------------------------------------------------------------------------------------
// Paths.

TEST_F(SettingsTest, GlobalizePath) {
	struct Case {
		const char *resource_path;
		const char *user_dir;
		const char *path;
		const char *expected;
	};
	static const char *user_dir = nullptr;
	const Case cases[] = {
		{ "/home/p", "", "res://a/b.png", "/home/p/a/b.png" },
		{ "/home/p", "", "res://", "/home/p/" },
		// Only the leading scheme is replaced; the same text later on is part of a name.
		{ "/home/p", "", "res://a/res://b", "/home/p/a/res://b" },
		{ "", "", "res://a/b", "a/b" },
		{ "/home/p", "/data", "user://save/res://x", "/data/save/res://x" },
		{ "/home/p", "", "user://save", "save" },
		{ "/home/p", "", "/abs/res://x", "/abs/res://x" },
		{ "/home/p", "", "relative/file", "relative/file" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.path);
		settings->set_resource_path(c.resource_path);
		user_dir = c.user_dir;
		FileAccess::set_path_root_funcs(nullptr, []() { return String(user_dir); });
		EXPECT_EQ(to_std(settings->globalize_path(c.path)), c.expected);
	}
}

TEST_F(SettingsTest, ResourcePathIsNormalised) {
	settings->set_resource_path("C:\\games\\p\\");
	EXPECT_EQ(to_std(settings->get_resource_path()), "C:/games/p");
}

TEST_F(SettingsTest, LocalizePath) {
	std::filesystem::create_directories(path("proj/sub"));
	write_raw("proj/sub/file.png", "x");
	std::filesystem::create_directories(path("proj2"));
	settings->set_resource_path(spath("proj"));
	struct Case {
		std::string path;
		std::string expected;
	};
	const Case cases[] = {
		{ path("proj/sub"), "res://sub/" },
		{ path("proj/sub/file.png"), "res://sub/file.png" },
		{ path("proj/sub/new.png"), "res://sub/new.png" },
		{ path("proj2"), path("proj2") },
		{ "/elsewhere/./x/../y", "/elsewhere/y" },
		{ "res://a/../b", "res://b" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.path);
		EXPECT_EQ(to_std(settings->localize_path(String::from_utf8(c.path.c_str()))), c.expected);
	}
}

TEST_F(SettingsTest, ProjectNameAsFileName) {
	EXPECT_EQ(to_std(settings->get_project_name_as_file_name()), "UnnamedProject");
	settings->set_setting("application/config/name", " My: Game/2 ");
	EXPECT_EQ(to_std(settings->get_project_name_as_file_name()), "My- Game-2");
}

TEST_F(SettingsTest, PacksNeedARegistry) {
	EXPECT_FALSE(settings->load_resource_pack("game.pck"));
	EXPECT_FALSE(settings->is_using_pack());
	ProjectSettings::set_pack_loader([](const String &p_pack, bool, uint64_t) { return p_pack == "game.pck"; });
	EXPECT_FALSE(settings->load_resource_pack("other.pck"));
	EXPECT_TRUE(settings->load_resource_pack("game.pck"));
	EXPECT_TRUE(settings->is_using_pack());
	ProjectSettings::set_pack_loader(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Errors with their exact texts.

TEST_F(SettingsTest, NonexistentSettingReports) {
	ReportCapture capture;
	settings->set_initial_value("no/such", 1);
	settings->set_order("no/such", 1);
	EXPECT_EQ(settings->get_order("no/such"), -1);
	settings->clear("no/such");
	settings->set_builtin_order("no/such");
	settings->set_as_basic("no/such", true);
	settings->set_restart_if_changed("no/such", true);
	settings->set_ignore_value_in_docs("no/such", true);
	settings->set_as_internal("no/such", true);
	const char *functions[] = { "set_initial_value", "set_order", "get_order", "clear", "set_builtin_order", "set_as_basic", "set_restart_if_changed", "set_ignore_value_in_docs", "set_as_internal" };
	ASSERT_EQ(capture.count(), std::size(functions));
	for (size_t i = 0; i < std::size(functions); i++) {
		SCOPED_TRACE(functions[i]);
		EXPECT_EQ(capture.reports[i].function, functions[i]);
		EXPECT_EQ(capture.reports[i].file, "core/config/project_settings.cpp");
		EXPECT_EQ(capture.reports[i].error, i == 2 ? "Condition \"!props.has(p_name)\" is true. Returning: -1" : "Condition \"!props.has(p_name)\" is true.");
		EXPECT_EQ(capture.reports[i].message, "Request for nonexistent project setting: no/such.");
	}
	EXPECT_FALSE(settings->has_setting("no/such"));
}

TEST_F(SettingsTest, AMissingSettingWarnsWhenRead) {
	ReportCapture capture;
	EXPECT_EQ(settings->get_setting("no/such").get_type(), Variant::NIL);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Property not found: no/such");
	EXPECT_EQ(capture.reports[0].type, ERR_REPORT_WARNING);
}

TEST_F(SettingsTest, AClearedOverrideStillRedirects) {
	FeatureOS os;
	os.features.push_back("pc");
	settings->set_setting("a/b", 1);
	settings->set_setting("a/b.pc", 2);
	settings->clear("a/b.pc");
	ReportCapture capture;
	EXPECT_EQ(settings->get_setting("a/b").get_type(), Variant::NIL);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Property not found: a/b.pc");
}

TEST_F(SettingsTest, PropertyInfoReports) {
	struct Case {
		const char *label;
		Dictionary info;
		const char *error;
	};
	auto make = [](const char *p_name, const Variant &p_type) {
		Dictionary d;
		if (p_name) {
			d["name"] = p_name;
		}
		if (p_type.get_type() != Variant::NIL) {
			d["type"] = p_type;
		}
		return d;
	};
	global_def("hint/me", 1);
	const Case cases[] = {
		{ "no name", make(nullptr, 2), "Condition \"!p_info.has(\"name\")\" is true." },
		{ "no type", make("hint/me", Variant()), "Condition \"!p_info.has(\"type\")\" is true." },
		{ "not a setting", make("no/such", 2), "Condition \"!props.has(pinfo.name)\" is true." },
		{ "type too large", make("hint/me", 35), "Index pinfo.type = 35 is out of bounds (Variant::VARIANT_MAX = 35)." },
		{ "negative type", make("hint/me", -1), "Index pinfo.type = -1 is out of bounds (Variant::VARIANT_MAX = 35)." },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.label);
		ReportCapture capture;
		settings->call("add_property_info", c.info);
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.reports[0].function, "_add_property_info_bind");
		EXPECT_EQ(capture.reports[0].error, c.error);
	}
}

TEST_F(SettingsTest, CustomPropertyInfoNeedsASetting) {
	ReportCapture capture;
	settings->set_custom_property_info("no/such", PropertyInfo(Variant::INT, "x"));
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].function, "set_custom_property_info");
	EXPECT_EQ(capture.reports[0].error, "Condition \"!props.has(p_prop)\" is true.");
}

TEST_F(SettingsTest, AutoloadReports) {
	ReportCapture capture;
	settings->add_autoload(ProjectSettings::AutoloadInfo());
	settings->remove_autoload("Missing");
	ProjectSettings::AutoloadInfo missing = settings->get_autoload("Missing");
	EXPECT_EQ(missing.name, StringName());
	EXPECT_TRUE(missing.path.is_empty());
	EXPECT_FALSE(missing.is_singleton);

	struct Expected {
		const char *function;
		const char *error;
		const char *message;
	};
	const Expected expected[] = {
		{ "add_autoload", "Condition \"p_autoload.name == StringName()\" is true.", "Trying to add autoload with no name." },
		{ "remove_autoload", "Condition \"!autoloads.has(p_autoload)\" is true.", "Trying to remove non-existent autoload." },
		{ "get_autoload", "Condition \"!autoloads.has(p_name)\" is true. Returning: AutoloadInfo()", "Trying to get non-existent autoload." },
	};
	ASSERT_EQ(capture.count(), std::size(expected));
	for (size_t i = 0; i < std::size(expected); i++) {
		EXPECT_EQ(capture.reports[i].function, expected[i].function);
		EXPECT_EQ(capture.reports[i].error, expected[i].error);
		EXPECT_EQ(capture.reports[i].message, expected[i].message);
	}
}
