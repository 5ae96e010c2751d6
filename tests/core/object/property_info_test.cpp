#include "core/object/property_info.h"

#include <gtest/gtest.h>

namespace {

TEST(PropertyInfo, Hello) {
	PropertyInfo speed(Variant::FLOAT, "speed", PROPERTY_HINT_RANGE, "0,10,0.1");
	EXPECT_EQ(speed.type, Variant::FLOAT);
	EXPECT_TRUE(speed.name == "speed");
	EXPECT_EQ(speed.hint, PROPERTY_HINT_RANGE);
	EXPECT_TRUE(speed.hint_string == "0,10,0.1");
	EXPECT_EQ(speed.usage, 6u);
	EXPECT_TRUE(speed.class_name.is_empty());

	MethodInfo move("move", PropertyInfo(Variant::VECTOR2, "by"), PropertyInfo(Variant::FLOAT, "speed"));
	EXPECT_EQ(move.flags, 1u);
	EXPECT_EQ(move.id, 0);
	EXPECT_EQ(move.return_val.type, Variant::NIL);
	EXPECT_EQ(move.return_val.usage, 6u);
	ASSERT_EQ(move.arguments.size(), 2);
	EXPECT_TRUE(move.arguments.front()->get().name == "by");
	EXPECT_TRUE(move.arguments.back()->get().name == "speed");
}

TEST(PropertyInfo, EmptyDescription) {
	PropertyInfo empty;
	EXPECT_EQ(empty.type, Variant::NIL);
	EXPECT_TRUE(empty.name.is_empty());
	EXPECT_EQ(empty.hint, PROPERTY_HINT_NONE);
	EXPECT_TRUE(empty.hint_string.is_empty());
	EXPECT_EQ(empty.usage, 6u);
}

// Only the resource-type hint takes the class name from the hint string.
TEST(PropertyInfo, ClassNameRule) {
	struct Case {
		PropertyHint hint;
		const char *hint_string;
		const char *class_name;
		const char *expected;
	};
	const Case cases[] = {
		{ PROPERTY_HINT_RESOURCE_TYPE, "Texture2D", "Node", "Texture2D" },
		{ PROPERTY_HINT_RESOURCE_TYPE, "Texture2D", "", "Texture2D" },
		{ PROPERTY_HINT_NONE, "Texture2D", "Node", "Node" },
		{ PROPERTY_HINT_NODE_TYPE, "Texture2D", "", "" },
	};
	for (const Case &c : cases) {
		PropertyInfo info(Variant::OBJECT, "p", c.hint, c.hint_string, PROPERTY_USAGE_DEFAULT, StringName(c.class_name));
		EXPECT_TRUE(info.class_name == StringName(c.expected)) << c.hint << " " << c.class_name;
	}
}

TEST(MethodInfo, CopyAndAssignment) {
	MethodInfo three("f", PropertyInfo(Variant::INT, "a"), PropertyInfo(Variant::INT, "b"), PropertyInfo(Variant::INT, "c"));
	three.id = 7;
	three.flags = METHOD_FLAG_CONST;
	three.default_arguments.push_back(Variant(int64_t(3)));
	MethodInfo five("g", PropertyInfo(Variant::BOOL, "v"), PropertyInfo(Variant::BOOL, "w"), PropertyInfo(Variant::BOOL, "x"), PropertyInfo(Variant::BOOL, "y"), PropertyInfo(Variant::BOOL, "z"));
	five = three;
	ASSERT_EQ(five.arguments.size(), 3);
	const char *names[] = { "a", "b", "c" };
	int i = 0;
	for (const PropertyInfo &argument : five.arguments) {
		EXPECT_TRUE(argument.name == names[i]);
		EXPECT_EQ(argument.type, Variant::INT);
		i++;
	}
	EXPECT_TRUE(five.name == "f");
	EXPECT_EQ(five.id, 7);
	EXPECT_EQ(five.flags, uint32_t(METHOD_FLAG_CONST));
	EXPECT_EQ(five.default_arguments.size(), 1);

	MethodInfo copy(three);
	copy.arguments.front()->get().name = "changed";
	EXPECT_TRUE(three.arguments.front()->get().name == "a");
	EXPECT_EQ(copy.arguments.size(), 3);
}

} // namespace
