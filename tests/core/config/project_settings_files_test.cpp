#include "core/config/project_settings.h"

#include "core/io/marshalls.h"
#include "core/math/color.h"
#include "core/math/vector2.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "tests/core/config/settings_fixture.h"
#include "tests/test_utils.h"

#include "file_size_limit.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

static const char *const SAMPLE_PROJECT = OZMAR_TEST_DATA "/../../sample/project.ozmar";

static const std::string HEADER =
		"; Engine configuration file.\n"
		"; It's best edited using the editor UI and not directly,\n"
		"; since the parameters that go here are not all obvious.\n"
		";\n"
		"; Format:\n"
		";   [section] ; section goes between []\n"
		";   param=value ; assign values to parameters\n"
		"\n"
		"config_version=5\n";

TEST_F(SettingsTest, HelloSampleProject) {
	ASSERT_EQ(settings->_load_settings_text_or_binary(SAMPLE_PROJECT, OZMAR_TEST_DATA "/../../sample/project.binary"), OK);
	EXPECT_EQ(to_std(settings->get_setting("application/config/name")), "Ozmar Sample");
}

// ---------------------------------------------------------------------------------------------
// The text form, byte for byte.

TEST_F(SettingsTest, OnlyTheNameSavesAsOneSection) {
	settings->set_setting("application/config/name", "Ozmar Sample");
	RBMap<String, List<String>> sections;
	sections["application"].push_back("config/name");
	ASSERT_EQ(settings->_save_settings_text(spath("project.ozmar"), sections), OK);
	EXPECT_EQ(read_raw("project.ozmar"), HEADER + "\n[application]\n\nconfig/name=\"Ozmar Sample\"\n");
}

TEST_F(SettingsTest, SavingTheSampleStoreGivesTheSampleFile) {
	settings->set_setting("application/config/name", "Ozmar Sample");
	settings->set_setting("application/run/main_scene", "res://main.tscn");
	ASSERT_EQ(settings->save_custom(spath("project.ozmar")), OK);
	std::ifstream in(SAMPLE_PROJECT, std::ios::binary);
	const std::string sample((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	EXPECT_EQ(read_raw("project.ozmar"), sample);
	EXPECT_EQ(sample, HEADER + "\n[application]\n\nconfig/name=\"Ozmar Sample\"\nrun/main_scene=\"res://main.tscn\"\nconfig/features=PackedStringArray(\"4.0\")\n");
}

TEST_F(SettingsTest, FreshStoreSavesOnlyTheFeatureList) {
	ASSERT_EQ(settings->save_custom(spath("project.ozmar")), OK);
	EXPECT_EQ(read_raw("project.ozmar"), HEADER + "\n[application]\n\nconfig/features=PackedStringArray(\"4.0\")\n");
}

TEST_F(SettingsTest, SectionsCustomValuesAndFeatures) {
	settings->set_setting("application/config/name", "N");
	settings->set_setting("zeta/x", 1);
	settings->set_setting("toplevel", true);
	settings->set_setting("display/window/size/viewport_width", 1024); // Equal to its default: not saved.
	ProjectSettings::CustomMap custom;
	custom["zeta/new_b"] = 2;
	custom["zeta/new_a"] = 3;
	custom["display/window/size/viewport_height"] = 600; // Saved although equal to its default.
	custom["application/config/name"] = "Custom";
	Vector<String> features;
	features.push_back(" a ");
	features.push_back("b\"c");
	ASSERT_EQ(settings->save_custom(spath("override.cfg"), custom, features), OK);
	EXPECT_EQ(read_raw("override.cfg"),
			"; Engine configuration file.\n"
			"; It's best edited using the editor UI and not directly,\n"
			"; since the parameters that go here are not all obvious.\n"
			";\n"
			"; Format:\n"
			";   [section] ; section goes between []\n"
			";   param=value ; assign values to parameters\n"
			"\n"
			"config_version=5\n"
			"custom_features=\"a,bc\"\n"
			"\n"
			"toplevel=true\n"
			"\n"
			"[application]\n"
			"\n"
			"config/name=\"Custom\"\n"
			"config/features=PackedStringArray(\"4.0\")\n"
			"\n"
			"[display]\n"
			"\n"
			"window/size/viewport_height=600\n"
			"\n"
			"[zeta]\n"
			"\n"
			"x=1\n"
			"new_a=3\n"
			"new_b=2\n");
}

TEST_F(SettingsTest, KeysThatNeedQuotes) {
	struct Case {
		const char *name;
		const char *line;
	};
	const Case cases[] = {
		{ "k/plain_key", "plain_key=1" },
		{ "k/with blank", "\"with blank\"=1" },
		{ "k/a=b", "\"a=b\"=1" },
		{ "k/semi;colon", "\"semi;colon\"=1" },
		{ "k/quo\"te", "\"quo\\\"te\"=1" },
		{ "k/br[ack]et", "\"br[ack]et\"=1" },
		{ "k/back\\slash", "back\\slash=1" },
		{ "k/both \\ \"", "\"both \\\\ \\\"\"=1" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		restart();
		settings->set_setting(c.name, 1);
		RBMap<String, List<String>> sections;
		sections["k"].push_back(String(c.name).substr(2));
		ASSERT_EQ(settings->_save_settings_text(spath("project.ozmar"), sections), OK);
		EXPECT_EQ(read_raw("project.ozmar"), HEADER + "\n[k]\n\n" + c.line + "\n");
		restart();
		ASSERT_EQ(settings->_load_settings_text(spath("project.ozmar")), OK);
		EXPECT_EQ(int(settings->get_setting(c.name)), 1);
	}
}

// ---------------------------------------------------------------------------------------------
// Round trips.

static void set_sample_values(ProjectSettings *p_settings) {
	Array arr;
	arr.push_back(1);
	arr.push_back("two");
	Dictionary dict;
	dict["k"] = Vector2(1.5, -2);
	p_settings->set_setting("values/int", 42);
	p_settings->set_setting("values/real", 0.1);
	p_settings->set_setting("values/big_real", 1234567.0);
	p_settings->set_setting("values/text", "say \"hi\"\\\nnew line");
	p_settings->set_setting("values/color", Color(0.25, 0.5, 1, 1));
	p_settings->set_setting("values/array", arr);
	p_settings->set_setting("values/dict", dict);
	p_settings->set_setting("values/my key=x", 7);
	p_settings->set_setting("config_version_in/config_version", 9);
	// Names whose section could not be written as a header line.
	p_settings->set_setting("we]ird/key", 1);
	p_settings->set_setting(" spaced/key", 2);
	p_settings->set_setting("/leading", 3);
	p_settings->set_setting("toplevel", 4);
	p_settings->set_setting(String::from_utf8("\xc3\xbcnicode/k\xc3\xa9y"), String::from_utf8("v\xc3\xa4lue"));
	p_settings->set_setting("application/config/name", "Round Trip");
}

static const char *const sample_names[] = { "values/int", "values/real", "values/big_real", "values/text", "values/color", "values/array", "values/dict", "values/my key=x", "config_version_in/config_version", "we]ird/key", " spaced/key", "/leading", "toplevel", "\xc3\xbcnicode/k\xc3\xa9y", "application/config/name" };

TEST_F(SettingsTest, TextAndBinaryRoundTrip) {
	for (const char *file : { "project.ozmar", "project.binary" }) {
		SCOPED_TRACE(file);
		restart();
		set_sample_values(settings);
		HashMap<String, Variant> saved;
		for (const char *name : sample_names) {
			saved[String::from_utf8(name)] = settings->get_setting(String::from_utf8(name));
		}
		Vector<String> features;
		features.push_back("back\\slash");
		ReportCapture capture;
		ASSERT_EQ(settings->save_custom(spath(file), ProjectSettings::CustomMap(), features), OK);
		restart();
		const Error err = String(file).ends_with(".binary") ? settings->_load_settings_binary(spath(file)) : settings->_load_settings_text(spath(file));
		ASSERT_EQ(err, OK);
		for (const char *name : sample_names) {
			SCOPED_TRACE(name);
			const String setting = String::from_utf8(name);
			ASSERT_TRUE(settings->has_setting(setting));
			EXPECT_TRUE(settings->get_setting(setting).hash_compare(saved[setting]));
		}
		EXPECT_EQ(capture.count(), 0u);
	}
}

TEST_F(SettingsTest, TextCustomFeaturesReadBackAsASetting) {
	Vector<String> features;
	features.push_back("back\\slash");
	features.push_back("pc");
	ASSERT_EQ(settings->save_custom(spath("project.ozmar"), ProjectSettings::CustomMap(), features), OK);
	restart();
	ASSERT_EQ(settings->_load_settings_text(spath("project.ozmar")), OK);
	EXPECT_EQ(to_std(settings->get_setting("custom_features")), "back\\slash,pc");
}

TEST_F(SettingsTest, BinaryCustomFeaturesComeFirstSoOverridesLoad) {
	settings->set_setting("a/b", 1);
	settings->set_setting("a/b.mine", 2);
	Vector<String> features;
	features.push_back("mine");
	ASSERT_EQ(settings->save_custom(spath("project.binary"), ProjectSettings::CustomMap(), features), OK);
	restart();
	ASSERT_EQ(settings->_load_settings_binary(spath("project.binary")), OK);
	EXPECT_EQ(int(settings->get_setting("a/b")), 2);
}

TEST_F(SettingsTest, SavingKeepsBaseAndOverrideApart) {
	for (const char *file : { "project.ozmar", "project.binary" }) {
		SCOPED_TRACE(file);
		{
			FeatureOS os;
			os.features.push_back("pc");
			restart();
			settings->set_setting("a/b", 1);
			settings->set_setting("a/b.pc", 2);
			ASSERT_EQ(int(settings->get_setting("a/b")), 2);
			ASSERT_EQ(settings->save_custom(spath(file)), OK);
		}
		restart();
		const Error err = String(file).ends_with(".binary") ? settings->_load_settings_binary(spath(file)) : settings->_load_settings_text(spath(file));
		ASSERT_EQ(err, OK);
		EXPECT_EQ(int(settings->get_setting("a/b")), 1);
		EXPECT_EQ(int(settings->get_setting("a/b.pc")), 2);
	}
}

TEST_F(SettingsTest, SmallestBinaryFile) {
	ASSERT_EQ(settings->save_custom(spath("project.binary")), OK);
	std::string expected("ECFG\x01\0\0\0\x1b\0\0\0application/config/features", 39);
	PackedStringArray features;
	features.push_back("4.0");
	int len = 0;
	ASSERT_EQ(encode_variant(features, nullptr, len, true), OK);
	std::string value(size_t(len), '\0');
	ASSERT_EQ(encode_variant(features, reinterpret_cast<uint8_t *>(value.data()), len, true), OK);
	expected += std::string{ char(len), 0, 0, 0 } + value;
	EXPECT_EQ(read_raw("project.binary"), expected);
}

// ---------------------------------------------------------------------------------------------
// Reading rules.

TEST_F(SettingsTest, TextReadingRules) {
	FeatureOS os;
	os.features.push_back("pc");
	write_raw("project.ozmar",
			"; comment\n"
			"config_version=5\n"
			"top=1\n"
			"[a]\n"
			"b=1\n"
			"b.pc=2\n"
			"config_version=3\n"
			"twice=1\n"
			"twice=2\n"
			"[   ]\n"
			"still_a=1\n"
			"[  spaced  ]\n"
			"key = \"v\" ; trailing comment\n");
	ASSERT_EQ(settings->_load_settings_text(spath("project.ozmar")), OK);
	struct Case {
		const char *name;
		Variant value;
	};
	const Case cases[] = {
		{ "top", 1 },
		{ "a/b", 2 },
		{ "a/config_version", 3 },
		{ "a/twice", 2 },
		{ "a/still_a", 1 },
		{ "spaced/key", "v" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.name);
		EXPECT_TRUE(settings->get_setting(c.name).hash_compare(c.value));
	}
	EXPECT_FALSE(settings->has_setting("config_version"));
}

TEST_F(SettingsTest, OldFilesGetTheirInputActionsConverted) {
	Array earlier;
	earlier.push_back(0);
	settings->set_setting("input/earlier", earlier);
	write_raw("old.ozmar", "[input]\njump=[1, 2]\n[other]\nlist=[3]\n");
	ASSERT_EQ(settings->_load_settings_text(spath("old.ozmar")), OK);
	for (const char *name : { "input/jump", "input/earlier" }) {
		SCOPED_TRACE(name);
		const Variant action = settings->get_setting(name);
		ASSERT_EQ(action.get_type(), Variant::DICTIONARY);
		Dictionary dict = action;
		EXPECT_EQ(dict.size(), 2);
		EXPECT_EQ(double(dict["deadzone"]), 0.5);
		EXPECT_EQ(dict["events"].get_type(), Variant::ARRAY);
	}
	EXPECT_EQ(settings->get_setting("other/list").get_type(), Variant::ARRAY);

	restart();
	write_raw("v4.ozmar", "config_version=4\n[input]\njump=[1, 2]\n");
	ASSERT_EQ(settings->_load_settings_text(spath("v4.ozmar")), OK);
	EXPECT_EQ(settings->get_setting("input/jump").get_type(), Variant::ARRAY);
}

TEST_F(SettingsTest, BinaryIsTriedBeforeText) {
	write_raw("project.ozmar", "[a]\nfrom=\"text\"\n");
	ReportCapture capture;
	EXPECT_EQ(settings->_load_settings_text_or_binary(spath("project.ozmar"), spath("project.binary")), OK);
	EXPECT_EQ(to_std(settings->get_setting("a/from")), "text");

	settings->set_setting("a/from", "binary");
	ASSERT_EQ(settings->save_custom(spath("project.binary")), OK);
	restart();
	EXPECT_EQ(settings->_load_settings_text_or_binary(spath("project.ozmar"), spath("project.binary")), OK);
	EXPECT_EQ(to_std(settings->get_setting("a/from")), "binary");

	EXPECT_EQ(settings->_load_settings_text_or_binary(spath("none.ozmar"), spath("none.binary")), ERR_FILE_NOT_FOUND);
	EXPECT_EQ(capture.count(), 0u);
}

TEST_F(SettingsTest, EmptyBinaryFileLoadsNothing) {
	write_raw("project.binary", std::string("ECFG\0\0\0\0", 8));
	EXPECT_EQ(settings->_load_settings_binary(spath("project.binary")), OK);
}

// ---------------------------------------------------------------------------------------------
// Saving safely.


TEST_F(SettingsTest, AFailedSaveKeepsTheOldFile) {
	struct Case {
		const char *file;
		const char *message;
	};
	const Case cases[] = {
		{ "project.ozmar", "Couldn't save project.ozmar - " },
		{ "project.binary", "Couldn't save project.binary at " },
	};
	settings->set_setting("application/config/description", String("long text ").repeat(50));
	for (const Case &c : cases) {
		SCOPED_TRACE(c.file);
		write_raw(c.file, "precious");
		ReportCapture capture;
		Error err = OK;
		{
			FileSizeLimit limit(100);
			err = settings->save_custom(spath(c.file));
		}
		EXPECT_EQ(err, ERR_FILE_CANT_WRITE);
		EXPECT_EQ(read_raw(c.file), "precious");
		EXPECT_FALSE(exists_raw(std::string(c.file) + ".tmp"));
		ASSERT_GE(capture.count(), 1u);
		EXPECT_EQ(capture.reports.back().error, "Condition \"err != OK\" is true. Returning: ERR_FILE_CANT_WRITE");
		EXPECT_EQ(capture.reports.back().message, c.message + path(c.file) + ".");
	}
}

TEST_F(SettingsTest, SavingIntoAMissingDirectoryFails) {
	ReportCapture capture;
	EXPECT_EQ(settings->save_custom(spath("missing/project.ozmar")), ERR_FILE_CANT_WRITE);
	ASSERT_GE(capture.count(), 1u);
	EXPECT_EQ(capture.reports.back().function, "_save_settings_text");
	EXPECT_EQ(capture.reports.back().message, "Couldn't save project.ozmar - " + path("missing/project.ozmar") + ".");
}

TEST_F(SettingsTest, TheFeatureListIsRecomposed) {
	PackedStringArray stored;
	stored.push_back("Vulkan Mobile");
	stored.push_back("4.0");
	stored.push_back("C#");
	stored.push_back("Mine");
	settings->set_setting("application/config/features", stored);
	ASSERT_EQ(settings->save_custom(spath("project.ozmar")), OK);
	PackedStringArray saved = settings->get_setting("application/config/features");
	ASSERT_EQ(saved.size(), 2);
	EXPECT_EQ(saved[0], String("4.0"));
	EXPECT_EQ(saved[1], String("Vulkan Mobile"));
}

TEST_F(SettingsTest, SaveWritesTheProjectFile) {
	settings->set_resource_path(String::from_utf8(dir.c_str()));
	settings->set_setting("application/config/name", "Saved");
	ASSERT_EQ(settings->save(), OK);
	restart();
	ASSERT_EQ(settings->_load_settings_text(spath("project.ozmar")), OK);
	EXPECT_EQ(to_std(settings->get_setting("application/config/name")), "Saved");
}

// ---------------------------------------------------------------------------------------------
// Errors with their exact texts.

TEST_F(SettingsTest, ANewerConfigVersionIsRefused) {
	write_raw("project.ozmar", "[a]\nbefore=1\n[]\n");
	write_raw("new.ozmar", "top=1\nconfig_version=6\nafter=1\n");
	ReportCapture capture;
	EXPECT_EQ(settings->_load_settings_text(spath("new.ozmar")), ERR_FILE_CANT_OPEN);
	EXPECT_TRUE(settings->has_setting("top"));
	EXPECT_FALSE(settings->has_setting("after"));
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].function, "_load_settings_text");
	EXPECT_EQ(capture.reports[0].file, "core/config/project_settings_files.cpp");
	EXPECT_EQ(capture.reports[0].error, "Condition \"config_version > CONFIG_VERSION\" is true. Returning: ERR_FILE_CANT_OPEN");
	EXPECT_EQ(capture.reports[0].message, "Can't open project at '" + path("new.ozmar") + "', its `config_version` (6) is from a more recent and incompatible version of the engine. Expected config version: 5.");
}

TEST_F(SettingsTest, ParseErrorsNameFileAndLine) {
	write_raw("bad.ozmar", "[a]\nok=1\n\nbroken=[1 2]\n");
	ReportCapture capture;
	EXPECT_EQ(settings->_load_settings_text(spath("bad.ozmar")), ERR_PARSE_ERROR);
	EXPECT_EQ(int(settings->get_setting("a/ok")), 1);
	ASSERT_EQ(capture.count(), 1u);
	EXPECT_EQ(capture.reports[0].error, "Condition \"err != OK\" is true. Returning: err");
	EXPECT_EQ(capture.reports[0].message, "Error parsing " + path("bad.ozmar") + " at line 3: Expected ',' File might be corrupted.");
}

TEST_F(SettingsTest, ABadBinaryHeaderFallsBackToText) {
	write_raw("project.binary", "ECFX\0\0\0\0");
	write_raw("project.ozmar", "[a]\nb=1\n");
	ReportCapture capture;
	EXPECT_EQ(settings->_load_settings_text_or_binary(spath("project.ozmar"), spath("project.binary")), OK);
	EXPECT_EQ(int(settings->get_setting("a/b")), 1);
	ASSERT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.reports[0].function, "_load_settings_binary");
	EXPECT_EQ(capture.reports[0].error, "Condition \"(hdr[0] != 'E' || hdr[1] != 'C' || hdr[2] != 'F' || hdr[3] != 'G')\" is true. Returning: ERR_FILE_CORRUPT");
	EXPECT_EQ(capture.reports[0].message, "Corrupted header in binary project.binary (not ECFG).");
	EXPECT_EQ(capture.reports[1].function, "_load_settings_text_or_binary");
	EXPECT_EQ(capture.reports[1].error, "Couldn't load file '" + path("project.binary") + "', error code 16.");
	EXPECT_EQ(capture.reports[1].message, "");
}

static std::string u32(uint32_t p_value) {
	return std::string{ char(p_value & 0xff), char((p_value >> 8) & 0xff), char((p_value >> 16) & 0xff), char(p_value >> 24) };
}

static std::string encoded(const Variant &p_value) {
	int len = 0;
	encode_variant(p_value, nullptr, len);
	std::string bytes(size_t(len), '\0');
	encode_variant(p_value, reinterpret_cast<uint8_t *>(bytes.data()), len);
	return bytes;
}

static std::string entry(const std::string &p_key, const std::string &p_value) {
	return u32(uint32_t(p_key.size())) + p_key + u32(uint32_t(p_value.size())) + p_value;
}

TEST_F(SettingsTest, CorruptBinaryFilesAreRefused) {
	struct Case {
		const char *label;
		std::string bytes;
		const char *error;
		std::string message;
		const char *kept; // A setting read before the fault, or null.
	};
	const std::string one = encoded(1);
	const Case cases[] = {
		{ "short header", "ECF", "Condition \"(hdr[0] != 'E' || hdr[1] != 'C' || hdr[2] != 'F' || hdr[3] != 'G')\" is true. Returning: ERR_FILE_CORRUPT", "Corrupted header in binary project.binary (not ECFG).", nullptr },
		{ "no count", "ECFG\x01", "Condition \"_bytes_left(f.ptr()) < 4\" is true. Returning: ERR_FILE_CORRUPT", "Corrupted entry count in binary project settings '%'.", nullptr },
		{ "count beyond the file", "ECFG" + u32(0xffffffff) + entry("a", one), "Condition \"count > _bytes_left(f.ptr()) / 8\" is true. Returning: ERR_FILE_CORRUPT", "Corrupted entry count in binary project settings '%'.", nullptr },
		{ "key beyond the file", "ECFG" + u32(1) + u32(1000) + "abcd", "Condition \"!_read_length(f.ptr(), key_len)\" is true. Returning: ERR_FILE_CORRUPT", "Corrupted key length in binary project settings '%'.", nullptr },
		{ "value beyond the file", "ECFG" + u32(1) + u32(1) + "a" + u32(0x7fffffff) + "xyz", "Condition \"!_read_length(f.ptr(), value_len)\" is true. Returning: ERR_FILE_CORRUPT", "Corrupted value length of 'a' in binary project settings '%'.", nullptr },
		{ "entry missing", "ECFG" + u32(2) + entry("first", one) + u32(1), "Condition \"!_read_length(f.ptr(), key_len)\" is true. Returning: ERR_FILE_CORRUPT", "Corrupted key length in binary project settings '%'.", "first" },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.label);
		restart();
		write_raw("project.binary", c.bytes);
		ReportCapture capture;
		EXPECT_EQ(settings->_load_settings_binary(spath("project.binary")), ERR_FILE_CORRUPT);
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.reports[0].error, c.error);
		std::string message = c.message;
		const size_t at = message.find('%');
		if (at != std::string::npos) {
			message.replace(at, 1, path("project.binary"));
		}
		EXPECT_EQ(capture.reports[0].message, message);
		if (c.kept) {
			EXPECT_TRUE(settings->has_setting(c.kept));
		}
	}
}

TEST_F(SettingsTest, AnUndecodableValueIsSkipped) {
	write_raw("project.binary", "ECFG" + u32(3) + entry("a", encoded(1)) + entry("bad", u32(200)) + entry("c", encoded(3)));
	ReportCapture capture;
	EXPECT_EQ(settings->_load_settings_binary(spath("project.binary")), OK);
	EXPECT_EQ(int(settings->get_setting("a")), 1);
	EXPECT_EQ(int(settings->get_setting("c")), 3);
	EXPECT_FALSE(settings->has_setting("bad"));
	ASSERT_GE(capture.count(), 1u);
	EXPECT_EQ(capture.reports.back().function, "_load_settings_binary");
	EXPECT_EQ(capture.reports.back().error, "Condition \"err != OK\" is true. Continuing.");
	EXPECT_EQ(capture.reports.back().message, "Error decoding property: bad.");
}

TEST_F(SettingsTest, SavePathReports) {
	struct Case {
		const char *path;
		Error result;
		const char *error;
		const char *message;
	};
	const Case cases[] = {
		{ "", ERR_INVALID_PARAMETER, "Condition \"p_path.is_empty()\" is true. Returning: ERR_INVALID_PARAMETER", "Project settings save path cannot be empty." },
		{ "settings.cfg", ERR_FILE_UNRECOGNIZED, "Method/function failed. Returning: ERR_FILE_UNRECOGNIZED", "Unknown config file format: settings.cfg." },
	};
	for (const Case &c : cases) {
		SCOPED_TRACE(c.path);
		ReportCapture capture;
		EXPECT_EQ(settings->save_custom(c.path), c.result);
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.reports[0].function, "save_custom");
		EXPECT_EQ(capture.reports[0].error, c.error);
		EXPECT_EQ(capture.reports[0].message, c.message);
	}
	// Any name ending in "override.cfg" is a text file.
	EXPECT_EQ(settings->save_custom(spath("my_override.cfg")), OK);
	EXPECT_EQ(read_raw("my_override.cfg").substr(0, HEADER.size()), HEADER);
}

TEST_F(SettingsTest, ADirectoryIsNoSettingsFile) {
	std::filesystem::create_directories(path("project.ozmar"));
	std::filesystem::create_directories(path("project.binary"));
	EXPECT_NE(settings->_load_settings_text(spath("project.ozmar")), OK);
	EXPECT_NE(settings->_load_settings_binary(spath("project.binary")), OK);
}
