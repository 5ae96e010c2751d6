#include "core/core_bind.h"
#include "core/extension/native_extension.h"
#include "core/input/shortcut.h"
#include "core/io/config_file.h"
#include "core/io/missing_resource.h"
#include "core/io/packed_data_container.h"
#include "core/io/packet_peer.h"
#include "core/io/xml_parser.h"
#include "core/math/random_number_generator.h"
#include "core/string/translation.h"
#include "tests/core/core_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class ConstructionDefaultsTest : public testing::Test {
protected:
	ReportCapture reports;

	static void SetUpTestSuite() { start_core(); }
	static void TearDownTestSuite() {
		stop_core();
		StringName::setup();
	}
};

TEST_F(ConstructionDefaultsTest, Hello) {
	Object *translation = ClassDB::instantiate("Translation");
	ASSERT_NE(translation, nullptr);
	EXPECT_EQ(translation->get("locale"), Variant("en"));
	memdelete(translation);
}

struct ExpectedDefault {
	const char *class_name;
	const char *property;
	Variant value;
};

// Every stored property of a new object is zero, false, null or empty, except these. The seed
// and state of a new generator are not zero, but its class records 0 as their defaults.
TEST_F(ConstructionDefaultsTest, StoredPropertiesOfNewObjects) {
	const ExpectedDefault non_zero[] = {
		{ "Translation", "locale", "en" },
		{ "OptimizedTranslation", "locale", "en" },
		{ "InputEventKey", "store_command", true },
		{ "InputEventMouseButton", "store_command", true },
		{ "InputEventMouseButton", "factor", 1.0 },
		{ "InputEventMouseMotion", "store_command", true },
		{ "InputEventMagnifyGesture", "store_command", true },
		{ "InputEventMagnifyGesture", "factor", 1.0 },
		{ "InputEventPanGesture", "store_command", true },
		{ "InputEventAction", "strength", 1.0 },
		{ "PacketPeerStream", "encode_buffer_max_size", 8 * 1024 * 1024 },
		{ "PacketPeerStream", "input_buffer_max_size", 65532 },
		{ "PacketPeerStream", "output_buffer_max_size", 65532 },
		{ "PacketPeerExtension", "encode_buffer_max_size", 8 * 1024 * 1024 },
	};
	const char *classes[] = { "Resource", "Image", "Shortcut", "Translation", "OptimizedTranslation", "EncodedObjectAsID",
		"WeakRef", "ResourceFormatSaver", "XMLParser", "JSON", "ConfigFile", "PCKPacker", "HashingContext", "AESContext",
		"RandomNumberGenerator", "EngineProfiler", "File", "Directory", "Mutex", "Semaphore", "AStar3D", "Expression",
		"InputEventKey", "InputEventMouseButton", "InputEventMouseMotion", "InputEventScreenTouch", "InputEventScreenDrag",
		"InputEventJoypadButton", "InputEventJoypadMotion", "InputEventAction", "InputEventMagnifyGesture",
		"InputEventPanGesture", "InputEventMIDI", "InputEventShortcut", "StreamPeerExtension", "StreamPeerBuffer",
		"PacketPeerExtension", "PacketPeerStream", "PackedDataContainer", "NativeExtension" };
	for (const char *name : classes) {
		SCOPED_TRACE(name);
		ASSERT_TRUE(ClassDB::can_instantiate(name));
		List<PropertyInfo> properties;
		ClassDB::get_property_list(name, &properties);
		for (const PropertyInfo &property : properties) {
			if (!(property.usage & PROPERTY_USAGE_STORAGE)) {
				continue;
			}
			SCOPED_TRACE(property.name.utf8().get_data());
			bool valid = false;
			Variant value = ClassDB::class_get_default_property_value(name, property.name, &valid);
			ASSERT_TRUE(valid);
			const ExpectedDefault *expected = nullptr;
			for (const ExpectedDefault &entry : non_zero) {
				if (String(entry.class_name) == name && String(entry.property) == property.name) {
					expected = &entry;
				}
			}
			if (expected) {
				EXPECT_EQ(value, expected->value) << value.stringify().utf8().get_data();
			} else if (String(name) == "Image" && property.name == "data") {
				// The whole image as one dictionary: an empty L8 image.
				Dictionary data = value;
				EXPECT_EQ(int(data["width"]), 0);
				EXPECT_EQ(int(data["height"]), 0);
				EXPECT_FALSE(bool(data["mipmaps"]));
				EXPECT_EQ(PackedByteArray(data["data"]).size(), 0);
			} else {
				EXPECT_FALSE(value.booleanize()) << value.stringify().utf8().get_data();
			}
		}
	}
}

// The methods that scripts and extensions may override. The class database lists them in binding
// order, which need not be the order in which an object prepares its records.
TEST_F(ConstructionDefaultsTest, OverridableMethods) {
	struct Overridable {
		const char *class_name;
		std::vector<const char *> methods;
	};
	const Overridable table[] = {
		{ "Translation", { "_get_message", "_get_plural_message" } },
		{ "ResourceFormatSaver", { "_save", "_recognize", "_get_recognized_extensions" } },
		{ "EngineProfiler", { "_toggle", "_add_frame", "_tick" } },
		{ "StreamPeerExtension", { "_put_data", "_put_partial_data", "_get_data", "_get_partial_data", "_get_available_bytes" } },
		{ "PacketPeerExtension", { "_get_available_packet_count", "_get_packet", "_put_packet", "_get_max_packet_size" } },
		{ "ScriptExtension", { "_editor_can_reload_from_file", "_placeholder_erased", "_can_instantiate", "_get_base_script",
									 "_inherits_script", "_get_instance_base_type", "_instance_create", "_placeholder_instance_create",
									 "_instance_has", "_has_source_code", "_get_source_code", "_set_source_code", "_reload",
									 "_get_documentation", "_has_method", "_get_method_info", "_is_tool", "_is_valid", "_get_language",
									 "_has_script_signal", "_get_script_signal_list", "_has_property_default_value",
									 "_get_property_default_value", "_update_exports", "_get_script_method_list",
									 "_get_script_property_list", "_get_member_line", "_get_constants", "_get_members",
									 "_is_placeholder_fallback_enabled", "_get_rpc_methods" } },
	};
	for (const Overridable &entry : table) {
		SCOPED_TRACE(entry.class_name);
		const ClassDB::ClassRecord *record = ClassDB::find_class_record(entry.class_name);
		ASSERT_NE(record, nullptr);
		std::vector<std::string> names;
		for (const MethodInfo &mi : record->virtual_methods) {
			names.push_back(mi.name.utf8().get_data());
		}
		std::vector<std::string> expected(entry.methods.begin(), entry.methods.end());
		std::sort(names.begin(), names.end());
		std::sort(expected.begin(), expected.end());
		EXPECT_EQ(names, expected);
	}
}

TEST_F(ConstructionDefaultsTest, StateBesidesProperties) {
	Ref<RandomNumberGenerator> first = memnew(RandomNumberGenerator);
	Ref<RandomNumberGenerator> second = memnew(RandomNumberGenerator);
	EXPECT_EQ(first->get_seed(), 12047754176567800795ull);
	EXPECT_EQ(first->get_state(), 12114003972236794897ull);
	for (int i = 0; i < 8; i++) {
		EXPECT_EQ(first->randi(), second->randi());
	}

	Ref<ConfigFile> config = memnew(ConfigFile);
	List<String> sections;
	config->get_sections(&sections);
	EXPECT_EQ(sections.size(), 0);

	Ref<XMLParser> xml = memnew(XMLParser);
	EXPECT_EQ(xml->get_node_type(), XMLParser::NODE_NONE);
	EXPECT_EQ(xml->get_node_offset(), 0u);
	EXPECT_EQ(xml->get_current_line(), 0);

	// A placeholder class gives the class database no defaults; its own state is checked here.
	Ref<MissingResource> missing = memnew(MissingResource);
	EXPECT_TRUE(missing->get_original_class().is_empty());
	EXPECT_FALSE(missing->is_recording_properties());

	Ref<NativeExtension> extension = memnew(NativeExtension);
	EXPECT_FALSE(extension->is_library_open());
	Ref<PackedDataContainer> container = memnew(PackedDataContainer);
	EXPECT_EQ(container->size(), 0);

	Ref<Shortcut> one = memnew(Shortcut);
	Ref<Shortcut> two = memnew(Shortcut);
	Array events = one->get_events();
	events.push_back(Variant());
	EXPECT_EQ(two->get_events().size(), 0);
}

TEST_F(ConstructionDefaultsTest, DirectoryNeedsOpenBeforeListing) {
	Ref<core_bind::Directory> directory = memnew(core_bind::Directory);
	EXPECT_EQ(directory->list_dir_begin(), ERR_UNCONFIGURED);
	ASSERT_FALSE(reports.reports.empty());
	EXPECT_EQ(reports.reports.back().message, "Directory must be opened before use.");
}

} // namespace
