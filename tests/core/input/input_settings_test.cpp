#include "core/config/project_settings.h"
#include "core/input/input_event.h"
#include "core/input/shortcut.h"
#include "core/variant/array.h"
#include "core/variant/dictionary.h"
#include "drivers/unix/dir_access_unix.h"
#include "drivers/unix/file_access_unix.h"
#include "tests/core/input/input_fixture.h"

#include <filesystem>
#include <fstream>

namespace {

// Input actions saved in a settings file hold their events as object forms; the settings reader
// creates those of the input event classes and nothing else.
class InputSettingsTest : public InputTest {
protected:
	ProjectSettings *settings = nullptr;
	std::string dir;

	void SetUp() override {
		InputTest::SetUp();
		register_event_classes();
		for (int i = 0; i < FileAccess::ACCESS_MAX; i++) {
			FileAccess::make_default<FileAccessUnix>(FileAccess::AccessType(i));
			DirAccess::make_default<DirAccessUnix>(DirAccess::AccessType(i));
		}
		settings = memnew(ProjectSettings);
		std::string pattern = (std::filesystem::temp_directory_path() / "ozmar_input_settings_XXXXXX").string();
		ASSERT_NE(mkdtemp(pattern.data()), nullptr);
		dir = pattern;
	}
	void TearDown() override {
		memdelete(settings);
		std::error_code ec;
		std::filesystem::remove_all(dir, ec);
		InputTest::TearDown();
	}

	static void register_event_classes() {
		static bool registered = false;
		if (registered) {
			return;
		}
		registered = true;
		ClassDB::register_class<Shortcut>();
		ClassDB::register_abstract_class<InputEvent>();
		ClassDB::register_abstract_class<InputEventWithModifiers>();
		ClassDB::register_abstract_class<InputEventFromWindow>();
		ClassDB::register_class<InputEventKey>();
		ClassDB::register_class<InputEventShortcut>();
		ClassDB::register_abstract_class<InputEventMouse>();
		ClassDB::register_class<InputEventMouseButton>();
		ClassDB::register_class<InputEventMouseMotion>();
		ClassDB::register_class<InputEventJoypadButton>();
		ClassDB::register_class<InputEventJoypadMotion>();
		ClassDB::register_class<InputEventScreenDrag>();
		ClassDB::register_class<InputEventScreenTouch>();
		ClassDB::register_class<InputEventAction>();
		ClassDB::register_abstract_class<InputEventGesture>();
		ClassDB::register_class<InputEventMagnifyGesture>();
		ClassDB::register_class<InputEventPanGesture>();
		ClassDB::register_class<InputEventMIDI>();
	}

	std::string path(const char *p_name) const { return dir + "/" + p_name; }
	String spath(const char *p_name) const { return String::from_utf8(path(p_name).c_str()); }
	void write_raw(const char *p_name, const std::string &p_bytes) const {
		std::ofstream out(path(p_name), std::ios::binary);
		out << p_bytes;
	}
};

// Every event class, each with a stored property changed from its default where it has one.
Array every_event() {
	Array events;
	List<StringName> classes;
	ClassDB::get_inheriters_from_class("InputEvent", &classes);
	for (const StringName &name : classes) {
		if (!ClassDB::can_instantiate(name)) {
			continue;
		}
		Ref<InputEvent> event(Object::cast_to<InputEvent>(ClassDB::instantiate(name)));
		event->set_device(3);
		event->set("pressed", true);
		event->set("keycode", int64_t(KEY_A));
		event->set("button_index", int64_t(MOUSE_BUTTON_RIGHT));
		event->set("axis_value", 0.25);
		event->set("action", "jump");
		event->set("position", Vector2(4, 5));
		event->set("channel", 2);
		events.push_back(Variant(event.ptr()));
	}
	return events;
}

void expect_same_events(const Array &p_saved, const Array &p_loaded) {
	ASSERT_EQ(p_loaded.size(), p_saved.size());
	for (int i = 0; i < p_saved.size(); i++) {
		const Object *saved = p_saved[i];
		const Object *loaded = p_loaded[i];
		ASSERT_NE(loaded, nullptr);
		SCOPED_TRACE(to_std(saved->get_class()));
		EXPECT_EQ(loaded->get_class(), saved->get_class());
		List<PropertyInfo> properties;
		saved->get_property_list(&properties);
		for (const PropertyInfo &property : properties) {
			if (property.usage & PROPERTY_USAGE_STORAGE) {
				EXPECT_TRUE(loaded->get(property.name).hash_compare(saved->get(property.name))) << to_std(property.name);
			}
		}
	}
}

TEST_F(InputSettingsTest, AnActionWithEveryEventClassLoadsBackEqual) {
	const Array events = every_event();
	ASSERT_GE(events.size(), 12);
	Dictionary action;
	action["deadzone"] = 0.25;
	action["events"] = events;
	settings->set_setting("input/everything", action);
	ReportCapture capture;
	ASSERT_EQ(settings->save_custom(spath("project.ozmar")), OK);

	memdelete(settings);
	settings = memnew(ProjectSettings);
	ASSERT_EQ(settings->_load_settings_text(spath("project.ozmar")), OK);
	const Dictionary loaded = settings->get_setting("input/everything");
	EXPECT_EQ(double(loaded["deadzone"]), 0.25);
	expect_same_events(events, loaded["events"]);
	EXPECT_EQ(capture.count(), 0u);
}

// Any other class, any resource form and any script make the file fail where they stand,
// before anything of theirs is created.
TEST_F(InputSettingsTest, OtherObjectsAndScriptsAreParseErrors) {
	const struct {
		const char *value;
		const char *error;
	} cases[] = {
		{ "Object(Shortcut,\"events\":[])", "Can't use Object(Shortcut) here: only objects of input event classes are allowed in this text" },
		{ "Object(NoSuchClass)", "Can't use Object(NoSuchClass) here: only objects of input event classes are allowed in this text" },
		{ "[Object(InputEventKey,\"keycode\":65,\"script\":\"res://evil.gd\")]", "Can't set a script on Object(InputEventKey) here: scripts are not allowed in this text" },
		{ "Resource(\"res://a.res\")", "Can't use Resource() here: only objects of input event classes are allowed in this text" },
		{ "ExtResource(1)", "Can't use ExtResource() here: only objects of input event classes are allowed in this text" },
	};
	for (const auto &c : cases) {
		SCOPED_TRACE(c.value);
		write_raw("bad.ozmar", std::string("[input]\n\nok={}\nbad=") + c.value + "\n");
		ReportCapture capture;
		EXPECT_EQ(settings->_load_settings_text(spath("bad.ozmar")), ERR_PARSE_ERROR);
		ASSERT_EQ(capture.count(), 1u);
		EXPECT_EQ(capture.reports[0].message, "Error parsing " + path("bad.ozmar") + " at line 3: " + c.error + " File might be corrupted.");
	}
	// A null script is no script.
	write_raw("null.ozmar", "[input]\nkey=Object(InputEventKey,\"keycode\":65,\"script\":null)\n");
	ASSERT_EQ(settings->_load_settings_text(spath("null.ozmar")), OK);
	const Object *key = settings->get_setting("input/key");
	ASSERT_NE(key, nullptr);
	EXPECT_EQ(int64_t(key->get("keycode")), 65);
}

} // namespace
