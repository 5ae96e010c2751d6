#include "core/core_constants.h"

#include "core/variant/type_info.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Enum names are interned names.
class NamesEnvironment : public testing::Environment {
public:
	void SetUp() override { StringName::setup(); }
	void TearDown() override { StringName::cleanup(); }
};
testing::Environment *const names_environment = testing::AddGlobalTestEnvironment(new NamesEnvironment);

class GlobalConstantsTest : public ::testing::Test {
protected:
	void SetUp() override { register_global_constants(); }
	void TearDown() override { unregister_global_constants(); }
};

TEST_F(GlobalConstantsTest, Hello) {
	ASSERT_EQ(GlobalConstants::get_count(), 573);
	EXPECT_STREQ(GlobalConstants::get_name(0), "SIDE_LEFT");
	EXPECT_EQ(GlobalConstants::get_value(0), 0);
	EXPECT_EQ(GlobalConstants::get_enum_name(0), StringName("Side"));
}

struct Row {
	int index;
	const char *enum_name;
	const char *name;
	int64_t value;
};

// First and last of every group, and the rows whose order or value is easy to get wrong.
const Row rows[] = {
	{ 0, "Side", "SIDE_LEFT", 0 },
	{ 3, "Side", "SIDE_BOTTOM", 3 },
	{ 7, "Corner", "CORNER_BOTTOM_LEFT", 3 },
	{ 8, "Orientation", "VERTICAL", 1 },
	{ 9, "Orientation", "HORIZONTAL", 0 },
	{ 11, "ClockDirection", "COUNTERCLOCKWISE", 1 },
	{ 15, "HorizontalAlignment", "HORIZONTAL_ALIGNMENT_FILL", 3 },
	{ 19, "VerticalAlignment", "VERTICAL_ALIGNMENT_FILL", 3 },
	{ 20, "InlineAlignment", "INLINE_ALIGNMENT_TOP_TO", 0 },
	{ 23, "InlineAlignment", "INLINE_ALIGNMENT_TO_TOP", 0 },
	{ 27, "InlineAlignment", "INLINE_ALIGNMENT_TOP", 0 },
	{ 29, "InlineAlignment", "INLINE_ALIGNMENT_BOTTOM", 14 },
	{ 31, "InlineAlignment", "INLINE_ALIGNMENT_TEXT_MASK", 12 },
	{ 32, "Key", "KEY_NONE", 0 },
	{ 33, "Key", "KEY_SPECIAL", 16777216 },
	{ 95, "Key", "KEY_F35", 16777278 },
	{ 96, "Key", "KEY_KP_MULTIPLY", 16777345 },
	{ 110, "Key", "KEY_KP_9", 16777359 },
	{ 111, "Key", "KEY_SUPER_L", 16777280 },
	{ 158, "Key", "KEY_LAUNCHF", 16777327 },
	{ 159, "Key", "KEY_UNKNOWN", 33554431 },
	{ 160, "Key", "KEY_SPACE", 32 },
	{ 193, "Key", "KEY_A", 65 },
	{ 224, "Key", "KEY_QUOTELEFT", 96 },
	{ 225, "Key", "KEY_BRACELEFT", 123 },
	{ 229, "Key", "KEY_NOBREAKSPACE", 160 },
	{ 292, "Key", "KEY_SSHARP", 223 },
	{ 293, "Key", "KEY_DIVISION", 247 },
	{ 294, "Key", "KEY_YDIAERESIS", 255 },
	{ 295, "KeyModifierMask", "KEY_CODE_MASK", 33554431 },
	{ 296, "KeyModifierMask", "KEY_MODIFIER_MASK", 2130706432 },
	{ 300, "KeyModifierMask", "KEY_MASK_CTRL", 268435456 },
	{ 301, "KeyModifierMask", "KEY_MASK_CMD", 268435456 },
	{ 303, "KeyModifierMask", "KEY_MASK_GROUP_SWITCH", 1073741824 },
	{ 304, "MouseButton", "MOUSE_BUTTON_NONE", 0 },
	{ 314, "MouseButton", "MOUSE_BUTTON_MASK_LEFT", 1 },
	{ 318, "MouseButton", "MOUSE_BUTTON_MASK_XBUTTON2", 256 },
	{ 319, "JoyButton", "JOY_BUTTON_INVALID", -1 },
	{ 340, "JoyButton", "JOY_BUTTON_TOUCHPAD", 20 },
	{ 341, "JoyButton", "JOY_BUTTON_SDL_MAX", 21 },
	{ 342, "JoyButton", "JOY_BUTTON_MAX", 128 },
	{ 343, "JoyAxis", "JOY_AXIS_INVALID", -1 },
	{ 351, "JoyAxis", "JOY_AXIS_MAX", 10 },
	{ 352, "MIDIMessage", "MIDI_MESSAGE_NONE", 0 },
	{ 364, "MIDIMessage", "MIDI_MESSAGE_TUNE_REQUEST", 246 },
	{ 370, "MIDIMessage", "MIDI_MESSAGE_SYSTEM_RESET", 255 },
	{ 371, "Error", "OK", 0 },
	{ 372, "Error", "FAILED", 1 },
	{ 401, "Error", "ERR_INVALID_DATA", 30 },
	{ 419, "Error", "ERR_PRINTER_ON_FIRE", 48 },
	{ 420, "PropertyHint", "PROPERTY_HINT_NONE", 0 },
	{ 437, "PropertyHint", "PROPERTY_HINT_RESOURCE_TYPE", 17 },
	{ 460, "PropertyHint", "PROPERTY_HINT_INT_IS_POINTER", 41 },
	{ 461, "PropertyHint", "PROPERTY_HINT_ARRAY_TYPE", 40 },
	{ 465, "PropertyHint", "PROPERTY_HINT_MAX", 45 },
	{ 466, "PropertyUsageFlags", "PROPERTY_USAGE_NONE", 0 },
	{ 475, "PropertyUsageFlags", "PROPERTY_USAGE_NO_INSTANCE_STATE", 1024 },
	{ 493, "PropertyUsageFlags", "PROPERTY_USAGE_ARRAY", 536870912 },
	{ 496, "PropertyUsageFlags", "PROPERTY_USAGE_NO_EDITOR", 2 },
	{ 497, "MethodFlags", "METHOD_FLAG_NORMAL", 1 },
	{ 504, "MethodFlags", "METHOD_FLAGS_DEFAULT", 1 },
	{ 505, "RPCMode", "RPC_MODE_DISABLED", 0 },
	{ 508, "TransferMode", "TRANSFER_MODE_UNRELIABLE", 0 },
	{ 510, "TransferMode", "TRANSFER_MODE_RELIABLE", 2 },
	{ 511, "Variant.Type", "TYPE_NIL", 0 },
	{ 513, "Variant.Type", "TYPE_INT", 2 },
	{ 545, "Variant.Type", "TYPE_PACKED_COLOR_ARRAY", 34 },
	{ 546, "Variant.Type", "TYPE_MAX", 35 },
	{ 547, "Variant.Operator", "OP_EQUAL", 0 },
	{ 571, "Variant.Operator", "OP_IN", 24 },
	{ 572, "Variant.Operator", "OP_MAX", 25 },
};

TEST_F(GlobalConstantsTest, RowsByIndexAndByName) {
	for (const Row &row : rows) {
		SCOPED_TRACE(row.name);
		EXPECT_STREQ(GlobalConstants::get_name(row.index), row.name);
		EXPECT_EQ(GlobalConstants::get_value(row.index), row.value);
		EXPECT_EQ(GlobalConstants::get_enum_name(row.index), StringName(row.enum_name));
		EXPECT_EQ(GlobalConstants::find(row.name), row.index);
	}
	// The enum name is the one the class database gives the enum type.
	EXPECT_EQ(GlobalConstants::get_enum_name(371), GetTypeInfo<Error>::get_class_info().class_name);
}

TEST_F(GlobalConstantsTest, NamesAreUniqueAndOnlyTheCommandMaskIgnoresItsValue) {
	int ignored = -1;
	for (int i = 0; i < GlobalConstants::get_count(); i++) {
		ASSERT_EQ(GlobalConstants::find(GlobalConstants::get_name(i)), i);
		if (GlobalConstants::get_ignore_value_in_docs(i)) {
			EXPECT_EQ(ignored, -1);
			ignored = i;
		}
	}
	EXPECT_EQ(ignored, 301);
	EXPECT_EQ(GlobalConstants::find("KEY_a"), -1);
	EXPECT_EQ(GlobalConstants::find(""), -1);
}

TEST_F(GlobalConstantsTest, TeardownEmptiesAndRegistrationRefills) {
	unregister_global_constants();
	EXPECT_EQ(GlobalConstants::get_count(), 0);
	EXPECT_EQ(GlobalConstants::find("OK"), -1);
	register_global_constants();
	EXPECT_EQ(GlobalConstants::get_count(), 573);
	EXPECT_STREQ(GlobalConstants::get_name(572), "OP_MAX");
}

TEST_F(GlobalConstantsTest, RegisteringAgainGivesTheSameTable) {
	struct Record {
		std::string name;
		int64_t value;
		StringName enum_name;
		bool ignored;
		bool operator==(const Record &p_other) const { return name == p_other.name && value == p_other.value && enum_name == p_other.enum_name && ignored == p_other.ignored; }
	};
	auto snapshot = [] {
		std::vector<Record> table;
		for (int i = 0; i < GlobalConstants::get_count(); i++) {
			table.push_back({ GlobalConstants::get_name(i), GlobalConstants::get_value(i), GlobalConstants::get_enum_name(i), GlobalConstants::get_ignore_value_in_docs(i) });
		}
		return table;
	};
	const std::vector<Record> first = snapshot();
	ASSERT_EQ(first.size(), 573u);
	unregister_global_constants();
	ASSERT_EQ(GlobalConstants::get_count(), 0);
	register_global_constants();
	EXPECT_TRUE(snapshot() == first);
}

TEST_F(GlobalConstantsTest, IndexOutOfRangeIsReported) {
	ReportCapture capture;
	EXPECT_EQ(GlobalConstants::get_name(573), nullptr);
	EXPECT_EQ(GlobalConstants::get_value(-1), 0);
	ASSERT_EQ(capture.count(), 2u);
	EXPECT_EQ(capture.reports[0].error, "Index p_index = 573 is out of bounds (global_constants.size() = 573).");
}

} // namespace
