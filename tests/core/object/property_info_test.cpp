#include "core/object/class_db.h"
#include "core/object/property_info.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"

#include "tests/core/object/object_test_env.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string text(const String &p_string) {
	return p_string.utf8().get_data();
}

std::vector<std::string> keys_of(const Dictionary &p_dict) {
	std::vector<std::string> keys;
	Array list = p_dict.keys();
	for (int i = 0; i < list.size(); i++) {
		keys.push_back(text(list[i]));
	}
	return keys;
}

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

/* Dictionary forms */

TEST(PropertyInfo, ToDictionary) {
	PropertyInfo texture(Variant::OBJECT, "texture", PROPERTY_HINT_RESOURCE_TYPE, "Texture2D", PROPERTY_USAGE_STORAGE);
	Dictionary d = texture;
	EXPECT_EQ(keys_of(d), (std::vector<std::string>{ "name", "class_name", "type", "hint", "hint_string", "usage" }));
	EXPECT_EQ(d["name"].get_type(), Variant::STRING);
	EXPECT_EQ(d["class_name"].get_type(), Variant::STRING_NAME);
	EXPECT_EQ(text(d["class_name"]), "Texture2D");
	EXPECT_EQ(int64_t(d["type"]), int64_t(Variant::OBJECT));
	EXPECT_EQ(int64_t(d["hint"]), 17);
	EXPECT_EQ(d["hint_string"].get_type(), Variant::STRING);
	EXPECT_EQ(int64_t(d["usage"]), 2);

	List<PropertyInfo> list;
	EXPECT_TRUE(property_list_to_array(list).is_empty());
	list.push_back(texture);
	list.push_back(PropertyInfo(Variant::INT, "count"));
	Array array = property_list_to_array(list);
	ASSERT_EQ(array.size(), 2);
	EXPECT_EQ(text(Dictionary(array[1])["name"]), "count");
}

TEST(PropertyInfo, FromDictionary) {
	struct Case {
		const char *key;
		Variant value;
		const char *class_name;
	};
	// "class_name" is taken from names and strings only; the resource hint does not set it.
	const Case cases[] = {
		{ "class_name", Variant(StringName("Node")), "Node" },
		{ "class_name", Variant("Node"), "Node" },
		{ "class_name", Variant(int64_t(5)), "" },
		{ "hint", Variant(int64_t(17)), "" },
	};
	for (const Case &c : cases) {
		Dictionary d;
		d[c.key] = c.value;
		d["hint_string"] = "Texture2D";
		EXPECT_EQ(text(PropertyInfo::from_dictionary(d).class_name), c.class_name) << c.key;
	}

	PropertyInfo empty = PropertyInfo::from_dictionary(Dictionary());
	EXPECT_EQ(empty.type, Variant::NIL);
	EXPECT_EQ(empty.usage, 6u);

	Dictionary d;
	d["type"] = int64_t(Variant::FLOAT);
	d["name"] = int64_t(12);
	d["usage"] = int64_t(4);
	d["hint"] = int64_t(1000);
	d["extra"] = true;
	PropertyInfo info = PropertyInfo::from_dictionary(d);
	EXPECT_EQ(info.type, Variant::FLOAT);
	EXPECT_EQ(text(info.name), "12");
	EXPECT_EQ(info.usage, 4u);
	EXPECT_EQ(int(info.hint), 1000);
}

TEST(MethodInfo, DictionaryRoundTrip) {
	MethodInfo method("move", PropertyInfo(Variant::VECTOR2, "by"), PropertyInfo(Variant::FLOAT, "speed"));
	method.id = 7;
	method.flags = METHOD_FLAG_CONST;
	method.return_val = PropertyInfo(Variant::BOOL, "");
	method.default_arguments.push_back(1.5);
	Dictionary d = method;
	EXPECT_EQ(keys_of(d), (std::vector<std::string>{ "name", "args", "default_args", "flags", "id", "return" }));

	MethodInfo back = MethodInfo::from_dictionary(d);
	EXPECT_EQ(back.id, 0);
	EXPECT_EQ(text(back.name), "move");
	EXPECT_EQ(back.flags, uint32_t(METHOD_FLAG_CONST));
	EXPECT_EQ(back.return_val.type, Variant::BOOL);
	ASSERT_EQ(back.arguments.size(), 2);
	EXPECT_EQ(text(back.arguments.back()->get().name), "speed");
	ASSERT_EQ(back.default_arguments.size(), 1);
	EXPECT_EQ(double(back.default_arguments[0]), 1.5);

	MethodInfo empty = MethodInfo::from_dictionary(Dictionary());
	EXPECT_EQ(empty.flags, 1u);
	EXPECT_EQ(empty.id, 0);
	EXPECT_TRUE(empty.arguments.is_empty());
	EXPECT_EQ(empty.return_val.type, Variant::NIL);
}

// Entries that are not dictionaries still count as (empty) arguments.
TEST(MethodInfo, FromDictionaryOddValues) {
	Array args;
	Dictionary arg;
	arg["name"] = "first";
	args.push_back(arg);
	args.push_back(int64_t(3));
	Dictionary d;
	d["args"] = args;
	d["return"] = int64_t(9);
	MethodInfo method = MethodInfo::from_dictionary(d);
	ASSERT_EQ(method.arguments.size(), 2);
	EXPECT_EQ(text(method.arguments.front()->get().name), "first");
	EXPECT_TRUE(method.arguments.back()->get().name.is_empty());
	EXPECT_EQ(method.return_val.type, Variant::NIL);
}

class PiOwner : public Object {
	QZCLASS(PiOwner, Object);

public:
	int64_t mix(int64_t p_a, int64_t p_b, int64_t p_c) const { return p_a + p_b + p_c; }
};

TEST(MethodInfo, FromBind) {
	MethodBind *bind = create_method_bind(&PiOwner::mix);
	Vector<StringName> names;
	names.push_back("a");
	bind->set_argument_names(names);
	Vector<Variant> defaults;
	defaults.push_back(int64_t(2));
	defaults.push_back(int64_t(3));
	bind->set_default_arguments(defaults);
	bind->set_name("mix");

	MethodInfo info = method_info_from_bind(bind);
	EXPECT_EQ(text(info.name), "mix");
	EXPECT_EQ(info.id, bind->get_method_id());
	EXPECT_EQ(info.flags, 5u);
	EXPECT_EQ(info.return_val.type, Variant::INT);
	std::vector<std::string> arg_names;
	for (const PropertyInfo &argument : info.arguments) {
		arg_names.push_back(text(argument.name));
	}
	EXPECT_EQ(arg_names, (std::vector<std::string>{ "a", "arg1", "arg2" }));
	ASSERT_EQ(info.default_arguments.size(), 2);
	EXPECT_EQ(int64_t(info.default_arguments[0]), 2);
	EXPECT_EQ(int64_t(info.default_arguments[1]), 3);
	memdelete(bind);
}

} // namespace
