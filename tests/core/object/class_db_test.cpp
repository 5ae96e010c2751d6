#include "core/object/class_db.h"

#include "tests/core/object/object_test_env.h"
#include "tests/test_utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string text(const String &p_string) {
	return p_string.utf8().get_data();
}

// A small hierarchy: CdbShape binds methods and properties, CdbSquare adds its own.
class CdbShape : public Object {
	QZCLASS(CdbShape, Object);

public:
	int64_t sides = 3;
	String label = "shape";
	String secret;
	int64_t slots[2] = { 10, 20 };

	void set_sides(int64_t p_sides) { sides = p_sides; }
	int64_t get_sides() const { return sides; }
	String get_label() const { return label; }
	void set_secret(const String &p_secret) { secret = p_secret; }
	void set_slot(int64_t p_index, int64_t p_value) { slots[p_index & 1] = p_value; }
	int64_t get_slot(int64_t p_index) const { return slots[p_index & 1]; }
	int64_t scale(int64_t p_by, int64_t p_times = 2, int64_t p_plus = 1) { return sides * p_by * p_times + p_plus; }
	Variant count_args(const Variant **p_args, int p_count, Callable::CallError &r_error) {
		r_error.error = Callable::CallError::CALL_OK;
		return int64_t(p_count);
	}

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("set_sides", "sides"), &CdbShape::set_sides);
		ClassDB::bind_method(D_METHOD("get_sides"), &CdbShape::get_sides);
		ClassDB::bind_method(D_METHOD("get_label"), &CdbShape::get_label);
		ClassDB::bind_method(D_METHOD("set_secret", "secret"), &CdbShape::set_secret);
		ClassDB::bind_method(D_METHOD("set_slot", "index", "value"), &CdbShape::set_slot);
		ClassDB::bind_method(D_METHOD("get_slot", "index"), &CdbShape::get_slot);
		ClassDB::bind_method(D_METHOD("scale", "by", "times", "plus"), &CdbShape::scale, DEFVAL(2), DEFVAL(1));

		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::INT, "sides"), "set_sides", "get_sides");
		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::STRING, "label"), "", "get_label");
		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::STRING, "secret"), "set_secret", "");
		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::INT, "slot_a"), "set_slot", "get_slot", 0);
		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::INT, "slot_b"), "set_slot", "get_slot", 1);

		ClassDB::bind_integer_constant(get_class_static(), "", "CORNERS", 4);
		ClassDB::add_signal(get_class_static(), MethodInfo("moved", PropertyInfo(Variant::VECTOR2, "to")));
	}
};

class CdbSquare : public CdbShape {
	QZCLASS(CdbSquare, CdbShape);

public:
	bool rounded = false;
	void set_rounded(bool p_rounded) { rounded = p_rounded; }
	bool is_rounded() const { return rounded; }
	int64_t get_four() const { return 4; }

	CdbSquare() { sides = 4; }

protected:
	static void _bind_methods() {
		ClassDB::bind_method(D_METHOD("set_rounded", "rounded"), &CdbSquare::set_rounded);
		ClassDB::bind_method(D_METHOD("is_rounded"), &CdbSquare::is_rounded);
		ClassDB::bind_method(D_METHOD("get_four"), &CdbSquare::get_four);
		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::BOOL, "rounded"), "set_rounded", "is_rounded");
		// Hides the parent's property of the same name.
		ClassDB::add_property(get_class_static(), PropertyInfo(Variant::INT, "sides"), "", "get_four");
	}
};

// Marks its "rounded" property checked when listed for an instance.
class CdbValidated : public CdbSquare {
	QZCLASS(CdbValidated, CdbSquare);

protected:
	void _validate_property(PropertyInfo &p_property) const {
		if (p_property.name == StringName("rounded")) {
			p_property.usage |= PROPERTY_USAGE_CHECKED;
		}
	}
};

class CdbAbstract : public Object {
	QZCLASS(CdbAbstract, Object);
};

class CdbRetired : public Object {
	QZCLASS(CdbRetired, Object);
};

class CdbInterface : public Object {
	QZCLASS(CdbInterface, Object);
};

// Chooses its own implementation when created by name.
class CdbFactoryMade : public Object {
	QZCLASS(CdbFactoryMade, Object);

public:
	static int made;
	bool from_factory = false;
	static CdbFactoryMade *create() {
		made++;
		CdbFactoryMade *object = memnew(CdbFactoryMade);
		object->from_factory = true;
		return object;
	}
};
int CdbFactoryMade::made = 0;

// Entered only when the first instance is made; the child binds nothing of its own.
class CdbLazyParent : public Object {
	QZCLASS(CdbLazyParent, Object);

public:
	void poke() {}

protected:
	static void _bind_methods() { ClassDB::bind_method(D_METHOD("poke"), &CdbLazyParent::poke); }
};

class CdbLazyChild : public CdbLazyParent {
	QZCLASS(CdbLazyChild, CdbLazyParent);
};

// Never registered: its class name is unknown to the database.
class CdbUnregistered : public Object {
	QZCLASS(CdbUnregistered, Object);

public:
	Variant count_args(const Variant **, int p_count, Callable::CallError &) { return int64_t(p_count); }
};

class ClassDBTest : public testing::Test {
protected:
	void SetUp() override {
		ClassDB::register_class<CdbSquare>();
		ClassDB::register_abstract_class<CdbAbstract>();
		ClassDB::register_class<CdbRetired>();
	}
};

struct Expected {
	const char *function;
	const char *error;
	const char *message;
};

void expect_reports(const ReportCapture &p_capture, std::initializer_list<Expected> p_expected) {
	ASSERT_EQ(p_capture.count(), p_expected.size());
	size_t i = 0;
	for (const Expected &e : p_expected) {
		const CapturedReport &r = p_capture.reports[i++];
		EXPECT_EQ(r.function, e.function);
		EXPECT_EQ(r.file, "core/object/class_db.cpp");
		EXPECT_EQ(r.error, e.error);
		EXPECT_EQ(r.message, e.message);
	}
}

std::vector<std::string> names_of(const List<PropertyInfo> &p_list) {
	std::vector<std::string> names;
	for (const PropertyInfo &info : p_list) {
		names.push_back(text(info.name));
	}
	return names;
}

TEST_F(ClassDBTest, Hello) {
	EXPECT_TRUE(ClassDB::class_exists("CdbShape"));
	EXPECT_TRUE(ClassDB::is_parent_class("CdbSquare", "Object"));
	EXPECT_FALSE(ClassDB::is_parent_class("CdbShape", "CdbSquare"));

	Object *object = ClassDB::instantiate("CdbSquare");
	ASSERT_NE(object, nullptr);
	EXPECT_EQ(text(object->get_class_name()), "CdbSquare");

	// "scale" is bound on the parent; the defaults fill "times" and "plus".
	MethodBind *scale = ClassDB::get_method("CdbSquare", "scale");
	ASSERT_NE(scale, nullptr);
	Variant by = int64_t(5);
	const Variant *args[] = { &by };
	Callable::CallError ce;
	EXPECT_EQ(int64_t(scale->call(object, args, 1, ce)), 4 * 5 * 2 + 1);
	EXPECT_EQ(ce.error, Callable::CallError::CALL_OK);

	int64_t raw[] = { 1, 3, 0 };
	const void *raw_args[] = { &raw[0], &raw[1], &raw[2] };
	int64_t result = 0;
	scale->ptrcall(object, raw_args, &result);
	EXPECT_EQ(result, 12);

	bool valid = false;
	EXPECT_TRUE(ClassDB::set_property(object, "rounded", true, &valid));
	EXPECT_TRUE(valid);
	Variant value;
	EXPECT_TRUE(ClassDB::get_property(object, "rounded", value));
	EXPECT_TRUE(bool(value));
	memdelete(object);
}

/* Class records and registration */

TEST_F(ClassDBTest, RecordsOfRegisteredClasses) {
	const ClassDB::ClassRecord *square = ClassDB::find_class_record("CdbSquare");
	const ClassDB::ClassRecord *shape = ClassDB::find_class_record("CdbShape");
	ASSERT_NE(square, nullptr);
	ASSERT_NE(shape, nullptr);
	EXPECT_EQ(square->parent_record, shape);
	EXPECT_EQ(text(square->inherits), "CdbShape");
	EXPECT_TRUE(square->exposed);
	EXPECT_FALSE(square->is_virtual);
	EXPECT_NE(square->creation_func, nullptr);
	EXPECT_EQ(square->class_ptr, CdbSquare::get_class_ptr_static());
	EXPECT_EQ(square->api_type, ClassDB::API_CORE);

	// Entered as CdbSquare's parent but never registered by a template.
	EXPECT_FALSE(shape->exposed);
	EXPECT_EQ(shape->creation_func, nullptr);

	std::vector<std::string> order;
	for (const StringName &name : shape->method_order) {
		order.push_back(text(name));
	}
	EXPECT_EQ(order, (std::vector<std::string>{ "set_sides", "get_sides", "get_label", "set_secret", "set_slot", "get_slot", "scale" }));

	const ClassDB::ClassRecord *abstract = ClassDB::find_class_record("CdbAbstract");
	ASSERT_NE(abstract, nullptr);
	EXPECT_TRUE(abstract->exposed);
	EXPECT_EQ(abstract->creation_func, nullptr);
}

TEST_F(ClassDBTest, RegistrationKinds) {
	ClassDB::register_class<CdbInterface>(true);
	EXPECT_TRUE(ClassDB::is_virtual("CdbInterface"));
	EXPECT_TRUE(ClassDB::can_instantiate("CdbInterface"));
	EXPECT_FALSE(ClassDB::is_virtual("CdbSquare"));

	ClassDB::register_custom_instance_class<CdbFactoryMade>();
	int before = CdbFactoryMade::made;
	CdbFactoryMade *object = Object::cast_to<CdbFactoryMade>(ClassDB::instantiate("CdbFactoryMade"));
	ASSERT_NE(object, nullptr);
	EXPECT_TRUE(object->from_factory);
	EXPECT_EQ(CdbFactoryMade::made, before + 1);
	EXPECT_TRUE(ClassDB::is_class_exposed("CdbFactoryMade"));
	EXPECT_FALSE(ClassDB::is_virtual("CdbFactoryMade"));
	memdelete(object);
}

// A class initialised once keeps its flag when the table is emptied, so registering it again
// finds no record: the registration reports and stores nothing.
TEST_F(ClassDBTest, RegistrationWithoutRecord) {
	EXPECT_EXIT(
			{
				ReportCapture capture;
				ClassDB::cleanup();
				ClassDB::register_abstract_class<CdbAbstract>();
				const bool reported = capture.count() == 1 && capture.reports[0].function == "register_abstract_class" &&
									  capture.reports[0].file == "core/object/class_db.cpp" && capture.reports[0].error == "Condition \"!t\" is true.";
				std::_Exit(reported && !ClassDB::class_exists("CdbAbstract") ? 0 : 1);
			},
			testing::ExitedWithCode(0), "");
}

TEST_F(ClassDBTest, FirstInstanceEntersItsClassChain) {
	EXPECT_FALSE(ClassDB::class_exists("CdbLazyChild"));
	Object *object = memnew(CdbLazyChild);
	const ClassDB::ClassRecord *child = ClassDB::find_class_record("CdbLazyChild");
	const ClassDB::ClassRecord *parent = ClassDB::find_class_record("CdbLazyParent");
	ASSERT_NE(child, nullptr);
	ASSERT_NE(parent, nullptr);
	EXPECT_EQ(child->parent_record, parent);
	EXPECT_TRUE(child->method_map.is_empty());
	EXPECT_TRUE(parent->method_map.has("poke"));
	EXPECT_FALSE(child->exposed);
	memdelete(object);

	// A second instance enters nothing again.
	ReportCapture capture;
	memdelete(memnew(CdbLazyChild));
	EXPECT_EQ(capture.count(), 0u);
}

TEST_F(ClassDBTest, FreshAndCopiedRecords) {
	ClassDB::ClassRecord fresh;
	EXPECT_EQ(fresh.api_type, ClassDB::API_NONE);
	EXPECT_EQ(fresh.parent_record, nullptr);
	EXPECT_TRUE(fresh.method_map.is_empty() && fresh.property_list.is_empty() && fresh.property_accessors.is_empty());
	EXPECT_FALSE(fresh.disabled || fresh.exposed || fresh.is_virtual);
	EXPECT_EQ(fresh.creation_func, nullptr);

	// A copy keeps every map's insertion order and shares the binds.
	const ClassDB::ClassRecord *shape = ClassDB::find_class_record("CdbShape");
	ClassDB::ClassRecord copy = *shape;
	auto it = copy.method_map.begin();
	for (const StringName &name : shape->method_order) {
		ASSERT_TRUE(it != copy.method_map.end());
		EXPECT_EQ(it->key, name);
		EXPECT_EQ(it->value, shape->method_map[name]);
		++it;
	}
	EXPECT_EQ(copy.parent_record, shape->parent_record);
	EXPECT_EQ(copy.property_accessors.size(), shape->property_accessors.size());
}

TEST_F(ClassDBTest, EnteringClasses) {
	ReportCapture capture;
	ClassDB::_add_class2("CdbEntered", "Object");
	ClassDB::bind_integer_constant("CdbEntered", "", "KEPT", 1);
	ClassDB::_add_class2("CdbEntered", "CdbShape");
	EXPECT_EQ(text(ClassDB::_get_parent_class("CdbEntered")), "Object");
	EXPECT_EQ(ClassDB::get_integer_constant("CdbEntered", "KEPT"), 1);
	EXPECT_EQ(ClassDB::get_api_type("CdbEntered"), ClassDB::API_CORE);
	EXPECT_FALSE(ClassDB::is_class_exposed("CdbEntered"));
	EXPECT_FALSE(ClassDB::can_instantiate("CdbEntered"));
	expect_reports(capture, { { "_add_class2", "Condition \"classes.has(name)\" is true.", "Class 'CdbEntered' already exists." } });
}

TEST_F(ClassDBTest, ParentNotRegistered) {
	ReportCapture capture;
	ClassDB::_add_class2("CdbOrphan", "CdbMissing");
	EXPECT_TRUE(ClassDB::class_exists("CdbOrphan"));
	EXPECT_EQ(ClassDB::find_class_record("CdbOrphan")->parent_record, nullptr);
	EXPECT_TRUE(ClassDB::is_parent_class("CdbOrphan", "CdbOrphan"));
	EXPECT_FALSE(ClassDB::is_parent_class("CdbOrphan", "Object"));
	// Unregistered classes are nobody's children, silently.
	EXPECT_FALSE(ClassDB::is_parent_class("CdbNowhere", "Object"));
	expect_reports(capture, {
									{ "_add_class2", "Condition \"!classes.has(ti.inherits)\" is true.", "" },
									{ "_get_parent_class", "Condition \"!ti\" is true. Returning: StringName()", "Cannot get class 'CdbMissing'." },
							});
}

TEST_F(ClassDBTest, QueriesOfUnregisteredClasses) {
	ReportCapture capture;
	EXPECT_FALSE(ClassDB::class_exists("CdbNowhere"));
	EXPECT_EQ(ClassDB::get_api_type("CdbNowhere"), ClassDB::API_NONE);
	EXPECT_FALSE(ClassDB::is_class_exposed("CdbNowhere"));
	EXPECT_FALSE(ClassDB::can_instantiate("CdbNowhere"));
	EXPECT_FALSE(ClassDB::is_virtual("CdbNowhere"));
	EXPECT_EQ(ClassDB::instantiate("CdbNowhere"), nullptr);
	ClassDB::set_class_enabled("CdbNowhere", false);
	EXPECT_FALSE(ClassDB::class_exists("CdbNowhere"));
	expect_reports(capture, {
									{ "get_api_type", "Condition \"!ti\" is true. Returning: API_NONE", "Cannot get class 'CdbNowhere'." },
									{ "is_class_exposed", "Condition \"!ti\" is true. Returning: false", "Cannot get class 'CdbNowhere'." },
									{ "can_instantiate", "Condition \"!ti\" is true. Returning: false", "Cannot get class 'CdbNowhere'." },
									{ "is_virtual", "Condition \"!ti\" is true. Returning: false", "Cannot get class 'CdbNowhere'." },
									{ "instantiate", "Condition \"!ti\" is true. Returning: nullptr", "Cannot get class 'CdbNowhere'." },
									{ "set_class_enabled", "Condition \"!classes.has(p_class)\" is true.", "Request for nonexistent class 'CdbNowhere'." },
							});
}

// Reports are delivered after the class table's lock is released: a report handler runs under the
// reporter's lock and may itself change the table (as a registration does), which a report made
// under the table's lock would deadlock on.
TEST_F(ClassDBTest, LookupReportsComeAfterTheTableIsReleased) {
	struct TableWriter {
		ErrorHandlerNode node;
		int reports = 0;
		static void handler(void *p_self, const char *, const char *, int, const char *, const char *, bool, ErrorReportType) {
			static_cast<TableWriter *>(p_self)->reports++;
			ClassDB::set_class_enabled("Object", true);
		}
	} writer;
	ClassDB::_add_class2("CdbBareRecord", "Object");
	{
		ReportCapture parent_missing;
		ClassDB::_add_class2("CdbLostChild", "CdbLostParent");
	}
	writer.node.errfunc = TableWriter::handler;
	writer.node.userdata = &writer;
	register_error_handler(&writer.node);
	ReportCapture capture;
	EXPECT_EQ(ClassDB::instantiate("CdbNowhere"), nullptr);
	EXPECT_EQ(ClassDB::instantiate("CdbBareRecord"), nullptr);
	EXPECT_FALSE(ClassDB::can_instantiate("CdbNowhere"));
	EXPECT_FALSE(ClassDB::is_virtual("CdbNowhere"));
	EXPECT_FALSE(ClassDB::is_class_exposed("CdbNowhere"));
	EXPECT_FALSE(ClassDB::is_class_enabled("CdbNowhere"));
	EXPECT_EQ(ClassDB::get_api_type("CdbNowhere"), ClassDB::API_NONE);
	EXPECT_EQ(ClassDB::get_parent_class("CdbNowhere"), StringName());
	Object object;
	ClassDB::set_object_extension_instance(&object, "CdbNowhere", nullptr);
	EXPECT_FALSE(ClassDB::is_parent_class("CdbLostChild", "Object"));
	unregister_error_handler(&writer.node);
	EXPECT_EQ(writer.reports, 10);
	expect_reports(capture, {
									{ "instantiate", "Condition \"!ti\" is true. Returning: nullptr", "Cannot get class 'CdbNowhere'." },
									{ "instantiate", "Condition \"!ti->creation_func\" is true. Returning: nullptr", "Class 'CdbBareRecord' or its base class cannot be instantiated." },
									{ "can_instantiate", "Condition \"!ti\" is true. Returning: false", "Cannot get class 'CdbNowhere'." },
									{ "is_virtual", "Condition \"!ti\" is true. Returning: false", "Cannot get class 'CdbNowhere'." },
									{ "is_class_exposed", "Condition \"!ti\" is true. Returning: false", "Cannot get class 'CdbNowhere'." },
									{ "is_class_enabled", "Condition \"!ti\" is true. Returning: false", "Cannot get class 'CdbNowhere'." },
									{ "get_api_type", "Condition \"!ti\" is true. Returning: API_NONE", "Cannot get class 'CdbNowhere'." },
									{ "get_parent_class", "Condition \"!ti\" is true. Returning: StringName()", "Cannot get class 'CdbNowhere'." },
									{ "set_object_extension_instance", "Condition \"!ti\" is true.", "Cannot get class 'CdbNowhere'." },
									{ "_get_parent_class", "Condition \"!ti\" is true. Returning: StringName()", "Cannot get class 'CdbLostParent'." },
							});
}

TEST_F(ClassDBTest, InstantiationAndCompatibility) {
	ClassDB::add_compatibility_class("CdbOldShape", "CdbSquare");
	ClassDB::add_compatibility_class("CdbGhostShape", "CdbNowhere");
	ClassDB::add_compatibility_class("CdbAbstract", "CdbSquare");

	Object *object = ClassDB::instantiate("CdbOldShape");
	ASSERT_NE(object, nullptr);
	EXPECT_EQ(text(object->get_class_name()), "CdbSquare");
	memdelete(object);

	// A class without a creation function falls back to its compatibility entry too.
	object = ClassDB::instantiate("CdbAbstract");
	ASSERT_NE(object, nullptr);
	EXPECT_EQ(text(object->get_class_name()), "CdbSquare");
	memdelete(object);
	EXPECT_FALSE(ClassDB::can_instantiate("CdbAbstract"));

	EXPECT_EQ(text(ClassDB::resolve_compatibility_class("CdbOldShape")), "CdbSquare");
	EXPECT_EQ(text(ClassDB::resolve_compatibility_class("CdbSquare")), "CdbSquare");
	EXPECT_EQ(text(ClassDB::resolve_compatibility_class("CdbUnknownName")), "CdbUnknownName");

	ReportCapture capture;
	EXPECT_EQ(ClassDB::instantiate("CdbGhostShape"), nullptr);
	ClassDB::_add_class2("CdbPlainRecord", "Object");
	EXPECT_EQ(ClassDB::instantiate("CdbPlainRecord"), nullptr);
	expect_reports(capture, {
									{ "instantiate", "Condition \"!ti\" is true. Returning: nullptr", "Cannot get class 'CdbGhostShape'." },
									{ "instantiate", "Condition \"!ti->creation_func\" is true. Returning: nullptr", "Class 'CdbPlainRecord' or its base class cannot be instantiated." },
							});
}

TEST_F(ClassDBTest, DisabledClasses) {
	ClassDB::set_class_enabled("CdbRetired", false);
	EXPECT_FALSE(ClassDB::can_instantiate("CdbRetired"));
	{
		ReportCapture capture;
		EXPECT_EQ(ClassDB::instantiate("CdbRetired"), nullptr);
		expect_reports(capture, { { "instantiate", "Condition \"ti->disabled\" is true. Returning: nullptr", "Class 'CdbRetired' is disabled." } });
	}
	ClassDB::add_compatibility_class("CdbRetired", "CdbSquare");
	Object *object = ClassDB::instantiate("CdbRetired");
	ASSERT_NE(object, nullptr);
	EXPECT_EQ(text(object->get_class_name()), "CdbSquare");
	memdelete(object);
	ClassDB::set_class_enabled("CdbRetired", true);
	object = ClassDB::instantiate("CdbRetired");
	ASSERT_NE(object, nullptr);
	EXPECT_EQ(text(object->get_class_name()), "CdbRetired");
	memdelete(object);
}

TEST_F(ClassDBTest, SideTables) {
	ClassDB::add_resource_base_extension("cdbres", "CdbShape");
	ClassDB::add_resource_base_extension("cdbres", "CdbSquare");
	EXPECT_EQ(text(ClassDB::resource_base_extensions["cdbres"]), "CdbShape");

	ClassDB::register_native_struct("CdbFrame", "float left;float right", 8);
	ClassDB::register_native_struct("CdbFrame", "double left;double right", 16);
	EXPECT_EQ(text(ClassDB::native_structs["CdbFrame"].code), "double left;double right");
	EXPECT_EQ(ClassDB::get_native_struct_size("CdbFrame"), 16u);

	ReportCapture capture;
	EXPECT_EQ(ClassDB::get_native_struct_size("CdbNoStruct"), 0u);
	expect_reports(capture, { { "get_native_struct_size", "Condition \"!native_structs.has(p_name)\" is true. Returning: 0", "" } });
}

/* Methods */

TEST_F(ClassDBTest, MethodLookups) {
	EXPECT_NE(ClassDB::get_method("CdbSquare", "get_sides"), nullptr);
	EXPECT_EQ(ClassDB::get_method("CdbShape", "get_four"), nullptr);
	EXPECT_EQ(ClassDB::get_method("CdbNowhere", "get_sides"), nullptr);
	EXPECT_TRUE(ClassDB::has_method("CdbSquare", "get_sides"));
	EXPECT_FALSE(ClassDB::has_method("CdbSquare", "get_sides", true));
	EXPECT_TRUE(ClassDB::has_method("CdbSquare", "get_four", true));

	List<MethodInfo> methods;
	ClassDB::get_method_list("CdbSquare", &methods, true);
	std::vector<std::string> names;
	for (const MethodInfo &info : methods) {
		names.push_back(text(info.name));
	}
	EXPECT_EQ(names, (std::vector<std::string>{ "set_rounded", "is_rounded", "get_four" }));

	MethodInfo info;
	EXPECT_TRUE(ClassDB::get_method_info("CdbSquare", "scale", &info));
	EXPECT_EQ(info.default_arguments.size(), 2);
	EXPECT_EQ(text(info.arguments.front()->get().name), "by");
	EXPECT_FALSE(ClassDB::get_method_info("CdbSquare", "scale", &info, true));
	EXPECT_FALSE(ClassDB::get_method_info("CdbSquare", "no_such_method", &info));

	List<StringName> classes;
	ClassDB::get_class_list(&classes);
	EXPECT_NE(classes.find("CdbSquare"), nullptr);
	EXPECT_EQ(classes.size(), int(ClassDB::classes.size()));

	Vector<Error> errors;
	errors.push_back(ERR_FILE_CANT_OPEN);
	ClassDB::set_method_error_return_values("CdbShape", "scale", errors);
	EXPECT_EQ(ClassDB::find_class_record("CdbShape")->method_error_returns["scale"].size(), 1);
	ReportCapture capture;
	ClassDB::set_method_error_return_values("CdbNowhere", "scale", errors);
	expect_reports(capture, { { "set_method_error_return_values", "Condition \"!type\" is true.", "" } });
}

TEST_F(ClassDBTest, MethodFlags) {
	ClassDB::_add_class2("CdbFlagged", "Object");
	MethodBind *bind = create_method_bind(&CdbShape::get_label);
	bind->set_instance_class("CdbFlagged");
	ASSERT_EQ(ClassDB::bind_methodfi(METHOD_FLAGS_DEFAULT, bind, D_METHOD("label_of"), nullptr, 0), bind);
	ClassDB::set_method_flags("CdbFlagged", "label_of", METHOD_FLAG_EDITOR);
	EXPECT_EQ(bind->get_method_flags(), uint32_t(METHOD_FLAG_EDITOR | METHOD_FLAG_CONST));

	ReportCapture capture;
	ClassDB::set_method_flags("CdbNowhere", "label_of", METHOD_FLAG_EDITOR);
	ClassDB::set_method_flags("CdbFlagged", "get_sides", METHOD_FLAG_EDITOR);
	expect_reports(capture, {
									{ "set_method_flags", "Condition \"!check\" is true.", "" },
									{ "set_method_flags", "Condition \"!check->method_map.has(p_method)\" is true.", "" },
							});
}

// Every refused bind is destroyed by the database; the leak checker sees any that is not.
TEST_F(ClassDBTest, BindingRefusals) {
	ClassDB::_add_class2("CdbBinder", "CdbShape");
	auto bind_as = [](const char *p_class, const MethodDefinition &p_definition) {
		MethodBind *bind = create_method_bind(&CdbShape::get_sides);
		bind->set_instance_class(p_class);
		return ClassDB::bind_methodfi(METHOD_FLAGS_DEFAULT, bind, p_definition, nullptr, 0);
	};
	ReportCapture capture;
	EXPECT_EQ(ClassDB::bind_methodfi(METHOD_FLAGS_DEFAULT, nullptr, D_METHOD("nothing"), nullptr, 0), nullptr);
	EXPECT_EQ(bind_as("CdbBinder", D_METHOD("get_sides")), nullptr);
	EXPECT_EQ(bind_as("CdbNowhere", D_METHOD("sides_of")), nullptr);
	EXPECT_EQ(bind_as("CdbBinder", D_METHOD("sides_of", "extra")), nullptr);
	EXPECT_NE(bind_as("CdbBinder", D_METHOD("sides_of")), nullptr);
	EXPECT_EQ(bind_as("CdbBinder", D_METHOD("sides_of")), nullptr);
	expect_reports(capture, {
									{ "bind_methodfi", "Condition \"!p_bind\" is true. Returning: nullptr", "" },
									{ "bind_methodfi", "Condition \"has_method(instance_type, mdname)\" is true. Returning: nullptr", "Class CdbBinder already has a method get_sides." },
									{ "bind_methodfi", "Method/function failed. Returning: nullptr", "Couldn't bind method 'sides_of' for instance 'CdbNowhere'." },
									{ "bind_methodfi", "Method/function failed. Returning: nullptr", "Method definition provides more arguments than the method actually has 'CdbBinder::sides_of'." },
									{ "bind_methodfi", "Condition \"has_method(instance_type, mdname)\" is true. Returning: nullptr", "Class CdbBinder already has a method sides_of." },
							});
}

TEST_F(ClassDBTest, VarArgMethods) {
	MethodInfo info("count_args", PropertyInfo(Variant::INT, "first"), PropertyInfo(Variant::STRING, "second"));
	MethodBind *bind = ClassDB::bind_vararg_method(METHOD_FLAGS_DEFAULT, "count_args", &CdbShape::count_args, info);
	ASSERT_NE(bind, nullptr);
	EXPECT_EQ(ClassDB::get_method("CdbSquare", "count_args"), bind);
	EXPECT_EQ(bind->get_method_flags(), 17u);
	EXPECT_EQ(text(ClassDB::find_class_record("CdbShape")->method_order.back()->get()), "count_args");

	ReportCapture capture;
	EXPECT_EQ(ClassDB::bind_vararg_method(METHOD_FLAGS_DEFAULT, "count_args", &CdbShape::count_args, info), nullptr);
	EXPECT_EQ(ClassDB::bind_vararg_method(METHOD_FLAGS_DEFAULT, "count_args", &CdbUnregistered::count_args), nullptr);
	EXPECT_EQ(ClassDB::get_method("CdbShape", "count_args"), bind);
	expect_reports(capture, {
									{ "bind_vararg_method", "Method/function failed. Returning: nullptr", "Method already bound: CdbShape::count_args." },
									{ "bind_vararg_method", "Condition \"!type\" is true. Returning: nullptr", "" },
							});
}

/* Constants, enums and signals */

TEST_F(ClassDBTest, Constants) {
	ClassDB::_add_class2("CdbConstBase", "Object");
	ClassDB::_add_class2("CdbConst", "CdbConstBase");
	ClassDB::bind_integer_constant("CdbConstBase", "", "LIMIT", 10);
	ClassDB::bind_integer_constant("CdbConst", "", "LIMIT", 20);
	ClassDB::bind_integer_constant("CdbConst", "CdbConst.Mode", "MODE_A", 0);
	ClassDB::bind_integer_constant("CdbConst", "CdbConst.Mode", "MODE_B", 1, true);
	ClassDB::bind_integer_constant("CdbConst", "Flags", "FLAG_X", 1, true);
	ClassDB::bind_integer_constant("CdbConst", "Flags", "FLAG_Y", 2, false);

	bool found = false;
	EXPECT_EQ(ClassDB::get_integer_constant("CdbConst", "LIMIT", &found), 20);
	EXPECT_TRUE(found);
	EXPECT_EQ(ClassDB::get_integer_constant("CdbConstBase", "LIMIT"), 10);
	EXPECT_EQ(ClassDB::get_integer_constant("CdbConst", "CORNERS_MISSING", &found), 0);
	EXPECT_FALSE(found);

	EXPECT_TRUE(ClassDB::has_enum("CdbConst", "Mode"));
	EXPECT_FALSE(ClassDB::has_enum("CdbConst", "CdbConst.Mode"));
	EXPECT_FALSE(ClassDB::has_enum("CdbConstBase", "Mode"));
	const ClassDB::ClassRecord *record = ClassDB::find_class_record("CdbConst");
	const ClassDB::EnumRecord &mode = record->enum_map["Mode"];
	EXPECT_EQ(mode.constants.size(), 2);
	EXPECT_TRUE(mode.is_bitfield);
	EXPECT_FALSE(record->enum_map["Flags"].is_bitfield);
	std::vector<std::string> order;
	for (const StringName &name : record->constant_order) {
		order.push_back(text(name));
	}
	EXPECT_EQ(order, (std::vector<std::string>{ "LIMIT", "MODE_A", "MODE_B", "FLAG_X", "FLAG_Y" }));

	List<String> listed;
	ClassDB::get_integer_constant_list("CdbConst", &listed);
	std::vector<std::string> listed_names;
	for (const String &name : listed) {
		listed_names.push_back(text(name));
	}
	EXPECT_EQ(listed_names, (std::vector<std::string>{ "LIMIT", "MODE_A", "MODE_B", "FLAG_X", "FLAG_Y", "LIMIT" }));
	List<StringName> modes;
	ClassDB::get_enum_constants("CdbConst", "Mode", &modes);
	ASSERT_EQ(modes.size(), 2);
	EXPECT_EQ(text(modes.back()->get()), "MODE_B");

	ReportCapture capture;
	ClassDB::bind_integer_constant("CdbConst", "", "LIMIT", 30);
	ClassDB::bind_integer_constant("CdbNowhere", "", "LIMIT", 30);
	EXPECT_EQ(ClassDB::get_integer_constant("CdbConst", "LIMIT"), 20);
	expect_reports(capture, {
									{ "bind_integer_constant", "Method/function failed.", "" },
									{ "bind_integer_constant", "Condition \"!type\" is true.", "" },
							});
}

TEST_F(ClassDBTest, Signals) {
	ClassDB::_add_class2("CdbSigBase", "");
	ClassDB::_add_class2("CdbSig", "CdbSigBase");
	ClassDB::add_signal("CdbSigBase", MethodInfo("hit", PropertyInfo(Variant::INT, "damage")));
	ClassDB::add_signal("CdbSig", MethodInfo("second"));
	ClassDB::add_signal("CdbSig", MethodInfo("first"));

	EXPECT_TRUE(ClassDB::has_signal("CdbSig", "hit"));
	EXPECT_FALSE(ClassDB::has_signal("CdbSig", "hit", true));
	MethodInfo hit;
	EXPECT_TRUE(ClassDB::get_signal("CdbSig", "hit", &hit));
	EXPECT_EQ(text(hit.name), "hit");
	EXPECT_EQ(hit.arguments.size(), 1);
	EXPECT_FALSE(ClassDB::get_signal("CdbSig", "missed", &hit));
	EXPECT_EQ(text(hit.name), "hit");

	List<MethodInfo> own;
	ClassDB::get_signal_list("CdbSig", &own, true);
	List<MethodInfo> all;
	ClassDB::get_signal_list("CdbSig", &all);
	std::vector<std::string> own_names, all_names;
	for (const MethodInfo &info : own) {
		own_names.push_back(text(info.name));
	}
	for (const MethodInfo &info : all) {
		all_names.push_back(text(info.name));
	}
	EXPECT_EQ(own_names, (std::vector<std::string>{ "second", "first" }));
	EXPECT_EQ(all_names, (std::vector<std::string>{ "second", "first", "hit" }));

	ReportCapture capture;
	ClassDB::add_signal("CdbSig", MethodInfo("hit"));
	ClassDB::add_signal("CdbNowhere", MethodInfo("hit"));
	List<MethodInfo> none;
	ClassDB::get_signal_list("CdbNowhere", &none);
	EXPECT_TRUE(none.is_empty());
	expect_reports(capture, {
									{ "add_signal", "Condition \"check->signal_map.has(sname)\" is true.", "Class 'CdbSig' already has signal 'hit'." },
									{ "add_signal", "Condition \"!type\" is true.", "" },
									{ "get_signal_list", "Condition \"!type\" is true.", "" },
							});
}

TEST_F(ClassDBTest, VirtualMethods) {
	ClassDB::_add_class2("CdbVirtual", "Object");
	MethodInfo process("_process", PropertyInfo(Variant::FLOAT, "delta"));
	ClassDB::add_virtual_method("CdbVirtual", process, true, { "time" });
	ClassDB::add_virtual_method("CdbVirtual", MethodInfo("_core"), false, {}, true);

	const ClassDB::ClassRecord *record = ClassDB::find_class_record("CdbVirtual");
	ASSERT_EQ(record->virtual_methods.size(), 2);
	const MethodInfo &stored = record->virtual_method_map["_process"];
	EXPECT_EQ(stored.flags, uint32_t(METHOD_FLAG_NORMAL | METHOD_FLAG_VIRTUAL));
	EXPECT_EQ(text(stored.arguments.front()->get().name), "time");
	EXPECT_EQ(record->virtual_method_map["_core"].flags, uint32_t(METHOD_FLAG_NORMAL | METHOD_FLAG_OBJECT_CORE));

	ReportCapture capture;
	ClassDB::add_virtual_method("CdbVirtual", MethodInfo("_mismatch", PropertyInfo(Variant::INT, "own")), true, { "a", "b" });
	ClassDB::add_virtual_method("CdbVirtual", process, true, { "time" });
	ClassDB::add_virtual_method("CdbNowhere", process);
	EXPECT_EQ(record->virtual_methods.size(), 3);
	EXPECT_EQ(text(record->virtual_method_map["_mismatch"].arguments.front()->get().name), "own");
	ASSERT_EQ(capture.count(), 3u);
	EXPECT_EQ(capture.reports[0].type, ERR_REPORT_WARNING);
	EXPECT_EQ(capture.reports[0].error, "Mismatch argument name count for virtual method: CdbVirtual::_mismatch");
	EXPECT_EQ(capture.reports[1].error, "Method/function failed.");
	EXPECT_EQ(capture.reports[1].message, "Virtual method already bound 'CdbVirtual::_process'.");
	EXPECT_EQ(capture.reports[2].error, "Condition \"!classes.has(p_class)\" is true.");
	EXPECT_EQ(capture.reports[2].message, "Request for nonexistent class 'CdbNowhere'.");
}

/* Properties */

TEST_F(ClassDBTest, PropertyAccess) {
	CdbShape *shape = Object::cast_to<CdbShape>(ClassDB::instantiate("CdbSquare"));
	ASSERT_NE(shape, nullptr);
	struct Case {
		const char *name;
		Variant write;
		bool handled;
		bool valid;
	};
	const Case writes[] = {
		{ "rounded", true, true, true },
		{ "sides", int64_t(6), true, false }, // CdbSquare's "sides" has no setter.
		{ "label", "other", true, false },
		{ "secret", "hidden", true, true },
		{ "slot_b", int64_t(7), true, true },
		{ "no_such_property", int64_t(1), false, false },
	};
	for (const Case &c : writes) {
		bool valid = false;
		EXPECT_EQ(ClassDB::set_property(shape, c.name, c.write, &valid), c.handled) << c.name;
		EXPECT_EQ(valid, c.valid) << c.name;
	}
	EXPECT_EQ(shape->sides, 4);
	EXPECT_EQ(text(shape->label), "shape");
	EXPECT_EQ(text(shape->secret), "hidden");
	EXPECT_EQ(shape->slots[0], 10);
	EXPECT_EQ(shape->slots[1], 7);

	Variant value = "untouched";
	EXPECT_TRUE(ClassDB::get_property(shape, "secret", value));
	EXPECT_EQ(text(value), "untouched");
	EXPECT_TRUE(ClassDB::get_property(shape, "sides", value));
	EXPECT_EQ(int64_t(value), 4);
	EXPECT_TRUE(ClassDB::get_property(shape, "slot_b", value));
	EXPECT_EQ(int64_t(value), 7);
	EXPECT_TRUE(ClassDB::get_property(shape, "CORNERS", value));
	EXPECT_EQ(int64_t(value), 4);
	EXPECT_TRUE(ClassDB::get_property(shape, "get_label", value));
	ASSERT_EQ(value.get_type(), Variant::CALLABLE);
	EXPECT_EQ(text(Callable(value).get_method()), "get_label");
	EXPECT_TRUE(ClassDB::get_property(shape, "moved", value));
	ASSERT_EQ(value.get_type(), Variant::SIGNAL);
	EXPECT_EQ(Signal(value).get_object_id(), shape->get_instance_id());
	EXPECT_FALSE(ClassDB::get_property(shape, "no_such_property", value));

	EXPECT_TRUE(ClassDB::has_property("CdbSquare", "label"));
	EXPECT_FALSE(ClassDB::has_property("CdbSquare", "label", true));

	ReportCapture capture;
	EXPECT_FALSE(ClassDB::set_property(nullptr, "sides", int64_t(1)));
	EXPECT_FALSE(ClassDB::get_property(nullptr, "sides", value));
	expect_reports(capture, {
									{ "set_property", "Parameter \"p_object\" is null.", "" },
									{ "get_property", "Parameter \"p_object\" is null.", "" },
							});
	memdelete(shape);
}

TEST_F(ClassDBTest, PropertyRefusals) {
	ReportCapture capture;
	ClassDB::add_property("CdbNowhere", PropertyInfo(Variant::INT, "p"), "", "");
	ClassDB::add_property("CdbShape", PropertyInfo(Variant::INT, "p"), "set_nothing", "");
	ClassDB::add_property("CdbShape", PropertyInfo(Variant::INT, "p"), "set_sides", "", 0);
	ClassDB::add_property("CdbShape", PropertyInfo(Variant::INT, "p"), "", "get_nothing");
	ClassDB::add_property("CdbShape", PropertyInfo(Variant::INT, "p"), "", "get_sides", 0);
	ClassDB::add_property("CdbShape", PropertyInfo(Variant::INT, "sides"), "set_sides", "get_sides");
	EXPECT_FALSE(ClassDB::has_property("CdbShape", "p"));
	expect_reports(capture, {
									{ "add_property", "Condition \"!type\" is true.", "" },
									{ "add_property", "Condition \"!mb_set\" is true.", "Invalid setter 'CdbShape::set_nothing' for property 'p'." },
									{ "add_property", "Condition \"mb_set->get_argument_count() != exp_args\" is true.", "Invalid function for setter 'CdbShape::set_sides for property 'p'." },
									{ "add_property", "Condition \"!mb_get\" is true.", "Invalid getter 'CdbShape::get_nothing' for property 'p'." },
									{ "add_property", "Condition \"mb_get->get_argument_count() != exp_args\" is true.", "Invalid function for getter 'CdbShape::get_sides' for property: 'p'." },
									{ "add_property", "Condition \"type->property_setget.has(p_pinfo.name)\" is true.", "Object 'CdbShape' already has property 'sides'." },
							});
}

TEST_F(ClassDBTest, PropertyListAndMarkers) {
	ClassDB::_add_class2("CdbLayout", "Object");
	ClassDB::add_property_group("CdbLayout", "Look", "look_");
	ClassDB::add_property_group("CdbLayout", "Empty", "");
	ClassDB::add_property_subgroup("CdbLayout", "Deep", "deep_", 1);
	ClassDB::add_property_subgroup("CdbLayout", "Flat", "flat_");
	ClassDB::add_property_array("CdbLayout", "items", "item_");
	ClassDB::add_property("CdbLayout", PropertyInfo(Variant::INT, "after"), "", "");

	struct Marker {
		const char *name;
		const char *hint_string;
		uint32_t usage;
		const char *class_name;
	};
	const Marker expected[] = {
		{ "Look", "look_", PROPERTY_USAGE_GROUP, "" },
		{ "Empty", "", PROPERTY_USAGE_GROUP, "" },
		{ "Deep", "deep_,1", PROPERTY_USAGE_SUBGROUP, "" },
		{ "Flat", "flat_", PROPERTY_USAGE_SUBGROUP, "" },
		{ "items", "", 536870916u, "item_" },
		{ "after", "", PROPERTY_USAGE_DEFAULT, "" },
	};
	List<PropertyInfo> list;
	ClassDB::get_property_list("CdbLayout", &list, true);
	ASSERT_EQ(list.size(), int(std::size(expected)));
	int i = 0;
	for (const PropertyInfo &info : list) {
		const Marker &m = expected[i++];
		EXPECT_EQ(text(info.name), m.name);
		EXPECT_EQ(text(info.hint_string), m.hint_string) << m.name;
		EXPECT_EQ(info.usage, m.usage) << m.name;
		EXPECT_EQ(text(info.class_name), m.class_name) << m.name;
	}
	EXPECT_EQ(ClassDB::find_class_record("CdbLayout")->property_map.size(), 1u);

	// Own properties first, then the ancestors'.
	List<PropertyInfo> square;
	ClassDB::get_property_list("CdbSquare", &square);
	EXPECT_EQ(names_of(square), (std::vector<std::string>{ "rounded", "sides", "sides", "label", "secret", "slot_a", "slot_b" }));

	// Listed for an instance, each property passes the instance's validation chain.
	ClassDB::register_class<CdbValidated>();
	CdbValidated *validator = memnew(CdbValidated);
	List<PropertyInfo> validated;
	ClassDB::get_property_list("CdbSquare", &validated, true, validator);
	ASSERT_FALSE(validated.is_empty());
	EXPECT_EQ(text(validated.front()->get().name), "rounded");
	EXPECT_TRUE(validated.front()->get().usage & PROPERTY_USAGE_CHECKED);
	memdelete(validator);

	ReportCapture capture;
	ClassDB::add_property_group("CdbNowhere", "g", "");
	ClassDB::add_property_subgroup("CdbNowhere", "s", "");
	ClassDB::add_property_array("CdbNowhere", "a", "");
	List<PropertyInfo> none;
	ClassDB::get_property_list("CdbNowhere", &none);
	EXPECT_TRUE(none.is_empty());
	expect_reports(capture, {
									{ "add_property_group", "Condition \"!type\" is true.", "" },
									{ "add_property_subgroup", "Condition \"!type\" is true.", "" },
									{ "add_property_array", "Condition \"!type\" is true.", "" },
							});
}

TEST_F(ClassDBTest, DefaultValues) {
	ClassDB::set_property_default_value("CdbSquare", "rounded", true);
	bool valid = false;
	EXPECT_TRUE(bool(ClassDB::class_get_default_property_value("CdbSquare", "rounded", &valid)));
	EXPECT_TRUE(valid);
	EXPECT_EQ(int64_t(ClassDB::class_get_default_property_value("CdbSquare", "slot_a", &valid)), 10);
	EXPECT_TRUE(valid);
	ClassDB::class_get_default_property_value("CdbSquare", "no_such_property", &valid);
	EXPECT_FALSE(valid);

	// An abstract class is not probed: only what was registered is known.
	ClassDB::set_property_default_value("CdbAbstract", "known", int64_t(5));
	EXPECT_EQ(int64_t(ClassDB::class_get_default_property_value("CdbAbstract", "known", &valid)), 5);
	EXPECT_TRUE(ClassDB::defaulted_classes.has("CdbAbstract"));

	ReportCapture capture;
	ClassDB::class_get_default_property_value("CdbNoDefaults", "x", &valid);
	EXPECT_FALSE(valid);
	ClassDB::class_get_default_property_value("CdbNoDefaults", "x", &valid);
	expect_reports(capture, { { "can_instantiate", "Condition \"!ti\" is true. Returning: false", "Cannot get class 'CdbNoDefaults'." } });
}

/* API hash */

TEST_F(ClassDBTest, ApiHash) {
	// A kind without exposed classes hashes the version text alone.
	uint64_t empty = ClassDB::get_api_hash(ClassDB::API_EDITOR_EXTENSION);
	EXPECT_EQ(empty >> 32, 0u);

	ClassDB::set_current_api(ClassDB::API_EDITOR);
	ClassDB::_add_class2("CdbHashed", "Object");
	ClassDB::_add_class2("CdbHidden", "Object");
	ClassDB::set_current_api(ClassDB::API_CORE);
	ClassDB::ClassRecord *record = ClassDB::find_class_record("CdbHashed");
	record->exposed = true;
	uint64_t none = ClassDB::get_api_hash(ClassDB::API_EDITOR);

	ClassDB::bind_integer_constant("CdbHashed", "", "B", 2);
	ClassDB::bind_integer_constant("CdbHashed", "", "A", 1);
	ClassDB::add_property_group("CdbHashed", "G1", "");
	ClassDB::add_property_group("CdbHashed", "G2", "");
	uint64_t before = ClassDB::get_api_hash(ClassDB::API_EDITOR);
	EXPECT_NE(before, none);
	EXPECT_NE(before, empty);

	// Constants are taken in name order, not binding order.
	record->constant_map.clear();
	record->constant_map["A"] = 1;
	record->constant_map["B"] = 2;
	EXPECT_EQ(ClassDB::get_api_hash(ClassDB::API_EDITOR), before);

	// Neither underscore methods, nor classes that are not exposed, nor other kinds count.
	MethodBind *bind = create_method_bind(&CdbShape::get_sides);
	bind->set_instance_class("CdbHashed");
	ClassDB::bind_methodfi(METHOD_FLAGS_DEFAULT, bind, D_METHOD("_private"), nullptr, 0);
	ClassDB::bind_integer_constant("CdbHidden", "", "C", 3);
	EXPECT_EQ(ClassDB::get_api_hash(ClassDB::API_EDITOR), before);

	// The property list keeps its registration order.
	record->property_list.move_to_back(record->property_list.front());
	EXPECT_NE(ClassDB::get_api_hash(ClassDB::API_EDITOR), before);
	record->property_list.move_to_front(record->property_list.back());
	EXPECT_EQ(ClassDB::get_api_hash(ClassDB::API_EDITOR), before);

	bind = create_method_bind(&CdbShape::scale);
	bind->set_instance_class("CdbHashed");
	Variant two = int64_t(2);
	const Variant *defaults[] = { &two };
	ClassDB::bind_methodfi(METHOD_FLAGS_DEFAULT, bind, D_METHOD("scale", "by"), defaults, 1);
	EXPECT_NE(ClassDB::get_api_hash(ClassDB::API_EDITOR), before);
}

// Classes, their methods and their constants entered in either order hash alike.
TEST_F(ClassDBTest, ApiHashIgnoresRegistrationOrder) {
	auto enter = [](const char *p_first, const char *p_second, bool p_reversed) {
		ClassDB::set_current_api(ClassDB::API_EDITOR_EXTENSION);
		for (const char *name : { p_first, p_second }) {
			ClassDB::_add_class2(name, "Object");
			ClassDB::find_class_record(name)->exposed = true;
		}
		ClassDB::set_current_api(ClassDB::API_CORE);
		for (const char *name : { p_first, p_second }) {
			MethodBind *sides = create_method_bind(&CdbShape::get_sides);
			MethodBind *label = create_method_bind(&CdbShape::get_label);
			sides->set_instance_class(name);
			label->set_instance_class(name);
			MethodBind *first = p_reversed ? label : sides;
			MethodBind *second = p_reversed ? sides : label;
			ClassDB::bind_methodfi(METHOD_FLAGS_DEFAULT, first, D_METHOD(p_reversed ? "get_label" : "get_sides"), nullptr, 0);
			ClassDB::bind_methodfi(METHOD_FLAGS_DEFAULT, second, D_METHOD(p_reversed ? "get_sides" : "get_label"), nullptr, 0);
			ClassDB::bind_integer_constant(name, "", p_reversed ? "Y" : "X", p_reversed ? 2 : 1);
			ClassDB::bind_integer_constant(name, "", p_reversed ? "X" : "Y", p_reversed ? 1 : 2);
		}
		return ClassDB::get_api_hash(ClassDB::API_EDITOR_EXTENSION);
	};
	auto leave = []() {
		ClassDB::unregister_extension_class("CdbOrderA");
		ClassDB::unregister_extension_class("CdbOrderB");
	};
	const uint64_t forward = enter("CdbOrderA", "CdbOrderB", false);
	leave();
	const uint64_t backward = enter("CdbOrderB", "CdbOrderA", true);
	leave();
	EXPECT_EQ(forward, backward);
	EXPECT_NE(forward, ClassDB::get_api_hash(ClassDB::API_EDITOR_EXTENSION));
}

} // namespace
